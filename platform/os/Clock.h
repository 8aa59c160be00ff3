// Monotonic clock and sleep, standing in for the performance counter and Sleep.
// Code reads time through `os::clock()`, so tests install a ManualClock instead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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
// from then on only that thread's sleeps and reads move it, and another
// thread's sleep lasts until the keeper has moved the time past its end. A
// keeper that waits for such a thread to end (Thread::join) moves the time
// on to that thread's wake-ups meanwhile, as the machine's time would pass;
// the clocks a thread keeps are known whether or not one is installed (a
// test's own clock may read a kept one).
class ManualClock final : public Clock {
public:
  explicit ManualClock(u64 start = 0) : mNow(start) {}
  // Waits for the sleepers of other threads to leave (each wakes at once).
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  u64 now() override;
  void sleep(u32 ms) override;

  // For a wait on another thread's end (Thread::join): true when the calling
  // thread keeps the time of a clock, so that a thread asleep on it wakes
  // only if the waiting thread passes time on to it.
  static bool isAnyKeptByThisThread();
  // Moves the time of every clock the calling thread keeps on to the wake-up
  // of the thread with kernel id `threadId`, when that thread sleeps on it,
  // by at most `maxNs`; answers the furthest move.
  static u64 passKeptTimeTo(u32 threadId, u64 maxNs);

  void set(u64 ns);
  void advance(u64 ns);
  void setStepPerRead(u64 ns) { mStepPerRead = ns; }
  u32 getSleepCount() const { return mSleepCount; }
  u64 getSleptMs() const { return mSleptMs; }
  // Threads sleeping on the kept time now.
  u32 getSleeperCount();

  // Only the calling thread moves the time from now on.
  void keepTimeOnThisThread();
  // Every thread moves it again (and the sleepers waiting on it wake).
  void shareTime();

private:
  struct Sleeper {
    u32 mThreadId;
    u64 mWake;
  };
  bool movesTime() const { return !mbKept.load() || mKeeper.load() == std::this_thread::get_id(); }
  bool isKeptByThisThread() const { return mbKept.load() && mKeeper.load() == std::this_thread::get_id(); }
  u64 passTimeTo(u32 threadId, u64 maxNs);
  // Called after the time moved: wakes the sleepers that are due.
  void timeMoved();
  void sleepOnKeptTime(u32 ms);
  void updateNextWake();

  std::atomic<u64> mNow;
  std::atomic<u64> mStepPerRead{0};
  std::atomic<u32> mSleepCount{0};
  std::atomic<u64> mSleptMs{0};
  std::atomic<bool> mbKept{false};
  std::atomic<std::thread::id> mKeeper{};
  // The sleepers of other threads while the time is kept, and the earliest
  // wake-up among them (none: the largest value).
  std::mutex mSleepLock;
  std::condition_variable mSleepChanged;
  std::vector<Sleeper> mSleepers;
  std::atomic<u64> mNextWake{~0ull};
  bool mbClosing = false;
  bool mbListed = false;  // in the list of kept clocks (under its lock)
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
