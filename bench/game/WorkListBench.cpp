// Work-list manager beside the plain alternatives the issue names:
// - a frame cycle of 10,000 units made beforehand: entered, joined, walked,
//   half removed in one frame, the rest in the next, beside a std::vector of
//   handles that removes by finding the unit and swapping it with the last;
// - the unit search over 256 units with flags 0x2 | 0x10 beside
//   std::stable_sort of the same 256 (unit, distance) pairs.
// Both sides of a pair do the same unit work (move-line link, kill) and give
// the same answer; ours must not allocate once warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sWork.h"
#include "game/pawn/work/uWork.h"

namespace {
constexpr s32 kUnitNum = 10000;
constexpr s32 kSearchNum = 256;
constexpr u32 kLine = 5;

// The units are made once; the class record's new-instance hands them out in
// turn, so `create` measures the list work, not the allocation.
std::vector<uNoxModel*>* gBenchPool = nullptr;
size_t gBenchNext = 0;
uNoxModel* takeBenchUnit() {
  if (!gBenchPool || gBenchNext >= gBenchPool->size()) return nullptr;
  return (*gBenchPool)[gBenchNext++];
}
}  // namespace

// Under a variant of its own (0x80), so that it never answers for a game's work unit.
class uWorkBenchUnit : public uWork {
  ZE_DTI_DECLARE(uWorkBenchUnit)
};
ZE_DTI_DEFINE_WITH(uWorkBenchUnit, &uWork::DTI, 0, 0x02003080, return takeBenchUnit();)

class sWorkBench : public sWork {
  ZE_DTI_DECLARE(sWorkBench)
public:
  sWorkBench() {
    mSetListMax = 1;
    reset();
  }
  uNoxModel* spawnSet(s32 list, s32 no) override { return nullptr; }
  bool isSpawnStopped() override { return true; }
  bool isSetDone(s32 list, s32 no) override { return false; }
  void setSetDone(s32 list, s32 no) override {}
  void clearSetDone(s32 list, s32 no) override {}
};
ZE_DTI_DEFINE_NOINSTANCE(sWorkBench, sWork, 0, 0)

namespace {

struct BenchWorld {
  BenchWorld() {
    units.resize(kUnitNum);
    for (s32 i = 0; i < kUnitNum; ++i) {
      units[size_t(i)] = new uWorkBenchUnit;
      units[size_t(i)]->mSetNo = u16(i);
    }
    gBenchPool = &units;
  }
  // Back to the state before a cycle: every unit alive and out of the lists.
  void revive() {
    for (uNoxModel* unit : units) unit->setState(cUnit::kStateInit);
    gBenchNext = 0;
  }
  sUnit unitMan;
  std::vector<uNoxModel*> units;
};

BenchWorld& world() {
  static BenchWorld* w = new BenchWorld;  // lives to the end of the program
  return *w;
}

u64 walkOurs(const sWork& work) {
  u64 sum = 0;
  for (const cUnitRef<uNoxModel>& ref : work.getWorkList())
    if (const uNoxModel* unit = ref.get()) sum += unit->mSetNo;
  return sum;
}

// One cycle: enter all, join, walk; remove every second unit, join, walk;
// remove the rest, join. Answers the walks' sums.
u64 cycleOurs(sWorkBench& work) {
  BenchWorld& w = world();
  for (s32 i = 0; i < kUnitNum; ++i) work.create(&uWorkBenchUnit::DTI, kLine, true, 0);
  work.update();
  u64 sum = walkOurs(work);
  for (s32 i = 0; i < kUnitNum; i += 2) work.remove(w.units[size_t(i)]);
  work.update();
  sum += walkOurs(work);
  for (s32 i = 1; i < kUnitNum; i += 2) work.remove(w.units[size_t(i)]);
  work.update();
  return sum + u64(work.getWorkNum());
}

struct VectorList {
  std::vector<cUnitHandle> mLive;
  std::vector<cUnitHandle> mPending;

  void enter(cUnit* unit) {
    sUnit::get()->addUnit(kLine, unit);
    mPending.push_back(unit);
  }
  void join() {
    for (const cUnitHandle& h : mPending)
      if (cUnit* unit = h.get(); unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive))
        mLive.push_back(h);
    mPending.clear();
  }
  void remove(cUnit* unit) {
    for (size_t i = 0; i < mLive.size(); ++i)
      if (mLive[i].get() == unit) {
        mLive[i] = mLive.back();
        mLive.pop_back();
        unit->kill();
        return;
      }
  }
  u64 walk() const {
    u64 sum = 0;
    for (const cUnitHandle& h : mLive)
      if (const cUnit* unit = h.get()) sum += static_cast<const uNoxModel*>(unit)->mSetNo;
    return sum;
  }
};

u64 cycleVector(VectorList& list) {
  BenchWorld& w = world();
  for (uNoxModel* unit : w.units) list.enter(unit);
  list.join();
  u64 sum = list.walk();
  for (s32 i = 0; i < kUnitNum; i += 2) list.remove(w.units[size_t(i)]);
  sum += list.walk();
  for (s32 i = 1; i < kUnitNum; i += 2) list.remove(w.units[size_t(i)]);
  return sum + list.mLive.size();
}

void BM_WorkListFrame(benchmark::State& state) {
  static sWorkBench& work = *new sWorkBench;  // kept to the end of the program
  world().revive();
  cycleOurs(work);  // warm: the lists reach their size
  const u64 before = benchHeapAllocations();
  u64 sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world().revive();
    state.ResumeTiming();
    sum += cycleOurs(work);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_VectorListFrame(benchmark::State& state) {
  VectorList list;
  world().revive();
  cycleVector(list);
  u64 sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world().revive();
    state.ResumeTiming();
    sum += cycleVector(list);
  }
  benchmark::DoNotOptimize(sum);
}

// ---- Search

struct SearchWorld {
  SearchWorld() {
    world();  // the unit manager
    units.resize(kSearchNum);
    for (uNoxModel*& unit : units) unit = new uWorkBenchUnit;
    std::vector<uNoxModel*>* saved = gBenchPool;
    gBenchPool = &units;
    gBenchNext = 0;
    for (s32 i = 0; i < kSearchNum; ++i) {
      uNoxModel* unit = work.create(&uWorkBenchUnit::DTI, kLine, true, 0);
      // Seeded spread, with repeated distances so the order of ties matters.
      const f32 x = f32((i * 37) % 64) - 32.0f;
      const f32 z = f32((i * 11) % 16) - 8.0f;
      unit->mPos = ZeVector3(x, 0.0f, z);
      unit->setState(cUnit::kStateActive);
    }
    work.update();
    gBenchPool = saved;
    gBenchNext = 0;
  }
  sWork::SearchParam param() {
    sWork::SearchParam p;
    p.mFlags = sWork::kSearchNearest | sWork::kSearchRange;
    p.mPos = ZeVector3(3.0f, 0.0f, 1.0f);
    p.mRadius = 1000.0f;
    p.mHeight = 10.0f;
    return p;
  }
  std::vector<uNoxModel*> units;
  sWorkBench work;
};

SearchWorld& searchWorld() {
  static SearchWorld* w = new SearchWorld;
  return *w;
}

uNoxModel* sortedNearest(const sWork& work, const ZeVector3& from, std::vector<std::pair<uNoxModel*, f32>>& pairs) {
  pairs.clear();
  for (const cUnitRef<uNoxModel>& ref : work.getWorkList()) {
    uNoxModel* unit = ref.get();
    const f32 dx = unit->mPos.x - from.x;
    const f32 dz = unit->mPos.z - from.z;
    pairs.emplace_back(unit, std::sqrt(dx * dx + dz * dz));
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return pairs.empty() ? nullptr : pairs.front().first;
}

void BM_WorkSearch(benchmark::State& state) {
  SearchWorld& w = searchWorld();
  const sWork::SearchParam p = w.param();
  w.work.search(p);
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(w.work.search(p));
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_StableSortSearch(benchmark::State& state) {
  SearchWorld& w = searchWorld();
  const sWork::SearchParam p = w.param();
  std::vector<std::pair<uNoxModel*, f32>> pairs;
  pairs.reserve(kSearchNum);
  for (auto _ : state) benchmark::DoNotOptimize(sortedNearest(w.work, p.mPos, pairs));
}

BENCHMARK(BM_WorkListFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_VectorListFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_WorkSearch)->Repetitions(5);
BENCHMARK(BM_StableSortSearch)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // Both sides must give the same answers before they are timed.
  {
    sWorkBench& work = *new sWorkBench;  // kept to the end of the program
    VectorList list;
    world().revive();
    const u64 ours = cycleOurs(work);
    world().revive();
    const u64 theirs = cycleVector(list);
    if (ours != theirs) {
      std::fprintf(stderr, "WorkListBench: the frame cycles disagree (%llu, %llu)\n", (unsigned long long)ours,
                   (unsigned long long)theirs);
      return 1;
    }
    SearchWorld& w = searchWorld();
    std::vector<std::pair<uNoxModel*, f32>> pairs;
    if (w.work.search(w.param()) != sortedNearest(w.work, w.param().mPos, pairs)) {
      std::fprintf(stderr, "WorkListBench: the searches disagree\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_WorkListFrame/repeats:5", "BM_VectorListFrame/repeats:5", 1.0,
        "10,000 units entered, joined, walked, removed in two frames"},
       {"BM_WorkSearch/repeats:5", "BM_StableSortSearch/repeats:5", 1.0, "nearest of 256 units in range (flags 0x2 | 0x10)"}},
      {{"BM_WorkListFrame/repeats:5", "heap_allocs", 0, "work-list frames: heap allocations per cycle"},
       {"BM_WorkSearch/repeats:5", "heap_allocs", 0, "search: heap allocations per search"}});
}
