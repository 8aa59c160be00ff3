// Stage queries that meet dynamic nodes of the query list: segment finds and
// casts against nodes (surface bit 0x20), the node frame, the self-group
// filter, the nearest hit between stage and nodes, and the squeeze test of
// the moving-part adjustment.
#include <memory>

#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionCollider.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;
using Info = sCollision::QueryInfo;
using Node = sCollision::Node;

constexpr u32 kQueryListMask = sCollision::Collider::kQueryListBit;

// A node with one sphere, owned together with its shape.
struct SphereNode {
  ZeGeomSphere mShape;
  std::unique_ptr<Node> mpNode;
  SphereNode(const ZeVector3& centre, f32 radius) {
    mShape.mSphere = ZeSphere(centre, radius);
    mpNode = std::make_unique<Node>(&mShape);
  }
  Node* operator->() { return mpNode.get(); }
  Node* get() { return mpNode.get(); }
};

// Registers the nodes into the query list and runs the frame up to the point
// where queries see them.
void runFrame(Stage& stage, std::initializer_list<Node*> nodes) {
  stage->beginFrame();
  for (Node* node : nodes) ASSERT_TRUE(stage->registerNode(node, kQueryListMask));
  stage->move();
  ASSERT_TRUE(stage->isFrameReady());
}

TEST(CollisionNodeQuery, SegmentFindReportsTheNodeWithBit20) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  SphereNode ball({0, 20, 0}, 5);
  const ZeSegment down({0, 50, 0}, {0, -50, 0});
  // Before the frame step the queries see the stage alone.
  EXPECT_EQ(stage->findSegment(down, 0, nullptr, &Info::kDefault), 1u);
  runFrame(stage, {ball.get()});
  sCollision::HitInfo report;
  EXPECT_EQ(stage->findSegment(down, 0, &report, &Info::kDefault), 1u | 0x20u);
  EXPECT_NEAR(report.mPoint.y, 25, 1e-3f);
  EXPECT_NEAR(report.mAway.y, 1, 1e-5f);
  EXPECT_NEAR(report.mParam, 25, 1e-3f);
  EXPECT_EQ(report.mHandle, sCollision::kHandleNone);
  EXPECT_EQ(report.mNode, 1);
  EXPECT_TRUE(stage->checkSegment(ZeSegment({-50, 20, 0}, {50, 20, 0}), &Info::kDefault));
  // The floor lies nearer than a node below it: the node's contact loses.
  SphereNode buried({0, -30, 0}, 5);
  runFrame(stage, {buried.get()});
  EXPECT_EQ(stage->findSegment(down, 0, nullptr, &Info::kDefault), 1u);
  // Nodes of the query's own group are never hits; nor are nodes with the lists off.
  runFrame(stage, {ball.get()});
  SphereNode self({900, 900, 900}, 1);
  self->mGroup = ball->mGroup;
  Info own = Info::kDefault;
  own.mpSelfNode = self.get();
  EXPECT_EQ(stage->findSegment(down, 0, nullptr, &own), 1u);
  Info noLists = Info::kDefault;
  noLists.mNodeList = 0;
  EXPECT_EQ(stage->findSegment(down, 0, nullptr, &noLists), 1u);
}

TEST(CollisionNodeQuery, NodeShapesAreTestedInTheNodeFrame) {
  Stage stage;
  SphereNode ball({0, 0, 0}, 5);
  ZeMatrix place;
  place.m[3] = {30, 20, 0, 1};
  ball->setMatrix(&place, true);
  runFrame(stage, {ball.get()});
  sCollision::HitInfo report;
  // A wall-facing node surface: the segment runs along -x into it.
  EXPECT_EQ(stage->findSegment(ZeSegment({100, 20, 0}, {-100, 20, 0}), 0, &report, &Info::kDefault), 4u | 0x20u);
  EXPECT_NEAR(report.mPoint.x, 35, 1e-3f);
  EXPECT_NEAR(report.mPoint.y, 20, 1e-3f);
  EXPECT_NEAR(report.mAway.x, 1, 1e-5f);
  // The node is not where its shape says in its own frame.
  EXPECT_FALSE(stage->checkSegment(ZeSegment({-100, 0, 0}, {100, 0, 0}), &Info::kDefault));
}

TEST(CollisionNodeQuery, SphereCastStopsAtTheNode) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  SphereNode ball({0, 20, 0}, 5);
  runFrame(stage, {ball.get()});
  const ZeSphere body({0, 0, 0}, 1);
  ZeVector3 end(50, 20, 0);
  sCollision::HitInfo report;
  const u32 surface = stage->castSphere(end, {-50, 20, 0}, body, &report, &Info::kDefault);
  EXPECT_EQ(surface, 4u | 0x20u);
  // Contact after 44 units of travel; the end is pushed 0.1 along the contact normal.
  EXPECT_NEAR(end.x, -6, 0.11f);
  EXPECT_NEAR(end.y, 20, 1e-3f);
  EXPECT_EQ(report.mHandle, sCollision::kHandleNone);
  EXPECT_NEAR(report.mParam, 44, 1e-3f);
  // A cast beside the node misses it and leaves the end where it was.
  end = ZeVector3(50, 20, 40);
  EXPECT_EQ(stage->castSphere(end, {-50, 20, 40}, body, nullptr, &Info::kDefault), 0u);
  EXPECT_TRUE(end == ZeVector3(50, 20, 40));
}

// Squeeze test fixture: a sphere body held at S with a zero move.
struct Squeeze {
  ZeGeomSphere mWorld, mLocal;
  sCollision::ScrColInfoAdjustPosition mWork;
  sCollision::QueryCallbacks mCallbacks;
  Squeeze(sCollision& system, const ZeSphere& body, const ZeVector3& start, const ZeVector3& move)
      : mWork(&mLocal, &mWorld, move, start, 1e-5f, 1),
        mCallbacks(&system, &sCollision::sphereCastNearest, &sCollision::sphereCastToLocalMoving,
                   &sCollision::sphereCastCopy, &sCollision::nodeCastConvex, &Info::kDefault) {
    mWorld.mSphere = mLocal.mSphere = body;
    mWork.mpQueryInfo = &Info::kDefault;
    mCallbacks.mpInfo = &mWork;
  }
  u32 run(sCollision& system, ZeVector3& end, const ZeVector3& start) {
    return system.checkSqueeze(end, start, &mCallbacks, &mWork);
  }
  void expectRestored(const ZeVector3& end, const ZeVector3& wantEnd, const ZeVector3& start,
                      const ZeVector3& move) {
    EXPECT_TRUE(end == wantEnd);
    EXPECT_TRUE(mWork.mStart == start);
    EXPECT_TRUE(mWork.mLocalStart == start);
    EXPECT_TRUE(mWork.mMove == move);
    EXPECT_TRUE(mWork.mLocalMove == move);
    EXPECT_EQ(mCallbacks.mpQueryInfo, &Info::kDefault);
    EXPECT_EQ(mCallbacks.mpInfo, &mWork);
  }
};

TEST(CollisionNodeQuery, SqueezeBetweenStageAndNode) {
  const ZeSphere body({0, 0, 0}, 10);
  const ZeVector3 move(3, 0, 0);
  struct Case {
    const char* name;
    ZeVector3 start;
    ZeVector3 nodeCentre;
    f32 nodeRadius;
    u32 expected;
  };
  const Case cases[] = {
      // Deep in a node above; pushing out of it drives the body into the floor.
      {"out of a node into the stage", {0, 10.5f, 0}, {0, 25, 0}, 10, 1},
      // Deep in the floor; pushing out of it drives the body into a node above.
      {"out of the stage into a node", {0, 5, 0}, {0, 21, 0}, 5, 2},
      // Deep in the floor with room above: not squeezed.
      {"room above", {0, 5, 0}, {0, 60, 0}, 5, 0},
      // In a node only a little (less than 0.0625) and clear of the floor.
      {"shallow node contact", {0, 30, 0}, {0, 49.95f, 0}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    stage.add(SbcTestMeshes::floor());
    SphereNode ball(c.nodeCentre, c.nodeRadius);
    runFrame(stage, {ball.get()});
    Squeeze squeeze(stage.get(), body, c.start, move);
    const ZeVector3 wantEnd = c.start + move;
    ZeVector3 end = wantEnd;
    EXPECT_EQ(squeeze.run(stage.get(), end, c.start), c.expected);
    squeeze.expectRestored(end, wantEnd, c.start, move);
  }
}

}  // namespace
