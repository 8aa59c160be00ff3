// A player's weapon-ring overlay. This form keeps what its player gives it at
// set-up (player number, hand type, owner); the ring's drawing and its
// animations are not here yet.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uIdWpSlot00 : public cUnit {
  ZE_DTI_DECLARE(uIdWpSlot00)
public:
  uIdWpSlot00() = default;

  static uIdWpSlot00* create(s32 playerNo, u8 handType, cUnit* owner);

  s32 mPlayerNo = -1;
  u8 mHandType = 0;
  cUnitHandle mpOwner;
};
