// The text operations on a typical instruction or template and on long mixed texts (ASCII and
// Chinese), where the scans over many bytes show. Each long case searches for something that
// stands only at the very end, so the whole text is scanned.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "text/text.h"

namespace {

const Text kInstruction = "mov eax,dword ptr ss:[ebp-0x8]";
// A template as a library holds it: 把局部变量XXX的值给EAX (give EAX the value of local variable XXX).
const Text kTemplate =
    "\xB0\xD1\xBE\xD6\xB2\xBF\xB1\xE4\xC1\xBF[ebp-xxxxxxxxxx]\xB5\xC4\xD6\xB5\xB8\xF8" "EXX"
    "\xA3\xAC\xBC\xB4 EXX = xxxxxxxxxx";

// Long text of n bytes with `tail` at its end.
Text LongWithTail(size_t n, const Text& tail) { return LongMixedText(n - tail.size()) + " " + tail; }

void BM_FindText(benchmark::State& state, Case letters) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Text text = n == 0 ? kInstruction : LongWithTail(n, "retn");
  const Text what = n == 0 ? "0X" : "RETN";
  const Text whatExact = n == 0 ? "0x" : "retn";
  for (auto _ : state) benchmark::DoNotOptimize(FindText(text, letters == Case::kIgnore ? what : whatExact, 1, letters));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_FindText, exact, Case::kMatch)->Arg(0)->Arg(4096)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_FindText, ignore_case, Case::kIgnore)->Arg(0)->Arg(4096)->Arg(1 << 20);

void BM_FindTextBackward(benchmark::State& state, Case letters) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Text text = n == 0 ? kInstruction : LongWithTail(n, "retn");
  const Text what = n == 0 ? "0x" : "retn";
  const int start = static_cast<int>(text.size()) + 1;
  for (auto _ : state) benchmark::DoNotOptimize(FindTextBackward(text, what, start, letters));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_FindTextBackward, exact, Case::kMatch)->Arg(0)->Arg(4096)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_FindTextBackward, ignore_case, Case::kIgnore)->Arg(0)->Arg(4096)->Arg(1 << 20);

// The annotators' filling: the first placeholder, ASCII case ignored; on long texts every
// occurrence of a word that stands once a piece.
void BM_ReplaceText(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Text text = n == 0 ? kTemplate : LongMixedText(n);
  const Text what = n == 0 ? "xxxxxxxxxx" : "EBP";
  const int count = n == 0 ? 1 : kAllOccurrences;
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceText(text, what, "esp", 1, count, Case::kIgnore));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceText)->Arg(0)->Arg(4096)->Arg(1 << 20);

void BM_ToLowerAscii(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Text text = n == 0 ? Text("MOV EAX,DWORD PTR SS:[EBP-0x8]") : LongMixedText(n);
  for (auto _ : state) benchmark::DoNotOptimize(ToLowerAscii(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ToLowerAscii)->Arg(0)->Arg(4096)->Arg(1 << 20);

void BM_TextAfterLast(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Text text = n == 0 ? kInstruction : LongWithTail(n, "0x8");
  for (auto _ : state) benchmark::DoNotOptimize(TextAfterLast(text, "0x", 0, Case::kIgnore));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextAfterLast)->Arg(0)->Arg(4096)->Arg(1 << 20);

void BM_TextBetween(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Text text = n == 0 ? kInstruction : LongWithTail(n, "{ebp}");
  for (auto _ : state) benchmark::DoNotOptimize(TextBetween(text, n == 0 ? "[" : "{", n == 0 ? "]" : "}", 1, Case::kIgnore));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextBetween)->Arg(0)->Arg(4096)->Arg(1 << 20);

// The mov and jcc annotators cut every instruction with these; instruction texts are ASCII.
void BM_DropFirstChars(benchmark::State& state, const Text& text) {
  for (auto _ : state) benchmark::DoNotOptimize(DropFirstChars(text, 4));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_DropFirstChars, instruction, kInstruction);
BENCHMARK_CAPTURE(BM_DropFirstChars, template, kTemplate);
BENCHMARK_CAPTURE(BM_DropFirstChars, long_mixed, LongMixedText(4096));

}  // namespace
