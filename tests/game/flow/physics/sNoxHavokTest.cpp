// The game's physics system: its layers and filter words, the adaptive step
// under an injected frame (windows, ratio and change caps, bounds, pause,
// skip frames, the stop bit), the settle countdown, sphere queries and the
// pawn ray.
#include <gtest/gtest.h>

#include <cmath>

#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/physics/cHavokListener.h"
#include "game/object/uOmHavok.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"

namespace {

using noxphys::Scene;

TEST(NoxHavokSetUp, LayersFiltersAndListener) {
  Scene scene;
  sNoxHavok& havok = scene.mHavok;
  EXPECT_EQ(sNoxHavok::get(), &havok);
  EXPECT_EQ(havok.getRayFilterInfo(), 1u);
  EXPECT_EQ(havok.getBodyFilterInfo(), 5u);
  ASSERT_NE(havok.getContactListener(), nullptr);
  EXPECT_EQ(havok.mpContactListener, havok.getContactListener());
  EXPECT_EQ(havok.mSettleTimer, 0.0f);
  const phys::LayerFilter& filter = scene.world().filter();
  for (u32 a = 0; a < 28; ++a)
    for (u32 b = 0; b < 28; ++b) {
      const bool off = (a == 3 && b == 4) || (a == 4 && b == 3) || (a == 2 && b == 5) || (a == 5 && b == 2);
      EXPECT_EQ(filter.isPairEnabled(a, b), !off) << a << " " << b;
    }
  // Stale handles and bodies leaving the region are routine for the game.
  EXPECT_TRUE(phys::isReportMuted(phys::kReportBadHandle));
  EXPECT_TRUE(phys::isReportMuted(phys::kReportLeftWorld));
}

TEST(NoxHavokSetUp, ShutdownGivesBackTheReportSettings) {
  phys::muteReport(phys::kReportBadHandle, false);
  phys::muteReport(phys::kReportLeftWorld, true);
  {
    sNoxHavok havok;
    havok.init();
    EXPECT_TRUE(phys::isReportMuted(phys::kReportBadHandle));
    havok.shutdown();
    EXPECT_FALSE(phys::isReportMuted(phys::kReportBadHandle));
    EXPECT_TRUE(phys::isReportMuted(phys::kReportLeftWorld));
    EXPECT_EQ(havok.getContactListener(), nullptr);
  }
}

// Drives the step with a frame time per frame and answers the steps seen.
struct NoxStepRun {
  Scene mScene;
  std::vector<f32> run(f32 dt, u32 frames) {
    std::vector<f32> steps;
    mScene.mFrame.mDeltaSec = dt;
    for (u32 i = 0; i < frames; ++i) {
      mScene.mHavok.move();
      steps.push_back(mScene.mHavok.getTimeStep());
    }
    return steps;
  }
};

TEST(NoxHavokStep, SixtyFramesASecondWaitsOneWindowThenFollowsTheAverage) {
  NoxStepRun r;
  const std::vector<f32> steps = r.run(1.0f / 60.0f, 180);
  // The window closes once the summed frame time reaches one second.
  u32 firstChange = 0;
  for (u32 i = 0; i < steps.size() && !firstChange; ++i)
    if (steps[i] != 1.0f / 30.0f) firstChange = i;
  EXPECT_GE(firstChange, 58u);
  EXPECT_LE(firstChange, 60u);
  // The average carries the starting 1/30 with weight 1/N and is not
  // restarted with the window.
  EXPECT_NEAR(steps[firstChange], (1.0f / 30.0f + f32(firstChange + 1) / 60.0f) / f32(firstChange + 2), 1e-4f);
  EXPECT_NEAR(steps.back(), 1.0f / 60.0f, 1e-3f);
  // Between window ends the step holds.
  EXPECT_EQ(steps[firstChange + 1], steps[firstChange]);
}

TEST(NoxHavokStep, BoundsAndCapsTable) {
  struct Case {
    const char* mName;
    f32 mStart;   // setTimeStep
    f32 mFrame;   // frame time
    f32 mExpect;  // the step after one full window
  } cases[] = {
      {"slower than 30 a second stays at the upper bound", 1.0f / 30.0f, 0.05f, 1.0f / 30.0f},
      {"faster than 120 a second stops at the lower bound", 1.0f / 60.0f, 1.0f / 240.0f, 1.0f / 120.0f},
      {"five times the step doubles it, within the bound", 1.0f / 120.0f, 5.0f / 120.0f, 2.0f / 120.0f},
      {"a fifth of the step halves it", 1.0f / 30.0f, 1.0f / 150.0f, 1.0f / 60.0f},
      {"between the ratios the average is taken", 1.0f / 60.0f, 1.0f / 40.0f, 1.0f / 40.0f},
  };
  for (const Case& c : cases) {
    NoxStepRun r;
    r.mScene.mHavok.setTimeStep(c.mStart);
    // Whole window: enough frames that the summed time reaches one second.
    const u32 frames = u32(std::ceil(1.0f / c.mFrame)) + 1;
    const std::vector<f32> steps = r.run(c.mFrame, frames);
    EXPECT_NEAR(steps.back(), c.mExpect, 5e-4f) << c.mName;
  }
}

TEST(NoxHavokStep, ChangeCapLimitsOneUpdate) {
  NoxStepRun r;
  r.mScene.mHavok.mMaxStep = 1.0f;
  r.mScene.mHavok.mMaxStepChange = 0.1f;
  r.mScene.mHavok.setTimeStep(0.2f);
  // An average of 0.5 is 2.5 times the step: the change cap holds it to +0.1.
  const std::vector<f32> steps = r.run(0.5f, 2);
  EXPECT_NEAR(steps.back(), 0.3f, 1e-5f);
}

TEST(NoxHavokStep, PauseSkipFramesAndTheStopBit) {
  NoxStepRun r;
  Scene& s = r.mScene;
  s.mHavok.setTimeStep(1.0f / 30.0f);
  phys::Shape* ball = phys::createSphere(0.1f);
  phys::BodyDesc desc;
  desc.mpShape = ball;
  desc.mPosition = {0, 10, 0};
  const phys::Handle body = s.world().addBody(desc);
  phys::release(ball);
  auto height = [&] {
    phys::Vec3 at;
    s.world().getPose(body, &at, nullptr);
    return at.y;
  };

  // Paused without skip frames: neither the step nor the world moves, and the queues still empty.
  s.mFrame.mPaused = true;
  s.mHavok.queueRayCast(ZeVector3(0, 100, 0), ZeVector3(0, -100, 0), nullptr, 0);
  r.run(1.0f / 200.0f, 400);
  EXPECT_EQ(s.mHavok.getTimeStep(), 1.0f / 30.0f);
  EXPECT_EQ(height(), 10.0f);
  EXPECT_EQ(s.mHavok.getRayCastCount(), 0u);

  // A skip frame is a frame that is not paused: both advance once.
  s.mFrame.mPaused = false;
  r.run(1.0f / 200.0f, 1);
  EXPECT_LT(height(), 10.0f);

  // The stop bit alone: the step keeps adapting, the world stays.
  s.mFrame.mStatusFlag = sNoxHavok::kStatusStepStop;
  const f32 before = height();
  r.run(1.0f / 200.0f, 500);
  EXPECT_EQ(height(), before);
  EXPECT_EQ(s.mHavok.getTimeStep(), 1.0f / 120.0f);
  EXPECT_TRUE(s.mHavok.isStepStopped());
  s.mFrame.mStatusFlag = 0x7FF;
  EXPECT_FALSE(s.mHavok.isStepStopped());
}

TEST(NoxHavokStep, SetTimeStepRestartsTheWindow) {
  NoxStepRun r;
  r.run(1.0f / 60.0f, 30);  // half a window gone
  r.mScene.mHavok.setTimeStep(1.0f / 30.0f);
  EXPECT_EQ(r.mScene.mHavok.mWindowFrames, 1u);
  EXPECT_EQ(r.mScene.mHavok.mWindowTime, 0.0f);
  EXPECT_EQ(r.mScene.mHavok.mAverageFrame, 1.0f / 30.0f);
  const std::vector<f32> steps = r.run(1.0f / 60.0f, 45);
  for (f32 step : steps) EXPECT_EQ(step, 1.0f / 30.0f);  // the next change is a full second away
}

TEST(NoxHavokSettle, CountsDownByTheFrameTimeToZero) {
  Scene s;
  s.mHavok.startSettle();
  EXPECT_EQ(s.mHavok.mSettleTimer, 2.0f);
  EXPECT_TRUE(s.mHavok.isSettling());
  s.mFrame.mDeltaSec = 0.75f;
  s.frames(2);
  EXPECT_FLOAT_EQ(s.mHavok.mSettleTimer, 0.5f);
  s.frames(1);
  EXPECT_EQ(s.mHavok.mSettleTimer, 0.0f);  // never below zero
  EXPECT_FALSE(s.mHavok.isSettling());
  // Paused frames count down too.
  s.mHavok.startSettle();
  s.mFrame.mPaused = true;
  s.frames(1);
  EXPECT_FLOAT_EQ(s.mHavok.mSettleTimer, 1.25f);
}

TEST(NoxHavokQuery, SphereOverlapQueuesASphereInMetres) {
  Scene s;
  uEnemy enemy;
  s.mHavok.checkSphereOverlap(ZeVector3(100, 200, -300), 50.0f, &enemy);
  s.mHavok.checkSphereOverlap(ZeVector3(0, 0, 0), 50.0f, nullptr);  // the same radius shares the shape
  s.mHavok.checkSphereOverlap(ZeVector3(0, 0, 0), -1.0f, nullptr);  // refused, nothing queued
  ASSERT_EQ(s.mHavok.getQueryCount(), 2u);
  const sHavok::QueryEntry* entry = s.mHavok.getQuery(0);
  EXPECT_FLOAT_EQ(entry->mPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(entry->mPosition.y, 2.0f);
  EXPECT_FLOAT_EQ(entry->mPosition.z, -3.0f);
  EXPECT_EQ(entry->mRotation.w, 1.0f);
  EXPECT_EQ(entry->mOwner.get(), &enemy);
  EXPECT_EQ(entry->mpShape, s.mHavok.getQuery(1)->mpShape);
  EXPECT_EQ(phys::shapeKind(entry->mpShape), phys::ShapeKind::kSphere);
  // A ball of radius 0.5 m centred 0.9 m away touches it; 1.1 m away it does not.
  phys::Shape* ball = phys::createSphere(0.5f);
  phys::BodyDesc desc;
  desc.mpShape = ball;
  desc.mMotion = phys::kMotionFixed;
  desc.mPosition = {1.9f, 2, -3};
  s.world().addBody(desc);
  desc.mPosition = {1, 2, -1.9f};
  s.world().addBody(desc);
  phys::release(ball);
  phys::BodyPairs bodies;
  s.world().bodiesInShape(entry->mpShape, entry->mPosition, entry->mRotation, 0, bodies);
  EXPECT_EQ(bodies.size(), 1u);
  s.frames(1);
  EXPECT_EQ(s.mHavok.getQueryCount(), 0u);
}

TEST(NoxHavokQuery, RayCastUnitAnswersTheNearestPawn) {
  Scene s;
  s.addFloor(SbcTestMeshes::floor(), true);
  auto far = s.object<uOmHavok>(noxphys::boxFile("far_1", 0.5f, 10.0f), {0, 0.5f, -5});
  auto near = s.object<uOmHavok>(noxphys::boxFile("near_1", 0.5f, 10.0f), {0, 0.5f, -2});
  auto hidden = s.object<uOmHavok>(noxphys::boxFile("hidden_1", 0.5f, 10.0f), {0, 0.5f, -3}, 5);
  ZeVector3 hit(7, 7, 7);
  EXPECT_EQ(s.mHavok.rayCastUnit(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), 0.0f, &hit), near.get());
  EXPECT_NEAR(hit.z, -150.0f, 0.5f);
  EXPECT_NEAR(hit.y, 50.0f, 1e-3f);
  // Body-set bodies that keep layer 5 are not seen by the game's rays.
  near->mHavok.setCollisionFilterInfo(5);
  far->mHavok.setCollisionFilterInfo(5);
  hit = ZeVector3(7, 7, 7);
  EXPECT_EQ(s.mHavok.rayCastUnit(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), 0.0f, &hit), nullptr);
  // Only the stage on the ray: null, and the out argument untouched.
  EXPECT_EQ(s.mHavok.rayCastUnit(ZeVector3(0, 100, 0), ZeVector3(0, -100, 0), 0.0f, &hit), nullptr);
  EXPECT_EQ(hit, ZeVector3(7, 7, 7));
}

// A pawn with bodies that shots and blasts find but never move.
class NoxStillPawn : public uEnemy {
public:
  cHavok mHavok;
};

TEST(NoxHavokFrames, SteadyFramesTakeNoNewKitMemory) {
  Scene s;
  s.addFloor();
  std::vector<std::unique_ptr<NoxStillPawn>> pawns;
  for (u32 i = 0; i < 4; ++i) {
    auto pawn = std::make_unique<NoxStillPawn>();
    ASSERT_TRUE(pawn->mHavok.createFromResource(s.resource(noxphys::boxFile("still_1", 0.5f, 10.0f)), pawn.get(),
                                                false, false, false));
    pawn->mHavok.setMotionType(cHavok::kMotionFixed);
    pawn->mHavok.setCollisionFilterInfo(1);
    s.world().setPosition(pawn->mHavok.getRigidBody(0), {f32(i) * 2.0f - 3.0f, 0.5f, -3});
    pawns.push_back(std::move(pawn));
  }
  auto resting = s.object<uOmHavok>(noxphys::boxFile("crate_1", 0.3f, 20.0f), {0, 0.3f, 2});
  uEnemy enemy;
  auto frame = [&] {
    for (u32 i = 0; i < 8; ++i)
      s.mHavok.queueRayCast(ZeVector3(f32(i) * 80.0f - 300.0f, 50, 0), ZeVector3(f32(i) * 80.0f - 300.0f, 50, -1000),
                            &enemy, s32(i & 1));
    s.mHavok.checkSphereOverlap(ZeVector3(-100, 50, -250), 150.0f, &enemy);
    s.mHavok.checkSphereOverlap(ZeVector3(100, 50, -250), 100.0f, nullptr);
    ZeVector3 hit;
    EXPECT_NE(s.mHavok.rayCastUnit(ZeVector3(-300, 50, 0), ZeVector3(-300, 50, -1000), 0, &hit), nullptr);
    s.frames(1);
  };
  for (u32 i = 0; i < 30; ++i) frame();
  const u64 before = phys::allocationCount();
  for (u32 i = 0; i < 60; ++i) frame();
  EXPECT_EQ(phys::allocationCount(), before);
}

TEST(NoxHavokTables, ShotMagnitudeByClassBits) {
  const struct {
    u32 mBits;
    f32 mMagnitude;
  } cases[] = {{4, 15.0f},      {8, 10.0f},      {16, 150.0f}, {32, 30.0f}, {64, 10.0f}, {128, 400.0f},
               {0x8000, 30.0f}, {0x20000, 30.0f}, {0, 10.0f},  {12, 10.0f}, {0x100, 10.0f}, {0x0FFFFFFF, 10.0f}};
  for (const auto& c : cases) EXPECT_EQ(sNoxHavok::getShotMagnitude(c.mBits), c.mMagnitude) << c.mBits;
}

TEST(NoxHavokTables, BlastImpulseByKindAndDistance) {
  using B = sNoxHavok;
  const f32 mass = 10.0f;
  const ZeVector3 side(1, 0, 0);
  const struct {
    B::BlastSource mSource;
    f32 mDistance;
    ZeVector3 mExpect;
  } cases[] = {
      {B::kBlastMelee, 1.0f, {25, 0, 0}},
      {B::kBlastEnemy, 5.0f, {25, 0, 0}},
      {B::kBlastNone, 0.5f, {25, 0, 0}},
      // Kind 1 at 1.5 m: (1, 2, 0) normalised, times 80 times the mass.
      {B::kBlastOther, 1.5f, ZeVector3(1, 2, 0) * (800.0f / std::sqrt(5.0f))},
      {B::kBlastOther, 2.5f, ZeVector3(1, 1, 0) * (400.0f / std::sqrt(2.0f))},
      {B::kBlastOther, 3.5f, {200, 0, 0}},
      {B::kBlastShell, 2.0f, ZeVector3(1, 2, 0) * (1000.0f / std::sqrt(5.0f))},
      {B::kBlastShell, 3.0f, ZeVector3(1, 1, 0) * (800.0f / std::sqrt(2.0f))},
      {B::kBlastShell, 4.0f, {400, 0, 0}},
  };
  for (const auto& c : cases) {
    const ZeVector3 got = B::getBlastImpulse(c.mSource, side * c.mDistance, c.mDistance, mass);
    EXPECT_NEAR(got.x, c.mExpect.x, 1e-3f) << c.mSource << " " << c.mDistance;
    EXPECT_NEAR(got.y, c.mExpect.y, 1e-3f) << c.mSource << " " << c.mDistance;
    EXPECT_NEAR(got.z, c.mExpect.z, 1e-3f) << c.mSource << " " << c.mDistance;
  }
  // A fixed body has no mass: no push.
  EXPECT_EQ(B::getBlastImpulse(B::kBlastShell, side, 1.0f, 0.0f), ZeVector3());
}

TEST(NoxHavokTables, BlastDirectionNeverNaN) {
  using B = sNoxHavok;
  // A body at the centre goes straight up; a body straight below a kind 1
  // blast at 2.5 m has its lift cancel its direction: still up, never NaN.
  const struct {
    B::BlastSource mSource;
    ZeVector3 mDirection;
    f32 mDistance;
    ZeVector3 mExpect;
  } cases[] = {
      {B::kBlastMelee, {0, 0, 0}, 0.0f, {0, 25, 0}},
      {B::kBlastEnemy, {1e-7f, 0, 0}, 1e-7f, {0, 25, 0}},
      {B::kBlastOther, {0, 0, 0}, 0.0f, {0, 800, 0}},
      {B::kBlastOther, {0, -2.5f, 0}, 2.5f, {0, 400, 0}},
      {B::kBlastShell, {0, -2.5f, 0}, 2.5f, {0, 800, 0}},
  };
  for (const auto& c : cases) {
    const ZeVector3 got = B::getBlastImpulse(c.mSource, c.mDirection, c.mDistance, 10.0f);
    EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y) || std::isnan(got.z));
    EXPECT_NEAR(got.y, c.mExpect.y, 1e-3f) << c.mSource;
    EXPECT_EQ(got.x, 0.0f);
  }
}

}  // namespace
