// Tone-map filter unit: construction, properties, the luminance steps, the
// adaptation and the final pass (the glare is in uToneMapFilterGlare.cpp).
#include "render/filter/uToneMapFilter.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/filter/uToneMapFilterSupport.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Applies tone mapping and glare to the view's scene texture, measuring the scene's luminance in
// steps spread over several draws. A measuring draw runs the current step of the reduction, moves
// an adapted luminance towards the last finished measure and gives it to the final pass. The step
// counter and the adapted index change through calls recorded among the drawing commands, so draw
// works on local copies of both. Two adapted textures swap roles, one read while the other is
// written. Manual mode, or tone mapping switched off, skips the measuring but still reaches the
// glare and the final pass.
ZE_DTI_DEFINE(uToneMapFilter, uFilter, 0, 0)

namespace {

using namespace tonemap;

constexpr u32 kLuminanceFormat[uToneMapFilter::kLuminanceNum] = {41, 16, 16, 16, 16, 16, 16};
// Indexed by the same luminance slots as the formats, so a change to the slot order has to be made
// in both tables. Step 2 takes its sizes from here, while the other steps have theirs written in
// and must be kept in line.
constexpr u32 kLuminanceSize[uToneMapFilter::kLuminanceNum] = {256, 64, 16, 4, 1, 1, 1};
constexpr u32 kTmfGroupAttr = 6;
constexpr u32 kTmfClosedAttr = 2;
constexpr u32 kTmfAccAttr = 0x80;
constexpr u32 kTmfEventAttr = 10;
// Bases lie 16 apart because finalPass adds a sum of 1 for star, 2 for ghost, 4 for bloom and 8
// for the maximum luminance. Automatic with bloom and ghost is 58 + 4 + 2 = 64, and the largest
// sum, 15, ends just below the next base.
constexpr u32 kFinalManual = 26, kFinalManualBlue = 42, kFinalAuto = 58, kFinalAutoBlue = 74, kFinalPlain = 90;
constexpr u32 kRendererClearColour = 0;  // the scene luminance starts at zero

}  // namespace

uToneMapFilter::uToneMapFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
  initGhostParams();
  for (u32 i = 0; i < kLuminanceNum; ++i)
    mpLuminance[i] = new cTrans::Texture(kLuminanceSize[i], kLuminanceSize[i], 1, kLuminanceFormat[i],
                                         cTrans::Element::kFlagRenderTarget, 0, 0);
  sRender* render = sRender::get();
  sRender::Size back = render ? render->getBackBufferSize() : sRender::Size{};
  if (render && (back.mWidth <= 0 || back.mHeight <= 0)) back = render->getScreenSize();
  // Glare targets are a quarter of the screen on each side. Negative sizes become 0 before the
  // unsigned conversion.
  const u32 w = u32(std::max(back.mWidth, 0)) / 4, h = u32(std::max(back.mHeight, 0)) / 4;
  for (u32 i = 0; i < kGlareTargetNum; ++i)
    mpGlare[i] = render ? render->getTempTexture(kPoolName, kGlareTargetName[i], w, h, 1, kGlareFormat,
                                                 kGlareTargetFlags, 0)
                        : nullptr;
  if (sResource* resources = sResource::get())
    mpGhostMask = static_cast<rTexture*>(resources->getPresentResource(&rTexture::DTI, kGhostMaskPath));
  mGlare.mType = mGlareType;
  // set() has to run before the tests below, which switch on an effect only where its scale is not
  // zero.
  mGlare.set();
  if (mGlare.mBloomScale != 0.0f) mFlags |= kBloom;
  if (mGlare.mGhostScale != 0.0f) mFlags |= kGhost;
  if (mGlare.mStarScale != 0.0f) mFlags |= kStar;
  // Leaves a clear request for the first draw, since nothing has been rendered into the luminance
  // textures yet.
  mClearMask = kClearAll;
  mInfiniteDir = ZeVector3(0, 1, 0);
}

uToneMapFilter::~uToneMapFilter() {
  for (cTrans::Texture*& t : mpLuminance) {
    if (t) t->release();
    t = nullptr;
  }
  sRender* render = sRender::get();
  for (u32 i = 0; i < kGlareTargetNum; ++i) {
    // Pool targets go back under the pool name and target name they were requested with, unlike
    // the luminance textures above, which the unit created itself.
    if (render && mpGlare[i]) render->releaseTempTexture(mpGlare[i], kPoolName, kGlareTargetName[i]);
    mpGlare[i] = nullptr;
  }
  if (mpGhostMask) {
    if (sResource* resources = sResource::get()) resources->releaseResource(mpGhostMask);
    mpGhostMask = nullptr;
  }
}

void uToneMapFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uToneMapFilter;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "ManualToneMapping", kTmfGroupAttr);
  // The switches are single bits of mFlags and have no address of their own, so they are listed
  // through accessors instead of as members.
  list->addAccessor<&T::getBit<kManual>, &T::setBit<kManual>>(this, "EnableManual", P::kBool, kTmfAccAttr);
  list->addMember(this, "mManualLuminance", P::kF32, &mManualLuminance);
  list->addMember(this, "mManualMaxLuminance", P::kF32, &mManualMaxLuminance);
  list->addMarker(this, P::kGroup, "ToneMapping", kTmfGroupAttr);
  list->addAccessor<&T::getBit<kToneMapping>, &T::setBit<kToneMapping>>(this, "EnableToneMapping", P::kBool,
                                                                        kTmfAccAttr);
  // The event only stores the mask. The next draw does the clearing and records the reset of the
  // mask.
  list->addEvent32<&T::setClearMask>(this, kClearAverageEvent, 1, kTmfEventAttr);
  list->addMember(this, "mClearColor", P::kColor, &mClearColor);
  list->addAccessor<&T::getBit<kLogLuminance>, &T::setBit<kLogLuminance>>(this, "EnableLogLuminance", P::kBool,
                                                                          kTmfAccAttr);
  list->addAccessor<&T::getBit<kMaxLuminance>, &T::setBit<kMaxLuminance>>(this, "EnableMaxLuminance", P::kBool,
                                                                          kTmfAccAttr);
  list->addMember(this, "mPerFrame", P::kU32, &mPerFrame);
  list->addMember(this, "mElapsedTime", P::kF32, &mElapsedTime);
  list->addAccessor<&T::getMiddleGray, &T::setMiddleGray>(this, "mMiddleGray", P::kF32, kTmfAccAttr);
  list->addAccessor<&T::getMinLimit, &T::setMinLimit>(this, "mMinLimit", P::kF32, kTmfAccAttr);
  list->addAccessor<&T::getMaxLimit, &T::setMaxLimit>(this, "mMaxLimit", P::kF32, kTmfAccAttr);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMarker(this, P::kGroup, "GlareType", kTmfGroupAttr);
  list->addAccessor<&T::getGlareType, &T::setGlareType>(this, "mGlareType", P::kS32, kTmfAccAttr | 2);
  list->addEvent<&T::applyGlareType>(this, "GlareTypeDefault", kTmfEventAttr);
  list->addAccessor<&T::getBit<kBloom>, &T::setEnableBloom>(this, "EnableBloom", P::kBool, kTmfAccAttr);
  // The scale is a second switch beside the flag: draw leaves the effect out when it is exactly 0,
  // even with EnableBloom set. Ghost and star work the same way.
  list->addMember(this, "BloomScale", P::kF32, &mGlare.mBloomScale);
  list->addAccessor<&T::getBit<kGhost>, &T::setEnableGhost>(this, "EnableGhost", P::kBool, kTmfAccAttr);
  list->addMember(this, "GhostScale", P::kF32, &mGlare.mGhostScale);
  list->addAccessor<&T::getBit<kStar>, &T::setEnableStar>(this, "EnableStar", P::kBool, kTmfAccAttr);
  list->addMember(this, "StarScale", P::kF32, &mGlare.mStarScale);
  list->addAccessor<&T::getStarType, &T::setStarType>(this, "StarType", P::kS32, kTmfAccAttr);
  list->addMember(this, "StarInclination", P::kF32, &mGlare.mStarInclination);
  list->addMember(this, "ChromaticAberration", P::kF32, &mGlare.mChromaticAberration);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMarker(this, P::kGroup, "Bloom", kTmfGroupAttr);
  list->addAccessor<&T::getBit<kBloomToneMap>, &T::setBit<kBloomToneMap>>(this, "BloomToneMap", P::kBool, kTmfAccAttr);
  list->addMember(this, "mBloomLuminanceThreshold", P::kBool, &mBloomLuminanceThreshold);
  list->addMember(this, "mBloomThreshold", P::kF32, &mBloomThreshold);
  list->addMember(this, "mBloomOffset", P::kF32, &mBloomOffset);
  list->addMember(this, "mBloomColor", P::kVector4, &mBloomColor);
  list->addMember(this, "mBloomDispersion", P::kF32, &mBloomDispersion);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMarker(this, P::kGroup, "Ghost", kTmfGroupAttr);
  list->addAccessor<&T::getBit<kGhostToneMap>, &T::setBit<kGhostToneMap>>(this, "GhostToneMap", P::kBool, kTmfAccAttr);
  list->addMember(this, "mGhostLuminanceThreshold", P::kBool, &mGhostLuminanceThreshold);
  list->addMember(this, "mGhostThreshold", P::kF32, &mGhostThreshold);
  list->addMember(this, "mGhostOffset", P::kF32, &mGhostOffset);
  list->addMember(this, "mGhostColor", P::kVector4, &mGhostColor);
  list->addCustom(this, "mpGhostMask", "resource", &mpGhostMask);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMarker(this, P::kGroup, "GhostParam", kTmfClosedAttr);
  list->addArray(this, "GhostScaling", P::kF32, mGhostScaling, P::kAttrArray);
  list->addArray(this, "GhostColor", P::kVector4, mGhostColorSet, P::kAttrArray);
  list->addEvent32<&T::setGhostDefault>(this, "setDefaultA", 0, kTmfEventAttr);
  list->addEvent32<&T::setGhostDefault>(this, "setDefaultB", 1, kTmfEventAttr);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMarker(this, P::kGroup, "Star", kTmfGroupAttr);
  list->addAccessor<&T::getBit<kStarToneMap>, &T::setBit<kStarToneMap>>(this, "StarToneMap", P::kBool, kTmfAccAttr);
  list->addMember(this, "mStarLuminanceThreshold", P::kBool, &mStarLuminanceThreshold);
  list->addMember(this, "mStarThreshold", P::kF32, &mStarThreshold);
  list->addMember(this, "mStarOffset", P::kF32, &mStarOffset);
  list->addMember(this, "mStarColor", P::kVector4, &mStarColor);
  list->addMember(this, "StarLength", P::kF32, &mGlare.mStarLength);
  list->addMember(this, "mInfiniteDir", P::kVector3, &mInfiniteDir);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMarker(this, P::kGroup, "Etc", kTmfClosedAttr);
  list->addEvent32<&T::setClearMask>(this, "ClearAllRT", kClearAll, kTmfEventAttr);
  list->addAccessor<&T::getBit<kBlueShift>, &T::setBit<kBlueShift>>(this, "BlueShift", P::kBool, kTmfAccAttr);
  list->addMarker(this, P::kGroupEnd, "", kTmfClosedAttr);
  list->addMember(this, "mCompatibleMode", P::kBool, &mCompatibleMode);
}

void uToneMapFilter::keyValues(f32& upper, f32& key) const {
  // upper is at least as large as both other values, so crossed limits cannot turn the range
  // round. The key therefore comes out as the larger of middle grey and the minimum: grey 0.18,
  // minimum 0.3 and maximum 0.1 give 0.3 for both results.
  upper = std::max(std::max(mMaxLimit, mMinLimit), mMiddleGray);
  key = std::min(std::max(mMiddleGray, mMinLimit), upper);
}

void uToneMapFilter::stepLuminance(u32) {
  const sRender* render = sRender::get();
  const u32 limit = render && render->isStereoEnabled() ? mPerFrame * 2 : mPerFrame;
  const u32 old = mStep;
  // The counter runs from 0 to limit + 1 and then wraps. With a limit of 3 it goes 0, 1, 2, 3, 4,
  // 0, where 4 measures nothing. A limit below 2 wraps before step 3, the one that writes the
  // final measure.
  mStep = limit < old ? 0 : old + 1;
}

void uToneMapFilter::resetStep(u32) { mStep = 0; }

// Flips between 0 and 1, matching the adapt ^= 1 that draw applies to its local copy.
void uToneMapFilter::swapAdapted(u32) { mAdaptIndex ^= 1; }

void uToneMapFilter::setClearMask(u32 mask) { mClearMask = mask; }

void uToneMapFilter::clearTarget(cTrans* c, cTrans::TextureBase* target, u32 colour) {
  if (!target) return;
  c->setRenderTarget(target, nullptr, 0, 0, 0, -1, -1);
  c->clear(cTransClear::kColour, colour, 1.0f, 0);
}

void uToneMapFilter::draw(cTrans* c) {
  cTrans::PassState* s = c ? c->getState() : nullptr;
  // The scene texture is both the input and the target of the final pass, so without it nothing is
  // recorded, and a pending clear request stays for a later draw.
  if (!s || !s->mpRefTexture) return;
  f32 upper, key;
  keyValues(upper, key);
  setDrawState(c, 0);
  addMarker(c, false, "ToneMapFilter");
  // Copies of the members, because the recorded calls do not change them in time for the rest of
  // this draw. Each recorded change to the step needs its local counterpart.
  u32 step = mStep, adapt = mAdaptIndex & 1;

  if (mClearMask) {
    if (mClearMask & 1) {
      c->addCall<&uToneMapFilter::resetStep>(this, 0);
      step = 0;
      adapt = 0;
      // The scene luminance starts at zero. The reduced, measured and adapted textures start at
      // mClearColor, which is thus the value adaptation sets out from.
      clearTarget(c, mpLuminance[kScene], kRendererClearColour);
      for (u32 t : {kMeasured, kReduce4, kReduce16, kReduce64, kAdapted0, kAdapted1})
        clearTarget(c, mpLuminance[t], mClearColor);
    }
    // Recorded after the clears, so one request is carried out once.
    c->addCall<&uToneMapFilter::setClearMask>(this, 0);
  }

  const sRender* render = sRender::get();
  const bool stereo = render && render->isStereoEnabled();
  bool measure = true;
  // In stereo, the eye other than 0 stops measuring from step 8 on. It then records neither a step
  // advance nor a swap and uses the adapted texture as it stands.
  if (stereo && render->getCurrentEye() != 0 && step >= 8) {
    measure = false;
  } else if (getFlag(kManual)) {
    // Holds the counter at 0, so measuring begins again with a fresh scene step when manual mode
    // is switched off.
    c->addCall<&uToneMapFilter::resetStep>(this, 0);
    measure = false;
  } else if (!getFlag(kToneMapping)) {
    measure = false;
  }
  if (measure) {
    luminanceStep(c, step, upper, key);
    c->addCall<&uToneMapFilter::stepLuminance>(this, 0);
    c->addCall<&uToneMapFilter::swapAdapted>(this, 0);
    // Runs in each measuring draw, not just when a measure is finished, so the picture keeps
    // easing towards the last result while the next is being built. With adapt 0 it reads texture
    // 0 and writes texture 1, and the flip below points the glare and final pass at texture 1.
    adaptation(c, adapt, adapt ^ 1, key);
    adapt ^= 1;
  }

  bool bloom = false, star = false, ghost = false;
  if (mFlags & (kBloom | kGhost | kStar)) {
    // Each glare call reports whether it drew. finalPass binds a glare target only on true, so a
    // skipped effect does not bring in old contents.
    if (getFlag(kBloom) && mGlare.mBloomScale != 0.0f) bloom = drawBloom(c, adapt);
    if (getFlag(kStar) && mGlare.mStarScale != 0.0f && mGlare.mStar.mLineNum > 0) star = drawStar(c, adapt);
    if (getFlag(kGhost) && mGlare.mGhostScale != 0.0f) ghost = drawGhost(c, adapt);
  }
  finalPass(c, adapt, bloom, star, ghost, key);

  const s32 V[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  copyBack(c, V);
  addMarker(c, true, nullptr);
}

void uToneMapFilter::luminanceStep(cTrans* c, u32 step, f32 upper, f32 key) {
  if (step > 3) return;  // the cycle's empty step
  // Each step's targets: one, or the two of step 2.
  const u32 targets[4][2] = {{kScene, kScene}, {kReduce64, kReduce64}, {kReduce16, kReduce4}, {kMeasured, kMeasured}};
  // Checked before anything is recorded, so step 2 runs with both of its targets or not at all.
  // The counter still advances, as draw records that separately.
  if (!mpLuminance[targets[step][0]] || !mpLuminance[targets[step][1]]) {
    ++mSkippedNoTarget;
    return;
  }
  c->setParam(gQdMaxLuminance, cTrans::Param::ofF32(upper));
  c->setParam(gQdMinLuminance, cTrans::Param::ofF32(mMinLimit));
  cTrans::PassState* s = c->getState();
  switch (step) {
    case 0: {
      cTrans::TextureBase* quarter = s->mpRefQuarterTexture;
      // The viewport is in full-size pixels, and the division brings it into the quarter-size
      // copy. The view is stretched over the whole 256 x 256 target whatever its shape, so the
      // later steps can use fixed rectangles.
      const s32 V[4] = {s->mViewportRect[0] / 4, s->mViewportRect[1] / 4, s->mViewportRect[2] / 4,
                        s->mViewportRect[3] / 4};
      const s32 D[4] = {0, 0, 256, 256}, Z[2] = {texExtent(quarter, 0), texExtent(quarter, 1)};
      c->setRenderTarget(mpLuminance[kScene], nullptr, 0, 0, 0, -1, -1);
      selectVariation(c, tQdFilterToneMap, kPassLuminance);
      bindPair(c, 0, quarter);
      screenPass(c, D, V, Z);
      break;
    }
    case 1: {
      ZeVector4 e[9];
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) e[3 * (i + 1) + (j + 1)] = ZeVector4(f32(i) / 192.0f, f32(j) / 192.0f, 0, 0);
      const s32 D[4] = {0, 0, 64, 64}, S[4] = {0, 0, 256, 256}, Z[2] = {256, 256};
      c->setRenderTarget(mpLuminance[kReduce64], nullptr, 0, 0, 0, -1, -1);
      // The same flag picks the pass again in step 3; the two log passes belong together within
      // one cycle.
      selectVariation(c, tQdFilterToneMap, getFlag(kLogLuminance) ? kPassReduceLog : kPassReduce);
      c->setArray(gQdSampleOffsets, e, 9);
      bindPair(c, 0, mpLuminance[kScene]);
      screenPass(c, D, S, Z);
      break;
    }
    case 2: {
      const u32 from[2] = {kReduce64, kReduce16}, to[2] = {kReduce16, kReduce4};
      // The order matters, as the second round reads what the first has just written: 64 to 16,
      // then 16 to 4.
      for (u32 k = 0; k < 2; ++k) {
        const s32 n = s32(kLuminanceSize[from[k]]);
        const s32 D[4] = {0, 0, n / 4, n / 4}, S[4] = {0, 0, n, n}, Z[2] = {n, n};
        c->setRenderTarget(mpLuminance[to[k]], nullptr, 0, 0, 0, -1, -1);
        selectVariation(c, tQdFilterToneMap, kPassBox);
        setSampleOffsets4x4(c, n, n);
        bindPair(c, 0, mpLuminance[from[k]]);
        screenPass(c, D, S, Z);
      }
      break;
    }
    default: {
      const s32 D[4] = {0, 0, 1, 1}, S[4] = {0, 0, 4, 4}, Z[2] = {4, 4};
      c->setRenderTarget(mpLuminance[kMeasured], nullptr, 0, 0, 0, -1, -1);
      // Only this step writes the texture that adaptation aims for, so its target changes once per
      // cycle and holds still in between.
      selectVariation(c, tQdFilterToneMap, getFlag(kLogLuminance) ? kPassMeasureLog : kPassMeasure);
      c->setParam(gQdMiddleGray, cTrans::Param::ofF32(key));
      setSampleOffsets4x4(c, 4, 4);
      bindPair(c, 0, mpLuminance[kReduce4]);
      screenPass(c, D, S, Z);
      break;
    }
  }
}

void uToneMapFilter::adaptation(cTrans* c, u32 from, u32 to, f32 key) {
  // The target has to be the other texture of the pair, because a texture cannot be read while it
  // is being rendered to.
  cTrans::Texture* target = mpLuminance[kAdapted0 + to];
  if (!target) {
    ++mSkippedNoTarget;
    return;
  }
  const s32 one[4] = {0, 0, 1, 1}, Z[2] = {1, 1};
  c->setRenderTarget(target, nullptr, 0, 0, 0, -1, -1);
  selectVariation(c, tQdFilterToneMap, kPassAdapt);
  bindPair(c, 0, mpLuminance[kAdapted0 + from]);
  bindPair(c, 1, mpLuminance[kMeasured]);
  // The product is capped at 1, so a long frame cannot push the rate beyond a full step: 0.5 * 3
  // is sent as 1. A NaN gets through std::min here and is turned into 1 by finiteOr.
  c->setParam(gQdElapsedTime, cTrans::Param::ofF32(finiteOr(std::min(mElapsedTime * mDeltaTime, 1.0f), 1.0f)));
  c->setParam(gQdMiddleGray, cTrans::Param::ofF32(finiteOr(key, 0.18f)));
  screenPass(c, one, one, Z);
}

void uToneMapFilter::finalPass(cTrans* c, u32 adapt, bool bloom, bool star, bool ghost, f32 key) {
  cTrans::PassState* s = c->getState();
  cTrans::TextureBase* scene = s->mpRefTexture;
  // The scene is bound as source further down as well, which is why the target is set with
  // kOwnColourBuffer; draw ends with copyBack.
  c->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
  const bool blue = getFlag(kBlueShift), max = getFlag(kMaxLuminance);
  u32 pass;
  // Manual mode is tested first and wins when both flags are set, in line with the choice made in
  // draw.
  if (getFlag(kManual)) {
    pass = blue ? kFinalManualBlue : kFinalManual;
    if (max) {
      pass += 8;
      // Manual mode sends the square and automatic mode the plain value: a setting of 3 arrives as
      // 9 here and as 3 there. This replaces the upper limit that luminanceStep put in the same
      // parameter.
      c->setParam(gQdMaxLuminance, cTrans::Param::ofF32(finiteOr(mManualMaxLuminance * mManualMaxLuminance, 1.0f)));
    }
    // A zero manual luminance would divide by zero: the key over the
    // smallest luminance the pass can tell apart.
    const f32 manual = std::fabs(mManualLuminance) < kLeastLuminance ? kLeastLuminance : mManualLuminance;
    // The exposure is worked out here from the fixed luminance: key 0.18 over 0.5 sends 0.36.
    // Automatic mode sends the key alone and binds the adapted luminance for the shader.
    c->setParam(gQdMiddleGray, cTrans::Param::ofF32(finiteOr(key / manual, 1.0f)));
  } else if (getFlag(kToneMapping)) {
    pass = blue ? kFinalAutoBlue : kFinalAuto;
    if (max) {
      pass += 8;
      c->setParam(gQdMaxLuminance, cTrans::Param::ofF32(finiteOr(mManualMaxLuminance, 1.0f)));
    }
    bindPair(c, 4, mpLuminance[kAdapted0 + adapt]);
    c->setParam(gQdMiddleGray, cTrans::Param::ofF32(finiteOr(key, 0.18f)));
  } else {
    // Blue shift and maximum luminance are ignored without tone mapping, so only the glare
    // additions apply and the pass stays within 90 to 97.
    pass = kFinalPlain;
    c->setParam(gQdMiddleGray, cTrans::Param::ofF32(finiteOr(key, 0.18f)));
  }
  // The additions are independent and must match the pass numbering: bloom 4, star 1, ghost 2. The
  // texture slots follow another order, with bloom in 1, star in 2 and ghost in 3.
  if (bloom) {
    pass += 4;
    bindPair(c, 1, mpGlare[kBloomTarget]);
  }
  if (star) {
    pass += 1;
    bindPair(c, 2, mpGlare[kStarTarget]);
  }
  if (ghost) {
    pass += 2;
    bindPair(c, 3, mpGlare[kGhostTarget]);
  }
  bindPair(c, 0, scene);
  // The order is bloom, ghost, star, which differs from the slot order above. An unusable scale
  // becomes 0 and removes that effect's share instead of spoiling the picture.
  const f32 scale[4] = {finiteOr(mGlare.mBloomScale, 0.0f), finiteOr(mGlare.mGhostScale, 0.0f),
                        finiteOr(mGlare.mStarScale, 0.0f), 1.0f};
  c->setVectorIfChanged(gQdScaleColor, scale);
  selectVariation(c, tQdFilterToneMap, pass);
  const s32 V[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 Z[2] = {texExtent(scene, 0), texExtent(scene, 1)};
  screenPass(c, V, V, Z);
}
