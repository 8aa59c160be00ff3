// Unit push-out: the share rules, the sums and their scaling, the contact
// slots, sleep, the travel node, and two pawns pushed apart on the test world.
#include "game/pawn/adjust/cObjAdj.h"

#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

using AdjNode = cObjAdj::Node;

struct Pair {
  uCoord ownUnit, otherUnit;
  cObjAdjTree tree;
  AdjNode* own = make(&ownUnit);
  AdjNode* other = make(&otherUnit);
  AdjNode* make(cUnit* unit) { return tree.createSphereNode(unit)->castTo<AdjNode>(); }
  ~Pair() {
    delete own;
    delete other;
  }
};

TEST(ObjAdjShare, RulesInOrder) {
  struct Case {
    u32 ownType, otherType, ownPri, otherPri, ownAttr, otherAttr;
    f32 ownWeight, otherWeight, share;  // negative: no push
  } cases[] = {
      {0, 0, 5, 5, 0, 0, 100, 100, 0.5f},     {0, 0, 5, 5, 0, 0, 150, 250, 0.75f},
      {0, 0, 5, 5, 0, 0, 100, 300, 1.0f},     {0, 0, 5, 5, 0, 0, 100, 200, 0.8333333f},
      {0, 0, 5, 5, 0, 0, 100, 400, 1.0f},     {0, 0, 5, 5, 0, 0, 400, 100, 0.0f},
      {0, 0, 5, 5, 0, 0, 0, 0, 0.5f},         {0, 0, 3, 5, 0, 0, 100, 100, 1.0f},
      {0, 0, 7, 5, 0, 0, 100, 100, 0.0f},     {0, 0, 200, 5, 0, 0, 100, 100, 1.0f},  // 200 is -56 as a byte
      {0, 1, 9, 5, 2, 0, 100, 100, 1.0f},     {1, 0, 5, 5, 0, 0, 100, 100, -1.0f},   // a fixed node never moves
      {0, 0, 5, 5, 0, 2, 100, 100, 1.0f},     {0, 0, 5, 5, 2, 0, 100, 100, 0.0f},
      {0, 0, 5, 5, 2, 2, 100, 100, -1.0f},    {2, 0, 5, 5, 0, 0, 100, 100, 0.5f},
  };
  Pair pair;
  for (const Case& c : cases) {
    pair.own->mType = c.ownType;
    pair.other->mType = c.otherType;
    pair.own->mAdjPri = c.ownPri;
    pair.other->mAdjPri = c.otherPri;
    pair.own->mAttr1 = c.ownAttr;
    pair.other->mAttr1 = c.otherAttr;
    pair.own->mWeight = c.ownWeight;
    pair.other->mWeight = c.otherWeight;
    EXPECT_FLOAT_EQ(cObjAdj::getShare(pair.own, pair.other), c.share)
        << c.ownWeight << "/" << c.otherWeight << " pri " << c.ownPri << " attr " << c.ownAttr << "," << c.otherAttr;
  }
  EXPECT_LT(cObjAdj::getShare(pair.own, nullptr), 0.0f);
}

// A set of one active node owned by a unit, with contacts put in by hand.
struct OneNodeSet {
  uCoord unit, otherUnit;
  cObjAdjTree tree;
  cObjAdj set;
  AdjNode* node = nullptr;
  AdjNode* other = tree.createSphereNode(&otherUnit)->castTo<AdjNode>();
  OneNodeSet() {
    set.setup(&unit, 2);
    set.mppNode[0] = node = tree.createSphereNode(&unit)->castTo<AdjNode>();
    set.mUseNum = 1;
    node->mType = other->mType = AdjNode::kTypeActive;
    node->mActiveOld = true;
    other->mWeight = 300;  // the own node takes the whole depth
  }
  ~OneNodeSet() { delete other; }
  void contact(const ZeVector3& push, f32 depth) {
    ZeContact c;
    c.normal = -push;
    c.distance = depth;
    node->addContact(other, c);
  }
};

TEST(ObjAdjCalc, UnitSumsAreClampedThenScaledByTheirCount) {
  const f32 scales[] = {0.8333333f, 0.5f, 0.4f, 0.3333333f, 0.2857143f, 0.25f, 0.25f, 0.25f};
  for (u32 n = 1; n <= 8; ++n) {
    OneNodeSet s;
    for (u32 i = 0; i < n; ++i) s.contact({1, 0, 0}, 10);
    s.set.calcAdjust({});
    EXPECT_EQ(s.set.mAdjNum, n);
    EXPECT_NEAR(s.set.mAdjVec.x, 10 * scales[n - 1], 1e-5f) << n;
    EXPECT_EQ(s.set.getAdjUnit(), &s.otherUnit);
  }
}

TEST(ObjAdjCalc, NinthContactReplacesTheShallowest) {
  OneNodeSet s;
  const f32 depths[] = {5, 3, 9, 1, 7, 2, 8, 6};
  for (f32 d : depths) s.contact({1, 0, 0}, d);
  s.contact({0, 0, 1}, 4);
  EXPECT_EQ(s.node->mAdjNum, 8u);
  EXPECT_EQ(s.node->mAdjUnit[3].mDepth, 4.0f);
  EXPECT_TRUE(s.node->mAdjUnit[3].mDir == ZeVector3(0, 0, 1));
}

TEST(ObjAdjCalc, SleepingSetComputesButDoesNotMove) {
  OneNodeSet s;
  s.contact({0, 1, 0}, 6);
  s.set.mbSleep = true;
  ZeVector3 p(1, 2, 3);
  EXPECT_FALSE(s.set.applyAdjust(p, {}, false, true));
  EXPECT_TRUE(p == ZeVector3(1, 2, 3));
  EXPECT_NEAR(s.set.mAdjVec.y, 5.0f, 1e-5f);
  s.set.mbSleep = false;
  EXPECT_TRUE(s.set.applyAdjust(p, {}, false, false)) << "the upward push moves x and z only";
  EXPECT_TRUE(p == ZeVector3(1, 2, 3));
  // A push against a fixed node goes to the fixed sum, unscaled.
  OneNodeSet f;
  f.other->mType = AdjNode::kTypeFixed;
  f.contact({1, 0, 0}, 10);
  f.set.calcAdjust({});
  EXPECT_NEAR(f.set.mAdjVec.x, 7.0f, 1e-5f) << "0.7 of this frame's fixed push, none from the last";
}

TEST(ObjAdjTravel, OffAcrossTheFacingOnBackwards) {
  sNoxCollision system;
  uCoord unit;
  cObjAdj set;
  set.mbTravelNode = true;
  ASSERT_TRUE(set.setup(&unit, 1));
  set.addTravelNode(30);
  ASSERT_NE(set.mpTravelNode, nullptr);
  EXPECT_EQ(set.mpTravelNode->mAttr1, 32u);
  EXPECT_TRUE(set.mpTravelNode->mEntry);
  EXPECT_EQ(set.addNode(0, 5, 0), nullptr) << "the table is full";
  const ZeVector3 facing(0, 0, 1);
  set.updateTravelNode({0, 100, 0}, {50, 100, 0}, facing);
  EXPECT_FALSE(set.mpTravelNode->mEntry);
  set.updateTravelNode({0, 100, 0}, {0, 100, -50}, facing);
  EXPECT_TRUE(set.mpTravelNode->mEntry);
  EXPECT_TRUE(set.mpTravelNode->getOffset(1) == ZeVector3(0, 100, -30));
  EXPECT_EQ(set.mpTravelNode->mRadius, 50.0f);
  set.updateTravelNode({0, 100, 0}, {0, 100, 10}, facing);
  EXPECT_TRUE(set.mpTravelNode->getOffset(1) == ZeVector3(0, 100, 10));
  EXPECT_EQ(set.mpTravelNode->mRadius, 30.0f);
  set.mbSleep = true;
  set.updateTravelNode({0, 100, 0}, {0, 100, 10}, facing);
  EXPECT_FALSE(set.mpTravelNode->mEntry);
  EXPECT_EQ(set.addNode(0, 5, 9), nullptr);
}

// Two pawns standing 60 apart with spheres of 40: the pair step finds the
// overlap and each takes half of it, apart along x.
TEST(ObjAdjFrame, TwoPawnsArePushedApartEvenly) {
  pawntest::TestWorld world;
  struct Pawn {
    uCoord unit;
    cObjAdj set;
  } pawns[2];
  pawntest::FrameDriver driver(world.collision());
  for (int i = 0; i < 2; ++i) {
    Pawn& pawn = pawns[i];
    pawn.unit.mPos = ZeVector3(i == 0 ? -30.0f : 30.0f, 0, 0);
    pawn.unit.mWorldMat.m[3] = ZeVector4{pawn.unit.mPos.x, 0, 0, 1};
    ASSERT_TRUE(pawn.set.setup(&pawn.unit, 1));
    AdjNode* node = pawn.set.addNode(AdjNode::kTypeActive, 5, cNoxTree::kShapeSphere);
    ASSERT_NE(node, nullptr);
    node->Jnt0 = AdjNode::kJointWorld;
    node->Y0 = 50;
    node->mRadius = 40;
    node->mEntry = true;
    driver.addMove([&pawn] { pawn.set.applyAdjust(pawn.unit.mPos, {}, false, true); });
    driver.addUpdate([&pawn] {
      pawn.unit.mWorldMat.m[3] = ZeVector4{pawn.unit.mPos.x, pawn.unit.mPos.y, pawn.unit.mPos.z, 1};
      pawn.set.frameBegin(true);
    });
  }
  for (int frame = 0; frame < 3; ++frame) driver.runFrame();
  // The pair step of the last frame left one contact for the next move.
  EXPECT_EQ(pawns[0].set.getNode(0)->mAdjNum, 1u);
  EXPECT_EQ(pawns[0].set.getNode(0)->mAdjUnit[0].mpUnit.get(), &pawns[1].unit);
  EXPECT_LT(pawns[0].unit.mPos.x, -30.0f);
  EXPECT_GT(pawns[1].unit.mPos.x, 30.0f);
  EXPECT_NEAR(pawns[0].unit.mPos.x, -pawns[1].unit.mPos.x, 1e-4f);
  EXPECT_NEAR(pawns[0].unit.mPos.y, 0.0f, 1e-4f);
}

// A resource of three records built in memory: a sphere, a capsule between
// two joints, and a base record without a push-out type, which makes no node.
rObjAdj* makeResource() {
  rObjAdj* res = new rObjAdj;
  auto* sphere = new rObjAdj::Node;
  sphere->mShape = cNoxTree::kShapeSphere;
  sphere->mType = 0;
  sphere->mWeight = 150.0f;
  sphere->mRadius = 30.0f;
  sphere->mY0 = 50;
  sphere->mJnt0 = cNoxTree::Node::kJointWorld;
  sphere->mAttr = 2;
  res->addNode(sphere);
  auto* capsule = new rObjAdj::Node;
  capsule->mShape = cNoxTree::kShapeCapsule;
  capsule->mType = 1;
  capsule->mRadius = 12.0f;
  capsule->mY0 = 10;
  capsule->mY1 = 90;
  capsule->mJnt0 = 3;
  capsule->mJnt1 = 7;
  capsule->mAttr = 0x40;
  res->addNode(capsule);
  res->addNode(new rNoxTree::Node);
  return res;
}

TEST(ObjAdjResource, NodesFromTheRecordsWithATravelSlot) {
  pawntest::TestWorld world;
  uCoord unit;
  rObjAdj* res = makeResource();
  {
    cObjAdj set;
    ASSERT_TRUE(set.buildFromResource(&unit, res));
    EXPECT_EQ(res->mRefCount, 2);
    EXPECT_EQ(set.mpRes.get(), res);
    EXPECT_EQ(set.getNum(), 4u);     // three records and the travel slot
    EXPECT_EQ(set.getUseNum(), 2u);  // the third record is no node record
    const AdjNode* sphere = set.getNode(0);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->mShape, u32(cNoxTree::kShapeSphere));
    EXPECT_EQ(sphere->mType, u32(AdjNode::kTypeActive));
    EXPECT_EQ(sphere->mAdjPri, AdjNode::kDefaultPri);
    EXPECT_EQ(sphere->mWeight, 150.0f);
    EXPECT_EQ(sphere->getRadius(), 30.0f);
    EXPECT_EQ(sphere->getOffset(0), ZeVector3(0, 50, 0));
    EXPECT_EQ(sphere->getJnt0(), cNoxTree::Node::kJointWorld);
    EXPECT_EQ(sphere->mAttr1, 2u);
    EXPECT_EQ(sphere->getUnit(), &unit);
    const AdjNode* capsule = set.getNode(1);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->mType, u32(AdjNode::kTypeFixed));
    EXPECT_EQ(capsule->mWeight, 0.0f) << "the record's default weight";
    EXPECT_EQ(capsule->getJnt0(), 3);
    EXPECT_EQ(capsule->getJnt1(), 7);
    EXPECT_EQ(capsule->getOffset(1), ZeVector3(0, 90, 0));
    EXPECT_EQ(capsule->mAttr1, 0x40u);
    EXPECT_EQ(capsule->mAttr2, 0u);
    set.addTravelNode(40.0f);
    EXPECT_EQ(set.getUseNum(), 3u);
    // Building again lets go of the first build and holds the resource once.
    ASSERT_TRUE(set.buildFromResource(&unit, res));
    EXPECT_EQ(res->mRefCount, 2);
    EXPECT_EQ(set.getUseNum(), 2u);
    EXPECT_FALSE(set.buildFromResource(&unit, nullptr));
    EXPECT_EQ(res->mRefCount, 1);
    EXPECT_EQ(set.getNum(), 0u);
    ASSERT_TRUE(set.buildFromResource(&unit, res));
  }
  EXPECT_EQ(res->mRefCount, 1);  // the set's destruction gave its hold back
  res->release();
}

TEST(ObjAdjResource, NodeTableAndResourceAreProperties) {
  pawntest::TestWorld world;
  uCoord unit;
  rObjAdj* res = makeResource();
  cObjAdj set;
  ASSERT_TRUE(set.buildFromResource(&unit, res));
  ZePropertyList list;
  set.registerProperties(&list);
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "Node"), nullptr);
  ZeProperty* nodes = list.findByName("mppNode");
  ASSERT_NE(nodes, nullptr);
  EXPECT_TRUE(nodes->isArray());
  EXPECT_EQ(nodes->getCount(), 4u);
  nodes->mIndex = 1;
  EXPECT_EQ(nodes->getObject(), set.getNode(1));
  // A node put into a free slot is owned by the set and counts as used.
  cObjAdjTree tree;
  AdjNode* extra = tree.createSphereNode(&unit)->castTo<AdjNode>();
  nodes->mIndex = 3;
  EXPECT_TRUE(nodes->setObject(extra));
  EXPECT_EQ(set.getNode(3), extra);
  EXPECT_EQ(set.getUseNum(), 4u);
  ZeProperty* resource = list.findByName("mpRes");
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->getObject(), res);
  res->release();
}

// A set without a table gets one from the "mppNode" resize, as from "mNum".
TEST(ObjAdjResource, ResizeMakesTheTableOnce) {
  cObjAdj set;
  ZePropertyList list;
  set.registerProperties(&list);
  ZeProperty* nodes = list.findByName("mppNode");
  ASSERT_NE(nodes, nullptr);
  EXPECT_TRUE(nodes->setCount(3));
  EXPECT_EQ(set.getNum(), 3u);
  nodes->setCount(5);
  EXPECT_EQ(set.getNum(), 3u);
}

}  // namespace
