// The class records of the two humanoid enemies with neck fields.
#include "game/enemy/humanoid/uEm1d.h"

ZE_DTI_DEFINE(uEm1d, uEm10, 0, uEm1d::kKindId)
ZE_DTI_DEFINE(uEm1e, uEm10, 0, uEm1e::kKindId)
