// The elevator's class record.
#include "game/object/uOmElevator.h"

ZE_DTI_DEFINE(uOmElevator, uObjModel, 0, 0)
