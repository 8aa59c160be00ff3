// The projectile kind's record.
#include "game/pawn/weapon/uWpShell.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpShell, uWeapon, ZeDTI::kAbstract, 0)
