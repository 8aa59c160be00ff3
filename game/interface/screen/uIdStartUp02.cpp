// Page 2, difficulty: three entries, four once the fourth is unlocked.
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"

// The player picks a difficulty here, and the choice goes to the info manager before the page
// hands over. The cursor starts from the stored difficulty, and both the input and the drawing are
// bounded by mEntryCount. Either way out first names its page pair with setExitPair() and then
// takes the decision or the cancel.
UID_DEFINE_SCREEN(uIdStartUp02, uIdMenu)

namespace {

constexpr s32 kDifficultyMap = 45;
constexpr s32 kDifficultyTitle = 966, kDifficultyText = 967, kDifficultyDescription = 971;
constexpr s32 kDifficultyX = 640, kDifficultyY = 250, kDifficultyStep = 50, kDifficultyDescriptionY = 525;

}  // namespace

void uIdStartUp02::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
}

s32 uIdStartUp02::nextPage() const { return startUpPage::isGameCleared() ? kPageMainPlayer : kPageSession; }

// Uses the choice that the main menu left in mPlayMenuNo: 0 goes back to the main menu, any other
// value to the chapter page. Without a game object it is the main menu.
s32 uIdStartUp02::backPage() const {
  const cGameSys* game = startUpPage::game();
  return game && game->mPlayMenuNo != 0 ? kPageChapter : kPageMain;
}

void uIdStartUp02::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart: {
      sInfoMan* info = startUpPage::info();
      const s32 stored = info ? info->getLiveGameInfo().mProgress.mDifficulty : 0;
      // The stored value may be 3 while only entries 0 to 2 are offered, so it is fitted to the
      // current count.
      mCursor = startUpPage::clampChoice(stored, 0, mEntryCount - 1);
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

// A click on an entry past the count is not a decide.
void uIdStartUp02::stepInput() {
  switch (readStartUpInput(kDifficultyMap, mEntryCount)) {
    case kInputDecide:
      if (sInfoMan* info = startUpPage::info()) info->setDifficulty(mCursor);
      setExitPair(kPageDifficulty, nextPage());
      takeStartUpDecide(76);
      break;
    case kInputCancel:
      setExitPair(kPageDifficulty, backPage());
      takeStartUpCancel(78);
      break;
    default:
      break;
  }
}

void uIdStartUp02::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  for (s32 i = 0; i < mEntryCount; ++i) {
    const bool selected = i == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    drawMessageScaled(kDifficultyText + i, kDifficultyX, kDifficultyY + kDifficultyStep * i, &colour,
                      getItemScale(selected));
    // Entry i uses bar 2 * (i + 1), so entries 0 to 3 take bars 2, 4, 6 and 8.
    fitSelBarToMessage(2 * (i + 1), kDifficultyText + i, selected, -1);
  }
  drawTitleMessage(kDifficultyDescription + mCursor, kDifficultyDescriptionY);
  drawButtonGuide(0);
  showTitleBase(kDifficultyTitle);
}
