// The movable collision walls of stage 103, on a stage whose collision slot 0
// holds parts of keys 8 and 9: which key each placement drives, the wall that
// follows its unit while on, placement 0 that only records, the fixed wall
// that is placed but never places its part, and the tool buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/flow/stage/aStageRows.h"
#include "game/object/uOmS103ScrAdj.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

struct Walls : StageScriptWorld {
  void TearDown() override {
    // The stage leaves its entry registered: gone before the mesh it reads,
    // whose memory is the application's.
    sNoxCollision::get()->clearEntries();
    mMesh.reset();
    StageScriptWorld::TearDown();
  }
  void addCollision(aStageBase& stage) {
    SbcBuilder::Mesh scr = SbcTestMeshes::twoParts();
    scr.mParts[0].mKey = uOmS103ScrAdj::kKeyWall1;
    scr.mParts[1].mKey = uOmS103ScrAdj::kKeyWall2;
    mMesh = std::make_unique<rCollision>();
    ASSERT_TRUE(SbcBuilder::buildInto(scr, *mMesh));
    std::strcpy(mMesh->mPath, "stage\\s103\\scr\\s103_scr");
    stage.dispatchResource(mMesh.get());
    ASSERT_NE(stage.getCollisionSlot(0), -1);
  }
  // Where the part of the key sits (its matrix's row 3).
  static ZeVector3 partAt(const aStageBase& stage, u32 key) {
    ZeMatrix m;
    sNoxCollision::get()->getPartMatrixByKey(u32(stage.getCollisionSlot(0)), key, &m);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
  std::unique_ptr<rCollision> mMesh;
};

TEST_F(Walls, EachPlacementDrivesItsKeyAndAnOnWallFollowsItsUnit) {
  aS103 stage;
  addCollision(stage);
  const struct {
    s32 mSet;
    u32 mKey;
  } cases[] = {{1, 8}, {2, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mSet);
    uOmS103ScrAdj wall;
    wall.mSetNo = c.mSet;
    wall.init();
    EXPECT_EQ(wall.collisionKey(), c.mKey);
    stage.setCollisionPartEnable(0, c.mKey, false);
    wall.mPos = ZeVector3(100, 0, 200);
    wall.setCollisionRequest(1);
    EXPECT_EQ(wall.mbCollision, 0) << "taken on the next move";
    wall.applyRequest(stage);
    EXPECT_EQ(wall.mbCollision, 1);
    EXPECT_EQ(stage.getCollisionPartEnable(0, c.mKey), 1);
    EXPECT_TRUE(partAt(stage, c.mKey) == ZeVector3(100, 0, 200));
    wall.mPos = ZeVector3(150, 0, 260);
    wall.applyRequest(stage);
    EXPECT_TRUE(partAt(stage, c.mKey) == ZeVector3(150, 0, 260)) << "followed each frame";
    // A place out of range is never written.
    wall.mPos = ZeVector3(2e8f, 0, 0);
    wall.applyRequest(stage);
    EXPECT_TRUE(partAt(stage, c.mKey) == ZeVector3(150, 0, 260));
    wall.setCollisionRequest(0);
    wall.applyRequest(stage);
    EXPECT_EQ(stage.getCollisionPartEnable(0, c.mKey), 0);
  }
}

TEST_F(Walls, PlacementZeroOnlyRecordsAndTheFixedWallNeverPlacesItsPart) {
  aS103 stage;
  addCollision(stage);
  stage.setCollisionPartEnable(0, 8, false);
  stage.setCollisionPartEnable(0, 9, false);
  uOmS103ScrAdj idle;
  idle.init();
  EXPECT_TRUE(idle.mPos == ZeVector3(0, 0, 0)) << "only placement 3 is placed";
  idle.setCollisionRequest(1);
  idle.applyRequest(stage);
  EXPECT_EQ(idle.mbCollision, 1);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 8), 0);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 9), 0);

  uOmS103ScrAdj fixed;
  fixed.mSetNo = uOmS103ScrAdj::kFixedWall;
  fixed.init();
  EXPECT_TRUE(fixed.mPos == ZeVector3(-5017, 0, -3084));
  EXPECT_TRUE(fixed.mScale == ZeVector3(1.1f, 1.0f, 1.5f));
  EXPECT_NEAR(fixed.getAngleY(), 1.5707964f, 1e-5f);
  const ZeVector3 rest = partAt(stage, 9);
  fixed.setCollisionRequest(1);
  fixed.applyRequest(stage);
  fixed.applyRequest(stage);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 9), 1);
  EXPECT_TRUE(partAt(stage, 9) == rest) << "switched, never moved";
}

}  // namespace
