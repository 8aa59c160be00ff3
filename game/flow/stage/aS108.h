// Stage 108, the square: a mounted gun set up by story progress, four
// buildings that stand in for their wall parts, the glass wall and the
// window rows whose breaking plays the crowd's calls, the co-op flag the
// host re-sends, and the joke prop put back.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/stage/aStageRows.h"

class cScenarioArg;

class aS108 : public aStageShell {
  ZE_DTI_DECLARE(aS108)
public:
  static constexpr s32 kGunProgress = 3320;
  static constexpr u32 kGunLine = 12;
  static constexpr ZeVector3 kGunPos{-6003.0f, 76.0f, -3246.0f};
  static constexpr f32 kPi = 3.14159265358979f;
  static constexpr ZeVector3 kGunAngle{0.0f, kPi / 3.0f, 0.0f};
  static constexpr f32 kGunRange = 2.0f * kPi / 3.0f;
  // The buildings (2, 0) #83-86 and their stage-collision keys.
  static constexpr u32 kBuildingNum = 4;
  static constexpr s32 kBuildingSet[kBuildingNum] = {83, 84, 85, 86};
  static constexpr u32 kBuildingKey[kBuildingNum] = {4, 5, 3, 2};
  // The glass wall (2, 0) #15 and the window pairs (11, 12) … (25, 26) with
  // the stage sound request each plays once.
  static constexpr s32 kGlassSet = 15, kGlassAction = 2;
  static constexpr u32 kWindowPairNum = 8;
  static constexpr s32 kFirstWindowSet = 11;
  static constexpr s32 kWindowSound[kWindowPairNum] = {33, 32, 31, 30, 29, 26, 25, 24};
  // The co-op box (2, 0) #87: pushed to its rectangle's edge, it plays its
  // event motion (list 15, index 0x40) and goes.
  static constexpr s32 kBoxSet = 87, kBoxUseMode = 8;
  static constexpr s32 kBoxRanges[4] = {-7335, -11430, -7504, -11569};
  static constexpr u32 kBoxEffect = 3, kBoxMotion = 3904, kBoxMotionAttributes = 4;
  // The flag the host sends again, and the joke prop.
  static constexpr u32 kSyncFlag = 4;
  static constexpr s32 kJokeSet = 90;

  aS108() : aStageShell(108) {}
  void update() override;

  static s32 checkBuildings(cScenarioArg* arg);
  static s32 checkWindows(cScenarioArg* arg);

private:
  void createGun();
  void updateBox();
  void updateSync();
};
