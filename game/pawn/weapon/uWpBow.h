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
  // Looses an arrow (a projectile unit of `mArrowId`) from joint 8, aimed by
  // the mouse within 20 degrees, drifting with the holder's motion.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override { fireArrow(entry); }
  // The shot itself: the arrow loosed (null when none was).
  uWeapon* fireArrow(cItem* entry);
  static constexpr s32 kJointArrow = 8;
  static constexpr f32 kArrowBack = 72.0f;  // the nock lies this far back along the joint's X

  u32 mArrowId = 0;
  u32 mHolderMotion = kNoMotion;
};
