// Stage queries on a 20,000-triangle terrain beside Bullet's ray test and
// convex sweep on a BVH triangle mesh of the same triangles (both sides find
// the same hits, checked before timing): queries per second, heap
// allocations per query, and scaling over 1-8 job threads; and 1,000 capsule
// adjustments per frame over 1-8 job threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchJobs.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

// Both sides run over the same stored segments, and this count also divides the allocations and
// gives the items processed.
constexpr u32 kQueryNum = 10000;
constexpr u32 kCapsuleNum = 1000;
// On average a job gets 10,000 / 80 = 125 segments, or 1,000 / 80 = 12.5 capsules, so the capsule
// work does not split evenly.
constexpr u32 kJobNum = 80;
constexpr u32 kTerrainTriangles = 20000;

struct Scene {
  std::unique_ptr<sMain> main;
  // Owned by the scene and deleted by hand in ~Scene.
  sCollision* system = nullptr;
  rCollision mesh;
  std::vector<ZeSegment> segments;
  std::vector<ZeVector3> capsuleStarts;
  // Bullet's side.
  BenchBulletStage bullet;

  Scene() {
    // sMain is created before the collision system and, as the first member, destroyed after
    // everything else in the scene.
    main = std::make_unique<sMain>();
    main->setFrameWait(false);
    system = new sCollision();
    registerBenchTerrain(SbcTestMeshes::terrain(kTerrainTriangles, 5000, 1), 0x100, &mesh, system, 1, &bullet);
    // Seeded probes: mostly short drops (ground probes) and some long shots.
    std::mt19937 random(2024);
    std::uniform_real_distribution<f32> across(-4500, 4500), drift(-150, 150);
    for (u32 i = 0; i < kQueryNum; ++i) {
      const ZeVector3 a(across(random), 400, across(random));
      // Every fourth segment (i = 0, 4, 8, ...) drops 1,600 units from y = 400, the others 800, so
      // 2,500 of the 10,000 are long.
      const f32 down = i % 4 == 0 ? -1200.0f : -400.0f;
      segments.emplace_back(a, ZeVector3(a.x + drift(random), down, a.z + drift(random)));
    }
    for (u32 i = 0; i < kCapsuleNum; ++i) {
      const ZeVector3 a(across(random), 1000, across(random));
      sCollision::HitInfo report;
      // Stays the start point if the probe finds no ground, so that capsule starts at y = 1001 and
      // the list still gets exactly kCapsuleNum entries.
      ZeVector3 ground = a;
      if (system->findSegment(ZeSegment(a, {a.x, -1000, a.z}), 0, &report, &sCollision::QueryInfo::kDefault))
        ground = report.mPoint;
      // kCapsule's lowest point lies at its own origin (30 - 30 = 0), so the raised start leaves
      // it 1 unit above the ground point.
      capsuleStarts.emplace_back(ground.x, ground.y + 1, ground.z);
    }
  }
  // The system goes first, while the mesh it was registered with and sMain still exist; members
  // are destroyed only after this body.
  ~Scene() { delete system; }
};

// main's check makes the first call, so building the terrain and probes is never timed.
Scene& scene() {
  static Scene s;
  return s;
}

// Centred on its origin like Bullet's sphere shape, so both sweeps carry the centre along the
// segment.
const ZeSphere kSphere({0, 0, 0}, 30);
const ZeCapsule kCapsule({0, 30, 0}, {0, 150, 0}, 30);

// Works on the half-open range [from, to), so neighbouring jobs neither repeat nor skip an index.
// The report is local to each pass, so jobs share no result storage.
void runFinds(Scene& s, u32 from, u32 to) {
  for (u32 i = from; i < to; ++i) {
    sCollision::HitInfo report;
    benchmark::DoNotOptimize(s.system->findSegment(s.segments[i], 0, &report, &sCollision::QueryInfo::kDefault));
  }
}

void runCasts(Scene& s, u32 from, u32 to) {
  for (u32 i = from; i < to; ++i) {
    // castSphere writes the stopping point into its first argument. The copy keeps the stored
    // segment intact for the next iteration and for other threads.
    ZeVector3 end = s.segments[i].b;
    benchmark::DoNotOptimize(s.system->castSphere(end, s.segments[i].a, kSphere, &sCollision::QueryInfo::kDefault));
  }
}

void runAdjusts(Scene& s, u32 from, u32 to) {
  for (u32 i = from; i < to; ++i) {
    const ZeVector3& start = s.capsuleStarts[i];
    // The step goes forward and 4 down from a start 1 above the ground, so on level ground the
    // capsule's lowest point would end 3 below it and the adjustment has a contact to resolve.
    ZeVector3 end(start.x + 12, start.y - 4, start.z + 5);
    benchmark::DoNotOptimize(s.system->adjustCapsuleAuto(end, start, kCapsule, &sCollision::QueryInfo::kDefault));
  }
}

void reportAllocs(benchmark::State& state, u64 before, u64 queries) {
  // Divides the growth of the heap count since `before` by the queries made: 20,000 allocations
  // over 2 iterations of 10,000 queries give 1. Zero queries divide by 1 instead.
  state.counters["allocs/query"] =
      f64(benchHeapAllocations() - before) / f64(queries ? queries : 1);
}

void BM_FindSegment(benchmark::State& state) {
  Scene& s = scene();
  // Read after scene(), so that allocations from building the scene can't count against the
  // queries.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) runFinds(s, 0, kQueryNum);
  reportAllocs(state, before, state.iterations() * kQueryNum);
  state.SetItemsProcessed(state.iterations() * kQueryNum);
}
BENCHMARK(BM_FindSegment)->Unit(benchmark::kMillisecond);

void BM_BulletRayTest(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (const ZeSegment& seg : s.segments) {
      const btVector3 from(seg.a.x, seg.a.y, seg.a.z), to(seg.b.x, seg.b.y, seg.b.z);
      // The callback keeps the closest fraction found so far and ignores farther hits, so each
      // segment needs a fresh one; a reused one would carry the last ray's hit over.
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      s.bullet.world.rayTest(from, to, result);
      benchmark::DoNotOptimize(result.m_closestHitFraction);
    }
  }
  reportAllocs(state, before, state.iterations() * kQueryNum);
  state.SetItemsProcessed(state.iterations() * kQueryNum);
}
BENCHMARK(BM_BulletRayTest)->Unit(benchmark::kMillisecond);

void BM_CastSphere(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) runCasts(s, 0, kQueryNum);
  reportAllocs(state, before, state.iterations() * kQueryNum);
  state.SetItemsProcessed(state.iterations() * kQueryNum);
}
BENCHMARK(BM_CastSphere)->Unit(benchmark::kMillisecond);

void BM_BulletSphereSweep(benchmark::State& state) {
  Scene& s = scene();
  // Made once, before the allocation count is read, so neither the time nor the count includes it.
  btSphereShape sphere(kSphere.radius());
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (const ZeSegment& seg : s.segments) {
      btTransform from, to;
      // btTransform's default constructor leaves its values unset; setIdentity fills in the
      // rotation, and setOrigin then sets only the position.
      from.setIdentity();
      to.setIdentity();
      from.setOrigin(btVector3(seg.a.x, seg.a.y, seg.a.z));
      to.setOrigin(btVector3(seg.b.x, seg.b.y, seg.b.z));
      btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
      s.bullet.world.convexSweepTest(&sphere, from, to, result);
      benchmark::DoNotOptimize(result.m_closestHitFraction);
    }
  }
  reportAllocs(state, before, state.iterations() * kQueryNum);
  state.SetItemsProcessed(state.iterations() * kQueryNum);
}
BENCHMARK(BM_BulletSphereSweep)->Unit(benchmark::kMillisecond);

// Before timing: every segment find and sphere cast answers as Bullet's
// closest ray and convex sweep do, hit or miss and where along the way.
bool sameHitsAsBullet(Scene& s) {
  // Mismatches are counted over all segments instead of stopping at the first, so the printed line
  // shows how far the two sides differ.
  u32 rayMismatch = 0, sweepMismatch = 0, rayHits = 0;
  btSphereShape sphere(kSphere.radius());
  for (const ZeSegment& seg : s.segments) {
    const btVector3 from(seg.a.x, seg.a.y, seg.a.z), to(seg.b.x, seg.b.y, seg.b.z);
    // Turns this side's distances into Bullet's 0 to 1 fractions: a hit 200 along a segment of
    // length 800 is 0.25.
    const f32 length = (seg.b - seg.a).length();
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    s.bullet.world.rayTest(from, to, ray);
    sCollision::HitInfo report;
    const bool hit = s.system->findSegment(seg, 0, &report, &sCollision::QueryInfo::kDefault) != 0;
    rayHits += hit ? 1 : 0;
    // A mismatch is a hit on one side only, or hits more than 1e-4 of the length apart, which is
    // 0.08 units on a segment of 800. The distance is compared only when both sides hit.
    if (hit != ray.hasHit() || (hit && std::fabs(report.mParam / length - ray.m_closestHitFraction) > 1e-4f))
      ++rayMismatch;
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    btCollisionWorld::ClosestConvexResultCallback sweep(from, to);
    s.bullet.world.convexSweepTest(&sphere, start, end, sweep);
    // Goes in as the wanted end and comes back as the place where the sphere stopped.
    ZeVector3 stop = seg.b;
    const bool met = s.system->castSphere(stop, seg.a, kSphere, &sCollision::QueryInfo::kDefault) != 0;
    // The cast stops 0.01 short of its contact; Bullet's sweep keeps a margin.
    const f32 ours = (stop - seg.a).length() / length;
    // The tolerance is wider than for rays: 2e-3 of an 800 segment is 1.6 units, while the 0.01
    // gap alone makes up only 0.0000125 of it.
    if (met != sweep.hasHit() || (met && std::fabs(ours - sweep.m_closestHitFraction) > 2e-3f)) ++sweepMismatch;
  }
  std::printf("segments: %u of %u hit; %u finds and %u casts differ from Bullet\n", rayHits, kQueryNum, rayMismatch,
              sweepMismatch);
  return rayMismatch == 0 && sweepMismatch == 0;
}

// The work cut into jobs and run on `threads` participants of the job pool.
template <void (*Work)(Scene&, u32, u32)>
void runOnJobs(benchmark::State& state, u32 total) {
  Scene& s = scene();
  // All participants use the one scene at once, with no lock taken here; the Work functions only
  // read its lists and keep their results in locals.
  benchRunOnJobs(state, s.main.get(), total, kJobNum, [&s](u32 from, u32 to) { Work(s, from, to); });
}

void BM_FindSegmentJobs(benchmark::State& state) { runOnJobs<runFinds>(state, kQueryNum); }
// Registers one benchmark per thread count from 1 to 8, with names such as
// BM_FindSegmentJobs/8/real_time that main refers to. Real time is used because the CPU time of
// the calling thread would miss work done on the others.
BENCHMARK(BM_FindSegmentJobs)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CastSphereJobs(benchmark::State& state) { runOnJobs<runCasts>(state, kQueryNum); }
BENCHMARK(BM_CastSphereJobs)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame: 1,000 capsule bodies each adjusted once.
void BM_AdjustCapsuleFrame(benchmark::State& state) { runOnJobs<runAdjusts>(state, kCapsuleNum); }
// Every iteration adjusts from the same stored starts, so frames don't build on each other and
// each thread count gets the same work.
BENCHMARK(BM_AdjustCapsuleFrame)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Builds the scene and compares all segments; on any difference the program returns 1 and times
  // nothing.
  if (!sameHitsAsBullet(scene())) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_FindSegment", "BM_BulletRayTest", 1.2, "segment finds vs btCollisionWorld::rayTest"},
          {"BM_CastSphere", "BM_BulletSphereSweep", 1.0, "sphere casts vs btCollisionWorld::convexSweepTest"},
          {"BM_FindSegmentJobs/8/real_time", "BM_FindSegmentJobs/1/real_time", 0, "segment finds: 8 vs 1 job threads"},
          {"BM_CastSphereJobs/8/real_time", "BM_CastSphereJobs/1/real_time", 0, "sphere casts: 8 vs 1 job threads"},
          {"BM_AdjustCapsuleFrame/8/real_time", "BM_AdjustCapsuleFrame/1/real_time", 0,
           "capsule adjustments: 8 vs 1 job threads"},
      },
      {
          {"BM_FindSegment", "allocs/query", 0, "segment finds allocate nothing"},
          {"BM_CastSphere", "allocs/query", 0, "sphere casts allocate nothing"},
      });
}
