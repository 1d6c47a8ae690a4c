// AnnotateInstruction per family, on instruction texts as the host prints them. Each call gets
// a fresh copy of the text, as the walk and the command-line tool give it one.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_data.h"
#include "engine/annotate.h"

namespace {

// A named group of instruction texts timed as one benchmark case; the registrations below pick a
// family by its position in Families(), not by this name.
struct Family {
  const char* name;
  std::vector<Text> texts;
};

// Built on the first call and shared by every case afterwards. The order of entries is the order
// the index arguments below rely on, so inserting a family shifts every later index.
const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"push",
       {"push ebp", "push esi", "push 0x1f", "push prog.0048caee", "push dword ptr ss:[ebp-0x8]",
        "push dword ptr ds:[eax+0x10]", "push dword ptr fs:[0]", "pop edi", "pushad", "pushfd"}},
      {"mov",
       {"mov ebp,esp", "mov eax,dword ptr ss:[ebp-0x8]", "mov dword ptr ss:[ebp-0x4],eax",
        "mov dword ptr ds:[eax+ecx*4+0x10],edx", "mov esi,prog.0048caee", "mov eax,0x1",
        "mov ecx,dword ptr ds:[0x6d8fdc]", "mov eax,dword ptr fs:[0x30]", "movzx eax,byte ptr ds:[esi]",
        "mov byte ptr ss:[esp+0x1c],0x0"}},
      {"sub", {"sub esp,0x14", "sub eax,ecx", "sub dword ptr ss:[ebp-0x4],0x1", "sub esi,dword ptr ds:[eax+0x8]"}},
      {"add", {"add esp,0x8", "add eax,ecx", "add eax,dword ptr ds:[ecx+0x4]", "add dword ptr ss:[ebp-0x8],0x1"}},
      {"cmp_test",
       {"cmp eax,0x1", "cmp dword ptr ss:[ebp-0x8],0x0", "cmp eax,ecx", "cmp byte ptr ds:[esi],0x2f",
        "test eax,eax", "test byte ptr ds:[eax+0x1c],0x4"}},
      {"jcc",
       {"jnz short prog.0040a1b2", "je prog.00401a00", "jb short prog.00401c3e", "jge short prog.0040d0a4",
        "jmp prog.00401a00", "jmp short prog.0040a1f0", "jmp dword ptr ds:[eax*4+0x401000]"}},
      {"none", {"call prog.00401234", "retn", "lea eax,dword ptr ss:[ebp-0x8]", "xor eax,eax", "leave"}},
      // The same texts in the host's upper-case spelling.
      {"push_upper", {"PUSH EBP", "PUSH 0x1F", "PUSH DWORD PTR SS:[EBP-0x8]", "POP EDI"}},
  };
  return families;
}

// Each iteration annotates every text of the family once. Items processed are therefore iterations
// times the family's text count, for example ten per iteration for push.
void BM_AnnotateInstruction(benchmark::State& state, size_t familyIndex) {
  // Fetched before the timing loop, so library loading, and the exit on a missing file, is never
  // part of the measured time.
  const FeatureLibraries& libraries = ShippedLibraries();
  const Family& family = Families()[familyIndex];
  for (auto _ : state) {
    for (const Text& text : family.texts) {
      // AnnotateInstruction takes the text by non-const reference, and an annotator that runs
      // lower-cases it. Without this copy, later iterations would time text that is already
      // lower-cased. The copy happens inside the timed loop.
      Text instruction = text;
      Text comment = AnnotateInstruction(instruction, libraries);
      benchmark::DoNotOptimize(comment);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(family.texts.size()));
}
// The last argument indexes Families() and must name the same family as the case label, or the
// label reports the wrong texts.
BENCHMARK_CAPTURE(BM_AnnotateInstruction, push, 0);
BENCHMARK_CAPTURE(BM_AnnotateInstruction, mov, 1);
BENCHMARK_CAPTURE(BM_AnnotateInstruction, sub, 2);
BENCHMARK_CAPTURE(BM_AnnotateInstruction, add, 3);
BENCHMARK_CAPTURE(BM_AnnotateInstruction, cmp_test, 4);
BENCHMARK_CAPTURE(BM_AnnotateInstruction, jcc, 5);
BENCHMARK_CAPTURE(BM_AnnotateInstruction, none, 6);
// Index 7 holds upper-case texts, so this case times the routing's case folding on top of the
// annotators.
BENCHMARK_CAPTURE(BM_AnnotateInstruction, push_upper, 7);

}  // namespace
