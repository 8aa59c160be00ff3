// The player pawn's class record.
#include "game/pawn/uPlayer.h"

ZE_DTI_DEFINE(uPlayer, uPawn, 0, 0)
