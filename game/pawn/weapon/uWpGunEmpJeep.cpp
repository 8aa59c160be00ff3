// The vehicle-mounted guns' record.
#include "game/pawn/weapon/uWpGunEmpJeep.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpJeep, uWpGunEmp, ZeDTI::kAbstract, 0)
