// The elevator: what its scripted order set writes of it (the area jump it
// makes at the top, the doors it opens, the delay, the stop and the ride
// camera). The ride itself comes with the object kinds; the variant is the
// low byte of the class id.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmElevator : public uObjModel {
  ZE_DTI_DECLARE(uOmElevator)
public:
  uOmElevator() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderElevator bound to it
  struct AreaJump {
    u32 mGoType = 0;
    u32 mStageNo = 0;
    s32 mPosNo = 0;
    u8 mbSetSceNo = 0;
    s32 mSceNo = 0;
  };
  struct RideCamera {
    u8 mType = 255;
    s8 mNo = 0;
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mTarget{0, 0, 0};
    f32 mFov = 45.0f;
  };
  // The move effect (the ride's sound and shake) on or off.
  void setMoveEffect(s32 on) { mMoveEffect = on; }
  // Stores the ride camera and clears its progress bytes.
  void setMovePath(u8 type, s8 no, const ZeVector3& pos, const ZeVector3& target, f32 fov) {
    mRideCamera = RideCamera{type, no, pos, target, fov};
    mCameraProgress[0] = mCameraProgress[1] = 0;
  }

  AreaJump mAreaJump;
  s32 mScrDoorNo = -1;
  s32 mEffDoorNo = -1;
  f32 mDelay = 0.0f;
  u8 mbStopped = 0;
  s32 mMoveEffect = 0;
  // Set by a stage script that runs the elevator itself.
  u8 mbScript = 0;
  RideCamera mRideCamera;
  u8 mCameraProgress[2] = {};
};
