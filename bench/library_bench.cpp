// TemplateFor on the shipped libraries: the key of the first line (the scan stops at once),
// the key of the last line (every line is scanned), and a key that no line holds.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "libraries/lookup.h"

namespace {

enum class Where { FirstLine, LastLine, NoLine };

// The key a line is written for: what stands before its comment marker, without trailing blanks.
Text KeyOfLine(const Text& line) {
  const int marker = FindText(line, kCommentMarker, 1, Case::kMatch);
  Text key = marker == -1 ? line : LeftText(line, marker - 1);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
  return key;
}

// The key to look up, and the line number it should resolve to (0: none).
Text KeyFor(const FeatureLibrary& library, Where where, int& expectedLine) {
  expectedLine = 0;
  if (where == Where::NoLine) return "no such key in any library";
  for (size_t n = 0; n < library.lines.size(); ++n) {
    const size_t i = where == Where::FirstLine ? n : library.lines.size() - 1 - n;
    const Text key = KeyOfLine(library.lines[i]);
    if (key.empty()) continue;
    expectedLine = static_cast<int>(i) + 1;
    return key;
  }
  return Text();
}

void BM_TemplateFor(benchmark::State& state, LibraryIndex index, Where where) {
  const FeatureLibrary& library = ShippedLibraries()[index];
  int expectedLine = 0;
  const Text key = KeyFor(library, where, expectedLine);
  const int foundLine = FindFeatureLine(library, key);
  // A key written on the last line may also stand in an earlier line, which then wins: the label
  // says which line the lookup really stopped at.
  state.SetLabel("line " + std::to_string(foundLine) + " of " + std::to_string(library.lines.size()) +
                 (foundLine == expectedLine ? "" : " (key shadowed)"));
  int64_t bytesScanned = 0;
  const size_t lastScanned = foundLine == 0 ? library.lines.size() : static_cast<size_t>(foundLine);
  for (size_t i = 0; i < lastScanned; ++i) bytesScanned += static_cast<int64_t>(library.lines[i].size());
  for (auto _ : state) {
    Text templ = TemplateFor(library, key);
    benchmark::DoNotOptimize(templ);
  }
  state.SetBytesProcessed(state.iterations() * bytesScanned);
}

#define QUILLET_TEMPLATE_BENCH(name, index)                                 \
  BENCHMARK_CAPTURE(BM_TemplateFor, name##_first, index, Where::FirstLine); \
  BENCHMARK_CAPTURE(BM_TemplateFor, name##_last, index, Where::LastLine);   \
  BENCHMARK_CAPTURE(BM_TemplateFor, name##_none, index, Where::NoLine)

QUILLET_TEMPLATE_BENCH(push, kPushLibrary);
QUILLET_TEMPLATE_BENCH(mov, kMovLibrary);
QUILLET_TEMPLATE_BENCH(sub, kSubLibrary);
QUILLET_TEMPLATE_BENCH(add, kAddLibrary);
QUILLET_TEMPLATE_BENCH(compare, kCompareLibrary);
QUILLET_TEMPLATE_BENCH(jcc, kJccLibrary);

}  // namespace
