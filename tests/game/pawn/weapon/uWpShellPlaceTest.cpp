// How enemy weapons release their projectiles: the hand release with its
// spread turns, the release along the aim and its blocked muzzle, the
// machine gun's own throw, and the enemy-side shot by the shooter's class.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/pawn/weapon/uWpKindBase.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

using namespace shelltest;

constexpr f64 kDeg = 3.14159265358979 / 180.0;

// The uWp5d skeleton stand-in: the test weapon's joints under the id that
// tests its muzzle against walls.
class tuWp015d : public uWeapon {
  ZE_DTI_DECLARE(tuWp015d)
public:
  tuWp015d() = default;
};
ZE_DTI_DEFINE(tuWp015d, uWeapon, 0, 0x07015D90)

struct V {
  f64 x, y, z;
};
// Turns about +Y. The nose (-1, 0, 0) turned by +90 degrees becomes (0, 0, 1), which is the result
// expected for yaw code 1.
V yaw(V v, f64 t) { return {v.x * std::cos(t) + v.z * std::sin(t), v.y, -v.x * std::sin(t) + v.z * std::cos(t)}; }
// Turns about +Z. A small positive roll moves the nose (-1, 0, 0) towards -Y, by about 0.0105 for
// 0.6 degrees.
V roll(V v, f64 t) { return {v.x * std::cos(t) - v.y * std::sin(t), v.x * std::sin(t) + v.y * std::cos(t), v.z}; }

class ShellPlace : public ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    ASSERT_TRUE(mRow.isOpen());
    // Code 0 adds no quarter turn, so a test that does not set the code itself sees only the turns
    // of the joints and the spread.
    mRow->mLaserDir = 0;
  }
  // The release code reads joint matrices, so the position and angle have to be in the matrices,
  // local before world, by the time the weapon is returned.
  uWeapon* gun(u32 id, const ZeVector3& pos, f32 yawAngle) {
    uWeapon* weapon = make(id);
    weapon->mPos = pos;
    weapon->setAngle(ZeVector3(0, yawAngle, 0));
    weapon->updateLocalMatrix();
    weapon->updateWorldMatrix();
    return weapon;
  }
  // The last projectile the item manager made (at the tail of the weapons' line).
  u32 made() const { return mUnits->getLine(sItem::kLineWeapon)->getUnitNum(); }
  uWpShell* lastMade() const {
    // The count is unsigned, so without the check for an empty line n - 1 would wrap round to the
    // largest index. An empty line gives null.
    const u32 n = made();
    cUnit* unit = n > 0 ? mUnits->getLine(sItem::kLineWeapon)->getUnit(n - 1) : nullptr;
    return unit ? unit->castTo<uWpShell>() : nullptr;
  }

  WeaponRowPatch mRow;
};

TEST_F(ShellPlace, TheSpreadTurnReplacesTheYawCodeOnJoint101) {
  const f64 base = 0.4;
  // A spread number with a turn of its own replaces the yaw code instead of adding to it. Code 1
  // with spread 7 ends at 0 degrees, because 7 has a turn of zero, while code 1 with spread 14
  // keeps its 90 degrees, because 14 has none.
  const struct {
    u32 mCode;
    s32 mSpread;
    f64 mYaw, mRoll;  // degrees
  } cases[] = {{0, 0, 0, 0},        {1, 0, 90, 0},         {2, 0, -90, 0},     {0, 3, 0.6, 0.6}, {0, 13, -0.2, -0.2},
               {0, 7, 0, 0},        {0, 14, 0, 0},         {1, 7, 0, 0},       {1, 14, 90, 0},   {0, 8, 0, 0.33}};
  for (const auto& c : cases) {
    mRow->mLaserDir = c.mCode;
    uWeapon* weapon = gun(0x103, ZeVector3(50, 100, -30), f32(base));
    weapon->mScale = ZeVector3(2, 2, 2);  // rows are renormalised
    weapon->updateLocalMatrix();
    weapon->updateWorldMatrix();
    uWpShell* s = shell(0x185);
    // Set by hand so that the release has something to clear; the check for isFix() further down
    // would otherwise prove nothing.
    s->setFix(true);
    uWeapon::placeShell(weapon, s, nullptr, c.mSpread);
    const ZeVector3 joint(weapon->getJointMatrix(uWpShell::kJointRelease).m[3].x,
                          weapon->getJointMatrix(uWpShell::kJointRelease).m[3].y,
                          weapon->getJointMatrix(uWpShell::kJointRelease).m[3].z);
    EXPECT_NEAR(s->mPos.x, joint.x, 1e-4f);
    EXPECT_NEAR(s->mPos.z, joint.z, 1e-4f);
    const ZeQuaternion q = s->mQuat;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << c.mSpread;
    // The turn (yaw, then roll) in the joint's frame, then the joint's yaw.
    const V expected = yaw(roll(yaw(V{-1, 0, 0}, c.mYaw * kDeg), c.mRoll * kDeg), base);
    const ZeVector3 nose = noseOf(s);
    EXPECT_NEAR(nose.x, expected.x, 1e-5) << c.mCode << " " << c.mSpread;
    EXPECT_NEAR(nose.y, expected.y, 1e-5) << c.mCode << " " << c.mSpread;
    EXPECT_NEAR(nose.z, expected.z, 1e-5) << c.mCode << " " << c.mSpread;
    EXPECT_FALSE(s->isFix());
    EXPECT_EQ(s->getParentWork(), weapon);
    EXPECT_EQ(s->mVelocity.x, -260.0f) << "velocity as the class made it";
  }
}

TEST_F(ShellPlace, WithoutJoint101NothingIsReleased) {
  uWeapon* weapon = gun(0x103, ZeVector3(0, 100, 0), 0.0f);
  u8 without[256];
  std::memcpy(without, weapon->mpJointNoMap, sizeof(without));
  // Only the entry of the release joint is removed, in a copy of the map, so all other joints of
  // the weapon still resolve.
  without[uWpShell::kJointRelease] = uModel::kNoJoint;
  const u8* saved = weapon->mpJointNoMap;
  weapon->mpJointNoMap = without;
  uWpShell* s = shell(0x185, ZeVector3(7, 8, 9));
  s->setFix(true);
  uWeapon::placeShell(weapon, s, nullptr, 3);
  // The copy lives on this function's stack and the weapon may outlive it, so the pointer must go
  // back to the real map before the test ends.
  weapon->mpJointNoMap = saved;
  // Still fixed, without a parent and at its old place: the missing joint is noticed before
  // anything is written to the projectile.
  EXPECT_TRUE(s->isFix());
  EXPECT_EQ(s->getParentWork(), nullptr);
  EXPECT_EQ(s->mPos.x, 7.0f);
}

TEST_F(ShellPlace, AlongTheAimTheYawIsTheMuzzlesPlusAQuarter) {
  uWeapon* weapon = gun(0x103, ZeVector3(0, 100, 0), 0.7f);
  uWpShell* s = shell(0x184);
  uWeapon::placeShellAlongAim(weapon, s, nullptr);
  const ZeMatrix& muzzle = weapon->getJointMatrix(uWpShell::kJointMuzzle);
  EXPECT_NEAR(s->mPos.x, muzzle.m[3].x, 1e-4f);
  EXPECT_NEAR(s->mPos.z, muzzle.m[3].z, 1e-4f);
  // The joint's -X axis has the yaw 0.7 - 90 degrees; the quarter turns it back.
  const ZeVector3 angles = s->getAngle();
  EXPECT_NEAR(angles.y, 0.7f, 1e-4f);
  EXPECT_NEAR(angles.z, 0.0f, 1e-5f);
  EXPECT_EQ(s->mDetonate, 0);
}

TEST_F(ShellPlace, AWp5dAtAWallPlacesItsShot20BeyondTheTipAndDetonates) {
  ASSERT_NE(sParameter::findWeaponInfo(0x15D), nullptr);
  // Barrel along -X: the tip (joint 103, x 99) before the wall's face at
  // x 100, the muzzle (joint 100, x 101) past it.
  const ZeVector3 at(122, 100, 0);
  uWeapon* weapon = gun(0x15D, at, f32(-90 * kDeg));
  uWpShell* s = shell(0x184);
  uWeapon::placeShellAlongAim(weapon, s, nullptr);
  // The barrel points along -X, so 20 beyond the tip at x 99 is x 79. The muzzle position is not
  // used in this case.
  EXPECT_NEAR(s->mPos.x, 99.0f - 20.0f, 1e-3f);
  EXPECT_NEAR(s->mPos.y, 101.0f, 1e-3f);
  EXPECT_EQ(s->mDetonate, 1);
  // The flight speed is replaced by 1, so the projectile stays practically where it was placed
  // until its first step makes the explosion.
  EXPECT_EQ(s->mVelocity.x, -1.0f);
  // Any other weapon does not test the wall.
  uWeapon* other = gun(0x103, at, f32(-90 * kDeg));
  uWpShell* t = shell(0x184);
  uWeapon::placeShellAlongAim(other, t, nullptr);
  EXPECT_NEAR(t->mPos.x, 101.0f, 1e-3f);
  EXPECT_EQ(t->mDetonate, 0);
}

TEST_F(ShellPlace, TheMachineGunThrowsFromThePointAlongItsFrame) {
  uPawn* holder = enemy();
  ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(0x176));
  ASSERT_NE(dti, nullptr);
  // Made straight from its class and owned by this pointer, so the test itself has to set the
  // state, the holder and the matrices.
  std::unique_ptr<ZeObject> owned(dti->newInstance());
  uWpThrower* gun76 = dynamic_cast<uWpThrower*>(owned.get());
  ASSERT_NE(gun76, nullptr);
  gun76->setState(cUnit::kStateActive);
  gun76->setParent(holder, -1);
  gun76->updateLocalMatrix();
  gun76->updateWorldMatrix();
  const ZeVector3 point(10, 100, 20);
  const struct {
    ZeVector3 mVec;
    // Row 0 is the unit vector against the throw, which is why the nose, the projectile's -X, ends
    // up pointing along it.
    ZeVector3 mRow[3];
  } cases[] = {
      {{50, 0, 0}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
      // Parallel to the gun's Z: the side axis comes from +Y.
      {{0, 0, -50}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}},
      // No direction at all: row 0 is +X, the side from the gun's Z.
      {{0, 0, 0}, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
  };
  for (const auto& c : cases) {
    // The third argument comes back as the result. The second is an offset from the point, not a
    // target.
    EXPECT_EQ(gun76->fireFromPawn(point, c.mVec, 17, 0x12345), 17);
    uWpShell* s = lastMade();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getShellId(), 0x186u);
    // The low 16 bits of the number handed in, 0x2345, come through, while the upper half reads
    // 0x19 instead of 1.
    EXPECT_EQ(s->mAtkParamNo[4], 0x192345);
    const f32 k[3] = {-41.87f * 0.85f, -2.32f * 0.85f, 9.25f * 0.85f};
    // In the first case x is 10 + 50 + 35.59 = 95.59, y is 100 - 1.97 = 98.03 and z is 20 - 7.86 =
    // 12.14. The negative first offset on a row that points backwards moves the start forwards.
    const ZeVector3 expected = point + c.mVec + c.mRow[0] * k[0] + c.mRow[1] * k[1] + c.mRow[2] * k[2];
    EXPECT_NEAR(s->mPos.x, expected.x, 1e-3f);
    EXPECT_NEAR(s->mPos.y, expected.y, 1e-3f);
    EXPECT_NEAR(s->mPos.z, expected.z, 1e-3f);
    // Normalising the zero vector of the last case would give NaN, which is what its fixed row 0
    // prevents.
    EXPECT_TRUE(std::isfinite(s->mQuat.w));
    const ZeVector3 nose = noseOf(s);
    EXPECT_NEAR(nose.x, -c.mRow[0].x, 1e-4f);
    EXPECT_NEAR(nose.z, -c.mRow[0].z, 1e-4f);
    EXPECT_EQ(s->getParentWork(), gun76);
    EXPECT_FALSE(s->isFix());
  }
  // A holder of the family fires the common way: the class's own node id stays.
  gun76->mpThrowFamily = holder->getDTI();
  gun76->fireFromPawn(point, ZeVector3(50, 0, 0), 0, 0x12345);
  ASSERT_NE(lastMade(), nullptr);
  EXPECT_EQ(lastMade()->mAtkParamNo[4], 0x10018);
  EXPECT_EQ(lastMade()->mHit.getNode(4), nullptr) << "a made shot without its hit resource has no nodes";
}

TEST_F(ShellPlace, TheEnemyShotPicksItsProjectileByTheShootersClass) {
  rSoundRequest* bank = new rSoundRequest;
  const struct {
    u32 mShooter;
    u32 mShell;
    s32 mSe;  // -1: no flash and no sound
  } cases[] = {{0x15D, 0x184, -1}, {0x103, 0x185, 0}, {0x12F, 0x185, 3}};
  for (const auto& c : cases) {
    uWeapon* weapon = make(c.mShooter);
    weapon->setParent(enemy(), -1);
    weapon->mSoundResource.set(bank);
    // Read again in each case, since the sound counter runs on through the whole test and only the
    // difference matters.
    const u32 sounds = mSound->mSeRequestNum;
    const u32 before = made();
    EXPECT_EQ(weapon->fireFromPawn(ZeVector3(0, 100, 0), ZeVector3(0, 100, 500), 9, 4), 9);
    EXPECT_EQ(weapon->Add, 1);
    ASSERT_EQ(made(), before + 1) << std::hex << c.mShooter;
    EXPECT_EQ(lastMade()->getShellId(), c.mShell) << std::hex << c.mShooter;
    EXPECT_EQ(lastMade()->getParentWork(), weapon) << std::hex << c.mShooter;
    EXPECT_EQ(mSound->mSeRequestNum, sounds + (c.mSe < 0 ? 0 : 1)) << std::hex << c.mShooter;
    if (c.mSe >= 0) {
      EXPECT_EQ(mSound->mLastSe.mRequest, c.mSe) << std::hex << c.mShooter;
    }
    // The weapon gives up its reference here, before the test drops its own after the loop.
    weapon->mSoundResource.set(nullptr);
  }
  bank->release();
  // Without a pawn parent: no shot.
  uWeapon* loose = make(0x103);
  const u32 before = made();
  // The third argument is returned even though nothing was fired, so the result alone does not
  // tell a caller that a shot was made. The unchanged item line and shot counter do.
  EXPECT_EQ(loose->fireFromPawn(ZeVector3(0, 100, 0), ZeVector3(0, 100, 500), 5, 0), 5);
  EXPECT_EQ(made(), before);
  EXPECT_EQ(loose->Add, 0);
}

TEST_F(ShellPlace, TheHandGunFansItsShotsAndTheShockGunKeepsItsResult) {
  ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(0x16A));
  std::unique_ptr<ZeObject> owned(dti->newInstance());
  uWpSpreadShooter* hand = dynamic_cast<uWpSpreadShooter*>(owned.get());
  ASSERT_NE(hand, nullptr);
  hand->setParent(enemy(), -1);
  // Nine calls with the same aim count to 9, so the counter is neither reset nor wrapped within
  // that range.
  for (u32 n = 0; n < 9; ++n) hand->useAtPointAimed(ZeVector3(0, 100, 0), ZeVector3(0, 0, 1), ZeVector3(0, 100, 500), 0, 0);
  EXPECT_EQ(hand->mShotCount, 9u);
  EXPECT_EQ(lastMade()->getShellId(), 0x186u);
  ZeDTI* dti68 = ZeDTI::findById(uItem::kindWordOf(0x168));
  std::unique_ptr<ZeObject> owned68(dti68->newInstance());
  uWpShotKeeper* shock = dynamic_cast<uWpShotKeeper*>(owned68.get());
  ASSERT_NE(shock, nullptr);
  shock->setParent(enemy(), -1);
  // The part is shown first, so that finding it hidden afterwards can only be the work of the
  // shot.
  shock->setPartDisp(true, uWpShotKeeper::kHiddenPart);
  shock->mShotResult = 42;
  // This class returns its stored result, 42, where the other weapons hand back the third
  // argument, here 0.
  EXPECT_EQ(shock->fireFromPawn(ZeVector3(0, 100, 0), ZeVector3(0, 100, 500), 0, 0), 42);
  EXPECT_FALSE(shock->getPartDisp(uWpShotKeeper::kHiddenPart));
  EXPECT_EQ(lastMade()->getShellId(), 0x183u);
}

}  // namespace
