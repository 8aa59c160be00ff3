// The item box's inventory and stock rules: the order table, kinds and
// capacities, slot preference, combining, the grid cursor table, the stock
// order and the write-back of the inventories.
#include <algorithm>
#include <array>
#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/interface/screen/uIdItemBox00.h"

// clang-format off
// id, icon image, sell unit, combine, stack; the row is the item's order.
const uIdItemBox00::OrderRow uIdItemBox00::kOrderTable[kOrderRows] = {
    {0, 0, 1, false, false}, {258, 292, 1, false, false}, {272, 306, 1, false, false}, {273, 307, 1, false, false},
    {286, 317, 1, false, false}, {260, 294, 1, false, false}, {278, 310, 1, false, false},
    {279, 311, 1, false, false}, {281, 312, 1, false, false}, {259, 293, 1, false, false},
    {285, 316, 1, false, false}, {275, 308, 1, false, false}, {265, 299, 1, false, false},
    {261, 295, 1, false, false}, {288, 319, 1, false, false}, {284, 315, 1, false, false},
    {267, 301, 1, false, false}, {282, 313, 1, false, false}, {283, 314, 1, false, false},
    {293, 323, 1, false, false}, {294, 324, 1, false, false}, {295, 325, 1, false, false},
    {313, 329, 1, false, false}, {314, 330, 1, false, false}, {315, 331, 1, false, false},
    {269, 303, 1, false, false}, {290, 320, 1, false, false}, {277, 309, 1, false, false},
    {271, 305, 1, false, false}, {262, 296, 999, false, true}, {263, 298, 999, false, true},
    {264, 297, 999, false, true}, {266, 300, 999, false, true}, {310, 328, 999, false, true},
    {316, 332, 999, false, true}, {317, 333, 999, false, true}, {318, 334, 999, false, true},
    {513, 335, 999, true, true}, {514, 336, 999, true, true}, {515, 337, 999, true, true},
    {516, 338, 999, true, true}, {521, 342, 999, true, true}, {518, 339, 999, true, true},
    {519, 340, 999, true, true}, {520, 341, 999, true, true}, {526, 343, 999, true, true},
    {527, 344, 999, true, true}, {528, 345, 999, true, true}, {772, 347, 999, false, true},
    {773, 348, 999, true, true}, {774, 349, 999, true, true}, {775, 350, 999, false, true},
    {777, 352, 999, false, true}, {1537, 358, 1, false, false}, {1542, 359, 1, false, false},
    {1047, 360, 999, false, false}, {1056, 369, 999, false, false}, {1048, 361, 999, false, false},
    {1059, 372, 999, false, false}, {1060, 373, 999, false, false}, {1049, 362, 999, false, false},
    {1050, 363, 999, false, false}, {1051, 364, 999, false, false}, {1052, 365, 999, false, false},
    {1053, 366, 999, false, false}, {1054, 367, 999, false, false}, {1055, 368, 999, false, false},
    {1058, 371, 999, false, false}, {1057, 370, 999, false, false}, {1061, 374, 999, false, false},
    {1104, 376, 999, false, false}, {1105, 377, 999, false, false}, {1106, 378, 999, false, false},
    {1107, 379, 999, false, false}, {1108, 380, 999, false, false}, {1111, 381, 999, false, false},
    {1112, 382, 999, false, false}, {1113, 383, 999, false, false}, {1114, 384, 999, false, false},
    {1115, 385, 999, false, false}, {1118, 386, 999, false, false}, {1119, 387, 999, false, false},
    {1120, 388, 999, false, false}, {1121, 389, 999, false, false}, {1122, 390, 999, false, false},
    {1125, 391, 999, false, false}, {1126, 392, 999, false, false}, {1127, 393, 999, false, false},
    {1128, 394, 999, false, false}, {1129, 395, 999, false, false}, {1146, 406, 999, false, false},
    {1147, 407, 999, false, false}, {1148, 408, 999, false, false}, {1149, 409, 999, false, false},
    {1150, 410, 999, false, false}, {1139, 401, 999, false, false}, {1140, 402, 999, false, false},
    {1141, 403, 999, false, false}, {1142, 404, 999, false, false}, {1143, 405, 999, false, false},
    {1132, 396, 999, false, false}, {1133, 397, 999, false, false}, {1134, 398, 999, false, false},
    {1135, 399, 999, false, false}, {1136, 400, 999, false, false},
};
// clang-format on

namespace {

// getSlotCapacity answers a capacity of 1 for this id without asking getMaxCountOf.
constexpr u32 kOneOffId = 0xffff;
// Items that carry no count in a slot.
constexpr u32 kCountlessIds[] = {290, 1537, 1542};
// Slot preference: weapons the odd slots first, small items the even ones.
constexpr s32 kWeaponSlotOrder[] = {1, 3, 5, 7, 0, 2, 4, 6, 8};
constexpr s32 kItemSlotOrder[] = {0, 2, 4, 6, 8, 1, 3, 5, 7};
// Left to right from the top row. Keyboard order uses it whatever the id, and so do ids with no
// odd or even preference. The three orders name each of the nine slots once, so a search through
// one of them misses no slot.
constexpr s32 kPlainSlotOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// The launcher's ammunition and the form of the launcher loaded with each.
struct LauncherPair {
  u32 mAmmo, mWeapon;
};
// The pairs are one to one, so looking up a weapon and looking up its own ammunition end at the
// same element. combine relies on that when it compares the two pointers.
constexpr LauncherPair kLauncherPairs[] = {{518, 293}, {519, 294}, {520, 295},
                                           {526, 313}, {527, 314}, {528, 315}};
// Ids outside the ammunition range that merge into a stack of their own id.
constexpr u32 kStackMergeIds[] = {262, 263, 264, 266, 310, 316, 317, 318};
// Two of A make AA, and one A with one B makes AB. Neither result is an ingredient of a recipe
// here, so combining ends with them.
constexpr u32 kHerbA = 773, kHerbB = 774, kHerbAA = 775, kHerbAB = 777;

// Answers a pointer into the constant table, so results can be kept and compared by address. Null
// means the id loads no launcher form.
const LauncherPair* findLauncherByAmmo(u32 id) {
  for (const LauncherPair& p : kLauncherPairs)
    if (p.mAmmo == id) return &p;
  return nullptr;
}
const LauncherPair* findLauncherByWeapon(u32 id) {
  for (const LauncherPair& p : kLauncherPairs)
    if (p.mWeapon == id) return &p;
  return nullptr;
}

// The list's length is deduced from the array, so an id can be added to a list without touching a
// count.
template <size_t N>
bool isOneOf(const u32 (&ids)[N], u32 id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The range is the ids whose high byte is 2 (512 >> 8 and 767 >> 8 are both 2). combine uses
// either form of the test.
bool isAmmunition(u32 id) { return id >= 512 && id <= 767; }
// findFreeSlot asks this after its own test for high byte 1, so weapon ids are settled before they
// get here. The single ids are exact matches: 774 prefers the even slots, while 775 takes the
// plain order.
bool prefersEvenSlots(u32 id) {
  return isAmmunition(id) || id == 770 || id == 774 || id == 1537 || id == 1542;
}

// Moves what fits below the destination's capacity.
uIdItemBox00::CombineResult mergeInto(uIdItemBox00::CombineSlot& source,
                                      uIdItemBox00::CombineSlot& destination) {
  // With a capacity of 30 and 25 held the room is 5, so of 10 offered 5 move and 5 stay in the
  // source.
  const s32 room = destination.mCapacity - destination.mCount;
  // A destination above its capacity gives a negative room. Without this test the minimum below
  // would move a negative amount, from the destination back to the source.
  if (room <= 0 || source.mCount <= 0) return uIdItemBox00::kCombineNone;
  const s32 moved = std::min(room, source.mCount);
  destination.mCount += moved;
  source.mCount -= moved;
  // A source that was used up gives up its id too, so no slot goes on naming an item it has none
  // of.
  if (source.mCount == 0) source.mId = 0;
  return uIdItemBox00::kCombineMerged;
}

}  // namespace

// The rows by id (an id listed twice answers its first row): every cell a
// frame draws asks for its row two or three times.
s32 uIdItemBox00::findOrderIndex(u32 id) {
  struct ById {
    u16 mId, mRow;
  };
  // Built once, on the first call, and only read afterwards. A change to kOrderTable needs no
  // change here, since the index is derived from it.
  static const std::array<ById, kOrderRows> kById = [] {
    std::array<ById, kOrderRows> rows{};
    for (u32 n = 0; n < kOrderRows; ++n) rows[n] = {kOrderTable[n].mId, u16(n)};
    // The sort has to be stable: rows with equal ids stay in table order, and the binary search
    // below then finds the first of them.
    std::stable_sort(rows.begin(), rows.end(), [](const ById& a, const ById& b) { return a.mId < b.mId; });
    return rows;
  }();
  if (id > 0xFFFFu) return 0;
  const auto at = std::lower_bound(kById.begin(), kById.end(), id, [](const ById& r, u32 v) { return r.mId < v; });
  // Row 0 is the answer both for id 0 and for an id with no row, so callers test for a row above
  // 0. Id 258 gives row 1 and id 260 gives row 5, as the order is the table's and not the ids'.
  return at != kById.end() && at->mId == id ? s32(at->mRow) : 0;
}

// Id 0 is answered on its own path because findOrderIndex cannot tell it from an id with no row;
// the latter gets kUnknownImage.
u32 uIdItemBox00::getIconImage(u32 id) {
  if (id == 0) return kOrderTable[0].mImage;
  const s32 row = findOrderIndex(id);
  return row > 0 ? kOrderTable[row].mImage : kUnknownImage;
}

// False for id 0 and for an id without a row, so the code that moves items treats those as filling
// a slot alone.
bool uIdItemBox00::isStacking(u32 id) {
  const s32 row = findOrderIndex(id);
  return row > 0 && kOrderTable[row].mbStack;
}

// Folds the six launcher forms into one kind, so 293 and 314 answer the same value; any other id
// is its own kind. The six are the weapons of kLauncherPairs, and a pair added there needs its
// weapon here too.
u32 uIdItemBox00::kindOf(u32 id) {
  return (id >= 293 && id <= 295) || (id >= 313 && id <= 315) ? kLauncherKind : id;
}

// A capacity of 0 stands for an item without a count, not for a full slot. takeFromStock therefore
// tests for a capacity above 0 before it limits an amount by it.
s32 uIdItemBox00::getSlotCapacity(u32 id, u32 capacityLevel) {
  if (isOneOf(kCountlessIds, id)) return 0;
  if (id == kOneOffId) return 1;
  return getMaxCountOf(id, capacityLevel);
}

// Answers the first empty slot in the order chosen for the id, or -1 when all nine are taken. With
// slots 1 and 3 occupied, a weapon goes to slot 5, or to slot 0 in keyboard order if that is
// empty.
s32 uIdItemBox00::findFreeSlot(const u32 (&ids)[kSlotNum], u32 id, bool keyboardOrder) {
  const s32* order = kPlainSlotOrder;
  if (!keyboardOrder)
    order = (id >> 8) == 1 ? kWeaponSlotOrder : (prefersEvenSlots(id) ? kItemSlotOrder : kPlainSlotOrder);
  for (s32 n = 0; n < kSlotNum; ++n)
    if (isEmptyId(ids[order[n]])) return order[n];
  return -1;
}

// The rules run from the narrowest to the widest: launcher, other weapons, stacks of one id,
// recipes. The first rule that fits the ids returns, so later ones are not tried. On kCombineNone
// both slots are as they were.
uIdItemBox00::CombineResult uIdItemBox00::combine(CombineSlot& source, CombineSlot& destination) {
  // The launcher: its own ammunition loads; another changes the load, the
  // rounds that were in it going back to the source slot.
  if (const LauncherPair* loaded = findLauncherByWeapon(destination.mId)) {
    // Anything other than launcher ammunition falls through to the rules below, where the weapon's
    // info row decides.
    if (const LauncherPair* offered = findLauncherByAmmo(source.mId)) {
      if (offered == loaded) return mergeInto(source, destination);
      // The old count is kept before it is overwritten. Dropping 6 of 519 on a 293 that holds 4
      // gives a 294 with 6, and the source slot becomes 518 with 4.
      const s32 unloaded = destination.mCount;
      destination.mId = offered->mWeapon;
      destination.mCount = source.mCount;
      // An empty launcher gives back nothing: the source slot is then empty.
      source.mId = unloaded > 0 ? loaded->mAmmo : 0;
      source.mCount = unloaded;
      return kCombineMerged;
    }
  }
  if (isAmmunition(source.mId) && (destination.mId >> 8) == 1) {
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(destination.mId);
    // A weapon takes only the ammunition its info row names; a weapon without a row takes none.
    if (row && row->mBulletId == source.mId) return mergeInto(source, destination);
    return kCombineNone;
  }
  // Different ids are refused at this point instead of going on to the recipes, because none of
  // these sources is an ingredient.
  if ((isAmmunition(source.mId) && (destination.mId >> 8) == 2) || isOneOf(kStackMergeIds, source.mId)) {
    if (source.mId == destination.mId) return mergeInto(source, destination);
    return kCombineNone;
  }
  u32 made = 0;
  if (source.mId == kHerbA && destination.mId == kHerbA) made = kHerbAA;
  if ((source.mId == kHerbA && destination.mId == kHerbB) ||
      (source.mId == kHerbB && destination.mId == kHerbA))
    made = kHerbAB;
  if (!made) return kCombineNone;
  // The result stays in the destination's slot with the count already there, while the source slot
  // returns to its default state.
  source = CombineSlot();
  destination.mId = made;
  return kCombineRecipe;
}

// Per slot 0-8 the next slot right, left, down and up. 12-18 cross from
// grid 0 into grid 1 (slot value - 12), 20-26 from grid 1 into grid 0
// (value - 18), 30-32 leave the grids into the stock view.
uIdItemBox00::GridStep uIdItemBox00::stepGridCursor(s32 grid, s32 slot, Direction direction, bool canCross,
                                                    bool pressed) {
  // Direction's values pick the row, so the rows must keep the enum's order. Right from slot 5 in
  // grid 0 reads 15 and lands on slot 3 of grid 1; left from there reads 23 and returns to slot 5
  // of grid 0.
  static constexpr s32 kNext[4][kSlotNum] = {
      {1, 2, 12, 4, 5, 15, 7, 8, 18},
      {20, 0, 1, 23, 3, 4, 26, 6, 7},
      {3, 4, 5, 6, 7, 8, 30, 31, 32},
      {0, 1, 2, 0, 1, 2, 3, 4, 5},
  };
  const GridStep stay{grid, slot, false};
  // These checks guard the table lookup below, and anything out of range leaves the cursor where
  // it is.
  if (slot < 0 || slot >= kSlotNum || (grid != 0 && grid != 1) || direction > kUp) return stay;
  const s32 next = kNext[direction][slot];
  // A step inside the grid works for a held direction as well. Up from the top row reads the slot
  // itself, so the cursor stays.
  if (next < kSlotNum) return {grid, next, false};
  // A held direction stops at the edge of the grids.
  if (!pressed) return stay;
  if (next >= 30) return {grid, slot, true};
  const bool intoGrid1 = next >= 12 && next <= 18;
  // The same table serves both grids, so a crossing counts only from the right side. Right from
  // slot 2 in grid 1 reads 12, which is a way out of grid 0 only, and the cursor stays.
  if (!canCross || (intoGrid1 ? grid != 0 : grid != 1)) return stay;
  return {intoGrid1 ? 1 : 0, intoGrid1 ? next - 12 : next - 18, false};
}

// A strict order, as a sort needs: for the same row and the same count neither comes before the
// other. Within one row the larger count comes first, and ids without a row sort with row 0, ahead
// of the listed items.
bool uIdItemBox00::isStockBefore(const cShopItem& a, const cShopItem& b) {
  const s32 orderA = findOrderIndex(a.mId), orderB = findOrderIndex(b.mId);
  if (orderA != orderB) return orderA < orderB;
  return a.mCount > b.mCount;
}

// Puts each slot's number back in line with its position, then sees to it that something in the
// equip range is marked. The answer tells whether any entry was written.
bool uIdItemBox00::settleInventory(cPlayerInfo::Item (&entries)[cPlayerInfo::kItemNum]) {
  bool changed = false;
  for (s32 n = 0; n < kSlotNum; ++n)
    if (entries[n].mSlotNo != n) {
      entries[n].mSlotNo = n;
      changed = true;
    }
  // One marked entry inside the range is enough, and its mark is left alone.
  for (s32 n = 0; n < kEquipRange; ++n)
    if (entries[n].mEquip == 1) return changed;
  s32 first = -1;
  for (s32 n = 0; n < kEquipRange; ++n) {
    if (isEmptyId(entries[n].mId)) continue;
    // The choice goes by the order table and not by slot position. The strict comparison lets the
    // lower slot win between two items of the same row.
    if (first < 0 || findOrderIndex(entries[n].mId) < findOrderIndex(entries[first].mId)) first = n;
  }
  // With nothing held in the range no mark is set, and only the slot numbers can have changed.
  if (first < 0) return changed;
  for (s32 n = 0; n < kEquipRange; ++n) entries[n].mEquip = 0;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entries[first].mId);
  // If the chosen item cannot be equipped or has no info row, the mark goes to the last slot of
  // the range, whatever that slot holds.
  entries[row && row->mbEquip ? first : kEquipRange - 1].mEquip = 1;
  return true;
}

namespace {

// Answers the live entry, so writing through the pointer changes the player's inventory. A slot
// outside 0-8 gives null before any lookup.
cPlayerInfo::Item* boxSlot(s32 player, s32 slot, s32 set) {
  return slot >= 0 && slot < uIdItemBox00::kSlotNum ? uIdShop::getItemEntry(player, slot, set) : nullptr;
}

// The ids of a player's nine slots; false when the player has no entries.
bool readSlotIds(s32 player, s32 set, u32 (&ids)[uIdItemBox00::kSlotNum]) {
  for (s32 n = 0; n < uIdItemBox00::kSlotNum; ++n) {
    const cPlayerInfo::Item* entry = boxSlot(player, n, set);
    // `ids` may be partly filled at this point, so callers must stop on false.
    if (!entry) return false;
    ids[n] = entry->mId;
  }
  return true;
}

bool holdsKind(const u32 (&ids)[uIdItemBox00::kSlotNum], u32 id) {
  for (u32 held : ids)
    if (!uIdItemBox00::isEmptyId(held) && uIdItemBox00::isSameKind(held, id)) return true;
  return false;
}

// The result is negative when the count lies above the capacity, so callers test for more than 0
// or clamp before they add it.
s32 slotRoom(const cPlayerInfo::Item& entry) {
  return uIdItemBox00::getSlotCapacity(entry.mId, uIdShop::getEntryLevel(entry, 2)) - entry.mCount;
}

}  // namespace

// Changes nothing and answers whether at least part of the record would go in. A stacking item
// needs a free slot or room in a stack of its id; any other item needs a free slot and no item of
// the same kind held.
bool uIdItemBox00::canTake(const cShopItem& record, s32 player, s32 set) {
  u32 ids[kSlotNum] = {};
  if (isEmptyId(record.mId) || !readSlotIds(player, set, ids)) return false;
  const bool freeSlot = std::any_of(std::begin(ids), std::end(ids), isEmptyId);
  if (!isStacking(record.mId)) return !holdsKind(ids, record.mId) && freeSlot;
  for (s32 n = 0; n < kSlotNum; ++n)
    if (ids[n] == record.mId && slotRoom(*boxSlot(player, n, set)) > 0) return true;
  return freeSlot;
}

// With `apply` false this only asks whether the stock would accept the item. The slot is written
// only when it is true.
bool uIdItemBox00::putSlotIntoStock(s32 player, s32 slot, bool apply, s32 set) {
  sInfoMan* info = sInfoMan::get();
  cPlayerInfo::Item* entry = boxSlot(player, slot, set);
  // Stock entries keep 16-bit ids, so a wider id is refused here and not cut down to a different
  // item below.
  if (!info || !entry || isEmptyId(entry->mId) || entry->mId > 0xffff) return false;
  auto guard = info->lock();
  cSystemInfo::StockItem item;
  item.mId = u16(entry->mId);
  // The clamp keeps a count from wrapping in 16 bits: -1 becomes 0 and 70000 becomes 65535.
  item.mCount = u16(std::clamp<s32>(entry->mCount, 0, 0xffff));
  for (u32 kind = 0; kind < cShopItem::kLevelKinds; ++kind) item.mState[kind] = getEntryLevel(*entry, kind);
  if (!info->getLiveSystemInfo().addToItemStock(item, apply)) return false;
  // What the stock did not take stays in the slot.
  if (apply) setItemCount(player, slot, item.mCount, set);
  return true;
}

// Answers the last slot that received something, or -1 when nothing moved, in which case the stock
// entry is unchanged.
s32 uIdItemBox00::takeFromStock(s32 index, s32 player, bool keyboardOrder, s32 set) {
  sInfoMan* info = sInfoMan::get();
  u32 ids[kSlotNum] = {};
  if (!info || index < 0 || index >= s32(cSystemInfo::kStockNum) || !readSlotIds(player, set, ids)) return -1;
  auto guard = info->lock();
  cSystemInfo::StockEntry& stock = info->getLiveSystemInfo().mLive.mStock[index];
  if (isEmptyId(stock.mId)) return -1;
  cShopItem record;
  readStockRecord(record, stock);
  s32 last = -1;
  // Stacks already held are filled first, then at most one free slot is opened. With 50 in stock,
  // room for 10 in a held slot and a capacity of 30, 10 and then 30 move and 10 stay in stock.
  if (isStacking(stock.mId)) {
    s32 left = stock.mCount;
    for (s32 n = 0; n < kSlotNum && left > 0; ++n) {
      cPlayerInfo::Item& entry = *boxSlot(player, n, set);
      if (entry.mId != stock.mId) continue;
      const s32 moved = std::min(std::max(slotRoom(entry), 0), left);
      if (moved == 0) continue;
      entry.mCount += moved;
      left -= moved;
      last = n;
    }
    const s32 free = left > 0 ? findFreeSlot(ids, stock.mId, keyboardOrder) : -1;
    if (free >= 0) {
      const s32 capacity = getSlotCapacity(stock.mId, stock.mState[2]);
      // For an item without a capacity the whole remainder goes into the one slot.
      record.mCount = s16(capacity > 0 ? std::min(capacity, left) : left);
      putItemEntry(player, free, record, set);
      left -= record.mCount;
      last = free;
    }
    if (last < 0) return -1;
    stock.mCount = u16(left);
  } else {
    const s32 free = findFreeSlot(ids, stock.mId, keyboardOrder);
    if (holdsKind(ids, stock.mId) || free < 0) return -1;
    putItemEntry(player, free, record, set);
    stock.mCount = 0;
    last = free;
  }
  // A used-up entry is reset as a whole, so its id and levels do not linger with a count of 0.
  if (stock.mCount == 0) stock = cSystemInfo::StockEntry();
  return last;
}

namespace {

// Items that never change hands between the players.
constexpr u32 kPersonalIds[] = {271, 277};

// Whether a player holds the kind in another slot than `except`.
bool holdsKindElsewhere(s32 player, s32 except, s32 set, u32 id) {
  for (s32 n = 0; n < uIdItemBox00::kSlotNum; ++n) {
    const cPlayerInfo::Item* entry = boxSlot(player, n, set);
    // The slot in `except` is skipped because its present item is about to leave in the exchange.
    if (n != except && entry && !uIdItemBox00::isEmptyId(entry->mId) &&
        uIdItemBox00::isSameKind(entry->mId, id))
      return true;
  }
  return false;
}

}  // namespace

// All refusals come before the first write, so on false both slots are untouched. Either side may
// be empty, which makes the swap a plain move.
bool uIdItemBox00::swapSlots(s32 playerA, s32 slotA, s32 playerB, s32 slotB, s32 set) {
  sInfoMan* info = sInfoMan::get();
  cPlayerInfo::Item* a = boxSlot(playerA, slotA, set);
  cPlayerInfo::Item* b = boxSlot(playerB, slotB, set);
  if (!info || !a || !b || a == b) return false;
  const bool cross = playerA != playerB;
  if (cross) {
    const bool emptyA = isEmptyId(a->mId), emptyB = isEmptyId(b->mId);
    if ((!emptyA && isOneOf(kPersonalIds, a->mId)) || (!emptyB && isOneOf(kPersonalIds, b->mId)))
      return false;
    // Exchanging two items of one kind, such as 293 against 313, cannot give a player a second of
    // it, so the search is skipped. Otherwise each item is looked for in the receiver's other
    // slots.
    if (emptyA != emptyB || !isSameKind(a->mId, b->mId)) {
      if (!emptyA && holdsKindElsewhere(playerB, slotB, set, a->mId)) return false;
      if (!emptyB && holdsKindElsewhere(playerA, slotA, set, b->mId)) return false;
    }
  }
  auto guard = info->lock();
  std::swap(*a, *b);
  // The first swap carried the slot numbers along with the items. This one puts them back, so each
  // entry again names the position it stands in.
  std::swap(a->mSlotNo, b->mSlotNo);
  // Within one player the equip mark travels with its item; between players it is dropped on both
  // sides.
  if (cross) a->mEquip = b->mEquip = 0;
  return true;
}

namespace {

// The most of a stack that goes over at once (0 or -1: all of it).
s32 handOverLimit(u32 id, s32 count) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  // With a limit of 10, a stack of 25 hands over 10 and a stack of 4 hands over 4. An id without
  // an info row has no limit.
  return row && row->mThrowNum > 0 ? std::min(count, row->mThrowNum) : count;
}

// What a player's slots of the id take below their capacities.
s32 stackRoom(s32 player, s32 set, u32 id) {
  s32 room = 0;
  for (s32 n = 0; n < uIdItemBox00::kSlotNum; ++n)
    if (const cPlayerInfo::Item* entry = boxSlot(player, n, set); entry && entry->mId == id)
      room += std::max(slotRoom(*entry), 0);
  return room;
}

}  // namespace

// Only works out what would go over: no slot is changed, and `hand` is written on success alone.
bool uIdItemBox00::prepareGive(s32 player, s32 slot, s32 toPlayer, cShopItem& hand, s32 set) {
  const cPlayerInfo::Item* entry = boxSlot(player, slot, set);
  u32 ids[kSlotNum] = {};
  if (!entry || isEmptyId(entry->mId) || player == toPlayer || !readSlotIds(toPlayer, set, ids)) return false;
  const bool freeSlot = std::any_of(std::begin(ids), std::end(ids), isEmptyId);
  cShopItem record;
  readItemRecord(record, *entry);
  if (isStacking(entry->mId)) {
    const s32 amount = handOverLimit(entry->mId, record.mCount);
    // A free slot is taken to hold the whole amount. Without one the held stacks decide: 10
    // offered with room for 4 makes 4.
    const s32 fits = freeSlot ? amount : std::min(amount, stackRoom(toPlayer, set, entry->mId));
    if (fits <= 0) return false;
    record.mCount = s16(fits);
  } else if (holdsKind(ids, entry->mId) || !freeSlot) {
    return false;
  }
  hand = record;
  return true;
}

// Answers the count still in the hand. When the hand cannot be placed at all it comes back
// unchanged.
s32 uIdItemBox00::deliverHand(cShopItem& hand, s32 player, bool keyboardOrder, s32 set) {
  sInfoMan* info = sInfoMan::get();
  u32 ids[kSlotNum] = {};
  if (!info || isEmptyId(hand.mId) || !readSlotIds(player, set, ids)) return hand.mCount;
  auto guard = info->lock();
  if (isStacking(hand.mId)) {
    for (s32 n = 0; n < kSlotNum && hand.mCount > 0; ++n) {
      cPlayerInfo::Item& entry = *boxSlot(player, n, set);
      if (entry.mId != hand.mId) continue;
      const s32 moved = std::min<s32>(std::max(slotRoom(entry), 0), hand.mCount);
      entry.mCount += moved;
      hand.mCount = s16(hand.mCount - moved);
    }
  } else if (holdsKind(ids, hand.mId)) {
    return hand.mCount;
  }
  // An item that does not stack may have a count of 0 and still needs a slot, so the count alone
  // cannot decide.
  const s32 free = hand.mCount > 0 || !isStacking(hand.mId) ? findFreeSlot(ids, hand.mId, keyboardOrder) : -1;
  if (free >= 0) {
    hand.mFlagWord = 0;
    hand.mCount = s16(putItemEntry(player, free, hand, set));
  }
  // A count of 0 proves delivery only for a stacking item. Any other item must also have found a
  // slot, or it would vanish from the hand.
  if (hand.mCount <= 0 && (free >= 0 || isStacking(hand.mId))) hand = cShopItem();
  return hand.mCount;
}

bool uIdItemBox00::giveSlot(s32 player, s32 slot, s32 toPlayer, bool keyboardOrder, cShopItem& hand,
                            s32 set) {
  if (!prepareGive(player, slot, toPlayer, hand, set)) return false;
  cShopItem source;
  readItemRecord(source, *boxSlot(player, slot, set));
  // Giving 10 out of 25 leaves 15, while an item that does not stack leaves its slot completely.
  const s32 left = isStacking(hand.mId) ? source.mCount - hand.mCount : 0;
  // The giver's slot is reduced before the delivery, so the amount is in the hand alone for that
  // moment. Whatever is not placed stays in the caller's `hand`.
  setItemCount(player, slot, left, set);
  deliverHand(hand, toPlayer, keyboardOrder, set);
  return true;
}
