// The system clock: CLOCK_MONOTONIC and nanosleep; also the clock selection.
#include <cerrno>
#include <time.h>

#include "platform/os/Clock.h"

namespace {
std::atomic<os::Clock*> sInstalledClock{nullptr};
}  // namespace

namespace os {

Clock& clock() {
  Clock* installed = sInstalledClock.load(std::memory_order_acquire);
  return installed ? *installed : SystemClock::instance();
}

void setClock(Clock* clock) { sInstalledClock.store(clock, std::memory_order_release); }

SystemClock& SystemClock::instance() {
  // Never destroyed: threads of other static objects (a resource loader ended
  // by a static's destructor) may still read the time while statics go away.
  static SystemClock* sSystem = new SystemClock;
  return *sSystem;
}

u64 SystemClock::now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return u64(ts.tv_sec) * kClockFrequency + u64(ts.tv_nsec);
}

void SystemClock::sleep(u32 ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec request{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  timespec remaining;
  while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

ScopedClock::ScopedClock(Clock& clock) : mpPrevious(sInstalledClock.load()) { setClock(&clock); }
ScopedClock::~ScopedClock() { setClock(mpPrevious); }

}  // namespace os
