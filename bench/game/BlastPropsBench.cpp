// The explosives and loose props beside plain Bullet on the same work:
// - 50 barrels blowing up at once over 400 crates resting on a floor: each
//   barrel's blast sphere (its node 3, 5 m) goes through the game's blast
//   pass (the bodies inside, a sight ray to each, the push by distance),
//   then one step; Bullet does it with contactTest of the same spheres, an
//   all-hits rayTest to each body found, the same push and stepSimulation.
//   One frame is timed, every crate placed back at rest before it (untimed);
//   before timing, both sides must have reached the same crates, and one
//   frame of each runs untimed (the passes' lists grown).
// - 20 corpses going limp: each corpse's ragdoll start builds its ten bodies
//   and nine cone constraints from its collision, 30 frames of steps drive
//   the model from the bodies, then the corpses go; Bullet makes the same
//   bodies and constraints directly and steps them as long.
// - 200 resting drums (rolling objects) and 50 impulses a frame through the
//   rolling family's push, beside Bullet's applyCentralImpulse; the ratio
//   is printed.
// One world at a time: the game's physics system hands Bullet its own
// allocator while it runs.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchHkx.h"
#include "bench/common/BenchObjectRoot.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmHavok.h"
#include "game/object/uOmRoll.h"
#include "game/view/collision/sNoxCollision.h"
#include "resource/sResource.h"

namespace {

// The one time step for everything here: it goes to the game through the frame state and sFps, and
// to Bullet as the length of stepSimulation. If the two sides stepped by different lengths,
// neither their results nor their times could be compared.
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kFloorHalf = 60.0f;

// The callback given to setFrameSource, whose context argument it ignores.
sNoxHavok::FrameState propsFrame(void*) {
  sNoxHavok::FrameState state;
  state.mDeltaSec = kDt;
  state.mStageNo = 108;  // no stage collision system here: blasts see through
  return state;
}

// Builds in memory a packfile with one cube shape, one body and one system, the system covering a
// single body from index 0 and no constraints. The caller may still change the shape before
// loading it, as the floor does.
cHkxPackfile boxFile(const char* name, f32 half, f32 mass) {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = half;
  file.mShapes.push_back(box);
  cHkxPackfile::Body body;
  body.mName = name;
  file.mNames.assign(body.mName.begin(), body.mName.end());
  // Names lie in one table, each ended by a zero byte. This body's name is the first in it, so no
  // offset is written.
  file.mNames.push_back(0);
  body.mMass = mass;
  file.mBodies.push_back(body);
  file.mSystems.push_back({0, 1, 0, 0});
  return file;
}

// The floor both sides share: a fixed box whose top is at y = 0.
struct OurFloor {
  rHkCollision* mpFile = nullptr;
  cHavok mSet;
  explicit OurFloor(phys::World* world) {
    cHkxPackfile file = boxFile("floor_1", 1.0f, 1.0f);
    // The cube is stretched into a slab with half extents 60, 0.5 and 60. Centred at y = -0.5
    // further down, its upper face comes to -0.5 + 0.5 = 0.
    file.mShapes[0].mValues[0] = file.mShapes[0].mValues[2] = kFloorHalf;
    file.mShapes[0].mValues[1] = 0.5f;
    mpFile = benchhkx::load(file);
    if (!mpFile || !world) return;
    mSet.createFromResource(mpFile, nullptr, false, false, false);
    // The file gives the body a mass of 1, so it has to be made fixed here, or the floor would
    // fall with whatever rests on it.
    world->setMotionType(mSet.getRigidBody(0), phys::kMotionFixed);
    world->setPosition(mSet.getRigidBody(0), {0.0f, -0.5f, 0.0f});
  }
  ~OurFloor() {
    // The set was created from the file, so it is cleared before the reference to the file is
    // released.
    mSet.clear();
    if (mpFile) mpFile->release();
  }
};

// Bullet's side of each scene: a world with the same floor. The world keeps pointers to the
// configuration, dispatcher, broadphase and solver, so they are declared ahead of it: members are
// destroyed in reverse order, and the world goes before the parts it uses.
struct BulletWorld {
  btDefaultCollisionConfiguration mConfiguration;
  btCollisionDispatcher mDispatcher{&mConfiguration};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfiguration};
  btBoxShape mFloorShape{btVector3(kFloorHalf, 0.5f, kFloorHalf)};
  std::unique_ptr<btRigidBody> mFloor;
  BulletWorld() {
    // The game world's gravity and solver iterations.
    mWorld.setGravity(btVector3(0, -9.8f, 0));
    mWorld.getSolverInfo().m_numIterations = 4;
    // A mass of 0 makes a Bullet body static, the counterpart of the fixed motion type on the
    // game's side.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &mFloorShape);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    mFloor = std::make_unique<btRigidBody>(info);
    mFloor->setUserIndex(-1);
    mWorld.addRigidBody(mFloor.get());
  }
  ~BulletWorld() { mWorld.removeRigidBody(mFloor.get()); }
};

// ---- 50 barrels over 400 crates

constexpr u32 kCrates = 400, kBarrels = 50;
constexpr f32 kCrateHalf = 0.25f, kCrateMass = 10.0f;
// Twenty crates to a row, 1.2 m apart: crate 0 stands at x = z = -12 and crate 399 at 19 * 1.2 -
// 12 = 10.8. The centre is half a crate above the floor, so a crate starts exactly at rest, and
// 0.7 m stays free between neighbours.
phys::Vec3 cratePlace(u32 i) { return {f32(i % 20) * 1.2f - 12.0f, kCrateHalf, f32(i / 20) * 1.2f - 12.0f}; }
// The barrels stand among the crates (metres), ten to a row.
phys::Vec3 barrelPlace(u32 b) { return {f32(b % 10) * 2.4f - 11.4f, 0.3f, f32(b / 10) * 4.8f - 10.8f}; }
// The game's table is in centimetres and Bullet's scene in metres. Reading the radius from the
// table keeps both spheres the same size if the table changes.
f32 blastRadius() { return uOmExplosive::kBlastRadius[uOmExplosive::kBlastNode] * 0.01f; }

// A barrel without its files (its class record, and so its variant, the
// barrel's): the hit file's four blast spheres, which the barrel's set-up
// sizes.
class bBarrel : public uOm0886 {
public:
  u32 getResourceCount() override { return 0; }
};

// The game's side of the blasts. Floor, crates and barrels all live in the physics system held
// here, so they are built after its init and must be gone before its shutdown.
struct OurBlasts {
  sNoxHavok mHavok;
  std::unique_ptr<OurFloor> mpFloor;
  rHkCollision* mpCrate = nullptr;
  std::vector<std::unique_ptr<uOmHavok>> mCrates;
  std::vector<std::unique_ptr<bBarrel>> mBarrels;
  OurBlasts() {
    mHavok.setFrameSource(propsFrame, nullptr);
    mHavok.init();
    phys::World* world = mHavok.getWorld();
    mpFloor = std::make_unique<OurFloor>(world);
    mpCrate = benchhkx::load(boxFile("crate_1", kCrateHalf, kCrateMass));
    if (!mpCrate || !world) return;
    for (u32 i = 0; i < kCrates; ++i) {
      auto crate = std::make_unique<uOmHavok>();
      crate->mHavok.createFromResource(mpCrate, crate.get(), false, false, false);
      crate->mHavok.setCollisionFilterInfo(1);
      // The motion type is set explicitly so that the pushes can move the crate.
      world->setMotionType(crate->mHavok.getRigidBody(0), phys::kMotionDynamic);
      world->setPosition(crate->mHavok.getRigidBody(0), cratePlace(i));
      mCrates.push_back(std::move(crate));
    }
    for (u32 b = 0; b < kBarrels; ++b) {
      auto barrel = std::make_unique<bBarrel>();
      const phys::Vec3 at = barrelPlace(b);
      // Object positions are in centimetres, physics positions in metres: barrel 0 at (-11.4, 0.3,
      // -10.8) m becomes (-1140, 30, -1080).
      barrel->mPos = ZeVector3(at.x * 100.0f, at.y * 100.0f, at.z * 100.0f);
      barrel->setState(cUnit::kStateActive);
      // The four attack nodes must be in place before init, which gives them their sizes. The
      // blast uses the one at index kBlastNode, so the order and number of nodes matter.
      barrel->mHit.setup(barrel.get(), 4, true);
      for (u32 n = 0; n < 4; ++n)
        if (cHit::Node* node = barrel->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere))
          node->setUnit(barrel.get());
      barrel->init();
      mBarrels.push_back(std::move(barrel));
    }
  }
  ~OurBlasts() {
    // Teardown runs from users to owners: barrels, the crates' body sets, the floor, then the file
    // the crates share, and the physics system last.
    mBarrels.clear();
    for (auto& crate : mCrates) crate->mHavok.clear();
    mCrates.clear();
    mpFloor.reset();
    if (mpCrate) mpCrate->release();
    mHavok.shutdown();
  }
  // Puts back position, rotation and both velocities of each crate, so that every timed frame
  // meets the same resting field and not the debris of the frame before.
  void reset() {
    phys::World* world = mHavok.getWorld();
    for (u32 i = 0; i < kCrates; ++i) {
      const phys::Handle body = mCrates[i]->mHavok.getRigidBody(0);
      world->setPosition(body, cratePlace(i));
      world->setRotation(body, {0, 0, 0, 1});
      world->setLinearVelocity(body, {0, 0, 0});
      world->setAngularVelocity(body, {0, 0, 0});
    }
  }
  void frame() {
    // All fifty blasts are queued first; the single move() then works them off and makes the step.
    for (auto& barrel : mBarrels) barrel->queueBlast();
    mHavok.move();
    for (auto& crate : mCrates) crate->mContactSe = 0;  // played
  }
  bool moving(u32 i) {
    phys::Vec3 v{0, 0, 0};
    mHavok.getWorld()->getLinearVelocity(mCrates[i]->mHavok.getRigidBody(0), &v);
    // Only horizontal speed counts as having been reached. One step of gravity alone adds 9.8 / 30
    // = 0.33 m/s downwards, which must not be taken for a push.
    return std::sqrt(v.x * v.x + v.z * v.z) > 0.5f;
  }
};

struct BulletBlasts {
  BulletWorld mBase;
  btBoxShape mBox{btVector3(kCrateHalf, kCrateHalf, kCrateHalf)};
  btSphereShape mBlast{blastRadius()};
  std::vector<std::unique_ptr<btRigidBody>> mCrates;
  std::vector<btRigidBody*> mFound;

  struct BlastBodies : btCollisionWorld::ContactResultCallback {
    btCollisionObject* mpProbe = nullptr;
    std::vector<btRigidBody*>* mpFound = nullptr;
    // Bullet calls this for each contact point, and a sphere against a box or the floor may yield
    // several. The body behind the point is noted once, so that it gets a single push from a blast
    // however many points touch it.
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // contactTest can also report points that are close but still apart; a positive distance is
      // a gap, so it does not count as inside the blast.
      if (point.getDistance() > 0) return 0;
      // The probe may come as either object of the pair, so the other one has to be picked by
      // comparison.
      const btCollisionObject* other =
          a->getCollisionObject() == mpProbe ? b->getCollisionObject() : a->getCollisionObject();
      btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(other));
      // The static floor has an inverse mass of 0 and drops out here, which also keeps the later
      // division by the inverse mass valid.
      if (body && body->getInvMass() > 0 && std::find(mpFound->begin(), mpFound->end(), body) == mpFound->end())
        mpFound->push_back(body);
      return 0;
    }
  };

  BulletBlasts() {
    btVector3 inertia(1, 1, 1);  // body sets build objects with inertia 1 about each axis
    for (u32 i = 0; i < kCrates; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kCrateMass, nullptr, &mBox, inertia);
      const phys::Vec3 at = cratePlace(i);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      mCrates.push_back(std::make_unique<btRigidBody>(info));
      mCrates.back()->setUserIndex(int(i));
      mBase.mWorld.addRigidBody(mCrates.back().get());
    }
    // A crate enters the list at most once per blast, so 400 places are enough and the list does
    // not grow inside a timed frame.
    mFound.reserve(kCrates);
  }
  ~BulletBlasts() {
    // The crates are destroyed before mBase, being declared after it, so the world must let go of
    // them first or it would hold dangling pointers.
    for (auto& body : mCrates) mBase.mWorld.removeRigidBody(body.get());
  }
  // The game's push of an explosion: up-tilted near the centre, by the mass.
  static btVector3 push(const btVector3& d, btScalar mass) {
    const btScalar distance = d.length();
    // A body right at the centre has no direction to be pushed in, and dividing by its distance
    // would give no usable vector, so it goes straight up.
    btVector3 along = distance < 1e-6f ? btVector3(0, 1, 0) : d / distance;
    btScalar factor = 20.0f;
    // Three bands: up to and including 2 m, up to and including 3 m, and beyond. For a 10 kg crate
    // 1.5 m away along x, (1, 0, 0) becomes (1, 2, 0), normalized to about (0.45, 0.89, 0), and
    // the impulse is 80 * 10 = 800 along it. At 4 m the push keeps its direction and is 20 * 10 =
    // 200.
    if (distance <= 2.0f) {
      along += btVector3(0, 2, 0);
      factor = 80.0f;
    } else if (distance <= 3.0f) {
      along += btVector3(0, 1, 0);
      factor = 40.0f;
    }
    // Multiplying by the mass makes the change of speed the same for light and heavy bodies: 80,
    // 40 or 20 m/s by band.
    return along.normalized() * (factor * mass);
  }
  void frame() {
    for (u32 b = 0; b < kBarrels; ++b) {
      const phys::Vec3 at = barrelPlace(b);
      const btVector3 c(at.x, at.y, at.z);
      // The probe is a plain collision object that is never added to the world; contactTest takes
      // it from outside, so it disturbs neither the step nor the rays.
      btCollisionObject probe;
      probe.setCollisionShape(&mBlast);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
      // The list is emptied for each barrel, so a crate within reach of several barrels is pushed
      // by each of them. Clearing keeps the reserved room.
      mFound.clear();
      BlastBodies collect;
      collect.mpProbe = &probe;
      collect.mpFound = &mFound;
      mBase.mWorld.contactTest(&probe, collect);
      // The sight line starts 0.1 m above the barrel's centre, at y = 0.4.
      const btVector3 sight = c + btVector3(0, 0.1f, 0);
      for (btRigidBody* body : mFound) {
        const btVector3 centre = body->getCenterOfMassPosition();
        // All hits are gathered, not just the closest: the crate counts as seen when it is
        // anywhere among them, so another crate standing in between does not shield it.
        btCollisionWorld::AllHitsRayResultCallback hits(sight, centre);
        mBase.mWorld.rayTest(sight, centre, hits);
        bool seen = false;
        for (int h = 0; h < hits.m_collisionObjects.size() && !seen; ++h) seen = hits.m_collisionObjects[h] == body;
        if (!seen) continue;
        // applyCentralImpulse does not wake a sleeping body, and a sleeping body would not be
        // moved by the step.
        body->activate(true);
        // The mass is recovered from its inverse: 1 / 0.1 = 10 kg.
        body->applyCentralImpulse(push(body->getWorldTransform().getOrigin() - c, 1.0f / body->getInvMass()));
      }
    }
    // With 0 substeps Bullet makes exactly one step of the length given, with no time carried over
    // and no interpolation, matching the game's single step per frame.
    mBase.mWorld.stepSimulation(kDt, 0, kDt);
  }
  void reset() {
    for (u32 i = 0; i < kCrates; ++i) {
      const phys::Vec3 at = cratePlace(i);
      btRigidBody& body = *mCrates[i];
      body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      // A crate that had come to rest may be asleep; waking it gives every frame the same start.
      body.activate(true);
    }
  }
  bool moving(u32 i) const {
    const btVector3 v = mCrates[i]->getLinearVelocity();
    // The same measure and threshold as on the game's side, since sameWork compares the two
    // answers crate by crate.
    return std::sqrt(v.x() * v.x() + v.z() * v.z()) > 0.5f;
  }
};

template <class Scene>
std::vector<bool> reachedFirst() {
  // A fresh scene has its crates still in their starting places, so no reset is needed. It is
  // destroyed on return, before the other side's world is built.
  Scene scene;
  scene.frame();
  std::vector<bool> out(kCrates);
  for (u32 i = 0; i < kCrates; ++i) out[i] = scene.moving(i);
  return out;
}

void BM_BarrelBlasts(benchmark::State& state) {
  OurBlasts scene;
  // This frame is left uncounted, so lists that grow on first use have their size before
  // allocations are measured.
  scene.frame();
  u64 news = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
    // Read after the reset, so that only the allocations of the frame itself are counted.
    const u64 before = benchHeapAllocations();
    scene.frame();
    news += benchHeapAllocations() - before;
    ++frames;
  }
  // The divisor falls back to 1 if the loop never ran.
  state.counters["allocs/frame"] = f64(news) / f64(frames ? frames : 1);
}
BENCHMARK(BM_BarrelBlasts)->Unit(benchmark::kMillisecond);

void BM_BarrelBlastsBullet(benchmark::State& state) {
  BulletBlasts scene;
  scene.frame();
  for (auto _ : state) {
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
    scene.frame();
  }
}
BENCHMARK(BM_BarrelBlastsBullet)->Unit(benchmark::kMillisecond);

// ---- 20 corpses going limp

constexpr u32 kCorpses = 20, kCorpseBodies = 10, kLimpFrames = 30;
// Half extents of a link. It is 0.4 m long in y, the same as the spacing of the bodies, so the
// links of a chain meet end to end.
constexpr f32 kLinkHalf[3] = {0.08f, 0.2f, 0.08f};

// Ten boxes down y, each joined to the one above by a cone constraint.
cHkxPackfile corpseFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape link;
  link.mKind = cHkxPackfile::kBox;
  for (u32 k = 0; k < 3; ++k) link.mValues[k] = kLinkHalf[k];
  file.mShapes.push_back(link);
  for (u32 i = 0; i < kCorpseBodies; ++i) {
    cHkxPackfile::Body body;
    body.mName = "bone_" + std::to_string(i);
    // The offset is taken before the name is appended: bone_0 and its zero byte take 7 bytes, so
    // bone_1 starts at 7 and bone_2 at 14.
    body.mNameOffset = u32(file.mNames.size());
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mPosition[1] = -0.4f * f32(i);
    body.mMass = 1.0f;
    file.mBodies.push_back(body);
    // The top body has nothing above it to hang from, which is why ten bodies give nine
    // constraints.
    if (i == 0) continue;
    cHkxPackfile::Constraint joint;
    joint.mKind = 4;
    joint.mBodyA = i;
    joint.mBodyB = i - 1;
    // The two pivots are the same point seen from each body: the top of the lower link and the
    // bottom of the upper one. For i = 1 that is -0.4 + 0.2 = 0 - 0.2 = -0.2, so the joint starts
    // without any stretch.
    joint.mFrameA.mPivot[1] = 0.2f;
    joint.mFrameB.mPivot[1] = -0.2f;
    joint.mCone = 0.6f;
    joint.mTwistMin = -0.3f;
    joint.mTwistMax = 0.3f;
    file.mConstraints.push_back(joint);
  }
  // One system spans the whole chain: ten bodies from index 0 and nine constraints from index 0.
  file.mSystems.push_back({0, kCorpseBodies, 0, kCorpseBodies - 1});
  return file;
}
// Corpse c's top body (metres): a row of corpses 1 m apart, 4.5 m up.
phys::Vec3 corpseTop(u32 c) { return {f32(c) * 1.0f - 10.0f, 4.5f, 0.0f}; }

class bCorpse : public uOmde94 {
public:
  u32 getResourceCount() override { return 0; }
};

struct OurCorpses {
  sNoxHavok mHavok;
  std::unique_ptr<OurFloor> mpFloor;
  rHkCollision* mpFile = nullptr;
  std::vector<std::unique_ptr<bCorpse>> mCorpses;
  // Totals of the last run, kept because the corpses themselves are gone when run() returns and
  // sameWork still has to check them.
  u32 mBodies = 0, mConstraints = 0;
  OurCorpses() {
    mHavok.setFrameSource(propsFrame, nullptr);
    mHavok.init();
    mpFloor = std::make_unique<OurFloor>(mHavok.getWorld());
    mpFile = benchhkx::load(corpseFile());
  }
  ~OurCorpses() {
    mCorpses.clear();
    mpFloor.reset();
    if (mpFile) mpFile->release();
    mHavok.shutdown();
  }
  void run() {
    phys::World* world = mHavok.getWorld();
    for (u32 c = 0; c < kCorpses; ++c) {
      auto corpse = std::make_unique<bCorpse>();
      corpse->setState(cUnit::kStateActive);
      // The same file fills both slots, and it must be there before init.
      corpse->setResource(mpFile, 5);
      corpse->setResource(mpFile, 6);
      corpse->init();
      corpse->stepAction();
      // The request is acted on by the stepAction that follows. The bodies are there after that
      // call, so they can be placed only then.
      corpse->requestAction(uOmDead::kActRagdoll, 0);
      corpse->stepAction();
      const phys::Vec3 top = corpseTop(c);
      // The chain is moved to exactly where Bullet's bodies start: body 0 at 4.5 m, body 9 at 4.5
      // - 3.6 = 0.9 m, its lower end 0.7 m above the floor.
      for (u32 i = 0; i < corpse->mHavok.getRigidBodyNum(); ++i)
        world->setPosition(corpse->mHavok.getRigidBody(i), {top.x, top.y - 0.4f * f32(i), top.z});
      mCorpses.push_back(std::move(corpse));
    }
    mBodies = mConstraints = 0;
    for (auto& corpse : mCorpses) {
      mBodies += corpse->mHavok.getRigidBodyNum();
      mConstraints += corpse->mHavok.getConstraintNum();
    }
    for (u32 f = 0; f < kLimpFrames; ++f) {
      // The world steps first, so that each corpse's own step then follows the bodies' new places.
      mHavok.move();
      for (auto& corpse : mCorpses) corpse->stepAction();
    }
    // Dropping the corpses belongs to the measured work, and leaves the next run with just the
    // floor.
    mCorpses.clear();
  }
};

// The bodies and joints are plain pointers owned by run(), which creates and deletes them within
// one call, so the cost of building and removing is timed as on the game's side.
struct BulletCorpses {
  BulletWorld mBase;
  btBoxShape mLink{btVector3(kLinkHalf[0], kLinkHalf[1], kLinkHalf[2])};
  std::vector<btRigidBody*> mBodies;
  std::vector<btTypedConstraint*> mJoints;
  void run() {
    const btVector3 inertia(1, 1, 1);
    for (u32 c = 0; c < kCorpses; ++c) {
      const phys::Vec3 top = corpseTop(c);
      // Index of this corpse's top body in the shared list: corpse 3 begins at 30, and its first
      // joint ties body 31 to body 30.
      const size_t first = mBodies.size();
      for (u32 i = 0; i < kCorpseBodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &mLink, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(top.x, top.y - 0.4f * f32(i), top.z));
        mBodies.push_back(new btRigidBody(info));
        mBase.mWorld.addRigidBody(mBodies.back());
      }
      for (u32 i = 1; i < kCorpseBodies; ++i) {
        const btTransform a(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
        const btTransform b(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
        auto* joint = new btConeTwistConstraint(*mBodies[first + i], *mBodies[first + i - 1], a, b);
        // Both swing limits take the file's cone of 0.6, and the single twist limit of 0.3 stands
        // for its range from -0.3 to 0.3.
        joint->setLimit(0.6f, 0.6f, 0.3f);
        mJoints.push_back(joint);
        // The flag switches off collision between the two joined bodies. The links touch at their
        // ends, and contacts there would work against the joint.
        mBase.mWorld.addConstraint(joint, true);
      }
    }
    for (u32 f = 0; f < kLimpFrames; ++f) mBase.mWorld.stepSimulation(kDt, 0, kDt);
    // Joints refer to their bodies, so they are removed and deleted before any body goes.
    for (btTypedConstraint* joint : mJoints) {
      mBase.mWorld.removeConstraint(joint);
      delete joint;
    }
    for (btRigidBody* body : mBodies) {
      mBase.mWorld.removeRigidBody(body);
      delete body;
    }
    // The pointers are dead by now. Emptying the lists also makes the next run's first corpse
    // begin at index 0 again.
    mJoints.clear();
    mBodies.clear();
  }
};

void BM_CorpseRagdolls(benchmark::State& state) {
  // The world, the floor and the file are made once outside the loop; an iteration covers one
  // complete run.
  OurCorpses corpses;
  for (auto _ : state) corpses.run();
}
BENCHMARK(BM_CorpseRagdolls)->Unit(benchmark::kMillisecond);

void BM_CorpseRagdollsBullet(benchmark::State& state) {
  BulletCorpses corpses;
  for (auto _ : state) corpses.run();
}
BENCHMARK(BM_CorpseRagdollsBullet)->Unit(benchmark::kMillisecond);

// ---- 200 resting drums, 50 impulses a frame

constexpr u32 kDrums = 200, kPushesPerFrame = 50, kDrumFrames = 60;
constexpr f32 kDrumHalf = 0.3f, kDrumMass = 15.0f;
// An impulse: on a 15 kg drum it changes the velocity by (0.2, 0.4, 0.1) m/s.
const ZeVector3 kDrumPush(3.0f, 6.0f, 1.5f);
// Twenty drums to a row at 1 m spacing, ten rows, the centre half a drum above the floor so that
// they start at rest. Both sides use a box as the body, with 0.4 m between neighbours.
phys::Vec3 drumPlace(u32 i) { return {f32(i % 20) * 1.0f - 10.0f, kDrumHalf, f32(i / 20) * 1.0f - 5.0f}; }

class bDrum : public uOm0841 {
public:
  u32 getResourceCount() override { return 0; }
};

struct OurDrums {
  sNoxHavok mHavok;
  std::unique_ptr<OurFloor> mpFloor;
  rHkCollision* mpFile = nullptr;
  std::vector<std::unique_ptr<bDrum>> mDrums;
  OurDrums() {
    mHavok.setFrameSource(propsFrame, nullptr);
    mHavok.init();
    phys::World* world = mHavok.getWorld();
    mpFloor = std::make_unique<OurFloor>(world);
    // A drum's body belongs to no joint: the rolling family builds only those.
    mpFile = benchhkx::load(boxFile("drumnull", kDrumHalf, kDrumMass));
    if (!mpFile || !world) return;
    for (u32 i = 0; i < kDrums; ++i) {
      auto drum = std::make_unique<bDrum>();
      drum->setState(cUnit::kStateActive);
      // The file has to be set before init; the body is fetched after the first stepAction.
      drum->setResource(mpFile, 0);
      drum->init();
      drum->stepAction();
      const phys::Handle body = drum->mHavok.getRigidBody(0);
      world->setMotionType(body, cHavok::kMotionDynamic);
      world->setPosition(body, drumPlace(i));
      mDrums.push_back(std::move(drum));
    }
  }
  ~OurDrums() {
    // The drums hold bodies made from the shared file, so they go before the file is released and
    // the system shut down.
    mDrums.clear();
    mpFloor.reset();
    if (mpFile) mpFile->release();
    mHavok.shutdown();
  }
  void push(u32 i) {
    mDrums[i]->onHavokImpulse(mDrums[i]->mHavok.getRigidBody(0), kDrumPush, ZeVector3(0, 0, 0), nullptr, false);
  }
  f32 velocityY(u32 i) {
    phys::Vec3 v{0, 0, 0};
    mHavok.getWorld()->getLinearVelocity(mDrums[i]->mHavok.getRigidBody(0), &v);
    return v.y;
  }
  void frame(u32 f) {
    // The pushes walk round the drums in turn: frame 0 takes 0 to 49, frame 3 takes 150 to 199,
    // and frame 4 starts at 0 again.
    for (u32 k = 0; k < kPushesPerFrame; ++k) push((f * kPushesPerFrame + k) % kDrums);
    mHavok.move();
    for (auto& drum : mDrums) drum->stepAction();  // each follows its body
  }
};

struct BulletDrums {
  BulletWorld mBase;
  btBoxShape mBox{btVector3(kDrumHalf, kDrumHalf, kDrumHalf)};
  std::vector<std::unique_ptr<btRigidBody>> mBodies;
  // Each drum's transform is copied here after the step, as the counterpart of the game's drums
  // following their bodies.
  std::vector<btTransform> mFollowed;
  BulletDrums() {
    const btVector3 inertia(1, 1, 1);
    for (u32 i = 0; i < kDrums; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kDrumMass, nullptr, &mBox, inertia);
      const phys::Vec3 at = drumPlace(i);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      mBodies.push_back(std::make_unique<btRigidBody>(info));
      mBase.mWorld.addRigidBody(mBodies.back().get());
    }
    mFollowed.resize(kDrums);
  }
  ~BulletDrums() {
    for (auto& body : mBodies) mBase.mWorld.removeRigidBody(body.get());
  }
  void push(u32 i) {
    // A resting drum may have gone to sleep, and the impulse alone would not wake it.
    mBodies[i]->activate(true);
    mBodies[i]->applyCentralImpulse(btVector3(kDrumPush.x, kDrumPush.y, kDrumPush.z));
  }
  f32 velocityY(u32 i) const { return mBodies[i]->getLinearVelocity().y(); }
  void frame(u32 f) {
    for (u32 k = 0; k < kPushesPerFrame; ++k) push((f * kPushesPerFrame + k) % kDrums);
    mBase.mWorld.stepSimulation(kDt, 0, kDt);
    for (u32 i = 0; i < kDrums; ++i) mFollowed[i] = mBodies[i]->getWorldTransform();
  }
};

template <class Drums>
void runDrums(benchmark::State& state) {
  Drums drums;
  // The count runs on across iterations and the drums are not put back, so the scene keeps
  // evolving. 60 frames are 15 full rounds of pushes, so each iteration still begins with drum 0.
  u32 f = 0;
  for (auto _ : state)
    for (u32 i = 0; i < kDrumFrames; ++i) drums.frame(f++);
}
void BM_DrumPushes(benchmark::State& state) { runDrums<OurDrums>(state); }
BENCHMARK(BM_DrumPushes)->Unit(benchmark::kMillisecond);
void BM_DrumPushesBullet(benchmark::State& state) { runDrums<BulletDrums>(state); }
BENCHMARK(BM_DrumPushesBullet)->Unit(benchmark::kMillisecond);

// The same output on both sides before anything is timed.
bool sameWork() {
  const std::vector<bool> ours = reachedFirst<OurBlasts>();
  const std::vector<bool> bullet = reachedFirst<BulletBlasts>();
  u32 reached = 0, differ = 0;
  for (u32 i = 0; i < kCrates; ++i) {
    reached += ours[i] ? 1 : 0;
    differ += ours[i] != bullet[i] ? 1 : 0;
  }
  // No crate reached is a failure too: two sides on which nothing moved would agree without
  // proving anything.
  if (reached == 0 || differ != 0) {
    std::fprintf(stderr, "the blasts reached %u crates, %u of them not on both sides\n", reached, differ);
    return false;
  }
  u32 bodies = 0, constraints = 0;
  {
    // The inner scopes end each scene before the next is built, so that no two worlds exist
    // together.
    OurCorpses corpses;
    corpses.run();
    bodies = corpses.mBodies;
    constraints = corpses.mConstraints;
  }
  // That is 200 bodies and 180 constraints.
  if (bodies != kCorpses * kCorpseBodies || constraints != kCorpses * (kCorpseBodies - 1)) {
    std::fprintf(stderr, "the corpses built %u bodies and %u constraints\n", bodies, constraints);
    return false;
  }
  f32 ourVelocity = 0.0f, bulletVelocity = 0.0f;
  {
    OurDrums drums;
    // There is no step between the push and the reading, so gravity and contacts play no part and
    // the upward speed should be 6 / 15 = 0.4 m/s on both sides. This shows that the rolling
    // family's push takes the same units as Bullet's impulse.
    drums.push(0);
    ourVelocity = drums.velocityY(0);
  }
  {
    BulletDrums drums;
    drums.push(0);
    bulletVelocity = drums.velocityY(0);
  }
  if (std::fabs(ourVelocity - bulletVelocity) > 1e-3f) {
    std::fprintf(stderr, "a pushed drum's velocity: ours %f, Bullet %f\n", ourVelocity, bulletVelocity);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Every physics report is muted before the first world is built.
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  // The game's systems live in main's scope for the whole run, because the scenes built by
  // sameWork and by the benchmarks work with them.
  sFps fps;
  fps.mDeltaSec = kDt;
  sResource resources;
  sNoxCollision collision;  // the barrels' hit trees
  BenchObjectRoot root("gw_blastprops");
  resources.setRootDirectory(root.mPath.string().c_str());
  // When the two sides disagree the program ends with 1 and times nothing, since a ratio between
  // different work would mean nothing.
  if (!sameWork()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_BarrelBlasts", "BM_BarrelBlastsBullet", 0.83,
        "a frame of 50 barrel blasts over 400 resting crates vs contactTest, rayTest and stepSimulation"},
       {"BM_CorpseRagdolls", "BM_CorpseRagdollsBullet", 0.83,
        "20 corpse ragdolls of 10 bodies and 9 constraints built, 30 steps, removed"},
       {"BM_DrumPushes", "BM_DrumPushesBullet", 0, "200 resting drums, 50 impulses a frame, 60 frames"}},
      {{"BM_BarrelBlasts", "allocs/frame", 0, "blast frames allocate nothing, Bullet's included"}});
}
