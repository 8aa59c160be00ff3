// Fuzz target: scheduler timelines, loaded from memory (no resource manager:
// resource values stay null) and, when they load, read track by track and
// played for a few frames by a scheduler unit (without a unit manager its
// unit tracks wait; system and value tracks bind and evaluate).
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rScheduler sdl;
  if (!fuzz::loadInput(sdl, data, size)) return 0;
  volatile u32 sum = sdl.getFrameNum() + sdl.isFloorFrame();
  const u32 marker = sdl.getMarkerTrack();
  for (u32 i = 0; i < sdl.getTrackNum(); ++i) {
    const rScheduler::Track& t = sdl.getTrack(i);
    if (t.mpName) sum = sum + u8(t.mpName[0]);
    const u32 size = rScheduler::getValueSize(t.mType);
    if (size == 0 && !(marker != 0 && i == marker)) continue;
    for (u32 k = 0; k < t.mKeyNum; ++k) {
      sum = sum + sdl.getKeyFrame(i, k) + sdl.getKeyMode(i, k);
      u8 value[64];
      if (size) sdl.getValue(i, k, value, size);
      if (t.mType == rScheduler::kTypeText && sdl.getTextValue(i, k)) sum = sum + u8(sdl.getTextValue(i, k)[0]);
      if (t.mType == rScheduler::kTypeResource) sum = sum + (sdl.getResourceValue(i, k) != nullptr);
    }
  }
  uScheduler player;
  player.setScheduler(&sdl);
  player.setPause(false);
  const f32 frames[] = {0.0f, 0.5f, 9.5f, 10.2f, f32(sdl.getFrameNum()), -1.0f};
  for (const f32 frame : frames) {
    player.mFrame = frame;
    player.move();
  }
  player.setScheduler(nullptr);
  return 0;
}
