// A viewport's scene parameters: targets and sample counts, the blended and
// shifted matrices, the per-buffer blocks that later contexts reuse, fog,
// screen limits, and the culling planes under stereo and a test camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/ZeGeomMath.h"
#include "tests/render/camera/sCameraTestSupport.h"

namespace {

// Viewport matrices multiply row vectors, with the translation in row 3, while the bound blocks
// hold the transpose. The tests use this both ways: to build an expected block, and to turn a
// bound block back into a matrix for transform4.
ZeMatrix camSceneTransposed(const ZeMatrix& m) {
  ZeMatrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[r][c] = m.m[c][r];
  return t;
}

// The ASSERT leaves this helper, not the calling test, so a null block is reported under its name
// and the test goes on. The tolerance is absolute, 1e-6 for each float.
void camSceneExpectFloats(const f32* got, const f32* want, int n, const char* what) {
  ASSERT_NE(got, nullptr) << what;
  for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " [" << i << "]";
}

f32 camScenePlaneDistance(const ZeVector4& plane, const ZeVector3& p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

class CameraScene : public CameraTransFixture {
protected:
  // move() runs last because it copies the camera's matrices into the viewport; a later change to
  // mUnit needs another move() before the viewport sees it.
  void SetUp() override {
    CameraTransFixture::SetUp();
    mUnit.look(ZeVector3(0, 10, 30), ZeVector3(0, 10, 0));
    mpCamera->setViewportCamera(0, &mUnit);
    mpCamera->move();
  }
  // The first context's part of viewport 0's draw, without the layout.
  void drawScene(u32 reuse = 0) {
    // bindTargets comes before drawScene because it sets the reference size that the screen limits
    // are worked out from.
    beginViewport(0);
    ASSERT_TRUE(vp(0).bindTargets(&mCtx));
    vp(0).drawScene(&mCtx, reuse);
  }
  const sCamera::Viewport::SceneParams& params() { return vp(0).getParams(mpRender->getBufferIndex()); }
  tCamSysUnit mUnit;
};

TEST_F(CameraScene, ViewBlendBindsAQuarterOfThePreviousView) {
  const ZeMatrix previous = mUnit.mView;
  mUnit.look(ZeVector3(20, 0, 30), ZeVector3(0, 0, 0));
  mpCamera->move();
  mpCamera->mViewBlend = 0.25f;
  drawScene();
  ZeMatrix want;
  // The blend weighs the previous view: an element that was 4 and is now 8 is bound as 0.25 * 4 +
  // 0.75 * 8 = 7.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) want.m[r][c] = 0.25f * previous.m[r][c] + 0.75f * mUnit.mView.m[r][c];
  const ZeMatrix wantT = camSceneTransposed(want), previousT = camSceneTransposed(previous);
  camSceneExpectFloats(boundFloats(gQdView), &wantT.m[0].x, 16, "view");
  camSceneExpectFloats(boundFloats(gQdPrevView), &previousT.m[0].x, 16, "previous view");
  // Addresses are compared, not values: the parameter must point into the current buffer's block.
  EXPECT_EQ(boundFloats(gQdView), &params().mView.m[0].x);
}

// Clip space spans 2 units over 1280 pixels, so half a pixel is 0.5 * 2 / 1280 = 1/1280 in x and
// 0.5 * 2 / 720 = 1/720 in y. One point is projected with the plain and the shifted matrix, and
// the difference is scaled back to pixels.
TEST_F(CameraScene, SubPixelOffsetMovesTheImageByThatManyPixels) {
  mpCamera->mSubPixelX = 0.5f;
  mpCamera->mSubPixelY = 0.5f;
  drawScene();
  const ZeMatrix shifted = camSceneTransposed(*reinterpret_cast<const ZeMatrix*>(boundFloats(gQdProj)));
  const ZeVector4 p(3, 12, -7, 1);
  const ZeVector4 eyeSpace = ZeGeomMath::transform4(p, mUnit.mView);
  const ZeVector4 a = ZeGeomMath::transform4(eyeSpace, mUnit.mProj),
                  b = ZeGeomMath::transform4(eyeSpace, shifted);
  EXPECT_NEAR((b.x / b.w - a.x / a.w) * 1280.0f / 2.0f, 0.5f, 1e-3f);
  EXPECT_NEAR((b.y / b.w - a.y / a.w) * 720.0f / 2.0f, 0.5f, 1e-3f);
  // w is minus the eye-space z, so the shift enters row 2 with a negative sign and becomes +1/1280
  // again after the division by w.
  EXPECT_NEAR(shifted.m[2][0] - mUnit.mProj.m[2][0], -1.0f / 1280.0f, 1e-7f);  // jx times the w column
  EXPECT_NEAR(shifted.m[2][1] - mUnit.mProj.m[2][1], -1.0f / 720.0f, 1e-7f);
}

TEST_F(CameraScene, LaterContextsBindTheBlocksWithoutWritingThem) {
  vp(0).setFog(ZeVector4(0.1f, 0.2f, 0.3f, 0.5f), 10, 20);
  drawScene(0);
  const sCamera::Viewport::SceneParams before = params();
  // Alpha 0 would turn the fog off and the moved camera would change the matrices, so a rewrite of
  // the blocks by the second draw would show.
  vp(0).setFog(ZeVector4(0.9f, 0.9f, 0.9f, 0.0f), 100, 200);
  mUnit.look(ZeVector3(5, 5, 5), ZeVector3(0, 0, 0));
  mpCamera->move();
  restartContext();
  drawScene(1);
  // One compare covers 4 vectors and 6 matrices, 64 + 384 = 448 bytes from mFogFactor on, so it
  // depends on SceneParams keeping these members next to each other.
  EXPECT_EQ(
      std::memcmp(&before.mFogFactor, &params().mFogFactor, 4 * sizeof(ZeVector4) + 6 * sizeof(ZeMatrix)), 0);
  EXPECT_EQ(boundFloats(gQdFogColor), &params().mFogColor.x);
  EXPECT_EQ(boundFloats(gQdViewProj), &params().mViewProj.m[0].x);
  EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), 1u);  // from the block, not the new colour
}

// The factor holds the start, 10, and the inverse span, 1 / (20 - 10) = 0.1. The plane factor uses
// the inverse width, 1 / 4 = 0.25, and a width of 0 gives 0. For type 1 the eye's signed height
// over the plane is 10 + dist: 13 and 10 keep the plane as given, while 0 and -10 flip it and fill
// the second plane factor.
TEST_F(CameraScene, FogBlocksByTypeWidthAndSideOfThePlane) {
  // The eye is at height 10; with direction +y, −(e · dir) is −10.
  struct Case {
    u32 type;
    f32 width, dist;
    ZeVector4 factor, plane, planeFactor;
  } cases[] = {
      {0, 4.0f, 3.0f, {10, 0.5f, 0.1f, -0.25f}, {0, 1, 0, 3}, {0, 0, 0, 0}},
      {1, 0.0f, 3.0f, {10, 0.5f, 0.1f, 0}, {0, 1, 0, 3}, {0, 0, 0, 0}},
      {1, 4.0f, 0.0f, {10, 0.5f, 0.1f, 0}, {0, 1, 0, 0}, {0.25f, 0, 0, 0}},
      {1, 4.0f, -10.0f, {10, 0.5f, 0.1f, 0}, {0, -1, 0, 10}, {-0.25f, 0.25f, 0, 0}},
      {1, 4.0f, -20.0f, {10, 0.5f, 0.1f, 0}, {0, -1, 0, 20}, {-0.25f, 0.25f, 0, 0}},
      {2, 4.0f, 3.0f, {7, 7, 7, 7}, {8, 8, 8, 8}, {9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    sCamera::Viewport& v = vp(0);
    // Marker values tell a written vector from an untouched one: type 2 must leave these three as
    // they are, yet still bind them.
    v.mParams[mpRender->getBufferIndex()].mFogFactor = ZeVector4(7, 7, 7, 7);
    v.mParams[mpRender->getBufferIndex()].mFogPlane = ZeVector4(8, 8, 8, 8);
    v.mParams[mpRender->getBufferIndex()].mFogPlaneFactor = ZeVector4(9, 9, 9, 9);
    v.mFogPlaneType = c.type;
    v.mFogPlaneWidth = c.width;
    v.mFogPlaneDist = c.dist;
    v.mFogAttenuation = 0.5f;
    v.setFog(ZeVector4(0.25f, 0.5f, 0.75f, 1.0f), 10.0f, 20.0f);
    restartContext();
    drawScene();
    camSceneExpectFloats(boundFloats(gQdFogFactor), &c.factor.x, 4, "fog factor");
    camSceneExpectFloats(boundFloats(gQdFogPlane), &c.plane.x, 4, "fog plane");
    camSceneExpectFloats(boundFloats(gQdFogPlaneFactor), &c.planeFactor.x, 4, "fog plane factor");
    const f32 colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    camSceneExpectFloats(boundFloats(gQdFogColor), colour, 4, "fog colour");
    EXPECT_EQ(boundFloats(gQdFogPlane), &params().mFogPlane.x) << "type " << c.type;
  }
  // Start and end equal: no span.
  vp(0).mFogPlaneType = 0;
  // The inverse span would be 1 / 0 here; the factor must come out as 0 rather than infinity.
  vp(0).setFog(ZeVector4(1, 1, 1, 1), 5.0f, 5.0f);
  restartContext();
  drawScene();
  EXPECT_EQ(boundFloats(gQdFogFactor)[2], 0.0f);
}

TEST_F(CameraScene, FogEnableFollowsTheAlphaOfTheFogColour) {
  // The alpha is tested as greater than 0, so -1 counts as off, and 0.25 switches the fog on just
  // as 1 does.
  for (const f32 alpha : {0.0f, 0.25f, -1.0f, 1.0f}) {
    vp(0).mFogColor.w = alpha;
    restartContext();
    drawScene();
    EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), alpha > 0.0f ? 1u : 0u) << alpha;
    EXPECT_EQ(mCtx.getParam(gQdParaboloidProjection).asU32(), 0u);
    const f32 zero[4] = {0, 0, 0, 0};
    camSceneExpectFloats(boundFloats(gQdParaboloidFactor), zero, 4, "paraboloid factor");
  }
}

// Each limit is moved in from the region's edge by 1/1280 or 1/720. Mode 9 runs from pixel 640 to
// 1280 across, so its limits are (640 + 1) / 1280 and (1280 - 1) / 1280.
TEST_F(CameraScene, ScreenLimitsLieHalfATexelInsideTheRegion) {
  struct Case {
    u8 mode;
    f32 min[4], max[4];
  } cases[] = {
      {0, {1.0f / 1280, 1.0f / 720, 0, 0}, {1279.0f / 1280, 719.0f / 720, 0, 0}},
      {9, {641.0f / 1280, 361.0f / 720, 0, 0}, {1279.0f / 1280, 719.0f / 720, 0, 0}},
  };
  for (const Case& c : cases) {
    vp(0).mMode = c.mode;
    mpCamera->move();
    restartContext();
    drawScene();
    camSceneExpectFloats(boundFloats(gQdScreenUVMin), c.min, 4, "min");
    camSceneExpectFloats(boundFloats(gQdScreenUVMax), c.max, 4, "max");
  }
}

TEST_F(CameraScene, ReferenceTextureWithoutPixelsGivesNoScreenLimits) {
  sCamera::Viewport& v = vp(2);
  v.setRenderTarget(makeTarget(0, 0));
  v.mMode = sCamera::Viewport::kModeUser;
  v.mRegion = ZeRect{0, 0, 64, 64};
  mpCamera->setViewportCamera(2, &mUnit);
  mpCamera->move();
  beginViewport(2);
  // Read before the draw as witnesses. bindTargets accepts the target, but its width of 0 cannot
  // serve as a divisor, so drawScene must leave both parameters as they were.
  const cTrans::Param min = mCtx.getParam(gQdScreenUVMin), max = mCtx.getParam(gQdScreenUVMax);
  ASSERT_TRUE(v.bindTargets(&mCtx));
  EXPECT_EQ(mCtx.getState()->mRefWidth, 0u);
  v.drawScene(&mCtx, 0);
  EXPECT_EQ(mCtx.getParam(gQdScreenUVMin), min);
  EXPECT_EQ(mCtx.getParam(gQdScreenUVMax), max);
}

TEST_F(CameraScene, StereoWidensTheCullPlanesByTheAdjustAngle) {
  mUnit.look(ZeVector3(0, 0, 0), ZeVector3(0, 0, -1), 60.0f, 1.0f);  // half-angle 30 degrees each way
  mpCamera->move();
  const f32 deg = uCamera::kDegToRad;
  // At depth 100 the edge of a 30 degree half-angle lies at 57.7. The points at 70.0 (35 degrees)
  // and 100 (45 degrees) bracket the widened edge: the first must come inside, the second must
  // stay out.
  const ZeVector3 at35(100.0f * std::tan(35.0f * deg), 0, -100),
      at45(100.0f * std::tan(45.0f * deg), 0, -100);
  struct Case {
    bool setting, active;
    bool widened;
  } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
  for (const Case& c : cases) {
    mpRender->mStereo = c.setting;
    mpRender->mStereoActive = c.active;
    restartContext();
    drawScene();
    const ZeVector4* planes = mCtx.getState()->mPlane;
    EXPECT_EQ(camScenePlaneDistance(planes[0], at35) >= 0.0f, c.widened) << c.setting << c.active;
    EXPECT_LT(camScenePlaneDistance(planes[0], at45), 0.0f);
    EXPECT_EQ(camScenePlaneDistance(planes[1], ZeVector3(-at35.x, 0, -100)) >= 0.0f, c.widened);
    // Top and bottom keep their angle; the far plane stays where it was.
    EXPECT_LT(camScenePlaneDistance(planes[2], ZeVector3(0, at35.x, -100)), 0.0f);
    EXPECT_GT(camScenePlaneDistance(planes[4], ZeVector3(0, 0, -990)), 0.0f);
    EXPECT_LT(camScenePlaneDistance(planes[4], ZeVector3(0, 0, -1010)), 0.0f);
  }
  // A projection without perspective has no half-angle to widen: the
  // planes stay as they were.
  ZeVector4 before[7];
  std::memcpy(before, mCtx.getState()->mPlane, sizeof(before));
  vp(0).setStereoCullPlanes(mUnit.mView, ZeMatrix::identity(), &mCtx, 0.0f);
  EXPECT_EQ(std::memcmp(before, mCtx.getState()->mPlane, sizeof(before)), 0);
  mpRender->mStereo = false;
}

TEST_F(CameraScene, TestCameraReplacesTheCullingPlanes) {
  tCamSysUnit test;
  test.look(ZeVector3(500, 0, 0), ZeVector3(600, 0, 0), 30.0f, 1.0f);
  vp(0).setTestCamera(&test);
  drawScene();
  ZeVector4 want[6];
  // View times projection, in that order because row vectors multiply from the left.
  sCamera::buildFrustumPlanes(test.mView * test.mProj, want);
  for (int i = 0; i < 6; ++i) camSceneExpectFloats(&mCtx.getState()->mPlane[i].x, &want[i].x, 4, "plane");
  // The view itself is still the viewport camera's.
  camSceneExpectFloats(&mCtx.getState()->mView.m[0].x, &mUnit.mView.m[0].x, 16, "view");
}

// Each mode yields two results: the returned flags and the sample bits in the pass state. Modes 5
// and 7 share the pair of mode 2, modes 6 and 8 that of mode 3, and mode 4 ends up like mode 0.
TEST_F(CameraScene, SampleCountFollowsTheSupportedAntiAliasingMode) {
  struct Case {
    u32 mode, flags, bits;
  } cases[] = {{0, 0, 0x400},    {1, 0x1, 0x800},    {2, 0x2, 0x1000}, {3, 0x100, 0x2000}, {4, 0, 0x400},
               {5, 0x2, 0x1000}, {6, 0x100, 0x2000}, {7, 0x2, 0x1000}, {8, 0x100, 0x2000}};
  beginViewport(0);
  mpRender->mCaps.mLDRMSAA = 0xE;
  mpRender->mCaps.mLDRCSAA = 0xF;
  for (const Case& c : cases) {
    mpRender->mAntiAliasing = c.mode;
    EXPECT_EQ(vp(0).selectSampleCount(&mCtx), c.flags) << c.mode;
    EXPECT_EQ(mCtx.getState()->mPassFlags & cTrans::kPassSampleMask, c.bits) << c.mode;
  }
  // With no capability bits set, mode 2 falls back to the result of mode 0.
  mpRender->mCaps.mLDRMSAA = mpRender->mCaps.mLDRCSAA = 0;
  mpRender->mAntiAliasing = 2;  // not supported now
  EXPECT_EQ(vp(0).selectSampleCount(&mCtx), 0u);
  EXPECT_EQ(mCtx.getState()->mPassFlags & cTrans::kPassSampleMask, 0x400u);
  mpRender->mAntiAliasing = 0;
}

TEST_F(CameraScene, TargetsOfScreenAndRenderTargetViewports) {
  beginViewport(0);
  vp(0).mAttr |= sCamera::kAttrAuxTarget;
  ASSERT_TRUE(vp(0).bindTargets(&mCtx));
  const cTrans::PassState& s = *mCtx.getState();
  EXPECT_EQ(s.mpRefTexture, mpRender->mpScreenTexture);
  EXPECT_EQ(s.mRefWidth, 1280u);
  EXPECT_EQ(s.mRefHeight, 720u);
  EXPECT_EQ(s.mpRefDepthTexture, mpRender->mpScreenZTexture);
  EXPECT_EQ(s.mpRefQuarterTexture, mpRender->mpScreenQTexture);
  EXPECT_EQ(s.mpRefAuxTexture, mpRender->mpScreenPrevTexture);

  rTexture* target = makeTarget(200, 100);
  vp(3).setRenderTarget(target);
  beginViewport(3);
  ASSERT_TRUE(vp(3).bindTargets(&mCtx));
  EXPECT_EQ(s.mpRefTexture, target->mpTexture);
  EXPECT_EQ(s.mRefWidth, 200u);
  EXPECT_EQ(s.mpRefDepthTexture, vp(3).getSceneZBuffer());
  EXPECT_EQ(s.mpRefQuarterTexture, nullptr);

  // Without a colour target the draw stops at once and records nothing.
  beginViewport(4);
  // Both witnesses are taken after beginViewport, so whatever that records is not counted against
  // draw().
  const u32 tags = tagCount();
  const cTrans::Param view = mCtx.getParam(gQdView);
  vp(4).draw(&mCtx, 0);
  EXPECT_EQ(tagCount(), tags);
  EXPECT_EQ(mCtx.getParam(gQdView), view);
}

}  // namespace
