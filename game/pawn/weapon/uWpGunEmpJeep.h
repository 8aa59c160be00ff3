// The vehicle-mounted guns: their camera block and the muzzle variant that
// chooses which shell they fire.
#pragma once

#include "game/pawn/weapon/uWpGunEmp.h"

class uWpGunEmpJeep : public uWpGunEmp {
  ZE_DTI_DECLARE(uWpGunEmpJeep)
public:
  static constexpr f32 kFovyDefault = 40.0f;

  uWpGunEmpJeep() = default;

  // The first operation after the weapon's: stores the muzzle variant.
  virtual void setMuzzleVariant(u8 variant) { mMuzzleVariant = variant; }

  ZeVector3 mCameraOfs[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  f32 mCameraFovy[2] = {kFovyDefault, kFovyDefault};
  ZeVector3 mCameraBase{0, 0, 0};
  cUnitRef<uCameraCtrl> mpJeepCamera;
  u8 mMuzzleVariant = 0;
  f32 mCameraZoom = 0.0f;
  f32 mPadZoom = 0.0f;
  u8 mAngleFlag = 0;
};
