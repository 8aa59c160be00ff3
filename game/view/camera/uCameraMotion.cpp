// The ride camera: its motion and its callback.
#include "game/view/camera/uCameraMotion.h"

#include <cmath>

#include "game/view/camera/cCameraMath.h"
#include "resource/rCameraList.h"

// Feeds a ride's camera motion to the callback camera: each callback steps the embedded motion
// camera, then copies the resulting view into the request, with its up vector turned into a roll
// angle.
ZE_DTI_DEFINE(uCameraMotion, uCameraBase, 0, 0)

void uCameraMotion::setMotion(cResource* motion, u32 motionNo) {
  mMotion.setCameraResource(motion ? motion->castTo<rCameraList>() : nullptr);
  mMotion.mCut = motionNo;
  mMotion.mFrame = 0.0f;
}

cResource* uCameraMotion::getMotion() const { return mMotion.getCameraResource(); }

// Frames count from 0, so a motion of 100 frames is at its end from frame 99.
bool uCameraMotion::isAtEnd() const { return mMotion.mFrame >= mMotion.getMotionFrameNum() - 1.0f; }

f32 uCameraMotion::rollOf(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up) {
  ZeVector3 view, level;
  if (!cameramath::tryNormalize(target - eye, view) || !cameramath::perpendicularUp(view, cameramath::kWorldUp, level))
    return 0.0f;
  // The up in the level view frame: its sideways and upward parts.
  const ZeVector3 side = view.cross(level);
  // A view along +z with up (-1, 0, 0) gives atan2(1, 0), a roll of 90 degrees.
  return std::atan2(up.dot(side), up.dot(level)) * kRadToDeg;
}

s32 uCameraMotion::callback(void* data, uCameraCallback::Request* out) {
  auto* camera = static_cast<uCameraMotion*>(data);
  uMotionCamera& motion = camera->mMotion;
  motion.move();
  out->mEye = motion.mCameraPos;
  out->mTarget = motion.mTargetPos;
  out->mFov = motion.mFov;
  out->mRoll = rollOf(motion.mCameraPos, motion.mTargetPos, motion.mCameraUp);
  // The blend is asked for once per mbInitial; later calls leave mbBlend as it was passed in.
  if (camera->mbInitial) {
    out->mbBlend = 1;
    camera->mbInitial = false;
  }
  out->mbAdjust = 0;
  out->mTracking = 0.0f;
  return 0;
}
