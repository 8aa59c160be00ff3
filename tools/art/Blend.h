// Straight-alpha painting onto an RGBA picture (rows top down): a colour's
// channels and the "over" of a colour at a coverage onto one texel.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/art/Textures.h"

namespace art {

// Channel k (0 red .. 3 alpha) of 0xAARRGGBB.
inline u8 channelOf(u32 colour, u32 k) { return u8(colour >> (k == 3 ? 24 : 16 - 8 * k)); }

// The colour over texel (x, y) at a coverage of 0-1; nothing outside the
// picture.
inline void blendOver(Image& image, s32 x, s32 y, u32 colour, f32 coverage) {
  if (x < 0 || y < 0 || u32(x) >= image.width || u32(y) >= image.height || coverage <= 0) return;
  u8* t = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
  const f32 a = channelOf(colour, 3) / 255.0f * std::min(coverage, 1.0f);
  const f32 under = t[3] / 255.0f;
  const f32 out = a + under * (1 - a);
  if (out <= 0) return;
  for (u32 k = 0; k < 3; ++k) t[k] = u8(std::lround((channelOf(colour, k) * a + t[k] * under * (1 - a)) / out));
  t[3] = u8(std::lround(out * 255.0f));
}

// A w x h coverage mask (0-255, rows top down, as the font kit renders a
// line) in a colour over the picture, its top left at (x0, y0).
inline void blendCoverage(Image& image, s32 x0, s32 y0, u32 w, u32 h, const std::vector<u8>& coverage, u32 colour) {
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w && size_t(y) * w + x < coverage.size(); ++x)
      blendOver(image, x0 + s32(x), y0 + s32(y), colour, coverage[size_t(y) * w + x] / 255.0f);
}

}  // namespace art
