// Class record of the pooled shell unit.
#include "game/pawn/weapon/uWpShellCommon.h"

ZE_DTI_DEFINE(uWpShellCommon, uWeapon, 0, uWpShellCommon::kKindId)
