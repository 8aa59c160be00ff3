// The ride camera of the play camera controller (mMot): a camera motion
// played through the callback camera while a ride runs. This form keeps the
// motion it is given; playing it comes with the rides' cameras, so its
// callback asks for no view and its update does nothing.
#pragma once

#include "game/view/camera/uCameraCallback.h"
#include "resource/cResourceRef.h"

class uCameraMotion : public uCameraBase {
  ZE_DTI_DECLARE(uCameraMotion)
public:
  static constexpr u32 kPriority = 8;

  void update(f32) override {}
  // Holds the camera-motion resource (one reference) and its motion number.
  void setMotion(cResource* motion, u32 motionNo) {
    mMotion.set(motion);
    mMotionNo = motionNo;
  }
  cResource* getMotion() const { return mMotion.get(); }
  u32 mMotionNo = 0;
  // The callback camera's function, with the motion camera as its data.
  static s32 callback(void* camera, uCameraCallback::Request* out);

private:
  cResourceRef mMotion;
};
