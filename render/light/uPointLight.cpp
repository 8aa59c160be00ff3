// The point light: parent following, fall-off and range tests.
#include "render/light/uPointLight.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeCurve.h"
#include "geometry/ZeGeomMath.h"
#include "render/light/cLightVolume.h"
#include "render/light/sLight.h"

// Keeps a ranged light's world position in step with its parent and answers range queries from it.
// move refreshes mWorldPos, which the sphere, box and SH queries read, so a changed mPos or parent
// takes effect only after the next move.
ZE_DTI_DEFINE(uPointLight, uLight, 0, 0)

uPointLight::uPointLight() {
  mLightKind = kKindPoint;
  mAttr = kAttrPerPixel | kAttrBounded;
}

void uPointLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addAccessor<&uPointLight::getParent, &uPointLight::setParent>(this, "mpParent", P::kClassRef,
                                                                      P::kAttrReference);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

void uPointLight::move() {
  // An ended parent is dropped here, and mPos then counts as a world position.
  uCoord* parent = followLink(mpParent);
  mWorldPos = parent ? ZeGeomMath::transformPoint(mPos, parent->getJointMatrix(mParentNo)) : mPos;
}

bool uPointLight::getPosition(ZeVector3* sphere) {
  *sphere = ZeVector3(mWorldPos.x, mWorldPos.y, mWorldPos.z, mEnd);
  return true;
}

bool uPointLight::intersectsBox(const ZeAABB& box) {
  // mbReachesAll answers before the box is looked at.
  return mbReachesAll || cLightVolume::rangeCubeTouchesBox(mWorldPos, mEnd, box);
}
