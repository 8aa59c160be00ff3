// The logo screens and the title's picture sheet as the engine loads them: the
// colours of the designs arrive in their channels, and the words and emblems
// are where the screens show them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/logo/LogoArt.h"
#include "tools/logo/TitleArt.h"

namespace {

struct Texels {
  u32 width = 0, height = 0;
  std::vector<u8> rgba;
  bool opaque = false;  // as the loader judged it
  logoArt::Rgba at(u32 x, u32 y) const {
    const u8* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Texels of the box within `slack` of the colour in every channel.
  u32 count(u32 x0, u32 y0, u32 x1, u32 y1, logoArt::Rgba c, s32 slack = 24) const {
    u32 n = 0;
    for (u32 y = y0; y < y1; ++y)
      for (u32 x = x0; x < x1; ++x) {
        const logoArt::Rgba t = at(x, y);
        n += std::abs(t.r - c.r) <= slack && std::abs(t.g - c.g) <= slack && std::abs(t.b - c.b) <= slack;
      }
    return n;
  }
};

bool sameColour(logoArt::Rgba a, logoArt::Rgba b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

class LogoArtLoad : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
  // The file through the engine's texture loader: one level of 32-bit colour.
  bool load(const std::vector<u8>& file, Texels* out) {
    rTexture tex;
    if (!loadBytes(tex, file) || !tex.mpTexture || tex.mpTexture->getLevelCount() != 1) return false;
    out->width = tex.mWidth;
    out->height = tex.mHeight;
    out->rgba = read(tex.mpTexture->mpTexture[0]);
    out->opaque = tex.mbOpaque;
    return out->rgba.size() == size_t(out->width) * out->height * 4;
  }
};

TEST_F(LogoArtLoad, EveryLogoIsItsPlateWithTheEmblemLeftAndTheWordsRight) {
  for (const logoArt::LogoDesign& logo : logoArt::kLogos) {
    SCOPED_TRACE(logo.mFile);
    Texels t;
    ASSERT_TRUE(load(logoArt::build(logo), &t));
    ASSERT_EQ(t.width, logoArt::kWidth);
    ASSERT_EQ(t.height, logoArt::kHeight);
    // The plate's colour at its top edge inside the rim: red stays red
    // through the file's swapped channels.
    EXPECT_TRUE(sameColour(t.at(256, 10), logo.mPlate));
    // The emblem fills the left square with the accent; the name (ink) and
    // the line under it (accent) lie right of it, the name above the line.
    const u32 h = t.height;
    EXPECT_GT(t.count(0, 0, h, h, logo.mAccent), 2000u);
    EXPECT_EQ(t.count(h, 0, t.width, h * 9 / 16, logo.mAccent, 8), 0u);
    EXPECT_GT(t.count(h, h / 6, t.width, h * 9 / 16, logo.mInk, 8), 1500u);
    EXPECT_GT(t.count(h, h * 5 / 8, t.width, h * 13 / 16, logo.mAccent, 8), 400u);
    // Its corners are clear: the screen shows it on black.
    EXPECT_EQ(t.at(0, 0).a, 0);
    EXPECT_EQ(t.at(t.width - 1, t.height - 1).a, 0);
  }
  EXPECT_EQ(logoArt::findLogo("logo_partner2"), nullptr);
  EXPECT_EQ(logoArt::findLogo("logo_maker"), &logoArt::kLogos[3]);
}

TEST_F(LogoArtLoad, TheTitleSheetHoldsTheNameTheNumeralAndAnOpaqueSky) {
  Texels t;
  ASSERT_TRUE(load(titleArt::build(), &t));
  ASSERT_EQ(t.width, titleArt::kSheetWidth);
  ASSERT_EQ(t.height, titleArt::kSheetHeight);
  const titleArt::SheetRect name = titleArt::kName, numeral = titleArt::kNumeral, sky = titleArt::kSky;
  // The name's pale ink spans nearly the whole of its columns (each cut of
  // the full title shows some of it) on a clear ground.
  u32 inkedColumns = 0;
  for (s32 x = name.x0; x < name.x1; ++x)
    inkedColumns += t.count(u32(x), u32(name.y0), u32(x + 1), u32(name.y1), {0xE8, 0xEE, 0xF6}, 8) > 0;
  EXPECT_GT(inkedColumns, u32(name.x1 - name.x0) * 3 / 4);
  for (u32 column = 0; column < titleArt::kNameColumns; ++column) {
    const u32 x0 = u32(name.x0 + s32(column) * (name.x1 - name.x0) / s32(titleArt::kNameColumns));
    const u32 x1 = u32(name.x0 + s32(column + 1) * (name.x1 - name.x0) / s32(titleArt::kNameColumns));
    EXPECT_GT(t.count(x0, u32(name.y0), x1, u32(name.y1), {0xE8, 0xEE, 0xF6}, 8), 0u) << column;
  }
  EXPECT_EQ(t.at(u32(name.x0), u32(name.y0)).a, 0);
  EXPECT_GT(
      t.count(u32(numeral.x0), u32(numeral.y0), u32(numeral.x1), u32(numeral.y1), {0xF0, 0x80, 0x30}, 8),
      3000u);
  // The sky is opaque, darker at its top than at its horizon.
  for (s32 y = sky.y0; y < sky.y1; y += 8) EXPECT_EQ(t.at(u32(sky.x0 + 3), u32(y)).a, 0xFF) << y;
  EXPECT_LT(t.at(u32(sky.x0 + 3), u32(sky.y0)).r, t.at(u32(sky.x0 + 3), u32(sky.y0 + 60)).r);
  // Each prompt's words are inked, the longer line wider than the shorter,
  // and stay inside their own rectangle (the two sit one above the other).
  auto inkWidth = [&](const titleArt::SheetRect& r) {
    u32 columns = 0;
    for (s32 x = r.x0; x < r.x1; ++x)
      columns += t.count(u32(x), u32(r.y0), u32(x + 1), u32(r.y1), {0xE8, 0xEE, 0xF6}, 8) > 0;
    return columns;
  };
  const u32 pad = inkWidth(titleArt::kPromptPad), keys = inkWidth(titleArt::kPromptKeys);
  EXPECT_GT(pad, 200u);
  EXPECT_GT(keys, pad);
  EXPECT_EQ(t.at(u32(titleArt::kPromptPad.x0), u32(titleArt::kPromptPad.y1 + 2)).a, 0);
}

// The title's backdrop texture is the sheet's sky cut texel for texel, and
// opaque everywhere (so the title draws it unblended).
TEST_F(LogoArtLoad, TheSkyTextureIsTheSheetsSkyAndOpaque) {
  Texels sheet, sky;
  ASSERT_TRUE(load(titleArt::build(), &sheet));
  ASSERT_TRUE(load(titleArt::buildSky(), &sky));
  const titleArt::SheetRect cut = titleArt::kSky;
  ASSERT_EQ(sky.width, u32(cut.x1 - cut.x0));
  ASSERT_EQ(sky.height, u32(cut.y1 - cut.y0));
  u32 differing = 0;
  for (u32 y = 0; y < sky.height; ++y)
    for (u32 x = 0; x < sky.width; ++x)
      differing += !sameColour(sky.at(x, y), sheet.at(u32(cut.x0) + x, u32(cut.y0) + y));
  EXPECT_EQ(differing, 0u);
  EXPECT_TRUE(sky.opaque);
  EXPECT_FALSE(sheet.opaque);
}

TEST(LogoCanvas, BlendKeepsTheColourOverClearAndMixesOverOpaque) {
  logoArt::Canvas c(2, 1, {0, 0, 0, 0});
  c.blend(0, 0, {200, 100, 50, 0xFF}, 128);
  // Over a clear texel the colour is whole and only the alpha is partial.
  EXPECT_TRUE(sameColour(c.at(0, 0), {200, 100, 50, 128}));
  c.blend(1, 0, {0, 0, 0, 0xFF}, 255);
  c.blend(1, 0, {255, 255, 255, 0xFF}, 51);
  EXPECT_TRUE(sameColour(c.at(1, 0), {51, 51, 51, 0xFF}));
  c.blend(5, 0, {255, 255, 255, 0xFF}, 255);  // outside: nothing
  c.blend(-1, 0, {255, 255, 255, 0xFF}, 255);
  EXPECT_TRUE(sameColour(c.at(0, 0), {200, 100, 50, 128}));
}
