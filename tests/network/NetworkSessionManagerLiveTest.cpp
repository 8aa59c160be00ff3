// The session manager on three simulated machines: start-up, joins, data,
// host migration in both session kinds and the host's leave.
#include <gtest/gtest.h>

#include "tests/network/SessionTrio.h"

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

TEST(SessionManagerLive, ThreeMachinesJoinAndExchangeData) {
  SessionTrio t;
  ASSERT_TRUE(t.startNetwork(2));
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(t[i].last(1)->mCode, 0u);
    EXPECT_EQ(t[i]->getSessionType(), u32(M::kTypeSystemLink));
  }
  ASSERT_TRUE(t.host(4, 0));
  ASSERT_TRUE(t.join(1));
  ASSERT_TRUE(t.join(2));
  ASSERT_TRUE(t.allReady());
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(t[i]->getHostIndex(), 0u) << i;
    EXPECT_EQ(t[i]->getOwnMemberIndex(), i);
    for (u32 member = 0; member < 3; ++member) EXPECT_NE(t[i]->getConnectionIndexOfMember(member), 255u);
    EXPECT_EQ(t[i]->getConnectionIndexOfMember(7), 255u);
  }
  // The host announced each joiner; the first joiner heard of the second
  // through MemberInfo.
  EXPECT_EQ(t[0].count(7), 2u);
  EXPECT_EQ(t[1].count(7), 2u);
  EXPECT_EQ(t[2].count(7), 2u);
  t.enter(1);
  const u8 data[3] = {9, 8, 7};
  t[1]->sendToAll(data, 3);
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(29) && t[2].last(29) && t[1].last(29); }));
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(t[i].last(29)->mMember, 1u);
    EXPECT_EQ(t[i].last(29)->mData, std::vector<u8>(data, data + 3));
  }
}

TEST(SessionManagerLive, StartUpRefusals) {
  const struct {
    const char* what;
    u32 mode;
    bool gold, moveSystemLinkPort, signinFails;
    u32 code;
  } cases[] = {
      {"online without the multiplayer privilege", 1, false, false, false, M::kErrCancelled},
      {"system link off its port", 2, true, true, false, M::kErrPort},
      {"the sign-in the library asks for fails", 1, true, false, true, M::kErrPlatform},
      {"online", 1, true, false, false, 0},
  };
  for (const auto& c : cases) {
    SessionTrio t(1);
    nettest::Machine& m = *t[0].mpMachine;
    t.enter(0);
    m.mOnline.signOut(0);
    m.mpLibrary->onNotify(online::kNotifySigninChanged, nullptr);
    m.mOnline.mbMultiplayer[0] = c.gold;
    if (c.signinFails)
      m.mOnline.mShowSigninResult = online::kResultFailure;
    else
      m.mOnline.signIn(0, "player1");
    m.mpLibrary->onNotify(online::kNotifySigninChanged, nullptr);
    if (c.moveSystemLinkPort) m.mpLibrary->getLayer()->setSystemLinkPort(4000);
    t[0]->startNetwork(c.mode);
    ASSERT_TRUE(t.runUntil([&] { return t[0].last(1) != nullptr; })) << c.what;
    const nettest::SessionEvent& e = *t[0].last(1);
    EXPECT_EQ(e.mCode, c.code) << c.what;
    if (c.code) {
      EXPECT_EQ(e.mCount, 1u);
      EXPECT_EQ(e.word(0), c.code);
      EXPECT_FALSE(t[0]->isNetworkReady());
    } else {
      EXPECT_TRUE(t[0]->isNetworkReady());
      EXPECT_EQ(t[0]->getSessionType(), u32(M::kTypeOnline));
      ASSERT_NE(t[0]->getSessionSocket(), nullptr);
      NetworkAddress local;
      t[0]->getSessionSocket()->getLocalAddress(&local);
      EXPECT_EQ(local.mPort, 1001);
    }
  }
}

TEST(SessionManagerLive, SystemLinkHostLossMigratesAtOnceToTheSmallestMember) {
  SessionTrio t;
  ASSERT_TRUE(t.startNetwork(2));
  ASSERT_TRUE(t.host(4, 0, 0x10));
  ASSERT_TRUE(t.join(1));
  ASSERT_TRUE(t.join(2));
  ASSERT_TRUE(t.allReady());
  t.enter(0);
  t[0]->leaveSession();
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(8) && t[1].last(14) && t[2].last(14); }));
  EXPECT_EQ(t[1].last(14)->mMember, 1u);
  EXPECT_EQ(t[2].last(14)->mMember, 1u);
  EXPECT_TRUE(t[1]->isHost());
  EXPECT_EQ(t[2]->getHostIndex(), 1u);
  // Without the host bit in its create flags the new host writes its own
  // address into the session information, and listens for joins again.
  net::TitleAddress own;
  t.enter(1);
  t[1].mpMachine->mpLibrary->getLayer()->getTitleAddress(&own);
  EXPECT_EQ(std::memcmp(t[1]->getSessionInfo().mHostAddress, own.mBytes, 36), 0);
  EXPECT_TRUE(t[1]->isListening());
  // The old host's users are gone on both.
  ASSERT_TRUE(t.runUntil([&] { return t[1].last(17) && t[2].last(17); }));
  EXPECT_EQ(t[1]->getConnectionIndexOfMember(0), 255u);
  EXPECT_EQ(t[2]->getConnectionIndexOfMember(0), 255u);
  EXPECT_EQ(t[0].count(16), 0u);
  EXPECT_EQ(t[1].count(3) + t[2].count(3) + t[1].count(12) + t[2].count(12), 0u);
}

TEST(SessionManagerLive, OnlinePeerHostHandsOverThroughThePlatformBeforeLeaving) {
  SessionTrio t;
  ASSERT_TRUE(t.startNetwork(2));
  ASSERT_TRUE(t.host(4, 0, 0x80));
  ASSERT_TRUE(t.join(1));
  ASSERT_TRUE(t.join(2));
  ASSERT_TRUE(t.allReady());
  // The platform gives the migrated session a new id.
  online::SessionInfo moved = t.mInfo;
  moved.mId[7] = 0x43;
  for (u32 i = 1; i < 3; ++i) {
    t[i].mpMachine->mSessions.mbHoldMigration = false;
    t[i].mpMachine->mSessions.mMigratedInfo = moved;
  }
  t.enter(0);
  t[0]->quitSession();
  // Well inside the 5 s the old host would wait (the release threads' waits
  // move the fake clock on, so frames count here).
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(16) && t[1].last(14) && t[2].last(14); }, 60));
  EXPECT_TRUE(t[1]->isHost());
  EXPECT_EQ(t[2]->getHostIndex(), 1u);
  EXPECT_EQ(t[1].mpMachine->mSessions.countOf(5), 1u);
  // The third machine migrates its platform session for no local user.
  ASSERT_EQ(t[2].mpMachine->mSessions.countOf(5), 1u);
  EXPECT_EQ(t[2].mpMachine->mSessions.lastOf(5)->mValues[0], 254u);
  EXPECT_EQ(t[1]->getSessionInfo().mId[7], 0x43);
  EXPECT_EQ(t[2]->getSessionInfo().mId[7], 0x43);
  ASSERT_TRUE(t.runUntil([&] { return t[1].last(17) && t[2].last(17); }));
  EXPECT_EQ(t[1].count(12) + t[2].count(12) + t[1].count(3) + t[2].count(3), 0u);
}

// An online peer session of three whose host quits while machine 1's
// platform migration stays pending.
struct PendingMigration : ::testing::Test {
  SessionTrio t;
  f32 start = 0;
  void SetUp() override {
    ASSERT_TRUE(t.startNetwork(2));
    ASSERT_TRUE(t.host(4, 0, 0x9F));
    ASSERT_TRUE(t.join(1));
    ASSERT_TRUE(t.join(2));
    ASSERT_TRUE(t.allReady());
    t.enter(0);
    start = t[0].mpMachine->mpLibrary->getUptime();
    t[0]->quitSession();
    t.run(10);
    ASSERT_TRUE(t[1]->isMigrationPending());
  }
};

TEST_F(PendingMigration, HostLeavesAfterFiveSeconds) {
  // Nothing is released before the host leaves, so the clock is the frames'.
  const auto uptime = [&] { return t[0].mpMachine->mpLibrary->getUptime() - start; };
  ASSERT_TRUE(t.runUntil([&] { return uptime() >= 4.98f; }, 400));
  EXPECT_EQ(t[0].count(16), 0u);
  EXPECT_TRUE(t[0]->hasTransport());
  EXPECT_TRUE(t[0]->isHost());
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(16) != nullptr; }, 6));
  EXPECT_FALSE(t[0]->isEstablished());
  EXPECT_FALSE(t[0]->hasTransport());
  EXPECT_EQ(t[0].count(14), 0u);
}

TEST_F(PendingMigration, ASecondReselectionEndsTheSessionWithEvent12) {
  t.enter(1);
  t[1]->reselectSessionHost(t[1]->getConnectionIndexOfMember(0), false);
  t.run(2);
  ASSERT_NE(t[1].last(12), nullptr);
  EXPECT_EQ(t[1].last(12)->mCode, M::kErrPlatform);
  EXPECT_EQ(t[1].last(12)->mCount, 1u);
  EXPECT_EQ(t[1].last(12)->word(1), 15u);
  EXPECT_EQ(t[1].last(12)->word(2), 0u);
  EXPECT_FALSE(t[1]->hasTransport());
  EXPECT_FALSE(t[1]->isMigrationPending());
}

TEST(SessionManagerLive, OnlyTheHostWithOthersSendsReselectHost) {
  SessionTrio t(1);
  ASSERT_TRUE(t.startNetwork(2));
  ASSERT_TRUE(t.host(4, 0, 0x80));
  t.enter(0);
  t[0]->quitSession();
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(16) != nullptr; }, 10));
}

// A machine leaves with reliable data still queued for its partner (a
// game-over choice behind a stream of unit records, more than a frame's
// packs): the partner gets all of it before it sees the machine go, by
// either way out. A partner that cannot answer holds the leave no longer
// than its bound.
TEST(SessionManagerLive, ALeaveDeliversWhatWasQueuedBeforeThePartnerSeesItGo) {
  const struct {
    const char* what;
    bool quit, blocked;
  } cases[] = {{"quit", true, false}, {"leave", false, false}, {"quit, the partner cut off", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SessionTrio t(2);
    ASSERT_TRUE(t.startNetwork(2));
    ASSERT_TRUE(t.host(4, 0));
    ASSERT_TRUE(t.join(1));
    ASSERT_TRUE(t.allReady());
    if (c.blocked) t.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
    t.enter(0);
    std::vector<u8> record(400);
    for (u8 n = 0; n < 13; ++n) {
      record[0] = n;
      t[0]->sendToMember(record.data(), n == 12 ? 1 : 400, 1);
    }
    const f32 start = t[0].mpMachine->mpLibrary->getUptime();
    c.quit ? t[0]->quitSession() : t[0]->leaveSession();
    const u32 done = c.quit ? M::kEventQuit : M::kEventLeft;
    ASSERT_TRUE(t.runUntil([&] { return t[0].last(done) != nullptr; }, 400));
    if (c.blocked) {
      EXPECT_LT(t[0].mpMachine->mpLibrary->getUptime() - start, M::kDrainTimeout + 0.2f);
      continue;
    }
    ASSERT_TRUE(t.runUntil([&] { return t[1].last(M::kEventMemberLeft) != nullptr; }, 60));
    std::vector<u8> got;
    for (const auto& e : t[1].mEvents) {
      if (e.mEvent == M::kEventMemberLeft || e.mEvent == M::kEventSessionLost) break;
      if (e.mEvent == M::kEventData && e.mMember == 0 && !e.mData.empty()) got.push_back(e.mData[0]);
    }
    EXPECT_EQ(got, (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  }
}

// The online service (the lobby) going away leaves an established online
// session to its members' own links; a session still being made needs it.
TEST(SessionManagerLive, AnEstablishedOnlineSessionOutlivesTheOnlineService) {
  SessionTrio t(2);
  ASSERT_TRUE(t.startNetwork(1));
  ASSERT_TRUE(t.host(4, 0));
  ASSERT_TRUE(t.join(1));
  ASSERT_TRUE(t.allReady());
  const u32 lost = 0;
  for (u32 i = 0; i < 2; ++i) {
    t.enter(i);
    t[i].mpMachine->mpLibrary->onNotify(0x02000001, &lost);
    ASSERT_FALSE(t[i].mpMachine->mpLibrary->isReachable());
  }
  t.run(30);
  for (u32 i = 0; i < 2; ++i) {
    EXPECT_EQ(t[i].last(3), nullptr) << "machine " << i;
    EXPECT_TRUE(t[i]->isNetworkReady()) << "machine " << i;
    EXPECT_TRUE(t[i]->hasTransport()) << "machine " << i;
  }
}

TEST(SessionManagerLive, TheOwnConnectionLostOrTheNetworkCheckEndsTheSession) {
  SessionTrio t(2);
  ASSERT_TRUE(t.startNetwork(1));
  ASSERT_TRUE(t.host(4, 0));
  ASSERT_TRUE(t.join(1));
  ASSERT_TRUE(t.allReady());
  t.enter(1);
  t[1].mpMachine->mpMediator->setLinkState(0);
  t.run(2);
  ASSERT_NE(t[1].last(3), nullptr);
  EXPECT_EQ(t[1].last(3)->mCode, M::kErrConnection);
  EXPECT_EQ(t[1].last(3)->word(1), 41u);
  EXPECT_FALSE(t[1]->isNetworkReady());
  EXPECT_FALSE(t[1]->hasTransport());
  // The host loses the joiner, which never comes back: a plain drop.
  // The host watches the connection on its own (the transport's time-outs).
  t.enter(0);
  t[0]->onConnectionEvent(NetworkSessionStable::kEventClosed, 0, 0x80030041u, 1,
                          std::array<u32, 3>{0x80030041u, 7, 0}.data());
  t.run(1);
  ASSERT_NE(t[0].last(3), nullptr);
  EXPECT_EQ(t[0].last(3)->word(0), 0x80030041u);
  EXPECT_EQ(t[0].last(3)->word(1), 7u);
}

}  // namespace

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

TEST(SessionManagerLive, SendToMembersSkipsUnknownMembersAndShutDownReportsEvent2) {
  SessionTrio t;
  ASSERT_TRUE(t.startNetwork(2));
  ASSERT_TRUE(t.host(4, 0));
  ASSERT_TRUE(t.join(1));
  ASSERT_TRUE(t.join(2));
  ASSERT_TRUE(t.allReady());
  t.enter(0);
  const u8 data[2] = {4, 2};
  const u8 unknown[2] = {7, 9}, mixed[2] = {9, 2};
  t[0]->sendToMembers(data, 2, 2, unknown);
  t[0]->sendToMembers(data, 2, 2, mixed);
  ASSERT_TRUE(t.runUntil([&] { return t[2].last(29) != nullptr; }, 60));
  t.run(10);
  EXPECT_EQ(t[2].count(29), 1u);
  EXPECT_EQ(t[1].count(29), 0u);
  EXPECT_EQ(t[0].count(29), 0u);
  // Shut-down leaves the session first, then gives the socket back.
  t.enter(2);
  t[2]->stopNetwork();
  ASSERT_TRUE(t.runUntil([&] { return t[2].last(2) != nullptr; }, 30));
  EXPECT_EQ(t[2].last(2)->mCode, 0u);
  EXPECT_EQ(t[2]->getSessionType(), u32(M::kTypeNone));
  EXPECT_EQ(t[2]->getSessionSocket(), nullptr);
  EXPECT_FALSE(t[2]->hasTransport());
  EXPECT_FALSE(t[2]->isEstablished());
  // The others see machine 2 leave: a plain drop, no new host.
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(17) && t[1].last(17); }, 60));
  EXPECT_EQ(t[0].last(17)->mMember, 2u);
  EXPECT_EQ(t[0].count(14) + t[1].count(14), 0u);
}

TEST(SessionManagerLive, AMachineLostBeforeItConnectedIsDroppedWithoutReselection) {
  SessionTrio t(2);
  ASSERT_TRUE(t.startNetwork(2));
  ASSERT_TRUE(t.host(4, 0));
  ASSERT_TRUE(t.associate(0, 1));
  // The host connects machine 1, which never answers; then the link fails.
  const M::Joiner j = t.joinerOf(1);
  t.enter(0);
  u8 c = 255;
  ASSERT_EQ(t[0]->connectMember(j, nullptr, &c, nullptr), 0);
  EXPECT_EQ(t[0]->getMember(c).mState, NetworkSessionMember::kStateConnecting);
  const u32 record[3] = {NetworkSessionStable::kErrorNoEstablish, 0, 0};
  t[0]->onConnectionEvent(NetworkSessionStable::kEventClosed, c, record[0], 1, record);
  EXPECT_EQ(t[0].count(17), 1u);
  EXPECT_EQ(t[0].count(14), 0u);
  EXPECT_FALSE(t[0]->getMember(c).mbActive);
  EXPECT_EQ(t[0]->getFilledPublic(), 1u);
  EXPECT_TRUE(t[0]->isHost());
}

}  // namespace
