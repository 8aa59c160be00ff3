// One frame of the game's main system with every system it makes present and
// idle (one job thread, no units), beside a hand-written loop making the same
// virtual calls on empty systems; the frame's cost is judged as a share of a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/common/BenchRatio.h"
#include "core/app/cSystem.h"
#include "game/flow/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {

// A counter that the loop moves on by a whole frame per frame, so the timing
// step never waits; time also passes while a thread sleeps (the sound and
// loader threads really sleep between their steps, as beside a running game).
class NoxBenchClock final : public os::Clock {
public:
  u64 now() override { return mNow.load(std::memory_order_relaxed); }
  void sleep(u32 ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    mNow.fetch_add(u64(ms) * (os::kClockFrequency / 1000), std::memory_order_relaxed);
  }
  void advanceFrame() { mNow.fetch_add(os::kClockFrequency / 60, std::memory_order_relaxed); }
  std::atomic<u64> mNow{1};
};

constexpr double kNoxFrameSeconds = 16.7e-3;

void BM_NoxMainFrame(benchmark::State& state) {
  NoxBenchClock clock;
  os::ScopedClock scoped(clock);
  sNoxMain main;
  main.setJobThreadNum(1);
  for (auto _ : state) {
    clock.advanceFrame();
    main.move();
  }
  // Seconds per frame over a hundredth of the frame budget: the share in percent.
  state.counters["frame_share_pct"] = benchmark::Counter(
      kNoxFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NoxMainFrame);

// The reference: as many virtual calls on empty systems as the frame makes
// system steps (every traced step but the three with no work yet).
constexpr u32 kNoxFrameCalls = 54;

class NoxBenchEmpty final : public cSystem {
public:
  void move() override { benchmark::ClobberMemory(); }
};

void BM_HandWrittenFrame(benchmark::State& state) {
  static NoxBenchEmpty systems[kNoxFrameCalls];
  cSystem* list[kNoxFrameCalls];
  for (u32 i = 0; i < kNoxFrameCalls; ++i) list[i] = &systems[i];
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
