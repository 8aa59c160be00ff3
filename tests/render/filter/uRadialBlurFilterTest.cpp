// The radial blur filter: the screen window's fade, the world point's fade,
// width and projected centre, the gather's variation, scale colour and
// blend, the centre in the scratch target, the pass order, and the refused
// settings.
#include <gtest/gtest.h>

#include <vector>

#include "render/device/sRender.h"
#include "render/filter/uRadialBlurFilter.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using RBF = uRadialBlurFilter;

// Gives each test a 1024 by 768 frame and a camera at the origin, then checks the filter in two
// ways: through the values aim returns, and through the commands draw records in mCtx. The helpers
// read that recording back as targets, quads, shader parameters and markers. A test that draws
// again calls frame first, which restarts the recording, so the counts belong to one draw.
class RadialBlurFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpRender->mScreenSize = {1024, 768};
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    ZeMatrix::makePerspective(mProj, 10.0f, 100000.0f, 1.0f, 4.0f / 3.0f);
    frame({0, 0, 1024, 768});
  }
  void TearDown() override {
    // The filters are deleted while the frame and the base fixture still exist, and mOwned is
    // emptied so that no deleted unit stays in the list.
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpFrame->release();
    ScreenFixture::TearDown();
  }
  // The camera at the origin looking down -z.
  void frame(std::vector<s32> rect) {
    restartView(0);
    setView(ZeMatrix::identity(), mProj, rect, true);
    mCtx.getState()->mpRefTexture = mpFrame;
  }
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }
  RBF::Aim aim(const RBF& f) const { return f.aim(ZeMatrix::identity(), mProj, ZeVector3(0, 0, 0)); }

  ZeMatrix mProj;
  cTrans::Texture* mpFrame = nullptr;
};

TEST_F(RadialBlurFilter, ScreenWindowFade) {
  // Each axis fades on its own and the two are multiplied. Up to 0.5 from the middle an axis gives
  // 1, then it falls to 0 at a distance of 1. For 1.2 the distance is 0.7, so 1 - 0.2 x 2 = 0.6;
  // for (1.1, 1.1) each axis gives 0.8, and the product is 0.64.
  const struct {
    f32 x, y, fade;
  } cases[] = {{0.9f, 0.5f, 1.0f}, {0.5f, 1.2f, 0.6f}, {1.2f, 0.2f, 0.6f}, {1.1f, 1.1f, 0.64f}, {2.05f, 0.5f, 0.0f}};
  RBF* f = make<RBF>();
  for (const auto& c : cases) {
    f->mCenter = ZeVector4(c.x, c.y, 0, 0);
    const RBF::Aim a = aim(*f);
    EXPECT_NEAR(a.mFade, c.fade, 1e-6f) << c.x << ", " << c.y;
    EXPECT_EQ(a.mX, c.x);
    EXPECT_EQ(a.mWidth, f->mBlurWidth);
  }
}

TEST_F(RadialBlurFilter, WorldPointFadeWidthAndCentre) {
  RBF* f = make<RBF>();
  f->mMode = RBF::kModeWorld;
  f->mBlurWidth = -0.2f;
  // Straight ahead, 2500 of 0-10000 away: along the axis.
  f->mWPos = ZeVector3(0, 0, -2500);
  RBF::Aim a = aim(*f);
  // The fade falls linearly with distance: 1 - 2500 / 10000 = 0.75. In this mode the width ignores
  // it, while the shortening mode multiplies it in, giving -0.15.
  EXPECT_NEAR(a.mFade, 0.75f, 1e-6f);
  EXPECT_NEAR(a.mWidth, -0.2f, 1e-7f);
  EXPECT_NEAR(a.mX, 0.5f, 1e-6f);
  EXPECT_NEAR(a.mY, 0.5f, 1e-6f);
  f->mMode = RBF::kModeWorldShorten;
  EXPECT_NEAR(aim(*f).mWidth, -0.2f * 0.75f, 1e-7f) << "mode 2 shortens by the fade";
  // At right angles: half the width, the point one unit behind it projected
  // (far off screen: clamped).
  f->mMode = RBF::kModeWorld;
  f->mWPos = ZeVector3(2500, 0, 0);
  a = aim(*f);
  EXPECT_NEAR(a.mWidth, -0.1f, 1e-7f);
  // The projected centre is held between -0.5 and 1.5 on x, one screen width beyond the middle to
  // either side; the mirrored point below meets the other end.
  EXPECT_EQ(a.mX, 1.5f);
  EXPECT_NEAR(a.mY, 0.5f, 1e-6f);
  f->mWPos = ZeVector3(-2500, 0, -1);
  EXPECT_EQ(aim(*f).mX, -0.5f);
  f->mWPos = ZeVector3(0, 0, -20000);
  EXPECT_EQ(aim(*f).mFade, 0.0f) << "beyond the end distance";
}

TEST_F(RadialBlurFilter, GatherVariationColourAndBlend) {
  RBF* f = make<RBF>();
  f->mSamples = 8;
  f->mColor = ZeVector4(1, 0, 0, 1);
  f->mCenter = ZeVector4(0.5f, 1.25f, 0, 0);  // dy 0.75: c = 0.5
  f->draw(&mCtx);
  // The variation is the sample count less 2, so 8 samples select 6.
  EXPECT_EQ(selectedVariation(), 6u);
  // When the pass replaces the frame, the colour is mixed from white by the fade and divided by
  // the sample count: (1, 0.5, 0.5) / 8 at a fade of 0.5. Alpha stays 1.
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScaleColor), ZeVector4(0.125f, 0.0625f, 0.0625f, 1), 1e-7f));
  auto quads = draws();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1]->mBlendWord, uFilter::kOpaqueBlendWord);
  EXPECT_EQ(ofCode(CMD_TARGET).size(), 3u) << "replacing: the frame again, without depth";
  EXPECT_EQ(ofCode(CMD_TARGET).back().as<cTransTarget>().mDepthFormat, -1);

  f->setSrcBlend(12);
  f->setBlendOp(1);
  frame({0, 0, 1024, 768});
  f->draw(&mCtx);
  // Counts 2 to 16 take fifteen variations, and the blended gathers follow them: 6 + 15 = 21.
  EXPECT_EQ(selectedVariation(), 21u);
  // With blending on, the colour goes in unmixed and undivided, and the fade of 0.5 is carried by
  // alpha instead.
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScaleColor), ZeVector4(1, 0, 0, 0.5f), 0.0f));
  quads = draws();
  ASSERT_EQ(quads.size(), 2u);
  // The low bits hold the source factor, the operation starts at bit 5 and the destination factor
  // at bit 8.
  EXPECT_EQ(quads[1]->mBlendWord, 0x02A20000u | 2u << 8 | 1u << 5 | 14u) << "factor code 12 is factor 14";
  const auto targets = ofCode(CMD_TARGET);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[1].as<cTransTarget>().mDepthFormat, -1) << "blended: the frame with a depth buffer";
}

TEST_F(RadialBlurFilter, PassesAndTheCentreInTheScratchTarget) {
  RBF* f = make<RBF>();
  ASSERT_NE(f->mpTempTexture, nullptr);
  EXPECT_EQ(f->mpTempTexture->getWidth(), 1024u);
  EXPECT_EQ(f->mPriority, 4100u);
  frame({100, 50, 900, 650});
  f->mBrightThreshold = 0.3f;
  f->draw(&mCtx);
  EXPECT_EQ((std::vector<std::string>{"RadialBlurFilter", "end"}), markers());
  const ZeVector4 centre = lighttest::vector(mCtx, gQdScreenCenter);
  // The centre is given inside the view but the shader needs it in the whole target. The view is
  // 800 by 600 at (100, 50), so its middle is pixel (500, 350): 500 / 1024 and 350 / 768.
  EXPECT_FLOAT_EQ(centre.x, 0.48828125f);
  EXPECT_NEAR(centre.y, 0.4557292f, 1e-7f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBrightPassThreshold), 0.3f);
  EXPECT_EQ(boundView(LinearSampler0), f->mpTempTexture->mpSRView[f->mpTempTexture->getCopy()]);
  const auto targets = ofCode(CMD_TARGET);
  ASSERT_GE(targets.size(), 2u);
  EXPECT_EQ(targets[0].as<cTransTarget>().mpView[0], f->mpTempTexture->getRTView(f->mpTempTexture->getCopy(), 0))
      << "the bright pass first, into the scratch target";
  EXPECT_EQ(targets[0].as<cTransTarget>().mDepthFormat, -1);
  EXPECT_NE(targets[1].as<cTransTarget>().mDepthFormat, -1) << "then the frame with itself as the depth argument";
  // Nothing without a colour target.
  restartView(0);
  // The last argument leaves the view without a colour target.
  setView(ZeMatrix::identity(), mProj, {0, 0, 1024, 768}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

TEST_F(RadialBlurFilter, SettingsOutsideTheirTablesAreRefused) {
  RBF* f = make<RBF>();
  const struct {
    void (RBF::*set)(u32);
    u32 RBF::*member;
    u32 good, bad;
  } cases[] = {{&RBF::setSamples, &RBF::mSamples, 2, 1},    {&RBF::setSamples, &RBF::mSamples, 16, 17},
               {&RBF::setSrcBlend, &RBF::mSrcBlend, 13, 0}, {&RBF::setSrcBlend, &RBF::mSrcBlend, 1, 14},
               {&RBF::setDstBlend, &RBF::mDstBlend, 7, 14}, {&RBF::setBlendOp, &RBF::mBlendOp, 5, 6}};
  // The good value is set first, so a refused one must leave it standing instead of falling back
  // to a default or to the nearest limit.
  for (const auto& c : cases) {
    (f->*c.set)(c.good);
    (f->*c.set)(c.bad);
    EXPECT_EQ(f->*c.member, c.good) << c.bad;
  }
  // A count the effect system wrote directly still selects a gather that
  // exists.
  f->mSamples = 40;
  f->mBlendOp = 0;
  // A count written past the setter is limited when the variation is chosen: 40 acts as 16 and
  // gives 14, and 0 acts as 2 and gives 0.
  EXPECT_EQ(f->gatherVariation(), 14u);
  f->mSamples = 0;
  EXPECT_EQ(f->gatherVariation(), 0u);
}

// A scratch target the pool could not give: nothing recorded, the miss counted.
TEST_F(RadialBlurFilter, AMissingScratchTargetRecordsNothingAndIsCounted) {
  RBF* f = make<RBF>();
  ASSERT_NE(f->mpTempTexture, nullptr);
  mpRender->releaseTempTexture(f->mpTempTexture, RBF::kPoolName, RBF::kTempSceneName);
  f->mpTempTexture = nullptr;
  // The counter is static and shared by the filters, so the test compares it with its value before
  // the draw.
  const u32 missing = uFilter::getMissingTargetCount();
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  EXPECT_EQ(uFilter::getMissingTargetCount(), missing + 1);
}

}  // namespace
