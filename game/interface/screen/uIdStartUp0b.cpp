// Page 27, the main player: two characters side by side once the game has
// been cleared.
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/uIdScreens.h"

UID_DEFINE_SCREEN_OF(uIdStartUp0b, uIdMenu)

namespace {

constexpr s32 kPlayerMap = 53;
constexpr s32 kPlayerTitle = 1970, kPlayerDescription = 1116, kPlayerDescriptionY = 570;
constexpr s32 kChangeSe = 60;
constexpr const char* kPlayerPictures[2] = {"pic_00", "pic_01"};

}  // namespace

void uIdStartUp0b::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
}

void uIdStartUp0b::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRnoOpen: {
      sInfoMan* info = startUpPage::info();
      const s32 stored = info ? info->getLiveGameInfo().mProgress.mMainPlayer : 0;
      mCursor = startUpPage::clampChoice(stored, 0, 1);
      mInputDelay = 0;
      resetFade(0);
      setRoutine(kRnoFadeIn);
      break;
    }
    case kRnoFadeIn:
      if (stepFadeIn(0)) setRoutine(kRnoInput);
      break;
    case kRnoInput:
      stepInput();
      break;
    case kRnoExit:
      if (!countExitDown()) break;
      setTopMenuCamera(kPageMainPlayer, mDecided ? kPageSession : kPageDifficulty);
      mDecided = 0;
      setRoutine(kRnoFull);
      break;
    default:
      stepPageClose(kRnoFull, kRnoFadeOut, kRnoDone);
      break;
  }
}

// After a change the input waits half a second, while the pictures swap.
void uIdStartUp0b::stepInput() {
  if (mInputDelay > 0.0f) {
    mInputDelay -= frameSeconds();
    return;
  }
  setMap(kPlayerMap, 0);
  const u32 trg = getPageTrg();
  if (isPageDecide(trg, 0, 1)) {
    lockMouse();
    if (sInfoMan* info = startUpPage::info()) info->setMainPlayer(mCursor);
    playSe76();
    setPageDecided(kExitSeconds);
    return;
  }
  if (isPageCancel(trg, true)) {
    lockMouse();
    playSe64();
    setPageCancelled(0.0f);
    return;
  }
  const u32 rep = getPageRep();
  s32 choice = mCursor;
  if (choice == 0 && ((trg | rep) & kRight)) choice = 1;
  else if (choice == 1 && ((trg | rep) & kLeft)) choice = 0;
  if (const sId* id = sId::get()) choice = id->getHitIndexInRange(choice, 2, 0, 0);
  if (choice == mCursor) return;
  mCursor = choice;
  mInputDelay = kInputDelay;
  playSe(kChangeSe);
}

void uIdStartUp0b::draw(cTrans* context) {
  uIdMenu::draw(context);
  const u8 alpha = getFadeAlpha(0);
  showNodeAlpha("pic_selbk", alpha);
  showNodeAlpha(kPlayerPictures[mCursor & 1], alpha);
  showNodeAlpha("left01", alpha);
  showNodeAlpha("right01", alpha);
  drawTitleMessage(kPlayerDescription, kPlayerDescriptionY);
  drawButtonGuide(0);
  showTitleBase(kPlayerTitle);
}
