// The item box's shop pages on the live user's records: buying into the
// stock, selling a slot, upgrading a slot or a stock entry, and the marks
// and bonus items a fully upgraded weapon gives.
#include <algorithm>
#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/interface/screen/uIdItemBox00.h"

namespace {

constexpr u32 kGrenadeId = 266;
// The launcher's ammunition, sold in packs of the item row's count.
constexpr u32 kPackAmmoIds[] = {518, 519, 520, 526, 527, 528};
constexpr u32 kNoAmmunition = 512;
constexpr u32 kKeepsNoAmmunition = 277;
// Weapons whose full upgrade unlocks a bonus buyable (catalogue row), and
// whether that needs every chapter graded.
struct BonusRow {
  u32 mWeapon, mRow;
  bool mbNeedsGrades;
};
constexpr BonusRow kBonusRows[] = {
    {258, 3, false}, {259, 21, true}, {260, 7, false}, {261, 22, true}, {267, 17, false}};

bool isPackAmmo(u32 id) {
  return std::find(std::begin(kPackAmmoIds), std::end(kPackAmmoIds), id) != std::end(kPackAmmoIds);
}
bool isSoldInPacks(u32 id) { return id == kGrenadeId || isPackAmmo(id); }

s32 balance(const cSystemInfo& system) { return s32(system.mLive.mBalance[0]); }

// Stock takes what fits of an item; answers what did not. A stack goes in
// a stock's cap at a time, so that no entry holds more than the cap; a
// weapon's count is the rounds it holds and goes whole.
s32 putIntoStock(cSystemInfo& system, u32 id, s32 count, const u8* levels) {
  const s32 cap = s32(cSystemInfo::stockCap(id));
  const s32 chunk = std::min(cap > 1 ? cap : count, 0xffff);
  s32 left = std::max(count, 0);
  while (left > 0) {
    cSystemInfo::StockItem item;
    item.mId = u16(id);
    item.mCount = u16(std::min(left, chunk));
    if (levels) std::copy(levels, levels + cShopItem::kLevelKinds, item.mState);
    const s32 offered = item.mCount;
    if (!system.addToItemStock(item, true)) break;
    const s32 went = offered - item.mCount;
    if (went <= 0) break;
    left -= went;
    if (cap <= 1) break;  // one entry per weapon
  }
  return left;
}

// The level up itself, shared by slots and stock entries: the checks, then
// the new level and the price; `level` is the entry's byte.
uIdItemBox00::ShopResult raiseLevel(cSystemInfo& system, const cShopItem& record, u32 kind, u8& level,
                                    s32* paid) {
  if (kind >= cShopItem::kLevelKinds || !(record.mUpgradableMask >> kind & 1))
    return uIdItemBox00::kShopRefused;
  if (record.mLevel[kind] >= record.mLevelCount[kind]) return uIdItemBox00::kShopAtMaximum;
  if (record.mLevel[kind] >= record.mAvailable[kind]) return uIdItemBox00::kShopNotYet;
  const s32 price = record.mNextPrice[kind];
  if (balance(system) < price) return uIdItemBox00::kShopNoMoney;
  level = u8(record.mLevel[kind] + 1);
  system.subBalance(0, u32(price));
  if (paid) *paid = price;
  return uIdItemBox00::kShopDone;
}

}  // namespace

s32 uIdItemBox00::getPackSize(u32 id) {
  // The grenade's pack is its capacity; the others come as their item row's count.
  if (id == kGrenadeId) return getMaxCountOf(id, 0);
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  return row && row->mNum > 0 ? row->mNum : 1;
}

s32 uIdItemBox00::getBuyPrice(u32 id) {
  const s32 price = s32(getPrice(id));
  return isSoldInPacks(id) ? price * getPackSize(id) : price;
}

uIdItemBox00::ShopResult uIdItemBox00::buyItem(u32 id, s32* paid) {
  sInfoMan* info = sInfoMan::get();
  const s32 row = findCatalogueIndex(id);
  if (!info || row < 0) return kShopRefused;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  // Only the buyables the progress has unlocked are for sale.
  if (row >= s32(kBuyableRows) || !system.testBit(kUnlockSet, u32(row))) return kShopRefused;
  const s32 pack = getPackSize(id);
  const s32 price = getBuyPrice(id);
  cSystemInfo::StockItem test;
  test.mId = u16(id);
  test.mCount = u16(pack);
  if (!system.addToItemStock(test, false)) return kShopStockFull;
  if (balance(system) < price) return kShopNoMoney;
  const s32 taken = pack - putIntoStock(system, id, pack, nullptr);
  if (taken <= 0) return kShopStockFull;
  const s32 charge = isSoldInPacks(id) && taken < pack ? taken * (price / pack) : price;
  system.subBalance(0, u32(charge));
  system.clearBit(kNewSet, u32(row));
  if (paid) *paid = charge;
  return kShopDone;
}

namespace {

// The ammunition a sold weapon leaves behind (0 none): a loaded weapon
// whose row names an ammunition item, but for 277.
u32 leftAmmunition(u32 weaponId, s32 loaded) {
  if ((weaponId >> 8) != 1 || loaded <= 0 || weaponId == kKeepsNoAmmunition) return 0;
  const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(weaponId);
  const u32 ammo = weapon ? weapon->mBulletId : kNoAmmunition;
  return ammo != kNoAmmunition && sParameter::findItemInfo(ammo) ? ammo : 0;
}

// Rounds into the stock; the money for those it cannot take (a tenth of
// their price each).
s32 stockOrSell(cSystemInfo& system, u32 ammo, s32 rounds) {
  return putIntoStock(system, ammo, rounds, nullptr) * s32(uIdShop::getPrice(ammo) / 10);
}

}  // namespace

s32 uIdItemBox00::sellInventorySlot(s32 player, s32 slot, s32 quantity) {
  sInfoMan* info = sInfoMan::get();
  cPlayerInfo::Item* entry = getItemEntry(player, slot, 0);
  if (!info || !entry || isEmptyId(entry->mId)) return 0;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  cShopItem record;
  readItemRecord(record, *entry);
  const s32 count = std::max<s32>(record.mCount, 0);
  if (quantity < 0 || quantity > count) return 0;
  s32 earned = record.mPrice * std::max(quantity, 1);
  const u32 ammo = quantity == 0 ? leftAmmunition(entry->mId, count) : 0;
  setItemCount(player, slot, quantity == 0 ? 0 : count - quantity);
  // A loaded weapon leaves its rounds in the slot, up to a stack.
  if (ammo) {
    const s32 kept = std::min(count, std::max(getMaxCountOf(ammo, 0), 1));
    *entry = cPlayerInfo::Item();
    entry->mId = ammo;
    entry->mCount = kept;
    entry->mValue[0] = getMaxCountOf(ammo, 0);
    entry->mSlotNo = slot;
    earned += stockOrSell(system, ammo, count - kept);
  }
  system.addBalance(0, u32(std::max(earned, 0)));
  return earned;
}

s32 uIdItemBox00::sellStockEntry(s32 index, s32 quantity) {
  sInfoMan* info = sInfoMan::get();
  if (!info || index < 0 || index >= s32(cSystemInfo::kStockNum)) return 0;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  cSystemInfo::StockEntry& entry = system.mLive.mStock[index];
  if (isEmptyId(entry.mId)) return 0;
  cShopItem record;
  readStockRecord(record, entry);
  const s32 count = entry.mCount;
  if (quantity < 0 || quantity > count) return 0;
  s32 earned = record.mPrice * std::max(quantity, 1);
  const u32 ammo = quantity == 0 ? leftAmmunition(entry.mId, count) : 0;
  entry.mCount = u16(quantity == 0 ? 0 : count - quantity);
  if (entry.mCount == 0) entry = cSystemInfo::StockEntry();
  // A loaded weapon's rounds stay in the stock.
  if (ammo) earned += stockOrSell(system, ammo, count);
  system.addBalance(0, u32(std::max(earned, 0)));
  return earned;
}

uIdItemBox00::ShopResult uIdItemBox00::upgradeInventorySlot(s32 player, s32 slot, u32 kind, s32* paid) {
  sInfoMan* info = sInfoMan::get();
  cPlayerInfo::Item* entry = getItemEntry(player, slot, 0);
  if (!info || !entry) return kShopRefused;
  auto guard = info->lock();
  cShopItem record;
  readItemRecord(record, *entry);
  u8 level = record.mLevel[kind < cShopItem::kLevelKinds ? kind : 0];
  const ShopResult result = raiseLevel(info->getLiveSystemInfo(), record, kind, level, paid);
  if (result != kShopDone) return result;
  setEntryLevel(*entry, kind, level);
  // A bigger magazine comes full.
  if (kind == 2) entry->mCount = entry->mValue[0] = getMaxCountOf(entry->mId, level);
  readItemRecord(record, *entry);
  checkUpgradeComplete(record);
  return kShopDone;
}

uIdItemBox00::ShopResult uIdItemBox00::upgradeStockEntry(s32 index, u32 kind, s32* paid) {
  sInfoMan* info = sInfoMan::get();
  if (!info || index < 0 || index >= s32(cSystemInfo::kStockNum)) return kShopRefused;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  cSystemInfo::StockEntry& entry = system.mLive.mStock[index];
  cShopItem record;
  readStockRecord(record, entry);
  u8 level = record.mLevel[kind < cShopItem::kLevelKinds ? kind : 0];
  const ShopResult result = raiseLevel(system, record, kind, level, paid);
  if (result != kShopDone) return result;
  entry.mState[kind] = level;
  if (kind == 2) entry.mCount = u16(std::max(getMaxCountOf(entry.mId, level), 0));
  readStockRecord(record, entry);
  checkUpgradeComplete(record);
  return kShopDone;
}

bool uIdItemBox00::checkUpgradeComplete(const cShopItem& record) {
  sInfoMan* info = sInfoMan::get();
  const s32 table = findUpgradeTable(record.mId);
  if (!info || table < 0) return false;
  for (u32 kind = 0; kind < cShopItem::kKindNum; ++kind)
    if ((record.mUpgradableMask >> kind & 1) && record.mLevel[kind] < record.mLevelCount[kind]) return false;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  bool any = false;
  const u32 bit = kCompleteBitBase + u32(table);
  for (cSystemInfo::BitSet set : kCompleteSets)
    if (!system.testBit(set, bit)) {
      system.setBit(set, bit);
      any = true;
    }
  for (const BonusRow& bonus : kBonusRows) {
    if (bonus.mWeapon != record.mId) continue;
    // Every chapter graded: each has a result on some difficulty.
    if (bonus.mbNeedsGrades && !system.isAllChaptersCleared()) continue;
    any = unlockCatalogueItem(kCatalogue[bonus.mRow].mId) || any;
  }
  return any;
}
