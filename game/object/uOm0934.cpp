// Placed object 0x0934's record.
#include "game/object/uOm0934.h"

ZE_DTI_DEFINE(uOm0934, uObjModel, 0, 0)
