// The play camera's corrections and area search beside plain references.
// Wall avoidance: one controller whose adjusting priority-4 callback view is
// pulled in front of a 20,000-triangle stage, 20 placed objects and 10
// enemies, for 64 seeded poses a frame, beside Bullet's convexSweepTest (the
// stage) and objectQuerySingle (each object and enemy sphere) of the same
// spheres on the same shapes in the same order; the eyes are checked equal
// first and the frames must not allocate. Area search: four controllers over
// 64 entries beside a plain loop of the same passes and containment tests.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchWalledStage.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kTerrainTriangles = 20000;
// The first 20 poses each place an object on their view line and the next 10 an enemy, so kPoseNum
// must be at least 30 to fill both.
constexpr u32 kPoseNum = 64, kObjectNum = 20, kEnemyNum = 10;
constexpr f32 kObjectRadius = 30.0f, kEnemyRadius = 40.0f;
constexpr f32 kStopShort = 0.01f;  // the stage cast stops this far short of its contact

class tBenchObject : public uObjModel {
  ZE_DTI_DECLARE(tBenchObject)
};
class tBenchEnemy : public uEnemy {
  ZE_DTI_DECLARE(tBenchEnemy)
};
ZE_DTI_DEFINE(tBenchObject, uObjModel, 0, 0x06777800)
ZE_DTI_DEFINE(tBenchEnemy, uEnemy, 0, 0x03777800)

s32 noCallback(void*, uCameraCallback::Request*) { return 0; }

struct Pose {
  ZeVector3 eye, target;
};

// The camera points into itself through mpLive, so the scene has to stay at one address;
// wallScene() builds it in place.
struct WallScene {
  std::unique_ptr<sMain> main;
  std::unique_ptr<sUnit> units;
  sNoxCollision* stage = nullptr;
  rCollision mesh;
  BenchBulletStage bullet;
  std::vector<Pose> poses;
  std::vector<ZeVector3> objects, enemies;  // sphere centres in unit-line order
  uCameraCtrl camera;

  template <class Pawn>
  Pawn* spawn(u32 line, const ZeVector3& centre, f32 radius) {
    // Returns null after deleting the pawn if the line refuses it. On success the pawn stays in
    // the unit line and nothing here deletes it.
    auto* pawn = new Pawn;
    if (!sUnit::get()->addUnit(line, pawn)) {
      delete pawn;
      return nullptr;
    }
    pawn->setState(cUnit::kStateActive);
    // One node with one sphere is all a pawn gets; the constructor later reads back node 0, shape
    // 0, and depends on this.
    pawn->mObjAdj.setup(pawn, 1);
    if (cObjAdj::Node* node = pawn->mObjAdj.addNode(0, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeSphere)) {
      node->setShapeFromPoints(radius, &centre, nullptr);
      node->mEntry = true;
    }
    return pawn;
  }

  WallScene() {
    main = std::make_unique<sMain>();
    main->setFrameWait(false);
    // A second sUnit is avoided when one already exists. Since units is declared after main, it is
    // destroyed first.
    if (!sUnit::get()) units = std::make_unique<sUnit>();
    stage = new sNoxCollision();
    // Fills the engine's stage and Bullet's from the same triangles. It has to run before
    // groundUnder() is asked for heights.
    buildWalledStage(SbcTestMeshes::terrain(kTerrainTriangles, 5000, 1), &mesh, stage, &bullet);
    // Seeded poses: a target 120 above the ground, the eye 300 away and 80
    // higher, often behind a hill; objects and enemies on some view lines.
    std::mt19937 random(120);
    std::uniform_real_distribution<f32> across(-4000, 4000), turn(0, 6.2831853f);
    for (u32 i = 0; i < kPoseNum; ++i) {
      // Separate statements fix the order of the draws, so the seed gives the same poses in every
      // run with the same library.
      const f32 x = across(random);
      const f32 z = across(random);
      const f32 yaw = turn(random);
      const ZeVector3 target = groundUnder(stage, x, z) + ZeVector3(0, 120, 0);
      const ZeVector3 eye = target + ZeVector3(300 * std::sin(yaw), 80, 300 * std::cos(yaw));
      poses.push_back({eye, target});
      // Places the centre 30 to 65 percent of the way from target to eye. The line is about 310
      // long, so i = 7 lands some 202 from the target.
      const f32 along = 0.3f + 0.05f * f32(i % 8);
      if (i < kObjectNum) objects.push_back(target + (eye - target) * along);
      else if (i < kObjectNum + kEnemyNum) enemies.push_back(target + (eye - target) * along);
    }
    for (const ZeVector3& c : objects) spawn<tBenchObject>(sObjModel::kMoveLine, c, kObjectRadius);
    for (const ZeVector3& c : enemies) spawn<tBenchEnemy>(9, c, kEnemyRadius)->mCameraPush = 1;
    uEnemy::sCameraPushSwitch = 1;
    // The order the passes walk the lines in.
    objects.clear();
    enemies.clear();
    for (u32 line : {u32(sObjModel::kMoveLine), 9u})
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext) {
        const auto* shape = static_cast<const uPawn*>(unit)->mObjAdj.getNode(0)->getShape(0);
        const ZeSphere& s = static_cast<const ZeGeomSphere*>(shape)->mSphere;
        (line == 9 ? enemies : objects).push_back(ZeVector3(s.c.x, s.c.y, s.c.z));
      }
    // A view that asks for the walls through a priority-4 callback.
    camera.addCallback(&noCallback, nullptr, uCameraCtrl::kPriorityPlayerState);
    // The live view is set by hand, because ours() calls adjustToWalls() directly and no update()
    // runs on this camera.
    camera.mpLive = &camera.mCallback;
    camera.mCallback.mbAdjust = true;
    camera.mbInitial = false;
    camera.mbRaise = false;
  }
  // The whole pose is set again on each call, since the adjustment overwrites mCameraPos and
  // pushes would otherwise pile up from one pose to the next.
  ZeVector3 ours(const Pose& p) {
    camera.mCameraPos = p.eye;
    camera.mTargetPos = p.target;
    camera.mCameraUp = ZeVector3(0, 1, 0);
    camera.adjustToWalls();
    return camera.mCameraPos;
  }
};

WallScene& wallScene() {
  static WallScene s;
  return s;
}

// ---- Bullet's side: the same spheres swept by the same steps.
struct BulletWalls {
  // The radii come from the controller's own settings, so a change there reaches both sides.
  btSphereShape stageSphere{uCameraCtrl::sAdjust.mAdjustScr};
  btSphereShape objectSphere{uCameraCtrl::sAdjust.mAdjustObj};
  btSphereShape enemySphere{uCameraCtrl::sAdjust.mAdjustEm};
  // Collision objects hold raw pointers to these shapes. Each shape has its own allocation, so
  // growth of the vector does not move it, and the shapes are declared first so that they outlive
  // the objects.
  std::vector<std::unique_ptr<btSphereShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects, enemies;

  explicit BulletWalls(const WallScene& s) {
    auto make = [&](const ZeVector3& c, f32 r, std::vector<std::unique_ptr<btCollisionObject>>& out) {
      shapes.push_back(std::make_unique<btSphereShape>(r));
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shapes.back().get());
      btTransform at;
      at.setIdentity();
      at.setOrigin(btVector3(c.x, c.y, c.z));
      object->setWorldTransform(at);
      out.push_back(std::move(object));
    };
    for (const ZeVector3& c : s.objects) make(c, kObjectRadius, objects);
    for (const ZeVector3& c : s.enemies) make(c, kEnemyRadius, enemies);
  }
  static btTransform at(const btVector3& p) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(p);
    return t;
  }
  // The closest fraction of the sphere's sweep against one object; 1 none.
  static btScalar single(const btSphereShape& sphere, const btVector3& from, const btVector3& to,
                         btCollisionObject& object) {
    // The result is a fraction of the path from 0 to 1, and 1 stands for no hit, which lets
    // callers test f < 1.
    btCollisionWorld::ClosestConvexResultCallback result(from, to);
    btCollisionWorld::objectQuerySingle(&sphere, at(from), at(to), &object, object.getCollisionShape(),
                                        object.getWorldTransform(), result, 0);
    return result.hasHit() ? result.m_closestHitFraction : 1;
  }
  // The stage pass runs first, then objects, then enemies, each starting from the eye the previous
  // one left. Changing the order would change the result.
  ZeVector3 run(BenchBulletStage& stage, const Pose& p) {
    const btVector3 anchor(p.target.x, p.target.y, p.target.z);
    btVector3 eye(p.eye.x, p.eye.y, p.eye.z);
    {
      btCollisionWorld::ClosestConvexResultCallback sweep(anchor, eye);
      stage.world.convexSweepTest(&stageSphere, at(anchor), at(eye), sweep);
      if (sweep.hasHit()) {
        const btVector3 d = eye - anchor;
        const btScalar length = d.length();
        // The fraction is turned into a distance to take off the gap. A hit at 0.5 of a 310.5
        // sweep puts the eye 155.24 from the anchor.
        eye = anchor + d * ((sweep.m_closestHitFraction * length - kStopShort) / length);
      }
    }
    // Sweeps against pawns start 1.1 radii out from the anchor along the view line, and still
    // travel its full length.
    const f32 startOut = 1.1f;
    btScalar best = FLT_MAX;
    for (auto& object : objects) {
      // Recomputed for each object, because an earlier hit may have shortened the line.
      const btVector3 m = eye - anchor;
      // Too short a line has no usable direction to normalise, so the eye stays.
      if (m.length() < 0.01f) continue;
      const btVector3 start = anchor + m.normalized() * (objectSphere.getRadius() * startOut);
      const btScalar f = single(objectSphere, start, start + m, *object);
      if (f >= 1) continue;
      const btVector3 centre = start + m * f;
      const btScalar d = (centre - anchor).length2();
      // A hit counts only if it lies closer to the anchor than the best so far. Squared distances
      // are enough for the comparison.
      if (d < best) {
        best = d;
        eye = centre;
      }
    }
    // Unlike objects, enemies have no nearest test: each hit moves the eye at once, and the next
    // enemy is swept along the new line.
    for (auto& enemy : enemies) {
      const btVector3 m = eye - anchor;
      if (m.length() < 0.01f) continue;
      const btVector3 start = anchor + m.normalized() * (enemySphere.getRadius() * startOut);
      const btScalar reach = enemySphere.getRadius() + static_cast<btSphereShape*>(enemy->getCollisionShape())->getRadius();
      // An enemy that the sphere already touches at its start is skipped, so it cannot pull the
      // eye onto the start point.
      if ((start - enemy->getWorldTransform().getOrigin()).length() <= reach) continue;
      const btScalar f = single(enemySphere, start, start + m, *enemy);
      if (f < 1) eye = start + m * f;
    }
    return ZeVector3(eye.x(), eye.y(), eye.z());
  }
};

// Asking for wallScene() here makes sure the scene exists before its centres are copied.
BulletWalls& bulletWalls() {
  static BulletWalls b(wallScene());
  return b;
}

bool sameEyes() {
  WallScene& s = wallScene();
  BulletWalls& b = bulletWalls();
  u32 differ = 0, moved = 0;
  f32 worst = 0;
  for (const Pose& p : s.poses) {
    const ZeVector3 a = s.ours(p), r = b.run(s.bullet, p);
    const f32 gap = (a - r).length();
    worst = std::fmax(worst, gap);
    // The tolerance grows with the view line: at a length of 310.5 it is about 0.0031, and it
    // never falls below 0.001.
    if (gap > 1e-3f * std::fmax(1.0f, (p.eye - p.target).length() / 100.0f)) ++differ;
    // Counted for the printed report alone; the result depends on differ.
    if ((a - p.eye).length() > 0.1f) ++moved;
  }
  std::printf("wall avoidance: %u of %u eyes pushed; %u differ from Bullet's (largest gap %.5f)\n", moved, kPoseNum,
              differ, worst);
  return differ == 0;
}

void BM_CameraWalls(benchmark::State& state) {
  WallScene& s = wallScene();
  // Read after wallScene(), so allocations made while building the scene are not counted.
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (const Pose& p : s.poses) benchmark::DoNotOptimize(s.ours(p));
  // A frame here means one pose, so the total is divided by iterations times 64.
  state.counters["allocs/frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations() * kPoseNum);
}
BENCHMARK(BM_CameraWalls)->Unit(benchmark::kMicrosecond);

void BM_BulletCameraWalls(benchmark::State& state) {
  WallScene& s = wallScene();
  BulletWalls& b = bulletWalls();
  for (auto _ : state)
    for (const Pose& p : s.poses) benchmark::DoNotOptimize(b.run(s.bullet, p));
}
BENCHMARK(BM_BulletCameraWalls)->Unit(benchmark::kMicrosecond);

// ---- Area search: 64 entries, four controllers, 1,000 frames of walking.

constexpr u32 kEntryNum = 64, kWalkers = 4, kAreaFrames = 1000;

// Entries and walkers come from a fixed seed and closed formulas, so the controller and the plain
// loop search the same areas at the same positions.
struct AreaScene {
  rAHCamera* list = new rAHCamera;
  std::unique_ptr<uBenchPlainPlayer> players[kWalkers];
  std::unique_ptr<uCameraCtrl> cameras[kWalkers];
  AreaScene() {
    std::mt19937 random(64);
    std::uniform_real_distribution<f32> across(-2000, 2000), size(100, 400);
    for (u32 n = 0; n < kEntryNum; ++n) {
      const f32 x = across(random);
      const f32 z = across(random);
      const f32 r = size(random);
      auto* element = new AHCameraElement;
      element->setInfo(new AHCameraInfo);  // type 0: the shoulder camera as it is
      auto* area = new AHCameraArea;
      // The number equals the entry's index, which lets area numbers be compared directly with the
      // plain loop's indices.
      area->No = s32(n);
      // Gives 8 priority entries (0, 8, up to 56), 5 that are not searched (11, 22, 33, 44, 55)
      // and 51 ordinary ones. Entry 0 meets both conditions and becomes a priority entry.
      area->Attr = n % 8 == 0 ? uCameraCtrl::kAttrPriority : (n % 11 == 0 ? uCameraCtrl::kAttrNoSearch : 0);
      auto* cylinder = static_cast<AHShapeCylinder*>(AreaHitShape::createByType(AreaHitShape::kCylinder));
      cylinder->mCenterPos = ZeVector3(x, -50, z);
      cylinder->mRadius = r;
      area->Array.push(cylinder);
      element->setArea(area);
      list->addElement(element);
    }
    uCameraCtrl::setStageCameraList(list);
    // Gives up this scene's reference after handing the list over; from here on the benchmarks
    // reach it through getStageCameras().
    list->release();
    for (u32 i = 0; i < kWalkers; ++i) {
      players[i] = std::make_unique<uBenchPlainPlayer>();
      players[i]->mPlayerNo = u8(i);
      cameras[i] = std::make_unique<uCameraCtrl>();
      cameras[i]->mpParent = players[i].get();
    }
  }
  // The two axes run at different rates, so the path keeps crossing new areas. It stays within
  // 1800 of the origin, while area centres reach out to 2000.
  static ZeVector3 walk(u32 i, u32 f) {
    const f32 t = f32(f) * 0.01f + f32(i) * 1.7f;
    return ZeVector3(1800 * std::sin(t), 0, 1800 * std::cos(1.3f * t));
  }
  // Has to run before updateAreaCamera() for the same frame, because the controllers get the walk
  // through their players' matrices.
  void place(u32 f) {
    for (u32 i = 0; i < kWalkers; ++i) {
      const ZeVector3 p = walk(i, f);
      players[i]->mWorldMat.m[3] = ZeVector4(p.x, p.y, p.z, 1);
    }
  }
};

AreaScene& areaScene() {
  static AreaScene s;
  return s;
}

// The reference: the same three passes over the list's entries and shapes,
// with the area numbers kept in plain arrays.
struct PlainSearch {
  // Current and previous area of each walker, with -1 for none. The arrays start without values,
  // so reset() must come before the first step().
  s32 areaNo[kWalkers], areaOld[kWalkers];
  void reset() {
    for (u32 i = 0; i < kWalkers; ++i) areaNo[i] = areaOld[i] = -1;
  }
  // An area is the union of its shapes: one hit is enough, and an area without shapes contains
  // nothing.
  static bool inside(const AHCameraArea& a, const ZeVector3& p) {
    for (u32 s = 0; s < a.getShapeNum(); ++s)
      if (a.getShape(s)->isInsideDirect(p)) return true;
    return false;
  }
  u32 step(const rAHCamera& list, u32 i, const ZeVector3& p) {
    const u32 bit = 1u << i, num = list.getCameraNum();
    auto pass = [&](bool priority) {
      s32 found = -1;
      // The loop does not stop at a match, so the last one wins: if entries 3 and 9 both contain
      // the point, the result is 9.
      for (u32 n = 0; n < num; ++n) {
        const AHCameraArea* a = list.getArea(n);
        if (!a || (a->Attr & 0x81) || (priority && !(a->Attr & 0x4)) || !(a->Target & bit)) continue;
        if (inside(*a, p)) found = s32(n);
      }
      return found;
    };
    // Priority areas are searched first and can take over even while the player is still inside
    // the current area.
    s32 c = pass(true);
    if (c < 0) {
      const AHCameraArea* cur = areaNo[i] >= 0 ? list.getArea(u32(areaNo[i])) : nullptr;
      // Stays in the current area without a full search, but only once areaOld is set. From -1/-1,
      // entering area 5 gives old -1 and current 5, so the next step searches again; if it finds 5
      // once more, old becomes 5 and the area holds from then on.
      if (areaOld[i] != -1 && cur && !(cur->Attr & 0x80) && inside(*cur, p)) return 2;
      c = pass(false);
    }
    // The old number must be saved before it is overwritten. The early return above skips this,
    // leaving both numbers unchanged.
    areaOld[i] = areaNo[i];
    areaNo[i] = c;
    return 2;
  }
};

bool sameAreas() {
  AreaScene& s = areaScene();
  PlainSearch plain;
  plain.reset();
  u32 differ = 0, inside = 0;
  // Both searches depend on their history, so they advance together from frame 0 and are compared
  // on every player frame, not just at the end.
  for (u32 f = 0; f < kAreaFrames; ++f) {
    s.place(f);
    for (u32 i = 0; i < kWalkers; ++i) {
      s.cameras[i]->updateAreaCamera();
      plain.step(*uCameraCtrl::getStageCameras(), i, AreaScene::walk(i, f));
      if (s.cameras[i]->mAreaNo != plain.areaNo[i]) ++differ;
      if (plain.areaNo[i] >= 0) ++inside;
    }
  }
  std::printf("area search: %u of %u player frames in an area; %u differ from the plain loop\n", inside,
              kAreaFrames * kWalkers, differ);
  return differ == 0;
}

void BM_AreaSearch(benchmark::State& state) {
  AreaScene& s = areaScene();
  for (auto _ : state)
    for (u32 f = 0; f < kAreaFrames; ++f) {
      // Placing the walkers is part of the timed work; the plain loop likewise computes walk()
      // inside its own.
      s.place(f);
      for (auto& camera : s.cameras) benchmark::DoNotOptimize(camera->updateAreaCamera());
    }
}
BENCHMARK(BM_AreaSearch)->Unit(benchmark::kMillisecond);

void BM_PlainAreaSearch(benchmark::State& state) {
  // Relies on areaScene() having installed the list, which happens in sameAreas() before any
  // benchmark runs.
  const rAHCamera& list = *uCameraCtrl::getStageCameras();
  PlainSearch plain;
  plain.reset();
  for (auto _ : state)
    for (u32 f = 0; f < kAreaFrames; ++f)
      for (u32 i = 0; i < kWalkers; ++i) benchmark::DoNotOptimize(plain.step(list, i, AreaScene::walk(i, f)));
}
BENCHMARK(BM_PlainAreaSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both checks run before either result is tested, so one failure does not hide the other's
  // report.
  const bool walls = sameEyes();
  const bool areas = sameAreas();
  if (!walls || !areas) return 1;
  return runBenchmarksWithRatios({{"BM_CameraWalls", "BM_BulletCameraWalls", 0.8, "camera wall avoidance"},
                                  {"BM_AreaSearch", "BM_PlainAreaSearch", 0.9, "area search, 64 entries"}},
                                 {{"BM_CameraWalls", "allocs/frame", 0, "heap allocations per frame"}});
}
