// Grabs of the common humanoid enemy: the help prompt that other players get
// while a partner is held, the grab ends, and the event actions the grabs
// push onto the held player. Ends in cEm10ActCatch.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/em10/cEm10ActPrompt.h"
#include "game/pawn/work/cEventAct.h"

// A grab: help prompt for the others, the held player's own button apart,
// the position saved before the grab, the grab's two effects.
class cEm10ActGrab : public cEm10ActPrompt {
public:
  // Saves the position the end restores.
  void start() override;
  void end() override;
  ZeVector3 mSavedPos{0, 0, 0};
  u8 mbSavedPos = 0;
  s32 mEffectHandle2 = -1;
  // Push-out node 0's kind (its first attribute word) as the grab found it;
  // the damaged grabs give it back at their end.
  u32 mNodeKind = 0;
};
class cEm10ActNeckHang : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(153, cEm10ActNeckHang)
};
class cEm10ActNeckHangDmg : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(154, cEm10ActNeckHangDmg)
};
class cEm10ActBackHold : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(155, cEm10ActBackHold)
};
class cEm10ActBackHoldDmg : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(156, cEm10ActBackHoldDmg)
};

// The held player's side of the grabs and of two attacks (their bodies come
// with the enemy's action starts).
#define GW_EM10_PL_ACTION_TABLE(X) \
  X(cEm10ActNeckHang_PL)           \
  X(cEm10ActNeckHangEscape_PL)     \
  X(cEm10ActBackHold_PL)           \
  X(cEm10ActBackHoldEscape_PL)     \
  X(cEm10ActAtkSkarnEat_PL)        \
  X(cEm10ActAtkSpearBig_PL)
#define GW_EM10_PL_ACTION_DECLARE(Class) \
  class Class : public cEventAct {       \
    ZE_DTI_DECLARE(Class)                \
  };
GW_EM10_PL_ACTION_TABLE(GW_EM10_PL_ACTION_DECLARE)
#undef GW_EM10_PL_ACTION_DECLARE
