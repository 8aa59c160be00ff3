// The common humanoid enemy on a mounted gun: walking up to it and taking
// the handles, tracking the target, and firing bursts. The enemy rides at
// the gun's origin and turns the gun; the gun's own step keeps its barrel,
// shots and turning arc.
#include <algorithm>
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEmc1.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpGunEmp.h"

namespace em10_gunemp {
namespace {

constexpr f32 kMountShare = 0.05f, kMountYaw = 0.01f, kMountReach = 15.0f, kMountBehind = 100.0f;
constexpr s32 kMountList = 15;
constexpr u32 kMountMotion = 143;
constexpr f32 kWaitAimDrop = 50.0f, kPitchFactor = 1.6f, kAimRate = 0.9f;
constexpr u32 kWaitLoops = 5, kShotLoops = 12;
constexpr f32 kShotFrames = 4.0f;
constexpr s32 kTargetJoint = 1;

// The burst's scatter offsets on a mounted gun, by shot count mod 15.
const ZeVector3 kScatter[15] = {
    {-15, -25, 25}, {0, 25, -25}, {-20, -25, 5}, {15, 0, 10},   {5, 15, -20},  {-15, -10, 20}, {0, 35, 0},  {5, -25, 20},
    {20, -10, -20}, {-25, 0, 0},  {25, 30, -5},  {10, -25, 5}, {25, 25, -20}, {-5, -10, 25},  {0, 0, 0},
};

ZeVector3 positionOf(const uCoord* unit, s32 joint = -1) {
  ZeVector3 p;
  unit->getWorldPos(&p, u32(joint));
  return p;
}

// The held weapon when it is a mounted gun (one class walk: a mounted gun is a weapon).
uWpGunEmp* heldGun(const cEm10Action* a) {
  uPawn* held = a->mpEnemy ? a->mpEnemy->getWeapon() : nullptr;
  return held ? held->castTo<uWpGunEmp>() : nullptr;
}

void rideAtOrigin(uEnemy* e) {
  e->mPos = ZeVector3(0, 0, 0);
  e->setAngle(ZeVector3(0, 0, 0));
}

}  // namespace

const ZeVector3& getScatterRow(u32 shotCount) { return kScatter[shotCount % 15]; }

ZeVector3 raiseShotAim(ZeVector3 aim, f32 enemyY) {
  const f32 dy = aim.y - enemyY;
  if (dy >= 250.0f) aim.y += 70.0f;
  else if (dy > 0.0f) aim.y += 10.0f;
  else if (dy < -400.0f) aim.y -= 70.0f;
  else if (dy < -250.0f) aim.y -= 10.0f;
  return aim;
}

f32 turnGunYaw(f32 gunYaw, f32 desired, f32 step, f32 centre, f32 halfWidth) {
  const f32 limit = cSub::wrapAngle(std::fabs(step));
  const f32 delta = std::clamp(cSub::wrapAngle(desired - gunYaw), -limit, limit);
  const f32 yaw = cSub::wrapAngle(uEmc1::wrapAngle2Pi(gunYaw) + delta);
  const f32 c = uEmc1::wrapAngle2Pi(centre), w = uEmc1::wrapAngle2Pi(halfWidth);
  // The arc is held around its centre: a yaw in [-pi, pi) against edges of
  // a centre in [0, 2pi) would pin every arc reaching past pi to its low edge.
  const f32 off = std::clamp(cSub::wrapAngle(yaw - c), -w, w);
  return cSub::wrapAngle(c + off);
}

}  // namespace em10_gunemp

// ---- Shared by the wait and the shot

void cEm10ActGun::turnMountedGun(uWpGunEmp* gun, const ZeVector3& aim, f32 rate) {
  const sFps* fps = sFps::get();
  const uPawn* target = mpEnemy->getTarget();
  const f32 step = rate * (target ? target->mTimeScale : 1.0f) * (fps ? fps->mDeltaSec : 0.0f);
  const f32 desired = cSub::yawTo(getEnemyPos(), aim);
  // One read of the angles serves the turn and the write (its y is getAngleY).
  const ZeVector3 angles = gun->getAngle();
  gun->setAngleY(angles, em10_gunemp::turnGunYaw(angles.y, desired, step, gun->mLimitAngle.y, gun->mLimitRange));
}

// ---- Taking the handles

void cEm10ActAtkGunEmpRide::move() {
  using namespace em10_gunemp;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uWeapon* gun = getHeldWeapon();
  if (!gun) return finish();
  if (step() == 0) {
    const f32 yaw = gun->getAngle().y;
    ZeVector3 at;
    gun->copyPos(&at);
    const ZeVector3 mount(at.x - std::sin(yaw) * kMountBehind, at.y, at.z - std::cos(yaw) * kMountBehind);
    e->setPosChecked(e->mPos + (mount - e->mPos) * kMountShare);
    e->mMotion[0].mAttr |= em10::kMotionCtrlTurn;
    if (std::fabs(cSub::wrapAngle(e->getAngle().y - e->mDestDir)) <= kMountYaw &&
        (mount - e->mPos).length() <= kMountReach) {
      e->setParent(gun, 0);
      e->setMotionList(gun->mpMotionList[0], kMountList);
      e->setMotionLayer0(uEnemy::packMotion(kMountList, kMountMotion), 0.0f, 0.0f, 1.0f, 4);
      e->mScrAdj.mbSleep = true;
      e->mObjAdj.setAllSkip(true);
      rideAtOrigin(e);
      step() = 1;
    } else {
      turnToTargetYaw(e, 40, 0);
    }
    return;
  }
  finishAtMotionEnd();
}

// ---- Tracking

void cEm10ActAtkGunEmpWait::move() {
  using namespace em10_gunemp;
  if (!hasEnemy()) return;
  uWpGunEmp* gun = heldGun(this);
  uPlayer* target = getTargetPlayer();
  if (!gun || !target) return finish();
  ZeVector3 aim = positionOf(target);
  aim.y -= kWaitAimDrop;
  mpEnemy->mAimPitch = getPitchRatio(aim, getEnemyPos(), 1.0f) * kPitchFactor;
  mpEnemy->mAimRate = kAimRate;
  rideAtOrigin(mpEnemy);
  turnMountedGun(gun, positionOf(target, kTargetJoint), kWaitTurnRate);
  if (isMotionEnd() && ++mLoopCount >= kWaitLoops) finish();
}

// ---- Bursts

void cEm10ActAtkGunEmpShot::move() {
  using namespace em10_gunemp;
  if (!hasEnemy()) return;
  uWpGunEmp* gun = heldGun(this);
  uPlayer* target = getTargetPlayer();
  if (!gun || !target) return finish();
  const ZeVector3 from = getEnemyPos();
  ZeVector3 aim = raiseShotAim(positionOf(target), from.y) + getScatterRow(mShotIndex);
  mpEnemy->mAimPitch = getPitchRatio(aim, from, 1.0f) * kPitchFactor;
  mpEnemy->mAimRate = kAimRate;
  // A player riding a vehicle seen from its rear: the gun swings to the
  // vehicle's goal (the pitch keeps the player).
  aim = em10::getVehicleAimPoint(from, target, aim);
  rideAtOrigin(mpEnemy);
  turnMountedGun(gun, aim, kShotTurnRate);
  if (mShotTimer < kShotFrames) {
    const sFps* fps = sFps::get();
    mShotTimer += mpEnemy->mTimeScale * (fps ? fps->mDeltaFrame : 0.0f);
  }
  // Checked in the frame the timer reaches 4, so a shot every 4 frames.
  if (mShotTimer >= kShotFrames && gun->isBarrelAtSpeed()) {
    gun->fire(nullptr, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0));
    ++mShotIndex;
    mShotTimer = 0;
  }
  if (isMotionEnd() && ++mLoopCount >= kShotLoops) {
    gun->triggerOff();
    finish();
  }
}

void cEm10ActAtkGunEmpShot::end() {
  cEm10ActGun::end();
  uEnemy* e = mpEnemy;
  if (!e) return;
  e->mbAiming = 0;
  e->mObjAdj.setAllSkip(false);
  e->mFootAdjust = true;
  if (uWeapon* weapon = getHeldWeapon()) weapon->triggerOff();
}
