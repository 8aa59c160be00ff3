// The reflective water: its targets, grid, move, blur weights, surface pass,
// the frame's draw sequence with the camera above, at and below the water,
// the image passes and the caustics projector, on recorded logs.
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera/sCamera.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uRefWater.h"
#include "render/water/uWater.h"
#include "tests/render/water/WaterTestSupport.h"

namespace {

// Drives a reflective water unit on a recording context and reads back what it recorded: passes,
// draws, state words and shader parameters. A test makes its water with water(), places the eye
// with lookFrom(), calls a draw method on mCtx and reads the values with param() or nested(). The
// log in mCtx grows from call to call, so a test that draws several cases calls restartView(0)
// between them, and counts such as "one draw" then hold for the current case alone.
class RefWater : public watertest::WaterFixture {
protected:
  void SetUp() override {
    WaterFixture::SetUp();
    mpNormal = new rTexture;
    mpPattern = new rTexture;
  }
  void TearDown() override {
    // Gives back the references that SetUp got by creating the textures, in the reverse order of
    // SetUp: own textures first, the base fixture after them. A water that still holds the normal
    // map has its own reference from water().
    mpNormal->release();
    mpPattern->release();
    WaterFixture::TearDown();
  }
  uRefWater* water() {
    auto* w = make<uRefWater>();
    // The water gets a reference of its own, apart from the fixture's. A test may therefore
    // release the water's texture and clear the field, and TearDown can still release mpNormal.
    mpNormal->addRef();
    w->mpNormalTex = mpNormal;
    return w;
  }
  // Writes just the view matrix of the camera. Near and far planes stay as they are, so tests that
  // depend on them set them on mpCamera directly.
  void lookFrom(const ZeVector3& eye, const ZeVector3& target = {0, 0, 1000}) {
    ZeMatrix::makeLookAt(mpCamera->mView, eye, target, ZeVector3(0, 1, 0));
  }
  ZeVector4 param(const uRefWater* w, uRefWater::Param p) const { return lighttest::vector(mCtx, w->getParamId(p)); }
  // Reads a parameter set inside an image pass. A parameter without a value comes back as NaN,
  // which equals no expected number; a zero vector would pass for the real zeros that some tests
  // expect, such as the fog factor with end equal to start.
  ZeVector4 nested(u32 id) const {
    const f32* v = lighttest::nestedParam(mCtx, id).asFloats();
    return v ? ZeVector4(v[0], v[1], v[2], v[3]) : ZeVector4(NAN, NAN, NAN, NAN);
  }

  rTexture* mpNormal = nullptr;
  rTexture* mpPattern = nullptr;
};

using watertest::expectNear;

TEST_F(RefWater, BaseStartsUnconstructedWithFogAndTypeTwo) {
  // The base class is registered under its name but hands out no instance, so a water has to be
  // made through a derived class such as uRefWater.
  ZeDTI* dti = ZeDTI::findByName("uWater", &ZeDTI::root());
  ASSERT_NE(dti, nullptr);
  EXPECT_EQ(dti->newInstance(), nullptr);
  uRefWater* w = water();
  EXPECT_TRUE(w->isKindOf(&cUnit::DTI));
  EXPECT_EQ(w->getTransMode(), 1u);  // out of its own images
  EXPECT_EQ(w->getTransView(), 15u);
}

TEST_F(RefWater, TargetsFollowSizeAndQuality) {
  uRefWater* w = water();
  for (cTrans::Texture* t : {w->mpReflectionTex, w->mpRefractionTex, w->mpDepthCopyTex}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), 512u);
    EXPECT_EQ(t->getHeight(), 512u);
    EXPECT_EQ(t->getFormat(), 28u);
  }
  ASSERT_NE(w->mpTempTarget, nullptr);
  // The temporary target shares the size of the three images but has a format of its own, 10 where
  // they have 28, so it is checked apart from the loop.
  EXPECT_EQ(w->mpTempTarget->getFormat(), 10u);
  EXPECT_EQ(w->mpTempTarget->getWidth(), 512u);

  cTrans::Texture* before = w->mpReflectionTex;
  w->setTextureSize(512);
  EXPECT_EQ(w->mpReflectionTex, before);  // the same value recreates nothing
  w->setTextureSize(256);
  // The pointers are read from the water again here, since a change of size may replace the
  // textures it held before.
  for (cTrans::Texture* t : {w->mpReflectionTex, w->mpRefractionTex, w->mpDepthCopyTex, w->mpTempTarget})
    EXPECT_EQ(t->getWidth(), 256u);

  // Switching refraction off drops its image and leaves the reflection's alone, so code that uses
  // the refraction image must expect null.
  w->setDynamicRefraction(false);
  EXPECT_EQ(w->mpRefractionTex, nullptr);
  EXPECT_NE(w->mpReflectionTex, nullptr);

  // Low quality overrides the reflection setting in the getter but leaves the stored field true.
  // Raising the quality therefore brings the reflection back without anyone setting it again.
  mpShader->setWaterQuality(0);
  EXPECT_FALSE(w->getDynamicReflection());
  EXPECT_TRUE(w->mDynamicReflection);
  mpShader->setWaterQuality(1);
  EXPECT_TRUE(w->getDynamicReflection());
}

TEST_F(RefWater, GridStripFitsItsBuffers) {
  struct Case {
    u32 mDivX, mDivZ;
    u32 mWantX, mWantZ, mVertices, mIndices;
  };
  // A grid of X by Z cells has (X + 1) * (Z + 1) vertices and Z * (2 * (X + 1) + 2) - 2 indices: 4
  // x 2 gives 5 * 3 = 15 and 2 * 12 - 2 = 22. In the last case Z is cut to 216, because 301 * 217
  // = 65317 vertices can still be numbered in 16 bits, while one more row would make 65618.
  const Case cases[] = {
      {4, 2, 4, 2, 15, 22},           // 18 slots would be short by four
      {1, 1, 1, 1, 4, 4},             // two triangles
      {0, 0, 1, 1, 4, 4},             // no division by zero
      {300, 300, 300, 216, 301 * 217, 216 * (2 * 301 + 2) - 2},  // within 16-bit indices
  };
  for (const Case& c : cases) {
    uRefWater* w = water();
    w->setDivX(c.mDivX);
    w->setDivZ(c.mDivZ);
    w->buildGrid();
    SCOPED_TRACE(testing::Message() << c.mDivX << " x " << c.mDivZ);
    EXPECT_EQ(w->getDivX(), c.mWantX);
    EXPECT_EQ(w->getDivZ(), c.mWantZ);
    // Twenty bytes a vertex are five floats: a position of three and a texture coordinate of two.
    // The vertex checks below step through the buffer by the same five.
    EXPECT_EQ(w->mpVertexBuffer->getSize(), c.mVertices * 20);
    EXPECT_EQ(w->getIndexNum(), c.mIndices);
    EXPECT_EQ(w->mpIndexBuffer->getSize(), c.mIndices * 2);
  }
  uRefWater* w = water();
  w->setDivX(4);
  w->setDivZ(2);
  const auto* ix = static_cast<const u16*>(w->mpIndexBuffer->lock());
  ASSERT_NE(ix, nullptr);
  // Row 0 runs 0, 5 to 4, 9 in pairs of upper and lower vertices. The extra 9, 5 repeats the last
  // index and the next row's first, which gives triangles with two equal corners and no area, so
  // one strip can jump to row 1 at 5, 10. The last row needs no such pair, hence the minus two in
  // the count.
  const u16 want[22] = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 9, 5, 5, 10, 6, 11, 7, 12, 8, 13, 9, 14};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(ix[i], want[i]) << i;
  w->mpIndexBuffer->unlock();
  const auto* v = static_cast<const f32*>(w->mpVertexBuffer->lock(false));
  ASSERT_NE(v, nullptr);
  // Vertex 7: row 1, column 2 of the unit square, its coordinate the same.
  EXPECT_FLOAT_EQ(v[7 * 5 + 0], 0.5f);
  EXPECT_FLOAT_EQ(v[7 * 5 + 2], 0.5f);
  EXPECT_FLOAT_EQ(v[7 * 5 + 3], 0.5f);
  EXPECT_FLOAT_EQ(v[7 * 5 + 4], 0.5f);
  w->mpVertexBuffer->unlock();
}

TEST_F(RefWater, MoveWrapsTimeAndBuildsTheColourMatrix) {
  uRefWater* w = water();
  w->mTime = 99999.5f;
  w->mAboveChroma = {0.25f, 0.5f, 0.5f};
  w->move();
  // The expected value fits a step of one and a wrap at 100000: 99999.5 becomes 100000.5, and 0.5
  // is left. The fraction survives the wrap, so the waves' time is not simply reset to zero.
  EXPECT_FLOAT_EQ(w->mTime, 0.5f);
  // Each chroma component shapes one row, with 0.5 as neutral. Doubled it is a saturation s, with
  // (1 + 2s) / 3 on the diagonal and (1 - s) / 3 beside it: 0.25 gives s = 0.5 and so 2/3, 1/6,
  // 1/6, while 0.5 gives s = 1 and the identity row. The three weights of a row add up to one, so
  // greys keep their brightness.
  expectNear(w->mColorMatrix.m[0], {0.6666667f, 0.1666667f, 0.1666667f, 0});
  expectNear(w->mColorMatrix.m[1], {0, 1, 0, 0});
  expectNear(w->mColorMatrix.m[2], {0, 0, 1, 0});
  expectNear(w->mColorMatrix.m[3], {0, 0, 0, 1});
}

TEST_F(RefWater, BlurWeightsOfSigmaTwo) {
  uRefWater* w = water();
  w->setDispersion(2.0f);
  // Nine samples at distances -4 to 4 weigh exp(-d * d / (2 * sigma * sigma)), divided by their
  // sum so that the blur keeps the brightness. For sigma 2 the sum is about 4.898: the centre is 1
  // / 4.898 = 0.2042 and the ends are 0.1353 / 4.898 = 0.0276.
  const f32 want[9] = {0.027631f, 0.066282f, 0.123832f, 0.180174f, 0.204164f,
                       0.180174f, 0.123832f, 0.066282f, 0.027631f};
  for (int i = 0; i < 9; ++i) expectNear(w->mGaussWeights[i], {want[i], want[i], want[i], want[i]}, 2e-6f);
}

TEST_F(RefWater, SurfaceWavesBumpsAndFresnel) {
  uRefWater* w = water();
  w->mTime = 50000.0f;
  w->mFresnelFactor = 3.0f;
  w->mFresnelBias = 0.25f;
  w->drawSurface(&mCtx, false);
  // The four wave heights stand in the ratio 1, 1/2, 1/4 and 1/16.
  expectNear(param(w, uRefWater::kWaveHeight), {100, 50, 25, 6.25f});
  expectNear(param(w, uRefWater::kBumpScale), {8, 24, 0, 0});
  expectNear(param(w, uRefWater::kBumpOffset), {4, -7.67f, 0, 0}, 1e-4f);
  expectNear(lighttest::vector(mCtx, gQdFresnelFactor), {3, 0.25f, 16, 1});
  // Two indexed strips of all 22 indices... of the default 16 x 16 grid.
  std::vector<const cTrans::DrawHeader*> strips;
  for (const lighttest::Item& i : lighttest::items(mCtx))
    if (i.mCode == CMD_DRAW_INDEXED) {
      strips.push_back(&i.as<cTrans::DrawHeader>());
      // The count is derived from the water's own index number, so the check holds for whatever
      // grid the water starts with.
      EXPECT_EQ(i.as<cTransDrawIndexed>().mTopologyCount,
                cTransTopologyCount(gpu::kTopologyTriangleStrip, w->getIndexNum()));
    }
  ASSERT_EQ(strips.size(), 2u);
  // Both strips carry the same depth word, although one goes to the depth pass and the other to
  // the solid pass.
  for (const cTrans::DrawHeader* h : strips) EXPECT_EQ(h->mDepthWord, 0x27C842A3u);
  // Group and order belong to the recorded item and not to the draw header, so the draws are
  // gathered once more as whole items.
  std::vector<lighttest::Item> drawn;
  for (const lighttest::Item& i : lighttest::items(mCtx))
    if (i.mCode == CMD_DRAW_INDEXED) drawn.push_back(i);
  EXPECT_EQ(drawn[0].mGroup, 2u);  // ZPASS
  EXPECT_EQ(drawn[0].mOrder, 0x8000u);
  EXPECT_EQ(drawn[1].mGroup, 4u);  // SOLID
  EXPECT_EQ(lighttest::scalar(mCtx, gQdParaboloidProjection), 0u);
}

// One frame's draw of the water with the camera at `eyeY` (the water at 50).
struct FrameCase {
  const char* mpName;
  f32 mEyeY;
  u32 mQuality;
  bool mOverlap;
  // Expected results of the frame: sub-scenes taken, image passes recorded, and the shader pass
  // and variation selected for the surface.
  u32 mSubScenes, mImages, mPass, mVariation;
  // True where the eye is under the water: the below colour then goes to the reflection and the
  // above colour to the refraction.
  bool mReflectionSwapped;
};

TEST_F(RefWater, DrawSequenceAboveAtAndBelow) {
  // An eye exactly at the height counts as above, as the second case shows with pass 0 and
  // unswapped colours. The pass follows the side of the eye; the variation follows quality and
  // bump overlap. At low quality no image pass is recorded, yet one sub-scene is still taken.
  const FrameCase cases[] = {
      {"above", 300, 1, true, 2, 2, 0, 3, false},
      {"at the height", 50, 1, true, 2, 2, 0, 3, false},
      {"below", -100, 1, true, 2, 2, 1, 3, true},
      {"low", 300, 0, true, 1, 0, 0, 0, false},
      {"low without overlap", -100, 0, false, 1, 0, 1, 4, true},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.mpName);
    mpShader->setWaterQuality(c.mQuality);
    uRefWater* w = water();
    w->mPos = {0, 50, 0};
    w->mBumpOverlap = c.mOverlap;
    w->mAboveWaterColor = {1, 0, 0, 1};
    w->mBelowWaterColor = {0, 1, 0, 1};
    w->mLowAboveWaterColor = {0, 0, 1, 1};
    w->mLowBelowWaterColor = {1, 1, 0, 1};
    // Eye and target share their height, so the camera looks level and the side of the water
    // depends on eyeY alone.
    lookFrom({200, c.mEyeY, -100}, {200, c.mEyeY, 1000});
    restartView(0);
    // Sub-scenes are handed out downwards from 31. Without this reset the cases would add up; with
    // it, an empty slot of 29 after the draw means that 31 - 29 = 2 were taken.
    mpRender->resetSubScenes();
    w->draw(&mCtx);
    EXPECT_EQ(u32(31 - mpRender->getEmptySubScene()), c.mSubScenes);
    EXPECT_EQ(lighttest::passesNamed(mCtx, "RefWaterReflection").size() +
                  lighttest::passesNamed(mCtx, "RefWaterRefraction").size(),
              c.mImages);
    EXPECT_EQ(selectedPass(), c.mPass);
    EXPECT_EQ(selectedVariation(), c.mVariation);
    // Low quality has its own pair of colours. The four colours set above all differ, so a mix-up
    // of side or quality shows in the comparison.
    const ZeVector4 above = c.mQuality ? w->mAboveWaterColor : w->mLowAboveWaterColor;
    const ZeVector4 below = c.mQuality ? w->mBelowWaterColor : w->mLowBelowWaterColor;
    expectNear(param(w, uRefWater::kReflectionColor), c.mReflectionSwapped ? below : above);
    expectNear(param(w, uRefWater::kRefractionColor), c.mReflectionSwapped ? above : below);
  }
  // The last case leaves the quality at 0, so it is put back to 1 before the fixture goes down.
  mpShader->setWaterQuality(1);
}

TEST_F(RefWater, NothingWithoutCameraOrNormalMap) {
  uRefWater* w = water();
  mpCameras->setViewportCamera(0, nullptr);
  w->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  // The camera comes back before the normal map is taken away, so the second empty result can be
  // due to the missing map alone.
  mpCameras->setViewportCamera(0, mpCamera);
  // This gives back the reference taken in water(). The field must be cleared with it, or the
  // water would go on using a texture it no longer holds.
  w->mpNormalTex->release();
  w->mpNormalTex = nullptr;
  w->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  EXPECT_TRUE(lighttest::passes(mCtx).empty());
}

TEST_F(RefWater, MirroredEyeIsBelowAndUpsideDown) {
  ZeMatrix view;
  ZeMatrix::makeLookAt(view, {200, 300, -100}, {200, 100, 500}, {0, 1, 0});
  const ZeMatrix m = uRefWater::mirroredView(view, 50.0f);
  // The last row of an inverted view matrix is the position of the eye. Mirrored at height 50, an
  // eye at 300 lands at 2 * 50 - 300 = -200, with x and z unchanged.
  const ZeMatrix inv = ScreenFixture::inverseRigid(m);
  expectNear(inv.m[3], {200, -200, -100, 1}, 1e-3f);
  // The mirrored forward: the camera's with its y turned over.
  EXPECT_NEAR(m.m[1].z, -view.m[1].z, 1e-6f);
  EXPECT_NEAR(m.m[0].z, view.m[0].z, 1e-6f);
}

// The five image-pass cases of the table.
TEST_F(RefWater, ImagePassTable) {
  struct Case {
    const char* mpName;
    bool mReflection;
    f32 mEyeY;
    bool mParaboloid;
    ZeVector4 mClip;
    bool mClipOn;
    ZeVector4 mFogPlane;
    bool mAirFog;
  };
  // h is the water's height and ch a margin that moves the clip plane past the surface. Reflection
  // above gives y + 10 - 50, which is positive over 40, so a band of ten under the water stays in
  // the image and no gap opens at the waterline. For the lower side, 50 + 10 - y is positive under
  // 60.
  const f32 h = 50, ch = 10;
  // Images that show the side above the water, the reflection from above and the refraction from
  // below, use the air's fog; the other two use the water's colour. The fog plane faces away from
  // the side that is kept: with y - 40 for clipping goes 50 - y for fog.
  const Case cases[] = {
      {"reflection above", true, 300, false, {0, 1, 0, ch - h}, true, {0, -1, 0, h}, true},
      {"reflection below", true, -100, false, {0, -1, 0, h + ch}, true, {0, 1, 0, -h}, false},
      {"refraction above", false, 300, false, {0, -1, 0, h + ch}, true, {0, 1, 0, -h}, false},
      {"refraction below", false, -100, false, {0, 1, 0, ch - h}, true, {0, -1, 0, h}, true},
      {"refraction below, paraboloid", false, -100, true, {}, false, {0, -1, 0, h}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpName);
    uRefWater* w = water();
    w->mPos = {0, h, 0};
    w->mParaboloidRefraction = c.mParaboloid;
    // The bytes after the alpha are red, green and blue: 0x20, 0x40 and 0x60 over 255 give the
    // 0.1255, 0.2510 and 0.3765 expected below.
    w->mWaterFogColor = 0xFF204060u;
    lookFrom({200, c.mEyeY, -100});
    restartView(0);
    const bool below = c.mEyeY < h;
    if (c.mReflection)
      w->drawReflection(&mCtx, 3, below);
    else
      w->drawRefraction(&mCtx, 3, below);
    const std::vector<lighttest::Pass> passes = lighttest::passes(mCtx);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].mName, c.mReflection ? "RefWaterReflection" : "RefWaterRefraction");
    EXPECT_EQ(passes[0].mSubScene, 3u);
    const lighttest::Item* clear = passes[0].first(CMD_CLEAR);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->as<cTransClear>().mFlags, 5u);
    // The reflection is cleared to opaque black, but the refraction to zero in its alpha as well.
    EXPECT_EQ(clear->as<cTransClear>().mColour, c.mReflection ? 0xFF000000u : 0u);
    EXPECT_EQ(clear->mGroup, 0u);
    EXPECT_EQ(clear->mOrder, 0x8000u);
    // State 1 belongs to the image pass, one level inside the view's own, and can still be read
    // after the draw call has returned.
    const cTrans::PassState& s = mCtx.mState[1];
    EXPECT_EQ(s.getPassKind(), 2u);
    EXPECT_EQ(s.mpRefTexture, c.mReflection ? w->mpReflectionTex : w->mpRefractionTex);
    if (c.mClipOn) {
      // Switching clipping off clears a flag and leaves the plane's numbers in the stream, which
      // is why they can be compared here.
      const f32* p = s.mStream.mClipPlane;
      expectNear({p[0], p[1], p[2], p[3]}, c.mClip);
    }
    EXPECT_EQ(s.mStream.mClipFlags & 1, 0u);  // switched off again
    // A mirrored view turns the winding of triangles over, so culling has to be flipped while it
    // is drawn. A flip left behind would hide the front faces of whatever is drawn next with this
    // state.
    EXPECT_EQ(s.mPassFlags & cTrans::kPassFlipCulling, 0u);  // toggled back
    expectNear(nested(gQdFogPlane), c.mFogPlane);
    const ZeVector4 fog = c.mAirFog ? ZeVector4(0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1)
                                    : ZeVector4(0.1254902f, 0.2509804f, 0.3764706f, 1);
    expectNear(nested(gQdFogColor), fog);
    if (c.mParaboloid) {
      EXPECT_EQ(lighttest::nestedParam(mCtx, gQdParaboloidProjection).asU32(), 1u);
      // The screen copy of the image.
      EXPECT_EQ(mCtx.mTechnique, tQdScreenCopy);
    }
  }
}

TEST_F(RefWater, FogPlaneFactorAndParaboloidFactor) {
  uRefWater* w = water();
  w->mPos = {0, 50, 0};
  lookFrom({200, 300, -100});
  w->mWaterFogStart = 0;
  w->mWaterFogEnd = 1000;
  w->drawRefraction(&mCtx, 1, false);
  // The factor is 1 / (end - start), here 1 / 1000. With end equal to start it would divide by
  // zero, so the next case expects zeros instead.
  expectNear(nested(gQdFogPlaneFactor), {0.001f, 0, 0, 0});
  EXPECT_EQ(lighttest::nestedParam(mCtx, gQdFogEnable).asU32(), 1u);
  EXPECT_EQ(lighttest::nestedParam(mCtx, gQdParaboloidProjection).asU32(), 0u);

  restartView(0);
  w->mWaterFogEnd = 0;  // end = start: no factor although the fog is on
  w->drawRefraction(&mCtx, 1, false);
  expectNear(nested(gQdFogPlaneFactor), {0, 0, 0, 0});
  EXPECT_EQ(lighttest::nestedParam(mCtx, gQdFogEnable).asU32(), 1u);

  restartView(0);
  w->mParaboloidRefraction = true;
  mpCamera->mNearPlane = 10;
  mpCamera->mFarPlane = 100000;
  lookFrom({200, -100, -100});
  w->drawRefraction(&mCtx, 1, true);
  // With near n and far f the pair is f / (f - n) and -n * f / (f - n): 100000 / 99990 = 1.0001
  // and -10.001. The first plus the second over the distance gives depth 0 at the near plane and 1
  // at the far one. Equal planes would divide by zero and give zeros, as checked at the end.
  expectNear(nested(gQdParaboloidFactor), {1.0001f, -10.001f, 0, 0}, 1e-4f);
  // On the surface straight below the eye, looking up.
  const ZeMatrix& look = mCtx.mState[1].mView;
  expectNear(ScreenFixture::inverseRigid(look).m[3], {200, 50, -100, 1}, 1e-3f);
  EXPECT_NEAR(std::fabs(look.m[1].z), 1.0f, 1e-5f);  // the view axis along world y
  // The projection stays the identity, since the paraboloid factors carry the depth range instead.
  EXPECT_TRUE(sameMatrix(mCtx.mState[1].mProj, ZeMatrix::identity()));

  restartView(0);
  mpCamera->mFarPlane = 10;  // far = near: zeros
  w->drawRefraction(&mCtx, 1, true);
  expectNear(nested(gQdParaboloidFactor), {0, 0, 0, 0});
}

TEST_F(RefWater, MissingImageTargetBeginsNoPass) {
  uRefWater* w = water();
  // With both images switched off there is nothing to render into, and the draws have to return
  // before they begin a pass.
  w->setDynamicReflection(false);
  w->setDynamicRefraction(false);
  w->drawReflection(&mCtx, 1, false);
  w->drawRefraction(&mCtx, 2, false);
  EXPECT_TRUE(lighttest::passes(mCtx).empty());
}

TEST_F(RefWater, CausticsProjectorValues) {
  uRefWater* w = water();
  w->mPos = {100, 50, 200};
  w->mSizeX = 1000;
  w->mSizeZ = 600;
  w->mTime = 2000;
  w->mAbove.mFluctuation = 0.5f;
  w->mAbove.mScale = 1000;
  w->drawCaustics(&mCtx, mpDepth, {0, 1, 0}, true, true);
  const f32 a = 0.001f;
  // Two slow circles move the pattern, each as a cosine and sine pair, the second at 0.37 of the
  // first one's angle.
  expectNear(param(w, uRefWater::kCausticsOffset), {std::cos(a), std::sin(a), std::cos(0.37f * a), std::sin(0.37f * a)});
  // The decay is the line -0.001 * d + 2 over the distance d: full strength 1 at 1000 and 0 at
  // 2000.
  expectNear(param(w, uRefWater::kCausticsDistanceDecay), {-0.001f, 2, 0, 0});
  // The rectangle's centre lands in the middle of the pattern.
  const ZeMatrix m = lighttest::matrix(mCtx, w->getParamId(uRefWater::kCausticsMatrix));
  // The water's position is a corner of its rectangle, so the centre is 100 + 1000 / 2 = 600 in x
  // and 200 + 600 / 2 = 500 in z.
  const f32 c[3] = {600, 50, 500};
  const f32 u = c[0] * m.m[0][0] + c[1] * m.m[1][0] + c[2] * m.m[2][0] + m.m[3][0];
  const f32 v = c[0] * m.m[0][1] + c[1] * m.m[1][1] + c[2] * m.m[2][1] + m.m[3][1];
  EXPECT_NEAR(u, 0.5f, 1e-5f);
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  std::vector<const cTrans::DrawHeader*> d = draws();
  ASSERT_EQ(d.size(), 1u);
  // Bit 28 is masked out of the comparison, here and in the two cases below.
  EXPECT_EQ(d[0]->mDepthWord & ~(1u << 28), 0x05C842A0u);
  EXPECT_EQ(d[0]->mBlendWord, 0x02A20625u);
  EXPECT_EQ(selectedPass(), 3u);
  EXPECT_EQ(codes().back(), u32(CMD_COPY));  // the lit scene back into the reference

  restartView(0);
  mCtx.getState()->mPassFlags |= 4u << cTrans::kPassSampleShift;  // four samples
  // A decay range of no length has no slope to compute, so both numbers become zero.
  w->mCausticsDecayEnd = w->mCausticsDecayStart;
  w->drawCaustics(&mCtx, mpDepth, {0, 1, 0}, true, true);
  expectNear(param(w, uRefWater::kCausticsDistanceDecay), {0, 0, 0, 0});
  ASSERT_EQ(draws().size(), 1u);
  // Four samples change one bit against the first case, bit 29: 0x05 in the top byte becomes 0x25.
  EXPECT_EQ(draws()[0]->mDepthWord & ~(1u << 28), 0x25C842A0u);

  restartView(0);
  w->drawCaustics(&mCtx, mpDepth, {0, -1, 0}, false, false);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0]->mDepthWord & ~(1u << 28), 0x07C842A0u);
  EXPECT_EQ(selectedPass(), 4u);
  EXPECT_NE(codes().back(), u32(CMD_COPY));
}

TEST_F(RefWater, ImageCausticsCopyDepthThenBlurWithTheShortQuad) {
  uRefWater* w = water();
  w->mPos = {0, 50, 0};
  w->mAbove.mEnable = true;  // no pattern: the depth is still copied and the quad drawn
  w->mFilterEnable = true;
  lookFrom({200, 300, -100});
  w->drawReflection(&mCtx, 1, false);
  const std::vector<lighttest::Pass> p = lighttest::passes(mCtx);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].count(CMD_COPY), 1u);
  const lighttest::Item* copy = p[0].first(CMD_COPY);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mGroup, 12u);
  std::vector<lighttest::Item> drawn;
  for (const lighttest::Item& i : p[0].mItems)
    if (i.mCode == CMD_DRAW) drawn.push_back(i);
  // The log keeps the order of the calls, so the three draws can be told apart by index: the blur
  // has to read an image that already holds the caustics.
  ASSERT_EQ(drawn.size(), 3u);  // caustics, blur along x, blur along y
  EXPECT_EQ(drawn[1].mOrder, 10u);  // the caustics' order kept
  const auto& blur = drawn[2].as<cTrans::DrawHeader>();
  // The last blur quad has a stride of 24 bytes, six floats a vertex.
  EXPECT_EQ(blur.mpStream->mStream[0].mStride, 24u);
  EXPECT_EQ(mCtx.mTechnique, w->getBlurTechniqueId());
  EXPECT_EQ(mCtx.mSelect & cTrans::kSelectPassMask, 5u);
}

}  // namespace
