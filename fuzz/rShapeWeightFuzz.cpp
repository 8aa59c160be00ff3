// Fuzz target: shape weights, loaded from memory and, when they load,
// evaluated for every id at a few frames and saved.
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "render/resource/rShapeWeight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rShapeWeight weights;
  if (!fuzz::loadInput(weights, data, size)) return 0;
  const u32 first = weights.getFirstId();
  // Ids around the table and a bounded walk through it.
  for (u32 id : {first - 1, first, weights.getLastId(), weights.getLastId() + 1})
    for (f32 frame : {-1.0f, 0.0f, 7.5f, 30.0f, 1e9f}) weights.getWeight(id, frame);
  for (u32 i = 0; i < 256 && first + i <= weights.getLastId() && first + i >= first; ++i)
    weights.getWeight(first + i, 12.25f);
  ZeMemoryStream saved;
  weights.save(&saved);
  return 0;
}
