// The ocean water: the grid of "Divide Num", the timer and world, the colour
// words, and the draw's values, its variation with the scene depth and the
// camera below the waves, on recorded logs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/camera/sCamera.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uOceanWater.h"
#include "tests/render/water/WaterTestSupport.h"

namespace {

// The fixture holds the normal map for the whole test, and each unit from sea() holds a further
// reference.
class OceanWater : public watertest::WaterFixture {
protected:
  void SetUp() override {
    WaterFixture::SetUp();
    // Must be set before a unit is made: a new unit takes this point as its position, as
    // PlacementTimerAndWorld checks.
    mpCamera->mTargetPos = {100, -150, 1540};
    mpNormal = new rTexture;
  }
  void TearDown() override {
    mpNormal->release();
    WaterFixture::TearDown();
  }
  uOceanWater* sea() {
    auto* w = make<uOceanWater>();
    mpNormal->addRef();
    w->mpNormalmapTex = mpNormal;
    return w;
  }
  // Looks level along +z, so the height alone varies, and starts a fresh recording. Just the view
  // matrix is written, so the draw's test against the waves follows the view.
  void eyeAt(f32 y) {
    ZeMatrix::makeLookAt(mpCamera->mView, {0, y, 0}, {0, y, 1000}, {0, 1, 0});
    restartView(0);
  }
  ZeVector4 param(u32 id) const { return lighttest::vector(mCtx, id); }
  u32 drawNum() const {
    u32 n = 0;
    for (const lighttest::Item& i : lighttest::items(mCtx)) n += i.mCode == CMD_DRAW_INDEXED;
    return n;
  }

  rTexture* mpNormal = nullptr;
};

void expectSea(const ZeVector4& got, const ZeVector4& want, f32 eps = 1e-6f) {
  EXPECT_TRUE(lighttest::near(got, want, eps)) << got << " want " << want;
}

// Both divisions are clamped to 1..96. A grid of x by z has (x + 1) * (z + 1) vertices of 56 bytes
// and a strip of 2 * (x + 2) * z - 2 indices: for 48 by 24 that is 68600 bytes and 2 * 50 * 24 - 2
// = 2398. The index buffer has room for one row more, 50 * 25 * 4 = 5000 bytes.
TEST_F(OceanWater, DivideNumClampsAndSizesTheGrid) {
  struct Case {
    s32 mX, mZ, mWantX, mWantZ;
    u32 mVertexBytes, mIndexBytes, mIndexNum;
  };
  const Case cases[] = {
      {120, -5, 96, 1, 97 * 2 * 56, 2 * 98 * 4, 2 * 98 - 2},
      {48, 24, 48, 24, 68600, 5000, 2398},
      {0, 200, 1, 96, 2 * 97 * 56, 97 * 3 * 4, 2 * 96 * 3 - 2},
      {1, 1, 1, 1, 4 * 56, 2 * 3 * 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mX << ", " << c.mZ);
    uOceanWater* w = sea();
    w->setDivideNum({c.mX, c.mZ});
    uOceanWater::Divide d;
    w->getDivideNum(&d);
    EXPECT_EQ(d.mX, c.mWantX);
    EXPECT_EQ(d.mZ, c.mWantZ);
    EXPECT_EQ(w->mpMeshVertexBuffer->getSize(), c.mVertexBytes);
    EXPECT_EQ(w->mpMeshIndexBuffer->getSize(), c.mIndexBytes);
    EXPECT_EQ(w->getIndexNum(), c.mIndexNum);
  }
  // The (48, 24) grid by hand: vertex (j 12, i 6) and the first row's link.
  uOceanWater* w = sea();
  w->setDivideNum({48, 24});
  const auto* v = static_cast<const f32*>(w->mpMeshVertexBuffer->lock(false));
  ASSERT_NE(v, nullptr);
  // The grid is a unit square, so the vertex lies at 12 / 48 = 0.25 and 6 / 24 = 0.25. These
  // values are exact in binary, which allows comparing the 14 floats byte by byte.
  const f32 want[14] = {0.25f, 0, 0.25f, 0.25f, 0.25f, 1, 0, 0, 0, 0, 1, 0, 1, 0};
  EXPECT_EQ(std::memcmp(v + (6 * 49 + 12) * 14, want, sizeof want), 0);
  w->mpMeshVertexBuffer->unlock();
  const auto* ix = static_cast<const u16*>(w->mpMeshIndexBuffer->lock());
  ASSERT_NE(ix, nullptr);
  // A row takes 2 * 49 = 98 entries and a link of 2, so row 1 starts at entry 100. The last row
  // has no link, hence the strip ends on the grid's last vertex, 24 * 49 + 48 = 1224.
  EXPECT_EQ(ix[97], 49 + 48);  // the last pair of row 0
  EXPECT_EQ(ix[98], 49 + 48);  // the link: the next row's end, then its start
  EXPECT_EQ(ix[99], 49);
  EXPECT_EQ(ix[100], 49);
  EXPECT_EQ(ix[2397], 24 * 49 + 48);
  w->mpMeshIndexBuffer->unlock();
}

TEST_F(OceanWater, PlacementTimerAndWorld) {
  uOceanWater* w = sea();
  // The corner, not the centre, at the camera's target.
  EXPECT_FLOAT_EQ(w->mPos.z, 1540.0f);
  EXPECT_FLOAT_EQ(w->mPos.y, -150.0f);
  // The timer gains 0.01 per unit of mDeltaTime and wraps at 1800: 1799.995 + 0.01 leaves 0.005.
  // Floats near 1800 are about 0.0001 apart, hence the wide tolerance. Below, 3 + 2 * 0.01 = 3.02.
  w->mTimer = 1799.995f;
  w->mDeltaTime = 1.0f;
  w->mSize_X = 20000;
  w->mSize_Z = 10000;
  w->move();
  EXPECT_NEAR(w->mTimer, 0.005f, 1e-3f);
  w->mDeltaTime = 2.0f;
  w->mTimer = 3.0f;
  w->move();
  EXPECT_FLOAT_EQ(w->mTimer, 3.02f);
  // The sizes scale the unit grid and the position goes in the last row, so the sea extends from
  // mPos towards +x and +z.
  EXPECT_FLOAT_EQ(w->mWorld.m[0].x, 20000);
  EXPECT_FLOAT_EQ(w->mWorld.m[1].y, 1);
  EXPECT_FLOAT_EQ(w->mWorld.m[2].z, 10000);
  expectSea(w->mWorld.m[3], {100, -150, 1540, 1});
  // The bytes 0A, 3C and 5A are 10, 60 and 90, each divided by 255. The fourth component is 1 /
  // 255 for both words, whatever their top byte.
  expectSea(uOceanWater::colourOf(0xFF0A3C5Au), {0.0392157f, 0.2352941f, 0.3529412f, 0.003921569f});
  expectSea(uOceanWater::colourOf(0x20000010u), {0, 0, 0.0627451f, 0.003921569f});  // alpha not read
}

// The depth switch must change the blend word, the shader variation, the bound depth texture and
// the shader's flag together. The other values are the same in both rounds.
TEST_F(OceanWater, DrawValuesAndTheDepthVariation) {
  for (bool depth : {false, true}) {
    SCOPED_TRACE(depth);
    uOceanWater* w = sea();
    w->mDepthEnable = depth;
    w->move();
    eyeAt(100);
    mCtx.setReferenceTexture(mpScene);
    w->draw(&mCtx);
    ASSERT_EQ(drawNum(), 1u);
    const std::vector<lighttest::Item> all = lighttest::items(mCtx);
    const lighttest::Item& d = all.back();
    EXPECT_EQ(d.mGroup, 7u);
    EXPECT_EQ(d.mOrder, 0x08000u);
    const auto& draw = d.as<cTransDrawIndexed>();
    EXPECT_EQ(draw.mTopologyCount >> 8, w->getIndexNum());
    EXPECT_EQ(draw.mBlendWord, depth ? uOceanWater::kDepthBlendWord : cTrans::kDefaultBlendWord);
    EXPECT_EQ(draw.mDepthWord & ~(1u << 28), cTrans::kDefaultDepthWord);
    EXPECT_EQ(selectedVariation(), depth ? 1u : 0u);
    EXPECT_EQ(boundView(w->getParamId(uOceanWater::kZBufferSampler)) != nullptr, depth);
    // The camera's near and far planes travel in the first two components.
    expectSea(param(w->getParamId(uOceanWater::kTransparency)),
               {mpCamera->mNearPlane, mpCamera->mFarPlane, 1000.0f, 0});
    expectSea(param(gQdScreen), {1280, 720, 1.0f / 1280, 1.0f / 720});
    expectSea(param(w->getParamId(uOceanWater::kDeepColor)), {0, 0, 0.0627451f, 0.003921569f});
    expectSea(param(gQdFresnelFactor), {0, 0, 16, 1});
    EXPECT_EQ(lighttest::scalar(mCtx, w->getParamId(uOceanWater::kDepthEnableParam)), depth ? 1u : 0u);
    EXPECT_EQ(lighttest::scalar(mCtx, gQdFogEnable), 1u);
  }
}

// The height test skips just the draw call, so the parameters are still set. A missing normal map
// or camera ends the draw before anything is recorded.
TEST_F(OceanWater, BelowTheWavesOrWithoutNormalMapNoDraw) {
  uOceanWater* w = sea();
  w->mPos = {0, -150, 0};
  w->mWaveAmp = 0.5f;
  w->move();
  // -150 - 100 = -250 against the eye plus the near plane.
  const f32 nearPlane = mpCamera->mNearPlane;
  // The draw needs the eye's height plus the near plane to exceed -250. This eye gives -251 and is
  // skipped; the one further down gives -249 and draws.
  eyeAt(-250 - nearPlane - 1);
  w->draw(&mCtx);
  EXPECT_EQ(drawNum(), 0u);
  EXPECT_FLOAT_EQ(lighttest::scalarF32(mCtx, w->getParamId(uOceanWater::kTime)), w->mTimer);  // set all the same
  eyeAt(-250 - nearPlane + 1);
  w->draw(&mCtx);
  EXPECT_EQ(drawNum(), 1u);

  eyeAt(100);
  // Gives up the unit's reference; the fixture's keeps the texture alive, so it can be attached
  // again below.
  w->mpNormalmapTex->release();
  w->mpNormalmapTex = nullptr;
  w->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  mpNormal->addRef();
  w->mpNormalmapTex = mpNormal;
  mpCameras->setViewportCamera(0, nullptr);
  // The previous draw recorded nothing, so the same log still shows whether this one does.
  w->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  // Puts the camera back so that the teardown finds the viewport as the setup left it.
  mpCameras->setViewportCamera(0, mpCamera);
}

}  // namespace
