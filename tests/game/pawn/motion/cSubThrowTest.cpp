// Throw arcs: launch velocities against the closed-form flight in double,
// the steepening and refusal rules, the apex check and the landing march on
// the pawn test world, with the number of stage queries it asks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/pawn/sub/cSub.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace cSubThrowTest {

constexpr double kG = 735.498779296875;

// Where a launch from the origin is after t seconds, in double.
void flight(const ZeVector3& v, double t, double out[3]) {
  out[0] = v.x * t;
  out[1] = v.y * t - 0.5 * kG * t * t;
  out[2] = v.z * t;
}

TEST(cSubThrowSpeed, SeededLaunchesReachTheTargetAtTheAnsweredTime) {
  std::mt19937 gen(2024);
  std::uniform_real_distribution<f32> horizontal(-2000.0f, 2000.0f), vertical(-300.0f, 300.0f),
      angle(0.2f, 1.3f);
  int solved = 0;
  for (int i = 0; i < 200; ++i) {
    const f32 x = horizontal(gen);
    const f32 y = vertical(gen);
    const f32 z = horizontal(gen);
    const f32 a = angle(gen);
    ZeVector3 v;
    f32 t = -1.0f;
    cSub::calcThrowSpeed({x, y, z}, a, v, t);
    if (v == ZeVector3(0, 0, 0)) continue;
    ++solved;
    double at[3];
    flight(v, t, at);
    const double scale = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    EXPECT_NEAR(at[0], x, 1e-4 * scale) << i;
    EXPECT_NEAR(at[1], y, 1e-4 * scale) << i;
    EXPECT_NEAR(at[2], z, 1e-4 * scale) << i;
  }
  EXPECT_GT(solved, 150);
}

TEST(cSubThrowSpeed, LevelTargetAt45Degrees) {
  const f32 h = 600.0f;
  ZeVector3 v;
  f32 t = 0;
  cSub::calcThrowSpeed({0, 0, h}, cSub::kPi / 4, v, t);
  EXPECT_NEAR(std::sqrt(double(v.y) * v.y + double(v.z) * v.z), std::sqrt(kG * h), 1e-3);
  EXPECT_NEAR(t, std::sqrt(2 * h / kG), 1e-5);
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
}

TEST(cSubThrowSpeed, TargetAboveTheRequestedLineIsAimedSteeper) {
  struct Case {
    ZeVector3 d;
    f32 angle;
    f64 launch;
  } cases[] = {
      {{0, 300, 400}, 0.2f, std::atan(1.2 * 300 / 400)},     // above the line, above the start
      {{0, -100, 400}, -0.6f, std::atan(0.8 * -100 / 400)},  // above the line, below the start
      {{0, 100, 400}, 1.0f, 1.0},                            // below the line: as requested
  };
  for (const Case& c : cases) {
    ZeVector3 v;
    cSub::calcThrowSpeed(c.d, c.angle, v);
    EXPECT_NEAR(std::atan2(v.y, std::hypot(v.x, v.z)), c.launch, 1e-5) << c.d.y;
  }
}

TEST(cSubThrowSpeed, UnreachableTargetsGiveZeroAndKeepTheTime) {
  struct Case {
    ZeVector3 d;
    f32 angle;
  } cases[] = {
      {{0, 500, 0}, 0.5f},      // straight above
      {{1e-8f, -50, 0}, 0.5f},  // below h = 2^-23
      {{0, 0, 400}, -0.5f},     // level target, arc aimed downward: den 0
      {{0, 0, 400}, 1e-9f},     // too flat: den below 1e-5
  };
  for (const Case& c : cases) {
    ZeVector3 v{9, 9, 9};
    f32 t = 42.0f;
    cSub::calcThrowSpeed(c.d, c.angle, v, t);
    EXPECT_EQ(v, ZeVector3(0, 0, 0)) << c.d.x << " " << c.angle;
    EXPECT_EQ(t, 42.0f);
  }
}

class cSubThrowWorld : public ::testing::Test {
protected:
  pawntest::TestWorld mWorld;
  pawntest::Counting mCount{mWorld.collision()};
};

TEST_F(cSubThrowWorld, ApexCheckSeesTheCeilingAndTheOpenSky) {
  // The flat zone has a ceiling at 300 over 500 x 500.
  ZeVector3 apex;
  f32 t = 0;
  const ZeVector3 start{0, 10, 0};
  EXPECT_FALSE(cSub::checkThrowApex(start, {0, 800, 100}, apex, t));
  EXPECT_NEAR(t, 800 * 0.0013596215f, 1e-6f);
  EXPECT_GT(apex.y, 300.0f);
  EXPECT_TRUE(cSub::checkThrowApex(start, {0, 200, 100}, apex));  // apex below the ceiling
  EXPECT_EQ(mCount.queries(), 2u);
  // A throw aimed at a target under the ceiling, against the wall at x = 100.
  EXPECT_FALSE(cSub::checkThrowToTarget({0, 10, 0}, {400, 10, 0}, 0.4f, apex));
  EXPECT_TRUE(cSub::checkThrowToTarget({0, 10, 0}, {90, 10, 0}, 0.4f, apex));
}

TEST_F(cSubThrowWorld, LandingMarchFindsTheFloor) {
  ZeVector3 at;
  f32 t = 0;
  ASSERT_TRUE(cSub::findThrowLandingToTarget({0, 50, 0}, {0, 0, 300}, 0.7f, 0.1f, at, t));
  EXPECT_NEAR(at.y, 0.0f, 1e-3f);
  EXPECT_NEAR(at.z, 300.0f, 15.0f);  // the target lies on the floor
  EXPECT_LE(mCount.queries(), 1 + static_cast<u32>(t / 0.1f + 0.5f));
}

TEST_F(cSubThrowWorld, LandingMarchGivesUpAfterTenSeconds) {
  // Far from every zone: the arc never meets the stage.
  ZeVector3 at{5, 5, 5};
  f32 t = 0;
  EXPECT_FALSE(cSub::findThrowLanding({20000, 0, 20000}, {0, 0, 0}, 0.1f, at, t));
  EXPECT_EQ(mCount.queries(), 100u);
  EXPECT_EQ(at, ZeVector3(0, 0, 0));
  f32 expected = 0.1f;
  for (int i = 1; i < 100; ++i) expected += 0.1f;
  EXPECT_EQ(t, expected);
  EXPECT_NEAR(t, 10.0000019f, 1e-6f);

  struct Case {
    f32 step;
  } steps[] = {{0.3f}, {0.7f}, {2.5f}, {3.0f}};
  for (const Case& c : steps) {
    mCount.reset();
    cSub::findThrowLanding({20000, 0, 20000}, {0, 0, 0}, c.step, at);
    EXPECT_LE(mCount.queries(), static_cast<u32>(std::ceil(10.0f / c.step)) + 1) << c.step;
  }
}

TEST_F(cSubThrowWorld, NonPositiveOrNonFiniteStepAnswersFalseAtOnce) {
  for (f32 step : {0.0f, -0.1f, std::nanf(""), INFINITY}) {
    ZeVector3 at;
    f32 t = 7.0f;
    EXPECT_FALSE(cSub::findThrowLanding({0, 50, 0}, {0, 0, 100}, step, at, t));
    EXPECT_EQ(t, 7.0f);
  }
  EXPECT_EQ(mCount.queries(), 0u);
}

TEST(cSubThrowNoStage, WithoutTheGameCollisionNothingIsHit) {
  ZeVector3 apex;
  EXPECT_TRUE(cSub::checkThrowApex({0, 0, 0}, {0, 100, 100}, apex));
  EXPECT_FALSE(cSub::findThrowLanding({0, 0, 0}, {0, 100, 100}, 1.0f, apex));
}

}  // namespace cSubThrowTest
