// The reliable session between simulated machines: the self slot over its
// loopback link, members over secure links, relaying around a blocked pair,
// the put limits, packets that do not count, synchronised drops, the sleep
// cap, the host watch and rate adaptation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// After a failed direct attempt both ends of a relayed pair wait with their
// links closed, each its own minute and a random part; the first to try
// tells the other over the relay, so the two attempts overlap.
TEST(NetworkSessionStable, ADirectAttemptAfterTheWaitStartsTheOtherEndsToo) {
  SessionNet s(3);
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  for (u32 i = 0; i < 3000 && !s.allEstablished(); ++i) s.frame(50);
  ASSERT_TRUE(s.allEstablished());
  const u8 slot01 = s[0].mSlotOf[1];
  const u8 slot10 = s[1].mSlotOf[0];
  for (u32 i = 0; i < 1200 && (s[0].mpSession->getLinkState(slot01) != 5 || s[1].mpSession->getLinkState(slot10) != 5);
       ++i)
    s.frame(50);
  ASSERT_EQ(s[0].mpSession->getLinkState(slot01), 5u);
  ASSERT_EQ(s[1].mpSession->getLinkState(slot10), 5u);
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), false);
  u32 frames = 0;
  for (; frames < 2000 && s[0].mpSession->getLinkState(slot01) == 5 && s[1].mpSession->getLinkState(slot10) == 5;
       ++frames)
    s.frame(50);
  ASSERT_LT(frames, 2000u);
  // The relay's round trip later the other end is trying as well.
  s.run(10, 50);
  EXPECT_NE(s[0].mpSession->getLinkState(slot01), 5u);
  EXPECT_NE(s[1].mpSession->getLinkState(slot10), 5u);
  for (u32 i = 0; i < 400 && !s[0].mpSession->hasDirectRoute(slot01); ++i) s.frame(50);
  EXPECT_TRUE(s[0].mpSession->hasDirectRoute(slot01));
  EXPECT_TRUE(s[1].mpSession->hasDirectRoute(slot10));
  EXPECT_TRUE(s[0].mClosed.empty());
  EXPECT_TRUE(s[1].mClosed.empty());
}

// Two members established, member 0 member 1's host, which watches it.
void establishWithHost(SessionNet& s) {
  for (u32 i = 0; i < 600 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
  s.enter(1);
  s[1].mpSession->setHostIndex(s[1].mSlotOf[0]);
  s[1].mpSession->enableKick();
}

TEST(NetworkSessionStable, HostLostAfterTwentyTwoSecondsLeavesTheSession) {
  SessionNet s(2);
  ASSERT_NO_FATAL_FAILURE(establishWithHost(s));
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

// The host (member 0) on a loaded machine: each of its frames lasts
// `slowMs` while the guest runs 60 frames a second and sends a co-op record
// of 8 bytes every frame the way the co-op layer does (reliable, to
// everyone), and the host one a frame of its own. Frames of up to 2 s keep
// the session for a minute, every record arriving; at 4 s a frame what the
// guest sent since the host's last acknowledgement no longer fits its send
// pool to the host, and it drops the host's slot (the session's own rule).
TEST(NetworkSessionStable, AMembersFramesOfSecondsKeepTheSessionUntilThePeersSendPoolOverflows) {
  struct Case {
    u32 slowMs;
    bool kept;
  };
  for (const Case c : {Case{500, true}, Case{1000, true}, Case{2000, true}, Case{4000, false}}) {
    SCOPED_TRACE(c.slowMs);
    SessionNet s(2);
    ASSERT_NO_FATAL_FAILURE(establishWithHost(s));
    for (u32 i = 0; i < 2; ++i) s[i].mbKeepData = false;
    const u32 before[2] = {s[0].mDataCount, s[1].mDataCount};
    u8 record[8] = {};
    u32 put[2] = {}, waited = 0;
    const auto step = [&](u32 i) {
      nettest::Member& m = s[i];
      s.enter(i);
      const u8 everyone = NetworkSessionStable::kAll;
      m.mpSession->put(record, sizeof record, 0, 1, &everyone, 255);
      ++put[i];
      s.net().move(*m.mpMachine);
      m.mpTransport->move();
      m.mpSession->move();
      m.mpSession->receive();
    };
    for (u32 f = 0; f < 60 * 60; ++f) {
      s.clock().advanceMs(16);
      step(1);
      waited += 16;
      if (waited >= c.slowMs) {
        waited = 0;
        step(0);
      }
    }
    s.run(20 * 60);
    if (c.kept) {
      for (u32 i = 0; i < 2; ++i) EXPECT_TRUE(s[i].mClosed.empty()) << "member " << i;
      // Each record reaches the other member and, through the loopback
      // slot, the sender.
      EXPECT_EQ(s[0].mDataCount - before[0], put[0] + put[1]);
      EXPECT_EQ(s[1].mDataCount - before[1], put[0] + put[1]);
    } else {
      EXPECT_TRUE(s[1].closedWith(NetworkSessionStable::kErrorPoolOver));
      EXPECT_FALSE(s[0].mClosed.empty());
    }
  }
}

// Both members on a loaded machine, each frame lasting 0.2-0.5 s or more
// (seeded), the host streaming co-op records of 64 bytes to the guest: the
// acknowledgements come a frame or two late, the backlog stays above 511
// bytes and the rate control may slow the host down to its slowest pace
// (512 bytes each 0.25 s). A round must then send what the pacing intervals
// since the last round allow, not one pack a frame: else frames longer than
// the interval cut the rate below the pace set, the stream outgrows the
// send pool and the guest is dropped. A minute keeps the session, every
// record arriving.
TEST(NetworkSessionStable, SlowFramesOnBothSidesKeepAStreamWithinTheSlowestPace) {
  struct Case {
    u32 bytesPerSecond, shortestMs[2], longestMs[2];
  };
  // Host frames first, then the guest's.
  for (const Case c : {Case{1800, {200, 200}, {500, 500}}, Case{1500, {600, 200}, {900, 500}},
                       Case{3500, {200, 200}, {500, 500}}}) {
    SCOPED_TRACE(testing::Message() << c.bytesPerSecond << " B/s, host frames " << c.shortestMs[0] << "-"
                                    << c.longestMs[0]);
    SessionNet s(2);
    ASSERT_NO_FATAL_FAILURE(establishWithHost(s));
    for (u32 i = 0; i < 2; ++i) s[i].mbKeepData = false;
    const u32 before = s[1].mDataCount;
    const u8 guest = s[0].mSlotOf[1];
    u32 seed = 7;
    const auto draw = [&](u32 i) {
      seed = seed * 1103515245u + 12345u;
      const u32 span = c.longestMs[i] - c.shortestMs[i];
      const u32 ms = c.shortestMs[i] + (seed >> 8) % (span + 1);
      return ms;
    };
    u8 record[64] = {};
    u32 put = 0, maxBacklog = 0;
    f32 owed = 0.0f, slowest = 0.0f;
    u32 next[2] = {0, 0}, now = 0;
    for (u32 i = 0; i < 2; ++i) {
      const u32 first = draw(i);
      next[i] = first;
    }
    constexpr u32 kRunMs = 60 * 1000, kTickMs = 10;
    while (now < kRunMs) {
      s.clock().advanceMs(kTickMs);
      now += kTickMs;
      for (u32 i = 0; i < 2; ++i) {
        if (now < next[i]) continue;
        const u32 frameMs = draw(i);
        nettest::Member& m = s[i];
        s.enter(i);
        if (i == 0) {
          owed += f32(c.bytesPerSecond) * f32(frameMs) / 1000.0f;
          for (; owed >= f32(sizeof record); owed -= f32(sizeof record), ++put)
            m.mpSession->put(record, sizeof record, 0, 1, &guest, 255);
          maxBacklog = std::max(maxBacklog, m.mpSession->getBacklog(guest));
          slowest = std::max(slowest, m.mpSession->getPacing(guest));
        }
        s.net().move(*m.mpMachine);
        m.mpTransport->move();
        m.mpSession->move();
        m.mpSession->receive();
        next[i] = now + frameMs;
      }
    }
    s.run(20 * 60);
    for (u32 i = 0; i < 2; ++i) EXPECT_TRUE(s[i].mClosed.empty()) << "member " << i;
    EXPECT_EQ(s[1].mDataCount - before, put)
        << "largest backlog " << maxBacklog << ", slowest pace " << slowest;
  }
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

namespace {

using nettest::Member;
using nettest::SessionNet;

void establish(SessionNet& s) {
  for (u32 i = 0; i < 900 && !s.allEstablished(); ++i) s.frame();
  ASSERT_TRUE(s.allEstablished());
}

TEST(NetworkSessionStable, SleepingMemberIsDroppedAfterItsTimeAndAwakeKeepsIt) {
  SessionNet s(2);
  establish(s);
  s.enter(1);
  s[1].mpSession->sleep(3);
  s.run(30);
  s.enter(1);
  s[1].mpSession->awake();
  s.run(300);
  EXPECT_TRUE(s[0].mClosed.empty());
  s.enter(1);
  s[1].mpSession->sleep(2);
  s.run(10);
  // Member 1 goes silent (its session no longer steps): dropped after 2 s.
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  s.run(200);
  EXPECT_TRUE(s[0].closedWith(NetworkSessionStable::kErrorSleep));
}

TEST(NetworkSessionStable, SyncDropsComeOnlyFromWhoMayDecide) {
  SessionNet s(3);
  establish(s);
  // Member 0 is the host of members 1 and 2.
  for (u32 i = 1; i < 3; ++i) {
    s.enter(i);
    s[i].mpSession->setHostIndex(s[i].mSlotOf[0]);
  }
  const u32 hostNonce = s[0].mpSession->getMyNonce();
  s.enter(1);
  const u32 beforeCount = s[1].mpSession->getNonceDropCount();
  s.enter(0);
  // The host drops member 2: every member lists its nonce once.
  s[0].mpSession->drop(s[0].mSlotOf[2]);
  s.run(60);
  const u32 dropped = s[2].mpSession->getMyNonce();
  s.enter(1);
  EXPECT_TRUE(s[1].mpSession->isNonceDropped(dropped));
  EXPECT_FALSE(s[1].mpSession->isNonceDropped(hostNonce));
  EXPECT_EQ(s[1].mpSession->getNonceDropCount(), beforeCount + 1);
  EXPECT_TRUE(s[1].closedWith(NetworkSessionStable::kErrorDropped) ||
              !s[1].mpSession->hasConnection(s[1].mSlotOf[2]));
  EXPECT_TRUE(s[0].closedWith(NetworkSessionStable::kErrorOwnerDrop));
}

// A session packet with the given header fields and units, sealed and put
// on member `via`'s own link to member `to`.
void sendPacket(SessionNet& s, u32 via, u32 to, const netunit::Header& h,
                const std::vector<std::vector<u8>>& units, bool data) {
  s.enter(via);
  const std::vector<u8> p = nettest::sealedPacket(h, units, data);
  NetworkConnectionStable* c = s[via].mpSession->getConnection(s[via].mSlotOf[to]);
  ASSERT_NE(c, nullptr);
  ASSERT_GT(c->getLink()->send(p.data(), u32(p.size()), nullptr, 0, 0), 0);
}

// A session packet of control units on channel 1 as member `from` would send
// it to member `to`, put on from's own link to it.
void sendControls(SessionNet& s, u32 from, u32 to, const std::vector<std::vector<u8>>& controls) {
  s.enter(to);
  netunit::Header h;
  h.mSqnTop = s[to].mpSession->getReceiveSequence(s[to].mSlotOf[from], 1);
  h.mSource = s[to].mpSession->getMemberNonce(s[to].mSlotOf[from]);
  h.mDestination = s[to].mpSession->getMyNonce();
  h.mFlags = netunit::kFlagSession | netunit::kFlagChannel1;
  sendPacket(s, from, to, h, controls, false);
}

// A reliable session packet of one data unit in member `as`'s name to member
// `to`, at the sequence `to` expects of it and acknowledging everything `to`
// sent it plus `ackBeyond` bytes, put on member `via`'s link to `to`.
void sendData(SessionNet& s, u32 as, u32 via, u32 to, const std::vector<u8>& payload, u16 ackBeyond) {
  s.enter(to);
  const u8 slot = s[to].mSlotOf[as];
  netunit::Header h;
  h.mSqnTop = s[to].mpSession->getReceiveSequence(slot, 0);
  h.mSqnLow = u16(s[to].mpSession->getSendSequence(slot, 0) + ackBeyond);
  h.mSource = s[to].mpSession->getMemberNonce(slot);
  h.mDestination = s[to].mpSession->getMyNonce();
  h.mFlags = netunit::kFlagSession | netunit::kFlagChannel0;
  sendPacket(s, via, to, h, {payload}, true);
}

bool delivered(const Member& m, u8 slot, const std::vector<u8>& payload) {
  for (const auto& d : m.mData)
    if (d.first == slot && d.second == payload) return true;
  return false;
}

std::vector<u8> syncDrop(u32 nonce) {
  return {NetworkSessionStable::kSyncDrop, u8(nonce >> 24), u8(nonce >> 16), u8(nonce >> 8), u8(nonce)};
}

TEST(NetworkSessionStable, ControlsAMemberMayNotSendAreRefused) {
  SessionNet s(4);
  establish(s);
  for (u32 i = 1; i < 4; ++i) {
    s.enter(i);
    s[i].mpSession->setHostIndex(s[i].mSlotOf[0]);
  }
  s.enter(0);
  const u32 hostNonce = s[0].mpSession->getMyNonce();
  s.enter(3);
  const u32 reachedNonce = s[3].mpSession->getMyNonce();
  s.enter(1);
  const u32 ownNonce = s[1].mpSession->getMyNonce();
  const u32 before = s[1].mpSession->getNonceDropCount();
  // Member 2 (not the host) asks member 1 to drop the host, member 1 itself
  // and member 3, whom member 1 reaches: all ignored.
  sendControls(s, 2, 1, {syncDrop(hostNonce), syncDrop(ownNonce), syncDrop(reachedNonce)});
  s.run(30);
  s.enter(1);
  EXPECT_FALSE(s[1].mpSession->isNonceDropped(hostNonce));
  EXPECT_FALSE(s[1].mpSession->isNonceDropped(ownNonce));
  EXPECT_FALSE(s[1].mpSession->isNonceDropped(reachedNonce));
  EXPECT_EQ(s[1].mpSession->getNonceDropCount(), before);
  EXPECT_TRUE(s[1].mClosed.empty());
  // "You are dropped" from a member other than the host: member 1 stays and
  // closes the sender instead.
  sendControls(s, 2, 1, {{NetworkSessionStable::kYouAreDropped}});
  s.run(30);
  EXPECT_TRUE(s[1].closedWith(NetworkSessionStable::kErrorControl));
  EXPECT_FALSE(s[1].closedWith(NetworkSessionStable::kErrorDropped));
  s.enter(1);
  EXPECT_TRUE(s[1].mpSession->isEstablished(s[1].mSlotOf[0]));
}

TEST(NetworkSessionStable, CongestionRisesWhileTheBacklogGrowsAndSlowsTheMember) {
  SessionNet s(2);
  establish(s);
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  const u8 target = s[0].mSlotOf[1];
  std::vector<u8> m(200, 5);
  u32 lastLevel = 0;
  for (u32 second = 0; second < 8; ++second) {
    s.enter(0);
    s[0].mpSession->put(m.data(), 200, 0, 1, &target, 255);
    s.run(63);
    const u32 level = s[0].mpSession->getCongestion(target);
    if (s[0].mpSession->getBacklog(target) > 511) {
      EXPECT_GE(level, lastLevel);
      EXPECT_LE(level, lastLevel + 1);
    }
    lastLevel = level;
  }
  EXPECT_GE(lastLevel, 4u);
  // Slowed down, at most once a second, towards 0.25 s and 512 bytes.
  EXPECT_GT(s[0].mpSession->getPacing(target), 0.032f);
  EXPECT_LE(s[0].mpSession->getPacing(target), 0.25f);
  EXPECT_LT(s[0].mpSession->getBytesPerPack(target), 1024);
  EXPECT_GE(s[0].mpSession->getBytesPerPack(target), 512);
}

TEST(NetworkSessionStable, NearlyAllRoutesHeavyMeansTheLocalEndLeaves) {
  SessionNet s(4);
  establish(s);
  for (u32 k = 1; k < 4; ++k) s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(k + 1), true);
  // Loss 8 from the pings plus a growing backlog pushes every remote route
  // of member 0 to 16 before the connections time out.
  std::vector<u8> m(300, 5);
  const u8 all = NetworkSessionStable::kAllButSelf;
  for (u32 f = 0; f < 63 * 19 && !s[0].closedWith(NetworkSessionStable::kErrorCongested); ++f) {
    if (f % 63 == 0) {
      s.enter(0);
      s[0].mpSession->put(m.data(), 300, 0, 1, &all, 255);
    }
    s.frame();
  }
  EXPECT_TRUE(s[0].closedWith(NetworkSessionStable::kErrorCongested));
}

TEST(NetworkSessionStable, AnAcknowledgementBeyondWhatWasSentDropsThePacket) {
  struct Case {
    u16 mAckBeyond;
    bool mbTaken;
  };
  // One byte past the sent units or far past: dropped whole; the sent units
  // themselves or an older acknowledgement: taken.
  for (const Case c : {Case{1, false}, Case{0x4000, false}, Case{0, true}, Case{0xFFFF, true}}) {
    SCOPED_TRACE(c.mAckBeyond);
    SessionNet s(2);
    establish(s);
    s.run(60);
    s.enter(0);
    const u8 slot = s[0].mSlotOf[1];
    ASSERT_EQ(s[0].mpSession->getBacklog(slot), 0u);
    const u16 sent = s[0].mpSession->getSendSequence(slot, 0);
    const std::vector<u8> unit = {0xD2, 0};
    sendData(s, 1, 1, 0, unit, c.mAckBeyond);
    s.run(5);
    EXPECT_EQ(delivered(s[0], slot, unit), c.mbTaken);
    s.enter(0);
    EXPECT_EQ(s[0].mpSession->getSendSequence(slot, 0), sent);
    // (A taken unit has put member 0 ahead of member 1's real stream, whose
    // acknowledgements now look beyond to member 1: that stream stops.)
    if (c.mbTaken) continue;
    // The acknowledgement was not applied: member 0's stream to member 1
    // goes on from where it was.
    const u8 next[2] = {0xD2, 1};
    s[0].mpSession->put(next, 2, 0, 1, &slot, 255);
    s.run(30);
    EXPECT_TRUE(delivered(s[1], s[1].mSlotOf[0], {0xD2, 1}));
  }
}

TEST(NetworkSessionStable, APacketInAMembersNameCountsOnlyOverItsOwnConnection) {
  SessionNet s(3);
  establish(s);
  s.run(60);
  struct Case {
    u32 mVia;
    bool mbCounted;
  };
  // Member 1 is reached directly: a packet in its name over member 2's
  // connection is not member 1's; over its own it is.
  for (const Case c : {Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(c.mVia);
    const std::vector<u8> unit = {0xD2, u8(c.mVia)};
    sendData(s, 1, c.mVia, 0, unit, 0);
    s.run(5);
    EXPECT_EQ(delivered(s[0], s[0].mSlotOf[1], unit), c.mbCounted);
    EXPECT_FALSE(delivered(s[0], s[0].mSlotOf[2], unit));
  }
}

TEST(NetworkSessionStable, AnAnnouncedSleepLastsAtMostFiveMinutes) {
  for (const u32 seconds : {3600u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seconds);
    SessionNet s(2);
    establish(s);
    // Member 0 alone hears member 1 announce the sleep; member 1 stays
    // connected and never says awake.
    const std::vector<u8> sleep = {NetworkSessionStable::kSleep, u8(seconds >> 24), u8(seconds >> 16),
                                   u8(seconds >> 8), u8(seconds)};
    sendControls(s, 1, 0, {sleep});
    const f32 announced = s[0].mpMachine->mpLibrary->getUptime();
    f32 dropped = 0;
    for (u32 f = 0; f < 3200 && dropped == 0; ++f) {
      s.frame(100);
      if (!s[0].mClosed.empty()) dropped = s[0].mpMachine->mpLibrary->getUptime();
    }
    EXPECT_FALSE(s[0].mClosed.empty());
    if (s[0].mClosed.empty()) continue;
    EXPECT_EQ(s[0].mClosed[0], (std::pair<u8, u32>{s[0].mSlotOf[1], NetworkSessionStable::kErrorSleep}));
    EXPECT_GE(dropped - announced, 300.0f);
    EXPECT_LT(dropped - announced, 301.0f);
  }
}

}  // namespace

// A tenth of the datagrams lost each way and each delayed 50 ms, the host
// streaming a 48-byte reliable record every other 33 ms frame (about the
// co-op host's 700 B/s). The lost pings count as 3 s round trips, so the
// resend interval stays at its longest, 1 s, and the rate control slows the
// host to its slowest pace: a record in a lost packet waits a resend
// interval more for each loss. Every record still arrives once and in
// order, half a second late on average and never later than three resends
// and a pace (the chance of a fourth loss in a row is 1 in 10,000).
TEST(NetworkSessionStable, UnderATenthLostEachWayReliableRecordsComeInOrderWithinThreeResends) {
  for (const u32 seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SessionNet s(2, seed);
    ASSERT_NO_FATAL_FAILURE(establishWithHost(s));
    net::SimNet::Impairment lossy;
    lossy.mLossPermille = 100;
    lossy.mDelayMs = 50;
    s.net().sim().setImpairment(lossy);
    const u8 guest = s[0].mSlotOf[1];
    const size_t before = s[1].mData.size();
    std::vector<f32> sentAt, late;
    f32 now = 0.0f, slowest = 0.0f, longestResend = 0.0f;
    constexpr u32 kFrameMs = 33, kStreamFrames = 120 * 30, kDrainFrames = 10 * 30;
    for (u32 frame = 0; frame < kStreamFrames + kDrainFrames; ++frame) {
      if (frame < kStreamFrames && frame % 2 == 0) {
        u8 record[48] = {};
        const u32 n = u32(sentAt.size());
        std::memcpy(record, &n, 4);
        sentAt.push_back(now);
        s.enter(0);
        s[0].mpSession->put(record, sizeof record, 0, 1, &guest, 255);
      }
      s.frame(kFrameMs);
      now += f32(kFrameMs) / 1000.0f;
      slowest = std::max(slowest, s[0].mpSession->getPacing(guest));
      longestResend = std::max(longestResend, s[0].mpSession->getResend(guest));
      for (size_t i = before + late.size(); i < s[1].mData.size(); ++i) {
        u32 n = 0;
        std::memcpy(&n, s[1].mData[i].second.data(), 4);
        ASSERT_EQ(n, late.size()) << "records out of order or twice";
        late.push_back(now - sentAt[n]);
      }
    }
    ASSERT_EQ(late.size(), sentAt.size());
    EXPECT_GT(s.net().sim().getLostCount(), 0u);
    f32 sum = 0.0f, worst = 0.0f;
    for (const f32 l : late) sum += l, worst = std::max(worst, l);
    const f32 mean = sum / f32(late.size());
    SCOPED_TRACE(testing::Message() << "mean " << mean << " s, worst " << worst << " s, slowest pace " << slowest
                                    << " s, longest resend interval " << longestResend << " s");
    EXPECT_FLOAT_EQ(slowest, 0.25f);
    EXPECT_FLOAT_EQ(longestResend, 1.0f);
    EXPECT_LT(mean, 0.6f);
    EXPECT_LT(worst, 3.0f * longestResend + slowest + 0.2f);
  }
}
