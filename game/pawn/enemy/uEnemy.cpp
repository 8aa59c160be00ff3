// The enemy base's class record.
#include "game/pawn/enemy/uEnemy.h"

ZE_DTI_DEFINE(uEnemy, uPawn, 0, 0)
