// The enemy's movement adjustment on the pawn test world: the ground probe of
// walking and flying enemies, moving floors, re-parenting, the slope slide
// and the turning helper.
#include <gtest/gtest.h>

#include <cmath>

#include "game/pawn/enemy/uEnemy.h"

#include "tests/game/pawn/PawnTestWorld.h"

namespace {

// An enemy whose floor part 1 is carried by a unit's joint.
class uEnemyRider : public uEnemy {
  ZE_DTI_DECLARE(uEnemyRider)
public:
  uCoord* mpCarrier = nullptr;
  s32 mCarrierJoint = -1;

protected:
  bool findFloorCarrier(const sNoxCollision::HitPolygon& ground, cUnit** unit, s32* joint) override {
    const u32 part = ground.mWord[sNoxCollision::HitPolygon::kPart];
    *unit = part == 1 ? mpCarrier : nullptr;
    *joint = part == 1 ? mCarrierJoint : -1;
    return *unit != nullptr;
  }
};

}  // namespace

ZE_DTI_DEFINE(uEnemyRider, uEnemy, 0, 0x03007d00)

namespace {

void placeEnemy(uEnemy& e, const ZeVector3& p) {
  e.mPos = p;
  e.mHistory[1].mPos = p;
  e.updateLocalMatrix();
  e.updateWorldMatrix();
  e.mScrAdj.setMove(p, true);
}

TEST(EnemyApplyMove, WalkingEnemyStandingStillIsProbedAndPutBack) {
  pawntest::TestWorld world;
  uEnemy e;
  e.mScrAdj.setup(10, 100, {}, 0x3fffff00);
  placeEnemy(e, {0, 0, pawntest::kFlatZ});
  for (int frame = 0; frame < 3; ++frame) {
    e.applyMove();
    EXPECT_NEAR(e.mPos.y, 0.0f, 1e-3f);
    // The stage push-out lands on the floor to within its float precision.
    EXPECT_EQ(e.mMoveDelta.x, 0.0f);
    EXPECT_NEAR(e.mMoveDelta.y, 0.0f, 1e-4f);
    EXPECT_EQ(e.mMoveDelta.z, 0.0f);
    EXPECT_NE(e.mScrAdj.mHitFlag & 1u, 0u);
  }
  // 20 above the floor: lowered by 10, the probe's bottom of -15 reaches it.
  placeEnemy(e, {0, 20, pawntest::kFlatZ});
  e.applyMove();
  EXPECT_NEAR(e.mPos.y, 0.0f, 1e-3f);
  EXPECT_NEAR(e.mMoveDelta.y, -20.0f, 1e-3f);
}

TEST(EnemyApplyMove, FlyingEnemyIsNeverLowered) {
  pawntest::TestWorld world;
  uEnemy e;
  e.mIsFly = true;
  e.mScrAdj.setup(10, 100, {}, 0x3fffff00);
  placeEnemy(e, {0, 20, pawntest::kFlatZ});
  e.applyMove();
  EXPECT_NEAR(e.mPos.y, 20.0f, 1e-3f);
  EXPECT_TRUE(e.mMoveDelta == ZeVector3(0, 0, 0));
}

TEST(EnemyApplyMove, CarriedFloorPartMakesItRideAndFixedGroundDetaches) {
  pawntest::TestWorld world;
  uCoord carrier;
  carrier.mPos = ZeVector3(0, 0, 0);
  carrier.updateLocalMatrix();
  carrier.updateWorldMatrix();
  uEnemyRider e;
  e.mpCarrier = &carrier;
  e.mScrAdj.setup(10, 100, {}, 0x3fffff00);
  const f32 z = pawntest::kStepZ;
  placeEnemy(e, {50, 0, z});
  e.applyMove();
  EXPECT_FALSE(e.isRiding());
  placeEnemy(e, {150, pawntest::kStepHeight, z});
  e.applyMove();
  EXPECT_TRUE(e.isRiding());
  EXPECT_EQ(e.mpParent.get(), &carrier);
  EXPECT_EQ(e.mParentNo, -1);
  EXPECT_NEAR(e.mPos.y, pawntest::kStepHeight, 1e-3f);
  e.mbRiding = 0;  // placed back on the fixed floor from the world place
  e.setParent(nullptr, -1);
  placeEnemy(e, {50, 0, z});
  e.attachToParent({50, 0, z}, &carrier, -1);
  e.mScrAdj.setMove(e.mPos, true);
  e.applyMove();
  EXPECT_FALSE(e.isRiding());
  EXPECT_EQ(e.mpParent.get(), nullptr);
  EXPECT_EQ(e.mParentNo, -1);
}

TEST(EnemyAttach, KeepsTheWorldPlaceAndSingularParentGivesIdentity) {
  uEnemy e;
  uCoord parent;
  parent.mPos = ZeVector3(100, 0, 0);
  parent.updateLocalMatrix();
  parent.updateWorldMatrix();
  e.attachToParent({110, 5, 0}, &parent, -1);
  EXPECT_NEAR(e.mPos.x, 10.0f, 1e-4f);
  EXPECT_NEAR(e.mPos.y, 5.0f, 1e-4f);
  EXPECT_TRUE(e.isRiding());
  parent.mWorldMat = ZeMatrix();
  for (u32 i = 0; i < 4; ++i) parent.mWorldMat.m[0][i] = 0.0f;  // determinant 0
  e.attachToParent({110, 5, 0}, &parent, -1);
  EXPECT_TRUE(e.mPos == ZeVector3(110, 5, 0)) << "the world position read as local";
  e.attachToParent({1, 2, 3}, nullptr, 7);
  EXPECT_FALSE(e.isRiding());
  EXPECT_EQ(e.mpParent.get(), nullptr);
  EXPECT_EQ(e.mParentNo, -1);
  EXPECT_TRUE(e.mPos == ZeVector3(1, 2, 3));
  e.attachToParent({2e8f, 0, 0}, nullptr, -1);
  EXPECT_TRUE(e.mPos == ZeVector3(1, 2, 3)) << "outside +-1e8 is not stored";
}

TEST(EnemySlide, FollowsTheSlopeKeepingTheLength) {
  uEnemy e;
  e.mScrAdj.mbSleep = false;
  e.mScrAdj.mHitFlag = 2;
  const f32 s = std::sqrt(0.5f);
  e.mScrAdj.mHitPlane = ZeVector4{0, s, -s, 0};  // a 45-degree slope rising toward +z
  e.mPosBeforeMotion = ZeVector3(0, 0, 0);
  e.mPosAfterMotion = ZeVector3(0, 0, 1);
  e.mPos = e.mPosAfterMotion;
  e.slideAlongGround();
  const double len = std::sqrt(double(e.mPos.x) * e.mPos.x + double(e.mPos.y) * e.mPos.y + double(e.mPos.z) * e.mPos.z);
  EXPECT_NEAR(len, 1.0, 1e-6);
  EXPECT_NEAR(e.mPos.y, s, 1e-6);
  EXPECT_NEAR(e.mPos.z, s, 1e-6);
  // A move of 0.01 or less, a flying enemy, no ground contact: no slide.
  const struct {
    f32 dz;
    bool fly;
    u32 flags;
  } still[] = {{0.01f, false, 2}, {1.0f, true, 2}, {1.0f, false, 4}};
  for (const auto& c : still) {
    e.mIsFly = c.fly;
    e.mScrAdj.mHitFlag = c.flags;
    e.mPosAfterMotion = ZeVector3(0, 0, c.dz);
    e.mPos = e.mPosAfterMotion;
    e.slideAlongGround();
    EXPECT_TRUE(e.mPos == ZeVector3(0, 0, c.dz));
  }
}

TEST(EnemyTurn, RateZeroDoesNotTurn) {
  uEnemy e;
  e.mDestDir = 1.0f;
  e.turnToward(0.0f);
  EXPECT_EQ(e.getAngle().y, 0.0f);
  e.turnToward(100.0f);
  EXPECT_NEAR(e.getAngle().y, 1.0f, 1e-5f);
}

}  // namespace
