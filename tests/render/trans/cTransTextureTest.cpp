// Texture elements: level chains, views per kind, alternate-frame copies,
// screen-relative rebuilds, staging textures, failed creations and clears.
#include <gtest/gtest.h>

#include <cstring>

#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using Element = cTrans::Element;

// Supplies the renderer that textures register with on creation. The textures are counted objects,
// so each test ends their life with release() and not with delete.
class TransTexture : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
  static constexpr u32 kFormat = gpu::kFormatR8G8B8A8Unorm;
};

TEST_F(TransTexture, LevelCountZeroGivesTheFullChain) {
  // The chain follows the larger side down to 1. For 3 x 5 that is 5, 2, 1, hence three levels;
  // 512 x 128 needs ten because 512 is 2 to the power of 9.
  struct Case {
    u32 w, h, levels;
  } cases[] = {{512, 128, 10}, {1024, 256, 11}, {1, 1, 1}, {3, 5, 3}};
  for (const Case& c : cases) {
    auto* t = new cTrans::Texture(c.w, c.h, 0, kFormat, 0, 0, 0);
    EXPECT_EQ(t->getLevelCount(), c.levels) << c.w << "x" << c.h;
    EXPECT_EQ(t->mpSRView[0]->getDesc().mMipLevels, c.levels);
    t->release();
  }
  auto* cube = new cTrans::CubeTexture(64, 0, kFormat, 0, 0);
  EXPECT_EQ(cube->getLevelCount(), 7u);
  // A cube is an array of six slices and not a volume, so its depth reads 0.
  EXPECT_EQ(cube->getArrayCount(), 6u);
  EXPECT_EQ(cube->getDepth(), 0u);
  EXPECT_EQ(cube->mpSRView[0]->getDesc().mDimension, gpu::ViewDimension::kTextureCube);
  cube->release();
}

TEST_F(TransTexture, CubeTargetsHaveAViewPerFaceAndLevel) {
  auto* cube = new cTrans::CubeTexture(16, 2, kFormat, Element::kFlagRenderTarget, 0);
  // Six faces times two levels.
  ASSERT_EQ(cube->getViewCount(), 12u);
  // Views are ordered face by face: 7 = 3 * 2 + 1 is face 3, level 1, and the view covers that one
  // slice only.
  const gpu::ViewDesc& v = cube->getRTView(0, 7)->getDesc();
  EXPECT_EQ(v.mMostDetailedMip, 1u);
  EXPECT_EQ(v.mFirstArraySlice, 3u);
  EXPECT_EQ(v.mArraySize, 1u);
  cube->release();
  auto* volume = new cTrans::VolumeTexture(8, 8, 4, 1, kFormat);
  EXPECT_EQ(volume->getViewCount(), 0u);
  EXPECT_EQ(volume->getDepth(), 4u);
  EXPECT_EQ(volume->mpSRView[0]->getDesc().mDimension, gpu::ViewDimension::kTexture3D);
  volume->release();
}

// The same flags give one copy or two depending on mSLI at the moment of construction, so the
// switch is set before the second texture is made.
TEST_F(TransTexture, DoubledTargetsNeedAlternateFrames) {
  auto* single = new cTrans::Texture(16, 16, 1, kFormat, 0x84, 0, 0);
  EXPECT_FALSE(single->isDoubled());
  EXPECT_EQ(single->mpTexture[1], nullptr);
  single->release();

  mpRender->mSLI = true;
  auto* doubled = new cTrans::Texture(16, 16, 1, kFormat, 0x84 | Element::kFlagManaged, 0, 0);
  ASSERT_TRUE(doubled->isDoubled());
  ASSERT_NE(doubled->mpTexture[1], nullptr);
  // Even and odd frames lock different copies.
  for (u32 frame = 0; frame < 2; ++frame) {
    // The buffer index selects the copy that lock() returns. Writing a different byte in each
    // round shows which copy was reached.
    mpRender->setBufferIndex(frame);
    cTrans::TextureBase::Locked l = doubled->lock();
    ASSERT_NE(l.mpData, nullptr);
    static_cast<u8*>(l.mpData)[0] = u8(0x10 + frame);
    doubled->unlock();
  }
  EXPECT_EQ(read(doubled->mpTexture[0])[0], 0x10);
  EXPECT_EQ(read(doubled->mpTexture[1])[0], 0x11);
  // A clear touches both copies.
  doubled->clear(0xFF204060u);
  EXPECT_EQ(read(doubled->mpTexture[0])[0], 0x20);
  EXPECT_EQ(read(doubled->mpTexture[1])[2], 0x60);
  doubled->release();
}

// A float format shows the conversion without rounding to bytes: 0xFF becomes 1.0 and the alpha
// byte 0x80 becomes 128 / 255, not 0.5.
TEST_F(TransTexture, ClearColourBytesBecomeRgba) {
  auto* t = new cTrans::Texture(2, 2, 1, gpu::kFormatR32G32B32A32Float, Element::kFlagRenderTarget, 0, 0);
  t->clear(0x80FF0000u);
  const std::vector<u8> bytes = read(t->mpTexture[0]);
  f32 c[4];
  std::memcpy(c, bytes.data(), 16);
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[1], 0.0f);
  EXPECT_EQ(c[2], 0.0f);
  EXPECT_FLOAT_EQ(c[3], 128.0f / 255.0f);
  t->release();
}

TEST_F(TransTexture, ScreenRelativeTargetsAreRebuiltAtTheNewSize) {
  // The texture keeps its size as a share of the screen, here half of each side. After the change
  // to 1680 x 1050 it is rebuilt at 840 x 525.
  auto* t = new cTrans::Texture(640, 360, 1, kFormat, 0x4004, 0, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(t->mWidthScale, 0.5f);
  EXPECT_FLOAT_EQ(t->mHeightScale, 0.5f);
  auto* plain = new cTrans::Texture(64, 64, 1, kFormat, Element::kFlagRenderTarget, 0, 0);
  // The fixed-size target is the control: its device texture must be the very same object through
  // release and restore.
  gpu::Texture* kept = plain->mpTexture[0];
  mpRender->releaseDeviceResources();
  EXPECT_EQ(t->mpTexture[0], nullptr);
  EXPECT_EQ(t->getViewCount(), 0u);
  EXPECT_EQ(plain->mpTexture[0], kept);
  mpRender->mScreenSize = {1680, 1050};
  mpRender->restoreDeviceResources();
  ASSERT_NE(t->mpTexture[0], nullptr);
  EXPECT_EQ(t->getWidth(), 840u);
  EXPECT_EQ(t->getHeight(), 525u);
  EXPECT_EQ(read(t->mpTexture[0])[2], 0xFF);  // cleared to its colour: blue
  EXPECT_EQ(plain->mpTexture[0], kept);
  // Restoring again creates nothing.
  const u64 creations = mpControl->totalCounters().get(gpu::NullCount::kCreations);
  mpRender->restoreDeviceResources();
  t->restoreDeviceObjects();
  EXPECT_EQ(mpControl->totalCounters().get(gpu::NullCount::kCreations), creations);
  t->release();
  plain->release();
}

// Staging textures serve as memory for the CPU, so they have a device texture but nothing to bind,
// and the renderer does not track them for rebuilding.
TEST_F(TransTexture, StagingTexturesHaveNoViewsAndAreNotListed) {
  const u32 listed = mpRender->getDeviceResourceCount();
  auto* staging = new cTrans::Texture(8, 8, 1, kFormat, Element::kFlagStaging, 0, 0);
  EXPECT_EQ(mpRender->getDeviceResourceCount(), listed);
  ASSERT_NE(staging->mpTexture[0], nullptr);
  EXPECT_EQ(staging->mpSRView[0], nullptr);
  EXPECT_EQ(staging->getViewCount(), 0u);
  staging->release();
}

TEST_F(TransTexture, AFailedCreationLeavesViewsNull) {
  // Makes exactly one creation fail. The constructor still returns an object, and its methods have
  // to cope with null pointers inside it.
  mpControl->failNext(gpu::NullFault::kCreate, 1, gpu::kErrNotImplemented);
  auto* t = new cTrans::Texture(32, 32, 1, kFormat, Element::kFlagRenderTarget, 0, 0);
  EXPECT_EQ(t->mpTexture[0], nullptr);
  EXPECT_EQ(t->mpSRView[0], nullptr);
  EXPECT_EQ(t->getRTView(0, 0), nullptr);
  EXPECT_EQ(t->getWidth(), 0u);  // nothing read back
  t->clear(0);                   // skips the missing views
  t->restoreDeviceObjects();     // nothing of a known size to rebuild
  EXPECT_EQ(t->mpTexture[0], nullptr);
  t->release();
}

}  // namespace
