// The clock selection, the system clock's direction and the manual test clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/os/Clock.h"
#include "platform/os/Thread.h"

TEST(OsClock, SystemClockNeverGoesBack) {
  os::SystemClock& clock = os::SystemClock::instance();
  os::u64 previous = clock.now();
  for (int i = 0; i < 1000; ++i) {
    const os::u64 now = clock.now();
    EXPECT_GE(now, previous);
    previous = now;
  }
}

TEST(OsClock, InstalledClockIsUsedAndRestored) {
  os::Clock* system = &os::clock();
  os::ManualClock manual(5000);
  {
    os::ScopedClock scoped(manual);
    EXPECT_EQ(&os::clock(), &manual);
    EXPECT_EQ(os::clock().now(), 5000u);
  }
  EXPECT_EQ(&os::clock(), system);
}

TEST(OsClock, ManualClockMovesOnlyWhenTold) {
  os::ManualClock clock;
  EXPECT_EQ(clock.now(), 0u);
  EXPECT_EQ(clock.now(), 0u);
  clock.advance(250);
  EXPECT_EQ(clock.now(), 250u);
  clock.sleep(3);
  EXPECT_EQ(clock.now(), 250u + 3 * os::kClockFrequency / 1000);
  EXPECT_EQ(clock.getSleepCount(), 1u);
  EXPECT_EQ(clock.getSleptMs(), 3u);
  clock.set(10);
  clock.setStepPerRead(7);
  EXPECT_EQ(clock.now(), 10u);  // a read returns the time, then steps it
  EXPECT_EQ(clock.now(), 17u);
}

// Time kept on one thread: another thread's reads leave it alone and its
// sleeps last until the keeper has moved the time past their end (they never
// move it themselves); the keeper's own sleeps and reads move it as before,
// and shared time lets every thread move it again.
TEST(OsClock, ManualClockKeptOnOneThreadMakesOtherThreadsWaitForIt) {
  constexpr os::u64 kMs = os::kClockFrequency / 1000;
  os::ManualClock clock(1000);
  clock.setStepPerRead(5);
  clock.keepTimeOnThisThread();
  std::atomic<os::u64> seenByOther{0};
  std::atomic<bool> woke{false};
  std::thread other([&] {
    clock.now();
    seenByOther = clock.now();
    clock.sleep(0);
    clock.sleep(50);
    woke = true;
  });
  while (clock.getSleeperCount() == 0) std::this_thread::yield();
  EXPECT_EQ(seenByOther.load(), 1000u);
  clock.advance(49 * kMs);
  EXPECT_FALSE(woke.load());  // still 1 ms short: it cannot have left
  clock.advance(kMs);
  other.join();
  EXPECT_TRUE(woke.load());
  EXPECT_EQ(clock.getSleepCount(), 0u);
  EXPECT_EQ(clock.now(), 1000u + 50 * kMs);  // the keeper's read steps it
  clock.sleep(2);
  EXPECT_EQ(clock.now(), 1005u + 52 * kMs);
  EXPECT_EQ(clock.getSleptMs(), 2u);

  clock.shareTime();
  std::thread shared([&] { clock.sleep(3); });
  shared.join();
  EXPECT_EQ(clock.now(), 1010u + 55 * kMs);
  EXPECT_EQ(clock.getSleptMs(), 5u);
}

// The test switch's clock: only its steps move it, a whole number of them
// makes a second without drift, other threads' sleeps and reads leave it
// alone, and the count file holds the steps taken in its fixed-width line.
TEST(OsClock, StepClockMovesOnlyByItsSteps) {
  constexpr os::u64 kSecond = os::kClockFrequency;
  os::StepClock clock(60);
  EXPECT_EQ(clock.now(), kSecond / 60);  // one step in: never a zero time
  clock.now();
  clock.sleep(1);
  std::thread other([&] {
    clock.sleep(2);
    clock.now();
  });
  other.join();
  EXPECT_EQ(clock.now(), kSecond / 60);
  for (int i = 0; i < 600; ++i) clock.step();
  EXPECT_EQ(clock.getSteps(), 600u);
  EXPECT_EQ(clock.now(), 10 * kSecond + kSecond / 60);
}

TEST(OsClock, StepClockCountFileHoldsTheStepsTaken) {
  const std::string path = ::testing::TempDir() + "gw_step_clock_count";
  os::StepClock clock(60);
  ASSERT_TRUE(clock.countInto(path.c_str()));
  const auto text = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(text(), "                   0\n");
  for (int i = 0; i < 1234; ++i) clock.step();
  EXPECT_EQ(text(), "                1234\n");
  std::remove(path.c_str());
  EXPECT_FALSE(clock.countInto((::testing::TempDir() + "no_such_folder/count").c_str()));
  clock.step();  // no file: the steps go on
  EXPECT_EQ(clock.getSteps(), 1235u);
}

// A keeper that waits for a thread to end moves the time on to that thread's
// wake-ups, and by no more: a thread that sleeps 1,000 ms twice ends when the
// time has moved 2,000 ms, however long the machine takes. A wait with a
// limit passes no more time than its limit. The clock need not be the one
// installed (a test's own clock may read a kept one).
TEST(OsClock, JoiningASleeperPassesTheKeptTimeOnToItsWakeUps) {
  constexpr os::u64 kMs = os::kClockFrequency / 1000;
  os::ManualClock clock(7);
  clock.keepTimeOnThisThread();
  os::Thread sleeper;
  ASSERT_TRUE(sleeper.create(
      [](void* kept) -> os::u32 {
        static_cast<os::ManualClock*>(kept)->sleep(1000);
        static_cast<os::ManualClock*>(kept)->sleep(1000);
        return 3;
      },
      &clock));
  ASSERT_TRUE(sleeper.start());
  while (clock.getSleeperCount() == 0) std::this_thread::yield();
  EXPECT_FALSE(sleeper.join(1));
  EXPECT_EQ(clock.now(), 7u + kMs);
  os::u32 code = 0;
  ASSERT_TRUE(sleeper.join(os::kWaitInfinite, &code));
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(clock.now(), 7u + 2000 * kMs);
  EXPECT_EQ(clock.getSleepCount(), 0u);
}

// A clock that goes away, or time shared again, wakes the sleepers waiting on it.
TEST(OsClock, KeptTimeReleasesItsSleepersWhenItEnds) {
  std::thread other;
  {
    os::ManualClock clock;
    clock.keepTimeOnThisThread();
    other = std::thread([&] { clock.sleep(60000); });
    while (clock.getSleeperCount() == 0) std::this_thread::yield();
  }
  other.join();
  os::ManualClock clock;
  clock.keepTimeOnThisThread();
  std::thread shared([&] { clock.sleep(60000); });
  while (clock.getSleeperCount() == 0) std::this_thread::yield();
  clock.shareTime();
  shared.join();
  EXPECT_EQ(clock.getSleeperCount(), 0u);
}
