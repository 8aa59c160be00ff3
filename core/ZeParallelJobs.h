// The process-wide parallel-jobs flag. The main system sets it while job
// threads run work in parallel and clears it after the run; system locks and
// allocators with the parallel-lock attribute take their locks only while it is set.
#pragma once

#include <atomic>

class ZeParallelJobs {
public:
  static bool isRunning() { return sRunning.load(std::memory_order_relaxed); }
  // Set before the job threads are woken and cleared after they are done; the
  // wake-up and the wait order these stores against the job threads' reads.
  static void setRunning(bool running) { sRunning.store(running, std::memory_order_relaxed); }

private:
  static inline std::atomic<bool> sRunning{false};
};
