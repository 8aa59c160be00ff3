// The point light: a position (on a joint of a parent unit, or in the world)
// and a range with a linear fall-off from mStart to mEnd.
#pragma once

#include "core/unit/uCoord.h"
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
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  // The box around the range sphere against the box.
  bool intersectsBox(const ZeAABB& box) override;
  bool containsPoint(const ZeSphere& sphere) override;

  uCoord* getParent() const { return mpParent.get(); }
  void setParent(uCoord* parent) { mpParent = parent; }

  ZeVector3 mPos{0, 0, 0};       // in the parent's joint space, or the world without a parent
  ZeVector3 mWorldPos{0, 0, 0};  // recomputed by the move
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
  cUnitRef<uCoord> mpParent;  // not owned; reads null once the parent is deleted
  s32 mParentNo = -1;         // joint of the parent; -1 its world matrix
};
