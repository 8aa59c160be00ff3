/*
 * Registers the properties shared by the water units and converts angles to quaternions and back,
 * both ways through the rows of a rotation matrix.
 */
#include "render/water/uWater.h"

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"

ZE_DTI_DEFINE_NOINSTANCE(uWater, cUnit, 0, 0)

void uWater::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mFog", ZeProperty::kBool, &mFog);
  list->addMember(this, "mRenderType", ZeProperty::kU32, &mRenderType);
}

ZeQuaternion uWater::quatOfAngle(const ZeVector3& a) {
  const f32 sx = std::sin(a.x), cx = std::cos(a.x), sy = std::sin(a.y), cy = std::cos(a.y);
  const f32 sz = std::sin(a.z), cz = std::cos(a.z);
  ZeMatrix m = ZeMatrix::identity();
  // The product multiplied out: a yaw of π/2 alone gives the rows (0, 0, -1), (0, 1, 0), (1, 0,
  // 0). Pitch stands alone as -sin x in the third row.
  m.m[0] = {cz * cy + sz * sx * sy, cx * sz, sz * sx * cy - cz * sy, 0};
  m.m[1] = {cz * sx * sy - cy * sz, cz * cx, cz * cy * sx + sz * sy, 0};
  m.m[2] = {cx * sy, -sx, cx * cy, 0};
  return quatOfRotationRows(m);
}

ZeVector3 uWater::angleOfQuat(const ZeQuaternion& q) {
  ZeMatrix m = ZeMatrix::identity();
  rotationRowsOfQuat(q, m);
  return ZeMatrix::toEulerXMiddle(m);
}
