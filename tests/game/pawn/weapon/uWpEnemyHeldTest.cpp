// The enemy-held weapons' rules: how a shield turns a hit into damage and
// which parts fall, the break effect variants, the held charge's throw, the
// weapon-ready mark of the holder, enemy 22's chain scroll, and the mounted
// guns' yaw limit, chase-camera zoom and timed turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/pawn/weapon/uWpEnemyShield.h"
#include "render/material/cMaterialStandard.h"
#include "sound/rSoundRequest.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace enemyheldtest {

constexpr f32 kPi = 3.14159265f;

TEST(EnemyShieldDamage, TheFirstFlagThatAppliesDecidesThenACrushOverrides) {
  using namespace wp_enemy;
  const struct {
    const char* mpWhat;
    s32 mPoints;
    u32 mFlags;
    f32 mDistance;
    bool mbPlayer;
    s32 mWant;
  } cases[] = {
      {"plain", 333, 0, 50, true, 333},
      {"pierce truncates", 333, kHitPierce, 50, true, 266},
      {"pierce before close", 333, kHitPierce | kHitClose, 50, true, 266},
      {"close within 300", 100, kHitClose, 300, true, 10000},
      {"close beyond 300 keeps", 100, kHitClose, 300.5f, true, 100},
      {"close before blast", 100, kHitClose | kHitBlast, 700, true, 100},
      {"blast within 260", 100, kHitBlast, 260, false, 10000},
      {"blast, player far", 400, kHitBlast, 700, true, 200},
      {"blast, player at 600", 400, kHitBlast, 600, true, 200},
      {"blast, player nearer", 400, kHitBlast, 599, true, 320},
      {"blast, enemy far", 400, kHitBlast, 700, false, 320},
      {"crush bit 4 after pierce", 333, kHitPierce | kHitCrushA, 50, true, 10000},
      {"crush bit 0x80000", 5, kHitCrushB, 5000, false, 10000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shieldDamage(c.mPoints, c.mFlags, c.mDistance, c.mbPlayer), c.mWant) << c.mpWhat;
}

TEST(EnemyShieldDamage, BreakVariantByDamageKind) {
  const struct {
    u32 mKind, mVariant;
  } cases[] = {{0, 0},  {1, 0},   {2, 0},    {4, 0},    {8, 1},
               {64, 1}, {128, 2}, {1024, 2}, {2048, 0}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases) EXPECT_EQ(wp_enemy::shieldBreakVariant(c.mKind), c.mVariant) << c.mKind;
}

TEST(EnemyShieldParts, APartBreaksAtExactlyItsPointsAndOnlyInRange) {
  wp_enemy::ShieldParts parts(120);
  wp_enemy::ShieldParts::Removal fell[wp_enemy::ShieldParts::kRemovalMax];
  EXPECT_EQ(parts.hit(3, 119, fell), 0u);
  EXPECT_TRUE(parts.stands(3));
  EXPECT_EQ(parts.mPoints[2], 1);
  ASSERT_EQ(parts.hit(3, 1, fell), 1u);
  EXPECT_EQ(fell[0].mPart, 3);
  EXPECT_FALSE(parts.stands(3));
  EXPECT_EQ(parts.mPoints[2], 0);
  EXPECT_EQ(parts.mLastBroken, 1u << 2);
  EXPECT_EQ(parts.mBreakCount, 1u);
  // A part gone, or a number outside 1-9, damages nothing.
  const u32 mask = parts.mMask;
  for (u32 part : {3u, 0u, 10u, 255u}) EXPECT_EQ(parts.hit(part, 1000, fell), 0u) << part;
  EXPECT_EQ(parts.mMask, mask);
  EXPECT_EQ(parts.mBreakCount, 1u);
}

TEST(EnemyShieldParts, PartOneAndPartsEightAndNineFallWithWhatHoldsThem) {
  wp_enemy::ShieldParts parts(10);
  wp_enemy::ShieldParts::Removal fell[wp_enemy::ShieldParts::kRemovalMax];
  EXPECT_EQ(parts.hit(2, 10, fell), 1u);
  EXPECT_EQ(parts.hit(4, 10, fell), 1u);
  ASSERT_EQ(parts.hit(3, 10, fell), 2u);
  EXPECT_EQ(fell[0].mPart, 3);
  EXPECT_EQ(fell[1].mPart, 1);
  EXPECT_FALSE(parts.stands(1));
  EXPECT_EQ(parts.hit(5, 10, fell), 1u);
  EXPECT_EQ(parts.hit(7, 10, fell), 1u);
  ASSERT_EQ(parts.hit(6, 10, fell), 3u);
  // Parts 8 and 9 tell their effect the struck part's number.
  EXPECT_EQ(fell[1].mPart, 8);
  EXPECT_EQ(fell[1].mEffectPart, 6);
  EXPECT_EQ(fell[2].mPart, 9);
  EXPECT_EQ(fell[2].mEffectPart, 6);
  EXPECT_EQ(parts.mMask, 0u);
  EXPECT_EQ(parts.mBreakCount, 9u);
  EXPECT_EQ(parts.mLastBroken, 1u << 5);
}

TEST(EnemyShieldParts, ConstructedWithTheirPointsAndLife) {
  uWp60 wp60;
  uWp63 wp63;
  EXPECT_EQ(wp60.mLife, 5500);
  EXPECT_EQ(wp60.mLifeMax, 5500);
  EXPECT_EQ(wp63.mLife, 7000);
  for (u32 p = 0; p < wp_enemy::kShieldPartNum; ++p) {
    EXPECT_EQ(wp60.mParts.mPoints[p], 300);
    EXPECT_EQ(wp63.mParts.mPoints[p], 450);
  }
  EXPECT_EQ(wp60.mParts.mMask, 0x1FFu);
  EXPECT_EQ(wp60.mHitSetGroup[0], 15u);
  EXPECT_EQ(wp60.mHitSetGroup[1], 16u);
  EXPECT_EQ(wp63.kEffectList, 99u);
}

TEST(EnemyChargeThrow, AngleRunsFromPiOver12Point5ToPiOver8) {
  const struct { f32 mPower, mDivisor; } cases[] = {{0, 12.5f}, {1500, 11.0f}, {4500, 8.0f}, {9000, 8.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(wp_enemy::throwAngleOf(c.mPower), kPi / c.mDivisor, 1e-5f) << c.mPower;
}

TEST(EnemyChargeThrow, FarTargetsScatterAndTheReachIsClamped) {
  // r = 0x1D: r mod 11 = 7, (r >> 3) mod 11 = 3.
  const u32 r = 0x1D;
  const ZeVector3 from{100, 0, 0};
  // 699 away: not scattered, raised only (reach 699 lies in range).
  ZeVector3 aim = wp_enemy::throwAimOf(from, {799, 0, 0}, r, 0);
  EXPECT_NEAR(aim.x, 799.0f, 1e-3f);
  EXPECT_NEAR(aim.z, 0.0f, 1e-3f);
  EXPECT_NEAR(aim.y, 140.0f, 1e-3f);
  // 700 away along Z: scattered by (126, 54) before the reach is taken.
  aim = wp_enemy::throwAimOf(from, {100, 0, 700}, r, 0);
  EXPECT_NEAR(aim.x, 100.0f + 126.0f, 1e-2f);
  EXPECT_NEAR(aim.z, 754.0f, 1e-2f);
  // Near targets are thrown at least 500, far ones at most 5,000 (10,000 in stage 200).
  aim = wp_enemy::throwAimOf(from, {100, 0, 200}, r, 0);
  EXPECT_NEAR(aim.z, 500.0f, 1e-2f);
  const ZeVector3 far{100, 0, 20000};
  for (const auto& [stage, reach] :
       {std::pair{0, 5000.0f}, std::pair{200, 10000.0f}, std::pair{201, 5000.0f}}) {
    aim = wp_enemy::throwAimOf(from, far, r, stage);
    const f32 dx = aim.x - from.x, dz = aim.z - from.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), reach, 0.5f) << stage;
    EXPECT_NEAR(aim.y, 140.0f, 1e-3f);
  }
  // A target at the weapon gives no line: it stays, raised.
  aim = wp_enemy::throwAimOf(from, from, 0, 0);
  EXPECT_FLOAT_EQ(aim.x, 100.0f);
  EXPECT_FLOAT_EQ(aim.y, 140.0f);
}

TEST(EnemyChargeThrow, FlightAnglesAndBoltJitterFromTheRandomWord) {
  using namespace wp_enemy;
  const struct {
    u32 mWord;
    f32 mPitch, mYaw;          // throw: pitch 0.01 (r mod 10), yaw + pi/2 + 0.01 ((r >> 3) mod 10)
    f32 mBoltPitch, mBoltYaw;  // bolt: 0.01 ((r mod 3) - 1), 0.01 (((r >> 3) mod 3) - 1)
  } cases[] = {
      {0, 0.0f, kPi / 2, -0.01f, -0.01f},           {1, 0.01f, kPi / 2, 0.0f, -0.01f},
      {2, 0.02f, kPi / 2, 0.01f, -0.01f},           {8, 0.08f, kPi / 2 + 0.01f, 0.01f, 0.0f},
      {0x1F, 0.01f, kPi / 2 + 0.03f, 0.0f, -0.01f}, {0xFFFFFFFFu, 0.05f, kPi / 2 + 0.01f, -0.01f, 0.0f},
  };
  for (const auto& c : cases) {
    const ZeVector3 a = throwAnglesOf(0.25f, 1.0f, c.mWord);
    EXPECT_NEAR(a.x, c.mPitch - 0.25f, 1e-6f) << c.mWord;
    EXPECT_NEAR(a.y, 1.0f + c.mYaw, 1e-6f) << c.mWord;
    EXPECT_EQ(a.z, 0.0f);
    const ZeVector3 b = boltAnglesOf(0.25f, 1.0f, c.mWord);
    EXPECT_NEAR(b.x, c.mBoltPitch - 0.25f, 1e-6f) << c.mWord;
    EXPECT_NEAR(b.y, 1.0f + c.mBoltYaw, 1e-6f) << c.mWord;
  }
  // The matrix's forward axis gives its pitch and yaw.
  f32 pitch = 1.0f, yaw = 1.0f;
  pitchYawOf(ZeMatrix::rotationY(0.5f), &pitch, &yaw);
  EXPECT_NEAR(yaw, 0.5f, 1e-6f);
  EXPECT_NEAR(pitch, 0.0f, 1e-6f);
  ZeMatrix degenerate;
  degenerate.m[2] = ZeVector4(0, 0, 0, 0);
  pitchYawOf(degenerate, &pitch, &yaw);
  EXPECT_EQ(pitch, 0.0f);
  EXPECT_EQ(yaw, 0.0f);
}

TEST(MountedGunYawLimit, ClampsAtTheEdgesAcrossZero) {
  const struct {
    const char* mpWhat;
    f32 mPrevious, mCurrent, mWant;
  } cases[] = {
      {"passes hi", 0.35f, 0.5f, 0.4f},
      {"inside", 0.1f, 0.3f, 0.3f},
      {"passes lo across zero", 6.2f, 6.0f, -0.2f},
      {"a turn across zero inside the range", 0.05f, 6.2f, 6.2f},
      {"still", 0.3f, 0.3f, 0.3f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(uWpGunEmp::limitYaw(0.1f, 0.3f, c.mPrevious, c.mCurrent), c.mWant, 1e-5f) << c.mpWhat;
  // A range above the centre 6.2 spans yaw 0 the other way: hi is 6.5.
  EXPECT_NEAR(uWpGunEmp::limitYaw(6.2f, 0.3f, 6.1f, 0.25f), 6.5f, 1e-5f);
  EXPECT_NEAR(uWpGunEmp::limitYaw(6.2f, 0.3f, 6.1f, 0.2f), 0.2f, 1e-5f);
  EXPECT_NEAR(uWpGunEmp::limitYaw(6.2f, 0.3f, 6.0f, 5.8f), 5.9f, 1e-5f);
  // Angles beyond a turn are wrapped first; a centre of 2 pi + 0.1 is 0.1.
  EXPECT_NEAR(uWpGunEmp::limitYaw(0.1f + 2 * kPi, 0.3f, 0.35f + 2 * kPi, 0.5f - 4 * kPi), 0.4f, 1e-4f);
}

TEST(MountedGunYawLimit, GunsOnStandsKeepTheirYawFrameByFrame) {
  uWp2c gun;
  gun.mLimitAngle = {0, 0.1f, 0};
  gun.mLimitRange = 0.3f;
  gun.mLimitPrevYaw = 0.35f;
  gun.setAngleY(0.5f);
  gun.applyYawLimit();
  EXPECT_NEAR(gun.getAngle().y, 0.4f, 1e-5f);
  EXPECT_NEAR(gun.mLimitPrevYaw, 0.4f, 1e-5f);
  gun.setAngleY(0.2f);
  gun.applyYawLimit();
  EXPECT_NEAR(gun.getAngle().y, 0.2f, 1e-5f);
  uWp2f enemyGun;
  enemyGun.mLimitAngle = {0, 0.1f, 0};
  enemyGun.mLimitRange = 0.3f;
  enemyGun.mLimitPrevYaw = 6.2f;
  enemyGun.setAngleY(6.0f);
  enemyGun.applyYawLimit();
  EXPECT_NEAR(enemyGun.mLimitPrevYaw, -0.2f, 1e-5f);
}

TEST(MountedGunZoom, DistanceStickAndYawBound) {
  uWp2d gun;
  EXPECT_FLOAT_EQ(uWpGunEmpJeep::zoomOfDistance(1300), 0.5f);
  EXPECT_FLOAT_EQ(uWpGunEmpJeep::zoomOfDistance(100), 0.0f);
  EXPECT_FLOAT_EQ(uWpGunEmpJeep::zoomOfDistance(5000), 1.0f);
  // Input within 0.3 x max counts nothing; beyond it, a / max x rate.
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 30, 100, 0.1f, true, 0), 0.5f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 50, 100, 0.1f, true, 0), 0.55f);
  EXPECT_FLOAT_EQ(gun.mPadZoom, 0.05f);
  // Paused: no input; a stick maximum of 0 or less gives none either.
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 100, 100, 0.1f, false, 0), 0.55f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 100, 0, 0.1f, true, 0), 0.55f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 100, -5, 0.1f, true, 0), 0.55f);
  // The stick share never takes the total out of [0, 1].
  for (s32 n = 0; n < 20; ++n) gun.updateZoom(1300, 100, 100, 0.1f, true, 0);
  EXPECT_FLOAT_EQ(gun.mPadZoom, 0.5f);
  for (s32 n = 0; n < 40; ++n) gun.updateZoom(1300, -100, 100, 0.1f, true, 0);
  EXPECT_FLOAT_EQ(gun.mPadZoom, -0.5f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 0, 100, 0.1f, true, 0), 0.0f);
  // With the angle flag the bound narrows beyond 140 degrees, never below the distance's share.
  gun.mPadZoom = 0.5f;
  gun.mAngleFlag = 1;
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 0, 100, 0.1f, true, 160), 0.75f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 0, 100, 0.1f, true, -160), 0.75f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 0, 100, 0.1f, true, 140), 1.0f);
  EXPECT_FLOAT_EQ(gun.updateZoom(1300, 0, 100, 0.1f, true, 179), 0.5125f);
  gun.mPadZoom = 0.0f;
  EXPECT_NEAR(gun.updateZoom(2000, 0, 100, 0.1f, true, 180), 1.0f, 1e-6f);
}

TEST(MountedGunZoom, TimedTurnSplitsTheAngleOverItsFrames) {
  EXPECT_NEAR(uWpGunEmpJeep::turnStepOf(0x4000, 1), kPi / 2, 1e-4f);
  EXPECT_NEAR(uWpGunEmpJeep::turnStepOf(0x4000, 0), kPi / 2, 1e-4f);
  EXPECT_NEAR(uWpGunEmpJeep::turnStepOf(0x4000, 4), kPi / 8, 1e-4f);
  EXPECT_NEAR(uWpGunEmpJeep::turnStepOf(-0x4000, 2), -kPi / 4, 1e-4f);
}

// A live shield with a damage record and a part table of ten slots (slot n
// is part n), struck on part 3 by a player standing 1,000 away.
class EnemyShieldUnit : public weapontest::WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mBank = new rSoundRequest;
    mShield.setState(cUnit::kStateActive);
    mShield.mSoundResource.set(mBank);
    ASSERT_TRUE(mShield.mHit.createTable(10, true));
    mShield.mHit.setPartTable(kParts, 10);
    mpPlayer = hold(nullptr, weapontest::Holder::kMan);
    mpPlayer->mWorldMat.m[3] = ZeVector4(1000, 0, 0, 1);
    for (u32 v = 0; v < kVariants; ++v) addList(wp_enemy::effectKeyOf(uWp60::kEffectList, v));
  }
  // The listed effects of the shield's own list, whatever the variant.
  static constexpr u32 kVariants = 16;
  static u32 shieldSpawns() {
    u32 n = 0;
    for (const uNoxEffect* e : effecttest::listed())
      for (u32 v = 0; v < kVariants; ++v) n += effecttest::plays(e, wp_enemy::effectKeyOf(uWp60::kEffectList, v));
    return n;
  }
  void TearDown() override {
    mShield.mSoundResource.release();
    mBank->release();
    WeaponRig::TearDown();
  }
  // One frame, with a hit of `points` and `flags` (second word) or none.
  void frame(s32 points, u32 flags = 0) {
    DmgInfo* record = mShield.mHit.getDmgInfo();
    record->Flag = points > 0;
    record->mpAttacker = mpPlayer;
    record->DmgPoint = points;
    record->Attribute2 = flags;
    record->NodeNo = 3;
    mShield.moveActive();
  }
  u8 state() const { return u8(mShield.mRno >> 16); }

  static constexpr s32 kParts[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  uWp60 mShield;
  uPlayer* mpPlayer = nullptr;
  rSoundRequest* mBank = nullptr;
};

TEST_F(EnemyShieldUnit, APartHoldsWithSoundZeroAndBreaksWithSoundOne) {
  mShield.mParts.mPoints[2] = 120;
  frame(119);
  EXPECT_EQ(mSound->mLastSe.mRequest, 0);
  EXPECT_TRUE(mShield.mParts.stands(3));
  EXPECT_EQ(mShield.mLife, 5500 - 119);
  const u32 spawns = shieldSpawns();
  frame(1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 1);
  EXPECT_FALSE(mShield.mParts.stands(3));
  EXPECT_EQ(mShield.mParts.mLastBroken, 1u << 2);
  EXPECT_EQ(shieldSpawns(), spawns + 1);
  EXPECT_EQ(state(), uWp60::kStateLive);
  // The next frame clears the last broken mask.
  frame(0);
  EXPECT_EQ(mShield.mParts.mLastBroken, 0u);
}

TEST_F(EnemyShieldUnit, TheSixthBreakFellsItAndAfterASecondItGoes) {
  mShield.mParts.mBreakCount = 5;
  frame(300);
  EXPECT_EQ(state(), uWp60::kStateFallen);
  EXPECT_EQ(mShield.mLife, 0);
  EXPECT_EQ(mShield.mParts.mMask, 0u);
  EXPECT_EQ(mShield.mRequestByte & 1, 1);
  EXPECT_EQ(mShield.mbWeak, 1);
  EXPECT_FALSE(mShield.isDraw());
  setFrameSec(0.25f);
  for (s32 n = 0; n < 3; ++n) frame(0);
  EXPECT_EQ(mShield.mbEraseRequest, 0);
  frame(0);
  EXPECT_EQ(mShield.mbEraseRequest, 1);
}

TEST_F(EnemyShieldUnit, NoLifeFellsItAndACloseBlastCrushes) {
  mShield.mLife = 200;
  frame(100, wp_enemy::kHitBlast);  // 1,000 away from a player: half
  EXPECT_EQ(mShield.mLife, 150);
  EXPECT_EQ(state(), uWp60::kStateLive);
  mpPlayer->mWorldMat.m[3] = ZeVector4(200, 0, 0, 1);
  frame(100, wp_enemy::kHitBlast);
  EXPECT_EQ(state(), uWp60::kStateFallen);
}

TEST_F(EnemyShieldUnit, ItsOwnHitsAndNoHitChangeNothing) {
  DmgInfo* record = mShield.mHit.getDmgInfo();
  record->Flag = true;
  record->mpAttacker = &mShield;
  record->DmgPoint = 5000;
  mShield.moveActive();
  EXPECT_EQ(mShield.mLife, 5500);
  frame(0);
  EXPECT_EQ(mShield.mLife, 5500);
  EXPECT_EQ(mShield.mParts.mBreakCount, 0u);
}

TEST_F(EnemyShieldUnit, ABreakIsWrittenToTheSetUpRecordAndMarkedPartsFall) {
  mShield.mParts.mPoints[2] = 50;
  frame(50);
  EXPECT_EQ(mShield.mSetUpBroken, 1u << 2) << "the broken part 3";
  // A re-made shield (or a peer's) reads parts 5 and 7 broken: they fall
  // without a hit, counted, with the break effect; part 3 already went.
  mShield.mSetUpBroken |= (1u << 4) | (1u << 6);
  const u32 spawns = shieldSpawns();
  frame(0);
  EXPECT_FALSE(mShield.mParts.stands(5));
  EXPECT_FALSE(mShield.mParts.stands(7));
  EXPECT_TRUE(mShield.mParts.stands(6));
  EXPECT_EQ(mShield.mParts.mBreakCount, 3u);
  EXPECT_EQ(shieldSpawns(), spawns + 2);
  frame(0);
  EXPECT_EQ(mShield.mParts.mBreakCount, 3u) << "a fallen part falls once";
  // While the explosion request is set the record is not read.
  mShield.mSetUpBroken |= 1u << 5;
  mShield.mRequestByte |= 1;
  frame(0);
  EXPECT_TRUE(mShield.mParts.stands(6));
}

TEST_F(EnemyShieldUnit, TheShotgunArmIsMarkedWeakAndGoesWithoutLife) {
  uWp61 arm;
  arm.setState(cUnit::kStateActive);
  arm.mSoundResource.set(mBank);
  ASSERT_TRUE(arm.mHit.createTable(1, true));
  DmgInfo* record = arm.mHit.getDmgInfo();
  const struct {
    u32 mFirst, mSecond;
    u8 mWeak;
  } cases[] = {{0, 0, 0}, {0x40, 0, 1}, {0x80, 0, 1}, {0, 0x4, 1}, {0, 0x2000, 1}, {0x100, 0x800, 0}};
  for (const auto& c : cases) {
    record->Flag = true;
    record->mpAttacker = mpPlayer;
    record->Attribute1 = c.mFirst;
    record->Attribute2 = c.mSecond;
    const u32 sounds = mSound->mSeRequestNum;
    arm.moveActive();
    EXPECT_EQ(arm.mbWeak, c.mWeak) << std::hex << c.mFirst << " " << c.mSecond;
    EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
    EXPECT_EQ(arm.mbEraseRequest, 0);
  }
  // The next frame clears the mark; with no life left a hit erases it.
  record->Flag = false;
  arm.moveActive();
  EXPECT_EQ(arm.mbWeak, 0);
  EXPECT_EQ(arm.mbEraseRequest, 0);
  effecttest::KeyLists lists;
  sNoxEffect::EffectKey gone;
  gone.mWord[sNoxEffect::EffectKey::kIdLow] = 20;
  lists.add(gone);
  arm.mLife = 0;
  record->Flag = true;
  arm.moveActive();
  EXPECT_EQ(arm.mbEraseRequest, 1);
  const std::vector<uNoxEffect*> fall = effecttest::listedOf(gone);
  ASSERT_EQ(fall.size(), 1u) << "the arm's fall effect, list 20";
  EXPECT_EQ(fall[0]->mPlacePos, arm.mPos);
  arm.mSoundResource.release();
}

// ---- Burning, electric and humming weapons

class EnemyHeldEffects : public weapontest::WeaponRig {
protected:
  // The list files of the flames and the spark (a resource manager comes with them).
  void addHeldLists() {
    for (const u32 list : {94u, 101u, 119u})
      for (u32 v = 0; v < 4; ++v) addList(wp_enemy::effectKeyOf(list, v));
  }
  // The variants of the list among the listed effects, oldest first.
  static std::vector<u32> variants(u32 list) {
    std::vector<u32> out;
    for (const uNoxEffect* e : effecttest::listed())
      for (u32 v = 0; v < 4; ++v)
        if (effecttest::plays(e, wp_enemy::effectKeyOf(list, v))) out.push_back(v);
    return out;
  }
  static u32 newestLine() {
    const std::vector<uNoxEffect*> listed = effecttest::listed();
    return listed.empty() ? ~0u : listed.back()->getMoveLine();
  }
};

// Weapons that load no files (the list files bring a resource manager).
template <class W>
class tOfNoFiles : public W {
public:
  u32 getResourceCount() override { return 0; }
};

TEST_F(EnemyHeldEffects, TorchAndBladeStartTheirFlameInGroupTwenty) {
  addHeldLists();
  tOfNoFiles<uWp5e> torch;
  ASSERT_TRUE(torch.mHit.createTable(1, true));
  torch.init();
  EXPECT_EQ(variants(94), std::vector<u32>{0});
  EXPECT_EQ(newestLine(), 20u) << "group 20";
  EXPECT_NE(torch.mEffect[0], 0);
  uPawn* holder = enemy();
  torch.setParentWork(holder);
  torch.startHolderEffect();
  EXPECT_EQ(variants(94), (std::vector<u32>{0, 1}));
  EXPECT_EQ(newestLine(), sNoxEffect::lineOfKind(sNoxEffect::kKindWeapon)) << "the weapons' own line";

  tOfNoFiles<uWp77> blade;
  blade.init();
  EXPECT_EQ(variants(119), std::vector<u32>{0});
  EXPECT_EQ(newestLine(), 20u);
  EXPECT_NE(blade.mEffect, 0);
  torch.mEffect[0] = torch.mEffect[1] = blade.mEffect = 0;
}

TEST_F(EnemyHeldEffects, ElectricWeaponWaitsForItsHoldersIntelThenHums) {
  addHeldLists();
  rSoundRequest* bank = new rSoundRequest;
  uEm10 holder;
  holder.setState(cUnit::kStateActive);
  holder.mLife = holder.mLifeMax = 100;
  uEmIntel intel;
  holder.mpIntel = &intel;
  uWp65 rod;
  rod.setState(cUnit::kStateActive);
  rod.mSoundResource.set(bank);
  rod.setParentWork(&holder);
  setFrameSec(0.5f);
  rod.moveActive();
  EXPECT_EQ(rod.mEffect, 0) << "not ready";
  intel.mbWeaponReady = 1;
  holder.mLife = 0;
  rod.moveActive();
  EXPECT_EQ(rod.mEffect, 0) << "a dead holder";
  holder.mLife = 100;
  rod.moveActive();
  EXPECT_EQ(variants(101), std::vector<u32>{0});
  EXPECT_EQ(mSound->mLastSe.mRequest, uWp65::kSeStart);
  const u32 sounds = mSound->mSeRequestNum;
  for (s32 n = 0; n < 4; ++n) rod.moveActive();
  EXPECT_EQ(mSound->mSeRequestNum, sounds) << "2 s";
  rod.moveActive();
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, uWp65::kSeHum);
  EXPECT_EQ(variants(101).size(), 1u) << "the spark starts once";
  rod.setParentWork(nullptr);
  holder.mpIntel = nullptr;
  rod.mSoundResource.release();
  bank->release();
}

// The holder itself marks its weapon ready each frame: while it holds it and
// runs none of its damage, death and grab actions.
TEST_F(EnemyHeldEffects, TheHoldersOwnReadyMarkStartsTheElectricWeapon) {
  const struct {
    s32 mAction;
    bool mReady;
  } rule[] = {{0, true},    {107, true},  {108, false},
              {138, false}, {139, false}, {150, false},
              {151, false}, {156, false}, {uPawn::kEventAction, true}};
  for (const auto& c : rule) EXPECT_EQ(uEm10::isWeaponHoldingAction(c.mAction), c.mReady) << c.mAction;
  addHeldLists();

  rSoundRequest* bank = new rSoundRequest;
  uEm10 holder;
  holder.setState(cUnit::kStateActive);
  holder.mLife = holder.mLifeMax = 100;
  uEmIntel intel;
  holder.mpIntel = &intel;
  uWp65 rod;
  rod.setState(cUnit::kStateActive);
  rod.mSoundResource.set(bank);
  rod.setParentWork(&holder);
  holder.mpWeapon = &rod;
  holder.mActionNo = 110;  // struck on the arm
  holder.afterAction();
  rod.moveActive();
  EXPECT_FALSE(intel.isWeaponReady());
  EXPECT_EQ(rod.mEffect, 0) << "not while it reels";
  holder.mActionNo = 2;
  holder.afterAction();
  EXPECT_TRUE(intel.isWeaponReady());
  rod.moveActive();
  EXPECT_EQ(variants(101), std::vector<u32>{0});
  EXPECT_EQ(mSound->mLastSe.mRequest, uWp65::kSeStart);
  holder.mpWeapon = nullptr;
  holder.afterAction();
  EXPECT_FALSE(intel.isWeaponReady()) << "no weapon held";
  rod.setParentWork(nullptr);
  holder.mpIntel = nullptr;
  rod.mSoundResource.release();
  bank->release();
}

// Enemy 22's weapon: its chain scrolls while its engine runs ("mIsUV", which
// the enemy's engine start raises) by "mUVAdd" a time unit, kept within
// [-1, 1]; its stage effect comes from its effect list.
TEST_F(EnemyHeldEffects, TheChainScrollsWhileTheEngineRuns) {
  uWp5b saw;
  ZePropertyList list;
  saw.registerProperties(&list);
  ZeProperty* add = list.findByName("mUVAdd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->getF32(), 0.4f);
  ASSERT_NE(list.findByName("mIsUV"), nullptr);
  cMaterialStandard standard;
  cMaterial* materials[1] = {&standard};
  saw.mpMaterial = materials;
  saw.mMaterialNum = 1;
  setFrameSec(0.5f);
  saw.moveLast();
  EXPECT_EQ(standard.mUVScroll.x, 0.0f) << "the engine is off";
  saw.mIsUV = true;
  saw.moveLast();
  EXPECT_NEAR(standard.mUVScroll.x, 0.2f, 1e-6f);
  setFrameSec(4.0f);
  saw.moveLast();
  EXPECT_NEAR(standard.mUVScroll.x, 0.2f + 1.6f - 1.0f, 1e-5f) << "kept within [-1, 1] by whole steps";
  EXPECT_EQ(standard.mUVScroll2.x, standard.mUVScroll.x);
  saw.stopEngine();
  const f32 stopped = standard.mUVScroll.x;
  saw.moveLast();
  EXPECT_EQ(standard.mUVScroll.x, stopped);
  saw.mpMaterial = nullptr;
  saw.mMaterialNum = 0;
  EXPECT_EQ(saw.spawnStageEffect(ZeMatrix::identity()), -1) << "no effect list in this world";
}

// The held charge placed in an enemy-10's hand: its joint 10 rides the
// holder's joint 15 until released; another holder binds nothing.
TEST_F(EnemyHeldEffects, HeldChargeRidesItsEnemysJointFifteenUntilReleased) {
  uModel::Joint joints[11];
  u8 map[256];
  std::memset(map, 0xFF, sizeof(map));
  for (u8 i = 0; i < 11; ++i) {
    joints[i].mNo = i;
    map[i] = i;
  }
  uWp62 charge;
  charge.mJoint = joints;
  charge.mJointNum = 11;
  charge.mpJointNoMap = map;
  struct Unbind {
    uWp62& c;
    ~Unbind() {
      c.mConstraint.reset();
      c.mJoint = nullptr;
      c.mJointNum = 0;
      c.mpJointNoMap = uModel::sNoJointMap;
    }
  } unbind{charge};
  weapontest::tuWpEnemyHolder other;
  charge.setParentWork(&other);
  charge.aliveStart();
  EXPECT_EQ(joints[10].mpConstraint, nullptr) << "not an enemy-10";
  uEm10 holder;
  charge.setParentWork(&holder);
  charge.aliveStart();
  EXPECT_EQ(joints[10].mpConstraint, &charge.mConstraint.mConstraint);
  EXPECT_EQ(charge.mConstraint.mConstraint.mpModel.get(), &holder);
  EXPECT_EQ(charge.mConstraint.mConstraint.mJointNo, 15);
  charge.releaseFromHolder();
  EXPECT_EQ(joints[10].mpConstraint, nullptr);
  charge.setParentWork(nullptr);
}

}  // namespace enemyheldtest
