// The kick switch: a placed switch that a player kicks. Only what the stage
// scripts read of it is here: its kicked bytes, renewed once a frame (byte 0
// this frame, 1 a frame ago, 2 two frames ago; byte 3 is kept free).
#pragma once

#include "game/object/uObjModel.h"

class uOmKickSwitch : public uObjModel {
  ZE_DTI_DECLARE(uOmKickSwitch)
public:
  uOmKickSwitch() = default;
  // A kick that began in the previous frame: set one frame ago, clear two frames ago.
  static bool isJustKicked(const uOmKickSwitch* kickSwitch);
  // Shifts the bytes by a frame and stores this frame's kick.
  void stepKicked(bool kicked) {
    mKicked[2] = mKicked[1];
    mKicked[1] = mKicked[0];
    mKicked[0] = kicked ? 1 : 0;
  }
  u8 mKicked[4] = {};
};
