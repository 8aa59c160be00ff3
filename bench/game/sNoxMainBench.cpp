// One frame of the game's main system with every system it makes present and
// idle (the demo area up, nothing loading, no units), beside a hand-written
// loop making the same virtual calls on empty systems; the frame's cost is
// judged as a share of a 16.7 ms frame. The boot sequence reads its archives
// from a throw-away resource root written before the main system starts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/game/NoxBenchRoot.h"
#include "core/app/sApp.h"
#include "core/object/cSystem.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/system/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"

namespace {

constexpr double kNoxFrameSeconds = 16.7e-3;
// Frames the boot may take to reach the demo area; far above what it needs.
constexpr u32 kNoxBootFrameLimit = 20000;

// The main system booted to the demo area in a resource root of its own.
class NoxBenchWorld {
public:
  NoxBenchWorld() {
    if (!mRoot.ok()) return;
    mApp.mWindowSize = {320, 180};
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setClock(&mClock);
    mbReady = mRoot.writeBootArchives() && bootToDemo();
  }
  ~NoxBenchWorld() { mpMain.reset(); }
  NoxBenchWorld(const NoxBenchWorld&) = delete;
  NoxBenchWorld& operator=(const NoxBenchWorld&) = delete;

  bool isReady() const { return mbReady; }
  sNoxMain& main() { return *mpMain; }
  void frame() {
    mClock.nextFrame(mpMain->mFps);
    mpMain->move();
  }

private:
  bool inDemo() {
    const sNoxArea* areas = sNoxArea::get();
    return areas && areas->getDemoArea() && areas->getDemoArea()->mInit;
  }
  bool bootToDemo() {
    for (u32 n = 0; n < kNoxBootFrameLimit && !inDemo(); ++n) {
      frame();
      std::this_thread::yield();  // the loader threads share the cores
    }
    return inDemo();
  }
  noxbench::Root mRoot{"gw_noxmainbench"};
  noxbench::FrameClock mClock;
  sApp mApp;
  std::unique_ptr<sNoxMain> mpMain;
  bool mbReady = false;
};

std::unique_ptr<NoxBenchWorld> gNoxWorld;

// The argument is the "JobThread" setting (participants of a job run, the
// frame thread included; limited to the logical processors).
void BM_NoxMainFrame(benchmark::State& state) {
  NoxBenchWorld& w = *gNoxWorld;
  const u32 kept = w.main().getJobThreadNum();
  w.main().setJobThreadNum(u32(state.range(0)));
  // Frames with the new setting before the timing: the pool wakes once.
  for (u32 i = 0; i < 60; ++i) w.frame();
  for (auto _ : state) w.frame();
  state.counters["job_threads"] = double(w.main().getJobThreadNum());
  // Seconds per frame over a hundredth of the frame budget: the share in percent.
  state.counters["frame_share_pct"] = benchmark::Counter(
      kNoxFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  w.main().setJobThreadNum(kept);
}
BENCHMARK(BM_NoxMainFrame)->Arg(1)->Arg(7)->UseRealTime();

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
BENCHMARK(BM_HandWrittenFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Headless: SDL's dummy drivers unless the caller chose others.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gNoxWorld = std::make_unique<NoxBenchWorld>();
  if (!gNoxWorld->isReady()) {
    std::fprintf(stderr, "the main system did not boot to the demo area\n");
    gNoxWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_NoxMainFrame/1/real_time", "BM_HandWrittenFrame/real_time", 0,
        "one idle frame (1 job thread) vs empty virtual calls"},
       {"BM_NoxMainFrame/7/real_time", "BM_HandWrittenFrame/real_time", 0,
        "one idle frame (7 job threads) vs empty virtual calls"}},
      {{"BM_NoxMainFrame/1/real_time", "frame_share_pct", 2.0, "share of a 16.7 ms frame, 1 job thread (%)"}});
  gNoxWorld.reset();
  return result;
}
