// The program's time under its test switch: moved by the frame loop's steps
// alone, its count kept in a file a script can read.
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/os/Clock.h"

namespace os {

StepClock::StepClock(u32 stepsPerSecond)
    : mNow(kClockFrequency / (stepsPerSecond ? stepsPerSecond : 1)), mRate(stepsPerSecond ? stepsPerSecond : 1) {}

StepClock::~StepClock() {
  if (mCountFile >= 0) ::close(mCountFile);
}

void StepClock::sleep(u32 ms) { SystemClock::instance().sleep(ms); }

void StepClock::step() {
  ++mSteps;
  mNow.store((mSteps + 1) * kClockFrequency / mRate, std::memory_order_release);
  if (mCountFile >= 0) writeCount();
}

bool StepClock::countInto(const char* path) {
  if (mCountFile >= 0) ::close(mCountFile);
  mCountFile = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (mCountFile < 0) return false;
  writeCount();
  return true;
}

// Written at offset 0 in one call, its width fixed, so the file never
// holds more than one line. A read may still meet a write half done: a
// reader takes a count once two reads in a row agree on it.
void StepClock::writeCount() {
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%20" PRIu64 "\n", mSteps);
  if (n > 0 && ::pwrite(mCountFile, line, size_t(n), 0) != n) {
    ::close(mCountFile);
    mCountFile = -1;
  }
}

}  // namespace os
