// The play camera controller as the enemy manager's level-of-detail pass sees
// it: the eye and target of the view, its two scope-mode bytes (either set:
// the player looks through a scope) and the test whether a sphere lies in its
// view volume.
#pragma once

#include "geometry/ZeGeomRecords.h"
#include "render/camera/uCamera.h"
#include "resource/cResourceRef.h"

class uCameraCtrl : public uCamera {
  ZE_DTI_DECLARE(uCameraCtrl)
public:
  // Play cameras move on this line of the unit manager.
  static constexpr u32 kMoveLine = 8;

  uCameraCtrl() = default;

  ZeMatrix* getViewMatrix(ZeMatrix* out) override;
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override;

  bool isScope() const { return mbScope[0] != 0 || mbScope[1] != 0; }
  // The sphere (centre, radius in w) touches the view volume: the perspective
  // volume of mFov (vertical, degrees) and mAspect between the near and far
  // planes, looking from mCameraPos to mTargetPos. A camera whose eye and
  // target coincide sees nothing.
  bool isSphereInView(const ZeSphere& sphere) const;

  u8 mbScope[2] = {};

  // What pawns read of the controller for their camera-distance fade: the
  // cut bit (a cut camera plays), the fade-off and hold flags, and a flag that
  // asks for the distance rule instead of the timed fade.
  enum FadeFlag : u32 { kFadeOff = 0x1, kFadeHold = 0x2, kFadeCut = 0x4, kFadeByDistance = 0x8 };
  // The state in which a sub-camera asks for the distance rule.
  static constexpr s32 kSubStateDistanceFade = 4;
  bool isCut() const { return mFadeFlags & kFadeCut; }
  bool isFadeOff() const { return mFadeFlags & kFadeOff; }
  bool isFadeHold() const { return mFadeFlags & kFadeHold; }
  // The current sub-camera is in state 4, or a flag asks for the distance rule.
  bool usesDistanceFade() const {
    return mSubCameraState == kSubStateDistanceFade || (mFadeFlags & kFadeByDistance);
  }
  u32 mFadeFlags = 0;
  s32 mSubCameraState = 0;  // state of the current sub-camera

  // The stage's camera list ("ahc"), held by one reference until released.
  void setStageCameraList(cResource* list) { mStageCameraList.set(list); }
  cResource* getStageCameraList() const { return mStageCameraList.get(); }
  void releaseStageCameraList() { mStageCameraList.set(nullptr); }

private:
  cResourceRef mStageCameraList;
};
