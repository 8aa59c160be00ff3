// The per-id classes' own small operations: the gun's hit check, the charge
// gun's fixed spot, the enemy weapons' throws and releases, the struck-fall
// hooks that keep a weapon where it is, and the stop of a struck drifting weapon.
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/sUnit.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/cWpAction.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"

namespace {

// An enemy with sixty plain action rows, so its mounted-gun action can be asked for.
class tuWpGunner : public uEnemy {
  ZE_DTI_DECLARE(tuWpGunner)
public:
  const ActionRow* getActionTable() override {
    static ActionRow rows[60];
    for (ActionRow& row : rows) row = {&cWpAction_wp_act_wait::DTI, 0};
    return rows;
  }
  u32 getActionCount() override { return 60; }
};

}  // namespace
ZE_DTI_DEFINE(tuWpGunner, uEnemy, 0, 0)
namespace {

class WeaponOps : public ::testing::Test {
protected:
  void SetUp() override {
    mUnits = std::make_unique<sUnit>();
    mFps = std::make_unique<sFps>();
    mParameter = std::make_unique<sParameter>();
  }
  void TearDown() override {
    mParameter.reset();
    mFps.reset();
    mUnits.reset();
  }
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sFps> mFps;
  std::unique_ptr<sParameter> mParameter;
};

TEST_F(WeaponOps, TheGunTakesOnlyHitsWithItsAcceptedBits) {
  const struct {
    u32 mAttr;
    bool mTaken;
  } cases[] = {{0x10000000, true}, {0x40000000, true}, {0x50000000, true}, {0x20000000, false}, {0, false}};
  for (const auto& c : cases) {
    DmgInfo record;
    record.Attribute1 = c.mAttr;
    EXPECT_EQ(uWp15::acceptsHitRecord(&record), c.mTaken) << std::hex << c.mAttr;
  }
  EXPECT_FALSE(uWp15::acceptsHitRecord(nullptr));
}

TEST_F(WeaponOps, TheChargeGunRestsAtItsFixedSpotInChargeMode) {
  uWp21 gun;
  gun.placeAtFixedSpot();
  EXPECT_EQ(gun.mPos.x, -9301.27f);
  EXPECT_EQ(gun.mPos.y, 162.9f);
  EXPECT_EQ(gun.mPos.z, -18053.9f);
  EXPECT_EQ(gun.getAngle().y, -1.605703f);
  EXPECT_EQ(gun.mbChargeMode, 1);
}

TEST_F(WeaponOps, EnemyWeaponsThrowThemselvesAtThePoint) {
  const ZeVector3 target{100, 0, 250};
  const struct {
    std::unique_ptr<uWeapon> mWeapon;
    f32 mDecay;
  } throwers[] = {
      {std::make_unique<uWp54>(), 0.3f}, {std::make_unique<uWp5c>(), 0.1f}, {std::make_unique<uWp6c>(), 0.1f},
      {std::make_unique<uWp6d>(), 0.3f}, {std::make_unique<uWp6e>(), 0.3f},
  };
  for (const auto& t : throwers) {
    SCOPED_TRACE(t.mWeapon->getDTI()->getName());
    t.mWeapon->useAtPoint(target, ZeVector3(), 0.5f);
    EXPECT_EQ(t.mWeapon->mbAttack, 1);
    EXPECT_TRUE(t.mWeapon->mbThrown);
    const uItem::ThrowRequest& request = t.mWeapon->mThrow;
    EXPECT_EQ(request.mMode, 1u);
    EXPECT_EQ(request.mThrowPos.z, 250.0f);
    EXPECT_EQ(request.mThrowAng, 0.5f);
    EXPECT_EQ(request.mRollSpd.x, 6.2831855f);
    EXPECT_EQ(request.mRollSpd.y, 0.0f);
    EXPECT_EQ(request.mDecay, t.mDecay);
    EXPECT_EQ(request.RotAxisNo, 1);
    EXPECT_FALSE(request.mbPushOutInFlight);
  }
}

TEST_F(WeaponOps, CarriedWeaponsDropStraightDownWhenReleased) {
  uWp78 wp78;
  uWp79 wp79;
  wp78.releaseFromHolder();
  wp79.releaseFromHolder();
  for (uItem* item : {static_cast<uItem*>(&wp78), static_cast<uItem*>(&wp79)}) {
    EXPECT_EQ(item->mThrow.mMode, 0u);
    EXPECT_EQ(item->mThrow.mMoveSpd.y, -300.0f);
    EXPECT_EQ(item->mThrow.mMoveSpd.x, 0.0f);
    EXPECT_EQ(item->mThrow.mRollSpd.x, 0.0f);
    EXPECT_EQ(item->mThrow.mDecay, 1.0f);
    EXPECT_TRUE(item->mbPickUpOnLanding);
  }
  EXPECT_EQ(wp78.mbReleased, 1);

  wp79.mPos = {5, 80, -7};
  wp79.mbAttack = 1;
  wp79.releaseToGround();
  EXPECT_EQ(wp79.mPos.y, 0.0f);
  EXPECT_EQ(wp79.mPos.x, 5.0f);
  EXPECT_EQ(wp79.mbAttack, 0);
  EXPECT_EQ(wp_enemy::stateOf(wp79), uWp79::kStepPlanted) << "planted: the step its active step reads";
}

TEST_F(WeaponOps, StruckFallHooksKeepTheseWeaponsWhereTheyAre) {
  std::unique_ptr<uItem> keep[] = {std::make_unique<uWp5c>(), std::make_unique<uWp5d>(), std::make_unique<uWp60>(),
                                   std::make_unique<uWp61>(), std::make_unique<uWp63>(), std::make_unique<uWp78>(),
                                   std::make_unique<uWp79>(), std::make_unique<uWp7a>(), std::make_unique<uWp80>(),
                                   std::make_unique<uWp81>(), std::make_unique<uWp83>(), std::make_unique<uWp8a>()};
  for (const auto& item : keep) {
    item->startHitFall();
    EXPECT_FALSE(item->mbPickUpOnLanding) << item->getDTI()->getName();
    EXPECT_FALSE(item->mHit.mHitOld) << item->getDTI()->getName();
  }
  // (The thrown kinds stop their drift instead: their own tests.)
  uWp53 falls;
  falls.startHitFall();
  EXPECT_TRUE(falls.mbPickUpOnLanding) << "the others fall as items do";
}

TEST_F(WeaponOps, AStruckDriftingWeaponKeepsOnlyItsFall) {
  const struct {
    bool mLive;
    u32 mAttr;
    bool mStops;
  } cases[] = {{true, 0, true}, {true, 0x2000000, false}, {false, 0, false}};
  for (const auto& c : cases) {
    uWp50 weapon;
    ASSERT_TRUE(weapon.mHit.createTable(1, true));
    weapon.mHit.getDmgInfo()->Flag = c.mLive;
    weapon.mHit.getDmgInfo()->Attribute1 = c.mAttr;
    weapon.mParabola.mMoveSpd = {3, -4, 5};
    uWeapon::stopDriftOnHit(&weapon);
    EXPECT_EQ(weapon.mParabola.mMoveSpd.x, c.mStops ? 0.0f : 3.0f);
    EXPECT_EQ(weapon.mParabola.mMoveSpd.y, -4.0f);
    EXPECT_EQ(weapon.mParabola.mMoveSpd.z, c.mStops ? 0.0f : 5.0f);
  }
  uWeapon::stopDriftOnHit(nullptr);
}

TEST_F(WeaponOps, RenderSetUpOfTheMontageWeaponsDrawsAsHeld) {
  uWp76 wp76;
  uWp89 wp89;
  wp76.initRenderFlags();
  wp89.initRenderFlags();
  EXPECT_EQ(wp76.mDrawWord, 0x2002u);
  EXPECT_EQ(wp89.mDrawWord, 0x2002u);
}

TEST_F(WeaponOps, AnEnemyTakesTheMountedGunAndMansIt) {
  uWp2f gun;
  tuWpGunner enemy;
  gun.buildActionTable(gun.getActionTable(), gun.getActionCount());
  enemy.buildActionTable(enemy.getActionTable(), enemy.getActionCount());
  gun.takeByEnemy(&enemy);
  EXPECT_EQ(gun.getParentWork(), &enemy);
  EXPECT_EQ(gun.mActionNo, uWeapon::kActGunEmpReadyLoop);
  EXPECT_EQ(gun.mRequestByte & 0x3, 0x3);
  EXPECT_EQ(enemy.mpWeapon.get(), &gun);
  EXPECT_EQ(enemy.mWepUse, 12);
  EXPECT_EQ(enemy.mActionNo, 59);
  gun.takeByEnemy(nullptr);
  EXPECT_EQ(gun.getParentWork(), &enemy) << "no enemy, no change";
  gun.clearActions();
  enemy.clearActions();
}

}  // namespace
