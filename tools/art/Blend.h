// Straight-alpha painting onto an RGBA picture (rows top down): a colour's
// channels, the "over" of a colour at a coverage onto one texel, a coverage
// mask, and shapes filled with smooth edges.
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

// Fills what `inside` holds of the texels (x0, y0) .. (x1, y1) of the
// picture area whose top left is (left, top), 4 x 4 samples a texel for
// smooth edges; `inside` takes points in that area's own texels and
// `colourAt` a point's height there.
template <class Inside, class Colour>
void paintSampled(Image& image, s32 left, s32 top, s32 x0, s32 y0, s32 x1, s32 y1, Inside inside, Colour colourAt) {
  constexpr s32 kSamples = 4;
  for (s32 y = y0; y < y1; ++y)
    for (s32 x = x0; x < x1; ++x) {
      s32 hits = 0;
      for (s32 sy = 0; sy < kSamples; ++sy)
        for (s32 sx = 0; sx < kSamples; ++sx)
          hits += inside(f32(x) + (f32(sx) + 0.5f) / kSamples, f32(y) + (f32(sy) + 0.5f) / kSamples);
      if (hits) blendOver(image, left + x, top + y, colourAt(f32(y)), f32(hits) / (kSamples * kSamples));
    }
}

// A rectangle's inside test, its corners rounded by `r` (0 for square ones).
inline auto roundRect(f32 x0, f32 y0, f32 x1, f32 y1, f32 r) {
  return [=](f32 x, f32 y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const f32 cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

}  // namespace art
