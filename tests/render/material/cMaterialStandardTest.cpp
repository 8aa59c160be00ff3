// Standard material: the environment level factor, the settings'
// simplification of the variation, the screen-map kind, fog, parameters,
// sampler bindings with their system fallbacks, light-mask selection, the
// overlap bias, clone and the property list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterialStandard.h"
#include "tests/render/material/MaterialTestSupport.h"

namespace {

using StandardMaterial = MaterialFixture;

// Copies four floats so that a failed comparison prints the values. A parameter that was never set
// comes back as null and turns into an empty vector, which fails the comparison instead of being
// read through.
std::vector<f32> standardVec4(const f32* v) { return v ? std::vector<f32>(v, v + 4) : std::vector<f32>{}; }

TEST_F(StandardMaterial, NewMaterialUsesTheStandardTechniqueAndItsDefaults) {
  cMaterialStandard m;
  // The fixture installs the standard technique first, so index 0 of the package must be the id a
  // new material picks, and that id must equal the named constant too.
  EXPECT_EQ(m.mTechnique, s32(mStandardId));
  EXPECT_EQ(u32(m.mTechnique), tQdMaterialStandard);
  EXPECT_EQ(m.mPipeline, 0u);
  EXPECT_EQ(m.getSwitchCount(), 6u);
  EXPECT_TRUE(m.getFog());
  EXPECT_FALSE(m.getNormalMapFlip());
  EXPECT_EQ(m.mNormalMapSign, 1.0f);
  m.mParallaxFactor = {0.25f, 0.5f};
  m.apply(&mCtx);
  // The first two components are the parallax factor and the third is the normal map sign, so
  // flipping the normal map has to show up here as -1 after the next apply. The last one keeps its
  // default.
  EXPECT_EQ(standardVec4(vec(gQdParallaxFactor)), (std::vector<f32>{0.25f, 0.5f, 1.0f, 0.2f}));
  // The fourth component is the ambient occlusion bias, which a new material starts at 0.5.
  EXPECT_EQ(standardVec4(vec(gQdDetailFactor)), (std::vector<f32>{0, 0, 0, 0.5f}));
  m.setNormalMapFlip(true);
  EXPECT_EQ(m.mNormalMapSign, -1.0f);
  m.apply(&mCtx);
  EXPECT_EQ(vec(gQdParallaxFactor)[2], -1.0f);
}

// The expected factors follow levels + bias - 6, held at zero from below: 8 levels with bias 3
// give 5, and 4 levels with bias 1 would give -1 and so give 0. A bias of 0 gives 0 whatever the
// level count, as the 8-level row shows.
TEST_F(StandardMaterial, EnvironmentLevelFactorFollowsBiasAndLevelCount) {
  struct Case {
    u32 levels;  // 0: a map without a texture element
    u32 bias;
    f32 factor;
  };
  // Bias 11 checks the 3-bit storage: 11 & 7 is 3, so 4 levels give 4 + 3 - 6 = 1, the same as the
  // row with bias 3. A map without an element counts as 0 levels, so only bias 7 lifts it above
  // zero.
  const Case cases[] = {{8, 0, 0}, {8, 3, 5}, {8, 7, 9}, {4, 1, 0}, {4, 2, 0}, {4, 3, 1}, {4, 11, 1},
                        {0, 0, 0}, {0, 6, 0}, {0, 7, 1}};
  for (const Case& c : cases) {
    cMaterialStandard m;
    m.setEnvMap(makeTexture(c.levels));
    m.setEnvMapBias(c.bias);
    EXPECT_EQ(m.mEnvMapFactor, c.factor) << c.levels << " levels, bias " << c.bias;
    EXPECT_EQ(m.getEnvMapBias(), c.bias & 7);
    m.apply(&mCtx);
    EXPECT_EQ(scalar(gQdEnvMapFactor), c.factor);
  }
  // A new map re-derives the factor with the stored bias; without a map the
  // system cube counts.
  cMaterialStandard m;
  // With neither a map nor a system cube the level count is 0, and 0 + 3 - 6 is held at 0. The
  // bias is kept all the same, and the next setEnvMap uses it.
  m.setEnvMapBias(3);
  EXPECT_EQ(m.mEnvMapFactor, 0.0f);
  m.setEnvMap(makeTexture(8));
  EXPECT_EQ(m.mEnvMapFactor, 5.0f);
  m.setEnvMap(makeTexture(6));
  EXPECT_EQ(m.mEnvMapFactor, 3.0f);
  // Slot 3 holds the system cube. It must be installed before the map is cleared, because the
  // factor is derived inside setEnvMap: 7 + 3 - 6 = 4.
  mpShader->setSystemTexture(makeTexture(7), 3);
  m.setEnvMap(nullptr);
  EXPECT_EQ(m.mEnvMapFactor, 4.0f);
}

// Each row gives the digits in the order skin, light, normal, specular, lighting, kind. Apply may
// draw a simpler variation when a setting is off, but the material itself must come out unchanged.
TEST_F(StandardMaterial, SettingsSimplifyTheDrawnVariationOnly) {
  struct Case {
    bool normalMapping, specular;
    u8 forced;
    u32 d[6];      // digits before apply
    u32 drawn[6];  // digits of the variation drawn
  };
  // In the third row specular is off, so digits {0,0,1,1,3,0}, variation 8 + 16 + 144 = 168, are
  // drawn as {0,0,1,0,1,0}, variation 56: the specular digit is cleared and the lighting digit
  // drops to 1. The next row sets the force flag and keeps 168. The rows with both settings off
  // and kind 0 differ only in the lighting digit, and the normal digit survives only where that
  // digit is not zero.
  const Case cases[] = {
      {false, true, 0, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {false, true, 0, {2, 1, 1, 2, 0, 3}, {2, 1, 0, 2, 0, 3}},
      {true, false, 0, {0, 0, 1, 1, 3, 0}, {0, 0, 1, 0, 1, 0}},
      {true, false, 1, {0, 0, 1, 1, 3, 0}, {0, 0, 1, 1, 3, 0}},
      {true, false, 0, {0, 0, 0, 2, 2, 0}, {0, 0, 0, 2, 2, 0}},  // digit 2 clear: specular stays
      {true, false, 0, {0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {false, false, 0, {0, 0, 1, 1, 4, 0}, {0, 0, 1, 0, 1, 0}},  // digit 3 gone first: normal stays
      {false, false, 0, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {false, false, 0, {1, 1, 1, 1, 2, 1}, {1, 1, 1, 1, 2, 1}},  // the fixed kind
      {true, true, 0, {1, 1, 1, 1, 2, 4}, {1, 1, 1, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    // Both settings live in the shader system shared by all rows, so every row writes both before
    // it applies.
    mpShader->mNormalMapping = c.normalMapping;
    mpShader->mSpecular = c.specular;
    cMaterialStandard m;
    m.mForceSpecular = c.forced;
    m.setVariation(variationOf(c.d));
    m.apply(&mCtx);
    EXPECT_EQ(selectedVariation(), variationOf(c.drawn)) << variationOf(c.d);
    // The context must hold the simplified number while the material keeps the one it was given.
    // Otherwise switching a setting back on could not bring the full variation back.
    EXPECT_EQ(m.mPipeline, variationOf(c.d)) << "restored after apply";
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(m.getDigit(i), c.d[i]) << variationOf(c.d) << " digit " << i;
  }
}

TEST_F(StandardMaterial, ScreenMapKindDrawsLateOverTheSceneColour) {
  cTrans::PassState& s = *mCtx.getState();
  rTexture* scene = makeTexture(1);
  // The screen-map kind reads the scene colour from the pass state, so the reference texture has
  // to be in place before apply.
  s.mpRefTexture = scene->mpTexture;
  cMaterialStandard m;
  const u32 d[6] = {0, 0, 0, 0, 0, 6};
  m.setVariation(variationOf(d));
  m.mDetailPower = 64;
  m.mDetailWrap = 128;
  m.mDetailThird = 3;
  rTexture* additional = makeTexture(1);
  m.setAdditionalMap(additional);
  s.mKey = cTrans::makeKey(2, 31, 0, 0);
  m.setSortKey(&mCtx, 5);
  // The material is still type 1, yet the order grows by 2: 5 becomes 7, with the top bit 0x80000
  // set and phase 10.
  EXPECT_EQ(s.mKey, cTrans::makeKey(2, 31, 10, 0x80007));
  m.setSortKey(&mCtx, 0x7FFFF);
  // The order has 19 bits below that top bit, so 0x7FFFF + 2 wraps to 1 and must not carry into
  // the phase.
  EXPECT_EQ(s.mKey, cTrans::makeKey(2, 31, 10, 0x80001));
  m.apply(&mCtx);
  EXPECT_EQ(s.mBlendWord, 0x02A20625u);
  // The power and wrap are expected at 1/1280 of their values: 64 gives 0.05 and 128 gives 0.1.
  // The third value passes through unscaled.
  EXPECT_EQ(standardVec4(vec(gQdDetailFactor)), (std::vector<f32>{0.05f, 0.1f, 3, 0.5f}));
  // Under this kind the screen sampler takes the scene texture, not the additional map. The
  // additional map stays on its own sampler because no height map is set.
  EXPECT_EQ(bound(QdSamplerScreenMap), viewOf(scene));
  EXPECT_EQ(bound(QdSamplerAdditionalMap), viewOf(additional));
  // Another kind keeps the base sort rule and blend word.
  m.setVariation(0);
  m.setSortKey(&mCtx, 5);
  // The order 5 no longer appears. What remains is the default solid priority of 1, shifted by 18
  // bits, in the phase of an opaque type 1 material.
  EXPECT_EQ(s.mKey, cTrans::makeKey(2, 31, 4, 0x40000));
  m.apply(&mCtx);
  EXPECT_EQ(s.mBlendWord, 0x01220122u);
}

TEST_F(StandardMaterial, FogNeedsTheFogBitAndAViewportFogAlpha) {
  struct Case {
    bool fogBit;
    f32 alpha;
    bool enabled;
  };
  // Fog needs the material's bit and an alpha above zero together. The last row shows that a
  // negative alpha counts as none, not merely as a value different from zero.
  const Case cases[] = {{true, 0.5f, true}, {true, 0.0f, false}, {false, 1.0f, false}, {true, -1.0f, false}};
  for (const Case& c : cases) {
    cMaterialStandard m;
    m.setFog(c.fogBit);
    mCamera.mFogAlpha = c.alpha;
    m.apply(&mCtx);
    EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), c.enabled ? 1u : 0u) << c.fogBit << " " << c.alpha;
  }
  // The camera stub records the viewport it was asked about, which must be the one the fixture
  // opened the scene with.
  EXPECT_EQ(mCamera.mAskedViewport, kViewportNo);
  // The fixture's TearDown puts the saved query back, so leaving null here does not reach later
  // tests.
  sShader::setCameraQuery(nullptr);
  cMaterialStandard m;
  m.apply(&mCtx);
  EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), 0u) << "no camera system, no fog";
}

// Slot 0 is the white texture, slot 1 the flat normal map and slot 3 the cube. The detail map
// falls back to the normal texture, not to white.
TEST_F(StandardMaterial, MissingMapsBindTheSystemTextures) {
  rTexture* white = makeTexture(1);
  rTexture* normal = makeTexture(1);
  rTexture* cube = makeTexture(1);
  mpShader->setSystemTexture(white, 0);
  mpShader->setSystemTexture(normal, 1);
  mpShader->setSystemTexture(cube, 3);
  cMaterialStandard m;
  m.apply(&mCtx);
  struct Binding {
    u32 id;
    const rTexture* texture;
  };
  const Binding fallbacks[] = {
      {QdSamplerNormalMap, normal},  {QdSamplerMaskMap, white},        {QdSamplerDetailMap, normal},
      {QdSamplerGlossMap, white},    {QdSamplerEnvironmentMap, cube},  {QdSamplerLightMap, white},
      {QdSamplerShadowMap, white},   {QdSamplerLightBlendMap, white},  {QdSamplerShadowBlendMap, white},
      {QdSamplerAmbientOccMap, white}, {QdSamplerAdditionalMap, white}, {QdSamplerScreenMap, white},
      {QdSamplerAlbedoMap, white},
  };
  for (const Binding& b : fallbacks) EXPECT_EQ(bound(b.id), viewOf(b.texture)) << b.id;

  // Every map binds its own texture; the height map takes the additional
  // sampler while the screen sampler keeps the additional map.
  rTexture* maps[cMaterialStandard::kMapNum];
  // Giving each map slot a texture of its own lets the table below tell a wrongly wired sampler
  // from a right one.
  for (u32 i = 0; i < cMaterialStandard::kMapNum; ++i) {
    maps[i] = makeTexture(1);
    m.setMap(cMaterialStandard::Map(i), maps[i]);
  }
  m.apply(&mCtx);
  using S = cMaterialStandard;
  const Binding own[] = {
      {QdSamplerNormalMap, maps[S::kNormalMap]},        {QdSamplerMaskMap, maps[S::kMaskMap]},
      {QdSamplerDetailMap, maps[S::kDetailMap]},        {QdSamplerGlossMap, maps[S::kGlossMap]},
      {QdSamplerEnvironmentMap, maps[S::kEnvMap]},      {QdSamplerLightMap, maps[S::kLightMap]},
      {QdSamplerShadowMap, maps[S::kShadowMap]},        {QdSamplerLightBlendMap, maps[S::kLightBlendMap]},
      {QdSamplerShadowBlendMap, maps[S::kShadowBlendMap]}, {QdSamplerAmbientOccMap, maps[S::kOcclusionMap]},
      {QdSamplerAdditionalMap, maps[S::kHeightMap]},    {QdSamplerScreenMap, maps[S::kAdditionalMap]},
  };
  for (const Binding& b : own) EXPECT_EQ(bound(b.id), viewOf(b.texture)) << b.id;
  // Binding a texture stamps it with the coming frame number. The gloss map stands for the other
  // maps here.
  EXPECT_EQ(maps[S::kGlossMap]->mpTexture->getRefFrame(), s32(mpRender->getFrame() + 1));

  // A map whose resource has no element leaves its sampler without a view.
  m.setNormalMap(makeTexture(0));
  // A resource that is set but has no element does not fall back to the system texture. Only a
  // null map pointer does.
  m.apply(&mCtx);
  EXPECT_EQ(bound(QdSamplerNormalMap), nullptr);
}

TEST_F(StandardMaterial, LightMapScalesUseTheMapRangesWhenPresent) {
  cMaterialStandard m;
  m.mLightMapFactor = ZeVector3(2, 3, 4);
  m.mDiffuseFactor = ZeVector4(0.5f, 0.5f, 0.25f, 1);
  m.mLightBlendRate = 0.75f;
  m.apply(&mCtx);
  // Without a light map the scale is the light map factor times the diffuse colour, here 2 * 0.5,
  // 3 * 0.5 and 4 * 0.25, with 1 in the last component.
  EXPECT_EQ(standardVec4(vec(gQdLightMapScale)), (std::vector<f32>{1, 1.5f, 1, 1}));
  // Without a blend map the blend weight is 0, although the rate is set to 0.75, so nothing is
  // blended in from a missing map.
  EXPECT_EQ(standardVec4(vec(gQdLightMapScale2)), (std::vector<f32>{1, 1.5f, 1, 0}));
  const f32 lightRange[4] = {2, 4, 8, 0.5f}, blendRange[4] = {0.5f, 0.25f, 2, 9};
  m.setLightMap(makeTexture(1, lightRange));
  m.setLightBlendMap(makeTexture(1, blendRange));
  m.apply(&mCtx);
  // With a map the product is multiplied by the map's range: 1 * 2, 1.5 * 4 and 1 * 8. The last
  // component is the range's own, 0.5.
  EXPECT_EQ(standardVec4(vec(gQdLightMapScale)), (std::vector<f32>{2, 6, 8, 0.5f}));
  // The blend map scales the same product by its own range, but its last component is the blend
  // rate. The 9 in the range is there to show that it is not used.
  EXPECT_EQ(standardVec4(vec(gQdLightMapScale2)), (std::vector<f32>{0.5f, 0.375f, 2, 0.75f}));
}

TEST_F(StandardMaterial, FactorsBecomeShaderVectors) {
  cMaterialStandard m;
  m.mDetailPower = 2;
  m.mDetailWrap = 360;
  m.mDetailThird = 7;
  m.mAmbientOccBias = 0.25f;
  m.mFresnelFactor = 1;
  m.mFresnelBias = 2;
  m.mSpecularPow = 3;
  m.mEnvMapPower = 4;
  m.mDiffuseFactor.w = 0.5f;
  m.mUVScroll = ZeVector4(1, 2, 3, 4);
  m.mUVScroll2 = ZeVector4(5, 6, 7, 8);
  m.mBaseBlendFactor = 0.125f;
  m.apply(&mCtx);
  EXPECT_EQ(standardVec4(vec(gQdDetailFactor)), (std::vector<f32>{2, 360, 7, 0.25f}));
  // The last component is the environment power times the diffuse alpha, 4 * 0.5 = 2, not the raw
  // power.
  EXPECT_EQ(standardVec4(vec(gQdFresnelFactor)), (std::vector<f32>{1, 2, 3, 2}));
  EXPECT_EQ(standardVec4(vec(gQdUVScroll)), (std::vector<f32>{1, 2, 3, 4}));
  EXPECT_EQ(standardVec4(vec(gQdUVScroll2)), (std::vector<f32>{5, 6, 7, 8}));
  EXPECT_EQ(scalar(gQdBaseBlendFactor), 0.125f);
  // Arena use is read after a first apply has stored every vector, so a second apply with the same
  // values must leave it where it is.
  const u32 used = mCtx.getUsed();
  m.apply(&mCtx);
  EXPECT_EQ(mCtx.getUsed(), used) << "unchanged values take no arena";
  // Specular digit 2: the detail factor in screen space, 1/720 of the wrap
  // scaled by the viewport's aspect (1280 x 720).
  const u32 d[6] = {0, 0, 0, 2, 0, 0};
  m.setVariation(variationOf(d));
  m.apply(&mCtx);
  const f32 aspect = 1280.0f / 720.0f;
  // These are compared exactly, so the expected products keep this order of multiplication;
  // regrouping them could change the last bit. The values are about 0.889 and 0.5.
  EXPECT_EQ(standardVec4(vec(gQdDetailFactor)),
            (std::vector<f32>{aspect * 360 * 0.0013888889f, 360 * 0.0013888889f, 7, 0.25f}));
  EXPECT_FLOAT_EQ(vec(gQdDetailFactor)[1], 0.5f);
}

TEST_F(StandardMaterial, LightMaskSelectorAndOverlapBiasFollowTheType) {
  const f32 base[4] = {1, 2, 3, 4};
  // The selector is derived from this context vector, so it is set before any material applies.
  // Its four different values show which components were kept.
  mCtx.setVector(gQdBaseLightMaskSelector, base);
  struct Case {
    u32 type;
    f32 transparency;
    std::vector<f32> selector;
    f32 bias;
  };
  // Types 1 and 4 keep the last two components, types 2 and 8 the first two. Type 4 at
  // transparency 0.0005 gets no lights at all, while type 2 at 0.001 still keeps its pair. Only
  // the type 4 rows get a depth bias, whatever the transparency.
  const Case cases[] = {{1, 1.0f, {0, 0, 3, 4}, 0},      {4, 1.0f, {0, 0, 3, 4}, 1.5259022e-05f},
                        {2, 1.0f, {1, 2, 0, 0}, 0},      {8, 0.5f, {1, 2, 0, 0}, 0},
                        {4, 0.0005f, {0, 0, 0, 0}, 1.5259022e-05f}, {2, 0.001f, {1, 2, 0, 0}, 0}};
  for (const Case& c : cases) {
    cMaterialStandard m;
    m.setType(c.type);
    m.mTransparency = c.transparency;
    m.apply(&mCtx);
    EXPECT_EQ(standardVec4(vec(gQdLightMaskSelector)), c.selector) << c.type << " " << c.transparency;
    EXPECT_EQ(scalar(gQdOverlapDepthBias), c.bias) << c.type;
  }
}

TEST_F(StandardMaterial, CloneCopiesFactorsAndMapsButNotFogOrForcedSpecular) {
  rTexture* normal = makeTexture(1);
  rTexture* env = makeTexture(8);
  cMaterialStandard m;
  m.setFog(false);
  m.mForceSpecular = 1;
  m.mFlags |= cMaterialStandard::kFlagUVOffset;
  m.setNormalMap(normal);
  m.setEnvMap(env);
  m.setEnvMapBias(3);
  // The factors are numbered 1 to 24 in the order they are read back below, so a field that is
  // skipped or swapped fails at its own index. The normal map sign stays out of the count and is
  // checked separately.
  m.mFresnelFactor = 1, m.mFresnelBias = 2, m.mSpecularPow = 3, m.mEnvMapPower = 4;
  m.mDetailPower = 5, m.mDetailWrap = 6, m.mDetailThird = 7, m.mAmbientOccBias = 8;
  m.mParallaxFactor = {9, 10};
  m.mNormalMapSign = -1;
  m.mHeightMapOcc = 11;
  m.mLightMapFactor = ZeVector3(12, 13, 14);
  m.mLightBlendRate = 15;
  m.mUVScroll = ZeVector4(16, 17, 18, 19);
  m.mUVScroll2 = ZeVector4(20, 21, 22, 23);
  m.mBaseBlendFactor = 24;
  // Clone returns a base pointer; the cast checks the real class and gives null if the copy is not
  // a standard material.
  cMaterial* base = m.clone();
  auto* copy = base ? base->castTo<cMaterialStandard>() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->getFog());
  EXPECT_EQ(copy->mForceSpecular, 0);
  // The bias is stored in the flags from bit 1 up, so 3 appears as 3u << 1. Fog is on because the
  // copy keeps its constructor's default, although the source had it off.
  EXPECT_EQ(copy->mFlags, cMaterialStandard::kFlagFog | (3u << 1) | cMaterialStandard::kFlagUVOffset);
  // The factor matches the copied map and bias: 8 + 3 - 6 = 5.
  EXPECT_EQ(copy->mEnvMapFactor, 5.0f);
  EXPECT_EQ(copy->getMap(cMaterialStandard::kNormalMap), normal);
  EXPECT_EQ(copy->getMap(cMaterialStandard::kEnvMap), env);
  // One reference belongs to the test, one to the source and one to the copy. Deleting the copy
  // must give back exactly one.
  EXPECT_EQ(normal->mRefCount, 3);
  const f32 got[] = {copy->mFresnelFactor, copy->mFresnelBias, copy->mSpecularPow, copy->mEnvMapPower,
                     copy->mDetailPower, copy->mDetailWrap, copy->mDetailThird, copy->mAmbientOccBias,
                     copy->mParallaxFactor.x, copy->mParallaxFactor.y, copy->mHeightMapOcc,
                     copy->mLightMapFactor.x, copy->mLightMapFactor.y, copy->mLightMapFactor.z,
                     copy->mLightBlendRate, copy->mUVScroll.x, copy->mUVScroll.y, copy->mUVScroll.z,
                     copy->mUVScroll.w, copy->mUVScroll2.x, copy->mUVScroll2.y, copy->mUVScroll2.z,
                     copy->mUVScroll2.w, copy->mBaseBlendFactor};
  for (u32 i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], f32(i + 1)) << i;
  EXPECT_EQ(copy->mNormalMapSign, -1.0f);
  delete copy;
  EXPECT_EQ(normal->mRefCount, 2);
  // Offsets 1 and 2 are the two halves of the second scroll vector. A number out of range, such as
  // 7, reads the first half of the first vector.
  EXPECT_EQ(m.getUVOffset(1).x, 20.0f);
  EXPECT_EQ(m.getUVOffset(2).y, 23.0f);
  EXPECT_EQ(m.getUVOffset(7).x, 16.0f);
}

TEST_F(StandardMaterial, PropertiesFollowTheBaseListInFiveGroups) {
  cMaterialStandard m;
  ZePropertyList list;
  m.registerProperties(&list);
  ASSERT_GT(list.count(), 22u);
  const char* names[] = {"Bump", "NormalMap", "DetailMap", "HeightMap", "NormalMapFlip", "ParallaxFactor",
                         "HeightMapOcc", "DetailWrap", "DetailPower", "Specular", "MaskMap", "GlossMap",
                         "SpecularPow", "FresnelFactor", "FresnelBias", "Environment", "EnvMap", "EnvMapPower",
                         "EnvMapBias", "Lighting", "LightMap", "LightBlendMap", "ShadowMap", "ShadowBlendMap",
                         "OcclusionMap", "LightMapFactor", "AmbientOccBias", "LightMapBlendRate", "Etc",
                         "AdditionalMap", "UVOffset0", "UVOffset1", "UVOffset2", "BaseBlendFactor", "Fog"};
  // The base class registers 22 entries, group headings included, and they come first. The exact
  // count is asserted before the loop so that getAt stays inside the list.
  ASSERT_EQ(list.count(), 22u + std::size(names));
  for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.getAt(22 + i)->mpName, names[i]) << i;
  EXPECT_STREQ(list.findByName("TechniqueName")->getString(), "tQdMaterialStandard");
  EXPECT_FALSE(list.findByName("NormalMapFlip")->getU8());
  EXPECT_TRUE(list.findByName("NormalMapFlip")->setU8(1));
  // The write has to go through the setter, since the flag is also kept as a sign that apply sends
  // to the shader.
  EXPECT_EQ(m.mNormalMapSign, -1.0f);
  EXPECT_TRUE(list.findByName("EnvMapBias")->setU32(5));
  EXPECT_EQ(list.findByName("EnvMapBias")->getU32(), 5u);
  EXPECT_TRUE(list.findByName("UVOffset2")->set(ZeVector2{3, 4}));
  // The third offset lives in the last two components of the second scroll vector, so writing it
  // must land in z and w.
  EXPECT_EQ(m.mUVScroll2.z, 3.0f);
  EXPECT_EQ(m.mUVScroll2.w, 4.0f);
  EXPECT_TRUE(list.findByName("HeightMapOcc")->setF32(0.75f));
  EXPECT_EQ(m.mHeightMapOcc, 0.75f);
  EXPECT_TRUE(list.findByName("Fog")->setU8(0));
  EXPECT_FALSE(m.getFog());
  rTexture* map = makeTexture(1);
  EXPECT_TRUE(list.findByName("GlossMap")->setObject(map));
  EXPECT_EQ(m.getMap(cMaterialStandard::kGlossMap), map);
  EXPECT_EQ(list.findByName("GlossMap")->getObject(), map);
  // Setting a map through the property takes a reference like the direct setter does: one for the
  // test, one for the material.
  EXPECT_EQ(map->mRefCount, 2);
}

}  // namespace
