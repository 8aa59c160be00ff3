// The host's session settings and the score-attack session list.
#include "game/interface/screen/uIdSkirmSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"

UID_DEFINE_SCREEN(uIdStartUp23, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp28, uIdStartUp08)

namespace {

constexpr u32 kToggleBit = 0x8000, kCardBit = 0x1000;
constexpr s32 kToggleKey = 90, kCardKey = 88;
constexpr s32 kHostSlot = 0, kPartnerSlot = 1;
constexpr s32 kCountryMax = 48;
constexpr s32 kMemberMax = 4;
// The main system's flags under which the list takes no input.
constexpr u32 kBusyFlags = 0x100 | 0x400;

bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyOn(key, false);
}

bool keyboardInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->mInputKind != sNoxPad::kInputPad;
}

// ---- The session settings' drawing.
constexpr s32 kSettingsTitle = 1991;
constexpr s32 kKindTexts[3] = {1979, 1981, 1980};
constexpr s32 kRowX[2] = {328, 952}, kRowY = 360, kRowSize = 34;
constexpr s32 kSelX[2] = {315, 966}, kSelY = 369;
constexpr s32 kHintX = 952, kHintY = 572, kHintButtonX = 966, kHintSize = 30, kHintLayer = 136;
constexpr s32 kHintPad = 699, kHintKeyboard = 2404;
constexpr s32 kGuideSettings = 14;

// ---- The list's.
constexpr s32 kListTitle = 1226, kNoResults = 1207;
constexpr s32 kHostHeader = 1550, kKindHeader = 1983, kStageHeader = 1951;
constexpr s32 kKindLabels[4] = {1956, 1957, 1959, 1960};
constexpr s32 kGuideList = 5, kGuideAuto = 13, kGuideEmpty = 6;
constexpr s32 kRefreshEntry = 10, kCardEntry = 11;

}  // namespace

// ---- The session settings

void uIdStartUp23::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  cGameSys* game = startUpPage::game();
  mStage = game ? std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1) : 0;
  for (s32 r = 0; r < 2; ++r) mKind[r] = game ? game->mPresence[r] : 0;
  if (sInfoMan* info = startUpPage::info()) {
    info->refreshSigninInfo();
    u8 record[cGameSys::kNameBytes] = {};  // the name cut to fit, NUL-ended
    if (const char* name = info->getUserName()) std::memcpy(record, name, strnlen(name, sizeof record - 1));
    if (game) game->setSlotCaps(kHostSlot, record);
  }
  mBusy = 1;
  mCursor = 1;
  mAutoDecide = game && game->hasMember() ? 1 : 0;
}

void uIdStartUp23::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case kRoutineCreate: {
      const s32 r = stepCreateSession2();
      if (r < 0) skirmMenu::setFailed(*this);
      if (r != 0) setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    }
    case skirmMenu::kRoutineError:
      startUpPage::setMap(0, 0);
      if (skirmMenu::hasDecide(skirmMenu::trigger(*this, -1)) || startUpPage::clicked(0, 0, 0)) {
        playSe69();
        mBoxKind = 0;
        skirmMenu::setFailed(*this);
        setRoutine(skirmMenu::kRoutineFadeFull);
      }
      break;
    case skirmMenu::kRoutineFadeFull:
      // A failed creation leaves the online flow.
      if (skirmMenu::isFailed(*this)) skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
      skirmMenu::stepRoutine(*this);
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
  placeNodes();
}

bool skirmSession::stepOffline(uIdMenu& page, s32& busy, s32 map) {
  if (startUpPage::isNetworkOffline()) {
    page.mBoxKind = skirmMenu::kBoxNoNetwork;
    busy = 1;
    startUpPage::setMap(0, 0);
    page.setRoutine(skirmMenu::kRoutineError);
    return true;
  }
  busy = 0;
  startUpPage::setMap(map, 0);
  return false;
}

void skirmSession::decide(uIdMenu& page, const s32* kinds, s32 n, s32& busy, u8 createRoutine) {
  if (cGameSys* game = startUpPage::game()) {
    for (s32 r = 0; r < n; ++r) {
      game->setSlotKind(r, kinds[r]);
      game->setLobbyState(r, cGameSys::kLobbyNone);
    }
    game->setLobbyState(0, cGameSys::kLobbyJoined);
  }
  page.playSe69();
  busy = 1;
  page.setSubStep(0);
  page.setRoutine(createRoutine);
}

bool skirmSession::stepCancel(uIdMenu& page, u32 trg, s32& busy) {
  if (!skirmMenu::hasCancel(trg) && !startUpPage::clickedBack()) return false;
  busy = 1;
  skirmMenu::setCancelled(page);
  page.playSe64();
  page.setRoutine(skirmMenu::kRoutineFadeFull);
  return true;
}

void uIdStartUp23::stepInput() {
  if (skirmSession::stepOffline(*this, mBusy, kMap)) return;
  u32 trg = skirmMenu::trigger(*this, -1);
  if (keyHeld(kToggleKey)) trg |= kToggleBit;
  sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || mAutoDecide || (id && id->isIdHitSecondLast(-1, 0, 0))) {
    skirmSession::decide(*this, mKind, 2, mBusy, kRoutineCreate);
    return;
  }
  if ((trg & kToggleBit) || startUpPage::clicked(0, 0, 0)) {
    mKind[kPartnerSlot] = toggledKind(mKind[kPartnerSlot]);
    playSe69();
    return;
  }
  skirmSession::stepCancel(*this, trg, mBusy);
}

// The layout's nodes are placed with the move: the layout may draw while
// the screen does, so the draw only queues texts.
void uIdStartUp23::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  const u8 a = u8(alpha);
  for (const char* name : {"bg_000", "bg_001", "bg_002", "bg_131"}) showNodeAlpha(name, a);
  char name[32];
  for (s32 n = 0x4E; n <= 0x53; ++n) {
    std::snprintf(name, sizeof name, "waku_%03x", n);
    showNodeAlpha(name, a);
  }
  showTitleBaseNodes(false);
  std::snprintf(name, sizeof name, "stage_%03x", skirmMenu::stagePicture(mStage));
  showNodeAlpha(name, a);
  for (s32 r = 0; r < 2; ++r) {
    std::snprintf(name, sizeof name, "slot_%03x", r * 31 + 37);
    showNodeAlpha(name, a);
  }
  if (!mBusy && !mAutoDecide) {
    setNodePos("sel", kSelX[mCursor == 0 ? 0 : 1], kSelY);
    showNodeAlpha("sel", a);
    if (mCursor == 1) {
      setNodePos("buttom", kHintButtonX, kHintY);
      showNodeAlpha("buttom", a);
    }
  }
  calcShownPriColors();
}

void uIdStartUp23::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    const u8 a = u8(alpha);
    drawTitleText(kSettingsTitle);
    const Colour white{0xFF, 0xFF, 0xFF, a};
    const cGameSys* game = startUpPage::game();
    for (s32 r = 0; r < 2; ++r) {
      if (r == 0) {
        char host[cGameSys::kNameBytes] = {};
        if (game)
          sNoxNetwork::readString(host, sizeof host, game->mMemberRecord[kHostSlot],
                                  game->mMemberRecord[kHostSlot] + cGameSys::kNameBytes);
        drawText(kRowSize, kRowX[r] - getTextWidth(kRowSize, host) / 2, kRowY - kRowSize / 2, &white, host,
                 kTextLayer);
      } else if (mKind[r] > 2) {
        drawText(kRowSize, kRowX[r] - getTextWidth(kRowSize, "CPU") / 2, kRowY - kRowSize / 2, &white, "CPU",
                 kTextLayer);
      } else {
        drawMessageCenteredXY(kRowSize, kRowX[r], kRowY, &white, kKindTexts[std::max(mKind[r], 0)], kTextLayer);
      }
    }
    if (!mBusy && !mAutoDecide) {
      if (mCursor == 1)
        drawMessageCenteredXY(kHintSize, kHintX, kHintY, &white, keyboardInput() ? kHintKeyboard : kHintPad,
                              kHintLayer);
      drawButtonGuide(kGuideSettings);
    }
  }
  drawMessageBox();
}

// ---- The session list

void uIdStartUp28::openHook() {
  loadMenuLayout(kLayout28);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  mAutoDecide = game && game->hasMember() ? 1 : 0;
}

// The extras of the listed rows, bounded as they are copied: the versus
// kind 0-3, a member limit of at most four, the members and the icons
// within the limit. A versus session tells its limit and members in its
// context values; a score-attack session's context has none, so its row
// takes the session's own player slots and those filled.
void uIdStartUp28::copyExtras() {
  const sNoxNetwork* net = sNoxNetwork::get();
  const cGameSys* game = startUpPage::game();
  const bool versus = game && game->mPlayMode == cGameSys::kModeVersus;
  for (s32 i = 0; i < kRowMax; ++i) {
    RowExtra& e = mExtra[i];
    e = RowExtra();
    if (!net || i >= rowCount()) continue;
    mRecords[i].stage = std::min<s32>(s32(net->getResultAttr2(i)), skirmMenu::kStageNum - 1);
    e.mKind = std::min<s32>(s32(net->getResultAttr3(i)), 3);
    const u32 limit = versus ? net->getResultAttr4(i) : net->getResultSlots(i);
    const u32 members = versus ? net->getResultAttr5(i) : net->getResultFilledSlots(i);
    e.mLimit = std::clamp(s32(limit), 0, kMemberMax);
    e.mMembers = std::clamp(s32(members), 0, e.mLimit);
    e.mIcons = e.mMembers;
  }
}

void uIdStartUp28::move() {
  if (uIdScreens::runScript(*this)) return;
  if (!mbListHidden && mResultCount >= 0) {
    copyRecords();
    copyExtras();
  }
  sNoxNetwork* net = sNoxNetwork::get();
  switch (getRoutine()) {
    case skirmMenu::kRoutineReset:
      mbListHidden = 1;
      mCursor = 0;
      mResultCount = -1;
      resetFade(0);
      setRoutine(skirmMenu::kRoutineFadeIn);
      break;
    case skirmMenu::kRoutineFadeIn:
      if (stepFadeIn(0)) {
        setSubStep(0);
        setRoutine(skirmMenu::kRoutineInput);
      }
      break;
    case skirmMenu::kRoutineInput: {
      const s32 r = stepOnlineCheck();
      if (r < 0) {
        skirmMenu::setFailed(*this);
        setRoutine(kRoutineLeave);
      } else if (r > 0) {
        mbListHidden = 0;
        copyRecords();
        copyExtras();
        mSelected = std::clamp(net ? net->getChosenResult() : 0, 0, std::max(rowCount() - 1, 0));
        startUpPage::setMap(kMap, 0);
        startUpPage::setMap(0, 1);
        setRoutine(kRoutineList);
      }
      break;
    }
    case kRoutineList: {
      const cNoxMainState* main = cNoxMainState::get();
      if (!main || !(main->mSystemFlag & kBusyFlags)) stepRows();
      break;
    }
    case kRoutineChosen: {
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      mSelected = std::clamp(mCursor, 0, kRowMax - 1);
      mDecided = 0;
      mbListHidden = 1;
      if (net) net->setChosenResult(mSelected);
      takeResult(mRecords[mSelected]);
      setSubStep(0);
      setRoutine(kRoutineJoin);
      break;
    }
    case kRoutineLost:
      if (skirmMenu::hasDecide(skirmMenu::trigger(*this, -1))) {
        playSe78();
        mBoxKind = 0;
        skirmMenu::setFailed(*this);
        setRoutine(kRoutineLeave);
      }
      break;
    case kRoutineJoin: {
      // A full or closed lobby is a failed join: its box, then the leave.
      const s32 r = stepJoinSession();
      if (r < 0) {
        skirmMenu::setFailed(*this);
        setRoutine(kRoutineLeave);
      } else if (r > 0) {
        setRoutine(kRoutineJoined);
      }
      break;
    }
    case kRoutineJoined:
      setFadeFull(0);
      setRoutine(kRoutineJoinFade);
      break;
    case kRoutineJoinFade:
      if (stepFadeOut(0)) setRoutine(kRoutineJoinDone);
      break;
    case kRoutineJoinDone:
    case kRoutineLeaveDone:
      // Either end locks both mouse slots.
      mDone = mDoneByte = 1;
      startUpPage::lockMouse();
      if (sId* id = sId::get()) id->resetSlots(1, 1);
      break;
    case kRoutineLeave:
      mbListHidden = 2;
      if (net) net->requestCloseSession();
      setRoutine(kRoutineLeaveIdle);
      break;
    case kRoutineLeaveIdle:
      // The search session is always closed before the list reports.
      if (net && net->isSessionTaskBusy()) break;
      if (net) net->clearSessionState();
      if (skirmMenu::isFailed(*this)) skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
      setFadeFull(0);
      setRoutine(kRoutineLeaveFade);
      break;
    case kRoutineLeaveFade:
      if (stepFadeOut(0)) setRoutine(kRoutineLeaveDone);
      break;
    default:
      break;
  }
  placeNodes();
}

void uIdStartUp28::stepRows() {
  sNoxNetwork* net = sNoxNetwork::get();
  if (!net || net->hasLinkFailure()) {
    mbListHidden = 1;
    mBoxKind = skirmMenu::kBoxNoNetwork;
    setRoutine(kRoutineLost);
    return;
  }
  u32 trg = skirmMenu::trigger(*this, -1);
  if (keyHeld(kToggleKey)) trg |= kToggleBit;
  if (keyHeld(kCardKey)) trg |= kCardBit;
  const s32 rows = rowCount();
  sId* id = sId::get();
  const bool rowClick = rows > 0 && id && id->isIdHitUpTo(std::min(rows - 1, kRowMax - 1), 0, 0);
  if ((rows > 0 && skirmMenu::hasDecide(trg)) || rowClick) {
    if (rowClick) mCursor = std::clamp(id->getClickedId(0), 0, rows - 1);
    playSe70();
    skirmMenu::takeDecision(*this, kRoutineChosen);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe78();
    skirmMenu::setCancelled(*this);
    setRoutine(kRoutineLeave);
    return;
  }
  if ((trg & kToggleBit) || startUpPage::clicked(kRefreshEntry, kRefreshEntry, 0)) {
    playSe69();
    mbListHidden = 1;
    mCursor = 0;
    mResultCount = -1;
    setSubStep(0);
    setRoutine(skirmMenu::kRoutineInput);
    return;
  }
  if (!mAutoDecide && rows > 0 && ((trg & kCardBit) || startUpPage::clicked(kCardEntry, kCardEntry, 0))) {
    playSe69();
    net->showResultGamerCard(mCursor);
    return;
  }
  if (rows < 2) return;
  s32 cursor = moveMenuCursor(mCursor, rows);
  cursor = startUpPage::pointed(cursor, std::min(rows, kRowMax - 1), 0);
  if (cursor == mCursor) return;
  mCursor = cursor;
  playSe66();
}

// The list's nodes are placed with the move: the layout may draw while the
// screen does, so the draw only queues texts.
void uIdStartUp28::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  const u8 a = u8(alpha);
  showTitleBaseNodes(false);
  showNodeAlpha("line", a);
  char name[32], source[32];
  for (s32 n = 1; n <= kRowMax; ++n) {
    std::snprintf(name, sizeof name, "line_%02d", n);
    showNodeAlpha(name, a);
  }
  if (!mbListHidden && mResultCount != 0 && rowCount() > 0) {
    const u8 rowAlpha = getFadeAlpha(0);
    for (s32 i = 0; i < rowCount(); ++i) {
      const s32 line = i + 1;
      const s32 country = mRecords[i].country;
      std::snprintf(name, sizeof name, "flag_%02d", line);
      std::snprintf(source, sizeof source, "co_%02d", country >= 1 && country <= kCountryMax ? country : kCountryMax);
      copyNodeImage(name, source);
      showNodeAlpha(name, rowAlpha);
      // The layout names a row's marks icon first, row second (the
      // campaign list's difficulty marks use the same nodes).
      for (s32 icon = 0; icon < std::min(mExtra[i].mIcons, kMemberMax); ++icon) {
        std::snprintf(name, sizeof name, "s%02d_%02d", icon + 1, line);
        showNodeAlpha(name, rowAlpha);
      }
    }
    setNodePos("select", 50, 165 + 40 * mCursor);
    showNodeAlpha("select", mDecided ? calcBlinkAlpha(mTimer) : a);
  }
  calcShownPriColors();
}

void uIdStartUp28::drawRows() {
  const u8 alpha = getFadeAlpha(0);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  const cGameSys* game = startUpPage::game();
  const bool versus = game && game->mPlayMode == cGameSys::kModeVersus;
  const s32 size = versus ? 25 : 30;
  if (versus) {
    drawMessage(30, 154, 130, &white, kHostHeader, kTextLayer, -1);
    drawMessage(30, 540, 130, &white, kKindHeader, kTextLayer, -1);
    drawMessage(30, 852, 130, &white, kStageHeader, kTextLayer, -1);
  } else {
    drawMessage(30, 154, 130, &white, kHostHeader, kTextLayer, -1);
    drawMessage(30, 770, 130, &white, kStageHeader, kTextLayer, -1);
  }
  for (s32 i = 0; i < rowCount(); ++i) {
    const ResultRecord& r = mRecords[i];
    const RowExtra& e = mExtra[i];
    const s32 y = (versus ? 173 : 170) + 40 * i;
    Colour colour;
    makeItemColor(&colour, i == mCursor, alpha, 0);
    char host[kTextBytes];
    sNoxNetwork::readString(host, sizeof host, reinterpret_cast<const u8*>(r.text),
                            reinterpret_cast<const u8*>(r.text) + kTextBytes);
    drawText(size, 154 - getTextWidth(size, host) / 2, y - size / 2, &colour, host, kTextLayer);
    if (versus) {
      drawMessageCenteredXY(size, 540, y, &colour, kKindLabels[std::clamp(e.mKind, 0, 3)], kTextLayer);
      drawMessageCenteredXY(size, 852, y, &colour, skirmMenu::stageName(r.stage), kTextLayer);
      char count[32];
      std::snprintf(count, sizeof count, "%d/%d", e.mMembers, e.mLimit);
      drawText(size, 475 - getTextWidth(size, count) / 2, y - size / 2, &colour, count, kTextLayer);
    } else {
      drawMessageCenteredXY(size, 770, y, &colour, skirmMenu::stageName(r.stage), kTextLayer);
    }
  }
}

void uIdStartUp28::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (lerpByFade(0, 255, 0) > 0) {
    drawTitleText(kListTitle);
    if (!mbListHidden) {
      if (mResultCount == 0) {
        const Colour white{0xFF, 0xFF, 0xFF, getFadeAlpha(0)};
        drawMessageCenteredXY(36, 640, 347, &white, kNoResults, kTextLayer);
      } else if (rowCount() > 0) {
        drawRows();
      }
      drawButtonGuide(rowCount() > 0 ? (mAutoDecide ? kGuideAuto : kGuideList) : kGuideEmpty);
    }
  }
  drawMessageBox();
}
