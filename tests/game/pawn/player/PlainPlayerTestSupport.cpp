// The fixtures' plain player class record.
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

ZE_DTI_DEFINE(tPlainPlayer, uPlayer, 0, 0)
