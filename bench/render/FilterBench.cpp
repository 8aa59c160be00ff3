// The tone-map control and the tone-map filter's glare on the null device:
// - a frame of two views (split side by side), each recording the control's
//   luminance measurement and the filter with glare type 4 (bloom, a
//   four-line star, ghosts), beside a hand-written recorder making the same
//   cTrans calls with its glare tables worked out once (the two item lists,
//   command and sort key of every item, compared first); after the first
//   frame a frame allocates nothing; the passes a frame records are printed
//   for glare types 1, 4 and 8;
// - the control's move for eight views, every occlusion query still in
//   flight: no result is waited for, beside a plain loop of the same
//   adaptation arithmetic over eight floats.
//
// The filter's recorded calls are not executed between frames, so each frame
// records the same luminance step (step 0) and the same list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/common/BenchRecorderFrames.h"
#include "bench/render/RenderBenchSetup.h"
#include "bench/render/ToneMapControlByHand.h"
#include "core/math/ZeMath.h"
#include "core/unit/sUnit.h"
#include "platform/gpu/NullDeviceInternal.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uToneMapControl.h"
#include "render/filter/uToneMapFilter.h"
#include "render/filter/uToneMapFilterSupport.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// The arena is 4 << 20 = 4194304 bytes and the vertex buffer 1 << 18 = 262144. restart() hands
// both to the context again for every frame, so one frame of two views has to fit in them.
constexpr u32 kFilterBenchArena = 4u << 20;
constexpr u32 kFilterBenchVertices = 1u << 18;
constexpr u32 kFilterBenchViews = 2;
// Each rectangle is left, top, right, bottom, not a size. makeTables subtracts to get the view's
// size: view 1 is 1280 - 640 = 640 wide and 720 high.
constexpr s32 kFilterBenchRects[kFilterBenchViews][4] = {{0, 0, 640, 720}, {640, 0, 1280, 720}};
constexpr u32 kMoveViews = uToneMapControl::kViewNum;

using F = uToneMapFilter;
using C = uToneMapControl;

// What the hand-written recorder works out once per view: the glare's
// kernels, which depend only on the settings and the viewport's size.
struct GlareTables {
  // One offset vector carries two taps, the first in xy and the second in zw, so eight vectors
  // describe sixteen taps. The weights are packed four to a vector.
  ZeVector4 mBloomH[8], mBloomV[8], mBloomWeights[2];
  u32 mBloomPass = 0, mBloomPairs = 0;
  struct StarPass {
    ZeVector4 mOffsets[8], mWeights[8];
  };
  // Indexed by star line, then by pass. Three passes is the limit, which is why makeTables clamps
  // the pass count before it writes here.
  StarPass mStar[F::kStarLineMax][3];
  ZeVector4 mGhostImages[F::kGhostImageNum];
};

// Owns the render systems, textures, units and buffers that both recorders share. Both write into
// the same mCtx, so only the last recorded frame can be inspected, and the settings left in
// mpFilter by one benchmark are seen by the next.
struct FilterBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCameras = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  cTrans::Texture* mpQuarter = nullptr;
  C* mpControl = nullptr;
  F* mpFilter = nullptr;
  // Valid only for the glare settings in force at the last setGlareType call. Changing the
  // filter's settings by another path leaves these out of date.
  GlareTables mTables[kFilterBenchViews];
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;

  FilterBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_filter_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpUnits = new sUnit;
    mpCameras = new sCamera;
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpQuarter = new cTrans::Texture(320, 180, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    // The 16 extra bytes pay for the alignment below, which can skip up to 15, so the full
    // kFilterBenchArena bytes remain after mpArenaStart.
    mArena.assign(kFilterBenchArena + 16, 0);
    mVertices.assign(kFilterBenchVertices, 0);
    mIndices.assign(1u << 12, 0);
    // Rounds the start up to a multiple of 16. An address ending in 8 gives (16 - 8) % 16 = 8
    // bytes skipped; an aligned one gives (16 - 0) % 16 = 0, which is what the outer modulo is
    // for. mArena must not be resized afterwards, or this pointer would dangle.
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mpControl = new C;
    mpControl->setTransView(0xFF);
    mpFilter = new F;
    // Has to come after the filter exists, because the tables are computed from its settings and
    // from the size of its bloom target.
    setGlareType(4);
  }
  ~FilterBenchScene() {
    // Teardown runs from the units down to the systems, with sRender last, the reverse of the
    // constructor's order for those objects.
    delete mpFilter;
    delete mpControl;
    mpQuarter->release();
    mpScene->release();
    mpDepth->release();
    delete mpCameras;
    delete mpUnits;
    delete mpShader;
    delete mpRender;
    // With an error code, remove_all reports a failed removal there instead of throwing a
    // filesystem error out of the destructor. The result is ignored, so a leftover folder does not
    // fail the run.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }

  // The filter as a "GlareTypeDefault" key leaves it, its first clear done.
  void setGlareType(s32 type) {
    mpFilter->mFlags = F::kDefaultFlags;
    mpFilter->setGlareType(type);
    mpFilter->applyGlareType();
    // filterByHand is written for one fixed state: no clear due, luminance step 0, adapted texture
    // 0 read and texture 1 written. These three resets put the filter in that state, so both
    // recorders take the same path.
    mpFilter->mClearMask = 0;
    mpFilter->mStep = 0;
    mpFilter->mAdaptIndex = 0;
    // The tables read mGlare and the bloom and ghost settings, so they are rebuilt only after
    // applyGlareType has run.
    for (u32 v = 0; v < kFilterBenchViews; ++v) makeTables(v);
  }

  // Starts the frame over on the same buffers, so whatever is needed from the previous recording
  // must be taken out before this call.
  void restart() {
    mCtx.beginFrame(mpArenaStart, kFilterBenchArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
  }
  // Both recorders enter a view through here, so they start from the same pass state and a
  // difference in their items can come only from the recording itself.
  void beginView(u32 v) {
    mCtx.beginScene(0, v);
    cTrans::PassState* s = mCtx.getState();
    s->mView = ZeMatrix::identity();
    s->mViewI = ZeMatrix::identity();
    s->mProj = ZeMatrix::identity();
    s->mViewProj = ZeMatrix::identity();
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kFilterBenchRects[v][i];
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mpRefQuarterTexture = mpQuarter;
    // Replaces just the pass-kind bits; the other flags set by beginScene stay as they are.
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }

  // ---- Ours: the units draw.
  void recordUnits() {
    // The control draws before the filter in each view. recordByHand keeps the same order, since
    // the comparison is by position in the list.
    restart();
    for (u32 v = 0; v < kFilterBenchViews; ++v) {
      beginView(v);
      mpControl->draw(&mCtx);
      mpFilter->draw(&mCtx);
    }
  }

  // ---- The hand-written recorder.
  static void pass(cTrans& c, cTrans::TextureBase* target, u32 technique, u32 variation, const s32 dest[4],
                   const s32 source[4], const s32 size[2], u32 blend = uFilter::kOpaqueBlendWord) {
    // A null target keeps the render target the caller has already set, which the final pass uses
    // because it needs extra arguments for its own target.
    if (target) c.setRenderTarget(target, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, technique, variation);
    uFilter::drawScreenPass(&c, dest, source, size, uFilter::kScreenRasterWord, blend, uFilter::kWhite);
  }
  static void pair(cTrans& c, u32 point, u32 linear, cTrans::TextureBase* t) {
    c.setTexture(point, t);
    c.setTexture(linear, t);
  }
  static void clear(cTrans& c, cTrans::TextureBase* t) {
    // Leaves t as the current render target. The bright pass, the blurs and the horizontal bloom
    // pass rely on this and draw into it without setting a target again.
    c.setRenderTarget(t, nullptr, 0, 0, 0, -1, -1);
    c.clear(cTransClear::kColour, 0, 1.0f, 0);
  }

  void controlByHand(u32 v) {
    filterbench::recordToneMapControlByHand(mCtx, *mpControl, v, kFilterBenchRects[v], mpQuarter, mpRender);
  }

  // The glare kernels of view v, as the filter works them out each draw.
  void makeTables(u32 v) {
    const F& f = *mpFilter;
    GlareTables& t = mTables[v];
    // The dispersion acts as the variance of a Gaussian, w[i] = exp(-i * i / (2 * d)). Compatible
    // mode triples it and makes the kernel sum to 2 instead of 1.
    f32 d = f.mBloomDispersion, k = 1.0f;
    if (f.mCompatibleMode) {
      d *= 3.0f;
      k = 2.0f;
    }
    f32 w[8], sum = 0.0f;
    // Only half of the symmetric kernel is stored, so every weight but the centre counts twice in
    // the sum. For d = 1 the raw weights are 1, 0.607, 0.135, 0.011 and so on, the sum is about
    // 2.507, and the centre weight becomes about 0.399.
    for (u32 i = 0; i < 8; ++i) {
      w[i] = std::exp(-0.5f * f32(i * i) / d);
      sum += i ? 2.0f * w[i] : w[i];
    }
    for (u32 i = 0; i < 8; ++i) w[i] = w[i] / sum * k;
    t.mBloomWeights[0] = ZeVector4(w[0], w[1], w[2], w[3]);
    t.mBloomWeights[1] = ZeVector4(w[4], w[5], w[6], w[7]);
    // Tests the raw weight at distance 4, exp(-8 / d), to choose the kernel size. d = 2 gives
    // 0.018 and four pairs; d = 3 gives 0.069 and eight. d is already tripled here in compatible
    // mode. The weights were normalised over all eight either way.
    const bool large = std::exp(-0.5f * 16.0f / d) > 0.02f;
    t.mBloomPass = large ? tonemap::kPassBloom8 : tonemap::kPassBloom4;
    t.mBloomPairs = large ? 8 : 4;
    const f32 bw = f32(f.mpGlare[F::kBloomTarget]->getWidth()), bh = f32(f.mpGlare[F::kBloomTarget]->getHeight());
    for (u32 j = 0; j < 8; ++j) {
      // The taps of a pair lie on either side of the centre: pair 0 at -0.5 and +1.5 texels, pair
      // 1 at -2.5 and +3.5, pair 7 at -14.5 and +15.5. Taken together they are two texels apart
      // without a gap. Dividing by the target's size turns texels into texture coordinates.
      const f32 a = -(f32(2 * j) + 0.5f), b = f32(2 * j + 1) + 0.5f;
      t.mBloomH[j] = ZeVector4(a / bw, 0, b / bw, 0);
      t.mBloomV[j] = ZeVector4(0, a / bh, 0, b / bh);
    }
    const F::StarDef& def = f.mGlare.mStar;
    const f32 W = f32(kFilterBenchRects[v][2] - kFilterBenchRects[v][0]);
    const f32 H = f32(kFilterBenchRects[v][3] - kFilterBenchRects[v][1]);
    const f32 atten = F::starAttenuationScale(W, H);
    const f32 beta = f.mGlare.mStarInclination + def.mInclination;
    for (u32 i = 0; i < def.mLineNum; ++i) {
      const f32 theta = def.mAngle[i] + beta;
      // The step between neighbouring taps, as a fraction of the view's width and height. Dividing
      // by W and H separately keeps the line's angle in pixels when the view is not square.
      f32 sx = f.mGlare.mStarLength * std::sin(theta) * def.mSampleLength[i] / W;
      f32 sy = f.mGlare.mStarLength * std::cos(theta) * def.mSampleLength[i] / H;
      f32 ai = atten;
      // The table has three slots per line, so a larger count would write past them; zero or less
      // leaves the line's entries untouched.
      const s32 passes = std::clamp(def.mPasses[i], 0, 3);
      for (s32 p = 0; p < passes; ++p) {
        GlareTables::StarPass& out = t.mStar[i][p];
        for (u32 n = 0; n < 8; ++n) {
          // The attenuation is raised to a power that grows with the tap index, so tap 0 has the
          // factor 1 and the brightness there is 0.5, 1.0 and 1.5 for passes 0, 1 and 2.
          const f32 l = 0.5f * std::pow(def.mAttenuation[i], ai * f32(n)) * f32(p + 1);
          // The colour index counts down as the passes go on: 3, 2, 1 for a line of three passes.
          const ZeVector4 cc = F::starColour(u32(passes - p), f.mGlare.mChromaticAberration, def.mColor[n]);
          // The lines are added together in the star target, so only the last pass is divided by
          // their number. With four lines each adds a quarter; dividing in the earlier passes too
          // would darken the line more than once.
          const f32 norm = p == passes - 1 ? 1.0f / f32(def.mLineNum) : 1.0f;
          const f32 ox = f32(n) * sx, oy = f32(n) * sy;
          // A tap 0.9 of the view or more away gets zero offset and zero weight, so it adds
          // nothing. With a step of 0.02, pass 0 reaches 0.14; pass 1 steps by 0.16 and loses taps
          // 6 and 7 (0.96 and 1.12); pass 2 steps by 1.28 and keeps only tap 0.
          const bool out_of_reach = std::fabs(ox) >= 0.9f || std::fabs(oy) >= 0.9f;
          out.mOffsets[n] = out_of_reach ? ZeVector4(0, 0, 0, 0) : ZeVector4(ox, oy, 0, 0);
          out.mWeights[n] = out_of_reach ? ZeVector4(0, 0, 0, 0)
                                         : ZeVector4(cc.x * l * norm, cc.y * l * norm, cc.z * l * norm, cc.w * l * norm);
        }
        // Each pass takes eight taps of the previous result, so the next one steps eight times as
        // far: 1, 8, then 64 units. The attenuation exponent grows by the same factor, which keeps
        // the fall-off per distance equal across passes.
        sx *= 8.0f;
        sy *= 8.0f;
        ai *= 8.0f;
      }
    }
    // Colour goes in xyz and the image's scaling in w, so one array serves the ghost image pass.
    for (u32 i = 0; i < F::kGhostImageNum; ++i)
      t.mGhostImages[i] = ZeVector4(f.mGhostColorSet[i].x, f.mGhostColorSet[i].y, f.mGhostColorSet[i].z,
                                    f.mGhostScaling[i]);
  }

  void brightPass(cTrans& c, cTrans::TextureBase* into, const s32 Q[4], f32 threshold, f32 offset,
                  const ZeVector4& colour) {
    // The clear also selects the target, so it must stay ahead of the draw. Each effect passes its
    // own threshold, offset and colour; the source is the quarter-size scene in all three uses.
    clear(c, into);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassBright);
    c.setTexture(PointSampler0, mpQuarter);
    c.setParam(gQdBrightPassThreshold, cTrans::Param::ofF32(threshold));
    c.setParam(gQdBrightPassOffset, cTrans::Param::ofF32(offset));
    c.setVectorIfChanged(gQdScaleColor, &colour.x);
    const s32 qs[2] = {320, 180};
    uFilter::drawScreenPass(&c, Q, Q, qs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
  }

  // The filter with bloom, star and ghost on, tone mapping automatic with
  // its maximum, luminance step 0, adapted texture 0.
  void filterByHand(u32 v) {
    // Every call here mirrors one the filter makes, in the same order, so a change to the filter's
    // draw has to be repeated here or sameItems reports a difference. With four star lines it
    // makes 24 screen draws: 2 for luminance, 3 for bloom, 13 for the star, 5 for the ghost and
    // the final one.
    cTrans& c = mCtx;
    F& f = *mpFilter;
    const GlareTables& t = mTables[v];
    cTrans::PassState* s = c.getState();
    const s32* V = kFilterBenchRects[v];
    f32 upper, key;
    f.keyValues(upper, key);
    // Set before anything is recorded, because the sort key of every item is part of the
    // comparison.
    s->mKey = cTrans::withPhase(s->mKey, uFilter::renderPassOf(f.mPass), f.mPriority);
    uFilter::addMarker(&c, false, "ToneMapFilter");
    // Luminance step 0 and the adaptation into texture 1.
    c.setParam(gQdMaxLuminance, cTrans::Param::ofF32(upper));
    c.setParam(gQdMinLuminance, cTrans::Param::ofF32(f.mMinLimit));
    // The view's rectangle in the quarter-size scene, which is 320 by 180: view 1 becomes {160, 0,
    // 320, 180}. The glare passes draw to this same region, so the two views stay side by side in
    // the glare targets.
    const s32 Q[4] = {V[0] / 4, V[1] / 4, V[2] / 4, V[3] / 4};
    const s32 D256[4] = {0, 0, 256, 256}, qs[2] = {320, 180};
    c.setRenderTarget(f.mpLuminance[F::kScene], nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassLuminance);
    pair(c, PointSampler0, LinearSampler0, mpQuarter);
    uFilter::drawScreenPass(&c, D256, Q, qs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    // These go into the list as items instead of running now, so mStep and mAdaptIndex still hold
    // 0 when the next view is recorded.
    c.addCall<&F::stepLuminance>(&f, 0);
    c.addCall<&F::swapAdapted>(&f, 0);
    const s32 one[4] = {0, 0, 1, 1}, os[2] = {1, 1};
    c.setRenderTarget(f.mpLuminance[F::kAdapted1], nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassAdapt);
    // Adaptation reads last time's value from one 1 by 1 texture and writes the other, since a
    // texture cannot be sampled while it is the target of the same draw. The final pass then reads
    // the one written here.
    pair(c, PointSampler0, LinearSampler0, f.mpLuminance[F::kAdapted0]);
    pair(c, PointSampler1, LinearSampler1, f.mpLuminance[F::kMeasured]);
    // Capped at 1, so a long frame can at most reach the full step: a product of 1.4 is passed as
    // 1.
    c.setParam(gQdElapsedTime, cTrans::Param::ofF32(std::min(f.mElapsedTime * f.mDeltaTime, 1.0f)));
    c.setParam(gQdMiddleGray, cTrans::Param::ofF32(key));
    uFilter::drawScreenPass(&c, one, one, os, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);

    // The targets are shared between effects. Bloom goes temp2, temp, bloom; the star starts from
    // its bright pass in ghost, then temp, temp2, star; the ghost goes temp2, temp, temp2, temp,
    // ghost. The star must therefore be finished before the ghost stage overwrites its source.
    cTrans::Texture *temp = f.mpGlare[F::kGlareTemp], *temp2 = f.mpGlare[F::kGlareTemp2];
    cTrans::Texture *bloom = f.mpGlare[F::kBloomTarget], *star = f.mpGlare[F::kStarTarget],
                    *ghost = f.mpGlare[F::kGhostTarget];
    const s32 gs[2] = {s32(temp->getWidth()), s32(temp->getHeight())};
    // Bloom: bright pass, then the horizontal and the vertical kernel.
    brightPass(c, temp2, Q, f.mBloomThreshold, f.mBloomOffset, f.mBloomColor);
    clear(c, temp);
    uFilter::selectVariation(&c, tQdFilterToneMapSub, t.mBloomPass);
    c.setTexture(BorderSampler, temp2);
    c.setArray(gQdSampleOffsets, t.mBloomH, t.mBloomPairs);
    // Four weights fit in a vector, so eight pairs need two vectors and four pairs need one. The
    // vertical pass sets new offsets only and goes on with these weights.
    c.setArray(gQdSampleWeights, t.mBloomWeights, t.mBloomPairs == 8 ? 2 : 1);
    uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    c.setRenderTarget(bloom, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterToneMapSub, t.mBloomPass);
    c.setTexture(BorderSampler, temp);
    c.setVectorIfChanged(gQdScaleColor, &f.mBloomColor.x);
    c.setArray(gQdSampleOffsets, t.mBloomV, t.mBloomPairs);
    uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    // Star: bright pass into the ghost target, then three passes a line.
    brightPass(c, ghost, Q, f.mStarThreshold, f.mStarOffset, f.mStarColor);
    // Cleared once before the loop, not per line, because the last pass of every line adds to what
    // is already there.
    clear(c, star);
    const F::StarDef& def = f.mGlare.mStar;
    for (u32 i = 0; i < def.mLineNum; ++i) {
      cTrans::Texture* source = ghost;
      // Three passes are drawn whatever the definition says, so this matches the filter only when
      // every line has three, as glare type 4 is expected to.
      for (s32 p = 0; p < 3; ++p) {
        // Passes 0 and 1 alternate between the two temporaries so that no pass samples its own
        // target. For pass 1 the source is temp and the target temp2.
        cTrans::Texture* into = p == 2 ? star : (p == 0 ? temp : temp2);
        c.setRenderTarget(into, nullptr, 0, 0, 0, -1, -1);
        c.setArray(gQdSampleOffsets, t.mStar[i][p].mOffsets, 8);
        c.setArray(gQdSampleWeights, t.mStar[i][p].mWeights, 8);
        c.setTexture(BorderSampler, source);
        uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassStar);
        // Only the last pass blends additively; the intermediate ones overwrite, so nothing of the
        // previous line is carried into the next.
        uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord,
                                p == 2 ? tonemap::kAddBlendWord : uFilter::kOpaqueBlendWord, uFilter::kWhite);
        source = into;
      }
    }
    // Ghost: bright pass, two blurs, the mask, the images.
    brightPass(c, temp2, Q, f.mGhostThreshold, f.mGhostOffset, f.mGhostColor);
    clear(c, temp);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassGhostBlur);
    uFilter::setGaussianWeights15(&c, gs, true);
    pair(c, PointSampler0, LinearSampler0, temp2);
    uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    clear(c, temp2);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassGhostBlur);
    uFilter::setGaussianWeights15(&c, gs, false);
    pair(c, PointSampler0, LinearSampler0, temp);
    uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    c.setRenderTarget(temp, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassGhostMask);
    const ZeVector4 flip(-1.0f, 0.0f, 0.0f, 0.0f);
    c.setArray(gQdSampleScales, &flip, 1);
    // The filter's own mask comes first, then system texture 0. If both are null, no mask is bound
    // and the draw is still recorded.
    rTexture* mask = f.mpGhostMask ? f.mpGhostMask : mpShader->getSystemTexture(0);
    if (mask) {
      c.setTexture(LinearSampler0, mask);
      c.setTexture(PointSampler0, mask);
    }
    c.setTexture(BorderSampler, temp2);
    uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    c.setRenderTarget(ghost, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterToneMap, tonemap::kPassGhostImages);
    c.setArray(gQdSampleScales, t.mGhostImages, F::kGhostImageNum);
    c.setTexture(BorderSampler, temp);
    uFilter::drawScreenPass(&c, Q, Q, gs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
    // The final pass: automatic, maximum luminance, bloom, star and ghost.
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    // The same parameter held the key's upper limit during the luminance step and now takes the
    // manual maximum, so it has to be set again after the adaptation draw.
    c.setParam(gQdMaxLuminance, cTrans::Param::ofF32(f.mManualMaxLuminance));
    pair(c, PointSampler4, LinearSampler4, f.mpLuminance[F::kAdapted1]);
    c.setParam(gQdMiddleGray, cTrans::Param::ofF32(key));
    pair(c, PointSampler1, LinearSampler1, bloom);
    pair(c, PointSampler2, LinearSampler2, star);
    pair(c, PointSampler3, LinearSampler3, ghost);
    pair(c, PointSampler0, LinearSampler0, mpScene);
    // The order is bloom, ghost, star, unlike the samplers above, where the star is on 1 + 1 = 2
    // and the ghost on 3. Swapping the middle two would scale the wrong effect.
    const f32 scale[4] = {f.mGlare.mBloomScale, f.mGlare.mGhostScale, f.mGlare.mStarScale, 1.0f};
    c.setVectorIfChanged(gQdScaleColor, scale);
    const s32 ss[2] = {1280, 720};
    pass(c, nullptr, tQdFilterToneMap, 58 + 8 + 4 + 1 + 2, V, V, ss);
    // The copy takes this view's rectangle and names the same corner as destination, so view 1
    // lands at x = 640 and does not touch view 0's half.
    const s32 at[2] = {V[0], V[1]};
    c.copyTexture(mpScene, 0, V, at, 0);
    uFilter::addMarker(&c, true, nullptr);
  }

  void recordByHand() {
    restart();
    for (u32 v = 0; v < kFilterBenchViews; ++v) {
      beginView(v);
      controlByHand(v);
      filterByHand(v);
    }
  }

  u32 drawCount() const { return benchrecord::drawCount(mCtx); }
  // Both recorders; true when they recorded the same items in the same order.
  bool sameItems() {
    // Needs glare type 4, the only setting filterByHand is written for. The units' keys are
    // collected before recordByHand runs, since that restarts the context over the same buffers.
    recordUnits();
    const std::vector<benchrecord::ItemKey> ours = benchrecord::items(mCtx);
    recordByHand();
    return benchrecord::sameItems(ours, benchrecord::items(mCtx), "filter bench");
  }
};

FilterBenchScene& filterBenchScene() {
  // Built on the first call, which happens inside a benchmark and so after main has started, and
  // then shared by all of them. Each benchmark that depends on the glare type sets it first.
  static FilterBenchScene scene;
  return scene;
}

void BM_ToneMapGlareTwoViews(benchmark::State& state) {
  FilterBenchScene& scene = filterBenchScene();
  scene.setGlareType(4);
  runRecorderFrames(state, scene, &FilterBenchScene::recordUnits);
}
BENCHMARK(BM_ToneMapGlareTwoViews);

void BM_ToneMapGlareTwoViewsByHand(benchmark::State& state) {
  FilterBenchScene& scene = filterBenchScene();
  scene.setGlareType(4);
  runRecorderFrames(state, scene, &FilterBenchScene::recordByHand);
}
BENCHMARK(BM_ToneMapGlareTwoViewsByHand);

// The passes (draws) one frame of the two views records, control included,
// and the filter's own in one view.
void BM_GlarePassesPerFrame(benchmark::State& state) {
  FilterBenchScene& scene = filterBenchScene();
  scene.setGlareType(s32(state.range(0)));
  for (auto _ : state) {
    scene.recordUnits();
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  }
  // Read before restart() discards the last frame. The second counter comes from a new recording
  // holding only the filter in view 0, without the control.
  state.counters["passes/frame"] = double(scene.drawCount());
  scene.restart();
  scene.beginView(0);
  scene.mpFilter->draw(&scene.mCtx);
  state.counters["filter passes/view"] = double(scene.drawCount());
  // Puts the shared scene back to the type the constructor chose.
  scene.setGlareType(4);
}
BENCHMARK(BM_GlarePassesPerFrame)->Arg(1)->Arg(4)->Arg(8);

// ---- The control's move, eight views, every query in flight.

struct MoveBench {
  // Puts the control's queries into a pending state and remembers where each one's read position
  // stood, so that waits() can tell afterwards whether move() took a result.
  C* mpControl;
  cTrans::OcclusionQuery* mpQuery[kMoveViews];
  u32 mReadIndex[kMoveViews];

  explicit MoveBench(C* control) : mpControl(control) {
    control->mQueryEnable = true;
    for (u32 i = 0; i < kMoveViews; ++i) {
      cTrans::OcclusionQuery* q = control->mpQuery[i];
      // Results already finished are read out first, until the indices meet or read() stops
      // returning 1. Left in place, move() could take them and they would be counted as waits.
      mpQuery[i] = q;
      // Issued and never finished by the device: its result stays pending.
      while (q->mReadIndex != q->mWriteIndex && q->read(nullptr, 1) == 1) {
      }
      if (q->begin()) {
        // The object is fetched before end(), while mWriteIndex still names the query just begun;
        // allPending() counts on the write index having moved past the read index by then.
        auto* impl = static_cast<gpu::null::QueryImpl*>(q->mpQuery[q->mWriteIndex]);
        q->end();
        impl->mState = gpu::null::QueryImpl::kIdle;
      }
      // Taken after the draining above, so those reads do not count.
      mReadIndex[i] = q->mReadIndex;
    }
  }
  // Results taken from a query the device has not finished: each would have
  // been a wait.
  u32 waits() const {
    // Adds one for each query whose read index has moved, so the result counts queries, at most
    // kMoveViews, and not single reads.
    u32 n = 0;
    for (u32 i = 0; i < kMoveViews; ++i) n += mpQuery[i]->mReadIndex != mReadIndex[i];
    return n;
  }
  // Equal indices mean that nothing is outstanding. One such query is enough to fail, as the
  // measurement assumes that all views are waiting.
  bool allPending() const {
    for (u32 i = 0; i < kMoveViews; ++i)
      if (mpQuery[i]->mReadIndex == mpQuery[i]->mWriteIndex) return false;
    return true;
  }
};

void BM_ToneMapControlMoveEightViews(benchmark::State& state) {
  FilterBenchScene& scene = filterBenchScene();
  MoveBench move(scene.mpControl);
  // The library may call this function several times on the same control, and begin() may decline.
  // That alone is no error; what counts is that every query has something outstanding. After
  // SkipWithError the function must return without entering the timing loop.
  if (!move.allPending()) {
    state.SkipWithError("the queries are not in flight");
    return;
  }
  runFramesCountingAllocations(state, [&] {
    scene.mpControl->move();
    benchmark::DoNotOptimize(scene.mpControl->mToneMapFactor[7]);
  });
  // Read after the timed frames, so it covers all the moves of this run.
  state.counters["waits"] = double(move.waits());
}
BENCHMARK(BM_ToneMapControlMoveEightViews);

// The same adaptation over eight views in a plain loop.
void BM_AdaptationPlainLoop(benchmark::State& state) {
  const C& u = *filterBenchScene().mpControl;
  // Working on copies leaves the shared control unchanged. cur is carried from one iteration to
  // the next, so the values approach avg as the loop runs.
  f32 avg[kMoveViews], cur[kMoveViews], factor[kMoveViews];
  for (u32 i = 0; i < kMoveViews; ++i) {
    avg[i] = u.mAvgLuminance[i];
    cur[i] = u.mCurLuminance[i];
  }
  const f32 lo = u.mMinLuminance, hi = u.mMaxLuminance, gray = u.mMidGray;
  const f32 dk = u.mDkSensitivity, bt = u.mBtSensitivity;
  // The curve works on log(x + 1), with a as the lower end and r as the length of the range. r is
  // a divisor below, so the maximum must be greater than the minimum.
  const f32 a = std::log(lo + 1.0f), r = std::log(hi + 1.0f) - a;
  runFramesCountingAllocations(state, [&] {
    for (u32 i = 0; i < kMoveViews; ++i) {
      const f32 m = avg[i];
      // Moves part of the way to the measured value, with one rate for rising and another for
      // falling luminance. From 1 towards 3 at a rate of 0.5 the result is 2.
      f32 c = cur[i] + (m - cur[i]) * (m > cur[i] ? dk : bt);
      c = std::min(std::max(c, lo), hi);
      cur[i] = c;
      // The curve's input is 0 at the minimum luminance and 1 at the maximum.
      const f32 y = ZeMath::evalSplineCurve8(u.mAdjustCurve.mValue, (std::log(c + 1.0f) - a) / r);
      // exp(y * r + a) - 1 undoes the logarithm. With limits 0 and 1, y = 0.5 gives 0.414, and a
      // grey of 0.18 then gives a factor of about 13.4. The floor of 0.001 keeps the factor at
      // 1000 or below and avoids a division by zero.
      factor[i] = 1.0f / std::max(gray * (std::exp(y * r + a) - 1.0f), 0.001f);
    }
    benchmark::DoNotOptimize(factor);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_AdaptationPlainLoop);

}  // namespace

int main(int argc, char** argv) {
  // Runs first because it takes the library's own flags out of argc and argv.
  benchmark::Initialize(&argc, argv);
  // The first list pairs a benchmark with its reference and a ratio, the second a benchmark with a
  // counter and its limit. Names are matched as text, so renaming a benchmark or the "waits"
  // counter means changing it here too.
  return runBenchmarksWithRatios(
      {{"BM_ToneMapGlareTwoViews", "BM_ToneMapGlareTwoViewsByHand", 0.8,
        "tone-map control and glare type 4, 2 views, vs a hand-written recorder"},
       {"BM_ToneMapControlMoveEightViews", "BM_AdaptationPlainLoop", 0.8,
        "tone-map control move, 8 views pending, vs a plain adaptation loop"}},
      {{"BM_ToneMapGlareTwoViews", "allocs/frame", 0, "control and glare: heap allocations per frame"},
       {"BM_ToneMapControlMoveEightViews", "allocs/frame", 0, "control move: heap allocations per move"},
       {"BM_ToneMapControlMoveEightViews", "waits", 0, "control move: results waited for"}});
}
