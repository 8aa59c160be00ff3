// The cockpit sheet: the white block, the glyph row and the silhouettes.
#include "tools/interface/CockpitArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/CoverageSheet.h"
#include "tools/art/Silhouettes.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/CockpitLayout.h"

namespace cockpitArt {

namespace {

using namespace cockpitLayout;

constexpr u32 kSheetCode = 21;  // 32-bit RGBA, one level
constexpr u32 kSheet = kTextureSize;

using artSilhouettes::inBox;
using artSilhouettes::inDisc;
using artSilhouettes::inRing;

bool glyphTexel(s32 glyph, f32 x, f32 y) {
  switch (glyph) {
    case kGlyphInfinity: return inRing(x, y, 7.5f, 16, 3, 5.5f) || inRing(x, y, 16.5f, 16, 3, 5.5f);
    case kGlyphAmmo:  // one round
      return inBox(x, y, 8.5f, 13, 15.5f, 28) || (y >= 5 && y < 13 && std::fabs(x - 12) <= (y - 5) * 0.45f);
    case kGlyphPlus: return (inBox(x, y, 11, 6, 13, 26) || inBox(x, y, 2, 15, 22, 17)) && !inBox(x, y, 9, 13, 15, 19);
    default: return false;
  }
}

// The font's text of a glyph cell; empty for those drawn as shapes.
std::string glyphText(s32 glyph) {
  if (glyph >= 0 && glyph <= 9) return std::string(1, char('0' + glyph));
  switch (glyph) {
    case kGlyphTimes: return "\xD7";
    case kGlyphMoney: return "$";
    case kGlyphMinute: return "'";
    case kGlyphSecond: return "\"";
    case kGlyphEmpty: return "!";
    default: return "";
  }
}

}  // namespace

std::vector<u8> texels() {
  art::CoverageSheet sheet(kSheet);
  for (s32 y = kWhiteCell.top; y < kWhiteCell.bottom; ++y)
    for (s32 x = kWhiteCell.left; x < kWhiteCell.right; ++x) sheet.put(x, y, 0xFF);
  // Shapes are sampled four times a texel for soft edges.
  auto drawShape = [&](const ZeRect& cell, auto inside) {
    for (s32 y = 0; y < cell.bottom - cell.top; ++y)
      for (s32 x = 0; x < cell.right - cell.left; ++x) {
        s32 hits = 0;
        for (f32 dy : {0.25f, 0.75f})
          for (f32 dx : {0.25f, 0.75f}) hits += inside(f32(x) + dx, f32(y) + dy) ? 1 : 0;
        if (hits) sheet.put(cell.left + x, cell.top + y, u8(hits * 255 / 4));
      }
  };
  for (s32 glyph = 0; glyph < kGlyphNum; ++glyph) {
    const ZeRect cell = glyphCell(glyph);
    const std::string text = glyphText(glyph);
    if (text.empty()) {
      drawShape(cell, [glyph](f32 x, f32 y) { return glyphTexel(glyph, x, y); });
      continue;
    }
    if (!sheet.blitText(cell, text, 30)) return {};
  }
  drawShape(kScopeRingCell, [](f32 x, f32 y) { return !inDisc(x, y, 64, 64, 63); });
  // The arrow: a point at the top, a notch at the bottom.
  drawShape(kMapShapeCell[kMapArrow], [](f32 x, f32 y) {
    const f32 half = (y - 2.0f) * 0.45f;
    return y >= 2 && y < 30 && std::fabs(x - 16.0f) <= half && !(y > 22 && std::fabs(x - 16.0f) < (y - 22.0f));
  });
  drawShape(kMapShapeCell[kMapDisc], [](f32 x, f32 y) { return inDisc(x, y, 16, 16, 12); });
  drawShape(kMapShapeCell[kMapRing], [](f32 x, f32 y) { return inRing(x, y, 16, 16, 11, 15); });
  drawShape(kMapShapeCell[kMapDiamond],
            [](f32 x, f32 y) { return std::fabs(x - 16.0f) + std::fabs(y - 16.0f) <= 13.0f; });
  for (s32 word = 0; word < kWordNum; ++word) {
    if (!sheet.blitText(kWordCell[word], kWordText[word], kWordPixels[word])) return {};
  }
  // The icons are the art library's silhouettes, in the sheet's icon order,
  // then the key.
  for (s32 icon = 0; icon < kIconKeyItem; ++icon) {
    const ZeRect cell = iconCell(icon);
    sheet.blit(cell.left, cell.top, artSilhouettes::kCellWidth, artSilhouettes::coverage(artSilhouettes::Shape(icon)));
  }
  drawShape(iconCell(kIconKeyItem), keyItemCovers);
  return sheet.takeTexels();
}

std::vector<u8> build() {
  std::vector<u8> pixels = texels();
  if (pixels.empty()) return {};
  texWriter::Texture t;
  t.width = t.height = kSheet;
  t.code = kSheetCode;
  t.runs.push_back(std::move(pixels));
  return texWriter::build(t);
}

}  // namespace cockpitArt
