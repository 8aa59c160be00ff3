// The test clock: time advances only by `advance`, `set`, `sleep` and the read step.
#include "platform/os/Clock.h"

namespace os {

u64 ManualClock::now() { return mNow.fetch_add(mStepPerRead.load()); }

void ManualClock::sleep(u32 ms) {
  ++mSleepCount;
  mSleptMs += ms;
  mNow += u64(ms) * (kClockFrequency / 1000);
}

}  // namespace os
