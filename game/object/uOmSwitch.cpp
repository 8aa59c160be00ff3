// The lever and pulley switches' and the stage truck's class records.
#include "game/object/uOmSwitch.h"

ZE_DTI_DEFINE(uOmSwitch, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOm1303_Truck, uObjModel, 0, 0)
