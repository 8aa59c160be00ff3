// Page 27, the main player: two characters side by side once the game has
// been cleared.
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"

// Chooses the main player and leads on to the session page. The stored player only sets the
// starting cursor; left, right and the mouse then change the cursor alone, and the choice is
// written back on a decide, so a cancel to the difficulty page leaves the stored one as it was.
UID_DEFINE_SCREEN(uIdStartUp0b, uIdMenu)

namespace {

constexpr s32 kRulesPlayerMap = 53;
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
    case kRoutineStart: {
      sInfoMan* info = startUpPage::info();
      const s32 stored = info ? info->getLiveGameInfo().mProgress.mMainPlayer : 0;
      mCursor = startUpPage::clampChoice(stored, 0, 1);
      // Clears any wait left over from an earlier visit, so the page reads input at once.
      mInputDelay = 0;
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

// After a change the input waits half a second, while the pictures swap.
void uIdStartUp0b::stepInput() {
  // Counted in seconds, so it can end a little below zero; the test treats that as run out, and
  // input is read again from the next frame.
  if (mInputDelay > 0.0f) {
    mInputDelay -= startUpPage::frameSeconds();
    return;
  }
  startUpPage::setMap(kRulesPlayerMap, 0);
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(0, 1, 0)) {
    if (sInfoMan* info = startUpPage::info()) info->setMainPlayer(mCursor);
    setExitPair(kPageMainPlayer, kPageSession);
    takeStartUpDecide(76);
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    setExitPair(kPageMainPlayer, kPageDifficulty);
    takeStartUpCancel(64);
    return;
  }
  const u32 rep = startUpPage::repeat(*this);
  s32 choice = mCursor;
  // Each direction works from one side only, so the choice does not wrap.
  if (choice == 0 && ((trg | rep) & kRight)) choice = 1;
  else if (choice == 1 && ((trg | rep) & kLeft)) choice = 0;
  choice = startUpPage::pointed(choice, 2, 0);
  // Without a change there is no sound and no new wait.
  if (choice == mCursor) return;
  mCursor = choice;
  mInputDelay = kInputDelay;
  playSe(kChangeSe);
}

void uIdStartUp0b::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  showNodeAlpha("pic_selbk", alpha);
  // Only the picture under the cursor is shown; the other stays hidden by hideAllSprites. The mask
  // keeps the index within the two names.
  showNodeAlpha(kPlayerPictures[mCursor & 1], alpha);
  showNodeAlpha("left01", alpha);
  showNodeAlpha("right01", alpha);
  drawTitleMessage(kPlayerDescription, kPlayerDescriptionY);
  drawButtonGuide(0);
  showTitleBase(kPlayerTitle);
}
