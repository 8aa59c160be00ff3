// The ride camera of the play camera controller (mMot): a camera motion
// played through an embedded engine motion camera and shown through the
// callback camera while a ride runs. Its own reset and update do nothing.
#pragma once

#include "game/view/camera/uCameraCallback.h"
#include "render/camera/uMotionCamera.h"

class cResource;

class uCameraMotion : public uCameraBase {
  ZE_DTI_DECLARE(uCameraMotion)
public:
  static constexpr u32 kPriority = 8;
  static constexpr f32 kRadToDeg = 57.29578f;

  void reset() override {}
  void update(f32) override {}
  // Hands a camera-motion list to the motion camera (anything else clears
  // it) and plays motion `motionNo` from frame 0.
  void setMotion(cResource* motion, u32 motionNo);
  cResource* getMotion() const;
  // The frame has reached the motion's frame count - 1.
  bool isAtEnd() const;
  // The callback camera's function, with the motion camera as its data: one
  // step of the motion into the request, shown exactly (no lag, no walls).
  static s32 callback(void* camera, uCameraCallback::Request* out);
  // The roll (degrees) of `up` about the view line, as a request's roll
  // turns the level up.
  static f32 rollOf(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up);

  uMotionCamera mMotion;
};
