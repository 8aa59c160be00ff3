// Two connections over secure links on a simulated network: the handshake
// (also with a late starter), reliable channel 0 in order and once under
// loss, the loss indicator, the time-outs, packets that acknowledge past what
// was sent, and MTU answers.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "NetHarness.h"
#include "network/transport/NetworkConnectionStable.h"

namespace {

using nettest::FakeClock;
using nettest::NetContext;

const u8 kLinkKeyId[8] = {4, 4, 4, 4, 4, 4, 4, 4};
const u8 kLinkKey[16] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

struct End {
  nettest::Machine* mMachine = nullptr;
  NetworkMultipleUdpLive mTransport;
  std::unique_ptr<NetworkConnectionStable> mConnection;
  std::vector<u32> mEvents;
  std::vector<u32> mFailures;
  std::vector<std::vector<u8>> mData;
  std::vector<u8> mPeerBlob;
  static void onEvent(u32 event, s32, u32 code, u32 count, const void* record, void* user) {
    End& e = *static_cast<End*>(user);
    e.mEvents.push_back(event);
    if (event == NetworkConnectionStable::kEventFailed) e.mFailures.push_back(code);
    if (event == NetworkConnectionStable::kEventEstablished)
      e.mPeerBlob.assign(static_cast<const u8*>(record), static_cast<const u8*>(record) + count);
  }
  static void onData(void* user, u32 channel, const u8* payload, u32 size) {
    if (channel == 0) static_cast<End*>(user)->mData.emplace_back(payload, payload + size);
  }
};

struct Link {
  FakeClock clock;
  NetContext net{11};
  End a, b;
  bool startB = true;
  Link() {
    a.mMachine = &net.add(1);
    b.mMachine = &net.add(2);
    for (End* e : {&a, &b}) {
      net.enter(*e->mMachine);
      e->mMachine->mpLibrary->getLayer()->registerKey(kLinkKeyId, kLinkKey);
    }
  }
  net::TitleAddress addressOf(End& e) {
    net::TitleAddress t;
    net.enter(*e.mMachine);
    e.mMachine->mpLibrary->getLayer()->getTitleAddress(&t);
    return t;
  }
  void open(End& e, End& peer, const char* blob, bool discoverMtu = false) {
    NetworkPeerLive::Address address{&e.mTransport, nullptr, 1000, NetworkPeerLive::TYPE_VDP, addressOf(peer), {}};
    std::memcpy(address.mKeyId, kLinkKeyId, 8);
    net.enter(*e.mMachine);
    e.mConnection = std::make_unique<NetworkConnectionStable>(NetworkPeer::create(NetworkPeer::kLive));
    e.mConnection->init(&End::onEvent, &e, 0, reinterpret_cast<const u8*>(blob), u32(std::strlen(blob)));
    e.mConnection->setDataReader(&End::onData, &e);
    e.mConnection->connect(&address, discoverMtu);
  }
  void frame(End& e, bool started) {
    net.move(*e.mMachine);
    e.mTransport.move();
    if (started) e.mConnection->move();
  }
  // Both ends opened and started, the no-receive check on at `checked`,
  // then 300 frames.
  void establish(std::initializer_list<End*> checked) {
    open(a, b, "a");
    open(b, a, "b");
    for (End* e : {&a, &b}) {
      net.enter(*e->mMachine);
      e->mConnection->start(0.1f);
    }
    for (End* e : checked) {
      net.enter(*e->mMachine);
      e->mConnection->setNoRecvCheck(true);
    }
    run(300);
  }
  void run(u32 frames, bool runB = true) {
    for (u32 i = 0; i < frames; ++i) {
      clock.advanceMs(16);
      frame(a, true);
      frame(b, runB);
    }
  }
};

TEST(NetworkConnectionStable, LateStarterStillEstablishes) {
  Link l;
  l.open(l.a, l.b, "blob-a");
  l.open(l.b, l.a, "blob-b");
  l.net.enter(*l.a.mMachine);
  l.a.mConnection->start(0.1f);
  l.run(200, false);  // b starts three seconds later
  EXPECT_NE(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
  l.net.enter(*l.b.mMachine);
  l.b.mConnection->start(0.1f);
  l.run(300);
  EXPECT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
  EXPECT_EQ(l.b.mConnection->getState(), NetworkConnectionStable::kEstablished);
  EXPECT_EQ(std::string(l.a.mPeerBlob.begin(), l.a.mPeerBlob.end()), "blob-b");
  EXPECT_EQ(std::string(l.b.mPeerBlob.begin(), l.b.mPeerBlob.end()), "blob-a");
}

TEST(NetworkConnectionStable, ReliableChannelInOrderOnceUnderLoss) {
  Link l;
  net::SimNet::Impairment im;
  im.mLossPermille = 50;
  im.mDelayMs = 50;
  im.mDuplicatePermille = 20;
  im.mReorderPermille = 20;
  l.net.sim().setImpairment(im);
  l.open(l.a, l.b, "a");
  l.open(l.b, l.a, "b");
  for (End* e : {&l.a, &l.b}) {
    l.net.enter(*e->mMachine);
    e->mConnection->start(0.1f);
  }
  l.run(600);
  ASSERT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
  u32 sent = 0;
  for (u32 f = 0; f < 8000 && l.b.mData.size() < 300; ++f) {
    l.net.enter(*l.a.mMachine);
    while (sent < 300) {
      u8 m[40];
      std::memset(m, u8(sent), sizeof m);
      m[0] = u8(sent >> 8);
      if (l.a.mConnection->put(0, true, m, sizeof m) != 0) break;
      ++sent;
    }
    l.run(1);
  }
  ASSERT_EQ(l.b.mData.size(), 300u);
  for (u32 i = 0; i < 300; ++i) {
    EXPECT_EQ(l.b.mData[i][0], u8(i >> 8));
    EXPECT_EQ(l.b.mData[i][1], u8(i));
  }
  EXPECT_TRUE(l.a.mFailures.empty());
}

TEST(NetworkConnectionStable, SilentPeerTimesOutAndLossReadsEight) {
  Link l;
  l.establish({&l.a, &l.b});
  ASSERT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
  l.net.sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  l.run(8 * 63);  // about eight seconds without a pong
  l.net.enter(*l.a.mMachine);
  EXPECT_EQ(l.a.mConnection->getLossIndicator(), 8u);
  l.run(14 * 63);
  EXPECT_EQ(l.a.mFailures, (std::vector<u32>{NetworkConnectionStable::kErrorNoReceive}));
  EXPECT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kIdle);
}

// A frame of this machine that lasts 25 s (its connection does not move)
// is no silence of the peer when the peer's packets wait in the buffer
// afterwards; with nothing arriving meanwhile the time-out still ends it.
TEST(NetworkConnectionStable, ALongFrameHereIsNoSilenceOfAPeerWhosePacketsWait) {
  for (const bool peerHeard : {true, false}) {
    SCOPED_TRACE(peerHeard);
    Link l;
    l.establish({&l.a});
    ASSERT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
    l.net.sim().setBlocked(nettest::simAddress(2), nettest::simAddress(1), !peerHeard);
    for (u32 i = 0; i < 25 * 63; ++i) {
      l.clock.advanceMs(16);
      l.frame(l.a, false);
      l.frame(l.b, true);
    }
    l.net.sim().setBlocked(nettest::simAddress(2), nettest::simAddress(1), false);
    l.frame(l.a, true);
    l.net.enter(*l.a.mMachine);
    if (peerHeard) {
      EXPECT_TRUE(l.a.mFailures.empty());
      EXPECT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
    } else {
      EXPECT_EQ(l.a.mFailures, (std::vector<u32>{NetworkConnectionStable::kErrorNoReceive}));
    }
  }
}

// A connection-level packet with the given header fields and units, laid
// out as the secure link sends it, from b's layer over its association with a.
void sendPacketAsB(Link& l, const netunit::Header& h, const std::vector<std::vector<u8>>& units, bool data) {
  const std::vector<u8> packet = nettest::sealedPacket(h, units, data);
  u8 datagram[NetworkMultipleUdpLive::kDatagramMax];
  const u32 n = NetworkPeerLive::layOut(packet.data(), u32(packet.size()), nullptr, 0, 0, datagram);
  const net::TitleAddress ta = l.addressOf(l.a);
  l.net.enter(*l.b.mMachine);
  net::Layer& lb = *l.b.mMachine->mpLibrary->getLayer();
  u32 handle = 0;
  ASSERT_EQ(lb.addressToHandle(ta, kLinkKeyId, &handle), 0);
  const s32 s = lb.socket(net::kSecure);
  lb.bind(s, 0, 1000);  // a's link takes datagrams from b's port 1000 only
  ASSERT_EQ(lb.sendTo(s, datagram, n, handle, 1000), s32(n));
  lb.closeSocket(s);
}

// Control units on channel 1, as b's connection would send them.
void sendAsB(Link& l, const std::vector<std::vector<u8>>& units) {
  netunit::Header h;
  h.mFlags = netunit::kFlagConnection | netunit::kFlagChannel1;
  sendPacketAsB(l, h, units, false);
}
void sendAsB(Link& l, const std::vector<u8>& unit) { sendAsB(l, std::vector<std::vector<u8>>{unit}); }

std::vector<u8> hello(u32 blobField, u32 blobBytes, u8 code = NetworkConnectionStable::kHello) {
  std::vector<u8> u = {
      code, 0x10, 0, 0x20, 0, u8(blobField >> 24), u8(blobField >> 16), u8(blobField >> 8), u8(blobField)};
  u.resize(u.size() + blobBytes, 'x');
  return u;
}

TEST(NetworkConnectionStable, HelloBlobsOver128OrPastTheUnitAreRefused) {
  Link l;
  l.open(l.a, l.b, "a");
  l.net.enter(*l.a.mMachine);
  l.a.mConnection->start(0.1f);
  l.run(20, false);  // a's secure association with b is up; b's connection is silent
  ASSERT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kAuthenticating);
  for (const auto& [field, bytes] : {std::pair<u32, u32>{129, 129}, {10, 4}, {0xFFFFFFFFu, 0}}) {
    SCOPED_TRACE(field);
    sendAsB(l, hello(field, bytes));
    l.run(3, false);
    l.net.enter(*l.a.mMachine);
    EXPECT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kAuthenticating);
  }
  sendAsB(l, hello(128, 128));  // the largest blob there is
  l.run(3, false);
  l.net.enter(*l.a.mMachine);
  EXPECT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kAnswered);
}

TEST(NetworkConnectionStable, AuthenticationTimesOutWhenThePeerNeverAnswers) {
  Link l;
  l.open(l.a, l.b, "a");
  l.net.enter(*l.a.mMachine);
  l.a.mConnection->start(0.1f);
  // b's layer answers the secure handshake, but no connection answers the
  // hellos: authentication gives up after 20 seconds.
  l.run(1200, false);
  EXPECT_TRUE(l.a.mFailures.empty());
  EXPECT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kAuthenticating);
  l.run(150, false);
  EXPECT_EQ(l.a.mFailures, (std::vector<u32>{NetworkConnectionStable::kErrorAuthTimeout}));
}

// a established by a hello answer sent by hand: b's connection stays
// silent, so nothing but the test's packets reaches a.
void establishWithSilentB(Link& l, bool discoverMtu, const std::vector<std::vector<u8>>& withAnswer = {}) {
  l.open(l.a, l.b, "a", discoverMtu);
  l.net.enter(*l.a.mMachine);
  l.a.mConnection->start(0.1f);
  l.run(20, false);
  std::vector<std::vector<u8>> units = {hello(0, 0, NetworkConnectionStable::kHelloAnswer)};
  units.insert(units.end(), withAnswer.begin(), withAnswer.end());
  sendAsB(l, units);
  l.run(3, false);
  l.net.enter(*l.a.mMachine);
  ASSERT_EQ(l.a.mConnection->getState(), NetworkConnectionStable::kEstablished);
}

TEST(NetworkConnectionStable, AnAcknowledgementBeyondWhatWasSentDropsThePacket) {
  struct Case {
    u16 mAckBeyond;
    bool mbTaken;
  };
  // a has sent one reliable unit, its established unit of 4 sequence bytes.
  for (const Case c : {Case{5, false}, Case{0x4000, false}, Case{4, true}, Case{0, true}}) {
    SCOPED_TRACE(c.mAckBeyond);
    Link l;
    establishWithSilentB(l, false);
    const u16 sent = l.a.mConnection->getSendSequence(0);
    netunit::Header h;
    h.mSqnTop = l.a.mConnection->getReceiveSequence(0);
    h.mSqnLow = u16(sent + c.mAckBeyond);
    h.mFlags = netunit::kFlagConnection | netunit::kFlagChannel0;
    sendPacketAsB(l, h, {{'x', 'y'}}, true);
    l.run(3, false);
    l.net.enter(*l.a.mMachine);
    EXPECT_EQ(l.a.mData.size(), c.mbTaken ? 1u : 0u);
    EXPECT_EQ(l.a.mConnection->getSendSequence(0), c.mbTaken ? u16(sent + c.mAckBeyond) : sent);
    EXPECT_TRUE(l.a.mFailures.empty());
  }
}

std::vector<u8> mtuAnswer(u32 size) {
  return {NetworkConnectionStable::kMtuAnswer, u8(size >> 24), u8(size >> 16), u8(size >> 8), u8(size)};
}

TEST(NetworkConnectionStable, AnMtuAnswerCountsOnlyForAProbeSizeThatWasSent) {
  Link l;
  // An answer that rides with the hello answer comes before any probe.
  establishWithSilentB(l, true, {mtuAnswer(1024)});
  EXPECT_FALSE(l.a.mConnection->isMtuSettled());
  l.run(70, false);  // the first probe, of 1024 bytes, has gone
  // Sizes no probe had: the next step down (not tried yet), off the steps,
  // above and below the range; and an answer one byte short.
  const std::vector<u8> shortAnswer = {NetworkConnectionStable::kMtuAnswer, 0, 0, 4};
  for (const auto& answer :
       {mtuAnswer(896), mtuAnswer(1000), mtuAnswer(1152), mtuAnswer(512), mtuAnswer(0), shortAnswer}) {
    SCOPED_TRACE(answer.size() == 5 ? netbytes::get32(answer.data() + 1) : 0xFFFFFFFFu);
    sendAsB(l, answer);
    l.run(3, false);
    l.net.enter(*l.a.mMachine);
    EXPECT_FALSE(l.a.mConnection->isMtuSettled());
    EXPECT_EQ(l.a.mConnection->getMtu(), netunit::kDefaultPacket);
  }
  sendAsB(l, mtuAnswer(1024));
  l.run(3, false);
  l.net.enter(*l.a.mMachine);
  EXPECT_TRUE(l.a.mConnection->isMtuSettled());
  EXPECT_EQ(l.a.mConnection->getMtu(), 1024u);
}

TEST(NetworkConnectionStable, DiscoveryWithARealPeerSettlesOnTheFirstProbe) {
  Link l;
  l.open(l.a, l.b, "a", true);
  l.open(l.b, l.a, "b", true);
  for (End* e : {&l.a, &l.b}) {
    l.net.enter(*e->mMachine);
    e->mConnection->start(0.1f);
  }
  l.run(300);
  for (End* e : {&l.a, &l.b}) {
    ASSERT_EQ(e->mConnection->getState(), NetworkConnectionStable::kEstablished);
    EXPECT_TRUE(e->mConnection->isMtuSettled());
    EXPECT_EQ(e->mConnection->getMtu(), 1024u);
  }
}

}  // namespace
