#include "tools/model/PortraitArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Silhouettes.h"
#include "tools/art/Textures.h"
#include "tools/model/SheetPainter.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/PlayerSetBuilder.h"

namespace portraitArt {

namespace {

using artSilhouettes::inBox;
using artSilhouettes::inEllipse;
using C = artSwatches::Colour;

struct Rgb {
  f32 r, g, b;
};

Rgb rgb(const C& c, f32 shade = 1.0f) { return {c.r * shade, c.g * shade, c.b * shade}; }
Rgb mix(const Rgb& a, const Rgb& b, f32 t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The colour at (x, y) of a portrait, both 0-1 across the cell (y down):
// the backdrop, then back to front the shoulders, the neck, the head with
// its ears, the hair, the face.
Rgb paint(const figureBuild::Look& look, f32 x, f32 y) {
  // A light from the upper left: the far side of each round part darker.
  auto lit = [](const C& c, f32 dx, f32 dy) { return rgb(c, std::clamp(1.05f - 0.35f * (dx + 0.6f * dy), 0.55f, 1.1f)); };
  Rgb out = mix(Rgb{46, 58, 74}, Rgb{18, 22, 30}, y);
  if (inEllipse(x, y, 0.5f, 1.08f, 0.47f, 0.36f)) {
    out = lit(look.top, (x - 0.5f) / 0.47f, 0);
    // The collar: a V of the costume's accent under the chin.
    if (y < 0.86f && std::fabs(x - 0.5f) < (0.86f - y) * 0.55f && y > 0.74f) out = rgb(look.accent, 0.9f);
  }
  if (inBox(x, y, 0.43f, 0.58f, 0.57f, 0.78f)) out = rgb(look.skin, 0.78f);
  const f32 hx = 0.5f, hy = 0.42f, hrx = 0.165f, hry = 0.215f;
  if (inEllipse(x, y, 0.33f, 0.45f, 0.03f, 0.05f) || inEllipse(x, y, 0.67f, 0.45f, 0.03f, 0.05f))
    out = rgb(look.skin, 0.85f);
  const bool head = inEllipse(x, y, hx, hy, hrx, hry);
  if (head) out = lit(look.skin, (x - hx) / hrx, (y - hy) / hry);
  // Hair: a cap over the head's top and down its sides to the ears.
  const bool cap = inEllipse(x, y, hx, hy - 0.045f, hrx + 0.02f, hry - 0.02f) && (y < 0.33f ||
                   (std::fabs(x - hx) > hrx - 0.035f && y < 0.45f));
  if (cap) out = lit(look.hair, (x - hx) / hrx, (y - hy) / hry);
  if (!head) return out;
  if (look.visor) {
    if (inBox(x, y, 0.37f, 0.40f, 0.63f, 0.46f)) out = rgb(look.eyes);
    return out;
  }
  // Eyes with their whites, brows, the nose's shadow and the mouth.
  for (f32 ex : {0.44f, 0.56f}) {
    if (inEllipse(x, y, ex, 0.435f, 0.026f, 0.014f)) out = Rgb{236, 236, 230};
    if (inEllipse(x, y, ex, 0.435f, 0.012f, 0.012f)) out = rgb(look.eyes);
    if (inBox(x, y, ex - 0.03f, 0.395f, ex + 0.03f, 0.407f)) out = rgb(look.hair, 0.8f);
  }
  if (inBox(x, y, 0.497f, 0.45f, 0.512f, 0.51f)) out = rgb(look.skin, 0.8f);
  if (inEllipse(x, y, 0.5f, 0.555f, 0.04f, 0.008f)) out = Rgb{150, 80, 76};
  return out;
}

// The roster past the costumes the game builds: each its own skin, hair and
// jacket, so that no two cells read alike.
figureBuild::Look lookOf(u32 n) {
  if (n < 5) return playerBuild::costumeLook(n);
  static const C kLooks[5][4] = {
      // skin, hair, top, accent
      {C{150, 104, 78}, C{20, 18, 16}, C{200, 120, 40}, C{40, 40, 40}},
      {C{246, 214, 190}, C{176, 60, 36}, C{40, 110, 120}, C{220, 220, 200}},
      {C{180, 130, 96}, C{210, 210, 214}, C{90, 40, 40}, C{200, 170, 90}},
      {C{120, 84, 62}, C{44, 30, 22}, C{200, 200, 190}, C{60, 90, 160}},
      {C{230, 190, 160}, C{110, 70, 40}, C{60, 60, 66}, C{230, 90, 120}},
  };
  const C* c = kLooks[n - 5];
  figureBuild::Look out = playerBuild::costumeLook(0);
  out.skin = c[0];
  out.hair = c[1];
  out.top = c[2];
  out.accent = c[3];
  out.eyes = C{40, 30, 24};
  out.visor = false;
  return out;
}

}  // namespace

std::vector<u8> texels() {
  std::vector<u8> rgba(size_t(kSheetWidth) * kSheetHeight * 4, 0);
  for (u32 n = 0; n < kPortraitNum; ++n) {
    const figureBuild::Look look = lookOf(n);
    const ZeRect c = cell(n);
    sheetPainter::paintCell(rgba, kSheetWidth, c, [&look](f32 u, f32 v) { return paint(look, u, v); });
  }
  return rgba;
}

std::vector<u8> texture() { return art::rgbaTexture(art::Image{kSheetWidth, kSheetHeight, texels()}); }

bool write(const std::string& nativeFolder) {
  // Drawn once a run: every tree written takes the same bytes.
  static const std::vector<u8> kSheet = texture();
  return sheetPainter::write(nativeFolder, kTextureFile, kSheet);
}

}  // namespace portraitArt
