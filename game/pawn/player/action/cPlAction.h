// The player's action base: one object per row of the player's action table,
// run by the pawn's action step (start, move every frame, end when replaced),
// and the two event actions that scripted events push onto a player. Every
// action class of the table is declared from cPlActionTable.inc; a class that
// only has its row so far runs the base's bodies.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/work/cEventAct.h"

class uPlayer;

class cPlAction : public cAction {
  ZE_DTI_DECLARE(cPlAction)
public:
  // The done bit of the player's first status word: the action may be left.
  static constexpr u32 kStatusDone = 0x10000000u;
  static void setDone(uPlayer* player);
  // The default end gives finish this many calls to set the done bit.
  static constexpr u32 kFinishCallMax = 256;

  cPlAction() = default;

  // Takes the owner as the player when it is one, clears the phase and the
  // spare step bytes and marks the player's action as started this frame.
  void start() override;
  // Done once layer 0's motion has ended (phase 0 only).
  void move() override;
  // Runs finish, one phase at a time, until the done bit is set.
  void end() override;
  // Sets the done bit; classes that must complete work on an early end override it.
  virtual void finish();

  // Character 01 (every costume but variant 6) takes chain weights 3.0 and
  // 1.0 while it rises from crouch cover or readies a weapon or knife.
  void setStanceChainWeights();
  // And back to the chain's own weights when it leaves that stance.
  void resetStanceChainWeights();

  // ---- Shared by the cover actions (cPlActionCover.cpp).
  // The partner stands within 50 of the player on the ground plane.
  static bool isPartnerClose(const uPlayer* player);

  // ---- Steering of the walking actions (cPlActLocomotion.cpp); angles in degrees.
  // Moves the lean toward the stick direction (folded into -90..90) by ten
  // times the difference per second, clamped to +-45; out is the lean over
  // 45 (-1..1).
  static void smoothSteer(f32 dt, f32 target, f32& lean, f32& out);
  // smoothSteer toward the copied stick direction, the split of the lean
  // into the weights of layers 0-2 (when writeWeights), and the turn at up to
  // the walk turn speed (the strafing style's faster one unless fixedTurn).
  static void steerWalk(uPlayer* player, f32& lean, bool writeWeights, bool fixedTurn);
  // The side-step's correction in the strafing style: side 0 left, 1 right.
  static void applySidestepMove(uPlayer* player, s32 side);

  // ---- Operations shared by the damage and death actions (cPlActionDamage.cpp).
  // P is the player's position minus the last hit's direction. Within 90
  // degrees of the facing the player turns to face P exactly and the answer
  // is 0 (front); else 1 (back), turning to face away from P when asked.
  static s32 checkDamageBack(uPlayer* player, bool turnBack);
  // 0 when P lies on the negative side of the facing, else 1; turns to face P when asked.
  static s32 checkDamageSide(uPlayer* player, bool turn);
  // The last hit landed below the twist joint; a character without one is never hit low.
  static s32 isDamageLow(uPlayer* player);
  // The body follows the ground's slope this frame.
  static void moveGroundTilt(uPlayer* player);
  // A ridden boat active in the object manager is held still under the player.
  static void moveBoatStep(uPlayer* player);
  // Character effect n: (2, 0, character number, n) on the player.
  static void playCharacterEffect(uPlayer* player, s32 effect);
  // Sound a, b or c by the player's view (local pad in view 0, other
  // players, local pad in any other view), flag 1, the player as owner.
  static void playActionSound(uPlayer* player, s32 a, s32 b, s32 c);
  // The pad vibration of a damage or death motion.
  static void vibrate(uPlayer* player, s32 no);
  // The blow sequence (its phase in uPlayer::mBlowPhase): thrown, landing
  // on ground at most 20 below from frame 25 on, lying; 1 while in the air or
  // landing, the done bit once the landing motion has ended.
  s32 moveBlow(uPlayer* player, s32 death, s32 argument);

  // ---- The ready waits (cPlActionWait.cpp), also run by the boat and
  // aircraft objects' ride actions. The start: stopped for the event, on
  // foot, hits as reactions, push-out skipped, posture 0, the weapon put away
  // in a seat; the ready-wait kind and the shared phase bytes 0.
  static void startReadyWait(uPlayer* player);
  // The ready motion, then its held pose: done at once in a seat, otherwise
  // once layer 0 has reached its end.
  static void moveReadyWait(uPlayer* player);

  // The player taken at start; null once it is gone.
  uPlayer* getPlayer() const { return mpPlayer.get(); }
  u8 getPhase() const { return mStep[0]; }
  void setPhase(u8 phase) { mStep[0] = phase; }
  // Layer 0 of the player's model reports its motion played to the end.
  bool isMotionEnd() const;
  // How many default ends gave up on finish and set the done bit themselves.
  static u32 getFinishLimitCount();
  // The melee attack index of an action number: n - 48 for 48-70, else 0
  // (so 111 is a second hook).
  static s32 getAttackIndex(s32 actionNo) { return actionNo >= 48 && actionNo <= 70 ? actionNo - 48 : 0; }

protected:
  // The owner when it is a player (its class or one derived from it), else null.
  uPlayer* findPlayer() const;
  bool isMotionEnd(const uPlayer* player) const;

  cUnitRef<uPlayer> mpPlayer;
};

// A helper object of the player actions that carries no state of its own.
class cPlActionSub : public ZeObject {
  ZE_DTI_DECLARE(cPlActionSub)
public:
  cPlActionSub() = default;
};

// An event action on a player: its start stops the player for the event; a
// class that does not override eventMove aborts at its first move.
class cPlEventAct : public cEventAct {
  ZE_DTI_DECLARE(cPlEventAct)
public:
  cPlEventAct() = default;
  void start() override;
  void end() override {}
  s32 eventMove() override { return kStateAborted; }

  uPlayer* getPlayer() const { return mpPlayer.get(); }

protected:
  cUnitRef<uPlayer> mpPlayer;
};

// Holds the player still, hits off and pad stopped, as long as the event runs.
class cPlEventAct_stop : public cPlEventAct {
  ZE_DTI_DECLARE(cPlEventAct_stop)
public:
  static constexpr u32 kStillMotion = 0x500;
  static constexpr f32 kStillBlend = 10.0f;

  cPlEventAct_stop() = default;
  void start() override;
  // Hits, push-out and pad back; the stage push-out stays asleep until the
  // next action's reset wakes it.
  void end() override;
  s32 eventMove() override { return kStateRunning; }
};

#include "game/pawn/player/action/cPlActionDamage.h"
#include "game/pawn/player/action/cPlActionDie.h"

// The action classes of the table, declared from one list; the families with
// bodies of their own declare theirs in their headers, included here.
#define GW_PL_ACTION(Class, Parent) \
  class Class : public Parent {     \
    ZE_DTI_DECLARE(Class)           \
  public:                           \
    Class() = default;              \
  };
#define GW_PL_ACTION_OWN(Class, Parent)
#include "game/pawn/player/action/cPlActionTable.inc"
#undef GW_PL_ACTION
#undef GW_PL_ACTION_OWN

#include "game/pawn/player/action/cPlActLocomotion.h"
#include "game/pawn/player/action/cPlActWeapon.h"
#include "game/pawn/player/action/cPlActKnife.h"
#include "game/pawn/player/action/cPlActionAttack.h"
#include "game/pawn/player/action/cPlActionCover.h"
#include "game/pawn/player/action/cPlActionAvoid.h"
#include "game/pawn/player/action/cPlActionKnee.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "game/pawn/player/action/cPlActionCoop.h"
#include "game/pawn/player/action/cPlActionJump.h"
#include "game/pawn/player/action/cPlActionCliff.h"
#include "game/pawn/player/action/cPlActionWait.h"
