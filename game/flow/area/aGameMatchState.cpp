// The match states of the in-game area: the intro before a versus or
// score-attack match (state 6) and the match end with its results screen
// (state 8); the match start at the stage start, the HUD and the end-phase
// agreement with the peer.
#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/interface/screen/uIdSkirmEd00.h"
#include "game/interface/screen/uIdScreens.h"
#include "input/sKeyboard.h"
#include "input/sPad.h"

namespace aGameMatchState {

constexpr s32 kWaitPointIn = 10;
constexpr s32 kWaitPointOut = 11;
constexpr f32 kNowLoadingSpeed = 3.0f;
// Raised in step 1 of the intro and cleared in its last step. Both must use the same bits, or a
// part of the game would stay stopped.
constexpr u32 kStopIntro = 0x40000000u | 0x80000u;
constexpr u32 kStopEnd = 0x40000000u | 0x20000000u;
constexpr u32 kEventStopEnd = 0x8000u;
constexpr u32 kStatusVersusIntroClear = 0x20u;  // cleared when a versus intro begins
constexpr u32 kStatusTitle = 0x1u;
constexpr f32 kIntroGapSeconds = 0.1f;
constexpr f32 kIntroFadeSeconds = 0.25f;
constexpr f32 kEndFadeSeconds = 0.5f;
constexpr f32 kResultHoldSeconds = 1.0f;
constexpr u32 kHudLine = 27;
constexpr u32 kEndScreenLine = 26;
constexpr u32 kChapterStartLine = 26;
constexpr s32 kSoundStartKill = 120;
constexpr s32 kSoundStartSurvivor = 121;
constexpr s32 kSoundStartSkirm = 119;
constexpr s32 kSoundEndVersus = 163;
constexpr s32 kSoundEndSkirm = 161;
constexpr s32 kSoundFadeOut = 0;
// Load slots the match end gives back before the menu loads, and the one
// after its screen.
constexpr u32 kEndReleasedLists[] = {3, 6, 4, 5};
constexpr u32 kEndScreenList = 1;
// "Ready" during the intro: the pad's cancel button (entry 1 of the button
// map) or the keyboard's cancel key.
constexpr u32 kReadyButton = sPad::kRright;
constexpr u32 kReadyKey = 0x1B;
// Values of mVersusState. endMatch moves active slots from the first to the second, and
// isMatchEndAcknowledged waits only for slots in the first.
constexpr s32 kSlotStateInMatch = 2;
constexpr s32 kSlotStateDone = 1;

void playAreaSound(s32 request, const void* owner) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playAreaSound(request, owner);
}

void holdPlayers(bool on) {
  if (sPlayer* players = sPlayer::get()) players->setAllControlStop(on);
}

// Looks at the newly pressed buttons of the user's own pad. The keyboard counts for user 0 only,
// so it cannot answer for a second local player. A user index outside the pads is never looked up.
bool isPressed(s32 user) {
  const sPad* pads = sPad::get();
  if (pads && user >= 0 && user < s32(sPad::kPadNum) && (pads->mPad[user].Trg & kReadyButton)) return true;
  const sKeyboard* keyboard = sKeyboard::get();
  return user == 0 && keyboard && keyboard->isTrg(kReadyKey);
}

}  // namespace aGameMatchState

// The stage start of a match: the match data from its settings.
bool aGame::startMatch() {
  resetMatch();
  return false;
}

void aGame::playMatchStartSound() {
  const cGameSys* game = gameSys();
  if (!game) return;
  // Score attack is tested first; of the rest, the survivor kinds have their own sound and the
  // others share one.
  const s32 sound = game->mPlayMode == cGameSys::kModeSkirm ? aGameMatchState::kSoundStartSkirm
                    : game->isVersusSurvivor()              ? aGameMatchState::kSoundStartSurvivor
                                                            : aGameMatchState::kSoundStartKill;
  aGameMatchState::playAreaSound(sound, this);
}

void aGame::createMatchHud() {
  openScreen(kScreenSkirm, uIdSkirm00::DTI.getName(), aGameMatchState::kHudLine);
}

// The slots whose players must say they are ready: the active local ones.
u32 aGame::getIntroReadyNeed() const {
  const cGameSys* game = gameSys();
  // Stays 0 without a game or a local slot. The intro treats that as nobody to wait for an answer
  // from, not as everyone being ready.
  u32 need = 0;
  for (s32 n = 0; game && n < kSlotNum; ++n)
    if (game->isLocalSlot(n)) need |= 1u << n;
  return need;
}

void aGame::markIntroReady(s32 slot) {
  // One bit per slot, in the same layout as the mask from getIntroReadyNeed, so the two can be
  // compared directly. Marking a slot twice changes nothing.
  if (isSlot(slot)) mIntroReady |= u8(1u << slot);
}

// A step machine that handles one step per call: it sets a wait point, sets up the screens, plays
// the messages, fades, passes a second wait point and enters play. The players are held anew on
// each call.
void aGame::updateMatchIntro() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main || !game) return;
  aGameMatchState::holdPlayers(true);
  switch (getStep()) {
    case 0:
      port().setWaitPoint(aGameMatchState::kWaitPointIn);
      main->setNowLoading(true, aGameMatchState::kNowLoadingSpeed);
      setStep(1);
      return;
    case 1:
      // Polled on each call, and nothing of the intro is set up until the point is reached. The
      // loading display stays on meanwhile.
      if (!port().isWaitPointDone(aGameMatchState::kWaitPointIn)) return;
      main->clearStatusFlag(kStatusPause);
      setStopGroupMain(false);
      setStopGroupUnits(false);
      main->setStopFlag(aGameMatchState::kStopIntro, cNoxMainState::kStopSys);
      if (game->mPlayMode == cGameSys::kModeVersus) {
        main->clearStatusFlag(aGameMatchState::kStatusVersusIntroClear);
        for (s32 n = 0; n < kSlotNum; ++n) {
          // The four chapter screens use consecutive screen numbers, so slot n takes
          // kScreenChapterStart0 + n. A screen that was not made simply gets no slot.
          cUnit* screen = openScreen(Screen(kScreenChapterStart0 + n), uIdChapSt00::DTI.getName(),
                                     aGameMatchState::kChapterStartLine);
          if (uIdChapSt00* chapter = screen ? screen->castTo<uIdChapSt00>() : nullptr) chapter->mSlot = n;
        }
      }
      main->setNowLoading(false, 0.0f);
      playMatchStartSound();
      // The set is chosen once and kept for the whole intro. Index, ready mask and countdown must
      // be cleared here, before step 2 starts to use them.
      mIntroSet = getIntroMessageSet(*game);
      mIntroIndex = 0;
      mIntroReady = 0;
      mIntroCountdown = 0.0f;
      setStep(2);
      return;
    case 2: {
      // A session that ends here leaves the intro at once.
      if (mSessionEnd != 0) {
        setState(kStatePlay);
        return;
      }
      // Neither messages nor button presses are handled until the running fade has ended.
      if (!isFadeOver()) return;
      for (s32 n = 0; n < kSlotNum; ++n)
        if (game->isLocalSlot(n) && aGameMatchState::isPressed(game->getUserIndex(n))) markIntroReady(n);
      const u32 need = getIntroReadyNeed();
      // The test for a nonzero need matters: with no local slot, 0 & 0 == 0 would count as ready
      // and skip the messages at once.
      const bool ready = need != 0 && (mIntroReady & need) == need;
      if (!isMatchMessageShown() && mIntroIndex < kIntroMessageNum && !ready) {
        mIntroCountdown += aGameState::frameSeconds();
        // The first message comes without delay, and each later one after at least 0.1 seconds.
        // With frames of 0.04 seconds that is every third call, at 0.12.
        if (mIntroIndex == 0 || mIntroCountdown >= aGameMatchState::kIntroGapSeconds) {
          showIntroMessage(getIntroMessage(mIntroSet, mIntroIndex++));
          mIntroCountdown = 0.0f;
        }
        return;
      }
      // Reached when the messages have run out or the local players are ready. Being ready skips
      // the messages that remain; otherwise the last one must be closed first.
      if (!ready && (isMatchMessageShown() || mIntroIndex < kIntroMessageNum)) return;
      // The stage start held the screen black: the match is revealed here.
      if (sTransition* transition = sTransition::get()) transition->setFadeSec(aGameMatchState::kIntroFadeSeconds, 0.0f);
      mMatchMessage = -1;
      setStep(3);
      return;
    }
    case 3:
      if (!isFadeOver()) return;
      // The second wait point is set only after the fade, and the last step polls it before play
      // begins.
      port().setWaitPoint(aGameMatchState::kWaitPointOut);
      main->setNowLoading(true, aGameMatchState::kNowLoadingSpeed);
      setStep(4);
      return;
    default:
      if (!port().isWaitPointDone(aGameMatchState::kWaitPointOut)) return;
      main->setNowLoading(false, 0.0f);
      // Lifts the stop raised in step 1. It comes before the state change and the start actions,
      // so play does not begin with these bits still set.
      main->clearStopFlag(aGameMatchState::kStopIntro, cNoxMainState::kStopSys);
      mIntroCountdown = 0.0f;
      setState(kStatePlay);
      runStageStartActions();
      createMatchHud();
      return;
  }
}

// Play ends with match phase 3: results, slots out of the match, the
// warning off, then state 8.
void aGame::endMatch() {
  cGameSys* game = gameSys();
  if (!game) return;
  // The results must be stored before the slot states change. Outside the team kinds updateRespawn
  // clears the figures of a present slot that is no longer in the match, and the scores would be
  // lost.
  storeMatchResults();
  for (s32 n = 0; n < kSlotNum; ++n)
    if (game->isActiveSlot(n) && game->mVersusState[n] == aGameMatchState::kSlotStateInMatch)
      game->mVersusState[n] = aGameMatchState::kSlotStateDone;
  // The forced form also ends a warning whose time is still below the limit, so it does not run on
  // under the results.
  updateHurry(true);
  setState(kStateMatchEnd);
}

// The group of the result message: the local player's place in versus, the
// grade in score attack.
s32 aGame::getResultGroup() const {
  const cGameSys* game = gameSys();
  if (!game) return 0;
  // An invalid local slot falls back to slot 0, which keeps the index into mResult in range.
  const s32 local = isSlot(game->mLocalSlot) ? game->mLocalSlot : 0;
  return game->mPlayMode == cGameSys::kModeSkirm ? mResult[local].mGrade : mResult[local].mPlace;
}

// A step machine like the intro: it shows the result message, holds it, fades out, unloads, loads
// the menu, shows the results screen and returns to the title.
void aGame::updateMatchEnd() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  sLoadMan* loader = sLoadMan::get();
  if (!main || !game) return;
  switch (getStep()) {
    case 0: {
      if (mSessionEnd != 0) {
        setState(kStatePlay);
        return;
      }
      aGameMatchState::holdPlayers(true);
      main->clearStopFlag(aGameMatchState::kEventStopEnd, cNoxMainState::kStopEvent);
      main->clearStopFlag(aGameMatchState::kStopEnd, cNoxMainState::kStopSys);
      main->setStatusFlag(aGameMatchState::kStatusTitle);
      const f32 random = ZeRandom::nextFloat();
      showResultMessage(getResultMessage(getResultGroup(), random));
      // Cleared here because step 1 adds frame times to it until the hold of one second is over.
      mTimer = 0.0f;
      setStep(1);
      return;
    }
    case 1:
      if (isMatchMessageShown()) return;
      mTimer += aGameState::frameSeconds();
      if (mTimer < aGameMatchState::kResultHoldSeconds) return;
      setStep(2);
      return;
    case 2:
      main->setStatusFlag(kStatusSaveBusy | kStatusPause);
      setStopGroupMain(true);
      setStopGroupPause(true);
      aGameState::fadeOut(aGameMatchState::kEndFadeSeconds);
      aGameMatchState::playAreaSound(aGameMatchState::kSoundFadeOut, this);
      // The message is dropped once the fade has been started.
      mMatchMessage = -1;
      setStep(3);
      return;
    case 3:
      // The unload wait is not even called until the fade is over, because || stops at the first
      // true operand. Nothing is released while the stage can still be seen.
      if (!isFadeOver() || !updateUnloadWait()) return;
      if (loader) {
        // The old lists are given back before the menu is requested, so that both need not be held
        // at once.
        for (u32 list : aGameMatchState::kEndReleasedLists) loader->clearList(list);
        loader->requestMenu();
      }
      setStep(4);
      return;
    case 4: {
      // Without a loader there is nothing to wait for, and the results open straight away.
      if (loader && loader->isLoading()) return;
      game->setSceneState(0, true);
      updateMotionBlur(true);
      // The transition is cancelled: the results draw over no black.
      if (sTransition* transition = sTransition::get()) transition->clearFade();
      openScreen(kScreenSkirmEnd, uIdSkirmEd00::DTI.getName(), aGameMatchState::kEndScreenLine);
      aGameMatchState::playAreaSound(game->mPlayMode == cGameSys::kModeVersus
                                         ? aGameMatchState::kSoundEndVersus
                                         : aGameMatchState::kSoundEndSkirm,
                                     this);
      setStep(5);
      return;
    }
    case 5: {
      // A screen that could not be made (or was killed elsewhere) ends its wait.
      cUnit* unit = getScreen(kScreenSkirmEnd);
      const uIdBase* screen = unit ? unit->castTo<uIdBase>() : nullptr;
      // Leaves the results up until the screen reports that it is done; each call looks the screen
      // up again rather than keeping a pointer to it.
      if (screen && !screen->mDone) return;
      aGameState::fadeOut(aGameMatchState::kEndFadeSeconds);
      aGameMatchState::playAreaSound(aGameMatchState::kSoundFadeOut, this);
      setStep(6);
      return;
    }
    case 6:
      if (!isFadeOver()) return;
      // The screen is killed before its load list is cleared, since it would otherwise lose its
      // data while it still exists.
      killScreen(kScreenSkirmEnd);
      if (loader) loader->clearList(aGameMatchState::kEndScreenList);
      returnToTitle();
      // Step 7 has no work of its own. Moving there keeps returnToTitle from being called again on
      // each later update.
      setStep(7);
      return;
    default:
      return;
  }
}

// ---- End-phase agreement

void aGame::takeMatchEndAck(s32 slot) {
  // Acknowledgements count in end phase 1 only; one that arrives in another phase is ignored.
  if (!isSlot(slot) || mEndPhase != 1) return;
  mEndAckMask |= 1u << slot;
}

// The end is agreed when each active slot still in the match has its bit set. With slots 0, 1 and
// 2 in the match and a mask of binary 011 the answer is false; it becomes true when slot 2 answers
// or leaves. Without a game it is true, so that nothing waits forever.
bool aGame::isMatchEndAcknowledged() const {
  const cGameSys* game = gameSys();
  if (!game) return true;
  for (s32 n = 0; n < kSlotNum; ++n)
    if (game->isActiveSlot(n) && game->mVersusState[n] == aGameMatchState::kSlotStateInMatch &&
        !(mEndAckMask >> n & 1))
      return false;
  return true;
}
