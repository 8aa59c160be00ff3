// Render-target textures and "tex2" textures on the null device: the
// script's description, kinds and formats, refusals, and save.
#include "render/resource/rRenderTargetTexture.h"

#include <gtest/gtest.h>

#include "core/io/ZeMemoryStream.h"
#include "render/resource/r2Texture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/RtxWriter.h"

// Loads render-target descriptions, from the script's file or built by rtxWriter, into
// rRenderTargetTexture, then checks the texture made, the sizes stored and the bytes save gives
// back. The fixture makes the renderer before each test and keeps its screen size, because
// screen-relative sizes are fractions of it. The table-driven refusal tests expect a false load,
// no texture and a single error line naming the bad field.
class TargetTexture : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    screen = mpRender->getScreenSize();
  }
  sRender::Size screen{};
};

TEST_F(TargetTexture, ScriptDescriptionIsScreenRelativeAndSavesBack) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_RTEX);
  rtxWriter::Target t;
  t.screenRelative = true;
  t.width = 2048;
  t.height = 1024;
  // The script and rtxWriter must agree byte for byte; the other tests rely on the writer alone.
  EXPECT_EQ(rtxWriter::build(t), bytes);

  rRenderTargetTexture tex;
  ASSERT_TRUE(loadBytes(tex, bytes));
  ASSERT_TRUE(tex.mpTexture && tex.mpTexture->isKindOf(&cTrans::Texture::DTI));
  // Stored sizes count 4096ths of the screen, so 2048 is half the width and 1024 a quarter of the
  // height: 640 x 180 on a 1280 x 720 screen. The f32 steps and the truncation are repeated so
  // that the result matches exactly on other screens too.
  EXPECT_EQ(tex.mWidth, u32(f32(2048) * (1.0f / 4096.0f) * f32(screen.mWidth)));
  EXPECT_EQ(tex.mHeight, u32(f32(1024) * (1.0f / 4096.0f) * f32(screen.mHeight)));
  EXPECT_EQ(tex.mInvWidth, 1.0f / f32(tex.mWidth));
  EXPECT_EQ(tex.mpTexture->getWidth(), tex.mWidth);
  EXPECT_EQ(tex.mpTexture->getFormat(), u32(gpu::kFormatR8G8B8A8Unorm));
  // The 0x4000 bit comes with the screen-relative size: the 2D targets of absolute size in
  // KindsAndFormats show 0x04 alone.
  EXPECT_EQ(tex.mpTexture->getFlags() & 0xFFFF, 0x4004u);
  // Device format 28 goes back out as code 21, so the file reloads the same.
  if (screen.mWidth % 2 == 0 && screen.mHeight % 4 == 0) {
    // The bytes match only if the fractions came out whole. On a height of 1050 a quarter is cut
    // to 262, which would save as 1022 instead of 1024.
    EXPECT_EQ(saveBytes(tex), bytes);
  }
  rRenderTargetTexture again;
  ASSERT_TRUE(loadBytes(again, saveBytes(tex)));
  EXPECT_EQ(again.mpTexture->getFormat(), tex.mpTexture->getFormat());
  EXPECT_EQ(again.mWidth, tex.mWidth);
}

TEST_F(TargetTexture, KindsAndFormats) {
  struct Case {
    // The code is what the file holds and the format is what the device must get: 21, 28 and 113
    // are translated, while kFormatR32Float goes through as it is. Kind 3 is the cube, hence six
    // array entries and the extra 0x80 flag.
    u32 kind, code, width, height, format, arrayCount, flags;
  } cases[] = {
      {2, 21, 64, 32, gpu::kFormatR8G8B8A8Unorm, 1, 0x04},
      {1, 28, 64, 1, gpu::kFormatA8Unorm, 1, 0x04},
      {3, 113, 16, 16, gpu::kFormatR16G16B16A16Float, 6, 0x84},
      {2, gpu::kFormatR32Float, 8, 8, gpu::kFormatR32Float, 1, 0x04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code);
    rtxWriter::Target t;
    t.kind = c.kind;
    t.code = c.code;
    t.width = c.width;
    t.height = c.height;
    t.colourMode = 5;  // not read
    rRenderTargetTexture tex;
    ASSERT_TRUE(loadBytes(tex, rtxWriter::build(t)));
    EXPECT_EQ(tex.mpTexture->getFormat(), c.format);
    EXPECT_EQ(tex.mpTexture->getArrayCount(), c.arrayCount);
    EXPECT_EQ(tex.mpTexture->getFlags() & 0xFFFF, c.flags);
    // The file said colour mode 5, so 0 here shows that the load ignores the field.
    EXPECT_EQ(tex.mpTexture->getEncode(), 0u);
    EXPECT_EQ(rTexture::getTextureKind(&tex), c.kind);
    // Absolute sizes save as they are.
    rtxWriter::Target back = t;
    back.colourMode = 0;
    back.images = c.arrayCount;
    // Save writes device formats, not the codes the file came with, so 28 and 113 change on the
    // first save. Code 21 is the exception and comes back as 21.
    back.code = c.code == 28 ? gpu::kFormatA8Unorm : c.code == 113 ? gpu::kFormatR16G16B16A16Float : c.code;
    EXPECT_EQ(saveBytes(tex), rtxWriter::build(back));
  }
}

TEST_F(TargetTexture, SaveOfScreenRelativeSizesCountsFourThousandNinetySixths) {
  rtxWriter::Target t;
  t.screenRelative = true;
  t.width = 1024;
  t.height = 4096;
  rRenderTargetTexture tex;
  ASSERT_TRUE(loadBytes(tex, rtxWriter::build(t)));
  // Only the member changes, not the texture, so save has to work from mWidth and not from the
  // 1024 it loaded.
  tex.mWidth = u32(screen.mWidth) / 2;
  const std::vector<u8> saved = saveBytes(tex);
  ASSERT_EQ(saved.size(), 40u);
  u16 width;
  std::memcpy(&width, &saved[12], 2);
  // An even screen width gives 2048. On an odd one, such as 1365, 682 / 1365 x 4096 is about
  // 2046.5 and is cut to 2046.
  EXPECT_EQ(width, u16(f64(u32(screen.mWidth) / 2) / f64(screen.mWidth) * 4096.0));
}

TEST_F(TargetTexture, RefusesBadDescriptions) {
  rtxWriter::Target good;
  good.width = good.height = 16;
  struct Case {
    const char* field;
    bool untouched;  // the members stay as they were
    // Each case overwrites one 32-bit word. The word at 4 packs the version (low 16 bits), the
    // kind (from bit 16) and the render-target bit 25; the word at 12 holds the width below the
    // height.
    u32 at, value;
  } cases[] = {
      {"magic", true, 0, 0x00585453},
      {"version", true, 4, 111 | 2 << 16 | 1 << 25},
      {"render-target bit", true, 4, 112 | 2 << 16},
      {"kind", false, 4, 112 | 0 << 16 | 1 << 25},
      {"kind", false, 4, 112 | 4 << 16 | 1 << 25},
      {"kind", false, 4, 112 | 15 << 16 | 1 << 25},
      {"size", false, 12, 0 | 16 << 16},
      {"format", false, 20, 26},
      {"format", false, 20, 0x31545844},  // no drawing into BC1
      {"level count", false, 8, 6},       // 16 -> 8 -> 4 -> 2 -> 1
      {"size", false, 12, 9000 | 16 << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " at " << c.at);
    std::vector<u8> bytes = rtxWriter::build(good);
    std::memcpy(&bytes[c.at], &c.value, 4);
    ImageErrorCapture errors;
    rRenderTargetTexture tex;
    // 77 is a marker: it survives only when the refusal comes before the members are stored.
    tex.mWidth = 77;
    EXPECT_FALSE(loadBytes(tex, bytes));
    EXPECT_EQ(tex.mpTexture, nullptr);
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find(std::string("bad ") + c.field), std::string::npos) << errors.lines()[0];
    EXPECT_EQ(tex.mWidth == 77, c.untouched);
  }
  // A cube's chain follows its edge (the width), whatever the height says.
  rtxWriter::Target cube;
  cube.kind = 3;
  cube.width = 4;
  cube.height = 64;
  // Edge 4 allows three levels (4, 2, 1), while a height of 64 would allow seven. Five is
  // therefore refused only if the height is ignored.
  cube.levels = 5;
  ImageErrorCapture errors;
  rRenderTargetTexture tex;
  EXPECT_FALSE(loadBytes(tex, rtxWriter::build(cube)));
  cube.levels = 3;
  EXPECT_TRUE(loadBytes(tex, rtxWriter::build(cube)));
  EXPECT_EQ(tex.mpTexture->getWidth(), 4u);
  const std::vector<u8> bytes = rtxWriter::build(good);
  // One byte short of the 40-byte description.
  EXPECT_FALSE(loadBytes(tex, std::vector<u8>(bytes.begin(), bytes.begin() + 39)));
}

TEST_F(TargetTexture, RefusesTargetsOverAQuarterOfTheAdaptersMemory) {
  // The null adapter has 512 MB: one target may take 128 MB.
  struct Case {
    const char* what;
    // Zero levels ask for the full chain, which adds about a third: 2048 x 2048 x 8 bytes x 6
    // faces is 192 MiB, and 256 MiB with the chain. For the 4096 square the second level's 32 MiB
    // takes it over the limit.
    u32 kind, code, width, height, levels;
    bool loads;
  } cases[] = {
      {"cube of edge 2048, full chain: 268 MB of faces", 3, 113, 2048, 1024, 0, false},
      {"4096 square, two levels: 160 MB", 2, 113, 4096, 4096, 2, false},
      {"8192 square of 16-byte texels: 1 GB", 2, 116, 8192, 8192, 1, false},
      {"4096 x 2048, one level: 32 MB", 2, 21, 4096, 2048, 1, true},
      {"cube of edge 512, full chain: 17 MB", 3, 113, 512, 512, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rtxWriter::Target t;
    t.kind = c.kind;
    t.code = c.code;
    t.width = c.width;
    t.height = c.height;
    t.levels = c.levels;
    ImageErrorCapture errors;
    rRenderTargetTexture tex;
    EXPECT_EQ(loadBytes(tex, rtxWriter::build(t)), c.loads);
    EXPECT_EQ(tex.mpTexture != nullptr, c.loads);
    if (c.loads) continue;
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("bad size"), std::string::npos) << errors.lines()[0];
    EXPECT_EQ(tex.mWidth, c.width);  // the size is stored before the refusal
  }
}

TEST_F(TargetTexture, SaveRefusesFormatsTheFileWouldMisread) {
  rRenderTargetTexture tex;
  ZeMemoryStream out;
  EXPECT_FALSE(tex.save(&out));  // no texture
  u32 tried = 0;
  // As device formats these numbers clash with file codes: a saved 21 would load back as format
  // 28, and a saved 113 as kFormatR16G16B16A16Float.
  for (u32 format : {21u, 23u, 26u, 113u, 116u}) {
    if (!rTexture::canCreate(rTexture::kKind2D, format, true)) continue;  // the device cannot make it anyway
    ++tried;
    // The texture is set by hand with matching sizes, which leaves its format as the reason to
    // refuse.
    tex.mpTexture = new cTrans::Texture(8, 8, 1, format, cTrans::Element::kFlagRenderTarget, 0, 0);
    tex.mWidth = tex.mHeight = 8;
    EXPECT_FALSE(tex.save(&out)) << format;
    tex.unload();
  }
  // Without this the test would pass even if the device had skipped all the formats.
  EXPECT_GT(tried, 0u);
  // The refused saves share one stream, so a refusal must come before the first byte is written.
  EXPECT_EQ(out.tell(), 0u);
}

TEST_F(TargetTexture, Tex2LoadsAndSavesAnEmptyStream) {
  r2Texture tex;
  ZeMemoryStream empty;
  // Unlike rRenderTargetTexture, whose save fails without a texture, an r2Texture without one
  // loads and saves successfully and writes nothing.
  EXPECT_TRUE(tex.load(&empty));
  EXPECT_TRUE(tex.save(&empty));
  EXPECT_EQ(empty.tell(), 0u);
  EXPECT_EQ(tex.mpTexture, nullptr);
  EXPECT_STREQ(tex.getExtension(), "tex2");
}
