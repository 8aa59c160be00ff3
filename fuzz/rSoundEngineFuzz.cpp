// Fuzz target: engine sound curves (rSoundEngine); an accepted table answers every
// curve and point, and writes its binary form, which loads again with as
// many curves.
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundEngine table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  f32 sum = 0.0f;
  for (u32 n = 0; n < table.getCurveCount(); ++n) {
    const rSoundEngine::EngineCurveData* curve = table.getCurve(n);
    for (u32 i = 0; i < curve->getPointCount(); ++i) sum += curve->getPoint(i)->mPitchX;
    if (curve->getPoint(curve->getPointCount()) != nullptr) __builtin_trap();
  }
  (void)sum;
  if (table.getCurve(table.getCurveCount()) != nullptr) __builtin_trap();
  rSoundEngineXml editable;
  if (!editable.resizeCurves(table.getCurveCount())) __builtin_trap();
  for (u32 n = 0; n < table.getCurveCount(); ++n) editable.getCurve(n)->copyFrom(*table.getCurve(n));
  ZeMemoryStream written;
  if (!editable.saveNative(&written)) __builtin_trap();
  std::vector<u8> bytes(written.getBuffer(), written.getBuffer() + written.tell());
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rSoundEngine copy;
  if (!copy.load(&again) || copy.getCurveCount() != table.getCurveCount()) __builtin_trap();
  return 0;
}
