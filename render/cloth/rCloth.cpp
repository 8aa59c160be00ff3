// The cloth definition's class record.
#include "render/cloth/rCloth.h"

ZE_DTI_DEFINE(rCloth, cResource, 0, 0)
