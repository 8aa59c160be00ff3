// Class records of the object kinds named by class only.
#include "game/object/uOmNamed.h"

ZE_DTI_DEFINE(uOm1303_S109_Truck, uObjModel, 0, 0)
