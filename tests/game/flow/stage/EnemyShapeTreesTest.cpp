// The enemies' shape trees as the stage tool writes them: every file loads
// through its resource class where the resource manager looks, a hit tree
// has damage and attack spheres about its body's joints, a push-out tree
// spheres of weight 100, and the large humanoid's are half as large again;
// the co-op gate's hit shapes are capsules along its leaves; the co-op
// door's and gate's push-out shapes are oriented boxes over their leaves;
// the co-op chest's lid only strikes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/EnemyShapeTrees.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageWriter.h"

namespace enemyshapestest {

namespace fs = std::filesystem;

bool loadShapeFile(cResource& resource, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return !bytes.empty() && resource.load(&stream);
}

// A sphere about one joint; the gate's hit shapes are capsules along each
// leaf, both ends on joints of that leaf (hinge joint 1 with joints 3 and 4,
// hinge joint 2 with 5 and 6) so that they swing with it; the two-player
// lorry's both down its length, from its front joint 1 to its back joint 2;
// the co-op door's, gate's and goods lift's push-out shapes, the free
// ladder's attack shape, the window's pane and opening, the shop sign's
// board, the bollard's post, the falling fence's panel, the air boat's ram,
// hull and push-out, the motor boat's bow and hull, the crouch point's
// beam, the laser pieces' panels, the laser block and stage
// 508's breakable and barrier (the block's model) are boxes (checked below).
bool isLaserPiece(const std::string& path) {
  return path == "pawn\\om\\om092d\\soft\\om092d" || path == "pawn\\om\\om0945\\soft\\om0945" ||
         path == "pawn\\om\\om0947\\soft\\om0947" || path == "pawn\\om\\om092e\\soft\\om092e" ||
         path == "pawn\\om\\om095c\\soft\\om095c" || path == "pawn\\om\\om095d\\soft\\om095d";
}
void expectSphereOrGateCapsule(const std::string& path, bool objAdj, s32 shape, s32 joint0, s32 joint1) {
  if (path == "pawn\\om\\om1302\\soft\\om1302") {
    EXPECT_EQ(shape, 1);
    EXPECT_EQ(joint0, 1);
    EXPECT_EQ(joint1, 2);
  } else if (path == "pawn\\om\\om1103\\soft\\om1103" || path == "pawn\\om\\om1315\\soft\\om1315" ||
             path == "pawn\\om\\om08e8\\soft\\om08e8" ||
             path == "pawn\\om\\om08ac\\soft\\om08ac" || path == "pawn\\om\\om1306\\soft\\om1306" ||
             path == "pawn\\om\\om08be\\soft\\om08be" || path == "pawn\\om\\om0941\\soft\\om0941" ||
             path == "pawn\\om\\om1307\\soft\\om1307" || path == "pawn\\om\\oma011\\soft\\oma011" ||
             (objAdj && (path == "pawn\\om\\om0893\\soft\\om0893" || path == "pawn\\om\\om1000\\soft\\om1000" ||
                         path == "pawn\\om\\om08b1\\soft\\om08b1" || path == "pawn\\om\\om091e\\soft\\om091e")) ||
             (!objAdj && (path == "pawn\\om\\om002a\\soft\\om002a" || isLaserPiece(path)))) {
    EXPECT_EQ(shape, 3);
    EXPECT_EQ(joint0, joint1);
  } else if (path == "pawn\\om\\om0893\\soft\\om0893") {
    EXPECT_EQ(shape, 1);
    EXPECT_TRUE((joint0 == 3 && joint1 == 4) || (joint0 == 5 && joint1 == 6)) << joint0 << "-" << joint1;
  } else {
    EXPECT_EQ(shape, 0);
    EXPECT_EQ(joint0, joint1);
  }
}

TEST(EnemyShapeTrees, EveryFileLoadsWhereItsClassLooksWithSpheresOfItsKind) {
  const fs::path root = fs::temp_directory_path() / ("gw_enemyshapes_" + std::to_string(std::random_device()()));
  ASSERT_TRUE(stagetool::writeEnemyShapeTrees(root.string()));
  std::map<std::string, f32> firstHitRadius;
  for (const enemyShapes::ShapeFile& shapes : enemyShapes::files()) {
    SCOPED_TRACE(shapes.mPath);
    if (shapes.mObjAdj) {
      rObjAdj tree;
      ASSERT_TRUE(loadShapeFile(tree, stagetool::resourceFile(root.string(), rObjAdj::DTI, shapes.mPath.c_str())));
      ASSERT_GT(tree.getNodeNum(), 0u);
      for (u32 n = 0; n < tree.getNodeNum(); ++n) {
        const auto* node = tree.getNode(n)->castTo<rObjAdj::Node>();
        ASSERT_NE(node, nullptr);
        expectSphereOrGateCapsule(shapes.mPath, true, node->mShape, node->mJnt0, node->mJnt1);
        EXPECT_EQ(node->mWeight, 100.0f);
      }
      continue;
    }
    rHit tree;
    ASSERT_TRUE(loadShapeFile(tree, stagetool::resourceFile(root.string(), rHit::DTI, shapes.mPath.c_str())));
    u32 damage = 0, attack = 0;
    for (u32 n = 0; n < tree.getNodeNum(); ++n) {
      const auto* node = tree.getNode(n)->castTo<rHit::Node>();
      ASSERT_NE(node, nullptr);
      expectSphereOrGateCapsule(shapes.mPath, false, node->mShape, node->mJnt0, node->mJnt1);
      EXPECT_GT(node->mRadius, 0.0f);
      damage += node->mType == 1;
      attack += node->mType == 0;
    }
    if (shapes.mPath == "pawn\\om\\om08e2\\soft\\om08e2" || shapes.mPath == "pawn\\om\\om002a\\soft\\om002a" ||
        shapes.mPath == "pawn\\om\\oma011\\soft\\oma011") {
      // The co-op chest takes no hits: its one attack node is armed while
      // the lid opens; the free ladder's, a box along its rails, while its
      // kick lets it fall; the boat ride's crouch point's, the beam's sweep,
      // always.
      EXPECT_EQ(damage, 0u);
      EXPECT_EQ(attack, 1u);
    } else if (shapes.mPath == "pawn\\om\\om08c6\\soft\\om08c6") {
      // Nor does the spike trap: its spikes' two attack nodes strike.
      EXPECT_EQ(damage, 0u);
      EXPECT_EQ(attack, 2u);
    } else {
      EXPECT_GT(damage, 0u);
      // The other placed objects only take hits.
      if (shapes.mPath.find("\\om\\") == std::string::npos) {
        EXPECT_GT(attack, 0u);
      }
    }
    if (shapes.mPath == "pawn\\om\\om092e\\soft\\om092e") {
      // The laser block's fall arms node 0 and puts node 1 out: its attack
      // box first, then the damage box a beam meets, both on the joint the
      // block turns on.
      ASSERT_EQ(tree.getNodeNum(), 2u);
      for (u32 n = 0; n < 2; ++n) {
        const auto* node = tree.getNode(n)->castTo<rHit::Node>();
        EXPECT_EQ(node->mType, s32(n)) << n;
        EXPECT_EQ(node->mJnt0, heldModels::kLaserBlockJoint) << n;
      }
    }
    if (shapes.mPath == "pawn\\om\\om1306\\soft\\om1306") {
      // The boat's drive arms node 0 as its ram; node 1 takes its hits.
      ASSERT_EQ(tree.getNodeNum(), 2u);
      EXPECT_EQ(tree.getNode(0)->castTo<rHit::Node>()->mType, 0);
      EXPECT_EQ(tree.getNode(1)->castTo<rHit::Node>()->mType, 1);
    }
    firstHitRadius[shapes.mPath] = tree.getNode(0)->castTo<rHit::Node>()->mRadius;
  }
  EXPECT_FLOAT_EQ(firstHitRadius.at("pawn\\em\\em22\\soft\\em22"), 1.5f * firstHitRadius.at("pawn\\em\\em20\\soft\\em20"));
  std::error_code error;
  fs::remove_all(root, error);
}

// The common humanoid's actions arm its attack nodes by number (the
// catches 13-16, the kicks 19 and 20, the body 17 and 21, the hit-set
// change 22): every kind whose actions are the common humanoid's has an
// attack sphere at each of those numbers, after damage spheres before them.
TEST(EnemyShapeTrees, TheCommonHumanoidsKindsHaveTheAttackNodesTheirActionsArm) {
  const fs::path root = fs::temp_directory_path() / ("gw_enemyattack_" + std::to_string(std::random_device()()));
  ASSERT_TRUE(stagetool::writeEnemyShapeTrees(root.string()));
  for (const char* path : {"pawn\\em\\em10\\soft\\em10", "pawn\\em\\em14\\soft\\em14",
                           "pawn\\em\\em23\\soft\\em23", "pawn\\em\\em24\\soft\\em24"}) {
    SCOPED_TRACE(path);
    rHit tree;
    ASSERT_TRUE(loadShapeFile(tree, stagetool::resourceFile(root.string(), rHit::DTI, path)));
    ASSERT_EQ(tree.getNodeNum(), 23u);
    for (u32 n = 0; n < tree.getNodeNum(); ++n) {
      const auto* node = tree.getNode(n)->castTo<rHit::Node>();
      ASSERT_NE(node, nullptr);
      const bool attack = n == 3 || n == 4 || n >= 13;
      EXPECT_EQ(node->mType, attack ? 0 : 1) << "node " << n;
    }
  }
  std::error_code error;
  fs::remove_all(root, error);
}

// The shut co-op door and gate enter push-out shape 0 into the stage
// collision and mark the walk mesh under it: each file holds one fixed
// oriented box, two opposite corners in its joint's frame. The door's lies
// over the leaf from its hinge (joint 1, at the leaf's foot), 130 x 230 x
// 10; the gate's over both leaves on its root, hinge to hinge, 360 x 250 x
// 12.
TEST(EnemyShapeTrees, TheCoopDoorAndGatePushOutShapesAreBoxesOverTheirLeaves) {
  const fs::path root = fs::temp_directory_path() / ("gw_coopboxes_" + std::to_string(std::random_device()()));
  ASSERT_TRUE(stagetool::writeEnemyShapeTrees(root.string()));
  struct Case {
    const char* mPath;
    s16 mJoint;
    ZeVector3 mCorner0, mCorner1;
  };
  const Case cases[] = {{"pawn\\om\\om1000\\soft\\om1000", 1, {0, 0, -5}, {130, 230, 5}},
                        {"pawn\\om\\om0893\\soft\\om0893", 0, {-180, 0, -6}, {180, 250, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mPath);
    rObjAdj tree;
    ASSERT_TRUE(loadShapeFile(tree, stagetool::resourceFile(root.string(), rObjAdj::DTI, c.mPath)));
    ASSERT_EQ(tree.getNodeNum(), 1u);
    const auto* node = tree.getNode(0)->castTo<rObjAdj::Node>();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mShape, 3);
    EXPECT_EQ(node->mType, 1) << "fixed: it puts units out and is never moved itself";
    EXPECT_EQ(node->mJnt0, c.mJoint);
    EXPECT_EQ(node->mJnt1, c.mJoint);
    EXPECT_EQ(ZeVector3(node->mX0, node->mY0, node->mZ0), c.mCorner0);
    EXPECT_EQ(ZeVector3(node->mX1, node->mY1, node->mZ1), c.mCorner1);
  }
  std::error_code error;
  fs::remove_all(root, error);
}

// One oriented-box node as the push-out tree writer writes it, against the
// bytes of the file layout written out by hand: "OBJA", version 101, one
// node; kind 3, joints 1 and 1, a spare byte, attribute 0, radius 30, the
// two corners (0, 0, -5) and (130, 230, 5), type 1, three spare bytes and
// the weight 100.
TEST(EnemyShapeTrees, AnOrientedBoxNodeIsWrittenAsTheFileLayoutGivesIt) {
  gameformats::ShapeNode box;
  box.mShape = 3;
  box.mType = 1;
  box.mJnt0 = box.mJnt1 = 1;
  box.mX0 = 0.0f;
  box.mY0 = 0.0f;
  box.mZ0 = -5.0f;
  box.mX1 = 130.0f;
  box.mY1 = 230.0f;
  box.mZ1 = 5.0f;
  box.mWeight = 100.0f;
  const std::vector<u8> expected = {
      'O',  'B',  'J',  'A',  0x65, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // id, 101, one node
      0x03, 0x01, 0x00, 0x01, 0x00, 0x00,                                      // kind, joints, spare
      0x00, 0x00, 0x00, 0x00,                                                  // attribute
      0x00, 0x00, 0xF0, 0x41,                                                  // radius 30
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0xC0,  // 0, 0, -5
      0x00, 0x00, 0x02, 0x43, 0x00, 0x00, 0x66, 0x43, 0x00, 0x00, 0xA0, 0x40,  // 130, 230, 5
      0x01, 0x00, 0x00, 0x00,                                                  // type, spare
      0x00, 0x00, 0xC8, 0x42};                                                 // weight 100
  const std::vector<u8> written = gameformats::objAdjTree({box});
  EXPECT_EQ(written, expected);
}

}  // namespace enemyshapestest
