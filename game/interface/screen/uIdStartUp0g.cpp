// The two-entry choice between starting the game and the performance test;
// no layout, no fade-out.
#include "game/flow/info/cGameSys.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/uIdScreens.h"

UID_DEFINE_SCREEN_OF(uIdStartUp0g, uIdMenu)

namespace {

constexpr const char* kChoiceTexts[2] = {"START GAME", "PERFORMANCE TEST"};
constexpr s32 kChoiceMap = 2;
constexpr s32 kChoiceX = 640, kChoiceY[2] = {540, 580};
constexpr s32 kPerformanceTest = 1;

}  // namespace

void uIdStartUp0g::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRnoOpen:
      mCursor = 0;
      setFadeFull(0);
      setRoutine(kRnoInput);
      stepInput();
      break;
    case kRnoInput:
      stepInput();
      break;
    case kRnoExit:
      if (!countExitDown()) break;
      if (mDecided && mCursor == kPerformanceTest)
        if (cGameSys* game = startUpPage::game()) game->mDemoPlay = 1;
      setRoutine(kRnoFull);
      break;
    case kRnoFull:
      mDoneByte = 1;
      mDone = 1;
      break;
    default:
      break;
  }
}

void uIdStartUp0g::stepInput() {
  setMap(kChoiceMap, 0);
  const u32 trg = getPageTrg();
  if (isPageDecide(trg, 0, 1)) {
    lockMouse();
    playSe69();
    setPageDecided(kExitSeconds);
    return;
  }
  if (isPageCancel(trg, false)) {
    lockMouse();
    playSe64();
    setPageCancelled(0.0f);
    return;
  }
  // Up and down do not wrap here.
  const u32 rep = getPageRep();
  s32 cursor = mCursor;
  if ((trg | rep) & kDown) cursor = 1;
  if ((trg | rep) & kUp) cursor = 0;
  if (const sId* id = sId::get()) cursor = id->getHitIndexInRange(cursor, 2, 0, 0);
  if (cursor == mCursor) return;
  mCursor = cursor;
  playSe66();
}

void uIdStartUp0g::draw(cTrans* context) {
  uIdMenu::draw(context);
  for (s32 i = 0; i < 2; ++i) {
    const bool selected = i == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    drawTextScaled(kChoiceTexts[i], kChoiceX, kChoiceY[i], &colour, getItemScale(selected));
  }
}
