// A placed point light whose intensity pulses by a sine: its placement
// record gives the colour, the phase speed and the two factors.
#pragma once

#include "game/flow/script/scenario/cSetInfoObject.h"
#include "render/light/uPointLight.h"

class uLt00 : public uPointLight {
  ZE_DTI_DECLARE(uLt00)
public:
  uLt00() = default;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  // The point light's move, then one pulse step every frame while the
  // routine byte is 0 (it becomes 1) or 1.
  void move() override;

  cSetInfoLt00 mInfo;
  f32 mPhase = 0.0f;  // degrees
};
