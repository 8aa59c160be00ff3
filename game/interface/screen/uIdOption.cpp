// The options base (the player's view in game, the hide test, the frame's
// input head) and the options top menu with its restore-defaults question,
// the title's benchmark panel and the page it runs.
#include "game/interface/screen/uIdOption.h"

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTopMenu00.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"

// Steps the options menu once a frame by a routine number: the base reads the input words and the
// view, the routine's step may pick the next routine, and then the menu is drawn. A chosen page
// item blinks, passes a camera key to the background scene, fades out and starts its page as a
// separate unit; the menu stays undrawn until that page is done, then fades in again. Cancel takes
// the same timer and fade, and mCancel turns the end of the fade into leaving. init must come
// before move, because it settles whether the title's or the game's rules apply.
ZE_DTI_DEFINE_NOINSTANCE(uIdOption, uIdMenu, ZeDTI::kAbstract, 0)
UID_DEFINE_SCREEN(uIdOption00, uIdOption)

namespace {

constexpr const char* kTopLayout = "id\\jpn\\menu\\top20";
// Indexed by menu item, as are the help texts, the camera keys and pageOfItem's table, so a
// reordering has to touch all four. Item 6, restore defaults, has a label and a help text but no
// camera key and no page.
constexpr s32 kTopItems[uIdOption00::kItemNum] = {1327, 2212, 1405, 1329, 1328, 2214, 1330};
constexpr s32 kTopHelps[uIdOption00::kItemNum] = {1331, 2213, 1406, 1333, 1332, 2215, 1334};
constexpr s32 kTopTitle = 1326;
constexpr s32 kTopY = 150, kTopStep = 50, kTopX = 640, kTopHelpY = 560;
// Camera keys of the background scene for items 0..5.
constexpr s32 kTopCameraKeys[6] = {21, 31, 24, 23, 22, 30};
constexpr s32 kOptOptionsKey = 20;
constexpr s32 kOptQuestion = 1384, kOptYes = 694, kOptNo = 695, kOptYesX = 560, kOptNoX = 720, kOptQuestionY = 330, kOptAnswerY = 400;
constexpr s32 kOptPanelLines[2] = {2383, 2384}, kOptPanelDescriptions[2] = {2385, 2386};
constexpr s32 kOptPanelY[2] = {281, 313}, kOptPanelDescriptionY = 365, kOptPanelSize = 36;
constexpr s32 kOptInputMessagePad = 2312, kOptInputMessageKeyboard = 2313, kOptInputX = 128, kOptInputY = 618, kOptInputSize = 30;
constexpr s32 kOptGameGuide = 689;
constexpr u32 kOptPageLine = 27;

// The usual round runs upwards from kTopStart to kTopWaitCamera and then back to kTopStart. The
// question and the panel branch off kTopInput and can return to it without a fade.
enum TopRoutine : u8 {
  kTopStart, kTopFadeIn, kTopInput, kTopTimer, kTopFadeFull, kTopFadeOut, kTopPage, kTopWaitCamera,
  kTopQuestion = 10, kTopAnswer, kTopLoadSet, kTopLoadWait, kTopLeave = 90, kTopPanel = 99, kTopPanelChosen
};

cGameSys* optionGame() { return sInfoMan::env().mpGameSys; }

sId* optionIds() { return sId::get(); }

void resetOptionMouse() {
  if (sId* ids = optionIds()) ids->resetSlots(1, 0);
}

}  // namespace

// ---- Base

void uIdOption::init() {
  // Decided once here and kept for the life of the screen; without an area it counts as the title.
  const sNoxArea* area = sNoxArea::get();
  mInGame = area && area->isGameArea() ? 1 : 0;
  const sNoxPad* pads = sNoxPad::get();
  // On the title this pad stays for good, as setupGameView returns at once there. In game it is
  // only the fallback for a player without a user index.
  mPadNo = pads ? pads->getActivePad() : 0;
  setupGameView();
  uIdMenu::init();
}

void uIdOption::setupGameView() {
  if (!mInGame) return;
  if (const cGameSys* game = optionGame()) {
    const s32 user = game->getUserIndex(mPlayerNo);
    if (user >= 0) mPadNo = user;
  }
  const sNoxCamera* camera = sNoxCamera::get();
  mView = camera ? camera->getViewOfPlayer(mPlayerNo) : 0;
  // A player without a view falls back to view 0, and a view number outside 0 to 2 becomes 0.
  if (mView < 0) mView = 0;
  mViewNo = camera ? sNoxCamera::getViewNoForPlayer(mView) : 0;
  if (mViewNo < 0 || mViewNo > 2) mViewNo = 0;
  mViewW = kLayoutWidth;
  mViewH = kLayoutHeight;
  mOffsetX = (mViewW - kLayoutWidth) / 2;
  // With the view as large as the layout both halves come to 0, so the offset is (0, 0), or (0,
  // 48) for view number 1.
  mOffsetY = (mViewH - kLayoutHeight) / 2 + (mViewNo == 1 ? 48 : 0);
}

// Either bit is enough: a system flag of 0x400 alone hides the screen in game. On the title the
// flags are ignored.
bool uIdOption::isHiddenBySystem() const {
  const cNoxMainState* main = cNoxMainState::get();
  return mInGame && main && (main->mSystemFlag & kHideFlags) != 0;
}

// A hidden frame also halts the menu's blink timers, since they count down only in the steps that
// move runs after this returns true.
bool uIdOption::beginFrame() {
  if (isHiddenBySystem()) {
    hideAllSprites();
    return false;
  }
  // getMenuTrg answers 0 while the menu-input block byte is set.
  mTrg = getMenuTrg(mPadNo);
  // Both words are read with the pad number of the previous set-up, so a changed user index takes
  // effect on the next frame's input.
  mRep = getMenuRep(mPadNo);
  setupGameView();
  hideAllSprites();
  mbBand = 0;
  setRootPos(mOffsetX, mOffsetY);
  return true;
}

bool uIdOption::loadOptionLayout(const char* path, bool topMenu) {
  // Each of four players has a slot per kind: 63 to 66 for the top menu and 67 to 70 for pages.
  // Player 2 gets 65 and 69, so a page's layout never displaces the menu's.
  const u32 slot = (topMenu ? kTopLayoutSlot : kPageLayoutSlot) + u32(mPlayerNo & 3);
  return loadLayout(slot, path, kRootPri);
}

bool uIdOption::isDecideTrg() const {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (mTrg & pads->getDecideMask());
}

bool uIdOption::isCancelTrg() const {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (mTrg & pads->getCancelMask());
}

bool uIdOption::isRestoreTrg() const {
  const sNoxPad* pads = sNoxPad::get();
  // The pad bit is tested first and works without the pad system; only the key test needs it.
  return (mTrg & kRestoreBit) || (pads && pads->isKeyboardKeyOn(kRestoreKey, false));
}

f32 uIdOption::frameSeconds() const {
  const sFps* fps = sFps::get();
  // Without the frame-rate system one base frame is assumed, so that timers still run out.
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

void uIdOption::takeOptionCancel(u8 leave, bool resetMouse) {
  if (resetMouse) resetOptionMouse();
  playSe(cancelSe());
  mCancel = 1;
  // A zero timer makes the leaving routine's first countdown expire at once, so cancel has no
  // blink.
  mTimer = 0;
  setRoutine(leave);
}

bool uIdOption::stepOptionFadeOut() {
  // In game the fade is cleared and true returned in the same call; stepFadeOut is then not
  // reached.
  if (mInGame) resetFade(0);
  return mInGame || stepFadeOut(0);
}

f32 uIdOption::frameCount() const {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 1.0f;
}

// ---- Top menu

const ZeDTI* uIdOption00::pageOfItem(s32 item) {
  static const ZeDTI* const kPages[6] = {&uIdOption01::DTI, &uIdOption05::DTI, &uIdOption04::DTI,
                                         &uIdOption03::DTI, &uIdOption02::DTI, &uIdOption06::DTI};
  // Null for the restore item and for anything out of range; runPage treats that as a page closed
  // at once.
  return item >= 0 && item < 6 ? kPages[item] : nullptr;
}

uIdOption00::~uIdOption00() { killPage(); }

void uIdOption00::init() {
  uIdOption::init();
  loadOptionLayout(kTopLayout, true);
  hideAllSprites();
}

uIdOption* uIdOption00::getPage() const {
  cUnit* unit = mPage.get();
  return unit && unit->isAlive() ? unit->castTo<uIdOption>() : nullptr;
}

// Only the display page is ever refused, and only in game while the network word is set.
bool uIdOption00::isRefused(s32 item) const {
  const cGameSys* game = optionGame();
  return mInGame && item == kDisplayItem && game && game->mNetworkWord != 0;
}

void uIdOption00::move() {
  if (uIdScreens::runScript(*this)) return;
  if (!beginFrame()) return;
  switch (getRoutine()) {
    case kTopStart:
      resetFade(0);
      setRoutine(kTopFadeIn);
      break;
    case kTopFadeIn:
      if (stepFadeIn(0)) setRoutine(kTopInput);
      break;
    case kTopInput:
      stepInput();
      break;
    case kTopTimer:
      stepTimer();
      break;
    case kTopFadeFull:
      setFadeFull(0);
      setRoutine(kTopFadeOut);
      break;
    case kTopFadeOut:
      if (stepOptionFadeOut()) {
        if (mCancel) {
          setRoutine(kTopLeave);
        } else {
          // Starts runPage from its first step, whatever the last page left behind.
          mPageStep = 0;
          setRoutine(kTopPage);
        }
      }
      break;
    case kTopPage:
      if (runPage()) setRoutine(kTopWaitCamera);
      return;  // the page draws itself
    case kTopWaitCamera: {
      const uIdTopMenu00* top = getTopMenu();
      // Holds the menu back while the top menu still reports a camera move; with no top menu it
      // goes on at once.
      if (!top || !top->hasCameraMoved()) setRoutine(kTopStart);
      return;
    }
    case kTopQuestion:
      stepQuestion();
      break;
    case kTopAnswer:
      answerQuestion();
      break;
    case kTopLoadSet:
      setRoutine(kTopLoadWait);
      break;
    case kTopLoadWait: {
      const sLoadMan* load = sLoadMan::get();
      if (load && load->isLoading()) break;
      mMessageBox = kBoxNone;
      setRoutine(kTopInput);
      break;
    }
    case kTopLeave:
      mDone = 1;
      return;
    case kTopPanel:
      stepPanel();
      break;
    case kTopPanelChosen:
      // The owner reads the request byte and the variant once the screen
      // reports done.
      mDone = 1;
      break;
    default:
      break;
  }
  drawTop();
}

void uIdOption00::stepInput() {
  sId* ids = optionIds();
  if (ids) ids->setMap(mInGame ? 160 : 140, 0);
  const bool clicked = ids && ids->isIdHitInRange(0, kItemNum - 1, 0, 0);
  // A click both moves the cursor and decides, so the sound and refusal tests below see the
  // clicked item.
  if (clicked) mCursor = ids->getClickedId(0);
  if (isDecideTrg() || clicked) {
    if (mCursor == kRestoreItem) {
      playSe(71);
    } else if (!mInGame) {
      playSe(76);
    } else if (isRefused(mCursor)) {
      playSe(65);
      // Refusal leaves the routine and mDecided alone, so the menu simply takes input again next
      // frame.
      return;
    } else {
      playSe(69);
    }
    mDecided = 1;
    mDecidedItem = u8(mCursor);
    mTimer = kBlinkSeconds;
    setRoutine(kTopTimer);
    return;
  }
  if (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0))) {
    takeOptionCancel(kTopTimer, false);
    return;
  }
  const sNoxPad* pads = sNoxPad::get();
  // The panel opens on the title only. Id 7 follows the items' ids 0 to 6, so it does not count as
  // an item click above.
  if (!mInGame && ((mTrg & kPanelBit) || (pads && pads->isKeyboardKeyOn(kRestoreKey, false)) ||
                   (ids && ids->isIdHit(7, 0, 0)))) {
    playSe(66);
    mPanelCursor = 0;
    mMessageBox = kBoxPanel;
    setRoutine(kTopPanel);
    return;
  }
  const s32 old = mCursor;
  mCursor = moveCursor(mTrg, mRep, mCursor, kItemNum);
  // The mouse has the last word over the pad's move, and comparing with the old cursor afterwards
  // gives one sound for either.
  if (ids) mCursor = ids->getHitIndexInRange(mCursor, kItemNum, 0, 0);
  if (mCursor != old) playSe(66);
}

// Ends both a decision and a cancel. A decision waits 0.25 s, about 15 frames at 60 a second; a
// cancel arrives with 0 and passes on its first call.
void uIdOption00::stepTimer() {
  mTimer -= frameSeconds();
  if (mTimer > 0) return;
  mTimer = 0;
  if (mCancel) {
    stopTopMenuScene();
    setTopMenuCamera(kOptOptionsKey, 0);
    setRoutine(kTopFadeFull);
    return;
  }
  mDecided = 0;
  // Must return before the camera key lookup below: that table has six entries and the restore
  // item is index 6.
  if (mCursor == kRestoreItem) {
    mMessageBox = kBoxRestore;
    mBoxAnswer = 0;
    resetOptionMouse();
    if (sId* ids = optionIds()) ids->setMap(mInGame ? 214 : 215, 0);
    setRoutine(kTopQuestion);
    return;
  }
  setTopMenuCamera(kOptOptionsKey, kTopCameraKeys[mCursor]);
  setRoutine(kTopFadeFull);
}

// Can be called at any time: with no live page it only clears the handle. The fix set by runPage
// is taken off before the kill.
void uIdOption00::killPage() {
  cUnit* unit = mPage.get();
  if (unit && unit->isAlive()) {
    unit->setFix(false);
    unit->kill();
  }
  mPage = nullptr;
}

// One page at a time on its move line; a page that cannot be made counts as
// closed at once.
bool uIdOption00::runPage() {
  switch (mPageStep) {
    case 0: {
      const uIdTopMenu00* top = getTopMenu();
      // The page waits for the camera move that stepTimer began.
      if (top && top->hasCameraMoved()) return false;
      killPage();
      const ZeDTI* record = pageOfItem(mCursor);
      uIdBase* page = record ? uIdScreens::create(*record) : nullptr;
      uIdOption* option = page ? page->castTo<uIdOption>() : nullptr;
      sUnit* units = sUnit::get();
      if (!option || !units) {
        // Until addUnit succeeds the page belongs to this function and is deleted on failure;
        // afterwards it is ended through killPage. Deleting null is harmless here.
        delete page;
        mPageStep = 2;
        return false;
      }
      option->setFix(true);
      // Given before the page joins the line, because its view and its layout slot are worked out
      // from the player number.
      option->mPlayerNo = mPlayerNo;
      option->mOwner = mOwner.get();
      if (!units->addUnit(kOptPageLine, option)) {
        delete option;
        mPageStep = 2;
        return false;
      }
      mPage = option;
      mPageStep = 1;
      return false;
    }
    case 1: {
      const uIdOption* page = getPage();
      // A page that died by itself gives null from getPage and is treated like one that reports
      // done.
      if (page && !page->mDone) return false;
      killPage();
      mPageStep = 2;
      return false;
    }
    default:
      // Rewinds for the next page; true is returned once per page, and move leaves the page
      // routine on it.
      mPageStep = 0;
      return true;
  }
}

void uIdOption00::stepQuestion() {
  sId* ids = optionIds();
  const bool yes = isDecideTrg() || (ids && ids->isIdHitSecondLast(-1, 0, 0));
  const bool no = !yes && (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0)));
  if (!yes && !no) {
    mBoxAnswer = moveCursorH(mTrg, mRep, mBoxAnswer, 2);
    return;
  }
  playSe(yes ? 54 : 64);
  mBoxAnswer = yes ? 0 : 1;
  mDecided = 1;
  mTimer = kBlinkSeconds;
  setRoutine(kTopAnswer);
}

// Yes restores the live user's settings; in game they then reach the
// session: the local player's pair partner decides how.
void uIdOption00::answerQuestion() {
  mTimer -= frameSeconds();
  if (mTimer > 0) return;
  mDecided = 0;
  resetOptionMouse();
  if (mBoxAnswer == 0) {
    sInfoMan* info = sInfoMan::get();
    if (info) info->resetSystemSettings(0);
    cGameSys* game = optionGame();
    if (info && game && mInGame) {
      const s32 slot = game->mNetworkWord != 0 ? game->mLocalSlot : info->getMainPlayerNo();
      // The exclusive or pairs slots 0 with 1 and 2 with 3: for slot 2 the partner is 3. A
      // computer partner has the options applied to the slots in general, any other partner limits
      // the copy to this slot.
      if (game->getControlKind(slot ^ 1) == cGameSys::kControlComputer)
        info->applyUserOptionsToSlots();
      else
        info->copyUserControlsToSlot(slot);
    }
  }
  mMessageBox = kBoxNone;
  setRoutine(kTopInput);
}

void uIdOption00::stepPanel() {
  sId* ids = optionIds();
  // Set every frame the panel is open; stepInput puts the menu's own map back after a cancel.
  if (ids) ids->setMap(228, 0);
  const bool clicked = ids && ids->isIdHitInRange(0, 1, 0, 0);
  if (clicked) mPanelCursor = ids->getClickedId(0);
  if (isDecideTrg() || clicked) {
    playSe(76);
    // Set a frame before mDone, so the request and the chosen variant are in place when the screen
    // reports done.
    mBackToTop = 1;
    setRoutine(kTopPanelChosen);
    return;
  }
  if (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0))) {
    playSe(64);
    mMessageBox = kBoxNone;
    setRoutine(kTopInput);
    return;
  }
  const s32 old = mPanelCursor;
  mPanelCursor = moveCursor(mTrg, mRep, mPanelCursor, 2);
  if (old != mPanelCursor) playSe(66);
}

void uIdOption00::drawTop() {
  const u8 alpha = getFadeAlpha(0);
  const s32 size = mInGame && mViewNo != 0 ? 30 : kTextSize;
  for (s32 i = 0; i < kItemNum; ++i) {
    const bool selected = i == mCursor;
    Colour colour;
    // mDecided and mTimer also serve the question's answer, so the menu item blinks only while no
    // box is open; otherwise both would blink together.
    makeItemColor(&colour, selected, selected && mDecided && mMessageBox == kBoxNone ? calcBlinkAlpha(mTimer) : alpha, 0);
    if (isRefused(i)) colour = maskColour(colour);
    // Rows run from y 150 for item 0 to 450 for item 6, clear of the help line at 560.
    const s32 y = kTopY + kTopStep * i;
    if (mInGame) {
      // In game the selected item stands out by size: in view number 1 or 2 it is 30 and the
      // others 24.
      drawMessageCenteredXY(selected ? size : size - 6, kTopX, y, &colour, kTopItems[i], kTextLayer);
    } else {
      drawMessageScaled(kTopItems[i], kTopX, y, &colour, getItemScale(selected));
      fitSelBarToMessage(i + 1, kTopItems[i], selected, y);
    }
  }
  drawTitleMessage(kTopHelps[mCursor >= 0 && mCursor < kItemNum ? mCursor : 0], kTopHelpY);
  if (!mInGame) showTitleBase(kTopTitle);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (mMessageBox == kBoxRestore) {
    showQuestionBand();
    drawMessageCenteredXY(kTextSize, kTopX, kOptQuestionY, &white, kOptQuestion, kQuestionLayer);
    for (s32 a = 0; a < 2; ++a) {
      Colour c;
      makeItemColor(&c, a == mBoxAnswer, a == mBoxAnswer && mDecided ? calcBlinkAlpha(mTimer) : alpha, 0);
      drawMessageCenteredXY(kTextSize, a == 0 ? kOptYesX : kOptNoX, kOptAnswerY, &c, a == 0 ? kOptYes : kOptNo, kQuestionLayer);
    }
  } else if (mMessageBox == kBoxPanel) {
    showQuestionBand();
    for (s32 l = 0; l < 2; ++l) {
      const Colour c = l == mPanelCursor ? Colour{255, 84, 64, 255} : Colour{255, 255, 255, 200};
      drawMessageCenteredXY(kOptPanelSize, kTopX, kOptPanelY[l], &c, kOptPanelLines[l], kQuestionLayer);
    }
    // The mask keeps the index within the two descriptions.
    drawMessageCenteredXY(30, kTopX, kOptPanelDescriptionY, &white, kOptPanelDescriptions[mPanelCursor & 1],
                          kQuestionLayer);
    drawButtonGuide(10);
  }
  if (mInGame) {
    drawMessageCenteredXY(mViewNo == 0 ? 30 : 28, kTopX, 660, &white, kOptGameGuide, kTextLayer);
  } else if (isFadeFull(0) && mMessageBox == kBoxNone) {
    drawButtonGuide(1);
    const sNoxPad* pads = sNoxPad::get();
    // Without a pad system the keyboard message is shown.
    const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
    drawMessage(kOptInputSize, kOptInputX, kOptInputY, &white, pad ? kOptInputMessagePad : kOptInputMessageKeyboard, kTextLayer, -1);
  }
}
