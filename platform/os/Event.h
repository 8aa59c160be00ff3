// Auto-reset events standing in for Win32 events: `set` releases one waiter
// (or the next one to wait) and the event resets as that wait succeeds.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/os/OsTypes.h"
#include "platform/os/Thread.h"

namespace os {

class Event {
public:
  enum WaitResult { kSignaled, kTimeout };

  explicit Event(bool initiallySet = false) : mbSet(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // Waits until the event is set (and resets it) or the time runs out.
  WaitResult wait(u32 timeoutMs = kWaitInfinite);

  // Waits until every event has been set, consuming each signal; the time
  // limit covers the whole wait. On timeout the signals taken so far are given back.
  static WaitResult waitAll(Event* const* events, u32 count, u32 timeoutMs = kWaitInfinite);

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mbSet;
};

}  // namespace os
