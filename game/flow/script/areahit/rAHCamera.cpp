// Area-hit camera lists: the class record.
#include "game/flow/manager/rAHCamera.h"

ZE_DTI_DEFINE(rAHCamera, cImageResource, 0, 0)
