// Fuzz target: binary camera lists, loaded from memory and, when they load,
// read track by track and saved.
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "resource/rCameraList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rCameraList list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  volatile f32 sum = 0;
  for (u32 n = 0; n <= list.getCameraNum(); ++n) {
    const rCameraList::Camera* cut = list.getCut(n);
    if (!cut || cut->mFrameNum == 0) continue;
    const u32 last = cut->mFrameNum - 1;
    sum = sum + cut->mpPosition[3 * last + 2] + cut->mpTarget[3 * last + 2] + cut->mpRotation[4 * last + 3] +
          cut->mpFov[last];
  }
  ZeMemoryStream saved;
  list.save(&saved);
  return 0;
}
