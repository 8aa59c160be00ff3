// Camera-bound rain effect: plays its effect list around the camera of the
// viewports its viewport byte names. A stage with automatic rain makes one
// per viewport.
#pragma once

#include "effect/uEffectVFR.h"

class uEfCamRain : public uEffectVFR {
  ZE_DTI_DECLARE(uEfCamRain)
public:
  uEfCamRain() = default;

  u8 mViewport = 0;  // viewport mask
  u8 mMode = 0;      // 0 falling, 1 slanting
};
