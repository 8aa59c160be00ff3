// The interactive water: its targets and surface grid, the angle property,
// the move's pass lists (flow shift, rain, edge waves, the full list), and
// the draw on recorded logs: the init frame, the update's targets in order,
// the camera below the plane, the map passes and their footprint culling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/unit/QuatOfRotation.h"
#include "render/camera/sCamera.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uInteractiveWater.h"
#include "tests/render/water/WaterTestSupport.h"

namespace {

// The draw words pack two values: the topology in the low 8 bits and the count in the 24 bits
// above, so a strip of 33280 indices reads back as kGpu topology and 33280.
u32 topologyOf(u32 word) { return word & 0xFF; }
u32 countOf(u32 word) { return word >> 8; }

// The fixture keeps one reference to the shader package and one to the mask for the length of a
// test. Units made by water() get references of their own, so a test may drop a unit's mask
// without destroying the one the next unit needs.
class InteractiveWater : public watertest::WaterFixture {
protected:
  void SetUp() override {
    WaterFixture::SetUp();
    mpShaderPackage = new rShader;
    mpMask = new rTexture;
  }
  // Gives up the fixture's own references before the base tears down the rest; those taken in
  // water() are separate.
  void TearDown() override {
    static_cast<cResource*>(mpShaderPackage)->release();
    mpMask->release();
    WaterFixture::TearDown();
  }
  // A unit with its package and mask, moving, at height 35.
  uInteractiveWater* water() {
    // Each addRef pays for the pointer stored on the line after it. WhatTheDrawSkips relies on
    // that when it releases the unit's mask and clears the field.
    auto* w = make<uInteractiveWater>();
    mpShaderPackage->addRef();
    w->mpShader = mpShaderPackage;
    mpMask->addRef();
    w->mpMaskTexture = mpMask;
    w->mPos = {0, 35, 0};
    // The draw records the update pass just for a unit in this state: the "not moving" case puts
    // it back to kStateInit and the update disappears from the log.
    w->setState(cUnit::kStateActive);
    return w;
  }
  // Places the eye and starts a fresh recording, so whatever a test reads afterwards comes from
  // the draws that follow this call. The view matrix and mCameraPos are written together and must
  // agree. The camera's view has to be built before setView copies the same view into the scene
  // pass.
  void lookFrom(const ZeVector3& eye, const ZeVector3& target) {
    ZeMatrix::makeLookAt(mpCamera->mView, eye, target, ZeVector3(0, 1, 0));
    mpCamera->mCameraPos = eye;
    // The scene pass sees through the same camera.
    ZeMatrix proj;
    // The aspect of 16 / 9 matches the 1280 x 720 viewport given to setView below.
    ZeMatrix::makePerspective(proj, mpCamera->mNearPlane, mpCamera->mFarPlane, 1.0f, 16.0f / 9.0f);
    restartView(0);
    setView(mpCamera->mView, proj, {0, 0, 1280, 720}, true);
  }
  // The pass's targets and draws in recording order: "T:<name>", "clear",
  // "strip 4", "list 6" (a trailing "+" for alpha blending).
  std::vector<std::string> script(const lighttest::Pass& p, const uInteractiveWater* w) const {
    // Targets are recognised by comparing the recorded view with the view of mip and slice (0, 0)
    // of each of the unit's textures. A target that matches none of them comes out as "T:?", so an
    // unexpected one fails the comparison instead of vanishing.
    const std::pair<const cTrans::Texture*, const char*> names[] = {
        {w->mpHeightTemp, "HT"}, {w->mpVelocityTemp, "VT"}, {w->mpForceMap, "F"}, {w->mpHeightMap, "H"},
        {w->mpVelocityMap, "V"}, {w->mpNormalMap, "N"}};
    std::vector<std::string> out;
    for (const lighttest::Item& i : p.mItems) {
      if (i.mCode == CMD_TARGET) {
        std::string name = "?";
        for (const auto& [t, n] : names)
          if (t && i.as<cTransTarget>().mpView[0] == t->getRTView(0, 0)) name = n;
        out.push_back("T:" + name);
      } else if (i.mCode == CMD_CLEAR) {
        out.push_back("clear");
      } else if (i.mCode == CMD_DRAW) {
        const auto& d = i.as<cTransDraw>();
        // Commands other than targets, clears and plain draws are passed over. The number is the
        // vertex count: three rain splats of two triangles give "list 18", a full-screen quad
        // gives "strip 4".
        const bool strip = topologyOf(d.mTopologyCount) == gpu::kTopologyTriangleStrip;
        out.push_back(std::string(strip ? "strip " : "list ") + std::to_string(countOf(d.mTopologyCount)) +
                      (d.mBlendWord == uInteractiveWater::kSplatBlendWord ? "+" : ""));
      }
    }
    return out;
  }

  rShader* mpShaderPackage = nullptr;
  rTexture* mpMask = nullptr;
};

// The grid has 129 x 129 vertices of 24 bytes, which makes 399384 bytes. Its index strip has 128
// rows of 260 u16 entries, 258 for the zigzag and 2 for the link, which makes 33280 entries or
// 66560 bytes.
TEST_F(InteractiveWater, TargetsAndSurfaceGrid) {
  uInteractiveWater* w = water();
  EXPECT_TRUE(w->isKindOf(&uWater::DTI));
  EXPECT_EQ(w->getTransMode(), 1u);
  struct Target {
    cTrans::Texture* mpTex;
    u32 mFormat;
  };
  const Target targets[] = {{w->mpHeightMap, gpu::kFormatR32Float},         {w->mpVelocityMap, gpu::kFormatR32Float},
                            {w->mpHeightTemp, gpu::kFormatR32Float},        {w->mpVelocityTemp, gpu::kFormatR32Float},
                            {w->mpForceMap, gpu::kFormatR8G8B8A8Unorm},     {w->mpNormalMap, gpu::kFormatR8G8B8A8Unorm},
                            {w->mpReflectionMap, gpu::kFormatR8G8B8A8Unorm}, {w->mpRefractionMap, gpu::kFormatR8G8B8A8Unorm},
                            {w->mpDepthMap, gpu::kFormatR32Float}};
  for (const Target& t : targets) {
    ASSERT_NE(t.mpTex, nullptr);
    EXPECT_EQ(t.mpTex->getWidth(), 512u);
    EXPECT_EQ(t.mpTex->getHeight(), 512u);
    EXPECT_EQ(t.mpTex->getFormat(), t.mFormat);
  }
  EXPECT_NE(w->mpHeightTemp, w->mpVelocityTemp);

  ASSERT_EQ(w->mpMeshVertexBuffer->getSize(), 399384u);
  ASSERT_EQ(w->mpMeshIndexBuffer->getSize(), 66560u);
  const auto* v = static_cast<const u8*>(w->mpMeshVertexBuffer->lock(false));
  ASSERT_NE(v, nullptr);
  // mJ counts along x and mI along z. mColour stands for four equal bytes, the edge weight scaled
  // to 0..255.
  struct Vertex {
    u32 mJ, mI;
    f32 mX, mZ, mU;
    u8 mColour;
  };
  // Neighbouring vertices are 2000 / 128 = 15.625 apart, starting from -1000. Column 20 therefore
  // lies at 20 * 15.625 - 1000 = -687.5 with u = 20 / 128 = 0.15625, and its weight of 0.5 is
  // 127.5, cut to 127. Vertices on the border have weight 0, the centre has 255.
  const Vertex vertices[] = {{20, 64, -687.5f, 0, 0.15625f, 127},  // edge weight 0.5
                             {64, 64, 0, 0, 0.5f, 255},
                             {0, 0, -1000, -1000, 0, 0},
                             {128, 40, 1000, -375, 1, 0}};
  for (const Vertex& c : vertices) {
    SCOPED_TRACE(testing::Message() << c.mJ << ", " << c.mI);
    // Rows are stored one after the other, 129 vertices each. Within the 24 bytes the position
    // takes 0 to 11, the colour 12 to 15 and the texture coordinates 16 to 23, hence the two
    // separate copies around the colour.
    const u8* at = v + (129 * c.mI + c.mJ) * 24;
    f32 f[6];
    std::memcpy(f, at, 12);
    std::memcpy(f + 3, at + 16, 8);
    EXPECT_FLOAT_EQ(f[0], c.mX);
    EXPECT_FLOAT_EQ(f[1], 0.0f);
    EXPECT_FLOAT_EQ(f[2], c.mZ);
    EXPECT_FLOAT_EQ(f[3], c.mU);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(at[12 + k], c.mColour);
  }
  w->mpMeshVertexBuffer->unlock();
  const auto* ix = static_cast<const u16*>(w->mpMeshIndexBuffer->lock());
  ASSERT_NE(ix, nullptr);
  // Row 0: (0, 129), (1, 130) ... then the link (257, 129); row 1 starts at 129.
  EXPECT_EQ(ix[0], 0u);
  // Even entries walk the upper row and odd ones the lower, so ix[257] is the lower row's last
  // vertex, 129 + 128 = 257. Repeating it and then the next row's first vertex makes triangles of
  // no area, which lets one strip cover the whole grid.
  EXPECT_EQ(ix[1], 129u);
  EXPECT_EQ(ix[257], 257u);
  EXPECT_EQ(ix[258], 257u);
  EXPECT_EQ(ix[259], 129u);
  EXPECT_EQ(ix[260], 129u);
  EXPECT_EQ(ix[33279], 128u * 129);  // the last link: the last row's first vertex
  w->mpMeshIndexBuffer->unlock();
}

TEST_F(InteractiveWater, AngleReadsBack) {
  uInteractiveWater* w = water();
  // The last two angles turn about three axes at once with mixed signs, so a setAngle and getAngle
  // that disagreed on the order of the rotations would not read back. Each angle stays within half
  // a turn, where the value read can be compared directly.
  const ZeVector3 angles[] = {{0, 1.5707964f, 0}, {0.3f, -0.7f, 0.2f}, {-1.2f, 2.5f, -3.0f}};
  for (const ZeVector3& a : angles) {
    w->setAngle(a);
    ZeVector3 back;
    w->getAngle(&back);
    EXPECT_NEAR(back.x, a.x, 1e-5f);
    EXPECT_NEAR(back.y, a.y, 1e-5f);
    EXPECT_NEAR(back.z, a.z, 1e-5f);
  }
  // Yaw of a quarter turn takes +Z onto +X.
  w->setAngle({0, 1.5707964f, 0});
  ZeMatrix r = ZeMatrix::identity();
  rotationRowsOfQuat(w->mQuat, r);
  const ZeVector3 z = r.transformVector({0, 0, 1});
  EXPECT_NEAR(z.x, 1.0f, 1e-6f);
  EXPECT_NEAR(z.z, 0.0f, 1e-6f);
}

// The first move builds just the quads of the init frame, in lists A and B. From the second move
// on the step's lists are there too, even though no draw came between, and the flow is applied to
// B and D.
TEST_F(InteractiveWater, FirstMoveBuildsTheInitQuadsThenTheFlowShiftsBAndD) {
  uInteractiveWater* w = water();
  w->mScale = {0.14f, 1, 0.14f};
  w->mFlow = {0.25f, 0, 0, 0};
  w->move();
  EXPECT_TRUE(w->isInitPending());
  // mCount counts triangles, so 2 is one quad of four strip vertices. mStart is the list's first
  // vertex in the array that getPassVertices returns for all lists.
  EXPECT_EQ(w->getList(uInteractiveWater::kListA).mCount, 2u);
  EXPECT_EQ(w->getList(uInteractiveWater::kListB).mCount, 2u);
  for (auto n : {uInteractiveWater::kListC, uInteractiveWater::kListD, uInteractiveWater::kListE,
                 uInteractiveWater::kListF})
    EXPECT_EQ(w->getList(n).mCount, 0u);
  EXPECT_EQ(w->getPassVertices()[w->getList(uInteractiveWater::kListB).mStart].x, -1.0f);  // no shift yet
  // A patch of 280 x 280 around its centre.
  EXPECT_NEAR(w->mBoundsMax.x - w->mBoundsMin.x, 280.0f, 1e-3f);
  // The grid spans 2000 units before scaling, and 2000 * 0.14 = 280.
  EXPECT_NEAR(w->mBoundsMax.z - w->mBoundsMin.z, 280.0f, 1e-3f);
  EXPECT_NEAR(w->mBoundsMax.y - w->mBoundsMin.y, 0.01f, 1e-4f);

  w->move();
  const uInteractiveWater::QuadVertex* v = w->getPassVertices();
  for (auto n : {uInteractiveWater::kListA, uInteractiveWater::kListB, uInteractiveWater::kListC,
                 uInteractiveWater::kListD, uInteractiveWater::kListF, uInteractiveWater::kListG,
                 uInteractiveWater::kListH}) {
    // A flow of 0.25 moves the shifted quads from -1..1 to -0.75..1.25 in x. As the texture
    // coordinates stay at 0..1, the image itself is displaced by the flow.
    const bool shifted = n == uInteractiveWater::kListB || n == uInteractiveWater::kListD;
    const uInteractiveWater::QuadVertex* q = v + w->getList(n).mStart;
    SCOPED_TRACE(n);
    EXPECT_EQ(w->getList(n).mCount, 2u);
    EXPECT_FLOAT_EQ(q[0].x, shifted ? -0.75f : -1.0f);
    EXPECT_FLOAT_EQ(q[3].x, shifted ? 1.25f : 1.0f);
    EXPECT_FLOAT_EQ(q[3].u, 1.0f);  // the texture coordinates stay
    EXPECT_FLOAT_EQ(q[3].v, 1.0f);
  }
  EXPECT_FALSE(w->hasDisturbances());
  EXPECT_EQ(w->getList(uInteractiveWater::kListE).mCount, 0u);
}

// Replays the generator to predict the drops. The state is put back before the unit is made, so
// the test also requires that neither making the unit nor its first move takes a word from the
// shared generator.
TEST_F(InteractiveWater, RainDropsFromTheSharedGenerator) {
  const u32 start[4] = {11, 22, 33, 44};
  ZeRandom::setState(start);
  u32 words[6];
  ZeRandom::next(words, 6);
  ZeRandom::setState(start);
  uInteractiveWater* w = water();
  w->move();
  w->mDestinyOfRain = 3;
  w->move();
  const uInteractiveWater::List e = w->getList(uInteractiveWater::kListE);
  ASSERT_EQ(e.mCount, 6u);  // two triangles a drop
  for (u32 k = 0; k < 3; ++k) {
    // Each drop takes two words, x first and then y. The remainder by 256 leaves 0..255, and
    // dividing by 128 and subtracting 1 maps that to -1..0.9921875. A word of 192 would land at
    // 0.5.
    const f32 x = f32((words[2 * k] & 0x7FFFFFFF) % 256) / 128.0f - 1.0f;
    const f32 y = f32((words[2 * k + 1] & 0x7FFFFFFF) % 256) / 128.0f - 1.0f;
    // A drop has six vertices, being a triangle list. Vertex 0 is the corner at smaller x and
    // larger y, vertex 5 has the larger x. The half width is 1 / 256, and z carries the drop's
    // strength of 0.2.
    const uInteractiveWater::QuadVertex* q = w->getPassVertices() + e.mStart + 6 * k;
    EXPECT_FLOAT_EQ(q[0].x, x - 0.00390625f);
    EXPECT_FLOAT_EQ(q[0].y, y + 0.00390625f);
    EXPECT_FLOAT_EQ(q[5].x, x + 0.00390625f);
    EXPECT_FLOAT_EQ(q[0].z, 0.2f);
  }
  // A word of 300 lands at -0.65625.
  uInteractiveWater::QuadVertex quad[6];
  // The arguments are the centre x and y, the half size and the strength. The word gives 300 % 256
  // = 44 and 44 / 128 - 1 = -0.65625; less the half size of 0.5, the first corner is at -1.15625.
  uInteractiveWater::makeDisturbanceQuad({f32(300 % 256) / 128.0f - 1.0f, 0, 0.5f, 0.7f}, quad);
  EXPECT_FLOAT_EQ(quad[0].x, -1.15625f);
  EXPECT_FLOAT_EQ(quad[4].z, 0.7f);
  EXPECT_FLOAT_EQ(quad[4].v, 1.0f);
}

// The list holds 512 records, but 600 drops still take their 1200 words. The number of words drawn
// thus depends on the rain setting alone and not on how many drops found room, which keeps other
// users of the shared generator in step.
TEST_F(InteractiveWater, FullListDropsRecordsButDrawsEveryWord) {
  uInteractiveWater* w = water();
  w->move();
  w->mDestinyOfRain = 600;
  w->mWaveHeight = 1.0f;
  u32 before[4], after[4], expected[4];
  ZeRandom::getState(before);
  w->move();
  ZeRandom::getState(after);
  ZeRandom::setState(before);
  // Running the generator 1200 words on from the saved state gives the state the move must have
  // left behind.
  std::vector<u32> burn(1200);
  ZeRandom::next(burn.data(), 1200);
  ZeRandom::getState(expected);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], expected[i]);
  const uInteractiveWater::List e = w->getList(uInteractiveWater::kListE);
  ASSERT_EQ(e.mCount, 2u * 512);
  // Only rain: the edge waves found the list full.
  const uInteractiveWater::QuadVertex* q = w->getPassVertices() + e.mStart;
  // The strength tells rain from waves: 0.2 in every one of the 512 records means that no edge
  // wave pushed a drop out.
  for (u32 k = 0; k < 512; ++k) ASSERT_FLOAT_EQ(q[6 * k].z, 0.2f) << k;
  EXPECT_EQ(w->getDisturbanceNum(), 0u);  // emptied every frame
}

// A wave height above 0 adds 32 splats, 64 triangles, around the border. Splats 0 and 4 lie on the
// same edge, 0.25 apart, and splat 5 is on the next one, so consecutive splats go round the edges.
// The height is multiplied by the sine of a phase that runs with the frame counter.
TEST_F(InteractiveWater, EdgeWavePhases) {
  struct Case {
    u32 mFrame;  // the counter after the move
    f32 mHeight;
    u32 mSplat;  // index among the 32 splats
    f32 mCentre[2], mPhase;
  };
  // The phase is the counter modulo the splat's period, times pi over its divisor, plus 13 per
  // edge. Splat 0 at frame 40: 40 % 32 = 8, and 8 * pi / 16 = 1.5708. Splat 4: 40 * pi / 56 =
  // 2.2440. Splat 31 is on the fourth edge, so at frame 0 its offset of 3 * 13 = 39 is all that
  // remains.
  const Case cases[] = {
      {40, 2.0f, 0, {-1, 0.99f}, 1.5707963f},          // period 32, divisor 16
      {40, 2.0f, 4, {-0.75f, 0.99f}, 2.2439946f},      // period 113, divisor 56
      {40, 2.0f, 5, {0.99f, -0.75f}, 2.2439946f + 13},  // the right edge, 13 further
      {0, 2.0f, 31, {-0.99f, 0.75f}, 39},               // the wrap: every phase back to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mSplat);
    // A new unit for each case, with one move to get past the init quads, which carry no splats.
    uInteractiveWater* w = water();
    w->move();
    w->mWaveHeight = c.mHeight;
    // Sets the counter one frame before the wanted one, because the move advances it first. Frame
    // 40 starts from 39, and frame 0 starts from 65535, so that case also covers the 16-bit wrap.
    w->mFrameCount = (c.mFrame + 65535) & 0xFFFF;
    w->move();
    ASSERT_EQ(w->mFrameCount, c.mFrame);
    const uInteractiveWater::List e = w->getList(uInteractiveWater::kListE);
    ASSERT_EQ(e.mCount, 64u);
    const uInteractiveWater::QuadVertex* q = w->getPassVertices() + e.mStart + 6 * c.mSplat;
    // An edge splat has a half size of 0.1, and vertex 0 is again the corner at smaller x and
    // larger y.
    EXPECT_NEAR(q[0].x, c.mCentre[0] - 0.1f, 1e-6f);
    EXPECT_NEAR(q[0].y, c.mCentre[1] + 0.1f, 1e-6f);
    EXPECT_NEAR(q[0].z, c.mHeight * std::sin(c.mPhase), 1e-5f);
  }
  uInteractiveWater* w = water();
  w->move();
  w->mWaveHeight = -1.0f;  // as 0
  w->move();
  EXPECT_FALSE(w->hasDisturbances());
}

// Follows one unit over two frames. The first draw fills the height and velocity maps, clears the
// pending flag and leaves the surface out; the second runs the whole step and then draws the
// surface.
TEST_F(InteractiveWater, InitFrameThenTheUpdateInOrder) {
  uInteractiveWater* w = water();
  w->mScale = {0.14f, 2, 0.14f};
  w->mDestinyOfRain = 3;
  lookFrom({0, 300, -600}, {0, 35, 0});
  w->move();
  // Starting the sub scene numbers afresh makes them predictable: the frame's first pass gets 28
  // and its third 30.
  mpRender->resetSubScenes();
  w->draw(&mCtx);
  EXPECT_FALSE(w->isInitPending());
  std::vector<lighttest::Pass> p = lighttest::passes(mCtx);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].mName, "IWaterInit");
  EXPECT_EQ(p[1].mName, "IWaterReflaction");
  EXPECT_EQ(p[2].mName, "IWaterReflection");
  EXPECT_EQ(p[0].mSubScene, 28u);
  EXPECT_EQ(p[2].mSubScene, 30u);
  EXPECT_EQ(script(p[0], w), (std::vector<std::string>{"T:H", "strip 4", "T:V", "strip 4"}));
  EXPECT_EQ(lighttest::items(mCtx).back().mCode, CMD_PASS);  // no surface

  lookFrom({0, 300, -600}, {0, 35, 0});
  w->move();
  mpRender->resetSubScenes();
  w->draw(&mCtx);
  p = lighttest::passes(mCtx);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].mName, "IWaterUpdate");
  EXPECT_EQ(p[1].mName, "IWaterReflaction");
  // Both temporaries and the force map are written before the lasting height and velocity maps,
  // and the normal map comes last. The seven strips match the seven quad lists A to D and F to H.
  // The splats are list E: 3 drops * 6 vertices = 18. The force map is cleared before them, as
  // last frame's splats would otherwise stay in it.
  const std::vector<std::string> update = {"T:HT", "strip 4", "strip 4", "T:VT", "strip 4", "strip 4", "T:F", "clear",
                                           "list 18+", "T:H", "strip 4", "T:V", "strip 4", "T:N", "strip 4"};
  EXPECT_EQ(script(p[0], w), update);
  const lighttest::Item* first = p[0].first(CMD_DRAW);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mOrder, 0x08000u);
  EXPECT_EQ(first->mGroup, 0u);
  EXPECT_EQ(first->as<cTransDraw>().mDepthWord & 3, 0u);  // no depth test or write
  const cTransClear& clear = p[0].first(CMD_CLEAR)->as<cTransClear>();
  EXPECT_EQ(clear.mFlags, 4u);
  EXPECT_EQ(clear.mColour, 0u);
  // The surface: one strip of every index, in phase 7.
  const std::vector<lighttest::Item> all = lighttest::items(mCtx);
  const lighttest::Item& last = all.back();
  ASSERT_EQ(last.mCode, CMD_DRAW_INDEXED);
  EXPECT_EQ(last.mGroup, 7u);
  EXPECT_EQ(last.mOrder, 0x08000u);
  // 33280 is the whole index buffer, 66560 bytes of 2 bytes each, so the surface goes out in a
  // single draw.
  EXPECT_EQ(countOf(last.as<cTransDrawIndexed>().mTopologyCount), 33280u);
  EXPECT_EQ(last.as<cTransDrawIndexed>().mBlendWord, uInteractiveWater::kSplatBlendWord);
  // The step's constants, in a recording of its own.
  lookFrom({0, 300, -600}, {0, 35, 0});
  w->drawUpdate(&mCtx, 3);
  EXPECT_FLOAT_EQ(lighttest::nestedParam(mCtx, uInteractiveWater::sParam[uInteractiveWater::kMaxAmplitude]).asF32(),
                  1024.0f);
  EXPECT_FLOAT_EQ(lighttest::nestedParam(mCtx, uInteractiveWater::sParam[uInteractiveWater::kMaxVelocity]).asF32(),
                  1024.0f);
  const f32* size = lighttest::nestedParam(mCtx, uInteractiveWater::sParam[uInteractiveWater::kMeshSize]).asFloats();
  ASSERT_NE(size, nullptr);
  // The mesh size is the scaled half extent, 1000 * 0.14 = 140, and not the full 280.
  EXPECT_FLOAT_EQ(size[0], 140.0f);
  EXPECT_FLOAT_EQ(size[1], 140.0f);
}

// Each case changes one condition against "above". The eye must be strictly higher than the water
// at 35 for the map passes and the surface, while the update goes on without them. Distance drops
// the update and both maps but keeps the surface. Without a mask nothing is drawn.
TEST_F(InteractiveWater, WhatTheDrawSkips) {
  struct Case {
    const char* mpName;
    f32 mEyeY;
    bool mMoving, mMask, mNear;
    std::vector<std::string> mPasses;
    bool mSurface;
  };
  const Case cases[] = {
      {"above", 300, true, true, true, {"IWaterUpdate", "IWaterReflaction", "IWaterReflection"}, true},
      {"at the plane", 35, true, true, true, {"IWaterUpdate"}, false},
      {"below", -50, true, true, true, {"IWaterUpdate"}, false},
      {"not moving", 300, false, true, true, {"IWaterReflaction", "IWaterReflection"}, true},
      {"beyond the limit", 300, true, true, false, {}, true},
      {"no mask", 300, true, false, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpName);
    uInteractiveWater* w = water();
    w->move();
    // The init frame has to be drawn first, since it records a pass of its own and no surface,
    // which would hide what the cases compare.
    w->draw(&mCtx);  // the init frame
    ASSERT_FALSE(w->isInitPending());
    w->move();
    // The state changes after the move, so the step's lists are already built and it is the draw
    // that leaves the update out.
    if (!c.mMoving) w->setState(cUnit::kStateInit);
    if (!c.mMask) {
      // Drops the reference that water() gave the unit. The field must then be cleared, as it no
      // longer stands for a reference.
      w->mpMaskTexture->release();
      w->mpMaskTexture = nullptr;
    }
    // The eye is 600 or more away from the water, far beyond a limit of 10.
    if (!c.mNear) w->mUpdateLimitDistance = 10.0f;
    lookFrom({0, c.mEyeY, -600}, {0, c.mEyeY, 0});
    w->draw(&mCtx);
    std::vector<std::string> names;
    for (const lighttest::Pass& p : lighttest::passes(mCtx)) names.push_back(p.mName);
    EXPECT_EQ(names, c.mPasses);
    bool surface = false;
    // An indexed draw can stand for the surface here, because the quads and splats of the passes
    // are recorded as plain draws.
    for (const lighttest::Item& i : lighttest::items(mCtx)) surface |= i.mCode == CMD_DRAW_INDEXED;
    EXPECT_EQ(surface, c.mSurface);
  }
}

// Runs each map pass alone and examines the nested state it set up: projection, clip plane,
// target, clear and view.
TEST_F(InteractiveWater, MapPassFrames) {
  uInteractiveWater* w = water();
  w->mWaterMapScale = 0.5f;
  w->move();
  lookFrom({0, 300, -600}, {0, 35, 0});
  // The scene's projection is kept for comparison. A map scale of 0.5 halves its x and y terms, so
  // the map shows more than the screen does, and the depth term stays as it was.
  const ZeMatrix proj = mCtx.getState()->mProj;
  for (bool reflection : {false, true}) {
    SCOPED_TRACE(reflection);
    lookFrom({0, 300, -600}, {0, 35, 0});
    const u32 flags = mCtx.getState()->mPassFlags;
    if (reflection)
      w->drawReflection(&mCtx, 5);
    else
      w->drawRefraction(&mCtx, 5);
    const std::vector<lighttest::Pass> p = lighttest::passes(mCtx);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].mSubScene, 5u);
    const cTrans::PassState& s = mCtx.mState[1];
    EXPECT_EQ(s.getPassKind(), 2u);
    EXPECT_FLOAT_EQ(s.mProj.m[0][0], proj.m[0][0] * 0.5f);
    EXPECT_FLOAT_EQ(s.mProj.m[1][1], proj.m[1][1] * 0.5f);
    EXPECT_FLOAT_EQ(s.mProj.m[2][2], proj.m[2][2]);
    const f32* clip = s.mStream.mClipPlane;
    // The plane's value at height y is sign * (y - 35). A point at 135 gives +100 for the
    // reflection and -100 for the refraction, so the two maps take opposite sides of the water.
    const f32 sign = reflection ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(clip[1], sign);
    EXPECT_FLOAT_EQ(clip[3], -35.0f * sign);
    EXPECT_EQ(s.mStream.mClipFlags & 1, 0u);
    EXPECT_EQ(s.mPassFlags & cTrans::kPassFlipCulling, flags & cTrans::kPassFlipCulling);
    const cTransClear& clear = p[0].first(CMD_CLEAR)->as<cTransClear>();
    EXPECT_EQ(clear.mFlags, 5u);
    EXPECT_EQ(clear.mColour, 0u);
    EXPECT_FLOAT_EQ(clear.mDepth, 1.0f);
    const cTransTarget& target = p[0].first(CMD_TARGET)->as<cTransTarget>();
    EXPECT_EQ(target.mpView[0], (reflection ? w->mpReflectionMap : w->mpRefractionMap)->getRTView(0, 0));
    EXPECT_NE(target.mDepthFormat, -1);  // the companion brings a depth buffer
    // The mirrored view takes a point above the water below it.
    const ZeVector3 above = {0, 135, 0};
    const ZeVector3 seen = s.mView.transformPoint(above);
    // Mirroring 135 about 35 gives 2 * 35 - 135 = -65. Seeing the point through the mirrored view
    // must equal seeing its mirror image through the camera's own view. The refraction leaves the
    // view unmirrored.
    const ZeVector3 direct = mpCamera->mView.transformPoint(reflection ? ZeVector3(0, -65, 0) : above);
    EXPECT_NEAR(seen.x, direct.x, 1e-2f);
    EXPECT_NEAR(seen.y, direct.y, 1e-2f);
    EXPECT_NEAR(seen.z, direct.z, 1e-2f);
  }
}

TEST_F(InteractiveWater, FootprintCulling) {
  uInteractiveWater* w = water();
  w->move();
  ZeMatrix view, proj;
  ZeMatrix::makePerspective(proj, 10.0f, 10000.0f, 1.0f, 1.0f);
  ZeVector4 planes[6];
  // The planes face inwards: a point is inside when none of the six gives a negative distance,
  // with a small allowance for rounding.
  const auto inside = [&](const ZeVector3& q) {
    for (const ZeVector4& p : planes)
      if (p.x * q.x + p.y * q.y + p.z * q.z + p.w < -1e-2f) return false;
    return true;
  };
  // From high above, the patch covers the middle of the screen: a point off
  // to the side at the water's height is outside, the centre inside.
  ZeMatrix::makeLookAt(view, {0, 5000, -1}, {0, 35, 0}, {0, 1, 0});
  // The eye sits at z = -1 because looking straight down would make the view direction parallel to
  // the up vector. With mFar at 100 and the water at 35, a point at -50 is 85 below and passes,
  // one at -200 is 235 below and fails.
  w->mFar = 100.0f;
  w->footprintPlanes(view, proj, view, 10.0f, 10000.0f, planes);
  // (Points a little below the water: the depth bound sits at the nearest
  // corner, and depth is coarse that far from the eye.)
  EXPECT_TRUE(inside({0, 30, 0}));
  EXPECT_TRUE(inside({900, 30, 900}));
  EXPECT_FALSE(inside({1500, 30, 0}));
  EXPECT_TRUE(inside({0, -50, 0}));    // within mFar beyond the centre
  EXPECT_FALSE(inside({0, -200, 0}));  // beyond it
  // mFar past the far plane leaves the far bound at the far plane.
  w->mFar = 1e9f;
  // The eye is at 5000 and the far plane 10000 away, so the view still reaches down to about -5000
  // and a point at -4000 is inside.
  w->footprintPlanes(view, proj, view, 10.0f, 10000.0f, planes);
  EXPECT_TRUE(inside({0, -4000, 0}));
  // A corner behind the eye: the whole screen.
  ZeMatrix::makeLookAt(view, {0, 40, 0}, {0, 40, 1000}, {0, 1, 0});
  // The eye is just above the water and within the patch, so some corners lie behind it and cannot
  // be projected to a usable outline. The points tested are far outside the patch and would be cut
  // if a footprint were applied.
  w->footprintPlanes(view, proj, view, 10.0f, 10000.0f, planes);
  EXPECT_TRUE(inside({1500, 40, 4000}));
  EXPECT_TRUE(inside({-1500, 300, 4000}));
  // A singular projection: the identity in place of its inverse, no NaN.
  ZeMatrix flat = ZeMatrix::identity();
  flat.m[2] = {0, 0, 0, 0};
  // A zero row makes the projection's determinant 0, and dividing by it would spread NaN or
  // infinity into the planes. A NaN would also fail no comparison in a test such as inside, so the
  // check looks for it directly.
  w->footprintPlanes(view, flat, view, 10.0f, 10000.0f, planes);
  for (const ZeVector4& p : planes) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.w));
}

}  // namespace
