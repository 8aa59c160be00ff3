// The game's vibration system: the pad motors' requests, on the input layer's
// vibration system. This form holds the system's place in the game's start-up
// and frame and the release of every running request; the game's own
// requests are not here yet.
#pragma once

#include "input/sVibration.h"

class sNoxVibration : public sVibration {
  ZE_DTI_DECLARE(sNoxVibration)
public:
  sNoxVibration() = default;
  ~sNoxVibration() override = default;
  // The vibration system when it is the game's own, else null.
  static sNoxVibration* get() {
    sVibration* vibration = sVibration::get();
    return vibration ? vibration->castTo<sNoxVibration>() : nullptr;
  }

  // Stops every request at once and gives back the vibration tables its
  // eight slots hold (a stage's end).
  void releaseAll() { stopAll(); }

  // Stops the previous request and starts vibration list n for the target
  // mask (bits 16, 32, 64 and 128: the four player characters); the pads
  // behind the characters come with the game's own requests, so this form
  // keeps the latest request. Answers the request number.
  s32 requestVibration(s32 list, u32 targets) {
    mLastList = list;
    mLastTargets = targets;
    return s32(++mRequestCount);
  }
  s32 mLastList = -1;
  u32 mLastTargets = 0;
  u32 mRequestCount = 0;
};
