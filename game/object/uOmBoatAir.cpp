// The hovercraft's class record.
#include "game/object/uOmBoatAir.h"

ZE_DTI_DEFINE(uOmBoatAir, uObjModel, 0, 0)
