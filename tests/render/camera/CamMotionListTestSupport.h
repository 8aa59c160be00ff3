// A camera-motion list built in memory for tests: cuts of key frames (eye,
// target, rotation, field of view), empty slots allowed.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "resource/rCameraList.h"

struct tCamMotionKey {
  ZeVector3 pos;
  ZeVector3 target;
  f32 rot[4];  // x, y, z, w
  f32 fov;
};

// Rotation about y by `deg` degrees as a quaternion; forward (row 2) is then (sin, 0, cos).
inline tCamMotionKey camMotionYawKey(ZeVector3 pos, f32 dist, f32 deg, f32 fov) {
  const f32 h = deg * 3.14159265f / 360.0f;
  return {pos, pos + ZeVector3(0, 0, dist), {0, std::sin(h), 0, std::cos(h)}, fov};
}

// A camera list built in memory: cuts of key frames, empty slots allowed.
class tCamMotionList : public rCameraList {
public:
  explicit tCamMotionList(u32 cutNum) { resetSlots(cutNum); }
  void setCut(u32 n, u32 fovType, const std::vector<tCamMotionKey>& keys) {
    const u32 k = u32(keys.size());
    auto arrays = std::make_unique<f32[]>(11 * k + 1);
    f32* pos = arrays.get();
    f32* target = pos + 3 * k;
    f32* rot = target + 3 * k;
    f32* fov = rot + 4 * k;
    for (u32 i = 0; i < k; ++i) {
      for (int c = 0; c < 3; ++c) pos[3 * i + c] = keys[i].pos[c];
      for (int c = 0; c < 3; ++c) target[3 * i + c] = keys[i].target[c];
      for (int c = 0; c < 4; ++c) rot[4 * i + c] = keys[i].rot[c];
      fov[i] = keys[i].fov;
    }
    const bool any = k != 0;
    Camera camera{
        k, fovType, 0, any ? pos : nullptr, any ? target : nullptr, any ? rot : nullptr, any ? fov : nullptr};
    setSlot(n, camera, std::move(arrays));
  }
};

// Owns the list for one test; the camera holds its own reference.
struct CamMotionListHolder {
  explicit CamMotionListHolder(u32 cutNum) : list(new tCamMotionList(cutNum)) {}
  ~CamMotionListHolder() { list->release(); }
  CamMotionListHolder(const CamMotionListHolder&) = delete;
  CamMotionListHolder& operator=(const CamMotionListHolder&) = delete;
  tCamMotionList* list;
};

