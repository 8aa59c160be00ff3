// The players' frame: four players made by the player system in slots 0-3
// (control kinds local pad, computer partner, network, local pad), set up as
// the unit manager sets them up, then run through the unit manager's three
// passes for 600 frames. Heap allocations per frame after set-up must be
// none; the time of one frame per player is printed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlayerPasses.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

// The benchmark's player kind: the player unit alone, under a variant no
// character class uses.
namespace playerbench {
class uBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(uBenchPlayer)
};
}  // namespace playerbench
ZE_DTI_DEFINE(playerbench::uBenchPlayer, uPlayer, 0, 0x010000fe)

namespace {

using playerbench::uBenchPlayer;

constexpr s32 kPlayerNum = 4;
constexpr s32 kControlKind[kPlayerNum] = {0, 1, 2, 0};
constexpr s64 kFrames = 600;

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n)
      if (uPlayer* p = players->createPlayer(&uBenchPlayer::DTI, n)) p->mControlKind = kControlKind[n];
    // The first moves run every player's set-up; a few more settle the frame.
    for (int i = 0; i < 4; ++i) frame();
  }
  ~World() {
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) players->removePlayerAt(n);
  }
  void frame() { runPlayerFramePasses(); }
};

void BM_PlayerFrame(benchmark::State& state) {
  World w;
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    w.frame();
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["time_per_player"] = benchmark::Counter(
      double(kPlayerNum), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayerFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {}, {{"BM_PlayerFrame/iterations:600/real_time", "allocs_per_frame", 0, "heap allocations per frame, 4 players"}});
}
