// The game managers' share of a frame: the enemy and item managers with 500
// units each, 500 pick-up zones, the shell pool, and the units calling the
// managers' locked setters from the job threads, at 1, 2, 4 and 8 job
// threads; beside a hand-written loop over a std::vector of the same records
// doing the same work. The zone tests alone on 4 threads are set against one
// thread looping over the same zones. Heap allocations are counted per frame
// (steady state) and per takeShell.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/enemy/uEm10.h"
#include "game/flow/AreaHitShape.h"
#include "game/flow/cAreaHit.h"
#include "game/flow/sAreaHit.h"
#include "game/flow/sEnemy.h"
#include "game/flow/sItem.h"
#include "game/flow/sNoxMain.h"
#include "game/flow/sShell.h"
#include "game/object/uItem.h"
#include "game/pawn/uWpShellCommon.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"

namespace {

constexpr u32 kUnitNum = 500;   // enemies, and as many items
constexpr u32 kZoneNum = 500;   // pick-up zones
constexpr f32 kZoneRadius = 100.0f;
constexpr u32 kPlayerNum = 4;
constexpr u32 kItemIdFirst = 1;  // items hold work ids 1-500 (given explicitly)

// A counter that moves on a whole frame per frame, so the timing step never waits.
class MgrBenchClock final : public os::Clock {
public:
  u64 now() override { return mNow.load(std::memory_order_relaxed); }
  void sleep(u32 ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    mNow.fetch_add(u64(ms) * (os::kClockFrequency / 1000), std::memory_order_relaxed);
  }
  void advanceFrame() { mNow.fetch_add(os::kClockFrequency / 30, std::memory_order_relaxed); }
  std::atomic<u64> mNow{1};
};

// A fixed scatter over a 4,000-unit square (a small LCG, the same every run).
struct Scatter {
  u32 mState = 12345;
  f32 next() {
    mState = mState * 1664525u + 1013904223u;
    return f32(mState >> 8) / f32(1u << 24) * 4000.0f - 2000.0f;
  }
};

uCoord* gPlayers[kPlayerNum] = {};
cUnit* benchPlayer(s32 slot) { return slot >= 0 && slot < s32(kPlayerNum) ? gPlayers[slot] : nullptr; }

// The hand-written side's records: one per unit and one per zone.
struct UnitRecord {
  cUnitHandle mUnit;
  u32 mCounter = 0;  // the enemies' shared counter or the item's reservation byte
};
struct ZoneRecord {
  ZeVector3 mCentre;
  f32 mRadius2 = 0;
  u32 mResult = 0;
};

// A throw-away resource root: every model unit asks for the null-white
// texture when it is made, and a placeholder file lets that fail softly.
struct MgrBenchResourceRoot {
  MgrBenchResourceRoot() {
    mPath = std::filesystem::temp_directory_path() / ("gw_mgrbench_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    const std::filesystem::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
  }
  ~MgrBenchResourceRoot() {
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
  }
  std::filesystem::path mPath;
};

struct World {
  MgrBenchResourceRoot mRoot;
  MgrBenchClock mClock;
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uCoord mPlayer[kPlayerNum];
  std::vector<uEm10*> mEnemies;
  std::vector<uItem*> mItems;
  std::vector<cAreaHit*> mZones;
  // The reference's vectors of the same records.
  std::vector<UnitRecord> mUnitRecords;
  std::vector<ZoneRecord> mZoneRecords;
  u32 mThreads = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.mPath.string().c_str());
    Scatter scatter;
    for (u32 i = 0; i < kPlayerNum; ++i) {
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      mPlayer[i].mPos = ZeVector3(x, 0, z);
      gPlayers[i] = &mPlayer[i];
    }
    cAreaHit::setPlayerFunc(&benchPlayer);
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    sAreaHit* zones = sAreaHit::get();
    for (u32 i = 0; i < kUnitNum; ++i) {
      auto* enemy = static_cast<uEm10*>(enemies->create(&uEm10::DTI, sEnemy::kMoveLine, true, 0));
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      if (enemy) {
        enemy->mPos = ZeVector3(x, 0, z);
        enemy->setState(cUnit::kStateActive);
        mEnemies.push_back(enemy);
      }
    }
    const ZeDTI* itemClass = ZeDTI::findById(uItem::kKindItem << 24 | 0x301u << 8);
    for (u32 i = 0; i < kUnitNum && itemClass; ++i) {
      uItem* item = items->createByClass(itemClass, 0);
      if (!item) continue;
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      item->mPos = ZeVector3(x, 0, z);
      item->setState(cUnit::kStateActive);
      items->entryWorkId(item, u16(kItemIdFirst + i), 0);
      mItems.push_back(item);
    }
    enemies->update();
    items->update();
    enemies->mbActive = 1;
    items->mbActive = 1;
    // The items' pick-up zones: spheres around them that test every player.
    for (u32 i = 0; i < kZoneNum; ++i) {
      sAreaHit::Desc desc;
      desc.mType = AreaHitShape::kSphere;
      desc.mFlags = cAreaHit::kFlagPlayer;
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      desc.mPos = i < mItems.size() ? mItems[i]->mPos : ZeVector3(x, 0, z);
      desc.mShapeSize = kZoneRadius;
      mZones.push_back(zones->createFromDesc(desc, i < mItems.size() ? mItems[i] : nullptr));
    }
    sShell::get()->createShells();

    for (uEm10* e : mEnemies) mUnitRecords.push_back(UnitRecord{e, 0});
    for (uItem* it : mItems) mUnitRecords.push_back(UnitRecord{it, 0});
    for (cAreaHit* zone : mZones)
      mZoneRecords.push_back(ZoneRecord{zone->getCenterPos(), kZoneRadius * kZoneRadius, 0});
  }
  ~World() {
    cAreaHit::setPlayerFunc(nullptr);
    for (uCoord*& p : gPlayers) p = nullptr;
  }

  // The thread count takes effect at the main system's timing step.
  void useThreads(u32 n) {
    if (mThreads == n) return;
    mMain.setJobThreadNum(n);
    mClock.advanceFrame();
    mMain.move();
    mThreads = n;
  }

  // The units' locked setter calls, one job per thread; each takes a
  // contiguous part of the units.
  struct SetterJob {
    World* mpWorld;
    u32 mFirst;
    u32 mLast;
  };
  SetterJob mJobs[sMain::kJobThreadMax];

  static void runSetters(void* object, std::uintptr_t arg) {
    const SetterJob& job = static_cast<World*>(object)->mJobs[arg];
    World& w = *job.mpWorld;
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    const u32 enemyNum = u32(w.mEnemies.size());
    for (u32 i = job.mFirst; i < job.mLast; ++i) {
      if (i < enemyNum) {
        enemies->incCounter(s32(i % 3));
        enemies->decAttackerCount(s32(i % 3));
      } else {
        const s32 id = s32(kItemIdFirst + (i - enemyNum));
        items->setReserveBit(id, 0);
        items->clearReserveBit(id, 0);
      }
    }
  }

  // One frame of the managers: their moves, the zone tests on the job
  // threads, and the units' setter calls from the job threads.
  void frame() {
    sEnemy::get()->move();
    sItem::get()->move();
    sAreaHit::get()->move();
    sShell::get()->move();
    const u32 total = u32(mUnitRecords.size());
    const u32 each = total / mThreads;
    for (u32 t = 0; t < mThreads; ++t) {
      mJobs[t] = SetterJob{this, t * each, t + 1 < mThreads ? (t + 1) * each : total};
      mMain.addJob(this, &World::runSetters, std::uintptr_t(t));
    }
    mMain.executeJobs(sMain::kJobCallArg);
  }

  // The same work on plain vectors, on one thread: the liveness walk of the
  // update steps, the zone tests against the players, and the setter writes.
  void handFrame() {
    u32 live = 0;
    for (const UnitRecord& r : mUnitRecords) {
      cUnit* unit = r.mUnit.get();
      live += unit && unit->isAlive() ? 1 : 0;
    }
    benchmark::DoNotOptimize(live);
    handZones();
    for (UnitRecord& r : mUnitRecords) {
      r.mCounter |= 1;
      r.mCounter &= ~1u;
    }
    benchmark::ClobberMemory();
  }

  void handZones() {
    for (ZoneRecord& z : mZoneRecords) {
      u32 result = 0;
      for (u32 n = 0; n < kPlayerNum; ++n) {
        ZeVector3 p = gPlayers[n]->mPos;
        p.y += 25.0f;  // the zones test a unit 25 above its position
        const ZeVector3 d = p - z.mCentre;
        if (d.dot(d) <= z.mRadius2) result |= 1u << n;
      }
      z.mResult = result ? result | cAreaHit::kResultPlayer : 0;
    }
  }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_ManagerFrame(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  w.frame();  // the first frame sizes what it keeps
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ManagerFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

void BM_HandWrittenFrame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) w.handFrame();
}
BENCHMARK(BM_HandWrittenFrame)->UseRealTime();

// The zone tests alone: the area-hit system's move at n job threads.
void BM_ZoneTests(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  sAreaHit* zones = sAreaHit::get();
  for (auto _ : state) zones->move();
}
BENCHMARK(BM_ZoneTests)->Arg(1)->Arg(4)->UseRealTime();

// The fixed cost of one job run of n empty shares (shown, no goal): what the
// zone tests on n threads pay before any zone is tested.
void BM_EmptyJobRun(benchmark::State& state) {
  World& w = world();
  const u32 n = u32(state.range(0));
  w.useThreads(n);
  for (auto _ : state) {
    for (u32 i = 0; i < n; ++i) w.mMain.addJob(&w, [](void*, std::uintptr_t) {}, i);
    w.mMain.executeJobs(sMain::kJobCallArg);
  }
}
BENCHMARK(BM_EmptyJobRun)->Arg(4)->UseRealTime();

// The same zones' updates in one loop on one thread: the work of one share
// holding every zone (the players read once, then each zone tested), without
// the job threads.
void BM_ZoneLoopOneThread(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    cAreaHit::PlayerPoints players;
    cAreaHit::readPlayerPoints(&players);
    for (cAreaHit* zone : w.mZones) zone->updateWith(players);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZoneLoopOneThread)->UseRealTime();

// The frame's parts on one thread, shown beside it (no goal): where the time goes.
void BM_EnemyMove(benchmark::State& state) {
  world().useThreads(1);
  for (auto _ : state) sEnemy::get()->move();
}
BENCHMARK(BM_EnemyMove)->UseRealTime();

void BM_ItemMove(benchmark::State& state) {
  world().useThreads(1);
  for (auto _ : state) sItem::get()->move();
}
BENCHMARK(BM_ItemMove)->UseRealTime();

void BM_ShellMove(benchmark::State& state) {
  world().useThreads(1);
  for (auto _ : state) sShell::get()->move();
}
BENCHMARK(BM_ShellMove)->UseRealTime();

// A weapon taking a shell (the pool's search; the shell is not marked, as no weapon holds it).
void BM_TakeShell(benchmark::State& state) {
  world();
  sShell* shells = sShell::get();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    uWpShellCommon* shell = shells->takeShell();
    benchmark::DoNotOptimize(shell);
  }
  state.counters["allocs_per_take"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TakeShell);

// The zones of both sides must agree before any time is compared.
bool zonesAgree() {
  World& w = world();
  w.useThreads(4);
  sAreaHit::get()->move();
  w.handZones();
  for (size_t i = 0; i < w.mZones.size(); ++i)
    if (w.mZones[i]->mResult != w.mZoneRecords[i].mResult) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!zonesAgree()) {
    std::fprintf(stderr, "the zone results of the two sides differ\n");
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_ManagerFrame/1/real_time", "BM_HandWrittenFrame/real_time", 0.8, "manager frame, 1 job thread"},
       {"BM_ManagerFrame/2/real_time", "BM_HandWrittenFrame/real_time", 0, "manager frame, 2 job threads"},
       {"BM_ManagerFrame/4/real_time", "BM_HandWrittenFrame/real_time", 0, "manager frame, 4 job threads"},
       {"BM_ManagerFrame/8/real_time", "BM_HandWrittenFrame/real_time", 0, "manager frame, 8 job threads"},
       {"BM_ZoneTests/4/real_time", "BM_ZoneLoopOneThread/real_time", 2.0, "zone tests, 4 threads vs one loop"}},
      {{"BM_ManagerFrame/1/real_time", "allocs_per_frame", 0, "heap allocations per frame, 1 thread"},
       {"BM_ManagerFrame/2/real_time", "allocs_per_frame", 0, "heap allocations per frame, 2 threads"},
       {"BM_ManagerFrame/4/real_time", "allocs_per_frame", 0, "heap allocations per frame, 4 threads"},
       {"BM_ManagerFrame/8/real_time", "allocs_per_frame", 0, "heap allocations per frame, 8 threads"},
       {"BM_TakeShell", "allocs_per_take", 0, "heap allocations per takeShell"}});
  gWorld.reset();
  return result;
}
