// The atmosphere filters' frame work on the CPU:
// - the colour-space filter's matrix from three angles and a scale, 1,024
//   settings a round, beside GLM's Euler rotation times a scale matrix (the
//   two compared within 1e-6 first; the program stops when they differ);
// - the eight filters of a misty courtyard's filter line (colour fog, ground
//   mist, motes, tone curve, colour space, levels, hue and a depth-weighted
//   haze, with settings like the demo's stage 114) recorded for one view on
//   the null device, beside a hand-written recorder making the same cTrans
//   calls (the two item lists, command and sort key of every item, compared
//   first); after the first frame a frame allocates nothing; the arena bytes
//   of a frame and of the same frame recorded again in it are printed (the
//   second writes no unchanged float4).
#define GLM_ENABLE_EXPERIMENTAL
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <random>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/common/BenchRecorderFrames.h"
#include "bench/render/RenderBenchSetup.h"
#include "render/device/sRender.h"
#include "render/filter/uColorAdjustFilters.h"
#include "render/filter/uColorFogFilter.h"
#include "render/filter/uHazeFilter.h"
#include "render/filter/uVolumeNoiseFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace {

constexpr u32 kAtmosphereSettings = 1024;

struct ColourSpaceSetting {
  ZeVector4 mAngle, mScale;
};

// The list is built once with a fixed generator seed, so the check and both matrix benchmarks see
// the same settings in the same order.
const std::vector<ColourSpaceSetting>& colourSpaceSettings() {
  static const std::vector<ColourSpaceSetting> settings = [] {
    std::mt19937 random(166);
    std::uniform_real_distribution<f32> angle(-3.14159f, 3.14159f), scale(0.5f, 1.5f);
    std::vector<ColourSpaceSetting> out(kAtmosphereSettings);
    for (ColourSpaceSetting& s : out) {
      // Each number is drawn in a statement of its own, which fixes the order in which the
      // generator's values go to the angles and scales.
      const f32 ax = angle(random);
      const f32 ay = angle(random);
      const f32 az = angle(random);
      const f32 sx = scale(random);
      const f32 sy = scale(random);
      const f32 sz = scale(random);
      s = {{ax, ay, az, 0}, {sx, sy, sz, 0}};
    }
    return out;
  }();
  return settings;
}

// GLM's matrix of one setting: its rotation of the negated angles is the
// transpose of the row-vector rotation, so element [i][j] of ours is its
// [j][i].
glm::mat4 glmColourSpace(const ColourSpaceSetting& s) {
  // With column vectors the right-hand factor acts first, so this rotates and then scales. Its
  // transpose is rotation times scale, which does the same to a row vector.
  return glm::scale(glm::mat4(1.0f), glm::vec3(s.mScale.x, s.mScale.y, s.mScale.z)) *
         glm::eulerAngleXYZ(-s.mAngle.x, -s.mAngle.y, -s.mAngle.z);
}

// Stops at the first differing element. The tolerance is absolute: no element is much above 1.5,
// the largest scale times a rotation element of at most 1.
bool sameColourSpaces() {
  for (const ColourSpaceSetting& s : colourSpaceSettings()) {
    const ZeMatrix ours = uColorSpaceFilter::buildMatrix(s.mAngle, s.mScale);
    const glm::mat4 ref = glmColourSpace(s);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (std::fabs(ours.m[i][j] - ref[j][i]) > 1e-6f) {
          std::fprintf(stderr, "colour-space matrices differ at [%d][%d]: %g vs %g\n", i, j, ours.m[i][j],
                       ref[j][i]);
          return false;
        }
  }
  return true;
}

void BM_ColorSpaceMatrix(benchmark::State& state) {
  const std::vector<ColourSpaceSetting>& settings = colourSpaceSettings();
  for (auto _ : state) {
    for (const ColourSpaceSetting& s : settings) {
      ZeMatrix m = uColorSpaceFilter::buildMatrix(s.mAngle, s.mScale);
      // Each matrix is handed over on its own; otherwise the compiler could drop all but the last
      // or the whole loop.
      benchmark::DoNotOptimize(m);
    }
  }
  // One iteration builds 1,024 matrices, so the reported rate is in matrices and not in rounds.
  state.SetItemsProcessed(state.iterations() * kAtmosphereSettings);
}
BENCHMARK(BM_ColorSpaceMatrix);

void BM_ColorSpaceMatrixGlm(benchmark::State& state) {
  const std::vector<ColourSpaceSetting>& settings = colourSpaceSettings();
  for (auto _ : state) {
    for (const ColourSpaceSetting& s : settings) {
      glm::mat4 m = glmColourSpace(s);
      benchmark::DoNotOptimize(m);
    }
  }
  state.SetItemsProcessed(state.iterations() * kAtmosphereSettings);
}
BENCHMARK(BM_ColorSpaceMatrixGlm);

// ---- The eight filters of one view

constexpr u32 kMistWidth = 1280, kMistHeight = 720;
constexpr s32 kMistRect[4] = {0, 0, s32(kMistWidth), s32(kMistHeight)};
constexpr u32 kMistArena = 1u << 18;
constexpr u32 kMistVertices = 1u << 14;
// The haze's noise pass weighted by depth (its variation with `mSrcZ`).
constexpr u32 kMistHazeDepthVariation = 4;

// Holds everything both recorders need: the renderer, the two view textures, the eight filters and
// one context over one arena. Sharing the context and the filters means the two recordings can
// differ only in the calls made.
struct MistScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  uColorFogFilter* mpFog = nullptr;
  uNoiseFogFilter* mpMist = nullptr;
  uVolumeNoiseFilter* mpMotes = nullptr;
  uToneCurveFilter* mpCurve = nullptr;
  uColorSpaceFilter* mpSpace = nullptr;
  uLevelCorrectFilter* mpLevels = nullptr;
  uHSVFilter* mpHue = nullptr;
  uHazeFilter* mpHaze = nullptr;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  ZeMatrix mView, mViewI;
  cTrans mCtx;

  MistScene() {
    mFolder = renderbench::makeSettingsFolder("gw_filter_atmosphere_bench_");
    // The renderer and shader come before the textures and filters that are made on top of them;
    // the destructor takes them down in the opposite order.
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpScene = new cTrans::Texture(kMistWidth, kMistHeight, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(kMistWidth, kMistHeight, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    // The spare 16 bytes let mpArenaStart move up to a 16-byte boundary and still leave kMistArena
    // bytes behind it.
    mArena.assign(kMistArena + 16, 0);
    mVertices.assign(kMistVertices, 0);
    mIndices.assign(1u << 12, 0);
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    // A camera 160 up at the courtyard's south end looking north.
    mView = ZeMatrix::identity();
    // The view has no rotation, so its translation is the eye negated, and mViewI with the signs
    // turned is its exact inverse: the eye (0, 160, 1300) goes to the origin.
    mView.m[3][1] = -160.0f;
    mView.m[3][2] = -1300.0f;
    mViewI = ZeMatrix::identity();
    mViewI.m[3][1] = 160.0f;
    mViewI.m[3][2] = 1300.0f;
    mpFog = new uColorFogFilter;
    mpFog->mColor = ZeVector4(0.55f, 0.6f, 0.7f, 1.0f);
    mpFog->mDepthStart = 500.0f;
    mpFog->mDepthEnd = 6000.0f;
    mpMist = new uNoiseFogFilter;
    mpMist->mPriority = 9;
    mpMist->mColor = ZeVector4(0.8f, 0.83f, 0.9f, 0.6f);
    mpMist->mDepthStart = 300.0f;
    mpMist->mDepthEnd = 5000.0f;
    // The start lies above the end, so the height factor's reciprocal is negative: 1 / (0 - 120),
    // about -0.0083.
    mpMist->mHeightStart = 120.0f;
    mpMist->mHeightEnd = 0.0f;
    mpMotes = new uVolumeNoiseFilter;
    mpMotes->mPriority = 10;
    mpMotes->setBlendOp(1);
    mpMotes->setDstBlend(2);
    mpMotes->mColor = ZeVector4(1.0f, 0.97f, 0.9f, 0.12f);
    mpMotes->mDirection = ZeVector4(1.0f, 0.0f, 0.3f, 0.0f);
    mpCurve = new uToneCurveFilter;
    mpSpace = new uColorSpaceFilter;
    mpSpace->mPriority = 33;
    mpSpace->mScale = ZeVector4(0.94f, 1.0f, 1.08f, 0.0f);
    mpLevels = new uLevelCorrectFilter;
    mpLevels->mPriority = 34;
    mpLevels->mOutBlack = ZeVector4(0.04f, 0.04f, 0.04f, 1.0f);
    mpHue = new uHSVFilter;
    mpHue->mPriority = 35;
    mpHue->mShiftSaturation = -0.25f;
    mpHaze = new uHazeFilter;
    // Selects the depth-weighted noise pass, which is why hazeByHand asks for
    // kMistHazeDepthVariation and sends the depth factor. The two have to change together.
    mpHaze->mSrcZ = true;
    mpHaze->mDepthStart = 2000.0f;
    mpHaze->mDepthEnd = 8000.0f;
  }
  ~MistScene() {
    // The filters are deleted before the textures and the shader are given up.
    for (cUnit* u : units()) delete u;
    mpScene->release();
    mpDepth->release();
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  // The line's filters in their drawing order.
  std::array<cUnit*, 8> units() const { return {mpFog, mpMist, mpMotes, mpCurve, mpSpace, mpLevels, mpHue, mpHaze}; }

  // Both recorders start from the same empty arena, vertex and index buffers, so a frame's cost
  // does not depend on what was recorded before it.
  void restart() {
    mCtx.beginFrame(mpArenaStart, kMistArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
  }
  // Sets the same pass state for both recorders. It belongs after restart, since the scene is
  // opened in the frame that restart begins.
  void beginView() {
    mCtx.beginScene(0, 0);
    cTrans::PassState* s = mCtx.getState();
    s->mView = mView;
    s->mViewI = mViewI;
    s->mProj = s->mViewProj = ZeMatrix::identity();
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kMistRect[i];
    s->mRefWidth = kMistWidth, s->mRefHeight = kMistHeight;
    // These are the scene and depth textures that the hand-written recorder binds directly, so the
    // filters and the manual calls name the same objects.
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    // Only the bits of the pass kind are replaced; the other flags that beginScene left stay as
    // they are.
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }
  // A frame as the unit manager draws the line: every filter in its order.
  void recordUnits() {
    restart();
    beginView();
    for (cUnit* u : units()) u->draw(&mCtx);
  }
  // The arena bytes a recording took (the records and values at the top,
  // two tags an item at the bottom).
  u32 arenaUsed() const {
    // mpTop moves down from the arena's end while the tags grow up from its start. With mpTop
    // 6,000 bytes below the end and 100 items, the result is 6,000 plus the size of 200 tags.
    return u32((mpArenaStart + kMistArena) - mCtx.mpTop) + mCtx.getTagNum() * 2 * u32(sizeof(cTrans::Tag));
  }

  // ---- By hand: the same calls, the filters' terms read from their settings.
  static void key(cTrans& c, u32 priority) {
    cTrans::PassState* s = c.getState();
    s->mKey = cTrans::withPhase(s->mKey, uFilter::renderPassOf(5), priority);
  }
  void scenePass(cTrans& c, u32 blend, u32 colour) const {
    const s32 size[2] = {s32(kMistWidth), s32(kMistHeight)};
    // Source and destination are the same rectangle, so the pass covers the whole view without
    // scaling.
    uFilter::drawScreenPass(&c, kMistRect, kMistRect, size, uFilter::kScreenRasterWord, blend, colour);
  }
  void copyBack(cTrans& c) const {
    const s32 at[2] = {0, 0};
    // Passes that draw with kOwnColourBuffer end with this copy, so that the next filter in the
    // line samples their result from mpScene.
    c.copyTexture(mpScene, 0, kMistRect, at, 0);
  }
  void eyeAndAxis(cTrans& c, bool axis) const {
    c.setMatrixTransposed(gQdViewI, mViewI);
    if (axis) {
      // The third column of the view matrix is the view's z axis in world terms: with row vectors,
      // a dot product with it gives a direction's view z. For this unrotated camera it is (0, 0,
      // 1).
      const f32 direction[4] = {mView.m[0][2], mView.m[1][2], mView.m[2][2], 0.0f};
      c.setVector(gQdDirection, direction);
    }
    // Reads four floats from the inverse view's last row, which is the eye position followed by 1.
    c.setVector(gQdEyePos, &mViewI.m[3].x);
  }
  void depthOn(cTrans& c) const {
    // Slot 1 carries the depth in both samplers; slot 0 is left for the colour a pass reads.
    c.setTexture(PointSampler1, mpDepth);
    c.setTexture(LinearSampler1, mpDepth);
  }
  void fogByHand(cTrans& c) const {
    const uColorFogFilter& f = *mpFog;
    key(c, f.mPriority);
    uFilter::addMarker(&c, false, "FogFilter");
    // The fog blends straight into mpScene through its blend word, so unlike the noise and colour
    // passes it is not followed by copyBack.
    c.setRenderTarget(mpScene, mpScene, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterVolumeNoise, f.mType + uColorFogFilter::kVariationBase);
    eyeAndAxis(c, false);
    c.setTexture(PointSampler0, mpScene);
    c.setTexture(LinearSampler0, mpScene);
    depthOn(c);
    c.setVector(gQdNoiseColor, &f.mColor.x);
    // Each range is sent as its start and the reciprocal of its length, here 500 and 1 / 5500 for
    // the depth. Start and end must differ, or the reciprocal is infinite.
    const f32 factor[4] = {f.mDepthStart, 1.0f / (f.mDepthEnd - f.mDepthStart), f.mHeightStart,
                           1.0f / (f.mHeightEnd - f.mHeightStart)};
    c.setVector(gQdDepthHeightFactor, factor);
    scenePass(c, f.blendWord(), f.mVertexColor);
    uFilter::addMarker(&c, true, nullptr);
  }
  // The shared noise pass of the motes and the mist, up to their own values.
  void noiseHead(cTrans& c, const uVolumeNoiseFilterBase& f, const char* label, u32 variation, bool scene) const {
    // The order of calls is part of what is compared, so the head stops exactly where the mist and
    // the motes begin to send values of their own. Each caller adds those and then calls
    // noiseTail.
    key(c, f.mPriority);
    uFilter::addMarker(&c, false, label);
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterVolumeNoise, variation);
    const f32 uv[4] = {f.mUVWOffset.x, f.mUVWOffset.y, f.mUVWOffset.z, 0.0f};
    c.setVector(gQdTVNoiseUVOffset, uv);
    eyeAndAxis(c, true);
    // The motes read the scene's colour in their pass and the mist does not, so binding it for
    // both would add items the mist filter does not record.
    if (scene) {
      c.setTexture(PointSampler0, mpScene);
      c.setTexture(LinearSampler0, mpScene);
    }
    depthOn(c);
    // No volume texture is set in this scene. The cast names the type of the null pointer, which
    // tells the compiler which setTexture is meant.
    c.setTexture(VolumeSampler, static_cast<cTrans::TextureBase*>(nullptr));
    const f32 pixel[4] = {f32(kMistWidth), f32(kMistHeight), 0.0f, 0.0f};
    c.setVector(gQdPixelSizeHigh, pixel);
    // The same offset as in uv above, but here the fourth value carries the texture scale, where
    // uv has 0.
    const f32 noise[4] = {f.mUVWOffset.x, f.mUVWOffset.y, f.mUVWOffset.z, f.mTexScale};
    c.setVector(gQdNoiseUVWOffset, noise);
    c.setVector(gQdNoiseColor, &f.mColor.x);
    uFilter::setFloat(&c, gQdNoiseBias, f.mBias);
  }
  void noiseTail(cTrans& c, u32 blend) const {
    // The pass has to be drawn before it is copied back, and the closing marker comes last so that
    // it encloses both.
    scenePass(c, blend, uFilter::kWhite);
    copyBack(c);
    uFilter::addMarker(&c, true, nullptr);
  }
  void mistByHand(cTrans& c) const {
    const uNoiseFogFilter& f = *mpMist;
    noiseHead(c, f, "NoiseFogFilter", uNoiseFogFilter::kVariation, false);
    // The mist adds only this to the shared pass: depth from 300 with 1 / 4700, and height from
    // 120 with -1 / 120.
    const f32 factor[4] = {f.mDepthStart, 1.0f / (f.mDepthEnd - f.mDepthStart), f.mHeightStart,
                           1.0f / (f.mHeightEnd - f.mHeightStart)};
    c.setVector(gQdDepthHeightFactor, factor);
    noiseTail(c, f.blendWord());
  }
  void motesByHand(cTrans& c) const {
    const uVolumeNoiseFilter& f = *mpMotes;
    noiseHead(c, f, "VolumeNoiseFilter", uVolumeNoiseFilter::kBlendVariation, true);
    // The ease curve's two coefficients fill x and y; the unused half is zeroed so that the stored
    // float4 is fully defined.
    const f32 ease[4] = {f.mEaseCurve.c1, f.mEaseCurve.c2, 0.0f, 0.0f};
    c.setVector(gQdEase, ease);
    uFilter::setFloat(&c, gQdFocus, f.mDepthCenter);
    noiseTail(c, f.blendWord());
  }
  // A colour adjustment's in-place pass around its own values and textures.
  template <class Values>
  void inPlace(cTrans& c, u32 priority, const char* label, u32 variation, Values&& values) const {
    // The callback runs after the variation is chosen and before the scene is bound, the place
    // where each colour filter sends its own values. As a template parameter it is called
    // directly, without a std::function that might allocate.
    key(c, priority);
    uFilter::addMarker(&c, false, label);
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterColorCorrect, variation);
    values(c);
    c.setTexture(PointSampler0, mpScene);
    c.setTexture(LinearSampler0, mpScene);
    scenePass(c, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    copyBack(c);
    uFilter::addMarker(&c, true, nullptr);
  }
  // Four filters share the in-place pass and differ in label, variation and values. They are
  // recorded in the order of units(): curve, colour space, levels, hue.
  void adjustmentsByHand(cTrans& c) const {
    inPlace(c, mpCurve->mPriority, "ToneCurveFilter", uToneCurveFilter::kVariation, [](cTrans& t) {
      t.setTexture(ToneCurveSampler, static_cast<cTrans::TextureBase*>(nullptr));
    });
    // The matrix is read from the filter and not built here, so the hand-written side does not pay
    // for buildMatrix.
    inPlace(c, mpSpace->mPriority, "ColorSpaceFilter", uColorSpaceFilter::kVariation,
            [this](cTrans& t) { t.setMatrix(gQdConversionMatrix, mpSpace->mMatrix); });
    const uLevelCorrectFilter& l = *mpLevels;
    inPlace(c, l.mPriority, "LevelCorrectFilter", uLevelCorrectFilter::kVariation, [&l](cTrans& t) {
      // Gamma goes out as its reciprocal, so an input gamma of 2 is sent as 0.5. A gamma of zero
      // would give infinity.
      const f32 gamma[4] = {1.0f / l.mInputGamma.x, 1.0f / l.mInputGamma.y, 1.0f / l.mInputGamma.z, 0.0f};
      // The reciprocal of the input range: black at 0.1 and white at 0.9 give 1.25. Black and
      // white must differ in each channel.
      const f32 white[4] = {1.0f / (l.mInWhite.x - l.mInBlack.x), 1.0f / (l.mInWhite.y - l.mInBlack.y),
                            1.0f / (l.mInWhite.z - l.mInBlack.z), 1.0f / (l.mInWhite.w - l.mInBlack.w)};
      // The output white is sent as a distance from the output black: with black at 0.04, a white
      // of 1 gives 0.96.
      const f32 range[4] = {l.mOutWhite.x - l.mOutBlack.x, l.mOutWhite.y - l.mOutBlack.y,
                            l.mOutWhite.z - l.mOutBlack.z, l.mOutWhite.w - l.mOutBlack.w};
      // The levels and the hue go through the IfChanged form, which writes nothing when the value
      // is already in place. Using setVector here would change the recorded items.
      t.setVectorIfChanged(gQdInBlack, &l.mInBlack.x);
      t.setVectorIfChanged(gQdInGamma, gamma);
      t.setVectorIfChanged(gQdInWhite, white);
      t.setVectorIfChanged(gQdOutBlack, &l.mOutBlack.x);
      t.setVectorIfChanged(gQdOutWhite, range);
    });
    const uHSVFilter& h = *mpHue;
    inPlace(c, h.mPriority, "HSVFilter", uHSVFilter::kVariation, [&h](cTrans& t) {
      // Only the hue is converted, by kTurnsPerDegree. Saturation and value are sent as they are,
      // so this scene's saturation shift stays -0.25.
      const f32 shift[4] = {h.mShiftHue * uHSVFilter::kTurnsPerDegree, h.mShiftSaturation, h.mShiftValue, 0.0f};
      t.setVectorIfChanged(gQdShiftHSV, shift);
    });
  }
  // Works in two passes: the scene is first drawn into the haze's own copy, then the noise pass
  // reads that copy while writing to mpScene. One pass could not do it, as a texture should not be
  // sampled while it is being drawn to.
  void hazeByHand(cTrans& c) const {
    const uHazeFilter& f = *mpHaze;
    // The copy belongs to the filter. sameItems looks for a null here before it lets either
    // recorder run.
    cTrans::Texture* copy = f.getTempScene();
    key(c, f.mPriority);
    c.setRenderTarget(copy, nullptr, 0, 0, 0, -1, -1);
    c.clear(4, 0, 1.0f, 0);
    uFilter::selectTechnique(&c, tQdFilterStandard, 0);
    c.setTexture(PointSampler0, mpScene);
    c.setTexture(LinearSampler0, mpScene);
    scenePass(c, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterVolumeNoise, kMistHazeDepthVariation);
    const f32 uv[4] = {f.mUVWOffset.x, f.mUVWOffset.y, f.mUVWOffset.z, 0.0f};
    c.setVector(gQdTVNoiseUVOffset, uv);
    eyeAndAxis(c, true);
    depthOn(c);
    const f32 factor[4] = {f.mDepthStart, 1.0f / (f.mDepthEnd - f.mDepthStart), f.mHeightStart,
                           1.0f / (f.mHeightEnd - f.mHeightStart)};
    c.setVector(gQdDepthHeightFactor, factor);
    c.setTexture(VolumeSampler, static_cast<cTrans::TextureBase*>(nullptr));
    const f32 pixel[4] = {f32(kMistWidth), f32(kMistHeight), 0.0f, 0.0f};
    c.setVector(gQdPixelSizeHigh, pixel);
    const f32 noise[4] = {f.mUVWOffset.x, f.mUVWOffset.y, f.mUVWOffset.z, f.mNoiseTexScale};
    c.setVector(gQdNoiseUVWOffset, noise);
    c.setParam(gQdNoiseScale, cTrans::Param::ofF32(f.mHazeScale));
    // Replaces the scene bound to slot 0 for the first pass; left in place, mpScene would be both
    // source and target of the second.
    c.setTexture(PointSampler0, copy);
    c.setTexture(LinearSampler0, copy);
    scenePass(c, uFilter::kOpaqueBlendWord, uFilter::kWhite);
  }
  // Follows the order of units(), with the four colour filters in one call. Any filter added there
  // needs its counterpart here.
  void recordByHand() {
    restart();
    beginView();
    fogByHand(mCtx);
    mistByHand(mCtx);
    motesByHand(mCtx);
    adjustmentsByHand(mCtx);
    hazeByHand(mCtx);
  }

  // Both recorders; true when they recorded the same items in the same order.
  bool sameItems() {
    if (!mpHaze->getTempScene()) {
      std::fprintf(stderr, "filter atmosphere bench: the haze has no copy target\n");
      return false;
    }
    recordUnits();
    // The items are taken out into a vector before the second recording, because recordByHand
    // restarts the same context and writes over the same arena.
    const std::vector<benchrecord::ItemKey> ours = benchrecord::items(mCtx);
    recordByHand();
    return benchrecord::sameItems(ours, benchrecord::items(mCtx), "filter atmosphere bench");
  }
};

// Built on first use, which falls after main's colour-space check, so a failed check ends the
// program without creating a renderer.
MistScene& mistScene() {
  static MistScene scene;
  return scene;
}

void BM_MistFiltersOneView(benchmark::State& state) {
  MistScene& scene = mistScene();
  // When the runner reports failure there is nothing to measure, and the counters below are left
  // unset.
  if (!runRecorderFrames(state, scene, &MistScene::recordUnits)) return;
  scene.recordUnits();
  // Taken from a fresh recording after the timed loop, so the figure is for exactly one frame.
  const u32 once = scene.arenaUsed();
  // The same frame again in the same view: the unchanged values stay.
  for (cUnit* u : scene.units()) u->draw(&scene.mCtx);
  state.counters["arena bytes/frame"] = once;
  // No restart lies between the two recordings, so arenaUsed covers both and the first is
  // subtracted: 20,000 bytes once and 32,000 in total would be reported as 12,000.
  state.counters["arena bytes of the frame again"] = scene.arenaUsed() - once;
  // The context holds the view twice at this point, so half the draws belong to one frame.
  state.counters["draws/frame"] = double(benchrecord::drawCount(scene.mCtx)) / 2.0;
}
BENCHMARK(BM_MistFiltersOneView);

void BM_MistFiltersOneViewByHand(benchmark::State& state) {
  // Goes through the same runner and scene as the filters, so both timings carry the same restart
  // and view setup.
  runRecorderFrames(state, mistScene(), &MistScene::recordByHand);
}
BENCHMARK(BM_MistFiltersOneViewByHand);

}  // namespace

int main(int argc, char** argv) {
  // The matrices are compared before anything else, and a mismatch ends the program with a failure
  // code and no timings.
  if (!sameColourSpaces()) return EXIT_FAILURE;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_ColorSpaceMatrix", "BM_ColorSpaceMatrixGlm", 1.0,
        "colour-space matrix from angles and scale vs GLM Euler times scale"},
       {"BM_MistFiltersOneView", "BM_MistFiltersOneViewByHand", 0.8,
        "the eight atmosphere filters, 1 view, vs a hand-written recorder"}},
      {{"BM_MistFiltersOneView", "allocs/frame", 0, "the eight atmosphere filters: heap allocations per frame"}});
}
