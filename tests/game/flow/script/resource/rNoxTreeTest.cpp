// Shape trees: the binary form against hand-written bytes, its checks, the
// node array's resize, the fill of collision nodes, the joint properties and
// shape setters of those nodes, and the document twins.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "game/pawn/hit/cHitTree.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace noxtreetest {

using Bytes = std::vector<u8>;

Bytes saved(cResource& resource, bool native = false) {
  ZeMemoryStream out;
  EXPECT_TRUE(native ? resource.saveNative(&out) : resource.save(&out));
  return writtenBytes(out);
}

void putF32(Bytes& b, f32 v) {
  u8 raw[4];
  std::memcpy(raw, &v, 4);
  b.insert(b.end(), raw, raw + 4);
}

// "HIT ", 101, one node, damage info 1, reserved 7 8 9; the node: sphere
// (0), joints 3 and -2, spare 0, attribute 0x20, radius 12, points
// (1, 2, 3) and (4, 5, 6), type 0 and spare 0 0 0.
Bytes hitBytes() {
  Bytes b = {'H', 'I', 'T', ' ', 101, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9};
  const u8 head[] = {0, 3, 0, 0xFE, 0xFF, 0, 0x20, 0, 0, 0};
  b.insert(b.end(), head, head + sizeof head);
  for (f32 v : {12.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) putF32(b, v);
  b.insert(b.end(), {0, 0, 0, 0});
  return b;
}

TEST(ShapeTree, HandWrittenHitBytesReadAndWriteBackTheSame) {
  const Bytes bytes = hitBytes();
  ASSERT_EQ(bytes.size(), 16u + 42u);
  rHit hit;
  ASSERT_TRUE(loadBytes(hit, bytes));
  ASSERT_EQ(hit.getNodeNum(), 1u);
  EXPECT_EQ(hit.getUseNum(), 1u);
  EXPECT_TRUE(hit.mDmgInfo);
  const auto* node = hit.getNode(0)->castTo<rHit::Node>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->mShape, 0);
  EXPECT_EQ(node->mJnt0, 3);
  EXPECT_EQ(node->mJnt1, -2);
  EXPECT_EQ(node->mAttr, 0x20u);
  EXPECT_EQ(node->mRadius, 12.0f);
  EXPECT_EQ(node->mZ0, 3.0f);
  EXPECT_EQ(node->mX1, 4.0f);
  EXPECT_EQ(node->mType, 0);
  EXPECT_EQ(hit.getNode(1), nullptr);
  EXPECT_EQ(saved(hit), bytes) << "header bytes 12 to 15 and every record byte round-trip";
  EXPECT_EQ(gameformats::shapeTree(hit), bytes);

  Bytes two = bytes;
  two[12] = 2;
  ASSERT_TRUE(loadBytes(hit, two));
  EXPECT_TRUE(hit.mDmgInfo) << "a non-zero byte reads true";
  two[12] = 0;
  ASSERT_TRUE(loadBytes(hit, two));
  EXPECT_FALSE(hit.mDmgInfo);
}

TEST(ShapeTree, RecordSizesByClassAndBadFilesRefused) {
  rNoxTree plain;
  rHit hit;
  rObjAdj adjust;
  for (rNoxTree* tree : {&plain, static_cast<rNoxTree*>(&hit), static_cast<rNoxTree*>(&adjust)})
    ASSERT_TRUE(tree->resizeNodes(2));
  const Bytes plt = saved(plain), hitFile = saved(hit), oba = saved(adjust);
  EXPECT_EQ(plt.size(), 12u + 2 * 38u);
  EXPECT_EQ(hitFile.size(), 16u + 2 * 42u);
  EXPECT_EQ(oba.size(), 12u + 2 * 46u);
  EXPECT_EQ(Bytes(plt.begin(), plt.begin() + 8), Bytes({'P', 'L', 'T', 'R', 100, 0, 0, 0}));
  EXPECT_EQ(Bytes(oba.begin(), oba.begin() + 8), Bytes({'O', 'B', 'J', 'A', 101, 0, 0, 0}));

  // An "OBJA" file in a plain tree: its identifier and version are kept and
  // its bytes read as 38-byte records (they fit).
  rNoxTree other;
  ASSERT_TRUE(loadBytes(other, oba));
  EXPECT_EQ(other.getNodeNum(), 2u);
  EXPECT_EQ(std::memcmp(other.mId, "OBJA", 4), 0);
  EXPECT_EQ(other.mVersion, 101u);

  struct Case {
    const char* mWhat;
    Bytes mBytes;
  };
  Bytes longCount = hitFile;
  longCount[8] = 3;  // three records, two in the file
  Bytes hugeCount = hitFile;
  hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xFF;
  const Case cases[] = {
      {"count past the end", longCount},
      {"count of 2^32 - 1", hugeCount},
      {"short record", Bytes(hitFile.begin(), hitFile.end() - 1)},
      {"short header", Bytes(hitFile.begin(), hitFile.begin() + 10)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    rHit tree;
    EXPECT_FALSE(loadBytes(tree, c.mBytes)) << c.mWhat;
    EXPECT_EQ(tree.getUseNum(), 0u) << c.mWhat;
  }

  rHit empty;
  ASSERT_TRUE(empty.resizeNodes(0));
  rHit none;
  ASSERT_TRUE(loadBytes(none, saved(empty)));
  EXPECT_EQ(none.getNodeNum(), 0u);
  EXPECT_EQ(none.getNode(0), nullptr);
}

TEST(ShapeTree, ResizeKeepsDeletesAndCreatesAndSaveCountsWhatItWrites) {
  rObjAdj tree;
  ASSERT_TRUE(tree.resizeNodes(3));
  EXPECT_EQ(tree.getUseNum(), 3u);
  const auto* first = tree.getNode(0)->castTo<rObjAdj::Node>();
  ASSERT_NE(first, nullptr) << "new slots take nodes of the tree's class";
  EXPECT_EQ(first->mRadius, 30.0f);
  EXPECT_EQ(first->mWeight, 0.0f);
  EXPECT_EQ(first->mJnt0, -2);
  rNoxTree::Node* second = tree.getNode(1);
  ASSERT_TRUE(tree.resizeNodes(2));
  EXPECT_EQ(tree.getNode(0), first);
  EXPECT_EQ(tree.getNode(1), second);
  EXPECT_EQ(tree.getNode(2), nullptr);
  ASSERT_TRUE(tree.resizeNodes(4));
  EXPECT_EQ(tree.getNode(1), second);
  EXPECT_EQ(tree.getUseNum(), 4u);
  EXPECT_NE(tree.getNode(3), nullptr);
  EXPECT_FALSE(tree.resizeNodes(rNoxTree::kNodeMax + 1));
  EXPECT_EQ(tree.getNodeNum(), 4u);

  // A slot emptied through the document form: the header counts the three
  // records written, not the four slots.
  ZePropertyList list;
  tree.registerProperties(&list);
  ZeProperty* nodes = list.findByName("mppNode");
  ASSERT_NE(nodes, nullptr);
  nodes->mIndex = 2;
  ASSERT_TRUE(nodes->setObject(nullptr));
  EXPECT_EQ(tree.getNode(2), nullptr);
  const Bytes bytes = saved(tree);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes.size(), 12u + 3 * 46u);
  rObjAdj again;
  EXPECT_TRUE(loadBytes(again, bytes));
}

// A load's nodes share one block: shrinking, growing, replacing a loaded
// node through the document form, handing the array to another tree and
// loading again over them keep every node readable and free each once
// (the sanitizer build sees a double or wrong free).
TEST(ShapeTree, LoadedNodesSurviveResizeReplaceSwapAndReload) {
  std::vector<gameformats::ShapeNode> shapes(5);
  for (u32 n = 0; n < shapes.size(); ++n) shapes[n].mRadius = 10.0f + f32(n);
  const Bytes bytes = gameformats::hitTree(shapes);
  rHit tree;
  ASSERT_TRUE(loadBytes(tree, bytes));
  ASSERT_EQ(tree.getNodeNum(), 5u);
  rNoxTree::Node* kept = tree.getNode(1);
  ASSERT_TRUE(tree.resizeNodes(3));
  EXPECT_EQ(tree.getNode(1), kept);
  ASSERT_TRUE(tree.resizeNodes(6));
  EXPECT_EQ(tree.getNode(1)->mRadius, 11.0f);
  ASSERT_NE(tree.getNode(5)->castTo<rHit::Node>(), nullptr);
  EXPECT_EQ(tree.getNode(5)->mRadius, 30.0f);

  ZePropertyList list;
  tree.registerProperties(&list);
  ZeProperty* nodes = list.findByName("mppNode");
  ASSERT_NE(nodes, nullptr);
  nodes->mIndex = 0;
  auto* replacement = new rHit::Node;
  replacement->mRadius = 99.0f;
  ASSERT_TRUE(nodes->setObject(replacement));
  EXPECT_EQ(tree.getNode(0)->mRadius, 99.0f);

  // A twin lends this tree's block out and back, and one that keeps it frees it.
  {
    rHitXml twin;
    twin.lendRecords(tree);
    EXPECT_EQ(tree.getNodeNum(), 0u);
    twin.takeRecordsBack(tree);
  }
  EXPECT_EQ(tree.getNode(1)->mRadius, 11.0f);
  const Bytes again = saved(tree);
  {
    rHit loaded;
    ASSERT_TRUE(loadBytes(loaded, again));
    rHitXml keeper;
    keeper.lendRecords(loaded);
  }
  rHit reloaded;
  ASSERT_TRUE(loadBytes(reloaded, again));
  ASSERT_TRUE(loadBytes(reloaded, bytes));  // over its own loaded block
  EXPECT_EQ(reloaded.getNode(4)->mRadius, 14.0f);
}

TEST(ShapeTree, FillWritesJointsPointsAttributeAndRadiusWeightOnlyIntoPushOutNodes) {
  rObjAdj::Node record;
  record.mShape = 1;
  record.mJnt0 = 4;
  record.mJnt1 = 9;
  record.mAttr = 0x11;
  record.mRadius = 15.0f;
  record.mY0 = 10.0f;
  record.mY1 = 80.0f;
  record.mWeight = 250.0f;
  struct Target {
    std::unique_ptr<cNoxTree::Node> mNode;
    bool mTakesWeight;
  };
  Target targets[] = {{std::make_unique<cObjAdjTree::Node>(), true},
                      {std::make_unique<cHitTree::Node>(), false}};
  for (Target& t : targets) {
    cNoxTree::Node& node = *t.mNode;
    node.mAttr2 = 0x77;
    node.mRadiusTimeNow = 5;
    record.fillCollisionNode(&node);
    EXPECT_EQ(node.getJnt0(), 4);
    EXPECT_EQ(node.getJnt1(), 9);
    EXPECT_EQ(node.getOffset(0), ZeVector3(0, 10, 0));
    EXPECT_EQ(node.getOffset(1), ZeVector3(0, 80, 0));
    EXPECT_EQ(node.mAttr1, 0x11u);
    EXPECT_EQ(node.mAttr2, 0u);
    EXPECT_EQ(node.mRadiusTimeNow, 0);
    EXPECT_EQ(node.mRadius, 15.0f);
    EXPECT_EQ(node.mShape, u32(cNoxTree::kShapeNone)) << "the kind is the tree's to set";
    if (t.mTakesWeight) {
      EXPECT_EQ(static_cast<cObjAdjTree::Node&>(node).mWeight, 250.0f);
    }
  }
  record.fillCollisionNode(nullptr);  // nothing happens
}

TEST(ShapeTree, JointPropertiesKeepSixteenBitsAndShapeSettersGoByGeometryType) {
  cHitTree::Node node;
  ZePropertyList list;
  node.registerProperties(&list);
  ZeProperty* jnt1 = list.findByName("Jnt1");
  ASSERT_NE(jnt1, nullptr);
  const s32 cases[][2] = {{40000, -25536}, {-2, -2}, {70000, 4464}};
  for (const auto& c : cases) {
    ASSERT_TRUE(jnt1->setU32(u32(c[0])));
    EXPECT_EQ(s32(jnt1->getU32()), c[1]) << c[0];
  }

  const ZeVector3 a(10, 0, -5), b(2, 3, -5);
  ZeGeomAABB box;
  box.mAABB.min = ZeVector3(-1, -1, -1);
  box.mAABB.max = ZeVector3(1, 1, 1);
  cNoxTree::Node::setBoxFromPoints(&box, &a, nullptr);
  cNoxTree::Node::setBoxFromPoints(&box, nullptr, &b);
  EXPECT_EQ(box.mAABB.min, ZeVector3(-1, -1, -1)) << "either point missing keeps the corners";
  cNoxTree::Node::setBoxFromPoints(&box, &a, &b);
  EXPECT_EQ(box.mAABB.min, ZeVector3(2, 0, -5));
  EXPECT_EQ(box.mAABB.max, ZeVector3(10, 3, -5));

  ZeGeomSphere sphere;
  sphere.mSphere = ZeSphere(ZeVector3(1, 2, 3), 4.0f);
  cNoxTree::Node::setSphere(&sphere, 9.0f, nullptr);
  EXPECT_EQ(sphere.mSphere.c.x, 1.0f);
  EXPECT_EQ(sphere.mSphere.c.z, 3.0f);
  EXPECT_EQ(sphere.mSphere.radius(), 9.0f);
  cNoxTree::Node::setSphere(&box, 9.0f, &a);  // another type is left alone
  EXPECT_EQ(box.mAABB.max, ZeVector3(10, 3, -5));

  ZeGeomCapsule capsule;
  capsule.mCapsule = ZeCapsule(ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 1.0f);
  cNoxTree::Node::setCapsule(&capsule, 2.0f, nullptr, &a);
  EXPECT_EQ(capsule.mCapsule.p0, ZeVector3(0, 0, 0));
  EXPECT_EQ(capsule.mCapsule.p1, a);
  EXPECT_EQ(capsule.mCapsule.r, 2.0f);
}

TEST(ShapeTree, TwinsReadTheDocumentAndWriteTheBinaryForm) {
  rHitXml twin;
  twin.mDmgInfo = false;
  ASSERT_TRUE(twin.resizeNodes(2));
  auto* node = twin.getNode(1)->castTo<rHit::Node>();
  node->mType = 2;
  node->mJnt1 = 7;
  node->mRadius = 5.0f;
  const Bytes document = saved(twin);
  rHitXml read;
  ASSERT_TRUE(loadBytes(read, document));
  ASSERT_EQ(read.getNodeNum(), 2u);
  const auto* back = read.getNode(1)->castTo<rHit::Node>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->mType, 2);
  EXPECT_EQ(back->mJnt1, 7);
  EXPECT_FALSE(read.mDmgInfo);

  rHit binary;
  ASSERT_TRUE(binary.resizeNodes(2));
  binary.mDmgInfo = false;
  auto* same = binary.getNode(1)->castTo<rHit::Node>();
  same->mType = 2;
  same->mJnt1 = 7;
  same->mRadius = 5.0f;
  EXPECT_EQ(saved(read, true), saved(binary));
  EXPECT_EQ(read.getNodeNum(), 2u) << "the twin has its nodes back";

  rObjAdjXml adjust;
  ASSERT_TRUE(adjust.resizeNodes(1));
  adjust.getNode(0)->castTo<rObjAdj::Node>()->mWeight = 60.0f;
  rObjAdjXml adjustRead;
  ASSERT_TRUE(loadBytes(adjustRead, saved(adjust)));
  rObjAdj fromTwin;
  ASSERT_TRUE(loadBytes(fromTwin, saved(adjustRead, true)));
  ASSERT_EQ(fromTwin.getNodeNum(), 1u);
  EXPECT_EQ(fromTwin.getNode(0)->castTo<rObjAdj::Node>()->mWeight, 60.0f);
}

// Each node has one owner: the tree's array, or the read once the array lets
// go of it. A document naming one node from two slots is refused without
// freeing it twice; a slot emptied over the default node a count made frees
// that node; a count that cuts the array hands its nodes to the read, so the
// id that named one still finds it afterwards.
TEST(ShapeTree, DocumentsThatRepeatReplaceOrCutNodesLeaveOneOwnerForEach) {
  const char* const kTwice =
      "<class name=\"Hit\" type=\"rHitXml\"><array name=\"mppNode\" type=\"classref\" count=\"2\">"
      "<classref type=\"rHit::Node\" id=\"2\"/><classref type=\"rHit::Node\" id=\"2\"/></array></class>";
  const char* const kEmptied =
      "<class name=\"Hit\" type=\"rHitXml\"><array name=\"mppNode\" type=\"classref\" count=\"1\">"
      "<classref/></array></class>";
  const char* const kCut =
      "<class name=\"ObjAdj\" type=\"rObjAdjXml\"><array name=\"mppNode\" type=\"classref\" count=\"2\">"
      "<classref type=\"rObjAdj::Node\" id=\"1\"><f32 name=\"mRadius\" value=\"5\"/></classref></array>"
      "<u32 name=\"mNodeNum\" value=\"0\"/><array name=\"mppNode\" type=\"classref\" count=\"1\">"
      "<classref type=\"rObjAdj::Node\" id=\"1\"/></array></class>";
  auto document = [](const char* text) { return Bytes(text, text + std::strlen(text)); };

  rHitXml twice;
  EXPECT_FALSE(loadBytes(twice, document(kTwice)));
  EXPECT_EQ(twice.getNodeNum(), 0u);

  rHitXml emptied;
  ASSERT_TRUE(loadBytes(emptied, document(kEmptied)));
  ASSERT_EQ(emptied.getNodeNum(), 1u);
  EXPECT_EQ(emptied.getNode(0), nullptr);

  rObjAdjXml cut;
  ASSERT_TRUE(loadBytes(cut, document(kCut)));
  ASSERT_EQ(cut.getNodeNum(), 1u);
  ASSERT_NE(cut.getNode(0), nullptr);
  EXPECT_EQ(cut.getNode(0)->mRadius, 5.0f);
}

}  // namespace noxtreetest
