// The demo tree's logo screens: plain art of our own (a light grey field with
// a darker band) as 256 x 128 RGBA textures of one level.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace logoArt {

constexpr u32 kWidth = 256;
constexpr u32 kHeight = 128;
constexpr u32 kBandHeight = 24;
constexpr u32 kVariantNum = 4;
constexpr u8 kField = 0xD0;
constexpr u8 kBand = 0x60;

// The texture file of one screen; the variant (taken modulo kVariantNum)
// moves the band, so the screens of a sequence tell apart.
std::vector<u8> build(u32 variant);

}  // namespace logoArt
