// Navigation-mesh node pick-up: the class record.
#include "game/view/uNavMeshNodePickUp.h"

ZE_DTI_DEFINE(uNavMeshNodePickUp, cUnit, 0, 0)
