// Core lookups and hashing beside the standard library and zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZeCrc.h"

namespace {

std::string makeText(size_t n) {
  std::string s(n, 'a');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7) % 26);
  return s;
}

void BM_HashString(benchmark::State& state) {
  std::string s = makeText(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ZeCrc::hashString(s.c_str()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashString)->Arg(16)->Arg(64)->Arg(4096);

void BM_ZlibCrc32(benchmark::State& state) {
  std::string s = makeText(size_t(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZlibCrc32)->Arg(16)->Arg(64)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
