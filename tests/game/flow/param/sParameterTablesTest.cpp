// Compiled-in parameter tables: the rows the game fixes, the ranges and
// relations of the authored rows, and the bounds of every index lookup.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "game/flow/param/sParameter.h"

namespace {

using WL = sParameter::WEAPON_LEVEL_STRUCT;
// The f suffix rounds this to the nearest f32, and the tables are compared with it exactly, so a
// table angle has to round to the same float. Doubling a float loses nothing, so 2 * kParamTestPi
// can be compared exactly too.
constexpr f32 kParamTestPi = 3.14159265358979f;

// std::has_single_bit answers false for zero, so the zero group needs its own test. 4 passes as
// one bit, 6 fails as two.
bool paramTestSingleBitOrZero(u32 v) { return v == 0 || std::has_single_bit(v); }

}  // namespace

// An item id splits into a table number (id >> 8) and a row (id & 0xff). Each table has its own
// row count, so the cases sit on both sides of table ends: 0x018f is row 143 of table 1 and is
// found, 0x0190 would be row 144 and is not. Table 0 holds a single row, and 0x0800 names a table
// past the last one.
TEST(ParameterTables, ItemLookupFollowsTheTableSizes) {
  struct Case {
    u32 mId;
    bool mbFound;
  } cases[] = {{0x0000, true},  {0x0001, false}, {0x0100, true},  {0x018f, true},  {0x0190, false},
               {0x0200, true},  {0x0211, true},  {0x0212, false}, {0x0312, true},  {0x0313, false},
               {0x0480, true},  {0x0481, false}, {0x053f, true},  {0x0540, false}, {0x060f, true},
               {0x0610, false}, {0x070f, true},  {0x0710, false}, {0x0800, false}, {0xffff, false},
               {0x10102, false}, {0xffffffff, false}};
  // 0x10102 has to fail although its low 16 bits, 0x0102, name a real row. The lookup must
  // therefore bound all of id >> 8, here 0x101, and not a value cut down to one byte.
  for (const Case& c : cases) {
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(c.mId);
    EXPECT_EQ(row != nullptr, c.mbFound) << std::hex << c.mId;
    // The expected address is formed only for a found row, because indexing the list with a
    // rejected id would itself run outside the tables.
    if (row) {
      EXPECT_EQ(row, &sParameter::sItemTableList[c.mId >> 8][c.mId & 0xff]) << std::hex << c.mId;
    }
  }
  // The no-item row.
  const sParameter::ITEM_INFO_STRUCT* none = sParameter::findItemInfo(0x0000);
  // Id 0 gives a real row and not null, so code that looks up an empty slot can still read its
  // fields. Its counts and flags are zero, but its throw number is -1, as in the other rows that
  // have none, for instance 0x0100.
  EXPECT_EQ(none->mNum, 0);
  EXPECT_EQ(none->mMax, 0);
  EXPECT_FALSE(none->mbSlot || none->mbEquip || none->mbItemGet || none->mbStack);
  EXPECT_EQ(none->mThrowNum, -1);
  EXPECT_EQ(none->mNameMsgNo, 0u);
}

TEST(ParameterTables, ItemRowsTheGameFixes) {
  // The initialisers below are positional and follow this member order, so adding or moving a
  // member shifts the values after it. In the 0x0305 row the last five values are parent id 305,
  // equip-offset row 48, name message 243, display flag 0 and the free float 250.
  struct Row {
    u32 mId;
    s32 mNum, mMax;
    bool mSlot, mEquip, mGet, mStack;
    s32 mThrow;
    u32 mReadyX, mReadyB, mExecX, mExecB, mExSlot, mExParent, mEquipOfs, mNameMsg, mDisp;
    f32 mFree0;
  } rows[] = {
      {0x0100, 0, 0, 1, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {0x0102, 10, 0, 1, 1, 1, 0, -1, 1, 0, 0, 3, 0, 0, 2, 3, 2, 0},
      {0x0106, 1, 1, 1, 1, 1, 1, 5, 3, 0, 0, 2, 2, 0, 6, 7, 1, 0},
      {0x0201, 10, 50, 1, 1, 1, 1, 30, 0, 0, 0, 2, 2, 0, 45, 201, 1, 0},
      {0x0305, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 2, 2, 305, 48, 243, 0, 250},
      {0x0401, 400, 400, 0, 0, 1, 1, -1, 0, 0, 0, 0, 0, 0, 53, 258, 0, 0},
  };
  for (const Row& w : rows) {
    const sParameter::ITEM_INFO_STRUCT* r = sParameter::findItemInfo(w.mId);
    // ASSERT ends the test at once, which keeps the field checks below from reading through null;
    // the EXPECTs let the remaining fields and rows still be reported.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mNum, w.mNum) << std::hex << w.mId;
    EXPECT_EQ(r->mMax, w.mMax) << std::hex << w.mId;
    EXPECT_EQ(r->mbSlot, w.mSlot) << std::hex << w.mId;
    EXPECT_EQ(r->mbEquip, w.mEquip) << std::hex << w.mId;
    EXPECT_EQ(r->mbItemGet, w.mGet) << std::hex << w.mId;
    EXPECT_EQ(r->mbStack, w.mStack) << std::hex << w.mId;
    EXPECT_EQ(r->mThrowNum, w.mThrow) << std::hex << w.mId;
    EXPECT_EQ(r->mItemReadyX, w.mReadyX) << std::hex << w.mId;
    EXPECT_EQ(r->mItemReadyB, w.mReadyB) << std::hex << w.mId;
    EXPECT_EQ(r->mItemExecX, w.mExecX) << std::hex << w.mId;
    EXPECT_EQ(r->mItemExecB, w.mExecB) << std::hex << w.mId;
    EXPECT_EQ(r->mExSlotFlag, w.mExSlot) << std::hex << w.mId;
    EXPECT_EQ(r->mExSlotParentId, w.mExParent) << std::hex << w.mId;
    EXPECT_EQ(r->mEquipOfsTblNo, w.mEquipOfs) << std::hex << w.mId;
    EXPECT_EQ(r->mNameMsgNo, w.mNameMsg) << std::hex << w.mId;
    EXPECT_EQ(r->mIdDispFlag, w.mDisp) << std::hex << w.mId;
    EXPECT_EQ(r->mFFree0, w.mFree0) << std::hex << w.mId;
  }
  // Every row names an equip-offset row that exists, and carries the empty name.
  for (u32 t = 0; t < sParameter::kItemTableNum; ++t)
    for (u32 r = 0; r < sParameter::kItemRows[t]; ++r) {
      // The offset number is an index into a table of 57 rows, so a new item row with number 57 or
      // more fails here. Asking findEquipOfsInfo keeps this check in step with the table's real
      // bound.
      const sParameter::ITEM_INFO_STRUCT& row = sParameter::sItemTableList[t][r];
      EXPECT_NE(sParameter::findEquipOfsInfo(row.mEquipOfsTblNo), nullptr) << t << " " << r;
      ASSERT_NE(row.mDebugName, nullptr);
      EXPECT_STREQ(row.mDebugName, "");
      EXPECT_LE(row.mExSlotFlag, 3u);
    }
}

// Weapons are the items of table 1, so the high byte must be exactly 1 and the low byte is the
// weapon row. 0x0203 is a valid item id but no weapon, and 0x01ff has the right high byte but a
// row past the 144 present.
TEST(ParameterTables, WeaponLookupStopsAtTheTableEnd) {
  struct Case {
    u32 mId;
    // The expected row in sWeaponTable, or -1 where the lookup must return null.
    s32 mRow;
  } cases[] = {{0x0100, 0}, {0x0102, 2}, {0x018f, 143}, {0x0190, -1}, {0x01ff, -1},
               {0x00ff, -1}, {0x0000, -1}, {0x0203, -1}, {0x10102, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(sParameter::findWeaponInfo(c.mId), c.mRow < 0 ? nullptr : &sParameter::sWeaponTable[c.mRow])
        << std::hex << c.mId;
}

TEST(ParameterTables, WeaponRowsKeepTheirFixedValuesAndRanges) {
  // The result is dereferenced straight away, which relies on 0x0102 being a present row, as the
  // lookup test above checks.
  const sParameter::WEAPON_INFO_STRUCT& w = *sParameter::findWeaponInfo(0x0102);
  EXPECT_EQ(w.mHitParamNo, 2u);
  EXPECT_EQ(w.mBulletId, 0x201u);
  EXPECT_EQ(w.mFrameReload, 62.0f);
  EXPECT_EQ(w.mFrameReloadCancel, 70.0f);
  EXPECT_EQ(w.mFrameReloadSub, 102.0f);
  EXPECT_EQ(w.mCartOmId, 64u);
  EXPECT_EQ(w.mFrameCart, 2.0f);
  EXPECT_EQ(w.mFrameReadyBeginCancel, 10.0f);
  EXPECT_TRUE(w.mbLaserSight);
  EXPECT_EQ(w.mFrameDispLaserFireAfter, -10.0f);
  EXPECT_FALSE(w.mbKnife);
  EXPECT_EQ(w.mWepGroup, 4u);
  EXPECT_EQ(w.mWepMat, 1u);
  EXPECT_EQ(w.mMuzzleEffId, 2u);
  EXPECT_FALSE(w.mbCarry);
  EXPECT_EQ(w.mRecoilShock, 0u);
  EXPECT_EQ(w.mVibListNo, 1u);
  EXPECT_FALSE(w.mbSecondCopy);
  EXPECT_EQ(w.mMouseAimTblNo, 0u);
  const sParameter::WEAPON_INFO_STRUCT& knife = *sParameter::findWeaponInfo(0x0101);
  EXPECT_TRUE(knife.mbKnife);
  EXPECT_EQ(knife.mAimSpeed, 1.7f);
  EXPECT_EQ(knife.mReloadMode, 2u);
  EXPECT_EQ(knife.mFrameReload, 999.0f);
  EXPECT_EQ(knife.mFrameReloadCancel, 999.0f);
  EXPECT_EQ(knife.mWepGroup, 2u);

  // Counts the rows that carry a range pair, so that the total can be pinned after the loop.
  u32 ranged = 0;
  for (const auto& row : sParameter::sWeaponTable) {
    // The row number comes from the distance to the start of the table and serves only to name the
    // row in a failure message. It needs the loop variable to be a reference, since a copy would
    // have an unrelated address.
    const u32 n = u32(&row - sParameter::sWeaponTable);
    EXPECT_STREQ(row.mDebugName, "") << n;
    EXPECT_EQ(row.mLaserLength, 5000.0f) << n;
    EXPECT_EQ(row.mCartSpdOrg, ZeVector3(-200, 100, -50)) << n;
    EXPECT_EQ(row.mCartSpdRnd, ZeVector3(30, 30, 30)) << n;
    EXPECT_EQ(row.mCartRotOrg, ZeVector3(0, 2 * kParamTestPi, 2 * kParamTestPi)) << n;
    EXPECT_EQ(row.mCartRotRnd, row.mCartRotOrg) << n;
    EXPECT_EQ(row.mCartDecayOrg, 0.2f) << n;
    EXPECT_EQ(row.mAimAngXUp, 62.5f) << n;
    EXPECT_EQ(row.mAimAngXDw, 71.6f) << n;
    EXPECT_EQ(row.mBulrConv, 0.7f) << n;
    // The group is used as a bit mask: no bit or exactly one, none above 0x400000. The upper limit
    // is needed as well because a higher single bit such as 0x800000 would pass the first half.
    EXPECT_TRUE(paramTestSingleBitOrZero(row.mWepGroup) && row.mWepGroup <= 0x400000) << n;
    // Bullet ids are item ids of table 2. Its last row is 0x0211, so the range 0x200 to 0x210
    // stays within rows that findItemInfo can return.
    EXPECT_GE(row.mBulletId, 0x200u) << n;
    EXPECT_LE(row.mBulletId, 0x210u) << n;
    EXPECT_NE(sParameter::findMouseAimInfo(row.mMouseAimTblNo), nullptr) << n;
    // Weapon rows stop at hit row 144 although the first hit table runs to 153, so this bound is
    // tighter than the existence check that follows.
    EXPECT_LE(row.mHitParamNo, 144u) << n;
    EXPECT_NE(HIT_PARAM::find(row.mHitParamNo), nullptr) << n;
    // Zero is allowed as a value of its own; otherwise the frame count lies in 102 to 999. A value
    // such as 62, fine for mFrameReload of 0x0102, would fail here.
    EXPECT_TRUE(row.mFrameReloadSub == 0 || (row.mFrameReloadSub >= 102 && row.mFrameReloadSub <= 999)) << n;
    // Range and decay go together: a row with either range value set must have 300 to 600 or 300
    // to 550 and a decay of 1.0 at both ends, while a row without a range must have zero decay.
    // Filling in just one of the two pairs fails.
    if (row.mRange.mD[0] != 0 || row.mRange.mD[1] != 0) {
      ++ranged;
      EXPECT_EQ(row.mRange.mD[0], 300.0f) << n;
      EXPECT_TRUE(row.mRange.mD[1] == 600.0f || row.mRange.mD[1] == 550.0f) << n;
      EXPECT_EQ(row.mDecay.mD[0], 1.0f) << n;
      EXPECT_EQ(row.mDecay.mD[1], 1.0f) << n;
    } else {
      EXPECT_EQ(row.mDecay.mD[0], 0.0f) << n;
      EXPECT_EQ(row.mDecay.mD[1], 0.0f) << n;
    }
  }
  // Without this total, clearing the range and decay of all rows would still pass through the else
  // branch unnoticed.
  EXPECT_EQ(ranged, 5u);
}

// The getter takes the column as a member pointer, finds the row from the weapon id and indexes it
// by level 0 to 13. Outside those bounds it answers 0. Inside them an unlisted float level reads
// 1.0: power of 0x0102 is 250 at level 5, the filler 1.0 at level 6 and 0 at level 14.
TEST(ParameterTables, WeaponLevelLookupAnswersZeroOutsideItsRowsAndLevels) {
  struct Case {
    const char* mpWhat;
    u32 mId, mLevel;
    f32 mPower;
    s32 mCapacity;
  } cases[] = {
      {"power level 5", 0x0102, 5, 250, 30},
      {"past the curve", 0x0102, 6, 1.0f, 33},
      {"top level", 0x0102, 13, 1.0f, 100},
      {"level 14", 0x0102, 14, 0, 0},
      {"huge level", 0x0102, 0xffffffff, 0, 0},
      {"empty row", 0x0145, 0, 0, 0},
      {"last row", 0x014f, 13, 0, 0},
      {"past the rows", 0x0150, 0, 0, 0},
      {"high byte 1, past the rows", 0x01ff, 0, 0, 0},
      {"another item table", 0x0203, 0, 0, 0},
      {"below the weapons", 0x00ff, 0, 0, 0},
  };
  // Each case is read through a float column and the integer capacity column, since the two have
  // different fillers. At level 6 of 0x0102 power is already filler while capacity is still a
  // listed 33.
  for (const Case& c : cases) {
    EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mPower, c.mId, c.mLevel), c.mPower) << c.mpWhat;
    EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mBullletMax, c.mId, c.mLevel), c.mCapacity) << c.mpWhat;
  }
  // A zero from the getter does not tell whether the row exists: 0x014f has a row full of zeros
  // and 0x0150 has none, yet both read 0. Only findWeaponLevel separates them.
  EXPECT_EQ(sParameter::findWeaponLevel(0x014f), &sParameter::sWeaponLevelTable[0x4f]);
  EXPECT_EQ(sParameter::findWeaponLevel(0x0150), nullptr);
  // Row 0x00: filler everywhere, no capacity.
  for (u32 level = 0; level < 14; ++level) {
    for (auto column : {&WL::mPower, &WL::mFireSpeed, &WL::mReloadSpeed, &WL::mCritical, &WL::mThrough, &WL::mRange,
                        &WL::mScope})
      EXPECT_EQ(sParameter::getWeaponLevelParam(column, 0x0100, level), 1.0f) << level;
    // Capacity is checked apart from the float columns because its filler is 0 and not 1.0.
    EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mBullletMax, 0x0100, level), 0) << level;
  }
  // Rows 0x40-0x4f: zero everywhere.
  for (u32 id = 0x0140; id < 0x0150; ++id)
    for (u32 level = 0; level < 14; ++level) {
      // These rows are present but hold 0.0 and not the 1.0 filler of row 0x00, so code that
      // multiplies by a level value gets 0 from them.
      for (auto column : {&WL::mPower, &WL::mFireSpeed, &WL::mReloadSpeed, &WL::mCritical, &WL::mThrough,
                          &WL::mRange, &WL::mScope})
        EXPECT_EQ(sParameter::getWeaponLevelParam(column, id, level), 0.0f) << std::hex << id;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mBullletMax, id, level), 0) << std::hex << id;
    }
}

// The rows given value by value, checked level by level: unlisted float levels
// are 1.0, unlisted capacities 0.
TEST(ParameterTables, WeaponLevelRowsGivenInFull) {
  // Each vector lists only the leading levels of its column. An empty one means that the whole
  // column is filler, so {} for mFire expects 1.0 at all 14 levels.
  struct Curve {
    u32 mRow;
    std::vector<f32> mPower, mFire, mReload;
    std::vector<s32> mCapacity;
    std::vector<f32> mCritical, mThrough, mRange, mScope;
  };
  // The table index is written here, not the weapon id. Row 0x02 gives six powers, so levels 6 to
  // 13 must read 1.0, but all 14 capacities, so none of those falls back to 0.
  const Curve curves[] = {
      {0x02, {150, 170, 190, 210, 230, 250}, {26}, {1, 0.95f, 0.9f, 0.8f},
       {10, 13, 16, 20, 25, 30, 33, 37, 40, 45, 50, 60, 70, 100}, {1, 2, 3, 4}, {}, {}, {}},
      {0x03, {50, 60, 80, 100}, {6}, {1, 0.95f, 0.9f, 0.8f},
       {50, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}, {1, 2, 3}, {}, {}, {}},
      {0x04, {200, 230, 260, 300, 330, 360, 400}, {73}, {1, 0.95f, 0.9f, 0.8f},
       {6, 7, 8, 9, 10, 12, 13, 15, 16, 17, 18, 20, 22, 25}, {1, 2}, {}, {7, 8, 9, 10, 11, 13, 15}, {}},
      {0x05, {750, 800, 850, 900, 950, 1050, 1120, 1200, 1270, 1350, 1420, 1500, 1700, 2000}, {104}, {1, 0.9f},
       {6, 7, 8, 10, 12, 15, 17, 20, 22, 25, 40, 50}, {}, {2}, {}, {4}},
      {0x0f, {1500}, {999}, {}, {1}, {3}, {}, {}, {}},
      {0x10, {140, 160, 180, 200, 220, 240, 260, 300}, {26}, {0.9f, 0.8f, 0.7f, 0.65f, 0.6f, 0.5f},
       {9, 11, 13, 15, 17, 19, 21, 25}, {}, {2, 3, 4, 5}, {}, {}},
      {0x17, {180, 200, 220, 250, 300, 350}, {73}, {0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f},
       {5, 6, 7, 8, 9, 10, 11, 12, 13, 15}, {}, {}, {7, 10, 15, 15, 15, 15, 15}, {}},
      {0x1c, {600, 650, 700, 750, 800, 900, 1000, 1200}, {900}, {0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.6f},
       {5, 6, 7, 9, 11, 15}, {}, {2}, {}, {4, 6, 8}},
      {0x01, {}, {50}, {}, {1}, {}, {}, {}, {}},
      {0x24, {}, {30}, {}, {1}, {}, {}, {}, {}},
      {0x22, {}, {64}, {}, {1}, {}, {}, {}, {}},
      {0x3e, {}, {63}, {}, {5}, {}, {}, {}, {}},
      {0x3f, {}, {}, {}, {1}, {}, {}, {}, {}},
      {0x0a, {}, {97}, {}, {5}, {}, {}, {}, {}},
      {0x3b, {}, {73}, {}, {12}, {}, {}, {}, {}},
      {0x0d, {}, {70}, {}, {1}, {}, {}, {}, {4}},
      {0x38, {}, {70}, {}, {1}, {}, {}, {}, {4, 4, 4}},
      {0x2c, {2000}, {90}, {}, {100}, {}, {}, {}, {}},
      {0x2e, {150}, {6}, {}, {100}, {}, {}, {}, {}},
      {0x2f, {300}, {6}, {}, {100}, {}, {}, {}, {}},
      {0x15, {450}, {6}, {}, {1}, {}, {}, {}, {}},
      {0x1f, {300}, {26}, {}, {25}, {7}, {}, {}, {}},
      {0x21, {90}, {6}, {}, {100}, {}, {}, {}, {}},
      {0x29, {400}, {26}, {}, {15}, {}, {}, {}, {}},
      {0x34, {}, {70}, {}, {1}, {}, {}, {}, {}},
      {0x31, {}, {}, {}, {1}, {}, {}, {}, {}},
      {0x12, {150}, {26}, {}, {10}, {}, {}, {}, {}},
      {0x14, {}, {999}, {}, {1}, {}, {}, {}, {}},
      {0x28, {400}, {26}, {}, {30}, {}, {}, {}, {}},
      {0x2a, {90}, {6}, {}, {50}, {}, {}, {}, {}},
      {0x2b, {}, {6}, {}, {1}, {}, {}, {}, {}},
  };
  // Returns the listed value while the level is inside the vector and the float filler 1.0 beyond
  // it. With fire {26}, level 0 gives 26 and level 1 gives 1.0.
  auto floatAt = [](const std::vector<f32>& v, u32 level) { return level < v.size() ? v[level] : 1.0f; };
  for (const Curve& c : curves) {
    const u32 id = 0x100 + c.mRow;
    for (u32 level = 0; level < 14; ++level) {
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mPower, id, level), floatAt(c.mPower, level)) << std::hex << id;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mFireSpeed, id, level), floatAt(c.mFire, level)) << std::hex << id;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mReloadSpeed, id, level), floatAt(c.mReload, level))
          << std::hex << id;
      // Capacity has its own fallback of 0. Row 0x10 lists eight capacities, so level 7 must read
      // 25 and level 8 must read 0.
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mBullletMax, id, level),
                level < c.mCapacity.size() ? c.mCapacity[level] : 0)
          << std::hex << id << " level " << level;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mCritical, id, level), floatAt(c.mCritical, level))
          << std::hex << id;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mThrough, id, level), floatAt(c.mThrough, level))
          << std::hex << id;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mRange, id, level), floatAt(c.mRange, level)) << std::hex << id;
      EXPECT_EQ(sParameter::getWeaponLevelParam(&WL::mScope, id, level), floatAt(c.mScope, level)) << std::hex << id;
    }
  }
}

// The upgradable rows whose curves the game leaves open keep the stated shape.
TEST(ParameterTables, AuthoredWeaponLevelRowsKeepTheirShape) {
  // Only the fire, through, range and scope values are pinned exactly for these rows. Power,
  // capacity and reload may be retuned as long as they keep the form checked in the loop.
  struct Shape {
    u32 mRow;
    f32 mFire;
    std::vector<f32> mThrough, mRange, mScope;
  } shapes[] = {{0x09, 6, {}, {}, {}},       {0x0b, 45, {2, 3}, {}, {}},    {0x11, 26, {}, {}, {}},
                {0x13, 6, {2, 3, 4}, {}, {}}, {0x16, 73, {}, {7, 8, 9, 10, 11, 13, 15}, {}}, {0x19, 54, {}, {7, 10, 15, 15, 15, 15, 15}, {}},
                {0x1a, 47, {3, 5, 7}, {}, {}}, {0x1b, 71, {2, 3}, {}, {}},   {0x1d, 6, {}, {}, {}},
                {0x1e, 6, {}, {}, {}},       {0x20, 900, {2}, {}, {4}}};
  for (const Shape& s : shapes) {
    const WL& row = sParameter::sWeaponLevelTable[s.mRow];
    // The length of the power curve is found by running to the first filler 1.0, so a real power
    // value must not be 1.0. At least six levels are required, and each must be greater than the
    // one before.
    u32 powers = 0;
    while (powers < 14 && row.mPower.mD[powers] != 1.0f) ++powers;
    EXPECT_GE(powers, 6u) << std::hex << s.mRow;
    for (u32 i = 1; i < powers; ++i) EXPECT_GT(row.mPower.mD[i], row.mPower.mD[i - 1]) << std::hex << s.mRow;
    // For capacity the filler is 0, so the first zero ends the curve. From there on the levels
    // must all be zero, which forbids a gap followed by more values, and with at most ten listed
    // levels at least four stay empty.
    u32 capacities = 0;
    while (capacities < 14 && row.mBullletMax.mD[capacities] != 0) ++capacities;
    EXPECT_GE(capacities, 2u) << std::hex << s.mRow;
    EXPECT_LE(capacities, 10u) << std::hex << s.mRow;
    for (u32 i = capacities; i < 14; ++i) EXPECT_EQ(row.mBullletMax.mD[i], 0) << std::hex << s.mRow;
    for (u32 i = 1; i < capacities; ++i) EXPECT_GT(row.mBullletMax.mD[i], row.mBullletMax.mD[i - 1]);
    EXPECT_TRUE(row.mReloadSpeed.mD[0] == 1.0f || row.mReloadSpeed.mD[0] == 0.9f) << std::hex << s.mRow;
    // Starts at level 1 because level 0 may itself be 1.0, which would otherwise be taken for
    // filler. Each listed step then drops by 0.05, as in 0.9, 0.85, 0.8. The tolerance is needed
    // because differences of such floats are not exactly 0.05f.
    for (u32 i = 1; i < 14 && row.mReloadSpeed.mD[i] != 1.0f; ++i)
      EXPECT_NEAR(row.mReloadSpeed.mD[i - 1] - row.mReloadSpeed.mD[i], 0.05f, 1e-5f) << std::hex << s.mRow;
    EXPECT_EQ(row.mFireSpeed.mD[0], s.mFire) << std::hex << s.mRow;
    for (u32 level = 0; level < 14; ++level) {
      // Compares two truth values, so it works both ways: level 0 must differ from 1.0 and each
      // later level must equal it. Fire speed thus has one real value per row.
      EXPECT_EQ(row.mFireSpeed.mD[level] == 1.0f, level > 0) << std::hex << s.mRow;
      auto at = [level](const std::vector<f32>& v) { return level < v.size() ? v[level] : 1.0f; };
      EXPECT_EQ(row.mThrough.mD[level], at(s.mThrough)) << std::hex << s.mRow;
      EXPECT_EQ(row.mRange.mD[level], at(s.mRange)) << std::hex << s.mRow;
      EXPECT_EQ(row.mScope.mD[level], at(s.mScope)) << std::hex << s.mRow;
    }
  }
}

// Each lookup is tried with its last valid index and the first one past it, which fixes the table
// sizes: 57 equip offsets, 9 mouse aims, 4 groups of 23 attacks and 54 loadouts.
TEST(ParameterTables, IndexLookupsOfTheSmallTablesAreBounded) {
  EXPECT_EQ(sParameter::findEquipOfsInfo(56), &sParameter::sEquipOfsTable[56]);
  EXPECT_EQ(sParameter::findEquipOfsInfo(57), nullptr);
  EXPECT_EQ(sParameter::findMouseAimInfo(8), &sParameter::sMouseAimTable[8]);
  EXPECT_EQ(sParameter::findMouseAimInfo(9), nullptr);
  EXPECT_EQ(sParameter::findExAttack(0, 0), &sParameter::sExAttackTable[0]);
  // The attack table is flat and its index is first * 23 + second: (1, 0) is row 23 and (3, 22) is
  // 3 * 23 + 22 = 91, the last one.
  EXPECT_EQ(sParameter::findExAttack(1, 0), &sParameter::sExAttackTable[23]);
  EXPECT_EQ(sParameter::findExAttack(3, 22), &sParameter::sExAttackTable[91]);
  // The second index needs a bound of its own. 0 * 23 + 23 is 23, which lies inside the table, so
  // a check on the flat index alone would hand back the row of (1, 0).
  EXPECT_EQ(sParameter::findExAttack(0, 23), nullptr);
  EXPECT_EQ(sParameter::findExAttack(4, 0), nullptr);
  EXPECT_EQ(sParameter::findLoadout(53), &sParameter::sLoadoutTable[53]);
  EXPECT_EQ(sParameter::findLoadout(54), nullptr);
  // A hit id carries the table number in its upper 16 bits and the row in the lower 16. 0x10035 is
  // row 53 of table 1, its last, and 0x1e0001 is row 1 of table 30. Table 30 has holes: 0x1e0000,
  // 0x1e0019 and 0x1e0026 are within its 39 rows but give null, so callers must expect null even
  // for a row below mCount.
  struct HitCase {
    u32 mId;
    bool mbFound;
  } hits[] = {{0, true}, {153, true}, {154, false}, {0xffff, false}, {0x10000, true}, {0x10035, true}, {0x10036, false}, {0x20000, false},
              {0x1e0000, false}, {0x1e0001, true}, {0x1e0019, false}, {0x1e001f, true}, {0x1e0026, false},
              {0x1e0027, false}, {0x1f0000, false}, {0xffffffff, false}};
  for (const HitCase& c : hits) EXPECT_EQ(HIT_PARAM::find(c.mId) != nullptr, c.mbFound) << std::hex << c.mId;
  EXPECT_EQ(sParameter::sHitTableList[0].mCount, 154u);
  EXPECT_EQ(sParameter::sHitTableList[1].mCount, 54u);
  EXPECT_EQ(sParameter::sHitTableList[30].mCount, 39u);
}

// The objects' table: the blast falls off from its inner sphere to its outer
// one, throws down near and staggers far; blasts set off other explosives
// (no 0x800, which they refuse) and the spikes hurt without doing so.
TEST(ParameterTables, TheObjectsBlastAndSpikeRowsHurtAndFallOff) {
  const HIT_PARAM* inner = HIT_PARAM::find(0x1e0001);
  const HIT_PARAM* outer = HIT_PARAM::find(0x1e0002);
  const HIT_PARAM* objects = HIT_PARAM::find(0x1e0004);
  // The three rows are dereferenced below, so the test stops here if one of them is null.
  ASSERT_TRUE(inner && outer && objects);
  EXPECT_GT(inner->AtckPoint, outer->AtckPoint);
  EXPECT_GT(outer->AtckPoint, 0);
  // The mask covers two bits and the comparison is with the whole result, so a row with both bits
  // set fails. The inner blast must carry 0x100 alone and the outer one 0x80 alone.
  EXPECT_EQ(inner->Attribute2 & 0x180, 0x100u);
  EXPECT_EQ(outer->Attribute2 & 0x180, 0x80u);
  EXPECT_GE(objects->AtckPoint, 1);
  for (u32 id : {0x1e0001u, 0x1e0002u, 0x1e0003u, 0x1e0004u, 0x1e0005u, 0x1e0006u, 0x1e001au})
    EXPECT_EQ(HIT_PARAM::find(id)->Attribute1 & 0x800, 0u) << std::hex << id;
  // The spike ids are listed one by one because they do not form a full run: 0x1e001e is left out.
  // The positive timer is required of each along with the damage.
  for (u32 id : {0x1e001bu, 0x1e001cu, 0x1e001du, 0x1e001fu}) {
    const HIT_PARAM* spike = HIT_PARAM::find(id);
    ASSERT_NE(spike, nullptr) << std::hex << id;
    EXPECT_GT(spike->AtckPoint, 0) << std::hex << id;
    EXPECT_GT(spike->MutekiTimer, 0.0f) << std::hex << id;
  }
  // The rows of the doors, boxes, lasers, ladders and clutches are theirs.
  for (u32 id : {0x1e0000u, 0x1e0008u, 0x1e000bu, 0x1e0012u, 0x1e0019u})
    EXPECT_EQ(HIT_PARAM::find(id), nullptr) << std::hex << id;
}

TEST(ParameterTables, HitAndMeleeRowsTheGameFixes) {
  struct Hit {
    u32 mRow;
    s32 mPoint;
    f32 mMuteki, mCritical;
    u32 mA1, mA2, mA3;
  } hits[] = {{0, 100, 0.5f, 1.0f, 0x200000, 0, 0}, {1, 50, 0.08f, 0.0f, 0x400810, 0, 0},
              {2, 1, 0.1f, 1.0f, 0x80000, 0x200, 0}};
  // A plain row number works as a hit id because its upper half is zero, which selects table 0.
  // Row 1 with 0x400810 does carry the 0x800 bit that the blast rows of table 30 must not have.
  for (const Hit& h : hits) {
    const HIT_PARAM* p = HIT_PARAM::find(h.mRow);
    EXPECT_EQ(p->AtckPoint, h.mPoint);
    EXPECT_EQ(p->MutekiTimer, h.mMuteki);
    EXPECT_EQ(p->CriticalRatio, h.mCritical);
    EXPECT_EQ(p->Attribute1, h.mA1);
    EXPECT_EQ(p->Attribute2, h.mA2);
    EXPECT_EQ(p->Attribute3, h.mA3);
  }
  const sParameter::EX_ATTACK_STRUCT& m = *sParameter::findExAttack(0, 0);
  EXPECT_STREQ(m.DebugName, "");
  EXPECT_FALSE(m.bEquip);
  EXPECT_EQ(m.FrameEd, 1000.0f);
  EXPECT_EQ(m.MotNoPl, 10u);
  EXPECT_TRUE(m.bHoseiPl2Em && m.bHoseiPl2Partner && m.bHoseiEm2Pl);
  EXPECT_EQ(m.PosPl, ZeVector3(0, 0, 125));
  EXPECT_EQ(m.AngYEm, kParamTestPi);
  EXPECT_EQ(m.HoseiTime, 0.1f);
  EXPECT_EQ(m.EffTypeIni, 12u);
  EXPECT_EQ(m.HitNo, 16u);
  EXPECT_EQ(m.HitParam, 10u);
  EXPECT_EQ(m.AtkSeq, 2u);
  EXPECT_EQ(m.FrameHomingEd, 30.0f);
  EXPECT_EQ(m.mAngYHoming, 720.0f);
  EXPECT_EQ(m.mDelayBlow, 4.0f);
  EXPECT_EQ(m.mFrameBlow, 2.0f);
  EXPECT_EQ(m.SeJointNo, 8u);
  EXPECT_EQ(m.SeHit1P, 42u);
  EXPECT_EQ(m.SeHitNpc, 12u);
  EXPECT_EQ(m.SeHit2P, 42u);
  EXPECT_EQ(m.VibNo, 20u);
  EXPECT_EQ(m.FrameSt + m.FrameHeadBreak + m.FrameHomingSt + m.FrameHeadSe, 0.0f);
  for (const auto& row : sParameter::sExAttackTable) {
    const u32 n = u32(&row - sParameter::sExAttackTable);
    // The allowed hit numbers are 16 to 27, 30, 31 and 255. 28 and 29 are rejected, so one wider
    // range would not do.
    EXPECT_TRUE((row.HitNo >= 16 && row.HitNo <= 27) || row.HitNo == 30 || row.HitNo == 31 || row.HitNo == 255) << n;
    EXPECT_GE(row.HitParam, 10u) << n;
    EXPECT_LE(row.HitParam, 71u) << n;
    EXPECT_STREQ(row.DebugName, "") << n;
  }
}

// The enemy table has 52 rows: 50 filled ones with an empty name, then two blank ones whose name
// is null. Code that walks the whole table and prints names must cope with both.
TEST(ParameterTables, EnemyRowsTheGameFixes) {
  for (u32 r = 0; r < 50; ++r) {
    const auto& row = sParameter::sEnemyTable[r];
    EXPECT_STREQ(row.mDebugName, "") << r;
    EXPECT_EQ(row.mDistAwayStCov, 700.0f) << r;
    EXPECT_EQ(row.mDistAwayEdCov, 1000.0f) << r;
    EXPECT_GE(row.mEmLevel, 1u) << r;
    EXPECT_LE(row.mEmLevel, 5u) << r;
  }
  for (u32 r = 50; r < 52; ++r) {
    const auto& row = sParameter::sEnemyTable[r];
    EXPECT_EQ(row.mDebugName, nullptr);
    // The bitwise OR is zero only when all three fields are zero.
    EXPECT_EQ(row.mId | row.mType | row.mEmLevel, 0u);
    EXPECT_EQ(row.mDistAwayStCov, 0.0f);
  }
  // mRow is the position in the table, not the enemy id: row 9 holds id 0x0c. Ids do not rise with
  // the rows, since row 38 has 0x80 and row 49 has 0x71, so a search by id cannot rely on sorted
  // order.
  struct Row {
    u32 mRow, mId, mType, mLevel;
    s32 mLook, mKnife;
    bool mPathCut, mAway;
    f32 mAslSt, mAslEd;
    u32 mWeak[6];
  } rows[] = {{9, 0x0c, 0, 2, 2, 2, 0, 1, 300, 500, {4, 2, 1, 3, 5, 0}},
              {17, 0x20, 0, 4, 4, 0, 1, 1, 400, 800, {5, 1, 3, 2, 4, 0}},
              {25, 0x41, 0, 5, 0, 0, 1, 1, 200, 400, {3, 5, 1, 2, 0, 0}},
              {29, 0x44, 0, 5, 97, 97, 1, 1, 300, 500, {1, 5, 3, 4, 2, 0}},
              {31, 0x45, 2, 5, 0, 0, 0, 1, 300, 500, {0, 0, 0, 0, 0, 0}},
              {32, 0x46, 0, 5, 200, 200, 0, 1, 300, 500, {5, 1, 3, 2, 0, 0}},
              {38, 0x80, 0, 5, 0, 0, 1, 1, 200, 300, {5, 1, 3, 4, 2, 0}},
              {49, 0x71, 0, 1, 0, 0, 0, 0, 300, 500, {5, 1, 3, 4, 2, 0}}};
  for (const Row& w : rows) {
    const auto& row = sParameter::sEnemyTable[w.mRow];
    EXPECT_EQ(row.mId, w.mId) << w.mRow;
    EXPECT_EQ(row.mType, w.mType) << w.mRow;
    EXPECT_EQ(row.mEmLevel, w.mLevel) << w.mRow;
    EXPECT_EQ(row.mLookJointNo, w.mLook) << w.mRow;
    EXPECT_EQ(row.mKnifeJointNo, w.mKnife) << w.mRow;
    EXPECT_EQ(row.mbPathCut, w.mPathCut) << w.mRow;
    EXPECT_EQ(row.mbAway, w.mAway) << w.mRow;
    EXPECT_EQ(row.mDistAwayStAsl, w.mAslSt) << w.mRow;
    EXPECT_EQ(row.mDistAwayEdAsl, w.mAslEd) << w.mRow;
    // The six entries are compared slot by slot, so their order counts as well as their values. In
    // the rows listed here unused slots are zeros at the end, and row 31 has zeros only.
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(row.mWeak[i], w.mWeak[i]) << w.mRow;
  }
}

// The expected stage numbers are built from runs with gaps between them: 40 + 20 + 9 + 16 + 1 + 13
// = 99 rows. The table must hold them in this same rising order.
TEST(ParameterTables, StageAndSectionTablesInOrder) {
  std::vector<u32> stages;
  for (u32 n = 0; n < 40; ++n) stages.push_back(n);
  for (u32 n = 100; n < 120; ++n) stages.push_back(n);
  for (u32 n = 200; n < 209; ++n) stages.push_back(n);
  for (u32 n = 300; n < 316; ++n) stages.push_back(n);
  stages.push_back(400);
  for (u32 n = 500; n < 513; ++n) stages.push_back(n);
  // An ASSERT because the loop below indexes stages by table row; a larger table would read past
  // the end of the vector.
  ASSERT_EQ(stages.size(), sParameter::kStageRows);
  // Only stages whose laser factor differs from 1.0 are entered here, and the next line adds those
  // with 3.0.
  std::map<u32, f32> special = {{200, 1.6f}, {500, 2.0f}, {207, 0.7f}, {302, 0.7f}};
  for (u32 n : {103, 108, 109, 111, 204, 205, 301, 304, 308, 309, 311, 315, 506, 508, 511}) special[n] = 3.0f;
  for (u32 r = 0; r < sParameter::kStageRows; ++r) {
    const auto& row = sParameter::sStageTable[r];
    EXPECT_EQ(row.mStageNo, stages[r]) << r;
    // count comes first because operator[] on a map inserts a 0.0 entry for an unknown stage,
    // which would then be expected in place of 1.0.
    const f32 want = special.count(row.mStageNo) ? special[row.mStageNo] : 1.0f;
    EXPECT_EQ(row.mLaserLengthMagCov, want) << row.mStageNo;
    EXPECT_EQ(row.mLaserLengthMagAsl, want) << row.mStageNo;
  }
  // Strictly less, so a repeated number fails as well as a wrong order. It starts at 1 because
  // each row is compared with the one before.
  for (u32 r = 1; r < sParameter::kScenoRows; ++r)
    EXPECT_LT(sParameter::sScenoTable[r - 1].mSceNo, sParameter::sScenoTable[r].mSceNo) << r;
  const auto& first = sParameter::sScenoTable[0];
  const auto& last = sParameter::sScenoTable[119];
  EXPECT_EQ(first.mBombMode, 1u);
  EXPECT_EQ(last.mSceNo, 65535u);
  const auto& r36 = sParameter::sScenoTable[36];
  EXPECT_EQ(r36.mSceNo, 2429u);
  EXPECT_EQ(r36.mKeepMode, 2u);
}

TEST(ParameterTables, PlayerTableAndItsDefaultItemLists) {
  // One letter for each player row, naming its default item list, with A as list 0. Row 4 has C,
  // so it must point at list 2. A new player row needs a letter added at its position.
  const char lists[] = "AAAACCCBBBBDDDEEFFGGCD";
  for (u32 r = 0; r < sParameter::kPlayerRows; ++r) {
    const auto& row = sParameter::sPlayerTable[r];
    EXPECT_EQ(row.mLife, 1000) << r;
    EXPECT_EQ(row.mLifeMax, 1000) << r;
    EXPECT_EQ(row.mNumItemWork, 12) << r;
    // Compares pointers, not contents: several players share one list, so an edit to list 0
    // changes the defaults of rows 0 to 3 together.
    EXPECT_EQ(row.mpItemWork, sParameter::sItemListTable[lists[r] - 'A']) << r;
    EXPECT_EQ(row.mHandType, row.mId == 1 ? 1 : 0) << r;
  }
  EXPECT_EQ(sParameter::sPlayerTable[19].mScale, 1.03f);
  EXPECT_EQ(sParameter::sPlayerTable[14].mSex, 1);
  for (const auto& list : sParameter::sItemListTable)
    for (u32 s = 0; s < 12; ++s) {
      // Each entry stores its own position, so moving an item to another slot also means updating
      // SlotNo.
      EXPECT_EQ(list[s].SlotNo, s32(s));
      EXPECT_EQ(list[s].Max, -1);
      EXPECT_EQ(list[s].Alive, 0);
    }
  // List 4 is letter E, the default of player rows 14 and 15. Its slots 7, 8 and 10 hold id 0 and
  // are empty, so filled slots need not be contiguous.
  const sParameter::ITEM_WORK* e = sParameter::sItemListTable[4];
  const u32 ids[12] = {0x11f, 0x113, 0x108, 0x201, 0x202, 0x103, 0x11c, 0, 0, 0x124, 0, 0x100};
  for (u32 s = 0; s < 12; ++s) EXPECT_EQ(e[s].Id, ids[s]) << s;
  EXPECT_EQ(e[1].EquipType, 1u);
  EXPECT_EQ(e[5].EquipType, 1u);
  EXPECT_EQ(e[0].EquipType, 0u);
  EXPECT_EQ(e[2].Num, 5);
  EXPECT_EQ(e[4].Num, 150);
  EXPECT_EQ(e[0].Num, -1);
  EXPECT_EQ(e[6].LvPower, 2);
  EXPECT_EQ(e[6].LvReloadSpeed, 2);
  EXPECT_EQ(e[6].LvBulletMax, 1);
  EXPECT_EQ(e[6].LvScope, 2);
  EXPECT_EQ(e[5].LvCritical, 1);
}

TEST(ParameterTables, LoadoutsAndTheirRemapLists) {
  for (u32 n = 0; n < sParameter::kLoadoutNum; ++n) {
    const sParameter::LOADOUT* l = sParameter::findLoadout(n);
    EXPECT_EQ(l->mCount, 12) << n;
    // Only loadouts 14 to 43 have a remap list. For the others the pointer is null and must be
    // tested before use.
    EXPECT_EQ(l->mpRemap != nullptr, n >= 14 && n <= 43) << n;
  }
  // Loadouts 2 and 3 reuse the first two player lists by address, so changing one of those lists
  // also changes the loadout.
  EXPECT_EQ(sParameter::findLoadout(2)->mpItemList, sParameter::sItemListTable[0]);
  EXPECT_EQ(sParameter::findLoadout(3)->mpItemList, sParameter::sItemListTable[1]);
  const sParameter::ITEM_WORK* zero = sParameter::findLoadout(0)->mpItemList;
  for (u32 s = 0; s < 12; ++s) EXPECT_EQ(zero[s].Id, s == 9 ? 0x101u : s == 11 ? 0x100u : 0u) << s;
  EXPECT_EQ(zero[11].EquipType, 1u);
  const sParameter::ITEM_WORK* four = sParameter::findLoadout(4)->mpItemList;
  const u32 fourIds[6] = {0x102, 0x104, 0x201, 0x305, 0x101, 0x100};
  // The six items sit in the odd slots: i = 0 is slot 1 and i = 5 is slot 11.
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(four[1 + 2 * i].Id, fourIds[i]);
  EXPECT_EQ(four[1].EquipType, 1u);
  const sParameter::LOADOUT* l14 = sParameter::findLoadout(14);
  for (u32 s = 0; s < 12; ++s) EXPECT_EQ(l14->mpRemap[s], s32(s));
  const sParameter::ITEM_WORK& gun = l14->mpItemList[3];
  EXPECT_EQ(gun.Id, 0x102u);
  EXPECT_EQ(gun.EquipType, 1u);
  const u8 gunLevels[9] = {5, 0, 0, 10, 0, 2, 0, 0, 0};
  // Reads nine level fields as one byte array starting at LvPower. This relies on them being nine
  // u8 members in a row with no gap; inserting or reordering a member among them shifts the
  // expected values.
  const u8* level = &gun.LvPower;
  for (u32 i = 0; i < 9; ++i) EXPECT_EQ(level[i], gunLevels[i]) << i;
  EXPECT_EQ(l14->mpItemList[0].Num, 50);
  EXPECT_EQ(l14->mpItemList[1].Num, 5);
  EXPECT_EQ(l14->mpItemList[2].Num, 30);
  EXPECT_EQ(l14->mpItemList[7].Id, 0x304u);
  // The first three entries are rotated and the rest map to themselves. Each of 0 to 11 appears
  // exactly once, so no slot is lost or doubled.
  const s32 remap15[12] = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (u32 s = 0; s < 12; ++s) EXPECT_EQ(sParameter::findLoadout(15)->mpRemap[s], remap15[s]);
}

TEST(ParameterTables, EquipOffsetAndMouseAimRows) {
  const auto& r0 = *sParameter::findEquipOfsInfo(0);
  EXPECT_EQ(r0.mPosFR, ZeVector3(0, -4, 1));
  EXPECT_EQ(r0.mPosMR, ZeVector3());
  EXPECT_EQ(r0.mScaF, ZeVector3(0.9f, 0.9f, 0.9f));
  const auto& r1 = *sParameter::findEquipOfsInfo(1);
  EXPECT_EQ(r1.mPosFL, ZeVector3(0, -4, 1));
  EXPECT_EQ(r1.mAngFL, ZeVector3(0, 0, kParamTestPi));
  EXPECT_EQ(r1.mPosFR, ZeVector3());
  const auto& r2 = *sParameter::findEquipOfsInfo(2);
  EXPECT_EQ(r2.mPosFR, ZeVector3(2.32f, 0.32f, 0));
  // The FL offset is not the FR one with x negated: y goes from 0.32 to -4.31. One cannot be
  // derived from the other and both must be stored.
  EXPECT_EQ(r2.mPosFL, ZeVector3(-2.32f, -4.31f, 0));
  EXPECT_EQ(r2.mScaF, ZeVector3(1, 1, 1));
  u32 maleSmall = 0, femaleNine = 0;
  for (const auto& row : sParameter::sEquipOfsTable) {
    const u32 n = u32(&row - sParameter::sEquipOfsTable);
    // Bounds the length of all four position offsets, which catches a slipped decimal point. (0,
    // -4, 1) has a length of about 4.1, well under 18.
    for (const ZeVector3* p : {&row.mPosMR, &row.mPosML, &row.mPosFR, &row.mPosFL})
      EXPECT_LE(p->length(), 18.0f) << n;
    // mScaM may be only 0.6 or 1 on all axes. The rows with 0.6 are counted so that their number
    // can be fixed below.
    if (row.mScaM == ZeVector3(0.6f, 0.6f, 0.6f)) {
      ++maleSmall;
    } else {
      EXPECT_EQ(row.mScaM, ZeVector3(1, 1, 1)) << n;
    }
    // The scale must be uniform: a vector made from x alone has to equal the whole one, so (0.9,
    // 0.9, 0.8) fails. After that, x stands for all three axes in the checks below.
    const f32 s = row.mScaF.x;
    EXPECT_EQ(row.mScaF, ZeVector3(s, s, s)) << n;
    EXPECT_TRUE(s == 0.9f || s == 0.8f || s == 0.85f || s == 1.0f || s == 0.5f || s == 0.45f) << n;
    if (s == 0.9f) ++femaleNine;
  }
  // The loop only proves that each scale is an allowed one. The totals also catch a row that
  // changes from one allowed value to another, such as 0.9 to 1.0.
  EXPECT_EQ(maleSmall, 2u);
  EXPECT_EQ(femaleNine, 30u);

  const auto& a7 = *sParameter::findMouseAimInfo(7);
  EXPECT_EQ(a7.mAimOfsAng, ZeVector3(-0.335f, -0.3f, 0));
  EXPECT_EQ(a7.mAimOfs, ZeVector3(-18.3f, 33.12f, 122.8f));
  EXPECT_EQ(a7.mAimOfsUp, ZeVector3(-15, 56.9f, 109.3f));
  EXPECT_EQ(a7.mAimOfsDown, ZeVector3(-16, 15.2f, 116.7f));
  EXPECT_EQ(a7.mAimAngXUp, 29.7f);
  EXPECT_EQ(a7.mAimAngXDown, 15.32f);
  // The down angle differs from row to row, 63.35 here against 15.32 in row 7, so it has to be
  // read from the row the weapon names.
  EXPECT_EQ(sParameter::findMouseAimInfo(4)->mAimAngXDown, 63.35f);
}
