// The item box's shop pages: the buy list (panel state 7), selling a slot,
// a stock entry or a treasure (8), selling every treasure (9), upgrading a
// weapon (10) and the details window (11); their help texts and drawing.
// Every page has one shape: its window fades in, the input step, a blink
// of the chosen entry, a result text that waits for a key, and the fade
// out back to where the page was opened from.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/sActionButton.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/net/cNetRecordItemBox.h"
#include "game/view/model/u3dId.h"
#include "game/view/pad/sNoxPad.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/resource/rModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

namespace {

using Box = uIdItemBox00;

// Sounds of the pages.
constexpr s32 kPageSeListMove = 66, kPageSeChoose = 67, kPageSeCancel = 64, kPageSeRefused = 65,
              kPageSeResult = 69, kPageSeYesNo = 60, kPageSeBought = 49, kPageSeSold = 53, kPageSeCount = 61,
              kPageSeUpgraded = 62, kPageSeDetails = 64;
// Help texts (the panel's help byte).
enum ShopPageHelp : u8 {
  kShopHelpTop = 1, kShopHelpBuyList, kShopHelpBuyAsk, kShopHelpBought, kShopHelpStockFull, kShopHelpNoMoney, kShopHelpSellCount, kShopHelpSellAsk,
  kShopHelpSellAllAsk, kShopHelpSold, kShopHelpUpgrade, kShopHelpUpgradeAsk, kShopHelpUpgraded, kShopHelpUpgradeNoMoney, kShopHelpNotYet,
  kShopHelpAtMaximum, kShopHelpDetails
};
// The message of each help text (0: none), and the yes of its question.
constexpr s32 kShopHelpMessage[18] = {0, 0, 0, 312, 313, 314, 315, 317, 318, 335, 319, 0, 327, 369, 315, 328, 342, 0};
constexpr s32 kShopHelpYesMessage[18] = {0, 0, 0, 303, 0, 0, 0, 0, 304, 304, 0, 0, 299, 0, 0, 0, 0, 0};
constexpr s32 kPageNoText = 305, kPriceUnitText = 685;
// Upgrade kinds' names and descriptions; weapon 286's kind 7 has its own.
constexpr s32 kKindName[8] = {290, 292, 293, 282, 283, 284, 285, 286};
constexpr s32 kKindText[8] = {321, 323, 324, 352, 353, 354, 355, 356};
constexpr u32 kRapidWeapon = 286;
constexpr s32 kRapidName = 320, kRapidText = 322;
constexpr s32 kBuyRowsShown = 5;
// Page sub-steps.
enum ShopPageStep : u8 {
  kShopStepStart, kShopStepFadeIn, kShopStepInput, kShopStepBlink, kShopStepAsk, kShopStepAskBlink, kShopStepResult, kShopStepRecordFade,
  kShopStepQuantity, kShopStepFadeOut
};
// Mouse entries of the buy map: five rows, the arrows and the bar, yes and
// (the entry after it) no.
constexpr s32 kBuyMapUp = 5, kBuyMapDown = 6, kBuyMapYes = 8;
constexpr s32 kUpgradeMapYes = 8;
constexpr s32 kSellConfirmMap[2] = {35, 211};
constexpr s32 kDetailsClose = 0;
constexpr u32 kBitTurnRight = 0x20000, kBitTurnLeft = 0x80000;

f32 pageSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / 30.0f;
}
bool pageCountDown(f32& timer) {
  timer -= pageSeconds();
  if (timer > 0.0f) return false;
  timer = 0.0f;
  return true;
}
u32 pageDecide() { return sNoxPad::get() ? sNoxPad::get()->getDecideMask() : 0x1000; }
u32 pageCancel() { return sNoxPad::get() ? sNoxPad::get()->getCancelMask() : 0x2000; }
bool pageKey(const Box::cItemBoxPanel& panel, s32 key) {
  const sNoxPad* pad = sNoxPad::get();
  return pad && panel.mPad == 0 && pad->isKeyboardKeyOn(key, false);
}
// The mouse belongs to the keyboard's panel.
sId* pageMouse(const Box::cItemBoxPanel& panel) { return panel.mPad == 0 ? sId::get() : nullptr; }
s32 pageClicked(const Box::cItemBoxPanel& panel) {
  sId* ids = pageMouse(panel);
  return ids ? ids->getClickReleaseId(0) : -1;
}
s32 pagePointed(const Box::cItemBoxPanel& panel) {
  sId* ids = pageMouse(panel);
  return ids ? ids->getPointedId(0) : -1;
}
void pageForgetMouse() {
  if (sId* ids = sId::get()) ids->resetSlots(0, 1);
}
cSystemInfo* pageSystem() {
  sInfoMan* info = sInfoMan::get();
  return info ? &info->getLiveSystemInfo() : nullptr;
}
s32 pageMoney() {
  const cSystemInfo* system = pageSystem();
  return system ? s32(system->mLive.mBalance[0]) : 0;
}

// A yes/no question's input: the cursor's moves (sound 60), and 1 for yes,
// 2 for no once decided, -1 on cancel, 0 while it waits.
s32 pageAsk(Box& box, Box::cItemBoxPanel& panel, s32 yesEntry) {
  const s32 clicked = pageClicked(panel);
  if ((panel.mTrg & pageDecide()) || clicked == yesEntry || clicked == yesEntry + 1) {
    if (clicked == yesEntry || clicked == yesEntry + 1) panel.mYesNo = clicked - yesEntry;
    pageForgetMouse();
    return panel.mYesNo == 0 ? 1 : 2;
  }
  if (panel.mTrg & pageCancel()) {
    pageForgetMouse();
    box.playSe(kPageSeCancel);
    return -1;
  }
  s32 choice = panel.mYesNo;
  if (panel.mTrg & uIdBase::kRight) choice = 1;
  if (panel.mTrg & uIdBase::kLeft) choice = 0;
  const s32 pointed = pagePointed(panel);
  if (pointed == yesEntry || pointed == yesEntry + 1) choice = pointed - yesEntry;
  if (choice != panel.mYesNo) {
    panel.mYesNo = choice;
    box.playSe(kPageSeYesNo);
  }
  return 0;
}

// A result text waits for decide, cancel or a click.
bool pageResultTaken(Box& box, Box::cItemBoxPanel& panel) {
  if (!(panel.mTrg & (pageDecide() | pageCancel())) && pageClicked(panel) < 0) return false;
  pageForgetMouse();
  box.playSe(kPageSeResult);
  return true;
}

void pageHelp(Box::cItemBoxPanel& panel, u8 help) { panel.mHelp = help; }

// A page's window starts fading in; a page's window starts fading out.
void pageStart(Box::cItemBoxPanel& panel, u8 help) {
  panel.mHelp = help;
  panel.mPreviewYaw = 0.0f;
  panel.mPageTimer = Box::kWindowSeconds;
  panel.mSubStep = kShopStepFadeIn;
}
void pageClose(Box::cItemBoxPanel& panel) {
  panel.mPageTimer = Box::kWindowSeconds;
  panel.mSubStep = kShopStepFadeOut;
}
// A decided entry blinks before the page acts on it.
void pageChoose(Box& box, Box::cItemBoxPanel& panel) {
  pageForgetMouse();
  box.playSe(kPageSeChoose);
  panel.mbBlink = 1;
  panel.mPageTimer = Box::kBlinkSeconds;
  panel.mSubStep = kShopStepBlink;
}
// Cancel closes the page with its sound; true when it did.
bool pageCancelled(Box& box, Box::cItemBoxPanel& panel) {
  if (!(panel.mTrg & pageCancel())) return false;
  pageForgetMouse();
  box.playSe(kPageSeCancel);
  pageClose(panel);
  return true;
}

}  // namespace

// ---- Operations on the live user's records

uIdItemBox00::ShopResult uIdItemBox00::checkBuy(u32 id) {
  sInfoMan* info = sInfoMan::get();
  const s32 row = findCatalogueIndex(id);
  if (!info || row < 0) return kShopRefused;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  if (!system.testBit(kUnlockSet, u32(row))) return kShopRefused;
  cSystemInfo::StockItem test;
  test.mId = u16(id);
  test.mCount = u16(getPackSize(id));
  if (!system.addToItemStock(test, false)) return kShopStockFull;
  if (s32(system.mLive.mBalance[0]) < getBuyPrice(id)) return kShopNoMoney;
  return kShopDone;
}

s32 uIdItemBox00::sellTreasure(s32 index, s32 quantity) {
  sInfoMan* info = sInfoMan::get();
  if (!info || index < 0 || index >= s32(cSystemInfo::kListNum)) return 0;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  u32& word = system.mLive.mList[index];
  const u32 id = word & 0xFFFFu;
  const s32 count = s32(word >> 16);
  if (id == 0 || quantity <= 0 || quantity > count) return 0;
  const s32 earned = s32(getPrice(id) / 10) * quantity;
  word = id | u32(count - quantity) << 16;
  system.addBalance(0, u32(earned));
  return earned;
}

s32 uIdItemBox00::sellAllTreasures() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return 0;
  auto guard = info->lock();
  s32 earned = 0;
  for (s32 n = 0; n < s32(cSystemInfo::kListNum); ++n) {
    const u32 word = info->getLiveSystemInfo().mLive.mList[n];
    if ((word & 0xFFFFu) && (word >> 16)) earned += sellTreasure(n, s32(word >> 16));
  }
  return earned;
}

// ---- The buy list

void uIdItemBox00::buildBuyList(cItemBoxPanel& panel) {
  const cSystemInfo* system = pageSystem();
  panel.mBuyCount = 0;
  panel.mbBuyNew = 0;
  if (!system) return;
  const s32 progress = getProgress(*system);
  for (u32 row = 0; row < kBuyableRows; ++row) {
    if (!system->testBit(kUnlockSet, row)) continue;
    cShopItem& item = panel.mBuy[panel.mBuyCount++];
    item = cShopItem();
    item.mId = kCatalogue[row].mId;
    item.mCount = 1;
    item.mSourceIndex = u8(row);
    item.mNew = system->testBit(kNewSet, row) ? 1 : 0;
    for (s32 player = 0; player < 2; ++player)
      for (const cShopItem& held : mItem[player])
        if (held.mId == item.mId) item.mHeldMask |= u8(1u << player);
    calcUpgradeState(item, progress);
    item.mPrice = getBuyPrice(item.mId);
    panel.mbBuyNew |= item.mNew;
  }
  panel.mBuyCursor = std::clamp(panel.mBuyCursor, 0, std::max(panel.mBuyCount - 1, 0));
  panel.mBuyFirst = std::clamp(panel.mBuyFirst, 0, std::max(panel.mBuyCount - kBuyRowsShown, 0));
}

void uIdItemBox00::buildBuyLists() {
  sInfoMan* info = sInfoMan::get();
  for (cItemBoxPanel& p : mPanel) {
    if (p.mSlot < 0 || p.mbRemote) continue;
    const bool push = info && !mbSharedStock && p.mPad >= 0 && p.mPad != info->getLiveUser();
    if (push) info->pushUser(p.mPad);
    buildBuyList(p);
    if (push) info->popUser();
  }
}

// The steps every page shares: its window's fade in (the preview's yaw
// held at 0 meanwhile) to `afterFadeIn`, a sold record's fade to the result,
// and the fade out back to where the page was opened. True when one ran.
bool uIdItemBox00::stepPageShape(cItemBoxPanel& panel, u8 afterFadeIn) {
  switch (panel.mSubStep) {
    case kShopStepFadeIn:
      panel.mPreviewYaw = 0.0f;
      if (pageCountDown(panel.mPageTimer)) panel.mSubStep = afterFadeIn;
      return true;
    case kShopStepRecordFade:
      pageCountDown(panel.mPageTimer);
      panel.mSelectedAlpha = u8(255.0f * panel.mPageTimer / kBlinkSeconds);
      if (panel.mPageTimer <= 0.0f) panel.mSubStep = kShopStepResult;
      return true;
    case kShopStepFadeOut:
      if (!pageCountDown(panel.mPageTimer)) return true;
      if (panel.mState == kStateBuy) {
        // Back to the top menu, the list rebuilt for the next visit.
        buildBuyList(panel);
        sendActivity(panel, kActivityNone);
        panel.mState = kStateTopMenu;
        panel.mSubStep = 0;
      } else {
        closeShopPage(panel);
      }
      return true;
    default:
      return false;
  }
}

void uIdItemBox00::stepBuy(cItemBoxPanel& panel) {
  if (stepPageShape(panel, u8(kShopStepInput))) return;
  // The entry under the cursor is seen: no longer new.
  auto seen = [&] {
    if (panel.mBuyCursor >= panel.mBuyCount) return;
    cShopItem& item = panel.mBuy[panel.mBuyCursor];
    if (!item.mNew) return;
    item.mNew = 0;
    if (sInfoMan* info = sInfoMan::get()) {
      auto guard = info->lock();
      info->getLiveSystemInfo().clearBit(kNewSet, item.mSourceIndex);
    }
    changed = 1;
  };
  switch (panel.mSubStep) {
    case kShopStepStart:
      panel.mBuyCursor = panel.mBuyFirst = 0;
      buildBuyList(panel);
      seen();
      pageStart(panel, kShopHelpBuyList);
      return;
    case kShopStepInput: {
      const s32 clicked = pageClicked(panel);
      const bool rowClicked = clicked >= 0 && clicked < kBuyRowsShown && panel.mBuyFirst + clicked < panel.mBuyCount;
      if (((panel.mTrg & pageDecide()) && panel.mBuyCount > 0) || rowClicked) {
        if (rowClicked) panel.mBuyCursor = panel.mBuyFirst + clicked;
        pageChoose(*this, panel);
        return;
      }
      if (pageCancelled(*this, panel)) return;
      if (panel.mBuyCount <= 0) return;
      const s32 before = panel.mBuyCursor, firstBefore = panel.mBuyFirst;
      const u32 held = panel.mTrg | panel.mRep;
      s32 cursor = panel.mBuyCursor;
      if (held & (uIdBase::kUp | uIdBase::kDown) || clicked == kBuyMapUp || clicked == kBuyMapDown) {
        u32 trg = panel.mTrg, rep = held;
        if (clicked == kBuyMapUp) trg |= uIdBase::kUp, rep |= uIdBase::kUp;
        if (clicked == kBuyMapDown) trg |= uIdBase::kDown, rep |= uIdBase::kDown;
        s32 row = cursor - panel.mBuyFirst;
        row = moveListCursor(trg, rep, row, panel.mBuyCount, &panel.mBuyFirst, kBuyRowsShown);
        cursor = panel.mBuyFirst + row;
      } else if (held & (uIdBase::kRight | uIdBase::kLeft)) {
        // A jump by a window's rows.
        const s32 by = (held & uIdBase::kRight) ? kBuyRowsShown : -kBuyRowsShown;
        cursor = std::clamp(cursor + by, 0, panel.mBuyCount - 1);
      } else if (sId* ids = pageMouse(panel); ids && ids->getWheelDelta(0)) {
        cursor = std::clamp(cursor - ids->getWheelDelta(0), 0, panel.mBuyCount - 1);
      } else {
        const s32 pointed = pagePointed(panel);
        if (pointed >= 0 && pointed < kBuyRowsShown && panel.mBuyFirst + pointed < panel.mBuyCount)
          cursor = panel.mBuyFirst + pointed;
      }
      // The window follows the cursor.
      if (cursor < panel.mBuyFirst) panel.mBuyFirst = cursor;
      if (cursor >= panel.mBuyFirst + kBuyRowsShown) panel.mBuyFirst = cursor - kBuyRowsShown + 1;
      panel.mBuyCursor = cursor;
      if (cursor != before || panel.mBuyFirst != firstBefore) {
        playSe(kPageSeListMove);
        seen();
      }
      return;
    }
    case kShopStepBlink: {
      if (!pageCountDown(panel.mPageTimer)) return;
      panel.mbBlink = 0;
      const ShopResult can = checkBuy(panel.mBuy[panel.mBuyCursor].mId);
      if (can != kShopDone) {
        playSe(kPageSeRefused);
        pageHelp(panel, can == kShopNoMoney ? kShopHelpNoMoney : kShopHelpStockFull);
        panel.mSubStep = kShopStepResult;
        return;
      }
      pageHelp(panel, kShopHelpBuyAsk);
      panel.mYesNo = 0;
      panel.mSubStep = kShopStepAsk;
      return;
    }
    case kShopStepAsk: {
      const s32 answer = pageAsk(*this, panel, kBuyMapYes);
      if (answer == 0) return;
      if (answer != 1) {
        if (answer == 2) playSe(kPageSeCancel);
        pageHelp(panel, kShopHelpBuyList);
        panel.mSubStep = kShopStepInput;
        return;
      }
      const cShopItem item = panel.mBuy[panel.mBuyCursor];
      s32 paid = 0;
      const ShopResult bought = buyItem(item.mId, &paid);
      if (bought != kShopDone) {
        playSe(kPageSeRefused);
        pageHelp(panel, bought == kShopNoMoney ? kShopHelpNoMoney : kShopHelpStockFull);
        panel.mSubStep = kShopStepResult;
        return;
      }
      mbChanged = 1;
      buildStockLists();
      buildBuyList(panel);
      cShopItem boughtItem;
      boughtItem.mId = item.mId;
      sendAction(panel, cItemBoxRecord::kBuy, cItemBoxRecord::kNoSlot, 255, nullptr, &boughtItem);
      playSe(kPageSeBought);
      pageHelp(panel, kShopHelpBought);
      panel.mSubStep = kShopStepResult;
      return;
    }
    case kShopStepResult:
      if (!pageResultTaken(*this, panel)) return;
      pageHelp(panel, kShopHelpBuyList);
      panel.mSubStep = kShopStepInput;
      return;
    default:
      return;
  }
}

// ---- Selling, upgrading, details: opened on a slot or a stock place

bool uIdItemBox00::openShopPage(cItemBoxPanel& panel, u8 state) {
  const bool fromStock = panel.mReady == kReadyInStock;
  cShopItem record;
  if (fromStock) {
    const StockList& s = stockOf(panel);
    const s32 place = stockPlaceOf(panel);
    if (place < 0) return false;
    record = s.mEntry[s.mPage & 1][place];
    panel.mSelPage = s.mPage & 1;
    panel.mSelIndex = record.mSourceIndex;
  } else {
    if (panel.mSlot < 0 || panel.mSlot >= kSlotNum) return false;
    panel.mSelPlayer = panel.mGrid == 0 ? panel.mIndex : panel.mIndex ^ 1;
    panel.mSelSlot = panel.mSlot;
    panel.mSelIndex = -1;
    record = mItem[panel.mSelPlayer][panel.mSelSlot];
  }
  if (isEmptyId(record.mId) && state != kStateSellAll) return false;
  const bool shop = state == kStateSell || state == kStateSellAll || state == kStateUpgrade;
  if (shop && panel.mStockRight != 2) return false;
  if (state == kStateSell && record.mCount <= 0 && (fromStock && panel.mSelPage == 1)) return false;
  if (state == kStateUpgrade && (!record.mKindMask || (fromStock && panel.mSelPage != 0))) return false;
  panel.mSelected = record;
  panel.mSelectedAlpha = 255;
  panel.mbFromStock = fromStock ? 1 : 0;
  if (fromStock) stockOf(panel).mInspectMask |= u8(1u << panel.mIndex);
  if (state == kStateSell || state == kStateSellAll) sendActivity(panel, kActivitySell);
  if (state == kStateUpgrade) sendActivity(panel, kActivityUpgrade);
  panel.mState = state;
  panel.mSubStep = kShopStepStart;
  return true;
}

// The selected record again from where it came from (after a sale or an
// upgrade); an emptied place leaves it as it was.
void uIdItemBox00::refreshSelected(cItemBoxPanel& panel) {
  if (!panel.mbFromStock) {
    const cShopItem& item = mItem[panel.mSelPlayer][panel.mSelSlot];
    if (!isEmptyId(item.mId)) panel.mSelected = item;
    return;
  }
  const StockList& s = stockOf(panel);
  for (s32 n = 0; n < s.mCount[panel.mSelPage]; ++n)
    if (s.mEntry[panel.mSelPage][n].mSourceIndex == panel.mSelIndex) {
      panel.mSelected = s.mEntry[panel.mSelPage][n];
      return;
    }
}

void uIdItemBox00::closeShopPage(cItemBoxPanel& panel) {
  pageHelp(panel, kShopHelpTop);
  if (panel.mState != kStateDetails) sendActivity(panel, kActivityArrange);
  if (panel.mbFromStock) {
    StockList& s = stockOf(panel);
    s.mInspectMask &= u8(~(1u << panel.mIndex));
    // The cursor stays on a place that is still listed.
    const s32 count = s.mCount[s.mPage & 1];
    if (s.mFirst + panel.mStockCursor >= count && count > 0) {
      s.mFirst = std::min(s.mFirst, (count - 1) / kStockColumns * kStockColumns);
      panel.mStockCursor = std::clamp(count - 1 - s.mFirst, 0, kStockVisible - 1);
    }
    panel.mState = kStateStock;
  } else {
    panel.mState = kStateGrid;
  }
  panel.mSubStep = 0;
  panel.mbFromStock = 0;
}

void uIdItemBox00::stepSell(cItemBoxPanel& panel) {
  if (stepPageShape(panel, u8(panel.mHelp == kShopHelpSellCount ? kShopStepQuantity : kShopStepAsk))) return;
  const bool treasure = panel.mbFromStock && panel.mSelPage == 1;
  auto ask = [&] {
    pageHelp(panel, kShopHelpSellAsk);
    panel.mYesNo = 1;  // selling starts on "no"
    panel.mSubStep = kShopStepAsk;
  };
  auto close = [&] { pageClose(panel); };
  if (sId* ids = pageMouse(panel); ids && panel.mSubStep == kShopStepAsk) ids->setMap(kSellConfirmMap[panel.mIndex], 0);
  switch (panel.mSubStep) {
    case kShopStepStart: {
      const s32 row = findOrderIndex(panel.mSelected.mId);
      const s32 count = std::max<s32>(panel.mSelected.mCount, 0);
      // Treasures sell by the piece.
      if (!treasure && (row == 0 || kOrderTable[row].mSellUnit == 1)) {
        panel.mSellQuantity = 0;
        panel.mSellMax = 1;
        panel.mHelp = kShopHelpSellAsk;
      } else {
        panel.mSellQuantity = 1;
        panel.mSellMax = std::max(count, 1);
        panel.mHelp = count >= 2 ? kShopHelpSellCount : kShopHelpSellAsk;
      }
      const u8 help = panel.mHelp;
      pageStart(panel, help);
      panel.mYesNo = 1;  // selling starts on "no"
      return;
    }
    case kShopStepQuantity: {
      if (panel.mTrg & pageDecide()) {
        pageChoose(*this, panel);
        return;
      }
      if (pageCancelled(*this, panel)) return;
      s32 q = panel.mSellQuantity;
      const u32 held = panel.mTrg | panel.mRep;
      const s32 clicked = pageClicked(panel);
      if ((held & uIdBase::kUp) || clicked == 0) q = std::min(q + 1, panel.mSellMax);
      else if ((held & uIdBase::kDown) || clicked == 1) q = std::max(q - 1, 1);
      else if ((held & uIdBase::kLeft) || clicked == 2) q = 1;
      else if ((held & uIdBase::kRight) || clicked == 3) q = panel.mSellMax;
      else if (sId* ids = pageMouse(panel); ids && ids->getWheelDelta(0))
        q = std::clamp(q + ids->getWheelDelta(0), 1, panel.mSellMax);
      if (q != panel.mSellQuantity) {
        panel.mSellQuantity = q;
        playSe(kPageSeCount);
      }
      return;
    }
    case kShopStepBlink:
      if (!pageCountDown(panel.mPageTimer)) return;
      panel.mbBlink = 0;
      ask();
      return;
    case kShopStepAsk: {
      const s32 answer = pageAsk(*this, panel, 0);
      if (answer == 0) return;
      if (answer == -1) {
        if (panel.mSellMax > 1) {
          pageHelp(panel, kShopHelpSellCount);
          panel.mSubStep = kShopStepQuantity;
        } else {
          close();
        }
        return;
      }
      if (answer == 2) {
        playSe(kPageSeCancel);
        panel.mbBlink = 1;
        panel.mPageTimer = kBlinkSeconds;
        panel.mSubStep = kShopStepAskBlink;
        return;
      }
      playSe(kPageSeSold);
      const u16 soldId = panel.mSelected.mId;
      s32 left = 0;
      u8 slotA = cItemBoxRecord::kNoSlot;
      if (!panel.mbFromStock) {
        sellInventorySlot(panel.mSelPlayer, panel.mSelSlot, panel.mSellQuantity);
        reloadCopy(panel.mSelPlayer);
        left = mItem[panel.mSelPlayer][panel.mSelSlot].mId == soldId ? mItem[panel.mSelPlayer][panel.mSelSlot].mCount : 0;
        slotA = panel.mSelPlayer == panel.mIndex ? u8(panel.mSelSlot) : cItemBoxRecord::kNoSlot;
      } else if (treasure) {
        sellTreasure(panel.mSelIndex, panel.mSellQuantity);
        left = panel.mSelected.mCount - panel.mSellQuantity;
      } else {
        sellStockEntry(panel.mSelIndex, panel.mSellQuantity);
        left = panel.mSellQuantity == 0 ? 0 : panel.mSelected.mCount - panel.mSellQuantity;
      }
      mbChanged = 1;
      buildStockLists();
      buildBuyList(panel);
      refreshSelected(panel);
      panel.mSelected.mCount = s16(std::max(left, 0));
      panel.mSellMax = std::max(left, 1);
      panel.mSellQuantity = std::min(panel.mSellQuantity, panel.mSellMax);
      cShopItem sold;
      sold.mId = soldId;
      const cShopItem* slotItem = slotA != cItemBoxRecord::kNoSlot ? &mItem[panel.mSelPlayer][panel.mSelSlot] : nullptr;
      sendAction(panel, cItemBoxRecord::kSell, slotA, 255, slotItem, &sold);
      pageHelp(panel, kShopHelpSold);
      // With something left the page waits for a key; an emptied record fades first.
      panel.mPageTimer = kBlinkSeconds;
      panel.mSubStep = panel.mSellQuantity > 0 && left > 0 ? kShopStepResult : kShopStepRecordFade;
      return;
    }
    case kShopStepAskBlink:
      if (!pageCountDown(panel.mPageTimer)) return;
      panel.mbBlink = 0;
      close();
      return;
    case kShopStepResult:
      if (!pageResultTaken(*this, panel)) return;
      close();
      return;
    default:
      return;
  }
}

void uIdItemBox00::stepSellAll(cItemBoxPanel& panel) {
  if (stepPageShape(panel, u8(kShopStepAsk))) return;
  switch (panel.mSubStep) {
    case kShopStepStart:
      pageStart(panel, kShopHelpSellAllAsk);
      panel.mYesNo = 1;
      return;
    case kShopStepAsk: {
      const s32 answer = pageAsk(*this, panel, 0);
      if (answer == 0) return;
      if (answer != 1) {
        if (answer == 2) playSe(kPageSeCancel);
        pageClose(panel);
        return;
      }
      playSe(kPageSeSold);
      // Nothing goes to the partner: the treasures are this user's.
      if (sellAllTreasures() > 0) {
        mbChanged = 1;
        buildStockLists();
      }
      pageHelp(panel, kShopHelpSold);
      panel.mPageTimer = kBlinkSeconds;
      panel.mSubStep = kShopStepRecordFade;
      return;
    }
    case kShopStepResult:
      if (!pageResultTaken(*this, panel)) return;
      pageClose(panel);
      return;
    default:
      return;
  }
}

void uIdItemBox00::stepUpgrade(cItemBoxPanel& panel) {
  if (stepPageShape(panel, u8(kShopStepInput))) return;
  const cShopItem& record = panel.mSelected;
  auto backToKinds = [&] {
    pageHelp(panel, kShopHelpUpgrade);
    panel.mSubStep = kShopStepInput;
  };
  switch (panel.mSubStep) {
    case kShopStepStart:
      panel.mUpgradeCursor = 0;
      panel.mUpgradeCount = 0;
      for (u32 kind = 0; kind < cShopItem::kKindNum; ++kind)
        if (record.mKindMask >> kind & 1) panel.mUpgradeKind[panel.mUpgradeCount++] = u8(kind);
      pageStart(panel, kShopHelpUpgrade);
      return;
    case kShopStepInput: {
      const s32 clicked = pageClicked(panel);
      const bool rowClicked = clicked >= 0 && clicked < panel.mUpgradeCount;
      if (((panel.mTrg & pageDecide()) && panel.mUpgradeCount > 0) || rowClicked) {
        if (rowClicked) panel.mUpgradeCursor = clicked;
        pageForgetMouse();
        const u32 kind = panel.mUpgradeKind[panel.mUpgradeCursor];
        u8 refused = 0;
        if (kind >= cShopItem::kLevelKinds || record.mLevel[kind] >= record.mLevelCount[kind])
          refused = kShopHelpAtMaximum;
        else if (record.mLevel[kind] >= record.mAvailable[kind])
          refused = kShopHelpNotYet;
        else if (pageMoney() < record.mNextPrice[kind])
          refused = kShopHelpUpgradeNoMoney;
        if (refused) {
          playSe(kPageSeRefused);
          pageHelp(panel, refused);
          panel.mSubStep = kShopStepResult;
          return;
        }
        pageChoose(*this, panel);
        return;
      }
      if (pageCancelled(*this, panel)) return;
      s32 cursor = moveCursor(panel.mTrg, panel.mRep, panel.mUpgradeCursor, panel.mUpgradeCount);
      const s32 pointed = pagePointed(panel);
      if (pointed >= 0 && pointed < panel.mUpgradeCount) cursor = pointed;
      if (cursor != panel.mUpgradeCursor) {
        panel.mUpgradeCursor = cursor;
        playSe(kPageSeListMove);
      }
      return;
    }
    case kShopStepBlink:
      if (!pageCountDown(panel.mPageTimer)) return;
      panel.mbBlink = 0;
      pageHelp(panel, kShopHelpUpgradeAsk);
      panel.mYesNo = 0;
      panel.mSubStep = kShopStepAsk;
      return;
    case kShopStepAsk: {
      const s32 answer = pageAsk(*this, panel, kUpgradeMapYes);
      if (answer == 0) return;
      if (answer != 1) {
        if (answer == 2) playSe(kPageSeCancel);
        backToKinds();
        return;
      }
      const u32 kind = panel.mUpgradeKind[panel.mUpgradeCursor];
      const ShopResult done = panel.mbFromStock ? upgradeStockEntry(panel.mSelIndex, kind)
                                                : upgradeInventorySlot(panel.mSelPlayer, panel.mSelSlot, kind);
      if (done != kShopDone) {
        playSe(kPageSeRefused);
        pageHelp(panel, done == kShopNoMoney ? kShopHelpUpgradeNoMoney : done == kShopNotYet ? kShopHelpNotYet : kShopHelpAtMaximum);
        panel.mSubStep = kShopStepResult;
        return;
      }
      playSe(kPageSeUpgraded);
      mbChanged = 1;
      reloadCopies();
      buildStockLists();
      refreshSelected(panel);
      // A weapon at its top may have unlocked its bonus item.
      buildBuyLists();
      if (sInfoMan* info = sInfoMan::get()) info->checkUpgradeAward();
      u8 slotA = cItemBoxRecord::kNoSlot;
      const cShopItem* slotItem = nullptr;
      if (!panel.mbFromStock && panel.mSelPlayer == panel.mIndex) {
        slotA = u8(panel.mSelSlot);
        slotItem = &mItem[panel.mSelPlayer][panel.mSelSlot];
      }
      cShopItem upgraded;
      upgraded.mId = record.mId;
      sendAction(panel, cItemBoxRecord::kUpgrade, slotA, 255, slotItem, &upgraded);
      pageHelp(panel, kShopHelpUpgraded);
      panel.mSubStep = kShopStepResult;
      return;
    }
    case kShopStepResult:
      if (pageResultTaken(*this, panel)) backToKinds();
      return;
    default:
      return;
  }
}

void uIdItemBox00::stepDetails(cItemBoxPanel& panel) {
  if (stepPageShape(panel, u8(kShopStepInput))) return;
  switch (panel.mSubStep) {
    case kShopStepStart:
      pageStart(panel, kShopHelpDetails);
      return;
    case kShopStepInput: {
      const s32 clicked = pageClicked(panel);
      if ((panel.mTrg & (pageCancel() | kBitDetails)) || pageKey(panel, kKeyDetails) || clicked == kDetailsClose) {
        pageForgetMouse();
        playSe(kPageSeDetails);
        pageClose(panel);
        return;
      }
      // The stand turns while the direction is held (or the mouse drags it).
      const f32 step = mDeltaTime * 9.0f;
      if (panel.mOn & kBitTurnRight) panel.mPreviewYaw += step;
      if (panel.mOn & kBitTurnLeft) panel.mPreviewYaw -= step;
      const sNoxPad* pad = sNoxPad::get();
      const sId* ids = pageMouse(panel);
      if (pad && ids && pad->isMouseInputHeld(0, false)) {
        if (panel.mPreviewDragX >= 0) panel.mPreviewYaw += step * f32(ids->mCursorX - panel.mPreviewDragX) * 0.5f;
        panel.mPreviewDragX = ids->mCursorX;
      } else {
        panel.mPreviewDragX = -1;
      }
      return;
    }
    default:
      return;
  }
}

// ---- Drawing

namespace {

uIdBase::Colour pageColour(u32 rgb, u8 alpha) {
  return {u8(rgb), u8(rgb >> 8), u8(rgb >> 16), alpha};
}

}  // namespace

// The page's window in place of the grids: the buy list, or the selected
// record with its count, its upgrade kinds and the sell quantity.
void uIdItemBox00::drawShopPage(const cItemBoxPanel& panel) {
  const s32 n = panel.mIndex;
  const s32 x = mPanelXNow[n] + kWindowOffset;
  // The window's fade: in over the page's first 0.26 s, out over its last.
  f32 shown = 1.0f;
  if (panel.mSubStep == kShopStepFadeIn) shown = 1.0f - panel.mPageTimer / kWindowSeconds;
  if (panel.mSubStep == kShopStepFadeOut) shown = panel.mPageTimer / kWindowSeconds;
  const u8 alpha = u8(f32(mScreenAlpha) * std::clamp(shown, 0.0f, 1.0f));
  const Colour white = pageColour(0xFFFFFF, alpha), grey = pageColour(0x808080, alpha);
  const Colour cursor = pageColour(0xFFC000, alpha), gold = pageColour(0xFFD040, alpha);
  const Colour back = pageColour(0x202020, u8(alpha * 3 / 4)), row = pageColour(0x383838, u8(alpha * 3 / 4));
  const s32 layer = itemBoxGeometry::kTextLayer, backLayer = itemBoxGeometry::kCellSquareLayer;
  const bool blinkOff = panel.mbBlink && (s32(panel.mPageTimer * 16.0f) & 1);
  if (panel.mState == kStateBuy) {
    drawRect(x - 220, 94, 440, 300, &back, backLayer + 1);
    for (s32 r = 0; r < kBuyRowsShown; ++r) {
      const s32 index = panel.mBuyFirst + r;
      if (index >= panel.mBuyCount) break;
      const cShopItem& item = panel.mBuy[index];
      const s32 y = 130 + 52 * r;
      const bool on = index == panel.mBuyCursor;
      drawRect(x - 200, y - 24, 400, 48, on ? &cursor : &row, backLayer);
      if (on && blinkOff) continue;
      const Colour& ink = on ? pageColour(0x000000, alpha) : white;
      drawMessageBlock({24, x - 180, y - 12, &ink, item.mId, layer});
      char price[24];
      formatNumber(price, item.mPrice);
      const s32 unit = getMessageWidth(20, kPriceUnitText, -1);
      drawMessage(20, x + 190 - unit, y - 8, &ink, kPriceUnitText, layer, -1);
      drawTextRight(24, x + 188 - unit, y - 12, &ink, price, layer);
      if (item.mNew) drawText(16, x - 198, y - 22, &gold, "NEW", layer);
    }
    if (panel.mBuyFirst > 0) drawTextCenteredXY(20, x + 212, 110, &white, "^", layer);
    if (panel.mBuyFirst + kBuyRowsShown < panel.mBuyCount) drawTextCenteredXY(20, x + 212, 358, &white, "v", layer);
    // The stand with the entry under the cursor, under the list.
    const u3dId* preview = getPreview(n);
    cResource* picture = preview ? preview->getSubResource() : nullptr;
    if (picture && preview->isDraw() && panel.mBuyCount > 0)
      drawTexturedRect(x - 80, 436, 160, 160, &white, layer, picture->castTo<rTexture>());
  } else {
    const cShopItem& item = panel.mSelected;
    const Colour fade = pageColour(0xFFFFFF, u8(alpha * panel.mSelectedAlpha / 255));
    drawRect(x - 230, 94, 460, 420, &back, backLayer + 1);
    if (panel.mState == kStateSellAll) {
      drawMessageCenteredXY(28, x, 200, &fade, 387, layer);
    } else {
      // The stand's picture, or the item's icon where there is none.
      const u3dId* preview = getPreview(n);
      cResource* picture = preview ? preview->getSubResource() : nullptr;
      if (picture && preview->isDraw())
        drawTexturedRect(x - 80, 110, 160, 160, &fade, layer, picture->castTo<rTexture>());
      else
        drawItemIconCenteredXY(64, x, 190, &fade, item.mId, layer, false);
      MessageBlock name{28, x, 288, &fade, item.mId, layer};
      drawMessageBlockCentered(name);
      // The count against what the item holds.
      char count[32];
      const s32 capacity = getSlotCapacity(item.mId, item.mLevel[2]);
      if (capacity > 1)
        std::snprintf(count, sizeof count, "%d / %d", item.mCount, capacity);
      else
        std::snprintf(count, sizeof count, "%d", item.mCount);
      if (item.mId != 290) drawTextCenteredXY(24, x, 330, &fade, count, layer);
      // The sale value of one.
      char price[24];
      formatNumber(price, item.mPrice);
      drawTextRight(22, x + 150, 360, &white, price, layer);
      drawMessage(20, x + 152, 362, &white, kPriceUnitText, layer, -1);
      drawMessage(20, x - 200, 362, &grey, 304, layer, -1);
    }
    if (panel.mState == kStateSell && panel.mSellMax > 1) {
      char q[32];
      std::snprintf(q, sizeof q, "%d / %d", panel.mSellQuantity, panel.mSellMax);
      const Colour& c = panel.mSubStep == kShopStepQuantity ? cursor : white;
      drawTextCenteredXY(32, x, 402, &c, q, layer);
      drawTextCenteredXY(20, x + 130, 390, &white, "+", layer);
      drawTextCenteredXY(20, x + 130, 414, &white, "-", layer);
    }
    if (panel.mState == kStateUpgrade) {
      for (s32 e = 0; e < panel.mUpgradeCount; ++e) {
        const u32 kind = panel.mUpgradeKind[e];
        const s32 y = 420 + 24 * e;
        const bool on = e == panel.mUpgradeCursor;
        if (on && blinkOff) continue;
        const Colour& c = on ? cursor : (item.mMaxedMask >> kind & 1) ? grey : white;
        const s32 text = kind == 7 && item.mId == kRapidWeapon ? kRapidName : kKindName[kind & 7];
        drawMessage(20, x - 200, y - 10, &c, text, layer, -1);
        char level[32];
        if (kind < cShopItem::kLevelKinds && item.mLevelCount[kind])
          std::snprintf(level, sizeof level, "%d / %d", item.mLevel[kind], item.mLevelCount[kind]);
        else
          std::snprintf(level, sizeof level, "-");
        drawTextRight(20, x + 60, y - 10, &c, level, layer);
        if (kind < cShopItem::kLevelKinds && item.mLevel[kind] < item.mLevelCount[kind]) {
          char next[24];
          formatNumber(next, item.mNextPrice[kind]);
          drawTextRight(20, x + 200, y - 10, &c, next, layer);
        }
      }
    }
  }
  // The money the panel's user has.
  char money[24];
  formatNumber(money, panel.mMoney);
  const s32 unit = getMessageWidth(24, kPriceUnitText, -1);
  drawMessage(24, x + 220 - unit, 398 + (panel.mState == kStateBuy ? 0 : 120), &gold, kPriceUnitText, layer, -1);
  drawTextRight(28, x + 218 - unit, 396 + (panel.mState == kStateBuy ? 0 : 120), &gold, money, layer);
  drawHelp(panel);
}

// The help window under the panel: the page's text and, for a question,
// its yes and no.
void uIdItemBox00::drawHelp(const cItemBoxPanel& panel) {
  if (panel.mHelp <= kShopHelpTop || panel.mHelp >= kShopHelpDetails || (panel.mPad < 0 && !panel.mbRemote)) return;
  const s32 x = mPanelXNow[panel.mIndex] + kWindowOffset;
  const u8 alpha = mScreenAlpha;
  const Colour white = pageColour(0xFFFFFF, alpha), cursor = pageColour(0xFFC000, alpha);
  const Colour back = pageColour(0x101010, u8(alpha * 3 / 4));
  const s32 layer = itemBoxGeometry::kTextLayer;
  drawRect(x - 230, 612, 460, 56, &back, itemBoxGeometry::kCellSquareLayer + 1);
  const u8 help = panel.mHelp;
  if (help == kShopHelpSellCount) {
    // The question with the quantity against the maximum.
    char q[32];
    std::snprintf(q, sizeof q, "%d / %d", panel.mSellQuantity, panel.mSellMax);
    drawMessageCenteredXY(22, x, 630, &white, kShopHelpMessage[help], layer);
    drawTextCenteredXY(22, x, 654, &white, q, layer);
  } else if (help == kShopHelpUpgrade) {
    if (panel.mUpgradeCursor < panel.mUpgradeCount) {
      const u32 kind = panel.mUpgradeKind[panel.mUpgradeCursor];
      const s32 text = kind == 7 && panel.mSelected.mId == kRapidWeapon ? kRapidText : kKindText[kind & 7];
      drawMessageCenteredXY(22, x, 640, &white, text, layer);
    }
  } else if (help == kShopHelpBuyList) {
    if (panel.mBuyCursor < panel.mBuyCount)
      drawMessageBlockCentered({22, x, 628, &white, panel.mBuy[panel.mBuyCursor].mId, layer});
  } else if (kShopHelpMessage[help]) {
    drawMessageCenteredXY(24, x, 640, &white, kShopHelpMessage[help], layer);
  }
  if (kShopHelpYesMessage[help] && panel.mSubStep == kShopStepAsk) {
    drawMessageCenteredXY(32, x - itemBoxGeometry::kYesNoApart, itemBoxGeometry::kYesNoY, panel.mYesNo == 0 ? &cursor : &white, kShopHelpYesMessage[help], layer);
    drawMessageCenteredXY(32, x + itemBoxGeometry::kYesNoApart, itemBoxGeometry::kYesNoY, panel.mYesNo == 1 ? &cursor : &white, kPageNoText, layer);
  }
}

// ---- The 3D preview

namespace {

// A resource the tree holds, loaded and sound; else none (a tree without a
// preview model leaves the stand alone, never a failed load).
cResource* previewLoaded(const ZeDTI& dti, const char* path) {
  sResource* resources = sResource::get();
  cResource* found = resources ? resources->getPresentResource(&dti, path) : nullptr;
  if (found && found->isReady() && !found->isFailed()) return found;
  if (found) found->release();
  return nullptr;
}

// The pieces of the seven treasure sets share one model folder a set; their
// folders are not derived from the ids.
constexpr u32 kSetPieceFirst = 1104, kSetPieceLast = 1150;
// The launcher's loaded forms all show the launcher's model.
constexpr u32 kLauncherRow = 0x0c;
constexpr u32 kPreviewWeaponWithFolder10 = 272;
// Where the stand's camera looks from when the item has no placement.
const ZeVector3 kStandEye(0.0f, 70.0f, 150.0f), kStandTarget(0.0f, 12.0f, 0.0f);
constexpr f32 kStandFov = 40.0f;
constexpr f32 kStandDegree = 0.017453292f;
// An item on the stand is framed by its bounding sphere: the sphere's centre
// on the stand's target, the camera back along the stand's line of sight
// until the sphere fills this share of the picture's half height. Held
// models lie along +z, which from the stand's eye is end-on (a gun showed
// only its muzzle): the stand turns them a quarter so their length lies
// across the picture.
constexpr f32 kStandFill = 0.85f;
constexpr f32 kStandQuarterTurn = 90.0f;
// The stand's two lights: a white key light from above, left of the
// camera, and a soft ambient one, brighter from above than from below. The
// unit's own ambient (4 from every side) washed every colour out to white.
const ZeVector3 kStandKeyDir(-0.42f, 0.74f, 0.52f);
const ZeVector4 kStandKeyColour(0.8f, 0.8f, 0.8f, 1.0f);
const ZeVector4 kStandSkyColour(0.85f, 0.85f, 0.85f, 1.0f);
const ZeVector3 kStandGroundColour(0.35f, 0.35f, 0.35f);
// The preview record's words (as the key-item notice reads them).
enum : u32 { kPreviewViewPos = 0, kPreviewViewAngle = 4, kPreviewViewFov = 8, kPreviewViewScale = 9, kPreviewViewPivot = 12 };

// The item's turn from its preview record (its position, scale and field of
// view frame the key-item notice's camera, not the stand's), a quarter turn
// more; then the camera fitted to the model's bounding sphere.
void framePreviewItem(u3dId& unit, const rModel& model, const f32* view) {
  if (view) unit.mAngle = ZeVector3(view[kPreviewViewAngle], view[kPreviewViewAngle + 1], view[kPreviewViewAngle + 2]);
  unit.mAngle.y += kStandQuarterTurn;
  const ZeVector4& sphere = model.mBoundSphere;
  if (!(sphere.w > 0.0f && sphere.w < u3dId::kPositionLimit)) return;
  const ZeVector3 centre(sphere.x, sphere.y, sphere.z);
  unit.mPivot = centre;
  unit.mPos = kStandTarget - centre;
  const ZeVector3 sight = kStandEye - kStandTarget;
  const f32 distance = sphere.w / (kStandFill * std::tan(0.5f * kStandFov * kStandDegree));
  unit.mEye = kStandTarget + sight * (distance / sight.length());
  unit.mTarget = kStandTarget;
  unit.mNear = std::max(1.0f, 0.1f * (distance - sphere.w));
  unit.mFar = distance + 4.0f * sphere.w;
}

}  // namespace

bool uIdItemBox00::getPreviewModelPath(u32 id, char* path, u32 size) {
  if (!path || size == 0) return false;
  path[0] = '\0';
  if (findOrderIndex(id) <= 0 || (id >= kSetPieceFirst && id <= kSetPieceLast)) return false;
  const u32 kind = id >> 8 & 0xFF;
  u32 row = id & 0xFF;
  s32 n = 0;
  if (id == kPreviewWeaponWithFolder10) {
    n = std::snprintf(path, size, "pawn\\wp\\wp10\\Model\\wp1000");
  } else if (kind == 1) {
    if (kindOf(id) == kLauncherKind) row = kLauncherRow;
    n = std::snprintf(path, size, "pawn\\wp\\wp%02x\\model\\wp%02x00", row, row);
  } else {
    n = std::snprintf(path, size, "pawn\\it\\it%02x%02x\\model\\it%02x%02x", kind, row, kind, row);
  }
  if (n <= 0 || u32(n) >= size) {
    path[0] = '\0';
    return false;
  }
  return true;
}

u3dId* uIdItemBox00::getPreview(s32 panel) const {
  cUnit* unit = panel == 0 || panel == 1 ? mPreview[panel].get() : nullptr;
  return unit ? unit->castTo<u3dId>() : nullptr;
}

// One model unit a panel, on the screen's move line for previews, owned by
// the screen and not drawn until a window shows it. Its stand is the
// layout model of the panel; its picture the panel's render target. The
// unit exists only with the picture it renders into (a tree without one
// shows the item's icon in the window).
void uIdItemBox00::createPreviews() {
  sUnit* units = sUnit::get();
  if (!units) return;
  for (s32 n = 0; n < 2; ++n) {
    if (mPreview[n].get()) continue;
    cResource* target = previewLoaded(rRenderTargetTexture::DTI, kPreviewTargetPath[n]);
    if (!target) continue;
    u3dId* unit = u3dId::create();
    if (!unit || !units->addUnit(kPreviewLine, unit)) {
      delete unit;
      target->release();
      continue;
    }
    unit->setFix(true);
    unit->setTransMode(kTransMode);
    unit->setDraw(false);
    unit->mEye = kStandEye;
    unit->mTarget = kStandTarget;
    unit->mFov = kStandFov;
    // Unlit, every model drew as a dark shape on the dark picture.
    unit->mKeyOn = 1;
    unit->mAmbientOn = 1;
    if (unit->mpHemiLight) {
      unit->mpHemiLight->mColor = kStandSkyColour;
      unit->mpHemiLight->mRevColor = kStandGroundColour;
    }
    if (unit->mpInfiniteLight) {
      unit->mpInfiniteLight->mColor = kStandKeyColour;
      unit->mpInfiniteLight->mDir = kStandKeyDir * (1.0f / kStandKeyDir.length());
      // The picture has no shadows of its own: the screen's light mask (what
      // the scene's shadows left at the same pixel) must not put it out.
      unit->mpInfiniteLight->mLightMask = ZeVector2{0.0f, 0.0f};
    }
    unit->setSubResource(target);
    target->release();
    mPreview[n] = unit;
    if (cResource* stand = previewLoaded(rModel::DTI, kPreviewStandPath[n])) {
      unit->setModelResource(stand);
      stand->release();
    }
  }
}

void uIdItemBox00::releasePreviews() {
  for (s32 n = 0; n < 2; ++n) {
    if (cUnit* unit = mPreview[n].get()) {
      unit->setFix(false);
      unit->kill();
    }
    mPreview[n].clear();
    if (mpPreviewModel[n]) mpPreviewModel[n]->release();
    mpPreviewModel[n] = nullptr;
    mPreviewShown[n] = 0;
  }
}

// Each frame: the item under work on each panel's stand (its model once the
// tree holds it), turned by the panel's yaw, drawn while a window shows it.
void uIdItemBox00::stepPreviews() {
  for (s32 n = 0; n < 2; ++n) {
    u3dId* unit = getPreview(n);
    if (!unit) continue;
    const cItemBoxPanel& p = mPanel[n];
    const bool window = p.mState == kStateSell || p.mState == kStateUpgrade || p.mState == kStateDetails ||
                        (p.mState == kStateBuy && p.mBuyCount > 0);
    const bool shown = window && p.mSlot >= 0 && !p.mbRemote && mRno < kRoutineSessionNotice;
    u16 id = 0;
    if (shown) id = p.mState == kStateBuy ? p.mBuy[std::clamp(p.mBuyCursor, 0, s32(kBuyableRows) - 1)].mId : p.mSelected.mId;
    if (shown && id != mPreviewShown[n]) {
      // A newer item: its model when the tree holds it, else the stand.
      char path[64];
      cResource* model = getPreviewModelPath(id, path, sizeof path) ? previewLoaded(rModel::DTI, path) : nullptr;
      if (mpPreviewModel[n]) mpPreviewModel[n]->release();
      mpPreviewModel[n] = model;
      cResource* stand = model ? nullptr : previewLoaded(rModel::DTI, kPreviewStandPath[n]);
      unit->setModelResource(model ? model : stand);
      if (stand) stand->release();
      unit->mPos = unit->mPivot = unit->mAngle = ZeVector3(0, 0, 0);
      unit->mEye = kStandEye;
      unit->mTarget = kStandTarget;
      unit->mFov = kStandFov;
      unit->mNear = 1.0f;
      unit->mFar = 20000.0f;
      const rModel* shownModel = model ? model->castTo<rModel>() : nullptr;
      if (shownModel) framePreviewItem(*unit, *shownModel, sActionButton::getItemViewRecord(id));

      mPreviewShown[n] = id;
      mPreviewBaseYaw[n] = unit->mAngle.y;
    }
    // The panel's yaw is added to the second angle.
    if (shown) unit->mAngle.y = mPreviewBaseYaw[n] + p.mPreviewYaw;
    unit->setDraw(shown);
  }
}
