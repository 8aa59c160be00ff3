// The clock selection, the system clock's direction and the manual test clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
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
