// The game's haze: the engine haze without the clear of its frame copy, and
// with a camera-independent noise pass while mDisableCamera is set.
#pragma once

#include "render/filter/uHazeFilter.h"

class uNoxHazeFilter : public uHazeFilter {
  ZE_DTI_DECLARE(uNoxHazeFilter)
public:
  static constexpr u32 kUnitFlag = 0x10000;
  static constexpr const char* kNoxNoiseTechnique = "tQdNoxFilterVolumeNoise";

  uNoxHazeFilter();
  void registerProperties(ZePropertyList* list) override;
  void init() override {}
  void draw(cTrans* context) override { drawHaze(context, false); }

  bool mDisableCamera = true;

protected:
  void selectNoisePass(cTrans* context) override;
};
