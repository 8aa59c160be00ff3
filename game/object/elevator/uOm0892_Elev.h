// The generic elevator with its own cage (object 0x0892): another ride
// prompt word and a fixed ride camera set at init; everything else is the
// generic elevator's.
#pragma once

#include "game/object/uOmElevator.h"

class uOm0892_Elev : public uOmElevator {
  ZE_DTI_DECLARE(uOm0892_Elev)
public:
  static constexpr u32 kKindId = 0x0608b083u;
  static constexpr s32 kButtonRide = 143;
  static constexpr f32 kCameraFov = 45.0f;
  void init() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 6; }
  s32 getBoardButton() const override { return kButtonRide; }
};
