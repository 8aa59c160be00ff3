// The demo tree's message-icon texture "etc\message\mes_tex": simple shapes
// of our own in 32 x 32 cells (icon n in cell n), white on transparent so
// that the sprites' tints show; icon 143 is twice as wide.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace iconArt {

constexpr u32 kWidth = 512;
constexpr u32 kHeight = 512;
constexpr u32 kCell = 32;
constexpr u32 kWideIcon = 143;

// The texel rectangle of an icon.
ZeRect cellOf(u32 icon);
// RGBA8 texels of the sheet, rows top-down.
std::vector<u8> texels();
// The texture file of the sheet.
std::vector<u8> build();

}  // namespace iconArt
