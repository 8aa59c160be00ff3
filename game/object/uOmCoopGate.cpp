// The co-op gate's class record.
#include "game/object/uOmCoopGate.h"

ZE_DTI_DEFINE(uOmCoopGate, uObjModel, 0, 0)
