// An empty area.
#include "game/flow/aConvertBase.h"

ZE_DTI_DEFINE(aConvertBase, cArea, 0, 0)
