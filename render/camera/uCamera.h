// Camera unit base: the look-at description, clip distances, field of view and
// aspect that a viewport of the camera system turns into its view and
// projection once a frame. Concrete cameras supply the two matrix operations.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"

class uCamera : public cUnit {
  ZE_DTI_DECLARE(uCamera)
public:
  static constexpr f32 kDefaultFarPlane = 4000000.0f;
  static constexpr f32 kDefaultNearPlane = 16.0f;
  static constexpr f32 kDefaultFov = 40.0f;
  // Settings and properties hold degrees; the matrices take radians.
  static constexpr f32 kDegToRad = 0.017453292f;

  uCamera() = default;

  void registerProperties(ZePropertyList* list) override;
  void move() override {}

  // Both fill `out` (row vectors, view space looking along -z, depth 0 at the
  // near plane) from the members, change nothing, and return `out`.
  virtual ZeMatrix* getViewMatrix(ZeMatrix* out) = 0;
  virtual ZeMatrix* getProjectionMatrix(ZeMatrix* out) = 0;
  // The eye position worked back from the view matrix, which a subclass may
  // place apart from mCameraPos: the translation row t against the rotation
  // rows r0..r2, (-(t.r0), -(t.r1), -(t.r2)) (the view is a rotation and a
  // translation).
  ZeVector3* getEyePos(ZeVector3* out);

  f32 mFarPlane = kDefaultFarPlane;
  f32 mNearPlane = kDefaultNearPlane;
  f32 mAspect = 1.0f;      // width / height; a viewport may follow its region with it
  f32 mFov = kDefaultFov;  // degrees, vertical unless a subclass says otherwise
  ZeVector3 mCameraPos{0, 200, -700};
  ZeVector3 mCameraUp{0, 1, 0};
  ZeVector3 mTargetPos{0, 200, 0};
};
