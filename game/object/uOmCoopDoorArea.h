// The co-op door's area: the two-player area jump at a door. It keeps its own
// copy of its placement shape (moved to its origin, facing back at pi) and the
// jump settings the record gives; the jump comes with the co-op doors.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmCoopDoorArea : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopDoorArea)
public:
  struct JumpSettings {
    s32 mStageNo = -1;
    s32 mStartPosNo = 0;
    s32 mSceNo = -1;
    s32 mSoundReqNo = -1;
    s32 mPlPoint = 0;
    bool mbAddPlPoint = false;
  };
  uOmCoopDoorArea() = default;
  ~uOmCoopDoorArea() override;
  uOmCoopDoorArea(const uOmCoopDoorArea&) = delete;
  uOmCoopDoorArea& operator=(const uOmCoopDoorArea&) = delete;
  // Takes the shape's centre as its place and the box's angles as its turn,
  // then keeps the copy at its origin with no turn and "CheckAngle" pi.
  void setDoorShape(AreaHitShape* shape);
  AreaHitShape* getDoorShape() const { return mpDoorShape; }
  JumpSettings mJump;

private:
  AreaHitShape* mpDoorShape = nullptr;  // owned clone
};
