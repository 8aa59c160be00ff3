// Page 0, the top menu: the kind of play, picked on the background's 3-D
// menu model; no layout and no fade-in of its own.
#include "game/flow/info/cGameSys.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// Each frame, move() lets a running script take over, refreshes the enable mask from the game's
// stored mask and then acts on the current routine. The cursor starts from mTopMenuNo. decide()
// writes the chosen entry back there and signals the scene's model, and stepExit() moves the
// camera to nextPage() once the exit time is over. mDecided tells stepExit() whether the page is
// left by a decision or a cancel.
UID_DEFINE_SCREEN(uIdStartUp00, uIdMenu)

const uIdStartUp00::Entry uIdStartUp00::kEntries[kEntryNum] = {
    {kPageMain, 0x0, false, &uIdStartUp01::DTI},       {kPageRecords, 0x20, true, &uIdRecord00::DTI},
    {kPageLeaderboards, 0x2, true, &uIdLeaderboard00::DTI}, {kPageExtras, 0x40, true, &uIdViewer00::DTI},
    {kPageOptions, 0x2, false, &uIdOption00::DTI},     {kPageLeave, 0x80, true, &uIdCredit00::DTI},
};

namespace {

constexpr s32 kTopMap = 4;
constexpr u8 kSignalChosen = 1, kSignalLeave = 2;
constexpr s32 kCursorSe = 74;
constexpr s32 kInputMessagePad = 2304, kInputMessageKeyboard = 2305;
constexpr s32 kInputX = 128, kInputY = 618, kInputSize = 30;

}  // namespace

// Clears the bit of each entry whose screen is not built and leaves the other bits alone. With a
// mask of 0x3F and only entry 2 not built, the result is 0x3B.
u32 uIdStartUp00::offeredMask(u32 enableMask) {
  for (s32 i = 0; i < kEntryNum; ++i)
    if (!uIdScreens::isBuilt(*kEntries[i].screen)) enableMask &= ~(1u << i);
  return enableMask;
}

// The demo edition swaps the page for entry 0 only. An entry outside the table yields kPageLeave,
// so the table is not read out of range.
s32 uIdStartUp00::nextPage(s32 entry) const {
  if (entry == 0 && startUpPage::isDemoEdition()) return kPageDemoMain;
  return entry >= 0 && entry < kEntryNum ? kEntries[entry].next : kPageLeave;
}

void uIdStartUp00::move() {
  if (uIdScreens::runScript(*this)) return;
  cGameSys* game = startUpPage::game();
  if (game) mEnableMask = offeredMask(u32(game->mTopMenuMask));
  switch (getRoutine()) {
    case kRoutineStart:
      // The scene's menu model is already up: no fade-in.
      mCursor = startUpPage::clampChoice(game ? game->mTopMenuNo : 0, 0, kEntryNum - 1);
      // draw() shows the input line and the button guide only while fade 0 is full, so it is set
      // full by hand here.
      setFadeFull(0);
      setRoutine(kRoutineInput);
      break;
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineExit:
      stepExit();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

void uIdStartUp00::stepInput() {
  switch (readStartUpInput(kTopMap, kEntryNum, kCursorSe)) {
    case kInputDecide:
      decide();
      break;
    case kInputCancel:
      // The cancel waits out the exit time too.
      takeStartUpCancel(78);
      mTimer = kExitSeconds;
      break;
    case kInputMoved:
      if (uIdTopMenu00* top = getTopMenu()) top->setTopCursor(mCursor);
      break;
    default:
      break;
  }
}

void uIdStartUp00::decide() {
  // The shift binds before the &, so this tests the cursor's own bit. A refused entry returns with
  // the routine and cursor unchanged, and the player can choose again.
  if (!(mEnableMask >> mCursor & 1)) {
    startUpPage::lockMouse();
    playSe71();
    return;
  }
  const Entry& entry = kEntries[mCursor];
  startUpPage::requestPreload(entry.preload);
  if (entry.areaSound) startUpPage::playAreaSound(0);
  // Stored so that kRoutineStart finds the same entry when the page opens again.
  if (cGameSys* game = startUpPage::game()) game->mTopMenuNo = mCursor;
  if (uIdTopMenu00* top = getTopMenu()) top->signalTopModel(kSignalChosen);
  takeStartUpDecide(76);
}

// A cancel waits out its exit time too, but leaves the scene where it is.
void uIdStartUp00::stepExit() {
  if (!startUpPage::isExitOver(*this)) return;
  if (mDecided) {
    setTopMenuCamera(kPageTop, nextPage(mCursor));
    if (uIdTopMenu00* top = getTopMenu()) top->signalTopModel(kSignalLeave);
  }
  // Cleared only after the branch above has read it.
  mDecided = 0;
  setRoutine(kRoutineFadeFull);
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
