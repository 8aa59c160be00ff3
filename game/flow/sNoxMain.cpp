// The game's main system: system creation order, its settings and the frame.
#include "game/flow/sNoxMain.h"

#include "core/ZeError.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "effect/sEffect.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/sCursor.h"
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
constexpr f32 kNoxCaps[] = {30.0f, 60.0f, 120.0f};
}  // namespace

sNoxMain::sNoxMain() {
  if (sApp* app = sApp::get()) app->setBackgroundMove(true);
  // The named heaps come first: every system below allocates from them.
  mbOwnsHeaps = ZeHeapAllocator::createStartupHeaps();
  if (mbOwnsHeaps) {
    setHeapsLocked();
  } else {
    const ZeMessageSink& sink = ZeMessageSink::global();
    if (sink.mOutput[ZeMessageSink::kOutputError])
      sink.mOutput[ZeMessageSink::kOutputError]("sNoxMain: the start-up heaps could not be made; using \"Default\"\n",
                                                sink.mpUser[ZeMessageSink::kOutputError]);
  }
  // The resource manager before every other system: they load through it.
  mpResource = new sResource;
  mpRender = new sRender;
  mpShader = new sNoxShader;
  mpPad = new sPad;
  mpMouse = new sMouse;
  mpKeyboard = new sKeyboard;
  mpCursor = new sCursor;
  mpPrim = new sPrim;
  mpCollision = new sCollision;
  mpHavok = new sHavok;
  mpHavok->init();
  mpSound = new sSoundN;
  mpEffect = new sEffect;
  mpBenchmark = new sBenchmark;
  setFrameRate(mFrameRate);
  if (sApp* app = sApp::get()) {
    const u16 g = sApp::kGroupGraphics;
    app->addChoiceItem(sApp::bindField(this, "ShadowQuality", &mShadowQuality), g, kNoxLevel3Choices);
    app->addChoiceItem(sApp::bindField(this, "LOD", &mLOD), g, kNoxLevel3Choices);
    app->addChoiceItem(sApp::bindField(this, "Joint", &mJoint), g, kNoxLevel2Choices);
    app->addChoiceItem(sApp::bindField(this, "Adhesion", &mAdhesion), g, kNoxLevel2Choices);
    sApp::Binding frameRate = sApp::bindField(this, "FrameRate", &mFrameRate);
    frameRate.mpSetInt = [](void* owner, s32 value) { static_cast<sNoxMain*>(owner)->setFrameRate(value); };
    app->addChoiceItem(frameRate, sApp::kGroupDisplay, kNoxFrameRateChoices);
  }
}

sNoxMain::~sNoxMain() {
  delete mpBenchmark;
  delete mpEffect;
  delete mpSound;
  mpHavok->shutdown();
  delete mpHavok;
  delete mpCollision;
  delete mpPrim;
  delete mpCursor;
  delete mpKeyboard;
  delete mpMouse;
  delete mpPad;
  delete mpShader;
  delete mpRender;
  delete mpResource;
  // Every system is gone: nothing allocated from the heaps remains.
  if (mbOwnsHeaps) ZeHeapAllocator::destroyStartupHeaps();
  mbOwnsHeaps = false;
}

void sNoxMain::setFrameRate(s32 choice) {
  if (choice < kFrameRate30 || choice > kFrameRateVariable) return;
  mFrameRate = choice;
  mFps = kNoxBaseRate;
  mMaxFps = kNoxCaps[choice];
  setFrameWait(false);
}

void sNoxMain::move() {
  sMain::move();
  mpHavok->move();
  mpBenchmark->move();
  ++mFrameCount;
}

// Each job thread gets its own physics kit memory for as long as its loop runs.
u32 sNoxMain::jobThreadMain(JobThread* record) {
  sHavok::startThreadMemory();
  const u32 result = sMain::jobThreadMain(record);
  sHavok::stopThreadMemory();
  return result;
}
