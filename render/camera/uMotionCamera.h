// Camera that plays a recorded path from a camera list: cuts of key frames
// with eye, target distance, rotation and field of view, blended per frame,
// plus a world offset, offsets in the camera's own axes, zoom and roll.
#pragma once

#include "render/camera/uCamera.h"

class rCameraList;

class uMotionCamera : public uCamera {
  ZE_DTI_DECLARE(uMotionCamera)
public:
  // The projected field of view stays inside this range whatever the zoom.
  static constexpr f32 kMinFov = 0.01f;
  static constexpr f32 kMaxFov = 179.99f;

  uMotionCamera() = default;
  ~uMotionCamera() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  ZeMatrix* getViewMatrix(ZeMatrix* out) override;
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override;

  // Releases the held list, keeps the new one and adds a reference to it.
  void setCameraResource(rCameraList* list);
  rCameraList* getCameraResource() const { return mpCameraList; }
  // Key-frame count of cut mCut; 0 without a list, a cut table or that cut.
  f32 getMotionFrameNum() const;

  ZeVector3 mOffsetPos{0, 0, 0};    // world offset of eye and target
  ZeVector3 mTrackPos{0, 0, 0};     // eye offset in the camera's own axes
  ZeVector3 mTrackTarget{0, 0, 0};  // target offset in the camera's own axes
  f32 mZoom = 0;                    // degrees added to mFov
  f32 mRoll = 0;                    // degrees about the viewing axis
  u32 mCut = 0;
  f32 mFrame = 0;
  f32 mSpeed = 1.0f;
  u32 mFovType = 0;  // 0: mFov is vertical, otherwise horizontal; the playing cut sets it
  bool mTrackLink = false;
  bool mRepeat = false;
  bool mCutRepeat = false;
  bool mShowPath = false;

private:
  // Poses the camera at mFrame of the current cut and advances the frame;
  // false when the cut cannot be played.
  bool playCut();

  rCameraList* mpCameraList = nullptr;
};
