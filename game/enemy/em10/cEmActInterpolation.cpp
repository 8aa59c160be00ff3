// The interpolated move to a set pose.
#include "game/enemy/em10/cEmActInterpolation.h"

#include <algorithm>
#include <cmath>

#include "game/flow/system/sFps.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/sub/cSub.h"

// Slides the enemy along a straight line while its yaw turns under a per-frame cap, both paced by
// frames that ignore the unit's time scale. Each move derives the position afresh from the start
// point and the time left, so start must run first.
ZE_DTI_DEFINE(cEmActInterpolation, cEmAction, 0, 0)

namespace em_interp {
// The frame's elapsed frames, not scaled by the unit's time scale.
f32 elapsedFrames() {
  const sFps* fps = sFps::get();
  return std::max(fps ? fps->mDeltaFrame : 1.0f, 0.01f);
}
bool isPlaceable(const ZeVector3& p) {
  const f32 l = cEmActInterpolation::kPosLimit;
  return p.x > -l && p.x < l && p.y > -l && p.y < l && p.z > -l && p.z < l;
}
}  // namespace em_interp

void cEmActInterpolation::start() {
  cEmAction::start();
  if (!hasEnemy()) return;
  mStartPos = mpEnemy->mPos;
  mTargetPos = ZeVector3(-40, 0, -20);
  mTargetAngle = ZeVector3(0, 0, 0);
  mTimeLeft = kTime;
  if ((mStartPos - mTargetPos).length() >= kArriveDist)
    mpEnemy->playMotionBlend4(0, 4);
  else
    mTimeLeft = 0;
}

void cEmActInterpolation::move() {
  uEnemy* e = mpEnemy;
  if (!e) return;
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.mbSleep = true;
  // Closer than 4 units the time drops to 0, so this same call snaps the position to the target
  // and goes on to the end steps.
  if ((e->mPos - mTargetPos).length() < kArriveDist) mTimeLeft = 0;
  const f32 frames = em_interp::elapsedFrames();
  mTimeLeft = std::max(mTimeLeft - frames, 0.0f);
  // 0.033333335 is 1 / kTime, so the two must change together. With 15 frames left the factor is
  // 0.5, which is halfway.
  const ZeVector3 pos = mTargetPos + (mStartPos - mTargetPos) * (mTimeLeft * 0.033333335f);
  if (em_interp::isPlaceable(pos)) e->mPos = pos;
  if (mTimeLeft > 0) {
    const ZeVector3 angle = e->getAngle();
    const f32 limit = kYawStep * frames;
    const f32 turn = std::clamp(cSub::wrapAngle(mTargetAngle.y - angle.y), -limit, limit);
    if (std::isfinite(turn)) e->setAngle(ZeVector3(angle.x, angle.y + turn, angle.z));
    return;
  }
  e->setAngle(mTargetAngle);
  e->mScrAdj.mbSleep = false;
  e->mObjAdj.mbSleep = false;
  e->requestAction(0, 1, nullptr, -1);
}
