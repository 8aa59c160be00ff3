#include "game/enemy/humanoid/em0c/uEm0c.h"

ZE_DTI_DEFINE(uEm0c, uEnemy, 0, uEm0c::kKindId)
