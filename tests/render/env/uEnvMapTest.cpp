// The environment map: its working cubes, the interval and the plan of each
// frame's faces and levels, the blur and blend steps, the face fog and the
// cycle centre.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "render/camera/sCamera.h"
#include "render/env/uEnvMap.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

// Fixture for driving the environment map unit against a recorded command context. It owns a
// camera set and the cubes it creates, and a test hands a cube to the unit, draws frames and reads
// back pass names, parameters and the unit's own counters. The cubes are reference counted, so the
// fixture and the unit each hold their own reference.
class EnvMap : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    mpCameras = new sCamera;
  }
  void TearDown() override {
    // This gives back the fixture's own references and leaves those a unit has taken alone. The
    // camera is deleted after the base has torn down, in the reverse order of SetUp.
    for (rRenderTargetTexture* t : mCubes) t->release();
    mCubes.clear();
    LightFixture::TearDown();
    delete mpCameras;
  }
  rRenderTargetTexture* makeCube(u32 edge, u32 levels) {
    auto* t = new rRenderTargetTexture;
    t->mpTexture = new cTrans::CubeTexture(edge, levels, gpu::kFormatR8G8B8A8Unorm,
                                           cTrans::Element::kFlagRenderTarget, 0);
    mCubes.push_back(t);
    return t;
  }
  uEnvMap* makeUnit(u32 levels = 5) {
    auto* u = make<uEnvMap>();
    u->setCubeMap(makeCube(64, levels));
    return u;
  }
  // One frame: what the unit reserved and what it recorded.
  struct Frame {
    u32 mReserved = 0, mFaces = 0, mBlurPasses = 0, mBlends = 0;
  };
  // Restarting the recording and resetting the sub-scene counter first makes each Frame describe
  // this draw alone, while the unit's cycle state carries over from the draw before. The counter
  // runs down from 31, so the distance below 31 is the number of units reserved.
  Frame drawFrame(uEnvMap* u) {
    restart(0);
    mpRender->resetSubScenes();
    u->draw(&mCtx);
    Frame f;
    f.mReserved = u32(31 - mpRender->getEmptySubScene());
    f.mFaces = u32(lighttest::passesNamed(mCtx, "EnvMapFace").size());
    f.mBlurPasses = u32(lighttest::passesNamed(mCtx, "BlurEnvCube").size());
    f.mBlends = u32(lighttest::passesNamed(mCtx, "BlendEnvCube").size());
    return f;
  }

  sCamera* mpCameras = nullptr;
  std::vector<rRenderTargetTexture*> mCubes;
};

TEST_F(EnvMap, DefaultsAndWorkingCubes) {
  auto* u = make<uEnvMap>();
  EXPECT_EQ(u->mNear, 1.0f);
  EXPECT_EQ(u->mFar, 500000.0f);
  EXPECT_EQ(u->mBkColor, 0xFF000000u);
  EXPECT_EQ(u->mMSAA, 2u);
  EXPECT_TRUE(u->mCameraTarget);
  EXPECT_FALSE(u->mTimeSharedRendering);
  EXPECT_EQ(u->mCubicBlurPow, 4096.0f);
  EXPECT_EQ(u->mUpdateInterval, 1u);
  EXPECT_EQ(u->mParentNo, 0u);
  EXPECT_FALSE(u->mFogEnable);
  EXPECT_EQ(u->getTransMode(), 1u);
  u->init();  // no resource manager here: no default cube, no fault
  EXPECT_EQ(u->getCubeMap(), nullptr);
  u->draw(&mCtx);
  EXPECT_EQ(lighttest::items(mCtx).size(), 0u);
  ZePropertyList list;
  u->registerProperties(&list);
  EXPECT_NE(list.findByName("Render"), nullptr);
  EXPECT_NE(list.findByName("Filter"), nullptr);
  EXPECT_NE(list.findByName("mpCubeMap"), nullptr);

  rRenderTargetTexture* cube = makeCube(64, 5);
  u->setCubeMap(cube);
  // One reference from makeCube and one taken by the unit. It falls back to 1 below, when another
  // cube replaces this one.
  EXPECT_EQ(cube->mRefCount, 2);
  ASSERT_NE(u->mpScratch, nullptr);
  EXPECT_EQ(u->mpScratch->getLevelCount(), 5u);
  EXPECT_EQ(u->mpScratch->getWidth(), 64u);
  for (auto* h : u->mpHistory) {
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getLevelCount(), 5u);
  }
  ASSERT_NE(u->mpFace, nullptr);
  EXPECT_EQ(u->mpFace->getWidth(), 64u);
  // Level 0 is the rendered image itself, so five levels leave four to blur.
  EXPECT_EQ(u->getBlurLevels(), 4u);
  // One level: nothing to blur (no wrap of L - 1).
  u->setCubeMap(makeCube(16, 1));
  EXPECT_EQ(u->getBlurLevels(), 0u);
  EXPECT_EQ(cube->mRefCount, 1);
}

TEST_F(EnvMap, IntervalZeroIsOneAndTwoGpusHalveIt) {
  auto* u = makeUnit();
  EXPECT_EQ(u->setUpdateInterval(0), 1u);
  EXPECT_EQ(u->mUpdateInterval, 1u);
  EXPECT_EQ(u->setUpdateInterval(7), 7u);
  // The interval in use is recomputed at once from the 7 already set, and rounds up: 7 over two
  // GPUs is 4, as is 8.
  u->setGpuCount(2);
  EXPECT_EQ(u->mInterval, 4u);
  EXPECT_EQ(u->setUpdateInterval(8), 4u);
  // Setting an interval restarts the frame counters, even when the value is the one already in
  // force. Slot 1 is used to show that the reset reaches beyond the first GPU's counter.
  u->mFrameCount[1] = 3;
  u->setUpdateInterval(8);
  EXPECT_EQ(u->mFrameCount[1], 0u);
}

// With an interval of one each draw is a complete cycle: six faces and one blur pass take seven
// units. There is no older result to fade from, so no blend is recorded, and two draws count two
// cycles.
TEST_F(EnvMap, IntervalOneRendersTheWholeCubeEveryDraw) {
  auto* u = makeUnit();
  for (int frame = 0; frame < 2; ++frame) {
    const Frame f = drawFrame(u);
    EXPECT_EQ(f.mFaces, 6u);
    EXPECT_EQ(f.mBlurPasses, 1u);
    EXPECT_EQ(f.mBlends, 0u);
    EXPECT_EQ(f.mReserved, 7u);
  }
  EXPECT_EQ(u->mCycleCount, 2u);
}

// Five levels over three frames: the six faces go three and three, and the four blurred levels
// fall to the last frame. The reserved units follow from that, with one for the blend: 3 + 1, 3 +
// 1, then 1 blur + 1 blend.
TEST_F(EnvMap, TimeSharingSpreadsFacesAndLevelsOverTheInterval) {
  auto* u = makeUnit(5);
  u->setUpdateInterval(3);
  u->setTimeSharedRendering(true);
  // Asking for the plan does not use it up: the draw that follows still renders these three faces.
  const uEnvMap::Plan first = u->plan(0);
  EXPECT_EQ(first.mFaces, 3u);
  EXPECT_EQ(first.mLevels, 0u);
  const Frame a = drawFrame(u);
  EXPECT_EQ(a.mFaces, 3u);
  EXPECT_EQ(a.mReserved, 4u);
  EXPECT_EQ(a.mBlends, 1u);
  const Frame b = drawFrame(u);
  EXPECT_EQ(b.mFaces, 3u);
  EXPECT_EQ(b.mReserved, 4u);
  // Both face frames are done, so the plan for the coming draw now holds the four levels.
  EXPECT_EQ(u->plan(0).mLevels, 4u);
  // The blend factor of the third frame: counter 2 of 3.
  const Frame c = drawFrame(u);
  EXPECT_EQ(c.mFaces, 0u);
  EXPECT_EQ(c.mBlurPasses, 1u);
  EXPECT_EQ(c.mReserved, 2u);
  EXPECT_FLOAT_EQ(lighttest::nestedParam(mCtx, u->mParamId[uEnvMap::kBlendFactor]).asF32(), 0.6666667f);
  // A new cycle.
  EXPECT_EQ(u->mCycleCount, 1u);
  // The face count has to go back to zero with the cycle, or the next plan would find no faces
  // left to render.
  EXPECT_EQ(u->mFacesDone[0], 0u);
  EXPECT_EQ(u->plan(0).mFaces, 3u);
}

TEST_F(EnvMap, FirstFillRendersEveryFaceWithoutUnits) {
  auto* u = makeUnit(5);
  u->setUpdateInterval(3);
  u->setTimeSharedRendering(true);
  // The first fill overrides time sharing: the same settings that give three faces a frame now
  // give six and the blur in one draw, so the cube is complete from the start. The flag clears
  // itself, and later draws follow the interval again.
  u->mFirstFill = true;
  const Frame f = drawFrame(u);
  EXPECT_EQ(f.mFaces, 6u);
  EXPECT_EQ(f.mBlurPasses, 1u);
  EXPECT_FALSE(u->mFirstFill);
}

TEST_F(EnvMap, BlurPowerDeltaAndPasses) {
  EXPECT_NEAR(uEnvMap::blurDelta(4096.0f), 0.0056336f, 1e-6f);
  auto* u = makeUnit(3);
  restart(0);
  u->blurLevel(&mCtx, 2048.0f, 2);
  u32 targets = 0, draws = 0;
  for (const lighttest::Item& i : lighttest::items(mCtx)) {
    targets += i.mCode == CMD_TARGET;
    draws += i.mCode == CMD_DRAW;
    if (i.mCode == CMD_DRAW) {
      // The draws sort by the level being blurred, here 2, within group 12.
      EXPECT_EQ(i.mGroup, 12u);
      EXPECT_EQ(i.mOrder, 2u);
    }
  }
  EXPECT_EQ(targets, 24u);  // four passes of six faces
  EXPECT_EQ(draws, 24u);
  EXPECT_EQ(lighttest::scalarF32(mCtx, u->mParamId[uEnvMap::kPow]), 2048.0f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, u->mParamId[uEnvMap::kMipLevel]), 2.0f);
  // The last pass turns face 5's up (0, 1, 0) by 67.5 degrees about -z.
  const ZeVector4 up = lighttest::vector(mCtx, u->mParamId[uEnvMap::kUpVector]);
  // 67.5 degrees is 1.1780972 radians. The absolute value on x leaves the direction of the turn
  // open.
  EXPECT_NEAR(up.y, std::cos(1.1780972f), 1e-5f);
  EXPECT_NEAR(std::fabs(up.x), std::sin(1.1780972f), 1e-5f);
  EXPECT_EQ(up.w, 5.0f) << "the face's number, which the pixel takes its direction from";
}

TEST_F(EnvMap, FaceFogFromTheViewportRecord) {
  auto* u = makeUnit();
  sCamera::Viewport& vp = *mpCameras->getViewport(0);
  u->mFogEnable = true;
  // An alpha of 0 in the fog colour turns the fog off, although the unit's own switch is on.
  vp.mFogColor = {1, 1, 1, 0};
  u->setFaceFog(&mCtx);
  EXPECT_EQ(lighttest::scalar(mCtx, gQdFogEnable), 0u);
  vp.mFogColor = {0.5f, 0.5f, 0.5f, 1};
  // Start and end are equal, so the range is zero and has no reciprocal. The expected fog factor
  // is (100, 1): the start, with 1 standing in for the scale.
  vp.mFogStart = vp.mFogEnd = 100;
  vp.mFogPlaneWidth = 50;
  vp.mFogPlaneDir = {0, 1, 0};
  vp.mFogPlaneDist = -10;
  // The height over the plane is 0 - 10 = -10, so the plane is passed negated, as (0, -1, 0, 10).
  // The width of 50 gives the factor 1 / 50 = 0.02.
  u->mCycleCenter = {0, 0, 0};  // on the plane's negative side
  u->setFaceFog(&mCtx);
  EXPECT_EQ(lighttest::scalar(mCtx, gQdFogEnable), 1u);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdFogFactor), ZeVector4(100, 1, 0, 0), 0));
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdFogPlane), ZeVector4(0, -1, 0, 10), 0));
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdFogPlaneFactor), ZeVector4(-0.02f, 0.02f, 0, 0), 1e-7f));
  // Now the height is 20 - 10 = 10, on the positive side: the scale turns positive and the offset
  // drops to 0.
  u->mCycleCenter = {0, 20, 0};
  u->setFaceFog(&mCtx);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdFogPlaneFactor), ZeVector4(0.02f, 0, 0, 0), 1e-7f));
}

TEST_F(EnvMap, KilledParentIsDroppedAndTheCentreReturns) {
  auto* u = makeUnit();
  // With the camera as target off, the centre comes from mCenterPos, carried by the parent's
  // matrix when there is one.
  u->mCameraTarget = false;
  auto* parent = make<uCoord>();
  parent->mWorldMat = ZeMatrix::identity();
  parent->mWorldMat.m[3] = {100, 0, 0, 1};
  u->mCenterPos = {0, 5, 0};
  u->mpParent = parent;
  drawFrame(u);
  EXPECT_EQ(u->mCycleCenter.x, 100.0f);
  // Setting the kill state does not clear the unit's pointer; move() does that, so it has to run
  // before the next draw. The interval is one, so that draw starts a new cycle and takes a fresh
  // centre, now mCenterPos by itself.
  parent->setState(cUnit::kStateKill);
  u->move();
  EXPECT_EQ(u->mpParent.get(), nullptr);
  drawFrame(u);
  EXPECT_EQ(u->mCycleCenter.x, 0.0f);
  EXPECT_EQ(u->mCycleCenter.y, 5.0f);
}

}  // namespace
