// The noisy motion camera: sway by channel, the roll, the random drift and
// its shared clock, the sleep switch and the clean pose put back at the draw.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/view/camera/uMotionCameraNoise.h"

namespace cameranoisetest {

constexpr f32 kPi = 3.14159265f;

// The motion part without a camera list leaves the pose where it is set.
struct NoisyCamera : ::testing::Test {
  void SetUp() override {
    ZeRandom::getState(mRandom);
    cam.mCameraPos = ZeVector3(0, 100, 0);
    cam.mTargetPos = ZeVector3(0, 100, 500);  // forward +z, up +y, side +x
    cam.mCameraUp = ZeVector3(0, 1, 0);
  }
  void TearDown() override { ZeRandom::setState(mRandom); }
  // One frame: the move, the pose it shows, then the draw.
  struct Pose {
    ZeVector3 eye, target, up;
  };
  Pose frame() {
    cam.move();
    const Pose shown{cam.mCameraPos, cam.mTargetPos, cam.mCameraUp};
    cam.draw(nullptr);
    return shown;
  }
  uMotionCameraNoise cam;
  u32 mRandom[4] = {};
};

TEST_F(NoisyCamera, WithoutActiveRecordsOrAsleepTheViewIsTheMotions) {
  cam.mNoise[0].mMode = uMotionCameraNoise::kSway;
  cam.mNoise[0].mCycle = ZeVector3(30, 0, 0);  // no amplitude
  cam.mNoise[1].mMode = uMotionCameraNoise::kSway;
  cam.mNoise[1].mAmplitude = ZeVector3(5, 0, 0);  // no cycle
  cam.mNoise[2].mAmplitude = ZeVector3(5, 0, 0);  // mode 0
  cam.mNoise[2].mCycle = ZeVector3(30, 0, 0);
  for (int i = 0; i < 5; ++i) {
    const Pose p = frame();
    EXPECT_TRUE(p.eye == ZeVector3(0, 100, 0));
    EXPECT_TRUE(p.target == ZeVector3(0, 100, 500));
  }
  cam.mNoise[3].mMode = uMotionCameraNoise::kSway;
  cam.mNoise[3].mAmplitude = ZeVector3(5, 0, 0);
  cam.mNoise[3].mCycle = ZeVector3(40, 0, 0);
  cam.mbNoiseSleep = true;
  const f32 clock = cam.getNoiseClock();
  const Pose p = frame();
  EXPECT_TRUE(p.eye == ZeVector3(0, 100, 0)) << "asleep";
  EXPECT_EQ(cam.getNoiseClock(), clock) << "the clock stands still";
}

TEST_F(NoisyCamera, SwayMovesEyeAndTargetByEachChannelAndTheDrawPutsThePoseBack) {
  uMotionCameraNoise::Noise& n = cam.mNoise[0];
  n.mMode = uMotionCameraNoise::kSway;
  n.mCycle = ZeVector3(40, 0, 20);  // no up cycle: that channel adds nothing
  n.mAmplitude = ZeVector3(5, 7, 3);
  n.mPhase = ZeVector3(10, 0, 0);
  for (int t = 0; t < 50; ++t) {
    const Pose p = frame();
    const f32 side = 5.0f * std::sin(2 * kPi * (std::fmod(f32(t), 40.0f) + 10.0f) / 40.0f);
    const f32 forward = 3.0f * std::sin(2 * kPi * std::fmod(f32(t), 20.0f) / 20.0f);
    EXPECT_NEAR(p.eye.x, side, 1e-3f) << t;
    EXPECT_NEAR(p.eye.y, 100.0f, 1e-4f) << t;
    EXPECT_NEAR(p.eye.z, forward, 1e-3f) << t;
    EXPECT_NEAR(p.target.x - p.eye.x, 0.0f, 1e-3f) << "eye and target alike";
    EXPECT_TRUE(cam.mCameraPos == ZeVector3(0, 100, 0)) << "clean after the draw";
  }
  EXPECT_NEAR(uMotionCameraNoise::swayValue(45.0f, 40.0f, 5.0f, 0.0f), 5.0f * std::sin(2 * kPi * 5 / 40), 1e-5f);
  EXPECT_EQ(uMotionCameraNoise::swayValue(3.0f, 0.0f, 5.0f, 1.0f), 0.0f);
}

// Moves with no draw between them (a camera the frame does not draw): the
// noise of one move is taken off before the next adds its own, so it never
// adds up; a pose set between the moves is the new clean one.
TEST_F(NoisyCamera, WithoutADrawTheNextMoveStartsFromTheCleanPose) {
  uMotionCameraNoise::Noise& n = cam.mNoise[0];
  n.mMode = uMotionCameraNoise::kSway;
  n.mCycle = ZeVector3(40, 0, 0);
  n.mAmplitude = ZeVector3(5, 0, 0);
  for (int t = 0; t < 12; ++t) {
    cam.move();
    EXPECT_NEAR(cam.mCameraPos.x, 5.0f * std::sin(2 * kPi * f32(t) / 40.0f), 1e-3f) << t;
    EXPECT_TRUE(cam.getCleanEye() == ZeVector3(0, 100, 0)) << t;
  }
  cam.mCameraPos = ZeVector3(10, 100, 0);  // as a scene's track sets it
  cam.move();
  EXPECT_TRUE(cam.getCleanEye() == ZeVector3(10, 100, 0)) << "the set pose is kept";
  EXPECT_NEAR(cam.mCameraPos.x, 10.0f + 5.0f * std::sin(2 * kPi * 12.0f / 40.0f), 1e-3f);
}

TEST_F(NoisyCamera, RollTurnsTheUpVectorAboutTheViewUpToItsAmplitude) {
  uMotionCameraNoise::Noise& n = cam.mNoise[0];
  n.mMode = uMotionCameraNoise::kRoll;
  n.mCycle = ZeVector3(0, 0, 60);
  n.mAmplitude = ZeVector3(50, 50, 10);  // roll ignores the side and up values
  f32 most = 0.0f;
  for (int t = 0; t < 60; ++t) {
    const Pose p = frame();
    EXPECT_TRUE(p.eye == ZeVector3(0, 100, 0)) << "roll moves no point";
    const f32 angle = std::atan2(-p.up.x, p.up.y) * 180.0f / kPi;
    const f32 expected = 10.0f * std::sin(2 * kPi * f32(t) / 60.0f);
    EXPECT_NEAR(std::fabs(angle), std::fabs(expected), 1e-3f) << t;
    EXPECT_NEAR(p.up.z, 0.0f, 1e-5f);
    most = std::max(most, std::fabs(angle));
  }
  EXPECT_NEAR(most, 10.0f, 1e-3f);
}

TEST_F(NoisyCamera, DriftBlendsBetweenRandomGoalsAndRestartsTheSharedClock) {
  ZeRandom::seed(7);
  u32 state[4];
  ZeRandom::getState(state);
  const u32 draw0 = ZeRandom::next();
  const u32 draw1 = ZeRandom::next();
  const u32 draw2 = ZeRandom::next();
  const u32 draw3 = ZeRandom::next();
  ZeRandom::setState(state);
  auto goal = [](u32 draw) { return 4.0f * (f32(double(draw) * 2.3283064365386963e-10) * 2.0f - 1.0f); };

  uMotionCameraNoise::Noise& drift = cam.mNoise[0];
  drift.mMode = uMotionCameraNoise::kDrift;
  drift.mCycle = ZeVector3(30, 0, 0);
  drift.mAmplitude = ZeVector3(4, 99, 0);  // both goals use the x amplitude
  uMotionCameraNoise::Noise& sway = cam.mNoise[1];
  sway.mMode = uMotionCameraNoise::kSway;
  sway.mCycle = ZeVector3(0, 45, 0);
  sway.mAmplitude = ZeVector3(0, 2, 0);

  Pose first[30];
  for (int t = 0; t < 30; ++t) first[t] = frame();
  // Clock 0: the first goals become the start and two new ones are drawn.
  EXPECT_NEAR(drift.mRandomStart[0], goal(draw0), 1e-6f);
  EXPECT_NEAR(drift.mRandomStart[1], goal(draw1), 1e-6f);
  EXPECT_NEAR(drift.mRandomTarget[0], goal(draw2), 1e-6f);
  EXPECT_NEAR(drift.mRandomTarget[1], goal(draw3), 1e-6f);
  const f32 u = 15.0f / 30.0f;
  EXPECT_NEAR(first[15].eye.x, goal(draw0) * (1 - u) + goal(draw2) * u, 1e-4f);
  EXPECT_NEAR(first[15].eye.y - 100.0f, goal(draw1) * (1 - u) + goal(draw3) * u + 2.0f * std::sin(2 * kPi * 15 / 45),
              1e-4f);
  // At 30 frames the clock restarts, so the 45-frame sway repeats every 30.
  const Pose again = frame();
  EXPECT_NEAR(again.eye.y - 100.0f - (goal(draw3)), first[0].eye.y - 100.0f - goal(draw1), 1e-4f);
  EXPECT_LT(cam.getNoiseClock(), 2.0f);

  // A drift without an x cycle does nothing (and restarts no clock).
  uMotionCameraNoise other;
  other.mCameraPos = ZeVector3(0, 0, 0);
  other.mTargetPos = ZeVector3(0, 0, 1);
  other.mNoise[0].mMode = uMotionCameraNoise::kDrift;
  other.mNoise[0].mCycle = ZeVector3(0, 30, 0);
  other.mNoise[0].mAmplitude = ZeVector3(4, 0, 0);
  for (int t = 0; t < 3; ++t) other.move();
  EXPECT_TRUE(other.mCameraPos == ZeVector3(0, 0, 0));
  EXPECT_EQ(other.getNoiseClock(), 3.0f);
}

TEST_F(NoisyCamera, RegistersTheNoiseGroupAfterTheMotion) {
  ZePropertyList list;
  cam.registerProperties(&list);
  EXPECT_NE(list.findByName("mbNoiseSleep"), nullptr);
  EXPECT_NE(list.findByName("mNoise[7]"), nullptr);
  ZePropertyList noise;
  cam.mNoise[0].registerProperties(&noise);
  EXPECT_NE(noise.findByName("mCycle"), nullptr);
  EXPECT_NE(noise.findByName("mPhase"), nullptr);
  EXPECT_STREQ(uMotionCameraNoise::DTI.getParent()->getName(), "uMotionCamera");
}

}  // namespace cameranoisetest
