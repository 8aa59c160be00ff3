// Auto-reset events under threads: signals given while the waiter polls,
// while it sleeps and in between are never lost or doubled; one set releases
// one sleeper and the sleepers' mark survives reset; an event may be
// destroyed as soon as its wait returns.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/os/Event.h"

namespace {

using os::u32;

// Two threads hand a token back and forth through two events; the waits mix
// polling and sleeping so the signal lands in every phase of a wait.
TEST(OsEventThreads, APingPongLosesNoSignal) {
  constexpr u32 kRounds = 20000;
  os::Event ping, pong;
  u32 seen = 0;  // written by the other thread, read after each pong: ordered by the events
  std::thread other([&] {
    for (u32 i = 0; i < kRounds; ++i) {
      ASSERT_EQ(ping.waitSpinning(i % 3 == 0 ? 0 : 5), os::Event::kSignaled);
      seen = i + 1;
      pong.set();
    }
  });
  for (u32 i = 0; i < kRounds; ++i) {
    ping.set();
    ASSERT_EQ(i % 2 ? pong.wait() : pong.waitSpinning(20), os::Event::kSignaled);
    ASSERT_EQ(seen, i + 1);
  }
  other.join();
  EXPECT_EQ(ping.wait(0), os::Event::kTimeout) << "no signal left over";
  EXPECT_EQ(pong.wait(0), os::Event::kTimeout);
}

// Three sleepers on one event: each set releases exactly one of them, a reset
// between sets does not strand the others, and no extra signal remains.
TEST(OsEventThreads, EachSetReleasesOneSleeperAndResetKeepsTheOthersWaking) {
  os::Event event;
  std::atomic<u32> released{0};
  std::vector<std::thread> sleepers;
  for (u32 i = 0; i < 3; ++i)
    sleepers.emplace_back([&] {
      EXPECT_EQ(event.wait(), os::Event::kSignaled);
      ++released;
    });
  for (u32 expected = 1; expected <= 3; ++expected) {
    event.reset();  // nothing set: only the sleepers' mark is there, and it stays
    event.set();
    while (released.load() < expected) std::this_thread::yield();
    EXPECT_EQ(released.load(), expected);
  }
  for (std::thread& t : sleepers) t.join();
  EXPECT_EQ(released.load(), 3u);
  EXPECT_EQ(event.wait(0), os::Event::kTimeout) << "three sets, three releases, nothing left";
}

TEST(OsEventThreads, TimedAndPollingWaitsRunOutWithoutASignal) {
  os::Event event;
  EXPECT_EQ(event.waitSpinning(50, 0), os::Event::kTimeout) << "no time: one look only";
  EXPECT_EQ(event.waitSpinning(50, 1), os::Event::kTimeout) << "the polling counts against the limit";
  EXPECT_EQ(event.wait(2), os::Event::kTimeout);
  event.set();
  EXPECT_EQ(event.waitSpinning(50, 1), os::Event::kSignaled);
  // A signal given while the waiter sleeps with a limit still reaches it.
  std::thread setter([&] { event.set(); });
  EXPECT_EQ(event.wait(60000), os::Event::kSignaled);
  setter.join();
}

// The waiter frees the event as soon as its wait returns while the setter may
// still be inside set (address sanitizer sees any touch after the free).
TEST(OsEventThreads, AWaiterMayDestroyTheEventOnceItsWaitReturns) {
  for (u32 round = 0; round < 2000; ++round) {
    auto* event = new os::Event;
    std::thread setter([event] { event->set(); });
    EXPECT_EQ(event->waitSpinning(round % 2 ? 0 : 10), os::Event::kSignaled);
    delete event;
    setter.join();
  }
}

// waitAll consumes every signal whichever order they come in.
TEST(OsEventThreads, WaitAllTakesSignalsGivenInAnyOrder) {
  os::Event a, b, c;
  os::Event* all[] = {&a, &b, &c};
  for (u32 round = 0; round < 500; ++round) {
    std::thread setter([&] {
      c.set();
      a.set();
      b.set();
    });
    EXPECT_EQ(os::Event::waitAllSpinning(all, 3, round % 2 ? 0 : 10), os::Event::kSignaled);
    setter.join();
    for (os::Event* e : all) EXPECT_EQ(e->wait(0), os::Event::kTimeout);
  }
}

// setAll is set on each event: every waiter, polling or asleep, is released
// once, and events set twice before a wait hold one signal.
TEST(OsEventThreads, SetAllReleasesEveryWaiterOnce) {
  constexpr u32 kNum = 3;
  for (u32 round = 0; round < 200; ++round) {
    os::Event events[kNum];
    os::Event* all[kNum] = {&events[0], &events[1], &events[2]};
    std::atomic<u32> released{0};
    std::vector<std::thread> waiters;
    for (u32 i = 0; i < kNum; ++i)
      waiters.emplace_back([&, i] {
        EXPECT_EQ(events[i].waitSpinning(i == 0 ? 0 : 20), os::Event::kSignaled);
        ++released;
      });
    os::Event::setAll(all, kNum);
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(released.load(), kNum);
    os::Event::setAll(all, kNum);
    os::Event::setAll(all, kNum);
    for (os::Event& e : events) {
      EXPECT_EQ(e.wait(0), os::Event::kSignaled);
      EXPECT_EQ(e.wait(0), os::Event::kTimeout) << "two sets before a wait: one signal";
    }
  }
}

}  // namespace
