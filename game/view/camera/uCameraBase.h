// Base of every game camera: the play camera controller and the sub-cameras it
// embeds. Beside the engine camera's pose it carries where the camera wants to
// be (the aims), the requests through which it asks its controller for a cut
// or a timed blend, its parent and target units and its view volume.
#pragma once

#include <cmath>

#include "core/unit/cUnitHandle.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/uCamera.h"

class uCameraBase : public uCamera {
  ZE_DTI_DECLARE(uCameraBase)
public:
  uCameraBase();

  // Groups "Coord", "Control" and "Etc" after the engine camera's own.
  void registerProperties(ZePropertyList* list) override;

  ZeMatrix* getViewMatrix(ZeMatrix* out) override;
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override;

  // Marks the first frame after a reset; subclasses re-seed their state.
  virtual void reset() { mbInitial = true; }
  // One frame of dt seconds: the engine camera's move, then the frame is no
  // longer the first and the view volume follows the pose.
  virtual void update(f32 dt);
  virtual void setInterSec(f32 seconds) { mInterSec = seconds; }
  virtual bool userQuery() { return false; }
  virtual void userHook(s32, s32, s32, s32) {}

  // The six planes (near, far, left, right, top, bottom), normals inwards.
  void updateFrustum();
  // False only when the sphere (centre, radius in w) lies wholly outside one
  // plane; touching a plane from outside still counts as visible.
  bool isSphereVisible(const ZeSphere& sphere) const {
    const ZeVector3 c(sphere.c.x, sphere.c.y, sphere.c.z);
    for (const ZePlane& plane : mFrustum)
      if (-sphere.c.w > plane.n.dot(c) + plane.e) return false;
    return true;
  }
  const ZePlane& getFrustumPlane(u32 n) const { return mFrustum[n]; }
  static constexpr u32 kPlaneNum = 6;

  cUnit* getParentUnit() const { return mpParent.get(); }
  void setParentUnit(cUnit* unit) { mpParent = unit; }
  cUnit* getTargetUnit() const { return mpTarget.get(); }
  void setTargetUnit(cUnit* unit) { mpTarget = unit; }

  // What the controller reads of its live camera: a cut (1 entering, 2
  // leaving; cleared when acted on) and a blend of mInterSec (1 entering, 2
  // leaving; left to the camera that set it).
  enum Request : u32 { kRequestNone = 0, kRequestEnter = 1, kRequestLeave = 2 };

  s32 mControlPad = -1;
  ZeVector3 mControlSpeed{1, 1, 1};
  ZePlane mFrustum[kPlaneNum];
  cUnitRef<cUnit> mpParent;
  cUnitRef<cUnit> mpTarget;
  s32 mParentNo = -1;
  s32 mTargetNo = -1;
  u32 mRefreshFlag = kRequestNone;
  u32 mInterFlag = kRequestNone;
  f32 mInterSec = 0.0f;
  f32 mTracking = 0.0f;
  bool mbInitial = false;
  bool mbAdjust = true;
  bool mbFinal = false;
  ZeVector3 mCameraAim;
  ZeVector3 mUpAim;
  ZeVector3 mTargetAim;
  f32 mFovAim = 0.0f;

private:
  // The last projection and the near, far, fov and aspect it was made of
  // (NaN: none yet, so the first call makes one).
  ZeMatrix mProjection;
  f32 mProjectionKey[4] = {NAN, NAN, NAN, NAN};

protected:
  // Aims = the current pose.
  void aimAtPose() {
    mCameraAim = mCameraPos;
    mUpAim = mCameraUp;
    mTargetAim = mTargetPos;
    mFovAim = mFov;
  }
};
