// The game's physics beside plain Bullet on the same work. A frame: 1,000
// crates on statics baked from the 50,000-triangle terrain test mesh, 64
// all-hits shots that push the nearest body and 16 sphere blasts that push
// every body inside, contact callbacks with the game's impact thresholds,
// then one step of 1/30 s; Bullet does it with rayTest, contactTest, a
// contact-added callback and stepSimulation. And a ragdoll of 20 bodies and
// 19 constraints built by a body set against the same bodies and cone-twist
// constraints made directly. Allocations per frame are reported for ours.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <eigen3/Eigen/Dense>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchHkx.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchTerrain.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/object/uOmHavok.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

namespace {

// Both scenes take their crates, shots, blasts and time step from these constants and the helpers
// below, so changing one of those alters the two sides alike. The helpers work in metres. Calls
// into the game's physics multiply by 100, while Bullet gets the values as they are.
constexpr u32 kCrates = 1000;
constexpr u32 kShots = 64, kBlasts = 16;
// Settling covers 150 / 30 = 5 s of simulated time and runs with the timer stopped. The timed part
// is the 2 s after it.
constexpr u32 kSettleFrames = 150, kFrames = 60;
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kHalf = 0.5f, kMass = 20.0f;
// In this file the two pushes reach the Bullet side only, as do the impact speeds below. The game
// applies its own values, so these must be kept equal to them by hand.
constexpr f32 kShotPush = 10.0f, kBlastPush = 25.0f, kBlastRadius = 1.5f;
constexpr f32 kImpactSpeed = 0.5f, kHardSpeed = 2.0f;

const BenchTerrain& terrain() { return BenchTerrain::get(); }
phys::Vec3 crateStart(u32 i) { return terrain().dropPoint(i); }
// Shot s and blast b of frame f, the same for both sides (metres).
void shotOf(u32 f, u32 s, phys::Vec3* from, phys::Vec3* to) {
  const f32 top = terrain().top;
  // Spreads the shots over the crates' start points, not their current places. Frame 10, shot 5
  // gives 1310 + 85 = 1395, so crate 395. As 17 shares no factor with 1000, the 64 shots of a
  // frame pick 64 different crates.
  const phys::Vec3 at = crateStart((f * 131 + s * 17) % kCrates);
  *from = {at.x + 3.0f, top + 4.0f, at.z};
  *to = {at.x - 3.0f, top - 20.0f, at.z};
}
phys::Vec3 blastOf(u32 f, u32 b) {
  // The same scheme with other factors: frame 15, blast 2 gives 1065 + 122 = 1187, so crate 187.
  // The centre lies 1 m below that crate's start point.
  const phys::Vec3 at = crateStart((f * 71 + b * 61) % kCrates);
  return {at.x, at.y - 1.0f, at.z};
}

cHkxPackfile crateFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = kHalf;
  file.mShapes.push_back(box);
  cHkxPackfile::Body body;
  body.mName = "crate_1";
  // The name stands first in the pool, so the body keeps its default name offset. chainFile has
  // several names and must set each one.
  file.mNames.assign(body.mName.begin(), body.mName.end());
  file.mNames.push_back(0);
  body.mMass = kMass;
  file.mBodies.push_back(body);
  // The second value counts the bodies and the fourth the constraints, as chainFile fills them:
  // here one body and no constraint.
  file.mSystems.push_back({0, 1, 0, 0});
  return file;
}

// Gives the physics a constant time step instead of the wall clock, so every run simulates the
// same span however long a frame takes to compute.
sNoxHavok::FrameState benchFrame(void*) {
  sNoxHavok::FrameState state;
  state.mDeltaSec = kDt;
  state.mStageNo = 108;  // no stage collision system here: blasts see through
  return state;
}

// ---------------------------------------------------------------------------
struct OurScene {
  sNoxHavok havok;
  sNoxEffect effects;
  rHkCollision* stage = nullptr;
  rHkCollision* crate = nullptr;
  std::vector<std::unique_ptr<uOmHavok>> crates;
  uWeapon gun;
  uWpKnife knife;
  u32 frame = 0;
  OurScene() {
    // The source is in place before init(), so no frame can ask for its time step without one.
    havok.setFrameSource(benchFrame, nullptr);
    havok.init();
    stage = benchhkx::load(terrain().file);
    havok.addStageCollision(stage, stage->getPackfile());
    crate = benchhkx::load(crateFile());
    for (u32 i = 0; i < kCrates; ++i) {
      auto unit = std::make_unique<uOmHavok>();
      // All crates share one loaded resource, and each unit builds its own body from it. The
      // bodies therefore start at the file's single position, and setPosition then moves each to
      // its own drop point.
      unit->mHavok.createFromResource(crate, unit.get(), false, false, false);
      unit->mHavok.setCollisionFilterInfo(1);
      havok.getWorld()->setPosition(unit->mHavok.getRigidBody(0), crateStart(i));
      crates.push_back(std::move(unit));
    }
  }
  // The units' bodies go while the physics system is still up, and the resources are released
  // last, when nothing built from them remains.
  ~OurScene() {
    crates.clear();
    havok.shutdown();
    if (stage) stage->release();
    if (crate) crate->release();
  }
  void run() {
    for (u32 s = 0; s < kShots; ++s) {
      phys::Vec3 from, to;
      shotOf(frame, s, &from, &to);
      // Metres to the game's centimetres: a point at 2.5 m becomes 250, and the 1.5 m blast radius
      // below becomes 150.
      havok.queueRayCast(ZeVector3(from.x * 100, from.y * 100, from.z * 100), ZeVector3(to.x * 100, to.y * 100, to.z * 100),
                         &gun, 0);
    }
    for (u32 b = 0; b < kBlasts; ++b) {
      const phys::Vec3 at = blastOf(frame, b);
      havok.checkSphereOverlap(ZeVector3(at.x * 100, at.y * 100, at.z * 100), kBlastRadius * 100, &knife);
    }
    havok.move();
    effects.killAllEffects();  // the contacts' effects do not pile up over the frames
    // Counterpart of the Bullet side's clearing of its sounds after the step: a crate starts each
    // frame with no sound pending.
    for (auto& unit : crates) unit->mContactSe = 0;  // played
    // Moves the shot and blast pattern on. Both scenes count from 0, so equal frame numbers mean
    // equal shots.
    ++frame;
  }
};

// ---------------------------------------------------------------------------
struct BulletScene;
// Bullet's contact-added callback is a plain function without a user pointer, so contactAdded
// finds its scene here. Only one scene can be live at a time.
BulletScene* gBulletScene = nullptr;

struct BulletScene {
  // Declaration order matters: the dispatcher takes the configuration and the world takes all four
  // members above it, so each must be constructed first and destroyed later.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  BulletTerrain stage{terrain()};
  btBoxShape box{btVector3(kHalf, kHalf, kHalf)};
  btSphereShape blastShape{kBlastRadius};
  std::vector<std::unique_ptr<btRigidBody>> crates;
  // One sound code per crate, indexed by the body's user index. 0 means none yet this frame.
  std::vector<u32> sounds;
  u32 frame = 0, impacts = 0;

  static bool contactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) {
    // The game's rule: an approach faster than the impact speed sounds, hard above the hard speed.
    const btRigidBody* ra = btRigidBody::upcast(a->getCollisionObject());
    const btRigidBody* rb = btRigidBody::upcast(b->getCollisionObject());
    // getVelocityInLocalPoint wants an offset from the centre of mass, hence the subtraction. The
    // result includes the spin's share at the contact. An object that is not a rigid body counts
    // as standing still.
    const btVector3 va = ra ? ra->getVelocityInLocalPoint(point.getPositionWorldOnA() - ra->getCenterOfMassPosition())
                            : btVector3(0, 0, 0);
    const btVector3 vb = rb ? rb->getVelocityInLocalPoint(point.getPositionWorldOnB() - rb->getCenterOfMassPosition())
                            : btVector3(0, 0, 0);
    // Only the part along the contact normal counts, so pure sliding makes no impact. fabs makes
    // the result independent of the normal's direction.
    const btScalar speed = std::fabs((va - vb).dot(point.m_normalWorldOnB));
    if (speed > kImpactSpeed) {
      const int index = a->getCollisionObject()->getUserIndex();
      // The first sound of a frame stays: a crate marked 10 by a shot or 19 by a blast keeps that
      // code. Otherwise 3 m/s gives 20 and 1.2 m/s gives 22. The index test keeps the ground's -1
      // out of the array.
      if (index >= 0 && gBulletScene->sounds[index] == 0) gBulletScene->sounds[index] = speed > kHardSpeed ? 20 : 22;
      ++gBulletScene->impacts;
    }
    return false;
  }

  // Collects the movable bodies that touch a blast sphere. They are pushed only after contactTest
  // returns, so the query runs on unchanged bodies.
  struct BlastBodies : btCollisionWorld::ContactResultCallback {
    btCollisionObject* probe;
    std::vector<btRigidBody*>* found;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // A positive distance means the shapes are near each other but still apart.
      if (point.getDistance() > 0) return 0;
      // Bullet may pass the probe as either object, so the other one has to be picked by
      // comparison.
      const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
      btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(other));
      // An inverse mass of 0 marks a static body such as the ground. One crate can report several
      // contact points, and without the search it would be pushed once for each.
      if (body && body->getInvMass() > 0 && std::find(found->begin(), found->end(), body) == found->end())
        found->push_back(body);
      return 0;
    }
  };

  BulletScene() {
    gBulletScene = this;
    world.setGravity(btVector3(0, -9.8f, 0));
    world.getSolverInfo().m_numIterations = 4;
    world.getSolverInfo().m_erp = 0.8f;
    // -1 tells shots and contacts that this is no crate.
    stage.ground->setUserIndex(-1);
    world.addRigidBody(stage.ground.get());
    // Body sets build objects with the construction default inertia, 1 about each axis.
    const btVector3 inertia(1, 1, 1);
    for (u32 i = 0; i < kCrates; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &box, inertia);
      // Bullet scales the spin by (1 - damping)^dt each step. With this value that is exp(-0.1 *
      // dt), a decay rate of 0.1 per second whatever the step length.
      info.m_angularDamping = 1.0f - std::exp(-0.1f);
      info.m_friction = 0.5f;
      info.m_restitution = 0.4f;
      const phys::Vec3 at = crateStart(i);
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      crates.push_back(std::make_unique<btRigidBody>(info));
      // The user index leads from a hit or a contact back to the crate's slot in sounds.
      crates.back()->setUserIndex(int(i));
      // Bullet calls the contact-added callback only for contacts in which an object carries this
      // flag. It is or-ed in to keep the flags already set.
      crates.back()->setCollisionFlags(crates.back()->getCollisionFlags() |
                                       btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
      world.addRigidBody(crates.back().get());
    }
    sounds.assign(kCrates, 0);
  }
  // The world holds plain pointers to the bodies, and both the crates and the stage are destroyed
  // before it, so they are taken out here first.
  ~BulletScene() {
    gContactAddedCallback = nullptr;
    for (auto& body : crates) world.removeRigidBody(body.get());
    world.removeRigidBody(stage.ground.get());
  }
  void run() {
    // The callback is global to the library and the destructor clears it, so each run sets it
    // again.
    gContactAddedCallback = contactAdded;
    for (u32 s = 0; s < kShots; ++s) {
      phys::Vec3 from, to;
      shotOf(frame, s, &from, &to);
      btCollisionWorld::AllHitsRayResultCallback hits(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
      world.rayTest(hits.m_rayFromWorld, hits.m_rayToWorld, hits);
      int nearest = -1;
      // The hits come in no order by distance, so the smallest fraction is searched for. The
      // ground is passed over and does not stop a shot: with crates at 0.6 and 0.45 and the ground
      // at 0.3, the crate at 0.45 is taken.
      for (int h = 0; h < hits.m_collisionObjects.size(); ++h)
        if (hits.m_collisionObjects[h]->getUserIndex() >= 0 &&
            (nearest < 0 || hits.m_hitFractions[h] < hits.m_hitFractions[nearest]))
          nearest = h;
      if (nearest < 0) continue;
      btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(hits.m_collisionObjects[nearest]));
      const btVector3 ray = (hits.m_rayToWorld - hits.m_rayFromWorld).normalized() * kShotPush;
      // An impulse does not wake a sleeping body, and the step would leave it where it is. The
      // impulse of 10 on 20 kg adds 0.5 m/s.
      body->activate(true);
      body->applyCentralImpulse(ray);
      sounds[body->getUserIndex()] = 10;
    }
    std::vector<btRigidBody*> found;
    for (u32 b = 0; b < kBlasts; ++b) {
      const phys::Vec3 at = blastOf(frame, b);
      // The probe is never added to the world. contactTest accepts it as it is, so it can live on
      // the stack for one blast.
      btCollisionObject probe;
      probe.setCollisionShape(&blastShape);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      found.clear();
      BlastBodies collect;
      collect.probe = &probe;
      collect.found = &found;
      world.contactTest(&probe, collect);
      for (btRigidBody* body : found) {
        btVector3 d = body->getCenterOfMassPosition() - btVector3(at.x, at.y, at.z);
        // With the crate's centre on the blast's centre there is no direction to normalize, so the
        // push goes straight up.
        d = d.length() < 1e-6f ? btVector3(0, 1, 0) : d.normalized();
        body->activate(true);
        body->applyCentralImpulse(d * kBlastPush);
        sounds[body->getUserIndex()] = 19;
      }
    }
    // With 0 as the maximum number of substeps, Bullet makes one step of exactly kDt and carries
    // no leftover time into the next call.
    world.stepSimulation(kDt, 0, kDt);
    // Contacts are reported during the step, so the codes can be cleared only after it.
    std::fill(sounds.begin(), sounds.end(), 0);
    ++frame;
  }
};

void BM_NoxHavokFrame(benchmark::State& state) {
  u64 news = 0, frames = 0;
  for (auto _ : state) {
    // Each iteration builds and settles a new scene outside the timing, so every iteration
    // measures the same frames, 150 to 209.
    state.PauseTiming();
    auto scene = std::make_unique<OurScene>();
    for (u32 f = 0; f < kSettleFrames; ++f) scene->run();
    state.ResumeTiming();
    // Read after the timer resumes and again before it pauses, so building, settling and tearing
    // down stay out of the count.
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kFrames; ++f) scene->run();
    news += benchHeapAllocations() - before;
    frames += kFrames;
    state.PauseTiming();
    scene.reset();
    // The timer must be running when the loop comes round, because the library stops it itself
    // after the last iteration.
    state.ResumeTiming();
  }
  // Three iterations of 60 frames give 180, so 90 allocations would show as 0.5 per frame.
  state.counters["allocs/frame"] = f64(news) / f64(frames);
}
// The fixed count becomes part of the reported name, as "/iterations:3". The tables in main use
// that full name and must change with it.
BENCHMARK(BM_NoxHavokFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BulletFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<BulletScene>();
    for (u32 f = 0; f < kSettleFrames; ++f) scene->run();
    state.ResumeTiming();
    for (u32 f = 0; f < kFrames; ++f) scene->run();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BulletFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------
constexpr u32 kLinks = 20;
// Ragdolls built and removed in one iteration, so a reported 4 ms means 20 microseconds each.
constexpr u32 kBuilds = 200;

// A chain of `links` boxes hanging down y, named "link_<n>"; joined links get
// a cone constraint to the one above.
cHkxPackfile chainFile(u32 links, bool joined) {
  cHkxPackfile file;
  cHkxPackfile::Shape link;
  link.mKind = cHkxPackfile::kBox;
  // Half sizes: a link is 0.4 m tall, which matches the spacing of 0.4 below, so neighbours meet
  // end to end.
  link.mValues[0] = 0.05f, link.mValues[1] = 0.2f, link.mValues[2] = 0.05f;
  file.mShapes.push_back(link);
  for (u32 i = 0; i < links; ++i) {
    cHkxPackfile::Body body;
    body.mName = "link_" + std::to_string(i);
    // Taken before the name is appended. "link_0" and its zero fill 7 bytes, so link_1 starts at 7
    // and link_10 at 70.
    body.mNameOffset = u32(file.mNames.size());
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mPosition[1] = -0.4f * f32(i);
    file.mBodies.push_back(body);
    if (!joined || i == 0) continue;
    cHkxPackfile::Constraint joint;
    joint.mKind = 4;
    joint.mBodyA = i;
    joint.mBodyB = i - 1;
    // The pivots are the lower link's top and the upper link's bottom, and they meet in one point.
    // For link 1 that is -0.4 + 0.2 = -0.2 from below and 0 - 0.2 = -0.2 from above.
    joint.mFrameA.mPivot[1] = 0.2f;
    joint.mFrameB.mPivot[1] = -0.2f;
    joint.mCone = 0.6f;
    joint.mTwistMin = -0.3f;
    joint.mTwistMax = 0.3f;
    file.mConstraints.push_back(joint);
  }
  // A joined chain has one constraint fewer than links, as the first has none above it: 20 links
  // give 19.
  file.mSystems.push_back({0, links, 0, joined ? links - 1 : 0});
  return file;
}

void BM_RagdollBodySet(benchmark::State& state) {
  sNoxHavok havok;
  havok.setFrameSource(benchFrame, nullptr);
  havok.init();
  rHkCollision* resource = benchhkx::load(chainFile(kLinks, true));
  cHavok set;
  for (auto _ : state) {
    for (u32 b = 0; b < kBuilds; ++b) {
      // One resource and one set serve all builds, so loading is not timed. Each ragdoll is
      // removed before the next, or the world would fill up.
      set.createFromResource(resource, nullptr, false, false, true);
      set.removeAllBodies();
    }
  }
  set.clear();
  resource->release();
  havok.shutdown();
}
BENCHMARK(BM_RagdollBodySet)->Unit(benchmark::kMillisecond);

void BM_RagdollBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape link(btVector3(0.05f, 0.2f, 0.05f));
  btVector3 inertia;
  // The links are all alike, so the inertia is worked out once, outside the timed loop.
  link.calculateLocalInertia(1.0f, inertia);
  std::vector<btRigidBody*> bodies;
  std::vector<btTypedConstraint*> joints;
  for (auto _ : state) {
    for (u32 b = 0; b < kBuilds; ++b) {
      for (u32 i = 0; i < kLinks; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &link, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(0, -0.4f * f32(i), 0));
        bodies.push_back(new btRigidBody(info));
        world.addRigidBody(bodies.back(), 1, -1);
      }
      for (u32 i = 1; i < kLinks; ++i) {
        btTransform a(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
        btTransform c(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
        auto* joint = new btConeTwistConstraint(*bodies[i], *bodies[i - 1], a, c);
        // Equal swing limits make a round cone. The values are the ones chainFile uses: 0.6 for
        // the cone and 0.3 for the twist to either side.
        joint->setLimit(0.6f, 0.6f, 0.3f);
        joints.push_back(joint);
        // true turns off collision between the two joined links, whose end faces touch from the
        // start.
        world.addConstraint(joint, true);
      }
      // Constraints refer to their bodies, so they must leave the world and be deleted before the
      // bodies are.
      for (btTypedConstraint* joint : joints) {
        world.removeConstraint(joint);
        delete joint;
      }
      for (btRigidBody* body : bodies) {
        world.removeRigidBody(body);
        delete body;
      }
      // clear() keeps the vectors' storage, so they stop growing after the first build.
      joints.clear();
      bodies.clear();
    }
  }
}
BENCHMARK(BM_RagdollBullet)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Ragdoll drive: 30 chained links set their joints from their bodies, against
// the same pose reads and matrix products written out with Eigen.
constexpr u32 kDriveLinks = 30;
constexpr u32 kDrives = 1000;

using DriveMatrix = Eigen::Matrix<f32, 4, 4, Eigen::RowMajor>;

// A model unit with a chain of joints set up by hand (joint i has number i
// and hangs from joint i - 1).
struct DriveRig {
  std::vector<uModel::Joint> mJoints = std::vector<uModel::Joint>(kDriveLinks);
  u8 mMap[256];
  uModel mUnit;
  DriveRig() {
    // 255 stands for no joint, in the map as well as in mParent. The map has a slot for each value
    // a u8 joint number can take.
    std::fill(std::begin(mMap), std::end(mMap), u8(255));
    for (u32 i = 0; i < kDriveLinks; ++i) {
      mJoints[i].mParent = i == 0 ? u8(255) : u8(i - 1);
      mJoints[i].mNo = u8(i);
      mMap[i] = u8(i);
    }
    // The unit points into the rig's own vector and array. That is why the rig cannot be copied,
    // and why its destructor detaches the unit before these members are destroyed.
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = kDriveLinks;
    mUnit.mpJointNoMap = mMap;
  }
  ~DriveRig() {
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
  }
  DriveRig(const DriveRig&) = delete;
  DriveRig& operator=(const DriveRig&) = delete;
};

// A 30-link chain ragdoll built in a fresh physics system, its links turned
// every which way.
struct DriveScene {
  sNoxHavok mHavok;
  rHkCollision* mpResource = nullptr;
  cHavok mSet;
  DriveScene() {
    mHavok.setFrameSource(benchFrame, nullptr);
    mHavok.init();
    // Built without constraints: the drive only reads the bodies' poses, and nothing here steps
    // the world.
    mpResource = benchhkx::load(chainFile(kDriveLinks, false));
    mSet.createFromResource(mpResource, nullptr, false, false, true);
    for (u32 i = 0; i < mSet.getRigidBodyNum(); ++i) {
      // a grows by 0.37 with each link, so neighbours differ in rotation and no local matrix is
      // trivial.
      const f32 a = 0.37f * f32(i + 1);
      const f32 len = std::sqrt(1.0f + a * a + 0.25f);
      mHavok.getWorld()->setRotation(mSet.getRigidBody(i), {a / len, 0.5f / len, -0.2f * a / len, 1.0f / len});
    }
  }
  ~DriveScene() {
    mSet.clear();
    if (mpResource) mpResource->release();
    mHavok.shutdown();
  }
};

// The drive written out: each body's pose, then B x parent^-1, or for the
// root the unit's heading and the remaining tilt.
void driveByHand(phys::World& world, const cHavok& set, DriveRig& rig) {
  // Held over the whole loop, so all poses come from the same state of the world.
  world.lock();
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i) {
    const cHavok::Link* link = set.getLink(i);
    phys::Vec3 at;
    phys::Quat q;
    // A body without a pose leaves its joint as it was.
    if (!world.getPose(link->mpBody, &at, &q)) continue;
    uModel::Joint& joint = rig.mJoints[u32(link->mJointNo)];
    DriveMatrix b = DriveMatrix::Identity();
    // Eigen builds the matrix for column vectors, while the joints use row vectors, hence the
    // transpose. The position goes in row 3, in centimetres: -1.2 m becomes -120.
    b.topLeftCorner<3, 3>() = Eigen::Quaternionf(q.w, q.x, q.y, q.z).toRotationMatrix().transpose();
    b.row(3).head<3>() = Eigen::Vector3f(at.x, at.y, at.z) * 100.0f;
    DriveMatrix local = DriveMatrix::Identity();
    if (joint.mParent == 255) {
      rig.mUnit.setPosChecked(ZeVector3(b(3, 0), b(3, 1), b(3, 2)));
      // Row 1 is the body's y axis in the world, and the heading is that axis's direction on the
      // ground plane. Tipped fully towards +x it gives atan2(1, 0), a quarter turn, and the
      // quaternion below becomes (0, 0.707, 0, 0.707).
      const f32 heading = std::atan2(b(1, 0), b(1, 2));
      rig.mUnit.setQuatChecked({0.0f, std::sin(0.5f * heading), 0.0f, std::cos(0.5f * heading)});
      const Eigen::Matrix3f turn = Eigen::AngleAxisf(heading, Eigen::Vector3f::UnitY()).toRotationMatrix();
      local.topLeftCorner<3, 3>() = b.topLeftCorner<3, 3>() * turn;  // x the row-form turn's inverse
    } else {
      // Needs the parent's world matrix from this same pass. The chain is built from the root
      // down, so the parent's was stored at the end of an earlier turn of the loop.
      const Eigen::Map<const DriveMatrix> parent(&rig.mJoints[joint.mParent].mWorldMat[0].x);
      local = b * parent.inverse();
    }
    ZeMatrix out;
    Eigen::Map<DriveMatrix>(&out[0].x) = local;
    joint.setLocalMat(out);
    Eigen::Map<DriveMatrix>(&joint.mWorldMat[0].x) = b;
  }
  world.unlock();
}

// The poses do not change between drives, so each of the 1,000 calls does the same work.
void BM_RagdollDrive(benchmark::State& state) {
  DriveScene scene;
  DriveRig rig;
  for (auto _ : state)
    for (u32 d = 0; d < kDrives; ++d) scene.mSet.applyBodiesToJoints(&rig.mUnit);
  benchmark::DoNotOptimize(rig.mJoints.back().mWorldMat);
}
BENCHMARK(BM_RagdollDrive)->Unit(benchmark::kMillisecond);

void BM_RagdollDriveByHand(benchmark::State& state) {
  DriveScene scene;
  DriveRig rig;
  for (auto _ : state)
    for (u32 d = 0; d < kDrives; ++d) driveByHand(*scene.mHavok.getWorld(), scene.mSet, rig);
  benchmark::DoNotOptimize(rig.mJoints.back().mWorldMat);
  // Both sides must give the same joints.
  DriveRig ours;
  // A second rig gets the game's result from the same bodies, after the timing, so the comparison
  // costs the measurement nothing.
  scene.mSet.applyBodiesToJoints(&ours.mUnit);
  for (u32 j = 0; j < kDriveLinks; ++j)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(ours.mJoints[j].mWorldMat[r][c] - rig.mJoints[j].mWorldMat[r][c]) > 1e-2f ||
            std::fabs(ours.mJoints[j].mTrans[c % 3] - rig.mJoints[j].mTrans[c % 3]) > 1e-2f) {
          // Marks the benchmark as failed, so a time for differing work is not taken for a result.
          // The tolerance of 0.01 applies to rotation terms and centimetres alike. c % 3 keeps the
          // index within mTrans's three components.
          state.SkipWithError("the two drives disagree");
          return;
        }
}
BENCHMARK(BM_RagdollDriveByHand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Mutes every physics report id before a scene exists, so report output does not enter the
  // timings.
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  // The rows find their benchmarks by reported name, so renaming a function or changing its
  // registration means changing its row too.
  return runBenchmarksWithRatios(
      {
          {"BM_NoxHavokFrame/iterations:3", "BM_BulletFrame/iterations:3", 0.9,
           "1,000 crates, 64 shots and 16 blasts a frame, listener on vs rayTest, contactTest, contact callback, "
           "stepSimulation"},
          {"BM_RagdollBodySet", "BM_RagdollBullet", 0.77, "20-body 19-constraint ragdoll built and removed"},
          {"BM_RagdollDrive", "BM_RagdollDriveByHand", 0.8, "ragdoll drive of 30 links vs the same products in Eigen"},
      },
      {
          {"BM_NoxHavokFrame/iterations:3", "allocs/frame", 0,
           "frames allocate nothing, Bullet's own allocations included"},
      });
}
