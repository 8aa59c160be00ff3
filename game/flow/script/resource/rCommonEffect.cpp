// The common-effect resource's record.
#include "game/flow/script/rCommonEffect.h"

ZE_DTI_DEFINE(rCommonEffect, cResource, 0, 0)
