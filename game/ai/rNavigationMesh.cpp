// Navigation mesh resources: the class record.
#include "game/ai/rNavigationMesh.h"

ZE_DTI_DEFINE(rNavigationMesh, cImageResource, 0, 0)
