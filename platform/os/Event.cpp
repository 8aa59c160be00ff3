// Auto-reset events over a mutex and a condition variable.
#include "platform/os/Event.h"

#include <chrono>

namespace os {

void Event::set() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mbSet = true;
  }
  mChanged.notify_one();
}

void Event::reset() {
  std::lock_guard<std::mutex> lock(mMutex);
  mbSet = false;
}

Event::WaitResult Event::wait(u32 timeoutMs) {
  std::unique_lock<std::mutex> lock(mMutex);
  auto isSet = [&] { return mbSet; };
  if (timeoutMs == kWaitInfinite) {
    mChanged.wait(lock, isSet);
  } else if (!mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
    return kTimeout;
  }
  mbSet = false;
  return kSignaled;
}

Event::WaitResult Event::waitAll(Event* const* events, u32 count, u32 timeoutMs) {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (u32 i = 0; i < count; ++i) {
    u32 remaining = kWaitInfinite;
    if (timeoutMs != kWaitInfinite) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      remaining = left.count() > 0 ? u32(left.count()) : 0;
    }
    if (events[i]->wait(remaining) == kTimeout) {
      for (u32 j = 0; j < i; ++j) events[j]->set();
      return kTimeout;
    }
  }
  return kSignaled;
}

}  // namespace os
