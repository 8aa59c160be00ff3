// The environment map unit: construction, properties, the working cubes,
// the interval and time-sharing settings, the move that drops a dead parent,
// and the draw's plan of faces, levels and sub-scenes for this frame.
#include "render/env/uEnvMap.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rShader.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Builds a filtered cube map over one or more frames. draw picks the rule and calls drawCube,
// which asks plan for this frame's share, reserves sub-scenes, runs the face, blur and blend steps
// in that order and then advances the counters. Progress is kept per GPU, while mCycleCount is
// shared and selects the history cube being built. Drawing has no effect until setCubeMap has
// supplied an output texture, from which the working textures take their size.
ZE_DTI_DEFINE(uEnvMap, cUnit, 0, 0)

namespace {

constexpr u32 kEnvClampAddress = 3;
constexpr u32 kEnvLinearFilter = 2;

struct EnvParamInfo {
  const char* mpName;
  u8 mType, mCount;
};
// Indexed by uEnvMap::Param, so the order has to match that enum; the constructor stores the ids
// under the same index.
constexpr EnvParamInfo kEnvParams[uEnvMap::kParamNum] = {
    {"gQdEnvmapUpVector", 4, 1}, {"gQdEnvmapDelta", 3, 1},       {"gQdEnvmapPow", 3, 1},
    {"gQdEnvmapMipLevel", 3, 1}, {"gQdEnvmapBlendFactor", 3, 1},
};
constexpr const char* kEnvSamplers[uEnvMap::kSamplerNum] = {
    "QdSamplerEnvmapCubeMap", "QdSamplerEnvmapCubeMapSource0", "QdSamplerEnvmapCubeMapSource1"};

}  // namespace

uEnvMap::uEnvMap() {
  // The id members have no initialisers in the class, so both outcomes assign them: a looked-up
  // id, or kInvalidId without a shader system.
  sShader* shader = sShader::get();
  mBlurTechnique = shader ? shader->getTechniqueIdByName("tQdEnvmapCubicBlur") : sShader::kInvalidId;
  mBlendTechnique = shader ? shader->getTechniqueIdByName("tQdEnvmapBlend") : sShader::kInvalidId;
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->getParameterIdByName(kEnvParams[i].mpName, kEnvParams[i].mType, kEnvParams[i].mCount)
                         : sShader::kInvalidId;
  for (u32 i = 0; i < kSamplerNum; ++i) {
    mSamplerId[i] = shader ? shader->getParameterIdByName(kEnvSamplers[i], 0, 1) : sShader::kInvalidId;
    sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(mSamplerId[i]) : nullptr;
    sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr;
    if (!s) continue;
    s->setMinFilter(kEnvLinearFilter);
    s->setMagFilter(kEnvLinearFilter);
    s->setMipFilter(kEnvLinearFilter);
    s->setAddressU(kEnvClampAddress);
    s->setAddressV(kEnvClampAddress);
    s->setAddressW(kEnvClampAddress);
  }
  if (sResource* resources = sResource::get())
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
  setTransMode(1);
}

uEnvMap::~uEnvMap() {
  releaseTargets();
  if (mpCubeMap) mpCubeMap->release();
  mpCubeMap = nullptr;
  if (mpShader) static_cast<cResource*>(mpShader)->release();
  mpShader = nullptr;
}

// Shared by the destructor and setCubeMap. The cubes are owned and released here, whereas mpFace
// goes back to sRender's pool under the pool and name it was taken with. The pointers are nulled,
// so a second call does nothing.
void uEnvMap::releaseTargets() {
  for (cTrans::CubeTexture*& cube : mpHistory) {
    if (cube) cube->release();
    cube = nullptr;
  }
  if (mpScratch) mpScratch->release();
  mpScratch = nullptr;
  sRender* render = sRender::get();
  if (render && mpFace) render->releaseTempTexture(mpFace, kFacePool, kFaceName);
  mpFace = nullptr;
}

uCoord* uEnvMap::getParent() const { return mpParent.get(); }
void uEnvMap::setParent(uCoord* parent) { mpParent = parent; }

void uEnvMap::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uEnvMap;
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "Render");
  list->addMember(this, "mCenterPos", P::kVector3, &mCenterPos);
  list->addMember(this, "mCameraTarget", P::kBool, &mCameraTarget);
  list->addMember(this, "mNear", P::kF32, &mNear);
  list->addMember(this, "mFar", P::kF32, &mFar);
  list->addMember(this, "mBkColor", P::kColor, &mBkColor);
  list->addMember(this, "mFogEnable", P::kBool, &mFogEnable);
  // Registered through its setter because a change must also reset progress, as with
  // mUpdateInterval and mpCubeMap below. Values such as mNear and mBkColor are read afresh for
  // each face and can be written directly.
  list->addAccessor<&S::getTimeSharedRendering, &S::setTimeSharedRendering>(this, "mTimeSharedRendering", P::kBool);
  list->addMember(this, "mMSAA", P::kU32, &mMSAA);
  list->addAccessor<&S::getUpdateInterval, &S::setUpdateInterval>(this, "mUpdateInterval", P::kU32);
  list->addAccessor<&S::getParent, &S::setParent>(this, "mpParent", P::kClassRef, P::kAttrReference);
  list->addMember(this, "mParentNo", P::kU32, &mParentNo);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Filter");
  list->addMember(this, "mCubicBlurPow", P::kF32, &mCubicBlurPow);
  list->addMarker(this, P::kGroupEnd, "");
  list->addCustomAccessor<&S::getCubeMap, &S::setCubeMap>(this, "mpCubeMap", "resource");
}

void uEnvMap::init() {
  if (mpCubeMap) return;
  sResource* resources = sResource::get();
  auto* cube = resources ? static_cast<rRenderTargetTexture*>(resources->getResource(
                               &rRenderTargetTexture::DTI, kDefaultCubePath, sResource::kLoadNow))
                         : nullptr;
  if (!cube) return;
  setCubeMap(cube);
  // setCubeMap took a reference of its own, so the one from getResource is given back.
  cube->release();
}

void uEnvMap::setCubeMap(rRenderTargetTexture* texture) {
  // Setting the same cube again leaves the working textures and the cycle's progress untouched.
  if (texture == mpCubeMap) return;
  if (texture) texture->addRef();
  if (mpCubeMap) mpCubeMap->release();
  mpCubeMap = texture;
  releaseTargets();
  const cTrans::TextureBase* out = texture ? texture->mpTexture : nullptr;
  if (out) {
    const u32 levels = out->getLevelCount() ? out->getLevelCount() : 1, edge = out->getWidth();
    const u32 flags = cTrans::Element::kFlagRenderTarget;
    // Same edge and level count as the output, because the blur passes alternate between this cube
    // and the one being built at the same level.
    mpScratch = new cTrans::CubeTexture(edge, levels, gpu::kFormatR8G8B8A8Unorm, flags, 0);
    if (sRender* render = sRender::get())
      mpFace = render->getTempTexture(kFacePool, kFaceName, edge, edge, 1, gpu::kFormatR8G8B8A8Unorm, flags, 0);
    for (cTrans::CubeTexture*& cube : mpHistory)
      cube = new cTrans::CubeTexture(edge, levels, gpu::kFormatR8G8B8A8Unorm, flags, 0);
  }
  // The new history cubes hold no finished cycle yet, so the counters restart with them.
  setUpdateInterval(mUpdateInterval);
}

u32 uEnvMap::setUpdateInterval(u32 n) {
  if (n == 0) n = 1;
  mUpdateInterval = n;
  // Rounded up: with two GPUs, 5 frames give each GPU an interval of 3, and 1 still gives 1.
  mInterval = mGpuCount > 1 ? (n + 1) / 2 : n;
  for (u32 b = 0; b < 2; ++b) mFrameCount[b] = mFacesDone[b] = mLevelsDone[b] = 0;
  mCycleCount = 0;
  return mInterval;
}

void uEnvMap::setTimeSharedRendering(bool on) {
  if (on == mTimeSharedRendering) return;
  mTimeSharedRendering = on;
  // The frame count is kept, so after a switch in mid-interval plan spreads the restarted faces
  // and levels over the frames still left.
  for (u32 b = 0; b < 2; ++b) mFacesDone[b] = mLevelsDone[b] = 0;
}

void uEnvMap::setGpuCount(u32 n) {
  n = n > 1 ? 2 : 1;
  if (n == mGpuCount) return;
  mGpuCount = n;
  setUpdateInterval(mUpdateInterval);
}

u32 uEnvMap::getBlurLevels() const {
  const cTrans::TextureBase* out = mpCubeMap ? mpCubeMap->mpTexture : nullptr;
  const u32 levels = out ? out->getLevelCount() : 0;
  return levels > 1 ? levels - 1 : 0;
}

// Solves cos^power = 1/8 for the cosine c, then returns a quarter of sqrt(1/c - 1). Power 3 gives
// c = 0.5 and a result of 0.25. Doubles matter for large powers, where c is so close to 1 that the
// subtraction would lose most of a float's digits.
f32 uEnvMap::blurDelta(f32 power) {
  // Written as a negation so that NaN also ends here and yields 0.
  if (!(power > 0.0f)) return 0.0f;
  const f64 w = 1.0 / std::pow(0.125, 1.0 / f64(power)) - 1.0;
  return f32(0.25 * std::sqrt(w > 0.0 ? w : 0.0));
}

void uEnvMap::move() {
  if (uCoord* parent = mpParent.get()) {
    const u32 state = parent->getState();
    // Once the reference is dropped, startCycle stops treating mCenterPos as an offset from a
    // joint and uses it as the position itself.
    if (state != kStateInit && state != kStateActive) mpParent = nullptr;
  }
}

// Time sharing divides the remaining work by the frames left, rounding down, so the last frame of
// the interval takes the rest. With interval 4 and 5 blur levels the frames do 2 faces, 3 faces, 1
// face and 2 levels, then 3 levels.
uEnvMap::Plan uEnvMap::plan(u32 b, bool allAtOnce) const {
  Plan p;
  const u32 m = getBlurLevels();
  const u32 c = mFacesDone[b] < 6 ? mFacesDone[b] : 6;
  const u32 l = mLevelsDone[b] < m ? mLevelsDone[b] : m;
  if (allAtOnce) {
    // With all six faces done this plans nothing, not even levels; they are planned together with
    // the faces.
    if (c < 6) {
      p.mFaces = 6 - c;
      p.mLevels = m - l;
    }
  } else {
    const u32 g = mFrameCount[b];
    const u32 left = mInterval > g ? mInterval - g : 1;
    const u32 work = (m - l) + (6 - c);
    if (work) {
      u32 per = work / left;
      // With less work than frames, one item is done per frame until none remains.
      per = per ? per : 1;
      p.mFaces = per < 6 - c ? per : 6 - c;
      // Positive only when this frame also completes the sixth face, because the blur reads from
      // whole cubes.
      p.mLevels = per - p.mFaces;
      if (p.mLevels > m - l) p.mLevels = m - l;
    }
  }
  // One sub-scene per face, one shared by the levels and one for the blend; drawCube must consume
  // them in the same pattern.
  p.mSubScenes = p.mFaces + (p.mLevels ? 1 : 0) + (mInterval >= 2 ? 1 : 0);
  return p;
}

void uEnvMap::draw(cTrans* context) {
  DrawRule rule;
  rule.mAllAtOnce = mFirstFill || !mTimeSharedRendering;
  drawCube(context, rule);
  // The test mirrors drawCube's early return, so a draw that could do nothing does not use up the
  // first fill.
  if (mpCubeMap && mpCubeMap->mpTexture && context && context->getState()) mFirstFill = false;
}

void uEnvMap::drawCube(cTrans* context, const DrawRule& rule) {
  if (!mpCubeMap || !mpCubeMap->mpTexture || !context || !context->getState()) return;
  const u32 b = getGpuIndex();
  const Plan p = plan(b, rule.mAllAtOnce);
  sRender* render = sRender::get();
  s32 next = p.mSubScenes && render ? render->reserveSubScenes(s32(p.mSubScenes)) : 0;
  const u32 c = mFacesDone[b];
  for (u32 face = c; face < c + p.mFaces; ++face) renderFace(context, next++, face);
  mFacesDone[b] = c + p.mFaces;
  if (p.mLevels) {
    context->beginPass(u32(next++), 0, "BlurEnvCube", 0xFFFFFFFFu);
    const u32 l = mLevelsDone[b];
    // The power halves with each level: 4096 for level 1, 2048 for level 2, and so on. Levels go
    // upwards because each reads the one before it.
    for (u32 u = rule.mBlurFirst ? l : l + 1; u <= l + p.mLevels; ++u)
      blurLevel(context, mCubicBlurPow * std::ldexp(1.0f, 1 - s32(u)), u);
    context->endPass();
    mLevelsDone[b] = l + p.mLevels;
  }
  // Has to precede the counter updates below, since the blend takes its factor from mFrameCount
  // and its sources from mCycleCount.
  if (mInterval >= 2) blendCubes(context, next++);
  mFrameCount[b] = (mFrameCount[b] + 1) % mInterval;
  // Two GPUs reach zero on different frames; the cycle turns only when both have, so neither loses
  // a cube it is still building.
  if (mFrameCount[0] == 0 && (mGpuCount < 2 || mFrameCount[1] == 0)) startCycle(context, rule.mCycleWrap);
}

void uEnvMap::startCycle(cTrans* context, u32 wrap) {
  ++mCycleCount;
  if (wrap && mCycleCount >= wrap) mCycleCount = 0;
  for (u32 b = 0; b < 2; ++b) mFacesDone[b] = mLevelsDone[b] = 0;
  // Fixed once per cycle, so that faces rendered on different frames share one viewpoint. A camera
  // target takes precedence over the parent, and mCenterPos alone serves when neither applies.
  mCycleCenter = mCenterPos;
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  if (mCameraTarget && camera) {
    const ZeMatrix& viewI = context->getState()->mViewI;
    const ZeVector3 eye(viewI.m[3].x, viewI.m[3].y, viewI.m[3].z);
    mCycleCenter = eye + (camera->mTargetPos - camera->mCameraPos);
  } else if (uCoord* parent = mpParent.get()) {
    mCycleCenter = parent->getJointMatrix(s32(mParentNo)).transformPoint(mCenterPos);
  }
}
