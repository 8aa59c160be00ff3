// The spot-map light: its map reference and the inverse map orientation.
#include "game/view/light/uSpotMapLight.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/resource/rTexture.h"

ZE_DTI_DEFINE(uSpotMapLight, uSpotLight, 0, 0)

uSpotMapLight::uSpotMapLight() {
  mLightKind = kKindSpotMap;
  mRot = ZeVector3(0, 0, 0);
  mRotOrder = ZeMatrix::kOrderZXY;
}

uSpotMapLight::~uSpotMapLight() { setLightProbeMap(nullptr); }

void uSpotMapLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uSpotMapLight;
  uSpotLight::registerProperties(list);
  list->addAccessor<&S::getOrder, &S::setOrder>(this, "mOrder", P::kU32);
  list->addCustomAccessor<&S::getLightProbeMap, &S::setLightProbeMap>(this, "mprLightProbeMap", "resource");
}

void uSpotMapLight::setLightProbeMap(cResource* resource) {
  if (mprLightProbeMap) static_cast<cResource*>(mprLightProbeMap)->release();
  mprLightProbeMap = nullptr;
  if (!resource || !resource->isKindOf(&rTexture::DTI)) return;
  resource->addRef();
  mprLightProbeMap = static_cast<rTexture*>(resource);
}

namespace {

// Row i of the 3 x 3 product a x r (rows of a times the rotation rows).
ZeVector3 spotMapRow(const ZeVector4& a, const ZeMatrix& r) {
  return ZeVector3(a.x * r.m[0].x + a.y * r.m[1].x + a.z * r.m[2].x, a.x * r.m[0].y + a.y * r.m[1].y + a.z * r.m[2].y,
                   a.x * r.m[0].z + a.y * r.m[1].z + a.z * r.m[2].z);
}

}  // namespace

ZeMatrix uSpotMapLight::mapMatrix(const ZeMatrix* parent, u32 order, const ZeVector3& angles) {
  if (order >= ZeMatrix::kOrderCount) return ZeMatrix::identity();
  ZeMatrix rotation;
  ZeMatrix::makeEulerOrder(rotation, order, angles);
  // The joint's upper three rows over (0, 0, 0, 1): its rotation alone.
  ZeMatrix p;
  if (parent) {
    p = *parent;
    p.m[3] = ZeVector4(0, 0, 0, 1);
  }
  // A fourth column of zeros (every rigid joint) leaves a 3 x 3 block over
  // (0, 0, 0, 1): its cofactor inverse is the whole matrix's, at a fraction
  // of the work.
  if (p.m[0].w != 0.0f || p.m[1].w != 0.0f || p.m[2].w != 0.0f) return ZeGeomMath::inverse(p * rotation);
  const ZeVector3 a0 = spotMapRow(p.m[0], rotation), a1 = spotMapRow(p.m[1], rotation),
                  a2 = spotMapRow(p.m[2], rotation);
  const ZeVector3 c0 = a1.cross(a2), c1 = a2.cross(a0), c2 = a0.cross(a1);
  const f32 det = a0.dot(c0);
  ZeMatrix out;
  if (det == 0.0f) return out;
  const f32 inv = 1.0f / det;
  out.m[0] = ZeVector4(c0.x * inv, c1.x * inv, c2.x * inv, 0);
  out.m[1] = ZeVector4(c0.y * inv, c1.y * inv, c2.y * inv, 0);
  out.m[2] = ZeVector4(c0.z * inv, c1.z * inv, c2.z * inv, 0);
  return out;
}

void uSpotMapLight::move() {
  uSpotLight::move();
  uCoord* parent = followLink(mpParent);
  const ZeMatrix* joint = parent ? &parent->getJointMatrix(mParentNo) : nullptr;
  mMapMatrix = mapMatrix(joint, u32(mRotOrder), mRot);
}
