// The versus menu screens made through their class records.
#include "game/interface/screen/uIdVersus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

UID_DEFINE_SCREEN(uIdStartUp30, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp31, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp33, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp34, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp35, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp36, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp37, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp38, uIdMenu)

namespace {

s32 liveLanguage() {
  sInfoMan* info = startUpPage::info();
  return info ? info->getLiveSystemInfo().mLive.mLanguage : 0;
}

bool isSignedInOnline() {
  const sNoxStorage* s = sNoxStorage::get();
  return s && s->isSignedInOnline(s->getActiveUser());
}

bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyOn(key, false);
}

// ---- The entry's.
constexpr s32 kEntryMessages[uIdStartUp30::kEntryNum] = {1912, 1913};
constexpr s32 kEntryYs[uIdStartUp30::kEntryNum] = {545, 590};
constexpr s32 kEntryFirstBar = 1;
constexpr u32 kMaskNetwork = 0x1, kMaskSignedIn = 0x2;

// ---- The session settings'.
constexpr s32 kSettingsTitle = 1991;
constexpr s32 kKindTexts[3] = {1979, 1981, 1980};
constexpr s32 kPlaceX[2] = {382, 896}, kPlaceY[2] = {247, 489}, kPlaceSize = 34;
constexpr s32 kToggleKey = 88;
constexpr u32 kToggleBit = 0x8000;
constexpr s32 kHostPlace = 0;
constexpr s32 kLobbyJoined = 1;
constexpr s32 kTeamsAfterCreate[uIdStartUp31::kPlaceNum] = {0, 1, 1, 0};
constexpr s32 kGuideSettings = 14;
constexpr s32 kMatchPlacesMin = 2;

// ---- The rules picture's.
constexpr u32 kPictureRootPri = 96;
constexpr char kLanguageLetters[] = "jegfsirpc";

// ---- The search conditions'.
constexpr s32 kSearchYs[4] = {250, 300, 350, 450};
constexpr s32 kSearchLabels[4] = {1983, 1955, 1179, 1182};
constexpr s32 kSearchDescriptions[4] = {1984, 1982, 1181, 1183};
constexpr s32 kSearchBars[4] = {2, 4, 6, 8};
constexpr s32 kSearchTitle = 1166, kSearchDescriptionY = 575;
constexpr s32 kLabelX = 370, kValueX = 830;
constexpr s32 kAnyValue = 1168, kSecondValue = 1180;
// The versus kinds' labels, as the session list shows them.
constexpr s32 kRuleLabels[4] = {1956, 1957, 1959, 1960};
constexpr s32 kParamRule = 5, kParamStage = 6, kParamSecond = 2;
constexpr s32 kArrowEntries = 2;  // per value row of the arrow map: left, right

s32 searchValueText(s32 row, s32 value) {
  if (value == 0) return kAnyValue;
  if (row == 0) return kRuleLabels[std::clamp(value - 1, 0, 3)];
  if (row == 1) return skirmMenu::stageName(value - 1);
  return kSecondValue;
}

}  // namespace

// ---- The entry

void uIdStartUp30::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  mCursor = startUpPage::clampChoice(game ? game->mLeaderboard : 0, 0, kEntryNum - 1);
}

void uIdStartUp30::updateMask() {
  mEntryMask = (startUpPage::isNetworkOffline() ? 0 : kMaskNetwork) | (isSignedInOnline() ? kMaskSignedIn : 0);
}

void uIdStartUp30::move() {
  if (uIdScreens::runScript(*this)) return;
  updateMask();
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case skirmMenu::kRoutineExit:
      if (!skirmMenu::countExit(*this)) break;
      skirmMenu::playAreaSound(kSoundDecided);
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
}

void uIdStartUp30::stepInput() {
  // Under the restricting flag only play is taken.
  const bool restricted = (startUpPage::systemFlags() & kRestrictedFlag) != 0;
  skirmMenu::stepEntryPage(*this, kMap, kEntryNum, restricted ? mEntryMask & 1u : mEntryMask);
}

void uIdStartUp30::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    setRootAlpha(u8(alpha));
    char name[16];
    std::snprintf(name, sizeof name, "haikei_%03x", startUpPage::clampChoice(liveLanguage(), 0, 8));
    showNode(name);
    showNode("cinesco_01");
    showNode("cinesco_02");
    skirmMenu::drawEntryPage(*this, kEntryMessages, kEntryYs, kEntryNum, kEntryFirstBar, mCursor, mEntryMask);
    drawButtonGuide(0);
  }
  drawMessageBox();
}

// ---- The session settings

s32 uIdStartUp31::nextKind(const s32 (&kinds)[kPlaceNum], s32 place, bool team) {
  const auto open = [&](s32 p) { return kinds[p] != kKindClosed ? 1 : 0; };
  switch (kinds[place]) {
    case kKindPublic:
      return kKindPrivate;
    case kKindPrivate: {
      // Counted before the change: closing this place must leave enough
      // places for a match.
      const s32 openPlaces = open(0) + open(1) + open(2) - (1 - open(3));
      return !team && openPlaces >= kMatchPlacesMin ? kKindClosed : kKindPublic;
    }
    default:
      return kKindPublic;
  }
}

s32 uIdStartUp31::movedPlace(s32 place, u32 trg) {
  const s32 column = place & 1;
  if (trg & (kDown | kUp)) return place ^ 2;
  if ((trg & kRight) && column == 0) return place + 1;
  if ((trg & kLeft) && column == 1) return place - 1;
  return place;
}

void uIdStartUp31::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  cGameSys* game = startUpPage::game();
  mStage = game ? std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1) : 0;
  mTeam = game && game->isVersusTeam() ? 1 : 0;
  u8 record[cGameSys::kNameBytes] = {};
  std::memcpy(record, "CPU", 3);
  for (s32 p = 0; p < kPlaceNum; ++p) {
    if (game) game->setSlotCaps(p, record);
    mKind[p] = game ? game->mPresence[p] : 0;
  }
  if (sInfoMan* info = startUpPage::info()) {
    info->refreshSigninInfo();
    u8 host[cGameSys::kNameBytes] = {};  // the name cut to fit, NUL-ended
    if (const char* name = info->getUserName()) std::memcpy(host, name, strnlen(name, sizeof host - 1));
    if (game) game->setSlotCaps(kHostPlace, host);
  }
  mCursor = 0;
  mBusy = 1;
  mAutoDecide = game && game->hasMember() ? 1 : 0;
}

void uIdStartUp31::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case kRoutineCreate: {
      const s32 r = stepCreateSession4();
      if (r == 0) break;
      if (r > 0) {
        if (cGameSys* game = startUpPage::game())
          for (s32 p = 0; p < kPlaceNum; ++p) game->setTeamNo(p, kTeamsAfterCreate[p]);
      } else {
        // A refused creation leaves the online flow.
        skirmMenu::setFailed(*this);
        skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
      }
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    }
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
}

void uIdStartUp31::stepInput() {
  if (startUpPage::isNetworkOffline()) {
    mBoxKind = skirmMenu::kBoxNoNetwork;
    mBusy = 1;
    startUpPage::setMap(0, 0);
    setRoutine(skirmMenu::kRoutineError);
    return;
  }
  mBusy = 0;
  startUpPage::setMap(kMap, 0);
  u32 trg = skirmMenu::trigger(*this, -1);
  if (keyHeld(kToggleKey)) trg |= kToggleBit;
  if (skirmMenu::hasDecide(trg) || mAutoDecide || startUpPage::clicked(kHostPlace, kHostPlace, 0)) {
    if (cGameSys* game = startUpPage::game()) {
      for (s32 p = 0; p < kPlaceNum; ++p) {
        game->mPresence[p] = mKind[p];
        game->mVersusState[p] = 0;
      }
      game->mVersusState[kHostPlace] = kLobbyJoined;
    }
    playSe69();
    mBusy = 1;
    setSubStep(0);
    setRoutine(kRoutineCreate);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    mBusy = 1;
    skirmMenu::setCancelled(*this);
    playSe64();
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  const bool clickedOwn = mCursor != kHostPlace && startUpPage::clicked(mCursor, mCursor, 0);
  if (mCursor != kHostPlace && ((trg & kToggleBit) || clickedOwn)) {
    const s32 kind = nextKind(mKind, mCursor, mTeam != 0);
    if (kind != mKind[mCursor]) {
      mKind[mCursor] = kind;
      playSe69();
    }
    return;
  }
  const s32 place = startUpPage::pointed(movedPlace(mCursor, trg), kPlaceNum, 0);
  if (place == mCursor) return;
  mCursor = place;
  playSe66();
}

void uIdStartUp31::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    setRootAlpha(u8(alpha));
    const u8 a = u8(alpha);
    showTitleBase(kSettingsTitle);
    char name[32];
    std::snprintf(name, sizeof name, "stage_%03x", skirmMenu::stagePicture(mStage));
    showNodeAlpha(name, a);
    const Colour white{0xFF, 0xFF, 0xFF, a};
    const cGameSys* game = startUpPage::game();
    for (s32 p = 0; p < kPlaceNum; ++p) {
      std::snprintf(name, sizeof name, "message_%03x", 209 + p);
      showNodeAlpha(name, a);
      std::snprintf(name, sizeof name, "haikei_%03x", 3 + p);
      showNodeAlpha(name, a);
      const s32 x = kPlaceX[p & 1], y = kPlaceY[p >> 1];
      if (p == kHostPlace) {
        char host[cGameSys::kNameBytes] = {};
        if (game)
          sNoxNetwork::readString(host, sizeof host, game->mMemberRecord[kHostPlace],
                                  game->mMemberRecord[kHostPlace] + cGameSys::kNameBytes);
        drawText(kPlaceSize, x - getTextWidth(kPlaceSize, host) / 2, y - kPlaceSize / 2, &white, host, kTextLayer);
      } else if (mKind[p] > kKindPrivate || mKind[p] < 0) {
        drawText(kPlaceSize, x - getTextWidth(kPlaceSize, "CPU") / 2, y - kPlaceSize / 2, &white, "CPU", kTextLayer);
      } else {
        drawMessageCenteredXY(kPlaceSize, x, y, &white, kKindTexts[mKind[p]], kTextLayer);
      }
    }
    if (!mBusy && !mAutoDecide) {
      setNodePos("sel", kPlaceX[mCursor & 1], kPlaceY[mCursor >> 1]);
      showNodeAlpha("sel", a);
      drawButtonGuide(kGuideSettings);
    }
  }
  drawMessageBox();
}

// ---- The rules picture

void uIdStartUp33::pictureName(char (&out)[8], bool survival, s32 language) {
  const s32 l = language >= 0 && language < s32(sizeof kLanguageLetters) - 1 ? language : 0;
  std::snprintf(out, sizeof out, "s%c_%c", survival ? 'v' : 'l', kLanguageLetters[l]);
}

void uIdStartUp33::openHook() {
  loadLayout(kLayoutSlot, kLayout, kPictureRootPri);
  hideAllSprites();
  mShown = 0;
}

void uIdStartUp33::move() { uIdScreens::runScript(*this); }

void uIdStartUp33::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  if (!mShown) return;
  const cGameSys* game = startUpPage::game();
  char name[8];
  pictureName(name, game && game->isVersusSurvivor(), liveLanguage());
  showNode(name);
}

// ---- The empty screens

void uIdStartUp34::move() { uIdScreens::runScript(*this); }
void uIdStartUp35::move() { uIdScreens::runScript(*this); }
void uIdStartUp36::move() { uIdScreens::runScript(*this); }
void uIdStartUp38::move() { uIdScreens::runScript(*this); }

// ---- The search conditions

void uIdStartUp37::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  const auto rowOf = [&](s32 word, s32 count) {
    return skirmOnline::ValueRow{startUpPage::clampChoice(game ? game->getParamWord(word) : 0, 0, count - 1), count};
  };
  mCursor = kSearchRow;
  mRow[0] = rowOf(kParamRule, kRuleValues);
  mRow[1] = rowOf(kParamStage, kStageValues);
  mRow[2] = rowOf(kParamSecond, 2);
  if (game && game->hasMember()) mRow[2] = skirmOnline::ValueRow{0, 1};
  mOffline = 1;
}

void uIdStartUp37::stepInput() {
  if (enterOffline()) return;
  startUpPage::setMap(kMap, 0);
  startUpPage::setMap(kArrowMap, 1);
  const u32 trg = skirmMenu::trigger(*this, -1);
  const u32 rep = skirmMenu::repeat(*this, -1);
  const bool clicked = startUpPage::clicked(kSearchRow, kSearchRow, 0);
  if (skirmMenu::hasDecide(trg) || clicked) {
    if (clicked) mCursor = kSearchRow;
    if (mCursor != kSearchRow) return;
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game()) {
      game->setParamWord(kParamRule, mRow[0].mValue);
      game->setParamWord(kParamStage, mRow[1].mValue);
      game->setParamWord(kParamSecond, mRow[2].mValue);
    }
    playSe69();
    skirmMenu::takeDecision(*this, skirmMenu::kRoutineExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    playSe64();
    skirmMenu::setCancelled(*this);
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  const s32 row = startUpPage::pointed(moveMenuCursor(mCursor, kSearchRow + 1), kSearchRow + 1, 0);
  if (row != mCursor) {
    mCursor = row;
    playSe66();
    return;
  }
  if (mCursor == kSearchRow) return;
  skirmOnline::ValueRow& r = mRow[mCursor];
  const s32 value = skirmOnline::steppedValue(r, rep, kArrowEntries * mCursor + 2, kArrowEntries * mCursor + 3, 1);
  if (value == r.mValue) return;
  r.mValue = value;
  playSe67();
}

void uIdStartUp37::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    setRootAlpha(u8(alpha));
    for (s32 i = 0; i <= kSearchRow; ++i) {
      RowLook look{i, kSearchYs[i], kSearchLabels[i], -1, kSearchBars[i], 2 * (i + 1), false, 0};
      if (i < kValueRowNum) {
        look.mValueText = searchValueText(i, mRow[i].mValue);
        look.mArrowMask = skirmOnline::arrowMask(mRow[i]);
        look.mGreyed = mRow[i].mCount < 2;
      }
      drawRow(look, kLabelX, kValueX);
    }
    drawFrame(kSearchTitle, kSearchDescriptions[mCursor], kSearchDescriptionY);
  }
  drawMessageBox();
}
