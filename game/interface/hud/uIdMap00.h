// The map overlay of one local player. This form holds the two static
// draw-state words its draw hands the primitive system, settled at start-up
// with the screen records; the overlay's unit is not here yet.
#pragma once

#include "core/unit/cUnit.h"

class uIdMap00 : public cUnit {
  ZE_DTI_DECLARE(uIdMap00)
public:
  static constexpr u32 kDrawStateNum = 2;
  // What the words hold before the start-up step settles them.
  static constexpr u32 kDrawStateDefault = 0x2001;
  static u32 sDrawState[kDrawStateNum];
};
