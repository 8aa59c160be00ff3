// The moving floor (an object players ride): its class record.
#include "game/object/uOm090d_Floor.h"

ZE_DTI_DEFINE(uOm090d_Floor, uObjModel, 0, uOm090d_Floor::kKindId)
