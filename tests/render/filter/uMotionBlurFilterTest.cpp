// The motion-blur filter: when it records, its pass factors, the velocity
// pass's matrices, the camera switch, the stretch redraw by a unit of draw
// mode 32, the multi-processor clear and the anti-aliased copy, its pooled
// targets and a missing one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/math/ZeMatrixInverse.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uMotionBlurFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using MBF = uMotionBlurFilter;

// A moving unit's stand-in: it draws only in the stretch mode and notes
// what the context held then.
class MotionStretchUnit : public cUnit {
public:
  // The unit joins the stretch mode alone, so a counted draw means that the filter ran its stretch
  // pass.
  MotionStretchUnit() {
    setTransMode(MBF::kStretchMode);
    setTransView(0xFF);
    setDraw(true);
  }
  // The values are taken during the call because the filter restores the pass kind afterwards and
  // a later pass may write the same globals. No command is recorded, so the quad counts in the
  // tests are the filter's own.
  void draw(cTrans* context) override {
    ++mDraws;
    mPassKind = context->getState()->getPassKind();
    mFactor = lighttest::vector(*context, gQdVelocityFactor);
    mView = context->getParam(gQdView);
  }
  u32 mDraws = 0;
  u32 mPassKind = 0;
  ZeVector4 mFactor;
  cTrans::Param mView;
};

class MotionBlurFilter : public ScreenFixture {
protected:
  static constexpr u32 kLine = MBF::kMoveLine;
  // Switches on what the filter needs to record: the shader setting, and a drawing line with an
  // active stretch unit in it. Tests then take away one condition at a time.
  void SetUp() override {
    ScreenFixture::SetUp();
    mpShader->mMotionBlur = true;
    mpUnits->getLine(kLine)->setTrans(true);
    mpStretch = new MotionStretchUnit;  // the unit manager owns it
    mpStretch->setState(cUnit::kStateActive);
    // A fatal failure in SetUp makes gtest skip the test body, so tests may use mpStretch without
    // checking it.
    ASSERT_TRUE(mpUnits->addUnit(kLine, mpStretch));
  }
  MBF* filter() { return make<MBF>(); }
  // Keeps the recorded order, so an index into the result is the position of the pass: for targets
  // 0 is the scratch copy, 1 the velocity map and 2 the gather.
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }

  MotionStretchUnit* mpStretch = nullptr;
};

TEST_F(MotionBlurFilter, RecordsNothingOffOutsideTheScenePassOrWithoutDepth) {
  // Each row breaks exactly one condition and leaves the other two good, so a failure points to
  // the check that was lost.
  const struct {
    const char* what;
    bool setting;
    u32 passKind;
    bool depth;
  } cases[] = {{"setting off", false, 1, true}, {"mode mask 3", true, 3, true}, {"no depth", true, 1, false}};
  MBF* f = filter();
  for (const auto& c : cases) {
    restartView(0);
    mpShader->mMotionBlur = c.setting;
    cTrans::PassState* s = mCtx.getState();
    // Only the pass kind bits are replaced; the other flags of the pass stay as the fixture set
    // them.
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | c.passKind;
    if (!c.depth) s->mpRefDepthTexture = nullptr;
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::items(mCtx).empty()) << c.what;
    EXPECT_EQ(mpStretch->mDraws, 0u) << c.what;
  }
}

TEST_F(MotionBlurFilter, PassFactors) {
  // Expected vectors hold 1 / depth limit, blur limit, scale and bias / depth limit. In the first
  // row 1 / 2000 = 0.0005 and 40 / 2000 = 0.02, while the stretch bias gives 20 / 2000 = 0.01. The
  // velocity vector repeats the full-scene one with its scale fixed at 1.
  const struct {
    f32 depthLimit, fbLimit, fbScale, fbBias, sbLimit, sbScale, sbBias;
    ZeVector4 full, velocity, stretch;
  } cases[] = {
      {2000, 0.1f, 0.25f, 40, 100, 0.5f, 20, {0.0005f, 0.1f, 0.25f, 0.02f}, {0.0005f, 0.1f, 1.0f, 0.02f},
       {0.0005f, 100, 0.5f, 0.01f}},
      // A zero limit is kept off 0 in the camera passes, not in the stretch pass.
      {2000, 0.0f, 0.25f, 40, 0, 0.5f, 20, {0.0005f, 0.00001f, 0.25f, 0.02f}, {0.0005f, 0.00001f, 1.0f, 0.02f},
       {0.0005f, 0, 0.5f, 0.01f}},
      {2000, 0.1f, 0.25f, 40, 50, 0.4f, 10, {0.0005f, 0.1f, 0.25f, 0.02f}, {0.0005f, 0.1f, 1.0f, 0.02f},
       {0.0005f, 50, 0.4f, 0.005f}},
      // A depth limit at or below 0 sends 0, never infinity.
      {0, 0.1f, 0.25f, 40, 50, 0.4f, 10, {0, 0.1f, 0.25f, 0}, {0, 0.1f, 1.0f, 0}, {0, 50, 0.4f, 0}},
      {-5, 0.1f, 0.25f, 40, 50, 0.4f, 10, {0, 0.1f, 0.25f, 0}, {0, 0.1f, 1.0f, 0}, {0, 50, 0.4f, 0}},
  };
  for (const auto& c : cases) {
    // A new filter for each row, because the row ends with the stretch switched off on its filter.
    MBF* f = filter();
    f->mDepthLimit = c.depthLimit;
    f->mFBLimit = c.fbLimit;
    f->mFBScale = c.fbScale;
    f->mFBDepthBias = c.fbBias;
    f->mSBLimit = c.sbLimit;
    f->mSBScale = c.sbScale;
    f->mSBDepthBias = c.sbBias;
    const MBF::Factors got = f->factors();
    EXPECT_TRUE(lighttest::near(got.mFullScene, c.full, 1e-7f)) << c.depthLimit << " " << got.mFullScene;
    EXPECT_TRUE(lighttest::near(got.mVelocity, c.velocity, 1e-7f)) << c.depthLimit << " " << got.mVelocity;
    EXPECT_TRUE(lighttest::near(got.mStretch, c.stretch, 1e-7f)) << c.depthLimit << " " << got.mStretch;
    // What the passes write: the stretch unit sees the stretch factor; with
    // the stretch off the velocity factor is the last one written.
    restartView(0);
    // The unit is shared by all rows, so its count starts again here; the two draws below must
    // then leave it at exactly 1.
    mpStretch->mDraws = 0;
    f->draw(&mCtx);
    ASSERT_EQ(mpStretch->mDraws, 1u);
    EXPECT_TRUE(lighttest::near(mpStretch->mFactor, c.stretch, 1e-7f)) << mpStretch->mFactor;
    f->mStretchBlur = false;
    restartView(0);
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdVelocityFactor), c.velocity, 1e-7f));
    EXPECT_EQ(mpStretch->mDraws, 1u) << "no second draw with the stretch off";
    for (f32 v : {got.mFullScene.x, got.mFullScene.w, got.mStretch.w}) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_F(MotionBlurFilter, PassSequenceTargetsAndRasterWords) {
  MBF* f = filter();
  ASSERT_NE(f->mpTempTexture, nullptr);
  ASSERT_NE(f->mpVelocityMap, nullptr);
  EXPECT_EQ(f->mPriority, 4096u);
  EXPECT_EQ(f->mpTempTexture->getFormat(), 28u);
  EXPECT_TRUE(f->mpTempTexture->getFlags() & cTrans::Element::kFlagScreenRelative);
  EXPECT_NE(f->mpTempTexture, f->mpVelocityMap);
  // Bit 9 lies outside the mode byte, so a stretch pass that put back only the mode and dropped
  // the rest would fail the comparison with flagsBefore.
  mCtx.getState()->mPassFlags |= 1u << 9;  // bits above the mode byte survive the stretch pass
  const u32 flagsBefore = mCtx.getState()->mPassFlags;
  f->draw(&mCtx);
  // The first end closes VelocityMap and the second the filter, so the velocity pass is nested
  // inside the filter's marker.
  EXPECT_EQ((std::vector<std::string>{"MotionBlurFilter", "VelocityMap", "end", "end"}), markers());
  const auto quads = draws();
  ASSERT_EQ(quads.size(), 3u) << "three quads, the stretch unit draws nothing of its own here";
  // Bit 28 is masked out of each depth word, so these comparisons hold whether or not it is set.
  EXPECT_EQ(quads[0]->mDepthWord & ~(1u << 28), MBF::kScreenRasterWord);
  EXPECT_EQ(quads[1]->mDepthWord & ~(1u << 28), 0x5C80440u);
  EXPECT_EQ(quads[2]->mDepthWord & ~(1u << 28), MBF::kScreenRasterWord);
  for (const auto* q : quads) EXPECT_EQ(q->mBlendWord, MBF::kOpaqueBlendWord);
  const auto targets = ofCode(CMD_TARGET);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].as<cTransTarget>().mDepthFormat, -1) << "the scratch copy has no depth";
  EXPECT_EQ(targets[1].as<cTransTarget>().mFlags, 0u);
  // Only the velocity pass, target 1, may have depth; the copy before it and the gather after it
  // are plain screen quads.
  EXPECT_EQ(targets[2].as<cTransTarget>().mDepthFormat, -1);
  EXPECT_TRUE(ofCode(CMD_CLEAR).empty()) << "one processor: no clear";
  EXPECT_TRUE(ofCode(CMD_COPY).empty()) << "no anti-aliasing: no copy";
  // The stretch pass ran in mode 32 and gave the mode byte back.
  EXPECT_EQ(mpStretch->mPassKind, MBF::kStretchMode);
  EXPECT_EQ(mCtx.getState()->mPassFlags, flagsBefore);
  // The gather reads the scratch frame and the velocity map.
  EXPECT_EQ(boundView(BorderSampler), f->mpTempTexture->mpSRView[f->mpTempTexture->getCopy()]);
  EXPECT_EQ(boundView(PointSampler0), f->mpVelocityMap->mpSRView[f->mpVelocityMap->getCopy()]);
  EXPECT_EQ(selectedVariation(), 2u);
  EXPECT_EQ(lighttest::scalar(mCtx, gQdStretchMotionBlur), 1u);
}

TEST_F(MotionBlurFilter, MultiProcessorClearAndAntiAliasedCopy) {
  MBF* f = filter();
  setSLI(true);
  // The capability bit, the HDR mode and the anti-aliasing setting are set together to get the
  // copy; the pass sequence test leaves them alone and expects none.
  mpRender->mCaps.mLDRMSAA = 1u << 2;
  mpRender->mHdrMode = 0;
  mpRender->mAntiAliasing = 2;
  restartView(0);
  // The view rectangle starts away from 0, 0, so a copy that ignored the origin would show up in
  // the checks below.
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {100, 50, 740, 410}, true);
  f->draw(&mCtx);
  const auto clears = ofCode(CMD_CLEAR);
  // Three targets are bound but only one clear is expected.
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].as<cTransClear>().mFlags, 4u);
  EXPECT_EQ(clears[0].as<cTransClear>().mColour, 0xFF000000u);
  const auto targets = ofCode(CMD_TARGET);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[1].as<cTransTarget>().mFlags, 0x80u);
  const auto copies = ofCode(CMD_COPY);
  ASSERT_EQ(copies.size(), 1u);
  const auto& copy = copies[0].as<cTransCopy>();
  EXPECT_EQ(copy.mpDest, f->mpVelocityMap);
  // The source rectangle is the view's own and the destination is its top left corner, so pixels
  // keep their place in the velocity map.
  EXPECT_EQ(copy.mSrcRect[0], 100);
  EXPECT_EQ(copy.mSrcRect[3], 410);
  EXPECT_EQ(copy.mDestX, 100);
  EXPECT_EQ(copy.mDestY, 50);
  // The device settings go back to no anti-aliasing and one processor before the fixture is torn
  // down.
  mpRender->mAntiAliasing = 0;
  setSLI(false);
}

TEST_F(MotionBlurFilter, VelocityViewAndCameraSwitch) {
  ZeMatrix proj;
  ZeMatrix::makePerspective(proj, 10.0f, 100000.0f, 1.0f, 4.0f / 3.0f);
  // The velocity view takes a projected view point to its depth
  // -(z + bias) / limit: z -1000 with bias 40 and limit 2000 gives 0.48.
  const ZeMatrix v = MBF::velocityView(proj, 1.0f / 2000.0f, 40.0f);
  const ZeVector4 p(30, -20, -1000, 1);
  ZeVector4 c, r;
  // Points are row vectors multiplied from the left, so translation sits in row 3 and products
  // read left to right: velocityView undoes the projection first and then applies the depth
  // mapping.
  for (int j = 0; j < 4; ++j) c[j] = p.x * proj.m[0][j] + p.y * proj.m[1][j] + p.z * proj.m[2][j] + proj.m[3][j];
  // After a perspective projection c.w is not 1, so all four terms count and the result is divided
  // by r.w.
  for (int j = 0; j < 4; ++j) r[j] = c.x * v.m[0][j] + c.y * v.m[1][j] + c.z * v.m[2][j] + c.w * v.m[3][j];
  EXPECT_NEAR(r.z / r.w, 0.48f, 1e-5f);
  ZeMatrix singular = proj;
  // Two equal rows make the determinant 0, so there is no inverse to apply and only the depth
  // mapping is left.
  singular.m[3] = singular.m[2];
  ZeMatrix d = ZeMatrix::identity();
  // This maps z to -0.0005 z - 0.02, so z = -1000 gives 0.5 - 0.02 = 0.48 as above.
  d.m[2].z = -0.0005f;
  d.m[3].z = -40.0f * 0.0005f;
  EXPECT_TRUE(sameMatrix(MBF::velocityView(singular, 0.0005f, 40.0f), d)) << "D alone for a singular projection";

  // The pass: "gQdView" replaced during the velocity pass, restored after.
  MBF* f = filter();
  f->mDepthLimit = 2000.0f;
  f->mFBDepthBias = 40.0f;
  ZeMatrix view = ZeMatrix::rotationY(0.3f);
  view.m[3] = ZeVector4(5, -2, 7, 1);
  restartView(0);
  setView(view, proj, {0, 0, 1280, 720}, true);
  // Must be the inverse for the view and projection just set, since the filter multiplies by it to
  // get from the current clip space back to the world.
  mCtx.getState()->mViewProjI = zemath::inverseOrIdentity(view * proj);
  // A matrix unlike both the view and the velocity view, so putting back the wrong one cannot
  // pass.
  ZeMatrix before = ZeMatrix::rotationX(0.7f);
  mCtx.setMatrixTransposed(gQdView, before);
  const cTrans::Param kept = mCtx.getParam(gQdView);
  f->draw(&mCtx);
  // The parameter itself must be the one held before the draw; the next line checks that its
  // contents were not overwritten either.
  EXPECT_EQ(mCtx.getParam(gQdView), kept);
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdView), before));
  const ZeMatrix velocityView = lighttest::matrix(mCtx, gQdVelocityPrevViewProj);
  // The inverse times its own matrix is the identity only up to rounding, so an exact match would
  // mean that the product was skipped.
  EXPECT_FALSE(sameMatrix(velocityView, ZeMatrix::identity())) << "no camera system: I x VP, not exactly 1";
  {
    // With a camera system: the pass's inverse view-projection times the
    // product the viewport of the context's view holds.
    sCamera cameras;
    sCamera::Viewport* vp = cameras.getViewport(0);
    // Turned 0.35 against the pass's 0.3 and without its translation, so the held product differs
    // from the current one and the two cannot be confused.
    vp->mView = ZeMatrix::rotationY(0.35f);
    vp->mProj = proj;
    restartView(0);
    setView(view, proj, {0, 0, 1280, 720}, true);
    mCtx.getState()->mViewProjI = zemath::inverseOrIdentity(view * proj);
    f->draw(&mCtx);
    ZeMatrix held;
    vp->getViewProjection(held);
    // The order matters: the current inverse takes a clip position to the world, then the held
    // product takes it to that camera's clip space.
    EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdVelocityPrevViewProj), mCtx.getState()->mViewProjI * held));
  }

  // The camera switched off: exactly the identity, the previous matrices
  // the current ones.
  f->mDisableCamera = true;
  restartView(0);
  setView(view, proj, {0, 0, 1280, 720}, true);
  f->draw(&mCtx);
  // The identity leaves each clip position where it was, so the camera adds no velocity.
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdVelocityPrevViewProj), ZeMatrix::identity()));
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdPrevView), view));
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdPrevProj), proj));
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdPrevViewProj), view * proj));
}

TEST_F(MotionBlurFilter, InverseByCofactors) {
  ZeMatrix proj;
  ZeMatrix::makePerspective(proj, 10.0f, 100000.0f, 1.0f, 1.5f);
  ZeMatrix m = ZeMatrix::rotationZ(0.4f) * proj;
  // Replacing row 3 adds a translation and a w of 1, so the inverse is tried on more than a bare
  // rotation and projection.
  m.m[3] = ZeVector4(3, 4, 5, 1);
  const ZeMatrix product = m * zemath::inverseOrIdentity(m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-4f) << i << j;
  // A zero matrix has determinant 0 and must give the identity, the same fallback that
  // velocityView shows for a singular projection.
  ZeMatrix zero;
  for (auto& row : zero.m) row = ZeVector4(0, 0, 0, 0);
  EXPECT_TRUE(sameMatrix(zemath::inverseOrIdentity(zero), ZeMatrix::identity()));
}

TEST_F(MotionBlurFilter, GivesItsTargetsBackAndCountsAMissingOne) {
  const u32 entries = mpRender->getTempTextureCount();
  MBF* f = filter();
  // The two new entries are the scratch frame and the velocity map.
  EXPECT_EQ(mpRender->getTempTextureCount(), entries + 2);
  destroy(f);
  // The sweep must follow the destroy, as the count is compared only once released entries have
  // been dropped.
  mpRender->sweepTempTextures();
  EXPECT_EQ(mpRender->getTempTextureCount(), entries) << "both names given back";
  MBF* g = filter();
  // The map goes back under the names it was taken with before the pointer is cleared; otherwise
  // the pool would still count it as held.
  mpRender->releaseTempTexture(g->mpVelocityMap, MBF::kPoolName, MBF::kVelocityName);
  g->mpVelocityMap = nullptr;
  // The counter is static and may already be above 0, so the test compares the difference.
  const u32 missing = uFilter::getMissingTargetCount();
  g->draw(&mCtx);
  // The missing map stops the whole filter, markers included, rather than only its velocity pass.
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  EXPECT_EQ(uFilter::getMissingTargetCount(), missing + 1);
}

}  // namespace
