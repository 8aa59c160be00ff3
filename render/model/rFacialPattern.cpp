// Facial pattern tables: the class record.
#include "render/model/rFacialPattern.h"

ZE_DTI_DEFINE(rFacialPattern, cImageResource, 0, 0)
