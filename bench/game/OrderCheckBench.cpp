// The order sets' list checks beside a plain loop doing the same lookups and
// tests: 64 order sets a frame, each running "EnemyCheck" over a list of 32
// placed enemies (16 of them spawned, test 1: alive with life left) and
// "AreaHit" type 4 over 8 of them against a sphere trigger, beside one loop
// over std::vectors of the same placement keys that asks the enemy manager
// and the trigger's zone the same questions and writes the same flags and
// counts. Both give the same flags and counts before they are timed; the
// orders must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {
// Sets alternate between the two test types, so 64 gives 32 sets that ask for all targets and 32
// that ask for any.
constexpr u32 kSetNum = 64;
constexpr s32 kListNum = 32;
constexpr s32 kSpawnNum = 16;
// The targets are list numbers 0, 2, up to 14, all of them spawned, so the hit test never meets a
// missing unit in this world.
constexpr u32 kHitTargetNum = 8;
constexpr s32 kGroup = 8;
constexpr s32 kTriggerList = 3;

struct CheckWorld {
  // The body runs after every member below is constructed, so the managers it fetches through
  // get() are used with main already in place.
  CheckWorld() {
    sResource::get()->setRootDirectory(root.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sEnemy& enemies = *sEnemy::get();
    enemies.mbActive = 1;
    auto* layout = new rLayout;
    layout->setPath("s100_em08.lot");
    for (s32 n = 0; n < kListNum; ++n) layout->addSetInfo(new rLayout::SetInfo("uEm10", new cSetInfoEnemy));
    enemies.entrySetList(layout);
    layout->release();
    // Only even list numbers 0 to 30 are spawned. The odd ones stay placed without a unit, which
    // makes the alive count (16) differ from the placed count (32).
    for (s32 n = 0; n < kSpawnNum; ++n)
      if (uNoxModel* unit = enemies.spawnFromSet(kGroup, n * 2, 0)) {
        unit->setState(cUnit::kStateActive);
        if (auto* pawn = unit->castTo<uPawn>()) {
          pawn->mLife = 100;
          pawn->mPos = ZeVector3(f32(n * 20), 0, 0);  // the sphere of 100 holds the first five
        }
      }
    enemies.update();
    auto* hits = new SCE_AH_LIST;
    trigger = sScenario::get()->createTrigger(0);
    trigger->setShape(new AHShapeSphere);
    hits->appendEntry(trigger);
    // The slot index must equal the mTaskType that makeOrders gives each hit parameter, since that
    // is how the order names its trigger list.
    sScenario::get()->mAccessList[kTriggerList] = hits;
    machine.mFSMName = "bench";
    machine.addState("A");
    machine.mInitialStateName = "A";
  }
  // Members are built in this order and destroyed in reverse: scopedClock refers to clock, so
  // clock has to come first.
  os::ManualClock clock;
  os::ScopedClock scopedClock{clock};
  gametest::ModelRoot root;
  sNoxMain main;
  cScenario* trigger = nullptr;
  cAIFSM machine;
};

// The world is built on the first call, which main makes through makeOrders before anything else
// is stepped.
CheckWorld& world() {
  static CheckWorld* w = new CheckWorld;  // lives to the end of the program
  return *w;
}

// Owns one order set and the two parameter blocks it is stepped with. The agent only borrows the
// blocks as raw pointers, so they must outlive each step.
struct OrderSide {
  std::unique_ptr<cFSMOrder> mpSet;
  std::unique_ptr<cFSMOrder::FuncParamCheckEnemy> mpCheck;
  std::unique_ptr<cFSMOrder::FuncParamAreaHit> mpHit;
};

std::vector<OrderSide> makeOrders() {
  std::vector<OrderSide> sides(kSetNum);
  for (u32 n = 0; n < kSetNum; ++n) {
    OrderSide& s = sides[n];
    s.mpSet.reset(new cFSMOrder);
    s.mpSet->startMachine(&world().machine);
    s.mpCheck = std::make_unique<cFSMOrder::FuncParamCheckEnemy>();
    // Entry n must use the same type as entry n of makePlain, because sameResults compares the two
    // vectors index by index.
    s.mpCheck->mCheckType = n % 2;  // all, then any
    s.mpCheck->mFlagNo = 1;
    for (s32 i = 0; i < kListNum; ++i) s.mpCheck->mCheckList.addTarget(cLinkUnit::kEnemy, kGroup, i);
    s.mpHit = std::make_unique<cFSMOrder::FuncParamAreaHit>();
    s.mpHit->mAct = 4;
    s.mpHit->mTargetCheckType = n % 2;
    s.mpHit->mFlagNo = 2;
    s.mpHit->mpAreaHit->mTaskType = kTriggerList;
    for (u32 i = 0; i < kHitTargetNum; ++i) s.mpHit->mTarget.addTarget(cLinkUnit::kEnemy, kGroup, s32(i * 2));
  }
  return sides;
}

// Calls the two orders directly instead of running the machine's states, swapping the current
// core's parameter before each call because both orders read theirs from that one slot.
void stepOrders(std::vector<OrderSide>& sides) {
  for (OrderSide& s : sides) {
    cAIFSMAgent& agent = s.mpSet->mAgent;
    agent.getCurrentCore()->mpParam = s.mpCheck.get();
    s.mpSet->orderEnemyCheck(&agent);
    agent.getCurrentCore()->mpParam = s.mpHit.get();
    s.mpSet->orderAreaHitUpdate(&agent);
  }
}

// The same questions over plain vectors of placement keys.
struct PlainSide {
  std::vector<s32> mCheckNo;
  std::vector<s32> mHitNo;
  u32 mCheckType = 0, mHitType = 0;
  s32 mResult = 0;
  bool mFlag1 = false, mFlag2 = false;
};

std::vector<PlainSide> makePlain() {
  std::vector<PlainSide> sides(kSetNum);
  for (u32 n = 0; n < kSetNum; ++n) {
    PlainSide& s = sides[n];
    s.mCheckType = s.mHitType = n % 2;
    for (s32 i = 0; i < kListNum; ++i) s.mCheckNo.push_back(i);
    for (u32 i = 0; i < kHitTargetNum; ++i) s.mHitNo.push_back(s32(i * 2));
  }
  return sides;
}

// Fetches the enemy manager before it calls world(), so the world must already exist; main ensures
// this by making the orders first.
void stepPlain(std::vector<PlainSide>& sides) {
  sEnemy& enemies = *sEnemy::get();
  const AreaHitShape* shape = world().trigger->getShape();
  for (PlainSide& s : sides) {
    u32 alive = 0, placed = 0;
    for (s32 no : s.mCheckNo) {
      // An odd list number finds no unit here, and the null is carried through to the test below,
      // where it just isn't counted.
      uNoxModel* unit = enemies.findBySetNo(u8(kGroup), s16(no));
      uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
      if (pawn && (pawn->getDTI()->getId() >> 24) < 9 && pawn->isAlive() && pawn->mLife > 0) ++alive;
    }
    for (s32 no : s.mCheckNo) placed += enemies.hasSetInfo(kGroup, no) ? 1 : 0;
    // With 16 alive of 32 placed, type 0 gives 16 >= 32, false, and type 1 gives 16 > 0, true. An
    // empty list would give true for type 0 and false for type 1.
    s.mFlag1 = s.mCheckType == 0 ? alive >= placed : alive > 0;
    s.mResult = s32(alive);
    bool met = false;
    for (s32 no : s.mHitNo) {
      uNoxModel* unit = enemies.findBySetNo(u8(kGroup), s16(no));
      uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
      // A target without a pawn is skipped and does not fail the "all" test; if no target has one,
      // the result stays false.
      if (!pawn) continue;
      const bool inside = shape->isInside(pawn->mPos);
      // The targets stand at x = 0, 20, up to 140 and the sphere holds five, so type 0 fails at
      // the sixth while type 1 succeeds at the first.
      if (s.mHitType == 0 && !inside) {
        met = false;
        break;
      }
      if (inside) {
        met = true;
        if (s.mHitType == 1) break;
      }
    }
    s.mFlag2 = met;
  }
}

bool sameResults(const std::vector<OrderSide>& ours, const std::vector<PlainSide>& plain) {
  for (u32 n = 0; n < kSetNum; ++n) {
    const cFSMOrder& set = *ours[n].mpSet;
    if (set.getFreeFlag(1) != plain[n].mFlag1 || set.getFreeFlag(2) != plain[n].mFlag2 ||
        set.mFreeIns[0] != plain[n].mResult)
      return false;
  }
  return true;
}

void BM_OrderChecks(benchmark::State& state) {
  auto sides = makeOrders();
  // One step before the count starts keeps first-use allocations out of the per-frame figure.
  stepOrders(sides);
  const u64 before = benchHeapAllocations();
  u64 frames = 0;
  for (auto _ : state) {
    stepOrders(sides);
    ++frames;
  }
  state.counters["heap_allocs_per_frame"] =
      double(benchHeapAllocations() - before) / double(frames ? frames : 1);
}

void BM_PlainChecks(benchmark::State& state) {
  auto sides = makePlain();
  for (auto _ : state) {
    stepPlain(sides);
    // Makes the compiler treat the written flags and counts as observed, so the loop can't be
    // dropped as dead work.
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_OrderChecks)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainChecks)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  {
    auto ours = makeOrders();
    auto plain = makePlain();
    stepOrders(ours);
    stepPlain(plain);
    if (!sameResults(ours, plain)) {
      std::fprintf(stderr, "OrderCheckBench: the checks disagree\n");
      return 1;
    }
    // Two sides that both found nothing would also agree, so this checks that the world really
    // holds 16 living enemies and that an "any" set got its hit.
    if (plain[0].mResult != kSpawnNum || plain[1].mFlag2 != true) {
      std::fprintf(stderr, "OrderCheckBench: the world is not as built (%d alive)\n", plain[0].mResult);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  // These names must match the benchmark functions above, since BENCHMARK registers each function
  // under its own name.
  return runBenchmarksWithRatios(
      {{"BM_OrderChecks", "BM_PlainChecks", 0.6, "64 order sets: EnemyCheck over 32, AreaHit type 4 over 8"}},
      {{"BM_OrderChecks", "heap_allocs_per_frame", 0, "the list checks allocate nothing"}});
}
