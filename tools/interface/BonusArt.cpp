// The extras' picture sheets: every texel computed from its place in its
// cell (four samples a texel for the shapes' edges).
#include "tools/interface/BonusArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/art/Silhouettes.h"

namespace bonusArt {

namespace {

using artSilhouettes::inBox;
using artSilhouettes::inDisc;
using artSilhouettes::inEllipse;

struct Rgb {
  f32 r, g, b;
};

Rgb mix(Rgb a, Rgb b, f32 t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, f32 s) { return {a.r * s, a.g * s, a.b * s}; }

// A hue (0-1) at full saturation, lightened by `light` towards white.
Rgb hue(f32 h, f32 light) {
  const f32 x = h * 6.0f;
  const Rgb pure{std::clamp(std::fabs(x - 3.0f) - 1.0f, 0.0f, 1.0f), std::clamp(2.0f - std::fabs(x - 2.0f), 0.0f, 1.0f),
                 std::clamp(2.0f - std::fabs(x - 4.0f), 0.0f, 1.0f)};
  return mix(pure, {1, 1, 1}, light);
}

// A small generator of its own: the same picture on every run.
struct Lcg {
  u32 state;
  f32 next() {
    state = state * 1664525u + 1013904223u;
    return f32(state >> 8) / f32(1u << 24);
  }
};

// Cells `w` x `h` in rows of `perRow` on a sheet `width` wide.
ZeRect cellAt(s32 n, s32 w, s32 h, s32 perRow) {
  const s32 x = (n % perRow) * w, y = (n / perRow) * h;
  return ZeRect{x, y, x + w, y + h};
}

constexpr s32 kFigureCell = 64, kFiguresPerRow = 8;
constexpr s32 kEventW = 128, kEventH = 68, kEventsPerRow = 8;
constexpr s32 kPaperCell = 128, kPapersPerRow = 2;

// Paints a cell: `colour` gives each point's colour (cell units, from its corner).
void paint(art::Image& sheet, const ZeRect& cell, const std::function<Rgb(f32, f32)>& colour) {
  for (s32 y = cell.top; y < cell.bottom; ++y)
    for (s32 x = cell.left; x < cell.right; ++x) {
      Rgb sum{0, 0, 0};
      for (s32 s = 0; s < 4; ++s) {
        const Rgb c = colour(f32(x - cell.left) + 0.25f + 0.5f * f32(s % 2), f32(y - cell.top) + 0.25f + 0.5f * f32(s / 2));
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
      }
      u8* t = &sheet.rgba[(size_t(y) * sheet.width + size_t(x)) * 4];
      t[0] = u8(std::lround(std::clamp(sum.r / 4, 0.0f, 1.0f) * 255));
      t[1] = u8(std::lround(std::clamp(sum.g / 4, 0.0f, 1.0f) * 255));
      t[2] = u8(std::lround(std::clamp(sum.b / 4, 0.0f, 1.0f) * 255));
      t[3] = 255;
    }
}

art::Image blank(u32 width, u32 height) { return art::Image{width, height, std::vector<u8>(size_t(width) * height * 4)}; }

// A question mark, the silhouettes' own, `size` times its 64 x 32 cell, centred on (cx, cy).
bool inQuestion(f32 x, f32 y, f32 cx, f32 cy, f32 size) {
  return artSilhouettes::covers(artSilhouettes::kQuestion, (x - cx) / size + 32.0f, (y - cy) / size + 16.0f);
}

// A standing figure, feet on `floor` at x `cx`, `height` tall: head,
// body, arms and legs, a gun in the right hand when `armed`.
bool inFigure(f32 x, f32 y, f32 cx, f32 floor, f32 height, f32 stance, bool armed) {
  const f32 u = height / 40.0f;
  const f32 hip = floor - 16 * u, shoulder = floor - 31 * u;
  if (inDisc(x, y, cx, floor - 36 * u, 3.6f * u)) return true;
  if (inEllipse(x, y, cx, (hip + shoulder) / 2, 5.2f * u, 8.5f * u)) return true;
  if (inBox(x, y, cx - stance * u - 2 * u, hip, cx - stance * u + 1.5f * u, floor)) return true;
  if (inBox(x, y, cx + stance * u - 1.5f * u, hip, cx + stance * u + 2 * u, floor)) return true;
  if (inBox(x, y, cx - 7.5f * u, shoulder + u, cx - 4.5f * u, hip + 2 * u)) return true;
  if (armed) return inBox(x, y, cx + 4.5f * u, shoulder + u, cx + 12 * u, shoulder + 4 * u) ||
                    inBox(x, y, cx + 9 * u, shoulder + 4 * u, cx + 12 * u, shoulder + 7 * u);
  return inBox(x, y, cx + 4.5f * u, shoulder + u, cx + 7.5f * u, hip + 2 * u);
}

Rgb figurePicture(s32 n, f32 x, f32 y) {
  const f32 c = kFigureCell;
  const Rgb night{0.06f, 0.08f, 0.12f}, glow{0.32f, 0.36f, 0.44f};
  // The spotlight's cone from above onto the pedestal.
  const f32 spot = std::clamp(1.0f - std::hypot((x - c / 2) / (c * 0.42f), (y - c * 0.75f) / (c * 0.8f)), 0.0f, 1.0f);
  Rgb back = mix(night, glow, spot);
  if (n == 0) return inQuestion(x, y, c / 2, c / 2, 1.4f) ? Rgb{0.7f, 0.7f, 0.72f} : scale(back, 0.8f);
  const f32 floor = c * 0.8f;
  if (inEllipse(x, y, c / 2, floor, c * 0.3f, c * 0.06f)) return {0.62f, 0.6f, 0.56f};
  if (inBox(x, y, c * 0.2f, floor, c * 0.8f, c * 0.92f)) return mix({0.36f, 0.34f, 0.32f}, {0.2f, 0.19f, 0.18f}, (y - floor) / (c * 0.12f));
  const f32 height = c * (0.58f + 0.06f * f32(n % 3));
  const f32 stance = 2.0f + f32(n % 4) * 0.8f;
  if (inFigure(x, y, c / 2, floor, height, stance, n % 5 != 4)) {
    const Rgb body = hue(f32((n * 7) % 46) / 46.0f, 0.35f);
    // Lit from the left.
    return scale(body, 0.65f + 0.35f * std::clamp(1.0f - (x - c * 0.3f) / (c * 0.4f), 0.0f, 1.0f));
  }
  return back;
}

Rgb eventPicture(s32 n, f32 x, f32 y) {
  const f32 w = kEventW, h = kEventH;
  if (n == 0) return inQuestion(x, y, w / 2, h / 2, 1.6f) ? Rgb{0.7f, 0.7f, 0.72f} : Rgb{0.1f, 0.1f, 0.12f};
  // The event's sky: dusk, night or day by its number, with its sun or moon.
  const f32 skyHue = f32((n * 11) % 53) / 53.0f;
  const Rgb top = scale(hue(skyHue, 0.5f), 0.35f + 0.15f * f32(n % 3)), bottom = hue(std::fmod(skyHue + 0.08f, 1.0f), 0.6f);
  const f32 horizon = h * (0.62f + 0.06f * f32(n % 3));
  Lcg random{u32(n) * 2654435761u};
  const f32 sunX = w * (0.15f + 0.7f * random.next()), sunY = h * (0.15f + 0.25f * random.next());
  // A skyline of eight to twelve blocks.
  const s32 blocks = 8 + s32(random.next() * 5);
  f32 edge = 0;
  for (s32 b = 0; b < blocks && edge < w; ++b) {
    const f32 bw = w / f32(blocks) * (0.6f + 0.8f * random.next());
    const f32 roof = horizon - h * (0.1f + 0.4f * random.next());
    if (x >= edge && x < edge + bw && y >= roof && y < horizon) {
      // Lit windows on the taller blocks.
      const bool window = roof < horizon - h * 0.25f && std::fmod(x - edge, 6.0f) > 3.5f && std::fmod(y - roof, 7.0f) > 4.5f;
      return window ? Rgb{0.85f, 0.75f, 0.4f} : Rgb{0.08f, 0.08f, 0.1f};
    }
    edge += bw;
  }
  if (y >= horizon) {
    if (inFigure(x, y, w * (0.3f + 0.4f * f32(n % 5) / 4.0f), h * 0.95f, h * 0.5f, 2.5f, true)) return {0.03f, 0.03f, 0.04f};
    return mix({0.18f, 0.16f, 0.14f}, {0.08f, 0.07f, 0.06f}, (y - horizon) / (h - horizon));
  }
  if (inDisc(x, y, sunX, sunY, h * 0.09f)) return {1.0f, 0.95f, 0.8f};
  return mix(top, bottom, y / horizon);
}

Rgb paperPicture(s32 n, f32 x, f32 y) {
  constexpr Rgb kTones[kPaperNum] = {{0.2f, 0.22f, 0.26f}, {0.24f, 0.22f, 0.18f}, {0.18f, 0.22f, 0.2f}, {0.24f, 0.2f, 0.22f}};
  const Rgb tone = kTones[std::clamp(n, 0, kPaperNum - 1)];
  // Ruled lines and the margin's line, a little lighter than the paper.
  if (std::fmod(y, 16.0f) < 1.0f) return scale(tone, 1.3f);
  if (x >= 12 && x < 13) return mix(tone, {0.5f, 0.2f, 0.2f}, 0.5f);
  // A faint grain.
  const f32 grain = 0.94f + 0.06f * std::sin(x * 1.7f + std::sin(y * 0.9f) * 3.0f);
  return scale(tone, grain);
}

}  // namespace

ZeRect figureCell(s32 n) { return cellAt(std::clamp(n, 0, kFigureNum), kFigureCell, kFigureCell, kFiguresPerRow); }
ZeRect eventCell(s32 n) { return cellAt(std::clamp(n, 0, kEventNum), kEventW, kEventH, kEventsPerRow); }
ZeRect paperCell(s32 n) { return cellAt(std::clamp(n, 0, kPaperNum - 1), kPaperCell, kPaperCell, kPapersPerRow); }

art::Image figureSheet() {
  art::Image sheet = blank(512, 512);
  for (s32 n = 0; n <= kFigureNum; ++n) paint(sheet, figureCell(n), [n](f32 x, f32 y) { return figurePicture(n, x, y); });
  return sheet;
}

art::Image eventSheet() {
  art::Image sheet = blank(1024, 512);
  for (s32 n = 0; n <= kEventNum; ++n) paint(sheet, eventCell(n), [n](f32 x, f32 y) { return eventPicture(n, x, y); });
  return sheet;
}

art::Image paperSheet() {
  art::Image sheet = blank(256, 256);
  for (s32 n = 0; n < kPaperNum; ++n) paint(sheet, paperCell(n), [n](f32 x, f32 y) { return paperPicture(n, x, y); });
  return sheet;
}

std::vector<u8> figureTexture() { return art::bc1Texture(figureSheet()); }
std::vector<u8> eventTexture() { return art::bc1Texture(eventSheet()); }
std::vector<u8> paperTexture() { return art::rgbaTexture(paperSheet()); }

}  // namespace bonusArt
