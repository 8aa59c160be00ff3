// The dodges: one table of start steps, and the moves, each a short chain of
// motions that waits for the turn toward the target point first.
#include "game/pawn/player/action/cPlActionAvoid.h"

#include "game/pawn/player/uPlayer.h"

namespace plavoid {

constexpr f32 kBlend = 10.0f, kTurnTime = 0.1f;
constexpr u32 kAttrStop = 4, kAttrLoop = 0;
constexpr u32 kStateLocked = 0x4000;  // locked to an object: the weapon is let go first

// Runs the steps whose bits are set in the caller's row and returns the player, or null when the
// base start found none, in which case no step runs. The base start is called by its qualified
// name because a virtual call would land in the derived start that called this function and
// recurse.
uPlayer* startAvoid(cPlAction& action, u32 steps) {
  action.cPlAction::start();
  uPlayer* player = action.getPlayer();
  if (!player) return nullptr;
  if (steps & kStop) player->stopForEvent(1, 0, 1);
  if (steps & kDamageOff) player->setHitEnable(0, 0);
  if (steps & kSkipPushOut) player->mObjAdj.setAllSkip(true);
  if (steps & kTurn) {
    if (player->mState & kStateLocked) player->resetEquippedWeapon(1);
    // The turn is only set going here. The move has to wait for it through turnByController, so a
    // row with kTurn belongs with a move that makes that wait in phase 0.
    player->aimControllerAt(player->mActionTarget.mPos, kTurnTime);
  }
  if (steps & kActivity) player->mActivity |= kActivityAvoid;
  return player;
}

void play(uPlayer* player, u32 motion, u32 attr = kAttrStop) {
  player->playLayerMotion(0, motion, kBlend, 0.0f, 1.0f, attr);
}


// A one-motion dodge: (the turn, then) the motion; done at its end.
void moveDodge(cPlAction& action, u32 motion, bool turnFirst) {
  uPlayer* player = action.getPlayer();
  if (!player) return;
  switch (action.getPhase()) {
    case 0:
      // Returning with the phase still 0 repeats the test next frame, so the motion starts in the
      // same frame the turn reports that it is over.
      if (turnFirst && player->turnByController()) return;
      play(player, motion);
      action.setPhase(1);
      break;
    case 1:
      if (action.isMotionEnd()) {
        cPlAction::setDone(player);
        // Phase 2 matches no case, so the done bit is set once per start.
        action.setPhase(2);
      }
      break;
    default: break;
  }
}

// The left and right motions belong to the right-handed body: hand type 1 swaps them.
u32 sideMotion(const uPlayer* player, bool left) { return left == (player->mHandType == 0) ? kLeft : kRight; }

}  // namespace plavoid


void cPlAction_pl_act_avoid_crouch::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff | plavoid::kTurn | plavoid::kActivity); }

void cPlAction_pl_act_avoid_crouch::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      // This return skips the phase step at the bottom, as do the waits below, so a phase advances
      // only in the frame its work was done.
      if (player->turnByController()) return;
      plavoid::play(player, plavoid::kCrouchDown);
      break;
    case 1:
      if (!isMotionEnd(player)) return;
      // Played with the default kAttrStop, not kAttrLoop as in the going-down crouch, because
      // phase 2 waits for this motion's end before coming up.
      plavoid::play(player, plavoid::kCrouchHold);
      break;
    case 2:
      if (!isMotionEnd(player)) return;
      plavoid::play(player, plavoid::kCrouchUp);
      break;
    case 3:
      if (!isMotionEnd(player)) return;
      cPlAction::setDone(player);
      break;
    // Leaving here keeps the phase at 4 once the chain is over. Without the return the byte would
    // go on counting, wrap from 255 to 0 and play the crouch again.
    default: return;
  }
  setPhase(u8(getPhase() + 1));
}

// The row has no kTurn, so move plays the first motion in phase 0 without waiting.
void cPlAction_pl_act_avoid_crouch_in::start() { plavoid::startAvoid(*this, plavoid::kDamageOff | plavoid::kActivity); }

// Ends in the crouching loop without the done bit: its replacement (normally
// the coming up) finishes it through the base's end.
void cPlAction_pl_act_avoid_crouch_in::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    plavoid::play(player, plavoid::kCrouchDown);
    setPhase(1);
  } else if (getPhase() == 1 && isMotionEnd(player)) {
    plavoid::play(player, plavoid::kCrouchHold, plavoid::kAttrLoop);
    setPhase(2);
  }
}

void cPlAction_pl_act_avoid_crouch_out::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff); }

void cPlAction_pl_act_avoid_crouch_out::move() { plavoid::moveDodge(*this, plavoid::kCrouchUp, false); }

void cPlAction_pl_act_avoid_front::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff | plavoid::kSkipPushOut | plavoid::kTurn | plavoid::kActivity); }
void cPlAction_pl_act_avoid_front::move() { plavoid::moveDodge(*this, plavoid::kFront, true); }

void cPlAction_pl_act_avoid_back::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff | plavoid::kSkipPushOut | plavoid::kTurn | plavoid::kActivity); }
void cPlAction_pl_act_avoid_back::move() { plavoid::moveDodge(*this, plavoid::kBack, true); }

void cPlAction_pl_act_avoid_left::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff | plavoid::kSkipPushOut | plavoid::kTurn | plavoid::kActivity); }
void cPlAction_pl_act_avoid_left::move() {
  // The player is fetched here because sideMotion reads the hand type through the pointer. For the
  // left dodge, hand type 0 compares true with true and gives kLeft (291); hand type 1 compares
  // true with false and gives kRight (292).
  if (uPlayer* player = getPlayer()) plavoid::moveDodge(*this, plavoid::sideMotion(player, true), true);
}

void cPlAction_pl_act_avoid_right::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff | plavoid::kSkipPushOut | plavoid::kTurn | plavoid::kActivity); }
void cPlAction_pl_act_avoid_right::move() {
  // The mirror case: hand type 0 compares false with true and gives kRight (292), hand type 1
  // compares false with false and gives kLeft (291).
  if (uPlayer* player = getPlayer()) plavoid::moveDodge(*this, plavoid::sideMotion(player, false), true);
}

void cPlAction_pl_act_avoid_side::start() { plavoid::startAvoid(*this, plavoid::kStop | plavoid::kDamageOff | plavoid::kSkipPushOut | plavoid::kActivity); }
void cPlAction_pl_act_avoid_side::move() { plavoid::moveDodge(*this, plavoid::kLeft, false); }
