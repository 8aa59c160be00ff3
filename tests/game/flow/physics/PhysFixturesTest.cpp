// The test packfiles: each reads back to its own bytes and builds bodies and
// constraints a world accepts; statics baked from stage collision meshes keep
// every triangle, in metres.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/physics/PhysFixtures.h"

namespace {

// Adds every body and constraint of the file's systems; false when one is refused.
bool buildFixtureWorld(const cHkxPackfile& file, phys::World& world, std::vector<phys::Handle>* made = nullptr) {
  std::vector<phys::Shape*> shapes;
  if (!file.createShapes(shapes)) return false;
  std::vector<phys::Handle> bodies;
  bool ok = true;
  for (const cHkxPackfile::Body& body : file.mBodies) {
    phys::BodyDesc desc;
    desc.mpShape = shapes[body.mShape];
    desc.mPosition = {body.mPosition[0], body.mPosition[1], body.mPosition[2]};
    desc.mMass = body.mMass;
    std::copy(std::begin(body.mInertia), std::end(body.mInertia), desc.mInertia);
    desc.mMotion = body.mMotion;
    bodies.push_back(world.addBody(desc));
    ok = ok && !bodies.back().isNone();
  }
  for (const cHkxPackfile::Constraint& joint : file.mConstraints) {
    phys::ConstraintDesc desc;
    desc.mKind = phys::ConstraintKind(joint.mKind);
    desc.mBodyA = bodies[joint.mBodyA];
    desc.mBodyB = joint.mBodyB == cHkxPackfile::kNone ? phys::kNoHandle : bodies[joint.mBodyB];
    desc.mFrameA.mPivot = {joint.mFrameA.mPivot[0], joint.mFrameA.mPivot[1], joint.mFrameA.mPivot[2]};
    desc.mFrameB.mPivot = {joint.mFrameB.mPivot[0], joint.mFrameB.mPivot[1], joint.mFrameB.mPivot[2]};
    desc.mCone = joint.mCone;
    desc.mTwistMin = joint.mTwistMin, desc.mTwistMax = joint.mTwistMax;
    desc.mAngularMin = joint.mAngularMin, desc.mAngularMax = joint.mAngularMax;
    ok = ok && !world.addConstraint(desc).isNone();
  }
  for (phys::Shape* shape : shapes) phys::release(shape);
  if (made) *made = bodies;
  return ok;
}

TEST(PhysFixtures, EveryFixtureReadsBackAndBuilds) {
  struct Case {
    const char* mName;
    cHkxPackfile mFile;
    u32 mBodies, mConstraints;
  } cases[] = {
      {"crate", physfixtures::crate(), 1, 0},
      {"barrel", physfixtures::barrel(), 1, 0},
      {"breakable", physfixtures::breakable(), 4, 0},
      {"chain", physfixtures::ragdollChain(), 8, 7},
      {"door", physfixtures::door(), 1, 1},
      {"statics", physfixtures::statics(SbcTestMeshes::twoParts()), 2, 0},
      {"limbs", physfixtures::limbRagdoll({{1, -1, {0, 95, 0}, {0, 110, 0}, 14, 10, 10},
                                           {47, 0, {10, 90, 0}, {10, 50, 0}, 6, 6, 8},
                                           {48, 1, {10, 50, 0}, {10, 9, 0}, 5, 5, 4}}),
       3, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.mName);
    std::vector<u8> bytes = c.mFile.write();
    cHkxPackfile parsed;
    ASSERT_TRUE(parsed.parse(bytes.data(), u32(bytes.size()), c.mName));
    EXPECT_EQ(parsed.write(), bytes);
    EXPECT_EQ(parsed.mBodies.size(), c.mBodies);
    EXPECT_EQ(parsed.mConstraints.size(), c.mConstraints);
    phys::World world;
    EXPECT_TRUE(buildFixtureWorld(parsed, world));
    EXPECT_EQ(world.bodyCount(), c.mBodies);
  }
  // The breakable's cap has no joint number: a free body.
  cHkxPackfile breakable = physfixtures::breakable();
  EXPECT_EQ(breakable.mBodies.back().mName.find('_'), std::string::npos);
  EXPECT_NE(breakable.mBodies.back().mName.find("null"), std::string::npos);
}

// A limb ragdoll: each limb's body at its joint (in metres) named for the
// joint, its box off that origin halfway to the limb's end, and held to its
// parent at its own joint (the pivot in the parent's frame the joints'
// offset). A limb naming no earlier parent hangs free.
TEST(PhysFixtures, ALimbRagdollHangsEachLimbFromItsJoint) {
  const cHkxPackfile file = physfixtures::limbRagdoll({{1, -1, {0, 95, 0}, {0, 110, 0}, 14, 10, 10},
                                                      {47, 0, {10, 90, 0}, {10, 50, 0}, 6, 6, 8},
                                                      {5, 7, {0, 152, 0}, {0, 170, 0}, 9, 10, 5}});
  ASSERT_EQ(file.mBodies.size(), 3u);
  ASSERT_EQ(file.mConstraints.size(), 1u) << "a limb with a later parent was held";
  const cHkxPackfile::Body& thigh = file.mBodies[1];
  EXPECT_EQ(thigh.mName, "limb_47");
  EXPECT_FLOAT_EQ(thigh.mPosition[0], 0.1f);
  EXPECT_FLOAT_EQ(thigh.mPosition[1], 0.9f);
  EXPECT_EQ(thigh.mMass, 8.0f);
  EXPECT_EQ(thigh.mMotion, 1) << "not dynamic";
  const cHkxPackfile::Shape& compound = file.mShapes[thigh.mShape];
  ASSERT_EQ(compound.mKind, cHkxPackfile::kCompound);
  const cHkxPackfile::Child& child = file.mChildren[compound.mFirst];
  EXPECT_FLOAT_EQ(child.mTranslation[1], -0.2f);
  EXPECT_FLOAT_EQ(thigh.mCenterOfMass[1], -0.2f);
  const cHkxPackfile::Shape& box = file.mShapes[child.mShape];
  EXPECT_FLOAT_EQ(box.mValues[0], 0.06f);
  EXPECT_FLOAT_EQ(box.mValues[1], 0.2f);
  const cHkxPackfile::Constraint& hip = file.mConstraints[0];
  EXPECT_EQ(hip.mKind, 4u);
  EXPECT_EQ(hip.mBodyA, 1u);
  EXPECT_EQ(hip.mBodyB, 0u);
  EXPECT_FLOAT_EQ(hip.mFrameA.mPivot[1], 0.0f);
  EXPECT_FLOAT_EQ(hip.mFrameB.mPivot[0], 0.1f);
  EXPECT_FLOAT_EQ(hip.mFrameB.mPivot[1], -0.05f);
  EXPECT_GT(hip.mCone, 0.0f);
}

// The gate puts each leaf body's origin on its hinge joint and turns it with
// the joint: shut or swung open, the slab must reach from its hinge to the
// gateway's middle and from the ground to the leaf's top.
TEST(PhysFixtures, GateLeavesSwingAboutTheirHinges) {
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  const cHkxPackfile file = physfixtures::coopGateLeaves();
  phys::World world;
  std::vector<phys::Handle> leaves;
  ASSERT_TRUE(buildFixtureWorld(file, world, &leaves));
  ASSERT_EQ(leaves.size(), 2u);
  struct Case {
    const char* mName;
    f32 mYaw;  // the hinge joints' turn about y
  } cases[] = {{"shut", 0.0f}, {"open", 1.5707963f}, {"open the other way", -1.5707963f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    for (int n = 0; n < 2; ++n) {
      const f32 hinge = n == 0 ? -1.8f : 1.8f, inward = n == 0 ? 1.0f : -1.0f;
      // Each leaf turns the opposite way so that both swing to one side.
      const f32 yaw = inward * c.mYaw;
      ASSERT_TRUE(world.setPosition(leaves[n], {hinge, 0, 0}));
      ASSERT_TRUE(world.setRotation(leaves[n], {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}));
      ASSERT_TRUE(world.setPosition(leaves[1 - n], {0, -50, 0}));  // out of the way
      // Along the leaf from its hinge (local x inward): a point at distance
      // d lands at (hinge + d cos yaw, -d sin yaw) for a turn about y.
      for (const f32 along : {0.1f, 0.9f, 1.7f, -0.3f, 2.1f}) {
        SCOPED_TRACE(along);
        const f32 x = hinge + inward * along * std::cos(yaw), z = -inward * along * std::sin(yaw);
        phys::RayHit hit;
        const bool inside = along > 0 && along < 1.8f;
        ASSERT_EQ(world.castRayClosest({x, 5, z}, {x, -5, z}, 0, &hit), inside);
        if (!inside) continue;
        EXPECT_EQ(hit.mBody, leaves[n]);
        EXPECT_NEAR(5 - 10 * hit.mFraction, 2.5f, 1e-3f);  // the leaf's top
        // and its foot on the ground, seen from below
        ASSERT_TRUE(world.castRayClosest({x, -5, z}, {x, 5, z}, 0, &hit));
        EXPECT_NEAR(-5 + 10 * hit.mFraction, 0.0f, 1e-3f);
      }
    }
  }
}

// The co-op door places its leaf body on the leaf's joint, the hinge at
// the leaf's foot, and turns it with the joint as the leaf falls: standing
// or lying either way, the slab reaches from the hinge 1.3 across and 2.3
// up, as the drawn leaf does. A ray along the leaf's face normal through a
// point of the leaf's own plane meets the face 0.05 out.
TEST(PhysFixtures, TheCoopDoorLeafReachesFromItsHinge) {
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  cHkxPackfile file = physfixtures::coopDoorLeaf();
  ASSERT_EQ(file.mBodies.size(), 1u);
  file.mBodies[0].mMotion = 7;  // fixed, as the door makes it: a moved fixed body's bounds follow at once
  phys::World world;
  std::vector<phys::Handle> bodies;
  ASSERT_TRUE(buildFixtureWorld(file, world, &bodies));
  ASSERT_EQ(bodies.size(), 1u);
  const phys::Handle leaf = bodies[0];
  const f32 hinge[3] = {1.0f, 0.0f, 2.0f};
  ASSERT_TRUE(world.setPosition(leaf, {hinge[0], hinge[1], hinge[2]}));
  const struct {
    const char* mName;
    f32 mTurn;  // about x
  } turns[] = {{"standing", 0.0f}, {"lying forward", 1.5707963f}, {"lying back", -1.5707963f}};
  const struct {
    f32 mAcross, mUp;
    bool mOnLeaf;
  } points[] = {{0.1f, 0.1f, true},  {1.2f, 2.2f, true},  {0.65f, 1.15f, true}, {-0.2f, 1.0f, false},
                {1.4f, 1.0f, false}, {0.65f, -0.2f, false}, {0.65f, 2.4f, false}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.mName);
    const f32 c = std::cos(turn.mTurn), s = std::sin(turn.mTurn);
    ASSERT_TRUE(world.setRotation(leaf, {std::sin(turn.mTurn / 2), 0, 0, std::cos(turn.mTurn / 2)}));
    for (const auto& point : points) {
      SCOPED_TRACE(testing::Message() << point.mAcross << ", " << point.mUp);
      // The leaf's (across, up, 0) and its face normal (0, 0, 1), turned about x.
      const f32 x = hinge[0] + point.mAcross, y = hinge[1] + point.mUp * c, z = hinge[2] + point.mUp * s;
      const f32 ny = -s, nz = c;
      phys::RayHit hit;
      ASSERT_EQ(world.castRayClosest({x, y + 5 * ny, z + 5 * nz}, {x, y - 5 * ny, z - 5 * nz}, 0, &hit),
                point.mOnLeaf);
      if (!point.mOnLeaf) continue;
      EXPECT_EQ(hit.mBody, leaf);
      EXPECT_NEAR(10 * hit.mFraction, 4.95f, 1e-3f);
    }
  }
}

TEST(PhysFixtures, StaticsKeepEveryTriangleInMetres) {
  SbcBuilder::Mesh mesh = SbcTestMeshes::twoParts(500.0f);
  size_t triangles = 0;
  for (const SbcBuilder::Part& part : mesh.mParts) triangles += part.mTriangles.size();
  cHkxPackfile file = physfixtures::statics(mesh);
  ASSERT_EQ(file.mBodies.size(), 2u);
  EXPECT_EQ(file.mTriangles.size(), triangles * 3);
  EXPECT_EQ(file.mBodies[0].mName, "static_0");
  EXPECT_EQ(file.mBodies[1].mMotion, 7);
  f32 lo = 1e9f, hi = -1e9f;
  for (size_t i = 0; i < file.mVertices.size(); i += 3)
    lo = std::min(lo, file.mVertices[i]), hi = std::max(hi, file.mVertices[i]);
  EXPECT_FLOAT_EQ(lo, -5.0f);
  EXPECT_FLOAT_EQ(hi, 5.0f);
  // The floor stands where the mesh put it: a ray from above meets y = 0.
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  phys::World world;
  ASSERT_TRUE(buildFixtureWorld(file, world));
  phys::RayHit hit;
  ASSERT_TRUE(world.castRayClosest({-4, 10, -4}, {-4, -10, -4}, 0, &hit));
  EXPECT_NEAR(hit.mFraction, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.mNormal.y, 1.0f, 1e-4f);
  // A mesh that cannot be built gives an empty file, not a crash.
  SbcBuilder::Mesh broken;
  broken.mParts.resize(1);
  broken.mParts[0].mVertices.resize(70000);
  EXPECT_TRUE(physfixtures::statics(broken).mBodies.empty());
}

}  // namespace
