// The message fonts' texture sheets.
#include "tools/interface/MessageFontSheet.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "game/interface/base/sMessage.h"

namespace messageFontSheet {

namespace {

constexpr u32 kSheetColumns = kSheetWidth / kCellW;
constexpr u8 kUnlistedPairWidth = 64;

using fontKit::Face;

// A glyph whose ink reaches past what its width byte shows (the tag font's
// digits, which the message system gives fixed widths narrower than the bold
// font's) is narrowed until it fits, so that no letter is drawn cut.
bool fittedGlyph(Face& f, s32 c, u8 widthByte, fontKit::Glyph* g) {
  if (!f.glyph(u32(c), true, g)) return false;
  const s32 shown = shownTexels(widthByte);
  for (f32 scale = 1.0f; shown > 0 && g->left + s32(g->width) > shown && scale > 0.5f;) {
    scale *= 0.97f * f32(shown) / f32(g->left + s32(g->width));
    if (!f.narrowGlyph(u32(c), scale, g)) return false;
  }
  return true;
}

// White texels whose alpha is the glyph's coverage, clipped to its two cells.
void drawGlyph(Face& f, s32 c, u32 glyph, u8 widthByte, u32 height, std::vector<u8>& sheet) {
  fontKit::Glyph g;
  if (!fittedGlyph(f, c, widthByte, &g)) return;
  const s32 cellX = s32((glyph % kSheetColumns) * kCellW), cellY = s32((glyph / kSheetColumns) * kCellH);
  for (u32 row = 0; row < g.rows; ++row)
    for (u32 col = 0; col < g.width; ++col) {
      const s32 x = 1 + g.left + s32(col), y = 1 + s32(kBaseline) - g.top + s32(row);
      if (x < 0 || x >= s32(2 * kCellW) || y < 0 || y >= s32(kCellH)) continue;
      const u32 at = (u32(cellY + y) * kSheetWidth + u32(cellX + x)) * 4;
      if (cellY + y >= s32(height)) continue;
      sheet[at] = sheet[at + 1] = sheet[at + 2] = 0xFF;
      sheet[at + 3] = std::max(sheet[at + 3], g.coverage[s32(row) * g.pitch + s32(col)]);
    }
}

}  // namespace

bool hasGlyph(u8 c) {
  const s32 pair = sMessage::getAsciiPair(c);
  return pair >= 0 && pair != kNoGlyphPair;
}

s32 shownTexels(u8 widthByte) { return s32(kCellW * std::min<u32>(widthByte, 120) / 64) - 1; }

u8 widthByte(fontKit::Font font, s32 pair) {
  const u8 byte = sMessage::getAsciiWidthByte(font == fontKit::kBold ? sMessage::kTagTable : 0, pair);
  return byte ? byte : kUnlistedPairWidth;
}

std::vector<u8> build(fontKit::Font font, u32* height) {
  Face f;
  *height = 0;
  if (!f.open(font, kPixelSize)) return {};
  u32 lastGlyph = 0;
  for (u32 c = 0; c < 128; ++c)
    if (const s32 p = sMessage::getAsciiPair(u8(c)); p >= 0) lastGlyph = std::max(lastGlyph, u32(2 * p + 1));
  *height = (lastGlyph / kSheetColumns + 1) * kCellH;
  std::vector<u8> sheet(size_t(kSheetWidth) * *height * 4, 0);
  std::string lacking;
  for (u32 c = 0x20; c < 127; ++c) {
    const s32 p = sMessage::getAsciiPair(u8(c));
    if (p == kNoGlyphPair) lacking += lacking.empty() ? std::string(1, char(c)) : std::string(" ") + char(c);
    if (hasGlyph(u8(c)) && c != ' ') drawGlyph(f, s32(c), u32(2 * p), widthByte(font, p), *height, sheet);
  }
  // Told once a run, however many sheets it writes.
  static std::once_flag sTold;
  std::call_once(sTold, [&] {
    if (!lacking.empty())
      std::fprintf(stderr, "message fonts: no glyph of their own for %s (pair %d left empty)\n",
                   lacking.c_str(), kNoGlyphPair);
  });
  return sheet;
}

}  // namespace messageFontSheet
