// The bow kind's record.
#include "game/pawn/weapon/uWpBow.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpBow, uWeapon, ZeDTI::kAbstract, 0)
