// The point light: a position (on a joint of a parent unit, or in the world)
// and a range with a linear fall-off from mStart to mEnd.
#pragma once

#include "core/unit/uCoord.h"
#include "geometry/ZeCurve.h"
#include "render/light/sLight.h"
#include "render/light/uLight.h"

class uPointLight : public uLight {
  ZE_DTI_DECLARE(uPointLight)
public:
  uPointLight();
  void registerProperties(ZePropertyList* list) override;
  // Follows the parent: mWorldPos is mPos through the parent's joint matrix.
  void move() override;
  // The range sphere (mWorldPos, mEnd).
  bool getPosition(ZeVector3* sphere) override;
  // The two tests every lit draw asks of every point light: final and
  // inline, so that the registry's loop calls them without a dispatch.
  bool evaluateSH(const ZeVector3& point, f32* sample) final;
  bool containsPoint(const ZeSphere& sphere) final;
  // The box around the range sphere against the box.
  bool intersectsBox(const ZeAABB& box) override;

  uCoord* getParent() const { return mpParent.get(); }
  void setParent(uCoord* parent) { mpParent = parent; }

  ZeVector3 mPos{0, 0, 0};       // in the parent's joint space, or the world without a parent
  ZeVector3 mWorldPos{0, 0, 0};  // recomputed by the move
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
  cUnitRef<uCoord> mpParent;  // not owned; reads null once the parent is deleted
  s32 mParentNo = -1;         // joint of the parent; -1 its world matrix
  // Set by kinds that count as reaching every object: both range tests
  // answer true (the sphere test is final, so the kind cannot override it).
  bool mbReachesAll = false;
};

inline bool uPointLight::evaluateSH(const ZeVector3& point, f32* sample) {
  ZeVector3 v = mWorldPos - point;
  const f32 d = v.length();
  if (d > mEnd) return false;
  // At the light's own position the direction is arbitrary: +x.
  v = d < kShortLength ? ZeVector3(1, 0, 0) : v * (1.0f / d);
  const f32 a = rangeStrength(d, mStart, mEnd);
  const ZeVector3 colour(mColor.x * a, mColor.y * a, mColor.z * a);
  ZeSH::evalDirectionalLight(v, colour, sample, sample + sLight::kShBlock, sample + 2 * sLight::kShBlock);
  return true;
}

// |P - c| - r > R, compared squared: a root is the dearest part of the test.
inline bool uPointLight::containsPoint(const ZeSphere& sphere) {
  if (mbReachesAll) return true;
  const f32 reach = mEnd + sphere.radius();
  if (reach < 0.0f) return false;
  const ZeVector3 v(mWorldPos.x - sphere.c.x, mWorldPos.y - sphere.c.y, mWorldPos.z - sphere.c.z);
  return !(v.lengthSq() > reach * reach);
}
