// Singleton system base: the conditional system lock.
#include "core/app/cSystem.h"

// Hands out the system lock as a movable guard; a move empties its source, so two guards never
// leave the same enter.
ZE_DTI_DEFINE_NOINSTANCE(cSystem, ZeObject, ZeDTI::kAbstract, 0)

std::atomic<bool> cSystem::sbParallelJobs{false};

cSystem::Lock& cSystem::Lock::operator=(Lock&& other) noexcept {
  if (this != &other) {
    // Leaves the lock held so far, before its pointer is overwritten.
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
