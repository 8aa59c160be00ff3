// The per-action control handlers: the decision routines that turn the
// control state's request bank and the player's status bits into at most one
// action request, and the 172-entry table that picks the handler of the
// running action.
#include <cmath>

#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

namespace plhandler {
// Status bits the handlers wait on: kDone leads to the follow-up action, kCancel lets requests in
// without waiting for kDone, and kReadyCancel opens the exits of the ready, cover and knee
// actions.
constexpr u32 kDone = 0x10000000, kCancel = 0x20000000, kReadyCancel = 0x40000000;
constexpr u32 kNoFire = 0x8000000, kReadyEnd = 0x400, kNoKnifeEnd = 0x8;
constexpr u32 kState2KnifeKey = 0x200;
constexpr u32 kStateWalkOnly = 0x10, kStateSeat = 0x20, kStateFixedGunA = 0x40, kStateFixedGun = 0x80;
constexpr u32 kStateCrouch = 0x100, kStateCrouchReady = 0x200, kStateWall = 0x400, kStateWallReady = 0x800;
constexpr u32 kStateLeaving = 0x8000;
constexpr u32 kCtlKeepWalk = 0x1, kCtlKnife = 0x80, kCtlTrigger = 0x10;
constexpr u32 kMainFlagNoTurnFactor = 0x2;
constexpr u32 kStatusEventStop = 0x80000000u;
constexpr u32 kSlotNone = 13, kSlotKnife = 9;
constexpr s32 kKneeCharacter = 3;
constexpr s32 kKneeLifeBound = 0;  // the parameter bound the knee attack's life test adds 2 to
constexpr u8 kKneeHitMax = 3;
constexpr s32 kExtWaitDone = 255;
constexpr u32 kUseKindKeep = 1;

using Handler = uPlIntel::Handler;

bool done(const uPlayer* p) { return p->mStatus & kDone; }
bool cancel(const uPlayer* p) { return p->mStatus & kCancel; }
bool readyCancel(const uPlayer* p) { return p->mStatus & kReadyCancel; }
bool req(uPlIntel* i, u32 k) { return i->mPadEx.isRequest(k); }
bool hasSlot14(uPlayer* p) { return p->getSlot14ItemId() != 0; }
u32 equippedSlot(uPlayer* p) { return p->mItemManager.getSlotNo(cItemManager::kSelectEquip1); }
// An empty equip slot gives false, so canReload gets a real item.
bool reloadable(uPlayer* p) {
  const cItem* e = p->mItemManager.getSlot(cItemManager::kSelectEquip1);
  return e && p->mItemManager.canReload(e);
}
// Both ends belong to the range; weapon 303 is 0x12f and lies inside it.
bool isWeaponId(u32 id) { return id >= 0x100 && id <= 0x1ff; }
// Null for an item outside the weapon range as well as for a weapon without a row, so every caller
// tests the result.
const sParameter::WEAPON_INFO_STRUCT* weaponRow(uPlayer* p) {
  const u32 id = p->getSlot14ItemId();
  return isWeaponId(id) ? sParameter::findWeaponInfo(id) : nullptr;
}
bool isScopedWeapon(uPlayer* p) {
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(p);
  return row && row->mScopeType != 0;
}
constexpr u32 kWepGroupScoped = 4;
constexpr u32 kCtlStickClick = 0x1000;
bool isStickCover(const uPlayer* p) { return p->mState & kStateWall; }
// A weapon with a spinning barrel that is up to speed keeps it driven while
// the fire goes on.
void markBarrel(uPlayer* p) {
  uWeapon* w = p->getSlot14Weapon();
  if (w && w->JointNo != 0 && w->isBarrelAtSpeed()) w->triggerOn();
}
constexpr u32 kWeaponTriggerGun = 303;
constexpr u32 kPadTrigger = 0x800;
bool isCrouchCover(const uPlayer* p) { return p->mState & kStateCrouch; }
// Either of the two fixed gun bits counts here, while hEventWait looks at 0x80 alone.
bool isFixedGun(const uPlayer* p) { return p->mState & (kStateFixedGun | kStateFixedGunA); }

// ---- Handlers by action number.

void hNone(uPlIntel*, uPlayer*) {}

// The plain ending shared by many actions: nothing can interrupt it from here, and it goes to the
// wait action 0 once done.
void hDoneWait(uPlIntel* i, uPlayer* p) {
  if (done(p)) i->request(p, 0);
}

void hWait(uPlIntel* i, uPlayer* p) {
  if (i->checkCommonRequests(p, true)) return;
  if (cancel(p) && req(i, 1)) {
    // The relax action is the lowest choice: it starts only if the whole common ladder found
    // nothing and the wait may be cancelled.
    i->request(p, 1);
  } else if (p->getWalkStyle() != p->mWalkMotionStyle) {
    // Action 0 is requested again although it is running, so that it starts over in the changed
    // walk style.
    i->request(p, 0);
  }
}

void hRelax(uPlIntel* i, uPlayer* p) {
  if (i->checkCommonRequests(p, true)) return;
  // Relax lasts only while its own request is present; the first frame without it returns to the
  // wait.
  if (!req(i, 1)) i->request(p, 0);
}

// The common ladder goes first so that a new direction or an item request wins over stopping. It
// does not request the walk number that is already running, so a held direction falls through to
// the value copy, which steers the walk frame by frame.
void walkHandler(uPlIntel* i, uPlayer* p, bool keepWalk) {
  if (i->checkCommonRequests(p, true)) return;
  if (req(i, 0)) {
    i->request(p, 0);
    return;
  }
  i->copyWalkValues(p, keepWalk);
  // The running number is requested again to restart the same walk in the new style.
  if (p->getWalkStyle() != p->mWalkMotionStyle) i->request(p, p->mActionNo);
}
void hWalk(uPlIntel* i, uPlayer* p) { walkHandler(i, p, true); }
void hBack(uPlIntel* i, uPlayer* p) { walkHandler(i, p, false); }

void hTurn(uPlIntel* i, uPlayer* p) {
  if (i->checkCommonRequests(p, true)) return;
  if (req(i, 0)) {
    i->request(p, 0);
    return;
  }
  const cNoxMainState* main = cNoxMainState::get();
  // With this system flag set the player keeps the walk speed factor it had.
  if (!(main && (main->mSystemFlag & kMainFlagNoTurnFactor)))
    p->mCtlWalkSpeedFactor = i->mPadEx.mWalkSpeedFactor;
  p->mCtlPadOption = i->mPadEx.getPadOptionFlag(p);
  if (p->getWalkStyle() != p->mWalkMotionStyle) i->request(p, p->mActionNo);
}

void hCancelThenWait(uPlIntel* i, uPlayer* p) {
  // The short ladder (false) leaves out the forced wait, the death test and the forced weapon
  // change, so those wait for the next action's handler.
  if (cancel(p) && i->checkCommonRequests(p, false)) return;
  if (done(p)) i->request(p, 0);
}

void hCrouchOn(uPlIntel* i, uPlayer* p) {
  // A crouch request may cut the entry short, otherwise the action runs out into the crouch wait
  // 12.
  if (cancel(p) && i->checkCoverCrouch(p)) return;
  if (done(p)) i->request(p, 12);
}

void hCrouchWait(uPlIntel* i, uPlayer* p) { i->checkCoverCrouch(p); }

void hCrouchTurn(uPlIntel* i, uPlayer* p) {
  if (i->checkCoverCrouch(p)) return;
  // The turn ends when the wait is requested. Until then no new action is asked for and the turn
  // goes on.
  if (req(i, 12)) i->request(p, 12);
}

void hCrouchTReady(uPlIntel* i, uPlayer* p) {
  // With neither the gun (27) nor the knife (34) requested any more, the ready move may be
  // dropped, but only if the cover return takes over.
  if (readyCancel(p) && !req(i, 27) && !req(i, 34) && p->checkCoverReturn()) return;
  // The knife wins if both are requested. If neither is, the gun ready 27 is still the follow-up.
  if (done(p)) i->request(p, req(i, 34) ? 34 : 27);
}

void hCrouchFReady(uPlIntel* i, uPlayer* p) {
  if (i->replayQueuedRequest(p)) return;
  // Aiming again while the stance is being lowered goes back to 15 without waiting for the end.
  // The gun needs its equip slot usable and the knife needs slot 9 usable.
  if (readyCancel(p) && p->isAbleToActExceptWp37() &&
      ((req(i, 27) && p->isSlotUsable(cItemManager::kSelectEquip1)) || (req(i, 34) && p->isSlotUsable(9)))) {
    i->request(p, 15);
    return;
  }
  if (cancel(p) && i->checkCoverCrouch(p)) return;
  if (done(p)) i->request(p, 12);
}

void hStickOn(uPlIntel* i, uPlayer* p) {
  if (done(p)) i->request(p, 19);
}

void hStickWait(uPlIntel* i, uPlayer* p) {
  if (i->checkCoverStick(p)) return;
  // Tested after the cover steps, so any real request wins over action 25.
  if (readyCancel(p))
    i->request(p, 25);
  else
    i->copyAimValues(p);
}

void hStickTurn(uPlIntel* i, uPlayer* p) {
  if (i->checkCoverStick(p)) return;
  if (req(i, 19)) i->request(p, 19);
}

void hStickTReady(uPlIntel* i, uPlayer* p) {
  if (!done(p)) {
    i->copyAimValues(p);
    return;
  }
  // The knife wins over the gun. The gun goes straight to the ready loop 28, and with neither
  // request the player ends in the wait 0.
  i->request(p, req(i, 34) ? 34 : req(i, 27) ? 28 : 0);
}

// Raising the weapon has three layers: the aim ladder once kCancel is set, the exits for a
// released aim once kReadyCancel is set, and last the move into the loop. The order matters
// because the first request made ends the frame's decision.
void hReadyBegin(uPlIntel* i, uPlayer* p) {
  if (cancel(p) && i->checkAimRequests(p)) return;
  if (readyCancel(p) && !req(i, 27)) {
    if (p->checkCoverReturn()) return;
    // Turns are tried before the walk numbers, in the same order as in the common ladder.
    for (s32 no : {9, 7, 8}) {
      if (req(i, u32(no))) {
        i->request(p, no);
        return;
      }
    }
    // Request 5 is honoured as it is only if the player is able to act. Otherwise the loop below
    // turns it into 2.
    if (req(i, 5) && p->isAbleToAct()) {
      i->request(p, 5);
      return;
    }
    // The wait 0 stands last, so it is chosen only if no movement is requested.
    for (s32 no : {2, 3, 4, 6, 0}) {
      if (req(i, u32(no)) || (no == 2 && req(i, 5))) {
        i->request(p, no);
        return;
      }
    }
  }
  // Any yaw left over past the waist also ends the raise once it can be cancelled, because the
  // loop 28 is where the body turns by the aim.
  if (done(p) || (cancel(p) && i->mPadEx.mAimAngleY != 0)) {
    i->request(p, 28);
  } else if (req(i, 31) && reloadable(p)) {
    i->request(p, 31);
  } else {
    i->copyAimValues(p);
  }
}

void hKnifeReady(uPlIntel* i, uPlayer* p) {
  // The knife ladder requests 36 when the knife request is gone, so releasing the key ends this
  // action as soon as kCancel is set.
  if (cancel(p) && i->checkKnife(p)) return;
  if (done(p))
    i->request(p, 35);
  else
    i->copyAimValues(p);
}

// The raised knife turns with the aim as the raised gun does: its loop is the
// weapon ready loop, which turns the body by the aim turn.
void hKnifeLoop(uPlIntel* i, uPlayer* p) {
  if (i->checkKnife(p)) return;
  // Reached only if the knife ladder asked for nothing, so a held knife is taken back to cover
  // only when no other knife action is wanted.
  if (isStickCover(p) && readyCancel(p)) {
    i->request(p, 26);
    return;
  }
  i->copyAimValues(p);
}

void hKnifeAttack(uPlIntel* i, uPlayer* p) {
  // The flag is raised again on each frame the request lasts, since preThink clears the frame
  // flags. The rest runs as for the knife ready.
  if (req(i, 39)) p->mFrameControlFlag |= kCtlKnife;
  hKnifeReady(i, p);
}

void hStickFReady(uPlIntel* i, uPlayer* p) {
  if (i->replayQueuedRequest(p)) return;
  if (done(p)) i->request(p, 19);
}

void hReadyLoop(uPlIntel* i, uPlayer* p) {
  // A false answer means the aim stays up, and the loop then needs fresh aim values each frame.
  if (i->checkAimRequests(p)) return;
  if (isStickCover(p) && readyCancel(p)) {
    i->request(p, 26);
    return;
  }
  i->copyAimValues(p);
}

// Decides whether a shot is followed by another shot, by another aim action or by the ready loop
// 28. An emptied or missing weapon is dealt with first through the weapon change.
void hFire(uPlIntel* i, uPlayer* p) {
  if (i->checkWeaponChange(p, false)) return;
  const s32 mode = p->getWeaponFireMode();
  const bool firing = req(i, 30) && p->canFire() && !(p->mStatus & kNoFire);
  // The barrel is driven by the request, the bullets and the heat alone. canFire and kNoFire are
  // not asked, so it is kept up between two shots as well.
  if (req(i, 30) && p->hasSlot14Bullets() && !p->isSlot14Overheated()) markBarrel(p);
  if (cancel(p)) {
    // Modes 1, 2 and 4 fire again for as long as the request is held. Mode 3 takes this path only
    // below three shots: with mBurstShots at 2 it fires again, with 3 it goes on to the aim
    // ladder.
    if (firing && (mode == 1 || mode == 2 || mode == 4 || (mode == 3 && p->mBurstShots < 3))) {
      i->request(p, 30);
    } else if (!i->checkAimRequests(p) && mode >= 1 && mode <= 4) {
      i->request(p, 28);
    }
  }
  // Copied even after a request was made, so the next shot starts with this frame's aim.
  i->copyAimValues(p);
}

void hReload(uPlIntel* i, uPlayer* p) {
  if (cancel(p) && i->checkStance(p)) return;
  // With keyboard and mouse an unscoped weapon leaves the reload as soon as it can be cancelled.
  // On a pad, or with a scoped weapon, the reload runs until kDone.
  if (done(p) || (p->isKeyboardMouseInput() && cancel(p) && !isScopedWeapon(p)))
    i->returnToStance(p);
  else
    i->copyAimValues(p);
}

void hWeaponChange(uPlIntel* i, uPlayer* p) {
  if (i->replayQueuedRequest(p)) return;
  // A further change request restarts the change at once, with no wait for kCancel, so the player
  // can step quickly through the slots.
  if (req(i, 32) && p->isAbleToActInStage()) {
    i->request(p, 32);
    return;
  }
  if (done(p) || cancel(p)) {
    // leaveItem makes a request on every path, so the aim copy below runs only while neither kDone
    // nor kCancel is set.
    if (i->checkStanceCommon(p) || i->leaveItem(p)) return;
  }
  i->copyAimValues(p);
}

void hWeaponChangeReady(uPlIntel* i, uPlayer* p) {
  if (i->replayQueuedRequest(p)) return;
  // The new slot may hold something other than a weapon. A weapon follows the aim ladder and ends
  // in the loop 28, any other item follows the common ladder and ends in the wait 0.
  const bool weapon = isWeaponId(p->getSlot14ItemId());
  if (weapon) {
    if (cancel(p) && i->checkAimRequests(p)) return;
    if (req(i, 33) && p->isAbleToActInStage()) {
      i->request(p, 33);
      return;
    }
  } else if (cancel(p) && i->checkCommonRequests(p, false)) {
    return;
  }
  if (!done(p))
    i->copyAimValues(p);
  else
    i->request(p, weapon ? 28 : 0);
}

void hKnifeToWeapon(uPlIntel* i, uPlayer* p) {
  // The gun is coming up, so the aim ladder may already fire, reload or drop the aim before the
  // move to 28.
  if (cancel(p) && i->checkAimRequests(p)) return;
  if (done(p))
    i->request(p, 28);
  else
    i->copyAimValues(p);
}

void hProvoke(uPlIntel* i, uPlayer* p) {
  // A waiting request is served first; without one the player returns to the stance held in the
  // state bits.
  if (done(p) && !i->checkStanceCommon(p)) i->leaveItem(p);
}

void hKneeFirst(uPlIntel* i, uPlayer* p) {
  if (done(p))
    i->request(p, 72);
  else
    p->mCtlWalkAngleY = i->mPadEx.mWalkAngleY;
}

// Follows one knee attack: 73 may break in at kCancel, kDone ends the series with 74, and in
// between a further attack can be chained.
void hKneeSecond(uPlIntel* i, uPlayer* p) {
  if (cancel(p) && req(i, 73)) {
    i->request(p, 73);
    return;
  }
  if (done(p)) {
    i->request(p, 74);
    return;
  }
  p->mCtlWalkAngleY = i->mPadEx.mWalkAngleY;
  // At most three hits are counted in one series: with mKneeHitCount at 2 another may follow, at 3
  // the action can only run on to its end.
  if (!readyCancel(p) || p->mKneeHitCount >= kKneeHitMax) return;
  // If several come in the same frame, 76 wins over 75 and 75 over 77.
  if (i->mPadEx.isNewRequest(76))
    i->request(p, 76);
  else if (i->mPadEx.isNewRequest(75))
    i->request(p, 75);
  else if (i->mPadEx.isNewRequest(77))
    i->request(p, 77);
}

// The template argument is the number of the action's second half. Keeping it in the type gives
// each pair its own plain function for the table.
template <s32 Second>
void hItemFirst(uPlIntel* i, uPlayer* p) {
  // The confirmation is polled only once the first half is done, and the action holds there until
  // it arrives.
  if (done(p) && p->pollNetItemConfirm()) i->request(p, Second);
}

void hItemGetSecond(uPlIntel* i, uPlayer* p) {
  // After taking an item the player may move off early, while the giving and placing actions wait
  // for their end or a weapon change.
  if (cancel(p) && i->checkCommonRequests(p, false)) return;
  if (done(p)) i->leaveItem(p);
}

void hLeaveWhenDone(uPlIntel* i, uPlayer* p) {
  if (done(p)) i->leaveItem(p);
}

void hItemPutSecond(uPlIntel* i, uPlayer* p) {
  // A queued action goes before the weapon change, and the frame ends there even if the replay
  // dropped its number.
  if (i->replayQueuedRequest(p)) return;
  if (i->checkWeaponChange(p, false)) return;
  if (done(p)) i->leaveItem(p);
}

void hItemUseSecond(uPlIntel* i, uPlayer* p) {
  // The forced check requests 32 as soon as kCancel or kDone is set, whatever the hand holds.
  if (i->checkWeaponChange(p, true)) return;
  if (done(p)) i->leaveItem(p);
}

void hItemGiveSecond(uPlIntel* i, uPlayer* p) {
  if (i->checkWeaponChange(p, false)) return;
  if (done(p)) i->leaveItem(p);
}

void hReadyWait(uPlIntel* i, uPlayer* p) {
  // Waits on status bit 0x400 instead of kDone. A seated player returns to the seat wait 106, not
  // to the standing wait.
  if (p->mStatus & kReadyEnd) i->request(p, (p->mState & kStateSeat) ? 106 : 0);
}

void hExtWait(uPlIntel* i, uPlayer* p) {
  // Only the computer partner is released from here, when its wait word reaches 255. Other players
  // stay until something else changes the action.
  if (p->mControlKind == uPlayer::kControlComputer && p->mExtWaitWord == kExtWaitDone) i->request(p, 0);
}

void hSeatWait(uPlIntel* i, uPlayer* p) {
  // The driving values are copied on every frame of the seat wait, before the death test, so the
  // last frame still carries current input.
  p->mCtlAccel = i->mPadEx.mAccelRate;
  p->mCtlBreak = i->mPadEx.mBreakRate;
  p->mCtlSteer = i->mPadEx.mSteeringRate;
  if (p->isDead()) i->request(p, 160);
}

void hRideOn(uPlIntel* i, uPlayer* p) {
  if (done(p)) i->request(p, 109);
}

void hEventWait(uPlIntel* i, uPlayer* p) {
  // The state bit decides where the event leaves the player: back at the fixed gun through 108 or
  // in the wait 0.
  if (done(p)) i->request(p, (p->mState & kStateFixedGun) ? 108 : 0);
}

// Holding the fixed gun needs the trigger: letting it go requests 108. While it is held the loop
// fires when it can and otherwise keeps the aim current.
void hFixedGunLoop(uPlIntel* i, uPlayer* p) {
  if (isFixedGun(p) && !(p->mFrameControlFlag & kCtlTrigger) && !(i->mPadEx.mPad.On & kPadTrigger)) {
    i->request(p, 108);
    return;
  }
  // Weapon 303 fires only while the trigger itself is held.
  const bool trigger = (p->mFrameControlFlag & kCtlTrigger) || (i->mPadEx.mPad.On & kPadTrigger);
  // On a fixed gun the trigger is known to be held at this point, so the extra test for weapon 303
  // decides only when neither fixed gun bit is set.
  if (req(i, 110) && p->hasSlot14Bullets() && !p->isSlot14Overheated() &&
      (p->getSlot14ItemId() != kWeaponTriggerGun || trigger)) {
    i->request(p, 110);
    return;
  }
  // The sound is for a gun without bullets; one that is only overheated stays silent.
  if (i->mPadEx.isNewRequest(110) && !p->hasSlot14Bullets()) p->playEmptySound();
  i->copyAimValues(p);
}

void hFixedGunFire(uPlIntel* i, uPlayer* p) {
  // Only the pad bit is looked at here, while the loop also accepts the control flag.
  if (isFixedGun(p) && !(i->mPadEx.mPad.On & kPadTrigger)) {
    i->request(p, 108);
    return;
  }
  markBarrel(p);
  // Modes other than 0 repeat the shot while it is requested. Mode 0 plays its shot to the end and
  // goes back to the loop 109.
  if (cancel(p) && req(i, 110) && p->hasSlot14Bullets() && p->getWeaponFireMode() != 0) {
    i->request(p, 110);
  } else if (done(p)) {
    i->request(p, 109);
  }
  i->copyAimValues(p);
}

void hCoopLoadFirst(uPlIntel* i, uPlayer* p) {
  // The first half ends on status bit 0x400, not on kDone.
  if (p->mStatus & kReadyEnd) i->request(p, 122);
}

void hCoopLoadSecond(uPlIntel* i, uPlayer* p) {
  // Loading can leave the hand without a usable weapon, so the change is tried before the plain
  // return to the wait.
  if (i->checkWeaponChange(p, false)) return;
  if (done(p)) i->request(p, 0);
}

void hCliffFirst(uPlIntel* i, uPlayer* p) {
  // The first half cannot be cancelled from here, so the second half with its two outcomes always
  // follows a finished first half.
  if (done(p)) i->request(p, 124);
}

void hCliffSecond(uPlIntel* i, uPlayer* p) {
  const cNoxMainState* main = cNoxMainState::get();
  // kCancel is tested first, so 125 wins if both bits are set. The other outcome 128 is held back
  // while the main state's event stop bit is set and comes on a later frame.
  if (cancel(p))
    i->request(p, 125);
  else if (done(p) && !(main && (main->getStatusFlag() & kStatusEventStop)))
    i->request(p, 128);
}

// A blow that leaves the player helpless ends in the death its cause asks
// for: the death reaction to the blow's damage record.
void dieByCause(uPlayer* p) { p->chooseDeathAction(p->mHit.getDmgInfo()); }

void hKnockDown(uPlIntel* i, uPlayer* p) {
  if (!done(p)) return;
  // Helplessness is judged only at the end of the fall, so a player helped before then gets up
  // normally. Otherwise the side the player lies on picks 151 or 152.
  if (p->isHelpless())
    dieByCause(p);
  else
    i->request(p, p->mLieDir == 0 ? 151 : 152);
}

void hKnockDown2(uPlIntel* i, uPlayer* p) {
  if (!done(p)) return;
  // As for the other falls, but this one ends on its feet, so no get-up action lies between it and
  // the wait.
  if (p->isHelpless())
    dieByCause(p);
  else
    i->request(p, 0);
}

void hLieWait(uPlIntel* i, uPlayer* p) {
  // Uses the same two get-up numbers as hKnockDown, chosen by the same direction.
  if (done(p)) i->request(p, p->mLieDir == 0 ? 151 : 152);
}

void hSeatDamage(uPlIntel* i, uPlayer* p) {
  // A blow taken in the seat returns to the seat wait, so the player stays seated.
  if (done(p)) i->request(p, 106);
}

// The entry index is the action number. The entries are filled by assignment, so a number named
// twice would keep the later handler.
struct Table {
  Handler mEntry[uPlIntel::kHandlerNum];
  constexpr Table() : mEntry() {
    // Every entry starts with the empty handler, so the dispatcher can call any number in range
    // without a null test.
    for (Handler& h : mEntry) h = hNone;
    mEntry[0] = hWait;
    mEntry[1] = hRelax;
    for (u32 n : {2u, 3u, 4u, 5u}) mEntry[n] = hWalk;
    mEntry[6] = hBack;
    mEntry[7] = mEntry[8] = hTurn;
    // These finish like the plain waits but let the short common ladder in once they can be
    // cancelled.
    for (u32 n : {9u, 29u, 36u, 48u}) mEntry[n] = hCancelThenWait;
    mEntry[10] = hCrouchOn;
    mEntry[12] = hCrouchWait;
    mEntry[13] = mEntry[14] = hCrouchTurn;
    mEntry[15] = hCrouchTReady;
    mEntry[16] = hCrouchFReady;
    mEntry[17] = hStickOn;
    mEntry[19] = hStickWait;
    mEntry[20] = mEntry[21] = hStickTurn;
    mEntry[22] = hStickTReady;
    mEntry[23] = mEntry[27] = hReadyBegin;
    for (u32 n : {24u, 34u, 37u}) mEntry[n] = hKnifeReady;
    mEntry[35] = hKnifeLoop;
    mEntry[26] = hStickFReady;
    mEntry[28] = hReadyLoop;
    mEntry[30] = hFire;
    mEntry[31] = hReload;
    mEntry[32] = hWeaponChange;
    mEntry[33] = hWeaponChangeReady;
    mEntry[38] = hKnifeToWeapon;
    mEntry[39] = hKnifeAttack;
    for (u32 n : {11u, 18u, 25u, 73u, 74u, 108u, 111u, 120u, 122u, 130u, 131u, 133u, 156u, 168u})
      mEntry[n] = hDoneWait;
    // The runs leave gaps where a number has its own handler, such as 47 and 48 between this one
    // and the next. A number moved to another handler must also be taken out of its run.
    for (u32 n = 40; n <= 46; ++n) mEntry[n] = hDoneWait;
    for (u32 n = 49; n <= 70; ++n) mEntry[n] = hDoneWait;
    for (u32 n = 78; n <= 86; ++n) mEntry[n] = hDoneWait;
    for (u32 n = 113; n <= 118; ++n) mEntry[n] = hDoneWait;
    for (u32 n = 125; n <= 127; ++n) mEntry[n] = hDoneWait;
    for (u32 n = 141; n <= 148; ++n) mEntry[n] = hDoneWait;
    for (u32 n = 151; n <= 153; ++n) mEntry[n] = hDoneWait;
    mEntry[47] = mEntry[129] = hProvoke;
    for (u32 n : {71u, 75u, 76u, 77u}) mEntry[n] = hKneeFirst;
    mEntry[72] = hKneeSecond;
    // Each first half is tied to the number right after it: 87 leads to 88, and so on up to 101
    // and 102.
    mEntry[87] = hItemFirst<88>;
    mEntry[89] = hItemFirst<90>;
    mEntry[91] = hItemFirst<92>;
    mEntry[93] = hItemFirst<94>;
    mEntry[95] = hItemFirst<96>;
    mEntry[97] = hItemFirst<98>;
    mEntry[99] = hItemFirst<100>;
    mEntry[101] = hItemFirst<102>;
    mEntry[88] = hItemGetSecond;
    mEntry[90] = hLeaveWhenDone;
    mEntry[92] = mEntry[94] = hItemPutSecond;
    mEntry[96] = mEntry[98] = hItemUseSecond;
    mEntry[100] = mEntry[102] = hItemGiveSecond;
    mEntry[103] = mEntry[104] = hReadyWait;
    mEntry[105] = hExtWait;
    mEntry[106] = hSeatWait;
    mEntry[107] = hRideOn;
    mEntry[132] = hEventWait;
    mEntry[109] = hFixedGunLoop;
    mEntry[110] = hFixedGunFire;
    mEntry[112] = hLeaveWhenDone;
    mEntry[119] = hCoopLoadFirst;
    mEntry[121] = hCoopLoadSecond;
    mEntry[123] = hCliffFirst;
    mEntry[124] = hCliffSecond;
    for (u32 n = 134; n <= 139; ++n) mEntry[n] = hKnockDown;
    mEntry[140] = hKnockDown2;
    mEntry[149] = mEntry[150] = hLieWait;
    mEntry[154] = hSeatDamage;
    // 128, 155, 157-167 (deaths), 169, 170 and the unused 171 request nothing.
  }
};
// Being constexpr, the table is filled at compile time. It is ready before any static constructor
// runs, and an index past its end would not compile.
constexpr Table kTable;
}  // namespace plhandler

// The pointer carries no length, so the caller checks the action number first, as
// dispatchActionHandler does.
const uPlIntel::Handler* uPlIntel::handlerTable() { return plhandler::kTable.mEntry; }

// The aim is prepared before the action is requested. Numbers up to 21 and 87 to 102 reset it: 12
// or 95 starts without old aim values, while 28, 30 and 32 keep the aim as it is.
bool uPlIntel::request(uPlayer* player, s32 no) {
  using namespace plhandler;
  if (no == 27)
    mPadEx.startAim(player, false);
  else if (no == 34 || no == 37)
    mPadEx.startAim(player, true);
  else if (no <= 21 || (no >= 87 && no <= 102))
    mPadEx.resetAim(player);
  player->requestAction(no);
  // The answer is true on every path, so a ladder can ask and leave in one return statement.
  return true;
}

void uPlIntel::copyAimValues(uPlayer* p) {
  using namespace plhandler;
  // The aim goes into the player's control words and, below, into the two values the weapon
  // actions read. Both sets are written together so that they never differ.
  p->mCtlAimRateX = mPadEx.mAimRateX;
  p->mCtlWaistAngleY = mPadEx.mWaistAngleY;
  p->mCtlAimAngleY = mPadEx.mAimAngleY;
  // What the weapon actions aim by: the yaw past the waist turns the body,
  // the pitch blends the aim layers.
  p->mAimTurn = mPadEx.mAimAngleY;
  p->mAimPitch = mPadEx.mAimRateX;
}

void uPlIntel::copyWalkValues(uPlayer* p, bool keepWalk) {
  using namespace plhandler;
  p->mCtlWalkAngleY = mPadEx.mWalkAngleY;
  p->mCtlWalkSideRate = mPadEx.mWalkSideRate;
  p->mCtlPadOption = mPadEx.getPadOptionFlag(p);
  // Request 170 works as a modifier here: it marks the walk for this frame and is not itself
  // requested as an action.
  if (keepWalk && mPadEx.isRequest(170)) p->mFrameControlFlag |= kCtlKeepWalk;
}

// The shared ladders meet a dead player: the player's death from the control side.
bool uPlIntel::dieByControl(uPlayer* p) {
  p->dieByControl(this, s32(p->mPlayerNo));
  return true;
}

bool uPlIntel::checkEmotion(uPlayer* p) {
  using namespace plhandler;
  if (!req(this, 129)) return false;
  // The emotion already running is not restarted by its own number: while 5 plays, 5 answers false
  // and the ladder goes on, but 6 replaces it.
  if (p->mActionNo == 129 && p->mEmotionWord == mPadEx.EmotionNoRequest) return false;
  // The emotion action performs the number its requester leaves: the one the
  // selection asked for this frame.
  p->mEmotionWord = mPadEx.EmotionNoRequest;
  return request(p, 129);
}

// The ladder tries its steps in order of priority and stops at the first action it requests. The
// full form adds the forced states and suits the waits and walks. The other handlers use the short
// form, where a forced weapon change would break into a knife or item action.
bool uPlIntel::checkCommonRequests(uPlayer* p, bool full) {
  using namespace plhandler;
  // 1. Forced states.
  if (full) {
    // The forced wait comes before even the death test, so a player held in it does not die from
    // this ladder.
    if (p->mbForcedWait) return request(p, 0);
    if (p->isDead()) return dieByControl(p);
    const u32 slot = equippedSlot(p);
    // In a standing wait or walk neither the empty slot number nor the knife may stay selected, so
    // both ask for a weapon change at once.
    if (slot == kSlotNone || slot == kSlotKnife) return request(p, 32);
  }
  // 2. Ring requests.
  if (req(this, 99)) return request(p, 99);
  // The two requests are treated as one. The distance to the other player decides, so 95 requested
  // within reach becomes 97, and 97 out of reach becomes 95.
  if (req(this, 95) || req(this, 97)) return request(p, p->canReachNearPlayer() ? 97 : 95);
  if (req(this, 93)) return request(p, 93);
  // 3. Provoke.
  if (req(this, 47) && p->mHideCount <= 0 && p->mLife != 1) return request(p, 47);
  // 4. Emotion.
  if (checkEmotion(p)) return true;
  // 5. Weapon change.
  if (req(this, 32) && p->isAbleToActInStage()) return request(p, 32);
  // 6. Weapon and knife requests.
  if (p->isAbleToActExceptWp37()) {
    // With nothing in the hand the ladder ends here, so the turns and walks below are not tried on
    // this frame.
    if (!hasSlot14(p)) return false;
    const u32 slot = equippedSlot(p);
    if (req(this, 31) && reloadable(p)) return request(p, 31);
    if (req(this, 34) && p->isSlotUsable(kSlotKnife)) return request(p, 34);
    // A knife still in the hand is put away through 36, unless 36 or 38 is already doing so or the
    // status bit forbids it.
    if (!(p->mStatus & kNoKnifeEnd) && p->mActionNo != 36 && p->mActionNo != 38 && slot == kSlotKnife)
      return request(p, 36);
    // Aiming with a usable weapon raises it. If it cannot be used but can be placed, the same
    // request places it through 91.
    if (req(this, 27) && slot != kSlotKnife) {
      if (p->isSlotUsable(cItemManager::kSelectEquip1)) return request(p, 27);
      if (p->canPlaceItem(cItemManager::kSelectEquip1)) return request(p, 91);
    }
    // The character number sits in bits 8 to 23 of the kind id: 0x01000302 gives 3. With the bound
    // at 0 the life must be at least 3.
    if (req(this, 71) && ((p->getKindId() >> 8) & 0xffff) == u32(kKneeCharacter) &&
        p->mLife > kKneeLifeBound + 2)
      return request(p, 71);
  }
  // 7. Turns and the walk family.
  if (p->checkCoverReturn()) return true;
  // The running number is refused, so a held key does not restart its own action and the ladder
  // goes on to the next request.
  auto ask = [&](s32 no) { return req(this, u32(no)) && p->mActionNo != no && request(p, no); };
  if (ask(9) || ask(7) || ask(8)) return true;
  if (p->isAbleToAct() && !(p->mState & kStateWalkOnly)) {
    if (ask(5) || ask(2) || ask(3) || ask(4)) return true;
  } else {
    // When the player may not move freely, request 5 is lowered to 2. The test against 2 keeps
    // that lowered walk from restarting each frame.
    if ((req(this, 5) || req(this, 2)) && p->mActionNo != 2) return request(p, 2);
    if (ask(3) || ask(4)) return true;
  }
  return ask(6);
}

// While 28 is requested and the weapon is usable, only actions that suit a raised weapon are
// tried, and false means keep aiming. Once the request is gone the weapon comes down: the cover
// return is tried first, then the short common ladder, then a plain lowering. In that last case
// the answer is always true.
bool uPlIntel::checkAimRequests(uPlayer* p) {
  using namespace plhandler;
  if (req(this, 28) && p->isSlotUsable(cItemManager::kSelectEquip1)) {
    // Unlike the common ladder, this does not look at the player's life before provoking.
    if (req(this, 47) && p->mHideCount <= 0) return request(p, 47);
    if (checkEmotion(p)) return true;
    if (req(this, 33) && p->isAbleToActInStage()) return request(p, 33);
    if (req(this, 31) && reloadable(p)) return request(p, 31);
    if (req(this, 37) && p->isSlotUsable(kSlotKnife)) return request(p, 37);
    // Worked out once because both answers matter: true allows the shot, false lets a new fire
    // request play the empty sound.
    const bool canFire = p->canFire() && !(p->mStatus & kNoFire);
    if (req(this, 30) && canFire) return request(p, 30);
    if (!canFire && mPadEx.isNewRequest(30)) p->playEmptySound();
    // A scoped weapon in the scope view: the right stick click toggles it.
    const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(p);
    if (row && row->mWepGroup == kWepGroupScoped && p->mbScopeView && (p->mFrameControlFlag & kCtlStickClick))
      p->setScopeView(0);
    return false;
  }
  // The aim is still requested but the weapon slot is unusable, so nothing is requested and the
  // current action runs on.
  if (req(this, 28)) return false;
  if (p->checkCoverReturn() || checkCommonRequests(p, false)) return true;
  // A reload has no raised weapon to lower, so it goes to the wait 0; any other action goes
  // through 29.
  return request(p, p->mActionNo == 31 ? 0 : 29);
}

// Steps 1-6 of the cover ladders: the crouch cover (leaving it is 11, its
// ready stance 0x200, outside it 15) and the stick cover (18, 0x800, 22).
bool uPlIntel::checkCoverSteps(uPlayer* p, bool crouch) {
  using namespace plhandler;
  const u32 cover = crouch ? kStateCrouch : kStateWall;
  const u32 readyBit = crouch ? kStateCrouchReady : kStateWallReady;
  const s32 toReady = crouch ? 15 : 22;
  if (p->isDead()) return dieByControl(p);
  // A player whose leaving bit is set gets out of cover before any request is heard, and only
  // death comes earlier.
  if ((p->mState & cover) && (p->mState & kStateLeaving)) return request(p, crouch ? 11 : 18);
  if (checkEmotion(p)) return true;
  // The item and weapon change requests share one test here, while the common ladder lets the item
  // requests through without it.
  if (p->isAbleToActInStage()) {
    if (req(this, 32)) return request(p, 32);
    if (req(this, 99)) return request(p, 99);
    if (req(this, 95) || req(this, 97)) return request(p, p->canReachNearPlayer() ? 97 : 95);
    if (req(this, 93)) return request(p, 93);
  }
  // The ready bit tells whether the player already leans out. Without it an aim request first asks
  // for 15 or 22, and that action's own handler then goes on to the gun or the knife.
  const bool ready = p->mState & readyBit;
  if (p->isAbleToActExceptWp37()) {
    if (req(this, 27) && p->isSlotUsable(cItemManager::kSelectEquip1)) {
      if (!ready) return request(p, toReady);
      // The gun is wanted while the knife is in the hand. It is swapped through 38 if the second
      // equip slot is usable, otherwise the knife is only put away through 36.
      if (equippedSlot(p) == kSlotKnife)
        return request(p, p->isSlotUsable(cItemManager::kSelectEquip2) ? 38 : 36);
      return request(p, 27);
    }
    if (req(this, 34) && p->isSlotUsable(kSlotKnife)) return request(p, ready ? 34 : toReady);
  }
  // The chain stops at the first false test, so the reload is requested only with something in the
  // hand that can be reloaded.
  return req(this, 31) && hasSlot14(p) && reloadable(p) && request(p, 31);
}

bool uPlIntel::checkCoverCrouch(uPlayer* p) {
  using namespace plhandler;
  if (checkCoverSteps(p, true)) return true;
  // The turn already running is not asked for again, so it continues instead of restarting.
  if (req(this, 13) && p->mActionNo != 13) return request(p, 13);
  if (req(this, 14) && p->mActionNo != 14) return request(p, 14);
  return false;
}

// No turn step: the stick cover turns through the local step's cover yaw.
bool uPlIntel::checkCoverStick(uPlayer* p) { return checkCoverSteps(p, false); }

// The order decides what a raised knife does: a status attack first, then the change to the gun,
// then lowering the knife, and only with the knife still requested the provoke, emotion, weapon
// change and attack.
bool uPlIntel::checkKnife(uPlayer* p) {
  using namespace plhandler;
  if (!hasSlot14(p)) return false;
  if (p->mStatus2 & kState2KnifeKey) return request(p, 39);
  if (req(this, 38) && p->isSlotUsable(cItemManager::kSelectEquip2)) return request(p, 38);
  // Request 35 keeps the knife up; the first frame without it lowers the knife through 36.
  if (!req(this, 35)) return request(p, 36);
  if (req(this, 47) && p->mHideCount <= 0) return request(p, 47);
  if (checkEmotion(p)) return true;
  if (req(this, 33) && p->isAbleToActInStage()) return request(p, 33);
  if (req(this, 39)) return request(p, 39);
  return false;
}

bool uPlIntel::checkStance(uPlayer* p) {
  using namespace plhandler;
  // The crouch bit is tested first and would win if both cover bits were set.
  if (isCrouchCover(p)) return checkCoverCrouch(p);
  if (!isStickCover(p)) return checkAimRequests(p);
  return checkCoverStick(p);
}

bool uPlIntel::checkStanceCommon(uPlayer* p) {
  using namespace plhandler;
  if (isCrouchCover(p)) return checkCoverCrouch(p);
  // Outside cover this uses the short common ladder where checkStance uses the aim ladder, so it
  // suits actions that do not end with a raised weapon.
  if (!isStickCover(p)) return checkCommonRequests(p, false);
  return checkCoverStick(p);
}

// Returns to the stance the state bits describe and always requests something. State 0x300 with a
// gun gives 16 and with the knife 36; 0x100 alone gives 12, 0x400 alone 19, and no cover bit gives
// 0.
bool uPlIntel::leaveItem(uPlayer* p) {
  using namespace plhandler;
  const u32 s = p->mState;
  const bool knife = equippedSlot(p) == kSlotKnife;
  if ((s & kStateCrouch) && (s & kStateCrouchReady)) return request(p, knife ? 36 : 16);
  if (s & kStateCrouch) return request(p, 12);
  if (!(s & kStateWall)) return request(p, 0);
  if (s & kStateWallReady) return request(p, knife ? 36 : 26);
  return request(p, 19);
}

bool uPlIntel::returnToStance(uPlayer* p) {
  using namespace plhandler;
  if (isCrouchCover(p)) return request(p, 12);
  if (isStickCover(p)) return request(p, 19);
  // Outside cover the weapon comes back up in the ready loop, whose handler lowers it if the aim
  // is no longer requested.
  return request(p, 28);
}

bool uPlIntel::checkWeaponChange(uPlayer* p, bool force) {
  using namespace plhandler;
  // No change is considered before the action can be cancelled or is done, so callers can ask on
  // every frame.
  if (!(p->mStatus & (kCancel | kDone))) return false;
  const cItem* e = p->mItemManager.getSlot(cItemManager::kSelectEquip1);
  // An empty slot sets the change at once. The test below then skips the block, which reads the
  // item through the pointer.
  bool change = force || !e;
  if (!change && !cItemManager::hasBullet(e)) {
    // An empty weapon stays in hand when its item record is of use kind 1.
    const sParameter::ITEM_INFO_STRUCT* item = sParameter::findItemInfo(e->Id);
    // Without bullets, an item that is not a weapon or has no record is changed, and a weapon
    // stays only with use kind 1.
    change = !isWeaponId(e->Id) || !item || item->mItemExecX != kUseKindKeep;
  }
  return change && request(p, 32);
}

// A popped 171 goes to the partner-use work; the player's replay requests
// the numbers it knows and drops the rest.
bool uPlIntel::replayQueuedRequest(uPlayer* p) {
  using namespace plhandler;
  if (!p->hasQueuedAction()) return false;
  if (p->replayQueuedAction() == 171) p->onPartnerUseQueued();
  // True even if the replay requested nothing, so the caller leaves its other decisions for the
  // next frame.
  return true;
}
