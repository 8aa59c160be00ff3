// Moves of the common humanoid enemy's climbs: onto a ledge (a step-up, a
// pull-up from a hang, or a run-up and jump to the edge), up a high wall and
// through a window.
#include "game/enemy/em10/cEm10ActClimb.h"

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sWork.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace {
constexpr u32 kClimbStageKind = 2;
constexpr s32 kSeSurfaceTouch = 16;
constexpr s32 kStageTall = 102;  // its walls are climbed from nearer

void play(uEnemy* e, s32 list, s32 index, f32 blend) { e->changeLayerMotion(list, index, blend, 0.0f, 1.0f, 0); }
f32 jointHeight(const uEnemy* e, u32 joint) {
  ZeVector3 p;
  e->getWorldPos(&p, joint);
  return p.y;
}
}  // namespace

// Sleeps or wakes the stage collision and the push-out together. Steps that want only the push-out
// asleep set mObjAdj.mbSleep themselves. The enemy is not tested here, so callers check hasEnemy
// first.
void cEm10ActClimbBase::holdOn(bool on) {
  mpEnemy->mScrAdj.mbSleep = on;
  mpEnemy->mObjAdj.mbSleep = on;
}

void cEm10ActClimbBase::letGoAtMotionEnd() {
  if (!isMotionEnd()) return;
  mpEnemy->mIsFly = false;
  holdOn(false);
  finish();
}

// Moves the enemy in height alone and clears its velocity, so that speed left from a jump does not
// carry into the next step.
void cEm10ActClimbBase::placeAtHeight(f32 y) {
  uEnemy* e = mpEnemy;
  e->setPosChecked(ZeVector3(e->mPos.x, y, e->mPos.z));
  e->mVelocity = ZeVector3(0, 0, 0);
}

// ---- Onto a ledge.

bool cEm10ActHangWall::findLedge() const {
  const uEnemy* e = mpEnemy;
  sNoxCollision* stage = sNoxCollision::get();
  // Without stage collision no ledge can be confirmed, and the caller then ends the climb.
  if (!stage) return false;
  const f32 yaw = e->getAngle().y;
  // The probe starts at the destination's x and z but at the enemy's own height plus kProbeUp,
  // then runs level along the facing direction. Yaw 0 points along +z, hence sin for x and cos for
  // z.
  const ZeVector3 from(e->mDestPos.x, e->mPos.y + kProbeUp, e->mDestPos.z);
  const ZeVector3 to = from + ZeVector3(std::sin(yaw) * kProbeAhead, 0, std::cos(yaw) * kProbeAhead);
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  return stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kClimbStageKind, em10::kMaskNormal, 0) != 0;
}

// The ledge height picks the path through the steps: a low one goes from 0 to 4, a middle one
// through 5 to 4, and a high one through the jump, 1, 2 and 3, to 4. Step 4 ends all three on top
// of the ledge.
void cEm10ActHangWall::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const bool em23 = e->isKindOf(&uEm23::DTI);
  const ZeVector3& top = e->getIntelTargetPos();
  switch (step()) {
    case 0: {
      approach(0.01f);
      e->mMotion[0].mAttr |= em10::kMotionCtrlApproach;
      // Both the facing and the distance must fit before the climb starts. Until then the enemy
      // keeps turning, and the action ends if its current motion runs out first.
      if (!isAlignedToDestDir(0.01f) || getDestDist() > (em23 ? kReachEm23 : kReach)) {
        turn(90, 0);
        finishAtMotionEnd();
        break;
      }
      if (!findLedge()) return finish();
      // Height still to climb from the enemy's present position. A value of zero or below also
      // takes the step-up branch.
      const f32 h = top.y - e->mPos.y;
      if (h <= kStepUp) {
        placeAtHeight(e->mPos.y);
        play(e, em23 ? 2 : 3, em23 ? 46 : 1, 10.0f);
        holdOn(true);
        e->mFootAdjust = false;
        step() = 4;
      } else if (h <= kPullUp) {
        // Only x and z are brought to the ledge here; step 5 sets the height on the next move.
        e->setPosChecked(ZeVector3(top.x, e->mPos.y, top.z));
        step() = 5;
      } else {
        play(e, 3, 13, 10.0f);
        e->mIsFly = true;
        step() = 1;
      }
      break;
    }
    case 1:
      approach(0.01f);
      if (isMotionEnd()) {
        play(e, 3, 14, 10.0f);
        // The vertical velocity is subtracted from the height, so negative means rising: -20 lifts
        // the enemy by 20 in a frame. Adding gravity brings it through zero into the fall.
        e->mVelocity = ZeVector3(0, -kJumpSpeed, 0);
        step() = 2;
      }
      break;
    case 2: {
      e->mVelocity.y += kGravity;
      e->setPosChecked(ZeVector3(e->mPos.x, e->mPos.y - e->mVelocity.y, e->mPos.z));
      // Once the edge is within hand reach, the enemy is snapped to the fixed hanging height,
      // whatever height the jump had got to, so the hang motion fits the ledge.
      if (e->mDestPos.y <= e->mPos.y + kHandReach) {
        placeAtHeight(top.y - kHangBelow);
        play(e, 3, 16, 10.0f);
        e->mObjAdj.mbSleep = true;
        step() = 3;
      } else if (isMotionEnd()) {
        // The jump motion ran out without reaching the edge, so the climb is given up and the
        // flying state must be dropped here.
        e->mIsFly = false;
        finish();
      }
      break;
    }
    case 3:
      if (isMotionEnd()) {
        play(e, 3, 17, 10.0f);
        holdOn(true);
        e->mFootAdjust = false;
        e->mIsFly = false;
        step() = 4;
      }
      break;
    case 4:
      if (isMotionEnd()) {
        // The height is set to the ledge before the collision wakes, so that it does not resume
        // with the enemy still at its climbing height.
        e->setPosChecked(ZeVector3(e->mPos.x, top.y, e->mPos.z));
        holdOn(false);
        finish();
        step() = 6;
      }
      break;
    case 5:
      placeAtHeight(e->mDestPos.y - kPullBelow);
      play(e, 3, 17, 15.0f);
      holdOn(true);
      e->mFootAdjust = false;
      step() = 4;
      break;
    default:
      finish();
      break;
  }
}

// ---- Up a high wall.

void cEm10ActHangWall2::playWallTouch() {
  uEnemy* e = mpEnemy;
  sNoxCollision* stage = sNoxCollision::get();
  sNoxSound* sound = sNoxSound::get();
  if (!stage || !sound) return;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  // The segment is given in the enemy's own axes, from its position straight ahead, and turned by
  // its yaw. No wall there means no sound.
  if (!stage->checkLineRotY({0, 0, 0}, {0, 0, kTouchAhead}, e->mPos, e->getAngle().y, &point, &plane, &polygon,
                            kClimbStageKind, em10::kMaskNormal, 0))
    return;
  const f32 at[3] = {point.x, point.y, point.z};
  // The attribute word of the polygon that was hit selects the sound's owners, so the touch
  // depends on the wall's surface.
  sound->playSeForOwners(polygon.mWord[sNoxCollision::HitPolygon::kAttr0], kSeSurfaceTouch, at);
}

// Steps 0 to 2 get the enemy up the wall, 3 and 4 bring it into the hang at the edge, 5 and 6
// carry it over and down, and 7 plays out the landing. A wall whose top is already within
// kClimbReach skips step 1.
void cEm10ActHangWall2::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const ZeVector3& top = e->getIntelTargetPos();
  const bool reachesTop = e->mPos.y + kClimbReach >= top.y;
  switch (step()) {
    case 0: {
      approach(0.01f);
      e->mMotion[0].mAttr |= em10::kMotionCtrlApproach;
      // The low bit of the action's random word decides whether the hang is cut short: 6 gives a
      // quick climb, 7 a full one.
      mbQuick = (e->mActRandom & 1u) == 0 ? 1 : 0;
      const f32 reach = sItem::getStageNo() == kStageTall && reachesTop ? kReachStage102 : kReach;
      if (!isAlignedToDestDir(0.01f) || getDestDist() > reach) {
        turn(90, 0);
        finishAtMotionEnd();
        break;
      }
      play(e, 3, 22, 10.0f);
      e->mIsFly = true;
      // On a taller wall only the push-out sleeps during the first motion; the stage collision
      // follows in step 1.
      if (!reachesTop) {
        e->mObjAdj.mbSleep = true;
        step() = 1;
      } else {
        holdOn(true);
        e->mActFlag |= em10::kFlagClimb;
        step() = 2;
      }
      break;
    }
    case 1:
      approach(0.05f);
      if (isMotionEnd()) {
        e->changeMotion(3, 23, 10.0f, 0.0f, 1.0f, 0);
        holdOn(true);
        playWallTouch();
        step() = 2;
      }
      break;
    case 2:
      approach(0.02f);
      // The climbing step has no motion-end exit and lasts until either joint comes within 40 of
      // its mark. With the top at 1000, joint 13 at 960 is enough.
      if (e->mDestPos.y <= jointHeight(e, 8) + 40.0f || jointHeight(e, 13) + 40.0f >= top.y) {
        placeAtHeight(e->mDestPos.y - kTopBelow);
        play(e, 3, 24, 40.0f);
        playWallTouch();
        step() = 3;
      }
      break;
    case 3:
      if (isMotionEnd()) {
        placeAtHeight(top.y - cEm10ActHangWall::kHangBelow);
        play(e, 3, 16, 10.0f);
        e->mObjAdj.mbSleep = true;
        playWallTouch();
        step() = 4;
      }
      break;
    case 4:
      // A quick climb leaves the hang at kQuickFrame, otherwise the whole motion is waited for.
      if (isMotionEnd() || (mbQuick == 1 && getMotionFrame() >= kQuickFrame)) {
        e->mIsFly = true;
        play(e, 3, 18, 10.0f);
        e->mActFlag |= em10::kFlagClimb;
        holdOn(true);
        e->mFootAdjust = false;
        playWallTouch();
        step() = 5;
      }
      break;
    case 5:
      // Set before the let-go test, so a frame that passes both marks still ends with the flag
      // cleared below.
      if (getMotionFrame() >= kFlagFrame) e->mActFlag |= em10::kFlagAirborne;
      if (getMotionFrame() >= kLetGoFrame || isMotionEnd()) {
        holdOn(false);
        // The adjusters are awake again, but the push-out nodes stay skipped until the landing in
        // step 6 clears this.
        e->mObjAdj.setAllSkip(true);
        e->mActFlag &= ~em10::kFlagAirborne;
        step() = 6;
      }
      break;
    case 6:
      // The end of the motion counts as a landing too, so the enemy cannot stay in this step when
      // no ground is found.
      if (isOnGround() || isMotionEnd()) {
        e->mIsFly = false;
        play(e, 3, 15, 10.0f);
        spawnLanding();
        e->mObjAdj.setAllSkip(false);
        e->mActFlag &= ~em10::kFlagClimb;
        step() = 7;
      }
      break;
    default:
      letGoAtMotionEnd();
      break;
  }
}

// ---- Through a window.

void cEm10ActOverWindow::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  switch (step()) {
    case 0:
      if (!isAlignedToDestDir(0.01f)) {
        turn(90, 0);
        approach(0.3f);
        break;
      }
      if (mpEm10) mpEm10->playBaseMotion(9, 1);
      // Takes the destination's x and z but keeps the height, so the motion starts from the exact
      // spot in front of the window.
      e->setPosChecked(ZeVector3(e->mDestPos.x, e->mPos.y, e->mDestPos.z));
      e->mIsFly = true;
      holdOn(true);
      e->mFootAdjust = false;
      if (e->isKindOf(&uEm24::DTI)) {
        mFrameMark = 67;
        step() = 1;
      } else if (e->isKindOf(&uEm23::DTI)) {
        mFrameMark = 48;
        // This kind has the flag from the start and goes straight to the last step, so its frame
        // mark is not compared.
        e->mActFlag |= kFlagInFrame;
        step() = 3;
      } else {
        mFrameMark = e->isKindOf(&uEm13::DTI) ? 60.0f : 48.0f;
        step() = 1;
      }
      break;
    case 1:
      if (getMotionFrame() > mFrameMark) {
        // The same member now holds the frame where the flag goes off: 150 for uEm24, 114 for an
        // odd mMotVarNo, otherwise 148. A uEm13 with an even number thus has the flag from past
        // frame 60 until past 148.
        mFrameMark = e->isKindOf(&uEm24::DTI) ? 150.0f : (mpEm10 && (mpEm10->mMotVarNo & 1u)) ? 114.0f : 148.0f;
        e->mActFlag |= kFlagInFrame;
        step() = 2;
      }
      break;
    case 2:
      if (getMotionFrame() > mFrameMark) {
        e->mActFlag &= ~kFlagInFrame;
        step() = 3;
      }
      break;
    default:
      letGoAtMotionEnd();
      break;
  }
}

// ---- Jumps.

bool cEm10ActJumpBase::turnForJump() {
  // Returns true without turning once aligned. While it returns false the callers stay in their
  // first step, so the jump never starts askew.
  if (isAlignedToDestDir(0.01f)) return true;
  turn(80, 10);
  return false;
}

bool cEm10ActJumpBase::isPlaying(s32 list, s32 index) const {
  return mpEnemy->mMotion[0].mMotionNo == uEnemy::packMotion(list, index);
}

void cEm10ActJumpBase::moveLanded(f32 rate, s32 jitter, bool endOffGround) {
  // Only the crouch landing, motion 92 of list 7, keeps turning to the player; other landings hold
  // their direction.
  if (isPlaying(7, 92)) turnToTargetPlayer(mpEnemy, rate, jitter);
  // With endOffGround the action also stops as soon as the ground is lost during the landing,
  // without waiting for the motion.
  if (isMotionEnd() || (endOffGround && !isOnGround())) finish();
}

namespace {
// The crouch landing when the think bit asks for it (the bit is used up).
bool takeCrouchLanding(uEm10* em) {
  // The bit is cleared by a successful call, so ask once per landing: a second call would return
  // false.
  if (!em || !(em->mThinkAttr & cEm10ActJumpBase::kThinkCrouchLanding)) return false;
  em->mThinkAttr &= ~cEm10ActJumpBase::kThinkCrouchLanding;
  return true;
}
void setMask(cEm10Action* a, u32 mask) {
  if (a->mpEm10) a->mpEm10->setPushOutMask(mask);
}
// A helmeted enemy climbing out of water: the line from its feet 170 up
// meets the water's surface (attribute bit 0x80000), and the splash (core
// list entry 0x4f) with sound request 4 for owner bit 19 sits on the stage's
// fall plane at its x and z.
constexpr f32 kWaterReach = 170.0f;
constexpr u32 kWaterSurface = 0x80000, kWaterMask = 0x3fffff00;
constexpr u32 kClimbSplash[4] = {0, 0, 0, 0x4f};
constexpr u32 kSplashOwners = 1u << 19;
constexpr s32 kSeClimbSplash = 4;
void splashOutOfWater(const uEnemy* e) {
  const aStageBase* stage = aStageBase::getCurrent();
  sNoxCollision* collision = sNoxCollision::get();
  if (!stage || !collision) return;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const ZeSegment up(e->mPos, e->mPos + ZeVector3(0, kWaterReach, 0));
  if (!collision->checkLine(up, &point, &plane, &polygon, kClimbStageKind, kWaterMask, 0)) return;
  // The nearest hit may be something other than water, which makes no splash.
  if (!(polygon.mWord[sNoxCollision::HitPolygon::kAttr0] & kWaterSurface)) return;
  sWork::playSplash(e->mPos, stage->mFallPlaneHeight, kClimbSplash, kSplashOwners, kSeClimbSplash);
}
}  // namespace

void cEm10ActJump::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  switch (step()) {
    case 0:
      if (!turnForJump()) break;
      play(e, 3, 13, 60.0f);
      // Negative is upward here as well, since the flight step subtracts the vertical velocity.
      e->mVelocity = ZeVector3(0, -kTakeOff, 0);
      e->mIsFly = true;
      e->mActFlag |= em10::kFlagAirborne;
      step() = 1;
      break;
    case 1:
      if (!isMotionEnd()) break;
      e->changeMotion(3, 14, 10.0f, 0.0f, 1.0f, 0);
      e->mActFlag |= em10::kFlagFlight;
      // The jump's push-out mask holds while the enemy rises; step 2 puts the normal one back once
      // it falls.
      setMask(this, em10::kMaskJump);
      step() = 2;
      break;
    case 2: {
      const f32 dt = e->getDeltaTime();
      e->mVelocity.y += kGravity * dt;
      const f32 yaw = e->getAngle().y;
      const f32 ahead = kForward * getElapsed();
      // Height follows getDeltaTime() while the forward move follows getElapsed(). A velocity of
      // -40 with a delta of 1 lifts the enemy by 40.
      e->setPosChecked(e->mPos + ZeVector3(std::sin(yaw) * ahead, -e->mVelocity.y * dt, std::cos(yaw) * ahead));
      // The ground is not tested until the enemy is falling, otherwise the floor it took off from
      // would count as the landing.
      if (e->mVelocity.y <= 0.0f) break;
      setMask(this, em10::kMaskNormal);
      if (!isOnGround()) break;
      if (takeCrouchLanding(mpEm10))
        play(e, 7, 92, 0.0f);
      else
        play(e, 3, 15, 10.0f);
      e->mIsFly = false;
      e->mActFlag &= ~(em10::kFlagFlight | em10::kFlagAirborne);
      spawnLanding();
      step() = 3;
      break;
    }
    default:
      moveLanded(120, 10, false);
      break;
  }
}

// Forward speed before the drop, to be kept in step with getTakeOffFrame: uEm23 stays in place for
// 120 frames, weapon types 13 and 8 and uEm12 creep at 10 for 40, and the rest move at 40 for 60.
// Without a uEm10 the weapon type counts as 0.
f32 cEm10ActJumpDown::getCreep() const {
  const uEnemy* e = mpEnemy;
  if (e->isKindOf(&uEm23::DTI)) return 0;
  const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
  return kind == 13 || kind == 8 || e->isKindOf(&uEm12::DTI) ? 10.0f : 40.0f;
}

f32 cEm10ActJumpDown::getTakeOffFrame() const {
  const uEnemy* e = mpEnemy;
  if (e->isKindOf(&uEm23::DTI)) return 120;
  const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
  return kind == 13 || kind == 8 || e->isKindOf(&uEm12::DTI) ? 40.0f : 60.0f;
}

void cEm10ActJumpDown::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  switch (step()) {
    case 0:
      if (!turnForJump()) break;
      if (mpEm10) mpEm10->playBaseMotion(8, 0);
      e->mIsFly = true;
      e->mActFlag |= em10::kFlagAirborne;
      e->mFootAdjust = false;
      if (e->isKindOf(&uEm13::DTI)) e->mScrAdj.mAdjustType = 2;
      step() = 1;
      break;
    case 1: {
      const f32 yaw = e->getAngle().y;
      const f32 ahead = getCreep() * getElapsed();
      // Only x and z are advanced; the height is left alone in this step.
      e->setPosChecked(e->mPos + ZeVector3(std::sin(yaw) * ahead, 0, std::cos(yaw) * ahead));
      if (getMotionFrame() >= getTakeOffFrame()) {
        // From the take-off frame the enemy can be pushed again and counts as in flight.
        setMask(this, em10::kMaskNormal);
        e->mObjAdj.mbSleep = false;
        e->mActFlag |= em10::kFlagFlight;
        step() = 2;
      }
      break;
    }
    case 2: {
      // Either touching the ground or running out of motion leads to the landing, so a long fall
      // cannot hold the action here.
      if (!isOnGround() && !isMotionEnd()) break;
      e->mIsFly = false;
      e->mActFlag &= ~(em10::kFlagFlight | em10::kFlagAirborne);
      // After uEm23 the weapon type is tested before the other kinds, so a uEm24 or uEm12 holding
      // type 13 or 8 lands with the weapon's motion. The crouch bit is only used up on the uEm12
      // branch.
      const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
      if (e->isKindOf(&uEm23::DTI))
        play(e, 2, 37, 0.0f);
      else if (kind == 13)
        play(e, 2, 81, 0.0f);
      else if (kind == 8)
        play(e, 7, 181, 0.0f);
      else if (e->isKindOf(&uEm24::DTI))
        play(e, 7, 91, 0.0f);
      else if (e->isKindOf(&uEm12::DTI))
        play(e, 7, takeCrouchLanding(mpEm10) ? 92 : 91, 0.0f);
      else
        play(e, 3, 15, 0.0f);
      e->mFootAdjust = true;
      spawnLanding();
      step() = 3;
      break;
    }
    default:
      // Unlike the plain jump, this landing ends early if the enemy slips off the ground.
      moveLanded(120, 10, true);
      break;
  }
}

void cEm10ActHighJump::climb() {
  uEnemy* e = mpEnemy;
  const f32 h = e->mDestPos.y - e->mPos.y;
  const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
  const bool em24 = e->isKindOf(&uEm24::DTI);
  if (e->isKindOf(&uEm23::DTI)) {
    // The first limit that holds wins. Above kLow, a height of 450 gives motion 31 and one of 700
    // gives 33.
    const s32 index = h <= kLow ? 35 : h <= 399 ? 36 : h <= 499 ? 31 : h <= 699 ? 32 : 33;
    play(e, 2, index, 10.0f);
    mClimbEndFrame = 66;
    // Starts this kind halfway to the destination on all three axes: from height 0 to 600 it
    // begins at 300.
    e->setPosChecked((e->mPos + e->mDestPos) * 0.5f);
  } else if (h <= kLow) {
    play(e, 7, kind == 8 ? 180 : em24 ? 36 : 122, 10.0f);
    mClimbEndFrame = 83;
  } else {
    play(e, 7, kind == 8 ? 182 : em24 ? 37 : 124, 10.0f);
    // Frame after which move() begins to look for the ground; it must suit the motion chosen just
    // above.
    mClimbEndFrame = kind == 8 || em24 ? 95.0f : 100.0f;
  }
  // Tested at the spot where the climb begins, as this branch has not moved the enemy yet.
  if (e->isKindOf(&uEm12::DTI)) splashOutOfWater(e);
  setMask(this, em10::kMaskJump);
  e->mIsFly = true;
  e->mActFlag |= em10::kFlagClimb;
  e->mObjAdj.mbSleep = true;
}

void cEm10ActHighJump::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const bool em23 = e->isKindOf(&uEm23::DTI);
  switch (step()) {
    case 0:
      approach(0.01f);
      e->mMotion[0].mAttr |= em10::kMotionCtrlApproach;
      // climb() runs once, on the first frame when both facing and distance fit, and the step
      // change keeps it from restarting the motion.
      if (isAlignedToDestDir(0.01f) && getDestDist() <= kReach) {
        climb();
        step() = 1;
      } else {
        turn(90, 0);
        finishAtMotionEnd();
      }
      break;
    case 1:
      if (getMotionFrame() >= kFlightFrame) e->mActFlag |= em10::kFlagFlight;
      // The ground is ignored until the climb motion has passed its end frame, so the floor below
      // is not taken for the landing.
      if (getMotionFrame() > mClimbEndFrame) step() = 2;
      break;
    case 2: {
      if (!isOnGround()) {
        finishAtMotionEnd();
        break;
      }
      setMask(this, em10::kMaskNormal);
      // A uEm24 is settled before takeCrouchLanding is called, so its crouch bit is not used up
      // here.
      const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
      if (em23)
        play(e, 2, 37, 10.0f);
      else if (kind == 8)
        play(e, 7, 181, 10.0f);
      else if (e->isKindOf(&uEm24::DTI) || !takeCrouchLanding(mpEm10))
        play(e, 7, 123, 10.0f);
      else
        play(e, 7, 92, 0.0f);
      spawnLanding();
      e->mActFlag &= ~(em10::kFlagClimb | em10::kFlagFlight);
      // uEm23 keeps its push-out asleep through the landing motion and gets it back in the last
      // step.
      if (!em23) e->mObjAdj.mbSleep = false;
      e->mIsFly = false;
      step() = 3;
      break;
    }
    default:
      if (isPlaying(7, 92)) turnToTargetPlayer(e, 130, 0);
      if (isMotionEnd()) {
        finish();
        if (em23) e->mObjAdj.mbSleep = false;
      }
      break;
  }
}
