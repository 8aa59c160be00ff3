// The spot-map light: a spot light that projects a texture (the light probe
// map). Each update it inverts the map's orientation, the parent joint's
// rotation times the rotation of mRot; the game light system reads the map
// and that inverse when it sets the lighting parameters.
#pragma once

#include "core/math/ZeMatrix.h"
#include "render/light/uSpotLight.h"

class cResource;
class rTexture;

class uSpotMapLight : public uSpotLight {
  ZE_DTI_DECLARE(uSpotMapLight)
public:
  uSpotMapLight();
  ~uSpotMapLight() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;

  // The map setter lets the held map go first, then keeps the new resource
  // only when it is a texture (a model, say, leaves the light without a map).
  rTexture* getLightProbeMap() const { return mprLightProbeMap; }
  void setLightProbeMap(cResource* resource);
  u32 getOrder() const { return u32(mRotOrder); }
  void setOrder(u32 order) { mRotOrder = s32(order); }
  const ZeMatrix& getMapMatrix() const { return mMapMatrix; }

  // The map matrix of a parent rotation and the Euler angles in `order`:
  // the inverse of parent x rotation (translation dropped), the identity
  // for an order outside the six or a singular product.
  static ZeMatrix mapMatrix(const ZeMatrix* parent, u32 order, const ZeVector3& angles);

  rTexture* mprLightProbeMap = nullptr;
  ZeMatrix mMapMatrix;
};
