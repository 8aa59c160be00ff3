// The game benchmark's stage table, frame-rate samples, results history and
// combined averages.
#include "game/view/benchmark/sNoxBenchmark.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/flow/system/sStorage.h"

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
  benchmark.registerStages();  // every scene has its stage area class
  EXPECT_EQ(benchmark.getBenchmarkNum(), 5u);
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

// The session a run is prepared with: both players computer-played, player
// 0 by the main pad's user, the kind's progress number and presence stamp;
// the two-player run keeps the slots as they were.
class NoxBenchmarkSession : public ::testing::Test {
protected:
  NoxBenchmarkSession() {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    sInfoMan::env().mMainUser = 2;
    mpInfo = std::make_unique<sInfoMan>();
  }
  ~NoxBenchmarkSession() override {
    mpInfo.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }
  cGameInfo& live() { return mpInfo->getLiveGameInfo(); }

  cGameSys mGameSys;
  std::unique_ptr<sInfoMan> mpInfo;
  sStorage mStorage;
  sNoxBenchmark mBenchmark;
};

TEST_F(NoxBenchmarkSession, PrepareRunSetsThePlayersProgressAndStampByKind) {
  struct Case {
    s32 mStage;
    u8 mTwoPlayers;
    s32 mProgress, mStamp, mControl1;
  };
  const Case cases[] = {{803, 0, 40000, 14, cGameSys::kControlComputer},
                        {801, 0, 42000, 14, cGameSys::kControlComputer},
                        {804, 1, 44000, 15, cGameSys::kControlLocal}};
  for (const Case& c : cases) {
    mGameSys.reset();
    mGameSys.mPlayMode = cGameSys::kModeVersus;
    mGameSys.mControlKind[1] = cGameSys::kControlLocal;
    mGameSys.mTeamNo[0] = 3;
    mpInfo->setDifficulty(3);
    mpInfo->setStageNo(c.mStage);
    live().addStatA(0, 5);
    mBenchmark.mSampleCount = 7;
    mBenchmark.prepareRun();
    EXPECT_EQ(mGameSys.mBenchmarkKind, c.mTwoPlayers) << c.mStage;
    EXPECT_EQ(mGameSys.mPlayMode, cGameSys::kModeStory) << c.mStage;
    EXPECT_EQ(live().mProgress.mProgress, c.mProgress) << c.mStage;
    EXPECT_EQ(live().mProgress.mDifficulty, 1) << c.mStage;
    EXPECT_EQ(live().mStats[0].mCount[0], 0u) << c.mStage;
    EXPECT_EQ(mStorage.mPresenceIndex, c.mStamp) << c.mStage;
    EXPECT_EQ(mGameSys.mSessionState, 2) << c.mStage;
    EXPECT_EQ(mGameSys.getControlKind(1), c.mControl1) << c.mStage;
    EXPECT_FLOAT_EQ(mBenchmark.mIntroTime, sNoxBenchmark::kIntroSeconds) << c.mStage;
    // Kinds 1-3 go on filling the chain's samples.
    EXPECT_EQ(mBenchmark.mSampleCount, c.mStage == 801 ? 7u : 0u) << c.mStage;
    if (c.mTwoPlayers) continue;
    EXPECT_EQ(mGameSys.getControlKind(0), cGameSys::kControlComputer) << c.mStage;
    EXPECT_EQ(mGameSys.getUserIndex(0), 2) << c.mStage;
    EXPECT_EQ(mGameSys.getUserIndex(1), -1) << c.mStage;
    EXPECT_EQ(mGameSys.mTeamNo[0], 0) << c.mStage;
  }
}

// The start-up controller's two benchmark hooks: the menu's run is a timed
// one (the result graph spans its fixed length), and the clear forgets the
// last run's end, so a new run does not end at once.
TEST_F(NoxBenchmarkSession, TheMenuRunIsTimedAndTheClearForgetsTheLastEnd) {
  const cDemoStartUp::Hooks hooks = cDemoStartUp::defaultHooks();
  mpInfo->setStageNo(803);
  hooks.mStartBenchmark();
  EXPECT_EQ(mBenchmark.mTimedRun, 1);
  EXPECT_TRUE(mBenchmark.mStartedFromMenu);
  mBenchmark.mEnded = 1;
  mBenchmark.mRunEnded = true;
  hooks.mClearBenchmarkResult();
  EXPECT_EQ(mBenchmark.mEnded, 0);
  EXPECT_FALSE(mBenchmark.mRunEnded);
  EXPECT_EQ(mBenchmark.mTimedRun, 1) << "the result screen still reads it";
}

// Without an area system there is nothing to jump to: the run does not
// start. With one, the stage number comes from the entry's name and a
// chained run notes where its samples begin.
TEST_F(NoxBenchmarkSession, StartRunNeedsTheSystemsAndNotesTheChainsSegments) {
  sBenchmark::BenchmarkInfo entry;
  entry.mName = "aS801";
  EXPECT_FALSE(mBenchmark.startRun(nullptr));
  EXPECT_FALSE(mBenchmark.startRun(&entry));
  EXPECT_EQ(mGameSys.mDemoPlay, 0) << "nothing is prepared without an area system";
  sInfoMan::env().mpGameSys = nullptr;
  EXPECT_FALSE(mBenchmark.startRun(&entry));
}

// The held end: the finished state starts the outro (sound held, the fade)
// and holds the engine's report in state 7 until the outro has run and a
// game area may leave; a system word holding the outro back leaves state 6
// to the engine.
TEST_F(NoxBenchmarkSession, TheFinishedRunIsHeldUntilTheOutroHasRun) {
  mpInfo->setStageNo(800);
  mBenchmark.mBenchmarkState = sBenchmark::kStateFinish;
  mBenchmark.stepEnd();
  EXPECT_TRUE(mBenchmark.mOutroStarted);
  EXPECT_FLOAT_EQ(mBenchmark.mOutroTime, sNoxBenchmark::kOutroSeconds);
  EXPECT_EQ(mBenchmark.mBenchmarkState, sNoxBenchmark::kStateHeldEnd);
  mBenchmark.mOutroTime = 0.0f;
  mBenchmark.stepEnd();  // no game area: held
  EXPECT_EQ(mBenchmark.mBenchmarkState, sNoxBenchmark::kStateHeldEnd);
  EXPECT_FALSE(mBenchmark.mRunEnded);
}

}  // namespace
