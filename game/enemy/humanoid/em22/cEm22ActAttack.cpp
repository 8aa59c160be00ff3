// Enemy 22's attacks: the cuts, the critical cut, the two cutting grabs with
// the seized player's event actions, and the frenzy attack.
#include <cmath>

#include "game/enemy/humanoid/em22/cEm22Action.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"

ZE_DTI_DEFINE(cEm22ActAtkCut, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkTurnCut, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkCritical, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkCutting, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkCutsDown, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkRanbu, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkCutting_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm22ActAtkCutsDown_PL, cEventAct, 0, 0)

namespace em22_attack {
constexpr f32 kCutTurn = 90.0f, kRanbuTurn = 120.0f;
constexpr s32 kEffectCut = 8, kEffectCritical = 9, kEffectHold = 3, kEffectFinish = 4, kEffectSpark = 6;
constexpr f32 kGrabRadius = 60.0f;
constexpr f32 kRanbuSpeed = 0.7f, kSparkFirst = 0.1f, kSeRepeat = 0.15f;
constexpr s32 kSeRanbu = 19;
// The seized player.
constexpr u32 kGrabStatus = 0x2;
constexpr u32 kMotionMode = 4;
constexpr s32 kPlIdle = 0;

uPlayer* asPlayer(cUnit* unit) { return unit ? unit->castTo<uPlayer>() : nullptr; }
bool isLive(uEm22* e) {
  sEnemy* enemies = sEnemy::get();
  return e && (!enemies || enemies->isActiveEnemy(e));
}
void followEnemy(uPlayer* p, uEm22* e) {
  p->setAngle(ZeVector3(p->getAngle().x, e->getAngle().y, p->getAngle().z));
  if (uCoord::isPosInRange(e->mPos)) p->mPos = e->mPos;
}
// The common start of both player sides: stopped, asleep to hits, the
// enemy's motions in slot 15, the motion, weapon hidden, push-out off, the
// region's display switch, handshake, on the enemy's spot, adhesion and the
// grab status.
void seize(uPlayer* p, uEm22* e, s32 motion) {
  p->stopForGrab();
  p->mHit.mSleep = true;
  if (rMotionList* list = e->mpMotionList[0]) p->setMotionList(list, cEm22ActAtkCutting_PL::kMotionList);
  p->playMotion(uEnemy::packMotion(s32(cEm22ActAtkCutting_PL::kMotionList), em22::costumeMotion(p, motion)), 0.0f,
                0.0f, 1.0f, kMotionMode);
  p->mbRegionDisplay = cEm22Action::isSecondRegion() ? 1 : 0;
  p->setWeaponDraw(0, 1, 1);
  p->mObjAdj.setAllSkip(true);
  e->mbGrabSync = 1;
  followEnemy(p, e);
  p->setAdhesionEnable(1);
  p->setStatusFlags(kGrabStatus, 0.0f);
}
void release(uPlayer* p) {
  p->setWeaponDraw(1, 1, 1);
  p->mObjAdj.setAllSkip(false);
}
bool playerMotionDone(const uPlayer* p) { return (p->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }
}  // namespace em22_attack

// ---- Cuts

namespace em22_attack {
// The two cuts: the wait before the swing (the wait time), then the swing
// with its weapon effect, the attack group while the attack bit is set and
// the dodge rank at its end; the plain cut turns toward "mDestDir".
void startCut(cEm22Action* a, f32& timer) {
  a->playKeep(1, 30.0f);
  timer = a->mpEm22->mWaitTime;
}
void moveCut(cEm22Action* a, f32& timer, s32 swing, bool turn) {
  if (a->step() == 0) {
    timer -= a->getDt();
    if (timer > 0.0f) return;
    a->play(swing, 30.0f);
    a->spawnWeaponEffect(kEffectCut);
    a->step() = 1;
    return;
  }
  if (turn) cEmAction::turnToTargetYaw(a->mpEm22, kCutTurn, 0);
  a->attackGroup(uEm22::kGroupCut);
  if (a->isFinished()) {
    a->finish();
    a->rankDodge();
  }
}
}  // namespace em22_attack

void cEm22ActAtkCut::start() {
  cEm22Action::start();
  if (hasEm22()) em22_attack::startCut(this, mTimer);
}

void cEm22ActAtkCut::move() {
  if (hasEm22()) em22_attack::moveCut(this, mTimer, 50, true);
}

void cEm22ActAtkTurnCut::start() {
  cEm22Action::start();
  if (hasEm22()) em22_attack::startCut(this, mTimer);
}

void cEm22ActAtkTurnCut::move() {
  if (hasEm22()) em22_attack::moveCut(this, mTimer, 52, false);
}

void cEm22ActAtkCritical::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  play(51, 30.0f);
  spawnWeaponEffect(em22_attack::kEffectCritical);
}

void cEm22ActAtkCritical::move() {
  if (!hasEm22()) return;
  turnToTargetYaw(mpEm22, em22_attack::kCutTurn, 0);
  attackGroup(uEm22::kGroupCut);
  if (isFinished()) {
    finish();
    rankDodge();
  }
}

// ---- The cutting grabs

namespace em22_attack {
// The enemy's half of a grab's start: push-out nodes off (and the stage
// push-out for the cuts-down), no hits, the handshake cleared and the
// player's event action started with this enemy as partner.
void seizeTarget(cEm22Action* a, uPlayer* p, ZeDTI* event, bool stageOff) {
  uEm22* e = a->mpEm22;
  if (stageOff) a->setStagePushOut(false);
  a->setPushNodesSkip(true);
  e->mbHitSuppress = 1;
  e->mbGrabSync = 0;
  p->startEventAction(event, e, 0, 0);
}
// The grab's end (or the player has left its event action): done, the
// push-out and hits back when it ran to its end, the ownership sent.
void letGo(cEm22Action* a, bool restore, u8 lastStep) {
  uEm22* e = a->mpEm22;
  a->finish();
  if (restore) {
    a->setStagePushOut(true);
    a->setPushNodesSkip(false);
    e->mbHitSuppress = 0;
  }
  e->sendOwnerChange();
  a->step() = lastStep;
}
// Each frame of a cutting grab: the live player target while it is held in
// the grab's event action (the enemy kept from harm meanwhile); null when no
// live target is left (the action done) or the player has left the event
// (let go unless the grab already reached `lastStep`).
uPlayer* heldPlayer(cEm22Action* a, ZeDTI* event, u8 lastStep) {
  uPlayer* p = a->getLivePlayerTarget();
  if (!p) {
    a->finish();
    return nullptr;
  }
  a->mpEm22->mIsHitMuteki = 1;
  if (p->isEventActionOf(event)) return p;
  if (a->step() < lastStep) letGo(a, false, lastStep);
  return nullptr;
}
}  // namespace em22_attack

void cEm22ActAtkCutting::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  mEffect[0] = mEffect[1] = 0;
  mPushRadius = e->mScrAdj.mRadius;
  uPlayer* p = getLivePlayerTarget();
  if (!p) {
    finish();
    return;
  }
  e->mScrAdj.mRadius = em22_attack::kGrabRadius;
  em22_attack::seizeTarget(this, p, &cEm22ActAtkCutting_PL::DTI, false);
  e->setViewFadeModeAll(1);
}

void cEm22ActAtkCutting::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  uPlayer* p = em22_attack::heldPlayer(this, &cEm22ActAtkCutting_PL::DTI, 4);
  if (!p) return;
  switch (step()) {
    case 0:
      if (!e->mbGrabSync) break;
      play(p->mSex == 1 ? 63 : 61, 30.0f);
      mEffect[0] = spawnWeaponEffect(em22_attack::kEffectHold);
      step() = 1;
      break;
    case 1: step() = 2; break;
    case 2:
      if (!isFinished()) break;
      play(p->mSex == 1 ? 64 : 62, 0.0f);
      endEffect(mEffect[0]);
      mEffect[1] = spawnWeaponEffect(em22_attack::kEffectFinish);
      step() = 3;
      break;
    case 3:
      if (isFinished()) em22_attack::letGo(this, true, 4);
      break;
    default: break;
  }
}

void cEm22ActAtkCutting::end() {
  if (!hasEm22()) return;
  endEffect(mEffect[0]);
  endEffect(mEffect[1]);
  mpEm22->mScrAdj.mRadius = mPushRadius;
  mpEm22->setViewFadeModeAll(0);
  setPushNodesSkip(false);
  mpEm22->mbHitSuppress = 0;
  mpEm22->mIsHitMuteki = 0;
}

void cEm22ActAtkCutsDown::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  mEffect = 0;
  uPlayer* p = getLivePlayerTarget();
  if (!p) {
    finish();
    return;
  }
  em22_attack::seizeTarget(this, p, &cEm22ActAtkCutsDown_PL::DTI, true);
}

void cEm22ActAtkCutsDown::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  uPlayer* p = em22_attack::heldPlayer(this, &cEm22ActAtkCutsDown_PL::DTI, 3);
  if (!p) return;
  switch (step()) {
    case 0:
      if (!e->mbGrabSync) break;
      play(p->mSex == 1 ? 64 : 62, 30.0f);
      mEffect = spawnWeaponEffect(em22_attack::kEffectFinish);
      step() = 1;
      break;
    case 1: step() = 2; break;
    case 2:
      if (isFinished()) em22_attack::letGo(this, true, 3);
      break;
    default: break;
  }
}

void cEm22ActAtkCutsDown::end() {
  if (!hasEm22()) return;
  endEffect(mEffect);
  setStagePushOut(true);
  setPushNodesSkip(false);
  mpEm22->mbHitSuppress = 0;
  mpEm22->mIsHitMuteki = 0;
}

// ---- The seized player's sides

void cEm22ActAtkCutting_PL::start() {
  uPlayer* p = em22_attack::asPlayer(getOwner());
  mpPlayer = p;
  mbFinished = 0;
  mVibrationTimer = 0;
  mbFadePushed = 0;
  cEventAct::start();
  if (mState == kStateAborted || !p) return;
  cUnit* partner = getPartner();
  uEm22* e = partner ? partner->castTo<uEm22>() : nullptr;
  mpEm22 = e;
  if (!e) return;
  em22_attack::seize(p, e, kMotionHold);
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setFocusPlayer(p->mPlayerNo);
  p->pushViewFadeMode(1);
  mbFadePushed = 1;
}

s32 cEm22ActAtkCutting_PL::eventMove() {
  uPlayer* p = mpPlayer.get();
  uEm22* e = mpEm22.get();
  if (!p) return kStateAborted;
  if (mState == kStateAborted || !em22_attack::isLive(e)) {
    p->requestAction(em22_attack::kPlIdle, 0, nullptr, -1, 0);
    return kStateAborted;
  }
  p->updateEscapeRate();
  if (mStep[0] == 0) {
    em22_attack::followEnemy(p, e);
    mVibrationTimer += e->getDeltaTime();
    if (mVibrationTimer >= kVibrationPeriod) {
      mVibrationTimer = 0;
      p->requestVibration(kVibrationHold, 0);
    }
    if (em22_attack::playerMotionDone(p)) {
      mStep[0] = 1;
      p->playMotion(uEnemy::packMotion(s32(kMotionList), em22::costumeMotion(p, kMotionFinish)), 0.0f, 0.0f, 1.0f,
                    4);
      p->requestVibration(kVibrationFinish, 0);
    }
    return kStateRunning;
  }
  if (mStep[0] == 1 && !mbFinished && p->mMotion[0].mFrame >= kDieFrame) {
    mbFinished = 1;
    p->dieInstantly();
  }
  if (em22_attack::playerMotionDone(p)) {
    em22_attack::release(p);
    p->updateEscapeRate();
    if (!mbFinished) {
      mbFinished = 1;
      p->dieInstantly();
    }
    return kStateFinished;
  }
  return kStateRunning;
}

void cEm22ActAtkCutting_PL::end() {
  if (mbFadePushed)
    if (uPlayer* p = mpPlayer.get()) p->popViewFadeMode();
  mbFadePushed = 0;
  cEventAct::end();
}

void cEm22ActAtkCutsDown_PL::start() {
  uPlayer* p = em22_attack::asPlayer(getOwner());
  mpPlayer = p;
  mbFinished = 0;
  cEventAct::start();
  if (mState == kStateAborted || !p) return;
  cUnit* partner = getPartner();
  uEm22* e = partner ? partner->castTo<uEm22>() : nullptr;
  mpEm22 = e;
  if (e) em22_attack::seize(p, e, cEm22ActAtkCutting_PL::kMotionFinish);
}

s32 cEm22ActAtkCutsDown_PL::eventMove() {
  uPlayer* p = mpPlayer.get();
  uEm22* e = mpEm22.get();
  if (!p) return kStateAborted;
  if (mState == kStateAborted || !em22_attack::isLive(e)) {
    p->requestAction(em22_attack::kPlIdle, 0, nullptr, -1, 0);
    return kStateAborted;
  }
  p->updateEscapeRate();
  if (!mbFinished && p->mMotion[0].mFrame >= cEm22ActAtkCutting_PL::kDieFrame) {
    mbFinished = 1;
    p->dieInstantly();
    p->requestVibration(cEm22ActAtkCutting_PL::kVibrationFinish, 0);
  }
  if (!em22_attack::playerMotionDone(p)) return kStateRunning;
  em22_attack::release(p);
  if (!mbFinished) {
    mbFinished = 1;
    p->dieInstantly();
  }
  return kStateFinished;
}

// ---- The frenzy attack

void cEm22ActAtkRanbu::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  playKeep(60, 10.0f, em22_attack::kRanbuSpeed);
  mSparkTimer = em22_attack::kSparkFirst;
  mSeAcc = 0;
  mpEm22->mbRanbuFlag = 0;
}

void cEm22ActAtkRanbu::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  turnToTargetYaw(e, em22_attack::kRanbuTurn, 0);
  attackGroup(uEm22::kGroupRanbu);
  const f32 dt = getDt();
  mSparkTimer -= dt;
  if (mSparkTimer <= 0.0f) {
    const s32 r = s32(e->mActRandom);
    mSparkTimer = em22::sparkInterval(r);
    uPawn* weapon = e->mpWeapon.get();
    sNoxEffect* effects = sNoxEffect::get();
    if (weapon && effects) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = u32(uEm22::kEffectList), key.mWord[3] = em22_attack::kEffectSpark;
      effects->spawnOnUnit(key, weapon, -1, em22::sparkOffset(r));
    }
  }
  mSeAcc += dt;
  if (mSeAcc >= em22_attack::kSeRepeat) {
    mSeAcc = 0;
    if (uPawn* weapon = e->mpWeapon.get()) weapon->playSe(em22_attack::kSeRanbu);
  }
  if (isFinished()) finish();
}

void cEm22ActAtkRanbu::end() {}
