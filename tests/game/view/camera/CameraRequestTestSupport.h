// A callback camera entry for tests: its function copies the request the test
// prepared into the camera's record and counts its runs.
#pragma once

#include "game/view/camera/uCameraCallback.h"

namespace cameratest {

struct RequestSource {
  uCameraCallback::Request mRequest;
  u32 mRuns = 0;
};

inline s32 fillRequest(void* data, uCameraCallback::Request* out) {
  auto* source = static_cast<RequestSource*>(data);
  *out = source->mRequest;
  ++source->mRuns;
  return 0;
}

}  // namespace cameratest
