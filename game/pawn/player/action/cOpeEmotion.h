// The player's partner-command (emotion) operation: how long the command
// choice stays on screen and whether a command was just confirmed. The HUD's
// partner-command panel follows it.
#pragma once

#include "core/ZeTypes.h"

class cOpeEmotion {
public:
  cOpeEmotion() = default;
  // Closed, nothing confirmed, no emotion chosen.
  void reset() {
    mTimerDisp = 0.0f;
    mConfirm = 0;
    mChoice = kNoChoice;
  }
  static constexpr s32 kNoChoice = -1;
  s32 mChoice = kNoChoice;  // the posted emotion

  f32 mTimerDisp = 0.0f;  // above 0 while the choice is shown
  u8 mConfirm = 0;        // set in the frame a command is confirmed
};
