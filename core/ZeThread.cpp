// Worker thread wrapper: suspended creation, single start, stop flag and a
// bounded wait. A worker that outlives the wait is joined, never freed under.
#include "core/ZeThread.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
// Runs a worker whose thread exists at once but is held in entry until start or stop sets
// mbResumed. After run returns, entry sets mbEnded, which is what waitForEnd looks for. One lock
// guards these flags, and one condition variable signals both the resume and the end, so each wait
// checks its own flag.
constexpr const char kZeThreadDefaultName[] = "ZeThread";
}

ZeThread::ZeThread(u32 stackSize, const char* name) {
  std::snprintf(mName, sizeof(mName), "%s", name ? name : kZeThreadDefaultName);
  mThread = std::thread([this] { entry(); });
}

ZeThread::~ZeThread() {
  stop();
  if (mThread.joinable()) {
    if (isRunning())
      std::fprintf(stderr, "ZeThread \"%s\" ignored its stop flag; waiting for it to end\n", mName);
    mThread.join();
  }
}

void ZeThread::entry() {
  {
    std::unique_lock<std::mutex> lock(mLock);
    mEnded.wait(lock, [this] { return mbResumed; });
  }
  // A worker stopped before it was started skips run and goes straight to the end.
  if (!isStopRequested()) {
    {
      std::lock_guard<std::mutex> lock(mLock);
      mState = kStateStarted;
    }
    run(mArgument);
  }
  std::lock_guard<std::mutex> lock(mLock);
  mState = kStateFinished;
  mbEnded = true;
  mEnded.notify_all();
}

void ZeThread::start() {
  std::lock_guard<std::mutex> lock(mLock);
  // A second start, or one after stop, does nothing.
  if (mState != kStateCreated || mbResumed || isStopRequested()) return;
  mState = kStateStarted;
  mbResumed = true;
  mEnded.notify_all();
}

void ZeThread::stop() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    // A repeated stop returns at once, without waiting for the worker.
    if (mbStop.load(std::memory_order_relaxed)) return;
    mbStop.store(true, std::memory_order_release);
    // A worker never started still sleeps in entry; without this wake-up the destructor's join
    // would block for ever.
    if (!mbResumed) {
      mState = kStateStarted;
      mbResumed = true;
      mEnded.notify_all();
    }
  }
  bool ended = false;
  for (u32 i = 0; i < kWaitTries && !ended; ++i) ended = waitForEnd(kWaitStepMs);
  if (!ended)
    std::fprintf(stderr, "ZeThread \"%s\" did not end within %u ms\n", mName, kWaitTries * kWaitStepMs);
  std::lock_guard<std::mutex> lock(mLock);
  mState = kStateFinished;
  mbStopped = true;
}

bool ZeThread::waitForEnd(u32 milliseconds) {
  std::unique_lock<std::mutex> lock(mLock);
  return mEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mbEnded; });
}

u32 ZeThread::getState() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mState;
}

bool ZeThread::isRunning() const {
  std::lock_guard<std::mutex> lock(mLock);
  return !mbEnded;
}
