// The weapon unit's record, defaults, property page, action rows, motion
// variants, parameter reads, resources, placement and erase request.
#include "game/pawn/weapon/uWeapon.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/cItAction.h"
#include "game/pawn/weapon/cWpAction.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace {

using namespace weapontest;

class WeaponUnit : public WeaponRig {};

TEST_F(WeaponUnit, DefaultsAndTheAbstractRecord) {
  EXPECT_TRUE(uWeapon::DTI.isAbstract());
  uWeapon* weapon = make(0x101);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->RotAdd, 20.0f);
  EXPECT_EQ(weapon->RotSub, 10.0f);
  EXPECT_EQ(weapon->RotLim, 20.0f);
  EXPECT_EQ(weapon->mBarrelAxis, 2);
  for (u32 se : weapon->mBarrelSe) EXPECT_EQ(se, uWeapon::kNoSound);
  EXPECT_EQ(weapon->mHeatColumn, 1);
  EXPECT_EQ(weapon->mFadeDrawByte, 1);
  EXPECT_EQ(weapon->mMuzzleEffect, 0);
}

TEST_F(WeaponUnit, PropertyPageInOrderWithItsTabs) {
  uWeapon* weapon = make(0x101);
  ZePropertyList list;
  weapon->registerProperties(&list);
  struct Want {
    const char* mName;
    u16 mType;
    // The accessor bit is masked off the actual attribute before the comparison, so an entry may
    // use an accessor or not.
    u16 mAttr;  // accessor bit left out
    u32 mCount;
  };
  const Want want[] = {
      {"WeaponMember", ZeProperty::kPageBegin, 2, 0}, {"mbBulletEmpty", ZeProperty::kBool, 0, 1},
      {"mbSymmetry", ZeProperty::kBool, 0, 1},        {"ChainEx", ZeProperty::kClassRef, 16, 0},
      {"Barrel", ZeProperty::kGroup, 6, 0},           {"RotAng\t", ZeProperty::kF32, 0, 1},
      {"RotSpd\t", ZeProperty::kF32, 0, 1},           {"RotAdd\t", ZeProperty::kF32, 0, 1},
      {"RotSub\t", ZeProperty::kF32, 0, 1},           {"RotLim\t", ZeProperty::kF32, 0, 1},
      {"bRot\t\t", ZeProperty::kBool, 0, 1},          {"JointNo\t", ZeProperty::kU32, 0, 1},
      {"", ZeProperty::kGroupEnd, 2, 0},              {"OverHeat", ZeProperty::kGroup, 6, 0},
      {"Enable\t\t", ZeProperty::kBool, 0, 1},        {"Now\t\t\t", ZeProperty::kBool, 0, 1},
      {"Add\t\t\t", ZeProperty::kBool, 0, 1},         {"TimerUp\t\t\t", ZeProperty::kF32, 32, 3},
      {"TimerDownOvh\t", ZeProperty::kF32, 32, 3},    {"TimerDownNml\t", ZeProperty::kF32, 32, 3},
      {"TimerNow\t\t", ZeProperty::kF32, 0, 1},       {"", ZeProperty::kGroupEnd, 2, 0},
      {"SeType\t\t", ZeProperty::kU8, 0, 1},          {"", ZeProperty::kPageEnd, 2, 0},
  };
  // Starting at the count makes a missing page fail cleanly: first + 24 can then never equal the
  // count, so the check below stops the test before getAt reads past the end.
  u32 first = list.count();
  for (u32 i = 0; i < list.count(); ++i)
    if (list.getAt(i)->mType == ZeProperty::kPageBegin && std::string(list.getAt(i)->mpName) == "WeaponMember")
      first = i;
  // Besides bounding the loop, this requires the weapon's page to be the last thing registered,
  // with nothing after its page end.
  ASSERT_EQ(first + std::size(want), list.count());
  for (u32 i = 0; i < std::size(want); ++i) {
    const ZeProperty* p = list.getAt(first + i);
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(p->mpName), want[i].mName);
    EXPECT_EQ(p->mType, want[i].mType);
    EXPECT_EQ(p->mAttribute & ~ZeProperty::kAttrAccessor, want[i].mAttr);
    // Only the arrays have their count compared, which means the three timers of 3 elements. The 0
    // and 1 entries in the table are not checked.
    if (want[i].mCount > 1) {
      EXPECT_EQ(p->mCount, want[i].mCount);
    }
  }
}

TEST_F(WeaponUnit, TwentyNineActionRows) {
  uWeapon* weapon = make(0x101);
  // Stops the test if the size is wrong, so that the fixed indexes up to rows[28] stay inside the
  // table.
  ASSERT_EQ(weapon->getActionCount(), 29u);
  const uPawn::ActionRow* rows = weapon->getActionTable();
  EXPECT_EQ(rows[0].mpClass, &cItAction_it_act_wait::DTI);
  EXPECT_EQ(rows[4].mpClass, &cItAction_it_act_drop::DTI);
  EXPECT_EQ(rows[5].mpClass, &cWpAction_wp_act_wait::DTI);
  EXPECT_EQ(rows[6].mpClass, &cWpAction_wp_act_ready_begin::DTI);
  EXPECT_EQ(rows[6].mArg, 0);
  // Rows 6 and 7 share one action class and differ only in their argument, so comparing the class
  // alone would not catch a swap.
  EXPECT_EQ(rows[7].mpClass, &cWpAction_wp_act_ready_begin::DTI);
  EXPECT_EQ(rows[7].mArg, 7);
  EXPECT_EQ(rows[10].mpClass, &cWpAction_wp_act_fire::DTI);
  EXPECT_EQ(rows[19].mpClass, &cWpAction_wp_act_gunemp_ready_loop::DTI);
  EXPECT_EQ(rows[27].mpClass, &cWpAction_wp0d_act_fire_erase::DTI);
  EXPECT_EQ(rows[28].mpClass, &cWpAction_wp_act_halloran_wait::DTI);
  EXPECT_EQ(weapon->getActionTableNum(), 29u);
  // The dummy is registered but has no row.
  for (u32 i = 0; i < 29; ++i) EXPECT_NE(rows[i].mpClass, &cWpAction_wp_act_dummy::DTI);
}

// ---- Motion variants

TEST_F(WeaponUnit, MotionNumbersResolveToTheVariantsTheModelHas) {
  // The asked number holds the list in its high byte and the index in its low byte, so 0x102 is
  // index 2 of list 1. An empty gun adds 1 and a woman's hold adds 20, each only if the model has
  // the result: 2 becomes 3, then 23, which is 0x117. An index that is missing falls back to 0
  // below 20, and is kept from 20 up.
  const struct {
    std::vector<u32> mModel;  // list 1 holds these indexes
    bool mEmpty;
    Holder mHolder;
    bool mHeld;
    u32 mAsk;
    u32 mWant;
  } cases[] = {
      {{0, 2, 3, 23}, true, Holder::kWoman, true, 0x102, 0x117},   // empty, then her variant
      {{0, 2, 3}, true, Holder::kWoman, true, 0x102, 0x103},       // no 1/23: the empty one
      {{0, 2, 3, 23}, true, Holder::kMan, true, 0x102, 0x103},     // his: no sex variant
      {{0, 2, 3, 23}, false, Holder::kWoman, false, 0x102, 0x102}, // not held by a player
      {{0, 2, 22}, false, Holder::kWoman, true, 0x102, 0x116},     // full: 2 + 20
      {{0, 2}, false, Holder::kMan, true, 0x105, 0x100},           // missing below 20: 0
      {{0, 2}, false, Holder::kMan, true, 0x119, 0x119},           // 25 kept though missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mWant);
    std::vector<std::optional<motionWriter::Motion>> empty;
    // List 1 carries the case's motions; list 0 stays empty.
    uWeapon* weapon = make(0x101, empty);
    rMotionList* list = new rMotionList;
    ASSERT_TRUE(loadBytes(*list, motionWriter::buildLmt(weaponBuild::weaponMotions(c.mModel))));
    weapon->setMotionList(list, 1);
    weapon->mbBulletEmpty = c.mEmpty;
    // In the case that is not held, the holder column has no effect: it names the woman, yet the
    // plain 0x102 is expected.
    if (c.mHeld) hold(weapon, c.mHolder);
    EXPECT_EQ(weapon->resolveMotionNo(c.mAsk), c.mWant);
    // The weapon lets go of the list before the test drops its own reference to it.
    weapon->setMotionList(nullptr, 1);
    list->release();
  }
}

TEST_F(WeaponUnit, SymmetricWeaponsPlayMirrored) {
  uWeapon* weapon = make(0x101);
  weapon->mbSymmetry = 1;
  EXPECT_TRUE(weapon->playLayerMotion(1, 2, 0.0f, 0.0f, 1.0f, uWeapon::kMotionLoop));
  EXPECT_EQ(weapon->mMotion[1].mMotionNo, 2);
  // The mirror bit is added to the caller's attributes rather than replacing them, so the loop bit
  // must survive as well.
  EXPECT_TRUE(weapon->mMotion[1].mAttr & uWeapon::kMotionMirror);
  EXPECT_TRUE(weapon->mMotion[1].mAttr & uWeapon::kMotionLoop);
}

// ---- Parameter rows

TEST_F(WeaponUnit, RangeLevelAndDecayFromTheRow) {
  sParameter::WEAPON_INFO_STRUCT& row = const_cast<sParameter::WEAPON_INFO_STRUCT&>(*sParameter::findWeaponInfo(0x101));
  // This fixture has no TearDown to restore the shared row, so the test does it by hand. Only
  // EXPECT checks stand between the edit and the restore, since an ASSERT that failed there would
  // return early and leave the edited row to later tests.
  const sParameter::WEAPON_INFO_STRUCT saved = row;
  row.mRange.mD[0] = 300.0f;
  row.mRange.mD[1] = 600.0f;
  row.mDecay.mD[0] = 0.5f;
  row.mDecay.mD[1] = 0.25f;
  const u32 kind = uItem::kindWordOf(0x101);
  const struct {
    f32 mDistance;
    s32 mLevel;
    f32 mDecay;
  } cases[] = {{299.0f, 0, 1.0f}, {300.0f, 1, 0.5f}, {599.0f, 1, 0.5f}, {600.0f, 2, 0.25f}};
  // Reaching a threshold already counts: 299 is level 0 and 300 is level 1. Level 0 has no decay
  // entry and scales by 1, while level 1 reads mDecay.mD[0] and level 2 reads mDecay.mD[1].
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDistance);
    EXPECT_EQ(uWeapon::getRangeLevel(kind, c.mDistance), c.mLevel);
    EXPECT_EQ(uWeapon::getDecayScale(kind, c.mDistance), c.mDecay);
  }
  // The second threshold is still 600, so 400 tests the zero alone. Taken as an ordinary distance,
  // zero would already be passed and give level 1.
  row.mRange.mD[0] = 0.0f;  // a zero threshold never reaches
  EXPECT_EQ(uWeapon::getRangeLevel(kind, 400.0f), 0);
  row = saved;
  // No row: level 0, decay 1.
  EXPECT_EQ(uWeapon::getRangeLevel(uItem::kindWordOf(0x201), 1e6f), 0);
  // A distance of 1e6 lies far past the thresholds used above, so the neutral result comes from
  // the absent row and not from being close.
  EXPECT_EQ(uWeapon::getDecayScale(uItem::kindWordOf(0x201), 1e6f), 1.0f);
  EXPECT_EQ(uWeapon::getRangeLevel(0x01000000, 1e6f), 0);
}

TEST_F(WeaponUnit, LevelColumnsOutsideTheRowReadZero) {
  EXPECT_EQ(uWeapon::getLevelReload(0x103, 3),
            sParameter::getWeaponLevelParam(&sParameter::WEAPON_LEVEL_STRUCT::mReloadSpeed, 0x103, 3));
  // kLevelNum is the first column past the end and -1 the one before the start; both read as 0
  // instead of reaching outside the row.
  EXPECT_EQ(uWeapon::getLevelCritical(0x103, s32(sParameter::kLevelNum)), 0.0f);
  EXPECT_EQ(uWeapon::getLevelThrough(0x103, -1), 0.0f);
  EXPECT_EQ(uWeapon::getLevelPower(0x150, 0), 0.0f);  // an enemy weapon has no level row
}

// ---- Resources

TEST_F(WeaponUnit, ResourcesGoToTheChainTheTwoTablesAndThePawn) {
  uWeapon* weapon = make(0x101);
  rChain* chain = new rChain;
  EXPECT_TRUE(weapon->setResource(chain, 0));
  uChainEx* unit = weapon->getChainEx();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(mUnits->getLine(uWeapon::kChainLine)->getTop(), unit);
  EXPECT_TRUE(unit->isFix());
  EXPECT_EQ(unit->mpTargetModel.get(), weapon);

  // A missing first table keeps the second table's place.
  EXPECT_TRUE(weapon->onResourceMissing(&rSoundMotionSe::DTI));
  // The hook answers true for the sound table, whose place has to be kept, and false for the
  // chain.
  EXPECT_FALSE(weapon->onResourceMissing(&rChain::DTI));
  rSoundMotionSe* b = new rSoundMotionSe;
  // The table lands in slot 1 although 0 is passed, because the missing one already took slot 0.
  // The count of 2 therefore includes an empty slot, and a reader of mSoundMotion must expect
  // null.
  EXPECT_TRUE(weapon->setResource(b, 0));
  EXPECT_EQ(weapon->mSoundMotion[0].get(), nullptr);
  EXPECT_EQ(weapon->mSoundMotion[1].get(), b);
  EXPECT_EQ(weapon->mSoundMotionNum, 2);

  // The erase path lets the chain go.
  weapon->preDelete();
  // preDelete drops the weapon's link, clears the fix and marks the unit for killing. The unit is
  // not freed at that point, so its state can still be read through the local pointer.
  EXPECT_EQ(weapon->getChainEx(), nullptr);
  EXPECT_FALSE(unit->isFix());
  EXPECT_EQ(unit->getState(), cUnit::kStateKill);
  chain->release();
  b->release();
}

TEST_F(WeaponUnit, AKilledChainReadsAsNone) {
  uWeapon* weapon = make(0x101);
  rChain* chain = new rChain;
  weapon->setResource(chain, 0);
  ASSERT_NE(weapon->getChainEx(), nullptr);
  uChainEx* unit = weapon->getChainEx();
  // The unit is taken off its line before it is deleted, so the line keeps no pointer to freed
  // memory. The weapon is not told, and getChainEx must still return null rather than the old
  // address.
  mUnits->removeUnit(unit);
  delete unit;
  EXPECT_EQ(weapon->getChainEx(), nullptr);
  chain->release();
}

// ---- Placement and erase

TEST_F(WeaponUnit, PlacedWeaponsRestByTheirIdAndSetType) {
  const struct {
    u32 mId;
    bool mAuto;
    u16 mSetType;
    bool mDropped;
    // A height of 0 is not the same as nan: 0x10A rests without a raise but still gets the turned
    // offset, while nan means the offset is ignored too.
    f32 mRaise;  // nan: exactly "Pos"
  } cases[] = {
      {0x13E, true, cItemSetInfo::kSetEnemyDrop, false, 4.5f}, {0x10A, true, cItemSetInfo::kSetEnemyDrop, false, 0.0f},
      {0x107, true, cItemSetInfo::kSetEnemyDrop, false, 5.75f}, {0x101, true, cItemSetInfo::kSetEnemyDrop, false, 7.0f},
      {0x101, true, cItemSetInfo::kSetFree, true, 7.0f},          {0x101, true, cItemSetInfo::kSetFree, false, NAN},
      {0x101, true, cItemSetInfo::kSetLocked6, true, NAN},       {0x101, false, cItemSetInfo::kSetEnemyDrop, false, NAN},
  };
  // The offset and height apply only with auto placement on, and then for an enemy drop or for a
  // free set dropped by script. For 0x13E that gives y = 20 + offset.y + 4.5. The locked set keeps
  // the exact position even with the script flag.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << " type " << c.mSetType);
    uWeapon* weapon = make(c.mId);
    cItemSetInfo& info = weapon->mDropItem.mItemSetInfo;
    info.mPos = ZeVector3(100.0f, 20.0f, -50.0f);
    info.SetOffset = ZeVector3(10.0f, 0.0f, 0.0f);
    info.mOffsetYaw = 0.0f;
    info.mbAutoPos = c.mAuto;
    info.SetType = c.mSetType;
    info.mbScriptDrop = c.mDropped;
    info.mAngle = ZeVector3(0.0f, 1.0f, 0.0f);
    weapon->mbPlaced = true;
    weapon->init();
    // nan compares unequal even to itself, so it has to be found with isnan.
    if (std::isnan(c.mRaise)) {
      EXPECT_EQ(weapon->mPos, info.mPos);
    } else {
      const ZeVector3 offset = info.getTurnedOffset();
      EXPECT_FLOAT_EQ(weapon->mPos.x, 100.0f + offset.x);
      EXPECT_FLOAT_EQ(weapon->mPos.y, 20.0f + offset.y + c.mRaise);
      EXPECT_FLOAT_EQ(weapon->mPos.z, -50.0f + offset.z);
    }
    // The set's angle is taken in all the cases, whichever way the position was chosen.
    EXPECT_NEAR(weapon->getAngle().y, 1.0f, 1e-6f);
  }
}

TEST_F(WeaponUnit, AnUnplacedWeaponNeverVanishesAndOutOfRangeStaysPut) {
  uWeapon* loose = make(0x101);
  loose->IsErase = true;
  loose->init();
  EXPECT_FALSE(loose->IsErase);

  uWeapon* far = make(0x101);
  far->mPos = ZeVector3(1, 2, 3);
  // With auto placement off this position would be taken as it is, so only the range check can
  // refuse it. The old position is then kept whole, not clamped.
  far->mDropItem.mItemSetInfo.mPos = ZeVector3(2e8f, 0, 0);
  far->mDropItem.mItemSetInfo.mbAutoPos = false;
  far->mbPlaced = true;
  far->init();
  EXPECT_EQ(far->mPos, ZeVector3(1, 2, 3));
}

TEST_F(WeaponUnit, AlwaysTheHeldDrawSettings) {
  uWeapon* lying = make(0x101);
  lying->initRenderFlags();
  EXPECT_EQ(lying->mDrawWord, uItem::kDrawWordHeld);
  uWeapon* carried = make(0x101);
  uEnemy enemyUnit;
  carried->setParent(&enemyUnit, -1);
  carried->initRenderFlags();
  EXPECT_EQ(carried->mDrawWord, uItem::kDrawWordHeldEnemy);
  EXPECT_EQ(carried->mDrawOption, 1);
  // enemyUnit is a local and dies when the test body ends, before the rig's TearDown, so the
  // weapon must not still have it as parent.
  carried->setParent(nullptr, -1);
}

TEST_F(WeaponUnit, MountedGunsGlowWhilePutDown) {
  for (u32 id : {0x12Cu, 0x101u}) {
    SCOPED_TRACE(id);
    // The expectation is read from the item's own row, so the test follows the table instead of
    // fixing which of the two ids glows.
    const bool glows = sParameter::findItemInfo(id)->mExSlotFlag == 3;
    // Clears what the previous pass left, since the checks below count all listed effects.
    mEffects->killAllEffects();
    for (u32 no = 0; no < 256; ++no) addList(coreKey(no));  // whichever glow it takes
    uWeapon* weapon = make(id);
    weapon->mDropItem.mItemSetInfo.EffType = 0;
    weapon->onPut();
    EXPECT_EQ(weapon->mDropItem.mItemSetInfo.EffType, glows ? 3 : 0);
    EXPECT_EQ(effecttest::listed().size(), glows ? 1u : 0u);
    weapon->onGet();
    EXPECT_TRUE(effecttest::listed().empty()) << "picked up, the glow ends";
  }
}

TEST_F(WeaponUnit, AnEraseRequestKillsInTheSecondPass) {
  uWeapon* weapon = make(0x101);
  // A pass without a request comes first and leaves the weapon active, which shows that the later
  // kill comes from the request and not from moveAfter itself.
  weapon->moveAfter();
  EXPECT_EQ(weapon->getState(), cUnit::kStateActive);
  weapon->requestErase();
  weapon->moveAfter();
  EXPECT_EQ(weapon->getState(), cUnit::kStateKill);
}

}  // namespace
