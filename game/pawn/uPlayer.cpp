// The player pawn's class record and its marker units'.
#include "game/pawn/uPlayer.h"

ZE_DTI_DEFINE(uPlayer, uPawn, 0, 0)
ZE_DTI_DEFINE(uBefPlayer, uCoord, 0, 0)
ZE_DTI_DEFINE(uAftPlayer, uCoord, 0, 0)
