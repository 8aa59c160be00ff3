// The camera system: construction of the eight viewports, the per-frame move
// (regions, tone-map factors, matrices and frustum planes), the viewport
// cameras, the blank-area clears and the frustum tests.
#include "render/camera/sCamera.h"

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"

ZE_DTI_DEFINE(sCamera, cSystem, 0, 0)

sCamera* sCamera::spInstance = nullptr;

namespace {

constexpr u32 kBlankListReserve = 32;
constexpr u16 kCameraGroupAttr = 6;

// Clip-box corners: x and y in {+1, −1}, z 1 (far) or 0 (near).
constexpr f32 kCameraClipCorners[8][3] = {{1, 1, 1},  {1, 1, 0},  {-1, 1, 1},  {-1, 1, 0},
                                          {1, -1, 1}, {1, -1, 0}, {-1, -1, 1}, {-1, -1, 0}};
// Three corners of each face: right (x = +1), left, top (y = +1), bottom,
// far (z = 1), near (z = 0).
constexpr int kCameraFaceCorners[6][3] = {{4, 1, 0}, {2, 3, 6}, {0, 1, 2}, {6, 5, 4}, {0, 2, 4}, {5, 3, 1}};

// What the shader system reads of the camera system. It lives as long as the
// program, so the shader system may ask it after the camera system is gone.
class CameraShaderQuery final : public sShader::CameraQuery {
public:
  bool isPaused() override { return sCamera::get() && sCamera::get()->mPause; }
  f32 getParamBlend() override { return sCamera::get() ? sCamera::get()->mParamBlend : 0.0f; }
  f32 getFogAlpha(u32 viewportNo) override {
    sCamera* camera = sCamera::get();
    sCamera::Viewport* v = camera ? camera->getViewport(viewportNo) : nullptr;
    return v ? v->mFogColor.w : 0.0f;
  }
};
CameraShaderQuery gCameraShaderQuery;

ZeVector3 cameraClipToWorld(const ZeMatrix& inverse, const f32 c[3]) {
  const ZeVector4 p = ZeGeomMath::transform4(ZeVector4(c[0], c[1], c[2], 1), inverse);
  return {p.x / p.w, p.y / p.w, p.z / p.w};
}

}  // namespace

sCamera::sCamera() {
  for (u32 i = 0; i < kViewportNum; ++i) {
    mViewport[i].mNo = u8(i);
    mViewport[i].mSceneNo = u8(kViewportNum - 1 - i);
  }
  mViewport[0].mAttr = kMainViewportAttr;
  mBlankList[0].reserve(kBlankListReserve);
  mBlankList[1].reserve(kBlankListReserve);
  refreshScreenRect();
  spInstance = this;
  sShader::setCameraQuery(&gCameraShaderQuery);
}

sCamera::~sCamera() {
  if (spInstance == this) spInstance = nullptr;
}

void sCamera::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cSystem::registerProperties(list);
  list->addMember(this, "mUseShadowSubPixel", P::kBool, &mUseShadowSubPixel);
  list->addMarker(this, P::kGroup, "Viewport", kCameraGroupAttr);
  list->addArray(this, "mViewport", P::kClass, mViewport, P::kAttrArray);
  list->addMarker(this, P::kGroupEnd, "", kCameraGroupAttr);
  list->addMember(this, "mPause", P::kBool, &mPause);
  list->addMember(this, "mBlankColor", P::kColor, &mBlankColor);
}

void sCamera::cleanup() {
  for (Viewport& v : mViewport) {
    v.mpCamera.clear();
    v.mbHasCamera = false;
  }
}

void sCamera::refreshScreenRect() {
  const sRender* render = sRender::get();
  mScreenRect =
      ZeRect{0, 0, render ? render->mScreenSize.mWidth : 0, render ? render->mScreenSize.mHeight : 0};
}

bool sCamera::isFrozen() const {
  const sMain* main = sMain::get();
  return mPause || (main && main->isPaused());
}

void sCamera::setViewportCamera(u32 n, uCamera* camera) {
  if (n >= kViewportNum) return;
  Lock guard = lock();
  mViewport[n].mpCamera = camera;
  mViewport[n].mbHasCamera = mViewport[n].mpCamera.get() != nullptr;
}

uCamera* sCamera::getViewportCamera(u32 n) {
  if (n >= kViewportNum) return nullptr;
  Lock guard = lock();
  return mViewport[n].mpCamera.get();
}

void sCamera::buildFrustumPlanes(const ZeMatrix& viewProj, ZeVector4 out[6]) {
  const ZeMatrix inverse = ZeGeomMath::inverse(viewProj);
  ZeVector3 w[8];
  ZeVector3 centre;
  for (int i = 0; i < 8; ++i) {
    w[i] = cameraClipToWorld(inverse, kCameraClipCorners[i]);
    centre += w[i];
  }
  centre *= 0.125f;
  for (int f = 0; f < 6; ++f) {
    ZePlane plane;
    ZePlane::setPoints(w[kCameraFaceCorners[f][0]], w[kCameraFaceCorners[f][1]], w[kCameraFaceCorners[f][2]],
                       plane);
    // A mirrored view turns the corner order around; the box's centre
    // tells which side is inside.
    if (plane.distance(centre) < 0.0f) {
      plane.n = -plane.n;
      plane.e = -plane.e;
    }
    out[f] = ZeVector4(plane.n.x, plane.n.y, plane.n.z, plane.e);
  }
}

void sCamera::move() {
  const bool frozen = isFrozen();
  if (!frozen) mSubPixelX = mSubPixelY = 0.0f;
  sRenderVibrationHook* vibration = sRenderHooks::getVibrationHook();
  for (u32 i = 0; i < kViewportNum; ++i) {
    Viewport& v = mViewport[i];
    v.updateRegion();
    v.updateToneMapFactors();
    uCamera* camera = v.mpCamera.get();
    v.mbHasCamera = camera != nullptr;
    const s32 width = v.mRegion.right - v.mRegion.left, height = v.mRegion.bottom - v.mRegion.top;
    // An empty region has no aspect: the camera keeps the one it had.
    if (camera && (v.mAttr & kAttrAspectFromRegion) && height != 0)
      camera->mAspect = f32(width) / f32(height);
    if (!frozen) {
      v.mPrevView = v.mView;
      v.mPrevProj = v.mProj;
    }
    if (!camera) {
      v.mView = ZeMatrix::identity();
      v.mProj = ZeMatrix::identity();
      continue;
    }
    if (vibration && vibration->isShakeEnabled(i))
      vibration->getShakenView(&v.mView, i, camera);
    else
      camera->getViewMatrix(&v.mView);
    camera->getProjectionMatrix(&v.mProj);
    const u32 state = camera->getState();
    if (state == cUnit::kStateInit || state == cUnit::kStateActive) {
      buildFrustumPlanes(v.mView * v.mProj, v.mPlane);
    } else {
      // Past the active state: this move still used the camera's matrices,
      // the next one runs without it.
      Lock guard = lock();
      v.mpCamera.clear();
      v.mbHasCamera = false;
    }
  }
}

void sCamera::clearBlankAreas(const ZeRect& rect, cTrans* trans, u32 sceneLimit) {
  std::vector<ZeRect>* source = &mBlankList[0];
  std::vector<ZeRect>* result = &mBlankList[1];
  source->clear();
  source->push_back(rect);
  for (const Viewport& v : mViewport) {
    if (!v.mActive || !(v.mAttr & kAttrScreen) || v.mSceneNo >= sceneLimit) continue;
    result->clear();
    for (const ZeRect& r : *source) {
      ZeRect pieces[4];
      const u32 n = ZeRect::subtract(pieces, v.mRegion, r);
      result->insert(result->end(), pieces, pieces + n);
    }
    std::swap(source, result);
  }
  if (!trans) return;
  for (const ZeRect& r : *source) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    auto* clear = trans->addRecord<cTransClear>();
    if (!clear) return;
    clear->mCode = CMD_CLEAR;
    clear->mHasRect = 1;
    clear->mFlags = cTransClear::kColour;
    clear->mColour = mBlankColor;
    clear->mDepth = 1.0f;
    clear->mStencil = 0;
    clear->mRect[0] = r.left;
    clear->mRect[1] = r.top;
    clear->mRect[2] = r.right;
    clear->mRect[3] = r.bottom;
  }
}
