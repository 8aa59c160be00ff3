// The 0b's grab exchange with a player: the leap, the latch, the drain, the
// fall-off, the burst while latched on, the rescue prompt for the other
// players and the event action on the grabbed player.
#include <cmath>

#include "core/unit/QuatOfRotation.h"
#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/rMotionList.h"

// Runs a grab as actions on two units at once, the enemy and the player it holds. The latch starts
// an event action on the player, and that event raises mbPartnerLinked, which the latch waits for
// before it plays its motion. While the hold lasts, the enemy follows a joint of the player and
// rewrites the player's mSkarnLevel in each move; a level of 0 or less, seen by the enemy's local
// owner, turns the hold into the fall-off. The player's event in turn watches the hold bit in the
// enemy's mActFlag and releases the player once it is gone.
ZE_DTI_DEFINE(cEm0bActAtkCatch, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActAtkCatchHit, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActAtkCatchLoop, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActAtkCatchEnd, cEm0bDmgAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActDieCatchBomb, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActAtkCatchHit_PL, cEventAct, 0, 0)

namespace em0b_catch {
constexpr u32 kActFlagHold = 0x400;
constexpr s8 kHold = 2;
constexpr u32 kStatusHeld = 0x100;
constexpr f32 kStatusTime = 2.0f;
// Player actions of the exchange: the rescuing stab, the struggle, the release.
constexpr s32 kPlRescue = 58, kPlStruggle = 130, kPlRelease = 131;
constexpr s32 kSeLatch = 240, kSeFallOff = 241;
constexpr s32 kPlayerSoundJoint = 3, kGlueJoint = 2, kRescueJoint = 0, kLeapJoint = 0;
constexpr s32 kEffectGrab = 5, kEffectLand = 3, kEffectBurst = 13;
constexpr f32 kLeapTurnRate = 180.0f, kLeapTurnFrames = 100.0f, kLeapLandFrame = 125.0f;
constexpr f32 kLeapOverlapRadius = 100.0f;
constexpr u32 kEventSubPart = 1u << 24;
constexpr f32 kDrainTime = 5.0f;
constexpr f32 kBurstTime = 3.0f;
constexpr u32 kActFlagFall = 0x1 | 0x80, kActFlagBurst = 0x1 | 0x2 | 0x80;
constexpr f32 kHalfTurn = 3.14159265f;
// The rescue prompt: its zone on the grabbed player and its buttons.
constexpr s32 kZoneKind = 3;
constexpr u32 kZoneFlags = 0x9000010;
constexpr ZeVector3 kZoneOffset{0, -20, 0};
constexpr f32 kZoneSize = 200.0f, kZoneHeight = 80.0f;
constexpr s32 kButtonKind = 17, kButtonMode = 1, kButtonCheck = 268, kButtonTimer = -1;
constexpr s32 kMessage = 43, kMessageVersus = 176;
constexpr f32 kFiniteLimit = 1e8f;
constexpr u8 kVoiceThanks = 0;
constexpr s32 kVoiceThanksTime = 3;

uPlayer* asPlayer(cUnit* unit) { return unit ? unit->castTo<uPlayer>() : nullptr; }
// A NaN fails both comparisons, so it is refused along with the infinities and values of 1e8 or
// more in size.
bool finite(f32 x) { return x > -kFiniteLimit && x < kFiniteLimit; }
bool finite(const ZeVector3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool localOwner(uEnemy* e) {
  sEnemy* enemies = sEnemy::get();
  // Without an enemy manager the unit counts as local, so the hold can still be broken.
  return !enemies || enemies->isLocalOwner(e);
}
void hold(uPlayer* p) {
  p->mSkarnLevel = kHold;
  p->setStatusFlags(kStatusHeld, kStatusTime);
}
// On the player's joint 2: the position when finite, the rotation of the
// joint's world matrix when all four components are.
void glueToPlayer(uEm0b* e, uPlayer* p) {
  ZeMatrix m;
  p->getJointWorldMat(&m, kGlueJoint);
  const ZeVector3 at(m[3].x, m[3].y, m[3].z);
  if (finite(at)) e->mPos = at;
  const ZeQuaternion q = quatOfRotationRows(m);
  if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) e->mQuat = q;
}
void refreshButtons(cActionButton* const (&buttons)[cEm0bAction::kSlotNum]) {
  for (cActionButton* b : buttons)
    if (b) b->mEnable = 1;
}
s32 rescueMessage() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys && sys->mPlayMode == 1 ? kMessageVersus : kMessage;
}
// A partner's last hit knocked the 0b off: the grabbed player thanks and the
// game records the rescue.
void creditRescue(uEnemy* e, uPlayer* grabbed) {
  const s32 rescuer = e->mLastAttacker;
  // Neither -1 nor the grabbed player's own number counts as a rescue: with player 0 grabbed, a
  // last attacker of 0 records nothing, while 1 is credited.
  if (rescuer == -1 || rescuer == s32(grabbed->mPlayerNo)) return;
  grabbed->setVoiceCue(kVoiceThanks, kVoiceThanksTime);
  if (aGame* game = aGame::get()) game->recordPartnerRescue(grabbed->mPlayerNo, rescuer);
}
void playAtPlayer(uEnemy* e, uPlayer* p, s32 se) {
  ZeVector3 at;
  p->jointToWorld(&at, kPlayerSoundJoint, ZeVector3(0, 0, 0));
  e->playSeAt(se, at);
}
}  // namespace em0b_catch

using namespace em0b_catch;

namespace em0b {
// The rescue callback: the pressing player stabs the 0b off its partner.
void pressRescue(cUnit* owner, s32 slot, s32, s32, f32) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  uEm0b* e = owner ? owner->castTo<uEm0b>() : nullptr;
  if (!player || !e) return;
  // The target and its stored point are written before the request, so both are in place when the
  // stab begins.
  player->mpTargetUnit = e;
  e->jointToWorld(&player->mTargetStorePos, kRescueJoint, ZeVector3(0, 0, 0));
  player->requestAction(kPlRescue, 0, nullptr, -1, 0);
}
}  // namespace em0b

void cEm0bAction::openRescue(uPlayer* grabbed) {
  if (!grabbed || !hasEm0b()) return;
  // The slots are overwritten below, so an earlier zone and its buttons must be removed first or
  // their pointers would be lost.
  closeRescue();
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  // With no zone manager mpAreaHit[0] stays null from closeRescue, and the buttons are entered
  // without a zone.
  if (zones) {
    sAreaHit::Desc desc;
    desc.mType = kZoneKind;
    desc.mFlags = kZoneFlags;
    desc.mPos = kZoneOffset;
    desc.mShapeSize = kZoneSize;
    desc.mHeight = kZoneHeight;
    mpAreaHit[0] = zones->createFromDesc(desc, grabbed);
  }
  if (!buttons) return;
  const s32 message = rescueMessage();
  for (s32 i = 0; i < s32(kSlotNum); ++i) {
    // The grabbed player gets no button, so that slot stays null; refreshButtons tests each
    // pointer for this reason.
    if (i == s32(grabbed->mPlayerNo)) continue;
    mpButton[i] = buttons->entry(mpEm0b, 1, i, kButtonKind, kButtonMode, kButtonCheck, message, f32(kButtonTimer),
                                 mpAreaHit[0], nullptr, 0, nullptr, -1, &em0b::pressRescue, kRescueJoint, 0, 0.0f,
                                 nullptr, 0);
  }
}

void cEm0bAction::closeRescue() {
  sActionButton* buttons = sActionButton::get();
  sAreaHit* zones = sAreaHit::get();
  for (u32 i = 0; i < kSlotNum; ++i) {
    if (mpButton[i] && buttons) buttons->remove(mpButton[i]);
    // Each pointer is cleared even when its manager is gone, so a second call finds nothing to
    // remove.
    mpButton[i] = nullptr;
    if (mpAreaHit[i] && zones) zones->remove(mpAreaHit[i]);
    mpAreaHit[i] = nullptr;
  }
}

// ---- Leap

void cEm0bActAtkCatch::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  setLeapBody(true);
  playMotion(30, 10.0f);
}

void cEm0bActAtkCatch::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  if (step() == 0) {
    e->mIsFly = true;
    // The leap steers toward the target only in the first 100 frames of motion 30. At 180 degrees
    // per second, a delta of 1/60 second and a time scale of 1, one call turns by at most 3
    // degrees.
    if (isMotion(30) && getFrame() < kLeapTurnFrames) turnToTargetYaw(e, kLeapTurnRate, 0);
    if (isEvent(kEventSubPart)) e->setSubPartState(0, 0, -1);
    if (isMotion(30) && isFinished()) changeMotion(20, 0.0f);
    if (sNoxHavok* havok = sNoxHavok::get()) {
      ZeVector3 at;
      e->jointToWorld(&at, kLeapJoint, ZeVector3(0, 0, 0));
      havok->checkSphereOverlap(at, kLeapOverlapRadius, e);
    }
    // During motion 30 ground contact is ignored before frame 125, so the ground the enemy leaps
    // from cannot end the leap: contact at frame 40 does nothing. Once motion 20 has taken over,
    // contact lands it at any frame.
    if (hasGroundContact() && (isMotion(20) || getFrame() >= kLeapLandFrame)) {
      step() = 1;
      playMotion(25, 10.0f);
      e->mIsFly = false;
    }
  } else if (step() == 1) {
    if (isFinished()) {
      step() = 2;
      finish();
      e->sendOwnerChange();
    } else if (isLandingEvent()) {
      spawnGroundEffect(kEffectLand);
    }
  } else {
    requestOwn(uEm0b::kActWait);
  }
}

// ---- Latch

void cEm0bActAtkCatchHit::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  mpGrabbed.clear();
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.mbSleep = true;
  uPlayer* p = asPlayer(e->mpTarget.get());
  // With no player target mpGrabbed stays empty, so the next move takes its last branch and
  // finishes.
  if (!p) {
    e->sendOwnerChange();
    return;
  }
  mpGrabbed = p;
  e->mActFlag |= kActFlagHold;
  playAtPlayer(e, p, kSeLatch);
  openRescue(p);
  // Cleared before the player's event is started, because that event's start raises it; in the
  // other order the link could be wiped and the latch would wait on.
  e->mbPartnerLinked = 0;
  p->startEventAction(&cEm0bActAtkCatchHit_PL::DTI, e, mArg, 0);
  // The event's start can return before it sets the level, and a leftover 0 could end the grab in
  // the first move.
  p->mSkarnLevel = kHold;
}

void cEm0bActAtkCatchHit::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  uPlayer* p = asPlayer(mpGrabbed.get());
  if (p && p->isEventActionOf(&cEm0bActAtkCatchHit_PL::DTI)) {
    // This test must come before hold(p), which writes the level back to 2. Read as signed, a
    // stored 0xff is -1 and ends the hold too. Units that are not the local owner skip the
    // decision and go on holding.
    if (localOwner(e) && s8(p->mSkarnLevel) <= 0) {
      const s32 fall = mArg == uEm0b::kActCatchHitBack ? uEm0b::kActCatchEndBack : uEm0b::kActCatchEndFront;
      e->requestAction(fall, 0, nullptr, -1, 0);
      e->sendOwnerChange();
      return;
    }
    hold(p);
    e->mIsFly = true;
    if (step() == 0) {
      e->mIsHitMuteki = 1;
      // The step stays 0, so each move tries again until the player's event has linked.
      if (!e->mbPartnerLinked) {
        e->sendOwnerChange();
        return;
      }
      step() = 1;
      playMotion(mArg == uEm0b::kActCatchHitBack ? 75 : 70, 0.0f);
      e->mpGrabEffect = spawnEffect(kEffectGrab);
    }
    if (step() == 1) {
      glueToPlayer(e, p);
      refreshButtons(mpButton);
      if (isFinished()) finish();
    }
  } else {
    // The start of cEm0bActAtkCatchLoop does not write the level, so a 0 left here could end the
    // hold in that action's first move.
    if (p) p->mSkarnLevel = kHold;
    finish();
  }
  e->sendOwnerChange();
}

// ---- Drain

void cEm0bActAtkCatchLoop::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  e->mIsFly = true;
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.mbSleep = true;
  changeMotion(mArg == uEm0b::kActCatchLoopBack ? 76 : 71, 10.0f);
  mLoopTimer = kDrainTime;
  mDrainAcc = 0;
  mDrainTotal = 0;
  // The player is kept here for the whole action, so a later change of the enemy's target does not
  // move the drain to another player.
  mpGrabbed = e->mpTarget.get();
  if (uPlayer* p = asPlayer(mpGrabbed.get())) {
    p->setStatusFlags(kStatusHeld, kStatusTime);
    openRescue(p);
    e->mActFlag |= kActFlagHold;
  }
}

// 16.16 points: 0.3 a frame step, at most just under 45 in one drain, the
// whole points applied every frame (0 as well) and the fraction kept.
void cEm0bActAtkCatchLoop::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  uPlayer* p = asPlayer(mpGrabbed.get());
  if (!p) {
    finish();
    return;
  }
  if (localOwner(e) && s8(p->mSkarnLevel) <= 0) {
    e->requestAction(mArg == uEm0b::kActCatchLoopBack ? uEm0b::kActCatchEndBack : uEm0b::kActCatchEndFront, 0,
                     nullptr, -1, 0);
    e->sendOwnerChange();
    return;
  }
  hold(p);
  glueToPlayer(e, p);
  refreshButtons(mpButton);
  // The first move only holds and glues; damage starts with the second.
  if (step() == 0) {
    step() = 1;
    return;
  }
  if (step() != 1) return;
  if (mDrainTotal < em0b::kDrainCap) {
    const s32 d = em0b::getDrainStep(getFrameStep(), mDrainTotal);
    // mDrainAcc gives up its whole points below, while mDrainTotal keeps the full sum for the cap.
    // With steps of 19660, three make 58980 and apply 0 points; the fourth makes 78640, which
    // applies 1 and keeps 13104.
    mDrainAcc += d;
    mDrainTotal += d;
  }
  // Set before the damage, so the killer is already known if these points take the last life.
  p->setKiller(e);
  p->applyDamage(mDrainAcc >> 16, 0, 0.0f, 1);
  mDrainAcc &= 0xffff;
  if (p->mLife <= 0) {
    // Step 2 stops the damage and the timer, but later moves still hold and glue the player until
    // another action takes over.
    step() = 2;
    finish();
    return;
  }
  mLoopTimer -= getDt();
  if (mLoopTimer < 0.0f) {
    step() = 2;
    finish();
  }
}

// ---- Fall-off

void cEm0bActAtkCatchEnd::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  dropFromGrab();
  e->mIsFly = true;
  setLeapBody(true);
  const bool front = mArg == uEm0b::kActCatchEndFront || mArg == uEm0b::kActKnockedOffFront;
  // The glue copied the joint's whole rotation, so pitch and roll go back to 0 here. The front
  // variants also face half a turn away from their current yaw.
  e->setAngle(front ? ZeVector3(0, cSub::wrapAngle(e->getAngle().y + kHalfTurn), 0) : ZeVector3(0, 0, 0));
  playMotion(49, 10.0f);
  if (uPlayer* p = asPlayer(e->mpTarget.get())) {
    if (!p->isDead()) p->requestAction(kPlRelease, 1, nullptr, -1, 0);
    playAtPlayer(e, p, kSeFallOff);
    // A fall-off requested by the latch or the drain carries another argument and is not credited
    // as a rescue.
    if (mArg == uEm0b::kActKnockedOffFront || mArg == uEm0b::kActKnockedOffBack) creditRescue(e, p);
  }
  e->mActFlag |= kActFlagFall;
  armFreeze(1.0f, 10.0f, 8.0f, false);
}

void cEm0bActAtkCatchEnd::move() {
  if (!hasEm0b()) return;
  // Read before stepFlight can change it: when that call enters step 3, the end of the motion is
  // not tested until the next move.
  const s32 before = step();
  stepFlight(22, [this] { return hasGroundContact(); });
  if (before == 3 && isFinishedOrLooped()) {
    step() = 4;
    finish();
  } else if (step() >= 4) {
    requestOwn(uEm0b::kActWait);
  }
}

// ---- Burst while latched on

void cEm0bActDieCatchBomb::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  dropFromGrab();
  playMotion(49, 10.0f);
  e->mObjAdj.mbSleep = true;
  if (uPlayer* p = asPlayer(e->mpTarget.get())) {
    p->requestAction(kPlRelease, 1, nullptr, -1, 0);
    creditRescue(e, p);
  }
  e->setDrawEnable(false);
  mTimer = kBurstTime;
  spawnEffect(kEffectBurst);
  e->mActFlag |= kActFlagBurst;
}

void cEm0bActDieCatchBomb::move() {
  if (!hasEm0b()) return;
  // The hidden unit is kept until the timer runs out; the move after that ends it, and step 2
  // keeps this from running twice.
  if (step() == 0) {
    mTimer -= getDt();
    if (mTimer <= 0.0f) step() = 1;
  } else if (step() == 1) {
    step() = 2;
    mpEm0b->mbActEnd = 1;
    mpEm0b->setMode(3);
  }
}

// ---- The grabbed player's event

void cEm0bActAtkCatchHit_PL::start() {
  cUnit* owner = getOwner();
  uPlayer* p = owner ? owner->castTo<uPlayer>() : nullptr;
  // Stored before the base start and the early returns, because eventMove uses it to release the
  // player even when the state is aborted.
  mpPlayer = p;
  cEventAct::start();
  if (mState == kStateAborted || !p) return;
  cUnit* partner = getPartner();
  uEm0b* e = partner ? partner->castTo<uEm0b>() : nullptr;
  mpEm0b = e;
  sEnemy* enemies = sEnemy::get();
  if (!e || !enemies || !enemies->isActiveEnemy(e)) return;
  p->stopForGrab();
  p->mSkarnLevel = kHold;
  // The second motion of each pair is for every argument but the front one. The player takes the
  // enemy's motion list below, since the packed number refers to that list slot.
  const s32 motion = (p->mSex == 1 ? kMotionBaseType1 : kMotionBase) + (mArg == uEm0b::kActCatchHitFront ? 0 : 1);
  if (rMotionList* list = e->mpMotionList[0]) p->setMotionList(list, kMotionList);
  p->playMotion(uEnemy::packMotion(s32(kMotionList), motion), 0.0f, 0.0f, 1.0f, 4);
  p->mObjAdj.setAllSkip(true);
  // Raised last, once the player is set up: this lets the latch leave its step 0.
  e->mbPartnerLinked = 1;
}

s32 cEm0bActAtkCatchHit_PL::eventMove() {
  uPlayer* p = mpPlayer.get();
  uEm0b* e = mpEm0b.get();
  sEnemy* enemies = sEnemy::get();
  // The common enemy start zeroes mActFlag, so an enemy action that does not set the hold bit
  // again, such as the fall-off with 0x81, makes this false and the player is released.
  const bool holding = e && enemies && enemies->isActiveEnemy(e) && (e->mActFlag & kActFlagHold);
  if (mState != kStateAborted && holding && p) {
    p->updateEscapeRate();
    if (mStep[0]) return kStateFinished;
    // The event lasts until the player's motion reaches its end; then the pushes are turned on
    // again and the struggle is requested, once, as mStep[0] records.
    if (!(p->mMotion[0].mState & uModel::Motion::kStateReachedEnd)) return mState;
    p->setWeaponDraw(1, 1, 1);
    p->mObjAdj.setAllSkip(false);
    p->mObjAdj.mbSleep = false;
    p->requestAction(kPlStruggle, 1, nullptr, -1, 1);
    mStep[0] = 1;
    return kStateFinished;
  }
  if (p) p->requestAction(kPlRelease, 0, nullptr, -1, 1);
  return kStateAborted;
}
