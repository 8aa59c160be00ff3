// The vehicle-mounted guns: their camera block and the muzzle variant that
// chooses which shell they fire.
#pragma once

#include "game/pawn/weapon/uWpGunEmp.h"

class uWpGunEmpJeep : public uWpGunEmp {
  ZE_DTI_DECLARE(uWpGunEmpJeep)
public:
  static constexpr f32 kFovyDefault = 40.0f;

  uWpGunEmpJeep() = default;

  // Zoom of the chase camera: the distance's share (0 at 600, 1 at 2,000)
  // and the player's own share from the stick (input beyond 0.3 x max
  // counts; a maximum of 0 or less gives none), clamped so the total stays
  // in [0, bound]; with `mAngleFlag` the bound narrows beyond 140 degrees of
  // yaw. Stores both shares and answers the total.
  f32 updateZoom(f32 distance, f32 input, f32 inputMax, f32 rate, bool inputOn, f32 yawDegrees);
  static f32 zoomOfDistance(f32 distance);
  // The per-frame yaw of a timed turn of `units` (16-bit angle units) over
  // `frames` frames; frames at most 1 turn it at once.
  static f32 turnStepOf(s32 units, s32 frames);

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
