// Where an effect unit stands: the placements, the axis turned onto a
// direction, and the world matrix that follows the parent by the relation
// type.
#include <cmath>

#include "core/math/ZeMatrixInverse.h"
#include "effect/uEffectVFR.h"
#include "render/model/uModel.h"

namespace {

constexpr f32 kPlaceEpsilon = 1.1920929e-7f;

ZeVector4 quatVector(const ZeQuaternion& q) { return ZeVector4(q.x, q.y, q.z, q.w); }

// [R(q); t]
ZeMatrix rotationAt(const ZeQuaternion& q, const ZeVector3& t) {
  ZeMatrix m;
  uEffectVFR::quatToMatrix(quatVector(q), &m);
  m.m[3] = ZeVector4(t.x, t.y, t.z, 1);
  return m;
}

ZeVector3 translationOf(const ZeMatrix& m) { return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z); }

void copyRotationRows(ZeMatrix* to, const ZeMatrix& from) {
  for (int r = 0; r < 3; ++r) to->m[r] = from.m[r];
}

ZeVector3 placeCross(const ZeVector3& a, const ZeVector3& b) {
  return ZeVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

f32 placeLength(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Rows 0-2 times the scale's x, y and z; the translation kept.
ZeMatrix scaledRows(const ZeMatrix& m, const ZeVector3& scale) {
  ZeMatrix out = m;
  const f32 s[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r) out.m[r] = ZeVector4(m.m[r].x * s[r], m.m[r].y * s[r], m.m[r].z * s[r], m.m[r].w);
  return out;
}

bool isLiving(const uCoord* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

}  // namespace

void uEffectVFR::placeAt(const ZeQuaternion& q, const ZeVector3& p, u32 order) {
  mQuat = q;
  setParentUnit(nullptr);
  mParentNo = -1;
  mOfs = ZeVector3(0, 0, 0);
  mPos = p;
  mUnscaledWorldMat = rotationAt(q, p);
  mWorldMat = scaledRows(mUnscaledWorldMat, mScale);
  mOrder = u16(order);
}

void uEffectVFR::placeByMatrix(const ZeMatrix& m, const ZeVector3& v, u32 order) {
  mUnscaledWorldMat = m;
  mWorldMat = m;
  mOfs = v;
  ZeVector4 q;
  matrixToQuat(m, &q);
  mQuat = ZeQuaternion{q.x, q.y, q.z, q.w};
  const ZeVector3 t = translationOf(m);
  mPos = ZeVector3(v.x * m.m[0].x + v.y * m.m[1].x + v.z * m.m[2].x, v.x * m.m[0].y + v.y * m.m[1].y + v.z * m.m[2].y,
                   v.x * m.m[0].z + v.y * m.m[1].z + v.z * m.m[2].z) +
         t;
  mOrder = u16(order);
}

void uEffectVFR::bindToParent(const ZeQuaternion& q, cUnit* parent, s32 j, const ZeVector3& o, u32 order) {
  mQuat = q;
  uCoord* coord = parent ? parent->castTo<uCoord>() : nullptr;
  setParentUnit(coord);
  mParentNo = j;
  mOfs = o;
  if (!isLiving(coord)) {
    mPos = o;
    mUnscaledWorldMat = rotationAt(q, o);
  } else if (mRelationType == 3) {
    mUnscaledWorldMat = rotationAt(q, mPos);
  } else {
    const ZeMatrix& reference = j < 0 ? coord->mWorldMat : coord->getJointMatrix(j);
    mUnscaledWorldMat = rotationAt(q, o) * reference;
    mPos = translationOf(mUnscaledWorldMat);
    if (mRelationType == 2) copyRotationRows(&mUnscaledWorldMat, rotationAt(q, o));
  }
  mWorldMat = scaledRows(mUnscaledWorldMat, mScale);
  mOrder = u16(order);
}

void uEffectVFR::setParentUnit(uCoord* parent) {
  uCoord::setParentUnit(parent);
  if (parent && parent->isKindOf(&uModel::DTI))
    mControl |= kStatusParentModel;
  else
    mControl &= ~kStatusParentModel;
  // The groups' follow rule comes with the group build.
  mControl &= ~kStatusParentLost;
}

void uEffectVFR::setAxisType(u32 code) {
  mControl = (mControl & ~0xFFu) | (code & 0xFF);
  if (code != 6) setDir(mDir);
}

void uEffectVFR::setDir(const ZeVector3& direction) {
  mDir = direction;
  if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) return;
  ZeVector3 d = direction;
  uCoord* parent = getParent();
  if (isLiving(parent) && mRelationType <= 1) {
    const ZeMatrix inverse =
        zemath::inverseOrIdentity(mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(mParentNo));
    d = ZeVector3(d.x * inverse.m[0].x + d.y * inverse.m[1].x + d.z * inverse.m[2].x,
                  d.x * inverse.m[0].y + d.y * inverse.m[1].y + d.z * inverse.m[2].y,
                  d.x * inverse.m[0].z + d.y * inverse.m[1].z + d.z * inverse.m[2].z);
    const f32 l = placeLength(d);
    if (l >= kPlaceEpsilon) d = d * (1.0f / l);
  }
  ZeVector3 a;
  getAxisByCode(&a, getAxisType());
  const f32 c = a.x * d.x + a.y * d.y + a.z * d.z;
  if (c >= -0.999f) {
    const f32 s = std::sqrt((c + 1.0f) * 2.0f);
    const ZeVector3 axis = placeCross(a, d) * (1.0f / s);
    mQuat = ZeQuaternion{axis.x, axis.y, axis.z, s * 0.5f};
    return;
  }
  // Opposite: a half turn about any axis across a.
  const ZeVector3 helper = std::fabs(a.x) < 0.01f   ? ZeVector3(1, 0, 0)
                           : std::fabs(a.y) < 0.01f ? ZeVector3(0, 1, 0)
                                                    : ZeVector3(0, 0, 1);
  ZeVector3 axis = placeCross(a, helper);
  const f32 l = placeLength(axis);
  if (l >= kPlaceEpsilon) axis = axis * (1.0f / l);
  const f32 half = 3.14159265358979f * 0.5f;
  const f32 sine = std::sin(half);
  mQuat = ZeQuaternion{axis.x * sine, axis.y * sine, axis.z * sine, std::cos(half)};
}

void uEffectVFR::applyEndType() {
  switch (mEndType) {
    case 0:
      finish();
      break;
    case 1:
      mMode |= kEndRequest;
      break;
    case 2:
      keepHoldOff();
      break;
    default:
      break;
  }
}

void uEffectVFR::updateWorldMatrix() {
  uCoord* parent = getParent();
  // A link that was set reads null once its unit is deleted: lost as well.
  const bool linked = parent || !(mpParent == cUnitHandle());
  if (linked && isLiving(parent)) {
    if (mRelationType == 3) {
      mUnscaledWorldMat = rotationAt(mQuat, mPos);
    } else {
      const ZeMatrix local = rotationAt(mQuat, mOfs);
      mUnscaledWorldMat = local * (mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(mParentNo));
      mPos = translationOf(mUnscaledWorldMat);
      if (mRelationType == 2) copyRotationRows(&mUnscaledWorldMat, local);
    }
    if (!isParentFollowed()) {
      applyEndType();
    }
  } else if (linked) {
    setParentUnit(nullptr);
    ZeVector4 q;
    matrixToQuat(mUnscaledWorldMat, &q);
    mQuat = ZeQuaternion{q.x, q.y, q.z, q.w};
    mPos = translationOf(mUnscaledWorldMat);
    applyEndType();
    mControl |= kStatusParentLost;
  } else {
    mUnscaledWorldMat = rotationAt(mQuat, mPos);
  }
  mWorldMat = scaledRows(mUnscaledWorldMat, mScale);
}
