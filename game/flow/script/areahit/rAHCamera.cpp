// Area-hit camera lists: the class record.
#include "game/flow/script/areahit/rAHCamera.h"

ZE_DTI_DEFINE(rAHCamera, cImageResource, 0, 0)
