// The flicker light: its properties and the pulse of its colour.
#include "game/view/light/uFlickerLight.h"

#include <cmath>

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uFlickerLight, uPointLight, 0, 0)

namespace {
// Degrees to radians as the pulse has always converted them.
constexpr f32 kFlickerDegToRad = 0.017453292f;
// Routine bytes of a running pulse; any other freezes the colour.
constexpr u8 kFlickerStart = 0, kFlickerRun = 1;
}  // namespace

void uFlickerLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uPointLight::registerProperties(list);
  list->addMember(this, "mDiffuseColor", P::kVector4, &mDiffuseColor);
  list->addMember(this, "mIntensitySpeed", P::kF32, &mIntensitySpeed);
  list->addMember(this, "mIntensityMin", P::kF32, &mIntensityMin);
  list->addMember(this, "mIntensityMax", P::kF32, &mIntensityMax);
}

void uFlickerLight::init() {
  mPhase = 0.0f;
  mRno &= ~0xFFu;
}

f32 uFlickerLight::stepPulse(f32* phase, f32 speed, f32 low, f32 high) {
  *phase += speed;
  const f32 t = (std::sin(*phase * kFlickerDegToRad) + 1.0f) * 0.5f;
  return (1.0f - t) * low + t * high;
}

void uFlickerLight::move() {
  uPointLight::move();
  // Only the routine byte changes: the rest of mRno is the owner's.
  if (getMode() == kFlickerStart)
    mRno = (mRno & ~0xFFu) | kFlickerRun;
  else if (getMode() != kFlickerRun)
    return;
  const f32 intensity = stepPulse(&mPhase, mIntensitySpeed, mIntensityMin, mIntensityMax);
  mColor.x = mDiffuseColor.x * intensity;
  mColor.y = mDiffuseColor.y * intensity;
  mColor.z = mDiffuseColor.z * intensity;
}
