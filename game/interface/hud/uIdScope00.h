// A player's scope overlay. This form keeps what its player gives it at
// set-up (player number, hand type, owner, draw switch) so the player's code
// and tests can read it back; the overlay's own frame and drawing are not
// here yet.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uIdScope00 : public cUnit {
  ZE_DTI_DECLARE(uIdScope00)
public:
  uIdScope00() = default;

  // Joins the unit manager's interface line; null when the unit heap is full.
  static uIdScope00* create(s32 playerNo, u8 handType, cUnit* owner, bool draw);

  s32 mPlayerNo = -1;
  u8 mHandType = 0;
  cUnitHandle mpOwner;
};
