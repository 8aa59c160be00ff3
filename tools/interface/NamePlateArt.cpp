// The character selection's name plates, drawn with the font kit.
#include "tools/interface/NamePlateArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Blend.h"
#include "tools/font/FontKit.h"
#include "tools/interface/MsgWriter.h"
#include "tools/model/SheetPainter.h"

namespace namePlateArt {

namespace {

// A rectangle of a cell, in the cell's own texels; the ends rounded by
// `round` texels (0 for square ones).
void fill(art::Image& sheet, const ZeRect& cell, s32 x0, s32 y0, s32 x1, s32 y1, u32 colour, f32 round = 0) {
  art::paintSampled(sheet, cell.left, cell.top, x0, y0, x1, y1,
                    art::roundRect(f32(x0), f32(y0), f32(x1), f32(y1), round), [colour](f32) { return colour; });
}

// A line of words centred in the box (x0, y0) .. (x0 + w, y0 + h) of a
// cell, as large as fits from `size` down.
bool words(art::Image& sheet, const ZeRect& cell, fontKit::Font font, const std::string& text, u32 size, s32 x0,
           s32 y0, u32 w, u32 h, u32 colour) {
  std::vector<u8> coverage;
  if (text.empty() || !fontKit::renderLine(font, text, size, w, h, 2, &coverage)) return false;
  art::blendCoverage(sheet, cell.left + x0, cell.top + y0, w, h, coverage, colour);
  return true;
}

constexpr const char* kOutfits[kCharaNum] = {"Field outfit", "Coat", "Dress", "Field outfit", "Coat",
                                             "Dress",        "Field outfit", "Veteran", "Field outfit", "Veteran"};

}  // namespace

const char* outfitOf(u32 c) { return kOutfits[std::min(c, kCharaNum - 1)]; }

std::vector<u8> texels() {
  art::Image sheet{kSheetWidth, kSheetHeight, std::vector<u8>(size_t(kSheetWidth) * kSheetHeight * 4, 0)};
  for (u32 c = 0; c < kCharaNum; ++c) {
    // The name: a dark plate, the shade's stripe at its left, the name in
    // bold beside it.
    const ZeRect name = plateCell(c, 0);
    const s32 h = name.bottom - name.top;
    fill(sheet, name, 0, 0, kPlateWidth, h, kPlate, 6);
    fill(sheet, name, 6, 6, 16, h - 6, kShades[c], 2);
    if (!words(sheet, name, fontKit::kBold, msgWriter::interfaceText(kFirstNameMessage + c), 36, 24, 0, kPlateWidth - 36,
               u32(h), kInk))
      return {};
    // The line in the shade, its ends rounded.
    const ZeRect line = plateCell(c, 1);
    fill(sheet, line, 0, 0, kPlateWidth, line.bottom - line.top, kShades[c], 4);
    // The outfit in small letters on the bare sheet.
    const ZeRect outfit = plateCell(c, 2);
    if (!words(sheet, outfit, fontKit::kRegular, outfitOf(c), 28, 0, 0, kPlateWidth, u32(outfit.bottom - outfit.top),
               kInk))
      return {};
  }
  const ZeRect& label = kRankLabelCell;
  fill(sheet, label, 0, 0, label.right - label.left, label.bottom - label.top, kPlate, 6);
  if (!words(sheet, label, fontKit::kBold, msgWriter::interfaceText(kRankLabelMessage), 24, 0, 0,
             u32(label.right - label.left), u32(label.bottom - label.top), kInk))
    return {};
  return std::move(sheet.rgba);
}

std::vector<u8> texture() {
  std::vector<u8> rgba = texels();
  if (rgba.empty()) return {};
  return art::rgbaTexture(art::Image{kSheetWidth, kSheetHeight, std::move(rgba)});
}

bool write(const std::string& nativeFolder) {
  // Drawn once a run: every tree written takes the same bytes.
  static const std::vector<u8> kSheet = texture();
  return !kSheet.empty() && sheetPainter::write(nativeFolder, kTextureFile, kSheet);
}

}  // namespace namePlateArt
