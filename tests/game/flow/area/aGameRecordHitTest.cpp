// Play records driven by the hit record: the kill record a hit builds (who
// it credits, the weapon slot, the multi-kill award bits), hits on targets,
// what last hurt a player and the deaths it causes.
#include <type_traits>
#include <vector>

#include "core/unit/uCoord.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

// Units by class id: kind byte, kind number, variant (0xf0 where the variant
// does not matter, so that no loader takes them for the game's own classes).
#define RECORD_HIT_UNIT(Class, Parent, Id) \
  class Class : public Parent {            \
    ZE_DTI_DECLARE(Class)                  \
  };                                       \
  ZE_DTI_DEFINE(Class, Parent, 0, Id)
RECORD_HIT_UNIT(tuHitEm10, uEm10, 0x030010f0)          // the commonest family
RECORD_HIT_UNIT(tuHitEnemy34, uEnemy, 0x030022f0)      // statistics row 24
RECORD_HIT_UNIT(tuHitEnemy192, uEnemy, 0x0300c0f0)     // counts as enemy 70 (row 42) only as a cause
RECORD_HIT_UNIT(tuHitPistol, uWeapon, 0x070102f0)      // kind 258: weapon slot 1
RECORD_HIT_UNIT(tuHitKnifeThrow, uWeapon, 0x070100f0)  // kind 256: not a counted shot
RECORD_HIT_UNIT(tuHitGrenade, uWpShell, 0x070106f0)    // kind 262: weapon slot 28
RECORD_HIT_UNIT(tuHitObject20, uPawn, 0x060014f0)
RECORD_HIT_UNIT(tuHitObject21, uPawn, 0x060015f0)
RECORD_HIT_UNIT(tuHitItem1286, uPawn, 0x070506f0)
RECORD_HIT_UNIT(tuHitItem512, uPawn, 0x070200f0)
RECORD_HIT_UNIT(tuHitPlayer, uPlayer, 0x010002f0)
#undef RECORD_HIT_UNIT

class tuHitBarrel5 : public uOmExplosive {
  ZE_DTI_DECLARE(tuHitBarrel5)
};
ZE_DTI_DEFINE(tuHitBarrel5, uOmExplosive, 0, 0x06f05005)
class tuHitBarrel6 : public tuHitBarrel5 {
  ZE_DTI_DECLARE(tuHitBarrel6)
};
ZE_DTI_DEFINE(tuHitBarrel6, tuHitBarrel5, 0, 0x06f05006)

namespace {

using gametest::GameWorld;

class GameRecordHit : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    online::set(&mOnline);
    mOnline.signIn(0, "first");
    startStorySession();
    game().setUserIndex(0, 0);
    mpPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
    ASSERT_NE(mpPlayer, nullptr);
  }
  void TearDown() override {
    GameWorld::TearDown();
    online::set(nullptr);
  }
  // A guest hands every kill record to the host: its bytes show what was built.
  void beGuest() {
    game().mMemberIndex = 1;
    game().mHostIndex = 0;
  }
  template <class T>
  T* make(uCoord* parent = nullptr) {
    T* unit = new T;
    if (!sUnit::get()->addUnit(5, unit)) return nullptr;
    unit->setParentUnit(parent);
    // Shells are credited through their parent works.
    if constexpr (std::is_base_of_v<uWork, T>) unit->setParentWork(parent);
    return unit;
  }
  static DmgInfo hitBy(cUnit* attacker) {
    DmgInfo hit;
    hit.setAttacker(attacker);
    return hit;
  }
  std::vector<u8> lastRecord() const {
    return mPort.mKillRecords.empty() ? std::vector<u8>{} : mPort.mKillRecords.back();
  }
  cSystemInfo& records(s32 user) { return info().getSystemInfoOf(user); }

  gametest::ModelRoot mRoot;
  online::ScriptedOnline mOnline;
  uPlayer* mpPlayer = nullptr;
};

TEST_F(GameRecordHit, AKillRecordNamesThePlayerAndWeaponBehindTheHit) {
  beGuest();
  uWeapon* pistol = make<tuHitPistol>(mpPlayer);
  uWpShell* grenade = make<tuHitGrenade>(make<tuHitPistol>(mpPlayer));
  cUnit* orphan = make<tuHitPistol>();
  const struct {
    const char* mName;
    cUnit* mpAttacker;
    std::vector<u8> mBytes;
  } cases[] = {
      {"a held weapon: its kind's slot", pistol, {34, 24, 0, 2, 1, 0, 0, 0}},
      {"a shell climbs to its player", grenade, {34, 24, 0, 2, 28, 0, 0, 0}},
      {"bare hands", mpPlayer, {34, 24, 0, 2, 0, 0, 0, 0}},
      {"no player behind it: every slot", orphan, {34, 24, 0, 15, 0xFF, 0, 0, 0}},
      {"no attacker", nullptr, {34, 24, 0, 15, 0xFF, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    cUnit* enemy = make<tuHitEnemy34>();
    const DmgInfo hit = hitBy(c.mpAttacker);
    EXPECT_TRUE(area().recordEnemyKill(enemy, &hit));
    EXPECT_EQ(lastRecord(), c.mBytes);
  }
  // A second hit on an enemy already recorded builds nothing.
  cUnit* enemy = make<tuHitEnemy34>();
  const DmgInfo hit = hitBy(pistol);
  EXPECT_TRUE(area().recordEnemyKill(enemy, &hit));
  EXPECT_FALSE(area().recordEnemyKill(enemy, &hit));
  EXPECT_FALSE(area().recordEnemyKill(nullptr, &hit));
  EXPECT_EQ(mPort.mKillRecords.size(), 6u);
}

TEST_F(GameRecordHit, MultiKillAwardBitsCountOnTheAttacker) {
  beGuest();
  const struct {
    const char* mName;
    bool mbCommon;  // victims of the commonest family
    u8 mBits[3];    // award byte of the first, second and third kill
  } cases[] = {
      {"grenade, third kill", true, {0, 0, 0x01}},
      {"barrel variant 5, first kill", true, {0x04, 0, 0}},
      {"barrel variant 6, third kill", true, {0, 0, 0x08}},
      {"uWp36, every kill", false, {0x20, 0x20, 0x20}},
      {"grenade, other enemies", false, {0, 0, 0}},
      {"barrel variant 5, other enemies", false, {0, 0, 0}},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE(c.mName);
    cUnit* attacker = nullptr;
    if (n == 0 || n == 4) attacker = make<tuHitGrenade>(mpPlayer);
    if (n == 1 || n == 5) attacker = make<tuHitBarrel5>();
    if (n == 2) attacker = make<tuHitBarrel6>();
    if (n == 3) attacker = make<uWp36>(mpPlayer);
    ASSERT_NE(attacker, nullptr);
    for (s32 kill = 0; kill < 3; ++kill) {
      cUnit* enemy = c.mbCommon ? static_cast<cUnit*>(make<tuHitEm10>()) : make<tuHitEnemy34>();
      const DmgInfo hit = hitBy(attacker);
      ASSERT_TRUE(area().recordEnemyKill(enemy, &hit));
      ASSERT_EQ(lastRecord().size(), 8u);
      EXPECT_EQ(lastRecord()[6], c.mBits[kill]) << "kill " << kill;
    }
  }
  // A barrel's kill credits every slot and names no weapon.
  EXPECT_EQ(lastRecord()[3], 15);
  EXPECT_EQ(lastRecord()[4], 0xFF);
}

// The enemy's own marks: its special-kill mark, its state and part flags
// (critical kills by a pistol) and, in the commonest family, its body and
// special form, which choose the statistics row and the kind number.
TEST_F(GameRecordHit, TheEnemysMarksFillTheKindStatisticsSpecialAndCriticalBytes) {
  beGuest();
  uWeapon* pistol = make<tuHitPistol>(mpPlayer);  // weapon slot 1 accepts critical kills
  const struct {
    const char* mName;
    u8 mbSpecialKill;
    u32 mStateFlag, mPartFlag;
    u16 mBody;
    s32 mSpecialForm;
    std::vector<u8> mBytes;
  } cases[] = {
      {"plain, no body row", 0, 0, 0, 999, 0, {16, 0xFF, 0, 2, 1, 0, 0, 0}},
      {"body 345: row 7", 0, 0, 0, 345, 0, {16, 7, 0, 2, 1, 0, 0, 0}},
      {"body 361 reads as 336: row 0", 0, 0, 0, 361, 0, {16, 0, 0, 2, 1, 0, 0, 0}},
      {"special-kill mark", 1, 0, 0, 345, 0, {16, 7, 1, 2, 1, 0, 0, 0}},
      {"weak spot open: critical", 0, 1, 0, 345, 0, {16, 7, 0, 2, 1, 1, 0, 0}},
      {"and its part broken", 0, 1, 1, 345, 0, {16, 7, 0, 2, 1, 1, 0x40, 0}},
      {"part broken alone", 0, 0, 1, 345, 0, {16, 7, 0, 2, 1, 0, 0, 0}},
      {"special form 1: enemy 13, no critical", 0, 1, 1, 345, 1, {13, 30, 0, 2, 1, 0, 0, 0}},
      {"special form 2: enemy 14", 0, 0, 0, 345, 2, {14, 31, 0, 2, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    tuHitEm10* enemy = make<tuHitEm10>();
    enemy->mbSpecialKill = c.mbSpecialKill;
    enemy->mStateFlag = c.mStateFlag;
    enemy->mPartFlag = c.mPartFlag;
    enemy->mBodyNo = c.mBody;
    enemy->mSpecialForm = c.mSpecialForm;
    const DmgInfo hit = hitBy(pistol);
    ASSERT_TRUE(area().recordEnemyKill(enemy, &hit));
    EXPECT_EQ(lastRecord(), c.mBytes);
  }
  // Other enemies carry the marks of the base alone.
  uEnemy* other = make<tuHitEnemy34>();
  other->mbSpecialKill = 1;
  other->mStateFlag = 1;
  const DmgInfo hit = hitBy(pistol);
  ASSERT_TRUE(area().recordEnemyKill(other, &hit));
  EXPECT_EQ(lastRecord(), (std::vector<u8>{34, 24, 1, 2, 1, 0, 0, 0}));
}

TEST_F(GameRecordHit, KillsByPlayerOrDirectAreRecordedOncePerEnemy) {
  cUnit* enemy = make<tuHitEnemy34>();
  EXPECT_TRUE(area().recordKillDirect(0, 1, enemy, false));
  EXPECT_FALSE(area().recordEnemyKillByPlayer(enemy, 0, 1));
  const DmgInfo hit = hitBy(mpPlayer);
  EXPECT_FALSE(area().recordEnemyKill(enemy, &hit));
  EXPECT_EQ(live().mStats[0].mCount[1], 1u);
  EXPECT_EQ(records(0).mLive.mEnemy[24].mKills, 1u);
  EXPECT_EQ(records(0).mLive.mWeapon[1].mKills, 1u);
  EXPECT_EQ(area().getKillCount(), 1);
  // By player, on the host: slot -1 credits every slot, and the co-op
  // layer tells the others (a direct kill goes nowhere).
  EXPECT_TRUE(mPort.mKillRecords.empty());
  EXPECT_TRUE(area().recordEnemyKillByPlayer(make<tuHitEnemy34>(), -1, 1));
  EXPECT_EQ(live().mStats[0].mCount[1], 2u);
  EXPECT_EQ(live().mStats[1].mCount[1], 1u);
  EXPECT_EQ(live().mStats[2].mCount[1], 1u);
  EXPECT_EQ(lastRecord(), (std::vector<u8>{34, 24, 0, 15, 1, 0, 0, 0}));
  // A guest counts nothing itself and sends the kill to the host (its
  // humanoid, shot by the host's player in slot 0), once per enemy.
  beGuest();
  mPort.mKillRecords.clear();
  cUnit* guests = make<tuHitEnemy34>();
  EXPECT_TRUE(area().recordEnemyKillByPlayer(guests, 0, 1));
  EXPECT_FALSE(area().recordEnemyKillByPlayer(guests, 0, 1));
  EXPECT_EQ(live().mStats[0].mCount[1], 2u);
  ASSERT_EQ(mPort.mKillRecords.size(), 1u);
  EXPECT_EQ(lastRecord(), (std::vector<u8>{34, 24, 0, 1, 1, 0, 0, 0}));
}

TEST_F(GameRecordHit, HitsCountOnlyCountedWeaponsOnCountedTargets) {
  mpPlayer->mPlayerNo = 0;
  cItem& held = mpPlayer->mItemManager.mItem[0];
  held.Id = 258;  // weapon slot 1
  held.Alive = true;
  held.EquipType = 1;
  uWeapon* pistol = make<tuHitPistol>(mpPlayer);
  const struct {
    const char* mName;
    cUnit* mpHitting;
    cUnit* mpTarget;
    bool mbCounted;
  } cases[] = {
      {"an enemy", pistol, make<tuHitEnemy34>(), true},
      {"a listed object", pistol, make<tuHitObject20>(), true},
      {"another object", pistol, make<tuHitObject21>(), false},
      {"item 1286", pistol, make<tuHitItem1286>(), true},
      {"item 512", pistol, make<tuHitItem512>(), false},
      {"a player outside versus", pistol, sPlayer::get()->createPlayer(&tuHitPlayer::DTI, 2), false},
      {"an uncounted weapon kind", make<tuHitKnifeThrow>(mpPlayer), make<tuHitEnemy34>(), false},
      {"no weapon: the player's own blow", mpPlayer, make<tuHitEnemy34>(), false},
      {"no player behind it", make<tuHitPistol>(), make<tuHitEnemy34>(), false},
  };
  u32 hits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(area().countHit(c.mpHitting, c.mpTarget, 7), c.mbCounted);
    hits += c.mbCounted ? 1 : 0;
    EXPECT_EQ(live().mStats[0].mCount[3], hits);
    EXPECT_EQ(records(0).mLive.mWeapon[1].mHits, hits);
  }
  // The hit marks the shot's place in the held weapon's ring.
  EXPECT_TRUE(records(0).mLive.mWeapon[1].mRing[0] & 1u << 7);
  // A part outside 0-99 counts the hit and marks no place.
  records(0).mLive.mWeapon[1].mRing[3] = 0;
  EXPECT_TRUE(area().countHit(pistol, make<tuHitEnemy34>(), 100));
  EXPECT_EQ(records(0).mLive.mWeapon[1].mRing[3], 0u);
  // Versus counts hits on players; a network-driven player counts nothing.
  game().mPlayMode = cGameSys::kModeVersus;
  EXPECT_TRUE(area().countHit(pistol, sPlayer::get()->createPlayer(&tuHitPlayer::DTI, 3), 0));
  game().setControlKind(0, cGameSys::kControlNetwork);
  EXPECT_FALSE(area().countHit(pistol, make<tuHitEnemy34>(), 0));
}

TEST_F(GameRecordHit, WhatHurtAPlayerIsTheCauseOfItsDeath) {
  mpPlayer->mPlayerNo = 0;
  uEnemy* part = make<tuHitEnemy192>();
  const DmgInfo byPart = hitBy(make<tuHitPistol>(part));
  area().noteDamageFromHit(mpPlayer, &byPart);
  EXPECT_EQ(area().getDamageSourceOf(0), 42) << "a boss part hurts as its boss";
  area().noteDamageFromUnit(mpPlayer, make<tuHitEnemy34>());
  EXPECT_EQ(area().getDamageSourceOf(0), 24);
  area().recordPlayerDeath(0);
  EXPECT_EQ(records(0).mLive.mEnemy[24].mSecond, 1u);

  // One death per life, however it is reported.
  area().resetPlayRecords();
  area().recordPlayerCaught(mpPlayer, make<tuHitEnemy34>());
  area().recordPlayerDeathByHit(mpPlayer, &byPart);
  EXPECT_EQ(records(0).mLive.mEnemy[24].mSecond, 2u);
  EXPECT_EQ(records(0).mLive.mEnemy[42].mSecond, 0u);
  area().resetPlayRecords();
  area().recordPlayerDeathByHit(mpPlayer, &byPart);
  EXPECT_EQ(records(0).mLive.mEnemy[42].mSecond, 1u);

  // A network-driven player is not recorded here.
  area().resetPlayRecords();
  game().setControlKind(0, cGameSys::kControlNetwork);
  area().noteDamageFromUnit(mpPlayer, make<tuHitEnemy34>());
  area().recordPlayerCaught(mpPlayer, make<tuHitEnemy34>());
  EXPECT_EQ(area().getDamageSourceOf(0), -1);
  EXPECT_EQ(records(0).mLive.mEnemy[24].mSecond, 2u);
}

}  // namespace
