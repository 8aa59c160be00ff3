// Stage push-out on the test world: set-up, sleep, the ground probe's reach,
// the floor part record and a missing floor.
#include "game/pawn/adjust/cScrAdj.h"

#include <gtest/gtest.h>

#include "tests/game/pawn/PawnTestWorld.h"

namespace {

const ZeQuaternion kFacing;
const ZeMatrix kIdentity;

TEST(ScrAdjSetup, HeightIsAtLeastOne) {
  cScrAdj adj;
  EXPECT_TRUE(adj.mbSleep);
  for (f32 h : {0.5f, 0.0f}) {
    adj.setup(40, h, {}, 0x3fffff00);
    EXPECT_EQ(adj.mHeight, 1.0f);
  }
  EXPECT_FALSE(adj.mbSleep);
}

TEST(ScrAdjSleep, KeepsPositionAndFlagsAndRebasesTheOldPoint) {
  pawntest::TestWorld world;
  cScrAdj adj;
  adj.mOfs = ZeVector3(0, 0, 10);
  adj.mHitFlag = 7;
  adj.mHitPlane = ZeVector4{1, 0, 0, 3};
  ZeVector3 p(5, 50, 5);
  EXPECT_EQ(adj.adjust(p, kFacing, kIdentity, 30, -15, -15), 0u);
  EXPECT_TRUE(p == ZeVector3(5, 50, 5));
  EXPECT_EQ(adj.mHitFlag, 7u);
  EXPECT_TRUE(adj.mHitPlane == (ZeVector4{0, 1, 0, 0}));
  EXPECT_TRUE(adj.mOld == ZeVector3(5, 50, 15));
  EXPECT_FALSE(adj.mbInit);
}

// Onto the 25-high step from its foot: the probe's top of 30 reaches it. A
// floor 20 below the swept point lies beyond a bottom of -15.
TEST(ScrAdjProbe, ReachLiftsOntoTheStepButDoesNotDrop) {
  pawntest::TestWorld world;
  const f32 z = pawntest::kStepZ;
  cScrAdj adj;
  adj.setup(10, 100, {}, 0x3fffff00);
  ZeVector3 p(50, 0, z);
  adj.adjust(p, kFacing, kIdentity, 30, -15, -15);
  EXPECT_EQ(adj.mHitPartsNo, 0);
  EXPECT_EQ(adj.mHitPartsOld, -1);
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
  p = ZeVector3(150, 0, z);  // placed over the step in one move
  adj.setMove(p, true);
  EXPECT_NE(adj.adjust(p, kFacing, kIdentity, 30, -15, 0) & 1u, 0u);
  EXPECT_NEAR(p.y, pawntest::kStepHeight, 1e-3f);
  EXPECT_EQ(adj.mHitPartsNo, 1);
  EXPECT_EQ(adj.mHitPartsOld, 0) << "the part change shows for one call";
  adj.adjust(p, kFacing, kIdentity, 30, -15, 0);
  EXPECT_EQ(adj.mHitPartsOld, 1);
  // 20 above the floor in open space over the flat zone's floor: no ground within -15.
  p = ZeVector3(-300, 20, 0);
  adj.setMove(p, true);
  EXPECT_EQ(adj.adjust(p, kFacing, kIdentity, 30, -15, 0), 0u);
  EXPECT_NEAR(p.y, 20.0f, 1e-3f);
  EXPECT_EQ(adj.mHitPartsNo, -1);
  EXPECT_TRUE(adj.mHitPlane == (ZeVector4{0, 1, 0, 0}));
}

TEST(ScrAdjSlope, OffsetConvergesOnTheConfiguredOneWithoutSlopeAngles) {
  pawntest::TestWorld world;
  cScrAdj adj;
  adj.setup(10, 100, {0, 0, 100}, 0x3fffff00);
  adj.mOfsEff = ZeVector3(0, 40, 100);
  ZeVector3 p(-300, 0, 0);
  adj.adjust(p, kFacing, kIdentity, 30, -15, 0);
  EXPECT_NEAR(adj.mOfsEff.y, 32.0f, 1e-4f);
}

}  // namespace
