// Colour swatches: a small texture of flat colour squares that a model's
// one material samples, each shape's texture coordinates set to its
// swatch's centre, so one primitive carries many colours.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace artSwatches {

// Swatches per row and column, and texels per swatch side: a 32 x 32 texture
// of 64 swatches. Coordinates at a swatch's centre stay on its colour under
// linear filtering.
constexpr u32 kPerRow = 8;
constexpr u32 kSwatchTexels = 4;
constexpr u32 kSwatchNum = kPerRow * kPerRow;
constexpr u32 kTextureSide = kPerRow * kSwatchTexels;

struct Colour {
  u8 r, g, b;
};

// The texture coordinates of swatch n's centre.
void swatchUv(u32 n, f32* u, f32* v);
// The texture (one level, 8-bit BGRA) holding `colours` as swatches 0, 1,
// ...; swatches past them are mid grey. At most kSwatchNum colours.
std::vector<u8> texture(const std::vector<Colour>& colours);

}  // namespace artSwatches
