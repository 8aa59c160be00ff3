// The push-out adjuster object: a sphere or a segment (points A and B) with a
// radius that pushes units out. Its push comes with the object kinds.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmObjAdjust : public uObjModel {
  ZE_DTI_DECLARE(uOmObjAdjust)
public:
  uOmObjAdjust() = default;
  void setPointA(const ZeVector3& p) { mPointA = p; }
  void setPointB(const ZeVector3& p) { mPointB = p; }
  void setRadius(f32 radius) { mRadius = radius; }
  u8 mShape = 0;
  ZeVector3 mPointA{0, 0, 0};
  ZeVector3 mPointB{0, 0, 0};
  f32 mRadius = 0.0f;
};
