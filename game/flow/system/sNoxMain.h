// The game's main system: creates every system in the game's order, sets up
// the AI modules, registers its own settings and runs the frame.
#pragma once

#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"

class sResource;
class sRender;
class sShader;
class sPad;
class sMouse;
class sKeyboard;
class sCursor;
class sPrim;
class sCollision;
class sSoundN;
namespace audio {
class DeviceFactory;
}
class sEffect;
class sEffectVFR;
class sBenchmark;
class sHavok;
class sUnit;
class sNoxCamera;
class sNoxTool;
class sNoxLight;
class sCapture;
class sNoxArea;
class sGpuParticle;
class sAI;
class sNoxVibration;
class sFps;
class sNoxSound;
class sNoxSoundMan;
class sTransition;
class sMessage;
class sLayoutSpr;
class sEventPlayer;
class sAreaHit;
class sActionButton;
class sScenario;
class sParameter;
class sPlayer;
class sEnemy;
class sObjModel;
class sItem;
class sShell;
class sCubeMapInterp;
class sLightLinker;
class sNoxNetwork;
class sNoxStorage;
class sLoadMan;
class sInfoMan;
class sId;
class cGameSys;
class cStartPosTable;
class cStageInfo;
class cUnit;

class sNoxMain : public sMain, public cNoxMainState {
  ZE_DTI_DECLARE(sNoxMain)
public:
  enum : s32 { kFrameRate30, kFrameRate60, kFrameRateVariable };
  sNoxMain();
  ~sNoxMain() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;  // the frame
  void cleanup() override;
  void createToolPage(ZePropertyList* list) override;
  void setFrameRate(s32 choice);
  // The render system's work buffer for a number of job threads.
  static u32 renderWorkBufferSize(u32 jobThreads);
  u32 jobThreadMain(JobThread* record) override;

  // Frame trace: when set, the frame names each system step before it runs it
  // (kind: "move", "moveExtra", ...; the system's class name). Null in the game.
  using TraceHook = void (*)(void* user, const char* step, const char* system);
  void setTraceHook(TraceHook hook, void* user) {
    mpTraceHook = hook;
    mpTraceUser = user;
  }
  // The same for the making ("create") and the taking down ("destroy") of the
  // systems, which run before a main system exists and after its hook is
  // gone: one hook for every main system made while it is set.
  static void setLifeTraceHook(TraceHook hook, void* user) {
    spLifeTraceHook = hook;
    spLifeTraceUser = user;
  }
  // The sound output of the main systems made from here on, for tests: an
  // output of their own, and whether the sound threads run (without them
  // the test steps the mixer). Null, the game's, is the SDL output.
  static void setSoundOutput(audio::DeviceFactory* factory, bool threads) {
    spSoundFactory = factory;
    sbSoundThreads = threads;
  }

  // The settings items' values as the property list reads and writes them;
  // a value outside the item's choices is refused.
  u32 getFrameRateMode() const { return u32(mFrameRateMode); }
  void setFrameRateMode(u32 v) { setFrameRate(v <= u32(kFrameRateVariable) ? s32(v) : -1); }
  u32 getShadowQuality() const { return u32(mShadowQuality); }
  // Stored and handed to the light linker.
  void setShadowQuality(u32 v);
  u32 getLODQuality() const { return u32(mLODQuality); }
  void setLODQuality(u32 v) {
    if (v <= 2) mLODQuality = s32(v);
  }

  s32 mFrameRateMode = kFrameRateVariable;

private:
  // The owned systems.
  sRender* mpRender = nullptr;
  sNoxTool* mpTool = nullptr;
  sUnit* mpUnit = nullptr;
  sResource* mpResource = nullptr;
  sNoxCamera* mpCamera = nullptr;
  sPad* mpPad = nullptr;
  sPrim* mpPrim = nullptr;
  sCollision* mpCollision = nullptr;
  sNoxLight* mpLight = nullptr;
  sShader* mpShader = nullptr;
  sSoundN* mpSound = nullptr;
  sCapture* mpCapture = nullptr;
  sNoxArea* mpArea = nullptr;
  sGpuParticle* mpGpuParticle = nullptr;
  sEffectVFR* mpEffectVFR = nullptr;
  sEffect* mpEffect = nullptr;  // the effect set system, beside the game's particle effect system
  sAI* mpAI = nullptr;
  sMouse* mpMouse = nullptr;
  sKeyboard* mpKeyboard = nullptr;
  sCursor* mpCursor = nullptr;
  sNoxVibration* mpNoxVibration = nullptr;
  sBenchmark* mpBenchmark = nullptr;
  sFps* mpFps = nullptr;
  sNoxSound* mpNoxSound = nullptr;
  sNoxSoundMan* mpNoxSoundMan = nullptr;
  sTransition* mpTransition = nullptr;
  sMessage* mpMessage = nullptr;
  sLayoutSpr* mpLayoutSpr = nullptr;
  sEventPlayer* mpEventPlayer = nullptr;
  sAreaHit* mpAreaHit = nullptr;
  sActionButton* mpActionButton = nullptr;
  sScenario* mpScenario = nullptr;
  sParameter* mpParameter = nullptr;
  sPlayer* mpPlayer = nullptr;
  sEnemy* mpEnemy = nullptr;
  sObjModel* mpObjModel = nullptr;
  sItem* mpItem = nullptr;
  sShell* mpShell = nullptr;
  sCubeMapInterp* mpCubeMapInterp = nullptr;
  sLightLinker* mpLightLinker = nullptr;
  sHavok* mpHavok = nullptr;
  sNoxNetwork* mpNetwork = nullptr;
  sNoxStorage* mpStorage = nullptr;
  sLoadMan* mpLoadMan = nullptr;
  sInfoMan* mpInfoMan = nullptr;
  sId* mpId = nullptr;
  cGameSys* mpGameSys = nullptr;
  cStartPosTable* mpStartPosTable = nullptr;
  bool mbOwnsHeaps = false;

  void trace(const char* step, const ZeObject* system);
  void moveSystem(cSystem* system);
  void createSystems();
  void registerItems();
  void configureAI();
  void configureScene();
  void destroySystems();
  template <class T>
  void destroy(T*& object);

  static TraceHook spLifeTraceHook;
  static void* spLifeTraceUser;
  static audio::DeviceFactory* spSoundFactory;
  static bool sbSoundThreads;

  TraceHook mpTraceHook = nullptr;
  void* mpTraceUser = nullptr;
};
