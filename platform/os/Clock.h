// Monotonic clock and sleep, standing in for the performance counter and Sleep.
// Code reads time through `os::clock()`, so tests install a ManualClock instead.
#pragma once

#include <atomic>
#include <thread>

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
//
// By default every thread's sleeps and reads move the time, so threads that
// pace themselves by sleeping (the mixer, the streamer, the loader) make it
// run at a speed that depends on the scheduler. A test that needs the same
// time on every run hands the time to one thread (`keepTimeOnThisThread`):
// from then on only that thread's sleeps and reads move it, and other
// threads sleep in the machine's time without moving it.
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

  // Only the calling thread moves the time from now on.
  void keepTimeOnThisThread() {
    mKeeper.store(std::this_thread::get_id());
    mbKept.store(true);
  }
  // Every thread moves it again.
  void shareTime() { mbKept.store(false); }

private:
  bool movesTime() const { return !mbKept.load() || mKeeper.load() == std::this_thread::get_id(); }

  std::atomic<u64> mNow;
  std::atomic<u64> mStepPerRead{0};
  std::atomic<u32> mSleepCount{0};
  std::atomic<u64> mSleptMs{0};
  std::atomic<bool> mbKept{false};
  std::atomic<std::thread::id> mKeeper{};
};

// The program's time under its test switch: it moves only by the whole
// steps the frame loop takes, so whatever waits on it (fades, logos, menus,
// loading waits, network time-outs) counts frames, however fast or slowly the
// machine makes them. Reads never move it, and every thread's sleep is the
// machine's own: a thread pacing itself by sleeping (the mixer, the
// streamer, a loader) neither moves the program's time nor spins.
class StepClock final : public Clock {
public:
  // `stepsPerSecond` steps make a second, with no drift over a long run.
  // It starts at one step: code that takes a zero time for "never" sees none.
  explicit StepClock(u32 stepsPerSecond);
  ~StepClock() override;
  StepClock(const StepClock&) = delete;
  StepClock& operator=(const StepClock&) = delete;

  u64 now() override { return mNow.load(std::memory_order_acquire); }
  void sleep(u32 ms) override;

  // One step on: the time moves by the step, and the step count is told to
  // the count file where one is open.
  void step();
  u64 getSteps() const { return mSteps; }
  // From now on the file at `path` (made or emptied) holds the steps taken
  // as one decimal line, rewritten in place at each step, for a script that
  // waits on the program's frames. False when it cannot be made.
  bool countInto(const char* path);

private:
  void writeCount();

  std::atomic<u64> mNow;
  u64 mRate;
  u64 mSteps = 0;
  int mCountFile = -1;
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
