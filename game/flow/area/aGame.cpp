// The in-game area's frame: the common guard, the held screens, the state
// dispatch, stage wait, stage start, play and the unload wait.
#include "game/flow/area/aGame.h"

#include "core/app/sMain.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGamePort.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/screen/uFade.h"
#include "render/shader/sShader.h"
#include "resource/uScheduler.h"

ZE_DTI_DEFINE(aGame, cArea, 0, 0)

aGame* aGame::spRunning = nullptr;

namespace aGameFrame {
aGamePort gDefaultPort;
aGame::Port* gpPort = nullptr;
aGame::StateHandler gStateHandler[aGame::kStateNum] = {};
aGame::HookFunc gHook[aGame::kHookNum] = {};

constexpr s32 kStartWaitFrames = 2;
constexpr s32 kStartJumpFrames = 8;
constexpr s32 kStartShowFrames = 4;
constexpr f32 kFadeSeconds = 0.25f;
constexpr f32 kNowLoadingSpeed = 3.0f;
constexpr s32 kWaitPointStageWait = 4;
constexpr s32 kWaitPointStageStart = 5;
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr u32 kGameFlowGameOver = 5;
constexpr const char* kViewerScreen = "uIdViewer04";
constexpr u32 kViewerLine = 27;
// The shader's system texture the stage's units may replace.
constexpr u32 kStageSystemTexture = 3;
// Stages whose load takes no join check.
bool isJoinFreeStage(s32 stage) { return stage == 611 || stage == 615; }
}  // namespace aGameFrame

void aGame::setPort(Port* port) { aGameFrame::gpPort = port; }
aGame::Port& aGame::port() { return aGameFrame::gpPort ? *aGameFrame::gpPort : aGameFrame::gDefaultPort; }

bool aGame::setStateHandler(u8 state, StateHandler handler) {
  if (state >= kStateNum) return false;
  aGameFrame::gStateHandler[state] = handler;
  return true;
}

aGame::StateHandler aGame::getStateHandler(u8 state) {
  return state < kStateNum ? aGameFrame::gStateHandler[state] : nullptr;
}

bool aGame::setHook(Hook hook, HookFunc func) {
  if (hook >= kHookNum) return false;
  aGameFrame::gHook[hook] = func;
  return true;
}

bool aGame::runHook(Hook hook) {
  const HookFunc func = hook < kHookNum ? aGameFrame::gHook[hook] : nullptr;
  return func ? (this->*func)() : false;
}

aGame::aGame() {
  spRunning = this;
  if (sInfoMan::get()) sInfoMan::env().mbInGame = true;
}

aGame::~aGame() {
  killAllScreens();
  if (spRunning == this) {
    spRunning = nullptr;
    sInfoMan::env().mbInGame = false;
  }
}

cGameSys* aGame::gameSys() { return sInfoMan::env().mpGameSys; }

bool aGame::isStory() {
  const cGameSys* game = gameSys();
  return game && game->mPlayMode == cGameSys::kModeStory;
}

bool aGame::isBenchmarkRun() {
  const cGameSys* game = gameSys();
  return game && game->mDemoPlay != 0;
}

s32 aGame::currentStage() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

bool aGame::isHost() {
  const cGameSys* game = gameSys();
  return !game || game->mMemberIndex == game->mHostIndex;
}

// ---- The common guard.

bool aGame::isFrameHeld() {
  const sMain* main = sMain::get();
  return main && main->isPaused();
}

bool aGame::isStartBlocked() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & (kSysNoStart | kSysNoUpdate));
}

bool aGame::isFadeOver() {
  const sTransition* transition = sTransition::get();
  const uFade* fade = transition ? transition->getFade() : nullptr;
  return !fade || !fade->isRunning();
}

void aGame::setState(u8 state) {
  mRno = state;
  mUnloadWait = 0;
}

// ---- Screens.

cUnit* aGame::getScreen(Screen kind) const { return kind < kScreenNum ? mScreen[kind].get() : nullptr; }

void aGame::killHeld(cUnitHandle& held) {
  if (cUnit* unit = held.get()) {
    unit->setFix(false);
    unit->kill();
  }
  held.clear();
}

void aGame::holdScreen(Screen kind, cUnit* unit) {
  if (kind >= kScreenNum) return;
  killHeld(mScreen[kind]);
  if (!unit) return;
  unit->setFix(true);
  mScreen[kind] = unit;
}

void aGame::killScreen(Screen kind) {
  if (kind < kScreenNum) killHeld(mScreen[kind]);
}

void aGame::killAllScreens() {
  for (cUnitHandle& held : mScreen) killHeld(held);
}

void aGame::forgetDeadScreens() {
  for (cUnitHandle& held : mScreen) {
    cUnit* unit = held.get();
    if (unit && !unit->isAlive()) held.clear();
  }
}

void aGame::reset() {
  killAllScreens();
  mRno = 0;
}

// ---- Frame.

void aGame::update() {
  forgetDeadScreens();
  if (isFrameHeld() || isStartBlocked()) return;
  switch (getState()) {
    case kStateStageWait:
      updateStageWait();
      break;
    case kStateStageStart:
      updateStageStart();
      break;
    case kStatePlay:
      updatePlay();
      break;
    default:
      if (const StateHandler handler = aGameFrame::gStateHandler[getState() & 0xf]) (this->*handler)();
      break;
  }
  runHook(kHookAfterState);
}

void aGame::end() {
  if (cUnit* scheduler = mpScheduler.get()) {
    // Its track units go with it, so none may stay unkillable.
    if (const uScheduler* tracks = scheduler->castTo<uScheduler>())
      for (u32 n = 0; n < tracks->getTrackNum(); ++n)
        if (cUnit* unit = tracks->getUnit(n)) unit->setFix(false);
    scheduler->setFix(false);
    scheduler->kill();
  }
  mpScheduler.clear();
  killAllScreens();
  if (sShader* shader = sShader::get()) shader->setSystemTexture(nullptr, aGameFrame::kStageSystemTexture);
  if (sActionButton* buttons = sActionButton::get()) buttons->releaseResource();
  port().dropStageArea();
}

bool aGame::updateUnloadWait() {
  if (sTransition* transition = sTransition::get()) transition->setFadeAlpha(0, 1.0f);
  if (mUnloadWait == 0) {
    port().dropStageArea();
    mUnloadWait = 1;
    return false;
  }
  if (mUnloadWait <= kUnloadFrames) ++mUnloadWait;
  return mUnloadWait > kUnloadFrames;
}

// State 0: the stage area has loaded; the join check and co-op wait point 4.
void aGame::updateStageWait() {
  sNoxArea* area = sNoxArea::get();
  updateSessionWatch(aGameState::frameSeconds());
  if (getStep() == 0) {
    if ((area && area->getRequest()) || !port().isStageAreaReady()) return;
    if (aGameFrame::isJoinFreeStage(currentStage())) {
      setState(kStateStageStart);
      return;
    }
    // A member joining, or slot changes waiting: the checkpoint is saved and
    // the stage restarts from it with the new arrangement; slot changes wait
    // for the partner-left notice first.
    if (const s32 join = checkJoin(false); join != 0) {
      saveProgress(3);
      setState(kStateRetry);
      setStep(join > 0 ? kRetryUnloadStep : kRetryNoticeWaitStep);
      return;
    }
    port().setWaitPoint(aGameFrame::kWaitPointStageWait);
    setStep(1);
  }
  if (!port().isWaitPointDone(aGameFrame::kWaitPointStageWait)) return;
  setState(kStateStageStart);
}

// State 1: stage start. Players are held throughout; the stage-start
// actions, the match intro, an event or an area jump release them.
void aGame::updateStageStart() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  sTransition* transition = sTransition::get();
  const bool viewer = game && game->mMenuReturn == 2;
  // Every frame: a player the stage area makes during the start is held too.
  for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, true, false);
  switch (getStep()) {
    case 0: {
      initRankPoints();
      if (main) {
        main->clearSystemFlag(kSysStageLoad);
        main->clearStatusFlag(kStatusContinue);
      }
      runHook(kHookStageStartReset);
      resetPlayRecords();
      mGameOverKind = 0;
      mGameOverArg = 0;
      mPauseLatch = 0;
      if (game) {
        game->mSpawnRequestCount = game->mHostSpawnCount = game->mThirdCount = 0;
        for (s32& w : game->mNetworkWork) w = 0;
      }
      openStageScreens();
      saveProgress(3);
      if (sNoxSound* sound = sNoxSound::get()) sound->setMode(sNoxSound::kModeScreen);
      if (!viewer) {
        if (main) main->setNowLoading(false, 0.0f);
        if (transition) transition->setFadeAlpha(0, 1.0f);
      }
      mMotionBlurOn = 0;
      mbViewsLaidOut = 0;
      setStep(1);
      setFrameByte(0);
      break;
    }
    case 1: {
      if (getFrameByte() + 1 < aGameFrame::kStartWaitFrames) {
        setFrameByte(getFrameByte() + 1);
        break;
      }
      if (isGuestSessionEnded()) {
        setStopGroupMain(false);
        setStopGroupUnits(false);
        setStopGroupPause(false);
        // No stage-start actions follow on this way into play: the hold of
        // this state is let go here, or the guest could never move.
        for (s32 slot = 0; slot < kSlotNum; ++slot) setPlayerStop(slot, false, false);
        updateViews();
        setState(kStatePlay);
        break;
      }
      if (game && game->mPlayMode != cGameSys::kModeStory) {
        setState(kStateMatchIntro);
        break;
      }
      if (main) {
        main->clearStatusFlag(kStatusPause);
        main->clearStopFlag(kStopGroups, cNoxMainState::kStopSys);
      }
      if (viewer) takeViewerEntryJump();
      setStep(2);
      setFrameByte(0);
      break;
    }
    case 2: {
      if (getFrameByte() + 1 < aGameFrame::kStartJumpFrames) {
        setFrameByte(getFrameByte() + 1);
        break;
      }
      if (mJumpBusy == 1 && mJumpPending >= 0) {
        // Taken at stage start: the jump saves a checkpoint of kind 3 after it.
        if (!viewer) mJumpSave = 1;
        beginAreaJump();
        break;
      }
      if (main && (main->mStatusFlag & kStatusEvent)) {
        setState(kStateEvent);
        break;
      }
      port().setWaitPoint(aGameFrame::kWaitPointStageStart);
      if (main) main->setNowLoading(true, aGameFrame::kNowLoadingSpeed);
      setStep(3);
      setFrameByte(0);
      break;
    }
    case 3: {
      if (getFrameByte() == 0) {
        if (!port().isWaitPointDone(aGameFrame::kWaitPointStageStart)) break;
        if (main) {
          main->setNowLoading(false, 0.0f);
          main->clearStatusFlag(kStatusPause);
          main->setStopFlagWord(0, cNoxMainState::kStopSys);
        }
        // The wait's loading screen let go of the black held since step 0
        // and laid the views out again: until the fade-in the screen would
        // show the viewports' grey clear, as view 0 has no camera yet. The
        // black comes back without restarting the frame time, which the
        // wait did not stop.
        if (transition && !viewer) transition->setFadeKind(uFade::kTypeFadeOut, 1.0f);
      }
      if (getFrameByte() < aGameFrame::kStartShowFrames) {
        setFrameByte(getFrameByte() + 1);
        break;
      }
      setStep(4);
      break;
    }
    default:
      if (transition) transition->setFadeSec(aGameFrame::kFadeSeconds, 0.0f);
      runHook(kHookStageStartActions);
      // Play's first frame already shows the players' views.
      updateViews();
      setState(kStatePlay);
      break;
  }
}

void aGame::updatePauseWatch() {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  const u8 now = (main->mStatusFlag & kStatusPause) ? 1 : 0;
  if (now == mPauseLatch) return;
  mPauseLatch = now;
  sNoxSound* sound = sNoxSound::get();
  if (now) {
    main->setStopFlag(kStopGroups | kStopPause, cNoxMainState::kStopSys);
    if (sound) sound->setMode(sNoxSound::kModePause);
  } else {
    main->clearStopFlag(kStopGroups | kStopPauseRelease, cNoxMainState::kStopSys);
    if (sound) sound->setMode(sNoxSound::kModeDefault);
  }
}

void aGame::requestGameOver() {
  const u8 state = getState();
  if (state == kStateGameOver || state == kStateRetry) return;
  setState(kStateGameOver);
  clearGameOverSyncFlags();
}

void aGame::requestQuit() { setState(kStateTitle); }

void aGame::requestRetry() {
  const cGameSys* game = gameSys();
  if (game && game->mOnlineSession && !isHost()) return;
  if (cNoxMainState* main = cNoxMainState::get())
    main->setStopFlag(kStopGroups | kStopPause, cNoxMainState::kStopSys);
  setState(kStateRetry);
  if (sNoxNetwork* network = sNoxNetwork::get())
    network->sendGameFlowMessage(aGameFrame::kGameFlowGameOver, 3);
}

void aGame::enterBenchmarkEnd() { setState(kStateBenchmarkEnd); }

void aGame::openViewerScreen() {
  killScreen(kScreenViewer);
  ZeDTI* record = ZeDTI::findByName(aGameFrame::kViewerScreen, &cUnit::DTI);
  ZeObject* object = record ? record->newInstance() : nullptr;
  cUnit* unit = object ? object->castTo<cUnit>() : nullptr;
  if (object && !unit) delete object;
  sUnit* units = sUnit::get();
  if (unit && (!units || !units->addUnit(aGameFrame::kViewerLine, unit))) {
    delete unit;
    unit = nullptr;
  }
  holdScreen(kScreenViewer, unit);
}

void aGame::closeViewerScreen() { killScreen(kScreenViewer); }

// A player that is down with his down time run out, or dead. One at life 1
// with time left can still be helped up: he sets no dying flag (which makes
// every player count as out of play, his computer partner too, so nobody
// could come to help). Nor does the flag itself count, else it would hold
// itself set once any player went down.
namespace aGameFrame {
bool isPlayerDownOrDead(s32 slot) {
  sPlayer* players = sPlayer::get();
  const uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  return player && player->isDownOrDead();
}
}  // namespace aGameFrame

bool aGame::checkGameOver() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (!main) return false;
  if (game && game->mPlayMode == cGameSys::kModeVersus) {
    // Versus has no game over of its own: a death is a point for the other side.
    main->clearStatusFlag(kStatusDying | kStatusGameOver);
    mDyingLatch = 0;
    return false;
  }
  bool anyDown = false;
  for (s32 slot = 0; slot < kSlotNum && game; ++slot)
    if (game->isActiveSlot(slot) && aGameFrame::isPlayerDownOrDead(slot)) anyDown = true;
  if (main->mStatusFlag & kStatusDying) {
    if (!anyDown && mGameOverKind != 2) {
      main->clearStatusFlag(kStatusDying);
      main->clearStopFlag(kStopDying, cNoxMainState::kStopSys);
    }
  } else if (anyDown) {
    main->setStatusFlag(kStatusDying);
    main->setStopFlag(kStopDying, cNoxMainState::kStopSys);
  }
  if (!(main->mStatusFlag & kStatusGameOver) || getState() == kStateGameOver) return false;
  setState(kStateGameOver);
  clearGameOverSyncFlags();
  if (sNoxNetwork* network = sNoxNetwork::get())
    network->sendGameFlowMessage(aGameFrame::kGameFlowGameOver, 0);
  return true;
}

// The views follow the session's layout once a frame. The loading screen
// laid them out before the players existed (every per-view word -1), so the
// first play frame lays them out again from the default layout: the first
// update arms the change, the second places the players' cameras.
void aGame::updateViews() {
  sNoxCamera* cameras = sNoxCamera::get();
  if (!cameras) return;
  if (!mbViewsLaidOut) {
    mbViewsLaidOut = 1;
    cameras->resetViewLayout();
    cameras->updateViewLayout();
  }
  cameras->updateViewLayout();
}

// State 2: play.
void aGame::updatePlay() {
  cNoxMainState* main = cNoxMainState::get();
  updateViews();
  updateBenchmarkRun();
  updatePauseWatch();
  if (runHook(kHookSessionCheck)) return;
  if (main && (main->mStatusFlag & kStatusQuit)) {
    setState(kStateTitle);
    return;
  }
  if (main && (main->mStatusFlag & kStatusRetry)) {
    const u8 state = getState();
    requestRetry();
    if (getState() != state) return;
  }
  if (checkGameOver()) return;
  if (isStory()) {
    if (runHook(kHookPlayRequests)) return;
    if (main && (main->mStatusFlag & kStatusEvent)) {
      setState(kStateEvent);
      return;
    }
  }
  updatePlayTime(aGameState::frameSeconds());
  if (!isStory()) runHook(kHookPlayRules);
  updateGameLevel();
  updateMotionBlur(false);
}
