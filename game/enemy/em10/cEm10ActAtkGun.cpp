// Moves and ends of the common humanoid enemy's gun attacks.
#include "game/enemy/em10/cEm10ActAtkGun.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"

namespace em10 {
namespace {
// One entry per player level, all 10, so the level does not change the burst at present.
constexpr s32 kBurstLength[kBurstLevelNum] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
const ZeVector3 kScatter[kScatterRowNum] = {
    {-15, -15, 25}, {0, 20, -25}, {-20, -15, 5}, {15, 0, 10}, {5, 5, -20},   {-15, 0, 20}, {0, 25, 0}, {5, -15, 20},
    {20, 0, -20},   {-25, 0, 0},  {25, 20, -5},  {10, -15, 5}, {25, 15, -20}, {-5, 0, 25},  {0, 0, 0},
};
constexpr f32 kAimRate = 0.9f;
constexpr f32 kRifleFactor = 0.8f;
// The shot runs along negative x, the same axis on which the sweep reads the barrel's yaw from
// weapon joint 100.
const ZeVector3 kShotDir{-3000, 0, 0};
const ZeVector3 kOrigin{0, 0, 0};
// The rifle burst's aim heights over the target: firing, pausing, and a
// crouching target close by.
constexpr f32 kAimHigh = 55, kAimHighCrouch = 50, kAimLow = 20, kAimLowCrouch = 15, kAimCloseCrouch = -60;
constexpr f32 kCloseCrouchDist = 550;
constexpr f32 kBlockedDist = 200;
constexpr f32 kFiringAfter = 0.2f;
constexpr f32 kShotFrame = 7.0f;
constexpr f32 kDestDirBias = 0.07f;

// True only with the crouch bit set and the ready bit clear; a player with both bits set does not
// count as crouching.
bool isCrouching(const uPlayer* player) {
  return (player->mState & (uPlayer::kStateCrouch | uPlayer::kStateCrouchReady)) == uPlayer::kStateCrouch;
}
ZeVector3 positionOf(const uCoord* unit) {
  ZeVector3 p;
  unit->getWorldPos(&p, u32(-1));
  return p;
}
// The target's position, or, while the player is linked to a unit and the
// enemy stands within a right angle of that unit's back, the unit's stored
// aim point.
ZeVector3 linkedAimPoint(const uPlayer* target, const ZeVector3& enemyPos) {
  constexpr f32 kPi = 3.14159265f, kHalfPi = 1.5707964f;
  const uPawn* linked = (target->mState & uPlayer::kStateWall) ? target->mpLinkedUnit.get() : nullptr;
  if (linked && cSub::isYawInRange(linked->mPos, enemyPos, linked->getAngleY() + kPi, kHalfPi))
    return linked->getTargetPos();
  return positionOf(target);
}
}  // namespace

// Levels outside the table use its nearest end, so -3 reads the first entry and 99 the last.
s32 getBurstLength(s32 level) { return kBurstLength[std::clamp(level, 0, kBurstLevelNum - 1)]; }
const ZeVector3& getScatterRow(u32 shotCount) { return kScatter[shotCount % kScatterRowNum]; }
}  // namespace em10

// ---- Shared steps.

ZeVector3 cEm10ActGun::getEnemyPos() const { return em10::positionOf(mpEnemy); }

// The pitch is the angle above the horizontal in radians, held to -1 to 1 before the factor. A
// point 100 up and 100 away gives 0.785, or 0.628 with the rifle factor 0.8; one 300 up and 100
// away gives 1.249, cut to 1.
void cEm10ActGun::aimAt(const ZeVector3& from, const ZeVector3& point, f32 factor) {
  const f32 dx = point.x - from.x, dz = point.z - from.z;
  const f32 pitch = std::clamp(std::atan2(point.y - from.y, std::sqrt(dx * dx + dz * dz)), -1.0f, 1.0f);
  // A pitch that is no number passes the clamp, so it is stopped here and the enemy keeps its last
  // pitch and rate.
  if (!std::isfinite(pitch)) return;
  mpEnemy->mAimPitch = pitch * factor;
  mpEnemy->mAimRate = em10::kAimRate;
}

bool cEm10ActGun::isWithinDestDir(f32 range) const {
  // The difference is wrapped before the comparison: yaws of 3.1 and -3.1 are 6.2 apart as numbers
  // but only about 0.08 apart around the circle.
  return std::fabs(cSub::wrapAngle(mpEnemy->mDestDir - mpEnemy->getAngleY())) <= range;
}

void cEm10ActGun::fireFromPawn(const ZeVector3& direction) {
  if (uWeapon* weapon = getHeldWeapon()) weapon->fireFromPawn(em10::kOrigin, direction, 0, 0);
}

// ---- The grenade thrown while holding a gun.

void cEm10ActAtkGunBomb::end() {
  if (!hasEnemy() || !mpEm10) return;
  uEm10* em = mpEm10;
  // An item still in the slot when the action ends is detached and killed, then dropped from the
  // enemy's links so that none is left to a killed unit.
  if (uPawn* item = em->mpSubWeapon.get()) {
    item->setParent(nullptr, -1);
    item->kill();
    em->forgetUnit(item);
  }
  // The full-reach throw's mark (action flag 0x100).
  if (em->mWepType == em10::kWepTypeFullReach) mpEnemy->mActFlag &= ~0x100u;
}

// ---- Mounted gun seat.

void cEm10ActAtkGunEmpRide::end() {
  uEnemy* e = mpEnemy;
  if (!e) return;
  e->mFootAdjust = true;
  uWeapon* gun = getHeldWeapon();
  // With no gun to sit on, both adjusters are switched back on; the seated path below switches
  // them off.
  if (!gun) {
    e->mScrAdj.mbSleep = false;
    e->mObjAdj.setAllSkip(false);
    return;
  }
  if (!gun->getHolder()) gun->setParentWork(e);
  // An enemy that already has a parent is left as it is; only a detached one is put back on the
  // seat.
  if (e->getParent()) return;
  e->setParent(gun, 0);
  e->setMotionList(gun->mpMotionList[0], 15);
  e->setMotionLayer0(kSeatMotion, 0.0f, 0.0f, 1.0f, 4);
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.setAllSkip(true);
  e->mPos = ZeVector3(0, 0, 0);
  e->setAngle(ZeVector3(0, 0, 0));
}

// ---- Raising the gun.

void cEm10ActAtkGunAimStartMG::move() {
  if (!hasEnemy()) return;
  // No case changes the step, so the step the action enters with selects one of three turning
  // styles and holds until the finish.
  switch (step()) {
    case 0:
      if (getMotionFrame() >= 40.0f) turn(100, 0);
      // Facing is tested from the first frame, though turning waits for frame 40, so an enemy
      // already within 0.1 radians finishes without that wait.
      if (isWithinDestDir(0.1f) || isMotionEnd()) {
        turn(100, 0);
        finish();
      }
      break;
    case 1:
      turn(500, 10);
      finishAtMotionEnd();
      break;
    default:
      turn(100, 0);
      if (isWithinDestDir(0.1f) || isMotionEnd()) finish();
      break;
  }
}

void cEm10ActAtkGunAim::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  aimAt(getEnemyPos(), em10::positionOf(target), em10::kRifleFactor);
  // Two separate sequences share this switch: steps 0 and 1, and steps 2 and 3. The entry step
  // decides which one runs, and the second accepts a wider error of 0.2 at its end.
  switch (step()) {
    case 0:
      if (getMotionFrame() >= 40.0f) turn(100, 0);
      if (isWithinDestDir(0.1f) || isMotionEnd()) {
        turn(100, 0);
        if (mpEm10) mpEm10->playBaseMotion(em10::kBaseMotionAim, 0);
        step() = 1;
      }
      break;
    case 1:
      turn(300, 0);
      if (isWithinDestDir(0.1f) || isMotionEnd()) finish();
      break;
    case 2:
      turn(150, 0);
      if (isMotionEnd()) step() = 3;
      break;
    default:
      turn(150, 0);
      if (isWithinDestDir(0.2f) || isMotionEnd()) finish();
      break;
  }
}

// ---- Rifle burst.

ZeVector3 cEm10ActAtkGunShot::getAimPoint(const uPlayer* target) const {
  const ZeVector3 at = em10::positionOf(target);
  // Only x and z can come from the linked unit's aim point. The height is always rebuilt from the
  // target's own position below.
  ZeVector3 p = em10::linkedAimPoint(target, getEnemyPos());
  const bool crouch = em10::isCrouching(target);
  if (mStep[0] <= 1)
    p.y = at.y + (crouch ? em10::kAimHighCrouch : em10::kAimHigh);
  else
    p.y = at.y + (crouch ? em10::kAimLowCrouch : em10::kAimLow);
  // This overrides both heights chosen above. A crouching target at height 100 and distance 500 is
  // aimed at 40, whether the enemy is firing or pausing.
  if (crouch && (at - getEnemyPos()).length() <= em10::kCloseCrouchDist) p.y = at.y + em10::kAimCloseCrouch;
  return p;
}

void cEm10ActAtkGunShot::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  const ZeVector3 e = getEnemyPos();
  const ZeVector3 p = getAimPoint(target);
  aimAt(e, p, em10::kRifleFactor);
  mpEnemy->mDestDir = cSub::yawTo(e, p) + em10::kDestDirBias;
  turn(30, 20);
  // The step runs before the two tests below, so either of them can override the step it has just
  // chosen.
  moveStep(target, p);
  // No firing at a player on the last point of life.
  if (target->mLife == 1) step() = 3;
  const sEnemy* enemies = sEnemy::get();
  const sNoxNetwork* net = sNoxNetwork::get();
  // A guest in a network game ignores the hold; a host, or a game without a network manager, ends
  // the burst.
  if (enemies && enemies->mbHoldFire && !(net && net->isGuest())) {
    finish();
    step() = 3;
  }
}

void cEm10ActAtkGunShot::moveStep(uPlayer* target, const ZeVector3& aim) {
  using namespace em10;
  // Steps 0 and 1 alternate for each shot, step 2 is the pause and step 3 waits out the motion.
  // With a length of 10 and a count starting at 0, shots 1 to 10 are fired, the pause follows,
  // then shots 11 to 20, and the count of 20 stops the fire.
  switch (step()) {
    case 0:
      if (uWeapon* weapon = getHeldWeapon(); weapon && isActionKey()) {
        if (auto* rifle = weapon->castTo<uWp6a>())
          rifle->useAtPointAimed(getEnemyPos(), kShotDir, aim, 0, 0);
        else
          weapon->useAtPoint(aim, ZeVector3(), 0);
        step() = 1;
      } else {
        // Without a weapon, or when the motion ends before its action key, the action ends here
        // instead of waiting for a shot that cannot come.
        finishAtMotionEnd();
      }
      break;
    case 1: {
      // The motion end is accepted too, so a motion shorter than kShotFrame cannot stall the
      // burst.
      if (getMotionFrame() < kShotFrame && !isMotionEnd()) break;
      const s32 n = getBurstLength(getPlayerLevel(target));
      ++mShotCount;
      // The test is for equality, so the pause is taken once; later counts up to 2n - 1 go
      // straight to the next shot.
      if (mShotCount == n) {
        if (target->mLife > 0) {
          mPauseTimer = 0;
          if (mpEm10) mpEm10->playBaseMotion(kBaseMotionAim, 0);
          requestWeaponAction(kWpActReady);
          step() = 2;
        } else {
          finish();
        }
      } else if (mShotCount < 2 * n) {
        if (mpEm10) mpEm10->playBaseMotion(kBaseMotionShot, 0);
        requestWeaponAction(kWpActFire);
        step() = 0;
      } else {
        if (mpEm10) mpEm10->playVoice(kVoiceStopFire);
        step() = 3;
      }
      break;
    }
    case 2:
      mPauseTimer += getElapsed();
      if (mPauseTimer > kFiringAfter && mpEm10) mpEm10->mbFiring = 1;
      if (mPauseTimer <= mPauseLimit) break;
      // A clear distance of 200 or less when the pause ends gives up the rest of the burst.
      if (mpEm10 && mpEm10->mFireClearDist <= kBlockedDist) {
        mpEm10->playVoice(kVoiceStopFire);
        finish();
        step() = 3;
      } else {
        if (mpEm10) mpEm10->playBaseMotion(kBaseMotionShot, 0);
        requestWeaponAction(kWpActFire);
        // The count is still 0 only if the action came to the pause before its first shot, so the
        // call is not repeated before the second burst.
        if (mShotCount == 0 && mpEm10) mpEm10->playVoice(kVoiceOpenFire);
        step() = 0;
      }
      break;
    default:
      finishAtMotionEnd();
      break;
  }
}

// ---- Machine-gun sweep.

const s32 cEm10ActAtkGunShotGG::kGridMotion[kGridNum] = {56, 68, 62, 54, 66, 60};

// All six motions start together, one per layer, so they run in step. blendGrid then weighs layers
// 0 to 2 against 3 to 5 for pitch, and the three within each group for yaw.
void cEm10ActAtkGunShotGG::playGrid(f32 blend) {
  for (s32 layer = 0; layer < kGridNum; ++layer)
    mpEnemy->playLayerMotion(layer, uEnemy::packMotion(2, kGridMotion[layer]), blend, 0.0f, 1.0f, 0);
  mpEnemy->mLayerMode = 0;
}

void cEm10ActAtkGunShotGG::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  const ZeVector3 e = getEnemyPos();
  const ZeVector3 p = em10::linkedAimPoint(target, e) + em10::getScatterRow(u32(mShotCount));
  uWeapon* weapon = getHeldWeapon();
  // The angles are read once: the rotation is kept as a quaternion.
  const ZeVector3 angles = mpEnemy->getAngle();
  f32 yaw = angles.y;
  f32 barrelYaw = yaw;
  ZeVector3 muzzle = e;
  if (weapon) {
    // The matrices are brought up to date before the joint is read, so the barrel's yaw matches
    // the weapon's present pose. Without a weapon the body's own yaw and position stand in.
    weapon->updateWorldMatrix();
    const ZeMatrix& m = weapon->getJointMatrix(100);
    muzzle = m.transformPoint(ZeVector3(0, 0, 0));
    barrelYaw = cSub::yawTo(muzzle, m.transformPoint(ZeVector3(-1000, 0, 0)));
  }
  mpEnemy->mDestDir = cSub::yawTo(muzzle, p);
  const sFps* fps = sFps::get();
  // Without the frame timer the limit is 0 and the enemy does not turn.
  const f32 limit = kTurnRate * mpEnemy->mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
  // The body turns by the barrel's error, not its own. With the body at 0.5, the barrel at 0.6 and
  // the goal at 0.7, it turns 0.1 at most, which brings the barrel onto the target.
  const f32 turnStep = std::clamp(cSub::wrapAngle(mpEnemy->mDestDir - barrelYaw), -limit, limit);
  if (std::isfinite(yaw + turnStep)) {
    yaw += turnStep;
    mpEnemy->setAngleY(angles, yaw);
  }
  // The step is read before the switch changes it, so the frame that leaves step 1 still blends
  // the grid below.
  const u8 stepNow = step();
  switch (stepNow) {
    case 0:
      if (mpEm10) mpEm10->mbFiring = 1;
      // Taken alone, these sums settle at -0.25 and 0.1 (-0.25 * 0.99 - 0.0025 = -0.25), the
      // values set when the spin-up ends. blendGrid applies its own easing in the same frame.
      mPitchBlend = p.y - e.y < 300 ? mPitchBlend * 0.99f - 0.0025f : mPitchBlend * 0.99f + 0.001f;
      mTimer += getElapsed();
      if (mTimer > kSpinUp) {
        playGrid(0.0f);
        if (mpEm10) mpEm10->playVoice(em10::kVoiceOpenFire);
        mShotCount = 0;
        mTimer = mSoundTimer = 0;
        mPitchBlend = p.y - e.y < 300 ? -0.25f : 0.1f;
        step() = 1;
      }
      break;
    case 1:
      mTimer += getElapsed();
      // The sweep ends by time, not by a number of shots; the shot count only picks the scatter
      // row.
      if (mTimer > kBurstTime) {
        if (mpEm10) mpEm10->playVoice(em10::kVoiceStopFire);
        step() = 2;
      } else if (getMotionFrame() >= 9.0f || isMotionEnd()) {
        // Each shot restarts the grid motions, so the wait for frame 9 begins again and sets the
        // rate of fire.
        ++mShotCount;
        fireFromPawn(em10::kShotDir);
        requestWeaponAction(em10::kWpActFire);
        playGrid(2.0f);
      }
      break;
    default:
      finishAtMotionEnd();
      break;
  }
  if (weapon) weapon->onTriggerShot();
  if (stepNow <= 1) blendGrid(p, e, yaw - barrelYaw);
  mSoundTimer += getElapsed();
  if (mSoundTimer >= 0.5f) mSoundTimer = 0;
}

void cEm10ActAtkGunShotGG::blendGrid(const ZeVector3& point, const ZeVector3& e, f32 yawOffset) {
  ZeVector3 g = point;
  if (point.y + 1.0f >= e.y) g.y += 60.0f;
  const f32 pitchTarget = getPitchRatio(g, e, 1.0f) * 1.2f;
  // Moves 3.5 percent of the way to the target per call, so a target of 1 gives 0.035 from rest.
  // The yaw below follows faster, at 10 percent.
  mPitchBlend = 0.035f * pitchTarget + 0.965f * mPitchBlend;
  if (std::fabs(mPitchBlend) <= 0.001f) mPitchBlend = 0;
  const f32 yawTarget = getYawRatio(g, e, yawOffset, 1.0f);
  mYawBlend = 0.1f * yawTarget + 0.9f * mYawBlend;
  f32 w[3];
  cSub::splitBlend(mYawBlend, w[0], w[1], w[2]);
  // Maps the pitch blend from -1..1 to 0..1. A blend of -0.25 gives 0.375, so layers 0 to 2 share
  // 0.625 of the weight and layers 3 to 5 share 0.375.
  const f32 k = 0.5f * mPitchBlend + 0.5f;
  for (s32 i = 0; i < 3; ++i) {
    mpEnemy->mMotion[i].mBlend = (1.0f - k) * w[i];
    mpEnemy->mMotion[i + 3].mBlend = k * w[i];
  }
}

void cEm10ActAtkGunShotGG::end() {
  if (!hasEnemy()) return;
  // The move pulls the trigger on every frame it has a weapon, so it is released here however the
  // action ends.
  if (uWeapon* weapon = getHeldWeapon()) weapon->triggerOff();
  if (mpEnemy->mpNeck) mpEnemy->mpNeck->mWeight = 1.0f;
  mpEnemy->mbAiming = 0;
}

// ---- Heavy shot.

void cEm10ActAtkGunShotRR::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  ZeVector3 from, to;
  mpEnemy->getJointPos(&from, 1, 0.0f);
  target->getJointPos(&to, 1, 0.0f);
  aimAt(from, to, 1.0f);
  uWeapon* weapon = getHeldWeapon();
  switch (step()) {
    case 0:
      turn(30, 20);
      if (weapon && mpEm10) mpEm10->mbFiring = 1;
      if (getMotionFrame() > kFireFrame) {
        if (mpEm10) mpEm10->playBaseMotion(em10::kBaseMotionShot, 0);
        requestWeaponAction(em10::kWpActFire);
        fireFromPawn(em10::kShotDir);
        // The shot leaves a reload owed. The flag stays up until a reload clears it, even if this
        // action is cut short.
        if (mpEm10) mpEm10->mbReloadPending = 1;
        step() = 1;
      }
      break;
    case 1:
      turn(30, 20);
      // Only the path through the action key reaches step 2, where the shot is counted; a motion
      // that ends first finishes without counting.
      if (weapon && isActionKey())
        step() = 2;
      else
        finishAtMotionEnd();
      break;
    default:
      if (isMotionEnd()) {
        ++mShotCount;
        finish();
      }
      break;
  }
}

// ---- Reloads.

void cEm10ActAtkGunReload::moveReload(cEm10ActGun* action, bool partTest) {
  // Works on the action passed in, so other gun actions can share it; partTest enables the early
  // clearing below.
  if (!action->hasEnemy()) return;
  uPlayer* target = action->getTargetPlayer();
  if (!target) return action->finish();
  action->aimAt(action->getEnemyPos(), em10::positionOf(target), 1.0f);
  uEm10* e = action->mpEm10;
  uWeapon* weapon = action->getHeldWeapon();
  // For a uWp68 the reload counts as done once past kLoadedFrame, so an interruption after that
  // does not hide the part in end. Otherwise the flag is cleared at the motion's end.
  if (partTest && e && weapon && weapon->castTo<uWp68>() && action->getMotionFrame() > kLoadedFrame)
    e->mbReloadPending = 0;
  if (action->step() == 0 && action->isMotionEnd()) {
    if (e) e->mbReloadPending = 0;
    action->finish();
  }
}

void cEm10ActAtkGunReload::move() { moveReload(this, true); }

void cEm10ActAtkGunReload::end() {
  if (!hasEnemy()) return;
  uWeapon* weapon = getHeldWeapon();
  // An interrupted reload leaves the spent part hidden.
  if (weapon && weapon->castTo<uWp68>() && mpEm10 && mpEm10->mbReloadPending) weapon->setPartDisp(false, 2);
  requestWeaponAction(em10::kWpActWait);
}

void cEm10ActAtkBowReload::move() {
  if (!hasEnemy()) return;
  if (!getTargetPlayer()) return finish();
  // The bow is loaded only when the motion has run out, so an interrupted reload leaves it as it
  // was.
  if (step() != 0 || !isMotionEnd()) return;
  if (uWeapon* bow = getHeldWeapon()) bow->reloadByHolder();
  finish();
}

// ---- Warning shots.

void cEm10ActWarnShot::move() {
  if (!hasEnemy()) return;
  switch (step()) {
    case 0:
      if (isMotionEnd()) {
        mpEnemy->changeLayerMotion(9, getFireMotion(), 60.0f, 0.0f, 1.0f, 0);
        requestWeaponAction(em10::kWpActReady);
        step() = 1;
      }
      break;
    case 1:
      // A loop rather than a single test, so a long frame fires each shot that fell due in it and
      // the count does not depend on the frame rate.
      while (mNextShotFrame < getMotionFrame()) {
        mNextShotFrame += kShotFrames;
        fireFromPawn(em10::kShotDir);
      }
      if (isMotionEnd()) {
        mpEnemy->changeLayerMotion(9, getFireMotion() + 1, 60.0f, 0.0f, 1.0f, 0);
        requestWeaponAction(em10::kWpActLower);
        step() = 2;
      }
      break;
    default:
      finishAtMotionEnd();
      break;
  }
}

// ---- Peeps.

void cEm10ActPeep::move() {
  if (!hasEnemy()) return;
  switch (step()) {
    case 0:
      if (isMotionEnd()) {
        mpEnemy->changeLayerMotion(9, getFirstMotion(), 5.0f, 0.0f, 1.0f, 0);
        step() = 1;
      }
      break;
    case 1:
      // A side peep moves on after kSideFrame, while the others play their motion to the end.
      if (isSide() ? getMotionFrame() > kSideFrame : isMotionEnd()) {
        mpEnemy->changeLayerMotion(9, getFirstMotion() + 1, 5.0f, 0.0f, 1.0f, 0);
        step() = 2;
      }
      break;
    default:
      // The closing motion is not waited for: the action finishes on the move after it was
      // started.
      finish();
      break;
  }
}

// ---- Crouched firing.

void cEm10ActAtkSitGunAim::move() {
  if (!hasEnemy()) return;
  mpEnemy->mAimPitch = -0.25f;
  mpEnemy->mAimRate = em10::kAimRate;
  turn(30, 10);
  // Facing alone is not enough before frame 5, but the motion's end finishes the action at any
  // angle.
  if ((getMotionFrame() >= 5.0f && isWithinDestDir(0.33f)) || isMotionEnd()) finish();
}

void cEm10ActAtkSitGunShot::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  const ZeVector3 e = getEnemyPos(), p = em10::positionOf(target);
  const f32 dx = p.x - e.x, dz = p.z - e.z;
  const f32 pitch = std::clamp(std::atan2(p.y - e.y, std::sqrt(dx * dx + dz * dz)), -1.0f, 1.0f);
  // Eases 2 percent toward the target per call: from 0 toward 0.5 it gives 0.01, then 0.0198. A
  // pitch that is no number leaves the smoothed value unchanged.
  if (std::isfinite(pitch)) mSmoothPitch = 0.98f * mSmoothPitch + 0.02f * pitch;
  mpEnemy->mAimPitch = mSmoothPitch;
  mpEnemy->mAimRate = em10::kAimRate;
  if (step() == 0) {
    turn(10, 10);
    if (getHeldWeapon() && isActionKey()) {
      fireFromPawn(em10::kShotDir);
      step() = 1;
    } else {
      finishAtMotionEnd();
    }
  } else if (getMotionFrame() >= 5.0f || isMotionEnd()) {
    // A shot is counted once its motion has reached frame 5 or ended, and the kShotMax-th finishes
    // the action before another is requested.
    if (++mShotCount >= kShotMax) return finish();
    requestWeaponAction(em10::kWpActFire);
    step() = 0;
  }
}

// ---- Scripted demonstration.

void cEm10ActDemoGatling::move() {
  if (!hasEnemy()) return;
  uWeapon* weapon = getHeldWeapon();
  switch (step()) {
    case 0:
      if (weapon) {
        // Shots are due every 6 frames. With the next one at 0 and the motion at 13, those for 0,
        // 6 and 12 are fired at once and 18 is next.
        while (mNextShotFrame < getMotionFrame()) {
          mNextShotFrame += 6.0f;
          weapon->fireFromPawn(ZeVector3(0, 0, 0), ZeVector3(-100, 0, 0), 0, 0);
        }
      }
      if (getMotionFrame() > kStopFrame) step() = 1;
      if (weapon) weapon->onTriggerShot();
      break;
    case 1:
      if (isMotionEnd()) {
        if (weapon) weapon->triggerOff();
        step() = 2;
        // Cleared because the trigger has just been released; end then releases it only for an
        // action cut short before this point.
        mbTrigger = 0;
        finish();
      } else if (weapon) {
        weapon->onTriggerShot();
      }
      break;
    default:
      finish();
      break;
  }
}

void cEm10ActDemoGatling::end() {
  if (!hasEnemy()) return;
  if (mbTrigger)
    if (uWeapon* weapon = getHeldWeapon()) weapon->triggerOff();
}

// ---- Weapon handling.

void cEm10ActTakeWeapon::move() {
  if (!hasEnemy()) return;
  turn(25, 10);
  if (step() == 0) {
    // The motion's end stands in for a missing action key, so the weapon is still taken out.
    if (!isActionKey() && !isMotionEnd()) return;
    if (mpEm10) {
      // The count is passed before it is lowered, so the call sees the number including this
      // weapon; at 0 it is not lowered further.
      mpEm10->takeOutWeapon(mpEnemy->mWepId | uEm10::kEmptyWeaponKey, mpEnemy->mWepNum, true, 0, mpEm10->mbLefty);
      if (mpEnemy->mWepNum > 0) --mpEnemy->mWepNum;
    }
    step() = 1;
  } else {
    finishAtMotionEnd();
  }
}

void cEm10ActIgniteWeapon::move() {
  if (!hasEnemy()) return;
  turn(15, 10);
  if (step() == 0) {
    if (!isActionKey() && !isMotionEnd()) return;
    // The held fire bottle or timed charge starts its fuse.
    if (uWeapon* held = getHeldWeapon()) {
      if (uWp6c* bottle = held->castTo<uWp6c>())
        bottle->mbStartRequest = 1;
      else if (uWp54* charge = held->castTo<uWp54>())
        charge->mbStartRequest = 1;
    }
    step() = 1;
  } else {
    finishAtMotionEnd();
  }
}
