// A seeded crowd of 64 pawns on a flat test stage, pushed out of each other
// and kept on the floor each frame, run two ways: by the game's collision
// system (pair step, push-out sets, stage push-out), and by Bullet (broadphase
// overlaps and narrowphase contacts fed to the same push-out arithmetic, a
// sphere sweep and a ground ray on the same triangles). Shared by the tests
// and the benchmarks; no test framework here.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "core/unit/uCoord.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/adjust/cScrAdj.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace pawncrowd {

constexpr u32 kSide = 8, kPawnNum = kSide * kSide;
// Neighbours along a row or column overlap by 4 to 12, diagonals never: each
// pawn touches 2 (corner), 3 (edge) or 4 others.
constexpr f32 kRadius = 30.0f, kSpacing = 52.0f, kJitter = 2.0f;
constexpr f32 kSphereY = 50.0f, kCapsuleLow = 20.0f, kCapsuleHigh = 80.0f;
constexpr f32 kOriginX = -420.0f, kOriginZ = -200.0f;
// Stage push-out: a sphere of 10 at the feet, ground reach 30 up and 15 down.
constexpr f32 kScrRadius = 10.0f, kScrHeight = 100.0f, kProbeTop = 30.0f, kProbeBottom = -15.0f;
constexpr u32 kStageFilter = 0x3fffff00, kTriangleAttr = 0x100, kStageType = 3;
// Floor-facing sweep hits are left to the ground probe.
constexpr f32 kFloorNormalY = 0.7f;

// The flat stage (floor, wall at x = 100, ceiling) for both sides.
class Stage {
public:
  Stage() : mpSystem(new sNoxCollision()) {
    add(SbcTestMeshes::floor(500.0f, 0.0f));
    add(SbcTestMeshes::wall(100.0f, 500.0f, 400.0f));
    add(SbcTestMeshes::ceiling(300.0f, 500.0f));
    mpShape = std::make_unique<btBvhTriangleMeshShape>(&mTriangles, true);
    mObject.setCollisionShape(mpShape.get());
    mWorld.addCollisionObject(&mObject);
    mWorld.updateAabbs();
  }
  ~Stage() { delete mpSystem; }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  sNoxCollision& system() { return *mpSystem; }
  btCollisionWorld& bullet() { return mWorld; }

private:
  void add(SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts) {
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kTriangleAttr;
      for (const SbcBuilder::Triangle& tri : part.mTriangles) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
          const ZeVector3& p = part.mVertices[tri.mVertex[k]];
          v[k] = btVector3(p.x, p.y, p.z);
        }
        mTriangles.addTriangle(v[0], v[1], v[2]);
      }
    }
    auto collision = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *collision);
    mpSystem->registerSbc(collision.get(), kStageType, true, 0);
    mMeshes.push_back(std::move(collision));
  }

  sNoxCollision* mpSystem;
  std::vector<std::unique_ptr<rCollision>> mMeshes;
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btCollisionWorld mWorld{&mDispatcher, &mBroadphase, &mConfig};
  btTriangleMesh mTriangles;
  std::unique_ptr<btBvhTriangleMeshShape> mpShape;
  btCollisionObject mObject;
};

struct Pawn {
  uCoord unit;
  cObjAdj set;
  cScrAdj scr;
  ZeVector3 home;
  ZeVector3 out;
  ZeVector3 oldProbe;  // Bullet's side: the last swept point
  bool capsule = false;
  btCollisionObject object;
  cObjAdj::Node* node() const { return set.getNode(0); }
};

// The crowd of one side. Seeded: every drawn value goes into its own variable.
class Crowd {
public:
  Crowd(u32 seed, bool bullet) : mbBullet(bullet) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<f32> jitter(-kJitter, kJitter);
    std::uniform_int_distribution<int> weight(0, 2);
    constexpr f32 kWeights[] = {100.0f, 150.0f, 250.0f};
    for (u32 i = 0; i < kPawnNum; ++i) {
      const f32 dx = jitter(random);
      const f32 dz = jitter(random);
      const int w = weight(random);
      auto pawn = std::make_unique<Pawn>();
      pawn->capsule = (i / kSide) % 2 == 1;
      pawn->home = ZeVector3(kOriginX + f32(i % kSide) * kSpacing + dx, 0, kOriginZ + f32(i / kSide) * kSpacing + dz);
      setUp(*pawn, kWeights[w]);
      mPawns.push_back(std::move(pawn));
    }
    if (mbBullet) {
      for (auto& pawn : mPawns) {
        pawn->object.setCollisionShape(pawn->capsule ? static_cast<btCollisionShape*>(&mCapsule) : &mSphere);
        pawn->object.setUserPointer(pawn.get());
        mWorld.addCollisionObject(&pawn->object);
      }
    }
  }
  ~Crowd() {
    if (mbBullet)
      for (auto& pawn : mPawns) mWorld.removeCollisionObject(&pawn->object);
  }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  const Pawn& pawn(u32 i) const { return *mPawns[i]; }
  Pawn& pawn(u32 i) { return *mPawns[i]; }

  // One frame of the unit manager's order: every pawn walks back to its place
  // and takes last frame's push and the stage push-out; then the nodes are
  // entered and the pair step (or Bullet) finds this frame's contacts.
  void frame(Stage& stage) {
    if (!mbBullet) stage.system().beginFrame();
    for (auto& pawn : mPawns) move(stage, *pawn);
    if (mbBullet) {
      bulletContacts();
      return;
    }
    for (auto& pawn : mPawns) pawn->set.frameBegin(true);
    stage.system().move();
  }

private:
  void setUp(Pawn& pawn, f32 weight) {
    pawn.unit.mPos = pawn.home;
    place(pawn, pawn.home);
    pawn.set.setup(&pawn.unit, 1);
    const u32 shape = pawn.capsule ? cNoxTree::kShapeCapsule : cNoxTree::kShapeSphere;
    cObjAdj::Node* node = pawn.set.addNode(cObjAdj::Node::kTypeActive, cObjAdj::Node::kDefaultPri, shape);
    node->setJnt0(cNoxTree::Node::kJointWorld);
    node->setJnt1(cNoxTree::Node::kJointWorld);
    node->setOffset(0, ZeVector3(0, pawn.capsule ? kCapsuleLow : kSphereY, 0));
    node->setOffset(1, ZeVector3(0, pawn.capsule ? kCapsuleHigh : kSphereY, 0));
    node->mRadius = kRadius;
    node->mWeight = weight;
    node->mEntry = true;
    pawn.set.mInitCalc = true;  // both sides find contacts from the first frame
    pawn.scr.setup(kScrRadius, kScrHeight, ZeVector3(), kStageFilter);
    pawn.oldProbe = pawn.home;
  }

  void place(Pawn& pawn, const ZeVector3& p) {
    pawn.unit.mPos = p;
    pawn.unit.mWorldMat.m[3] = ZeVector4{p.x, p.y, p.z, 1};
    const f32 y = pawn.capsule ? 0.5f * (kCapsuleLow + kCapsuleHigh) : kSphereY;
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(p.x, p.y + y, p.z));
    pawn.object.setWorldTransform(t);
  }

  void move(Stage& stage, Pawn& pawn) {
    ZeVector3 p = pawn.home;
    pawn.set.applyAdjust(p, ZeVector3(), false, false);
    if (mbBullet)
      bulletStage(stage, pawn, p);
    else
      pawn.scr.adjust(p, ZeQuaternion{}, kIdentity, kProbeTop, kProbeBottom, 0);
    pawn.out = p;
    place(pawn, p);
  }

  // The stage push-out on Bullet: the feet sphere swept from its last place
  // (a wall or ceiling stops it; the floor is the ground ray's), then the
  // ground ray puts the feet on the floor.
  void bulletStage(Stage& stage, Pawn& pawn, ZeVector3& p) {
    btCollisionWorld& world = stage.bullet();
    const btVector3 from(pawn.oldProbe.x, pawn.oldProbe.y + kScrRadius, pawn.oldProbe.z);
    const btVector3 to(p.x, p.y + kScrRadius, p.z);
    if ((to - from).length2() > 0) {
      btTransform a, b;
      a.setIdentity();
      b.setIdentity();
      a.setOrigin(from);
      b.setOrigin(to);
      btCollisionWorld::ClosestConvexResultCallback sweep(from, to);
      world.convexSweepTest(&mScrSphere, a, b, sweep);
      if (sweep.hasHit() && sweep.m_hitNormalWorld.y() < kFloorNormalY) {
        const btVector3 stop = from.lerp(to, sweep.m_closestHitFraction);
        p = ZeVector3(stop.x(), stop.y() - kScrRadius, stop.z());
      }
    }
    pawn.oldProbe = p;
    const btVector3 top(p.x, p.y + kProbeTop, p.z), bottom(p.x, p.y + kProbeBottom, p.z);
    btCollisionWorld::ClosestRayResultCallback ray(top, bottom);
    world.rayTest(top, bottom, ray);
    if (ray.hasHit()) p.y = ray.m_hitPointWorld.y();
  }

  // Bullet's pairs and contacts into the push-out nodes, as the pair step
  // would deliver them: the deepest point of each manifold, both ways.
  void bulletContacts() {
    for (auto& pawn : mPawns) {
      pawn->set.mAdjVec = ZeVector3();
      pawn->set.mAdjNum = 0;
      pawn->set.mpAdjUnit.clear();
      pawn->node()->clearContacts();
      pawn->node()->mActiveOld = true;
    }
    mWorld.performDiscreteCollisionDetection();
    btDispatcher* dispatcher = mWorld.getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
      if (manifold->getNumContacts() == 0) continue;
      int deepest = 0;
      for (int c = 1; c < manifold->getNumContacts(); ++c)
        if (manifold->getContactPoint(c).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = c;
      const btManifoldPoint& point = manifold->getContactPoint(deepest);
      if (point.getDistance() >= 0) continue;
      auto* a = static_cast<Pawn*>(manifold->getBody0()->getUserPointer());
      auto* b = static_cast<Pawn*>(manifold->getBody1()->getUserPointer());
      const btVector3& n = point.m_normalWorldOnB;  // from b toward a
      ZeContact contact;
      contact.distance = -point.getDistance();
      contact.point = ZeVector3(point.m_positionWorldOnA.x(), point.m_positionWorldOnA.y(), point.m_positionWorldOnA.z());
      contact.normal = ZeVector3(-n.x(), -n.y(), -n.z());
      a->node()->addContact(b->node(), contact);
      contact.point = ZeVector3(point.m_positionWorldOnB.x(), point.m_positionWorldOnB.y(), point.m_positionWorldOnB.z());
      contact.normal = ZeVector3(n.x(), n.y(), n.z());
      b->node()->addContact(a->node(), contact);
    }
  }

  static inline const ZeMatrix kIdentity{};
  bool mbBullet;
  std::vector<std::unique_ptr<Pawn>> mPawns;
  btSphereShape mSphere{kRadius};
  btCapsuleShape mCapsule{kRadius, kCapsuleHigh - kCapsuleLow};
  btSphereShape mScrSphere{kScrRadius};
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btCollisionWorld mWorld{&mDispatcher, &mBroadphase, &mConfig};
};

}  // namespace pawncrowd
