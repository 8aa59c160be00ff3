// The flat water: its grid of Divide Num, the tide and timer, the values
// written, the refraction pass by the camera's side and the sides drawn with
// the camera above, crossing and below the surface, on recorded logs.
#include <gtest/gtest.h>

#include <cmath>

#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uFlatWater.h"
#include "tests/render/water/WaterTestSupport.h"

namespace {

// Drives a water unit against a recorded command log and checks the commands, parameters and
// buffers it leaves. A case makes the unit through water(), sets its public fields, places the eye
// with eyeAt() and then calls move(), draw() or drawRefraction(). The helpers param(), nested()
// and strips() then read the results back out of mCtx. Cases that draw more than once call
// restartView(0) in between, as every draw records into that same context. The camera, the screen
// state and the two resources are shared by all the units of a test.
class FlatWater : public watertest::WaterFixture {
protected:
  void SetUp() override {
    WaterFixture::SetUp();
    mpNormal = new rTexture;
    mpPackage = new rShader;
  }
  // The fixture gives up its own references first, then the base deletes the units. The units hold
  // references of their own from water(), so the texture and the package outlive this step until
  // the units are gone.
  void TearDown() override {
    mpNormal->release();
    static_cast<cResource*>(mpPackage)->release();
    WaterFixture::TearDown();
  }
  // Each unit gets its own reference to both resources, so several units in one test can share
  // them. Assigning the pointer without addRef() would leave the unit using a reference that
  // TearDown releases before the unit is deleted.
  uFlatWater* water() {
    auto* w = make<uFlatWater>();
    mpNormal->addRef();
    w->mpNormalmapTex = mpNormal;
    mpPackage->addRef();
    w->mpShaderPackage = mpPackage;
    return w;
  }
  // The target has the same height as the eye, so the gaze stays level and y alone decides which
  // side of the surface the camera is on.
  void eyeAt(f32 y) {
    ZeMatrix::makeLookAt(mpCamera->mView, {200, y, -100}, {200, y, 1000}, ZeVector3(0, 1, 0));
  }
  ZeVector4 param(const uFlatWater* w, uFlatWater::Param p) const {
    return lighttest::vector(mCtx, w->getParamId(p));
  }
  // A parameter that was never recorded gives NaN instead of zero. Zero is an expected value in
  // the fog end test, so a missing parameter would pass there, while NaN fails its isfinite check.
  ZeVector4 nested(u32 id) const {
    const f32* v = lighttest::nestedParam(mCtx, id).asFloats();
    return v ? ZeVector4(v[0], v[1], v[2], v[3]) : ZeVector4(NAN, NAN, NAN, NAN);
  }
  // Keeps just the indexed draws, which are the surface grid; the filter quad is a CMD_DRAW and is
  // looked up apart from them.
  std::vector<lighttest::Item> strips() const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_DRAW_INDEXED) out.push_back(i);
    return out;
  }

  rTexture* mpNormal = nullptr;
  rShader* mpPackage = nullptr;
};

using watertest::expectNear;

TEST_F(FlatWater, ConstructionFromTheCameraAndTheScreen) {
  // The camera target and the back buffer size have to be set before water(), because construction
  // reads them: the height 20 comes from the target, and the image sizes from 640 by 360.
  mpCamera->mTargetPos = {10, 20, 30};
  mpRender->mBackBufferSize = {640, 360};
  uFlatWater* w = water();
  EXPECT_EQ(w->mConstructed, 1u);
  EXPECT_TRUE(w->mFog);
  EXPECT_EQ(w->mRenderType, 2u);
  EXPECT_EQ(w->getTransMode(), 1u);  // out of its own refraction image
  EXPECT_FLOAT_EQ(w->mPos.y, 20.0f);
  ASSERT_NE(w->mpSceneTex, nullptr);
  ASSERT_NE(w->mpDepthTex, nullptr);
  EXPECT_EQ(w->mpSceneTex->getWidth(), 640u);
  EXPECT_EQ(w->mpDepthTex->getHeight(), 360u);
  EXPECT_EQ(w->mpSceneTex->getFormat(), 28u);
  uFlatWater::Divide d;
  EXPECT_EQ(w->getDivideNum(&d)->mX, 16);
}

// Both counts are held to 1..96, each on its own: {150, 3} becomes 96 by 3 and {-2, 200} becomes 1
// by 96. The buffers are checked after every change, since they must follow the clamped counts and
// not the requested ones.
TEST_F(FlatWater, DivideNumClampsAndTheStripFillsItsBuffer) {
  struct Case {
    s32 mX, mZ, mWantX, mWantZ;
  };
  const Case cases[] = {{0, 50, 1, 50}, {150, 3, 96, 3}, {8, 4, 8, 4}, {-2, 200, 1, 96}};
  uFlatWater* w = water();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mX << " x " << c.mZ);
    w->setDivideNum({c.mX, c.mZ});
    uFlatWater::Divide d;
    w->getDivideNum(&d);
    EXPECT_EQ(d.mX, c.mWantX);
    EXPECT_EQ(d.mZ, c.mWantZ);
    // A grid of X by Z cells has one more vertex than cells each way: 8 by 4 gives 9 * 5 = 45
    // vertices, or 2520 bytes.
    const u32 n = u32(c.mWantX + 1) * u32(c.mWantZ + 1);
    EXPECT_EQ(w->mpVertexBuffer->getSize(), n * 56);
    EXPECT_EQ(w->mpIndexBuffer->getSize(), u32(c.mWantZ * (c.mWantX + 2) * 2) * 2);
    // Each row takes 2 * (X + 1) indices plus 2 that join it to the next. For 8 by 4 that is 4 *
    // 20 = 80 in the buffer, but the last row has nothing to join, so 78 are drawn.
    EXPECT_EQ(w->getIndexNum(), u32(2 * c.mWantZ * (c.mWantX + 2) - 2));
  }
  w->setDivideNum({8, 4});
  EXPECT_EQ(w->getIndexNum(), 78u);
  const auto* ix = static_cast<const u16*>(w->mpIndexBuffer->lock());
  ASSERT_NE(ix, nullptr);
  // Row 0 starts (0, 9); between rows (17, 9); the last row ends (35, 44)
  // and then the index 35 twice.
  EXPECT_EQ(ix[0], 0);
  EXPECT_EQ(ix[1], 9);
  // Index 17 ends row 0 and is repeated here, followed by 9, the first vertex of row 1. The
  // repeats make triangles without area, so one strip can cover all the rows.
  EXPECT_EQ(ix[18], 17);
  EXPECT_EQ(ix[19], 9);
  EXPECT_EQ(ix[76], 35);
  EXPECT_EQ(ix[77], 44);
  EXPECT_EQ(ix[78], 35);
  EXPECT_EQ(ix[79], 35);
  w->mpIndexBuffer->unlock();
  const auto* v = static_cast<const f32*>(w->mpVertexBuffer->lock(false));
  ASSERT_NE(v, nullptr);
  // Vertex 11 (row 1, column 2), written by hand: 56 bytes.
  const f32 want[14] = {0.25f, 0, 0.25f, 0.25f, 0.25f, 1, 0, 0, 0, 0, 1, 0, 1, 0};
  // Vertex 11 is 1 * 9 + 2, and its position is the cell fraction, 2 / 8 and 1 / 4, so the grid
  // spans a unit square that the world matrix scales to size.
  for (int k = 0; k < 14; ++k) EXPECT_FLOAT_EQ(v[11 * 14 + k], want[k]) << k;
  w->mpVertexBuffer->unlock();
}

TEST_F(FlatWater, TideTimerAndWorld) {
  uFlatWater* w = water();
  w->mPos = {100, 40, -50};
  w->mSize_X = 300;
  w->mSize_Z = 200;
  w->mTideAmp = 3;
  w->mTideFreq = 0.5f;
  // One move() adds 0.01, giving 0.5; times the frequency 0.5 that is 0.25 of a cycle, where the
  // sine is 1, so the height is 40 + 3 = 43.
  w->mTimer = 0.49f;
  w->move();  // timer 0.5: a quarter cycle, the tide at its top
  EXPECT_NEAR(w->mTimer, 0.5f, 1e-6f);
  EXPECT_NEAR(w->getTideHeight(), 43.0f, 1e-4f);
  expectNear(w->mWorld.m[0], {300, 0, 0, 0});
  expectNear(w->mWorld.m[2], {0, 0, 200, 0});
  expectNear(w->mWorld.m[3], {100, 43, -50, 1}, 1e-4f);
  eyeAt(500);
  w->draw(&mCtx);
  // The height handed to the shader lies 1 above the tide height of 43.
  EXPECT_NEAR(lighttest::scalarF32(mCtx, w->getParamId(uFlatWater::kHeight)), 44.0f, 1e-4f);

  // The timer wraps at 1800: 1799.995 + 0.01 leaves 0.005. The tolerance is wider here because an
  // f32 near 1800 has steps of about 0.0001.
  w->mTimer = 1799.995f;
  w->move();
  EXPECT_NEAR(w->mTimer, 0.005f, 1e-3f);
  w->mTideAmp = 0;
  w->move();
  EXPECT_FLOAT_EQ(w->getTideHeight(), 40.0f);
}

TEST_F(FlatWater, ValuesWrittenAndTheirEmptyRanges) {
  uFlatWater* w = water();
  w->mDeepColor = 0x80204060u;  // the alpha is not read
  w->mWaterFogColor = 0x80204060u;
  w->mRefractionScale = {2, 4, 0, 0};
  w->mFresnelFactor = 3;
  w->mFresnelBias = 0.25f;
  w->mWaterFogStart = 100;
  w->mWaterFogEnd = 600;
  w->mCausticsStart = 10;
  w->mCausticsEnd = 20;
  eyeAt(500);
  w->draw(&mCtx);
  expectNear(param(w, uFlatWater::kDeepColor), {0.1254902f, 0.2509804f, 0.3764706f, 0.003921569f});
  expectNear(param(w, uFlatWater::kFogColor), {0.1254902f, 0.2509804f, 0.3764706f, 128 / 255.0f});
  // The scale is written as reciprocals, 1 / 2 and 1 / 4, and the ranges below as a start with one
  // over the length: 1 / (600 - 100) = 0.002 and 1 / (20 - 10) = 0.1.
  expectNear(param(w, uFlatWater::kRefractionScale), {0.5f, 0.25f, 0, 0});
  expectNear(param(w, uFlatWater::kFogStartEnd), {100, 0.002f, 0, 0});
  expectNear(param(w, uFlatWater::kCausticsParameter), {1000, 0, 10, 0.1f});
  expectNear(lighttest::vector(mCtx, gQdFresnelFactor), {3, 0.25f, 16, 1});

  restartView(0);
  // Now the divisors are zero or negative: a scale of 0, a fog end equal to its start of 100 and a
  // caustics end of 5 before its start of 10. Zero is expected in place of each reciprocal; the
  // caustics start stays 10, while the fog start is written as 0 too.
  w->mRefractionScale = {0, 4, 0, 0};
  w->mWaterFogEnd = 100;
  w->mCausticsEnd = 5;
  w->mWaterFogColor = 0xFF000000u;
  w->draw(&mCtx);
  expectNear(param(w, uFlatWater::kRefractionScale), {0, 0.25f, 0, 0});
  expectNear(param(w, uFlatWater::kFogStartEnd), {0, 0, 0, 0});
  expectNear(param(w, uFlatWater::kCausticsParameter), {1000, 0, 10, 0});
}

// The refraction image keeps what lies beyond the surface from the eye, with
// the fog of the medium the rays cross.
TEST_F(FlatWater, RefractionPassBySide) {
  struct Case {
    const char* mpName;
    f32 mEyeY;
    ZeVector4 mClip, mFogFactor;
    bool mAirColour;
  };
  const f32 h = 100;
  // The clip plane leaves a margin of 10 past the surface: seen from above it keeps y up to 110,
  // from below y from 90. The first fog value is the eye's distance to the surface plus the fog
  // start, 200 + 50 = 250 above and 60 + 70 = 130 below; the third is one over the fog end. An eye
  // exactly at the height counts as above.
  const Case cases[] = {
      {"above", 300, {0, -1, 0, h + 10}, {300 - h + 50, 1, 1 / 2000.0f, 0}, false},
      {"at the height", 100, {0, -1, 0, h + 10}, {50, 1, 1 / 2000.0f, 0}, false},
      {"below", 40, {0, 1, 0, 10 - h}, {h - 40 + 70, 1, 1 / 5000.0f, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpName);
    uFlatWater* w = water();
    w->mPos = {0, h, 0};
    w->mWaterFogStart = 50;
    w->mWaterFogEnd = 2000;
    w->mAirFogStart = 70;
    w->mAirFogEnd = 5000;
    w->mAirFogColor = 0xFF102030u;
    eyeAt(c.mEyeY);
    restartView(0);
    w->drawRefraction(&mCtx, 3);
    const std::vector<lighttest::Pass> passes = lighttest::passesNamed(mCtx, "FlatWaterRefraction");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].mSubScene, 3u);
    const lighttest::Item* clear = passes[0].first(CMD_CLEAR);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->as<cTransClear>().mFlags, 7u);
    EXPECT_EQ(clear->as<cTransClear>().mColour, 0xFF000000u);
    EXPECT_EQ(clear->mGroup, 0u);
    EXPECT_EQ(clear->mOrder, 0x8000u);
    const lighttest::Item* copy = passes[0].first(CMD_COPY);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mGroup, 14u);  // END
    EXPECT_EQ(copy->mOrder, 0x8000u);
    const cTrans::PassState& s = mCtx.mState[1];
    EXPECT_EQ(s.getPassKind(), 2u);
    const f32* p = s.mStream.mClipPlane;
    expectNear({p[0], p[1], p[2], p[3]}, c.mClip);
    EXPECT_EQ(s.mStream.mClipFlags & 1, 0u);  // switched off again
    expectNear(nested(gQdFogFactor), c.mFogFactor);
    // From above the expected colour is the unit's initial water fog colour, as the case sets just
    // the air colour.
    const ZeVector4 fog = c.mAirColour ? ZeVector4(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1)
                                       : ZeVector4(0, 0x80 / 255.0f, 0x80 / 255.0f, 1);
    expectNear(nested(gQdFogColor), fog);
    EXPECT_EQ(lighttest::nestedParam(mCtx, gQdFogEnable).asU32(), 1u);
  }
}

TEST_F(FlatWater, RefractionFogEndZeroLeavesNoInfinity) {
  uFlatWater* w = water();
  w->mWaterFogEnd = 0;
  eyeAt(300);
  w->drawRefraction(&mCtx, 1);
  const ZeVector4 f = nested(gQdFogFactor);
  EXPECT_TRUE(std::isfinite(f.z));
  EXPECT_EQ(f.z, 0.0f);
}

// The sides drawn with the surface at 100 and the near plane at 10: both
// within twice the near plane, the top only well above, the underside and
// the filter only well below.
TEST_F(FlatWater, SidesByTheCameraHeight) {
  struct Case {
    f32 mEyeY;
    std::vector<u32> mRaster;
    bool mFilter;
  };
  // Twice the near plane is 20. At 119 the eye is 19 above the surface, so both sides are drawn;
  // at 121 it is 21 above and at 79 it is 21 below, which leaves one side each.
  const Case cases[] = {
      {119, {0x27C842A3u, 0x25D042A3u, 0x25D842A3u}, true},
      {121, {0x27C842A3u, 0x25D042A3u}, false},
      {79, {0x27C842A3u, 0x25D842A3u}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mEyeY);
    uFlatWater* w = water();
    w->mPos = {0, 100, 0};
    w->mFilterPriority = 6;
    mpCamera->mNearPlane = 10;
    eyeAt(c.mEyeY);
    restartView(0);
    // The sub-scene counter lives in the shared render object, so it is reset for each case; one
    // draw must then take exactly one.
    mpRender->resetSubScenes();
    w->draw(&mCtx);
    EXPECT_EQ(31 - mpRender->getEmptySubScene(), 1);
    std::vector<u32> raster;
    for (const lighttest::Item& i : strips()) {
      // Bit 28 is masked out, so the comparison does not depend on it. The order of the list
      // matters: the depth pass comes first, then the top before the underside.
      raster.push_back(i.as<cTrans::DrawHeader>().mDepthWord & ~(1u << 28));
      EXPECT_EQ(i.as<cTransDrawIndexed>().mTopologyCount,
                cTransTopologyCount(gpu::kTopologyTriangleStrip, w->getIndexNum()));
    }
    EXPECT_EQ(raster, c.mRaster);
    const std::vector<lighttest::Item> drawn = strips();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].mGroup, 2u);  // ZPASS
    for (size_t k = 1; k < drawn.size(); ++k) EXPECT_EQ(drawn[k].mGroup, 4u);  // SOLID
    const std::vector<const cTrans::DrawHeader*> quads = draws();
    ASSERT_EQ(quads.size(), c.mFilter ? 1u : 0u);
    if (c.mFilter) {
      EXPECT_EQ(quads[0]->mDepthWord & ~(1u << 28), 0x05C842A0u);
      EXPECT_EQ(quads[0]->mBlendWord, 0x02A20225u);
      EXPECT_EQ(selectedPass(), 2u);
      EXPECT_EQ(codes().back(), u32(CMD_COPY));  // back into the scene colour
      for (const lighttest::Item& i : lighttest::items(mCtx))
        if (i.mCode == CMD_DRAW) {
          EXPECT_EQ(i.mGroup, 12u);
          EXPECT_EQ(i.mOrder, 6u);
        }
      expectNear(param(w, uFlatWater::kFilterRange), {0, 0, 1600, 1600});
    }
  }
}

// Each input is taken away alone and put back before the next draw, so one missing input must be
// enough to stop the draw. The log is not restarted in between, which lets the two checks at the
// end cover all three draws.
TEST_F(FlatWater, NothingWithoutCameraNormalMapOrPackage) {
  uFlatWater* w = water();
  mpCameras->setViewportCamera(0, nullptr);
  w->draw(&mCtx);
  mpCameras->setViewportCamera(0, mpCamera);
  eyeAt(300);
  rTexture* normal = w->mpNormalmapTex;
  w->mpNormalmapTex = nullptr;
  w->draw(&mCtx);
  w->mpNormalmapTex = normal;
  rShader* package = w->mpShaderPackage;
  w->mpShaderPackage = nullptr;
  w->draw(&mCtx);
  w->mpShaderPackage = package;
  EXPECT_TRUE(strips().empty());
  EXPECT_TRUE(lighttest::passes(mCtx).empty());
}

}  // namespace
