// The physics world: stepping, motion types, body frames, handles, refused
// values, the layer filter and the material rules, checked against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

using phys::Handle;
using phys::Quat;
using phys::Vec3;
using phystest::addBox;
using phystest::kDt;
using phystest::addSphere;

namespace {


// Steps small scenes and compares poses, velocities and counters with values worked out by hand.
// The fixture's position and velocity helpers also fail the test when the world refuses the
// handle. Each test builds its own world, so bodies and statistics start fresh, while muted
// reports stay muted for the process. The filter test needs no world at all, and the determinism
// test runs one scene twice and compares the resulting poses as raw bytes.
class PhysicsWorld : public testing::Test {
protected:
  void SetUp() override { phystest::muteAllReports(); }
  Vec3 position(phys::World& world, Handle body) {
    Vec3 at;
    EXPECT_TRUE(world.getPose(body, &at, nullptr));
    return at;
  }
  Vec3 velocity(phys::World& world, Handle body) {
    Vec3 v;
    EXPECT_TRUE(world.getLinearVelocity(body, &v));
    return v;
  }
};

TEST_F(PhysicsWorld, FreeFallMatchesOneStepPerCall) {
  phys::World world;
  Handle ball = addSphere(world, {0, 100, 0}, 0.5f);
  const int steps = 30;
  for (int i = 0; i < steps; ++i) world.step(kDt);
  // Semi-implicit Euler, one step of dt per call: v_n = -g n dt, y_n = y0 - g dt² n(n+1)/2.
  double g = 9.8, dt = kDt;
  EXPECT_NEAR(velocity(world, ball).y, -g * steps * dt, 1e-4);
  // With n = 30 and dt = 1/30 the drop is 9.8 / 900 × 465, about 5.06, where the continuous
  // formula would give 4.9. The tolerance is tight enough to tell the two apart.
  EXPECT_NEAR(position(world, ball).y, 100.0 - g * dt * dt * steps * (steps + 1) / 2.0, 1e-3);
  EXPECT_EQ(world.stats().mSteps, phys::u64(steps));
}

TEST_F(PhysicsWorld, BoxRestsOnFixedGround) {
  phys::World world;
  // The ground's top face is at y = -1 + 1 = 0, so a resting box of half height 0.5 has its centre
  // at 0.5.
  addBox(world, {0, -1, 0}, {50, 1, 50}, phys::kMotionFixed);
  Handle box = addBox(world, {0, 2, 0}, {0.5f, 0.5f, 0.5f});
  for (int i = 0; i < 300; ++i) world.step(kDt);
  EXPECT_NEAR(position(world, box).y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorld, MotionTypesKeepStoredMass) {
  phys::World world;
  Handle box = addBox(world, {0, 10, 0}, {0.5f, 0.5f, 0.5f}, phys::kMotionDynamic, 3.0f);
  EXPECT_FLOAT_EQ(world.getMass(box), 3.0f);
  ASSERT_TRUE(world.setMotionType(box, phys::kMotionFixed));
  EXPECT_EQ(world.getMotionType(box), phys::kMotionFixed);
  // A fixed body reports zero mass, yet the 3 given at creation must come back once it is dynamic
  // again.
  EXPECT_EQ(world.getMass(box), 0.0f);
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_FLOAT_EQ(position(world, box).y, 10.0f);
  ASSERT_TRUE(world.setMotionType(box, phys::kMotionDynamic));
  EXPECT_FLOAT_EQ(world.getMass(box), 3.0f);
  world.step(kDt);
  // The body must also start falling again, not just report its old mass.
  EXPECT_LT(position(world, box).y, 10.0f);
  EXPECT_FALSE(world.setMotionType(box, 4)) << "only dynamic, keyframed and fixed exist";
}

TEST_F(PhysicsWorld, KeyframedBodyReachesPoseInOneOverRate) {
  phys::World world;
  Handle door = addBox(world, {1, 2, 3}, {0.5f, 1, 0.1f}, phys::kMotionKeyframed);
  Quat quarter{0, std::sin(0.25f * float(M_PI)), 0, std::cos(0.25f * float(M_PI))};  // 90° about y
  // A rate of 30 asks for arrival after 1/30 s, exactly one kDt, so a single step has to cover the
  // whole metre and the quarter turn.
  ASSERT_TRUE(world.keyframeTo(door, {2, 2, 3}, quarter, 30.0f));
  world.step(kDt);
  Vec3 at;
  Quat rotation;
  ASSERT_TRUE(world.getPose(door, &at, &rotation));
  EXPECT_NEAR(at.x, 2.0f, 1e-4f);
  EXPECT_NEAR(at.y, 2.0f, 1e-4f);  // no gravity on keyframed bodies
  // A quaternion and its negative describe the same rotation, so only the magnitudes are compared.
  EXPECT_NEAR(std::fabs(rotation.y), quarter.y, 1e-4f);
  EXPECT_NEAR(std::fabs(rotation.w), quarter.w, 1e-4f);
  EXPECT_EQ(world.getMass(door), 0.0f);
}

TEST_F(PhysicsWorld, CentreOfMassOffsetReadsAndWritesAtOrigin) {
  phys::World world(phystest::weightless());
  phys::Shape* box = phys::createBox({0.5f, 0.5f, 0.5f}, 0.0f);
  phys::BodyDesc desc;
  desc.mpShape = box;
  desc.mPosition = {5, 0, 0};
  // The offset is given in the body's frame, so the centre of mass lies at x = 6 while the pose
  // still reports the origin at 5.
  desc.mCenterOfMass = {1, 0, 0};
  desc.mAngularDamping = 0.0f;
  Handle body = world.addBody(desc);
  phys::release(box);
  EXPECT_FLOAT_EQ(position(world, body).x, 5.0f);
  // Spinning about y turns the origin around the centre of mass at (6, 0, 0).
  world.setAngularVelocity(body, {0, float(M_PI) * 5.0f, 0});  // a sixth of a turn per step
  // 5π rad/s over 1/30 s is π/6 per step, so six steps make half a turn and carry the origin from
  // x = 5, across the centre at 6, to 7.
  for (int i = 0; i < 6; ++i) world.step(kDt);
  Vec3 at = position(world, body);
  EXPECT_NEAR(at.x, 7.0f, 1e-3f);
  EXPECT_NEAR(at.z, 0.0f, 1e-3f);
  // Writing takes the origin too: if the value were used for the centre of mass, the origin would
  // not read back as zero.
  ASSERT_TRUE(world.setPosition(body, {0, 0, 0}));
  EXPECT_NEAR(position(world, body).x, 0.0f, 1e-6f);
}

TEST_F(PhysicsWorld, FullInertiaTensorGivesAngularVelocityOfItsInverse) {
  phys::World world(phystest::weightless());
  phys::Shape* sphere = phys::createSphere(0.5f);
  phys::BodyDesc desc;
  desc.mpShape = sphere;
  desc.mAngularDamping = 0.0f;
  // Symmetric, positive definite, with off-diagonal terms.
  const double inertia[3][3] = {{2.0, 0.5, 0.1}, {0.5, 3.0, -0.3}, {0.1, -0.3, 4.0}};
  // The nine values are stored row by row, entry (r, c) at r * 3 + c.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) desc.mInertia[r * 3 + c] = float(inertia[r][c]);
  Handle body = world.addBody(desc);
  phys::release(sphere);
  const double impulse[3] = {1.0, -2.0, 0.5};
  // The body is at rest and unrotated, and no step runs before the read, so the angular velocity
  // is the inverse tensor times this impulse and nothing else.
  ASSERT_TRUE(world.applyAngularImpulse(body, {float(impulse[0]), float(impulse[1]), float(impulse[2])}));
  Vec3 w;
  ASSERT_TRUE(world.getAngularVelocity(body, &w));
  // Reference: solve I w = L in double precision by Cramer's rule.
  auto det = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  // The determinant is 22.76, well away from zero, so the divisions below are well conditioned.
  double d = det(inertia);
  double expected[3];
  // For component k, column k of the tensor is replaced by the impulse, and the ratio of the two
  // determinants is the answer.
  for (int k = 0; k < 3; ++k) {
    double m[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = c == k ? impulse[r] : inertia[r][c];
    expected[k] = det(m) / d;
  }
  EXPECT_NEAR(w.x, expected[0], 1e-4);
  EXPECT_NEAR(w.y, expected[1], 1e-4);
  EXPECT_NEAR(w.z, expected[2], 1e-4);
}

TEST_F(PhysicsWorld, ForceOverTimeIsImpulseAndDampingIsExponential) {
  phys::World world(phystest::weightless());
  Handle body = addBox(world, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, phys::kMotionDynamic, 2.0f);
  ASSERT_TRUE(world.applyForce(body, {10, 0, 0}, 0.5f));
  EXPECT_NEAR(velocity(world, body).x, 2.5f, 1e-6f);  // F t / m
  ASSERT_TRUE(world.setDamping(body, 1.0f, 0.0f));
  for (int i = 0; i < 30; ++i) world.step(kDt);
  // Thirty steps make one second, so a damping of 1 leaves 2.5 / e, about 0.920. A plain factor of
  // 1 - dt per step would leave about 0.904, outside the tolerance.
  EXPECT_NEAR(velocity(world, body).x, 2.5 * std::exp(-1.0), 1e-3);
}

TEST_F(PhysicsWorld, VelocityLimitsHoldInTheStep) {
  phys::World world(phystest::weightless());
  Handle body = addSphere(world, {0, 0, 0}, 0.5f);
  ASSERT_TRUE(world.setVelocityLimits(body, 10.0f, 1.0f));
  world.setLinearVelocity(body, {0, 0, 100});
  world.setAngularVelocity(body, {50, 0, 0});
  // One step must bring the speeds of 100 and 50 down to the limits of 10 and 1; without gravity
  // or contacts nothing else changes them.
  world.step(kDt);
  Vec3 v, w;
  world.getLinearVelocity(body, &v);
  world.getAngularVelocity(body, &w);
  EXPECT_NEAR(v.z, 10.0f, 1e-4f);
  EXPECT_NEAR(w.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsWorld, FrictionCombinesByGeometricMean) {
  phys::World world;
  Handle ground = addBox(world, {0, -1, 0}, {100, 1, 100}, phys::kMotionFixed);
  Handle box = addBox(world, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  world.setFriction(ground, 1.0f);
  world.setFriction(box, 0.25f);
  // Without restitution the box does not hop, so it keeps pressing on the ground while it slides.
  world.setRestitution(ground, 0.0f);
  world.setRestitution(box, 0.0f);
  for (int i = 0; i < 10; ++i) world.step(kDt);
  world.setLinearVelocity(box, {6, 0, 0});
  // One step passes before the first sample, so the measured span holds only steady sliding.
  world.step(kDt);
  float before = velocity(world, box).x;
  for (int i = 0; i < 15; ++i) world.step(kDt);
  // Sliding decelerates by mu g with mu = sqrt(1.0 × 0.25) = 0.5 (the product would give 0.25).
  float deceleration = (before - velocity(world, box).x) / (15 * kDt);
  EXPECT_NEAR(deceleration, 0.5f * 9.8f, 0.3f);
}

TEST_F(PhysicsWorld, NullMinusOneAndStaleHandlesAreIgnored) {
  phys::World world;
  Handle box = addBox(world, {0, 0, 0}, {1, 1, 1});
  ASSERT_TRUE(world.removeBody(box));
  Handle reused = addBox(world, {0, 0, 0}, {1, 1, 1});
  // The new body takes the freed slot, and only the generation tells the old handle from the new
  // one.
  EXPECT_EQ(reused.mIndex, box.mIndex);
  EXPECT_NE(reused.mGeneration, box.mGeneration);
  // The last handle has an index beyond the bodies this world has made.
  for (Handle bad : {phys::kNoHandle, phys::kMinusOneHandle, box, Handle{99, 1}}) {
    SCOPED_TRACE(bad.mIndex);
    EXPECT_FALSE(world.removeBody(bad));
    EXPECT_FALSE(world.setPosition(bad, {1, 1, 1}));
    EXPECT_FALSE(world.applyLinearImpulse(bad, {1, 1, 1}));
    EXPECT_FALSE(world.setMotionType(bad, phys::kMotionFixed));
    Vec3 untouched{7, 7, 7};
    EXPECT_FALSE(world.getPose(bad, &untouched, nullptr));
    // A refused read leaves the caller's output as it was.
    EXPECT_EQ(untouched.x, 7.0f);
    EXPECT_EQ(world.getMass(bad), 0.0f);
  }
  EXPECT_TRUE(world.isValid(reused));
  EXPECT_EQ(world.bodyCount(), 1u);
  // The two special handles are not counted, and neither are the failed reads through getPose and
  // getMass.
  EXPECT_EQ(world.stats().mStaleHandles, 8u);  // the stale and the out-of-range handle, four edits each
}

TEST_F(PhysicsWorld, RefusesNonFiniteAndHugeValues) {
  phys::World world(phystest::weightless());
  Handle body = addBox(world, {1, 2, 3}, {1, 1, 1});
  // The last two values are finite, so the checks must also limit magnitude.
  const float bad[] = {NAN, INFINITY, -INFINITY, 1e8f, -2e9f};
  for (float value : bad) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(world.setPosition(body, {value, 0, 0}));
    EXPECT_FALSE(world.setRotation(body, {0, value, 0, 1}));
    EXPECT_FALSE(world.setLinearVelocity(body, {0, 0, value}));
    EXPECT_FALSE(world.applyLinearImpulse(body, {value, 0, 0}));
    EXPECT_FALSE(world.applyForce(body, {1, 0, 0}, value));
  }
  EXPECT_FALSE(world.applyForce(body, {1e7f, 0, 0}, 100.0f)) << "force × time past the limit";
  // A quaternion of length zero cannot be normalised into a rotation.
  EXPECT_FALSE(world.setRotation(body, {0, 0, 0, 0}));
  // Five values through five calls, plus the two single calls above, make 27.
  EXPECT_EQ(world.stats().mRefusedValues, 5u * 5u + 2u);
  Vec3 at = position(world, body);
  EXPECT_EQ(at.x, 1.0f);
  EXPECT_EQ(at.z, 3.0f);
  EXPECT_EQ(velocity(world, body).z, 0.0f);

  phys::Shape* box = phys::createBox({1, 1, 1}, 0);
  phys::BodyDesc desc;
  desc.mpShape = box;
  desc.mMass = 0.0f;  // a dynamic body needs mass
  EXPECT_TRUE(world.addBody(desc).isNone());
  // With a valid mass again, the NaN in the position is the only reason left to refuse.
  desc.mMass = 1.0f;
  desc.mPosition.y = NAN;
  EXPECT_TRUE(world.addBody(desc).isNone());
  phys::release(box);
}

TEST_F(PhysicsWorld, BodiesLeavingTheRegionBecomeFixed) {
  phys::WorldDesc desc = phystest::weightless();
  desc.mRegionEdge = 100.0f;
  phys::World world(desc);
  Handle body = addSphere(world, {45, 0, 0}, 0.5f);
  // One step moves the body by 300 / 30 = 10, from 45 to 55, past half of the region's edge of
  // 100.
  world.setLinearVelocity(body, {300, 0, 0});
  world.step(kDt);
  EXPECT_EQ(world.getMotionType(body), phys::kMotionFixed);
  EXPECT_EQ(world.stats().mLeftRegion, 1u);
  float x = position(world, body).x;
  world.step(kDt);
  // The comparison is exact, since a fixed body must not move at all, whatever speed it had
  // before.
  EXPECT_EQ(position(world, body).x, x);
}

TEST_F(PhysicsWorld, FastSmallBodyNeedsContinuousQuality) {
  // The wall is only 0.1 thick and the sphere covers 5 m per step, so the same shot is run with
  // quality 0, which gets through, and with continuous quality, which is stopped.
  for (phys::u16 quality : {phys::u16(0), phys::kQualityContinuous}) {
    SCOPED_TRACE(quality);
    phys::World world(phystest::weightless());
    addBox(world, {0, 0, 5}, {5, 5, 0.05f}, phys::kMotionFixed);
    Handle bullet = addSphere(world, {0, 0, 0}, 0.05f, quality);
    world.setLinearVelocity(bullet, {0, 0, 150});  // 5 m per step
    for (int i = 0; i < 3; ++i) world.step(kDt);
    if (quality == phys::kQualityContinuous)
      EXPECT_LT(position(world, bullet).z, 5.0f);
    else
      EXPECT_GT(position(world, bullet).z, 5.0f);
  }
}

TEST(PhysicsFilter, SystemGroupSubsystemAndLayerTable) {
  phys::LayerFilter filter;
  // The pair is switched off in one order, and the cases below ask in both.
  filter.enablePair(3, 4, false);
  using phys::LayerFilter;
  // The makeInfo arguments are the layer, the group, the body's own subsystem and the subsystem it
  // must not meet. Within group 7, a fourth value of 2 against a third value of 2 refuses the
  // pair, while a 4 lets it through.
  struct Case {
    phys::u32 a, b;
    bool collide;
  } cases[] = {
      {LayerFilter::makeInfo(1, 0, 0, 0), LayerFilter::makeInfo(2, 0, 0, 0), true},
      {LayerFilter::makeInfo(3, 0, 0, 0), LayerFilter::makeInfo(4, 0, 0, 0), false},
      {LayerFilter::makeInfo(4, 0, 0, 0), LayerFilter::makeInfo(3, 0, 0, 0), false},
      // Same group: a subsystem the other must not collide with.
      {LayerFilter::makeInfo(5, 7, 2, 0), LayerFilter::makeInfo(5, 7, 3, 2), false},
      {LayerFilter::makeInfo(5, 7, 3, 2), LayerFilter::makeInfo(5, 7, 2, 0), false},
      {LayerFilter::makeInfo(5, 7, 2, 0), LayerFilter::makeInfo(5, 7, 3, 4), true},
      // Different groups, or group 0, ignore subsystems.
      {LayerFilter::makeInfo(5, 7, 2, 0), LayerFilter::makeInfo(5, 8, 3, 2), true},
      {LayerFilter::makeInfo(5, 0, 2, 0), LayerFilter::makeInfo(5, 0, 3, 2), true},
      // Same group but the layer table still refuses.
      {LayerFilter::makeInfo(3, 7, 2, 0), LayerFilter::makeInfo(4, 7, 3, 4), false},
  };
  for (const Case& c : cases) EXPECT_EQ(filter.needsCollision(c.a, c.b), c.collide) << std::hex << c.a << " " << c.b;
  // The layer fills bits 0 to 4, the two values of 31 fill bits 5 to 14, and the group starts at
  // bit 16; bit 15 stays clear.
  EXPECT_EQ(phys::LayerFilter::makeInfo(1, 0xFFF, 31, 31), 0x0FFF7FE1u);
}

TEST_F(PhysicsWorld, NewFilterTableRefiltersRestingPairs) {
  phys::World world;
  addBox(world, {0, -1, 0}, {50, 1, 50}, phys::kMotionFixed, 1.0f, 1);
  Handle box = addBox(world, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, phys::kMotionDynamic, 1.0f, 5);
  for (int i = 0; i < 30; ++i) world.step(kDt);
  EXPECT_NEAR(position(world, box).y, 0.5f, 0.05f);
  phys::LayerFilter filter;
  filter.enablePair(1, 5, false);
  // The box has been resting for a second, so the new table must also act on a pair already in
  // contact and on a body that has come to rest.
  world.setFilter(filter);
  for (int i = 0; i < 30; ++i) world.step(kDt);
  EXPECT_LT(position(world, box).y, -1.0f);
  filter.enablePair(1, 5, true);
  world.setPosition(box, {0, 0.5f, 0});
  // The fall has built up speed, which would drive the box into the ground once the pair collides
  // again.
  world.setLinearVelocity(box, {0, 0, 0});
  world.setFilter(filter);
  for (int i = 0; i < 30; ++i) world.step(kDt);
  EXPECT_NEAR(position(world, box).y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorld, OwnerValueTravelsWithTheBody) {
  phys::World world;
  Handle body = addBox(world, {0, 0, 0}, {1, 1, 1});
  phys::OwnerValue owner;
  // The sixteen bytes run from 1 to 46 and all differ, so a lost or swapped byte would show.
  for (int i = 0; i < 16; ++i) owner.mBytes[i] = phys::u8(i * 3 + 1);
  ASSERT_TRUE(world.setOwner(body, owner));
  phys::OwnerValue read;
  ASSERT_TRUE(world.getOwner(body, &read));
  EXPECT_EQ(0, std::memcmp(read.mBytes, owner.mBytes, 16));
}

TEST_F(PhysicsWorld, SteadyStateStepsAllocateNothing) {
  phys::World world;
  addBox(world, {0, -1, 0}, {50, 1, 50}, phys::kMotionFixed);
  // The boxes form five stacks of four with gaps of 0.01, so they settle gently into lasting
  // contacts.
  for (int i = 0; i < 20; ++i) addBox(world, {float(i % 5) * 1.5f, 0.5f + float(i / 5) * 1.01f, 0}, {0.5f, 0.5f, 0.5f});
  phys::RayHits hits;
  // These steps and the ray after them let the world's buffers and the hit list grow to their
  // working size before the count is read.
  for (int i = 0; i < 90; ++i) world.step(kDt);
  world.castRay({0, 10, 0}, {0, -10, 0}, 0, hits);
  phys::u64 before = phys::allocationCount();
  for (int i = 0; i < 60; ++i) world.step(kDt);
  // The rays reuse the same hits object, so storage it has already grown can serve again.
  for (int i = 0; i < 1000; ++i) world.castRay({float(i % 7), 10, 0}, {float(i % 7), -10, 0}, 0, hits);
  EXPECT_EQ(phys::allocationCount(), before);
}

}  // namespace

namespace {

// Same inputs, same world: every pose bit for bit.
TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalWorlds) {
  phystest::muteAllReports();
  // Everything is built inside the lambda, so the second run starts from a new world and shares
  // only the process-wide state with the first.
  auto run = [](std::vector<Vec3>& poses) {
    phys::World world;
    addBox(world, {0, -1, 0}, {30, 1, 30}, phys::kMotionFixed);
    std::vector<Handle> bodies;
    // The 40 boxes are piled in rows of four with shifting z, so that many uneven contacts arise
    // and any change in solving order can alter the result.
    for (int i = 0; i < 40; ++i) {
      float x = float(i % 4) * 0.9f, y = 1.0f + float(i / 4) * 1.1f, z = float(i % 3) * 0.3f;
      bodies.push_back(addBox(world, {x, y, z}, {0.4f, 0.4f, 0.4f}));
    }
    phys::ConstraintDesc joint;
    joint.mBodyA = bodies[5];
    joint.mBodyB = bodies[6];
    joint.mFrameA.mPivot = {0.45f, 0, 0};
    joint.mFrameB.mPivot = {-0.45f, 0, 0};
    world.addConstraint(joint);
    for (int frame = 0; frame < 200; ++frame) {
      // The impulse and the removal come at fixed frames, so both runs also change the world at
      // the same moments.
      if (frame == 50) world.applyLinearImpulse(bodies[3], {3, 2, 0});
      if (frame == 80) world.removeBody(bodies[10]);
      world.step(kDt);
    }
    for (Handle body : bodies) {
      Vec3 at;
      world.getPose(body, &at, nullptr);
      poses.push_back(at);
    }
  };
  std::vector<Vec3> first, second;
  run(first);
  run(second);
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes allows no tolerance: a difference in the last bit of one coordinate fails the
  // test.
  EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)));
}

}  // namespace
