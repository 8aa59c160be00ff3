// The game's main system (start-up form): creates the systems that exist so
// far, in the game's order, registers its own settings and runs the frame.
#pragma once

#include "core/app/sMain.h"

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
class sEffect;
class sBenchmark;
class sHavok;

class sNoxMain : public sMain {
  ZE_DTI_DECLARE(sNoxMain)
public:
  enum : s32 { kFrameRate30, kFrameRate60, kFrameRateVariable };
  sNoxMain();
  ~sNoxMain() override;
  void move() override;  // the frame
  void setFrameRate(s32 choice);
  u32 jobThreadMain(JobThread* record) override;

  s32 mShadowQuality = 2;
  s32 mLOD = 2;
  s32 mJoint = 1;
  s32 mAdhesion = 1;
  s32 mFrameRate = kFrameRateVariable;
  u32 mFrameCount = 0;

private:
  sResource* mpResource = nullptr;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sPad* mpPad = nullptr;
  sMouse* mpMouse = nullptr;
  sKeyboard* mpKeyboard = nullptr;
  sCursor* mpCursor = nullptr;
  sPrim* mpPrim = nullptr;
  sCollision* mpCollision = nullptr;
  sHavok* mpHavok = nullptr;
  sSoundN* mpSound = nullptr;
  sEffect* mpEffect = nullptr;
  sBenchmark* mpBenchmark = nullptr;
  bool mbOwnsHeaps = false;
};
