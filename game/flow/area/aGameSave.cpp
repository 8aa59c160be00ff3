// The in-game area's saving: the stage-start actions, the autosave machine
// with its saving icons, the item-get screen, and the checkpoint copy of the
// live game information that a retry, a continue or a restore starts from.
#include <algorithm>

#include "core/object/ZeDTI.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "game/view/screen/uFade.h"

namespace aGameSave {

constexpr u32 kStatusEventPlay = 0x10000000u;
constexpr u32 kStatusCameraEvent = 0x200u;
constexpr u32 kStatusEventMode = 0x400u;
constexpr u32 kStopItemGet = 0x8000u;
constexpr u32 kScreenLine = 27;
constexpr f32 kSavingSeconds = 2.0f;
constexpr s32 kStatDeaths = 0;  // the per-slot chapter counters: deaths, kills, shots, hits
constexpr const char* kSavingClass = "uIdSaving00";
constexpr const char* kItemGetClass = "uIdItemGet00";

enum SaveStep : s32 { kStepIdle, kStepWrite, kStepWriteWait, kStepClose, kStepWaitScreens };
// Bit 0 of a user's progress flags: the best progress is past 1174 (the
// start-up menu's first unlock reads it).
constexpr s32 kProgressOpeningDone = 1174;
constexpr u32 kProgressFlagOpening = 1;
// The sound a benchmark stage opens with.
struct StageSound {
  s32 mStage, mSound;
};
constexpr StageSound kBenchmarkSounds[] = {{800, 21}, {801, 20}, {802, 24}, {804, 62}};

bool isMatchMode(const cGameSys* game) { return game && game->mPlayMode != cGameSys::kModeStory; }
// Runs that never save: versus, score attack, the event viewer and the benchmark.
bool isSaveFreeRun(const cGameSys* game) {
  return game && (isMatchMode(game) || game->mMenuReturn == 2 || game->mDemoPlay != 0);
}
bool isOnline(const cGameSys* game) { return game && game->mOnlineSession != 0; }
}  // namespace aGameSave

aGame::Checkpoint::~Checkpoint() { delete mpInfo; }

bool aGame::isUserStorageClear(s32 user) {
  const sStorage* storage = sStorage::getBase();
  return storage && user >= 0 && !storage->isUserStale(user);
}

bool aGame::isSaveFreeStage(s32 stage) { return (stage >= 600 && stage <= 699) || stage == 803; }

// ---- Stage-start actions

bool aGame::runStageStartActions() {
  const s32 stage = currentStage();
  if (isSaveFreeStage(stage)) return false;
  const cGameSys* game = gameSys();
  const bool benchmark = isBenchmarkRun();
  if (!benchmark)
    if (sNoxSound* sound = sNoxSound::get()) sound->setMode(sNoxSound::kModeDefault);
  for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, false, false);
  if (game) {
    if (game->mSessionByte[0])
      requestAutosave(1);
    else if (game->mSessionByte[1])
      requestAutosave(2);
  }
  openChapterStartScreens();
  if (benchmark)
    for (const aGameSave::StageSound& row : aGameSave::kBenchmarkSounds)
      if (row.mStage == stage)
        if (sNoxSound* sound = sNoxSound::get()) sound->playAreaSound(row.mSound, this);
  return false;
}

// ---- Autosave

bool aGame::canStartAutosave() const {
  const cNoxMainState* main = cNoxMainState::get();
  if (aGameSave::isSaveFreeRun(gameSys())) return false;
  if (main && (main->mStatusFlag &
               (aGameSave::kStatusEventPlay | aGameSave::kStatusCameraEvent | aGameSave::kStatusEventMode)))
    return false;
  // The transition must be idle: no fade on its way (a held black screen is idle).
  const sTransition* transition = sTransition::get();
  const uFade* fade = transition ? transition->getFade() : nullptr;
  if (fade && fade->isRunning()) return false;
  return mSessionEnd == 0;
}

void aGame::updateAutosave(f32 seconds) {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (aGameSave::isMatchMode(game) || !main) return;
  mSaveTimer -= seconds;
  if (mSaveTimer < 0.0f) mSaveTimer = 0.0f;
  switch (mSaveStep) {
    case aGameSave::kStepIdle: {
      if (mSaveRequest == 0 || !canStartAutosave()) return;
      main->setStatusFlag(mSaveRequest == 1 ? kStatusSaveFull : kStatusSaveCheckpoint);
      mSaveMask = 0;
      for (s32 slot = 0; slot < 2 && game; ++slot) {
        if ((main->mStatusFlag & kStatusSaveFull) && isUserStorageClear(game->getUserIndex(slot)))
          mSaveMask |= 1u << slot;
        if (!game->isLocalSlot(slot)) continue;
        const Screen kind = Screen(kScreenSaving0 + slot);
        if (auto* icon = static_cast<uIdSaving00*>(
                openScreen(kind, aGameSave::kSavingClass, aGameSave::kScreenLine))) {
          icon->mSlot = slot;
          icon->mWillWrite = (mSaveMask >> slot & 1) ? 1 : 0;
        }
      }
      mSaveTimer = aGameSave::kSavingSeconds;
      mSaveCursor = 0;
      mSaveStep = aGameSave::kStepWrite;
      return;
    }
    case aGameSave::kStepWrite: {
      // One user slot at a time: its user becomes the storage system's
      // active user and the write is asked for without dialogs.
      sNoxStorage* storage = sNoxStorage::get();
      while (mSaveCursor < 2 && !(storage && (mSaveMask >> mSaveCursor & 1))) ++mSaveCursor;
      if (mSaveCursor >= 2) {
        if (storage) storage->setActiveUser(-1);
        mSaveStep = aGameSave::kStepClose;
        return;
      }
      // A request the storage system is still running (a dialog of the
      // pause menu, say) is left to end first: a new one would replace it
      // in the middle of its steps.
      if (storage->mBusy) return;
      storage->setActiveUser(game ? game->getUserIndex(mSaveCursor) : -1);
      storage->requestQuietSave();
      mSaveStep = aGameSave::kStepWriteWait;
      return;
    }
    case aGameSave::kStepWriteWait: {
      const sNoxStorage* storage = sNoxStorage::get();
      if (storage && storage->mBusy) return;
      if (auto* icon = static_cast<uIdBase*>(getScreen(Screen(kScreenSaving0 + mSaveCursor)))) icon->mDone = 1;
      ++mSaveCursor;
      mSaveStep = aGameSave::kStepWrite;
      return;
    }
    case aGameSave::kStepClose:
      if (mSaveTimer > 0.0f) return;
      killScreen(kScreenSaving0);
      killScreen(kScreenSaving1);
      mSaveStep = aGameSave::kStepWaitScreens;
      return;
    default:
      if (getScreen(kScreenSaving0) || getScreen(kScreenSaving1)) return;
      main->clearStatusFlag(kStatusSaveFull | kStatusSaveCheckpoint);
      mSaveRequest = 0;
      mSaveStep = aGameSave::kStepIdle;
      return;
  }
}

// ---- Item-get screen

void aGame::updateItemGet() {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  const bool online = aGameSave::isOnline(gameSys());
  if (mItemGetStep == 0) {
    if (!(main->mStatusFlag & kStatusItemGet)) return;
    if (!isPlaying()) {
      main->clearStatusFlag(kStatusItemGet);
      return;
    }
    for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, false, false);
    if (auto* screen = static_cast<uIdItemGet00*>(
            openScreen(kScreenItemGet, aGameSave::kItemGetClass, aGameSave::kScreenLine))) {
      screen->mSlot = mItemGetSlot;
      screen->mItemId = mItemGetId;
    }
    // Online the peer plays on, so the game is never paused for the screen.
    if (!online) {
      main->setStatusFlag(kStatusPause);
      main->setStopFlag(aGameSave::kStopItemGet, cNoxMainState::kStopSys);
    }
    mItemGetStep = 1;
    return;
  }
  // A screen that died (or never existed) counts as done, so the pause cannot outlive it.
  const uIdBase* screen = static_cast<const uIdBase*>(getScreen(kScreenItemGet));
  if (screen && !screen->mDone) return;
  killScreen(kScreenItemGet);
  main->clearStatusFlag(kStatusItemGet);
  if (!online) {
    main->clearStatusFlag(kStatusPause);
    main->clearStopFlag(aGameSave::kStopItemGet, cNoxMainState::kStopSys);
  }
  mItemGetStep = 0;
}

bool aGame::updateAfterState() {
  updateAutosave(aGameState::frameSeconds());
  updateItemGet();
  cleanupEventEnemies();
  return false;
}

// ---- Checkpoints

bool aGame::saveProgress(s32 kind) {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!info || aGameSave::isSaveFreeRun(game)) return false;
  if ((kind == 0 || kind == 1) && !isPlaying()) {
    if (game) game->mSessionByte[1] = 1;
    kind = 0;
  }
  // Outside the special and extra stages the live records' saved part is
  // brought up to the play first.
  const s32 stage = currentStage();
  if (!sInfoMan::isSpecialStage(stage) && !sInfoMan::isExtraStage(stage)) info->commitLiveRecords();
  cGameInfo& live = info->getLiveGameInfo();
  if (!mCheckpoint.mpInfo) mCheckpoint.mpInfo = new cGameInfo();
  if (!mCheckpoint.mpInfo) return false;
  live.copyTo(*mCheckpoint.mpInfo);
  if (isStory()) {
    auto guard = info->lock();
    cSystemInfo::Live& user = info->getLiveSystemInfo().mLive;
    user.mHighestProgress = std::max(user.mHighestProgress, live.mProgress.mProgress);
    if (user.mHighestProgress > aGameSave::kProgressOpeningDone) user.mProgressFlags |= aGameSave::kProgressFlagOpening;
  }
  // The second local user's records follow the main user's.
  info->storeSlotToUser();
  if (kind == 0) {
    if (isPlaying()) requestAutosave(2);
    return true;
  }
  // Every other kind puts the progress into each local user's save data.
  for (s32 slot = 0; slot < kSlotNum && game; ++slot)
    if (game->isLocalSlot(slot) && game->getUserIndex(slot) >= 0) info->commitSlot(slot);
  return true;
}

bool aGame::restoreProgress(s32 kind) {
  sInfoMan* info = sInfoMan::get();
  if (!isStory() || !info || !mCheckpoint.mpInfo) return false;
  cGameInfo& live = info->getLiveGameInfo();
  // A continue keeps what the failed attempt cost: deaths and chapter time.
  u32 deaths[kSlotNum] = {};
  f32 times[kSlotNum] = {};
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    deaths[slot] = live.mStats[slot].mCount[aGameSave::kStatDeaths];
    times[slot] = live.mStats[slot].mTime;
  }
  mCheckpoint.mpInfo->copyTo(live);
  // Kind 1 carries the rank points earned since the checkpoint into it.
  if (kind == 1) storeRankPoints(live);
  if (kind == 1 || kind == 2) {
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      live.mStats[slot].mCount[aGameSave::kStatDeaths] = deaths[slot];
      live.mStats[slot].mTime = times[slot];
    }
  }
  loadGamePoints(live);
  return true;
}
