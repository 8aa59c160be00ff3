// Idle switches, levers and kick switches: 100 switches (uOm08bc) held on
// and counting their on-time down, 20 three-position levers (uOmSwitch3)
// and 20 kick switches (uOm08d5) waiting, 1,000 frames through the objects'
// moveObject and moveAfter; beside them a plain switch loop over
// std::vector records doing the same frame by hand (the state-written byte
// cleared, the on switch's countdown, the pair flag's last value kept, the
// waits' nothing). The end states are compared first (actions, states,
// timers). The ratio is printed (no goal), with the time of a frame of the
// objects (goal: under 50 us, as the counter us/frame) and its heap
// allocations (goal: none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmKickSwitch.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOmSwitch3.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kSwitches = 100, kLevers = 20, kKicks = 20;
constexpr u32 kFrames = 1000;
constexpr f32 kDt = 1.0f / 30.0f;
// Long enough that no switch turns off within the runs (and small enough
// that a float counts a frame's thirtieth down from it).
constexpr f32 kOnSeconds = 1.0e5f;

// A record of the plain loop: the action, the state, the written byte, the
// countdown and the pair flags.
struct RefObject {
  s32 mAction = 0;
  u8 mState = 0, mbStateSet = 0, mbBothHeld = 0, mbBothHeldOld = 0;
  f32 mTimer = 0.0f;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<std::unique_ptr<uOmSwitch>> mSwitches;  // the switches, then the levers
  std::vector<std::unique_ptr<uOmKickSwitch>> mKicks;
  std::vector<RefObject> mRef;  // the switches, the levers, then the kicks

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
    for (u32 i = 0; i < kSwitches + kLevers; ++i) {
      std::unique_ptr<uOmSwitch> sw;
      if (i < kSwitches)
        sw = std::make_unique<uOm08bc>();
      else
        sw = std::make_unique<uOmSwitch3>();
      sw->setState(cUnit::kStateActive);
      sw->mPos = ZeVector3(f32(i) * 200.0f, 0, 0);
      sw->init();
      sw->setState(cUnit::kStateActive);
      sw->stepAction();
      RefObject ref;
      ref.mAction = sw->mActionNo;
      if (i < kSwitches) {
        sw->mTimerStart = kOnSeconds;
        sw->requestAction(uOmSwitch::kActSwitchWait, uPawn::kNetFlagLocal);
        sw->stepAction();
        ref.mAction = uOmSwitch::kActSwitchWait;
        ref.mTimer = kOnSeconds;
      }
      mSwitches.push_back(std::move(sw));
      mRef.push_back(ref);
    }
    for (u32 i = 0; i < kKicks; ++i) {
      auto kick = std::make_unique<uOm08d5>();
      kick->setState(cUnit::kStateActive);
      kick->mPos = ZeVector3(f32(i) * 200.0f, 0, 500.0f);
      kick->init();
      kick->setState(cUnit::kStateActive);
      kick->stepAction();
      RefObject ref;
      ref.mAction = kick->mActionNo;
      mKicks.push_back(std::move(kick));
      mRef.push_back(ref);
    }
  }
  ~World() {
    for (auto& sw : mSwitches) sw->clearActions();
    for (auto& kick : mKicks) kick->clearActions();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void frameOurs() {
    for (auto& sw : mSwitches) {
      sw->mbStateSet = 0;
      sw->moveObject();
      sw->moveAfter();
    }
    for (auto& kick : mKicks) kick->moveObject();
  }
  void frameReference() {
    for (RefObject& r : mRef) {
      r.mbStateSet = 0;
      switch (r.mAction) {
        case uOmSwitch::kActSwitchWait:
          r.mTimer -= kDt;
          if (r.mTimer <= 0.0f) r.mAction = uOmSwitch::kActSwitchOff;
          break;
        default:
          break;
      }
      r.mbBothHeldOld = r.mbBothHeld;
    }
  }
  bool sameState() const {
    for (u32 i = 0; i < mSwitches.size(); ++i) {
      const uOmSwitch& sw = *mSwitches[i];
      const RefObject& r = mRef[i];
      if (sw.mActionNo != r.mAction || sw.mState != r.mState || std::fabs(sw.mTimer - r.mTimer) > 0.05f) {
        std::fprintf(stderr, "switch %u: action %d/%d, state %u/%u, timer %g/%g\n", i, sw.mActionNo, r.mAction,
                     sw.mState, r.mState, sw.mTimer, r.mTimer);
        return false;
      }
    }
    for (u32 i = 0; i < mKicks.size(); ++i) {
      const uOmKickSwitch& kick = *mKicks[i];
      const RefObject& r = mRef[mSwitches.size() + i];
      if (kick.mActionNo != r.mAction || kick.mKickState != r.mState) {
        std::fprintf(stderr, "kick %u: action %d/%d\n", i, kick.mActionNo, r.mAction);
        return false;
      }
    }
    return true;
  }
};

World* gWorld = nullptr;

void BM_SwitchFamily(benchmark::State& state) {
  u64 runs = 0;
  std::chrono::nanoseconds spent{0};
  runFramesCountingAllocations(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    for (u32 i = 0; i < kFrames; ++i) gWorld->frameOurs();
    spent += std::chrono::steady_clock::now() - start;
    ++runs;
  }, "allocs/frame", kFrames);
  state.counters["us/frame"] = runs ? f64(spent.count()) * 1e-3 / f64(runs) / f64(kFrames) : 0.0;
}
BENCHMARK(BM_SwitchFamily)->Unit(benchmark::kMicrosecond);

void BM_SwitchFamilyVector(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gWorld->frameReference();
    benchmark::DoNotOptimize(gWorld->mRef.data());
  }
}
BENCHMARK(BM_SwitchFamilyVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World world;
  gWorld = &world;
  for (u32 f = 0; f < 300; ++f) {
    world.frameOurs();
    world.frameReference();
  }
  if (!world.sameState()) {
    std::fprintf(stderr, "the objects and the plain loop end in different states\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_SwitchFamily", "BM_SwitchFamilyVector", 0,
        "100 on switches, 20 levers and 20 kick switches x 1000 frames beside a std::vector switch loop"}},
      {{"BM_SwitchFamily", "allocs/frame", 0.0, "the switch family's frames allocate nothing"},
       {"BM_SwitchFamily", "us/frame", 50.0, "a frame of the 140 objects under 50 us"}});
}
