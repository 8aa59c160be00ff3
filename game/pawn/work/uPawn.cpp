// The pawn base's class record and life.
#include "game/pawn/work/uPawn.h"

#include <algorithm>

ZE_DTI_DEFINE_NOINSTANCE(uPawn, uWork, 1, 0)

uPawn::uPawn() {
  for (u32 v = 0; v < kFadeViewNum; ++v) applyViewValues(s32(v), 1.0f);
}

// Both holders let go before the table goes, so no holder outlives its action.
uPawn::~uPawn() { clearActions(); }

void uPawn::setLife(s32 n) { mLife = s16(std::clamp<s32>(n, -32768, 32767)); }
