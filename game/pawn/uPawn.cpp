// The pawn base's class record.
#include "game/pawn/uPawn.h"

ZE_DTI_DEFINE_NOINSTANCE(uPawn, uModel, 1, 0)
