// The cross-fade and feedback blur filters: the capture and the overlay,
// the mode-mask and missing-target cases, the feedback quad by frame
// freshness, the history weight and zoom, and the history copy.
#include <gtest/gtest.h>

#include <vector>

#include "render/device/sRender.h"
#include "render/filter/uCrossFadeFilter.h"
#include "render/filter/uFeedbackBlurFilter.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

// Drives two filters whose output depends on an earlier draw, and checks each through the commands
// recorded in mCtx. One filter object lives through a whole test while restartView starts a new
// recording, so state kept in the filter carries over but item counts cover one draw. The helpers
// sort the recorded items by command code and look up the views of a texture's current copy, which
// are then compared with the views the commands bound.
class FrameKeepingFilters : public ScreenFixture {
protected:
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }
  static const void* rtvOf(const cTrans::Texture* t) { return t->getRTView(t->getCopy(), 0); }
  static const void* srvOf(const cTrans::TextureBase* t) { return t->mpSRView[t->getCopy()]; }
};

TEST_F(FrameKeepingFilters, CrossFadeCapturesThenOverlays) {
  auto* f = make<uCrossFadeFilter>();
  ASSERT_NE(f->mpTexture, nullptr);
  EXPECT_EQ(f->mpTexture->getWidth(), 1280u);
  EXPECT_EQ(f->mpTexture->getFlags() & 0x4404u, 0x4404u);
  EXPECT_EQ(f->mPriority, 1u);
  // A mode mask other than 1: nothing, and the capture still pending.
  mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~cTrans::kPassKindMask) | 3;
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  EXPECT_TRUE(f->mCapture);

  restartView(0);
  f->draw(&mCtx);
  EXPECT_FALSE(f->mCapture);
  EXPECT_TRUE(markers().empty()) << "no markers";
  auto targets = ofCode(CMD_TARGET);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].as<cTransTarget>().mpView[0], rtvOf(f->mpTexture)) << "the capture goes into its texture";
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0]->mBlendWord, uFilter::kOpaqueBlendWord);
  EXPECT_EQ(boundView(PointSampler0), srvOf(mpScene));
  EXPECT_EQ(lighttest::vector(mCtx, gQdTextureColor), ZeVector4(1, 1, 1, 1));

  // The same filter draws again: the first draw cleared mCapture, so this one blends the stored
  // texture over the scene instead of capturing.
  restartView(0);
  f->draw(&mCtx);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0]->mBlendWord, 0x2210625u);
  EXPECT_EQ(boundView(PointSampler0), srvOf(f->mpTexture)) << "the overlay reads the frozen frame";
  EXPECT_EQ(lighttest::vector(mCtx, gQdTextureColor), ZeVector4(1, 1, 1, 1)) << "opacity 1.0";
  f->mBlend = 0.0f;
  restartView(0);
  f->draw(&mCtx);
  EXPECT_EQ(lighttest::vector(mCtx, gQdTextureColor).w, 0.0f);
  EXPECT_EQ(draws().size(), 1u) << "still recorded at full transparency";
}

TEST_F(FrameKeepingFilters, FeedbackQuadOnlyAfterTheFrameBefore) {
  auto* f = make<uFeedbackBlurFilter>();
  f->mBlurWidth = 0.25f;
  EXPECT_EQ(f->mPriority, 4112u);
  const struct {
    u32 frame;
    bool quad;
    f32 alpha;
  } cases[] = {{20, false, 0.0f}, {21, true, 0.7f}, {22, true, 0.7f}, {25, false, 0.7f}};
  for (const auto& c : cases) {
    mpRender->setFrame(c.frame);
    restartView(0);
    f->draw(&mCtx);
    // With a quad there are two draws, the quad and the history copy. Without one the copy
    // remains, which gives the next frame something to blend.
    EXPECT_EQ(draws().size(), c.quad ? 2u : 1u) << c.frame << ": the history copy every draw";
    EXPECT_EQ(lighttest::scalarF32(mCtx, gQdAlpha), c.alpha) << c.frame;
    // The zoom start is 1 plus the blur width: 1 + 0.25.
    EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBlurStart), 1.25f);
    EXPECT_EQ(ofCode(CMD_COPY).size(), 1u);
    const auto targets = ofCode(CMD_TARGET);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].as<cTransTarget>().mFlags, uFilter::kOwnColourBuffer);
    EXPECT_EQ(targets[1].as<cTransTarget>().mpView[0], rtvOf(f->mpTempTexture)) << "the result into the history";
    EXPECT_EQ(targets[2].as<cTransTarget>().mFlags, 0u);
  }
  EXPECT_EQ((std::vector<std::string>{"FeedbackBlurFilter", "end"}), markers());
  // Without T: nothing, and a pending reset stays.
  f->mReset = true;
  // The restart empties the recording of frame 25; without it the check for no items would see the
  // old commands.
  restartView(0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  EXPECT_TRUE(f->mReset);
}

}  // namespace
