// Threads standing in for Win32 threads: created suspended, started once,
// joined with a bounded wait. Thread ids are the kernel's, as 32-bit numbers.
#pragma once

#include <memory>

#include "platform/os/OsTypes.h"

namespace os {

constexpr u32 kWaitInfinite = 0xFFFFFFFFu;

// One pause of a polling loop: tells the processor the thread is spinning
// (about 10 to 140 cycles, depending on the processor).
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

class Thread {
public:
  using Routine = u32 (*)(void* arg);

  Thread() = default;
  // A thread that was never started does not run; a running one is let go
  // (as closing a Win32 handle), a finished one is joined.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Creates the thread suspended: `routine` runs only after `start`. The id is
  // known when this returns. False when a thread exists already or creation fails.
  bool create(Routine routine, void* arg);
  // Lets a created thread run. False when there is none or it was started.
  bool start();
  // Waits until the routine has returned; false on timeout. `exitCode` may be null.
  bool join(u32 timeoutMs = kWaitInfinite, u32* exitCode = nullptr);

  // The processor the thread would prefer. Recorded only: the Linux scheduler
  // places threads well without it, and hard affinity would be a stronger rule.
  void setIdealProcessor(u32 processor) { mIdealProcessor = processor; }
  u32 getIdealProcessor() const { return mIdealProcessor; }

  bool isCreated() const { return mpState != nullptr; }
  u32 getId() const;

  static u32 currentId();

  // Priority levels of the calling thread, as Win32 numbers them (-2 lowest
  // .. 2 highest, 15 time critical); on Linux they are nice values, 5 apart
  // (-2 -> 10, 2 -> -10, 15 -> -20). Best effort: a raise the process is not
  // allowed to make (EPERM, EACCES) is ignored and still gives true; false
  // only for any other failure.
  static bool setCurrentPriority(s32 level);
  // The calling thread's nice value.
  static s32 currentNice();

  struct State;

private:
  std::shared_ptr<State> mpState;
  u32 mIdealProcessor = 0xFFFFFFFFu;
};

}  // namespace os
