// Stage transitions of the in-game area: the jump tables, the game-over rules
// of area jumps, the replaced game over of stage 114, the play state's
// handling of pending requests and the placing of players after a jump.
#include <gtest/gtest.h>

#include "core/unit/sUnit.h"
#include "game/flow/aGame.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cGameSys.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sNoxArea.h"
#include "game/flow/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {

// Checks how aGame moves from one state to the next when a jump, stage change, chapter end, event
// or game over is asked for. Static lookups are tested alone. Single decisions are tested by
// setting the progress or a request and calling the deciding method. Whole sequences run through
// GameTransitionFrames, which steps the area and the units together. Requests wait in the area's
// fields until checkPlayRequests takes them, and a state that needs another area leaves its name
// with sNoxArea, where the tests read it.
struct GameTransition : ::testing::Test {
  GameTransition() { mpGame = new aGame; }
  ~GameTransition() override { delete mpGame; }
  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }
  cGameInfo::Progress& progress() { return live().mProgress; }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  aGame* mpGame = nullptr;
};

TEST(GameTransitionTables, FinishedJumpsRouteByTheFirstTableThatHasThem) {
  const aGame::JumpTarget* end = aGame::findChapterEndJump(16);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->mStage, 114);
  EXPECT_EQ(end->mArea, 2);
  const aGame::JumpTarget* change = aGame::findStageChangeJump(47);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->mStage, 611);
  // Jump 47 is listed only as a stage change, so the chapter-end lookup must miss it.
  EXPECT_EQ(aGame::findChapterEndJump(47), nullptr);
  EXPECT_EQ(aGame::findStageChangeJump(-1), nullptr);  // the lists' end mark matches nothing
  EXPECT_EQ(aGame::findChainedJump(13), 14);
  EXPECT_EQ(aGame::findChainedJump(32), 33);
  EXPECT_EQ(aGame::findChainedJump(49), 50);
  // A chain is one step long here: 13 leads to 14, and 14 leads nowhere.
  EXPECT_EQ(aGame::findChainedJump(14), -1);
}

TEST(GameTransitionTables, JumpsOutOfAGameOverResistIt) {
  for (s32 jump : {0, 1, 16, 18, 26, 28, 50}) EXPECT_TRUE(aGame::isJumpAbortedByGameOver(jump)) << jump;
  EXPECT_FALSE(aGame::isJumpAbortedByGameOver(17));
  EXPECT_FALSE(aGame::isJumpAbortedByGameOver(27));
  // Jump 17's entry event is deaf to a game over for its first 130 frames.
  EXPECT_FALSE(aGame::isEntryEventGameOver(17, 0));
  EXPECT_FALSE(aGame::isEntryEventGameOver(17, 129));
  // The count starts at 0, so frames 0 to 129 are deaf and 130 is the first that listens.
  EXPECT_TRUE(aGame::isEntryEventGameOver(17, 130));
  EXPECT_TRUE(aGame::isEntryEventGameOver(27, 0));
  EXPECT_TRUE(aGame::isEntryEventGameOver(5, 0));
}

// The first row meets all four conditions: story mode, chapter 0, stage 114 and progress past
// 1319. Each other row breaks just one of them.
TEST_F(GameTransition, GameOverInStage114PastProgress1319BecomesJump17) {
  struct Case {
    s32 mMode, mChapter, mStage, mProgress;
    bool mReplaced;
  } cases[] = {
      {cGameSys::kModeStory, 0, 114, 1320, true},   {cGameSys::kModeStory, 0, 114, 1319, false},
      {cGameSys::kModeStory, 1, 114, 1320, false},  {cGameSys::kModeStory, 0, 113, 1320, false},
      {cGameSys::kModeVersus, 0, 114, 1320, false},
  };
  for (const Case& c : cases) {
    sys().mPlayMode = c.mMode;
    progress().mChapter = c.mChapter;
    progress().mStage = c.mStage;
    progress().mProgress = c.mProgress;
    EXPECT_EQ(mpGame->isGameOverReplaced(), c.mReplaced) << c.mStage << " " << c.mProgress;
  }
}

TEST_F(GameTransition, FinishedJumpTakesChapterEndStageChangeOrChain) {
  // The returned value is the state to enter next; the target is left in the area's fields for
  // that state to use.
  EXPECT_EQ(mpGame->routeFinishedJump(16), aGame::kStateChapterEnd);
  EXPECT_EQ(mpGame->mNextStage, 114);
  EXPECT_EQ(mpGame->routeFinishedJump(50), aGame::kStateStageChange);
  EXPECT_EQ(mpGame->mNextStage, 100);
  EXPECT_EQ(mpGame->mFadeKind, 1);
  EXPECT_EQ(mpGame->routeFinishedJump(13), aGame::kStateAreaJump);
  // A chained jump is not started here: its number and a filled record wait as the pending jump.
  EXPECT_EQ(mpGame->mJumpPending, 14);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mProgressNo, 3560);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mPlaceKind, 2);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mPlaceIndex, 1);
  EXPECT_EQ(mpGame->routeFinishedJump(49), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mRaiseProgress, 0);  // jump 50 raises nothing
  // Jump 5 is in none of the three tables, and -1 tells the caller that no special state follows.
  EXPECT_EQ(mpGame->routeFinishedJump(5), -1);
}

TEST_F(GameTransition, PlayStateTakesChapterEndFirstAndOnlyOnce) {
  // A progress number that ends no chapter by itself, so the checks below react to the requests
  // alone.
  progress().mProgress = 1000;
  mpGame->requestStageChange(120, 0, 1);
  mpGame->requestStageEnd(200, 0);
  // Each check takes one request and clears it. The stage change was asked for first but waits
  // behind the chapter end, and the third check finds nothing.
  EXPECT_TRUE(mpGame->checkPlayRequests());
  EXPECT_EQ(mpGame->getState(), aGame::kStateChapterEnd);
  EXPECT_EQ(mpGame->mChapterEndReq, 0);
  EXPECT_TRUE(mpGame->checkPlayRequests());
  EXPECT_EQ(mpGame->getState(), aGame::kStateStageChange);
  EXPECT_EQ(mpGame->mStageChangeReq, 0);
  EXPECT_TRUE(mMain.mSystemFlag & aGame::kSysStageChange);
  EXPECT_FALSE(mpGame->checkPlayRequests());
  // The two chapter-end progress numbers end the chapter without a request.
  progress().mProgress = 8550;
  EXPECT_TRUE(mpGame->checkPlayRequests());
  EXPECT_EQ(mpGame->getState(), aGame::kStateChapterEnd);
}

// One thing is wrong at a time: an unknown jump number, then an index past the table for jump 5,
// then an unknown placement kind. Each answers 0 instead of reading a table.
TEST_F(GameTransition, UnknownJumpOrPlacementOutsideTheTablePlacesNobody) {
  aGame::JumpRecord record;
  record.mJumpNo = 200;
  record.mPlaceKind = 2;
  record.mPlaceIndex = 0;
  EXPECT_EQ(mpGame->placeJumpPlayers(record, 4), 0);
  record.mJumpNo = 5;
  record.mPlaceIndex = 4;
  EXPECT_EQ(mpGame->placeJumpPlayers(record, 4), 0);
  record.mPlaceKind = 7;
  record.mPlaceIndex = 0;
  EXPECT_EQ(mpGame->placeJumpPlayers(record, 4), 0);
}

TEST_F(GameTransition, StageStartResetClearsEveryRequest) {
  mpGame->requestStageEnd(200, 1);
  mpGame->requestStageChange(120, 0, 1);
  aGame::JumpRecord record;
  record.mJumpNo = 5;
  mpGame->requestAreaJump(record);
  mpGame->resetFlowRequests();
  EXPECT_EQ(mpGame->mChapterEndReq, 0);
  EXPECT_EQ(mpGame->mStageChangeReq, 0);
  EXPECT_EQ(mpGame->mJumpBusy, 0);
  // No jump is -1 and not 0, because 0 is a valid jump number.
  EXPECT_EQ(mpGame->mJumpPending, -1);
  mpGame->requestStageEnd(300, 2);  // a new stage takes a new one
  EXPECT_EQ(mpGame->mNextStage, 300);
}

}  // namespace

namespace {

// Frames of the area with the unit manager moving the fades.
struct GameTransitionFrames : GameTransition {
  // The area goes first, so a fade it starts moves within the same frame. Neither the area manager
  // nor the main system is run, so an area asked for stays a request that the tests can read.
  void frame(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      mpGame->update();
      sUnit::get()->move();
    }
  }
  // Runs frames until the area leaves `state` (at most `limit`); answers the frames run.
  s32 runWhile(u8 state, s32 limit = 2000) {
    s32 n = 0;
    while (mpGame->getState() == state && n < limit) {
      frame();
      ++n;
    }
    // A result equal to the limit means the frames ran out, which is why callers expect less than
    // the limit.
    return n;
  }
  // Takes a jump the way play does: the request is stored, then checkPlayRequests moves the area
  // into the jump state. A failed ASSERT in here leaves only this helper, not the test that called
  // it.
  void startJump(s32 jumpNo) {
    progress().mStage = 100;
    aGame::JumpRecord record;
    record.mJumpNo = jumpNo;
    mpGame->requestAreaJump(record);
    ASSERT_TRUE(mpGame->checkPlayRequests());
    mpGame->mJumpSave = 1;  // taken at stage start: no fade out
  }
};

TEST_F(GameTransitionFrames, GameOverWhileTheAreaLoadsAbortsAllButJumps17And27) {
  struct Case {
    s32 mJump;
    bool mAborted;
  } cases[] = {{5, true}, {16, true}, {17, false}, {27, false}};
  for (const Case& c : cases) {
    mMain.mStatusFlag = 0;
    // The case before may have left its jump running; this makes the area free for a new one.
    mpGame->resetFlowRequests();
    startJump(c.mJump);
    frame();  // fade out and wait point 6 asked for
    ASSERT_EQ(mpGame->getState(), aGame::kStateAreaJump) << c.mJump;
    mMain.setStatusFlag(aGame::kStatusGameOver);
    frame();
    EXPECT_EQ(mpGame->getState() == aGame::kStateGameOver, c.mAborted) << c.mJump;
    // An aborted jump is also forgotten, with mJumpCurrent back at -1; jumps 17 and 27 stay
    // current and carry on.
    EXPECT_EQ(mpGame->mJumpCurrent == -1, c.mAborted) << c.mJump;
  }
}

TEST_F(GameTransitionFrames, Jump25WaitsForEventModeInsteadOfPlay) {
  startJump(aGame::kJumpWaitsEvent);
  // Far more frames than the jump needs, to show that it is held by the missing event flag and not
  // by a fade or a load.
  frame(200);
  EXPECT_EQ(mpGame->getState(), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpLast, 25);
  mMain.setStatusFlag(aGame::kStatusEvent);
  frame();
  EXPECT_EQ(mpGame->getState(), aGame::kStateEvent);

  mpGame->setState(aGame::kStatePlay);
  mMain.mStatusFlag = 0;
  // The same area is used again for an ordinary jump, so flags and requests from jump 25 must go
  // first.
  mpGame->resetFlowRequests();
  startJump(5);
  EXPECT_LT(runWhile(aGame::kStateAreaJump), 2000);
  EXPECT_EQ(mpGame->getState(), aGame::kStatePlay);
  EXPECT_EQ(mpGame->mJumpBusy, 0);
}

TEST_F(GameTransitionFrames, ChapterEndJumpEndsTheChapter) {
  startJump(16);
  // Jump 16 is in the chapter-end table, so the finished jump passes through routeFinishedJump to
  // stage 114, area 2, and not back to play.
  EXPECT_LT(runWhile(aGame::kStateAreaJump), 2000);
  EXPECT_EQ(mpGame->getState(), aGame::kStateChapterEnd);
  EXPECT_EQ(mpGame->mNextStage, 114);
  EXPECT_EQ(mpGame->mNextArea, 2);
}

TEST_F(GameTransitionFrames, TheReplacedGameOverTakesJump17) {
  progress().mChapter = 0;
  progress().mStage = 114;
  progress().mProgress = 1320;
  live().mStats[0].mCount[0] = 0;
  // The state is entered directly; the chapter, stage and progress set above are what turn it into
  // a jump.
  mpGame->setState(aGame::kStateGameOver);
  EXPECT_LT(runWhile(aGame::kStateGameOver), 2000);
  EXPECT_EQ(mpGame->getState(), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpCurrent, 17);
  EXPECT_EQ(live().mStats[0].mCount[0], 0u);  // no death counted
}

TEST_F(GameTransitionFrames, AGameOverCountsADeathAndContinuesInANewArea) {
  progress().mStage = 120;
  // Slots 0 and 1 are both active, so both get a death below: 4 becomes 5 and 0 becomes 1.
  sys().mActiveMask = 0x3;
  sys().mStageEntryKind = 0;
  live().mStats[0].mCount[0] = 4;
  // The game-over screen runs both its phases at once.
  uIdScreens::setScript("uIdGameover00", [](uIdBase& screen) {
    auto& over = static_cast<uIdGameover00&>(screen);
    // Both phases must be marked finished, or the area would go on waiting for the screen.
    over.mPhase[0] = over.mPhase[1] = 1;
  });
  mpGame->setState(aGame::kStateGameOver);
  frame(80);
  // The area stays in its game-over state after asking, since the new area would take its place.
  EXPECT_EQ(mpGame->getState(), aGame::kStateGameOver);
  EXPECT_EQ(live().mStats[0].mCount[0], 5u);
  EXPECT_EQ(live().mStats[1].mCount[0], 1u);
  EXPECT_EQ(sys().mStageEntryKind, 2);
  // Checked first because the string comparison after it needs a name to compare.
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
}

TEST_F(GameTransitionFrames, StageChangeStoresTheStageAndAsksForANewGameArea) {
  progress().mStage = 120;
  sys().mStageEntryKind = 0;
  mpGame->requestStageChange(130, 3, 1);
  ASSERT_TRUE(mpGame->checkPlayRequests());
  // Enough frames for the fade out; the new stage is stored before the area asks to be replaced.
  frame(60);
  EXPECT_EQ(progress().mStage, 130);
  // A stage change enters with the same kind 2 as a continue after a game over.
  EXPECT_EQ(sys().mStageEntryKind, 2);
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
}

}  // namespace

namespace {

TEST_F(GameTransitionFrames, EventStateWaitsForTheScriptToEndEventMode) {
  progress().mStage = 100;
  // Set before the state is entered, because the event state leaves for play once this mode is
  // off.
  mpGame->setEventMode(true);
  mpGame->setState(aGame::kStateEvent);
  frame(30);
  EXPECT_EQ(mpGame->getState(), aGame::kStateEvent);
  mpGame->setEventMode(false);
  EXPECT_LT(runWhile(aGame::kStateEvent), 100);
  EXPECT_EQ(mpGame->getState(), aGame::kStatePlay);
  // The event's stop bits must be gone from both groups, or the units would stay stopped in play.
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopEvent) & 0x80800000u, 0u);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopSys) & aGame::kStopGroupMain, 0u);
}

TEST_F(GameTransitionFrames, EventThatAsksForAStageChangeLeavesForIt) {
  mpGame->setEventMode(true);
  mpGame->setState(aGame::kStateEvent);
  frame(5);
  // Event mode is still on here, so the request alone must end the event; leaving also clears the
  // mode.
  mpGame->requestStageChange(130, 0, 0);
  frame();
  EXPECT_EQ(mpGame->getState(), aGame::kStateStageChange);
  EXPECT_EQ(mpGame->mEventMode, 0);
}

TEST_F(GameTransitionFrames, RetryRestoresTheCheckpointAndAsksForANewGameArea) {
  progress().mStage = 120;
  progress().mProgress = 2000;
  mpGame->mInit = true;
  mpGame->setState(aGame::kStateStageStart);  // a checkpoint taken outside play
  ASSERT_TRUE(mpGame->saveProgress(3));
  // Progress made after the checkpoint, which the retry throws away: 2100 goes back to 2000.
  progress().mProgress = 2100;
  mpGame->setState(aGame::kStateRetry);
  frame(60);
  EXPECT_EQ(progress().mProgress, 2000);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
}

TEST_F(GameTransitionFrames, MatchEndReturnsToTheTitle) {
  sys().mPlayMode = cGameSys::kModeVersus;
  sys().mOnlineSession = 1;
  // The result screen reports itself done at once, so the match end does not wait for a player.
  uIdScreens::setScript("uIdSkirmEd00", [](uIdBase& screen) { screen.mDone = 1; });
  mpGame->setState(aGame::kStateMatchEnd);
  frame(200);
  // The online session is closed before the title area takes over, so it does not carry into the
  // next game.
  EXPECT_EQ(sys().mOnlineSession, 0);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aDemo");
}

}  // namespace
