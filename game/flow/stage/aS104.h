// Stage 104, the truck yard: the test truck's tuning, the gate that opens by
// story progress, and the players' cameras handed to the run-over scene.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "game/flow/stage/aStageRows.h"

class aS104 : public aStageShell {
  ZE_DTI_DECLARE(aS104)
public:
  // The start's collision parts: part 16 of slot 0 and part 1 of slot 1 off.
  static constexpr u32 kStartPartA = 16, kStartPartB = 1;
  // The units of this move line loaded from the skid-mark model show all parts.
  static constexpr u32 kEffectLine = 20;
  static constexpr const char* kEffectModel = "effect\\mod\\004c\\md004c";
  // The gate (2, 0) #164 opens from this progress on.
  static constexpr s32 kGateSet = 164, kGateProgress = 2219, kGateAction = 3;
  // The run-over scene waits for this game flag.
  static constexpr u32 kSceneFlag = 64;

  aS104() : aStageShell(104) {}
  void registerProperties(ZePropertyList* list) override;
  void start() override;
  void update() override;

  // "CameraPos": the camera offset carried into player 0's world frame (the
  // offset itself without player 0), and back for a write.
  const ZeVector3* getCameraPos(ZeVector3* out);
  void setCameraPos(const ZeVector3& pos);
  // The point p in the frame of m: p x inverse(m); the identity stands in
  // for a matrix without an inverse.
  static ZeVector3 untransformPoint(const ZeMatrix& m, const ZeVector3& p);

  f32 mTestTruckSpeed = 0.8f;
  f32 mTestTruckEvent = 3.0f;
  s16 mTruckLife = 10000;
  s16 mDriverLife = 500;
  ZeVector3 mCameraOffset{0.0f, 500.0f, -700.0f};

private:
  void updateGate();
  void updateRunOver();
};
