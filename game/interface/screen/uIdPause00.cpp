// The in-game pause menu: the open and close tests, one page machine per
// local player, the save page of a retry or quit, the forced pages and the
// failure watch of a co-op guest.
#include "game/interface/screen/uIdPause00.h"

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdOption.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "render/trans/cTrans.h"

// While closed, each frame runs the failure watch and the open test; while open, it runs the close
// test and then steps one PlayerMenu per local player with a view. A menu's page and step fields
// form its own state machine, and a list entry's number is also the page it leads to. Retry, quit
// and failure pass through the shared save sub-page before they set a status flag and call on the
// area. Saves of two players are kept apart by mSaveBusy, and a leaving player waits for a
// partner's pending save. Drawing reads the same records and rebuilds its text lines for each
// view.
ZE_DTI_DEFINE(uIdPause00, uIdBase, 0, 0)

namespace {

// System flags.
constexpr u32 kSysDemoEdition = 0x1, kSysShowMode = 0x2, kSysSaving = 0x100, kSysLoading = 0x400;
constexpr u32 kSysPauseRequest = 0x1000;
// Status flags that refuse an opening, and those that close an open menu.
constexpr u32 kStatusRefuse = 0x40000000u | 0x20000000u | 0x20 | 0x400 | 0x200 | 0x100;
constexpr u32 kStatusClose = 0x40000000u | 0x20000000u | 0x20 | 0x400 | 0x200 | 0x100;
// Player status bits: the tutorial's hold and the refuse-once bit.
constexpr u32 kPlayerHold = 0x10, kPlayerRefuseOnce = 0x100;
constexpr u32 kStartButton = 0x8, kHeldButton = 0x1;
// The keyboard resumes with Backspace.
constexpr s32 kVkBackspace = 8;
// A quarter of a second, used both to ignore input when a page appears and to let a chosen entry
// blink before it takes effect.
constexpr f32 kHold = 0.25f;
constexpr s32 kTitleState = 12;
constexpr s32 kReturnVersus = 3, kReturnSkirm = 5;
// Mouse id maps of the pages.
constexpr s32 kMapList = 90, kMapListHost = 225, kMapListGuest = 230, kMapConfirm = 91, kMapEndCoop = 226;
constexpr s32 kMapSingle = 3;
// Sounds.
constexpr s32 kSeResume = 64, kSeLeave = 71, kSeMove = 66, kSeDecide = 69, kSeNoSave = 78;
// Drawing.
constexpr s32 kDimLayer = 112, kTextLayer = 96;
constexpr u8 kDimAlpha = 0xC0, kDimOpaque = 0xFF;
constexpr s32 kLabel = 1832, kWaitText = 1863, kListTitle = 1862;
constexpr u32 kTextWhite = 0xFFFFFFFFu, kPauseGrey = 0xFFB2B2B2u;
constexpr s32 kPauseYes = 694, kPauseNo = 695, kYesNoY = 396;

// kind is matched with the numbers in PlayerMenu::entries. An entry of -1 has no message, and
// placeList supplies a literal text for it. Only kind 2 has a different help text on skirm.
struct EntryText {
  s32 kind, entry, help, skirmHelp;
};
constexpr EntryText kEntryTexts[] = {
    {1, 1833, 1834, 1834}, {2, 1835, 1836, 1869}, {3, 1847, 1848, 1848}, {4, 1842, 1843, 1843},
    {5, 1840, 1841, 1841}, {6, 1852, 1853, 1853}, {11, -1, 1358, 1358},
};
constexpr const char* kPadTypeStandard = "PAD TYPE: STANDARD";
constexpr const char* kPadTypeShooter = "PAD TYPE: SHOOTER";
constexpr s32 kControlStandard = 0, kControlShooter = 3;

cNoxMainState* pauseMain() { return cNoxMainState::get(); }
cGameSys* sessionGame() { return sInfoMan::env().mpGameSys; }
aGame* gameArea() { return aGame::get(); }
sId* idSystem() { return sId::get(); }
u32 systemFlag() { return pauseMain() ? pauseMain()->mSystemFlag : 0; }
u32 statusFlag() { return pauseMain() ? pauseMain()->mStatusFlag : 0; }
void setStatus(u32 mask) {
  if (cNoxMainState* m = pauseMain()) m->setStatusFlag(mask);
}
// Having no session counts as story mode, so a true result doesn't prove that sessionGame() is
// non-null.
bool isStoryMode() { return !sessionGame() || sessionGame()->mPlayMode == cGameSys::kModeStory; }
bool isSkirm() { return sessionGame() && sessionGame()->mPlayMode == cGameSys::kModeSkirm; }
bool isVersus() { return sessionGame() && sessionGame()->mPlayMode == cGameSys::kModeVersus; }
bool isCoop() { return sessionGame() && sessionGame()->mOnlineSession; }
bool isCoopHost() { return isCoop() && sessionGame()->mMemberIndex == sessionGame()->mHostIndex; }
u32 padDecide() { return sNoxPad::get() ? sNoxPad::get()->getDecideMask() : 0; }
u32 padCancel() { return sNoxPad::get() ? sNoxPad::get()->getCancelMask() : 0; }
// Counts a hold down; true once it has run out.
bool holdOver(f32& timer) {
  // At 30 frames a second a hold of 0.25 ends on the eighth call. It stays true afterwards, so a
  // page that needs a new hold must reload the timer.
  if (timer > 0.0f) timer -= sFps::get() ? sFps::get()->mDeltaSec : 0.0f;
  return timer <= 0.0f;
}
const EntryText* entryText(s32 kind) {
  for (const EntryText& e : kEntryTexts)
    if (e.kind == kind) return &e;
  return nullptr;
}
// Replaces the whole list and doesn't check its length: kEntryMax must cover the longest list
// passed in, which has five entries.
void setList(s32 (&entries)[uIdPause00::kEntryMax], s32& count, std::initializer_list<s32> list) {
  count = 0;
  for (s32 e : list) entries[count++] = e;
}

}  // namespace

// Drawn in the interface pass (draw mode 1), as every screen.
uIdPause00::uIdPause00() {
  setTransMode(1);
  setDraw(false);
}

uIdPause00::~uIdPause00() = default;

void uIdPause00::kill() {
  // The option screens are separate units and must be ended here, or they would outlive the menu
  // that polls them.
  for (PlayerMenu& m : mMenus) killChild(m);
  uIdBase::kill();
}

// ---- Every frame

void uIdPause00::move() {
  if (systemFlag() & (kSysSaving | kSysLoading)) return;
  // The watch comes before the open test and the menu steps because both act on mFailure, so a
  // loss takes effect in the same frame.
  watchFailure();
  if (mRoutine == 0) {
    if (passesOpenTest()) open();
    return;
  }
  // Raised again on each open frame; close() takes it down.
  setStatus(kStatusOpen);
  if (passesCloseTest()) {
    close();
    return;
  }
  stepMenus();
}

// A guest watches for the session being lost or ended. Not on co-op: a
// drop or the host's end order has switched co-op off by the time it looks.
// Offline both indices are 0.
void uIdPause00::watchFailure() {
  const cGameSys* g = sessionGame();
  sNoxNetwork* net = sNoxNetwork::get();
  if (!g || !net || g->mMemberIndex == g->mHostIndex) return;
  // Once a failure is recorded or the player is leaving, the watch stops. The first reason
  // therefore stands, and a session ended by one's own quit isn't reported as a loss.
  if ((systemFlag() & kSysDemoEdition) || g->isSkirmNormal() || g->isSkirmKind2() || mLeaving || mFailure)
    return;
  // Reason 2: the host ended co-op; 1: the host left or changed; 0: a drop,
  // the in-game task giving the session up, or a failed session event.
  if (net->isCoopEnded()) {
    mFailure = 1;
    mFailureReason = net->isEndedByHost() ? 2 : 1;
  } else if (isStoryMode() && (net->hasError() || net->isEndRequested() || (statusFlag() & kStatusLeaving))) {
    mFailure = 1;
    mFailureReason = 0;
  } else if (net->getLostReason() != sNoxNetwork::kLostNone) {
    // Lost while this screen could not look (a load, a jump, an event): the
    // session has closed since, and only the kept reason tells it.
    mFailure = 1;
    mFailureReason = net->getLostReason();
  }
  if (!mFailure) return;
  // The reason is now held in mFailureReason, so the network's copy is cleared and can't be
  // reported a second time.
  net->clearLostReason();
  // afterConfirm sets the same return word for a chosen quit. The failure page doesn't pass
  // through there, so it's set here.
  if (isVersus()) sessionGame()->mMenuReturn = kReturnVersus;
  if (isSkirm()) sessionGame()->mMenuReturn = kReturnSkirm;
  hideLoading();
}

// The order of the tests is the rule. A forced quit, notice or sign-in opens even while the area
// is busy, a failure waits until the area is free, and ordinary input comes last, after the first
// player's own refusals.
bool uIdPause00::passesOpenTest() {
  cGameSys* g = sessionGame();
  if (!g) return false;
  bool local = false;
  for (s32 slot = 0; slot < kPlayerNum; ++slot) local = local || g->isLocalSlot(slot);
  if (!local) return false;
  if (mForcedQuit || mNotice || (statusFlag() & kStatusSignin)) return true;
  aGame* a = gameArea();
  const sNoxStorage* storage = sNoxStorage::get();
  const sTransition* transition = sTransition::get();
  if ((storage && storage->mBusy == 1) || !a || !a->isPlaying() || (transition && transition->isFading()) ||
      (statusFlag() & kStatusRefuse) || a->isMenuBlocked() || a->hasPendingJump())
    return false;
  if (mFailure) {
    // The lock keeps passesCloseTest from shutting the menu before the failure has been answered.
    mLocked = 1;
    return true;
  }
  const cNoxMainState* main = pauseMain();
  // An inactive window or a system request pauses offline play; in co-op the game can't be stopped
  // for one side, so neither opens the menu.
  if (!isCoop() && ((systemFlag() & kSysPauseRequest) || (main && !main->isWindowActive()))) return true;
  if (firstPlayerBlocks()) return false;
  for (s32 slot = 0; slot < kPlayerNum; ++slot) {
    const s32 user = g->getUserIndex(slot);
    if (user < 0) continue;
    // Start doesn't open the menu while the held button is down. Slots without a user are passed
    // over.
    if ((getMenuTrg(user) & kStartButton) && !(getMenuOn(user) & kHeldButton)) {
      playSe(kSeResume);
      return true;
    }
  }
  const sNoxPad* pad = sNoxPad::get();
  if (pad && pad->isKeyboardKeyOn(kVkBackspace, false)) {
    playSe(kSeResume);
    return true;
  }
  return false;
}

// The first local player holds the menu back while his weapon ring is up
// (keyboard users only), while the area holds him, or while the tutorial
// holds him; his refuse-once bit refuses one opening whatever the input.
bool uIdPause00::firstPlayerBlocks() {
  const sPlayer* players = sPlayer::get();
  uPlayer* first = players ? players->getFirstLocalPlayer() : nullptr;
  if (!first) return false;
  const u32 either = first->mStatus2 | first->mStatusFlag3;
  // Tested ahead of the input kind so that it works for pads too. The bit is used up on the first
  // frame that gets this far, and is cleared in both words because either may carry it.
  if (either & kPlayerRefuseOnce) {
    first->mStatus2 &= ~kPlayerRefuseOnce;
    first->mStatusFlag3 &= ~kPlayerRefuseOnce;
    return true;
  }
  const sNoxPad* pad = sNoxPad::get();
  if (!pad || pad->getInputKind() != sNoxPad::kInputKeyboardMouse) return false;
  aGame* a = gameArea();
  return first->isWeaponRingUp() || (a && a->isPlayerStopped(first->mPlayerNo)) || (either & kPlayerHold);
}

s32 uIdPause00::chooseEntries(s32 slot, s32 (&entries)[kEntryMax]) {
  const cGameSys* g = sessionGame();
  const sNoxPad* pad = sNoxPad::get();
  s32 count = 0;
  // True for the player whose pad is the active one. Another local player offline gets a short
  // list with only the controller page.
  const bool activePad = g && pad && g->getUserIndex(slot) == pad->getActivePad();
  const bool coop = isCoop();
  bool otherPlayer = false;
  if (isStoryMode() || isSkirm()) {
    if (coop && isCoopHost()) {
      if (isStoryMode())
        setList(entries, count, {1, 2, 5, 4, 3});
      else
        setList(entries, count, {1, 2, 5, 3});
    } else if (coop) {
      setList(entries, count, {1, 5, 3});
    } else if (activePad) {
      setList(entries, count, {1, 2, 5, 3});
    } else {
      setList(entries, count, {1, 6});
      otherPlayer = true;
    }
  } else {
    setList(entries, count, {1, 5});
  }
  // Each setList replaces the one before, so the later line wins: show mode overrides the demo
  // list, which overrides the choice by mode. The short list of a second local player survives the
  // demo edition but not show mode.
  if (isStoryMode() && !otherPlayer && (systemFlag() & kSysDemoEdition)) setList(entries, count, {1, 5, 3});
  if (systemFlag() & kSysShowMode) setList(entries, count, {1, 11, 3});
  return count;
}

void uIdPause00::openMenu(s32 slot) {
  PlayerMenu& m = mMenus[slot];
  // The record is wiped before the tests, so a slot that fails them is left inactive and the loops
  // pass over it.
  m = PlayerMenu{};
  const cGameSys* g = sessionGame();
  const sNoxCamera* camera = sNoxCamera::get();
  if (!g || !g->isLocalSlot(slot) || g->getUserIndex(slot) < 0) return;
  if (!camera || camera->getViewOfPlayer(slot) < 0) return;
  m.active = 1;
  m.playerNo = slot;
  m.user = g->getUserIndex(slot);
  refreshView(m);
  m.count = chooseEntries(slot, m.entries);
  // Remembers that the list was built for a co-op host, so stepMenus can swap it once co-op ends.
  m.hostList = isStoryMode() && isCoopHost();
}

void uIdPause00::open() {
  // Must come before the menus are set up, since the page choice below depends on mForcedQuit.
  if (mNotice) setForcedQuit();
  for (s32 slot = 0; slot < kPlayerNum; ++slot) openMenu(slot);
  // Offline the game is stopped while the menu is up; in co-op it runs on. mOwnsStop records
  // whether the stop has been set, so setStopOnce can add it later without repeating it.
  if (!isCoop()) {
    setStatus(kStatusStopped);
    mOwnsStop = 1;
  } else {
    mOwnsStop = 0;
  }
  mOpen = 1;
  mRoutine = 1;
  setDraw(true);
  if (mForcedQuit) {
    const sInfoMan* info = sInfoMan::get();
    const s32 mainNo = isStoryMode() ? (info ? info->getMainPlayerNo() : 0)
                                     : (sessionGame() ? sessionGame()->mLocalSlot : 0);
    for (PlayerMenu& m : mMenus) {
      if (!m.active) continue;
      if (m.playerNo == mainNo) {
        // A forced quit skips the question and enters the quit page at its save step.
        m.page = kPageQuit;
        m.step = 11;
      } else {
        m.page = kPagePartnerSave;
        // savePending holds the main player's quit at step 20 until this save has ended.
        m.savePending = m.showWait = 1;
      }
    }
  } else if (statusFlag() & kStatusSignin) {
    const s32 signin = gameArea() ? gameArea()->mSigninPlayer : 0;
    for (PlayerMenu& m : mMenus) {
      if (!m.active) continue;
      if (m.playerNo == signin) {
        m.page = kPageSignin;
        m.showWait = 1;
      } else {
        // The other player's menu stands still until the sign-in page releases it.
        m.frozen = 1;
      }
    }
  }
}

bool uIdPause00::passesCloseTest() const {
  // A locked menu is past the point of return, and a sign-in must finish first, so neither closes
  // whatever the area reports.
  if (mLocked || (statusFlag() & kStatusSignin)) return false;
  const aGame* a = gameArea();
  if (!a) return true;
  const bool playing = isStoryMode() ? a->isPlaying() : a->isOnlineStageReady();
  return !playing || (statusFlag() & kStatusClose) || a->hasPendingJump();
}

void uIdPause00::close() {
  for (PlayerMenu& m : mMenus) killChild(m);
  setDraw(false);
  mOpen = 0;
  // Lowering the stop flag along with the open flag lets the game run again, whoever raised it
  // during the menu.
  if (cNoxMainState* main = pauseMain()) main->clearStatusFlag(kStatusOpen | kStatusStopped);
  // The list page leaves its mouse map in request slot 0 when it resumes by
  // cancel or start, and a close test can end any page with its map still
  // bound: a slot left enabled keeps the pointer shown in play.
  if (sId* id = idSystem()) id->resetSlots(1, 0);
  // The closing press must not reach the game.
  if (sNoxPad* pad = sNoxPad::get()) pad->setTrgSuppress();
  mRoutine = 0;
  mOwnsStop = 0;
}

void uIdPause00::setStopOnce() {
  if (mOwnsStop) return;
  setStatus(kStatusStopped);
  mOwnsStop = 1;
}

void uIdPause00::killChild(PlayerMenu& m) {
  if (cUnit* child = m.child.get()) {
    // Undoes the setFix(true) that runOptions gave the child. The handle is then dropped so that
    // no later step reads it.
    child->setFix(false);
    child->kill();
  }
  m.child = nullptr;
}

void uIdPause00::hideLoading() {
  if (cNoxMainState* main = pauseMain()) main->setNowLoading(false, 0.0f);
  if (sTransition* transition = sTransition::get()) transition->clearAll();
}

// Compares addresses, so m must be the element in mMenus and not a copy. Null means nobody else
// has a menu, and callers have to allow for that.
uIdPause00::PlayerMenu* uIdPause00::other(const PlayerMenu& m) {
  for (PlayerMenu& o : mMenus)
    if (&o != &m && o.active) return &o;
  return nullptr;
}

// ---- Menus

void uIdPause00::refreshView(PlayerMenu& m) {
  // Worked out again each frame because a player's view can change while the menu is up. Kind 0 is
  // the full view; kinds 1 and 2 are the split views, whose centre moves 27 down or up and whose
  // text drops from 36 to 30. An unexpected kind falls back to 0.
  const sNoxCamera* camera = sNoxCamera::get();
  m.view = camera ? camera->getViewOfPlayer(m.playerNo) : -1;
  m.viewKind = m.view >= 0 ? sNoxCamera::getViewNoForPlayer(m.view) : 0;
  if (m.viewKind < 0 || m.viewKind > 2) m.viewKind = 0;
  m.width = kLayoutWidth;
  m.height = kLayoutHeight;
  m.centreY = m.height / 2 + (m.viewKind == 1 ? 27 : m.viewKind == 2 ? -27 : 0);
  m.size = m.viewKind == 0 ? 36 : 30;
}

void uIdPause00::stepMenus() {
  // Frozen menus are refreshed too: they take no steps but are still drawn.
  for (PlayerMenu& m : mMenus)
    if (m.active) refreshView(m);
  for (PlayerMenu& m : mMenus) {
    if (!m.active || m.frozen) continue;
    // Raising mLeaving inside this branch makes it run for a single menu, so only one player
    // answers the failure and onPartnerLost is called once.
    if (mFailure && !mLeaving) {
      mLeaving = mLocked = 1;
      if (m.page != kPageFailure) {
        killChild(m);
        m.page = kPageFailure;
        m.step = 0;
      }
      setStopOnce();
      if (aGame* a = gameArea()) a->onPartnerLost();
    } else if (m.hostList && !isCoop() && !mLeaving) {
      // Co-op has ended under a host's open list. The entry for ending it goes, leaving four of
      // five, so the cursor returns to 0 and the game can now be stopped.
      setList(m.entries, m.count, {1, 2, 5, 3});
      m.cursor = 0;
      m.page = kPageList;
      m.step = 0;
      m.hostList = 0;
      killChild(m);
      setStopOnce();
    } else if (stepMenu(m)) {
      close();
      return;
    }
  }
}

// One page step; true when the record is done (the menu closes).
bool uIdPause00::stepMenu(PlayerMenu& m) {
  m.trg = getMenuTrg(m.user);
  m.rep = getMenuRep(m.user);
  switch (m.page) {
    case kPageList:
      runList(m);
      break;
    case kPageResume:
      m.done = 1;
      break;
    case kPageRetry:
    case kPageQuit:
      runConfirm(m);
      break;
    case kPageEndCoop:
      runEndCoop(m);
      break;
    case kPageOptions:
    case kPageOptions2:
      runOptions(m);
      break;
    case kPagePartnerSave:
      if (runSave(m)) {
        m.frozen = 1;
        // Clearing the flag lets the other player's leave go on from step 20.
        m.savePending = 0;
      }
      break;
    case kPageSignin:
      if (statusFlag() & kStatusSignin) break;
      m.page = kPageList;
      m.step = 0;
      m.showWait = 0;
      // The sign-in is over, so the partner frozen by open() may use his menu again.
      if (PlayerMenu* o = other(m)) o->frozen = 0;
      break;
    case kPageFailure:
      runFailure(m);
      break;
    default:
      break;
  }
  return m.done != 0;
}

void uIdPause00::runList(PlayerMenu& m) {
  sId* id = idSystem();
  if (m.step == 0) {
    m.timer = kHold;
    m.step = 1;
    return;
  }
  if (m.step == 2) {
    if (!holdOver(m.timer)) return;
    // Not blinking marks a back press. Its timer had already run out, so the menu closes on the
    // next step without a blink.
    if (!m.blinking) {
      m.done = 1;
      return;
    }
    m.blinking = 0;
    const s32 kind = m.entries[m.cursor];
    if (kind == kPagePadType) {
      // The pad type is switched in place and the list stays up. Standard becomes shooter, and any
      // other type becomes standard.
      if (cGameSys* g = sessionGame())
        g->setControlType(m.playerNo, g->getControlType(m.playerNo) == kControlStandard ? kControlShooter
                                                                                        : kControlStandard);
      m.step = 1;
      return;
    }
    m.prevPage = kPageList;
    m.page = kind;
    m.step = 0;
    return;
  }
  // The mouse map has to match the list chooseEntries built, since a hit's index is used as the
  // entry's index.
  const s32 map = isStoryMode() && isCoop() ? (isCoopHost() ? kMapListHost : kMapListGuest) : kMapList;
  if (id) id->setMap(map, 0);
  const s32 moved = id ? id->getHitIndexInRange(moveCursor(m.trg, m.rep, m.cursor, m.count), m.count, 0, 0)
                       : moveCursor(m.trg, m.rep, m.cursor, m.count);
  if (moved != m.cursor) {
    m.cursor = moved;
    playSe(kSeMove);
  }
  // The cursor may move during the opening hold, but deciding and leaving wait for it, so the
  // press that opened the menu can't also choose an entry.
  if (!holdOver(m.timer)) return;
  const bool decide = (m.trg & padDecide()) || (id && id->isIdHitInRange(0, m.count - 1, 0, 0));
  const bool back = (m.trg & (padCancel() | kStartButton)) || (id && id->isIdHit(-1, 0, 0));
  if (decide) {
    if (id) id->resetSlots(1, 0);
    const s32 kind = m.entries[m.cursor];
    playSe(kind == kPageResume                       ? kSeResume
           : kind == kPageRetry || kind == kPageQuit ? kSeLeave
           : kind == kPagePadType                    ? kSeMove
                                                     : kSeDecide);
    m.step = 2;
    m.blinking = 1;
    m.timer = kHold;
  } else if (back) {
    playSe(kSeResume);
    m.step = 2;
    m.blinking = 0;
  }
}

// Retry (page 2) and quit (page 3): the question, then the leave.
void uIdPause00::runConfirm(PlayerMenu& m) {
  sId* id = idSystem();
  // Steps 2 to 20 cover the time from a yes to the leave, and the loading display is put out on
  // each of those frames.
  if (m.step >= 2 && m.step <= 20) hideLoading();
  switch (m.step) {
    case 0:
      m.askingSave = 0;
      m.timer = kHold;
      m.step = 1;
      return;
    case 1:
      if (id) id->setMap(kMapConfirm, 0);
      if (!holdOver(m.timer)) return;
      if ((m.trg & padDecide()) || (id && id->isIdHitSecondLast(-1, 0, 0))) {
        confirmYes(m);
      } else if ((m.trg & padCancel()) || (id && id->isIdHit(-1, 0, 0))) {
        playSe(kSeResume);
        m.choice = 1;
        m.step = 90;
      }
      return;
    case 2:
      if (!holdOver(m.timer)) return;
      m.blinking = 0;
      afterConfirm(m);
      return;
    case 10:
      // The save doesn't begin until the session task started by confirmYes has finished. Without
      // a network object there is nothing to wait for.
      if (sNoxNetwork::get() && sNoxNetwork::get()->isSessionTaskBusy()) return;
      m.step = 11;
      return;
    case 11:
      if (!runSave(m)) return;
      m.showWait = 1;
      m.step = 20;
      return;
    case 20: {
      const PlayerMenu* o = other(m);
      // Leaving now would cut off the partner's save, so this step repeats until his savePending
      // is cleared.
      if (o && o->savePending) return;
      finishLeave(m);
      return;
    }
    case 90:
      m.page = m.prevPage;
      m.step = 0;
      return;
    default:
      return;
  }
}

void uIdPause00::confirmYes(PlayerMenu& m) {
  const bool quit = m.page == kPageQuit;
  // Decides only which sound is played. runSave makes its own test with the same conditions: the
  // user's storage flag is clear, and it's a quit or a retry with join word 2.
  const bool saves = m.user >= 0 && !aGame::port().isUserStorageFlagSet(m.user) &&
                     (quit || (sessionGame() && sessionGame()->mJoinWord == 2));
  playSe(saves ? kSeLeave : kSeNoSave);
  mLocked = 1;
  setStatus(kStatusStopped);
  hideLoading();
  aGame* a = gameArea();
  if (quit) {
    if (sNoxNetwork* net = sNoxNetwork::get()) {
      net->endCoopPlay();
      net->startSessionTask(0);
    }
    if (cGameSys* g = sessionGame()) g->mJoinWord = 0;
  }
  if (a) a->storeProgress(0);
  // From here a lost session is the result of this choice, so watchFailure and the takeover in
  // stepMenus both stand back.
  mLeaving = 1;
  if (a) {
    a->mbLeave = 1;
    a->updateLowTimeBgm(1);
  }
  m.choice = 0;
  m.blinking = 1;
  m.timer = kHold;
  m.step = 2;
}

// Who saves before the leave goes on, by mode.
void uIdPause00::afterConfirm(PlayerMenu& m) {
  const bool quit = m.page == kPageQuit;
  cGameSys* g = sessionGame();
  if (quit && (isVersus() || isSkirm())) {
    // g can't be null here, because isVersus and isSkirm are false without a session.
    g->mMenuReturn = isVersus() ? kReturnVersus : kReturnSkirm;
    m.showWait = 1;
  }
  if (quit && sNoxNetwork::get() && sNoxNetwork::get()->isSessionTaskBusy()) m.showWait = 1;
  auto partnerSaves = [&] {
    PlayerMenu* o = other(m);
    if (!o) return;
    // The partner's open page, with any option screen, is dropped first. For a quit he gets a save
    // of his own; for a retry he is only frozen.
    killChild(*o);
    o->page = kPagePartnerSave;
    if (quit) {
      o->savePending = o->showWait = 1;
      o->step = 0;
    } else {
      o->frozen = 1;
      o->step = 1;
    }
  };
  // Story play waits for the session task at step 10. Both skirm kinds skip that wait: a quit goes
  // straight to the save at 11 and a retry to 20, but only kind 2 involves the partner. Other
  // modes use step 10 without him.
  if (isStoryMode()) {
    partnerSaves();
    m.step = 10;
  } else if (g && g->isSkirmNormal()) {
    m.step = quit ? 11 : 20;
  } else if (g && g->isSkirmKind2()) {
    partnerSaves();
    m.step = quit ? 11 : 20;
  } else {
    m.step = 10;
  }
}

void uIdPause00::finishLeave(PlayerMenu& m) {
  aGame* a = gameArea();
  if (m.page == kPageRetry) {
    setStatus(kStatusRetry);
    if (a) a->requestRetry();
  } else if (mNotice) {
    // The area's quit state: its storage notice is done, the title is next.
    mNextState = kTitleState;
  } else if (systemFlag() & kSysShowMode) {
    if (a) a->requestSessionEnd();
    // Show mode closes the menu itself. On the other paths the record stays frozen at step 21,
    // showing the wait text until the area leaves.
    m.done = 1;
  } else {
    setStatus(kStatusQuit);
    if (a) a->requestQuit();
  }
  if (isStoryMode())
    if (sStorage* storage = sStorage::getBase()) storage->releasePendingUser();
  m.step = 21;
  m.frozen = 1;
}

// The save sub-page: true once it has ended.
bool uIdPause00::runSave(PlayerMenu& m) {
  sId* id = idSystem();
  sInfoMan* info = sInfoMan::get();
  sNoxStorage* storage = sNoxStorage::get();
  auto end = [&] {
    // Back to sub-step 0, so the same record can go through the save page again.
    m.subStep = 0;
    m.askingSave = 0;
    return true;
  };
  // The path is 0 (is a save due), 1 (the question), 5 (the blink), 2 (the request) and 3 (the
  // wait for the result). Without a question it goes from 0 to 2.
  switch (m.subStep) {
    case 0: {
      const bool inUse = m.user >= 0 && !aGame::port().isUserStorageFlagSet(m.user);
      const bool page = m.page == kPageQuit || m.page == kPagePartnerSave || m.page == kPageFailure ||
                        (m.page == kPageRetry && sessionGame() && sessionGame()->mJoinWord == 2);
      // Returning true here means that no save is due, not that one was written; callers go on in
      // the same way for both.
      if (!inUse || !page || !info || !storage) return end();
      if (isStoryMode() && !mForcedQuit) {
        m.askingSave = 1;
        // The wait text would otherwise cover the question, as placeView tests showWait before it
        // places a page.
        m.showWait = 0;
        m.subStep = 1;
      } else {
        m.subStep = 2;
      }
      return false;
    }
    case 1:
      if (id) id->setMap(kMapConfirm, 0);
      if ((m.trg & padDecide()) || (id && id->isIdHitSecondLast(-1, 0, 0))) {
        playSe(kSeDecide);
        m.choice = 0;
      } else if ((m.trg & padCancel()) || (id && id->isIdHit(-1, 0, 0))) {
        playSe(kSeResume);
        m.choice = 1;
      } else {
        return false;
      }
      m.blinking = 1;
      m.timer = kHold;
      m.subStep = 5;
      return false;
    case 5:
      if (!holdOver(m.timer)) return false;
      m.blinking = 0;
      m.askingSave = 0;
      if (m.choice == 0) {
        m.subStep = 2;
        return false;
      }
      // Answering no on a quit still commits the user's live records in memory but requests no
      // write. A retry leaves them alone. The push and pop must stay paired so the former user is
      // current again.
      if (m.page != kPageRetry) {
        info->pushUser(m.user);
        info->commitLiveRecords();
        info->popUser();
      }
      return end();
    case 2:
      // The storage serves one active user at a time. A second player's save waits here until the
      // first has cleared mSaveBusy.
      if (mSaveBusy) return false;
      mSaveBusy = 1;
      if (!isStoryMode() || mForcedQuit) {
        info->pushUser(m.user);
        info->commitLiveRecords();
        info->popUser();
      } else if (aGame* a = gameArea()) {
        // Story progress and the player's state are gathered before the request, so the written
        // save includes them.
        a->storeProgress(0);
        info->storePlayerState(m.playerNo);
        a->saveProgress(2);
      }
      storage->setActiveUser(m.user);
      storage->requestSave();
      m.showWait = 1;
      m.subStep = 3;
      return false;
    case 3:
      if (storage->mBusy == 1) return false;
      // Only a written save is told as saved; a refused one shows the
      // storage failure alert, and the page ends either way.
      if (storage->mResult == 0) {
        info->requestAlert(sNoxStorage::kAlertClose, 1);
      } else {
        info->requestAlert(sNoxStorage::kAlertSaveFailed, 1);
      }
      info->requestAlertSub(0);
      // The active user is released before mSaveBusy, so the next player's save finds the storage
      // free.
      storage->setActiveUser(-1);
      mSaveBusy = 0;
      return end();
    default:
      return end();
  }
}

void uIdPause00::runEndCoop(PlayerMenu& m) {
  sId* id = idSystem();
  switch (m.step) {
    case 0:
      if (id) id->setMap(kMapEndCoop, 0);
      m.timer = kHold;
      m.step = 1;
      return;
    case 1:
      if (!holdOver(m.timer)) return;
      if ((m.trg & padDecide()) || (id && id->isIdHit(0, 0, 0))) {
        playSe(kSeDecide);
        if (sNoxNetwork* net = sNoxNetwork::get())
          net->sendGameFlowMessage(sNoxNetwork::kGameFlowDropPartner, 0);
        setStopOnce();
        // Cleared before the hold: otherwise stepMenus would see co-op gone and throw this page
        // back to the list halfway through.
        m.hostList = 0;
        m.timer = kHold;
        m.step = 2;
      } else if ((m.trg & padCancel()) || (id && id->isIdHit(-1, 0, 0))) {
        playSe(kSeResume);
        m.timer = kHold;
        m.step = 3;
      }
      return;
    case 2:
      if (!holdOver(m.timer)) return;
      for (s32 slot = 0; slot < kPlayerNum; ++slot) openMenu(slot);
      // openMenu has just rebuilt the records, this one included, and marks a host list again if
      // co-op hasn't dropped yet.
      for (PlayerMenu& o : mMenus) o.hostList = 0;
      return;
    default:
      if (!holdOver(m.timer)) return;
      m.page = m.prevPage;
      m.step = 0;
      return;
  }
}

void uIdPause00::runOptions(PlayerMenu& m) {
  if (m.step == 0) {
    killChild(m);
    const char* name = m.page == kPageOptions ? "uIdOption00" : "uIdOption01";
    const ZeDTI* record = ZeDTI::findByName(name, &uIdBase::DTI);
    ZeObject* object = record ? const_cast<ZeDTI*>(record)->newInstance() : nullptr;
    uIdBase* child = object ? object->castTo<uIdBase>() : nullptr;
    sUnit* units = sUnit::get();
    if (!child || !units) {
      // The object isn't in the unit system yet, so it's still this method's to delete; deleting
      // null does nothing.
      delete object;
      m.page = m.prevPage;
      m.step = 0;
      return;
    }
    child->setFix(true);
    // Set before the unit is added, because the controller page reads its first values from this
    // player's slot.
    if (auto* options = child->castTo<uIdOption>()) options->mPlayerNo = m.playerNo;
    units->addUnit(m.page == kPageOptions ? 26 : 27, child);
    m.child = child;
    m.step = 1;
    return;
  }
  if (m.step == 1) {
    const uIdBase* child = m.child.get() ? m.child.get()->castTo<uIdBase>() : nullptr;
    // A child that has vanished counts as finished, so the menu can't hang waiting for it.
    if (child && !child->mDone) return;
    killChild(m);
    m.step = 2;
    return;
  }
  m.page = m.prevPage;
  m.step = 0;
}

void uIdPause00::runFailure(PlayerMenu& m) {
  sId* id = idSystem();
  switch (m.step) {
    case 0:
      m.timer = kHold;
      if (id) id->resetSlots(1, 0);
      m.step = 1;
      return;
    case 1:
      if (id) id->setMap(kMapSingle, 0);
      hideLoading();
      if (!holdOver(m.timer)) return;
      if ((m.trg & padDecide()) || (id && id->isIdHit(0, 0, 0))) {
        playSe(kSeDecide);
        m.blinking = 1;
        m.timer = kHold;
        m.step = 2;
      }
      return;
    case 2:
      if (!holdOver(m.timer)) return;
      // The partner is frozen and shows the wait text while this player saves and leaves for both.
      if (PlayerMenu* o = other(m)) o->frozen = 1;
      m.blinking = 0;
      m.step = 10;
      return;
    case 10:
      if (!runSave(m)) return;
      m.showWait = 1;
      m.step = 20;
      return;
    case 20:
      if (systemFlag() & kSysShowMode) {
        setStatus(kStatusShowEnd);
        if (gameArea()) gameArea()->requestSessionEnd();
        m.done = 1;
      } else {
        setStatus(kStatusQuit);
        if (gameArea()) gameArea()->requestQuit();
      }
      if (sStorage* storage = sStorage::getBase()) storage->releasePendingUser();
      m.frozen = 1;
      m.step = 21;
      return;
    default:
      return;
  }
}

// ---- Drawing

void uIdPause00::draw(cTrans* context) {
  uIdBase::draw(context);
  // Cleared before the open test, so a closed menu leaves no lines from an earlier frame.
  mLines.clear();
  if (!mOpen) return;
  // The unit is drawn once per shown view; each view shows its own menus.
  if (context) mDrawnView = s32(context->mViewportNo);
  placeView(mDrawnView);
  mLines.draw(*this);
}

void uIdPause00::placeView(s32 view) {
  for (const PlayerMenu& m : mMenus) {
    if (!m.active || m.view != view) continue;
    const s32 stage = sInfoMan::get() ? sInfoMan::get()->getLiveGameInfo().mProgress.mStage : 0;
    // Stages 600 to 699 are covered completely; elsewhere the dimming lets the picture show
    // through unless mOpaque is set.
    dimScreen((stage >= 600 && stage <= 699) || mOpaque ? kDimOpaque : kDimAlpha, kDimLayer);
    if (systemFlag() & (kSysSaving | kSysLoading)) continue;
    // The label appears only while the game is really stopped, so not over an ordinary co-op menu.
    if ((statusFlag() & kStatusStopped) && !mLocked && !mFailure) {
      const s32 y = m.viewKind == 2 ? 16 : 68;
      const s32 x = m.viewKind == 1 ? 784 : m.viewKind == 2 ? 16 : m.playerNo == 0 ? 1152 : 128;
      mLines.add({kLabel, nullptr, x, y, m.size, kTextWhite, kTextLayer, uIdTextLines::kRight});
    }
    if (m.frozen || m.showWait) {
      mLines.add({kWaitText, nullptr, m.width / 2, m.centreY, m.size, kTextWhite, kTextLayer,
                  uIdTextLines::kCentre});
      continue;
    }
    if (mForcedQuit) continue;
    placePage(m);
  }
}

void uIdPause00::placePage(const PlayerMenu& m) {
  const bool storyOnly = isStoryMode() && !(systemFlag() & kSysDemoEdition);
  switch (m.page) {
    case kPageList:
      placeList(m);
      return;
    case kPageRetry:
      placeQuestion(m, m.askingSave ? 1859 : 1837);
      return;
    case kPageQuit:
      // The full story game has its own quit question; the demo edition and the other modes share
      // 1870.
      placeQuestion(m, m.askingSave ? (isStoryMode() ? 1859 : kWaitText) : storyOnly ? 1849 : 1870);
      return;
    case kPageEndCoop:
      placeQuestion(m, 1844);
      return;
    case kPagePartnerSave:
      placeQuestion(m, isStoryMode() ? 1859 : kWaitText);
      return;
    case kPageFailure: {
      if (m.askingSave) {
        placeQuestion(m, isStoryMode() ? 1859 : kWaitText);
        return;
      }
      const s32 x = m.width / 2;
      // Reasons 0, 1 and 2 choose messages 650, 1864 and 1865. Reason 0 stands alone, the others
      // add a second line below.
      const s32 first = mFailureReason == 0 ? 650 : mFailureReason == 1 ? 1864 : 1865;
      mLines.add(
          {first, nullptr, x, m.centreY - m.size, m.size, kTextWhite, kTextLayer, uIdTextLines::kCentre});
      if (mFailureReason != 0)
        mLines.add({1866, nullptr, x, m.centreY, m.size, kTextWhite, kTextLayer, uIdTextLines::kCentre});
      const u32 alpha = m.blinking ? calcBlinkAlpha(m.timer) : 255u;
      mLines.add({1867, nullptr, x, m.centreY + 2 * m.size, m.size, alpha << 24 | 0xFFFFFFu, kTextLayer,
                  uIdTextLines::kCentre});
      return;
    }
    default:
      return;
  }
}

void uIdPause00::placeList(const PlayerMenu& m) {
  const s32 x = m.width / 2;
  // The three extra lines allow for the title, a gap and the help. With four entries at size 36
  // the block is 252 high: title at y0 - 18, entries from y0 + 54, help at y0 + 198.
  const s32 block = m.size * (m.count + 3);
  const s32 y0 =
      m.viewKind == 0 ? (m.height - block) / 2 : (m.height - block - 88) / 2 + (m.viewKind == 1 ? 72 : 16);
  mLines.add(
      {kListTitle, nullptr, x, y0 - m.size / 2, m.size, kTextWhite, kTextLayer, uIdTextLines::kCentre});
  const s32 top = y0 + m.size * 3 / 2;
  const cGameSys* g = sessionGame();
  for (s32 i = 0; i < m.count; ++i) {
    const EntryText* e = entryText(m.entries[i]);
    if (!e) continue;
    const bool selected = i == m.cursor;
    const u32 alpha = selected && m.blinking ? calcBlinkAlpha(m.timer) : 255u;
    const u32 colour = selected ? alpha << 24 | 0xFFFFFFu : kPauseGrey;
    // Whole-number maths that multiplies first: 36 becomes 30 and 30 becomes 25.
    const s32 size = selected ? m.size : m.size * 86 / 100;
    const char* text = nullptr;
    if (e->kind == kPagePadType)
      text = g && g->getControlType(m.playerNo) == kControlShooter ? kPadTypeShooter : kPadTypeStandard;
    mLines.add({e->entry, text, x, top + i * m.size, size, colour, kTextLayer, uIdTextLines::kCentre});
  }
  // The count is tested first because an empty list has no entry under the cursor.
  if (const EntryText* e = m.count > 0 ? entryText(m.entries[m.cursor]) : nullptr)
    mLines.add({isSkirm() ? e->skirmHelp : e->help, nullptr, x, top + m.count * m.size, m.size, kTextWhite,
                kTextLayer, uIdTextLines::kCentre});
  const sNoxPad* pad = sNoxPad::get();
  if (pad && pad->getInputKind() != sNoxPad::kInputKeyboardMouse) {
    const bool split = m.viewKind != 0;
    const s32 gx = split ? m.width - 16 : m.width * 9 / 10;
    const s32 gy = split ? m.height - (m.viewKind == 1 ? 16 : 72) : m.height * 9 / 10;
    mLines.add({689, nullptr, gx, gy, split ? 28 : 30, kTextWhite, kTextLayer, uIdTextLines::kRight});
  } else {
    mLines.add({2357, nullptr, 1114, 633, 30, kTextWhite, kTextLayer, uIdTextLines::kCentre});
  }
}

void uIdPause00::placeQuestion(const PlayerMenu& m, s32 question) {
  const s32 x = m.width / 2;
  const s32 h = getMessageHeight(m.size, question);
  // Two more lines are counted for the answers, so a question 36 high at size 36 starts 54 above
  // the centre.
  mLines.add({question, nullptr, x, m.centreY - (h + 2 * m.size) / 2, m.size, kTextWhite, kTextLayer,
              uIdTextLines::kCentre});
  if (question == kWaitText) return;
  // Only the chosen answer blinks. Before a choice is made blinking is 0, so both answers show at
  // full strength.
  const u32 blink = m.blinking ? calcBlinkAlpha(m.timer) : 255u;
  mLines.add({kPauseYes, nullptr, x - 80, kYesNoY, m.size, (m.choice == 0 ? blink : 255u) << 24 | 0xFFFFFFu,
              kTextLayer, uIdTextLines::kCentre});
  mLines.add({kPauseNo, nullptr, x + 80, kYesNoY, m.size, (m.choice == 1 ? blink : 255u) << 24 | 0xFFFFFFu,
              kTextLayer, uIdTextLines::kCentre});
}
