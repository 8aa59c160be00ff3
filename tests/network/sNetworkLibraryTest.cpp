// The network system and its library object: start-up codes, the clock and
// calendar, the service QoS probe, the sign-in prompt, the delayed deletes
// and releases.
#include <gtest/gtest.h>

#include <thread>

#include "NetHarness.h"
#include "network/core/NetworkResolver.h"
#include "network/transport/NetworkSocket.h"

namespace {

using nettest::FakeClock;
using nettest::NetContext;

TEST(sNetworkLibrary, CalendarOfALeapDay) {
  FakeClock clock;
  NetContext net;
  sNetworkLibraryXbox& lib = *net.add(1).mpLibrary;
  sNetworkLibrary::Calendar c{2024, 2, 29, 13, 45, 30, 0, 0};
  const u64 t = lib.calendarToTime(c);
  EXPECT_EQ(t / 86400000000ull, 739310u);
  sNetworkLibrary::Calendar back{};
  lib.timeToCalendar(t, &back);
  EXPECT_EQ(back.mYear, 2024);
  EXPECT_EQ(back.mMonth, 2);
  EXPECT_EQ(back.mDay, 29);
  EXPECT_EQ(back.mHour, 13);
  EXPECT_EQ(back.mMinute, 45);
  EXPECT_EQ(back.mSecond, 30);
  EXPECT_EQ(back.mWeekday, 3);
  lib.setTimeZoneOffset(60);
  lib.timeToCalendar(t, &back);
  EXPECT_EQ(back.mHour, 14);
}

TEST(sNetworkLibrary, InitFailsWithoutALayerAndSucceedsOnOne) {
  FakeClock clock;
  sNetwork network;
  EXPECT_EQ(network.init(nullptr, [](void*) { return std::unique_ptr<net::Layer>(); }, nullptr), -1);
  NetContext net;
  nettest::Machine& m = net.add(1);
  EXPECT_TRUE(m.mpLibrary->isInitialized());
  EXPECT_EQ(m.mpLibrary->getSystemLinkPort(), 3074);
  net.move(m);
  EXPECT_EQ(m.mpLibrary->getIpStatus(), 3u);
  EXPECT_EQ(m.mpLibrary->getIpAddressCount(), 1u);
  EXPECT_EQ(m.mpLibrary->getSigninLevel(), 2u);
}

TEST(sNetworkLibrary, UptimeAddsUnsignedMillisecondSteps) {
  FakeClock clock;
  NetContext net;
  nettest::Machine& m = net.add(1);
  net.move(m);
  EXPECT_EQ(m.mpLibrary->getUptime(), 0.0f);
  clock.advanceMs(1500);
  net.move(m);
  EXPECT_FLOAT_EQ(m.mpLibrary->getUptime(), 1.5f);
}

TEST(sNetworkLibrary, ServiceQosOnlyAfterThirtySeconds) {
  FakeClock clock;
  NetContext net;
  nettest::Machine& m = net.add(1);
  net.move(m);
  clock.advanceMs(29990);
  net.move(m);
  EXPECT_FALSE(m.mpLibrary->isQosPending());
  clock.advanceMs(20);
  net.move(m);
  EXPECT_TRUE(m.mpLibrary->isQosPending());
  net.move(m);
  EXPECT_FALSE(m.mpLibrary->isQosPending());
  EXPECT_EQ(m.mpLibrary->getQosUp(), 10000000u);
  EXPECT_TRUE(m.mpLibrary->isReachable());
}

TEST(sNetworkLibrary, SigninPromptShowsOnceAndFailsWhenClosedUnsigned) {
  FakeClock clock;
  NetContext net;
  nettest::Machine& m = net.add(1);
  m.mOnline.signOut(0);
  sNetworkLibraryXbox& lib = *m.mpLibrary;
  lib.onNotify(online::kNotifySigninChanged, nullptr);
  net.move(m);
  EXPECT_EQ(lib.start(1), 0);
  EXPECT_EQ(m.mOnline.mShowSigninFlags, 2u);
  const u32 shown = 9;
  lib.onNotify(9, &shown);
  EXPECT_EQ(lib.start(1), 0);
  const u32 hidden = 0;
  lib.onNotify(9, &hidden);
  EXPECT_EQ(lib.start(1), -1);
  EXPECT_EQ(lib.getSigninPromptStep(), 0u);
}

struct Deletes : sNetworkLibraryXbox {
  std::vector<u64> closed;
  u32 now = 0;
  using sNetworkLibraryXbox::sNetworkLibraryXbox;
  u32 startSessionDelete(u64, Overlapped* o) override {
    o->mStatus = 997;
    return 997;
  }
  u32 deleteSessionNow(u64) override {
    ++now;
    return 0;
  }
  void closeSessionHandle(u64 h) override { closed.push_back(h); }
};

TEST(sNetworkLibrary, FifthSessionDeleteRunsAtOnce) {
  FakeClock clock;
  Deletes lib;
  for (u64 h = 1; h <= 5; ++h) lib.delayedXSessionDelete(h);
  EXPECT_EQ(lib.getBusyDeletes(), 4u);
  EXPECT_EQ(lib.now, 1u);
  EXPECT_EQ(lib.closed, (std::vector<u64>{5}));
}

// Machine 1 entered, with a key registered on its layer, and machine 2's
// title address: what an address of a peer is made from.
struct Peers {
  explicit Peers(NetContext& net) : mpA(&net.add(1)) {
    nettest::Machine& b = net.add(2);
    net.enter(*mpA);
    mpLayer = mpA->mpLibrary->getLayer();
    const u8 key[16] = {2};
    mpLayer->registerKey(mId, key);
    net.enter(b);
    b.mpLibrary->getLayer()->getTitleAddress(&mB);
    net.enter(*mpA);
  }
  nettest::Machine* mpA;
  net::Layer* mpLayer = nullptr;
  net::TitleAddress mB;
  u8 mId[8] = {1};
};

TEST(sNetworkLibrary, SeventeenthReleaseAtOnceAndLostOnlyForgotten) {
  FakeClock clock;
  NetContext net;
  Peers peers(net);
  nettest::Machine& a = *peers.mpA;
  net::Layer& la = *peers.mpLayer;
  net::TitleAddress& tb = peers.mB;
  const u8* id = peers.mId;
  u32 handles[17];
  for (u32 i = 0; i < 17; ++i) {
    tb.mBytes[20] = u8(i);  // 17 different peers
    ASSERT_EQ(la.addressToHandle(tb, id, &handles[i]), 0);
  }
  for (u32 i = 0; i < 16; ++i) a.mpLibrary->releaseInAddr(&handles[i], true);
  EXPECT_EQ(a.mpLibrary->getBusyReleases(), 16u);
  u32 seventeenth = handles[16];
  a.mpLibrary->releaseInAddr(&handles[16], true);
  EXPECT_EQ(handles[16], 0xFFFFFFFFu);
  EXPECT_EQ(la.getConnectStatus(seventeenth), net::kStatusIdle);  // gone at once
  // A lost one: conversion, a connect that never completes, then release.
  tb.mBytes[20] = 99;
  u32 lost = 0;
  la.addressToHandle(tb, id, &lost);
  la.connect(lost);
  clock.advanceMs(11000);
  la.pump();
  ASSERT_EQ(la.getConnectStatus(lost), net::kStatusLost);
  const u32 kept = lost;
  a.mpLibrary->releaseInAddr(&lost, true);
  EXPECT_EQ(lost, 0xFFFFFFFFu);
  EXPECT_EQ(la.getConnectStatus(kept), net::kStatusLost);  // forgotten, not unregistered
  a.mpLibrary->final();  // joins every release thread
  EXPECT_EQ(a.mpLibrary->getBusyReleases(), 0u);
}

// A delayed release's thread sleeps 1,000 ms on the test clock: the shut-down
// that waits for it passes the test's time on to its wake-up, and no more,
// instead of waiting a second of the machine's time.
TEST(sNetworkLibrary, ShutDownWaitsForADelayedReleaseInTestTime) {
  FakeClock clock;
  NetContext net;
  Peers peers(net);
  sNetworkLibraryXbox& library = *peers.mpA->mpLibrary;
  u32 handle = 0;
  ASSERT_EQ(peers.mpLayer->addressToHandle(peers.mB, peers.mId, &handle), 0);
  const u64 start = clock.mClock.now();
  library.releaseInAddr(&handle, true);
  EXPECT_EQ(handle, 0xFFFFFFFFu);
  EXPECT_EQ(library.getBusyReleases(), 1u);
  library.final();
  EXPECT_EQ(clock.mClock.now() - start, u64(sNetworkLibraryXbox::kReleaseDelayMs) * 1000000ull);
  EXPECT_EQ(library.getBusyReleases(), 0u);
}

// Two machines under one key, each with the other's title address; `steps`
// moves both network systems (layer pump, delayed releases) 10 ms a step.
struct Linked {
  explicit Linked(FakeClock& clock) : mClock(clock), mA(mNet.add(1)), mB(mNet.add(2)) {
    const u8 key[16] = {2};
    for (nettest::Machine* m : {&mA, &mB}) {
      mNet.enter(*m);
      m->mpLibrary->getLayer()->registerKey(mId, key);
    }
    mNet.enter(mB);
    layerB().getTitleAddress(&mAddressB);
    mNet.enter(mA);
    layerA().getTitleAddress(&mAddressA);
  }
  net::Layer& layerA() { return *mA.mpLibrary->getLayer(); }
  net::Layer& layerB() { return *mB.mpLibrary->getLayer(); }
  void steps(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      mClock.advanceMs(10);
      mNet.moveAll();
    }
    mNet.enter(mA);
  }
  // `from` converts `to`'s address and connects; the handle once the
  // association stands (both ends step), 0 when it does not within a second.
  u32 link(net::Layer& from, const net::TitleAddress& to) {
    u32 h = 0;
    if (from.addressToHandle(to, mId, &h) != 0 || from.connect(h) != 0) return 0;
    for (u32 i = 0; i < 100 && from.getConnectStatus(h) != net::kStatusConnected; ++i) steps(1);
    return from.getConnectStatus(h) == net::kStatusConnected ? h : 0;
  }
  FakeClock& mClock;
  NetContext mNet;
  nettest::Machine& mA;
  nettest::Machine& mB;
  net::TitleAddress mAddressA, mAddressB;
  u8 mId[8] = {1};
};

// A delayed release goes when its second has passed on the clock, on the
// frame that passes it, whenever its thread runs; and not at all when the
// association was taken again meanwhile: a peer that left and came straight
// back meets the same handle (the same address and key), and the old link's
// release must not cut the new one. Each case: A holds B's handle, releases
// it delayed, and the association is taken again (or not) 300 ms later.
TEST(sNetworkLibrary, ADelayedReleaseGoesAtItsSecondUnlessItsAssociationWasTakenAgain) {
  struct Case {
    const char* name;
    // How the association is taken again, or nothing.
    void (*retake)(Linked& l);
    bool kept;
    bool carries;  // B speaks over it again
  };
  const Case cases[] = {
      {"not taken again", [](Linked&) {}, false, false},
      // B had left (its own handle gone) and connects again: A answers
      // the handshake with its old association.
      {"B's new handshake",
       [](Linked& l) {
         l.mNet.enter(l.mB);
         EXPECT_NE(l.link(l.layerB(), l.mAddressA), 0u);
       },
       true, true},
      // A converts B's address again (a Join of B's that A admits).
      {"A's conversion",
       [](Linked& l) {
         u32 h = 0;
         EXPECT_EQ(l.layerA().addressToHandle(l.mAddressB, l.mId, &h), 0);
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    Linked l(clock);
    nettest::LogCapture log;
    const u32 handle = l.link(l.layerA(), l.mAddressB);
    ASSERT_NE(handle, 0u);
    // B leaves: its end of the association goes at once.
    l.mNet.enter(l.mB);
    u32 hb = 0;
    ASSERT_EQ(l.layerB().addressToHandle(l.mAddressA, l.mId, &hb), 0);
    l.mB.mpLibrary->releaseInAddr(&hb, false);
    l.mNet.enter(l.mA);
    u32 held = handle;
    const u64 asked = clock.mClock.now();
    l.mA.mpLibrary->releaseInAddr(&held, true);
    EXPECT_EQ(held, 0xFFFFFFFFu);
    l.steps(30);
    c.retake(l);
    l.mNet.enter(l.mA);
    const u64 due = asked + u64(sNetworkLibraryXbox::kReleaseDelayMs) * 1000000ull;
    ASSERT_LT(clock.mClock.now(), due);
    while (clock.mClock.now() + 10000000ull < due) l.steps(1);
    EXPECT_EQ(l.layerA().getConnectStatus(handle), net::kStatusConnected) << "gone before its second";
    l.steps(1);
    EXPECT_GE(clock.mClock.now(), due);
    EXPECT_EQ(l.layerA().getConnectStatus(handle), c.kept ? net::kStatusConnected : net::kStatusIdle);
    EXPECT_EQ(log.has("was taken again, kept"), c.kept);
    if (c.carries) {
      // The association A kept still carries B's sealed data.
      const s32 sa = l.layerA().socket(net::kSecure);
      l.mNet.enter(l.mB);
      const s32 sb = l.layerB().socket(net::kSecure);
      l.layerA().bind(sa, 0, 1000);
      l.layerB().bind(sb, 0, 1000);
      u32 toA = 0;
      ASSERT_EQ(l.layerB().addressToHandle(l.mAddressA, l.mId, &toA), 0);
      const u8 word[4] = {'m', 'a', 'r', 'k'};
      EXPECT_EQ(l.layerB().sendTo(sb, word, 4, toA, 1000), 4);
      l.steps(2);
      u8 got[8] = {};
      u32 from = 0;
      u16 port = 0;
      EXPECT_EQ(l.layerA().receiveFrom(sa, got, sizeof got, &from, &port), 4);
      EXPECT_EQ(from, handle);
      EXPECT_EQ(std::memcmp(got, word, 4), 0);
    }
    EXPECT_EQ(l.mA.mpLibrary->getBusyReleases(), 0u);
  }
}

TEST(NetworkResolver, KeepsFourAddressesAndPollsWhilePending) {
  FakeClock clock;
  NetContext net;
  net.sim().addHost("lobby", {1, 2, 3, 4, 5, 6});
  nettest::Machine& m = net.add(1);
  net.enter(m);
  NetworkResolver* r = m.mpLibrary->acquireResolver();
  ASSERT_NE(r, nullptr);
  r->setHostName("lobby");
  s32 result = 0;
  for (int i = 0; i < 10000000 && result == 0; ++i) {
    result = r->lookUp();
    if (result == 0) std::this_thread::yield();
  }
  EXPECT_EQ(result, 4);
  u32 a = 0;
  r->getAddress(3, &a);
  EXPECT_EQ(a, 4u);
  a = 77;
  r->getAddress(4, &a);
  EXPECT_EQ(a, 77u);
  r->setHostName("nowhere");
  result = 0;
  for (int i = 0; i < 10000000 && result == 0; ++i) {
    result = r->lookUp();
    if (result == 0) std::this_thread::yield();
  }
  EXPECT_EQ(result, NetworkResolver::kErrorFailed);
  EXPECT_EQ(m.mpLibrary->releaseResolver(r), 0);
}

}  // namespace

namespace {

TEST(sNetworkLibrary, SystemLinkPortAlreadyInUseClosesNoSocket) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& m = net.add(1);
  net.enter(m);
  NetworkSocket* s = m.mpLibrary->acquireSocket();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->open(NetworkSocket::kDatagram), 0);
  m.mpLibrary->setSystemLinkPort();  // the layer is on 3074 already
  EXPECT_GE(s->getHandle(), 0);
  // Another port on the layer: the pooled sockets are closed first.
  m.mpLibrary->getLayer()->setSystemLinkPort(4000);
  m.mpLibrary->setSystemLinkPort();
  EXPECT_LT(s->getHandle(), 0);
  u16 port = 0;
  m.mpLibrary->getLayer()->getSystemLinkPort(&port);
  EXPECT_EQ(port, 3074);
  EXPECT_EQ(m.mpLibrary->releaseSocket(s), 0);
}

}  // namespace
