// The flying parasite's actions other than the seize: the family base, its
// action rows and start state words, flight and turning, the attack
// sequence, damage by hit quarter, deaths, erase and emergence.
#include "game/enemy/humanoid/em0c/cEm0cAction.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

// Runs the enemy's flight, attack, damage, death and emergence as small step machines over one
// shared base. A start goes through begin, which clears the steps, finds the unit, writes the
// action's state word and sets flight; without a unit the later move and end calls do nothing,
// since they check for it first. The moves advance on motion ends, event bits and timers, then
// call finish, request another action, or both. The base end restores the push-out offset and
// stops the last effect, so an override must still reach it.
ZE_DTI_DEFINE(cEm0cAction, cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActWait, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActMove, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActTurn, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActStep, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActHover, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActReadyBgn, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActReady, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActReadyEnd, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActAttack, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActDmgBack, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActDmgBlow, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActDieBlow, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActDieBlowFreeze, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActDieFlash, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActDieExplosion, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActErase, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActAppear, cEm0cAction, 0, 0)

namespace em0c_act {
constexpr f32 kDegree = 0.017453292f;
constexpr f32 kTurnHover = 0.08726647f;   // 5 degrees a step
constexpr f32 kTurnAttack = 0.34906587f;  // 20 degrees a step
constexpr f32 kMoveTurnSpeed = 0.13962634f;  // 8 degrees a step
constexpr f32 kMoveResponse = 8.0f, kMoveSpeed = 14.0f, kHoverSpeed = 5.0f, kReadySpeed = 8.0f;
constexpr f32 kLeanDecay = 0.98f, kLeanRest = 0.05f;
constexpr f32 kPi = 3.14159265f;
constexpr u32 kAttrHold = 4, kAttrStepMirror = 260, kAttrAppear = 68;
constexpr f32 kFallOffsetY = -7.0f;
constexpr u32 kFallMode = 2;
// The first three are counted down with getDtSec, in seconds; kAppearWait is counted down with
// frameStep instead, so the two kinds aren't interchangeable.
constexpr f32 kDieBlowTime = 4.0f, kFallTime = 3.0f, kEraseTime = 3.0f, kAppearWait = 10.0f;
constexpr u32 kActFlagDead = 2;
// Event bits of the motions: push-out off (steps), turning and the sub-part
// switch (lunge), the let-go from the host (emergence).
constexpr u32 kEvPushOutOff = 2, kEvTurn = 30, kEvSubPart = 24, kEvLetGo = 0;
// The bank's effects on the enemy and the host.
constexpr s32 kFxReady = 7, kFxDieBlow = 3, kFxFlash = 12, kFxExplosion = 13, kFxErase = 4, kFxShatter = 34,
              kFxAppear = 5, kFxGround = 14;
// Indexed by the emergence argument, which the rows give as 1 to 3; entry 0 is a filler that the
// range check in start keeps out.
constexpr s32 kHostFx[4] = {0, 1, 8, 9};
constexpr s32 kBankKind = 3, kBankGroup = 12;
constexpr s32 kSeErase = 250, kSeFreeze = 505, kSeShatter = 506;
constexpr u32 kPausedLayer = 16;
// Motions by hit quarter k (front, side, back, other side).
constexpr s32 kDmgBackMotion[4] = {20, 23, 22, 21};
constexpr s32 kBlowMotion[4] = {25, 28, 27, 26};

struct StateWordRow {
  const ZeDTI* mpClass;
  u32 mWord;
};
// Each word replaces the unit's whole mStateFlag when its action begins, so bits set during an
// earlier action don't carry over. A class missing from the list gets 0.
const StateWordRow kStateWords[] = {
    {&cEm0cActWait::DTI, 9},
    {&cEm0cActMove::DTI, 10},
    {&cEm0cActTurn::DTI, 13},
    {&cEm0cActStep::DTI, 25},
    {&cEm0cActHover::DTI, 10},
    {&cEm0cActReadyBgn::DTI, 9},
    {&cEm0cActReady::DTI, 0x1008},
    {&cEm0cActReadyEnd::DTI, 9},
    {&cEm0cActAttack::DTI, 0x10008},
    {&cEm0cActCatch::DTI, 0x40020008},
    {&cEm0cActRelease::DTI, 0x40000008},
    {&cEm0cActDmgBack::DTI, 0x100008},
    {&cEm0cActDmgBlow::DTI, 0x100008},
    {&cEm0cActDieBlow::DTI, 0x200008},
    {&cEm0cActDieBlowFreeze::DTI, 0x1200008},
    {&cEm0cActDieFlash::DTI, 0x200008},
    {&cEm0cActDieExplosion::DTI, 0x200008},
    {&cEm0cActErase::DTI, 0x200000},
    {&cEm0cActAppear::DTI, 0x10000008},
};

// Masking keeps the index inside the four-entry motion tables for any argument: 2 stays 2, and 6
// also gives 2.
s32 quarter(const cAction* a) { return a->mArg & 3; }
}  // namespace em0c_act

// A row's position is its action number, which requestAction calls use as bare numbers: 7 is the
// ready, 30 the erase, and the catch file's 11 the release. The second value arrives as mArg, so
// one class serves several rows. Inserting a row shifts every number after it.
const uPawn::ActionRow* em0c::getActionRows() {
  using namespace em0c_act;
  static const uPawn::ActionRow kRows[uEm0c::kActionNum] = {
      {&cEm0cActWait::DTI, 0},          {&cEm0cActMove::DTI, 0},          {&cEm0cActTurn::DTI, 0},
      {&cEm0cActStep::DTI, 1},          {&cEm0cActStep::DTI, 3},          {&cEm0cActHover::DTI, 0},
      {&cEm0cActReadyBgn::DTI, 0},      {&cEm0cActReady::DTI, 0},         {&cEm0cActReadyEnd::DTI, 0},
      {&cEm0cActAttack::DTI, 0},        {&cEm0cActCatch::DTI, 0},         {&cEm0cActRelease::DTI, 0},
      {&cEm0cActDmgBack::DTI, 0},       {&cEm0cActDmgBack::DTI, 1},       {&cEm0cActDmgBack::DTI, 2},
      {&cEm0cActDmgBack::DTI, 3},       {&cEm0cActDmgBlow::DTI, 0},       {&cEm0cActDmgBlow::DTI, 1},
      {&cEm0cActDmgBlow::DTI, 2},       {&cEm0cActDmgBlow::DTI, 3},       {&cEm0cActDieBlow::DTI, 0},
      {&cEm0cActDieBlow::DTI, 1},       {&cEm0cActDieBlow::DTI, 2},       {&cEm0cActDieBlow::DTI, 3},
      {&cEm0cActDieBlowFreeze::DTI, 0}, {&cEm0cActDieBlowFreeze::DTI, 1}, {&cEm0cActDieBlowFreeze::DTI, 2},
      {&cEm0cActDieBlowFreeze::DTI, 3}, {&cEm0cActDieFlash::DTI, 0},      {&cEm0cActDieExplosion::DTI, 0},
      {&cEm0cActErase::DTI, 0},         {&cEm0cActAppear::DTI, 1},        {&cEm0cActAppear::DTI, 2},
      {&cEm0cActAppear::DTI, 3},
  };
  return kRows;
}

u32 em0c::getStartStateWord(const ZeDTI* action) {
  using namespace em0c_act;
  for (const StateWordRow& row : kStateWords)
    if (row.mpClass == action) return row.mWord;
  return 0;
}

// ---- Base

void cEm0cAction::start() {
  using namespace em0c_act;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  cUnit* owner = getOwner();
  mpEm0c = owner ? owner->castTo<uEm0c>() : nullptr;
  mpEffect = kNoEffect;
  if (!mpEm0c)
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "%s: the owner is no uEm0c; the action does nothing",
                    getDTI()->getName());
}

// Restores only the object push-out, the normal stage offset and the effect slot. An action that
// also turned off mbScrAdjOn, changed the contact mode or put the hit to sleep has to undo that
// itself, as the emergence does before calling this.
void cEm0cAction::end() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  mpEm0c->mObjAdj.mbSleep = false;
  mpEm0c->mScrAdj.mOfs = mpEm0c->mScrAdj.mOfsEff = ZeVector3(0, uEm0c::kScrAdjOffsetY, 0);
  if (mpEffect != kNoEffect)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mpEffect);
  mpEffect = kNoEffect;
}

// Builds the key {3, 0, 12, n}, so n alone picks the effect from this bank. Returns kNoEffect when
// the manager or the unit is missing, which callers can store without a check.
s32 cEm0cAction::startBankEffect(cUnit* unit, s32 n, s32 joint) {
  using namespace em0c_act;
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !unit) return kNoEffect;
  sNoxEffect::EffectKey key;
  key.mWord[0] = u32(kBankKind), key.mWord[1] = 0, key.mWord[2] = u32(kBankGroup), key.mWord[3] = u32(n);
  return effects->spawnOnUnit(key, unit, joint);
}

// Keeps one handle only: a second call replaces the first in mpEffect, and end stops just the
// newest. Numbers outside the cases leave the handle as it was.
void cEm0cAction::spawnEffect(s32 n) {
  using namespace em0c_act;
  switch (n) {
    case 3: case 4: case 5: case 7: case 12: case 13: case 34:
      mpEffect = startBankEffect(mpEm0c, n, -1);
      break;
    case kFxGround: {
      sNoxEffect* effects = sNoxEffect::get();
      sNoxCollision* stage = sNoxCollision::get();
      if (!effects) break;
      sNoxEffect::EffectKey key;
      key.mWord[0] = u32(kBankKind), key.mWord[2] = u32(kBankGroup), key.mWord[3] = u32(n);
      const u32 floor = stage ? stage->getFloorAttr(mpEm0c->mPos) : 0;
      mpEffect = effects->spawnById(key, mpEm0c->mPos, ZeVector3(0, 0, 0), 4, sNoxEffect::maskB(floor));
      break;
    }
    default:
      break;
  }
}

// The base start is called by its qualified name; a plain start() would dispatch to the derived
// start that called begin and never return. The unit check comes before the state word and the
// flight setting because both write through mpEm0c, so callers must return on false.
bool cEm0cAction::begin(bool fly) {
  cEm0cAction::start();
  if (!hasEm0c()) return false;
  setStateWord();
  mpEm0c->setFly(fly);
  return true;
}

void cEm0cAction::setStateWord() { mpEm0c->mStateFlag = em0c::getStartStateWord(getDTI()); }

void cEm0cAction::play(s32 m, f32 blend, u32 attr) {
  using namespace em0c_act;
  mpEm0c->playMotion(uEnemy::packMotion(0, m), blend, 0.0f, 1.0f, attr);
}

bool cEm0cAction::isCurrentMotion(s32 m) const {
  using namespace em0c_act;
  return mpEm0c->mMotion[0].mMotionNo == uEnemy::packMotion(0, m);
}

// Asks the unit's own test; isFinished below reads the reached-end bit of motion layer 0 directly,
// so swapping them can change when a step ends.
bool cEm0cAction::isDone() const { return mpEm0c->isMotionDone(0); }

bool cEm0cAction::isFinished() const {
  using namespace em0c_act;
  return (mpEm0c->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

// The argument is a bit position, not a mask: kEvTurn (30) tests 0x40000000 of the first sequence
// word.
bool cEm0cAction::isEventRaised(u32 bit) const { return (mpEm0c->mMotion[0].mSequence[0] >> bit) & 1u; }

void cEm0cAction::dropCarrier() { mpEm0c->setCarrier(nullptr); }

// Only raises the unit's end flag; move may still be called afterwards, which is why several
// actions set step() and request the wait on the next call.
void cEm0cAction::finish() { mpEm0c->mbActEnd = 1; }

void cEm0cAction::decayLean() {
  using namespace em0c_act;
  // Ruling: the lean rests by its size, so a lean to either side decays.
  mpEm0c->mLean *= kLeanDecay;
  // The decay is per call and takes no account of the frame step: a lean of 1.0 drops under 0.05
  // on the 149th call and is then reset.
  if (std::fabs(mpEm0c->mLean) < kLeanRest) mpEm0c->resetLean();
}

void cEm0cAction::setPushOut(bool on) {
  using namespace em0c_act;
  mpEm0c->mObjAdj.mbSleep = !on;
  mpEm0c->mbScrAdjOn = on ? 1 : 0;
}

void cEm0cAction::setHitSleep(bool on) { mpEm0c->mHit.mSleep = on; }

// Shared by the blow, freeze and flash deaths; the blow damage sets only the contact mode, so it
// doesn't put the hit to sleep. endFall undoes the contact mode and the base end the offset, but
// neither wakes the hit.
void cEm0cAction::setUpFall() {
  using namespace em0c_act;
  mpEm0c->setScrAdjParam(1, 30.0f, -15.0f, 0.0f);
  setHitSleep(true);
  mpEm0c->mScrAdj.mOfs = mpEm0c->mScrAdj.mOfsEff = ZeVector3(0, kFallOffsetY, 0);
  mpEm0c->mScrAdj.mAdjustPositionContactMode = kFallMode;
}

namespace em0c_act {
// Hovering in place (the hover and the ready): the lean reset, the motion
// kept when it already plays; then turning 5 degrees a step toward the
// heading and flying to the point.
void beginHover(cEm0cAction* a, s32 motion, f32 blend) {
  if (!a->begin(true)) return;
  a->mpEm0c->resetLean();
  if (!a->isCurrentMotion(motion)) a->play(motion, blend, 0);
}

void moveHover(cEm0cAction* a, f32 speed) {
  if (!a->hasEm0c()) return;
  a->mpEm0c->turnToDestDir(kTurnHover);
  a->mpEm0c->approachPoint(speed);
  if (a->isDone()) a->finish();
}
}  // namespace em0c_act

// ---- Flight and turning

void cEm0cActWait::start() {
  using namespace em0c_act;
  if (!begin(true)) return;
  // The wait, the turn and the hover all use motion 1, so going from one to another doesn't
  // restart it.
  if (!isCurrentMotion(1)) play(1, 15.0f, 0);
}

void cEm0cActWait::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  decayLean();
  mpEm0c->turnToDestDir(kDegree);
  if (isDone()) finish();
}

void cEm0cActMove::start() {
  using namespace em0c_act;
  if (!begin(true)) return;
  // Speed and target are set equal with a rate of 0, so the flight starts at its full 8 degrees a
  // step without ramping up.
  mpEm0c->mTurnSpeed = mpEm0c->mTurnSpeedTarget = kMoveTurnSpeed;
  mpEm0c->mTurnSpeedRate = 0.0f;
  if (!isCurrentMotion(3)) mpEm0c->playFlightMotions(0, 3, 5, 4, 30.0f, 0);
}

void cEm0cActMove::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  uEm0c* e = mpEm0c;
  e->stepTurnSpeed();
  e->steerLean(e->getAngleY(), e->mDestDir, e->mTurnSpeed, kMoveResponse);
  e->applyLean();
  e->flyAlongYaw(kMoveSpeed);
  if (isDone()) finish();
}

void cEm0cActHover::start() { em0c_act::beginHover(this, 1, 10.0f); }

void cEm0cActHover::move() { em0c_act::moveHover(this, em0c_act::kHoverSpeed); }

// Spreads the turn evenly: the duration grows with the angle, and the rate is the angle divided by
// it. A half turn takes kStepsPerHalfTurn and a quarter turn half of that, unless kMinDuration is
// longer. That floor is also the divisor when the heading is already met. Here e is the angle
// left, not the unit.
void cEm0cActTurn::start() {
  using namespace em0c_act;
  if (!begin(true)) return;
  const f32 e = std::fabs(cSub::wrapAngle(mpEm0c->mDestDir - mpEm0c->getAngleY()));
  const f32 byAngle = e / kPi * kStepsPerHalfTurn;
  mDuration = byAngle > kMinDuration ? byAngle : kMinDuration;
  mRate = e / mDuration;
  if (!isCurrentMotion(1)) play(1, 15.0f, 0);
}

void cEm0cActTurn::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  // Reached on the move after finish: if nothing has replaced the action by then, it goes to the
  // wait by itself. The step, attack and back-damage actions use the same pattern.
  if (step()) {
    mpEm0c->requestAction(0, 1, nullptr, -1, 0);
    return;
  }
  decayLean();
  if (mDuration > 0.0f) {
    mDuration -= mpEm0c->frameStep();
    mpEm0c->turnToDestDir(mRate);
  }
  if (mDuration <= 0.0f) {
    step() = 1;
    finish();
  }
}

void cEm0cActStep::start() {
  using namespace em0c_act;
  if (!begin(false)) return;
  mpEm0c->setAngle(ZeVector3(0, mpEm0c->mDestDir, 0));
  // Rows 3 and 4 share this class; argument 3 adds 256 to the attribute (4 + 256 = 260) for the
  // mirrored side.
  play(8, 5.0f, mArg == 3 ? kAttrStepMirror : kAttrHold);
}

void cEm0cActStep::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  mpEm0c->mObjAdj.mbSleep = isEventRaised(kEvPushOutOff);
  if (step()) {
    mpEm0c->requestAction(0, 1, nullptr, -1, 0);
    return;
  }
  if (isDone()) {
    step() = 1;
    mpEm0c->mObjAdj.mbSleep = false;
    finish();
  }
}

void cEm0cActStep::end() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  setHitSleep(false);
  cEm0cAction::end();
}

// ---- Attack sequence

void cEm0cActReadyBgn::start() {
  using namespace em0c_act;
  if (!begin(true)) return;
  mpEm0c->resetLean();
  play(10, 10.0f, kAttrHold);
  spawnEffect(kFxReady);
}

void cEm0cActReadyBgn::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  mpEm0c->turnToDestDir(kTurnHover);
  if (isDone()) mpEm0c->requestAction(7, 0, nullptr, -1, 0);
}

void cEm0cActReady::start() { em0c_act::beginHover(this, 11, 0.0f); }

void cEm0cActReady::move() { em0c_act::moveHover(this, em0c_act::kReadySpeed); }

void cEm0cActReadyEnd::start() {
  using namespace em0c_act;
  if (!begin(true)) return;
  play(12, 0.0f, kAttrHold);
}

void cEm0cActReadyEnd::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  if (isFinished()) finish();
}

void cEm0cActAttack::start() {
  using namespace em0c_act;
  if (!begin(true)) return;
  mpEm0c->resetLean();
  play(15, 10.0f, kAttrHold);
}

void cEm0cActAttack::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  // Turning is limited to the part of the lunge whose event bit is raised; outside it this action
  // leaves the yaw alone.
  if (isEventRaised(kEvTurn)) mpEm0c->turnToDestDir(kTurnAttack);
  if (isEventRaised(kEvSubPart)) mpEm0c->setSubPartState(0, 0, -1);
  if (step()) {
    mpEm0c->requestAction(0, 1, nullptr, -1, 0);
    return;
  }
  if (isDone()) {
    step() = 1;
    finish();
    mpEm0c->sendOwnerChange();
  }
}

// ---- Damage

namespace em0c_act {
bool startDamage(cEm0cAction* a) {
  if (!a->begin(false)) return false;
  a->mpEm0c->resetLean();
  a->dropCarrier();
  return true;
}
// The falls after a blow: the flight off, the carrier dropped, set up to
// fall and the blow motion of the quarter.
bool startBlowFall(cEm0cAction* a) {
  if (!a->begin(false)) return false;
  a->mpEm0c->resetLean();
  a->dropCarrier();
  a->setUpFall();
  a->play(kBlowMotion[quarter(a)], 0.0f, kAttrHold);
  return true;
}

// The falls end with the stage push-out back in its normal mode.
void endFall(cEm0cAction* a) {
  if (!a->hasEm0c()) return;
  a->mpEm0c->mScrAdj.mAdjustPositionContactMode = 0;
  // The qualified call skips virtual dispatch. A plain a->end() would come back through the
  // override into endFall and recurse without end.
  a->cEm0cAction::end();
}
}  // namespace em0c_act

void cEm0cActDmgBack::start() {
  using namespace em0c_act;
  if (!startDamage(this)) return;
  play(kDmgBackMotion[quarter(this)], 0.0f, kAttrHold);
}

void cEm0cActDmgBack::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  if (step()) {
    mpEm0c->requestAction(0, 1, nullptr, -1, 0);
    return;
  }
  if (isDone()) {
    step() = 1;
    finish();
  }
}

void cEm0cActDmgBlow::start() {
  using namespace em0c_act;
  if (!startDamage(this)) return;
  mpEm0c->mScrAdj.mAdjustPositionContactMode = kFallMode;
  play(kBlowMotion[quarter(this)], 0.0f, kAttrHold);
}

// The steps run blow, fall, landing, then wait. With mArg 2 the motions are 27, 30 and 34; the
// other quarters use 29 and 33 after their own blow motion.
void cEm0cActDmgBlow::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  const bool back = quarter(this) == 2;
  switch (step()) {
    case 0:
      if (isFinished()) {
        step() = 1;
        play(back ? 30 : 29, 0.0f, 0);
      }
      break;
    case 1:
      // The motion's end is the fallback for a fall that touches no stage, so the action can't
      // hang here.
      if (mpEm0c->mScrAdj.mHitFlag != 0 || isFinished()) {
        step() = 2;
        play(back ? 34 : 33, 0.0f, kAttrHold);
      }
      break;
    case 2:
      if (isDone()) {
        step() = 3;
        finish();
      }
      break;
    default:
      mpEm0c->requestAction(0, 1, nullptr, -1, 0);
      break;
  }
}

void cEm0cActDmgBlow::end() { em0c_act::endFall(this); }

// ---- Deaths

void cEm0cActDieBlow::start() {
  using namespace em0c_act;
  if (!startBlowFall(this)) return;
  mTimer = kDieBlowTime;
  spawnEffect(kFxDieBlow);
}

void cEm0cActDieBlow::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  const bool back = quarter(this) == 2;
  if (step() == 0 && isFinished()) {
    step() = 1;
    play(back ? 30 : 29, 0.0f, 0);
  }
  // Falling starts while the blow motion still plays, so the landing can come straight from step 0
  // and skip the loop motion. The timer set in start covers both steps, so a fall that finds no
  // ground still lands after four seconds.
  if (step() <= 1) {
    mTimer -= mpEm0c->getDtSec();
    if (mpEm0c->dropToGround(true) || mTimer <= 0.0f) {
      step() = 2;
      play(back ? 32 : 31, 0.0f, kAttrHold);
      spawnEffect(kFxGround);
      mpEm0c->playLandingSe();
    }
    return;
  }
  // The erase action takes over the removal and the item drop, so this death never calls setMode
  // itself.
  if (isDone()) mpEm0c->requestAction(30, 1, nullptr, -1, 0);
}

void cEm0cActDieBlow::end() { em0c_act::endFall(this); }

void cEm0cActDieBlowFreeze::start() {
  using namespace em0c_act;
  if (!startBlowFall(this)) return;
  mpEm0c->setFrozenLook();
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(kSeFreeze, mpEm0c);
  mpEm0c->setEffectsActive(false, false);
  mpEm0c->setEffectsHold(false);
}

void cEm0cActDieBlowFreeze::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  uEm0c* e = mpEm0c;
  switch (step()) {
    case 0:
      if (isFinished()) {
        step() = 1;
        mTimer = kFallTime;
        play(quarter(this) == 2 ? 30 : 29, 0.0f, 0);
      }
      break;
    case 1:
      // Unlike in the blow death, the timer starts only with the loop motion, and contact is read
      // from mHitFlag instead of dropToGround.
      mTimer -= e->getDtSec();
      if (e->mScrAdj.mHitFlag != 0 || mTimer <= 0.0f) {
        step() = 2;
        mTimer = kFallTime;
        e->setDrawEnable(false);
        setHitSleep(false);
        setPushOut(true);
        for (u32 layer = 0; layer < 3; ++layer) e->mMotion[layer].mState = u16(kPausedLayer);
        // Old effects are killed before the shatter is spawned; the other way round the shatter
        // could go with them.
        e->killEffects();
        spawnEffect(kFxShatter);
        if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(kSeShatter, e);
        e->playLandingSe();
      }
      break;
    default:
      mTimer -= e->getDtSec();
      if (mTimer < 0.0f) {
        e->setMode(3, 0);
        finish();
      }
      break;
  }
}

void cEm0cActDieBlowFreeze::end() { em0c_act::endFall(this); }

void cEm0cActDieFlash::start() {
  using namespace em0c_act;
  if (!begin(false)) return;
  mpEm0c->resetLean();
  mpEm0c->mActFlag = kActFlagDead;
  setUpFall();
  dropCarrier();
  play(35, 0.0f, kAttrHold);
  spawnEffect(kFxFlash);
}

// Motion 35 plays out before any dropping; only in step 1 does the unit fall, and its three
// seconds begin there. Landing plays 37 and then hands over to the erase.
void cEm0cActDieFlash::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  if (step() == 0) {
    if (isFinished()) {
      step() = 1;
      mTimer = kFallTime;
      play(36, 0.0f, 0);
    }
    return;
  }
  if (step() == 1) {
    mTimer -= mpEm0c->getDtSec();
    if (mpEm0c->dropToGround(true) || mTimer <= 0.0f) {
      step() = 2;
      play(37, 0.0f, kAttrHold);
      mpEm0c->playLandingSe();
    }
    return;
  }
  if (isDone()) mpEm0c->requestAction(30, 1, nullptr, -1, 0);
}

void cEm0cActDieFlash::end() { em0c_act::endFall(this); }

void cEm0cActDieExplosion::start() {
  using namespace em0c_act;
  if (!begin(false)) return;
  mpEm0c->mActFlag = kActFlagDead;
  mpEm0c->killEffects();
  spawnEffect(kFxExplosion);
}

void cEm0cActDieExplosion::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  // start leaves the model drawn; the first move hides it and turns hits and push-out off, then
  // three seconds pass before setMode.
  if (step() == 0) {
    step() = 1;
    mTimer = kFallTime;
    mpEm0c->setDrawEnable(false);
    setHitSleep(true);
    setPushOut(false);
    return;
  }
  if (step() == 1) {
    mTimer -= mpEm0c->getDtSec();
    if (mTimer < 0.0f) {
      step() = 2;
      mpEm0c->setMode(3, 0);
      finish();
    }
  }
}

void cEm0cActDieExplosion::end() {
  using namespace em0c_act;
  if (hasEm0c()) cEm0cAction::end();
}

void cEm0cActErase::start() {
  using namespace em0c_act;
  if (!begin(false)) return;
  uEm0c* e = mpEm0c;
  e->mActFlag = kActFlagDead;
  e->mIsFly = false;
  setHitSleep(true);
  setPushOut(false);
  dropCarrier();
  mTimer = 0.0f;
  play(38, 0.0f, kAttrHold);
  e->killEffects();
  spawnEffect(kFxErase);
  e->playSe(kSeErase);
  // Items drop only when mGroundState is 1; any other state erases the unit without a drop.
  if (e->mGroundState == 1)
    if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
}

void cEm0cActErase::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  if (step() == 0) {
    if (isFinished()) {
      step() = 1;
      mTimer = kEraseTime;
      mpEm0c->setDrawEnable(false);
    }
    return;
  }
  if (step() == 1) {
    mTimer -= mpEm0c->getDtSec();
    if (mTimer < 0.0f) {
      step() = 2;
      finish();
      mpEm0c->setMode(3, 0);
    }
  }
}

void cEm0cActErase::end() {
  using namespace em0c_act;
  if (hasEm0c()) cEm0cAction::end();
}

// ---- Emergence

void cEm0cActAppear::start() {
  using namespace em0c_act;
  if (!begin(false)) return;
  uEm0c* e = mpEm0c;
  e->mIsFly = true;
  play(mArg == 1 ? 40 : 42, 0.0f, kAttrAppear);
  setHitSleep(true);
  setPushOut(false);
  cUnit* host = e->getCarrier();
  // The same handshake flag as in the seize, set here on the host: it tells the host that this
  // side has started.
  if (uEnemy* hostEnemy = host ? host->castTo<uEnemy>() : nullptr) hostEnemy->mbPartnerLinked = 1;
  spawnEffect(kFxAppear);
  if (host && mArg >= 1 && mArg <= 3) startBankEffect(host, kHostFx[mArg], 0);
  e->setDrawEnable(true);
}

void cEm0cActAppear::move() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  uEm0c* e = mpEm0c;
  switch (step()) {
    case 0:
      // The unit takes the host's position and yaw before mpCarrier is cleared, as the host can't
      // be reached through it afterwards. The push-out comes back last, once the unit no longer
      // rides on the host.
      if (isEventRaised(kEvLetGo)) {
        if (cUnit* carrier = e->getCarrier())
          if (uCoord* coord = carrier->castTo<uCoord>()) {
            e->setPosChecked(coord->mPos);
            e->setAngle(ZeVector3(0, coord->getAngleY(), 0));
          }
        step() = 1;
        e->mpCarrier = nullptr;
        setPushOut(true);
      }
      break;
    case 1:
      if (isDone()) {
        step() = 2;
        mTimer = kAppearWait;
        play(1, 0.0f, 0);
        setHitSleep(false);
        if (mpEffect != kNoEffect)
          if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mpEffect);
        // Cleared so that end doesn't stop the same effect a second time.
        mpEffect = kNoEffect;
      }
      break;
    case 2:
      mTimer -= e->frameStep();
      if (mTimer <= 0.0f) {
        step() = 3;
        e->setBasePos(e->mPos);
        e->requestAction(0, 1, nullptr, -1, 0);
      }
      break;
    default:
      break;
  }
}

// Repeats the let-go's clean-up, because the action can be replaced before event bit 0 is raised
// or before step 1 wakes the hit.
void cEm0cActAppear::end() {
  using namespace em0c_act;
  if (!hasEm0c()) return;
  mpEm0c->mpCarrier = nullptr;
  setHitSleep(false);
  setPushOut(true);
  cEm0cAction::end();
}
