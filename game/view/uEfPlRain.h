// Player-bound rain effect: plays its effect list on a joint of one player,
// so the rain follows that player.
#pragma once

#include "effect/uEffectVFR.h"

class uEfPlRain : public uEffectVFR {
  ZE_DTI_DECLARE(uEfPlRain)
public:
  uEfPlRain() = default;

  u8 mViewport = 0;
  u8 mMode = 0;
  s32 mPlayer = -1;  // player slot it follows
};
