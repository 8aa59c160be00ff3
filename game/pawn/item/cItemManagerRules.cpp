// The inventory's rules: where a new item goes, which entry is in hand and
// on the back, how stacks fill and empty, how much ammunition a weapon can
// draw on, what combines, what to hand over as supply and what may be handed
// to another player.
#include <algorithm>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"

namespace item_rules {

// Rows are matched in order, source then target, so a pair of different ids needs a row for each
// direction; a pair listed once would combine only when dragged one way. moveOnto reaches just the
// 0x3xx rows, because canMoveOnto asks the table for group 3 alone; the 0x10C rows come into play
// when mixItems is called directly.
struct Combination {
  u32 mSource, mTarget, mResult;
};
constexpr Combination kCombinations[] = {
    {0x305, 0x305, 0x307}, {0x305, 0x306, 0x309}, {0x306, 0x305, 0x309}, {0x10C, 0x206, 0x125},
    {0x10C, 0x207, 0x126}, {0x10C, 0x208, 0x127}, {0x10C, 0x20E, 0x139}, {0x10C, 0x20F, 0x13A},
    {0x10C, 0x210, 0x13B}, {0x206, 0x10C, 0x125}, {0x207, 0x10C, 0x126}, {0x208, 0x10C, 0x127},
    {0x20E, 0x10C, 0x139}, {0x20F, 0x10C, 0x13A}, {0x210, 0x10C, 0x13B},
};
// Launcher rounds: the weapon id of the round and its item id.
struct Shell {
  u32 mWeapon, mItem;
};
// Read in both directions by getItemOfWeapon and getWeaponOfItem, so neither column may hold a
// value twice. The item ids must also stay within the two ranges that isLauncherRound accepts.
constexpr Shell kShells[] = {{0x140, 0x206}, {0x141, 0x207}, {0x142, 0x208},
                             {0x14D, 0x20E}, {0x14E, 0x20F}, {0x14F, 0x210}};
struct Supply {
  // The largest need this item is still considered enough for.
  s32 mNeed;
  u32 mId;
};
// chooseSupplyItem takes the first row that is big enough and in stock, so the order is the
// preference. The first four rows are the narrow choice.
constexpr Supply kSupply[] = {{250, 0x309}, {250, 0x304}, {350, 0x307}, {500, 0x305},
                              {250, 0x13E}, {350, 0x13D}, {500, 0x13C}};
constexpr u32 kSupplyNarrow = 4;
// Indexed with the row count of kSupply, so it needs at least as many entries, and its first four
// must be the same ids as the first four there for the narrow choice to hold.
constexpr u32 kFallback[] = {0x305, 0x307, 0x304, 0x309, 0x13E, 0x13D, 0x13C};
// Compared with "greater than": level 13 is still limited, level 14 is not.
constexpr u32 kLevelUnlimited = 13;

bool isIn(u32 id, std::initializer_list<u32> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Group-1 ids that stack like items.
bool isStackingWeapon(u32 id) { return isIn(id, {0x106, 0x107, 0x108, 0x10A, 0x136, 0x13C, 0x13D, 0x13E}); }
bool isLauncherRound(u32 id) { return (id >= 0x206 && id <= 0x208) || (id >= 0x20E && id <= 0x210); }
// Decides the half of the ring findFreeSlotNo tries first: these ids start at slot 0, the rest at
// slot 1.
bool prefersEven(u32 id) { return (id >> 8) == 2 || isIn(id, {0x302, 0x306, 0x601, 0x606}); }

// Null for a null entry, a non-weapon and an id without a row. Callers rely on this: a row that is
// not null proves the entry is not null either, so they test only the row before they use the
// entry.
const sParameter::WEAPON_INFO_STRUCT* weaponRow(const cItem* e) {
  return e && e->isWeapon() ? sParameter::findWeaponInfo(e->Id) : nullptr;
}
bool isCarriedWeapon(const cItem* e) {
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
  return row && row->mbCarry;
}
// The loaded round is kept on the launcher's unit, not on the entry. An entry whose unit does not
// exist yet therefore answers 0, which getItemOfWeapon turns into item 0, "no ammunition".
u32 launcherRoundOf(const cItem* e) {
  const uWpLauncher* launcher = e && e->mpUnit.get() ? e->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
  return launcher ? launcher->mShellId : 0;
}

}  // namespace item_rules

// ---- Lookups of the tables

u32 cItemManager::getCombineResult(u32 source, u32 target) {
  for (const item_rules::Combination& row : item_rules::kCombinations)
    if (row.mSource == source && row.mTarget == target) return row.mResult;
  return 0;
}

u32 cItemManager::getItemOfWeapon(u32 weaponId) {
  for (const item_rules::Shell& row : item_rules::kShells)
    if (row.mWeapon == weaponId) return row.mItem;
  return 0;
}

u32 cItemManager::getWeaponOfItem(u32 itemId) {
  for (const item_rules::Shell& row : item_rules::kShells)
    if (row.mItem == itemId) return row.mWeapon;
  return 0;
}

// ---- Free slot and equip

u32 cItemManager::findFreeSlotNo(u32 id, bool noPreference) {
  // The preferred half is walked in steps of two: 0x206 tries 0, 2, 4 and so on, 0x305 tries 1, 3,
  // 5. Only when that half is full does the plain walk below take any free slot.
  if (!noPreference && id != 0) {
    for (u32 slot = item_rules::prefersEven(id) ? 0 : 1; slot < u32(kRingSlotNum); slot += 2)
      if (!isSlotTaken(slot)) return slot;
  }
  for (u32 slot = 0; slot < u32(kRingSlotNum); ++slot)
    if (!isSlotTaken(slot)) return slot;
  // A full ring is reported with this value, so callers must test for it before using the result
  // as a slot.
  return cItem::kNoSlot;
}

// Moves the marks in EquipType: 1 is the entry in hand, 2 the second one. With A in hand and B
// second, equipping B clears B, turns A into 2 and then B into 1, which swaps them. An empty slot
// changes nothing.
void cItemManager::setEquip(s32 slot) {
  cItem* target = getSlot(slot);
  if (!target) return;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(target->Id);
  // An item that cannot be equipped is replaced by the entry of the no-equip slot, so the hand
  // then goes to that entry.
  if (!row || !row->mbEquip) target = getSlot(kSlotNoEquip);
  if (!target || target->EquipType == 1) return;
  // The old second loses its mark before the hand entry is given the 2. The other way round, the
  // lookup could find the entry that was just demoted.
  if (cItem* second = getSlot(kSelectEquip2)) second->EquipType = 0;
  // The entry of slot 9 drops straight to 0, so it is not kept as the second one.
  if (cItem* hand = getSlot(kSelectEquip1)) hand->EquipType = hand->SlotNo == 9 ? 0 : 2;
  target->EquipType = 1;
  if (!getSlot(kSelectEquip1))
    if (cItem* fallback = getSlot(kSlotNoEquip)) fallback->EquipType = 1;
}

// The choices in order: a carried-only id not in hand, the last carried one
// while the hand holds no carried weapon, a carried weapon second in hand, the
// last carried one not in hand, then the first slot whose entry (the first live
// one in it, as getSlot finds it) is a carried weapon not in hand. The entries
// are walked once for the hand, the first choice and every slot's entry: this
// runs on every weapon draw and display change.
cItem* cItemManager::findCarried() {
  using namespace item_rules;
  const cItem* hand = nullptr;
  cItem* found = nullptr;
  // One element more than kSlotNoEquip, because that number is itself a valid index. The test in
  // the loop keeps higher slot numbers out of the array.
  cItem* inSlot[kSlotNoEquip + 1] = {};
  for (cItem& e : mItem) {
    if (!e.Alive) continue;
    if (!hand && e.EquipType == 1) hand = &e;
    if (!found && (e.Id == 0x115 || e.Id == 0x10F) && e.EquipType != 1) found = &e;
    if (e.SlotNo <= u32(kSlotNoEquip) && !inSlot[e.SlotNo]) inSlot[e.SlotNo] = &e;
  }
  if (!found && !isCarriedWeapon(hand) && mpCarried && mpCarried->Alive) found = mpCarried;
  if (!found)
    for (cItem& e : mItem)
      if (e.Alive && e.EquipType == 2 && isCarriedWeapon(&e)) {
        found = &e;
        break;
      }
  if (!found && mpCarried && mpCarried->Alive && mpCarried->EquipType != 1) found = mpCarried;
  for (cItem* e : inSlot)
    if (!found && e && e->EquipType != 1 && isCarriedWeapon(e)) found = e;
  // Stored even when nothing was found, so a stale pointer does not live on into the next call,
  // where the second and fourth choices read it.
  mpCarried = found;
  return found;
}

// ---- Stacks and ammunition

s32 cItemManager::addToStacks(u32 id, s32 amount) {
  // Fullest stacks first: one pass per stack, each time the largest left.
  bool done[kItemNum] = {};
  // Only tops up live stacks of the id and never opens a new one; what did not fit is returned.
  // With stacks of 8/10 and 3/10 and an amount of 5, the first takes 2, the second 3, and the
  // result is 0.
  while (amount > 0) {
    s32 best = -1;
    for (s32 n = 0; n < kItemNum; ++n)
      if (!done[n] && mItem[n].Alive && mItem[n].Id == id && (best < 0 || mItem[n].Num > mItem[best].Num)) best = n;
    if (best < 0) break;
    // Without this mark a stack that is already full would be picked again on each pass and the
    // loop would not end.
    done[best] = true;
    cItem& e = mItem[best];
    // The inner max keeps a stack holding more than its Max from giving a negative amount, which
    // would take items out of it.
    const s32 put = std::min(std::max(e.Max - e.Num, 0), amount);
    e.Num += put;
    amount -= put;
  }
  return amount;
}

// Returns the part that could not be covered, and takes what there is even when it falls short.
// From stacks of 3 and 20, an amount of 5 clears the first and leaves 18 in the second; an amount
// of 30 clears both and returns 7.
s32 cItemManager::consumeItem(u32 id, s32 amount) {
  // Smallest stacks first, so the small ones are used up.
  bool done[kItemNum] = {};
  while (amount > 0) {
    s32 best = -1;
    for (s32 n = 0; n < kItemNum; ++n)
      if (!done[n] && mItem[n].Alive && mItem[n].Id == id && (best < 0 || mItem[n].Num < mItem[best].Num)) best = n;
    if (best < 0) break;
    done[best] = true;
    cItem& e = mItem[best];
    // Strictly greater, so a stack used up exactly goes on to clearEntry and does not remain as a
    // live entry with a count of 0.
    if (e.Num > amount) {
      e.Num -= amount;
      return 0;
    }
    amount -= e.Num;
    clearEntry(best);
  }
  return amount;
}

// A launcher's ammunition depends on the round its unit has loaded, so its id can change between
// calls; other weapons have a fixed one in their row. 0 means none, and the count, consume and
// capacity methods below all treat it so.
u32 cItemManager::getAmmoIdOf(const cItem* weapon) const {
  if (!weapon) return 0;
  if (weapon->Id == kLauncherId) return getItemOfWeapon(item_rules::launcherRoundOf(weapon));
  const sParameter::WEAPON_INFO_STRUCT* row = item_rules::weaponRow(weapon);
  return row ? row->mBulletId : 0;
}

s32 cItemManager::addAmmoFor(const cItem* weapon, s32 amount) {
  const sParameter::WEAPON_INFO_STRUCT* row = item_rules::weaponRow(weapon);
  return row ? addToStacks(row->mBulletId, amount) : amount;
}

// Counts the reserve stacks only. The rounds inside the weapon are its own Num, which
// totalCountOfItem adds.
s32 cItemManager::countAmmoFor(const cItem* weapon) {
  const u32 ammo = getAmmoIdOf(weapon);
  return ammo ? sumNum(ammo) : 0;
}

s32 cItemManager::countWeaponAmmo(const cItem* e) { return e && e->isWeapon() ? countAmmoFor(e) : 0; }

// The result is the shortfall, as in consumeItem. A weapon without an ammunition id takes nothing
// and gets the whole amount back.
s32 cItemManager::consumeAmmoFor(const cItem* weapon, s32 amount) {
  const u32 ammo = getAmmoIdOf(weapon);
  return ammo ? consumeItem(ammo, amount) : amount;
}

s32 cItemManager::ammoCapacityOf(const cItem* weapon) {
  const u32 ammo = getAmmoIdOf(weapon);
  return ammo ? sumMax(ammo) : 0;
}

// Reserve plus what is loaded in the weapons that use it: 40 in stacks and two weapons holding 6
// and 4 make 50. The index n asks for the next matching weapon until none is left.
s32 cItemManager::totalCountOfItem(u32 ammoId) {
  s32 sum = sumNum(ammoId);
  for (s32 n = 0; const cItem* weapon = findWeaponUsingAmmo(ammoId, n); ++n) sum += weapon->Num;
  return sum;
}

s32 cItemManager::totalAmmoCapacity(u32 ammoId) {
  s32 sum = sumMax(ammoId);
  for (s32 n = 0; const cItem* weapon = findWeaponUsingAmmo(ammoId, n); ++n) sum += getCapacity(weapon);
  return sum;
}

// ---- Unlimited ammunition and reloading

bool cItemManager::isBulletInfinite(const cItem* e) {
  const sParameter::WEAPON_INFO_STRUCT* row = item_rules::weaponRow(e);
  return row && (e->getLvBulletMax() > item_rules::kLevelUnlimited || row->mBulletMode == 1 || row->mbKnife);
}

// Says whether a reload may go ahead without reserve, which is a different question from
// isBulletInfinite; canReload needs both answers.
bool cItemManager::isWeaponAmmoFree(const cItem* e) {
  const sParameter::WEAPON_INFO_STRUCT* row = item_rules::weaponRow(e);
  return row && (e->getLvBulletMax() > item_rules::kLevelUnlimited || row->mReloadMode == 1 || sPlayer::isExtraModeOn());
}

bool cItemManager::canReload(const cItem* e) {
  const sParameter::WEAPON_INFO_STRUCT* row = item_rules::weaponRow(e);
  // A weapon with infinite bullets is turned away here, before the reserve is looked at, since it
  // has no need to reload.
  if (!row || row->mReloadMode == 2 || isBulletInfinite(e)) return false;
  if (countAmmoFor(e) < 1 && !isWeaponAmmoFree(e)) return false;
  return e->Num < e->Max;
}

// Goes by position in the entry array, so the answer is not necessarily the lowest slot number.
u32 cItemManager::findReloadableSlot() {
  for (const cItem& e : mItem)
    if (e.Alive && canReload(&e)) return e.SlotNo;
  return cItem::kNoSlot;
}

bool cItemManager::hasParamFlag(const cItem* e) {
  const sParameter::ITEM_INFO_STRUCT* row = e ? sParameter::findItemInfo(e->Id) : nullptr;
  return row && row->mItemExecB != 0;
}

// ---- Supply

u32 cItemManager::chooseSupplyItem(s32 need, bool fallback, bool wide) {
  using namespace item_rules;
  const u32 rows = wide ? u32(std::size(kSupply)) : kSupplyNarrow;
  // A need of 300 skips the two 250 rows and takes 0x307 if it is held, else 0x305, and in the
  // wide choice then 0x13D and 0x13C. A need above 500 matches no row, which leaves only the
  // fallback.
  for (u32 i = 0; i < rows; ++i) {
    const cItem* e = findItem(kSupply[i].mId);
    if (kSupply[i].mNeed >= need && e && e->Num > 0) return e->SlotNo;
  }
  if (!fallback) return cItem::kNoSlot;
  // The fallback ignores the need and looks through all stacks of an id, passing over those with a
  // count of 0.
  for (u32 i = 0; i < rows; ++i)
    for (s32 n = 0; const cItem* e = findItem(kFallback[i], n); ++n)
      if (e->Num > 0) return e->SlotNo;
  return cItem::kNoSlot;
}

// ---- Moving onto another slot and combining

bool cItemManager::canMoveOnto(s32 a, s32 b) {
  using namespace item_rules;
  cItem* source = getSlot(a);
  cItem* target = getSlot(b);
  if (!source || !target || source == target) return false;
  // The high byte of the id is its group: 0x306 gives 3.
  const u32 group = source->Id >> 8;
  if (group == 1) return isStackingWeapon(source->Id) && target->Id == source->Id && target->Max - target->Num > 0;
  if (group == 2 && target->isWeapon()) {
    if (isBulletInfinite(target)) return isLauncherRound(source->Id);
    if (target->Id == kLauncherId) {
      const u32 loaded = getItemOfWeapon(launcherRoundOf(target));
      if (!loaded) return false;
      // A different round is accepted even by a full launcher, because moveOnto then swaps the
      // rounds instead of adding to them. The same round needs room.
      return loaded != source->Id ? isLauncherRound(source->Id) : target->Max - target->Num > 0;
    }
    const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(target);
    return row && row->mBulletId == source->Id && target->Max - target->Num > 0;
  }
  if (group == 2) return target->Id == source->Id && target->Max - target->Num > 0;
  if (group == 3 && (target->Id >> 8) == 3) return getCombineResult(source->Id, target->Id) != 0;
  return false;
}

// Moves as much as fits: with room for 4 and a source of 10, the target gains 4 and the source
// keeps 6. Both pointers must be entries of this manager, since the index to clear is worked out
// from the source's place in mItem.
bool cItemManager::fillFrom(cItem* target, cItem* source) {
  const s32 room = target->Max - target->Num;
  if (room <= 0) return false;
  const s32 moved = std::min(room, source->Num);
  target->Num += moved;
  source->Num -= moved;
  if (source->Num <= 0) clearEntry(s32(source - mItem));
  // The unit has an empty mark of its own, which has to be dropped along with the change of count.
  if (uWeapon* weapon = target->mpUnit.get() ? target->mpUnit.get()->castTo<uWeapon>() : nullptr)
    weapon->mbBulletEmpty = false;
  return true;
}

bool cItemManager::exchangeLauncherRound(uNoxModel* owner, cItem* launcher, cItem* source) {
  auto* unit = launcher->mpUnit.get() ? launcher->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
  if (!unit) return false;
  // The old round, its count and the source's slot are saved first, because the lines below
  // overwrite or clear all three.
  const u32 oldRound = unit->mShellId;
  const s32 oldCount = launcher->Num;
  const u32 slot = source->SlotNo;
  launcher->Num = source->Num;
  unit->mShellId = getWeaponOfItem(source->Id);
  // Cleared before the old rounds are requested, since they are to go into this very slot. With 3
  // rounds of 0x140 loaded and 5 of 0x207 in slot 4, the launcher ends with 5 of 0x141, and 3 of
  // 0x206 are requested for slot 4.
  clearEntry(s32(source - mItem));
  // An empty launcher has nothing to give back, so the source's slot just stays free.
  if (oldCount > 0 && getItemOfWeapon(oldRound)) {
    const uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
    const u8 levels[cItem::kLevelNum] = {};
    requestItemSet(getItemOfWeapon(oldRound), oldCount, -1, -1, -1, s32(slot), levels, owner,
                   player ? player->getHandJointNo() : -1, nullptr);
  }
  return true;
}

bool cItemManager::moveOnto(uNoxModel* owner, s32 a, s32 b) {
  if (!canMoveOnto(a, b)) return false;
  // canMoveOnto has already proved that both entries exist, which is why they are used here
  // without a test.
  cItem* source = getSlot(a);
  cItem* target = getSlot(b);
  const u32 group = source->Id >> 8;
  // The target's slot number is read before the call, because mixItems clears the target entry;
  // the result then takes its place.
  if (group == 3) return mixItems(owner, a, b, s32(target->SlotNo));
  if (group == 2 && target->isWeapon() && isBulletInfinite(target) && target->Id != kLauncherId) return false;
  if (target->Id == kLauncherId && getItemOfWeapon(item_rules::launcherRoundOf(target)) != source->Id)
    return exchangeLauncherRound(owner, target, source);
  return fillFrom(target, source);
}

bool cItemManager::mixItems(uNoxModel* owner, s32 source, s32 target, s32 slot) {
  cItem* a = getSlot(source);
  cItem* b = getSlot(target);
  if (!a || !b || a == b) return false;
  // Looked up before anything is cleared, so a pair that does not combine leaves both entries
  // untouched.
  const u32 result = getCombineResult(a->Id, b->Id);
  if (!result) return false;
  clearEntry(s32(a - mItem));
  clearEntry(s32(b - mItem));
  const uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  const s32 joint = player ? player->getHandJointNo() : -1;
  const u8 levels[cItem::kLevelNum] = {};
  return requestItemSet(result, -1, -1, -1, -1, slot, levels, owner, joint, nullptr) != nullptr;
}

// ---- Hand-over

bool cItem::canHandOver(uNoxModel* receiver) const {
  const sParameter::ITEM_INFO_STRUCT* row = Id == kNoId ? nullptr : sParameter::findItemInfo(Id);
  // Only items with mItemExecB 2 or 3 can change hands, and never the one in hand. kNoId has no
  // row and is refused here too.
  if (!row || (row->mItemExecB != 2 && row->mItemExecB != 3) || EquipType == 1) return false;
  sItem* items = sItem::get();
  if (items && !items->isItemAllowed(Id)) return false;
  // The receiver check: an unlisted weapon the receiver already holds is
  // refused; listed ids (rounds, grenades, launcher variants) stack.
  uPlayer* player = receiver ? receiver->castTo<uPlayer>() : nullptr;
  if (player && isWeapon() && !sItem::isInFixedIdList(Id) && player->mItemManager.findItem(Id)) return false;
  return true;
}
