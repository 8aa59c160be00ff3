// The effect units' fixed random tables: 4,096 words and 4,096 floats
// strictly inside (0, 1) on the six-decimal grid, read by index (the low 12
// bits of a running counter). Fixed data, so effects play alike on every
// machine; uEffectEdit::sRandomWord and sRandomUnit point at them, and
// tests point those at tables of their own.
#pragma once

#include "core/ZeTypes.h"

namespace EffectRandTable {
constexpr u32 kSize = 4096;
constexpr u32 kMask = kSize - 1;
extern const u32 kWords[kSize];
extern const f32 kUnits[kSize];
}  // namespace EffectRandTable
