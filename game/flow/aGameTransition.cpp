// The in-game area's stage transitions: the jump tables, what the play state
// does with pending requests, the game-over rules of area jumps and the
// placing of players after a jump. Also hooks the flow, match and save files
// into the area's frame.
#include "game/flow/aGame.h"
#include "game/flow/aGameState.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cGameSys.h"
#include "game/flow/cStartPosTable.h"
#include "game/flow/sEventPlayer.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sNoxMain.h"
#include "game/flow/sPlayer.h"
#include "game/flow/sTransition.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/uPlayer.h"

namespace aGameTransition {

// Jump number -> (stage, area); each list ends with a negative jump number.
constexpr aGame::JumpTarget kChapterEndJumps[] = {
    {16, 114, 2}, {22, 118, 0}, {59, 119, 0}, {10, 109, 0}, {14, 606, 0}, {26, 204, 0}, {29, 313, 0},
    {58, 302, 0}, {40, 312, 1}, {34, 304, 2}, {53, 500, 0}, {57, 503, 0}, {55, 601, 0}, {-1, 0, 0},
};
// Searched only after kChapterEndJumps, so a number present in both lists would end the chapter.
constexpr aGame::JumpTarget kStageChangeJumps[] = {
    {50, 100, 0}, {7, 615, 0},  {11, 111, 0}, {51, 200, 0}, {52, 205, 0}, {39, 316, 0},
    {38, 609, 0}, {56, 506, 0}, {44, 610, 0}, {54, 508, 0}, {47, 611, 0}, {-1, 0, 0},
};
// A progress of 0 means the chained jump leaves the progress number alone.
struct ChainRow {
  s32 mFrom, mTo, mProgress;
};
// 13 runs on into 14, which the chapter end list sends to stage 606. 49 runs on into 50, a change
// to stage 100. 33 is in no list, so play resumes where that jump ends.
constexpr ChainRow kChainedJumps[] = {{13, 14, 3560}, {32, 33, 7540}, {49, 50, 0}, {-1, 0, 0}};
constexpr s32 kStageChangeFade = 1;

const aGame::JumpTarget* findJump(const aGame::JumpTarget* table, s32 jumpNo) {
  // The negative end row stops the walk before any comparison, so a negative jump number finds
  // nothing.
  for (; table->mJumpNo >= 0; ++table)
    if (table->mJumpNo == jumpNo) return table;
  return nullptr;
}

// The flow files' parts of the area's frame.
const bool kHooked = aGame::setHook(aGame::kHookStageStartReset, &aGame::resetFlowRequests) &&
                     aGame::setHook(aGame::kHookStageStartActions, &aGame::runStageStartActions) &&
                     aGame::setHook(aGame::kHookPlayRequests, &aGame::checkPlayRequests) &&
                     aGame::setHook(aGame::kHookPlayRules, &aGame::updateMatch) &&
                     aGame::setHook(aGame::kHookAfterState, &aGame::updateAfterState) &&
                     aGame::setHook(aGame::kHookSessionCheck, &aGame::runSessionCheck);

}  // namespace aGameTransition

const aGame::JumpTarget* aGame::findChapterEndJump(s32 jumpNo) {
  return aGameTransition::findJump(aGameTransition::kChapterEndJumps, jumpNo);
}

const aGame::JumpTarget* aGame::findStageChangeJump(s32 jumpNo) {
  return aGameTransition::findJump(aGameTransition::kStageChangeJumps, jumpNo);
}

s32 aGame::findChainedJump(s32 jumpNo) {
  for (const aGameTransition::ChainRow* row = aGameTransition::kChainedJumps; row->mFrom >= 0; ++row)
    if (row->mFrom == jumpNo) return row->mTo;
  return -1;
}

// While the jump's area loads, a game over aborts it, except for the jumps
// that are themselves the way out of a game over (17) or of a fall (27).
bool aGame::isJumpAbortedByGameOver(s32 jumpNo) { return jumpNo != 17 && jumpNo != 27; }

bool aGame::isEntryEventGameOver(s32 jumpNo, s32 frames) {
  // For the one jump kJumpGameOverSafe a game over is ignored until the entry event has run
  // kJumpGameOverSafeFrames frames; for other jumps it counts at once.
  return jumpNo != kJumpGameOverSafe || frames >= kJumpGameOverSafeFrames;
}

bool aGame::isGameOverReplaced() const {
  sInfoMan* info = sInfoMan::get();
  if (!isStory() || !info) return false;
  const cGameInfo::Progress& progress = info->getLiveGameInfo().mProgress;
  // The bound is exclusive: progress 1319 keeps the normal game over, 1320 replaces it.
  return progress.mChapter == 0 && progress.mStage == 114 && progress.mProgress > 1319;
}

// Place kind 1 puts both slots on the position carried in the record, and kind 2 reads a row of
// the start position table. The result counts the players found, including those left where they
// are because mSetPos is 0.
s32 aGame::placeJumpPlayers(const JumpRecord& record, s32 placementNum) {
  if (!cNetRecordGameJump::isKnownJump(record.mJumpNo)) return 0;
  sPlayer* players = sPlayer::get();
  s32 placed = 0;
  if (record.mPlaceKind == 1) {
    for (s32 slot = 0; slot < 2 && players; ++slot) {
      uPlayer* player = players->getPlayer(slot);
      if (!player) continue;
      if (record.mSetPos) player->mPos = ZeVector3(record.mPos[0], record.mPos[1], record.mPos[2]);
      ++placed;
    }
    return placed;
  }
  // placementNum is the number of rows for the current area, so index 1 needs at least two rows.
  if (record.mPlaceKind != 2 || s32(record.mPlaceIndex) >= placementNum) return 0;
  const cStartPosTable* table = cStartPosTable::get();
  const s32 stage = currentStage();
  const cStartPosTable::Record* row = table
                                          ? table->getRecord(sInfoMan::chapterOfStage(stage),
                                                             sInfoMan::areaOfStage(stage), record.mPlaceIndex)
                                          : nullptr;
  for (s32 slot = 0; slot < 2 && players && row; ++slot) {
    uPlayer* player = players->getPlayer(slot);
    if (!player) continue;
    // The second slot's mOfsPos is used as a position of its own, not added to mPos.
    const ZeVector4& pos = slot == 0 ? row->mPos : row->mOfsPos;
    if (record.mSetPos) player->mPos = ZeVector3(pos.x, pos.y, pos.z);
    ++placed;
  }
  return placed;
}

// Chooses what follows a finished jump: the state to enter, or -1 when play goes on in the same
// area. Chapter end is tried first, then stage change, then a chained jump. The caller finds the
// target in mNextStage and mNextArea, or the next jump in mJumpPending.
s32 aGame::routeFinishedJump(s32 jumpNo) {
  if (const JumpTarget* end = findChapterEndJump(jumpNo)) {
    mNextStage = end->mStage;
    mNextArea = end->mArea;
    return kStateChapterEnd;
  }
  if (const JumpTarget* change = findStageChangeJump(jumpNo)) {
    mNextStage = change->mStage;
    mNextArea = change->mArea;
    mFadeKind = aGameTransition::kStageChangeFade;
    return kStateStageChange;
  }
  const s32 next = findChainedJump(jumpNo);
  if (next < 0) return -1;
  JumpRecord chained;
  chained.mJumpNo = next;
  // Looks the row up by its destination. For 13 to 14 the record raises the progress to 3560; for
  // 49 to 50 the row holds 0 and the record keeps its defaults.
  for (const aGameTransition::ChainRow* row = aGameTransition::kChainedJumps; row->mFrom >= 0; ++row)
    if (row->mTo == next && row->mProgress) {
      chained.mRaiseProgress = 1;
      chained.mProgressNo = u16(row->mProgress);
    }
  chained.mPlaceKind = 2;
  chained.mPlaceIndex = 1;
  chained.mSetPos = chained.mSetAngle = 1;
  // Record and number are stored together, because updateAreaJumpState calls beginAreaJump as soon
  // as it sees the kStateAreaJump result.
  mJumpPendingRecord = chained;
  mJumpPending = next;
  return kStateAreaJump;
}

// Play step 6 (story mode): chapter end, stage change, then an area jump.
bool aGame::checkPlayRequests() {
  const s32 progress = sInfoMan::get() ? sInfoMan::get()->getLiveGameInfo().mProgress.mProgress : 0;
  // Two progress numbers end the chapter without any request. The request is cleared before the
  // state changes, so it cannot fire again on a later pass.
  if (mChapterEndReq || progress == 8550 || progress == 10650) {
    mChapterEndReq = 0;
    setState(kStateChapterEnd);
    return true;
  }
  if (mStageChangeReq) {
    beginStageChange();
    return true;
  }
  // Offline the jump starts at once. With an online session it stays pending until mJumpSent
  // reaches 3, and this check simply tries again on the next call.
  if (mJumpBusy == 1 && mJumpPending >= 0) {
    const cGameSys* game = gameSys();
    const bool online = game && game->mOnlineSession != 0;
    if (!online || mJumpSent == 3) {
      beginAreaJump();
      return true;
    }
  }
  return false;
}

bool aGame::resetFlowRequests() {
  mStageChangeReq = 0;
  mChapterEndReq = 0;
  mNextStage = mNextArea = mFadeKind = 0;
  mJumpSave = 0;
  mJumpBusy = 0;
  // -1 stands for no jump, as the play check takes any number from 0 up as a pending one.
  mJumpPending = mJumpCurrent = mJumpLast = -1;
  mJumpReload = 0;
  mJumpSent = 0;
  mJumpPendingRecord = JumpRecord();
  mJumpCurrentRecord = JumpRecord();
  mJoinLatch = 0;
  return false;
}

// ---- State handlers

namespace aGameTransition {

constexpr u32 kStatusEventPlay = 0x10000000u;
constexpr u32 kStatusScreen = 0x40000000u;
constexpr u32 kStopJumpFade = 0x400000u | 0x1000000u | 0x800000u;
constexpr u32 kStopJumpClear = 0x2000000u;
constexpr u32 kStopJumpKeep = 0x10000u;
constexpr s32 kWaitPointJumpOut = 6;
constexpr s32 kWaitPointJumpIn = 9;
constexpr s32 kJumpClearFrames = 8;

// Steps run in this order, except that kJumpWaitEvent is entered only for kJumpWaitsEvent and ends
// the jump there; other jumps go from kJumpPlace straight to kJumpIn. kJumpFadeIn is handled by
// the default case.
enum JumpStep : u8 {
  kJumpOut,
  kJumpClear,
  kJumpLoad,
  kJumpEvent,
  kJumpPlace,
  kJumpWaitEvent,
  kJumpIn,
  kJumpFadeIn
};

// Jumps that reload the area's objects.
bool isReloadJump(s32 jump) {
  for (s32 n : {10, 11, 13, 16, 26, 29, 39, 44, 47})
    if (n == jump) return true;
  return false;
}

// Such a run skips the object reload and, during the entry event, the game-over and lost-host
// checks.
bool isViewerRun(const cGameSys* game) { return game && game->mMenuReturn == 2; }

// Frames to wait before the fade-in after a jump: 6 at 30 frames a second,
// scaled with the frame rate, 6-100.
s32 jumpInFrames() {
  const sMain* base = sMain::get();
  // The cast drops the fraction of the ratio: 60 frames a second gives 12 and 45 still gives 6. At
  // 15 the product is 0 and is raised to 6.
  const s32 n = 6 * s32((base ? base->mFps : 30.0f) / 30.0f);
  return n < 6 ? 6 : (n > 100 ? 100 : n);
}

// Registration happens during static initialisation. The && chain stops at the first
// setStateHandler that returns false, leaving the later handlers unregistered.
const bool kHandled = aGame::setStateHandler(aGame::kStateStageChange, &aGame::updateStageChangeState) &&
                      aGame::setStateHandler(aGame::kStateAreaJump, &aGame::updateAreaJumpState) &&
                      aGame::setStateHandler(aGame::kStateGameOver, &aGame::updateGameOverStateFull) &&
                      aGame::setStateHandler(aGame::kStateSessionLost, &aGame::updateSessionLostState);

}  // namespace aGameTransition

void aGame::updateStageChangeState() {
  sNoxMain* main = noxMain();
  cGameSys* game = gameSys();
  if (!main) return;
  // Each call handles one step and returns, so every wait is a step that repeats until its
  // condition holds: save closed, screen faded, old stage unloaded. Only then is the new area
  // requested.
  switch (getStep()) {
    case 0:
      main->setStatusFlag(kStatusPause);
      main->setStopFlag(kStopGroupMain | kStopGroupPause, sNoxMain::kStopSys);
      // A running autosave is cut short; the change waits for it to close.
      mSaveTimer = 0.0f;
      mSaveRequest = 0;
      setStep(1);
      return;
    case 1:
      // Both kinds of save must have ended before the fade and the unload may start.
      if (main->mStatusFlag & (kStatusSaveFull | kStatusSaveCheckpoint)) return;
      // routeFinishedJump sets a fade kind of 1. With 0 no fade is started here, and the next step
      // waits only for one already running.
      if (mFadeKind != 0) aGameState::fadeOut(aGameState::kFadeSeconds);
      setStep(2);
      return;
    case 2:
      if (aGameState::isFading()) return;
      setStep(3);
      return;
    case 3: {
      // Polled on each call; nothing below runs until the unload reports that it is finished.
      if (!updateUnloadWait()) return;
      main->clearStatusFlag(kStatusRetry | kStatusGameOver | aGameState::kStatusTitle | kStatusItemBox);
      // A member joining or slots that changed hands: the new stage starts
      // with the item arrangement.
      if (mNextStage != 611 && mNextStage != 615 && checkJoin(false) != 0)
        main->setStatusFlag(kStatusItemBox);
      // Read before the live progress is given the new stage number. An entry kind of 0 survives
      // only when the stage being left is a save-free one; otherwise it becomes 2.
      const s32 leaving = currentStage();
      if (game && (game->mStageEntryKind != 0 || !isSaveFreeStage(leaving))) game->mStageEntryKind = 2;
      if (sInfoMan* info = sInfoMan::get()) info->getLiveGameInfo().mProgress.mStage = mNextStage;
      aGameState::requestArea(aGameState::kGameArea);
      setStep(4);
      return;
    }
    // Step 4 ends up here and idles once the area has been requested.
    default:
      return;
  }
}

void aGame::updateAreaJumpState() {
  sNoxMain* main = noxMain();
  cGameSys* game = gameSys();
  if (!main) return;
  // The session watch runs through the jump as it does in play.
  updateSessionWatch(aGameState::frameSeconds());
  // A copy, because kJumpPlace resets mJumpCurrent to -1 and still needs the number afterwards.
  // From the next call on the copy is -1 too, so the later steps must not depend on it.
  const s32 jump = mJumpCurrent;
  switch (getStep()) {
    case aGameTransition::kJumpOut:
      main->clearStatusFlag(kStatusPause);
      main->setStopFlag(aGameTransition::kStopJumpFade, sNoxMain::kStopSys);
      // A jump with mJumpSave 1 goes without the fade-out, so the next step has only the wait
      // point to wait for.
      if (mJumpSave != 1) aGameState::fadeOut(aGameState::kFadeSeconds);
      port().setWaitPoint(aGameTransition::kWaitPointJumpOut);
      setStep(aGameTransition::kJumpClear);
      return;
    case aGameTransition::kJumpClear:
      // While the area still can go back, a game over takes the jump's place.
      if ((main->mStatusFlag & kStatusGameOver) && isJumpAbortedByGameOver(jump)) {
        // Backing out forgets the jump completely: the busy mark, the current number and the
        // request flag are all cleared, or the jump would still look active during the game over.
        // Jumps 17 and 27 do not come here.
        main->setNowLoading(false, 0.0f);
        mJumpBusy = 0;
        mJumpCurrent = -1;
        main->clearStatusFlag(kStatusJumpRequest);
        setState(kStateGameOver);
        clearGameOverSyncFlags();
        return;
      }
      // Both the local fade and the wait point shared with the other player must be done before
      // the area is stopped.
      if (aGameState::isFading() || !port().isWaitPointDone(aGameTransition::kWaitPointJumpOut)) return;
      main->setStatusFlag(aGameState::kStatusTitle);
      for (u8& mark : mStopMarks) mark = 0;
      main->setStopFlag(aGameTransition::kStopJumpClear | kStopGroupUnits, sNoxMain::kStopSys);
      main->clearStopFlag(aGameTransition::kStopJumpKeep, sNoxMain::kStopSys);
      // Only the jumps listed in isReloadJump set this, and never in a viewer run.
      mJumpReload = aGameTransition::isReloadJump(jump) && !aGameTransition::isViewerRun(game) ? 1 : 0;
      mJumpFrames = 0;
      setStep(aGameTransition::kJumpLoad);
      return;
    case aGameTransition::kJumpLoad:
      // Counts before comparing: calls 1 to 7 return and the eighth goes on.
      if (++mJumpFrames < aGameTransition::kJumpClearFrames) return;
      main->clearStatusFlag(kStatusPause);
      main->clearStopFlag(kStopGroupMain, sNoxMain::kStopSys);
      main->setStatusFlag(aGameTransition::kStatusEventPlay);
      mJumpFrames = 0;
      setStep(aGameTransition::kJumpEvent);
      return;
    case aGameTransition::kJumpEvent: {
      // Restarted from 0 by the previous step, so this is the length of the entry event that
      // isEntryEventGameOver compares.
      ++mJumpFrames;
      const bool gameOver = (main->mStatusFlag & kStatusGameOver) && !aGameTransition::isViewerRun(game) &&
                            isEntryEventGameOver(jump, mJumpFrames);
      if (gameOver) {
        main->clearStatusFlag(aGameTransition::kStatusEventPlay | kStatusJumpRequest);
        mJumpBusy = 0;
        mJumpCurrent = -1;
        setState(kStateGameOver);
        // Enters the game over at its unload step, unlike the earlier abort in kJumpClear, which
        // sets no step.
        setStep(aGameState::kOverUnload);
        clearGameOverSyncFlags();
        return;
      }
      const sEventPlayer* events = sEventPlayer::get();
      // The jump stays in this step while an entry event is playing. The game-over test above
      // comes first, so it can still break off a running event.
      if (events && events->isActive()) return;
      if (!aGameTransition::isViewerRun(game) && isGuestSessionEnded()) {
        // The host has gone: once the session has closed the guest plays on
        // where it stands.
        const sNoxNetwork* network = sNoxNetwork::get();
        if (network && network->isBusy()) return;
        main->clearStatusFlag(aGameTransition::kStatusEventPlay | kStatusJumpRequest);
        mJumpBusy = 0;
        mJumpCurrent = -1;
        // This way out skips the fade-in at the end of the jump, so whatever transition is still
        // on screen must be cleared here.
        if (sTransition* transition = sTransition::get()) transition->clearAll();
        setState(kStatePlay);
        return;
      }
      main->clearStatusFlag(aGameTransition::kStatusEventPlay);
      setStep(aGameTransition::kJumpPlace);
      return;
    }
    case aGameTransition::kJumpPlace: {
      // Raised before the routing and before either saveProgress call, so a save made by this step
      // comes after the new progress number.
      if (mJumpCurrentRecord.mRaiseProgress) raiseProgressNo(mJumpCurrentRecord.mProgressNo);
      mJumpLast = jump;
      mJumpCurrent = -1;
      main->clearStatusFlag(kStatusJumpRequest);
      // A chained jump starts over at once with mJumpBusy still set. A chapter end or stage change
      // releases it and leaves. With -1 the players are placed in this area.
      const s32 route = routeFinishedJump(jump);
      if (route == kStateAreaJump) {
        beginAreaJump();
        return;
      }
      if (route >= 0) {
        mJumpBusy = 0;
        setState(u8(route));
        return;
      }
      const cStartPosTable* table = cStartPosTable::get();
      const s32 stage = currentStage();
      // Without a table the count is 0: place kind 2 then moves nobody, while kind 1 still works
      // from the record.
      const s32 count =
          table ? s32(table->getCount(sInfoMan::chapterOfStage(stage), sInfoMan::areaOfStage(stage))) : 0;
      placeJumpPlayers(mJumpCurrentRecord, count);
      // mJumpSave is left set here, because the last step tests it again.
      if (mJumpSave == 1)
        saveProgress(3);
      else if (mJumpSave == 2)
        saveProgress(0);
      if (jump == kJumpWaitsEvent) {
        // The groups are released before waiting, since the event this jump hands over to has to
        // be able to start.
        setStopGroupMain(false);
        setStopGroupUnits(false);
        main->clearStatusFlag(kStatusPause | aGameState::kStatusTitle);
        setStep(aGameTransition::kJumpWaitEvent);
        return;
      }
      // Play does not resume until this second wait point is done, so both players come out of the
      // jump together.
      port().setWaitPoint(aGameTransition::kWaitPointJumpIn);
      setStep(aGameTransition::kJumpIn);
      return;
    }
    case aGameTransition::kJumpWaitEvent:
      // This jump hands over to a scripted event instead of to play.
      if (!(main->mStatusFlag & kStatusEvent)) return;
      mJumpBusy = 0;
      setState(kStateEvent);
      return;
    case aGameTransition::kJumpIn:
      if (!port().isWaitPointDone(aGameTransition::kWaitPointJumpIn)) return;
      main->clearStatusFlag(aGameState::kStatusTitle | kStatusPause);
      // A benchmark run leaves the two stop groups as they are.
      if (!isBenchmarkRun()) {
        setStopGroupMain(false);
        setStopGroupUnits(false);
      }
      mJumpFrames = 0;
      setStep(aGameTransition::kJumpFadeIn);
      return;
    default: {
      // The count starts from 0 again. At 60 frames a second jumpInFrames gives 12, so the fade-in
      // starts on the twelfth call.
      if (++mJumpFrames < aGameTransition::jumpInFrames()) return;
      if (sTransition* transition = sTransition::get())
        transition->setFadeSec(aGameState::kFadeSeconds, 0.0f);
      // Kept aside because mJumpSave is cleared before the state changes, and the choice below
      // still needs it. A value of 1 runs the stage start actions; otherwise an autosave is
      // requested if the session byte is set.
      const s32 save = mJumpSave;
      mJumpBusy = 0;
      mJumpSave = 0;
      setState(kStatePlay);
      if (save == 1)
        runStageStartActions();
      else if (game && game->mSessionByte[1])
        requestAutosave(2);
      return;
    }
  }
}

// ---- Leaving play

namespace aGameTransition {

// The second group of state handlers, registered like kHandled and with the same stop at the first
// failure.
const bool kLeaveHandled =
    aGame::setStateHandler(aGame::kStateEvent, &aGame::updateEventStateFull) &&
    aGame::setStateHandler(aGame::kStateMatchIntro, &aGame::updateMatchIntro) &&
    aGame::setStateHandler(aGame::kStateChapterEnd, &aGame::updateChapterEndStateFull) &&
    aGame::setStateHandler(aGame::kStateMatchEnd, &aGame::updateMatchEnd) &&
    aGame::setStateHandler(aGame::kStateRetry, &aGame::updateRetryStateFull) &&
    aGame::setStateHandler(aGame::kStateTitle, &aGame::updateTitleStateFull);

}  // namespace aGameTransition

// ---- Co-op: a game over releases the peer's waits; state 14, session lost

void aGame::clearGameOverSyncFlags() {
  // Called on both ways from a jump into the game over, so the peer is not left waiting at a point
  // this machine will no longer reach. Without a network there is nothing to clear.
  if (sNoxNetwork* network = sNoxNetwork::get()) {
    network->clearSyncFlag(kSyncFlagJumpOut);
    network->clearSyncFlag(kSyncFlagEventIn);
  }
}

namespace aGameTransition {
// kLostUnload is handled by the default case.
enum LostStep : u8 { kLostStart, kLostNotice, kLostIdle, kLostUnload };
constexpr s32 kAlertSessionLost = 1;
constexpr s32 kAlertNetworkBusy = 32;
constexpr s32 kAlertShown = 1;  // the alert window's state while it waits for the player
}  // namespace aGameTransition

void aGame::updateSessionLostState() {
  sNoxMain* main = noxMain();
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!main) return;
  // Stops the game, shows the notice, waits for the network to go idle and then splits on
  // mSessionEnd: a departed peer leads back to play, any other reason goes through fade and unload
  // to kStateQuit.
  switch (getStep()) {
    case aGameTransition::kLostStart:
      aGameState::stopGame(*main);
      main->setNowLoading(false, 0.0f);
      if (sTransition* transition = sTransition::get()) transition->clearAll();
      if (info) info->requestAlert(aGameTransition::kAlertSessionLost, 0);
      // The notice says why: 33 the peer left, 11 the network failed, 12 the
      // session closed.
      mSessionNotice = mSessionEnd;
      // Reset for each lost session, so that the busy alert in kLostIdle can be raised once.
      mSessionLostAlert = 0;
      setStep(aGameTransition::kLostNotice);
      return;
    case aGameTransition::kLostNotice:
      // The player confirms the notice through the alert window.
      if (info && info->mAlertState == aGameTransition::kAlertShown) return;
      setStep(aGameTransition::kLostIdle);
      return;
    case aGameTransition::kLostIdle:
      // This branch repeats while the network is busy. The mark keeps the alert from being
      // requested again on each call.
      if (network && network->isBusy()) {
        if (!mSessionLostAlert && info) info->requestAlert(aGameTransition::kAlertNetworkBusy, 0);
        mSessionLostAlert = 1;
        return;
      }
      // Takes down the alert before either way out.
      if (info) info->setAlertState(0);
      mSessionNotice = 0;
      if (mSessionEnd == kSessionEndPeerLeft) {
        // The peer left: play goes on alone.
        if (game) game->mSessionState = kSessionNone;
        if (network) network->clearSessionState();
        main->clearStatusFlag(kStatusPause);
        setStopGroupMain(false);
        setStopGroupUnits(false);
        setStopGroupPause(false);
        setState(kStatePlay);
        return;
      }
      aGameState::fadeOut(aGameState::kLeaveFadeSeconds);
      setStep(aGameTransition::kLostUnload);
      return;
    default:
      // While the fade runs the || skips updateUnloadWait, so the unload is not polled until the
      // fade is over.
      if (aGameState::isFading() || !updateUnloadWait()) return;
      setState(kStateQuit);
      return;
  }
}
