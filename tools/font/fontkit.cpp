// fontkit: the message fonts.
//   fontkit texture OUT.tex 0|1   renders font 0 (DejaVu Sans) or font 1
//                                 (DejaVu Sans Bold) into a font texture
//   fontkit widths OUT.inc        writes the width tables as C++
// Glyph pair p of an ASCII character lies in cells 2p and 2p + 1 of a sheet
// 1024 wide of 32 x 64 cells; its width byte is its advance x 128 / cell
// height, clamped to 28-92, except the bytes the message system fixes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/interface/base/sMessage.h"
#include "tools/font/FontKit.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"

namespace {

constexpr u32 kSheetWidth = 1024;
constexpr u32 kCellW = 32;
constexpr u32 kCellH = 64;
constexpr u32 kColumns = kSheetWidth / kCellW;
constexpr u32 kPixelSize = 50;
constexpr u32 kBaseline = 50;
constexpr u32 kTextureCode = 21;
constexpr u32 kWidthMin = 28;
constexpr u32 kWidthMax = 92;
constexpr u8 kWidthDefault = 64;
// Bytes the message system fixes: the digit pairs, then six punctuation pairs.
constexpr u8 kFixedWidths[] = {72, 72, 72, 72, 72, 72, 72, 72, 72, 72, 52, 56, 56, 52, 36, 76};
constexpr u8 kFixedTagWidths[] = {64, 36, 54, 50, 64, 50, 59, 54, 54, 59};

using fontKit::Face;

// The first ASCII character of each pair, or -1.
std::vector<s32> pairCharacters(u32 pairs) {
  std::vector<s32> chars(pairs, -1);
  for (s32 c = 127; c >= 0; --c)
    if (const s32 p = sMessage::getAsciiPair(u8(c)); p >= 0 && u32(p) < pairs) chars[p] = c;
  return chars;
}

u8 advanceByte(Face& f, s32 c) {
  fontKit::Glyph g;
  if (c < 0 || !f.glyph(u32(c), false, &g)) return kWidthDefault;
  return u8(std::clamp(g.advance * 128 / kCellH, kWidthMin, kWidthMax));
}

std::vector<u8> widths(Face& f, u32 size, const u8* fixed, u32 fixedNum) {
  const std::vector<s32> chars = pairCharacters(size);
  std::vector<u8> out(size);
  for (u32 p = 0; p < size; ++p) out[p] = p < fixedNum ? fixed[p] : advanceByte(f, chars[p]);
  return out;
}

std::string emit(const char* name, const std::vector<u8>& values) {
  std::string s = std::string("constexpr u8 ") + name + "[] = {\n";
  for (size_t i = 0; i < values.size(); i += 16) {
    s += "    ";
    for (size_t j = i; j < std::min(values.size(), i + 16); ++j) s += std::to_string(values[j]) + ", ";
    s.pop_back();
    s += "\n";
  }
  return s + "};\n";
}

bool writeWidths(const char* out) {
  Face regular, bold;
  if (!regular.open(fontKit::kRegular, kPixelSize) || !bold.open(fontKit::kBold, kPixelSize)) return false;
  const std::string text =
      "// Written by fontkit from the glyph advances of the message fonts; do not edit.\n" +
      emit("kWidthTable", widths(regular, sMessage::kWidthTableSize, kFixedWidths, std::size(kFixedWidths))) +
      emit("kTagWidthTable", widths(bold, sMessage::kTagWidthTableSize, kFixedTagWidths, std::size(kFixedTagWidths)));
  FILE* file = std::fopen(out, "wb");
  if (!file) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

// White texels whose alpha is the glyph's coverage, clipped to its two cells.
void drawGlyph(Face& f, s32 c, u32 glyph, u32 height, std::vector<u8>& sheet) {
  fontKit::Glyph g;
  if (!f.glyph(u32(c), true, &g)) return;
  const s32 cellX = s32((glyph % kColumns) * kCellW), cellY = s32((glyph / kColumns) * kCellH);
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

bool writeTexture(const char* out, u32 font) {
  Face f;
  if (!f.open(fontKit::Font(font), kPixelSize)) return false;
  u32 lastGlyph = 0;
  for (u32 c = 0; c < 128; ++c)
    if (const s32 p = sMessage::getAsciiPair(u8(c)); p >= 0) lastGlyph = std::max(lastGlyph, u32(2 * p + 1));
  const u32 height = (lastGlyph / kColumns + 1) * kCellH;
  std::vector<u8> sheet(size_t(kSheetWidth) * height * 4, 0);
  for (u32 c = 0x20; c < 127; ++c)
    if (const s32 p = sMessage::getAsciiPair(u8(c)); p >= 0 && c != ' ') drawGlyph(f, s32(c), u32(2 * p), height, sheet);
  texWriter::Texture t;
  t.width = kSheetWidth;
  t.height = height;
  t.code = kTextureCode;
  t.runs.push_back(std::move(sheet));
  return writeFormatFile(out, texWriter::build(t));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "widths") == 0) {
    if (writeWidths(argv[2])) return 0;
  } else if (argc == 4 && std::strcmp(argv[1], "texture") == 0 && (argv[3][0] == '0' || argv[3][0] == '1')) {
    if (writeTexture(argv[2], u32(argv[3][0] - '0'))) return 0;
  } else {
    std::fprintf(stderr, "usage: fontkit texture OUT.tex 0|1 | fontkit widths OUT.inc\n");
    return 2;
  }
  std::fprintf(stderr, "fontkit: cannot write %s\n", argv[2]);
  return 1;
}
