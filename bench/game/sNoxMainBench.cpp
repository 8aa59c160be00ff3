// One frame of the game's main system with every system it makes present and
// idle (one job thread, no units), beside a hand-written loop making the same
// virtual calls on empty systems; the frame's cost is judged as a share of a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "bench/common/BenchRatio.h"
#include "core/app/cSystem.h"
#include "game/flow/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {

// A counter that jumps a whole frame per read, so the timing step never waits.
class NoxBenchClock final : public os::Clock {
public:
  u64 now() override { return mNow += os::kClockFrequency / 60; }
  void sleep(u32) override {}
  u64 mNow = 1;
};

constexpr double kNoxFrameSeconds = 16.7e-3;

void BM_NoxMainFrame(benchmark::State& state) {
  NoxBenchClock clock;
  os::ScopedClock scoped(clock);
  sNoxMain main;
  main.setJobThreadNum(1);
  for (auto _ : state) main.move();
  // Seconds per frame over a hundredth of the frame budget: the share in percent.
  state.counters["frame_share_pct"] = benchmark::Counter(
      kNoxFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NoxMainFrame);

// The reference: the same number of virtual calls on empty systems.
class NoxBenchEmpty final : public cSystem {
public:
  void move() override { benchmark::ClobberMemory(); }
};

void BM_HandWrittenFrame(benchmark::State& state) {
  NoxBenchEmpty systems[3];
  cSystem* list[3] = {&systems[0], &systems[1], &systems[2]};
  for (auto _ : state)
    for (cSystem* s : list) s->move();
}
BENCHMARK(BM_HandWrittenFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({{"BM_NoxMainFrame", "BM_HandWrittenFrame", 0, "one idle frame vs empty virtual calls"}},
                                 {{"BM_NoxMainFrame", "frame_share_pct", 2.0, "share of a 16.7 ms frame (%)"}});
}
