// The bloom filter: its targets and properties, the blur weights by level
// and dispersion, the recorded chain at 1024 x 768 (rectangles, fills,
// targets, words and the composite onto the frame), the stereo chain inside
// the quarter-size copy, and the cases that record nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/filter/uBloomFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace bloomtest {

using B = uBloomFilter;
using Rect = std::vector<s32>;

// Draws the filter into a recording on the null device and compares the recorded items with
// rectangles, targets and words worked out by hand, so no pixels are looked at. The fixture adds a
// 1024 x 768 frame and its 256 x 192 quarter copy to the base scene. A test builds its filter,
// calls frame() to restart the recording and bind those textures, and then draws; viewports(),
// fills() and targets() decode what the draw left in the shared context. Shader constants and
// samplers read after a draw show its last writes. The blur weights come from a static function
// and are tested without the fixture.
class BloomFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Set before a test builds its filter: the expected target sizes start at a quarter of this,
    // 1024 / 4 = 256 by 768 / 4 = 192.
    mpRender->mBackBufferSize = {1024, 768};
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpQuarter = new cTrans::Texture(256, 192, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
  }
  void TearDown() override {
    // The units go first, while this fixture still holds its references to the frame and quarter
    // textures.
    for (cUnit* u : mOwned) delete u;
    // The base TearDown walks the same list; with the pointers still in it, it would delete each
    // unit a second time.
    mOwned.clear();
    mpFrame->release();
    mpQuarter->release();
    ScreenFixture::TearDown();
  }
  // The rectangle is the viewport inside the frame, which stays 1024 x 768 however small a part is
  // drawn. With `quarter` false the quarter copy is left unbound.
  void frame(Rect rect = {0, 0, 1024, 768}, bool quarter = true) {
    restartView(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), rect, true);
    cTrans::PassState* s = mCtx.getState();
    // Has to follow setView, which points the colour target at the base fixture's 1280 x 720 scene
    // texture.
    s->mpRefTexture = mpFrame;
    s->mpRefQuarterTexture = quarter ? mpQuarter : nullptr;
    s->mRefWidth = 1024;
    s->mRefHeight = 768;
  }
  // Every draw's viewport, and the rectangles of the fill records.
  std::vector<Rect> viewports() const {
    std::vector<Rect> out;
    // The two pointers form a range over the four edges of viewport 0, so each Rect is its own
    // copy in left, top, right, bottom order.
    for (const cTrans::DrawHeader* d : draws()) out.emplace_back(d->mpViewport->mRect[0], d->mpViewport->mRect[0] + 4);
    return out;
  }
  std::vector<Rect> fills() const {
    std::vector<Rect> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_CLEAR) out.emplace_back(i.as<cTransClear>().mRect, i.as<cTransClear>().mRect + 4);
    return out;
  }
  // The colour view of every target record, in order.
  std::vector<const void*> targets() const {
    std::vector<const void*> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_TARGET) out.push_back(i.as<cTransTarget>().mpView[0]);
    return out;
  }
  // Views are compared by address, so this helper and the next one look up the texture's current
  // copy.
  static const void* rtvOf(const cTrans::Texture* t) { return t->getRTView(t->getCopy(), 0); }
  static const void* srvOf(const cTrans::TextureBase* t) { return t->mpSRView[t->getCopy()]; }

  cTrans::Texture* mpFrame = nullptr;
  cTrans::Texture* mpQuarter = nullptr;
};

TEST_F(BloomFilter, TargetsDefaultsAndProperties) {
  // No frame() is needed, since only the state left by the constructor is checked.
  B* f = make<B>();
  EXPECT_EQ(f->mPass, 5u);
  EXPECT_EQ(f->mPriority, 1000u);
  EXPECT_EQ(f->mBloomDispersion, 8.0f);
  EXPECT_EQ(f->mBloomThrethold, 1.0f);
  EXPECT_EQ(f->mBloomColor, ZeVector3(1, 1, 1));
  EXPECT_TRUE(f->mConeFilter);
  const u32 size[4][2] = {{256, 192}, {128, 96}, {64, 48}, {32, 24}};
  for (u32 i = 0; i < 4; ++i) {
    for (cTrans::Texture* t : {f->mpRTGlare[i], f->mpRTBloom[i]}) {
      ASSERT_NE(t, nullptr) << i;
      EXPECT_EQ(t->getWidth(), size[i][0]) << i;
      EXPECT_EQ(t->getHeight(), size[i][1]) << i;
      EXPECT_EQ(t->getFormat(), 28u);
      // Both bits of 0x4004 must be set; other flags may be present too.
      EXPECT_EQ(t->getFlags() & 0x4004u, 0x4004u);
    }
  }
  EXPECT_EQ(f->mpRTBloom[0]->mClearColour, 0xFF000000u);
  // The pooled ones under the class's key, by name.
  std::vector<std::string> names;
  for (u32 n = 0; n < mpRender->getTempTextureCount(); ++n) names.push_back(mpRender->getTempTextureEntry(n)->mName.getText());
  for (const char* want : {"GlareTemp0", "GlareTemp1", "GlareTemp2", "GlareTemp3", "BloomTemp1", "BloomTemp2",
                           "BloomTemp3"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;

  ZePropertyList list;
  f->registerProperties(&list);
  std::vector<std::string> own;
  std::vector<u16> attrs;
  // Entries ahead of the "Bloom" group are skipped. From there on each entry is collected, so a
  // property added to the filter changes both expected lists.
  bool seen = false;
  for (const ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    seen = seen || std::string(p->mpName) == "Bloom";
    if (!seen) continue;
    own.push_back(p->mpName);
    attrs.push_back(p->mAttribute);
  }
  EXPECT_EQ(own, (std::vector<std::string>{"Bloom", "mBloomDispersion", "mBloomThrethold", "mBloomColor",
                                           "mConeFilter", "mpRTBloom[0]"}));
  EXPECT_EQ(attrs, (std::vector<u16>{6, 0, 0, 0, 0, 3}));
}

TEST(BloomWeights, ByLevelAndDispersion) {
  // At dispersion 8, w1 / w0 is exp(-0.5), about 0.607, at level 0 and exp(-0.125), about 0.882,
  // at level 1, where the taps lie half as far apart.
  const struct {
    u32 level;
    f32 dispersion;
    f32 w0, w1;
  } cases[] = {
      {0, 8.0f, 0.398942f, 0.241971f},
      {1, 8.0f, 0.199501f, 0.176059f},
      {3, 1.0e9f, 1.0f / 15, 1.0f / 15},  // wide: all taps alike
      {0, 1.0e-3f, 1.0f, 0.0f},           // narrow: the centre
      {2, 0.0f, 1.0f, 0.0f},              // not positive: the centre alone
      {1, -4.0f, 1.0f, 0.0f},
      {1, NAN, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    f32 w[B::kTapNum];
    B::blurWeights(c.level, c.dispersion, w);
    f32 sum = w[0];
    // The kernel is symmetric and stores one side only, so each weight but the centre counts
    // twice: 1 + 2 x 7 = 15 taps, hence 1/15 each when they are all alike.
    for (u32 j = 1; j < B::kTapNum; ++j) {
      sum += 2 * w[j];
      EXPECT_TRUE(std::isfinite(w[j]));
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << c.level << " " << c.dispersion;
    EXPECT_NEAR(w[0], c.w0, 2e-6f) << c.level << " " << c.dispersion;
    EXPECT_NEAR(w[1], c.w1, 2e-6f) << c.level << " " << c.dispersion;
  }
  // The same dispersion: level 3 (taps 0.25 apart) is the widest kernel.
  f32 l0[B::kTapNum], l3[B::kTapNum];
  B::blurWeights(0, 8.0f, l0);
  B::blurWeights(3, 8.0f, l3);
  EXPECT_GT(l3[7], l0[7]);
}

TEST_F(BloomFilter, MonoChain) {
  B* f = make<B>();
  f->mBloomColor = ZeVector3(0.5f, 0.25f, 2.0f);
  // Half the screen: every level's rectangle leaves a bottom and a right strip.
  frame({0, 0, 512, 384});
  f->draw(&mCtx);
  EXPECT_EQ(markers(), (std::vector<std::string>{"BloomPrePass", "end", "Bloom", "end"}));
  // A quarter of the viewport, then half of that per level: 512 x 384 gives 128 x 96, 64 x 48, 32
  // x 24 and 16 x 12.
  const Rect r0{0, 0, 128, 96}, r1{0, 0, 64, 48}, r2{0, 0, 32, 24}, r3{0, 0, 16, 12};
  // Four shrinking draws, two blurs per level from 3 back to 0, the combine over level 0 and the
  // composite over the viewport: 4 + 8 + 1 + 1 = 14.
  EXPECT_EQ(viewports(), (std::vector<Rect>{r0, r1, r2, r3, r3, r3, r2, r2, r1, r1, r0, r0, r0, Rect{0, 0, 512, 384}}));
  // Each pair is the strip below the rectangle at full width, then the strip to its right at full
  // height. The four pyramid levels and the four horizontal blurs fill; the vertical blurs, the
  // combine and the composite do not.
  EXPECT_EQ(fills(), (std::vector<Rect>{{0, 96, 256, 192}, {128, 0, 256, 192},  // bright pass in W
                                        {0, 48, 128, 96}, {64, 0, 128, 96},
                                        {0, 24, 64, 48}, {32, 0, 64, 48},
                                        {0, 12, 32, 24}, {16, 0, 32, 24},
                                        {0, 12, 32, 24}, {16, 0, 32, 24},   // level 3's horizontal blur
                                        {0, 24, 64, 48}, {32, 0, 64, 48},
                                        {0, 48, 128, 96}, {64, 0, 128, 96},
                                        {0, 96, 256, 192}, {128, 0, 256, 192}}));
  const void* l[4] = {rtvOf(f->mpRTBloom[0]), rtvOf(f->mpRTBloom[1]), rtvOf(f->mpRTBloom[2]), rtvOf(f->mpRTBloom[3])};
  const void* h[4] = {rtvOf(f->mpRTGlare[0]), rtvOf(f->mpRTGlare[1]), rtvOf(f->mpRTGlare[2]), rtvOf(f->mpRTGlare[3])};
  // Thirteen records for fourteen draws: the combine goes on drawing into l[0], which level 0's
  // vertical blur has just bound.
  EXPECT_EQ(targets(), (std::vector<const void*>{l[0], l[1], l[2], l[3], h[3], l[3], h[2], l[2], h[1], l[1], h[0], l[0],
                                                  rtvOf(mpFrame)}));
  const auto d = draws();
  ASSERT_EQ(d.size(), 14u);
  for (u32 i = 0; i < 12; ++i) {
    EXPECT_EQ(d[i]->mDepthWord, uFilter::kScreenRasterWord) << i;
    EXPECT_EQ(d[i]->mBlendWord, 0x1220122u) << i;
  }
  for (u32 i : {12u, 13u}) {
    EXPECT_EQ(d[i]->mDepthWord, 0x5C842A0u) << "combine and composite add colour only";
    EXPECT_EQ(d[i]->mBlendWord, 0x2220222u);
  }
  // The pyramid's first level reads all of the previous one's rectangle.
  const uFilter::ScreenVertex* v = quad(d[1]);
  EXPECT_EQ((std::vector<f32>{v[0].mU0, v[0].mV0, v[3].mU0, v[3].mV0}), (std::vector<f32>{0, 0, 0.5f, 0.5f}));
  // The composite reads L0 over the viewport of the scene's size.
  v = quad(d[13]);
  EXPECT_EQ((std::vector<f32>{v[3].mU0, v[3].mV0}), (std::vector<f32>{0.5f, 0.5f}));
  for (const lighttest::Item& i : lighttest::items(mCtx)) {
    if (i.mCode != CMD_DRAW) continue;
    // Comparing addresses works because both decodings walk the same recording, with no restart
    // between them.
    const bool last = &i.as<cTrans::DrawHeader>() == d[13];
    EXPECT_EQ(i.mGroup, last ? 12u : 11u);
    // 1000 is the filter's default mPriority; the draws of the chain itself stay at order 0.
    EXPECT_EQ(i.mOrder, last ? 1000u : 0u);
  }
  const auto bloom = lighttest::passesNamed(mCtx, "Bloom");
  ASSERT_EQ(bloom.size(), 1u);
  EXPECT_EQ(bloom[0].count(CMD_COPY), 0u);
  EXPECT_EQ(bloom[0].first(CMD_TARGET)->as<cTransTarget>().mFlags, 0u);
  EXPECT_EQ(selectedVariation(), 0u);
  EXPECT_EQ(mCtx.mTechnique, tQdFilterBloom);
  EXPECT_EQ(lighttest::vector(mCtx, gQdScaleColor), ZeVector4(0.5f, 0.25f, 2.0f, 0));
  EXPECT_EQ(boundView(LinearSampler0), srvOf(f->mpRTBloom[0]));
  // Level 0's weights and vertical offsets are the last written.
  const auto w = lighttest::array(mCtx, gQdSampleWeights);
  // Two float4 hold the eight weights, the centre in the first x and its neighbour in y.
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0].x, 0.398942f, 2e-6f);
  EXPECT_NEAR(w[0].y, 0.241971f, 2e-6f);
  const auto o = lighttest::array(mCtx, gQdSampleOffsets);
  ASSERT_EQ(o.size(), 7u);
  // The centre needs no offset, so seven remain. They step by one texel of the whole 192-high
  // target, not of the 96-high rectangle.
  EXPECT_EQ(o[0], ZeVector4(0, 1.0f / 192, 0, 0));
  EXPECT_EQ(o[6], ZeVector4(0, 7.0f / 192, 0, 0));
  EXPECT_EQ(boundView(LinearSampler2), srvOf(f->mpRTBloom[3]));
}

TEST_F(BloomFilter, StereoChainLivesInTheQuarterCopy) {
  B* f = make<B>();
  setStereo(true);
  frame({0, 0, 512, 384});
  f->draw(&mCtx);
  // R = (0, 0, 128, 96) in a W of 256 x 192; each level in its own corner.
  const Rect r0{128, 0, 256, 96}, r1{0, 96, 64, 144}, r2{64, 96, 96, 120}, r3{128, 96, 144, 108};
  EXPECT_EQ(viewports(), (std::vector<Rect>{r0, r1, r2, r3, r3, r3, r2, r2, r1, r1, r0, r0, r0, Rect{0, 0, 512, 384}}));
  u32 copies = 0, ownBuffer = 0;
  for (const lighttest::Item& i : lighttest::items(mCtx)) {
    if (i.mCode == CMD_COPY) ++copies;
    if (i.mCode == CMD_TARGET && i.as<cTransTarget>().mFlags == uFilter::kOwnColourBuffer) ++ownBuffer;
  }
  // One copy and one own-buffer target for each draw except the composite, 14 - 1 = 13, where the
  // mono chain has no copies.
  EXPECT_EQ(copies, 13u);
  EXPECT_EQ(ownBuffer, 13u);
  // The composite reads level 0's rectangle of W.
  const auto d = draws();
  ASSERT_EQ(d.size(), 14u);
  const uFilter::ScreenVertex* v = quad(d[13]);
  // Level 0 spans x 128 to 256 of 256 and y 0 to 96 of 192, which gives u from 0.5 to 1 and v from
  // 0 to 0.5.
  EXPECT_EQ((std::vector<f32>{v[0].mU0, v[0].mV0, v[3].mU0, v[3].mV0}), (std::vector<f32>{0.5f, 0, 1.0f, 0.5f}));
  EXPECT_EQ(boundView(LinearSampler0), srvOf(mpQuarter));
}

TEST_F(BloomFilter, RecordsNothing) {
  const struct {
    const char* what;
    u32 quality;
    bool scene, quarter;
  } cases[] = {
      {"filter quality 0", 0, true, true},
      {"no scene target", 1, false, true},
      {"no quarter-size copy", 1, true, false},
  };
  // Each case breaks one condition and keeps the other two, so an empty recording can be put down
  // to that condition.
  for (const auto& c : cases) {
    B* f = make<B>();
    setFilterQuality(c.quality);
    frame({0, 0, 1024, 768}, c.quarter);
    // Cleared after frame(), which binds the colour target each time.
    if (!c.scene) mCtx.getState()->mpRefTexture = nullptr;
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::items(mCtx).empty()) << c.what;
  }
  setFilterQuality(1);
  // A NaN tint or threshold never reaches the context.
  B* f = make<B>();
  f->mBloomColor = ZeVector3(NAN, 1, 1);
  f->mBloomThrethold = NAN;
  f->mBloomDispersion = NAN;
  frame();
  f->draw(&mCtx);
  // NaN compares unequal to everything, so a lane that let it through would fail here. The bad
  // tint lane becomes 0 and the others are kept, the threshold falls back to 1 and the weights to
  // the centre alone.
  EXPECT_EQ(lighttest::vector(mCtx, gQdScaleColor), ZeVector4(0, 1, 1, 0));
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBrightPassThreshold), 1.0f);
  EXPECT_EQ(lighttest::array(mCtx, gQdSampleWeights)[0], ZeVector4(1, 0, 0, 0));
}

}  // namespace bloomtest
