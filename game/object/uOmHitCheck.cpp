// The HitCheck object's class record.
#include "game/object/uOmHitCheck.h"


ZE_DTI_DEFINE(uOmHitCheck, uObjModel, 0, 0)
