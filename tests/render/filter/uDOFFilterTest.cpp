// The depth-of-field filter: its pooled targets by quality and stereo, the
// projected depths and circle-of-confusion terms, the limit setters, the
// reduction's rectangles, the blur chain's ping-pong and steps, the
// composition's variation and values, and the guarded degenerate cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/filter/uDOFFilter.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using DOF = uDOFFilter;

// Looking down -z from the origin unless a test moves it.
class DofCamera : public uCamera {
public:
  DofCamera() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  // Built from the plane members on each call, so a test that changes mNearPlane or mFarPlane
  // needs no further update. The aspect of 4/3 matches the 1024 x 768 frame.
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    ZeMatrix::makePerspective(*out, mNearPlane, mFarPlane, 1.0f, 4.0f / 3.0f);
    return out;
  }
  ZeMatrix mView;
};

// Adds to the screen fixture a camera for viewport 0 and a 1024 x 768 frame texture that stands in
// for the fixture's own scene. Tests get their filter from filter() and start each new recording
// with frame().
class DOFFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpCameras = new sCamera;
    mpCamera = make<DofCamera>();
    mpCamera->mNearPlane = 10.0f;
    mpCamera->mFarPlane = 100000.0f;
    mpCameras->setViewportCamera(0, mpCamera);
    // Set before a filter is made, because the pooled targets are sized from it: half is 512 x
    // 384.
    mpRender->mBackBufferSize = {1024, 768};
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    frame({0, 0, 1024, 768});
  }
  void TearDown() override {
    // The camera is taken off its viewport before the units are deleted, so mpCameras keeps no
    // pointer to a deleted one. The units go while the camera system and the frame texture still
    // exist, and the list is cleared so that the base TearDown finds no stale pointers.
    mpCameras->setViewportCamera(0, nullptr);
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpFrame->release();
    delete mpCameras;
    ScreenFixture::TearDown();
  }
  void frame(std::vector<s32> rect) {
    restartView(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), rect, true);
    // Must follow setView, which sets the scene target itself and would overwrite mpFrame.
    mCtx.getState()->mpRefTexture = mpFrame;
  }
  DOF* filter() {
    DOF* f = make<DOF>();
    // The filter takes its pooled targets in moveAfter, not in draw, so a test can draw straight
    // away with what filter() returns.
    f->moveAfter();
    return f;
  }
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }
  static const void* viewOf(const cTrans::TextureBase* t) { return t->mpSRView[t->getCopy()]; }
  // The colour target views of the target records after the first.
  std::vector<const void*> chainTargets() const {
    // Holds one view per target record, the first included; the blur chain test cuts off the
    // reduction's and the composition's entries itself.
    std::vector<const void*> out;
    for (const lighttest::Item& i : ofCode(CMD_TARGET)) out.push_back(i.as<cTransTarget>().mpView[0]);
    return out;
  }
  static const void* rtvOf(const cTrans::Texture* t) { return t->getRTView(t->getCopy(), 0); }

  sCamera* mpCameras = nullptr;
  DofCamera* mpCamera = nullptr;
  cTrans::Texture* mpFrame = nullptr;
};

TEST_F(DOFFilter, TargetsFollowQualityAndStereo) {
  DOF* f = filter();
  ASSERT_NE(f->mpTempTexture[0], nullptr);
  ASSERT_NE(f->mpTempTexture[1], nullptr);
  EXPECT_EQ(f->mpTempTexture[0]->getWidth(), 512u);
  EXPECT_EQ(f->mpTempTexture[0]->getHeight(), 384u);
  EXPECT_EQ(f->mPriority, 16u);
  setFilterQuality(0);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "LOW: nothing at all";
  EXPECT_NE(f->mpTempTexture[0], nullptr) << "held until the next move-after";
  f->moveAfter();
  EXPECT_EQ(f->mpTempTexture[0], nullptr);
  EXPECT_EQ(f->mpTempTexture[1], nullptr);
  setFilterQuality(1);
  setStereo(true);
  f->moveAfter();
  ASSERT_NE(f->mpTempTexture[1], nullptr);
  EXPECT_EQ(f->mpTempTexture[1]->getWidth(), 1024u) << "full size with stereo";
  EXPECT_EQ(f->mpTempTexture[1]->getHeight(), 768u);
  setStereo(false);
}

TEST_F(DOFFilter, DepthsAndCircleOfConfusion) {
  // z(d) = far (d - near) / ((far - near) d) for the camera at the origin.
  const struct {
    f32 focal, nearLimit, farLimit;
    f32 zFocus, zNear, zFar;
  } cases[] = {
      {1000, 200, 200000, 0.9900990f, 0.9500950f, 1.0f},
      // A far limit not beyond the near one is moved just behind it.
      {1000, 5000, 5000, 0.9900990f, 0.9980998f, 0.9980998f + 0.00001f},
      // Inside the near plane: clamped to 0.
      {1000, 5, 200000, 0.9900990f, 0.0f, 1.0f},
  };
  DOF* f = filter();
  ZeMatrix view = mpCamera->mView, proj;
  mpCamera->getProjectionMatrix(&proj);
  for (const auto& c : cases) {
    // Written directly and not through setNear and setFar, which would pull 5 and 200000 back
    // inside the camera's planes before projectDepths could clamp them.
    f->mFocal = c.focal;
    f->mNear = c.nearLimit;
    f->mFar = c.farLimit;
    const DOF::Depths z = f->projectDepths(ZeVector3(0, 0, 0), view, view * proj);
    EXPECT_NEAR(z.mFocus, c.zFocus, 2e-6f) << c.nearLimit;
    EXPECT_NEAR(z.mNear, c.zNear, 2e-6f) << c.nearLimit;
    EXPECT_NEAR(z.mFar, c.zFar, 2e-6f) << c.nearLimit;
  }
  f->mFocal = 1000;
  f->mNear = 200;
  f->mFar = 200000;
  f->draw(&mCtx);
  EXPECT_NEAR(lighttest::scalarF32(mCtx, gQdFocus), 0.9900990f, 2e-6f);
  EXPECT_NEAR(lighttest::scalarF32(mCtx, gQdNear), 0.9500950f, 2e-6f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdFar), 1.0f);
  // Both terms are members that the draw computes, so they are read after it.
  EXPECT_NEAR(f->mCoCBias, 0.416625f, 1e-5f);
  EXPECT_NEAR(f->mCoCScale, 0.91f, 1e-5f);
}

TEST_F(DOFFilter, SettersHoldTheLimitsAndRefuseABadType) {
  DOF* f = filter();
  f->mFocal = 2000.0f;
  const struct {
    bool nearSide;
    f32 value, stored;
  } cases[] = {{true, 5000, 2000}, {true, 3, 10}, {true, 500, 500}, {false, 800, 2000}, {false, 300000, 100000},
               {false, 50000, 50000}};
  for (const auto& c : cases) {
    if (c.nearSide) {
      f->setNear(c.value);
      EXPECT_EQ(f->mNear, c.stored) << c.value;
    } else {
      f->setFar(c.value);
      EXPECT_EQ(f->mFar, c.stored) << c.value;
    }
  }
  f->setType(2);
  f->setType(3);
  EXPECT_EQ(f->mType, 2u) << "a type past 2 is refused";
}

TEST_F(DOFFilter, ReductionRectanglesAndTheComposition) {
  DOF* f = filter();
  // Without blur passes exactly two quads remain, the reduction and the composition.
  f->mBlurCount = 0;
  frame({100, 50, 900, 650});
  f->draw(&mCtx);
  EXPECT_EQ((std::vector<std::string>{"DOFFilter", "end"}), markers());
  const auto clears = ofCode(CMD_CLEAR);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].as<cTransClear>().mFlags, 4u);
  EXPECT_EQ(clears[0].as<cTransClear>().mColour, 0u);
  const auto quads = draws();
  ASSERT_EQ(quads.size(), 2u);
  const s32* half = quads[0]->mpViewport->mRect[0];
  // Each edge of the view rectangle (100, 50, 900, 650) is halved, as the target is half the
  // frame's size.
  EXPECT_EQ((std::vector<s32>{half[0], half[1], half[2], half[3]}), (std::vector<s32>{50, 25, 450, 325}));
  const uFilter::ScreenVertex* v = quad(quads[0]);
  // The source coordinates are the full rectangle over the whole frame: 100 / 1024 and 50 / 768 at
  // vertex 0, 900 / 1024 and 650 / 768 at vertex 3.
  EXPECT_FLOAT_EQ(v[0].mU1, 0.09765625f);
  EXPECT_NEAR(v[0].mV1, 0.0651042f, 1e-6f);
  EXPECT_FLOAT_EQ(v[3].mU1, 0.87890625f);
  EXPECT_NEAR(v[3].mV1, 0.8463542f, 1e-6f);
  // The composition: the frame's own buffer, type 1 -> variation 4, copied back.
  EXPECT_EQ(ofCode(CMD_TARGET).back().as<cTransTarget>().mFlags, uFilter::kOwnColourBuffer);
  EXPECT_EQ(selectedVariation(), 4u);
  EXPECT_EQ(ofCode(CMD_COPY).size(), 1u);
  EXPECT_EQ(boundView(PointSampler2), viewOf(f->mpTempTexture[0])) << "count 0 reads the reduced copy";
  ZeMatrix proj;
  mpCamera->getProjectionMatrix(&proj);
  const ZeMatrix inverse = lighttest::matrix(mCtx, gQdViewProjI);
  // The camera's view is the identity, so the matrix sent should undo the projection alone. The
  // tolerance is loose because planes at 10 and 100000 cost the inverse precision.
  const ZeMatrix one = proj * inverse;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(one.m[i][j], i == j ? 1.0f : 0.0f, 1e-3f) << i << j;
  // Type 0 adds the circle of confusion's values and the disc.
  f->setType(0);
  frame({100, 50, 900, 650});
  f->draw(&mCtx);
  // Without stereo the variation is 3 + type: type 1 gave 4 above, type 0 gives 3.
  EXPECT_EQ(selectedVariation(), 3u);
  const ZeVector4 low = lighttest::vector(mCtx, gQdPixelSizeLow);
  // One over the size of the halved rectangle, not of the whole target: 1 / 400 and 1 / 300.
  EXPECT_FLOAT_EQ(low.x, 0.0025f);
  EXPECT_NEAR(low.y, 0.0033333f, 1e-7f);
  EXPECT_EQ(lighttest::array(mCtx, gQdSampleOffsets).size(), 8u);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdCoCBias), f->mCoCBias);
  f->setType(2);
  setStereo(true);
  frame({0, 0, 1024, 768});
  f->draw(&mCtx);
  EXPECT_EQ(selectedVariation(), 8u) << "stereo: 6 + type";
  setStereo(false);
}

TEST_F(DOFFilter, BlurChainPingPongsAndSteps) {
  DOF* f = filter();
  const void* t00 = rtvOf(f->mpTempTexture[0]);
  const void* t01 = rtvOf(f->mpTempTexture[1]);
  const struct {
    u32 count, type;
    std::vector<const void*> writes;
    u32 readsTarget;
  } cases[] = {{2, 1, {t01, t00}, 0}, {1, 1, {t01}, 1}, {3, 1, {t01, t00, t01}, 1}, {2, 7, {t01, t00}, 0}};
  for (const auto& c : cases) {
    f->mBlurCount = c.count;
    f->mBlurType = c.type;
    frame({0, 0, 1024, 768});
    f->draw(&mCtx);
    std::vector<const void*> targets = chainTargets();
    // One target for the reduction, one for each blur pass and one for the composition.
    ASSERT_EQ(targets.size(), c.count + 2);
    EXPECT_EQ(std::vector<const void*>(targets.begin() + 1, targets.end() - 1), c.writes) << c.count;
    EXPECT_EQ(boundView(PointSampler2), viewOf(f->mpTempTexture[c.readsTarget])) << c.count;
    EXPECT_EQ(draws().size(), c.type <= 2 ? c.count + 2 : 2u) << "a blur type past 2 draws no blur";
  }
  // Mode 0's step: a size just around 0.5 becomes 0.505.
  for (const auto& [size, step] : {std::pair{0.5f, 0.505f}, {0.496f, 0.505f}, {0.51f, 0.51f}, {0.495f, 0.495f}})
    EXPECT_EQ(DOF::blurStep0(size), step) << size;
  // Mode 2's pass i = 2 on 512 x 384 spreads over 368 x 266: the tap two
  // steps left is -2 x 0.5 / 368, two steps up -2 x 0.5 / 266.
  f->mBlurType = 2;
  f->mBlurSize = 0.5f;
  // Each pass sends its own taps and the recording keeps the last value, so three passes are
  // needed to read those of i = 2.
  f->mBlurCount = 3;
  frame({0, 0, 1024, 768});
  f->draw(&mCtx);
  const auto taps = lighttest::array(mCtx, gQdSampleWeights);
  ASSERT_EQ(taps.size(), 13u);
  EXPECT_FLOAT_EQ(taps[0].x, -2.0f * (0.5f / 368.0f));
  EXPECT_FLOAT_EQ(taps[4].y, -2.0f * (0.5f / 266.0f));
}

TEST_F(DOFFilter, DegenerateCamerasStayFiniteAndMissingTargetsAreCounted) {
  DOF* f = filter();
  // Equal planes make far - near zero, the divisor of the depth formula.
  mpCamera->mNearPlane = mpCamera->mFarPlane = 500.0f;
  // Type 0 is the one that sends the circle of confusion's values and the disc, so their divisions
  // are exercised too.
  f->setType(0);
  frame({0, 0, 1, 1});  // its half is empty
  f->draw(&mCtx);
  for (u32 id : {gQdFocus, gQdNear, gQdFar, gQdCoCScale, gQdCoCBias})
    EXPECT_TRUE(std::isfinite(lighttest::scalarF32(mCtx, id))) << id;
  for (u32 id : {gQdPixelSizeLow, gQdPixelSizeHigh}) {
    const ZeVector4 v = lighttest::vector(mCtx, id);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << id;
  }
  for (const ZeVector4& o : lighttest::array(mCtx, gQdSampleOffsets)) EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdViewProjI), ZeMatrix::identity()))
      << "a camera with near = far has no inverse: the identity";
  // The focal depth at the focal length: the bias's divisor is 0.
  f->updateCoC(10.0f, 100000.0f, f->mFocalLength);
  EXPECT_EQ(f->mCoCBias, 0.0f);
  EXPECT_TRUE(std::isfinite(f->mCoCScale));
  // Handed back to the pool before the pointer is cleared, so the texture is not left taken. One
  // missing target of the two is enough to stop the whole draw.
  mpRender->releaseTempTexture(f->mpTempTexture[1], DOF::kPoolName, DOF::kTargetName[1]);
  f->mpTempTexture[1] = nullptr;
  // The count is shared by all filters and may not start at 0, so the test compares the
  // difference.
  const u32 missing = uFilter::getMissingTargetCount();
  frame({0, 0, 1024, 768});
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  EXPECT_EQ(uFilter::getMissingTargetCount(), missing + 1);
  mpCameras->setViewportCamera(0, nullptr);
  f->moveAfter();
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "no camera for the view";
}

}  // namespace
