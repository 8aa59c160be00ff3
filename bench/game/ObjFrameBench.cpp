// The object kinds' frame and the physics object base.
// - 1,000 mixed idle objects (hit volumes, load-item markers of no item,
//   damage targets, press-mash targets) stepped through their families'
//   own steps beside a plain std::vector loop doing the same timer, flag
//   and hit-record work over plain records; the same end state first
//   (actions, life, hit flags, invincibility timers, input counts). Goals:
//   a frame under 1.0 ms, no heap allocation in a frame; an action switch
//   (a request and the step that starts it) under 200 ns.
// - 200 physics-object boxes resting on a floor and 50 impulses a frame
//   through the physics base's impulse (dynamic, woken, pushed) and a
//   world step, beside plain Bullet doing the same in a
//   btDiscreteDynamicsWorld of the game world's settings; the first pushed
//   body's velocity agrees first, before and after a step. Goal: within
//   1.2x (ratio at least 0.83).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHkx.h"
#include "bench/common/BenchObjectRoot.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmHavok.h"
#include "game/object/uOmHitCheck.h"
#include "game/object/uOmLoadItem.h"
#include "game/object/uOmTest.h"
#include "resource/sResource.h"

namespace {

// ---- 1,000 idle objects

constexpr u32 kObjectNum = 1000;
constexpr u32 kFrameNum = 100;
constexpr f32 kStep = 1.0f / 60.0f;
enum Kind : u8 { kHitVolume, kMarker, kDamageTarget, kMashTarget, kKindNum };

// The reference record: what each kind's idle frame reads and writes.
struct RefObject {
  Kind mKind = kHitVolume;
  s32 mActionNo = 0;
  s32 mLife = 1;
  u8 mHit = 0;
  f32 mMuteki = 0.0f;
  s32 mInputCount = 0;
  bool mHitPending = false;
};

void stepReference(std::vector<RefObject>& objects) {
  for (RefObject& o : objects) switch (o.mKind) {
      case kHitVolume:
        // The hit flag tells this step only; no hit is pending.
        o.mHit = 0;
        if (o.mHitPending) o.mLife = o.mLife > 0 ? o.mLife - 1 : 0, o.mHit = 1;
        break;
      case kMarker:
        // No item to make: the load action stays.
        o.mActionNo = 1;
        break;
      case kDamageTarget:
        o.mMuteki = o.mMuteki - kStep > 0.0f ? o.mMuteki - kStep : 0.0f;
        if (o.mMuteki <= 0.0f && o.mHitPending) o.mActionNo = 1;
        break;
      default:
        break;
    }
}

struct ObjectWorld {
  ObjectWorld() {
    sResource::get()->setRootDirectory(root.mPath.string().c_str());
    sFps::get()->mDeltaSec = kStep;
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    for (u32 i = 0; i < kObjectNum; ++i) {
      const Kind kind = Kind(i % kKindNum);
      std::unique_ptr<uObjModel> object;
      RefObject r;
      r.mKind = kind;
      if (kind == kHitVolume) {
        object = std::make_unique<uOmHitCheck>();
      } else if (kind == kMarker) {
        auto marker = std::make_unique<uOmLoadItem>();
        marker->mItemId = uOmLoadItem::kItemNone;
        object = std::move(marker);
      } else if (kind == kDamageTarget) {
        object = std::make_unique<uOm0000Damage>();
        r.mLife = uOmTest::kLife;
        r.mMuteki = f32(i % 7) * 0.05f;
      } else {
        object = std::make_unique<uOm0000ActRenda>();
        r.mLife = uOmTest::kLife;
      }
      object->setState(cUnit::kStateActive);
      object->mPos = ZeVector3(f32(i % 40) * 100.0f, 0.0f, f32(i / 40) * 100.0f);
      object->init();
      object->setState(cUnit::kStateActive);
      object->mMutekiTimer = r.mMuteki;
      objects.push_back(std::move(object));
      reference.push_back(r);
    }
    // Past the routines' set-up and the first action steps on both sides.
    for (u32 f = 0; f < 4; ++f) {
      frameOurs();
      stepReference(reference);
    }
  }
  void frameOurs() {
    for (const auto& o : objects) o->moveObject();
  }
  bool sameState() const {
    for (u32 i = 0; i < kObjectNum; ++i) {
      uObjModel& o = *objects[i];
      const RefObject& r = reference[i];
      if (o.mActionNo != r.mActionNo || o.mLife != r.mLife || o.mMutekiTimer != r.mMuteki) return false;
      if (const auto* volume = o.castTo<uOmHitCheck>(); volume && volume->mbHit != r.mHit) return false;
      if (const auto* test = o.castTo<uOmTest>(); test && test->mInputCount != r.mInputCount) return false;
    }
    return true;
  }

  BenchObjectRoot root{"gw_objframe"};
  std::vector<std::unique_ptr<uObjModel>> objects;
  std::vector<RefObject> reference;
};

ObjectWorld* gObjects = nullptr;

void BM_ObjectKindFrames(benchmark::State& state) {
  runFramesCountingAllocations(state, [&] {
    for (u32 i = 0; i < kFrameNum; ++i) gObjects->frameOurs();
  }, "allocs/frame", kFrameNum);
  state.counters["ms/frame"] = benchmark::Counter(double(kFrameNum) * 1e-3,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ObjectKindFrames)->Unit(benchmark::kMillisecond);

void BM_ObjectKindFramesVector(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kFrameNum; ++i) stepReference(gObjects->reference);
    benchmark::DoNotOptimize(gObjects->reference.data());
  }
}
BENCHMARK(BM_ObjectKindFramesVector)->Unit(benchmark::kMillisecond);

// One action switch of a damage target: the request and the step that
// starts the action (ending the one before), there and back.
void BM_ActionSwitch(benchmark::State& state) {
  uOm0000Damage target;
  target.setState(cUnit::kStateActive);
  target.init();
  target.setState(cUnit::kStateActive);
  target.requestAction(uOmTest::kActWait, 0, nullptr, -1, 0);
  target.stepAction();
  s32 next = uOmTest::kActDamage;
  runFramesCountingAllocations(state, [&] {
    target.requestAction(next, 0, nullptr, -1, 0);
    target.stepAction();
    next = next == uOmTest::kActDamage ? uOmTest::kActWait : uOmTest::kActDamage;
  }, "allocs/switch");
  state.counters["ns/switch"] = benchmark::Counter(
      1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (target.mActionNo != uOmTest::kActWait && target.mActionNo != uOmTest::kActDamage)
    state.SkipWithError("the switch did not start the asked action");
  target.clearActions();
}
BENCHMARK(BM_ActionSwitch)->Unit(benchmark::kNanosecond);

// A plain switch of the same bookkeeping: the previous number kept, the new
// one's start called through a table of function pointers.
void BM_ActionSwitchPlain(benchmark::State& state) {
  struct Plain {
    s32 mActionNo = 0, mPrev = -1, mStarts = 0;
  } plain;
  void (*const starts[2])(Plain&) = {[](Plain& p) { ++p.mStarts; }, [](Plain& p) { p.mStarts += 2; }};
  s32 next = 1;
  for (auto _ : state) {
    plain.mPrev = plain.mActionNo;
    plain.mActionNo = next;
    starts[next](plain);
    next ^= 1;
    benchmark::DoNotOptimize(plain);
  }
}
BENCHMARK(BM_ActionSwitchPlain)->Unit(benchmark::kNanosecond);

// ---- 200 resting physics objects, 50 impulses a frame

constexpr u32 kBodyNum = 200, kPushesPerFrame = 50, kPhysFrames = 60;
constexpr f32 kBoxHalf = 0.25f, kBoxMass = 2.0f, kFloorHalf = 50.0f;
const ZeVector3 kPush(0.5f, 3.0f, 0.25f);

cHkxPackfile boxFile(const char* name, f32 half, f32 halfY, f32 mass) {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = half, box.mValues[1] = halfY, box.mValues[2] = half;
  file.mShapes.push_back(box);
  cHkxPackfile::Body body;
  body.mName = name;
  body.mNameOffset = 0;
  file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
  file.mNames.push_back(0);
  body.mMass = mass;
  file.mBodies.push_back(body);
  file.mSystems.push_back({0, 1, 0, 0});
  return file;
}

sNoxHavok::FrameState physFrame(void*) {
  sNoxHavok::FrameState state;
  state.mDeltaSec = 1.0f / 30.0f;
  state.mStageNo = 100;
  return state;
}

phys::Vec3 boxPlace(u32 i) { return {f32(i % 20) * 1.0f - 10.0f, kBoxHalf, f32(i / 20) * 1.0f - 5.0f}; }

class bPhysicsObject : public uOmHavok {
  ZE_DTI_DECLARE(bPhysicsObject)
};
ZE_DTI_DEFINE(bPhysicsObject, uOmHavok, 0, 0x06fffd00)

// Ours: each box a physics object whose set its collision row built, made
// dynamic by mode word 0, on a fixed floor; pushed through the physics
// base's impulse.
struct OurBodies {
  sNoxHavok mHavok;
  rHkCollision* mpBox = nullptr;
  rHkCollision* mpFloor = nullptr;
  cHavok mFloor;
  std::vector<std::unique_ptr<bPhysicsObject>> mObjects;
  OurBodies() {
    mHavok.setFrameSource(physFrame, nullptr);
    mHavok.init();
    mpBox = benchhkx::load(boxFile("box_1", kBoxHalf, kBoxHalf, kBoxMass));
    // The floor's mass only stands in the file: the body is made fixed.
    mpFloor = benchhkx::load(boxFile("floor_1", kFloorHalf, 0.5f, 1.0f));
    phys::World* world = mHavok.getWorld();
    if (!mpBox || !mpFloor || !world) return;
    mFloor.createFromResource(mpFloor, nullptr, false, false, false);
    world->setMotionType(mFloor.getRigidBody(0), phys::kMotionFixed);
    world->setPosition(mFloor.getRigidBody(0), {0.0f, -0.5f, 0.0f});
    for (u32 i = 0; i < kBodyNum; ++i) {
      auto object = std::make_unique<bPhysicsObject>();
      object->setHavokResource(mpBox);
      const phys::Handle body = object->mHavok.getRigidBody(0);
      world->setMotionType(body, cHavok::kMotionDynamic);
      world->setPosition(body, boxPlace(i));
      mObjects.push_back(std::move(object));
    }
  }
  ~OurBodies() {
    for (auto& object : mObjects) object->mHavok.clear();
    mObjects.clear();
    mFloor.clear();
    if (mpBox) mpBox->release();
    if (mpFloor) mpFloor->release();
    mHavok.shutdown();
  }
  phys::Handle body(u32 i) const { return mObjects[i]->mHavok.getRigidBody(0); }
  void push(u32 i) { mObjects[i]->onHavokImpulse(body(i), kPush, ZeVector3(0, 0, 0), nullptr, false); }
  f32 velocityY(u32 i) {
    phys::Vec3 v{0, 0, 0};
    mHavok.getWorld()->getLinearVelocity(body(i), &v);
    return v.y;
  }
  void frame(u32 f) {
    for (u32 k = 0; k < kPushesPerFrame; ++k) push((f * kPushesPerFrame + k) % kBodyNum);
    phys::World* world = mHavok.getWorld();
    world->lock();
    world->step(1.0f / 30.0f);
    world->unlock();
  }
};

// Bullet: the same boxes on the same floor, woken and pushed through their
// centre of mass, stepped once a frame.
struct BulletBodies {
  btDefaultCollisionConfiguration mConfiguration;
  btCollisionDispatcher mDispatcher{&mConfiguration};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfiguration};
  btBoxShape mBox{btVector3(kBoxHalf, kBoxHalf, kBoxHalf)};
  btBoxShape mFloorShape{btVector3(kFloorHalf, 0.5f, kFloorHalf)};
  std::unique_ptr<btRigidBody> mFloor;
  std::vector<std::unique_ptr<btRigidBody>> mBodies;
  BulletBodies() {
    // The game world's gravity and solver iterations.
    mWorld.setGravity(btVector3(0, -9.8f, 0));
    mWorld.getSolverInfo().m_numIterations = 4;
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0.0f, nullptr, &mFloorShape);
    floorInfo.m_startWorldTransform.setIdentity();
    floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    mFloor = std::make_unique<btRigidBody>(floorInfo);
    mWorld.addRigidBody(mFloor.get());
    btVector3 inertia;
    mBox.calculateLocalInertia(kBoxMass, inertia);
    for (u32 i = 0; i < kBodyNum; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kBoxMass, nullptr, &mBox, inertia);
      const phys::Vec3 at = boxPlace(i);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      mBodies.push_back(std::make_unique<btRigidBody>(info));
      mWorld.addRigidBody(mBodies.back().get());
    }
  }
  ~BulletBodies() {
    for (auto& body : mBodies) mWorld.removeRigidBody(body.get());
    mWorld.removeRigidBody(mFloor.get());
  }
  void push(u32 i) {
    mBodies[i]->activate(true);
    mBodies[i]->applyCentralImpulse(btVector3(kPush.x, kPush.y, kPush.z));
  }
  f32 velocityY(u32 i) const { return mBodies[i]->getLinearVelocity().y(); }
  void frame(u32 f) {
    for (u32 k = 0; k < kPushesPerFrame; ++k) push((f * kPushesPerFrame + k) % kBodyNum);
    mWorld.stepSimulation(1.0f / 30.0f, 0);
  }
};

template <class Bodies>
void runBodies(benchmark::State& state) {
  Bodies bodies;
  // A pushed resting box moves up by the impulse over its mass.
  bodies.push(0);
  if (std::fabs(bodies.velocityY(0) - kPush.y / kBoxMass) > 1e-3f) {
    state.SkipWithError("the first pushed body's velocity is not the impulse's");
    return;
  }
  u32 f = 0;
  for (auto _ : state)
    for (u32 i = 0; i < kPhysFrames; ++i) bodies.frame(f++);
}

void BM_PhysicsObjectPushes(benchmark::State& state) { runBodies<OurBodies>(state); }
BENCHMARK(BM_PhysicsObjectPushes)->Unit(benchmark::kMillisecond);
void BM_PhysicsObjectPushesBullet(benchmark::State& state) { runBodies<BulletBodies>(state); }
BENCHMARK(BM_PhysicsObjectPushesBullet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  // The frame's clock and the resource loader, without a main system (its
  // physics heap is sized for a stage, not for this program's worlds).
  sFps fps;
  sResource resources;
  ObjectWorld objects;
  gObjects = &objects;
  for (u32 f = 0; f < 60; ++f) {
    objects.frameOurs();
    stepReference(objects.reference);
  }
  if (!objects.sameState()) {
    std::fprintf(stderr, "the object kinds' steps and the plain loop end in different states\n");
    return 1;
  }
  // Both sides' velocities after the first frame's pushes and step.
  // (One world at a time: the game's physics system hands Bullet its own
  // allocator while it runs.)
  f32 ourVelocity = 0.0f, bulletVelocity = 0.0f;
  {
    OurBodies ours;
    ours.frame(0);
    ourVelocity = ours.velocityY(0);
  }
  {
    BulletBodies bullet;
    bullet.frame(0);
    bulletVelocity = bullet.velocityY(0);
  }
  if (std::fabs(ourVelocity - bulletVelocity) > 0.05f) {
    std::fprintf(stderr, "a pushed box's velocity after a step: ours %f, Bullet %f\n", ourVelocity, bulletVelocity);
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_ObjectKindFrames", "BM_ObjectKindFramesVector", 0,
        "1,000 idle objects of the frame's kinds, 100 frames, vs a plain vector loop"},
       {"BM_ActionSwitch", "BM_ActionSwitchPlain", 0, "an action switch vs a plain table switch"},
       {"BM_PhysicsObjectPushes", "BM_PhysicsObjectPushesBullet", 0.83,
        "200 resting physics objects, 50 impulses a frame, 60 frames vs Bullet"}},
      {{"BM_ObjectKindFrames", "allocs/frame", 0, "heap allocations per frame of 1,000 objects"},
       {"BM_ObjectKindFrames", "ms/frame", 1.0, "a frame of 1,000 objects under 1.0 ms"},
       {"BM_ActionSwitch", "allocs/switch", 0, "heap allocations per action switch"},
       {"BM_ActionSwitch", "ns/switch", 200, "an action switch under 200 ns"}});
}
