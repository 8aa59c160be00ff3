// Pawns hand their order sets to the stage's task list from their frame
// passes, which run on the job threads: concurrent additions all land, and
// the stage's end kills every one of them.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/uFSMTask.h"

namespace {

TEST(FsmTaskCtrlThreads, TasksAddedFromManyThreadsAreAllKeptAndAllKilled) {
  sUnit* own = sUnit::get() ? nullptr : new sUnit;
  std::vector<cUnitRef<uFSMTask>> added;
  {
    cFSMTaskCtrl tasks;
    constexpr u32 kThreads = 8;
    constexpr u32 kEach = 40;
    std::vector<std::vector<uFSMTask*>> made(kThreads);
    // As in a parallel job run: the unit manager takes its lock.
    cSystem::setParallelJobs(true);
    std::vector<std::thread> threads;
    for (u32 t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (u32 i = 0; i < kEach; ++i) made[t].push_back(tasks.addTask());
      });
    for (std::thread& thread : threads) thread.join();
    cSystem::setParallelJobs(false);
    ASSERT_EQ(tasks.getTaskUnitNum(), kThreads * kEach);
    for (const std::vector<uFSMTask*>& list : made)
      for (uFSMTask* task : list) added.emplace_back(task);
    tasks.killAll();
    EXPECT_EQ(tasks.getTaskUnitNum(), 0u);
  }
  for (const cUnitRef<uFSMTask>& task : added) {
    ASSERT_NE(task.get(), nullptr);
    EXPECT_FALSE(task.get()->isAlive());
  }
  // The killed units go with the unit manager (or in its owner's passes).
  delete own;
}

}  // namespace
