// Shared by the in-game area tests: a whole main system on a manual clock, a
// recording stand-in of the systems the area has no form of yet (co-op wait
// points and handshake, stage load, scheduler, benchmark, stage-area drop,
// kill records to the host), a stage area class for the stage-area request,
// and a frame that moves the systems the area talks to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/unit/cArea.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "platform/os/Clock.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tests/game/flow/system/LoaderWait.h"

// The stage area of the tests' stage 990.
class aS990 : public cArea {
  ZE_DTI_DECLARE(aS990)
public:
  aS990() = default;
};

// A unit that stands for an enemy in the kill records.
class tuGameEnemy : public cUnit {
  ZE_DTI_DECLARE(tuGameEnemy)
public:
  tuGameEnemy() = default;
};

namespace gametest {

constexpr s32 kTestStage = 990;

struct RecordingPort : aGame::Port {
  s32 mHandshakes = 0;
  bool mbHandshakeDone = true;
  std::vector<s32> mWaitPoints;
  bool mbWaitDone = true;
  std::vector<s32> mStageLoads;
  s32 mStageLoadingFrames = 0;
  s32 mSchedulers = 0;
  std::string mArt;
  std::vector<s32> mBenchmarks;
  s32 mDrops = 0;
  bool mbStageAreaReady = true;
  std::vector<std::vector<u8>> mKillRecords;

  bool runHandshake(aGame&) override {
    ++mHandshakes;
    return mbHandshakeDone;
  }
  void setWaitPoint(s32 point) override { mWaitPoints.push_back(point); }
  bool isWaitPointDone(s32) override { return mbWaitDone; }
  void requestStageLoad(s32 stage) override { mStageLoads.push_back(stage); }
  bool isStageLoading() override { return mStageLoadingFrames > 0 && mStageLoadingFrames--; }
  void buildScheduler() override { ++mSchedulers; }
  void loadActionButtonArt(const char* path) override { mArt = path; }
  void startBenchmark(s32 stage) override { mBenchmarks.push_back(stage); }
  void dropStageArea() override { ++mDrops; }
  bool isStageAreaReady() override { return mbStageAreaReady; }
  void sendKillRecord(const u8 (&bytes)[8]) override { mKillRecords.emplace_back(bytes, bytes + 8); }
};

class GameWorld : public ::testing::Test {
protected:
  void SetUp() override {
    mMain = std::make_unique<sNoxMain>();
    mMain->mFps = 30.0f;
    mMain->mDeltaTime = 1.0f;
    mMain->mbCoreLoaded = true;
    uIdScreens::reset();
    aGame::setPort(&mPort);
    info().getLiveGameInfo().mProgress.mStage = kTestStage;
    game().mStageEntryKind = 0;
    nettest::sentLog().forget();
    // The area system has taken up its requests.
    sNoxArea::get()->requestArea(nullptr);
    // Views 0-3 show players 0-3, as a four-view layout leaves them.
    tcameraviews::keyViewsInOrder(*sNoxCamera::get());
  }
  void TearDown() override {
    mGame.reset();
    aGame::setPort(nullptr);
    uIdScreens::reset();
    mMain.reset();
  }

  sNoxMain& main() { return *mMain; }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  sInfoMan& info() { return *sInfoMan::get(); }
  cGameInfo& live() { return info().getLiveGameInfo(); }
  aGame& area() {
    if (!mGame) mGame = std::make_unique<aGame>();
    return *mGame;
  }

  // A story session in stage 100: a local player in slot 0, the computer
  // partner in slot 1.
  void startStorySession() {
    game().mPlayMode = cGameSys::kModeStory;
    game().mActiveMask = 3;
    game().setControlKind(0, cGameSys::kControlLocal);
    game().setControlKind(1, cGameSys::kControlComputer);
    live().mProgress.mStage = 100;
  }

  // The systems the area talks to, in the frame's order.
  void frame() {
    if (sTransition* transition = sTransition::get()) transition->move();
    if (sUnit* units = sUnit::get()) units->move();
    if (sEventPlayer* events = sEventPlayer::get()) events->move();
    if (sLoadMan* loader = sLoadMan::get()) loader->move();
    std::this_thread::yield();
  }
  // Load frames until the area answers ready; false past `limit` frames
  // (frames while the loader thread works do not count).
  bool loadUntilReady(u32 limit = 200) {
    loaderwait::LoaderWait wait;
    for (u32 i = 0; i < limit; ++i) {
      if (area().load()) return true;
      frame();
      if (wait.uncounted()) --i;
    }
    return false;
  }
  // The arguments of the game-flow messages of one type sent since SetUp.
  std::vector<s32> sent(u32 type) const { return nettest::sentLog().gameFlow(type); }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  std::unique_ptr<sNoxMain> mMain;
  RecordingPort mPort;
  std::unique_ptr<aGame> mGame;
};

}  // namespace gametest
