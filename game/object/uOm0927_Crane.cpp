// The harbour crane's class record.
#include "game/object/uOm0927_Crane.h"

ZE_DTI_DEFINE(uOm0927_Crane, uObjModel, 0, uOm0927_Crane::kKindId)
