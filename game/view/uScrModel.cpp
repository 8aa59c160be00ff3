// The scroll model's class record.
#include "game/view/uScrModel.h"

ZE_DTI_DEFINE(uScrModel, uModel, 0, 0)
