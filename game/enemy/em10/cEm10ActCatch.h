// Grabs of the common humanoid enemy: the help prompt that other players get
// while a partner is held, the grab ends, and the event actions the grabs
// push onto the held player. Ends in cEm10ActCatch.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/em10/cEm10ActPrompt.h"
#include "game/pawn/work/cEventAct.h"

// The lunge that takes hold of a player (the intel follows a landed one with
// a grab): only its target can be caught.
class cEm10ActCatch : public cEm10Action {
  GW_EM10_ACTION_BODY(151, cEm10ActCatch)
  void start() override;
  void move() override;
};
// The catch in passing: turns to the target until the action key falls.
class cEm10ActDashCatch : public cEm10Action {
  GW_EM10_ACTION_BODY(152, cEm10ActDashCatch)
  void start() override;
  void move() override;
  u8 mbTrack = 0;
};

// The big spear's impaling thrust: holds the player on the spear, 180 points.
class cEm10ActAtkSpearBig : public cEm10Action {
  GW_EM10_ACTION_BODY(87, cEm10ActAtkSpearBig)
  void start() override;
  void move() override;
};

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
// The choke: waits for the held player's pose, lifts him, chokes 3 points a
// frame while his escape prompt is up, then the final blow of 280.
class cEm10ActNeckHang : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(153, cEm10ActNeckHang)
  void start() override;
  void move() override;
  s32 mGrabMotOffset = 0;  // 60 for a player with the other grab motions
};
class cEm10ActNeckHangDmg : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(154, cEm10ActNeckHangDmg)
};
// The hold from behind: pins the player for the other enemies, no damage.
class cEm10ActBackHold : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(155, cEm10ActBackHold)
  void start() override;
  void move() override;
  s32 mGrabMotOffset = 0;
};
class cEm10ActBackHoldDmg : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(156, cEm10ActBackHoldDmg)
};

// The held player's side of the grabs and of two attacks (their bodies come
// with the enemy's action starts).
namespace em10 {
// The escape presses of a choke: from the player level's range, by the
// action's random word (taken unsigned, so a negative word still lands in it).
s32 getChokeCount(s32 level, u32 random);
// The escape presses of a back hold, by the player level.
s32 getBackHoldCount(s32 level);
// A grab's start on the enemy: collision asleep, the held player's event
// action pushed. False when there is no live player target (the action is
// then over and nothing is pushed).
bool startGrab(cEm10Action* action, ZeDTI* playerAction, bool sleepStage, bool suspendPushOut);
// The grab motion offset for the target: 60 with the other grab motions.
s32 getGrabMotOffset(const uPlayer* target);
// The enemy's joint helper matched to the held player's mirroring.
void mirrorToPlayer(uEnemy* enemy, const uPlayer* player);
// The action over and the network ownership handed back.
void releaseGrab(cEm10Action* action);
// The catches' shared start (motion key 30 or 31) and per-frame tail: attack
// nodes 13-16 on for the target alone while the action key is raised, and
// the end of the motion (a miss is recorded for the target player).
void startCatch(cEm10Action* action, s32 motionKey);
void stepCatch(cEm10Action* action, uPlayer* target);
}  // namespace em10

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
