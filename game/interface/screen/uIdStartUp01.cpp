// Page 1, the campaign's main menu (page 28 in the demo edition): story,
// chapter, online co-op, items, shop, settings and score attack.
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"

UID_DEFINE_SCREEN(uIdStartUp01, uIdMenu)

namespace {

struct MainEntry {
  s16 text[3];         // by story variant 0, 1, 2
  s16 description[3];
  s32 next;
  u32 preload;
  const ZeDTI* screen;  // the first screen the controller opens for the entry
};
// Entry 0's next page depends on the variant (4 for variant 0, else 2), and
// so does its text: variant 0 goes on with the stored story (937), variant 1
// starts a new one (936), variant 2 starts again after the end (958). Its
// first screen is the difficulty or, for a story to continue, the settings
// page, both built.
const MainEntry kMainEntries[uIdStartUp01::kEntryNum] = {
    {{937, 936, 958}, {947, 946, 959}, kPageDifficulty, 0x2, &uIdStartUp02::DTI},
    {{938, 938, 938}, {948, 948, 948}, kPageChapter, 0x2, &uIdStartUp05::DTI},
    {{939, 939, 939}, {949, 949, 949}, kPageOnline, 0x2, &uIdStartUp06::DTI},
    {{941, 941, 941}, {951, 951, 951}, kPageLeave, 0x4, &uIdItemBox00::DTI},
    {{940, 940, 940}, {950, 950, 950}, kPageLeave, 0x2, &uIdShop00::DTI},
    {{944, 944, 944}, {954, 954, 954}, kPageSettings, 0x2, &uIdStartUp0c::DTI},
    {{943, 943, 943}, {953, 953, 953}, kPageLeave, 0x10, &uIdStartUp20::DTI},
};
constexpr s16 kDemoTexts[uIdStartUp01::kDemoEntryNum] = {960, 961, 962};
constexpr s16 kDemoDescriptions[uIdStartUp01::kDemoEntryNum] = {1919, 1920, 1990};
constexpr s16 kDisabledText = 957;
constexpr s32 kMainMap = 5;
constexpr s32 kMainX = 640, kMainY = 150, kDemoY = 300, kMainRowStep = 50, kMainDescriptionY = 570;
constexpr s32 kDemoBarBase = 4;

}  // namespace

s32 uIdStartUp01::variantOfStoryState(s32 state) { return state == 1 ? 0 : state == 2 ? 2 : 1; }

void uIdStartUp01::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  mbDemo = startUpPage::isDemoEdition() ? 1 : 0;
  mCount = mbDemo ? kDemoEntryNum : kEntryNum;
  sInfoMan* info = startUpPage::info();
  mVariant = variantOfStoryState(info ? info->getLiveGameInfo().mProgress.mContinue : 0);
}

bool uIdStartUp01::isOffered(s32 entry) const {
  if (!isEnabled(entry)) return false;
  return mbDemo || entry < 0 || entry >= kEntryNum || uIdScreens::isBuilt(*kMainEntries[entry].screen);
}

s32 uIdStartUp01::pageKey() const { return mbDemo ? kPageDemoMain : kPageMain; }

s32 uIdStartUp01::nextPage(s32 entry) const {
  if (mbDemo) return entry == 1 ? kPageDemoNext : kPageLeave;
  if (entry == 0) return mVariant == 0 ? kPageContinue : kPageDifficulty;
  return entry >= 0 && entry < kEntryNum ? kMainEntries[entry].next : kPageLeave;
}

s32 uIdStartUp01::entryText(s32 entry) const {
  if (mbDemo) return entry >= 0 && entry < kDemoEntryNum ? kDemoTexts[entry] : -1;
  if (entry < 0 || entry >= kEntryNum) return -1;
  if (entry == kDisabledEntry && !isEnabled(entry)) return kDisabledText;
  return kMainEntries[entry].text[mVariant];
}

s32 uIdStartUp01::entryDescription(s32 entry) const {
  if (mbDemo) return entry >= 0 && entry < kDemoEntryNum ? kDemoDescriptions[entry] : -1;
  if (entry < 0 || entry >= kEntryNum) return -1;
  if (entry == kDisabledEntry && !isEnabled(entry)) return -1;
  return kMainEntries[entry].description[mVariant];
}

void uIdStartUp01::move() {
  if (uIdScreens::runScript(*this)) return;
  cGameSys* game = startUpPage::game();
  if (game) mEnableMask = u32(game->mPlayMenuMask);
  switch (getRoutine()) {
    case kRoutineStart:
      mCursor = startUpPage::clampChoice(game ? game->mPlayMenuNo : 0, 0, mCount - 1);
      stepStartUpRoutine();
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

void uIdStartUp01::stepInput() {
  const StartUpInput input = readStartUpInput(kMainMap, mCount);
  if (input == kInputCancel) {
    takeStartUpCancel(78);
    return;
  }
  if (input != kInputDecide) return;
  if (!isOffered(mCursor)) {
    startUpPage::lockMouse();
    playSe71();
    return;
  }
  startUpPage::requestPreload(mbDemo ? 0 : kMainEntries[mCursor].preload);
  if (!mbDemo && mCursor == kDisabledEntry) startUpPage::playAreaSound(0);
  if (cGameSys* game = startUpPage::game()) game->mPlayMenuNo = mCursor;
  takeStartUpDecide(76);
}

void uIdStartUp01::stepExit() {
  if (!startUpPage::isExitOver(*this)) return;
  if (mDecided) {
    setTopMenuCamera(pageKey(), nextPage(mCursor));
  } else if (mCancelled) {
    stopTopMenuScene();
    setTopMenuCamera(pageKey(), kPageTop);
  }
  mDecided = 0;
  setRoutine(kRoutineFadeFull);
}

void uIdStartUp01::draw(cTrans* context) {
  uIdMenu::draw(context);
  // Each frame starts from a hidden layout (as every start-up page's draw
  // does): a bar shown for the last frame's cursor would stay on the entry
  // the cursor has left.
  hideAllSprites();
  const s32 top = mbDemo ? kDemoY : kMainY;
  for (s32 i = 0; i < mCount; ++i) {
    const bool selected = i == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    // An entry not offered keeps only its alpha and red; the locked entry
    // shows its locked text instead.
    const bool locked = i == kDisabledEntry && !isEnabled(i);
    if (!isOffered(i) && !locked) colour = Colour{0, 0, colour.r, colour.a};
    const s32 y = top + kMainRowStep * i;
    const s32 text = entryText(i);
    drawMessageScaled(text, kMainX, y, &colour, getItemScale(selected));
    fitSelBarToMessage(mbDemo ? i + kDemoBarBase : i + 1, text, selected, -1);
  }
  if (const s32 description = entryDescription(mCursor); description >= 0) drawTitleMessage(description, kMainDescriptionY);
  drawButtonGuide(0);
}
