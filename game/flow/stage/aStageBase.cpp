// The stage area base's life cycle: construction, the step-by-step load,
// start, the per-frame upkeep and the teardown at the stage's end.
#include "game/flow/stage/aStageBase.h"

#include <cstdio>
#include <cstring>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/sNoxVibration.h"
#include "game/pawn/adjust/cScrHiding.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light_linker/sLightLinker.h"
#include "geometry/collision/sCollision.h"
#include "render/device/sRender.h"
#include "resource/cResource.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

ZE_DTI_DEFINE_NOINSTANCE(aStageBase, cArea, ZeDTI::kAbstract, 0)

aStageBase::BattleQuery aStageBase::spBattleQuery = &aStageBase::defaultBattleQuery;

namespace aStageBaseLife {
cGameSys* session() { return sInfoMan::env().mpGameSys; }

// The session's member index equals the host's: this machine is the host.
bool isHost() {
  const cGameSys* sys = session();
  return !sys || sys->mMemberIndex == sys->mHostIndex;
}

bool isStory() {
  const cGameSys* sys = session();
  return !sys || (sys->mPlayMode == cGameSys::kModeStory && !sys->mDemoPlay);
}

// Areas 600-699 and 803 are the no-spawn areas (menus, viewers, the ending).
bool isNoSpawnArea(s32 stage) { return (stage >= 600 && stage <= 699) || stage == 803; }

constexpr s32 kMenuReturnExtras = 2;
constexpr u32 kStopLevelSys = 1;
constexpr s32 kEndingArea = 803, kEndingArchive = 114;
constexpr u32 kEnemyListLoad = 4, kObjectListLoad = 5, kEventListLoad = 7;
constexpr u8 kLoadWaitFrames = 4;
constexpr s32 kLoadWaitPoint = 3;
constexpr f32 kStereoConvergence = 32.0f;
constexpr f32 kDefaultFrameSeconds = 1.0f / 30.0f;
constexpr u32 kFixedFsmStarter = cFSMOrder::kNoStarter;  // started by no player

constexpr const char* kKeyLighting = "Lighting";
constexpr const char* kKeyEffectQuality = "EffectQuality";
constexpr const char* kKeySpecular = "Specular";
constexpr const char* kValueHigh = "HIGH";
constexpr const char* kValueOn = "ON";

void releaseResource(cResource** slot) {
  if (*slot) (*slot)->release();
  *slot = nullptr;
}
void releaseScheduler(rScheduler** slot) {
  if (*slot) (*slot)->release();
  *slot = nullptr;
}
void killUnit(cUnitHandle& handle) {
  if (cUnit* unit = handle.get()) unit->kill();
  handle.clear();
}
}  // namespace aStageBaseLife

using namespace aStageBaseLife;

aStageBase::aStageBase() {
  for (s32& slot : mCollisionSlot) slot = -1;
  for (std::unique_ptr<cScrHiding>& hider : mpScrHiding) hider.reset(new cScrHiding(this));
  getTaskCtrl()->setOwner(this);
  if (cNoxMainState* m = cNoxMainState::get()) m->clearStatusFlag(~kStatusKeepMask);
}

aStageBase::~aStageBase() { releaseResources(); }

ZeDTI* aStageBase::getHostArea() { return &aGame::DTI; }

const s32* aStageBase::getPlacementOrder() {
  static constexpr s32 kEmpty[] = {-1, -1};
  return kEmpty;
}

void aStageBase::createItemLight() { spawnItemLight(); }

uCameraCtrl* aStageBase::getCameraCtrl() const { return mpCameraCtrl.get(); }

aStageBase* aStageBase::getCurrent() {
  sArea* areas = sArea::get();
  if (!areas) return nullptr;
  for (u32 slot = sArea::kAreaMax; slot-- > 0;)
    if (cArea* area = areas->getArea(slot))
      if (aStageBase* stage = area->castTo<aStageBase>()) return stage;
  return nullptr;
}

// ---- Load

bool aStageBase::isStorageBusy() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kSystemInterrupt);
}

bool aStageBase::load() {
  if (isStorageBusy()) return true;
  sLoadMan* load = sLoadMan::get();
  switch (mLoadStep) {
    case 0:
      if (++mLoadSub < kLoadWaitFrames) return false;
      mLoadSub = 0;
      loadPrepare();
      ++mLoadStep;
      return false;
    case 1:
      requestPlayerPhase();
      requestStageArchive();
      if (load) load->commit();
      ++mLoadStep;
      return false;
    case 2: {
      if (load && load->isLoading()) return false;
      const cGameSys* sys = session();
      const bool extras = sys && sys->mMenuReturn == kMenuReturnExtras;
      if (!extras && load) {
        // The loading manager keeps one archive per stage; the two further rows stay empty.
        mpArchive[0] = load->findStageArchive(mStageNo);
        // Area 803 plays in stage 114's archive.
        if (!mpArchive[0] && mStageNo == kEndingArea) mpArchive[0] = load->findStageArchive(kEndingArchive);
        for (cResource* archive : mpArchive) registerLots(archive);
      }
      if (load) {
        load->selectList(kEnemyListLoad);
        if (!mNoSpawn) requestEnemySets(false);
        load->commit();
        load->selectList(kObjectListLoad);
        requestObjects();
        load->commit();
        // The extras join the stage's own list. Selecting that list marks its
        // entries unwanted, so the stage archive is named again first: a
        // commit would otherwise release the archive just taken above.
        requestStageArchive();
        requestStageExtras();
        load->commit();
        load->selectList(kEventListLoad);
        requestProgressEvent();
        load->commit();
      }
      ++mLoadStep;
      return false;
    }
    case 3:
      if (load && load->isLoading()) return false;
      ++mLoadStep;
      return false;
    case 4: {
      // Co-op wait point 3: no member sets its stage up before every member
      // has the stage's archives. Offline the wait is over on the frame it
      // is set.
      sNoxNetwork* net = sNoxNetwork::get();
      if (mLoadSub == 0) {
        if (net) net->setWaitPoint(kLoadWaitPoint);
        mLoadSub = 1;
      }
      if (net && !net->isWaitPointDone(kLoadWaitPoint)) return false;
      mLoadSub = 0;
      ++mLoadStep;
      return false;
    }
    case 5:
      if (!loadSetup()) return false;
      ++mLoadStep;
      return false;
    case 6:
      loadSpawn();
      ++mLoadStep;
      return false;
    default:
      mLoadStep = 0;
      mLoadSub = 0;
      return true;
  }
}

void aStageBase::loadPrepare() {
  if (cNoxMainState* m = cNoxMainState::get()) m->setStopFlag(kStopLoadMask, kStopLevelSys);
  installPorts();
  sInfoMan* info = sInfoMan::get();
  mStageNo = info ? info->getLiveGameInfo().mProgress.mStage : 0;
  char path[kPathMax];
  const int n = std::snprintf(path, sizeof(path), kArchiveFormat, mStageNo);
  if (n > 0 && u32(n) < sizeof(path))
    mArchivePath.assign(path, size_t(n));
  else
    mArchivePath.clear();
  const ProgressRow* row = info ? findProgressRow(info->getLiveGameInfo().mProgress.mProgress) : nullptr;
  mHoldSpawn = row ? row->mHold : 0;
  cGameSys* sys = session();
  mNoSpawn = isNoSpawnArea(mStageNo) || (sys && sys->mMenuReturn == kMenuReturnExtras);
  if (sUnit* units = sUnit::get(); units && !mpCameraCtrl) {
    uCameraCtrl* camera = new uCameraCtrl();
    if (camera) {
      camera->setFix(true);
      if (units->addUnit(kCameraCtrlLine, camera))
        mpCameraCtrl = camera;
      else
        delete camera;
    }
  }
  if (sItem* items = sItem::get()) items->reset();
  uEnemy::sCameraPushSwitch = 0;  // the play cameras keep out of no enemy until the stage asks
  if (sys && !sys->mDemoPlay && sys->mPlayMode == cGameSys::kModeStory) sys->mActiveMask = 3;
}

bool aStageBase::loadSetup() {
  // mLoadSub: 0 hand-over and setupBegin, 1 waiting from the next frame, then setupEnd.
  if (mLoadSub == 0) {
    const cGameSys* sys = session();
    // The placed objects are ordered by the stage's pairs when their move
    // table is built from the lists handed over below.
    if (sObjModel* objects = sObjModel::get()) objects->getLotSelector().setStageMoveKeys(getPlacementOrder());
    if (!sys || sys->mMenuReturn != kMenuReturnExtras) {
      for (cResource* archive : mpArchive) dispatchResources(archive);
      // The placed objects' layouts are the stage's: a stage that hands over
      // none must not keep another stage's, whose lots none of its objects
      // stand in (each would be left out of every view).
      if (sObjModel* objects = sObjModel::get()) {
        sObjModel::LotSelector& lots = objects->getLotSelector();
        const cResource* lot = lots.getLotSelectorResource();
        char folder[24];
        std::snprintf(folder, sizeof folder, "stage\\s%03d\\", getStageNo());
        if (lot && lot->getPath() && std::strncmp(lot->getPath(), folder, std::strlen(folder)) != 0) lots.clear();
      }
      // Linking follows whether the stage handed over an "lnk".
      if (sLightLinker* linker = sLightLinker::get()) linker->loadEnvCubeTextures();
      buildSchedulerUnits();
    }
    setupBegin();
    mLoadSub = 1;
    return false;
  }
  if (!setupWait()) return false;
  setupEnd();
  mLoadSub = 0;
  return true;
}

void aStageBase::loadSpawn() {
  sObjModel* objects = sObjModel::get();
  if (objects) {
    objects->buildSetTable();
    objects->getLotSelector().setSleep(false);
  }
  const cGameSys* sys = session();
  if (!sys || sys->mMenuReturn != kMenuReturnExtras) {
    if (objects) objects->getCartridgeMgr().create();
    if (sShell* shells = sShell::get()) shells->createShells();
  }
  if (aGame* game = aGame::get()) game->chooseDamageTables();
  if (sPlayer* players = sPlayer::get()) {
    players->createPlayers();
    players->setAllControlStop(true);
    for (s32 n = 0; n < 4; ++n) players->placeAtStart(n);
  }
  if (!mNoSpawn) {
    if (!mHoldSpawn) {
      if (sEnemy* enemies = sEnemy::get()) enemies->spawnAll();
      if (objects) {
        // The layouts first: the placed objects are evaluated against them
        // as they come, and without them every object stays out of every view.
        objects->getLotSelector().build(objects);
        objects->spawnAllAndEvaluate();
      }
    }
    if (sItem* items = sItem::get()) items->spawnAll();
  }
  if (sScenario* scenario = sScenario::get()) scenario->moveExtra();
  if (sRender* render = sRender::get()) render->setConvergence(kStereoConvergence);
  for (cResource* fsm : mFixedFsm) {
    if (!fsm->castTo<rAIFSM>()) continue;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    getTaskCtrl()->startTaskFromResource(fsm, kFixedFsmStarter);
  }
  // The physics world's contact listeners stay quiet while it settles.
  if (sHavok* physics = sHavok::get()) physics->startSettle();
  if (sEnemy* enemies = sEnemy::get()) enemies->mLodCtrl.init();
}

// ---- Start

void aStageBase::start() {
  cNoxMainState* m = cNoxMainState::get();
  // The collision system keeps no per-group hit masks yet: the stage holds
  // them for the queries that read them.
  for (GroupMask& mask : mGroupMask) mask = GroupMask{u32(&mask - mGroupMask), {0, 0}};
  for (const GroupMask& mask : kStartGroupMasks) mGroupMask[mask.mGroup] = mask;
  installPorts();
  if (m) m->clearStatusFlag(kStatusBattle);
  if (mBattle && isHost())
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendGameFlowMessage(kBattleMessage, 0);
  mBattle = 0;
  mBattleCount = 0;
  // Every stage starts from the pawns' own fade distances; a stage's script may change them.
  uPawn::setGlobalParams(uPawn::TransDist{});
  createItemLight();
  if (sEnemy* enemies = sEnemy::get()) enemies->mbActive = 1;
  if (sObjModel* objects = sObjModel::get()) objects->mbActive = 1;
  if (sItem* items = sItem::get()) items->mbActive = 1;
  if (const cGameSys* sys = session(); sys && sys->isSkirmNormal() && sys->mVariant)
    if (sEnemy* enemies = sEnemy::get()) enemies->setCounterMaxAll(10);
  if (!mpNavPickUp.get()) spawnNavPickUp();
  clearToneMapAverage();
  for (MOVESCR_MATCHING& record : mMoveScr) record.reset();
  mMoveScrCount = 0;
  mStartFrame = 0;
  if (cScrHiding* hider = getScrHiding(0)) hider->resetAll();
  forceGraphics();
}

void aStageBase::forceGraphics() {
  cNoxMainState* m = cNoxMainState::get();
  if (!m) return;
  mSavedLighting = m->getConfigValueText(kKeyLighting);
  mSavedEffectQuality = m->getConfigValueText(kKeyEffectQuality);
  mSavedSpecular = m->getConfigValueText(kKeySpecular);
  const ForcedGraphics* forced = findForcedGraphics(mStageNo);
  if (!forced) return;
  mbForced = true;
  m->setConfigValue(kKeyLighting, kValueHigh);
  if (forced->mbEffectQuality) m->setConfigValue(kKeyEffectQuality, kValueHigh);
  if (forced->mbSpecular) m->setConfigValue(kKeySpecular, kValueOn);
  m->mPresetMask = forced->mMask;
}

void aStageBase::restoreGraphics() {
  cNoxMainState* m = cNoxMainState::get();
  if (!m) return;
  if (mSavedLighting) m->setConfigValue(kKeyLighting, mSavedLighting);
  if (mSavedEffectQuality) m->setConfigValue(kKeyEffectQuality, mSavedEffectQuality);
  if (mSavedSpecular) m->setConfigValue(kKeySpecular, mSavedSpecular);
  mSavedLighting = mSavedEffectQuality = mSavedSpecular = nullptr;
  m->mPresetMask = 0;
  if (mbForced)
    if (sApp* app = sApp::get()) app->writeConfig();
  mbForced = false;
}

// ---- Update

bool aStageBase::defaultBattleQuery(aStageBase*) {
  const sPlayer* players = sPlayer::get();
  if (!players || !players->getPlayer(0)) return false;
  // No enemy reports its combat state in this build yet, so no battle starts.
  return false;
}

void aStageBase::updateBattle() {
  if (!isStory()) return;
  cNoxMainState* m = cNoxMainState::get();
  if (isHost()) {
    const bool battle = spBattleQuery(this);
    if (u8(battle) != mBattle)
      if (sNoxNetwork* net = sNoxNetwork::get()) net->sendGameFlowMessage(kBattleMessage, battle ? 1 : 0);
    mBattle = battle ? 1 : 0;
  }
  // The flag holds for a few frames after the battle ends, so a brief lull
  // does not switch the battle music off and on.
  if (mBattle) {
    if (m) m->setStatusFlag(kStatusBattle);
    mBattleCount = kBattleHoldFrames;
  } else if (mBattleCount > 0 && --mBattleCount == 0) {
    if (m) m->clearStatusFlag(kStatusBattle);
  }
}

void aStageBase::forgetDeadUnits() {
  auto forget = [](cUnitRef<uScheduler>& ref) {
    if (uScheduler* unit = ref.get(); unit && !unit->isAlive()) ref.clear();
  };
  for (auto& ref : mpStageSchedulerUnit) forget(ref);
  for (auto& ref : mpEffectSchedulerUnit) forget(ref);
  forget(mpCameraScheduler);
  if (uScheduler* camera = mpCameraScheduler.get()) {
    const cNoxMainState* m = cNoxMainState::get();
    camera->setPause(m && (m->mStatusFlag & kStatusSchedulerPause));
  }
  if (cUnit* unit = mpNavPickUp.get(); unit && !unit->isAlive()) mpNavPickUp.clear();
  if (cUnit* unit = mpItemLight.get(); unit && !unit->isAlive()) mpItemLight.clear();
}

void aStageBase::update() {
  updateBattle();
  const sFps* fps = sFps::get();
  stepNeighbours(fps ? fps->mDeltaSec : kDefaultFrameSeconds);
  forgetDeadUnits();
  for (std::unique_ptr<cScrHiding>& hider : mpScrHiding)
    if (hider) hider->update();
  if (mStartFrame < 2 && ++mStartFrame == 2)
    if (sPlayer* players = sPlayer::get()) players->restartPlayers();
}

// ---- End

void aStageBase::end() {
  if (aGame* game = aGame::get()) {
    if (game->mEventMode) game->setEventMode(false);
    for (s32 slot = 0; slot < 4; ++slot) game->setPlayerStop(slot, false, true);
  }
  // No pad keeps shaking once the stage is gone.
  if (sNoxVibration* vibration = sNoxVibration::get()) vibration->releaseAll();
  restoreGraphics();
  if (sPlayer* players = sPlayer::get()) players->reset();
  if (sEnemy* enemies = sEnemy::get()) enemies->killAll();
  if (sObjModel* objects = sObjModel::get()) objects->killAll();
  if (sShell* shells = sShell::get()) shells->killAll();
  if (sItem* items = sItem::get()) items->killAll();
  if (sCollision* collision = sCollision::get()) collision->clearEntries();
  for (s32& slot : mCollisionSlot) slot = -1;
  releaseNeighbours();
  for (std::unique_ptr<cScrHiding>& hider : mpScrHiding)
    if (hider) hider->reset();
  killUnit(mpNavPickUp);
  killUnit(mpCameraCtrl);
  if (cGameSys* sys = session()) sys->setSceneState(0, true);
  if (sScenario* scenario = sScenario::get()) scenario->cleanup();
  if (sActionButton* buttons = sActionButton::get()) buttons->cleanup();
  killUnit(mpItemLight);
  // The units are deleted on a later frame; their schedules are given back now,
  // so every resource of the stage is free when the stage ends.
  auto killScheduler = [](cUnitRef<uScheduler>& ref) {
    if (uScheduler* unit = ref.get()) unit->setScheduler(nullptr);
    killUnit(ref);
  };
  for (auto& ref : mpStageSchedulerUnit) killScheduler(ref);
  for (auto& ref : mpEffectSchedulerUnit) killScheduler(ref);
  killScheduler(mpCameraScheduler);
  mpHiddenBlur.clear();
  mScriptCamera.mbOn = false;
  releaseResources();
  if (sInfoMan* info = sInfoMan::get()) {
    auto guard = info->lock();
    info->getLiveGameInfo().mStage.clear();
  }
  if (cNoxMainState* m = cNoxMainState::get()) m->clearStatusFlag(kStatusBattle);
  mBattle = 0;
  mBattleCount = 0;
  removePorts();
}

void aStageBase::releaseResources() {
  releaseResource(&mpMotionList);
  releaseResource(&mpMapLayout);
  releaseResource(&mpTutoLayout);
  mbMapLayout = mbTutoLayout = false;
  releaseResource(&mpStageSe);
  releaseResource(&mpLcm);
  releaseResource(&mpGoalPos);
  releaseResource(&mpWaterSet);
  mWaterUnitNum = 0;
  for (cResource*& slot : mpSoundSlot) releaseResource(&slot);
  for (u32 n = 0; n < kSchedulerNum; ++n) {
    releaseScheduler(&mpStageScheduler[n]);
    releaseScheduler(&mpEffectScheduler[n]);
    releaseScheduler(&mpCameraSchedulerRes[n]);
  }
  for (cResource* resource : mFixedFsm) resource->release();
  for (cResource* resource : mFsmList) resource->release();
  mFixedFsm.clear();
  mFsmList.clear();
  for (cResource*& archive : mpArchive) archive = nullptr;
}
