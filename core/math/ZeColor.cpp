// Packing of float colours into ARGB words.
#include "core/math/ZeColor.h"

namespace {
u32 zeColorChannel(f32 v) {
  if (v > 1.0f) return 255;
  // A negative or NaN channel would not fit a byte and spill into its
  // neighbours; it counts as 0.
  if (!(v > 0.0f)) return 0;
  return static_cast<u32>(v * 255.0f);
}
}  // namespace

u32 ZeColor::fromVector4(f32 r, f32 g, f32 b, f32 a) {
  return zeColorChannel(a) << 24 | zeColorChannel(r) << 16 | zeColorChannel(g) << 8 | zeColorChannel(b);
}
