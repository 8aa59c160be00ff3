// Pulsing point light.
#include "game/view/light/uLt00.h"

#include "core/object/ZePropertyList.h"
#include "game/view/light/LightPulse.h"

ZE_DTI_DEFINE(uLt00, uPointLight, 0, 0)

void uLt00::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mInfo", ZeProperty::kClass, &mInfo);
  uPointLight::registerProperties(list);
}

void uLt00::init() {
  mRno = 0;
  mPhase = 0.0f;
}

void uLt00::move() {
  uPointLight::move();
  if (mRno > 1) return;
  mRno = 1;
  lightpulse::step(&mPhase, mInfo.mIntensitySpeed, mInfo.mIntensityMin, mInfo.mIntensityMax, mInfo.mDiffuseColor,
                   &mColor);
}
