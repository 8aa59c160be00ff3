// The shop base's rules: entries, capacities, upgrade state, sale values,
// attribute displays and the unlock steps, over the live user's records.
#include "game/interface/screen/uIdShop.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/interface/base/uIdBase.h"

// Maps player, slot and stock indices to entries of the live user's records and applies the item
// economy's rules to them. Entry lookups answer null for a bad index or a missing info manager,
// and the getters and setters built on them then answer 0 or do nothing. A held item becomes a
// cShopItem in a fixed path: copy the entry, clamp its levels, derive the upgrade state, then
// price it. Upgrade and unlock rules share one progress number, and unlocks end in two bit sets
// indexed by catalogue row.
ZE_DTI_DEFINE_NOINSTANCE(uIdShop, uIdMenu, ZeDTI::kAbstract, 0)

namespace {

constexpr u32 kWeaponIdFirst = 256, kWeaponIdLast = 335;
constexpr u32 kOneOffId = 0xffff;
// The grenade launcher's kind: its loaded forms share one catalogue price.
constexpr u32 kLauncherKind = 268, kLauncherId = 293;
constexpr u32 kLauncherAmmo[] = {518, 519, 527};
// Ammunition rows that appear only once the launcher is buyable.
constexpr u32 kLauncherAmmoRows[] = {520, 526, 528};
constexpr u32 kLauncherRow = 18;
constexpr u32 kHeldPlayers = 2;  // players whose set 0 counts for a fully upgraded weapon
constexpr u32 kAttributeText[cShopItem::kKindNum] = {290, 292, 293, 282, 283, 284, 285, 286};
constexpr u32 kAttributeTextScope286 = 320;
constexpr u32 kWeapon286 = 286;
// The top row of the weapon level table's curves.
constexpr u32 kLevelRowTop = sParameter::kLevelNum - 1;

// The level word's byte of kinds 0-2.
constexpr u32 kWordByte[3] = {0, 2, 3};

// Narrower than the test in getMaxCountOf, which treats 256-511 as weapon ids and gives 336-511 a
// capacity of 0.
bool isWeaponId(u32 id) { return id >= kWeaponIdFirst && id <= kWeaponIdLast; }

sInfoMan* shopInfo() { return sInfoMan::get(); }

// The pointer leads straight into the live record and no lock is taken here, so a caller that
// writes through it takes the lock itself.
cSystemInfo::StockEntry* stockEntry(s32 index) {
  sInfoMan* info = shopInfo();
  if (!info || index < 0 || index >= s32(cSystemInfo::kStockNum)) return nullptr;
  return &info->getLiveSystemInfo().mLive.mStock[index];
}

// Whether the weapon of an upgrade table lies fully upgraded where the
// unlock rules look: inventory set 0 of players 0 and 1, or the stock.
bool isHeldFullyUpgraded(const cGameInfo& game, const cSystemInfo& system, u32 weaponId) {
  // Only the live block is searched. A weapon that lies in the checkpoint block alone does not
  // count.
  const cPlayerInfo::PlayerBlock& block = game.mPlayer.block(cPlayerInfo::kLive);
  for (u32 player = 0; player < kHeldPlayers; ++player)
    for (const cPlayerInfo::Item& entry : block.mItem[player])
      if (entry.mId == weaponId && uIdShop::isInventoryWeaponMaxed(entry)) return true;
  for (const cSystemInfo::StockEntry& entry : system.mLive.mStock)
    if (entry.mId == weaponId && uIdShop::isStockWeaponMaxed(entry)) return true;
  return false;
}

// The level lookup is passed in because inventory and stock entries store their levels
// differently, while the walk over the upgrade table is the same for both.
template <class LevelOf>
bool isMaxedBy(u32 weaponId, LevelOf levelOf) {
  const s32 table = uIdShop::findUpgradeTable(weaponId);
  // A weapon without an upgrade table has nothing to complete and counts as not maxed, so it
  // cannot satisfy an unlock rule.
  if (table < 0) return false;
  for (const uIdShop::UpgradeAttribute& a : uIdShop::kUpgradeTables[table].mAttribute) {
    // A negative kind ends the list early. Entries behind it are not read, and the cast to u32
    // below depends on this test coming first.
    if (a.mKind < 0) break;
    // A listed kind with a level count of 0 passes, since no level is below 0. With a count of 6,
    // level 5 fails and level 6 passes.
    if (levelOf(u32(a.mKind)) < a.mLevelCount) return false;
  }
  return true;
}

}  // namespace

// ---- Inventory entries

cPlayerInfo::Item* uIdShop::getItemEntry(s32 player, s32 slot, s32 set) {
  sInfoMan* info = shopInfo();
  if (!info || player < 0 || player >= s32(cPlayerInfo::kSlotNum) || slot < 0 ||
      slot >= s32(cPlayerInfo::kItemNum) || set < 0 || set > 1)
    return nullptr;
  // Set 1 is the checkpoint copy of the players, set 0 the live one. Every accessor that takes a
  // set goes through this choice.
  const cPlayerInfo::Block block = set == 1 ? cPlayerInfo::kCheckpoint : cPlayerInfo::kLive;
  return &info->getLiveGameInfo().mPlayer.block(block).mItem[player][slot];
}

u32 uIdShop::getItemKind(s32 player, s32 slot, s32 set) {
  const cPlayerInfo::Item* entry = getItemEntry(player, slot, set);
  return entry ? entry->mId : 0;
}

s32 uIdShop::getItemCount(s32 player, s32 slot, s32 set) {
  const cPlayerInfo::Item* entry = getItemEntry(player, slot, set);
  return entry ? entry->mCount : 0;
}

void uIdShop::setItemKind(s32 player, s32 slot, u32 value, s32 set) {
  cPlayerInfo::Item* entry = getItemEntry(player, slot, set);
  if (!entry) return;
  // A non-null entry shows that the info manager exists, so the lock needs no null test of its
  // own. The same holds in the other setters.
  auto guard = shopInfo()->lock();
  entry->mId = value;
}

void uIdShop::setItemCount(s32 player, s32 slot, s32 value, s32 set) {
  cPlayerInfo::Item* entry = getItemEntry(player, slot, set);
  if (!entry) return;
  auto guard = shopInfo()->lock();
  entry->mCount = value;
  // An entry with no items must not keep an id, or getItemKind would still report it. The level
  // bytes stay behind and are overwritten by the next putItemEntry.
  if (value == 0) {
    entry->mId = 0;
    entry->mEquip = 0;
  }
}

s32 uIdShop::getMaxCountOf(u32 id, u32 capacityLevel) {
  // Tests the high byte, so 256-511 all take this branch. Ids above 335 leave before the level
  // table is asked for a weapon outside its range.
  if ((id >> 8) == 1) {
    if (id > kWeaponIdLast) return 0;
    return sParameter::getWeaponLevelParam(&sParameter::WEAPON_LEVEL_STRUCT::mBullletMax, id,
                                           std::min(capacityLevel, kLevelRowTop));
  }
  if (id == kOneOffId) return 1;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  return row ? row->mMax : 1;
}

s32 uIdShop::getItemMaxCount(s32 player, s32 slot, s32 set) {
  const cPlayerInfo::Item* entry = getItemEntry(player, slot, set);
  // Kind 2 is the capacity attribute, so an upgraded weapon reports its larger magazine here.
  return entry ? getMaxCountOf(entry->mId, getEntryLevel(*entry, 2)) : 0;
}

void uIdShop::clearItemEntry(s32 player, s32 slot) {
  cPlayerInfo::Item* entry = getItemEntry(player, slot, 0);
  if (!entry) return;
  auto guard = shopInfo()->lock();
  entry->mId = 0;
  entry->mCount = 0;
  entry->mEquip = 0;
}

s32 uIdShop::putItemEntry(s32 player, s32 slot, const cShopItem& record, s32 set) {
  cPlayerInfo::Item* entry = getItemEntry(player, slot, set);
  // Nothing was written, so the whole count is answered as left over and the caller still holds
  // every item.
  if (!entry) return record.mCount;
  auto guard = shopInfo()->lock();
  entry->mId = record.mId;
  entry->mSlotNo = slot;
  entry->mEquip = 0;
  // Each level kind is written, zeros included, so nothing of the slot's former weapon survives.
  // Byte 1 of the level word is not among them and keeps its value.
  for (u32 kind = 0; kind < cShopItem::kLevelKinds; ++kind) setEntryLevel(*entry, kind, record.mLevel[kind]);
  const s32 max = getMaxCountOf(record.mId, record.mLevel[2]);
  entry->mValue[0] = max;
  // With a capacity of 30 and a count of 45 the entry takes 30 and 15 are answered. A capacity of
  // 0 sets no limit here: the count is stored as it is and nothing is left over.
  if (max != 0 && record.mCount >= max) {
    entry->mCount = max;
    return record.mCount - max;
  }
  entry->mCount = record.mCount;
  return 0;
}

// Kinds 0-2 are bytes 0, 2 and 3 of the level word (byte 1 is the fire-rate
// level the shop does not sell); kinds 3-6 the state bytes 1-4.
u8 uIdShop::getEntryLevel(const cPlayerInfo::Item& entry, u32 kind) {
  if (kind < 3) return u8(entry.mLevelWord >> (8 * kWordByte[kind]));
  if (kind < cShopItem::kLevelKinds) return entry.mState[kind - 2];
  return 0;
}

void uIdShop::setEntryLevel(cPlayerInfo::Item& entry, u32 kind, u8 level) {
  if (kind < 3) {
    const u32 shift = 8 * kWordByte[kind];
    // Clears just this kind's byte before setting it. Level 5 for kind 1 turns 0x03020001 into
    // 0x03050001, with the neighbouring levels untouched.
    entry.mLevelWord = (entry.mLevelWord & ~(0xffu << shift)) | u32(level) << shift;
  } else if (kind < cShopItem::kLevelKinds) {
    entry.mState[kind - 2] = level;
  }
}

// ---- Stock entries

u32 uIdShop::getStockKind(s32 index) {
  const cSystemInfo::StockEntry* entry = stockEntry(index);
  return entry ? entry->mId : 0;
}

void uIdShop::setStockKind(s32 index, u32 value) {
  cSystemInfo::StockEntry* entry = stockEntry(index);
  if (!entry) return;
  auto guard = shopInfo()->lock();
  // Stock ids are 16 bits wide, so higher bits of the value are dropped.
  entry->mId = u16(value);
}

s32 uIdShop::getStockCount(s32 index) {
  const cSystemInfo::StockEntry* entry = stockEntry(index);
  return entry ? entry->mCount : 0;
}

void uIdShop::setStockCount(s32 index, s32 value) {
  cSystemInfo::StockEntry* entry = stockEntry(index);
  if (!entry) return;
  auto guard = shopInfo()->lock();
  // The clamp keeps a negative or oversized count from wrapping in the 16-bit field. Unlike
  // setItemCount, a count of 0 leaves the id in place.
  entry->mCount = u16(std::clamp<s32>(value, 0, 0xffff));
}

s32 uIdShop::getStockMaxCount(s32 index) {
  const cSystemInfo::StockEntry* entry = stockEntry(index);
  // Stock entries keep the level of kind n in mState[n], without the level word of inventory
  // entries, so the capacity level is at index 2.
  return entry ? getMaxCountOf(entry->mId, entry->mState[2]) : 0;
}

// ---- Upgrade tables

s32 uIdShop::findUpgradeTable(u32 weaponId) {
  for (u32 n = 0; n < kUpgradeTableNum; ++n)
    if (kUpgradeTables[n].mWeaponId == weaponId) return s32(n);
  return -1;
}

const uIdShop::UpgradeAttribute* uIdShop::findUpgradeAttribute(u32 weaponId, u32 kind) {
  const s32 table = findUpgradeTable(weaponId);
  if (table < 0) return nullptr;
  for (const UpgradeAttribute& a : kUpgradeTables[table].mAttribute) {
    if (a.mKind < 0) break;
    if (u32(a.mKind) == kind) return &a;
  }
  return nullptr;
}

u32 uIdShop::getLevelTop(u32 id, u32 kind) {
  const UpgradeAttribute* a = findUpgradeAttribute(id, kind);
  // The smaller bound wins, so a clamped level stays inside the level table's curves. A listed
  // kind with no levels gives 0.
  return a ? std::min<u32>(a->mLevelCount, kLevelRowTop) : kLevelRowTop;
}

bool uIdShop::isInventoryWeaponMaxed(const cPlayerInfo::Item& entry) {
  return isMaxedBy(entry.mId, [&](u32 kind) { return getEntryLevel(entry, kind); });
}

bool uIdShop::isStockWeaponMaxed(const cSystemInfo::StockEntry& entry) {
  return isMaxedBy(entry.mId,
                   [&](u32 kind) { return kind < cShopItem::kLevelKinds ? entry.mState[kind] : u8(0); });
}

bool uIdShop::isWeaponHeldMaxed(const cGameInfo& game, const cSystemInfo& system, u32 weaponId) {
  return isHeldFullyUpgraded(game, system, weaponId);
}

u32 uIdShop::getAttributeText(u32 kind, u32 weaponId) {
  if (kind >= cShopItem::kKindNum) return 0;
  if (kind == 7 && weaponId == kWeapon286) return kAttributeTextScope286;
  return kAttributeText[kind];
}

s32 uIdShop::getProgress(const cSystemInfo& system) {
  // Searches downwards and stops at the first cleared chapter, so gaps do not matter: with
  // chapters 0 and 5 cleared the progress is 5.
  for (s32 chapter = 15; chapter >= 0; --chapter)
    if (system.getHighestDifficulty(chapter) >= 0) return chapter;
  return -1;
}

s32 uIdShop::calcUpgradeState(cShopItem& record, s32 progress) {
  // The derived fields are cleared before the table lookup, so a record reused for an item without
  // a table does not keep the masks and prices of its former weapon.
  record.mKindMask = record.mUpgradableMask = record.mMaxedMask = 0;
  std::fill(std::begin(record.mNextPrice), std::end(record.mNextPrice), 0);
  std::fill(std::begin(record.mAvailable), std::end(record.mAvailable), u8(0));
  std::fill(std::begin(record.mLevelCount), std::end(record.mLevelCount), u8(0));
  const s32 table = findUpgradeTable(record.mId);
  if (table < 0) return 0;
  s32 spent = 0;
  for (const UpgradeAttribute& a : kUpgradeTables[table].mAttribute) {
    if (a.mKind < 0) break;
    const u32 kind = u32(a.mKind);
    record.mKindMask = u8(record.mKindMask | 1u << kind);
    // A kind without levels stays in mKindMask, so it is still listed, but it gets no price and no
    // upgradable bit.
    if (a.mLevelCount == 0) continue;
    // A level beyond the table (a damaged save) counts as its top level.
    const u32 level = std::min<u32>(record.mLevel[kind], a.mLevelCount);
    // mLevel[n] holds the price of going from level n to n + 1. A weapon at level 2 has paid
    // entries 0 and 1, and its next price is entry 2.
    for (u32 n = 0; n < level; ++n) spent += s32(a.mLevel[n].mPrice);
    record.mUpgradableMask = u8(record.mUpgradableMask | 1u << kind);
    record.mLevelCount[kind] = a.mLevelCount;
    record.mNextPrice[kind] = level < a.mLevelCount ? s32(a.mLevel[level].mPrice) : 0;
    u32 available = 0;
    // Keeps the highest level whose requirement is met. Requirements 0, 0, 3 and 7 with a progress
    // of 3 give 3 available levels, and a progress of -1 gives none.
    for (u32 n = 0; n < a.mLevelCount; ++n)
      if (s32(a.mLevel[n].mProgress) <= progress) available = n + 1;
    record.mAvailable[kind] = u8(available);
    // Maxed means that nothing more can be bought now, not that the table is exhausted. At level 3
    // with 3 available of 6 the bit is set while mNextPrice still holds the price of level 4.
    if (level >= available) record.mMaxedMask = u8(record.mMaxedMask | 1u << kind);
  }
  return spent;
}

s32 uIdShop::calcUpgradeState(cShopItem& record) {
  sInfoMan* info = shopInfo();
  // Without an info manager the progress is -1, which leaves no level available.
  return calcUpgradeState(record, info ? getProgress(info->getLiveSystemInfo()) : -1);
}

namespace {

// Levels from saved data, within the level top.
void clampRecordLevels(cShopItem& record) {
  for (u32 kind = 0; kind < cShopItem::kLevelKinds; ++kind)
    record.mLevel[kind] = u8(std::min<u32>(record.mLevel[kind], uIdShop::getLevelTop(record.mId, kind)));
}

// Record counts are signed 16-bit, while a stock entry can hold up to 65535. Larger counts show as
// 32767 and negative ones as 0.
s16 clampCount(s32 count) { return s16(std::clamp<s32>(count, 0, 0x7fff)); }

// Runs last, once id and levels are in the record: the tables are found by id, and the clamp must
// come before the spent money is summed.
void finishHeldRecord(cShopItem& record) {
  clampRecordLevels(record);
  const s32 spent = uIdShop::calcUpgradeState(record);
  // A quarter of the upgrade money plus a tenth of the catalogue price. With 10000 spent on a
  // weapon priced 5000 the value is 2500 + 500 = 3000. Each division rounds down on its own.
  record.mPrice = spent / 4 + s32(uIdShop::getPrice(record.mId) / 10);
}

}  // namespace

void uIdShop::readItemRecord(cShopItem& record, const cPlayerInfo::Item& entry) {
  record = cShopItem();
  record.mId = u16(entry.mId);
  s32 count = entry.mCount;
  // A stored count of -1 stands for the item row's own number, or 0 without a row. It is resolved
  // before the clamp, which would turn -1 into 0.
  if (count == -1) {
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entry.mId);
    count = row ? row->mNum : 0;
  }
  record.mCount = clampCount(count);
  record.mFlagWord = entry.mEquip;
  for (u32 kind = 0; kind < cShopItem::kLevelKinds; ++kind) record.mLevel[kind] = getEntryLevel(entry, kind);
  finishHeldRecord(record);
}

void uIdShop::readStockRecord(cShopItem& record, const cSystemInfo::StockEntry& entry) {
  record = cShopItem();
  record.mId = entry.mId;
  record.mCount = clampCount(entry.mCount);
  // The flag word stays 0 from the reset, so a stock item never reads as equipped.
  record.mSource = 2;
  for (u32 kind = 0; kind < cShopItem::kLevelKinds; ++kind) record.mLevel[kind] = entry.mState[kind];
  finishHeldRecord(record);
}

// ---- Attribute displays

f32 uIdShop::getAttributeValue(s32 display, u32 weaponId, u32 level) {
  if (!isWeaponId(weaponId)) return 0.0f;
  using Level = sParameter::WEAPON_LEVEL_STRUCT;
  switch (display) {
    case 0:
      return sParameter::getWeaponLevelParam(&Level::mPower, weaponId, level);
    case 1: {
      // The reload time in seconds: the reload factor at the level times
      // the weapon's reload frames (60 a second).
      const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(weaponId);
      const f32 frames = row ? row->mFrameReload : 0.0f;
      // A factor of 0.8 on 150 frames gives 2 seconds. The small addition lifts a value just below
      // a rounding step over it when it is printed with two decimals.
      return sParameter::getWeaponLevelParam(&Level::mReloadSpeed, weaponId, level) * frames / 60.0f +
             0.0001f;
    }
    case 2:
      return f32(sParameter::getWeaponLevelParam(&Level::mBullletMax, weaponId, level));
    default:
      return 0.0f;
  }
}

// Scales a value to 0-1 against a fixed full mark and caps it there, so a power of 2500 fills half
// the bar.
f32 uIdShop::getAttributeGauge(s32 display, u32 weaponId, u32 level) {
  const f32 v = getAttributeValue(display, weaponId, level);
  switch (display) {
    case 0:
      return std::min(v, 5000.0f) / 5000.0f;
    case 1:
      // Inverted because a shorter reload is better: 1 second gives 0.75, and 4 seconds or more an
      // empty bar.
      return 1.0f - std::min(v, 4.0f) / 4.0f;
    case 2:
      return std::min(v, 200.0f) / 200.0f;
    default:
      return 0.0f;
  }
}

s32 uIdShop::formatAttributeValue(char* text, u32 size, s32 display, u32 weaponId, u32 level, s32 language) {
  if (!text || size == 0) return 0;
  const f32 v = getAttributeValue(display, weaponId, level);
  s32 n = 0;
  switch (display) {
    case 0:
      n = std::snprintf(text, size, "%1.0f", f64(v));
      break;
    case 1:
      n = std::snprintf(text, size, "%1.2f", f64(v));
      break;
    case 2:
      n = std::snprintf(text, size, "%d", s32(v));
      break;
    default:
      text[0] = 0;
      return 0;
  }
  // A failed format leaves an empty string, so the caller can draw the buffer in every case where
  // it has one.
  if (n < 0) {
    text[0] = 0;
    return 0;
  }
  return uIdBase::localizeDecimalPoint(text, language);
}

// ---- The catalogue

u16 uIdShop::getCategory(u32 id) {
  for (const CatalogueRow& row : kCatalogue)
    if (row.mId == id) return row.mCategory;
  return kUnknownCategory;
}

u32 uIdShop::getPrice(u32 id) {
  // The launcher's loaded forms are priced as the launcher.
  if (id == 294 || id == 295 || (id >= 313 && id <= 315)) id = kLauncherId;
  for (const CatalogueRow& row : kCatalogue)
    if (row.mId == id) return row.mPrice;
  return 0;
}

s32 uIdShop::findCatalogueIndex(u32 id) {
  // Stops after the buyable rows because the index doubles as the bit number in the unlock and new
  // sets. Rows behind them have a price and a category but answer -1 here.
  for (u32 n = 0; n < kBuyableRows; ++n)
    if (kCatalogue[n].mId == id) return s32(n);
  return -1;
}

u32 uIdShop::getCatalogueId(s32 row) {
  return row >= 0 && row < s32(kCatalogueRows) ? kCatalogue[row].mId : 0;
}

bool uIdShop::unlockCatalogueItem(u32 id) {
  sInfoMan* info = shopInfo();
  const s32 row = findCatalogueIndex(id);
  if (!info || row < 0) return false;
  // unlockByProgress calls this while it already holds the lock, so the nesting relies on a lock
  // that one thread can take twice.
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  // Leaving here keeps the new flag as it is, so an item the user has already seen is not marked
  // new again.
  if (system.testBit(kUnlockSet, u32(row))) return false;
  system.setBit(kUnlockSet, u32(row));
  system.setBit(kNewSet, u32(row));
  return true;
}

bool uIdShop::unlockItemById(u32 id) {
  if (id == kLauncherKind) id = kLauncherId;
  bool any = unlockCatalogueItem(id);
  if (id == kLauncherId)
    for (u32 ammo : kLauncherAmmo) any = unlockCatalogueItem(ammo) || any;
  return any;
}

bool uIdShop::unlockByProgress() {
  sInfoMan* info = shopInfo();
  if (!info) return false;
  auto guard = info->lock();
  const cSystemInfo& system = info->getLiveSystemInfo();
  const cGameInfo& game = info->getLiveGameInfo();
  const s32 progress = getProgress(system);
  bool any = false;
  for (u32 n = 0; n < kBuyableRows; ++n) {
    // Unlocks are never taken back: a row that is open is skipped and its condition is not tested
    // again.
    if (system.testBit(kUnlockSet, n)) continue;
    const CatalogueRow& row = kCatalogue[n];
    bool open = false;
    if (row.mAvailability <= 15) {
      // With nothing cleared the progress is -1, so even a row with availability 0 stays closed.
      open = progress >= s32(row.mAvailability);
      if (std::find(std::begin(kLauncherAmmoRows), std::end(kLauncherAmmoRows), row.mId) !=
          std::end(kLauncherAmmoRows))
        open = open && system.testBit(kUnlockSet, kLauncherRow);
    } else if (row.mAvailability == kAvailableAfter259 || row.mAvailability == kAvailableAfter261) {
      const u32 weapon = row.mAvailability == kAvailableAfter259 ? 259 : 261;
      // Needs both the cleared game and the finished weapon at the moment of the call.
      // Availability values 99 and 255 match no branch and stay closed here.
      open = system.isAllChaptersCleared() && isHeldFullyUpgraded(game, system, weapon);
    }
    if (open) any = unlockCatalogueItem(row.mId) || any;
  }
  return any;
}
