// The partner stage object's nearest arena entry over 64 entries of
// scenario area-hit list 2 beside a hand loop over a std::vector of the
// same centres with the same keep margin (same answers checked first), with
// the heap allocations of 600 frames of the query counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"

namespace {

constexpr s32 kEntries = 64;
constexpr u32 kFrames = 600;
constexpr f32 kMargin = 900.0f;

ZeVector3 centreOf(s32 n) {
  const f32 a = 2.0f * 3.14159265f * f32(n) / f32(kEntries);
  return ZeVector3(std::sin(a) * 3000.0f, 0.0f, std::cos(a) * 3000.0f);
}
// A probe walking round inside the ring, by frame.
ZeVector3 probeAt(u32 f) {
  const f32 a = f32(f) * 0.013f;
  return ZeVector3(std::sin(a) * 2500.0f, 0.0f, std::cos(a) * 2500.0f);
}

struct Scene {
  Scene() {
    auto* list = new SCE_AH_LIST;
    for (s32 n = 0; n < kEntries; ++n) {
      auto* shape = new AHShapeSphere;
      shape->setPos(centreOf(n));
      cScenario* t = mScenario.createTrigger(0);
      t->setShape(shape);
      list->appendEntry(t);
      mCentres.push_back(centreOf(n));
    }
    mScenario.mAccessList[2] = list;
  }
  s32 reference(s32 current, const ZeVector3& p) const {
    s32 nearest = -1;
    f32 best = std::numeric_limits<f32>::infinity();
    for (s32 n = 0; n < s32(mCentres.size()); ++n) {
      const f32 dx = mCentres[n].x - p.x, dz = mCentres[n].z - p.z, d = dx * dx + dz * dz;
      if (d < best) best = d, nearest = n;
    }
    if (current < 0 || current >= s32(mCentres.size())) return nearest;
    const f32 dx = mCentres[current].x - p.x, dz = mCentres[current].z - p.z;
    return dx * dx + dz * dz - best >= kMargin ? nearest : current;
  }
  sScenario mScenario;
  std::vector<ZeVector3> mCentres;
};

bool sameAnswers(const Scene& scene) {
  s32 ours = 0, ref = 0;
  for (u32 f = 0; f < kFrames; ++f) {
    ours = cPlIntelNpcStage::nearestArea(ours, probeAt(f), 0, kEntries - 1);
    ref = scene.reference(ref, probeAt(f));
    if (ours != ref) return false;
  }
  return true;
}

Scene* gScene = nullptr;

void BM_StageNearestArea(benchmark::State& state) {
  s32 current = 0;
  u32 f = 0;
  for (auto _ : state) {
    current = cPlIntelNpcStage::nearestArea(current, probeAt(f++ % kFrames), 0, kEntries - 1);
    benchmark::DoNotOptimize(current);
  }
}
BENCHMARK(BM_StageNearestArea)->Repetitions(3);

void BM_VectorNearestArea(benchmark::State& state) {
  s32 current = 0;
  u32 f = 0;
  for (auto _ : state) {
    current = gScene->reference(current, probeAt(f++ % kFrames));
    benchmark::DoNotOptimize(current);
  }
}
BENCHMARK(BM_VectorNearestArea)->Repetitions(3);

void BM_StageNearestAreaFrames(benchmark::State& state) {
  s32 current = 0;
  u32 f = 0;
  runFramesCountingAllocations(state, [&] {
    current = cPlIntelNpcStage::nearestArea(current, probeAt(f++ % kFrames), 0, kEntries - 1);
    benchmark::DoNotOptimize(current);
  }, "allocs_per_frame");
}
BENCHMARK(BM_StageNearestAreaFrames)->Iterations(kFrames)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Scene scene;
  gScene = &scene;
  if (!sameAnswers(scene)) {
    std::fprintf(stderr, "the stage object's nearest entry and the vector loop disagree\n");
    return 2;
  }
  return runBenchmarksWithRatios(
      {{"BM_StageNearestArea/repeats:3", "BM_VectorNearestArea/repeats:3", 0.9,
        "nearest of 64 list-2 entries with the 900 keep margin vs the same over a std::vector"}},
      {{"BM_StageNearestAreaFrames/iterations:600/repeats:3", "allocs_per_frame", 0,
        "heap allocations per query, 600 frames"}});
}
