// Saving in the in-game area: when an autosave may start, its writes through
// the storage system (down to the save file), the runs that never save, the
// checkpoint save and the copy kept across a continue, the item-get pause and
// the stage-start actions.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGamePort.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "game/view/screen/uFade.h"
#include "platform/os/Clock.h"
#include "tests/game/net/StorageTestWorld.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

struct GameSave : ::testing::Test {
  GameSave() {
    mpGame = new aGame;
    progress().mStage = 100;
  }
  ~GameSave() override { delete mpGame; }
  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }
  cGameInfo::Progress& progress() { return live().mProgress; }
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
    mMain.mStatusFlag = c.mBlocking;
    mpGame->requestAutosave(c.mKind);
    EXPECT_EQ(mpGame->mSaveRequest, c.mKind);
    EXPECT_TRUE(mpGame->isSaving());
    mpGame->updateAutosave(0.1f);
    EXPECT_FALSE(mMain.mStatusFlag & c.mFlag) << c.mBlocking;
    mMain.mStatusFlag = 0;
    mpGame->updateAutosave(0.1f);
    EXPECT_TRUE(mMain.mStatusFlag & c.mFlag) << c.mBlocking;
    // The saving icons stay 2 s, then the machine goes back to idle.
    for (s32 i = 0; i < 30 && mpGame->isSaving(); ++i) mpGame->updateAutosave(0.1f);
    EXPECT_FALSE(mpGame->isSaving()) << c.mBlocking;
    EXPECT_EQ(mMain.mStatusFlag & 0xc0u, 0u);
  }
}

TEST_F(GameSave, AutosaveWaitsForARunningFade) {
  mMain.mFps = 30.0f;
  mMain.mDeltaTime = 1.0f;
  sTransition::get()->setFade(4, 128.0f);
  const uFade* fade = sTransition::get()->getFade();
  ASSERT_NE(fade, nullptr);
  mpGame->requestAutosave(2);
  mpGame->updateAutosave(0.1f);
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusSaveCheckpoint) << "held back while the fade runs";
  for (s32 i = 0; i < 20 && fade->isRunning(); ++i) {
    sUnit::get()->move();
    mpGame->updateAutosave(0.1f);
    if (fade->isRunning()) {
      EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusSaveCheckpoint);
    }
  }
  ASSERT_FALSE(fade->isRunning());
  // A screen held black is an idle transition.
  mpGame->updateAutosave(0.1f);
  EXPECT_TRUE(mMain.mStatusFlag & aGame::kStatusSaveCheckpoint);
}

// Slot 0's user writes; slot 1's user has released its storage and is
// skipped. Each write runs with its user active and the next waits for it.
// The quit state asks the game's own port for the same per-user storage flag
// the autosave reads: set while the user keeps no save data.
TEST_F(GameSave, TheGamePortReadsTheUsersStorageFlag) {
  sNoxStorage& storage = *sNoxStorage::get();
  aGamePort port;
  storage.setUserStale(0, 0);
  storage.setUserStale(1, 1);
  EXPECT_FALSE(port.isUserStorageFlagSet(0));
  EXPECT_TRUE(port.isUserStorageFlagSet(1));
  EXPECT_TRUE(port.isUserStorageFlagSet(-1));
  storage.setUserStale(1, 0);
}

TEST_F(GameSave, AutosaveWritesEachUsersStorageInTurn) {
  sNoxStorage& storage = *sNoxStorage::get();
  storage.setFrameSeconds(0.25f);
  storage.mDefaultUser = 2;
  storage.setUserStale(0, 0);
  storage.setUserStale(1, 1);
  sys().mActiveMask = 3;
  sys().mLocalMask = 3;
  sys().setControlKind(1, cGameSys::kControlLocal);
  sys().setUserIndex(1, 1);
  // A request the storage system is still running is not replaced.
  storage.mRequest = sNoxStorage::kRequestLoad;
  storage.mBusy = 1;

  mpGame->requestAutosave(1);
  mpGame->updateAutosave(0.1f);
  EXPECT_EQ(mpGame->mSaveMask, 1u);
  auto* icon0 = static_cast<uIdSaving00*>(mpGame->getScreen(aGame::kScreenSaving0));
  auto* icon1 = static_cast<uIdSaving00*>(mpGame->getScreen(aGame::kScreenSaving1));
  ASSERT_NE(icon0, nullptr);
  ASSERT_NE(icon1, nullptr);
  EXPECT_EQ(icon0->mWillWrite, 1);
  EXPECT_EQ(icon1->mWillWrite, 0);
  mpGame->updateAutosave(0.1f);
  EXPECT_EQ(storage.mRequest, sNoxStorage::kRequestLoad) << "waits for the running request";
  storage.mRequest = sNoxStorage::kRequestNone;
  storage.mBusy = 0;

  mpGame->updateAutosave(0.1f);
  EXPECT_EQ(storage.mRequest, sNoxStorage::kRequestQuietSave);
  EXPECT_EQ(storage.getActiveUser(), 0);
  EXPECT_EQ(storage.mBusy, 1);
  for (s32 i = 0; i < 10 && storage.mBusy; ++i) {
    mpGame->updateAutosave(0.1f);
    EXPECT_EQ(icon0->mDone, 0) << "not done while the storage is busy";
    storage.move();
  }
  ASSERT_EQ(storage.mBusy, 0);
  mpGame->updateAutosave(0.1f);
  EXPECT_EQ(icon0->mDone, 1);
  mpGame->updateAutosave(0.1f);
  EXPECT_EQ(storage.mRequest, sNoxStorage::kRequestNone) << "slot 1 is not written";
  EXPECT_EQ(icon1->mDone, 0);
  EXPECT_EQ(storage.getOverrideUser(), -1);
  EXPECT_EQ(storage.getActiveUser(), 2);
  for (s32 i = 0; i < 30 && mpGame->isSaving(); ++i) mpGame->updateAutosave(0.1f);
  EXPECT_FALSE(mpGame->isSaving());

  // A checkpoint autosave (kind 2) writes no storage.
  mpGame->requestAutosave(2);
  for (s32 i = 0; i < 30 && mpGame->isSaving(); ++i) {
    mpGame->updateAutosave(0.1f);
    EXPECT_EQ(storage.mRequest, sNoxStorage::kRequestNone);
  }
  EXPECT_FALSE(mpGame->isSaving());
}

TEST_F(GameSave, AutosaveKindsClearTheSessionMarks) {
  sys().mSessionByte[0] = sys().mSessionByte[1] = 1;
  mpGame->requestAutosave(2);
  EXPECT_EQ(sys().mSessionByte[0], 1);
  EXPECT_EQ(sys().mSessionByte[1], 0);
  mpGame->requestAutosave(1);
  EXPECT_EQ(sys().mSessionByte[0], 0);
  // Special and extra stages take no autosave.
  for (s32 stage : {650, 803, 850}) {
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
    mpGame->mSaveRequest = 1;
    mpGame->updateAutosave(0.1f);
    EXPECT_EQ(mMain.mStatusFlag & 0xc0u, 0u) << c.mWhat;
    mpGame->mSaveRequest = 0;
  }
}

TEST_F(GameSave, CheckpointSaveRaisesTheBestProgressAndStoresTheSlots) {
  cSystemInfo::Live& user = sInfoMan::get()->getLiveSystemInfo().mLive;
  cPlayerInfo::PlayerBlock& players = live().mPlayer.block(cPlayerInfo::kLive);
  struct Case {
    s32 mKind;
    bool mPlaying;
    s32 mProgress, mBest;
    s32 mBestAfter;
    u32 mFlagAfter;
    bool mSlotStored;
  } cases[] = {
      {3, false, 2000, 1500, 2000, 1, true},  // stage start: into the slots' save data
      {2, true, 1100, 1150, 1150, 0, true},   // the pause menu; the best is never lowered
      {1, true, 1175, 0, 1175, 1, true},
      {1, false, 2000, 0, 2000, 1, false},  // not playing: a kind 0
      {0, true, 1174, 0, 1174, 0, false},   // kind 0 asks for an autosave instead
  };
  for (const Case& c : cases) {
    if (c.mPlaying) play();
    else mpGame->setState(aGame::kStateStageStart);
    mpGame->mSaveRequest = 0;
    progress().mProgress = c.mProgress;
    user.mHighestProgress = c.mBest;
    user.mProgressFlags = 0;
    user.mBalance[0] = 0;
    players.mHeader[0].mStateWord[0] = 1234;  // the money in hand
    ASSERT_TRUE(mpGame->saveProgress(c.mKind)) << c.mKind;
    EXPECT_EQ(mpGame->mCheckpoint.mpInfo->mProgress.mProgress, c.mProgress);
    EXPECT_EQ(user.mHighestProgress, c.mBestAfter) << c.mKind << " " << c.mProgress;
    EXPECT_EQ(user.mProgressFlags, c.mFlagAfter) << c.mKind << " " << c.mProgress;
    EXPECT_EQ(user.mBalance[0], c.mSlotStored ? 1234u : 0u) << c.mKind << " " << c.mPlaying;
    EXPECT_EQ(mpGame->mSaveRequest, c.mKind == 0 && c.mPlaying ? 2 : 0) << c.mKind;
  }
}

// Outside the special and extra stages the saved part of the live records
// is brought up to the play before the checkpoint is taken.
TEST_F(GameSave, CheckpointSaveCommitsTheRecordsInNormalStagesOnly) {
  auto tailProgress = [this] {
    s32 word = 0;
    std::memcpy(&word, live().getTail() + 8 * 4, 4);  // the progress number, ninth progress word
    return word;
  };
  struct Case {
    s32 mStage;
    bool mCommitted;
  } cases[] = {{100, true}, {650, false}, {803, false}, {850, false}, {510, true}};
  s32 progressNo = 3000;
  for (const Case& c : cases) {
    progress().mStage = c.mStage;
    progress().mProgress = ++progressNo;
    const s32 before = tailProgress();
    ASSERT_TRUE(mpGame->saveProgress(0));
    EXPECT_EQ(tailProgress(), c.mCommitted ? progressNo : before) << c.mStage;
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
  ASSERT_TRUE(mpGame->restoreProgress(2));
  EXPECT_EQ(progress().mProgress, 2000);
  EXPECT_EQ(live().mStats[0].mCount[0], 3u);
  EXPECT_EQ(live().mStats[0].mTime, 50.0f);
  EXPECT_EQ(live().mStats[1].mCount[0], 4u);
  EXPECT_EQ(live().mStats[0].mCount[1], 5u);
  // A retry (kind 0) takes everything back.
  ASSERT_TRUE(mpGame->restoreProgress(0));
  EXPECT_EQ(live().mStats[0].mCount[0], 1u);
  EXPECT_EQ(live().mStats[0].mTime, 10.0f);
}

TEST_F(GameSave, RestoreReloadsTheSessionPointsAndKindOneKeepsThePointsEarned) {
  progress().mDifficulty = 1;
  mpGame->initRankPoints();
  mpGame->setGamePoints(5000);
  live().mSessionPoints = 5000;
  ASSERT_TRUE(mpGame->saveProgress(3));
  mpGame->setGamePoints(6000);
  ASSERT_TRUE(mpGame->restoreProgress(0));
  EXPECT_EQ(mpGame->getGamePoints(), 5000) << "a retry goes back to the checkpoint's points";

  mpGame->setGamePoints(6000);
  mpGame->setRankPoints(0, 7000);
  ASSERT_TRUE(mpGame->restoreProgress(1));
  EXPECT_EQ(live().mSessionPoints, 6000);
  EXPECT_EQ(mpGame->getGamePoints(), 6000) << "kind 1 keeps what was earned";
  EXPECT_EQ(live().mPlayer.block(cPlayerInfo::kLive).mHeader[0].mDamageLevel, 7000);

  // A damaged checkpoint's points are clamped on the way back.
  mpGame->mCheckpoint.mpInfo->mSessionPoints = 50000;
  ASSERT_TRUE(mpGame->restoreProgress(2));
  EXPECT_EQ(mpGame->getGamePoints(), aGame::kPointsMax);
}

TEST_F(GameSave, RestoreNeedsACheckpointAndStoryMode) {
  progress().mProgress = 2000;
  EXPECT_FALSE(mpGame->restoreProgress(0));
  ASSERT_TRUE(mpGame->saveProgress(3));
  progress().mProgress = 2100;
  sys().mPlayMode = cGameSys::kModeSkirm;
  EXPECT_FALSE(mpGame->restoreProgress(0));
  EXPECT_EQ(progress().mProgress, 2100);
}

TEST_F(GameSave, ItemGetScreenPausesOfflineOnly) {
  play();
  mpGame->showItemGet(1, 0x0101);
  EXPECT_EQ(mpGame->mItemGetSlot, 1);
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
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & (aGame::kStatusPause | aGame::kStatusItemGet));
  EXPECT_FALSE(mMain.getStopFlag(sNoxMain::kStopSys) & 0x8000u);

  sys().mOnlineSession = 1;
  mpGame->showItemGet(0, 0x0102);
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusPause);
  EXPECT_FALSE(mMain.getStopFlag(sNoxMain::kStopSys) & 0x8000u);
  mpGame->killScreen(aGame::kScreenItemGet);  // a screen killed elsewhere ends the notice
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusItemGet);
}

TEST_F(GameSave, ItemGetOutsidePlayIsDropped) {
  mpGame->showItemGet(0, 0x0101);
  mpGame->updateItemGet();
  EXPECT_FALSE(mMain.mStatusFlag & (aGame::kStatusPause | aGame::kStatusItemGet));
}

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

// The whole path: an autosave through the storage system and the loading
// manager into the user's "savedata.bin" of a temporary home.
class GameSaveFile : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string profile = online::LocalOnline::defaultFolder();
    storagetest::fs::create_directories(profile);
    std::ofstream(profile + "/profile.ini") << "name=Tess\nid=00000000000000ab\n";
    ASSERT_TRUE(mService.open(profile));
    online::set(&mService);
    sNoxStorage::setTimeSource(storagetest::fixedSaveTime);
    mpMain = std::make_unique<sNoxMain>();
    mpMain->mFps = 30.0f;
    mpMain->mDeltaTime = 1.0f;
    mpGame = std::make_unique<aGame>();
  }
  void TearDown() override {
    mpGame.reset();
    mpMain.reset();
    sNoxStorage::setTimeSource(nullptr);
    online::set(nullptr);
  }
  std::string file() const { return mHome.mPath + "/Documents/ORVANE/GREYWARD 5/Tess/savedata.bin"; }
  // Frames until the autosave is over (false past the limit; frames while
  // the loader's thread writes do not count).
  bool runAutosave() {
    loaderwait::LoaderWait wait;
    for (u32 i = 0; i < 400; ++i) {
      if (!mpGame->isSaving()) return true;
      sNoxStorage::get()->move();
      mpGame->updateAutosave(1.0f / 30.0f);
      sLoadMan::get()->move();
      std::this_thread::yield();
      if (wait.uncounted()) --i;
    }
    return false;
  }

  storagetest::TempHome mHome;
  online::LocalOnline mService;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  std::unique_ptr<sNoxMain> mpMain;
  std::unique_ptr<aGame> mpGame;
};

TEST_F(GameSaveFile, AutosaveWritesTheUsersSaveFile) {
  sNoxStorage& storage = *sNoxStorage::get();
  sInfoMan& info = *sInfoMan::get();
  info.getLiveGameInfo().mProgress.mStage = 100;
  storage.setUserStale(0, 0);
  // The title made the file; a quiet save writes over it only.
  ASSERT_EQ(storage.createSaveFolder(), 0);
  storagetest::writeFileBytes(file(), std::vector<u8>(64, 0xEE));
  info.getLiveSystemInfo().mLive.mHighestProgress = 4321;

  mpGame->requestAutosave(1);
  ASSERT_TRUE(runAutosave());
  EXPECT_EQ(storage.mResult, 0);
  const std::vector<u8> bytes = storagetest::readFileBytes(file());
  ASSERT_GE(bytes.size(), 4u);
  u32 head = 0;
  for (int i = 0; i < 4; ++i) head |= u32(bytes[size_t(i)]) << (8 * i);
  ASSERT_EQ(bytes.size(), 4u + head + sNoxStorage::kClearSize);
  // The clear part is the live user's records as they stand.
  const u8* image = storage.getImage();
  EXPECT_TRUE(std::equal(bytes.begin() + 4 + head, bytes.end(), image + sNoxStorage::kHeadSize));
  EXPECT_TRUE(sNoxStorage::isChecksumValid(image));
  // The best progress by the record's layout: after the save time (6
  // words), the 21 settings words and the 40 key words.
  const size_t best = 4 + head + (6 + 21 + 40) * 4;
  u32 word = 0;
  for (int i = 0; i < 4; ++i) word |= u32(bytes[best + size_t(i)]) << (8 * i);
  EXPECT_EQ(word, 4321u);
  EXPECT_EQ(storage.getOverrideUser(), -1);
}

}  // namespace
