// The in-game area's load, start and frame: the common guard, the load steps,
// the item arrangement, the stage-area request, the unload wait and the
// game-over check.
#include "tests/game/flow/area/aGameTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/flow/area/aInit.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/BootArchivesTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

// Drives the in-game area through load, start and update in the shared test world and checks the
// states, flags, area requests and peer messages that come out. A load is called again and again
// until it answers true. While it runs, mRno holds its step, and it must be back at 0 before
// update reads it as a state. What the area asks of its surroundings lands in mPort as lists and
// counts, and tests that look at peer messages open a recorded session first and read them with
// sent(). Tests that loop over cases reset mGame for each one and set the flags and records they
// depend on again.
ZE_DTI_DEFINE(aS990, cArea, 0, 0)
ZE_DTI_DEFINE(tuGameEnemy, cUnit, 0, 0)

namespace gametest {
namespace {

using GameLoad = GameWorld;
using GameFrame = GameWorld;

// Load answers false both when it is held and when it is merely not finished, so mRno tells the
// two apart: it stays 0 under the hold and moves off 0 once a step has run.
TEST_F(GameLoad, FrameStepHoldStopsLoadStartAndUpdate) {
  main().setPause(true);
  EXPECT_FALSE(area().load());
  EXPECT_EQ(area().mRno, 0u);
  area().start();
  EXPECT_EQ(main().mStatusFlag & aGame::kStatusPause, 0u);
  area().setState(aGame::kStateStageWait);
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStateStageWait);
  EXPECT_TRUE(mPort.mWaitPoints.empty());
  // A single frame step lets one frame through.
  main().skipFrame();
  EXPECT_FALSE(area().load());
  EXPECT_NE(area().mRno, 0u);
}

// Each flag is tried alone, so that either one by itself has to end the load and idle the other
// two calls.
TEST_F(GameLoad, NoStartFlagsMakeLoadReadyAndIdleStartAndUpdate) {
  for (const u32 flag : {u32(aGame::kSysNoStart), u32(aGame::kSysNoUpdate)}) {
    SCOPED_TRACE(flag);
    mGame.reset();
    game().mStageEntryKind = 0;
    // The request is emptied here so that the null seen after start proves that start asked for
    // nothing.
    sNoxArea::get()->requestArea(nullptr);
    // Flags that come mid-load end it too, with no load step left behind
    // for update to take as a state.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(area().load());
    // Makes sure that the flag really arrives in the middle of a load; with mRno still 0 the check
    // below that it is cleared would prove nothing.
    ASSERT_NE(area().mRno, 0u);
    main().setSystemFlag(flag);
    EXPECT_TRUE(area().load());
    EXPECT_EQ(area().mRno, 0u);
    // The load answers ready although no stage was loaded.
    EXPECT_TRUE(mPort.mStageLoads.empty());
    area().start();
    EXPECT_EQ(sNoxArea::get()->getRequest(), nullptr);
    EXPECT_EQ(main().mStatusFlag & aGame::kStatusPause, 0u);
    // The screen step runs before the guard: a dead screen is forgotten.
    tuGameEnemy* screen = new tuGameEnemy;
    area().holdScreen(aGame::kScreenPause, screen);
    EXPECT_TRUE(screen->isFix());
    // A held screen carries the fix mark, which keeps it from being killed, so the mark has to
    // come off before the kill.
    screen->setFix(false);
    screen->kill();
    area().update();
    EXPECT_EQ(area().getScreen(aGame::kScreenPause), nullptr);
    EXPECT_EQ(area().getState(), aGame::kStateStageWait);
    // This unit was never added to sUnit, so the test owns it and deletes it, but only after the
    // area has let go of its pointer.
    delete screen;
    // Without this the second case would run under both flags.
    main().clearSystemFlag(flag);
  }
}

TEST_F(GameLoad, OfflineLoadEntersTheStageAndBuildsItsScheduler) {
  mPort.mStageLoadingFrames = 3;
  ASSERT_TRUE(loadUntilReady());
  EXPECT_EQ(area().mRno, 0u);
  EXPECT_EQ(game().mInStage, 1);
  EXPECT_TRUE(main().mSystemFlag & aGame::kSysStageLoad);
  EXPECT_EQ(mPort.mHandshakes, 1);
  EXPECT_EQ(mPort.mStageLoads, std::vector<s32>{kTestStage});
  EXPECT_EQ(mPort.mSchedulers, 1);
  EXPECT_NE(mPort.mArt.find("act_btn_360"), std::string::npos);
  // A failed load also ends as ready, so only mLoadFail shows that this one succeeded.
  EXPECT_EQ(area().mLoadFail, 0);
}

// The in-game area as the first area of the process: it loads the core
// itself and readies a benchmark run of the stage it finds.
TEST_F(GameLoad, FirstEntryLoadsTheCoreAndPreparesABenchmarkRun) {
  ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  ASSERT_TRUE(writeBootArchives(root.string(), false));
  // The first entry takes the boot resources as the boot area does.
  static std::vector<std::string> fetched;
  fetched.clear();
  aInit::setBootFetch([](const char*, const char* path) -> cResource* {
    fetched.push_back(path);
    return nullptr;
  });
  // Both kinds of run are covered: stage 804 gives parameter 1, benchmark kind 1 and mKind 4,
  // while the test stage gives 0 for all three.
  for (const s32 stage : {kTestStage, 804}) {
    SCOPED_TRACE(stage);
    mGame.reset();
    // Makes the next load count as the first entry, even in the second case, when the core has
    // already been loaded once.
    main().mbCoreLoaded = false;
    live().mProgress.mStage = stage;
    // Starts at zero so that kIntroSeconds can only come from the run being prepared.
    sNoxBenchmark::get()->mIntroTime = 0.0f;
    ASSERT_TRUE(loadUntilReady());
    EXPECT_TRUE(main().mbCoreLoaded);
    EXPECT_EQ(main().mSystemFlag & aGame::kSysBoot, 0u);
    EXPECT_EQ(game().mDemoPlay, 1);
    EXPECT_EQ(game().mDemoStep, 8);
    EXPECT_EQ(game().mDemoParam, stage == 804 ? 1 : 0);
    EXPECT_EQ(game().mBenchmarkKind, stage == 804 ? 1 : 0);
    EXPECT_FLOAT_EQ(sNoxBenchmark::get()->mIntroTime, sNoxBenchmark::kIntroSeconds) << "a run is prepared";
    EXPECT_EQ(sNoxBenchmark::get()->mKind, stage == 804 ? 4 : 0);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), std::string("etc\\vibration")), 1);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), std::string("id\\jpn\\menu")), 1);
    // Emptied so that the check after the second load sees only what that load fetched.
    fetched.clear();
    // Any later load finds the core loaded and leaves the benchmark alone.
    mGame.reset();
    sNoxBenchmark::get()->mIntroTime = 0.0f;
    ASSERT_TRUE(loadUntilReady());
    EXPECT_EQ(sNoxBenchmark::get()->mIntroTime, 0.0f);
    EXPECT_TRUE(fetched.empty()) << "a later entry takes nothing";
    // The first entry turned this on; left set, it would carry over into the next case.
    game().mDemoPlay = 0;
  }
  // The hook and the boot resources are reached through aInit itself and not through the fixture,
  // so the test has to undo them before it ends.
  aInit::setBootFetch(nullptr);
  aInit::releaseBootResources();
}

// The item box screen answers as the case says once it has run a frame.
struct ItemBoxCase {
  const char* mName;
  // Either confirm is enough, and a confirm outranks the exit code, which counts only when both
  // are 0.
  u8 mConfirm0, mConfirm1;
  s32 mExitCode;
  s32 mHandshakes;  // handshakes run before the load ends
  bool mbFails;     // the load ends in the return to the title
};

TEST_F(GameLoad, ItemArrangementConfirmedHandshakesAgainUnconfirmedWithExitCodeFails) {
  // One handshake belongs to every load, and a confirmed arrangement adds a second. The second
  // case confirms with exit code 5 and still succeeds. Exit code 256 has a zero low byte, so a
  // check narrowed to eight bits would take it for 0 and let the load go on.
  const ItemBoxCase cases[] = {
      {"confirmed", 1, 0, 0, 2, false},
      {"second confirm", 0, 1, 5, 2, false},
      {"cancelled with exit code", 0, 0, 7, 1, true},
      {"exit code 256 still fails", 0, 0, 256, 1, true},
      {"closed unchanged", 0, 0, 0, 1, false},
  };
  for (const ItemBoxCase& c : cases) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    mPort = RecordingPort();
    sNoxArea::get()->requestArea(nullptr);
    game().mPlayMode = cGameSys::kModeStory;
    game().mStageEntryKind = 0;
    main().setStatusFlag(aGame::kStatusItemBox);
    // The script refers to an entry of cases, so it may only run while this test does; each case
    // puts its own in place.
    uIdScreens::setScript("uIdItemBox00", [&c](uIdBase& screen) {
      auto& box = static_cast<uIdItemBox00&>(screen);
      box.mConfirm[0] = c.mConfirm0;
      box.mConfirm[1] = c.mConfirm1;
      box.mExitCode = c.mExitCode;
      box.mDone = 1;
    });
    ASSERT_TRUE(loadUntilReady(2000)) << std::hex << area().mRno;
    EXPECT_EQ(mPort.mHandshakes, c.mHandshakes);
    EXPECT_EQ(main().mStatusFlag & aGame::kStatusItemBox, 0u);
    EXPECT_EQ(area().getScreen(aGame::kScreenItemBox), nullptr);
    // The wait point is reported once per load, even when the handshake runs twice.
    EXPECT_EQ(std::count(mPort.mWaitPoints.begin(), mPort.mWaitPoints.end(), 2), 1);
    if (c.mbFails) {
      EXPECT_NE(area().mLoadFail, 0);
      EXPECT_EQ(area().getState(), aGame::kStateTitle);
      EXPECT_TRUE(mPort.mStageLoads.empty());
      // After a failed load, start must neither request the stage area nor raise the pause,
      // because the area is already on its way to the title.
      area().start();
      EXPECT_EQ(sNoxArea::get()->getRequest(), nullptr);
      EXPECT_EQ(main().mStatusFlag & aGame::kStatusPause, 0u);
    } else {
      EXPECT_EQ(area().mLoadFail, 0);
      EXPECT_EQ(area().mRno, 0u);
      EXPECT_EQ(mPort.mStageLoads.size(), 1u);
    }
  }
}

// The item box flag is set in each case and must be gone afterwards, although no screen was made
// and wait point 2 was not reported. The load uses the request up instead of leaving it for a
// later one.
TEST_F(GameLoad, MatchesAndBenchmarkRunsNeverArrangeItems) {
  struct Case {
    const char* mName;
    s32 mMode;
    u8 mDemoPlay;
  } cases[] = {{"versus", cGameSys::kModeVersus, 0},
               {"score attack", cGameSys::kModeSkirm, 0},
               {"benchmark", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    mPort = RecordingPort();
    uIdScreens::reset();
    game().mPlayMode = c.mMode;
    game().mDemoPlay = c.mDemoPlay;
    main().setStatusFlag(aGame::kStatusItemBox);
    ASSERT_TRUE(loadUntilReady());
    EXPECT_EQ(main().mStatusFlag & aGame::kStatusItemBox, 0u);
    EXPECT_TRUE(uIdScreens::madeLog().empty());
    EXPECT_EQ(mPort.mHandshakes, 1);
    EXPECT_EQ(std::count(mPort.mWaitPoints.begin(), mPort.mWaitPoints.end(), 2), 0);
    EXPECT_EQ(mPort.mStageLoads.size(), 1u);
  }
}

// A story load opens the arrangement screen itself (no script drives it)
// and waits on it: without a player's finish the load does not end.
TEST_F(GameLoad, AStoryLoadOpensTheArrangementScreenAndWaitsForIt) {
  uIdScreens::reset();
  game().mPlayMode = cGameSys::kModeStory;
  game().mDemoPlay = 0;
  game().mStageEntryKind = 0;
  main().setStatusFlag(aGame::kStatusItemBox);
  EXPECT_FALSE(loadUntilReady(120));
  // Exactly one screen after up to 120 tries: the load waits on the one it opened and does not
  // open another each time.
  ASSERT_EQ(uIdScreens::madeLog().size(), 1u);
  EXPECT_STREQ(uIdScreens::madeLog()[0], "uIdItemBox00");
  ASSERT_NE(area().getScreen(aGame::kScreenItemBox), nullptr);
  EXPECT_TRUE(mPort.mStageLoads.empty());
}

// The range is closed at both ends: -1 is refused although it is below two, and so is the largest
// s32. The pause, the stop groups and the deal table come with every kind; only the area request
// depends on it.
TEST_F(GameLoad, StartRequestsTheStageAreaOnlyForEntryKindsUpToTwo) {
  const struct {
    s32 mKind;
    bool mbRequests;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}, {0x7fffffff, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mKind);
    mGame.reset();
    sNoxArea::get()->requestArea(nullptr);
    game().mStageEntryKind = c.mKind;
    area().start();
    EXPECT_TRUE(main().mStatusFlag & aGame::kStatusPause);
    EXPECT_EQ((main().getStopFlag(sNoxMain::kStopSys) & aGame::kStopGroups), aGame::kStopGroups);
    EXPECT_NE(area().getDealTable(), nullptr);
    const char* request = sNoxArea::get()->getRequest();
    if (c.mbRequests) {
      ASSERT_NE(request, nullptr);
      EXPECT_STREQ(request, "aS990");
      EXPECT_EQ(game().mSessionByte[0], 1);
      EXPECT_EQ(game().mSessionByte[1], 0);
    } else {
      EXPECT_EQ(request, nullptr);
    }
  }
}

TEST_F(GameLoad, StageAreaRequestReleasesStageSlotsOnlyWhenTheStageChanges) {
  sLoadMan* loader = sLoadMan::get();
  // Puts one archive into each of lists 3 to 7, so that a size of 1 means kept and 0 means
  // released.
  const auto fill = [loader] {
    for (u32 list : {3u, 4u, 5u, 6u, 7u}) {
      loader->selectList(list);
      loader->addArchive("stage\\held" + std::to_string(list), nullptr, false);
    }
  };
  const auto held = [loader](u32 list) { return loader->getList(list).size(); };
  game().mSessionByte[2] = 1;
  fill();
  // The request uses this mark up even when the stage stays the same.
  area().mNoItemBox = 1;
  EXPECT_TRUE(area().requestStageArea(kTestStage));
  EXPECT_EQ(area().mNoItemBox, 0);
  for (u32 list : {3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(held(list), 1u) << list;
  EXPECT_EQ(game().mSessionByte[2], 1);

  // Another stage: slots 4-7 go, and slot 3 under its mark (which is cleared).
  live().mProgress.mStage = 100;
  EXPECT_TRUE(area().requestStageArea(kTestStage));
  for (u32 list : {3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(held(list), 0u) << list;
  EXPECT_EQ(game().mSessionByte[2], 0);
  // The live stage is still 100 but the mark in mSessionByte[2] is now 0, so list 3 survives this
  // request while list 6 is emptied again.
  fill();
  EXPECT_TRUE(area().requestStageArea(kTestStage));
  EXPECT_EQ(held(3), 1u);
  EXPECT_EQ(held(6), 0u);
}

// A stage number without a matching class, negative or too large included, answers false and
// leaves the request empty. In a benchmark run the call answers true, yet it goes to the port as a
// benchmark start and still requests no area.
TEST_F(GameLoad, StageAreaRequestWithoutItsClassRequestsNothingAndBenchmarkStartsTheRun) {
  sNoxArea::get()->requestArea(nullptr);
  EXPECT_FALSE(area().requestStageArea(991));
  EXPECT_FALSE(area().requestStageArea(-5));
  EXPECT_FALSE(area().requestStageArea(123456));
  EXPECT_EQ(sNoxArea::get()->getRequest(), nullptr);
  game().mDemoPlay = 1;
  EXPECT_TRUE(area().requestStageArea(804));
  EXPECT_EQ(mPort.mBenchmarks, std::vector<s32>{804});
  EXPECT_EQ(sNoxArea::get()->getRequest(), nullptr);
}

TEST_F(GameFrame, UnloadWaitDropsTheStageAreaOnceAndEndsAfterEightFrames) {
  // Starts at 1 to count the final call that answers true: eight false answers bring it to 9,
  // which is 1 + kUnloadFrames.
  s32 calls = 1;
  while (!area().updateUnloadWait()) {
    ++calls;
    // Ends the test instead of looping forever if the wait never finishes.
    ASSERT_LT(calls, 50);
  }
  EXPECT_EQ(calls, 1 + aGame::kUnloadFrames);
  EXPECT_EQ(mPort.mDrops, 1);
  // A new state starts a new wait.
  area().setState(aGame::kStateRetry);
  // The false answer and the second drop show that the count began anew, although the earlier wait
  // had run to its end.
  EXPECT_FALSE(area().updateUnloadWait());
  EXPECT_EQ(mPort.mDrops, 2);
}

// The pause watch switches the sound into its pause mix when status 0x800
// comes, and back to the default mix when it goes; nothing between.
TEST_F(GameFrame, PauseWatchSwitchesTheSoundMixOnChangesOnly) {
  area().setState(aGame::kStatePlay);
  sNoxSound* sound = sNoxSound::get();
  // A mix that the watch does not choose in this test, so a needless switch would show.
  sound->setMode(sNoxSound::kModeScreen);
  area().update();
  EXPECT_EQ(sound->getMode(), u32(sNoxSound::kModeScreen)) << "no change, no switch";
  main().setStatusFlag(aGame::kStatusPause);
  area().update();
  EXPECT_EQ(sound->getMode(), u32(sNoxSound::kModePause));
  EXPECT_NE(sound->getMode(), u32(sNoxSound::kModeEvent)) << "pause and event are two mixes";
  main().clearStatusFlag(aGame::kStatusPause);
  area().update();
  EXPECT_EQ(sound->getMode(), u32(sNoxSound::kModeDefault));
}

// The flags are raised again before each call, as they would be by further deaths, and each call
// has to clear them and stay in play. The last part goes through update to show that the frame
// itself behaves the same way, with nothing sent to the peer.
TEST_F(GameFrame, VersusClearsDyingAndGameOverEveryFrameAndNeverEntersGameOver) {
  ASSERT_TRUE(nettest::openRecordedSession(false));
  game().mPlayMode = cGameSys::kModeVersus;
  area().setState(aGame::kStatePlay);
  for (int i = 0; i < 3; ++i) {
    main().setStatusFlag(aGame::kStatusDying | aGame::kStatusGameOver);
    EXPECT_FALSE(area().checkGameOver());
    EXPECT_EQ(main().mStatusFlag & (aGame::kStatusDying | aGame::kStatusGameOver), 0u);
    EXPECT_EQ(area().getState(), aGame::kStatePlay);
  }
  main().setStatusFlag(aGame::kStatusDying | aGame::kStatusGameOver);
  area().update();
  EXPECT_NE(area().getState(), aGame::kStateGameOver);
  EXPECT_TRUE(sent(5).empty());
}

TEST_F(GameFrame, StoryGameOverEntersItsStateOnceAndTellsThePeer) {
  // This machine waits at the jump's and the event's wait points: the game
  // over must release them, or the peer would wait on a machine that has left.
  ASSERT_TRUE(nettest::openRecordedSession(false));
  sNoxNetwork* network = sNoxNetwork::get();
  network->setWaitPoint(aGame::kSyncFlagJumpOut);
  network->setWaitPoint(aGame::kSyncFlagEventIn);
  nettest::sentLog().loopBack(*network);  // a host alone hears its own relays too
  ASSERT_TRUE(network->hasSyncFlag(0, aGame::kSyncFlagJumpOut));
  ASSERT_TRUE(network->hasSyncFlag(0, aGame::kSyncFlagEventIn));
  area().setState(aGame::kStatePlay);
  main().setStatusFlag(aGame::kStatusGameOver);
  EXPECT_TRUE(area().checkGameOver());
  EXPECT_EQ(area().getState(), aGame::kStateGameOver);
  EXPECT_FALSE(network->hasSyncFlag(0, aGame::kSyncFlagJumpOut));
  EXPECT_FALSE(network->hasSyncFlag(0, aGame::kSyncFlagEventIn));
  // The game-over flag is still set, but the area is already in that state, so the second call
  // does nothing and the peer gets a single message.
  EXPECT_FALSE(area().checkGameOver());
  EXPECT_EQ(sent(5), std::vector<s32>{0});
}

TEST_F(GameFrame, PlayTakesTheQuitAndRetryStatusFlags) {
  ASSERT_TRUE(nettest::openRecordedSession(false));
  area().setState(aGame::kStatePlay);
  main().setStatusFlag(aGame::kStatusRetry);
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStateRetry);
  EXPECT_EQ(sent(5), std::vector<s32>{3});
  // Cleared so that the second half sees the quit flag alone.
  main().clearStatusFlag(aGame::kStatusRetry);
  area().setState(aGame::kStatePlay);
  main().setStatusFlag(aGame::kStatusQuit);
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStateTitle);
}

// The guest is the member whose index differs from the host's: 1 against 0 is refused without a
// message, and 0 against 0 is taken and sends argument 3.
TEST_F(GameFrame, RetryIsRefusedToAnOnlineGuest) {
  ASSERT_TRUE(nettest::openRecordedSession(true));
  game().mOnlineSession = 1;
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  area().setState(aGame::kStatePlay);
  area().requestRetry();
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  EXPECT_TRUE(sent(5).empty());
  game().mMemberIndex = 0;
  area().requestRetry();
  EXPECT_EQ(area().getState(), aGame::kStateRetry);
  EXPECT_EQ(sent(5), std::vector<s32>{3});
  area().requestGameOver();  // not from the retry
  EXPECT_EQ(area().getState(), aGame::kStateRetry);
  area().enterBenchmarkEnd();
  EXPECT_EQ(area().getState(), aGame::kStateBenchmarkEnd);
  area().requestQuit();
  EXPECT_EQ(area().getState(), aGame::kStateTitle);
}

TEST_F(GameFrame, HeldScreensAreKilledWithTheirFlagClearedAndTheViewerNeedsItsClass) {
  tuGameEnemy* first = new tuGameEnemy;
  // Unlike the screen in the load test, this unit is handed to sUnit, so the test does not delete
  // it.
  ASSERT_TRUE(sUnit::get()->addUnit(5, first));
  area().holdScreen(aGame::kScreenGameOver, first);
  EXPECT_TRUE(first->isFix());
  // The fix mark has to be dropped before the kill, or the held screen would outlive it.
  area().killAllScreens();
  EXPECT_FALSE(first->isFix());
  EXPECT_FALSE(first->isAlive());
  EXPECT_EQ(area().getScreen(aGame::kScreenGameOver), nullptr);
  // The viewer screen is made by its class name, held unkillable, and a
  // second open replaces the first.
  area().openViewerScreen();
  cUnit* viewer = area().getScreen(aGame::kScreenViewer);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isFix());
  area().openViewerScreen();
  EXPECT_NE(area().getScreen(aGame::kScreenViewer), nullptr);
  EXPECT_FALSE(viewer->isFix());
  area().closeViewerScreen();
  EXPECT_EQ(area().getScreen(aGame::kScreenViewer), nullptr);
}

TEST_F(GameFrame, StageWaitAndStartReachPlayThroughTheWaitPoints) {
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStateStageStart);
  EXPECT_EQ(mPort.mWaitPoints, std::vector<s32>{4});
  s32 frames = 0;
  // The bound turns a state that never reaches play into a failed check instead of an endless
  // loop.
  while (area().getState() != aGame::kStatePlay && frames < 100) {
    area().update();
    frame();
    ++frames;
  }
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  // Comparing the whole list checks the order as well, and that neither wait point is reported
  // twice while the area waits.
  EXPECT_EQ(mPort.mWaitPoints, (std::vector<s32>{4, 5}));
  EXPECT_EQ(main().mStatusFlag & aGame::kStatusPause, 0u);
  EXPECT_EQ(main().getStopFlag(sNoxMain::kStopSys), 0u);
  EXPECT_TRUE(area().isPlaying() || !area().mInit);
}

// For these two stages one update moves on to the stage start with no wait point reported, where
// the test above sees wait point 4 on the same step.
TEST_F(GameFrame, JoinFreeStagesSkipTheWaitPoint) {
  for (s32 stage : {611, 615}) {
    mGame.reset();
    mPort = RecordingPort();
    live().mProgress.mStage = stage;
    area().update();
    EXPECT_EQ(area().getState(), aGame::kStateStageStart) << stage;
    EXPECT_TRUE(mPort.mWaitPoints.empty()) << stage;
  }
}

}  // namespace
}  // namespace gametest
