// The GL backend's command ring without GL: commands from several threads run
// in each thread's order on one consumer thread, waited calls see everything
// posted before them, and a full ring makes producers wait, not overwrite.
// The watchdog of waits: a consumer held as a stuck driver holds the GL
// thread is told once as a frame not presented, and a stop asked then lets
// every waiter and producer go (the clock and the stop request are the
// test's).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/GlDeviceInternal.h"
#include "platform/os/Report.h"

namespace {

using gpu::gl::Ring;
using gpu::u32;
using gpu::u8;
using gpu::u64;

struct GlRingConsumer {
  explicit GlRingConsumer(Ring& ring) : mRing(ring) {
    mThread = std::thread([this] { mRing.drain(mStop, &mRan, [](void*) {}, nullptr); });
  }
  ~GlRingConsumer() {
    mRing.post([this] { mStop = true; });
    mThread.join();
  }
  Ring& mRing;
  bool mStop = false;
  u64 mRan = 0;
  std::thread mThread;
};

TEST(GlRing, KeepsEachProducersOrderAcrossAFullRing) {
  Ring ring;
  constexpr u32 kThreads = 4, kEach = Ring::kSlots * 2;  // more than the ring holds
  std::vector<u32> last(kThreads, 0);                    // touched by the consumer only
  u32 outOfOrder = 0;
  {
    GlRingConsumer consumer(ring);
    std::vector<std::thread> producers;
    for (u32 t = 0; t < kThreads; ++t)
      producers.emplace_back([&, t] {
        for (u32 i = 1; i <= kEach; ++i)
          ring.post([&last, &outOfOrder, t, i] {
            if (last[t] + 1 != i) ++outOfOrder;
            last[t] = i;
          });
      });
    for (std::thread& p : producers) p.join();
    u32 seen = 0;
    ring.call([&] { seen = last[0] + last[1] + last[2] + last[3]; });
    EXPECT_EQ(seen, kThreads * kEach);
  }
  EXPECT_EQ(outOfOrder, 0u);
}

TEST(GlRing, WaitedCallsReturnTheirAnswer) {
  Ring ring;
  GlRingConsumer consumer(ring);
  u64 sum = 0;
  for (u32 i = 0; i < 1000; ++i) ring.post([&sum, i] { sum += i; });
  u64 answer = 0;
  ring.call([&] { answer = sum; });
  EXPECT_EQ(answer, 999u * 1000u / 2);
}

// ---- The watchdog
std::atomic<u64> gWatchClock{0};
std::atomic<bool> gWatchStop{false};
std::atomic<u32> gWatchReports{0};
std::atomic<u32> gWatchAbandons{0};
std::string gWatchLine;  // the first report (written before gWatchReports counts it)

// Holds the consumer on a command until released, as a driver call that does
// not come back would.
struct GlRingHold {
  std::atomic<u32> mHeld{0}, mRelease{0};
  void holdIn(Ring& ring) {
    ring.post([this] {
      mHeld.store(1);
      while (!mRelease.load()) std::this_thread::yield();
    });
  }
  void waitHeld() const {
    while (!mHeld.load()) std::this_thread::yield();
  }
};

class GlRingWatch : public ::testing::Test {
protected:
  static constexpr u64 kLimit = 5'000'000;
  void SetUp() override {
    gWatchClock = 1'000'000;
    gWatchStop = false;
    gWatchReports = 0;
    gWatchAbandons = 0;
    gWatchLine.clear();
    mpSaved = os::getReportOutput();
    os::setReportOutput([](os::ReportKind, const char* line) {
      if (gWatchReports.load() == 0) gWatchLine = line;
      gWatchReports.fetch_add(1);
    });
    Ring::Watch w;
    w.mNowMicros = [] { return gWatchClock.load(); };
    w.mStopAsked = [] { return gWatchStop.load(); };
    w.mLimitMicros = kLimit;
    w.mOnAbandon = [](void*) { gWatchAbandons.fetch_add(1); };
    mRing.setWatch(w);
  }
  void TearDown() override { os::setReportOutput(mpSaved); }
  // Moves the clock on until the stall is told (the waiter reads the clock
  // when it starts waiting and again every sleep).
  void waitForReport(u32 count) {
    while (gWatchReports.load() < count) {
      gWatchClock.fetch_add(kLimit);
      std::this_thread::yield();
    }
  }
  Ring mRing;
  os::ReportOutput mpSaved = nullptr;
};

TEST_F(GlRingWatch, AStallIsToldOnceAndTheCallStillAnswersWhenTheThreadComesBack) {
  GlRingHold hold;
  bool stop = false;
  u64 ran = 0;
  std::thread consumer([&] { mRing.drain(stop, &ran, [](void*) {}, nullptr); });
  hold.holdIn(mRing);
  hold.waitHeld();
  int answer = 0;
  bool answered = false;
  std::thread caller([&] { answered = mRing.call([&] { answer = 42; }); });
  waitForReport(1);
  // Time goes on: still one line for this stall.
  for (u32 i = 0; i < 8; ++i) gWatchClock.fetch_add(kLimit);
  hold.mRelease = 1;
  caller.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(gWatchReports.load(), 1u);
  EXPECT_NE(gWatchLine.find("no frame presented for 5 s"), std::string::npos) << gWatchLine;
  EXPECT_EQ(mRing.stallsReported(), 1u);
  EXPECT_FALSE(mRing.abandoned());
  // A later stall is a new one.
  GlRingHold again;
  again.holdIn(mRing);
  again.waitHeld();
  std::thread second([&] { EXPECT_TRUE(mRing.call([] {})); });
  waitForReport(2);
  again.mRelease = 1;
  second.join();
  EXPECT_EQ(mRing.stallsReported(), 2u);
  mRing.post([&] { stop = true; });
  consumer.join();
}

// A stop asked during a stall gives the ring up: the present-like call that
// may be left returns, the call queued behind it is dropped and never runs,
// later posts and calls return at once, and the consumer, let go, runs
// nothing more and ends.
TEST_F(GlRingWatch, AStopDuringAStallLetsEveryWaiterGo) {
  GlRingHold hold;
  bool stop = false;
  u64 ran = 0;
  std::thread consumer([&] { mRing.drain(stop, &ran, [](void*) {}, nullptr); });
  std::atomic<u32> leftRan{0}, queuedRan{0}, lateRan{0};
  // The held command is itself a call that may be left (as a present is).
  bool leftDone = true, queuedDone = true;
  std::thread presenter([&] {
    leftDone = mRing.call(
        [&] {
          hold.mHeld = 1;
          while (!hold.mRelease.load()) std::this_thread::yield();
          leftRan = 1;
        },
        Ring::kCallSpinMicros, true);
  });
  hold.waitHeld();
  std::thread queued([&] { queuedDone = mRing.call([&] { queuedRan = 1; }); });
  waitForReport(1);
  EXPECT_FALSE(mRing.abandoned()) << "a stall alone gave the ring up";
  gWatchStop = true;
  while (!mRing.abandoned()) {
    gWatchClock.fetch_add(kLimit);
    std::this_thread::yield();
  }
  presenter.join();
  queued.join();
  EXPECT_FALSE(leftDone);
  EXPECT_FALSE(queuedDone);
  EXPECT_EQ(gWatchAbandons.load(), 1u);
  // Nothing more is taken, and nothing waits.
  mRing.post([&] { lateRan = 1; });
  EXPECT_FALSE(mRing.call([&] { lateRan = 1; }));
  const u8 bytes[16] = {};
  EXPECT_TRUE(mRing.postBytes(bytes, sizeof bytes, [&](const u8*) { lateRan = 1; }));
  hold.mRelease = 1;
  consumer.join();
  EXPECT_EQ(leftRan.load(), 1u) << "the held command was cut short";
  EXPECT_EQ(queuedRan.load(), 0u);
  EXPECT_EQ(lateRan.load(), 0u);
  EXPECT_EQ(gWatchReports.load(), 1u);
}

// A producer that waits for room in a ring its stuck consumer never drains
// is let go too (a frame's draws fill the ring in a few frames).
TEST_F(GlRingWatch, AProducerWaitingForRoomIsLetGoByAStop) {
  GlRingHold hold;
  bool stop = false;
  u64 ran = 0;
  std::thread consumer([&] { mRing.drain(stop, &ran, [](void*) {}, nullptr); });
  hold.holdIn(mRing);
  hold.waitHeld();
  std::atomic<u32> posted{0};
  std::thread producer([&] {
    for (u32 i = 0; i < Ring::kSlots * 2; ++i) {
      mRing.post([] {});
      posted.fetch_add(1);
    }
  });
  waitForReport(1);
  EXPECT_LT(posted.load(), Ring::kSlots + 1) << "the full ring took more than it holds";
  gWatchStop = true;
  while (!mRing.abandoned()) {
    gWatchClock.fetch_add(kLimit);
    std::this_thread::yield();
  }
  producer.join();
  EXPECT_EQ(posted.load(), Ring::kSlots * 2);
  hold.mRelease = 1;
  consumer.join();
  EXPECT_EQ(ran, 1u) << "commands ran after the ring was given up";
}

}  // namespace
