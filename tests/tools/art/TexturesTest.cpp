// The procedural surface textures: one block of each compressed form against
// bytes worked out by hand, every surface's maps through the engine's
// texture loader on the null device, and what the pictures must show
// (colour variation, distinct surfaces, normals facing out, the same bytes
// every run).
#include <gtest/gtest.h>

#include <cmath>

#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/art/Textures.h"

namespace {

art::Image picture(u32 w, u32 h, u8 (*texel)(u32 x, u32 y, u32 channel)) {
  art::Image i;
  i.width = w;
  i.height = h;
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x)
      for (u32 c = 0; c < 4; ++c) i.rgba.push_back(c == 3 ? 255 : texel(x, y, c));
  return i;
}

TEST(ArtBlocks, Bc1BlockIsTheBytesWorkedOutByHand) {
  // Black left half, white right half. The box 0..255 shrunk by 255/16 at
  // each end: 239.06 and 15.94, as 5:6:5 (29, 59, 29) = 0xEF7D and
  // (2, 4, 2) = 0x1082; white takes end 0, black end 1 (two bits a texel,
  // rows of four from the lowest bits).
  const art::Image block = picture(4, 4, [](u32 x, u32, u32) { return u8(x < 2 ? 0 : 255); });
  const std::vector<u8> want = {0x7D, 0xEF, 0x82, 0x10, 0x05, 0x05, 0x05, 0x05};
  EXPECT_EQ(art::encodeBc1(block), want);
  // One colour: equal ends, every index 0.
  const art::Image flat = picture(4, 4, [](u32, u32, u32) { return u8(255); });
  EXPECT_EQ(art::encodeBc1(flat), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(ArtBlocks, Bc4BlockIsTheBytesWorkedOutByHand) {
  // Columns 0, 85, 170, 255: ends 255 and 0, eight values 255, 0, 218, 182,
  // 145, 109, 72, 36; the columns take indices 1, 6, 3, 0 (three bits a
  // texel from the lowest): each row 0x0F1.
  const art::Image block = picture(4, 4, [](u32 x, u32, u32) { return u8(85 * x); });
  const std::vector<u8> want = {0xFF, 0x00, 0xF1, 0x10, 0x0F, 0xF1, 0x10, 0x0F};
  EXPECT_EQ(art::encodeBc4(block), want);
}

TEST(ArtBlocks, SmallLevelsFillOneBlockAndHalvingAverages) {
  // A 2 x 2 level still makes a whole block (its edges repeated).
  const art::Image two = picture(2, 2, [](u32 x, u32 y, u32) { return u8(x == y ? 200 : 100); });
  EXPECT_EQ(art::encodeBc1(two).size(), 8u);
  EXPECT_EQ(art::encodeBc4(two).size(), 8u);
  const art::Image one = art::halve(two);
  ASSERT_EQ(one.width, 1u);
  ASSERT_EQ(one.height, 1u);
  EXPECT_EQ(one.rgba[0], 150);
  EXPECT_EQ(one.rgba[3], 255);
}

// ---- Every surface through the loader

class ArtTextureLoad : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
};

TEST_F(ArtTextureLoad, EverySurfacesMapsLoadWithTheirWholeChain) {
  for (u32 s = 0; s < art::kSurfaceNum; ++s) {
    const art::SurfaceTextures maps = art::surfaceTextures(art::Surface(s));
    const struct {
      const std::vector<u8>* mBytes;
      u32 mFormat;
    } files[] = {{&maps.albedo, gpu::kFormatBC1Unorm},
                 {&maps.normal, gpu::kFormatBC1Unorm},
                 {&maps.gloss, gpu::kFormatBC4Unorm}};
    for (const auto& f : files) {
      SCOPED_TRACE(testing::Message() << art::surfaceName(art::Surface(s)) << " format " << f.mFormat);
      rTexture tex;
      ASSERT_TRUE(loadBytes(tex, *f.mBytes));
      ASSERT_NE(tex.mpTexture, nullptr);
      EXPECT_EQ(tex.mWidth, art::kSurfaceSide);
      EXPECT_EQ(tex.mHeight, art::kSurfaceSide);
      EXPECT_EQ(tex.mpTexture->getFormat(), f.mFormat);
      EXPECT_EQ(tex.mpTexture->getLevelCount(), 9u);  // 256 down to 1
    }
  }
  rTexture sky;
  ASSERT_TRUE(loadBytes(sky, art::rgbaTexture(art::skyGradient(art::kSkyDay))));
  EXPECT_EQ(sky.mHeight, 64u);
}

// ---- What the pictures show

struct Stats {
  f32 mean[3] = {0, 0, 0};
  f32 spread = 0;  // deviation of the luminance
};
Stats statsOf(const art::Image& image) {
  Stats s;
  const size_t n = image.rgba.size() / 4;
  f32 sum = 0, sum2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const f32 l = 0.3f * image.rgba[i * 4] + 0.59f * image.rgba[i * 4 + 1] + 0.11f * image.rgba[i * 4 + 2];
    for (u32 c = 0; c < 3; ++c) s.mean[c] += image.rgba[i * 4 + c] / f32(n);
    sum += l;
    sum2 += l * l;
  }
  s.spread = std::sqrt(std::max(0.0f, sum2 / f32(n) - (sum / f32(n)) * (sum / f32(n))));
  return s;
}

TEST(ArtPictures, SurfacesVaryWithinAndDifferFromEachOther) {
  Stats stats[art::kSurfaceNum];
  for (u32 s = 0; s < art::kSurfaceNum; ++s) {
    SCOPED_TRACE(art::surfaceName(art::Surface(s)));
    const art::SurfacePictures p = art::surfacePictures(art::Surface(s));
    stats[s] = statsOf(p.albedo);
    // Not a flat colour, not noise from black to white.
    EXPECT_GT(stats[s].spread, 4.0f);
    EXPECT_LT(stats[s].spread, 60.0f);
    // Normals face out of the surface and tilt somewhere (a relief).
    u32 tilted = 0;
    for (size_t i = 0; i < p.normal.rgba.size(); i += 4) {
      ASSERT_GT(p.normal.rgba[i + 2], 128) << i / 4;
      tilted += p.normal.rgba[i + 2] < 250;
    }
    EXPECT_GT(tilted, 100u);
  }
  // Each pair of surfaces apart in mean colour by more than a shade.
  for (u32 a = 0; a < art::kSurfaceNum; ++a)
    for (u32 b = a + 1; b < art::kSurfaceNum; ++b) {
      f32 d = 0;
      for (u32 c = 0; c < 3; ++c) d += std::fabs(stats[a].mean[c] - stats[b].mean[c]);
      EXPECT_GT(d, 20.0f) << art::surfaceName(art::Surface(a)) << " and "
                          << art::surfaceName(art::Surface(b));
    }
  // Bare metal shines more than brick.
  const auto meanGloss = [](art::Surface s) { return statsOf(art::surfacePictures(s).gloss).mean[0]; };
  EXPECT_GT(meanGloss(art::kMetal), meanGloss(art::kBrick) + 50.0f);
}

TEST(ArtPictures, TheSameBytesEveryTimeAndTheSkyRunsFromZenithToHorizon) {
  for (u32 s = 0; s < art::kSurfaceNum; ++s) {
    const art::SurfaceTextures a = art::surfaceTextures(art::Surface(s)),
                               b = art::surfaceTextures(art::Surface(s));
    EXPECT_EQ(a.albedo, b.albedo) << s;
    EXPECT_EQ(a.normal, b.normal) << s;
    EXPECT_EQ(a.gloss, b.gloss) << s;
  }
  // The day's zenith is a deeper blue than its horizon; the dusk's horizon
  // is warm (more red than blue).
  const art::Image day = art::skyGradient(art::kSkyDay), dusk = art::skyGradient(art::kSkyDusk);
  const auto at = [](const art::Image& i, u32 row, u32 c) { return i.rgba[size_t(row) * i.width * 4 + c]; };
  EXPECT_GT(at(day, 0, 2), at(day, 0, 0) + 100);
  EXPECT_GT(at(day, 63, 0), at(day, 0, 0) + 60);
  EXPECT_GT(at(dusk, 63, 0), at(dusk, 63, 2) + 100);
}

// The parchment is opaque and warm (red over blue), its worn edges darker
// than its middle, the same every time.
TEST(ArtPictures, TheParchmentIsWarmAndDarkensTowardsItsEdges) {
  const art::Image a = art::parchment(64, 48), b = art::parchment(64, 48);
  ASSERT_EQ(a.width, 64u);
  ASSERT_EQ(a.height, 48u);
  EXPECT_EQ(a.rgba, b.rgba);
  const auto at = [&](u32 x, u32 y, u32 c) { return s32(a.rgba[(size_t(y) * a.width + x) * 4 + c]); };
  for (u32 y = 0; y < a.height; ++y)
    for (u32 x = 0; x < a.width; ++x) {
      ASSERT_EQ(at(x, y, 3), 255) << x << ", " << y;
      ASSERT_GT(at(x, y, 0), at(x, y, 2)) << x << ", " << y;
    }
  EXPECT_GT(at(32, 24, 0), at(0, 24, 0) + 40) << "the left edge";
  EXPECT_GT(at(32, 24, 1), at(32, 0, 1) + 40) << "the top edge";
}

}  // namespace
