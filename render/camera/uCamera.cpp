// Camera unit base: its class record and the "Camera" property group.
#include "render/camera/uCamera.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"

ZE_DTI_DEFINE_NOINSTANCE(uCamera, cUnit, ZeDTI::kAbstract, 0)

void uCamera::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Camera");
  list->addMember(this, "mCameraPos", ZeProperty::kVector3, &mCameraPos);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mCameraUp", ZeProperty::kVector3, &mCameraUp);
  list->addMember(this, "mNearPlane", ZeProperty::kF32, &mNearPlane);
  list->addMember(this, "mFarPlane", ZeProperty::kF32, &mFarPlane);
  list->addMember(this, "mFov", ZeProperty::kF32, &mFov);
  list->addMember(this, "mAspect", ZeProperty::kF32, &mAspect);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// Asks the virtual getViewMatrix, so whatever a subclass adds to the view is included. An
// unrotated view with translation row (0, -200, -700) gives the eye (0, 200, 700).
ZeVector3* uCamera::getEyePos(ZeVector3* out) {
  ZeMatrix view;
  const ZeMatrix& m = *getViewMatrix(&view);
  const ZeVector4& t = m.m[3];
  // The view carries the eye to the origin, so the eye is -t times the inverse rotation. Dotting
  // with the rows uses the transpose as that inverse, which holds only while the rows are unit
  // length and perpendicular.
  auto along = [&](int row) { return -(t.x * m.m[row].x + t.y * m.m[row].y + t.z * m.m[row].z); };
  *out = ZeVector3(along(0), along(1), along(2));
  return out;
}
