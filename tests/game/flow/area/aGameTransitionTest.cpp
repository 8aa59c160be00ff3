// Stage transitions of the in-game area: the jump tables, the game-over rules
// of area jumps, the replaced game over of stage 114, the play state's
// handling of pending requests and the placing of players after a jump.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

// An enemy that a jump's clearing kills.
class tuTransEnemy : public uEnemy {
  ZE_DTI_DECLARE(tuTransEnemy)
};
// The definition completes the type record that the class body declares. The stop-mark test passes
// the address of tuTransEnemy::DTI to sEnemy's create, so the enemy comes from the manager and not
// from a plain new.
ZE_DTI_DEFINE(tuTransEnemy, uEnemy, 0, 0x0300e9f0)

namespace {

// Members are built in the order they are declared, so the manual clock, its scope and the main
// system all stand before the constructor body makes the aGame. The destructor body deletes the
// game first, while those members still exist. Keep the game's creation and deletion in the two
// bodies, or that order is lost.
struct GameTransition : ::testing::Test {
  GameTransition() { mpGame = new aGame; }
  ~GameTransition() override { delete mpGame; }
  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }
  cGameInfo::Progress& progress() { return live().mProgress; }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  // A plain pointer, so that a test can delete the game and put a new one in its place between
  // table rows. Whatever it points to at the end is deleted by the fixture.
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
  // Jump 47 is in the stage-change table alone, so a finished jump 47 has to pass the chapter-end
  // lookup without a match before it finds stage 611.
  EXPECT_EQ(aGame::findChapterEndJump(47), nullptr);
  EXPECT_EQ(aGame::findStageChangeJump(-1), nullptr);  // the lists' end mark matches nothing
  EXPECT_EQ(aGame::findChainedJump(13), 14);
  EXPECT_EQ(aGame::findChainedJump(32), 33);
  EXPECT_EQ(aGame::findChainedJump(49), 50);
  // The chain from 13 stops after one link: 13 gives 14, and 14 gives -1, the answer for a jump
  // with no follower.
  EXPECT_EQ(aGame::findChainedJump(14), -1);
}

TEST(GameTransitionTables, JumpsOutOfAGameOverResistIt) {
  for (s32 jump : {0, 1, 16, 18, 26, 28, 50}) EXPECT_TRUE(aGame::isJumpAbortedByGameOver(jump)) << jump;
  // Jumps 17 and 27 are the two that a game over doesn't abort. They part ways once the entry
  // event runs: 27 answers a game over from frame 0, while 17 does so from frame 130 on.
  EXPECT_FALSE(aGame::isJumpAbortedByGameOver(17));
  EXPECT_FALSE(aGame::isJumpAbortedByGameOver(27));
  // Jump 17's entry event is deaf to a game over for its first 130 frames.
  EXPECT_FALSE(aGame::isEntryEventGameOver(17, 0));
  // Frames 129 and 130 pin both sides of the limit, so an off-by-one in the comparison fails here.
  EXPECT_FALSE(aGame::isEntryEventGameOver(17, 129));
  EXPECT_TRUE(aGame::isEntryEventGameOver(17, 130));
  EXPECT_TRUE(aGame::isEntryEventGameOver(27, 0));
  EXPECT_TRUE(aGame::isEntryEventGameOver(5, 0));
}

// The replacement needs four things together: story mode, chapter 0, stage 114 and progress above
// 1319. The first row meets them all, and each other row breaks just one, so a failing row points
// to the condition that was lost.
TEST_F(GameTransition, GameOverInStage114PastProgress1319BecomesJump17) {
  struct Case {
    s32 mMode, mChapter, mStage, mProgress;
    bool mReplaced;
  } cases[] = {
      {cGameSys::kModeStory, 0, 114, 1320, true},   {cGameSys::kModeStory, 0, 114, 1319, false},
      {cGameSys::kModeStory, 1, 114, 1320, false},  {cGameSys::kModeStory, 0, 113, 1320, false},
      {cGameSys::kModeVersus, 0, 114, 1320, false},
  };
  // Each pass writes all four fields that the rule is tested on, so no row depends on the one
  // before it.
  for (const Case& c : cases) {
    sys().mPlayMode = c.mMode;
    progress().mChapter = c.mChapter;
    progress().mStage = c.mStage;
    progress().mProgress = c.mProgress;
    EXPECT_EQ(mpGame->isGameOverReplaced(), c.mReplaced) << c.mStage << " " << c.mProgress;
  }
}

// routeFinishedJump returns the next state and leaves its details in the game's fields, or returns
// -1 when no table has the jump. The calls share one game, so each check must follow its own call:
// mNextStage is 114 after jump 16 and is overwritten with 100 by jump 50.
TEST_F(GameTransition, FinishedJumpTakesChapterEndStageChangeOrChain) {
  EXPECT_EQ(mpGame->routeFinishedJump(16), aGame::kStateChapterEnd);
  EXPECT_EQ(mpGame->mNextStage, 114);
  EXPECT_EQ(mpGame->routeFinishedJump(50), aGame::kStateStageChange);
  EXPECT_EQ(mpGame->mNextStage, 100);
  EXPECT_EQ(mpGame->mFadeKind, 1);
  // A chained jump keeps the area-jump state and puts the follower in mJumpPending with a record
  // of its own. Jump 13 leaves 14 pending, with progress number 3560 and placement row 1 of kind
  // 2.
  EXPECT_EQ(mpGame->routeFinishedJump(13), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpPending, 14);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mProgressNo, 3560);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mPlaceKind, 2);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mPlaceIndex, 1);
  EXPECT_EQ(mpGame->routeFinishedJump(49), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpPendingRecord.mRaiseProgress, 0);  // jump 50 raises nothing
  EXPECT_EQ(mpGame->routeFinishedJump(5), -1);
}

TEST_F(GameTransition, PlayStateTakesChapterEndFirstAndOnlyOnce) {
  // A progress of 1000 keeps the rule on chapter-end progress numbers out of the first part, so
  // the states below come from the two requests alone.
  progress().mProgress = 1000;
  // The stage change is asked for first and still waits: the order of checks decides, not the
  // order of requests. Each call of checkPlayRequests takes one request and clears it, so the
  // first call gives the chapter end, the second the stage change, and the third finds nothing and
  // returns false.
  mpGame->requestStageChange(120, 0, 1);
  mpGame->requestStageEnd(200, 0);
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

TEST_F(GameTransition, UnknownJumpOrPlacementOutsideTheTablePlacesNobody) {
  aGame::JumpRecord record;
  // One record is reused, with a different field out of range each time: first the jump number
  // 200, then placement index 4 for jump 5, then placement kind 7. The index goes back to 0 before
  // the last call so that the kind is the sole reason for the result. The return value is the
  // number of players placed.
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
  // One request of each sort is left standing, so the reset has something to clear in every field
  // checked below. For the pending jump, "none" is -1 and not 0, since 0 is a jump number.
  mpGame->requestStageEnd(200, 1);
  mpGame->requestStageChange(120, 0, 1);
  aGame::JumpRecord record;
  record.mJumpNo = 5;
  mpGame->requestAreaJump(record);
  mpGame->resetFlowRequests();
  EXPECT_EQ(mpGame->mChapterEndReq, 0);
  EXPECT_EQ(mpGame->mStageChangeReq, 0);
  EXPECT_EQ(mpGame->mJumpBusy, 0);
  EXPECT_EQ(mpGame->mJumpPending, -1);
  mpGame->requestStageEnd(300, 2);  // a new stage takes a new one
  EXPECT_EQ(mpGame->mNextStage, 300);
}

}  // namespace

namespace {

// Frames of the area with the unit manager moving the fades.
struct GameTransitionFrames : GameTransition {
  void frame(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      // The area runs before the unit manager and the event player. What those two change in a
      // frame is therefore seen by the area at its next update, which matters to tests that count
      // exact frames.
      mpGame->update();
      sUnit::get()->move();
      sEventPlayer::get()->move();
    }
  }
  // Runs frames until the area leaves `state` (at most `limit`); answers the frames run.
  s32 runWhile(u8 state, s32 limit = 2000) {
    // A state that is never left makes this return `limit` itself, so callers check for a result
    // below the limit. With the default, 2000 means stuck and 1999 or less means the state was
    // left.
    s32 n = 0;
    while (mpGame->getState() == state && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
  // This drives a jump from request to the area-jump state without running a frame: the request is
  // stored, then checkPlayRequests takes it. It sets the stage to 100, so a test that needs
  // another stage must build its own record. A failed ASSERT_TRUE returns from this helper, not
  // from the calling test.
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
    // The game-over flag raised by the row before would still be up when the next jump begins, and
    // the reset drops a jump still under way. Jumps 17 and 27 leave one behind because they aren't
    // aborted.
    mMain.mStatusFlag = 0;
    mpGame->resetFlowRequests();
    startJump(c.mJump);
    frame();  // fade out and wait point 6 asked for
    ASSERT_EQ(mpGame->getState(), aGame::kStateAreaJump) << c.mJump;
    mMain.setStatusFlag(aGame::kStatusGameOver);
    frame();
    // Each line compares two truths, so it checks both outcomes: an aborted jump must reach the
    // game-over state with mJumpCurrent back at -1, and a kept jump must do neither.
    EXPECT_EQ(mpGame->getState() == aGame::kStateGameOver, c.mAborted) << c.mJump;
    EXPECT_EQ(mpGame->mJumpCurrent == -1, c.mAborted) << c.mJump;
  }
}

TEST_F(GameTransitionFrames, Jump25WaitsForEventModeInsteadOfPlay) {
  startJump(aGame::kJumpWaitsEvent);
  // 200 frames go by with the event flag down. mJumpLast already reads 25, yet the state holds,
  // and one frame after the flag goes up the area enters the event state and not play.
  frame(200);
  EXPECT_EQ(mpGame->getState(), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpLast, 25);
  mMain.setStatusFlag(aGame::kStatusEvent);
  frame();
  EXPECT_EQ(mpGame->getState(), aGame::kStateEvent);

  // The second half is the contrast: in the same game, jump 5 ends in play with no event flag
  // raised. State, flags and requests are cleared first so that nothing of jump 25 is left to
  // steer it.
  mpGame->setState(aGame::kStatePlay);
  mMain.mStatusFlag = 0;
  mpGame->resetFlowRequests();
  startJump(5);
  EXPECT_LT(runWhile(aGame::kStateAreaJump), 2000);
  EXPECT_EQ(mpGame->getState(), aGame::kStatePlay);
  EXPECT_EQ(mpGame->mJumpBusy, 0);
}

TEST_F(GameTransitionFrames, ChapterEndJumpEndsTheChapter) {
  startJump(16);
  EXPECT_LT(runWhile(aGame::kStateAreaJump), 2000);
  EXPECT_EQ(mpGame->getState(), aGame::kStateChapterEnd);
  EXPECT_EQ(mpGame->mNextStage, 114);
  EXPECT_EQ(mpGame->mNextArea, 2);
}

TEST_F(GameTransitionFrames, TheReplacedGameOverTakesJump17) {
  progress().mChapter = 0;
  progress().mStage = 114;
  progress().mProgress = 1320;
  // The count starts from a known 0, so the last check shows that the replacement comes before the
  // death is counted. Jump 17 must not cost the player a death.
  live().mStats[0].mCount[0] = 0;
  mpGame->setState(aGame::kStateGameOver);
  EXPECT_LT(runWhile(aGame::kStateGameOver), 2000);
  EXPECT_EQ(mpGame->getState(), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpCurrent, 17);
  EXPECT_EQ(live().mStats[0].mCount[0], 0u);  // no death counted
}

TEST_F(GameTransitionFrames, AGameOverCountsADeathAndContinuesInANewArea) {
  progress().mStage = 120;
  // Mask 0x3 marks slots 0 and 1 as active, and a game over adds one death to each: slot 0 goes
  // from 4 to 5 and slot 1 from 0 to 1.
  sys().mActiveMask = 0x3;
  sys().mStageEntryKind = 0;
  live().mStats[0].mCount[0] = 4;
  // The game-over screen runs both its phases at once.
  uIdScreens::setScript("uIdGameover00", [](uIdBase& screen) {
    // static_cast checks nothing at run time, so the screen name given to setScript and the type
    // named here must stay a matching pair.
    auto& over = static_cast<uIdGameover00&>(screen);
    over.mPhase[0] = over.mPhase[1] = 1;
  });
  mpGame->setState(aGame::kStateGameOver);
  frame(80);
  // The area stays in its game-over state after asking for its successor. The continue shows up as
  // the request for "aGame" and as entry kind 2, not as a change of state.
  EXPECT_EQ(mpGame->getState(), aGame::kStateGameOver);
  EXPECT_EQ(live().mStats[0].mCount[0], 5u);
  EXPECT_EQ(live().mStats[1].mCount[0], 1u);
  EXPECT_EQ(sys().mStageEntryKind, 2);
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
}

TEST_F(GameTransitionFrames, StageChangeStoresTheStageAndAsksForANewGameArea) {
  progress().mStage = 120;
  sys().mStageEntryKind = 0;
  mpGame->requestStageChange(130, 3, 1);
  ASSERT_TRUE(mpGame->checkPlayRequests());
  frame(60);
  EXPECT_EQ(progress().mStage, 130);
  EXPECT_EQ(sys().mStageEntryKind, 2);
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
}

}  // namespace

namespace {

TEST_F(GameTransitionFrames, EventStateWaitsForTheScriptToEndEventMode) {
  progress().mStage = 100;
  mpGame->setEventMode(true);
  mpGame->setState(aGame::kStateEvent);
  frame(30);
  EXPECT_EQ(mpGame->getState(), aGame::kStateEvent);
  // Ending event mode is the one thing that lets the state go. The stop marks are checked
  // afterwards because marks left behind by the event would carry on into play.
  mpGame->setEventMode(false);
  EXPECT_LT(runWhile(aGame::kStateEvent), 100);
  EXPECT_EQ(mpGame->getState(), aGame::kStatePlay);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopEvent) & 0x80800000u, 0u);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopSys) & aGame::kStopGroupMain, 0u);
}

TEST_F(GameTransitionFrames, EventThatAsksForAStageChangeLeavesForIt) {
  mpGame->setEventMode(true);
  mpGame->setState(aGame::kStateEvent);
  frame(5);
  // Event mode is still on here and the test never turns it off. Leaving for the stage change has
  // to clear mEventMode itself, and does so within one frame.
  mpGame->requestStageChange(130, 0, 0);
  frame();
  EXPECT_EQ(mpGame->getState(), aGame::kStateStageChange);
  EXPECT_EQ(mpGame->mEventMode, 0);
}

TEST_F(GameTransitionFrames, RetryRestoresTheCheckpointAndAsksForANewGameArea) {
  progress().mStage = 120;
  progress().mProgress = 2000;
  // These tests don't run the area's load, so the test sets mInit by hand.
  mpGame->mInit = true;
  mpGame->setState(aGame::kStateStageStart);  // a checkpoint taken outside play
  ASSERT_TRUE(mpGame->saveProgress(3));
  // The progress moves on after the checkpoint, from 2000 to 2100. Without this step the check for
  // 2000 would pass even if the retry restored nothing.
  progress().mProgress = 2100;
  mpGame->setState(aGame::kStateRetry);
  frame(60);
  EXPECT_EQ(progress().mProgress, 2000);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
}

TEST_F(GameTransitionFrames, MatchEndReturnsToTheTitle) {
  sys().mPlayMode = cGameSys::kModeVersus;
  sys().mOnlineSession = 1;
  // The script marks the result screen as done, since no player input exists here to close it. The
  // match end can then run on to clear the online session and ask for "aDemo".
  uIdScreens::setScript("uIdSkirmEd00", [](uIdBase& screen) { screen.mDone = 1; });
  mpGame->setState(aGame::kStateMatchEnd);
  frame(200);
  EXPECT_EQ(sys().mOnlineSession, 0);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aDemo");
}

}  // namespace

namespace {

// Load list n's entry count after one held archive was put in each of `lists`.
struct HeldLists {
  // selectList chooses the list that the next addArchive fills, so the two calls must stay paired
  // and in this order. Each archive has its own name, such as stage\held4 for list 4. There is no
  // destructor: the entries stay until the code under test or clearLists drops them.
  explicit HeldLists(std::initializer_list<u32> lists) {
    for (u32 list : lists) {
      sLoadMan::get()->selectList(list);
      sLoadMan::get()->addArchive("stage\\held" + std::to_string(list), nullptr, false);
    }
  }
  static size_t held(u32 list) { return sLoadMan::get()->getList(list).size(); }
};

// An entry event's scene as the event player plays it: `mFrameNum` frames,
// one a frame while it runs; the scenes opened are kept.
struct JumpEventScene {
  // The scene holds no state of its own and passes everything to its owner. A test can therefore
  // still read the frame, the kill mark and the opened paths after the event player is done with
  // the scene.
  struct Scene : sEventPlayer::Timeline {
    explicit Scene(JumpEventScene& owner) : mOwner(owner) {}
    bool isAlive() const override { return !mOwner.mbKilled; }
    u32 getFrame() const override { return mOwner.mFrame; }
    void setFrame(u32 frame) override { mOwner.mFrame = frame; }
    void setPause(bool on) override { mOwner.mbPaused = on; }
    u32 getFrameNum() const override { return mOwner.mFrameNum; }
    bool hasScene() const override { return true; }
    void kill() override { mOwner.mbKilled = true; }
    JumpEventScene& mOwner;
  };
  explicit JumpEventScene(u32 frameNum) : mFrameNum(frameNum) {
    // The hook captures this object, so it must not be called once the object is gone; the
    // destructor takes it out again. Each opening sets the frame back to 0, so the second event of
    // a chained jump starts from its beginning.
    sEventPlayer::get()->getHooks().mOpenScene = [this](const char* path) -> sEventPlayer::Timeline* {
      mOpened.push_back(path);
      mbKilled = false;
      mFrame = 0;
      return new Scene(*this);
    };
  }
  ~JumpEventScene() {
    sEventPlayer* events = sEventPlayer::get();
    // An event still playing holds a scene that refers to this object. It is therefore moved to
    // its end state and run once while the object is alive, and the hook is cleared after that.
    if (events->isActive()) {
      events->setState(sEventPlayer::kEnd);
      events->move();
    }
    events->getHooks().mOpenScene = nullptr;
  }
  void advance() {
    // The frame stops at mFrameNum and doesn't run past it. A new scene owner starts paused, so no
    // frame passes until the event player lifts the pause.
    if (!mbPaused && !mbKilled && mFrame < mFrameNum) ++mFrame;
  }
  u32 mFrameNum;
  u32 mFrame = 0;
  bool mbPaused = true, mbKilled = false;
  std::vector<std::string> mOpened;
};

TEST_F(GameTransitionFrames, AStoryJumpPlaysTheEntryEventOfItsRowAndWaitsForItsEnd) {
  struct Case {
    s32 mPlayMode;
    s32 mJump;
    std::vector<std::string> mScenes;  // the entry events played, in order
  } cases[] = {{cGameSys::kModeStory, 5, {"event\\s105\\ev21\\ev_scene"}},
               {cGameSys::kModeStory, 49, {"event\\s112\\ev00\\ev_scene", "event\\s112\\ev10\\ev_scene"}},
               {cGameSys::kModeVersus, 5, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mJump);
    JumpEventScene scene(120);
    mMain.mStatusFlag = 0;
    sys().mPlayMode = c.mPlayMode;
    mpGame->resetFlowRequests();
    mpGame->setState(aGame::kStatePlay);
    // Starting jump 49 opens two scenes: it chains to jump 50 without leaving the area-jump state,
    // so the loop below sees both events in one run. Jump 50 then leads to a stage change, which
    // ends the loop.
    startJump(c.mJump);
    s32 eventFrames = 0;
    s32 jumpFramesWhilePlaying = 0;
    // The now-loading display stands while an entry event loads and goes as
    // its scene starts.
    s32 loadingWhileLoading = 0, loadingWhilePlaying = 0;
    for (s32 i = 0; i < 2000 && mpGame->getState() == aGame::kStateAreaJump; ++i) {
      frame();
      scene.advance();
      const u8 eventState = sEventPlayer::get()->getState();
      // The now-loading display is sampled by event state, and the two counts answer different
      // questions. The loading count must be above zero exactly when the row expects scenes, and
      // the playing count must stay at zero.
      loadingWhileLoading += (eventState == sEventPlayer::kLoad || eventState == sEventPlayer::kStart) && mMain.isNowLoading();
      if (eventState == sEventPlayer::kPlay) {
        ++eventFrames;
        jumpFramesWhilePlaying += mpGame->mJumpCurrent >= 0 && (mMain.mStatusFlag & aGame::kStatusMenu);
        loadingWhilePlaying += mMain.isNowLoading();
      }
    }
    EXPECT_NE(mpGame->getState(), aGame::kStateAreaJump);
    EXPECT_EQ(loadingWhileLoading > 0, !c.mScenes.empty()) << "no now-loading display while the entry event loads";
    EXPECT_EQ(loadingWhilePlaying, 0) << "the now-loading display stayed over the entry event";
    EXPECT_FALSE(mMain.isNowLoading());
    EXPECT_FALSE(sEventPlayer::get()->isActive());
    EXPECT_EQ(scene.mOpened, c.mScenes) << "the jump's number is its event's row; entry events are the story's";
    // Two frames of slack are allowed for each 120-frame scene, so one event needs at least 118
    // played frames and the two of jump 49 at least 236. The versus row expects no scene and so
    // asks for none.
    EXPECT_GE(eventFrames, 118 * s32(c.mScenes.size())) << "each event plays to its end frame";
    EXPECT_EQ(jumpFramesWhilePlaying, eventFrames) << "the jump stays in its entry event while it plays";
  }
  sys().mPlayMode = cGameSys::kModeStory;
}

TEST_F(GameTransitionFrames, Jump17EntryEventIsDeafToAGameOverFor130FramesThenShowsTheScreen) {
  // The story's first fall took jump 17 in stage 114: a game over in its
  // entry event shows the game-over screen instead of taking jump 17 again.
  sNoxArea::get()->requestArea(nullptr);
  sys().mActiveMask = 0x1;
  progress().mChapter = 0;
  progress().mStage = 114;
  // Chapter 0, stage 114 and progress 1320 are the values that turn a game over into jump 17. They
  // are set on purpose, so that only the jump already under way can keep the replacement from
  // happening again.
  progress().mProgress = 1320;
  uIdScreens::setScript("uIdGameover00", [](uIdBase& screen) {
    auto& over = static_cast<uIdGameover00&>(screen);
    over.mPhase[0] = over.mPhase[1] = 1;
  });
  HeldLists lists{7};
  JumpEventScene scene(2000);  // plays on past the test
  // startJump isn't used here because it would set the stage to 100 and so undo the stage 114 this
  // test depends on.
  aGame::JumpRecord record;
  record.mJumpNo = aGame::kJumpGameOverSafe;
  mpGame->requestAreaJump(record);
  ASSERT_TRUE(mpGame->checkPlayRequests());
  mpGame->mJumpSave = 1;
  sEventPlayer* events = sEventPlayer::get();
  // The menu status flag marks the start of the entry event. The game over must be raised right
  // after it, since the count of deaf frames below begins there.
  for (s32 i = 0; i < 100 && !(mMain.mStatusFlag & aGame::kStatusMenu); ++i) {
    frame();
    scene.advance();
  }
  ASSERT_TRUE(mMain.mStatusFlag & aGame::kStatusMenu) << "the entry event has begun";

  mMain.setStatusFlag(aGame::kStatusGameOver);
  s32 deaf = 0;
  // Each pass runs one frame. With a limit of 130, the first 129 passes leave the area in its jump
  // and the 130th takes it to the game over, so the counter ends at 130. The bound of 300 ends the
  // loop if the game over is never heard.
  for (; mpGame->getState() == aGame::kStateAreaJump && deaf < 300; ++deaf) {
    frame();
    scene.advance();
  }
  EXPECT_EQ(deaf, aGame::kJumpGameOverSafeFrames) << "the state's own frame count, from the event's first frame";
  ASSERT_EQ(mpGame->getState(), aGame::kStateGameOver);
  EXPECT_EQ(scene.mOpened, std::vector<std::string>{"event\\s114\\ev50\\ev_scene"});
  frame();
  EXPECT_NE(mpGame->getScreen(aGame::kScreenGameOver), nullptr) << "not replaced by jump 17 again";
  EXPECT_EQ(events->getState(), sEventPlayer::kPlay) << "the screen plays over the event at first";

  for (s32 i = 0; i < 300 && !sNoxArea::get()->getRequest(); ++i) {
    frame();
    scene.advance();
  }
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame") << "a continue";
  EXPECT_FALSE(events->isActive()) << "the entry event was told to stop";
  EXPECT_TRUE(scene.mbKilled);
  // The scene has 2000 frames, so a last frame below 1000 shows that the event was stopped and
  // didn't simply play out.
  EXPECT_LT(scene.mFrame, 1000u) << "before its end";
  EXPECT_EQ(HeldLists::held(7), 0u) << "jump 17's event is dropped";
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusMenu);
  // The game over has to finish the jump it broke into: current jump, busy mark and the jump kept
  // for the game over all go back to their empty values.
  EXPECT_EQ(mpGame->mJumpCurrent, -1);
  EXPECT_EQ(mpGame->mJumpBusy, 0);
  EXPECT_EQ(mpGame->mJumpGameOver, -1);
}

TEST_F(GameTransitionFrames, OtherJumpsGoToTheGameOverAtTheEventsFirstFrame) {
  JumpEventScene scene(2000);
  startJump(5);
  // The scene isn't advanced in this loop, so the event is still on its first frame when the game
  // over is raised. runWhile then answers 1: the very next frame leaves the jump.
  for (s32 i = 0; i < 100 && !(mMain.mStatusFlag & aGame::kStatusMenu); ++i) frame();
  mMain.setStatusFlag(aGame::kStatusGameOver);
  EXPECT_EQ(runWhile(aGame::kStateAreaJump, 300), 1);
  EXPECT_EQ(mpGame->getState(), aGame::kStateGameOver);
}

TEST_F(GameTransitionFrames, AJumpDropsItsEntryEventAndAReloadJumpTheAreaObjects) {
  struct Case {
    s32 mJump;
    bool mbAreaDropped, mbEventDropped;
  } cases[] = {{5, false, true}, {43, false, false}, {13, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mJump);
    // Jump 43 drops neither list, so its archives would still be there for the next row. Clearing
    // first makes every row start with exactly one archive in each of lists 4 and 7.
    sLoadMan::get()->clearLists();
    HeldLists lists{4, 7};
    mMain.mStatusFlag = 0;
    mpGame->resetFlowRequests();
    mpGame->setState(aGame::kStatePlay);
    startJump(c.mJump);
    // (Jump 13 chains to 14, which ends the chapter.)
    EXPECT_LT(runWhile(aGame::kStateAreaJump), 2000);
    // An empty list means the jump dropped it. Jump 5 empties list 7 alone, 43 leaves both filled,
    // and 13 empties both.
    EXPECT_EQ(HeldLists::held(4) == 0, c.mbAreaDropped);
    EXPECT_EQ(HeldLists::held(7) == 0, c.mbEventDropped);
  }
}

TEST_F(GameTransitionFrames, StageChangeReleasesTheStageSlotsOnlyForAnotherStageAndStoresTheArea) {
  struct Case {
    s32 mNext, mArea, mFadeKind;
    bool mbReleased;
    u32 mSoundMode;
    s32 mAreaSound;
  } cases[] = {{130, 3, 1, true, 6, 12}, {120, 1, 0, false, 6, -1}, {140, 0, 2, true, 8, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mNext);
    // Each row needs a game that hasn't already asked for its successor. The old one is deleted
    // before the new one is made, so two never exist together, and the area request is cleared so
    // that the wait below can't end on the request of the row before.
    delete mpGame;
    mpGame = new aGame;
    sNoxArea::get()->requestArea(nullptr);
    sLoadMan::get()->clearLists();
    HeldLists lists{3, 4, 5, 6, 7};
    sNoxSound::get()->mAreaReqNo = -1;
    progress().mStage = 120;
    progress().mVariant = 2;
    sys().mSessionByte[2] = 1;  // the stage took load slot 3
    mpGame->requestStageChange(c.mNext, c.mArea, c.mFadeKind);
    ASSERT_TRUE(mpGame->checkPlayRequests());
    // Sound is checked after two frames, ahead of the wait for the area request, because the
    // change sets it at its start. The value -1 set above stays in place in the rows that ask for
    // no area sound.
    frame(2);
    EXPECT_EQ(sNoxSound::get()->getMode(), c.mSoundMode);
    EXPECT_EQ(sNoxSound::get()->mAreaReqNo, c.mAreaSound);
    for (s32 i = 0; i < 100 && !sNoxArea::get()->getRequest(); ++i) frame();
    ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
    EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
    // Lists 3 to 7 are released or kept as one group. Going from 120 to 130 or 140 empties them
    // all, while 120 to 120 keeps them along with the session byte, since the same stage is
    // entered again.
    for (u32 list : {3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(HeldLists::held(list) == 0, c.mbReleased) << list;
    EXPECT_EQ(sys().mSessionByte[2] == 0, c.mbReleased);
    EXPECT_EQ(progress().mStage, c.mNext);
    EXPECT_EQ(progress().mVariant, c.mArea) << "the area is the record's stage variant";
  }
}

TEST_F(GameTransitionFrames, PlacementTakesTheRecordsAngleAndThePartnerOffset) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* players[2] = {sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0),
                         sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1)};
  ASSERT_NE(players[0], nullptr);
  ASSERT_NE(players[1], nullptr);
  aGame::JumpRecord record;
  record.mJumpNo = 5;
  // Kind 1 takes the place from the record itself, and kind 2, further down, takes it from a row
  // of the placement table.
  record.mPlaceKind = 1;
  record.mSetPos = 1;
  record.mPos[0] = 10.0f;
  record.mPos[2] = -20.0f;
  record.mAngle[1] = 1.5f;
  EXPECT_EQ(mpGame->placeJumpPlayers(record, 1), 2);
  EXPECT_FLOAT_EQ(players[0]->mPos.x, 10.0f);
  // The record already holds 1.5 here, but mSetAngle is still 0, so the player's angle must stay
  // 0. The same record turns the players once the flag is set.
  EXPECT_NEAR(players[0]->getAngle().y, 0.0f, 1e-5f) << "the angle is kept without its flag";
  record.mSetAngle = 1;
  EXPECT_EQ(mpGame->placeJumpPlayers(record, 1), 2);
  EXPECT_NEAR(players[1]->getAngle().y, 1.5f, 1e-5f);
  EXPECT_FLOAT_EQ(players[1]->mWorldMat.m[3].x, 10.0f) << "the matrices follow the new place";

  // The placement table's row (here the default row): the partner stands at
  // the offset from the start point.
  record.mPlaceKind = 2;
  record.mPlaceIndex = 0;
  EXPECT_EQ(mpGame->placeJumpPlayers(record, 1), 2);
  const cStartPosTable::Record& row = cStartPosTable::get()->getDefault();
  EXPECT_FLOAT_EQ(players[0]->mPos.x, row.mPos.x);
  EXPECT_FLOAT_EQ(players[1]->mPos.x, row.partnerPos().x);
  EXPECT_FLOAT_EQ(players[1]->mPos.z, row.partnerPos().z);
  // This plain sum holds because the default row faces along z. If that row were turned, the
  // comparisons with partnerPos() above would be the ones to keep.
  EXPECT_FLOAT_EQ(players[1]->mPos.x, row.mPos.x + row.mOfsPos.x) << "the default row faces along z";
  for (uPlayer* player : players) sPlayer::get()->removePlayer(player);
}

TEST_F(GameTransitionFrames, AJumpReleasesStopMarksHoldsThePlayersUntilItsFadeEndsAndClearsTheArea) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  player->mLife = 100;
  player->mLifeMax = 100;
  ASSERT_NE(sEnemy::get()->create(&tuTransEnemy::DTI, 5, true, 0), nullptr);
  mpGame->setPlayerStop(0, true, false);
  // The stop must be shown to be on before the jump. Otherwise the later check for 0 would prove
  // nothing about the jump releasing it.
  ASSERT_EQ(mpGame->isPlayerStopped(0), 1);

  startJump(5);
  bool held = false;
  bool fadeOverAtPlay = false;
  for (s32 i = 0; i < 2000 && mpGame->getState() == aGame::kStateAreaJump; ++i) {
    frame();
    // The mark is latched over all frames because the hold is gone again by the time play begins;
    // a single look after the loop would miss it.
    held = held || player->mbPadStop;
    // The fade is sampled in the very frame that turns to play, which is the loop's last pass. A
    // later look couldn't tell whether play had begun before the fade ended.
    if (mpGame->getState() == aGame::kStatePlay) fadeOverAtPlay = aGame::isFadeOver();
  }
  ASSERT_EQ(mpGame->getState(), aGame::kStatePlay);
  EXPECT_TRUE(held) << "the players are held through the jump";
  EXPECT_FALSE(player->mbPadStop) << "and released with the fade-in";
  EXPECT_TRUE(fadeOverAtPlay) << "play begins when the fade has ended";
  EXPECT_EQ(mpGame->isPlayerStopped(0), 0);
  EXPECT_EQ(player->getTransView(), 15u) << "released through the stop operation";
  s32 alive = 0;
  // Work slots can be empty, so each is tested for null before it is asked whether its enemy is
  // alive.
  for (s32 i = 0; i < sEnemy::get()->getWorkNum(); ++i)
    if (sEnemy::get()->getWork(i) && sEnemy::get()->getWork(i)->isAlive()) ++alive;
  EXPECT_EQ(alive, 0) << "the enemies of the old area are gone";
  // A stop asked for again after the jump takes effect.
  mpGame->setPlayerStop(0, true, false);
  EXPECT_EQ(mpGame->isPlayerStopped(0), 1);
  sPlayer::get()->removePlayer(player);
}

}  // namespace

namespace {

using ChapterEndRepeat = gametest::GameWorld;

// The chapter end by progress number, through the real frames: play reaches
// 8550, the chapter end asks for the next area, and that area's play does
// not end the chapter again at its first frame.
TEST_F(ChapterEndRepeat, AChapterEndByProgressIsTakenOnceAcrossAreas) {
  startStorySession();
  live().mProgress.mVariant = 1;
  uIdScreens::setScript("uIdChapEd00", [](uIdBase& screen) { screen.mDone = 1; });
  const auto runToPlay = [this] {
    // area() creates the game when there is none, so this same helper brings up both the first
    // area and the one made after mGame is reset. It returns false if 200 frames don't reach play.
    for (s32 i = 0; i < 200 && area().getState() != aGame::kStatePlay; ++i) {
      area().update();
      frame();
    }
    return area().getState() == aGame::kStatePlay;
  };
  ASSERT_TRUE(runToPlay());
  live().mProgress.mChapter = 11;  // 8550 is chapter 11's boss
  // 8540 lies just below the chapter-end number, and one frame in play shows that nothing happens
  // yet. The chapter end seen next is then due to the step to 8550 alone.
  live().mProgress.mProgress = 8540;
  area().update();
  frame();
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  live().mProgress.mProgress = 8550;  // the boss falls
  // Only the area is updated before this check, with no frame of the other systems, so the chapter
  // end is taken in the same update that first sees 8550.
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStateChapterEnd);
  for (s32 i = 0; i < 2000 && !sNoxArea::get()->getRequest(); ++i) {
    area().update();
    frame();
  }
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aGame");
  // No stage was named, and the chapter end moved the story on to chapter
  // 12's first row: its stage, area and progress number, all of one row.
  EXPECT_EQ(live().mProgress.mChapter, 12);
  EXPECT_EQ(live().mProgress.mStage, 308);
  EXPECT_EQ(live().mProgress.mVariant, 2);
  EXPECT_EQ(live().mProgress.mProgress, 9000);

  // The next area, begun at 8550 again (a record saved there).
  live().mProgress.mChapter = 11;
  live().mProgress.mProgress = 8550;
  // Dropping the game and clearing the request stands for the change of area. The progress is put
  // back to 8550 first, so the new game finds that number already there when it starts.
  mGame.reset();
  sNoxArea::get()->requestArea(nullptr);
  ASSERT_TRUE(runToPlay());
  for (s32 i = 0; i < 30; ++i) {
    area().update();
    frame();
  }
  EXPECT_EQ(area().getState(), aGame::kStatePlay) << "the chapter end is not taken again";
  EXPECT_EQ(live().mProgress.mProgress, 8550);
}

}  // namespace

namespace {

using TransitionCoop = cooptest::CoopWorld;

TEST_F(TransitionCoop, AGuestLeftAloneInAJumpPlaysOnWithNothingStoppedOrHeld) {
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  // This side joins as the guest, and so the player it creates is in slot 1.
  openCoop(kGuest);
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(player, nullptr);
  area().mInit = true;
  area().setState(aGame::kStatePlay);
  // The jump is set up by hand and begun directly, so it is under way before any frame runs. The
  // host then leaves at its very start, and the guest has to go through the whole jump alone.
  area().mJumpPending = 5;
  area().mJumpBusy = 1;
  area().beginAreaJump();
  net().onMemberLeft(kHost);
  for (s32 i = 0; i < 200 && area().getState() == aGame::kStateAreaJump; ++i) {
    area().update();
    frame();
  }
  ASSERT_EQ(area().getState(), aGame::kStatePlay);
  // The full stop flag is compared with 0 and not just a few of its bits, so a stop left by any
  // part of the jump or by the host's leaving fails the test.
  EXPECT_EQ(main().getStopFlag(sNoxMain::kStopSys), 0u);
  EXPECT_EQ(main().mStatusFlag & (aGame::kStatusPause | aGame::kStatusTitle), 0u);
  EXPECT_FALSE(player->mbPadStop);
  sPlayer::get()->removePlayer(player);
}

}  // namespace
