// Class records of the object kinds named by class only.
#include "game/object/uOmNamed.h"

ZE_DTI_DEFINE_NOINSTANCE(uOm083f, uObjModel, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOm0840, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck, uObjModel, 0, 0)
