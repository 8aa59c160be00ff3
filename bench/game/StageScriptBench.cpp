// The stage scripts' frame work beside plain code doing the same:
// - stage 100's carrier frame with six riding pairs among twelve enemies,
//   beside a hand loop of the same handle and liveness checks; ours must not
//   allocate in a frame;
// - 1,000 stage trigger arguments made and freed, beside std::aligned_alloc
//   of 16 bytes' alignment, zeroed, and placement new of the same argument.
// Both sides give the same results before they are timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/scenario/cScenarioArg.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/sub/cSub.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

class tuBenchCrate : public uObjModel {
  ZE_DTI_DECLARE(tuBenchCrate)
};
ZE_DTI_DEFINE(tuBenchCrate, uObjModel, 0, 0)
class tuBenchCarrier : public uEnemy {
  ZE_DTI_DECLARE(tuBenchCarrier)
};
ZE_DTI_DEFINE(tuBenchCarrier, uEnemy, 0, 0x0300e9f2)

namespace {
constexpr u32 kArgNum = 1000;
constexpr u32 kArgWords = 32;

struct StageWorld {
  StageWorld() {
    sResource::get()->setRootDirectory(root.string().c_str());
    for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
      const aS100::Carrier& row = aS100::kCarriers[n];
      auto* crate = static_cast<uObjModel*>(sObjModel::get()->create(&tuBenchCrate::DTI, 4, true, 1));
      crate->mSetGroup = cSub::packStageRoom(aS100::kCarrierRoomA, aS100::kCarrierRoomB);
      crate->mSetNo = row.mObjectSet;
      mCrates.push_back(crate);
      mCarriers.push_back(enemy(row.mEnemyGroup, row.mEnemySet));
    }
    // Six more enemies that carry nothing.
    for (s32 n = 0; n < 6; ++n) enemy(9, n);
    mStage.reset(new aS100);
    mStage->updateCarriers();  // every pair rides from here on
  }
  uEnemy* enemy(s32 group, s32 set) {
    auto* unit = static_cast<uEnemy*>(sEnemy::get()->create(&tuBenchCarrier::DTI, sEnemy::kMoveLine, true, 1));
    unit->mSetGroup = group;
    unit->mSetNo = set;
    unit->mLife = 100;
    return unit;
  }
  gametest::ModelRoot root;
  os::ManualClock clock{1};
  os::ScopedClock scopedClock{clock};
  sNoxMain main;
  std::vector<uObjModel*> mCrates;
  std::vector<uEnemy*> mCarriers;
  std::unique_ptr<aS100> mStage;
};

StageWorld& world() {
  static StageWorld* w = new StageWorld;  // lives to the end of the program
  return *w;
}

// The hand loop does what a riding pair does each frame: its held handles
// checked, the crate alive and its enemy a live pawn. The parent is written
// once, when a pair starts riding, so neither side compares it per frame.
struct HandPair {
  cUnitHandle mObject, mEnemy;
};
std::vector<HandPair> handPairs() {
  std::vector<HandPair> pairs;
  for (u32 n = 0; n < aS100::kCarrierNum; ++n)
    pairs.push_back({cUnitHandle(world().mCrates[n]), cUnitHandle(world().mCarriers[n])});
  return pairs;
}
u32 stepHand(std::vector<HandPair>& pairs) {
  u32 riding = 0;
  for (HandPair& p : pairs) {
    auto* object = static_cast<uObjModel*>(p.mObject.get());
    auto* enemy = static_cast<uEnemy*>(p.mEnemy.get());
    if (!object || !object->isAlive()) continue;
    if (!enemy || !enemy->isAlive() || enemy->isDead() || enemy->mLife <= 0) continue;
    ++riding;
  }
  return riding;
}
u32 ridingOf(const aS100& stage) {
  u32 riding = 0;
  for (u32 n = 0; n < aS100::kCarrierNum; ++n)
    riding += stage.getPair(n).mStep == 1 && world().mCrates[n]->getParent() == world().mCarriers[n];
  return riding;
}

void BM_Stage100CarrierFrame(benchmark::State& state) {
  aS100& stage = *world().mStage;
  if (!stage.updateCarriers() || ridingOf(stage) != aS100::kCarrierNum) state.SkipWithError("pairs do not ride");
  const u64 before = benchHeapAllocations();
  u64 frames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stage.updateCarriers());
    ++frames;
  }
  state.counters["allocs/frame"] = frames ? double(benchHeapAllocations() - before) / double(frames) : 0.0;
}
BENCHMARK(BM_Stage100CarrierFrame);

void BM_Stage100HandLoop(benchmark::State& state) {
  std::vector<HandPair> pairs = handPairs();
  if (stepHand(pairs) != aS100::kCarrierNum) state.SkipWithError("pairs do not ride");
  for (auto _ : state) benchmark::DoNotOptimize(stepHand(pairs));
}
BENCHMARK(BM_Stage100HandLoop);

struct Words {
  u32 mWord[kArgWords];
};

void BM_StageTriggerArgs(benchmark::State& state) {
  world();
  std::vector<cScenarioArg*> args(kArgNum);
  for (auto _ : state) {
    for (cScenarioArg*& arg : args) arg = cScenarioArg::initForStage(cScenarioArg::operatorNew(sizeof(Words)));
    benchmark::DoNotOptimize(args.data());
    for (cScenarioArg* arg : args) delete arg;
  }
}
BENCHMARK(BM_StageTriggerArgs);

// The plain side of the argument pair: the same zeroed, 16-byte aligned block.
constexpr size_t kPlainArgBytes = (sizeof(cScenarioArg) + sizeof(Words) + 15) & ~size_t(15);
cScenarioArg* makePlainArg() {
  void* block = std::aligned_alloc(16, kPlainArgBytes);
  if (!block) return nullptr;
  std::memset(block, 0, kPlainArgBytes);
  return ::new (block) cScenarioArg(nullptr);
}
void freePlainArg(cScenarioArg* arg) {
  if (!arg) return;
  arg->~cScenarioArg();
  std::free(arg);
}

void BM_AlignedAllocArgs(benchmark::State& state) {
  world();
  std::vector<cScenarioArg*> args(kArgNum);
  for (auto _ : state) {
    for (cScenarioArg*& arg : args) arg = makePlainArg();
    benchmark::DoNotOptimize(args.data());
    for (cScenarioArg* arg : args) freePlainArg(arg);
  }
}
BENCHMARK(BM_AlignedAllocArgs);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both sides make the same zeroed, aligned argument before they are timed.
  {
    world();
    cScenarioArg* ours = cScenarioArg::initForStage(cScenarioArg::operatorNew(sizeof(Words)));
    const bool ok = ours && reinterpret_cast<uintptr_t>(ours) % 16 == 0 && ours->getOwner() == nullptr &&
                    ours->getStageWordsAs<Words>() && ours->getStageWordsAs<Words>()->mWord[kArgWords - 1] == 0;
    delete ours;
    cScenarioArg* plain = makePlainArg();
    const auto* plainWords = plain ? reinterpret_cast<const u8*>(plain) + sizeof(cScenarioArg) : nullptr;
    const bool plainOk = plain && reinterpret_cast<uintptr_t>(plain) % 16 == 0 && plain->getOwner() == nullptr &&
                         plainWords[0] == 0 && plainWords[sizeof(Words) - 1] == 0;
    freePlainArg(plain);
    if (!ok || !plainOk) {
      std::fprintf(stderr, "stage trigger argument check failed (ours %d, plain %d)\n", int(ok), int(plainOk));
      return 1;
    }
  }
  return runBenchmarksWithRatios(
      {{"BM_Stage100CarrierFrame", "BM_Stage100HandLoop", 0.8, "stage 100 carrier frame vs hand loop"},
       {"BM_StageTriggerArgs", "BM_AlignedAllocArgs", 0.7, "1,000 trigger arguments vs aligned_alloc + new"}},
      {{"BM_Stage100CarrierFrame", "allocs/frame", 0, "stage 100 frame allocations"}});
}
