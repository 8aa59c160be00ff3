// The afterimage filter: its capture texture's size, the corrector chain,
// the capture request and what the capture and the overlay record.
#include <gtest/gtest.h>

#include <cstring>

#include "game/view/screen/uAfterimage.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

class AfterimageTest : public ScreenFixture {
protected:
  const cTrans::ViewportRecord* lastViewport() const {
    const auto d = draws();
    return d.empty() ? nullptr : d.back()->mpViewport;
  }
  // The texture coordinates of a screen quad's bottom-right corner.
  std::pair<f32, f32> bottomRightUv(const cTrans::DrawHeader* d) const {
    const uFilter::ScreenVertex* v = quad(d);
    return {v[3].mU0, v[3].mV0};
  }
};

TEST_F(AfterimageTest, CaptureTextureIsMadeOnceFromTheRoundedViewRectangle) {
  struct Case {
    std::vector<s32> rect;
    u32 w, h;
  };
  const Case cases[] = {{{0, 0, 1280, 720}, 1312, 736}, {{16, 8, 656, 368}, 672, 384}, {{40, 40, 40, 40}, 32, 32}};
  for (const Case& c : cases) {
    restart(0);
    auto* f = make<uAfterimage>();
    EXPECT_EQ(f->mPass, 6u);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), c.rect, false);
    f->draw(&mCtx);
    EXPECT_EQ(f->mpTexture, nullptr);  // no scene target: nothing, not even the texture
    setView(ZeMatrix::identity(), ZeMatrix::identity(), c.rect, true);
    f->draw(&mCtx);
    ASSERT_NE(f->mpTexture, nullptr);
    EXPECT_EQ(f->mpTexture->getWidth(), c.w);
    EXPECT_EQ(f->mpTexture->getHeight(), c.h);
    EXPECT_EQ(f->mpTexture->getFlags() & 0x4004u, 0x4004u);
    cTrans::Texture* first = f->mpTexture;
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 64, 64}, true);
    f->draw(&mCtx);
    EXPECT_EQ(f->mpTexture, first);
    EXPECT_EQ(f->mpTexture->getWidth(), c.w);
  }
}

// The texture keeps the size of the first view; a capture of a later view
// (the opening's letterbox, a grown view) fills only the part that view
// covers, and the overlay reads back just that part, so the frozen picture
// lies over the whole view and nothing of the unfilled rest shows.
TEST_F(AfterimageTest, OverlayReadsBackOnlyTheAreaTheCaptureFilled) {
  struct Case {
    std::vector<s32> first, later;
    s32 filled[2];
    f32 u, v;
  };
  const Case cases[] = {
      {{0, 0, 1280, 720}, {0, 80, 1280, 640}, {1280, 560}, 1280.0f / 1312, 560.0f / 736},  // letterbox
      {{0, 0, 1280, 720}, {0, 0, 1280, 720}, {1280, 720}, 1280.0f / 1312, 720.0f / 736},   // alignment margin
      {{16, 8, 656, 368}, {0, 0, 1280, 720}, {672, 384}, 1.0f, 1.0f},  // grown past the texture
  };
  for (const Case& c : cases) {
    restart(0);
    auto* f = make<uAfterimage>();
    setView(ZeMatrix::identity(), ZeMatrix::identity(), c.first, true);
    f->draw(&mCtx);  // makes the texture; overlays what little there is
    setView(ZeMatrix::identity(), ZeMatrix::identity(), c.later, true);
    f->capture();
    f->draw(&mCtx);
    f->draw(&mCtx);
    const auto d = draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(std::vector<s32>(d[1]->mpViewport->mRect[0], d[1]->mpViewport->mRect[0] + 4),
              (std::vector<s32>{0, 0, c.filled[0], c.filled[1]}));
    EXPECT_EQ(std::vector<s32>(d[2]->mpViewport->mRect[0], d[2]->mpViewport->mRect[0] + 4), c.later);
    const auto [u, v] = bottomRightUv(d[2]);
    EXPECT_FLOAT_EQ(u, c.u);
    EXPECT_FLOAT_EQ(v, c.v);
  }
  // The sizing rule alone: a view of no size fills nothing.
  const s32 flat[4] = {40, 40, 40, 40}, texSize[2] = {32, 32};
  s32 filled[2] = {-1, -1};
  uAfterimage::capturedArea(flat, texSize, filled);
  EXPECT_EQ(filled[0], 0);
  EXPECT_EQ(filled[1], 0);
}

TEST_F(AfterimageTest, ConversionIsTheProductOfEnabledCorrectorsInIndexOrder) {
  auto* f = make<uAfterimage>();
  f->mCorrector[2].mEnable = true;  // kind 0 counts as off
  f->mCorrector[2].mFactor = ZeVector3(9, 9, 9);
  f->move();
  EXPECT_TRUE(sameMatrix(f->mConversion, ZeMatrix::identity()));

  ZeMatrix scale = ZeMatrix::identity();
  scale.m[0][0] = 2.0f;
  ZeMatrix shift = ZeMatrix::identity();
  shift.m[3][0] = 0.25f;
  auto set = [](uColorCorrectFilter::Corrector& c, bool on, u32 type, ZeVector3 f, ZeVector3 g) {
    c.mEnable = on;
    c.mType = type;
    c.mFactor = f;
    c.mFactor2 = g;
  };
  set(f->mCorrector[1], true, 8, {2, 1, 1}, {1, 1, 1});  // gain: the scale
  set(f->mCorrector[4], false, 8, {2, 1, 1}, {1, 1, 1});  // disabled
  set(f->mCorrector[7], true, 12, {0.25f, 0, 0}, {1.25f, 1, 1});  // output levels: the shift
  f->move();
  EXPECT_TRUE(sameMatrix(f->mConversion, scale * shift));
  EXPECT_FLOAT_EQ(f->mConversion.m[3][0], 0.25f);  // the shift is not scaled: scale came first
  f->mCorrector[7].mEnable = false;
  f->move();  // recomputed from the identity each move
  EXPECT_TRUE(sameMatrix(f->mConversion, scale));
}

TEST_F(AfterimageTest, RoutineByteOneAsksOneCapture) {
  struct Case {
    u32 rno, rnoAfter;
    u8 request;
  };
  const Case cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 2, 0}};
  for (const Case& c : cases) {
    auto* f = make<uAfterimage>();
    f->mRno = c.rno;
    f->move();
    EXPECT_EQ(f->mRno, c.rnoAfter);
    EXPECT_EQ(f->mCaptureRequest, c.request);
  }
}

TEST_F(AfterimageTest, CaptureThenOverlayRecordTheirPasses) {
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {16, 8, 656, 368}, true);
  auto* f = make<uAfterimage>();
  f->mColorScale = ZeVector3(0.5f, 0.25f, 1.0f);
  f->mBlendRate = 0.75f;
  f->capture();
  f->capture();
  f->draw(&mCtx);
  auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->mBlendWord, cTrans::kDefaultBlendWord);
  EXPECT_EQ(mCtx.mTechnique, tQdFilterStandard);
  EXPECT_EQ(selectedPass(), 0u);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdTextureColor), {1, 1, 1, 1}, 0));
  // The view's rectangle lands at the capture's top-left corner; the view's
  // viewport and the scene target come back after.
  ASSERT_NE(d[0]->mpViewport, nullptr);
  EXPECT_EQ(std::vector<s32>(d[0]->mpViewport->mRect[0], d[0]->mpViewport->mRect[0] + 4),
            (std::vector<s32>{0, 0, 640, 360}));
  EXPECT_EQ(mCtx.getState()->mViewportRect[2], 656);

  f->draw(&mCtx);
  d = draws();
  ASSERT_EQ(d.size(), 2u);  // one capture, then the overlay
  EXPECT_EQ(d[1]->mBlendWord, 0x06250625u);
  EXPECT_EQ(mCtx.mTechnique, tQdFilterImagePlane);
  EXPECT_EQ(selectedPass(), 6u);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdTextureColor), {0.5f, 0.25f, 1.0f, 0.75f}, 0));
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdConversionMatrix), ZeMatrix::identity()));
  EXPECT_EQ(mCtx.getParam(LinearSampler1).mBits, 0u);  // no mask texture
  EXPECT_EQ(std::vector<s32>(d[1]->mpViewport->mRect[0], d[1]->mpViewport->mRect[0] + 4),
            (std::vector<s32>{16, 8, 656, 368}));

  // Views other than the scene pass draw nothing.
  restart(0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {16, 8, 656, 368}, true);
  mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassReflection;
  f->capture();
  f->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(f->mCaptureRequest, 1u);
}

}  // namespace
