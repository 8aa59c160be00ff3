// The demo cockpit layout's texture sheet (cockpitLayout's cells): white on
// transparent so that the HUD's tints show; its digits and signs are DejaVu
// glyphs through the font kit, its silhouettes shapes of our own.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace cockpitArt {

// RGBA8 texels, rows top-down; empty when the font cannot be opened.
std::vector<u8> texels();
// The texture file of the sheet; empty when the font cannot be opened.
std::vector<u8> build();

}  // namespace cockpitArt
