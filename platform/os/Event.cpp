// Auto-reset events over one atomic word and the futex system call.
#include "platform/os/Event.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace os {

namespace event {

using SteadyClock = std::chrono::steady_clock;

// Polls with a pause instruction before yielding instead.
constexpr u32 kPauseRounds = 256;

// Sleeps while *word still holds `expected`, at most `relative` (null: no
// limit). Returns on a wake-up, a changed word, a signal or the time limit;
// the caller looks at the word again either way.
inline void futexWait(std::atomic<u32>* word, u32 expected, const timespec* relative) {
  syscall(SYS_futex, reinterpret_cast<u32*>(word), FUTEX_WAIT_PRIVATE, expected, relative, nullptr, 0);
}

// Asks for the line of a word that is about to be written, so that several
// such lines travel at once instead of one after the other (only a hint).
inline void prefetchForWrite(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address, 1);
#endif
}

inline void futexWakeOne(std::atomic<u32>* word) {
  syscall(SYS_futex, reinterpret_cast<u32*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace event

void Event::set() {
  // Only a word marked as possibly having sleepers needs the wake-up call.
  if (mState.exchange(kSet, std::memory_order_release) == kClearMaybeSleepers) event::futexWakeOne(&mState);
}

void Event::setAll(Event* const* events, u32 count) {
  for (u32 i = 0; i < count; ++i) event::prefetchForWrite(&events[i]->mState);
  for (u32 i = 0; i < count; ++i) events[i]->set();
}

void Event::reset() {
  // Clears a signal only: the sleepers' mark must stay, or a later set would
  // not wake them. A clear word is only read: the locked exchange would take
  // the line away from a thread that polls it.
  if (mState.load(std::memory_order_relaxed) != kSet) return;
  u32 expected = kSet;
  mState.compare_exchange_strong(expected, kClear, std::memory_order_relaxed);
}

Event::WaitResult Event::waitSpinning(u32 spinUs, u32 timeoutMs) {
  if (tryConsume()) return kSignaled;
  if (timeoutMs == 0) return kTimeout;
  const bool limited = timeoutMs != kWaitInfinite;
  const auto start = event::SteadyClock::now();
  const auto deadline = start + std::chrono::milliseconds(limited ? timeoutMs : 0);

  if (spinUs != 0) {
    auto spinEnd = start + std::chrono::microseconds(spinUs);
    if (limited && spinEnd > deadline) spinEnd = deadline;
    // A few microseconds of pauses, then the processor is offered to other
    // threads between polls: on a machine with more runnable threads than
    // processors, the thread that is to give the signal may be waiting for
    // this very processor.
    for (u32 round = 1;; ++round) {
      if (round < event::kPauseRounds) os::cpuRelax();
      else sched_yield();
      if (tryConsume()) return kSignaled;
      // The clock is read now and then only: a read costs more than a pause.
      if ((round & 15) == 0 && event::SteadyClock::now() >= spinEnd) break;
    }
  }

  // Sleeping: the word is marked before the sleep, so a set in between finds
  // the mark and wakes, or the kernel sees the word changed and returns at
  // once. A signal taken here leaves the mark (other sleepers may remain);
  // the next set then makes one wake-up call that may find nobody.
  for (;;) {
    u32 state = mState.load(std::memory_order_relaxed);
    if (state == kSet) {
      if (mState.compare_exchange_weak(state, kClearMaybeSleepers, std::memory_order_acquire,
                                       std::memory_order_relaxed))
        return kSignaled;
      continue;
    }
    if (state == kClear &&
        !mState.compare_exchange_weak(state, kClearMaybeSleepers, std::memory_order_relaxed))
      continue;
    if (!limited) {
      event::futexWait(&mState, kClearMaybeSleepers, nullptr);
      continue;
    }
    const auto left = deadline - event::SteadyClock::now();
    if (left <= event::SteadyClock::duration::zero()) return kTimeout;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec relative{time_t(ns / 1000000000), long(ns % 1000000000)};
    event::futexWait(&mState, kClearMaybeSleepers, &relative);
  }
}

Event::WaitResult Event::waitAllSpinning(Event* const* events, u32 count, u32 spinUs, u32 timeoutMs) {
  using SteadyClock = event::SteadyClock;
  const auto start = SteadyClock::now();
  const auto deadline = start + std::chrono::milliseconds(timeoutMs == kWaitInfinite ? 0 : timeoutMs);
  if (spinUs != 0 && count > 1 && timeoutMs != 0) {
    // Polls every word by reading alone until all are set, then asks for all
    // their lines at once before taking the signals: the takes then find the
    // lines at hand instead of fetching them one after another. The polling
    // is the spin time of the waits below: once it runs out they sleep.
    auto spinEnd = start + std::chrono::microseconds(spinUs);
    if (timeoutMs != kWaitInfinite && spinEnd > deadline) spinEnd = deadline;
    for (u32 round = 1;; ++round) {
      u32 set = 0;
      while (set < count && events[set]->mState.load(std::memory_order_relaxed) == kSet) ++set;
      if (set == count) {
        for (u32 i = 0; i < count; ++i) event::prefetchForWrite(&events[i]->mState);
        break;
      }
      if (round < event::kPauseRounds) os::cpuRelax();
      else sched_yield();
      if ((round & 15) == 0 && SteadyClock::now() >= spinEnd) {
        spinUs = 0;
        break;
      }
    }
  }
  for (u32 i = 0; i < count; ++i) {
    u32 remaining = kWaitInfinite;
    if (timeoutMs != kWaitInfinite) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      remaining = left.count() > 0 ? u32(left.count()) : 0;
    }
    if (events[i]->waitSpinning(spinUs, remaining) == kTimeout) {
      for (u32 j = 0; j < i; ++j) events[j]->set();
      return kTimeout;
    }
  }
  return kSignaled;
}

}  // namespace os
