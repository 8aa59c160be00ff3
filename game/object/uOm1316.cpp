// The backup helicopters' base record.
#include "game/object/uOm1316.h"

ZE_DTI_DEFINE_NOINSTANCE(uOm1316, uObjModel, 1, 0)
