// Particle sprites drawn by radial falloffs.
#include "tools/art/EffectSprites.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

struct Rgb {
  f32 r, g, b;
};

f32 smooth(f32 edge0, f32 edge1, f32 x) {
  const f32 t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A deterministic texel noise in [0, 1): lumps in the puffs.
f32 grain(u32 x, u32 y) {
  u32 h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return f32((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// The sprite's colour and coverage at a texel; r is the distance from the
// centre in radii (1 at the picture's edge), dx and dy in radii.
void shade(EffectSprite sprite, f32 dx, f32 dy, f32 r, u32 x, u32 y, Rgb* c, f32* a) {
  switch (sprite) {
    case kSpriteFlash: {
      const f32 core = 1.0f - smooth(0.0f, 0.45f, r);
      const f32 rays = (1.0f - smooth(0.0f, 0.08f, std::min(std::fabs(dx), std::fabs(dy)))) * (1.0f - smooth(0.2f, 0.95f, r));
      *a = std::min(1.0f, core + 0.8f * rays);
      // White at the heart, yellow toward the rim.
      const f32 w = 1.0f - smooth(0.0f, 0.3f, r);
      *c = {1.0f, 0.9f + 0.1f * w, 0.55f + 0.45f * w};
      return;
    }
    case kSpriteGlow: {
      const f32 fall = 1.0f - smooth(0.0f, 1.0f, r);
      *a = fall * fall;
      *c = {1.0f, 0.92f, 0.75f};
      return;
    }
    case kSpriteFlame: {
      // 0 at the top row, 1 at the bottom; the tongue's half width shrinks
      // toward the tip.
      const f32 along = 0.5f * (1.0f - dy), half = 0.9f * std::pow(1.0f - along, 0.35f) + 0.02f;
      const f32 across = 1.0f - smooth(0.45f * half, half, std::fabs(dx));
      *a = across * smooth(0.0f, 0.12f, along) * (1.0f - smooth(0.55f, 1.0f, along));
      *c = {1.0f, 0.95f - 0.4f * along, 0.7f - 0.6f * along};
      return;
    }
    case kSpriteSpark: {
      *a = 1.0f - smooth(0.25f, 0.7f, r);
      const f32 w = 1.0f - smooth(0.0f, 0.35f, r);
      *c = {1.0f, 0.5f + 0.25f * w, 0.1f + 0.1f * w};
      return;
    }
    case kSpriteFoam: {
      const f32 lump = 0.6f + 0.4f * grain(x / 3, y / 3);
      *a = (1.0f - smooth(0.3f, 1.0f, r)) * lump;
      *c = {0.97f, 0.98f, 1.0f};
      return;
    }
    case kSpriteSmoke:
    case kSpriteDust: {
      const f32 lump = 0.75f + 0.25f * grain(x / 4, y / 4);
      *a = (1.0f - smooth(0.2f, 1.0f, r)) * lump * 0.8f;
      *c = sprite == kSpriteSmoke ? Rgb{0.55f, 0.55f, 0.56f} : Rgb{0.55f, 0.42f, 0.28f};
      return;
    }
    case kSpriteSplinter: {
      // Along the rising diagonal, tapered to both ends.
      const f32 along = (dx + dy) * 0.70710678f, across = (dx - dy) * 0.70710678f;
      const f32 edge = std::fabs(along) / 0.85f + std::fabs(across) / 0.16f;
      *a = 1.0f - smooth(0.8f, 1.0f, edge);
      const f32 streak = 1.0f - 0.35f * (1.0f - smooth(0.0f, 0.04f, std::fabs(across)));
      *c = {0.78f * streak, 0.58f * streak, 0.34f * streak};
      return;
    }
    case kSpriteBlood:
    default: {
      // A drop: round below, drawn to a point above.
      const f32 stretch = dy < 0.0f ? r : std::sqrt(dx * dx * (1.0f + 2.0f * dy) + dy * dy);
      *a = 1.0f - smooth(0.45f, 0.7f, stretch);
      *c = {0.45f, 0.02f, 0.03f};
      return;
    }
  }
}

}  // namespace

Image effectSprite(EffectSprite sprite) {
  Image image;
  image.width = image.height = kEffectSpriteSide;
  image.rgba.resize(size_t(kEffectSpriteSide) * kEffectSpriteSide * 4);
  const f32 half = f32(kEffectSpriteSide) * 0.5f;
  for (u32 y = 0; y < kEffectSpriteSide; ++y)
    for (u32 x = 0; x < kEffectSpriteSide; ++x) {
      // Rows top down: dy grows upward.
      const f32 dx = (f32(x) + 0.5f - half) / half, dy = (half - f32(y) - 0.5f) / half;
      const f32 r = std::sqrt(dx * dx + dy * dy);
      Rgb c{};
      f32 a = 0.0f;
      shade(sprite, dx, dy, r, x, y, &c, &a);
      u8* t = &image.rgba[(size_t(y) * kEffectSpriteSide + x) * 4];
      t[0] = u8(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
      t[1] = u8(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
      t[2] = u8(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
      t[3] = u8(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
  return image;
}

std::vector<u8> effectSpriteTexture(EffectSprite sprite) { return rgbaTexture(effectSprite(sprite)); }

}  // namespace art
