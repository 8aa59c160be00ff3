// The game's environment map: the engine environment map started from the
// baked interpolation cube, with no per-frame bookkeeping of its own, the
// first level of each blur range included when mBlurMip0 is set, and its
// cycle counted 0, 1, 2, 0, ...
#pragma once

#include "render/env/uEnvMap.h"

class uNoxEnvMap : public uEnvMap {
  ZE_DTI_DECLARE(uNoxEnvMap)
public:
  static constexpr const char* kBakedCubePath = "tool\\bake\\QdCubeInterp";
  static constexpr u32 kFlagGameEnv = 0x10000;
  static constexpr u32 kCycleWrap = 3;

  uNoxEnvMap();
  void registerProperties(ZePropertyList* list) override;
  // The baked cube, when no cube is set yet; without the file the unit has
  // no cube and draws nothing, as the engine unit does.
  void init() override;
  void move() override {}
  void draw(cTrans* context) override;

  bool mBlurMip0 = true;
};
