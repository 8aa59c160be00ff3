// The draw context's test of a four-float parameter against its stored
// value, shared by cTrans::setVectorIfChanged and the materials' inline
// writer: all four compared as floats in one step (a NaN on either side
// differs, -0 equals 0).
#pragma once

#include <xmmintrin.h>

#include "core/ZeTypes.h"

namespace transvector {

inline bool sameVector(const f32* a, const f32* b) {
  return a && b && _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(a), _mm_loadu_ps(b))) == 0xF;
}

}  // namespace transvector
