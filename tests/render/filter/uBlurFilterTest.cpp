// The blur filter: its half-size targets, the reduction, the ping-pong
// rounds by count and type, the final pass's variation, colour, taps and
// blend, the mask's references and the refused settings; the contrast
// filter's scale and offset and its in-place pass.
#include <gtest/gtest.h>

#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/filter/uBlurFilter.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

// Records the blur and contrast filters on the null device and checks the targets, draws,
// constants and bindings they leave in the context. SetUp fixes the screen size and calls frame(),
// so a test can build a filter and draw at once; calling frame() again starts an empty recording
// for the next case. The blur reduces the frame into one half-size target, alternates between two
// of them and draws the last result back over the frame, while the contrast filter needs a single
// draw. Other tests follow the mask's reference count and the setters' limits.
class BlurFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Both sizes are set before a filter exists, since its scratch targets are expected at half of
    // them, 512 x 384.
    mpRender->mScreenSize = {1024, 768};
    mpRender->mBackBufferSize = {1024, 768};
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    frame(true);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    // Keeps the base TearDown from deleting the same units again.
    mOwned.clear();
    mpFrame->release();
    ScreenFixture::TearDown();
  }
  void frame(bool withDepth) {
    restartView(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1024, 768}, true);
    // setView has just bound the base fixture's textures, so the frame replaces the colour target
    // and the depth target is dropped only afterwards.
    mCtx.getState()->mpRefTexture = mpFrame;
    if (!withDepth) mCtx.getState()->mpRefDepthTexture = nullptr;
  }
  std::vector<const void*> targets() const {
    std::vector<const void*> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_TARGET) out.push_back(i.as<cTransTarget>().mpView[0]);
    return out;
  }
  static const void* rtvOf(const cTrans::Texture* t) { return t->getRTView(t->getCopy(), 0); }
  static const void* viewOf(const cTrans::TextureBase* t) { return t->mpSRView[t->getCopy()]; }
  // The caller holds the single reference the texture starts with and has to release it.
  static rTexture* maskTexture() {
    auto* t = new rTexture;
    t->mpTexture = new cTrans::Texture(64, 64, 1, 28, 0, 0, 0);
    return t;
  }

  cTrans::Texture* mpFrame = nullptr;
};

TEST_F(BlurFilter, ReductionFinalPassAndBlend) {
  auto* f = make<uBlurFilter>();
  ASSERT_NE(f->mpTempTexture[0], nullptr);
  ASSERT_NE(f->mpTempTexture[1], nullptr);
  EXPECT_EQ(f->mpTempTexture[0]->getWidth(), 512u);
  EXPECT_EQ(f->mpTempTexture[1]->getHeight(), 384u);
  EXPECT_EQ(f->mPriority, 0x1021u);
  f->mColor = ZeVector4(0.5f, 0.25f, 1.0f, 0.75f);
  f->draw(&mCtx);
  EXPECT_EQ((std::vector<std::string>{"BlurFilter", "end"}), markers());
  const auto quads = draws();
  // The reduction, the two rounds of the default count and the final pass.
  ASSERT_EQ(quads.size(), 4u);
  const s32* reduced = quads[0]->mpViewport->mRect[0];
  EXPECT_EQ((std::vector<s32>{reduced[0], reduced[1], reduced[2], reduced[3]}), (std::vector<s32>{0, 0, 512, 384}));
  const auto offsets = lighttest::array(mCtx, gQdSampleOffsets);
  ASSERT_EQ(offsets.size(), 4u);
  // One texel of the half-size target: 1/512 across and 1/384 down.
  EXPECT_FLOAT_EQ(offsets[1].x, 1.0f / 512.0f);
  EXPECT_FLOAT_EQ(offsets[2].y, 1.0f / 384.0f);
  // The final pass: variation = type, the colour, the taps over the frame.
  EXPECT_EQ(selectedVariation(), 1u);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdNoiseColor), f->mColor, 0.0f));
  const auto taps = lighttest::array(mCtx, gQdSampleWeights);
  ASSERT_EQ(taps.size(), 13u);
  // This tap lies two steps to the left, a step being 2.79 pixels of the 1024-wide frame: -2 x
  // 2.79 / 1024, about -0.00545.
  EXPECT_FLOAT_EQ(taps[0].x, -2.0f * (2.79f / 1024.0f));
  EXPECT_EQ(quads[3]->mBlendWord, uFilter::blendWordOf(5, 6, 1));
  const s32* whole = quads[3]->mpViewport->mRect[0];
  EXPECT_EQ((std::vector<s32>{whole[0], whole[1], whole[2], whole[3]}), (std::vector<s32>{0, 0, 1024, 768}));

  // Operation 0 gives the opaque word whatever the factors are. With operation 1, going from
  // factors 2, 2 to 5, 6 turns the lowest hex digit from 2 into 5 and the third lowest from 2 into
  // 6.
  const struct {
    u32 src, dst, op, word;
  } blends[] = {{2, 2, 1, 0x2A20222u}, {7, 9, 0, uFilter::kOpaqueBlendWord}, {5, 6, 1, 0x2A20625u}};
  for (const auto& b : blends) {
    f->setSrcBlend(b.src);
    f->setDstBlend(b.dst);
    f->setBlendOp(b.op);
    EXPECT_EQ(f->finalBlendWord(), b.word) << b.src << " " << b.dst << " " << b.op;
  }
}

TEST_F(BlurFilter, RoundsPingPongByCountAndType) {
  auto* f = make<uBlurFilter>();
  const void* h0 = rtvOf(f->mpTempTexture[0]);
  const void* h1 = rtvOf(f->mpTempTexture[1]);
  const void* t = rtvOf(mpFrame);
  // The reduction writes h0 and each round writes the other target, so the final pass reads index
  // count % 2: three rounds end in h1. The draws number count + 2, except for type 3, whose rounds
  // bind their targets but draw nothing.
  const struct {
    u32 count, type;
    std::vector<const void*> writes;
    u32 reads;
    size_t draws;
  } cases[] = {{1, 1, {h0, h1, t}, 1, 3}, {2, 1, {h0, h1, h0, t}, 0, 4}, {0, 1, {h0, t}, 0, 2},
               {3, 2, {h0, h1, h0, h1, t}, 1, 5}, {2, 3, {h0, h1, h0, t}, 0, 2}};
  for (const auto& c : cases) {
    f->mBlurCount = c.count;
    f->mType = c.type;  // 3 only as data written past the setter
    // Restarts the recording so that targets() and draws() hold this case alone.
    frame(true);
    f->draw(&mCtx);
    EXPECT_EQ(targets(), c.writes) << c.count << " rounds of type " << c.type;
    EXPECT_EQ(boundView(LinearSampler0), viewOf(f->mpTempTexture[c.reads])) << c.count;
    EXPECT_EQ(draws().size(), c.draws) << "type 3 draws no round";
    EXPECT_EQ(selectedVariation(), c.type);
  }
}

TEST_F(BlurFilter, MaskReferencesAndMissingTargets) {
  auto* f = make<uBlurFilter>();
  rTexture* a = maskTexture();
  rTexture* b = maskTexture();
  ZePropertyList list;
  f->registerProperties(&list);
  ZeProperty* p = list.findByName("MaskTexture");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->setObject(a));
  // One reference is the test's and one the filter's.
  EXPECT_EQ(a->mRefCount, 2);
  // The mask is looked for after a draw of type 2, whose rounds sample it.
  f->setType(2);
  f->draw(&mCtx);
  EXPECT_EQ(boundView(LinearSampler1), a->mpTexture->mpSRView[0]) << "the masked rounds bind the mask";
  f->setMaskTexture(b);
  EXPECT_EQ(a->mRefCount, 1) << "the old mask let go";
  EXPECT_EQ(b->mRefCount, 2);
  destroy(f);
  EXPECT_EQ(b->mRefCount, 1) << "released by the destructor";
  a->release();
  b->release();

  // No depth target or no colour target: nothing; no scratch target: counted.
  f = make<uBlurFilter>();
  frame(false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  // Here setView drops the colour target together with the depth target.
  restartView(0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1024, 768}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  // Handed back to the pool before the pointer is cleared, because the filter can no longer
  // release a target it does not point to.
  mpRender->releaseTempTexture(f->mpTempTexture[1], uBlurFilter::kPoolName, uBlurFilter::kTargetName[1]);
  f->mpTempTexture[1] = nullptr;
  // The counter is static and may already have counted other draws, so the test compares the
  // difference.
  const u32 missing = uFilter::getMissingTargetCount();
  frame(true);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  EXPECT_EQ(uFilter::getMissingTargetCount(), missing + 1);
}

TEST_F(BlurFilter, SettingsOutsideTheirTablesAreRefused) {
  auto* f = make<uBlurFilter>();
  // The pairs sit on the edges of the accepted values: types 1 and 2 pass while 0 and 3 do not,
  // and source factors 1 and 13 pass while 0 and 14 do not.
  const struct {
    void (uBlurFilter::*set)(u32);
    u32 uBlurFilter::*member;
    u32 good, bad;
  } cases[] = {{&uBlurFilter::setType, &uBlurFilter::mType, 2, 3},
               {&uBlurFilter::setType, &uBlurFilter::mType, 1, 0},
               {&uBlurFilter::setSrcBlend, &uBlurFilter::mSrcBlend, 13, 0},
               {&uBlurFilter::setSrcBlend, &uBlurFilter::mSrcBlend, 1, 14},
               {&uBlurFilter::setDstBlend, &uBlurFilter::mDstBlend, 7, 14},
               {&uBlurFilter::setBlendOp, &uBlurFilter::mBlendOp, 0, 6}};
  // The good value goes in first, so that a refused one can be seen to leave it in place.
  for (const auto& c : cases) {
    (f->*c.set)(c.good);
    (f->*c.set)(c.bad);
    EXPECT_EQ(f->*c.member, c.good) << c.bad;
  }
}

TEST_F(BlurFilter, ContrastScaleOffsetAndPass) {
  // The scale is 1 / contrast and the offset (1 - scale) / 2, which keeps 0.5 where it is:
  // contrast 0.25 gives 4 and -1.5, and 0.5 x 4 - 1.5 = 0.5. Contrast 0 gives the same factors as
  // 0.01, so the division stays finite.
  const struct {
    f32 contrast, scale, offset;
  } cases[] = {{0.5f, 2.0f, -0.5f},       {0.25f, 4.0f, -1.5f}, {2.0f, 0.5f, 0.25f}, {0.85f, 1.1764706f, -0.0882353f},
               {0.02f, 50.0f, -24.5f},    {1.0f, 1.0f, 0.0f},   {0.01f, 100.0f, -49.5f},
               {0.0f, 100.0f, -49.5f}};
  for (const auto& c : cases) {
    const uContrastFilter::Factors f = uContrastFilter::factorsOf(c.contrast);
    EXPECT_NEAR(f.mScale, c.scale, 1e-5f) << c.contrast;
    EXPECT_NEAR(f.mOffset, c.offset, 1e-6f) << c.contrast;
  }
  auto* f = make<uContrastFilter>();
  EXPECT_EQ(f->mPriority, 32u);
  f->mContrast = 0.85f;
  f->draw(&mCtx);
  EXPECT_EQ((std::vector<std::string>{"ContrastFilter", "end"}), markers());
  EXPECT_EQ(selectedVariation(), 4u);
  // The scale travels in x and the offset in y; the other two lanes are zero.
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdTextureColor), ZeVector4(1.1764706f, -0.0882353f, 0, 0), 1e-6f));
  EXPECT_EQ(draws().size(), 1u);
  // Without a colour target nothing; the depth target is not needed.
  frame(false);
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u);
  restartView(0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1024, 768}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

}  // namespace
