// Job runs of the main system beside a persistent pool of std::thread workers
// running the same jobs (the well-known shape: threads made once, woken per
// run through a condition variable, entries shared through one atomic index),
// with empty jobs and with jobs of about 2 us of arithmetic each; and the cost
// of one frame of an empty main system.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/common/BenchThreadPool.h"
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

constexpr u32 kBenchJobs = 1000;
// Rounds of the work job: about 2 us on the machine these were tuned on
// (BM_WorkJobAlone prints the cost of one here).
constexpr u32 kBenchWorkRounds = 400;

// One job's input and output: both sides must leave the same results.
struct BenchJobSlot {
  u64 seed;
  u64 result;
};

void benchEmptyJob(void* object) { static_cast<BenchJobSlot*>(object)->result = 0; }

// Deterministic arithmetic that the compiler cannot fold: a xorshift chain.
void benchWorkJob(void* object) {
  BenchJobSlot* slot = static_cast<BenchJobSlot*>(object);
  u64 x = slot->seed;
  for (u32 i = 0; i < kBenchWorkRounds; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    x = x * 0x2545F4914F6CDD1Dull + i;
  }
  slot->result = x;
}

using BenchJobFunc = void (*)(void*);
BenchJobFunc benchJobFunc(int64_t workUs) { return workUs ? &benchWorkJob : &benchEmptyJob; }

std::vector<BenchJobSlot> makeSlots() {
  std::vector<BenchJobSlot> slots(kBenchJobs);
  for (u32 i = 0; i < kBenchJobs; ++i) slots[i] = {u64(i) * 0x9E3779B97F4A7C15ull + 1, 0};
  return slots;
}

u64 checksum(const std::vector<BenchJobSlot>& slots) {
  u64 sum = 0;
  for (const BenchJobSlot& s : slots) sum = sum * 31 + s.result;
  return sum;
}

void prepareMain(benchMain& main, BenchClock& clock, u32 participants) {
  main.mCPULogicalProcessorNum = sMain::kJobThreadMax;
  main.setJobThreadNum(participants);
  main.setClock(&clock);
  main.move();  // takes the participant count for the frame
}

void runOnMain(benchMain& main, std::vector<BenchJobSlot>& slots, BenchJobFunc func) {
  for (BenchJobSlot& slot : slots) main.addJob(&slot, func);
  main.executeJobs(sMain::kJobCall);
}

void runOnPool(BenchThreadPool& pool, std::vector<BenchThreadPool::Job>& jobs,
               std::vector<BenchJobSlot>& slots, BenchJobFunc func) {
  jobs.clear();  // capacity kept: queueing allocates nothing after the first run
  for (BenchJobSlot& slot : slots) jobs.push_back({&slot, func});
  pool.run(jobs);
}

// Both sides run the jobs once outside the timing and must leave the results
// of a plain loop over the same jobs.
bool sameResults(u32 participants, BenchJobFunc func) {
  std::vector<BenchJobSlot> expected = makeSlots(), ours = makeSlots(), theirs = makeSlots();
  for (BenchJobSlot& slot : expected) func(&slot);
  benchMain main;
  BenchClock clock;
  prepareMain(main, clock, participants);
  runOnMain(main, ours, func);
  BenchThreadPool pool(participants);
  std::vector<BenchThreadPool::Job> jobs;
  runOnPool(pool, jobs, theirs, func);
  return checksum(ours) == checksum(expected) && checksum(theirs) == checksum(expected);
}

void BM_ExecuteJobs(benchmark::State& state) {
  const u32 participants = u32(state.range(0));
  const BenchJobFunc func = benchJobFunc(state.range(1));
  if (!sameResults(participants, func)) state.SkipWithError("a job run left other results than a plain loop");
  benchMain main;
  BenchClock clock;
  prepareMain(main, clock, participants);
  std::vector<BenchJobSlot> slots = makeSlots();
  runOnMain(main, slots, func);  // the first run makes the job threads: not timed
  for (auto _ : state) runOnMain(main, slots, func);
  state.SetItemsProcessed(state.iterations() * kBenchJobs);
}

void BM_ThreadPoolJobs(benchmark::State& state) {
  const u32 participants = u32(state.range(0));
  const BenchJobFunc func = benchJobFunc(state.range(1));
  BenchThreadPool pool(participants);
  std::vector<BenchThreadPool::Job> jobs;
  jobs.reserve(kBenchJobs);
  std::vector<BenchJobSlot> slots = makeSlots();
  runOnPool(pool, jobs, slots, func);  // as on the engine's side
  for (auto _ : state) runOnPool(pool, jobs, slots, func);
  state.SetItemsProcessed(state.iterations() * kBenchJobs);
}

// Participants (the calling thread included) by job size: 0 empty, 2 about 2 us.
BENCHMARK(BM_ExecuteJobs)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 2}})
    ->ArgNames({"threads", "us"})
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ThreadPoolJobs)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 2}})
    ->ArgNames({"threads", "us"})
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// One work job on its own: what "about 2 us" is on this machine.
void BM_WorkJobAlone(benchmark::State& state) {
  BenchJobSlot slot{12345, 0};
  for (auto _ : state) {
    benchWorkJob(&slot);
    benchmark::DoNotOptimize(slot.result);
  }
}
BENCHMARK(BM_WorkJobAlone);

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
  std::vector<BenchRatio> pairs;
  std::vector<BenchScaling> scalings;
  auto name = [](const char* function, int threads, int us) {
    return std::string(function) + "/threads:" + std::to_string(threads) + "/us:" + std::to_string(us) +
           "/process_time/real_time";
  };
  // The job system states no speed goal of its own: the ratios are shown,
  // and so is how the runs of ~2 us jobs scale with participants on each
  // side (wall, and the CPU of every thread: what waking and waiting cost).
  for (int threads : {1, 2, 4, 8})
    for (int us : {0, 2}) {
      pairs.push_back({name("BM_ExecuteJobs", threads, us), name("BM_ThreadPoolJobs", threads, us), 0,
                       std::string(us ? "1000 jobs of ~2us" : "1000 empty jobs") +
                           ", threads:" + std::to_string(threads) + " vs std::thread pool"});
      if (threads == 1 || us == 0) continue;
      for (const char* side : {"BM_ExecuteJobs", "BM_ThreadPoolJobs"})
        scalings.push_back({name(side, threads, us), name(side, 1, us), u32(threads), 0, 0,
                            std::string(side[3] == 'E' ? "executeJobs" : "std::thread pool") +
                                ", 1000 jobs of ~2us: " + std::to_string(threads) + " vs 1 participant"});
    }
  return runBenchmarksWithRatios(pairs, {}, scalings);
}
