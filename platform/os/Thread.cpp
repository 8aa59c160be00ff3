// Threads over std::thread; a start gate keeps a created thread suspended.
#include "platform/os/Thread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/os/Clock.h"

namespace os {

struct Thread::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
  Routine routine = nullptr;
  void* arg = nullptr;
  u32 id = 0;
  u32 exitCode = 0;
  bool started = false;
  bool cancelled = false;
  bool finished = false;
};

namespace {

void runThreadBody(std::shared_ptr<Thread::State> state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  state->id = Thread::currentId();
  state->changed.notify_all();
  state->changed.wait(lock, [&] { return state->started || state->cancelled; });
  if (state->started) {
    lock.unlock();
    const u32 code = state->routine(state->arg);
    lock.lock();
    state->exitCode = code;
  }
  state->finished = true;
  state->changed.notify_all();
}

}  // namespace

u32 Thread::currentId() { return u32(syscall(SYS_gettid)); }

bool Thread::setCurrentPriority(s32 level) {
  const s32 nice = std::clamp(-5 * std::clamp(level, -20, 20), -20, 19);
  if (setpriority(PRIO_PROCESS, id_t(currentId()), nice) == 0) return true;
  return errno == EPERM || errno == EACCES;
}

s32 Thread::currentNice() {
  errno = 0;
  return s32(getpriority(PRIO_PROCESS, id_t(currentId())));
}

bool Thread::create(Routine routine, void* arg) {
  if (mpState || !routine) return false;
  auto state = std::make_shared<State>();
  state->routine = routine;
  state->arg = arg;
  try {
    state->thread = std::thread(runThreadBody, state);
  } catch (...) {
    return false;
  }
  std::unique_lock<std::mutex> lock(state->mutex);
  state->changed.wait(lock, [&] { return state->id != 0; });
  lock.unlock();
  mpState = std::move(state);
  return true;
}

bool Thread::start() {
  if (!mpState) return false;
  std::lock_guard<std::mutex> lock(mpState->mutex);
  if (mpState->started || mpState->cancelled) return false;
  mpState->started = true;
  mpState->changed.notify_all();
  return true;
}

namespace {

// Waits for the thread's routine to return; false when `timeoutMs` passed
// first. Under a test clock the caller keeps, a thread asleep on it wakes
// only as the caller moves the time: the wait passes the time on to its
// wake-ups (by no more than the wait's own length), as the machine's time
// would pass meanwhile, and looks again every millisecond.
bool waitForFinish(Thread::State& state, std::unique_lock<std::mutex>& lock, u32 timeoutMs) {
  auto finished = [&] { return state.finished; };
  if (timeoutMs == 0 || !ManualClock::isAnyKeptByThisThread()) {
    if (timeoutMs == kWaitInfinite) {
      state.changed.wait(lock, finished);
      return true;
    }
    return state.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished);
  }
  const bool infinite = timeoutMs == kWaitInfinite;
  u64 budget = infinite ? ~0ull : u64(timeoutMs) * (kClockFrequency / 1000);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
  while (!finished()) {
    lock.unlock();
    budget -= ManualClock::passKeptTimeTo(state.id, budget);
    lock.lock();
    if (finished()) break;
    auto wait = std::chrono::steady_clock::duration(std::chrono::milliseconds(1));
    if (!infinite) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) return false;
      wait = std::min(wait, end - now);
    }
    state.changed.wait_for(lock, wait, finished);
  }
  return true;
}

}  // namespace

bool Thread::join(u32 timeoutMs, u32* exitCode) {
  if (!mpState) return false;
  {
    std::unique_lock<std::mutex> lock(mpState->mutex);
    if (!waitForFinish(*mpState, lock, timeoutMs)) return false;
    if (exitCode) *exitCode = mpState->exitCode;
  }
  if (mpState->thread.joinable()) mpState->thread.join();
  return true;
}

u32 Thread::getId() const { return mpState ? mpState->id : 0; }

Thread::~Thread() {
  if (!mpState) return;
  bool finished;
  {
    std::lock_guard<std::mutex> lock(mpState->mutex);
    if (!mpState->started) mpState->cancelled = true;
    mpState->changed.notify_all();
    finished = mpState->finished || mpState->cancelled;
  }
  // A cancelled thread ends at once; a running one keeps its shared state alive.
  if (finished) {
    if (mpState->thread.joinable()) mpState->thread.join();
  } else {
    mpState->thread.detach();
  }
}

}  // namespace os
