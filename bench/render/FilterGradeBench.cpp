// The colour grade and the light linker's screen units on the null device:
// - the sixteen correctors' fold (types cycling 1-22, each with its own
//   factors) beside the same matrices multiplied as GLM glm::mat4 products
//   (the two compared within 1e-6 first);
// - the five units of two light-linked views (tone-map control, bloom,
//   image plane, colour correction with its lookup table, TV noise)
//   recorded per frame beside a hand-written recorder making the same cTrans
//   calls (the two item lists, command and sort key of every item, compared
//   first); no heap allocation after the first frame; the bloom's quads and
//   fills per view are printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/common/BenchRecorderFrames.h"
#include "bench/render/RenderBenchSetup.h"
#include "bench/render/ToneMapControlByHand.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/filter/uToneMapControl.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

using CC = uColorCorrectFilter;

constexpr u32 kGradeArena = 4u << 20;
constexpr u32 kGradeVertices = 1u << 18;
constexpr u32 kGradeViews = 2;
// Left, top, right and bottom edges in pixels: the two views split the 1280 x 720 target at x =
// 640. The hand-written passes use 1280 and 720 as plain numbers, so a new size has to be carried
// into the constructor, beginView() and those passes as well.
constexpr s32 kGradeRects[kGradeViews][4] = {{0, 0, 640, 720}, {640, 0, 1280, 720}};

// Sixteen correctors, types 1-22 in turn from `first`, factors drawn from a
// fixed pattern (each value its own variable).
void makeCorrectors(CC::Corrector (&c)[CC::kCorrectorNum], u32 first) {
  // The factors repeat with periods 7, 5 and 3, which share no divisor, so no two of the sixteen
  // correctors get the same three values. Index 8, for instance, gives a = 0.15, b = 0.32 and d =
  // 0.36.
  for (u32 i = 0; i < CC::kCorrectorNum; ++i) {
    const f32 a = 0.1f + 0.05f * f32(i % 7);
    const f32 b = 0.2f + 0.04f * f32(i % 5);
    const f32 d = 0.3f + 0.03f * f32(i % 3);
    // The 1 + keeps out type 0, which foldGlm() skips. With 22 types, first = 3 gives types 4 to
    // 19, and first = 20 gives 21, 22 and then 1 to 14.
    c[i].mType = 1 + (first + i) % CC::Corrector::kTypeMax;
    c[i].mFactor = ZeVector3(a, b, d);
    c[i].mFactor2 = ZeVector3(0.9f - a * 0.1f, 0.95f - b * 0.1f, 1.0f - d * 0.1f);
  }
}

// The row-vector chain M = Q0 x Q1 x ... as column-major glm products: a
// row-major ZeMatrix read as glm is its transpose, so each step multiplies
// from the left.
glm::mat4 foldGlm(const CC::Corrector (&c)[CC::kCorrectorNum]) {
  glm::mat4 m(1.0f);
  for (const CC::Corrector& k : c) {
    if (!k.mEnable || k.mType == 0) continue;
    ZeMatrix q;
    k.getMatrix(&q);
    glm::mat4 g;
    // glm takes the column index first, so g[r][col] puts row r of the ZeMatrix into column r;
    // this plain copy is already the transpose.
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) g[r][col] = q.m[r][col];
    m = g * m;
  }
  return m;
}

bool sameFold(u32 first) {
  CC::Corrector c[CC::kCorrectorNum];
  makeCorrectors(c, first);
  const ZeMatrix ours = CC::foldCorrectors(c, CC::kCorrectorNum);
  const glm::mat4 ref = foldGlm(c);
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) {
      const f32 a = ours.m[r][col], b = ref[r][col];
      // The tolerance is absolute below 1 and relative above it: a reference of 0.01 allows 1e-6,
      // one of 4 allows 4e-6. The test is written as a negated <= so that a NaN on either side
      // counts as a difference.
      if (!(std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fabs(b)))) return false;
    }
  return true;
}

void BM_CorrectorFold16(benchmark::State& state) {
  // Every start from 0 to kTypeMax - 1 is tried, so each type comes up once at each of the sixteen
  // positions. The check is done before the timed loop and adds nothing to it.
  for (u32 k = 0; k < CC::Corrector::kTypeMax; ++k)
    if (!sameFold(k)) {
      state.SkipWithError("the folds differ");
      return;
    }
  CC::Corrector c[CC::kCorrectorNum];
  makeCorrectors(c, 0);
  for (auto _ : state) {
    // After this call the compiler must assume that the table may have changed, so it can't move
    // the fold out of the loop as a constant. The call on m keeps the result from being dropped as
    // unused.
    benchmark::DoNotOptimize(c);
    ZeMatrix m = CC::foldCorrectors(c, CC::kCorrectorNum);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_CorrectorFold16);

void BM_CorrectorFold16Glm(benchmark::State& state) {
  CC::Corrector c[CC::kCorrectorNum];
  makeCorrectors(c, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    glm::mat4 m = foldGlm(c);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_CorrectorFold16Glm);

// Holds the render setup and the five units for two recorders: recordFrame() lets the units draw,
// recordByHand() makes the calls itself. Both write into the one mCtx and its buffers, so a frame
// has to be read before the next one starts. The raw pointers are owned, apart from mpBloom, which
// is also in mUnits, and mpArenaStart, which points into mArena.
struct GradeScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCameras = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  cTrans::Texture* mpQuarter = nullptr;
  // In drawing order: tone-map control, bloom, image plane, colour correction, noise. The
  // hand-written code fetches units by index and casts them, so the order can't change without
  // changing those indexes too.
  std::vector<cUnit*> mUnits;
  uBloomFilter* mpBloom = nullptr;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;

  GradeScene() {
    mFolder = renderbench::makeSettingsFolder("gw_grade_bench_");
    mpRender = sRender::newInstance();
    mpRender->mBackBufferSize = {1280, 720};
    mpShader = new sShader;
    mpUnits = new sUnit;
    mpCameras = new sCamera;
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpQuarter = new cTrans::Texture(320, 180, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mArena.assign(kGradeArena + 16, 0);
    mVertices.assign(kGradeVertices, 0);
    mIndices.assign(1u << 12, 0);
    // Moves the start up to the next multiple of 16: an address with remainder 4 skips 12 bytes,
    // one with remainder 0 skips (16 - 0) % 16 = 0. The skip is at most 15, so the 16 spare bytes
    // in mArena still leave kGradeArena bytes from the start on.
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    auto* control = new uToneMapControl;
    control->setTransView(0xFF);
    mpBloom = new uBloomFilter;
    auto* plane = new uImagePlaneFilter;
    auto* grade = new CC;
    makeCorrectors(grade->mCorrector, 3);
    grade->mbForceToneCurve = true;
    grade->move();
    auto* noise = new uTVNoiseFilter;
    mUnits = {control, mpBloom, plane, grade, noise};
  }
  // The units go first, then the textures, then the objects they were set up with. mpBloom gets no
  // delete of its own, as mUnits holds it. The folder is removed with an error_code, so a failed
  // removal doesn't throw out of the destructor.
  ~GradeScene() {
    for (cUnit* u : mUnits) delete u;
    mpQuarter->release();
    mpScene->release();
    mpDepth->release();
    delete mpCameras;
    delete mpUnits;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  // Writes the pass state directly instead of going through a camera: identity matrices, the
  // view's half of the target and the scene's textures. Both recorders go through here, so they
  // begin a view from the same state.
  void beginView(u32 v) {
    mCtx.beginScene(0, v);
    cTrans::PassState* s = mCtx.getState();
    s->mView = s->mViewI = s->mProj = s->mViewProj = ZeMatrix::identity();
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kGradeRects[v][i];
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mpRefQuarterTexture = mpQuarter;
    s->mRefWidth = 1280;
    s->mRefHeight = 720;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }
  // Starts a frame on the same buffers each time, so they are allocated once, in the constructor.
  // Whatever is still needed from the earlier frame must be copied out before this runs.
  void restart() {
    mCtx.beginFrame(mpArenaStart, kGradeArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
  }
  // A frame: the units' moves, then every view's draws.
  void recordFrame() {
    restart();
    for (cUnit* u : mUnits) u->move();
    for (u32 v = 0; v < kGradeViews; ++v) {
      beginView(v);
      for (cUnit* u : mUnits) u->draw(&mCtx);
    }
  }

  // ---- By hand: the same moves, then the same calls the five draws make.
  static void key(cTrans& c, u32 phase, u32 order) {
    cTrans::PassState* s = c.getState();
    s->mKey = cTrans::withPhase(s->mKey, phase, order);
  }
  static u32 filterPhase() { return uFilter::renderPassOf(5); }
  // size belongs to the texture being read, not to the target. In the bloom's downsampling, dest
  // is in texels of level i while source and size are those of level i - 1.
  static void quad(cTrans& c, const s32 dest[4], const s32 source[4], const s32 size[2],
                   u32 raster = uFilter::kScreenRasterWord, u32 blend = uFilter::kOpaqueBlendWord) {
    uFilter::drawScreenPass(&c, dest, source, size, raster, blend, uFilter::kWhite);
  }
  // Brings a rectangle down by whole levels, rounding down: {160, 0, 320, 180} by 2 gives {40, 0,
  // 80, 45}, and by 3 gives {20, 0, 40, 22}.
  static void shift(const s32 r[4], u32 by, s32 out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = r[k] >> by;
  }
  static void sizeOf(const cTrans::TextureBase* t, s32 out[2]) {
    out[0] = s32(t->getWidth());
    out[1] = s32(t->getHeight());
  }
  // Steps of one to seven texels in one direction; the zero step isn't stored. For an extent of
  // 320 they run from 1 / 320 = 0.003125 to 7 / 320 = 0.021875.
  static void offsets(cTrans& c, s32 extent, bool vertical) {
    ZeVector4 o[7];
    for (int j = 1; j <= 7; ++j)
      o[j - 1] = vertical ? ZeVector4(0.0f, f32(j) / f32(extent), 0.0f, 0.0f) : ZeVector4(f32(j) / f32(extent), 0.0f, 0.0f, 0.0f);
    c.setArray(gQdSampleOffsets, o, 7);
  }
  // Records the bloom under two sort keys. The pre-pass takes the bright pass of the quarter-size
  // scene into level 0, reduces it level by level, blurs each level and adds levels 1 to 3 onto
  // level 0. The second part adds level 0 to the scene. V is the view's rectangle in scene pixels,
  // r the same in the quarter-size image.
  void bloomByHand(cTrans& c, const s32 V[4]) const {
    const uBloomFilter& b = *mpBloom;
    const s32 r[4] = {V[0] / 4, V[1] / 4, V[2] / 4, V[3] / 4};
    key(c, uBloomFilter::kPrePass, 0);
    uFilter::addMarker(&c, false, "BloomPrePass");
    s32 wSize[2], size[2], prevSize[2], at[4], prev[4];
    sizeOf(mpQuarter, wSize);
    c.setRenderTarget(b.mpRTBloom[0], nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterBloom, uBloomFilter::kBrightPass);
    c.setTexture(PointSampler0, mpQuarter);
    uFilter::setFloat(&c, gQdBrightPassThreshold, b.mBloomThrethold);
    c.fillOutsideRect(r, wSize, 0);
    quad(c, r, r, wSize);
    for (u32 i = 1; i < uBloomFilter::kLevelNum; ++i) {
      shift(r, i, at);
      shift(r, i - 1, prev);
      sizeOf(b.mpRTBloom[i], size);
      sizeOf(b.mpRTBloom[i - 1], prevSize);
      c.setRenderTarget(b.mpRTBloom[i], nullptr, 0, 0, 0, -1, -1);
      uFilter::selectVariation(&c, tQdFilterBloom, uBloomFilter::kDownsample);
      c.setTexture(LinearSampler0, b.mpRTBloom[i - 1]);
      c.fillOutsideRect(at, size, 0);
      quad(c, at, prev, prevSize);
    }
    // Runs from kLevelNum - 1 down to 0; the test comes before the decrement, so the unsigned n is
    // in range throughout the body. Ending at level 0 matters, because the combine pass draws into
    // the target that was bound last.
    for (u32 n = uBloomFilter::kLevelNum; n-- > 0;) {
      const u32 variation = n == 0 && b.mConeFilter ? uBloomFilter::kBlurCone : uBloomFilter::kBlur;
      shift(r, n, at);
      sizeOf(b.mpRTBloom[n], size);
      f32 w[uBloomFilter::kTapNum];
      uBloomFilter::blurWeights(n, b.mBloomDispersion, w);
      const ZeVector4 weights[2] = {{w[0], w[1], w[2], w[3]}, {w[4], w[5], w[6], w[7]}};
      c.setArray(gQdSampleWeights, weights, 2);
      c.setRenderTarget(b.mpRTGlare[n], nullptr, 0, 0, 0, -1, -1);
      uFilter::selectVariation(&c, tQdFilterBloom, variation);
      c.setTexture(BorderPointSampler, b.mpRTBloom[n]);
      c.setTexture(BorderSampler, b.mpRTBloom[n]);
      offsets(c, size[0], false);
      c.fillOutsideRect(at, size, 0);
      quad(c, at, at, size);
      // The horizontal pass went from mpRTBloom[n] to mpRTGlare[n]. This vertical one goes back,
      // so the blurred level ends up in mpRTBloom[n], where the later passes read it. Unlike the
      // first, it has no fill before its quad.
      c.setRenderTarget(b.mpRTBloom[n], nullptr, 0, 0, 0, -1, -1);
      uFilter::selectVariation(&c, tQdFilterBloom, variation);
      c.setTexture(BorderPointSampler, b.mpRTGlare[n]);
      c.setTexture(BorderSampler, b.mpRTGlare[n]);
      offsets(c, size[1], true);
      quad(c, at, at, size);
    }
    // No target is set here: the last blur pass left mpRTBloom[0] bound, so levels 1 to 3 are
    // added onto the blurred level 0. The source rectangle is measured against level 0's size for
    // the same reason.
    uFilter::selectVariation(&c, tQdFilterBloom, uBloomFilter::kCombine);
    const f32 one[4] = {1, 1, 1, 1};
    c.setVector(gQdScaleColor, one);
    c.setTexture(LinearSampler0, b.mpRTBloom[1]);
    c.setTexture(LinearSampler1, b.mpRTBloom[2]);
    c.setTexture(LinearSampler2, b.mpRTBloom[3]);
    sizeOf(b.mpRTBloom[0], size);
    quad(c, r, r, size, uBloomFilter::kAddRasterWord, uBloomFilter::kAddBlendWord);
    uFilter::addMarker(&c, true, nullptr);

    key(c, filterPhase(), b.mPriority);
    uFilter::addMarker(&c, false, "Bloom");
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterBloom, uBloomFilter::kComposite);
    c.setTexture(LinearSampler0, b.mpRTBloom[0]);
    const f32 tint[4] = {b.mBloomColor.x, b.mBloomColor.y, b.mBloomColor.z, 0.0f};
    c.setVector(gQdScaleColor, tint);
    const s32 whole[2] = {1280, 720};
    quad(c, V, V, whole, uBloomFilter::kAddRasterWord, uBloomFilter::kAddBlendWord);
    uFilter::addMarker(&c, true, nullptr);
  }
  // The plane holds no texture here: its markers round the target.
  void planeByHand(cTrans& c) const {
    key(c, filterPhase(), mUnits[2]->castTo<uImagePlaneFilter>()->mPriority);
    uFilter::addMarker(&c, false, "ImagePlane");
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    uFilter::addMarker(&c, true, nullptr);
  }
  void gradeByHand(cTrans& c, const s32 V[4]) const {
    const CC& g = *mUnits[3]->castTo<CC>();
    const u32 mode = g.getMode();
    if (mode == CC::kModeNone) return;
    const f32 inverse[4] = {1.0f / g.mGamma.x, 1.0f / g.mGamma.y, 1.0f / g.mGamma.z, 1.0f};
    if (mode == CC::kModeTable) {
      key(c, CC::kTablePass, CC::kTableOrder);
      uFilter::addMarker(&c, false, "ColorTable");
      c.setRenderTarget(g.mpToneMap, nullptr, 0, 0, 0, -1, -1);
      c.clear(4, CC::kTableClear, 1.0f, 0);
      const s32 table[4] = {0, 0, s32(CC::kTableWidth), 1};
      c.setViewport(table, 0.0f, 1.0f);
      uFilter::selectVariation(&c, tQdFilterColorCorrect2, 0);
      c.setVectorIfChanged(gQdInGamma, inverse);
      const ZeHermiteCurve* curve[3] = {&g.mToneCurveR, &g.mToneCurveG, &g.mToneCurveB};
      const uFilter::ScreenVertex line[2] = {{-1, 0, 0, uFilter::kWhite, 0, 0, 0, 0},
                                             {1, 0, 0, uFilter::kWhite, 1, 0, 0, 0}};
      for (u32 k = 0; k < 3; ++k) {
        ZeVector4 knot[ZeHermiteCurve::kKeyNum];
        for (u32 i = 0; i < ZeHermiteCurve::kKeyNum; ++i)
          knot[i] = ZeVector4(curve[k]->mValue[i], curve[k]->mValue[ZeHermiteCurve::kKeyNum + i], 0.0f, 0.0f);
        c.setArray(gQdHermiteParam, knot, ZeHermiteCurve::kKeyNum);
        // One draw per curve over the same line, each with its own bit in the raster word: 1 << 22
        // for R, 1 << 23 for G and 1 << 24 for B.
        uFilter::drawVertices(&c, line, 2, CC::kLineTopology, CC::kTableRasterWord | ((1u << k) << 22),
                              CC::kTableBlendWord);
      }
      uFilter::addMarker(&c, true, nullptr);
    }
    key(c, filterPhase(), g.mPriority);
    uFilter::addMarker(&c, false, "ColorCorrectFilter");
    // mpScene is the target and the sampled texture at once, hence kOwnColourBuffer. The
    // copyTexture() after the quad goes with it; it places rectangle V at V's own top-left corner,
    // so the pixels keep their position.
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterColorCorrect2, mode);
    c.setMatrixTransposed(gQdConversionMatrix, g.mConversion);
    c.setVectorIfChanged(gQdInGamma, inverse);
    c.setTexture(PointSampler0, mpScene);
    if (g.mpToneMap) c.setTexture(TableSampler, g.mpToneMap);
    const s32 whole[2] = {1280, 720};
    quad(c, V, V, whole);
    const s32 at[2] = {V[0], V[1]};
    c.copyTexture(mpScene, 0, V, at, 0);
    uFilter::addMarker(&c, true, nullptr);
  }
  // One band of the rolling bar between heights `low` and `high` (pixels).
  static void band(cTrans& c, f32 low, f32 high, u32 lowColour, u32 highColour) {
    // From pixels to clip space: 0 becomes -1, 360 becomes 0 and 720 becomes 1. The fixed 720
    // suits both views, as both have the full height.
    const f32 y0 = low / 720.0f * 2.0f - 1.0f, y1 = high / 720.0f * 2.0f - 1.0f;
    const uFilter::ScreenVertex b[4] = {{-1, y0, 0, lowColour, 0, 0, 0, 0},
                                        {-1, y1, 0, highColour, 0, 1, 0, 1},
                                        {1, y0, 0, lowColour, 1, 0, 1, 0},
                                        {1, y1, 0, highColour, 1, 1, 1, 1}};
    uFilter::drawVertices(&c, b, 4, gpu::kTopologyTriangleStrip, uFilter::kScreenRasterWord,
                          uTVNoiseFilter::kBandBlendWord);
  }
  // The noise without its textures (none loaded here), then the rolling bar.
  void noiseByHand(cTrans& c, const s32 V[4]) const {
    uTVNoiseFilter& n = *mUnits[4]->castTo<uTVNoiseFilter>();
    key(c, filterPhase(), n.mPriority);
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterTVNoise, 0);
    const f32 offset[4] = {n.mNoisyUVOffset.x, n.mNoisyUVOffset.y, n.mNoisyUVOffset.z, 0.0f};
    c.setVector(gQdTVNoiseUVOffset, offset);
    const f32 scan[4] = {f32(n.mScanlineSize), n.mScanlineAlpha, 0.0f, 0.0f};
    c.setVector(gQdTVNoiseScanline, scan);
    const f32 p = n.getNoisePower();
    const f32 power[4] = {p, p * n.mNoisePowerCroma, n.mScaleY, n.mScaleCrCb};
    c.setVector(gQdTVNoisePower, power);
    c.setTexture(PointSampler0, mpScene);
    c.setTexture(LinearSampler0, mpScene);
    const ZeVector4& sync = n.getSyncState();
    c.setVector(gQdTVNoiseHVSync, &sync.x);
    const f32 blank[4] = {n.mHSyncBlankWidth + 1.0f, n.mVSyncBlankWidth + 1.0f, 0.0f, 0.0f};
    c.setVector(gQdTVNoiseBlankWidth, blank);
    c.setVector(gQdTVNoiseBlankColor, &n.mVSyncBlankColor.x);
    const f32 uvMin[4] = {f32(V[0]) / 1280.0f, f32(V[1]) / 720.0f, 0.0f, 0.0f};
    const f32 uvMax[4] = {f32(V[2]) / 1280.0f, f32(V[3]) / 720.0f, 0.0f, 0.0f};
    c.setVector(gQdScreenUVMin, uvMin);
    c.setVector(gQdScreenUVMax, uvMax);
    const f32 m = 2.0f;  // the tiling without a mask
    const uFilter::ScreenVertex q[4] = {{-1, 1, 0, uFilter::kWhite, 0, 0, 0, 0},
                                        {-1, -1, 0, uFilter::kWhite, 0, 1, 0, m},
                                        {1, 1, 0, uFilter::kWhite, 1, 0, m, 0},
                                        {1, -1, 0, uFilter::kWhite, 1, 1, m, m}};
    uFilter::drawVertices(&c, q, 4, gpu::kTopologyTriangleStrip, uFilter::kScreenRasterWord,
                          uFilter::kOpaqueBlendWord);
    const s32 at[2] = {V[0], V[1]};
    c.copyTexture(mpScene, 0, V, at, 0);
    // The bar is blended onto the scene, so the target is bound again without kOwnColourBuffer.
    // This comes before the mEnableBlankScan test and is therefore recorded even with the bar off.
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    if (!n.mEnableBlankScan) return;
    const f32 size = n.mBlankSize, half = size / 2.0f;
    // Once the bar has passed wholly below 0 it starts again from 720. With a size of 100, a
    // position of -100.5 is reset while exactly -100 isn't. The unit keeps the new position, so
    // the next view sees it too.
    if (n.getBlankPosition() < -size) n.setBlankPosition(720.0f);
    const f32 at0 = n.getBlankPosition();
    // The alpha goes into the top byte over black: 128 gives 0x80000000. The first half of the bar
    // keeps this colour and the second fades from it to 0.
    const u32 colour = u32(n.mBlankAlpha) << 24;
    uFilter::selectVariation(&c, tQdFilterTVNoise, 1);
    band(c, at0, at0 + half, colour, colour);
    band(c, at0 + half, at0 + size, colour, 0);
  }
  void recordByHand() {
    restart();
    for (cUnit* u : mUnits) u->move();
    auto* control = mUnits[0]->castTo<uToneMapControl>();
    for (u32 v = 0; v < kGradeViews; ++v) {
      beginView(v);
      filterbench::recordToneMapControlByHand(mCtx, *control, v, kGradeRects[v], mpQuarter, mpRender);
      bloomByHand(mCtx, kGradeRects[v]);
      planeByHand(mCtx);
      gradeByHand(mCtx, kGradeRects[v]);
      noiseByHand(mCtx, kGradeRects[v]);
    }
  }
  // Both recorders; true when they recorded the same items in the same order.
  bool sameItems() {
    recordFrame();
    // Taken before recordByHand(), which starts a new frame on the same context and buffers.
    const std::vector<benchrecord::ItemKey> ours = benchrecord::items(mCtx);
    recordByHand();
    return benchrecord::sameItems(ours, benchrecord::items(mCtx), "filter grade bench");
  }
  // The bloom's draws and fill records of view 0 alone.
  void countBloom(u32* quads, u32* fills) {
    mCtx.beginFrame(mpArenaStart, kGradeArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    beginView(0);
    mpBloom->draw(&mCtx);
    *quads = *fills = 0;
    for (u32 n = 0; n < mCtx.getTagNum(); ++n) {
      // A record begins with its command code as a u32, and the comparisons below add 1 or 0. For
      // reference, bloomByHand() makes 3 x kLevelNum + 2 quad() calls and 2 x kLevelNum fills per
      // view.
      const u32 code = *static_cast<const u32*>(mCtx.getTags()[n].mpRecord);
      *quads += code == CMD_DRAW;
      *fills += code == CMD_CLEAR;
    }
  }
};

GradeScene& gradeScene() {
  // Built on the first call and shared by both benchmarks, so the second one finds the units in
  // the state the first left them in.
  static GradeScene scene;
  return scene;
}

void BM_FiveUnitsTwoViews(benchmark::State& state) {
  GradeScene& scene = gradeScene();
  if (!runRecorderFrames(state, scene, &GradeScene::recordFrame)) return;
  u32 quads = 0, fills = 0;
  scene.countBloom(&quads, &fills);
  state.counters["bloom quads/view"] = quads;
  state.counters["bloom fill records/view"] = fills;
}
BENCHMARK(BM_FiveUnitsTwoViews);

void BM_FiveUnitsTwoViewsByHand(benchmark::State& state) {
  runRecorderFrames(state, gradeScene(), &GradeScene::recordByHand);
}
BENCHMARK(BM_FiveUnitsTwoViewsByHand);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The benchmarks are named as text, so a renamed function has to be renamed in these strings as
  // well.
  return runBenchmarksWithRatios(
      {{"BM_CorrectorFold16", "BM_CorrectorFold16Glm", 1.0,
        "16-corrector fold, types 1-22, vs GLM mat4 products of the same matrices"},
       {"BM_FiveUnitsTwoViews", "BM_FiveUnitsTwoViewsByHand", 0.8,
        "the five light-linked units, 2 views, vs a hand-written recorder"}},
      {{"BM_FiveUnitsTwoViews", "allocs/frame", 0, "five linked units, 2 views: heap allocations per frame"}});
}
