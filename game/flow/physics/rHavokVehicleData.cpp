// Vehicle data: the property list in the order documents carry it, the wheel
// array and the binary form.
#include "game/flow/physics/rHavokVehicleData.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/cHavokDocument.h"

// Binds the vehicle's tuning values and its fixed wheel array to named properties, and reads and
// writes them in binary through cHavokDocument. registerProperties builds one list of groups, each
// opened and closed by a marker, and the binary form and the XML subclass both rely on that list.
// Wheels are reached through accessors instead of a plain array binding, so a document can fill
// wheels but cannot change how many exist. Every wheel written that way ends in Wheel::copyFrom,
// which must therefore know each stored wheel member.
ZE_DTI_DEFINE(rHavokVehicleData, cResource, 0, 0)
ZE_DTI_DEFINE(rHavokVehicleData::Wheel, ZeObject, 0, 0)

namespace {

constexpr u16 kHvdGroupAttr = 6;
constexpr u16 kHvdGroupEndAttr = 2;
// One name per ratio, spaces inside the brackets included. Raising kGearRatioNum without adding
// strings here would leave null names at the end of the table. The literals have static storage,
// so the pointers stay valid for as long as a property list might hold them.
const char* const kHvdGearRatioNames[rHavokVehicleData::kGearRatioNum] = {
    "mGearsRatio[ 0 ]", "mGearsRatio[ 1 ]", "mGearsRatio[ 2 ]",
    "mGearsRatio[ 3 ]", "mGearsRatio[ 4 ]", "mGearsRatio[ 5 ]"};

// Opens a group; the members added next belong to it until hvdGroupEnd. Groups here are never
// nested, so each one must be closed before the next is opened.
void hvdGroup(ZePropertyList* list, ZeObject* owner, const char* name) {
  list->addMarker(owner, ZeProperty::kGroup, name, kHvdGroupAttr);
}
void hvdGroupEnd(ZePropertyList* list, ZeObject* owner) {
  list->addMarker(owner, ZeProperty::kGroupEnd, "", kHvdGroupEndAttr);
}

}  // namespace

// Each type constant has to match the width of its member, because the list receives only an
// address: mJointNo is a u8 and registered as kU8, mAxle is an s8 and registered as kS8. Changing
// a member's type means changing its constant too.
void rHavokVehicleData::Wheel::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mJointNo", ZeProperty::kU8, &mJointNo);
  list->addMember(this, "mParentNo", ZeProperty::kU8, &mParentNo);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "mMass", ZeProperty::kF32, &mMass);
  list->addMember(this, "mWidth", ZeProperty::kF32, &mWidth);
  list->addMember(this, "mFriction", ZeProperty::kF32, &mFriction);
  list->addMember(this, "mViscosityFriction", ZeProperty::kF32, &mViscosityFriction);
  list->addMember(this, "mMaxFriction", ZeProperty::kF32, &mMaxFriction);
  list->addMember(this, "mForceFeedbackMultiplier", ZeProperty::kF32, &mForceFeedbackMultiplier);
  list->addMember(this, "mMaxContactBodyAcceleration", ZeProperty::kF32, &mMaxContactBodyAcceleration);
  list->addMember(this, "mAxle", ZeProperty::kS8, &mAxle);
  list->addMember(this, "mDoesWheelSteer", ZeProperty::kBool, &mDoesWheelSteer);
  list->addMember(this, "mWheelsTorqueRatio", ZeProperty::kF32, &mWheelsTorqueRatio);
  list->addMember(this, "mMaxBreakingTorque", ZeProperty::kF32, &mMaxBreakingTorque);
  list->addMember(this, "mMinPedalInputToBlock", ZeProperty::kF32, &mMinPedalInputToBlock);
  list->addMember(this, "mIsConnectedToHandbrake", ZeProperty::kBool, &mIsConnectedToHandbrake);
  list->addMember(this, "mStrength", ZeProperty::kF32, &mStrength);
  list->addMember(this, "mDampingCompression", ZeProperty::kF32, &mDampingCompression);
  list->addMember(this, "mDampingRelaxation", ZeProperty::kF32, &mDampingRelaxation);
  list->addMember(this, "mHardpointCs", ZeProperty::kVector3, &mHardpointCs);
  list->addMember(this, "mDirectionCs", ZeProperty::kVector3, &mDirectionCs);
  list->addMember(this, "mLength", ZeProperty::kF32, &mLength);
}

// Copies exactly the members that registerProperties lists. One that is registered but missing
// here would be lost in setWheel, which stores a wheel only through this copy.
void rHavokVehicleData::Wheel::copyFrom(const Wheel& o) {
  mJointNo = o.mJointNo;
  mParentNo = o.mParentNo;
  mRadius = o.mRadius;
  mMass = o.mMass;
  mWidth = o.mWidth;
  mFriction = o.mFriction;
  mViscosityFriction = o.mViscosityFriction;
  mMaxFriction = o.mMaxFriction;
  mForceFeedbackMultiplier = o.mForceFeedbackMultiplier;
  mMaxContactBodyAcceleration = o.mMaxContactBodyAcceleration;
  mAxle = o.mAxle;
  mDoesWheelSteer = o.mDoesWheelSteer;
  mWheelsTorqueRatio = o.mWheelsTorqueRatio;
  mMaxBreakingTorque = o.mMaxBreakingTorque;
  mMinPedalInputToBlock = o.mMinPedalInputToBlock;
  mIsConnectedToHandbrake = o.mIsConnectedToHandbrake;
  mStrength = o.mStrength;
  mDampingCompression = o.mDampingCompression;
  mDampingRelaxation = o.mDampingRelaxation;
  mHardpointCs = o.mHardpointCs;
  mDirectionCs = o.mDirectionCs;
  mLength = o.mLength;
}

// The sequence of calls is the order documents carry, so inserting or moving a line changes the
// stored layout. The shared resource properties come from cHavokDocument in place of a call to the
// base class's registerProperties.
void rHavokVehicleData::registerProperties(ZePropertyList* list) {
  cHavokDocument::registerResourcePart(list, this);
  hvdGroup(list, this, "Vehicle");
  // These three members are declared last in the class but registered first; the declaration order
  // plays no part in the list.
  list->addMember(this, "mWeight", ZeProperty::kF32, &mWeight);
  list->addMember(this, "mNumGears", ZeProperty::kU32, &mNumGears);
  list->addMember(this, "mTopSpeed", ZeProperty::kF32, &mTopSpeed);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "VehicleData");
  list->addMember(this, "mGravity", ZeProperty::kVector3, &mGravity);
  // Bound as a raw number, so a document can set it above the wheels there are. Loops go through
  // getWheelNum, which turns 12 into 10 and leaves 2 as it is.
  list->addMember(this, "mNumWheels", ZeProperty::kU32, &mNumWheels);
  list->addMember(this, "mTorqueRollFactor", ZeProperty::kF32, &mTorqueRollFactor);
  list->addMember(this, "mTorquePitchFactor", ZeProperty::kF32, &mTorquePitchFactor);
  list->addMember(this, "mTorqueYawFactor", ZeProperty::kF32, &mTorqueYawFactor);
  list->addMember(this, "mExtraTorqueFactor", ZeProperty::kF32, &mExtraTorqueFactor);
  list->addMember(this, "mMaxVelocityForPositionalFriction", ZeProperty::kF32, &mMaxVelocityForPositionalFriction);
  list->addMember(this, "mChassisUnitInertiaYaw", ZeProperty::kF32, &mChassisUnitInertiaYaw);
  list->addMember(this, "mChassisUnitInertiaRoll", ZeProperty::kF32, &mChassisUnitInertiaRoll);
  list->addMember(this, "mChassisUnitInertiaPitch", ZeProperty::kF32, &mChassisUnitInertiaPitch);
  list->addMember(this, "mFrictionEqualizer", ZeProperty::kF32, &mFrictionEqualizer);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "hkpVehicleDriverInputAnalogStatus");
  list->addMember(this, "mPositionX", ZeProperty::kF32, &mPositionX);
  list->addMember(this, "mPositionY", ZeProperty::kF32, &mPositionY);
  list->addMember(this, "mHandbrakeButtonPressed", ZeProperty::kBool, &mHandbrakeButtonPressed);
  list->addMember(this, "mReverseButtonPressed", ZeProperty::kBool, &mReverseButtonPressed);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "VehicleDefaultAnalogDriverInput");
  list->addMember(this, "mSlopeChangePointX", ZeProperty::kF32, &mSlopeChangePointX);
  list->addMember(this, "mInitialSlope", ZeProperty::kF32, &mInitialSlope);
  list->addMember(this, "mDeadZone", ZeProperty::kF32, &mDeadZone);
  list->addMember(this, "mAutoReverse", ZeProperty::kBool, &mAutoReverse);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "hkpVehicleDefaultSteering");
  list->addMember(this, "mMaxSteeringAngle", ZeProperty::kF32, &mMaxSteeringAngle);
  list->addMember(this, "mMaxSpeedFullSteeringAngle", ZeProperty::kF32, &mMaxSpeedFullSteeringAngle);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "hkpVehicleDefaultEngine");
  list->addMember(this, "mMinRPM", ZeProperty::kF32, &mMinRPM);
  list->addMember(this, "mOptRPM", ZeProperty::kF32, &mOptRPM);
  list->addMember(this, "mMaxRPM", ZeProperty::kF32, &mMaxRPM);
  list->addMember(this, "mMaxTorque", ZeProperty::kF32, &mMaxTorque);
  list->addMember(this, "mTorqueFactorAtMinRPM", ZeProperty::kF32, &mTorqueFactorAtMinRPM);
  list->addMember(this, "mTorqueFactorAtMaxRPM", ZeProperty::kF32, &mTorqueFactorAtMaxRPM);
  list->addMember(this, "mResistanceFactorAtMinRPM", ZeProperty::kF32, &mResistanceFactorAtMinRPM);
  list->addMember(this, "mResistanceFactorAtOptRPM", ZeProperty::kF32, &mResistanceFactorAtOptRPM);
  list->addMember(this, "mResistanceFactorAtMaxRPM", ZeProperty::kF32, &mResistanceFactorAtMaxRPM);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "VehicleDefaultTransmission");
  list->addMember(this, "mDownshiftRPM", ZeProperty::kF32, &mDownshiftRPM);
  list->addMember(this, "mUpshiftRPM", ZeProperty::kF32, &mUpshiftRPM);
  list->addMember(this, "mClutchDelayTime", ZeProperty::kF32, &mClutchDelayTime);
  list->addMember(this, "mReverseGearRatio", ZeProperty::kF32, &mReverseGearRatio);
  // Each ratio is registered as a separate scalar under its own indexed name, not as one array
  // property: i = 1 binds "mGearsRatio[ 1 ]" to the second ratio, 4.0 by default. All six are
  // listed whatever mNumGears says, which is 5 by default.
  for (u32 i = 0; i < kGearRatioNum; ++i)
    list->addMember(this, kHvdGearRatioNames[i], ZeProperty::kF32, &mGearsRatio[i]);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "VehicleDefaultBrake");
  list->addMember(this, "mWheelsMinTimeToBlock", ZeProperty::kF32, &mWheelsMinTimeToBlock);
  hvdGroupEnd(list, this);

  // A group without members still adds its two markers, so it keeps its place in the property
  // sequence.
  hvdGroup(list, this, "VehicleDefaultSuspension");
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "VehicleDefaultAerodynamics");
  list->addMember(this, "mAirDensity", ZeProperty::kF32, &mAirDensity);
  list->addMember(this, "mFrontalArea", ZeProperty::kF32, &mFrontalArea);
  list->addMember(this, "mDragCoefficient", ZeProperty::kF32, &mDragCoefficient);
  list->addMember(this, "mLiftCoefficient", ZeProperty::kF32, &mLiftCoefficient);
  list->addMember(this, "mExtraGravityws", ZeProperty::kVector3, &mExtraGravityws);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "hkpVehicleDefaultVelocityDamper");
  list->addMember(this, "mNormalSpinDamping", ZeProperty::kF32, &mNormalSpinDamping);
  list->addMember(this, "mCollisionSpinDamping", ZeProperty::kF32, &mCollisionSpinDamping);
  list->addMember(this, "mCollisionThreshold", ZeProperty::kF32, &mCollisionThreshold);
  hvdGroupEnd(list, this);

  hvdGroup(list, this, "Wheel");
  // The capacity accessor reports ten whatever mNumWheels holds, so unused wheels are part of the
  // list as well. addArrayAccessor may return null, hence the test before the element class is set
  // to Wheel.
  if (ZeProperty* wheels = list->addArrayAccessor<&rHavokVehicleData::getWheel, &rHavokVehicleData::setWheel,
                                                  &rHavokVehicleData::getWheelCapacity,
                                                  &rHavokVehicleData::resizeWheels>(this, "Wheel",
                                                                                    ZeProperty::kClassRef))
    wheels->mpClass = &Wheel::DTI;
  hvdGroupEnd(list, this);
}

// Copies the values into the fixed slot and does not keep the pointer, so ownership of the passed
// wheel does not change here. An index of 10 or more is ignored without a message. The address
// test skips copying a wheel onto itself, which happens when a pointer from getWheel is handed
// straight back.
void rHavokVehicleData::setWheel(Wheel* wheel, u32 index) {
  // An empty element keeps the wheel as it is.
  if (wheel && index < kWheelMax && wheel != &mWheels[index]) mWheels[index].copyFrom(*wheel);
}

// Resizes nothing despite its name; it only reports a count that is too large. With a count of 12
// the message names 12 and 10, and setWheel would ignore indices 10 and 11. Counts from 0 to 10
// pass silently, and wheels beyond a smaller count keep their values.
void rHavokVehicleData::resizeWheels(u32 count) {
  if (count > kWheelMax)
    cHavokDocument::diagnostic("%s: %u wheels given; only the first %u are read", getPath(), count, kWheelMax);
}

// No member is reset beforehand, so a value the loader does not set stays as it was: the class
// default on a new object, the earlier value on a repeated load.
bool rHavokVehicleData::load(ZeStream* stream) { return cHavokDocument::loadBinary(stream, kFormatVersion, this); }

// Uses the same version constant as load, so the two change together.
bool rHavokVehicleData::save(ZeStream* stream) { return cHavokDocument::saveBinary(stream, kFormatVersion, this); }
