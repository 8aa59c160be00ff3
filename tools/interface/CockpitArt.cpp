// The cockpit sheet: the white block, the glyph row and the silhouettes.
#include "tools/interface/CockpitArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/font/FontKit.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/CockpitLayout.h"

namespace cockpitArt {

namespace {

using namespace cockpitLayout;

constexpr u32 kSheetCode = 21;  // 32-bit RGBA, one level
constexpr u32 kSheet = kTextureSize;

struct Sheet {
  std::vector<u8> mTexels = std::vector<u8>(size_t(kSheet) * kSheet * 4, 0);
  // White with the coverage as alpha, the larger of old and new.
  void put(s32 x, s32 y, u8 a) {
    if (x < 0 || y < 0 || x >= s32(kSheet) || y >= s32(kSheet)) return;
    u8* t = &mTexels[(size_t(y) * kSheet + size_t(x)) * 4];
    t[0] = t[1] = t[2] = 0xFF;
    t[3] = std::max(t[3], a);
  }
};

// Shapes in a cell's own coordinates (x right, y down, from the cell's corner).
bool inBox(f32 x, f32 y, f32 x0, f32 y0, f32 x1, f32 y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }
bool inDisc(f32 x, f32 y, f32 cx, f32 cy, f32 r) { return std::hypot(x - cx, y - cy) <= r; }
bool inRing(f32 x, f32 y, f32 cx, f32 cy, f32 r0, f32 r1) {
  const f32 d = std::hypot(x - cx, y - cy);
  return d >= r0 && d <= r1;
}

// A side view facing right of each icon, in a 64 x 32 cell.
bool iconTexel(s32 icon, f32 x, f32 y) {
  switch (icon) {
    case kIconKnife:  // handle, guard, tapering blade
      return inBox(x, y, 6, 14, 22, 20) || inBox(x, y, 22, 10, 25, 24) ||
             (x >= 25 && x < 58 && y >= 13 && y < 19 - (x - 25) * 0.12f && y >= 13 + (x - 25) * 0.1f);
    case kIconHandgun:  // slide, barrel, grip, trigger guard
      return inBox(x, y, 14, 7, 50, 14) || inBox(x, y, 14, 14, 46, 17) ||
             (y >= 14 && y < 29 && x >= 14 + (y - 14) * 0.3f && x < 24 + (y - 14) * 0.3f) ||
             inRing(x, y, 28, 18, 2.5f, 4.5f);
    case kIconMachineGun:  // stock, body, barrel, magazine, grip
      return inBox(x, y, 2, 10, 12, 18) || inBox(x, y, 12, 8, 42, 16) || inBox(x, y, 42, 10, 62, 13) ||
             inBox(x, y, 28, 16, 34, 29) || inBox(x, y, 18, 16, 23, 25);
    case kIconRifle:  // long stock and barrel, scope on top
      return inBox(x, y, 1, 13, 14, 20) || inBox(x, y, 14, 13, 40, 18) || inBox(x, y, 40, 14, 63, 16) ||
             inBox(x, y, 18, 7, 36, 11) || inBox(x, y, 24, 11, 27, 13) || inBox(x, y, 20, 18, 24, 26);
    case kIconGrenade:  // body and lever
      return inDisc(x, y, 32, 19, 10) || inBox(x, y, 29, 5, 35, 10) || inBox(x, y, 35, 6, 42, 8);
    case kIconAmmo:  // three rounds standing
      for (f32 cx : {22.0f, 32.0f, 42.0f})
        if (inBox(x, y, cx - 3.5f, 12, cx + 3.5f, 28) || (y >= 5 && y < 12 && std::fabs(x - cx) <= (y - 5) * 0.5f))
          return true;
      return false;
    case kIconSpray:  // can, cap, nozzle
      return inBox(x, y, 26, 10, 38, 29) || inBox(x, y, 28, 5, 36, 10) || inBox(x, y, 36, 6, 41, 8);
    case kIconKeyCard:  // card with a notch and a stripe left open
      return inBox(x, y, 14, 6, 50, 26) && !inBox(x, y, 14, 10, 50, 13) && !inDisc(x, y, 44, 20, 2.5f);
    case kIconFirstAid:  // case with a cross cut out
      return inBox(x, y, 16, 8, 48, 28) && !inBox(x, y, 29, 11, 35, 25) && !inBox(x, y, 24, 15, 40, 21);
    case kIconCoin:
      return inDisc(x, y, 32, 16, 12) && !inRing(x, y, 32, 16, 8, 9.5f);
    case kIconGem:  // a cut stone: flat top, point below
      return (y >= 7 && y < 13 && std::fabs(x - 32) <= 6 + (y - 7)) || (y >= 13 && y < 28 && std::fabs(x - 32) <= (28 - y) * 0.8f);
    case kIconLauncher:  // a wide tube with a grip
      return inBox(x, y, 4, 9, 60, 18) || inBox(x, y, 24, 18, 29, 27) || inBox(x, y, 36, 18, 40, 24);
    case kIconBox:
      return inBox(x, y, 18, 8, 46, 27);
    default: return false;
  }
}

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
  Sheet sheet;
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
    std::vector<u8> coverage;
    const u32 w = u32(kGlyphW), h = u32(kGlyphH);
    if (!fontKit::renderLine(fontKit::kBold, text, 30, w, h, 1, &coverage)) return {};
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x)
        if (const u8 a = coverage[y * w + x]) sheet.put(cell.left + s32(x), cell.top + s32(y), a);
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
    const ZeRect& cell = kWordCell[word];
    const u32 w = u32(cell.right - cell.left), h = u32(cell.bottom - cell.top);
    std::vector<u8> coverage;
    if (!fontKit::renderLine(fontKit::kBold, kWordText[word], kWordPixels[word], w, h, 1, &coverage)) return {};
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x)
        if (const u8 a = coverage[y * w + x]) sheet.put(cell.left + s32(x), cell.top + s32(y), a);
  }
  for (s32 icon = 0; icon < kIconNum; ++icon)
    drawShape(iconCell(icon), [icon](f32 x, f32 y) { return iconTexel(icon, x, y); });
  return sheet.mTexels;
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
