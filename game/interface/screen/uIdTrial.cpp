// The trade-show and demo-edition screens: the demo stage choice, the show
// mode's language and pad-type page, the advertisement after a demo, and
// the co-op screens (role choice, online lobby, split-screen join).
#include "game/interface/screen/uIdTrial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "network/core/sNetworkLibraryXbox.h"

// Runs each screen as a small state machine: move() switches on the routine number and advances
// it, while draw() hides all sprites and shows again what the current state needs. Routines a
// screen doesn't handle itself go to shared steps for the demo start, the closing fade or the
// start-up pages, and the last routine sets mDone. Choices leave a screen through shared state:
// the role in the show setup, the rule in the game system, and stage, progress and loadouts in the
// live game info. The lobby reads the role and rule that the role screen stored, so that screen
// has to come first for its choice to count.
UID_DEFINE_SCREEN(uIdTrial00, uIdMenu)
UID_DEFINE_SCREEN(uIdTrial02, uIdMenu)
UID_DEFINE_SCREEN(uIdTrial05, uIdMenu)
UID_DEFINE_SCREEN(uIdTrial01, uIdMenu)
UID_DEFINE_SCREEN(uIdTrial03, uIdMenu)
UID_DEFINE_SCREEN(uIdTrial04, uIdMenu)

namespace trial {

// The row index is the choice itself: it can be stored as the chapter, it picks sprite names in
// drawRow, and takeFirstResult tells rows apart by the stage of row 0. Reordering the rows changes
// all three.
const DemoRow kDemoRows[kDemoRowNum] = {
    {114, 4, 1300, 1091, 290, 44},
    {105, 6, 2400, 1092, 695, -64},
};

bool isShowMode() { return (startUpPage::systemFlags() & kShowModeFlag) != 0; }

// Without a main state the caller gets a static spare, so the reference can be read and written in
// either case. Values written to the spare stay there and are not carried over to the main state.
ShowSetup& showSetup() {
  static ShowSetup spare;
  cNoxMainState* main = cNoxMainState::get();
  return main ? main->mShowSetup : spare;
}

// The clamp lets callers pass an unchecked choice: -1 gives row 0 and a number past the end gives
// the last row.
const DemoRow& demoRow(s32 choice) { return kDemoRows[std::clamp(choice, 0, kDemoRowNum - 1)]; }

// The guard is held until return, so all the start values change under one lock. With chapter
// false the saved chapter is left alone, as the lobby needs when the stage comes from a found
// session. The two players take neighbouring loadouts, row.loadout and the one after it.
void writeDemoStart(s32 choice, bool chapter) {
  sInfoMan* info = startUpPage::info();
  if (!info) return;
  const DemoRow& row = demoRow(choice);
  auto guard = info->lock();
  cGameInfo& game = info->getLiveGameInfo();
  if (chapter) game.mProgress.mChapter = std::clamp(choice, 0, kDemoRowNum - 1);
  game.mProgress.mStage = row.stage;
  game.mProgress.mVariant = 0;
  game.mProgress.mProgress = row.progress;
  game.setPlayerItemsFromTable(cPlayerInfo::kLive, 0, row.loadout);
  game.setPlayerItemsFromTable(cPlayerInfo::kLive, 1, row.loadout + 1);
}

bool isDemoEdition() { return (startUpPage::systemFlags() & kDemoEditionFlag) != 0; }

// Cuts the fraction: 9.9 shows as 9, and the whole last second shows as 0. A countdown that has
// run below zero also gives 0.
s32 countdownSeconds(f32 countdown) { return countdown > 0.0f ? s32(countdown) : 0; }

const char* titleSuffix(s32 language) {
  // Indexed by language number. A language added to sInfoMan needs an entry here, since an array
  // entry left out would be a null pointer; numbers out of range use entry 0.
  static constexpr const char* kSuffixes[sInfoMan::kLanguageNum] = {"", "", "_ge", "_fr", "_sp", "_it", "_ru", "_po", "_cz"};
  return kSuffixes[language >= 0 && language < sInfoMan::kLanguageNum ? language : 0];
}

}  // namespace trial

namespace {

constexpr s32 kFadeLayer = 32;
constexpr f32 kTrialFadeSeconds = 2.0f;
// The demo area's request that goes with the start's fade (its request
// with flag 0).
constexpr s32 kTrialStartSound = 1;
constexpr s32 kShowGuide = 11;
constexpr s32 kCountdownX = 128, kCountdownY = 608, kCountdownSize = 40;

// The clamp comes before the cast because the animation formulas can leave the range, and
// converting a float outside 0 to 255 to u8 is undefined.
u8 toAlpha(f32 v) { return u8(std::clamp(v, 0.0f, 255.0f)); }

// The whole picture fades to black on the screens' layer; the demo area's
// sound goes with it.
void startDemoFade(f32 seconds, bool sound) {
  if (sound) startUpPage::playAreaSound(kTrialStartSound);
  if (sTransition* t = sTransition::get()) t->startFadeOut(seconds, kFadeLayer);
}

bool isDemoFadeOver() {
  const sTransition* t = sTransition::get();
  // With no transition object the fade counts as over, so the screen goes on instead of waiting
  // for good.
  return !t || t->getRemaining() == 0;
}

// The routine trios the screens end with, from their first routine: the
// offline start's whole-picture fade (start, wait, done) and the screen's
// own closing fade of fade 0 (full, out, done). False for another routine.
bool stepDemoStart(uIdMenu& page, u8 first, f32 seconds, bool sound) {
  // The routine is read once, so each call does one step even though setRoutine changes the
  // number. The caller's three routines must be consecutive: first, first + 1 and first + 2. The
  // false return lets callers chain this with other steppers.
  const u8 routine = page.getRoutine();
  if (routine == first) {
    startDemoFade(seconds, sound);
    page.setRoutine(u8(first + 1));
  } else if (routine == first + 1) {
    if (isDemoFadeOver()) page.setRoutine(u8(first + 2));
  } else if (routine == first + 2) {
    page.mDone = 1;
  } else {
    return false;
  }
  return true;
}

// Works like stepDemoStart but fades only the page's own fade 0. setFadeFull comes first so that
// the fade-out starts from full.
bool stepClose(uIdMenu& page, u8 first) {
  const u8 routine = page.getRoutine();
  if (routine == first) {
    page.setFadeFull(0);
    page.setRoutine(u8(first + 1));
  } else if (routine == first + 1) {
    if (page.stepFadeOut(0)) page.setRoutine(u8(first + 2));
  } else if (routine == first + 2) {
    page.mDone = 1;
  } else {
    return false;
  }
  return true;
}

// Right takes choice 1 from 0, left choice 0 from 1.
s32 stepTwoWay(s32 choice, u32 trg) {
  // There is no wrap-around: right on choice 1 and left on choice 0 return the choice unchanged.
  // Callers compare the result with the old choice to decide whether to play the move sound.
  if (choice == 0 && (trg & uIdBase::kRight)) return 1;
  if (choice == 1 && (trg & uIdBase::kLeft)) return 0;
  return choice;
}

void drawCountdown(uIdMenu& page, f32 countdown) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", trial::countdownSeconds(countdown));
  const uIdBase::Colour white{0xFF, 0xFF, 0xFF, 0xFF};
  page.drawText(kCountdownSize, kCountdownX, kCountdownY, &white, text, uIdMenu::kTextLayer);
}

// Fade 0's alpha (0..255).
u8 fadeAlpha(const uIdMenu& page, s32 n) { return u8(page.lerpByFade(0, 255, n)); }

}  // namespace

// ---- The demo stage choice

s32 uIdTrial00::languagePicture(s32 language) {
  // These numbers are printed in decimal, unlike the other numbered sprites of this screen, which
  // are printed in hexadecimal. Entry 14 therefore names "e3_014", not "e3_00e".
  static constexpr s32 kPictures[sInfoMan::kLanguageNum] = {6, 6, 14, 15, 17, 16, 6, 6, 6};
  return kPictures[language >= 0 && language < sInfoMan::kLanguageNum ? language : 0];
}

void uIdTrial00::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  sInfoMan* info = startUpPage::info();
  // decide() stored the chosen row as the chapter, so the screen opens again on that choice. The
  // clamp covers a chapter that has no demo row.
  mChoice = startUpPage::clampChoice(info ? info->getLiveGameInfo().mProgress.mChapter : 0, 0, trial::kDemoRowNum - 1);
  mShowCountdown = kShowSeconds;
  mbInput = 0;
  mCursorAnim = 0;
}

void uIdTrial00::move() {
  // When the script step returns true it has taken this call, and none of the screen's own
  // routines run.
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineFadeIn:
      if (!stepFadeIn(0)) break;
      // Input opens only once the fade-in is complete. draw() uses the same flag to hold back the
      // cursor sprite, the countdown and the button guide.
      mbInput = 1;
      setRoutine(kRoutineInput);
      break;
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineExit:
      stepExit();
      break;
    default:
      // The order matters: stepDemoStart claims only its own three routines and returns false for
      // the rest, such as kRoutineFadeFull, which then go to the start-up step.
      if (!stepDemoStart(*this, kRoutineDemoFade, kTrialFadeSeconds, true)) stepStartUpRoutine();
      break;
  }
}

void uIdTrial00::stepInput() {
  const bool show = trial::isShowMode();
  const f32 dt = startUpPage::frameSeconds();
  // The countdown runs before the cursor check, so moving the cursor doesn't stop it. If it
  // expires during a cursor animation, the choice is taken on the first call after the animation
  // ends.
  if (show) mShowCountdown -= dt;
  if (mCursorAnim > 0.0f) {
    mCursorAnim = std::max(mCursorAnim - dt, 0.0f);
    return;
  }
  const u32 trg = startUpPage::trigger(*this);
  // An expired countdown takes whichever row is chosen at that moment. Outside show mode the
  // countdown neither runs nor counts.
  if (startUpPage::hasDecide(trg) || (show && mShowCountdown <= 0.0f)) {
    decide();
    return;
  }
  if (!show && startUpPage::hasCancel(trg)) {
    const cGameSys* game = startUpPage::game();
    // Cancel returns to a different camera page depending on how the demo was entered. Show mode
    // never gets here, so a booth can't be backed out of with cancel.
    if (game && game->mPlayMenuNo == trial::kDemoMenuOnline) {
      playSe64();
      setTopMenuCamera(kPageLeave, kPageDemoNext);
    } else {
      playSe78();
      setTopMenuCamera(kPageLeave, kPageDemoMain);
    }
    mCancel = mCancelled = 1;
    setRoutine(kRoutineFadeFull);
    return;
  }
  const s32 choice = stepTwoWay(mChoice, trg);
  if (choice == mChoice) return;
  mChoice = choice;
  mCursorAnim = kCursorSeconds;
  playSe66();
}

// The chosen row's chapter number and start values: its stage from the
// start, its progress number and the two players' loadouts.
void uIdTrial00::decide() {
  playSe70();
  mDecided = 1;
  mbInput = 0;
  // One timer serves two purposes: stepExit counts it down to leave, and drawRow feeds it to the
  // blink of the chosen name while mDecided is set.
  mTimer = kExitSeconds;
  trial::writeDemoStart(mChoice, true);
  setRoutine(kRoutineExit);
}

// After the exit time an online demo (or an online booth) fades this screen
// out for the lobby; an offline one fades the whole picture and starts.
void uIdTrial00::stepExit() {
  mTimer -= startUpPage::frameSeconds();
  if (mTimer > 0.0f) return;
  mDecided = 0;
  bool online;
  // In show mode the stored role decides, with 0 meaning offline. Otherwise the play menu number
  // decides, and a missing game system counts as offline.
  if (trial::isShowMode()) {
    online = trial::showSetup().mRole != 0;
  } else {
    const cGameSys* game = startUpPage::game();
    online = game && game->mPlayMenuNo != trial::kDemoMenuOffline;
  }
  setRoutine(online ? u8(kRoutineFadeFull) : u8(kRoutineDemoFade));
}

void uIdTrial00::drawRow(s32 row, u8 alpha) {
  const trial::DemoRow& r = trial::demoRow(row);
  // t falls to 0 after a move, and at 0 both rows are at rest. At t = 0.1 each row's formulas give
  // the other row's rest values: the chosen name's size is 36 - 6 = 30 and its marker alpha 255 -
  // 95 = 160. The two rows thus appear to trade places without a jump.
  const f32 t = std::clamp(mCursorAnim, 0.0f, kCursorSeconds);
  const bool chosen = row == mChoice;
  char name[16];
  std::snprintf(name, sizeof name, "e3_%03x", 7 + row);
  showNodeAlpha(name, toAlpha(chosen ? 255.0f - 2550.0f * t : 2550.0f * t));
  // The numbers run the other way here and are hexadecimal: row 0 gives "e3_00c" and row 1
  // "e3_00b", while the names above give "e3_007" and "e3_008".
  std::snprintf(name, sizeof name, "e3_%03x", 12 - row);
  showNodeAlpha(name, toAlpha(chosen ? 255.0f - 950.0f * t : 160.0f + 950.0f * t));
  std::snprintf(name, sizeof name, "null_%02d", row);
  const Colour white{0xFF, 0xFF, 0xFF, 0xFF};
  setNodeColorScale(name, &white, chosen ? 1.0f - 3.0f * t : 0.7f + 3.0f * t);

  const f32 shift = f32(r.nameShift);
  // At rest the chosen name stands at nameX and the other one at nameX + nameShift. With a shift
  // of 44, the chosen name is 22 columns of pixels away at t = 0.05 and reaches nameX at t = 0.
  const s32 x = r.nameX + s32(chosen ? 10.0f * shift * t : shift * (1.0f - 10.0f * t));
  const s32 size = s32(chosen ? 36.0f - 60.0f * t : 30.0f + 60.0f * t);
  const u8 red = toAlpha(chosen ? 255.0f - 950.0f * t : 160.0f + 950.0f * t);
  const u8 other = toAlpha(chosen ? 1600.0f * t : 160.0f - 1600.0f * t);
  u8 a = alpha;
  if (chosen && mDecided) a = u8(u32(a) * calcBlinkAlpha(mTimer) / 255);
  const Colour colour{other, other, red, a};
  // Subtracting half the size keeps the middle of the text at 572 while it grows: size 30 starts
  // at 557 and size 36 at 554.
  drawMessageCentered(size, x, 572 - size / 2, &colour, r.nameMessage, kTextLayer);
}

void uIdTrial00::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 a = fadeAlpha(*this, 0);
  // Everything is already hidden at this point, so returning at alpha 0 leaves an empty screen.
  if (a == 0) return;
  setRootAlpha(a);
  static constexpr const char* kFixed[] = {"e3_000", "e3_001", "e3_002", "e3_003", "e3_004", "e3_005",
                                           "e3_009", "e3_00a", "e3_00d", "e3_00e", "e3_013"};
  showNodes(kFixed, sizeof kFixed / sizeof kFixed[0]);
  char name[16];
  std::snprintf(name, sizeof name, "e3_%03d", languagePicture(getLanguage()));
  showNode(name);
  for (s32 row = 0; row < trial::kDemoRowNum; ++row) drawRow(row, a);
  if (!mbInput) return;
  // The cursor sprite rests while the rows change places. Its name is hexadecimal as well: choice
  // 0 gives "e3_012" and choice 1 "e3_011".
  if (mCursorAnim <= 0.0f) {
    std::snprintf(name, sizeof name, "e3_%03x", 18 - mChoice);
    showNode(name);
  }
  if (trial::isShowMode()) {
    drawCountdown(*this, mShowCountdown);
    drawButtonGuide(kShowGuide);
  } else {
    drawButtonGuide(0);
  }
}

// ---- The language and pad-type page

void uIdTrial02::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  sInfoMan* info = startUpPage::info();
  // The page offers two languages, so any language other than 0 opens on choice 1. The pad type
  // below is reduced in the same way.
  mLanguageChoice = info && info->getLiveSystemInfo().mLive.mLanguage != 0 ? 1 : 0;
  mPadChoice = info && info->getSettingWord(sInfoMan::kCtrlType) != 0 ? 1 : 0;
}

s32 uIdTrial02::moveChoice(s32 choice) const { return stepTwoWay(choice, startUpPage::trigger(*this)); }

// Either page's choice is taken: the page's layout animation runs again
// while the exit time counts.
void uIdTrial02::take() {
  playSe70();
  mDecided = 1;
  mbInput = 0;
  mTimer = kExitSeconds;
}

void uIdTrial02::move() {
  if (uIdScreens::runScript(*this)) return;
  const f32 dt = startUpPage::frameSeconds();
  switch (getRoutine()) {
    case kRoutineStart:
      mCursorAnim = 0;
      mPage = kPageLanguage;
      mbInput = 0;
      mCountdown = kLanguageSeconds;
      // Two fades are in use: fade 0 drives the whole screen through the root alpha, and fade 1
      // only the contents of the current page. That lets the page change while the background
      // stays.
      resetFade(0);
      resetFade(1);
      setRoutine(kRoutineFadeIn);
      break;
    case kRoutineFadeIn:
      // Both fades advance together, but only fade 0 decides when input opens.
      stepFadeIn(1);
      if (!stepFadeIn(0)) break;
      mbInput = 1;
      setRoutine(kRoutineInput);
      break;
    case kRoutineInput:
      stepLanguage();
      break;
    case kRoutineLanguageExit:
      mTimer -= dt;
      if (mTimer > 0.0f) break;
      setFadeFull(1);
      setLayoutPause(true);
      setRoutine(kRoutineLanguageOut);
      break;
    case kRoutineLanguageOut:
      if (!stepFadeOut(1)) break;
      // The language changes only after the page has faded out, so the texts on it don't switch
      // while they can be seen.
      if (sInfoMan* info = startUpPage::info()) info->setLanguage(mLanguageChoice);
      if (sMessage* messages = sMessage::get()) messages->requestLanguage(mLanguageChoice);
      setRoutine(kRoutinePadStart);
      break;
    case kRoutinePadStart:
      mCursorAnim = 0;
      mPage = kPagePad;
      mbInput = 0;
      mCountdown = kPadSeconds;
      // mDecided stays set through the language page's fade-out to keep its "_out" sprite, and is
      // cleared here so that the pad page doesn't start out blinking.
      mDecided = 0;
      resetFade(1);
      setRoutine(kRoutinePadIn);
      break;
    case kRoutinePadIn:
      if (!stepFadeIn(1)) break;
      setLayoutPause(false);
      mbInput = 1;
      setRoutine(kRoutinePadInput);
      break;
    case kRoutinePadInput:
      stepPad();
      break;
    case kRoutinePadExit:
      mTimer -= dt;
      if (mTimer > 0.0f) break;
      mDecided = 0;
      // A game type other than 0 starts the demo straight from this page; type 0 closes the page
      // with its own fades instead.
      setRoutine(trial::showSetup().mGameType != 0 ? kRoutineDemoFade : kRoutineClose);
      break;
    case kRoutineClose:
      setFadeFull(0);
      setFadeFull(1);
      setRoutine(kRoutineCloseOut);
      break;
    case kRoutineCloseOut:
      stepFadeOut(1);
      if (stepFadeOut(0)) setRoutine(kRoutineClosed);
      break;
    case kRoutineClosed:
      mDone = 1;
      break;
    default:
      stepDemoStart(*this, kRoutineDemoFade, kTrialFadeSeconds, true);
      break;
  }
}

void uIdTrial02::stepLanguage() {
  mCountdown -= startUpPage::frameSeconds();
  // Time running out counts as a decision for the current choice. Cancel isn't read on either
  // page.
  if (startUpPage::hasDecide(startUpPage::trigger(*this)) || mCountdown <= 0.0f) {
    // Lets the layout animation run for the exit; it is paused again when the exit time is over.
    setLayoutPause(false);
    take();
    setRoutine(kRoutineLanguageExit);
    return;
  }
  const s32 choice = moveChoice(mLanguageChoice);
  if (choice == mLanguageChoice) return;
  mLanguageChoice = choice;
  playSe66();
}

void uIdTrial02::stepPad() {
  const f32 dt = startUpPage::frameSeconds();
  mCountdown -= dt;
  // Pad choices animate, unlike language choices, and input is ignored until the animation ends.
  // The countdown above keeps running meanwhile, so an expiry is acted on just afterwards.
  if (mCursorAnim > 0.0f) {
    mCursorAnim = std::max(mCursorAnim - dt, 0.0f);
    return;
  }
  if (startUpPage::hasDecide(startUpPage::trigger(*this)) || mCountdown <= 0.0f) {
    // The control type is stored at once on the decision, while the language waits for its page to
    // fade out.
    if (sInfoMan* info = startUpPage::info()) info->setCtrlType(mPadChoice == 1 ? kPadControlType : 0);
    take();
    setRoutine(kRoutinePadExit);
    return;
  }
  const s32 choice = moveChoice(mPadChoice);
  if (choice == mPadChoice) return;
  mPadChoice = choice;
  mCursorAnim = kCursorSeconds;
  playSe66();
}

void uIdTrial02::drawLanguagePage(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  drawTextCenteredXY(45, 640, 90, &white, "Language Select", kTextLayer);
  drawMessageCenteredXY(36, 640, 585, &white, 1379, kTextLayer);
  for (const char* name : {"title_base_01", "title_base_02", "title_base_03"}) showNodeAlpha(name, alpha);
  char name[16];
  std::snprintf(name, sizeof name, mDecided ? "sel_%02x_out" : "sel_%02x", mLanguageChoice + 1);
  showNodeAlpha(name, alpha);
  // Each pair is a message number and the x position it is centred on.
  static constexpr s32 kChoices[2][2] = {{1378, 440}, {1372, 840}};
  for (s32 c = 0; c < 2; ++c) {
    const bool chosen = c == mLanguageChoice;
    Colour colour;
    makeItemColor(&colour, chosen, alpha, 0);
    drawMessageCenteredXY(chosen ? 36 : 30, kChoices[c][1], 350, &colour, kChoices[c][0], kTextLayer);
  }
}

void uIdTrial02::drawPadPage(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  drawTextCenteredXY(45, 640, 90, &white, "Pad Type Select", kTextLayer);
  drawMessageCenteredXY(36, 640, 585, &white, 1358, kTextLayer);
  const bool english = getLanguage() != 0;
  static constexpr const char* kSprites[2] = {"l", "r"};
  static constexpr const char* kImages[2][2] = {{"ja_360", "jd_360"}, {"ea_360", "ed_360"}};
  const f32 t = std::clamp(mCursorAnim, 0.0f, kCursorSeconds);
  for (s32 c = 0; c < 2; ++c) {
    const bool chosen = c == mPadChoice;
    // The same two nodes serve both languages; only the images copied onto them differ. Any
    // language other than 0 takes the second set.
    copyNodeImage(kSprites[c], kImages[english ? 1 : 0][c]);
    // As in the stage choice, the two states meet at t = 0.1: brightness 255 - 105 = 150 and scale
    // 1 - 0.15 = 0.85. The brightness also scales the alpha, so the pad not chosen is more
    // transparent as well as darker.
    const u8 g = toAlpha(chosen ? 255.0f - 1050.0f * t : 150.0f + 1050.0f * t);
    const Colour colour{g, g, g, u8(u32(g) * alpha / 255)};
    setNodeColorScale(kSprites[c], &colour, chosen ? 1.0f - 1.5f * t : 0.85f + 1.5f * t);
  }
  if (t > 0.0f) return;
  char name[16];
  std::snprintf(name, sizeof name, "sel_%02x", mPadChoice + 4);
  showNodeAlpha(name, mDecided ? u8(u32(alpha) * calcBlinkAlpha(mTimer) / 255) : alpha);
  if (mbInput) {
    // The arrow shows the direction that is still open: right from choice 0, left from choice 1.
    std::snprintf(name, sizeof name, "cursor_%c", mPadChoice == 0 ? 'r' : 'l');
    showNodeAlpha(name, alpha);
  }
}

void uIdTrial02::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 a = fadeAlpha(*this, 0);
  if (a == 0) return;
  setRootAlpha(a);
  showNode("back");
  // Fade 1 goes only to the page contents, so "back" stays visible while the language page gives
  // way to the pad page.
  const u8 b = fadeAlpha(*this, 1);
  if (mPage == kPageLanguage)
    drawLanguagePage(b);
  else
    drawPadPage(b);
  if (!mbInput) return;
  drawCountdown(*this, mCountdown);
  drawButtonGuide(kShowGuide);
}

// ---- The advertisement

const char* uIdTrial05::languageSuffix(s32 language) {
  // Languages 1 and 2 share the "_e" pictures. This suffix is for pictures 2 to 4; picture 1
  // follows the region instead.
  static constexpr const char* kSuffixes[sInfoMan::kLanguageNum] = {"", "_e", "_e", "_f", "_s", "_i", "_ru", "_po", "_cz"};
  return kSuffixes[language >= 0 && language < sInfoMan::kLanguageNum ? language : 0];
}

const char* uIdTrial05::regionSuffix(u32 region) { return region == 0 ? "" : "_e"; }

void uIdTrial05::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
}

void uIdTrial05::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart:
      mAdTimer = kShowSeconds;
      setRoutine(kRoutineWait);
      break;
    case kRoutineWait:
      // No pad input is read here, so the picture stays for its full time.
      mAdTimer -= startUpPage::frameSeconds();
      if (mAdTimer <= 0.0f) setRoutine(kRoutineFade);
      break;
    default:
      stepDemoStart(*this, kRoutineFade, kFadeSeconds, false);
      break;
  }
}

void uIdTrial05::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const cNoxMainState* main = cNoxMainState::get();
  char name[24];
  // Without a main state region 1 is assumed, which gives "ad_e_01".
  std::snprintf(name, sizeof name, "ad%s_01", regionSuffix(main ? main->getRegion() : 1));
  showNode(name);
  const char* suffix = languageSuffix(getLanguage());
  for (s32 n = 2; n <= 4; ++n) {
    std::snprintf(name, sizeof name, "ad%s_%02d", suffix, n);
    showNode(name);
  }
}

// ---- The online demo's role choice

void uIdTrial01::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  // Opens on the role chosen last time, and the rule is read back in the same way. Both clamps
  // cover stored values that match no entry.
  mCursor = startUpPage::clampChoice(trial::showSetup().mRole, 0, kEntryNum - 1);
  const cGameSys* game = startUpPage::game();
  mRuleValue = startUpPage::clampChoice(game ? game->getRuleWord(1) : 0, 0, 1);
  mHelpOffset = 2;
}

void uIdTrial01::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineExit:
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      // The camera moves once the blink is over, right before the closing fade begins.
      setTopMenuCamera(kPageDemoNext, kPageLeave);
      mDecided = 0;
      setRoutine(kRoutineClose);
      break;
    default:
      if (!stepClose(*this, kRoutineClose)) stepStartUpRoutine();
      break;
  }
}

// Host (1) or guest (2) ends the screen with the rule; the rule entry only
// takes left and right.
void uIdTrial01::stepInput() {
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg)) {
    if (mCursor == 0) return;
    // Role and rule are stored only on a decision, so cancelling leaves the earlier values. The
    // cursor is the role number: 1 makes the lobby open as host, 2 as guest.
    trial::showSetup().mRole = mCursor;
    if (cGameSys* game = startUpPage::game()) game->setRuleWord(1, mRuleValue);
    playSe76();
    mDecided = 1;
    mTimer = kExitSeconds;
    setRoutine(kRoutineExit);
    return;
  }
  if (startUpPage::hasCancel(trg)) {
    playSe78();
    mCancel = mCancelled = 1;
    setTopMenuCamera(kPageDemoNext, kPageDemoMain);
    setRoutine(kRoutineClose);
    return;
  }
  const s32 cursor = moveMenuCursor(mCursor, kEntryNum);
  // A cursor move ends the step, so one press can't both leave the rule entry and change its
  // value.
  if (cursor != mCursor) {
    mCursor = cursor;
    playSe66();
    return;
  }
  if (mCursor != 0) return;
  const s32 value = stepTwoWay(mRuleValue, trg);
  if (value == mRuleValue) return;
  mRuleValue = value;
  playSe67();
}

void uIdTrial01::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  showTitleBase(996);
  static constexpr s32 kLabels[kEntryNum] = {997, 1924, 1925};
  static constexpr s32 kXs[kEntryNum] = {370, 640, 640};
  static constexpr s32 kYs[kEntryNum] = {200, 300, 350};
  static constexpr s32 kBars[kEntryNum] = {2, 4, 5};
  const s32 valueMessage = mRuleValue == 0 ? 1000 : 999;
  for (s32 e = 0; e < kEntryNum; ++e) {
    const bool selected = e == mCursor;
    Colour colour;
    // Only the selected entry blinks, and only after the decision; the others keep full alpha.
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    const f32 scale = getItemScale(selected);
    if (e == 0) {
      drawMenuMessage(kLabels[0], kXs[0], kYs[0], &colour, scale);
      drawMenuMessage(valueMessage, 830, kYs[0], &colour, scale);
    } else {
      drawMessageScaled(kLabels[e], kXs[e], kYs[e], &colour, scale);
    }
    // The rule's wide bar stands on its own (below); host and guest take
    // a bar fitted to their word under the cursor.
    if (e != 0) fitBarToMessage(kBars[e], kLabels[e], selected, kYs[e]);
  }
  showNodeAlpha("bar_02", getFadeAlpha(0));
  // The arrow points to the rule value that can still be taken: left from 1, right from 0.
  if (mCursor == 0) showNodeAlpha(mRuleValue == 1 ? "left_02" : "right_02", getFadeAlpha(0));
  static constexpr s32 kHelp[kEntryNum] = {0, 1928, 1929};
  drawTitleMessage(mCursor == 0 ? (mRuleValue == 0 ? 1003 : 1002) : kHelp[std::clamp(mCursor, 0, kEntryNum - 1)], 525);
  drawButtonGuide(0);
}

// ---- The online demo's lobby

namespace {

// The main system's save and load states: the lobby stands still in them.
constexpr u32 kStorageBusyFlags = 0x100 | 0x400;
constexpr s32 kBoxNone = 0, kBoxBusy = 1, kBoxGuestFound = 18, kBoxGuestLeft = 21, kBoxUnusable = 32,
              kBoxTrouble = 33;
constexpr s32 kLobbyGuide = 10;
constexpr s32 kWaitingY = 552, kWaitingSize = 36;
// The host plays the first character's slot; the guest joins in the second.
constexpr u32 kHostPartnerMask = 0x2;
constexpr u32 kPlayerSlotNum = 4;

sNoxNetwork* lobbyNet() { return sNoxNetwork::get(); }

bool isNetworkIdle() {
  const sNoxNetwork* net = lobbyNet();
  // No network object counts as idle, so the settling routines don't wait for a task that can't
  // end.
  return !net || !net->isSessionTaskBusy();
}

// The co-op layer's mark of a session error.
bool hasTrouble() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->getStatusFlag() & sNoxNetwork::kStatusSessionFailed) != 0;
}

bool isSignedInOnline() {
  const sNetworkLibraryXbox* library = sNetworkLibraryXbox::getXbox();
  return library && library->isSignedInOnline();
}

}  // namespace

s32 uIdTrial03::waitingMessage(s32 rule, s32 role) {
  // The first index is the rule and the second the role: rule 0 gives 1895 to the host and 1863 to
  // the guest, rule 1 gives 1897 and 1898.
  static constexpr s32 kMessages[2][2] = {{1895, 1863}, {1897, 1898}};
  return kMessages[rule != 0 ? 1 : 0][role != kRoleHost ? 1 : 0];
}

void uIdTrial03::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const sStorage* storage = sStorage::getBase();
  mJoinRequest = storage && storage->mbInvitationTaken ? 1 : 0;
  mbLoweredBox = 1;
  const cGameSys* game = startUpPage::game();
  mRuleValue = game && game->getRuleWord(1) != 0 ? 1 : 0;
  // Any stored role other than 1 opens as guest, including 0 when no role was chosen.
  mRole = trial::showSetup().mRole == 1 ? kRoleHost : kRoleGuest;
  mbWaiting = 0;
  mRetryTimer = 0;
}

void uIdTrial03::move() {
  if (uIdScreens::runScript(*this)) return;
  // The menu steps draw their own box; the band flag tells whether one did.
  mbBand = 0;
  const cNoxMainState* main = cNoxMainState::get();
  // While a save or load runs, the routine stands still and its timers with it, but the message
  // box is still drawn.
  if (!main || !(main->mSystemFlag & kStorageBusyFlags)) stepRoutine();
  if (!mbBand) drawMessageBox();
}

void uIdTrial03::stepRoutine() {
  const u32 trg = startUpPage::trigger(*this);
  const bool trouble = hasTrouble();
  switch (getRoutine()) {
    case kRoutineStart:
      resetFade(0);
      setRoutine(kRoutineFadeIn);
      break;
    case kRoutineFadeIn:
      if (!stepFadeIn(0)) break;
      // A new routine starts the menu steps from their first sub-step.
      if (mRole == kRoleHost) {
        // The host role is tested first, so a pending join request counts only for a guest. For a
        // guest the request goes ahead of the rule.
        setRoutine(kRoutineHostOpen);
      } else if (mJoinRequest) {
        setRoutine(kRoutineRequestJoin);
      } else if (mRuleValue == 1) {
        mbWaiting = 1;
        setRoutine(kRoutineInviteWait);
      } else {
        setRoutine(kRoutineGuestSearch);
      }
      break;
    case kRoutineHostOpen: {
      // The network steps share a result convention: negative is failure, 0 means still running,
      // and positive is done.
      const s32 r = stepStartCampaignSession();
      if (r < 0) {
        setRoutine(kRoutineFailed);
      } else if (r > 0) {
        mbWaiting = 1;
        setRoutine(kRoutineHostWait);
      }
      break;
    }
    case kRoutineHostWait:
      stepHostWait(trouble, trg);
      break;
    case kRoutineHostMeet:
      stepHostMeet(trouble);
      break;
    case kRoutineHostLeft:
      if (trouble) {
        failTrouble();
      } else if (startUpPage::hasDecide(trg)) {
        playSe69();
        // The host goes back to waiting, not to kRoutineHostOpen, so no second session is started.
        mBoxKind = kBoxNone;
        // Waiting again for the next guest.
        mbWaiting = 1;
        setRoutine(kRoutineHostWait);
      }
      break;
    case kRoutineGuestSearch:
      stepGuestSearch();
      break;
    case kRoutineGuestRetry:
      stepGuestRetry(trouble, trg);
      break;
    case kRoutineGuestJoin: {
      const s32 r = stepSearchAndJoin();
      // -2 is not treated as a failure: the guest waits out the retry time and searches again. -1
      // ends the lobby.
      if (r == -2) {
        mbWaiting = 1;
        mRetryTimer = kRetrySeconds;
        setRoutine(kRoutineGuestRetry);
      } else if (r == -1) {
        setRoutine(kRoutineFailed);
      } else if (r > 0) {
        setRoutine(kRoutineGuestJoined);
      }
      break;
    }
    case kRoutineGuestJoined:
      stepGuestJoined();
      break;
    case kRoutineRequestJoin: {
      const s32 r = stepQuickJoin();
      if (r == 0) break;
      // The invitation mark is cleared on success and failure alike, so the next opening of the
      // lobby doesn't try the same invitation again.
      if (sStorage* storage = sStorage::getBase()) storage->mbInvitationTaken = 0;
      if (r < 0)
        setRoutine(kRoutineFailed);
      else if (takeFirstResult())
        setRoutine(kRoutineGuestJoined);
      else
        refuseResult();
      break;
    }
    case kRoutineInviteWait:
      // This routine starts no search or join of its own; it shows the waiting text until cancel.
      if (!startUpPage::hasCancel(trg)) break;
      mbWaiting = 0;
      setRoutine(kRoutineLeave);
      break;
    case kRoutineTrouble:
      if (!startUpPage::hasDecide(trg)) break;
      playSe69();
      setRoutine(kRoutineTroubleSettle);
      break;
    case kRoutineTroubleSettle:
      // A running session task must end first, because the way out clears the session state.
      if (!isNetworkIdle()) {
        mBoxKind = kBoxBusy;
        break;
      }
      mBoxKind = kBoxNone;
      setRoutine(kRoutineFailed);
      break;
    case kRoutineCancelSettle:
      // Leads to kRoutineLeave, not kRoutineFailed, so a cancel skips the camera move and
      // mBackToTop.
      if (isNetworkIdle()) setRoutine(kRoutineLeave);
      break;
    case kRoutineDemoFade:
    case kRoutineDemoWait:
    case kRoutineDemoStarted:
      stepDemoStart(*this, kRoutineDemoFade, kTrialFadeSeconds, true);
      break;
    default:
      stepLeave();
      break;
  }
}

// The host waits for a member to come in; cancel ends the session.
void uIdTrial03::stepHostWait(bool trouble, u32 trg) {
  sNoxNetwork* net = lobbyNet();
  // Trouble is checked before cancel, so when both come together the player sees the error box.
  if (trouble) {
    mbWaiting = 0;
    failTrouble();
    return;
  }
  if (startUpPage::hasCancel(trg)) {
    if (net) net->startSessionTask(0);
    mBoxKind = kBoxBusy;
    mbWaiting = 0;
    setRoutine(kRoutineCancelSettle);
    return;
  }
  const s32 member = net ? net->findOtherMember(nullptr) : -1;
  // Rejects both the -1 for nobody found and any number past the member table before it is used as
  // an index.
  if (member < 0 || member >= s32(sNoxNetwork::kMemberMax)) return;
  mBoxKind = kBoxGuestFound;
  cGameSys* game = startUpPage::game();
  const sNoxNetwork::Member* entry = net->getMember(member);
  if (game) {
    game->mJoinMember = member;
    // The copy length is that of the destination, so a member's record must be at least as long as
    // mSessionSettings.
    if (entry) std::memcpy(game->mSessionSettings, entry->mRecord, sizeof game->mSessionSettings);
  }
  mbWaiting = 0;
  setRoutine(kRoutineHostMeet);
}

// The guest found: once co-op play is up the session closes to others and
// the demo starts; a guest gone shows box 21.
void uIdTrial03::stepHostMeet(bool trouble) {
  if (trouble) {
    failTrouble();
    return;
  }
  sNoxNetwork* net = lobbyNet();
  cGameSys* game = startUpPage::game();
  // Presence is checked on every call, also while waiting for mOnlineSession, so a guest who
  // leaves before play is up is noticed. A missing network or game system ends in the same box.
  if (net && game && net->isMemberPresent(game->mJoinMember)) {
    if (!game->mOnlineSession) return;
    net->forwardHostRequest(true);
    game->mActiveMask = kHostPartnerMask;
    setRoutine(kRoutineDemoFade);
    return;
  }
  mBoxKind = kBoxGuestLeft;
  mbWaiting = 0;
  setRoutine(kRoutineHostLeft);
}

void uIdTrial03::stepGuestSearch() {
  const s32 r = stepOnlineCheck();
  if (r < 0) {
    setRoutine(kRoutineFailed);
    return;
  }
  if (r == 0) return;
  const sNoxNetwork* net = lobbyNet();
  if (net && net->getListedCount() > 0) {
    if (takeFirstResult())
      setRoutine(kRoutineGuestJoin);
    else
      refuseResult();
    return;
  }
  mbWaiting = 1;
  // Nothing was listed, so the search pauses for the retry time; stepGuestRetry then comes back to
  // this routine.
  mRetryTimer = kRetrySeconds;
  setRoutine(kRoutineGuestRetry);
}

// Between searches: signed out or trouble fails, cancel leaves, else the
// next search after the retry time.
void uIdTrial03::stepGuestRetry(bool trouble, u32 trg) {
  sNoxNetwork* net = lobbyNet();
  if (!isSignedInOnline() || trouble) {
    // The session is asked to close before either way out, and the routine that follows waits
    // until the network is idle.
    if (net) net->requestCloseSession();
    mbWaiting = 0;
    failTrouble();
    return;
  }
  if (startUpPage::hasCancel(trg)) {
    if (net) net->requestCloseSession();
    mBoxKind = kBoxBusy;
    mbWaiting = 0;
    setRoutine(kRoutineCancelSettle);
    return;
  }
  mRetryTimer -= startUpPage::frameSeconds();
  if (mRetryTimer > 0.0f) return;
  mbWaiting = 0;
  setRoutine(kRoutineGuestSearch);
}

// Joined: the host hears the start, and the session's words name the
// guest's slot and the host's session name.
void uIdTrial03::stepGuestJoined() {
  sNoxNetwork* net = lobbyNet();
  cGameSys* game = startUpPage::game();
  u8 text[cGameSys::kNameBytes] = {};
  std::memcpy(text, mFoundText, sizeof text);
  if (net) net->sendSessionType5();
  if (game) {
    // Slot 1 gives mask 0x2. The shift relies on takeFirstResult, which stores only slots below 4
    // in mFoundSlot.
    game->mActiveMask = 1u << mFoundSlot;
    game->setSlotCaps(mFoundSlot, text);
    if (net) net->storeMemberRecord(game->mHostIndex, text, sizeof text);
  }
  setRoutine(kRoutineDemoFade);
}

// Looks at result 0 only and returns whether it names a valid slot. The stage, main player and
// session text are written before that test, so they stay written when the result is refused.
bool uIdTrial03::takeFirstResult() {
  const sNoxNetwork* net = lobbyNet();
  if (!net) return false;
  // Only the stage of row 0 is compared; any other value selects row 1.
  const s32 choice = net->getResultAttr6(0) == u32(trial::kDemoRows[0].stage) ? 0 : 1;
  trial::writeDemoStart(choice, false);
  if (sInfoMan* info = startUpPage::info()) {
    // writeDemoStart has released its own guard by now, so the lock is taken anew for this one
    // field.
    auto guard = info->lock();
    info->getLiveGameInfo().mProgress.mMainPlayer = 1;
  }
  net->copyResultText(mFoundText, kFoundTextBytes - 1, 0);
  mFoundText[kFoundTextBytes - 1] = '\0';
  const u32 slot = net->getResultByte(0);
  // A slot out of range is stored as 0 and reported through the return value: slot 5 gives
  // mFoundSlot 0 and false.
  mFoundSlot = u8(slot < kPlayerSlotNum ? slot : 0);
  return slot < kPlayerSlotNum;
}

// A result that names no player slot is not joined: its box, and the
// failure once acknowledged.
void uIdTrial03::refuseResult() {
  if (sNoxNetwork* net = lobbyNet()) net->requestCloseSession();
  mbWaiting = 0;
  mBoxKind = kBoxUnusable;
  // From here the player acknowledges the box, the network settles, and the lobby ends through
  // kRoutineFailed.
  setRoutine(kRoutineTrouble);
}

void uIdTrial03::failTrouble() {
  mBoxKind = kBoxTrouble;
  setRoutine(kRoutineTrouble);
}

// The failure's pair and byte, then the way out of either ending.
void uIdTrial03::stepLeave() {
  switch (getRoutine()) {
    case kRoutineFailed:
      // The camera move and mBackToTop belong to a failure alone. The fall-through then runs the
      // clean-up that a plain leave needs as well.
      setTopMenuCamera(kPageDemoNext, kPageDemoMain);
      mBackToTop = 1;
      [[fallthrough]];
    case kRoutineLeave:
      // The session state and member indices are reset before the fade, so they are already clear
      // when mDone is set.
      if (sNoxNetwork* net = lobbyNet()) net->clearSessionState();
      if (cGameSys* game = startUpPage::game()) game->mHostIndex = game->mMemberIndex = 0;
      mBoxKind = kBoxNone;
      mCancel = mCancelled = 1;
      setFadeFull(0);
      setRoutine(kRoutineLeaveOut);
      break;
    case kRoutineLeaveOut:
      if (stepFadeOut(0)) setRoutine(kRoutineLeft);
      break;
    case kRoutineLeft:
      mDone = 1;
      break;
    default:
      break;
  }
}

void uIdTrial03::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 a = fadeAlpha(*this, 0);
  showNodeAlpha("pic_selbk", a);
  // The own character's set: the host's is the first character's.
  const s32 set = mRole == kRoleHost ? 1 : 2;
  char name[32];
  // The empty part names the base sprite: the host's set is "chara_01", "chara_01_s", "chara_01_a"
  // and "chara_01_b".
  for (const char* part : {"", "_s", "_a", "_b"}) {
    std::snprintf(name, sizeof name, "chara_%02d%s", set, part);
    showNodeAlpha(name, a);
  }
  std::snprintf(name, sizeof name, "chara_%02d_title%s", set, trial::titleSuffix(getLanguage()));
  showNodeAlpha(name, a);
  if (!mbWaiting) return;
  const Colour white{0xFF, 0xFF, 0xFF, a};
  drawMessageCenteredXY(kWaitingSize, 640, kWaitingY, &white, waitingMessage(mRuleValue, mRole), kTextLayer);
  drawButtonGuide(kLobbyGuide);
}

// ---- The split-screen join

void uIdTrial04::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  mJoined = 0;
}

void uIdTrial04::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineExit:
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      mDecided = 0;
      setRoutine(kRoutineDemoFade);
      break;
    default:
      // Each stepper returns false for routines that aren't its own, so the start-up step runs
      // only when neither the demo start nor the closing fade took the call.
      if (!stepDemoStart(*this, kRoutineDemoFade, kTrialFadeSeconds, true) && !stepClose(*this, kRoutineClose))
        stepStartUpRoutine();
      break;
  }
}

// Start on pad 0 or 1, other than the pad that runs the menus, joins it as
// the second player.
void uIdTrial04::stepInput() {
  const sNoxPad* pads = sNoxPad::get();
  // Without a pad object pad 0 counts as the menu pad, which leaves pad 1 as the one that can
  // join.
  const s32 active = pads ? pads->getActivePad() : 0;
  if (startUpPage::hasCancel(startUpPage::trigger(*this))) {
    playSe78();
    mCancel = mCancelled = 1;
    setRoutine(kRoutineClose);
    return;
  }
  for (s32 pad = 0; pad < 2; ++pad) {
    // The menu pad is skipped so that one player can't take both places. If the active pad is
    // neither 0 nor 1, either can join, and pad 0 wins when both press together.
    if (pad == active || !(getMenuTrg(pad) & kStartBit)) continue;
    // The game system and the storage each keep the second pad's number, so both must be set
    // before the demo starts.
    if (cGameSys* game = startUpPage::game()) game->mSecondPadUser = pad;
    if (sNoxStorage* storage = sNoxStorage::get()) storage->mSecondPad = pad;
    mJoined = 1;
    mDecided = 1;
    mTimer = kJoinSeconds;
    setRoutine(kRoutineExit);
    return;
  }
}

void uIdTrial04::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 a = fadeAlpha(*this, 0);
  if (a == 0) return;
  setRootAlpha(a);
  for (const char* name : {"pic_selbk", "pic_selbk_02", "pic_01", "pic_02", "sel_01", "sel_02"}) showNode(name);
  char name[24];
  std::snprintf(name, sizeof name, "title%s", trial::titleSuffix(getLanguage()));
  showNode(name);
  // Joining removes the "black" sprite, the prompt and the guide at once, while the exit timer
  // still runs.
  if (mJoined) return;
  showNode("black");
  const Colour white{0xFF, 0xFF, 0xFF, a};
  drawMessageCenteredXY(36, 640, 524, &white, 1993, kTextLayer);
  drawButtonGuide(10);
}
