// Position interpolation: step count and end rule, the short way round, zero
// lengths, and the parent-joint variant against Eigen.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <random>

#include "core/unit/uCoord.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"

namespace cPosHokanTest {

// Drives the interpolators with fixed time steps and compares the caller's vectors with
// hand-computed values. setup must come first: it takes optional start and goal pointers with a
// length in time, and derives the speeds and the end values. step then advances the position and
// angles passed to it and returns whether the run goes on. The parent variant also reads its
// unit's parent joint in setup and converts a world goal into that joint's space, after which it
// steps in the same way.
TEST(cPosHokan, RunsWhileElapsedTimeReachesTheLength) {
  for (bool snap : {true, false}) {
    cPosHokan hokan;
    const ZeVector3 start{0, 0, 0}, goal{10, -2, 4}, startAng{0, 0, 0}, goalAng{0, 1, 0};
    hokan.setup(&start, &startAng, &goal, &goalAng, 1.0f, snap);
    ZeVector3 pos = start, ang = startAng;
    // The elapsed time goes 0.25, 0.5, 0.75, 1.0. Reaching the length exactly still counts as
    // running, so it takes the fifth step, at 1.25, to end the run. Quarters are exact in binary,
    // so no rounding blurs the limit.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(hokan.step(0.25f, &pos, &ang)) << i;
    EXPECT_FALSE(hokan.step(0.25f, &pos, &ang));
    if (snap) {
      EXPECT_EQ(pos, goal);
      EXPECT_EQ(ang, goalAng);
    } else {
      // Without snap the ending step moves as well: 10 per unit of time over 1.25 gives 12.5.
      EXPECT_FLOAT_EQ(pos.x, 12.5f);  // one step past the goal
      EXPECT_FLOAT_EQ(ang.y, 1.25f);
    }
    const ZeVector3 kept = pos;
    EXPECT_FALSE(hokan.step(0.25f, &pos, &ang));  // idle: nothing moves
    EXPECT_EQ(pos, kept);
  }
}

TEST(cPosHokan, AnglesTurnTheShortWay) {
  cPosHokan hokan;
  // The plain difference is -6; wrapped it becomes 2 pi - 6, about 0.283, so the yaw grows instead
  // of falling.
  const ZeVector3 a0{0, 3.0f, 0}, a1{0, -3.0f, 0};
  hokan.setup(nullptr, &a0, nullptr, &a1, 1.0f, false);
  ZeVector3 ang = a0;
  // The loop ends with the fifth step, hence the factor 1.25 below. The result, about 3.354, is
  // not wrapped back into the range up to pi.
  while (hokan.step(0.25f, nullptr, &ang)) {
  }
  EXPECT_GT(ang.y, cSub::kPi);  // through pi, not back through 0
  EXPECT_NEAR(ang.y, 3.0f + 1.25f * (2 * cSub::kPi - 6.0f), 1e-5f);
}

TEST(cPosHokan, StartWithoutGoalStaysPut) {
  cPosHokan hokan;
  const ZeVector3 start{1, 2, 3};
  // With no goal the start serves as the goal: the speed is zero, and the snap at the end writes
  // the same point.
  hokan.setup(&start, nullptr, nullptr, nullptr, 0.5f, true);
  ZeVector3 pos = start;
  EXPECT_TRUE(hokan.step(0.25f, &pos, nullptr));
  EXPECT_FALSE(hokan.step(0.5f, &pos, nullptr));
  EXPECT_EQ(pos, start);
}

TEST(cPosHokan, ZeroOrNegativeLengthEndsAtOnceOnTheGoal) {
  // NaN compares false with every number, so it takes a different way through a length check than
  // 0 and -1 do.
  for (f32 time : {0.0f, -1.0f, std::nanf("")}) {
    cPosHokan hokan;
    const ZeVector3 start{0, 0, 0}, goal{5, 0, 0}, a0{0, 0, 0}, a1{0, 2, 0};
    hokan.setup(&start, &a0, &goal, &a1, time, false);
    EXPECT_EQ(hokan.mPosSpd, ZeVector3(0, 0, 0));
    ZeVector3 pos = start, ang = a0;
    EXPECT_FALSE(hokan.step(0.1f, &pos, &ang)) << time;
    // The goal is reached exactly although snap is off, since there is no speed that could carry
    // the position there.
    EXPECT_EQ(pos, goal);
    EXPECT_EQ(ang, a1);
  }
}

// A parent whose joint 3 is a given matrix.
class TurnedParent : public uCoord {
public:
  // Any other joint number yields the world matrix, so asking for the wrong joint would show in
  // the results.
  const ZeMatrix& getJointMatrix(s32 no) override { return no == 3 ? mJoint : mWorldMat; }
  ZeMatrix mJoint;
};

TEST(cPosHokanParent, WithoutParentNullStartsAreTheOrigin) {
  uCoord unit;
  cPosHokanParent hokan;
  hokan.mpUnit = &unit;
  const ZeVector3 goal{4, 0, 0}, goalAng{0, 1, 0};
  hokan.setup(nullptr, nullptr, &goal, &goalAng, 2.0f, true);
  EXPECT_EQ(hokan.mPosSpd, ZeVector3(2, 0, 0));
  EXPECT_EQ(hokan.mAngSpd, ZeVector3(0, 0.5f, 0));
  EXPECT_EQ(hokan.mEndPos, goal);
}

TEST(cPosHokanParent, GoalAndSpeedsLieInTheJointSpace) {
  std::mt19937 gen(42);
  std::uniform_real_distribution<f32> angle(-2.5f, 2.5f), coord(-200.0f, 200.0f);
  for (int i = 0; i < 20; ++i) {
    TurnedParent parent;
    uCoord unit;
    unit.setParent(&parent, 3);
    // Halving limits the pitch to 1.25, below pi/2 at about 1.571.
    const f32 ax = angle(gen) * 0.5f;  // the Euler extraction needs |pitch| < pi/2
    const f32 ay = angle(gen);
    const f32 az = angle(gen);
    const f32 tx = coord(gen);
    const f32 ty = coord(gen);
    const f32 tz = coord(gen);
    cSub::matrixFromPosAngles(parent.mJoint, {tx, ty, tz}, {0, 0, 0});
    cSub::setMatrixAngles(parent.mJoint, {ax, ay, az});
    Eigen::Matrix4d joint;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) joint(r, c) = parent.mJoint[r][c];

    const f32 sx = coord(gen), sy = coord(gen), sz = coord(gen);
    const f32 gx = coord(gen), gy = coord(gen), gz = coord(gen);
    const ZeVector3 localStart{sx, sy, sz}, worldGoal{gx, gy, gz}, zero{0, 0, 0};
    cPosHokanParent hokan;
    hokan.mpUnit = &unit;
    // The start is already in joint space while the goal is in world space; setup converts just
    // the goal.
    hokan.setup(&localStart, &zero, &worldGoal, &zero, 1.0f, false);

    auto toWorld = [&](const ZeVector3& p) -> Eigen::RowVector4d {
      return Eigen::RowVector4d(p.x, p.y, p.z, 1.0) * joint;
    };
    const Eigen::RowVector4d goalRow(gx, gy, gz, 1.0);
    EXPECT_TRUE(toWorld(hokan.mEndPos).isApprox(goalRow, 1e-4)) << i;
    ZeVector3 pos = localStart;
    // Four quarter steps add up to the length exactly, so the speed alone must bring the position
    // to the goal; a fifth would overshoot.
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(hokan.step(0.25f, &pos, nullptr));
    EXPECT_TRUE(toWorld(pos).isApprox(goalRow, 1e-4)) << i;
    // The goal angles come back relative to the joint, wrapped.
    ZeVector3 jointAngles;
    cSub::getMatrixAngles(jointAngles, parent.mJoint);
    // The world goal angles are zero, so relative to a joint with yaw 2 the goal yaw is -2.
    EXPECT_NEAR(hokan.mEndAng.y, cSub::wrapAngle(-jointAngles.y), 1e-5f);
  }
}

TEST(cPosHokanParent, DeletedUnitReadsAsNoParent) {
  cPosHokanParent hokan;
  {
    uCoord unit;
    hokan.mpUnit = &unit;
  }
  const ZeVector3 goal{1, 0, 0};
  hokan.setup(nullptr, nullptr, &goal, nullptr, 1.0f, true);
  EXPECT_EQ(hokan.mPosSpd, ZeVector3(1, 0, 0));
}

}  // namespace cPosHokanTest
