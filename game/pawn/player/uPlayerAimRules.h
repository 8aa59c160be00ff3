// What the player's view and weapon-aim steps share: the weapon id range,
// the degree factor of the aim tables, the aiming status bits, and the
// muzzle joints and laser axis of a weapon unit.
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"

namespace plaim {
inline constexpr f32 kDegToRad = 0.017453292f;
inline constexpr u32 kStatusAimA = 0x4, kStatusAimB = 0x8;
inline bool isWeaponId(u32 id) { return id >= 0x100 && id <= 0x1ff; }
// The muzzle joint (17 on the class of weapon 0x130, else 100) and the joint
// the laser starts from (103 when the unit has it, else the muzzle).
inline constexpr u32 kMuzzleClassShort = 0x130;
inline constexpr s32 kMuzzleJointShort = 17, kMuzzleJoint = 100, kLaserJoint = 103;
// The laser's line of `length` in the muzzle joint's space by the weapon
// row's laser direction: 1 along +z, 2 along -z, anything else along -x.
inline ZeVector3 laserAxis(u32 laserDir, f32 length) {
  return laserDir == 1   ? ZeVector3(0, 0, length)
         : laserDir == 2 ? ZeVector3(0, 0, -length)
                         : ZeVector3(-length, 0, 0);
}
}  // namespace plaim
