// The pulse step the game's lights share: a phase advanced in degrees, its
// sine mapped from [-1, 1] onto a factor between a low and a high value, and
// the base colour's rgb scaled by that factor (the light's alpha kept).
#pragma once

#include <cmath>

#include "core/math/ZeVector.h"

namespace lightpulse {

inline void step(f32* phaseDegrees, f32 speedDegrees, f32 low, f32 high, const ZeVector4& base, ZeVector4* colour) {
  *phaseDegrees += speedDegrees;
  const f32 s = (std::sin(*phaseDegrees * 3.14159265358979f / 180.0f) + 1.0f) * 0.5f;
  const f32 k = low * (1.0f - s) + high * s;
  colour->x = base.x * k;
  colour->y = base.y * k;
  colour->z = base.z * k;
}

}  // namespace lightpulse
