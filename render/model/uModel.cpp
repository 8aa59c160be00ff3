#include "render/model/uModel.h"

ZE_DTI_DEFINE(uModel, uCoord, 0, 0)
