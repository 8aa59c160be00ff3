// The start-up menu controller: construction and destruction, the per-frame
// menu masks, the screen runner, the entry step, the hand-over and the way
// back to the title. The branches live in cDemoStartUpMenu.cpp (main menu),
// cDemoStartUpPlay.cpp (play menu), cDemoStartUpLobby.cpp (score-attack and
// versus lobbies) and cDemoStartUpSetup.cpp (session set-up).
#include "game/flow/startup/cDemoStartUp.h"

#include "game/net/sNoxNetwork.h"

#include <cstring>

#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "platform/online/Online.h"

ZE_DTI_DEFINE(cDemoStartUp, cDemoBase, 0, 0)

u8 cDemoStartUp::sRequest = 0;

namespace {

// Main-system flag the entry clears: the title flow is in front.
constexpr u32 kStartUpFlagTitle = 0x200;
// Main-menu mask: always, with a signed-in storage user, and online.
constexpr s32 kStartUpTopMask = 0x31, kStartUpTopMaskSignedIn = 0x3B, kStartUpTopMaskOnline = 4;
// Play-menu mask: always, signed in, signed in with the network online, and
// the two items the system record's unlock flags open.
constexpr s32 kStartUpPlayMask = 1, kStartUpPlayMaskSignedIn = 0x33, kStartUpPlayMaskOnline = 0xB7;
constexpr s32 kStartUpPlayMaskUnlock0 = 8, kStartUpPlayMaskUnlock1 = 0x40;
// The demo edition's masks: play and options; the demo menu without and
// with the online demo.
constexpr s32 kStartUpTopMaskDemo = 0x11;
constexpr s32 kStartUpPlayMaskDemo = 0x5, kStartUpPlayMaskDemoOnline = 0x7;
// Frames of the title unit's wait before the menus take over.
constexpr f32 kStartUpTitleWait = 0.25f;
constexpr f32 kStartUpResumeFade = 1.0f;

bool startUpOffline() { return false; }
// The co-op network system's link: online while it is active.
bool startUpNetworkOnline() {
  const sNoxNetwork* n = sNoxNetwork::get();
  return n && !n->isNetworkOffline();
}
void startUpNothing() {}
// The run of the live stage (the controller set it) from the menu.
void startUpBenchmark() {
  if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) benchmark->startFromMenu();
}
void startUpClearBenchmark() {
  if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) benchmark->clearResult();
}
s32 startUpNoMember() { return 0; }
void startUpNoRequest(s32) {}

}  // namespace

// ---- Hooks

cDemoStartUp::Hooks cDemoStartUp::defaultHooks() {
  return {startUpNetworkOnline, startUpNothing, startUpNoMember, startUpNoRequest,
          startUpNothing, startUpBenchmark, startUpClearBenchmark, startUpOffline};
}

cDemoStartUp::Hooks& cDemoStartUp::hooks() {
  static Hooks instance = defaultHooks();
  return instance;
}

// ---- Shared helpers

sNoxStorage* cDemoStartUp::storage() { return sNoxStorage::get(); }
sInfoMan* cDemoStartUp::info() { return sInfoMan::get(); }

void cDemoStartUp::writeMemberName(cGameSys* game, s32 slot, const char* name) {
  u8 (&record)[cGameSys::kNameBytes] = game->mMemberRecord[slot];
  const size_t n = name ? strnlen(name, sizeof(record) - 1) : 0;
  std::memset(record, 0, sizeof(record));
  if (n) std::memcpy(record, name, n);
}

void cDemoStartUp::setPresence(s32 index, s32 argument) {
  if (sNoxStorage* s = storage()) s->requestPresence(index, argument);
}

void cDemoStartUp::setPresenceWithChapter(s32 index) {
  sInfoMan* i = info();
  setPresence(index, i ? i->getLiveGameInfo().mProgress.mChapter : 0);
}

void cDemoStartUp::fadeIn(f32 seconds) {
  if (sTransition* t = sTransition::get()) t->setFadeSec(seconds, 0.0f);
}

void cDemoStartUp::closeAlert() {
  if (sInfoMan* i = info()) i->requestAlert(sNoxStorage::kAlertClose, 1);
}

bool cDemoStartUp::isStorageBusy() {
  const sNoxStorage* s = storage();
  return s && s->mBusy != 0;
}

bool cDemoStartUp::isActiveSignedIn() {
  const sNoxStorage* s = storage();
  return s && s->isActiveSignedIn();
}

bool cDemoStartUp::hasMultiplayerPrivilege() {
  const sNoxStorage* s = storage();
  const s32 user = s ? s->getActiveUser() : -1;
  return user >= 0 && online::get().checkPrivilege(u32(user), online::kPrivilegeMultiplayer);
}

void cDemoStartUp::setSystemFlag(u32 mask, bool on) {
  if (cNoxMainState* m = cNoxMainState::get()) on ? m->setSystemFlag(mask) : m->clearSystemFlag(mask);
}

void cDemoStartUp::setStatusFlag(u32 mask, bool on) {
  if (cNoxMainState* m = cNoxMainState::get()) on ? m->setStatusFlag(mask) : m->clearStatusFlag(mask);
}

s32 cDemoStartUp::startPadUser() { return sInfoMan::env().mMainUser; }

// ---- Life

cDemoStartUp::cDemoStartUp() {
  sRequest = 0;
  if (cGameSys* game = gameSys()) game->mInStage = 1;
  restoreLiveRecords();
}

cDemoStartUp::~cDemoStartUp() {
  killMenus();
  killHeld(mpShop);
  killHeld(mpItemBox);
  if (sLoadMan* load = sLoadMan::get()) {
    load->mMenuFlags = sLoadMan::kMenuTitle;
    load->requestMenu();
  }
  aDemo::playAreaSound(0);
}

// The live records as after a load; then the all-chapters flag from the
// live system record.
void cDemoStartUp::restoreLiveRecords() {
  sInfoMan* i = info();
  if (!i) return;
  i->restoreLiveRecords();
  setSystemFlag(kFlagAllChapters, i->getLiveSystemInfo().isAllChaptersCleared());
}

void cDemoStartUp::killMenus() {
  killHeld(mpScreen);
  killHeld(mpTopMenu);
}

// ---- Frame

void cDemoStartUp::move() {
  updateMasks();
  switch (mR0) {
    case kStepEntry:
      stepEntry();
      break;
    case kStepMainMenu:
      stepMainMenu();
      break;
    case kStepShow:
      stepShow();
      break;
    case kStepHandOver:
      stepHandOver();
      break;
    case kStepTitle:
      stepBackToTitle();
      break;
    default:
      break;
  }
  if (sRequest == 1) {
    sRequest = 0;
    mR0 = mNextStep;
    mR1 = 0;
  }
}

void cDemoStartUp::requestStep(u8 step) {
  mNextStep = step;
  sRequest = 1;
}

void cDemoStartUp::updateMasks() {
  cGameSys* game = gameSys();
  if (!game) return;
  const bool online = hooks().mIsOnline();
  game->mOnline = online ? 1 : 0;
  const sNoxStorage* s = storage();
  if (isDemoEdition()) {
    // The demo edition: play and options; its demo menu offers the online
    // demo only with the multiplayer privilege.
    game->mTopMenuMask = kStartUpTopMaskDemo;
    game->mPlayMenuMask = hasMultiplayerPrivilege() ? kStartUpPlayMaskDemoOnline : kStartUpPlayMaskDemo;
    return;
  }
  const bool signedIn = isActiveSignedIn();
  s32 top = signedIn ? kStartUpTopMaskSignedIn : kStartUpTopMask;
  if (s && s->isSignedInOnline(s->getActiveUser())) top += kStartUpTopMaskOnline;
  game->mTopMenuMask = top;
  s32 play = kStartUpPlayMask;
  if (signedIn) {
    play = online ? kStartUpPlayMaskOnline : kStartUpPlayMaskSignedIn;
    sInfoMan* i = info();
    const u32 unlock = i ? i->getLiveSystemInfo().mLive.mProgressFlags : 0;
    if (unlock & 1) play += kStartUpPlayMaskUnlock0;
    if (unlock & 2) play += kStartUpPlayMaskUnlock1;
  }
  game->mPlayMenuMask = play;
}

// ---- The screen runner

s32 cDemoStartUp::runScreen(const ZeDTI& record, bool backSupported) {
  switch (mRunStep) {
    case 0: {
      uIdTopMenu00* top = mpTopMenu.get();
      if (top && top->hasCameraMoved()) return 0;
      mbRunFailed = false;
      uIdBase* screen = uIdScreens::create(record);
      if (!screen || !placeHeld(screen, kScreenLine)) {
        mbRunFailed = true;
        onScreenRefused(record);
        return -1;
      }
      if (&record != &uIdCredit00::DTI) screen->mOwner = top;
      mpScreen = screen;
      onScreenMade(*screen);
      mRunStep = 1;
      return 0;
    }
    case 1: {
      uIdBase* screen = mpScreen.get();
      if (screen && !screen->mDone) return 0;
      // A screen killed by someone else ends its run as a cancel.
      mRunResult = screen ? screen->getResult(backSupported) : -1;
      if (screen) onScreenDone(*screen);
      killHeld(mpScreen);
      mRunStep = 2;
      return 0;
    }
    default:
      mRunStep = 0;
      return mRunResult;
  }
}

// What a screen takes from the controller when it is made.
void cDemoStartUp::onScreenMade(uIdBase& screen) {
  if (auto* join = screen.castTo<uIdStartUp08>()) {
    if (sNoxStorage* s = storage()) {
      join->mInvitation = s->mbInvitationTaken;
      s->mbInvitationTaken = 0;
    }
  } else if (auto* entry = screen.castTo<uIdStartUp20>()) {
    entry->mArg = mLobbyArg;
    fadeIn(0.25f);
  }
}

void cDemoStartUp::onScreenRefused(const ZeDTI& record) {
  if (&record == &uIdStartUp08::DTI)
    if (sNoxStorage* s = storage()) s->mbInvitationTaken = 0;
}

// What the controller reads of a screen before it is killed.
void cDemoStartUp::onScreenDone(uIdBase& screen) {
  mScreenAccept = 0;
  mScreenChoice = 0;
  if (const auto* invitation = screen.castTo<uIdStartUp0a>()) mScreenAccept = invitation->mAccept;
  if (const auto* options = screen.castTo<uIdOption00>()) mScreenChoice = u8(options->mPanelCursor);
}

// ---- r0 0: entry

void cDemoStartUp::stepEntry() {
  cGameSys* game = gameSys();
  sNoxStorage* s = storage();
  switch (mR1) {
    case 0:
      if (game && game->mDemoPlay) {
        startBenchmark();
        break;
      }
      if (s) s->mbInPlay = 1;
      setSystemFlag(kStartUpFlagTitle, false);
      mR1 = s && s->mbInvitationTaken ? 1 : 10;
      break;
    case 1:
      if (const s32 r = confirmInvitation(); r != 0) mR1 = r < 0 ? 20 : 10;
      break;
    case 10: {
      auto* top = static_cast<uIdTopMenu00*>(uIdScreens::create(uIdTopMenu00::DTI));
      if (top && placeHeld(top, kTopMenuLine)) mpTopMenu = top;
      mNextStep = isShowMode() ? kStepShow : kStepMainMenu;
      const s32 menuReturn = game ? game->mMenuReturn : 0;
      if (isShowMode()) {
        // The show's language page stood in for the title: no title to close.
        if (cNoxMainState* m = cNoxMainState::get()) m->setNowLoading(false, 0.0f);
        mR1 = 20;
      } else if (menuReturn == 0) {
        mR1 = 11;
      } else {
        if (cNoxMainState* m = cNoxMainState::get()) m->setNowLoading(false, 0.0f);
        if (menuReturn == 1) {
          fadeIn(kStartUpResumeFade);
          mR1 = 19;
        } else {
          clearTransitions();
          mR1 = 20;
        }
      }
      break;
    }
    case 11:
      mTimer = kStartUpTitleWait;
      mR1 = 12;
      break;
    case 12:
      mTimer -= frameSeconds();
      if (mTimer <= 0.0f) {
        aDemo::setTitleRoutine(3);
        mR1 = 13;
      }
      break;
    case 13:
      if (aDemo::isTitleDone()) mR1 = 20;
      break;
    case 19:
      if (!isTransitionBusy()) mR1 = 20;
      break;
    case 20:
      sRequest = 1;
      break;
    default:
      break;
  }
}

// The benchmark run: its stage by the benchmark kind, then the hand-over.
void cDemoStartUp::startBenchmark() {
  const cGameSys* game = gameSys();
  if (sInfoMan* i = info()) i->setStageNo(game && game->mBenchmarkKind == 1 ? 804 : 803);
  hooks().mStartBenchmark();
  requestStep(kStepHandOver);
}

// An accepted invitation: the confirmation screen, then straight into the
// lobby it is for. +1 accepted (once the front-end archives are in), -1 not.
s32 cDemoStartUp::confirmInvitation() {
  cGameSys* game = gameSys();
  sNoxStorage* s = storage();
  switch (mR2) {
    case 0:
      resetLobbySession();
      if (sInfoMan* i = info()) i->applyUserOptionsToSlots();
      mR2 = 1;
      [[fallthrough]];
    case 1: {
      const s32 r = runScreen(uIdStartUp0a::DTI);
      if (r == 0) return 0;
      if (r < 0 || !mScreenAccept) {
        if (s) s->mbInvitationTaken = 0;
        mNextStep = kStepTitle;
        mR2 = 0;
        return -1;
      }
      aDemo::setTitleRoutine(0);
      sLoadMan* load = sLoadMan::get();
      if (game && game->mPlayMode == cGameSys::kModeStory) {
        game->mPlayMenuNo = 2;
        game->mJoinWord = 0;
        game->mMenuReturn = 7;
        if (load) load->mMenuFlags |= sLoadMan::kMenuMenu;
      } else if (game && game->mPlayMode == cGameSys::kModeSkirm) {
        game->mPlayMenuNo = 6;
        game->mLeaderboard = 0;
        game->mMatchWord = 1;
        game->mMenuReturn = 6;
        if (load) load->mMenuFlags |= sLoadMan::kMenuSkirm;
        if (s) s->mbInvitationTaken = 0;
      }
      if (load) load->requestMenu();
      mR2 = 2;
      return 0;
    }
    default: {
      const sLoadMan* load = sLoadMan::get();
      if (load && load->isLoading()) return 0;
      mR2 = 0;
      return 1;
    }
  }
}

// ---- r0 4 and 5

// Only a game choice hands over: records, leaderboards and credits never do.
void cDemoStartUp::stepHandOver() {
  cGameSys* game = gameSys();
  if (!game) return;
  const s32 top = game->mTopMenuNo;
  if (top == 0 || top == 3 || top == 4) {
    game->mDemoStep = aDemo::kStepGame;
    game->mDemoParam = -1;
  }
}

void cDemoStartUp::stepBackToTitle() {
  if (mR1 != 0) return;
  mR1 = 1;
  if (cGameSys* game = gameSys()) game->reset();
  if (sNoxStorage* s = storage()) {
    s->releaseUsers();
    s->resetSaveData();
  }
}
