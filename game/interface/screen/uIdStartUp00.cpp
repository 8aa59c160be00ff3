// Page 0, the top menu: the kind of play, picked on the background's 3-D
// menu model; no layout and no fade-in of its own.
#include "game/flow/info/cGameSys.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/uIdScreens.h"
#include "game/view/sNoxPad.h"

UID_DEFINE_SCREEN_OF(uIdStartUp00, uIdMenu)

const uIdStartUp00::Entry uIdStartUp00::kEntries[kEntryNum] = {
    {kPageMain, 0x0, false},      {kPageRecords, 0x20, true}, {kPageLeaderboards, 0x2, true},
    {kPageExtras, 0x40, true},    {kPageOptions, 0x2, false}, {kPageLeave, 0x80, true},
};

namespace {

constexpr s32 kTopMap = 4;
constexpr u8 kSignalChosen = 1, kSignalLeave = 2;
constexpr s32 kCursorSe = 74;
constexpr s32 kInputMessagePad = 2304, kInputMessageKeyboard = 2305;
constexpr s32 kInputX = 128, kInputY = 618, kInputSize = 30;

}  // namespace

s32 uIdStartUp00::nextPage(s32 entry) const {
  if (entry == 0 && startUpPage::isDemoEdition()) return kPageDemoMain;
  return entry >= 0 && entry < kEntryNum ? kEntries[entry].next : kPageLeave;
}

void uIdStartUp00::move() {
  if (uIdScreens::runScript(*this)) return;
  cGameSys* game = startUpPage::game();
  if (game) mEnableMask = u32(game->mTopMenuMask);
  switch (getRoutine()) {
    case kRnoOpen:
      // The scene's menu model is already up: no fade-in.
      mCursor = startUpPage::clampChoice(game ? game->mTopMenuNo : 0, 0, kEntryNum - 1);
      setFadeFull(0);
      setRoutine(kRnoInput);
      break;
    case kRnoInput:
      stepInput();
      break;
    case kRnoExit:
      stepExit();
      break;
    default:
      stepPageClose(kRnoFull, kRnoFadeOut, kRnoDone);
      break;
  }
}

void uIdStartUp00::stepInput() {
  setMap(kTopMap, 0);
  const u32 trg = getPageTrg();
  if (isPageDecide(trg, 0, kEntryNum - 1)) {
    decide();
    return;
  }
  if (isPageCancel(trg, true)) {
    lockMouse();
    playSe78();
    setPageCancelled(kExitSeconds);
    return;
  }
  const s32 cursor = movePageCursor(mCursor, kEntryNum);
  if (cursor == mCursor) return;
  mCursor = cursor;
  if (uIdTopMenu00* top = getTopMenu()) top->setTopCursor(mCursor);
  playSe(kCursorSe);
}

void uIdStartUp00::decide() {
  lockMouse();
  if (!(mEnableMask >> mCursor & 1)) {
    playSe71();
    return;
  }
  const Entry& entry = kEntries[mCursor];
  startUpPage::requestPreload(entry.preload);
  if (entry.areaSound) startUpPage::playAreaSound(0);
  if (cGameSys* game = startUpPage::game()) game->mTopMenuNo = mCursor;
  if (uIdTopMenu00* top = getTopMenu()) top->signalTopModel(kSignalChosen);
  playSe76();
  setPageDecided(kExitSeconds);
}

// A cancel waits out its exit time too, but leaves the scene where it is.
void uIdStartUp00::stepExit() {
  countExitDown();
  if (mTimer > 0.0f || startUpPage::isLoading()) return;
  if (mDecided) {
    setTopMenuCamera(kPageTop, nextPage(mCursor));
    if (uIdTopMenu00* top = getTopMenu()) top->signalTopModel(kSignalLeave);
  }
  mDecided = 0;
  setRoutine(kRnoFull);
}

void uIdStartUp00::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (!isFadeFull(0)) return;
  const sNoxPad* pads = sNoxPad::get();
  const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
  const Colour white{0xFF, 0xFF, 0xFF, 0xFF};
  drawMessage(kInputSize, kInputX, kInputY, &white, pad ? kInputMessagePad : kInputMessageKeyboard, kTextLayer, -1);
  drawButtonGuide(0);
}
