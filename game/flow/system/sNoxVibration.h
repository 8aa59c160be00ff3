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
};
