// The lens filters' frame work on the CPU:
// - the multi radial blur's choice among 64 requests of one view beside
//   std::max_element over the same key tuples (priority, secondary
//   priority, the negated depth, the key words; the two choices compared
//   first, for every view of every table);
// - the light scattering's five vectors for a frame beside a plain loop
//   with std::pow (the two compared first, equal to the bit);
// - one view (the whole 1280 x 720 screen) recording the blur (two rounds),
//   the contrast, the directional glow, the fish eye, the light scattering
//   and the multi radial blur (one of 16 requests chosen) on the null
//   device, beside a hand-written recorder making the same cTrans calls with
//   the view's terms worked out once: the glow's aim, the scattering terms,
//   the chosen request with its aim and colour, the blur's tap tables (the
//   two item lists, command and sort key of every item, compared first);
//   after the first frame a frame allocates nothing; the draws each filter
//   records are printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/common/BenchRecorderFrames.h"
#include "bench/render/RenderBenchSetup.h"
#include "render/device/sRender.h"
#include "render/filter/uBlurFilter.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/filter/uLightScatteringFilter.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace {

using MRB = uMultiRadialBlurFilter;
constexpr u32 kLensRequests = 64;
constexpr u32 kLensTables = 16;

// Tables of screen and world requests: priorities and keys drawn from small
// ranges so that ties reach every key.
struct LensTables {
  // The fixed seed gives the same tables on each run. A mask from 1 to 3 puts a request into view
  // 0, view 1 or both, which are the two views that sameChoices() looks at.
  LensTables() {
    std::mt19937 random(167);
    std::uniform_int_distribution<u32> small(0, 3), mode(0, 1), mask(1, 3);
    std::uniform_real_distribution<f32> depth(100.0f, 4000.0f);
    filters.resize(kLensTables);
    for (auto& f : filters) {
      f = new MRB;
      // The capacity comes first, as the entries are then written straight into mpRadialBlurEntry.
      // The similar name without the p, mRadialBlurEntry, is the number of entries in use.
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
        // Negative z lies ahead of the identity view used here. The reference takes the absolute
        // value, so depths run from 100 to 4000.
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
  // Arrays of fixed size, so the reference allocates nothing while it is timed; mRadialBlurEntry
  // must not exceed kLensRequests.
  Key keys[kLensRequests];
  s32 index[kLensRequests];
  u32 n = 0;
  for (u32 i = 0; i < f.mRadialBlurEntry; ++i) {
    const MRB::Request& r = f.mpRadialBlurEntry[i];
    if (!(r.mViewMask & (1u << view))) continue;
    // A screen request counts as depth 0 and so beats a world request with the same two
    // priorities. World depths lose their fraction: 250.2 and 250.9 tie at 250, and the key words
    // decide.
    const u32 depth = r.mMode == MRB::kModeScreen ? 0 : u32(std::fabs(r.mPos[2]));
    // Tuples compare from left to right, and the greater one wins. The depth is negated to prefer
    // the nearer request, -100 over -3000, and widened to s64 first because negating a u32 would
    // wrap.
    keys[n] = Key{r.mPriority, r.mSecondaryPriority, -s64(depth), r.mKey[0], r.mKey[1], r.mKey[2]};
    // Requests outside the view are left out of keys, so a position in it isn't a request number;
    // index leads back to the request.
    index[n++] = s32(i);
  }
  // A request must beat the start (all 0, depth 65535) to be chosen.
  const Key start{0, 0, -s64(MRB::kFarDepth), 0, 0, 0};
  const Key* best = std::max_element(keys, keys + n);
  // With no request in the view, max_element returns the end of the empty range, which must not be
  // read. The first test catches that, and the result is -1.
  return best != keys + n && *best > start ? index[best - keys] : -1;
}

// Checks two views of sixteen tables, 32 choices. The identity view lets the reference use mPos[2]
// as the depth without a transform.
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
  // One iteration goes through 16 x 64 = 1024 requests. Those outside view 0 count as well, since
  // their mask has to be tested too.
  state.SetItemsProcessed(state.iterations() * kLensTables * kLensRequests);
}
BENCHMARK(BM_RadialBlurChoice);

void BM_RadialBlurChoiceMaxElement(benchmark::State& state) {
  for (auto _ : state)
    for (const MRB* f : tables().filters) benchmark::DoNotOptimize(referenceChoice(*f, 0));
  state.SetItemsProcessed(state.iterations() * kLensTables * kLensRequests);
}
BENCHMARK(BM_RadialBlurChoiceMaxElement);

// One filter, set up on the first call and read by the check and by both benchmarks, so they work
// on the same inputs.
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
  // The channels are reached by index from x, so the loop needs the components of a vector to lie
  // next to each other as floats.
  f32* f0 = &f.mFactor0.x;
  f32* f1 = &f.mFactor1.x;
  f32* f2 = &f.mFactor2.x;
  f32* sc = &f.mSunColor.x;
  for (int c = 0; c < 3; ++c) {
    const f32 r = (&s.mRaylieghScattering.x)[c], m = (&s.mMeiScattering.x)[c];
    // This is 1 / r^4: r = 40 gives 1 / 2560000, about 3.9e-7. The choice of f32 or f64 in each
    // step matters, because sameFactors() compares without a tolerance and a different rounding
    // would fail it.
    const f32 br = 1.0f / f32(std::pow(r * r, 2.0f));
    // Here std::pow works in f64 and the result is narrowed afterwards. m = 100 gives 0.00001 /
    // 47.86, about 2.09e-7.
    const f32 bm = 0.00001f / f32(std::pow(f64(m), 0.84));
    f0[c] = -(br + bm);
    f1[c] = br * uLightScatteringFilter::kRayleighPhase;
    f2[c] = bm * uLightScatteringFilter::kMiePhase;
    sc[c] = (&s.mSunColor.x)[c] / (br + bm);
  }
  const f32 g = s.mMeiDirective;
  // The fourth components carry terms that don't depend on the channel: g = 0.3 gives -0.6, 1.09
  // and 0.49, and the sun colour's takes the blend factor.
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
  // Twenty floats are the five vectors of four, read through a pointer to the first, so Factors
  // has to hold them side by side with nothing in between. The exact != also reports a NaN as a
  // difference.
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

// ---- The six lens filters of one view, ours beside a hand-written recorder.

constexpr u32 kLensBenchArena = 1u << 20;
constexpr u32 kLensBenchVertices = 1u << 16;
constexpr u32 kLensBenchWidth = 1280, kLensBenchHeight = 720;
constexpr s32 kLensBenchRect[4] = {0, 0, s32(kLensBenchWidth), s32(kLensBenchHeight)};
constexpr u32 kLensBenchRequests = 16;
// The points with |i| + |j| <= 2 number 1 + 3 + 5 + 3 + 1 = 13, and diamondTaps() fills exactly
// that many.
constexpr u32 kLensBenchTaps = 13;

// What the hand-written recorder works out once for the view.
struct LensTerms {
  // The view as the context's camera leaves it.
  ZeMatrix mView, mProj, mProjI, mViewProj, mViewI, mViewProjI;
  f32 mPersScale = 0.0f;
  // The blur: its 2 x 2 reduction offsets, the rounds' and the final pass's
  // 13 taps, the final blend word.
  ZeVector4 mReduceOffsets[4], mRoundTaps[kLensBenchTaps], mFinalTaps[kLensBenchTaps];
  u32 mBlurBlend = 0;
  f32 mContrast[4] = {};
  uDirectionalGlowFilter::Aim mGlow{};
  uLightScatteringFilter::Factors mScatter{};
  // The multi radial blur's request, its variation, blend word, colour and
  // screen centre.
  s32 mChosen = -1;
  u32 mRadialVariation = 0, mRadialBlend = 0;
  f32 mRadialWidth = 0.0f, mRadialColour[4] = {}, mRadialCentre[4] = {};
};

// The 13 taps of a diamond of radius 2 spaced `step` texels of a `w` x `h`
// target, weights adding up to 1.
void diamondTaps(ZeVector4 (&out)[kLensBenchTaps], s32 w, s32 h, f32 step) {
  // Offsets are in texture coordinates: a step of 1 on a target 1280 wide is 1 / 1280.
  const f32 du = step / f32(w), dv = step / f32(h);
  f32 sum = 0.0f;
  u32 n = 0;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      if (std::abs(i) + std::abs(j) > 2) continue;
      // A Gaussian with a deviation of 1: the centre gets 0.3989 and its four direct neighbours
      // 0.2420 each. The thirteen add up to about 2.170, so after the scaling below the centre
      // weighs about 0.184.
      const f32 weight = f32(std::exp(-f64(i * i + j * j) / 2.0) / std::sqrt(2.0 * 3.14159265358979323846));
      out[n++] = ZeVector4(f32(i) * du, f32(j) * dv, 0.0f, weight);
      sum += weight;
    }
  for (ZeVector4& tap : out) tap.w *= 1.0f / sum;
}

// Holds the render setup, the six filters and both recorders, which share mCtx and its buffers.
// mTerms is worked out once in the constructor, so a filter setting or request changed later would
// reach recordUnits() but not the terms used by recordByHand().
struct LensBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  uBlurFilter* mpBlur = nullptr;
  uContrastFilter* mpContrast = nullptr;
  uDirectionalGlowFilter* mpGlow = nullptr;
  uFishEyeFilter* mpFishEye = nullptr;
  uLightScatteringFilter* mpScatter = nullptr;
  MRB* mpRadial = nullptr;
  LensTerms mTerms;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;

  LensBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_filter_lens_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpScene = new cTrans::Texture(kLensBenchWidth, kLensBenchHeight, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(kLensBenchWidth, kLensBenchHeight, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mArena.assign(kLensBenchArena + 16, 0);
    mVertices.assign(kLensBenchVertices, 0);
    mIndices.assign(1u << 12, 0);
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mpBlur = new uBlurFilter;
    mpContrast = new uContrastFilter;
    mpContrast->mContrast = 0.8f;
    mpGlow = new uDirectionalGlowFilter;
    mpGlow->mPos = ZeVector4(2000.0f, 3000.0f, -5000.0f, 1.0f);
    mpGlow->mColor = ZeVector4(1.0f, 0.9f, 0.7f, 1.0f);
    mpFishEye = new uFishEyeFilter;
    mpScatter = new uLightScatteringFilter;
    mpScatter->mRaylieghScattering = ZeVector3(40, 30, 20);
    mpScatter->mMeiScattering = ZeVector3(100, 90, 80);
    mpScatter->mMeiDirective = 0.3f;
    mpScatter->mSunDir = ZeVector3(0.0f, 0.6f, -0.8f);
    mpRadial = new MRB;
    // The order counts: makeTerms() selects among the requests and reads the filters' settings, so
    // both must be in place by then.
    fillRequests();
    makeTerms();
  }
  // The filters go first, then the textures, then the shader and render objects. The error_code
  // keeps a failed removal of the folder from throwing out of the destructor.
  ~LensBenchScene() {
    delete mpRadial;
    delete mpScatter;
    delete mpFishEye;
    delete mpGlow;
    delete mpContrast;
    delete mpBlur;
    mpScene->release();
    mpDepth->release();
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }

  // Screen and world requests, most of them in view 0, every one drawable,
  // blending and not.
  void fillRequests() {
    std::mt19937 random(1670);
    std::uniform_int_distribution<u32> small(0, 3), mode(0, 2), mask(1, 3), samples(2, 8), op(0, 1);
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f), ahead(200.0f, 6000.0f), side(-1500.0f, 1500.0f);
    mpRadial->setRequestCapacity(kLensBenchRequests);
    mpRadial->mRadialBlurEntry = kLensBenchRequests;
    for (u32 i = 0; i < kLensBenchRequests; ++i) {
      MRB::Request& r = mpRadial->mpRadialBlurEntry[i];
      // Each value is drawn for every request, used or not: a screen request ignores x, y and z,
      // the other kinds ignore u and v. That way the kind of one request doesn't shift the random
      // sequence for the next.
      const u32 priority = small(random);
      const u32 secondary = small(random);
      const u32 kind = mode(random);
      const u32 views = mask(random);
      const u32 taps = samples(random);
      const u32 blending = op(random);
      const f32 x = side(random);
      const f32 y = side(random);
      const f32 z = ahead(random);
      const f32 u = unit(random);
      const f32 v = unit(random);
      const f32 red = unit(random);
      const f32 green = unit(random);
      const f32 blue = unit(random);
      const f32 threshold = unit(random);
      const f32 width = unit(random);
      r.mPriority = u16(priority);
      r.mSecondaryPriority = secondary;
      r.mMode = u8(kind);
      r.mViewMask = u8(views);
      r.mSamples = u8(taps);
      r.mBlendOp = u8(blending);
      r.mSrcBlend = 5;
      r.mDstBlend = 6;
      // A screen request's position lies between 0 and 1 on both axes. The other kinds are placed
      // 200 to 6000 units away along negative z.
      if (kind == MRB::kModeScreen) {
        r.mPos[0] = u, r.mPos[1] = v, r.mPos[2] = 0.0f;
      } else {
        r.mPos[0] = x, r.mPos[1] = y, r.mPos[2] = -z;
      }
      r.mColor[0] = red, r.mColor[1] = green, r.mColor[2] = blue, r.mColor[3] = 1.0f;
      r.mBrightThreshold = threshold;
      r.mBlurStart = 1.0f;
      r.mBlurWidth = -0.2f * width;
      // The camera of makeTerms() stands at z = 50, so world requests lie 250 to 6050 deep in view
      // space, inside this fade range at both ends.
      r.mFadeNear = 100.0f, r.mFadeFar = 8000.0f;
      r.mYInner = 0.3f, r.mYOuter = 0.6f, r.mXInner = 0.3f, r.mXOuter = 0.6f;
      r.mKey[0] = small(random);
    }
  }

  void makeTerms() {
    LensTerms& t = mTerms;
    // The camera, through the context as a frame sets it.
    ZeMatrix view = ZeMatrix::identity();
    // Matrices act on row vectors, so the translation sits in row 3. Without a rotation the eye is
    // its negative, (100, 170, 50), which is read back below from mViewI.m[3].
    view.m[3] = ZeVector4(-100.0f, -170.0f, -50.0f, 1.0f);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 10.0f, 100000.0f, 1.0f, f32(kLensBenchWidth) / f32(kLensBenchHeight));
    restart();
    mCtx.beginScene(0, 0);
    mCtx.setViewProjection(view, proj, kLensBenchRect);
    const cTrans::PassState& s = *mCtx.getState();
    // Copied by value, since s refers to the context's own state, which later frames set anew.
    t.mView = s.mView, t.mProj = s.mProj, t.mProjI = s.mProjI, t.mViewProj = s.mViewProj, t.mViewI = s.mViewI;
    t.mViewProjI = s.mViewProjI, t.mPersScale = s.mPersScale;

    const uBlurFilter& b = *mpBlur;
    const s32 hw = s32(b.mpTempTexture[0]->getWidth()), hh = s32(b.mpTempTexture[0]->getHeight());
    // Entry 2 * i + j is j texels along x and i along y in the reduced target: entry 1 is (1 / hw,
    // 0) and entry 2 is (0, 1 / hh).
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) t.mReduceOffsets[2 * i + j] = ZeVector4(f32(j) / f32(hw), f32(i) / f32(hh), 0, 0);
    // The rounds draw into the reduced targets and the last pass into the full screen, so the same
    // mBlurParam needs two tables, each divided by its own size.
    diamondTaps(t.mRoundTaps, hw, hh, b.mBlurParam);
    diamondTaps(t.mFinalTaps, s32(kLensBenchWidth), s32(kLensBenchHeight), b.mBlurParam);
    t.mBlurBlend = uFilter::blendWordOf(b.mSrcBlend, b.mDstBlend, b.mBlendOp);

    // A contrast of 0.8 gives a scale of 1.25 and an offset of -0.125. Whatever the contrast, 0.5
    // x scale + offset is 0.5, so middle grey maps to itself.
    const f32 m = 1.0f / mpContrast->mContrast;
    t.mContrast[0] = m, t.mContrast[1] = 0.5f - 0.5f * m;

    const ZeVector4& eye = t.mViewI.m[3];
    const ZeVector4& light = mpGlow->mPos;
    // Points from the light to the eye: (100, 170, 50) - (2000, 3000, -5000) = (-1900, -2830,
    // 5050), with a length of about 6093. The division below needs the two to be apart.
    ZeVector3 d(eye.x - light.x, eye.y - light.y, eye.z - light.z);
    const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = ZeVector3(d.x / len, d.y / len, d.z / len);
    t.mGlow = mpGlow->aim(d, t.mView);

    t.mScatter = mpScatter->factors();

    // Takes the same view and scale that beginView() puts into the state, so the filter chooses
    // from the same input when it draws. On -1 the remaining radial terms keep their defaults.
    t.mChosen = mpRadial->select(0, t.mView, t.mPersScale);
    if (t.mChosen < 0) return;
    const MRB::Request& r = mpRadial->mpRadialBlurEntry[t.mChosen];
    const MRB::Aim a = MRB::aim(r, t.mView, t.mViewProj, ZeVector3(eye.x, eye.y, eye.z));
    const f32 n = f32(r.mSamples), h = a.mFade;
    // Without blending, the fade goes into the colour: each channel moves from 1 towards mColor by
    // h and is then divided by the number of samples. A channel of 0.6 with h = 0.5 and 8 samples
    // gives (0.5 + 0.3) / 8 = 0.1.
    if (r.mBlendOp == 0) {
      t.mRadialVariation = u32(r.mSamples) - 2;
      t.mRadialBlend = uFilter::kOpaqueBlendWord;
      for (int i = 0; i < 3; ++i) t.mRadialColour[i] = ((1.0f - h) + h * r.mColor[i]) / n;
      t.mRadialColour[3] = r.mColor[3];
    } else {
      // With 2 to 8 samples the blending variations are 15 to 21, beside 0 to 6 in the other
      // branch. Here the fade scales alpha alone, and the colour isn't divided by the samples.
      t.mRadialVariation = u32(r.mSamples) + 13;
      t.mRadialBlend = uFilter::blendWordOf(r.mSrcBlend, r.mDstBlend, r.mBlendOp);
      for (int i = 0; i < 3; ++i) t.mRadialColour[i] = r.mColor[i];
      t.mRadialColour[3] = r.mColor[3] * h;
    }
    t.mRadialWidth = a.mWidth;
    // Rescales the centre from the screen to the scratch texture. On a scratch 2048 wide, 0.5
    // would become 0.5 x 1280 / 2048 = 0.3125; with equal sizes it stays as it is.
    t.mRadialCentre[0] = a.mX * f32(kLensBenchWidth) / f32(mpRadial->mpTempTexture->getWidth());
    t.mRadialCentre[1] = a.mY * f32(kLensBenchHeight) / f32(mpRadial->mpTempTexture->getHeight());
  }

  void restart() {
    mCtx.beginFrame(mpArenaStart, kLensBenchArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
  }
  // Puts the stored matrices back instead of calling setViewProjection() again, so neither
  // recorder spends time on deriving them.
  void beginView() {
    mCtx.beginScene(0, 0);
    cTrans::PassState* s = mCtx.getState();
    const LensTerms& t = mTerms;
    s->mView = t.mView, s->mProj = t.mProj, s->mProjI = t.mProjI, s->mViewProj = t.mViewProj;
    s->mViewI = t.mViewI, s->mViewProjI = t.mViewProjI, s->mPersScale = t.mPersScale;
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kLensBenchRect[i];
    s->mRefWidth = kLensBenchWidth, s->mRefHeight = kLensBenchHeight;
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }

  // ---- Ours: the units draw.
  void drawUnit(u32 which) {
    // The order has to match kNames in BM_LensFiltersOneView(), which labels the counts by index.
    uFilter* const units[6] = {mpBlur, mpContrast, mpGlow, mpFishEye, mpScatter, mpRadial};
    units[which]->draw(&mCtx);
  }
  void recordUnits() {
    restart();
    beginView();
    mpBlur->draw(&mCtx);
    mpContrast->draw(&mCtx);
    mpGlow->draw(&mCtx);
    mpFishEye->draw(&mCtx);
    mpScatter->draw(&mCtx);
    mpRadial->draw(&mCtx);
  }

  // ---- The hand-written recorder.
  static void pair(cTrans& c, cTrans::TextureBase* t) {
    c.setTexture(PointSampler0, t);
    c.setTexture(LinearSampler0, t);
  }
  static void quad(cTrans& c, const s32 dest[4], const s32 source[4], const s32 size[2],
                   u32 blend = uFilter::kOpaqueBlendWord) {
    uFilter::drawScreenPass(&c, dest, source, size, uFilter::kScreenRasterWord, blend, uFilter::kWhite);
  }
  void copyBack(cTrans& c) {
    const s32 at[2] = {kLensBenchRect[0], kLensBenchRect[1]};
    c.copyTexture(mpScene, 0, kLensBenchRect, at, 0);
  }
  // The frame into a full-screen scratch target, the frame the target again.
  void intoScratch(cTrans& c, cTrans::Texture* scratch) {
    static constexpr s32 size[2] = {s32(kLensBenchWidth), s32(kLensBenchHeight)};
    // The glow and the fish eye sample the frame while mpScene is their target, so they read from
    // this copy instead.
    c.setRenderTarget(scratch, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterStandard, 0);
    pair(c, mpScene);
    quad(c, kLensBenchRect, kLensBenchRect, size);
  }

  void blurByHand() {
    cTrans& c = mCtx;
    const uBlurFilter& f = *mpBlur;
    const LensTerms& t = mTerms;
    const s32 size[2] = {s32(kLensBenchWidth), s32(kLensBenchHeight)};
    const s32 half[2] = {s32(f.mpTempTexture[0]->getWidth()), s32(f.mpTempTexture[0]->getHeight())};
    const s32 halfRect[4] = {0, 0, half[0], half[1]};
    f.setDrawState(&c, 0);
    uFilter::addMarker(&c, false, "BlurFilter");
    c.setRenderTarget(f.mpTempTexture[0], nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterToneMap, uBlurFilter::kReduceVariation);
    pair(c, mpScene);
    c.setArray(gQdSampleOffsets, t.mReduceOffsets, 4);
    quad(c, halfRect, kLensBenchRect, size);
    // Type 1, two rounds: into the second target and back.
    for (u32 i = 0; i < 2; ++i) {
      // Round 0 reads target 0 and writes target 1, round 1 the reverse. The final pass reads
      // target 0, so the number of rounds has to stay even. The textures are set before the
      // variation here, unlike in the passes around it; the item comparison depends on such
      // orders.
      c.setRenderTarget(f.mpTempTexture[i ? 0 : 1], nullptr, 0, 0, 0, -1, -1);
      pair(c, f.mpTempTexture[i ? 1 : 0]);
      uFilter::selectVariation(&c, tQdFilterDOF, 1);
      c.setArray(gQdSampleWeights, t.mRoundTaps, kLensBenchTaps);
      quad(c, halfRect, halfRect, half);
    }
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterBlur, uBlurFilter::kTypePlain);
    pair(c, f.mpTempTexture[0]);
    c.setVectorIfChanged(gQdNoiseColor, &f.mColor.x);
    c.setArray(gQdSampleWeights, t.mFinalTaps, kLensBenchTaps);
    quad(c, kLensBenchRect, kLensBenchRect, size, t.mBlurBlend);
    uFilter::addMarker(&c, true, nullptr);
  }

  void contrastByHand() {
    cTrans& c = mCtx;
    const s32 size[2] = {s32(kLensBenchWidth), s32(kLensBenchHeight)};
    mpContrast->setDrawState(&c, 0);
    uFilter::addMarker(&c, false, "ContrastFilter");
    // The frame is target and source at once, so the pass draws with kOwnColourBuffer and ends
    // with copyBack(). scatterByHand() works the same way.
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterColorCorrect, uContrastFilter::kVariation);
    c.setVectorIfChanged(gQdTextureColor, mTerms.mContrast);
    pair(c, mpScene);
    quad(c, kLensBenchRect, kLensBenchRect, size);
    copyBack(c);
    uFilter::addMarker(&c, true, nullptr);
  }

  void glowByHand() {
    cTrans& c = mCtx;
    const uDirectionalGlowFilter& f = *mpGlow;
    const uDirectionalGlowFilter::Aim& a = mTerms.mGlow;
    const s32 scratch[2] = {s32(f.mpTempTexture->getWidth()), s32(f.mpTempTexture->getHeight())};
    f.setDrawState(&c, 0);
    intoScratch(c, f.mpTempTexture);
    c.setVectorIfChanged(gQdScaleColor, &f.mColor.x);
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterRadialBlur, uDirectionalGlowFilter::kGlowVariation);
    uFilter::setFloat(&c, gQdBrightPassOffset, f.mGlowOffset);
    uFilter::setFloat(&c, gQdBrightPassThreshold, f.mGlowThreshold);
    uFilter::setFloat(&c, gQdAlpha, f.mAlpha);
    uFilter::setFloat(&c, gQdBlurStart, 1.0f);
    uFilter::setFloat(&c, gQdBlurWidth, a.mWidth);
    c.setVectorIfChanged(gQdScreenCenter, a.mCentre);
    c.setVectorIfChanged(gQdPosition, &f.mPos.x);
    pair(c, f.mpTempTexture);
    // The source rectangle is in screen pixels but the size is the scratch texture's, so on a
    // larger scratch the quad would read just the part that intoScratch() drew.
    quad(c, kLensBenchRect, kLensBenchRect, scratch);
  }

  void fishEyeByHand() {
    cTrans& c = mCtx;
    const uFishEyeFilter& f = *mpFishEye;
    const s32 size[2] = {s32(kLensBenchWidth), s32(kLensBenchHeight)};
    f.setDrawState(&c, 0);
    intoScratch(c, f.mpTempTexture);
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterVolumeNoise, uFishEyeFilter::kVariation);
    uFilter::setFloat(&c, gQdNoiseScale, f.mCurvature);
    pair(c, f.mpTempTexture);
    quad(c, kLensBenchRect, kLensBenchRect, size);
  }

  void scatterByHand() {
    cTrans& c = mCtx;
    const uLightScatteringFilter::Factors& f = mTerms.mScatter;
    const s32 size[2] = {s32(kLensBenchWidth), s32(kLensBenchHeight)};
    mpScatter->setDrawState(&c, 0);
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterLightScattering, 0);
    c.setTexture(PointSampler0, mpScene);
    c.setTexture(PointSampler1, mpDepth);
    c.setVectorIfChanged(gQdLSFactor0, &f.mFactor0.x);
    c.setVectorIfChanged(gQdLSFactor1, &f.mFactor1.x);
    c.setVectorIfChanged(gQdLSFactor2, &f.mFactor2.x);
    c.setVectorIfChanged(gQdLSSunColor, &f.mSunColor.x);
    c.setVectorIfChanged(gQdLSSunDir, &f.mSunDir.x);
    quad(c, kLensBenchRect, kLensBenchRect, size);
    copyBack(c);
  }

  void radialByHand() {
    cTrans& c = mCtx;
    const MRB& f = *mpRadial;
    const LensTerms& t = mTerms;
    const MRB::Request& r = f.mpRadialBlurEntry[t.mChosen];
    const s32 size[2] = {s32(kLensBenchWidth), s32(kLensBenchHeight)};
    const s32 scratch[2] = {s32(f.mpTempTexture->getWidth()), s32(f.mpTempTexture->getHeight())};
    f.setDrawState(&c, 0);
    uFilter::addMarker(&c, false, "MultiRadialBlurFilter");
    c.setRenderTarget(f.mpTempTexture, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterRadialBlur, MRB::kCopyVariation);
    uFilter::setFloat(&c, gQdBrightPassThreshold, r.mBrightThreshold);
    pair(c, mpScene);
    quad(c, kLensBenchRect, kLensBenchRect, size);
    c.setRenderTarget(mpScene, mpScene, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterRadialBlur, t.mRadialVariation);
    uFilter::setFloat(&c, gQdBlurStart, r.mBlurStart);
    uFilter::setFloat(&c, gQdBlurWidth, t.mRadialWidth);
    c.setVectorIfChanged(gQdScreenCenter, t.mRadialCentre);
    c.setVectorIfChanged(gQdScaleColor, t.mRadialColour);
    uFilter::setFloat(&c, gQdBrightPassThreshold, r.mBrightThreshold);
    pair(c, f.mpTempTexture);
    quad(c, kLensBenchRect, kLensBenchRect, scratch, t.mRadialBlend);
    uFilter::addMarker(&c, true, nullptr);
  }

  void recordByHand() {
    restart();
    beginView();
    blurByHand();
    contrastByHand();
    glowByHand();
    fishEyeByHand();
    scatterByHand();
    radialByHand();
  }

  // Both recorders; true when they recorded the same items in the same order.
  bool sameItems() {
    // Tested before anything is recorded, because radialByHand() uses mChosen as an index without
    // a check of its own.
    if (mTerms.mChosen < 0) {
      std::fprintf(stderr, "filter lens bench: no radial blur request chosen for the view\n");
      return false;
    }
    recordUnits();
    // Read here because recordByHand() restarts the same context.
    const std::vector<benchrecord::ItemKey> ours = benchrecord::items(mCtx);
    recordByHand();
    return benchrecord::sameItems(ours, benchrecord::items(mCtx), "filter lens bench");
  }
};

LensBenchScene& lensBenchScene() {
  static LensBenchScene scene;
  return scene;
}

void BM_LensFiltersOneView(benchmark::State& state) {
  LensBenchScene& scene = lensBenchScene();
  if (!runRecorderFrames(state, scene, &LensBenchScene::recordUnits)) return;
  // The draws each filter records in the view.
  static constexpr const char* kNames[6] = {"blur draws", "contrast draws", "glow draws",
                                            "fish eye draws", "scattering draws", "multi radial draws"};
  // Each filter is recorded in a frame of its own, so the count holds its draws alone. This comes
  // after the timed frames, and is passed over when they fail.
  for (u32 i = 0; i < 6; ++i) {
    scene.restart();
    scene.beginView();
    scene.drawUnit(i);
    state.counters[kNames[i]] = double(benchrecord::drawCount(scene.mCtx));
  }
}
BENCHMARK(BM_LensFiltersOneView);

void BM_LensFiltersOneViewByHand(benchmark::State& state) {
  runRecorderFrames(state, lensBenchScene(), &LensBenchScene::recordByHand);
}
BENCHMARK(BM_LensFiltersOneViewByHand);

}  // namespace

int main(int argc, char** argv) {
  // Both checks run before the benchmark flags are read, so a mismatch ends the program whichever
  // benchmarks were asked for. Once the choices differ, the factors aren't compared any more.
  if (!sameChoices() || !sameFactors()) return EXIT_FAILURE;
  benchmark::Initialize(&argc, argv);
  // In each pair the measured benchmark comes first and its reference second. They are named as
  // text, so these strings have to follow any renaming of the functions above.
  return runBenchmarksWithRatios(
      {{"BM_RadialBlurChoice", "BM_RadialBlurChoiceMaxElement", 0.8,
        "multi radial blur choice among 64 requests vs std::max_element over key tuples"},
       {"BM_ScatteringFactors", "BM_ScatteringFactorsPow", 1.0,
        "light scattering terms of a frame vs a plain loop with std::pow"},
       {"BM_LensFiltersOneView", "BM_LensFiltersOneViewByHand", 0.8,
        "blur, contrast, glow, fish eye, scattering and multi radial blur, 1 view, vs a hand-written recorder"}},
      {{"BM_LensFiltersOneView", "allocs/frame", 0, "the six lens filters: heap allocations per frame"}});
}
