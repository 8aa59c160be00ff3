// A player's sub-screen overlay. This form keeps its player number and owner;
// the owner is cleared before the player kills it, so the overlay never
// reads a player that is going. Its pages are not here yet.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uIdSubScreen00 : public cUnit {
  ZE_DTI_DECLARE(uIdSubScreen00)
public:
  uIdSubScreen00() = default;

  static uIdSubScreen00* create(s32 playerNo, cUnit* owner);

  s32 mPlayerNo = -1;
  cUnitHandle mpOwner;
};
