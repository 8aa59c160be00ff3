#include "game/view/camera/uCameraVehicle.h"

#include "core/unit/uCoord.h"

ZE_DTI_DEFINE(uCameraVehicle, uCameraBase, 0, 0)

void uCameraVehicle::reset() {
  mpVehicle = nullptr;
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
