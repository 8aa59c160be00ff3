// The ridable boat's tables and rules: placements, check points, exits, the
// wall outcome, the engine sound value, wake and ramming by drive state, the
// steering pose, the hull attitude, crash rows and the guarded writes.
#include "game/object/uOmBoatAir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr f32 kBoatTestDeg = 3.14159265358979f / 180.0f;

TEST(BoatAir, ThePlacedClassCarriesItsKindIdAndTheModelItsTuning) {
  EXPECT_EQ(uOm1306::DTI.getId(), 0x06130600u);
  EXPECT_TRUE(uOm1306::DTI.isKindOf(&uOmBoatAir::DTI));
  EXPECT_TRUE(uOmBoatAir::DTI.isKindOf(&uObjModel::DTI));
  uOm1306 boat;
  EXPECT_FLOAT_EQ(boat.mVehicle.mRideHeight, 11.34f);
  EXPECT_FLOAT_EQ(boat.mVehicle.mMaxSpeed, 120.0f);
  EXPECT_FLOAT_EQ(boat.mCruiseMotionSpeed, 6.0f);
  EXPECT_FLOAT_EQ(boat.mCruiseFullDist, 10.0f);
  EXPECT_FLOAT_EQ(boat.mCruiseBlendDist, 0.04f);
  EXPECT_EQ(boat.mWakeEffect, -1);
}

// Both tables by hand: points 0-7 as written, 8-10 all zero (height too),
// 11-15 copies of points 6, 5, 0, 1 and 5.
TEST(BoatAir, ThePlacementTablesHoldTheirPointsZerosAndCopies) {
  const struct {
    s32 mPoint;
    f32 mAx, mAz, mAyaw, mBx, mBz, mByaw;
  } rows[] = {
      {0, 16812, -78687, 180, 16561, -78329, -14}, {1, 24299, -60048, 180, 24299, -60048, 180},
      {2, 10927, -59305, -90, 11199, -59128, 75},  {3, -7761, -72116, -151, -7855, -71840, 16},
      {4, -15856, -79316, -97, -15667, -79040, 64}, {5, -9750, -58543, -79, -9338, -58426, 87},
      {6, -28533, -35376, -90, -28717, -35230, -74}, {7, 13828, -24972, 160, 13751, -25088, 167},
      {11, -28533, -35376, -90, -28717, -35230, -74}, {12, -9750, -58543, -79, -9338, -58426, 87},
      {13, 16812, -78687, 180, 16561, -78329, -14}, {14, 24299, -60048, 180, 24299, -60048, 180},
      {15, -9750, -58543, -79, -9338, -58426, 87},
  };
  for (const auto& r : rows) {
    const uOmBoatAir::Placement a = uOmBoatAir::startPlacement(r.mPoint), b = uOmBoatAir::boardPlacement(r.mPoint);
    EXPECT_EQ(a.mPos, ZeVector3(r.mAx, 11.34f, r.mAz)) << r.mPoint;
    EXPECT_EQ(b.mPos, ZeVector3(r.mBx, 11.34f, r.mBz)) << r.mPoint;
    EXPECT_FLOAT_EQ(a.mAngle.y, r.mAyaw * kBoatTestDeg) << r.mPoint;
    EXPECT_FLOAT_EQ(b.mAngle.y, r.mByaw * kBoatTestDeg) << r.mPoint;
    EXPECT_EQ(a.mAngle.x, 0.0f);
    EXPECT_EQ(a.mAngle.z, 0.0f);
  }
  for (s32 p : {8, 9, 10, -1, 16}) {
    EXPECT_EQ(uOmBoatAir::startPlacement(p).mPos, ZeVector3(0, 0, 0)) << p;
    EXPECT_EQ(uOmBoatAir::boardPlacement(p).mAngle, ZeVector3(0, 0, 0)) << p;
  }
}

TEST(BoatAir, AreasMapToPointsWithSevenForNoMatchAndPointsToFlagsAndExits) {
  const s32 areas[16] = {3, 5, 2, 7, 6, 8, 4, 9, 16, 16, 16, 11, 12, 13, 14, 15};
  for (s32 i = 0; i < 16; ++i) {
    // 16 appears three times: the first entry wins.
    const s32 expected = areas[i] == 16 ? 8 : i;
    EXPECT_EQ(uOmBoatAir::pointForArea(areas[i]), expected) << areas[i];
    EXPECT_EQ(uOmBoatAir::pointFlagOf(i), 40 + i);
  }
  for (s32 area : {0, 1, 10, 17, -1}) EXPECT_EQ(uOmBoatAir::pointForArea(area), 7) << area;
  const s32 exits[16] = {3, 5, 2, 7, 6, 8, 4, 0, -1, -1, -1, -1, 12, 13, 14, 15};
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(uOmBoatAir::kExitPosTable[i], exits[i]) << i;
}

TEST(BoatAir, PointNumbersAndPositionsAreGuarded) {
  uOmBoatAir boat;
  boat.mShared[0] = uOmBoatAir::kRiddenBit | 0x3;
  EXPECT_TRUE(boat.setPointNo(15));
  EXPECT_EQ(boat.getPointNo(), 15);
  EXPECT_FALSE(boat.setPointNo(16)) << "a point above 15 is dropped";
  EXPECT_FALSE(boat.setPointNo(-1));
  EXPECT_EQ(boat.getPointNo(), 15);
  EXPECT_TRUE(boat.isRidden());
  EXPECT_EQ(boat.mShared[0] & 0xfff, uOmBoatAir::kRiddenBit | 0x3) << "the other bits stay";
  boat.mPlayerMask = 0x9f;  // driver 1, passenger 2
  EXPECT_EQ(boat.getDriverNo(), 1);
  EXPECT_EQ(boat.getPassengerNo(), 2);
  boat.mPos = ZeVector3(1, 2, 3);
  EXPECT_FALSE(boat.setGuardedPos(ZeVector3(0, 1e8f, 0)));
  EXPECT_FALSE(boat.setGuardedPos(ZeVector3(std::nanf(""), 0, 0)));
  EXPECT_EQ(boat.mPos, ZeVector3(1, 2, 3));
  EXPECT_TRUE(boat.setGuardedPos(ZeVector3(-9.9e7f, 0, 0)));
}

// The wall outcome by the push-out's relative yaw, fast and slow.
TEST(BoatAir, WallContactsCrashByQuarterWhenFastAndOtherwiseScrape) {
  const s32 scrape = uOmBoatAir::kWallScrape;
  const struct {
    f32 mYaw;
    s32 mFast;
  } rows[] = {
      {0, 6},    {30, 6},  {-30, 6}, {29.9f, 6}, {45, 8},   {60, 8},       {-45, 10},
      {-60, 10}, {61, scrape}, {-90, scrape}, {134.9f, scrape}, {135, 6}, {-135, 6}, {180, 6},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(uOmBoatAir::wallOutcome(r.mYaw, true), r.mFast) << r.mYaw;
    EXPECT_EQ(uOmBoatAir::wallOutcome(r.mYaw, false), scrape) << r.mYaw;
  }
  // With a forward limit of 100: 75 head-on is fast, 65 is not.
  uOmBoatAir boat;
  boat.mVehicle.mMaxSpeed = 100.0f;
  boat.mVehicle.mVelocity = ZeVector3(0, 0, 75);
  EXPECT_TRUE(boat.isFast());
  boat.mVehicle.mVelocity = ZeVector3(39, 0, 52);  // |v| = 65
  EXPECT_FALSE(boat.isFast());
}

TEST(BoatAir, TheEngineSoundFollowsTheThrottleSmoothed) {
  cVehicle v;
  const struct {
    const char* mCase;
    s32 mState;
    f32 mThrottle, mReverse, mWanted;
  } rows[] = {
      {"idle", cVehicle::kStateIdle, 1.0f, 0.0f, 0.0f},
      {"forward", cVehicle::kStateCruise, 0.75f, 0.0f, 0.75f},
      {"braking forward", cVehicle::kStateFast, 0.25f, 1.0f, 0.0f},
      {"reverse only", cVehicle::kStateSlow, 0.0f, 1.0f, -1.0f},
      {"reversing", cVehicle::kStateReverse, 0.25f, 1.0f, -0.75f},
  };
  for (const auto& r : rows) {
    v.mState = r.mState, v.mThrottle = r.mThrottle, v.mReverse = r.mReverse;
    EXPECT_FLOAT_EQ(uOmBoatAir::wantedEngineThrottle(v), r.mWanted) << r.mCase;
  }
  EXPECT_FLOAT_EQ(uOmBoatAir::smoothEngineThrottle(0.0f, 1.0f, 0.1f), 0.2f);
  EXPECT_FLOAT_EQ(uOmBoatAir::smoothEngineThrottle(0.0f, 1.0f, 0.0f), 0.5f) << "no time: half way";
  EXPECT_FLOAT_EQ(uOmBoatAir::smoothEngineThrottle(0.0f, 1.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(uOmBoatAir::engineValue(0.0f), 0.05f);
  EXPECT_FLOAT_EQ(uOmBoatAir::engineValue(-1.0f), 0.9f);
  EXPECT_FLOAT_EQ(uOmBoatAir::engineValue(0.5f), 0.475f);
  EXPECT_FLOAT_EQ(uOmBoatAir::kPropellerRate, 12.0f * 2.0f * 3.14159265f);
}

TEST(BoatAir, WakeRammingAndHullAttitudeFollowTheDriveState) {
  const struct {
    s32 mState, mWake, mRam;
    f32 mPitch, mRollTurningLeft;
  } rows[] = {
      {0, -1, 0, 0.0f, -10.0f},  {1, 0, 0, 0.0f, 0.0f},     {2, 2, 151, -3.0f, -2.0f},
      {3, 1, 152, -2.8f, -10.0f}, {4, 8, 153, -2.5f, -10.0f}, {5, 3, 0, 0.0f, -10.0f},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(uOmBoatAir::wakeEntryOf(r.mState), r.mWake) << r.mState;
    EXPECT_EQ(uOmBoatAir::ramParamOf(r.mState), r.mRam) << r.mState;
    EXPECT_FLOAT_EQ(uOmBoatAir::hullPitchOf(r.mState), r.mPitch) << r.mState;
    EXPECT_FLOAT_EQ(uOmBoatAir::hullRollOf(r.mState, 5.0f), r.mRollTurningLeft) << r.mState;
    EXPECT_FLOAT_EQ(uOmBoatAir::hullRollOf(r.mState, -5.0f), -r.mRollTurningLeft) << r.mState;
    EXPECT_EQ(uOmBoatAir::hullRollOf(r.mState, 0.0f), 0.0f) << r.mState;
  }
  const uOmBoatAir::SteerPose right = uOmBoatAir::steerPoseOf(0.5f), left = uOmBoatAir::steerPoseOf(-1.0f);
  EXPECT_EQ(right.mWeight[0], 1.0f);
  EXPECT_EQ(right.mWeight[1], 0.0f);
  EXPECT_EQ(right.mWeight[2], 0.25f);
  EXPECT_EQ(left.mWeight[1], 0.5f);
  EXPECT_EQ(left.mWeight[2], 0.0f);
  EXPECT_FLOAT_EQ(left.mRudderYaw, -45.0f * kBoatTestDeg);
}

TEST(BoatAir, CrashRowsNameTheirArgumentsResumeFramesAndMotions) {
  const s32 resume[9] = {60, 30, 60, 30, 60, 30, 0, 10, 5};
  const s32 motion[9] = {4, 5, 8, 9, 6, 7, 11, 12, 10};
  for (s32 a = 0; a < 9; ++a) {
    EXPECT_FLOAT_EQ(uOmBoatAir::kCrashRows[a].mResumeFrame, f32(resume[a])) << a;
    EXPECT_EQ(uOmBoatAir::kCrashRows[a].mMotion, motion[a]) << a;
    EXPECT_FLOAT_EQ(uOmBoatAir::kCrashRows[a].mEndFrame, a == 8 ? 90.0f : -1.0f) << a;
  }
  const s32 args[15] = {-1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, -1, 6, 7, 8};
  for (s32 row = 0; row < 15; ++row) EXPECT_EQ(uOmBoatAir::crashArgumentOf(row), args[row]) << row;
  EXPECT_EQ(uOmBoatAir::crashArgumentOf(15), -1);
}

}  // namespace
