// The clock selection, the system clock's direction and the manual test clock.
#include <gtest/gtest.h>

#include <thread>

#include "platform/os/Clock.h"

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

// Time kept on one thread: another thread's sleeps and reads leave it alone
// (they still give their processor away), the keeper's move it as before,
// and shared time lets every thread move it again.
TEST(OsClock, ManualClockKeptOnOneThreadIgnoresOtherThreads) {
  constexpr os::u64 kMs = os::kClockFrequency / 1000;
  os::ManualClock clock(1000);
  clock.setStepPerRead(5);
  clock.keepTimeOnThisThread();
  os::u64 seenByOther = 0;
  std::thread other([&] {
    clock.sleep(50);
    clock.sleep(0);
    clock.now();
    seenByOther = clock.now();
  });
  other.join();
  EXPECT_EQ(seenByOther, 1000u);
  EXPECT_EQ(clock.getSleepCount(), 0u);
  EXPECT_EQ(clock.now(), 1000u);  // the keeper's read steps it
  clock.sleep(2);
  EXPECT_EQ(clock.now(), 1005u + 2 * kMs);
  EXPECT_EQ(clock.getSleptMs(), 2u);

  clock.shareTime();
  std::thread shared([&] { clock.sleep(3); });
  shared.join();
  EXPECT_EQ(clock.now(), 1010u + 5 * kMs);
  EXPECT_EQ(clock.getSleptMs(), 5u);
}
