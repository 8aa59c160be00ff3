// The session task machine over a whole main system whose network library
// runs on a simulated network, with a session manager whose requests end at
// once with the events the test scripts: which requests are taken and
// refused, the host's and the guest's walks from create or search back to
// idle, the context and search records, and the stall watchdog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/online/Online.h"
#include "platform/online/net/SimNet.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"

namespace {

using N = sNoxNetwork;

using sessiontest::ScriptedManager;

class SessionTasks : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // Only the test moves the time: a sleep of the library's thread would
    // push the stall cases' gaps past their bounds.
    mClock.keepTimeOnThisThread();
    online::set(&mOnline);
    mOnline.signIn(0, "host");
    mOnline.mOnlineState[0] = online::kSigninOnline;
    // The library again, on the simulated network.
    ASSERT_TRUE(mRig.start(net(), mClock));
  }
  void TearDown() override {
    // The manager goes with the task machine, the library with the system.
    mRig.stop();
    online::set(nullptr);
    CoopWorld::TearDown();
  }
  void frames(u32 n) { mRig.frames(n); }
  std::vector<s32> walkTo(s32 task) { return mRig.walkTo(task); }
  os::ManualClock mClock{5000000000ull};
  os::ScopedClock mScope{mClock};
  online::ScriptedOnline mOnline;
  sessiontest::ScriptedSessions mRig;
  ScriptedManager*& mpManager = mRig.mpManager;
  std::map<u32, s32>& mCodes = mRig.mCodes;
  u8& mOwn = mRig.mOwn;
  u8& mHost = mRig.mHost;
  bool& mbFailAllocation = mRig.mbFailAllocation;
};

// The host of a campaign: initialise, create, start, in game; then the end,
// leave, delete and close of leaving back to idle, the manager gone.
TEST_F(SessionTasks, TheHostWalksFromCreateThroughTheGameBackToIdle) {
  game().mPlayMode = cGameSys::kModeStory;
  net().requestCreateSession(2, 1);
  EXPECT_EQ(net().getTask(), N::kTaskInitialise);
  EXPECT_TRUE(net().isSessionTaskBusy());
  EXPECT_EQ(walkTo(N::kTaskInGame),
            (std::vector<s32>{N::kTaskInitialise, N::kTaskCreate, N::kTaskStart, N::kTaskInGame}));
  EXPECT_EQ(net().getCreateResult(), 1);
  EXPECT_EQ(net().getJoinResult(), 1);
  EXPECT_TRUE(net().isInitialized() && net().isCreated() && net().isJoined() && net().isStarted());
  EXPECT_FALSE(net().isSessionTaskBusy());
  EXPECT_TRUE(net().isSessionUp());
  EXPECT_TRUE(net().isHost());
  EXPECT_EQ(net().getStartMemberCount(), 1);
  ASSERT_NE(net().getSessionManager(), nullptr);
  game().mOnlineSession = 1;
  EXPECT_EQ(net().startSessionTask(0), 0);
  EXPECT_EQ(game().mOnlineSession, 0);
  EXPECT_EQ(walkTo(N::kTaskIdle), (std::vector<s32>{N::kTaskEnd, N::kTaskLeave, N::kTaskDelete, N::kTaskClose,
                                                    N::kTaskIdle}));
  EXPECT_EQ(net().getSessionManager(), nullptr);
  EXPECT_FALSE(net().isInitialized() || net().isCreated() || net().isJoined() || net().isStarted());
  EXPECT_FALSE(net().isSessionTaskBusy());
}

// The guest: search (the results listed, busy cleared), join the listed
// row; in the campaign straight to start, in versus to the entry wait
// without an entry request of its own, started by the host's match.
TEST_F(SessionTasks, TheGuestSearchesJoinsAndStartsByTheGameMode) {
  for (s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    SCOPED_TRACE(mode);
    game().mPlayMode = mode;
    mOwn = 1, mHost = 0;
    net().requestSearchSessions();
    EXPECT_EQ(walkTo(N::kTaskSearch), (std::vector<s32>{N::kTaskInitialise, N::kTaskSearch}));
    frames(4);
    EXPECT_EQ(net().getTaskStep(), 2);
    EXPECT_EQ(net().getSearchResult(), 1);
    EXPECT_FALSE(net().isSessionTaskBusy());
    const u32 values[8] = {0x20500, 22, 0, 1, 0, 0, 100, 0};
    net().storeResult(0, "host", values, true);
    net().requestJoinSession(0);
    EXPECT_EQ(net().getTask(), N::kTaskJoin);
    if (mode == cGameSys::kModeStory) {
      EXPECT_EQ(walkTo(N::kTaskInGame), (std::vector<s32>{N::kTaskJoin, N::kTaskStart, N::kTaskInGame}));
    } else {
      EXPECT_EQ(walkTo(N::kTaskEntry), (std::vector<s32>{N::kTaskJoin, N::kTaskEntry}));
      frames(2);
      EXPECT_EQ(net().getTaskStep(), 2);
      EXPECT_FALSE(net().isSessionTaskBusy());
      const u8 list[2] = {0, 1};
      net().onSessionEvent(N::kEvMatchOther, 0, 0, 2, list);
      EXPECT_EQ(walkTo(N::kTaskInGame), (std::vector<s32>{N::kTaskEntry, N::kTaskStart, N::kTaskInGame}));
    }
    EXPECT_EQ(net().getJoinResult(), 1);
    EXPECT_EQ(net().getOwnMember(), 1);
    EXPECT_EQ(net().getHostMember(), 0);
    EXPECT_TRUE(net().isGuest());
    // No entry request: the guest never asked the manager for one.
    EXPECT_EQ(std::count(mpManager->mEvents.begin(), mpManager->mEvents.end(), 26u), 0);
    net().startSessionTask(0);
    walkTo(N::kTaskIdle);
    EXPECT_EQ(net().getTask(), N::kTaskIdle);
  }
}

// What each request does while not online (no session manager), while a
// drop is set, and what the initialise task's failures leave.
TEST_F(SessionTasks, RequestsRefusedOfflineOrIgnoredAfterADrop) {
  struct Case {
    const char* mName;
    void (*mRequest)(N&);
    s32 (N::*mResult)() const;
    bool mbErrorCode;
  };
  const Case cases[] = {
      {"join", [](N& n) { n.requestJoinSession(0); }, &N::getJoinResult, true},
      {"entry", [](N& n) { n.requestEntry(1); }, &N::getRequestResult, true},
      {"match", [](N& n) { n.requestMatch(); }, &N::getMatchResult, true},
      {"terminate", [](N& n) { n.requestTerminate(); }, &N::getTerminateResult, true},
      {"leave", [](N& n) { n.requestSessionTask11(); }, &N::getRequestResult, true},
      {"close", [](N& n) { n.requestCloseSession(); }, &N::getRequestResult, true},
      {"lock", [](N& n) { n.forwardHostRequest(true); }, &N::getRequestResult, true},
      {"end", [](N& n) { n.startSessionTask(1); }, &N::getRequestResult, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    net().clearSessionState();
    game().mOnlineSession = 1;
    c.mRequest(net());
    EXPECT_EQ((net().*c.mResult)(), -1);
    EXPECT_EQ(net().getTask(), N::kTaskIdle);
    EXPECT_FALSE(net().isSessionTaskBusy());
    EXPECT_EQ(net().getErrorRecord()[0], c.mbErrorCode ? N::kErrNoAnswer : 0u);
  }
  // The end request (the last case) clears the co-op flag even when refused.
  EXPECT_EQ(game().mOnlineSession, 0);
  // In a session but not in game: terminate is refused without the code.
  game().mPlayMode = cGameSys::kModeStory;
  net().requestCreateSession(2, 1);
  walkTo(N::kTaskStart);
  net().requestTerminate();
  EXPECT_EQ(net().getTerminateResult(), -1);
  EXPECT_EQ(net().getRequestResult(), -1);
  EXPECT_EQ(net().getErrorRecord()[0], 0u);
  // A session drop: the next requests do nothing at all.
  walkTo(N::kTaskInGame);
  net().onSessionEvent(N::kEvSessionDrop, 0, -5, 0, nullptr);
  const s32 task = net().getTask();
  net().requestCloseSession();
  net().requestCreateSession(2, 1);
  EXPECT_EQ(net().getTask(), task);
  EXPECT_EQ(walkTo(N::kTaskIdle).front(), N::kTaskInGame);
}

TEST_F(SessionTasks, FailuresOfTheInitialiseTaskReachTheResults) {
  mbFailAllocation = true;
  net().requestCreateSession(2, 1);
  frames(1);
  EXPECT_EQ(net().getTask(), N::kTaskIdle);
  EXPECT_EQ(net().getCreateResult(), -1);
  EXPECT_EQ(net().getJoinResult(), -1);
  EXPECT_FALSE(net().isSessionTaskBusy());
  mbFailAllocation = false;
  mCodes[1] = -0x7FFAFFEE;  // the network start fails
  net().requestSearchSessions();
  EXPECT_EQ(walkTo(N::kTaskIdle), (std::vector<s32>{N::kTaskInitialise, N::kTaskClose, N::kTaskIdle}));
  EXPECT_EQ(net().getSearchResult(), -0x7FFAFFEE);
  EXPECT_EQ(net().getCreateResult(), -0x7FFAFFEE);
}

// What the initialise and create tasks ask by the session settings and the
// game mode: the network start's mode (2 with a member word, else 1), the
// mediator's extra session flags (0x400 outside the campaign); and a
// request accepted while a task runs takes its place at once.
TEST_F(SessionTasks, TheStartModeAndExtraFlagsFollowTheSettingsAndARequestReplacesATask) {
  const struct {
    s32 mMode;
    s32 mMemberWord;
    s32 mStartMode;
    u32 mExtraFlags;
  } cases[] = {{cGameSys::kModeStory, 0, 1, 0},
               {cGameSys::kModeStory, 1, 2, 0},
               {cGameSys::kModeVersus, 0, 1, 0x400},
               {cGameSys::kModeSkirm, 1, 2, 0x400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mMode << " " << c.mMemberWord);
    game().mPlayMode = c.mMode;
    game().setRuleWord(0, c.mMemberWord);
    net().requestCreateSession(2, 1);
    walkTo(c.mMode == cGameSys::kModeStory ? N::kTaskStart : N::kTaskEntry);
    EXPECT_EQ(mRig.mAsked.mStartMode, c.mStartMode);
    ASSERT_NE(NetworkXboxMediator::get(), nullptr);
    EXPECT_EQ(NetworkXboxMediator::get()->getExtraSessionFlags(), c.mExtraFlags);
    // The close replaces whatever runs; the task it left issues nothing more.
    const u32 creates = mRig.mAsked.mCreateNum;
    net().requestCloseSession();
    EXPECT_EQ(net().getTask(), N::kTaskClose);
    EXPECT_EQ(net().getTaskStep(), 0);
    EXPECT_EQ(walkTo(N::kTaskIdle), (std::vector<s32>{N::kTaskClose, N::kTaskIdle}));
    EXPECT_EQ(mRig.mAsked.mCreateNum, creates);
  }
  game().setRuleWord(0, 0);
  game().mPlayMode = cGameSys::kModeStory;
}

// A joined guest told it is the host leaves with join result -1; the end
// task with nothing started takes the success path without a request.
TEST_F(SessionTasks, AGuestThatIsItsOwnHostLeavesAndAnUnstartedEndAsksNothing) {
  game().mPlayMode = cGameSys::kModeStory;
  mOwn = 1, mHost = 1;
  net().requestJoinAny();
  EXPECT_EQ(walkTo(N::kTaskLeave).back(), N::kTaskLeave);
  EXPECT_EQ(net().getJoinResult(), -1);
  EXPECT_EQ(net().getErrorRecord()[0], N::kErrNoAnswer);
  walkTo(N::kTaskIdle);
  // A host in versus: after the entry, the end with started clear.
  mOwn = 0, mHost = 0;
  game().mPlayMode = cGameSys::kModeVersus;
  net().requestCreateSession(2, 1);
  EXPECT_EQ(walkTo(N::kTaskEntry).back(), N::kTaskEntry);
  frames(3);
  EXPECT_EQ(net().getTaskStep(), 2);
  mpManager->mEvents.clear();
  net().startSessionTask(0);
  EXPECT_EQ(walkTo(N::kTaskLeave), (std::vector<s32>{N::kTaskEnd, N::kTaskLeave}));
  EXPECT_EQ(std::count(mpManager->mEvents.begin(), mpManager->mEvents.end(), 32u), 0);
  walkTo(N::kTaskIdle);
}

// The records by game mode: the context record's counts and values, the
// search record's rows in order and the filter mask.
TEST_F(SessionTasks, ContextAndSearchRecordsFollowTheGameMode) {
  live().mProgress.mDifficulty = 2;
  live().mProgress.mStage = 100;
  live().mProgress.mMainPlayer = 1;
  u32 record[N::kContextRecordWords];
  const struct {
    s32 mMode;
    u32 mCount;
    u32 mWord;
  } modes[] = {{0, 8, 0x20500}, {1, 6, 0x20501}, {2, 3, 0x20502}};
  for (const auto& m : modes) {
    game().mPlayMode = m.mMode;
    net().buildContextRecord(record);
    EXPECT_EQ(record[0], m.mCount) << m.mMode;
    EXPECT_EQ(record[1], 1u);
    EXPECT_EQ(record[2], m.mWord) << m.mMode;  // outside a game area: no bit 24
    EXPECT_EQ(record[4], 22u);                 // the country until read
  }
  game().mPlayMode = cGameSys::kModeStory;
  net().buildContextRecord(record);
  EXPECT_EQ(record[8], 2u);    // difficulty
  EXPECT_EQ(record[14], 100u);  // stage
  EXPECT_EQ(record[16], 1u);   // main player
  // System flag 1 folds 30 into the word, flag 2 20.
  cNoxMainState::get()->mSystemFlag = 2;
  EXPECT_EQ(net().versionAndMode(false), 0x20000u | (25u << 8));
  cNoxMainState::get()->mSystemFlag = 3;
  EXPECT_EQ(net().versionAndMode(false), 0x20000u | (35u << 8));
  // Versus with flag 2: the mode in the low byte, bit 24 inside a game area.
  game().mPlayMode = cGameSys::kModeVersus;
  cNoxMainState::get()->mSystemFlag = 2;
  EXPECT_EQ(net().versionAndMode(true), 0x01021901u);
  EXPECT_EQ(net().versionAndMode(false), 0x00021901u);
  game().mPlayMode = cGameSys::kModeStory;
  cNoxMainState::get()->mSystemFlag = 0;

  u8 search[N::kSearchRecordBytes];
  auto rowOf = [&](u32 i) {
    u32 value = 0;
    std::memcpy(&value, search + 4 + 12 * i + 8, 4);
    return std::pair<u32, u32>{search[4 + 12 * i], value};
  };
  auto countOf = [&] {
    u32 n = 0;
    std::memcpy(&n, search, 4);
    return n;
  };
  // No filter: only the version-and-mode word.
  net().setSearchKind(0);
  for (s32 w = 0; w < 7; ++w) game().setParamWord(w, 3);
  EXPECT_EQ(net().buildSearchRecord(search), 0u);
  EXPECT_EQ(countOf(), 1u);
  EXPECT_EQ(rowOf(0), (std::pair<u32, u32>{0, 0x20500}));
  // Filtered, every word set: the campaign's five rows in the table's order.
  net().setSearchKind(1);
  game().setParamWord(0, 4), game().setParamWord(1, 2), game().setParamWord(2, 1);
  EXPECT_EQ(net().buildSearchRecord(search), 31u);
  ASSERT_EQ(countOf(), 6u);
  const std::pair<u32, u32> want[] = {{0, 0x20500}, {2, 1}, {1, 22}, {3, 3}, {4, 0}, {5, 0}};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(rowOf(i), want[i]) << i;
  EXPECT_EQ(search[4 + 1], 1);  // equal
  // All words 0: only the first row, procedure index 1.
  for (s32 w = 0; w < 7; ++w) game().setParamWord(w, 0);
  EXPECT_EQ(net().buildSearchRecord(search) + 1, 1u);
  EXPECT_EQ(countOf(), 1u);
  // Versus: words 5, 6 and 2.
  game().mPlayMode = cGameSys::kModeVersus;
  game().setParamWord(5, 2), game().setParamWord(6, 4), game().setParamWord(2, 1);
  EXPECT_EQ(net().buildSearchRecord(search), 7u);
  const std::pair<u32, u32> versus[] = {{0, 0x20501}, {3, 1}, {2, 3}, {1, 22}};
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(rowOf(i), versus[i]) << i;
  net().setSearchKind(0);
}

// Co-op play with the window held in a menu loop: more than 500 ms without
// a network step is this machine's own departure (the clock wraps at 2^56).
TEST_F(SessionTasks, AStallOfMoreThanHalfASecondInAWindowLoopIsOwnDeparture) {
  sApp app;
  game().mPlayMode = cGameSys::kModeStory;
  net().requestCreateSession(2, 1);
  walkTo(N::kTaskInGame);
  game().mOnlineSession = 1;
  app.mbInMenu = true;
  // The library's own steps may move the clock a few ms within a frame, so
  // the gaps stand well clear of 500 ms on either side.
  mClock.advance(450000000ull - 33000000ull);  // with the frame's 33 ms: 450 ms
  frames(1);
  EXPECT_EQ(net().getSessionDropCode(), 0);
  mClock.advance(560000000ull - 33000000ull);
  frames(1);
  EXPECT_EQ(net().getSessionDropCode(), 1);
  EXPECT_EQ(walkTo(N::kTaskLeave).back(), N::kTaskLeave);
  app.mbInMenu = false;
  walkTo(N::kTaskIdle);
}

// The player slots' members: their ids asked of the session manager, their
// cards shown to the mediator's current user, their voice; a slot without
// a member or a system without a manager answers false.
TEST_F(SessionTasks, APlayerSlotsMemberGivesItsIdCardAndVoice) {
  EXPECT_FALSE(net().checkMemberRecord(0));  // no session manager yet
  game().mPlayMode = cGameSys::kModeStory;
  net().requestCreateSession(2, 1);
  walkTo(N::kTaskInGame);
  ASSERT_NE(net().getSessionManager(), nullptr);
  net().assignPlayerSlot(1, 3);
  EXPECT_TRUE(net().checkMemberRecord(3));
  EXPECT_FALSE(net().checkMemberRecord(2));
  EXPECT_FALSE(net().checkMemberRecord(7));
  net().showMemberGamerCard(3);
  net().showMemberGamerCard(2);  // its id was never filled: no card
  ASSERT_EQ(mOnline.mGamerCards.size(), 1u);
  EXPECT_EQ(mOnline.mGamerCards[0].mId, 0x1001u);
  EXPECT_EQ(mOnline.mGamerCards[0].mUser, 0u);
  EXPECT_TRUE(net().isMemberTalking(3));
  EXPECT_FALSE(net().isMemberTalking(0));  // slot 0 is the host's own, not talking
  EXPECT_FALSE(net().isMemberTalking(2));
  const u32 values[8] = {};
  net().storeResult(0, "far", values, true);
  net().showResultGamerCard(0);
  net().showResultGamerCard(1);  // past the listed results
  ASSERT_EQ(mOnline.mGamerCards.size(), 2u);
  EXPECT_EQ(mOnline.mGamerCards[1].mId, 0x2000u);
  net().resetCurrentUser();
  ASSERT_NE(NetworkXboxMediator::get(), nullptr);
  EXPECT_EQ(NetworkXboxMediator::get()->getCurrentUserIndex(), 0);
}

}  // namespace
