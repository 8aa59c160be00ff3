// Immediate queries: all-hits and closest rays in a fixed order, bodies inside
// a shape once each, capsule sweeps against a known contact distance.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

using phys::Handle;
using phys::Vec3;
using phystest::addBox;

namespace {

// Casts rays, overlaps a sphere and sweeps a capsule through scenes whose hit distances can be
// worked out by hand. The fixture's world has no gravity and no test here steps it, so bodies stay
// where they were added and queries must find them without a step. The integer passed just before
// a query's output is the filter info it is tested with. The PhysicsShape tests stand outside the
// fixture and mute the reports themselves; they check which sizes and data the create functions
// refuse and where the surfaces of accepted shapes lie.
class PhysicsQuery : public testing::Test {
protected:
  void SetUp() override { phystest::muteAllReports(); }
  phys::World mWorld{phystest::weightless()};
};

TEST_F(PhysicsQuery, AllHitsSortedByFractionThenSerial) {
  // Made far to near, two of them in one place: the order must still be near
  // to far, and the tie goes to the older body.
  Handle far = addBox(mWorld, {0, 0, 8}, {1, 1, 0.5f});
  Handle tieOlder = addBox(mWorld, {0, 0, 4}, {1, 1, 0.5f});
  Handle near = addBox(mWorld, {0, 0, 2}, {1, 1, 0.5f});
  Handle tieNewer = addBox(mWorld, {0, 0, 4}, {1, 1, 0.5f});
  phys::RayHits hits;
  mWorld.castRay({0, 0, 0}, {0, 0, 10}, 0, hits);
  ASSERT_EQ(hits.size(), 4u);
  Handle expected[] = {near, tieOlder, tieNewer, far};
  // A fraction is the distance to the front face over the ray length of 10: the near box starts at
  // 2 - 0.5 = 1.5, which gives 0.15.
  const float fractions[] = {0.15f, 0.35f, 0.35f, 0.75f};
  for (phys::u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(hits[i].mBody, expected[i]) << i;
    EXPECT_NEAR(hits[i].mFraction, fractions[i], 1e-4f) << i;
  }
  EXPECT_NEAR(hits[0].mNormal.z, -1.0f, 1e-4f);

  phys::RayHit closest;
  // The same line cast backwards meets the far box first, at its back face z = 8.5.
  ASSERT_TRUE(mWorld.castRayClosest({0, 0, 10}, {0, 0, 0}, 0, &closest));
  EXPECT_EQ(closest.mBody, far);
  // This ray starts in the gap between the near box, which ends at 2.5, and the two tied boxes,
  // which begin at 3.5. The tie must again go to the older one.
  ASSERT_TRUE(mWorld.castRayClosest({0, 0, 3}, {0, 0, 10}, 0, &closest));
  EXPECT_EQ(closest.mBody, tieOlder);
  EXPECT_FALSE(mWorld.castRayClosest({5, 5, 0}, {5, 5, 10}, 0, &closest));
}

TEST_F(PhysicsQuery, HitListGrowsPastItsInlineEntries) {
  // The centres run from z = 2 to 24 in steps of 2, so along a ray of 40 each hit lies 0.05 after
  // the last and the order can be checked strictly.
  for (int i = 0; i < 12; ++i) addBox(mWorld, {0, 0, 2.0f + float(i) * 2.0f}, {1, 1, 0.25f});
  phys::RayHits hits;
  mWorld.castRay({0, 0, 0}, {0, 0, 40}, 0, hits);
  ASSERT_EQ(hits.size(), 12u);
  for (phys::u32 i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].mFraction, hits[i].mFraction);
}

TEST_F(PhysicsQuery, QueriesUseTheLayerFilterAndMeshTriangles) {
  const Vec3 vertices[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // The quad is split along the diagonal x = z: triangle 0 covers the side where x is greater and
  // triangle 1 the side where z is greater.
  const phys::u32 indices[] = {0, 1, 2, 0, 2, 3};
  phys::Shape* mesh = phys::createMesh(vertices, 4, indices, 2);
  ASSERT_NE(mesh, nullptr);
  phys::BodyDesc desc;
  desc.mpShape = mesh;
  desc.mMotion = phys::kMotionFixed;
  desc.mFilterInfo = 1;
  Handle ground = mWorld.addBody(desc);
  // The body holds its own reference to the mesh, so the one from createMesh can go.
  phys::release(mesh);
  phys::LayerFilter filter;
  filter.enablePair(1, 2, false);
  mWorld.setFilter(filter);

  phys::RayHit hit;
  ASSERT_TRUE(mWorld.castRayClosest({2, 5, -1}, {2, -5, -1}, 3, &hit));
  EXPECT_EQ(hit.mBody, ground);
  EXPECT_EQ(hit.mShapeKey, 0);  // the triangle under (2, -1)
  ASSERT_TRUE(mWorld.castRayClosest({-2, 5, 1}, {-2, -5, 1}, 3, &hit));
  EXPECT_EQ(hit.mShapeKey, 1);
  EXPECT_FALSE(mWorld.castRayClosest({2, 5, -1}, {2, -5, -1}, 2, &hit)) << "layer 2 never meets layer 1";
  phys::RayHits hits;
  // The list query must apply the filter just as the closest query does.
  mWorld.castRay({2, 5, -1}, {2, -5, -1}, 2, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsQuery, BodiesInShapeOnceEachInSerialOrder) {
  // A compound with two children inside the probe is still one body.
  phys::Shape* part = phys::createBox({0.5f, 0.5f, 0.5f}, 0.0f);
  // The parts span x from -1.1 to -0.1 and from 0.1 to 1.1, so both lie within the probe's radius
  // of 2.
  phys::CompoundChild children[2] = {{part, {-0.6f, 0, 0}, {}}, {part, {0.6f, 0, 0}, {}}};
  phys::Shape* pair = phys::createCompound(children, 2);
  phys::release(part);
  ASSERT_NE(pair, nullptr);
  // The creator's reference is already released, so the two that remain come from the two child
  // entries that share this shape.
  EXPECT_EQ(phys::shapeRefCount(part), 2u) << "the compound keeps its children";
  phys::BodyDesc desc;
  desc.mpShape = pair;
  desc.mPosition = {0, 0, 0};
  Handle twoParts = mWorld.addBody(desc);
  phys::release(pair);
  // Its farthest corner, (1.3, 1.3, 0.3), is about 1.86 from the probe's centre.
  Handle inside = addBox(mWorld, {1, 1, 0}, {0.3f, 0.3f, 0.3f});
  addBox(mWorld, {10, 0, 0}, {0.3f, 0.3f, 0.3f});  // outside

  phys::Shape* probe = phys::createSphere(2.0f);
  phys::BodyPairs bodies;
  mWorld.bodiesInShape(probe, {0, 0, 0}, {}, 0, bodies);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0].mBody, twoParts);
  EXPECT_EQ(bodies[1].mBody, inside);
  mWorld.bodiesInShape(probe, {0, 0, 0}, {}, 0, bodies);
  EXPECT_EQ(bodies.size(), 2u) << "the list is cleared between queries";
  phys::release(probe);
}

TEST_F(PhysicsQuery, CapsuleSweepStopsAtFirstContact) {
  Handle wall = addBox(mWorld, {5, 0, 0}, {0.5f, 5, 5}, phys::kMotionFixed);
  phys::RayHit hit;
  // An upright capsule of radius 0.5 from x = 0 meets the wall's face (x = 4.5) after 4 m of 10.
  ASSERT_TRUE(mWorld.sweepCapsule({0, -1, 0}, {0, 1, 0}, 0.5f, {10, 0, 0}, 0, &hit));
  EXPECT_EQ(hit.mBody, wall);
  EXPECT_NEAR(hit.mFraction, 0.4f, 0.01f);
  EXPECT_NEAR(hit.mNormal.x, -1.0f, 1e-3f);
  // The same capsule moved away from the wall meets nothing.
  EXPECT_FALSE(mWorld.sweepCapsule({0, -1, 0}, {0, 1, 0}, 0.5f, {-10, 0, 0}, 0, &hit));
  EXPECT_FALSE(mWorld.sweepCapsule({0, -1, 0}, {0, 1, 0}, 0.5f, {NAN, 0, 0}, 0, &hit));
}

TEST(PhysicsShape, RefusesBadSizesAndData) {
  phystest::muteAllReports();
  const Vec3 tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const phys::u32 outOfRange[] = {0, 1, 3};
  const Vec3 nanPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}};
  EXPECT_EQ(phys::createSphere(0.0f), nullptr);
  EXPECT_EQ(phys::createSphere(NAN), nullptr);
  EXPECT_EQ(phys::createBox({1, -1, 1}, 0.0f), nullptr);
  EXPECT_EQ(phys::createBox({1, 1, 1}, -0.1f), nullptr);
  EXPECT_EQ(phys::createCapsule({0, 0, 0}, {0, 1, 0}, 0.0f), nullptr);
  // Four points are enough for a hull, so the NaN alone is the reason for refusal here; the next
  // call has finite points but only three, which enclose no volume.
  EXPECT_EQ(phys::createHull(nanPoints, 4, 0.0f), nullptr);
  EXPECT_EQ(phys::createHull(tri, 3, 0.0f), nullptr);
  EXPECT_EQ(phys::createMesh(tri, 3, outOfRange, 1), nullptr);
  EXPECT_EQ(phys::createCompound(nullptr, 0), nullptr);
  phys::CompoundChild nullChild;
  EXPECT_EQ(phys::createCompound(&nullChild, 1), nullptr);
}

TEST(PhysicsShape, ConvexRadiusIsAddedOutsideAndCapsulesLieOnTheirSegment) {
  phystest::muteAllReports();
  phys::World world(phystest::weightless());
  phys::Shape* rounded = phys::createBox({1, 1, 1}, 0.25f);
  phys::Shape* capsule = phys::createCapsule({3, 0, 0}, {3, 0, 4}, 0.5f);
  // This hull fits inside the rounded box, so the rays below meet the box or the capsule first.
  const Vec3 points[] = {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1}};
  phys::Shape* hull = phys::createHull(points, 4, 0.0f);
  ASSERT_TRUE(rounded && capsule && hull);
  for (phys::Shape* shape : {rounded, capsule, hull}) {
    phys::BodyDesc desc;
    desc.mpShape = shape;
    desc.mMotion = phys::kMotionFixed;
    world.addBody(desc);
    phys::release(shape);
  }
  phys::RayHit hit;
  ASSERT_TRUE(world.castRayClosest({0, 10, 0}, {0, 0, 0}, 0, &hit));
  EXPECT_NEAR(10.0f * (1.0f - hit.mFraction), 1.25f, 1e-3f);  // 1 + radius 0.25
  ASSERT_TRUE(world.castRayClosest({3, 10, 2}, {3, 0, 2}, 0, &hit));
  // The rays end at zero on their axis, so 10 × (1 - fraction) is the coordinate of the hit: here
  // the capsule's radius above its segment.
  EXPECT_NEAR(10.0f * (1.0f - hit.mFraction), 0.5f, 1e-3f);
  ASSERT_TRUE(world.castRayClosest({3, 0, 10}, {3, 0, 0}, 0, &hit));
  // Along the axis the round cap adds the radius to the segment's end, 4 + 0.5.
  EXPECT_NEAR(10.0f * (1.0f - hit.mFraction), 4.5f, 1e-3f);
  // The loop released this shape, but the fixed body in the world still keeps it alive.
  EXPECT_EQ(phys::shapeKind(rounded), phys::ShapeKind::kBox);
}

}  // namespace
