// The game's pad system: the engine's pads with the game's input rules on
// top. This form holds the system's place in the game's start-up and frame
// and the player manager's per-frame cursor step; the input kinds, the key
// tests and the cursor's rules are not here yet.
#pragma once

#include "input/sPad.h"

class sNoxPad : public sPad {
  ZE_DTI_DECLARE(sNoxPad)
public:
  sNoxPad() = default;
  ~sNoxPad() override = default;
  // The pad system when it is the game's own, else null.
  static sNoxPad* get() {
    sPad* pads = sPad::get();
    return pads ? pads->castTo<sNoxPad>() : nullptr;
  }

  // Once a frame, from the player manager: whether the mouse cursor shows.
  void updateCursor() { ++mCursorUpdateCount; }

  u32 mCursorUpdateCount = 0;  // the steps run so far
};
