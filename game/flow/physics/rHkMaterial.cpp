// Material resources: the class record.
#include "game/flow/physics/rHkMaterial.h"

ZE_DTI_DEFINE(rHkMaterial, cResource, 0, 0)
