// The mounted-gun kind: guns on stands and vehicles that a player (or an
// enemy) takes over. It carries the shell ids, the yaw limit, the user and
// camera binding and the overheat and smoke effects.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/weapon/uWeapon.h"

class uCameraCtrl;

class uWpGunEmp : public uWeapon {
  ZE_DTI_DECLARE(uWpGunEmp)
public:
  static constexpr f32 kLimitRangeDefault = 1.7453293f;  // 100 degrees
  static constexpr u32 kHeatEffectNo = 45;

  uWpGunEmp() = default;

  // The yaw limit: the yaw a gun turning from `previous` to `current` keeps
  // within centre ± range (angles wrapped to [0, 2 pi), a turn of more than
  // pi counting the other way). A turn that crosses an edge stops there,
  // across yaw 0 as well; the edge is answered unwrapped (centre ± range).
  static f32 limitYaw(f32 centre, f32 range, f32 previous, f32 current);

  u32 mShellId[2] = {};
  ZeVector3 mLimitAngle{0, 0, 0};
  f32 mLimitRange = kLimitRangeDefault;
  cUnitRef<uCameraCtrl> mpGunCamera;
  u8 mbCameraBound = 0;
  s32 mUserNo = 0;
  s32 mUserOption = 0;
  s32 mOverheatEffect = 0;
  s32 mSmokeEffect = 0;
  u32 mOverheatEffectNo = kHeatEffectNo;
  u32 mSmokeEffectNo = kHeatEffectNo;
  u32 mOverheatVariant[2] = {1, 3};
  u32 mSmokeVariant[2] = {4, 5};
  s32 mEffectSeOption = 0;
  u8 mbEffectsOn = 0;
};
