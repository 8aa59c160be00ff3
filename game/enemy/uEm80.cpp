// Record of enemy 80.
#include "game/enemy/uEm80.h"

ZE_DTI_DEFINE(uEm80, uEnemy, 0, uEm80::kKindId)
