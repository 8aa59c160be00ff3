// The specular light: its lean from its own direction toward the view.
#include "game/view/light/uSpecLight.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/view/light/uCameraLight.h"
#include "render/camera/uCamera.h"

ZE_DTI_DEFINE(uSpecLight, uInfiniteLight, 0, 0)

namespace {

constexpr f32 kSpecDegToRad = 3.14159265f / 180.0f;

// Quaternions (x, y, z, w), Hamilton products: a x b turns by b first.
ZeQuaternion quatProduct(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
          a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

ZeQuaternion quatNormalised(const ZeQuaternion& q) {
  const f32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(length > 0.0f)) return ZeQuaternion{};
  const f32 inv = 1.0f / length;
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// The shortest turn from +Z onto v; the half turn about +Y for a v nearly
// opposite, where the axis Z x v vanishes.
ZeQuaternion turnFromZ(const ZeVector3& v) {
  const f32 d = v.z;
  if (d < -0.999f) return {0, 1, 0, 0};
  const f32 s = std::sqrt(2.0f * (d + 1.0f)), inv = 1.0f / s;
  return {-v.y * inv, v.x * inv, 0.0f, s * 0.5f};
}

// +Z turned by the unit quaternion q.
ZeVector3 turnZ(const ZeQuaternion& q) {
  return {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

f32 clampTo(f32 v, f32 limit) { return v < -limit ? -limit : (v > limit ? limit : v); }

}  // namespace

void uSpecLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uInfiniteLight::registerProperties(list);
  list->addMember(this, "mLightDir", P::kVector3, &mLightDir);
  list->addMember(this, "mViewDir", P::kVector3, &mViewDir);
  list->addMember(this, "mViewRate", P::kF32, &mViewRate);
  list->addMember(this, "mViewMask", P::kF32, &mViewMask);
}

void uSpecLight::move() {
  if (const uCamera* camera = lightViewportCamera(this))
    mViewDir = lightViewDir(*camera);
  lean();
}

void uSpecLight::lean() {
  ZeQuaternion qv = turnFromZ(mViewDir);
  const ZeQuaternion ql = turnFromZ(mLightDir);
  if (ql.x * qv.x + ql.y * qv.y + ql.z * qv.z + ql.w * qv.w < 0.0f) qv = {-qv.x, -qv.y, -qv.z, -qv.w};
  const f32 t = mViewRate;
  const ZeQuaternion q = quatNormalised(
      {ql.x + (qv.x - ql.x) * t, ql.y + (qv.y - ql.y) * t, ql.z + (qv.z - ql.z) * t, ql.w + (qv.w - ql.w) * t});
  // The turn from ql to q, on its short side, limited about each axis.
  ZeQuaternion r = quatNormalised(quatProduct(q, {-ql.x, -ql.y, -ql.z, ql.w}));
  if (r.w < 0.0f) r = {-r.x, -r.y, -r.z, r.w};
  const f32 limit = std::sin(mViewMask * kSpecDegToRad * 0.5f);
  r.x = clampTo(r.x, limit);
  r.y = clampTo(r.y, limit);
  r.z = clampTo(r.z, limit);
  const f32 rest = 1.0f - (r.x * r.x + r.y * r.y + r.z * r.z);
  r.w = rest > 0.0f ? std::sqrt(rest) : 0.0f;
  mDir = turnZ(quatProduct(r, ql));
}
