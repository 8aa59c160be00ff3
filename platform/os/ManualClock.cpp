// The test clock: time advances only by `advance`, `set`, `sleep` and the read step.
#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

namespace os {

u64 ManualClock::now() { return movesTime() ? mNow.fetch_add(mStepPerRead.load()) : mNow.load(); }

void ManualClock::sleep(u32 ms) {
  if (!movesTime()) {
    // Another thread keeps the time: this one paces itself in the machine's
    // time, as with the system clock. A short sleep here would wake the
    // mixer and the streamer thousands of times a second for nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  ++mSleepCount;
  mSleptMs += ms;
  mNow += u64(ms) * (kClockFrequency / 1000);
  // A thread that sleeps gives its processor away: threads pacing themselves
  // with sleeps (the mixer, the streamer) would otherwise spin at full speed
  // and starve the frame they run beside.
  std::this_thread::sleep_for(std::chrono::microseconds(ms ? 50 : 0));
}

}  // namespace os
