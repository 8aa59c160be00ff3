// Position adjustment: free moves, landing on a floor, wall slides and the
// no-headway stop, push-out of a start overlap, the pass limit and its hard
// cap, and a body carried by a moving platform.
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;
using Info = sCollision::QueryInfo;

const ZeSphere kBody({0, 0, 0}, 10);

TEST(CollisionAdjust, FreeMoveTakesOnePass) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeVector3 end(40, 50, 30);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 50, 0}, end, kBody), 0u);
  EXPECT_TRUE(end == ZeVector3(40, 50, 30));
  EXPECT_EQ(stage->mAdjustPassCount[0], 0u);
}

TEST(CollisionAdjust, StraightDownOntoTheFloorEndsInTheFirstPass) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  // Contact at 0.4 of the move: the body stops 0.01 short and one skin above.
  ZeVector3 end(0, -50, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 50, 0}, end, kBody), 1u);
  EXPECT_NEAR(end.y, 10.01f + Info::kDefault.mCastSkin, 1e-4f);
  EXPECT_EQ(stage->mAdjustPassCount[0], 0u);
  // Contact within "AdjPosEpsilon" of the move: the body stays where it began.
  end = ZeVector3(0, -10, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 10.5f, 0}, end, kBody), 1u);
  EXPECT_NEAR(end.y, 10.5f, 1e-6f);
}

TEST(CollisionAdjust, WallSlideKeepsTheMoveAlongTheWall) {
  Stage stage;
  stage.add(SbcTestMeshes::wall());
  ZeVector3 end(200, 100, 50);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 100, 0}, end, kBody), 4u);
  EXPECT_NEAR(end.x, 89.99f, 1e-3f);
  EXPECT_NEAR(end.y, 100, 1e-3f);
  EXPECT_NEAR(end.z, 50, 1e-2f);
}

TEST(CollisionAdjust, WallWithoutHeadwayReturnsToTheStart) {
  Stage stage;
  stage.add(SbcTestMeshes::wall());
  // 0.005 from the wall, pushing into it: no headway along the heading.
  const ZeVector3 start(89.995f, 100, 0);
  ZeVector3 end = start + ZeVector3(1, 0, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, start, end, kBody) & 4u, 4u);
  EXPECT_TRUE(end == start);
}

TEST(CollisionAdjust, StartOverlapIsPushedOutWithClearance) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeVector3 end(0, 5, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 5, 0}, end, kBody), 1u);
  EXPECT_NEAR(end.y, 10.1f, 1e-4f);
  // A capsule standing in the floor comes out the same way.
  ZeVector3 capsuleEnd(0, 3, 0);
  EXPECT_EQ(stage->adjustCapsule(&Info::kDefault, {0, 3, 0}, capsuleEnd, ZeCapsule({0, 0, 0}, {0, 50, 0}, 10)), 1u);
  EXPECT_NEAR(capsuleEnd.y, 10.1f, 1e-4f);
}

// A system whose slide keeps the move, so a body keeps pressing on a wall.
class StubbornCollision : public sCollision {
public:
  u32 slide(ZeVector3&, ZeVector3&, ZeVector3&, const ZeVector3&, const ZeVector3&, f32, QueryInfo&, HitRecord&,
            ScrColInfoAdjustPosition&) override {
    ++mSlides;
    return 0;
  }
  u32 mSlides = 0;
};

TEST(CollisionAdjust, PassLimitAndHardCap) {
  StubbornCollision system;
  rCollision mesh;
  ASSERT_TRUE(SbcBuilder::buildInto(sCollisionTest::withAttr(SbcTestMeshes::wall()), mesh));
  system.registerSbc(&mesh, 1, true, 0);
  ZeVector3 end(200, 100, 0);
  EXPECT_EQ(system.adjustSphere(&Info::kDefault, {0, 100, 0}, end, kBody), 4u);
  EXPECT_EQ(system.mSlides, 9u);  // the tenth sliding pass ends the loop
  Info unlimited;
  unlimited.mAdjustPassLimit = 0;
  sCollisionTest::WarningCapture warnings;
  system.mSlides = 0;
  end = ZeVector3(200, 100, 0);
  EXPECT_EQ(system.adjustSphere(&unlimited, {0, 100, 0}, end, kBody), 4u);
  EXPECT_EQ(warnings.count(), 1u);
  EXPECT_LE(system.mSlides, sCollision::kAdjustPassCap);
  system.clearEntries();
}

TEST(CollisionAdjust, AutomaticEntrySplitsIntoHalves) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeVector3 end(0, -50, 0);
  EXPECT_EQ(stage->adjustSphereAuto(end, {0, 50, 0}, kBody, &Info::kDefault), 1u);
  EXPECT_NEAR(end.y, 10.1f, 0.02f);
  EXPECT_EQ(stage->mMatStartNo[0], 2u);
  EXPECT_EQ(stage->mMatEndNo[0], 0u);
  ZeVector3 capsuleEnd(50, -50, 0);
  EXPECT_EQ(stage->adjustCapsuleAuto(capsuleEnd, {0, 50, 0}, ZeCapsule({0, 10, 0}, {0, 60, 0}, 10), &Info::kDefault),
            1u);
  EXPECT_NEAR(capsuleEnd.y, 0.1f, 0.02f);
  EXPECT_NEAR(capsuleEnd.x, 50, 1e-2f);
}

TEST(CollisionAdjust, LiftCarriesABodyStandingOnIt) {
  Stage stage;
  const u32 handle = stage.add(SbcTestMeshes::platform());
  sCollision::Sbc* entry = stage->getEntry(handle);
  ZeMatrix old, now;
  old.m[3] = {0, 0, 0, 1};
  now.m[3] = {0, 1, 0, 1};
  stage->setPartMatrix(&old, entry, 0, true);
  stage->setPartMatrix(&now, entry, 0, false);
  ASSERT_NE(stage->mTotalMovingScrNum, 0u);
  // Resting on the top face (y = 0 at Mat(Old)), adjusted with a zero move.
  ZeVector3 end(0, 10, 0);
  stage->adjustSphereMoving(kBody, {0, 10, 0}, end, &Info::kDefault);
  EXPECT_NEAR(end.y, 11, 0.01f);
  EXPECT_NEAR(end.x, 0, 1e-4f);
  // A body away from the lift is not carried.
  end = ZeVector3(500, 10, 0);
  EXPECT_EQ(stage->adjustSphereMoving(kBody, {500, 10, 0}, end, &Info::kDefault), 0u);
  EXPECT_TRUE(end == ZeVector3(500, 10, 0));
}

TEST(CollisionAdjust, SqueezeTestRestoresTheRecords) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = kBody;
  sCollision::ScrColInfoAdjustPosition work(&local, &world, {0, -3, 0}, {0, 2, 0}, 1e-5f, 1);
  sCollision::QueryCallbacks callbacks(&stage.get(), &sCollision::sphereCastNearest,
                                       &sCollision::sphereCastToLocalMoving, &sCollision::sphereCastCopy,
                                       &sCollision::nodeCastConvex, &Info::kDefault);
  callbacks.mpInfo = &work;
  ZeVector3 end(0, -1, 0);
  // Deep in the stage but no node to be pushed into: not squeezed.
  EXPECT_EQ(stage->checkSqueeze(end, {0, 2, 0}, &callbacks, &work), 0u);
  EXPECT_TRUE(end == ZeVector3(0, -1, 0));
  EXPECT_TRUE(work.mStart == ZeVector3(0, 2, 0));
  EXPECT_TRUE(work.mMove == ZeVector3(0, -3, 0));
  EXPECT_TRUE(work.mLocalMove == ZeVector3(0, -3, 0));
  EXPECT_EQ(callbacks.mpQueryInfo, &Info::kDefault);
}

}  // namespace
