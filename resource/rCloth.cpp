// The cloth definition's class record.
#include "resource/rCloth.h"

ZE_DTI_DEFINE(rCloth, cResource, 0, 0)
