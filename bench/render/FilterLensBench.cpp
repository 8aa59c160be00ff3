// The lens filters' frame work on the CPU:
// - the multi radial blur's choice among 64 requests of one view beside
//   std::max_element over the same key tuples (priority, secondary
//   priority, the negated depth, the key words; the two choices compared
//   first, for every view of every table);
// - the light scattering's five vectors for a frame beside a plain loop
//   with std::pow (the two compared first, equal to the bit).
// The recording of the six lens filters beside a hand-written recorder is
// not here yet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "render/filter/uLightScatteringFilter.h"
#include "render/filter/uMultiRadialBlurFilter.h"

namespace {

using MRB = uMultiRadialBlurFilter;
constexpr u32 kLensRequests = 64;
constexpr u32 kLensTables = 16;

// Tables of screen and world requests: priorities and keys drawn from small
// ranges so that ties reach every key.
struct LensTables {
  LensTables() {
    std::mt19937 random(167);
    std::uniform_int_distribution<u32> small(0, 3), mode(0, 1), mask(1, 3);
    std::uniform_real_distribution<f32> depth(100.0f, 4000.0f);
    filters.resize(kLensTables);
    for (auto& f : filters) {
      f = new MRB;
      f->setRequestCapacity(kLensRequests);
      f->mRadialBlurEntry = kLensRequests;
      for (u32 i = 0; i < kLensRequests; ++i) {
        MRB::Request& r = f->mpRadialBlurEntry[i];
        const u32 priority = small(random);
        const u32 secondary = small(random);
        const u32 world = mode(random);
        const u32 views = mask(random);
        const f32 z = depth(random);
        const u32 k0 = small(random);
        const u32 k1 = small(random);
        const u32 k2 = small(random);
        r.mPriority = u16(priority);
        r.mSecondaryPriority = secondary;
        r.mMode = u8(world);
        r.mViewMask = u8(views);
        r.mSamples = 8;
        r.mPos[2] = -z;
        r.mKey[0] = k0, r.mKey[1] = k1, r.mKey[2] = k2;
      }
    }
  }
  ~LensTables() {
    for (MRB* f : filters) delete f;
  }
  std::vector<MRB*> filters;
};

LensTables& tables() {
  static LensTables t;
  return t;
}

// The reference: the same keys as tuples, the greatest by max_element (the
// first of equal ones, as the filter keeps the earlier).
s32 referenceChoice(const MRB& f, u32 view) {
  using Key = std::tuple<u32, u32, s64, u32, u32, u32>;
  Key keys[kLensRequests];
  s32 index[kLensRequests];
  u32 n = 0;
  for (u32 i = 0; i < f.mRadialBlurEntry; ++i) {
    const MRB::Request& r = f.mpRadialBlurEntry[i];
    if (!(r.mViewMask & (1u << view))) continue;
    const u32 depth = r.mMode == MRB::kModeScreen ? 0 : u32(std::fabs(r.mPos[2]));
    keys[n] = Key{r.mPriority, r.mSecondaryPriority, -s64(depth), r.mKey[0], r.mKey[1], r.mKey[2]};
    index[n++] = s32(i);
  }
  // A request must beat the start (all 0, depth 65535) to be chosen.
  const Key start{0, 0, -s64(MRB::kFarDepth), 0, 0, 0};
  const Key* best = std::max_element(keys, keys + n);
  return best != keys + n && *best > start ? index[best - keys] : -1;
}

bool sameChoices() {
  for (const MRB* f : tables().filters)
    for (u32 view = 0; view < 2; ++view) {
      const s32 ours = f->select(view, ZeMatrix::identity(), 1.0f), ref = referenceChoice(*f, view);
      if (ours != ref) {
        std::fprintf(stderr, "the choices differ in view %u: %d vs %d\n", view, ours, ref);
        return false;
      }
    }
  return true;
}

void BM_RadialBlurChoice(benchmark::State& state) {
  const ZeMatrix view = ZeMatrix::identity();
  for (auto _ : state)
    for (const MRB* f : tables().filters) benchmark::DoNotOptimize(f->select(0, view, 1.0f));
  state.SetItemsProcessed(state.iterations() * kLensTables * kLensRequests);
}
BENCHMARK(BM_RadialBlurChoice);

void BM_RadialBlurChoiceMaxElement(benchmark::State& state) {
  for (auto _ : state)
    for (const MRB* f : tables().filters) benchmark::DoNotOptimize(referenceChoice(*f, 0));
  state.SetItemsProcessed(state.iterations() * kLensTables * kLensRequests);
}
BENCHMARK(BM_RadialBlurChoiceMaxElement);

uLightScatteringFilter& scattering() {
  static uLightScatteringFilter* f = [] {
    auto* s = new uLightScatteringFilter;
    s->mRaylieghScattering = ZeVector3(40, 30, 20);
    s->mMeiScattering = ZeVector3(100, 90, 80);
    s->mMeiDirective = 0.3f;
    s->mSunColor = ZeVector3(1.0f, 0.95f, 0.85f);
    return s;
  }();
  return *f;
}

// The plain loop: the same terms, each power by std::pow.
uLightScatteringFilter::Factors plainFactors(const uLightScatteringFilter& s) {
  uLightScatteringFilter::Factors f;
  f32* f0 = &f.mFactor0.x;
  f32* f1 = &f.mFactor1.x;
  f32* f2 = &f.mFactor2.x;
  f32* sc = &f.mSunColor.x;
  for (int c = 0; c < 3; ++c) {
    const f32 r = (&s.mRaylieghScattering.x)[c], m = (&s.mMeiScattering.x)[c];
    const f32 br = 1.0f / f32(std::pow(r * r, 2.0f));
    const f32 bm = 0.00001f / f32(std::pow(f64(m), 0.84));
    f0[c] = -(br + bm);
    f1[c] = br * uLightScatteringFilter::kRayleighPhase;
    f2[c] = bm * uLightScatteringFilter::kMiePhase;
    sc[c] = (&s.mSunColor.x)[c] / (br + bm);
  }
  const f32 g = s.mMeiDirective;
  f0[3] = -2.0f * g;
  f1[3] = 1.0f + g * g;
  f2[3] = (1.0f - g) * (1.0f - g);
  sc[3] = s.mBlendFactor;
  f.mSunDir = ZeVector4(s.mSunDir.x, s.mSunDir.y, s.mSunDir.z, 0);
  return f;
}

bool sameFactors() {
  const uLightScatteringFilter::Factors a = scattering().factors(), b = plainFactors(scattering());
  const f32* x = &a.mFactor0.x;
  const f32* y = &b.mFactor0.x;
  for (int i = 0; i < 20; ++i)
    if (x[i] != y[i]) {
      std::fprintf(stderr, "the scattering terms differ at %d: %g vs %g\n", i, x[i], y[i]);
      return false;
    }
  return true;
}

void BM_ScatteringFactors(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(scattering().factors());
}
BENCHMARK(BM_ScatteringFactors);

void BM_ScatteringFactorsPow(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainFactors(scattering()));
}
BENCHMARK(BM_ScatteringFactorsPow);

}  // namespace

int main(int argc, char** argv) {
  if (!sameChoices() || !sameFactors()) return EXIT_FAILURE;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_RadialBlurChoice", "BM_RadialBlurChoiceMaxElement", 0.8,
        "multi radial blur choice among 64 requests vs std::max_element over key tuples"},
       {"BM_ScatteringFactors", "BM_ScatteringFactorsPow", 1.0,
        "light scattering terms of a frame vs a plain loop with std::pow"}});
}
