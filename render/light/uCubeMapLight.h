// The cube-map lights: a precomputed ambient, the second-order SH of a cube
// texture tinted by the light's colour. It lights nothing per pixel. The
// base kind applies everywhere; the point, capsule and cuboid kinds confine
// it to a sphere, a capsule or an oriented box and fade it out towards the
// border.
#pragma once

#include "render/light/cLightVolume.h"
#include "render/light/sLight.h"
#include "render/light/uLight.h"

class rTexture;

class uCubeMapLight : public uLight {
  ZE_DTI_DECLARE(uCubeMapLight)
public:
  uCubeMapLight();
  ~uCubeMapLight() override;
  void registerProperties(ZePropertyList* list) override;
  // The factors times the colour; false without a cube texture.
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }

  // "mpCubeMap": holds one reference; a new texture's 27 coefficients go
  // into floats 0-8 of the three factor blocks (9-11 are kept). None keeps
  // the factors.
  rTexture* getCubeMap() const { return mpCubeMap; }
  void setCubeMap(rTexture* texture);

  // Red, green and blue blocks of one SH sample, in that order.
  ZeVector4 FactorR[3] = {};
  ZeVector4 FactorG[3] = {};
  ZeVector4 FactorB[3] = {};
  rTexture* mpCubeMap = nullptr;

protected:
  // The base contribution scaled by a volume's strength.
  bool evaluateScaled(f32 strength, f32* sample);
};

class uPointCubeMapLight : public uCubeMapLight {
  ZE_DTI_DECLARE(uPointCubeMapLight)
public:
  void registerProperties(ZePropertyList* list) override;
  bool getPosition(ZeVector3* sphere) override;
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  bool intersectsBox(const ZeAABB& box) override;
  bool containsPoint(const ZeSphere& sphere) override;

  ZeVector3 mPos{0, 0, 0};
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
};

class uCapsuleCubeMapLight : public uCubeMapLight {
  ZE_DTI_DECLARE(uCapsuleCubeMapLight)
public:
  void registerProperties(ZePropertyList* list) override;
  bool getPosition(ZeVector3* sphere) override;
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  bool intersectsBox(const ZeAABB& box) override { return cLightVolume::sphereIntersectsBox(this, box); }
  bool containsPoint(const ZeSphere& sphere) override { return cLightVolume::sphereTouchesSphere(this, sphere); }

  ZeVector3 mPosA{0, 0, 0};
  ZeVector3 mPosB{0, 0, 0};
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
};

class uCuboidCubeMapLight : public uCubeMapLight, public cLightVolume::Box {
  ZE_DTI_DECLARE(uCuboidCubeMapLight)
public:
  void registerProperties(ZePropertyList* list) override;
  // Rebuilds the box matrices: the one inverse per frame that the queries use.
  void move() override { moveBox(nullptr); }
  bool getPosition(ZeVector3* sphere) override;
  // True with a zero sample outside the box.
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  bool intersectsBox(const ZeAABB& box) override { return cLightVolume::sphereIntersectsBox(this, box); }
  bool containsPoint(const ZeSphere& sphere) override { return cLightVolume::sphereTouchesSphere(this, sphere); }

  void adjustCenter() { adjustBoxCenter(); }
  const ZeVector3* getAngle(ZeVector3* buffer) {
    *buffer = getBoxAngle();
    return buffer;
  }
  void setAngle(const ZeVector3& angles) { setBoxAngle(angles); }
};
