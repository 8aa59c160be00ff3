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

ZeMatrix uSpotMapLight::mapMatrix(const ZeMatrix* parent, u32 order, const ZeVector3& angles) {
  if (order >= ZeMatrix::kOrderCount) return ZeMatrix::identity();
  ZeMatrix rotation;
  ZeMatrix::makeEulerOrder(rotation, order, angles);
  if (!parent) return ZeGeomMath::inverse(rotation);
  // The joint's upper three rows over (0, 0, 0, 1): its rotation alone.
  ZeMatrix p = *parent;
  p.m[3] = ZeVector4(0, 0, 0, 1);
  return ZeGeomMath::inverse(p * rotation);
}

void uSpotMapLight::move() {
  uSpotLight::move();
  uCoord* parent = followLink(mpParent);
  const ZeMatrix* joint = parent ? &parent->getJointMatrix(mParentNo) : nullptr;
  mMapMatrix = mapMatrix(joint, u32(mRotOrder), mRot);
}
