// Singleton system base: the conditional system lock.
#include "core/object/cSystem.h"

#include "platform/os/Thread.h"

ZE_DTI_DEFINE_NOINSTANCE(cSystem, ZeObject, ZeDTI::kAbstract, 0)

std::atomic<bool> cSystem::sbParallelJobs{false};

namespace csystemlock {

// Each thread's tag: the address of its own copy, unique among live threads.
thread_local char tThreadTag = 0;

// Pauses spent polling a held lock before the thread sleeps on it: a few
// microseconds, many times as long as the setters that jobs call hold it, and
// short enough that a waiter whose holder has lost its processor gives up
// its own soon (on a busy machine polling longer costs more than it saves).
constexpr u32 kSpinPauses = 300;
// The longest run of pauses between two looks.
constexpr u32 kBackoffMax = 64;

}  // namespace csystemlock

void cSystem::Mutex::enter() {
  const void* const me = &csystemlock::tThreadTag;
  // Only this thread ever stores its own tag, so a stale read never matches.
  if (mpOwner.load(std::memory_order_relaxed) == me) {
    ++mDepth;
    return;
  }
  u32 expected = kFree;
  if (!mWord.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
    enterContended();
  mpOwner.store(me, std::memory_order_relaxed);
  mDepth = 1;
}

bool cSystem::Mutex::tryEnter() {
  const void* const me = &csystemlock::tThreadTag;
  if (mpOwner.load(std::memory_order_relaxed) == me) {
    ++mDepth;
    return true;
  }
  u32 expected = kFree;
  if (!mWord.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
    return false;
  mpOwner.store(me, std::memory_order_relaxed);
  mDepth = 1;
  return true;
}

void cSystem::Mutex::enterContended() {
  // Polling by reading, the pauses between looks growing: the word's line
  // stays with the holder, which may take the lock again and again at no cost
  // while the others wait, instead of losing the line to each look.
  u32 pauses = 1;
  for (u32 spent = 0; spent < csystemlock::kSpinPauses; spent += pauses) {
    for (u32 i = 0; i < pauses; ++i) os::cpuRelax();
    if (pauses < csystemlock::kBackoffMax) pauses <<= 1;
    u32 expected = kFree;
    if (mWord.load(std::memory_order_relaxed) == kFree &&
        mWord.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
      return;
  }
  // Sleeping: the word is marked first, so the holder's leave wakes one
  // sleeper. A thread that takes the lock from here leaves the mark (others
  // may still sleep); its leave then makes one wake-up call that may find
  // nobody.
  while (mWord.exchange(kHeldMaybeSleepers, std::memory_order_acquire) != kFree)
    mWord.wait(kHeldMaybeSleepers, std::memory_order_relaxed);
}

void cSystem::Mutex::leave() {
  if (--mDepth != 0) return;
  mpOwner.store(nullptr, std::memory_order_relaxed);
  if (mWord.exchange(kFree, std::memory_order_release) == kHeldMaybeSleepers) mWord.notify_one();
}

bool cSystem::Mutex::isHeldHere() const {
  return mpOwner.load(std::memory_order_relaxed) == &csystemlock::tThreadTag;
}

cSystem::Lock& cSystem::Lock::operator=(Lock&& other) noexcept {
  if (this != &other) {
    unlock();
    mpLock = other.mpLock;
    other.mpLock = nullptr;
  }
  return *this;
}

void cSystem::Lock::unlock() {
  if (mpLock) {
    mpLock->leave();
    mpLock = nullptr;
  }
}

cSystem::Lock cSystem::lockShared() {
  mLock.enter();
  return Lock(&mLock);
}
