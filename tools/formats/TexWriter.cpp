// Texture writer.
#include "tools/formats/TexWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/FormatBytes.h"

namespace texWriter {

namespace {
// Builds texture files in memory, most of them small pictures computed from formulas. A maker sets
// kind, size and code on a Texture, fillPattern sizes the runs through runSize and fills them byte
// by byte, and build then writes header, offset table and runs. The fields must be final before
// fillPattern, because the run sizes follow from them. The patterns use no clock or random source,
// and for four-byte texels they read the byte index i as texel i / 4, channel i % 4.
constexpr u32 kDxt1 = 0x31545844, kDxt3 = 0x33545844, kDxt5 = 0x35545844;

// Device format number of a file code, for the row rule.
u32 formatOf(u32 code) {
  switch (code) {
    case 21:
      return 28;
    case 23:
      return 85;
    case 26:
      return 0;
    case 28:
      return 65;
    case 113:
      return 10;
    case 116:
      return 2;
    case kDxt1:
      return 71;
    case kDxt3:
      return 74;
    case kDxt5:
      return 77;
    default:
      // A code without a case is taken as a format number already: code 80 stays 80 and gets the
      // block rule in runSize.
      return code;
  }
}

u32 bitsPerPixel(u32 format) {
  switch (format) {
    case 2:
      return 128;
    case 10:
    case 11:
    case 13:
    case 16:
      return 64;
    case 51:
    case 54:
    case 55:
    case 56:
    case 85:
    case 86:
      return 16;
    case 65:
    case 74:
    case 77:
    case 83:
      return 8;
    case 71:
    case 80:
      return 4;
    default:
      // Formats not listed count as 32 bits, 28 among them, so a new format of another width needs
      // its own case or its runs get the wrong size.
      return 32;
  }
}
}  // namespace

u32 runSize(u32 code, u32 width, u32 height, u32 slices) {
  const u32 format = formatOf(code);
  // Small levels shift down to 0 (a height of 4 at level 3), but a level still holds at least one
  // texel each way.
  const u32 w = std::max(1u, width), h = std::max(1u, height);
  u32 pitch, rows;
  if (format == 71 || format == 80 || format == 74 || format == 77 || format == 83) {
    // The pitch of a row of 4 x 4 blocks, 8 or 16 bytes each. A level narrower than a block still
    // takes a whole one: 2 x 2 at format 71 is 8 bytes.
    pitch = (format == 71 || format == 80 ? 8 : 16) * std::max(1u, w / 4);
    rows = std::max(1u, h / 4);
  } else {
    // Rows are padded up to a multiple of 4 bytes: three texels of 8 bits take 4 bytes, not 3.
    pitch = (w * bitsPerPixel(format) / 8 + 3) & ~3u;
    rows = h;
  }
  return pitch * rows * slices;
}

void fillPattern(Texture* t, const std::function<u8(u32, u32, u32)>& pattern) {
  // Drops the old contents and makes one empty run per image and level, which is the count build
  // needs for its table.
  t->runs.assign(size_t(t->images) * t->levels, {});
  for (u32 f = 0; f < t->images; ++f) {
    for (u32 l = 0; l < t->levels; ++l) {
      // Only a volume has slices, and they halve with the level like the sides: depth 32 gives 16
      // at level 1.
      const u32 slices = t->kind == 4 ? std::max(1u, t->depth >> l) : 1;
      std::vector<u8>& run = t->runs[size_t(f) * t->levels + l];
      run.resize(runSize(t->code, t->width >> l, t->height >> l, slices));
      for (u32 i = 0; i < run.size(); ++i) run[i] = pattern(f, l, i);
    }
  }
}

std::vector<u8> build(const Texture& t) {
  FormatBytes out;
  out.putU32(0x00584554);
  // Version in the low bits, then two 4-bit fields; the masks keep an oversized value out of its
  // neighbour. Kind 2 with colour mode 0 gives 0x20070.
  out.putU32(112 | (t.kind & 0xF) << 16 | (t.colourMode & 0xF) << 20);
  // One byte each, so 3 levels and 1 image give 0x103; a count above 255 would lose its upper
  // bits.
  out.putU32((t.levels & 0xFF) | (t.images & 0xFF) << 8);
  out.putU16(u16(t.width));
  out.putU16(u16(t.height));
  out.putU16(u16(t.depth));
  out.putU16(0);
  out.putU32(t.code);
  for (f32 v : t.range) out.putF32(v);
  if (t.kind == 3)
    for (f32 v : t.cubeBlock) out.putF32(v);
  // The cube block moves the table: it starts at byte 40, or at 148 behind the 27 floats of a
  // cube.
  const u32 table = out.size();
  // Room for the offsets, which are known only once the runs are placed. There is one slot per
  // run, so runs must hold images * levels entries to match the header.
  for (size_t i = 0; i < t.runs.size(); ++i) out.putU32(0);
  for (size_t i = 0; i < t.runs.size(); ++i) {
    // Offsets count from the start of the file. The sample's runs of 128, 32 and 8 bytes follow a
    // 12-byte table and land at 52, 180 and 212.
    out.u32At(u32(table + 4 * i), out.size());
    out.put(t.runs[i].data(), t.runs[i].size());
  }
  return out.bytes;
}

std::vector<u8> sample() {
  Texture t;
  t.width = 8;
  t.height = 4;
  t.levels = 3;
  fillPattern(&t, [](u32 f, u32 l, u32 i) { return u8(f * 40 + l * 7 + i * 3); });
  return build(t);
}

std::vector<u8> white() {
  Texture t;
  t.width = 4;
  t.height = 4;
  fillPattern(&t, [](u32, u32, u32) { return u8(0xFF); });
  return build(t);
}

std::vector<u8> black() {
  Texture t;
  t.width = 4;
  t.height = 4;
  fillPattern(&t, [](u32, u32, u32 i) { return u8(i % 4 == 3 ? 0xFF : 0); });
  return build(t);
}

std::vector<u8> flatNormal() {
  Texture t;
  t.width = 4;
  t.height = 4;
  fillPattern(&t, [](u32, u32, u32 i) { return u8(i % 4 < 2 ? 128 : 255); });
  return build(t);
}

std::vector<u8> flowingNormal() {
  constexpr u32 kSide = 64;
  constexpr f32 kTwoPi = 6.2831853f;
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [](u32, u32, u32 i) {
    const u32 pixel = i / 4, channel = i % 4;
    if (channel == 3) return u8(255);
    const f32 u = f32(pixel % kSide) / f32(kSide), v = f32(pixel / kSide) / f32(kSide);
    // h = sin(2pi (2v + 0.2 sin(2pi u))) + 0.4 sin(2pi (3u + 5v)): whole
    // cycles both ways, so the map tiles; its slopes lean the normal.
    const f32 a = kTwoPi * (2.0f * v + 0.2f * std::sin(kTwoPi * u)), b = kTwoPi * (3.0f * u + 5.0f * v);
    // The slopes of h along u and v with the common factor 2pi left out; the 2pi that remains here
    // comes from the inner sine.
    const f32 du = std::cos(a) * 0.2f * kTwoPi * std::cos(kTwoPi * u) + 0.4f * std::cos(b) * 3.0f;
    const f32 dv = std::cos(a) * 2.0f + 0.4f * std::cos(b) * 5.0f;
    // The normal leans against the slope. 0.15 sets how strongly, and dividing by len makes it
    // unit length.
    const f32 nx = -du * 0.15f, ny = -dv * 0.15f, len = std::sqrt(nx * nx + ny * ny + 1.0f);
    const f32 n = channel == 0 ? nx / len : channel == 1 ? ny / len : 1.0f / len;
    // Maps -1..1 to 0..255. A component of 0 gives 127.5 and rounds to 128, the same middle value
    // flatNormal uses.
    return u8(std::lround(127.5f * (n + 1.0f)));
  });
  return build(t);
}

std::vector<u8> waterForce() {
  constexpr u32 kSide = 32;
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [](u32, u32, u32 i) {
    const u32 pixel = i / 4, x = pixel % kSide, y = pixel / kSide;
    // The centre 15.5 lies between texels 15 and 16, which keeps the even-sized picture symmetric.
    // Corners have r2 of about 1.88 and become 0.
    const f32 dx = f32(x) - 15.5f, dy = f32(y) - 15.5f, r2 = (dx * dx + dy * dy) / (16.0f * 16.0f);
    const f32 v = r2 < 1.0f ? (1.0f - r2) * (1.0f - r2) : 0.0f;
    return u8(255.0f * v + 0.5f);
  });
  return build(t);
}

std::vector<u8> laserStrip() {
  constexpr u32 kWide = 16, kAcross = 32;
  Texture t;
  t.width = kWide;
  t.height = kAcross;
  fillPattern(&t, [](u32, u32, u32 i) {
    if (i % 4 != 3) return u8(0xFF);
    // Rows run across the strip: a smooth hump, 1 in the middle, 0 at the edges.
    const f32 v = (f32(i / 4 / kWide) + 0.5f) / f32(kAcross) * 2.0f - 1.0f;
    const f32 a = 1.0f - v * v;
    return u8(a * a * 255.0f + 0.5f);
  });
  return build(t);
}

std::vector<u8> pcfNoise() {
  Texture t;
  t.width = 64;
  t.height = 64;
  // A fixed mix of the byte's index: the same file every build.
  fillPattern(&t, [](u32, u32, u32 i) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform.
    u32 x = i * 0x9E3779B9u + 0x7F4A7C15u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return u8(x >> 24);
  });
  return build(t);
}

std::vector<u8> lightShaftNoise() {
  constexpr u32 kSide = 64, kCell = 8, kCells = kSide / kCell;
  // Fixed lattice values, blended smoothly between lattice points; the
  // lattice wraps, so the picture tiles when it scrolls.
  auto lattice = [](u32 x, u32 y) {
    // The remainder makes the lattice wrap: at x = 63 the right neighbour is cell 8, which reads
    // cell 0 again.
    u32 h = (x % kCells) * 0x9E3779B9u ^ (y % kCells) * 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return f32(h & 0xFF) / 255.0f;
  };
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [&](u32, u32, u32 i) {
    if (i % 4 == 3) return u8(255);
    const u32 pixel = i / 4, x = pixel % kSide, y = pixel / kSide;
    const u32 cx = x / kCell, cy = y / kCell;
    f32 fx = f32(x % kCell) / kCell, fy = f32(y % kCell) / kCell;
    // The smooth step has slope 0 at both ends, so neighbouring cells meet without a crease: 0.25
    // becomes about 0.16, and 0.5 stays.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const f32 top = lattice(cx, cy) + (lattice(cx + 1, cy) - lattice(cx, cy)) * fx;
    const f32 bottom = lattice(cx, cy + 1) + (lattice(cx + 1, cy + 1) - lattice(cx, cy + 1)) * fx;
    return u8(255.0f * (top + (bottom - top) * fy) + 0.5f);
  });
  return build(t);
}

std::vector<u8> roundCookie() {
  constexpr u32 kSide = 64;
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [](u32, u32, u32 i) {
    if (i % 4 == 3) return u8(255);
    const u32 pixel = i / 4, x = pixel % kSide, y = pixel / kSide;
    const f32 dx = f32(x) - 31.5f, dy = f32(y) - 31.5f, r = std::sqrt(dx * dx + dy * dy) / 32.0f;
    // Full inside 0.7 of the radius, falling to nothing at the rim.
    const f32 v = r < 0.7f ? 1.0f : r < 1.0f ? (1.0f - r) / 0.3f : 0.0f;
    return u8(255.0f * v + 0.5f);
  });
  return build(t);
}

std::vector<u8> ghostMask() {
  constexpr u32 kSide = 64;
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [](u32, u32, u32 i) {
    if (i % 4 == 3) return u8(255);
    const u32 pixel = i / 4, x = pixel % kSide, y = pixel / kSide;
    const f32 dx = f32(x) - 31.5f, dy = f32(y) - 31.5f, r2 = (dx * dx + dy * dy) / (32.0f * 32.0f);
    // (1 - r^2)^2: flat near the centre, no edge where it reaches zero.
    const f32 v = r2 < 1.0f ? (1.0f - r2) * (1.0f - r2) : 0.0f;
    return u8(255.0f * v + 0.5f);
  });
  return build(t);
}

std::vector<u8> volumeNoise() {
  constexpr u32 kSide = 32, kCell = 8, kCells = kSide / kCell;
  // Lattice values per channel, wrapped so the volume tiles, blended by a
  // smooth step between lattice points.
  auto lattice = [](u32 x, u32 y, u32 z, u32 channel) {
    // The channel term gives red, green and blue separate fields; without it the volume would be
    // grey.
    u32 h = (x % kCells) * 0x9E3779B9u ^ (y % kCells) * 0x85EBCA6Bu ^ (z % kCells) * 0xC2B2AE35u ^
            channel * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return f32(h & 0xFF) / 255.0f;
  };
  auto smooth = [](f32 f) { return f * f * (3 - 2 * f); };
  Texture t;
  t.kind = 4;
  t.width = t.height = t.depth = kSide;
  fillPattern(&t, [&](u32, u32, u32 i) {
    const u32 channel = i % 4;
    if (channel == 3) return u8(255);
    // Voxels run x first, then y, then z: voxel 1057 is (1, 1, 1).
    const u32 voxel = i / 4, x = voxel % kSide, y = voxel / kSide % kSide, z = voxel / (kSide * kSide);
    const u32 cx = x / kCell, cy = y / kCell, cz = z / kCell;
    const f32 fx = smooth(f32(x % kCell) / kCell), fy = smooth(f32(y % kCell) / kCell),
              fz = smooth(f32(z % kCell) / kCell);
    f32 plane[2];
    // Blends in the two lattice planes around the voxel, then between them by fz. For the last
    // cells cz + 1 is 4, which wraps to 0.
    for (u32 k = 0; k < 2; ++k) {
      const f32 top = lattice(cx, cy, cz + k, channel) +
                      (lattice(cx + 1, cy, cz + k, channel) - lattice(cx, cy, cz + k, channel)) * fx;
      const f32 bottom =
          lattice(cx, cy + 1, cz + k, channel) +
          (lattice(cx + 1, cy + 1, cz + k, channel) - lattice(cx, cy + 1, cz + k, channel)) * fx;
      plane[k] = top + (bottom - top) * fy;
    }
    return u8(255.0f * (plane[0] + (plane[1] - plane[0]) * fz) + 0.5f);
  });
  return build(t);
}

std::vector<u8> nullToneCurve() {
  Texture t;
  t.width = 256;
  t.height = 1;
  fillPattern(&t, [](u32, u32, u32 i) { return i % 4 == 3 ? u8(255) : u8(i / 4); });
  return build(t);
}

std::vector<u8> spotPattern() {
  Texture t;
  t.width = 32;
  t.height = 32;
  fillPattern(&t, [](u32, u32, u32 i) {
    const u32 pixel = i / 4, x = pixel % 32, y = pixel / 32;
    if (i % 4 == 3) return u8(255);
    const f32 dx = f32(x) - 15.5f, dy = f32(y) - 15.5f, r = std::sqrt(dx * dx + dy * dy) / 16.0f;
    // Four texels wide and centred on 15.5 both ways. The bars keep 30% of the spot's brightness,
    // so they show as a darker cross and vanish outside the circle.
    const bool bar = (x >= 14 && x <= 17) || (y >= 14 && y <= 17);
    const f32 spot = r < 1.0f ? 1.0f - r * r : 0.0f;
    return u8(bar ? 255.0f * spot * 0.3f : 255.0f * spot);
  });
  return build(t);
}

std::vector<u8> grilleBars() {
  Texture t;
  t.width = 64;
  t.height = 64;
  fillPattern(&t, [](u32, u32, u32 i) {
    const u32 x = (i / 4) % 64;
    // The condition is the whole || expression. Columns 0 to 7 are opaque and 8 to 15 clear,
    // giving four opaque bands across 64.
    return i % 4 != 3 || (x / 8) % 2 == 0 ? u8(255) : u8(0);
  });
  return build(t);
}


std::vector<u8> tvNoise() {
  constexpr u32 kSide = 64;
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [](u32, u32, u32 i) {
    if (i % 4 == 3) return u8(255);
    // The + 1 keeps texel 0 of channel 0 from hashing 0, which these steps would leave at 0.
    u32 h = (i / 4) * 0x9E3779B9u ^ (i % 4 + 1) * 0x85EBCA6Bu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return u8(h & 0xFF);
  });
  return build(t);
}

std::vector<u8> tvMask() {
  constexpr u32 kSide = 4;
  Texture t;
  t.width = t.height = kSide;
  fillPattern(&t, [](u32, u32, u32 i) {
    if (i % 4 == 3) return u8(255);
    const u32 row = (i / 4) / kSide;
    return u8(row < 2 ? 255 : 96);
  });
  return build(t);
}

}  // namespace texWriter
