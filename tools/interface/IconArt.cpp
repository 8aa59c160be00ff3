// The message-icon sheet.
#include "tools/interface/IconArt.h"

#include <cmath>

#include "tools/formats/TexWriter.h"

namespace iconArt {

namespace {

constexpr u32 kPerRow = kWidth / kCell;
constexpr u8 kFill = 0xFF;
constexpr u8 kEdge = 0x80;
constexpr u32 kTextureCode = 21;  // 32-bit RGBA, one level

enum Shape { kNone, kDownMark, kRightMark, kButton, kKey, kUnknownKey, kWide };

// Icons that map to kNone get no texels, so their cells stay fully transparent in the sheet.
Shape shapeOf(u32 icon) {
  if (icon == 0) return kDownMark;
  if (icon == 1) return kRightMark;
  if ((icon >= 2 && icon <= 22) || (icon >= 35 && icon <= 39)) return kButton;
  if (icon == 42 || icon == 50) return kKey;
  if (icon == 142) return kUnknownKey;
  if (icon == kWideIcon) return kWide;
  return kNone;
}

// The grey level of a texel of a shape at cell position (x, y) from the
// cell's centre line; 0 outside it.
u8 texelOf(Shape shape, f32 x, f32 y, f32 w) {
  const f32 h = f32(kCell);
  switch (shape) {
    // The half-width shrinks from 9.6 at y = 8 to 0 at y = 24, which makes a triangle pointing
    // down; the right mark is the same with x and y swapped.
    case kDownMark: return y >= 8 && y < 24 && std::fabs(x - 16) <= (24 - y) * 0.6f ? kFill : 0;
    case kRightMark: return x >= 8 && x < 24 && std::fabs(y - 16) <= (24 - x) * 0.6f ? kFill : 0;
    case kButton: {
      const f32 r = std::hypot(x - 16, y - 16);
      return r <= 11 ? kFill : r <= 13 ? kEdge : 0;
    }
    case kKey:
    case kUnknownKey: {
      if (x < 3 || x >= 29 || y < 3 || y >= 29) return 0;
      const bool edge = x < 5 || x >= 27 || y < 5 || y >= 27;
      // Both diagonals satisfy | |dx| - |dy| | < 1.5, so one test draws the whole cross; the limit
      // of 7 keeps it off the border.
      const bool cross = shape == kUnknownKey && std::fabs(std::fabs(x - 16) - std::fabs(y - 16)) < 1.5f &&
                         std::fabs(x - 16) < 7;
      return edge || cross ? kEdge : kFill;
    }
    case kWide: {
      // A capsule: half-discs at both ends of a bar.
      const f32 cx = std::fmin(std::fmax(x, h / 2), w - h / 2);
      const f32 r = std::hypot(x - cx, y - h / 2);
      return r <= 12 ? kFill : r <= 14 ? kEdge : 0;
    }
    default: return 0;
  }
}

}  // namespace

ZeRect cellOf(u32 icon) {
  // Icon 143 falls in column 15 of row 8, where a double cell would run past the sheet's right
  // edge. It takes the start of row 9 instead: {0, 288, 64, 320}, the place of cells 144 and 145,
  // which texels() never reaches.
  if (icon == kWideIcon) {
    const s32 top = s32((kWideIcon / kPerRow + 1) * kCell);
    return {0, top, s32(2 * kCell), top + s32(kCell)};
  }
  const s32 x = s32((icon % kPerRow) * kCell), y = s32((icon / kPerRow) * kCell);
  return {x, y, x + s32(kCell), y + s32(kCell)};
}

std::vector<u8> texels() {
  std::vector<u8> out(size_t(kWidth) * kHeight * 4, 0);
  for (u32 icon = 0; icon <= kWideIcon; ++icon) {
    const Shape shape = shapeOf(icon);
    if (shape == kNone) continue;
    const ZeRect cell = cellOf(icon);
    const f32 w = f32(cell.right - cell.left);
    for (s32 y = cell.top; y < cell.bottom; ++y)
      for (s32 x = cell.left; x < cell.right; ++x) {
        // The half-texel offset samples texel centres, so shapes come out symmetric about 16.
        const u8 level = texelOf(shape, f32(x - cell.left) + 0.5f, f32(y - cell.top) + 0.5f, w);
        // Level 0 means outside the shape and leaves the texel's alpha at 0.
        if (!level) continue;
        u8* t = &out[(size_t(y) * kWidth + size_t(x)) * 4];
        t[0] = t[1] = t[2] = level;  // grey: the file's channel order does not matter
        t[3] = 0xFF;
      }
  }
  return out;
}

std::vector<u8> build() {
  texWriter::Texture t;
  t.width = kWidth;
  t.height = kHeight;
  t.code = kTextureCode;
  const std::vector<u8> sheet = texels();
  t.runs.push_back(sheet);
  return texWriter::build(t);
}

}  // namespace iconArt
