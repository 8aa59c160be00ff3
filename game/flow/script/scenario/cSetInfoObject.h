// Placement record of the pulsing point light: its colour and how its
// intensity swings (degrees of phase per frame, between a low and a high
// factor).
#pragma once

#include "game/flow/script/scenario/cSetInfo.h"

class cSetInfoLt00 : public cSetInfo {
  ZE_DTI_DECLARE(cSetInfoLt00)
public:
  cSetInfoLt00() = default;
  void registerProperties(ZePropertyList* list) override;

  ZeVector4 mDiffuseColor{1, 1, 1, 1};
  f32 mIntensitySpeed = 30.0f;
  f32 mIntensityMin = 1.0f;
  f32 mIntensityMax = 2.0f;
};
