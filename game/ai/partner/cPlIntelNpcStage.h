// The partner AI's stage think record, held by a player's control unit: the
// stage-specific behaviour of a computer partner. This form keeps what its
// set-up was given; the behaviour itself is the partner AI's.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class uPlayer;
class uPlIntel;

class cPlIntelNpcStage : public ZeObject {
  ZE_DTI_DECLARE(cPlIntelNpcStage)
public:
  cPlIntelNpcStage() = default;
  // Prepares the stage behaviour for that player.
  virtual void setup(uPlayer* player, uPlIntel* intel);
  cUnitRef<uPlayer> mpPlayer;
  u32 mSetupCount = 0;
};
