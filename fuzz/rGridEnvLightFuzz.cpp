// Fuzz target: grid environment lights, loaded from memory and, when they
// load, queried at points spread over their bounds and saved.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzResource.h"
#include "resource/rGridEnvLight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rGridEnvLight light;
  if (!fuzz::loadInput(light, data, size)) return 0;
  f32 lo[3], hi[3];
  std::memcpy(lo, data + 28, sizeof lo);
  std::memcpy(hi, data + 40, sizeof hi);
  f32 out[rGridEnvLight::kLightFloats];
  for (u32 i = 0; i <= 4; ++i)
    for (u32 j = 0; j <= 4; ++j)
      for (u32 k = 0; k <= 4; ++k) {
        const f32 t[3] = {f32(i) / 4, f32(j) / 4, f32(k) / 4};
        f32 p[3];
        for (u32 a = 0; a < 3; ++a) p[a] = lo[a] + (hi[a] - lo[a]) * t[a];
        light.getLight(out, p);
      }
  ZeMemoryStream saved;
  light.save(&saved);
  return 0;
}
