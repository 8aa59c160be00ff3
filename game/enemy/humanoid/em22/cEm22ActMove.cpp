// Enemy 22's locomotion: waits, walk, run, turns, the jumps, the side jump,
// the jump down, the climb, the engine start and the door breaking.
#include <cmath>

#include "game/enemy/humanoid/em22/cEm22Action.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/sub/cSub.h"

// Moves enemy 22 through the stage, from waits and walking to jumps, climbing and breaking doors.
// The plain actions play one motion and finish on a timer or at its end. The jumps and the climb
// go by steps: a lead-in (an interpolation, or a turn for the side jump), a motion with mIsFly
// set, then a landing or the motion's end. On the way they change the stage filter, push-out or
// hit switches, and their end() methods put these back if the action stops early.
ZE_DTI_DEFINE(cEm22ActWait, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActWalk, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActRun, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActTurn, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActJump, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActSideJump, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActEngine, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActBreakDoor, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActJumpDown, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActOver1M, cEm22Action, 0, 0)

namespace em22_move {
constexpr f32 kRunTime = 2.0f, kRunTurn = 200.0f;
constexpr f32 kJumpTime = 1.0f, kDoorTime = 0.2f;
constexpr s32 kJumpMotion[5] = {5, 6, 35, 36, 37};
constexpr s32 kFallLoop = 8, kLand = 7, kEffectLand = 16;
constexpr f32 kJumpFallFrame = 72.0f, kJumpDownFrame = 85.0f;
// The two masks differ in a single bit: the side jump's lacks 0x4000.
constexpr u32 kMaskJumpDown = 0x3ff3f300, kMaskSideJump = 0x3ff3b300;
constexpr f32 kSideJumpAligned = 0.01f, kSideJumpTurn = 80.0f, kSideJumpFrame = 62.0f;
constexpr s32 kSideJumpJitter = 10;
constexpr f32 kEngineEffectFrame = 55.0f, kEngineArmFrame = 60.0f;
constexpr f32 kDoorSwingFrame = 35.0f;
}  // namespace em22_move

// ---- Waits, walk, run, turns

void cEm22ActWait::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  // Only argument 0 plays motion 0; any other wait plays motion 1. Either way mWaitTime sets the
  // length, not the motion.
  playKeep(mArg == 0 ? 0 : 1, 40.0f);
  mTimer = mpEm22->mWaitTime;
}

void cEm22ActWait::move() {
  if (!hasEm22()) return;
  mpEm22->mbLookAtTarget = 1;
  mTimer -= getDt();
  if (mTimer <= 0.0f) finish();
}

void cEm22ActWalk::start() {
  cEm22Action::start();
  if (hasEm22()) playKeep(10, 30.0f);
}

void cEm22ActWalk::move() {
  if (!hasEm22()) return;
  mpEm22->mbLookAtTarget = 1;
  if (isFinished()) finish();
}

void cEm22ActRun::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  playKeep(20, 30.0f);
  mTimer = em22_move::kRunTime;
}

void cEm22ActRun::move() {
  if (!hasEm22()) return;
  mpEm22->mbLookAtTarget = 1;
  turnToTargetYaw(mpEm22, em22_move::kRunTurn, 0);
  mTimer -= getDt();
  // The run ends on its timer, whereas the walk lasts until its motion is finished.
  if (mTimer <= 0.0f) finish();
}

void cEm22ActTurn::start() {
  cEm22Action::start();
  if (hasEm22()) play(33, 60.0f);
}

void cEm22ActTurn::move() {
  if (!hasEm22()) return;
  mpEm22->mbLookAtTarget = 1;
  if (isFinished()) finish();
}

// ---- Jumps

void cEm22ActJump::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  play(11, 30.0f);
  mpEm22->mActFlag |= kFlagJump;
}

void cEm22ActJump::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  e->mActFlag |= kFlagLocked;
  if (step() == 0) {
    startHokan(mHokan, em22_move::kJumpTime);
    mbHokan = 1;
    // No return here: step 1 follows in the same call, so the interpolation advances at once.
    step() = 1;
  }
  if (step() == 1) {
    if (!stepHokan(mHokan)) return;
    mbHokan = 0;
    const s32 n = mArg - uEm22::kActJumpFirst;
    // The argument's distance from kActJumpFirst selects the motion: 2 past it gives motion 35.
    // Anything outside 0 to 4 falls back to motion 5 instead of reading past the table.
    play(em22_move::kJumpMotion[n >= 0 && n < 5 ? n : 0], 10.0f);
    e->mIsFly = true;
    e->mbHitSuppress = 1;
    step() = 2;
    return;
  }
  if (step() == 2) {
    e->mIsFly = true;
    // Ground contact is not tested before this frame, so the floor at the take-off cannot count as
    // a landing. Step 3 then runs in the same call.
    if (getFrame() >= em22_move::kJumpFallFrame) step() = 3;
  }
  if (step() == 3) {
    // If the jump motion runs out in the air, the fall motion takes over. The motion number test
    // keeps it from being restarted: once it plays, this branch is skipped, and contact or the end
    // of the fall motion leads to the landing.
    if (e->mMotion[0].mMotionNo != uEnemy::packMotion(0, em22_move::kFallLoop) && isFinished()) {
      play(em22_move::kFallLoop, 10.0f);
      return;
    }
    if (hasGroundContact() || isFinished()) {
      play(em22_move::kLand, 10.0f);
      e->mIsFly = false;
      e->mbHitSuppress = 0;
      spawnGroundEffect(em22_move::kEffectLand);
      step() = 4;
    }
    return;
  }
  if (step() == 4 && isFinished()) finish();
}

void cEm22ActJump::end() {
  // Needed when the jump is left in the air, before the landing has let hits through again.
  if (hasEm22()) mpEm22->mbHitSuppress = 0;
}

void cEm22ActSideJump::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  play(10, 10.0f);
  mpEm22->mActFlag |= kFlagJump;
}

void cEm22ActSideJump::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  e->mActFlag |= kFlagLocked;
  switch (step()) {
    case 0:
      // Wrapping keeps the difference small across the half-turn seam: a target of 3.1 and a yaw
      // of -3.1 differ by 6.2, which wraps to about -0.08. Until the yaw is within 0.01 the
      // take-off waits and each call turns a little further.
      if (std::fabs(cSub::wrapAngle(e->mDestDir - e->getAngle().y)) <= em22_move::kSideJumpAligned) {
        play(40, 10.0f);
        mFrameLimit = em22_move::kSideJumpFrame;
        // This filter and the push node skip hold for the whole flight and are undone after the
        // landing motion or in end().
        e->mScrAdj.mFilter = em22_move::kMaskSideJump;
        e->mIsFly = true;
        e->mActFlag |= kFlagAirborne | kFlagSideJump;
        setPushNodesSkip(true);
        step() = 1;
      } else {
        turnToTargetYaw(e, em22_move::kSideJumpTurn, em22_move::kSideJumpJitter);
      }
      break;
    case 1:
      // Contact is ignored up to this frame, otherwise the ground at the take-off would end the
      // jump at once.
      if (getFrame() > mFrameLimit) step() = 2;
      break;
    case 2:
      if (hasGroundContact()) {
        play(42, 10.0f);
        e->mActFlag &= ~(kFlagSideJump | kFlagAirborne);
        e->mIsFly = false;
        step() = 3;
      } else if (isFinished()) {
        // No ground by the end of the motion: the action finishes without landing motion 42, and
        // end() restores the filter and push nodes.
        finish();
      }
      break;
    case 3:
      if (isFinished()) {
        finish();
        setPushNodesSkip(false);
        e->mScrAdj.mFilter = kStageMask;
      }
      break;
    default: break;
  }
}

void cEm22ActSideJump::end() {
  if (!hasEm22()) return;
  setPushNodesSkip(false);
  mpEm22->mScrAdj.mFilter = kStageMask;
}

void cEm22ActJumpDown::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  play(11, 30.0f);
  mpEm22->mActFlag |= kFlagJump;
  // Set from the start, so it already applies during the interpolation; the landing or end() puts
  // kStageMask back.
  mpEm22->mScrAdj.mFilter = em22_move::kMaskJumpDown;
}

void cEm22ActJumpDown::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  e->mActFlag |= kFlagLocked;
  if (step() == 0) {
    // The step stays 0 during the whole interpolation, so mbHokan is what keeps it from being set
    // up again on each call.
    if (!mbHokan) {
      startHokan(mHokan, em22_move::kJumpTime);
      mbHokan = 1;
    }
    if (!stepHokan(mHokan)) return;
    mbHokan = 0;
    play(45, 10.0f);
    setPushNodesSkip(true);
    step() = 2;
    return;
  }
  if (step() == 2) {
    e->mIsFly = true;
    if (getFrame() < em22_move::kJumpDownFrame) return;
    // Push nodes are skipped only for the leap; they work again before the fall and landing are
    // handled.
    setPushNodesSkip(false);
    step() = 3;
  }
  if (step() == 3) {
    e->mIsFly = true;
    // Same hand-over to the fall motion as in cEm22ActJump.
    if (e->mMotion[0].mMotionNo != uEnemy::packMotion(0, em22_move::kFallLoop) && isFinished()) {
      play(em22_move::kFallLoop, 10.0f);
      return;
    }
    if (hasGroundContact() || isFinished()) {
      e->mIsFly = false;
      e->mScrAdj.mFilter = kStageMask;
      play(em22_move::kLand, 10.0f);
      spawnEnemyEffect(em22_move::kEffectLand);
      step() = 4;
    }
    return;
  }
  if (step() == 4 && isFinished()) finish();
}

void cEm22ActJumpDown::end() {
  if (!hasEm22()) return;
  setPushNodesSkip(false);
  mpEm22->mScrAdj.mFilter = kStageMask;
}

void cEm22ActOver1M::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  play(11, 30.0f);
  mpEm22->mActFlag |= kFlagJump;
}

void cEm22ActOver1M::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  e->mActFlag |= kFlagLocked;
  switch (step()) {
    case 0:
      startHokan(mHokan, em22_move::kJumpTime);
      mbHokan = 1;
      // Off before the interpolation starts, so that stage collision does not push the enemy back
      // from what it climbs over.
      setStagePushOut(false);
      e->mbHitSuppress = 1;
      step() = 1;
      break;
    case 1:
      if (!stepHokan(mHokan)) break;
      mbHokan = 0;
      play(46, 10.0f);
      step() = 2;
      break;
    case 2:
      e->mIsFly = true;
      // The climb ends with its motion alone; ground contact is not asked for.
      if (isFinished()) {
        finish();
        setStagePushOut(true);
        e->mbHitSuppress = 0;
      }
      break;
    default: break;
  }
}

void cEm22ActOver1M::end() {
  if (!hasEm22()) return;
  setStagePushOut(true);
  mpEm22->mbHitSuppress = 0;
}

// ---- Engine start

void cEm22ActEngine::start() {
  cEm22Action::start();
  if (hasEm22()) play(70, 10.0f);
}

void cEm22ActEngine::move() {
  if (!hasEm22()) return;
  // The order matters to the look: the engine effect starts at frame 55, before the weapon is
  // armed at frame 60.
  if (crossed(em22_move::kEngineEffectFrame)) mpEm22->startEngineEffect();
  if (crossed(em22_move::kEngineArmFrame)) mpEm22->armWeapon(true);
  if (isFinished()) finish();
}

// ---- Door breaking

void cEm22ActBreakDoor::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  play(0, 30.0f);
  e->mActFlag |= kFlagJump;
  // Cleared before the early returns below. With no door, a refusal or an unusable spot, mbHokan
  // stays 0 and move() goes straight to the swing from where the enemy stands.
  mbHokan = mbSwingReached = mbRequestSent = 0;
  uPawn* target = e->mpTarget.get();
  uOmDoor* door = target ? target->castTo<uOmDoor>() : nullptr;
  if (!door) return;
  ZeVector3 at = e->mPos;
  ZeVector3 standAng = e->getAngle();
  // The spot and angle go in as the enemy's own and are passed by address for the door to adjust
  // to the side the enemy is on. Only an answer of 1 leads to a move.
  if (door->onEnemyBreak(&at, &standAng, door->isBackSide(e->mPos)) != 1) return;
  const f32 yaw = standAng.y;
  // An out-of-range position or non-finite yaw must not reach the interpolation, which would carry
  // the enemy there.
  if (!uCoord::isPosInRange(at) || !std::isfinite(yaw)) return;
  const ZeVector3 pos = e->mPos, ang = e->getAngle();
  // Only the yaw comes from the door; the other two angles stay as they are.
  const ZeVector3 endAng(ang.x, yaw, ang.z);
  mHokan.setup(&pos, &ang, &at, &endAng, em22_move::kDoorTime, true);
  mbHokan = 1;
}

void cEm22ActBreakDoor::move() {
  if (!hasEm22()) return;
  if (step() == 0) {
    if (mbHokan && !stepHokan(mHokan)) return;
    mbHokan = 0;
    play(50, 60.0f);
    step() = 1;
    return;
  }
  // Looked up anew on each call and tested before each use, so the swing plays on if the door is
  // gone.
  uOmDoor* door = isBreakableDoor();
  // The opening request goes the frame after the swing reached the door.
  if (mbSwingReached && !mbRequestSent) {
    // Marked as sent even without a door, so there is a single try.
    mbRequestSent = 1;
    if (door) door->requestOpenByEnemy(mpEm22, 1);
  }
  // Has to stay below the request block: the frame that sets mbSwingReached opens the linked door,
  // and the request follows on the next call.
  if (crossed(em22_move::kDoorSwingFrame)) {
    mbSwingReached = 1;
    if (door) door->openLinkedDoor();
  }
  attackGroup(uEm22::kGroupDoor);
  if (isFinished()) finish();
}
