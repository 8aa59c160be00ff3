// The message fonts' texture sheets: each ASCII character's glyph in the
// two 32 x 64 cells of its glyph pair, on a sheet 1024 wide; what fontkit
// writes into the demo tree and the tests read back.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "tools/font/FontKit.h"

namespace messageFontSheet {

constexpr u32 kSheetWidth = 1024;
constexpr u32 kCellW = 32;
constexpr u32 kCellH = 64;
constexpr u32 kPixelSize = 50;
constexpr u32 kBaseline = 50;

// The pair the plain-text table gives every character the fonts have no
// glyph for ('#', '*', '<' and the backslash): the sheet leaves it empty,
// so that such a character shows as a space rather than a box, and says
// once which characters it lacks.
constexpr s32 kNoGlyphPair = 82;
// Whether character c has a glyph of its own in the fonts.
bool hasGlyph(u8 c);

// The texels of its pair that the message system shows of a glyph of the
// given width byte, from the pair's second texel on.
s32 shownTexels(u8 widthByte);
// The width byte of a pair in the table that draws with the font: the tag
// table's for the bold font, the ordinary table's for the regular one.
u8 widthByte(fontKit::Font font, s32 pair);
// The sheet: four bytes a texel (white, the alpha the coverage), `height`
// rows; empty when the font cannot be opened.
std::vector<u8> build(fontKit::Font font, u32* height);

}  // namespace messageFontSheet
