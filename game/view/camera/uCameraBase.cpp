// Camera base: its record (which makes no camera), properties, matrices and
// view volume.
#include "game/view/camera/uCameraBase.h"

#include "core/object/ZePropertyList.h"
#include "game/view/camera/cCameraMath.h"

ZE_DTI_DEFINE_NOINSTANCE(uCameraBase, uCamera, 0, 0)

uCameraBase::uCameraBase() {
  mNearPlane = kDefaultNearPlane;
  aimAtPose();
  updateFrustum();
}

void uCameraBase::registerProperties(ZePropertyList* list) {
  uCamera::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Coord");
  list->addAccessor<&uCameraBase::getParentUnit, &uCameraBase::setParentUnit>(this, "mpParent", ZeProperty::kClassRef);
  list->addMember(this, "mParentNo", ZeProperty::kS32, &mParentNo);
  list->addAccessor<&uCameraBase::getTargetUnit, &uCameraBase::setTargetUnit>(this, "mpTarget", ZeProperty::kClassRef);
  list->addMember(this, "mTargetNo", ZeProperty::kS32, &mTargetNo);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Control");
  list->addMember(this, "mControlPad", ZeProperty::kS32, &mControlPad);
  list->addMember(this, "mControlSpeed", ZeProperty::kVector3, &mControlSpeed);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Etc");
  list->addMember(this, "mCameraAim", ZeProperty::kVector3, &mCameraAim);
  list->addMember(this, "mUpAim", ZeProperty::kVector3, &mUpAim);
  list->addMember(this, "mTargetAim", ZeProperty::kVector3, &mTargetAim);
  list->addMember(this, "mFovAim", ZeProperty::kF32, &mFovAim);
  list->addMember(this, "mRefreshFlag", ZeProperty::kU32, &mRefreshFlag);
  list->addMember(this, "mInterFlag", ZeProperty::kU32, &mInterFlag);
  list->addMember(this, "mInterSec", ZeProperty::kF32, &mInterSec);
  list->addMember(this, "mTracking", ZeProperty::kF32, &mTracking);
  list->addMember(this, "mbInitial", ZeProperty::kBool, &mbInitial);
  list->addMember(this, "mbAdjust", ZeProperty::kBool, &mbAdjust);
  list->addMember(this, "mbFinal", ZeProperty::kBool, &mbFinal);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

ZeMatrix* uCameraBase::getViewMatrix(ZeMatrix* out) {
  ZeMatrix::makeLookAt(*out, mCameraPos, mTargetPos, mCameraUp);
  return out;
}

ZeMatrix* uCameraBase::getProjectionMatrix(ZeMatrix* out) {
  // The projection changes only with its four values, which most frames
  // keep: the last one is kept with them.
  const f32 key[4] = {mNearPlane, mFarPlane, mFov, mAspect};
  if (!(key[0] == mProjectionKey[0] && key[1] == mProjectionKey[1] && key[2] == mProjectionKey[2] &&
        key[3] == mProjectionKey[3])) {
    ZeMatrix::makePerspective(mProjection, mNearPlane, mFarPlane, mFov * cameramath::kDegToRad, mAspect);
    for (u32 i = 0; i < 4; ++i) mProjectionKey[i] = key[i];
  }
  *out = mProjection;
  return out;
}

void uCameraBase::update(f32) {
  uCamera::move();
  mbInitial = false;
  updateFrustum();
}

namespace {

// The determinant of a 4x4 matrix by the 2x2 minors of its top and bottom
// row pairs.
f32 determinant(const ZeMatrix& m) {
  const ZeVector4 &a = m.m[0], &b = m.m[1], &c = m.m[2], &d = m.m[3];
  const f32 s0 = a.x * b.y - b.x * a.y, s1 = a.x * b.z - b.x * a.z, s2 = a.x * b.w - b.x * a.w;
  const f32 s3 = a.y * b.z - b.y * a.z, s4 = a.y * b.w - b.y * a.w, s5 = a.z * b.w - b.z * a.w;
  const f32 c5 = c.z * d.w - d.z * c.w, c4 = c.y * d.w - d.y * c.w, c3 = c.y * d.z - d.y * c.z;
  const f32 c2 = c.x * d.w - d.x * c.w, c1 = c.x * d.z - d.x * c.z, c0 = c.x * d.y - d.x * c.y;
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

}  // namespace

void uCameraBase::updateFrustum() {
  ZeMatrix view, proj;
  getViewMatrix(&view);
  getProjectionMatrix(&proj);
  // A point p is inside when its clip coordinates q = p * (view * proj)
  // keep 0 <= z <= w, -w <= x <= w and -w <= y <= w (the depth range 0 to 1).
  // Each bound is a plane whose coefficients are a sum or difference of the
  // product's columns: the faces of the clip volume carried back into the
  // world, positive inside whatever the handedness. A singular product has
  // no such volume: the planes are then those of the clip volume itself.
  ZeMatrix vp = view * proj;
  if (determinant(vp) == 0.0f) vp = ZeMatrix::identity();
  // Column j of the product, weighted by a and added to b times column 3.
  const auto bound = [&vp](u32 j, f32 a, f32 b) {
    return ZeVector4(a * vp.m[0][j] + b * vp.m[0][3], a * vp.m[1][j] + b * vp.m[1][3],
                     a * vp.m[2][j] + b * vp.m[2][3], a * vp.m[3][j] + b * vp.m[3][3]);
  };
  const ZeVector4 planes[kPlaneNum] = {
      bound(2, 1.0f, 0.0f),   // near: z >= 0
      bound(2, -1.0f, 1.0f),  // far: w - z >= 0
      bound(0, 1.0f, 1.0f),   // left: w + x >= 0
      bound(0, -1.0f, 1.0f),  // right: w - x >= 0
      bound(1, -1.0f, 1.0f),  // top: w - y >= 0
      bound(1, 1.0f, 1.0f),   // bottom: w + y >= 0
  };
  for (u32 n = 0; n < kPlaneNum; ++n) {
    const ZeVector4& p = planes[n];
    const f32 length = ZeVector3(p.x, p.y, p.z).length();
    const f32 scale = length >= cameramath::kTinyLength ? 1.0f / length : 1.0f;
    mFrustum[n] = ZePlane(ZeVector3(p.x * scale, p.y * scale, p.z * scale), p.w * scale);
  }
}
