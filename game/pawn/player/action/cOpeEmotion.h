// The player's partner-command (emotion) operation: how long the command
// choice stays on screen and whether a command was just confirmed. The HUD's
// partner-command panel follows it.
#pragma once

#include "core/ZeTypes.h"

class cOpeEmotion {
public:
  cOpeEmotion() = default;

  f32 mTimerDisp = 0.0f;  // above 0 while the choice is shown
  u8 mConfirm = 0;        // set in the frame a command is confirmed
};
