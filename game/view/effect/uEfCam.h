// Camera-bound effect unit: plays its effect list at the camera of its
// viewport every frame, turned with the camera's heading (and pitch on
// request). With its repeat flag its particles wrap around inside each
// emitter's volume, so a field of rain, snow or dust always surrounds the
// viewer. The transition system and the player make them for their screen
// effects too, and drive their progress.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/view/effect/uNoxEffect.h"

class uCamera;

class uEfCam : public uNoxEffect {
  ZE_DTI_DECLARE(uEfCam)
public:
  uEfCam();
  void registerProperties(ZePropertyList* list) override;
  // The effect move, the progress, then the repeat wrap.
  void move() override;
  // At the viewport camera: its heading (with mYAngleFlag its pitch too).
  void updateWorldMatrix() override;
  // Every active group's particles wrapped into the group's emitter box:
  // a coordinate past +h reappears from -h and the other way, per axis,
  // the trailing key moved by the same local offset.
  void repeatWrap();
  // The camera whose view the unit follows: viewport 0 when bit 0 of its
  // viewport mask is set, else viewport 1; null for none.
  const uCamera* getViewCamera() const;
  // The camera frame's rotation rows for an eye and a target.
  static void cameraRotation(const ZeVector3& eye, const ZeVector3& target, bool withPitch, ZeMatrix* out);

  // Progress of the effect, 0 to 100.
  f32 getProgress() const { return mProgress; }
  void setProgress(f32 progress) { mProgress = progress; }

  // Points the unit at a player's views; the unit itself.
  uEfCam* setView(s32 playerNo, u32 viewMask) {
    mPlayerNo = playerNo;
    setTransView(viewMask);
    return this;
  }
  bool mRepeatFlag = false;
  bool mYAngleFlag = false;
  // The player the unit was made for (-1 none) and its owner.
  s32 mPlayerNo = -1;
  cUnitHandle mpOwner;
  u32 mEffectFlag = 0;
  u32 mCamMode = 0;  // the screen effect's kind (0 falling, 1 slanting for the stage's rain)
  u8 mOption[2] = {};
  // Progress added each frame while the effect plays.
  f32 mSpeed = 1.0f;

private:
  f32 mProgress = 0.0f;
};
