// Stage push-out on the test world: set-up, sleep, the ground probe's reach,
// the floor part record and a missing floor.
#include "game/pawn/adjust/cScrAdj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "game/pawn/sub/cSub.h"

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


// The last swept point is kept in the reference's space (a lift's joint),
// so the next sweep starts where the reference has carried it. A pawn behind
// the wall at x = 100 whose reference then moves 100 toward the origin sweeps
// from in front of the wall and is stopped by it; with the world as
// reference it would not move at all.
TEST(ScrAdjLift, OldPointRidesWithTheReference) {
  pawntest::TestWorld world;
  ZeMatrix lift;
  cScrAdj adj;
  adj.setup(10, 100, {}, 0x3fffff00);
  ZeVector3 p(150, 10, 0);
  adj.adjust(p, kFacing, lift, 30, -15, 0);
  EXPECT_NEAR(p.x, 150.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
  EXPECT_TRUE(adj.mOld == ZeVector3(150, 10, 0)) << "the swept point, before the ground probe";
  lift.m[3] = ZeVector4{-100, 0, 0, 1};
  EXPECT_NE(adj.adjust(p, kFacing, lift, 30, -15, 0) & 4u, 0u) << "the wall is touched";
  EXPECT_NEAR(p.x, 90.0f, 0.5f);
  EXPECT_NEAR(adj.mOld.x, p.x + 100.0f, 1e-3f);
  cScrAdj still;
  still.setup(10, 100, {}, 0x3fffff00);
  ZeVector3 q(150, 10, 0);
  still.adjust(q, kFacing, kIdentity, 30, -15, 0);
  still.adjust(q, kFacing, kIdentity, 30, -15, 0);
  EXPECT_NEAR(q.x, 150.0f, 1e-3f);
}

// A player walking straight at the wall at x = 100 with the pawn's set-up
// (sphere of 40, probe 30 / -15 / -15): 150 units as sixteen frames of a
// walk, or as the one step of a frame clamped to sixteen frames' time. The
// sweep runs along the whole step, so both stop with the sphere against the
// wall on the near side.
TEST(ScrAdjLongStep, AWallHoldsOneLongStepAsItHoldsSixteenShortOnes) {
  pawntest::TestWorld world;
  constexpr f32 kWalk = 150.0f, kStart = 40.0f, kRest = 100.0f - 40.0f;
  for (const s32 frames : {16, 1}) {
    SCOPED_TRACE(frames);
    cScrAdj adj;
    adj.setup(40, 100, {}, 0x3fffff00);
    ZeVector3 p(kStart, 0, 0);
    adj.setMove(p, true);
    u32 flags = 0;
    for (s32 i = 0; i < frames; ++i) {
      p.x += kWalk / f32(frames);
      flags |= adj.adjust(p, kFacing, kIdentity, 30, -15, -15);
    }
    EXPECT_NE(flags & 4u, 0u) << "the wall is touched";
    EXPECT_LE(p.x, kRest + 0.5f) << "on the near side of the wall";
    EXPECT_GT(p.x, kRest - 5.0f) << "walked up to it";
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
  }
}

// The slope lift of the effective offset against the formula in double:
// seeded ground tilts and slope settings, one blend step each.
TEST(ScrAdjSlope, LiftEqualsTheFormulaInDouble) {
  std::mt19937 random(77);
  std::uniform_real_distribution<f32> tiltDist(0.0f, 0.8f), yawDist(-3.14159f, 3.14159f), angleDist(0.1f, 0.9f),
      raiseDist(0.0f, 20.0f), ofsDist(-5.0f, 5.0f);
  for (int i = 0; i < 200; ++i) {
    const f32 tilt = tiltDist(random);
    const f32 yaw = yawDist(random);
    const f32 angleD = angleDist(random);
    const f32 angleU = angleDist(random);
    const f32 raiseD = raiseDist(random);
    const f32 raiseU = raiseDist(random);
    const f32 ofsY = ofsDist(random);
    const f32 effY = ofsDist(random);
    const ZeVector3 n(std::sin(tilt) * std::sin(yaw), std::cos(tilt), std::sin(tilt) * std::cos(yaw));
    cScrAdj adj;
    adj.setup(10, 100, {0, ofsY, 0}, 0x3fffff00);
    adj.mOfsEff = ZeVector3(0, effY, 0);
    adj.mSlopeAngleD = angleD;
    adj.mSlopeAngleU = angleU;
    adj.mSlopeRaiseD = raiseD;
    adj.mSlopeRaiseU = raiseU;
    adj.setContact({}, ZeVector4{n.x * 2, n.y * 2, n.z * 2, 0}, 1);  // any length: it is normalised
    ZeVector3 p(0, 1000, 0);  // no collision system: only the blend runs
    adj.adjust(p, kFacing, kIdentity, 30, -15, 0);
    // Facing +z: up (0, 1, 0), forward (0, 0, 1).
    const double len = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    const double ny = n.y / len, nz = n.z / len;
    const double alpha = std::acos(std::clamp(ny, -1.0, 1.0));
    const double s = nz;
    double lift;
    if (s > 0.05) {
      double f = std::min(alpha / angleD, 1.0);
      if (s - 0.05 < 0.3) f = f * (s - 0.05) / 0.3;
      lift = raiseD * f;
    } else {
      double f = std::min(alpha / angleU, 1.0);
      if (s - 0.05 > -0.3) f = f * (0.05 - s) / 0.3;
      lift = raiseU * f;
    }
    const double expected = 0.8 * effY + 0.2 * (ofsY + lift);
    EXPECT_NEAR(adj.mOfsEff.y, expected, 1e-4 * (1.0 + std::fabs(expected))) << i;
  }
}

// The worked values: 30 degrees full, downhill raise 10 and uphill 0.
TEST(ScrAdjSlope, TiltsAheadGiveTheirLift) {
  const f32 deg = cSub::kPi / 180.0f;
  const struct {
    f32 tiltDegrees, lift;
  } cases[] = {{30, 10.0f}, {15, 3.4785f}, {2, 0.0f}, {0, 0.0f}, {-20, 0.0f}};
  for (const auto& c : cases) {
    cScrAdj adj;
    adj.setup(10, 100, {}, 0x3fffff00);
    adj.mSlopeAngleD = adj.mSlopeAngleU = 30 * deg;
    adj.mSlopeRaiseD = 10;
    adj.mSlopeRaiseU = 0;
    const f32 t = c.tiltDegrees * deg;
    adj.setContact({}, ZeVector4{0, std::cos(t), std::sin(t), 0}, 1);
    ZeVector3 p(0, 1000, 0);
    adj.adjust(p, kFacing, kIdentity, 30, -15, 0);
    EXPECT_NEAR(adj.mOfsEff.y, 0.2f * c.lift, 1e-3f) << c.tiltDegrees;
  }
}

}  // namespace
