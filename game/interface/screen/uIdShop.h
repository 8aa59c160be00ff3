// The shops' abstract base: the rules of the item economy that the item box
// and the exchange screen share. Inventory and stock entries of the live
// user, the 100-row item catalogue with prices and availability, the 18
// weapon upgrade tables, sale values, the weapon attribute displays and the
// unlock steps. Every operation reads and writes the live user's records
// under the info manager's lock; the tables are in uIdShopTables.cpp.
#pragma once

#include "core/ZeTypes.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/interface/hud/uIdMenu.h"

// The record every list of the shop screens holds: one item with its upgrade
// state, filled from an inventory or stock entry or from the catalogue.
struct cShopItem {
  static constexpr u32 kKindNum = 8;     // upgrade attribute kinds 0-7
  static constexpr u32 kLevelKinds = 7;  // kinds 0-6 carry a level byte

  u16 mId = 0;
  s16 mCount = 0;
  s32 mFlagWord = 0;    // the entry's flag word (1: equipped)
  u8 mSource = 0;       // 2: taken from the stock or the treasure list
  u8 mSourceIndex = 0;  // stock entry, treasure entry or buyable index
  u8 mNew = 0;
  u8 mHeldMask = 0;               // buy list: bit j when player j's slots hold the id
  u8 mKindMask = 0;               // kinds the weapon's upgrade table lists
  u8 mUpgradableMask = 0;         // kinds with at least one level
  u8 mMaxedMask = 0;              // kinds at or above the levels available now
  s32 mPrice = 0;                 // sale value (lists of held items) or buy price
  s32 mNextPrice[kKindNum] = {};  // price of the level after the current one; 0 at the top
  u8 mLevel[kKindNum] = {};       // current levels (kind 7 has none)
  u8 mAvailable[kKindNum] = {};   // levels that the progress allows now
  u8 mLevelCount[kKindNum] = {};  // levels in the table

  bool isEquipped() const { return mFlagWord == 1; }
};

class uIdShop : public uIdMenu {
  ZE_DTI_DECLARE(uIdShop)
public:
  static constexpr u32 kCatalogueRows = 100;
  static constexpr u32 kBuyableRows = 33;  // the rows with unlock and shop-new flags
  static constexpr u32 kUpgradeTableNum = 18;
  static constexpr u32 kUpgradeKindMax = 8;
  static constexpr u32 kUpgradeLevelMax = 13;
  static constexpr u8 kUnknownCategory = 8;
  // Availability values beyond the chapters.
  static constexpr u8 kAvailableNever = 255, kAvailableAfter259 = 254, kAvailableAfter261 = 253,
                      kAvailableNoFlag = 99;
  static constexpr u32 kMoneyCap = cSystemInfo::kCounterCap;
  // The bit sets of the user's system record that hold the buyables' unlock
  // and shop-new flags, and the upgrade-complete marks (bit 55 + table).
  static constexpr cSystemInfo::BitSet kUnlockSet = cSystemInfo::kSetC, kNewSet = cSystemInfo::kSetD;
  static constexpr cSystemInfo::BitSet kCompleteSets[2] = {cSystemInfo::kSetE, cSystemInfo::kSetF};
  static constexpr u32 kCompleteBitBase = 55;

  struct CatalogueRow {
    u16 mId;
    u16 mCategory;
    u32 mPrice;
    u8 mAvailability;
  };
  struct UpgradeLevel {
    u32 mPrice;
    u8 mProgress;  // the furthest cleared chapter needed to buy the level
  };
  struct UpgradeAttribute {
    s8 mKind;  // -1 ends a table's list
    u8 mLevelCount;
    UpgradeLevel mLevel[kUpgradeLevelMax];
  };
  struct UpgradeTable {
    u16 mWeaponId;
    UpgradeAttribute mAttribute[kUpgradeKindMax];
  };
  static const CatalogueRow kCatalogue[kCatalogueRows];
  static const UpgradeTable kUpgradeTables[kUpgradeTableNum];

  // Set whenever a derived screen changes the user's records; the owner
  // saves the user when it finds it set.
  u8 changed = 0;

  // ---- Inventory entries of the live user: player 0-3, slot 0-23, set 0
  // (the live players block) or 1 (the second block). Null or 0 outside.
  static cPlayerInfo::Item* getItemEntry(s32 player, s32 slot, s32 set = 0);
  static u32 getItemKind(s32 player, s32 slot, s32 set = 0);
  static s32 getItemCount(s32 player, s32 slot, s32 set = 0);
  static void setItemKind(s32 player, s32 slot, u32 value, s32 set = 0);
  // A count of 0 empties the entry (kind 0, flag word 0).
  static void setItemCount(s32 player, s32 slot, s32 value, s32 set = 0);
  static s32 getItemMaxCount(s32 player, s32 slot, s32 set = 0);
  static void clearItemEntry(s32 player, s32 slot);
  // Writes a record into an entry; answers what did not fit.
  static s32 putItemEntry(s32 player, s32 slot, const cShopItem& record, s32 set = 0);

  // ---- Stock entries of the live user, 0-53 (0 outside).
  static u32 getStockKind(s32 index);
  static void setStockKind(s32 index, u32 value);
  static s32 getStockCount(s32 index);
  static void setStockCount(s32 index, s32 value);
  static s32 getStockMaxCount(s32 index);

  // ---- The rules behind the entries.
  // Capacity of an item with the given capacity level: the weapon's magazine
  // (ids 256-335), 1 for 0xffff, the stack maximum of the item row (1 without
  // a row), 0 for the weapon ids above 335.
  static s32 getMaxCountOf(u32 id, u32 capacityLevel);
  // Levels of kinds 0-6 of an inventory entry and a stock entry.
  static u8 getEntryLevel(const cPlayerInfo::Item& entry, u32 kind);
  static void setEntryLevel(cPlayerInfo::Item& entry, u32 kind, u8 level);

  // ---- Upgrade tables.
  // The highest level an item may carry for a kind, for levels read from
  // saves and received from the partner alike: the table's level count for
  // the kinds a weapon's upgrade table lists (kind 7 has none), the level
  // table's top row for every other kind and item. Levels from outside the
  // shop (picked-up weapons) may sit on kinds the table lacks.
  static u32 getLevelTop(u32 id, u32 kind);
  static s32 findUpgradeTable(u32 weaponId);
  static const UpgradeAttribute* findUpgradeAttribute(u32 weaponId, u32 kind);
  static bool isInventoryWeaponMaxed(const cPlayerInfo::Item& entry);
  static bool isStockWeaponMaxed(const cSystemInfo::StockEntry& entry);
  static u32 getAttributeText(u32 kind, u32 weaponId);
  // Whether the weapon lies fully upgraded where the unlock rules look:
  // inventory set 0 of players 0 and 1, or the stock.
  static bool isWeaponHeldMaxed(const cGameInfo& game, const cSystemInfo& system, u32 weaponId);
  // Progress for the upgrade and unlock rules: the furthest chapter cleared
  // on any difficulty, -1 when none.
  static s32 getProgress(const cSystemInfo& system);
  // Fills the masks and per-kind numbers of a record's weapon and answers
  // the money spent on its levels (0 without a table). Levels beyond the
  // table count as its top level.
  static s32 calcUpgradeState(cShopItem& record, s32 progress);
  static s32 calcUpgradeState(cShopItem& record);
  static void readItemRecord(cShopItem& record, const cPlayerInfo::Item& entry);
  static void readStockRecord(cShopItem& record, const cSystemInfo::StockEntry& entry);

  // ---- Attribute displays 0-2 of a weapon at a level.
  static f32 getAttributeValue(s32 display, u32 weaponId, u32 level);
  static f32 getAttributeGauge(s32 display, u32 weaponId, u32 level);
  // Writes the value with the language's decimal point; the text's length.
  static s32 formatAttributeValue(char* text, u32 size, s32 display, u32 weaponId, u32 level, s32 language);

  // ---- The catalogue.
  static u16 getCategory(u32 id);
  static u32 getPrice(u32 id);
  static s32 findCatalogueIndex(u32 id);
  static u32 getCatalogueId(s32 row);
  static bool unlockCatalogueItem(u32 id);
  static bool unlockItemById(u32 id);
  static bool unlockByProgress();
};
