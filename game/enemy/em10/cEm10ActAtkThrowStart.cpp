// Starts of the common humanoid enemy's throws, the charge dash and the torch
// attacks; the tracked throw's move and the torch strikes' moves.
#include <algorithm>
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/enemy/em10/cEm10ActAtkThrow.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"

namespace em10_throw_start {
namespace {
constexpr s32 kVoiceShout = 5, kVoiceThrow = 16;
constexpr s32 kKeyThrow = 25;
constexpr u32 kFlagThrow = 0x40, kFlagDash = 0x1000, kFlagTorchDash = 0x100;
// Turn rate handed to turnToTargetYaw while the tracked throw follows its aim.
constexpr f32 kTrackTurn = 80.0f;
constexpr f32 kAimLead = 10.0f, kLandLead = 12.0f;
constexpr f32 kChargeCap = 3500.0f, kBottleCap = 1700.0f, kBottleFactor = 0.65f;
constexpr f32 kThrowAngle = 0.5235988f;  // 30 degrees
// The spinning blade: it rises at this speed and covers the distance in 1.5 s.
constexpr f32 kBladeRise = 367.74939f, kBladeFlight = 1.5f;
constexpr ZeVector3 kBladeSpin{0, 21.99115f, 0};
constexpr f32 kBladeDecay = 0.1f;
constexpr s32 kBladeAxis = 5;
constexpr ZeVector3 kHatchetVelocity{0, 200, 1000}, kHatchetSpin{-0.3141593f, 0, 0};
// 140 degrees in radians, taken off the enemy's yaw when the hatchet is posed.
constexpr f32 kHatchetYaw = 2.443461f;
constexpr s32 kWepKindBlade = 1, kWepKindHatchet = 7;
constexpr s32 kNeckLead = 5;

void shout(cEm10Action* a, s32 cue = kVoiceShout) {
  if (a->mpEm10) a->mpEm10->playVoice(cue);
}
void playLayer(uEnemy* e, s32 list, s32 index) { e->changeLayerMotion(list, index, 60.0f, 0.0f, 1.0f, 0); }
ZeVector3 worldPosOf(const uCoord* unit) {
  ZeVector3 p;
  unit->getWorldPos(&p, u32(-1));
  return p;
}
// Where the target will be after `frames` more frames of its last movement.
ZeVector3 leadOf(const uPlayer* target, f32 frames) {
  // Extrapolates in a straight line: a target that moved 8 along x in its last frame is put 96
  // ahead for a lead of 12. A standing target gives its own position.
  return worldPosOf(target) + (target->mPos - target->mPrevPos) * frames;
}
void startThrow(cEm10Action* a) {
  if (!a->hasEnemy()) return;
  // The motion needs the uEm10 view of the enemy, but the throw flag is set on the plain enemy
  // either way.
  if (a->mpEm10) a->mpEm10->playBaseMotion(kKeyThrow, 0);
  a->mpEnemy->mActFlag |= kFlagThrow;
}
}  // namespace
}  // namespace em10_throw_start
namespace ts = em10_throw_start;

namespace em10 {
ZeVector3 getTrackedChargeLanding(const ZeVector3& from, const ZeVector3& lead, u32 unitSeed) {
  // The cap limits the distance only and the direction stays that of the lead point: a lead 5000
  // away is thrown 3500, one 2000 away the full 2000.
  return getThrowLanding(from, lead, std::min(ts::kChargeCap, (lead - from).length()), unitSeed);
}

ZeVector3 getTrackedBottleLanding(const ZeVector3& from, const ZeVector3& dest) {
  const ZeVector3 delta = dest - from;
  const f32 length = delta.length();
  // Written as a negated comparison so that NaN fails it too. A zero length would divide by zero
  // below, so the landing is then the throw's own origin.
  if (!(length > 0.0f) || !std::isfinite(length)) return from;
  // Dividing by the length turns delta into a direction. A point 1000 away gives 650, and one 3000
  // away gives 0.65 x 1700 = 1105.
  return from + delta * (ts::kBottleFactor * std::min(ts::kBottleCap, length) / length);
}
}  // namespace em10

// ---- Throws.

void cEm10ActAtkThrow::start() {
  cEm10Action::start();
  ts::startThrow(this);
}

void cEm10ActAtkThrowTrack::start() {
  cEm10Action::start();
  ts::startThrow(this);
}

void cEm10ActAtkThrowTrack::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  // A lost target ends the action at once, even before the release. A missing weapon only skips
  // aiming and throwing, and the motion still plays out.
  if (!target) return finish();
  if (uWeapon* w = getHeldWeapon()) {
    // Aims before the release test, so the frame that throws has already had its turn toward the
    // latest aim point.
    aim(target);
    if (w->isAlive() && isActionKey()) throwHeld(w, target);
  }
  finishAtMotionEnd();
}

void cEm10ActAtkThrowTrack::aim(uPlayer* target) {
  uEnemy* e = mpEnemy;
  const ZeVector3 from = ts::worldPosOf(e);
  const sObjModel* objects = sObjModel::get();
  const uOmJeep* jeep = objects ? objects->findJeep() : nullptr;
  ZeVector3 at;
  // A jeep in the stage takes precedence over the target player as the aim point, and the neck is
  // then left as it was.
  if (jeep) {
    at = jeep->getTargetPos();
  } else {
    if (e->mpNeck) e->mpNeck->setActionType(ts::kNeckLead);
    at = ts::leadOf(target, ts::kAimLead);
  }
  const f32 yaw = cSub::yawTo(from, at);
  // A yaw that is not finite would spoil the destination direction, so the previous one is kept
  // and turned to instead.
  if (std::isfinite(yaw)) e->mDestDir = yaw;
  turnToTargetYaw(e, ts::kTrackTurn, 0);
}

// Two separate choices are made on one weapon: first by its class, for the charges aimed at a
// point, then by the enemy's weapon type, for the blade and the hatchet thrown with a velocity.
// Without a uEm10 the type is -1, so neither of the latter applies.
void cEm10ActAtkThrowTrack::throwHeld(uWeapon* w, uPlayer* target) {
  uEnemy* e = mpEnemy;
  const ZeVector3 from = ts::worldPosOf(e);
  const u32 seed = mpEm10 ? mpEm10->mUnitSeed : 0;
  if (w->castTo<uWp6c>()) {
    w->resetWorldTransform();
    w->useAtPoint(em10::getTrackedChargeLanding(from, ts::leadOf(target, ts::kLandLead), seed),
                  em10::kThrowParamCharge, ts::kThrowAngle);
  } else if (w->castTo<uWp54>()) {
    w->resetWorldTransform();
    // The bottle goes to the enemy's destination position, not to the target's lead as the charge
    // above does.
    w->useAtPoint(em10::getTrackedBottleLanding(from, e->mDestPos), em10::kThrowParam, ts::kThrowAngle);
  }
  const s32 kind = mpEm10 ? mpEm10->mWepType : -1;
  const f32 yaw = e->getAngle().y;
  if (kind == ts::kWepKindBlade) {
    // Horizontal speed that covers the gap in the flight time: a target 900 away gives 900 / 1.5 =
    // 600.
    const f32 forward = cSub::distXZ(from, ts::worldPosOf(target)) / ts::kBladeFlight;
    ZeVector3 velocity;
    // The velocity is built in the enemy's own axes and turned by its angle. The zero offset keeps
    // this a pure rotation.
    cSub::transformPoint(velocity, ZeVector3(0, ts::kBladeRise, forward), ZeVector3(0, 0, 0), e->getAngle());
    w->resetWorldTransform();
    w->setAngle(ZeVector3(0, yaw, 0));
    w->throwItem(true, false, 0, 0, velocity, ts::kBladeSpin, ts::kBladeDecay, ts::kBladeAxis, false);
  } else if (kind == ts::kWepKindHatchet) {
    ZeVector3 velocity;
    cSub::transformPoint(velocity, ts::kHatchetVelocity, ZeVector3(0, 0, 0), e->getAngle());
    w->resetWorldTransform();
    w->throwItem(true, false, 0, 0, velocity, ts::kHatchetSpin, 1.0f, 0, false);
    w->setAngle(ZeVector3(0, yaw - ts::kHatchetYaw, 0));
  }
  if (mpEm10) {
    // The weapon is remembered before the hand lets go of it.
    mpEm10->mpLastThrown = w;
    mpEm10->releaseWeapon();
  }
  ts::shout(this, ts::kVoiceThrow);
}

void cEm10ActAtkDashBomb::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  e->changeMotion(1, 187, 60.0f, 0.0f, 1.0f, 1);
  e->mActFlag |= ts::kFlagDash;
  // A dash that directly follows another dash does not shout again.
  if (e->mActionPrev != kActionNo) ts::shout(this);
}

// ---- Torch attacks.

void cEm10ActAtkTorchFire::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  ts::playLayer(mpEnemy, 1, 180);
  ts::shout(this);
  // Only a held uWp5e has the holder effect; any other weapon, or none, leaves the attack to run
  // without it.
  if (uWeapon* w = getHeldWeapon())
    if (auto* torch = w->castTo<uWp5e>()) torch->startHolderEffect();
}

// Sub-state 0 waits for the window; only a strike in it counts as landed or
// missed.
void cEm10ActAtkTorchFire::move() {
  if (!hasEnemy()) return;
  if (mpEnemy->mLife < 1) return finish();
  // The first action key moves the step to 1 and nothing here moves it back, so the full row
  // applies from then on.
  if (step() == 0 && isActionKey()) step() = 1;
  // Works on a copy, because the fields changed below must not alter the row that later attacks
  // look up.
  em10::CloseAttackRow row = *em10::findCloseAttackRow(kActionNo);
  if (step() == 0) {
    row.mLandedPawn = em10::CloseAttackRow::kNone;
    row.mbRankEvent = false;
  }
  em10::moveCloseAttack(this, row, row.mHitParam);
}

void cEm10ActAtkTorchDash::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  ts::playLayer(mpEnemy, 1, 188);
  // Carries the common dash flag as well as its own, 0x1100 together.
  mpEnemy->mActFlag |= ts::kFlagDash | ts::kFlagTorchDash;
  ts::shout(this);
}

void cEm10ActAtkTorchRanda::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  ts::playLayer(mpEnemy, 1, 186);
  ts::shout(this);
}

void cEm10ActAtkTorchRanda::move() {
  // The result is dereferenced at once, so this action number must have a row. Nothing is changed
  // in it, so a reference is enough here.
  const em10::CloseAttackRow& row = *em10::findCloseAttackRow(kActionNo);
  em10::moveCloseAttack(this, row, row.mHitParam);
}
