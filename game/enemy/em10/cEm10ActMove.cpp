// Moves of the common humanoid enemy's locomotion, turning and cover, and
// its bounded waits.
#include "game/enemy/em10/cEm10ActMove.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"

namespace {
using em10::kFlagAirborne, em10::kFlagClimb, em10::kFlagFlight, em10::kFlagJumpAside, em10::kMaskJump,
    em10::kMaskNormal, em10::kMotionCtrlApproach, em10::kMotionCtrlTurn;
constexpr u32 kLandingEffect[4] = {3, 0, 16, 23};
constexpr s32 kBaseWalk = 1, kBaseRun = 3, kBaseLanding = 10;
constexpr s32 kWepRifle = 11;
// 2 and 4 degrees in radians, taken per second by moveParasite.
constexpr f32 kWalkLean = 0.034906585f, kRunLean = 0.06981317f;
// Returns 0 without a clock, so code that divides by the result has to handle zero.
f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}
}  // namespace

// ---- Shared steps.

void cEm10ActLoco::approach(f32 f) {
  // Each call covers a share of what is left, so the enemy closes in without quite arriving: with
  // f = 0.3, a distance of 100 becomes 70, then 49. Callers therefore test for a distance, not for
  // equality.
  uEnemy* e = mpEnemy;
  ZeVector3 p = e->mPos;
  p.x += (e->mDestPos.x - p.x) * f;
  p.z += (e->mDestPos.z - p.z) * f;
  e->setPosChecked(p);
}

f32 cEm10ActLoco::getDestDist() const { return cSub::distXZ(mpEnemy->mPos, mpEnemy->mDestPos); }

bool cEm10ActLoco::isAlignedToDestDir(f32 range) const {
  // The difference is wrapped so that directions on either side of the half turn compare as close:
  // 179 and -179 degrees are 2 apart, not 358.
  return std::fabs(cSub::wrapAngle(mpEnemy->mDestDir - mpEnemy->getAngle().y)) <= range;
}

bool cEm10ActLoco::isOnGround() const { return (mpEnemy->mScrAdj.mHitFlag & 0x3u) != 0; }

void cEm10ActLoco::spawnLanding() {
  if (mpEm10) mpEm10->spawnGroundEffect(kLandingEffect);
}

// True also proves that mpEm10 is set, which moveParasite relies on.
bool cEm10ActLoco::hasParasite() const { return mpEm10 && mpEm10->mpSkarnUnit.get(); }

// ---- Wait.

void cEm10ActWait::end() {
  uEnemy* e = mpEnemy;
  if (!e) return;
  // Handled before the neck piece test, whose early return would otherwise leave the trigger held.
  if (mMode == kModeGunWarmUp)
    if (uWeapon* weapon = getHeldWeapon()) weapon->triggerOff();
  if (!mbNeckPieceAnim || !mpEm10) return;
  uPawn* piece = mpEm10->mpChildModel.get();
  if (piece && piece->mMotion[0].mMotionNo == 0) piece->setMotion(0, 1, 40.0f, 140.0f, 1.0f, 4);
}

// ---- Walks and the run.

void cEm10ActWalkBase::start() {
  cEm10Action::start();
  mSpeedFactor = 1.0f;
}

// A factor of 1.2 loses 0.005 per unit of delta time and reaches 1 after 40 units; the max stops
// it from dropping below. A factor already at or under 1 is applied unchanged.
bool cEm10ActWalkBase::easeSpeed() {
  uEnemy* e = mpEnemy;
  if (e->isKindOf(&uEm23::DTI) || hasParasite()) return false;
  if (mSpeedFactor > 1.0f) mSpeedFactor = std::max(1.0f, mSpeedFactor - kEasePerFrame * e->getDeltaTime());
  e->mMotion[0].mSpeed = mSpeedFactor;
  return true;
}

// Call only when hasParasite() is true, with the yaw from before this frame's turn. Step 0 lets
// the current motion run out and then starts the loop; step 1 leans with the turn until that loop
// ends.
void cEm10ActWalkBase::moveParasite(f32 yawBefore, bool run) {
  uEnemy* e = mpEnemy;
  uEm10* em = mpEm10;
  if (step() == 0) {
    if (!isMotionEnd()) return;
    if (em->mSkarnType == 1) {
      e->changeMotion(8, run ? 84 : 82, 60.0f, 0.0f, run ? 1.0f : 1.2f, 1);
    } else {
      const s32 first = run ? 5 : 2;
      // A loop that is already playing is not restarted, so one walk can follow another without a
      // new blend.
      if (e->mMotion[0].mMotionNo != uEnemy::packMotion(8, first)) {
        // Three consecutive motions from list 8: 2, 3 and 4 for the walk, 5, 6 and 7 for the run.
        const s32 layers[6] = {8, first, 8, first + 1, 8, first + 2};
        e->changeMotions3(layers, 60.0f, 0.0f, 1.0f, 0);
        e->mLayerMode = 2;
      }
      if (uEnemy* parasite = em->mpSkarnUnit.get()) parasite->changeMotion(0, first, 60.0f, 0.0f, 1.0f, 0);
    }
    step() = 1;
    return;
  }
  if (em->mSkarnType == 2) {
    // The lean follows this frame's turn against a full turn at the rate.
    const f32 divisor = (run ? kRunLean : kWalkLean) * e->mTimeScale * deltaSec();
    // Walking at 1/30 s and normal time scale, the divisor is about 0.00116, so a turn of 0.00058
    // gives a lean of 0.5. Larger turns are cut off at 1 either way.
    const f32 turned = cSub::wrapAngle(yawBefore - e->getAngle().y);
    // A stopped clock turns nothing: no lean rather than a division by zero.
    const f32 lean = divisor != 0.0f ? std::clamp(turned / divisor, -1.0f, 1.0f) : 0.0f;
    // Clamping does not remove a NaN, so a broken angle is stopped here before it reaches the
    // pose.
    if (std::isfinite(lean)) {
      e->mAimPitch = lean;
      e->mAimRate = 0.9f;
    }
  }
  finishAtMotionEnd();
}

void cEm10ActWalk::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  easeSpeed();
  // Taken before gotoDest turns the enemy; read afterwards, the difference moveParasite measures
  // would lose this frame's turn.
  const f32 yaw = e->getAngle().y;
  gotoDest(e->isKindOf(&uEm14::DTI) ? 150.0f : e->isKindOf(&uEm24::DTI) ? 80.0f : 100.0f, 0);
  if (hasParasite()) return moveParasite(yaw, false);
  if (!isMotionEnd()) return;
  // The first motion end swaps the start motion for the walk loop, and the second finishes the
  // action.
  if (mbStartPending) {
    if (mpEm10) mpEm10->playBaseMotion(kBaseWalk, 1);
    mbStartPending = 0;
  } else {
    finish();
  }
}

void cEm10ActWalkSearch::move() {
  if (!hasEnemy()) return;
  easeSpeed();
  gotoDest(90, 0);
  finishAtMotionEnd();
}

void cEm10ActWalkGuard::move() {
  if (!hasEnemy()) return;
  easeSpeed();
  gotoDest(100, 0);
  finishAtMotionEnd();
}

void cEm10ActWalkNoMotion::move() {
  if (!hasEnemy()) return;
  gotoDest(50, 0);
  finishAtMotionEnd();
}

void cEm10ActRun::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // Unlike the walks, the run keeps its factor without easing it. The factor also scales the turn
  // rate below: 1.2 x 170 = 204.
  if (!e->isKindOf(&uEm23::DTI) && !hasParasite()) e->mMotion[0].mSpeed = mSpeedFactor;
  const f32 yaw = e->getAngle().y;
  const f32 base = e->isKindOf(&uEm14::DTI) ? 220.0f : e->isKindOf(&uEm24::DTI) ? 136.0f : 170.0f;
  gotoDest(mSpeedFactor * base, 0);
  if (hasParasite()) return moveParasite(yaw, true);
  if (!isMotionEnd()) return;
  // One flag is used up per motion end, the first entry before the second. With both set, the run
  // finishes at the third motion end.
  u8* pending = mbStartPending[0] ? &mbStartPending[0] : mbStartPending[1] ? &mbStartPending[1] : nullptr;
  if (!pending) return finish();
  if (mpEm10 && mpEm10->mWepType == kWepRifle) {
    static constexpr s32 kRifleStart[3] = {8, 126, 127};
    if (mRifleVariant >= 0 && mRifleVariant < 3) e->changeMotion(9, kRifleStart[mRifleVariant], 60.0f, 0.0f, 1.0f, 0);
  } else if (mpEm10) {
    mpEm10->playBaseMotion(kBaseRun, 1);
  }
  *pending = 0;
}

// ---- Turning in place.

void cEm10ActBack::move() {
  if (!hasEnemy()) return;
  turn(30, 0);
  finishAtMotionEnd();
}

void cEm10ActRotate::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // The coarse form turns on each call, while the fine form turns only when a motion has ended. In
  // both, the direction of the attach joint decides when the action is done, not the motion end.
  if (!mbFine) {
    turn(90, 0);
    e->mMotion[0].mAttr |= kMotionCtrlTurn;
  } else if (isMotionEnd()) {
    turn(120, 0);
  }
  // The attach point's direction: the Z axis of its joint, on the ground plane.
  const ZeMatrix& m = e->getJointMatrix(kAttachJoint);
  const f32 attachYaw = std::atan2(m.m[2].x, m.m[2].z);
  if (std::fabs(cSub::wrapAngle(e->getAngle().y - attachYaw)) <= kDoneWithin) {
    finish();
    if (mpEm10) mpEm10->mbGotoAng = false;
  }
}

void cEm10ActPara_L::move() {
  if (!hasEnemy()) return;
  turn(40, 10);
  finishAtMotionEnd();
}

void cEm10ActPara_R::move() {
  if (!hasEnemy()) return;
  turn(40, 10);
  finishAtMotionEnd();
}

void cEm10ActBackStep::move() {
  if (!hasEnemy()) return;
  turn(60, 20);
  finishAtMotionEnd();
}

// ---- Hops, jumps aside and drops.

void cEm10ActIndiJump::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  gotoDest(60, 20);
  switch (step()) {
    case 0:
      // Ground contact is not tested before this frame, because an enemy that has not taken off
      // yet would count as landed.
      if (getMotionFrame() >= kTakeOffFrame) step() = 1;
      break;
    case 1:
      if (isOnGround()) {
        if (mpEm10) mpEm10->setPushOutMask(kMaskNormal);
        e->mIsFly = false;
        e->mActFlag &= ~kFlagFlight;
        e->changeLayerMotion(7, 125, 10.0f, 0.0f, 1.0f, 0);
        spawnLanding();
        step() = 2;
      } else if (isMotionEnd()) {
        finish();
        e->mIsFly = false;
        e->mActFlag &= ~kFlagFlight;
      }
      break;
    default:
      finishAtMotionEnd();
      break;
  }
}

void cEm10ActFall::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // The vertical velocity is a downward speed, subtracted from the height below. It grows by 1.98
  // per call and reaches the cap of 30 on the 16th call from rest.
  e->mVelocity.y = std::min(e->mVelocity.y + kGravity, kMaxFall);
  e->mVelocity.x = e->mVelocity.z = 0.0f;
  const f32 yaw = e->getAngle().y;
  const f32 ahead = kAhead * getElapsed();
  const ZeVector3 p = e->mPos + ZeVector3(std::sin(yaw) * ahead, -e->mVelocity.y, std::cos(yaw) * ahead);
  e->setPosChecked(p);
  if (isOnGround() || isMotionEnd()) finish();
}

void cEm10ActSideJump::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const bool em23 = e->isKindOf(&uEm23::DTI);
  switch (step()) {
    case 0: {
      approach(kApproach);
      // The jump starts only once the enemy both faces the destination direction and is within 55
      // units; until then each call moves it 30% closer and turns it.
      if (!isAlignedToDestDir(0.01f) || getDestDist() > kJumpWithin) {
        turn(90, 0);
        break;
      }
      const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
      if (em23) {
        e->changeLayerMotion(2, 40, 10.0f, 0.0f, 1.0f, 0);
        mLandFrame = 80;
        e->mActFlag |= kFlagAirborne;
      } else if (kind == 13) {
        e->changeLayerMotion(2, 80, 10.0f, 0.0f, 1.0f, 0);
        mLandFrame = 55;
      } else if (kind == 8) {
        e->changeLayerMotion(7, 183, 10.0f, 0.0f, 1.0f, 0);
        mLandFrame = 55;
      } else {
        e->changeLayerMotion(3, 8, 10.0f, 0.0f, 1.0f, 0);
        mLandFrame = 62;
      }
      if (mpEm10) mpEm10->setPushOutMask(kMaskJump);
      ZeVector3 land = e->getIntelTargetPos();
      if (em23) {
        e->mObjAdj.setAllSkip(true);
      } else {
        // Most kinds are moved halfway: from x = 100 toward x = 200 they are put at 150. uEm23 is
        // put at the full target position, with its object adjuster set to skip.
        land = (land + e->mPos) * 0.5f;
      }
      land.y = e->mPos.y;
      e->setPosChecked(land);
      e->mIsFly = true;
      e->mActFlag |= kFlagClimb | kFlagJumpAside;
      step() = 1;
      break;
    }
    case 1:
      // Frame 42 lies before each of the landing frames 55, 62 and 80, and this test comes first,
      // so the flight flag is set by the time step 2 looks for ground.
      if (getMotionFrame() >= kFlightFrame) e->mActFlag |= kFlagFlight;
      if (getMotionFrame() > mLandFrame) step() = 2;
      break;
    case 2:
      if (isOnGround()) {
        if (mpEm10) {
          mpEm10->setPushOutMask(kMaskNormal);
          mpEm10->playBaseMotion(kBaseLanding, 1);
        }
        spawnLanding();
        e->mIsFly = false;
        e->mActFlag &= ~(kFlagJumpAside | kFlagFlight | kFlagClimb);
        step() = 3;
      } else if (em23) {
        if (isMotionEnd()) {
          finish();
          e->mActFlag &= ~kFlagAirborne;
        }
      } else if (getMotionFrame() >= kLandEndFrame) {
        finish();
      }
      break;
    default:
      if (!isMotionEnd()) break;
      finish();
      if (mpEm10) mpEm10->setPushOutMask(kMaskNormal);
      if (em23) {
        // Undoes the skip and the airborne flag that step 0 set for this kind alone.
        e->mObjAdj.setAllSkip(false);
        e->mActFlag &= ~kFlagAirborne;
      }
      break;
  }
}

void cEm10ActOpenDoor::move() {
  if (!hasEnemy()) return;
  if (step() == 0) {
    // The door motion waits until the enemy is lined up within 0.01 radians, since no turning
    // happens after step 1 begins.
    if (isAlignedToDestDir(0.01f)) {
      if (mpEm10) mpEm10->playBaseMotion(42, 0);
      step() = 1;
    } else {
      turn(90, 0);
    }
    return;
  }
  finishAtMotionEnd();
}

// ---- Sitting and cover.

void cEm10ActApproachPose::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // Step 1 is shared by arrival and timeout. A sitting enemy keeps turning during the motion,
  // while one in cover holds its direction.
  if (step() != 0) {
    if (!isCover()) turn(130, 0);
    return finishAtMotionEnd();
  }
  approach(kApproach);
  e->mMotion[0].mAttr |= kMotionCtrlApproach;
  // At 5% of the remaining way per call, a start 100 units out gets within a wall's 20 units on
  // the 32nd call.
  if (getDestDist() <= getArrival()) {
    // Cover closes the last gap exactly, keeping the enemy's own height; sitting down accepts the
    // remaining distance.
    if (isCover()) e->setPosChecked(ZeVector3(e->mDestPos.x, e->mPos.y, e->mDestPos.z));
    e->changeLayerMotion(9, getArrivalMotion(), getArrivalBlend(), 0.0f, 1.0f, 0);
    step() = 1;
    return;
  }
  turn(isCover() ? 90.0f : 30.0f, 0);
  mWalkTime += getElapsed();
  // Guarantees an end when the spot can't be reached. The position is not snapped here, even for
  // cover.
  if (mWalkTime >= kTimeout) {
    e->changeLayerMotion(9, kTimeoutMotion, 60.0f, 0.0f, 1.0f, 0);
    step() = 1;
  }
}

void cEm10ActTurnPose::move() {
  if (!hasEnemy()) return;
  turn(getRate(), 0);
  finishAtMotionEnd();
}

// ---- Bounded waits.

void cEm10ActTimedWait::start() {
  cEm10Action::start();
  // Resets any limit left from an earlier wait. A derived start that calls this one has to set its
  // limit afterwards, or it is overwritten.
  mFrameLimit = kNoLimit;
}

void cEm10ActTimedWait::move() {
  if (!hasEnemy()) return;
  // The wait ends at whichever comes first, the frame limit or the motion end; with the default
  // limit only the motion end counts.
  if (getMotionFrame() > mFrameLimit) finish();
  finishAtMotionEnd();
}
