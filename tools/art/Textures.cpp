// Procedural surface textures and their block compression.
#include "tools/art/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/formats/TexWriter.h"

namespace art {

namespace {

constexpr f32 kPi = 3.14159265f;

// ---- Seeded noise that tiles over the texture

u32 mix(u32 x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
// A fixed value in [0, 1) of a lattice point and a seed.
f32 hash01(u32 x, u32 y, u32 seed) {
  return f32(mix(x * 0x9E3779B1u ^ mix(y * 0x85EBCA77u ^ seed)) >> 8) / 16777216.0f;
}

// Value noise of `cells` lattice cells across the picture (u, v in 0..1),
// wrapping so the texture tiles.
f32 valueNoise(f32 u, f32 v, u32 cells, u32 seed) {
  const f32 x = u * f32(cells), y = v * f32(cells);
  const f32 fx = std::floor(x), fy = std::floor(y);
  const u32 x0 = u32(s32(fx) % s32(cells) + s32(cells)) % cells,
            y0 = u32(s32(fy) % s32(cells) + s32(cells)) % cells;
  const u32 x1 = (x0 + 1) % cells, y1 = (y0 + 1) % cells;
  const f32 tx = x - fx, ty = y - fy;
  const f32 sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const f32 a = hash01(x0, y0, seed), b = hash01(x1, y0, seed), c = hash01(x0, y1, seed),
            d = hash01(x1, y1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
// Octaves of value noise from `cells` up, each twice as fine and half as
// strong; about 0..1.
f32 fbm(f32 u, f32 v, u32 cells, u32 octaves, u32 seed) {
  f32 sum = 0, weight = 0.5f, total = 0;
  for (u32 o = 0; o < octaves; ++o) {
    sum += weight * valueNoise(u, v, cells << o, seed + 101 * o);
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

f32 clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }
u8 byteOf(f32 v) { return u8(std::lround(clamp01(v) * 255.0f)); }

// What a surface is at one texel: colour (0..1), height (0..1), gloss.
struct Texel {
  f32 rgb[3];
  f32 height;
  f32 gloss;
};
using Pattern = std::function<Texel(u32 x, u32 y)>;

// Distance in texels from (x, y) to the nearest edge of the cell
// [x0, x0 + w) x [y0, y0 + h).
f32 edgeDistance(f32 x, f32 y, f32 x0, f32 y0, f32 w, f32 h) {
  return std::min(std::min(x - x0, x0 + w - 1 - x), std::min(y - y0, y0 + h - 1 - y));
}

// Running-bond units (slabs, bricks): each unit `w` x `h` with a `gap`
// joint, rows shifted by half a unit; the unit's row and column.
struct Bond {
  bool joint;
  f32 edge;  // texels to the unit's edge
  u32 row, col;
};
Bond bond(u32 x, u32 y, u32 w, u32 h, u32 gap) {
  const u32 row = y / h;
  const u32 sx = (x + (row % 2) * (w / 2)) % kSurfaceSide;
  const u32 col = sx / w;
  const u32 lx = sx % w, ly = y % h;
  Bond b;
  b.joint = lx < gap || ly < gap;
  b.edge = edgeDistance(f32(lx), f32(ly), f32(gap), f32(gap), f32(w - gap), f32(h - gap));
  b.row = row;
  b.col = col;
  return b;
}

// A running-bond surface: its units' size and joint, the grain noise over
// it and the joints' mortar (a grey, its spread with the grain, its green
// and blue against red, its gloss); `unit` colours a texel inside a unit.
struct BondLook {
  u32 mWidth, mHeight, mGap;
  u32 mGrainCells, mGrainOctaves, mSeed;
  f32 mMortar, mMortarSpread, mMortarGreen, mMortarBlue, mMortarGloss;
  Texel (*mUnit)(const Bond& b, f32 u, f32 v, f32 grain);
};
Texel bonded(u32 x, u32 y, const BondLook& look) {
  const f32 u = f32(x) / kSurfaceSide, v = f32(y) / kSurfaceSide;
  const Bond b = bond(x, y, look.mWidth, look.mHeight, look.mGap);
  const f32 grain = fbm(u, v, look.mGrainCells, look.mGrainOctaves, look.mSeed);
  if (!b.joint) return look.mUnit(b, u, v, grain);
  const f32 g = look.mMortar + look.mMortarSpread * grain;
  return {{g, g * look.mMortarGreen, g * look.mMortarBlue}, 0.0f, look.mMortarGloss};
}

// Paving slabs, each its own shade and a slight warm or cool cast.
Texel pavingSlab(const Bond& b, f32 u, f32 v, f32 grain) {
  const f32 shade = 0.82f + 0.28f * hash01(b.row, b.col, 12);
  const f32 cast = 0.06f * (hash01(b.row, b.col, 13) - 0.5f);
  const f32 stain = 0.85f + 0.3f * fbm(u, v, 4, 3, 14);
  const f32 tone = 0.4f * shade * stain * (0.9f + 0.2f * grain);
  const f32 bevel = clamp01(b.edge / 4.0f);
  return {{tone * (1.0f + cast), tone * 0.96f, tone * (0.88f - cast)},
          0.2f + 0.8f * bevel - 0.1f * grain,
          0.25f + 0.2f * grain};
}
constexpr BondLook kPavingLook = {128, 64, 3, 16, 4, 11, 0.30f, 0.08f, 0.96f, 0.9f, 0.08f, pavingSlab};

// Bricks, each its own shade, some burnt dark.
Texel brickUnit(const Bond& b, f32, f32, f32 grain) {
  const f32 shade = 0.75f + 0.35f * hash01(b.row, b.col, 22);
  const bool burnt = hash01(b.row, b.col, 23) < 0.12f;
  const f32 k = shade * (burnt ? 0.6f : 1.0f) * (0.88f + 0.24f * grain);
  return {{0.62f * k, 0.28f * k, 0.2f * k},
          0.6f + 0.4f * clamp01(b.edge / 2.0f) - 0.2f * grain,
          0.12f + 0.1f * grain};
}
constexpr BondLook kBrickLook = {32, 8, 2, 32, 3, 21, 0.62f, 0.1f, 0.97f, 0.88f, 0.05f, brickUnit};

Texel concrete(u32 x, u32 y) {
  const f32 u = f32(x) / kSurfaceSide, v = f32(y) / kSurfaceSide;
  const f32 stain = fbm(u, v, 4, 4, 31), fine = valueNoise(u, v, 128, 32);
  // Pores, and the formwork's seams and tie holes every 128 texels.
  const bool pore = hash01(x, y, 33) < 0.015f;
  const bool seam = x % 128 == 0 || y % 128 == 0;
  const f32 dx = f32(x % 128) - 64.0f, dy = f32(y % 128) - 64.0f;
  const bool tie = dx * dx + dy * dy < 9.0f;
  f32 g = 0.6f * (0.88f + 0.2f * stain) * (0.95f + 0.1f * fine);
  f32 h = 0.5f + 0.3f * fine;
  if (pore || seam || tie) g *= 0.6f, h = 0.1f;
  return {{g, g, g * 0.97f}, h, 0.18f + 0.1f * stain};
}

Texel wood(u32 x, u32 y) {
  const f32 u = f32(x) / kSurfaceSide, v = f32(y) / kSurfaceSide;
  constexpr u32 kPlank = 32;
  const u32 plank = y / kPlank, ly = y % kPlank;
  if (ly < 2) return {{0.12f, 0.08f, 0.05f}, 0.0f, 0.05f};
  // Grain runs along the plank: rings bent by noise, each plank its own tint.
  const f32 bend = fbm(u, v, 8, 3, 41 + plank);
  const f32 ring = 0.5f + 0.5f * std::sin(2.0f * kPi * (f32(ly) / 9.0f + 5.0f * bend));
  const f32 tint = 0.85f + 0.3f * hash01(plank, 0, 42);
  const f32 k = tint * (0.8f + 0.2f * ring);
  const f32 edge = clamp01((f32(ly) - 2.0f) / 3.0f) * clamp01((f32(kPlank) - 1.0f - f32(ly)) / 3.0f);
  return {{0.62f * k, 0.42f * k, 0.24f * k}, 0.4f + 0.4f * edge + 0.1f * ring, 0.2f + 0.1f * ring};
}

Texel metal(u32 x, u32 y) {
  const f32 u = f32(x) / kSurfaceSide, v = f32(y) / kSurfaceSide;
  // Brushed streaks along u, rust where a coarse noise runs high.
  const f32 streak = valueNoise(u * 0.0625f, v, 128, 51);
  const f32 rust = clamp01((fbm(u, v, 8, 4, 52) - 0.62f) * 6.0f);
  const bool seam = x % 128 < 2 || y % 128 < 2;
  const f32 rx = f32(x % 32) - 16.0f, ry = f32(y % 128) - 8.0f;
  const bool rivet = y % 128 < 16 && rx * rx + ry * ry < 6.0f;
  const f32 k = 0.9f + 0.2f * streak;
  f32 rgb[3] = {0.3f * k, 0.38f * k, 0.45f * k};
  for (u32 c = 0; c < 3; ++c) rgb[c] += (f32(c == 0 ? 0.45f : c == 1 ? 0.26f : 0.14f) - rgb[c]) * rust;
  f32 h = 0.5f - 0.2f * rust;
  if (seam) h = 0.1f;
  if (rivet) h = 1.0f;
  return {{rgb[0], rgb[1], rgb[2]}, h, 0.65f - 0.5f * rust};
}

Pattern patternOf(Surface surface) {
  switch (surface) {
    case kPaving:
      return [](u32 x, u32 y) { return bonded(x, y, kPavingLook); };
    case kBrick:
      return [](u32 x, u32 y) { return bonded(x, y, kBrickLook); };
    case kConcrete:
      return concrete;
    case kWood:
      return wood;
    default:
      return metal;
  }
}

Image blank(u32 w, u32 h) {
  Image i;
  i.width = w;
  i.height = h;
  i.rgba.assign(size_t(w) * h * 4, 255);
  return i;
}

// The 4 x 4 block at (bx, by), its texels' RGBA in rows, edges repeated.
using BlockTexels = u8[16][4];
void blockTexels(const Image& image, u32 bx, u32 by, BlockTexels& out) {
  for (u32 k = 0; k < 16; ++k) {
    const u32 x = std::min(bx * 4 + k % 4, image.width - 1), y = std::min(by * 4 + k / 4, image.height - 1);
    for (u32 c = 0; c < 4; ++c) out[k][c] = image.rgba[(size_t(y) * image.width + x) * 4 + c];
  }
}

u16 to565(const f32 c[3]) {
  const u32 r = u32(std::lround(clamp01(c[0] / 255.0f) * 31)),
            g = u32(std::lround(clamp01(c[1] / 255.0f) * 63)),
            b = u32(std::lround(clamp01(c[2] / 255.0f) * 31));
  return u16(r << 11 | g << 5 | b);
}
void from565(u16 v, s32 out[3]) {
  const u32 r = v >> 11, g = (v >> 5) & 63, b = v & 31;
  out[0] = s32(r << 3 | r >> 2);
  out[1] = s32(g << 2 | g >> 4);
  out[2] = s32(b << 3 | b >> 2);
}

std::vector<u8> chainTexture(const Image& top, u32 code, std::vector<u8> (*encode)(const Image&)) {
  texWriter::Texture t;
  t.width = top.width;
  t.height = top.height;
  t.code = code;
  t.levels = 0;
  for (u32 side = std::max(top.width, top.height); side; side >>= 1) ++t.levels;
  Image level = top;
  for (u32 l = 0; l < t.levels; ++l) {
    t.runs.push_back(encode(level));
    level = halve(level);
  }
  return texWriter::build(t);
}

constexpr u32 fourCc(char a, char b, char c, char d) {
  return u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16 | u32(u8(d)) << 24;
}
constexpr u32 kCodeBc1 = fourCc('D', 'X', 'T', '1');
constexpr u32 kCodeBc4 = 80;  // the device's own format number
constexpr u32 kCodeRgba = 21;

}  // namespace

const char* surfaceName(Surface surface) {
  static const char* const kNames[kSurfaceNum] = {"paving", "brick", "concrete", "wood", "metal"};
  return surface < kSurfaceNum ? kNames[surface] : "";
}

SurfacePictures surfacePictures(Surface surface) {
  const Pattern pattern = patternOf(surface);
  constexpr u32 n = kSurfaceSide;
  SurfacePictures out{blank(n, n), blank(n, n), blank(n, n)};
  std::vector<f32> height(size_t(n) * n);
  for (u32 y = 0; y < n; ++y)
    for (u32 x = 0; x < n; ++x) {
      const Texel t = pattern(x, y);
      const size_t i = size_t(y) * n + x;
      for (u32 c = 0; c < 3; ++c) out.albedo.rgba[i * 4 + c] = byteOf(t.rgb[c]);
      for (u32 c = 0; c < 3; ++c) out.gloss.rgba[i * 4 + c] = byteOf(t.gloss);
      height[i] = clamp01(t.height);
    }
  // Normals from the height's slopes (wrapping); +y of the map is up the
  // picture, against its rows. A height step of 1 over a texel tilts 60
  // degrees or so: the reliefs are a few millimetres deep.
  constexpr f32 kRelief = 1.5f;
  const auto h = [&](s32 x, s32 y) {
    return height[size_t((y + s32(n)) % s32(n)) * n + u32((x + s32(n)) % s32(n))];
  };
  for (u32 y = 0; y < n; ++y)
    for (u32 x = 0; x < n; ++x) {
      const f32 dx = h(s32(x) + 1, s32(y)) - h(s32(x) - 1, s32(y)),
                dy = h(s32(x), s32(y) - 1) - h(s32(x), s32(y) + 1);
      f32 v[3] = {-kRelief * dx, -kRelief * dy, 1.0f};
      const f32 len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      const size_t i = size_t(y) * n + x;
      for (u32 c = 0; c < 3; ++c) out.normal.rgba[i * 4 + c] = byteOf(0.5f * (v[c] / len + 1.0f));
    }
  return out;
}

Image halve(const Image& image) {
  const u32 w = std::max(1u, image.width / 2), h = std::max(1u, image.height / 2);
  Image out = blank(w, h);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x)
      for (u32 c = 0; c < 4; ++c) {
        u32 sum = 0;
        for (u32 k = 0; k < 4; ++k) {
          const u32 sx = std::min(2 * x + k % 2, image.width - 1),
                    sy = std::min(2 * y + k / 2, image.height - 1);
          sum += image.rgba[(size_t(sy) * image.width + sx) * 4 + c];
        }
        out.rgba[(size_t(y) * w + x) * 4 + c] = u8((sum + 2) / 4);
      }
  return out;
}

namespace {

void bc1Block(const BlockTexels& texels, std::vector<u8>& out) {
  f32 lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (const auto& t : texels)
    for (u32 c = 0; c < 3; ++c) lo[c] = std::min(lo[c], f32(t[c])), hi[c] = std::max(hi[c], f32(t[c]));
  for (u32 c = 0; c < 3; ++c) {
    const f32 inset = (hi[c] - lo[c]) / 16.0f;
    hi[c] -= inset;
    lo[c] += inset;
  }
  const u16 c0 = to565(hi), c1 = to565(lo);
  u32 indices = 0;
  if (c0 != c1) {
    s32 palette[4][3];
    from565(c0, palette[0]);
    from565(c1, palette[1]);
    for (u32 c = 0; c < 3; ++c) {
      palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
      palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
    for (u32 k = 0; k < 16; ++k) {
      u32 best = 0;
      s32 bestError = 1 << 30;
      for (u32 p = 0; p < 4; ++p) {
        s32 e = 0;
        for (u32 c = 0; c < 3; ++c)
          e += (s32(texels[k][c]) - palette[p][c]) * (s32(texels[k][c]) - palette[p][c]);
        if (e < bestError) bestError = e, best = p;
      }
      indices |= best << (2 * k);
    }
  }
  // With c0 > c1 the block is in four-colour mode; equal ends need none.
  out.insert(out.end(), {u8(c0), u8(c0 >> 8), u8(c1), u8(c1 >> 8)});
  for (u32 b = 0; b < 4; ++b) out.push_back(u8(indices >> (8 * b)));
}

void bc4Block(const BlockTexels& texels, std::vector<u8>& out) {
  u8 r0 = 0, r1 = 255;
  for (const auto& t : texels) r0 = std::max(r0, t[0]), r1 = std::min(r1, t[0]);
  u64 indices = 0;
  if (r0 != r1) {
    s32 values[8] = {r0, r1};
    for (s32 i = 2; i < 8; ++i) values[i] = ((8 - i) * r0 + (i - 1) * r1) / 7;
    for (u32 k = 0; k < 16; ++k) {
      u32 best = 0;
      for (u32 i = 1; i < 8; ++i)
        if (std::abs(values[i] - texels[k][0]) < std::abs(values[best] - texels[k][0])) best = i;
      indices |= u64(best) << (3 * k);
    }
  }
  out.push_back(r0);
  out.push_back(r1);
  for (u32 b = 0; b < 6; ++b) out.push_back(u8(indices >> (8 * b)));
}

// Each 4 x 4 block of a level, rows top down, through `block`.
std::vector<u8> encodeBlocks(const Image& image,
                             void (*block)(const BlockTexels& texels, std::vector<u8>& out)) {
  std::vector<u8> out;
  const u32 bw = (image.width + 3) / 4, bh = (image.height + 3) / 4;
  for (u32 by = 0; by < bh; ++by)
    for (u32 bx = 0; bx < bw; ++bx) {
      BlockTexels texels;
      blockTexels(image, bx, by, texels);
      block(texels, out);
    }
  return out;
}

}  // namespace

std::vector<u8> encodeBc1(const Image& image) { return encodeBlocks(image, bc1Block); }
std::vector<u8> encodeBc4(const Image& image) { return encodeBlocks(image, bc4Block); }

std::vector<u8> bc1Texture(const Image& top) { return chainTexture(top, kCodeBc1, encodeBc1); }
std::vector<u8> bc4Texture(const Image& top) { return chainTexture(top, kCodeBc4, encodeBc4); }

std::vector<u8> rgbaTexture(const Image& image) {
  texWriter::Texture t;
  t.width = image.width;
  t.height = image.height;
  t.code = kCodeRgba;
  // The file keeps blue, green, red, alpha.
  std::vector<u8> run(image.rgba.size());
  for (size_t i = 0; i + 3 < run.size(); i += 4) {
    run[i] = image.rgba[i + 2];
    run[i + 1] = image.rgba[i + 1];
    run[i + 2] = image.rgba[i];
    run[i + 3] = image.rgba[i + 3];
  }
  t.runs.push_back(std::move(run));
  return texWriter::build(t);
}

SurfaceTextures surfaceTextures(Surface surface) {
  const SurfacePictures p = surfacePictures(surface);
  return {bc1Texture(p.albedo), bc1Texture(p.normal), bc4Texture(p.gloss)};
}

Image skyGradient(SkyTime time) {
  constexpr u32 kW = 4, kH = 64;
  // Zenith, middle and horizon colours.
  // Kept below white: the dome's material brightens them into the sky's
  // light.
  static const f32 kDay[3][3] = {{0.14f, 0.28f, 0.6f}, {0.22f, 0.38f, 0.62f}, {0.4f, 0.48f, 0.6f}};
  static const f32 kDusk[3][3] = {{0.1f, 0.08f, 0.24f}, {0.36f, 0.2f, 0.3f}, {0.6f, 0.36f, 0.18f}};
  const f32(*stops)[3] = time == kSkyDay ? kDay : kDusk;
  Image out = blank(kW, kH);
  for (u32 y = 0; y < kH; ++y) {
    const f32 t = f32(y) / f32(kH - 1);
    const u32 a = t < 0.5f ? 0 : 1;
    const f32 s = t < 0.5f ? t * 2.0f : t * 2.0f - 1.0f;
    for (u32 x = 0; x < kW; ++x)
      for (u32 c = 0; c < 3; ++c)
        out.rgba[(size_t(y) * kW + x) * 4 + c] = byteOf(stops[a][c] + (stops[a + 1][c] - stops[a][c]) * s);
  }
  return out;
}

Image parchment(u32 w, u32 h) {
  constexpr u32 kSeed = 0x9A7C;
  Image out = blank(w, h);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
      const f32 cloud = fbm(u, v * 0.75f, 4, 4, kSeed);
      const f32 fibre = fbm(u * 6.0f, v * 0.5f, 8, 2, kSeed + 1);
      // The distance to the nearest edge, 0 at the edge and 1 a tenth in.
      const f32 edge = clamp01(std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) * 10.0f);
      const f32 worn = 1.0f - 0.45f * (1.0f - edge) * (1.0f - edge) - 0.12f * (cloud - 0.5f) - 0.05f * fibre;
      const f32 brown = 0.25f * (1.0f - edge) + 0.1f * cloud;
      const f32 c[3] = {0.93f * worn, (0.84f - 0.12f * brown) * worn, (0.66f - 0.2f * brown) * worn};
      u8* t = &out.rgba[(size_t(y) * w + x) * 4];
      for (u32 k = 0; k < 3; ++k) t[k] = byteOf(c[k]);
      t[3] = 255;
    }
  return out;
}

Image leafSheet() {
  constexpr u32 kCell = 64;
  Image out = blank(2 * kCell, kCell);
  // A green leaf and a russet one, pointed ovals along the cell's diagonal
  // with a pale midrib and veins; clear round them.
  const f32 tint[2][3] = {{0.36f, 0.52f, 0.16f}, {0.70f, 0.36f, 0.10f}};
  for (u32 y = 0; y < kCell; ++y)
    for (u32 x = 0; x < 2 * kCell; ++x) {
      const u32 cell = x / kCell;
      const f32 u = (f32(x % kCell) + 0.5f) / f32(kCell) - 0.5f, v = (f32(y) + 0.5f) / f32(kCell) - 0.5f;
      const f32 along = (u + v) * 0.70710678f, across = (u - v) * 0.70710678f;
      // Half width along the leaf: widest a little below its middle.
      const f32 t = clamp01(along / 0.46f * 0.5f + 0.5f);
      const f32 half = 0.21f * std::sin(3.14159265f * t) * (1.0f - 0.25f * t);
      const f32 edge = half > 0 ? std::fabs(across) / half : 2.0f;
      u8* texel = &out.rgba[(size_t(y) * out.width + x) * 4];
      if (edge >= 1.0f || std::fabs(along) > 0.46f) {
        texel[0] = texel[1] = texel[2] = texel[3] = 0;
        continue;
      }
      const f32 rib = std::fabs(across) < 0.012f ? 0.25f : 0.0f;
      const f32 vein = std::fabs(std::sin((along - std::fabs(across)) * 60.0f)) < 0.12f ? 0.12f : 0.0f;
      const f32 shade = 0.8f + 0.2f * (1.0f - edge) + 0.1f * fbm(u + 0.5f, v + 0.5f, 6, 2, 31 + cell);
      for (u32 k = 0; k < 3; ++k) texel[k] = byteOf(tint[cell][k] * shade + rib + vein);
      texel[3] = byteOf(std::min(1.0f, (1.0f - edge) * 6.0f));
    }
  return out;
}

}  // namespace art
