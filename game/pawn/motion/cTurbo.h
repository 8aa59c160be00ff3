// A speed factor that grows while an input is held past a threshold and
// falls back at once when it is let go.
#pragma once

#include "core/object/ZeObject.h"

class cTurbo : public ZeObject {
  ZE_DTI_DECLARE(cTurbo)
public:
  static constexpr f32 kRateMin = 1.0f, kRateMax = 1.2f;
  static constexpr f32 kHoldMax = 3.0f;
  static constexpr f32 kHeld = 0.9f;  // an input above this counts as held
  static constexpr f32 kRise = 0.1f;  // per time unit once held for kHoldMax

  cTurbo() = default;
  void init();
  void update(f32 dt, f32 input);

  f32 mTurboRate = kRateMin;
  f32 mHoldTime = 0;
};
