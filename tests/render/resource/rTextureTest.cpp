// Textures on the null device: the script's file, pixel patterns of every
// kind read back from the device, level dropping, the load checks, kinds
// and release.
#include "render/resource/rTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/TexWriter.h"

namespace {

constexpr u32 kDxt1 = 0x31545844;

// The byte the device holds for file byte i of a run of code `code`.
u32 swappedIndex(u32 code, u32 i) {
  if (code != 21) return i;
  return i % 4 == 0 ? i + 2 : i % 4 == 2 ? i - 2 : i;
}

u8 pattern(u32 image, u32 level, u32 i) { return u8(image * 40 + level * 7 + i * 3 + 1); }

}  // namespace

class TextureLoad : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
  // Compares every kept subresource with the file's runs: rows the file
  // stores come through (red and blue swapped for code 21), device bytes
  // beyond them stay 0.
  void expectRuns(const rTexture& tex, const texWriter::Texture& t, u32 first) {
    const cTrans::TextureBase* e = tex.mpTexture;
    const u32 kept = e->getLevelCount();
    const u32 format = e->getFormat();
    for (u32 f = 0; f < t.images; ++f) {
      for (u32 l = 0; l < kept; ++l) {
        SCOPED_TRACE(testing::Message() << "image " << f << " level " << l);
        const u32 fl = first + l;
        const u32 w = std::max(1u, t.width >> fl), h = std::max(1u, t.height >> fl);
        const u32 slices = t.kind == 4 ? std::max(1u, t.depth >> fl) : 1;
        u32 pitch, rows;
        rTexture::levelLayout(format, w, h, &pitch, &rows);
        const bool block = gpu::isBlockCompressed(format);
        const u32 devRow = block ? (w + 3) / 4 * gpu::formatSize(format) : w * gpu::formatSize(format);
        const u32 devRows = block ? (h + 3) / 4 : h;
        const std::vector<u8> got = read(e->mpTexture[0], f * kept + l);
        ASSERT_EQ(got.size(), size_t(devRow) * devRows * slices);
        const std::vector<u8>& run = t.runs[size_t(f) * t.levels + fl];
        for (u32 s = 0; s < slices; ++s)
          for (u32 r = 0; r < devRows; ++r)
            for (u32 x = 0; x < devRow; ++x) {
              const u32 i = (s * rows + r) * pitch + x;
              const u8 want = r < rows && x < pitch ? run[swappedIndex(t.code, i)] : 0;
              ASSERT_EQ(got[(size_t(s) * devRows + r) * devRow + x], want) << "slice " << s << " row " << r << " x " << x;
            }
      }
    }
  }
};

TEST_F(TextureLoad, ScriptFileMatchesTheWriterAndArrivesSwapped) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_TEX);
  texWriter::Texture t;
  t.kind = 2;
  t.colourMode = 2;
  t.levels = 3;
  t.width = 8;
  t.height = 4;
  const f32 range[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  std::memcpy(t.range, range, sizeof range);
  texWriter::fillPattern(&t, [](u32, u32 level, u32 i) { return u8(level * 64 + i); });
  EXPECT_EQ(texWriter::build(t), bytes);

  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, bytes));
  ASSERT_NE(tex.mpTexture, nullptr);
  EXPECT_EQ(tex.mpTexture->getFormat(), u32(gpu::kFormatR8G8B8A8Unorm));
  EXPECT_EQ(tex.mpTexture->getLevelCount(), 3u);
  EXPECT_EQ(tex.mpTexture->getEncode(), 0u);  // mode 2 with end factors 1 and 1
  EXPECT_EQ(std::memcmp(tex.mpTexture->mRange, range, sizeof range), 0);
  EXPECT_EQ(tex.mInvWidth, 0.125f);
  EXPECT_EQ(tex.mInvHeight, 0.25f);
  EXPECT_EQ(read(tex.mpTexture->mpTexture[0])[0], 2);  // red and blue swapped
  expectRuns(tex, t, 0);
}

TEST_F(TextureLoad, PatternsOfEveryKindReadBack) {
  struct Case {
    const char* name;
    u32 kind, code, width, height, depth, levels, mode;
  } cases[] = {
      {"A8 rows padded to 4 bytes", 1, 28, 5, 3, 1, 2, 3},
      {"cube", 3, 21, 4, 4, 1, 3, 1},
      {"volume", 4, 28, 4, 4, 4, 3, 5},
      {"BC1 blocks rounded down", 2, kDxt1, 6, 8, 1, 1, 0},
      {"BC1 of width 2: one block", 2, kDxt1, 2, 2, 1, 2, 0},
      {"half floats", 2, 113, 3, 2, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texWriter::Texture t;
    t.kind = c.kind;
    t.code = c.code;
    t.width = c.width;
    t.height = c.height;
    t.depth = c.depth;
    t.levels = c.levels;
    t.colourMode = c.mode;
    t.images = c.kind == 3 ? 6 : 1;
    for (u32 i = 0; i < 27; ++i) t.cubeBlock[i] = f32(i) + 0.5f;
    texWriter::fillPattern(&t, pattern);
    rTexture tex;
    ASSERT_TRUE(loadBytes(tex, texWriter::build(t)));
    EXPECT_EQ(tex.mpTexture->getEncode(), c.mode);
    EXPECT_EQ(tex.mCubeBlock[26], c.kind == 3 ? 26.5f : 0.0f);
    expectRuns(tex, t, 0);
  }
}

TEST_F(TextureLoad, QualityAndTextureLevelDropLevels) {
  struct Case {
    u32 levels, quality, kept, base;
  } cases[] = {
      {11, 2, 11, 1024}, {11, 0, 9, 256}, {11, 1, 10, 512}, {11, 4, 11, 1024}, {9, 0, 8, 512}, {5, 0, 5, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " levels at quality " << c.quality);
    texWriter::Texture t;
    t.code = kDxt1;
    t.width = t.height = 1024;
    t.levels = c.levels;
    texWriter::fillPattern(&t, pattern);
    rTexture tex;
    tex.setQuality(c.quality);
    ASSERT_TRUE(loadBytes(tex, texWriter::build(t)));
    EXPECT_EQ(tex.mpTexture->getLevelCount(), c.kept);
    EXPECT_EQ(tex.mpTexture->getWidth(), c.base);
    EXPECT_EQ(tex.mInvWidth, 1.0f / 1024.0f);
    expectRuns(tex, t, c.levels - c.kept);
  }
}

TEST_F(TextureLoad, RefusesBrokenFilesAndKeepsNothing) {
  texWriter::Texture t;
  t.width = 8;
  t.height = 4;
  t.levels = 3;
  texWriter::fillPattern(&t, pattern);
  const std::vector<u8> good = texWriter::build(t);
  struct Case {
    const char* field;
    u32 at, value;
  } cases[] = {
      {"magic", 0, 0x00584555},
      {"version", 4, 111 | 2 << 16},
      {"kind", 4, 112 | 5 << 16},
      {"kind", 4, 112},
      {"size", 12, 0 | 4 << 16},
      {"level count", 8, 0 | 1 << 8},
      {"level count", 8, 5 | 1 << 8},  // beyond 8 -> 4 -> 2 -> 1
      {"image count", 8, 3 | 6 << 8},
      {"cube size", 4, 112 | 3 << 16},
      {"pixel format", 20, 26},
      {"pixel format", 20, 9999},
      {"pixel format", 20, gpu::kFormatD32Float},  // a depth format cannot be sampled
      {"size", 12, 16384 | 4 << 16},               // beyond what the device makes
      {"pixel run", 40, 0xFFFFFF},
      {"pixel run", 48, u32(good.size()) - 4},  // the last level runs past the end
  };
  const u32 elements = mpRender->getDeviceResourceCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " at " << c.at);
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[c.at], &c.value, 4);
    ImageErrorCapture errors;
    rTexture tex;
    EXPECT_FALSE(loadBytes(tex, bytes));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find(std::string("bad ") + c.field), std::string::npos) << errors.lines()[0];
    EXPECT_EQ(tex.mpTexture, nullptr);
    EXPECT_EQ(mpRender->getDeviceResourceCount(), elements);
  }
  ImageErrorCapture errors;
  rTexture tex;
  EXPECT_FALSE(loadBytes(tex, std::vector<u8>(good.begin(), good.begin() + 30)));
}

// The demo tree's shadow-receiver noise: one 64 x 64 level whose bytes
// spread over (nearly) every value, so that neighbouring pixels turn their
// taps differently.
TEST_F(TextureLoad, PcfNoiseIsA64By64TextureOfSpreadBytes) {
  const std::vector<u8> bytes = texWriter::pcfNoise();
  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, bytes));
  ASSERT_NE(tex.mpTexture, nullptr);
  EXPECT_EQ(tex.mpTexture->getWidth(), 64u);
  EXPECT_EQ(tex.mpTexture->getHeight(), 64u);
  ASSERT_GE(bytes.size(), 64u * 64u * 4u);
  std::set<u8> values(bytes.end() - 64 * 64 * 4, bytes.end());
  EXPECT_GT(values.size(), 250u);
}

// The light shaft's noise scrolls over the beam: it loads as 64 x 64, its
// values vary, and it tiles (the step from its last column to its first,
// and from its last row to its first, is no larger than a step inside it).
// The round cookie is full at its centre and dark at its corners.
// The laser sight's strip loads as 16 x 32, white, its alpha full across
// the middle rows and nearly clear at both edges, the same down every column.
TEST_F(TextureLoad, TheLaserStripIsOpaqueAlongItsMiddleAndClearAtItsEdges) {
  const std::vector<u8> strip = texWriter::laserStrip();
  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, strip));
  ASSERT_NE(tex.mpTexture, nullptr);
  EXPECT_EQ(tex.mpTexture->getWidth(), 16u);
  EXPECT_EQ(tex.mpTexture->getHeight(), 32u);
  ASSERT_GE(strip.size(), 16u * 32u * 4u);
  const u8* px = strip.data() + strip.size() - 16 * 32 * 4;
  auto at = [&](u32 x, u32 y, u32 k) { return px[(y * 16 + x) * 4 + k]; };
  EXPECT_EQ(at(3, 10, 0), 255);
  EXPECT_GE(at(0, 15, 3), 250);
  EXPECT_GE(at(15, 16, 3), 250);
  EXPECT_LE(at(0, 0, 3), 8);
  EXPECT_LE(at(9, 31, 3), 8);
  for (u32 x = 1; x < 16; ++x) EXPECT_EQ(at(x, 7, 3), at(0, 7, 3)) << x;
}

TEST_F(TextureLoad, ShaftNoiseTilesAndTheRoundCookieFadesToItsRim) {
  const std::vector<u8> noise = texWriter::lightShaftNoise();
  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, noise));
  ASSERT_NE(tex.mpTexture, nullptr);
  EXPECT_EQ(tex.mpTexture->getWidth(), 64u);
  EXPECT_EQ(tex.mpTexture->getHeight(), 64u);
  ASSERT_GE(noise.size(), 64u * 64u * 4u);
  const u8* px = noise.data() + noise.size() - 64 * 64 * 4;
  auto red = [&](u32 x, u32 y) { return s32(px[(y % 64 * 64 + x % 64) * 4]); };
  s32 inside = 0, seam = 0, lo = 255, hi = 0;
  for (u32 y = 0; y < 64; ++y)
    for (u32 x = 0; x < 64; ++x) {
      const s32 step = std::max(std::abs(red(x + 1, y) - red(x, y)), std::abs(red(x, y + 1) - red(x, y)));
      s32& widest = x == 63 || y == 63 ? seam : inside;
      widest = std::max(widest, step);
      lo = std::min(lo, red(x, y));
      hi = std::max(hi, red(x, y));
    }
  EXPECT_GT(hi - lo, 100);
  EXPECT_LE(seam, inside);
  const std::vector<u8> cookie = texWriter::roundCookie();
  const u8* c = cookie.data() + cookie.size() - 64 * 64 * 4;
  EXPECT_EQ(c[(32 * 64 + 32) * 4], 255);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[(63 * 64 + 63) * 4], 0);
}

// The TV-noise filter's textures: 64 x 64 grain that is neither flat nor
// one value per channel, and 4 x 4 scan lines (two bright rows, two dark).
TEST_F(TextureLoad, TheTVNoiseTexturesLoadWithTheirSizes) {
  const std::vector<u8> noise = texWriter::tvNoise(), mask = texWriter::tvMask();
  rTexture grain, lines;
  ASSERT_TRUE(loadBytes(grain, noise));
  ASSERT_TRUE(loadBytes(lines, mask));
  EXPECT_EQ(grain.mWidth, 64u);
  EXPECT_EQ(grain.mHeight, 64u);
  EXPECT_EQ(lines.mWidth, 4u);
  EXPECT_EQ(lines.mHeight, 4u);
  ASSERT_GE(noise.size(), 64u * 64u * 4u);
  const u8* g = noise.data() + noise.size() - 64 * 64 * 4;
  u32 low = 0, high = 0;
  for (u32 i = 0; i < 64 * 64; ++i) {
    low += g[i * 4] < 64;
    high += g[i * 4 + 1] > 192;
    EXPECT_EQ(g[i * 4 + 3], 255);
  }
  EXPECT_GT(low, 600u);
  EXPECT_GT(high, 600u);
  ASSERT_GE(mask.size(), 64u);
  const u8* m = mask.data() + mask.size() - 64;
  EXPECT_EQ((std::vector<u8>{m[0], m[16], m[32], m[48], m[51]}), (std::vector<u8>{255, 255, 96, 96, 255}));
}

// The glare's ghost mask: white in the middle, falling steadily to black at
// the rim of the inscribed circle and beyond it (the corners).
TEST_F(TextureLoad, TheGhostMaskFallsOffFromItsCentreToBlack) {
  const std::vector<u8> mask = texWriter::ghostMask();
  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, mask));
  ASSERT_NE(tex.mpTexture, nullptr);
  EXPECT_EQ(tex.mpTexture->getWidth(), 64u);
  EXPECT_EQ(tex.mpTexture->getHeight(), 64u);
  ASSERT_GE(mask.size(), 64u * 64u * 4u);
  const u8* px = mask.data() + mask.size() - 64 * 64 * 4;
  auto at = [&](u32 x, u32 y, u32 k) { return s32(px[(y * 64 + x) * 4 + k]); };
  EXPECT_GE(at(32, 32, 0), 250);
  EXPECT_EQ(at(0, 0, 0), 0);
  EXPECT_EQ(at(63, 0, 1), 0);
  EXPECT_LE(at(0, 32, 2), 8);
  EXPECT_EQ(at(0, 0, 3), 255) << "opaque everywhere";
  for (u32 x = 33; x < 64; ++x) EXPECT_LE(at(x, 32, 0), at(x - 1, 32, 0)) << x;
  EXPECT_GT(at(48, 32, 0), 100) << "a falloff, not a disc";
  EXPECT_LT(at(48, 32, 0), 220);
}

// The atmosphere's noise volume loads as a 32-cube volume that varies and
// tiles along z; the identity tone curve holds i in texel i.
TEST_F(TextureLoad, FilterNoiseVolumeAndIdentityToneCurve) {
  const std::vector<u8> noise = texWriter::volumeNoise();
  rTexture volume;
  ASSERT_TRUE(loadBytes(volume, noise));
  ASSERT_NE(volume.mpTexture, nullptr);
  EXPECT_EQ(rTexture::getTextureKind(&volume), 4u);
  EXPECT_EQ(volume.mpTexture->getWidth(), 32u);
  ASSERT_GE(noise.size(), 32u * 32u * 32u * 4u);
  const u8* vx = noise.data() + noise.size() - 32 * 32 * 32 * 4;
  auto red = [&](u32 x, u32 y, u32 z) { return s32(vx[((z % 32 * 32 + y % 32) * 32 + x % 32) * 4]); };
  s32 inside = 0, seam = 0, lo = 255, hi = 0;
  for (u32 z = 0; z < 32; ++z)
    for (u32 x = 0; x < 32; ++x) {
      const s32 step = std::abs(red(x, 5, z + 1) - red(x, 5, z));
      s32& widest = z == 31 ? seam : inside;
      widest = std::max(widest, step);
      lo = std::min(lo, red(x, 5, z));
      hi = std::max(hi, red(x, 5, z));
    }
  EXPECT_GT(hi - lo, 80);
  EXPECT_LE(seam, inside) << "no edge where the volume wraps";

  const std::vector<u8> curve = texWriter::nullToneCurve();
  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, curve));
  ASSERT_NE(tex.mpTexture, nullptr);
  EXPECT_EQ(tex.mpTexture->getWidth(), 256u);
  EXPECT_EQ(tex.mpTexture->getHeight(), 1u);
  const u8* px = curve.data() + curve.size() - 256 * 4;
  for (u32 i : {0u, 1u, 128u, 255u}) {
    EXPECT_EQ(px[i * 4], i);
    EXPECT_EQ(px[i * 4 + 2], i);
    EXPECT_EQ(px[i * 4 + 3], 255u);
  }
}

TEST_F(TextureLoad, KindsAndRelease) {
  auto make = [](u32 kind, u32 w, u32 h, u32 d) {
    texWriter::Texture t;
    t.kind = kind;
    t.code = 28;
    t.width = w;
    t.height = h;
    t.depth = d;
    t.images = kind == 3 ? 6 : 1;
    texWriter::fillPattern(&t, pattern);
    return texWriter::build(t);
  };
  struct Case {
    u32 kind, w, h, d, want;
  } cases[] = {{2, 8, 1, 1, 1}, {1, 8, 4, 1, 2}, {3, 4, 4, 1, 3}, {4, 4, 4, 2, 4}};
  EXPECT_EQ(rTexture::getTextureKind(nullptr), 0u);
  for (const Case& c : cases) {
    rTexture tex;
    EXPECT_EQ(rTexture::getTextureKind(&tex), 0u);
    ASSERT_TRUE(loadBytes(tex, make(c.kind, c.w, c.h, c.d)));
    EXPECT_EQ(rTexture::getTextureKind(&tex), c.want) << "kind " << c.kind;
  }
  // Unload drops the resource's reference only; a frame still to be
  // translated keeps the element until the renderer lets it go.
  rTexture tex;
  ASSERT_TRUE(loadBytes(tex, make(2, 8, 4, 1)));
  cTrans::TextureBase* e = tex.mpTexture;
  e->addRef();
  tex.unload();
  EXPECT_EQ(tex.mpTexture, nullptr);
  EXPECT_EQ(e->getRefCount(), 1);
  const u32 deferred = mpRender->getDeferredCount();
  e->stamp(mpRender->getFrame());
  e->release();
  EXPECT_EQ(mpRender->getDeferredCount(), deferred + 1);
}

// Opaque: an 8-bit RGBA 2D texture whose every kept level has full alpha
// throughout. The byte under test is each run's alpha byte (the fourth of a
// texel) on its last row, at the last texel, of the last level.
TEST_F(TextureLoad, OpaqueOnlyWhenEveryTexelOfEveryLevelHasFullAlpha) {
  struct Case {
    const char* name;
    u32 kind, code, levels;
    s32 lowered;  // the level whose last alpha byte is 0xFE, -1 none
    bool want;
  } cases[] = {
      {"RGBA, all full", 2, 21, 3, -1, true},
      {"RGBA of kind 1", 1, 21, 1, -1, true},
      {"one texel short on level 0", 2, 21, 3, 0, false},
      {"one texel short on the last level", 2, 21, 3, 2, false},
      {"a cube", 3, 21, 1, -1, false},
      {"alpha only", 2, 28, 1, -1, false},
      {"BC1", 2, kDxt1, 1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texWriter::Texture t;
    t.kind = c.kind;
    t.code = c.code;
    t.width = 8;
    t.height = 8;
    t.levels = c.levels;
    t.images = c.kind == 3 ? 6 : 1;
    texWriter::fillPattern(&t, [](u32, u32, u32) { return u8(0xFF); });
    if (c.lowered >= 0) {
      std::vector<u8>& run = t.runs[size_t(c.lowered)];
      run[run.size() - 1] = 0xFE;
    }
    rTexture tex;
    ASSERT_TRUE(loadBytes(tex, texWriter::build(t)));
    EXPECT_EQ(tex.mbOpaque, c.want);
    tex.unload();
    EXPECT_FALSE(tex.mbOpaque);
  }
}
