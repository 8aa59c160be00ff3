// The weapon camera: the view through a scope or a mounted sight. It does no
// work in the controller's own step; the player registers it as a callback
// entry (priority 7), and each frame its callback fills the request from the
// player's weapon-camera eye and aim point and the scope's zoom.
#pragma once

#include "game/view/camera/uCameraCallback.h"

class uCameraWep : public uCameraBase {
  ZE_DTI_DECLARE(uCameraWep)
public:
  // Start flags.
  enum Attribute : u32 { kAttrResetZoom = 0x1, kAttrWidest = 0x2, kAttrUpsideDown = 0x4 };
  static constexpr u32 kPriority = 7;
  static constexpr f32 kStartFov = 45.0f;
  static constexpr f32 kLookLength = 30000.0f;

  void registerProperties(ZePropertyList* list) override;
  void reset() override {}
  void update(f32) override {}

  void start(const ZeVector3& eye, const ZeVector3& target, u32 flags, s32 padNo);
  // Starts at the player parent's weapon-camera eye and aim point; 0 (and
  // nothing done) without a player parent.
  s32 startFromPlayer(u32 flags, s32 padNo);
  // The callback camera's function, with the weapon camera as its data.
  static s32 callback(void* camera, uCameraCallback::Request* out);

  u32 mAttribute = 0;
  f32 mZoomMax = 3.0f;   // fov at ratio 1
  f32 mZoomMin = 33.0f;  // fov at ratio 0
  f32 mZoomRatio = 0.0f;
  f32 mELMax = 1.0471976f;
  f32 mELMin = -1.0471976f;
  ZeVector3 mELAng;
  ZeVector3 mLook;
  ZeVector3 mEye;
  s32 mPadNo = 0;

private:
  void fill(uCameraCallback::Request& out);
};
