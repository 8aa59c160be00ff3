// The light linker's per-frame work: the weights of 32 links of 32
// boundaries each (spheres, cuboids and capsules, seeded) at two viewports'
// points and the selection of the two links, beside a GLM loop doing the
// same weights and selection over plain arrays; and two view-filter blends a
// frame. Both sides' answers are checked equal before timing; heap
// allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/view/light_linker/sLightLinker.h"

namespace {

using LL = sLightLinker;

// The scene and the probe points are both drawn from kSeed, so each run measures and checks the
// same data.
constexpr u32 kLinkNum = 32, kShapeNum = 32, kSeed = 108;
constexpr u32 kKindSphere = 0, kKindCuboid = 1, kKindCapsule = 2;

// One boundary as the reference keeps it: kind, world position, half size
// (cuboid), radii and the capsule's local segment.
struct RefShape {
  u32 mKind;
  glm::vec3 mPos;
  f32 mScale;
  // The factor is 1 / (1 - decay), here 1 / 0.5 = 2, which brings the weight to 0 exactly at the
  // cuboid's face.
  glm::vec3 mDecay, mFactor;
  // World units for a sphere, but units of the scaled local space for a capsule.
  f32 mStart, mEnd;
  glm::vec3 mA, mB;
};

f32 refRadial(f32 d, f32 start, f32 end) {
  if (d > end) return 0.0f;
  // The end <= start case must leave here, as the division below would otherwise be by zero or by
  // a negative span.
  if (d < start || end <= start) return 1.0f;
  return std::clamp(1.0f - (d - start) / (end - start), 0.0f, 1.0f);
}

f32 refWeight(const RefShape& s, const glm::vec3& p) {
  if (s.mKind == kKindSphere) return refRadial(glm::length(p - s.mPos), s.mStart, s.mEnd);
  // Cuboids and capsules are tested in local space, so the point is moved and scaled once instead
  // of the shape. There is no rotation.
  const glm::vec3 l = (p - s.mPos) / s.mScale;
  if (s.mKind == kKindCapsule) {
    const glm::vec3 ab = s.mB - s.mA;
    const f32 len2 = glm::dot(ab, ab);
    // The nearest point on the segment, clamped to its ends; a segment of no length counts as its
    // point A.
    const f32 t = len2 > 0.0f ? std::clamp(glm::dot(l - s.mA, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return refRadial(glm::length(l - (s.mA + ab * t)), s.mStart, s.mEnd);
  }
  const glm::vec3 a = glm::abs(l);
  if (a.x > 1.0f || a.y > 1.0f || a.z > 1.0f) return 0.0f;
  // Each axis fades on its own and the three are multiplied: at 0.75 on one axis the weight is 1 -
  // 2 * 0.25 = 0.5, at 0.75 on two axes 0.25.
  const glm::vec3 f = glm::vec3(1.0f) - s.mFactor * glm::max(a - s.mDecay, glm::vec3(0.0f));
  return f.x * f.y * f.z;
}

// Holds the same boundaries twice, as linker objects and as plain records. mUnits is declared
// first, so it is constructed before the linker and destroyed after it.
struct Scene {
  sUnit mUnits;
  std::unique_ptr<LL> mpLinker = std::make_unique<LL>();
  LL::rLightLinker* mpResource = new LL::rLightLinker;
  std::vector<std::vector<RefShape>> mRef;
  glm::vec3 mPoint[2];

  Scene() {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> coordinate(-3000.0f, 3000.0f);
    std::uniform_real_distribution<f32> size(200.0f, 1200.0f);
    std::uniform_int_distribution<s32> priority(0, 40);
    for (u32 n = 0; n < kLinkNum; ++n) {
      auto* link = new LL::LightLink;
      link->mpLinker = new LL::uLinker;
      const s32 p = priority(random);
      link->mPriority = p;
      std::vector<RefShape> shapes;
      for (u32 i = 0; i < kShapeNum; ++i) {
        // Each draw has its own statement because the order of evaluating function arguments is
        // unspecified; the scene must not depend on the compiler's choice.
        const f32 x = coordinate(random);
        const f32 y = coordinate(random) * 0.1f;
        const f32 z = coordinate(random);
        const f32 s = size(random);
        RefShape r{i % 3, glm::vec3(x, y, z), s, glm::vec3(0.5f), glm::vec3(2.0f), 0.2f, 0.9f,
                   glm::vec3(-0.5f, 0, 0), glm::vec3(0.5f, 0, 0)};
        LL::uBoundary* b = nullptr;
        if (r.mKind == kKindSphere) {
          auto* sphere = new LL::uSphere;
          // A sphere's radii carry its size directly, so it gets no scale below: a size of 1000 is
          // full within 300 and zero from 1000.
          sphere->mStart = r.mStart = s * 0.3f;
          sphere->mEnd = r.mEnd = s;
          b = sphere;
        } else if (r.mKind == kKindCuboid) {
          auto* cuboid = new LL::uCuboid;
          cuboid->mDecay = ZeVector3(0.5f, 0.5f, 0.5f);
          b = cuboid;
        } else {
          auto* capsule = new LL::uCapsule;
          capsule->mPosA = ZeVector3(-0.5f, 0, 0);
          capsule->mPosB = ZeVector3(0.5f, 0, 0);
          capsule->mStart = 0.2f;
          capsule->mEnd = 0.9f;
          b = capsule;
        }
        b->mPos = ZeVector3(x, y, z);
        if (r.mKind != kKindSphere) b->mScale = ZeVector3(s, s, s);
        b->update();
        link->mpBoundary[link->mBoundaryNum++] = b;
        shapes.push_back(r);
      }
      mRef.push_back(std::move(shapes));
      // Links are added in the order of mRef, so index n means the same link on both sides; the
      // comparison of selections rests on this.
      mpResource->addLightLink(link);
    }
    mpLinker->setLinkResource(mpResource);
    mPoint[0] = glm::vec3(100, 0, 200);
    mPoint[1] = glm::vec3(-900, 0, 1400);
  }
  ~Scene() {
    for (u32 n = 0; n < mpResource->getLightLinkNum(); ++n) {
      LL::LightLink* link = mpResource->getLightLink(n);
      for (u32 i = 0; i < link->mBoundaryNum; ++i) delete link->mpBoundary[i];
      delete link->mpLinker;
    }
    // The linker is a member and outlives this body, so it lets go of the resource before the
    // release.
    mpLinker->setLinkResource(nullptr);
    mpResource->release();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The reference's selection, the same rules: the first two links holding
// the point, heavier first, a full one blended over, lower priority on top.
struct RefPick {
  s32 mFirst, mSecond;
  f32 mWeight;
};
// With no link holding the point, or only one, the empty places are given as link 0, and our side
// has to answer the same.
RefPick refSelect(const Scene& s, const glm::vec3& p) {
  s32 found[2] = {-1, -1};
  f32 w[2] = {};
  u32 count = 0;
  // The scan stops at the second hit, so a heavier link further down the list has no say and the
  // order of links matters.
  for (u32 n = 0; n < kLinkNum && count < 2; ++n) {
    f32 most = 0.0f;
    for (const RefShape& r : s.mRef[n]) most = std::max(most, refWeight(r, p));
    if (most > 0.0f) {
      found[count] = s32(n);
      w[count++] = most;
    }
  }
  if (count == 0) return {0, 0, 0.0f};
  if (count == 1) return {found[0], 0, w[0]};
  s32 a = found[0], b = found[1];
  f32 wa = w[0], wb = w[1];
  if (wb > wa) std::swap(a, b), std::swap(wa, wb);
  // This undoes or reverses the order above: with weights 0.6 and 1.0 the full link comes first,
  // then moves to second place and 0.6 is the weight returned.
  if (w[0] > 0.9999f || w[1] > 0.9999f) std::swap(a, b), std::swap(wa, wb);
  const s32 pa = s.mpResource->getLightLink(u32(a))->mPriority, pb = s.mpResource->getLightLink(u32(b))->mPriority;
  // Priority is applied last and overrides both weight rules; equal priorities leave the order as
  // it is. The weight moves with its link.
  if (pa > pb) std::swap(a, b), std::swap(wa, wb);
  return {a, b, wa};
}

RefPick oursSelect(const Scene& s, const glm::vec3& p) {
  const ZeVector3 at(p.x, p.y, p.z);
  const LL::Selection sel = s.mpLinker->selectLinks(at);
  // Turns a link pointer into its index. The -1 for an unknown or null link never matches the
  // reference, which returns only indices from 0 up.
  auto index = [&](const LL::LightLink* l) {
    for (u32 n = 0; n < kLinkNum; ++n)
      if (s.mpResource->getLightLink(n) == l) return s32(n);
    return -1;
  };
  return {index(sel.mpFirst), index(sel.mpSecond), sel.mpFirst ? sel.mpFirst->getMaxWeight(at) : 0.0f};
}

bool checkedEqual() {
  // A static local runs the 2,000 comparisons once and keeps the answer, however often the
  // benchmark functions are called.
  static const bool equal = [] {
    const Scene& s = scene();
    std::mt19937 random(kSeed + 1);
    std::uniform_real_distribution<f32> coordinate(-3000.0f, 3000.0f);
    for (u32 i = 0; i < 2000; ++i) {
      const f32 x = coordinate(random);
      const f32 z = coordinate(random);
      const glm::vec3 p(x, 0.0f, z);
      const RefPick a = refSelect(s, p), b = oursSelect(s, p);
      if (a.mFirst != b.mFirst || a.mSecond != b.mSecond || std::fabs(a.mWeight - b.mWeight) > 1e-4f) {
        std::fprintf(stderr, "light linker bench: selections differ at (%g, %g)\n", x, z);
        return false;
      }
    }
    return true;
  }();
  return equal;
}

void BM_LinkerFrameSelection(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("answers differ");
  Scene& s = scene();
  // Read after the check, so that building the scene and comparing the answers are not counted as
  // frame allocations.
  const u64 before = benchHeapAllocations();
  // One iteration is one frame: both viewports' points, each with a selection and a blocker
  // search.
  for (auto _ : state)
    for (const glm::vec3& p : s.mPoint) {
      const ZeVector3 at(p.x, p.y, p.z);
      const LL::Selection sel = s.mpLinker->selectLinks(at);
      ZeVector3 pos, scale;
      s.mpLinker->findBlocker(at, &pos, &scale);
      benchmark::DoNotOptimize(sel.mFirstWeight);
      benchmark::DoNotOptimize(pos);
    }
  state.counters["allocs/frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_GlmFrameSelection(benchmark::State& state) {
  if (!checkedEqual()) return state.SkipWithError("answers differ");
  Scene& s = scene();
  for (auto _ : state)
    for (const glm::vec3& p : s.mPoint) {
      RefPick pick = refSelect(s, p);
      // The blocker: the heaviest boundary of every link.
      f32 best = 0.0f;
      // Unlike the selection, this pass has no early stop: all 1,024 boundaries are weighed for
      // each point.
      for (u32 n = 0; n < kLinkNum; ++n)
        for (const RefShape& r : s.mRef[n]) best = std::max(best, refWeight(r, p));
      benchmark::DoNotOptimize(pick);
      benchmark::DoNotOptimize(best);
    }
}

void BM_ViewFilterBlends(benchmark::State& state) {
  // Static, so the filters are made before the allocation count is first read and are reused by
  // later runs.
  static LL::ViewFilter from, to, out[2];
  to.mCamera.mFogStart = 3000.0f;
  const u64 before = benchHeapAllocations();
  f32 rate = 0.0f;
  for (auto _ : state) {
    // The rate climbs in steps of 0.01 and restarts at 0 once it has passed 1, so the blends see
    // the whole range.
    rate = rate > 1.0f ? 0.0f : rate + 0.01f;
    out[0].blend(to, from, rate);
    out[1].blend(from, to, rate);
    benchmark::DoNotOptimize(out[0].mCamera.mFogStart);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_LinkerFrameSelection);
BENCHMARK(BM_GlmFrameSelection);
BENCHMARK(BM_ViewFilterBlends);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The names given here must match the registered benchmarks and the counter key they set,
  // "allocs/frame".
  return runBenchmarksWithRatios(
      {{"BM_LinkerFrameSelection", "BM_GlmFrameSelection", 0.7, "light-link weights and selection, 32 x 32, two views"}},
      {{"BM_LinkerFrameSelection", "allocs/frame", 0, "frame step allocations"},
       {"BM_ViewFilterBlends", "allocs/frame", 0, "two view-filter blends"}});
}
