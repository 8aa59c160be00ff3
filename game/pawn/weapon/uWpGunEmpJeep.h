// The vehicle-mounted guns: their camera block and the muzzle variant that
// chooses which shell they fire.
#pragma once

#include "game/pawn/weapon/uWpGunEmp.h"

class uCameraVehicle;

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

  // ---- Users (the vehicle object hands its player over).
  static constexpr u8 kReqBound = 0x1;
  static constexpr u32 kUserStateJeep = 0x4000 | 0x40;
  static constexpr s32 kPlActOnGun = 109;
  // Bound as a stand gun binds, riding joint 1 of the second vehicle gun
  // (0 of the others), request bit 0 set.
  void bindVehicleUser(uPlayer* player);
  // Bound unless already, the camera bound, on-gun state bits, action 109
  // for the player and 19 for the gun.
  void setVehicleUser(uPlayer* player);
  // The player leaves where it sits; action 0 unless silent.
  using uWpGunEmp::detachUser;
  void detachUser(uPlayer* player, bool silent);
  // The chase camera's offsets and field of view by stage, weapon and user.
  void bindCamera(uPlayer* player);
  // The vehicle's use of the gun: mode 0 rides the vehicle (gun action 327),
  // mode 1 stands alone (gun action 306). Named apart from the unit's
  // routine setter, which every unit has.
  static constexpr s32 kActModeRide = 327, kActModeStand = 306;
  void setGunMode(s32 mode);
  // Each frame of the vehicle: a user who left play or the gun lets it go.
  void updateUser();

  // The bound camera's pitch input: the gun's up-aim weight, or its down-aim
  // weight negated while only that one is positive.
  f32 getPitchInput() const;
  static constexpr u32 kLayerAimUp = 1, kLayerAimDown = 2;
  // The player's own zoom: the pad's stick maximum, the mouse user's keys
  // (game actions 19 and 20) and the share a full input moves in a second.
  static constexpr f32 kStickMax = 32767.0f;
  static constexpr s32 kKeyZoomIn = 19, kKeyZoomOut = 20;
  static constexpr f32 kPadZoomPerSecond = 1.0f;
  // The zoom's field of view (the split-view pair in a split view) and the
  // offsets handed to the vehicle camera.
  void handZoomTo(uCameraVehicle& camera, f32 zoom) const;

  // The alive routine's start: the weapon's, then the placed hook.
  void aliveStart() override;
  // Placed in the stage: push-out on, every node active, the previous
  // position and frame time taken.
  virtual void onPlaced();
  void preDelete() override;
  void moveActive() override;
  // A shell carried along with the vehicle's speed.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override;
  static constexpr f32 kMinFrameTime = 1.0e-5f;

  ZeVector3 mCameraOfs[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  f32 mCameraFovy[2] = {kFovyDefault, kFovyDefault};
  ZeVector3 mCameraBase{0, 0, 0};
  u8 mMuzzleVariant = 0;
  f32 mCameraZoom = 0.0f;
  f32 mPadZoom = 0.0f;
  u8 mAngleFlag = 0;
  ZeVector3 mCameraOfsDual[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  f32 mCameraFovyDual[2] = {kFovyDefault, kFovyDefault};
  cUnitHandle mpChaseTarget;  // set by the vehicle object
  ZeVector3 mPrevPos{0, 0, 0};
  f32 mPrevFrameTime = kMinFrameTime;
  ZeVector3 mGunVelocity{0, 0, 0};
};
