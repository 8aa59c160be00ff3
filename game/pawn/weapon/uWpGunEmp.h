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

  // The user: the player who took the gun, held weakly. Taking sets the
  // player's fixed-gun and locked state bits; letting go clears them, at the
  // gun's exit point when asked. Each is journaled for the users' actions.
  void attachUser(uPlayer* player);
  void detachUser();
  void detachUserAtExit(s32 atExit);
  uPlayer* getUser() const;
  // The gun back at rest (mode 0: nobody uses it).
  virtual void resetGun(s32 mode) {
    mResetMode = mode;
    ++mResetCount;
  }
  static constexpr u32 kUserState = 0x80 | 0x4000;

  cUnitHandle mpUser;
  u32 mAttachCount = 0, mDetachCount = 0, mDetachAtExitCount = 0, mResetCount = 0;
  s32 mLastExitMode = -1, mResetMode = -1;
  // The yaw limit: the yaw a gun turning from `previous` to `current` keeps
  // within centre ± range (angles wrapped to [0, 2 pi), a turn of more than
  // pi counting the other way). A turn that crosses an edge stops there,
  // across yaw 0 as well; the edge is answered unwrapped (centre ± range).
  static f32 limitYaw(f32 centre, f32 range, f32 previous, f32 current);

  u32 mShellId[2] = {};
  ZeVector3 mLimitAngle{0, 0, 0};
  f32 mLimitRange = kLimitRangeDefault;
  f32 mTurretYaw = 0.0f;  // the turret joint's turn from its rest (radians)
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
