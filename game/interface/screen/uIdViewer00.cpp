// The bonus hub and the library: the hub's three entries and what it leaves
// for the controller; the library's document list, its page runs and the
// reading of a document page by page.
#include "game/interface/screen/uIdViewer00.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// Runs a hub page with three entries and a library in which documents are picked from a list and
// read page by page. The hub keeps its choice in cGameSys and sets a camera pair for the change of
// page. The library counts each document's pages from the message table when it opens, and reading
// relies on those counts. Its exit routine serves both opening a document and leaving, told apart
// by mDecided, while mMode tells draw whether to show the list or a page. Unlike a move-driven
// layout, both screens hide and place their nodes in draw.
UID_DEFINE_SCREEN(uIdViewer00, uIdMenu)
UID_DEFINE_SCREEN(uIdViewer01, uIdMenu)

namespace {

constexpr const char* kHubLayout = "id\\jpn\\menu\\top16";
constexpr const char* kLibraryLayout = "id\\jpn\\menu\\top17";
constexpr s32 kHubMap = 9, kHubTitle = 1556, kHubEntry = 1557, kHubHelp = 1560, kHubHelpY = 525;
constexpr s32 kHubEntryY[uIdViewer00::kEntryNum] = {250, 300, 350};
constexpr s32 kHubBar[uIdViewer00::kEntryNum] = {2, 4, 6};
// The hub's camera keys: its own page, the viewers' and the menu's.
constexpr s32 kHubPage = 16, kViewerPage = 17;

constexpr s32 kListMap = 121, kListArrowMap = 120, kReadingMap = 122;
constexpr s32 kLibraryTitle = 1557, kDocumentLabel = 1682, kDocumentTitle = 1563, kLockedTitle = 957;
constexpr s32 kListX = 130, kListStep = 50, kListBase = 216, kTitleGap = 20;
constexpr s32 kPageX = 200, kPageY = 140, kPageGlyph = 36;
constexpr s32 kCounterX = 640, kCounterY = 588, kCounterSize = 30;

f32 deltaSec() {
  const sFps* fps = sFps::get();
  // Without the frame-rate manager one frame at the base rate is assumed, so timers keep running.
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// Returns a string of its own because the buffer ends with the call. Callers use c_str() on the
// temporary, which lives until the end of that full expression.
std::string numbered(const char* format, s32 n) {
  char name[24];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

constexpr uIdBase::Colour kWhite{255, 255, 255, 255};

}  // namespace

// ---- The hub

void uIdViewer00::openHook() {
  loadMenuLayout(kHubLayout);
  hideAllSprites();
}

void uIdViewer00::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart: {
      const cGameSys* game = gameSys();
      // Brings the cursor back to the entry chosen last; the clamp guards against a word outside
      // the three entries.
      mCursor = std::clamp(game ? game->mViewerWord[0] : 0, 0, kEntryNum - 1);
      stepStartUpRoutine();
      break;
    }
    case kRoutineInput:
      stepInput();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

void uIdViewer00::stepInput() {
  switch (readStartUpInput(kHubMap, kEntryNum)) {
    case kInputDecide:
      // Stored before the exit begins, so the choice is there for whoever opens the next page and
      // for the hub's next start.
      if (cGameSys* game = gameSys()) game->mViewerWord[0] = mCursor;
      setExitPair(kHubPage, kViewerPage);
      takeStartUpDecide(76);
      break;
    case kInputCancel:
      takeStartUpCancel(78);
      aDemo::playMenuClose(true);
      stopTopMenuScene();
      setTopMenuCamera(kHubPage, 0);
      break;
    default:
      break;
  }
}

void uIdViewer00::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  showTitleBase(kHubTitle);
  for (s32 i = 0; i < kEntryNum; ++i) {
    const bool selected = i == mCursor;
    Colour colour;
    // After a decision the chosen entry blinks with the timer, while the others stay at full
    // alpha.
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    drawMessageScaled(kHubEntry + i, 640, kHubEntryY[i], &colour, getItemScale(selected));
    fitSelBarToMessage(kHubBar[i], kHubEntry + i, selected, -1);
  }
  // Help messages follow one another in entry order, so cursor 2 shows message 1562.
  drawTitleMessage(kHubHelp + mCursor, kHubHelpY);
  drawButtonGuide(0);
}

// ---- The library

const uIdViewer01::Range uIdViewer01::kRanges[kDocumentNum] = {
    {6, 50},    {50, 81},   {81, 92},   {92, 119},  {119, 155}, {155, 171},
    {171, 182}, {182, 192}, {192, 204}, {204, 230}, {230, 238}, {238, 262},
};

u32 uIdViewer01::readUnlockBits() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return 0;
  // The mask drops bits beyond the documents: twelve of them give 0xFFF. Without an info manager
  // no bit is set.
  return u32(info->getLiveSystemInfo().mLive.mInitWord[2]) & ((1u << kDocumentNum) - 1);
}

void uIdViewer01::openHook() {
  loadMenuLayout(kLibraryLayout);
  hideAllSprites();
  countPages();
}

void uIdViewer01::countPages() {
  const sMessage* messages = sMessage::get();
  for (s32 d = 0; d < kDocumentNum; ++d) {
    mFirstPage[d] = kRanges[d].mStart;
    s32 n = 0;
    // Counting stops at the first number without text, so a gap ends the document there. The limit
    // is exclusive: document 0 runs from 6 to 49 and has at most 44 pages. Without the message
    // manager the count is 0.
    while (messages && kRanges[d].mStart + n < kRanges[d].mLimit &&
           messages->hasText(kPageTable, u32(kRanges[d].mStart + n)))
      ++n;
    mPageCount[d] = n;
  }
}

s32 uIdViewer01::lastPage() const {
  const s32 d = std::clamp(mDocument, 0, kDocumentNum - 1);
  // A document without pages yields 0 rather than -1, so the page number never turns negative.
  return std::max(0, mPageCount[d] - 1);
}

void uIdViewer01::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kStart:
      mMode = kModeList;
      mFirstRow = mCursor = mPage = 0;
      mDocumentCount = kDocumentNum;
      // Read at each start of the screen, so documents unlocked since the last visit appear.
      mUnlock = readUnlockBits();
      resetFade(0);
      setRoutine(kFadeIn);
      break;
    case kFadeIn:
      if (stepFadeIn(0)) setRoutine(kList);
      break;
    case kList:
      stepList();
      break;
    case kExit:
      // Counts seconds, not frames. A cancel sets the timer to 0 and so passes on the next step,
      // while a decision waits out kExitSeconds for the blink.
      mTimer -= deltaSec();
      if (mTimer > 0.0f) break;
      if (mDecided) {
        // Cleared here so that the row does not blink on return and a later cancel is not mistaken
        // for a decision.
        mDecided = 0;
        mMode = kModeReading;
        // The cursor is a row of the visible window, so the first row is added: first row 3 and
        // cursor 2 open document 5.
        mDocument = std::clamp(mFirstRow + mCursor, 0, kDocumentNum - 1);
        mPage = 0;
        setRoutine(kReading);
      } else {
        setTopMenuCamera(kViewerPage, kHubPage);
        setRoutine(kFadeFull);
      }
      break;
    case kReading:
      stepReading();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

void uIdViewer01::stepList() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad), rep = getMenuRep(pad);
  if (ids) {
    ids->setMap(kListMap, 0);
    ids->setMap(kListArrowMap, 1);
    ids->setMap(0, 2);
  }
  // Holds the pointer by value and does nothing when it is null, so the callers need no check of
  // their own.
  const auto resetSlots = [ids] {
    if (!ids) return;
    for (s32 slot = 0; slot < 3; ++slot) ids->resetSlots(1, slot);
  };
  if ((pads && (trg & pads->getDecideMask())) || (ids && ids->isIdHitUpTo(kRows - 1, 0, 1))) {
    // A click first moves the cursor to its row, so the lock test and the decision below concern
    // the clicked document.
    if (ids && ids->isIdHitUpTo(kRows - 1, 0, 1)) mCursor = std::clamp(ids->getClickedId(1), 0, kRows - 1);
    // A locked document gives a sound and keeps the list open; the slots are not reset.
    if (!isUnlocked(mFirstRow + mCursor)) {
      playSe71();
      return;
    }
    resetSlots();
    playSe69();
    mDecided = 1;
    mTimer = kExitSeconds;
    setRoutine(kExit);
    return;
  }
  if ((pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHitSecondLast(kRows, 0, 1))) {
    resetSlots();
    playSe78();
    mCancel = 1;
    mCancelled = 1;
    mTimer = 0.0f;
    setRoutine(kExit);
    return;
  }
  const s32 oldCursor = mCursor, oldFirst = mFirstRow;
  // The furthest the window may scroll, or 0 when all documents fit. With 12 documents and 8 rows
  // it would be 4.
  const s32 maxFirst = std::max(0, mDocumentCount - kRows);
  if (rep & kDown) {
    // The cursor walks to the window's edge first and then the window scrolls. The second test
    // matters for lists shorter than the window, where the cursor must stop at the last document.
    if (mCursor < kRows - 1 && mFirstRow + mCursor < mDocumentCount - 1)
      ++mCursor;
    else if (mCursor == kRows - 1 && mFirstRow < maxFirst)
      ++mFirstRow;
  } else if (rep & kUp) {
    if (mCursor > 0)
      --mCursor;
    else if (mFirstRow > 0)
      --mFirstRow;
  } else if (ids) {
    // Pointer, wheel and arrow clicks count only in frames without an up or down input, so the two
    // cannot pull the cursor apart.
    mCursor = ids->getHitIndexInRange(mCursor, kRows, 0, 1);
    mFirstRow = ids->stepByWheelAmount(mFirstRow, 0, maxFirst, 0, 1, 2);
    if (ids->isIdHitSecondLast(0, sId::kHitRepeat, 0)) mFirstRow = std::max(mFirstRow - 1, 0);
    if (ids->isIdHitSecondLast(1, sId::kHitRepeat, 0)) mFirstRow = std::min(mFirstRow + 1, maxFirst);
  }
  if (mCursor != oldCursor || mFirstRow != oldFirst) playSe66();
}

void uIdViewer01::stepReading() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad), rep = getMenuRep(pad);
  if (ids) ids->setMap(kReadingMap, 0);
  const s32 last = lastPage();
  // Kept in a variable because this click has two uses: it turns the page and, on the last page,
  // closes the document.
  const bool nextClick = ids && ids->isIdHitSecondLast(1, sId::kHitPressed, 0);
  s32 page = mPage;
  if ((rep & kRight) || (ids && ids->isIdHitSecondLast(2, sId::kHitRepeat, 0)) || nextClick)
    page = std::min(page + 1, last);
  else if ((rep & kLeft) || (ids && ids->isIdHitSecondLast(0, sId::kHitRepeat, 0)))
    page = std::max(page - 1, 0);
  // Returning here keeps the click that reaches the last page from also closing it. In a document
  // of three pages, the click on page index 1 shows index 2, and the next one leaves the index
  // unchanged and closes. A single page closes on the first click.
  if (page != mPage) {
    mPage = page;
    playSe66();
    return;
  }
  // The next click on the last page closes the document.
  const bool close = (pads && (trg & pads->getCancelMask())) ||
                     (ids && ids->isIdHitSecondLast(3, sId::kHitPressed, 0)) || (nextClick && mPage == last);
  if (!close) return;
  if (ids) ids->resetSlots(1, 0);
  // Cursor and first row are left alone, so the list reappears at the document just read.
  mMode = kModeList;
  playSe64();
  setRoutine(kList);
}

void uIdViewer01::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  showTitleBase(kLibraryTitle);
  if (mMode == kModeList)
    drawList(alpha);
  else
    drawDocument(alpha);
}

void uIdViewer01::drawList(u8 alpha) {
  for (s32 i = 0; i < kRows; ++i) {
    const s32 d = mFirstRow + i;
    if (d >= mDocumentCount) break;
    const bool selected = i == mCursor;
    const f32 scale = getItemScale(selected);
    const s32 size = s32(scale * f32(kTextSize));
    // Subtracting the scaled size aligns the rows by their lower edge, so a larger selected row
    // grows upwards.
    const s32 y = kListStep * i + kListBase - size;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : alpha, 0);
    drawMessage(size, kListX, y, &colour, kDocumentLabel, kTextLayer, -1);
    // Label, number and title are laid side by side by adding measured widths, which follow the
    // row's scale.
    s32 x = kListX + getMessageWidth(size, kDocumentLabel, -1);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", d + 1);
    drawText(size, x, y, &colour, number, kTextLayer);
    x += getTextWidth(size, number) + kTitleGap;
    // Title messages are consecutive, so document 3 uses 1566; a locked one shows the common
    // placeholder title instead.
    drawMessage(size, x, y, &colour, isUnlocked(d) ? kDocumentTitle + d : kLockedTitle, kTextLayer, -1);
    showNodeAlpha(numbered("bar_%02d", i + 2).c_str(), alpha);
  }
  // The marker, the scroll arrows and the guide wait until the fade is complete.
  if (!isFadeFull(0)) return;
  showNode(numbered("sel_%02d", mCursor + 2).c_str());
  if (mFirstRow > 0) showNode("upper");
  // More documents remain below when the rest from the first row exceeds the window.
  if (mDocumentCount - mFirstRow > kRows) showNode("under");
  drawButtonGuide(0);
}

void uIdViewer01::drawDocument(u8 alpha) {
  const s32 d = std::clamp(mDocument, 0, kDocumentNum - 1);
  showNodeAlpha(numbered("back_%02d", d + 1).c_str(), alpha);
  // These documents show a second background node on top of their own numbered one; 6 and 7 share
  // one, 10 and 11 another.
  if (d == 6 || d == 7) showNodeAlpha("back_03", alpha);
  if (d == 10 || d == 11) showNodeAlpha("back_06", alpha);
  // A document without pages draws none (never another document's message).
  if (mPage < mPageCount[d])
    if (sMessage* messages = sMessage::get())
      messages->drawMessageParam(kPageTable, u32(mFirstPage[d] + mPage), f32(kPageX + mOffsetX), f32(kPageY + mOffsetY),
                                 0, kWhite.word(), f32(kPageGlyph), f32(kPageGlyph), getAnchor(), -1.0f, -1.0f,
                                 kTextLayer, -1);
  // Pages are counted from 0 inside and shown from 1: the first page of three reads "1/3".
  char counter[24];
  std::snprintf(counter, sizeof counter, "%d/%d", mPage + 1, mPageCount[d]);
  drawTextCentered(kCounterSize, kCounterX, kCounterY, &kWhite, counter, kTextLayer);
  if (mPage > 0) showNode("left");
  if (mPage < lastPage()) showNode("right");
  drawButtonGuide(2);
}
