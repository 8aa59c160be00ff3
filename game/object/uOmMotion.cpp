// The moving stage object's class record.
#include "game/object/uOmMotion.h"

ZE_DTI_DEFINE(uOmMotion, uNoxModel, 0, 0)
