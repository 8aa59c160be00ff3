// The light unit base: registration, the attribute rule and the properties.
#include "render/light/uLight.h"

#include "core/object/ZePropertyList.h"
#include "render/light/sLight.h"

ZE_DTI_DEFINE_NOINSTANCE(uLight, cUnit, ZeDTI::kAbstract, 0)

uLight::uLight() {
  // A light made before any registry exists is counted and stays unlit; the
  // refusal of a full table is counted by the registry.
  if (sLight* registry = sLight::get())
    registry->addLight(this);
  else
    sLight::countUnregistered();
}

uLight::~uLight() {
  if (sLight* registry = sLight::get()) registry->removeLight(this);
}

void uLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cUnit::registerProperties(list);
  list->addAccessor<&uLight::getAttr, &uLight::setAttr>(this, "mAttr", P::kU32);
  list->addMember(this, "mGroup", P::kU32, &mGroup);
  list->addMember(this, "mLightMask", P::kFloat2, &mLightMask);
  list->addAccessor<&uLight::getPriority, &uLight::setPriority>(this, "mPriority", P::kU32);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addAccessor<&uLight::getDiffuseFactor, &uLight::setDiffuseFactor>(this, "mDiffuseFactor", P::kF32);
}

bool uLight::evaluateSH(const ZeVector3&, f32*) { return false; }
bool uLight::intersectsBox(const ZeAABB&) { return false; }
bool uLight::containsPoint(const ZeSphere&) { return false; }

void uLight::setAttr(u32 value) {
  mAttr = mLightKind == kKindNone ? u8(value & ~u32(kAttrPerPixel)) : u8(value);
}

