// The humanoid enemy's class record.
#include "game/enemy/humanoid/uEm10.h"

ZE_DTI_DEFINE(uEm10, uEnemy, 0, uEm10::kKindId)
