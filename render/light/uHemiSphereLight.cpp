// Hemisphere light unit.
#include "render/light/uHemiSphereLight.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uHemiSphereLight, cUnit, 0, 0)

void uHemiSphereLight::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mGroup", ZeProperty::kU32, &mGroup);
  list->addMember(this, "mSkyColor", ZeProperty::kVector4, &mSkyColor);
  list->addMember(this, "mGroundColor", ZeProperty::kVector4, &mGroundColor);
}
