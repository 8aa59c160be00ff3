// Order sets and placement records beside the plain loops that do the same
// writes:
// - 1,000 order sets stepping a three-state machine ("FreeIns" adds 1,
//   "Flag" writes a local flag every frame, "Timer" starts a real variable's
//   clock; each state passes to the next every frame) for 1,000 frames,
//   beside a std::vector of the same working memory stepped by a switch;
//   ours must not allocate once running;
// - applyToUnit of 10,000 pawn records beside a loop writing the same fields.
// Both sides of a pair give the same results before they are timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/fsm/cAIFSMParameter.h"
#include "game/ai/sAI.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/uPawn.h"

namespace {
constexpr u32 kSetNum = 1000;
constexpr u32 kFrameNum = 1000;
constexpr u32 kRecordNum = 10000;
constexpr f32 kDelta = 1.0f / 30.0f;
constexpr u32 kTimerVar = 2;

struct OrderWorld {
  OrderWorld() {
    ai.registerModule(&cAIFSMManager::DTI, cAIFSMManager::kLabel);
    cFSMOrder::registerAllOrderClasses();
    fps.mDeltaSec = kDelta;
    machine.mFSMName = "bench";
    cAIFSM::State* states[3] = {machine.addState("A"), machine.addState("B"), machine.addState("C")};
    auto* add = static_cast<cFSMOrder::FuncParamFreeS*>(machine.addFuncParam("cFSMOrder::FuncParamFreeS", "add"));
    add->mSetType = 1;
    add->mX = 1;
    auto* flag = static_cast<cFSMOrder::FuncParamSetFlag*>(machine.addFuncParam("cFSMOrder::FuncParamSetFlag", "flag"));
    flag->mSetOnce = false;
    flag->mFlagNo = 1;
    auto* timer = static_cast<cFSMOrder::FuncParamTimer*>(machine.addFuncParam("cFSMOrder::FuncParamTimer", "timer"));
    timer->mFreeRealNo = cFSMOrder::kRealNoBase + kTimerVar;
    states[0]->addAction("FreeIns", "add");
    states[1]->addAction("Flag", "flag");
    states[2]->addAction("Timer", "timer");
    const char* next[3] = {"B", "C", "A"};
    for (int n = 0; n < 3; ++n) states[n]->addTransition("next", next[n])->addCondition("always")->mCondition =
        cAIFSM::Condition::kAlways;
    machine.mInitialStateName = "A";
  }
  sAI ai;
  sFps fps;
  cAIFSM machine;
};

OrderWorld& orderWorld() {
  static OrderWorld* w = new OrderWorld;  // lives to the end of the program
  return *w;
}

struct Result {
  s64 mIns = 0;
  f64 mReal = 0;
  u32 mFlags = 0;
  bool operator==(const Result& o) const { return mIns == o.mIns && mReal == o.mReal && mFlags == o.mFlags; }
};

std::vector<std::unique_ptr<cFSMOrder>> makeSets() {
  std::vector<std::unique_ptr<cFSMOrder>> sets;
  for (u32 n = 0; n < kSetNum; ++n) {
    sets.emplace_back(new cFSMOrder);
    sets.back()->startMachine(&orderWorld().machine);
  }
  return sets;
}

Result resultOf(const std::vector<std::unique_ptr<cFSMOrder>>& sets) {
  Result r;
  for (const auto& set : sets) {
    r.mIns += set->mFreeIns[0];
    r.mReal += set->mFreeReal[kTimerVar];
    r.mFlags += set->getFreeFlag(1);
  }
  return r;
}

// The same working memory and the same writes, stepped by a switch: the
// order set's frame (clock, then the state's entry on the frame after the
// change) reduced to what this machine does.
struct PlainSet {
  s32 mFreeIns[32] = {};
  f32 mFreeReal[32] = {};
  u8 mFreeFlag[4] = {};
  f32 mCntState = 0, mCntFSM = 0;
  s8 mTimerNo = -1;
  u8 mState = 0;
  u8 mbStarted = 0;
  u8 mbEntered = 0;
};

void stepPlain(PlainSet& s) {
  s.mCntState += kDelta;
  s.mCntFSM += kDelta;
  if (s.mTimerNo >= 0) s.mFreeReal[s.mTimerNo] += kDelta;
  if (!s.mbStarted) {
    s.mbStarted = 1;
    return;
  }
  if (s.mbEntered) {
    s.mState = u8((s.mState + 1) % 3);
    s.mCntState = 0;
  }
  s.mbEntered = 1;
  switch (s.mState) {
    case 0:
      s.mFreeIns[0] += 1;
      break;
    case 1:
      s.mFreeFlag[0] |= 2;
      break;
    default:
      s.mTimerNo = s8(kTimerVar);
      break;
  }
}

Result resultOf(const std::vector<PlainSet>& sets) {
  Result r;
  for (const PlainSet& s : sets) {
    r.mIns += s.mFreeIns[0];
    r.mReal += s.mFreeReal[kTimerVar];
    r.mFlags += (s.mFreeFlag[0] >> 1) & 1;
  }
  return r;
}

void BM_OrderSetFrames(benchmark::State& state) {
  auto sets = makeSets();
  for (auto& set : sets) set->move();  // the first move resets the agent
  const u64 before = benchHeapAllocations();
  u64 frames = 0;
  for (auto _ : state) {
    for (auto& set : sets) set->move();
    ++frames;
  }
  benchmark::DoNotOptimize(resultOf(sets).mIns);
  state.counters["heap_allocs_per_frame"] = double(benchHeapAllocations() - before) / double(frames ? frames : 1);
}

void BM_PlainVectorFrames(benchmark::State& state) {
  std::vector<PlainSet> sets(kSetNum);
  for (PlainSet& s : sets) stepPlain(s);
  for (auto _ : state) {
    for (PlainSet& s : sets) stepPlain(s);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(resultOf(sets).mIns);
}

// ---- Placement records

struct ApplyWorld {
  ApplyWorld() {
    for (u32 n = 0; n < kRecordNum; ++n) {
      cSetInfoPawn& r = records.emplace_back();
      r.mPosition = ZeVector3(f32(n), 1.0f, 2.0f);
      r.mAngle = ZeVector3(0.0f, 0.001f * f32(n), 0.0f);
      r.mScale = ZeVector3(1.0f, 1.5f, 1.0f);
      r.mLife = 100 + n % 50;
      r.PatternNo = n % 4;
    }
  }
  std::vector<cSetInfoPawn> records{};
  uPawn pawn;
};

ApplyWorld& applyWorld() {
  static ApplyWorld* w = new ApplyWorld;
  return *w;
}

s64 pawnSum(const uPawn& pawn) { return s64(pawn.mPos.x) + pawn.mLife + s64(pawn.mPatternNo) + s64(pawn.mScale.y); }

s64 applyOurs() {
  ApplyWorld& w = applyWorld();
  s64 sum = 0;
  for (cSetInfoPawn& r : w.records) {
    r.applyToUnit(&w.pawn);
    sum += pawnSum(w.pawn);
  }
  return sum;
}

// The same fields written directly.
s64 applyPlain() {
  ApplyWorld& w = applyWorld();
  s64 sum = 0;
  for (const cSetInfoPawn& r : w.records) {
    uPawn& p = w.pawn;
    p.setOrder(u16(r.mOrder));
    if (uCoord::isPosInRange(r.mPosition)) p.mPos = r.mPosition;
    p.setAngle(r.mAngle);
    p.mScale = r.mScale;
    p.mPatternNo = r.PatternNo;
    if (r.mLife) {
      p.mLifeMax = s16(u16(r.mLife));
      p.setLife(s16(u16(r.mLife)));
    }
    sum += pawnSum(p);
  }
  return sum;
}

void BM_ApplyToUnit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(applyOurs());
}
void BM_PlainFieldWrites(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(applyPlain());
}

BENCHMARK(BM_OrderSetFrames)->Iterations(kFrameNum)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainVectorFrames)->Iterations(kFrameNum)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ApplyToUnit)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainFieldWrites)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // Both sides must give the same answers before they are timed.
  {
    auto sets = makeSets();
    std::vector<PlainSet> plain(kSetNum);
    for (u32 frame = 0; frame < 100; ++frame) {
      for (auto& set : sets) set->move();
      for (PlainSet& s : plain) stepPlain(s);
    }
    const Result ours = resultOf(sets), theirs = resultOf(plain);
    if (!(ours == theirs)) {
      std::fprintf(stderr, "OrderSetBench: the frames disagree (%lld/%g/%u, %lld/%g/%u)\n", (long long)ours.mIns,
                   ours.mReal, ours.mFlags, (long long)theirs.mIns, theirs.mReal, theirs.mFlags);
      return 1;
    }
    if (applyOurs() != applyPlain()) {
      std::fprintf(stderr, "OrderSetBench: the placements disagree\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_OrderSetFrames", "BM_PlainVectorFrames", 0.5, "1,000 order sets, three-state machine, per frame"},
       {"BM_ApplyToUnit", "BM_PlainFieldWrites", 0.8, "applyToUnit of 10,000 pawn records"}},
      {{"BM_OrderSetFrames", "heap_allocs_per_frame", 0, "order-set frames allocate nothing"}});
}
