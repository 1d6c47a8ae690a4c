// The precise engine on one function as the command-line tool gives it: each text parsed into
// an instruction, then the whole function analysed and commented.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/bench_data.h"
#include "precise/commenter.h"
#include "precise/function_context.h"
#include "precise/instruction.h"

namespace {

// One disassembled line: the address and the host-printed text. They are kept apart because
// parsing uses only the text, while analysis receives the addresses alongside the parsed
// instructions.
struct Line {
  uint32_t address;
  const char* text;
};

// The start and the end of the frame-state reader of samples/uw_frame_state_for.lst.
const std::vector<Line>& FunctionLines() {
  // Built once and shared by both benchmarks. There are 39 lines, with addresses rising by 4 per
  // line, and they are handed over in this order.
  static const std::vector<Line> lines = {
      {0x6EB58C40, "push ebp"},
      {0x6EB58C44, "mov ecx,0x30"},
      {0x6EB58C48, "mov ebp,eax"},
      {0x6EB58C4C, "xor eax,eax"},
      {0x6EB58C50, "push edi"},
      {0x6EB58C54, "mov edi,edx"},
      {0x6EB58C58, "push esi"},
      {0x6EB58C5C, "push ebx"},
      {0x6EB58C60, "sub esp,0x4c"},
      {0x6EB58C64, "rep stos dword ptr es:[edi],eax"},
      {0x6EB58C68, "mov dword ptr ss:[esp+0x1c],edx"},
      {0x6EB58C6C, "mov dword ptr ss:[ebp+0x68],0x0"},
      {0x6EB58C70, "mov edx,dword ptr ss:[ebp+0x4c]"},
      {0x6EB58C74, "test edx,edx"},
      {0x6EB58C78, "je libgcc.6eb59029"},
      {0x6EB58C7C, "lea eax,dword ptr ss:[ebp+0x54]"},
      {0x6EB58C80, "mov dword ptr ss:[esp+0x4],eax"},
      {0x6EB58C84, "mov eax,dword ptr ss:[ebp+0x60]"},
      {0x6EB58C88, "shr eax,0x1f"},
      {0x6EB58C8C, "lea eax,dword ptr ds:[edx+eax-0x1]"},
      {0x6EB58C90, "mov dword ptr ss:[esp],eax"},
      {0x6EB58C94, "call libgcc.6eb5be20"},
      {0x6EB58C98, "mov dword ptr ss:[esp+0x20],eax"},
      {0x6EB58C9C, "test eax,eax"},
      {0x6EB58CA0, "je libgcc.6eb58fe8"},
      {0x6EB58CA4, "movzx edx,byte ptr ds:[eax]"},
      {0x6EB58CA8, "cmp cl,0x3"},
      {0x6EB58CAC, "ja libgcc.6eb590a8"},
      {0x6EB58CB0, "and edx,0x7f"},
      {0x6EB58CB4, "shl edx,cl"},
      {0x6EB58CB8, "or esi,edx"},
      {0x6EB58CBC, "test bl,bl"},
      {0x6EB58CC0, "js short libgcc.6eb58cf0"},
      {0x6EB58CC4, "add esp,0x4c"},
      {0x6EB58CC8, "pop ebx"},
      {0x6EB58CCC, "pop esi"},
      {0x6EB58CD0, "pop edi"},
      {0x6EB58CD4, "pop ebp"},
      {0x6EB58CD8, "retn"},
  };
  return lines;
}

// Times parsing alone. A single Instruction is refilled by ParseInstructionInto for every line, so
// no new object is constructed inside the loop.
void BM_PreciseParse(benchmark::State& state) {
  precise::Instruction instruction;
  for (auto _ : state) {
    for (const Line& line : FunctionLines()) {
      precise::ParseInstructionInto(line.text, instruction);
      benchmark::DoNotOptimize(instruction);
    }
  }
  // Items are parsed lines, so the per-item time is the time per instruction: 39 items per
  // iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(FunctionLines().size()));
}
BENCHMARK(BM_PreciseParse);

// Parsing and library loading happen before the loop, so this case times only AnalyseFunction and
// CommentFunction.
void BM_PreciseFunction(benchmark::State& state) {
  const precise::PreciseLibrary& library = ShippedPreciseLibrary();
  std::vector<uint32_t> addresses;
  std::vector<precise::Instruction> instructions;
  // Both vectors are filled in step, so entry i of addresses belongs to entry i of instructions
  // when both are passed to AnalyseFunction.
  for (const Line& line : FunctionLines()) {
    addresses.push_back(line.address);
    instructions.push_back(precise::ParseInstruction(line.text));
  }
  for (auto _ : state) {
    // Every iteration analyses the function from scratch and then comments the fresh view; nothing
    // carries over between iterations.
    const precise::FunctionView view = precise::AnalyseFunction(addresses, instructions);
    std::vector<std::string> comments = precise::CommentFunction(library, view);
    benchmark::DoNotOptimize(comments);
  }
  // Counted per line, as in the parse benchmark, so the two per-item times can be compared
  // directly.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(FunctionLines().size()));
}
BENCHMARK(BM_PreciseFunction);

}  // namespace
