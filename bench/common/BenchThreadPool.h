// The reference job pool of the benchmarks: a persistent pool of plain
// std::threads that runs a list of jobs per call.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ZeTypes.h"

// The reference: `participants - 1` threads made once; a run publishes the job
// list, wakes them, takes its own share on the calling thread and waits until
// every worker has finished.
class BenchThreadPool {
public:
  struct Job {
    void* object;
    void (*func)(void*);
  };

  explicit BenchThreadPool(u32 participants) {
    for (u32 i = 1; i < participants; ++i) mThreads.emplace_back([this] { workerLoop(); });
  }
  ~BenchThreadPool() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mbQuit = true;
    }
    mGo.notify_all();
    for (std::thread& t : mThreads) t.join();
  }

  void run(const std::vector<Job>& jobs) {
    mpJobs = &jobs;
    mNext.store(0, std::memory_order_relaxed);
    if (!mThreads.empty()) {
      {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mGeneration;
        mBusy = u32(mThreads.size());
      }
      mGo.notify_all();
    }
    share();
    if (mThreads.empty()) return;
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [this] { return mBusy == 0; });
  }

private:
  void share() {
    const std::vector<Job>& jobs = *mpJobs;
    for (size_t i; (i = mNext.fetch_add(1, std::memory_order_relaxed)) < jobs.size();)
      jobs[i].func(jobs[i].object);
  }

  void workerLoop() {
    u64 seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mMutex);
        mGo.wait(lock, [&] { return mbQuit || mGeneration != seen; });
        if (mbQuit) return;
        seen = mGeneration;
      }
      share();
      std::lock_guard<std::mutex> lock(mMutex);
      if (--mBusy == 0) mDone.notify_one();
    }
  }

  std::vector<std::thread> mThreads;
  std::mutex mMutex;
  std::condition_variable mGo, mDone;
  u64 mGeneration = 0;
  u32 mBusy = 0;
  bool mbQuit = false;
  const std::vector<Job>* mpJobs = nullptr;
  std::atomic<size_t> mNext{0};
};
