// The held-input speed factor.
#include "game/pawn/motion/cTurbo.h"

#include <algorithm>

// Times how long the input stays above kHeld and, once that reaches kHoldMax, ramps the factor up
// to its cap.
ZE_DTI_DEFINE(cTurbo, ZeObject, 0, 0)

void cTurbo::init() {
  mHoldTime = 0;
  mTurboRate = kRateMin;
}

void cTurbo::update(f32 dt, f32 input) {
  if (input > kHeld) {
    mHoldTime += dt;
  } else {
    mHoldTime = 0;
    mTurboRate = kRateMin;
  }
  // From 1.0 the cap is two time units away.
  if (mHoldTime >= kHoldMax) mTurboRate += kRise * dt;
  mTurboRate = std::clamp(mTurboRate, kRateMin, kRateMax);
  mHoldTime = std::clamp(mHoldTime, 0.0f, kHoldMax);
}
