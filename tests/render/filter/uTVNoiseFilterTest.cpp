// The TV-noise filter: the move's random offset, bar and bursts from a
// seeded generator, the noise pass's values, tiling, quad and copy back,
// the bar's two bands and its wrap, and the draws without a target or
// textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace tvnoisetest {

using N = uTVNoiseFilter;

class TVNoiseFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ZeRandom::getState(mSaved);
    const u32 seed[4] = {11u, 22u, 33u, 44u};
    ZeRandom::setState(seed);
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    for (rTexture* t : mTextures) t->release();
    mpFrame->release();
    ZeRandom::setState(mSaved);
    ScreenFixture::TearDown();
  }
  rTexture* texture(u32 w, u32 h) {
    auto* t = new rTexture;
    t->mRefCount = 1;
    t->mpTexture = new cTrans::Texture(w, h, 1, 28, 0, 0, 0);
    t->mWidth = w;
    t->mHeight = h;
    mTextures.push_back(t);
    return t;
  }
  void frame(u32 vertexBytes = 1u << 16) {
    restartView(0, vertexBytes);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1024, 768}, true);
    mCtx.getState()->mpRefTexture = mpFrame;
  }
  // A filter holding the given textures only (none from the manager).
  N* filter(rTexture* noise, rTexture* mask) {
    N* f = make<N>();
    f->registerProperties(&mList);
    mList.findByName("mpTVNoiseTexture")->setValue(&noise, sizeof noise);
    mList.findByName("mpTVMaskTexture")->setValue(&mask, sizeof mask);
    return f;
  }
  u32 mSaved[4];
  ZePropertyList mList;
  cTrans::Texture* mpFrame = nullptr;
  std::vector<rTexture*> mTextures;
};

TEST_F(TVNoiseFilter, DefaultsAndProperties) {
  N* f = make<N>();
  EXPECT_EQ(f->mPass, 5u);
  EXPECT_EQ(f->mPriority, 32u);
  EXPECT_EQ(f->mNoisePower, 0.15f);
  EXPECT_EQ(f->mScaleY, 1.0f);
  EXPECT_EQ(f->mScanlineAlpha, 0.5f);
  EXPECT_TRUE(f->mEnableBlankScan);
  EXPECT_TRUE(f->mRandomUVOffset);
  EXPECT_EQ(f->mBlankAlpha, 32u);
  ZePropertyList list;
  f->registerProperties(&list);
  std::vector<std::string> groups;
  std::vector<u16> attrs;
  for (const ZeProperty* p = list.getLast(); p; p = p->mpNewer)
    if (p->mType == ZeProperty::kGroup || p->mType == ZeProperty::kGroupEnd) {
      groups.push_back(p->mpName);
      attrs.push_back(p->mAttribute);
    }
  EXPECT_EQ(groups, (std::vector<std::string>{"Unit", "", "DisplayLevel", "", "TV Noise", "Scanline", "CRT Flicker",
                                              "Shock Noise", ""}));
  EXPECT_EQ(attrs.back(), 2u);
  EXPECT_NE(list.findByName("mVSyncBlankColor"), nullptr);
  EXPECT_EQ(list.findByName("mBlankAlpha")->mType, ZeProperty::kU8);
}

TEST_F(TVNoiseFilter, MoveOffsetBarAndBursts) {
  N* f = make<N>();
  f->mShockNoiseFreq = 1.0f;
  f->mHSyncNoiseAmplitude = 0.5f;
  f->mVSyncNoiseAmplitude = 0.25f;
  f->mShockDetailReduction = 2.0f;
  u32 start[4];
  ZeRandom::getState(start);
  f->move();
  // The same draws by hand: offset x, y, the burst's chance, its length and
  // amplitudes and seed.
  ZeRandom::setState(start);
  const f32 r1 = ZeRandom::nextFloat();
  const f32 r2 = ZeRandom::nextFloat();
  const f32 chance = ZeRandom::nextFloat();
  const u32 n = ZeRandom::next() & 15;
  const f32 h = ZeRandom::nextFloat();
  const f32 v = ZeRandom::nextFloat();
  const f32 seed = ZeRandom::nextFloat();
  EXPECT_LT(chance, 1.0f);
  EXPECT_EQ(f->mNoisyUVOffset, ZeVector3(r1, r2, 0));
  EXPECT_EQ(f->getBlankPosition(), -144.0f);
  EXPECT_EQ(f->getBurstFramesLeft(), n);
  EXPECT_EQ(f->getSyncState(), ZeVector4(0, 0, 0, seed)) << "the starting frame is undisturbed";
  // The next frames of the burst disturb.
  for (u32 k = 0; k < n; ++k) {
    u32 at[4];
    ZeRandom::getState(at);
    f->move();
    ZeRandom::setState(at);
    ZeRandom::nextFloat();
    ZeRandom::nextFloat();
    const f32 a = ZeRandom::nextFloat();
    const f32 b = ZeRandom::nextFloat();
    const f32 d = ZeRandom::nextFloat();
    EXPECT_EQ(f->getSyncState(), ZeVector4(a * (2 * h - 1) * 0.5f, (b * 0.1f + 1) * (2 * v - 1) * 0.25f,
                                           (d * 0.1f + 1) * 2.0f, seed))
        << k;
    EXPECT_EQ(f->getBurstFramesLeft(), n - k - 1);
  }
  // Frequency 0 never starts one; a cleared random offset keeps its value.
  f->mShockNoiseFreq = 0.0f;
  f->mRandomUVOffset = false;
  f->mNoisyUVOffset = ZeVector3(0.5f, 0.5f, 0.5f);
  for (int k = 0; k < 20; ++k) {
    f->move();
    EXPECT_EQ(f->getBurstFramesLeft(), 0u);
    EXPECT_EQ(f->getSyncState().z, 0.0f);
  }
  EXPECT_EQ(f->mNoisyUVOffset, ZeVector3(0.5f, 0.5f, 0.5f));
}

TEST_F(TVNoiseFilter, NoisePassAndBands) {
  N* f = filter(texture(64, 64), texture(4, 4));
  f->mNoisePower = 0.1f;
  f->mHSyncBlankWidth = 0.3f;
  f->mVSyncBlankWidth = 0.1f;
  f->mNoisyUVOffset = ZeVector3(0.25f, 0.75f, 0);
  f->mRandomUVOffset = false;
  frame();
  f->draw(&mCtx);
  EXPECT_TRUE(markers().empty());
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdTVNoisePower), ZeVector4(0.0975f, 0.024375f, 1, 0.25f), 1e-7f))
      << lighttest::vector(mCtx, gQdTVNoisePower);
  EXPECT_EQ(lighttest::vector(mCtx, gQdTVNoiseBlankWidth), ZeVector4(1.3f, 1.1f, 0, 0));
  EXPECT_EQ(lighttest::vector(mCtx, gQdTVNoiseUVOffset), ZeVector4(0.25f, 0.75f, 0, 0));
  EXPECT_EQ(lighttest::vector(mCtx, gQdTVNoiseScanline), ZeVector4(1, 0.5f, 0, 0));
  EXPECT_EQ(lighttest::vector(mCtx, gQdScreenUVMax), ZeVector4(1, 1, 0, 0));
  EXPECT_NE(boundView(TVNoiseSampler), nullptr);
  EXPECT_NE(boundView(TVMaskSampler), nullptr);
  const std::vector<u32> c = codes();
  // Target (own buffer), the noise quad, the copy, T again, two bands; no viewport.
  const auto d = draws();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(std::count(c.begin(), c.end(), u32(CMD_COPY)), 1);
  EXPECT_EQ(std::count(c.begin(), c.end(), u32(CMD_TARGET)), 2);
  const uFilter::ScreenVertex* q = quad(d[0]);
  EXPECT_EQ((std::vector<f32>{q[3].mU0, q[3].mV0, q[3].mU1, q[3].mV1}), (std::vector<f32>{1, 1, 256, 192}));
  EXPECT_EQ(d[0]->mBlendWord, 0x1220122u);
  // The bands from the bar's position 0 on a 768-high target: 0 to 180, 180 to 360.
  EXPECT_EQ(d[1]->mBlendWord, 0x2A20625u);
  q = quad(d[1]);
  EXPECT_EQ((std::vector<f32>{q[0].mY, q[1].mY}), (std::vector<f32>{-1.0f, 180.0f / 768 * 2 - 1}));
  EXPECT_EQ(q[0].mColour, 0x20000000u);
  EXPECT_EQ(q[1].mColour, 0x20000000u);
  q = quad(d[2]);
  EXPECT_EQ((std::vector<f32>{q[0].mY, q[1].mY}), (std::vector<f32>{180.0f / 768 * 2 - 1, 360.0f / 768 * 2 - 1}));
  EXPECT_EQ(q[0].mColour, 0x20000000u);
  EXPECT_EQ(q[1].mColour, 0u) << "the upper band's top is clear";
  EXPECT_EQ(selectedVariation(), 1u);

  // A faint power is none; the bar wraps to the top after falling below -360.
  f->mNoisePower = 0.001f;
  f->setBlankPosition(-360.0f);
  f->move();  // -504
  frame();
  f->draw(&mCtx);
  EXPECT_EQ(lighttest::vector(mCtx, gQdTVNoisePower).x, 0.0f);
  EXPECT_EQ(f->getBlankPosition(), 768.0f);
}

TEST_F(TVNoiseFilter, MissingInputs) {
  N* f = filter(nullptr, nullptr);
  frame();
  f->draw(&mCtx);
  const auto d = draws();
  ASSERT_EQ(d.size(), 3u);
  const uFilter::ScreenVertex* q = quad(d[0]);
  EXPECT_EQ((std::vector<f32>{q[3].mU1, q[3].mV1}), (std::vector<f32>{2, 2})) << "no mask tiles twice";
  EXPECT_EQ(boundView(TVNoiseSampler), nullptr);
  EXPECT_EQ(boundView(TVMaskSampler), nullptr);
  // Bar off: the noise pass only.
  f->mEnableBlankScan = false;
  frame();
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u);
  // Room for the quad and one band only: the second band is skipped.
  f->mEnableBlankScan = true;
  frame(256);
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 2u);
  // No colour target: nothing.
  frame();
  mCtx.getState()->mpRefTexture = nullptr;
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

}  // namespace tvnoisetest
