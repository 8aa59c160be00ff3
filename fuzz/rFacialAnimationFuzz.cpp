// Fuzz target: facial animations, loaded from memory and, when they load,
// searched and evaluated on every track and saved.
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "resource/rFacialAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rFacialAnimation anim;
  if (!fuzz::loadInput(anim, data, size)) return 0;
  for (u32 t = 0; t < anim.getTrackNum() && t < 256; ++t) {
    for (f32 frame : {-1.0f, 0.0f, 7.5f, 30.0f, 1e9f}) {
      const u32 k0 = anim.findKey(t, frame);
      anim.evaluate(k0, k0 + 1, t, frame);
    }
  }
  ZeMemoryStream saved;
  anim.save(&saved);
  return 0;
}
