#include "tools/model/ChapterArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Textures.h"
#include "tools/model/SheetPainter.h"

namespace chapterArt {

namespace {

struct Rgb {
  f32 r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, f32 t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Each episode's light: the sky's top and its horizon, the sea's colour.
struct Light {
  Rgb skyTop, skyLow, sea;
};
constexpr Light kLights[kEpisodeNum] = {
    {{90, 130, 190}, {235, 215, 190}, {50, 80, 110}},  // grey morning
    {{60, 120, 200}, {200, 225, 245}, {40, 95, 130}},  // noon
    {{120, 70, 110}, {250, 160, 90}, {70, 50, 70}},    // dusk
    {{20, 30, 60}, {70, 80, 120}, {15, 25, 45}},       // night
    {{110, 120, 120}, {190, 190, 180}, {70, 80, 80}},  // rain
    {{150, 60, 40}, {250, 200, 120}, {90, 50, 40}},    // fire
};

// The headland's outline at x (0-1 across the cell): a few waves whose
// phases each part shifts, higher on the side the part's number picks.
f32 ridge(u32 episode, u32 part, f32 x) {
  const f32 seed = f32(episode * 7 + part * 3);
  const f32 side = (part & 1) ? x : 1 - x;
  return 0.58f - 0.22f * side - 0.05f * std::sin(x * 9.0f + seed) - 0.03f * std::sin(x * 23.0f + seed * 1.7f);
}

// The colour at (u, v) of chapter (episode, part), both 0-1 across the cell
// (v down): the sky to the horizon with the sun or moon, the sea below with
// its light streaks, the dark headland over both.
Rgb paint(u32 episode, u32 part, f32 u, f32 v) {
  const Light& l = kLights[episode];
  constexpr f32 horizon = 0.62f;
  const f32 top = ridge(episode, part, u);
  if (v >= top && v >= horizon - 0.25f * (1 - u) * f32(part & 1) && v < 0.9f && u < 0.15f + 0.25f * f32(part))
    return mix(l.sea, Rgb{10, 12, 16}, 0.75f);
  if (v >= horizon) {
    const f32 depth = (v - horizon) / (1 - horizon);
    const bool streak =
        std::fabs(std::sin((v * 60.0f) + u * 3.0f)) > 0.92f && std::fabs(u - 0.7f) < 0.25f * (1 - depth);
    return mix(mix(l.sea, l.skyLow, 0.3f * (1 - depth)), l.skyLow, streak ? 0.5f : 0.0f);
  }
  const f32 sx = 0.7f - 0.08f * f32(part), sy = 0.3f + 0.04f * f32(part);
  const f32 d = std::hypot((u - sx) * 1.4f, v - sy);
  if (d < 0.07f) return mix(l.skyLow, Rgb{255, 250, 235}, 0.85f);
  return mix(l.skyTop, l.skyLow, std::clamp(v / horizon, 0.0f, 1.0f));
}

// The locked plate: dark slate with a padlock in the middle.
Rgb paintLocked(f32 u, f32 v) {
  const Rgb slate{40, 44, 52}, lock{120, 128, 140};
  const f32 x = (u - 0.5f) * 1.37f, y = v - 0.5f;
  const bool body = std::fabs(x) < 0.12f && y > -0.05f && y < 0.2f;
  const f32 ring = std::hypot(x, y + 0.05f);
  const bool shackle = y < -0.05f && ring > 0.06f && ring < 0.1f;
  return body || shackle ? lock : mix(slate, Rgb{25, 28, 34}, v);
}

}  // namespace

std::vector<u8> texels() {
  std::vector<u8> rgba(size_t(kSheetWidth) * kSheetHeight * 4, 0);
  for (u32 e = 1; e <= kEpisodeNum; ++e)
    for (u32 p = 1; p <= kPartNum; ++p)
      sheetPainter::paintCell(rgba, kSheetWidth, chapterCell(e, p),
                              [e, p](f32 u, f32 v) { return paint(e - 1, p, u, v); });
  sheetPainter::paintCell(rgba, kSheetWidth, cell(kLockedCell), paintLocked);
  return rgba;
}

std::vector<u8> texture() { return art::rgbaTexture(art::Image{kSheetWidth, kSheetHeight, texels()}); }

bool write(const std::string& nativeFolder) {
  // Drawn once a run: every tree written takes the same bytes.
  static const std::vector<u8> kSheet = texture();
  return sheetPainter::write(nativeFolder, kTextureFile, kSheet);
}

}  // namespace chapterArt
