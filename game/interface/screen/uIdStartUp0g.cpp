// The two-entry choice between starting the game and the performance test;
// no layout, no fade-out.
#include "game/flow/info/cGameSys.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"

UID_DEFINE_SCREEN(uIdStartUp0g, uIdMenu)

namespace {

constexpr const char* kChoiceTexts[2] = {"START GAME", "PERFORMANCE TEST"};
constexpr s32 kChoiceMap = 2;
constexpr s32 kChoiceX = 640, kChoiceY[2] = {540, 580};
constexpr s32 kPerformanceTest = 1;

}  // namespace

void uIdStartUp0g::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart:
      mCursor = 0;
      setFadeFull(0);
      setRoutine(kRoutineInput);
      stepInput();
      break;
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineExit:
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      if (mDecided && mCursor == kPerformanceTest)
        if (cGameSys* game = startUpPage::game()) game->mDemoPlay = 1;
      // No fade-out: done at once.
      setRoutine(kRoutineDone);
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

void uIdStartUp0g::stepInput() {
  startUpPage::setMap(kChoiceMap, 0);
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(0, 1, 0)) {
    takeStartUpDecide(69);
    return;
  }
  // Only the cancel bit: the mouse has no back entry here.
  if (startUpPage::hasCancel(trg)) {
    takeStartUpCancel(64);
    return;
  }
  // Up and down do not wrap here.
  const u32 rep = startUpPage::repeat(*this);
  s32 cursor = mCursor;
  if ((trg | rep) & kDown) cursor = 1;
  if ((trg | rep) & kUp) cursor = 0;
  cursor = startUpPage::pointed(cursor, 2, 0);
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
