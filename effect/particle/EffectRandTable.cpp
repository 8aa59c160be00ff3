// The tables' values, written by tools/effect/randtable.
#include "effect/particle/EffectRandTable.h"

#include "effect/set/uEffectEdit.h"

namespace EffectRandTable {
#include "effect/particle/EffectRandTable.inc"
}  // namespace EffectRandTable

const u32* uEffectEdit::sRandomWord = EffectRandTable::kWords;
const f32* uEffectEdit::sRandomUnit = EffectRandTable::kUnits;
