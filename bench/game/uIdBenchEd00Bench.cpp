// The benchmark result screen's graph: 13,200 frame-rate samples (a full
// run's frames) turned into the graph's vertices, beside a plain loop that
// fills the same vertex array with the same sums. Both arrays are compared
// before timing; the build allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/interface/screen/uIdBenchEd00.h"

namespace {

constexpr s32 kGraphBenchSamples = 13200;

struct GraphBenchWorld {
  GraphBenchWorld() : samples(kGraphBenchSamples), ours(kGraphBenchSamples), reference(kGraphBenchSamples) {
    // A run that dips and climbs past both ends of the graph's scale.
    for (s32 i = 0; i < kGraphBenchSamples; ++i) {
      const f32 wave = f32((i * 37) % 160);
      samples[size_t(i)] = wave - 20.0f;
    }
  }
  s32 oursBuild() {
    return uIdBenchEd00::buildGraph(samples.data(), kGraphBenchSamples, f32(kGraphBenchSamples), ours.data());
  }
  // The same sums written out by hand.
  s32 referenceBuild() {
    const f32 range = f32(kGraphBenchSamples);
    for (s32 i = 0; i < kGraphBenchSamples; ++i) {
      f32 v = samples[size_t(i)];
      v = v < 0.0f ? 0.0f : (v > 120.0f ? 120.0f : v);
      uIdBenchEd00::Vertex& out = reference[size_t(i)];
      out.mX = 629.0f + 503.0f * f32(i) / range;
      out.mY = 356.0f - v * 160.0f / 120.0f;
      out.mColour = 0xFF84AB28u;
    }
    return kGraphBenchSamples;
  }

  std::vector<f32> samples;
  std::vector<uIdBenchEd00::Vertex> ours;
  std::vector<uIdBenchEd00::Vertex> reference;
};

GraphBenchWorld& graphWorld() {
  static GraphBenchWorld* w = new GraphBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_ResultGraphBuild(benchmark::State& state) {
  GraphBenchWorld& w = graphWorld();
  runFramesCountingAllocations(state, [&] {
    benchmark::DoNotOptimize(w.oursBuild());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_ResultGraphBuild);

void BM_PlainGraphLoop(benchmark::State& state) {
  GraphBenchWorld& w = graphWorld();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.referenceBuild());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainGraphLoop);

bool sameGraph() {
  GraphBenchWorld& w = graphWorld();
  if (w.oursBuild() != kGraphBenchSamples || w.referenceBuild() != kGraphBenchSamples) return false;
  for (s32 i = 0; i < kGraphBenchSamples; ++i) {
    const uIdBenchEd00::Vertex& a = w.ours[size_t(i)];
    const uIdBenchEd00::Vertex& b = w.reference[size_t(i)];
    if (a.mX != b.mX || a.mY != b.mY || a.mColour != b.mColour) {
      std::fprintf(stderr, "vertex %d differs: (%g, %g, %08x) and (%g, %g, %08x)\n", i, double(a.mX), double(a.mY),
                   a.mColour, double(b.mX), double(b.mY), b.mColour);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameGraph()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_ResultGraphBuild", "BM_PlainGraphLoop", 0.8, "the result graph of 13,200 samples"}},
      {{"BM_ResultGraphBuild", "allocs/frame", 0, "heap allocations per graph build"}});
}
