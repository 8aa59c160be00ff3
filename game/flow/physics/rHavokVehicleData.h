// Vehicle data ("hvd", format version 10000): the tuning of one physics
// vehicle (chassis, driver input, steering, engine, transmission, brakes,
// aerodynamics, damping) and its ten wheels, of which "mNumWheels" are used.
// The editable form ("hvd.xml") converts to this one.
#pragma once

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class rHavokVehicleData : public cResource {
  ZE_DTI_DECLARE(rHavokVehicleData)
public:
  static constexpr u16 kFormatVersion = 10000;
  static constexpr u32 kWheelMax = 10;
  static constexpr u32 kGearRatioNum = 6;

  class Wheel : public ZeObject {
    ZE_DTI_DECLARE(Wheel)
  public:
    void registerProperties(ZePropertyList* list) override;
    void copyFrom(const Wheel& other);

    u8 mJointNo = 0;   // the model joint that shows the wheel
    u8 mParentNo = 0;  // the joint its pose is relative to
    f32 mRadius = 40.0f;
    f32 mMass = 15.0f;
    f32 mWidth = 25.0f;
    f32 mFriction = 2.5f;
    f32 mViscosityFriction = 0.05f;
    f32 mMaxFriction = 5.0f;
    f32 mForceFeedbackMultiplier = 30.0f;
    f32 mMaxContactBodyAcceleration = 9.8f * 2.0f;
    s8 mAxle = 0;
    bool mDoesWheelSteer = true;
    f32 mWheelsTorqueRatio = 0.2f;
    f32 mMaxBreakingTorque = 1500.0f;
    f32 mMinPedalInputToBlock = 0.9f;
    bool mIsConnectedToHandbrake = true;
    f32 mStrength = 50.0f;
    f32 mDampingCompression = 3.0f;
    f32 mDampingRelaxation = 3.0f;
    ZeVector3 mHardpointCs{0, 0, 0};
    ZeVector3 mDirectionCs{0, -1.0f, 0};
    f32 mLength = 35.0f;
  };

  rHavokVehicleData() { mAttr = 18; }

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "hvd"; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  void unload() override {}
  virtual const char* getBinaryClassName() { return "rHavokVehicleData"; }

  // The wheels in use: "mNumWheels", never more than the ten there are. Every
  // loop over the used wheels is bounded by this.
  u32 getWheelNum() const { return mNumWheels < kWheelMax ? mNumWheels : kWheelMax; }

  ZeVector3 mGravity{0, -9.8f, 0};
  u32 mNumWheels = 2;
  f32 mTorqueRollFactor = 0.25f;
  f32 mTorquePitchFactor = 0.5f;
  f32 mTorqueYawFactor = 0.35f;
  f32 mExtraTorqueFactor = -0.5f;
  f32 mMaxVelocityForPositionalFriction = 10.0f;
  f32 mChassisUnitInertiaYaw = 0.3f;
  f32 mChassisUnitInertiaRoll = 0.3f;
  f32 mChassisUnitInertiaPitch = 0.5f;
  f32 mFrictionEqualizer = 0.5f;
  f32 mPositionX = -0.4f;
  f32 mPositionY = 0.3f;
  bool mHandbrakeButtonPressed = false;
  bool mReverseButtonPressed = false;
  f32 mSlopeChangePointX = 0.7f;
  f32 mInitialSlope = 0.5f;
  f32 mDeadZone = 0.0f;
  bool mAutoReverse = true;
  f32 mMaxSteeringAngle = 0.31415927f;
  f32 mMaxSpeedFullSteeringAngle = 57.958336f;
  f32 mMinRPM = 500.0f;
  f32 mOptRPM = 4500.0f;
  f32 mMaxRPM = 6000.0f;
  f32 mMaxTorque = 300.0f;
  f32 mTorqueFactorAtMinRPM = 1.0f;
  f32 mTorqueFactorAtMaxRPM = 1.0f;
  f32 mResistanceFactorAtMinRPM = 0.05f;
  f32 mResistanceFactorAtOptRPM = 0.1f;
  f32 mResistanceFactorAtMaxRPM = 0.3f;
  f32 mDownshiftRPM = 2500.0f;
  f32 mUpshiftRPM = 5300.0f;
  f32 mClutchDelayTime = 0.0f;
  f32 mReverseGearRatio = 1.0f;
  // The sixth ratio has no tuned value: it starts at 0.
  f32 mGearsRatio[kGearRatioNum] = {6.0f, 4.0f, 2.5f, 1.5f, 1.0f, 0.0f};
  f32 mWheelsMinTimeToBlock = 1000.0f;
  f32 mAirDensity = 1.3f;
  f32 mFrontalArea = 1.0f;
  f32 mDragCoefficient = 0.7f;
  f32 mLiftCoefficient = -0.3f;
  ZeVector3 mExtraGravityws{0, -5.0f, 0};
  f32 mNormalSpinDamping = 1.0f;
  f32 mCollisionSpinDamping = 0.0f;
  f32 mCollisionThreshold = 4.0f;
  Wheel mWheels[kWheelMax];
  f32 mWeight = 250.0f;
  u32 mNumGears = 5;
  f32 mTopSpeed = 180.0f;

private:
  // The "Wheel" array: always ten; setting an element copies the wheel;
  // a document's count cannot change it (more than ten are reported).
  Wheel* getWheel(u32 index) { return index < kWheelMax ? &mWheels[index] : nullptr; }
  void setWheel(Wheel* wheel, u32 index);
  u32 getWheelCapacity() { return kWheelMax; }
  void resizeWheels(u32 count);
};
