// Base of every singleton system: a lock that is only taken while threads may
// race (the system is marked multi-threaded, or a job run is in progress).
#pragma once

#include <atomic>

#include "core/object/ZeObject.h"
#include "platform/os/CriticalSection.h"

class cSystem : public ZeObject {
  ZE_DTI_DECLARE(cSystem)
public:
  // The system's lock: re-entrant on the owning thread, like a critical
  // section. Job threads take it many times a run for a few instructions
  // each, so a thread that finds it held polls it for a short while before
  // it sleeps: handing a short-held lock over then costs a cache-line
  // transfer instead of a sleep and a wake-up call.
  class Mutex {
  public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void enter();
    bool tryEnter();
    void leave();
    // Whether the calling thread holds it.
    bool isHeldHere() const;

  private:
    void enterContended();
    enum : u32 { kFree = 0, kHeld = 1, kHeldMaybeSleepers = 2 };
    std::atomic<u32> mWord{kFree};
    std::atomic<const void*> mpOwner{nullptr};  // the owning thread's tag
    u32 mDepth = 0;                             // the owner's nesting depth
  };

  // Holds a system's lock for a scope. It remembers whether it locked, so a
  // flag that changes while it is held never makes it unlock a mutex that it
  // did not lock (nor leave locked one that it did).
  class [[nodiscard]] Lock {
  public:
    Lock() = default;
    Lock(Lock&& other) noexcept : mpLock(other.mpLock) { other.mpLock = nullptr; }
    Lock& operator=(Lock&& other) noexcept;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { unlock(); }
    void unlock();
    bool isLocked() const { return mpLock != nullptr; }

  private:
    friend class cSystem;
    explicit Lock(Mutex* lock) : mpLock(lock) {}
    Mutex* mpLock = nullptr;
  };

  cSystem() = default;
  ~cSystem() override = default;

  bool isAlive() override { return true; }
  virtual void cleanup() {}         // slot 5
  virtual void move() {}            // slot 6
  // Slot 7: the system's tool page, added to the list as property records
  // (pages, groups, values, event buttons).
  virtual void createToolPage(ZePropertyList* list) {}

  // Takes the system's (re-entrant) lock when the system is multi-threaded or
  // jobs run in parallel; otherwise returns an empty guard. Inline: systems
  // take it many times a frame, mostly while no job runs in parallel.
  Lock lock() {
    if (!isMultiThreaded() && !isParallelJobs()) return Lock();
    return lockShared();
  }

  void setMultiThreaded(bool on) { mbMultiThread.store(on, std::memory_order_relaxed); }
  bool isMultiThreaded() const { return mbMultiThread.load(std::memory_order_relaxed); }

  // The process-wide parallel-jobs flag, the one that every system lock and
  // every allocator with the parallel-lock attribute read; the main system
  // sets it for the duration of a parallel job run. It publishes nothing: the
  // job threads see it through the run's go and done events, which order it.
  static bool isParallelJobs() { return sbParallelJobs.load(std::memory_order_relaxed); }
  static void setParallelJobs(bool on) { sbParallelJobs.store(on, std::memory_order_relaxed); }

private:
  Lock lockShared();

  Mutex mLock;
  std::atomic<bool> mbMultiThread{false};
  static std::atomic<bool> sbParallelJobs;
};
