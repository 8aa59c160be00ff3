// The demo tree's lettered art and its logo screens.
#include "tools/logo/LogoArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/formats/TexWriter.h"

namespace logoArt {

Canvas::Canvas(u32 width, u32 height, Rgba fill) : mWidth(width), mHeight(height) {
  mPixels.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < mPixels.size(); i += 4) {
    mPixels[i] = fill.r, mPixels[i + 1] = fill.g, mPixels[i + 2] = fill.b, mPixels[i + 3] = fill.a;
  }
}

// Unlike blend, this does no clipping: x must be below the width and y below the height, or the
// read runs outside mPixels.
Rgba Canvas::at(u32 x, u32 y) const {
  const u8* p = &mPixels[(size_t(y) * mWidth + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::blend(s32 x, s32 y, Rgba colour, u32 coverage) {
  // Shapes may hang over the canvas edge, as their outside texels are dropped here.
  if (x < 0 || y < 0 || x >= s32(mWidth) || y >= s32(mHeight)) return;
  u8* p = &mPixels[(size_t(y) * mWidth + size_t(x)) * 4];
  const u32 a = std::min(coverage, 255u) * colour.a / 255;
  if (!a) return;
  // Over a clear texel the colour is taken whole, so that a filtered edge
  // of words on a clear ground does not darken toward black.
  const u32 da = p[3], outA = a + da * (255 - a) / 255;
  const u8 c[3] = {colour.r, colour.g, colour.b};
  // Source and ground are each weighted by their alpha, then divided by the joint alpha. White at
  // coverage 127 gives 255 with alpha 127 on a clear texel, but 127 with alpha 255 on opaque
  // black.
  for (u32 i = 0; i < 3; ++i) p[i] = u8((c[i] * a + p[i] * da * (255 - a) / 255) / std::max(outA, 1u));
  p[3] = u8(outA);
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
  for (u32 y = 0; y < mHeight; ++y) {
    // Dividing by mHeight - 1 makes the last row exactly `bottom`; a canvas of one row takes `top`
    // instead of dividing by zero.
    const f32 t = mHeight > 1 ? f32(y) / f32(mHeight - 1) : 0.0f;
    auto mix = [t](u8 a, u8 b) { return u8(std::lround(a + (f32(b) - f32(a)) * t)); };
    const Rgba c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
    for (u32 x = 0; x < mWidth; ++x) std::memcpy(&mPixels[(size_t(y) * mWidth + x) * 4], &c, 4);
  }
}

void Canvas::roundedPlate(s32 x0, s32 y0, s32 x1, s32 y1, f32 radius, Rgba colour) {
  const f32 w = f32(x1 - x0), h = f32(y1 - y0);
  fillShape(x0, y0, x1, y1, colour, [&](f32 u, f32 v) {
    // dx and dy measure how far the sample lies past the corner circles' centres, and are 0 along
    // the straight sides. With w 100 and radius 10, a sample at 95 gives dx 5; dx = dy = 5 is
    // inside (50 <= 100), dx = dy = 9 is outside (162).
    const f32 dx = std::max(0.0f, std::fabs(u * w - w / 2) - (w / 2 - radius));
    const f32 dy = std::max(0.0f, std::fabs(v * h - h / 2) - (h / 2 - radius));
    return dx * dx + dy * dy <= radius * radius;
  });
}

void Canvas::ring(f32 cx, f32 cy, f32 r, f32 thickness, Rgba colour) {
  const s32 x0 = s32(std::floor(cx - r)), y0 = s32(std::floor(cy - r));
  const s32 x1 = s32(std::ceil(cx + r)), y1 = s32(std::ceil(cy + r));
  const f32 w = f32(x1 - x0), h = f32(y1 - y0);
  fillShape(x0, y0, x1, y1, colour, [&](f32 u, f32 v) {
    // The sample goes back to canvas coordinates, so a fractional centre is kept although the box
    // is rounded outward. A thickness equal to r fills the whole disc.
    const f32 d = std::hypot(x0 + u * w - cx, y0 + v * h - cy);
    return d <= r && d >= r - thickness;
  });
}

void Canvas::shield(f32 cx, f32 cy, f32 w, f32 h, Rgba colour) {
  const s32 x0 = s32(cx - w / 2), y0 = s32(cy - h / 2);
  fillShape(x0, y0, x0 + s32(w), y0 + s32(h), colour, [](f32 u, f32 v) {
    constexpr f32 kShoulder = 0.4f;
    const f32 half =
        v < kShoulder ? 0.5f : 0.5f * (1.0f - std::pow((v - kShoulder) / (1.0f - kShoulder), 1.6f));
    // The sides keep full width down to v 0.4, then close to a point at v 1: at 0.7 `half` is
    // about 0.34. The cosine trims the top edge near both corners by up to 4% of the height and
    // leaves the middle whole.
    return std::fabs(u - 0.5f) <= half && v > 0.04f * std::cos(6.2832f * u);
  });
}

void Canvas::wave(s32 x0, s32 x1, f32 cy, f32 amplitude, f32 thickness, Rgba colour) {
  const s32 y0 = s32(cy - amplitude - thickness), y1 = s32(std::ceil(cy + amplitude + thickness));
  const f32 h = f32(y1 - y0);
  fillShape(x0, y0, x1, y1, colour, [&](f32 u, f32 v) {
    const f32 centre = cy + amplitude * std::sin(2.0f * 6.2832f * u);
    // The thickness is measured vertically, so the band looks thinner across where the sine is
    // steep.
    return std::fabs(y0 + v * h - centre) <= thickness / 2;
  });
}

bool Canvas::words(fontKit::Font font, const std::string& text, u32 pixelSize, s32 x0, s32 y0, s32 x1, s32 y1,
                   Rgba colour) {
  // This must come before the casts below, which would turn a negative size into a huge one.
  if (x1 <= x0 || y1 <= y0) return false;
  const u32 w = u32(x1 - x0), h = u32(y1 - y0);
  std::vector<u8> coverage;
  if (!fontKit::renderLine(font, text, pixelSize, w, h, 1, &coverage)) return false;
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x)
      if (const u8 c = coverage[size_t(y) * w + x]) blend(x0 + s32(x), y0 + s32(y), colour, c);
  return true;
}

std::vector<u8> Canvas::texture() const {
  texWriter::Texture t;
  t.width = mWidth;
  t.height = mHeight;
  t.code = 21;  // 32-bit colour, one level, stored blue first
  t.runs.push_back(mPixels);
  // The swap works on the copy in `runs`, so the canvas stays RGBA and can still be drawn on.
  std::vector<u8>& run = t.runs.back();
  for (size_t i = 0; i + 3 < run.size(); i += 4) std::swap(run[i], run[i + 2]);
  return texWriter::build(t);
}

const LogoDesign* findLogo(const std::string& file) {
  for (const LogoDesign& logo : kLogos)
    if (file == logo.mFile) return &logo;
  return nullptr;
}

bool draw(const LogoDesign& logo, Canvas* canvas) {
  const s32 w = s32(canvas->width()), h = s32(canvas->height());
  // A darker rim around the plate, the emblem in a disc at the left, the
  // name large on the right and the line under it in the accent.
  const Rgba rim{u8(logo.mPlate.r / 2), u8(logo.mPlate.g / 2), u8(logo.mPlate.b / 2), 0xFF};
  // Everything is laid in painting order, later shapes covering earlier ones; the inner plate
  // leaves a rim 6 texels wide.
  canvas->roundedPlate(0, 0, w, h, f32(h) / 8, rim);
  canvas->roundedPlate(6, 6, w - 6, h - 6, f32(h) / 8 - 4, logo.mPlate);
  const f32 cx = f32(h) / 2, cy = f32(h) / 2, r = f32(h) * 0.36f;
  switch (logo.mEmblem) {
    case kEmblemRing:
      canvas->ring(cx, cy, r, r * 0.3f, logo.mAccent);
      canvas->ring(cx, cy, r * 0.45f, r * 0.45f, logo.mInk);
      break;
    case kEmblemShield:
      canvas->shield(cx, cy, r * 1.6f, r * 2.0f, logo.mAccent);
      // The plate's own colour cuts the accent shield down to an outline before the ink shield
      // goes in the middle.
      canvas->shield(cx, cy - r * 0.08f, r * 1.1f, r * 1.5f, logo.mPlate);
      canvas->shield(cx, cy - r * 0.14f, r * 0.6f, r * 0.9f, logo.mInk);
      break;
    case kEmblemWave:
      canvas->ring(cx, cy, r, r * 0.12f, logo.mAccent);
      for (s32 i = -1; i <= 1; ++i)
        canvas->wave(s32(cx - r * 0.8f), s32(cx + r * 0.8f), cy + f32(i) * r * 0.45f, r * 0.14f, r * 0.16f,
                     i ? logo.mAccent : logo.mInk);
      break;
  }
  // On 512 x 256 the emblem ends near x 220 and the words run from 240 to 487, the name in rows 42
  // to 152 and the line in 160 to 208. A false result leaves the plate and emblem already drawn.
  const s32 left = h - h / 16, right = w - h / 10;
  return canvas->words(fontKit::kBold, logo.mName, h * 3 / 8, left, h / 6, right, h * 19 / 32, logo.mInk) &&
         canvas->words(fontKit::kBold, logo.mLine, h / 6, left, h * 5 / 8, right, h * 13 / 16, logo.mAccent);
}

std::vector<u8> build(const LogoDesign& logo) {
  // The clear fill keeps the corners outside the rounded plate transparent.
  Canvas canvas(kWidth, kHeight, {0, 0, 0, 0});
  return draw(logo, &canvas) ? canvas.texture() : std::vector<u8>{};
}

}  // namespace logoArt
