// The shapes of the shadow lights: a sphere, a cone, a capsule and an
// oriented box, each riding on a joint of a parent unit when it has one.
// Falloffs and bounds are those of the lights of the same shapes.
#pragma once

#include "render/light/cLightVolume.h"
#include "render/light/uShadowLight.h"

class uPointShadowLight : public uShadowLight {
  ZE_DTI_DECLARE(uPointShadowLight)
public:
  uPointShadowLight() { mLightKind = kKindPoint; }
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  bool getPosition(ZeVector3* sphere) override;
  f32 getIntensityAt(const ZeVector3& point) override;
  bool intersectsBox(const ZeAABB& box) override;
  bool containsPoint(const ZeSphere& sphere) override;

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mWorldPos{0, 0, 0};
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
};

// The spot light's cone without its rotation mode.
class uSpotShadowLight : public uShadowLight {
  ZE_DTI_DECLARE(uSpotShadowLight)
public:
  uSpotShadowLight() { mLightKind = kKindSpot; }
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  // Centre mWorldPos + mWorldDir x mEnd / 2, radius mEnd / 2.
  bool getPosition(ZeVector3* sphere) override;
  f32 getIntensityAt(const ZeVector3& point) override;
  bool intersectsBox(const ZeAABB& box) override;
  bool containsPoint(const ZeSphere& sphere) override;

  uCoord* getTarget() const { return mpTarget.get(); }
  void setTarget(uCoord* target) { mpTarget = target; }

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mTargetPos{0, 0, 1};
  ZeVector3 mDir{0, 0, 1};
  ZeVector3 mWorldPos{0, 0, 0};
  ZeVector3 mWorldDir{0, 0, 1};
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
  f32 mCone = 30.0f;    // full apex angle, degrees
  f32 mSpread = 10.0f;  // soft edge, degrees
  bool mTargetMode = false;
  cUnitRef<uCoord> mpTarget;  // not owned
  s32 mTargetNo = -1;
};

class uCapsuleShadowLight : public uShadowLight {
  ZE_DTI_DECLARE(uCapsuleShadowLight)
public:
  uCapsuleShadowLight() { mLightKind = kKindCapsule; }
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  bool getPosition(ZeVector3* sphere) override;
  f32 getIntensityAt(const ZeVector3& point) override;
  bool intersectsBox(const ZeAABB& box) override { return cLightVolume::sphereIntersectsBox(this, box); }
  bool containsPoint(const ZeSphere& sphere) override { return cLightVolume::sphereTouchesSphere(this, sphere); }

  ZeVector3 mPosA{0, 0, 0};
  ZeVector3 mPosB{0, 0, 0};
  ZeVector3 mWorldPosA{0, 0, 0};
  ZeVector3 mWorldPosB{0, 0, 0};
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
  ZeVector3 mBoundSphere{0, 0, 0, 3000.0f};  // of the world ends, kept by the move
};

class uCuboidShadowLight : public uShadowLight, public cLightVolume::Box {
  ZE_DTI_DECLARE(uCuboidShadowLight)
public:
  uCuboidShadowLight() { mLightKind = kKindCuboid; }
  void registerProperties(ZePropertyList* list) override;
  // The box follows the parent's joint: mWorldBoxMatrix = mBoxMatrix x J.
  void move() override;
  bool getPosition(ZeVector3* sphere) override;
  f32 getIntensityAt(const ZeVector3& point) override { return mIntensity * boxStrength(point); }
  bool intersectsBox(const ZeAABB& box) override { return cLightVolume::sphereIntersectsBox(this, box); }
  bool containsPoint(const ZeSphere& sphere) override { return cLightVolume::sphereTouchesSphere(this, sphere); }

  void adjustCenter() { adjustBoxCenter(); }
  const ZeVector3* getAngle(ZeVector3* buffer) {
    *buffer = getBoxAngle();
    return buffer;
  }
  void setAngle(const ZeVector3& angles) { setBoxAngle(angles); }
};
