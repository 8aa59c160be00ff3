// The blocking pass ("ShadowBlock", pass kind 128: a second depth map per
// shadow map, from the same light view) and the receiving stage: the
// receiver parameters, the shadowed volume as the pass's culling planes, and
// every unit drawn again with pass kind 4 in the pass that draws the unit.
#include <cmath>

#include "core/unit/sUnit.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/shadow/uShadow.h"
#include "render/shadow/uShadowInternal.h"
#include "render/trans/cTransTexture.h"

namespace {

// Records the blocker depth passes and draws the shadow receivers inside whatever pass is current.
// A kind's draw routine calls drawBlockers per map, then drawReceivers once, which switches the
// pass kind and culling planes, sets the shared parameters and goes on to the depth or variance
// setup. That setup ends by drawing the units, so parameters have to be in place before it does.
// The previous planes and pass kind are put back afterwards, since the surrounding pass goes on
// using them.
constexpr const char* kBlockPassName = "ShadowBlock";
// Used both for the pass flags and in the drawUnits calls; the two have to name the same kind.
constexpr u32 kReceivePassKind = 4;
// The receiving frustum's planes, from its corners.
constexpr int kReceiveRows[6][3] = {{0, 1, 4}, {6, 3, 2}, {2, 1, 0}, {4, 5, 6}, {4, 2, 0}, {1, 3, 5}};

// Row 0 of the inverse is the world step for one unit of u, so x is map units per world unit: a
// box 100 units wide gives 0.01. y and z are the v and constant terms of the inverse's w; without
// perspective they are 0 and 1.
ZeVector4 receiveInvFactor(const ZeMatrix& textureMatrix) {
  const ZeMatrix n = ZeGeomMath::inverse(textureMatrix);
  const f32 len = std::sqrt(n.m[0][0] * n.m[0][0] + n.m[0][1] * n.m[0][1] + n.m[0][2] * n.m[0][2]);
  return {len > 0.0f ? 1.0f / len : 0.0f, n.m[1][3], n.m[3][3], 0.0f};
}

}  // namespace

// Must get the same view and projection as the castShadows call for this map, so that both depth
// maps line up texel for texel when their sizes match. A map index out of range or a missing
// blocker texture records nothing.
void uShadow::drawBlockers(s32 subScene, cTrans* context, u32 map, const ZeMatrix& view, const ZeMatrix& projection,
                           const ZeVector3& lightDir, const ZeVector3& lightPos) {
  cTrans::Texture* blocker = map < kMapMax ? mpBlockerMap[map] : nullptr;
  if (!context || !context->getState() || !blocker) return;
  context->beginPass(u32(subScene), cTrans::kPassShadowBlock, kBlockPassName, shadowpass::kPassColour);
  setFloat(context, kDepthBias, mShadowDepthBias);
  setFloat(context, kThreshold, mAlphaThreshold);
  setVector(context, kLightDir, ZeVector4(lightDir.x, lightDir.y, lightDir.z, 0));
  setVector(context, kLightPos, ZeVector4(lightPos.x, lightPos.y, lightPos.z, 0));
  context->setParam(QdShadowGroup, cTrans::Param::ofF32(f32(mShadowGroup)));
  context->setParam(QdShadowMapType, cTrans::Param::ofF32(f32(mShadowMapType)));
  // Only the spot technique has a perspective light with a range here; the reciprocal is guarded
  // so that a range of 0 sends zeros.
  if (mTechnique == kTechSpot) {
    const f32 range = mShadowViewDistance;
    context->setParam(QdShadowType, cTrans::Param::ofF32(1.0f));
    setVector(context, kLightRange, ZeVector4(range > 0.0f ? range : 0.0f, range > 0.0f ? 1.0f / range : 0.0f, 0, 0));
  } else {
    context->setParam(QdShadowType, cTrans::Param::ofF32(0.0f));
  }
  // Set before the target and clear are recorded, so that they sort ahead of the casters drawn
  // below.
  shadowpass::setGroup(context, shadowpass::kGroupTargets, shadowpass::kOrderTargets);
  context->setRenderTarget(blocker, blocker, 0, 0, 0, -1, -1);
  context->clear(shadowpass::kClearFlags, shadowpass::kClearColour, 1.0f, 0);
  const s32 rect[4] = {0, 0, s32(blocker->getWidth()), s32(blocker->getHeight())};
  context->setViewProjection(view, projection, rect);
  drawUnits(context, cTrans::kPassShadowBlock);
  // Moves on to the late group before the pass closes, so anything recorded from here sorts after
  // the casters.
  shadowpass::setGroup(context, shadowpass::kGroupAfter, 0);
  context->endPass();
}

void uShadow::drawReceivers(cTrans* context, const ZeMatrix& projection, const ZeVector3& range,
                            const ZeMatrix& view, const ZeVector3& lightDir, const ZeMatrix* textureMatrices,
                            const ZeMatrix& distance) {
  // The depth setup reads the width of map 0 without a check, so a missing first map has to stop
  // here.
  if (!context || !context->getState() || !mpDepthMap[0]) return;
  cTrans::PassState& s = *context->getState();
  ZeVector4 savedPlanes[6];
  // Each branch below may replace the planes, so all six are kept for the end of the method.
  for (int k = 0; k < 6; ++k) savedPlanes[k] = s.mPlane[k];
  const u32 savedKind = s.mPassFlags & cTrans::kPassKindMask;
  s.mPassFlags = (s.mPassFlags & ~cTrans::kPassKindMask) | kReceivePassKind;

  setVector(context, kLightDir, ZeVector4(lightDir.x, lightDir.y, lightDir.z, 0));
  setVector(context, kMapRange, ZeVector4(range.x, range.y, range.z, 0));
  setFloat(context, kDepthBias, mViewDepthBias);
  // Sent as a reciprocal so the width acts as a factor: 0.25 becomes 4. Zero or less sends 0.
  setFloat(context, kBorderGradation, mBorderGradation > 0.0f ? 1.0f / mBorderGradation : 0.0f);
  context->setParam(QdShadowGroup, cTrans::Param::ofF32(f32(mShadowGroup)));
  context->setParam(QdShadowMapType, cTrans::Param::ofF32(f32(mShadowMapType)));
  setFloat(context, kVarianceEpsilon, mVarianceEpsilon);
  setFloat(context, kPmaxPower, mPmaxPower);
  setFloat(context, kPmaxAmount, mPmaxAmount);

  const sRender* render = sRender::get();
  sCamera* cameras = sCamera::get();
  // Limited to the LSM techniques, the ones that pass the camera's own view and projection; the
  // others pass a light volume or none.
  const bool stereo = render && render->isStereoEnabled() && render->mbFullScreenEnable &&
                      (mTechnique == kTechCascade || mTechnique == kTechSingleLSM) && cameras;
  if (stereo) {
    if (sCamera::Viewport* viewport = cameras->getViewport(context->mViewportNo))
      viewport->setStereoCullPlanes(view, projection, context, range.z);
  } else if (mTechnique == kTechPoint) {
    const f32 d = mShadowViewDistance;
    const ZeVector3& p = mPointLightPos;
    const ZeVector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int k = 0; k < 6; ++k) {
      ZePlane plane;
      // Each plane lies d behind the light against its own normal, so all six face inward and form
      // a cube of half-size d. With the light at the origin and d = 500, plane 0 passes through
      // (-500, 0, 0) and faces +x.
      plane.setNormalPoint(normals[k], p - normals[k] * d);
      s.mPlane[k] = {plane.n.x, plane.n.y, plane.n.z, plane.e};
    }
  } else {
    // From depth 0 to the depth of the view-space point (0, 0, -range z).
    const ZeVector4 end = ZeGeomMath::transform4(ZeVector4(0, 0, -range.z, 1), projection);
    // The uniform box gives (1 - depth) / (1 - depth) = 1, its whole volume. With the camera's
    // projection, F falls short of the camera's far plane and the volume is cut there. A w of 0
    // falls back to full depth.
    const f32 farZ = end.w != 0.0f ? end.z / end.w : 1.0f;
    shadowpass::volumePlanes(view * projection, farZ, kReceiveRows, s.mPlane);
  }

  if (mShadowMapType == kMapDepth)
    setDepthReceiverParams(context, textureMatrices);
  else
    setVarianceReceiverParams(context, textureMatrices, distance);

  // Has to follow the receiver setup, which draws the units while the temporary planes and kind
  // are active.
  for (int k = 0; k < 6; ++k) s.mPlane[k] = savedPlanes[k];
  s.mPassFlags = (s.mPassFlags & ~cTrans::kPassKindMask) | savedKind;
}

void uShadow::setDepthReceiverParams(cTrans* context, const ZeMatrix* textureMatrices) {
  const f32 w = f32(mpDepthMap[0]->getWidth());
  const f32 invW = w > 0.0f ? 1.0f / w : 0.0f;
  // Any type but 3 needs just the texel size and the map width; type 3 also needs the random
  // table, noise texture, screen size and per-map factors.
  if (mPCFType != 3) {
    setVector(context, kPCFRadius, ZeVector4(invW, w, 0, 0));
  } else {
    context->setArray(mParamId[kRandomTable], mRandomTable, kRandomTableSize);
    context->setTexture(mParamId[kSamplerRandom], mpPCFNoiseTexture);
    if (const sRender* render = sRender::get()) {
      const f32 sw = f32(render->mScreenSize.mWidth), sh = f32(render->mScreenSize.mHeight);
      const ZeVector4 screen(sw, sh, sw > 0 ? 1.0f / sw : 0.0f, sh > 0 ? 1.0f / sh : 0.0f);
      context->setVectorIfChanged(gQdScreen, &screen.x);
    }
    // Parameter ids are indexed from the near one, so the ids for successive maps must stay
    // consecutive; the same holds for the matrices and samplers below.
    if (textureMatrices)
      for (u32 i = 0; i < getMapNum(); ++i) setVector(context, kInvFactorNear + i, receiveInvFactor(textureMatrices[i]));
    ZeVector4 factor(1, 1, 0, 0);
    f32 g = mRandomPCFRadius * 1024.0f;
    if (mTechnique == kTechCascade || mTechnique == kTechSingleLSM) {
      f32 f = 0.1f;
      sCamera* cameras = sCamera::get();
      if (uCamera* camera = cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr) {
        ZeMatrix v;
        camera->getViewMatrix(&v);
        const ZeVector3 forward = ZeGeomMath::normalizeOrKeep(ZeVector3(v.m[0][2], v.m[1][2], v.m[2][2]));
        const f32 c = std::fabs(forward.dot(mInfiniteLightDir));
        // Squared cosine between view axis and light, kept at 0.1 or more: 60 degrees gives 0.25,
        // while 80 degrees gives 0.03 and is raised to 0.1. Without a camera the floor is used.
        f = c * c > 0.1f ? c * c : 0.1f;
      }
      factor.y = f;
    } else if (mTechnique == kTechSpot) {
      factor.y = 0.1f;
      // The spot technique takes the radius as set, without the factor of 1024 applied to the
      // others.
      g = mRandomPCFRadius;
    }
    setVector(context, kRandomFactor, factor);
    const rTexture* noise = mpPCFNoiseTexture;
    const u32 noiseWidth = noise && noise->mpTexture ? noise->mpTexture->getWidth() : 0;
    // A missing or empty noise texture sends 0 as its texel size instead of dividing by zero.
    setVector(context, kPCFRadius, ZeVector4(invW, w, g, noiseWidth ? 1.0f / f32(noiseWidth) : 0.0f));
  }
  // Matrices are set for all kMapMax places, so a non-null textureMatrices must hold that many;
  // samplers are set only where a texture exists.
  for (u32 i = 0; i < kMapMax; ++i) {
    context->setMatrixTransposed(mParamId[kProjectionMatrixNear + i],
                                 textureMatrices ? textureMatrices[i] : ZeMatrix::identity());
    if (mpDepthMap[i]) context->setTexture(mParamId[kSamplerShadowNear + i], mpDepthMap[i]);
    if (mpBlockerMap[i]) context->setTexture(mParamId[kSamplerBlockerNear + i], mpBlockerMap[i]);
  }
  context->setParam(QdShadowBlocker, cTrans::Param::ofU32(mBlockerEnable ? 1 : 0));
  drawUnits(context, kReceivePassKind);
}

void uShadow::setVarianceReceiverParams(cTrans* context, const ZeMatrix* textureMatrices, const ZeMatrix& distance) {
  if (mTechnique == kTechPoint) {
    // The cube is sampled by direction, so no projection matrices are set.
    context->setTexture(mParamId[kSamplerVSMCube], mpDepthMap[0]);
  } else {
    for (u32 i = 0; i < kMapMax; ++i) {
      context->setMatrixTransposed(mParamId[kProjectionMatrixNear + i],
                                   textureMatrices ? textureMatrices[i] : ZeMatrix::identity());
      if (mpDepthMap[i]) context->setTexture(mParamId[kSamplerVSMNear + i], mpDepthMap[i]);
    }
  }
  // Variance maps take no blocker map, so the flag is cleared here whatever mBlockerEnable says.
  context->setParam(QdShadowBlocker, cTrans::Param::ofU32(0));
  // The matrix given to castShadows, so stored and compared depths share one scale across the
  // cascades; spot and point pass the identity.
  context->setMatrixTransposed(mParamId[kDistMatrix], distance);
  drawUnits(context, kReceivePassKind);
}
