// The LoadItem object's class record.
#include "game/object/uOmLoadItem.h"


ZE_DTI_DEFINE(uOmLoadItem, uObjModel, 0, 0)
