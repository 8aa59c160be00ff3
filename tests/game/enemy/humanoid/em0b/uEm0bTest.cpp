// The 0b parasite unit: construction values and rows, set-up by the appear
// type, the scale rule, the hit hooks (damage adjustment, damage kinds, hit
// sound), the range clamp and the spawn from a dying host.
#include "game/enemy/humanoid/em0b/uEm0b.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/intel/uEmIntel0b.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetEm0b.h"
#include "game/pawn/hit/DmgInfo.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace {

// Checks the 0b unit itself, apart from the running of its actions: what construction and
// placement leave in it, and the hooks that damage, scale and spawning go through. Tests that need
// a unit create it through the enemy manager in a world built anew for each test. The static hooks
// are called directly, without a world. Most tests are tables whose rows pit two rules against
// each other, so the order in which a hook tries its rules is part of what they hold fixed.
class Em0b : public testing::Test {
protected:
  uEm0b* make() {
    auto* e = static_cast<uEm0b*>(sEnemy::get()->create(&uEm0b::DTI, sEnemy::kMoveLine, true, 1));
    // EXPECT rather than ASSERT, because gtest's fatal assertions can return only from functions
    // without a result.
    EXPECT_NE(e, nullptr);
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em0b, ConstructionValuesAndRows) {
  uEm0b* e = make();
  EXPECT_EQ(e->getKindId(), 0x03000b00u);
  EXPECT_EQ(e->mLife, 1000);
  EXPECT_EQ(e->mLifeMax, 1000);
  EXPECT_EQ(e->mSex, 0);
  EXPECT_FALSE(e->isDraw());
  EXPECT_EQ(e->mBlendMixRate, 0.2f);
  EXPECT_EQ(e->mBlendDirRate, 0.2f);
  EXPECT_EQ(e->mTargetJointNo[0], 15);
  EXPECT_EQ(e->mTargetJointNo[1], 16);
  EXPECT_EQ(e->mScrAdj.mRadius, 40.0f);
  EXPECT_EQ(e->mScrAdj.mHeight, 100.0f);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
  EXPECT_EQ(e->getScrAdjParam(1)[0], 50.0f);
  EXPECT_EQ(e->getScrAdjParam(1)[1], 5.0f);
  EXPECT_EQ(e->mHit.getPartNo(1), 1);
  EXPECT_EQ(e->mAtkGroup, 2);
  ASSERT_NE(e->mpNet, nullptr);
  EXPECT_EQ(e->mpNet->mpOwner.get(), e);

  // Fatal, since the rows below are indexed directly and a shorter table would be read past its
  // end.
  ASSERT_EQ(e->getResourceCount(), 10u);
  const uWork::ResourceRow* rows = e->getResourceTable();
  EXPECT_STREQ(rows[0].mpPath, "pawn\\em\\em0b\\model\\em0b00");
  EXPECT_EQ(rows[1].mpClass, &rMotionList::DTI);
  EXPECT_STREQ(rows[2].mpPath, "pawn\\em\\em0b\\model\\Em0b");
  EXPECT_STREQ(rows[9].mpPath, "effect\\cef\\em\\em0b");

  ASSERT_EQ(e->getActionCount(), 29u);
  const uPawn::ActionRow* actions = e->getActionTable();
  // A sample of the 29 rows. Where one class serves several actions, the argument is the action's
  // own number and tells it which one it runs, as the turn does with 5, 6 and 7; the others get 0.
  const struct {
    u32 mNo;
    const char* mName;
    s32 mArg;
  } named[] = {{0, "cEm0bActWait", 0},         {3, "cEm0bActStep", 3},          {7, "cEm0bActTurn", 7},
               {9, "cEm0bActJumpOver", 0},     {13, "cEm0bActAtkCatchHit", 13}, {15, "cEm0bActAtkCatchLoop", 15},
               {18, "cEm0bActDieCatchBomb", 18}, {21, "cEm0bActDmgBlown", 21},  {23, "cEm0bActAtkCatchEnd", 23},
               {26, "cEm0bActDieFreeze", 0},   {28, "cEm0bActAppear", 0}};
  for (const auto& n : named) {
    EXPECT_STREQ(actions[n.mNo].mpClass->getName(), n.mName) << n.mNo;
    EXPECT_EQ(actions[n.mNo].mArg, n.mArg) << n.mNo;
  }
  for (u32 i = 0; i < 29; ++i) EXPECT_TRUE(actions[i].mpClass->isKindOf(&cEm0bAction::DTI)) << i;
}

TEST_F(Em0b, SetUpByAppearTypeFromThePlacement) {
  // Only type 0 is drawn and waiting straight after init. Types 4 and 1 start hidden in action 28,
  // the appear action, which decides when they are shown.
  const struct {
    s32 mAppear;
    bool mDrawn;
    s32 mAction;
  } cases[] = {{0, true, 0}, {4, false, 28}, {1, false, 28}};
  pawntest::writeUnreadableRows(uEm0b::DTI);
  for (const auto& c : cases) {
    uEm0b* e = make();
    cSetInfoEm0b record;
    ZePropertyList props;
    record.registerProperties(&props);
    ZeProperty* appear = props.findProperty(ZeProperty::kS32, "Appear Type");
    ASSERT_NE(appear, nullptr);
    record.mAppearType = c.mAppear;
    // The type travels through the placement record, as a placed enemy's would, and must be on the
    // unit before init, which picks the first action from it.
    record.applyToUnit(e);
    EXPECT_EQ(e->mAppearType, c.mAppear);
    e->setState(cUnit::kStateActive);
    e->init();
    EXPECT_EQ(e->isDraw(), c.mDrawn) << c.mAppear;
    EXPECT_EQ(e->mActionNo, c.mAction) << c.mAppear;
    EXPECT_EQ(e->mScale.x, 1.2f);
    ASSERT_NE(e->getIntel(), nullptr);
    EXPECT_TRUE(e->getIntel()->isKindOf(&uEmIntel0b::DTI));
  }
}

TEST_F(Em0b, ScaleIsOneOnlyWhileLatchedAndKeptWhileDying) {
  uEm0b* e = make();
  // Pairs 11/12 and 15/16 straddle the two ends of the latched range. While alive, each row starts
  // from the opposite scale, so an afterAction that did nothing would fail. With state bit 1, the
  // one the die action raises, the scale stays: action 0 keeps 1.0 and action 13 keeps 1.2.
  const struct {
    s32 mAction;
    u32 mState;
    f32 mBefore, mAfter;
  } cases[] = {{11, 0, 1.0f, 1.2f}, {12, 0, 1.2f, 1.0f}, {15, 0, 1.2f, 1.0f},
               {16, 0, 1.0f, 1.2f}, {0, 1, 1.0f, 1.0f},  {13, 1, 1.2f, 1.2f}};
  for (const auto& c : cases) {
    e->mActionNo = c.mAction;
    e->mStateFlag = c.mState;
    e->mScale = {c.mBefore, c.mBefore, c.mBefore};
    e->afterAction();
    EXPECT_EQ(e->mScale.y, c.mAfter) << c.mAction << " " << c.mState;
  }
}

TEST(Em0bHooks, DamageAdjustmentByAttributes) {
  // Bit 0x8000 of the second word raises 10 to 60 with result 1, but 0x200 in the first word or
  // 0x2000000 in the second is tried before it and leaves the damage at 10 with result 2. Bit
  // 0x100 does not hold the raise back.
  const struct {
    u32 mA1, mA2;
    s32 mDamage, mResult;
  } cases[] = {{0x200, 0x8000, 10, 2},  {0, 0x2000000, 10, 2}, {0, 0x2008000, 10, 2},
               {0, 0x8000, 60, 1},      {0x100, 0x8000, 60, 1}, {0, 0, 10, 0}};
  for (const auto& c : cases) {
    s32 damage = 10, result = 0;
    uEm0b::adjustDamage(damage, c.mA1, c.mA2, &result);
    EXPECT_EQ(damage, c.mDamage) << std::hex << c.mA1 << " " << c.mA2;
    EXPECT_EQ(result, c.mResult) << std::hex << c.mA1 << " " << c.mA2;
  }
}

TEST_F(Em0b, OnHitRecordsTheFirstMatchingKindAndItsSystemSound) {
  uEm0b* e = make();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  // The order differs from the damage adjustment: for 0x2008000 the 0x8000 bit wins here, giving a
  // blow and sound 503 instead of kind 1. 0x1000000 beats 0x8000, so that pair sounds 501, and
  // freeze (0x8000000) beats the burst of 0x200. The last row shows that blow and freeze can be
  // set together.
  const struct {
    u32 mA1, mA2;
    u8 mBlow, mFreeze, mBurst;
    u32 mKind;
    s32 mSystemSe;  // -1 none
  } cases[] = {
      {0x40, 0, 1, 0, 0, 0, -1},           {0, 0x1000000, 1, 0, 0, 0, 501},     {0, 0x1008000, 1, 0, 0, 0, 501},
      {0, 0x4000000, 1, 0, 0, 0, -1},      {0, 0x8000, 1, 0, 0, 0, 503},        {0, 0x2008000, 1, 0, 0, 0, 503},
      {0x200, 0x8000000, 0, 1, 0, 0, -1},  {0, 0x2000000, 0, 0, 0, 1, -1},      {0x200, 0, 0, 0, 1, 0, -1},
      {0x10000000, 0x8000000, 1, 1, 0, 0, -1},
  };
  // One unit takes all the hits, so onHit must also clear what the previous one set: the freeze
  // row follows a blow row and expects mbDmgBlow to be 0.
  for (const auto& c : cases) {
    const u32 before = sound->mSystemSeNum;
    DmgInfo record;
    record.Attribute1 = c.mA1;
    record.Attribute2 = c.mA2;
    EXPECT_FALSE(e->onHit(&record));
    EXPECT_EQ(e->mbDmgBlow, c.mBlow) << std::hex << c.mA1 << " " << c.mA2;
    EXPECT_EQ(e->mbDmgFreeze, c.mFreeze) << std::hex << c.mA1 << " " << c.mA2;
    EXPECT_EQ(e->mbDmgBurst, c.mBurst) << std::hex << c.mA1 << " " << c.mA2;
    EXPECT_EQ(e->mDmgKind, c.mKind) << std::hex << c.mA1 << " " << c.mA2;
    EXPECT_EQ(sound->mSystemSeNum - before, c.mSystemSe < 0 ? 0u : 1u) << std::hex << c.mA2;
    // The sound number is compared only when a sound is due; for the other rows the unchanged
    // count is the proof.
    if (c.mSystemSe >= 0) {
      EXPECT_EQ(sound->mLastSystemSe, c.mSystemSe);
    }
  }
}

TEST(Em0bHooks, HitSoundByCategoryThenPlayerAttack) {
  // The category is compared as a whole number, not as bits: 3 matches neither 1 nor 2, and
  // 0xfffffff matches nothing. Without a match the attack number decides, and only for a player:
  // 36, 51 and 66 give 251, while 21 and 0 give -1, no sound.
  const struct {
    u32 mCategory;
    bool mByPlayer;
    s32 mAttack, mSe;
  } cases[] = {{1, false, 0, 251},        {2, false, 0, 251},       {4, false, 0, 260},     {128, false, 0, 260},
               {0x8000, false, 0, 260},   {0x20000, false, 0, 260}, {0x100, true, 36, 251}, {0xfffffff, true, 66, 251},
               {0xfffffff, true, 21, -1}, {0, false, 20, -1},       {0, true, 51, 251},     {3, true, 0, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(uEm0b::selectHitSe(c.mCategory, c.mByPlayer, c.mAttack), c.mSe) << std::hex << c.mCategory;
}

TEST(Em0bHooks, ClampToRangeEitherOrder) {
  // The two bounds may come in either order: 7 against 1 and 4 gives 4, and 5 against 3 and 1
  // gives 3. Equal bounds return that value.
  const struct {
    f32 a, b, c, r;
  } cases[] = {{5, 3, 1, 3}, {0, 3, 1, 1}, {2, 3, 1, 2}, {-2, 4, 1, 1}, {7, 1, 4, 4}, {2, 2, 2, 2}};
  for (const auto& c : cases) EXPECT_EQ(uEm0b::clampToRange(c.a, c.b, c.c), c.r) << c.a << " " << c.b << " " << c.c;
}

TEST_F(Em0b, SpawnFromHostTakesAnglesFinitePositionLinkAndNextWorkId) {
  EXPECT_EQ(uEm0b::spawnFromHost(nullptr), nullptr);
  sEnemy* enemies = sEnemy::get();
  uEnemy* host = mWorld.makeEnemy({10, 20, 30}, 1.5f);
  host->mSetGroup = 3;
  host->mSetNo = 17;
  ASSERT_NE(host->mWorkId, 0u);
  uEm0b* e = uEm0b::spawnFromHost(host);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mPos, ZeVector3(10, 20, 30));
  EXPECT_NEAR(e->getAngle().y, 1.5f, 1e-5f);
  EXPECT_EQ(e->mSetGroup, 3);
  EXPECT_EQ(e->mSetNo, 17);
  // The spawned unit takes the id right after its host's, so the numbering of work ids must leave
  // that place for it.
  EXPECT_EQ(e->mWorkId, host->mWorkId + 1);
  EXPECT_EQ(e->mAppearType, 0);

  uEnemy* lost = mWorld.makeEnemy({0, 0, 0});
  // A host whose position is not a number must still give a unit, but with a finite position of
  // its own.
  lost->mPos = {std::numeric_limits<f32>::quiet_NaN(), 0, 0};
  const u32 own = lost->mWorkId;
  // The host gets the last id of the table, so n + 1 equals the table's size and the spawned unit
  // must fall back to 0.
  lost->mWorkId = u32(enemies->getWorkIdNum() - 1);  // n + 1 lies past the table
  uEm0b* kept = uEm0b::spawnFromHost(lost);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(std::isfinite(kept->mPos.x));
  EXPECT_EQ(kept->mWorkId, 0u);
  // Puts back the id the host was created with, so that the borrowed one does not outlast the
  // check.
  lost->mWorkId = own;
}

}  // namespace
