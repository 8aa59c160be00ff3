// The flicker light: a point light whose colour pulses along a sine between
// two intensities, one phase step per update. Stage lamps use it.
#pragma once

#include "render/light/uPointLight.h"

class uFlickerLight : public uPointLight {
  ZE_DTI_DECLARE(uFlickerLight)
public:
  uFlickerLight() = default;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;

  // The pulse: phase += speed (degrees), then the intensity between `low` and
  // `high` on the sine of the phase. The screen units' pulse uses it too.
  static f32 stepPulse(f32* phase, f32 speed, f32 low, f32 high);

  ZeVector4 mDiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};  // rgb scaled by the intensity
  f32 mIntensitySpeed = 30.0f;                      // degrees per update
  f32 mIntensityMin = 1.0f;
  f32 mIntensityMax = 2.0f;
  f32 mPhase = 0.0f;  // degrees
};
