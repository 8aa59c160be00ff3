// The bottle carrier's class record.
#include "game/enemy/uOmRider2.h"

ZE_DTI_DEFINE(uOmRider2, uObjModel, 0, 0)
