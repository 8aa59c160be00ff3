// Camera base: its record (which makes no camera), properties, matrices and
// view volume.
#include "game/view/camera/uCameraBase.h"

#include "core/object/ZePropertyList.h"
#include "game/view/camera/cCameraMath.h"
#include "geometry/ZeGeomMath.h"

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
  ZeMatrix::makePerspective(*out, mNearPlane, mFarPlane, mFov * cameramath::kDegToRad, mAspect);
  return out;
}

void uCameraBase::update(f32) {
  uCamera::move();
  mbInitial = false;
  updateFrustum();
}

void uCameraBase::updateFrustum() {
  ZeMatrix view, proj;
  getViewMatrix(&view);
  getProjectionMatrix(&proj);
  // A singular product inverts to the identity: the planes are then those of
  // the clip volume itself.
  const ZeMatrix inverse = ZeGeomMath::inverse(view * proj);
  ZeVector3 corner[8];  // index x + 2y + 4z, each coordinate 0 for -1 (depth 0), 1 for +1
  for (u32 i = 0; i < 8; ++i) {
    const ZeVector4 clip(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : 0.0f, 1.0f);
    const ZeVector4 p = ZeGeomMath::transform4(clip, inverse);
    const f32 w = p.w != 0.0f ? 1.0f / p.w : 1.0f;
    corner[i] = ZeVector3(p.x * w, p.y * w, p.z * w);
  }
  // Three corners of each face, in an order whose normal points into the
  // volume when the clip-to-world map keeps its handedness.
  static constexpr u8 kFace[kPlaneNum][3] = {
      {0, 1, 3},  // near
      {4, 6, 7},  // far
      {0, 2, 6},  // left
      {1, 5, 7},  // right
      {2, 3, 7},  // top
      {0, 4, 5},  // bottom
  };
  ZeVector3 centre;
  for (const ZeVector3& c : corner) centre += c * 0.125f;
  for (u32 n = 0; n < kPlaneNum; ++n) {
    ZePlane& plane = mFrustum[n];
    ZePlane::setPoints(corner[kFace[n][0]], corner[kFace[n][1]], corner[kFace[n][2]], plane);
    // A mirroring view (or projection) turns the map's handedness round.
    if (plane.distance(centre) < 0.0f) {
      plane.n = -plane.n;
      plane.e = -plane.e;
    }
  }
}

bool uCameraBase::isSphereVisible(const ZeSphere& sphere) const {
  const ZeVector3 c(sphere.c.x, sphere.c.y, sphere.c.z);
  for (const ZePlane& plane : mFrustum)
    if (-sphere.c.w > plane.n.dot(c) + plane.e) return false;
  return true;
}
