// The in-game area's screens and the states that show them: the pause
// screen or benchmark overlay held for the stage, the benchmark run's end
// keys, the motion-blur switch, the event viewer's jumps, and the event,
// chapter-end, game-over, retry, quit, return-to-title and benchmark-end
// states.
#include <algorithm>
#include <cstring>
#include <utility>

#include "game/flow/area/aGameState.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "input/sKeyboard.h"
#include "input/sPad.h"
#include "render/device/sRender.h"
#include "render/filter/uMotionBlurFilter.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tests/game/net/RecordingSessionManager.h"

// A player of character 2 (kind id word 0x01IIIIVV: kind 1, character 2).
class tuGameStatePlayer2 : public uPlayer {
  ZE_DTI_DECLARE(tuGameStatePlayer2)
};
ZE_DTI_DEFINE(tuGameStatePlayer2, uPlayer, 0, 0x01000280)

namespace {

using gametest::GameWorld;

struct ScreenPort : gametest::RecordingPort {
  bool mbStorageFlag = true;
  bool isUserStorageFlagSet(s32) override { return mbStorageFlag; }
};

class GameState : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    aGame::setPort(&mScreenPort);
    startStorySession();
    install(aGame::kStateEvent, &aGame::updateEventStateFull);
    install(aGame::kStateChapterEnd, &aGame::updateChapterEndStateFull);
    install(aGame::kStateGameOver, &aGame::updateGameOverStateFull);
    install(aGame::kStateRetry, &aGame::updateRetryStateFull);
    install(aGame::kStateQuit, &aGame::updateQuitState);
    install(aGame::kStateTitle, &aGame::updateTitleStateFull);
    install(aGame::kStateBenchmarkEnd, &aGame::updateBenchmarkEndState);
  }
  void TearDown() override {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) aGame::setStateHandler(it->first, it->second);
    mBenchmark.reset();
    GameWorld::TearDown();
  }
  void install(u8 state, aGame::StateHandler handler) {
    mSaved.emplace_back(state, aGame::getStateHandler(state));
    aGame::setStateHandler(state, handler);
  }
  // One frame of the area and of the systems it talks to.
  void step(s32 frames = 1) {
    for (s32 i = 0; i < frames; ++i) {
      area().update();
      frame();
    }
  }
  // Frames until the state is `state` (false past `limit`).
  bool runUntilState(u8 state, s32 limit = 200) {
    for (s32 i = 0; i < limit; ++i) {
      if (area().getState() == state) return true;
      step();
    }
    return area().getState() == state;
  }
  template <class T>
  T* screen(aGame::Screen kind) {
    cUnit* unit = area().getScreen(kind);
    return unit ? unit->castTo<T>() : nullptr;
  }
  sNoxBenchmark& benchmark() {
    if (!mBenchmark) mBenchmark = std::make_unique<sNoxBenchmark>();
    return *mBenchmark;
  }
  const char* requestedArea() const { return sNoxArea::get()->getRequest(); }

  ScreenPort mScreenPort;
  std::unique_ptr<sNoxBenchmark> mBenchmark;
  std::vector<std::pair<u8, aGame::StateHandler>> mSaved;
};

// ---- Stage start

TEST_F(GameState, StageStartHoldsThePauseScreenOrTheBenchmarkOverlayAndSavesTheCheckpoint) {
  struct Case {
    u8 mDemoPlay;
    aGame::Screen mHeld;
    aGame::Screen mNotHeld;
    bool mbCheckpoint;
  };
  for (const Case& c : {Case{0, aGame::kScreenPause, aGame::kScreenBenchmark, true},
                        Case{1, aGame::kScreenBenchmark, aGame::kScreenPause, false}}) {
    SCOPED_TRACE(int(c.mDemoPlay));
    mGame.reset();
    game().mDemoPlay = c.mDemoPlay;
    game().mBenchmarkKind = 1;
    area().setState(aGame::kStateStageStart);
    step();
    cUnit* held = area().getScreen(c.mHeld);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isFix()) << "held screens are unkillable while held";
    EXPECT_EQ(area().getScreen(c.mNotHeld), nullptr);
    if (auto* overlay = held->castTo<uIdBenchmark00>()) {
      EXPECT_EQ(overlay->mVariant, 1);
    }
    EXPECT_EQ(area().hasCheckpoint(), c.mbCheckpoint) << "benchmark runs never save a checkpoint";
    // The pause screen lives for the whole stage: later frames keep the same unit.
    step(3);
    EXPECT_EQ(area().getScreen(c.mHeld), held);
  }
}

TEST_F(GameState, AJumpPendingAtStageStartIsTakenAsAStageStartJump) {
  aGame::JumpRecord record;
  record.mJumpNo = 5;
  area().setState(aGame::kStateStageStart);
  step();
  area().requestAreaJump(record);
  ASSERT_TRUE(runUntilState(aGame::kStateAreaJump, 20));
  EXPECT_EQ(area().mJumpCurrent, 5);
  EXPECT_EQ(area().mJumpSave, 1) << "a jump taken at stage start saves a kind-3 checkpoint afterwards";
}

TEST_F(GameState, StageStartHoldsThePlayersUntilTheStageOpensForPlay) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  // A guest whose host has gone goes straight to play: no stage-start
  // actions follow there, so the state lets its hold go itself.
  for (const bool guestAlone : {false, true}) {
    SCOPED_TRACE(guestAlone);
    mGame.reset();
    if (guestAlone) sNoxNetwork::get()->openSession(1, 0, &nettest::sentLog());
    area().setState(aGame::kStateStageStart);
    step();
    EXPECT_EQ(area().isPlayerStopped(0), 1);
    EXPECT_EQ(area().isPlayerStopped(1), 0) << "no player in slot 1";
    ASSERT_TRUE(runUntilState(aGame::kStatePlay, 40));
    EXPECT_EQ(area().isPlayerStopped(0), 0);
    sNoxNetwork::get()->clearSessionState();
  }
}

// ---- Event viewer

TEST_F(GameState, ViewerEntriesMapToTheirJumpsAndStepThroughTheUnlockedOnes) {
  // Entry keys give their area flag index as the jump; outside 0-52 no jump.
  for (auto [entry, jump] : {std::pair{0, 49}, {1, 0}, {5, 15}, {52, 55}, {53, -1}, {-1, -1}})
    EXPECT_EQ(aGame::getViewerEntryJump(entry), jump) << entry;

  cSystemInfo& records = info().getLiveSystemInfo();
  records.setBit(cSystemInfo::kSetB, 7);
  records.setBit(cSystemInfo::kSetB, 19);
  game().mViewerWord[1] = 0;
  game().mViewerDone = 0;
  area().mJumpLast = 49;
  EXPECT_EQ(area().chooseNextViewerJump(), 50) << "entry 0's jump 49 is followed by jump 50";
  area().mJumpLast = 50;
  EXPECT_EQ(area().chooseNextViewerJump(), aGame::getViewerEntryJump(7));
  EXPECT_EQ(game().mViewerWord[1], 7);
  area().mJumpLast = aGame::getViewerEntryJump(7);
  EXPECT_EQ(area().chooseNextViewerJump(), aGame::getViewerEntryJump(19));
  EXPECT_EQ(area().chooseNextViewerJump(), -1) << "past the last unlocked entry";
  EXPECT_EQ(game().mViewerDone, 1);
  area().mJumpLast = 49;
  EXPECT_EQ(area().chooseNextViewerJump(), -1) << "a done run takes no chained jump";
}

TEST_F(GameState, AViewerRunTakesTheSelectedEntrysJumpAtStageStart) {
  game().mMenuReturn = 2;
  game().mViewerWord[1] = 5;
  area().setState(aGame::kStateStageStart);
  ASSERT_TRUE(runUntilState(aGame::kStateAreaJump, 20));
  EXPECT_EQ(area().mJumpCurrent, aGame::getViewerEntryJump(5));
  EXPECT_EQ(area().mJumpSave, 0) << "viewer jumps place and save nothing";
  EXPECT_FALSE(area().hasCheckpoint());
}

// ---- Benchmark run

TEST_F(GameState, BenchmarkRunEndsOnTheBackKeysTheEndByteOrALostWindow) {
  struct Case {
    const char* mName;
    s32 mStage;
    u32 mPadTrg;
    u32 mKey;  // keyboard key pressed this frame, 0 none
    u8 mEndByte;
    bool mbFullScreen;  // the headless window is never active
    bool mbEnds;
  };
  const Case cases[] = {
      {"nothing pressed", 800, 0, 0, 0, false, false},
      {"pad button 1", 800, 0x2, 0, 0, false, true},
      {"another pad button", 800, 0x1, 0, 0, false, false},
      {"keyboard back", 801, 0, 0x08, 0, false, true},
      {"keyboard Esc, the key the overlay names", 801, 0, 0x1B, 0, false, true},
      {"another key", 801, 0, 0x20, 0, false, false},
      {"end byte", 802, 0, 0, 1, false, true},
      {"inactive full-screen window", 800, 0, 0, 0, true, true},
      {"stage 803 keeps running", 803, 0x2, 0x1B, 0, true, false},
  };
  ASSERT_NE(sRender::get(), nullptr);
  const bool fullScreen = sRender::get()->mbFullScreenEnable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    game().mDemoPlay = 1;
    live().mProgress.mStage = c.mStage;
    benchmark().mBenchmarkState = sBenchmark::kStateMeasure;
    benchmark().mMaxFrameTime = 3600;
    benchmark().mCancelled = false;
    benchmark().mEnded = c.mEndByte;
    sPad::get()->mPad[0].Trg = c.mPadTrg;
    std::memset(sKeyboard::get()->mTrg, 0, sizeof(sKeyboard::get()->mTrg));
    if (c.mKey) sKeyboard::get()->mTrg[c.mKey / 32] |= 1u << (c.mKey % 32);
    sRender::get()->mbFullScreenEnable = c.mbFullScreen;
    area().mInit = true;
    area().setState(aGame::kStatePlay);
    area().update();
    // Stopped: the measuring ends at the next move, cancelled by the player.
    EXPECT_EQ(benchmark().mMaxFrameTime, c.mbEnds ? 0u : 3600u);
    EXPECT_EQ(benchmark().mCancelled, c.mbEnds);
    if (c.mbEnds) {
      EXPECT_EQ(benchmark().mEnded, 1);
    }
  }
  // An idle benchmark system is left alone whatever is pressed.
  benchmark().mBenchmarkState = sBenchmark::kStateIdle;
  benchmark().mMaxFrameTime = 3600;
  benchmark().mEnded = 1;
  area().update();
  EXPECT_EQ(benchmark().mMaxFrameTime, 3600u);
  benchmark().mEnded = 0;
  sPad::get()->mPad[0].Trg = 0;
  std::memset(sKeyboard::get()->mTrg, 0, sizeof(sKeyboard::get()->mTrg));
  sRender::get()->mbFullScreenEnable = fullScreen;
}

// ---- Motion blur

TEST_F(GameState, MotionBlurFollowsItsStatusFlagsOrTheForceAndSwitchesEveryFilter) {
  auto* first = new uMotionBlurFilter;
  auto* second = new uMotionBlurFilter;
  ASSERT_TRUE(sUnit::get()->addUnit(uMotionBlurFilter::kMoveLine, first));
  ASSERT_TRUE(sUnit::get()->addUnit(uMotionBlurFilter::kMoveLine, second));
  first->setDraw(false);
  second->setDraw(false);
  struct Case {
    u32 mStatus;
    bool mbForce;
    bool mbOn;
  };
  for (const Case& c : {Case{0x20000, false, true}, Case{0, false, false}, Case{0x10000000, false, true},
                        Case{0x10000000, false, true}, Case{0, true, true}, Case{0, false, false}}) {
    main().clearStatusFlag(0x20000 | 0x10000000);
    main().setStatusFlag(c.mStatus);
    area().updateMotionBlur(c.mbForce);
    EXPECT_EQ(area().mMotionBlurOn, c.mbOn ? 1 : 0);
    EXPECT_EQ((first->mFlags & cUnit::kFlagTrans) != 0, c.mbOn);
    EXPECT_EQ((second->mFlags & cUnit::kFlagTrans) != 0, c.mbOn);
  }
  // Only a change is applied: a filter switched by someone else stays so.
  first->setDraw(true);
  area().updateMotionBlur(false);
  EXPECT_TRUE(first->mFlags & cUnit::kFlagTrans);
  first->kill();
  second->kill();
}

// ---- State 15: benchmark end

TEST_F(GameState, BenchmarkEndShowsItsResultThenRepeatsTheRunOrReturnsToTheTitle) {
  struct Case {
    u8 mKind;
    bool mbTimedOut;
    s32 mStage;  // -1: back to the title
  };
  for (const Case& c : {Case{0, true, 803}, Case{1, true, 804}, Case{7, true, 800}, Case{0, false, -1}}) {
    SCOPED_TRACE(int(c.mKind));
    mGame.reset();
    mScreenPort.mBenchmarks.clear();
    sNoxArea::get()->requestArea(nullptr);
    game().mDemoPlay = 1;
    game().mBenchmarkKind = c.mKind;
    benchmark().mBenchmarkState = sBenchmark::kStateMeasure;
    benchmark().mMaxFrameTime = 3600;
    benchmark().mStartedFromMenu = false;
    area().enterBenchmarkEnd();
    step();
    EXPECT_EQ(benchmark().mMaxFrameTime, 0u) << "the run is stopped first";
    benchmark().mBenchmarkState = sBenchmark::kStateIdle;
    benchmark().mIntroTime = 0.0f;
    game().mDemoPlay = 0;
    for (s32 i = 0; i < 60 && !area().getScreen(aGame::kScreenBenchmarkEnd); ++i) step();
    auto* result = screen<uIdBenchEd00>(aGame::kScreenBenchmarkEnd);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 154);
    step(5);
    EXPECT_EQ(area().getState(), aGame::kStateBenchmarkEnd) << "waits for the screen";
    if (c.mbTimedOut)
      result->mTimedOut = 1;
    else
      result->mDone = 1;
    const u8 next = c.mStage < 0 ? aGame::kStateTitle : aGame::kStateStageStart;
    ASSERT_TRUE(runUntilState(next, 100));
    if (c.mStage < 0) {
      EXPECT_TRUE(mScreenPort.mBenchmarks.empty());
      EXPECT_EQ(benchmark().mIntroTime, 0.0f) << "no run prepared";
    } else {
      // The repeat is prepared as the title menu prepares a run: on its
      // stage, the whole chain from the menu.
      EXPECT_EQ(game().mDemoPlay, 1);
      EXPECT_FLOAT_EQ(benchmark().mIntroTime, sNoxBenchmark::kIntroSeconds);
      EXPECT_EQ(benchmark().mKind, sNoxBenchmark::kindOfStage(c.mStage));
      EXPECT_TRUE(benchmark().mStartedFromMenu);
      EXPECT_TRUE(benchmark().mBenchmarkAll);
      EXPECT_EQ(mScreenPort.mBenchmarks, std::vector<s32>{c.mStage});
    }
  }
}

// ---- State 7: chapter end

TEST_F(GameState, ChapterEndSendsTheRecordsShowsTheResultAndGoesOnOrQuits) {
  struct Case {
    s32 mChapter;
    bool mbStatus4;
    bool mbLast;
    bool mbLeave;
    // The live record after the screen, unless it quits.
    s32 mNextChapter, mNextProgress, mNextStage, mNextVariant;
  };
  // A new chapter's first row names its own stage and area over the jump's
  // (200/2); the chapter after 15 starts the story over at 1000, keeps its
  // word and the jump's stage.
  for (const Case& c : {Case{15, false, true, false, 15, 1000, 200, 2}, Case{3, true, true, false, 4, 3400, 109, 0},
                        Case{0, true, false, false, 1, 1360, 114, 2}, Case{3, false, false, true, 3, 0, 0, 0}}) {
    SCOPED_TRACE(c.mChapter);
    // A session with a guest: the summaries go to it.
    ASSERT_TRUE(nettest::openRecordedSession(true));
    mGame.reset();
    sNoxArea::get()->requestArea(nullptr);
    nettest::sentLog().forget();
    main().clearStatusFlag(0x4 | aGame::kStatusItemBox);
    if (c.mbStatus4) main().setStatusFlag(0x4);
    live().mProgress.mChapter = c.mChapter;
    live().mProgress.mVariant = 0;
    live().mProgress.mChapterStart = 0;
    live().mProgress.mProgress = 0;
    game().mStageEntryKind = 0;
    game().mSessionState = 0;
    game().mFinishedMask = 1;  // a slot change waiting for the join check
    area().mNextStage = 200;
    area().mNextArea = 2;
    area().setState(aGame::kStateChapterEnd);
    for (s32 i = 0; i < 80 && !area().getScreen(aGame::kScreenChapterEnd); ++i) step();
    auto* result = screen<uIdChapEd00>(aGame::kScreenChapterEnd);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mChapter, c.mChapter);
    EXPECT_EQ(result->mLastChapter, c.mbLast ? 1 : 0);
    EXPECT_EQ(area().mMotionBlurOn, 1) << "forced on under the chapter screen";
    // Slot 0 has a user, slot 1 (the computer partner) none.
    EXPECT_EQ(sent(aGame::kGameFlowChapterRecord), std::vector<s32>{0});
    EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 154);
    if (c.mbLeave)
      result->mLeave = 1;
    else
      result->mDone = 1;
    if (c.mbLeave) {
      ASSERT_TRUE(runUntilState(aGame::kStateQuit, 60));
      EXPECT_EQ(live().mProgress.mChapter, c.mChapter) << "a quit leaves the chapter where it was";
      EXPECT_EQ(live().mProgress.mProgress, 0);
      continue;
    }
    for (s32 i = 0; i < 60 && !requestedArea(); ++i) step();
    ASSERT_NE(requestedArea(), nullptr);
    EXPECT_STREQ(requestedArea(), "aGame");
    EXPECT_EQ(live().mProgress.mStage, c.mNextStage);
    EXPECT_EQ(live().mProgress.mVariant, c.mNextVariant) << "the next stage's area goes with it";
    EXPECT_EQ(live().mProgress.mChapter, c.mNextChapter);
    EXPECT_EQ(live().mProgress.mProgress, c.mNextProgress);
    EXPECT_EQ(live().mProgress.mChapterStart, c.mChapter < 15 ? 1 : 0) << "a new chapter starts";
    EXPECT_EQ(game().mStageEntryKind, 2);
    EXPECT_TRUE(main().mStatusFlag & aGame::kStatusItemBox);
    EXPECT_EQ(game().mFinishedMask, 0u) << "the join check ran";
    EXPECT_EQ(game().mSessionState, aGame::kSessionWaiting);
  }
}

// The players go into the live record when the chapter's fade is over, before
// anything unloads: the next chapter's area builds them from it. Player 0 is
// changed only after the record was taken: the record keeps the first state.
TEST_F(GameState, ChapterEndTakesThePlayersIntoTheLiveRecordWhenItsFadeEnds) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  player->mLife = 37;
  player->mGold = 1234;
  player->mPos = ZeVector3(-1220.0f, 0.0f, 900.0f);
  const cPlayerInfo::Header& header = live().mPlayer.block(cPlayerInfo::kLive).mHeader[0];
  ASSERT_NE(header.mLife, 37) << "the fixture's record already holds the player";
  area().mNextStage = 114;
  area().mNextArea = 2;
  area().setState(aGame::kStateChapterEnd);
  step();  // the fade starts
  EXPECT_NE(header.mLife, 37) << "taken before the fade ended";
  for (s32 i = 0; i < 80 && header.mLife != 37; ++i) step();
  EXPECT_EQ(header.mLife, 37);
  EXPECT_EQ(header.mStateWord[0], 1234) << "the money";
  EXPECT_FLOAT_EQ(header.mPos[0], -1220.0f);
  EXPECT_FLOAT_EQ(header.mPos[2], 900.0f);
  player->mLife = 5;
  for (s32 i = 0; i < 80 && !area().getScreen(aGame::kScreenChapterEnd); ++i) step();
  ASSERT_NE(area().getScreen(aGame::kScreenChapterEnd), nullptr);
  EXPECT_EQ(header.mLife, 37) << "taken again after the fade";
}

// ---- State 9: game over

TEST_F(GameState, GameOverShowsItsScreenCountsADeathAndContinuesOrQuits) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit);
    mGame.reset();
    sNoxArea::get()->requestArea(nullptr);
    main().clearStatusFlag(aGame::kStatusQuit);
    main().setStopFlagWord(0, sNoxMain::kStopSys);  // a new area starts with the stop bits clear
    live().mStats[0].mCount[0] = 2;
    game().mSessionState = 0;
    game().mFinishedMask = 1;  // a slot change waiting for the join check
    area().setState(aGame::kStateGameOver);
    step();
    auto* over = screen<uIdGameover00>(aGame::kScreenGameOver);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(live().mStats[0].mCount[0], 3u) << "one death for each active slot";
    EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 151);
    step(5);
    EXPECT_FALSE(main().getStopFlag(sNoxMain::kStopSys) & 0x40000000u);
    over->mPhase[0] = 1;
    step();
    EXPECT_TRUE(main().getStopFlag(sNoxMain::kStopSys) & 0x40000000u) << "first phase over";
    EXPECT_EQ(area().getState(), aGame::kStateGameOver);
    if (quit) main().setStatusFlag(aGame::kStatusQuit);
    over->mPhase[1] = 1;
    if (quit) {
      ASSERT_TRUE(runUntilState(aGame::kStateQuit, 80));
      continue;
    }
    for (s32 i = 0; i < 80 && !requestedArea(); ++i) step();
    ASSERT_NE(requestedArea(), nullptr);
    EXPECT_STREQ(requestedArea(), "aGame");
    EXPECT_EQ(game().mStageEntryKind, 2);
    EXPECT_EQ(game().mFinishedMask, 0u) << "a continue runs the join check";
    EXPECT_EQ(game().mSessionState, aGame::kSessionWaiting);
  }
}

TEST_F(GameState, GameOverQuitStoresTheResultsOfAMatchThatHasEnded) {
  game().mPlayMode = cGameSys::kModeSkirm;
  for (const auto& [phase, stored] : {std::pair{3, true}, std::pair{1, false}}) {
    SCOPED_TRACE(phase);
    mGame.reset();
    game().mMatchPhase = phase;
    main().setStatusFlag(aGame::kStatusQuit);
    area().setState(aGame::kStateGameOver);
    area().setStep(aGameState::kOverUnload);
    ASSERT_TRUE(runUntilState(aGame::kStateQuit, 40));
    EXPECT_EQ(area().mResultsStored, stored ? 1 : 0);
  }
  main().clearStatusFlag(aGame::kStatusQuit);
}

// ---- State 10: retry

TEST_F(GameState, RetryArrangesItemsForAJoiningMemberElseByTheStageRules) {
  struct Case {
    const char* mName;
    s32 mStage;
    s32 mSessionState;
    bool mbItemBox;
  };
  const Case cases[] = {
      {"member joining, stage without a box", 100, aGame::kSessionJoining, true},
      {"nobody joining, stage without a box", 100, 0, false},
      {"nobody joining, stage with a box", 200, 0, true},
      {"member joining, join-free stage", 611, aGame::kSessionJoining, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    sNoxArea::get()->requestArea(nullptr);
    main().clearStatusFlag(aGame::kStatusItemBox);
    live().mProgress.mStage = c.mStage;
    game().mSessionState = c.mSessionState;
    area().setState(aGame::kStateRetry);
    for (s32 i = 0; i < 80 && !requestedArea(); ++i) step();
    ASSERT_NE(requestedArea(), nullptr);
    EXPECT_STREQ(requestedArea(), "aGame");
    EXPECT_EQ((main().mStatusFlag & aGame::kStatusItemBox) != 0, c.mbItemBox);
  }
  game().mSessionState = 0;
}

TEST_F(GameState, GameOverHasThePartnerCallTheFallenPlayerWhileItIsStillUp) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* fallen = sPlayer::get()->createPlayer(&tuGameStatePlayer2::DTI, 0);
  uPlayer* partner = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_TRUE(fallen && partner);
  fallen->mLife = 0;
  partner->mLife = 100;
  fallen->mpPartner[1] = partner;
  const s32 character = 2;
  struct Case {
    const char* mName;
    bool mbGameOver;
    s32 mPartnerLife;
    s32 mVoice;  // -1: none
  };
  for (const Case& c : {Case{"partner up", true, 100, 67 + character}, Case{"partner down", true, 1, -1},
                        Case{"no game-over flag", false, 100, -1}}) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    partner->mVoiceNo = -1;
    partner->mLife = s16(c.mPartnerLife);
    main().clearStatusFlag(aGame::kStatusGameOver);
    if (c.mbGameOver) main().setStatusFlag(aGame::kStatusGameOver);
    area().setState(aGame::kStateGameOver);
    area().update();
    EXPECT_EQ(partner->mVoiceNo, c.mVoice);
  }
}

// The dying flag makes every player count as out of play (his computer
// partner stops), so a player down with time left to be helped up must not
// raise it; one whose time has run out, or who is dead, does, and it goes
// once nobody is down or dead any more, though it counts itself as out of play.
TEST_F(GameState, TheDyingFlagWaitsForTheDownTimeAndGoesWhenThePlayerIsUp) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  uPlayer* partner = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_TRUE(player && partner);
  game().mActiveMask = 0x3;
  partner->mLife = 100;
  area().setState(aGame::kStatePlay);
  struct Case {
    const char* mName;
    s32 mLife;
    f32 mDownTime;
    bool mbDying;
  };
  // In this order: each row starts from the flag the one before left.
  for (const Case& c : {Case{"up", 100, 0.0f, false}, Case{"down, time left", 1, 5.0f, false},
                        Case{"down, time run out", 1, 0.0f, true}, Case{"helped up", 100, 0.0f, false},
                        Case{"dead", 0, 0.0f, true}, Case{"up again", 100, 0.0f, false}}) {
    SCOPED_TRACE(c.mName);
    player->mLife = s16(c.mLife);
    player->mDownTimer = c.mDownTime;
    area().checkGameOver();
    EXPECT_EQ((main().mStatusFlag & aGame::kStatusDying) != 0, c.mbDying);
    EXPECT_EQ(partner->isInactive(), c.mbDying);
  }
}

TEST_F(GameState, GameOverWhoseScreenDiesStillMovesOn) {
  area().setState(aGame::kStateGameOver);
  step();
  ASSERT_NE(area().getScreen(aGame::kScreenGameOver), nullptr);
  area().killScreen(aGame::kScreenGameOver);
  for (s32 i = 0; i < 80 && !requestedArea(); ++i) step();
  ASSERT_NE(requestedArea(), nullptr);
  EXPECT_STREQ(requestedArea(), "aGame");
}

// ---- State 11: quit, and state 12: return to the title

TEST_F(GameState, QuitShowsTheStorageNoticeOnlyWhileAUsersStorageFlagIsClear) {
  // Flags set: straight back to the title.
  mScreenPort.mbStorageFlag = true;
  area().setState(aGame::kStateQuit);
  step();
  ASSERT_NE(requestedArea(), nullptr);
  EXPECT_STREQ(requestedArea(), "aDemo");
  EXPECT_EQ(area().getScreen(aGame::kScreenPause), nullptr);

  // A flag clear: the pause screen comes back in notice mode and names the next state.
  mGame.reset();
  sNoxArea::get()->requestArea(nullptr);
  mScreenPort.mbStorageFlag = false;
  area().setState(aGame::kStateQuit);
  step(3);
  auto* notice = screen<uIdPause00>(aGame::kScreenPause);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->mNotice, 1);
  EXPECT_EQ(requestedArea(), nullptr);
  EXPECT_EQ(area().getState(), aGame::kStateQuit);
  notice->mNextState = 99;  // out of range: ignored
  step();
  EXPECT_EQ(area().getState(), aGame::kStateQuit);
  notice->mNextState = aGame::kStateTitle;
  step();
  EXPECT_EQ(area().getState(), aGame::kStateTitle);

  // A notice killed elsewhere leaves nothing to wait for: back to the title.
  mGame.reset();
  sNoxArea::get()->requestArea(nullptr);
  area().setState(aGame::kStateQuit);
  step();
  ASSERT_NE(area().getScreen(aGame::kScreenPause), nullptr);
  area().killScreen(aGame::kScreenPause);
  step();
  ASSERT_NE(requestedArea(), nullptr);
  EXPECT_STREQ(requestedArea(), "aDemo");
}

TEST_F(GameState, ReturnToTitleWaitsForTheNetworkThenFadesUnloadsAndAsksForTheTitle) {
  game().mOnlineSession = 1;
  game().mSessionState = 3;
  main().setStatusFlag(aGame::kStatusQuit);
  sNoxNetwork::get()->setBusy(true);
  area().setState(aGame::kStateTitle);
  step(10);
  EXPECT_EQ(area().getStep(), 1) << "the session is being left";
  EXPECT_EQ(requestedArea(), nullptr);
  sNoxNetwork::get()->setBusy(false);
  for (s32 i = 0; i < 80 && !requestedArea(); ++i) step();
  ASSERT_NE(requestedArea(), nullptr);
  EXPECT_STREQ(requestedArea(), "aDemo");
  EXPECT_EQ(game().mOnlineSession, 0);
  EXPECT_EQ(game().mSessionState, 0);
  EXPECT_FALSE(main().mStatusFlag & aGame::kStatusQuit);
  EXPECT_GE(mScreenPort.mDrops, 1) << "the stage area is dropped";
}

// ---- State 5: event

TEST_F(GameState, EventStateWaitsForTheScriptThenReturnsToPlayWithTheStageStartActions) {
  game().mSessionByte[0] = 1;  // full-save mark
  main().setStatusFlag(aGame::kStatusEvent);
  area().mJumpSave = 1;
  area().setState(aGame::kStateEvent);
  step(20);
  EXPECT_EQ(area().getState(), aGame::kStateEvent) << "event mode is still on";
  EXPECT_EQ(mScreenPort.mWaitPoints, std::vector<s32>{10});
  main().clearStatusFlag(aGame::kStatusEvent);
  ASSERT_TRUE(runUntilState(aGame::kStatePlay, 30));
  EXPECT_EQ(mScreenPort.mWaitPoints, (std::vector<s32>{10, 11}));
  EXPECT_TRUE(area().mSaveRequest == 1 || (main().mStatusFlag & aGame::kStatusSaveFull))
      << "the stage-start actions ask for a full save";
  EXPECT_FALSE(main().mStatusFlag & aGame::kStatusPause);
}

// A camera for view 0 of the camera system.
class tGameStateCamera : public uCamera {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

TEST_F(GameState, EventStateKeepsTheViewCameraStillWhileItsWaitRuns) {
  tGameStateCamera camera;
  const auto moving = [&camera] { return (camera.mFlags & cUnit::kFlagMove) != 0; };
  // The wait ends as planned, or a game over cuts it short.
  for (const bool gameOver : {false, true}) {
    SCOPED_TRACE(gameOver);
    // Play lays the views out again: the camera goes back into view 0.
    sNoxCamera::get()->setView(0, &camera, true);
    mGame.reset();
    main().clearStatusFlag(aGame::kStatusGameOver);
    main().setStatusFlag(aGame::kStatusEvent);
    mScreenPort.mbWaitDone = false;
    area().setState(aGame::kStateEvent);
    step(3);
    EXPECT_FALSE(moving());
    if (gameOver) main().setStatusFlag(aGame::kStatusGameOver);
    mScreenPort.mbWaitDone = true;
    step();
    EXPECT_TRUE(moving());
    EXPECT_EQ(area().getState(), gameOver ? aGame::kStatePlay : aGame::kStateEvent);
  }
  main().clearStatusFlag(aGame::kStatusGameOver | aGame::kStatusEvent);
  sNoxCamera::get()->setView(0, nullptr, true);
}

TEST_F(GameState, EventStateRunsTheSessionWatchAndTheJoinLatch) {
  main().setStatusFlag(aGame::kStatusEvent);
  // The notice of a member that left runs out and the session waits again.
  game().mSessionState = aGame::kSessionJoinLeft;
  area().mSessionTimer = 0.05f;
  area().mJoinLatch = 1;
  area().setState(aGame::kStateEvent);
  step(3);
  EXPECT_EQ(area().getState(), aGame::kStateEvent);
  EXPECT_EQ(game().mSessionState, aGame::kSessionWaiting);
  EXPECT_EQ(area().mJoinLatch, 0) << "nobody is joining";
  main().clearStatusFlag(aGame::kStatusEvent);
  game().mSessionState = 0;
}

TEST_F(GameState, EventStateShowsTheChapterTitleForAStageThatBeganWithAJump) {
  live().mProgress.mChapterStart = 1;
  game().mActiveMask = 3;
  main().setStatusFlag(aGame::kStatusEvent);
  area().mJumpSave = 1;
  // Both slots have a view, so their titles run (a title whose player has
  // no view ends by itself).
  tcameraviews::keyViewsInOrder(*sNoxCamera::get());
  for (s32 n = 0; n < 4; ++n) game().setSlotState(n, n);  // the views' keys when the views are laid out
  area().setState(aGame::kStateEvent);
  step(6);
  const std::vector<const char*>& made = uIdScreens::madeLog();
  EXPECT_EQ(std::count_if(made.begin(), made.end(), [](const char* n) { return std::strcmp(n, "uIdChapSt00") == 0; }),
            2)
      << "two slots outside versus";
  auto* first = screen<uIdChapSt00>(aGame::kScreenChapterStart0);
  auto* second = screen<uIdChapSt00>(aGame::kScreenChapterStart1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->mSlot, 0);
  EXPECT_EQ(second->mSlot, 1);
  EXPECT_EQ(area().getScreen(aGame::kScreenChapterStart2), nullptr) << "two slots outside versus";
  EXPECT_EQ(live().mProgress.mChapterStart, 0) << "the mark is taken once";
}

}  // namespace
