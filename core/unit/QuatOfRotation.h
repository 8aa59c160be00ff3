// Quaternions and rotation rows, and the short-arc blend, shared by the
// positioned unit, the physics bridge, motions and thrown objects.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"

// The quaternion (x, y, z, w) of the orthonormal rotation rows 0-2 of `m`
// (row-vector convention), of either sign.
ZeQuaternion quatOfRotationRows(const ZeMatrix& m);
// The rotation rows 0-2 of a quaternion (x, y, z, w), row-vector convention;
// row 3 and the fourth column are left as they are.
void rotationRowsOfQuat(const ZeQuaternion& q, ZeMatrix& m);
// Row `i` (0-2) of those rows alone, the same bits: for a caller that reads
// one axis of the rotation.
ZeVector3 rotationRowOfQuat(const ZeQuaternion& q, int i);
// Spherical blend from a toward b by t on the shorter arc (a's weight takes
// the sign of the dot product), plain weights when the two nearly coincide;
// the result is not renormalised.
ZeQuaternion quatSlerp(const ZeQuaternion& a, const ZeQuaternion& b, f32 t);
