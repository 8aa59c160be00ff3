// The item box's shop pages on the live user's records: buying into the
// stock (a part pack charged for what went in), selling a slot (a loaded
// weapon leaves its rounds), upgrading slots and stock entries, and the
// complete marks and bonus items of a fully upgraded weapon.
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdItemBox00.h"

namespace {

using ItemBoxShopOps = uIdItemBox00;

// These tests need no screen object: the shop operations are static members of uIdItemBox00 and
// work on the live record held by mInfo, the same record the helpers below read and edit. Every
// test gets a fresh record. Only the stock is emptied here, so a test that depends on the contents
// of an inventory slot has to write that slot itself.
class ItemBoxShop : public ::testing::Test {
protected:
  void SetUp() override {
    // The environment is static and outlives a test, so it is reset both before the managers are
    // built and after they are gone. Without that, one test's settings would carry over into the
    // next.
    sInfoMan::env() = sInfoMan::Environment();
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
    // An empty stock makes placement predictable: the first purchase or deposit lands in entry 0,
    // which is where the tests look for it.
    for (cSystemInfo::StockEntry& s : sys().mLive.mStock) s = cSystemInfo::StockEntry();
  }
  void TearDown() override {
    // Released in the reverse of the order SetUp builds them, so sUnit is still there while
    // sInfoMan is being destroyed.
    mInfo.reset();
    mUnits.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }
  cSystemInfo& sys() { return mInfo->getLiveSystemInfo(); }
  // The balance is stored unsigned; the cast lets it be compared with the signed prices and
  // earnings the operations return.
  s32 money() { return s32(sys().mLive.mBalance[0]); }
  void setMoney(u32 v) { sys().mLive.mBalance[0] = v; }
  // Returns a reference into player 0's live block, not a copy, so a check after an operation sees
  // what the operation wrote.
  cPlayerInfo::Item& slot(u32 n) {
    return mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mItem[0][n];
  }
  // Every stock entry holds one weapon: nothing more fits.
  void fillStock() {
    // Writes only the id and the count. Levels already in an entry's mState stay, so clear the
    // stock first if a test depends on a weapon without upgrades. As no entry holds ammunition,
    // rounds find no stack to join either.
    for (cSystemInfo::StockEntry& s : sys().mLive.mStock) s.mId = 258, s.mCount = 1;
  }
  // Both ends are included and the bits are added to those already set: clearChapters(0, 3) sets
  // bits 0 to 3, 0xF.
  void clearChapters(s32 first, s32 last) {
    for (s32 c = first; c <= last; ++c) sys().mLive.mClearMask[0] |= 1u << c;
  }
  // Packs the levels as the slot stores them: power in the lowest byte, reload in the third,
  // capacity in the top one. Power 2 with capacity 5 gives 0x05000002. The slot is reset first, so
  // its slot number, equip word and kind 3 level must be set after this call. Ammunition uses it
  // too, with levels of 0.
  void putWeapon(u32 n, u32 id, s32 count, u8 power, u8 reload, u8 capacity) {
    slot(n) = cPlayerInfo::Item();
    slot(n).mId = id;
    slot(n).mCount = count;
    slot(n).mLevelWord = u32(power) | u32(reload) << 16 | u32(capacity) << 24;
  }
  // Declared in the order of creation, so that even implicit destruction would drop mInfo before
  // mUnits.
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
};

TEST_F(ItemBoxShop, BuyingPutsAPackIntoTheStock) {
  EXPECT_EQ(ItemBoxShopOps::getPackSize(266), 5) << "the grenade's pack is its capacity";
  EXPECT_EQ(ItemBoxShopOps::getBuyPrice(266), 1500);
  EXPECT_EQ(ItemBoxShopOps::getBuyPrice(518), 4000) << "400 a round, packs of 10";
  EXPECT_EQ(ItemBoxShopOps::getBuyPrice(258), 2000);

  // One below the price of 2000, the closest balance that must still be refused; the stock has to
  // stay untouched.
  setMoney(1999);
  EXPECT_EQ(ItemBoxShopOps::buyItem(258), ItemBoxShopOps::kShopNoMoney);
  EXPECT_EQ(sys().mLive.mStock[0].mId, 0);
  setMoney(5000);
  // The mark is set by hand so that finding it cleared further down proves the purchase did it.
  sys().setBit(uIdShop::kNewSet, 0);
  s32 paid = 0;
  EXPECT_EQ(ItemBoxShopOps::buyItem(258, &paid), ItemBoxShopOps::kShopDone);
  EXPECT_EQ(paid, 2000);
  EXPECT_EQ(money(), 3000);
  EXPECT_EQ(sys().mLive.mStock[0].mId, 258);
  // A weapon is bought loaded: the 10 rounds are its magazine before any capacity upgrade.
  EXPECT_EQ(sys().mLive.mStock[0].mCount, 10);
  EXPECT_FALSE(sys().testBit(uIdShop::kNewSet, 0)) << "bought: no longer new";
  EXPECT_EQ(ItemBoxShopOps::buyItem(262), ItemBoxShopOps::kShopRefused) << "not a buyable";
}

// Only the buyables the progress has unlocked are sold; a fresh record has
// rows 0 (258) and 30 unlocked.
TEST_F(ItemBoxShop, OnlyAnUnlockedBuyableIsSold) {
  // Far more than any price used here, so a refusal can only come from the unlock flag and not
  // from the money.
  setMoney(100000);
  const s32 row = uIdShop::findCatalogueIndex(272);
  ASSERT_EQ(row, 1);
  ASSERT_FALSE(sys().testBit(uIdShop::kUnlockSet, u32(row)));
  // Marks the still locked row as new, to show that a refused purchase leaves the mark alone.
  sys().setBit(uIdShop::kNewSet, u32(row));
  EXPECT_EQ(ItemBoxShopOps::buyItem(272), ItemBoxShopOps::kShopRefused);
  EXPECT_EQ(money(), 100000);
  EXPECT_EQ(sys().mLive.mStock[0].mId, 0) << "nothing bought";
  EXPECT_TRUE(sys().testBit(uIdShop::kNewSet, u32(row))) << "still new";
  sys().setBit(uIdShop::kUnlockSet, u32(row));
  EXPECT_EQ(ItemBoxShopOps::buyItem(272), ItemBoxShopOps::kShopDone);
  EXPECT_EQ(money(), 100000 - 4000);
  EXPECT_EQ(sys().mLive.mStock[0].mId, 272);
  // A catalogue row past the buyables has no unlock flag: never sold.
  const u32 later = uIdShop::getCatalogueId(uIdShop::kBuyableRows);
  // The catalogue must really have a row there; an id of 0 would be refused for another reason and
  // prove nothing.
  ASSERT_NE(later, 0u);
  EXPECT_EQ(ItemBoxShopOps::buyItem(later), ItemBoxShopOps::kShopRefused);
}

TEST_F(ItemBoxShop, APartPackCostsOnlyWhatWentIn) {
  // 518 has to be unlocked first, otherwise the answer would be kShopRefused and the full stock
  // would never be reached.
  sys().setBit(uIdShop::kUnlockSet, u32(uIdShop::findCatalogueIndex(518)));
  fillStock();
  setMoney(10000);
  EXPECT_EQ(ItemBoxShopOps::buyItem(518), ItemBoxShopOps::kShopStockFull);
  EXPECT_EQ(money(), 10000);
  sys().mLive.mStock[7] = cSystemInfo::StockEntry();
  sys().mLive.mStock[7].mId = 518;
  // An entry holds at most 999, so only 4 of the pack's 10 rounds fit. The price is charged per
  // round, 4000 / 10 = 400, which makes 1600 instead of 4000.
  sys().mLive.mStock[7].mCount = 995;
  s32 paid = 0;
  EXPECT_EQ(ItemBoxShopOps::buyItem(518, &paid), ItemBoxShopOps::kShopDone);
  EXPECT_EQ(sys().mLive.mStock[7].mCount, 999);
  EXPECT_EQ(paid, 4 * (4000 / 10));
  EXPECT_EQ(money(), 10000 - 1600);
}

TEST_F(ItemBoxShop, SellingASlot) {
  struct Case {
    const char* mWhat;
    u32 mId;
    s32 mCount;
    u8 mPower, mCapacity;
    // How many to sell from a stack. The weapon rows pass 0, since a weapon sells whole whatever
    // its count.
    s32 mQuantity;
    bool mbStockFull;
    s32 mEarned;
    // What the slot holds after the sale; an id of 0 means it was emptied.
    u32 mSlotId;
    s32 mSlotCount;
    // Rounds of 513 expected in the whole stock afterwards.
    s32 mStockRounds;
  };
  // A weapon brings a quarter of what its upgrades cost plus a tenth of its base price: 5000 / 4 +
  // 2000 / 10 = 1450. Of 80 rounds, 50 stay in the slot as a full stack and 30 go to the stock, or
  // are sold at 2 each when it is full. Asking for more than a stack holds sells nothing; the
  // quantity is not cut down to fit.
  const Case cases[] = {
      // Two power levels bought (5,000) and the base 2,000: 1,450; the 30
      // rounds stay in the slot as ammunition 513.
      {"a loaded weapon", 258, 30, 2, 0, 0, false, 1450, 513, 30, 0},
      // The whole capacity table bought: 35,000.
      {"more rounds than a stack: the rest to the stock", 258, 80, 0, 13, 0, false, 35000 / 4 + 200, 513, 50,
       30},
      {"what the stock cannot take is sold at a tenth", 258, 80, 0, 13, 0, true, 35000 / 4 + 200 + 30 * 2,
       513, 50, 0},
      {"an empty weapon", 258, 0, 0, 0, 0, false, 200, 0, 0, 0},
      {"part of a stack", 513, 40, 0, 0, 15, false, 15 * 2, 513, 25, 0},
      {"a whole stack", 513, 40, 0, 0, 40, false, 40 * 2, 0, 0, 0},
      {"more than the slot holds", 513, 40, 0, 0, 41, false, 0, 513, 40, 0},
  };
  for (const Case& c : cases) {
    // Rounds left in the stock by the case before would be counted again below, so it is emptied
    // for each case, and filled only after that.
    for (cSystemInfo::StockEntry& s : sys().mLive.mStock) s = cSystemInfo::StockEntry();
    if (c.mbStockFull) fillStock();
    setMoney(1000);
    putWeapon(3, c.mId, c.mCount, c.mPower, 0, c.mCapacity);
    EXPECT_EQ(ItemBoxShopOps::sellInventorySlot(0, 3, c.mQuantity), c.mEarned) << c.mWhat;
    EXPECT_EQ(money(), 1000 + c.mEarned) << c.mWhat;
    EXPECT_EQ(slot(3).mId, c.mSlotId) << c.mWhat;
    EXPECT_EQ(slot(3).mCount, c.mSlotCount) << c.mWhat;
    // Summed over all entries, so the check does not depend on which one took the rounds.
    s32 rounds = 0;
    for (const cSystemInfo::StockEntry& s : sys().mLive.mStock)
      if (s.mId == 513) rounds += s.mCount;
    EXPECT_EQ(rounds, c.mStockRounds) << c.mWhat;
  }
  // The empty weapon brings 200 but only 10 fit below the cap; the balance stops there and the
  // rest is lost. The sale also empties the slot, which the last check needs.
  setMoney(cSystemInfo::kCounterCap - 10);
  putWeapon(3, 258, 0, 0, 0, 0);
  ItemBoxShopOps::sellInventorySlot(0, 3, 0);
  EXPECT_EQ(money(), s32(cSystemInfo::kCounterCap)) << "money stops at its cap";
  EXPECT_EQ(ItemBoxShopOps::sellInventorySlot(0, 3, 0), 0) << "an empty slot sells nothing";
}

TEST_F(ItemBoxShop, UpgradingChecksAndPays) {
  // Chapters 0 to 3 allow the first power level but not the step from 4 to 5, which gives the
  // table both a permitted and a premature upgrade.
  clearChapters(0, 3);
  struct Case {
    const char* mWhat;
    u8 mPower;
    u32 mKind;
    u32 mMoney;
    ItemBoxShopOps::ShopResult mResult;
    s32 mPaid;
  };
  const Case cases[] = {
      {"the first power level", 0, 0, 10000, ItemBoxShopOps::kShopDone, 2000},
      {"a level the progress does not allow yet", 4, 0, 10000, ItemBoxShopOps::kShopNotYet, 0},
      {"the top", 5, 0, 10000, ItemBoxShopOps::kShopAtMaximum, 0},
      {"too little money", 0, 0, 1999, ItemBoxShopOps::kShopNoMoney, 0},
      {"a kind the weapon has no table for", 0, 4, 10000, ItemBoxShopOps::kShopRefused, 0},
  };
  for (const Case& c : cases) {
    // A successful upgrade changes the slot, so the weapon is put back at the case's level each
    // time.
    putWeapon(2, 258, 7, c.mPower, 0, 0);
    setMoney(c.mMoney);
    s32 paid = 0;
    EXPECT_EQ(ItemBoxShopOps::upgradeInventorySlot(0, 2, c.mKind, &paid), c.mResult) << c.mWhat;
    EXPECT_EQ(paid, c.mPaid) << c.mWhat;
    EXPECT_EQ(money(), s32(c.mMoney) - c.mPaid) << c.mWhat;
    // Always reads kind 0, also for the row that asks for kind 4, to show that a refused upgrade
    // leaves the power level as it was.
    EXPECT_EQ(uIdShop::getEntryLevel(slot(2), 0), c.mPower + (c.mResult == ItemBoxShopOps::kShopDone ? 1 : 0))
        << c.mWhat;
  }
  // The capacity kind refills the weapon to the new magazine (13 at level 1).
  putWeapon(2, 258, 2, 0, 0, 0);
  // Pays for two capacity upgrades of 500, one in the slot and one in the stock; the balance is
  // checked once after both.
  setMoney(10000);
  EXPECT_EQ(ItemBoxShopOps::upgradeInventorySlot(0, 2, 2), ItemBoxShopOps::kShopDone);
  EXPECT_EQ(slot(2).mCount, 13);
  EXPECT_EQ(slot(2).mLevelWord >> 24, 1u);
  // A stock entry the same way.
  cSystemInfo::StockEntry& s = sys().mLive.mStock[4];
  s.mId = 258, s.mCount = 3;
  EXPECT_EQ(ItemBoxShopOps::upgradeStockEntry(4, 2), ItemBoxShopOps::kShopDone);
  // A stock entry keeps one level per kind in mState, so capacity is index 2 here, where a slot
  // has it in the top byte of mLevelWord.
  EXPECT_EQ(s.mState[2], 1);
  EXPECT_EQ(s.mCount, 13);
  EXPECT_EQ(money(), 10000 - 500 - 500);
  EXPECT_EQ(ItemBoxShopOps::upgradeStockEntry(54, 2), ItemBoxShopOps::kShopRefused);
}

TEST_F(ItemBoxShop, TheLastLevelMarksTheWeaponAndOpensItsBonus) {
  clearChapters(0, 15);
  setMoney(100000);
  // Weapon 258 at its top but kind 3 (3 levels).
  putWeapon(0, 258, 7, 5, 3, 13);
  // Kind 3 has its own place outside the level word. At 2 of 3 it is the one level missing, so the
  // next upgrade completes the weapon.
  slot(0).mState[1] = 2;
  EXPECT_FALSE(sys().testBit(uIdShop::kUnlockSet, 3));
  EXPECT_EQ(ItemBoxShopOps::upgradeInventorySlot(0, 0, 3), ItemBoxShopOps::kShopDone);
  for (cSystemInfo::BitSet set : uIdShop::kCompleteSets) EXPECT_TRUE(sys().testBit(set, 55)) << int(set);
  EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, 3)) << "286 opens";
  EXPECT_TRUE(sys().testBit(uIdShop::kNewSet, 3));
  cShopItem again;
  uIdShop::readItemRecord(again, slot(0));
  // The check returns true only when it sets something. The upgrade has already run it, so a
  // second call finds the marks and the bonus in place.
  EXPECT_FALSE(ItemBoxShopOps::checkUpgradeComplete(again)) << "nothing set twice";

  // 259's bonus (row 21) needs every chapter graded.
  sys().mLive.mClearMask[0] = 1u << 15;
  cSystemInfo::StockEntry& s = sys().mLive.mStock[0];
  s.mId = 259;
  const u8 levels[] = {3, 3, 13, 1};
  std::copy(std::begin(levels), std::end(levels), s.mState);
  EXPECT_EQ(ItemBoxShopOps::upgradeStockEntry(0, 3), ItemBoxShopOps::kShopDone);
  EXPECT_TRUE(sys().testBit(cSystemInfo::kSetE, 55 + 8));
  EXPECT_FALSE(sys().testBit(uIdShop::kUnlockSet, 21));
  sys().mLive.mClearMask[1] = 0x7fff;
  cShopItem full;
  uIdShop::readStockRecord(full, s);
  // The weapon was already marked complete by its upgrade, yet the check returns true because the
  // bonus is new. A bonus held back by progress can therefore still open on a later check.
  EXPECT_TRUE(ItemBoxShopOps::checkUpgradeComplete(full));
  EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, 21));
}

// The stock view's two ways: a slot into the stock, a stock entry into a
// player's slots.
using ItemBoxStock = ItemBoxShop;

TEST_F(ItemBoxStock, WhatAPlayerCanTake) {
  cShopItem rounds;
  rounds.mId = 513;
  cShopItem gun;
  gun.mId = 294;
  // Nine different weapons, 258 to 266, fill every slot, so at first neither a free slot nor a
  // stack can take the rounds.
  for (u32 n = 0; n < 9; ++n) putWeapon(n, 258 + n, 1, 0, 0, 0);
  EXPECT_FALSE(ItemBoxShopOps::canTake(rounds, 0)) << "no slot free";
  putWeapon(4, 513, 45, 0, 0, 0);
  EXPECT_TRUE(ItemBoxShopOps::canTake(rounds, 0)) << "a stack with room";
  slot(4).mCount = 50;
  EXPECT_FALSE(ItemBoxShopOps::canTake(rounds, 0)) << "a full stack and no free slot";
  slot(7) = cPlayerInfo::Item();
  EXPECT_TRUE(ItemBoxShopOps::canTake(rounds, 0));
  EXPECT_TRUE(ItemBoxShopOps::canTake(gun, 0));
  // Slot 7 is still free, so the refusal comes from 293 being the same kind as 294 and not from a
  // lack of room.
  putWeapon(8, 293, 1, 0, 0, 0);
  EXPECT_FALSE(ItemBoxShopOps::canTake(gun, 0)) << "one of the launcher's kind is enough";
  gun.mId = 259;  // slot 1 holds it
  EXPECT_FALSE(ItemBoxShopOps::canTake(gun, 0));
  EXPECT_FALSE(ItemBoxShopOps::canTake(gun, 4)) << "no such player";
}

TEST_F(ItemBoxStock, ASlotGoesIntoTheStock) {
  putWeapon(2, 258, 10, 2, 0, 5);
  // The last argument chooses between asking and doing: false only reports whether the slot could
  // go in, true moves it.
  EXPECT_TRUE(ItemBoxShopOps::putSlotIntoStock(0, 2, false));
  EXPECT_EQ(sys().mLive.mStock[0].mId, 0) << "a test changes nothing";
  EXPECT_EQ(slot(2).mId, 258u);
  EXPECT_TRUE(ItemBoxShopOps::putSlotIntoStock(0, 2, true));
  EXPECT_EQ(sys().mLive.mStock[0].mId, 258);
  EXPECT_EQ(sys().mLive.mStock[0].mCount, 10);
  EXPECT_EQ(sys().mLive.mStock[0].mState[0], 2);
  EXPECT_EQ(sys().mLive.mStock[0].mState[2], 5) << "levels travel with it";
  EXPECT_EQ(slot(2).mId, 0u);

  fillStock();
  putWeapon(3, 513, 40, 0, 0, 0);
  EXPECT_FALSE(ItemBoxShopOps::putSlotIntoStock(0, 3, true));
  EXPECT_EQ(slot(3).mCount, 40);
  sys().mLive.mStock[9] = cSystemInfo::StockEntry();
  sys().mLive.mStock[9].mId = 513;
  sys().mLive.mStock[9].mCount = 990;
  // A partial move counts as success: 990 + 9 reaches 999 and 31 of the 40 rounds stay behind. A
  // caller must look at the slot to learn whether it was emptied.
  EXPECT_TRUE(ItemBoxShopOps::putSlotIntoStock(0, 3, true));
  EXPECT_EQ(sys().mLive.mStock[9].mCount, 999);
  EXPECT_EQ(slot(3).mCount, 31) << "the slot keeps what did not fit";
  EXPECT_FALSE(ItemBoxShopOps::putSlotIntoStock(0, 5, true)) << "an empty slot";
}

TEST_F(ItemBoxStock, AStockEntryGoesIntoTheSlots) {
  putWeapon(0, 513, 45, 0, 0, 0);
  cSystemInfo::StockEntry& rounds = sys().mLive.mStock[5];
  // The 70 rounds split into 5 that top up slot 0, 50 for slot 2 and 15 left in the entry. The
  // result is the slot filled last, hence 2 and not 0.
  rounds.mId = 513, rounds.mCount = 70;
  // The part-filled stack first, then the next free even slot.
  EXPECT_EQ(ItemBoxShopOps::takeFromStock(5, 0, false), 2);
  EXPECT_EQ(slot(0).mCount, 50);
  EXPECT_EQ(slot(2).mId, 513u);
  EXPECT_EQ(slot(2).mCount, 50);
  EXPECT_EQ(rounds.mCount, 15);
  EXPECT_EQ(ItemBoxShopOps::takeFromStock(5, 0, true), 1) << "keyboard order: slots 0-8";
  EXPECT_EQ(slot(1).mCount, 15);
  EXPECT_EQ(rounds.mId, 0) << "an entry taken whole is emptied";

  cSystemInfo::StockEntry& gun = sys().mLive.mStock[6];
  gun.mId = 258, gun.mCount = 10, gun.mState[0] = 2, gun.mState[2] = 5;
  // Slot 1 already holds rounds, so the next odd slot is 3. The entry's separate levels are packed
  // into the slot's level word on the way.
  EXPECT_EQ(ItemBoxShopOps::takeFromStock(6, 0, false), 3) << "weapons take the odd slots first";
  EXPECT_EQ(slot(3).mCount, 10);
  EXPECT_EQ(slot(3).mLevelWord, 2u | 5u << 24);
  EXPECT_EQ(gun.mId, 0);
  gun.mId = 258, gun.mCount = 10;
  // Failure is -1 because 0 is a valid slot number. The entry keeps its weapon.
  EXPECT_EQ(ItemBoxShopOps::takeFromStock(6, 0, false), -1) << "one of a kind";
  EXPECT_EQ(gun.mId, 258);
  gun.mId = 295;
  putWeapon(8, 313, 1, 0, 0, 0);
  EXPECT_EQ(ItemBoxShopOps::takeFromStock(6, 0, false), -1) << "the launcher's kind";
  EXPECT_EQ(ItemBoxShopOps::takeFromStock(7, 0, false), -1) << "an empty entry";
}

}  // namespace

namespace {

class ItemBoxSwap : public ItemBoxShop {
protected:
  // Both players start without the record's default items.
  void SetUp() override {
    ItemBoxShop::SetUp();
    // A default item in either grid could occupy a slot a test expects to be free, or cause a
    // refusal because the player already holds that kind.
    for (u32 n = 0; n < 9; ++n) slot(n) = cPlayerInfo::Item(), partnerSlot(n) = cPlayerInfo::Item();
  }
  cPlayerInfo::Item& partnerSlot(u32 n) {
    return mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mItem[1][n];
  }
  // Unlike putWeapon, this also fills in the slot number and sets the equip word, so that a test
  // can see the word cleared when an item changes hands.
  void putPartner(u32 n, u32 id, s32 count) {
    partnerSlot(n) = cPlayerInfo::Item();
    partnerSlot(n).mId = id, partnerSlot(n).mCount = count, partnerSlot(n).mSlotNo = s32(n),
    partnerSlot(n).mEquip = 1;
  }
};

TEST_F(ItemBoxSwap, WithinOneGridEverythingMovesButTheSlotNumbers) {
  putWeapon(1, 258, 7, 2, 0, 5);
  slot(1).mSlotNo = 1, slot(1).mEquip = 1;
  putWeapon(4, 266, 3, 0, 0, 0);
  slot(4).mSlotNo = 4;
  EXPECT_TRUE(ItemBoxShopOps::swapSlots(0, 1, 0, 4));
  EXPECT_EQ(slot(4).mId, 258u);
  EXPECT_EQ(slot(4).mCount, 7);
  EXPECT_EQ(slot(4).mEquip, 1) << "the equip word goes with the item";
  EXPECT_EQ(slot(4).mSlotNo, 4);
  EXPECT_EQ(slot(1).mId, 266u);
  EXPECT_EQ(slot(1).mSlotNo, 1);
  EXPECT_FALSE(ItemBoxShopOps::swapSlots(0, 1, 0, 1)) << "a slot with itself";
  EXPECT_FALSE(ItemBoxShopOps::swapSlots(0, 1, 0, 9)) << "past the nine slots";
}

TEST_F(ItemBoxSwap, BetweenThePlayers) {
  const struct {
    const char* mWhat;
    u32 mOwn, mPartner;  // the two slots' ids (0 empty)
    // This slot takes no part in the swap. That is why 293 is refused when 313 sits here, while
    // 293 for 314 is allowed: there the partner's launcher leaves in the same exchange.
    u32 mPartnerHolds;   // another of the partner's slots, 0 none
    bool mbSwapped;
  } cases[] = {
      {"grenades into an empty own slot", 0, 266, 0, true},
      {"two weapons", 258, 259, 0, true},
      {"the partner's one-of item", 0, 271, 0, false},
      {"our one-of item", 277, 0, 0, false},
      {"a launcher to a partner who has one", 293, 0, 313, false},
      {"launcher for launcher", 293, 314, 0, true},
      {"a kind the partner holds elsewhere", 258, 266, 258, false},
  };
  for (const auto& c : cases) {
    for (u32 n = 0; n < 9; ++n) slot(n) = cPlayerInfo::Item(), partnerSlot(n) = cPlayerInfo::Item();
    if (c.mOwn) putWeapon(0, c.mOwn, 1, 0, 0, 0), slot(0).mEquip = 1;
    if (c.mPartner) putPartner(3, c.mPartner, 3);
    if (c.mPartnerHolds) putPartner(5, c.mPartnerHolds, 1);
    EXPECT_EQ(ItemBoxShopOps::swapSlots(0, 0, 1, 3), c.mbSwapped) << c.mWhat;
    // Both sides are compared, so a refused swap must leave the two slots exactly as they were.
    EXPECT_EQ(slot(0).mId, c.mbSwapped ? c.mPartner : c.mOwn) << c.mWhat;
    EXPECT_EQ(partnerSlot(3).mId, c.mbSwapped ? c.mOwn : c.mPartner) << c.mWhat;
    if (c.mbSwapped) {
      // Both words were set to 1 where there was an item, so the OR is 0 only if the swap cleared
      // them on both sides.
      EXPECT_EQ(slot(0).mEquip | partnerSlot(3).mEquip, 0) << c.mWhat << ": equip words cleared";
      EXPECT_EQ(partnerSlot(3).mSlotNo, 3) << c.mWhat;
    }
  }
}

}  // namespace

namespace {

using ItemBoxGive = ItemBoxSwap;

// Ammunition 513 goes over 30 at a time and stacks to 50.
TEST_F(ItemBoxGive, AStackGoesOverWhatFits) {
  putWeapon(0, 513, 40, 0, 0, 0);
  putPartner(2, 513, 45);
  cShopItem hand;
  // Of the 40 rounds 30 may go: 5 fill the partner's stack from 45 to 50 and 25 open a new one in
  // slot 0. The last argument receives whatever could not be delivered.
  EXPECT_TRUE(ItemBoxShopOps::giveSlot(0, 0, 1, false, hand));
  EXPECT_EQ(slot(0).mCount, 10) << "the hand-over limit";
  EXPECT_EQ(partnerSlot(2).mCount, 50) << "the partner's stack first";
  EXPECT_EQ(partnerSlot(0).mId, 513u) << "then the first free even slot";
  EXPECT_EQ(partnerSlot(0).mCount, 25);
  EXPECT_EQ(partnerSlot(0).mEquip, 0);
  EXPECT_EQ(hand.mId, 0) << "all delivered";

  // A partner without a free slot takes only the room of his stacks.
  for (u32 n = 0; n < 9; ++n) putPartner(n, 258 + n, 1);
  // Room for just 2 rounds among eight weapons, so the giver goes from 10 to 8. The next attempt
  // finds no room, returns false and takes nothing from him.
  putPartner(4, 513, 48);
  EXPECT_TRUE(ItemBoxShopOps::giveSlot(0, 0, 1, false, hand));
  EXPECT_EQ(slot(0).mCount, 8);
  EXPECT_EQ(partnerSlot(4).mCount, 50);
  EXPECT_FALSE(ItemBoxShopOps::giveSlot(0, 0, 1, false, hand)) << "no room at all";
  EXPECT_EQ(slot(0).mCount, 8);
}

TEST_F(ItemBoxGive, AWeaponGoesWholeToAPartnerWithoutItsKind) {
  putWeapon(1, 293, 4, 0, 0, 0);
  slot(1).mEquip = 1;
  putPartner(5, 313, 1);
  cShopItem hand;
  EXPECT_FALSE(ItemBoxShopOps::giveSlot(0, 1, 1, false, hand)) << "the partner has the launcher's kind";
  EXPECT_EQ(slot(1).mId, 293u);
  // Removing 313 is the only change before the second attempt, so the launcher's kind alone caused
  // the refusal.
  partnerSlot(5) = cPlayerInfo::Item();
  EXPECT_TRUE(ItemBoxShopOps::giveSlot(0, 1, 1, false, hand));
  EXPECT_EQ(slot(1).mId, 0u);
  EXPECT_EQ(partnerSlot(1).mId, 293u) << "weapons take the odd slots first";
  EXPECT_EQ(partnerSlot(1).mCount, 4);
  EXPECT_EQ(partnerSlot(1).mEquip, 0);
  EXPECT_FALSE(ItemBoxShopOps::giveSlot(0, 1, 0, false, hand)) << "not to oneself";

  // Delivered to a full inventory, the weapon stays in the hand.
  for (u32 n = 0; n < 9; ++n) putPartner(n, 513, 1);
  cShopItem kept;
  kept.mId = 258, kept.mCount = 7;
  // The result is the number left in the hand, here all 7. The partner's stacks have room, but
  // only for rounds; a weapon needs a free slot.
  EXPECT_EQ(ItemBoxShopOps::deliverHand(kept, 1, false), 7);
  EXPECT_EQ(kept.mId, 258);
}

}  // namespace

namespace {

TEST_F(ItemBoxShop, SellingAStockEntry) {
  setMoney(0);
  cSystemInfo::StockEntry& gun = sys().mLive.mStock[2];
  gun.mId = 258, gun.mCount = 30, gun.mState[0] = 2;
  // 1,450 for the weapon; its 30 rounds stay in the stock.
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(2, 0), 1450);
  EXPECT_EQ(money(), 1450);
  // The rounds may land in any entry, even the one the weapon left, so the whole stock is searched
  // instead of a fixed index.
  s32 rounds = 0;
  for (const cSystemInfo::StockEntry& s : sys().mLive.mStock) {
    if (s.mId == 513) rounds += s.mCount;
    EXPECT_NE(s.mId, 258) << "the weapon is gone";
  }
  EXPECT_EQ(rounds, 30);

  cSystemInfo::StockEntry& stack = sys().mLive.mStock[8];
  stack.mId = 513, stack.mCount = 40;
  // Rounds bring 2 each, so 15 give 30. The next request, 26 from the remaining 25, is refused
  // whole and the entry stays as it is.
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(8, 15), 30);
  EXPECT_EQ(stack.mCount, 25);
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(8, 26), 0) << "more than the entry holds";
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(8, 25), 50);
  EXPECT_EQ(stack.mId, 0) << "emptied at 0";
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(8, 0), 0) << "an empty entry";
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(54, 0), 0);

  // In a full stock the sold weapon's own entry takes its rounds.
  fillStock();
  // The weapon has to leave its entry before the rounds are stored. Otherwise the 20 rounds would
  // find no place and be sold as well, giving 240 instead of 200.
  sys().mLive.mStock[0].mCount = 20;
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(0, 0), 200);
  EXPECT_EQ(sys().mLive.mStock[0].mId, 513);
  EXPECT_EQ(sys().mLive.mStock[0].mCount, 20);

  // Rounds past what the stock takes are sold at a tenth of their price (2
  // each): every other entry a full stack, the freed entry takes 999.
  for (cSystemInfo::StockEntry& s : sys().mLive.mStock) s.mId = 513, s.mCount = 999;
  // Cleared completely because the loop above writes only id and count; leftover levels would
  // raise the weapon's value above 200.
  sys().mLive.mStock[5] = cSystemInfo::StockEntry();
  sys().mLive.mStock[5].mId = 258, sys().mLive.mStock[5].mCount = 1200;
  setMoney(0);
  // Of the 1200 rounds 999 fill the freed entry and 201 are sold at 2 each: 200 + 402 = 602.
  EXPECT_EQ(ItemBoxShopOps::sellStockEntry(5, 0), 200 + 201 * 2);
  EXPECT_EQ(money(), 200 + 201 * 2);
  EXPECT_EQ(sys().mLive.mStock[5].mId, 513);
  EXPECT_EQ(sys().mLive.mStock[5].mCount, 999);
}

// A stock entry's capacity refill has a branch for weapons outside
// 256-335; no upgrade table names one, so it is never taken.
TEST(ShopTablesRange, EveryUpgradeTableNamesAWeaponWithAMagazine) {
  // Reads only a constant table, so it needs no fixture. A new table for a weapon outside the
  // range fails here and shows that the other refill branch has come into use.
  for (const uIdShop::UpgradeTable& t : uIdShop::kUpgradeTables) {
    EXPECT_GE(t.mWeaponId, 256) << t.mWeaponId;
    EXPECT_LE(t.mWeaponId, 335) << t.mWeaponId;
  }
}

}  // namespace
