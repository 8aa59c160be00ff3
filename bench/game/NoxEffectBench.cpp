// The game's stage queries and effect list: the line test and the sphere
// sweep on a 10,000-triangle terrain beside Bullet's ray test and convex
// sweep on a BVH triangle mesh of the same triangles (the same hits checked
// first), with heap allocations per query; 512 effect spawns, finds by
// handle and ends per frame beside a hand-written vector of the same
// records; and one decal placement end to end, its time printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kQueryNum = 10000;
constexpr u32 kTerrainTriangles = 10000;
constexpr u32 kSpawnNum = 512;
constexpr u32 kStageType = 3, kStageAttr = 0x100;
constexpr f32 kRadius = 30.0f;

struct Scene {
  // Bullet's world first: its configuration allocates before the engine's
  // main system takes the heap over.
  BenchBulletStage mBullet;
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  rCollision mMesh;
  std::vector<ZeSegment> mSegments;
  rEffectList* mpList = new rEffectList;
  rTexture mBaseMap;
  AdhesionParam mDecal;

  Scene() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    registerBenchTerrain(SbcTestMeshes::terrain(kTerrainTriangles, 5000, 1), kStageAttr, &mMesh, sNoxCollision::get(),
                         kStageType, &mBullet);
    // Seeded probes: mostly short drops (ground probes), some long shots.
    std::mt19937 random(2026);
    std::uniform_real_distribution<f32> across(-4500, 4500), drift(-150, 150);
    for (u32 i = 0; i < kQueryNum; ++i) {
      const f32 x = across(random);
      const f32 z = across(random);
      const f32 dx = drift(random);
      const f32 dz = drift(random);
      const f32 down = i % 4 == 0 ? -1200.0f : -400.0f;
      mSegments.emplace_back(ZeVector3(x, 400, z), ZeVector3(x + dx, down, z + dz));
    }
    mDecal.BaseSize = ZeRangeF{20.0f, 0.0f};
    mDecal.Intensity = ZeRangeF{1.0f, 0.0f};
    mDecal.setBaseMap(&mBaseMap);
  }
  ~Scene() {
    sNoxEffect::get()->releaseAll();
    sNoxEffect::get()->killAllEffects();
    mpList->release();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

u32 checkLine(const ZeSegment& segment, ZeVector3* point) {
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  return sNoxCollision::get()->checkLine(segment, point, &plane, &polygon, 2, sNoxCollision::kAllAttrMask, 0);
}

u32 sweepSphere(const ZeSegment& segment, ZeVector3* end) {
  *end = segment.b;
  return sNoxCollision::get()->sweepSphere(*end, segment.a, ZeSphere({0, 0, 0}, kRadius), nullptr, 2,
                                           sNoxCollision::kAllAttrMask, 0.0f, 0);
}

bool bulletRay(const ZeSegment& s, f32* fraction) {
  const btVector3 from(s.a.x, s.a.y, s.a.z), to(s.b.x, s.b.y, s.b.z);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  scene().mBullet.world.rayTest(from, to, result);
  *fraction = result.m_closestHitFraction;
  return result.hasHit();
}

bool bulletSweep(const btSphereShape& sphere, const ZeSegment& s) {
  btTransform from, to;
  from.setIdentity();
  to.setIdentity();
  from.setOrigin(btVector3(s.a.x, s.a.y, s.a.z));
  to.setOrigin(btVector3(s.b.x, s.b.y, s.b.z));
  btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
  scene().mBullet.world.convexSweepTest(&sphere, from, to, result);
  return result.hasHit();
}

void perQuery(benchmark::State& state, u64 before) {
  const u64 queries = u64(state.iterations()) * kQueryNum;
  state.counters["allocs/query"] = f64(benchHeapAllocations() - before) / f64(queries ? queries : 1);
  state.SetItemsProcessed(s64(queries));
}

void BM_NoxCheckLine(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (const ZeSegment& segment : s.mSegments) {
      ZeVector3 point;
      benchmark::DoNotOptimize(checkLine(segment, &point));
    }
  perQuery(state, before);
}
BENCHMARK(BM_NoxCheckLine)->Unit(benchmark::kMillisecond);

void BM_BulletRayTest(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (const ZeSegment& segment : s.mSegments) {
      f32 fraction = 0;
      benchmark::DoNotOptimize(bulletRay(segment, &fraction));
    }
  perQuery(state, before);
}
BENCHMARK(BM_BulletRayTest)->Unit(benchmark::kMillisecond);

void BM_NoxSweepSphere(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (const ZeSegment& segment : s.mSegments) {
      ZeVector3 end;
      benchmark::DoNotOptimize(sweepSphere(segment, &end));
    }
  perQuery(state, before);
}
BENCHMARK(BM_NoxSweepSphere)->Unit(benchmark::kMillisecond);

void BM_BulletSphereSweep(benchmark::State& state) {
  Scene& s = scene();
  const btSphereShape sphere(kRadius);
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (const ZeSegment& segment : s.mSegments) benchmark::DoNotOptimize(bulletSweep(sphere, segment));
  perQuery(state, before);
}
BENCHMARK(BM_BulletSphereSweep)->Unit(benchmark::kMillisecond);

// Runs before the spawn frames, whose unit manager passes take the decal
// unit of a stage without its drawing package.
void BM_NoxDecalPlacement(benchmark::State& state) {
  Scene& s = scene();
  sNoxEffect* effects = sNoxEffect::get();
  ZeVector3 ground;
  checkLine(ZeSegment(ZeVector3(100, 1000, 100), ZeVector3(100, -1000, 100)), &ground);
  u64 placed = 0;
  for (auto _ : state) {
    effects->placeDecal(&s.mDecal, &ground, nullptr, nullptr, nullptr);
    state.PauseTiming();
    placed += effects->getAdhParamNum();
    effects->updateDecalFades(1.0e6f);  // the fade ends and frees the group, the decal unit stays
    state.ResumeTiming();
  }
  state.counters["decals/placement"] = f64(placed) / f64(state.iterations());
}
BENCHMARK(BM_NoxDecalPlacement)->Unit(benchmark::kMicrosecond);

// One frame: 512 spawns along their segments, each found by its handle,
// then each ended by its handle and deleted by the unit manager's pass.
void BM_NoxEffectSpawnFindEnd(benchmark::State& state) {
  Scene& s = scene();
  sNoxEffect* effects = sNoxEffect::get();
  sUnit* units = sUnit::get();
  s32 handles[kSpawnNum];
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (u32 i = 0; i < kSpawnNum; ++i)
      handles[i] = effects->spawnEffect(s.mpList, s.mSegments[i].a, ZeVector3(0, 1, 0), 2,
                                        sNoxEffect::maskB(i), sNoxEffect::kCommonSetLine);
    for (u32 i = 0; i < kSpawnNum; ++i) benchmark::DoNotOptimize(effects->findOwnerEffect(handles[i]));
    for (u32 i = 0; i < kSpawnNum; ++i) effects->killOwnerEffect(handles[i]);
    // The unit manager's pass deletes the killed units, as each frame does.
    units->move();
  }
  state.counters["allocs/frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
}
BENCHMARK(BM_NoxEffectSpawnFindEnd)->Unit(benchmark::kMicrosecond);

// The same records in a hand-written vector: appended, found by handle, erased.
struct PlainEffect {
  s32 mHandle;
  ZeVector3 mPos, mDir;
  u32 mMask[2];
  ZeVector3 mScale;
  f32 mCoef;
  u32 mLine;
};
void BM_PlainVectorSpawnFindEnd(benchmark::State& state) {
  Scene& s = scene();
  std::vector<PlainEffect> list;
  list.reserve(kSpawnNum);
  s32 next = 1;
  s32 handles[kSpawnNum];
  for (auto _ : state) {
    for (u32 i = 0; i < kSpawnNum; ++i) {
      handles[i] = next++;
      list.push_back({handles[i], s.mSegments[i].a, ZeVector3(0, 1, 0), {~0u, i}, ZeVector3(1, 1, 1), 1.0f, 19});
    }
    for (u32 i = 0; i < kSpawnNum; ++i) {
      const s32 h = handles[i];
      benchmark::DoNotOptimize(&*std::find_if(list.begin(), list.end(), [h](const PlainEffect& e) { return e.mHandle == h; }));
    }
    for (u32 i = 0; i < kSpawnNum; ++i) {
      const s32 h = handles[i];
      list.erase(std::find_if(list.begin(), list.end(), [h](const PlainEffect& e) { return e.mHandle == h; }));
    }
  }
}
BENCHMARK(BM_PlainVectorSpawnFindEnd)->Unit(benchmark::kMicrosecond);


// Before timing: every line test answers as Bullet's closest ray does, hit
// or miss and where along the way; every sweep meets the stage when Bullet's
// convex sweep does. The spawn list finds what it spawned.
bool sameWorkFirst() {
  Scene& s = scene();
  const btSphereShape sphere(kRadius);
  u32 rayMismatch = 0, sweepMismatch = 0, hits = 0;
  for (const ZeSegment& segment : s.mSegments) {
    ZeVector3 point;
    const bool ours = checkLine(segment, &point) != 0;
    f32 fraction = 0;
    const bool theirs = bulletRay(segment, &fraction);
    const f32 along = (point - segment.a).length() / (segment.b - segment.a).length();
    hits += ours;
    if (ours != theirs || (ours && std::fabs(along - fraction) > 1e-3f)) ++rayMismatch;
    ZeVector3 end;
    if ((sweepSphere(segment, &end) != 0) != bulletSweep(sphere, segment)) ++sweepMismatch;
  }
  std::printf("line tests: %u of %u hit, %u differ from Bullet; sphere sweeps: %u differ\n", hits, kQueryNum,
              rayMismatch, sweepMismatch);
  sNoxEffect* effects = sNoxEffect::get();
  const s32 handle = effects->spawnEffect(s.mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 2, sNoxEffect::maskB(7),
                                          sNoxEffect::kCommonSetLine);
  const uNoxEffect* found = effects->findOwnerEffect(handle);
  const bool listed = found && found->mGeneratorMask[1] == 7u;
  effects->killOwnerEffect(handle);
  ZeVector3 ground;
  checkLine(ZeSegment(ZeVector3(100, 1000, 100), ZeVector3(100, -1000, 100)), &ground);
  effects->placeDecal(&s.mDecal, &ground, nullptr, nullptr, nullptr);
  const bool placed = effects->getAdhParamNum() == 1;
  effects->releaseAll();
  std::printf("spawn list finds its effect: %s; one decal placed: %s\n", listed ? "yes" : "no", placed ? "yes" : "no");
  return rayMismatch == 0 && sweepMismatch == 0 && listed && placed;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameWorkFirst()) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_NoxCheckLine", "BM_BulletRayTest", 0.7, "game line tests vs btCollisionWorld::rayTest"},
          {"BM_NoxSweepSphere", "BM_BulletSphereSweep", 0.7, "game sphere sweeps vs convexSweepTest"},
          {"BM_NoxEffectSpawnFindEnd", "BM_PlainVectorSpawnFindEnd", 0.5,
           "512 effect spawns, finds and ends vs a plain vector"},
      },
      {
          {"BM_NoxCheckLine", "allocs/query", 0, "line tests allocate nothing"},
          {"BM_NoxSweepSphere", "allocs/query", 0, "sphere sweeps allocate nothing"},
      });
}
