// Frame-rate system: turns the main system's frame delta into the time values
// the game reads each frame (delta in frames and seconds, the time-speed
// factor, a stop timer), and fixes the main system's base rate at 30.
#pragma once

#include "core/object/cSystem.h"

class sFps : public cSystem {
  ZE_DTI_DECLARE(sFps)
public:
  static constexpr f32 kBaseFps = 30.0f;
  static constexpr f32 kMinDeltaFrame = 0.01f;

  sFps();
  ~sFps() override;
  static sFps* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  // First of the game systems' frame step, so every later system sees this
  // frame's values.
  void move() override;
  // Called by the main system while it creates its systems.
  void reset();

  f32 mDeltaFrame = 0;   // the main system's delta in frames, at least 0.01
  f32 mDeltaSecOrg = 0;  // the delta in seconds
  f32 mDeltaSec = 0;     // the delta in seconds as the game uses it
  f32 mTimeSpeed = 0;    // set and read by game systems
  f32 mStopTimer = 0;    // seconds; counts down while positive

private:
  static sFps* spInstance;
};
