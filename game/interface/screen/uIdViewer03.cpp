// The event theatre's card list and the overlay of the theatre stage.
#include "game/interface/screen/uIdViewer03.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/math/ZeRect.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "render/device/sRender.h"

// Runs the theatre's two screens, which share their state through cGameSys. The list turns
// mViewerWord[1] into a page and a card, lets the cursor move by pad, click or wheel, and stores
// the chosen event back before it exits. The overlay reads input while the event plays: it flips
// mViewerByte to show or hide the bar and reports a skip or a leave through the network's ready
// state and mViewerDone. Both let a running script take over their move().
UID_DEFINE_SCREEN(uIdViewer03, uIdMenu)
UID_DEFINE_SCREEN(uIdViewer04, uIdMenu)

namespace {

constexpr const char* kListLayout = "id\\jpn\\menu\\top19";
constexpr s32 kListMap = 125, kBarMap = 126;
constexpr s32 kTitle = 1559, kLockedName = 957, kMissingName = 1626;
// Three cards to a row: card 4 stands in column 1 of row 1, at x 310 + 330 = 640 and y 222 + 210 =
// 432.
constexpr s32 kCardX = 310, kCardStepX = 330, kCardY = 222, kCardStepY = 210, kNameDrop = 83;
constexpr f32 kNameScale = 0.85f;
constexpr s32 kMarkerX = 460, kMarkerStep = 40, kMarkerY = 600, kMarkerNumberY = 568;
// Entries 0 to 5 are the cards, so the markers begin at 6. 53 events at six to a page need nine
// pages, hence entries 6 to 14.
constexpr s32 kMarkerFirstEntry = 6, kMarkerLastEntry = 14, kPrevEntry = 15, kNextEntry = 16;
// The camera keys of the theatre's page and the hub's.
constexpr s32 kViewerPage = 17, kHubPage = 16;

constexpr ZeRect kSkipRect{582, 100, 790, 135}, kLeaveRect{810, 100, 974, 135};
constexpr s32 kBarY = 10, kBarH = 40, kBarLayer = 98, kBarLineLayer = 97, kBarTextLayer = 96, kBarGlyph = 30;
constexpr s32 kBarTexts[3] = {2371, 2372, 2373};
constexpr s32 kBarTextX[3] = {434, 686, 892};
constexpr s32 kBarTextY = 31, kPadText = 1681, kPadTextY = 15;

cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

std::string numbered(const char* format, s32 n) {
  char name[24];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// Rows are searched by key, and empty ones are skipped. The name and picture lookups ask this
// first and fall back to fixed values for an event without a row.
bool hasEventRow(s32 event) {
  for (s32 r = 0; r < sInfoMan::kAreaRowNum; ++r)
    if (const sInfoMan::AreaRow* row = sInfoMan::areaRow(r); row && row->mKey == event) return true;
  return false;
}

}  // namespace

// ---- The list

s32 uIdViewer03::eventName(s32 event) { return hasEventRow(event) ? sInfoMan::areaMessage(event) : kMissingName; }

// Picture 0 leads to node ev_00, which draw() also uses for a locked card.
s32 uIdViewer03::eventPicture(s32 event) { return hasEventRow(event) ? sInfoMan::areaOrdinal(event) : 0; }

void uIdViewer03::openHook() {
  loadMenuLayout(kListLayout);
  hideAllSprites();
}

void uIdViewer03::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kStart: {
      const cGameSys* game = gameSys();
      // The word holds the event chosen last, so the list opens on its page again: 20 gives mFirst
      // 18 and mCursor 2. The clamp keeps a stray value inside the list.
      const s32 e = std::clamp(game ? game->mViewerWord[1] : 0, 0, kEventNum - 1);
      mFirst = e / kCards * kCards;
      mCursor = e % kCards;
      mEventCount = kEventNum;
      mUnlock[0] = mUnlock[1] = 0;
      // Copies the unlock bits once per opening; event 40 becomes bit 8 of word 1. Without the
      // info manager every event stays locked.
      if (sInfoMan* info = sInfoMan::get())
        for (s32 n = 0; n < kEventNum; ++n)
          if (info->getLiveSystemInfo().testBit(cSystemInfo::kSetB, u32(n))) mUnlock[n >> 5] |= 1u << (n & 31);
      stepStartUpRoutine();
      break;
    }
    case kList:
      stepList();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

// Decide is tested before cancel, and the cursor moves only when neither happened in this call.
void uIdViewer03::stepList() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad), rep = getMenuRep(pad);
  if (ids) {
    ids->setMap(kListMap, 0);
    ids->setMap(0, 1);
  }
  const auto resetSlots = [ids] {
    if (!ids) return;
    ids->resetSlots(1, 0);
    ids->resetSlots(1, 1);
  };
  const bool clicked = ids && ids->isIdHitInRange(0, kCards - 1, 0, 0);
  if ((pads && (trg & pads->getDecideMask())) || clicked) {
    // A click first moves the cursor to the card, then counts as a decision on it. It implies that
    // ids is set, so the pointer needs no further test.
    if (clicked) mCursor = std::clamp(ids->getClickedId(0), 0, kCards - 1);
    const s32 e = mFirst + mCursor;
    // A locked event only gives a sound; the list stays open and its slots are not reset.
    if (!isUnlocked(e)) {
      playSe71();
      return;
    }
    resetSlots();
    aDemo::playMenuClose(false);
    playSe69();
    // Makes draw() blink the selected card by mTimer instead of animating it.
    mDecided = 1;
    mTimer = kExitSeconds;
    if (cGameSys* game = gameSys()) game->mViewerWord[1] = e;
    setExitPair(kViewerPage, kHubPage);
    setRoutine(kExit);
    return;
  }
  // Cancel uses the same exit pair as a decision but leaves mViewerWord[1] as it was; the cancel
  // marks and the zero timer tell the two exits apart.
  if ((pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHit(-1, 0, 0))) {
    resetSlots();
    playSe78();
    mCancel = 1;
    mCancelled = 1;
    mTimer = 0.0f;
    setExitPair(kViewerPage, kHubPage);
    setRoutine(kExit);
    return;
  }
  stepCursor(rep);
}

// Works on copies of the page start and the card, and stores them only if the pair passes the
// check at the end. Keys come first, then the pointer, wheel, markers and arrows may change the
// result.
void uIdViewer03::stepCursor(u32 rep) {
  const s32 oldFirst = mFirst, oldCursor = mCursor;
  const s32 n = mEventCount;
  s32 f = mFirst, c = mCursor;
  if (rep & kRight) {
    // The card number is raised only if a next event exists. From event 11 (page 6, card 5) it
    // reaches 6 and wraps to page 12, card 0; at event 52 nothing moves.
    if (f + c + 1 < n && ++c == kCards) {
      c = 0;
      f += kCards;
    }
  } else if (rep & kLeft) {
    if (c > 0) {
      --c;
    } else if (f > 0) {
      c = kCards - 1;
      f -= kCards;
    }
  } else if (rep & kDown) {
    // Down needs an event below: on the last page, card 1 goes from 49 to 52, but card 2 would
    // reach 53 and stays.
    if (c < 3 && f + c + 3 < n) c += 3;
  } else if (rep & kUp) {
    if (c > 2) c -= 3;
  }
  if (sId* ids = sId::get()) {
    c = ids->getHitIndexInRange(c, kCards, 0, 0);
    const sNoxPad* pads = sNoxPad::get();
    if (pads && pads->getInputKind() != sNoxPad::kInputPad) {
      f = ids->stepByWheelAmount(f, 0, n, 0, kCards, 1);
      if (ids->getWheelDelta(1) != 0) c = 0;
    }
    if (ids->isIdHitInRange(kMarkerFirstEntry, kMarkerLastEntry, 0, 0)) {
      // Entry 8 is the third marker and gives (8 - 6) * 6 = 12.
      f = (ids->getClickedId(0) - kMarkerFirstEntry) * kCards;
      c = 0;
    }
    if (ids->isIdHitSecondLast(kNextEntry, sId::kHitRepeat, 0) && f + kCards < n) {
      f += kCards;
      // A new page starts at its first card, since the last page holds only events 48 to 52 and
      // the old card might not exist there.
      c = 0;
    }
    if (ids->isIdHitSecondLast(kPrevEntry, sId::kHitRepeat, 0) && f > 0) {
      f -= kCards;
      c = 0;
    }
  }
  // Never past the last event (the wheel and the markers may ask for it).
  if (f + c >= kEventNum || f < 0 || c < 0) return;
  mFirst = f;
  mCursor = c;
  if (mFirst != oldFirst || mCursor != oldCursor) playSe66();
}

void uIdViewer03::draw(cTrans* context) {
  uIdMenu::draw(context);
  // Nodes are shown afresh in each draw; otherwise the sixth card would stay visible on the last
  // page, which has five.
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  showTitleBase(kTitle);
  for (s32 a = 0; a < kCards && mFirst + a < mEventCount; ++a) {
    const s32 e = mFirst + a;
    const bool selected = a == mCursor;
    const bool unlocked = isUnlocked(e);
    Colour colour;
    makeItemColor(&colour, selected, alpha, 0);
    const s32 x = kCardX + (a % 3) * kCardStepX, y = kCardY + (a / 3) * kCardStepY;
    const std::string plate = numbered("sita_%02d", a + 1), picture = numbered("pic_%02d", a + 1);
    setNodePosColor(plate.c_str(), x, y, &colour);
    copyNodeImage(picture.c_str(), numbered("ev_%02d", unlocked ? eventPicture(e) : 0).c_str());
    setNodePosColor(picture.c_str(), x, y, &colour);
    if (selected && isFadeFull(0)) {
      setNodePosAlpha("select", x, y, mDecided ? calcBlinkAlpha(mTimer) : alpha);
      setNodeAnimate("select", mDecided ? 0 : 1);
    }
    drawMessageScaled(unlocked ? eventName(e) : kLockedName, x, y + kNameDrop, &colour, kNameScale);
  }
  const s32 page = mFirst / kCards;
  for (s32 i = 0; i < kMarkers; ++i) {
    Colour colour;
    makeItemColor(&colour, i == page, alpha, 0);
    setNodePosColor(numbered("cube_%02d", i + 1).c_str(), kMarkerX + kMarkerStep * i, kMarkerY, &colour);
    // Only the present page's marker carries a number, counted from 1: page start 12 with card 3
    // shows 16.
    if (i != page) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", mFirst + mCursor + 1);
    drawMenuTextCentered(number, kMarkerX + kMarkerStep * i, kMarkerNumberY, &colour, kNameScale);
  }
  if (!isFadeFull(0)) return;
  // The arrows appear under the same limits that stepCursor sets for paging.
  if (mFirst > 0) showNode("left");
  if (mFirst + kCards < mEventCount) showNode("right");
  drawButtonGuide(0);
}

// ---- The overlay

uIdViewer04::uIdViewer04() {
  if (cNoxMainState* main = cNoxMainState::get()) main->setSystemFlag(kTheatreFlag);
  setTransView(1);
}

uIdViewer04::~uIdViewer04() {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearSystemFlag(kTheatreFlag);
}

void uIdViewer04::move() {
  if (uIdScreens::runScript(*this)) return;
  const cNoxMainState* main = cNoxMainState::get();
  if (main && main->mbInputLock) return;
  cGameSys* game = gameSys();
  sId* ids = sId::get();
  sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad);
  if (ids) {
    ids->setMap(kBarMap, 0);
    ids->setMap(0, 1);
    ids->setEntryRect(kBarMap, 0, kSkipRect);
    ids->setEntryRect(kBarMap, 1, kLeaveRect);
  }
  // A clicked id of -1 means the click met no entry, so a click beside the two buttons works as
  // the toggle.
  const bool outsideClick = ids && ids->isIdHitSecondLast(0, 0, 1) && ids->getClickedId(0) == -1;
  if ((trg & kToggleBit) || (pads && pads->isKeyboardKeyOn(kToggleKey, false)) || outsideClick) {
    if (game) {
      game->mViewerByte = game->mViewerByte ? 0 : 1;
      game->mCursorForce = game->mCursorForce ? 0 : 1;
    }
    // A toggle ends the call, so the same press cannot also skip or leave.
    return;
  }
  // Clicks on the bar count only while it is shown; the pad's decide and cancel work with the bar
  // hidden too.
  const bool shown = game && game->mViewerByte;
  sNoxNetwork* network = sNoxNetwork::get();
  bool acted = false;
  if ((pads && (trg & pads->getDecideMask())) || (shown && ids && ids->isIdHitSecondLast(-1, 0, 0))) {
    if (network) network->setReady(0);
    acted = true;
  }
  const sRender* render = sRender::get();
  // Losing the window's focus in full screen counts as leaving.
  const bool lostFocus = main && !main->isWindowActive() && render && render->mFullScreen;
  if ((pads && (trg & pads->getCancelMask())) || (shown && ids && ids->isIdHit(-1, 0, 0)) || lostFocus) {
    if (network) network->setReady(0);
    // This mark is what sets leaving apart from skipping, as both clear the ready state.
    if (game) game->mViewerDone = 1;
    acted = true;
  }
  if (acted && ids) {
    ids->resetSlots(1, 0);
    ids->resetSlots(1, 1);
  }
}

void uIdViewer04::draw(cTrans* context) {
  uIdBase::draw(context);
  const cGameSys* game = gameSys();
  // A hidden bar draws nothing of its own.
  if (!game || !game->mViewerByte) return;
  const Colour black{0, 0, 0, 128};
  drawRect(0, kBarY, kLayoutWidth, kBarH, &black, kBarLayer);
  const Colour grey{0x55, 0x55, 0x55, 0x80};
  drawLine(0, kBarY, kLayoutWidth, &grey, kBarLineLayer);
  drawLine(0, kBarY + kBarH, kLayoutWidth, &grey, kBarLineLayer);
  const Colour white{255, 255, 255, 255};
  const sNoxPad* pads = sNoxPad::get();
  // Keyboard and mouse get three separate texts; other input gets a single centred one.
  if (pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse) {
    for (s32 i = 0; i < 3; ++i)
      drawMessageCenteredXY(kBarGlyph, kBarTextX[i], kBarTextY, &white, kBarTexts[i], kBarTextLayer);
  } else {
    drawMessageCentered(kBarGlyph, kLayoutWidth / 2, kPadTextY, &white, kPadText, kBarTextLayer);
  }
}
