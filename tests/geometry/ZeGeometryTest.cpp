// Shape classes: kinds, margins, support points, bounds, scaling and records.
#include <gtest/gtest.h>

#include "core/object/ZeDTI.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomMinkowskiDiff.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomPlane.h"
#include "geometry/ZeGeomRay.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

namespace {

// Each component is compared on its own with an absolute tolerance, so a failure names the axis
// that is off.
void expectVecNear(const ZeVector3& a, const ZeVector3& b, f32 tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(ZeGeometryShapes, ClassRecordsCreateEachKindWithDefaultMargin) {
  struct Case {
    const char* name;
    const char* parent;
    u32 kind;
  } cases[] = {{"ZeGeometry", "ZeObject", 0},         {"ZeGeomConvex", "ZeGeometry", 0},
               {"ZeGeomAABB", "ZeGeomConvex", 7},     {"ZeGeomOBB", "ZeGeomConvex", 8},
               {"ZeGeomSphere", "ZeGeomConvex", 5},   {"ZeGeomCapsule", "ZeGeomConvex", 6},
               {"ZeGeomTriangle", "ZeGeomConvex", 10}, {"ZeGeomPlane", "ZeGeomConvex", 4},
               {"ZeGeomRay", "ZeGeometry", 3},        {"ZeGeomMinkowskiDiff", "ZeGeomConvex", 15}};
  for (const Case& c : cases) {
    ZeDTI* dti = ZeDTI::findByName(c.name, &ZeDTI::root());
    ASSERT_NE(dti, nullptr) << c.name;
    EXPECT_STREQ(dti->getParent()->getName(), c.parent) << c.name;
    ZeObject* obj = dti->newInstance();
    ASSERT_NE(obj, nullptr) << c.name;
    EXPECT_EQ(obj->getDTI(), dti);
    // The cast needs no check: by the parent column, a record here is ZeGeometry itself or derives
    // from it, directly or through ZeGeomConvex.
    auto* geom = static_cast<ZeGeometry*>(obj);
    EXPECT_EQ(geom->mType, c.kind) << c.name;
    // castTo gives null for ZeGeometry and ZeGeomRay, which do not derive from ZeGeomConvex; the
    // margin is checked for the other eight.
    if (auto* convex = obj->castTo<ZeGeomConvex>()) {
      EXPECT_EQ(convex->mMargin, 0.04f) << c.name;
    }
    delete obj;
  }
  EXPECT_NE(ZeDTI::findByName("ZeCollisionGjk", &ZeDTI::root()), nullptr);
  EXPECT_NE(ZeDTI::findByName("ZeCollisionEpa", &ZeDTI::root()), nullptr);
}

TEST(ZeGeometryShapes, PlainConvexIsAPointGrownByItsMargin) {
  ZeGeomConvex c;
  ZeVector3 s;
  c.getSupport(s, {3, 4, 0});
  expectVecNear(s, {0, 0, 0});
  c.getSupportWithMargin(s, {3, 4, 0});
  // The direction is normalised before the margin is applied: (3, 4, 0) / 5 × 0.04 = (0.024,
  // 0.032, 0).
  expectVecNear(s, {0.024f, 0.032f, 0});
  // A zero direction takes (1, 0, 0) instead of dividing by zero.
  c.getSupportWithMargin(s, {0, 0, 0});
  expectVecNear(s, {0.04f, 0, 0});
  c.scale(3);
  ZeAABB box;
  c.getAABB(box);
  expectVecNear(box.min, {-1, -1, -1});
  ZeSphere sphere;
  ZeGeomRay ray;
  ray.getBoundingSphere(sphere);
  EXPECT_EQ(sphere.radius(), 1.0f);
  ZeGeomPlane plane;
  plane.mPlane = ZePlane({0, 1, 0}, -5);
  plane.getAABB(box);
  // A plane has no finite box, so it gives the unit default and ignores the offset of -5. A caller
  // cannot cull a plane by this box.
  expectVecNear(box.max, {1, 1, 1});
}

TEST(ZeGeometryShapes, LineSegmentSupportAndBounds) {
  ZeGeomLineSegment seg({1, 2, 3}, {-1, 0, 5});
  // The segment has no class record of its own and answers with the convex one, so only mType
  // tells it apart.
  EXPECT_EQ(seg.getDTI(), &ZeGeomConvex::DTI);
  EXPECT_EQ(seg.mType, 2u);
  ZeVector3 s;
  seg.getSupport(s, {1, 0, 0});
  expectVecNear(s, {1, 2, 3});
  seg.getSupport(s, {0, 0, 0});  // (1,1,1): dots 6 and 4
  expectVecNear(s, {1, 2, 3});
  ZeAABB box;
  seg.getAABB(box);
  expectVecNear(box.min, {-1, 0, 3});
  expectVecNear(box.max, {1, 2, 5});
  ZeGeomLineSegment point({2, 2, 2}, {2, 2, 2});
  point.getSupport(s, {0, -1, 0});
  expectVecNear(s, {2, 2, 2});
  ZeSphere bs;
  seg.getBoundingSphere(bs);
  expectVecNear(bs.c, {0, 1, 4});
  // The radius is half the length: the ends differ by (2, 2, -2), which is √12 long.
  EXPECT_NEAR(bs.radius(), std::sqrt(12.0f) / 2, 1e-5f);
}

TEST(ZeGeometryShapes, SweptBoxCoversStartAndEnd) {
  ZeGeomSphere s;
  s.mSphere = ZeSphere({0, 0, 0}, 1);
  ZeAABB box;
  // The second vector is a displacement from the start, not an end position: an end at the origin
  // would pull min down to (-1, -1, -1).
  s.getSweptAABB({1, 1, 1}, {0, 0, 0}, box);
  expectVecNear(box.min, {0, 0, 0});
  expectVecNear(box.max, {2, 2, 2});
  s.getSweptAABB({0, 0, 0}, {-3, 2, 0}, box);
  expectVecNear(box.min, {-4, -1, -1});
  expectVecNear(box.max, {1, 3, 1});
}

TEST(ZeGeometryShapes, KindsSupportBoundsAndScale) {
  ZeGeomSphere sphere;
  sphere.mSphere = ZeSphere({1, 0, 0}, 2);
  ZeVector3 s;
  sphere.getSupport(s, {0, 0, 0});  // tiny direction: the X axis
  expectVecNear(s, {3, 0, 0});
  sphere.scale(2);
  EXPECT_EQ(sphere.mSphere.radius(), 4.0f);
  // Scaling works about the origin, so the centre moves from x = 1 to x = 2 as the radius doubles.
  expectVecNear(sphere.mSphere.c, {2, 0, 0});

  ZeGeomCapsule cap;
  cap.mCapsule = ZeCapsule({0, 0, 0}, {0, 2, 0}, 0.5f);
  cap.getSupport(s, {1, 0, 0});  // tie takes p1, pushed out by r
  expectVecNear(s, {0.5f, 2, 0});
  ZeAABB box;
  cap.getAABB(box);
  expectVecNear(box.min, {-0.5f, -0.5f, -0.5f});
  expectVecNear(box.max, {0.5f, 2.5f, 0.5f});
  ZeSphere bs;
  cap.getBoundingSphere(bs);
  // Half the axis plus the cap radius: 2 / 2 + 0.5.
  EXPECT_FLOAT_EQ(bs.radius(), 1.5f);

  ZeGeomAABB aabb;
  aabb.mAABB = ZeAABB({-1, -2, -3}, {1, 2, 3});
  aabb.getSupport(s, {1, -1, 0});
  // Each axis picks its side by the sign of the direction, and a zero component takes min, hence z
  // = -3.
  expectVecNear(s, {1, -2, -3});
  aabb.scale(-1);  // corners swap roles without reordering
  expectVecNear(aabb.mAABB.min, {1, 2, 3});

  ZeGeomOBB obb;
  obb.mOBB.h = {1, 2, 3};
  // The rows are the box's axes in world space: local X points along world Y and local Y along
  // world -X.
  obb.mOBB.m.m[0] = {0, 1, 0, 0};
  obb.mOBB.m.m[1] = {-1, 0, 0, 0};
  obb.mOBB.m.m[3] = {5, 0, 0, 1};
  obb.getSupport(s, {0, 1, 1});  // local (1, 0, 1) → corner (+1, -2, +3)
  // 1 × (0, 1, 0) - 2 × (-1, 0, 0) + 3 × (0, 0, 1) + (5, 0, 0) = (7, 1, 3).
  expectVecNear(s, {7, 1, 3});
  obb.getAABB(box);
  expectVecNear(box.min, {3, -1, -3});
  expectVecNear(box.max, {7, 1, 3});
  obb.scale(2);
  // Unlike the sphere, the box keeps its position when scaled; only the half extents grow.
  expectVecNear(ZeGeomMath::row(obb.mOBB.m, 3), {5, 0, 0});
  expectVecNear(obb.mOBB.h, {2, 4, 6});

  ZeGeomTriangle tri;
  tri.mTriangle = ZeTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  tri.getSupport(s, {-1, 1, 0});
  expectVecNear(s, {0, 2, 0});
  tri.getBoundingSphere(bs);  // right triangle: the hypotenuse's midpoint
  expectVecNear(bs.c, {1, 1, 0});
  EXPECT_NEAR(bs.radius(), std::sqrt(2.0f), 1e-5f);
}

TEST(ZeGeometryShapes, MinkowskiSupportOfTwoUnitSpheres) {
  ZeGeomSphere a, b;
  a.mSphere = ZeSphere({0, 0, 0}, 1);
  b.mSphere = ZeSphere({3, 0, 0}, 1);
  ZeGeomMinkowskiDiff m;
  m.setConvexA(ZeMatrix(), &a);
  m.setConvexB(ZeMatrix(), &b);
  ZeVector3 s;
  m.getSupport(s, {1, 0, 0});
  // The support of A - B is A's support along d less B's support along -d: (1, 0, 0) - (2, 0, 0).
  expectVecNear(s, {-1, 0, 0});
  expectVecNear(m.mWitnessA, {1, 0, 0});
  expectVecNear(m.mWitnessB, {2, 0, 0});
  EXPECT_FLOAT_EQ(m.getMargin(), 0.08f);
  m.getSupportWithMargin(s, {2, 0, 0});
  // The direction's length must not scale the margin: -1 + 0.08 = -0.92, where an unnormalised (2,
  // 0, 0) would give -0.84.
  expectVecNear(s, {-0.92f, 0, 0});

  ZeMatrix rotated;
  rotated.m[0] = {0, 1, 0, 0};
  rotated.m[1] = {-1, 0, 0, 0};
  rotated.m[3] = {1, 2, 3, 1};
  m.setConvexA(rotated, &a);
  m.setConvexB(rotated, &b);
  m.scale(2);
  // scale() drops the rotation of both transforms and keeps only the scaled translation.
  expectVecNear(ZeGeomMath::row(m.mTransA, 0), {1, 0, 0});
  expectVecNear(ZeGeomMath::row(m.mTransA, 1), {0, 1, 0});
  expectVecNear(ZeGeomMath::row(m.mTransB, 3), {2, 4, 6});
  // The shapes are held by pointer, so scaling the difference changes the caller's own spheres,
  // which must outlive it.
  EXPECT_EQ(a.mSphere.radius(), 2.0f);
}
