// Saving in the in-game area: when an autosave may start, the runs that never
// save, the checkpoint kept across a continue, the item-get pause and the
// stage-start actions.
#include <gtest/gtest.h>

#include "game/flow/aGame.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cGameSys.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sNoxMain.h"
#include "game/interface/uIdScreens.h"
#include "platform/os/Clock.h"

namespace {

// Checks how aGame saves, restores and pauses, by calling its methods directly instead of running
// frames. Autosaves go through mSaveRequest: a request fills it, and updateAutosave turns it into
// status flags on the main system once nothing blocks it. Checkpoints go through saveProgress and
// restoreProgress, whose kind decides which live values survive. The item notice follows the same
// pattern as the autosave, with showItemGet storing it and updateItemGet acting on it. The fixture
// starts on stage 100 because some other stages refuse autosaves.
struct GameSave : ::testing::Test {
  GameSave() {
    mpGame = new aGame;
    progress().mStage = 100;
  }
  ~GameSave() override { delete mpGame; }
  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }
  cGameInfo::Progress& progress() { return live().mProgress; }
  // Puts the area straight into play without its start-up states; the item notice needs this, as
  // it is dropped outside play.
  void play() {
    mpGame->mInit = true;
    mpGame->setState(aGame::kStatePlay);
  }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  aGame* mpGame = nullptr;
};

TEST_F(GameSave, AutosaveWaitsForEventsAndEventMode) {
  struct Case {
    s32 mKind;
    u32 mBlocking;
    u32 mFlag;
  } cases[] = {{1, 0x10000000u, 0x80u}, {1, 0x200u, 0x80u}, {2, 0x400u, 0x40u}};
  for (const Case& c : cases) {
    // Assigns the whole flag word, so nothing from the case before can block or fake this one.
    mMain.mStatusFlag = c.mBlocking;
    mpGame->requestAutosave(c.mKind);
    EXPECT_EQ(mpGame->mSaveRequest, c.mKind);
    // A request counts as saving from the moment it is made, even while a blocking flag holds it
    // back.
    EXPECT_TRUE(mpGame->isSaving());
    mpGame->updateAutosave(0.1f);
    EXPECT_FALSE(mMain.mStatusFlag & c.mFlag) << c.mBlocking;
    // The held request is not lost: once the blocking bit is gone, the next update starts it
    // without a new request.
    mMain.mStatusFlag = 0;
    mpGame->updateAutosave(0.1f);
    EXPECT_TRUE(mMain.mStatusFlag & c.mFlag) << c.mBlocking;
    // The saving icons stay 2 s, then the machine goes back to idle.
    for (s32 i = 0; i < 30 && mpGame->isSaving(); ++i) mpGame->updateAutosave(0.1f);
    EXPECT_FALSE(mpGame->isSaving()) << c.mBlocking;
    EXPECT_EQ(mMain.mStatusFlag & 0xc0u, 0u);
  }
}

// Each kind clears only its own mark: kind 2 clears byte 1 and leaves byte 0, which kind 1 then
// clears.
TEST_F(GameSave, AutosaveKindsClearTheSessionMarks) {
  sys().mSessionByte[0] = sys().mSessionByte[1] = 1;
  mpGame->requestAutosave(2);
  EXPECT_EQ(sys().mSessionByte[0], 1);
  EXPECT_EQ(sys().mSessionByte[1], 0);
  mpGame->requestAutosave(1);
  EXPECT_EQ(sys().mSessionByte[0], 0);
  // Special and extra stages take no autosave.
  for (s32 stage : {650, 803, 850}) {
    // The request above left a 1 here, which would look like an accepted autosave for the refused
    // stages.
    mpGame->mSaveRequest = 0;
    progress().mStage = stage;
    mpGame->requestAutosave(1);
    EXPECT_EQ(mpGame->mSaveRequest, 0) << stage;
  }
}

TEST_F(GameSave, MatchEventViewerAndBenchmarkRunsNeverSave) {
  struct Case {
    const char* mWhat;
    s32 mMode;
    s32 mMenuReturn;
    u8 mDemoPlay;
  } cases[] = {{"versus", cGameSys::kModeVersus, 0, 0},
               {"score attack", cGameSys::kModeSkirm, 0, 0},
               {"event viewer", cGameSys::kModeStory, 2, 0},
               {"benchmark", cGameSys::kModeStory, 0, 1}};
  for (const Case& c : cases) {
    sys().mPlayMode = c.mMode;
    sys().mMenuReturn = c.mMenuReturn;
    sys().mDemoPlay = c.mDemoPlay;
    EXPECT_FALSE(mpGame->saveProgress(3)) << c.mWhat;
    EXPECT_FALSE(mpGame->hasCheckpoint()) << c.mWhat;
    // Written directly, past requestAutosave, to show that updateAutosave itself also refuses
    // these runs.
    mpGame->mSaveRequest = 1;
    mpGame->updateAutosave(0.1f);
    EXPECT_EQ(mMain.mStatusFlag & 0xc0u, 0u) << c.mWhat;
    mpGame->mSaveRequest = 0;
  }
}

TEST_F(GameSave, ContinueKeepsEachSlotsDeathsAndChapterTime) {
  progress().mProgress = 2000;
  live().mStats[0].mCount[0] = 1;
  live().mStats[0].mTime = 10.0f;
  live().mStats[1].mCount[0] = 2;
  live().mStats[0].mCount[1] = 5;  // kills come back from the checkpoint
  ASSERT_TRUE(mpGame->saveProgress(3));
  progress().mProgress = 2100;
  live().mStats[0].mCount[0] = 3;
  live().mStats[0].mTime = 50.0f;
  live().mStats[1].mCount[0] = 4;
  live().mStats[0].mCount[1] = 9;
  // Kind 2 is the continue: progress goes from 2100 back to 2000 and kills from 9 to 5, but deaths
  // and time keep their newer values.
  ASSERT_TRUE(mpGame->restoreProgress(2));
  EXPECT_EQ(progress().mProgress, 2000);
  EXPECT_EQ(live().mStats[0].mCount[0], 3u);
  EXPECT_EQ(live().mStats[0].mTime, 50.0f);
  EXPECT_EQ(live().mStats[1].mCount[0], 4u);
  EXPECT_EQ(live().mStats[0].mCount[1], 5u);
  // A retry (kind 0) takes everything back.
  ASSERT_TRUE(mpGame->restoreProgress(0));
  // The continue left the checkpoint as it was, so a second restore still finds the first saved
  // death count and time.
  EXPECT_EQ(live().mStats[0].mCount[0], 1u);
  EXPECT_EQ(live().mStats[0].mTime, 10.0f);
}

TEST_F(GameSave, RestoreReloadsTheSessionPointsAndKindOneKeepsThePointsEarned) {
  progress().mDifficulty = 1;
  mpGame->initRankPoints();
  mpGame->setGamePoints(5000);
  // The checkpoint carries the points in this progress field, so it is set by hand before saving.
  progress().mStageEntry = 5000;
  ASSERT_TRUE(mpGame->saveProgress(3));
  mpGame->setGamePoints(6000);
  ASSERT_TRUE(mpGame->restoreProgress(0));
  EXPECT_EQ(mpGame->getGamePoints(), 5000) << "a retry goes back to the checkpoint's points";

  mpGame->setGamePoints(6000);
  mpGame->setRankPoints(0, 7000);
  ASSERT_TRUE(mpGame->restoreProgress(1));
  // Kind 1 writes the current 6000 over the 5000 that came back with the checkpoint, so field and
  // game points agree.
  EXPECT_EQ(progress().mStageEntry, 6000);
  EXPECT_EQ(mpGame->getGamePoints(), 6000) << "kind 1 keeps what was earned";
  // The slot's rank points are kept too and land in the live player block.
  EXPECT_EQ(live().mPlayer.block(cPlayerInfo::kLive).mHeader[0].mDamageLevel, 7000);

  // A damaged checkpoint's points are clamped on the way back.
  mpGame->mCheckpoint.mpInfo->mProgress.mStageEntry = 50000;
  // Kind 2 takes its points from the checkpoint as kind 0 does, so the 50000 passes through the
  // clamp.
  ASSERT_TRUE(mpGame->restoreProgress(2));
  EXPECT_EQ(mpGame->getGamePoints(), aGame::kPointsMax);
}

TEST_F(GameSave, RestoreNeedsACheckpointAndStoryMode) {
  progress().mProgress = 2000;
  // Nothing has been saved yet, so there is nothing to restore.
  EXPECT_FALSE(mpGame->restoreProgress(0));
  ASSERT_TRUE(mpGame->saveProgress(3));
  progress().mProgress = 2100;
  sys().mPlayMode = cGameSys::kModeSkirm;
  // A checkpoint now exists, but the mode alone is enough to refuse it, and the live progress
  // stays at 2100.
  EXPECT_FALSE(mpGame->restoreProgress(0));
  EXPECT_EQ(progress().mProgress, 2100);
}

TEST_F(GameSave, ItemGetScreenPausesOfflineOnly) {
  play();
  mpGame->showItemGet(1, 0x0101);
  EXPECT_EQ(mpGame->mItemGetSlot, 1);
  // showItemGet only stores the notice; this update opens the screen and sets the pause flag and
  // the system stop bit together.
  mpGame->updateItemGet();
  EXPECT_TRUE(mMain.mStatusFlag & aGame::kStatusPause);
  EXPECT_TRUE(mMain.getStopFlag(sNoxMain::kStopSys) & 0x8000u);
  auto* notice = static_cast<uIdItemGet00*>(mpGame->getScreen(aGame::kScreenItemGet));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->mSlot, 1);
  EXPECT_EQ(notice->mItemId, 0x0101u);
  mpGame->updateItemGet();
  EXPECT_TRUE(mMain.mStatusFlag & aGame::kStatusPause) << "paused until the screen is done";
  notice->mDone = 1;
  // The area looks at mDone on its next update, and then releases both the pause and the stop bit.
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & (aGame::kStatusPause | aGame::kStatusItemGet));
  EXPECT_FALSE(mMain.getStopFlag(sNoxMain::kStopSys) & 0x8000u);

  // In an online session the notice still runs, but it neither pauses nor stops the system.
  sys().mOnlineSession = 1;
  mpGame->showItemGet(0, 0x0102);
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusPause);
  EXPECT_FALSE(mMain.getStopFlag(sNoxMain::kStopSys) & 0x8000u);
  mpGame->killScreen(aGame::kScreenItemGet);  // a screen killed elsewhere ends the notice
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusItemGet);
}

// The test never calls play(), so the stored notice meets an area outside play and opens nothing.
TEST_F(GameSave, ItemGetOutsidePlayIsDropped) {
  mpGame->showItemGet(0, 0x0101);
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & (aGame::kStatusPause | aGame::kStatusItemGet));
}

// The full mark asks for kind 1 and the checkpoint mark for kind 2; stages 650 and 803 ask for
// nothing even with a mark set.
TEST_F(GameSave, StageStartActionsAutosaveOutsideTheSpecialStages) {
  struct Case {
    s32 mStage;
    u8 mFull, mCheckpoint;
    s32 mRequest;
  } cases[] = {{100, 1, 0, 1}, {100, 0, 1, 2}, {100, 0, 0, 0}, {650, 1, 0, 0}, {803, 0, 1, 0}};
  for (const Case& c : cases) {
    progress().mStage = c.mStage;
    sys().mSessionByte[0] = c.mFull;
    sys().mSessionByte[1] = c.mCheckpoint;
    mpGame->mSaveRequest = 0;
    mpGame->runStageStartActions();
    EXPECT_EQ(mpGame->mSaveRequest, c.mRequest) << c.mStage;
  }
}

}  // namespace
