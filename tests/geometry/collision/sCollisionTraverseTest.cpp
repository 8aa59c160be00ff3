// Traversal and tree walks: the segment-box slab test, the attribute filter,
// the bounds form of long and short segments, a tree deeper than the walk
// stacks, and the collection and fitting queries built on the walks.
#include <cstring>

#include "geometry/ZeGeomAABB.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;
using Info = sCollision::QueryInfo;

TEST(CollisionTraverse, SegmentBoxSlabTest) {
  const ZeAABB box({0, 0, 0}, {10, 10, 10});
  struct Case {
    ZeSegment segment;
    bool expected;
  } cases[] = {
      {{{-5, 5, 5}, {15, 5, 5}}, true},         // through
      {{{-5, 10, 5}, {15, 10, 5}}, true},       // in the top face plane, parallel to it
      {{{-5, 10.01f, 5}, {15, 10.01f, 5}}, false},
      {{{-5, 5, 5}, {0, 5, 5}}, true},          // ends exactly on a face
      {{{-5, 5, 5}, {-0.0001f, 5, 5}}, false},  // ends just before it
      {{{20, 5, 5}, {30, 5, 5}}, false},        // behind
  };
  for (const Case& c : cases) EXPECT_EQ(sCollision::testSegmentBox(box, c.segment), c.expected);
}

TEST(CollisionTraverse, AttributeFilterSelectsOrExcludes) {
  struct Case {
    u32 attr, mask;
    bool expected;
  } cases[] = {
      {0x100, 0x3fffff00, true},  {0x2000000, 0x3fffff00, true}, {0xff, 0x3fffff00, false},
      {0xc0000000, 0x3fffff00, false}, {0x100, 0x80000100, false}, {0x200, 0x80000100, true},
      {0, 0x80000100, true},
  };
  for (const Case& c : cases) EXPECT_EQ(sCollision::passAttributes(c.attr, c.mask), c.expected) << c.attr;
}

TEST(CollisionTraverse, ShortSegmentsWalkAsBoxes) {
  Stage stage;
  ZeGeomLineSegment shortOne({0, 0, 0}, {300, 0, 0}), longOne({0, 0, 0}, {301, 0, 0});
  EXPECT_EQ(stage->getBoundsForm(&shortOne, 0)->mType, u32(ZeGeometry::kKindAABB));
  EXPECT_EQ(stage->getBoundsForm(&longOne, 0)->mType, u32(ZeGeometry::kKindLineSegment));
  // Either way the answer is the same.
  stage.add(SbcTestMeshes::floor(1000));
  EXPECT_EQ(stage->findSegment(ZeSegment({0, 100, 0}, {0, -200, 0}), 0, nullptr, &Info::kDefault), 1u);
  EXPECT_EQ(stage->findSegment(ZeSegment({0, 100, 0}, {0, -201, 0}), 0, nullptr, &Info::kDefault), 1u);
}

// A triangle tree whose every level leaves one branch on the stack: deeper
// than the 128-entry stacks allow.
TEST(CollisionTraverse, DeepTreeStopsAtTheStackLimit) {
  constexpr u32 kDepth = 200;
  rCollision mesh;
  ASSERT_TRUE(mesh.setNodeNum(2 + 2 * kDepth));
  ASSERT_TRUE(mesh.setPartsNum(1));
  ASSERT_TRUE(mesh.setTriangleNum(1));
  ASSERT_TRUE(mesh.setVertexNum(3));
  const ZeVector3 lo(-10, -1, -10), hi(10, 1, 10);
  auto box = [&](rCollision::Node& n) {
    n.mMin0 = n.mMin1 = lo;
    n.mMax0 = n.mMax1 = hi;
  };
  // Node 0: the part tree, one leaf (part 0). Triangle tree rooted at node 1:
  // node 1 + 2i has child 0 = the next chain node and child 1 = a leaf node.
  rCollision::Node* nodes = mesh.mpNodes;
  std::memset(static_cast<void*>(nodes), 0, sizeof(rCollision::Node) * mesh.getNodeNum());
  box(nodes[0]);
  nodes[0].mFlags = rCollision::Node::kLeaf0;
  for (u32 i = 0; i < kDepth; ++i) {
    rCollision::Node& chain = nodes[1 + 2 * i];
    rCollision::Node& leaf = nodes[2 + 2 * i];
    box(chain);
    box(leaf);
    chain.mChild[0] = u16(i + 1 < kDepth ? 2 * (i + 1) : 0);
    chain.mChild[1] = u16(2 * i + 1);
    leaf.mFlags = rCollision::Node::kLeaf0 | rCollision::Node::kLeaf1;
  }
  std::memset(mesh.mpParts, 0, sizeof(rCollision::Parts));
  mesh.mpParts[0].mNodeRoot = 1;
  for (int a = 0; a < 3; ++a) {
    mesh.mpParts[0].mMin[a] = lo[a];
    mesh.mpParts[0].mMax[a] = hi[a];
  }
  std::memset(mesh.mpTriangles, 0, sizeof(rCollision::Triangle));
  mesh.mpTriangles[0] = {{0, 1, 2}, 0, sCollisionTest::kTestAttr, {}};
  mesh.mpVertices[0] = {-10, 0, -10};
  mesh.mpVertices[1] = {0, 0, 10};
  mesh.mpVertices[2] = {10, 0, -10};
  for (int a = 0; a < 3; ++a) {
    mesh.mHeader.mMin[a] = lo[a];
    mesh.mHeader.mMax[a] = hi[a];
  }
  Stage stage;
  stage->registerSbc(&mesh, 1, true, 0);
  sCollisionTest::WarningCapture warnings;
  sCollision::HitInfo report;
  EXPECT_EQ(stage->findSegment(ZeSegment({0, 5, 0}, {0, -5, 0}), 0, &report, &Info::kDefault), 1u);
  EXPECT_GT(stage->mStackOverflowNum.load(), 0u);
  EXPECT_EQ(warnings.count(), 1u);
  EXPECT_EQ(stage->mTriStack[1][0], 0u);  // the next thread's stack is untouched
  stage->clearEntries();
}

TEST(CollisionTraverse, TraverseFirstStopsAtTheFirstEntry) {
  Stage stage;
  stage.add(SbcTestMeshes::floor(500, 0));
  stage.add(SbcTestMeshes::floor(500, 0));
  sCollision::HitRecord seen;
  Info info;
  info.mpHitUser = &seen;
  info.mHitCallback = [](void* user, sCollision::HitRecord* hit, void*) {
    *static_cast<sCollision::HitRecord*>(user) = *hit;
  };
  EXPECT_TRUE(stage->checkSegment(ZeSegment({0, 10, 0}, {0, -10, 0}), &info));
  EXPECT_EQ(seen.mEntry, 0u);
}

TEST(CollisionCollect, BoxCollectsTrianglesUpToTheMaximum) {
  Stage stage;
  stage.add(SbcTestMeshes::corridor());
  sCollision::CollectedHit hits[16];
  const ZeAABB around({-150, -10, -10}, {150, 300, 10});
  const u32 all = stage->collectInBox(around, hits, 16, &Info::kDefault);
  EXPECT_GE(all, 4u);  // floor, both walls and the ceiling
  for (u32 i = 0; i < all; ++i) EXPECT_LT(hits[i].mTriangleId, stage.mesh(0).getTriangleNum());
  EXPECT_EQ(stage->collectInBox(around, hits, 2, &Info::kDefault), 2u);
  EXPECT_EQ(stage->collectInBox(around, hits, 0, &Info::kDefault), 0u);
  // Facing filter: upward faces dropped, walls kept.
  sCollision::ScrColInfoGetAreaPoly record(16, 1, ZeVector3(0, 1, 0), 0.5f);
  record.mpHits = hits;
  ZeGeomAABB box;
  box.mAABB = around;
  const u32 kept = stage->collectTriangles(&record, &box, &Info::kDefault, &sCollision::collectHit);
  EXPECT_LT(kept, all);
  for (u32 i = 0; i < kept; ++i) {
    ZeVector3 n;
    ZeTriangle(hits[i].mV[0], hits[i].mV[1], hits[i].mV[2]).getNormal(n);
    EXPECT_LT(n.y, 0.5f);
  }
}

TEST(CollisionFit, SphereShrinksToTheNearestTriangle) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  Info info;
  info.mMinFitRadius = 2;
  ZeSphere out;
  stage->fitSphere({0, 6, 0}, out, ZeSphere({0, 0, 0}, 10), &info);
  EXPECT_NEAR(out.radius(), 6, 1e-4f);
  stage->fitSphere({0, 1, 0}, out, ZeSphere({0, 0, 0}, 10), &info);
  EXPECT_NEAR(out.radius(), 2, 1e-6f);  // never below the minimum
  stage->fitSphere({0, 50, 0}, out, ZeSphere({0, 0, 0}, 10), &info);
  EXPECT_NEAR(out.radius(), 10, 0);     // touching nothing: unchanged
}

TEST(CollisionFit, CapsuleBetweenFloorAndCeilingIsPulledIn) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  stage.add(SbcTestMeshes::ceiling(100));
  ZeCapsule out;
  stage->fitCapsule(out, {0, 0, 0}, ZeCapsule({0, -5, 0}, {0, 120, 0}, 10), &Info::kDefault);
  EXPECT_GT(std::min(out.p0.y, out.p1.y), -5.0f);
  EXPECT_LT(std::max(out.p0.y, out.p1.y), 120.0f);
  EXPECT_GT(out.r, 0);
  EXPECT_LE(out.r, 10);
}

}  // namespace
