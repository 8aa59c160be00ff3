// Eight rolling boulders for 600 frames on a slope built in code (a long
// walled course falling toward -z, as the boulder's end line expects): the
// whole roll step of the eight (actions, matrices, the sweep and probe of
// each) per frame, with its heap allocations, which must be none. Beside it
// the stage sweep on its own against Bullet's convexSweepTest of a 140
// sphere on the same triangles, over the sweeps the roll made. Before timing,
// sweeps straight onto the slope, the level run and the walls (where no
// slide moves the stop) must meet Bullet's first contact within 1 cm.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchObjectRoot.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm0026.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "resource/sResource.h"
#include "tools/collision/SbcBuilder.h"

namespace {

constexpr u32 kBoulders = 8, kFrames = 600;
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kRadius = uOm0026::kRadius;
constexpr u32 kFloorAttr = 0x100, kStageType = 3;
// The course: 800 wide between walls 1000 high at x -+400, falling from
// y 1200 at z 49000 to y 0 at z 37800, then level to z 35000.
constexpr f32 kHalfWidth = 400.0f, kTopZ = 49000.0f, kTopY = 1200.0f, kFootZ = 37800.0f, kEndZ = 35000.0f;

f32 groundAt(f32 z) { return z <= kFootZ ? 0.0f : kTopY * (z - kFootZ) / (kTopZ - kFootZ); }

// A boulder without its files: its init sets itself up from its own table.
class BenchBoulder : public uOm0026 {
public:
  u32 getResourceCount() override { return 0; }
};

struct Course {
  sNoxCollision* stage = sNoxCollision::get();
  rCollision mesh;
  BenchBulletStage bullet;
  btSphereShape sphere{kRadius};
  Course() {
    SbcBuilder::Mesh course;
    course.mParts.resize(1);
    SbcBuilder::Part& part = course.mParts[0];
    const f32 w = kHalfWidth;
    part.addQuad({-w, kTopY, kTopZ}, {w, kTopY, kTopZ}, {w, 0, kFootZ}, {-w, 0, kFootZ}, kFloorAttr);
    part.addQuad({-w, 0, kFootZ}, {w, 0, kFootZ}, {w, 0, kEndZ}, {-w, 0, kEndZ}, kFloorAttr);
    part.addQuad({w, 0, kEndZ}, {w, 0, kTopZ}, {w, 2000, kTopZ}, {w, 2000, kEndZ}, kFloorAttr);
    part.addQuad({-w, 0, kEndZ}, {-w, 2000, kEndZ}, {-w, 2000, kTopZ}, {-w, 0, kTopZ}, kFloorAttr);
    registerBenchTerrain(course, kFloorAttr, &mesh, stage, kStageType, &bullet);
  }
  // Bullet's first contact of the sphere swept from `from` to `to`: its
  // centre there, or false for none.
  bool bulletSweep(const ZeVector3& from, const ZeVector3& to, ZeVector3* stop) {
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(btVector3(from.x, from.y, from.z));
    b.setOrigin(btVector3(to.x, to.y, to.z));
    btCollisionWorld::ClosestConvexResultCallback result(a.getOrigin(), b.getOrigin());
    bullet.world.convexSweepTest(&sphere, a, b, result);
    if (!result.hasHit()) return false;
    const btVector3 at = a.getOrigin().lerp(b.getOrigin(), result.m_closestHitFraction);
    *stop = ZeVector3(at.x(), at.y(), at.z());
    return true;
  }
  // The boulder's own sweep (its mask, the centre's sphere): its stop, or
  // false for none.
  bool ourSweep(const ZeVector3& from, const ZeVector3& to, ZeVector3* stop) {
    ZeVector3 at = to;
    sNoxCollision::HitPolygon polygon;
    const u32 hit =
        stage->sweepSphere(at, from, ZeSphere(ZeVector3(0, 0, 0), kRadius), &polygon, 1, uOm0026::kSweepMask, 0.0f, 0);
    *stop = at;
    return hit != 0;
  }
};

Course& course() {
  static Course c;
  return c;
}

// The eight boulders, rolling: each released across the course's top with a
// velocity of its own, placed again there after 600 frames.
struct Roll {
  std::vector<std::unique_ptr<BenchBoulder>> boulders;
  std::vector<std::pair<ZeVector3, ZeVector3>> sweeps;  // each frame's move, from and to
  bool record = false;
  Roll() {
    for (u32 i = 0; i < kBoulders; ++i) {
      auto b = std::make_unique<BenchBoulder>();
      b->mSideWord = i & 1;
      b->setState(cUnit::kStateActive);
      b->init();
      b->mScrAdj.mbSleep = true;
      b->stepAction();  // the release (no motion here) ends at once
      b->stepAction();
      boulders.push_back(std::move(b));
    }
    place();
  }
  void place() {
    for (u32 i = 0; i < kBoulders; ++i) {
      BenchBoulder& b = *boulders[i];
      const f32 x = -300.0f + 600.0f * f32(i) / f32(kBoulders - 1);
      const f32 z = kTopZ - 300.0f - 40.0f * f32(i);
      b.mPos = ZeVector3(x, groundAt(z) + kRadius + 5.0f, z);
      b.mPendingVelocity = ZeVector3(f32(i % 3) * 40.0f - 40.0f, 0.0f, -100.0f - 10.0f * f32(i));
      b.mLife = uOm0026::kLife;
      b.mWallHits = 0;
      b.requestAction(uOm0026::kActMove, 0);
      b.updateLocalMatrix();
      b.updateWorldMatrix();
      b.applyMove();
    }
  }
  // One frame of all eight; false when one left the roll (the course is long
  // enough that none does in 600 frames).
  bool frame() {
    bool rolling = true;
    for (auto& b : boulders) {
      const ZeVector3 from = b->mPos;
      b->stepAction();
      b->updateLocalMatrix();
      b->updateWorldMatrix();
      if (record) sweeps.push_back({from, b->mPos});
      b->applyMove();
      rolling = rolling && b->mActionNo == uOm0026::kActMove;
    }
    return rolling;
  }
  bool run() {
    place();
    bool rolling = true;
    for (u32 f = 0; f < kFrames; ++f) rolling = frame() && rolling;
    return rolling;
  }
};

Roll& roll() {
  static Roll r;
  return r;
}

// Head-on sweeps: down onto the slope along its normal, down onto the level
// run, across into both walls. The first contact is where the ball stops
// short of the surface, along the surface's normal: on the slope our sweep
// then slides the rest of the move down it (the stage's slope rule), so
// there only the stop's height over the plane is compared; elsewhere the
// whole stop.
bool sameFirstContacts() {
  Course& c = course();
  const f32 len = std::sqrt(kTopY * kTopY + (kTopZ - kFootZ) * (kTopZ - kFootZ));
  const ZeVector3 slopeUp(0, (kTopZ - kFootZ) / len, -kTopY / len);
  struct Case {
    ZeVector3 from, to, normal;
    bool slides;
  };
  std::vector<Case> cases;
  for (u32 k = 0; k < 8; ++k) {
    const f32 z = 40000.0f + 1000.0f * f32(k), x = -200.0f + 50.0f * f32(k);
    const ZeVector3 surface(x, groundAt(z), z);
    cases.push_back({surface + slopeUp * (kRadius + 300.0f), surface + slopeUp * (kRadius - 60.0f), slopeUp, true});
    const f32 zLevel = 36000.0f + 100.0f * f32(k);
    cases.push_back({ZeVector3(x, kRadius + 200.0f, zLevel), ZeVector3(x, kRadius - 50.0f, zLevel), ZeVector3(0, 1, 0),
                     false});
    const f32 y = groundAt(z) + 500.0f;
    cases.push_back({ZeVector3(0, y, z), ZeVector3(kHalfWidth - kRadius + 60.0f, y, z), ZeVector3(-1, 0, 0), false});
    cases.push_back({ZeVector3(0, y, z), ZeVector3(-kHalfWidth + kRadius - 60.0f, y, z), ZeVector3(1, 0, 0), false});
  }
  for (const Case& k : cases) {
    ZeVector3 ours, theirs;
    const bool hitOurs = c.ourSweep(k.from, k.to, &ours), hitTheirs = c.bulletSweep(k.from, k.to, &theirs);
    const ZeVector3 d = ours - theirs;
    const f32 off = k.slides ? std::fabs(d.dot(k.normal)) : d.length();
    if (!hitOurs || !hitTheirs || off > 1.0f) {
      std::fprintf(stderr, "sweep (%g %g %g) -> (%g %g %g): ours %d (%g %g %g), Bullet's %d (%g %g %g)\n", k.from.x,
                   k.from.y, k.from.z, k.to.x, k.to.y, k.to.z, hitOurs, ours.x, ours.y, ours.z, hitTheirs, theirs.x,
                   theirs.y, theirs.z);
      return false;
    }
  }
  return true;
}

// The roll's sweeps, recorded once.
const std::vector<std::pair<ZeVector3, ZeVector3>>& rollSweeps() {
  static const std::vector<std::pair<ZeVector3, ZeVector3>> sweeps = [] {
    Roll& r = roll();
    r.record = true;
    r.run();
    r.record = false;
    return r.sweeps;
  }();
  return sweeps;
}

void BM_BoulderRoll(benchmark::State& state) {
  Roll& r = roll();
  r.run();
  u64 allocations = 0;
  bool rolling = true;
  for (auto _ : state) {
    state.PauseTiming();
    r.place();
    const u64 before = benchHeapAllocations();
    state.ResumeTiming();
    for (u32 f = 0; f < kFrames; ++f) rolling = r.frame() && rolling;
    state.PauseTiming();
    allocations += benchHeapAllocations() - before;
    state.ResumeTiming();
  }
  const f64 frames = f64(state.iterations()) * kFrames;
  state.counters["allocs/frame"] = f64(allocations) / frames;
  state.counters["ms/frame"] = benchmark::Counter(f64(state.iterations()) * kFrames * 1e-3,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (!rolling) state.SkipWithError("a boulder left the roll");
}
BENCHMARK(BM_BoulderRoll)->Unit(benchmark::kMillisecond);

// Every sweep the roll made, by our stage or by Bullet.
void sweepAll(benchmark::State& state, bool (Course::*sweep)(const ZeVector3&, const ZeVector3&, ZeVector3*)) {
  Course& c = course();
  const auto& sweeps = rollSweeps();
  for (auto _ : state)
    for (const auto& [from, to] : sweeps) {
      ZeVector3 stop;
      benchmark::DoNotOptimize((c.*sweep)(from, to, &stop));
      benchmark::DoNotOptimize(stop);
    }
  state.counters["sweeps"] = f64(sweeps.size());
}
void BM_StageSweeps(benchmark::State& state) { sweepAll(state, &Course::ourSweep); }
BENCHMARK(BM_StageSweeps)->Unit(benchmark::kMillisecond);
void BM_BulletSweeps(benchmark::State& state) { sweepAll(state, &Course::bulletSweep); }
BENCHMARK(BM_BulletSweeps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  sFps fps;
  fps.mDeltaSec = kDt;
  sResource resources;
  sNoxCollision collision;
  // The walls turn the boulders here, never break them.
  uOm0026::sTuning.mBreakCntMax = 1 << 20;
  BenchObjectRoot root("gw_boulderroll");
  resources.setRootDirectory(root.mPath.string().c_str());
  if (!sameFirstContacts()) return 1;
  if (!roll().run()) {
    std::fprintf(stderr, "a boulder left the roll before 600 frames\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_StageSweeps", "BM_BulletSweeps", 0.5, "the roll's sphere sweeps vs Bullet's convexSweepTest"}},
      {{"BM_BoulderRoll", "allocs/frame", 0, "a roll frame of eight boulders allocates nothing"},
       {"BM_BoulderRoll", "ms/frame", 0.1, "the roll step of eight boulders, per frame"}});
}
