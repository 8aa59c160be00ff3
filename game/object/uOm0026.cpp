#include "game/object/uOm0026.h"

ZE_DTI_DEFINE(uOm0026, uObjModel, 0, uOm0026::kKindId)
