// A unit's push-out against the stage: a sphere swept from the probe point's
// last place to its new one, then a short vertical probe that puts the unit
// on the ground, with the contact flags, ground plane and part it found.
#pragma once

#include "core/object/ZeObject.h"
#include "game/view/collision/sNoxCollision.h"

class cScrAdj : public ZeObject {
  ZE_DTI_DECLARE(cScrAdj)
public:
  static constexpr u32 kDefaultFilter = 0x3fffff00;

  cScrAdj() = default;
  void registerProperties(ZePropertyList* list) override;

  void setup(f32 radius, f32 height, const ZeVector3& offset, u32 filter);
  void setMove(const ZeVector3& position, bool reset);
  void setContact(const ZeVector3& position, const ZeVector4& plane, u32 flags);
  // The frame's push-out; the contact flags, 0 while asleep.
  u32 adjust(ZeVector3& position, const ZeQuaternion& rotation, const ZeMatrix& reference, f32 probeTop,
             f32 probeBottom, f32 sweepDrop);

  bool mbSleep = true;
  bool mbInit = true;
  f32 mRadius = 0;
  f32 mHeight = 0;
  ZeVector3 mOfs;
  ZeVector3 mOfsEff;
  ZeVector3 mShift;
  u32 mAdjustType = 1;
  u32 mFilter = kDefaultFilter;
  u32 mAdjustPositionContactMode = 0;
  u32 mHitFlag = 0;
  u32 mHitFlag0 = 0;
  u32 mHitFlag1 = 0;
  ZeVector3 mHitPos;
  ZeVector4 mHitPlane{0, 1, 0, 0};
  sNoxCollision::HitPolygon mGroundRef;
  s32 mHitPartsNo = -1;
  s32 mHitPartsOld = -1;
  f32 mSlopeAngleU = 0;
  f32 mSlopeRaiseU = 0;
  f32 mSlopeAngleD = 0;
  f32 mSlopeRaiseD = 0;
  bool mbSlopeOfs = true;
  ZeVector3 mOld;

private:
  void blendSlopeOffset(const ZeVector3& up, const ZeVector3& forward);
  void probeGround(ZeVector3& position, const ZeVector3& probe, f32 top, f32 bottom);
};
