// The chain unit's class record.
#include "render/model/uChain.h"

#include "render/model/uModel.h"

ZE_DTI_DEFINE(uChain, uCoord, 0, 0)
