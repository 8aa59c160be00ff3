// The ridable boat's driving model: throttle, reverse and steer become a
// forward speed, a yaw rate, a new position and heading, and a floating
// height above the water or the ground. No physics body: everything is
// integrated here once a frame.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class cVehicle : public ZeObject {
  ZE_DTI_DECLARE(cVehicle)
public:
  // Drive states (`mState`).
  enum State : s32 { kStateIdle = 1, kStateSlow = 2, kStateCruise = 3, kStateFast = 4, kStateReverse = 5 };
  // One speed unit moves the hull this many length units a second.
  static constexpr f64 kSpeedScale = 27.7;

  cVehicle();
  ~cVehicle() override = default;
  bool returnFalse(u32) override { return false; }
  void registerProperties(ZePropertyList* list) override;

  // One horizontal step: speed from the inputs, then the new position and
  // yaw (only the Y angle is read and changed). `drag` slows the boat by
  // that share per second (a scrape along a wall).
  void stepDrive(f32 dt, ZeVector3* outPos, ZeVector3* outAngle, const ZeVector3& pos, const ZeVector3& angle,
                 f32 drag);
  // One vertical step: falls, then floats on the water or rests on the
  // ground the stage collision finds below.
  void stepVertical(f32 dt, ZeVector3* outPos, const ZeVector3& pos, const ZeVector3& previous);
  // The vertical step once the ground query answered: `ground` is the hit
  // height, or null when nothing was found (then there is no clamp).
  void stepVerticalOver(f32 dt, ZeVector3* outPos, const ZeVector3& pos, const ZeVector3& previous,
                        const f32* ground);
  void resetMotion();
  // The speed part of the horizontal step alone (states included).
  void stepSpeed(f32 dt, f32 drag);

  // Tuning (the constructor's values; the boat writes the same again).
  f32 mRideHeight = 11.34f;
  f32 mWaterLevel = 0.0f;
  f32 mGravity = 0.5f;
  f32 mAccelHi = 20.0f;
  f32 mAccelCapHi = 30.0f;
  f32 mAccelLo = 5.0f;
  f32 mAccelDecay = 5.0f;
  f32 mAccelFloor = 10.0f;
  f32 mRevAccel = 25.0f;
  f32 mRevDecay = 5.0f;
  f32 mRevAccelCap = 45.0f;
  f32 mRevAccelFloor = 0.0f;
  f32 mBrake = 30.0f;
  f32 mCoastDecel = 30.0f;
  f32 mMaxSpeed = 120.0f;
  f32 mMaxReverse = -40.0f;
  f32 mYawAccelSteer = 130.0f;
  f32 mYawAccelFree = 70.0f;
  f32 mMaxYawRate = 80.0f;  // degrees a second; also the speed scale of the velocity inertia
  f32 mSteerFullSpeed = 0.0f;  // 0: full steering at any speed
  f32 mYawDamping = 1.0f;
  f32 mInertia = 0.5f;

  // State.
  s32 mState = 0;
  s32 mPrevState = 0;
  f32 mThrottle = 0.0f, mReverse = 0.0f;  // 0 to 1
  f32 mSteer = 0.0f;                      // -1 to 1
  f32 mAccel = 0.0f;
  f32 mSpeed = 0.0f;    // signed, forward positive, speed units
  f32 mYawRate = 0.0f;  // degrees a second
  f32 mFallSpeed = 0.0f;  // length units a frame
  u8 mOnSurface = 1, mOnWater = 1, mPrevOnWater = 1;
  f32 mSteerView = 0.0f;  // the driver's smoothed steer, for the visuals
  ZeVector3 mVelocity{0, 0, 0};  // smoothed world velocity, speed units
  f32 mYawRemainder = 0.0f;      // the last heading step's rounding, carried into the next
};
