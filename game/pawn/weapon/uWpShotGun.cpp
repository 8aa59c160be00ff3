// The shotgun kind's record and spread properties.
#include "game/pawn/weapon/uWpShotGun.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpShotGun, uWeapon, ZeDTI::kAbstract, 0)

void uWpShotGun::registerProperties(ZePropertyList* list) {
  uWeapon::registerProperties(list);
  list->addMember(this, "SHOT_GUN_RANGE", ZeProperty::kF32, &SHOT_GUN_RANGE);
  list->addMember(this, "SHOT_GUN_OFFSET", ZeProperty::kF32, &SHOT_GUN_OFFSET);
  list->addMember(this, "SHOT_GUN_X_HOSEI", ZeProperty::kF32, &SHOT_GUN_X_HOSEI);
  list->addMember(this, "SHOT_GUN_Y_HOSEI", ZeProperty::kF32, &SHOT_GUN_Y_HOSEI);
  list->addMember(this, "SHOT_GUN_Z_OFFSET", ZeProperty::kF32, &SHOT_GUN_Z_OFFSET);
  list->addMember(this, "SHOT_NUM", ZeProperty::kS32, &SHOT_NUM);
  list->addMember(this, "RAND_RATE", ZeProperty::kF32, &RAND_RATE);
  list->addMember(this, "RAND_BASE", ZeProperty::kF32, &RAND_BASE);
  list->addMember(this, "HIT_RADIUS", ZeProperty::kF32, &HIT_RADIUS);
}
