// The cube-map interpolation's model update: 200 models each weighing 64
// volumes (a global one first, then spheres, cuboids and capsules, seeded)
// and picking two by weight and priority, beside a GLM loop doing the same
// weights and two-pass order over plain arrays. Both sides' picks are
// checked equal before timing; heap allocations per frame are counted; the
// update is also timed from 4 job threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "render/resource/rTexture.h"

namespace {

using CM = sCubeMapInterp;

constexpr u32 kModelNum = 200, kVolumeNum = 64, kSeed = 109, kThreads = 4;
// The three local kinds are consecutive because the scene builds them as kKindSphere + (i % 3);
// renumbering them breaks that sum.
constexpr u32 kKindGlobal = 0, kKindSphere = 1, kKindCuboid = 2, kKindCapsule = 3;

// One volume as the reference keeps it.
struct RefVolume {
  u32 mKind;
  glm::vec3 mPos;  // sphere centre, cuboid centre, capsule end A
  glm::vec3 mB;    // capsule end B
  f32 mHalf;       // cuboid half size
  // mStart and mEnd are distances from the centre or axis; mDecay is the fraction of mHalf at
  // which a cuboid begins to fade, and must stay below 1 since the fade divides by 1 - mDecay.
  f32 mStart, mEnd, mDecay;
  f32 mIntensity;
  u32 mPriority;
};

// Full weight up to start, then a linear fall to 0 at end. With start 300 and end 1000, a distance
// of 650 gives 1 - 350 / 700 = 0.5.
f32 refRadial(f32 d, f32 start, f32 end) {
  if (d > end) return 0.0f;
  // An empty or reversed range returns here, so the division below never sees a zero or negative
  // width.
  if (d < start || !(end > start)) return 1.0f;
  return std::clamp(1.0f - (d - start) / (end - start), 0.0f, 1.0f);
}

f32 refWeight(const RefVolume& v, const glm::vec3& p) {
  switch (v.mKind) {
    case kKindGlobal:
      return v.mIntensity;
    case kKindSphere:
      return v.mIntensity * refRadial(glm::length(p - v.mPos), v.mStart, v.mEnd);
    case kKindCapsule: {
      const glm::vec3 ab = v.mB - v.mPos;
      const f32 len2 = glm::dot(ab, ab);
      // The clamp keeps the nearest point on the segment, which rounds the ends. For A at x 0, B
      // at x 1000 and p at (1300, 0, 400), t is 1.3, clamped to 1, and the distance is 500 from B.
      // Coinciding ends give t = 0, a sphere around A.
      const f32 t = len2 > 0.0f ? std::clamp(glm::dot(p - v.mPos, ab) / len2, 0.0f, 1.0f) : 0.0f;
      return v.mIntensity * refRadial(glm::length(p - (v.mPos + ab * t)), v.mStart, v.mEnd);
    }
    default: {
      // Offsets become fractions of the half size, so 1 is the face on each axis; a point exactly
      // on a face passes the test below but weighs 0.
      const glm::vec3 a = glm::abs((p - v.mPos) / v.mHalf);
      if (a.x > 1.0f || a.y > 1.0f || a.z > 1.0f) return 0.0f;
      const f32 k = 1.0f / (1.0f - v.mDecay);
      // Each axis fades on its own and the three factors are multiplied. With mDecay 0.5, k is 2,
      // so a fraction of 0.75 on one axis gives 1 - 2 * 0.25 = 0.5, while fractions up to 0.5 stay
      // at 1.
      const glm::vec3 f = glm::vec3(1.0f) - k * glm::max(a - glm::vec3(v.mDecay), glm::vec3(0.0f));
      return v.mIntensity * f.z * f.y * f.x;
    }
  }
}

struct Scene {
  CM mSystem;
  CM::rCubeMapInterp* mpResource = new CM::rCubeMapInterp;
  rTexture* mpMap = new rTexture;
  std::vector<RefVolume> mRef;
  std::vector<std::unique_ptr<uNoxModel>> mModels;
  std::vector<glm::vec3> mPoints;

  Scene() {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> coordinate(-3000.0f, 3000.0f);
    std::uniform_real_distribution<f32> size(300.0f, 1500.0f);
    std::uniform_int_distribution<u32> priority(0, 40);
    mpResource->mMode = 4;
    mpResource->addCubeMapInfo(new CM::BakeInfo);
    auto* global = new CM::GlobalIntensity;
    global->mIntensity = 0.5f;
    global->setCubeMap(mpMap);
    mpResource->addIntensity(global);
    // The global volume has to be entry 0, because refPick falls back to that index by number.
    mRef.push_back({kKindGlobal, {}, {}, 0, 0, 0, 0, 0.5f, 20});
    for (u32 i = 1; i < kVolumeNum; ++i) {
      // Each draw is a statement of its own: the evaluation order of function arguments is
      // unspecified, and another order would give another scene from the same seed.
      const f32 x = coordinate(random);
      const f32 z = coordinate(random);
      const f32 s = size(random);
      const u32 p = priority(random);
      // The kinds rotate with i: 1 is a cuboid, 2 a capsule, 3 a sphere, 4 a cuboid again. These
      // values must match what is set on the object below, or the two sides weigh different
      // volumes.
      RefVolume r{kKindSphere + (i % 3), glm::vec3(x, 0, z), glm::vec3(x + s, 0, z), s, s * 0.3f, s, 0.5f, 1.0f, p};
      CM::Intensity* v = nullptr;
      if (r.mKind == kKindSphere) {
        auto* sphere = new CM::SphereIntensity;
        sphere->mPos = ZeVector3(x, 0, z);
        sphere->mStart = r.mStart;
        sphere->mEnd = r.mEnd;
        v = sphere;
      } else if (r.mKind == kKindCuboid) {
        auto* box = new CM::CuboidIntensity;
        box->mCenter = ZeVector3(x, 0, z);
        box->mLeftFace = box->mRightFace = box->mTopFace = box->mBottomFace = box->mFrontFace = box->mBackFace = s;
        box->mDecayStart = ZeVector3(0.5f, 0.5f, 0.5f);
        v = box;
      } else {
        auto* capsule = new CM::CapsuleIntensity;
        capsule->mPosA = ZeVector3(x, 0, z);
        capsule->mPosB = ZeVector3(x + s, 0, z);
        capsule->mStart = r.mStart;
        capsule->mEnd = r.mEnd;
        v = capsule;
      }
      v->mPriority = p;
      v->setCubeMap(mpMap);
      mpResource->addIntensity(v);
      mRef.push_back(r);
    }
    mSystem.setResource(mpResource);
    for (u32 m = 0; m < kModelNum; ++m) {
      const f32 x = coordinate(random);
      const f32 z = coordinate(random);
      auto model = std::make_unique<uNoxModel>();
      model->mPos = ZeVector3(x, 0, z);
      model->updateLocalMatrix();
      model->updateWorldMatrix();
      model->mbCubeMapInterp = true;
      mModels.push_back(std::move(model));
      // Entry m is the position of model m, which lets checkedEqual pair the two by index.
      mPoints.emplace_back(x, 0, z);
    }
  }
  ~Scene() {
    // The models drop their maps here because they are destroyed only after this body, when the
    // scene's own reference to the map has already been released.
    for (auto& m : mModels) {
      m->mpCubeMap[0].set(nullptr);
      m->mpCubeMap[1].set(nullptr);
    }
    mSystem.setResource(nullptr);
    mpResource->release();
    mpMap->release();
  }
};

// Built on first use and shared by all the benchmarks, so they time the same models and volumes.
Scene& scene() {
  static Scene s;
  return s;
}

// The reference's pick: the weights, heaviest first, then smallest priority
// first (both stable), the first two non-global volumes from 0.0001, filled
// up with the global one; and the two blend weights.
struct RefPick {
  s32 mE, mD;
  f32 mW0, mW1;
};
RefPick refPick(const std::vector<RefVolume>& volumes, const glm::vec3& p, std::vector<std::pair<f32, u32>>& list) {
  list.clear();
  for (u32 i = 0; i < volumes.size(); ++i) list.emplace_back(refWeight(volumes[i], p), i);
  // The order of the two sorts matters: the second is stable and so keeps the weight order among
  // equal priorities. Weights 0.9, 0.4 and 0.7 with priorities 5, 2 and 2 end as 0.7, 0.4, 0.9.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
    return volumes[a.second].mPriority < volumes[b.second].mPriority;
  });
  s32 kept[2] = {-1, -1};
  f32 w[2] = {};
  u32 n = 0;
  for (const auto& [weight, i] : list) {
    if (n == 2) break;
    // This skips rather than stops, since priority comes first in the list and a heavier volume
    // may still follow a weightless one.
    if (volumes[i].mKind == kKindGlobal || weight < 0.0001f) continue;
    kept[n] = s32(i);
    w[n++] = weight;
  }
  if (n == 1) kept[1] = 0, w[1] = volumes[0].mIntensity;
  if (n == 0) kept[0] = kept[1] = 0, w[0] = w[1] = volumes[0].mIntensity;
  const RefVolume& e = volumes[u32(kept[0])];
  const RefVolume& d = volumes[u32(kept[1])];
  // Both results sum to 1. Two local volumes arrive in priority order, so for them the test holds
  // only at equal priority: 0.8 and 0.5 then give (0.5, 0.5). Otherwise the first weight stands
  // and the second is its remainder, as 0.3 and 0.7.
  if (w[0] > w[1] && e.mPriority >= d.mPriority) return {kept[0], kept[1], 1.0f - w[1], w[1]};
  return {kept[0], kept[1], w[0], 1.0f - w[0]};
}

bool checkedEqual() {
  // The static runs the comparison once, whichever benchmark asks first, and also gives each model
  // an update before timing when all agree.
  static const bool equal = [] {
    Scene& s = scene();
    std::vector<std::pair<f32, u32>> list;
    for (u32 m = 0; m < kModelNum; ++m) {
      uNoxModel& model = *s.mModels[m];
      s.mSystem.updateModel(&model);
      const RefPick r = refPick(s.mRef, s.mPoints[m], list);
      if (std::fabs(model.mCubeMapWeight[0] - r.mW0) > 1e-4f || std::fabs(model.mCubeMapWeight[1] - r.mW1) > 1e-4f) {
        std::fprintf(stderr, "cube-map bench: model %u weighs (%g, %g), the reference (%g, %g)\n", m,
                     model.mCubeMapWeight[0], model.mCubeMapWeight[1], r.mW0, r.mW1);
        return false;
      }
    }
    return true;
  }();
  return equal;
}

void BM_CubeMapUpdateModels(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("answers differ");
  Scene& s = scene();
  // Read after the check, so building the scene and the first updates stay out of the count.
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (auto& m : s.mModels) s.mSystem.updateModel(m.get());
  state.counters["allocs/frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_GlmUpdateModels(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("answers differ");
  Scene& s = scene();
  std::vector<std::pair<f32, u32>> list;
  list.reserve(kVolumeNum);
  for (auto _ : state)
    for (const glm::vec3& p : s.mPoints) {
      RefPick pick = refPick(s.mRef, p, list);
      benchmark::DoNotOptimize(pick);
    }
}

// The same frame split over 4 job threads (they share the system's lock, as
// the models' updates do while jobs run).
void BM_CubeMapUpdateModelsJobs(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("answers differ");
  Scene& s = scene();
  // Switched on before a thread starts and off after the last join, so no update runs while the
  // setting changes.
  cSystem::setParallelJobs(true);
  for (auto _ : state) {
    std::thread jobs[kThreads];
    for (u32 t = 0; t < kThreads; ++t)
      jobs[t] = std::thread([&s, t] {
        // Thread t takes models t, t + 4, t + 8 and so on, 50 each, so no model is updated by two
        // threads.
        for (u32 m = t; m < kModelNum; m += kThreads) s.mSystem.updateModel(s.mModels[m].get());
      });
    for (std::thread& j : jobs) j.join();
  }
  cSystem::setParallelJobs(false);
}

BENCHMARK(BM_CubeMapUpdateModels);
BENCHMARK(BM_GlmUpdateModels);
// The work happens on the job threads, so wall time is measured; the main thread's CPU time would
// miss it.
BENCHMARK(BM_CubeMapUpdateModelsJobs)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_CubeMapUpdateModels", "BM_GlmUpdateModels", 0.7, "cube-map model update, 200 models x 64 volumes"}},
      {{"BM_CubeMapUpdateModels", "allocs/frame", 0, "model update allocations"}});
}
