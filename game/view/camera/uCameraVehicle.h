// The vehicle camera of a play camera controller (mVeh): it follows a vehicle
// (or a mounted gun) with offsets the vehicle code hands it. This form keeps
// what the vehicle code sets: the followed unit and joint, the offsets, the
// two fields of view and the blend words, the rider, and what the mounted
// guns add (the entry's user value and start point, the follow and release
// flags and the pitch input). Following and the stick look come with the
// vehicle camera's own work: its callback asks for no view yet.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/view/camera/uCameraBase.h"

class uCoord;

class uCameraVehicle : public uCameraBase {
  ZE_DTI_DECLARE(uCameraVehicle)
public:
  static constexpr f32 kFovReset = 40.0f;

  uCameraVehicle() { reset(); }
  // Back to the reset values; the two fields of view are kept.
  void reset() override;
  void update(f32) override {}
  // What the users call before registering the camera.
  void callReset() {
    reset();
    ++mResetCount;
  }

  cUnitRef<uCoord> mpVehicle;
  s32 mJoint = -1;  // -1 follows the unit's world matrix
  // Positive, neutral and negative offsets in the vehicle's frame.
  ZeVector3 mTargetOfs[3];
  ZeVector3 mEyeOfs[3];
  f32 mRoll = 0.0f;
  f32 mFovA = kFovReset, mFovB = kFovReset;
  f32 mOffsetBlend = 0.0f;
  f32 mFovBlend = 0.0f;
  f32 mTransSmooth = 0.0f;
  f32 mOffsetSmooth = 0.0f;
  cUnitRef<uCoord> mpRider;
  u32 mLookLock = 0;

  // Set by the mounted guns: the entry's user value and start point, the
  // user who rides with its follow flag (stage 111), the release flag
  // (stage 205) and the pitch input of the gun's aim.
  s32 mUserValue = 0;
  ZeVector3 mStartPos{0, 0, 0};
  cUnitRef<uCoord> mpUser;
  u8 mbFollowUser = 0;
  u8 mbReleased = 0;
  f32 mPitchInput = 0.0f;
  u32 mResetCount = 0;
};
