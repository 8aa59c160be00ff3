// The work unit's class record.
#include "game/pawn/work/uWork.h"

ZE_DTI_DEFINE_NOINSTANCE(uWork, uNoxModel, 1, 0)
