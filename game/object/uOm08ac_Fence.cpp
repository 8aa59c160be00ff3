// The falling fence's class record.
#include "game/object/uOm08ac_Fence.h"

ZE_DTI_DEFINE(uOm08ac_Fence, uObjModel, 0, uOm08ac_Fence::kKindId)
