// One frame of shots and projectiles on the test stage (a floor with a wall):
// 100 pooled shots each taking one segment step with its node and physics
// ray, and 50 projectiles in flight each moving, sweeping its flight node and
// testing its path against the walls and the surfaces. Beside it Bullet's
// btCollisionWorld::rayTest over the same triangles for the same segments,
// with the same step arithmetic on a std::vector. Before timing, every
// segment's stage answer is checked against Bullet's. Also: heap allocations
// per frame and per take, launch and return of a pooled shot, which must be
// none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kShotNum = 100, kShellNum = 50;
constexpr f32 kStepLength = 800.0f;
constexpr f32 kStep = 1.0f / 30.0f;
constexpr u32 kProjectileId = 0x140;

// The physics queue drained each frame as its pass would.
class BenchHavok : public sNoxHavok {
public:
  void drain() { clearLists(); }
};

struct Scene {
  std::unique_ptr<sUnit> units = std::make_unique<sUnit>();
  sFps fps;
  sNoxCollision* collision = new sNoxCollision();
  BenchHavok havok;
  std::vector<std::unique_ptr<rCollision>> meshes;
  std::vector<std::unique_ptr<uWpShellCommon>> shots;
  std::vector<uWpShell*> shells;
  std::vector<ZeVector3> shotFrom, shotTo, shellFrom;
  BenchBulletStage bullet;  // Bullet's side
  std::vector<ZeVector3> refPos, refEnd;

  Scene() {
    fps.mDeltaSec = kStep;
    fps.mDeltaFrame = 1.0f;
    addMesh(SbcTestMeshes::floor(5000.0f, 0.0f));
    addMesh(SbcTestMeshes::wall(4000.0f, 5000.0f, 800.0f));
    bullet.build();
    for (u32 i = 0; i < kShotNum; ++i) {
      auto shot = std::make_unique<uWpShellCommon>();
      shot->setState(cUnit::kStateActive);
      shot->init();
      shot->mInUse = 1;
      // Every third shot starts 500 before the wall and its step ends past
      // it; the others run along the wall.
      const f32 z = -2000.0f + 30.0f * f32(i);
      shotFrom.push_back(i % 3 == 0 ? ZeVector3(3500.0f, 150.0f, z) : ZeVector3(-3000.0f + 50.0f * f32(i), 150.0f, z));
      shotTo.push_back(i % 3 == 0 ? ZeVector3(6000.0f, 150.0f, z) : ZeVector3(-3000.0f + 50.0f * f32(i), 150.0f, 4000.0f));
      shot->launch(shotFrom[i], shotTo[i], kStepLength, nullptr);
      shots.push_back(std::move(shot));
    }
    ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(kProjectileId));
    for (u32 i = 0; i < kShellNum; ++i) {
      uWpShell* s = dti ? static_cast<uWpShell*>(dti->newInstance()) : nullptr;
      if (!s) continue;
      s->setState(cUnit::kStateActive);
      s->mHit.setup(s, uWpShell::kAttackNum, true);
      for (u32 n = 0; n < uWpShell::kAttackNum; ++n)
        if (cHit::Node* node = s->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeCapsule)) {
          node->setOffset(1, ZeVector3(-10, 0, 0));
          node->setJnt0(cNoxTree::Node::kJointWorld);
          node->setJnt1(cNoxTree::Node::kJointWorld);
        }
      s->mLifeTime = 1.0e6f;
      // The nose along +X, some of them falling through the floor's height band.
      s->setAngle(ZeVector3(0, 3.1415927f, 0));
      shellFrom.push_back(ZeVector3(-2000.0f + 40.0f * f32(i), 100.0f + 10.0f * f32(i % 5), 1000.0f + 30.0f * f32(i)));
      shells.push_back(s);
    }
  }
  ~Scene() {
    for (uWpShell* s : shells) delete s;
    shots.clear();
    delete collision;
  }
  void addMesh(SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    auto m = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *m);
    collision->registerSbc(m.get(), 3, true, 0);
    bullet.addMesh(*m);
    meshes.push_back(std::move(m));
  }

  // Our frame: every shot one segment step from its start, every projectile
  // one flight step from its start.
  void frame() {
    for (u32 i = 0; i < kShotNum; ++i) {
      // Back at its start, flying (launched once, when the scene was made).
      uWpShellCommon& shot = *shots[i];
      shot.mPos = shotFrom[i];
      shot.setStep(uWpShellCommon::kStageFly);
      shot.moveActive();
    }
    for (u32 i = 0; i < shells.size(); ++i) {
      uWpShell& s = *shells[i];
      s.mPos = shellFrom[i];
      s.mHistory[0].mPos = shellFrom[i];
      s.mSweepStep = 0;
      s.moveActive();
    }
    havok.drain();
  }

  // Bullet's frame: the same segment arithmetic on a vector, a rayTest per
  // shot segment and two per projectile path (the wall and the surface test).
  void bulletFrame(u32* hits) {
    u32 n = 0;
    for (u32 i = 0; i < kShotNum; ++i) {
      const ZeVector3 d = shotTo[i] - shotFrom[i];
      const f32 length = d.length();
      refEnd[i] = length > kStepLength ? shotFrom[i] + d * (kStepLength / length) : shotTo[i];
      n += rayHits(shotFrom[i], refEnd[i]);
    }
    for (u32 i = 0; i < shells.size(); ++i) {
      refPos[i] = shellFrom[i] + ZeVector3(65.0f, 0, 0);
      n += rayHits(shellFrom[i], refPos[i]);
      n += rayHits(shellFrom[i], refPos[i]);
    }
    if (hits) *hits = n;
  }
  u32 rayHits(const ZeVector3& a, const ZeVector3& b) { return bullet.rayHits(a, b) ? 1 : 0; }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Before timing: every segment's wall answer is Bullet's, and a frame moves
// the shots and the projectiles where the vector arithmetic puts them.
bool sameAsBullet(Scene& s) {
  s.refPos.resize(s.shells.size());
  s.refEnd.resize(kShotNum);
  s.frame();
  s.bulletFrame(nullptr);
  u32 differ = 0, hits = 0;
  for (u32 i = 0; i < kShotNum; ++i) {
    ZeVector3 point;
    ZePlane plane;
    const bool ours = s.collision->checkLine(ZeSegment(s.shotFrom[i], s.refEnd[i]), &point, &plane, nullptr, 2,
                                             uWpShell::kMaskWall, 0) != 0;
    const bool theirs = s.rayHits(s.shotFrom[i], s.refEnd[i]) != 0;
    hits += ours ? 1 : 0;
    const ZeVector3 d = s.shots[i]->mPos - s.refEnd[i];
    if (ours != theirs || d.length() > 1e-2f) ++differ;
  }
  for (u32 i = 0; i < s.shells.size(); ++i) {
    const ZeVector3 d = s.shells[i]->mPos - s.refPos[i];
    if (d.length() > 1e-2f || s.shells[i]->getStep() != uWpShell::kStageFlight) ++differ;
  }
  std::printf("shots: %u of %u end in the wall; %u answers or places differ from Bullet's side\n", hits, kShotNum, differ);
  return differ == 0 && hits > 0;
}

void BM_ShotsAndShellsFrame(benchmark::State& state) {
  Scene& s = scene();
  s.frame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    s.frame();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = double(benchHeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_ShotsAndShellsFrame);

void BM_BulletShotsAndShellsFrame(benchmark::State& state) {
  Scene& s = scene();
  u32 hits = 0;
  for (auto _ : state) {
    s.bulletFrame(&hits);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_BulletShotsAndShellsFrame);

// A shot from the pool: taken, launched, stepped to its end and returned.
void BM_ShotCycle(benchmark::State& state) {
  Scene& s = scene();
  sShell pool;
  pool.createShells();
  for (s32 i = 0; i < sShell::kShellNum; ++i) pool.getShell(i)->init();
  const auto cycle = [&] {
    uWpShellCommon* shot = pool.takeShell();
    if (!shot) return;
    shot->launch(s.shotFrom[0], s.shotTo[0], kStepLength, nullptr);
    shot->moveActive();
    shot->returnToPool();
  };
  cycle();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) cycle();
  state.counters["allocs/cycle"] = double(benchHeapAllocations() - before) / double(state.iterations());
  pool.killAllShells();
}
BENCHMARK(BM_ShotCycle);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameAsBullet(scene())) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_ShotsAndShellsFrame", "BM_BulletShotsAndShellsFrame", 1.0,
           "100 shots and 50 projectiles vs btCollisionWorld::rayTest and the same arithmetic"},
      },
      {
          {"BM_ShotsAndShellsFrame", "allocs/frame", 0, "a frame of shots allocates nothing"},
          {"BM_ShotCycle", "allocs/cycle", 0, "a pooled shot's take, launch and return allocate nothing"},
      });
}
