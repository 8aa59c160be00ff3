// What the two-player object benchmarks share: two plain players made once
// under a model root and a manual clock, an object made fresh for each run
// of 600 frames, the outcome both sides must reach, and the timed and the
// counted loops over those frames. One source of a program includes it
// (it defines the plain player's record).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace coopbench {

inline constexpr u32 kFrames = 600;

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpPlayer[2] = {};

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, slot);
      if (!p) return;
      p->mControlKind = uPlayer::kControlPad;
      p->buildActionTable(p->getActionTable(), p->getActionCount());
      p->setState(cUnit::kStateActive);
      mpPlayer[slot] = p;
    }
    mpPlayer[0]->mpPartner[0] = mpPlayer[1];
    mpPlayer[1]->mpPartner[0] = mpPlayer[0];
  }
  bool ready() const { return mpPlayer[0] && mpPlayer[1]; }
  void resetPlayers() {
    for (uPlayer* p : mpPlayer) {
      p->clearActions();
      p->buildActionTable(p->getActionTable(), p->getActionCount());
      p->mPos = ZeVector3(0, 0, 0);
      p->setAngleY(0.0f);
      p->mbPairReady = 0;
    }
    sPlayer::get()->mbCoopReady = false;
  }
};

inline std::unique_ptr<Engine> gEngine;

// What a run leaves: the object's action and both players' actions.
struct Outcome {
  s32 mObject = -1;
  s32 mPlayer[2] = {-1, -1};
  bool mFlag = false;
  bool operator==(const Outcome&) const = default;
};

// ---- Ours: the object and the players, a frame each as the game runs them

template <class Object>
void ourFrame(Object& object) {
  for (uPlayer* p : gEngine->mpPlayer) p->stepAction();
  object.stepActionHook();
}

// An object of the kind made fresh for a run, the players reset; what the
// run leaves; its removal.
template <class Object>
struct ObjectRun {
  std::unique_ptr<Object> mpObject;
  Object* fresh() {
    gEngine->resetPlayers();
    mpObject = std::make_unique<Object>();
    mpObject->setState(cUnit::kStateActive);
    return mpObject.get();
  }
  void built() { mpObject->buildActionTable(mpObject->getActionTable(), mpObject->getActionCount()); }
  Outcome outcome() const {
    return {mpObject->mActionNo, {gEngine->mpPlayer[0]->mActionNo, gEngine->mpPlayer[1]->mActionNo},
            mpObject->getOmFlag()};
  }
  void tearDown() {
    sObjModel::get()->releaseUnitIds(mpObject.get());
    mpObject.reset();
  }
};

template <class Run>
Outcome runOurs(Run& run) {
  run.setUp();
  for (u32 i = 0; i < kFrames; ++i) run.frame(i);
  const Outcome o = run.outcome();
  run.tearDown();
  return o;
}

// ---- The reference: the same per-frame states in a vector, one switch

// A unit's action, step, timer and place along its walk-up.
struct PlainState {
  s32 mAction = 0;
  u32 mStep = 0;
  f32 mTimer = 0.0f;
  f32 mAlong = 0.0f;
};
inline constexpr f32 kStep = 1.0f / 30.0f, kWalkUp = 0.1f, kRelease = 0.5f;
inline constexpr s32 kEvent = s32(0x80000000);

// The frames alone are timed: the object's set-up and removal are not.
template <class Run>
void timedFrames(benchmark::State& state, Run& run) {
  for (auto _ : state) {
    state.PauseTiming();
    run.setUp();
    state.ResumeTiming();
    for (u32 i = 0; i < kFrames; ++i) run.frame(i);
    benchmark::DoNotOptimize(run.outcome().mObject);
    state.PauseTiming();
    run.tearDown();
    state.ResumeTiming();
  }
}

// The reference's runs, each into the same vector.
inline void timedPlain(benchmark::State& state, Outcome (*plain)(std::vector<PlainState>&)) {
  std::vector<PlainState> units;
  for (auto _ : state) benchmark::DoNotOptimize(plain(units).mObject);
}

// Heap allocations per frame of a run, its set-up left out.
template <class Run>
void framesCounted(benchmark::State& state, Run& run) {
  u64 counted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.setUp();
    state.ResumeTiming();
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kFrames; ++i) run.frame(i);
    counted += benchHeapAllocations() - before;
    state.PauseTiming();
    run.tearDown();
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(counted) / kFrames, benchmark::Counter::kAvgIterations);
}
inline bool sameEnds(const char* what, const Outcome& ours, const Outcome& plain, s32 objectEnd) {
  if (ours == plain && ours.mObject == objectEnd) return true;
  std::fprintf(stderr, "%s: ours ends %d (%d %d), the switch %d (%d %d)\n", what, ours.mObject, ours.mPlayer[0],
               ours.mPlayer[1], plain.mObject, plain.mPlayer[0], plain.mPlayer[1]);
  return false;
}

}  // namespace coopbench
