// Property lists of the collision classes: order and attributes, the system's
// defaults as the tools read them, and the accessors that store derived values.
#include <cmath>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/object/cSystem.h"
#include "geometry/collision/sCollisionCollider.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;

// The names a class adds after its parent's, in order ("" for ends).
std::vector<std::string> ownNames(ZeObject& object, u32 parentCount) {
  // The index test works only because a class registers its parent's properties before its own;
  // parentCount is then the index of the first own property. The names are copied into strings, so
  // the result doesn't depend on the local list.
  ZePropertyList list;
  object.registerProperties(&list);
  std::vector<std::string> names;
  for (u32 i = parentCount; i < list.count(); ++i) names.push_back(list.getAt(i)->mpName);
  return names;
}

// Takes a plain function pointer, so a lambda passed here can't capture the test's stage and has
// to reach the system through sCollision::get().
u32 parentCountOf(void (*fill)(ZePropertyList*)) {
  ZePropertyList list;
  fill(&list);
  return list.count();
}

TEST(CollisionProperties, SystemListInOrderWithItsDefaults) {
  Stage stage;
  // The qualified call bypasses virtual dispatch and runs the parent's registration alone. An
  // unqualified call would also count the system's own properties, and ownNames would skip them.
  // The stage must already exist, since the lambda works on the live system.
  const u32 base = parentCountOf([](ZePropertyList* list) { sCollision::get()->cSystem::registerProperties(list); });
  const std::vector<std::string> expected = {
      "Collision Version", "System", "Resource", "", "For ZEF1.3 System", "mFlgCapsuleClosestXZMode",
      "mTypeCapsuleClosestXZMode", "", "Static Collision Detector", "mDefaultType", "mSlopeDegree", "mWallDegree",
      "AdjPosEpsilon", "mAdjPosMvSkipEpsilon", "", "SbcNum", "SBC Info", "mSbcList", "", "ThresholdRayLength",
      "mTotalMovingScrNum", "adjPos Setting", "ThresholdLen", "StopLenSq", "Epsilon(LT)", "Epsilon(GE)", "",
      "Sbc Detail Info", "mSbcArray", "SbcTree Setting", "mFlgEnableSbcTree", "SbcTree Mode", "SbcTree Level",
      "Default AABB Setting", "SbcTree AABB Default", "SbcTree AABB", "", "", "", "Collider Info", "mCollider",
      "ResetNodeSize", ""};
  // Compares whole vectors, so a property that is added, dropped, renamed or moved fails here, and
  // the expected list has to change with the registration.
  EXPECT_EQ(ownNames(stage.get(), base), expected);

  // This list is filled once, while the stage has no entries, and is used to the end of the test.
  // Later reads still see new values because the properties read the live object.
  ZePropertyList list;
  stage->registerProperties(&list);
  EXPECT_EQ(list.findByName("System")->getU32(), 2008092200u);
  EXPECT_EQ(list.findByName("Resource")->getU32(), 22u);
  EXPECT_FLOAT_EQ(list.findByName("ThresholdRayLength")->getF32(), 300);
  EXPECT_FLOAT_EQ(list.findByName("mSlopeDegree")->getF32(), 45);
  EXPECT_FLOAT_EQ(list.findByName("mWallDegree")->getF32(), 80);
  EXPECT_FLOAT_EQ(list.findByName("AdjPosEpsilon")->getF32(), 0.0625f);
  EXPECT_FLOAT_EQ(list.findByName("StopLenSq")->getF32(), 5);
  EXPECT_EQ(list.findByName("mTypeCapsuleClosestXZMode")->getU32(), 2u);
  EXPECT_EQ(list.findByName("SbcNum")->mAttribute, 0x82);
  EXPECT_EQ(list.findByName("mSbcList")->mAttribute, 0xa2);
  EXPECT_EQ(list.findByName("ResetNodeSize")->mAttribute, 0xa);
  // Versions are fixed; the ray length is stored squared; degrees set the thresholds.
  list.findByName("System")->setU32(7);
  EXPECT_EQ(list.findByName("System")->getU32(), 2008092200u);
  // The sign is lost in squaring: -5 is stored as 25 and reads back as 5.
  ASSERT_TRUE(list.findByName("ThresholdRayLength")->setF32(-5));
  EXPECT_FLOAT_EQ(list.findByName("ThresholdRayLength")->getF32(), 5);
  EXPECT_FLOAT_EQ(stage->getRayLengthLimitSq(), 25);
  // At 90 degrees the floor threshold drops to zero; the check allows a tolerance because a right
  // angle has no exact float value in radians.
  ASSERT_TRUE(list.findByName("mSlopeDegree")->setF32(90));
  EXPECT_NEAR(stage->getFloorThreshold(), 0, 1e-6f);
  // The entry count and the entry array.
  stage.add(SbcTestMeshes::floor());
  EXPECT_EQ(list.findByName("SbcNum")->getU32(), 1u);
  ZeProperty* entries = list.findByName("mSbcList");
  EXPECT_EQ(entries->getCount(), 1u);
  // An array property hands out one element at a time: mIndex selects it and must be set before
  // getObject.
  entries->mIndex = 0;
  EXPECT_EQ(entries->getObject(), stage->getSbc(0));
  EXPECT_EQ(list.findByName("mCollider")->getObject(), stage->getCollider());
}

TEST(CollisionProperties, ColliderListsAndTreeAccessors) {
  Stage stage;
  sCollision::Collider& collider = *stage->getCollider();
  const std::vector<std::string> expected = {
      "MultiThread Status", "BuildAABB", "CorrectSAP", "Contact", "Contact SCR", "Contact End", "", "NodeList",
      "mNodeList", "", "Tree Setting", "Tree Mode", "Tree Level", "Tree Memory", "Default AABB Setting",
      "mFlgTreeAABBSet", "mTreeAABB", "", ""};
  // The collider's parent here is ZeObject, so the count to skip comes from that class's
  // registration, again called without virtual dispatch.
  const u32 base = parentCountOf([](ZePropertyList* list) { sCollision::get()->getCollider()->ZeObject::registerProperties(list); });
  EXPECT_EQ(ownNames(collider, base), expected);
  ZePropertyList list;
  collider.registerProperties(&list);
  EXPECT_EQ(list.findByName("Tree Memory")->getU32(), 0u);
  const u32 cells = collider.getTree().getCellNum();
  // Setting the level through the property also resizes the tree, which the larger cell count
  // shows. The cell count is taken beforehand, as the old tree can't be asked afterwards.
  ASSERT_TRUE(list.findByName("Tree Level")->setU32(collider.getTreeLevel() + 1));
  EXPECT_GT(collider.getTree().getCellNum(), cells);
  EXPECT_EQ(list.findByName("Tree Level")->getU32(), collider.getTreeLevel());

  // A node list: switching "SAP" on turns "Tree" off.
  sCollision::NodeList& last = *collider.getList(sCollision::Collider::kQueryList);
  ZePropertyList nodeList;
  last.registerProperties(&nodeList);
  // An assertion rather than an expectation, because the next line dereferences the result.
  ASSERT_NE(nodeList.findByName("mDispColTreeLV"), nullptr);
  EXPECT_EQ(nodeList.findByName("mDispColTreeLV")->getAsInteger(), -1);
  EXPECT_EQ(nodeList.findByName("Tree")->getU8(), 1);
  // The two switches exclude each other: "Tree" reads 1 before this write and 0 after it, without
  // being written itself.
  ASSERT_TRUE(nodeList.findByName("SAP")->setU8(1));
  EXPECT_EQ(nodeList.findByName("Tree")->getU8(), 0);
}

TEST(CollisionProperties, EntryPartAndNodeLists) {
  Stage stage;
  const u32 handle = stage.add(SbcTestMeshes::twoParts());
  sCollision::Sbc& entry = *stage->getEntry(handle);
  ZePropertyList list;
  entry.registerProperties(&list);
  EXPECT_EQ(list.findByName("PartsNum")->getU32(), 2u);
  EXPECT_EQ(list.findByName("DbgMemSize(B)")->getU32(), 0u);
  EXPECT_EQ(list.findByName("mIndexID")->mAttribute, 3);
  ZeProperty* parts = list.findByName("Parts List");
  EXPECT_EQ(parts->getCount(), 2u);
  // Index 1 picks the second of the two parts; index 0 would not show that the index is honoured.
  parts->mIndex = 1;
  EXPECT_EQ(parts->getObject(), entry.getPart(1));
  // An event property carries an action instead of a value. Both parts are checked after the
  // disable, so an action that stopped at the first part would fail.
  list.findByName("Disable Parts All")->invokeEvent();
  EXPECT_EQ(entry.getPart(0)->mActive, 0);
  EXPECT_EQ(entry.getPart(1)->mActive, 0);
  list.findByName("Enable Parts All")->invokeEvent();
  EXPECT_EQ(entry.getPart(1)->mActive, 1);
  ASSERT_TRUE(list.findByName("Active")->setU8(0));
  EXPECT_EQ(entry.isActive(), 0);

  // "MatMove" is the motion from Mat(Old) to Mat(Now).
  ZeMatrix old, now;
  // Both matrices differ only in the y of their translation row, 2 against 7, so the motion
  // between them is 5 in y and 0 in x.
  old.m[3] = {1, 2, 3, 1};
  now.m[3] = {1, 7, 3, 1};
  // The entry was switched off through its "Active" property above and is turned on again before
  // its part is moved.
  entry.setActive(1);
  // Order matters: the old placement goes in first, with the last argument true, then the new one
  // with false. The second call has to keep the first placement as the old one, or the motion read
  // below would not be 5.
  stage->setPartMatrix(&old, &entry, 0, true);
  stage->setPartMatrix(&now, &entry, 0, false);
  ZePropertyList partList;
  entry.getPart(0)->registerProperties(&partList);
  EXPECT_EQ(partList.findByName("Moving Parts")->getU8(), 1);
  EXPECT_EQ(partList.findByName("MatMove")->mAttribute, 131);
  const ZeMatrix move = partList.findByName("MatMove")->getAsMatrix44();
  EXPECT_FLOAT_EQ(move.m[3].y, 5);
  EXPECT_FLOAT_EQ(move.m[3].x, 0);

  // A node built without a shape still registers its properties. The group written through the
  // list is read back from the field and from the property, so both must refer to the same
  // storage.
  sCollision::Node node;
  ZePropertyList nodeList;
  node.registerProperties(&nodeList);
  ASSERT_TRUE(nodeList.findByName("mGroup")->setU32(42));
  EXPECT_EQ(node.mGroup, 42u);
  EXPECT_EQ(nodeList.findByName("mGroup")->getU32(), 42u);
  EXPECT_NE(nodeList.findByName("mDataPtr"), nullptr);
}

}  // namespace
