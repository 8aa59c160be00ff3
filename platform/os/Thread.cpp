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

bool Thread::join(u32 timeoutMs, u32* exitCode) {
  if (!mpState) return false;
  {
    std::unique_lock<std::mutex> lock(mpState->mutex);
    auto finished = [&] { return mpState->finished; };
    if (timeoutMs == kWaitInfinite) {
      mpState->changed.wait(lock, finished);
    } else if (!mpState->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
      return false;
    }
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
