// The online entry, join method and search condition menus.
#include "game/interface/screen/uIdSkirmOnline.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "network/core/sNetworkLibraryXbox.h"

UID_DEFINE_SCREEN(uIdStartUp25, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp26, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp27, uIdMenu)

namespace skirmOnline {

s32 steppedValue(const ValueRow& row, u32 rep, s32 leftEntry, s32 rightEntry, s32 slot) {
  if (row.mCount < 2) return row.mValue;
  if (((rep & uIdBase::kRight) || startUpPage::clicked(rightEntry, rightEntry, slot)) && row.mValue < row.mCount - 1)
    return row.mValue + 1;
  if (((rep & uIdBase::kLeft) || startUpPage::clicked(leftEntry, leftEntry, slot)) && row.mValue > 0)
    return row.mValue - 1;
  return row.mValue;
}

u32 arrowMask(const ValueRow& row) {
  if (row.mCount < 2) return 0;
  return (row.mValue > 0 ? 1u : 0u) | (row.mValue < row.mCount - 1 ? 2u : 0u);
}

}  // namespace skirmOnline

namespace {

using skirmOnline::ValueRow;

constexpr s32 kArrowEntries = 2;  // per value row: left, right
constexpr s32 kActionX = 640;

// The network's link is down (no session need be up yet).
bool isOffline() { return startUpPage::isNetworkOffline(); }

// A value brought into a row's range (words of an earlier run may lie past it).
ValueRow rowOf(s32 value, s32 count) { return ValueRow{startUpPage::clampChoice(value, 0, count - 1), count}; }

// ---- The online entry's tables.
constexpr s32 kEntryYs[uIdStartUp25::kRowNum] = {250, 300, 400, 450};
constexpr s32 kEntryLabels[uIdStartUp25::kRowNum] = {1004, 1921, 1924, 1925};
constexpr s32 kEntryValueTexts[2][2] = {{2340, 1006}, {1922, 1923}};
constexpr s32 kEntryDescriptions[2][2] = {{2355, 1008}, {1926, 1927}};
constexpr s32 kEntryActionDescriptions[2] = {1928, 1929};
constexpr s32 kEntryBars[uIdStartUp25::kRowNum] = {2, 4, 7, 8};
constexpr s32 kEntryTitle = 996, kEntryDescriptionY = 570;
constexpr s32 kLabelX = 370, kValueX = 830;
constexpr s32 kRuleOnline = 0, kRuleSecond = 4;

// ---- The join method's.
constexpr s32 kMethodMessages[2] = {1142, 1143};
constexpr s32 kMethodYs[2] = {250, 300};
constexpr s32 kMethodBars[2] = {2, 4};
constexpr s32 kMethodTitle = 1136, kMethodDescription = 1145, kMethodDescriptionY = 525;

// ---- The search conditions'.
constexpr s32 kSearchYs[3] = {250, 300, 450};
constexpr s32 kSearchLabels[3] = {1955, 1179, 1182};
constexpr s32 kSearchDescriptions[3] = {1982, 1181, 1183};
constexpr s32 kSearchBars[3] = {2, 4, 8};
constexpr s32 kSearchTitle = 1166, kSearchDescriptionY = 575;
constexpr s32 kAnyValue = 1168, kSecondValue = 1180;
constexpr s32 kParamStage = 6, kParamSecond = 2;
constexpr s32 kSearchRow = 2, kSearchEntryPerRow = 3, kSearchEntryNone = 7, kSearchClickEntry = 6;

s32 searchValueText(s32 row, s32 value) {
  if (row == 0) return value == 0 ? kAnyValue : skirmMenu::stageName(value - 1);
  return value == 0 ? kAnyValue : kSecondValue;
}

}  // namespace

// ---- The shared base

bool uIdSkirmOnlineMenu::enterOffline() {
  if (!isOffline()) {
    mOffline = 0;
    return false;
  }
  mBoxKind = skirmMenu::kBoxNoNetwork;
  mOffline = 1;
  startUpPage::setMap(0, 0);
  setRoutine(skirmMenu::kRoutineError);
  return true;
}

void uIdSkirmOnlineMenu::move() {
  if (uIdScreens::runScript(*this)) return;
  beforeRoutine();
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case skirmMenu::kRoutineExit:
      if (skirmMenu::countExit(*this)) setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    case skirmMenu::kRoutineError:
      if (!isBoxPadOnly()) {
        skirmMenu::stepRoutine(*this);
        break;
      }
      if (!skirmMenu::hasDecide(skirmMenu::trigger(*this, -1))) break;
      playSe69();
      mBoxKind = 0;
      skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
      skirmMenu::setFailed(*this);
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
  placeNodes();
}

void uIdSkirmOnlineMenu::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  const PageLook page = look();
  for (s32 i = 0; i < page.mRowNum; ++i) placeRow(page.mRow[i]);
  showTitleBaseNodes(false);
  calcShownPriColors();
}

void uIdSkirmOnlineMenu::placeRow(const RowLook& row) {
  const bool selected = row.mIndex == mCursor;
  if (row.mValueText < 0) {
    fitBarToMessage(row.mBar, row.mLabel, selected, row.mY);
    return;
  }
  fitBarToMessage(row.mBar, row.mValueText, selected, row.mY);
  char name[32];
  std::snprintf(name, sizeof name, "line_%02d", row.mArrows);
  showNodeAlpha(name, getFadeAlpha(0));
  if (selected) showSideArrows(row.mArrows, row.mArrowMask);
}

void uIdSkirmOnlineMenu::drawRow(const RowLook& row, s32 labelX, s32 valueX) {
  const bool selected = row.mIndex == mCursor;
  Colour colour;
  makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : getFadeAlpha(0), 0);
  if (row.mGreyed) colour.g = colour.b = 0;  // the low 16 bits
  const f32 scale = getItemScale(selected);
  if (row.mValueText < 0) {
    drawMessageScaled(row.mLabel, kActionX, row.mY, &colour, scale);
    return;
  }
  drawMessageScaled(row.mLabel, labelX, row.mY, &colour, scale);
  drawMessageScaled(row.mValueText, valueX, row.mY, &colour, scale);
}

uIdSkirmOnlineMenu::PageLook uIdSkirmOnlineMenu::searchLook(const SearchTables& tables,
                                                             const skirmOnline::ValueRow* rows, s32 n) const {
  PageLook page{};
  for (s32 i = 0; i <= n && i < kRowMax; ++i) {
    RowLook row{i, tables.mYs[i], tables.mLabels[i], -1, tables.mBars[i], 2 * (i + 1), false, 0};
    if (i < n) {
      row.mValueText = tables.mValueText(i, rows[i].mValue);
      row.mArrowMask = skirmOnline::arrowMask(rows[i]);
      row.mGreyed = rows[i].mCount < 2;
    }
    page.mRow[page.mRowNum++] = row;
  }
  page.mTitle = kSearchTitle;
  page.mDescription = tables.mDescriptions[std::clamp(mCursor, 0, n)];
  page.mDescriptionY = kSearchDescriptionY;
  page.mLabelX = kLabelX;
  page.mValueX = kValueX;
  return page;
}

void uIdSkirmOnlineMenu::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (lerpByFade(0, 255, 0) > 0) {
    const PageLook page = look();
    for (s32 i = 0; i < page.mRowNum; ++i) drawRow(page.mRow[i], page.mLabelX, page.mValueX);
    drawTitleText(page.mTitle);
    drawTitleMessage(page.mDescription, page.mDescriptionY);
    if (!mOffline) drawButtonGuide(0);
  }
  drawMessageBox();
}

void uIdSkirmOnlineMenu::stepSearchRows(const SearchInput& in, const SearchArrows& arrows, skirmOnline::ValueRow* rows,
                                        const s32* params, s32 n) {
  if (skirmMenu::hasDecide(in.mTrg) || in.mClicked) {
    if (in.mClicked) mCursor = n;
    if (mCursor != n) return;
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game())
      for (s32 i = 0; i < n; ++i) game->setParamWord(params[i], rows[i].mValue);
    playSe69();
    skirmMenu::takeDecision(*this, skirmMenu::kRoutineExit);
    return;
  }
  if (skirmMenu::hasCancel(in.mTrg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    playSe64();
    skirmMenu::setCancelled(*this);
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  if (in.mPointedRow != mCursor) {
    mCursor = in.mPointedRow;
    playSe66();
    return;
  }
  if (mCursor < 0 || mCursor >= n) return;
  skirmOnline::ValueRow& r = rows[mCursor];
  const s32 left = arrows.mPerRow * mCursor + arrows.mBase;
  const s32 value = skirmOnline::steppedValue(r, in.mRep, left, left + arrows.mRightOffset, arrows.mSlot);
  if (value == r.mValue) return;
  r.mValue = value;
  playSe67();
}

// ---- The online entry

void uIdStartUp25::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  mCursor = startUpPage::clampChoice((game ? game->mMatchWord : 0) + 2, 2, kRowNum - 1);
  mRow[0] = rowOf(game ? game->getRuleWord(kRuleOnline) : 0, 2);
  mRow[1] = rowOf(game ? game->getRuleWord(kRuleSecond) : 0, 2);
  mOffline = 1;
}

void uIdStartUp25::applyMembership() {
  if (sNetworkLibraryXbox::isGoldMember()) {
    mRow[0].mCount = mRow[1].mCount = 2;
    return;
  }
  mRow[0] = mRow[1] = ValueRow{1, 1};
  if (mCursor == 1) mCursor = 2;
}

bool uIdStartUp25::skipsRow1() const {
  const cGameSys* game = startUpPage::game();
  if (!game || game->mPlayMode == cGameSys::kModeSkirm) return true;
  return game->mPlayMode == cGameSys::kModeVersus && mRow[0].mValue == 1;
}

void uIdStartUp25::stepInput() {
  if (enterOffline()) return;
  startUpPage::setMap(kMap, 0);
  startUpPage::setMap(kArrowMap, 1);
  const u32 trg = skirmMenu::trigger(*this, -1);
  const u32 rep = skirmMenu::repeat(*this, -1);
  const sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(2, 3, 0)) {
    if (startUpPage::clicked(2, 3, 0) && id) mCursor = id->getClickedId(0);
    if (mCursor < 2) return;
    startUpPage::lockMouse();
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game()) {
      game->mMatchWord = mCursor - 2;
      game->setRuleWord(kRuleOnline, mRow[0].mValue);
      game->setRuleWord(kRuleSecond, mRow[1].mValue);
    }
    playSe69();
    skirmMenu::takeDecision(*this, skirmMenu::kRoutineExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    startUpPage::lockMouse();
    playSe64();
    skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
    skirmMenu::setCancelled(*this);
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  const bool skip = skipsRow1();
  s32 row = startUpPage::pointed(mCursor, kRowNum, 0);
  if (row == 1 && skip) row = mCursor;
  const s32 moved = moveMenuCursor(row, kRowNum);
  // A key that lands on the passed-over row goes on past it.
  if (moved == 1 && skip) row = row < 1 ? 2 : 0;
  else row = moved;
  if (row != mCursor) {
    mCursor = row;
    playSe66();
    return;
  }
  if (mCursor > 1) return;
  ValueRow& r = mRow[mCursor];
  const s32 value = skirmOnline::steppedValue(r, rep, kArrowEntries * mCursor + 2, kArrowEntries * mCursor + 3, 1);
  if (value == r.mValue) return;
  r.mValue = value;
  playSe67();
}

uIdSkirmOnlineMenu::PageLook uIdStartUp25::look() const {
  PageLook page{};
  const cGameSys* game = startUpPage::game();
  const bool skirm = !game || game->mPlayMode == cGameSys::kModeSkirm;
  for (s32 i = 0; i < kRowNum; ++i) {
    if (i == 1 && skirm) continue;
    RowLook row{i, kEntryYs[i], kEntryLabels[i], -1, kEntryBars[i], 2 * (i + 1), false, 0};
    if (i < 2) {
      row.mValueText = kEntryValueTexts[i][mRow[i].mValue & 1];
      row.mArrowMask = skirmOnline::arrowMask(mRow[i]);
      row.mGreyed = i == 0 ? startUpPage::isUserMissing() : mRow[0].mValue == 1;
    }
    page.mRow[page.mRowNum++] = row;
  }
  page.mTitle = kEntryTitle;
  page.mDescription =
      mCursor < 2 ? kEntryDescriptions[mCursor][mRow[mCursor].mValue & 1] : kEntryActionDescriptions[mCursor - 2];
  page.mDescriptionY = kEntryDescriptionY;
  page.mLabelX = kLabelX;
  page.mValueX = kValueX;
  return page;
}

// ---- The join method

void uIdStartUp26::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  mCursor = startUpPage::clampChoice(game ? game->mJoinWord : 0, 0, 1);
  mOffline = 1;
}

void uIdStartUp26::stepInput() {
  if (enterOffline()) return;
  startUpPage::setMap(kMap, 0);
  const u32 trg = skirmMenu::trigger(*this, -1);
  const sId* id = sId::get();
  const bool clicked = startUpPage::clicked(0, 1, 0);
  if (skirmMenu::hasDecide(trg) || clicked) {
    if (clicked && id) mCursor = id->getClickedId(0);
    if (cGameSys* game = startUpPage::game()) game->mJoinWord = mCursor;
    startUpPage::lockMouse();
    playSe69();
    skirmMenu::takeDecision(*this, skirmMenu::kRoutineExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe64();
    skirmMenu::setCancelled(*this);
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  const s32 cursor = startUpPage::pointed(moveMenuCursor(mCursor, 2), 2, 0);
  if (cursor == mCursor) return;
  mCursor = cursor;
  playSe66();
}

uIdSkirmOnlineMenu::PageLook uIdStartUp26::look() const {
  PageLook page{};
  for (s32 i = 0; i < 2; ++i)
    page.mRow[page.mRowNum++] = RowLook{i, kMethodYs[i], kMethodMessages[i], -1, kMethodBars[i], 0, false, 0};
  page.mTitle = kMethodTitle;
  page.mDescription = kMethodDescription + mCursor;
  page.mDescriptionY = kMethodDescriptionY;
  page.mLabelX = page.mValueX = kActionX;
  return page;
}

// ---- The search conditions

void uIdStartUp27::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  mCursor = kSearchRow;
  mRow[0] = rowOf(game ? game->getParamWord(kParamStage) : 0, kStageValues);
  mRow[1] = rowOf(game ? game->getParamWord(kParamSecond) : 0, 2);
  if (game && game->hasMember()) mRow[1] = ValueRow{0, 1};
  mOffline = 1;
}

void uIdStartUp27::stepInput() {
  if (enterOffline()) return;
  startUpPage::setMap(kMap, 0);
  sId* id = sId::get();
  s32 row = moveMenuCursor(mCursor, 3);
  // Three entries a row (left arrow, label, right arrow).
  if (const s32 moved = id ? id->getMovedId(0) : -1; moved >= 0 && moved != kSearchEntryNone)
    row = startUpPage::clampChoice(moved / kSearchEntryPerRow, 0, 2);
  const SearchInput in{skirmMenu::trigger(*this, -1), skirmMenu::repeat(*this, -1),
                       id && (id->isIdHitSecondLast(-1, 0, 0) || id->isIdHit(kSearchClickEntry, 0, 0)), row};
  static constexpr s32 kParams[2] = {kParamStage, kParamSecond};
  stepSearchRows(in, SearchArrows{kSearchEntryPerRow, 0, 2, 0}, mRow, kParams, 2);
}

uIdSkirmOnlineMenu::PageLook uIdStartUp27::look() const {
  return searchLook(SearchTables{kSearchYs, kSearchLabels, kSearchBars, kSearchDescriptions, searchValueText}, mRow, 2);
}
