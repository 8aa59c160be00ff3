// The in-game area's presentation: the screens it holds for a whole stage
// (pause menu or benchmark overlay), the benchmark run's end keys, the
// motion-blur switch, the event viewer's entries, and the bodies of the
// states that show screens: event, chapter end, game over, retry, quit,
// return to the title and benchmark end.
#include "game/flow/area/aGameState.h"

#include <memory>

#include "core/app/sMain.h"
#include "core/object/ZeDTI.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sStorage.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/screen/uFade.h"
#include "input/sKeyboard.h"
#include "input/sPad.h"
#include "render/device/sRender.h"
#include "render/filter/uMotionBlurFilter.h"
#include "resource/uScheduler.h"

namespace aGameState {

constexpr u32 kLineMenu = 26;    // pause menu, chapter end, benchmark screens
constexpr u32 kLineNotice = 27;  // chapter start, game over
constexpr s32 kAreaSoundFadeOut = 12;
constexpr s32 kAreaSoundGameOver = 151;
constexpr s32 kAreaSoundResult = 154;
constexpr s32 kAreaSoundSilence = 0;
constexpr f32 kNowLoadingSpeed = 3.0f;
// The story's first fall: seconds before the area jump's fade, and the fade.
constexpr f32 kReplacedGameOverSeconds = 4.0f;
constexpr f32 kReplacedGameOverFade = 1.0f;
constexpr f32 kEventReadySeconds = 1.0f;
constexpr u32 kStatusLastChapter = 0x4u;
constexpr u32 kStatusStartUp = 0x20u;  // no chapter title while it is set
constexpr u32 kStopScreen = 0x40000000u;
constexpr u32 kStopGameOver = 0x400000u | 0x1000000u | 0x800000u | 0x8000u;
constexpr u32 kStopLeave = 0x40000000u | 0x20000000u;
constexpr u32 kEventStopKept = 0x80000000u | 0x800000u;
constexpr s32 kWaitPointEventIn = 10;
constexpr s32 kWaitPointEventOut = 11;
constexpr s32 kWaitPointChapterEnd = 12;
constexpr s32 kChapterSceneState = 7;
constexpr s32 kSingleView = 0;
constexpr s32 kLastChapter = 15;
constexpr s32 kViewerEntryLast = 52;
constexpr s32 kViewerChainFrom = 49;
constexpr s32 kViewerChainTo = 50;
constexpr s32 kEventFrames = 2;
constexpr s32 kEventShowFrames = 4;
// Load slots a chapter end drops: 4 always, the rest when the stage changes.
constexpr u32 kSlotArea = 4;
constexpr u32 kSlotThree = 3;
constexpr u32 kChapterSlots[] = {6, 5, 7};
constexpr u32 kSlotEvent = 7;
// Benchmark stages by the session's benchmark-kind byte (0, 1, other).
constexpr s32 kBenchmarkStages[] = {803, 804, 800};
constexpr s32 kBenchmarkFreeStage = 803;
// The session's match phase once both machines agree the match is over.
constexpr s32 kMatchPhaseEnded = 3;
constexpr u32 kPadButtonBack = 0x2;  // pad button 1
constexpr s32 kVoiceChannel = 0;
constexpr s32 kVoiceGameOverCall = 69;
constexpr s32 kVoicePartnerCall = 67;  // + the fallen player's character number
constexpr u32 kCharacterNum = 4;
constexpr u32 kKeyBack = 0x08;
constexpr u32 kKeyCancel = 0x1B;
constexpr const char* kTitleArea = "aDemo";
constexpr u32 kSystemDemoEdition = 0x1;

template <class T>
T* screenAs(const aGame& game, aGame::Screen kind) {
  cUnit* unit = game.getScreen(kind);
  return unit ? unit->castTo<T>() : nullptr;
}

f32 frameSeconds() {
  const sMain* base = sMain::get();
  const f32 fps = base && base->mFps > 0.0f ? base->mFps : 30.0f;
  return base ? base->mDeltaTime / fps : 0.0f;
}

bool isFading() {
  const sTransition* transition = sTransition::get();
  const uFade* fade = transition ? transition->getFade() : nullptr;
  return fade && fade->isRunning();
}
void fadeOut(f32 seconds) {
  if (sTransition* transition = sTransition::get()) transition->setFadeSec(seconds, 1.0f);
}
void fadeIn(f32 seconds) {
  if (sTransition* transition = sTransition::get()) transition->setFadeSec(seconds, 0.0f);
}
void holdBlack() {
  if (sTransition* transition = sTransition::get()) transition->setFadeAlpha(0, 1.0f);
}
void cancelTransition() {
  if (sTransition* transition = sTransition::get()) transition->clearFade();
}
void setSound(u32 mode) {
  if (sNoxSound* sound = sNoxSound::get()) sound->setMode(mode);
}
void playAreaSound(s32 request, const void* owner) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playAreaSound(request, owner);
}
void requestArea(const char* name) {
  if (sNoxArea* area = sNoxArea::get()) area->requestArea(name);
}
void setSceneState(cGameSys* game, s32 state) {
  if (game) game->setSceneState(state, true);
}
void stopGame(cNoxMainState& main) {
  main.setStatusFlag(aGame::kStatusPause);
  main.setStopFlag(aGame::kStopGroupMain | aGame::kStopGroupPause, cNoxMainState::kStopSys);
}
// Leaves play for a full-screen step: the game stops, `statusFlags` go up,
// the loading sign goes, the screens' sound mode, and a fade to black.
void leaveForScreen(cNoxMainState& main, u32 statusFlags, f32 fadeSeconds) {
  stopGame(main);
  if (statusFlags) main.setStatusFlag(statusFlags);
  main.setNowLoading(false, 0.0f);
  setSound(sNoxSound::kModeScreen);
  fadeOut(fadeSeconds);
}

// The single view of a results screen, with motion blur and no fade.
void enterResultView(aGame& area, cGameSys* game) {
  setSceneState(game, kSingleView);
  area.updateMotionBlur(true);
  cancelTransition();
}

// The results screen's sound once the screen is up.
void playResultSound(const aGame& area) {
  setSound(sNoxSound::kModeDefault);
  playAreaSound(kAreaSoundResult, &area);
}

bool isOnline(const cGameSys* game) { return game && game->mOnlineSession != 0; }

// Pad button 1 of any local pad, or the keyboard's cancel key, this frame.
bool isReadyPressed(const cGameSys* game) {
  if (const sKeyboard* keyboard = sKeyboard::get(); keyboard && keyboard->isTrg(kKeyCancel)) return true;
  const sPad* pads = sPad::get();
  for (s32 slot = 0; pads && game && slot < cGameSys::kSlotNum; ++slot) {
    const s32 user = game->getUserIndex(slot);
    if (!game->isLocalSlot(slot) || user < 0 || user >= s32(sPad::kPadNum)) continue;
    if (pads->mPad[user].Trg & kPadButtonBack) return true;
  }
  return false;
}

void refreshCurrentRecord() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  auto capture = std::make_unique<cPlayerInfo::Capture>();
  auto guard = info->lock();
  cGameInfo& record = info->getLiveGameInfo();
  for (s32 slot = 0; slot < aGame::kSlotNum; ++slot) {
    *capture = cPlayerInfo::Capture();
    if (sPlayer::captureSlot(slot, capture.get())) record.mPlayer.capturePlayer(u32(slot), *capture);
  }
}

void releaseLoadSlot(u32 slot) {
  if (sLoadMan* loader = sLoadMan::get()) loader->clearList(slot);
}

// An event keeps the view-0 camera still until its co-op wait is over, then
// lets it move again.
void keepEventCamera(cUnitHandle& kept) {
  const sNoxCamera* cameras = sNoxCamera::get();
  cUnit* camera = cameras ? cameras->getViewportCamera(0) : nullptr;
  kept = camera;
  if (camera) camera->setMove(false);
}
void releaseEventCamera(cUnitHandle& kept) {
  if (cUnit* camera = kept.get()) camera->setMove(true);
  kept.clear();
}

// The two states no other file handles.
const bool kHandled = aGame::setStateHandler(aGame::kStateQuit, &aGame::updateQuitState) &&
                      aGame::setStateHandler(aGame::kStateBenchmarkEnd, &aGame::updateBenchmarkEndState) &&
                      aGame::setStateHandler(aGame::kStateAdvert, &aGame::updateAdvertState);

}  // namespace aGameState

cUnit* aGame::openScreen(Screen kind, const char* className, u32 line) {
  killScreen(kind);
  const ZeDTI* record = className ? ZeDTI::findByName(className, &uIdBase::DTI) : nullptr;
  uIdBase* screen = record ? uIdScreens::create(*record) : nullptr;
  sUnit* units = sUnit::get();
  if (screen && (!units || !units->addUnit(line, screen))) {
    delete screen;
    screen = nullptr;
  }
  holdScreen(kind, screen);
  return screen;
}

void aGame::openStageScreens() {
  if (isBenchmarkRun()) {
    auto* overlay =
        static_cast<uIdBenchmark00*>(openScreen(kScreenBenchmark, "uIdBenchmark00", aGameState::kLineMenu));
    if (overlay && gameSys()) overlay->mVariant = gameSys()->mBenchmarkKind;
    return;
  }
  openScreen(kScreenPause, "uIdPause00", aGameState::kLineMenu);
  openScreen(kScreenSessionNotice, "uIdSessionNotice", aGameState::kLineMenu);
}

// ---- Benchmark run and motion blur

void aGame::updateBenchmarkRun() {
  sNoxBenchmark* benchmark = sNoxBenchmark::get();
  if (!isBenchmarkRun() || currentStage() == aGameState::kBenchmarkFreeStage) return;
  if (!benchmark || benchmark->isIdle()) return;
  const sPad* pads = sPad::get();
  const sKeyboard* keyboard = sKeyboard::get();
  const cNoxMainState* main = cNoxMainState::get();
  // The overlay's keyboard guide names Esc: the cancel key ends the run as
  // the back key does.
  const bool pressed = (pads && (pads->mPad[0].Trg & aGameState::kPadButtonBack)) ||
                       (keyboard && (keyboard->isTrg(aGameState::kKeyBack) || keyboard->isTrg(aGameState::kKeyCancel)));
  // A window that lost the foreground ends the run: its figures would be worthless.
  const sRender* render = sRender::get();
  const bool inactive = main && !main->isWindowActive() && render && render->mbFullScreenEnable;
  if (!pressed && !benchmark->mEnded && !inactive) return;
  // A run the player stopped records empty results for the chain's later kinds.
  benchmark->mEnded = 1;
  benchmark->mCancelled = true;
  benchmark->stopBenchmark();
}

void aGame::updateMotionBlur(bool force) {
  const cNoxMainState* main = cNoxMainState::get();
  const bool wanted = force || (main && (main->mStatusFlag & (kStatusMenu | kStatusMotionBlur)));
  if (u8(wanted) == mMotionBlurOn) return;
  mMotionBlurOn = wanted ? 1 : 0;
  if (const auto* scheduler = mpScheduler.get() ? mpScheduler.get()->castTo<uScheduler>() : nullptr) {
    const s32 track = scheduler->findTrack(&uMotionBlurFilter::DTI, uMotionBlurFilter::kTrackName);
    if (cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr) unit->setDraw(!wanted);
  }
  sUnit* units = sUnit::get();
  const sUnit::MoveLine* line = units ? units->getLine(uMotionBlurFilter::kMoveLine) : nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
    if (unit->castTo<uMotionBlurFilter>()) unit->setDraw(wanted);
}

// ---- Event viewer

s32 aGame::getViewerEntryJump(s32 entry) {
  if (entry < 0 || entry > aGameState::kViewerEntryLast) return -1;
  return sInfoMan::areaFlagIndex(entry);
}

s32 aGame::chooseNextViewerJump() {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!game || !info) return -1;
  if (!game->mViewerDone && mJumpLast == aGameState::kViewerChainFrom) return aGameState::kViewerChainTo;
  const cSystemInfo& records = info->getLiveSystemInfo();
  for (s32 entry = game->mViewerWord[1] + 1; entry <= aGameState::kViewerEntryLast; ++entry)
    if (records.testBit(cSystemInfo::kSetB, u32(entry))) {
      game->mViewerWord[1] = entry;
      return getViewerEntryJump(entry);
    }
  game->mViewerDone = 1;
  return -1;
}

bool aGame::takeViewerEntryJump() {
  const cGameSys* game = gameSys();
  const s32 jump = game ? getViewerEntryJump(game->mViewerWord[1]) : -1;
  if (jump < 0) return false;
  JumpRecord record;
  record.mJumpNo = jump;
  mJumpPendingRecord = record;
  mJumpPending = jump;
  mJumpBusy = 1;
  mJumpSent = 3;
  return true;
}

// ---- Chapter-start screens

void aGame::openChapterStartScreens() {
  sInfoMan* info = sInfoMan::get();
  const cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!info || !game || (main && (main->mStatusFlag & aGameState::kStatusStartUp))) return;
  cGameInfo& live = info->getLiveGameInfo();
  if (!live.mProgress.mChapterStart) return;
  const s32 slots = game->mPlayMode == cGameSys::kModeVersus ? kSlotNum : 2;
  for (s32 slot = 0; slot < slots; ++slot) {
    if (!game->isActiveSlot(slot)) continue;
    const Screen kind = Screen(kScreenChapterStart0 + slot);
    if (auto* screen = static_cast<uIdChapSt00*>(openScreen(kind, "uIdChapSt00", aGameState::kLineNotice)))
      screen->mSlot = slot;
  }
  auto guard = info->lock();
  live.mProgress.mChapterStart = 0;
}

// ---- Return to the title

void aGame::returnToTitle() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (game) {
    game->mOnlineSession = 0;
    game->mSessionState = 0;
  }
  if (main) main->mbOnlineNames = 0;
  if (info) info->getLiveSystemInfo().commit();
  if (isStory()) {
    sStorage* storage = sStorage::getBase();
    if (storage && storage->isActiveUserStale()) {
      if (game) {
        game->mMenuReturn = 0;
        game->mDemoStep = 2;
        game->mDemoParam = -1;
      }
      storage->releaseUsers();
    }
    if (storage) storage->releasePendingUser();
  }
  // Twice: the camera lays the views out over two requests.
  aGameState::setSceneState(game, aGameState::kSingleView);
  aGameState::setSceneState(game, aGameState::kSingleView);
  if (main) {
    main->clearStopFlag(aGameState::kStopLeave, cNoxMainState::kStopSys);
    main->clearStatusFlag(kStatusQuit);
  }
  aGameState::requestArea(aGameState::kTitleArea);
}

// ---- State 5: event

void aGame::updateEventStateFull() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return;
  updateSessionWatch(aGameState::frameSeconds());
  updateJoinLatch();
  updateMotionBlur(false);
  switch (getStep()) {
    case 0:
      main->setStatusFlag(kStatusPause);
      main->setStopFlag(kStopGroupMain, cNoxMainState::kStopSys);
      aGameState::keepEventCamera(mEventCamera);
      main->setNowLoading(true, aGameState::kNowLoadingSpeed);
      main->clearStatusFlag(aGameState::kStatusTitle);
      port().setWaitPoint(aGameState::kWaitPointEventIn);
      setStep(1);
      return;
    case 1:
      if (main->mStatusFlag & kStatusGameOver) {
        setEventMode(false);
        // The kept camera moves again: the game over's views follow the fallen player.
        aGameState::releaseEventCamera(mEventCamera);
        main->clearStopFlag(aGameState::kEventStopKept, cNoxMainState::kStopEvent);
        for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, false, false);
        setStopGroupMain(false);
        main->setNowLoading(false, 0.0f);
        aGameState::cancelTransition();
        setState(kStatePlay);
        return;
      }
      if (!port().isWaitPointDone(aGameState::kWaitPointEventIn)) return;
      aGameState::setSceneState(game, aGameState::kChapterSceneState);
      aGameState::setSceneState(game, aGameState::kChapterSceneState);
      setStopGroupMain(false);
      aGameState::releaseEventCamera(mEventCamera);
      setFrameByte(0);
      setStep(2);
      return;
    case 2:
      if (getFrameByte() + 1 < aGameState::kEventFrames) {
        setFrameByte(getFrameByte() + 1);
        return;
      }
      if (mJumpSave == 1) {
        openChapterStartScreens();
        setStopGroupUnits(false);
      }
      main->setNowLoading(false, 0.0f);
      aGameState::fadeIn(aGameState::kFadeSeconds);
      mTimer = aGameState::kEventReadySeconds;
      setFrameByte(0);
      setStep(3);
      return;
    case 3:
      if (mTimer > 0.0f) mTimer -= aGameState::frameSeconds();
      if (mStageChangeReq) {
        setEventMode(false);
        main->clearStopFlag(aGameState::kEventStopKept, cNoxMainState::kStopEvent);
        beginStageChange();
        return;
      }
      if (main->mStatusFlag & kStatusEvent) return;
      main->setNowLoading(true, aGameState::kNowLoadingSpeed);
      main->clearStatusFlag(aGameState::kStatusTitle);
      aGameState::setSound(sNoxSound::kModeHoldOff);
      aGameState::cancelTransition();
      setFrameByte(0);
      setStep(4);
      return;
    case 4:
      if (getFrameByte() + 1 < aGameState::kEventShowFrames) {
        setFrameByte(getFrameByte() + 1);
        return;
      }
      aGameState::stopGame(*main);
      port().setWaitPoint(aGameState::kWaitPointEventOut);
      setStep(5);
      return;
    case 5:
      if (!port().isWaitPointDone(aGameState::kWaitPointEventOut)) return;
      main->setNowLoading(false, 0.0f);
      setStopGroupMain(false);
      main->clearStatusFlag(kStatusPause);
      main->clearStopFlag(kStopGroupPause, cNoxMainState::kStopSys);
      main->clearStopFlag(aGameState::kEventStopKept, cNoxMainState::kStopEvent);
      for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, false, false);
      setFrameByte(0);
      setStep(6);
      return;
    default: {
      if (getFrameByte() + 1 < aGameState::kEventFrames) {
        setFrameByte(getFrameByte() + 1);
        return;
      }
      const bool atStart = mJumpSave == 1;
      mJumpBusy = 0;
      mJumpSave = 0;
      setState(kStatePlay);
      aGameState::fadeIn(aGameState::kFadeSeconds);
      aGameState::setSound(sNoxSound::kModeDefault);
      if (atStart)
        runStageStartActions();
      else if (game && game->mSessionByte[1])
        requestAutosave(2);
      return;
    }
  }
}

// ---- State 7: chapter end

void aGame::updateChapterEndStateFull() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!main) return;
  switch (getStep()) {
    case 0:
      aGameState::leaveForScreen(*main, aGameState::kStatusTitle | kStatusSaveBusy, aGameState::kFadeSeconds);
      setStep(1);
      return;
    case 1:
      // The players as they stand go into the live record before anything
      // is unloaded: the next chapter starts from them.
      if (aGameState::isFading()) return;
      aGameState::refreshCurrentRecord();
      setStep(2);
      return;
    case 2: {
      if (!updateUnloadWait()) return;
      aGameState::releaseLoadSlot(aGameState::kSlotArea);
      if (mNextStage != currentStage()) {
        if (game && game->mSessionByte[2]) {
          aGameState::releaseLoadSlot(aGameState::kSlotThree);
          game->mSessionByte[2] = 0;
        }
        for (u32 slot : aGameState::kChapterSlots) aGameState::releaseLoadSlot(slot);
      }
      sendChapterRecord(0);
      sendChapterRecord(1);
      if (sLoadMan* loader = sLoadMan::get()) loader->requestMenu();
      setStep(3);
      return;
    }
    case 3:
      if (const sLoadMan* loader = sLoadMan::get(); loader && loader->isLoading()) return;
      port().setWaitPoint(aGameState::kWaitPointChapterEnd);
      main->setNowLoading(true, aGameState::kNowLoadingSpeed);
      aGameState::cancelTransition();
      setStep(4);
      return;
    case 4: {
      if (!port().isWaitPointDone(aGameState::kWaitPointChapterEnd)) return;
      main->setNowLoading(false, 0.0f);
      aGameState::holdBlack();
      recordChapterTimes();
      aGameState::enterResultView(*this, game);
      const s32 chapter = info ? info->getLiveGameInfo().mProgress.mChapter : 0;
      const bool last = chapter == aGameState::kLastChapter ||
                        (chapter > 0 && (main->mStatusFlag & aGameState::kStatusLastChapter));
      if (auto* screen = static_cast<uIdChapEd00*>(
              openScreen(kScreenChapterEnd, "uIdChapEd00", aGameState::kLineMenu))) {
        screen->mChapter = chapter;
        screen->mLastChapter = last ? 1 : 0;
      }
      recordChapterResults();
      aGameState::playResultSound(*this);
      setStep(5);
      return;
    }
    case 5: {
      // A screen that died (or was never made) counts as done.
      const uIdChapEd00* screen = aGameState::screenAs<uIdChapEd00>(*this, kScreenChapterEnd);
      if (screen && !screen->mDone && !screen->mLeave) return;
      mTimer = (screen && screen->mLeave) ? 1.0f : 0.0f;  // remembers the quit request past the screen
      aGameState::fadeOut(aGameState::kLeaveFadeSeconds);
      setStep(6);
      return;
    }
    case 6:
      if (aGameState::isFading()) return;
      // Asked to quit on the screen, or a play whose mode has no next
      // chapter (the record's mode word above 1).
      if (mTimer > 0.0f || (info && info->getLiveGameInfo().mMode > 1)) {
        setState(kStateQuit);
        return;
      }
      setStep(7);
      return;
    default:
      if (getStep() != 7) return;
      checkJoin(false);
      main->setStatusFlag(kStatusItemBox);
      mNoItemBox = 0;
      if (game) game->mStageEntryKind = 2;
      if (info) {
        // The next stage and its area (the progress record's variant), then
        // the next chapter, under one lock: a chapter's first row names its
        // own stage and area, and after the last chapter the named ones stay.
        auto guard = info->lock();
        cGameInfo& live = info->getLiveGameInfo();
        live.mProgress.mStage = mNextStage;
        live.mProgress.mVariant = mNextArea;
        live.nextChapter();
      }
      aGameState::requestArea(aGameState::kGameArea);
      setStep(8);
      return;
  }
}

// ---- State 9: game over

namespace aGameState {
// The fallen player: the user's main player when it is down, else the first
// player whose life is gone, else the main player.
s32 chooseFallenSlot(const cGameSys& game) {
  sPlayer* players = sPlayer::get();
  const s32 main = game.findFirstLocalSlot() >= 0 ? game.findFirstLocalSlot() : 0;
  uPlayer* mainPlayer = players ? players->getPlayer(main) : nullptr;
  if (mainPlayer && (mainPlayer->mLife <= 1 || mainPlayer->isDead())) return main;
  for (s32 slot = 0; slot < aGame::kSlotNum && players; ++slot) {
    const uPlayer* player = game.isActiveSlot(slot) ? players->getPlayer(slot) : nullptr;
    if (player && player->mLife <= 0) return slot;
  }
  return main;
}

// The game-over voices: with the game over set, kind 2 has the first player of
// character 0 call out; kinds 0 and 1 have the fallen player's partner, when
// it is still up, call the fallen player's name (one voice per character 0-3).
void playGameOverVoice(s32 kind, s32 fallenSlot) {
  sPlayer* players = sPlayer::get();
  if (!players) return;
  if (kind == 2) {
    for (s32 slot = 0; slot < aGame::kSlotNum; ++slot) {
      uPlayer* player = players->getPlayer(slot);
      if (player && aGame::getClassKindNo(player) == 0) {
        players->requestVoiceLocked(player, kVoiceChannel, kVoiceGameOverCall, 0);
        return;
      }
    }
    return;
  }
  if (kind != 0 && kind != 1) return;
  uPlayer* fallen = players->getPlayer(fallenSlot);
  uPlayer* partner = fallen ? fallen->getPartner(1) : nullptr;
  const u32 character = fallen ? aGame::getClassKindNo(fallen) : kCharacterNum;
  if (!partner || partner->mLife <= 1 || partner->isDead() || character >= kCharacterNum) return;
  players->requestVoiceLocked(partner, kVoiceChannel, kVoicePartnerCall + s32(character), 0);
}
}  // namespace aGameState

void aGame::updateGameOverStateFull() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return;
  switch (getStep()) {
    case aGameState::kOverStart: {
      updateHurry(true);  // the match's time warning ends with the game
      main->setStatusFlag(kStatusScreen | kStatusDying);
      main->clearStatusFlag(kStatusContinue | kStatusQuit);
      aGameState::cancelTransition();
      main->clearStopFlag(kStopGroupUnits, cNoxMainState::kStopSys);
      const s32 fallen = game ? aGameState::chooseFallenSlot(*game) : 0;
      if (mGameOverKind != 3 && game) {
        if (!game->isLocalSlot(fallen)) {
          mGameOverKind = 1;
          sPlayer* players = sPlayer::get();
          const uPlayer* player = players ? players->getPlayer(fallen) : nullptr;
          mGameOverArg = player ? s32(player->mValue) : 0;
        }
      }
      if (main->mStatusFlag & kStatusGameOver) aGameState::playGameOverVoice(mGameOverKind, fallen);
      if (isGameOverReplaced()) {
        // The story's first fall is not a game over: the area jumps on instead.
        mTimer = aGameState::kReplacedGameOverSeconds;
        setStep(aGameState::kOverReplaced);
        return;
      }
      aGameState::setSound(sNoxSound::kModeSlowFade);
      main->setStopFlag(aGameState::kStopGameOver, cNoxMainState::kStopSys);
      for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, true, false);
      aGameState::playAreaSound(aGameState::kAreaSoundGameOver, this);
      // The game-over screen draws into viewport 7, which the view lock shows.
      if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setViewLock(true);
      if (sInfoMan* info = sInfoMan::get())
        for (s32 slot = 0; slot < kSlotNum && game; ++slot)
          if (game->isActiveSlot(slot)) info->addPlayerStat(u32(slot), 0, 1);
      if (auto* screen = static_cast<uIdGameover00*>(
              openScreen(kScreenGameOver, "uIdGameover00", aGameState::kLineNotice))) {
        const bool partner = mGameOverKind == 1 || mGameOverKind == 2;
        screen->mPartner = partner ? 1 : 0;
        screen->mPartnerValue = partner ? mGameOverArg : 0;
      }
      setFrameByte(0);
      setStep(aGameState::kOverScreen);
      return;
    }
    case aGameState::kOverScreen: {
      const uIdGameover00* screen = aGameState::screenAs<uIdGameover00>(*this, kScreenGameOver);
      if (screen && screen->mPhase[0] && !getFrameByte()) {
        main->setStopFlag(aGameState::kStopScreen, cNoxMainState::kStopSys);
        setFrameByte(1);
      }
      // A screen that died (or was never made) has passed both phases.
      if (screen && !screen->mPhase[1]) return;
      if (!screen) main->setStopFlag(aGameState::kStopScreen, cNoxMainState::kStopSys);
      aGameState::fadeOut(aGameState::kFadeSeconds);
      aGameState::playAreaSound(aGameState::kAreaSoundFadeOut, this);
      setStep(aGameState::kOverFade);
      return;
    }
    case aGameState::kOverFade:
      if (aGameState::isFading()) return;
      if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setViewLock(false);
      setStep(aGameState::kOverUnload);
      return;
    case aGameState::kOverUnload:
      if (!updateUnloadWait()) return;
      aGameState::setSound(sNoxSound::kModeDefault);
      restoreProgress(2);
      if (main->mStatusFlag & kStatusQuit) {
        aGameState::releaseLoadSlot(aGameState::kSlotEvent);
        if (game && game->mMatchPhase == aGameState::kMatchPhaseEnded) storeMatchResults();
        setState(kStateQuit);
        return;
      }
      main->clearStatusFlag(kStatusScreen | kStatusDying | kStatusRetry | kStatusGameOver |
                            aGameState::kStatusTitle);
      requestItemBox();
      checkJoin(false);
      if (game) game->mStageEntryKind = 2;
      aGameState::requestArea(aGameState::kGameArea);
      setStep(aGameState::kOverDone);
      return;
    case aGameState::kOverReplaced:
      mTimer -= aGameState::frameSeconds();
      if (mTimer > 0.0f) return;
      aGameState::fadeOut(aGameState::kReplacedGameOverFade);
      setStep(aGameState::kOverReplacedFade);
      return;
    case aGameState::kOverReplacedFade: {
      if (aGameState::isFading()) return;
      main->clearStatusFlag(kStatusGameOver | kStatusDying | kStatusScreen);
      JumpRecord empty;
      empty.mJumpNo = kJumpGameOverSafe;
      mJumpPendingRecord = empty;
      mJumpPending = kJumpGameOverSafe;
      beginAreaJump();
      return;
    }
    default:
      return;
  }
}

// ---- State 10: retry

void aGame::updateRetryStateFull() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return;
  switch (getStep()) {
    case 0:
      aGameState::leaveForScreen(*main, aGameState::kStatusTitle | kStatusSaveBusy,
                                 aGameState::kLeaveFadeSeconds);
      setStep(1);
      return;
    case kRetryNoticeWaitStep:
      // The partner-left notice shows out its time first.
      if (mSessionNotice == kNoticePartnerLeft) {
        if (!countNoticeTime(aGameState::frameSeconds())) return;
        mSessionNotice = 0;
      }
      setStep(kRetryUnloadStep);
      return;
    case kRetryUnloadStep: {
      if (aGameState::isFading() || !updateUnloadWait()) return;
      main->clearStatusFlag(kStatusRetry | kStatusGameOver | aGameState::kStatusTitle | kStatusItemBox);
      restoreProgress(0);
      const s32 stage = currentStage();
      if (stage != 611 && stage != 615) {
        // A member joining arranges items on the way back in; else the stage decides.
        if (checkJoin(false) > 0)
          main->setStatusFlag(kStatusItemBox);
        else
          requestItemBox();
      }
      if (game && game->mStageEntryKind != 0) game->mStageEntryKind = 2;
      aGameState::requestArea(aGameState::kGameArea);
      setStep(2);
      return;
    }
    default:
      return;
  }
}

// ---- State 11: quit

void aGame::updateQuitState() {
  cGameSys* game = gameSys();
  switch (getStep()) {
    case 0: {
      if (isStory() && game) game->mSessionState = 0;
      bool notice = false;
      for (s32 slot = 0; slot < 2 && game; ++slot) {
        const s32 user = game->getUserIndex(slot);
        if (user >= 0 && !port().isUserStorageFlagSet(user)) notice = true;
      }
      // A match still in its intro has nothing to keep.
      if (game && game->mPlayMode != cGameSys::kModeStory && game->mMatchPhase == 0) notice = false;
      auto* pause =
          notice ? static_cast<uIdPause00*>(openScreen(kScreenPause, "uIdPause00", aGameState::kLineMenu))
                 : nullptr;
      if (!pause) {
        returnToTitle();
        setStep(2);
        return;
      }
      pause->mNotice = 1;
      aGameState::cancelTransition();
      setStep(1);
      return;
    }
    case 1: {
      const uIdPause00* pause = aGameState::screenAs<uIdPause00>(*this, kScreenPause);
      if (!pause) {
        // The notice is gone without an answer: nothing is left to wait for.
        returnToTitle();
        setStep(2);
        return;
      }
      if (pause->mNextState < 0 || pause->mNextState >= kStateNum) return;
      setState(u8(pause->mNextState));
      return;
    }
    default:
      return;
  }
}

// ---- State 12: return to the title

void aGame::updateTitleStateFull() {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  sNoxNetwork* network = sNoxNetwork::get();
  switch (getStep()) {
    case 0:
      aGameState::stopGame(*main);
      if (network) network->startSessionTask(0);
      setStep(1);
      return;
    case 1:
      if (network && network->isBusy()) return;
      aGameState::setSound(sNoxSound::kModeScreen);
      aGameState::fadeOut(aGameState::kLeaveFadeSeconds);
      setStep(2);
      return;
    case 2:
      if (aGameState::isFading() || !updateUnloadWait()) return;
      // The demo edition's demo ends with its advertisement.
      if (main->mSystemFlag & aGameState::kSystemDemoEdition) {
        setState(kStateAdvert);
        return;
      }
      returnToTitle();
      setStep(3);
      return;
    default:
      return;
  }
}

// ---- State 13: the demo edition's advertisement

void aGame::updateAdvertState() {
  switch (getStep()) {
    case 0:
      // Over the black the way out has left: the page fades itself out at
      // its end.
      openScreen(kScreenAdvert, "uIdTrial05", aGameState::kLineNotice);
      aGameState::cancelTransition();
      setStep(1);
      return;
    case 1: {
      const uIdBase* page = aGameState::screenAs<uIdBase>(*this, kScreenAdvert);
      if (page && !page->mDone) return;
      killScreen(kScreenAdvert);
      returnToTitle();
      setStep(2);
      return;
    }
    default:
      return;
  }
}

// ---- State 15: benchmark end

void aGame::updateBenchmarkEndState() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return;
  switch (getStep()) {
    case 0:
      if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) benchmark->stopBenchmark();
      aGameState::leaveForScreen(*main, 0, aGameState::kFadeSeconds);
      setStep(1);
      return;
    case 1:
      if (aGameState::isFading() || !updateUnloadWait()) return;
      aGameState::enterResultView(*this, game);
      openScreen(kScreenBenchmarkEnd, "uIdBenchEd00", aGameState::kLineMenu);
      aGameState::playResultSound(*this);
      setStep(2);
      return;
    case 2: {
      const uIdBenchEd00* screen = aGameState::screenAs<uIdBenchEd00>(*this, kScreenBenchmarkEnd);
      if (screen && !screen->isOver()) return;
      // Nobody pressed on: the run starts again (the unattended loop).
      mTimer = (screen && screen->mTimedOut) ? 1.0f : 0.0f;
      aGameState::fadeOut(aGameState::kLeaveFadeSeconds);
      aGameState::playAreaSound(aGameState::kAreaSoundSilence, this);
      setStep(3);
      return;
    }
    case 3: {
      if (aGameState::isFading()) return;
      killScreen(kScreenBenchmarkEnd);
      if (mTimer <= 0.0f || !game) {
        setState(kStateTitle);
        return;
      }
      game->mDemoPlay = 1;
      const u8 kind = game->mBenchmarkKind;
      const s32 stage = aGameState::kBenchmarkStages[kind < 2 ? kind : 2];
      // As the title menu starts one: the run's stage is the live one while
      // the run is prepared, and the whole chain follows.
      if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) {
        if (sInfoMan* info = sInfoMan::get()) info->setStageNo(stage);
        benchmark->startFromMenu();
      }
      requestStageArea(stage);
      setState(kStateStageStart);
      return;
    }
    default:
      return;
  }
}
