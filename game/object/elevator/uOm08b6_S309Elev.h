// Stage 309's rising elevator: the generic cage's cycle with its own rise
// as action 4. The riders are held, the cage plays its start and ride
// motions, the screen fades out, and the cage reappears at height 2000
// (its x and z kept) as the screen fades in; then the players ride off.
#pragma once

#include "game/object/uOmElevator.h"

class uOm08b6_S309Elev : public uOmElevator {
  ZE_DTI_DECLARE(uOm08b6_S309Elev)
public:
  static constexpr f32 kRiseHeight = 2000.0f, kFadeSec = 1.0f;
  static constexpr s32 kFadeArgument = 32;
  class cActRise : public cActBase {
    ZE_DTI_DECLARE(cActRise)
  public:
    void move() override;
    f32 mTimer = 0.0f;
  };
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }
  const ActionRow* getActionTable() override;
};
