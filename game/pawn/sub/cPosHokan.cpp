// Position and angle interpolation, plain and under a parent joint.
#include "game/pawn/sub/cPosHokan.h"

#include <cmath>

#include "core/unit/uCoord.h"
#include "game/pawn/sub/cSub.h"

// Carries a position and angles to a goal at constant speed. A setup call turns start, goal and
// length into speeds, and step adds speed times dt to the caller's own vectors until the timer
// passes the length. The current position is not stored, so step must be given vectors that began
// at setup's start. The parent variant computes in world space, then converts goal and speed back
// so that the stepped values stay local to the joint.
ZE_DTI_DEFINE(cPosHokan, ZeObject, 0, 0)
ZE_DTI_DEFINE(cPosHokanParent, cPosHokan, 0, 0)

void cPosHokan::setup(const ZeVector3* startPos, const ZeVector3* startAng, const ZeVector3* endPos,
                      const ZeVector3* endAng, f32 time, bool snap) {
  // A move without length would divide by zero; it ends at its first step, on the goal.
  const bool timed = time > 0.0f && std::isfinite(time);
  // 10 units over 2 seconds give a rate of 0.5 and a speed of 5.
  const f32 rate = timed ? 1.0f / time : 0.0f;
  mbSnap = (snap || !timed) ? 1 : 0;
  mTime = timed ? time : 0.0f;
  mTimer = 0.0f;
  mPosSpd = {0, 0, 0};
  mAngSpd = {0, 0, 0};
  if (endPos) {
    mEndPos = *endPos;
    if (startPos) mPosSpd = (*endPos - *startPos) * rate;
  } else if (startPos) {
    mEndPos = *startPos;
  }
  if (endAng) {
    mEndAng = *endAng;
    if (startAng) {
      // The short way round: 170 to -170 degrees turns by +20, not by -340.
      for (int i = 0; i < 3; ++i) mAngSpd[i] = cSub::angleDiff((*endAng)[i], (*startAng)[i]) * rate;
    }
  } else if (startAng) {
    mEndAng = *startAng;
  }
  mbActive = 1;
}

bool cPosHokan::step(f32 dt, ZeVector3* pos, ZeVector3* ang) {
  if (!mbActive) return false;
  if (pos) *pos += mPosSpd * dt;
  if (ang) *ang += mAngSpd * dt;
  mTimer += dt;
  // Inclusive: with a length of 1 and a dt of 0.5 the second step still returns true, and the
  // third ends the move.
  if (mTimer <= mTime) return true;
  if (mbSnap) {
    if (pos) *pos = mEndPos;
    if (ang) *ang = mEndAng;
  }
  mbActive = 0;
  return false;
}

void cPosHokanParent::setup(const ZeVector3* startPos, const ZeVector3* startAng, const ZeVector3* endPos,
                            const ZeVector3* endAng, f32 time, bool snap) {
  ZeVector3 start = startPos ? *startPos : ZeVector3{};
  ZeVector3 angles = startAng ? *startAng : ZeVector3{};
  uCoord* unit = mpUnit.get();
  uCoord* parent = unit ? unit->getParent() : nullptr;
  if (!parent) {
    cPosHokan::setup(&start, &angles, endPos, endAng, time, snap);
    return;
  }
  // The joint is read once, when the move starts.
  const ZeMatrix joint = parent->getJointMatrix(unit->mParentNo);
  ZeVector3 jointAngles;
  cSub::getMatrixAngles(jointAngles, joint);
  cSub::transformPointByMatrix(start, start, joint);
  for (int i = 0; i < 3; ++i) angles[i] = cSub::wrapAngle(angles[i] + jointAngles[i]);
  cPosHokan::setup(&start, &angles, endPos, endAng, time, snap);

  // Goal and speed back into the joint's space: v x R^T is v dotted with each row.
  const ZeVector3 axes[3] = {{joint[0].x, joint[0].y, joint[0].z},
                             {joint[1].x, joint[1].y, joint[1].z},
                             {joint[2].x, joint[2].y, joint[2].z}};
  const ZeVector3 rel = mEndPos - ZeVector3{joint[3].x, joint[3].y, joint[3].z};
  const ZeVector3 speed = mPosSpd;
  // Multiplying by the transpose undoes the rotation only while the joint carries no scale.
  mEndPos = {rel.dot(axes[0]), rel.dot(axes[1]), rel.dot(axes[2])};
  // A speed has no origin, so it is rotated but not shifted by the joint's position.
  mPosSpd = {speed.dot(axes[0]), speed.dot(axes[1]), speed.dot(axes[2])};
  // mAngSpd needs no such change: the joint's angles are a constant offset and drop out of a
  // difference.
  for (int i = 0; i < 3; ++i) mEndAng[i] = cSub::wrapAngle(mEndAng[i] - jointAngles[i]);
}

bool cPosHokanParent::step(f32 dt, ZeVector3* pos, ZeVector3* ang) { return cPosHokan::step(dt, pos, ang); }
