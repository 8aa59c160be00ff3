// Records of the two empty weapon helper classes.
#include "game/pawn/weapon/uWeaponSub.h"

ZE_DTI_DEFINE(uWeaponSub, ZeObject, 0, 0)
ZE_DTI_DEFINE(uWeaponEnemySub, ZeObject, 0, 0)
