// The game's main system: system creation order, its settings and the frame.
#include "game/flow/sNoxMain.h"

#include "core/ZeError.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "core/math/ZeRandom.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/unit/sUnit.h"
#include "effect/sEffect.h"
#include "effect/sGpuParticle.h"
#include "game/ai/sAI.h"
#include "game/flow/cGameSys.h"
#include "game/flow/cStartPosTable.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/sAreaHit.h"
#include "game/flow/sCursor.h"
#include "game/flow/sEnemy.h"
#include "game/flow/sEventPlayer.h"
#include "game/flow/sFps.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sItem.h"
#include "game/flow/sLoadMan.h"
#include "game/flow/sNoxArea.h"
#include "game/flow/sNoxSound.h"
#include "game/flow/sNoxSoundMan.h"
#include "game/flow/sNoxTool.h"
#include "game/flow/sNoxVibration.h"
#include "game/flow/sObjModel.h"
#include "game/flow/sParameter.h"
#include "game/flow/sPlayer.h"
#include "game/flow/sScenario.h"
#include "game/flow/sShell.h"
#include "game/flow/sTransition.h"
#include "game/interface/sActionButton.h"
#include "game/interface/sId.h"
#include "game/interface/sLayoutSpr.h"
#include "game/interface/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/sCapture.h"
#include "game/view/sCubeMapInterp.h"
#include "game/view/sLightLinker.h"
#include "game/view/sNoxCamera.h"
#include "game/view/sNoxLight.h"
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
// The values are what the bound setting receives; the entry with a null name closes each list.
constexpr sApp::Choice kNoxLevel3Choices[] = {{"LOW", 0}, {"MIDDLE", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr sApp::Choice kNoxLevel2Choices[] = {{"LOW", 0}, {"HIGH", 1}, {nullptr, 0}};
// These values match the kFrameRate enum and also index kNoxCaps in setFrameRate, so all three
// must keep the same order.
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
constexpr u32 kNoxRandomSeed = 5619760;
constexpr u32 kNoxAreaHitEntries = 2048;
constexpr u32 kNoxGpuParticles = 65536;
constexpr u32 kNoxGpuParticleBytes = 32;

// A system that cannot be made ends the start-up: nothing later checks the
// members, so a null one would only fail further on.
template <class T>
T* created(T* system, u32 entry, const char* name) {
  if (!system)
    ZeError::fatal(ZeMessageSink::global(), "sNoxMain: system %u (%s) could not be created\n", entry, name);
  return system;
}
// Upper frame rate for each mode, indexed by the mode: variable, value 2, is capped at 120.
constexpr f32 kNoxCaps[] = {30.0f, 60.0f, 120.0f};
}  // namespace

// The life trace hook is static so that it can be set before the object exists and still report
// the systems made by the constructor and deleted by the destructor.
sNoxMain::TraceHook sNoxMain::spLifeTraceHook = nullptr;
void* sNoxMain::spLifeTraceUser = nullptr;

// Start-up in dependency order: heaps, resource manager, language and save folder, the other
// systems, then frame rate, random seed, settings and the first area request.
sNoxMain::sNoxMain() {
  if (sApp* app = sApp::get()) app->setBackgroundMove(true);
  // The named heaps come first: every system below allocates from them.
  mbOwnsHeaps = ZeHeapAllocator::createStartupHeaps();
  // Without its own heaps the start-up still goes on after a message. mbOwnsHeaps then stays
  // false, which keeps the destructor from destroying heaps that were not made here.
  if (mbOwnsHeaps) {
    setHeapsLocked();
  } else {
    const ZeMessageSink& sink = ZeMessageSink::global();
    // An output slot of the sink may be empty, so it is tested before the call.
    if (sink.mOutput[ZeMessageSink::kOutputError])
      sink.mOutput[ZeMessageSink::kOutputError](
          "sNoxMain: the start-up heaps could not be made; using \"Default\"\n",
          sink.mpUser[ZeMessageSink::kOutputError]);
  }
  // The resource manager before every other system: they load through it.
  mpResource = created(new sResource(kNoxResourceRing), 0, "sResource");
  if (spLifeTraceHook) spLifeTraceHook(spLifeTraceUser, "create", "sResource");
  // The language comes before createSystems, which hands mLanguage and mRegion to the information
  // manager.
  readLanguage();
  makeSaveFolder(nullptr, 0);
  createSystems();
  // Applies the mode already held in mFrameRateMode, so that mFps and mMaxFps agree with it before
  // the first frame.
  setFrameRate(mFrameRateMode);
  // A fixed seed starts the random sequence at the same point in every run.
  ZeRandom::seed(kNoxRandomSeed);
  if (sApp* app = sApp::get()) {
    const u16 g = sApp::kGroupGraphics;
    app->addChoiceItem(sApp::bindField(this, "ShadowQuality", &mShadowQuality), g, kNoxLevel3Choices);
    app->addChoiceItem(sApp::bindField(this, "LOD", &mLODQuality), g, kNoxLevel3Choices);
    app->addChoiceItem(sApp::bindField(this, "Joint", &mJointQuality), g, kNoxLevel2Choices);
    app->addChoiceItem(sApp::bindField(this, "Adhesion", &mAdhesionQuality), g, kNoxLevel2Choices);
    sApp::Binding frameRate = sApp::bindField(this, "FrameRate", &mFrameRateMode);
    // A plain field write would change the mode but not the cap, so this setting goes through
    // setFrameRate. The lambda captures nothing, which lets it serve as a function pointer; the
    // object comes in as owner.
    frameRate.mpSetInt = [](void* owner, s32 value) { static_cast<sNoxMain*>(owner)->setFrameRate(value); };
    app->addChoiceItem(frameRate, sApp::kGroupDisplay, kNoxFrameRateChoices);
  }
  // The first area: the boot sequence.
  mpArea->requestArea("aInit");
}

// Makes one system (entry n of the start-up order) or ends the start-up.
#define NOX_CREATE(member, entry, name, expr)                                                     \
  do {                                                                                            \
    member = created(expr, entry, name);                                                          \
    if (spLifeTraceHook) spLifeTraceHook(spLifeTraceUser, "create", member->getDTI()->getName()); \
  } while (0)

// Creates entries 1 to 46 in order; the resource manager was entry 0. The number and the quoted
// name serve the fatal message only, while the life trace reports the name from the object's own
// type record. Set-up calls stand directly after the system they need or, for the particle buffer,
// further down.
void sNoxMain::createSystems() {
  NOX_CREATE(mpRender, 1, "sNoxRender",
             new sRender(kNoxRenderInit, renderWorkBufferSize(mJobThreadNum), kNoxRenderVertexBytes,
                         kNoxRenderIndexCount));
  NOX_CREATE(mpCamera, 2, "sNoxCamera", new sNoxCamera);
  NOX_CREATE(mpShader, 3, "sNoxShader", new sNoxShader);
  NOX_CREATE(mpTool, 4, "sNoxTool", new sNoxTool);
  NOX_CREATE(mpPad, 5, "sNoxPad", new sPad);
  // The filter can be set only once the shader system exists; the same holds for the other
  // settings made between the entries.
  mpShader->setTextureFilter(kNoxTextureFilter);
  NOX_CREATE(mpMouse, 6, "sMouse", new sMouse);
  NOX_CREATE(mpKeyboard, 7, "sKeyboard", new sKeyboard);
  mpKeyboard->mRepeatStartTime = kNoxRepeatStart;
  mpKeyboard->mRepeatTime = kNoxRepeat;
  NOX_CREATE(mpCursor, 8, "sCursor", new sCursor);
  NOX_CREATE(mpPrim, 9, "sPrim", new sPrim(kNoxPrimItems));
  mpPrim->mReductionDist = 0;
  NOX_CREATE(mpCollision, 10, "sNoxCollision", new sCollision);
  NOX_CREATE(mpLight, 11, "sNoxLight", new sNoxLight);
  NOX_CREATE(mpSound, 12, "sSoundN", new sSoundN);
  NOX_CREATE(mpNoxSound, 13, "sNoxSound", new sNoxSound);
  NOX_CREATE(mpNoxSoundMan, 14, "sNoxSoundMan", new sNoxSoundMan);
  NOX_CREATE(mpNoxVibration, 15, "sNoxVibration", new sNoxVibration);
  NOX_CREATE(mpFps, 16, "sFps", new sFps);
  NOX_CREATE(mpCapture, 17, "sCapture", new sCapture);
  NOX_CREATE(mpBenchmark, 18, "sNoxBenchmark", new sBenchmark);
  NOX_CREATE(mpArea, 19, "sNoxArea", new sNoxArea);
  NOX_CREATE(mpMessage, 20, "sMessage", new sMessage);
  NOX_CREATE(mpLayoutSpr, 21, "sLayoutSpr", new sLayoutSpr);
  NOX_CREATE(mpAI, 22, "sAI", new sAI);
  NOX_CREATE(mpGpuParticle, 23, "sGpuParticle", new sGpuParticle);
  NOX_CREATE(mpLoadMan, 24, "sLoadMan", new sLoadMan);
  NOX_CREATE(mpUnit, 25, "sUnit", new sUnit);
  NOX_CREATE(mpEffectVFR, 26, "sNoxEffect", new sEffect);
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
  NOX_CREATE(mpHavok, 40, "sNoxHavok", new sHavok);
  // Paired with the shutdown call in destroySystems, which runs just before the physics system is
  // deleted.
  mpHavok->init();
  NOX_CREATE(mpNetwork, 41, "sNoxNetwork", new sNoxNetwork);
  mpNetwork->moveExtra();
  NOX_CREATE(mpStorage, 42, "sNoxStorage", new sNoxStorage);
  NOX_CREATE(mpId, 43, "sId", new sId);
  // 65536 particles of 32 bytes each come to 2 MiB.
  mpGpuParticle->makeParticleBuffer(kNoxGpuParticles, kNoxGpuParticleBytes);
  NOX_CREATE(mpGameSys, 44, "cGameSys", new cGameSys);
  NOX_CREATE(mpStartPosTable, 45, "cStartPosTable", new cStartPosTable);
  // The information manager reads what it needs of the game at construction.
  sInfoMan::Environment& env = sInfoMan::env();
  // The environment has to be filled before the next entry, because the constructor reads it;
  // values set afterwards would come too late.
  env.mLanguage = s32(mLanguage);
  env.mRegion = s32(mRegion);
  NOX_CREATE(mpInfoMan, 46, "sInfoMan", new sInfoMan);
}
#undef NOX_CREATE

// Deletes one system and clears the member through the reference, so a null or already destroyed
// one is skipped and later null tests hold. The trace comes first because it reads the type name
// from the object.
template <class T>
void sNoxMain::destroy(T*& object) {
  if (!object) return;
  if (spLifeTraceHook) spLifeTraceHook(spLifeTraceUser, "destroy", object->getDTI()->getName());
  delete object;
  object = nullptr;
}

// This order is its own, not the reverse of creation. A sound manager goes before the sound system
// it sits on, and the renderer outlives the shader, primitive and particle systems. The resource
// manager is not in the list: the destructor deletes it after this returns.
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
  destroy(mpNoxVibration);
  // destroy tests for null itself, but this call needs its own test.
  if (mpHavok) mpHavok->shutdown();
  destroy(mpHavok);
  destroy(mpNetwork);
  destroy(mpStartPosTable);
  destroy(mpGameSys);
  destroy(mpRender);
  destroy(mpInfoMan);
}

// Tears down in stages: closing calls while all systems are present, then the job threads, then
// the systems, the resource manager and finally the heaps. The null tests allow for members that
// were never filled.
sNoxMain::~sNoxMain() {
  // Work that still reaches other systems ends while they all exist.
  if (mpId) mpId->releaseIdMap();
  if (mpTransition) mpTransition->moveExtra();
  if (mpLayoutSpr) mpLayoutSpr->shutdown();
  if (mpCubeMapInterp) mpCubeMapInterp->shutdown();
  if (mpLightLinker) mpLightLinker->shutdown();
  // Each job thread gives back its physics memory as its loop ends, so the threads must stop
  // before the physics system is shut down and deleted.
  stopJobThreads();
  if (mpArea) mpArea->endAll();
  destroyFreezeList();
  if (mpAI) mpAI->cleanup();
  destroySystems();
  // Goes last because the other systems load through it, mirroring its place as entry 0.
  destroy(mpResource);
  // Every system is gone: nothing allocated from the heaps remains.
  if (mbOwnsHeaps) ZeHeapAllocator::destroyStartupHeaps();
  mbOwnsHeaps = false;
}

// 10 MiB covers up to four job threads, and each one beyond adds 4 MiB for at most four more: 6
// threads give 18 MiB, 8 give 26, and 12 still give 26. The early return also keeps the unsigned
// subtraction from wrapping below four.
u32 sNoxMain::renderWorkBufferSize(u32 jobThreads) {
  constexpr u32 kMb = 1u << 20;
  if (jobThreads <= 4) return 10 * kMb;
  return (10 + 4 * (jobThreads - 4 < 4 ? jobThreads - 4 : 4)) * kMb;
}

void sNoxMain::setFrameRate(s32 choice) {
  // The choice indexes kNoxCaps, so a value outside 0 to 2 is refused and the old mode stays in
  // force.
  if (choice < kFrameRate30 || choice > kFrameRateVariable) return;
  mFrameRateMode = choice;
  // The base rate is 30 in every mode and only the cap differs: choosing 60 gives mFps 30 and
  // mMaxFps 60.
  mFps = kNoxBaseRate;
  mMaxFps = kNoxCaps[choice];
  setFrameWait(false);
}

void sNoxMain::trace(const char* step, const ZeObject* system) {
  // The system is read only when a hook is set. This frame hook is separate from the static life
  // trace hook.
  if (mpTraceHook) mpTraceHook(mpTraceUser, step, system->getDTI()->getName());
}

void sNoxMain::moveSystem(cSystem* system) {
  trace("move", system);
  system->move();
}

// The frame, in its fixed step order; systems test the stop flags and the
// pause themselves. Steps named in the order but not yet run by their system
// (the render, primitive, collision, sound, effect and resource frame steps,
// driven elsewhere for now) are only traced.
void sNoxMain::move() {
  // Counted before any step runs, so code called during the first frame already sees 1.
  ++mFrameCount;
  sMain::move();
  updateWindowState();
  trace("moveExtra", mpResource);
  trace("moveExtra", mpHavok);
  mpHavok->moveExtra();
  // The frame rate system moves first in this group, ahead of the parameter, player, enemy and
  // object managers. The casts give the list one element type, since the members are pointers to
  // different classes.
  for (cSystem* s :
       {static_cast<cSystem*>(mpFps), static_cast<cSystem*>(mpParameter), static_cast<cSystem*>(mpPlayer),
        static_cast<cSystem*>(mpEnemy), static_cast<cSystem*>(mpObjModel)})
    moveSystem(s);
  trace("moveExtra", mpEffectVFR);
  trace("moveExtra", mpRender);
  trace("beginFrame", mpPrim);
  trace("beginFrame", mpCollision);
  trace("beginFrame", mpMessage);
  // Messages and layout sprites open their frame here, long before their own move near the end, so
  // the systems in between run inside an open frame.
  mpMessage->beginFrame();
  trace("beginFrame", mpLayoutSpr);
  mpLayoutSpr->beginFrame();
  trace("beginFrame", mpGpuParticle);
  mpGpuParticle->beginFrame();
  trace("beginFrame", mpRender);
  // Storage, network and the information manager move before the input devices, and all of them
  // before the stop and script flags are updated.
  for (cSystem* s :
       {static_cast<cSystem*>(mpStorage), static_cast<cSystem*>(mpNetwork), static_cast<cSystem*>(mpInfoMan),
        static_cast<cSystem*>(mpBenchmark), static_cast<cSystem*>(mpArea),
        static_cast<cSystem*>(mpNoxVibration), static_cast<cSystem*>(mpPad), static_cast<cSystem*>(mpMouse),
        static_cast<cSystem*>(mpId), static_cast<cSystem*>(mpKeyboard), static_cast<cSystem*>(mpCursor)})
    moveSystem(s);
  trace("moveExtra", mpPad);
  // Placed after input and before the gameplay systems below. Anything moved earlier in the frame
  // has run before this update, so moving a system across this line changes which flags it sees.
  updateStopAndScriptFlags();
  for (cSystem* s :
       {static_cast<cSystem*>(mpAreaHit), static_cast<cSystem*>(mpActionButton),
        static_cast<cSystem*>(mpScenario), static_cast<cSystem*>(mpItem), static_cast<cSystem*>(mpShell)})
    moveSystem(s);
  trace("move", mpShader);
  moveSystem(mpTransition);
  // Units take three steps: move here, then moveAfter and moveLast once AI and physics have moved.
  // Work that needs this frame's physics result belongs in the later two.
  moveSystem(mpUnit);
  trace("move", mpCollision);
  moveSystem(mpAI);
  moveSystem(mpHavok);
  trace("moveAfter", mpUnit);
  mpUnit->moveAfter();
  trace("moveLast", mpUnit);
  mpUnit->moveLast();
  trace("moveLater", mpCollision);
  trace("move", mpEffectVFR);
  moveSystem(mpGpuParticle);
  // The camera and the systems after it follow the last unit step, so they work from the units'
  // final state for the frame.
  for (cSystem* s : {static_cast<cSystem*>(mpCamera), static_cast<cSystem*>(mpCubeMapInterp),
                     static_cast<cSystem*>(mpLightLinker), static_cast<cSystem*>(mpEventPlayer),
                     static_cast<cSystem*>(mpLoadMan), static_cast<cSystem*>(mpNoxSoundMan),
                     static_cast<cSystem*>(mpNoxSound)})
    moveSystem(s);
  trace("move", mpSound);
  // Text and layout move after the gameplay systems and the camera, so they can show this frame's
  // values.
  moveSystem(mpMessage);
  moveSystem(mpLayoutSpr);
  trace("move", mpRender);
  trace("endFrame", mpGpuParticle);
  mpGpuParticle->endFrame();
  trace("endFrame", mpRender);
  applyLineFreeze();
  // Capture is the last system to move, after the particle frame has ended and the line freeze is
  // applied.
  moveSystem(mpCapture);
}

// Asks the listed systems to clean up while they stay alive; deletion is the destructor's work.
// There are no null tests, so it may run only after createSystems has finished and before
// destruction begins.
void sNoxMain::cleanup() {
  cSystem* const order[] = {
      mpGpuParticle,   mpScenario,     mpBenchmark, mpArea,      mpCapture,  mpRender,
      mpTransition,    mpLayoutSpr,    mpUnit,      mpParameter, mpPlayer,   mpEnemy,
      mpObjModel,      mpItem,         mpShell,     mpCamera,    mpPad,      mpMouse,
      mpKeyboard,      mpPrim,         mpEffectVFR, mpCollision, mpAI,       mpResource,
      mpLight,         mpShader,       mpLoadMan,   mpSound,     mpNoxSound, mpNoxSoundMan,
      mpHavok,         mpNoxVibration, mpFps,       mpMessage,   mpAreaHit,  mpActionButton,
      mpCubeMapInterp, mpLightLinker,  mpStorage,   mpId,        mpNetwork,  mpInfoMan};
  for (cSystem* s : order) {
    trace("cleanup", s);
    s->cleanup();
  }
}

// Adds the base class's entries first, then each listed system's in this order. A system appears
// only if it is in the list; the frame rate system, for one, is not.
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
  // Set-up and release surround the base loop on the same thread, because the memory belongs to
  // that thread.
  sHavok::startThreadMemory();
  // The result is held back so that the memory is released before the thread's function returns.
  const u32 result = sMain::jobThreadMain(record);
  sHavok::stopThreadMemory();
  return result;
}
