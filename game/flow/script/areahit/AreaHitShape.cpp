// Trigger-zone shapes: defaults, base positions and point tests.
#include "game/flow/script/areahit/AreaHitShape.h"

#include <cmath>
#include <new>

ZE_DTI_DEFINE_NOINSTANCE(AreaHitShape, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHShapeBox, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeSphere, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeCylinder, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapePolygon, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeBoxRotate, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeCone, AreaHitShape, 0, 0)

namespace areahitshape {
constexpr f32 kPi = 3.14159265f;
constexpr f32 kTwoPi = 6.2831855f;

// The XZ cross product of two offsets.
inline f32 crossXZ(f32 ax, f32 az, f32 bx, f32 bz) { return ax * bz - az * bx; }
}  // namespace areahitshape

using areahitshape::crossXZ;

AreaHitShape* AreaHitShape::createByType(s32 type) {
  switch (type) {
    case kBox: return new AHShapeBox;
    case kSphere: return new AHShapeSphere;
    case kCylinder: return new AHShapeCylinder;
    case kPolygon: return new AHShapePolygon;
    case kBoxRotate: return new AHShapeBoxRotate;
    case kCone: return new AHShapeCone;
    default: return nullptr;
  }
}

AreaHitShape* AreaHitShape::remakeOrCreate(AreaHitShape* kept, s32 type) {
  if (!kept || kept->getType() != type) {
    delete kept;
    return createByType(type);
  }
  kept->~AreaHitShape();
  switch (type) {
    case kBox: return ::new (kept) AHShapeBox;
    case kSphere: return ::new (kept) AHShapeSphere;
    case kCylinder: return ::new (kept) AHShapeCylinder;
    case kPolygon: return ::new (kept) AHShapePolygon;
    case kBoxRotate: return ::new (kept) AHShapeBoxRotate;
    default: return ::new (kept) AHShapeCone;
  }
}

f32 AreaHitShape::wrapAngle(f32 a) {
  // Stops once a step no longer changes the value, so a huge or infinite
  // angle never loops for ever.
  while (a > areahitshape::kPi) {
    const f32 next = a - areahitshape::kTwoPi;
    if (next == a) break;
    a = next;
  }
  while (a < -areahitshape::kPi) {
    const f32 next = a + areahitshape::kTwoPi;
    if (next == a) break;
    a = next;
  }
  return a;
}

bool AreaHitShape::checkAngle(f32 angle) const {
  if (!AngleFlag) return true;
  const f32 x = angle - CheckAngle + CheckRange * 0.5f;
  const f32 r = x > 0.0f ? std::fmod(x, areahitshape::kTwoPi) : areahitshape::kTwoPi - std::fmod(-x, areahitshape::kTwoPi);
  return CheckRange > r;
}

// Box.

AHShapeBox::AHShapeBox() : AreaHitShape(kBox) {
  mPos[0] = ZeVector3(0, 100, 100);
  mPos[1] = ZeVector3(100, 100, 100);
  mPos[2] = ZeVector3(100, 100, 0);
  mPos[3] = ZeVector3(0, 100, 0);
}

ZeVector3 AHShapeBox::getPos() const {
  const f32 x = (mPos[0].x + mPos[1].x + mPos[2].x + mPos[3].x) * 0.25f;
  const f32 z = (mPos[0].z + mPos[1].z + mPos[2].z + mPos[3].z) * 0.25f;
  return ZeVector3(x, mPosY, z);
}

void AHShapeBox::setPos(const ZeVector3& p) {
  const ZeVector3 delta = p - getPos();
  mPosY = p.y;
  for (ZeVector3& corner : mPos) {
    corner += delta;
    corner.y = mPosY;
  }
}

bool AHShapeBox::isInsideOutline(const ZeVector3 c[4], f32 x, f32 z) {
  if (crossXZ(c[1].x - c[0].x, c[1].z - c[0].z, x - c[0].x, z - c[0].z) > 0.0f) return false;
  if (crossXZ(c[3].x - c[0].x, c[3].z - c[0].z, x - c[0].x, z - c[0].z) < 0.0f) return false;
  if (crossXZ(c[1].x - c[2].x, c[1].z - c[2].z, x - c[2].x, z - c[2].z) < 0.0f) return false;
  if (crossXZ(c[3].x - c[2].x, c[3].z - c[2].z, x - c[2].x, z - c[2].z) > 0.0f) return false;
  return true;
}

bool AHShapeBox::isInside(const ZeVector3& p) const {
  if (p.y < mPosY || p.y > mPosY + mHeight) return false;
  return isInsideOutline(mPos, p.x, p.z);
}

// Cone (the sphere and cylinder tests are in the header).

bool AHShapeCone::isInside(const ZeVector3& p) const {
  if (p.y < mCenterPos.y || p.y > mCenterPos.y + mHeight) return false;
  const f32 dx = p.x - mCenterPos.x;
  const f32 dz = p.z - mCenterPos.z;
  const f32 d2 = dx * dx + dz * dz;
  const f32 outer = mTopRadius > mBottomRadius ? mTopRadius : mBottomRadius;
  if (d2 > outer * outer) return false;
  if (mTopRadius == mBottomRadius || mHeight == 0.0f) return true;
  const f32 t = (p.y - mCenterPos.y) / mHeight;
  const f32 r = (1.0f - t) * mBottomRadius + t * mTopRadius;
  return d2 <= r * r;
}

// Polygon.

AHShapePolygon::AHShapePolygon() : AreaHitShape(kPolygon) {
  mVertex = {ZeVector3(100, 0, 100), ZeVector3(-100, 0, 100), ZeVector3(100, 0, -100)};
  mIndex.push_back(PolyIndex{0, 1, 2});
}

ZeVector3 AHShapePolygon::getPos() const {
  if (mVertex.empty()) return ZeVector3(0, 0, 0);
  ZeVector3 sum(0, 0, 0);
  for (const ZeVector3& v : mVertex) sum += v;
  return sum * (1.0f / f32(mVertex.size()));
}

void AHShapePolygon::setPos(const ZeVector3& p) {
  const ZeVector3 delta = p - getPos();
  for (ZeVector3& v : mVertex) v += delta;
  PosY += delta.y;
}

bool AHShapePolygon::isInside(const ZeVector3& p) const {
  const size_t count = mVertex.size();
  for (const PolyIndex& tri : mIndex) {
    if (tri.no0 >= count || tri.no1 >= count || tri.no2 >= count) continue;
    const ZeVector3* v[3] = {&mVertex[tri.no0], &mVertex[tri.no1], &mVertex[tri.no2]};
    bool inside = true;
    for (int e = 0; e < 3 && inside; ++e) {
      const ZeVector3& a = *v[e];
      const ZeVector3& b = *v[(e + 1) % 3];
      inside = crossXZ(b.x - a.x, b.z - a.z, p.x - a.x, p.z - a.z) <= 0.0f;
    }
    if (inside) return true;
  }
  return false;
}

// Rotated box.

AHShapeBoxRotate::AHShapeBoxRotate() : AreaHitShape(kBoxRotate) {
  mPos[0] = ZeVector3(-100, 0, 100);
  mPos[1] = ZeVector3(100, 0, 100);
  mPos[2] = ZeVector3(100, 0, -100);
  mPos[3] = ZeVector3(-100, 0, -100);
}

void AHShapeBoxRotate::setAngle(const ZeVector3& angles) {
  mAngle = ZeVector3(wrapAngle(angles.x), wrapAngle(angles.y), wrapAngle(angles.z));
  const f32 cx = std::cos(mAngle.x), sx = std::sin(mAngle.x);
  const f32 cy = std::cos(mAngle.y), sy = std::sin(mAngle.y);
  const f32 cz = std::cos(mAngle.z), sz = std::sin(mAngle.z);
  mRow[0] = ZeVector3(cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy);
  mRow[1] = ZeVector3(cz * sx * sy - sz * cy, cz * cx, sz * sy + cz * sx * cy);
  mRow[2] = ZeVector3(cx * sy, -sx, cx * cy);
}

bool AHShapeBoxRotate::isInside(const ZeVector3& p) const {
  const ZeVector3 d = p - mCtr;
  const ZeVector3 local(d.dot(mRow[0]), d.dot(mRow[1]), d.dot(mRow[2]));
  if (local.y < 0.0f || local.y > mHeight) return false;
  return AHShapeBox::isInsideOutline(mPos, local.x, local.z);
}
