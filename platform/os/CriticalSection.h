// Locks standing in for Win32 critical sections: re-entrant on the owning
// thread. ConditionalLock takes a lock only when asked and remembers whether it did.
#pragma once

#include <mutex>

namespace os {

class CriticalSection {
public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void enter() { mMutex.lock(); }
  bool tryEnter() { return mMutex.try_lock(); }
  void leave() { mMutex.unlock(); }

private:
  std::recursive_mutex mMutex;
};

class ScopedLock {
public:
  explicit ScopedLock(CriticalSection& lock) : mLock(lock) { mLock.enter(); }
  ~ScopedLock() { mLock.leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

private:
  CriticalSection& mLock;
};

// Decides once, at construction, and releases at the end exactly when it took
// the lock, even if the condition has changed in between.
class ConditionalLock {
public:
  ConditionalLock(CriticalSection& lock, bool take) : mpLock(take ? &lock : nullptr) {
    if (mpLock) mpLock->enter();
  }
  ~ConditionalLock() {
    if (mpLock) mpLock->leave();
  }
  ConditionalLock(const ConditionalLock&) = delete;
  ConditionalLock& operator=(const ConditionalLock&) = delete;

  bool isLocked() const { return mpLock != nullptr; }

private:
  CriticalSection* mpLock;
};

}  // namespace os
