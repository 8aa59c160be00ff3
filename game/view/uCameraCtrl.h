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

  // The stage's camera list ("ahc"), held by one reference until released.
  void setStageCameraList(cResource* list) { mStageCameraList.set(list); }
  cResource* getStageCameraList() const { return mStageCameraList.get(); }
  void releaseStageCameraList() { mStageCameraList.set(nullptr); }

private:
  cResourceRef mStageCameraList;
};
