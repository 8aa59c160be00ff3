// The sign-in object: state transitions, privileges, mute and friends
// checks, the achievement queue, presence and contexts, the connection check
// and arbitration, on one machine of the harness.
#include <gtest/gtest.h>

#include "network/core/NetworkXboxMediator.h"
#include "platform/online/Sessions.h"
#include "tests/network/NetHarness.h"

namespace {

using nettest::FakeClock;
using nettest::NetContext;

// Runs one machine against scripted services. The session table is installed globally and the
// current session is static, so TearDown resets both; otherwise the next test would inherit a
// pointer to a destroyed table or a leftover session.
struct MediatorFixture : ::testing::Test {
  FakeClock clock;
  NetContext net;
  nettest::Machine* m = nullptr;
  online::ScriptedSessions table;
  void SetUp() override {
    m = &net.add(1);
    online::setSessions(&table);
  }
  void TearDown() override {
    online::setSessions(nullptr);
    NetworkXboxMediator::setCurrentXSession(NetworkXboxMediator::kNoSession);
  }
  NetworkXboxMediator& med() { return *m->mpMediator; }
  online::ScriptedOnline& svc() { return m->mOnline; }
  // Tests change the scripted service first and then call this, because the mediator takes over a
  // new sign-in state when the notification arrives.
  void notifySignin() { m->mpLibrary->onNotify(online::kNotifySigninChanged, nullptr); }
};

TEST_F(MediatorFixture, SigninChangesSetMembershipCountsAndClearOnSignOut) {
  EXPECT_EQ(med().getMembership(0), 2u);
  EXPECT_EQ(med().getSignedInOnlineCount(), 1u);
  EXPECT_EQ(med().getSigninInfo().mOfflineXuid, 0x1001u);
  // Gives the invite a recognisable nonzero record, so that the first row below, a sign-out, has
  // something to clear.
  std::memset(svc().mInviteRecord, 0x5A, sizeof svc().mInviteRecord);
  svc().mbInviteRecord = true;
  med().setNotifyLiveInviteAccepted(0);
  EXPECT_TRUE(med().hasAcceptedInvite(0, nullptr));

  // Cases: (state, multiplayer, privilege failure) -> membership, counts.
  const struct {
    bool signedIn;
    u32 state;
    bool multiplayer;
    u32 privilegeResult;
    // Expected results. Membership is 2 with the multiplayer privilege, 1 when online without it,
    // and 0 when signed in locally or when the privilege query fails. A failed query does not
    // lower the online count, which stays at 1.
    u32 membership, online, signedInCount;
  } cases[] = {
      {false, 0, false, 0, 0, 0, 0},
      {true, online::kSigninLocal, true, 0, 0, 0, 1},
      {true, online::kSigninOnline, false, 0, 1, 1, 1},
      {false, 0, false, 0, 0, 0, 0},
      {true, online::kSigninOnline, true, online::kResultFailure, 0, 1, 1},
      {false, 0, false, 0, 0, 0, 0},
      {true, online::kSigninOnline, true, 0, 2, 1, 1},
  };
  // The rows run in order on one mediator. The sign-outs between the online rows make sure that a
  // membership does not simply carry over from the row before.
  for (const auto& c : cases) {
    svc().mUsers[0].mbSignedIn = c.signedIn;
    svc().mOnlineState[0] = c.state;
    svc().mbMultiplayer[0] = c.multiplayer;
    svc().mPrivilegeResult = c.privilegeResult;
    notifySignin();
    EXPECT_EQ(med().getMembership(0), c.membership) << c.state;
    EXPECT_EQ(med().getSignedInOnlineCount(), c.online) << c.state;
    EXPECT_EQ(med().getSignedInCount(), c.signedInCount) << c.state;
    if (!c.signedIn) {
      EXPECT_EQ(med().getSigninInfo().mOfflineXuid, 0u);
      EXPECT_FALSE(med().hasAcceptedInvite(0, nullptr));
    } else {
      EXPECT_EQ(med().getSigninInfo().mOfflineXuid, 0x1001u);
    }
  }
  // The landed library query answers from the mediator.
  EXPECT_TRUE(sNetworkLibraryXbox::isGoldMember());
  svc().mOnlineState[0] = online::kSigninLocal;
  notifySignin();
  EXPECT_FALSE(sNetworkLibraryXbox::isGoldMember());
}

TEST_F(MediatorFixture, CommunicationsLevelDecidesWhoIsMuted) {
  const u64 friendId = 0x77, strangerId = 0x78, mutedId = 0x79;
  // The muted user is also a friend, which shows that friendship does not override the mute list.
  svc().mFriends[0] = {friendId, mutedId};
  svc().mMuted[0] = {mutedId};
  // Only the friends-only level mutes anyone beyond the mute list, namely strangers. At the
  // disallowed level this check still reports friends and strangers as not muted, so callers have
  // to look at the level itself.
  const struct {
    bool communications, friendsOnly;
    u32 level;
    bool friendMuted, strangerMuted, mutedMuted;
  } cases[] = {
      {true, false, NetworkXboxMediator::kAllowed, false, false, true},
      {false, true, NetworkXboxMediator::kFriendsOnly, false, true, true},
      {false, false, NetworkXboxMediator::kDisallowed, false, false, true},
  };
  for (const auto& c : cases) {
    svc().mbCommunications[0] = c.communications;
    svc().mbFriendsOnly[0] = c.friendsOnly;
    // The level is kept in the mediator, so it must be refreshed after the scripted privileges
    // change.
    med().updatePrivilegeCommunications();
    EXPECT_EQ(med().getCommunications(), c.level);
    EXPECT_EQ(med().isMutedRemoteUser(&friendId, 1, 0), c.friendMuted) << c.level;
    EXPECT_EQ(med().isMutedRemoteUser(&strangerId, 1, 0), c.strangerMuted) << c.level;
    EXPECT_EQ(med().isMutedRemoteUser(&mutedId, 1, 0), c.mutedMuted) << c.level;
  }
  // Signed in locally nobody is muted; another user index never is.
  EXPECT_FALSE(med().isMutedRemoteUser(&mutedId, 1, 1));
  // The loop left the level at disallowed. A local sign-in puts it back to allowed and also makes
  // the mute list stop counting.
  svc().mOnlineState[0] = online::kSigninLocal;
  notifySignin();
  EXPECT_FALSE(med().isMutedRemoteUser(&mutedId, 1, 0));
  EXPECT_EQ(med().getCommunications(), u32(NetworkXboxMediator::kAllowed));
}

TEST_F(MediatorFixture, NotLoggedOnAnswerCountsAsNotMuted) {
  svc().mMuted[0] = {5};
  // The user is on the mute list, so the false answer comes from the query's result code alone.
  svc().mMuteResult = online::kResultNotLoggedOn;
  const u64 id = 5;
  EXPECT_FALSE(med().isMutedRemoteUser(&id, 1, 0));
  nettest::LogCapture log;
  // Any other failure code is also answered as not muted, but it is logged in decimal: 0x1234 is
  // 4660.
  svc().mMuteResult = 0x1234;
  EXPECT_FALSE(med().isMutedRemoteUser(&id, 1, 0));
  EXPECT_TRUE(log.has("XUserMuteListQuery() failed Return=4660"));
}

TEST_F(MediatorFixture, AchievementQueueHoldsSixtyFourAndRetriesAFailedStart) {
  nettest::LogCapture log;
  // Queues 100 to 164. The queue holds 64 entries, so the last one, 164, is dropped with a log
  // line and the earlier ones stay.
  for (u32 i = 0; i < 65; ++i) med().writeAchievements(0, 100 + i);
  EXPECT_EQ(med().getAchievementCount(), 64u);
  EXPECT_TRUE(log.has("NetworkXboxMediator::writeAchievements: Achievements buffer is full\n"));
  med().writeAchievements(1, 7);
  EXPECT_TRUE(log.has("UserIndex=1 is invalid"));

  svc().mAchievementStartResult = online::kResultFailure;
  med().updateAchievements();
  // A write that fails to start keeps the whole queue, so the next update can try again.
  EXPECT_EQ(med().getAchievementCount(), 64u);
  EXPECT_TRUE(log.has("XUserWriteAchievements(1) failed"));
  // Pending counts as a successful start. The queue is emptied when the write starts, not when it
  // completes, and the entries go out as one batch in the order they were added.
  svc().mAchievementStartResult = online::kResultPending;
  svc().mbHoldAchievements = true;
  med().updateAchievements();
  EXPECT_EQ(med().getAchievementCount(), 0u);
  ASSERT_EQ(svc().mAchievements.size(), 64u);
  EXPECT_EQ(svc().mAchievements.front(), 100u);
  // While the write runs the next entries wait.
  med().writeAchievements(0, 500);
  med().updateAchievements();
  EXPECT_EQ(med().getAchievementCount(), 1u);
  svc().mbHoldAchievements = false;
  // Marks the running write as finished. Only then does the next update send the entry that was
  // waiting.
  svc().mpAchievementCompletion->mbPending = false;
  med().updateAchievements();
  EXPECT_EQ(med().getAchievementCount(), 0u);
  EXPECT_EQ(svc().mAchievements.back(), 500u);
  // The failed attempt, the batch of 64 and the single entry. The update made while the write was
  // running did not start another.
  EXPECT_EQ(svc().mAchievementStarts, 3u);

  svc().signOut(0);
  notifySignin();
  // After a sign-out a new entry is refused rather than kept for the next sign-in.
  med().writeAchievements(0, 9);
  EXPECT_TRUE(log.has("UserIndex=0 is not signed in"));
  EXPECT_EQ(med().getAchievementCount(), 0u);
}

TEST_F(MediatorFixture, PresenceIsWrittenAtMostOncePerSecondWithTheLaterValue) {
  med().setPresence(0, 3);
  med().setPresence(0, 4);
  med().update();
  // No time has passed since the values were set, so the update holds the write back. When it goes
  // out after 1001 ms, only the later value 4 is sent.
  EXPECT_EQ(svc().mContext.count(NetworkXboxMediator::kPresenceContext), 0u);
  clock.advanceMs(1001);
  med().update();
  EXPECT_EQ(svc().mContext[NetworkXboxMediator::kPresenceContext], 4u);
  med().setPresence(0, 6);
  clock.advanceMs(500);
  med().update();
  EXPECT_EQ(svc().mContext[NetworkXboxMediator::kPresenceContext], 4u);
  // Together with the 500 ms before, this makes 1001 ms since the last write, which lets the value
  // 6 through.
  clock.advanceMs(501);
  med().update();
  EXPECT_EQ(svc().mContext[NetworkXboxMediator::kPresenceContext], 6u);
}

TEST_F(MediatorFixture, ContextsFlagsAndSessionIds) {
  med().setRanked(true);
  med().setGameMode(5);
  EXPECT_EQ(med().setContextGameTypeAndGameMode(0), 1u);
  // The context value is the reverse of the flag: ranked is written as 0 and unranked as 1, while
  // the return value is 1 for ranked.
  EXPECT_EQ(svc().mContext[0x800A], 0u);
  EXPECT_EQ(svc().mContext[0x800B], 5u);
  med().setRanked(false);
  EXPECT_EQ(med().setContextGameTypeAndGameMode(0), 0u);
  EXPECT_EQ(svc().mContext[0x800A], 1u);
  EXPECT_EQ(med().setContextGameTypeAndGameMode(1), 0u);

  med().setExtraSessionFlags(0xFFFF);
  // Only the bits in 0xF00 are kept; the rest of the argument is masked off.
  EXPECT_EQ(med().getExtraSessionFlags(), 0xF00u);

  NetworkXboxMediator::Property props[1];
  props[0].mId = 0x1234;
  // The second and third arguments become the two contexts. The 1 is stored as 0 under 0x800A, the
  // same reversal as above, and the 2 is stored unchanged. The earlier setRanked(false) plays no
  // part, since it would have given 1.
  med().setSearchParameters(3, 1, 2, 1, props);
  u32 procedure = 0;
  u16 pc = 0, cc = 0;
  const NetworkXboxMediator::Property* p = nullptr;
  const NetworkXboxMediator::Context* c = nullptr;
  med().getSearchParameters(&procedure, &pc, &cc, &p, &c);
  EXPECT_EQ(procedure, 3u);
  ASSERT_EQ(pc, 1u);
  EXPECT_EQ(p[0].mId, 0x1234u);
  ASSERT_EQ(cc, 2u);
  EXPECT_EQ(c[0].mId, 0x800Au);
  EXPECT_EQ(c[0].mValue, 0u);
  EXPECT_EQ(c[1].mValue, 2u);

  // An id of all zeros is invalid, and so is 0xFF followed by zeros. A leading 0xFF alone does not
  // disqualify an id: one nonzero byte later on makes it valid.
  const u8 zero[8] = {}, ff[8] = {0xFF}, ok[8] = {0x80, 1}, ff1[8] = {0xFF, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_FALSE(NetworkXboxMediator::isValidSessionId(zero));
  EXPECT_FALSE(NetworkXboxMediator::isValidSessionId(ff));
  EXPECT_TRUE(NetworkXboxMediator::isValidSessionId(ok));
  EXPECT_TRUE(NetworkXboxMediator::isValidSessionId(ff1));
  EXPECT_FALSE(NetworkXboxMediator::isSameSessionId(ok, nullptr));
  EXPECT_TRUE(NetworkXboxMediator::isSameSessionId(ok, ok));

  // An index that is refused leaves the current user unchanged.
  EXPECT_FALSE(med().setCurrentUserIndex(2));
  EXPECT_EQ(med().getCurrentUserIndex(), 0);
  const u32 listed[2] = {0, 1};
  med().setUserIndexList(2, listed);
  u32 count = 0, out[3] = {};
  med().getUserIndexList(&count, out);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(out[1], 1u);
}

TEST_F(MediatorFixture, ConnectionCheckCodes) {
  NetworkXboxMediator::Error e;
  EXPECT_TRUE(med().checkNetworkConnection(0, true, &e));
  // User index -1 passes even when an online sign-in is required.
  EXPECT_TRUE(med().checkNetworkConnection(-1, true, &e));
  // User 1 is not signed in at all, so the check fails with code 40 even though online is not
  // required.
  EXPECT_FALSE(med().checkNetworkConnection(1, false, &e));
  EXPECT_EQ(e.mCode, 40u);
  EXPECT_EQ(e.mDetail, med().getConnectionStatus());
  svc().mOnlineState[0] = online::kSigninLocal;
  notifySignin();
  // A local sign-in is enough as long as online is not required; requiring it gives code 40 again.
  EXPECT_TRUE(med().checkNetworkConnection(0, false, &e));
  EXPECT_FALSE(med().checkNetworkConnection(0, true, &e));
  EXPECT_EQ(e.mCode, 40u);
  const u32 down = 0;
  m->mpLibrary->onNotify(0x02000001, &down);  // the service is unreachable
  EXPECT_FALSE(med().checkNetworkConnection(0, true, &e));
  // The user is still signed in only locally, which gave 40 a moment ago, so the unreachable
  // service takes precedence over the sign-in state.
  EXPECT_EQ(e.mCode, 42u);
  med().setLinkState(0);
  // A lost link fails even the check that passed before for a local user, and it is reported as 41
  // although the service is down as well.
  EXPECT_FALSE(med().checkNetworkConnection(0, false, &e));
  EXPECT_EQ(e.mCode, 41u);
  EXPECT_EQ(e.mDetail, 0u);
}

TEST_F(MediatorFixture, ArbitrationAsksTheSizeThenRegisters) {
  EXPECT_EQ(med().registerForArbitration(1), -1);
  // Without a current session the request fails before it reaches the session table.
  EXPECT_EQ(table.countOf(7), 0u);
  NetworkXboxMediator::setCurrentXSession(42);
  EXPECT_EQ(med().registerForArbitration(9), 0);
  // One call asks for the buffer size and the second registers with a buffer of that size.
  ASSERT_EQ(table.countOf(7), 2u);
  EXPECT_EQ(table.mCalls[1].mValues[0], 2u);
  table.mArbitrationBytes = 0;
  EXPECT_EQ(med().registerForArbitration(9), -1);
  table.mArbitrationBytes = 8;
  // The size query is expected to answer that the buffer is too small. Plain success is treated as
  // an error, as is a size of zero. Each case first restores the setting broken by the one before,
  // so only one thing is wrong at a time.
  table.mArbitrationSizeResult = 0;
  EXPECT_EQ(med().registerForArbitration(9), -1);
  table.mArbitrationSizeResult = online::kResultInsufficientBuffer;
  table.mArbitrationResult = online::kResultFailure;
  EXPECT_EQ(med().registerForArbitration(9), -1);
}

}  // namespace
