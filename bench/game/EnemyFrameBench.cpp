// The enemy frame: 200 enemies standing on the flat test stage, each with a
// stage push-out, an attack and a damage node and a physics character proxy,
// run through the unit manager's three passes (move, the hit pass, and the
// third pass with push-out, ground probe and proxy step). Heap allocations per
// frame in the steady state must be none. The third pass alone, with the enemy
// line marked parallel, on 4 job threads is set against the same pass on one:
// each enemy is pushed out and stepped the same way, so every enemy must end
// on the same place either way (checked before timing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

// The benchmark's enemy kind: the enemy base alone, under a kind number no
// game class uses.
namespace enemybench {
class uBenchEnemy : public uEnemy {
  ZE_DTI_DECLARE(uBenchEnemy)
};
}  // namespace enemybench
ZE_DTI_DEFINE(enemybench::uBenchEnemy, uEnemy, 0, 0x0300fe80)

namespace {

using enemybench::uBenchEnemy;

constexpr u32 kEnemyNum = 200;
constexpr u32 kRow = 20;
constexpr f32 kSpacing = 60.0f;
constexpr f32 kFloorHalf = 1000.0f;
constexpr u32 kStageType = 3, kTriangleAttr = 0x100, kStageFilter = 0x3fffff00;
constexpr f32 kScrRadius = 10.0f, kScrHeight = 100.0f;
constexpr f32 kProxyStrength = 100.0f;
constexpr u32 kProxyFilter = 3;
constexpr f32 kPlaceTolerance = 1e-3f;

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::unique_ptr<rCollision> mFloor;
  std::vector<uBenchEnemy*> mEnemies;
  u32 mThreads = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    addFloor();
    sEnemy* enemies = sEnemy::get();
    for (u32 i = 0; i < kEnemyNum; ++i) {
      auto* e = static_cast<uBenchEnemy*>(enemies->create(&uBenchEnemy::DTI, sEnemy::kMoveLine, true, 0));
      if (!e) continue;
      e->mPos = ZeVector3(-600.0f + kSpacing * f32(i % kRow), 0.0f, -300.0f + kSpacing * f32(i / kRow));
      e->mLife = e->mLifeMax = 100;
      e->mScrAdj.setup(kScrRadius, kScrHeight, {}, kStageFilter);
      e->mScrAdj.setMove(e->mPos, true);
      e->mHit.setup(e, 2, true);
      e->mHit.addNode(cHitTree::Node::kTypeAttack, 0);
      e->mHit.addNode(cHitTree::Node::kTypeDamage, 0);
      e->mHavok.createCharacterProxy(ZeCapsule({0, 30, 0}, {0, 150, 0}, 30), e->mPos, kProxyFilter, kProxyStrength);
      mEnemies.push_back(e);
    }
    enemies->update();
    enemies->mbActive = 1;
  }

  void addFloor() {
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(kFloorHalf, 0.0f);
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kTriangleAttr;
    mFloor = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mFloor);
    sNoxCollision::get()->registerSbc(mFloor.get(), kStageType, true, 0);
  }

  // The thread count takes effect at the main system's timing step.
  void useThreads(u32 n) {
    if (mThreads == n) return;
    mMain.setJobThreadNum(n);
    mClock.advance(os::kClockFrequency / 30);
    mMain.sMain::move();
    mThreads = n;
  }
  void setParallel(bool on) { sUnit::get()->getLine(sEnemy::kMoveLine)->setParallel(on); }

  // The unit manager's three passes; only the third runs the enemy line on
  // the job threads.
  void frame() {
    sUnit* units = sUnit::get();
    setParallel(false);
    units->move();
    units->moveAfter();
    setParallel(true);
    units->moveLast();
  }
  void thirdPass() { sUnit::get()->moveLast(); }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

// A few frames to settle (the first move runs every enemy's init).
void settle(World& w) {
  for (int i = 0; i < 4; ++i) w.frame();
}

void BM_EnemyFrame(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  settle(w);
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    w.frame();
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EnemyFrame)->Arg(1)->Arg(4)->UseRealTime();

void BM_EnemyThirdPass(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  w.setParallel(true);
  settle(w);
  for (auto _ : state) {
    w.thirdPass();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EnemyThirdPass)->Arg(1)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

// The third pass on 4 job threads leaves every enemy where one thread does.
bool placesAgree() {
  World& w = world();
  std::vector<ZeVector3> one;
  w.useThreads(1);
  settle(w);
  for (uBenchEnemy* e : w.mEnemies) one.push_back(e->mPos);
  w.useThreads(4);
  settle(w);
  for (size_t i = 0; i < w.mEnemies.size(); ++i) {
    const ZeVector3 d = w.mEnemies[i]->mPos - one[i];
    if (std::fabs(d.x) > kPlaceTolerance || std::fabs(d.y) > kPlaceTolerance || std::fabs(d.z) > kPlaceTolerance) {
      std::fprintf(stderr, "enemy %zu ends elsewhere on 4 threads: (%g, %g, %g)\n", i, d.x, d.y, d.z);
      return false;
    }
  }
  return w.mEnemies.size() == kEnemyNum;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!placesAgree()) {
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {},
      {{"BM_EnemyFrame/1/real_time", "allocs_per_frame", 0, "heap allocations per enemy frame, 1 thread"},
       {"BM_EnemyFrame/4/real_time", "allocs_per_frame", 0, "heap allocations per enemy frame, 4 threads"}},
      // The third pass at least 2.5 times as fast on 4 job threads as on one,
      // where 4 cores serve it (0.625x per core).
      {{"BM_EnemyThirdPass/4/process_time/real_time", "BM_EnemyThirdPass/1/process_time/real_time", 4, 0.625, 0,
        "enemy third pass (push-out, proxies), 4 job threads vs 1"}});
  gWorld.reset();
  return result;
}
