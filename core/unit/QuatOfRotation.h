// The quaternion of a matrix's rotation rows, shared by the positioned unit
// and the physics bridge.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"

// The quaternion (x, y, z, w) of the orthonormal rotation rows 0-2 of `m`
// (row-vector convention), of either sign.
ZeQuaternion quatOfRotationRows(const ZeMatrix& m);
// The rotation rows 0-2 of a quaternion (x, y, z, w), row-vector convention;
// row 3 and the fourth column are left as they are.
void rotationRowsOfQuat(const ZeQuaternion& q, ZeMatrix& m);
