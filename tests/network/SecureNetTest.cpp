// The secure datagram layer on a simulated network: associations connect only
// between holders of the same session key, data arrives sealed and once, and
// broadcasts reach every copy of the same title version.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "NetHarness.h"

namespace {

using nettest::FakeClock;
using nettest::NetContext;

// Names the session key in registerKey and addressToHandle. Both ends have to register the same id
// with the same sixteen bytes before an association between them can connect.
const u8 kKeyId[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const u8 kKey[16] = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6};
// Only the first byte is given, so the language fills the other fifteen with zero. What counts is
// that it differs from kKey while being registered under the same id.
const u8 kOtherKey[16] = {1};

// Two machines on one simulated network, driven by one fake clock. Members are initialised in the
// order they are declared, so net has to stay above a and b, whose initialisers call net.add().
struct Pair {
  FakeClock clock;
  NetContext net;
  nettest::Machine& a = net.add(1);
  nettest::Machine& b = net.add(2);
  net::Layer& la() { return *a.mpLibrary->getLayer(); }
  net::Layer& lb() { return *b.mpLibrary->getLayer(); }
  net::TitleAddress addressOf(net::Layer& l) {
    net::TitleAddress t;
    l.getTitleAddress(&t);
    return t;
  }
  // Each round moves the clock once, then pumps a before b, entering each machine before its layer
  // is used. The default of 10 ms makes steps(5) cover 50 ms. Machine b is left as the entered
  // one, so a test that depends on the current machine enters it again afterwards.
  void steps(u32 n, u32 ms = 10) {
    for (u32 i = 0; i < n; ++i) {
      clock.advanceMs(ms);
      net.enter(a);
      la().pump();
      net.enter(b);
      lb().pump();
    }
  }
};

// A simulated network's seed fixes the random bytes drawn while it lives
// (a run on it repeats); without one they are the system's again.
TEST(SecureNet, RandomBytesRepeatUnderTheSameSimulatedNetworkSeed) {
  auto draw = [] {
    std::array<u8, 40> b{};
    net::randomBytes(b.data(), u32(b.size()));
    return b;
  };
  std::array<u8, 40> first, second, otherSeed, after1, after2;
  {
    // The braces matter: each SimNet is destroyed before the next is built, so no two live at once
    // and the last two draws happen with none alive.
    net::SimNet sim(5);
    first = draw();
    EXPECT_NE(first, draw());  // each draw is a stream of its own
  }
  {
    // Comparable with the first block because both arrays hold the first draw after construction.
    // A draw added before either one would shift the streams apart.
    net::SimNet sim(5);
    second = draw();
  }
  {
    net::SimNet sim(6);
    otherSeed = draw();
  }
  after1 = draw();
  after2 = draw();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, otherSeed);
  EXPECT_NE(after1, first);
  EXPECT_NE(after1, after2);
}

// The service lookup: at once with unknown figures without a service; with
// one, its round trip, completed by the pump; a lost ping completes without
// contact, as does a service that cannot be reached.
TEST(SecureNet, TheServiceLookupIsTheServicePingsRoundTrip) {
  // Plays the service from a script. As the cases below use it, a start of 1 lets the ping run and
  // -1 fails it at once; a poll of 0 means still running, 1 means answered with mRtt as the time,
  // and -1 means lost.
  struct ScriptedPing : net::ServicePing {
    s32 mStart = 1, mPoll = 0;
    u32 mRtt = 0, mCancels = 0;
    s32 startPing() override { return mStart; }
    s32 pollPing(u32* rttMs) override {
      *rttMs = mRtt;
      return mPoll;
    }
    void cancelPing() override { ++mCancels; }
  };
  Pair p;
  net::Layer& l = p.la();
  net::QosResult* r = nullptr;
  ASSERT_EQ(l.qosServiceLookup(&r), 0);
  EXPECT_EQ(r->mFlags, u32(net::kQosComplete | net::kQosContacted));
  l.qosRelease(r);
  ScriptedPing ping;
  l.setServicePing(&ping);
  ASSERT_EQ(l.qosServiceLookup(&r), 0);
  EXPECT_EQ(r->mFlags, 0u);
  // The refused call is given the same r, and the checks below still read the first result through
  // it, so a refusal has to leave the caller's pointer alone.
  EXPECT_NE(l.qosServiceLookup(&r), 0);  // one at a time
  p.steps(2);
  EXPECT_EQ(r->mFlags, 0u);
  // Changed between two pumps, so the next poll is the one that finishes the lookup. With a single
  // round trip the minimum and the median are the same figure, 37.
  ping.mPoll = 1, ping.mRtt = 37;
  p.steps(1);
  EXPECT_EQ(r->mFlags, u32(net::kQosComplete | net::kQosContacted));
  EXPECT_EQ(r->mRttMinMs, 37u);
  EXPECT_EQ(r->mRttMedMs, 37u);
  l.qosRelease(r);
  // Releasing a finished result must not cancel anything. The last case expects a total of exactly
  // one cancel, which depends on this still being 0.
  EXPECT_EQ(ping.mCancels, 0u);
  // The lookup call returns 0 here just as it does on success, so a caller can tell a lost ping
  // from an answered one by the missing kQosContacted bit.
  ping.mPoll = -1;
  ASSERT_EQ(l.qosServiceLookup(&r), 0);
  p.steps(1);
  EXPECT_EQ(r->mFlags, u32(net::kQosComplete));
  l.qosRelease(r);
  ping.mStart = -1;
  // A ping that fails to start is reported through the result, not through the return value, and
  // the flags are complete without a pump.
  ASSERT_EQ(l.qosServiceLookup(&r), 0);
  EXPECT_EQ(r->mFlags, u32(net::kQosComplete));
  l.qosRelease(r);
  // Released while it runs: the ping is cancelled.
  ping.mStart = 1, ping.mPoll = 0;
  ASSERT_EQ(l.qosServiceLookup(&r), 0);
  l.qosRelease(r);
  EXPECT_EQ(ping.mCancels, 1u);
  // ping is declared after p and so is destroyed before it. Detaching it here keeps the layer from
  // holding a pointer to a dead object while it shuts down.
  l.setServicePing(nullptr);
}

TEST(SecureNet, TitleAddressCarriesPortEthernetAndKeyFingerprint) {
  Pair p;
  const net::TitleAddress t = p.addressOf(p.la());
  EXPECT_EQ(t.ipv4(), nettest::simAddress(1));
  EXPECT_NE(t.port(), 0);
  // Bit 0 clear means unicast and bit 1 set means locally administered, so the two low bits must
  // read 2. A first octet of 0x5A would pass, since 0x5A & 0x03 is 0x02.
  EXPECT_EQ(t.ethernet()[0] & 0x03, 0x02);  // locally administered, unicast
  u8 zero[20] = {};
  EXPECT_NE(std::memcmp(t.fingerprint(), zero, 20), 0);
}

TEST(SecureNet, SameKeyConnectsBothWaysAndCarriesSealedData) {
  Pair p;
  // Both ends register before anything else: addressToHandle fails for an unknown key id, and a
  // peer without the key does not complete the connection.
  p.la().registerKey(kKeyId, kKey);
  p.lb().registerKey(kKeyId, kKey);
  u32 handle = 0;
  ASSERT_EQ(p.la().addressToHandle(p.addressOf(p.lb()), kKeyId, &handle), 0);
  EXPECT_NE(handle, 0u);
  EXPECT_NE(handle, nettest::simAddress(2));  // never the peer's address
  ASSERT_EQ(p.la().connect(handle), 0);
  // connect() only starts the exchange. The handle stays pending until pumps on both machines have
  // carried the messages, for which five rounds are enough.
  EXPECT_EQ(p.la().getConnectStatus(handle), net::kStatusPending);
  p.steps(5);
  EXPECT_EQ(p.la().getConnectStatus(handle), net::kStatusConnected);

  const s32 sa = p.la().socket(net::kSecure), sb = p.lb().socket(net::kSecure);
  p.la().bind(sa, 0, 1000);
  p.lb().bind(sb, 0, 1000);
  const char text[] = "hello over the association";
  // sizeof text includes the terminating zero, so the receiver gets a complete C string. The
  // returned size is that of the plain text, without whatever sealing adds.
  ASSERT_EQ(p.la().sendTo(sa, text, sizeof text, handle, 1000), s32(sizeof text));
  p.steps(1);
  char got[64] = {};
  u32 from = 0;
  u16 port = 0;
  ASSERT_EQ(p.lb().receiveFrom(sb, got, sizeof got, &from, &port), s32(sizeof text));
  EXPECT_STREQ(got, text);
  EXPECT_EQ(port, 1000);
  // The responder knows who it speaks to, authenticated.
  net::TitleAddress peer;
  u64 user = 0, offline = 0;
  // from is b's own handle for a, received with the data; b never called addressToHandle. The
  // nullptr leaves out an output this test does not need.
  ASSERT_EQ(p.lb().handleToAddress(from, &peer, nullptr, &user, &offline), 0);
  EXPECT_EQ(offline, 0x1001u);
  // The expected id is worked out from a's own secret, so a match shows that b learned the
  // identity of a and not merely that some user id was filled in.
  EXPECT_EQ(user, online::userIdOf(p.a.mOnline.mNetSecret[0] + 32));
  // And answers over the same association.
  ASSERT_EQ(p.lb().sendTo(sb, "ok", 3, from, 1000), 3);
  p.steps(1);
  EXPECT_EQ(p.la().receiveFrom(sa, got, sizeof got, &from, &port), 3);
  EXPECT_EQ(from, handle);
}

TEST(SecureNet, PeerWithoutTheSessionKeyNeverConnects) {
  // The first row's key is never registered, because responderHasKey is false. The second row
  // registers a different key under the same id, so the id alone would match.
  const struct {
    const char* name;
    bool responderHasKey;
    const u8* responderKey;
  } cases[] = {{"no key", false, kKey}, {"other key", true, kOtherKey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    p.la().registerKey(kKeyId, kKey);
    if (c.responderHasKey) p.lb().registerKey(kKeyId, c.responderKey);
    u32 handle = 0;
    ASSERT_EQ(p.la().addressToHandle(p.addressOf(p.lb()), kKeyId, &handle), 0);
    p.la().connect(handle);
    // The wait must be long enough for the attempt to be given up: the status has to reach
    // kStatusLost, and one that is still pending fails the test.
    p.steps(200, 50);  // ten seconds
    EXPECT_EQ(p.la().getConnectStatus(handle), net::kStatusLost);
    // The counts are added because the test does not fix which end does the refusing, only that at
    // least one refusal is recorded.
    EXPECT_GT(p.la().getRefusedCount() + p.lb().getRefusedCount(), 0u);
  }
}

TEST(SecureNet, ConversionNeedsARegisteredKey) {
  Pair p;
  u32 handle = 0;
  EXPECT_NE(p.la().addressToHandle(p.addressOf(p.lb()), kKeyId, &handle), 0);
  p.la().registerKey(kKeyId, kKey);
  EXPECT_EQ(p.la().addressToHandle(p.addressOf(p.lb()), kKeyId, &handle), 0);
  u32 again = 0;
  // Converting the same address and key id again gives the existing handle, so a caller may repeat
  // the conversion without starting a second association.
  p.la().addressToHandle(p.addressOf(p.lb()), kKeyId, &again);
  EXPECT_EQ(again, handle);
  EXPECT_EQ(p.la().unregisterKey(kKeyId), 0);
  EXPECT_EQ(p.la().getConnectStatus(handle), net::kStatusIdle);  // the association went with its key
}

TEST(SecureNet, CraftedAndReplayedDatagramsAreRefusedAndCounted) {
  Pair p;
  p.la().registerKey(kKeyId, kKey);
  p.lb().registerKey(kKeyId, kKey);
  u32 handle = 0;
  p.la().addressToHandle(p.addressOf(p.lb()), kKeyId, &handle);
  p.la().connect(handle);
  p.steps(5);
  const s32 sa = p.la().socket(net::kSecure), sb = p.lb().socket(net::kSecure);
  p.la().bind(sa, 0, 1000);
  p.lb().bind(sb, 0, 1000);
  // Capture one sealed datagram on the wire by sending it through the
  // simulated network to ourselves, then replay it and variants of it.
  net::SimNet::Datagram captured;
  p.la().sendTo(sa, "once", 5, handle, 1000);
  // Time has to move before the datagram can be taken. steps() is avoided here because it would
  // also pump b, whose layer could pick the datagram up first.
  p.clock.advanceMs(1);
  const net::TitleAddress tb = p.addressOf(p.lb());
  // Taken at b's address directly from the simulated network, past b's layer. The first copy sent
  // below is therefore new to b and must be accepted.
  ASSERT_TRUE(p.net.sim().receive(nettest::simAddress(2), tb.port(), false, &captured));
  // Anything refused during the connection phase is subtracted, so the final figure covers just
  // the datagrams sent from here on.
  const u64 refusedBefore = p.lb().getRefusedCount();
  for (int copy = 0; copy < 2; ++copy)
    p.net.sim().send(captured.mFromAddress, captured.mFromPort, nettest::simAddress(2), tb.port(),
                     captured.mBytes.data(), u32(captured.mBytes.size()));
  std::vector<u8> flipped = captured.mBytes;
  flipped.back() ^= 1;
  p.net.sim().send(captured.mFromAddress, captured.mFromPort, nettest::simAddress(2), tb.port(), flipped.data(),
                   u32(flipped.size()));
  // The first byte cycles through 1 to 4, giving 500 datagrams of each; the other bytes follow
  // from i and j, so each run sends the same junk. For i = 1 and j = 2 the byte is 31 + 14 = 45.
  for (u32 i = 0; i < 2000; ++i) {
    u8 junk[40];
    for (u32 j = 0; j < sizeof junk; ++j) junk[j] = u8(i * 31 + j * 7);
    junk[0] = u8(1 + i % 4);
    p.net.sim().send(nettest::simAddress(9), 5555, nettest::simAddress(2), tb.port(), junk, sizeof junk);
  }
  p.steps(1);
  char got[16];
  u32 from;
  u16 port;
  EXPECT_EQ(p.lb().receiveFrom(sb, got, sizeof got, &from, &port), 5);  // the first copy only
  EXPECT_EQ(p.lb().receiveFrom(sb, got, sizeof got, &from, &port), -1);
  // One for the second copy, one for the flipped bit and 2000 for the junk make 2002, so each
  // refused datagram is counted exactly once.
  EXPECT_EQ(p.lb().getRefusedCount() - refusedBefore, 2002u);
  EXPECT_EQ(p.la().getConnectStatus(handle), net::kStatusConnected);
}

TEST(SecureNet, BroadcastsReachTheSameVersionOnlyAndTellOtherVersions) {
  FakeClock clock;
  NetContext net;
  net::Settings older;
  older.mTitleVersion = 0;
  net::Settings newer;
  newer.mTitleVersion = 2;
  nettest::Machine& a = net.add(1);
  nettest::Machine& b = net.add(2);
  nettest::Machine& c = net.add(3, older);
  nettest::Machine& d = net.add(4, newer);
  auto open = [&](nettest::Machine& m) {
    net.enter(m);
    net::Layer& l = *m.mpLibrary->getLayer();
    const s32 s = l.socket(net::kDatagram);
    l.setBroadcast(s, true);
    l.bind(s, 0, 1001);
    return s;
  };
  const s32 sa = open(a), sb = open(b);
  open(c);
  open(d);
  // These go out before a's search, from port 1002 to the port b listens on. If versions were not
  // kept apart, b would read a one-byte "x" instead of the seven bytes it expects.
  for (nettest::Machine* m : {&c, &d}) {
    net.enter(*m);
    net::Layer& l = *m->mpLibrary->getLayer();
    const s32 s = l.socket(net::kDatagram);
    l.setBroadcast(s, true);
    l.bind(s, 0, 1002);
    l.sendTo(s, "x", 1, 0xFFFFFFFFu, 1001);
  }
  net.enter(a);
  a.mpLibrary->getLayer()->sendTo(sa, "search", 7, 0xFFFFFFFFu, 1001);
  clock.advanceMs(1);
  net.enter(b);
  char got[16] = {};
  u32 from;
  u16 port;
  EXPECT_EQ(b.mpLibrary->getLayer()->receiveFrom(sb, got, sizeof got, &from, &port), 7);
  EXPECT_STREQ(got, "search");
  EXPECT_EQ(b.mpLibrary->getLayer()->receiveFrom(sb, got, sizeof got, &from, &port), -1);  // no other version
  // b was sent broadcasts by both an older and a newer version, and the test leaves open which one
  // the status reports. The check on c below shows that 2 stands for newer.
  const u32 first = b.mpLibrary->getLayer()->readVersionStatus();
  EXPECT_TRUE(first == 1 || first == 2);
  net.enter(c);
  // c does not read its socket in this test, so the pump is what lets its layer take in the
  // waiting broadcasts and note their versions.
  c.mpLibrary->getLayer()->pump();
  EXPECT_EQ(c.mpLibrary->getLayer()->readVersionStatus(), 2u);  // it heard newer ones
  EXPECT_EQ(c.mpLibrary->getLayer()->readVersionStatus(), 0u);  // read with reset
}

TEST(SecureNet, BroadcastsNeverReachASecureSocket) {
  Pair p;
  p.net.enter(p.a);
  const s32 sender = p.la().socket(net::kDatagram);
  p.la().setBroadcast(sender, true);
  p.la().bind(sender, 0, 1002);
  p.net.enter(p.b);
  const s32 secure = p.lb().socket(net::kSecure), plain = p.lb().socket(net::kDatagram);
  EXPECT_EQ(p.lb().setBroadcast(secure, true), net::kSocketError);
  // Both sockets share port 1001 on purpose. The broadcast is addressed to a port the secure
  // socket is bound to as well, so only the kind of socket can keep it out.
  p.lb().bind(secure, 0, 1001);
  p.lb().bind(plain, 0, 1001);
  p.net.enter(p.a);
  ASSERT_EQ(p.la().sendTo(sender, "lan", 4, 0xFFFFFFFFu, 1001), 4);
  p.steps(1);
  p.net.enter(p.b);
  char got[8] = {};
  u32 from = 0;
  u16 port = 0;
  EXPECT_EQ(p.lb().receiveFrom(secure, got, sizeof got, &from, &port), -1);
  EXPECT_EQ(p.lb().receiveFrom(plain, got, sizeof got, &from, &port), 4);
  EXPECT_STREQ(got, "lan");
}

TEST(SecureNet, ImpairedReceptionDropsAndDelaysBeforeOpening) {
  FakeClock clock;
  NetContext net;
  net::Settings lossy;
  lossy.mSimDelayMs = 50;
  nettest::Machine& a = net.add(1);
  nettest::Machine& b = net.add(2, lossy);
  auto& la = *a.mpLibrary->getLayer();
  auto& lb = *b.mpLibrary->getLayer();
  net.enter(a);
  const s32 sa = la.socket(net::kDatagram);
  la.setBroadcast(sa, true);
  la.bind(sa, 0, 1001);
  net.enter(b);
  const s32 sb = lb.socket(net::kDatagram);
  lb.bind(sb, 0, 1001);
  net.enter(a);
  la.sendTo(sa, "late", 5, 0xFFFFFFFFu, 1001);
  clock.advanceMs(10);
  net.enter(b);
  char got[8];
  u32 from;
  u16 port;
  EXPECT_EQ(lb.receiveFrom(sb, got, sizeof got, &from, &port), -1);
  // This brings the clock to 60 ms. The 50 ms delay has then passed whether it is counted from the
  // send at 0 or from b's first read at 10.
  clock.advanceMs(50);
  EXPECT_EQ(lb.receiveFrom(sb, got, sizeof got, &from, &port), 5);
}

}  // namespace

namespace {

TEST(SecureNet, RealSocketsOnLoopbackCarryASealedDatagram) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& a = net.add(1, net::Settings(), true);
  nettest::Machine& b = net.add(2, net::Settings(), true);
  net::Layer& la = *a.mpLibrary->getLayer();
  net::Layer& lb = *b.mpLibrary->getLayer();
  la.registerKey(kKeyId, kKey);
  lb.registerKey(kKeyId, kKey);
  net::TitleAddress tb;
  ASSERT_NE(lb.getTitleAddress(&tb), net::kAddressPending);
  EXPECT_EQ(tb.ipv4(), 0x0100007Fu);
  u32 handle = 0;
  ASSERT_EQ(la.addressToHandle(tb, kKeyId, &handle), 0);
  ASSERT_EQ(la.connect(handle), 0);
  // Real sockets do not wait for the fake clock, so the loop pumps until the status changes. The
  // cap of 2000 rounds, two seconds of fake time, makes a failure end instead of hang.
  for (int i = 0; i < 2000 && la.getConnectStatus(handle) != net::kStatusConnected; ++i) {
    clock.advanceMs(1);
    net.enter(a);
    la.pump();
    net.enter(b);
    lb.pump();
  }
  ASSERT_EQ(la.getConnectStatus(handle), net::kStatusConnected);
  const s32 sa = la.socket(net::kSecure), sb = lb.socket(net::kSecure);
  la.bind(sa, 0, 1000);
  lb.bind(sb, 0, 1000);
  std::vector<u8> data(1264, 0x3C), got(1264);
  ASSERT_EQ(la.sendTo(sa, data.data(), 1264, handle, 1000), 1264);
  s32 n = -1;
  u32 from;
  u16 port;
  // Arrival depends on the operating system, so the read is repeated without moving the clock. A
  // negative result means nothing has come yet, and the cap bounds the wait.
  for (int spin = 0; spin < 100000 && n < 0; ++spin) n = lb.receiveFrom(sb, got.data(), 1264, &from, &port);
  EXPECT_EQ(n, 1264) << "refused " << lb.getRefusedCount() << " status " << lb.getConnectStatus(from);
  EXPECT_EQ(got, data);
}

}  // namespace

namespace {

TEST(SecureNet, LoopbackBroadcastReachesBothCopiesOnOneMachine) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  net::Settings s;
  s.mBroadcast = 0xFFFFFF7F;  // 127.255.255.255
  nettest::Machine& a = net.add(1, s, true);
  nettest::Machine& b = net.add(2, s, true);
  nettest::Machine& c = net.add(3, s, true);
  // A port of its own for this test: parallel runs keep out of each other's way.
  const u16 port = u16(41000 + std::random_device()() % 2000);
  s32 sockets[3];
  nettest::Machine* ms[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    net.enter(*ms[i]);
    net::Layer& l = *ms[i]->mpLibrary->getLayer();
    // One broadcast goes to one port, so all three copies must be given the same number. The draw
    // above yields 41000 to 42999.
    l.setSystemLinkPort(port);
    sockets[i] = l.socket(net::kDatagram);
    l.setBroadcast(sockets[i], true);
    l.bind(sockets[i], 0, 1001);
  }
  net.enter(a);
  ASSERT_EQ(a.mpLibrary->getLayer()->sendTo(sockets[0], "lan", 4, 0xFFFFFF7F, 1001), 4);
  // Starts at 1 because copy 0 is the sender; whether it hears its own broadcast is not checked.
  for (int i = 1; i < 3; ++i) {
    net.enter(*ms[i]);
    char got[8] = {};
    u32 from;
    u16 p;
    s32 n = -1;
    for (int spin = 0; spin < 200000 && n < 0; ++spin)
      n = ms[i]->mpLibrary->getLayer()->receiveFrom(sockets[i], got, sizeof got, &from, &p);
    EXPECT_EQ(n, 4) << "copy " << i;
    EXPECT_STREQ(got, "lan");
  }
}

}  // namespace
