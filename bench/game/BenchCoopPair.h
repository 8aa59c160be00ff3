// What the two-player object benchmarks share: two plain players made once
// under a model root and a manual clock, an object made fresh for each run
// of 600 frames, the outcome both sides must reach, and the timed and the
// counted loops over those frames. One source of a program includes it
// (it defines the plain player's record).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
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
    return {mpObject->mActionNo,
            {gEngine->mpPlayer[0]->mActionNo, gEngine->mpPlayer[1]->mActionNo},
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

// What every unit's action step does around its action in ours, written out
// over plain records beside the states: the request priority cleared, a
// changed action installed (the one it leaves recorded, the new one started
// at phase 0, a table action's time from 0), the partner link tested, the
// action's time advanced by the frame's step; and a player standing idle
// runs its wait: the wait motion chosen once, the idle timer counting to its
// limit, the done and cancel bits of its status.
struct PlainPawn {
  s32 mInstalled = 0;
  s32 mPrev = 0;
  s32 mRequestPriority = -1;
  u32 mStarts = 0;
  f32 mActionTime = 0.0f;
  f32 mTimeScale = 1.0f;
  u8 mPhase = 0;
  u32 mMotion = 0;
  f32 mIdleTimer = 0.0f;
  u32 mStatus = 0;
  u32 mPartnerGeneration = 0;
  bool mPartnered = false;
};
inline constexpr f32 kIdleLimit = 10.0f;
inline constexpr u32 kStatusDone = 0x10000000u, kStatusCancel = 0x20000000u;
struct PlainPawns {
  PlainPawn mPawn[3];
  u32 mGeneration[3] = {1, 1, 1};
  // Before the units' actions move: the step's own bookkeeping.
  template <class States>
  void before(const States& units) {
    for (u32 n = 0; n < 3; ++n) {
      PlainPawn& p = mPawn[n];
      const s32 action = units[n].mAction;
      p.mRequestPriority = -1;
      if (action != p.mInstalled) {
        p.mPrev = p.mInstalled;
        p.mInstalled = action;
        p.mPhase = 0;
        p.mIdleTimer = 0.0f;
        ++p.mStarts;
        if (action != kEvent) p.mActionTime = 0.0f;
        p.mPartnered = n != 0;
        p.mPartnerGeneration = mGeneration[n == 0 ? 1 : 0];
      }
      if (p.mPartnered && p.mPartnerGeneration != mGeneration[n == 0 ? 1 : 0]) p.mPartnered = false;
    }
  }
  // After: an idle player's wait, every unit's time.
  void after(const sFps& fps) {
    for (u32 n = 0; n < 3; ++n) {
      PlainPawn& p = mPawn[n];
      if (n != 0 && p.mInstalled == 0) {
        switch (p.mPhase) {
          case 0:
            p.mMotion = p.mPrev == 2 || p.mPrev == 5 || p.mPrev == 6 ? 1u : 0u;
            p.mPhase = 3;
            break;
          case 3:
            p.mIdleTimer += p.mTimeScale * fps.mDeltaSec;
            if (p.mIdleTimer >= kIdleLimit) p.mStatus |= kStatusCancel, p.mPhase = 4;
            break;
          default:
            break;
        }
        p.mStatus |= kStatusDone;
      }
      p.mActionTime += p.mTimeScale * fps.mDeltaFrame;
    }
  }
};

// A frame of a player's walk-up: at its place it goes on to step 1.
inline void walkUp(PlainState& p) {
  p.mAlong += kStep / kWalkUp;
  if (p.mAlong >= 1.0f) p.mStep = 1;
}

// An object whose players come at frames 0 and 30, walk up and hold their
// places; with both holding it runs through `stages` (the first the wait),
// each for its count of frames, and both players are idle at the last.
struct PlainStages {
  s32 mStage[4];
  u32 mFrames[4];
  u32 mCount;
};
inline Outcome plainStages(std::vector<PlainState>& units, const PlainStages& object) {
  units.assign(3, PlainState{});
  u32 stage = 0;
  const s32 last = object.mStage[object.mCount - 1];
  PlainPawns pawns;
  const sFps& fps = *sFps::get();
  for (u32 i = 0; i < kFrames; ++i) {
    pawns.before(units);
    if (i == 0 || i == 30) units[i == 0 ? 1 : 2] = {kEvent, 0, 0.0f, 0.0f};
    u32 holding = 0;
    for (u32 n = 1; n < 3; ++n) {
      PlainState& p = units[n];
      if (p.mAction != kEvent) continue;
      switch (p.mStep) {
        case 0:  // walking up
          walkUp(p);
          break;
        case 1:  // holding its place
          p.mTimer += kStep;
          ++holding;
          break;
        case 2:  // working it: idle once the object is done
          p.mTimer += kStep;
          if (units[0].mAction == last) p = {};
          break;
        default:
          break;
      }
    }
    PlainState& o = units[0];
    switch (stage) {
      case 0:
        if (holding == 2) {
          stage = 1;
          o = {object.mStage[1], 0, 0.0f, 0.0f};
          for (u32 n = 1; n < 3; ++n) units[n].mStep = 2;
        }
        break;
      default:
        if (stage + 1 < object.mCount && ++o.mStep >= object.mFrames[stage]) {
          ++stage;
          o = {object.mStage[stage], 0, 0.0f, 0.0f};
        }
        break;
    }
    pawns.after(fps);
  }
  benchmark::DoNotOptimize(pawns.mPawn);
  return {units[0].mAction, {units[1].mAction, units[2].mAction}, units[0].mAction == last};
}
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
  std::fprintf(stderr, "%s: ours ends %d (%d %d), the switch %d (%d %d)\n", what, ours.mObject,
               ours.mPlayer[0], ours.mPlayer[1], plain.mObject, plain.mPlayer[0], plain.mPlayer[1]);
  return false;
}

// One object's case: its run timed beside the reference and counted for
// heap allocations, and the end both must reach. `name` makes the
// benchmarks BM_<name>, BM_<name>Switch and BM_<name>Frames.
struct CoopCase {
  std::string mName;
  std::string mWhat;  // what the 600 frames do, e.g. "two players opening the co-op gate"
  std::string mAt;    // where, e.g. "the gate"
  s32 mEnd;
  std::function<Outcome()> mOurs;
  Outcome (*mPlain)(std::vector<PlainState>&);
};
template <class Run>
CoopCase coopCase(const char* name, const char* what, const char* at, Run& run,
                  Outcome (*plain)(std::vector<PlainState>&), s32 end) {
  const std::string bm = std::string("BM_") + name;
  benchmark::RegisterBenchmark(bm.c_str(), [&run](benchmark::State& state) {
    timedFrames(state, run);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((bm + "Switch").c_str(), [plain](benchmark::State& state) {
    timedPlain(state, plain);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((bm + "Frames").c_str(), [&run](benchmark::State& state) {
    framesCounted(state, run);
  })->Unit(benchmark::kMicrosecond);
  return {name, what, at, end, [&run] { return runOurs(run); }, plain};
}

// The program: the players made, every case's ends checked on both sides
// (`ends` said once they agree), then every benchmark run and judged.
inline int runCoopBench(int argc, char** argv, const std::vector<CoopCase>& cases, const char* ends) {
  benchmark::Initialize(&argc, argv);
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the players could not be made\n");
    return 1;
  }
  std::vector<PlainState> units;
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (const CoopCase& c : cases) {
    if (!sameEnds(c.mAt.c_str(), c.mOurs(), c.mPlain(units), c.mEnd)) return 1;
    const std::string bm = "BM_" + c.mName;
    ratios.push_back(
        {bm, bm + "Switch", 0.5, "600 frames of " + c.mWhat + " vs a switch over the same states"});
    limits.push_back(
        {bm + "Frames", "allocs_per_frame", 0, "heap allocations per frame at " + c.mAt + " after set-up"});
  }
  std::printf("%s\n", ends);
  const int result = runBenchmarksWithRatios(ratios, limits);
  gEngine.reset();
  return result;
}

}  // namespace coopbench
