// The shape-blend state's class record.
#include "render/model/cShape.h"

ZE_DTI_DEFINE(cShape, ZeObject, 0, 0)
