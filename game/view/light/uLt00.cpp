// Pulsing point light.
#include "game/view/light/uLt00.h"

#include "core/object/ZePropertyList.h"
#include "game/view/light/uFlickerLight.h"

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
  // The flicker light's pulse: the same sine over the same phase.
  const f32 k = uFlickerLight::stepPulse(&mPhase, mInfo.mIntensitySpeed, mInfo.mIntensityMin, mInfo.mIntensityMax);
  mColor.x = mInfo.mDiffuseColor.x * k;
  mColor.y = mInfo.mDiffuseColor.y * k;
  mColor.z = mInfo.mDiffuseColor.z * k;
}
