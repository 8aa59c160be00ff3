// Spawning of the effect set engine: 10,000 ring-shape spawns with their
// outward directions (the spawn shape and direction of the effect set unit,
// drawing from the effect tables and reading the sine table) beside a plain
// loop of the same shape with std::mt19937 and std::sin / std::cos.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/common/BenchRatio.h"
#include "effect/set/uEffectEdit.h"

namespace {

using effectset::ElementWork;

constexpr u32 kSpawns = 10000;
// Ring about y: x centre 12, x range 2, y centre 0, y range 0.5, z centre
// 12, z range 2.
constexpr f32 kRanges[6] = {12, 2, 0, 0.5f, 12, 2};

void BM_RingSpawns(benchmark::State& state) {
  uEffectEdit unit;
  ElementWork e;
  e.mEmitBytes[0] = 1;  // ring about y
  e.mEmitBytes[2] = 1;  // outward
  e.mEmitWord = 0;      // the spawn fraction is a draw
  e.mpEmitRecord = reinterpret_cast<const u8*>(kRanges);
  unit.mpRandomCounter = &e.mRandomCounter;
  const ZeVector3 none(0, 0, 0);
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kSpawns; ++i) {
      ZeVector3 offset, dir;
      unit.pickSpawnOffset(e, &offset, i);
      unit.getSpawnDirection(&dir, e, offset, none);
      sum += offset.x + offset.z + dir.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kSpawns);
}
BENCHMARK(BM_RingSpawns)->Unit(benchmark::kMicrosecond);

void BM_RingSpawnsPlainLoop(benchmark::State& state) {
  std::mt19937 random(176);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  constexpr f32 kTwoPi = 6.2831853f, kHalfPi = 1.5707963f;
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kSpawns; ++i) {
      const f32 k = unit(random);
      const f32 b = 1.0f - 2.0f * std::sin(unit(random) * kHalfPi);
      const f32 theta = kTwoPi * k;
      const f32 x = (kRanges[0] + kRanges[1] * b) * std::sin(theta);
      const f32 y = kRanges[2] + kRanges[3] * (2.0f * unit(random) - 1.0f);
      const f32 z = (kRanges[4] + kRanges[5] * b) * std::cos(theta);
      const f32 length = std::sqrt(x * x + y * y + z * z);
      const f32 inv = length < 1.1920929e-7f ? 1.0f : 1.0f / length;
      sum += x + z + y * inv;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kSpawns);
}
BENCHMARK(BM_RingSpawnsPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({{"BM_RingSpawns", "BM_RingSpawnsPlainLoop", 1.0,
                                   "10,000 ring-shape spawns with directions vs std::mt19937 and std::sin / std::cos"}},
                                 {});
}
