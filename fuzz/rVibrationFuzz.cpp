// Fuzz target: vibration tables, loaded from memory; when one loads, every
// entry's records are read, the shake wave is taken and the table is written.
#include "fuzz/FuzzResource.h"
#include "input/rVibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rVibration vib;
  if (!fuzz::loadInput(vib, data, size)) return 0;
  for (u32 k = 0; k <= vib.getListNum(); ++k) {
    rVibration::PadRecord pad;
    rVibration::CameraRecord camera;
    vib.getPadRecord(k, &pad);
    if (vib.getCameraRecord(k, &camera))
      for (u32 ticks : {0u, camera.mPeriod / 4, camera.mDuration}) camera.shakeWave(ticks);
  }
  ZeMemoryStream out;
  vib.save(&out);
  return 0;
}
