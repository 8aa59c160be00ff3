// The rides' per-frame work: 10^6 steps of the players' position
// interpolator (cPosHokan: position and three angles toward a goal) beside
// GLM's mix over the same poses, both checked within 1e-5 of each other
// before timing; and the heap allocations of the interpolator's steps and of
// the lift cage's collision-node refresh per frame (none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include <glm/glm.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/object/uOm08b8_Limited.h"
#include "game/pawn/sub/cPosHokan.h"

namespace {

constexpr u32 kSteps = 1000000;
constexpr f32 kTime = 0.1f;
// Small steps: a move spans 200 of them (a new one starts when one ends),
// so the steps are timed, not the set-ups.
constexpr f32 kDt = kTime / 200.0f;
const ZeVector3 kStartPos(11900.0f, 300.0f, -8000.0f), kEndPos(11963.655f, 264.326f, -8022.873f);
const ZeVector3 kStartAng(0.0f, 0.5f, 0.0f), kEndAng(0.0f, 1.9634955f, 0.0f);

glm::vec3 toGlm(const ZeVector3& v) { return glm::vec3(v.x, v.y, v.z); }

// One move of the reference: the pose at time t of a linear move.
struct RefMove {
  glm::vec3 mStartPos = toGlm(kStartPos), mEndPos = toGlm(kEndPos);
  glm::vec3 mStartAng = toGlm(kStartAng), mEndAng = toGlm(kEndAng);
  f32 mTimer = 0.0f;
  bool step(f32 dt, glm::vec3& pos, glm::vec3& ang) {
    mTimer += dt;
    const f32 t = mTimer >= kTime ? 1.0f : mTimer / kTime;
    pos = glm::mix(mStartPos, mEndPos, t);
    ang = glm::mix(mStartAng, mEndAng, t);
    return mTimer <= kTime;
  }
};

bool checkedEqual() {
  static const bool equal = [] {
    cPosHokan hokan;
    RefMove ref;
    ZeVector3 pos = kStartPos, ang = kStartAng;
    hokan.setup(&kStartPos, &kStartAng, &kEndPos, &kEndAng, kTime, true);
    for (u32 i = 0; i < 400; ++i) {
      glm::vec3 rp, ra;
      const bool going = hokan.step(kDt, &pos, &ang);
      const bool refGoing = ref.step(kDt, rp, ra);
      // Positions relative to their size: the stage's coordinates are large.
      const f32 dp = glm::length(toGlm(pos) - rp) / glm::length(rp);
      const f32 da = glm::length(toGlm(ang) - ra);
      if (going != refGoing || dp > 1e-5f || da > 1e-5f) {
        std::fprintf(stderr, "ride bench: step %u differs (%g, %g)\n", i, double(dp), double(da));
        return false;
      }
      if (!going) break;
    }
    return true;
  }();
  return equal;
}

void BM_PosHokanSteps(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("poses differ");
  cPosHokan hokan;
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    ZeVector3 pos = kStartPos, ang = kStartAng;
    hokan.setup(&kStartPos, &kStartAng, &kEndPos, &kEndAng, kTime, true);
    for (u32 i = 0; i < kSteps; ++i)
      if (!hokan.step(kDt, &pos, &ang)) {
        pos = kStartPos;
        ang = kStartAng;
        hokan.setup(&kStartPos, &kStartAng, &kEndPos, &kEndAng, kTime, true);
      }
    benchmark::DoNotOptimize(pos);
    benchmark::DoNotOptimize(ang);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_GlmMixSteps(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("poses differ");
  for (auto _ : state) {
    RefMove ref;
    glm::vec3 pos, ang;
    for (u32 i = 0; i < kSteps; ++i)
      if (!ref.step(kDt, pos, ang)) ref.mTimer = 0.0f;
    benchmark::DoNotOptimize(pos);
    benchmark::DoNotOptimize(ang);
  }
}

// The cage's eight node refreshes of a frame, on a cage without a
// collision system: the bookkeeping alone must not allocate.
void BM_CageNodeRefresh(benchmark::State& state) {
  static uOm08b8_Limited cage;
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(cage.refreshNodes());
  state.counters["allocs/frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_PosHokanSteps);
BENCHMARK(BM_GlmMixSteps);
BENCHMARK(BM_CageNodeRefresh);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_PosHokanSteps", "BM_GlmMixSteps", 0.8, "position interpolator, 10^6 steps"}},
      {{"BM_PosHokanSteps", "allocs/frame", 0, "interpolator allocations"},
       {"BM_CageNodeRefresh", "allocs/frame", 0, "cage node refresh allocations"}});
}
