// Worker thread wrapper: suspended creation, single start, stop flag and a
// bounded wait. A worker that outlives the wait is waited for, never freed under.
#include "core/app/ZeThread.h"

#include <cstdio>

#include "core/ZeError.h"

namespace {

void zeThreadReport(const char* format, const char* name, u32 value) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  const ZeMessageSink::Output output = sink.mOutput[ZeMessageSink::kOutputWarning];
  if (!output) return;
  char text[ZeError::kMessageSize];
  std::snprintf(text, sizeof(text), format, name, value);
  output(text, sink.mpUser[ZeMessageSink::kOutputWarning]);
}

}  // namespace

ZeThread::ZeThread(u32 stackSize, const char* name) : mName(name ? name : kDefaultName) {
  // The stack size is a hint only: the system's default stack is larger than
  // any the workers ask for.
  (void)stackSize;
  mThread.create(&ZeThread::entry, this);
}

ZeThread::~ZeThread() {
  stop();
  if (mThread.isCreated() && !mThread.join(0)) {
    zeThreadReport("ZeThread \"%s\" ignored its stop flag; waiting for it to end (%u)\n", getName(), 0);
    mThread.join(os::kWaitInfinite);
  }
}

u32 ZeThread::entry(void* self) {
  ZeThread* thread = static_cast<ZeThread*>(self);
  if (thread->isStopRequested()) return 0;
  {
    os::ScopedLock lock(thread->mLock);
    thread->mState = kStateStarted;
  }
  thread->run(thread->mArgument);
  os::ScopedLock lock(thread->mLock);
  thread->mState = kStateFinished;
  return 0;
}

void ZeThread::start() {
  os::ScopedLock lock(mLock);
  if (mState != kStateCreated || isStopRequested()) return;
  mState = kStateStarted;
  mThread.start();
}

void ZeThread::stop() {
  {
    os::ScopedLock lock(mLock);
    if (isStopRequested()) return;
    mbStop.store(true, std::memory_order_release);
    if (mState == kStateCreated) {
      mState = kStateStarted;
      mThread.start();
    }
  }
  bool ended = false;
  for (u32 i = 0; i < kWaitTries && !ended; ++i) ended = waitForEnd(kWaitStepMs);
  if (!ended) zeThreadReport("ZeThread \"%s\" did not end within %u ms\n", getName(), kWaitTries * kWaitStepMs);
  os::ScopedLock lock(mLock);
  mState = kStateFinished;
}

bool ZeThread::waitForEnd(u32 milliseconds) {
  // A thread that could not be created has nothing to wait for.
  return !mThread.isCreated() || mThread.join(milliseconds);
}

u32 ZeThread::getState() {
  os::ScopedLock lock(mLock);
  return mState;
}

bool ZeThread::isRunning() { return mThread.isCreated() && !mThread.join(0); }
