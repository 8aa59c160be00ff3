// Moves of the common humanoid enemy's climbs: onto a ledge (a step-up, a
// pull-up from a hang, or a run-up and jump to the edge), up a high wall and
// through a window.
#include "game/enemy/em10/cEm10ActClimb.h"

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sNoxSound.h"
#include "game/view/sNoxCollision.h"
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

void cEm10ActClimbBase::holdOn(bool on) {
  mpEnemy->mScrAdj.mbSleep = on;
  mpEnemy->mObjAdj.mbSleep = on;
}

void cEm10ActClimbBase::placeAtHeight(f32 y) {
  uEnemy* e = mpEnemy;
  e->setPosChecked(ZeVector3(e->mPos.x, y, e->mPos.z));
  e->mVelocity = ZeVector3(0, 0, 0);
}

// ---- Onto a ledge.

bool cEm10ActHangWall::findLedge() const {
  const uEnemy* e = mpEnemy;
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  const f32 yaw = e->getAngle().y;
  const ZeVector3 from(e->mDestPos.x, e->mPos.y + kProbeUp, e->mDestPos.z);
  const ZeVector3 to = from + ZeVector3(std::sin(yaw) * kProbeAhead, 0, std::cos(yaw) * kProbeAhead);
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  return stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kClimbStageKind, em10::kMaskNormal, 0) != 0;
}

void cEm10ActHangWall::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const bool em23 = e->isKindOf(&uEm23::DTI);
  const ZeVector3& top = e->getIntelTargetPos();
  switch (step()) {
    case 0: {
      approach(0.01f);
      e->mMotion[0].mAttr |= em10::kMotionCtrlApproach;
      if (!isAlignedToDestDir(0.01f) || getDestDist() > (em23 ? kReachEm23 : kReach)) {
        turn(90, 0);
        finishAtMotionEnd();
        break;
      }
      if (!findLedge()) return finish();
      const f32 h = top.y - e->mPos.y;
      if (h <= kStepUp) {
        placeAtHeight(e->mPos.y);
        play(e, em23 ? 2 : 3, em23 ? 46 : 1, 10.0f);
        holdOn(true);
        e->mFootAdjust = false;
        step() = 4;
      } else if (h <= kPullUp) {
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
        e->mVelocity = ZeVector3(0, -kJumpSpeed, 0);
        step() = 2;
      }
      break;
    case 2: {
      e->mVelocity.y += kGravity;
      e->setPosChecked(ZeVector3(e->mPos.x, e->mPos.y - e->mVelocity.y, e->mPos.z));
      if (e->mDestPos.y <= e->mPos.y + kHandReach) {
        placeAtHeight(top.y - kHangBelow);
        play(e, 3, 16, 10.0f);
        e->mObjAdj.mbSleep = true;
        step() = 3;
      } else if (isMotionEnd()) {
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
  if (!stage->checkLineRotY({0, 0, 0}, {0, 0, kTouchAhead}, e->mPos, e->getAngle().y, &point, &plane, &polygon,
                            kClimbStageKind, em10::kMaskNormal, 0))
    return;
  const f32 at[3] = {point.x, point.y, point.z};
  sound->playSeForOwners(polygon.mWord[sNoxCollision::HitPolygon::kAttr0], kSeSurfaceTouch, at);
}

void cEm10ActHangWall2::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const ZeVector3& top = e->getIntelTargetPos();
  const bool reachesTop = e->mPos.y + kClimbReach >= top.y;
  switch (step()) {
    case 0: {
      approach(0.01f);
      e->mMotion[0].mAttr |= em10::kMotionCtrlApproach;
      mbQuick = (e->mActRandom & 1u) == 0 ? 1 : 0;
      const f32 reach = sItem::getStageNo() == kStageTall && reachesTop ? kReachStage102 : kReach;
      if (!isAlignedToDestDir(0.01f) || getDestDist() > reach) {
        turn(90, 0);
        finishAtMotionEnd();
        break;
      }
      play(e, 3, 22, 10.0f);
      e->mIsFly = true;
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
      if (getMotionFrame() >= kFlagFrame) e->mActFlag |= em10::kFlagAirborne;
      if (getMotionFrame() >= kLetGoFrame || isMotionEnd()) {
        holdOn(false);
        e->mObjAdj.setAllSkip(true);
        e->mActFlag &= ~em10::kFlagAirborne;
        step() = 6;
      }
      break;
    case 6:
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
      if (isMotionEnd()) {
        e->mIsFly = false;
        holdOn(false);
        finish();
      }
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
      e->setPosChecked(ZeVector3(e->mDestPos.x, e->mPos.y, e->mDestPos.z));
      e->mIsFly = true;
      holdOn(true);
      e->mFootAdjust = false;
      if (e->isKindOf(&uEm24::DTI)) {
        mFrameMark = 67;
        step() = 1;
      } else if (e->isKindOf(&uEm23::DTI)) {
        mFrameMark = 48;
        e->mActFlag |= kFlagInFrame;
        step() = 3;
      } else {
        mFrameMark = e->isKindOf(&uEm13::DTI) ? 60.0f : 48.0f;
        step() = 1;
      }
      break;
    case 1:
      if (getMotionFrame() > mFrameMark) {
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
      if (isMotionEnd()) {
        e->mIsFly = false;
        holdOn(false);
        finish();
      }
      break;
  }
}
