// The in-game area's stage transitions: the jump tables, what the play state
// does with pending requests, the game-over rules of area jumps and the
// placing of players after a jump. Also hooks the flow, match and save files
// into the area's frame.
#include <memory>

#include "core/app/sMain.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/hud/uIdAlert00.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

namespace aGameTransition {

// Jump number -> (stage, area); each list ends with a negative jump number.
constexpr aGame::JumpTarget kChapterEndJumps[] = {
    {16, 114, 2}, {22, 118, 0}, {59, 119, 0}, {10, 109, 0}, {14, 606, 0}, {26, 204, 0}, {29, 313, 0},
    {58, 302, 0}, {40, 312, 1}, {34, 304, 2}, {53, 500, 0}, {57, 503, 0}, {55, 601, 0}, {-1, 0, 0},
};
constexpr aGame::JumpTarget kStageChangeJumps[] = {
    {50, 100, 0}, {7, 615, 0},  {11, 111, 0}, {51, 200, 0}, {52, 205, 0}, {39, 316, 0},
    {38, 609, 0}, {56, 506, 0}, {44, 610, 0}, {54, 508, 0}, {47, 611, 0}, {-1, 0, 0},
};
struct ChainRow {
  s32 mFrom, mTo, mProgress;
};
constexpr ChainRow kChainedJumps[] = {{13, 14, 3560}, {32, 33, 7540}, {49, 50, 0}, {-1, 0, 0}};
constexpr s32 kStageChangeFade = 1;

const aGame::JumpTarget* findJump(const aGame::JumpTarget* table, s32 jumpNo) {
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
  return jumpNo != kJumpGameOverSafe || frames >= kJumpGameOverSafeFrames;
}

bool aGame::isGameOverReplaced() const {
  sInfoMan* info = sInfoMan::get();
  // A game over that cut an entry event short shows its screen: replacing it
  // by jump 17 again would loop through the same entry event.
  if (!isStory() || !info || mJumpGameOver >= 0) return false;
  const cGameInfo::Progress& progress = info->getLiveGameInfo().mProgress;
  return progress.mChapter == 0 && progress.mStage == 114 && progress.mProgress > 1319;
}

namespace aGameTransition {

// Puts a player where a jump record says, then rebuilds its matrices so the
// new place holds from the first frame. A position out of range is not taken.
void placePlayer(uPlayer& player, const ZeVector3* pos, const ZeVector3* angle) {
  if (pos) player.setPosChecked(*pos);
  if (angle) player.setAngle(*angle);
  player.updateLocalMatrix();
  player.updateWorldMatrix();
  // The other members put a player this machine drives where it was put.
  if (sNoxNetwork* network = sNoxNetwork::get(); network && pos) network->sendPlayerPosition(&player);
}

}  // namespace aGameTransition

s32 aGame::placeJumpPlayers(const JumpRecord& record, s32 placementNum) {
  if (!cNetRecordGameJump::isKnownJump(record.mJumpNo)) return 0;
  sPlayer* players = sPlayer::get();
  s32 placed = 0;
  if (record.mPlaceKind == 1) {
    const ZeVector3 pos(record.mPos[0], record.mPos[1], record.mPos[2]);
    const ZeVector3 angle(record.mAngle[0], record.mAngle[1], record.mAngle[2]);
    for (s32 slot = 0; slot < 2 && players; ++slot) {
      uPlayer* player = players->getPlayer(slot);
      if (!player) continue;
      aGameTransition::placePlayer(*player, record.mSetPos ? &pos : nullptr, record.mSetAngle ? &angle : nullptr);
      ++placed;
    }
    return placed;
  }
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
    // The partner stands at the record's partner place, as at stage start.
    const bool partner = slot == 1;
    const ZeVector3 pos = partner ? row->partnerPos() : ZeVector3(row->mPos.x, row->mPos.y, row->mPos.z);
    const ZeVector3 angle(0.0f, partner ? row->partnerYaw() : row->mAngle.y, 0.0f);
    aGameTransition::placePlayer(*player, record.mSetPos ? &pos : nullptr, record.mSetAngle ? &angle : nullptr);
    ++placed;
  }
  return placed;
}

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
  for (const aGameTransition::ChainRow* row = aGameTransition::kChainedJumps; row->mFrom >= 0; ++row)
    if (row->mTo == next && row->mProgress) {
      chained.mRaiseProgress = 1;
      chained.mProgressNo = u16(row->mProgress);
    }
  chained.mPlaceKind = 2;
  chained.mPlaceIndex = 1;
  chained.mSetPos = chained.mSetAngle = 1;
  mJumpPendingRecord = chained;
  mJumpPending = next;
  return kStateAreaJump;
}

// Play step 6 (story mode): chapter end, stage change, then an area jump.
bool aGame::checkPlayRequests() {
  sInfoMan* info = sInfoMan::get();
  const cGameInfo::Progress* live = info ? &info->getLiveGameInfo().mProgress : nullptr;
  const s32 progress = live ? live->mProgress : 0;
  // The two chapter-end progress numbers end the chapter when play reaches
  // them in this area; an area that begins with one (a record saved there)
  // does not end the chapter again.
  const s32 seen = mPlayProgress;
  mPlayProgress = progress;
  const bool progressEnd = (progress == 8550 || progress == 10650) && seen >= 0 && seen != progress;
  if (mChapterEndReq || progressEnd) {
    if (!mChapterEndReq && live) {
      // No stage was named: this stage and area, unless the next chapter's
      // first row names its own (it does for every chapter but the last).
      mNextStage = live->mStage;
      mNextArea = live->mVariant;
    }
    mChapterEndReq = 0;
    setState(kStateChapterEnd);
    return true;
  }
  if (mStageChangeReq) {
    beginStageChange();
    return true;
  }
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
  mJumpPending = mJumpCurrent = mJumpLast = -1;
  mJumpReload = 0;
  mJumpSent = 0;
  mJumpPendingRecord = JumpRecord();
  mJumpCurrentRecord = JumpRecord();
  mJumpGameOver = -1;
  mPlayProgress = -1;
  mJoinLatch = 0;
  return false;
}

// ---- State handlers

namespace aGameTransition {

constexpr u32 kStatusEventPlay = 0x10000000u;
constexpr u32 kStopJumpFade = 0x400000u | 0x1000000u | 0x800000u;
constexpr u32 kStopJumpClear = 0x2000000u;
constexpr u32 kStopJumpKeep = 0x10000u;
constexpr u32 kStopJumpLoaded = 0x2000000u | 0x400000u | 0x1000000u | 0x800000u;
constexpr s32 kWaitPointJumpOut = 6;
constexpr s32 kWaitPointJumpIn = 9;
constexpr s32 kJumpClearFrames = 8;
constexpr f32 kNowLoadingSpeed = 3.0f;
// Sound modes of the game sound system.
constexpr s32 kAreaSoundFadeOut = 12;
// `mFadeKind` of a stage change: 0 sound only, 2 the scene change, others a fade-out.
constexpr s32 kFadeKindSound = 0;
constexpr s32 kFadeKindSceneChange = 2;
// Load slots: 3 (kept under the session's slot-3 mark) and 6, 4, 5, 7 hold a
// stage; 4 holds the area's objects and 7 the entry event.
constexpr u32 kSlotThree = 3;
constexpr u32 kStageSlots[] = {6, 4, 5, 7};
constexpr u32 kSlotArea = 4;
constexpr u32 kSlotEvent = 7;
constexpr s32 kJumpReloadRecord = 19;  // back to the saved record with new players
constexpr s32 kJumpKeepsEvent = 43;    // its entry event stays loaded
constexpr s32 kJumpOpensSession = 47;
constexpr s32 kNetworkModeJoin = 2;
constexpr s32 kAreaAfterReload = 1;

enum JumpStep : u8 {
  kJumpOut,
  kJumpClear,
  kJumpLoad,
  kJumpEvent,
  kJumpPlace,
  kJumpWaitEvent,
  kJumpIn,
  kJumpFadeIn,
  kJumpFadeEnd,
  kJumpSession,
};

// Jumps that reload the area's objects.
bool isReloadJump(s32 jump) {
  for (s32 n : {10, 11, 13, 16, 26, 29, 39, 44, 47})
    if (n == jump) return true;
  return false;
}

// Jumps whose entry event a game over drops from memory.
bool dropsEventOnGameOver(s32 jump) { return jump == 17 || jump == 27 || jump == 33; }

bool isViewerRun(const cGameSys* game) { return game && game->mMenuReturn == 2; }

// The now-loading display's speed while a jump's area and entry event load.
f32 jumpLoadingSpeed(s32 jump) {
  for (s32 n : {1, 2, 4, 5, 6, 9, 10, 13, 14, 19, 24, 26, 29, 30, 31, 33, 34, 37, 38, 39, 44, 49, 50})
    if (n == jump) return 4.0f;
  return 0.5f;
}

// Frames to wait before the fade-in after a jump: 6 at 30 frames a second,
// scaled with the frame rate, 6-100.
s32 jumpInFrames() {
  const sMain* base = sMain::get();
  const s32 n = 6 * s32((base ? base->mFps : 30.0f) / 30.0f);
  return n < 6 ? 6 : (n > 100 ? 100 : n);
}

void setSound(u32 mode) {
  if (sNoxSound* sound = sNoxSound::get()) sound->setMode(mode);
}
void releaseLoadSlot(u32 slot) {
  if (sLoadMan* loader = sLoadMan::get()) loader->clearList(slot);
}
// Holding a player stops its pad control and drops the hits it was taking.
void holdPlayers(bool on) {
  if (sPlayer* players = sPlayer::get()) players->setAllControlStop(on);
}
void cancelTransition() {
  if (sTransition* transition = sTransition::get()) transition->clearFade();
}

const bool kHandled = aGame::setStateHandler(aGame::kStateStageChange, &aGame::updateStageChangeState) &&
                      aGame::setStateHandler(aGame::kStateAreaJump, &aGame::updateAreaJumpState) &&
                      aGame::setStateHandler(aGame::kStateGameOver, &aGame::updateGameOverState) &&
                      aGame::setStateHandler(aGame::kStateSessionLost, &aGame::updateSessionLostState);

}  // namespace aGameTransition

void aGame::updateStageChangeState() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return;
  switch (getStep()) {
    case 0:
      main->setStatusFlag(kStatusPause);
      main->setStopFlag(kStopGroupMain | kStopGroupPause, cNoxMainState::kStopSys);
      aGameTransition::holdPlayers(true);
      // A running autosave is cut short; the change waits for it to close.
      mSaveTimer = 0.0f;
      mSaveRequest = 0;
      setStep(1);
      return;
    case 1:
      if (main->mStatusFlag & (kStatusSaveFull | kStatusSaveCheckpoint)) return;
      if (mFadeKind == aGameTransition::kFadeKindSound) {
        aGameTransition::setSound(sNoxSound::kModeScreen);
      } else if (mFadeKind == aGameTransition::kFadeKindSceneChange) {
        aGameTransition::setSound(sNoxSound::kModeSceneChange);
        aGameState::fadeOut(aGameState::kFadeSeconds);
      } else {
        aGameTransition::setSound(sNoxSound::kModeScreen);
        aGameState::fadeOut(aGameState::kFadeSeconds);
        if (sNoxSound* sound = sNoxSound::get()) sound->playAreaSound(aGameTransition::kAreaSoundFadeOut, this);
      }
      setStep(2);
      return;
    case 2:
      if (aGameState::isFading()) return;
      aGameState::holdBlack();
      aGameState::refreshCurrentRecord();
      setStep(3);
      return;
    case 3: {
      if (!updateUnloadWait()) return;
      main->clearStatusFlag(kStatusRetry | kStatusGameOver | aGameState::kStatusTitle | kStatusItemBox);
      // A member joining or slots that changed hands: the new stage starts
      // with the item arrangement.
      if (mNextStage != 611 && mNextStage != 615 && checkJoin(false) != 0)
        main->setStatusFlag(kStatusItemBox);
      const s32 leaving = currentStage();
      // The stage's own load slots go before the stage number moves on (the
      // next area's stage-area request then sees the same stage and keeps
      // what the new stage loads).
      if (mNextStage != leaving) {
        if (game && game->mSessionByte[2]) {
          aGameTransition::releaseLoadSlot(aGameTransition::kSlotThree);
          game->mSessionByte[2] = 0;
        }
        for (u32 slot : aGameTransition::kStageSlots) aGameTransition::releaseLoadSlot(slot);
      }
      if (game && (game->mStageEntryKind != 0 || !isSaveFreeStage(leaving))) game->mStageEntryKind = 2;
      // The area of a stage is the record's stage variant.
      if (sInfoMan* info = sInfoMan::get()) {
        info->setStageNo(mNextStage);
        auto guard = info->lock();
        info->getLiveGameInfo().mProgress.mVariant = mNextArea;
      }
      aGameState::requestArea(aGameState::kGameArea);
      setStep(4);
      return;
    }
    default:
      return;
  }
}

void aGame::updateAreaJumpState() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return;
  // The session watch runs through the jump as it does in play.
  updateSessionWatch(aGameState::frameSeconds());
  const s32 jump = mJumpCurrent;
  const bool viewer = aGameTransition::isViewerRun(game);
  switch (getStep()) {
    case aGameTransition::kJumpOut:
      main->clearStatusFlag(kStatusPause);
      main->setStopFlag(aGameTransition::kStopJumpFade, cNoxMainState::kStopSys);
      aGameTransition::holdPlayers(true);
      if (mJumpSave != 1) aGameState::fadeOut(aGameState::kFadeSeconds);
      port().setWaitPoint(aGameTransition::kWaitPointJumpOut);
      main->setNowLoading(true, aGameTransition::kNowLoadingSpeed);
      setStep(aGameTransition::kJumpClear);
      return;
    case aGameTransition::kJumpClear: {
      // While the area still can go back, a game over takes the jump's place.
      if ((main->mStatusFlag & kStatusGameOver) && isJumpAbortedByGameOver(jump)) {
        main->setNowLoading(false, 0.0f);
        aGameTransition::cancelTransition();
        mJumpBusy = 0;
        mJumpCurrent = -1;
        main->clearStatusFlag(kStatusJumpRequest);
        setState(kStateGameOver);
        clearGameOverSyncFlags();
        return;
      }
      if (aGameState::isFading() || !port().isWaitPointDone(aGameTransition::kWaitPointJumpOut)) return;
      main->setNowLoading(false, 0.0f);
      aGameState::holdBlack();
      main->setStatusFlag(aGameState::kStatusTitle);
      aGameTransition::setSound(sNoxSound::kModeEvent);
      // Released through the stop operation, so a player stopped before the
      // jump is drawn again and its view mask restored.
      for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, false, false);
      main->setStopFlag(aGameTransition::kStopJumpClear | kStopGroupUnits, cNoxMainState::kStopSys);
      main->clearStopFlag(aGameTransition::kStopJumpKeep, cNoxMainState::kStopSys);
      mJumpReload = aGameTransition::isReloadJump(jump) && !viewer ? 1 : 0;
      sPlayer* players = sPlayer::get();
      if (viewer || jump != kJumpGameOverSafe) {
        if (!viewer && jump == aGameTransition::kJumpReloadRecord) {
          // Back to the saved record, with the players made anew from it.
          if (sInfoMan* info = sInfoMan::get()) info->restoreLiveRecords();
          for (s32 slot = 0; slot < kSlotNum && players; ++slot) players->removePlayerAt(slot);
          if (players) players->createPlayers();
        } else if (players) {
          players->restartPlayers();
        }
      }
      if (sEnemy* enemies = sEnemy::get()) enemies->killAll();
      if (sObjModel* objects = sObjModel::get()) {
        objects->killAll();
        if (mJumpReload) objects->getLotSelector().mbResetRequest = true;
      }
      mJumpFrames = 0;
      setStep(aGameTransition::kJumpLoad);
      return;
    }
    case aGameTransition::kJumpLoad:
      if (++mJumpFrames < aGameTransition::kJumpClearFrames) return;
      if (mJumpReload) aGameTransition::releaseLoadSlot(aGameTransition::kSlotArea);
      if (!viewer && jump == aGameTransition::kJumpReloadRecord) {
        if (sPlayer* players = sPlayer::get()) players->restartPlayers();
        aGameTransition::holdPlayers(true);
        mJumpSave = 2;
        if (game) {
          game->mSessionByte[0] = 0;  // full-save mark
          game->mSessionByte[1] = 1;  // checkpoint mark
        }
        if (sInfoMan* info = sInfoMan::get()) {
          auto guard = info->lock();
          info->getLiveGameInfo().mProgress.mVariant = aGameTransition::kAreaAfterReload;
        }
      }
      for (s32 slot = 0; slot < kSlotNum; ++slot) {
        mAssisted[slot] = mDown[slot] = 0;
        mAssistTime[slot] = mDownTime[slot] = 0.0f;
        mDamageSource[slot] = -1;
      }
      main->clearStatusFlag(kStatusPause);
      main->clearStopFlag(kStopGroupMain, cNoxMainState::kStopSys);
      main->setStopFlag(aGameTransition::kStopJumpLoaded, cNoxMainState::kStopSys);
      main->setStatusFlag(aGameTransition::kStatusEventPlay);
      // The jump's number is its entry event's row in the event table. The
      // now-loading display stands while the event loads: the event player
      // hides it as its scene starts.
      if (isStory())
        if (sEventPlayer* events = sEventPlayer::get(); events && events->requestEvent(jump))
          main->setNowLoading(true, aGameTransition::jumpLoadingSpeed(jump));
      mJumpFrames = 0;
      setStep(aGameTransition::kJumpEvent);
      return;
    case aGameTransition::kJumpEvent: {
      ++mJumpFrames;
      const bool gameOver = (main->mStatusFlag & kStatusGameOver) && !viewer && isEntryEventGameOver(jump, mJumpFrames);
      if (gameOver) {
        // The game-over screen plays over the entry event; state 9 ends the
        // event before its unload wait.
        mJumpGameOver = jump;
        setState(kStateGameOver);
        clearGameOverSyncFlags();
        return;
      }
      const sEventPlayer* events = sEventPlayer::get();
      if (events && events->isActive()) return;
      // An event that never reached its scene leaves the display up.
      main->setNowLoading(false, 0.0f);
      if (viewer || jump != aGameTransition::kJumpKeepsEvent)
        aGameTransition::releaseLoadSlot(aGameTransition::kSlotEvent);
      if (viewer) {
        main->clearStatusFlag(aGameTransition::kStatusEventPlay);
        setStep(aGameTransition::kJumpPlace);
        return;
      }
      if (isGuestSessionEnded()) {
        // The host has gone: once the session has closed the guest plays on
        // where it stands.
        const sNoxNetwork* network = sNoxNetwork::get();
        if (network && network->isBusy()) return;
        main->clearStatusFlag(aGameTransition::kStatusEventPlay | kStatusJumpRequest);
        updateMotionBlur(false);
        mJumpBusy = 0;
        mJumpCurrent = -1;
        if (sTransition* transition = sTransition::get()) transition->clearAll();
        // Play resumes as after a placed jump: nothing stays stopped or held.
        main->clearStatusFlag(kStatusPause | aGameState::kStatusTitle);
        setStopGroupMain(false);
        setStopGroupUnits(false);
        aGameTransition::setSound(sNoxSound::kModeDefault);
        aGameTransition::holdPlayers(false);
        setState(kStatePlay);
        return;
      }
      main->setStatusFlag(kStatusPause);
      main->setStopFlag(kStopGroupMain | kStopGroupUnits, cNoxMainState::kStopSys);
      if (sObjModel* objects = sObjModel::get()) {
        // A jump taken at stage start builds the object layouts anew; the
        // placed objects come back from their sets (those that live stay).
        if (mJumpSave == 1) objects->getLotSelector().build(objects);
        objects->spawnAllAndEvaluate();
      }
      main->clearStatusFlag(aGameTransition::kStatusEventPlay);
      if (jump == aGameTransition::kJumpOpensSession && !(game && game->mOnlineSession)) {
        if (sNoxNetwork* network = sNoxNetwork::get()) network->startSessionTask(0);
        if (game) game->mNetworkMode = aGameTransition::kNetworkModeJoin;
        setStep(aGameTransition::kJumpSession);
        return;
      }
      setStep(aGameTransition::kJumpPlace);
      return;
    }
    case aGameTransition::kJumpSession: {
      const sNoxNetwork* network = sNoxNetwork::get();
      if (network && network->isBusy()) return;
      setStep(aGameTransition::kJumpPlace);
      return;
    }
    case aGameTransition::kJumpPlace: {
      if (mJumpCurrentRecord.mRaiseProgress) raiseProgressNo(mJumpCurrentRecord.mProgressNo);
      mJumpLast = jump;
      mJumpCurrent = -1;
      aGameState::holdBlack();
      if (viewer) {
        // The viewer plays the unlocked entries one after another.
        const s32 next = chooseNextViewerJump();
        if (next < 0) {
          mJumpBusy = 0;
          setState(kStateTitle);
          return;
        }
        mJumpPendingRecord = JumpRecord();
        mJumpPendingRecord.mJumpNo = next;
        mJumpPending = next;
        beginAreaJump();
        return;
      }
      recordAreaReached();
      main->clearStatusFlag(kStatusJumpRequest);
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
      const s32 count =
          table ? s32(table->getCount(sInfoMan::chapterOfStage(stage), sInfoMan::areaOfStage(stage))) : 0;
      placeJumpPlayers(mJumpCurrentRecord, count);
      for (u8& assisted : mAssisted) assisted = 0;
      if (mJumpSave == 1)
        saveProgress(3);
      else if (mJumpSave == 2)
        saveProgress(0);
      if (jump == kJumpWaitsEvent) {
        setStopGroupMain(false);
        setStopGroupUnits(false);
        main->clearStatusFlag(kStatusPause | aGameState::kStatusTitle);
        aGameTransition::setSound(sNoxSound::kModeDefault);
        setStep(aGameTransition::kJumpWaitEvent);
        return;
      }
      port().setWaitPoint(aGameTransition::kWaitPointJumpIn);
      main->setNowLoading(true, aGameTransition::kNowLoadingSpeed);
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
      main->setNowLoading(false, 0.0f);
      aGameState::holdBlack();
      main->clearStatusFlag(aGameState::kStatusTitle | kStatusPause);
      aGameTransition::setSound(sNoxSound::kModeDefault);
      if (!isBenchmarkRun()) {
        setStopGroupMain(false);
        setStopGroupUnits(false);
      }
      mJumpFrames = 0;
      setStep(aGameTransition::kJumpFadeIn);
      return;
    case aGameTransition::kJumpFadeIn:
      if (++mJumpFrames < aGameTransition::jumpInFrames()) return;
      if (sTransition* transition = sTransition::get())
        transition->setFadeSec(aGameState::kFadeSeconds, 0.0f);
      aGameTransition::holdPlayers(false);
      setStep(aGameTransition::kJumpFadeEnd);
      return;
    case aGameTransition::kJumpFadeEnd: {
      if (aGameState::isFading()) return;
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
    default:
      return;
  }
}

// ---- Game over during an entry event

void aGame::updateGameOverState() {
  if (mJumpGameOver >= 0 && getStep() == aGameState::kOverUnload) endEntryEventForGameOver();
  updateGameOverStateFull();
}

void aGame::endEntryEventForGameOver() {
  cNoxMainState* main = cNoxMainState::get();
  const s32 jump = mJumpGameOver;
  mJumpGameOver = -1;
  if (sEventPlayer* events = sEventPlayer::get(); events && events->isActive())
    events->setState(sEventPlayer::kEnd);
  if (aGameTransition::dropsEventOnGameOver(jump)) aGameTransition::releaseLoadSlot(aGameTransition::kSlotEvent);
  mJumpBusy = 0;
  mJumpCurrent = -1;
  if (main) {
    main->clearStatusFlag(aGameTransition::kStatusEventPlay | kStatusJumpRequest);
    aGameState::stopGame(*main);
  }
  aGameState::holdBlack();
  updateMotionBlur(false);
}

// ---- Leaving play

namespace aGameTransition {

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
  if (sNoxNetwork* network = sNoxNetwork::get()) {
    network->clearSyncFlag(kSyncFlagJumpOut);
    network->clearSyncFlag(kSyncFlagEventIn);
  }
}

namespace aGameTransition {
enum LostStep : u8 { kLostStart, kLostNotice, kLostIdle, kLostUnload };
constexpr s32 kAlertDimIn = 1, kAlertDimOut = 2;
constexpr s32 kAlertNetworkBusy = 32;
constexpr s32 kAlertDone = 0;
}  // namespace aGameTransition

s32 aGame::sessionLostAlert(s32 reason) {
  switch (reason) {
    case kSessionEndPeerLeft: return uIdAlert00::kKindPartnerLeft;
    case kSessionEndClosed: return uIdAlert00::kKindSessionClosed;
    default: return uIdAlert00::kKindOnlineLost;
  }
}

void aGame::updateSessionLostState() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!main) return;
  switch (getStep()) {
    case aGameTransition::kLostStart:
      aGameState::stopGame(*main);
      main->setNowLoading(false, 0.0f);
      if (sTransition* transition = sTransition::get()) transition->clearAll();
      // One box over the dimmed game says why, in words (33 the peer left,
      // 11 the network failed, 12 the session closed), and waits for the
      // player's OK.
      if (info) {
        info->requestAlertSub(aGameTransition::kAlertDimIn);
        info->requestAlert(sessionLostAlert(mSessionEnd), 1);
      }
      mSessionNotice = mSessionEnd;
      mSessionLostAlert = 0;
      setStep(aGameTransition::kLostNotice);
      return;
    case aGameTransition::kLostNotice:
      // The alert window answers through the information manager: its state
      // goes from requested through waiting and answered back to done.
      if (info && info->mAlertState != aGameTransition::kAlertDone) return;
      setStep(aGameTransition::kLostIdle);
      return;
    case aGameTransition::kLostIdle:
      if (network && network->isBusy()) {
        if (!mSessionLostAlert && info) info->requestAlert(aGameTransition::kAlertNetworkBusy, 0);
        mSessionLostAlert = 1;
        return;
      }
      // The box goes (and the dim with it) whichever way the game goes on:
      // a box left standing would take no key any more.
      if (info) {
        info->requestAlert(0, 0);
        info->requestAlertSub(aGameTransition::kAlertDimOut);
        info->setAlertState(0);
      }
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
      if (aGameState::isFading() || !updateUnloadWait()) return;
      setState(kStateQuit);
      return;
  }
}
