#include "game/enemy/humanoid/em0b/uEm0b.h"

ZE_DTI_DEFINE(uEm0b, uEnemy, 0, uEm0b::kKindId)
