// Cube-map interpolation resources: the class record.
#include "game/view/rCubeMapInterp.h"

ZE_DTI_DEFINE(rCubeMapInterp, cImageResource, 0, 0)
