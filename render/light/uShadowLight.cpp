// The shadow-light base: registration, the parent rule and the properties.
#include "render/light/uShadowLight.h"

#include "core/object/ZePropertyList.h"
#include "render/light/sLight.h"
#include "render/light/uLight.h"

// Ties a darkening volume's lifetime to the registry's shadow-light table, and supplies neutral
// answers that leave lights undimmed until a kind overrides them.
ZE_DTI_DEFINE_NOINSTANCE(uShadowLight, cUnit, ZeDTI::kAbstract, 0)

uShadowLight::uShadowLight() {
  if (sLight* registry = sLight::get())
    registry->addShadowLight(this);
  else
    sLight::countUnregistered();
}

uShadowLight::~uShadowLight() {
  // The registry is looked up again because it may be gone by now.
  if (sLight* registry = sLight::get()) registry->removeShadowLight(this);
}

void uShadowLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cUnit::registerProperties(list);
  // The setter narrows the 32-bit property: 0x10003 is stored as 3.
  list->addAccessor<&uShadowLight::getGroup, &uShadowLight::setGroup>(this, "mGroup", P::kU32);
  list->addMember(this, "mIntensity", P::kF32, &mIntensity);
  list->addAccessor<&uShadowLight::getParent, &uShadowLight::setParent>(this, "mpParent", P::kClassRef,
                                                                        P::kAttrReference);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
}

// Called for its side effect of clearing the link; the returned unit is not needed.
void uShadowLight::move() { uLight::followLink(mpParent); }

f32 uShadowLight::getIntensityAt(const ZeVector3&) { return 0.0f; }
bool uShadowLight::intersectsBox(const ZeAABB&) { return false; }
bool uShadowLight::containsPoint(const ZeSphere&) { return false; }
