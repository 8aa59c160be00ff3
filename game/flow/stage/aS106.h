// Stage 106: the free camera of the camera line starts over the yard,
// looking at its far end.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/stage/aStageRows.h"

class aS106 : public aStageShell {
  ZE_DTI_DECLARE(aS106)
public:
  static constexpr u32 kCameraLine = 8;
  static constexpr ZeVector3 kCameraPos{4100.0f, 4800.0f, -3100.0f};
  static constexpr ZeVector3 kCameraTarget{6700.0f, 0.0f, -5100.0f};

  aS106() : aStageShell(106) {}
  void setupEnd() override;
};
