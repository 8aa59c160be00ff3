// The two backup helicopters of the stage 1316 family: the first covers
// areas (a place to hover, a target, a flag and a shooting angle, each with
// a zone of detection mask 0x20), the second flies to points. They copy the
// elements of their placement lists; their flight comes with the vehicles.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/object/uOm1316.h"

class uOm1316_BackupHeli : public uOm1316 {
  ZE_DTI_DECLARE(uOm1316_BackupHeli)
public:
  static constexpr u32 kZoneMask = 0x20;
  class Area : public ZeObject {
    ZE_DTI_DECLARE(Area)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 mHeliPos{0, 0, 0};
    ZeVector3 mTargetPos{0, 0, 0};
    u32 mRSF = 0;
    f32 mShootAngle = 0.0f;
    cAreaHit* mpZone = nullptr;  // made by the helicopter
  };
  uOm1316_BackupHeli() = default;
  ~uOm1316_BackupHeli() override;
  // Each element's values by name, and a zone from its "Shape" property.
  void setAreaList(const ZeArray& list);
  ZeArray mAreaList;  // owned Area copies
};

class uOm1316_BackupHeli2 : public uOm1316 {
  ZE_DTI_DECLARE(uOm1316_BackupHeli2)
public:
  class Point : public ZeObject {
    ZE_DTI_DECLARE(Point)
  public:
    void registerProperties(ZePropertyList* list) override;
    u8 mPointNo = 0;  // 0-2
    ZeVector3 mTargetPos{0, 0, 0};
    u32 mRSF = 0;
  };
  uOm1316_BackupHeli2() = default;
  ~uOm1316_BackupHeli2() override { mPointList.deleteAll(); }
  void setPointList(const ZeArray& list);
  ZeArray mPointList;  // owned Point copies
};
