// The ObjAdjust object's class record.
#include "game/object/uOmObjAdjust.h"


ZE_DTI_DEFINE(uOmObjAdjust, uObjModel, 0, 0)
