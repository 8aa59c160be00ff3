// The boat (a moving object players ride): its class record.
#include "game/object/uOm1307_Boat.h"

ZE_DTI_DEFINE(uOm1307_Boat, uObjModel, 0, uOm1307_Boat::kKindId)
