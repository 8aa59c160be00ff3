// The game's vibration system: the pad motors' requests, on the input layer's
// vibration system. This form holds the system's place in the game's start-up
// and frame; the game's own requests are not here yet.
#pragma once

#include "input/sVibration.h"

class sNoxVibration : public sVibration {
  ZE_DTI_DECLARE(sNoxVibration)
public:
  sNoxVibration() = default;
  ~sNoxVibration() override = default;
};
