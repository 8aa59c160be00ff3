// The physics system: defaults, engine units at its interface, the per-frame
// passes (also while the step is stopped), shutdown, stage collision baked
// from the stage collision test meshes, and frames that allocate nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "core/memory/ZeAllocator.h"
#include "game/flow/physics/sHavok.h"
#include "resource/cResource.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/physics/PhysFixtures.h"

namespace {

// Notes how much is queued when each pass begins and lets a test stop the step. The counters add
// up over frames, so a queue that was run twice would show as a higher number.
class CountingHavok : public sHavok {
public:
  bool mbStopped = false;
  u32 mRaysSeen = 0, mQueriesSeen = 0, mAfterSteps = 0;
  void rayCastPass() override {
    // Counted before the base pass runs, so nothing the base does to the queue can change the
    // number.
    mRaysSeen += getRayCastCount();
    sHavok::rayCastPass();
  }
  void queryPass() override {
    mQueriesSeen += getQueryCount();
    sHavok::queryPass();
  }
  bool isStepStopped() override { return mbStopped; }
  // Replaces the base hook without calling it; only the number of calls matters here.
  void afterStep() override { ++mAfterSteps; }
};

class HavokSystem : public testing::Test {
protected:
  void SetUp() override {
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
    mHavok.init();
  }
  // Works directly on the physics world, so positions are in metres, unlike the sHavok calls in
  // these tests, which take centimetres. The half extents of 0.5 make a box one metre wide.
  phys::Handle addBox(const phys::Vec3& at, phys::u8 motion = phys::kMotionDynamic) {
    phys::Shape* box = phys::createBox({0.5f, 0.5f, 0.5f}, 0.0f);
    phys::BodyDesc desc;
    desc.mpShape = box;
    desc.mPosition = at;
    desc.mMotion = motion;
    phys::Handle body = mHavok.getWorld()->addBody(desc);
    // Drops the creator's reference, and only after addBody, because the description just points
    // at the shape.
    phys::release(box);
    return body;
  }
  CountingHavok mHavok;
};

TEST_F(HavokSystem, DefaultsAndStepRateStaysApartFromStep) {
  EXPECT_EQ(sHavok::get(), &mHavok);
  ASSERT_NE(mHavok.getWorld(), nullptr);
  EXPECT_FLOAT_EQ(mHavok.getTimeStep(), 0.033333335f);
  EXPECT_FLOAT_EQ(mHavok.getStepRate(), 30.0f);
  // Step and rate are two settings: the step becomes 1/60 s while the rate stays at 30 per second,
  // which keyframed movement depends on.
  mHavok.setStep(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(mHavok.getStepRate(), 30.0f);
  EXPECT_EQ(mHavok.getRayFilterInfo(), 0x0FFFFF00u);
  EXPECT_EQ(mHavok.getBodyFilterInfo(), 0x0FFFFF00u);
  EXPECT_EQ(mHavok.mpContactListener, nullptr);
  HavokInfo info;
  EXPECT_FLOAT_EQ(info.mMass, 1.0f);
  EXPECT_FLOAT_EQ(info.mLinearDamping, 0.1f);
  EXPECT_FLOAT_EQ(info.mAngularDamping, 0.05f);
  EXPECT_FLOAT_EQ(info.mFriction, 0.5f);
  EXPECT_FLOAT_EQ(info.mRestitution, 0.4f);
  EXPECT_EQ(info.mCollisionFilterInfo, 0x0FFFFF00u);
  EXPECT_STREQ(sHavok::DTI.getName(), "sHavok");
}

TEST_F(HavokSystem, PositionsCrossInCentimetres) {
  phys::Handle body = addBox({1, 2, 3}, phys::kMotionFixed);
  ZeVector3 at;
  EXPECT_EQ(mHavok.getBodyPosition(&at, body), body);
  EXPECT_FLOAT_EQ(at.x, 100.0f);
  EXPECT_FLOAT_EQ(at.y, 200.0f);
  EXPECT_FLOAT_EQ(at.z, 300.0f);
  mHavok.setBodyPosition(ZeVector3(-50, 0, 25), body);
  mHavok.getBodyPosition(&at, body);
  EXPECT_FLOAT_EQ(at.x, -50.0f);
  EXPECT_FLOAT_EQ(at.z, 25.0f);
  // Null and -1 write nothing and answer the handle.
  ZeVector3 untouched(7, 7, 7);
  EXPECT_EQ(mHavok.getBodyPosition(&untouched, phys::kMinusOneHandle), phys::kMinusOneHandle);
  EXPECT_EQ(mHavok.getBodyPosition(&untouched, phys::kNoHandle), phys::kNoHandle);
  EXPECT_EQ(untouched.x, 7.0f);
  // These two calls have no result to check; they must simply return for a handle that names no
  // body.
  mHavok.applyBodyImpulse(ZeVector3(1, 0, 0), phys::kMinusOneHandle);
  mHavok.removeBody(phys::kNoHandle);

  ZeVector3 hit;
  // The box centre now lies at (-50, 0, 25) and its half height is 50 cm, so a ray straight down
  // meets the top at y = 50.
  EXPECT_TRUE(mHavok.rayCastClosest(&hit, ZeVector3(-50, 500, 25), ZeVector3(-50, -500, 25)));
  EXPECT_NEAR(hit.y, 50.0f, 0.01f);
  EXPECT_FALSE(mHavok.rayCastClosest(&hit, ZeVector3(900, 500, 0), ZeVector3(900, -500, 0)));
  EXPECT_EQ(hit.y, -500.0f) << "a miss gives the end point";
}

TEST_F(HavokSystem, KeyframedBodiesMoveAtTheStepRate) {
  phys::Handle door = addBox({0, 0, 0}, phys::kMotionKeyframed);
  phys::Handle crate = addBox({0, 0, 5}, phys::kMotionFixed);
  mHavok.setStep(1.0f / 60.0f);  // the rate stays 30: half the way in one step
  // The target is 1 m away and the rate is 30, which gives a speed of 30 m/s; one step of 1/60 s
  // then covers 0.5 m, the 50 cm expected below.
  mHavok.moveBodyTo(ZeVector3(100, 0, 0), ZeQuaternion{}, door);
  mHavok.moveBodyTo(ZeVector3(100, 0, 500), ZeQuaternion{}, crate);
  ZeVector3 at;
  // Read before move: the crate is not keyframed and must already be at its target without a step.
  mHavok.getBodyPosition(&at, crate);
  EXPECT_FLOAT_EQ(at.x, 100.0f) << "other bodies are placed at once";
  mHavok.move();
  mHavok.getBodyPosition(&at, door);
  EXPECT_NEAR(at.x, 50.0f, 0.01f);
}

TEST_F(HavokSystem, StoppedFrameStillRunsAndDiscardsQueues) {
  addBox({0, 0, 0}, phys::kMotionFixed);
  phys::Handle falling = addBox({0, 10, 0});
  mHavok.mbStopped = true;
  mHavok.queueRayCast(ZeVector3(0, 500, 0), ZeVector3(0, -500, 0), nullptr, 0);
  mHavok.queueRayCast(ZeVector3(10, 500, 0), ZeVector3(10, -500, 0), nullptr, 1);
  EXPECT_EQ(mHavok.getRayCast(1)->mPierce, 1);
  // The queue holds metres: the 10 cm passed in is stored as 0.1.
  EXPECT_FLOAT_EQ(mHavok.getRayCast(1)->mFrom.x, 0.1f);
  EXPECT_EQ(mHavok.getRayCast(1)->mFilterInfo, 0x0FFFFF00u);
  phys::Shape* sphere = phys::createSphere(1.0f);
  mHavok.entryQuery(mHavok.newQueryEntry(sphere, ZeVector3(0, 0, 0), ZeQuaternion{}, nullptr));
  // One reference belongs to the test, the other to the queued query, which keeps the shape alive
  // until the pass has run.
  EXPECT_EQ(phys::shapeRefCount(sphere), 2u);
  mHavok.move();
  EXPECT_EQ(mHavok.mRaysSeen, 2u);
  EXPECT_EQ(mHavok.mQueriesSeen, 1u);
  // The hook after the step is called even when the step itself was left out.
  EXPECT_EQ(mHavok.mAfterSteps, 1u);
  EXPECT_EQ(mHavok.getRayCastCount(), 0u);
  // The capacity drops to zero along with the count, so the frame also lets go of the queue's
  // storage.
  EXPECT_EQ(mHavok.getRayCastCapacity(), 0u);
  EXPECT_EQ(mHavok.getQueryCount(), 0u);
  EXPECT_EQ(phys::shapeRefCount(sphere), 1u) << "the query's reference is released";
  ZeVector3 at;
  mHavok.getBodyPosition(&at, falling);
  EXPECT_FLOAT_EQ(at.y, 1000.0f) << "no step while stopped";
  // A second frame with nothing queued adds zero, so the total stays at 2.
  mHavok.move();
  EXPECT_EQ(mHavok.mRaysSeen, 2u) << "run once, then gone";
  phys::release(sphere);
}

TEST_F(HavokSystem, ShutdownGivesTheMemoryBack) {
  addBox({0, 0, 0});
  mHavok.queueRayCast(ZeVector3(0, 0, 0), ZeVector3(0, -1, 0), nullptr, 0);
  mHavok.move();
  // Makes sure the library holds memory at this point; otherwise the zero after shutdown would
  // prove nothing.
  EXPECT_GT(phys::liveBlocks(), 0u);
  mHavok.shutdown();
  EXPECT_EQ(mHavok.getWorld(), nullptr);
  EXPECT_EQ(phys::liveBlocks(), 0u);
  // Shutdown also detaches the library's memory from the calling thread.
  EXPECT_FALSE(phys::ThreadMemory::hasCurrent());
  mHavok.move();  // no world: nothing happens
  ZeVector3 hit;
  // Without a world the ray counts as a miss and still writes its end point, so callers get a
  // defined position.
  EXPECT_FALSE(mHavok.rayCastClosest(&hit, ZeVector3(0, 0, 0), ZeVector3(1, 2, 3)));
  EXPECT_EQ(hit.z, 3.0f);
}

// Uses its own system instead of the fixture's, because the heaps must be measured before init
// runs.
TEST(HavokSystemHeaps, ShutdownLeavesThePhysicsAndUnitHeapsAsInitFoundThem) {
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  sHavok havok;
  cHkxPackfile stage = physfixtures::statics(SbcTestMeshes::floor());
  auto* resource = new cResource;
  phys::Shape* sphere = phys::createSphere(1.0f);
  ZeAllocator* heaps[] = {ZeAllocator::getSlot(ZeAllocator::kSlotHavok), ZeAllocator::getSlot(ZeAllocator::kSlotUnit)};
  // Stage, resource and sphere exist before this measurement and are released after the last one,
  // so they weigh the same in both and only the system's own use can make a difference.
  u32 before[] = {heaps[0]->getUsedSize(), heaps[1]->getUsedSize()};
  havok.init();
  EXPECT_GE(heaps[1]->getUsedSize(), before[1] + sHavok::kStackSize);
  havok.addStageCollision(resource, &stage);
  for (int frame = 0; frame < 3; ++frame) {
    // Several rays over several frames make the queue grow and be given up repeatedly, so a block
    // lost per frame would show in the final sizes.
    for (int r = 0; r < 40; ++r) havok.queueRayCast(ZeVector3(0, 100, 0), ZeVector3(0, -100, 0), nullptr, 0);
    havok.entryQuery(havok.newQueryEntry(sphere, ZeVector3(0, 0, 0), ZeQuaternion{}, nullptr));
    havok.move();
  }
  havok.queueRayCast(ZeVector3(0, 100, 0), ZeVector3(0, -100, 0), nullptr, 0);  // still queued at shutdown
  havok.shutdown();
  EXPECT_EQ(heaps[0]->getUsedSize(), before[0]);
  EXPECT_EQ(heaps[1]->getUsedSize(), before[1]);
  phys::release(sphere);
  resource->release();
}

TEST(HavokSystemMath, MatrixAndVectorHelpers) {
  ZeMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) (&m.m[r].x)[c] = f32(r * 4 + c);
  f32 out[12];
  sHavok::toMatrix3(out, m);
  // The 3x3 block comes out transposed in rows of four: the first row takes x of matrix rows 0, 1
  // and 2, which is 0, 4, 8, and then a zero. The matrix's fourth row, 12 to 15, is not taken
  // over.
  const f32 expected[12] = {0, 4, 8, 0, 1, 5, 9, 0, 2, 6, 10, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  f32 v[4] = {0, 0, 0, 0};
  const f32 in[3] = {1, 2, 3};
  sHavok::toVector4(v, in);
  EXPECT_EQ(v[2], 3.0f);
  // The vector started as all zeros, so the one in the fourth element was written by the call.
  EXPECT_EQ(v[3], 1.0f);
}

// Gives the tests a view of the reference count, so they can check who holds a resource.
class havokStageResource : public cResource {
public:
  s32 refs() const { return mRefCount; }
};

TEST_F(HavokSystem, StageCollisionHoldsOneReferenceAndCleanupTakesItAway) {
  cHkxPackfile floor = physfixtures::statics(SbcTestMeshes::twoParts());
  ASSERT_EQ(floor.mBodies.size(), 2u) << "one fixed body per part";
  auto* resource = new havokStageResource;
  mHavok.addStageCollision(resource, nullptr);
  EXPECT_EQ(resource->refs(), 1) << "without contents nothing is added or held";
  EXPECT_EQ(mHavok.getStageCollision(), nullptr);

  mHavok.addStageCollision(resource, &floor);
  // One reference is the test's own, the second is held by the system for as long as the stage is
  // in place.
  EXPECT_EQ(resource->refs(), 2);
  EXPECT_EQ(mHavok.getStageCollision(), resource);
  EXPECT_EQ(mHavok.getStageBodyCount(), 2u);
  // Rays meet the floor (y = 0) and the block standing on it; a box dropped
  // on the floor comes to rest on it.
  ZeVector3 hit;
  EXPECT_TRUE(mHavok.rayCastClosest(&hit, ZeVector3(-400, 300, -400), ZeVector3(-400, -300, -400)));
  EXPECT_NEAR(hit.y, 0.0f, 0.5f);
  // In metres: the box starts with its centre 2 m up, at the same x and z as the ray above. At
  // rest its centre is half its height above the floor, the 50 cm checked below.
  phys::Handle box = addBox({-4, 2, -4});
  for (int frame = 0; frame < 90; ++frame) mHavok.move();
  ZeVector3 at;
  mHavok.getBodyPosition(&at, box);
  EXPECT_NEAR(at.y, 50.0f, 2.0f);

  mHavok.cleanup();
  EXPECT_EQ(resource->refs(), 1);
  EXPECT_EQ(mHavok.getStageCollision(), nullptr);
  EXPECT_EQ(mHavok.getStageSystemCount(), 0u);
  EXPECT_EQ(mHavok.getWorld()->bodyCount(), 1u) << "only the box is left";
  EXPECT_FALSE(mHavok.rayCastClosest(&hit, ZeVector3(400, 300, 400), ZeVector3(400, -300, 400)));
  resource->release();
}

TEST_F(HavokSystem, StageSystemListGrowsPastFour) {
  // Six systems: a floor tile each, and the ragdoll chain's constraints in the last.
  cHkxPackfile stage = physfixtures::ragdollChain();
  stage.mSystems.clear();
  // Read before tiles are appended, so the chain keeps bodies 0 to links - 1 and tile i gets index
  // links + i.
  u32 links = u32(stage.mBodies.size());
  for (u32 i = 0; i < 5; ++i) {
    // A copy, not a reference: push_back may move the array while the tile is being changed and
    // added.
    cHkxPackfile::Body tile = stage.mBodies[0];
    // The tiles stand at x = 10, 13, 16, 19 and 22 m, so the ray at x = 10 below can meet the
    // first one.
    tile.mPosition[0] = 10.0f + f32(i) * 3.0f;
    tile.mMotion = 7;
    stage.mBodies.push_back(tile);
    // Each system names its first body and body count, then its first constraint and constraint
    // count; a tile has one body and no constraints.
    stage.mSystems.push_back({links + i, 1, 0, 0});
  }
  stage.mSystems.push_back({0, links, 0, u32(stage.mConstraints.size())});
  auto* resource = new havokStageResource;
  mHavok.addStageCollision(resource, &stage);
  EXPECT_EQ(mHavok.getStageSystemCount(), 6u);
  EXPECT_EQ(mHavok.getStageBodyCount(), links + 5);
  EXPECT_EQ(mHavok.getWorld()->constraintCount(), links - 1);
  // Stage bodies take the ray filter.
  phys::RayHit first;
  // Cast on the world itself, so the end points are in metres and the hit tells which body was
  // met.
  ASSERT_TRUE(mHavok.getWorld()->castRayClosest({10, 5, 0}, {10, -5, 0}, 0, &first));
  EXPECT_EQ(mHavok.getWorld()->getFilterInfo(first.mBody), 0x0FFFFF00u);
  // A second collision replaces the first and holds its own reference.
  auto* next = new havokStageResource;
  cHkxPackfile crate = physfixtures::crate();
  mHavok.addStageCollision(next, &crate);
  EXPECT_EQ(resource->refs(), 1);
  EXPECT_EQ(mHavok.getStageSystemCount(), 1u);
  // The chain's constraints have to go with its bodies when the stage is replaced, not only at
  // shutdown.
  EXPECT_EQ(mHavok.getWorld()->constraintCount(), 0u);
  mHavok.shutdown();
  EXPECT_EQ(next->refs(), 1) << "shutdown lets the stage go as well";
  resource->release();
  next->release();
}

}  // namespace

// Heap allocations are seen through the sanitizer's allocation hooks where the
// build has them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
namespace {

// Only the test's own thread counts: a thread another test left running may
// allocate during the frames.
thread_local bool tHavokCountMallocs = false;
// Atomic because the hook can run on any thread; relaxed order is enough for a plain count.
std::atomic<u64> gHavokMallocs{0};
// Runs inside the allocator, so it must not allocate itself: it tests a flag and adds to a
// counter.
void havokMallocHook(const volatile void*, size_t) {
  if (tHavokCountMallocs) gHavokMallocs.fetch_add(1, std::memory_order_relaxed);
}
// Does nothing; the install function takes the two hooks as a pair.
void havokFreeHook(const volatile void*) {}

TEST_F(HavokSystem, SteadyFramesAndQueuedRaysAllocateNothingBeyondTheLibrary) {
  // The weak symbol is null when the sanitizer runtime is not linked in, so its address is tested
  // before the call. Being static, the result is worked out once, and repeating the test does not
  // install the hooks again.
  static bool installed = __sanitizer_install_malloc_and_free_hooks &&
                          __sanitizer_install_malloc_and_free_hooks(havokMallocHook, havokFreeHook) != 0;
  if (!installed) GTEST_SKIP() << "no allocation hooks in this build";
  cHkxPackfile floor = physfixtures::statics(SbcTestMeshes::floor());
  auto* resource = new havokStageResource;
  mHavok.addStageCollision(resource, &floor);
  std::vector<phys::Handle> boxes;
  // Ten columns 1 m apart, in rows 1.2 m apart: box 37 goes to x = 7 - 5 = 2 and y = 1 + 3 * 1.2 =
  // 4.6. The boxes are 1 m high, so they start with gaps and still have to settle.
  for (int i = 0; i < 100; ++i) boxes.push_back(addBox({f32(i % 10) - 5.0f, 1.0f + f32(i / 10) * 1.2f, 0}));
  phys::Shape* sphere = phys::createSphere(1.0f);
  auto frame = [&] {
    // A thousand rays over a hundred places from x = -500 to 490 cm, each place used ten times per
    // frame.
    for (int r = 0; r < 1000; ++r)
      mHavok.queueRayCast(ZeVector3(f32(r % 100) * 10 - 500, 500, 0), ZeVector3(f32(r % 100) * 10 - 500, -500, 0), nullptr, 0);
    mHavok.entryQuery(mHavok.newQueryEntry(sphere, ZeVector3(0, 100, 0), ZeQuaternion{}, nullptr));
    mHavok.applyBodyImpulse(ZeVector3(0, 0.1f, 0), boxes[0]);
    mHavok.move();
  };
  for (int i = 0; i < 200; ++i) frame();  // settle, and let every store reach its size
  u64 libraryBefore = phys::allocationCount();
  // Both counts start only after the warm-up, so growth while the stores reach their size is left
  // out.
  gHavokMallocs = 0;
  tHavokCountMallocs = true;
  for (int i = 0; i < 30; ++i) frame();
  tHavokCountMallocs = false;
  u64 library = phys::allocationCount() - libraryBefore;
  // The hook also sees the library's allocations, so its total is held against the library's own
  // count over the same 30 frames; anything above that comes from the system around it.
  EXPECT_LE(gHavokMallocs.load(), library) << "heap allocations beyond the library's own (" << library << ")";
  phys::release(sphere);
  mHavok.cleanup();
  resource->release();
}

}  // namespace
