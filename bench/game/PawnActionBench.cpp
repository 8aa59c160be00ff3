// Pawn actions: 1,000 pawns each requesting a table action and stepping it
// every frame must not allocate; an event action costs one allocation from
// the unit heap, given back when the action is let go. Beside it, the same
// requests and steps as a plain array of function pointers, for scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/memory/ZeAllocator.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/cEventAct.h"
#include "game/pawn/work/uPawn.h"

namespace {

constexpr u32 kPawns = 1000;
constexpr u32 kActions = 8;

// Counts its moves: the work both sides do per step.
class BenchAction : public cAction {
  ZE_DTI_DECLARE(BenchAction)
public:
  void move() override { ++mMoves; }
  u32 mMoves = 0;
};
ZE_DTI_DEFINE(BenchAction, cAction, 0, 0)

class BenchEvent : public cEventAct {
  ZE_DTI_DECLARE(BenchEvent)
};
ZE_DTI_DEFINE(BenchEvent, cEventAct, 0, 0)

class BenchPawn : public uPawn {
  ZE_DTI_DECLARE(BenchPawn)
};
ZE_DTI_DEFINE(BenchPawn, uPawn, 0, 0)

const uPawn::ActionRow kRows[kActions] = {
    {&BenchAction::DTI, 0}, {&BenchAction::DTI, 1}, {&BenchAction::DTI, 2}, {&BenchAction::DTI, 3},
    {&BenchAction::DTI, 4}, {&BenchAction::DTI, 5}, {&BenchAction::DTI, 6}, {&BenchAction::DTI, 7},
};

struct World {
  World() {
    fps.mDeltaFrame = 1.0f;
    for (u32 i = 0; i < kPawns; ++i) {
      pawns.push_back(std::make_unique<BenchPawn>());
      pawns.back()->buildActionTable(kRows, kActions);
      pawns.back()->requestAction(0);  // installed by the first frame's step
    }
    plainMoves.assign(kPawns * kActions, 0);
    plainCurrent.assign(kPawns, 0);
  }
  // Every pawn asks for the next action every fourth frame and steps.
  void frame() {
    ++frameNo;
    for (u32 i = 0; i < kPawns; ++i) {
      uPawn& pawn = *pawns[i];
      if ((frameNo + i) % 4 == 0) pawn.requestAction(s32((frameNo / 4 + i) % kActions));
      pawn.stepAction();
    }
  }
  void plainFrame() {
    ++plainFrameNo;
    for (u32 i = 0; i < kPawns; ++i) {
      if ((plainFrameNo + i) % 4 == 0) plainCurrent[i] = (plainFrameNo / 4 + i) % kActions;
      ++plainMoves[i * kActions + plainCurrent[i]];
    }
  }
  u64 moves() const {
    u64 n = 0;
    for (const auto& pawn : pawns)
      for (u32 a = 0; a < kActions; ++a) n += static_cast<BenchAction*>(pawn->getAction(s32(a)))->mMoves;
    return n;
  }
  u64 plainMovesTotal() const {
    u64 n = 0;
    for (u32 m : plainMoves) n += m;
    return n;
  }

  sFps fps;
  std::vector<std::unique_ptr<BenchPawn>> pawns;
  std::vector<u32> plainMoves, plainCurrent;
  u32 frameNo = 0, plainFrameNo = 0;
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_PawnActionFrame(benchmark::State& state) {
  World& w = world();
  w.frame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PawnActionFrame);

void BM_PlainActionFrame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.plainFrame();
    benchmark::DoNotOptimize(w.plainMoves.data());
  }
}
BENCHMARK(BM_PlainActionFrame);

// One event action pushed, run for a frame and replaced by a table action.
void BM_EventAction(benchmark::State& state) {
  World& w = world();
  uPawn& pawn = *w.pawns[0];
  ZeAllocator* unitHeap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  const u32 usedBefore = unitHeap->getUsedSize();
  u64 allocs = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    pawn.startEventAction(&BenchEvent::DTI, &pawn, 0);
    pawn.stepAction();
    pawn.requestAction(0);
    pawn.stepAction();
    allocs += benchHeapAllocations() - before;
  }
  state.counters["allocs_per_event"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  // Bytes the event actions left in the unit heap: none once each is freed.
  state.counters["unit_heap_bytes_left"] = double(unitHeap->getUsedSize() - usedBefore);
}
BENCHMARK(BM_EventAction);

// Both sides made the same moves over the same frames.
bool sidesAgree() {
  World check;
  for (u32 f = 0; f < 64; ++f) {
    check.frame();
    check.plainFrame();
  }
  return check.moves() == check.plainMovesTotal() && check.moves() == u64(kPawns) * 64;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the pawns' action steps and the plain loop made different moves\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PawnActionFrame", "BM_PlainActionFrame", 0, "1,000 pawns' action frame vs a plain function table"}},
      {{"BM_PawnActionFrame", "allocs_per_frame", 0, "heap allocations per frame of 1,000 pawns"},
       {"BM_EventAction", "allocs_per_event", 1, "allocations per event action"},
       {"BM_EventAction", "unit_heap_bytes_left", 0, "unit-heap bytes an event action leaves behind"}});
  gWorld.reset();
  return result;
}
