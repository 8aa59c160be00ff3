// The thrown-bomb kind: grenades and their kin. A bomb never fires and never
// fades near the camera; its fuse, linger and blast fields drive the flight
// and the explosion.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpBomb : public uWeapon {
  ZE_DTI_DECLARE(uWpBomb)
public:
  static constexpr u32 kBlastNodeNum = 4;

  uWpBomb();

  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override {}
  // Every view keeps the bomb fully shown.
  void updateViewFade() override;

  f32 mFuseTimer = 0.0f;
  f32 mLingerTimer = 0.0f;
  f32 mFuseLength = 0.0f;
  u32 mSpare = 0;
  f32 mLingerLength = 1.0f;
  u8 mbExploded = 0;
  u8 mSpareByte = 0;
  u8 mbBlastActive = 1;
  s32 mHitParam[kBlastNodeNum] = {-1, -1, -1, -1};  // HIT_PARAM entries of the blast's attack nodes
  s32 mAttack[kBlastNodeNum] = {};
  u32 mContactExplodeMask = 0;
};
