// The backup helicopters' base object (the free-flying and the
// point-following kinds derive from it): the gunner and gun helpers both
// kinds make, and the resources routed to them.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"

class uOmHeli_Opt;

class uOmBackupHeliBase : public uObjModel {
  ZE_DTI_DECLARE(uOmBackupHeliBase)
public:
  ~uOmBackupHeliBase() override;
  // The helpers (the gunner on move line 12, the gun on 13, both kept from
  // being killed), the resources, the gunner in the door waiting, the gun
  // on its joint 9, the actions, action 0, the rotor motion on layer 1.
  void initHeli(u32 rotorMotion);
  // The gunner's and gun's models, their motions and the gun's montage go
  // to the helpers; the rest to the object.
  bool setResource(cResource* resource, s32 index) override;
  // The helpers are let go and killed; the actions end.
  void destroyHeli();
  uOmHeli_Opt* getGunner() const;
  uOmHeli_Opt* getGun() const;
  // The world position of the gun's muzzle (its joint 1), the helicopter's
  // own position without a gun.
  ZeVector3 getMuzzlePos();
  // A shell (kind 7, id 324) from the muzzle toward `target`; null when none
  // could be made.
  class uItem* fireShell(const ZeVector3& target);
  // The shell's angles from `from` toward `target`: (0, yaw + pi/2, -pitch).
  static ZeVector3 shellAngle(const ZeVector3& from, const ZeVector3& target);

  static constexpr ZeVector3 gunnerPos() { return ZeVector3(100, -375, 105); }
  static constexpr f32 kGunnerYaw = 1.5707964f;
  static constexpr s32 kGunJoint = 9, kMuzzleJoint = 1;
  static constexpr u32 kGunnerLine = 12, kGunLine = 13;
  static constexpr u32 kShellKind = 7, kShellId = 324;
  static constexpr f32 kAttackSec = 3.0f;
  static constexpr u32 kGunMontageVariant = 1;
  static constexpr u8 kModelDrawByte = 64;
  // The gunner: ready to shoot; the helicopter: the shot leaves now.
  u8 mbShootFlag = 0;
  u8 mModelDrawByte = 0;
  cUnitHandle mpGunner;
  cUnitHandle mpGun;
};
