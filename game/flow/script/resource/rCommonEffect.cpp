// The common-effect resource's record.
#include "game/flow/script/resource/rCommonEffect.h"

ZE_DTI_DEFINE(rCommonEffect, cResource, 0, 0)
