#include "tools/model/StageArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Textures.h"
#include "tools/model/SheetPainter.h"

namespace stageArt {

namespace {

struct Rgb {
  f32 r, g, b;
};

Rgb scale(const Rgb& c, f32 s) { return {c.r * s, c.g * s, c.b * s}; }
Rgb mix(const Rgb& a, const Rgb& b, f32 t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Each stage's light: dawn, noon, dusk, night and the rest between.
constexpr Rgb kTints[kStageNum] = {{255, 190, 150}, {200, 225, 255}, {255, 150, 90},  {90, 110, 170},
                                   {170, 220, 180}, {230, 210, 160}, {190, 170, 230}, {160, 160, 160}};

// The colour at (x, y), both 0-1 across the cell (y down): the sky over the
// horizon, a wall of blocks on the left that narrows to the vanishing
// point, the paving below with its joints running to the same point.
Rgb paint(u32 stage, f32 x, f32 y) {
  const Rgb tint = kTints[stage];
  const f32 horizon = 0.55f, vx = 0.62f;
  const auto tinted = [&](const Rgb& c) { return Rgb{c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255}; };
  if (y >= horizon) {
    // Paving: joints along the street (towards the vanishing point) and
    // across it, closer together further away.
    const f32 depth = (y - horizon) / (1 - horizon);
    const f32 along = (x - vx) / std::max(depth, 0.02f);
    const f32 across = 1.0f / std::max(depth, 0.02f);
    const bool joint = std::fabs(along * 4 - std::round(along * 4)) < 0.06f ||
                       std::fabs(across * 0.8f - std::round(across * 0.8f)) < 0.05f * across;
    return tinted(scale(Rgb{150, 146, 138}, joint ? 0.55f : 0.6f + 0.4f * depth));
  }
  // The wall: its top edge falls from the cell's top left to the horizon at
  // the vanishing point.
  const f32 top = horizon * std::clamp(x / vx, 0.0f, 1.0f) * 0.75f;
  const f32 foot = horizon;
  if (x < vx && y >= top) {
    const f32 near = 1 - x / vx;  // 1 at the left edge
    const f32 rows = (y - top) / (foot - top + 1e-3f) * (2 + 6 * (1 - near));
    const f32 cols = x * (10 + 20 * (1 - near));
    const bool mortar = rows - std::floor(rows) < 0.12f ||
                        (cols + (s32(std::floor(rows)) & 1) * 0.5f) - std::floor(cols + (s32(std::floor(rows)) & 1) * 0.5f) < 0.08f;
    return tinted(scale(Rgb{170, 120, 96}, mortar ? 0.45f : 0.55f + 0.4f * near));
  }
  // The sky: lighter at the horizon, a far skyline of blocks on it.
  // Far blocks of their own heights, a fixed pattern across the cell.
  const f32 block = std::floor(x * 16.0f);
  const f32 height = std::fabs(std::sin(block * 12.9898f)) * 0.16f;
  const f32 skyline = horizon - 0.05f - height;
  if (x >= vx && y >= skyline) return tinted(Rgb{90, 96, 110});
  return tinted(mix(Rgb{110, 150, 210}, Rgb{235, 235, 240}, y / horizon));
}

}  // namespace

std::vector<u8> texels() {
  std::vector<u8> rgba(size_t(kSheetWidth) * kSheetHeight * 4, 0);
  for (u32 n = 0; n < kStageNum; ++n) {
    const ZeRect c = cell(n);
    sheetPainter::paintCell(rgba, kSheetWidth, c, [n](f32 u, f32 v) { return paint(n, u, v); });
  }
  return rgba;
}

std::vector<u8> texture() { return art::rgbaTexture(art::Image{kSheetWidth, kSheetHeight, texels()}); }

bool write(const std::string& nativeFolder) {
  // Drawn once a run: every tree written takes the same bytes.
  static const std::vector<u8> kSheet = texture();
  return sheetPainter::write(nativeFolder, kTextureFile, kSheet);
}

}  // namespace stageArt
