// The pawn base's class record and life.
#include "game/pawn/work/uPawn.h"

#include <algorithm>

ZE_DTI_DEFINE_NOINSTANCE(uPawn, uWork, 1, 0)

void uPawn::setLife(s32 n) { mLife = s16(std::clamp<s32>(n, -32768, 32767)); }
