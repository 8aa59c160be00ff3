// The game's screen filters: the stencil test, the radial blur's windows,
// fade and centre, what its draw records, the blur parameter set and the
// haze's noise pass.
#include <gtest/gtest.h>

#include <cmath>

#include "game/view/screen/uAfterimage.h"
#include "game/view/screen/uNoxBlurFilter.h"
#include "game/view/screen/uNoxHazeFilter.h"
#include "game/view/screen/uZoneFilter.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using States = std::vector<std::pair<u32, u32>>;

class ScreenFilterTest : public ScreenFixture {};

TEST_F(ScreenFilterTest, StencilRecordsOffOrTheFullTestInOrder) {
  struct Case {
    u32 func, ref;
    States want;
  };
  const Case cases[] = {
      {0, 9, {{128, 0}, {132, 0}}},
      {3, 7, {{128, 1}, {130, 3}, {129, 7}, {134, 255}, {132, 255}, {135, 1}, {133, 1}, {131, 1}}},
  };
  for (const Case& c : cases) {
    restart(0);
    auto* f = make<uZoneFilter>();
    f->mStencilFunc = c.func;
    f->mStencilRef = c.ref;
    f->applyStencil(&mCtx);
    EXPECT_EQ(states(), c.want) << "function " << c.func;
  }
}

TEST_F(ScreenFilterTest, ZoneDefaultsAndWindowSettersKeepStartBelowEnd) {
  auto* f = make<uZoneFilter>();
  EXPECT_EQ(f->mPriority, 4100u);
  EXPECT_EQ(f->mSamples, 16u);
  EXPECT_FLOAT_EQ(f->mBlurWidth, -0.1f);
  EXPECT_EQ(f->mSrcBlend, 5u);
  EXPECT_EQ(f->mDstBlend, 2u);
  EXPECT_FLOAT_EQ(f->getEndZ(), 10000.0f);
  ASSERT_NE(f->getTempScene(), nullptr);
  EXPECT_EQ(f->getTempScene()->getWidth(), 1280u);
  EXPECT_EQ(f->getTempScene()->getHeight(), 720u);

  f->setStartZ(10.0f);
  f->setEndZ(5.0f);
  EXPECT_FLOAT_EQ(f->getEndZ(), 10.0001f);
  f->setStartZ(-3.0f);
  EXPECT_FLOAT_EQ(f->getStartZ(), 0.0f);
  f->setEndZ(-3.0f);  // negative is 0, which is not below the start of 0
  EXPECT_FLOAT_EQ(f->getEndZ(), 0.0f);
  f->setStartH(2.0f);
  EXPECT_FLOAT_EQ(f->getStartH(), 1.0f - 0.0001f);
  f->setEndW(0.1f);
  EXPECT_FLOAT_EQ(f->getEndW(), 0.5f + 0.0001f);
  f->setStartW(-1.0f);  // only the Z window is kept non-negative
  EXPECT_FLOAT_EQ(f->getStartW(), -1.0f);
}

TEST_F(ScreenFilterTest, ZoneScreenModeFadesByDistanceFromTheCentre) {
  struct Case {
    f32 cx, cy, startH, endH, fade;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.5f, 1.0f, 1.0f},    // centre: full strength
      {0.5f, 0.05f, 0.5f, 1.0f, 1.0f},   // dy 0.45 inside the window
      {0.5f, -0.25f, 0.5f, 1.0f, 0.5f},  // dy 0.75 half way down the ramp
      {0.5f, 1.75f, 0.5f, 1.0f, 0.0f},   // dy 1.25 past the end
      {0.5f, 0.05f, 0.4f, 0.4f, 0.0f},   // equal ends: a hard edge, past it 0
      {0.5f, 0.2f, 0.4f, 0.4f, 1.0f},    // ... and before it 1
      {1.25f, 0.5f, 0.5f, 1.0f, 0.5f},   // dx 0.75 on the W window
  };
  for (const Case& c : cases) {
    auto* f = make<uZoneFilter>();
    f->mCenter = ZeVector4(c.cx, c.cy, 0, 0);
    f->setStartH(c.startH);
    f->setEndH(c.endH);
    const uZoneFilter::Shape s = f->computeShape(*mCtx.getState());
    EXPECT_FLOAT_EQ(s.mFade, c.fade) << c.cx << ", " << c.cy;
    EXPECT_FALSE(std::isnan(s.mFade));
    EXPECT_FLOAT_EQ(s.mFacing, 1.0f);
    EXPECT_FLOAT_EQ(s.mCenterX, c.cx);
  }
}

TEST_F(ScreenFilterTest, ZoneWorldModeProjectsFadesByDistanceAndFacesTheCamera) {
  // Camera at the origin looking down +Z; a projection that keeps w = z.
  ZeMatrix proj = ZeMatrix::identity();
  proj.m[2][3] = 1.0f;
  proj.m[3][3] = 0.0f;
  setView(ZeMatrix::identity(), proj, {0, 0, 1280, 720}, true);
  struct Case {
    ZeVector3 pos;
    f32 startZ, endZ;
    f32 fade, facing, cx, cy;
  };
  const Case cases[] = {
      {{0, 0, 100}, 5000, 10000, 1.0f, -1.0f, 0.5f, 0.5f},    // straight ahead
      {{0, 0, -100}, 5000, 10000, 1.0f, 1.0f, 0.5f, 0.5f},    // straight behind
      {{0, 0, 150}, 100, 200, 0.5f, -1.0f, 0.5f, 0.5f},    // half way down the Z ramp
      {{0, 0, 300}, 100, 200, 0.0f, -1.0f, 0.5f, 0.5f},    // past the end
      {{50, 0, 100}, 5000, 10000, 1.0f, -0.894427f, 0.75f, 0.5f},
      {{1000, -1000, 100}, 5000, 10000, 1.0f, -0.0705f, 1.5f, 1.5f},  // clamped
      {{10, 0, 0}, 5000, 10000, 1.0f, 0.0f, 0.3f, 0.6f},      // w 0: the 2D centre stays
  };
  for (const Case& c : cases) {
    auto* f = make<uZoneFilter>();
    f->mMode = uZoneFilter::kModeWorld;
    f->mCenter = ZeVector4(0.3f, 0.6f, 0, 0);
    f->mWPos = c.pos;
    f->setEndZ(c.endZ);
    f->setStartZ(c.startZ);
    const uZoneFilter::Shape s = f->computeShape(*mCtx.getState());
    EXPECT_NEAR(s.mFade, c.fade, 1e-5f) << c.pos.x << " " << c.pos.z;
    EXPECT_NEAR(s.mFacing, c.facing, 1e-3f) << c.pos.x << " " << c.pos.z;
    EXPECT_NEAR(s.mCenterX, c.cx, 1e-5f) << c.pos.x << " " << c.pos.z;
    EXPECT_NEAR(s.mCenterY, c.cy, 1e-5f) << c.pos.x << " " << c.pos.z;
  }
  auto* other = make<uZoneFilter>();
  other->mMode = 7;
  other->mCenter = ZeVector4(0.9f, 0.1f, 0, 0);
  const uZoneFilter::Shape s = other->computeShape(*mCtx.getState());
  EXPECT_EQ(s.mFade, 1.0f);
  EXPECT_EQ(s.mCenterX, 0.9f);
}

TEST_F(ScreenFilterTest, ZoneWithoutSceneTargetRecordsNothing) {
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  auto* f = make<uZoneFilter>();
  const u32 before = mCtx.getTagNum();
  f->draw(&mCtx);
  EXPECT_EQ(mCtx.getTagNum(), before);
}

TEST_F(ScreenFilterTest, ZoneDrawCopiesThenBlursWithThePassColourAndCentre) {
  struct Case {
    u32 samples, blendOp;
    f32 cy;  // fade 0.5 at -0.25
    u32 pass;
    ZeVector4 colour;
    u32 blend;
  };
  const ZeVector4 c0(0.2f, 0.4f, 0.6f, 0.8f);
  const Case cases[] = {
      {8, 0, 0.5f, 8, c0, cTrans::kDefaultBlendWord},
      {20, 0, 0.5f, 0, c0, cTrans::kDefaultBlendWord},
      {8, 0, -0.25f, 8, {0.6f, 0.7f, 0.8f, 0.9f}, cTrans::kDefaultBlendWord},
      {20, 1, -0.25f, 30, {0.2f, 0.4f, 0.6f, 0.4f}, 0x02A20000u | 2u << 8 | 1u << 5 | 5u},
      {1, 1, 0.5f, 16, c0, 0x02A20000u | 2u << 8 | 1u << 5 | 5u},
  };
  for (const Case& c : cases) {
    restart(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {16, 8, 656, 368}, true);
    auto* f = make<uZoneFilter>();
    f->mSamples = c.samples;
    f->mBlendOp = c.blendOp;
    f->mColor = c0;
    f->mCenter = ZeVector4(0.5f, c.cy, 0, 0);
    f->draw(&mCtx);
    EXPECT_EQ(markers(), (std::vector<std::string>{"RadialBlurFilter", "end"}));
    const auto d = draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]->mBlendWord, cTrans::kDefaultBlendWord);  // the copy is opaque
    EXPECT_EQ(d[1]->mBlendWord, c.blend) << c.samples << " " << c.blendOp;
    EXPECT_EQ(selectedPass(), c.pass) << c.samples << " " << c.blendOp;
    EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScaleColor), c.colour, 1e-5f));
    // Centre (0.5, cy) of the view rectangle in the temporary scene's units.
    const ZeVector4 centre = lighttest::vector(mCtx, gQdScreenCenter);
    EXPECT_FLOAT_EQ(centre.x, (16.0f + 640.0f * 0.5f) / 1280.0f);
    EXPECT_FLOAT_EQ(centre.y, (8.0f + 360.0f * c.cy) / 720.0f);
    EXPECT_FLOAT_EQ(lighttest::scalarF32(mCtx, gQdBlurWidth), -0.1f);
    // No zone texture loaded: the sampler is left unbound, the pass still runs.
    EXPECT_EQ(mCtx.getParam(mpShader->getParameterIdByName("ZoneSampler", 0, 1)).mBits, 0u);
    EXPECT_EQ(states(), (States{{128, 0}, {132, 0}, {128, 0}}));
  }
}

TEST_F(ScreenFilterTest, BlurParametersDrawNothingAndGiveTheirSceneBack) {
  auto inUse = [&] {
    u32 n = 0;
    for (u32 i = 0; i < mpRender->getTempTextureCount(); ++i) n += mpRender->getTempTextureEntry(i)->mUseCount;
    return n;
  };
  const u32 before = inUse();
  auto* f = make<uNoxBlurFilter>();
  EXPECT_EQ(f->mPriority, 3u);
  EXPECT_TRUE(f->mFlags & 0x10000u);
  EXPECT_FLOAT_EQ(f->mBlurPow, 10.0f);
  EXPECT_EQ(f->mBlurCount, 5u);
  ASSERT_NE(f->getTempScene(), nullptr);
  EXPECT_EQ(inUse(), before + 1);
  const u32 tags = mCtx.getTagNum();
  f->draw(&mCtx);
  EXPECT_EQ(mCtx.getTagNum(), tags);
  destroy(f);
  EXPECT_EQ(inUse(), before);
}

TEST_F(ScreenFilterTest, HazeSkipsTheCopysClearAndPicksItsNoisePass) {
  const u32 engineNoise = tQdFilterVolumeNoise;
  const u32 noxNoise = mpShader->getTechniqueIdByName("tQdNoxFilterVolumeNoise");
  struct Case {
    bool disableCamera, invSrc;
    u32 technique, pass;
  };
  const Case cases[] = {{true, false, noxNoise, 0}, {true, true, noxNoise, 0}, {false, false, engineNoise, 2},
                        {false, true, engineNoise, 3}};
  for (const Case& c : cases) {
    restart(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
    auto* f = make<uNoxHazeFilter>();
    EXPECT_TRUE(f->mFlags & 0x10000u);
    f->mDisableCamera = c.disableCamera;
    f->mInvSrc = c.invSrc;
    f->draw(&mCtx);
    u32 clears = 0;
    for (const lighttest::Item& i : lighttest::items(mCtx)) clears += i.mCode == CMD_CLEAR;
    EXPECT_EQ(clears, 0u);
    EXPECT_EQ(draws().size(), 2u);
    EXPECT_EQ(mCtx.mTechnique, c.technique);
    // The engine's noise is a variation of its technique, the game's own a pass.
    EXPECT_EQ(c.disableCamera ? selectedPass() : selectedVariation(), c.pass);
  }
  // The engine haze clears its copy.
  restart(0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  make<uHazeFilter>()->draw(&mCtx);
  u32 clears = 0;
  for (const lighttest::Item& i : lighttest::items(mCtx)) clears += i.mCode == CMD_CLEAR;
  EXPECT_EQ(clears, 1u);
}

// Every filter unit sorts its draws into the render pass its pass number
// names in the filter pass table (not into the phase of that number): the
// radial blur's default is the "FILTER" pass after the scene, the
// afterimage's 6 the "SCREEN" pass; a number past the table reads as
// "FILTER".
TEST_F(ScreenFilterTest, EveryFilterSortsIntoItsPassTablesRenderPass) {
  enum Kind { kZone, kHaze, kNoxHaze, kAfterimage };
  struct Case {
    Kind kind;
    int pass;  // -1: the unit's own default
    u32 phase;
  };
  const Case cases[] = {
      {kZone, -1, 12},      {kZone, 0, 0},        {kZone, 1, 4},     {kZone, 2, 7},
      {kZone, 3, 8},        {kZone, 4, 9},        {kZone, 6, 13},    {kZone, 7, 14},
      {kZone, 8, 12},       {kZone, 0xFFFF, 12},  {kHaze, -1, 12},   {kNoxHaze, -1, 12},
      {kNoxHaze, 6, 13},    {kAfterimage, -1, 13}, {kAfterimage, 5, 12},
  };
  for (const Case& c : cases) {
    restart(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
    uFilter* f = nullptr;
    switch (c.kind) {
      case kZone: f = make<uZoneFilter>(); break;
      case kHaze: f = make<uHazeFilter>(); break;
      case kNoxHaze: f = make<uNoxHazeFilter>(); break;
      case kAfterimage: {
        auto* a = make<uAfterimage>();
        a->capture();
        f = a;
        break;
      }
    }
    if (c.pass >= 0) f->mPass = u16(c.pass);
    f->draw(&mCtx);
    u32 drawn = 0;
    for (const lighttest::Item& i : lighttest::items(mCtx)) {
      if (i.mCode != CMD_DRAW) continue;
      ++drawn;
      EXPECT_EQ(i.mGroup, c.phase) << "kind " << c.kind << " pass " << c.pass;
      EXPECT_EQ(i.mOrder, f->mPriority & cTrans::kKeyOrderMask) << "kind " << c.kind;
    }
    EXPECT_GT(drawn, 0u) << "kind " << c.kind;
  }
}

}  // namespace
