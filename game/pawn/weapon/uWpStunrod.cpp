// The stun-rod kind's record.
#include "game/pawn/weapon/uWpStunrod.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpStunrod, uWeapon, ZeDTI::kAbstract, 0)
