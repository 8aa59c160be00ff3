// Player-bound rain: an effect on one player that starts and stops its rain
// by the area rain switch just above that player, and draws its particles
// faded as the player is faded in each view.
#pragma once

#include "game/view/effect/uNoxEffect.h"

class uEfPlRain : public uNoxEffect {
  ZE_DTI_DECLARE(uEfPlRain)
public:
  // The area test is made this far above the player.
  static constexpr f32 kTestRise = 100.0f;
  uEfPlRain() = default;
  void move() override;
  void draw(cTrans* context) override;
  // Draw types whose routines take the parent's view fade.
  static bool takesFade(u32 type);

  u8 mbRunning = 0;
  s32 mPlayer = -1;  // the player slot it follows, -1 none
};
