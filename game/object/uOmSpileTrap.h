// The spike trap: one zone per placement shape (its detection mask, with
// 0x200000 for the angle window), its up and down waits, camera and flag
// numbers. The trap's cycle comes with the object kinds.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmSpileTrap : public uObjModel {
  ZE_DTI_DECLARE(uOmSpileTrap)
public:
  static constexpr u32 kZoneAngleBit = 0x200000;
  uOmSpileTrap() = default;
  ~uOmSpileTrap() override {
    for (cAreaHit* zone : mZones) removeZone(zone);
  }
  void addAreaShape(AreaHitShape* shape);
  // Two words the record always gives as -1, then the waits, camera and flag.
  void setTrapValues(s32 wordA, s32 wordB, f32 upWait, f32 downWait, s32 camNo, s32 rsFlagNo) {
    mWord[0] = wordA;
    mWord[1] = wordB;
    mUpWaitSec = upWait;
    mDownWaitSec = downWait;
    mCamNo = camNo;
    mRSFlagNo = rsFlagNo;
  }
  u32 mAreaTarget = 0;
  std::vector<cAreaHit*> mZones;
  s32 mWord[2] = {};
  f32 mUpWaitSec = 0.0f;
  f32 mDownWaitSec = 0.0f;
  s32 mCamNo = -1;
  s32 mRSFlagNo = -1;
};
