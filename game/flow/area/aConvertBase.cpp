// An empty area.
#include "game/flow/area/aConvertBase.h"

ZE_DTI_DEFINE(aConvertBase, cArea, 0, 0)
