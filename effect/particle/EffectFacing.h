// The turn both effect engines use to face an axis onto a direction.
#pragma once

#include "core/math/ZeVector.h"

namespace effectmath {
// The shortest-arc quaternion of axis a onto d (d not normalised), or a half
// turn about an axis perpendicular to a when they are nearly opposite
// (a.d below -0.999).
ZeVector4 facingQuat(const ZeVector3& a, const ZeVector3& d);
}  // namespace effectmath
