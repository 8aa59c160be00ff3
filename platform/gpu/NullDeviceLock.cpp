// The slow path of the null device's context lock: the spin lock every thread
// but the bias owner takes, and the process-wide memory barrier (membarrier)
// that revokes the owner's bias.
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/gpu/NullDeviceInternal.h"

namespace gpu::null {

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kSanitizingThreads = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kSanitizingThreads = true;
#else
constexpr bool kSanitizingThreads = false;
#endif
#else
constexpr bool kSanitizingThreads = false;
#endif

// The barrier needs the process registered once; a thread sanitizer does not
// see the ordering it gives, so the bias stays off there.
bool barrierAvailable() {
  static const bool available =
      !kSanitizingThreads && syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  return available;
}

void processBarrier() { syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

void pause(u32 tries) {
  if (tries > 64) std::this_thread::yield();
  else __builtin_ia32_pause();
}

}  // namespace

// Marks are listed from one head so that a finished thread's mark stays
// reachable (and valid for a revoker that still reads it).
ContextLock::ThreadMark* ContextLock::newMark() {
  static std::atomic<ThreadMark*> head{nullptr};
  auto* mark = new ThreadMark;
  mark->mpNext = head.load(std::memory_order_relaxed);
  while (!head.compare_exchange_weak(mark->mpNext, mark, std::memory_order_release, std::memory_order_relaxed)) {
  }
  return mark;
}

ContextLock::ContextLock() : mSpinOnly(!barrierAvailable()) {}

// Takes the bias over once its owner has left, and holds the lock through it;
// with the spin lock only, holds the spin lock until the unlock.
void ContextLock::lockSlow(ThreadMark* me) {
  for (u32 tries = 0; mSpin.exchange(true, std::memory_order_acquire); ++tries) pause(tries);
  me->mBusy.store(1, std::memory_order_relaxed);
  if (mSpinOnly) {
    me->mHoldsSpin = true;
    return;
  }
  ThreadMark* owner = mBiased.load(std::memory_order_relaxed);
  if (owner != me) {
    mBiased.store(nullptr, std::memory_order_seq_cst);
    if (owner) {
      processBarrier();
      for (u32 tries = 0; owner->mBusy.load(std::memory_order_acquire); ++tries) pause(tries);
      // The bias is gone and its owner outside: from here on every thread
      // takes the spin lock, this one included.
      if (++mRevocations >= kRevocationsToSpin) {
        mSpinOnly = true;
        me->mHoldsSpin = true;
        return;
      }
    }
    mBiased.store(me, std::memory_order_release);
  }
  mSpin.store(false, std::memory_order_release);
}

bool ContextLock::isSpinOnly() {
  for (u32 tries = 0; mSpin.exchange(true, std::memory_order_acquire); ++tries) pause(tries);
  const bool spinOnly = mSpinOnly;
  mSpin.store(false, std::memory_order_release);
  return spinOnly;
}

void ContextLock::unlockSpin() { mSpin.store(false, std::memory_order_release); }

}  // namespace gpu::null
