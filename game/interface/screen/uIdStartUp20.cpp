// The score-attack entry screen: the entry page and the variant page.
#include "game/interface/screen/uIdStartUp20.h"

#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"

// Runs a two-page menu in which mArg picks the page and the routine number picks the step. Unless
// a script holds the frame, move() refreshes the row masks, runs one step and places the layout's
// nodes, and draw() adds the texts for the same page. A decision first runs through an exit
// routine, which then opens the variant page or starts the closing fade. The variant step writes
// the play kind and variant flag into the shared game settings.
UID_DEFINE_SCREEN(uIdStartUp20, uIdMenu)

namespace {

// The entry and variant tables are read in parallel: one index gives a row's message, its height,
// its cursor value and its bit in the mask.
constexpr s32 kEntryMessages[uIdStartUp20::kEntryNum] = {1912, 1913};
constexpr s32 kEntryYs[uIdStartUp20::kEntryNum] = {482, 548};
constexpr s32 kVariantMessages[uIdStartUp20::kVariantNum] = {1917, 1918, 2328};
constexpr s32 kVariantYs[uIdStartUp20::kVariantNum] = {352, 392, 432};
constexpr s32 kVariantDescriptions[uIdStartUp20::kVariantNum] = {1919, 1920, 2329};
constexpr s32 kEntryFirstBar = 1, kVariantFirstBar = 3;
constexpr s32 kHeading = 1916, kHeadingX = 640, kHeadingY = 96, kHeadingSize = 45;
constexpr s32 kDescriptionY = 527;
constexpr s32 kVariantEx = 2;
constexpr u32 kMaskPlay = 0x1, kMaskLeaderboards = 0x2;
// Bit n opens variant row n. 0x5 opens rows 0 and 2, and adding 0x2 gives 0x7, which opens all
// three.
constexpr u32 kVariantsAlways = 0x5, kVariantOnline = 0x2;

constexpr u32 kEntryBackground = 0xFFA0A0A0, kVariantBackground = 0xFF707070;
constexpr u32 kEntryCharaColour = 0xFFFFFFFF, kVariantCharaColour = 0xFFB2B2B2;

// Splits the word from its low byte upwards, so the top byte becomes the alpha: 0xFFB2B2B2 gives
// 0xB2 three times and alpha 0xFF.
uIdBase::Colour colourOf(u32 word) {
  return uIdBase::Colour{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
}

// The value is not brought into range here; titlePicture() does that before it indexes its tables.
s32 liveLanguage() {
  const sInfoMan* info = sInfoMan::get();
  return info ? const_cast<sInfoMan*>(info)->getLiveSystemInfo().mLive.mLanguage : 0;
}

// Without a storage object the user counts as signed out, which keeps the leaderboards row closed.
bool isSignedInOnline() {
  const sNoxStorage* s = sNoxStorage::get();
  return s && s->isSignedInOnline(s->getActiveUser());
}

}  // namespace

// A language outside the tables is read as language 0. For language 6 the first table gives 0, so
// placeNodes() shows nothing for it, while the second gives 0x30, the node "title_030".
s32 uIdStartUp20::titlePicture(s32 table, s32 language) {
  static constexpr s32 kFirst[skirmMenu::kLanguageNum] = {0x02, 0x02, 0x22, 0x20, 0x26, 0x24, 0, 0, 0};
  static constexpr s32 kSecond[skirmMenu::kLanguageNum] = {0x10, 0x10, 0x23, 0x21, 0x27, 0x25, 0x30, 0x29, 0x28};
  const s32 l = language >= 0 && language < skirmMenu::kLanguageNum ? language : 0;
  return table == 0 ? kFirst[l] : kSecond[l];
}

void uIdStartUp20::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  // Settings words from an earlier run are brought into their ranges.
  mCursor = startUpPage::clampChoice(game ? game->mLeaderboard : 0, 0, kEntryNum - 1);
  // This value matters only when the screen opens straight on the variant page, since
  // stepEntryExit() puts the cursor back to 0 on the way there.
  mVariantCursor = startUpPage::clampChoice(game ? game->mPlayKind : 0, 0, kVariantNum - 1);
  mVariantCount = kVariantNum;
  mCharaMask = skirmMenu::charaMask(skirmMenu::liveCharaWord(false));
}

void uIdStartUp20::updateMasks() {
  const sInfoMan* info = sInfoMan::get();
  // The mask is rebuilt from zero, so a row closes again as soon as its condition fails. An
  // unlocked mode with a signed-out user gives 0x1: play is open and leaderboards is not.
  mEntryMask = 0;
  if (info && (info->getUnlock() & kModeUnlockBit)) mEntryMask |= kMaskPlay;
  if (isSignedInOnline()) mEntryMask |= kMaskLeaderboards;
  // Online is offered while the network link is up: the session comes later.
  mVariantMask = kVariantsAlways | (startUpPage::isNetworkOffline() ? 0 : kVariantOnline);
}

void uIdStartUp20::move() {
  // A script that reports true takes the whole frame: no masks, no input and no placing.
  if (uIdScreens::runScript(*this)) return;
  updateMasks();
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepEntry();
      break;
    case skirmMenu::kRoutineExit:
      stepEntryExit();
      break;
    case kRoutineVariant:
      stepVariant();
      break;
    case kRoutineVariantExit:
      if (!skirmMenu::countExit(*this)) break;
      skirmMenu::playAreaSound(skirmMenu::kSoundDecided);
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    default:
      // The shared routines are told which input routine belongs to this screen, so one opened
      // with mArg set gets the variant page's routine instead of the entry page's.
      skirmMenu::stepRoutine(*this, mArg ? u8(kRoutineVariant) : u8(skirmMenu::kRoutineInput));
      break;
  }
  // Placing comes after the step, so a cursor or page changed in this frame is already shown in
  // it.
  placeNodes();
}

void uIdStartUp20::stepEntry() { skirmMenu::stepEntryPage(*this, kEntryMap, kEntryNum, mEntryMask); }

void uIdStartUp20::stepEntryExit() {
  if (!skirmMenu::countExit(*this)) return;
  if (mCursor == 0) {
    // The page flips only once the exit count has ended, so the entry page stays visible while the
    // decision plays out.
    mArg = 1;
    mVariantCursor = 0;
    setRoutine(kRoutineVariant);
    return;
  }
  skirmMenu::playAreaSound(skirmMenu::kSoundDecided);
  setRoutine(skirmMenu::kRoutineFadeFull);
}

void uIdStartUp20::stepVariant() {
  startUpPage::setMap(kVariantMap, 0);
  const u32 trg = skirmMenu::trigger(*this, -1);
  sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || (id && id->isIdHitUpTo(-1, 0, 0))) {
    // A closed row gives only a sound and leaves the page waiting. While offline the mask is 0x5,
    // so row 1 gives 0x5 >> 1 & 1 = 0 and is refused.
    if (!(mVariantMask >> mVariantCursor & 1)) {
      playSe71();
      return;
    }
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game()) {
      // The ex variant is an offline game with the flag.
      game->mPlayKind = mVariantCursor == kVariantEx ? 0 : mVariantCursor;
      // The flag is written for each variant, so one left from an earlier ex game is cleared. Rows
      // 0, 1 and 2 store kind and flag as 0/0, 1/0 and 0/1.
      game->mVariant = mVariantCursor == kVariantEx ? 1 : 0;
    }
    playSe76();
    skirmMenu::takeDecision(*this, kRoutineVariantExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    playSe64();
    // The page flag and the routine must change together: the flag chooses what is placed and
    // drawn, the routine which input is read.
    mArg = 0;
    setRoutine(skirmMenu::kRoutineInput);
    return;
  }
  s32 cursor = moveMenuCursor(mVariantCursor, kVariantNum);
  // The pointer is asked after the pad and its answer is the one kept.
  cursor = startUpPage::pointed(cursor, kVariantNum, 0);
  if (cursor == mVariantCursor) return;
  mVariantCursor = cursor;
  playSe66();
}

// Closed characters are skipped, so their title nodes stay as hideAllSprites() left them.
void uIdStartUp20::colourCharaTitles(u32 colour) {
  const Colour c = colourOf(colour);
  char name[32];
  for (s32 chara = 0; chara < skirmMenu::kCharaNum; ++chara) {
    if (!skirmMenu::isCharaOpen(mCharaMask, chara)) continue;
    std::snprintf(name, sizeof name, "title_%03x", skirmMenu::charaRow(chara).mTitle);
    setNodeColor(name, &c);
  }
}

// The layout's nodes are placed with the move: the layout may draw while
// the screen does, so the draw only queues texts.
void uIdStartUp20::placeNodes() {
  // The picture is rebuilt from nothing each time, so nodes of the other page cannot linger after
  // a page change.
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  for (const char* name : {"line_000", "cinesco_01", "cinesco_02"}) showNode(name);
  if (!mArg) {
    const Colour back = colourOf(kEntryBackground);
    setNodeColor("haikei_001", &back);
    const s32 language = liveLanguage();
    char name[32];
    for (s32 table = 0; table < 2; ++table) {
      if (const s32 picture = titlePicture(table, language); picture != 0) {
        std::snprintf(name, sizeof name, "title_%03x", picture);
        showNode(name);
      }
    }
    for (const char* fixed : {"title_004", "title_005", "title_011"}) showNode(fixed);
    colourCharaTitles(kEntryCharaColour);
    skirmMenu::placeEntryBars(*this, kEntryMessages, kEntryYs, kEntryNum, kEntryFirstBar, mCursor);
  } else {
    const Colour back = colourOf(kVariantBackground);
    setNodeColor("haikei_001", &back);
    colourCharaTitles(kVariantCharaColour);
    for (const char* fixed : {"mode_006", "mode_00b", "mode_00c", "mode_00d", "mode_00e", "mode_00f"})
      showNode(fixed);
    skirmMenu::placeEntryBars(*this, kVariantMessages, kVariantYs, kVariantNum, kVariantFirstBar, mVariantCursor);
  }
  calcShownPriColors();
}

void uIdStartUp20::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    if (!mArg) {
      // The texts use the same height tables as the bars in placeNodes(), which keeps each label
      // on its bar.
      skirmMenu::drawEntryTexts(*this, kEntryMessages, kEntryYs, kEntryNum, mCursor, mEntryMask);
    } else {
      skirmMenu::drawEntryTexts(*this, kVariantMessages, kVariantYs, kVariantNum, mVariantCursor, mVariantMask);
      const Colour white{0xFF, 0xFF, 0xFF, u8(alpha)};
      drawMessageCenteredXY(kHeadingSize, kHeadingX, kHeadingY, &white, kHeading, kTextLayer);
      drawTitleMessage(kVariantDescriptions[mVariantCursor], kDescriptionY);
    }
    drawButtonGuide(0);
  }
  // The message box is outside the alpha test and so is still drawn while the page is faded out.
  drawMessageBox();
}
