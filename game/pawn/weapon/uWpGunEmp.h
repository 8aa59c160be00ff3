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

  // ---- What every mounted gun shares for its user.
  // The chase camera's offsets, base and field of view a gun gives its user
  // (user 0 or any other slot); `dual` the split-view set of stage 111.
  struct CameraSet {
    ZeVector3 mOfs[3];
    ZeVector3 mBase;
    f32 mFovy[2];
  };
  static CameraSet getCameraSet(u32 weaponId, s32 user, s32 stage);
  static CameraSet getDualCameraSet(s32 user);
  // Binds the player: the gun into its inventory slot 10 and equipped, the
  // gun its holder, the player riding joint `joint` of the gun; the user's
  // slot into request bits 4-5 and `usedBit` set.
  void bindUserPlayer(uPlayer* player, s32 joint, u8 usedBit);
  // The user's camera on a gun with a camera of its own (stages 111 and 205
  // for stand guns; always for vehicles): the bound flag, and in a bound
  // camera the user's slot and option kept; the user's vehicle camera takes
  // the gun with the set's offsets and fields of view (stage 111 also the
  // user to follow, and the gun's yaw; stage 205 clears the release flag).
  void bindCameraUser(uPlayer* player, const CameraSet& set);
  // The user's vehicle camera reset and registered (priority 3) with the
  // gun, the entry's user value and start point, the three offsets as its
  // eye offsets, the two fields of view and the blend words (offset blend
  // 0, translation smoothing 0.9, offset smoothing 0.3).
  void handCameraOver(uPlayer* player, const ZeVector3 (&ofs)[3], const f32 (&fovy)[2]);
  // The entry removed from the bound controller (stage 205 marks the camera
  // released first).
  void takeCameraBack();
  static constexpr s32 kCameraUserValue = 101;
  static constexpr ZeVector3 kCameraStartPos{0, 0, 7000};
  static constexpr f32 kCameraTransSmooth = 0.9f, kCameraOffsetSmooth = 0.3f;
  // The player leaves the gun: the request bits cleared, the player put 100
  // behind a parented gun at its own height (unless silent), its gun state
  // bits `stateBits` cleared, action 0 unless silent; the gun back to action 5.
  void releaseUser(uPlayer* player, bool silent, u32 stateBits, u8 requestBits);
  static constexpr f32 kReleaseBehind = 100.0f;
  static constexpr s32 kStageCameraVehicle = 111, kStageCameraFixed = 205;
  static constexpr u8 kReqUserShift = 4, kReqUserMask = 0x30;
  // The live game's stage number (0 without the information manager).
  static s32 liveStage();
  // A point `behind` units behind the gun (along its yaw + pi), at `height`,
  // or the current point kept when either coordinate leaves ±1e8.
  ZeVector3 pointBehind(f32 behind, f32 height, const ZeVector3& keep) const;

  static constexpr f32 kVehicleStageYaw = 2.9321532f;

  cUnitHandle mpUser;
  u32 mAttachCount = 0, mDetachCount = 0, mDetachAtExitCount = 0, mResetCount = 0;
  s32 mLastExitMode = -1, mResetMode = -1;
  // The yaw limit: the yaw a gun turning from `previous` to `current` keeps
  // within centre ± range (angles wrapped to [0, 2 pi), a turn of more than
  // pi counting the other way). A turn that crosses an edge stops there,
  // across yaw 0 as well; the edge is answered unwrapped (centre ± range).
  static f32 limitYaw(f32 centre, f32 range, f32 previous, f32 current);

  // The heat look, every active step while the effects are on: the
  // overheat effect while overheated, else smoke for 0.5 s after the heat
  // was above 0.7. Variant B when bit 0 of the holding player's option byte
  // (the low byte of its option word) is set.
  void updateHeatEffects();
  static constexpr f32 kSmokeHeat = 0.7f, kSmokeHold = 0.5f;
  static constexpr s32 kSeOverheat = 30;
  static constexpr s32 kSeOverheatByView[3] = {83, 483, 283};

  // Constructor helpers of the per-id guns.
  void setHeatTimers(const f32 (&up)[kHeatColumnNum], const f32 (&overheat)[kHeatColumnNum],
                     const f32 (&normal)[kHeatColumnNum]);
  void setHeatEffects(u32 effectNo, u32 overheatA, u32 overheatB, u32 smokeA, u32 smokeB, s32 seOption);
  // Barrel sounds 20-22 and 35-37, their loop every 0.5 s.
  void setGunBarrelSounds();

  u32 mShellId[2] = {};
  ZeVector3 mLimitAngle{0, 0, 0};
  f32 mLimitRange = kLimitRangeDefault;
  f32 mTurretYaw = 0.0f;  // the turret joint's turn from its rest (radians)
  cUnitRef<uCameraCtrl> mpGunCamera;
  u8 mbCameraBound = 0;
  u8 mbMouseAim = 0;
  s32 mUserNo = 0;
  s32 mUserOption = 0;
  s32 mOverheatEffect = 0;
  s32 mSmokeEffect = 0;
  u32 mOverheatEffectNo = kHeatEffectNo;
  u32 mSmokeEffectNo = kHeatEffectNo;
  u32 mOverheatVariant[2] = {1, 3};
  u32 mSmokeVariant[2] = {4, 5};
  s32 mEffectSeOption = 0;
  f32 mSmokeTimer = 0.0f;
  u8 mbEffectsOn = 0;
};
