// The heavy enemy 20's locomotion and breaking: wait, walk, back, run, turn,
// the climb over a 1 m obstacle, the jumps, and breaking doors and objects.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/system/sFps.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/model/uModel.h"

// Drives the big enemy's movement and its breaking of doors and objects as small state machines.
// Each start() runs the family's common start, then picks a first motion or flags, and each move()
// advances by step(), waiting on the motion's frame or end before it calls finish(). The climb and
// the jumps first bring the enemy to its goal position and yaw, then play the main motion with
// parts of its collision changed, and set those back on landing. The breaking actions share one
// approach and differ in the swing that follows. Work on the enemy is gated by hasEm20(), since
// the common start can fail to find a fitting owner.
ZE_DTI_DEFINE(cEm20ActWait, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActWalk, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActBack, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActRun, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActTurn, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActOver1M, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActJump, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActJumpDown, cEm20ActJump, 0, 0)
ZE_DTI_DEFINE(cEm20ActSideJump, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActBreakDoor, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActBreakDoorYoko, cEm20ActBreakDoor, 0, 0)
ZE_DTI_DEFINE(cEm20ActBreakOM, cEm20ActBreakDoor, 0, 0)

namespace em20_move {
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kWalkBase = 1.45f, kYawLeanLimit = 20.0f, kYawLeanAim = 0.05f;
constexpr f32 kBackTime = 3.0f;
constexpr f32 kTurnBack = 4.0f, kTurnRun = 75.0f, kTurnClimb = 80.0f, kTurnSideJump = 90.0f;
constexpr f32 kVariantLoco = 1.8f, kVariantTurn = 1.3f, kTurnMotionSpeed = 1.3f;
constexpr u32 kClimbFlags = 0x1009, kClimbHold = 0x40000 | 0x100, kFlyFlag = 0x100;
constexpr u32 kSideJumpFlags = 0x800 | 0x20000;
constexpr u32 kJumpDownMask = 0x3ff3f300, kSideJumpMask = 0x3ff3b300;
constexpr f32 kJumpRate = 0.16666667f, kBreakRate = 0.1f;
constexpr s32 kEffectLanding = 16, kEffectSideSwing = 5;

bool within(const ZeVector3& v) { return uCoord::isPosInRange(v); }
// The wrapped difference between the goal yaw and the enemy's (radians).
f32 yawGap(const uEnemy* e) { return cSub::wrapAngle(e->mDestDir - e->getAngleY()); }
ZeVector3 destAtOwnHeight(const uEnemy* e) { return ZeVector3(e->mDestPos.x, e->mPos.y, e->mDestPos.z); }
// Covers a share of the remaining distance per call, not per second, so the goal is neared but not
// reached. With a share of 0.3 and 100 units to go, 70 remain after one call and 49 after two. A
// step that would leave the valid range is dropped.
void moveToward(uEnemy* e, const ZeVector3& goal, f32 share) {
  const ZeVector3 p = e->mPos + (goal - e->mPos) * share;
  if (within(p)) e->mPos = p;
}
// One interpolation step written to the enemy (a position outside the range
// is left out); true once it is over.
bool stepHokan(uEnemy* e, cPosHokan& hokan, f32 dt) {
  ZeVector3 pos = e->mPos, ang = e->getAngle();
  const bool running = hokan.step(dt, &pos, &ang);
  // Only the position is filtered; the angle is written even when the position is refused.
  if (within(pos)) e->mPos = pos;
  e->setAngle(ang);
  return !running;
}
// The node count is not known here, so the walk runs until getNode() returns null. Each call that
// skips the nodes needs a later one with false, or they stay disabled.
void setPushNodesSkip(uEnemy* e, bool skip) {
  for (u32 i = 0;; ++i) {
    cObjAdj::Node* node = e->mObjAdj.getNode(i);
    if (!node) break;
    e->mObjAdj.setNodeEnable(i, !skip);
  }
}
}  // namespace em20_move

// ---- Wait, walk, back, run, turn

void cEm20ActWait::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  // Read before any motion change, because the frame decides which stopping motion fits the
  // current stride.
  const f32 f = getFrame();
  // From the run motion the wait motion is blended in directly over a long blend, so the stopping
  // steps are passed over and move() only waits for the end.
  if (isMotion(3)) {
    mpEm20->changeMotion(0, 0, 40.0f, 0.0f, 1.0f, 0);
    step() = 2;
  } else if (isMotion(4)) {
    // The walk stops with one of two motions, chosen by the frame: frame 20 lies in 11 to 34 and
    // gives motion 11, frame 40 gives motion 10. Step 0 then lets it play out before the wait
    // motion.
    play(f >= 11 && f <= 34 ? 11 : 10, 4.0f);
    step() = 0;
  } else if (isMotion(23)) {
    play(f >= 13 && f <= 35 ? 30 : 29, 4.0f);
    step() = 0;
  } else {
    step() = 1;
  }
}

void cEm20ActWait::move() {
  if (!hasEm20()) return;
  lookAndLean();
  if (step() == 0 && isFinished()) {
    mpEm20->changeMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    step() = 1;
  } else if (step() == 1) {
    mpEm20->changeMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    step() = 2;
  }
  if (isFinished()) finish();
}

// The variant ignores both target and level. Against a living player the base 1.45 is scaled by
// level: 1.305 up to level 3, 1.45 for 4 to 6 and 1.885 above. Without such a target the plain
// base is used.
f32 cEm20ActWalk::getWalkSpeed(bool variant, bool livePlayerTarget, s32 level) {
  using namespace em20_move;
  if (variant) return kVariantLoco;
  if (!livePlayerTarget) return kWalkBase;
  return kWalkBase * (level <= 3 ? 0.9f : level <= 6 ? 1.0f : 1.3f);
}

void cEm20ActWalk::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  mEffectTimer = 5.0f;
  // A walk already playing is carried on without a restart, so its stride does not jump. Any other
  // motion goes through step 1, which blends the walk in and is the only place that sets its
  // speed.
  if (isMotion(4)) {
    step() = 2;
  } else {
    step() = 1;
    mbFromOther = 1;
  }
  mpEm20->mYawLean = 0.0f;
}

void cEm20ActWalk::move() {
  using namespace em20_move;
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  lookAndLean();
  f32 d = yawGap(e) / kDegToRad;
  // Limited to 20 degrees either way, which together with the 0.05 factor below keeps the aim
  // value within -1 to 1.
  d = d > kYawLeanLimit ? kYawLeanLimit : d < -kYawLeanLimit ? -kYawLeanLimit : d;
  if (step() == 1) {
    uPlayer* target = uEnemy::asPlayerIfAlive(e->getTarget());
    const f32 v = getWalkSpeed(isVariant(), target != nullptr, target ? getPlayerLevel(target) : 0);
    play3(4, 8, 6, 30.0f, uEnemy::kMotAttrPlay, v);
    mbFromOther = 0;
    step() = 2;
  } else if (step() == 2) {
    if (isFinished()) {
      // finish() only raises a flag, so the lean and the weapon effect below are still updated in
      // this call.
      finish();
      playWeaponSe(s32(ZeRandom::next() & 1u));
    }
    // Averaging with the last value smooths the lean. From 0 with a gap of 90 degrees, cut to 20,
    // it goes 10, 15, 17.5, and the aim value 0.5, 0.75, 0.875.
    e->mYawLean = (e->mYawLean + d) * 0.5f;
    e->mAimPitch = e->mYawLean * kYawLeanAim;
  }
  tickWeaponEffect(mEffectTimer);
}

void cEm20ActBack::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  const f32 v = getLocoSpeed();
  // Out of the standing motion a lead-in, motion 22, plays first; from any other motion the
  // repeating motion 23 starts at once.
  if (isMotion(0)) {
    play(22, 4.0f, v);
    step() = 0;
  } else {
    play(23, 4.0f, v);
    step() = 1;
  }
  mTimer = em20_move::kBackTime;
}

void cEm20ActBack::move() {
  if (!hasEm20()) return;
  lookAndLean();
  turnToTargetYaw(mpEm20, em20_move::kTurnBack, 0);
  if (step() == 0) {
    if (isFinished()) {
      play(23, 4.0f, getLocoSpeed());
      step() = 1;
    }
    // The timer does not run during the lead-in; the three seconds count from the repeating
    // motion.
    return;
  }
  // The back-off lasts real seconds, whatever the enemy's time scale.
  const sFps* fps = sFps::get();
  mTimer -= fps ? fps->mDeltaSec : 0.0f;
  // Time is judged only when the motion ends, so the enemy never stops in mid-stride and may back
  // off for longer than the timer. With a cycle of 1.4 seconds, 0.2 is left after two cycles and
  // the action ends after the third, at 4.2.
  if (!isFinished()) return;
  if (mTimer <= 0.0f)
    finish();
  else
    play(23, 0.0f, getLocoSpeed());
}

void cEm20ActRun::start() {
  cEm20Action::start();
  if (hasEm20()) keep(3, 50.0f, getLocoSpeed());
}

void cEm20ActRun::move() {
  if (!hasEm20()) return;
  lookAndLean();
  turnToTargetYaw(mpEm20, em20_move::kTurnRun, 0);
  // The action lasts one pass of the run motion; going on running takes a new start of the action.
  if (isFinished()) finish();
}

void cEm20ActTurn::start() {
  using namespace em20_move;
  cEm20Action::start();
  // The variant turns at 1.8 * 1.3 = 2.34 times the motion's speed, the others at 1.3. move()
  // writes no angle itself and only waits for the motion to end.
  if (hasEm20()) play(1, 60.0f, isVariant() ? getLocoSpeed() * kVariantTurn : kTurnMotionSpeed);
}

void cEm20ActTurn::move() {
  if (!hasEm20()) return;
  lookAndLean();
  if (isFinished()) finish();
}

// ---- Climb and jumps

void cEm20ActOver1M::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  play(4, 10.0f);
  mpEm20->mActFlag |= em20_move::kClimbFlags;
  // Switched off for the whole climb; end() puts it back to 1, also when the action is cut short.
  mpEm20->mFootAdjust = 0;
}

void cEm20ActOver1M::move() {
  using namespace em20_move;
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  switch (step()) {
    case 0: {
      turnToTargetYaw(e, kTurnClimb, 0);
      // Keeping the enemy's own height makes the approach purely horizontal; the goal's height
      // plays no part in it.
      const ZeVector3 goal = destAtOwnHeight(e);
      if (!within(goal)) break;
      moveToward(e, goal, 0.3f);
      // Only the yaw is tested, to about 0.6 degrees. Distance may still remain at this point,
      // which is why the position is then set to the goal outright.
      if (std::fabs(yawGap(e)) <= 0.01f) {
        play(13, 10.0f);
        e->mPos = goal;
        // Both collision parts sleep and the hold flags stay up until frame 115 has passed, so the
        // climbing motion is not pushed back by the obstacle.
        e->mScrAdj.mbSleep = true;
        e->mHit.mSleep = true;
        mPoint = goal;
        e->mActFlag |= kClimbHold;
        step() = 1;
      }
      break;
    }
    case 1:
      if (getFrame() > 115.0f) {
        e->mScrAdj.mbSleep = false;
        e->mHit.mSleep = false;
        e->mActFlag &= ~kClimbHold;
        step() = 2;
      }
      break;
    default:
      if (isFinished()) {
        finish();
        e->mScrAdj.mbSleep = false;
        e->mHit.mSleep = false;
      }
      break;
  }
}

void cEm20ActOver1M::end() {
  if (!hasEm20()) return;
  cEm20Action::end();
  mpEm20->mFootAdjust = 1;
}

void cEm20ActJump::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  play(4, 10.0f);
  mpEm20->mActFlag |= em20_move::kClimbFlags;
  mbRunning = 0;
}

void cEm20ActJump::move() {
  // The action rows list this class twice, with 6 and 7. Value 7 selects flight motion 17,
  // anything else 16.
  if (hasEm20()) stepJump(mArg == 7 ? 17 : 16, true, 72.0f);
}

// The interpolation to "mDestPos", the flight motion, flying up to the
// frame, then the landing on ground contact or the motion's end.
void cEm20ActJump::stepJump(s32 flight, bool skipNodes, f32 flyUntil) {
  using namespace em20_move;
  uEm20* e = mpEm20;
  e->mActFlag |= kFlyFlag;
  switch (step()) {
    case 0: {
      const ZeVector3 pos = e->mPos, ang = e->getAngle(), endAng(0, e->mDestDir, 0);
      // Leads from the current pose to the take-off point, ending level and facing mDestDir. The
      // end position is used at its own height, unlike in the climb.
      mHokan.setup(&pos, &ang, &e->mDestPos, &endAng, kJumpRate, true);
      mbRunning = 1;
      step() = 1;
      break;
    }
    case 1:
      if (stepHokan(e, mHokan, getDt())) {
        mbRunning = 0;
        play(flight, 10.0f);
        // Disabled at take-off and enabled again in the last step; both places test the same
        // skipNodes, so a caller must pass the same value on every update.
        if (skipNodes) setPushNodesSkip(e, true);
        step() = 2;
      }
      break;
    case 2:
      e->mIsFly = true;
      // Ground contact is not looked at before this frame, or the ground the enemy takes off from
      // could count as the landing.
      if (getFrame() >= flyUntil) step() = 3;
      break;
    case 3:
      // The motion's end also counts as landing, so a jump that finds no ground still comes to its
      // end.
      if (hasGroundContact() || isFinished()) {
        play(15, 10.0f);
        e->mIsFly = false;
        // Puts back the normal filter, which the jump down replaces in its start().
        e->mScrAdj.mFilter = kStageMask;
        spawnListEffectAt(kEffectLanding, ZeVector3(0, 0, 0));
        step() = 4;
      }
      break;
    default:
      if (isFinished()) {
        if (skipNodes) setPushNodesSkip(e, false);
        finish();
      }
      break;
  }
}

void cEm20ActJumpDown::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  mpEm20->playMotionBlend4(0, 4);
  // Has to follow the common start, which sets the filter to kStageMask.
  mpEm20->mScrAdj.mFilter = em20_move::kJumpDownMask;
  mbRunning = 0;
}

void cEm20ActJumpDown::move() {
  if (hasEm20()) stepJump(14, false, 115.0f);
}

void cEm20ActSideJump::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  keep(4, 30.0f);
  mpEm20->mActFlag |= em20_move::kClimbFlags;
  mpEm20->stopUpperLayers();
}

void cEm20ActSideJump::move() {
  using namespace em20_move;
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  e->mActFlag |= kFlyFlag;
  switch (step()) {
    case 0: {
      const ZeVector3 goal = destAtOwnHeight(e);
      if (within(goal)) moveToward(e, goal, 0.1f);
      // Measured after the step above, so it is the distance still left.
      const ZeVector3 d = goal - e->mPos;
      // Take-off needs about 1.4 degrees and 60 units or less, compared as squares to spare the
      // root. At a tenth of the way per update, 100 units shrink to 59 in five updates. Until both
      // hold, the enemy goes on turning.
      if (std::fabs(yawGap(e)) <= 0.025f && d.x * d.x + d.y * d.y + d.z * d.z <= 60.0f * 60.0f) {
        play(18, 15.0f);
        mFrameLimit = 62.0f;
        e->mScrAdj.mFilter = kSideJumpMask;
        e->mIsFly = true;
        e->mActFlag |= kSideJumpFlags;
        setPushNodesSkip(e, true);
        step() = 1;
      } else {
        turnToTargetYaw(e, kTurnSideJump, 0);
      }
      break;
    }
    case 1:
      // As in the other jumps, contact counts only after a set frame, here 62, once the enemy has
      // left its starting ground.
      if (getFrame() > mFrameLimit) step() = 2;
      break;
    case 2:
      if (hasGroundContact()) {
        play(15, 10.0f);
        e->mActFlag &= ~kSideJumpFlags;
        e->mIsFly = false;
        step() = 3;
      } else if (isFinished()) {
        finish();
      }
      break;
    default:
      if (isFinished()) {
        finish();
        setPushNodesSkip(e, false);
        e->mScrAdj.mFilter = kStageMask;
      }
      break;
  }
}

// ---- Breaking

// The approach: to the door's stand point on the enemy's side, or (BreakOM)
// turning in place toward the target; none without either.
void cEm20ActBreakDoor::startApproach() {
  using namespace em20_move;
  uEm20* e = mpEm20;
  // Cleared first, so that each early return below means no approach and move() goes straight to
  // the swing.
  mbRunning = 0;
  uPawn* target = e->getTarget();
  const ZeVector3 pos = e->mPos, ang = e->getAngle();
  // An exact class comparison. Start and end position are the same here, so only the yaw is
  // interpolated and the enemy turns on the spot.
  if (getDTI() == &cEm20ActBreakOM::DTI) {
    if (!target) return;
    const ZeVector3 endAng(ang.x, cSub::yawTo(e->mPos, target->mPos), ang.z);
    mHokan.setup(&pos, &ang, &pos, &endAng, kBreakRate, true);
    mbRunning = 1;
    return;
  }
  uOmDoor* door = target ? target->castTo<uOmDoor>() : nullptr;
  if (!door) return;
  ZeVector3 standPos, standAng;
  // The door supplies the stand position and angle for the side the enemy is on. A refusal or a
  // position outside the range leaves the enemy where it is.
  if (door->onEnemyBreak(&standPos, &standAng, door->isBackSide(e->mPos)) != 1 || !within(standPos)) return;
  mHokan.setup(&pos, &ang, &standPos, &standAng, kBreakRate, true);
  mbRunning = 1;
}

void cEm20ActBreakDoor::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  mpEm20->playMotionBlend4(0, 0);
  mPitch = 0.0f;
  startApproach();
}

void cEm20ActBreakDoor::move() {
  if (!hasEm20()) return;
  if (step() == 0) {
    // Without an approach the first test fails and the swing starts on the first update.
    if (mbRunning && !em20_move::stepHokan(mpEm20, mHokan, getDt())) return;
    mbRunning = 0;
    startOverheadSwing(mTimer);
    step() = 1;
    return;
  }
  stepOverheadSwing(mPitch);
}

// Start and move are those of the door action; the turn on the spot comes from the class test in
// startApproach().
void cEm20ActBreakOM::start() { cEm20ActBreakDoor::start(); }
void cEm20ActBreakOM::move() { cEm20ActBreakDoor::move(); }

void cEm20ActBreakDoorYoko::start() { cEm20ActBreakDoor::start(); }

void cEm20ActBreakDoorYoko::move() {
  using namespace em20_move;
  if (!hasEm20()) return;
  if (step() == 0) {
    if (mbRunning && !stepHokan(mpEm20, mHokan, getDt())) return;
    mbRunning = 0;
    play(36, 30.0f, getAttackSpeed());
    // The handle is kept in mpEffect so that the family's end() can stop the effect if the swing
    // is interrupted.
    mpEffect = spawnListEffect(kEffectSideSwing);
    step() = 1;
    return;
  }
  // Rate 1 to the degrees-per-second turn.
  turnToTargetYaw(mpEm20, 1.0f, 0);
  // Runs on every update in which the event bit is set, so the attack group is renewed throughout
  // the striking part of the motion.
  if (isEvent(kEventAttack)) weaponGroup(kGroupBreakSide);
  if (crossed(90)) playWeaponSe(4);
  if (crossed(220)) playWeaponSe(0);
  if (isFinished()) finish();
}
