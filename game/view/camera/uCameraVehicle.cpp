// The vehicle camera: reset, the followed frame and the callback.
#include "game/view/camera/uCameraVehicle.h"

#include <cmath>

#include "core/unit/uCoord.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/camera/cCameraPlayer.h"
#include "game/view/pad/sNoxPad.h"

// Builds a view around a vehicle or one of its joints and writes it into the callback camera's
// request. Each callback fetches the followed frame, rotates the blended eye and target offsets
// into it, adds the rider's stick look and then smooths. The offsets and the followed position are
// smoothed separately and summed last. After a reset, the first callback takes its values
// unsmoothed.
ZE_DTI_DEFINE(uCameraVehicle, uCameraBase, 0, 0)

namespace {
// Neutral blended towards the positive (u > 0) or the negative (u < 0) offset.
ZeVector3 blendOffset(const ZeVector3 (&ofs)[3], f32 u) {
  // At u = 0.25 the result is three quarters neutral and one quarter positive. The weights are not
  // clamped, so u should stay within -1 to 1.
  if (u > 0.0f) return ofs[uCameraVehicle::kNeutral] * (1.0f - u) + ofs[uCameraVehicle::kPositive] * u;
  if (u < 0.0f) return ofs[uCameraVehicle::kNeutral] * (1.0f + u) + ofs[uCameraVehicle::kNegative] * (-u);
  return ofs[uCameraVehicle::kNeutral];
}
}  // namespace

void uCameraVehicle::reset() {
  mpVehicle = nullptr;
  // -1 follows the vehicle's own matrix instead of a joint.
  mJoint = -1;
  for (ZeVector3& ofs : mTargetOfs) ofs = {0, 0, 0};
  for (ZeVector3& ofs : mEyeOfs) ofs = {0, 100, -100};
  mRoll = 0.0f;
  mOffsetBlend = mFovBlend = mTransSmooth = mOffsetSmooth = 0.0f;
  mpRider = nullptr;
  mLookLock = 0;
  mFov = kFovReset;
  mbInitial = true;
  mUserValue = 0;
  mStartPos = {0, 0, 0};
  mpUser = nullptr;
  mbFollowUser = 0;
  mbReleased = 0;
  mPitchInput = 0.0f;
}

ZeMatrix uCameraVehicle::getFollowFrame() {
  uCoord* vehicle = mpVehicle.get();
  if (vehicle && !vehicle->isAlive()) {
    mpVehicle = nullptr;
    vehicle = nullptr;
  }
  // With no live vehicle, or a joint that can't be found, the camera follows the world origin.
  if (!vehicle) return ZeMatrix::identity();
  if (mJoint == -1) return vehicle->mWorldMat;
  // The joint's world matrix, where the model's joint map holds it: the
  // camera rides with the joint as it moves.
  const uModel* model = vehicle->castTo<uModel>();
  const uModel::Joint* joint = model && mJoint >= 0 && mJoint <= 255 ? model->getJoint(mJoint) : nullptr;
  return joint ? joint->mWorldMat : ZeMatrix::identity();
}

s32 uCameraVehicle::callback(void* data, uCameraCallback::Request* out) {
  auto* camera = static_cast<uCameraVehicle*>(data);
  const ZeMatrix frame = camera->getFollowFrame();
  // Only the rotation is applied; the position is kept apart in followed, so each part can lag at
  // its own rate.
  ZeVector3 target = frame.transformVector(blendOffset(camera->mTargetOfs, camera->mOffsetBlend));
  ZeVector3 eye = frame.transformVector(blendOffset(camera->mEyeOfs, camera->mOffsetBlend));
  const ZeVector3 followed(frame.m[3].x, frame.m[3].y, frame.m[3].z);

  // The rider's right stick turns the look.
  const cNoxMainState* state = cNoxMainState::get();
  const bool lookHeld = state && (state->getStatusFlag() & kStatusNoLook);
  cUnit* riderUnit = camera->mpRider.get();
  if (riderUnit && !riderUnit->isAlive()) {
    camera->mpRider = nullptr;
    riderUnit = nullptr;
  }
  const uPlayer* rider = riderUnit ? riderUnit->castTo<uPlayer>() : nullptr;
  const sNoxPad* pads = sNoxPad::get();
  const s32 port = rider ? cameraplayer::padPort(*rider) : -1;
  // The stick counts only with a live player as rider, a valid port and no look lock.
  if (!lookHeld && rider && !camera->mLookLock && pads && port >= 0) {
    f32 rx = f32(pads->getRx(port)), ry = f32(pads->getRy(port));
    const f32 dead = kLookDeadZone * kStickMax;
    // Either axis leaving the dead zone lets both through at their full values.
    if (std::fabs(rx) > dead || std::fabs(ry) > dead) {
      const s32 invert = cameraplayer::cameraInvert(*rider);
      if (invert == 1 || invert == 3) ry = -ry;
      if (invert == 2 || invert == 3) rx = -rx;
      ZeVector3 pitchAxis;
      // Pitch moves the target alone, about the vehicle's side axis, while yaw below swings eye
      // and target together around the followed point.
      if (cameramath::tryNormalize(frame.transformVector(ZeVector3(1, 0, 0)), pitchAxis))
        target = cameramath::rotateAbout(target, pitchAxis, kLookPitch * ry / kStickMax);
      const f32 yaw = kLookYaw * rx / kStickMax;
      target = cameramath::rotateAbout(target, cameramath::kWorldUp, yaw);
      eye = cameramath::rotateAbout(eye, cameramath::kWorldUp, yaw);
    }
  }

  if (camera->mbInitial) {
    camera->mSmoothTarget = target;
    camera->mSmoothEye = eye;
    camera->mSmoothPos = followed;
    camera->mbInitial = false;
  } else {
    // Shares of the remaining distance covered per call: 0.25 closes a quarter, 1 follows at once,
    // and 0, the value after a reset, holds still.
    const f32 q = camera->mOffsetSmooth, t = camera->mTransSmooth;
    camera->mSmoothTarget = cameramath::lerp(camera->mSmoothTarget, target, q);
    camera->mSmoothEye = cameramath::lerp(camera->mSmoothEye, eye, q);
    camera->mSmoothPos = cameramath::lerp(camera->mSmoothPos, followed, t);
  }
  camera->mTargetPos = camera->mSmoothPos + camera->mSmoothTarget;
  camera->mCameraPos = camera->mSmoothPos + camera->mSmoothEye;

  out->mEye = camera->mCameraPos;
  out->mTarget = camera->mTargetPos;
  out->mRoll = camera->mRoll;
  out->mFov = cameramath::lerp(camera->mFovA, camera->mFovB, camera->mFovBlend);
  out->mBlendSec = 0.0f;
  out->mTracking = 0.0f;
  return 0;
}
