// The bow kind: every bow motion plays mirrored, and a bow hangs at the
// player's first item joint. It remembers the arrow it fires and the last
// holder motion it heard, to follow the draw.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpBow : public uWeapon {
  ZE_DTI_DECLARE(uWpBow)
public:
  uWpBow() {
    mbSymmetry = 1;
    mOption[0] = 1;
  }

  // The creak: sound entry 11 on the player holder at each new holder
  // motion other than the held draw (1306).
  static constexpr u32 kMotionDrawHeld = 1306;
  static constexpr s32 kSeCreak = 11;
  void moveActive() override;

  u32 mArrowId = 0;
  u32 mHolderMotion = kNoMotion;
};
