// The order set's camera orders: event cameras that take over a player's view
// or the whole screen (a list camera, a ride on the stage's camera motions, the
// stage scheduler), the wait on their end that the clock step polls with its
// skip rules, the skip of a scene, the stage camera list's entries, the quake
// switch of the shown controllers and the benchmark run's camera.
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/stage/aStageBase.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"

cFSMOrder* cFSMOrder::spCameraOrder[kCameraOrderNum] = {};

namespace ordercamera {
constexpr f32 kCameraWait = 0.5f;  // seconds before a camera may be skipped
// Pad buttons that skip a player's camera, and the action key that does.
constexpr u32 kSkipButtons = 0x8001;
constexpr s32 kSkipActionKey = 15;
// "mType" of "Camera": starts, and the stops of the same kinds.
constexpr u8 kListCamera = 0, kRideCamera = 1, kStageScheduler = 2;
constexpr u8 kStopOffset = 20;
// "mType" of "BenchCamera": the two search cameras, and their stop.
constexpr u8 kSearchCameraFirst = 3, kSearchCameraLast = 4, kStopSearchCamera = 23;
// The session's scene state of a whole-screen camera.
constexpr s32 kSceneStateEvent = 7;
constexpr u8 kNoPlayer = 255;

uPlayer* playerOf(u32 slot) {
  sPlayer* players = sPlayer::get();
  return players && slot < 4 ? players->getPlayer(s32(slot)) : nullptr;
}

bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

// The slot of a camera's player: 0, 1 or the starter (for 10); 255 for none.
u8 playerSlotOf(u32 target, u32 starter) {
  if (target == 0 || target == 1) return u8(target);
  if (target == cFSMOrder::kSelectorStarter) return starter < 4 ? u8(starter) : kNoPlayer;
  return kNoPlayer;
}

void closeAllWindows() {
  if (sMessage* messages = sMessage::get())
    for (u32 w = 0; w < sMessage::kWindowNum; ++w) messages->closeMessage(s32(w));
}

// The game area's unskippable network state: no such state is kept yet, so
// every running camera may be skipped.
bool isUnskippable() { return false; }

// Stops a camera of an end kind: the list camera, the ride, the scheduler.
void stopByKind(uCameraCtrl* camera, u32 kind) {
  switch (kind) {
    case kListCamera:
      if (sNoxCamera* cameras = sNoxCamera::get()) cameras->queryController(camera);
      break;
    case kRideCamera:
      camera->endRideCamera();
      break;
    case kStageScheduler:
      if (aStageBase* stage = cFSMOrder::getStageArea()) stage->stopMotionBlur();
      break;
    default:
      break;
  }
}
}  // namespace ordercamera

using namespace ordercamera;

// ---- The event camera's bookkeeping

uCameraCtrl* cFSMOrder::getEventCamera(u32 selector) const {
  if (selector == kSelectorStage) {
    const aStageBase* stage = getStageArea();
    return stage ? stage->getCameraCtrl() : nullptr;
  }
  const u8 slot = playerSlotOf(selector, mAHStarter);
  const uPlayer* player = slot != kNoPlayer ? playerOf(slot) : nullptr;
  return player ? player->getCameraCtrl() : nullptr;
}

void cFSMOrder::forgetCameraOrder() {
  for (cFSMOrder*& order : spCameraOrder)
    if (order == this) order = nullptr;
}

void cFSMOrder::beginCameraWait(uCameraCtrl* camera, u8 selector, u8 endKind) {
  mpCamera = camera;
  mCameraWaitKind = selector;
  mCameraEndKind = endKind;
  mCameraWait = kCameraWait;
  mCameraState = kCameraRunning;
  mCameraMesFlag = 0;
  if (selector < 2) spCameraOrder[selector] = this;
  if (selector == kSelectorStage) spCameraOrder[2] = this;
  if (const uPlayer* player = selector < 4 ? playerOf(selector) : nullptr)
    mCameraMesFlag = u8(player->mEventState & uPlayer::kEventSkip);
}

bool cFSMOrder::pollCamera() {
  cUnit* unit = mpCamera.get();
  uCameraCtrl* camera = unit ? unit->castTo<uCameraCtrl>() : nullptr;
  if (!camera || !isLive(camera)) {
    mpCamera.clear();
    return true;
  }
  bool ended = false;
  switch (mCameraEndKind) {
    case kListCamera:
      ended = camera->mbListCameraEnded;
      break;
    case kRideCamera:
      ended = camera->mMot.isAtEnd();
      break;
    case kStageScheduler: {
      const aStageBase* stage = getStageArea();
      ended = stage && stage->isSchedulerDone();
      break;
    }
    default:
      break;
  }
  const u8 selector = mCameraWaitKind;
  if (mCameraWait > 0.0f) {
    mCameraWait -= getDeltaTime();
    return ended;
  }
  if (selector == kSelectorStage) {
    if (sNoxNetwork* network = sNoxNetwork::get(); network && network->isEveryoneReady(false)) {
      network->clearReadyMask();
      ended = true;
    }
    return ended;
  }
  if (selector > 1) return ended;
  const aGame* game = aGame::get();
  const sNoxPad* pad = sNoxPad::get();
  if ((game && (game->getPlayerPad(selector) & kSkipButtons)) ||
      (pad && (pad->isKeyboardCancelTrg() || pad->isActionKeyOn(kSkipActionKey))))
    ended = true;
  if (const uPlayer* player = playerOf(selector)) {
    const u8 skip = u8(player->mEventState & uPlayer::kEventSkip);
    if (skip && !mCameraMesFlag) ended = true;
    mCameraMesFlag = skip;
    if (player->isComputerControlled()) ended = true;
  }
  return ended;
}

bool cFSMOrder::skipCamera() {
  cUnit* unit = mpCamera.get();
  uCameraCtrl* camera = unit ? unit->castTo<uCameraCtrl>() : nullptr;
  if (!camera || mCameraState != kCameraRunning || isUnskippable()) return false;
  stopByKind(camera, mCameraEndKind);
  sNoxCamera* cameras = sNoxCamera::get();
  aGame* game = aGame::get();
  if (mCameraWaitKind == kSelectorStage) {
    if (cameras) cameras->popViewState();
    if (game) game->setEventMode(false);
  } else {
    if (game) game->setPlayerStop(mCameraWaitKind, false, false);
    if (mCameraEndKind == kStageScheduler && cameras) cameras->popViewState();
  }
  mCameraState = kCameraNone;
  mpCamera.clear();
  return true;
}

// ---- "Camera"

namespace ordercamera {
// A camera over one player: the player stopped (freed first when it already
// was), its windows closed when asked, and for the scheduler its views.
void startPlayerCamera(const cFSMOrder::FuncParamCamera& param, u8 slot) {
  aGame* game = aGame::get();
  if (param.mClearMes && slot != kNoPlayer)
    if (sMessage* messages = sMessage::get()) messages->closeMessage(slot);
  if (game && slot != kNoPlayer) {
    if (game->isPlayerStopped(slot)) game->setPlayerStop(slot, false, false);
    game->setPlayerStop(slot, true, param.mDispSelf);
  }
  if (param.mType != kStageScheduler) return;
  sNoxCamera* cameras = sNoxCamera::get();
  if (cameras) cameras->pushViewState();
  if (slot == kNoPlayer || !cameras) return;
  const u32 mask = cameras->getViewMaskOfPlayer(slot);
  aStageBase* stage = cFSMOrder::getStageArea();
  if (mask && stage) {
    stage->startMotionBlur(param.mCamId);
    stage->applyToSchedulerUnits(mask);
  }
}

// A camera over the whole screen: the game in event mode, every view showing it.
void startScreenCamera(const cFSMOrder::FuncParamCamera& param, uCameraCtrl* camera) {
  if (param.mClearMes) closeAllWindows();
  sNoxCamera* cameras = sNoxCamera::get();
  if (cameras) cameras->pushViewState();
  if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(kSceneStateEvent, true);
  if (cameras) {
    cameras->updateViewLayout();
    cameras->updateViewLayout();
    cameras->setCameraForAllViews(camera);
  }
  if (sNoxSound* sound = sNoxSound::get()) sound->setModeCameraDemo();
  if (aGame* game = aGame::get()) {
    if (game->mEventMode) game->setEventMode(false);
    game->setEventMode(true);
  }
  aStageBase* stage = cFSMOrder::getStageArea();
  if (param.mType == kStageScheduler && stage) {
    stage->startMotionBlur(param.mCamId);
    stage->setSchedulerEnable(true);
  }
}
}  // namespace ordercamera

void cFSMOrder::orderCameraEnter(cAIFSMAgent* agent) {
  const FuncParamCamera* param = getParam<FuncParamCamera>(agent);
  if (!param) return;
  mCameraHold = 0;
  uCameraCtrl* camera = getEventCamera(param->mTarget);
  if (!camera) return;
  camera->mbListCameraEnded = true;
  const bool screen = param->mTarget == kSelectorStage;
  const u8 slot = playerSlotOf(param->mTarget, mAHStarter);
  sNoxCamera* cameras = sNoxCamera::get();
  aStageBase* stage = getStageArea();
  aGame* game = aGame::get();
  if (param->mType <= kStageScheduler) {
    const u8 selector = param->mTarget == 0 || param->mTarget == 1 || screen ? param->mTarget
                        : param->mTarget == kSelectorStarter                 ? slot
                                                                             : 0;
    beginCameraWait(camera, selector, param->mType);
    if (param->mType == kListCamera && cameras) cameras->startListCamera(camera, param->mCamId);
    if (param->mType == kRideCamera && stage) camera->startRideCamera(stage->getCameraMotion(), u32(param->mCamId));
    if (screen)
      startScreenCamera(*param, camera);
    else
      startPlayerCamera(*param, slot);
    return;
  }
  if (param->mType < kStopOffset || param->mType > kStopOffset + kStageScheduler) return;
  mCameraState = kCameraNone;
  stopByKind(camera, param->mType - kStopOffset);
  if (screen) {
    if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(s32(param->mSceNo), true);
    if (cameras) cameras->popViewState();
    if (game) game->setEventMode(false);
    return;
  }
  if (game) game->setPlayerStop(slot, false, false);
  if (param->mType == kStopOffset + kStageScheduler && cameras) cameras->popViewState();
}

// ---- "CameraArea", "CameraQuake", "BenchCamera"

void cFSMOrder::orderCameraArea(cAIFSMAgent* agent) {
  const FuncParamCameraArea* param = getParam<FuncParamCameraArea>(agent);
  if (!param || param->mAct > 1) return;
  bool anyController = false;
  for (u32 slot = 0; slot < 4 && !anyController; ++slot)
    if (const uPlayer* player = playerOf(slot)) anyController = player->getCameraCtrl() != nullptr;
  if (anyController) uCameraCtrl::setListCameraOff(param->mCamId, param->mAct == 0);
}

void cFSMOrder::orderCameraQuake(cAIFSMAgent* agent) {
  const FuncParamCameraQuake* param = getParam<FuncParamCameraQuake>(agent);
  sNoxCamera* cameras = sNoxCamera::get();
  if (!param || !cameras || param->mAct > 2) return;
  if (param->mAct == 0) return cameras->resetControllers();
  // The quake byte is the quake filter's pause flag of every shown controller.
  for (u32 n = 0; n < cameras->countActiveViews(); ++n) {
    const s32 view = cameras->findActiveView(n);
    uCamera* camera = view >= 0 && view < s32(sNoxCamera::kViewNum) ? cameras->getViewportCamera(u32(view)) : nullptr;
    if (uCameraCtrl* controller = camera ? camera->castTo<uCameraCtrl>() : nullptr)
      controller->mQuake.mbPause = param->mAct == 1 ? 1 : 0;
  }
}

void cFSMOrder::orderBenchCameraEnter(cAIFSMAgent* agent) {
  const FuncParamBenchCamera* param = getParam<FuncParamBenchCamera>(agent);
  aStageBase* stage = getStageArea();
  uCameraCtrl* camera = stage ? stage->getCameraCtrl() : nullptr;
  if (!param || !camera) return;
  sNoxCamera* cameras = sNoxCamera::get();
  if (param->mType <= kSearchCameraLast) {
    beginCameraWait(camera, kSelectorStage, param->mType);
    if (param->mType == kListCamera && cameras) cameras->startListCamera(camera, param->mCamId);
    if (param->mType == kRideCamera) camera->startRideCamera(stage->getCameraMotion(), u32(param->mCamId));
    if (param->mType == kStageScheduler) {
      stage->startMotionBlur(param->mCamId);
      stage->setSchedulerEnable(true);
    }
    if (param->mType >= kSearchCameraFirst) {
      aStageBase::ScriptCamera search;
      search.mEye = param->mSearchDat.cam;
      search.mTarget = param->mSearchDat.tgt;
      search.mMode = param->mType;
      search.mPlayer = s32(param->mSearchDat.pl_no);
      search.mJoint = param->mSearchDat.joint;
      search.mParam[0] = param->mSearchDat.fov;
      search.mParam[1] = param->mSearchDat.rol;
      stage->setScriptCamera(search);
    }
    if (cameras) {
      cameras->pushViewState();
      cameras->setCameraForAllViews(camera);
    }
    if (aGame* game = aGame::get()) game->bindStageCamera();
    return;
  }
  if (param->mType < kStopOffset || param->mType > kStopSearchCamera) return;
  mCameraState = kCameraNone;
  if (param->mType == kStopSearchCamera)
    stage->clearScriptCamera();
  else
    stopByKind(camera, param->mType - kStopOffset);
  if (cameras) cameras->popViewState();
}
