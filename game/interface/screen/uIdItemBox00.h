// The item box between chapters: the two players arrange their inventories,
// the item stock and the shop. The screen's session words, and the rules by
// which it shows and changes inventories and stock (uIdItemBoxStock.cpp):
// the order of items, kinds and capacities, where a new item lands, the
// combine rules, the grid cursor table, the stock order and the write-back.
#pragma once

#include "game/interface/screen/uIdShop.h"

class uIdItemBox00 : public uIdShop {
  ZE_DTI_DECLARE(uIdItemBox00)
public:
  static constexpr s32 kSlotNum = 9;     // inventory slots shown per player
  static constexpr s32 kEquipRange = 12; // entries whose equip word the write-back settles
  static constexpr u32 kOrderRows = 105;
  static constexpr u32 kUnknownImage = 148;
  static constexpr u32 kLauncherKind = 268;

  // Whether the inventories changed (the start-up flow saves on it).
  bool hasChanged() const { return mExitCode != 0; }
  // The two session-change bytes the chapter controller reads.
  u8 mConfirm[2] = {};
  // The menu base's cancel byte.
  s32 mExitCode = 0;

  // One row of the order table: the sort order of every list, the icon image
  // number ("item_%03x"), the sell unit (1 one at a time, 999 a quantity),
  // whether the slot menu offers "combine" and whether the item stacks.
  struct OrderRow {
    u16 mId;
    u16 mImage;
    u16 mSellUnit;
    bool mbCombine;
    bool mbStack;
  };
  static const OrderRow kOrderTable[kOrderRows];
  // The row of an id; 0 when it has none.
  static s32 findOrderIndex(u32 id);
  static u32 getIconImage(u32 id);
  static bool isStacking(u32 id);
  static bool isEmptyId(u32 id) { return id == 0 || id == 256; }
  // Ids 293-295 and 313-315 (the launcher and its loaded forms) are one kind.
  static u32 kindOf(u32 id);
  static bool isSameKind(u32 a, u32 b) { return kindOf(a) == kindOf(b); }
  // Capacity of an inventory slot: 0 for the items without a count (290,
  // 1537, 1542), else the shop's maximum at the capacity level.
  static s32 getSlotCapacity(u32 id, u32 capacityLevel);
  // The free slot a new item goes to by the item's slot preference (slots 0-8
  // in order with keyboard input and slot-order word 0); -1 when none.
  static s32 findFreeSlot(const u32 (&ids)[kSlotNum], u32 id, bool keyboardOrder);

  // The combine rules on two slots. Merged moves what fits into the
  // destination; a recipe empties the source and gives the destination the
  // new id. The slots change only when the answer is not kCombineNone.
  enum CombineResult : u8 { kCombineNone, kCombineMerged, kCombineRecipe };
  struct CombineSlot {
    u32 mId = 0;
    s32 mCount = 0;
    s32 mCapacity = 0;
  };
  static CombineResult combine(CombineSlot& source, CombineSlot& destination);

  // The grid cursor: from a slot of grid 0 or 1 in a direction, where it
  // goes. Crossing into the other grid happens only when `canCross` (the
  // other panel has neither pad nor network player) and on a press; leaving
  // downwards from the bottom row goes to the stock view (mbToStock, the
  // slot unchanged: the stock cursor's start is the panel's).
  enum Direction : u8 { kRight, kLeft, kDown, kUp };
  struct GridStep {
    s32 mGrid;
    s32 mSlot;
    bool mbToStock;
  };
  static GridStep stepGridCursor(s32 grid, s32 slot, Direction direction, bool canCross, bool pressed);

  // Stock page order: order index ascending, the larger count first.
  static bool isStockBefore(const cShopItem& a, const cShopItem& b);
  // The write-back of one player's entries: slot numbers 0-8 by index and,
  // when nothing is equipped, the item first in order equipped (entry 11
  // when it cannot be). True when an entry changed.
  static bool settleInventory(cPlayerInfo::Item (&entries)[cPlayerInfo::kItemNum]);

  // ---- Inventory and stock of the live user (uIdItemBoxStock.cpp); a
  // player's nine slots of inventory set 0 or 1.
  // Whether the player can take the record: a stacking id into a slot of
  // its kind with room or a free slot; another id only when the player
  // does not hold its kind yet and a slot is free.
  static bool canTake(const cShopItem& record, s32 player, s32 set = 0);
  // Puts a slot into the stock (test only with `apply` false); the slot
  // keeps what did not fit, and empties when everything went in.
  static bool putSlotIntoStock(s32 player, s32 slot, bool apply, s32 set = 0);
  // Takes a stock entry into the player's slots: a stacking id fills the
  // slots of its kind first, then a free slot; another id goes whole into a
  // free slot. Answers the last slot written, -1 when refused.
  static s32 takeFromStock(s32 index, s32 player, bool keyboardOrder, s32 set = 0);

  // Swaps two slots (of one player or of the two): the whole entries change
  // places but for their slot numbers. Between the players the swap is
  // refused for the one-of items 271 and 277, and when an item would come to
  // a player who already holds its kind; it clears both equip words.
  static bool swapSlots(s32 playerA, s32 slotA, s32 playerB, s32 slotB, s32 set = 0);

  // Handing a slot to the other player: what can go (`hand` gets the slot's
  // record with the amount that fits; false when nothing does), and the
  // delivery of a hand buffer into a player's slots (a stacking id fills
  // the slots of its kind first; the rest takes a free slot unequipped).
  // The delivery answers what stays in the hand (its id cleared at 0).
  static bool prepareGive(s32 player, s32 slot, s32 toPlayer, cShopItem& hand, s32 set = 0);
  static s32 deliverHand(cShopItem& hand, s32 player, bool keyboardOrder, s32 set = 0);
  // Both: the slot gives to the hand (a stack keeps the rest) and the hand
  // goes into the other player's slots; false (nothing changed) when
  // refused. What could not be delivered stays in `hand`.
  static bool giveSlot(s32 player, s32 slot, s32 toPlayer, bool keyboardOrder, cShopItem& hand, s32 set = 0);

  // ---- The shop pages' operations on the live user's records
  // (uIdItemBoxShop.cpp). Money stays within 0 and the shop's cap.
  enum ShopResult : u8 {
    kShopDone,
    kShopStockFull,   // the stock cannot take one pack
    kShopNoMoney,
    kShopNotYet,      // the level needs more progress
    kShopAtMaximum,   // the kind is at its table's top level
    kShopRefused,     // nothing to do it to
  };
  // One purchase: the pack that goes into the stock, and the price of the
  // buy list (the base price, times the pack for the ids sold in packs).
  static s32 getPackSize(u32 id);
  static s32 getBuyPrice(u32 id);
  // Buys a pack into the stock; a pack that only partly fits costs only
  // what went in. `paid` (optional) gets the money taken.
  static ShopResult buyItem(u32 id, s32* paid = nullptr);
  // Sells `quantity` of an inventory slot (0: the whole slot at one unit's
  // price) and answers the money earned. A loaded weapon leaves its
  // ammunition: in the slot up to its stack, the rest into the stock, what
  // the stock cannot take sold at a tenth of its price.
  static s32 sellInventorySlot(s32 player, s32 slot, s32 quantity);
  // The same for a stock entry; the entry empties at 0, a loaded weapon's
  // rounds go into the stock.
  static s32 sellStockEntry(s32 index, s32 quantity);
  // Raises one upgrade kind of an inventory slot or a stock entry by a
  // level and pays for it; the capacity kind refills the weapon.
  static ShopResult upgradeInventorySlot(s32 player, s32 slot, u32 kind, s32* paid = nullptr);
  static ShopResult upgradeStockEntry(s32 index, u32 kind, s32* paid = nullptr);
  // After an upgrade: the weapon's complete marks when every kind is at
  // its top, and the bonus item it unlocks. True when anything was set.
  static bool checkUpgradeComplete(const cShopItem& record);
};
