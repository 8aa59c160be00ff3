// The sweeping laser trap's sweep frame: 16 traps sweeping 300-point paths
// for 1,000 frames, each frame each trap's laser action (the spot between
// its segment's points, the travel direction, the trail test every 120 of
// travel, the four attack nodes from the projector to the spot); beside a
// plain hand loop over a std::vector doing the same interpolation, trail
// test and node geometry. Both sides first give the same spots within 1e-3
// (goal: ours at least 0.8x). No effect system runs, so the trail's marks
// are tested but not spawned: a sweeping frame makes no heap allocation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOma00b_LaserArea.h"
#include "geometry/collision/sCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

using Trap = uOma00b_LaserArea;

constexpr u32 kTrapNum = 16, kPointNum = 300, kFrames = 1000;
constexpr f32 kDt = 1.0f / 30.0f, kStepSec = 0.12f;

// A trap without its files.
class bTrap : public uOma00b_LaserArea {
public:
  u32 getResourceCount() override { return 0; }
};

// Point n of trap t's path: a zigzag across the floor, 0.12 s a segment
// (300 points: 35.9 s, past the 1,000 frames).
ZeVector3 pointOf(u32 t, u32 n) {
  return ZeVector3(-1500.0f + 9.0f * f32(n) + 3.0f * f32(t), 0.0f, 9600.0f + 100.0f * f32(t) + 40.0f * f32(n % 2));
}

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::unique_ptr<bTrap> mTrap[kTrapNum];
  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
  }
  // Every trap back at its sweep's start: the path, the laser action run
  // once to its first sweep step (a first point stamped 0: no delay).
  void start() {
    for (u32 t = 0; t < kTrapNum; ++t) {
      mTrap[t] = std::make_unique<bTrap>();
      bTrap& trap = *mTrap[t];
      trap.mProjector = u8(t % 2);
      ZeArray list;
      for (u32 n = 0; n < kPointNum; ++n) {
        auto* pos = new Trap::Pos;
        pos->mPos = pointOf(t, n);
        pos->mSec = kStepSec * f32(n);
        list.push(pos);
      }
      trap.setPosList(list);
      list.deleteAll();
      trap.setState(cUnit::kStateActive);
      trap.buildActionTable(trap.getActionTable(), trap.getActionCount());
      trap.requestAction(Trap::kActLaser, 0, nullptr, -1, 0);
      for (u32 n = 0; n < 3 && trap.mPhase != Trap::kPhaseSweep; ++n) trap.stepAction();
    }
  }
  bool ready() const { return sCollision::get() && mTrap[kTrapNum - 1] && mTrap[kTrapNum - 1]->mPhase == Trap::kPhaseSweep; }
};
std::unique_ptr<World> gWorld;

void ourFrame() {
  for (auto& trap : gWorld->mTrap) trap->stepAction();
}

// ---- The hand loop

struct HandNode {
  ZeVector3 mA, mB;
  f32 mRadius;
};
struct HandTrap {
  std::vector<ZeVector3> mPos;
  std::vector<f32> mSec;
  ZeVector3 mProjector{0, 0, 0};
  u32 mIndex = 0;
  f32 mTimer = 0, mDuration = 0;
  ZeVector3 mSpot{0, 0, 0}, mDir{0, 0, 0}, mTrail{0, 0, 0};
  u32 mMarks = 0;
  HandNode mNode[4];
};
std::vector<HandTrap> gHand;

void handFrame();

void handStart() {
  gHand.assign(kTrapNum, HandTrap{});
  for (u32 t = 0; t < kTrapNum; ++t) {
    HandTrap& h = gHand[t];
    for (u32 n = 0; n < kPointNum; ++n) {
      h.mPos.push_back(pointOf(t, n));
      h.mSec.push_back(kStepSec * f32(n));
    }
    h.mProjector = t % 2 ? ZeVector3(1080, 2820, 10890) : ZeVector3(-1195, 2820, 10890);
    h.mTrail = h.mPos[0];
    h.mDuration = std::fmax(h.mSec[1] - h.mSec[0], 0.001f);
    for (u32 n = 0; n < 4; ++n) h.mNode[n].mRadius = n % 2 ? 100.0f : 20.0f;
  }
  // The traps' first sweep step ran as their laser action began.
  handFrame();
}

void handFrame() {
  for (HandTrap& h : gHand) {
    if (h.mIndex + 1 >= h.mPos.size()) continue;
    const ZeVector3 s = h.mPos[h.mIndex], e = h.mPos[h.mIndex + 1];
    const ZeVector3 along = e - s;
    const f32 length = along.length();
    if (length >= 10.0f) {
      h.mSpot = s + along * (h.mTimer / h.mDuration);
      h.mDir = along * (1.0f / length);
    } else {
      h.mSpot = e;
    }
    if ((h.mSpot - h.mTrail).length() >= 120.0f) {
      ++h.mMarks;
      h.mTrail = h.mSpot;
    }
    for (u32 n = 0; n < 4; ++n) {
      h.mNode[n].mA = n % 2 ? h.mSpot : h.mProjector;
      h.mNode[n].mB = h.mSpot;
    }
    h.mTimer += kDt;
    if (h.mTimer >= h.mDuration) {
      ++h.mIndex;
      if (h.mIndex + 1 < h.mPos.size()) {
        h.mTrail = h.mPos[h.mIndex];
        h.mDuration = std::fmax(h.mSec[h.mIndex + 1] - h.mSec[h.mIndex], 0.001f);
        h.mTimer = 0;
      }
    }
  }
}

bool agree() {
  gWorld->start();
  handStart();
  for (u32 f = 0; f < kFrames; ++f) {
    for (u32 t = 0; t < kTrapNum; ++t) {
      const ZeVector3 ours = gWorld->mTrap[t]->mSpot, hand = gHand[t].mSpot;
      if ((ours - hand).length() > 1e-3f)
        return std::fprintf(stderr, "frame %u trap %u: spot (%g %g %g), the hand loop's (%g %g %g)\n", f, t, ours.x,
                            ours.y, ours.z, hand.x, hand.y, hand.z),
               false;
    }
    ourFrame();
    handFrame();
  }
  return true;
}

void BM_TrapSweepFrames(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    gWorld->start();
    state.ResumeTiming();
    for (u32 f = 0; f < kFrames; ++f) ourFrame();
    benchmark::DoNotOptimize(gWorld->mTrap[0]->mSpot);
  }
}
BENCHMARK(BM_TrapSweepFrames)->Unit(benchmark::kMicrosecond);

void BM_HandSweepFrames(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    handStart();
    state.ResumeTiming();
    for (u32 f = 0; f < kFrames; ++f) handFrame();
    benchmark::DoNotOptimize(gHand[0].mSpot);
  }
}
BENCHMARK(BM_HandSweepFrames)->Unit(benchmark::kMicrosecond);

void BM_TrapSweepAllocations(benchmark::State& state) {
  u64 allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gWorld->start();
    state.ResumeTiming();
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kFrames; ++f) ourFrame();
    allocations += benchHeapAllocations() - before;
  }
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations() * kFrames);
}
BENCHMARK(BM_TrapSweepAllocations)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  gWorld = std::make_unique<World>();
  gWorld->start();
  if (!gWorld->ready()) return std::fprintf(stderr, "the traps were not made sweeping\n"), 1;
  if (!agree()) return 1;
  benchmark::Initialize(&argc, argv);
  const int code = runBenchmarksWithRatios(
      {{"BM_TrapSweepFrames", "BM_HandSweepFrames", 0.8, "1,000 frames of 16 traps sweeping 300-point paths"}},
      {{"BM_TrapSweepAllocations", "allocs_per_frame", 0, "heap allocations per sweeping frame"}});
  for (auto& trap : gWorld->mTrap) trap.reset();
  gWorld.reset();
  return code;
}
