// The backup helicopters' turn, flight step, kind ids, transitions and
// target point guard.
#include "game/object/uOm1316_BackupHeli.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the helicopters' motion arithmetic on bare objects, with no world, model or action
// running. The turn and flight helpers keep their state in the helicopter or in the caller's
// variables and advance one step per call, so the tests loop over them until they settle. Headings
// are radians, written here in degrees through this factor, while the turn speed is a whole number
// of tenths of a degree.
constexpr f32 kHeliTestDeg = 3.14159265358979f / 180.0f;

TEST(BackupHeli, TheKindsCarryTheirIdsUnderTheCommonParent) {
  EXPECT_EQ(uOm1316_BackupHeli::DTI.getId(), 0x06131600u);
  EXPECT_EQ(uOm1316_BackupHeli2::DTI.getId(), 0x06131601u);
  EXPECT_TRUE(uOm1316_BackupHeli::DTI.isKindOf(&uOmBackupHeliBase::DTI));
  EXPECT_TRUE(uOm1316_BackupHeli2::DTI.isKindOf(&uOmBackupHeliBase::DTI));
  EXPECT_TRUE(uOm1316_BackupHeli2::DTI.isKindOf(&uObjModel::DTI));
}

// From 160 to -150 degrees: the target becomes 210, the turn goes +50
// through 180; the speed stays within 15 tenths a frame and, braking, never
// drops below one tenth before the target is passed.
TEST(BackupHeli, TurnsTheShortWayAcceleratingThenBraking) {
  // The target is shifted by a full turn when that is shorter: -170 to 170 becomes 170 - 360 =
  // -190, a turn of -20 degrees. The heading ends on that value without being wrapped back.
  const struct {
    f32 mFrom, mTo, mTarget;
  } cases[] = {{160, -150, 210}, {170, -170, 190}, {-170, 170, -190}, {10, 90, 90}, {90, 10, 10}};
  for (const auto& c : cases) {
    uOm1316_BackupHeli heli;
    f32 heading = c.mFrom * kHeliTestDeg;
    heli.startTurnFrom(heading, c.mTo * kHeliTestDeg);
    EXPECT_NEAR(heli.mTurnTarget, c.mTarget * kHeliTestDeg, 1e-5f) << c.mFrom;
    const s8 dir = c.mTarget > c.mFrom ? 1 : -1;
    EXPECT_EQ(heli.mTurnDir, dir) << c.mFrom;
    s32 frames = 0;
    bool braking = false;
    f32 last = heading;
    // The limit makes a turn that never settles fail the test instead of hanging it.
    while (!heli.stepTurnOn(&heading) && frames < 2000) {
      ++frames;
      EXPECT_LE(std::abs(heli.mTurnSpeed), 15) << c.mFrom;
      EXPECT_GE((heading - last) * f32(dir), 0.0f) << "never back: " << c.mFrom;
      last = heading;
      if (heli.mTurnPhase == 1) braking = true;
      if (braking) {
        EXPECT_GE(heli.mTurnSpeed * dir, 1) << c.mFrom;
      }
    }
    ASSERT_LT(frames, 2000) << c.mFrom;
    EXPECT_TRUE(braking) << c.mFrom;
    EXPECT_EQ(heading, heli.mTurnTarget) << "ends on the target";
    EXPECT_EQ(heli.mTurnPhase, 2);
    EXPECT_TRUE(heli.stepTurnOn(&heading)) << "done stays done";
  }
  // Reaching 15 tenths takes 15 frames on a long turn.
  uOm1316_BackupHeli heli;
  f32 heading = 0;
  heli.startTurnFrom(heading, 170 * kHeliTestDeg);
  // Speeding up covers 1 + 2 + ... + 15 = 120 tenths and five more frames add 75, so the heading
  // is only 19.5 degrees into the 170 and not yet braking.
  for (s32 i = 0; i < 20; ++i) heli.stepTurnOn(&heading);
  EXPECT_EQ(heli.mTurnSpeed, 15);
}

TEST(BackupHeli, FlightAcceleratesBrakesAndArrives) {
  // Braking distance over T: speed x T - 75 T^2 (250 - 18.75 here).
  EXPECT_FALSE(uOm1316_BackupHeli::isBeyondBraking(231.0f, 500.0f, 0.5f));
  EXPECT_TRUE(uOm1316_BackupHeli::isBeyondBraking(232.0f, 500.0f, 0.5f));
  f32 speed = 50.0f;
  ZeVector3 pos(0, 0, 0);
  const ZeVector3 target(3000, 400, 0);
  // The way is about 3027 long and takes a few seconds at 500, so most of these 60 seconds are
  // spent at the target, where further steps must not move the position.
  for (s32 i = 0; i < 600; ++i) pos = uOm1316_BackupHeli::stepFlight(pos, target, &speed, 0.1f, true);
  EXPECT_EQ(speed, 500.0f);
  EXPECT_EQ(pos, target) << "never past the point";
  for (s32 i = 0; i < 100; ++i) uOm1316_BackupHeli::stepFlight(pos, target, &speed, 0.1f, false);
  // Braking stops at 10 and not at zero.
  EXPECT_EQ(speed, 10.0f);
}

TEST(BackupHeli, TheSecondKindsTransitionsAndTargetPointGuard) {
  // Rows are the point left, columns the point reached; staying put has no motion and gives -1, as
  // does an index out of range.
  const s32 table[3][3] = {{-1, 10, 11}, {12, -1, 13}, {14, 15, -1}};
  for (s32 from = 0; from < 3; ++from)
    for (s32 to = 0; to < 3; ++to) EXPECT_EQ(uOm1316_BackupHeli2::transitionMotion(from, to), table[from][to]);
  EXPECT_EQ(uOm1316_BackupHeli2::transitionMotion(3, 0), -1);
  uOm1316_BackupHeli2 heli;
  // The target point shares this word with other bits: setting 2 must turn 0x1200 into 0x1202, and
  // the refused 3 must leave it so.
  heli.mShared[0] = 0x1200;
  EXPECT_TRUE(heli.setTargetPoint(2));
  EXPECT_EQ(heli.getTargetIndex(), 2);
  EXPECT_FALSE(heli.setTargetPoint(3)) << "a point above 2 is dropped";
  EXPECT_EQ(heli.getTargetIndex(), 2);
  EXPECT_EQ(heli.mShared[0], 0x1202u);
  EXPECT_FLOAT_EQ(uOm1316_BackupHeli2::kRotorRate, 26.927938f);
}

}  // namespace
