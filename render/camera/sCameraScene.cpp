// A viewport's scene parameters: its targets and sample count, view and
// projection (blended and shifted by the frame capture's settings), the
// culling planes under stereo or a test camera, and the per-buffer blocks of
// matrices, eye, fog and tone-map encoding that every shader of the scene reads.
#include <cmath>

#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace {

// Parameters keep this vector's address, not its values, so it needs static storage.
alignas(16) constexpr f32 kSceneZeroVector[4] = {0, 0, 0, 0};

// Bit 0 of the renderer's buffer index picks the parameter block, so indices 4 and 5 give blocks 0
// and 1; without a renderer it is block 0.
u32 sceneBufferIndex() {
  const sRender* render = sRender::get();
  return render ? render->getBufferIndex() & 1 : 0;
}

// Points a parameter at a value kept elsewhere (a per-buffer block); the
// record is stale afterwards whether or not the pointer changed.
void sceneBindPointer(cTrans* t, u32 id, const void* value) {
  if (id >= cTrans::kParamMax || !t->mpParam) return;
  t->mpParam[id] = cTrans::Param::ofPointer(value);
  t->mSelect |= cTrans::kShaderStale;
}

void sceneBindValue(cTrans* t, u32 id, u32 value) {
  if (id >= cTrans::kParamMax || !t->mpParam) return;
  t->mpParam[id] = cTrans::Param::ofU32(value);
  t->mSelect |= cTrans::kShaderStale;
}

// The parameter block holds its matrices transposed, so the translation in row 3 of a row-vector
// matrix ends up in the last column.
ZeMatrix sceneTransposed(const ZeMatrix& m) {
  ZeMatrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[r][c] = m.m[c][r];
  return t;
}

// previous·t + current·(1 − t), element by element.
ZeMatrix sceneBlendMatrix(const ZeMatrix& previous, const ZeMatrix& current, f32 t) {
  ZeMatrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = previous.m[r][c] * t + current.m[r][c] * (1.0f - t);
  return out;
}

ZeVector3 sceneUnproject(const ZeMatrix& inverse, f32 x, f32 y, f32 z) {
  const ZeVector4 p = ZeGeomMath::transform4(ZeVector4(x, y, z, 1), inverse);
  return {p.x / p.w, p.y / p.w, p.z / p.w};
}

void sceneWritePlanes(cTrans* t, const ZeMatrix& viewProj) {
  ZeVector4 planes[6];
  sCamera::buildFrustumPlanes(viewProj, planes);
  for (int i = 0; i < 6; ++i) t->mpState->mPlane[i] = planes[i];
}

}  // namespace

// Each context gets the targets, sample bits and scene parameters, but only context 0 records the
// phases. The index doubles as drawScene's reuse argument, so context 0 is also the one that fills
// the parameter block the others merely bind.
void sCamera::Viewport::draw(cTrans* trans, u32 contextIndex) {
  if (!bindTargets(trans)) return;
  const u32 flags = selectSampleCount(trans);
  drawScene(trans, contextIndex);
  if (contextIndex != 0) return;
  if (mAttr & kAttrSimplePhases)
    recordSimplePhases(trans);
  else
    recordPhases(trans, flags);
}

// A screen viewport draws into the renderer's textures, any other into its own target and z-buffer
// with no quarter or auxiliary texture. Without a colour texture it returns false before touching
// the pass state, and draw stops there; a null depth texture is passed on.
bool sCamera::Viewport::bindTargets(cTrans* trans) {
  cTrans::TextureBase *colour = nullptr, *depth = nullptr, *quarter = nullptr, *aux = nullptr;
  if (mAttr & kAttrScreen) {
    if (const sRender* render = sRender::get()) {
      colour = render->mpScreenTexture;
      depth = render->mpScreenZTexture;
      quarter = render->mpScreenQTexture;
      // The renderer's spare screen texture serves as the auxiliary target.
      if (mAttr & kAttrAuxTarget) aux = render->mpScreenPrevTexture;
    }
  } else {
    colour = mpRenderTarget ? mpRenderTarget->mpTexture : nullptr;
    depth = mpSceneZBuffer;
  }
  if (!colour || !trans || !trans->mpState) return false;
  cTrans::PassState& s = *trans->mpState;
  s.mpRefTexture = colour;
  s.mRefWidth = colour->getWidth();
  s.mRefHeight = colour->getHeight();
  s.mpRefDepthTexture = depth;
  s.mpRefQuarterTexture = quarter;
  s.mpRefAuxTexture = aux;
  return true;
}

// Turns the anti-aliasing mode into two codes: bits stored in the pass flags, and flags returned
// for recordPhases. Mode 5, for example, stores 0x1000 and returns 0x2; a mode without a case
// stores 0x400 and returns 0.
u32 sCamera::Viewport::selectSampleCount(cTrans* trans) {
  const sRender* render = sRender::get();
  u32 flags = 0, bits = 0x400;
  switch (render ? render->getAntiAliasing() : 0) {  // 0 when the mode is not supported
    case 1:
      flags = 0x1, bits = 0x800;
      break;
    case 2:
    case 5:
    case 7:
      flags = 0x2, bits = 0x1000;
      break;
    case 3:
    case 6:
    case 8:
      flags = 0x100, bits = 0x2000;
      break;
    default:
      break;
  }
  // The old sample bits are cleared first, since OR alone would leave an earlier mode's bit set
  // beside the new one.
  if (trans && trans->mpState)
    trans->mpState->mPassFlags = (trans->mpState->mPassFlags & ~cTrans::kPassSampleMask) | bits;
  return flags;
}

void sCamera::Viewport::writeFog(SceneParams& p, const ZeVector3& eye) const {
  // Reciprocal of the fog's length: start 100 and end 300 give 0.005. Equal distances give 0
  // instead of a division by zero.
  const f32 span = mFogEnd == mFogStart ? 0.0f : 1.0f / (mFogEnd - mFogStart);
  const ZeVector4 plane(mFogPlaneDir.x, mFogPlaneDir.y, mFogPlaneDir.z, mFogPlaneDist);
  // Type 0 packs the plane's width into the factor's w as a negative reciprocal: width 50 gives
  // -0.02, and a width of zero or less gives 0. Type 1 leaves that w at 0 and carries the width in
  // mFogPlaneFactor.
  if (mFogPlaneType == 0) {
    p.mFogFactor =
        ZeVector4(mFogStart, mFogAttenuation, span, mFogPlaneWidth > 0.0f ? -1.0f / mFogPlaneWidth : 0.0f);
    p.mFogPlane = plane;
    p.mFogPlaneFactor = ZeVector4(0, 0, 0, 0);
  } else if (mFogPlaneType == 1) {
    p.mFogFactor = ZeVector4(mFogStart, mFogAttenuation, span, 0.0f);
    if (mFogPlaneWidth <= 0.0f) {
      p.mFogPlane = plane;
      p.mFogPlaneFactor = ZeVector4(0, 0, 0, 0);
    } else {
      // The test below holds when eye·dir + dist is positive. With dir (0, 1, 0) and dist -10, an
      // eye at height 30 passes (-10 > -30) and keeps the plane; at height 5 it fails (-10 > -5)
      // and the plane is negated.
      const f32 w = 1.0f / mFogPlaneWidth;
      // Seen from below the plane, the fog lies on the plane's other side.
      if (mFogPlaneDist > -eye.dot(mFogPlaneDir)) {
        p.mFogPlane = plane;
        p.mFogPlaneFactor = ZeVector4(w, 0, 0, 0);
      } else {
        p.mFogPlane = ZeVector4(-plane.x, -plane.y, -plane.z, -plane.w);
        p.mFogPlaneFactor = ZeVector4(-w, w, 0, 0);
      }
    }
  }
  p.mFogColor = mFogColor;
}

void sCamera::Viewport::drawScene(cTrans* trans, u32 reuse) {
  if (!trans || !trans->mpState) return;
  SceneParams& p = mParams[sceneBufferIndex()];
  // These two values are not written here: updateToneMapFactors fills them, in the block with the
  // same buffer index.
  sceneBindPointer(trans, gQdLHDREncodeFactor, &p.mLHDREncode);
  sceneBindPointer(trans, gQdLHDRDecodeFactor, &p.mLHDRDecode);

  const sCamera* system = sCamera::get();
  const f32 blend = system ? system->mViewBlend : 0.0f;
  ZeMatrix view = mView, proj = mProj;
  // The weight belongs to the previous matrices: 0.25 takes a quarter of mPrevView and three
  // quarters of mView.
  if (blend > 0.0f) {
    view = sceneBlendMatrix(mPrevView, mView, blend);
    proj = sceneBlendMatrix(mPrevProj, mProj, blend);
  }
  // The sub-pixel shift: 2·offset / size in clip units.
  const s32 width = mRegion.right - mRegion.left, height = mRegion.bottom - mRegion.top;
  ZeMatrix shift;
  shift.m[3].x = system && width ? 2.0f * system->mSubPixelX / f32(width) : 0.0f;
  shift.m[3].y = system && height ? 2.0f * system->mSubPixelY / f32(height) : 0.0f;
  // With row vectors this adds row 3 of the shift times w to the clip position, so after the
  // divide the offset is the same at every depth. An offset of 0.5 on a region 1280 wide comes to
  // 0.00078125.
  proj = proj * shift;
  const s32 rect[4] = {mRegion.left, mRegion.top, mRegion.right, mRegion.bottom};
  trans->setViewProjection(view, proj, rect);

  const sRender* render = sRender::get();
  if (render && render->isStereoEnabled() && render->mStereoActive)
    setStereoCullPlanes(view, proj, trans, 0.0f);
  // Comes after the stereo planes because both write the same six planes and the test camera's
  // must win. The view and projection stay the viewport's own.
  if (uCamera* test = mpTestCamera.get()) {
    ZeMatrix testView, testProj;
    test->getProjectionMatrix(&testProj);
    test->getViewMatrix(&testView);
    sceneWritePlanes(trans, testView * testProj);
  }

  const cTrans::PassState& s = *trans->mpState;
  if (!reuse) {
    const ZeVector3 eye(s.mViewI.m[3].x, s.mViewI.m[3].y, s.mViewI.m[3].z);
    writeFog(p, eye);
    p.mView = sceneTransposed(view);
    p.mProj = sceneTransposed(proj);
    p.mViewProj = sceneTransposed(view * proj);
    p.mPrevView = sceneTransposed(mPrevView);
    p.mPrevProj = sceneTransposed(mPrevProj);
    p.mPrevViewProj = sceneTransposed(mPrevView * mPrevProj);
    p.mEyePos = s.mViewI.m[3];
  }

  // The parameters point into the block instead of copying it, so it must not be rewritten while
  // draws still read it.
  sceneBindPointer(trans, gQdView, &p.mView);
  sceneBindPointer(trans, gQdProj, &p.mProj);
  sceneBindPointer(trans, gQdViewProj, &p.mViewProj);
  sceneBindPointer(trans, gQdPrevView, &p.mPrevView);
  sceneBindPointer(trans, gQdPrevProj, &p.mPrevProj);
  sceneBindPointer(trans, gQdPrevViewProj, &p.mPrevViewProj);
  sceneBindPointer(trans, gQdEyePos, &p.mEyePos);
  sceneBindPointer(trans, gQdFogColor, &p.mFogColor);
  sceneBindPointer(trans, gQdFogFactor, &p.mFogFactor);
  sceneBindPointer(trans, gQdFogPlane, &p.mFogPlane);
  sceneBindPointer(trans, gQdFogPlaneFactor, &p.mFogPlaneFactor);
  // The fog colour's w is the switch. It is read from the block, so a call with reuse set depends
  // on writeFog having run for this buffer index.
  sceneBindValue(trans, gQdFogEnable, p.mFogColor.w > 0.0f ? 1 : 0);
  sceneBindValue(trans, gQdParaboloidProjection, 0);
  sceneBindPointer(trans, gQdParaboloidFactor, kSceneZeroVector);

  // Texture-coordinate limits of the region, half a texel inside. A
  // reference texture without pixels has none to give.
  if (s.mpRefTexture && s.mRefWidth && s.mRefHeight) {
    const f32 w = f32(s.mRefWidth), h = f32(s.mRefHeight);
    const f32 uvMin[4] = {f32(mRegion.left + 1) / w, f32(mRegion.top + 1) / h, 0, 0};
    const f32 uvMax[4] = {f32(mRegion.right - 1) / w, f32(mRegion.bottom - 1) / h, 0, 0};
    trans->setVectorIfChanged(gQdScreenUVMin, uvMin);
    trans->setVectorIfChanged(gQdScreenUVMax, uvMax);
  }
}

// Widens the culling frustum sideways only: the horizontal half-angle is recovered from an
// unprojected near corner, mStereoAdjust degrees are added, and the planes come from a projection
// rebuilt with the result. A half-angle of 45 degrees with 5 added gives t = tan 50°, about 1.19.
// A positive farDistance replaces the projection's own far distance.
void sCamera::Viewport::setStereoCullPlanes(const ZeMatrix& view, const ZeMatrix& projection, cTrans* trans,
                                            f32 farDistance) {
  if (!trans || !trans->mpState) return;
  const ZeMatrix inverse = ZeGeomMath::inverse(projection);
  const ZeVector3 farCorner = sceneUnproject(inverse, 1, 1, 1), nearCorner = sceneUnproject(inverse, 1, 1, 0);
  const f32 n = -nearCorner.z;
  const f32 f = farDistance > 0.0f ? farDistance : -farCorner.z;
  // Without a perspective there is no half-angle to widen.
  if (!(n > 0.0f) || nearCorner.y == 0.0f || n == f) return;
  const f32 t = std::tan(std::atan(nearCorner.x / n) + mStereoAdjust * uCamera::kDegToRad);
  ZeMatrix wide;
  wide.m[0] = ZeVector4(1.0f / t, 0, 0, 0);
  wide.m[1] = ZeVector4(0, n / nearCorner.y, 0, 0);
  // Rows 2 and 3 send z = -n to depth 0 and z = -f to depth 1 after the divide by w; n - f is the
  // divisor, which is why n == f returns early.
  wide.m[2] = ZeVector4(0, 0, f / (n - f), -1);
  wide.m[3] = ZeVector4(0, 0, n * f / (n - f), 0);
  sceneWritePlanes(trans, view * wide);
}
