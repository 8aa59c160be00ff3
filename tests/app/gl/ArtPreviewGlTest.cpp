// The demo tree's art as the engine draws it: every preview subject from its
// cameras, saved as PNG files under the build folder (art_preview/) to be
// looked at, and measured: a model fills a fair share of its picture, a
// character's silhouette is a body and not a box, the stage shows several
// materials. The measures themselves are checked on pictures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/ZeRegistry.h"
#include "tools/art/preview/ArtPreview.h"
#include "tools/art/preview/PngFile.h"

namespace {

namespace fs = std::filesystem;

bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// A w x h picture of the clear colour with a filled rectangle of `argb`.
artPreview::Picture pictureWithRect(u32 w, u32 h, u32 x0, u32 y0, u32 x1, u32 y1, u32 argb) {
  artPreview::Picture p;
  p.mWidth = w, p.mHeight = h;
  p.mRgba.resize(size_t(w) * h * 4);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      const u32 c = x >= x0 && x < x1 && y >= y0 && y < y1 ? argb : artPreview::kClear;
      u8* px = &p.mRgba[(size_t(y) * w + x) * 4];
      px[0] = u8(c >> 16), px[1] = u8(c >> 8), px[2] = u8(c), px[3] = u8(c >> 24);
    }
  return p;
}

TEST(ArtPreviewMeasure, ExtentSolidityAndHuesOfKnownPictures) {
  // A 40 x 20 grey block in a 100 x 100 picture: its extent is 40 %, it is
  // solid, and it has one hue however bright.
  const artPreview::Measure block = artPreview::measure(pictureWithRect(100, 100, 10, 10, 50, 30, 0xFF808080));
  EXPECT_FLOAT_EQ(block.mFill, 0.4f);
  EXPECT_FLOAT_EQ(block.mSolidity, 1.0f);
  EXPECT_EQ(block.mHues, 1u);
  // Two blocks of other colours at opposite corners: the rectangle spans
  // them, half of it empty; a darker red is the same hue as a red.
  artPreview::Picture two = pictureWithRect(100, 100, 0, 0, 50, 50, 0xFFC02020);
  const artPreview::Picture green = pictureWithRect(100, 100, 50, 50, 100, 100, 0xFF20C020);
  for (size_t i = 0; i < two.mRgba.size(); i += 4)
    if (i / 4 % 100 >= 50 && i / 400 >= 50) std::copy_n(&green.mRgba[i], 4, &two.mRgba[i]);
  const artPreview::Measure m = artPreview::measure(two);
  EXPECT_FLOAT_EQ(m.mFill, 1.0f);
  EXPECT_FLOAT_EQ(m.mSolidity, 0.5f);
  EXPECT_EQ(m.mHues, 2u);
  EXPECT_EQ(artPreview::measure(pictureWithRect(10, 10, 0, 0, 0, 0, 0)).mFill, 0.0f);  // nothing drawn
}

// The smallest picture's file, byte for byte: signature, IHDR (1 x 1, 8-bit
// RGBA), the IDAT's zlib stream of the filter byte and the pixel, IEND.
TEST(ArtPreviewPng, OnePixelFileHasTheChunksAndChecksums) {
  const std::vector<u8> file = pngFile::encode({0x11, 0x22, 0x33, 0xFF}, 1, 1);
  const std::vector<u8> head = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,    0,    13,   'I',
                                'H',  'D',  'R',  0,    0,    0,    1,    0,    0,    0,    1,    8,    6,
                                0,    0,    0,    0x1F, 0x15, 0xC4, 0x89};
  ASSERT_GT(file.size(), head.size() + 12);
  EXPECT_EQ(std::vector<u8>(file.begin(), file.begin() + head.size()), head);
  const std::vector<u8> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(std::vector<u8>(file.end() - 12, file.end()), end);
  EXPECT_FALSE(pngFile::write("/nonexistent-folder/x.png", {0, 0, 0}, 1, 1));  // size mismatch
}

TEST(ArtPreviewGl, EverySubjectIsDrawnFramedAndRecognisable) {
  const fs::path folder = GW_ART_PREVIEW_DIR;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path config = folder / "config.ini";
  std::ofstream(config) << "[DISPLAY]\nFullScreen=off\n";
  ZeRegistry::get().setLocation(ZeRegistry::kKindPath, config.string().c_str());
  artPreview::Studio studio(GW_DEMO_TREE);
  if (!studio.isUp()) {
    if (onCi()) ADD_FAILURE() << "no GL device";
    GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  }
  for (const artPreview::Subject& s : artPreview::subjects()) {
    SCOPED_TRACE(s.mName);
    std::vector<artPreview::Picture> pictures;
    ASSERT_TRUE(studio.shoot(s, &pictures));
    ASSERT_FALSE(pictures.empty());
    f32 widest = 0;  // a prop's best view: a rifle seen end-on is a dot
    for (const artPreview::Picture& p : pictures) {
      SCOPED_TRACE(p.mName);
      EXPECT_TRUE(pngFile::write((folder / (p.mName + ".png")).string(), p.mRgba, p.mWidth, p.mHeight));
      const artPreview::Measure m = artPreview::measure(p);
      if (s.mKind == artPreview::Kind::kStage) {
        // The level fills the view (its sky behind it) in several materials.
        EXPECT_GT(m.mFill, 0.9f);
        EXPECT_GE(m.mHues, 3u);
        continue;
      }
      widest = std::max(widest, m.mFill);
      if (s.mKind == artPreview::Kind::kCharacter) {
        EXPECT_GE(m.mFill, 0.2f);
      }
      EXPECT_LE(m.mFill, 0.8f);
      // Seen from the front or back a body spreads its limbs apart: well
      // under a box's coverage of its own rectangle.
      const bool facing = p.mName.ends_with("_front") || p.mName.ends_with("_back");
      if (s.mKind == artPreview::Kind::kCharacter && facing) {
        EXPECT_LT(m.mSolidity, 0.55f);
      }
    }
    if (s.mKind != artPreview::Kind::kStage) {
      EXPECT_GE(widest, 0.2f);
    }
  }
}

}  // namespace
