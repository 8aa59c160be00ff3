// The blade kind: knives and long blades. A knife never shoots; it keeps the
// wound effect it last left on a struck enemy, and draws after the holder so
// the blade shows in front of the hand.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpKnife : public uWeapon {
  ZE_DTI_DECLARE(uWpKnife)
public:
  static constexpr s32 kDrawOrder = 20;
  static constexpr f32 kHitEffectReload = 0.3f;

  uWpKnife();
  // Ends the wound effect it still has.
  ~uWpKnife() override;

  void init() override;
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override {}

  // The knife's own ready motion while its player takes it in hand; the
  // knife keeps the last one asked for (its motions come with the blades'
  // behaviour).
  virtual void playReadyMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    mReadyMotion = no;
    ++mReadyMotionCount;
  }

  s32 mWoundEffect = 0;  // 0: none
  u8 mbKept = 0;  // the player keeps the knife out after its action
  u32 mReadyMotion = 0;
  u32 mReadyMotionCount = 0;
};
