// The Area object's class record.
#include "game/object/uOmArea.h"


ZE_DTI_DEFINE(uOmArea, uObjModel, 0, 0)
