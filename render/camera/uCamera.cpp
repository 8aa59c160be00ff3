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

ZeVector3* uCamera::getEyePos(ZeVector3* out) {
  ZeMatrix view;
  const ZeMatrix inverse = ZeGeomMath::inverse(*getViewMatrix(&view));
  *out = ZeVector3(inverse.m[3].x, inverse.m[3].y, inverse.m[3].z);
  return out;
}
