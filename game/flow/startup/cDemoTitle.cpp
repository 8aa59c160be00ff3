// The title step: the title screen and its press-start wait, the attract
// timer, quit, options and benchmark choices, then sign-in and the profile
// load that lead to the start-up menus.
#include "core/app/sMain.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoSteps.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sNoxScreens.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTitle00.h"
#include "game/interface/screen/uIdTrial.h"
#include "game/net/sNoxStorage.h"

// Runs the title as a state machine stepped once a frame by move(): mR0 picks the sub-step, mR1
// and mR2 the phases inside it. A handler changes sub-step through request(), and move() applies
// that after the handler returns, so the new sub-step begins at phase 0 on the next call. The
// title screen is driven by routines set through aDemo, and its answer is polled from a result
// word. Control leaves for another demo step when mDemoStep and mDemoParam are written in the
// shared cGameSys.
ZE_DTI_DEFINE(cDemoTitle, cDemoBase, 0, 0)

u8 cDemoTitle::sbRequest = 0;
cDemoTitle::CloseWindow cDemoTitle::spCloseWindow = nullptr;

namespace {
// Presence states of the title: at the title, and signing in.
constexpr s32 kTitlePresenceTitle = 1;
constexpr s32 kTitlePresenceSignIn = 2;
// One of the two bits of kSystemFlagTitle (0x200 | 0x80), so clearing it alone leaves 0x200 set
// during sign-in.
constexpr u32 kTitleFlagSignIn = 0x80;
constexpr u32 kTitleSignInPanes = 1;

void titleSetFlags(u32 mask, bool on) {
  if (cNoxMainState* main = cNoxMainState::get()) {
    if (on)
      main->setSystemFlag(mask);
    else
      main->clearSystemFlag(mask);
  }
}

// No storage counts as not busy, which lets runProfile() go on to its failure branch instead of
// waiting.
bool titleStorageBusy() {
  const sNoxStorage* storage = sNoxStorage::get();
  return storage && storage->mBusy != 0;
}

// The title screen's choice, taken once: the screen leaves its word set.
s32 takeTitleResult() {
  // Read before the word is cleared below; left set, the same choice would be answered again next
  // frame.
  const s32 choice = aDemo::getTitleResult();
  if (aDemo* area = aDemo::get())
    if (uIdTitle00* title = area->getTitle()) title->mResult = 0;
  return choice;
}

void titleExit() {
  if (sMain* main = sMain::get()) main->requestExit();
}
}  // namespace

cDemoTitle::cDemoTitle() {
  // The flag is static and outlives a title, so a request left by an earlier one must not fire in
  // this one.
  sbRequest = 0;
  if (sNoxStorage* storage = sNoxStorage::get()) storage->mbInPlay = 0;
  titleSetFlags(kSystemFlagTitle, true);
}

cDemoTitle::~cDemoTitle() {
  for (cUnitHandle& unit : mpUnit) killHeld(unit);
}

// Only sbRequest makes move() act. runTitle() and runProfile() also write mNext alone, to park a
// target they request later.
void cDemoTitle::request(u8 next) {
  mNext = next;
  sbRequest = 1;
}

void cDemoTitle::move() {
  cGameSys* game = gameSys();
  switch (mR0) {
    case kSubRequest:
      request(kSubTitle);
      break;
    case kSubTitle:
      if (trial::isShowMode())
        runShowTitle();
      else
        runTitle();
      break;
    case kSubAttract:
      if (game) {
        game->mDemoParam = -1;
        game->mDemoStep = aDemo::kStepLoopMovie;
      }
      break;
    case kSubSignIn:
      runSignIn();
      break;
    case kSubSignInCheck:
      runSignInCheck();
      break;
    case kSubSignInDialog:
      runSignInDialog();
      break;
    case kSubProfile:
      runProfile();
      break;
    // Reached after a profile load, when playing without sign-in and from the show mode. The last
    // two skip runProfile()'s load phase, so the flags and mbInPlay are set here as well.
    case kSubToMenus:
      titleSetFlags(kSystemFlagTitle, false);
      if (sNoxStorage* storage = sNoxStorage::get()) storage->mbInPlay = 1;
      if (sInfoMan* info = sInfoMan::get()) info->refreshSigninInfo();
      if (game) {
        game->mTopMenuNo = 0;
        game->mDemoStep = aDemo::kStepStartUp;
        game->mDemoParam = -1;
      }
      closeAlert();
      break;
    case kSubOptions:
      runOptions();
      break;
    case kSubBenchmark0:
    case kSubBenchmark1:
      if (game) {
        game->mDemoStep = aDemo::kStepBenchmark;
        // kSubBenchmark0 (10) gives 0 and kSubBenchmark1 (11) gives 1.
        game->mDemoParam = mR0 - kSubBenchmark0;
      }
      break;
    default:
      break;
  }
  // Done after the switch, so the handler finishes on its old phase; any mR1 or mR2 it sets along
  // with a request is lost here.
  if (sbRequest) {
    sbRequest = 0;
    mR0 = mNext;
    mR1 = 0;
    mR2 = 0;
  }
}

// The show mode's language and pad-type page stands in for the title and its
// sign-in: the booth plays without a profile.
void cDemoTitle::runShowTitle() {
  if (mR1 == 0) clearTransitions();
  if (runHeldScreen(uIdTrial02::DTI, kShowLine)) request(kSubToMenus);
}

// One screen in slot 0 over frames (r1 0 makes it): true once it is done
// and killed. A screen that could not be made is done at once.
bool cDemoTitle::runHeldScreen(const ZeDTI& record, u32 line) {
  cUnitHandle& screen = mpUnit[0];
  if (mR1 == 0) {
    uIdBase* made = uIdScreens::create(record);
    if (made && placeHeld(made, line)) screen = made;
    // Advances even when nothing was made: the next call then finds no live unit in the slot and
    // returns true.
    mR1 = 1;
    return false;
  }
  cUnit* unit = screen.get();
  // A unit that has died counts as finished, so the step cannot wait on a screen that is gone.
  const uIdBase* held = unit && unit->isAlive() ? unit->castTo<uIdBase>() : nullptr;
  if (held && !held->mDone) return false;
  killHeld(screen);
  return true;
}

void cDemoTitle::runTitle() {
  mTimer += frameSeconds();
  const sStorage* storage = sStorage::getBase();
  const bool invitation = storage && storage->mbInvitationTaken;
  switch (mR1) {
    case 0:
      mTimer = 0;
      mR1 = 1;
      break;
    case 1:
      aDemo::setTitleRoutine(uIdTitle00::kRoutinePlay);
      clearTransitions();
      if (!invitation) aDemo::playTitleBgm();
      mR1 = 2;
      break;
    case 2:
      if (!aDemo::isTitleDone()) break;
      if (invitation) {
        // An accepted invitation goes straight to sign-in.
        request(kSubSignIn);
        break;
      }
      if (sStorage* base = sStorage::getBase()) base->requestPresence(kTitlePresenceTitle, 0);
      aDemo::setTitleRoutine(uIdTitle00::kRoutinePrompt);
      // Parks the outcome of the idle wait without requesting it; a start choice replaces it with
      // kSubSignIn.
      mNext = kSubAttract;
      mTimer = 0;
      mR1 = 3;
      break;
    case 3:
      // While storage is busy the choice stays unread in the title's word, but mTimer runs on.
      if (!titleStorageBusy()) answerTitleChoice();
      // Quit has moved mR1 to 10, and options or a benchmark has set sbRequest; both end the phase
      // here. Start and attract set mTimer to exactly 88, which is not below kIdleSeconds, so they
      // pass in the same frame.
      if (mR1 != 3 || sbRequest || mTimer < kIdleSeconds) break;
      if (mNext == kSubAttract) {
        // While this test holds the fade back, the phase stays at 3 and tries again each frame,
        // still taking choices.
        if (!isFullScreenInactive()) {
          aDemo::setTitleRoutine(uIdTitle00::kRoutineFadeOut);
          mR1 = 4;
        }
      } else {
        aDemo::setTitleRoutine(uIdTitle00::kRoutineFlash);
        mTimer = region() == 0 ? 0.0f : kStartHeadStart;
        mR1 = 5;
      }
      break;
    case 4:
      if (!aDemo::isTitleDone()) break;
      aDemo::setTitleRoutine(uIdTitle00::kRoutineIdle);
      if (cGameSys* game = gameSys()) {
        game->mDemoParam = -1;
        game->mDemoStep = aDemo::kStepLoopMovie;
      }
      break;
    case 5:
      if (mTimer > kStartSeconds) request(mNext);
      break;
    case 10:
      runQuit();
      break;
    case 11:
      // Waits for the fade that runQuit() started, so the window does not close in the middle of
      // it.
      if (isTransitionBusy()) break;
      mCount = kQuitCount;
      mR1 = 12;
      break;
    case 12:
      // From 4 the count reaches 0 on the fourth call, which closes the program. Phase 13 has no
      // case, so the close is called once; the test above zero keeps the unsigned count from
      // wrapping.
      if (mCount > 0 && --mCount == 0) {
        (spCloseWindow ? spCloseWindow : titleExit)();
        mR1 = 13;
      }
      break;
    default:
      break;
  }
}

void cDemoTitle::answerTitleChoice() {
  const s32 choice = takeTitleResult();
  switch (choice) {
    case 1:  // start: the call plays on through the start wait
      mNext = kSubSignIn;
      mTimer = kIdleSeconds;
      if (aDemo* area = aDemo::get()) area->mSpareWord = 0;
      break;
    case 2:  // attract now
      mNext = kSubAttract;
      mTimer = kIdleSeconds;
      aDemo::stopTitleBgm();
      break;
    case 3:
      aDemo::setTitleRoutine(uIdTitle00::kRoutineHold);
      mR1 = 10;
      mR2 = 0;
      break;
    case 4:
      aDemo::setTitleRoutine(uIdTitle00::kRoutineStop);
      request(kSubOptions);
      break;
    case 5:
    case 6:
      aDemo::setTitleRoutine(uIdTitle00::kRoutineNone);
      request(choice == 5 ? kSubBenchmark0 : kSubBenchmark1);
      break;
    case 7:  // quit without the quit screen
      mR1 = 10;
      mR2 = 0;
      break;
    default:
      break;
  }
}

// Asks for the sub state, waits until mSubState is 0, raises the alert, then waits for an answer:
// 1 quits, 2 or 3 cancels, anything else keeps waiting. Without sInfoMan it cancels.
void cDemoTitle::runQuit() {
  sInfoMan* info = sInfoMan::get();
  s8 result = 0;
  switch (mR2) {
    case 0:
      if (info) info->requestAlertSub(1);
      mR2 = 1;
      return;
    case 1:
      if (!info) {
        result = -1;
        break;
      }
      if (info->mSubState != 0) return;
      info->requestAlert(kAlertQuit, 1);
      mR2 = 2;
      return;
    default:
      if (!info)
        result = -1;
      else if (info->mAnswer == 1)
        result = 1;
      else if (info->mAnswer == 2 || info->mAnswer == 3)
        result = -1;
      else
        return;
      break;
  }
  closeAlert();
  mR2 = 0;
  if (result < 0) {
    // mNext still holds kSubAttract, so phase 3 picks up the idle wait again.
    aDemo::setTitleRoutine(uIdTitle00::kRoutinePrompt);
    mR1 = 3;
    return;
  }
  aDemo::stopTitleBgm();
  fadeOutSec(kQuitFadeSeconds);
  mR1 = 11;
}

void cDemoTitle::runSignIn() {
  titleSetFlags(kTitleFlagSignIn, false);
  sStorage* storage = sStorage::getBase();
  const s32 user = sInfoMan::env().mMainUser;
  if (storage && storage->setDefaultUser(user)) {
    if (sInfoMan* info = sInfoMan::get()) info->setLiveUser(user);
    if (sNoxStorage* game = sNoxStorage::get()) game->resetSaveData();
  }
  if (storage) storage->requestPresence(kTitlePresenceSignIn, 0);
  request(kSubSignInCheck);
}

void cDemoTitle::runSignInCheck() {
  sStorage* storage = sStorage::getBase();
  sInfoMan* info = sInfoMan::get();
  // Read afresh each call, so a user who signs in while the alert is up goes on to the profile
  // whatever the answer.
  const bool signedIn = storage && storage->isActiveSignedIn();
  switch (mR1) {
    case 0:
      if (signedIn) {
        request(kSubProfile);
        break;
      }
      if (info) info->requestAlertSub(1);
      mR1 = 1;
      break;
    case 1:
      if (info && info->mSubState != 0) break;
      if (info) info->requestAlert(kAlertSignIn, 1);
      mR1 = 2;
      break;
    default: {
      // Without sInfoMan no answer could arrive, so 3 stands in and leads back to the title.
      const s32 answer = info ? info->mAnswer : 3;
      if (signedIn)
        request(kSubProfile);
      else if (answer == 1)
        request(kSubSignInDialog);
      else if (answer == 2)
        request(kSubToMenus);  // play without signing in
      else if (answer == 3) {
        // Puts back the bit that runSignIn() cleared, as the title is shown again.
        titleSetFlags(kTitleFlagSignIn, true);
        request(kSubTitle);
      } else {
        break;
      }
      closeAlert();
      break;
    }
  }
}

void cDemoTitle::runSignInDialog() {
  sStorage* storage = sStorage::getBase();
  switch (mR1) {
    case 0:
      // If the dialog cannot be shown, the check runs again from phase 0 and asks once more.
      if (!storage || !storage->showSignIn(0, kTitleSignInPanes))
        request(kSubSignInCheck);
      else
        mR1 = 1;
      break;
    default:
      if (!storage) {
        request(kSubSignInCheck);
        break;
      }
      if (!(storage->mFlags & sStorage::kFlagOverlayClosed)) break;
      // A closed overlay does not prove a sign-in: with the active user still missing, the check
      // repeats.
      request(storage->isActiveUserMissing() ? kSubSignInCheck : kSubProfile);
      break;
  }
}

void cDemoTitle::runProfile() {
  sNoxStorage* storage = sNoxStorage::get();
  switch (mR1) {
    case 0:
      if (sNoxScreens::calls().mIsNetworkBusy && sNoxScreens::calls().mIsNetworkBusy()) break;
      mR1 = 1;
      break;
    case 1:
      // Parks the success outcome; the last phase overwrites it with kSubTitle if the load fails.
      mNext = kSubToMenus;
      titleSetFlags(kSystemFlagTitle, false);
      if (storage) {
        storage->mbInPlay = 1;
        storage->resetSaveData();
        storage->requestLoad();
      }
      mR1 = 2;
      break;
    default:
      if (titleStorageBusy()) break;
      // A load that failed (or could not run) returns to the title.
      if (!storage || storage->mResult != 0) {
        mNext = kSubTitle;
        // Undoes what phase 1 set ahead of the load, so the title runs with its flags on and
        // mbInPlay at 0.
        if (storage) storage->mbInPlay = 0;
        titleSetFlags(kSystemFlagTitle, true);
        closeAlert();
      }
      request(mNext);
      break;
  }
}

void cDemoTitle::runOptions() {
  // The title restarts at phase 0, so its opening routine plays again.
  if (runHeldScreen(uIdOption06::DTI, kOptionsLine)) request(kSubTitle);
}
