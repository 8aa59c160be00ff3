// Treasure boxes and use-item points. 200 closed boxes each collect the
// items of their placement group and number from a lot of 2,000 lying items
// (uOmTreasureBox::collectItems), beside a plain std::vector scan that
// matches the same group and number over copies of the items' placement
// words; then 1,000 idle frames of 200 waiting boxes and 200 use-item points
// waiting for a key item (each frame every box's wait action and every
// point's no-item action move: the box's emptiness check, the point's test
// of its records against the key-item list, its action timers), beside a
// loop over plain records doing the same tests and timers. Both sides first
// collect the same sets and end the idle frames in the same actions (goal:
// ours at least 0.5x); an idle frame makes no heap allocation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchItemClass.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmTreasureBox.h"
#include "game/object/uOmUseItem.h"
#include "game/pawn/item/uItem.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

// The World constructor hands createAt bits 8 to 23 of this class's id: in "getId() >> 8 &
// 0xffffu" the shift binds before the mask.
GW_BENCH_ITEM_CLASS(bTreasureItem, 0x0702fd00)

namespace {

// A fifth of the items lie free, which leaves 1,600 owned ones spread over 64 * 40 = 2,560 pairs.
// Many boxes therefore match nothing, and agree() has to check that at least one collects
// something.
constexpr u32 kItemNum = 2000, kBoxNum = 200, kPointNum = 200, kIdleFrames = 1000;
// The lot's items fall into 64 groups of 40 numbers; a box matches one pair.
constexpr s16 kGroupNum = 64, kNumberNum = 40;
// Each point wants three key items none of which is held (ids 20-99).
constexpr u32 kRecordsPerPoint = 3;

// The member order matters: the manual clock is installed before sNoxMain is constructed, and
// sItem::get() is asked only after that. Destruction runs the other way round.
struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  sItem& mItems = *sItem::get();
  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    for (u32 i = 0; i < kItemNum; ++i) {
      // Rows of 50 items, 80 units apart: item 57 lies at x = 7 * 80 = 560, z = 1 * 80 = 80.
      const ZeVector3 pos(f32(i % 50) * 80.0f, 0.0f, f32(i / 50) * 80.0f);
      uItem* item = mItems.createAt(pos, 0.0f, bTreasureItem::DTI.getId() >> 8 & 0xffffu, 1);
      // Stopping here leaves the lot short, which main detects by comparing the work list's size
      // with kItemNum.
      if (!item) return;
      item->setState(cUnit::kStateActive);
      // Every fifth item lies free (no placement owner).
      cItemSetInfo& info = item->mDropItem.mItemSetInfo;
      // The product wraps modulo 2^32, so the draw is scattered but the same on every run. Item 1
      // draws 2654435761: group 2654435761 % 64 = 49, number 41475558 % 40 = 38.
      const u32 draw = i * 2654435761u;
      info.SetLotNo = i % 5 == 0 ? -1 : s16(draw % u32(kGroupNum));
      info.SetNo = s16(draw / 64u % u32(kNumberNum));
    }
    mItems.update();
    // The key-item list holds items 1-8: none a point wants.
    for (u8 n = 1; n <= 8; ++n) sInfoMan::get()->addListedNo(n);
  }
};
// Must exist before Plain::make, which reads the items' placement through it.
std::unique_ptr<World> gWorld;

// ---- Ours

struct Ours {
  std::vector<std::unique_ptr<uOm088a>> mBoxes;
  std::vector<std::unique_ptr<uOmUseItem>> mPoints;
  void make() {
    mBoxes.clear();
    mPoints.clear();
    for (u32 b = 0; b < kBoxNum; ++b) {
      auto box = std::make_unique<uOm088a>();
      box->mSetGroup = s32(b % u32(kGroupNum));
      // Plain::make repeats these two formulas, so change both together. Boxes 6, 70 and 134 share
      // group 6 but take numbers 2, 10 and 18; no two of the 200 boxes want the same pair.
      box->mSetNo = s32(b * 7 % u32(kNumberNum));
      box->setState(cUnit::kStateActive);
      box->buildActionTable(box->getActionTable(), box->getActionCount());
      mBoxes.push_back(std::move(box));
    }
    for (u32 p = 0; p < kPointNum; ++p) {
      auto point = std::make_unique<uOmUseItem>();
      for (u32 r = 0; r < kRecordsPerPoint; ++r) {
        uOmUseItem::UseItem record;
        // The ids run from 20 to 99 and wrap: point 26 gets 98, 99 and 20. They stay clear of the
        // listed numbers 1-8, which keeps the points waiting.
        record.mItemId = s32(20 + (p * kRecordsPerPoint + r) % 80);
        point->addUseItem(&record);
      }
      point->setState(cUnit::kStateActive);
      point->buildActionTable(point->getActionTable(), point->getActionCount());
      mPoints.push_back(std::move(point));
    }
  }
  // Empties each list first, so every benchmark pass starts from the same state.
  void collect() {
    for (auto& box : mBoxes) {
      box->mItemList.clear();
      box->collectItems();
    }
  }
  // Needed once, after make() has built the action tables and before the first frame(). agree()
  // calls it, and the idle benchmarks carry on from the actions it requested.
  void wait() {
    for (auto& box : mBoxes) box->requestAction(uOmTreasureBox::kActWait, uPawn::kNetFlagLocal);
    for (auto& point : mPoints) point->requestAction(uOmUseItem::kActNoItem, uPawn::kNetFlagLocal);
  }
  void frame() {
    for (auto& box : mBoxes) box->stepActionHook();
    for (auto& point : mPoints) point->stepActionHook();
  }
};
Ours gOurs;

// ---- The reference: plain records

struct PlainItem {
  s16 mGroup, mNumber;
  // Identifies the item when the two sides' collections are compared.
  u32 mSerial;
};
struct PlainBox {
  s32 mGroup, mNumber;
  std::vector<u32> mCollected;
  u8 mOpened = 0;
  s32 mLife = 1;
  s32 mAction = 0;
  f32 mActionTime = 0.0f;
};
struct PlainPoint {
  s32 mWanted[kRecordsPerPoint];
  // Compared directly with the point's mActionNo in agree(), so 0 has to be the number of the
  // no-item action.
  s32 mAction = 0;
  f32 mActionTime = 0.0f;
};
struct Plain {
  std::vector<PlainItem> mItems;
  std::vector<PlainBox> mBoxes;
  std::vector<PlainPoint> mPoints;
  u8 mHeld[8] = {};
  // Copies the items in work-list order. sameCollections() compares position by position, so this
  // order is part of the result.
  void make() {
    mItems.clear();
    for (const auto& ref : gWorld->mItems.getWorkList()) {
      const uItem* item = ref.get() ? ref.get()->castTo<uItem>() : nullptr;
      if (!item) continue;
      const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
      mItems.push_back({info.SetLotNo, info.SetNo, item->mItemSerial});
    }
    mBoxes.clear();
    for (u32 b = 0; b < kBoxNum; ++b) {
      PlainBox box;
      box.mGroup = s32(b % u32(kGroupNum));
      box.mNumber = s32(b * 7 % u32(kNumberNum));
      mBoxes.push_back(std::move(box));
    }
    mPoints.clear();
    for (u32 p = 0; p < kPointNum; ++p) {
      PlainPoint point;
      for (u32 r = 0; r < kRecordsPerPoint; ++r) point.mWanted[r] = s32(20 + (p * kRecordsPerPoint + r) % 80);
      mPoints.push_back(point);
    }
    // The same numbers 1-8 that World adds to the key-item list; the two must stay in step.
    for (u8 n = 0; n < 8; ++n) mHeld[n] = u8(n + 1);
  }
  void collect() {
    for (PlainBox& box : mBoxes) {
      box.mCollected.clear();
      for (const PlainItem& item : mItems)
        if (item.mGroup != -1 && item.mNumber != -1 && item.mGroup == box.mGroup && item.mNumber == box.mNumber)
          box.mCollected.push_back(item.mSerial);
    }
  }
  // The id is narrowed to a byte before the comparison, so it must stay below 256: 276 would be
  // taken for 20.
  bool held(s32 id) const {
    for (const u8 h : mHeld)
      if (h == u8(id)) return true;
    return false;
  }
  void frame() {
    const f32 step = sFps::get()->mDeltaFrame;
    for (PlainBox& box : mBoxes) {
      // The boxes stay closed here, so the first test already fails and mLife keeps its 1.
      if (box.mOpened == 1 && box.mLife > 0 && box.mCollected.empty()) box.mLife = 0;
      box.mActionTime += step;
    }
    for (PlainPoint& point : mPoints) {
      bool usable = false;
      // The search would stop at the first held id, but none is held: each point costs 3 * 8 = 24
      // comparisons a frame.
      for (const s32 id : point.mWanted) usable = usable || held(id);
      if (usable) point.mAction = uOmUseItem::kActHaveItem;
      point.mActionTime += step;
    }
  }
};
Plain gPlain;

// ---- Agreement

bool sameCollections() {
  for (u32 b = 0; b < kBoxNum; ++b) {
    const auto& list = gOurs.mBoxes[b]->mItemList;
    const auto& want = gPlain.mBoxes[b].mCollected;
    if (list.size() != want.size()) return false;
    for (size_t k = 0; k < list.size(); ++k) {
      // A reference that no longer leads to an item counts as a mismatch.
      const uItem* item = list[k].get() ? list[k].get()->castTo<uItem>() : nullptr;
      if (!item || item->mItemSerial != want[k]) return false;
    }
  }
  return true;
}

// Besides comparing, this prepares both sides for the benchmarks, which do no setup of their own.
// The boxes collect before they wait, since their wait action checks for emptiness.
bool agree() {
  gOurs.make();
  gPlain.make();
  gOurs.collect();
  gPlain.collect();
  if (!sameCollections()) return std::fprintf(stderr, "the boxes collect other items than the scan\n"), false;
  size_t collected = 0;
  for (const PlainBox& box : gPlain.mBoxes) collected += box.mCollected.size();
  // Two sides that both collect nothing would agree without proving anything.
  if (collected == 0) return std::fprintf(stderr, "no box collects anything\n"), false;
  gOurs.wait();
  for (u32 i = 0; i < kIdleFrames; ++i) gOurs.frame(), gPlain.frame();
  for (u32 p = 0; p < kPointNum; ++p)
    if (gOurs.mPoints[p]->mActionNo != gPlain.mPoints[p].mAction)
      return std::fprintf(stderr, "point %u ends in action %d, the plain one in %d\n", p,
                          gOurs.mPoints[p]->mActionNo, gPlain.mPoints[p].mAction),
             false;
  for (const auto& box : gOurs.mBoxes)
    if (box->mActionNo != uOmTreasureBox::kActWait || box->mLife <= 0)
      return std::fprintf(stderr, "an idle box left its wait\n"), false;
  return true;
}

void BM_BoxesCollect(benchmark::State& state) {
  for (auto _ : state) {
    gOurs.collect();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BoxesCollect)->Unit(benchmark::kMicrosecond);

void BM_PlainScanCollect(benchmark::State& state) {
  for (auto _ : state) {
    gPlain.collect();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainScanCollect)->Unit(benchmark::kMicrosecond);

void BM_IdleBoxesAndPoints(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kIdleFrames; ++i) gOurs.frame();
    benchmark::ClobberMemory();
  }
}
// An iteration is 1,000 frames, so the milliseconds shown read directly as microseconds per frame.
BENCHMARK(BM_IdleBoxesAndPoints)->Unit(benchmark::kMillisecond);

void BM_PlainIdleLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kIdleFrames; ++i) gPlain.frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainIdleLoop)->Unit(benchmark::kMillisecond);

void BM_IdleFrameAllocations(benchmark::State& state) {
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kIdleFrames; ++i) gOurs.frame();
    allocations += benchHeapAllocations() - before;
  }
  // Averaged over 3 * 1,000 frames: a single allocation would still show, as about 0.0003.
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations() * kIdleFrames);
}
BENCHMARK(BM_IdleFrameAllocations)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  gWorld = std::make_unique<World>();
  if (gWorld->mItems.getWorkList().size() != kItemNum)
    return std::fprintf(stderr, "the lot holds %zu items, not %u\n", gWorld->mItems.getWorkList().size(), kItemNum), 1;
  // Has to come before the benchmarks run, as it fills gOurs and gPlain.
  if (!agree()) return 1;
  benchmark::Initialize(&argc, argv);
  const int code = runBenchmarksWithRatios(
      {{"BM_BoxesCollect", "BM_PlainScanCollect", 0.5, "200 boxes collecting from 2,000 items"},
       {"BM_IdleBoxesAndPoints", "BM_PlainIdleLoop", 0.5, "1,000 idle frames of 200 boxes and 200 points"}},
      {{"BM_IdleFrameAllocations", "allocs_per_frame", 0, "heap allocations per idle frame"}});
  // The boxes and points are globals that would outlive the world, so they are released before it
  // is torn down.
  gOurs.mBoxes.clear();
  gOurs.mPoints.clear();
  gWorld.reset();
  return code;
}
