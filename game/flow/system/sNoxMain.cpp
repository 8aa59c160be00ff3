// The game's main system: system creation order, the AI modules, its settings
// and the frame.
#include "game/flow/system/sNoxMain.h"

#include "core/ZeError.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "core/io/ZeFile.h"
#include "core/math/ZeColor.h"
#include "core/math/ZeRandom.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/system/sEffect.h"
#include "effect/system/sGpuParticle.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/partner/cNoxAIPathFinding.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/sAI.h"
#include "game/flow/area/aInit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/sCursor.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "game/view/sNoxTool.h"
#include "game/view/sNoxVibration.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sActionButton.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/sCapture.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/light/sNoxLight.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/render/sNoxRender.h"
#include "game/view/sNoxShader.h"
#include "geometry/collision/sCollision.h"
#include "input/sInput.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/shader/sShader.h"
#include "resource/sResource.h"
#include "sound/sSoundN.h"

ZE_DTI_DEFINE(sNoxMain, sMain, 0, 0)

namespace {
constexpr sApp::Choice kNoxLevel3Choices[] = {{"LOW", 0}, {"MIDDLE", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr sApp::Choice kNoxLevel2Choices[] = {{"LOW", 0}, {"HIGH", 1}, {nullptr, 0}};
constexpr sApp::Choice kNoxFrameRateChoices[] = {{"30", 0}, {"60", 1}, {"VARIABLE", 2}, {nullptr, 0}};
constexpr f32 kNoxBaseRate = 30.0f;
constexpr u32 kNoxResourceRing = 1u << 20;
constexpr u32 kNoxRenderInit = 0x302;
constexpr u32 kNoxRenderVertexBytes = 2u << 20;
constexpr u32 kNoxRenderIndexCount = 512u << 10;
constexpr u32 kNoxTextureFilter = 4;  // 16-fold anisotropic filtering
constexpr u32 kNoxRepeatStart = 240;
constexpr u32 kNoxRepeat = 60;
constexpr u32 kNoxPrimItems = 131072;
constexpr u32 kNoxAreaHitEntries = 2048;
constexpr u32 kNoxGpuParticles = 0x10000;

// A system that cannot be made ends the start-up: nothing later checks the
// members, so a null one would only fail further on.
template <class T>
T* created(T* system, u32 entry, const char* name) {
  if (!system)
    ZeError::fatal(ZeMessageSink::global(), "sNoxMain: system %u (%s) could not be created\n", entry, name);
  return system;
}
constexpr f32 kNoxCaps[] = {30.0f, 60.0f, 120.0f};
}  // namespace

sNoxMain::TraceHook sNoxMain::spLifeTraceHook = nullptr;
audio::DeviceFactory* sNoxMain::spSoundFactory = nullptr;
bool sNoxMain::sbSoundThreads = true;
void* sNoxMain::spLifeTraceUser = nullptr;

sNoxMain::sNoxMain() : cNoxMainState(this) {
  // The named heaps come first: every system below allocates from them.
  mbOwnsHeaps = ZeHeapAllocator::createStartupHeaps();
  if (mbOwnsHeaps) {
    setHeapsLocked();
  } else {
    const ZeMessageSink& sink = ZeMessageSink::global();
    if (sink.mOutput[ZeMessageSink::kOutputError])
      sink.mOutput[ZeMessageSink::kOutputError](
          "sNoxMain: the start-up heaps could not be made; using \"Default\"\n",
          sink.mpUser[ZeMessageSink::kOutputError]);
  }
  // The resource manager before every other system: they load through it.
  mpResource = created(new sResource(kNoxResourceRing), 0, "sResource");
  if (spLifeTraceHook) spLifeTraceHook(spLifeTraceUser, "create", "sResource");
  readLanguage();
  makeSaveFolder(nullptr, 0);
  createSystems();
  setFrameRate(mFrameRateMode);  // also resets the frame timing
  setShadowQuality(u32(mShadowQuality));
  registerItems();
  mRandom.seed(kRandomSeed);
  configureAI();
  configureScene();
  // The sound output is set up again now that every system that adds to it
  // exists; the master equaliser is the one switch no settings item carries.
  mpSound->reconfigure(mpSound->mSeVoiceNum, mpSound->mStreamVoiceNum, mpSound->mReverbQuality,
                       mpSound->mbCategoryEQ, true, mpSound->mbVoiceLPF);
  // The game keeps running (and its network in step) while the window is
  // in the background.
  if (sApp* app = sApp::get()) app->setBackgroundMove(true);
  // The first area: the boot sequence.
  mpArea->requestArea("aInit");
  mpMouse->mActive = true;
}

void sNoxMain::registerItems() {
  sApp* app = sApp::get();
  if (!app) return;
  const u16 g = sApp::kGroupGraphics;
  sApp::Binding frameRate = sApp::bindField(this, "FrameRate", &mFrameRateMode);
  frameRate.mpSetInt = [](void* owner, s32 value) { static_cast<sNoxMain*>(owner)->setFrameRate(value); };
  app->addChoiceItem(frameRate, sApp::kGroupDisplay, kNoxFrameRateChoices);
  sApp::Binding shadow = sApp::bindField(this, "ShadowQuality", &mShadowQuality);
  shadow.mpSetInt = [](void* owner, s32 value) { static_cast<sNoxMain*>(owner)->setShadowQuality(u32(value)); };
  app->addChoiceItem(shadow, g, kNoxLevel3Choices);
  app->addChoiceItem(sApp::bindField(this, "LOD", &mLODQuality), g, kNoxLevel3Choices);
  app->addChoiceItem(sApp::bindField(this, "Joint", &mJointQuality), g, kNoxLevel2Choices);
  app->addChoiceItem(sApp::bindField(this, "Adhesion", &mAdhesionQuality), g, kNoxLevel2Choices);
}

namespace {
// The analysis and position values the game's enemies and partners search
// with: cover and attack points around the player or a kept position, and
// the away and near points of the partner.
constexpr u32 kNoxCollisionFilter = 0x3BF3F300;
constexpr u32 kNoxContactFlag = 63;
constexpr s32 kNoxLowVisibilityBit = 16;
constexpr s32 kNoxCostLimit = 2147483647;
constexpr u32 kNoxFlockValue = 50;

cAITerrainVisibilityAnalyzer* makeNoxVisibility(const char* name, s32 startBit, f32 offset) {
  return new cAITerrainVisibilityAnalyzer(name, 0, startBit, 1100.0f, offset, 4, 8, 1, kNoxCollisionFilter,
                                          kNoxContactFlag, true);
}

// Every part of the AI set-up comes from the heaps sized for it: one that
// cannot be made ends the start-up like a system would.
template <class T>
T* madeNoxAI(T* object, const char* name) {
  if (!object) ZeError::fatal(ZeMessageSink::global(), "sNoxMain: AI object %s could not be created\n", name);
  return object;
}

cAIPositionEvaluationFunc* makeNoxFunc(const char* name, cAIPositionFilterObject* filter,
                                       std::initializer_list<cAIPositionEvaluationObject*> evaluations) {
  cAIPositionEvaluationFunc* func = madeNoxAI(new cAIPositionEvaluationFunc(name), name);
  func->setFilter(madeNoxAI(filter, name));
  for (cAIPositionEvaluationObject* e : evaluations) func->addEvaluation(madeNoxAI(e, name));
  return func;
}

cAIPositionEvaluationFuncList* makeNoxFuncList() {
  constexpr const char* kHigh = "VisibilityHigh";
  constexpr const char* kLow = "VisibilityLow";
  cAIPositionEvaluationFuncList* list = madeNoxAI(new cAIPositionEvaluationFuncList("Main", true), "Main");
  list->addFunc(makeNoxFunc("CoverPoint", new cPositionFilterDoughnutAroundPlayerPos(300.0f, 1200.0f, 500.0f, true),
                            {new cPositionEvaluationPlayerVisibility(300, kHigh),
                             new cPositionEvaluationPlayerVisibility(-250, kLow),
                             new cPositionEvaluationPlayerRange(1, -0.01f), new cPositionEvaluationDistToPos(1, -0.02f)}));
  list->addFunc(makeNoxFunc("AttackPoint", new cPositionFilterRangeAroundPlayerPos(600.0f, 500.0f, true),
                            {new cPositionEvaluationPlayerVisibility(50, kHigh),
                             new cPositionEvaluationPlayerVisibility(100, kLow),
                             new cPositionEvaluationPlayerRange(1, -0.01f)}));
  list->addFunc(makeNoxFunc("CoverPointKeep", new cPositionFilterRangeAroundKeepPos(1000.0f, 300.0f, true),
                            {new cPositionEvaluationPlayerVisibility(-50, kHigh),
                             new cPositionEvaluationDistToPos(1, -0.01f)}));
  list->addFunc(makeNoxFunc("AttackPointKeep", new cPositionFilterRangeAroundKeepPos(1000.0f, 300.0f, true),
                            {new cPositionEvaluationPlayerVisibility(100, kHigh),
                             new cPositionEvaluationPlayerRange(1, -0.01f), new cPositionEvaluationDistToPos(1, -0.01f)}));
  list->addFunc(makeNoxFunc("NpcAwayPoint",
                            new cPositionFilterDoughnutAroundAwayPos(1300.0f, 3000.0f, 10000.0f, true),
                            {new cPositionEvaluationDistToPos(1, -1.0f)}));
  list->addFunc(makeNoxFunc("NpcNearPoint", new cPositionFilterDoughnutAroundNearPos(0.0f, 250.0f, 150.0f, true),
                            {new cPositionEvaluationNearRange(1, -1.0f)}));
  return list;
}
}  // namespace

// The AI modules, registered in the order the AI system runs them.
void sNoxMain::configureAI() {
  if (!mpAI) return;
  // The stage's path finder comes first: AI users that ask for a path finder
  // by class alone find it. It is the game's own class.
  mpAI->registerModule(&cNoxAIPathFinding::DTI, sAI::kPathFindingName);
  madeNoxAI(mpAI->findPathFinding(nullptr), sAI::kPathFindingName);
  cAITerrainAnalyzerList* analyzers =
      madeNoxAI(new cAITerrainAnalyzerList("TerrainAnalyzerList"), "TerrainAnalyzerList");
  analyzers->addAnalyzer(madeNoxAI(makeNoxVisibility("VisibilityHigh", 0, 180.0f), "VisibilityHigh"));
  analyzers->addAnalyzer(
      madeNoxAI(makeNoxVisibility("VisibilityLow", kNoxLowVisibilityBit, 50.0f), "VisibilityLow"));
  mpAI->appendModule(analyzers);
  mpAI->registerModule(&cAIWayPoint::DTI, "WayPoint");
  cAIWayPoint* wayPoint = madeNoxAI(mpAI->findWayPoint(), "WayPoint");
  // The pick-up owns its evaluation-function list.
  mpAI->appendModule(
      madeNoxAI(new cAIPositionPickUp("PositionPickUp", wayPoint, makeNoxFuncList()), "PositionPickUp"));
  mpAI->registerModule(&cAINavMeshCostManager::DTI, "NavMeshCostManager");
  cAINavMeshCostManager* cost = madeNoxAI(mpAI->findNavModule(), "NavMeshCostManager");
  cost->setPathFinding(mpAI->findPathFinding(nullptr));
  cost->setEnable(true);
  cost->setCostInfoCount(1);
  cost->setCostInfo(0, "cost_a", 10.0f, 180.0f, kNoxCostLimit, 0);
  mpAI->appendModule(madeNoxAI(new cAIFlockManager("FlockManager", kNoxFlockValue), "FlockManager"));
  mpAI->registerModule(&cAIFSMManager::DTI, "FSM");
  madeNoxAI(mpAI->findFSMManager("FSM"), "FSM");
  cFSMOrder::registerAllOrderClasses();
}

// The scenes clear to opaque black; the batcher's depth-blend bands and
// parallax mapping are tuned for the game's stage scale.
void sNoxMain::configureScene() {
  mpShader->broadcastSceneValue(ZeColor::kBlack);
  mpPrim->setDepthBlendRange(30.0f, 130.0f, 1024.0f, 2048.0f);
  mpPrim->mParallaxEnable = true;
  mpPrim->mParallaxScale = 1.0f;
  mpPrim->mParallaxMinLoop = 4;
  mpPrim->mParallaxMaxLoop = 20;
  mpPrim->mParallaxFadeStart = 3500.0f;
  mpPrim->mParallaxFadeEnd = 5000.0f;
}

// Makes one system (entry n of the start-up order) or ends the start-up.
#define NOX_CREATE(member, entry, name, expr)                                                     \
  do {                                                                                            \
    member = created(expr, entry, name);                                                          \
    if (spLifeTraceHook) spLifeTraceHook(spLifeTraceUser, "create", member->getDTI()->getName()); \
  } while (0)

void sNoxMain::createSystems() {
  NOX_CREATE(mpRender, 1, "sNoxRender",
             new sNoxRender(kNoxRenderInit, renderWorkBufferSize(mJobThreadNum), kNoxRenderVertexBytes,
                            kNoxRenderIndexCount));
  NOX_CREATE(mpCamera, 2, "sNoxCamera", new sNoxCamera);
  NOX_CREATE(mpShader, 3, "sNoxShader", new sNoxShader);
  sLoadMan::setAfterLoadHook(&sNoxShader::afterLoad);
  NOX_CREATE(mpTool, 4, "sNoxTool", new sNoxTool);
  NOX_CREATE(mpPad, 5, "sNoxPad", new sNoxPad);
  mpShader->setTextureFilter(kNoxTextureFilter);
  NOX_CREATE(mpMouse, 6, "sMouse", new sMouse);
  NOX_CREATE(mpKeyboard, 7, "sKeyboard", new sKeyboard);
  mpKeyboard->mRepeatStartTime = kNoxRepeatStart;
  mpKeyboard->mRepeatTime = kNoxRepeat;
  NOX_CREATE(mpCursor, 8, "sCursor", new sCursor);
  NOX_CREATE(mpPrim, 9, "sPrim", new sPrim(kNoxPrimItems));
  mpPrim->mReductionDist = 0;
  NOX_CREATE(mpCollision, 10, "sNoxCollision", new sNoxCollision);
  NOX_CREATE(mpLight, 11, "sNoxLight", new sNoxLight);
  sSoundN::Setup soundSetup;
  soundSetup.mpFactory = spSoundFactory;
  soundSetup.mbThreads = sbSoundThreads;
  NOX_CREATE(mpSound, 12, "sSoundN", new sSoundN(soundSetup));
  NOX_CREATE(mpNoxSound, 13, "sNoxSound", new sNoxSound);
  NOX_CREATE(mpNoxSoundMan, 14, "sNoxSoundMan", new sNoxSoundMan);
  NOX_CREATE(mpNoxVibration, 15, "sNoxVibration", new sNoxVibration);
  NOX_CREATE(mpFps, 16, "sFps", new sFps);
  NOX_CREATE(mpCapture, 17, "sCapture", new sCapture);
  NOX_CREATE(mpBenchmark, 18, "sNoxBenchmark", new sNoxBenchmark);
  if (auto* benchmark = static_cast<sNoxBenchmark*>(mpBenchmark)) benchmark->registerStages();
  NOX_CREATE(mpArea, 19, "sNoxArea", new sNoxArea);
  NOX_CREATE(mpMessage, 20, "sMessage", new sMessage);
  NOX_CREATE(mpLayoutSpr, 21, "sLayoutSpr", new sLayoutSpr);
  NOX_CREATE(mpAI, 22, "sAI", new sAI);
  NOX_CREATE(mpGpuParticle, 23, "sGpuParticle", new sGpuParticle);
  NOX_CREATE(mpLoadMan, 24, "sLoadMan", new sLoadMan);
  NOX_CREATE(mpUnit, 25, "sUnit", new sUnit);
  NOX_CREATE(mpEffectVFR, 26, "sNoxEffect", new sNoxEffect);
  // Made through its class record: effect set units and actor-model emitters
  // reach it only through its singleton, so it exists before any stage loads.
  NOX_CREATE(mpEffect, 26, "sEffect", static_cast<sEffect*>(sEffect::DTI.newInstance()));
  NOX_CREATE(mpParameter, 27, "sParameter", new sParameter);
  NOX_CREATE(mpPlayer, 28, "sPlayer", new sPlayer);
  NOX_CREATE(mpEnemy, 29, "sEnemy", new sEnemy);
  NOX_CREATE(mpObjModel, 30, "sObjModel", new sObjModel);
  NOX_CREATE(mpTransition, 31, "sTransition", new sTransition);
  NOX_CREATE(mpAreaHit, 32, "sAreaHit", new sAreaHit);
  mpAreaHit->reserveEntries(kNoxAreaHitEntries);
  NOX_CREATE(mpActionButton, 33, "sActionButton", new sActionButton);
  NOX_CREATE(mpItem, 34, "sItem", new sItem);
  NOX_CREATE(mpShell, 35, "sShell", new sShell);
  NOX_CREATE(mpScenario, 36, "sScenario", new sScenario);
  NOX_CREATE(mpCubeMapInterp, 37, "sCubeMapInterp", new sCubeMapInterp);
  NOX_CREATE(mpLightLinker, 38, "sLightLinker", new sLightLinker);
  NOX_CREATE(mpEventPlayer, 39, "sEventPlayer", new sEventPlayer);
  NOX_CREATE(mpHavok, 40, "sNoxHavok", new sNoxHavok);
  mpHavok->init();
  sNoxNetwork::installOnlineServices();
  NOX_CREATE(mpNetwork, 41, "sNoxNetwork", new sNoxNetwork);
  mpNetwork->moveExtra();
  mpNetwork->startNetwork();
  NOX_CREATE(mpStorage, 42, "sNoxStorage", new sNoxStorage);
  NOX_CREATE(mpId, 43, "sId", new sId);
  mpGpuParticle->setCapacity(kNoxGpuParticles);
  NOX_CREATE(mpGameSys, 44, "cGameSys", new cGameSys);
  NOX_CREATE(mpStartPosTable, 45, "cStartPosTable", new cStartPosTable);
  // The information manager reads what it needs of the game at construction.
  sInfoMan::Environment& env = sInfoMan::env();
  env.mpGameSys = mpGameSys;
  env.mLanguage = s32(mLanguage);
  env.mRegion = s32(mRegion);
  NOX_CREATE(mpInfoMan, 46, "sInfoMan", new sInfoMan);
}
#undef NOX_CREATE

template <class T>
void sNoxMain::destroy(T*& object) {
  if (!object) return;
  if (spLifeTraceHook) spLifeTraceHook(spLifeTraceUser, "destroy", object->getDTI()->getName());
  delete object;
  object = nullptr;
}

void sNoxMain::destroySystems() {
  destroy(mpId);
  destroy(mpStorage);
  destroy(mpBenchmark);
  destroy(mpArea);
  destroy(mpCapture);
  destroy(mpPrim);
  destroy(mpPad);
  destroy(mpMouse);
  destroy(mpKeyboard);
  destroy(mpCursor);
  destroy(mpCamera);
  destroy(mpMessage);
  destroy(mpUnit);
  destroy(mpTool);
  destroy(mpTransition);
  destroy(mpParameter);
  destroy(mpPlayer);
  destroy(mpEnemy);
  destroy(mpObjModel);
  destroy(mpItem);
  destroy(mpShell);
  destroy(mpAI);
  destroy(mpEffect);
  destroy(mpEffectVFR);
  destroy(mpCollision);
  destroy(mpLoadMan);
  destroy(mpLight);
  destroy(mpGpuParticle);
  destroy(mpShader);
  destroy(mpFps);
  destroy(mpScenario);
  destroy(mpAreaHit);
  destroy(mpCubeMapInterp);
  destroy(mpLightLinker);
  destroy(mpEventPlayer);
  destroy(mpNoxSoundMan);
  destroy(mpNoxSound);
  destroy(mpSound);
  destroy(mpActionButton);
  destroy(mpLayoutSpr);
  // The boot resources include start positions and vibration data.
  aInit::releaseBootResources();
  destroy(mpNoxVibration);
  if (mpHavok) mpHavok->shutdown();
  destroy(mpHavok);
  destroy(mpNetwork);
  destroy(mpStartPosTable);
  sInfoMan::env().mpGameSys = nullptr;
  destroy(mpGameSys);
  destroy(mpRender);
  destroy(mpInfoMan);
}

sNoxMain::~sNoxMain() {
  killNowLoading();
  // Work that still reaches other systems ends while they all exist.
  if (mpId) mpId->clearIdMapList();
  if (mpTransition) mpTransition->moveExtra();
  if (mpLayoutSpr) mpLayoutSpr->clear();
  if (mpCubeMapInterp) mpCubeMapInterp->shutdown();
  if (mpLightLinker) mpLightLinker->shutdown();
  stopJobThreads();
  // A load still running would hand its textures to a device already gone.
  if (mpResource) mpResource->stopThreads();
  if (mpArea) mpArea->endAll();
  destroyFreezeList();
  if (mpAI) mpAI->cleanup();
  destroySystems();
  // Loading moved into the resource folder: the program leaves where it began.
  if (mpResource) ZeFile::setBaseFolder(mpResource->getRootDirectory());
  destroy(mpResource);
  // Every system is gone: nothing allocated from the heaps remains.
  if (mbOwnsHeaps) ZeHeapAllocator::destroyStartupHeaps();
  mbOwnsHeaps = false;
}

void sNoxMain::setShadowQuality(u32 v) {
  if (v > 2) return;
  mShadowQuality = s32(v);
  if (mpLightLinker) mpLightLinker->setShadowQuality(v);
}

u32 sNoxMain::renderWorkBufferSize(u32 jobThreads) {
  constexpr u32 kMb = 1u << 20;
  if (jobThreads <= 4) return 10 * kMb;
  return (10 + 4 * (jobThreads - 4 < 4 ? jobThreads - 4 : 4)) * kMb;
}

void sNoxMain::setFrameRate(s32 choice) {
  if (choice < kFrameRate30 || choice > kFrameRateVariable) return;
  mFrameRateMode = choice;
  mFps = kNoxBaseRate;
  mMaxFps = kNoxCaps[choice];
  setFrameWait(false);
}

void sNoxMain::trace(const char* step, const ZeObject* system) {
  if (mpTraceHook) mpTraceHook(mpTraceUser, step, system->getDTI()->getName());
}

void sNoxMain::moveSystem(cSystem* system) {
  trace("move", system);
  system->move();
}

// The frame, in its fixed step order; systems test the stop flags and the
// pause themselves. Steps with no work of their system yet (the resource
// manager's and the renderer's pre-move steps) are only traced.
void sNoxMain::move() {
  ++mFrameCount;
  sMain::move();
  updateWindowState();
  trace("moveExtra", mpResource);
  trace("moveExtra", mpHavok);
  mpHavok->moveExtra();
  for (cSystem* s :
       {static_cast<cSystem*>(mpFps), static_cast<cSystem*>(mpParameter), static_cast<cSystem*>(mpPlayer),
        static_cast<cSystem*>(mpEnemy), static_cast<cSystem*>(mpObjModel)})
    moveSystem(s);
  trace("moveExtra", mpEffectVFR);
  mpEffectVFR->moveExtra();
  trace("moveExtra", mpRender);
  trace("beginFrame", mpPrim);
  mpPrim->beginFrame();
  trace("beginFrame", mpCollision);
  mpCollision->beginFrame();
  trace("beginFrame", mpMessage);
  mpMessage->beginFrame();
  trace("beginFrame", mpLayoutSpr);
  mpLayoutSpr->resetMatrixFlags();
  trace("beginFrame", mpGpuParticle);
  mpGpuParticle->beginFrame();
  trace("beginFrame", mpRender);
  mpRender->beginFrame();
  for (cSystem* s :
       {static_cast<cSystem*>(mpStorage), static_cast<cSystem*>(mpNetwork), static_cast<cSystem*>(mpInfoMan),
        static_cast<cSystem*>(mpBenchmark), static_cast<cSystem*>(mpArea),
        static_cast<cSystem*>(mpNoxVibration), static_cast<cSystem*>(mpPad), static_cast<cSystem*>(mpMouse),
        static_cast<cSystem*>(mpId), static_cast<cSystem*>(mpKeyboard), static_cast<cSystem*>(mpCursor)})
    moveSystem(s);
  trace("moveExtra", mpPad);
  if (sNoxPad* pads = sNoxPad::get()) pads->postMove();
  updateStopAndScriptFlags();
  for (cSystem* s :
       {static_cast<cSystem*>(mpAreaHit), static_cast<cSystem*>(mpActionButton),
        static_cast<cSystem*>(mpScenario), static_cast<cSystem*>(mpItem), static_cast<cSystem*>(mpShell),
        static_cast<cSystem*>(mpShader), static_cast<cSystem*>(mpTransition), static_cast<cSystem*>(mpUnit),
        static_cast<cSystem*>(mpCollision), static_cast<cSystem*>(mpAI), static_cast<cSystem*>(mpHavok)})
    moveSystem(s);
  trace("moveAfter", mpUnit);
  mpUnit->moveAfter();
  trace("moveLast", mpUnit);
  mpUnit->moveLast();
  trace("moveLater", mpCollision);
  mpCollision->moveLater();
  for (cSystem* s :
       {static_cast<cSystem*>(mpEffectVFR), static_cast<cSystem*>(mpEffect), static_cast<cSystem*>(mpGpuParticle),
        static_cast<cSystem*>(mpCamera), static_cast<cSystem*>(mpCubeMapInterp), static_cast<cSystem*>(mpLightLinker),
        static_cast<cSystem*>(mpEventPlayer), static_cast<cSystem*>(mpLoadMan),
        static_cast<cSystem*>(mpNoxSoundMan), static_cast<cSystem*>(mpNoxSound), static_cast<cSystem*>(mpSound),
        static_cast<cSystem*>(mpMessage), static_cast<cSystem*>(mpLayoutSpr)})
    moveSystem(s);
  updateDisplayOptions();
  moveSystem(mpRender);
  trace("endFrame", mpGpuParticle);
  mpGpuParticle->endFrame();
  trace("endFrame", mpRender);
  mpRender->present();
  applyLineFreeze();
  moveSystem(mpCapture);
}

// The main system's page: the timing of sMain, the settings, the switches,
// then every system it owns (read only: the pointers are the main system's).
void sNoxMain::registerProperties(ZePropertyList* list) {
  sMain::registerProperties(list);
  constexpr u16 kGroupAttr = 6;
  constexpr u16 kGroupEndAttr = 2;
  list->addMarker(this, ZeProperty::kGroup, "Config", kGroupAttr);
  list->addAccessor<&sNoxMain::getFrameRateMode, &sNoxMain::setFrameRateMode>(this, "mFrameRateMode",
                                                                              ZeProperty::kU32);
  list->addAccessor<&sNoxMain::getShadowQuality, &sNoxMain::setShadowQuality>(this, "mShadowQuality",
                                                                              ZeProperty::kU32);
  list->addAccessor<&sNoxMain::getLODQuality, &sNoxMain::setLODQuality>(this, "mLODQuality", ZeProperty::kU32);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, ZeProperty::kGroup, "Flag, Game Info", kGroupAttr);
  list->addMember(this, "mSystemFlag", ZeProperty::kU32, &mSystemFlag);
  list->addMember(this, "mStatusFlag", ZeProperty::kU32, &mStatusFlag);
  list->addMember(this, "mShowGameType", ZeProperty::kS32, &mShowSetup.mGameType);
  list->addMember(this, "mShowOnlineRole", ZeProperty::kS32, &mShowSetup.mRole);
  list->addMember(this, "mStartStage", ZeProperty::kS32, &mStartStage);
  static constexpr const char* kStopNames[kStopLevelNum] = {"mStopFlag[STP_L_MIX]", "mStopFlag[STP_L_SYS]",
                                                            "mStopFlag[STP_L_MES]", "mStopFlag[STP_L_EVENT]"};
  for (u32 level = 0; level < kStopLevelNum; ++level)
    list->addMember(this, kStopNames[level], ZeProperty::kU32, &mStopFlag[level]);
  static constexpr const char* kRmfNames[4] = {"Rmf00", "Rmf32", "Rmf64", "Rmf96"};
  static constexpr const char* kPnfNames[4] = {"Pnf00", "Pnf32", "Pnf64", "Pnf96"};
  list->addMarker(this, ZeProperty::kGroup, "RmfFlag", kGroupAttr);
  for (u32 i = 0; i < 4; ++i) list->addMember(this, kRmfNames[i], ZeProperty::kU32, &mRmfFlag[i]);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, ZeProperty::kGroup, "PnfFlag", kGroupAttr);
  for (u32 i = 0; i < 4; ++i) list->addMember(this, kPnfNames[i], ZeProperty::kU32, &mPnfFlag[i]);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
  constexpr u16 kSystemAttr = ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored;
#define NOX_SYSTEM_PROPERTY(member) list->addMember(this, #member, ZeProperty::kClassRef, &member, kSystemAttr)
  NOX_SYSTEM_PROPERTY(mpRender);
  NOX_SYSTEM_PROPERTY(mpTool);
  NOX_SYSTEM_PROPERTY(mpUnit);
  NOX_SYSTEM_PROPERTY(mpResource);
  NOX_SYSTEM_PROPERTY(mpCamera);
  NOX_SYSTEM_PROPERTY(mpPad);
  NOX_SYSTEM_PROPERTY(mpPrim);
  NOX_SYSTEM_PROPERTY(mpCollision);
  NOX_SYSTEM_PROPERTY(mpLight);
  NOX_SYSTEM_PROPERTY(mpShader);
  NOX_SYSTEM_PROPERTY(mpSound);
  NOX_SYSTEM_PROPERTY(mpCapture);
  NOX_SYSTEM_PROPERTY(mpArea);
  NOX_SYSTEM_PROPERTY(mpGpuParticle);
  NOX_SYSTEM_PROPERTY(mpEffectVFR);
  NOX_SYSTEM_PROPERTY(mpEffect);
  NOX_SYSTEM_PROPERTY(mpAI);
  NOX_SYSTEM_PROPERTY(mpMouse);
  NOX_SYSTEM_PROPERTY(mpKeyboard);
  NOX_SYSTEM_PROPERTY(mpCursor);
  NOX_SYSTEM_PROPERTY(mpNoxVibration);
  NOX_SYSTEM_PROPERTY(mpBenchmark);
  NOX_SYSTEM_PROPERTY(mpFps);
  NOX_SYSTEM_PROPERTY(mpNoxSound);
  NOX_SYSTEM_PROPERTY(mpNoxSoundMan);
  NOX_SYSTEM_PROPERTY(mpTransition);
  NOX_SYSTEM_PROPERTY(mpMessage);
  NOX_SYSTEM_PROPERTY(mpLayoutSpr);
  NOX_SYSTEM_PROPERTY(mpEventPlayer);
  NOX_SYSTEM_PROPERTY(mpAreaHit);
  NOX_SYSTEM_PROPERTY(mpActionButton);
  NOX_SYSTEM_PROPERTY(mpScenario);
  NOX_SYSTEM_PROPERTY(mpParameter);
  NOX_SYSTEM_PROPERTY(mpPlayer);
  NOX_SYSTEM_PROPERTY(mpEnemy);
  NOX_SYSTEM_PROPERTY(mpObjModel);
  NOX_SYSTEM_PROPERTY(mpItem);
  NOX_SYSTEM_PROPERTY(mpShell);
  NOX_SYSTEM_PROPERTY(mpCubeMapInterp);
  NOX_SYSTEM_PROPERTY(mpLightLinker);
  NOX_SYSTEM_PROPERTY(mpHavok);
  NOX_SYSTEM_PROPERTY(mpNetwork);
  NOX_SYSTEM_PROPERTY(mpStorage);
  NOX_SYSTEM_PROPERTY(mpLoadMan);
  NOX_SYSTEM_PROPERTY(mpInfoMan);
  NOX_SYSTEM_PROPERTY(mpId);
#undef NOX_SYSTEM_PROPERTY
}

void sNoxMain::cleanup() {
  cSystem* const order[] = {
      mpGpuParticle,   mpScenario,     mpBenchmark, mpArea,      mpCapture,  mpRender,
      mpTransition,    mpLayoutSpr,    mpUnit,      mpParameter, mpPlayer,   mpEnemy,
      mpObjModel,      mpItem,         mpShell,     mpCamera,    mpPad,      mpMouse,
      mpKeyboard,      mpPrim,         mpEffectVFR, mpEffect,    mpCollision, mpAI,       mpResource,
      mpLight,         mpShader,       mpLoadMan,   mpSound,     mpNoxSound, mpNoxSoundMan,
      mpHavok,         mpNoxVibration, mpFps,       mpMessage,   mpAreaHit,  mpActionButton,
      mpCubeMapInterp, mpLightLinker,  mpStorage,   mpId,        mpNetwork,  mpInfoMan};
  for (cSystem* s : order) {
    trace("cleanup", s);
    s->cleanup();
  }
}

void sNoxMain::createToolPage(ZePropertyList* list) {
  sMain::createToolPage(list);
  cSystem* const order[] = {
      mpGpuParticle, mpArea,    mpResource,     mpRender,    mpUnit,     mpPlayer,      mpEnemy,
      mpObjModel,    mpItem,    mpShell,        mpCamera,    mpPad,      mpMouse,       mpKeyboard,
      mpCursor,      mpPrim,    mpEffectVFR,    mpCollision, mpAI,       mpAreaHit,     mpCubeMapInterp,
      mpLightLinker, mpLight,   mpShader,       mpSound,     mpNoxSound, mpNoxSoundMan, mpLayoutSpr,
      mpHavok,       mpCapture, mpNoxVibration, mpNetwork,   mpBenchmark};
  for (cSystem* s : order) {
    trace("createToolPage", s);
    s->createToolPage(list);
  }
}

// Each job thread gets its own physics kit memory for as long as its loop runs.
u32 sNoxMain::jobThreadMain(JobThread* record) {
  sHavok::startThreadMemory();
  const u32 result = sMain::jobThreadMain(record);
  sHavok::stopThreadMemory();
  return result;
}
