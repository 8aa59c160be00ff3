// Event player: the event table, the load/start/play/end steps, skips, stream
// packets, and the timed button prompts of event scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/sActionButton.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sPad.h"
#include "media/uMovie.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "render/filter/uToneMapFilter.h"
#include "resource/cResource.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

class EventTestTimeline : public sEventPlayer::Timeline {
public:
  bool isAlive() const override { return mAlive; }
  u32 getFrame() const override { return mFrame; }
  void setFrame(u32 frame) override {
    mFrame = frame;
    mJumps.push_back(frame);
  }
  void setPause(bool on) override { mPaused = on; }
  u32 getFrameNum() const override { return mFrameNum; }
  bool hasScene() const override { return true; }
  void kill() override { *mpKilled = true; }
  // One unit track: "Movie" holds the movie, "ToneMapFilter" takes a bound unit.
  cUnit* findTrackUnit(const ZeDTI* dti, const char* name) const override {
    return mpMovie && std::string(name) == "Movie" && mpMovie->isKindOf(dti) ? mpMovie : nullptr;
  }
  bool bindTrackUnit(const ZeDTI* dti, const char* name, cUnit* unit) override {
    mBound.push_back(std::string(name) + "/" + dti->getName());
    mpBoundUnit = unit;
    return true;
  }
  cUnit* mpMovie = nullptr;
  cUnit* mpBoundUnit = nullptr;
  std::vector<std::string> mBound;
  u32 mFrame = 0, mFrameNum = 400;
  bool mPaused = true, mAlive = true;
  bool* mpKilled = nullptr;
  std::vector<u32> mJumps;
};

struct EventPlayerFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  sEventPlayer& ev = *sEventPlayer::get();
  cGameSys& gs = *sInfoMan::env().mpGameSys;

  EventTestTimeline* mpTimeline = nullptr;
  bool mKilled = false;
  bool mHaveScene = true;
  std::vector<std::string> mOpened;
  bool mSkip = false;
  bool mWaitPassed = true;
  std::vector<s32> mWaitPoints;
  std::vector<std::pair<s32, bool>> mGroupChanges;
  bool mInGame = false;
  s32 mStreamState = 2;
  u32 mPosts = 0;
  std::vector<s32> mStops;
  std::vector<std::pair<s32, bool>> mPlays;
  s32 mLevel = -1;

  void SetUp() override {
    sEventPlayer::Hooks h;
    h.mOpenScene = [this](const char* path) -> sEventPlayer::Timeline* {
      mOpened.push_back(path);
      if (!mHaveScene) return nullptr;
      mpTimeline = new EventTestTimeline;
      mpTimeline->mpKilled = &mKilled;
      return mpTimeline;
    };
    h.mSkipPressed = [this](s32 user) { return mSkip && user == 0; };
    h.mSetWaitPoint = [this](s32 p) { mWaitPoints.push_back(p); };
    h.mUpdateWaitTimer = [this](s32) { return mWaitPassed; };
    h.mInGameArea = [this] { return mInGame; };
    h.mGetCollisionState = [](s32 group) { return group == 0 || group == 3; };
    h.mSetCollisionGroup = [this](s32 group, bool on) { mGroupChanges.push_back({group, on}); };
    h.mStreamState = [this](cResource*, s32) { return mStreamState; };
    h.mPostStart = [this](cResource*, s32) { ++mPosts; };
    h.mStopStream = [this](cResource*, s32 request) { mStops.push_back(request); };
    h.mPlayStream = [this](cResource*, s32 request, bool play) { mPlays.push_back({request, play}); };
    h.mGameLevel = [this] { return mLevel; };
    ev.setHooks(h);
    gs.mActiveMask = 3;
    gs.mControlKind[0] = cGameSys::kControlLocal;
    gs.mControlKind[1] = cGameSys::kControlComputer;
  }
  void TearDown() override {
    if (ev.isActive()) {
      ev.setState(sEventPlayer::kEnd);
      ev.move();
    }
  }

  // Requests the row and moves it into play.
  void startPlay(s32 row) {
    ASSERT_TRUE(ev.requestEvent(row));
    for (int i = 0; i < 8 && ev.getState() != sEventPlayer::kPlay; ++i) ev.move();
    ASSERT_EQ(ev.getState(), sEventPlayer::kPlay);
  }
  // One play frame: the timeline advances unless paused, then the player moves.
  void frame() {
    if (mpTimeline && !mpTimeline->mPaused && mpTimeline->mFrame < mpTimeline->mFrameNum)
      ++mpTimeline->mFrame;
    ev.move();
  }
  void runTo(u32 f) {
    for (int guard = 0; guard < 2000 && mpTimeline && mpTimeline->mFrame < f && ev.isActive(); ++guard)
      frame();
  }
};

using EventPlayer = EventPlayerFixture;

TEST(EventTable, FindsRowsOnlyWithinTheStageRange) {
  struct Case {
    s32 mStage, mNumber, mRow;
  } cases[] = {{800, 0, 60}, {114, 50, 17}, {400, 0, -1}, {100, 2, 0},   {209, 40, 27}, {512, 0, 48},
               {615, 0, 59}, {100, 3, -1},  {0, 0, -1},   {1100, 0, -1}, {-100, 0, -1}, {900, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(sEventPlayer::findEventEntry(c.mStage, c.mNumber), c.mRow) << c.mStage;
  for (s32 row = 0; row < sEventPlayer::kRowNum; ++row) {
    const sEventPlayer::EventRow& r = sEventPlayer::kEventTable[row];
    EXPECT_EQ(sEventPlayer::findEventEntry(r.mStage, r.mNumber), row) << row;
    EXPECT_EQ(r.mStartFrame, 0) << row;
  }
}

TEST(EventTable, PathsStagesAndFlags) {
  ZeString path;
  EXPECT_TRUE(sEventPlayer::getArchivePath(0, path));
  EXPECT_STREQ(path.getText(), "Image\\Archive\\event\\ev100_02");
  EXPECT_TRUE(sEventPlayer::getArchivePath(27, path));
  EXPECT_STREQ(path.getText(), "Image\\Archive\\event\\ev209_40");
  EXPECT_TRUE(sEventPlayer::getArchivePath(60, path));
  EXPECT_STREQ(path.getText(), "Image\\Archive\\event\\ev114_00");
  EXPECT_FALSE(sEventPlayer::getArchivePath(61, path));
  EXPECT_FALSE(sEventPlayer::getArchivePath(-1, path));
  EXPECT_STREQ(path.getText(), "Image\\Archive\\event\\ev114_00");

  struct Case {
    s32 mRow, mSceneStage;
  } stages[] = {{0, 100}, {25, 203}, {48, 504}, {49, 112}, {54, 507}, {60, 114}, {61, 0}, {-1, 0}};
  for (const Case& c : stages) EXPECT_EQ(sEventPlayer::getSceneStage(c.mRow), c.mSceneStage) << c.mRow;
  EXPECT_STREQ(sEventPlayer::kEventTable[54].mScenePath, "s507\\ev10\\ev_scene");
  EXPECT_EQ(sEventPlayer::kEventTable[0].mMessageBase, 72u);
  EXPECT_EQ(sEventPlayer::kEventTable[60].mMessageBase, 193u);
  EXPECT_TRUE(sEventPlayer::isRowFlagSet(3));
  EXPECT_FALSE(sEventPlayer::isRowFlagSet(0));
  EXPECT_FALSE(sEventPlayer::isRowFlagSet(61));
}

TEST_F(EventPlayer, PlayerArchiveFollowsTheCostumeChoice) {
  struct Case {
    s32 mSlot, mCostume;
    const char* mPath;
  } cases[] = {{0, 1, "evfpl10"}, {0, 2, "evfpl11"}, {0, 3, "evfpl20"}, {0, 0, "evfpl00"}, {0, 9, "evfpl00"},
               {1, 1, "evfpl13"}, {1, 2, "evfpl12"}, {1, 3, "evfpl21"}, {1, -4, "evfpl01"}};
  for (const Case& c : cases) {
    gs.mSlotValueC[c.mSlot] = c.mCostume;
    EXPECT_EQ(std::string(sEventPlayer::getPlayerArchivePath(c.mSlot)),
              std::string("Image\\Archive\\event\\") + c.mPath)
        << c.mSlot << " " << c.mCostume;
  }
}

TEST_F(EventPlayer, RequestFreezesAndLoadWaitsOneExtraMove) {
  EXPECT_FALSE(ev.requestEvent(61));
  EXPECT_FALSE(ev.requestEvent(-1));
  ASSERT_TRUE(ev.requestEvent(3));
  EXPECT_FALSE(ev.requestEvent(4));  // one event at a time
  EXPECT_EQ(ev.getEventRow(), 3);
  EXPECT_TRUE(sActionButton::get()->isEventMode());
  EXPECT_FALSE(mMain.requestLineFreeze(1, 0, 0));  // the event holds the freeze
  ev.move();
  EXPECT_TRUE(mOpened.empty());
  EXPECT_EQ(ev.getState(), sEventPlayer::kLoad);
  ev.move();
  ASSERT_EQ(mOpened.size(), 1u);
  EXPECT_EQ(mOpened[0], "event\\s103\\ev20\\ev_scene");
  EXPECT_EQ(ev.getState(), sEventPlayer::kStart);
  EXPECT_EQ(ev.mEndFrame, 399);
  EXPECT_TRUE(mMain.mStatusFlag & sEventPlayer::kStatusEvent);
}

TEST_F(EventPlayer, MissingSceneEndsTheEventAndRestoresTheGame) {
  mHaveScene = false;
  ASSERT_TRUE(ev.requestEvent(0));
  ev.move();
  ev.move();
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  ev.move();
  EXPECT_EQ(ev.getState(), sEventPlayer::kIdle);
  EXPECT_FALSE(sActionButton::get()->isEventMode());
  EXPECT_FALSE(mMain.mStatusFlag & sEventPlayer::kStatusEvent);
  EXPECT_TRUE(mMain.requestLineFreeze(1, 0, 0));  // released
  mMain.releaseLineFreeze();
}

TEST_F(EventPlayer, CollisionGroupsAreDisabledAndRestored) {
  mInGame = true;
  mMain.setStatusFlag(sEventPlayer::kStatusJumpMark);
  startPlay(0);
  const std::vector<std::pair<s32, bool>> off = {{0, false}, {3, false}};
  EXPECT_EQ(mGroupChanges, off);
  EXPECT_EQ(mWaitPoints, std::vector<s32>{8});
  runTo(399);
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  EXPECT_TRUE(mpTimeline->mPaused);
  ev.move();
  const std::vector<std::pair<s32, bool>> all = {{0, false}, {3, false}, {0, true}, {3, true}};
  EXPECT_EQ(mGroupChanges, all);
  EXPECT_TRUE(mKilled);
  EXPECT_FALSE(mMain.mStatusFlag & sEventPlayer::kStatusJumpMark);
}

TEST_F(EventPlayer, StartWaitsForTheWaitPoint) {
  mWaitPassed = false;
  ASSERT_TRUE(ev.requestEvent(0));
  for (int i = 0; i < 10; ++i) ev.move();
  EXPECT_EQ(ev.getState(), sEventPlayer::kStart);
  EXPECT_TRUE(mpTimeline->mPaused);
  mWaitPassed = true;
  ev.move();
  ev.move();
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  EXPECT_FALSE(mpTimeline->mPaused);
  EXPECT_EQ(gs.getSceneState(), 7);
}

TEST_F(EventPlayer, SkipEndsAtOnceWithoutACancelFrameElseJumps) {
  startPlay(0);
  runTo(50);
  mSkip = true;
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  ev.move();
  mSkip = false;

  startPlay(0);
  ev.mJumpEventCancel = 300;
  runTo(50);
  mSkip = true;
  frame();
  mSkip = false;
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);  // jumped and played on in the same move
  EXPECT_EQ(mpTimeline->mFrame, 300u);
  frame();
  EXPECT_EQ(mpTimeline->mFrame, 301u);
  mSkip = true;  // past the cancel frame no skip is taken
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
}

// Online the skip is the session's vote: this machine's vote counts as it
// is cast and goes out as game flow 17 (its copy, when the session hands it
// back, adds nothing); the event ends when the partner's vote is in too,
// whichever came first, on both machines alike.
TEST_F(EventPlayer, OnlineASkipEndsTheEventOnceBothPlayersVoted) {
  sNoxNetwork& net = *sNoxNetwork::get();
  ASSERT_TRUE(net.openSession(1, 0, &nettest::sentLog()));
  u8 record[sNoxNetwork::kMemberRecordBytes] = {'H'};
  ASSERT_TRUE(net.addMember(0, record));
  gs.mOnlineSession = 1;
  gs.mControlKind[0] = cGameSys::kControlNetwork;
  gs.mControlKind[1] = cGameSys::kControlLocal;
  gs.mUserIndex[1] = 0;
  gs.mLocalMask = 2;
  for (const bool partnerFirst : {false, true}) {
    SCOPED_TRACE(partnerFirst);
    startPlay(0);
    nettest::sentLog().forget();
    if (partnerFirst) {
      net.takeReady(0);
      frame();
      EXPECT_EQ(ev.getState(), sEventPlayer::kPlay) << "the partner's vote alone";
    }
    mSkip = true;
    frame();
    mSkip = false;
    ASSERT_EQ(nettest::sentLog().num(), 1u) << "the vote goes out";
    if (!partnerFirst) {
      EXPECT_EQ(ev.getState(), sEventPlayer::kPlay) << "the partner has not voted";
      const nettest::SentRecord vote = *nettest::sentLog().get(0);
      EXPECT_FALSE(net.receiveMessage(1, vote.mBytes, vote.mSize));
      frame();
      EXPECT_EQ(ev.getState(), sEventPlayer::kPlay) << "its own vote's copy is no partner's";
      net.takeReady(0);
      frame();
    }
    EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
    ev.move();
  }
  net.clearSessionState();
  gs.mOnlineSession = 0;
}

TEST_F(EventPlayer, RowSeventeenCannotBeSkippedAndFinishesItself) {
  startPlay(17);
  mSkip = true;
  runTo(129);
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  EXPECT_EQ(ev.getActButton(), 0u);
  frame();  // frame 130
  EXPECT_EQ(ev.getActButton(), sEventPlayer::kActEnd);
  EXPECT_EQ(ev.getState(), sEventPlayer::kFinish);
  runTo(298);
  EXPECT_FALSE(mMain.mStatusFlag & sEventPlayer::kStatusEventEnd);
  runTo(300);
  EXPECT_TRUE(mMain.mStatusFlag & sEventPlayer::kStatusEventEnd);
  runTo(398);
  EXPECT_TRUE(mpTimeline->mPaused);
  EXPECT_EQ(ev.getState(), sEventPlayer::kFinish);  // the in-game area ends it
  mMain.clearStatusFlag(sEventPlayer::kStatusEventEnd);
}

TEST_F(EventPlayer, StreamPacketsAreRetriedEveryTenMoves) {
  cResource stream;
  mStreamState = 0;  // not started yet
  ASSERT_TRUE(ev.requestEvent(0));
  ev.move();
  ev.move();
  ev.mpEventStream = &stream;
  ev.mMainRequest = 3;
  ev.move();
  EXPECT_EQ(mPosts, 1u);
  EXPECT_EQ(ev.getState(), sEventPlayer::kStart);  // waits for the packet
  // The countdown of 10 runs from the move that posted the start.
  for (int i = 0; i < 8; ++i) ev.move();
  EXPECT_EQ(mPosts, 1u);
  ev.move();
  EXPECT_EQ(mPosts, 2u);
  for (int i = 0; i < 9; ++i) ev.move();
  EXPECT_EQ(mPosts, 2u);
  ev.move();
  EXPECT_EQ(mPosts, 3u);
  mStreamState = 2;  // loaded and waiting paused: it starts with the scene
  ev.move();
  ev.move();
  ev.move();
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  EXPECT_EQ(mPlays, (std::vector<std::pair<s32, bool>>{{3, true}}));
  EXPECT_TRUE(mStops.empty());
  ev.setState(sEventPlayer::kEnd);
  ev.move();
  EXPECT_EQ(mStops, std::vector<s32>{3});  // the end stops what still plays
  ev.mpEventStream = nullptr;
}

TEST(EventPrompt, LevelTiersAndModes) {
  struct Tier {
    s32 mLevel, mTier;
  } tiers[] = {{-1, 0}, {0, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {10, 2}};
  for (const Tier& t : tiers)
    EXPECT_EQ(sEventPlayer::cEventActionButton::levelTier(t.mLevel), t.mTier) << t.mLevel;
}

TEST_F(EventPlayer, PromptModesFollowComputerSlots) {
  struct Case {
    s32 mKind0, mKind1, mMode, mMask;
  } cases[] = {{cGameSys::kControlLocal, cGameSys::kControlComputer, 1, 1},
               {cGameSys::kControlLocal, cGameSys::kControlLocal, 1, 2},
               {cGameSys::kControlComputer, cGameSys::kControlLocal, 0, 2},
               {cGameSys::kControlLocal, cGameSys::kControlLocal, 0, 1},
               {cGameSys::kControlLocal, cGameSys::kControlLocal, 3, 3},
               {cGameSys::kControlLocal, cGameSys::kControlComputer, 3, 1}};
  for (const Case& c : cases) {
    gs.mControlKind[0] = c.mKind0;
    gs.mControlKind[1] = c.mKind1;
    EXPECT_EQ(sEventPlayer::cEventActionButton::requiredMask(c.mMode), c.mMask) << c.mMode;
  }
}

TEST_F(EventPlayer, KindOneAtLevelFiveDrawsEitherButtonEvenly) {
  mLevel = 5;
  startPlay(0);
  const u32 seed[4] = {1u, 2u, 3u, 4u};
  ZeRandom::setState(seed);
  u32 count265 = 0, count267 = 0;
  for (int i = 0; i < 400; ++i) {
    ev.setActButton(0);
    ev.setActButton(1);
    const s32 code = ev.getActionButton().mButtonCode;
    count265 += code == 265;
    count267 += code == 267;
  }
  EXPECT_EQ(count265 + count267, 400u);
  EXPECT_GT(count265, 150u);
  EXPECT_GT(count267, 150u);
  ASSERT_NE(ev.getPrompt(), nullptr);
  EXPECT_EQ(ev.getPrompt()->mMessage, 24);
  EXPECT_EQ(ev.getPrompt()->mPlayer, 4);
}

TEST_F(EventPlayer, TwoPlayerPromptFailsForTheOneWhoDidNotPress) {
  gs.mControlKind[1] = cGameSys::kControlLocal;
  startPlay(0);
  ev.mJumpEventSuccess = 100;
  ev.mJumpEventFaild = 200;
  for (u32 faild2P : {0u, 250u}) {
    SCOPED_TRACE(faild2P);
    if (!ev.isActive()) startPlay(0);
    ev.mJumpEventSuccess = mpTimeline->mFrame + 20;
    ev.mJumpEventFaild = 200;
    ev.mJumpEventFaild2P = faild2P;
    ev.setActButton(3);
    EXPECT_EQ(ev.getActionButton().mRequired, 3);
    frame();
    ASSERT_NE(ev.getPrompt(), nullptr);
    ev.getPrompt()->mpCallback(nullptr, 0, 0, 0, 0);  // player 0 answers
    ev.getPrompt()->mpCallback(nullptr, 0, 0, 0, 0);  // a second press counts once
    EXPECT_EQ(ev.getActionButton().mSuccess, 1);
    const u32 decision = ev.mJumpEventSuccess;
    runTo(decision - 1);
    EXPECT_EQ(ev.getActionButton().mFinalResult, -1);  // player 1 not timed out yet
    frame();
    EXPECT_EQ(ev.getActionButton().mFinalResult, 2);
    EXPECT_EQ(ev.getState(), sEventPlayer::kFinish);
    EXPECT_EQ(mpTimeline->mJumps.back(), faild2P ? faild2P : 200u);
    ev.setState(sEventPlayer::kEnd);
    ev.move();
    ev.setActButton(0);
  }
}

TEST_F(EventPlayer, OnlineTimeOutComesFifteenFramesEarly) {
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  ASSERT_TRUE(nettest::openRecordedSession(false));
  gs.mOnlineSession = 1;
  startPlay(0);
  cResource stream;
  ev.mpEventStream = &stream;
  ev.mMainRequest = 4;
  ev.mJumpEventSuccess = mpTimeline->mFrame + 30;
  ev.setActButton(1);
  runTo(ev.mJumpEventSuccess - 16);
  EXPECT_EQ(ev.getActionButton().mDone, 0);
  frame();
  EXPECT_EQ(ev.getActionButton().mDone, 1);
  // The host sends its result to the peer and waits for it (message 22).
  const std::vector<nettest::RecordingSessionManager::GameFlow> sent = nettest::sentLog().gameFlow();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().mType, 22u);
  EXPECT_EQ(sent.back().mArgument, (1 << 16) + 1);
  // With no result coming back, the scene holds at the decision frame for
  // 3.0 s and then plays on without a failure jump.
  // The main stream holds with it and plays on with it.
  runTo(ev.mJumpEventSuccess);
  const u32 held = mpTimeline->mFrame;
  for (int i = 0; i < 85; ++i) frame();
  EXPECT_EQ(mpTimeline->mFrame, held);
  EXPECT_TRUE(mpTimeline->mPaused);
  ASSERT_FALSE(mPlays.empty());
  EXPECT_EQ(mPlays.back(), (std::pair<s32, bool>{4, false}));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_GT(mpTimeline->mFrame, held);
  EXPECT_EQ(mPlays.back(), (std::pair<s32, bool>{4, true}));
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  gs.mOnlineSession = 0;
  ev.setState(sEventPlayer::kEnd);
  ev.move();
  ev.mpEventStream = nullptr;
}

TEST_F(EventPlayer, DemoPlayFailureNeitherJumpsNorFinishes) {
  gs.mDemoPlay = 1;
  startPlay(0);
  ev.mJumpEventSuccess = mpTimeline->mFrame + 5;
  ev.mJumpEventFaild = 300;
  ev.setActButton(1);
  runTo(ev.mJumpEventSuccess + 2);
  EXPECT_EQ(ev.getActionButton().mFinalResult, 1);
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  for (u32 jump : mpTimeline->mJumps) EXPECT_NE(jump, 300u);
  gs.mDemoPlay = 0;
}

TEST_F(EventPlayer, PeerPromptMessagesAreValidated) {
  gs.mOnlineSession = 1;
  gs.mControlKind[1] = cGameSys::kControlNetwork;
  startPlay(0);
  ev.mJumpEventSuccess = 300;
  ev.setActButton(2);  // mode 1: player 1, the peer's
  const s32 press1 = ((1 & 0xFFFFFF) | 0x100) << 8;
  struct Case {
    s32 mArgument;
    bool mTaken;
  } refused[] = {
      {((2 | 0x100) << 8), false},  // player 2
      {((0 | 0x100) << 8), false},  // player 0 is this machine's
      {(5 << 16) + 1, false},       // a result past 3
      {press1 | 0x7, false},        // stray low bits
      {(0x300 | 1) << 8, false},    // unknown bits
  };
  for (const Case& c : refused) EXPECT_EQ(ev.onPromptMessage(c.mArgument), c.mTaken) << c.mArgument;
  EXPECT_EQ(ev.getActionButton().mDone, 0);
  EXPECT_TRUE(ev.onPromptMessage(press1));
  EXPECT_EQ(ev.getActionButton().mSuccess, 2);
  EXPECT_FALSE(ev.onPromptMessage(press1));  // already done

  // A guest takes results 0-3 only.
  gs.mMemberIndex = 1;
  EXPECT_FALSE(ev.onPromptMessage((4 << 16) + 1));
  EXPECT_FALSE(ev.onPromptMessage(press1));
  EXPECT_TRUE(ev.onPromptMessage((2 << 16) + 1));
  EXPECT_EQ(ev.getActionButton().mFinalResult, 2);
  gs.mMemberIndex = 0;
  gs.mOnlineSession = 0;
}

// Every message comes back to its sender: the host's own result (game flow
// 22) is its final result, so a failed prompt takes its failure frames on the
// host as on the guest, without the 3 s wait. Its own press or time-out copy
// (a guest's, here crafted as the host's) is not taken again, and is no fault.
TEST_F(EventPlayer, TheHostsOwnResultMessageIsItsFinalResult) {
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  ASSERT_TRUE(nettest::openRecordedSession(true));
  gs.mOnlineSession = 1;
  startPlay(0);
  ev.mJumpEventSuccess = mpTimeline->mFrame + 30;
  ev.mJumpEventFaild = 200;
  ev.setActButton(1);  // mode 0: player 0, this machine's
  runTo(ev.mJumpEventSuccess - 15);
  const std::vector<std::vector<u8>> sent = nettest::sentLog().records(cNetRecord::kChannelGameFlow, 22);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<u8>{0x00, 0x01, 0x00, 0x16, 0x01, 0x00, 0x01, 0x00})) << "result 1";
  EXPECT_EQ(ev.getActionButton().mFinalResult, -1) << "sent, not back yet";
  sNoxNetwork* net = sNoxNetwork::get();
  const u8 ownPress[8] = {0x00, 0x01, 0x00, 0x16, 0x00, 0x00, 0x01, 0x00};
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(net->receiveMessage(0, ownPress, sizeof ownPress));
  EXPECT_EQ(cNetRecord::getReportCount(), reports);
  ASSERT_TRUE(net->receiveMessage(0, sent[0].data(), sent[0].size()));
  EXPECT_EQ(ev.getActionButton().mFinalResult, 1);
  runTo(ev.mJumpEventSuccess + 1);
  EXPECT_EQ(ev.getState(), sEventPlayer::kFinish);
  ASSERT_FALSE(mpTimeline->mJumps.empty());
  EXPECT_EQ(mpTimeline->mJumps.back(), 200u);
  net->clearSessionState();
  gs.mOnlineSession = 0;
  ev.setState(sEventPlayer::kEnd);
  ev.move();
}

// The peer's press reaches the prompt as game flow 22 through the co-op
// receive path; a press for this machine's own player does not.
TEST_F(EventPlayer, PeerPromptPressComesByTheGameFlowChannel) {
  ASSERT_TRUE(nettest::openRecordedSession(true));  // this machine hosts; member 1 has joined
  gs.mOnlineSession = 1;
  gs.mControlKind[1] = cGameSys::kControlNetwork;
  startPlay(0);
  ev.mJumpEventSuccess = 300;
  ev.setActButton(2);  // mode 1: player 1, the peer's
  sNoxNetwork* net = sNoxNetwork::get();
  // Member 1, game flow 22: player 1 pressed ((1 | 0x100) << 8).
  const u8 press[8] = {0x10, 0x01, 0x00, 0x16, 0x00, 0x01, 0x01, 0x00};
  const u8 ownPress[8] = {0x10, 0x01, 0x00, 0x16, 0x00, 0x00, 0x01, 0x00};
  EXPECT_FALSE(net->receiveMessage(1, ownPress, sizeof ownPress));
  EXPECT_EQ(ev.getActionButton().mDone, 0);
  ASSERT_TRUE(net->receiveMessage(1, press, sizeof press));
  EXPECT_EQ(ev.getActionButton().mSuccess, 2);
  EXPECT_FALSE(net->receiveMessage(1, press, sizeof press));  // already done
  net->clearSessionState();
  gs.mOnlineSession = 0;
}

}  // namespace

namespace {

TEST_F(EventPlayer, SubtitleAndGuestEndAndKindCap) {
  std::vector<std::pair<u32, f32>> drawn;
  ev.getHooks().mDrawSubtitle = [&drawn](u32 message, f32 x) { drawn.push_back({message, x}); };
  startPlay(0);
  frame();
  EXPECT_TRUE(drawn.empty());  // no subtitle number yet
  ev.mEventMessageNo = 5;
  ev.mEventMessageNoEN = 9;
  frame();
  sMessage::get()->mbSecondLanguage = true;
  frame();
  sMessage::get()->mbSecondLanguage = false;
  const std::vector<std::pair<u32, f32>> expect = {{77u, 531.0f}, {81u, 531.0f}};
  EXPECT_EQ(drawn, expect);

  // A value past 11 counts as 11: the scene goes to its finish.
  ev.setActButton(40);
  EXPECT_EQ(ev.getActButton(), sEventPlayer::kActEnd);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kFinish);
  ev.setState(sEventPlayer::kEnd);
  ev.move();

  // On the guest of an online session the host's end ends other rows' events.
  gs.mOnlineSession = 1;
  gs.mMemberIndex = 1;
  startPlay(0);
  mMain.setStatusFlag(sEventPlayer::kStatusGuestEnd);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  ev.move();
  startPlay(17);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  mMain.clearStatusFlag(sEventPlayer::kStatusGuestEnd);
  gs.mMemberIndex = 0;
  gs.mOnlineSession = 0;
}

}  // namespace

namespace {

// The movie track: the scene follows the movie's clock while it plays, a
// movie whose sound stops is stopped, a stopped one starts again, and a dead
// one is dropped with its time and rate.
TEST_F(EventPlayer, SceneFollowsItsMovie) {
  auto* movie = new uMovie;
  cResource* file = new cResource;
  movie->setMovie(file);
  file->release();        // the movie holds it now
  movie->mDeltaTime = 3;  // 100 ms of a 30-frame movie a move
  ASSERT_TRUE(ev.requestEvent(0));
  ev.move();
  ev.move();
  mpTimeline->mpMovie = movie;
  for (int i = 0; i < 4 && ev.getState() != sEventPlayer::kPlay; ++i) ev.move();
  ASSERT_EQ(ev.getState(), sEventPlayer::kPlay);
  ASSERT_EQ(ev.getMovie(), movie);
  EXPECT_EQ(movie->getMovieState(), u32(uMovie::kMoviePlaying));
  EXPECT_TRUE(movie->isAudioEnable());
  for (u32 n = 1; n <= 3; ++n) {
    movie->move();
    frame();
    EXPECT_EQ(mpTimeline->mFrame, 3 * n);  // not the scene's own one frame a move
    EXPECT_EQ(ev.mMovieTime, 100 * n);
    EXPECT_EQ(ev.mMovieFrameRate, 30.0f);
  }
  movie->setAudioEnable(false);  // the movie's sound is over: it is stopped
  movie->move();
  frame();
  EXPECT_EQ(mpTimeline->mFrame, 12u);
  EXPECT_EQ(movie->getMovieState(), u32(uMovie::kMovieStopping));
  frame();  // stopping: the scene keeps its own clock
  EXPECT_EQ(mpTimeline->mFrame, 13u);
  for (int i = 0; i < 10 && movie->getMovieState() != uMovie::kMovieStopped; ++i) movie->move();
  ASSERT_EQ(movie->getMovieState(), u32(uMovie::kMovieStopped));
  frame();  // a stopped movie starts again
  EXPECT_EQ(movie->getMovieState(), u32(uMovie::kMoviePlaying));
  EXPECT_EQ(ev.mMovieTime, 400u);  // kept from the last playing move

  movie->kill();
  frame();
  EXPECT_EQ(ev.getMovie(), nullptr);
  EXPECT_EQ(ev.mMovieTime, 0u);
  EXPECT_EQ(ev.mMovieFrameRate, 0.0f);
  EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
  ev.setState(sEventPlayer::kEnd);
  ev.move();
  delete movie;

  // A movie longer than the scene holds it at its last frame, which ends it.
  movie = new uMovie;
  file = new cResource;
  movie->setMovie(file);
  file->release();
  movie->mDeltaTime = 150;  // 5 s a move: 150 frames
  startPlay(0);
  mpTimeline->mpMovie = movie;
  ev.setState(sEventPlayer::kStart);  // step 0 looks the movie up
  for (int i = 0; i < 4 && ev.getState() != sEventPlayer::kPlay; ++i) ev.move();
  ASSERT_EQ(ev.getMovie(), movie);
  movie->move();
  frame();
  movie->move();
  frame();
  EXPECT_EQ(mpTimeline->mFrame, 300u);
  movie->move();
  frame();
  EXPECT_EQ(mpTimeline->mJumps.back(), 400u);
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  ev.move();
  EXPECT_EQ(ev.getMovie(), nullptr);
  delete movie;
}

TEST_F(EventPlayer, ToneMapFilterTakesItsTrack) {
  uToneMapFilter given;
  auto* placed = new uToneMapFilter;  // the one the stage placed on a move line
  auto* other = new uMovie;           // not a tone-map filter
  ASSERT_TRUE(sUnit::get()->addUnit(3, other));
  ASSERT_TRUE(sUnit::get()->addUnit(5, placed));
  struct Case {
    bool mHook;
    cUnit* mFound;
    cUnit* mBound;
  } cases[] = {{false, nullptr, placed}, {true, &given, &given}, {true, nullptr, nullptr}, {true, other, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mHook << " " << c.mFound);
    if (c.mHook)
      ev.getHooks().mFindToneMap = [&c]() -> cUnit* { return c.mFound; };
    else
      ev.getHooks().mFindToneMap = nullptr;
    startPlay(0);
    if (c.mBound) {
      EXPECT_EQ(mpTimeline->mBound, std::vector<std::string>{"ToneMapFilter/uToneMapFilter"});
      EXPECT_EQ(mpTimeline->mpBoundUnit, c.mBound);
    } else {
      EXPECT_TRUE(mpTimeline->mBound.empty());
    }
    ev.setState(sEventPlayer::kEnd);
    ev.move();
  }
  sUnit::get()->removeUnit(placed);
  sUnit::get()->removeUnit(other);
  delete placed;
  delete other;
}

// Areas 800-899 are the benchmark stages: no scene state or subtitle there,
// an inactive full-screen window ends the event, and every end there tells
// the benchmark system.
TEST_F(EventPlayer, BenchmarkAreasEndOnAnInactiveFullScreen) {
  sRender* render = sRender::get();
  ASSERT_NE(render, nullptr);
  cGameInfo& live = sInfoMan::get()->getLiveGameInfo();
  const s32 savedStage = live.mProgress.mStage;
  const bool savedFullScreen = render->mFullScreen;
  u32 benchmarkEnds = 0;
  u32 subtitles = 0;
  ev.getHooks().mBenchmarkEnd = [&benchmarkEnds] { ++benchmarkEnds; };
  ev.getHooks().mDrawSubtitle = [&subtitles](u32, f32) { ++subtitles; };
  sApp app;  // the window the main system reads its state from
  ASSERT_EQ(sApp::get(), &app);
  struct Case {
    s32 mArea;
    bool mFullScreen, mActive, mEndsAtOnce;
    s32 mSceneState;
  } cases[] = {
      {800, true, false, true, 0},   {899, true, false, true, 0},  {850, false, false, false, 0},
      {850, true, true, false, 0},   {100, true, false, false, 7}, {900, true, false, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mArea);
    live.mProgress.mStage = c.mArea;
    gs.setSceneState(0, true);
    benchmarkEnds = subtitles = 0;
    startPlay(0);
    EXPECT_EQ(gs.getSceneState(), c.mSceneState);
    ev.mEventMessageNo = 1;
    render->mFullScreen = c.mFullScreen;
    app.mbActive = c.mActive;
    mMain.updateWindowState();
    frame();
    const bool benchmark = c.mArea >= 800 && c.mArea <= 899;
    EXPECT_EQ(ev.getState(), c.mEndsAtOnce ? sEventPlayer::kEnd : sEventPlayer::kPlay);
    EXPECT_EQ(benchmarkEnds, c.mEndsAtOnce ? 1u : 0u);
    EXPECT_EQ(subtitles, benchmark ? 0u : 1u);
    if (!c.mEndsAtOnce) {
      runTo(399);  // the end frame ends it anyway
      EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
    }
    EXPECT_EQ(benchmarkEnds, benchmark ? 1u : 0u);
    ev.move();
    render->mFullScreen = savedFullScreen;
  }
  live.mProgress.mStage = savedStage;
  app.mbActive = false;
  mMain.updateWindowState();
}

// Without installed skip keys a user's pad Select skips: pad 0 in demo play,
// otherwise the pad of each local player's user; on the keyboard its cancel
// keys (Escape, Back Space), and in demo play its back key (Escape) alone.
TEST_F(EventPlayer, PadSelectAndTheKeyboardsCancelSkipByDefault) {
  ev.getHooks().mSkipPressed = nullptr;
  ev.getHooks().mDemoSkipPressed = nullptr;
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  constexpr s32 kNoKey = -1, kEscape = 27, kBackSpace = 8, kReturn = 13;
  struct Case {
    u8 mDemo;
    u32 mPad, mButtons;
    s32 mKey;
    bool mSkips;
  } cases[] = {{0, 0, sPad::kSelect, kNoKey, true},        {0, 1, sPad::kSelect, kNoKey, false},
               {0, 0, sPad::kStart, kNoKey, false},        {1, 0, sPad::kSelect | sPad::kL1, kNoKey, true},
               {1, 1, sPad::kSelect, kNoKey, false},       {0, 0, 0, kEscape, true},
               {0, 0, 0, kBackSpace, true},                {0, 0, 0, kReturn, false},
               {1, 0, 0, kEscape, true},                   {1, 0, 0, kBackSpace, false}};
  const u8 savedKind = pads->mInputKind;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mDemo) << " " << c.mPad << " " << c.mButtons << " " << c.mKey);
    gs.mDemoPlay = c.mDemo;
    startPlay(0);
    pads->mPad[c.mPad].Trg = c.mButtons;
    if (c.mKey != kNoKey) {
      pads->mInputKind = sNoxPad::kInputKeyboardMouse;
      pads->setKeyPressed(c.mKey, true);
    }
    frame();
    pads->mPad[c.mPad].Trg = 0;
    if (c.mKey != kNoKey) pads->setKeyPressed(c.mKey, false);
    pads->mInputKind = savedKind;
    EXPECT_EQ(ev.getState(), c.mSkips ? sEventPlayer::kEnd : sEventPlayer::kPlay);
    ev.setState(sEventPlayer::kEnd);
    ev.move();
  }
  gs.mDemoPlay = 0;
}

// Stream requests wait for the scene to name its stream resource, which the
// scene writes through the property list without a reference of its own (the
// archive holds it), and which the end forgets with the archive.
TEST_F(EventPlayer, StreamsWaitForTheEventStream) {
  startPlay(0);
  ev.mMainRequest = 2;
  frame();
  EXPECT_EQ(mPosts, 0u);
  EXPECT_EQ(ev.getMainStreamNo(), 0u);
  cResource* stream = new cResource;
  const s32 refs = stream->mRefCount;
  ZePropertyList list;
  ev.registerProperties(&list);
  ZeProperty* p = list.findByName("mpEventStream");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->setObject(stream));
  EXPECT_EQ(ev.getEventStream(), stream);
  EXPECT_EQ(stream->mRefCount, refs);
  frame();
  EXPECT_EQ(mPosts, 1u);
  EXPECT_EQ(ev.getMainStreamNo(), 1u);
  ev.setState(sEventPlayer::kEnd);
  ev.move();
  EXPECT_EQ(ev.getEventStream(), nullptr);
  EXPECT_EQ(ev.getMainStreamNo(), 0u);
  stream->release();
}

}  // namespace
