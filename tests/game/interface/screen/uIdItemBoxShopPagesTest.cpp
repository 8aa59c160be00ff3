// The item box's shop pages driven by keys over a story session: buying
// from the top menu's shop entry, selling a slot (whole, or a quantity of a
// stack), selling treasures one at a time and all at once, upgrading a
// weapon and the refusals with their help texts, the details window's turn,
// and what goes to a network partner.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordItemBox.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/model/u3dId.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/RtxWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/HeldModels.h"

namespace {

using namespace gametest;
using ShopBox = uIdItemBox00;

constexpr u32 kShopDecide = 0x4000, kShopCancel = 0x2000;
constexpr u32 kShopUp = 0x10, kShopRight = 0x20, kShopDown = 0x40, kShopLeft = 0x80;

class ItemBoxShopPage : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    game().setUserIndex(0, 0);
    game().setUserIndex(1, -1);
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kShopDecide;
    mpPad->mCancelButton = kShopCancel;
    mpPad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    for (cPlayerInfo::Block block : {cPlayerInfo::kLive, cPlayerInfo::kCheckpoint})
      for (auto& player : live().mPlayer.block(block).mItem)
        for (cPlayerInfo::Item& item : player) item = cPlayerInfo::Item();
    for (cSystemInfo::StockEntry& s : sys().mLive.mStock) s = cSystemInfo::StockEntry();
    for (u32& word : sys().mLive.mList) word = 0;
  }
  void TearDown() override {
    mBox.reset();
    cNetRecord::setSlotMemberQuery(nullptr);
    cNetRecord::setPresenceQuery(nullptr);
    game().mOnlineSession = 0;
    game().setControlKind(1, cGameSys::kControlComputer);
    GameWorld::TearDown();
  }
  static u8 shopPartnerMember(s32 slot) { return slot == 1 ? 1 : 0; }
  static bool shopPartnerPresent(u8 member) { return member == 1; }
  void coopPartner() {
    game().mOnlineSession = 1;
    game().mActiveMask = 3;
    game().setControlKind(1, cGameSys::kControlNetwork);
    cNetRecord::setSlotMemberQuery(&shopPartnerMember);
    cNetRecord::setPresenceQuery(&shopPartnerPresent);
  }
  cSystemInfo& sys() { return info().getLiveSystemInfo(); }
  s32 money() { return s32(sys().mLive.mBalance[0]); }
  cPlayerInfo::Item& slot(s32 player, s32 n) { return live().mPlayer.block(cPlayerInfo::kLive).mItem[player][n]; }
  void put(s32 player, s32 n, u32 id, s32 count) {
    slot(player, n) = cPlayerInfo::Item();
    slot(player, n).mId = id;
    slot(player, n).mCount = count;
    slot(player, n).mSlotNo = u32(n);
  }
  ShopBox& open() {
    mBox = std::make_unique<ShopBox>();
    mBox->init();
    return *mBox;
  }
  ShopBox::cItemBoxPanel& panel() { return mBox->mPanel[0]; }
  void step(u32 trg = 0, u32 on = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mOn[0] = on | trg;
    mBox->move();
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mOn[0] = 0;
  }
  bool settle(u8 state, s32 subStep = -1, s32 limit = 90) {
    for (s32 i = 0; i < limit; ++i) {
      if (panel().mState == state && (subStep < 0 || panel().mSubStep == subStep)) return true;
      step();
    }
    return false;
  }
  // Moves until the page waits for input: its help set and no timer running.
  bool settleHelp(u8 help, s32 limit = 90) {
    for (s32 i = 0; i < limit; ++i) {
      if (panel().mHelp == help && panel().mPageTimer <= 0.0f && !panel().mbBlink) return true;
      step();
    }
    return false;
  }
  s32 lastSe() const { return sNoxSound::get()->mLastSystemSe; }
  // The top menu's "arrange" into the grid, the cursor on `slot`.
  void toGrid(s32 slotNo) {
    ASSERT_TRUE(settle(ShopBox::kStateTopMenu, 10));
    step(kShopDecide);
    ASSERT_TRUE(settle(ShopBox::kStateGrid));
    panel().mSlot = slotNo;
  }
  const u8* sent() const { return sNoxNetwork::get()->getSentItemBoxRecord(); }

  sNoxPad* mpPad = nullptr;
  std::unique_ptr<ShopBox> mBox;
};

// Down to "shop", buy the first weapon, see it in the stock, refuse a
// second for want of money, and back to the top menu.
TEST_F(ItemBoxShopPage, BuyingFromTheTopMenu) {
  sys().mLive.mBalance[0] = 3000;
  ShopBox& box = open();
  ASSERT_TRUE(settle(ShopBox::kStateTopMenu, 10));
  step(kShopDown);
  ASSERT_EQ(panel().mTopChoice, 1);
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateBuy));
  EXPECT_EQ(panel().mActivity, ShopBox::kActivityShop);
  ASSERT_TRUE(settleHelp(2));
  // A fresh record sells the first handgun (row 0) and row 30.
  ASSERT_EQ(panel().mBuyCount, 2);
  EXPECT_EQ(panel().mBuy[0].mId, 258);
  EXPECT_EQ(panel().mBuy[0].mPrice, 2000);
  EXPECT_EQ(panel().mBuy[1].mId, 772);
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 67);
  ASSERT_TRUE(settleHelp(3)) << "the question";
  EXPECT_EQ(panel().mYesNo, 0) << "buying starts on yes";
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 49);
  EXPECT_EQ(panel().mHelp, 4);
  EXPECT_EQ(money(), 1000);
  ASSERT_EQ(box.mStock[0].mCount[0], 1);
  EXPECT_EQ(box.mStock[0].mEntry[0][0].mId, 258);
  EXPECT_EQ(panel().mMoney, 1000) << "the panel reads the money after its step";
  step(kShopDecide);  // the result
  EXPECT_EQ(lastSe(), 69);
  EXPECT_EQ(panel().mHelp, 2);
  // Not enough money now: help 6, 65, nothing bought.
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(6));
  EXPECT_EQ(lastSe(), 65);
  EXPECT_EQ(money(), 1000);
  EXPECT_EQ(box.mStock[0].mCount[0], 1);
  step(kShopCancel);
  EXPECT_EQ(panel().mHelp, 2);
  // "No" goes back to the list without buying.
  sys().mLive.mBalance[0] = 5000;
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(3));
  step(kShopRight);
  EXPECT_EQ(panel().mYesNo, 1);
  EXPECT_EQ(lastSe(), 60);
  step(kShopDecide);
  EXPECT_EQ(panel().mHelp, 2);
  EXPECT_EQ(money(), 5000);
  // Cancel leaves the page for the top menu.
  step(kShopCancel);
  EXPECT_EQ(lastSe(), 64);
  ASSERT_TRUE(settle(ShopBox::kStateTopMenu));
  EXPECT_EQ(panel().mActivity, ShopBox::kActivityNone);
  EXPECT_TRUE(box.hasChanged());
}

// A full stock refuses the purchase before the question (help 5); the
// list's new marks clear as the cursor reaches them.
TEST_F(ItemBoxShopPage, AFullStockRefusesAndTheCursorClearsNewMarks) {
  sys().mLive.mBalance[0] = 100000;
  for (cSystemInfo::StockEntry& s : sys().mLive.mStock) s.mId = 259, s.mCount = 1;
  sys().setBit(uIdShop::kNewSet, 0);
  sys().setBit(uIdShop::kNewSet, 30);
  open();
  ASSERT_TRUE(settle(ShopBox::kStateTopMenu, 10));
  step(kShopDown);
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateBuy));
  ASSERT_TRUE(settleHelp(2));
  EXPECT_FALSE(sys().testBit(uIdShop::kNewSet, 0)) << "the entry under the cursor is seen";
  EXPECT_TRUE(sys().testBit(uIdShop::kNewSet, 30));
  EXPECT_EQ(panel().mBuy[1].mNew, 1);
  step(kShopDown);
  EXPECT_EQ(panel().mBuyCursor, 1);
  EXPECT_EQ(lastSe(), 66);
  EXPECT_FALSE(sys().testBit(uIdShop::kNewSet, 30));
  step(kShopUp);
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(5));
  EXPECT_EQ(lastSe(), 65);
  EXPECT_EQ(money(), 100000);
}

// Selling a loaded weapon from the grid's sell button: the question starts
// on "no"; yes sells it at its sale value and leaves its rounds in the
// slot; a stack sells a chosen quantity.
TEST_F(ItemBoxShopPage, SellingFromTheGrid) {
  put(0, 4, 258, 30);
  put(0, 5, 513, 20);
  sys().mLive.mBalance[0] = 100;
  ShopBox& box = open();
  toGrid(4);
  step(ShopBox::kBitSell);
  ASSERT_EQ(panel().mState, ShopBox::kStateSell);
  EXPECT_EQ(panel().mActivity, ShopBox::kActivitySell);
  ASSERT_TRUE(settleHelp(8)) << "a weapon sells whole";
  EXPECT_EQ(panel().mSellQuantity, 0);
  EXPECT_EQ(panel().mYesNo, 1) << "selling starts on no";
  step(kShopDecide);  // no
  EXPECT_EQ(lastSe(), 64);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
  EXPECT_EQ(slot(0, 4).mId, 258u) << "nothing sold";
  EXPECT_EQ(panel().mActivity, ShopBox::kActivityArrange);
  step(ShopBox::kBitSell);
  ASSERT_TRUE(settleHelp(8));
  step(kShopLeft);
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 53);
  EXPECT_EQ(money(), 100 + 200);
  EXPECT_EQ(slot(0, 4).mId, 513u) << "the rounds stay";
  EXPECT_EQ(slot(0, 4).mCount, 30);
  EXPECT_EQ(box.mItem[0][4].mId, 513);
  ASSERT_TRUE(settleHelp(10));
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));

  // The stack: quantity 1 of 20; up, right, down, left as the Part's keys.
  panel().mSlot = 5;
  step(ShopBox::kBitSell);
  ASSERT_TRUE(settleHelp(7));
  EXPECT_EQ(panel().mSellQuantity, 1);
  EXPECT_EQ(panel().mSellMax, 20);
  const struct {
    u32 mKey;
    s32 mQuantity;
  } keys[] = {{kShopUp, 2}, {kShopRight, 20}, {kShopUp, 20}, {kShopDown, 19}, {kShopLeft, 1}, {kShopDown, 1},
              {kShopUp, 2}, {kShopUp, 3}};
  for (const auto& k : keys) {
    step(k.mKey);
    EXPECT_EQ(panel().mSellQuantity, k.mQuantity) << std::hex << k.mKey;
  }
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 67);
  ASSERT_TRUE(settleHelp(8));
  step(kShopCancel);
  EXPECT_EQ(panel().mHelp, 7) << "cancel goes back to the quantity";
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(8));
  step(kShopLeft);
  step(kShopDecide);
  EXPECT_EQ(money(), 300 + 3 * 2);
  EXPECT_EQ(slot(0, 5).mCount, 17);
  EXPECT_EQ(panel().mSelected.mCount, 17);
  EXPECT_EQ(panel().mHelp, 10);
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
}

// Treasures: one sold from its place on page 1, then the upgrade button
// sells every one left; a treasure at 0 stays listed and is not for sale.
TEST_F(ItemBoxShopPage, SellingTreasures) {
  sys().mLive.mList[0] = 1047u | 2u << 16;  // 50,000: 5,000 each
  sys().mLive.mList[1] = 1057u | 1u << 16;  // 10,000: 1,000
  sys().mLive.mList[2] = 1104u;             // none left
  sys().mLive.mBalance[0] = 0;
  ShopBox& box = open();
  toGrid(4);
  step(ShopBox::kBitPageNext);
  ASSERT_EQ(panel().mState, ShopBox::kStateStock);
  ASSERT_EQ(box.mStock[0].mPage, 1);
  ASSERT_EQ(box.mStock[0].mCount[1], 3);
  // The place of 1104 (count 0) refuses.
  s32 zero = -1;
  for (s32 n = 0; n < 3; ++n)
    if (box.mStock[0].mEntry[1][n].mId == 1104) zero = n;
  ASSERT_GE(zero, 0);
  panel().mStockCursor = zero;
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 65);
  EXPECT_EQ(panel().mState, ShopBox::kStateStock);
  s32 first = -1;
  for (s32 n = 0; n < 3; ++n)
    if (box.mStock[0].mEntry[1][n].mId == 1047) first = n;
  panel().mStockCursor = first;
  step(kShopDecide);
  ASSERT_EQ(panel().mState, ShopBox::kStateSell);
  ASSERT_TRUE(settleHelp(7));
  EXPECT_EQ(panel().mSellMax, 2);
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(8));
  step(kShopLeft);
  step(kShopDecide);
  EXPECT_EQ(money(), 5000);
  EXPECT_EQ(sys().mLive.mList[0], 1047u | 1u << 16);
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateStock));
  EXPECT_EQ(box.mStock[0].mInspectMask, 0) << "the inspect bit goes with the page";
  // All the rest at once; 1104 stays listed.
  step(ShopBox::kBitUpgrade);
  ASSERT_EQ(panel().mState, ShopBox::kStateSellAll);
  ASSERT_TRUE(settleHelp(9));
  EXPECT_EQ(panel().mYesNo, 1);
  step(kShopLeft);
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 53);
  EXPECT_EQ(money(), 5000 + 5000 + 1000);
  EXPECT_EQ(sys().mLive.mList[0], 1047u);
  EXPECT_EQ(sys().mLive.mList[1], 1057u);
  EXPECT_EQ(box.mStock[0].mCount[1], 3) << "sold treasures stay listed at 0";
  ASSERT_TRUE(settleHelp(10));
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateStock));
  step(ShopBox::kBitUpgrade);
  EXPECT_EQ(lastSe(), 65) << "nothing left to sell";
  EXPECT_EQ(panel().mState, ShopBox::kStateStock);
}

// The slot menu's upgrade: the weapon's kinds listed in order, a level
// bought, then the refusals by their help texts.
TEST_F(ItemBoxShopPage, UpgradingFromTheSlotMenu) {
  sys().mLive.mClearMask[0] = 0x1;  // chapter 0 cleared: progress 0
  sys().mLive.mBalance[0] = 2500;
  put(0, 4, 258, 5);
  ShopBox& box = open();
  toGrid(4);
  step(kShopDecide);
  ASSERT_EQ(panel().mState, ShopBox::kStateSlotMenu);
  s32 entry = -1;
  for (s32 e = 0; e < panel().mMenuCount; ++e)
    if (panel().mMenu[e] == ShopBox::kMenuUpgrade) entry = e;
  ASSERT_GE(entry, 0);
  EXPECT_EQ(panel().mMenu[entry - 1], ShopBox::kMenuSell);
  panel().mMenuCursor = entry;
  step(kShopDecide);
  ASSERT_EQ(panel().mState, ShopBox::kStateUpgrade);
  EXPECT_EQ(panel().mActivity, ShopBox::kActivityUpgrade);
  ASSERT_TRUE(settleHelp(11));
  ASSERT_EQ(panel().mUpgradeCount, 4);
  const u8 kinds[] = {0, 1, 2, 3};
  for (s32 k = 0; k < 4; ++k) EXPECT_EQ(panel().mUpgradeKind[k], kinds[k]);
  // Capacity (kind 2): 500, and the weapon comes full.
  step(kShopDown);
  step(kShopDown);
  EXPECT_EQ(panel().mUpgradeCursor, 2);
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 67);
  ASSERT_TRUE(settleHelp(12));
  EXPECT_EQ(panel().mYesNo, 0);
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 62);
  EXPECT_EQ(panel().mHelp, 13);
  EXPECT_EQ(money(), 2000);
  EXPECT_EQ(slot(0, 4).mLevelWord >> 24, 1u);
  EXPECT_EQ(slot(0, 4).mCount, 13) << "refilled to the new magazine";
  EXPECT_EQ(box.mItem[0][4].mCount, 13);
  EXPECT_EQ(panel().mSelected.mLevel[2], 1);
  step(kShopDecide);
  EXPECT_EQ(panel().mHelp, 11);
  // The refusals, each with 65, each back to the kinds.
  const struct {
    s32 mCursor;
    u32 mMoney;
    u8 mHelp;
  } refusals[] = {{2, 10000, 15}, {3, 2999, 14}, {1, 100000, 11}};
  for (const auto& r : refusals) {
    sys().mLive.mBalance[0] = r.mMoney;
    panel().mUpgradeCursor = r.mCursor;
    step(kShopDecide);
    if (r.mHelp == 11) {
      // Kind 1's first level is allowed: the question, answered no.
      ASSERT_TRUE(settleHelp(12));
      step(kShopRight);
      step(kShopDecide);
      EXPECT_EQ(panel().mHelp, 11);
      EXPECT_EQ(money(), 100000);
      continue;
    }
    EXPECT_EQ(lastSe(), 65) << int(r.mHelp);
    EXPECT_EQ(panel().mHelp, r.mHelp);
    step(kShopDecide);
    EXPECT_EQ(panel().mHelp, 11);
  }
  step(kShopCancel);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
  EXPECT_EQ(panel().mActivity, ShopBox::kActivityArrange);
}

// Weapon 286's special kind has no level: it is listed and always at the
// maximum (help 16).
TEST_F(ItemBoxShopPage, AKindWithoutLevelsIsAlwaysAtTheMaximum) {
  sys().mLive.mClearMask[0] = 0xF;
  sys().mLive.mBalance[0] = 100000;
  put(0, 4, 286, 5);
  open();
  toGrid(4);
  step(ShopBox::kBitUpgrade);
  ASSERT_TRUE(settleHelp(11));
  ASSERT_EQ(panel().mUpgradeCount, 4);
  EXPECT_EQ(panel().mUpgradeKind[3], 7);
  panel().mUpgradeCursor = 3;
  step(kShopDecide);
  EXPECT_EQ(lastSe(), 65);
  EXPECT_EQ(panel().mHelp, 16);
  EXPECT_EQ(money(), 100000);
}

// The details window turns its stand while a direction is held and closes
// back to where it was opened.
TEST_F(ItemBoxShopPage, TheDetailsWindowTurnsAndCloses) {
  put(0, 4, 258, 5);
  open();
  toGrid(4);
  step(ShopBox::kBitDetails);
  ASSERT_EQ(panel().mState, ShopBox::kStateDetails);
  EXPECT_EQ(lastSe(), 16);
  EXPECT_EQ(panel().mSelected.mId, 258);
  ASSERT_TRUE(settle(ShopBox::kStateDetails, 2));
  EXPECT_EQ(panel().mHelp, 17);
  const f32 before = panel().mPreviewYaw;
  for (s32 i = 0; i < 10; ++i) step(0, 0x20000);
  const f32 turned = panel().mPreviewYaw;
  EXPECT_GT(turned, before + 1.0f);
  for (s32 i = 0; i < 5; ++i) step(0, 0x80000);
  EXPECT_LT(panel().mPreviewYaw, turned);
  step(kShopCancel);
  EXPECT_EQ(lastSe(), 64);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
  EXPECT_EQ(panel().mActivity, ShopBox::kActivityArrange);
}

// In co-op the purchase, the sale and the upgrade go to the partner as
// actions 5, 6 and 7; his screen shows the notices of them.
TEST_F(ItemBoxShopPage, ThePartnerHearsOfPurchasesSalesAndUpgrades) {
  coopPartner();
  sys().mLive.mClearMask[0] = 0x1;
  sys().mLive.mBalance[0] = 50000;
  put(0, 4, 258, 5);
  ShopBox& box = open();
  box.mPanel[0].mStockRight = 2;  // as for a signed-in player
  ASSERT_TRUE(settle(ShopBox::kStateTopMenu, 10));
  step(kShopDown);
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateBuy));
  EXPECT_EQ(sent()[1], cItemBoxRecord::kActivity);
  EXPECT_EQ(sent()[2], ShopBox::kActivityShop);
  ASSERT_TRUE(settleHelp(2));
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(3));
  step(kShopDecide);
  // Panel 0, action 5, slot A 255, item 1's id the bought one.
  EXPECT_EQ(sent()[0], 0);
  EXPECT_EQ(sent()[1], cItemBoxRecord::kBuy);
  EXPECT_EQ(sent()[2], 255);
  EXPECT_EQ(sent()[6] | sent()[7] << 8, 258);
  step(kShopDecide);
  step(kShopCancel);
  ASSERT_TRUE(settle(ShopBox::kStateTopMenu, 10));
  step(kShopUp);
  step(kShopDecide);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
  panel().mSlot = 4;
  step(ShopBox::kBitUpgrade);
  ASSERT_TRUE(settleHelp(11));
  step(kShopDecide);
  ASSERT_TRUE(settleHelp(12));
  step(kShopDecide);
  EXPECT_EQ(sent()[1], cItemBoxRecord::kUpgrade);
  EXPECT_EQ(sent()[2], 4);
  EXPECT_EQ(sent()[4] | sent()[5] << 8, 258) << "item 0: the slot";
  EXPECT_EQ(sent()[12], 1) << "its power level";
  EXPECT_EQ(sent()[6] | sent()[7] << 8, 258);
  step(kShopDecide);
  step(kShopCancel);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
  step(ShopBox::kBitSell);
  ASSERT_TRUE(settleHelp(8));
  step(kShopLeft);
  step(kShopDecide);
  EXPECT_EQ(sent()[1], cItemBoxRecord::kSell);
  EXPECT_EQ(sent()[2], 4);
  EXPECT_EQ(sent()[4] | sent()[5] << 8, 513) << "the slot keeps the rounds";
  EXPECT_EQ(sent()[6] | sent()[7] << 8, 258);
  // The partner's own purchase shows as his notice.
  u8 record[28] = {1, cItemBoxRecord::kBuy, 255, 255};
  record[6] = u8(266), record[7] = u8(266 >> 8);
  box.receiveRecord(1, record, sizeof record);
  EXPECT_EQ(box.mPanel[1].mPartnerNotice, 337);
  EXPECT_EQ(box.mPanel[1].mPartnerItem, 266);
}

// The preview's model paths by the order table's rules: weapons by their
// row (the launcher's forms share one, 272 has its own folder), the rest
// by kind and row; ids outside the table and the set pieces have none.
TEST(ItemBoxPreviewPaths, WeaponsItemsAndNone) {
  const struct {
    u32 mId;
    const char* mPath;
  } cases[] = {
      {258, "pawn\\wp\\wp02\\model\\wp0200"},  {272, "pawn\\wp\\wp10\\Model\\wp1000"},
      {294, "pawn\\wp\\wp0c\\model\\wp0c00"},  {315, "pawn\\wp\\wp0c\\model\\wp0c00"},
      {513, "pawn\\it\\it0201\\model\\it0201"}, {1047, "pawn\\it\\it0417\\model\\it0417"},
      {1104, ""}, {0, ""}, {4000, ""},
  };
  for (const auto& c : cases) {
    char path[64] = "x";
    EXPECT_EQ(ShopBox::getPreviewModelPath(c.mId, path, sizeof path), c.mPath[0] != 0) << c.mId;
    EXPECT_STREQ(path, c.mPath) << c.mId;
  }
  char small[8];
  EXPECT_FALSE(ShopBox::getPreviewModelPath(258, small, sizeof small)) << "a buffer too small takes nothing";
  EXPECT_STREQ(small, "");
}

// The two preview units: made at init, owned and hidden; the details
// window shows panel 0's and turns it by the panel's yaw; closing hides it;
// the screen's end kills both.
TEST_F(ItemBoxShopPage, ThePreviewUnitsShowTurnAndGo) {
  // A tree with the two pictures and the two stands.
  gametest::ModelRoot root;
  const std::string native = root.string() + "/nativePC/id/jpn/";
  std::filesystem::create_directories(native + "itembox");
  std::filesystem::create_directories(native + "cockpit");
  for (s32 n = 0; n < 2; ++n) {
    ASSERT_TRUE(writeFormatFile(native + "itembox/itembox_preview" + char('0' + n) + ".rtex", rtxWriter::keyItem()));
    ASSERT_TRUE(writeFormatFile(native + (n ? "cockpit/QdSSBox2.mod" : "cockpit/QdSSBox.mod"),
                                modelWriter::build(heldModels::previewBox(n == 1))));
  }
  std::filesystem::create_directories(root.string() + "/nativePC/pawn/wp/common");
  ASSERT_TRUE(writeFormatFile(root.string() + "/nativePC/pawn/wp/common/held_col.tex", heldModels::swatchTexture()));
  ASSERT_TRUE(writeFormatFile(root.string() + "/nativePC/system/texture/NullWhite.tex", texWriter::white()));
  sResource::get()->setRootDirectory(root.string().c_str());
  put(0, 4, 258, 5);
  {
    // Without the pictures there are no units: the window shows icons.
    sResource::get()->setRootDirectory("/nonexistent");
    ShopBox& bare = open();
    EXPECT_EQ(bare.getPreview(0), nullptr);
    mBox.reset();
    sResource::get()->setRootDirectory(root.string().c_str());
  }
  ShopBox& box = open();
  u3dId* units[2] = {box.getPreview(0), box.getPreview(1)};
  for (u3dId* unit : units) {
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit->getModelResource(), nullptr) << "on its stand";
    EXPECT_NE(unit->getSubResource(), nullptr) << "with its picture";
    EXPECT_TRUE(unit->isFix()) << "owned by the screen";
    EXPECT_EQ(unit->mFlags & cUnit::kFlagTrans, 0u) << "not drawn until used";
  }
  toGrid(4);
  step(ShopBox::kBitDetails);
  ASSERT_TRUE(settle(ShopBox::kStateDetails, 2));
  EXPECT_NE(units[0]->mFlags & cUnit::kFlagTrans, 0u) << "shown with the window";
  EXPECT_EQ(units[1]->mFlags & cUnit::kFlagTrans, 0u);
  EXPECT_EQ(box.mPreviewShown[0], 258);
  for (s32 i = 0; i < 10; ++i) step(0, 0x20000);
  EXPECT_FLOAT_EQ(units[0]->mAngle.y, box.mPreviewBaseYaw[0] + panel().mPreviewYaw);
  EXPECT_GT(panel().mPreviewYaw, 0.0f);
  step(kShopCancel);
  ASSERT_TRUE(settle(ShopBox::kStateGrid));
  EXPECT_EQ(units[0]->mFlags & cUnit::kFlagTrans, 0u);
  mBox.reset();
  for (u3dId* unit : units) {
    EXPECT_FALSE(unit->isAlive()) << "killed with the screen";
    EXPECT_FALSE(unit->isFix());
  }
}

}  // namespace
