// The physics system: defaults, engine units at its interface, the per-frame
// passes (also while the step is stopped), queuing from threads, shutdown.
#include <gtest/gtest.h>

#include <thread>

#include "game/flow/physics/sHavok.h"

namespace {

// Counts what move() hands to the overridable passes and lets a test hold the step. Both passes
// read their count before calling the base, so the totals show what was queued on entry even if
// the base empties the queue.
class CountingHavok : public sHavok {
public:
  bool mbStopped = false;
  u32 mRaysSeen = 0, mQueriesSeen = 0, mAfterSteps = 0;
  void rayCastPass() override {
    mRaysSeen += getRayCastCount();
    sHavok::rayCastPass();
  }
  void queryPass() override {
    mQueriesSeen += getQueryCount();
    sHavok::queryPass();
  }
  bool isStepStopped() override { return mbStopped; }
  void afterStep() override { ++mAfterSteps; }
};

// googletest builds a new fixture for each test, so every test starts with its own system, empty
// queues and zero counters.
class HavokSystem : public testing::Test {
protected:
  void SetUp() override {
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
    mHavok.init();
  }
  // Takes metres, as it talks to the world directly, while the calls on mHavok take centimetres.
  // The box is 1 m wide, so its top lies 50 cm above its centre. The body holds its own reference
  // to the shape, which is why the local one can be released here.
  phys::Handle addBox(const phys::Vec3& at, phys::u8 motion = phys::kMotionDynamic) {
    phys::Shape* box = phys::createBox({0.5f, 0.5f, 0.5f}, 0.0f);
    phys::BodyDesc desc;
    desc.mpShape = box;
    desc.mPosition = at;
    desc.mMotion = motion;
    phys::Handle body = mHavok.getWorld()->addBody(desc);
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
  // Only the step changes. The rate stays at 30, and moveBodyTo depends on that difference.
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
  // The ray further down relies on this place: it runs through x = -50, z = 25 and meets the top
  // of the box at y = 50.
  mHavok.setBodyPosition(ZeVector3(-50, 0, 25), body);
  mHavok.getBodyPosition(&at, body);
  EXPECT_FLOAT_EQ(at.x, -50.0f);
  EXPECT_FLOAT_EQ(at.z, 25.0f);
  // Null and -1 write nothing and answer the handle.
  ZeVector3 untouched(7, 7, 7);
  EXPECT_EQ(mHavok.getBodyPosition(&untouched, phys::kMinusOneHandle), phys::kMinusOneHandle);
  EXPECT_EQ(mHavok.getBodyPosition(&untouched, phys::kNoHandle), phys::kNoHandle);
  EXPECT_EQ(untouched.x, 7.0f);
  // These two calls have no result to check; they only have to return without touching a body.
  mHavok.applyBodyImpulse(ZeVector3(1, 0, 0), phys::kMinusOneHandle);
  mHavok.removeBody(phys::kNoHandle);

  ZeVector3 hit;
  EXPECT_TRUE(mHavok.rayCastClosest(&hit, ZeVector3(-50, 500, 25), ZeVector3(-50, -500, 25)));
  EXPECT_NEAR(hit.y, 50.0f, 0.01f);
  EXPECT_FALSE(mHavok.rayCastClosest(&hit, ZeVector3(900, 500, 0), ZeVector3(900, -500, 0)));
  EXPECT_EQ(hit.y, -500.0f) << "a miss gives the end point";
}

TEST_F(HavokSystem, KeyframedBodiesMoveAtTheStepRate) {
  phys::Handle door = addBox({0, 0, 0}, phys::kMotionKeyframed);
  phys::Handle crate = addBox({0, 0, 5}, phys::kMotionFixed);
  mHavok.setStep(1.0f / 60.0f);  // the rate stays 30: half the way in one step
  // The speed comes from the rate, not the step: 100 cm * 30 per second is 3000 cm/s, and 1/60 s
  // of that covers 50 cm. Were the rate to follow the step, the door would arrive at 100.
  mHavok.moveBodyTo(ZeVector3(100, 0, 0), ZeQuaternion{}, door);
  mHavok.moveBodyTo(ZeVector3(100, 0, 500), ZeQuaternion{}, crate);
  ZeVector3 at;
  mHavok.getBodyPosition(&at, crate);
  EXPECT_FLOAT_EQ(at.x, 100.0f) << "other bodies are placed at once";
  mHavok.move();
  mHavok.getBodyPosition(&at, door);
  EXPECT_NEAR(at.x, 50.0f, 0.01f);
}

TEST_F(HavokSystem, StoppedFrameStillRunsAndDiscardsQueues) {
  addBox({0, 0, 0}, phys::kMotionFixed);
  // The only dynamic body here. Gravity would pull it below 1000 cm if the world stepped.
  phys::Handle falling = addBox({0, 10, 0});
  mHavok.mbStopped = true;
  mHavok.queueRayCast(ZeVector3(0, 500, 0), ZeVector3(0, -500, 0), nullptr, 0);
  mHavok.queueRayCast(ZeVector3(10, 500, 0), ZeVector3(10, -500, 0), nullptr, 1);
  EXPECT_EQ(mHavok.getRayCast(1)->mPierce, 1);
  // Queued rays are stored in metres already: 10 cm became 0.1.
  EXPECT_FLOAT_EQ(mHavok.getRayCast(1)->mFrom.x, 0.1f);
  EXPECT_EQ(mHavok.getRayCast(1)->mFilterInfo, 0x0FFFFF00u);
  phys::Shape* sphere = phys::createSphere(1.0f);
  mHavok.entryQuery(mHavok.newQueryEntry(sphere, ZeVector3(0, 0, 0), ZeQuaternion{}, nullptr));
  // One reference is the test's and one the queued query's, so the caller may release its own
  // before the query runs.
  EXPECT_EQ(phys::shapeRefCount(sphere), 2u);
  mHavok.move();
  EXPECT_EQ(mHavok.mRaysSeen, 2u);
  EXPECT_EQ(mHavok.mQueriesSeen, 1u);
  EXPECT_EQ(mHavok.mAfterSteps, 1u);
  EXPECT_EQ(mHavok.getRayCastCount(), 0u);
  // The queue gives up its storage too, not just its entries.
  EXPECT_EQ(mHavok.getRayCastCapacity(), 0u);
  EXPECT_EQ(mHavok.getQueryCount(), 0u);
  EXPECT_EQ(phys::shapeRefCount(sphere), 1u) << "the query's reference is released";
  ZeVector3 at;
  mHavok.getBodyPosition(&at, falling);
  EXPECT_FLOAT_EQ(at.y, 1000.0f) << "no step while stopped";
  // The second frame finds empty queues, so the ray total must not grow.
  mHavok.move();
  EXPECT_EQ(mHavok.mRaysSeen, 2u) << "run once, then gone";
  phys::release(sphere);
}

TEST_F(HavokSystem, QueuingFromTwoThreadsKeepsBoth) {
  // Set before the threads start, since both append to the same queue.
  mHavok.setMultiThreaded(true);
  auto queue = [this](float x) {
    for (int i = 0; i < 200; ++i) mHavok.queueRayCast(ZeVector3(x, 0, 0), ZeVector3(x, -100, 0), nullptr, i);
  };
  std::thread a(queue, 100.0f), b(queue, 200.0f);
  // Both threads must be done before the count is read. A lost append would leave it under 400.
  a.join();
  b.join();
  EXPECT_EQ(mHavok.getRayCastCount(), 400u);
  EXPECT_GE(mHavok.getRayCastCapacity(), 400u);
  mHavok.move();
  EXPECT_EQ(mHavok.mRaysSeen, 400u);
}

TEST_F(HavokSystem, ShutdownGivesTheMemoryBack) {
  addBox({0, 0, 0});
  mHavok.queueRayCast(ZeVector3(0, 0, 0), ZeVector3(0, -1, 0), nullptr, 0);
  mHavok.move();
  // Shows that there is memory to give back; without this the zero after shutdown would prove
  // little.
  EXPECT_GT(phys::liveBlocks(), 0u);
  mHavok.shutdown();
  EXPECT_EQ(mHavok.getWorld(), nullptr);
  EXPECT_EQ(phys::liveBlocks(), 0u);
  EXPECT_FALSE(phys::ThreadMemory::hasCurrent());
  mHavok.move();  // no world: nothing happens
  ZeVector3 hit;
  // With no world the answer is still a miss that writes the end point, so hit.z is 3.
  EXPECT_FALSE(mHavok.rayCastClosest(&hit, ZeVector3(0, 0, 0), ZeVector3(1, 2, 3)));
  EXPECT_EQ(hit.z, 3.0f);
}

TEST(HavokSystemMath, MatrixAndVectorHelpers) {
  ZeMatrix m;
  // Each cell holds r * 4 + c, so a value in the output tells which cell it came from.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) (&m.m[r].x)[c] = f32(r * 4 + c);
  f32 out[12];
  sHavok::toMatrix3(out, m);
  // The upper 3x3 part comes out transposed, in groups of four floats padded with zero: out[1] is
  // row 1, column 0, which holds 4. The fourth row and column are dropped, so 3, 7, 11 and 12 to
  // 15 do not appear.
  const f32 expected[12] = {0, 4, 8, 0, 1, 5, 9, 0, 2, 6, 10, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  // Starts at zero, so the 1 expected in v[3] can only come from the call.
  f32 v[4] = {0, 0, 0, 0};
  const f32 in[3] = {1, 2, 3};
  sHavok::toVector4(v, in);
  EXPECT_EQ(v[2], 3.0f);
  EXPECT_EQ(v[3], 1.0f);
}

}  // namespace
