// Class record of the armed jeep.
#include "game/object/uOmJeep.h"

ZE_DTI_DEFINE(uOmJeep, uObjModel, 0, 0)
