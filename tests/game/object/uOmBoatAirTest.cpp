// The ridable boat's tables and rules: placements, check points, exits, the
// wall outcome, the engine sound value, wake and ramming by drive state, the
// steering pose, the hull attitude, crash rows and the guarded writes.
#include "game/object/uOmBoatAir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/flow/system/sFps.h"
#include "game/object/uOmBoatAirActions.h"
#include "game/pawn/hit/cHitTree.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/BoatWaterStageTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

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

// ---- On a water stage built in code: a wide floor 100 below the water plane.

namespace {

// A floor below the water plane.
struct tBoatWaterStage : boattest::WaterStage {
  static constexpr f32 kFloorY = -100.0f;
  tBoatWaterStage() : WaterStage(6000.0f, kFloorY) {}
};

// Dropped onto the water the boat splashes once and floats at the ride
// height; at half throttle and full steer it drives a lap on a steady
// circle of radius (smoothed speed) / turn rate.
TEST(BoatAirWater, ComesDownOnTheWaterAndDrivesALapOnASteadyCircle) {
  tBoatWaterStage stage;
  uOm1306 boat;
  boat.mPos = ZeVector3(0, 200, 0);
  ZeVector3 previous = boat.mPos;
  constexpr f32 kDt = 1.0f / 60.0f;
  s32 splashes = 0;
  for (s32 i = 0; i < 120; ++i) {
    const ZeVector3 before = boat.mPos;
    if (boat.floatStep(kDt, previous)) ++splashes;
    previous = before;
  }
  EXPECT_EQ(splashes, 1);
  EXPECT_FLOAT_EQ(boat.mPos.y, 11.34f);
  EXPECT_EQ(boat.mVehicle.mOnWater, 1);

  boat.mVehicle.mThrottle = 0.5f;
  boat.mVehicle.mSteer = 1.0f;
  for (s32 i = 0; i < 600; ++i) boat.driveStep(kDt);  // up to speed and turn rate
  ASSERT_FLOAT_EQ(boat.mVehicle.mSpeed, 60.0f);
  ASSERT_NEAR(boat.mVehicle.mYawRate, -80.0f, 1e-3f);
  // The smoothed velocity lags the heading and sets the radius.
  const ZeVector3 v = boat.mVehicle.mVelocity;
  const f32 radius = std::hypot(v.x, v.z) * 27.7f / (80.0f * kBoatTestDeg);
  f32 turned = 0.0f, lastYaw = boat.getAngleY();
  s32 frames = 0;
  std::vector<ZeVector3> lap;
  while (turned > -2.0f * 3.14159265f && frames < 1000) {
    const ZeVector3 before = boat.mPos;
    boat.driveStep(kDt);
    boat.floatStep(kDt, before);
    const f32 now = boat.getAngleY();
    turned += cSub::angleDiff(now, lastYaw);
    lastYaw = now;
    ++frames;
    lap.push_back(boat.mPos);
    EXPECT_FLOAT_EQ(boat.mPos.y, 11.34f) << frames;
  }
  // Over one lap the points' mean is the centre; every point lies a radius
  // from it.
  ZeVector3 centre(0, 0, 0);
  for (const ZeVector3& p : lap) centre += p * (1.0f / f32(lap.size()));
  for (const ZeVector3& p : lap) EXPECT_NEAR(std::hypot(p.x - centre.x, p.z - centre.z), radius, radius * 0.005f);
  EXPECT_NEAR(f32(frames) * kDt, 360.0f / 80.0f, 2.0f * kDt) << "a lap in 4.5 s";
}

// The wall test through the push-out's direction: fast head-on and in the
// front quarters crashes, slow only scrapes (and the scrape drags), and a
// side contact never crashes.
TEST(BoatAirWater, AWallContactCrashesOrScrapesByItsDirectionAndSpeed) {
  const struct {
    const char* mCase;
    f32 mFromDeg;  // where the push-out came from, relative to the heading
    f32 mSpeed;
    s32 mRow;
  } cases[] = {
      {"head-on, 90", 0, 90, 6},           {"head-on, 80", 0, 80, uOmBoatAir::kWallScrape},
      {"front right, fast", 45, 100, 8},   {"front left, fast", -45, 100, 10},
      {"side, fast", 90, 120, uOmBoatAir::kWallScrape}, {"behind, fast", 170, 100, 6},
  };
  for (const auto& c : cases) {
    uOm1306 boat;
    const f32 heading = 0.7f;
    boat.mPos = ZeVector3(100, 11.34f, -50);
    boat.setAngle(ZeVector3(0, heading, 0));
    const f32 dir = heading + c.mFromDeg * kBoatTestDeg;
    boat.mVehicle.mVelocity = ZeVector3(std::sin(heading), 0, std::cos(heading)) * c.mSpeed;
    const ZeVector3 before = boat.mPos + ZeVector3(std::sin(dir), 0, std::cos(dir)) * 20.0f;
    EXPECT_EQ(boat.testWall(before, true), c.mRow) << c.mCase;
    EXPECT_EQ(boat.mScrapeFlag, c.mRow == uOmBoatAir::kWallScrape ? 1 : 0) << c.mCase;
    EXPECT_EQ(boat.testWall(before, false), uOmBoatAir::kWallScrape) << "no contact: " << c.mCase;
  }
  // A scrape's drag: half the speed a second on top of the model's own.
  uOm1306 free, scraping;
  for (uOm1306* b : {&free, &scraping}) {
    b->mVehicle.mThrottle = 0.5f;
    b->mVehicle.mSpeed = 60.0f;
    b->mVehicle.mAccel = 10.0f;
  }
  scraping.mScrapeFlag = 1;
  free.driveStep(0.1f);
  scraping.driveStep(0.1f);
  EXPECT_FLOAT_EQ(free.mVehicle.mSpeed, 60.0f);
  EXPECT_FLOAT_EQ(scraping.mVehicle.mSpeed, 57.0f);
}

TEST(BoatAirWater, CruiseBlendAndHullAttitudeApproachTheirTargets) {
  uOm1306 boat;
  const struct {
    f32 mDist, mWeight, mSpeed;
  } rows[] = {{0, 0, 1}, {0.02f, 0.5f, 1.01f}, {0.04f, 1, 1.02f}, {5, 1, 3.5f}, {10, 1, 6}, {50, 1, 6}};
  for (const auto& r : rows) {
    const uOmBoatAir::CruiseBlend b = boat.cruiseBlendOf(r.mDist);
    EXPECT_NEAR(b.mWeight, r.mWeight, 1e-5f) << r.mDist;
    EXPECT_NEAR(b.mSpeed, r.mSpeed, 1e-5f) << r.mDist;
  }
  EXPECT_EQ(boat.cruiseBlendOf(std::nanf("")).mWeight, 1.0f);
  EXPECT_EQ(boat.cruiseBlendOf(std::nanf("")).mSpeed, 1.0f);
  boat.mVehicle.mState = cVehicle::kStateFast;
  boat.mVehicle.mYawRate = 30.0f;
  f32 pitch = 0, roll = 0;
  boat.stepHullAttitude(0.1f, &pitch, &roll);
  EXPECT_FLOAT_EQ(pitch, -2.5f * 0.4f);
  EXPECT_FLOAT_EQ(roll, -10.0f * 0.2f);
  for (s32 i = 0; i < 400; ++i) boat.stepHullAttitude(1.0f / 60.0f, &pitch, &roll);
  EXPECT_NEAR(pitch, -2.5f, 1e-4f);
  EXPECT_NEAR(roll, -10.0f, 1e-3f);
}

}  // namespace

// ---- The object actions.

namespace {

// The frame-rate system at 60 frames a second for the actions' step.
struct tBoatFps {
  sFps mFps;
  tBoatFps() { mFps.mDeltaSec = 1.0f / 60.0f; }
};

// A boat with its table built, in the wait action.
void boatWithTable(uOm1306& boat) {
  ASSERT_EQ(boat.buildActionTable(boat.getActionTable(), boat.getActionCount()), 15u);
  ASSERT_TRUE(boat.requestAction(uOmBoatAir::kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0));
  boat.stepAction();
  ASSERT_EQ(boat.mActionNo, uOmBoatAir::kActWait);
}

TEST(BoatAirActions, TheTableHoldsItsFifteenRowsWithTheCrashArguments) {
  uOm1306 boat;
  boatWithTable(boat);
  for (s32 row = 0; row < 15; ++row) {
    cAction* action = boat.getAction(row);
    ASSERT_NE(action, nullptr) << row;
    const s32 crash = uOmBoatAir::crashArgumentOf(row);
    EXPECT_EQ(action->castTo<cOmBoatAirAction_om_act_crash>() != nullptr, crash >= 0) << row;
    if (crash >= 0) {
      EXPECT_EQ(action->mArg, crash) << row;
    }
  }
  EXPECT_NE(boat.getAction(11)->castTo<cOmBoatAirAction_om_act_change>(), nullptr);
}

// Waiting, the boat drives from its driver's inputs; a scrape drags it and
// sets the scrape weights; damage returns to waiting at once; die marks it
// and the next main step ends it.
TEST(BoatAirActions, WaitDrivesDamageReturnsAndDieEndsTheBoat) {
  tBoatFps fps;
  uOm1306 boat;
  boatWithTable(boat);
  boat.mVehicle.mThrottle = 1.0f;
  for (s32 i = 0; i < 60; ++i) boat.stepAction();
  EXPECT_GT(boat.mVehicle.mSpeed, 0.0f);
  EXPECT_GT(boat.mPos.z, 0.0f) << "forward along +z at yaw 0";
  boat.mScrapeFlag = 1;
  boat.stepAction();
  EXPECT_EQ(boat.mMotion[5].mBlend, 1.0f) << "the scrape motion shows";
  EXPECT_EQ(boat.mMotion[3].mBlend, 0.0f);

  ASSERT_TRUE(boat.requestAction(uOmBoatAir::kActDamage, uPawn::kNetFlagLocal, nullptr, -1, 0));
  boat.stepAction();
  EXPECT_EQ(boat.mStopFlags & uOmBoatAir::kStopBusy, uOmBoatAir::kStopBusy);
  boat.stepAction();
  EXPECT_EQ(boat.mActionNo, uOmBoatAir::kActWait);
  EXPECT_EQ(boat.mStopFlags, 0u) << "the end clears the stop flags";

  ASSERT_TRUE(boat.requestAction(uOmBoatAir::kActDie, uPawn::kNetFlagLocal, nullptr, -1, 0));
  boat.stepActionHook();
  EXPECT_NE(u32(boat.mObjState) & uOmBoatAir::kDeathMark, 0u);
  EXPECT_EQ(boat.getMode(), u8(uObjModel::kRoutineEnd));
}

// Waiting in a drive state, the boat rams with its attack node 0 (the
// state's hit parameter; off when stopped), turns both rudders toward the
// steer pose and leans the hull: joint 0 pitched and rolled toward the
// state's targets (its yaw kept), joints 3 and 4 yawed (their pitch kept).
TEST(BoatAirActions, WaitingTheBoatRamsTurnsItsRuddersAndLeansItsHull) {
  tBoatFps fps;
  pawntest::TestWorld world;  // the hit trees the ram's node comes from
  uOm1306 boat;
  // Four joints lent to the boat: numbers 0 (hull), 3 and 4 (rudders) and
  // 6 (propeller), taken back before the boat goes.
  std::vector<uModel::Joint> joints(4);
  struct Lend {
    uOm1306& mBoat;
    ~Lend() {
      mBoat.mJoint = nullptr;
      mBoat.mJointNum = 0;
      mBoat.mpJointNoMap = uModel::sNoJointMap;
    }
  } lend{boat};
  u8 map[256];
  for (u8& e : map) e = 255;
  const u8 numbers[4] = {0, 3, 4, 6};
  for (u32 i = 0; i < 4; ++i) {
    joints[i].mNo = numbers[i];
    map[numbers[i]] = u8(i);
  }
  joints[0].mQuat = ZeQuaternion{0, std::sin(0.15f), 0, std::cos(0.15f)};  // a yaw of 0.3 from the motion
  joints[1].mQuat = ZeQuaternion{std::sin(0.05f), 0, 0, std::cos(0.05f)};  // a pitch of 0.1
  boat.mJoint = joints.data();
  boat.mJointNum = 4;
  boat.mpJointNoMap = map;
  ASSERT_TRUE(boat.mHit.setup(&boat, 1, false));
  ASSERT_NE(boat.mHit.addNode(cHitTree::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
  boatWithTable(boat);
  boat.mVehicle.mThrottle = 1.0f;
  boat.mVehicle.mSteer = 0.5f;
  boat.stepAction();
  const cHitTree::Node* ram = boat.mHit.getNode(0);
  for (s32 i = 0; i < 600; ++i) {
    boat.stepAction();
    if (i == 0) {
      EXPECT_EQ(ram->mEntry, boat.mVehicle.mState >= cVehicle::kStateSlow) << boat.mVehicle.mState;
    }
  }
  ASSERT_EQ(boat.mVehicle.mState, cVehicle::kStateFast);
  EXPECT_TRUE(ram->mEntry);
  EXPECT_EQ(ram->getHitParamId(), uOmBoatAir::ramParamOf(cVehicle::kStateFast));
  const f32 yawRate = boat.mVehicle.mYawRate, steer = boat.mVehicle.mSteerView;
  ASSERT_NE(yawRate, 0.0f);
  boat.mPropellerAngle = 1.25f;
  boat.applyJointPoses();
  constexpr f32 kDeg = 3.14159265f / 180.0f;
  ZeMatrix hull, rudder3, rudder4, propeller;
  joints[0].getLocalMat(&hull);
  joints[1].getLocalMat(&rudder3);
  joints[2].getLocalMat(&rudder4);
  joints[3].getLocalMat(&propeller);
  const ZeVector3 p = ZeMatrix::toEulerYMiddleRev(propeller);
  EXPECT_NEAR(p.z, 1.25f, 1e-4f) << "the propeller turns about its local Z";
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  const ZeVector3 h = ZeMatrix::toEulerYMiddleRev(hull);
  EXPECT_NEAR(h.x, -2.5f * kDeg, 1e-3f);
  EXPECT_NEAR(h.y, 0.3f, 1e-4f) << "the motion's yaw stays";
  EXPECT_NEAR(h.z, (yawRate > 0 ? -10.0f : 10.0f) * kDeg, 2e-3f);
  EXPECT_GE(joints[0].mQuat.w, 0.0f);
  const ZeVector3 r3 = ZeMatrix::toEulerYMiddleRev(rudder3), r4 = ZeMatrix::toEulerYMiddleRev(rudder4);
  EXPECT_NEAR(r3.y, steer * 45.0f * kDeg, 1e-3f);
  EXPECT_NEAR(r4.y, r3.y, 1e-5f) << "both rudders turn alike";
  EXPECT_NEAR(r3.x, 0.1f, 1e-4f) << "the rudder's own pitch stays";
  // Stopped, the ram is off.
  boat.mVehicle.mThrottle = 0.0f;
  for (s32 i = 0; i < 600 && boat.mVehicle.mState != cVehicle::kStateIdle; ++i) boat.stepAction();
  ASSERT_EQ(boat.mVehicle.mState, cVehicle::kStateIdle);
  boat.stepAction();
  EXPECT_FALSE(ram->mEntry);
}

// A head-on crash at speed stops the boat and ends with the crash motion
// (none here: at once) back in waiting; the big hit keeps 70 % of the speed.
TEST(BoatAirActions, CrashesStopOrSlowTheBoatAndReturnToWaiting) {
  tBoatFps fps;
  for (const s32 row : {uOmBoatAir::kActCrash0 + 1, uOmBoatAir::kActCrash6 + 2}) {
    uOm1306 boat;
    boatWithTable(boat);
    boat.mVehicle.mThrottle = 1.0f;
    boat.mVehicle.mSpeed = 100.0f;
    boat.mVehicle.mState = cVehicle::kStateFast;
    boat.mVehicle.mVelocity = ZeVector3(0, 0, 100);
    boat.setAngle(ZeVector3(0.1f, 0.4f, 0.2f));
    s32 requested = -1;
    if (row == uOmBoatAir::kActCrash0 + 1) {
      requested = boat.takeWallContact(boat.mPos + ZeVector3(std::sin(0.4f), 0, std::cos(0.4f)) * 20.0f, true);
    } else {
      ASSERT_TRUE(boat.requestAction(row, uPawn::kNetFlagLocal, nullptr, -1, 0));
      requested = row;
    }
    ASSERT_EQ(requested, row);
    ASSERT_EQ(boat.mActionNo, row) << "a request sets the action at once";
    boat.mVehicle.mState = cVehicle::kStateFast;
    boat.stepAction();
    EXPECT_EQ(boat.mStopFlags & uOmBoatAir::kStopBusy, uOmBoatAir::kStopBusy);
    EXPECT_NEAR(boat.getAngle().x, 0.0f, 1e-5f) << "only the yaw stays";
    EXPECT_NEAR(boat.getAngleY(), 0.4f, 1e-5f);
    EXPECT_EQ(boat.mVehicle.mState, 0);
    // The state moves into the previous one after the clearing (none kept
    // then), and as it was for the big hit.
    const bool bigHit = row == uOmBoatAir::kActCrash6 + 2;
    EXPECT_EQ(boat.mVehicle.mPrevState, bigHit ? cVehicle::kStateFast : 0);
    if (bigHit) {
      EXPECT_FLOAT_EQ(boat.mVehicle.mSpeed, 70.0f);
      EXPECT_EQ(boat.mVehicle.mThrottle, 1.0f) << "nothing else of the model changes";
    } else {
      EXPECT_EQ(boat.mVehicle.mSpeed, 0.0f);
      EXPECT_EQ(boat.mVehicle.mThrottle, 0.0f);
    }
    boat.stepAction();
    EXPECT_EQ(boat.mActionNo, uOmBoatAir::kActWait) << row;
    EXPECT_EQ(boat.mStopFlags, 0u) << row;
  }
}

// A crash that drives on does so without the scrape's drag, even while
// the scrape flag is still set; waiting with it drags.
TEST(BoatAirActions, ACrashDrivesOnWithoutTheScrapeDrag) {
  tBoatFps fps;
  const auto speedAfterFrame = [](s32 row, u8 scrape) {
    uOm1306 boat;
    boatWithTable(boat);
    cAction* action = boat.getAction(row);
    if (row != uOmBoatAir::kActWait) {
      action->start();
      // Hold the crash as if its motion played (this boat has none).
      action->castTo<cOmBoatAirAction_om_act_crash>()->mbNoMotion = false;
    }
    boat.mVehicle.mThrottle = 0.5f;
    boat.mVehicle.mSpeed = 60.0f;
    boat.mVehicle.mAccel = 10.0f;
    boat.mScrapeFlag = scrape;
    action->move();
    return boat.mVehicle.mSpeed;
  };
  const f32 free = speedAfterFrame(uOmBoatAir::kActWait, 0);
  const f32 waiting = speedAfterFrame(uOmBoatAir::kActWait, 1);
  const f32 crashing = speedAfterFrame(uOmBoatAir::kActCrash6, 1);  // resumes at frame 0
  EXPECT_NEAR(free - waiting, 0.5f * 60.0f / 60.0f, 1e-3f) << "waiting drags half the speed a second";
  EXPECT_FLOAT_EQ(crashing, free) << "the crash does not";
}

}  // namespace

// ---- The frame's push-out against a wall on the water stage.

namespace {

// The floor and a wall facing -x at kWallX.
struct tBoatWallStage : boattest::WaterStage {
  static constexpr f32 kWallX = 1000.0f;
  tBoatWallStage() : WaterStage(6000.0f, -100.0f, kWallX, 3000.0f) {}
};

}  // namespace

// Driving at a wall, the bow cylinder (230 ahead, radius 100) meets it
// when the boat is 330 short: the first update leaves the boat be, later
// ones hold it off the wall along x only, the height kept on the water; the
// third pass then crashes a fast boat head-on and lets a slow one scrape.
TEST(BoatAirWater, TheBowCylinderHoldsTheHullOffAWallAndAFastHitCrashes) {
  tBoatFps fps;
  tBoatWallStage stage;
  const struct {
    f32 mSpeed;
    s32 mAction;
    u8 mScrape;
  } cases[] = {{100.0f, 6, 0}, {50.0f, uOmBoatAir::kActWait, 1}};
  const f32 contactX = tBoatWallStage::kWallX - 330.0f;
  for (const auto& c : cases) {
    uOm1306 boat;
    boatWithTable(boat);
    const f32 startX = contactX - 50.0f;
    boat.mPos = ZeVector3(startX + 500.0f, 11.34f, 0);
    boat.setAngle(ZeVector3(0, 1.5707964f, 0));
    boat.update();
    EXPECT_EQ(boat.mbWallTouched, 0) << "the first update pushes nothing";
    EXPECT_FLOAT_EQ(boat.mPos.x, startX + 500.0f);
    boat.mPos.x = startX;
    boat.update();
    EXPECT_EQ(boat.mbWallTouched, 0) << "still short of the wall";
    s32 touched = -1;
    for (s32 frame = 0; frame < 6 && touched < 0; ++frame) {
      boat.mPos.x += 20.0f;
      boat.update();
      if (boat.mbWallTouched) touched = frame;
    }
    ASSERT_GE(touched, 0) << c.mSpeed << " stopped at x " << boat.mPos.x;
    EXPECT_LE(boat.mPos.x, contactX + 1.0f) << c.mSpeed;
    EXPECT_NEAR(boat.mPos.z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(boat.mPos.y, 11.34f) << "floating, the height kept";
    boat.mVehicle.mVelocity = ZeVector3(c.mSpeed, 0, 0);
    boat.moveLast();
    EXPECT_EQ(boat.mActionNo, c.mAction) << c.mSpeed;
    EXPECT_EQ(boat.mScrapeFlag, c.mScrape) << c.mSpeed;
  }
}

// The update's vertical step splashes once when the hull comes down on the
// water; the wake follows a new drive state only once its hold ran out, at
// once after a landing or a hit's refresh, and ends off every surface.
TEST(BoatAirWater, TheHullSplashesOnceAndTheWakeFollowsTheDriveState) {
  tBoatFps fps;
  tBoatWaterStage stage;
  uOm1306 boat;
  boat.mPos = ZeVector3(0, 200, 0);
  for (s32 i = 0; i < 120; ++i) boat.update();
  EXPECT_EQ(boat.mSplashCount, 1u);
  EXPECT_FLOAT_EQ(boat.mPos.y, 11.34f);

  constexpr f32 kDt = 1.0f / 60.0f;
  boat.mbLanded = 0;
  boat.spawnIdleWake();
  ASSERT_EQ(boat.mWakeState, cVehicle::kStateIdle);
  boat.mVehicle.mState = cVehicle::kStateCruise;
  boat.updateWake(kDt);
  EXPECT_EQ(boat.mWakeState, cVehicle::kStateIdle) << "held for its second";
  for (s32 i = 0; i < 60; ++i) boat.updateWake(kDt);
  EXPECT_EQ(boat.mWakeState, cVehicle::kStateCruise);
  EXPECT_NEAR(boat.mWakeTimer, 1.0f, 2.0f * kDt);
  boat.mVehicle.mState = cVehicle::kStateFast;
  boat.clearHitFlag();
  boat.updateWake(kDt);
  EXPECT_EQ(boat.mWakeState, cVehicle::kStateFast) << "a hit refreshes it at once";
  boat.mVehicle.mOnSurface = 0;
  boat.updateWake(kDt);
  EXPECT_EQ(boat.mWakeState, 0);
  EXPECT_EQ(boat.mWakeEffect, -1);
  EXPECT_FLOAT_EQ(boat.mWakeTimer, 1.0f);
}
