// Class records of the weapon kinds the physics passes test for.
#include "game/pawn/weapon/uWeapon.h"

#include "game/flow/param/sParameter.h"

ZE_DTI_DEFINE(uWeapon, uItem, 0, 0)
ZE_DTI_DEFINE(uWpLauncher, uWeapon, 0, 0)
ZE_DTI_DEFINE(uWpKnife, uWeapon, 0, 0)
ZE_DTI_DEFINE(uWp24, uWpKnife, 0, 0)
ZE_DTI_DEFINE(uWpStunrod, uWeapon, 0, 0)
ZE_DTI_DEFINE(uWpShell, uWeapon, 0, 0)
ZE_DTI_DEFINE(uWp83, uWpShell, 0, uWp83::kKindId)
ZE_DTI_DEFINE(uWp10, uWeapon, 0, uWp10::kKindId)
ZE_DTI_DEFINE(uWp29, uWeapon, 0, uWp29::kKindId)

s32 uWeapon::getRangeBand(const f32 (&thresholds)[2], f32 distance) {
  if (thresholds[1] != 0 && distance >= thresholds[1]) return 2;
  if (thresholds[0] != 0 && distance >= thresholds[0]) return 1;
  return 0;
}

s32 uWeapon::getRangeBand(f32 distance) const {
  // The kind id word 0x0701nn00 names weapon id 0x01nn.
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo((getDTI()->getId() >> 8) & 0xFFFFu);
  return row ? getRangeBand(row->mRange.mD, distance) : 0;
}
