// Monotonic clock and sleep, standing in for the performance counter and Sleep.
// Code reads time through `os::clock()`, so tests install a ManualClock instead.
#pragma once

#include <atomic>

#include "platform/os/OsTypes.h"

namespace os {

// The counter runs in nanoseconds: its frequency is fixed.
constexpr u64 kClockFrequency = 1000000000ull;

class Clock {
public:
  virtual ~Clock() = default;
  virtual u64 now() = 0;           // nanoseconds, never decreasing
  virtual void sleep(u32 ms) = 0;  // at least `ms` milliseconds (0 yields)
};

// The clock in use (the system clock unless a test installed another).
Clock& clock();
// Installs a clock; null goes back to the system clock. The caller keeps ownership.
void setClock(Clock* clock);

class SystemClock final : public Clock {
public:
  u64 now() override;
  void sleep(u32 ms) override;
  static SystemClock& instance();
};

// Time that moves only when told: `sleep` advances it by the slept time, and
// each `now` may advance it by a fixed step so busy-wait loops end.
class ManualClock final : public Clock {
public:
  explicit ManualClock(u64 start = 0) : mNow(start) {}
  u64 now() override;
  void sleep(u32 ms) override;

  void set(u64 ns) { mNow = ns; }
  void advance(u64 ns) { mNow += ns; }
  void setStepPerRead(u64 ns) { mStepPerRead = ns; }
  u32 getSleepCount() const { return mSleepCount; }
  u64 getSleptMs() const { return mSleptMs; }

private:
  std::atomic<u64> mNow;
  std::atomic<u64> mStepPerRead{0};
  std::atomic<u32> mSleepCount{0};
  std::atomic<u64> mSleptMs{0};
};

// Scope helper for tests: installs a clock and puts the previous one back.
class ScopedClock {
public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

private:
  Clock* mpPrevious;
};

}  // namespace os
