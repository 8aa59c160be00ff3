// Text settings tables: the class record.
#include "game/flow/script/resource/rIni.h"

ZE_DTI_DEFINE(rIni, cResource, 0, 0)
