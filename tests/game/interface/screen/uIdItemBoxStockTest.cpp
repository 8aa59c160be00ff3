// The item box's inventory rules: order and icons, kinds and slot
// capacities, where a new item lands, combining two slots, the grid cursor,
// the stock order and the write-back of an inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "game/interface/screen/uIdItemBox00.h"

namespace {

using ItemBoxStockRules = uIdItemBox00;

// An unknown id and id 0 both get order 0, so the order alone cannot tell them apart; the icon
// can, 148 for 999 against 0 for id 0.
TEST(ItemBoxRules, OrderIconsKindsAndCapacities) {
  const struct {
    u32 mId;
    s32 mOrder;
    u32 mImage;
    bool mbStack;
  } cases[] = {
      {0, 0, 0, false},        {258, 1, 292, false},   {271, 28, 305, false},  {262, 29, 296, true},
      {518, 42, 339, true},    {1537, 53, 358, false}, {1047, 55, 360, false}, {1150, 94, 410, false},
      {1136, 104, 400, false}, {999, 0, 148, false},  // unknown: order 0, the blank icon
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemBoxStockRules::findOrderIndex(c.mId), c.mOrder) << c.mId;
    EXPECT_EQ(ItemBoxStockRules::getIconImage(c.mId), c.mImage) << c.mId;
    EXPECT_EQ(ItemBoxStockRules::isStacking(c.mId), c.mbStack) << c.mId;
  }
  // One kind covers two separate runs of ids, 293 to 295 and 313 to 315, so the check cannot be a
  // single range.
  for (u32 id : {293u, 294u, 295u, 313u, 314u, 315u})
    EXPECT_TRUE(ItemBoxStockRules::isSameKind(id, 293)) << id;
  // 296 and 312 sit directly beside those runs. Widening either run by one towards them would fail
  // here.
  EXPECT_FALSE(ItemBoxStockRules::isSameKind(296, 293));
  EXPECT_FALSE(ItemBoxStockRules::isSameKind(312, 315));

  // Capacity 0 is a valid answer, given for 290 as well as 1537. The level is passed for each id,
  // but only the 258 row uses one above 0: level 5 gives 30.
  const struct {
    u32 mId, mLevel;
    s32 mCapacity;
  } capacities[] = {{290, 0, 0},  {1537, 0, 0}, {1542, 0, 0}, {0xffff, 0, 1},
                    {258, 5, 30}, {513, 0, 50}, {400, 0, 0}};
  for (const auto& c : capacities)
    EXPECT_EQ(ItemBoxStockRules::getSlotCapacity(c.mId, c.mLevel), c.mCapacity) << c.mId;
}

// The taken slots reveal each id's search order. 258 tries 1, 3, 5 and 7 before 0, while 513 tries
// the even slots before 1. 772 goes from 0 straight to 1. With the keyboard flag 258 starts at 0
// instead, and a full inventory gives -1.
TEST(ItemBoxRules, ANewItemTakesTheFirstFreeSlotOfItsPreference) {
  const struct {
    u32 mId;
    std::vector<s32> mTaken;
    bool mbKeyboard;
    s32 mSlot;
  } cases[] = {
      {258, {}, false, 1},
      {258, {1, 3, 5, 7}, false, 0},
      {258, {}, true, 0},
      {513, {}, false, 0},
      {513, {0, 2, 4, 6, 8}, false, 1},
      {1542, {0}, false, 2},
      {774, {0, 2}, false, 4},
      {772, {}, false, 0},
      {772, {0}, false, 1},
      {258, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false, -1},
  };
  for (const auto& c : cases) {
    u32 ids[ItemBoxStockRules::kSlotNum] = {};
    // The initializer leaves zeros, so this fill is what makes the slots empty in the sense the
    // table needs.
    std::fill(std::begin(ids), std::end(ids), 256u);  // 256 counts as empty
    // Occupied slots all hold 513, even when the new item is 513 too. That row still expects empty
    // slot 1, so the search does not offer a held stack to merge into.
    for (s32 n : c.mTaken) ids[n] = 513;
    EXPECT_EQ(ItemBoxStockRules::findFreeSlot(ids, c.mId, c.mbKeyboard), c.mSlot)
        << c.mId << " " << c.mTaken.size();
  }
}

// Weapon 258 fires 513; the launcher 293 holds 12; 513 stacks to 50.
TEST(ItemBoxRules, CombiningTwoSlots) {
  struct Slot {
    u32 mId;
    s32 mCount, mCapacity;
  };
  constexpr ItemBoxStockRules::CombineResult kMerged = ItemBoxStockRules::kCombineMerged,
                                             kNone = ItemBoxStockRules::kCombineNone,
                                             kRecipe = ItemBoxStockRules::kCombineRecipe;
  // A transfer is limited by the room left: 20 rounds onto 5 of 12 move 7 and leave 13. Different
  // ammunition swaps the load instead: 7 of 519 turn launcher 293 into 294 with 7, and its old 5
  // rounds return to the source slot as 518. A source that runs out gets id 0. A recipe clears the
  // source and puts its product in the destination, whichever way round the herbs are given.
  const struct {
    const char* mWhat;
    Slot mSource, mDestination;
    ItemBoxStockRules::CombineResult mResult;
    Slot mSourceAfter, mDestinationAfter;
  } cases[] = {
      {"own rounds load to capacity", {518, 20, 50}, {293, 5, 12}, kMerged, {518, 13, 50}, {293, 12, 12}},
      {"all of it fits", {518, 5, 50}, {293, 7, 12}, kMerged, {0, 0, 50}, {293, 12, 12}},
      {"a full launcher takes none", {518, 5, 50}, {293, 12, 12}, kNone, {518, 5, 50}, {293, 12, 12}},
      {"other ammunition changes the load", {519, 7, 50}, {293, 5, 12}, kMerged, {518, 5, 50}, {294, 7, 12}},
      {"an empty launcher gives nothing back", {527, 3, 50}, {313, 0, 12}, kMerged, {0, 0, 50}, {314, 3, 12}},
      {"a weapon's own ammunition", {513, 40, 50}, {258, 4, 10}, kMerged, {513, 34, 50}, {258, 10, 10}},
      {"another weapon's ammunition", {514, 40, 50}, {258, 4, 10}, kNone, {514, 40, 50}, {258, 4, 10}},
      {"a stack of the same id", {513, 10, 50}, {513, 45, 50}, kMerged, {513, 5, 50}, {513, 50, 50}},
      {"a stack of another id", {513, 10, 50}, {514, 5, 50}, kNone, {513, 10, 50}, {514, 5, 50}},
      {"stacking weapon ids merge", {262, 3, 10}, {262, 4, 10}, kMerged, {0, 0, 10}, {262, 7, 10}},
      {"two of one herb", {773, 1, 1}, {773, 1, 1}, kRecipe, {0, 0, 0}, {775, 1, 1}},
      {"herbs one way", {773, 1, 1}, {774, 1, 1}, kRecipe, {0, 0, 0}, {777, 1, 1}},
      {"herbs the other way", {774, 1, 1}, {773, 1, 1}, kRecipe, {0, 0, 0}, {777, 1, 1}},
      {"no recipe", {774, 1, 1}, {774, 1, 1}, kNone, {774, 1, 1}, {774, 1, 1}},
      {"a weapon onto ammunition", {258, 4, 10}, {513, 40, 50}, kNone, {258, 4, 10}, {513, 40, 50}},
  };
  for (const auto& c : cases) {
    // combine() changes both slots in place, so every case works on fresh copies and the table row
    // stays intact for the comparisons below.
    ItemBoxStockRules::CombineSlot source{c.mSource.mId, c.mSource.mCount, c.mSource.mCapacity};
    ItemBoxStockRules::CombineSlot destination{c.mDestination.mId, c.mDestination.mCount,
                                               c.mDestination.mCapacity};
    // This call has to come before the four checks that follow, which read what it left in the two
    // slots. With kCombineNone both must be unchanged.
    EXPECT_EQ(ItemBoxStockRules::combine(source, destination), c.mResult) << c.mWhat;
    EXPECT_EQ(source.mId, c.mSourceAfter.mId) << c.mWhat;
    EXPECT_EQ(source.mCount, c.mSourceAfter.mCount) << c.mWhat;
    EXPECT_EQ(destination.mId, c.mDestinationAfter.mId) << c.mWhat;
    EXPECT_EQ(destination.mCount, c.mDestinationAfter.mCount) << c.mWhat;
  }
}

// Slots run row by row in a grid three wide: up from 8 is 5. Crossing sideways keeps the row, so
// right from slot 8 of grid 0 lands on slot 6 of grid 1. It needs both the permission and a fresh
// press.
TEST(ItemBoxRules, GridCursor) {
  const struct {
    s32 mGrid, mSlot;
    ItemBoxStockRules::Direction mDirection;
    bool mbCanCross, mbPressed;
    s32 mWantGrid, mWantSlot;
    bool mbToStock;
  } cases[] = {
      {0, 4, ItemBoxStockRules::kRight, false, true, 0, 5, false},
      {0, 2, ItemBoxStockRules::kRight, true, true, 1, 0, false},  // into the partner's grid
      {0, 8, ItemBoxStockRules::kRight, true, true, 1, 6, false},
      {0, 2, ItemBoxStockRules::kRight, false, true, 0, 2, false},  // a partner with a pad: no crossing
      {0, 2, ItemBoxStockRules::kRight, true, false, 0, 2, false},  // a held direction stops at the edge
      {1, 3, ItemBoxStockRules::kLeft, true, true, 0, 5, false},    // back
      {1, 2, ItemBoxStockRules::kRight, true, true, 1, 2, false},   // nothing right of the partner's grid
      {0, 0, ItemBoxStockRules::kLeft, true, true, 0, 0, false},
      {0, 7, ItemBoxStockRules::kDown, false, true, 0, 7, true},  // down into the stock view
      {0, 7, ItemBoxStockRules::kDown, false, false, 0, 7, false},
      {1, 8, ItemBoxStockRules::kUp, false, true, 1, 5, false},
      {0, 1, ItemBoxStockRules::kUp, false, true, 0, 1, false},
      {0, 9, ItemBoxStockRules::kUp, true, true, 0, 9, false},  // no such slot: stays
  };
  for (const auto& c : cases) {
    const ItemBoxStockRules::GridStep step =
        ItemBoxStockRules::stepGridCursor(c.mGrid, c.mSlot, c.mDirection, c.mbCanCross, c.mbPressed);
    EXPECT_EQ(step.mGrid, c.mWantGrid) << c.mGrid << " " << c.mSlot << " " << int(c.mDirection);
    EXPECT_EQ(step.mSlot, c.mWantSlot) << c.mGrid << " " << c.mSlot << " " << int(c.mDirection);
    // Going down to the stock is reported by this flag alone; the grid and slot keep their old
    // values, 0 and 7.
    EXPECT_EQ(step.mbToStock, c.mbToStock) << c.mGrid << " " << c.mSlot << " " << int(c.mDirection);
  }
}

// Unknown id 999 has order 0 and so comes before 258 with order 1. The two 513 entries tie on
// order, and the count decides: 40 before 5.
TEST(ItemBoxRules, StockPagesSortByOrderThenTheLargerCount) {
  std::vector<cShopItem> page(5);
  const u16 ids[] = {1047, 513, 513, 258, 999};
  const s16 counts[] = {2, 5, 40, 1, 3};
  for (size_t n = 0; n < page.size(); ++n) page[n].mId = ids[n], page[n].mCount = counts[n];
  // The comparison must be a strict ordering, false for two equal entries, as the standard sort
  // requires.
  std::stable_sort(page.begin(), page.end(), &ItemBoxStockRules::isStockBefore);
  std::vector<std::pair<u16, s16>> got;
  for (const cShopItem& r : page) got.emplace_back(r.mId, r.mCount);
  EXPECT_EQ(got, (std::vector<std::pair<u16, s16>>{{999, 3}, {258, 1}, {513, 40}, {513, 5}, {1047, 2}}));
}

// 258 has order 1, so it wins the equip from entry 2 although 513 sits earlier. An existing equip
// outranks that choice: 513 marked at entry 1 stays and the call reports no change.
TEST(ItemBoxRules, WriteBackSettlesSlotNumbersAndTheEquippedItem) {
  struct Case {
    const char* mWhat;
    std::vector<std::pair<s32, u32>> mIds;  // entry, id
    s32 mEquipped;                          // entry with EquipType 1 before, -1 none
    bool mbChanged;
    s32 mWantEquipped;
  };
  const Case cases[] = {
      {"the first item by order", {{1, 513}, {2, 258}, {3, 1047}}, -1, true, 2},
      {"an item that cannot be equipped: entry 11", {{4, 1047}}, -1, true, 11},
      {"one already equipped stays", {{1, 513}, {2, 258}}, 1, false, 1},
      {"nothing to equip", {}, -1, false, -1},
  };
  for (const Case& c : cases) {
    cPlayerInfo::Item entries[cPlayerInfo::kItemNum] = {};
    // Slot numbers start out correct, so a reported change in these cases can only come from the
    // equip marks.
    for (s32 n = 0; n < ItemBoxStockRules::kSlotNum; ++n) entries[n].mSlotNo = n;
    for (const auto& [n, id] : c.mIds) entries[n].mId = id;
    if (c.mEquipped >= 0) entries[c.mEquipped].mEquip = 1;
    entries[10].mEquip = 2;  // a second-hand mark goes when the equip is settled anew
    EXPECT_EQ(ItemBoxStockRules::settleInventory(entries), c.mbChanged) << c.mWhat;
    for (s32 n = 0; n < ItemBoxStockRules::kEquipRange; ++n) {
      if (n == 10 && c.mWantEquipped < 0) continue;
      EXPECT_EQ(entries[n].mEquip == 1, n == c.mWantEquipped) << c.mWhat << " " << n;
    }
  }
  // Zeroed entries all carry slot number 0, so entry 3 with its 7 is not the only wrong one.
  // Afterwards each number must equal its own index.
  cPlayerInfo::Item entries[cPlayerInfo::kItemNum] = {};
  entries[3].mSlotNo = 7;
  entries[0].mEquip = 1;
  EXPECT_TRUE(ItemBoxStockRules::settleInventory(entries)) << "a slot number put right is a change";
  for (s32 n = 0; n < ItemBoxStockRules::kSlotNum; ++n) EXPECT_EQ(entries[n].mSlotNo, n);
}

}  // namespace
