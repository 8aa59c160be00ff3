// Frame-rate system: the main system's delta turned into frames and seconds,
// the stop timer, and the base rate it fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/system/sFps.h"

// Runs the frame-rate system against a bare main system, with no other game system present. The
// main system is built first in each test, because the frame-rate system finds it without being
// handed it, sets its mFps and reads its mDeltaTime at each move. The tests drive one move at a
// time and compare the fields it leaves behind, ending with the instance pointer once the system
// is gone.
TEST(Fps, ConstructionAndResetFixTheBaseRateAndTheTimeSpeed) {
  sMain main;
  main.mFps = 60.0f;
  sFps fps;
  EXPECT_EQ(sFps::get(), &fps);
  EXPECT_EQ(main.mFps, 30.0f);
  EXPECT_EQ(fps.mTimeSpeed, 1.0f);
  EXPECT_EQ(fps.mStopTimer, 0.0f);
  EXPECT_EQ(fps.mDeltaSec, 0.0f);
  main.mFps = 120.0f;
  fps.mTimeSpeed = 0.25f;
  fps.reset();
  EXPECT_EQ(main.mFps, 30.0f);
  EXPECT_EQ(fps.mTimeSpeed, 1.0f);
}

TEST(Fps, MoveTurnsTheFrameDeltaIntoFramesAndSeconds) {
  sMain main;
  sFps fps;
  struct Case {
    f32 mDelta, mFrames;
  } cases[] = {{1.0f, 1.0f},    {2.5f, 2.5f},   {0.0f, 0.01f},  {-3.0f, 0.01f},
               {0.01f, 0.01f},  {0.02f, 0.02f}, {std::numeric_limits<f32>::quiet_NaN(), 0.01f}};
  // NaN compares false with everything, so the floor of 0.01 frames has to be the branch taken
  // unless the delta is greater; a plain "less than 0.01" check would let NaN through.
  for (const Case& c : cases) {
    main.mDeltaTime = c.mDelta;
    fps.move();
    EXPECT_EQ(fps.mDeltaFrame, c.mFrames) << c.mDelta;
    EXPECT_EQ(fps.mDeltaSecOrg, c.mFrames / 30.0f) << c.mDelta;
    EXPECT_EQ(fps.mDeltaSec, fps.mDeltaSecOrg) << c.mDelta;
  }
  main.mDeltaTime = 1.0f;
  fps.mDeltaSec = 5.0f;  // a game system's change lasts until the next move
  fps.move();
  EXPECT_EQ(fps.mDeltaSec, 1.0f / 30.0f);
}

TEST(Fps, StopTimerCountsDownToJustBelowZeroAndStays) {
  sMain main;
  sFps fps;
  main.mDeltaTime = 1.0f;
  fps.mStopTimer = 0.5f;
  u32 frames = 0;
  while (fps.mStopTimer > 0.0f && frames < 100) {
    fps.move();
    ++frames;
  }
  // At one frame a move, half a second is 0.5 * 30 = 15 moves; float rounding may leave a sliver
  // above zero that takes a sixteenth.
  EXPECT_GE(frames, 15u);
  EXPECT_LE(frames, 16u);
  EXPECT_LE(fps.mStopTimer, 0.0f);
  EXPECT_GT(fps.mStopTimer, -1.0f / 30.0f);
  const f32 stopped = fps.mStopTimer;
  for (u32 i = 0; i < 5; ++i) fps.move();
  EXPECT_EQ(fps.mStopTimer, stopped);
}

TEST(Fps, PropertiesAreTheFourTimeValuesInOneGroup) {
  sMain main;
  sFps fps;
  ZePropertyList list;
  fps.registerProperties(&list);
  ASSERT_EQ(list.count(), 6u);
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kGroup);
  EXPECT_STREQ(list.getAt(0)->mpName, "Fps");
  const char* names[] = {"mDeltaSecOrg", "mDeltaSec", "mTimeSpeed", "mStopTimer"};
  const f32* members[] = {&fps.mDeltaSecOrg, &fps.mDeltaSec, &fps.mTimeSpeed, &fps.mStopTimer};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_STREQ(list.getAt(1 + i)->mpName, names[i]);
    EXPECT_EQ(list.getAt(1 + i)->mType, ZeProperty::kF32);
    // Addresses are compared, not values: a property edits the live member itself.
    EXPECT_EQ(list.getAt(1 + i)->mpValue, members[i]);
  }
  EXPECT_EQ(list.getAt(5)->mType, ZeProperty::kGroupEnd);
}

TEST(Fps, InstancePointerFollowsTheLiveSystem) {
  sMain main;
  { sFps fps; }
  EXPECT_EQ(sFps::get(), nullptr);
}
