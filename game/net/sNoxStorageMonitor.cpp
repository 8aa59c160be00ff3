// Game storage: the system monitor that answers sign-in changes and accepted
// invitations, its five modes and the return-to-title sequence they share.
#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sNoxScreens.h"
#include "game/net/sNoxStorage.h"

namespace {

// Main-system flags of the return to the title.
constexpr u32 kSysInvitationFromLobby = 0x80;  // also: skip the confirmation box
constexpr u32 kSysInvitationAccepted = 0x100;
// Not set or cleared in this monitor; stepReturnToTitle only waits on it before it ends the game
// area.
constexpr u32 kSysAreaChange = 0x200;
// Raised when a sign-in return begins and lowered by the end step of stepSigninReturn, so it spans
// the whole of that sequence.
constexpr u32 kSysReturning = 0x400;
constexpr u32 kStatusInGameArea = 0x10000000;
// Counted in calls of stepConfirm: from 5 the first four calls in state 1 leave early and the
// fifth opens the box.
constexpr u8 kConfirmDelay = 5;
// Counted in monitor calls wherever mCountdown is used: from 8, seven calls return early and the
// eighth goes on.
constexpr u8 kReturnCountdown = 8;
constexpr u32 kConfirmBoxFlags = 3;
constexpr u32 kConfirmBoxFocus = 1;
constexpr s32 kDemoStepSignOut = 7;

// One language's wording. mInvitation is shown when mbInvitationKind is set and mJoin when it is
// not; mYes must stay button 0, since stepConfirm takes button 0 as consent.
struct ConfirmTexts {
  const char* mInvitation;
  const char* mJoin;
  const char* mYes;
  const char* mNo;
};
// Indexed directly by the language number, so the order of the rows matters. Row 1, English, is
// also the fallback for a number outside 0 to 9.
constexpr ConfirmTexts kConfirm[10] = {
    {"この招待を受けると進行中のゲームを終了して招待されたセッションに移動します。保存していないデータはなくなります。終了しますか？",
     "このセッションに参加するには進行中のゲームを終了してセッションに移動する必要があります。保存していないデータはなくなります。終了しますか？",
     "はい", "いいえ"},
    {"By accepting this invitation, it will end the current\ngame session before moving into the new session.\nAny "
     "unsaved game progress will be lost.\nContinue anyway?",
     "Joining this session will\nend your current game.\nAny unsaved game progress\nwill be lost.\nContinue anyway?",
     "Yes", "No"},
    {"Wenn diese Einladung angenommen wird, wird das aktuelle Spiel beendet. Ungespeicherter Spielfortschritt geht "
     "dabei verloren. Trotzdem fortfahren?",
     "Durch den Beitritt zu einer neuen Sitzung wird das aktuelle Spiel beendet. Ungespeicherter Spielfortschritt "
     "geht dabei verloren. Trotzdem fortfahren?",
     "Ja.", "Nein."},
    {"En acceptant cette invitation, la session de jeu actuelle sera interrompue avant de passer à la suivante. "
     "Toute partie non-sauvergardée sera perdue. Continuer ?",
     "Pour se joindre à cette partie, la session de jeu actuelle sera interrompue avant de passer à la suivante. "
     "Toute partie non-sauvegardée sera perdue. Continuer ?",
     "Oui.", "Non."},
    {"Aceptando esta invitación,\nterminarás la sesión actual\nantes de pasar a la nueva.\nCualquier progreso "
     "no\nguardado será perdido.\n¿Continuar de todas formas?",
     "Uniéndote a esta sesión\nterminarás la partida\nactual. Cualquier progreso\nno guardado será "
     "perdido.\n¿Continuar de todas formas?",
     "Sí.", "No."},
    {"Accettando questo invito, l'attuale sessione di gioco verrà terminata prima di iniziare quella nuova. Tutti i "
     "progressi non salvati verranno persi. Continuare ugualmente?",
     "Iniziando questa sessione di gioco, quella attuale verrà terminata. Tutti i progressi non salvati verranno "
     "persi. Continuare ugualmente?",
     "Sì.", "No."},
    {"Если вы примете это приглашение, текущий\nсеанс игры будет завершен и начнется новый.\nВсе несохраненные "
     "данные будут потеряны.\nПродолжить?",
     "Если присоединиться к этому сеансу, текущий сеанс игры будет завершен.\nВсе несохраненные данные будут "
     "потеряны.\nПродолжить?",
     "Да", "Нет"},
    {"Po przyjęciu tego zaproszenia dołączysz do nowej sesji, kończąc obecną rozgrywkę.\nWszelkie niezapisane "
     "postępy w grze zostaną utracone.\nCzy chcesz kontynuować?",
     "Dołączając do tej sesji, zakończysz obecną rozgrywkę.\nWszelkie niezapisane postępy w grze zostaną "
     "utracone.\nCzy chcesz kontynuować?",
     "Tak.", "Nie."},
    {"Pokud přijmeš toto pozvání, aktuální hra\nse ukončí a spustí se nová.\nVeškerý neuložený postup bude "
     "ztracen.\nChceš pokračovat?",
     "Pokud se přidáš k této hře, tvá aktuální hra se ukončí.\nVeškerý neuložený postup\nbude ztracen.\nChceš "
     "pokračovat?",
     "Ano.", "Ne"},
    {"이 초대를 수락하면 현재 게임 세션을 끝내고 새 게임 세션으로 이동합니다. 저장하지 않은 게임 내용은 "
     "손실됩니다. 계속하시겠습니까?",
     "본 세션에 참가하기 위해서는\n진행 중인 게임을 종료하여\n세션으로 이동할 필요가\n있습니다. 저장하지 "
     "않은\n데이터는 없어집니다.\n종료하시겠습니까?",
     "예, 현재 게임을 끝냅니다.", "아니요"},
};
constexpr const char* kFallbackTitle = "GREYWARD 5";

// True when at least one bit of the mask is set. Without a main state every flag reads as clear,
// so waits on a flag do not block.
bool monitorHasFlag(u32 mask) {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & mask) != 0;
}
void monitorSetFlag(u32 mask) {
  if (cNoxMainState* main = cNoxMainState::get()) main->setSystemFlag(mask);
}
void monitorClearFlag(u32 mask) {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearSystemFlag(mask);
}
// A missing loader counts as idle, which keeps the return sequences moving.
bool monitorLoaderBusy() {
  const sLoadMan* loader = sLoadMan::get();
  return loader && loader->isLoading();
}

}  // namespace

void sNoxStorage::setOverlay(bool on) { sNoxScreens::calls().mSetOverlay(on); }

void sNoxStorage::clearTransitions() {
  if (sTransition* transition = sTransition::get()) transition->clearAll();
}

// The step is the same for every caller; only the argument tells the cases apart. Without a game
// system the request is dropped silently.
void sNoxStorage::setDemoStep(s32 argument) {
  if (cGameSys* game = sInfoMan::env().mpGameSys) {
    game->mDemoStep = kDemoStepSignOut;
    game->mDemoParam = argument;
  }
}

// Ends the confirmation without touching the running game. stepMonitor has already switched the
// overlay on in this call, so it must be switched off here.
void sNoxStorage::cancelInvitation() {
  setOverlay(false);
  takeInvitation();
  mMode = kModeNone;
  mModeState = 0;
}

// Runs one step of the monitor. Events become mModeRequest, the request becomes a mode, and the
// mode's handler advances by at most one state per call. Sign-in changes and invitations are
// looked at only while no mode runs; the return sequences check the user state themselves.
void sNoxStorage::stepMonitor() {
  const sNoxScreens::Calls& calls = sNoxScreens::calls();
  if (mFlags & kFlagInputDevices) calls.mRedetectPads();
  if (mMode == kModeNone) {
    if (mFlags & kFlagOverlayOpened) setOverlay(true);
    if (mFlags & kFlagOverlayClosed) setOverlay(false);
    // A held invitation stays pending, so it is taken up by a later call once the hold is lifted.
    if (mbInvitationPending && !mbInvitationsHeld) mModeRequest = 1;
    if (mFlags & kFlagSigninChanged) {
      const u32 changes = getSignInChanges();
      if (changes & kChangeSignedOut) {
        mbSignedOut = 1;
        mbInvitationPending = 0;
      }
      if (changes) {
        // In play, the game must first be brought back to the title, and this overrides an
        // invitation request made just above. Outside play there is nothing to leave, so the save
        // data is reset at once.
        if (mbInPlay) mModeRequest = 2;
        else resetSaveData();
      }
      mRequest = kRequestNone;
      resetUsers();
    }
  }
  // Tested outside the idle check, so a request set from elsewhere replaces a mode already running
  // and restarts from state 0.
  if (mModeRequest == 1) {
    mbInvitationTaken = 1;
    mbInvitationPending = 0;
    // The flag may have been raised by stepSigninReturn for an invitation that arrived during its
    // return; the player is then not asked again.
    mMode = monitorHasFlag(kSysInvitationFromLobby) ? kModeAccepted : kModeConfirm;
    mModeState = mModeStep = 0;
  } else if (mModeRequest == 2) {
    mMode = kModeSigninInPlay;
    mModeState = mModeStep = 0;
    // The play session counts as over from here, so a later sign-in change resets the save data
    // instead of starting a second return.
    mbInPlay = 0;
    monitorSetFlag(kSysReturning);
  }
  mModeRequest = 0;
  if (mMode == kModeNone) return;
  // Repeated on every call with an active mode. It comes before the handlers so that one which
  // finishes can switch the overlay off again.
  setOverlay(true);
  switch (mMode) {
    case kModeConfirm:
      stepConfirm();
      break;
    case kModeAccepted:
      monitorSetFlag(kSysInvitationAccepted);
      mbInvitationTaken = 1;
      calls.mRaiseRenderOneShot();
      clearTransitions();
      mMode = kModeInvitationReturn;
      mModeState = mModeStep = 0;
      break;
    case kModeInvitationReturn:
      stepInvitationReturn();
      break;
    case kModeSigninInPlay:
      mMode = kModeSigninReturn;
      mModeState = mModeStep = 0;
      calls.mRaiseRenderOneShot();
      clearTransitions();
      break;
    case kModeSigninReturn:
      stepSigninReturn();
      break;
    default:
      mMode = kModeNone;
      break;
  }
  // Tested after the handler, so a call that moves state 2 to 10 already hides the loading
  // display, and a sequence that has just ended is left alone.
  if (mMode == kModeInvitationReturn || mMode == kModeSigninReturn) {
    clearTransitions();
    if (mModeState > 9) calls.mHideNowLoading();
  }
}

// Asks whether to leave the running game: state 0 prepares, 1 counts down and opens the box, 2
// waits for its completion, 3 waits for the overlay to close and acts on the answer.
void sNoxStorage::stepConfirm() {
  switch (mModeState) {
    case 0:
      mBox.mCompletion = online::Completion{};
      mBox.mDelay = kConfirmDelay;
      mModeState = 1;
      return;
    case 1: {
      if (mBox.mDelay > 0 && --mBox.mDelay > 0) return;
      sInfoMan* info = sInfoMan::get();
      s32 language = info ? info->getLiveSystemInfo().mLive.mLanguage : 1;
      // A live setting of 9 or more is replaced by the main state's language, or the environment's
      // without one. Row 9 is therefore reached only through that second source; a negative number
      // skips this and ends at row 1.
      if (language > 8) {
        const cNoxMainState* main = cNoxMainState::get();
        language = main ? s32(main->getLanguage()) : sInfoMan::env().mLanguage;
      }
      const ConfirmTexts& texts = kConfirm[language >= 0 && language < 10 ? language : 1];
      online::MessageBox box;
      const cNoxMainState* main = cNoxMainState::get();
      box.mTitle = main ? main->getTitle() : kFallbackTitle;
      box.mText = mbInvitationKind ? texts.mInvitation : texts.mJoin;
      box.mButtons[0] = texts.mYes;
      box.mButtons[1] = texts.mNo;
      box.mButtonCount = 2;
      box.mFocus = kConfirmBoxFocus;
      box.mFlags = kConfirmBoxFlags;
      // Without an inviting user the active one is asked, and without that user 0. A plain cast of
      // -1 to u32 would pass 4294967295.
      const s32 user = mInvitationUser >= 0 ? mInvitationUser : getActiveUser();
      // The completion is filled in after this call returns, so it has to live in the member mBox
      // and not on the stack.
      const u32 answer = online::get().showMessageBox(u32(user < 0 ? 0 : user), box, &mBox.mCompletion);
      if (answer == online::kResultPending) mModeState = 2;
      else if (answer == online::kResultCancelled) mModeState = 0;
      else cancelInvitation();  // the box cannot open: only the invitation is lost
      return;
    }
    case 2:
      if (mBox.mCompletion.mbPending) return;
      mBox.mResult = mBox.mCompletion.mResult;
      mBox.mButton = mBox.mCompletion.mButton;
      mModeState = 3;
      return;
    default:
      // The answer is already stored, but nothing is done with it until the overlay reports that
      // it has closed.
      if (!(mFlags & kFlagOverlayClosed)) return;
      // Only a successful result with the first button accepts. An error or the second button
      // drops the invitation and play goes on.
      if (mBox.mResult == 0 && mBox.mButton == 0) {
        mMode = kModeAccepted;
        mModeState = mModeStep = 0;
        mRequest = kRequestNone;
        mSigninClass = 0;
      } else {
        cancelInvitation();
      }
      return;
  }
}

// Shared by both return sequences, which call it until it gives true. mModeStep runs 0, 1, 10, 11,
// 12 and is set back to 0 at the end, ready for the next return.
bool sNoxStorage::stepReturnToTitle() {
  const sNoxScreens::Calls& calls = sNoxScreens::calls();
  sInfoMan* info = sInfoMan::get();
  // The previous state is overwritten here, so the change is kept in mSigninClass for state 12 of
  // stepInvitationReturn. Multiplayer to online gives 2; a following drop to none replaces it with
  // 1.
  if (mMode == kModeInvitationReturn) {
    const s32 state = getActiveState(), prev = getActivePrevState();
    if (state != prev) {
      if (state == kStateNone) mSigninClass = 1;
      else if ((state == kStateLocal || state == kStateOnline) && prev == kStateMultiplayer) mSigninClass = 2;
      setActivePrevState(state);
    }
  }
  switch (mModeStep) {
    case 0:
      if (info) {
        info->requestAlertSub(1);
        info->mbTitleReturn = 1;
      }
      if (cGameSys* game = sInfoMan::env().mpGameSys) {
        game->setSceneState(0, true);
        game->setSlotState(0, -1);
      }
      calls.mRefreshCameraLayout();
      clearTransitions();
      calls.mHideNowLoading();
      mModeStep = 1;
      return false;
    case 1:
      // Waits until the sub-alert requested in step 0 has settled before the returning alert is
      // put up.
      if (info && info->mSubState != 0) return false;
      if (info) info->requestAlert(kAlertReturning, 1);
      mModeStep = 10;
      return false;
    case 10: {
      const bool areaChange = monitorHasFlag(kSysAreaChange);
      const bool wait = mMode == kModeInvitationReturn
                            ? monitorLoaderBusy() || (areaChange && !monitorHasFlag(kSysInvitationFromLobby))
                            : monitorLoaderBusy() || areaChange;
      // Nothing is torn down while the loader works. A pending area change also holds the return,
      // except for an invitation that carries kSysInvitationFromLobby.
      if (wait) return false;
      calls.mStopEventPlayback();
      calls.mClearBenchmark();
      mModeStep = 11;
      return false;
    }
    case 11:
      // The playback stopped in step 10 may take further calls to wind down; the game area is
      // ended only once the player is idle.
      if (!calls.mIsEventPlayerIdle()) return false;
      if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusInGameArea);
      calls.mEndGameArea();
      mCountdown = kReturnCountdown;
      mModeStep = 12;
      return false;
    default:
      if (mCountdown > 0 && --mCountdown > 0) return false;
      clearTransitions();
      if (sLoadMan* loader = sLoadMan::get()) loader->clearLists();
      mModeStep = 0;
      return true;
  }
}

// Compares the current state with the stored previous one, so it must run before
// setActivePrevState. Multiplayer to local, for example, asks for demo step argument 2, or 1 with
// kSysInvitationFromLobby set.
void sNoxStorage::checkSigninAfterReturn() {
  const s32 state = getActiveState(), prev = getActivePrevState();
  if (state == kStateNone) {
    releaseUsers();
    resetSaveData();
    setDemoStep(1);
    resetUsers();
  } else if ((state == kStateLocal || state == kStateOnline) && prev == kStateMultiplayer) {
    setDemoStep(monitorHasFlag(kSysInvitationFromLobby) ? 1 : 2);
  }
}

// Takes an accepted invitation to the title: state 0 leaves the game, 1 and 2 wait for session,
// network and loader, 10 requests the demo area, 11 switches to the invited user, 12 checks the
// sign-in and waits for the alert's answer, 20 finishes.
void sNoxStorage::stepInvitationReturn() {
  const sNoxScreens::Calls& calls = sNoxScreens::calls();
  sInfoMan* info = sInfoMan::get();
  cGameSys* game = sInfoMan::env().mpGameSys;
  switch (mModeState) {
    case 0:
      if (stepReturnToTitle()) mModeState = 1;
      return;
    case 1:
      if (calls.mHasSessionWork()) return;
      if (game) {
        game->mDemoPlay = 0;
        game->mMenuReturn = 1;
      }
      calls.mEndCoopPlay();
      mModeState = 2;
      return;
    case 2:
      if (calls.mIsNetworkBusy() || monitorLoaderBusy()) return;
      mModeState = 10;
      return;
    case 10: {
      calls.mRequestDemoArea();
      mOverrideUser = -1;
      releasePendingUser();
      // Argument 0 is kept for an invited user who is already active and not stale; another or a
      // stale user gives 1.
      const bool same = mInvitationUser == getActiveUser() && !isUserStale(mInvitationUser);
      if (game) {
        game->mDemoParam = same ? 0 : 1;
        game->mDemoStep = kDemoStepSignOut;
      }
      mCountdown = kReturnCountdown;
      mModeState = 11;
      return;
    }
    case 11:
      if (mCountdown > 0 && --mCountdown > 0) return;
      if (info) info->requestAlert(kAlertInvitation, 1);
      // The live and active user are switched before the reset, so that it runs with the invited
      // user in place. An invitation for the user already active keeps the save data.
      if (mInvitationUser >= 0 && mInvitationUser != getActiveUser()) {
        if (info) info->setLiveUser(mInvitationUser);
        setActiveUser(mInvitationUser);
        resetSaveData();
      }
      takePendingUser();
      mModeState = 12;
      return;
    case 12: {
      bool taken = false;
      // A change noted during the return to the title comes first. With class 0 the states are
      // compared afresh on each call, so a sign-out while the alert is open is still caught.
      s32 signinClass = mSigninClass;
      if (signinClass == 0) {
        const s32 state = getActiveState(), prev = getActivePrevState();
        if (state != prev && state == kStateNone) {
          setActivePrevState(state);
          signinClass = 1;
        } else if ((state == kStateLocal || state == kStateOnline) && prev == kStateMultiplayer) {
          setDemoStep(monitorHasFlag(kSysInvitationFromLobby) ? 1 : 2);
          if (info) info->requestAlert(kAlertPrivilegeLost, 1);
          setActivePrevState(state);
          taken = true;
        }
      }
      if (signinClass == 1) {
        releaseUsers();
        resetSaveData();
        setDemoStep(1);
        if (info) info->requestAlert(kAlertSignedOut, 1);
        resetUsers();
        taken = true;
      } else if (signinClass == 2) {
        setDemoStep(2);
        if (info) info->requestAlert(kAlertPrivilegeLost, 1);
        taken = true;
      }
      if (taken) {
        takeInvitation();
        mMode = kModeSigninReturn;
        // The title has already been reached, so stepSigninReturn is entered at 20, where it only
        // waits for the alert's answer and ends.
        mModeState = 20;
        mbInPlay = 0;
        monitorClearFlag(kSysInvitationFromLobby | kSysInvitationAccepted);
        // Needed because this path enters stepSigninReturn without the request that normally
        // raises the flag; its end step lowers it.
        monitorSetFlag(kSysReturning);
      } else if (info && info->mAnswer != 0) {
        mModeState = 20;
      }
      return;
    }
    default:
      setOverlay(false);
      if (info) {
        info->requestAlert(kAlertClose, 1);
        info->requestAlertSub(0);
        info->mbTitleReturn = 0;
      }
      // Must come before the previous state is updated below, or the two would be equal and a loss
      // of multiplayer would go unseen.
      checkSigninAfterReturn();
      takeInvitation();
      setActivePrevState(getActiveState());
      mMode = kModeNone;
      mModeState = 0;
      monitorClearFlag(kSysInvitationFromLobby | kSysInvitationAccepted);
      mBusy = 0;
      return;
  }
}

// Returns to the title after a sign-in change. It starts at state 0 for a change in play, or at 20
// when stepInvitationReturn hands over an invitation that failed its sign-in check.
void sNoxStorage::stepSigninReturn() {
  sInfoMan* info = sInfoMan::get();
  cGameSys* game = sInfoMan::env().mpGameSys;
  // Common to both exits. The overlay and mbTitleReturn are left out because only the ordinary
  // exit resets them.
  auto end = [this, info] {
    if (info) {
      info->requestAlert(kAlertClose, 1);
      info->requestAlertSub(0);
    }
    mMode = kModeNone;
    mModeState = 0;
    mBusy = 0;
    monitorClearFlag(kSysReturning);
  };
  switch (mModeState) {
    case 0:
      if (stepReturnToTitle()) mModeState = 1;
      return;
    case 1:
      if (game) {
        game->mDemoPlay = 0;
        game->mMenuReturn = 0;
      }
      mModeState = 2;
      return;
    case 2:
      // The demo area is not requested until both the network and the loader are idle.
      if (sNoxScreens::calls().mIsNetworkBusy() || monitorLoaderBusy()) return;
      mModeState = 10;
      return;
    case 10:
      sNoxScreens::calls().mRequestDemoArea();
      // The users are released and the save data reset before the demo step is requested, and the
      // signed-out alert follows after the countdown.
      releaseUsers();
      resetSaveData();
      setDemoStep(1);
      mCountdown = kReturnCountdown;
      mModeState = 11;
      return;
    case 11:
      if (mCountdown > 0 && --mCountdown > 0) return;
      if (info) info->requestAlert(kAlertSignedOut, 1);
      mModeState = 20;
      return;
    case 20:
      if (mbInvitationPending) {
        // The invitation goes on without its confirmation box.
        monitorSetFlag(kSysInvitationFromLobby);
        // The invitation stays pending and the overlay stays on. With the mode back at none, the
        // next stepMonitor call can take it up and, seeing the flag, goes straight to
        // kModeAccepted unless invitations are held.
        end();
        return;
      }
      // Waits for the player to answer the alert; without an info manager there is none to answer
      // and the sequence goes on.
      if (info && info->mAnswer == 0) return;
      mModeState = 21;
      return;
    default:
      takeInvitation();
      setOverlay(false);
      if (info) info->mbTitleReturn = 0;
      end();
      return;
  }
}
