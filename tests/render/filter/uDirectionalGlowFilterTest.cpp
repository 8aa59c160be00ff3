// The directional glow: the shafts' centre and width for lights ahead,
// aside and behind the camera, the direction it writes back, its copy and
// its pass; the fish eye's copy and pass and its need of a depth target.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/device/sRender.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

// The fixture gives each test a 1024 x 768 frame texture of its own to stand as the view's colour
// target. A test makes a filter, sets its fields and calls draw; what the filter did is then read
// back from mCtx as recorded commands and parameter values. Calling frame() again starts a new
// recording, so the counts that follow concern the draws since then.
class LensFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Both sizes are set before a test makes its filter: the glow test expects the filter's
    // temporary texture to be 1024 wide as soon as it exists.
    mpRender->mScreenSize = {1024, 768};
    mpRender->mBackBufferSize = {1024, 768};
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    frame(ZeMatrix::identity(), true);
  }
  void TearDown() override {
    // The filters go first, then the frame, then the base fixture. Emptying the list leaves no
    // deleted pointers in it for the base's own TearDown.
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpFrame->release();
    ScreenFixture::TearDown();
  }
  void frame(const ZeMatrix& view, bool withDepth) {
    restartView(0);
    setView(view, ZeMatrix::identity(), {0, 0, 1024, 768}, true);
    // The pointers are replaced after setView, so that mpFrame stands as the target and not the
    // texture setView chose.
    mCtx.getState()->mpRefTexture = mpFrame;
    if (!withDepth) mCtx.getState()->mpRefDepthTexture = nullptr;
  }
  // Keeps recording order, so index 0 is the target of the first pass and index 1 that of the
  // second.
  std::vector<const cTransTarget*> targets() const {
    std::vector<const cTransTarget*> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_TARGET) out.push_back(&i.as<cTransTarget>());
    return out;
  }
  // Both helpers ask for the texture's current copy, so a comparison also holds for a texture that
  // cycles through several.
  static const void* rtvOf(const cTrans::Texture* t) { return t->getRTView(t->getCopy(), 0); }
  static const void* viewOf(const cTrans::TextureBase* t) { return t->mpSRView[t->getCopy()]; }

  cTrans::Texture* mpFrame = nullptr;
};

// With L the unit vector from the light to the eye, the centre is 0.5 - L.x / 2 across, its third
// component is L.z and the width is -L.z * mLength. For the light at (1000, 0, -1000), L is
// (-0.7071, 0, 0.7071), which gives 0.5 + 0.3536 = 0.8536 and -0.7071 * 0.8 = -0.5657.
TEST_F(LensFilter, GlowCentreWidthAndDirection) {
  auto* f = make<uDirectionalGlowFilter>();
  f->mLength = 0.8f;
  const struct {
    ZeVector4 pos;
    ZeVector4 centre;
    f32 width;
    ZeVector4 direction;
  } cases[] = {
      // Ahead, behind, ahead and to the right (45 degrees).
      {{0, 0, -1000, 0}, {0.5f, 0.5f, 1, 0}, -0.8f, {0, 0, 1, 0}},
      {{0, 0, 1000, 0}, {0.5f, 0.5f, -1, 0}, 0.8f, {0, 0, -1, 0}},
      {{1000, 0, -1000, 0}, {0.8535534f, 0.5f, 0.7071068f, 0}, -0.7071068f * 0.8f, {-0.7071068f, 0, 0.7071068f, 0}},
      // The eye at the light: no direction, not normalised.
      {{0, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, 0.0f, {0, 0, 0, 0}},
  };
  // One filter serves all the rows, so the last row also shows that a direction left by the row
  // before is overwritten with zero.
  for (const auto& c : cases) {
    f->mPos = c.pos;
    frame(ZeMatrix::identity(), true);
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScreenCenter), c.centre, 1e-6f)) << c.pos.x << " " << c.pos.z;
    EXPECT_NEAR(lighttest::scalarF32(mCtx, gQdBlurWidth), c.width, 1e-6f) << c.pos.z;
    EXPECT_TRUE(lighttest::near(f->mDirection, c.direction, 1e-6f)) << c.pos.z;
    EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdPosition), c.pos, 0.0f));
  }
  // A turned camera: the light straight ahead of it lies at the centre.
  ZeMatrix turned = ZeMatrix::identity();
  turned.m[0] = ZeVector4(0, 0, -1, 0);  // world +x is the view's -z (ahead)
  turned.m[2] = ZeVector4(1, 0, 0, 0);
  // Row 0 of the view takes this position to (0, 0, -1000), the same view-space place as in the
  // first row of the table, hence the same centre and width.
  f->mPos = ZeVector4(1000, 0, 0, 0);
  frame(turned, true);
  f->draw(&mCtx);
  const ZeVector4 centre = lighttest::vector(mCtx, gQdScreenCenter);
  EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
  EXPECT_NEAR(lighttest::scalarF32(mCtx, gQdBlurWidth), -0.8f, 1e-6f);
}

TEST_F(LensFilter, GlowCopiesThenDrawsIntoTheFrame) {
  auto* f = make<uDirectionalGlowFilter>();
  ASSERT_NE(f->mpTempTexture, nullptr);
  EXPECT_EQ(f->mpTempTexture->getWidth(), 1024u);
  EXPECT_EQ(f->mPriority, 1u);
  f->mAlpha = 0.3f;
  f->mGlowThreshold = 0.7f;
  f->mGlowOffset = 0.2f;
  f->mColor = ZeVector4(1, 0.9f, 0.6f, 1);
  f->draw(&mCtx);
  EXPECT_TRUE(markers().empty()) << "no markers";
  const std::vector<u32> recorded = codes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), u32(CMD_COPY)), 0) << "no copy back";
  const auto t = targets();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->mpView[0], rtvOf(f->mpTempTexture));
  EXPECT_EQ(t[1]->mpView[0], rtvOf(mpFrame));
  EXPECT_EQ(draws().size(), 2u);
  EXPECT_EQ(selectedVariation(), 30u);
  // The texture filled by the first pass is the source of the second, so the frame is never read
  // while it is drawn into.
  EXPECT_EQ(boundView(LinearSampler0), viewOf(f->mpTempTexture));
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBlurStart), 1.0f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdAlpha), 0.3f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBrightPassThreshold), 0.7f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBrightPassOffset), 0.2f);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScaleColor), f->mColor, 0.0f));
  // Without a colour target nothing; a depth target is not needed.
  frame(ZeMatrix::identity(), false);
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 2u);
  restartView(0);
  // Called directly because frame() would put mpFrame back as the colour target.
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1024, 768}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

TEST_F(LensFilter, FishEyeCopiesThenBendsAndNeedsDepth) {
  auto* f = make<uFishEyeFilter>();
  ASSERT_NE(f->mpTempTexture, nullptr);
  EXPECT_EQ(f->mPriority, 0x1040u);
  f->mCurvature = 0.35f;
  f->draw(&mCtx);
  const auto t = targets();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->mpView[0], rtvOf(f->mpTempTexture));
  EXPECT_EQ(t[1]->mpView[0], rtvOf(mpFrame));
  EXPECT_EQ(draws().size(), 2u);
  EXPECT_EQ(selectedVariation(), 6u);
  // The curvature reaches the shader through the noise scale parameter; there is no parameter of
  // its own to look for.
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdNoiseScale), 0.35f);
  EXPECT_EQ(boundView(PointSampler0), viewOf(f->mpTempTexture));
  // The colour target stays set here, so the absent depth target alone stops the draw.
  frame(ZeMatrix::identity(), false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "no depth target: nothing, though the pass reads none";
}

}  // namespace
