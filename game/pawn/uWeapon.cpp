// Class records of the weapon kinds the physics passes test for.
#include "game/pawn/uWeapon.h"

ZE_DTI_DEFINE(uWeapon, uPawn, 0, 0)
ZE_DTI_DEFINE(uWpKnife, uWeapon, 0, 0)
ZE_DTI_DEFINE(uWp24, uWpKnife, 0, 0)
ZE_DTI_DEFINE(uWpStunrod, uWeapon, 0, 0)
ZE_DTI_DEFINE(uWpShell, uWeapon, 0, 0)
