// Grabs of the common humanoid enemy: the help prompt that other players get
// while a partner is held, the grab ends, and the event actions the grabs
// push onto the held player. Ends in cEm10ActCatch.cpp, the held player's
// side in cEm10ActGrabPl.cpp.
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
// The choking enemy struck: it lets go with its own motion, its scale back
// to the kept scale, its push-out nodes as they were.
class cEm10ActNeckHangDmg : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(154, cEm10ActNeckHangDmg)
  void start() override;
  void move() override;
  f32 mSavedNodeRadius = 0;  // push-out node 0's radius before the grab let go
  s32 mGrabMotOffset = 0;
};
// The hold from behind: pins the player for the other enemies, no damage.
class cEm10ActBackHold : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(155, cEm10ActBackHold)
  void start() override;
  void move() override;
  s32 mGrabMotOffset = 0;
};
// The holding enemy struck: it lets go with its own motion.
class cEm10ActBackHoldDmg : public cEm10ActGrab {
  GW_EM10_ACTION_BODY(156, cEm10ActBackHoldDmg)
  void start() override;
  void move() override;
  f32 mSavedNodeRadius = 0;
  s32 mGrabMotOffset = 0;
};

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

class uEm10;

// The held player's side of a grab, run on the player with the enemy as
// partner: it poses the player from the enemy's own grab motions, raises the
// enemy's grab-ready byte once the player is in place and follows the
// enemy's action to know when it let go. A helper without a record of its
// own: the event actions' records derive from cEventAct's.
class cEm10GrabEventAct : public cEventAct {
public:
  uPlayer* getPlayer() const { return mpPlayer.get(); }
  // The partner when it is a common humanoid enemy (or of a kind derived from it).
  uEm10* getGrabEnemy() const;

protected:
  // The event's start with the owner as the player; false when the event is
  // aborted or the partner is no pawn (nothing more is done).
  bool startOnPlayer();
  // The abort test of every step: true (with the player request made) when
  // the event is aborted or the partner is no pawn.
  bool abortWith(s32 request);
  // The player's motion list 15 becomes the enemy's list, then list 15's
  // entry plays (mode 1 never mirrors, mode 3 mirrors for a mirrored player).
  void playGrabMotion(s32 enemyList, s32 index, f32 blend, u32 attr, bool neverMirror = false);
  bool isMotionEnd() const;
  f32 getMotionFrame() const;
  // Every push-out node of the player gets the attribute; node 0 keeps its
  // radius and third value in the members and takes the grab's.
  void setGrabNodes();
  // Skip flags cleared, push-out resumed, the player's node attributes and
  // node 0 back.
  void restorePushOut();
  // A rescue by another player than the held one is recorded.
  void recordRescue(const uEm10* enemy);
  // Life 1 with the down time run out, or already dead.
  bool isDying() const;
  // At the end of a hold: a dying player is finished off and killed, any
  // other falls with the player action given.
  void dieOrFall(s32 fall);

  cUnitRef<uPlayer> mpPlayer;
  s32 mGrabMotOffset = 0;
  f32 mSavedNodeRadius = 0;
  u32 mSavedNodeValue = 0;
};

// The choke seen from the held player: lifted, choked, let fall (151) or killed.
class cEm10ActNeckHang_PL : public cEm10GrabEventAct {
  ZE_DTI_DECLARE(cEm10ActNeckHang_PL)
public:
  void start() override;
  void end() override;
  s32 eventMove() override;
  f32 mSavedScrRadius = 0;
};
// The player breaking out of the choke.
class cEm10ActNeckHangEscape_PL : public cEm10GrabEventAct {
  ZE_DTI_DECLARE(cEm10ActNeckHangEscape_PL)
public:
  void start() override;
  s32 eventMove() override;
};
// The hold from behind seen from the held player.
class cEm10ActBackHold_PL : public cEm10GrabEventAct {
  ZE_DTI_DECLARE(cEm10ActBackHold_PL)
public:
  void start() override;
  void end() override;
  s32 eventMove() override;
};
// The player breaking out of the hold from behind.
class cEm10ActBackHoldEscape_PL : public cEm10GrabEventAct {
  ZE_DTI_DECLARE(cEm10ActBackHoldEscape_PL)
public:
  void start() override;
  s32 eventMove() override;
};
// The parasite's bite seen from the bitten player.
class cEm10ActAtkSkarnEat_PL : public cEm10GrabEventAct {
  ZE_DTI_DECLARE(cEm10ActAtkSkarnEat_PL)
public:
  void start() override;
  s32 eventMove() override;
};
// The big spear's impaling seen from the impaled player.
class cEm10ActAtkSpearBig_PL : public cEm10GrabEventAct {
  ZE_DTI_DECLARE(cEm10ActAtkSpearBig_PL)
public:
  void start() override;
  s32 eventMove() override;
};
