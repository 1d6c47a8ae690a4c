// HexTextToBytes on 1 MiB of hex text, as a large dump selection gives it.
#include <benchmark/benchmark.h>

#include "dump/hex.h"

namespace {

void BM_HexTextToBytes(benchmark::State& state) {
  static const char kDigits[] = "0123456789ABCDEF";
  Text hex(1 << 20, '0');
  for (size_t i = 0; i < hex.size(); ++i) hex[i] = kDigits[(i * 7 + i / 16) % 16];
  for (auto _ : state) benchmark::DoNotOptimize(HexTextToBytes(hex));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(hex.size()));
}
BENCHMARK(BM_HexTextToBytes)->Unit(benchmark::kMillisecond);

}  // namespace
