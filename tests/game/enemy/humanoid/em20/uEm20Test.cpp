// The heavy enemy 20 and its variant 26: construction values and rows, the
// attack groups of hit table 5, the life floor and cap of stage 114, the hit
// bits of onHit, the hit sounds, the slope lean and the stuck-weapon sound.
#include "game/enemy/humanoid/em20/uEm20.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/intel/uEmIntel20.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/net/cNetEm20.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/model/uChainEx.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace em20unittest {
namespace {

class Em20 : public testing::Test {
protected:
  template <class T = uEm20>
  T* make() {
    auto* e = static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void setProgress(s32 stage, s32 progress) {
    cGameInfo& info = sInfoMan::get()->getLiveGameInfo();
    info.mProgress.mStage = stage;
    info.mProgress.mProgress = progress;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em20, ConstructionValuesAndRowsOfBothUnits) {
  uEm20* e = make();
  uEm26* v = make<uEm26>();
  EXPECT_EQ(e->getKindId(), 0x03002000u);
  EXPECT_EQ(v->getKindId(), 0x03002600u);
  EXPECT_TRUE(v->isKindOf(&uEm20::DTI));
  EXPECT_STREQ(v->getName(), "Em26");
  for (uEm20* u : {e, static_cast<uEm20*>(v)}) {
    EXPECT_EQ(u->mLife, 18000);
    EXPECT_EQ(u->mLifeMax, 18000);
    EXPECT_EQ(u->mAimRate, 0.2f);
    EXPECT_EQ(u->mScrAdj.mRadius, 70.0f);
    EXPECT_EQ(u->mScrAdj.mHeight, 50.0f);
    EXPECT_EQ(u->mScrAdj.mFilter, 0x3fffff00u);
    EXPECT_EQ(u->mScrAdj.mSlopeAngleU, 0.5235988f);
    EXPECT_EQ(u->mScrAdj.mSlopeRaiseD, 10.0f);
    EXPECT_EQ(u->getScrAdjParam(1)[0], 50.0f);
    EXPECT_EQ(u->mAtkGroup, 5);
    EXPECT_EQ(u->mShrinkRegionNum, 9);
    ASSERT_NE(u->mpNet, nullptr);
    EXPECT_EQ(u->mpNet->mpOwner.get(), u);
    EXPECT_EQ(u->getResourceCount(), 13u);
    EXPECT_EQ(u->getActionCount(), 39u);
    EXPECT_EQ(u->mSlopeLean, 0.0f);
  }
  EXPECT_EQ(e->mpShrinkTable[1], 0.6f);
  EXPECT_EQ(e->mpShrinkTable[8], 1.0f);
  EXPECT_EQ(v->mpShrinkTable[1], 0.4f);
  EXPECT_EQ(v->mpShrinkTable[8], 0.5f);
  EXPECT_EQ(e->getEffectListNo(), 0x20);
  EXPECT_EQ(v->getEffectListNo(), 0x26);
  EXPECT_EQ(e->getWeaponItemId(), 344);
  EXPECT_EQ(v->getWeaponItemId(), 375);

  // The variant's own rows, the shared motion list and push-out tree.
  const uWork::ResourceRow* a = e->getResourceTable();
  const uWork::ResourceRow* b = v->getResourceTable();
  EXPECT_STREQ(a[0].mpPath, "pawn\\em\\em20\\model\\em2000");
  EXPECT_STREQ(b[0].mpPath, "pawn\\em\\em26\\model\\em2600");
  EXPECT_STREQ(b[2].mpPath, "pawn\\em\\em20\\soft\\em20");
  EXPECT_STREQ(b[6].mpPath, "pawn\\em\\em20\\motion\\em20");
  EXPECT_EQ(b[6].mpClass, &rMotionList::DTI);
  EXPECT_STREQ(a[9].mpPath, "pawn\\em\\em10\\model\\em10");
  EXPECT_STREQ(b[10].mpPath, "effect\\cef\\em\\em26");
  EXPECT_STREQ(a[12].mpPath, "");

  const uPawn::ActionRow* rows = e->getActionTable();
  const struct {
    u32 mNo;
    const char* mName;
    s32 mArg;
  } named[] = {{0, "cEm20ActWait", 0},       {7, "cEm20ActJump", 7},        {11, "cEm20ActBreakDoorYoko", 0},
               {17, "cEm20ActAtkCombo4", 0}, {23, "cEm20ActAtkCatch", 0},   {27, "cEm20ActAtkHangingSkewer", 0},
               {30, "cEm20ActDmg", 30},      {33, "cEm20ActDmgCombo", 33},  {37, "cEm20ActDieIce", 0},
               {38, "cEmActInterpolation", 0}};
  for (const auto& n : named) {
    EXPECT_STREQ(rows[n.mNo].mpClass->getName(), n.mName) << n.mNo;
    EXPECT_EQ(rows[n.mNo].mArg, n.mArg) << n.mNo;
  }
  for (u32 i = 0; i < 38; ++i) EXPECT_TRUE(rows[i].mpClass->isKindOf(&cEm20Action::DTI)) << i;
}

TEST_F(Em20, SetUpScalesRequestsTheWaitAndAttachesTheWeapon) {
  for (bool variant : {false, true}) {
    uEm20* e = variant ? make<uEm26>() : make();
    // Row 12 is the empty end row the loader stops at.
    pawntest::writeUnreadableRows(e->getResourceTable(), e->getResourceCount() - 1);
    e->setState(cUnit::kStateActive);
    e->init();
    EXPECT_EQ(e->mScale, ZeVector3(1.25f, 1.25f, 1.25f)) << variant;
    EXPECT_EQ(e->mActionNo, 0);
    EXPECT_EQ(e->mbLookAtTarget, 0);
    ASSERT_NE(e->getIntel(), nullptr);
    EXPECT_TRUE(e->getIntel()->isKindOf(&uEmIntel20::DTI));
    EXPECT_EQ(e->getActionTableNum(), 39u);
    // The held item at joint 190, drawn, one to one.
    uPawn* weapon = e->mpWeapon.get();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->getParent(), e);
    EXPECT_EQ(weapon->mParentNo, 190);
    EXPECT_EQ(weapon->mScale, ZeVector3(1, 1, 1));
    EXPECT_TRUE(weapon->isVisible());
    EXPECT_EQ(weapon->mFlags & 0x2000u, 0u);
    // Without a weapon its sounds, effects and groups are skipped.
    e->mpWeapon = nullptr;
    auto* swing = new cEm20ActAtkYoko;
    swing->setOwner(e);
    swing->start();
    swing->playWeaponSe(4);
    swing->weaponGroup(cEm20Action::kGroupSide);
    EXPECT_FALSE(swing->checkWeaponTouch());
    swing->end();
    delete swing;
  }
}

// The chain made from the chain rows solves once a frame (its default is
// twice) and the enemy pass's draw word follows the enemy's render set-up,
// on both units.
TEST_F(Em20, SetUpTunesTheChainAndTheDrawWord) {
  for (bool variant : {false, true}) {
    uEm20* e = variant ? make<uEm26>() : make();
    pawntest::writeUnreadableRows(e->getResourceTable(), e->getResourceCount() - 1);
    e->setState(cUnit::kStateActive);
    e->init();
    const uChainEx* chain = e->getChain();
    ASSERT_NE(chain, nullptr) << variant;
    EXPECT_EQ(chain->mSolve, 1u) << variant;
    EXPECT_EQ(chain->mGravity, 0.98f);
    e->mDrawWord = 0;
    e->initRenderFlags();
    EXPECT_EQ(e->mDrawWord, 0x8018u) << variant;
  }
}

TEST_F(Em20, AttackGroupsNameRowsOfHitTableFive) {
  uEm20* e = make();
  const uEnemy::AttackSetTable* table = e->mpAttackSetTable;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->mNum, 16u);
  // The catch groups carry the player slot bit.
  const s32 slotBits[4] = {1, 2, 4, 8};
  for (u32 g = 8; g < 12; ++g) {
    const uEnemy::AttackEntry* list = table->mppList[g];
    EXPECT_EQ(list[0].mNode, 14);
    EXPECT_EQ(list[0].mParamNo, 4);
    EXPECT_EQ(list[0].mValue, slotBits[g - 8]);
    EXPECT_EQ(list[1].mNode, 15);
    EXPECT_EQ(list[1].mValue, 1024 + slotBits[g - 8]);
    EXPECT_LT(list[2].mNode, 0);
  }
  EXPECT_EQ(table->mppList[2], table->mppList[1]);
  EXPECT_EQ(table->mppList[15], table->mppList[14]);
  EXPECT_EQ(table->mppList[13][0].mValue, 15);
  // Every entry a group names is a row of table 5 (id 5 x 65536 + e).
  for (u32 g = 0; g < table->mNum; ++g)
    for (const uEnemy::AttackEntry* x = table->mppList[g]; x->mNode >= 0; ++x)
      EXPECT_NE(HIT_PARAM::find(u32(uEnemy::makeAttackId(e->mAtkGroup, x->mParamNo))), nullptr) << g;
  EXPECT_EQ(uEnemy::makeAttackId(5, 8), 0x50008);
  EXPECT_EQ(HIT_PARAM::find(0x50009), nullptr);
}

// The story part of stage 114 keeps the enemy above 11,000 life: instant
// kills do not kill up to progress 1328, and below 1329 a hit takes at most
// a fifth of the life and none at 11,000 or less.
TEST_F(Em20, StageGuardFloorsTheLifeAndCapsTheHits) {
  const struct {
    s32 mStage, mProgress;
    s16 mLife;
    s32 mPoints;
    u32 mAttr2;
    s32 mAdjusted;  // after adjustDamage
    s32 mResult;    // the attack block's reaction word
    s32 mTaken;     // calcDamage of the adjusted points
    s16 mLifeAfter;
  } cases[] = {
      {114, 1328, 18000, 500, 0x8000, 500, 0, 500, 18000},      // no kill up to 1328
      {114, 1329, 18000, 500, 0x8000, 18000, 2, 18000, 18000},  // 1329: the full maximum
      {100, 0, 18000, 500, 0x8000, 18000, 2, 18000, 18000},
      {114, 1000, 18000, 9000, 0, 9000, 0, 3600, 18000},        // a fifth of the life
      {114, 1000, 12500, 5000, 0, 5000, 0, 2500, 12500},
      {114, 1328, 11000, 700, 0, 0, 0, 0, 11000},               // at the floor: nothing
      {114, 1328, 10000, 700, 0, 0, 0, 0, 11000},               // below it: set back
      {114, 1329, 10000, 700, 0, 700, 0, 700, 10000},
  };
  for (const auto& c : cases) {
    setProgress(c.mStage, c.mProgress);
    uEm20* e = make();
    e->mLife = c.mLife;
    cAtkParam attack;
    attack.mHitParam.Attribute2 = c.mAttr2;
    s32 points = c.mPoints;
    e->adjustDamage(points, &attack);
    EXPECT_EQ(points, c.mAdjusted) << c.mStage << " " << c.mProgress << " " << c.mLife;
    EXPECT_EQ(attack.mResult, c.mResult) << c.mProgress;
    EXPECT_EQ((attack.mHitParam.Attribute2 & 0x10000000) != 0, c.mResult == 2) << c.mProgress;
    DmgInfo record;
    record.DmgPoint = points;
    EXPECT_EQ(e->calcDamage(&record), c.mTaken) << c.mStage << " " << c.mProgress << " " << c.mLife;
    EXPECT_EQ(e->mLife, c.mLifeAfter) << c.mProgress;
  }
  // Attribute bit 2 asks for the light reaction.
  setProgress(0, 0);
  uEm20* e = make();
  cAtkParam attack;
  attack.mHitParam.Attribute3 = 0x2;
  s32 points = 10;
  e->adjustDamage(points, &attack);
  EXPECT_EQ(attack.mResult, 1);
  EXPECT_EQ(points, 10);
}

// The sequence through the hit pass: life 12,500 takes 2,500 of a
// 5,000 hit, then a hit at 10,000 deals nothing and sets 11,000.
TEST_F(Em20, StageGuardSequenceThroughTheHitRecord) {
  setProgress(114, 1000);
  uEm20* e = make();
  e->mLife = 12500;
  DmgInfo record;
  record.Flag = true;
  record.DmgPoint = 5000;
  e->takeDamage(&record, e->calcDamage(&record));
  EXPECT_EQ(e->mLife, 10000);
  cAtkParam attack;
  s32 points = 5000;
  e->adjustDamage(points, &attack);
  EXPECT_EQ(points, 0);
  EXPECT_EQ(e->mLife, 11000);
}

TEST_F(Em20, OnHitRaisesTheBitsAndDecidesTheOrdinaryReaction) {
  const u32 kEnemyClass = 0x03001000;  // an enemy attacker: weapon category non-zero
  const struct {
    const char* mWhat;
    u32 mA1, mA2;
    bool mLiveEnemyAttacker;
    u32 mActFlag;
    u32 mBits;
    u8 mShrink, mHeavy, mFreeze;
    bool mOrdinary;
  } cases[] = {
      {"plain", 0, 0, false, 0, 0, 0, 0, 0, true},
      {"in a reaction", 0, 0, false, 1, 0, 0, 0, 0, false},
      {"flag 2", 0, 0x2, false, 0, 0x1, 0, 0, 0, false},
      {"burst", 0x200, 0, false, 0, 0x8, 1, 0, 0, false},
      {"burst with knock", 0x200, 0x1000000, false, 0, 0x18, 1, 0, 0, false},
      {"heavy second word", 0x8000, 0, false, 0, 0, 0, 1, 0, true},
      {"blow", 0, 0x4000000, false, 0, 0x4, 1, 0, 0, false},
      {"shock", 0, 0x2000000, false, 0, 0x4, 1, 0, 0, false},
      {"weapon freeze", 0, 0x8000000, true, 0, 0x4, 1, 0, 1, false},
      {"weapon knock", 0, 0x1000000, true, 0, 0x10, 1, 0, 0, false},
      {"weapon heavy pair", 0, 0x88000, true, 0, 0x20, 1, 0, 0, false},
      {"weapon stagger", 0, 0x800000, true, 0, 0, 1, 0, 0, false},
  };
  for (const auto& c : cases) {
    uEm20* e = make();
    e->mActFlag = c.mActFlag;
    DmgInfo record;
    record.Flag = true;
    record.Attribute1 = c.mA1;
    record.Attribute2 = c.mA2;
    record.NodeNo = 255;
    if (c.mLiveEnemyAttacker) {
      inteltest::TestEnemy* attacker = mWorld.makeEnemy({0, 0, 0});
      record.setAttacker(attacker);
      record.mAttackerKindId = kEnemyClass;
    }
    EXPECT_TRUE(e->onHit(&record)) << c.mWhat;  // the points are always taken
    EXPECT_EQ(e->mDmgReq, c.mBits) << c.mWhat;
    EXPECT_EQ(e->mIsShrink, c.mShrink) << c.mWhat;
    EXPECT_EQ(e->mbHitHeavy, c.mHeavy) << c.mWhat;
    EXPECT_EQ(e->mbHitFreeze, c.mFreeze) << c.mWhat;
    EXPECT_EQ(e->mbOrdinaryHit != 0, c.mOrdinary) << c.mWhat;
  }
}

TEST_F(Em20, APlayersFlagTwoHitMarksItsSlotAndGivesNoFlinch) {
  uEm20* e = make();
  uPlayer* player = mWorld.player(2);
  ASSERT_NE(player, nullptr);
  DmgInfo record;
  record.Flag = true;
  record.Attribute2 = 0x2;
  record.NodeNo = 255;
  record.setAttacker(player);
  e->mShrinkDmg = 30.0f;
  e->onHit(&record);
  EXPECT_EQ(e->mDmgReq, 0x1u | (0x40u << 2));
  EXPECT_FALSE(e->mbOrdinaryHit);
  e->mShrinkDmg = 55.0f;  // as the part flinch would add
  e->onHitApplied(&record);
  EXPECT_EQ(e->mShrinkDmg, 30.0f);
}

TEST_F(Em20, HitSoundByWeaponCategory) {
  const struct {
    u32 mCategory;
    s32 mSe;
  } cases[] = {{1, 251}, {2, 251}, {4, 260}, {128, 260}, {0x8000, 260}, {0x20000, 260}, {0, -1}, {0x100, -1}};
  for (const auto& c : cases) EXPECT_EQ(uEm20::selectHitSe(c.mCategory), c.mSe) << c.mCategory;
}

TEST_F(Em20, SlopeTargetIsTheSignedFloorAngleInTheYawFrame) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 s = std::sin(0.3f), c = std::cos(0.3f);
  const struct {
    ZeVector3 mNormal;
    f32 mYaw;
    f32 mWant;
  } cases[] = {
      {{0, 1, 0}, 0.0f, 0.0f},      {{0, 0, 0}, 0.0f, 0.0f},       {{nan, 1, 0}, 0.0f, 0.0f},
      {{0, c, s}, 0.0f, 0.3f},      {{0, c, -s}, 0.0f, -0.3f},     {{0, c, s}, 3.14159265f, -0.3f},
      {{s, c, 0}, 1.5707964f, 0.3f}, {{0, 2 * c, 2 * s}, 0.0f, 0.3f},
  };
  for (const auto& k : cases)
    EXPECT_NEAR(uEm20::getSlopeTarget(k.mNormal, k.mYaw), k.mWant, 1e-5f) << k.mNormal.x << " " << k.mYaw;
  // At most 6 degrees a frame step: 3 degrees at step 0.5, 12 at step 2.
  EXPECT_FLOAT_EQ(uEm20::stepLean(0.0f, 1.0f, 1.0f), 0.10471976f);
  EXPECT_FLOAT_EQ(uEm20::stepLean(0.0f, 1.0f, 0.5f), 0.05235988f);
  EXPECT_FLOAT_EQ(uEm20::stepLean(0.0f, -1.0f, 2.0f), -0.20943952f);
  EXPECT_FLOAT_EQ(uEm20::stepLean(0.9f, 0.95f, 1.0f), 0.95f);
}

TEST_F(Em20, LeanDropsAtOnceWhenNoActionAsks) {
  uEm20* e = make();
  e->mSlopeLean = 0.3f;
  e->mbSlopeLean = 0;
  e->updateWorldMatrix();
  EXPECT_EQ(e->mSlopeLean, 0.0f);
  // Without a root joint nothing changes.
  e->mSlopeLean = 0.3f;
  e->mbSlopeLean = 1;
  e->updateWorldMatrix();
  EXPECT_EQ(e->mSlopeLean, 0.3f);
}

TEST_F(Em20, StuckWeaponSoundsOnlyWhenTheTouchedEnemyTookNoHit) {
  uEm20* e = make();
  inteltest::TestEnemy* weapon = mWorld.makeEnemy({0, 0, 0});
  inteltest::TestEnemy* stuck = mWorld.makeEnemy({50, 0, 0});
  e->mpWeapon = weapon;
  e->mpStuckEnemy = stuck;
  // The sound plays on the weapon (a test enemy here plays none); the bit
  // goes with it.
  const struct {
    u8 mHit;
    bool mSounds;
  } cases[] = {{1, false}, {0, true}};
  for (const auto& c : cases) {
    e->mButtonSkip = uEm20::kStuckWeaponBit | 0x4;
    stuck->mIsHit = c.mHit;
    e->moveAfter();
    EXPECT_EQ((e->mButtonSkip & uEm20::kStuckWeaponBit) == 0, c.mSounds) << int(c.mHit);
    EXPECT_EQ(e->mButtonSkip & 0x4, 0x4u);
  }
  // Without a weapon the bit stays.
  e->mpWeapon = nullptr;
  e->mButtonSkip = uEm20::kStuckWeaponBit;
  stuck->mIsHit = 0;
  e->moveAfter();
  EXPECT_EQ(e->mButtonSkip, uEm20::kStuckWeaponBit);
}

}  // namespace
}  // namespace em20unittest
