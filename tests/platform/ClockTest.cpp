// The clock selection, the system clock's direction and the manual test clock.
#include <gtest/gtest.h>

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
