// Job runs of the main system beside a plain std::thread fan-out of the same
// work, and the cost of one frame of an empty main system.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "platform/os/Clock.h"

namespace {

class benchMain : public sMain {
  ZE_DTI_DECLARE(benchMain)
};

// A clock whose counter jumps a whole frame per read pair, so the timing step
// never waits and only its own work is measured.
class BenchClock final : public os::Clock {
public:
  u64 now() override { return mNow += os::kClockFrequency / 60; }
  void sleep(u32) override {}
  u64 mNow = 1;
};

std::atomic<u32> sBenchSink{0};
void benchEmptyJob(void*) { sBenchSink.fetch_add(0, std::memory_order_relaxed); }

constexpr u32 kBenchJobs = 1000;

void BM_ExecuteJobs(benchmark::State& state) {
  const u32 participants = u32(state.range(0));
  benchMain main;
  main.mCPULogicalProcessorNum = sMain::kJobThreadMax;
  main.setJobThreadNum(participants);
  BenchClock clock;
  main.setClock(&clock);
  main.move();
  for (auto _ : state) {
    for (u32 i = 0; i < kBenchJobs; ++i) main.addJob(nullptr, &benchEmptyJob);
    main.executeJobs(sMain::kJobCall);
  }
  state.SetItemsProcessed(state.iterations() * kBenchJobs);
}
BENCHMARK(BM_ExecuteJobs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// The same work fanned out over fresh std::threads each run.
void BM_StdThreadFanOut(benchmark::State& state) {
  const u32 participants = u32(state.range(0));
  for (auto _ : state) {
    std::atomic<u32> next{0};
    auto share = [&] {
      while (next.fetch_add(1, std::memory_order_relaxed) < kBenchJobs) benchEmptyJob(nullptr);
    };
    std::vector<std::thread> threads;
    for (u32 i = 1; i < participants; ++i) threads.emplace_back(share);
    share();
    for (std::thread& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * kBenchJobs);
}
BENCHMARK(BM_StdThreadFanOut)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

void BM_EmptyMainFrame(benchmark::State& state) {
  benchMain main;
  BenchClock clock;
  main.setClock(&clock);
  main.move();
  for (auto _ : state) main.move();
}
BENCHMARK(BM_EmptyMainFrame);

}  // namespace

ZE_DTI_DEFINE(benchMain, sMain, 0, 0)

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({
      {"BM_ExecuteJobs/1/real_time", "BM_StdThreadFanOut/1/real_time"},
      {"BM_ExecuteJobs/2/real_time", "BM_StdThreadFanOut/2/real_time"},
      {"BM_ExecuteJobs/4/real_time", "BM_StdThreadFanOut/4/real_time"},
      {"BM_ExecuteJobs/8/real_time", "BM_StdThreadFanOut/8/real_time"},
  });
}
