// Coordinate units: Euler angles to and from the quaternion, and the local and
// world matrices under a parent.
#include "core/unit/uCoord.h"

#include <bit>
#include <cmath>

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"

ZE_DTI_DEFINE_NOINSTANCE(uCoord, cUnit, ZeDTI::kAbstract, 0)

namespace {

constexpr f32 kCoordMinRowLength = 1.1920929e-7f;
constexpr f32 kCoordPosLimit = 1e8f;

bool coordInRange(f32 v) { return v > -kCoordPosLimit && v < kCoordPosLimit; }

// The quaternion of a rotation matrix, with w kept at 0 or above.
ZeQuaternion coordQuatFromRotation(const ZeMatrix& m) {
  const ZeQuaternion q = quatOfRotationRows(m);
  if (q.w < 0) return {-q.x, -q.y, -q.z, -q.w};
  return q;
}

void coordNormalizeRow(ZeVector4& row) {
  const f32 len = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
  if (len < kCoordMinRowLength) return;
  const f32 inv = 1.0f / len;
  row = {row.x * inv, row.y * inv, row.z * inv, row.w * inv};
}

f32 coordRowLength(const ZeVector4& row) {
  return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
}

}  // namespace

ZeVector3 rotationRowOfQuat(const ZeQuaternion& q, int i) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  switch (i) {
    case 0:
      return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    case 1:
      return {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    default:
      return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
  }
}

void rotationRowsOfQuat(const ZeQuaternion& q, ZeMatrix& m) {
  for (int i = 0; i < 3; ++i) {
    const ZeVector3 r = rotationRowOfQuat(q, i);
    m[i] = {r.x, r.y, r.z, 0};
  }
}

ZeQuaternion quatSlerp(const ZeQuaternion& a, const ZeQuaternion& b, f32 t) {
  // Past this cosine the arc is too short for its sine to divide by.
  constexpr f32 kSlerpLimit = 0.99999988f;
  const f32 c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const f32 ac = std::fabs(c);
  f32 wa = 1.0f - t, wb = t;
  if (ac < kSlerpLimit) {
    const f32 th = std::acos(ac);
    const f32 s = std::sin(th);
    wa = std::sin((1.0f - t) * th) / s;
    wb = std::sin(t * th) / s;
  }
  if (c < 0.0f) wa = -wa;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

ZeQuaternion quatOfRotationRows(const ZeMatrix& m) {
  f32 q[4];  // x, y, z, w
  const f32 t = m[0][0] + m[1][1] + m[2][2];
  if (t > 0) {
    const f32 s = std::sqrt(t + 1.0f);
    const f32 f = 0.5f / s;
    q[3] = s * 0.5f;
    q[0] = (m[1][2] - m[2][1]) * f;
    q[1] = (m[2][0] - m[0][2]) * f;
    q[2] = (m[0][1] - m[1][0]) * f;
  } else {
    int i = 0;
    if (m[0][0] < m[1][1]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    // Rows that are not quite a rotation can take the sum below zero.
    const f32 s = std::sqrt(std::fmax(m[i][i] - m[j][j] - m[k][k] + 1.0f, 1e-12f));
    const f32 f = 0.5f / s;
    q[i] = s * 0.5f;
    q[3] = (m[j][k] - m[k][j]) * f;
    q[j] = (m[i][j] + m[j][i]) * f;
    q[k] = (m[i][k] + m[k][i]) * f;
  }
  return {q[0], q[1], q[2], q[3]};
}

void uCoord::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  constexpr u16 kBothDocuments = ZeProperty::kAttrDocument2 | ZeProperty::kAttrDocument0;
  list->addMarker(this, ZeProperty::kGroup, "Coord", ZeProperty::kAttrNotStored | ZeProperty::kAttrFlag04);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos, kBothDocuments);
  constexpr ZeVector3* (uCoord::*angleGetter)(ZeVector3*) const = &uCoord::getAngle;
  list->addAccessor<angleGetter, &uCoord::setAngle>(this, "mAngle", ZeProperty::kVector3,
                                                    ZeProperty::kAttrNotStored);
  list->addMember(this, "mScale", ZeProperty::kVector3, &mScale, kBothDocuments);
  list->addMember(this, "mQuat", ZeProperty::kQuaternion, &mQuat, kBothDocuments);
  list->addAccessor<&uCoord::getParentFlags, &uCoord::setParentFlags>(this, "mParentFlags", ZeProperty::kU32);
  list->addAccessor<&uCoord::getOrder, &uCoord::setOrder>(this, "mOrder", ZeProperty::kU32);
  list->addMember(this, "mParentNo", ZeProperty::kS32, &mParentNo);
  // The parent is a weak handle, so the property reaches it through accessors.
  list->addAccessor<&uCoord::getParent, &uCoord::setParentUnit>(this, "mpParent", ZeProperty::kClassRef,
                                                                ZeProperty::kAttrReference);
  list->addMarker(this, ZeProperty::kGroupEnd, "", ZeProperty::kAttrNotStored);
}

std::atomic<u32> uCoord::sParentChangeCount{0};

void uCoord::setParent(uCoord* parent, s32 parentNo) {
  if (mpParent.get() != parent) countParentChange();
  mpParent = parent;
  mParentNo = parentNo;
}

ZeVector3* uCoord::getWorldPos(ZeVector3* out, u32 no) const {
  *out = ZeVector3(mWorldMat[3].x, mWorldMat[3].y, mWorldMat[3].z);
  return out;
}

namespace {

bool coordIsPositiveZero(f32 v) { return std::bit_cast<u32>(v) == 0; }

}  // namespace

void uCoord::setAngle(const ZeVector3& angles) {
  if (mOrder >= ZeMatrix::kOrderCount) {
    mQuat = ZeQuaternion{0, 0, 0, 1};
    return;
  }
  // Angles of +0 in any order build the exact identity, whose quaternion is
  // (0, 0, 0, 1): seated and reset units set them every frame.
  if (coordIsPositiveZero(angles.x) && coordIsPositiveZero(angles.y) && coordIsPositiveZero(angles.z)) {
    mQuat = ZeQuaternion{0, 0, 0, 1};
    return;
  }
  ZeMatrix m;
  ZeMatrix::makeEulerOrder(m, mOrder, angles);
  mQuat = coordQuatFromRotation(m);
}

ZeVector3* uCoord::getAngle(ZeVector3* out) const {
  ZeMatrix m;
  rotationRowsOfQuat(mQuat, m);
  *out = ZeMatrix::toEuler(m, mOrder);
  return out;
}

ZeVector3 uCoord::getAngle() const {
  ZeVector3 a;
  getAngle(&a);
  return a;
}

f32 uCoord::getAngleY() const {
  // The default order (Rz x Rx x Ry) reads y from row 2 alone; the rows are
  // worked out as rotationRowsOfQuat does.
  if (mOrder != ZeMatrix::kOrderZXY) return getAngle().y;
  const f32 x = mQuat.x, y = mQuat.y, z = mQuat.z, w = mQuat.w;
  const f32 m20 = 2 * (x * z + w * y), m21 = 2 * (y * z - w * x), m22 = 1 - 2 * (x * x + y * y);
  if (m21 >= 1.0f || m21 <= -1.0f) return 0.0f;
  // A zero over a positive cosine is that zero, as atan2 answers it: an
  // unturned unit's yaw, without the call.
  if (m20 == 0.0f && m22 > 0.0f) return m20;
  return ZeMath::atan2(m20, m22);
}

void uCoord::setAngleY(f32 y) {
  ZeVector3 a = getAngle();
  a.y = y;
  setAngle(a);
}

bool uCoord::isPosInRange(const ZeVector3& v) {
  return coordInRange(v.x) && coordInRange(v.y) && coordInRange(v.z);
}

const ZeVector3& uCoord::setPosChecked(const ZeVector3& v) {
  if (isPosInRange(v)) {
    mPos.x = v.x;
    mPos.y = v.y;
    mPos.z = v.z;
  }
  return v;
}

const ZeQuaternion& uCoord::setQuatChecked(const ZeQuaternion& q) {
  if (coordInRange(q.x) && coordInRange(q.y) && coordInRange(q.z) && coordInRange(q.w)) mQuat = q;
  return q;
}

void uCoord::updateLocalMatrix() {
  rotationRowsOfQuat(mQuat, mLocalMat);
  mLocalMat[3] = {mPos.x, mPos.y, mPos.z, 1};
}

void uCoord::updateWorldMatrix() {
  uCoord* parent = mpParent.get();
  // A parent that is killed (or already deleted) is let go; its matrices are
  // never read again through this link.
  if (parent && parent->getState() != kStateInit && parent->getState() != kStateActive) {
    parent = nullptr;
    countParentChange();
  }
  if (!parent) {
    mpParent.clear();
    mWorldMat = mLocalMat;
  } else {
    const ZeMatrix& p = mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(mParentNo);
    mWorldMat = mLocalMat * p;
    switch (mParentFlags) {
      case kParentPos:
        mWorldMat[0] = {1, 0, 0, 0};
        mWorldMat[1] = {0, 1, 0, 0};
        mWorldMat[2] = {0, 0, 1, 0};
        break;
      case kParentPosRot:
        for (int r = 0; r < 3; ++r) coordNormalizeRow(mWorldMat[r]);
        break;
      case kParentPosScale: {
        const f32 l0 = coordRowLength(mWorldMat[0]), l1 = coordRowLength(mWorldMat[1]),
                  l2 = coordRowLength(mWorldMat[2]);
        mWorldMat[0] = {l0, 0, 0, 0};
        mWorldMat[1] = {0, l1, 0, 0};
        mWorldMat[2] = {0, 0, l2, 0};
        break;
      }
      default:
        break;
    }
  }
  const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
  for (int r = 0; r < 3; ++r) {
    ZeVector4& row = mWorldMat[r];
    row = {row.x * scale[r], row.y * scale[r], row.z * scale[r], row.w * scale[r]};
  }
}
