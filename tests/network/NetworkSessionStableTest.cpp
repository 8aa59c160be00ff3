// The reliable session between simulated machines: the self slot over its
// loopback link, members over secure links, relaying around a blocked pair,
// the put limits, synchronised drops, the host watch and rate adaptation.
#include <gtest/gtest.h>

#include "NetHarness.h"

namespace {

using nettest::SessionNet;

TEST(NetworkSessionStable, SelfSlotEstablishesFirstAndDataToAllComesBack) {
  SessionNet s(1);
  s.run(100);  // the first hello goes at one second of library time
  ASSERT_FALSE(s[0].mEstablished.empty());
  EXPECT_EQ(s[0].mEstablished[0], s[0].mpSession->getSelfIndex());
  const u8 all = NetworkSessionStable::kAll;
  const u8 m[3] = {7, 8, 9};
  s.enter(0);
  s[0].mpSession->put(m, 3, 0, 1, &all, 255);
  s.run(5);
  ASSERT_EQ(s[0].mData.size(), 1u);
  EXPECT_EQ(s[0].mData[0].second, (std::vector<u8>{7, 8, 9}));
}

TEST(NetworkSessionStable, PutOf420ClosesTheLocalMember) {
  SessionNet s(1);
  s.run(100);
  std::vector<u8> big(420, 1);
  const u8 all = NetworkSessionStable::kAll;
  s.enter(0);
  s[0].mpSession->put(big.data(), 419, 0, 1, &all, 255);
  s.run(2);
  EXPECT_TRUE(s[0].mClosed.empty());
  s.enter(0);
  s[0].mpSession->put(big.data(), 420, 0, 1, &all, 255);
  s.run(2);
  EXPECT_TRUE(s[0].closedWith(NetworkSessionStable::kErrorTooBig));
}

TEST(NetworkSessionStable, ThreeMembersEstablishAndDeliverInOrder) {
  SessionNet s(3);
  for (u32 i = 0; i < 600 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
  const u8 all = NetworkSessionStable::kAll;
  for (u8 n = 0; n < 50; ++n) {
    s.enter(0);
    const u8 m[2] = {0xAB, n};
    s[0].mpSession->put(m, 2, 0, 1, &all, 255);
    s.frame();
  }
  s.run(100);
  for (u32 i = 0; i < 3; ++i) {
    std::vector<u8> got;
    for (const auto& d : s[i].mData)
      if (d.first == s[i].mSlotOf[0] && d.second.size() == 2) got.push_back(d.second[1]);
    ASSERT_EQ(got.size(), 50u) << "member " << i;
    for (u8 n = 0; n < 50; ++n) EXPECT_EQ(got[n], n);
  }
}

TEST(NetworkSessionStable, BlockedPairRelaysThenGoesDirect) {
  SessionNet s(3);
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  for (u32 i = 0; i < 3000 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
  const u8 slot = s[0].mSlotOf[1];
  EXPECT_FALSE(s[0].mpSession->hasDirectRoute(slot));
  EXPECT_TRUE(s[0].mpSession->hasRelayRoute(slot));
  EXPECT_EQ(s[0].mpSession->getRelayIndex(slot), s[0].mSlotOf[2]);
  const u8 target = slot;
  const u8 m[1] = {42};
  s.enter(0);
  s[0].mpSession->put(m, 1, 0, 1, &target, 255);
  s.run(60);
  bool got = false;
  for (const auto& d : s[1].mData) got |= d.first == s[1].mSlotOf[0] && d.second == std::vector<u8>{42};
  EXPECT_TRUE(got);
  // The pair comes back: the direct link is tried again after a minute.
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), false);
  for (u32 i = 0; i < 8000 && !s[0].mpSession->hasDirectRoute(slot); ++i) s.frame();
  EXPECT_TRUE(s[0].mpSession->hasDirectRoute(slot));
  EXPECT_TRUE(s[0].mClosed.empty());
}

TEST(NetworkSessionStable, HostLostAfterTwentyTwoSecondsLeavesTheSession) {
  SessionNet s(2);
  for (u32 i = 0; i < 600 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
  s.enter(1);
  s[1].mpSession->setHostIndex(s[1].mSlotOf[0]);
  s[1].mpSession->enableKick();
  s.run(10);
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  // 20 s until the connection gives up, then 22 s without the host.
  const f32 blocked = s[1].mpMachine->mpLibrary->getUptime();
  f32 lost = 0;
  for (u32 i = 0; i < 80 * 63 && lost == 0; ++i) {
    s.frame();
    if (s[1].closedWith(NetworkSessionStable::kErrorHostLost)) lost = s[1].mpMachine->mpLibrary->getUptime();
  }
  EXPECT_GT(lost - blocked, 41.0f);
  EXPECT_LT(lost - blocked, 43.0f);
}

TEST(NetworkSessionStable, ALeavingMemberIsDroppedAtOnce) {
  SessionNet s(2);
  for (u32 i = 0; i < 600 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
  s.enter(1);
  s[1].mpSession->leaveAll();
  s.run(20);
  EXPECT_TRUE(s[0].closedWith(NetworkSessionStable::kErrorLeft));
}

TEST(NetworkSessionStable, ChannelOneRefusesLowPriorityUnderBacklog) {
  SessionNet s(2);
  for (u32 i = 0; i < 600 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
  // A blocked peer: the reliable backlog grows and is sampled.
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  const u8 target = s[0].mSlotOf[1];
  std::vector<u8> m(100, 3);
  for (int k = 0; k < 3; ++k) {
    s.enter(0);
    s[0].mpSession->put(m.data(), 100, 0, 1, &target, 255);
  }
  s.run(70);
  ASSERT_GE(s[0].mpSession->getBacklog(target), 300u);
  s.enter(0);
  NetworkSessionStable& session = *s[0].mpSession;
  // Priority 0 is refused, 254 is not.
  session.put(m.data(), 10, 1, 1, &target, 0);
  EXPECT_EQ(session.getUnreliableBacklog(target), 0u);
  session.put(m.data(), 10, 1, 1, &target, 254);
  EXPECT_EQ(session.getUnreliableBacklog(target), 17u);
}

}  // namespace
