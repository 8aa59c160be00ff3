// The mounted-gun kind's record.
#include "game/pawn/weapon/uWpGunEmp.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmp, uWeapon, ZeDTI::kAbstract, 0)
