// Auto-reset events standing in for Win32 events: `set` releases one waiter
// (or the next one to wait) and the event resets as that wait succeeds.
//
// The state is one atomic word; a waiter that finds it clear may poll it for
// a short while (waitSpinning) before it sleeps on the word itself (a Linux
// futex), and `set` makes a wake-up call only when the word says someone may
// be asleep. A signal given to a thread that is still polling therefore costs
// two cache-line transfers instead of a system call and a reschedule. `set`
// touches nothing but the word, so a waiter may destroy the event as soon as
// its wait returns.
#pragma once

#include <atomic>

#include "platform/os/OsTypes.h"
#include "platform/os/Thread.h"

namespace os {

class Event {
public:
  enum WaitResult { kSignaled, kTimeout };

  explicit Event(bool initiallySet = false) : mState(initiallySet ? u32(kSet) : u32(kClear)) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  // Sets each event in turn; the same as calling set on each, with their
  // cache lines fetched together first.
  static void setAll(Event* const* events, u32 count);
  void reset();
  // Waits until the event is set (and resets it) or the time runs out.
  WaitResult wait(u32 timeoutMs = kWaitInfinite) { return waitSpinning(0, timeoutMs); }
  // As wait, polling the event for up to spinUs microseconds before sleeping
  // (the polling counts against the time limit). For waits that are usually
  // answered within a few microseconds.
  WaitResult waitSpinning(u32 spinUs, u32 timeoutMs = kWaitInfinite);

  // Waits until every event has been set, consuming each signal; the time
  // limit covers the whole wait. On timeout the signals taken so far are given back.
  static WaitResult waitAll(Event* const* events, u32 count, u32 timeoutMs = kWaitInfinite) {
    return waitAllSpinning(events, count, 0, timeoutMs);
  }
  // As waitAll, polling each event for up to spinUs microseconds before sleeping.
  static WaitResult waitAllSpinning(Event* const* events, u32 count, u32 spinUs, u32 timeoutMs = kWaitInfinite);

private:
  // Takes the signal if the event is set.
  bool tryConsume() {
    u32 expected = kSet;
    return mState.load(std::memory_order_relaxed) == kSet &&
           mState.compare_exchange_strong(expected, kClear, std::memory_order_acquire, std::memory_order_relaxed);
  }

  enum : u32 { kClear = 0, kSet = 1, kClearMaybeSleepers = 2 };
  std::atomic<u32> mState;
};

}  // namespace os
