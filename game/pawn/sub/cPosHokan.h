// Linear interpolation of a position and three angles toward a goal, one step
// per call; cPosHokanParent runs it in the space of the unit's parent joint
// for units riding another unit, with the goal given in world space.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class uCoord;

class cPosHokan : public ZeObject {
  ZE_DTI_DECLARE(cPosHokan)
public:
  cPosHokan() = default;

  // Any vector may be null; a caller that passes a goal passes its start.
  // A length of 0 or less (or not a number) ends the move at its first step,
  // on the goal.
  virtual void setup(const ZeVector3* startPos, const ZeVector3* startAng, const ZeVector3* endPos,
                     const ZeVector3* endAng, f32 time, bool snap);
  // True while the move continues; false when none runs or this step ended it.
  virtual bool step(f32 dt, ZeVector3* pos, ZeVector3* ang);

  ZeVector3 mEndPos;
  ZeVector3 mEndAng;
  ZeVector3 mPosSpd;
  ZeVector3 mAngSpd;
  f32 mTime = 0;
  f32 mTimer = 0;
  u8 mbActive = 0;
  u8 mbSnap = 0;
};

class cPosHokanParent : public cPosHokan {
  ZE_DTI_DECLARE(cPosHokanParent)
public:
  cPosHokanParent() = default;

  // The start in the space of the unit's parent joint, the goal in world space.
  void setup(const ZeVector3* startPos, const ZeVector3* startAng, const ZeVector3* endPos,
             const ZeVector3* endAng, f32 time, bool snap) override;
  bool step(f32 dt, ZeVector3* pos, ZeVector3* ang) override;

  cUnitRef<uCoord> mpUnit;
};
