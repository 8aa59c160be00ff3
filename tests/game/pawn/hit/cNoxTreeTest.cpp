// Unit shape nodes: creation and its failure, joint bindings, the radius
// change, boxes, segment tests and casts, and contact points.
#include "game/pawn/hit/cNoxTree.h"

#include <gtest/gtest.h>

#include "core/memory/ZeAllocator.h"
#include "core/unit/uCoord.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"

namespace {

using ShapeNode = cNoxTree::Node;

// An allocator that serves the default's blocks until its budget runs out.
class FailingAllocator : public ZeAllocator {
public:
  // The budget counts successful allocations, not bytes: with 1, the first request is served and
  // the second returns null.
  explicit FailingAllocator(u32 budget) : ZeAllocator("FailingTest", 0), mBudget(budget) {}
  void* alloc(u32 size, u32 alignment) override {
    if (mBudget == 0) return nullptr;
    --mBudget;
    return getDefault()->alloc(size, alignment);
  }
  // Blocks come from the default allocator and must go back there. Freeing one does not restore
  // any budget.
  void free(void* p) override { getDefault()->free(p); }
  u32 getSize(void* p) override { return getDefault()->getSize(p); }
  u32 mBudget;
};

TEST(NoxTreeCreate, NodesTakeTheirKindDisabledAndOwnedByTheUnit) {
  cObjAdjTree tree;
  uCoord unit;
  for (u32 shape = 0; shape < 4; ++shape) {
    ShapeNode* node = tree.createShapeNode(&unit, shape);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mShape, shape);
    EXPECT_FALSE(node->mEntry);
    EXPECT_EQ(node->getUnit(), &unit);
    // The group is the unit's address, so nodes of the same unit share one group value.
    EXPECT_EQ(node->mGroup, reinterpret_cast<std::uintptr_t>(&unit));
    // This holds only while the geometry kinds follow kKindSphere in the same order as the shape
    // numbers 0 to 3; a reordering of either breaks it.
    EXPECT_EQ(node->getShape(0)->mType, ZeGeometry::kKindSphere + shape);
    // The tree does not keep the node for the caller, who has to delete it.
    delete node;
  }
  EXPECT_EQ(tree.createShapeNode(&unit, 4), nullptr);
  cNoxTree base;
  EXPECT_EQ(base.createSphereNode(&unit), nullptr) << "the base tree makes no nodes";
}

TEST(NoxTreeCreate, AnAllocationFailureLeavesNothingBehind) {
  cObjAdjTree tree;
  uCoord unit;
  // Budget 0 fails the very first request. Budget 1 lets one block through and fails the next, so
  // that first block has to be given back before null is returned.
  for (u32 budget : {0u, 1u}) {
    FailingAllocator failing(budget);
    ZeAllocator* unitSlot = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
    ZeAllocator* globalSlot = ZeAllocator::getSlot(ZeAllocator::kSlotGlobal);
    ZeAllocator::setSlot(ZeAllocator::kSlotUnit, &failing);
    ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, &failing);
    ShapeNode* node = tree.createSphereNode(&unit);
    // Both slots are restored before the checks, so nothing that runs after the creation draws on
    // the failing allocator.
    ZeAllocator::setSlot(ZeAllocator::kSlotUnit, unitSlot);
    ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, globalSlot);
    EXPECT_EQ(node, nullptr) << budget;
    EXPECT_EQ(failing.getUsedSize(), 0u);
  }
}

TEST(NoxTreeJoints, BindingsAndMissingJoints) {
  cObjAdjTree tree;
  uCoord unit;
  // Row 3 of the matrix holds the translation, which turns the offset (1, 2, 3) into (11, 22, 33)
  // for the world joint.
  unit.mWorldMat.m[3] = ZeVector4{10, 20, 30, 1};
  ShapeNode* node = tree.createSphereNode(&unit);
  node->setOffset(0, {1, 2, 3});
  const struct {
    s16 joint;
    // Joints 3 and 259 do not exist on this plain unit, and both fall back to the bare offset,
    // just as kJointNone does.
    ZeVector3 point;
  } cases[] = {{ShapeNode::kJointNone, {1, 2, 3}}, {ShapeNode::kJointWorld, {11, 22, 33}}, {3, {1, 2, 3}}, {259, {1, 2, 3}}};
  for (const auto& c : cases) {
    node->Jnt0 = c.joint;
    EXPECT_TRUE(node->getJointPoint(0) == c.point) << c.joint;
  }
  // Without a unit the offsets are world points.
  node->setUnit(nullptr);
  // The loop left joint 259 here, which would give the bare offset anyway; the world joint makes
  // the missing unit the reason.
  node->Jnt0 = ShapeNode::kJointWorld;
  EXPECT_TRUE(node->getJointPoint(0) == ZeVector3(1, 2, 3));
  delete node;
}

TEST(NoxTreeShapes, RadiusChangeBoxesAndCollapsedRows) {
  cObjAdjTree tree;
  ShapeNode* sphere = tree.createSphereNode(nullptr);
  sphere->mRadiusBase = 10;
  sphere->mRadiusChange = 30;
  // Each update uses up one of the four time steps and adds (30 - 10) / 4 = 5 to the radius. The
  // fifth update finds no time left and stays at 30.
  sphere->mRadiusTimeMax = sphere->mRadiusTimeNow = 4;
  for (f32 expected : {15.0f, 20.0f, 25.0f, 30.0f, 30.0f}) {
    sphere->update();
    EXPECT_FLOAT_EQ(static_cast<ZeGeomSphere*>(sphere->getShape(0))->mSphere.radius(), expected);
  }
  ShapeNode* box = tree.createBoxNode(nullptr);
  // The corners mix high and low coordinates, so each axis must be sorted on its own: x from 5 and
  // -3, y from -1 and 4. Swapping the corners must not change the box.
  for (bool swap : {false, true}) {
    box->setOffset(swap ? 1 : 0, {5, -1, 2});
    box->setOffset(swap ? 0 : 1, {-3, 4, 7});
    box->update();
    const ZeAABB& b = static_cast<ZeGeomAABB*>(box->getShape(0))->mAABB;
    EXPECT_TRUE(b.min == ZeVector3(-3, -1, 2) && b.max == ZeVector3(5, 4, 7));
  }
  // An oriented box on a joint matrix whose first row collapsed.
  uCoord unit;
  unit.mWorldMat.m[0] = ZeVector4{0, 0, 0, 0};
  ShapeNode* obb = tree.createOrientedBoxNode(&unit);
  obb->Jnt0 = ShapeNode::kJointWorld;
  obb->setOffset(0, {-1, -2, -3});
  obb->setOffset(1, {1, 2, 3});
  obb->update();
  const ZeOBB& o = static_cast<ZeGeomOBB*>(obb->getShape(0))->mOBB;
  // Half extents are scaled by the length of their matrix row: x is 1 * 0 = 0, y is 2 * 1 = 2. The
  // zero row cannot be normalised, so the unit x axis stands in for it.
  EXPECT_EQ(o.h.x, 0.0f);
  EXPECT_TRUE(o.m.m[0] == (ZeVector4{1, 0, 0, 0}));
  EXPECT_EQ(o.h.y, 2.0f);
  for (ShapeNode* n : {sphere, box, obb}) delete n;
}

TEST(NoxTreeSegments, StartInsideIsTestedButNotCast) {
  cObjAdjTree tree;
  ShapeNode* sphere = tree.createSphereNode(nullptr);
  const ZeVector3 centre(0, 0, 0);
  sphere->setShapeFromPoints(10, &centre, nullptr);
  // The first segment starts 1 from the centre, well within the radius of 10. The second starts 50
  // away and enters at x = -10.
  const ZeSegment inside({1, 0, 0}, {50, 0, 0}), outside({-50, 0, 0}, {50, 0, 0});
  f32 distance = 0;
  ZeContact c1, c2;
  EXPECT_TRUE(sphere->testSegment(inside));
  EXPECT_FALSE(sphere->castSegment(inside, &distance, &c1, &c2));
  EXPECT_TRUE(sphere->castSegment(outside, &distance, &c1, &c2));
  EXPECT_NEAR(c1.point.x, -10.0f, 1e-3f);
  // Only the kind is changed; the geometry is still there. The cast goes by mShape and reports -1
  // as the distance.
  sphere->mShape = cNoxTree::kShapeNone;
  EXPECT_FALSE(sphere->castSegment(outside, &distance, &c1, &c2));
  EXPECT_EQ(distance, -1.0f);
  delete sphere;
}

TEST(NoxTreeContact, PointsByPairKind) {
  cObjAdjTree tree;
  auto sphereAt = [&](const ZeVector3& c, f32 r) {
    ShapeNode* n = tree.createSphereNode(nullptr);
    n->setShapeFromPoints(r, &c, nullptr);
    return n;
  };
  auto capsule = [&](const ZeVector3& a, const ZeVector3& b, f32 r) {
    ShapeNode* n = tree.createCapsuleNode(nullptr);
    n->setShapeFromPoints(r, &a, &b);
    return n;
  };
  ShapeNode* a = sphereAt({0, 0, 0}, 10);
  ShapeNode* same = sphereAt({0, 0, 0}, 5);
  ShapeNode* right = sphereAt({12, 0, 0}, 5);
  ShapeNode* parallel = capsule({0, -20, 0}, {0, 20, 0}, 5);
  ShapeNode* beside = capsule({8, -20, 0}, {8, 20, 0}, 5);
  const ZeVector3 ref(4, 0, 0);
  ZeVector3 out;
  cNoxTree::getContactPoint(out, a, same, ref);
  EXPECT_TRUE(out == ZeVector3(0, 5, 0)) << "same centres: rB above B";
  cNoxTree::getContactPoint(out, a, right, ref);
  // The point lies on B's surface towards A: 12 - 5 = 7 on the line between the centres.
  EXPECT_TRUE(out == ZeVector3(7, 0, 0));
  cNoxTree::getContactPoint(out, a, beside, ref);
  // B's axis point nearest the sphere is (8, 0, 0), and 5 back towards A gives x = 3.
  EXPECT_TRUE(out == ZeVector3(3, 0, 0));
  cNoxTree::getContactPoint(out, parallel, beside, ref);
  // Parallel axes have no single closest pair of points, so the check asks for the distance 5 from
  // B's axis and not for one exact point.
  EXPECT_NEAR((out - ZeVector3(8, 0, 0)).length(), 5.0f, 1e-3f) << "on B's surface";
  ShapeNode* across = capsule({-20, 0, 0}, {8, 0, 0}, 5);
  cNoxTree::getContactPoint(out, across, beside, ZeVector3(-20, 0, 0, 1));
  // B's cylinder is inflated by A's radius to 5 + 5 = 10, while A's end at x = -20 is 28 from B's
  // axis, so that end point is returned unchanged.
  EXPECT_TRUE(out == ZeVector3(-20, 0, 0)) << "A's point nearest the reference is outside the inflated cylinder";
  delete across;
  cNoxTree::getContactPoint(out, nullptr, beside, ref);
  // With a node missing there is no pair to measure, and the reference point comes back as the
  // answer.
  EXPECT_TRUE(out == ref);
  for (ShapeNode* n : {a, same, right, parallel, beside}) delete n;
}

}  // namespace
