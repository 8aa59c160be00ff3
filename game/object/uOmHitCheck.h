// The hit-check object: a sphere or a segment (points A and B) with a radius
// that hurts what touches it with its attack word. Its test comes with the
// object kinds.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmHitCheck : public uObjModel {
  ZE_DTI_DECLARE(uOmHitCheck)
public:
  uOmHitCheck() = default;
  void setCheckPointA(const ZeVector3& p) { mCheckPointA = p; }
  void setCheckPointB(const ZeVector3& p) { mCheckPointB = p; }
  // The radius of the object's first hit node, kept by the object too.
  void setCheckWord(f32 radius) { mCheckRadius = radius; }
  u8 mType = 0;
  u8 mShape = 0;
  u32 mAttack = 0;
  ZeVector3 mCheckPointA{0, 0, 0};
  ZeVector3 mCheckPointB{0, 0, 0};
  f32 mCheckRadius = 0.0f;
};
