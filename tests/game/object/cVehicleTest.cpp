// The boat's driving model: its defaults, the speed branches and drive
// states, steering, the position integration and floating on a water stage
// built in code (a floor below the water plane).
#include "game/object/cVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

constexpr f32 kVehDt = 1.0f / 60.0f;

// Steps the speed part only, `frames` times.
void driveVehicleFor(cVehicle& v, s32 frames, f32 dt = kVehDt, f32 drag = 0.0f) {
  for (s32 i = 0; i < frames; ++i) v.stepSpeed(dt, drag);
}

TEST(BoatVehicle, TheConstructorSetsTheTuningTableAndTheContactFlags) {
  cVehicle v;
  const struct {
    const char* mName;
    f32 cVehicle::*mMember;
    f32 mValue;
  } rows[] = {
      {"mRideHeight", &cVehicle::mRideHeight, 11.34f},     {"mWaterLevel", &cVehicle::mWaterLevel, 0.0f},
      {"mGravity", &cVehicle::mGravity, 0.5f},             {"mAccelHi", &cVehicle::mAccelHi, 20.0f},
      {"mAccelCapHi", &cVehicle::mAccelCapHi, 30.0f},      {"mAccelLo", &cVehicle::mAccelLo, 5.0f},
      {"mAccelDecay", &cVehicle::mAccelDecay, 5.0f},       {"mAccelFloor", &cVehicle::mAccelFloor, 10.0f},
      {"mRevAccel", &cVehicle::mRevAccel, 25.0f},          {"mRevDecay", &cVehicle::mRevDecay, 5.0f},
      {"mRevAccelCap", &cVehicle::mRevAccelCap, 45.0f},    {"mRevAccelFloor", &cVehicle::mRevAccelFloor, 0.0f},
      {"mBrake", &cVehicle::mBrake, 30.0f},                {"mCoastDecel", &cVehicle::mCoastDecel, 30.0f},
      {"mMaxSpeed", &cVehicle::mMaxSpeed, 120.0f},         {"mMaxReverse", &cVehicle::mMaxReverse, -40.0f},
      {"mYawAccelSteer", &cVehicle::mYawAccelSteer, 130.0f}, {"mYawAccelFree", &cVehicle::mYawAccelFree, 70.0f},
      {"mMaxYawRate", &cVehicle::mMaxYawRate, 80.0f},      {"mSteerFullSpeed", &cVehicle::mSteerFullSpeed, 0.0f},
      {"mYawDamping", &cVehicle::mYawDamping, 1.0f},       {"mInertia", &cVehicle::mInertia, 0.5f},
  };
  for (const auto& r : rows) EXPECT_FLOAT_EQ(v.*r.mMember, r.mValue) << r.mName;
  EXPECT_EQ(v.mOnSurface, 1);
  EXPECT_EQ(v.mOnWater, 1);
  EXPECT_EQ(v.mPrevOnWater, 1);
  EXPECT_EQ(v.mSpeed, 0.0f);
  EXPECT_EQ(v.mState, 0);
  EXPECT_STREQ(cVehicle::DTI.getName(), "cVehicle");
  // The property list holds the group and nothing else.
  ZePropertyList list;
  v.registerProperties(&list);
  ASSERT_EQ(list.count(), 2u);
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kGroup);
  EXPECT_STREQ(list.getAt(0)->mpName, "cVehicle");
  EXPECT_EQ(list.getAt(1)->mType, ZeProperty::kGroupEnd);
}

// Throttle 0.75 with a limit of 100: the target is 75, the states change at
// 20 (cruising) and 70 (fast), the acceleration grows from the floor 10 by 20
// a second up to the cap 30. With the limit 120 the target is 90.
TEST(BoatVehicle, ForwardThrottleReachesItsTargetThroughTheDriveStates) {
  cVehicle v;
  v.mMaxSpeed = 100.0f;
  v.mThrottle = 0.75f;
  v.stepSpeed(0.1f, 0.0f);
  EXPECT_FLOAT_EQ(v.mAccel, 10.0f) << "2 a tenth lies below the floor 10";
  EXPECT_FLOAT_EQ(v.mSpeed, 1.0f);
  EXPECT_EQ(v.mState, cVehicle::kStateSlow);
  EXPECT_EQ(v.mPrevState, 0);
  s32 lastState = v.mState;
  f32 lastSpeed = v.mSpeed;
  for (s32 i = 0; i < 2000; ++i) {
    v.stepSpeed(kVehDt, 0.0f);
    EXPECT_LE(v.mAccel, 30.0f);
    if (v.mState != lastState) {
      EXPECT_EQ(v.mPrevState, lastState);
      if (v.mState == cVehicle::kStateCruise) {
        EXPECT_TRUE(lastSpeed < 20.0f && v.mSpeed >= 20.0f) << v.mSpeed;
      }
      if (v.mState == cVehicle::kStateFast) {
        EXPECT_TRUE(lastSpeed < 70.0f && v.mSpeed >= 70.0f) << v.mSpeed;
      }
      EXPECT_EQ(v.mState, lastState + 1);
      lastState = v.mState;
    }
    lastSpeed = v.mSpeed;
  }
  EXPECT_EQ(v.mState, cVehicle::kStateFast);
  EXPECT_FLOAT_EQ(v.mSpeed, 75.0f);
  EXPECT_FLOAT_EQ(v.mAccel, 30.0f);
  cVehicle full;
  full.mThrottle = 0.75f;
  driveVehicleFor(full, 2000);
  EXPECT_FLOAT_EQ(full.mSpeed, 90.0f);

  // At half throttle or less the cap 5 lies below the floor: it stays 10.
  cVehicle half;
  half.mThrottle = 0.5f;
  driveVehicleFor(half, 600);
  EXPECT_FLOAT_EQ(half.mAccel, 10.0f);
  EXPECT_FLOAT_EQ(half.mSpeed, 60.0f);

  // Released: 30 a second down to 0, where the state is idle.
  v.mThrottle = 0.0f;
  v.stepSpeed(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(v.mSpeed, 60.0f);
  driveVehicleFor(v, 3, 1.0f);
  EXPECT_FLOAT_EQ(v.mSpeed, 0.0f);
  EXPECT_FLOAT_EQ(v.mAccel, 0.0f);
  EXPECT_EQ(v.mState, cVehicle::kStateIdle);
  v.stepSpeed(kVehDt, 0.0f);
  EXPECT_EQ(v.mState, cVehicle::kStateIdle) << "idle: neither branch";
}

TEST(BoatVehicle, ReverseBacksToItsLimitAndThrottleBrakesToAStopFirst) {
  cVehicle v;
  v.mReverse = 1.0f;
  driveVehicleFor(v, 600);
  EXPECT_FLOAT_EQ(v.mSpeed, -40.0f);
  EXPECT_EQ(v.mState, cVehicle::kStateReverse);
  EXPECT_FLOAT_EQ(v.mAccel, 45.0f);
  // Released and throttle pressed while backing: 30 + min(2.2 T, 1) x 30 a
  // second, for each throttle.
  for (const f32 throttle : {0.25f, 0.5f, 1.0f}) {
    cVehicle b;
    b.mReverse = 1.0f;
    driveVehicleFor(b, 600);
    b.mReverse = 0.0f;
    b.mThrottle = throttle;
    b.stepSpeed(0.1f, 0.0f);
    const f32 rate = 30.0f + std::min(2.2f * throttle, 1.0f) * 30.0f;
    EXPECT_NEAR(b.mSpeed, -40.0f + rate * 0.1f, 1e-4f) << throttle;
  }
  // The step that reaches 0 stops there, still in reverse; only the next
  // takes the forward branch.
  cVehicle s;
  s.mReverse = 1.0f;
  driveVehicleFor(s, 600);
  s.mReverse = 0.0f;
  s.mThrottle = 1.0f;
  driveVehicleFor(s, 2, 0.6f);  // 40 - 36 - 36: through 0 on the second step
  EXPECT_EQ(s.mSpeed, 0.0f);
  EXPECT_EQ(s.mAccel, 0.0f);
  EXPECT_EQ(s.mState, cVehicle::kStateReverse);
  s.stepSpeed(0.1f, 0.0f);
  EXPECT_GT(s.mSpeed, 0.0f);
  EXPECT_EQ(s.mState, cVehicle::kStateSlow);
  EXPECT_EQ(s.mPrevState, cVehicle::kStateReverse);
  // Both held at R = 1 while backing: only toward the smaller target
  // (1 - min(2.2 T, 1)) x -40.
  cVehicle both;
  both.mReverse = 1.0f;
  driveVehicleFor(both, 600);
  both.mThrottle = 0.25f;
  driveVehicleFor(both, 600);
  EXPECT_NEAR(both.mSpeed, (1.0f - 0.55f) * -40.0f, 1e-4f);
}

TEST(BoatVehicle, DragTakesItsShareOfTheSpeedEachSecond) {
  cVehicle v;
  v.mThrottle = 1.0f;
  driveVehicleFor(v, 1200);
  ASSERT_FLOAT_EQ(v.mSpeed, 120.0f);
  v.stepSpeed(0.1f, 0.5f);
  EXPECT_FLOAT_EQ(v.mSpeed, 120.0f * 0.95f);
  cVehicle w = v;
  w.stepSpeed(0.5f, 3.0f);  // min(dt x drag, 1): the speed is gone
  EXPECT_EQ(w.mSpeed, 0.0f);
}

// Steering: nothing at rest, the inverted sign, mirrored in reverse, the
// 80 degrees a second limit reached at any speed with the full-speed 0.
TEST(BoatVehicle, SteeringTurnsTheYawWithinItsLimitAndMirrorsInReverse) {
  const struct {
    const char* mCase;
    f32 mThrottle, mReverse, mSteer;
    f32 mYawSign;  // of the final yaw rate, 0 for none
  } cases[] = {
      {"at rest", 0.0f, 0.0f, 1.0f, 0.0f},
      {"forward, steer +1", 1.0f, 0.0f, 1.0f, -1.0f},
      {"forward, steer -1", 1.0f, 0.0f, -1.0f, 1.0f},
      {"reverse, steer +1", 0.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    cVehicle v;
    v.mThrottle = c.mThrottle, v.mReverse = c.mReverse, v.mSteer = c.mSteer;
    ZeVector3 pos(0, 11.34f, 0), angle(0, 0, 0);
    f32 maxRate = 0.0f;
    for (s32 i = 0; i < 600; ++i) {
      ZeVector3 outPos, outAngle;
      v.stepDrive(kVehDt, &outPos, &outAngle, pos, angle, 0.0f);
      pos = outPos, angle = outAngle;
      maxRate = std::max(maxRate, std::fabs(v.mYawRate));
    }
    EXPECT_LE(maxRate, 80.0f) << c.mCase;
    if (c.mYawSign == 0.0f) {
      EXPECT_EQ(v.mYawRate, 0.0f) << c.mCase;
      EXPECT_EQ(angle.y, 0.0f) << c.mCase;
      EXPECT_EQ(pos, ZeVector3(0, 11.34f, 0)) << c.mCase;
    } else {
      EXPECT_NEAR(v.mYawRate, c.mYawSign * 80.0f, 0.5f) << c.mCase;
      EXPECT_GT(angle.y * c.mYawSign, 0.0f) << c.mCase;
    }
  }
  // The first frame's change is limited by the steering growth 130 a second.
  cVehicle v;
  v.mThrottle = 1.0f, v.mSteer = -1.0f;
  ZeVector3 outPos, outAngle;
  v.stepDrive(0.1f, &outPos, &outAngle, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(v.mYawRate, 13.0f);
  EXPECT_FLOAT_EQ(outAngle.y, 13.0f * 3.14159265f / 180.0f * 0.1f);
}

// The position moves by the velocity x dt x 27.7, summed in double precision:
// far from the origin the float sum would lose the small steps.
TEST(BoatVehicle, ThePositionIsIntegratedInDoublePrecision) {
  cVehicle v;
  v.mSpeed = 10.0f;
  v.mState = cVehicle::kStateSlow;
  v.mAccel = 10.0f;
  v.mThrottle = 10.0f / 120.0f;
  v.mVelocity = ZeVector3(0, 0, 10.0f);
  const f32 yaw = 0.3f;
  const ZeVector3 start(3000000.0f, 11.34f, -2500000.0f);
  ZeVector3 outPos, outAngle;
  v.stepDrive(kVehDt, &outPos, &outAngle, start, ZeVector3(0, yaw, 0), 0.0f);
  const f64 scale = f64(kVehDt) * 27.7;
  EXPECT_EQ(outPos.x, f32(f64(start.x) + f64(v.mVelocity.x) * scale));
  EXPECT_EQ(outPos.z, f32(f64(start.z) + f64(v.mVelocity.z) * scale));
  EXPECT_EQ(outPos.y, start.y);
  // The inertia blends the turned speed in by dt / (|speed| / 80 x 0.5).
  const f32 b = kVehDt / (10.0f / 80.0f * 0.5f);
  EXPECT_NEAR(v.mVelocity.x, 10.0f * std::sin(yaw) * b, 1e-4f);
  EXPECT_NEAR(v.mVelocity.z, 10.0f * (1.0f - b) + 10.0f * std::cos(yaw) * b, 1e-4f);
}

// Floating on a water stage: the floor lies at 0, the water plane above it.
TEST(BoatVehicleFloat, FallsOntoTheWaterOrTheGroundAndKeepsFallingWithNone) {
  pawntest::TestWorld world;
  const struct {
    const char* mCase;
    f32 mWater, mX;
    f32 mRest;  // NaN: no ground found, no rest
    u8 mOnWater;
  } cases[] = {
      {"water above the floor", 50.0f, 0.0f, 61.34f, 1},
      {"dry floor above the water", -100.0f, 0.0f, 11.34f, 0},
      {"no ground below", 50.0f, 20000.0f, std::nanf(""), 0},
  };
  for (const auto& c : cases) {
    cVehicle v;
    v.mWaterLevel = c.mWater;
    ZeVector3 pos(c.mX, 200.0f, 0), prev = pos;
    for (s32 i = 0; i < 600; ++i) {
      ZeVector3 out;
      v.stepVertical(kVehDt, &out, pos, prev);
      prev = pos, pos = out;
    }
    if (std::isnan(c.mRest)) {
      EXPECT_LT(pos.y, -1000.0f) << c.mCase;
      EXPECT_EQ(v.mOnSurface, 0) << c.mCase;
    } else {
      EXPECT_FLOAT_EQ(pos.y, c.mRest) << c.mCase;
      EXPECT_EQ(v.mOnSurface, 1) << c.mCase;
      EXPECT_EQ(v.mFallSpeed, 0.0f) << c.mCase;
    }
    EXPECT_EQ(v.mOnWater, c.mOnWater) << c.mCase;
  }
  // The first frame: a fall of 0.5 x dt x 100, the contact flags moved on.
  cVehicle v;
  v.mOnSurface = 0;
  ZeVector3 out;
  const f32 ground = 0.0f;
  v.stepVerticalOver(0.1f, &out, ZeVector3(0, 200, 0), ZeVector3(0, 200, 0), &ground);
  EXPECT_FLOAT_EQ(out.y, 195.0f);
  EXPECT_EQ(v.mPrevOnWater, 1);
  EXPECT_EQ(v.mOnWater, 0);
  // Resting on a surface, a rise since the last frame is taken as upward speed.
  cVehicle r;
  r.stepVerticalOver(0.1f, &out, ZeVector3(0, 20, 0), ZeVector3(0, 15, 0), &ground);
  EXPECT_FLOAT_EQ(r.mFallSpeed, 5.0f);
  EXPECT_FLOAT_EQ(out.y, 25.0f);
}

// A plain double loop of the same formulas: the reference for the circle.
struct tVehicleRef {
  f64 speed = 0, accel = 0, yawRate = 0, yaw = 0, vx = 0, vz = 0, x = 0, z = 0;
  void step(f64 dt, f64 t, f64 steer) {
    accel = std::max(std::min(accel + 20.0 * dt, 30.0), 10.0);
    speed = std::min(speed < 120.0 * t ? std::min(speed + accel * dt, 120.0 * t) : speed, 120.0);
    const f64 k = speed / 80.0 * 0.5, b = k > 0 ? std::min(dt / k, 1.0) : 1.0;
    vx = vx * (1 - b) + speed * std::sin(yaw) * b;
    vz = vz * (1 - b) + speed * std::cos(yaw) * b;
    x += vx * dt * 27.7, z += vz * dt * 27.7;
    const f64 s = -steer;
    yawRate -= yawRate * dt;
    if (speed != 0) {
      const f64 limit = dt * 130.0;
      yawRate = std::clamp(yawRate + std::clamp(s * 80.0 - yawRate, -limit, limit), -80.0, 80.0);
    }
    yaw += yawRate * 3.14159265358979323846 / 180.0 * dt;
    if (yaw > 3.14159265358979323846) yaw -= 2 * 3.14159265358979323846;
    if (yaw < -3.14159265358979323846) yaw += 2 * 3.14159265358979323846;
  }
};

// Ten minutes at 120 frames a second in a full-throttle circle stay within
// 1 cm of the double reference (the clock is the fixed step).
TEST(BoatVehicle, TenMinutesInACircleStayWithinACentimetreOfTheDoubleReference) {
  constexpr f32 kStep = 1.0f / 120.0f;
  cVehicle v;
  v.mThrottle = 1.0f, v.mSteer = 1.0f;
  tVehicleRef ref;
  ZeVector3 pos(0, 11.34f, 0), angle(0, 0, 0);
  f64 worst = 0;
  for (s32 i = 0; i < 120 * 600; ++i) {
    ZeVector3 outPos, outAngle;
    v.stepDrive(kStep, &outPos, &outAngle, pos, angle, 0.0f);
    // The boat keeps its heading within one turn, as its angles do.
    if (outAngle.y > 3.14159265f) outAngle.y -= 6.28318531f;
    if (outAngle.y < -3.14159265f) outAngle.y += 6.28318531f;
    pos = outPos, angle = outAngle;
    ref.step(f64(kStep), 1.0, 1.0);
    worst = std::max(worst, std::hypot(f64(pos.x) - ref.x, f64(pos.z) - ref.z));
  }
  EXPECT_LT(worst, 1.0) << "centimetres";
  EXPECT_FLOAT_EQ(v.mSpeed, 120.0f);
  EXPECT_FLOAT_EQ(v.mYawRate, -80.0f);
}

}  // namespace
