// The vehicle camera of a play camera controller (mVeh): it follows a vehicle
// (or one of its joints, or a mounted gun) with smoothed offsets in the
// vehicle's frame and lets the rider look around with the right stick. The
// users reset it, fill its fields and register its callback with the camera
// as data on the controller's callback camera. Its own update does nothing.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/view/camera/uCameraCallback.h"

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
  // The smoothed offsets (world axes) and followed position.
  ZeVector3 mSmoothTarget{0, 0, 0};
  ZeVector3 mSmoothEye{0, 0, 0};
  ZeVector3 mSmoothPos{0, 0, 0};

  // The offsets and fields of view slots: positive, neutral, negative.
  enum OffsetSlot : u32 { kPositive, kNeutral, kNegative };
  // The stick turns the look only beyond this share of its range; a full
  // deflection pitches the target by 0.6283185 rad and turns by 1.047198.
  static constexpr f32 kStickMax = 32767.0f;
  static constexpr f32 kLookDeadZone = 0.3f;
  static constexpr f32 kLookPitch = -0.6283185f, kLookYaw = -1.047198f;
  // The main system's status bit that holds the stick look.
  static constexpr u32 kStatusNoLook = 0x1000;
  // The callback camera's function, with the vehicle camera as its data.
  static s32 callback(void* camera, uCameraCallback::Request* out);
  // The frame followed: the joint's world matrix (identity for a joint the
  // model's joint map lacks), the world matrix for joint -1, the identity
  // without a vehicle.
  ZeMatrix getFollowFrame();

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
