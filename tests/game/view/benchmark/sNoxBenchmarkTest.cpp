// The game benchmark's stage table, frame-rate samples, results history and
// combined averages.
#include "game/view/benchmark/sNoxBenchmark.h"

#include <gtest/gtest.h>

#include "core/app/sMain.h"

namespace {

TEST(NoxBenchmark, StagesKindsAndMissingAreaClasses) {
  struct Case {
    s32 mStage, mKind;
    u32 mLength;
  };
  const Case cases[] = {{803, 0, 2400}, {800, 1, 3600}, {801, 2, 3600}, {802, 3, 3600}, {804, 4, 2700}};
  for (const Case& c : cases) {
    EXPECT_EQ(sNoxBenchmark::kindOfStage(c.mStage), c.mKind) << c.mStage;
    EXPECT_EQ(sNoxBenchmark::kStages[c.mKind].mRunLength, c.mLength) << c.mStage;
  }
  EXPECT_EQ(sNoxBenchmark::kindOfStage(805), -1);
  EXPECT_EQ(sNoxBenchmark::kindOfStage(100), -1);
  sNoxBenchmark benchmark;
  benchmark.registerStages();  // no benchmark stage area is built: none registered
  EXPECT_EQ(benchmark.getBenchmarkNum(), 0u);
  EXPECT_TRUE(benchmark.isIdle());
}

// A sample about every 60 units; 256 kept, the counters reset regardless;
// the intro ends after 0.35 s.
TEST(NoxBenchmark, SamplesAndIntro) {
  sNoxBenchmark benchmark;
  benchmark.mIntroTime = sNoxBenchmark::kIntroSeconds;
  for (s32 f = 0; f < 20; ++f) benchmark.measureFrame(1.0f / 60.0f, 1.0f, 60.0f);
  EXPECT_FALSE(benchmark.mIntroDone);
  for (s32 f = 0; f < 2; ++f) benchmark.measureFrame(1.0f / 60.0f, 1.0f, 60.0f);
  EXPECT_TRUE(benchmark.mIntroDone);
  benchmark.mSampleTime = 0.0f;
  benchmark.mSampleFrames = 0;
  // 30 frames of 2 units each: 60 units is not past 60; the 31st is.
  for (s32 f = 0; f < 30; ++f) benchmark.measureFrame(1.0f / 30.0f, 2.0f, 60.0f);
  EXPECT_EQ(benchmark.mSampleCount, 0u);
  benchmark.measureFrame(1.0f / 30.0f, 2.0f, 60.0f);
  ASSERT_EQ(benchmark.mSampleCount, 1u);
  EXPECT_FLOAT_EQ(benchmark.mFpsSample[0], 30.0f);
  benchmark.mSampleCount = sNoxBenchmark::kSampleMax;
  for (s32 f = 0; f < 31; ++f) benchmark.measureFrame(1.0f / 30.0f, 2.0f, 60.0f);
  EXPECT_EQ(benchmark.mSampleCount, sNoxBenchmark::kSampleMax);
  EXPECT_EQ(benchmark.mSampleFrames, 0u);
}

// Newest first, ten deep; a cancelled chain records empty later kinds; the
// combined average weighs by frames and time.
TEST(NoxBenchmark, HistoryAndAverages) {
  sMain main;
  main.mFps = 60.0f;
  sNoxBenchmark benchmark;
  benchmark.mKind = 1;
  for (u32 n = 1; n <= 11; ++n) benchmark.recordResult(0, {n, 60.0f, f32(n)}, false);
  EXPECT_EQ(benchmark.getHistory(0, 1, 0).mFrames, 11u);
  EXPECT_EQ(benchmark.getHistory(0, 1, 9).mFrames, 2u);  // 1 fell off
  benchmark.mKind = 0;
  benchmark.recordResult(0, {3600, 3600.0f, 60.0f}, false);
  benchmark.mKind = 1;
  benchmark.recordResult(0, {1800, 3600.0f, 30.0f}, true);
  EXPECT_EQ(benchmark.getHistory(0, 2, 0).mFrames, 0u);
  EXPECT_EQ(benchmark.getHistory(0, 3, 0).mFrames, 0u);
  EXPECT_FLOAT_EQ(benchmark.averageFps(0, 0x3, 0), 45.0f);
  EXPECT_FLOAT_EQ(benchmark.averageFps(0, 0x1, 0), 60.0f);
  EXPECT_FLOAT_EQ(benchmark.averageFps(0, 0xC, 0), 0.0f);  // only empty records
  benchmark.recordResult(2, {1, 1.0f, 1.0f}, false);       // no such group
  EXPECT_FLOAT_EQ(benchmark.averageFps(1, 0xF, 0), 0.0f);
}

}  // namespace
