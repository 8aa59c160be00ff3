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
#include "tools/interface/MessageFontSheet.h"

namespace {

using messageFontSheet::kCellH;
using messageFontSheet::kPixelSize;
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

bool writeTexture(const char* out, u32 font) {
  u32 height = 0;
  std::vector<u8> sheet = messageFontSheet::build(fontKit::Font(font), &height);
  if (sheet.empty()) return false;
  texWriter::Texture t;
  t.width = messageFontSheet::kSheetWidth;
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
