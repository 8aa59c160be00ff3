// The player pawn as far as physics needs it: a melee hit asks the player's
// pad for a vibration.
#pragma once

#include "game/pawn/uPawn.h"

class uPlayer : public uPawn {
  ZE_DTI_DECLARE(uPlayer)
public:
  uPlayer() = default;

  // Keeps the latest request for the vibration system to pick up.
  void requestVibration(s32 no, s32 option) {
    mVibrationNo = no;
    mVibrationOption = option;
    ++mVibrationRequests;
  }

  s32 mVibrationNo = -1;
  s32 mVibrationOption = 0;
  u32 mVibrationRequests = 0;
};
