// Runs one frame's work cut into `jobNum` equal ranges of [0, total) as jobs
// of the main system's job pool, on as many participants as the benchmark's
// first argument gives, every iteration. `work(from, to)` does one range.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "core/app/sMain.h"

template <class Work>
void benchRunOnJobs(benchmark::State& state, sMain* main, u32 total, u32 jobNum, Work work) {
  main->setJobThreadNum(u32(state.range(0)));
  main->move();
  struct Job {
    Work* work;
    u32 from, to;
  };
  std::vector<Job> jobs(jobNum);
  for (u32 j = 0; j < jobNum; ++j) jobs[j] = {&work, total * j / jobNum, total * (j + 1) / jobNum};
  for (auto _ : state) {
    for (Job& job : jobs)
      main->addJob(&job, +[](void* object) {
        auto* j = static_cast<Job*>(object);
        (*j->work)(j->from, j->to);
      });
    main->executeJobs(sMain::kJobCall);
  }
  state.counters["threads"] = double(main->getJobThreadsThisFrame());
  state.SetItemsProcessed(state.iterations() * total);
}
