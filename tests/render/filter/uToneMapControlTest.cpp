// The tone-map control: the measurement it records, the readback that never
// waits, the adaptation and what it publishes into the viewports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gpu/NullDeviceInternal.h"
#include "render/camera/sCamera.h"
#include "render/filter/uToneMapControl.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

class ToneMapControl : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpCameras = new sCamera;
    mpQuarter = new cTrans::Texture(256, 192, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpQuarter->release();
    delete mpCameras;
    ScreenFixture::TearDown();
  }
  // View `view`'s pass at V (0, 0, 1024, 768) with its quarter-size copy.
  void pass(u32 view, bool withQuarter = true) {
    restartView(view);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1024, 768}, true);
    mCtx.getState()->mpRefQuarterTexture = withQuarter ? mpQuarter : nullptr;
  }
  // One finished device query of `q` that counted `samples` pixels.
  static void finish(cTrans::OcclusionQuery* q, u64 samples) {
    ASSERT_TRUE(q->begin());
    auto* impl = static_cast<gpu::null::QueryImpl*>(q->mpQuery[q->mWriteIndex]);
    ASSERT_TRUE(q->end());
    impl->mSamples = samples;
  }

  sCamera* mpCameras = nullptr;
  cTrans::Texture* mpQuarter = nullptr;
};

TEST_F(ToneMapControl, ResourcesAndDefaults) {
  auto* u = make<uToneMapControl>();
  ASSERT_NE(u->mpLogScene, nullptr);
  EXPECT_EQ(u->mpLogScene->getFlags() & 0x4004u, 0x4004u);
  EXPECT_EQ(u->mpLogScene64->getWidth(), 64u);
  EXPECT_EQ(u->mpLogScene4C->getHeight(), 4u);
  EXPECT_EQ(u->mpDummy->getWidth(), 256u);
  EXPECT_EQ(u->mpReadback->getWidth(), 8u);
  EXPECT_EQ(u->mpReadback->getFormat(), 41u);
  EXPECT_TRUE(u->mpReadback->getFlags() & cTrans::Element::kFlagStaging);
  for (cTrans::Texture* t : u->mpLuminance) EXPECT_EQ(t->getFormat(), 41u);
  for (cTrans::OcclusionQuery* q : u->mpQuery) EXPECT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(u->mCurLuminance[7], 1.0f / 0.18f);
  EXPECT_EQ(u->mToneMapType, 1u);
}

// The measurement as recorded: one line per draw (its viewport, its source's
// first texture coordinate at vertex 0 and 3), every item under PREFILTER 100.
TEST_F(ToneMapControl, MeasurementLog) {
  auto* u = make<uToneMapControl>();
  u->mCenterRegion = 0.3f;
  u->mCurLuminance[3] = 0.5f;
  pass(3);
  u->draw(&mCtx);
  const auto all = lighttest::items(mCtx);
  for (const lighttest::Item& i : all) {
    EXPECT_EQ(i.mGroup, 11u);
    EXPECT_EQ(i.mOrder, 100u);
  }
  EXPECT_EQ(markers(), (std::vector<std::string>{"AvgLuminance", "end"}));
  const f32 lw = f32(u->mpLogScene->getWidth()), lh = f32(u->mpLogScene->getHeight());
  struct Line {
    s32 viewport[4];
    f32 u0, v0, u3, v3;
  };
  const Line log[] = {
      {{0, 0, 128, 96}, 0, 0, 1, 1},                          // log copy of Q (0, 0, 256, 192) of W
      {{0, 0, 64, 64}, 0, 0, 128 / lw, 96 / lh},              // whole: D of the log scene
      {{0, 0, 16, 16}, 0, 0, 1, 1},
      {{0, 0, 4, 4}, 0, 0, 1, 1},
      {{0, 0, 64, 64}, 45 / lw, 34 / lh, 83 / lw, 62 / lh},  // centre: C (45, 34, 83, 62)
      {{0, 0, 16, 16}, 0, 0, 1, 1},
      {{0, 0, 4, 4}, 0, 0, 1, 1},
      {{3, 0, 4, 1}, 0, 0, 1, 1},  // the view's texel
      {{0, 0, 256, 256}, 3.0f / 8, 0, 3.0f / 8, 0},           // the query pass
  };
  const auto d = draws();
  ASSERT_EQ(d.size(), std::size(log));
  for (size_t n = 0; n < d.size(); ++n) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d[n]->mpViewport->mRect[0][k], log[n].viewport[k]) << n;
    const uFilter::ScreenVertex* v = quad(d[n]);
    EXPECT_FLOAT_EQ(v[0].mU0, log[n].u0) << n;
    EXPECT_FLOAT_EQ(v[0].mV0, log[n].v0) << n;
    EXPECT_FLOAT_EQ(v[3].mU0, log[n].u3) << n;
    EXPECT_FLOAT_EQ(v[3].mV0, log[n].v3) << n;
  }
  const uFilter::ScreenVertex* q = quad(d.back());
  EXPECT_FLOAT_EQ(q[3].mU1, 1.0f / 256);
  EXPECT_EQ(q[3].mV1, 1.0f);
  // The query brackets only its own draw.
  const std::vector<u32> c = codes();
  const std::vector<u32> tail(c.end() - 5, c.end());
  EXPECT_EQ(tail, (std::vector<u32>{CMD_TARGET, CMD_QUERY, CMD_DRAW, CMD_QUERY, CMD_PASS}));
  EXPECT_FLOAT_EQ(mCtx.getParam(gQdAvgLogScale).asF32(), 0.5f);
  EXPECT_FLOAT_EQ(u->mScaleHistory[0][3], 2.0f);
  EXPECT_EQ(mCtx.getState()->mpViewportRecord->mRect[0][2], 1024) << "V comes back";

  u->mCurLuminance[3] = 0.002f;
  pass(3);
  u->draw(&mCtx);
  EXPECT_FLOAT_EQ(mCtx.getParam(gQdAvgLogScale).asF32(), 100.0f);
  u->mQueryEnable = false;
  pass(3);
  u->draw(&mCtx);
  EXPECT_EQ(draws().size(), 8u) << "no query pass";
  pass(3, false);
  u->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "nothing without the quarter-size copy";
}

TEST_F(ToneMapControl, QueryReadbackNeverWaits) {
  auto* u = make<uToneMapControl>();
  u->mMinLuminance = 0.0f;
  u->mDkSensitivity = u->mBtSensitivity = 0.0f;  // keep the adaptation out of it
  cTrans::OcclusionQuery* q = u->mpQuery[0];
  finish(q, 32768);
  u->mScaleHistory[0][0] = 2.0f;  // the head's row: this move's readback scales
  u->move();
  EXPECT_FLOAT_EQ(u->mAvgLuminance[0], 1.0f);
  EXPECT_EQ(q->mReadIndex, q->mWriteIndex);

  // Begun and not ended: not ready; it is asked for again next move.
  ASSERT_TRUE(q->begin());
  auto* impl = static_cast<gpu::null::QueryImpl*>(q->mpQuery[q->mWriteIndex]);
  u->mAvgLuminance[0] = 7.0f;
  u->move();
  EXPECT_EQ(u->mAvgLuminance[0], 7.0f);
  ASSERT_TRUE(q->end());
  impl->mSamples = 0xFFFFFFFFu;  // a failed count: ignored
  u->move();
  EXPECT_EQ(u->mAvgLuminance[0], 7.0f);
  EXPECT_EQ(q->mReadIndex, q->mWriteIndex) << "read and dropped";
}

TEST_F(ToneMapControl, StagingReadbackReadsTheCopyOfTheLastMove) {
  auto* u = make<uToneMapControl>();
  u->mQueryEnable = false;
  u->setTransView(1);
  for (f32& m : u->mAvgLuminance) m = 5.0f;
  u->move();
  for (f32 m : u->mAvgLuminance) EXPECT_EQ(m, 5.0f) << "the copy just made is not read";
  EXPECT_TRUE(u->mbReadbackPending);
  u->move();
  // The ring's texels are zero on the null device: every view is written,
  // those outside the mask too.
  for (f32 m : u->mAvgLuminance) EXPECT_EQ(m, 0.0f);
}

TEST_F(ToneMapControl, Adaptation) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    f32 current, measure, dk, bt, minimum, maximum, midGray;
    f32 adapted, factor;
  };
  const Case cases[] = {
      {2.0f, 6.0f, 0.1f, 0.05f, 3.0f, 3.0f, 0.18f, 3.0f, 1.8518518f},  // clamped, the curve skipped
      {2.0f, 1.0f, 0.1f, 0.5f, 0.0f, 0.0f, 0.18f, 0.0f, 1000.0f},     // mid gray x c' < 0.001
      {2.0f, 6.0f, 0.1f, 0.05f, 0.1f, 50.0f, 0.18f, 2.4f, 1.0f / (0.18f * 2.4f)},  // darkening rate
      {2.0f, 2.0f, 1.0f, 0.0f, 0.1f, 50.0f, 0.18f, 2.0f, 1.0f / 0.36f},            // equal: the bright rate
      {2.0f, nan, 1.0f, 1.0f, 0.1f, 50.0f, 0.25f, 4.0f, 1.0f},                     // NaN reads 1 / mid gray
  };
  for (const Case& c : cases) {
    auto* u = make<uToneMapControl>();
    u->mCurLuminance[0] = c.current;
    u->mAvgLuminance[0] = c.measure;
    u->mDkSensitivity = c.dk;
    u->mBtSensitivity = c.bt;
    u->mMinLuminance = c.minimum;
    u->mMaxLuminance = c.maximum;
    u->mMidGray = c.midGray;
    u->adapt(0);
    EXPECT_NEAR(u->mCurLuminance[0], c.adapted, 1e-5) << c.measure;
    EXPECT_NEAR(u->mToneMapFactor[0], c.factor, 1e-4) << c.measure;
  }
  auto* u = make<uToneMapControl>();
  u->mAvgLuminance[0] = std::numeric_limits<f32>::infinity();
  u->mMidGray = 0.0f;  // 1 / 0 everywhere: finite all the same
  u->adapt(0);
  EXPECT_TRUE(std::isfinite(u->mCurLuminance[0]));
  EXPECT_TRUE(std::isfinite(u->mToneMapFactor[0]));
}

TEST_F(ToneMapControl, PublishesIntoMaskedViewportsAndClearsOnDestruction) {
  auto* u = make<uToneMapControl>();
  u->setTransView(0x5);  // views 0 and 2
  u->mToneMapType = 3;
  u->mToneMapFactor[0] = 1.5f;
  u->mToneMapFactor[2] = 2.5f;
  u->mToneMapFactor[1] = 9.0f;
  u->moveAfter();
  EXPECT_EQ(mpCameras->getViewport(0)->mToneMapType, 3u);
  EXPECT_EQ(mpCameras->getViewport(2)->mToneMapFactor, 2.5f);
  EXPECT_EQ(mpCameras->getViewport(1)->mToneMapType, 0u);
  EXPECT_EQ(mpCameras->getViewport(1)->mToneMapFactor, 1.0f);
  u->setDraw(false);
  u->mToneMapFactor[0] = 0.75f;
  u->moveAfter();
  EXPECT_EQ(mpCameras->getViewport(0)->mToneMapType, 0u) << "not drawn: type 0";
  EXPECT_EQ(mpCameras->getViewport(0)->mToneMapFactor, 0.75f) << "the factor always";
  u->setDraw(true);
  u->moveAfter();
  destroy(u);
  EXPECT_EQ(mpCameras->getViewport(0)->mToneMapType, 0u);
  EXPECT_EQ(mpCameras->getViewport(2)->mToneMapType, 0u);
}

}  // namespace
