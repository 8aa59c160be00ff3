// The end points of a node's first shape, by shape kind.
#include "geometry/collision/sCollisionNode.h"

#include <gtest/gtest.h>

#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

namespace {

TEST(CollisionNodeShapeEnds, EachKindGivesItsEnds) {
  ZeGeomSphere sphere;
  sphere.mSphere = ZeSphere(ZeVector3(1, 2, 3), 4);
  ZeGeomCapsule capsule;
  capsule.mCapsule = ZeCapsule(ZeVector3(1, 0, 0), ZeVector3(1, 10, 0), 2);
  ZeGeomAABB box;
  box.mAABB = ZeAABB(ZeVector3(-2, 0, 4), ZeVector3(2, 6, 8));
  ZeGeomOBB obb;
  // Row 3 of the matrix holds the translation, so the box centre sits at (5, 6, 7), and that one
  // point is expected for both ends.
  obb.mOBB.m.m[3] = ZeVector4{5, 6, 7, 1};
  struct Case {
    ZeGeometry* shape;
    // Only the capsule has two distinct ends, its axis points without the radius. The other kinds
    // give their centre twice: the box spans -2..2, 0..6 and 4..8, so its midpoint is (0, 3, 6).
    ZeVector3 a, b;
  } cases[] = {{&sphere, {1, 2, 3}, {1, 2, 3}},
               {&capsule, {1, 0, 0}, {1, 10, 0}},
               {&box, {0, 3, 6}, {0, 3, 6}},
               {&obb, {5, 6, 7}, {5, 6, 7}}};
  for (const Case& c : cases) {
    sCollision::Node node(c.shape);
    // No case expects -1 in an output, so one left unwritten fails the comparison.
    ZeVector3 a(-1, -1, -1), b(-1, -1, -1);
    node.getShapeEnds(&a, &b);
    EXPECT_TRUE(a == c.a && b == c.b) << c.shape->mType;
    node.getShapeEnds(nullptr, &b);  // a null output is skipped
  }
  // Another kind, or no shape: the outputs stay.
  ZeGeomTriangle triangle;
  sCollision::Node other(&triangle), empty;
  ZeVector3 a(9, 9, 9), b(9, 9, 9);
  other.getShapeEnds(&a, &b);
  empty.getShapeEnds(&a, &b);
  EXPECT_TRUE(a == ZeVector3(9, 9, 9) && b == ZeVector3(9, 9, 9));
}

}  // namespace
