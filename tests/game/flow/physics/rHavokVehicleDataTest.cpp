// Vehicle data: every property starts at its tuned default under its stored
// name; the independent script's file loads and saves back to its bytes; the
// XML form keeps unlisted wheels at their defaults, ignores wheels past ten
// with a diagnostic and converts to the binary form; bad documents are refused.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHavokVehicleDataXml.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"

namespace {

// Checks vehicle data in its binary and XML forms, using expected values keyed by property name.
// Defaults are read through the property registration of the object, so a renamed or unregistered
// property fails as not found. The XML tests compose documents with a chosen number of wheels,
// load them and look at the wheel slots; the binary tests start from a file on disk, altered bytes
// or a converted XML object. Both forms hold a fixed set of wheel slots, while mNumWheels is a
// separate value that need not match how many wheels a document lists.
struct VehicleDefault {
  const char* mName;
  f32 mValue;  // numbers, bools as 0 or 1; vectors by their y
};

// The stored value of a named property, as a float.
f32 vehicleValueOf(ZeObject& object, const char* name, bool* found) {
  // The list is registered anew on each call, for the vehicle or for a single wheel, because both
  // expose their properties in the same way.
  ZePropertyList list;
  object.registerProperties(&list);
  ZeProperty* p = list.findByName(name);
  *found = p != nullptr;
  if (!p) return 0;
  switch (p->mType) {
    case ZeProperty::kF32: return p->getF32();
    case ZeProperty::kU32: return f32(p->getU32());
    case ZeProperty::kBool:
    // Bools share the byte read with u8 properties, so true compares as 1 and false as 0.
    case ZeProperty::kU8: return f32(p->getU8());
    // The byte is reinterpreted as signed before widening: 0xFF gives -1, where a direct
    // conversion would give 255.
    case ZeProperty::kS8: return f32(s8(p->getU8()));
    case ZeProperty::kVector3: {
      ZeVector3 v;
      p->get(&v);
      return v.y;
    }
    // A type that can't be expressed as one float counts as not found, so the caller's check fails
    // instead of comparing a made-up zero.
    default: *found = false; return 0;
  }
}

// The joint number doubles as the element's id. Callers start at 1, which keeps clear of the
// root's id 0 and of the default joint number 0, so a loaded wheel can be told from an untouched
// one.
std::string wheelElement(u32 joint) {
  return "<classref type=\"rHavokVehicleData::Wheel\" id=\"" + std::to_string(joint) + "\"><u8 name=\"mJointNo\" value=\"" +
         std::to_string(joint) + "\"/><f32 name=\"mRadius\" value=\"55.5\"/></classref>";
}

// mNumWheels is fixed at 3 whatever number of wheels is listed, so tests can tell the stored count
// from the array's length.
std::string vehicleDocument(const char* rootName, u32 wheels) {
  std::string text = std::string("<?xml version=\"1.0\"?>\n<class name=\"") + rootName +
                     "\" type=\"rHavokVehicleDataXml\" id=\"0\"><u32 name=\"mNumWheels\" value=\"3\"/>"
                     "<array name=\"Wheel\" type=\"classref\" count=\"" + std::to_string(wheels) + "\">";
  for (u32 i = 0; i < wheels; ++i) text += wheelElement(i + 1);
  return text + "</array></class>\n";
}

}  // namespace

TEST(VehicleData, StartsWithTheTunedDefaults) {
  // Six gear ratio slots exist though the default gear count is 5, so the sixth is expected to be
  // 0. Vector entries such as mGravity give only the y component.
  const VehicleDefault vehicle[] = {
      {"mWeight", 250.0f}, {"mNumGears", 5}, {"mTopSpeed", 180.0f}, {"mGravity", -9.8f}, {"mNumWheels", 2},
      {"mTorqueRollFactor", 0.25f}, {"mTorquePitchFactor", 0.5f}, {"mTorqueYawFactor", 0.35f},
      {"mExtraTorqueFactor", -0.5f}, {"mMaxVelocityForPositionalFriction", 10.0f}, {"mChassisUnitInertiaYaw", 0.3f},
      {"mChassisUnitInertiaRoll", 0.3f}, {"mChassisUnitInertiaPitch", 0.5f}, {"mFrictionEqualizer", 0.5f},
      {"mPositionX", -0.4f}, {"mPositionY", 0.3f}, {"mHandbrakeButtonPressed", 0}, {"mReverseButtonPressed", 0},
      {"mSlopeChangePointX", 0.7f}, {"mInitialSlope", 0.5f}, {"mDeadZone", 0.0f}, {"mAutoReverse", 1},
      {"mMaxSteeringAngle", 0.31415927f}, {"mMaxSpeedFullSteeringAngle", 57.958336f}, {"mMinRPM", 500.0f},
      {"mOptRPM", 4500.0f}, {"mMaxRPM", 6000.0f}, {"mMaxTorque", 300.0f}, {"mTorqueFactorAtMinRPM", 1.0f},
      {"mTorqueFactorAtMaxRPM", 1.0f}, {"mResistanceFactorAtMinRPM", 0.05f}, {"mResistanceFactorAtOptRPM", 0.1f},
      {"mResistanceFactorAtMaxRPM", 0.3f}, {"mDownshiftRPM", 2500.0f}, {"mUpshiftRPM", 5300.0f},
      {"mClutchDelayTime", 0.0f}, {"mReverseGearRatio", 1.0f}, {"mGearsRatio[ 0 ]", 6.0f},
      {"mGearsRatio[ 1 ]", 4.0f}, {"mGearsRatio[ 2 ]", 2.5f}, {"mGearsRatio[ 3 ]", 1.5f},
      {"mGearsRatio[ 4 ]", 1.0f}, {"mGearsRatio[ 5 ]", 0.0f}, {"mWheelsMinTimeToBlock", 1000.0f},
      {"mAirDensity", 1.3f}, {"mFrontalArea", 1.0f}, {"mDragCoefficient", 0.7f}, {"mLiftCoefficient", -0.3f},
      {"mExtraGravityws", -5.0f}, {"mNormalSpinDamping", 1.0f}, {"mCollisionSpinDamping", 0.0f},
      {"mCollisionThreshold", 4.0f}};
  const VehicleDefault wheel[] = {
      {"mJointNo", 0}, {"mParentNo", 0}, {"mRadius", 40.0f}, {"mMass", 15.0f}, {"mWidth", 25.0f},
      {"mFriction", 2.5f}, {"mViscosityFriction", 0.05f}, {"mMaxFriction", 5.0f},
      {"mForceFeedbackMultiplier", 30.0f}, {"mMaxContactBodyAcceleration", 19.6f}, {"mAxle", 0},
      {"mDoesWheelSteer", 1}, {"mWheelsTorqueRatio", 0.2f}, {"mMaxBreakingTorque", 1500.0f},
      {"mMinPedalInputToBlock", 0.9f}, {"mIsConnectedToHandbrake", 1}, {"mStrength", 50.0f},
      {"mDampingCompression", 3.0f}, {"mDampingRelaxation", 3.0f}, {"mHardpointCs", 0.0f},
      {"mDirectionCs", -1.0f}, {"mLength", 35.0f}};
  rHavokVehicleData data;
  for (const VehicleDefault& d : vehicle) {
    bool found = false;
    EXPECT_FLOAT_EQ(d.mValue, vehicleValueOf(data, d.mName, &found)) << d.mName;
    EXPECT_TRUE(found) << d.mName;
  }
  // Covers every slot, not just the two that mNumWheels declares in use, since the unused ones
  // must hold the same defaults.
  for (u32 i = 0; i < rHavokVehicleData::kWheelMax; ++i) {
    for (const VehicleDefault& d : wheel) {
      bool found = false;
      EXPECT_FLOAT_EQ(d.mValue, vehicleValueOf(data.mWheels[i], d.mName, &found)) << i << d.mName;
      EXPECT_TRUE(found) << d.mName;
    }
  }
  EXPECT_EQ(2u, data.getWheelNum());
  EXPECT_STREQ("hvd", data.getExtension());
  EXPECT_STREQ("rHavokVehicleData", data.getBinaryClassName());
  EXPECT_EQ(18u, data.mAttr);
  rHavokVehicleDataXml xml;
  EXPECT_STREQ("hvd.xml", xml.getExtension());
  EXPECT_EQ(14u, xml.mAttr);
}

TEST(VehicleData, IndependentFileLoadsAndSavesTheSameBytes) {
  const std::vector<u8> file = physReadFile(GW_PY_HVD);
  ASSERT_FALSE(file.empty());
  rHavokVehicleData data;
  ASSERT_TRUE(physLoad(data, file));
  EXPECT_EQ(4u, data.mNumWheels);
  EXPECT_EQ(240.0f, data.mTopSpeed);
  EXPECT_EQ(0.75f, data.mGearsRatio[5]);
  EXPECT_EQ(0.31415927f, data.mMaxSteeringAngle);
  EXPECT_EQ(-5.0f, data.mExtraGravityws.y);
  // The expected values vary with the slot, so a shifted or repeated wheel is caught. Joint
  // numbers run up from 10; odd slots have axle -1, don't steer, and have z values such as 70 for
  // slot 1 and -50 for slot 3.
  for (u32 i = 0; i < rHavokVehicleData::kWheelMax; ++i) {
    const rHavokVehicleData::Wheel& w = data.mWheels[i];
    EXPECT_EQ(10 + i, w.mJointNo);
    EXPECT_EQ(1, w.mParentNo);
    EXPECT_EQ(i % 2 ? -1 : 0, w.mAxle);
    EXPECT_EQ(i % 2 == 0, w.mDoesWheelSteer);
    EXPECT_EQ(i % 2 ? 130.0f - 60.0f * f32(i) : 0.0f, w.mHardpointCs.z);
    EXPECT_EQ(-1.0f, w.mDirectionCs.y);
  }
  // Byte equality also covers the fields that aren't checked one by one above.
  EXPECT_EQ(file, physSave(data));
}

TEST(VehicleData, RefusesOtherDocuments) {
  const std::vector<u8> file = physReadFile(GW_PY_HVD);
  // Guards the writes to bytes 6 and 7 of the copies below.
  ASSERT_GT(file.size(), 8u);
  std::vector<u8> otherVersion = file;
  otherVersion[6] = 0x11;  // 10001
  rHkRBInfoList list;
  std::vector<u8> listAsVehicle = physSave(list);
  // Low byte first, 0x10 and 0x27 make 0x2710, or 10000, one below the refused version above. With
  // the version number matching, the list's data has to be refused for another reason.
  listAsVehicle[6] = 0x10;
  listAsVehicle[7] = 0x27;
  for (const std::vector<u8>& bytes : {otherVersion, listAsVehicle, std::vector<u8>{}}) {
    PhysErrorCapture errors;
    rHavokVehicleData data;
    EXPECT_FALSE(physLoad(data, bytes));
    // A refused load leaves the wheel count at its default of 2.
    EXPECT_EQ(2u, data.mNumWheels);
    EXPECT_FALSE(errors.lines().empty());
  }
  PhysErrorCapture errors;
  rHavokVehicleDataXml xml;
  EXPECT_FALSE(physLoadText(xml, vehicleDocument("rHavokVehicleData", 1)));
  // The document carries a count of 3, so a 2 here shows that the wrong root name was refused
  // before that property was applied.
  EXPECT_EQ(2u, xml.mNumWheels);
  EXPECT_EQ(1u, errors.lines().size());
}

TEST(VehicleDataXml, UnlistedWheelsKeepDefaultsAndAllTenAreWritten) {
  rHavokVehicleDataXml xml;
  // Two wheels are listed while the document's count says 3; the count is kept as given and isn't
  // derived from the list.
  ASSERT_TRUE(physLoadText(xml, vehicleDocument(rHavokVehicleDataXml::kRootName, 2)));
  EXPECT_EQ(3u, xml.mNumWheels);
  EXPECT_EQ(1, xml.mWheels[0].mJointNo);
  EXPECT_EQ(2, xml.mWheels[1].mJointNo);
  EXPECT_EQ(55.5f, xml.mWheels[1].mRadius);
  // The element sets only joint and radius, so the mass of a listed wheel stays at its default
  // too.
  EXPECT_EQ(15.0f, xml.mWheels[1].mMass);
  for (u32 i = 2; i < rHavokVehicleData::kWheelMax; ++i) {
    EXPECT_EQ(0, xml.mWheels[i].mJointNo);
    EXPECT_EQ(40.0f, xml.mWheels[i].mRadius);
  }
  const std::string text = physText(physSave(xml));
  EXPECT_NE(std::string::npos, text.find("<array name=\"Wheel\" type=\"classref\" count=\"10\">"));
  EXPECT_NE(std::string::npos, text.find("name=\"mGearsRatio[ 5 ]\""));
  // Counts the wheel elements themselves, because the count attribute alone wouldn't prove that
  // ten were written.
  size_t wheels = 0;
  for (size_t at = text.find("type=\"rHavokVehicleData::Wheel\""); at != std::string::npos;
       at = text.find("type=\"rHavokVehicleData::Wheel\"", at + 1))
    ++wheels;
  EXPECT_EQ(10u, wheels);

  // What is saved reads back to the same document.
  rHavokVehicleDataXml back;
  ASSERT_TRUE(physLoadText(back, text));
  EXPECT_EQ(text, physText(physSave(back)));
}

TEST(VehicleDataXml, WheelsPastTenAreIgnoredWithADiagnostic) {
  PhysErrorCapture errors;
  rHavokVehicleDataXml xml;
  // The path has to be set before loading, as the diagnostic checked below names it.
  xml.setPath("car.hvd.xml");
  ASSERT_TRUE(physLoadText(xml, vehicleDocument(rHavokVehicleDataXml::kRootName, 12)));
  // The first ten keep their document order, with joints 1 to 10. Wheels 11 and 12 are dropped,
  // the load still succeeds, and both share a single diagnostic.
  for (u32 i = 0; i < rHavokVehicleData::kWheelMax; ++i) EXPECT_EQ(i + 1, xml.mWheels[i].mJointNo);
  ASSERT_EQ(1u, errors.lines().size());
  EXPECT_NE(std::string::npos, errors.lines()[0].find("car.hvd.xml"));
  EXPECT_NE(std::string::npos, errors.lines()[0].find("12 wheels"));

  // A count of used wheels past ten bounds loops at ten.
  xml.mNumWheels = 4000000000u;
  EXPECT_EQ(rHavokVehicleData::kWheelMax, xml.getWheelNum());
}

TEST(VehicleDataXml, ConvertsToTheBinaryFormWithTheSameValues) {
  rHavokVehicleDataXml xml;
  // Every value set here differs from its default, so a field lost in conversion would show up as
  // the default. Wheel 9 lies beyond the count of 6, which checks that unused slots are converted
  // as well.
  xml.mNumWheels = 6;
  xml.mGearsRatio[5] = 0.5f;
  xml.mGravity = ZeVector3(0.5f, -12.0f, 0.25f);
  xml.mAutoReverse = false;
  xml.mWheels[9].mAxle = -3;
  xml.mWheels[9].mHardpointCs = ZeVector3(1.0f, 2.0f, 3.0f);
  ZeMemoryStream converted;
  ASSERT_TRUE(xml.convert(&converted, 0));
  rHavokVehicleData data;
  ASSERT_TRUE(physLoad(data, writtenBytes(converted)));
  EXPECT_EQ(6u, data.mNumWheels);
  EXPECT_EQ(0.5f, data.mGearsRatio[5]);
  EXPECT_EQ(-12.0f, data.mGravity.y);
  EXPECT_EQ(0.25f, data.mGravity.z);
  EXPECT_FALSE(data.mAutoReverse);
  EXPECT_EQ(-3, data.mWheels[9].mAxle);
  EXPECT_EQ(3.0f, data.mWheels[9].mHardpointCs.z);
  // Recorded as the binary class: the same bytes as that class writes.
  EXPECT_EQ(writtenBytes(converted), physSave(data));
}
