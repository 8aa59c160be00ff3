// The system shader package as the shader system installs it (null device):
// every technique passes the install checks, its parameters agree with the
// built-in types the render core writes, the variations the render core and
// the batcher select exist, and the batcher's digits match the switches.
#include <gtest/gtest.h>

#include <cstring>

#include "render/decal/uAdhesion.h"
#include "render/light/uLightShaft.h"
#include "render/resource/rShader.h"
#include "render/env/uEnvMap.h"
#include "render/env/uMirror.h"
#include "render/shader/sShader.h"
#include "render/shadow/uProjectionShadow.h"
#include "render/shadow/uShadowKinds.h"
#include "render/trans/cTransElement.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

namespace spw = shaderPackageWriter;

class SystemShaderPackage : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    ASSERT_TRUE(loadBytes(mPackage, spw::build(systemShaders::buildPackage())));
  }
  void TearDown() override {
    mPackage.unload();
    delete mpShader;
    RenderFixture::TearDown();
  }
  const cTrans::Technique* technique(const char* name) {
    return mpShader->getTechnique(mpShader->findOrAddTechnique(spw::hashName(name)));
  }

  sShader* mpShader = nullptr;
  rShader mPackage;
};

TEST_F(SystemShaderPackage, InstallsEveryTechniqueWithTheBuiltinTypes) {
  EXPECT_EQ(mPackage.mTechniqueNum, 43u);
  // Technique and the highest pass and variation the render core selects
  // (the viewport layout takes the reduction's and the tone map's sub-index as its pass, the
  // model depth pre-pass four passes by material and clip plane).
  const struct {
    const char* name;
    u32 pass, variation;
  } used[] = {{"tQdScreenClear", 0, 0},      {"tQdScreenCopy", 0, 16},      {"tQdResolve", 0, 8},
              {"tQdBackBufferCopy", 0, 5},   {"tQdYUY2Copy", 0, 1},         {"tQdReductionCopy", 1, 1},
              {"tQdToneMapCopy", 1, 0},      {"tQdOcclusion", 0, 0},        {"tQdPrimStandard", 0, 2879},
              {"tQdMaterialStandard", 0, 23039}, {"tQdMaterialZPass", 3, 7},
              // The mirror panel's material, by the standard one's digits.
              {"tQdMaterialScreenMap", 0, 23039},
              // The shadow passes: the mip chains' cube-face level, casters by
              // distance (pass 1), receivers of the point kind (pass 4) with
              // every digit at its top, the blur's highest type.
              {"tQdScreenCopy", 0, 19},      {"tQdMaterialShadowCaster", 1, 31},
              {"tQdMaterialShadowReceiver", 4, 511}, {"tQdFilterVarianceBlur", 0, 15},
              // The projection shadow's light-mask draw, the environment
              // map's and the mirror's copies.
              {"tQdProjectionTexture", 0, 0}, {"tQdRGBICopy", 0, 0},
              // The edge model's outline (the Skin digit as the pass, edge
              // type - 1 as the variation) and the shape blender's 15 slots.
              {"tQdMaterialEdge", 7, 1}, {"tQdShapeBlend", 0, 14},
              // The screen filters: the scene copy, the radial blur's
              // highest blended pass, the afterimage's overlay, the game
              // haze's camera-free noise pass.
              {"tQdFilterStandard", 0, 0}, {"tQdFilterConcentration", 30, 0}, {"tQdFilterImagePlane", 6, 0},
              {"tQdNoxFilterVolumeNoise", 0, 0},
              // The reflective water: the image caustics at the top
              // variation, the images' blur's second half.
              {"tQdRefWater", 4, 7}, {"tQdFilterGaussian", 5, 0},
              // The texture blend's last cube pass.
              {"tQdTextureBlend", 5, 0},
              // The 2D effects' opaque copy and their height map's mode-2
              // normal map.
              {"tQdScreenCopy", 0, 22}, {"tQdTextureConvertHeightMapToNormalMap", 0, 1},
              // The GPU particle batches' textured point draw with flag bit 18.
              {"tQdPrimGpuParticleBatch", 0, 3},
              // The tone-map control's measurement, the tone map's final
              // passes and the bloom's eight-weight kernel.
              {"tQdAvgLogCopy", 0, 3}, {"tQdFilterToneMap", 0, 97}, {"tQdFilterToneMapSub", 0, 3},
              // The motion blur's gather, the depth of field's stereo
              // composition of type 2, the radial blur's bright pass and
              // the feedback blur.
              {"tQdFilterMotionBlur", 0, 2}, {"tQdFilterDOF", 0, 8}, {"tQdFilterRadialBlur", 0, 31},
              {"tQdFilterFeedbackBlur", 0, 0},
              // The colour correction's table bake and its gamma pass.
              {"tQdFilterColorCorrect2", 0, 4},
              // The image planes' encoded cube, the bloom's stereo combine
              // and the TV noise's bar.
              {"tQdFilterImagePlane", 0, 5}, {"tQdFilterImagePlaneLHDR", 0, 5}, {"tQdFilterBloom", 0, 6},
              {"tQdFilterTVNoise", 0, 1},
              // The colour adjustments' colour space and the atmosphere's
              // highest colour fog kind.
              {"tQdFilterColorCorrect", 0, 3}, {"tQdFilterVolumeNoise", 0, 14},
              // The blur's masked final pass, the contrast, and the light
              // scattering.
              {"tQdFilterBlur", 0, 2}, {"tQdFilterColorCorrect", 0, 4}, {"tQdFilterLightScattering", 0, 0}};
  for (const auto& u : used) {
    const cTrans::Technique* t = technique(u.name);
    ASSERT_NE(t, nullptr) << u.name << " refused";
    u32 word = 0;
    EXPECT_TRUE(t->getPipeline(u.pass, u.variation, &word)) << u.name;
    EXPECT_LT(cTrans::Technique::vertexIndex(word), t->mVertexShader.size()) << u.name;
    EXPECT_LT(cTrans::Technique::pixelIndex(word), t->mPixelShader.size()) << u.name;
  }
  // A parameter the package declares with another type or size than the
  // render core's (or the shadow-map unit's, registered in a shader system
  // of their own before any package) would be written with the wrong number
  // of bytes.
  mPackage.unload();
  delete mpShader;
  mpShader = new sShader;
  delete new uSingleLSM;
  delete new uProjectionShadow;
  for (const spw::Parameter& p : systemShaders::buildPackage().parameters) {
    const u32 id = mpShader->findOrAddParameter(p.hash, p.type, p.count);
    const sShader::ParameterDesc* desc = mpShader->getParameterDesc(id);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->mType, p.type) << std::hex << p.hash;
    if (p.type != 0) {
      EXPECT_EQ(desc->mCount, p.count) << std::hex << p.hash;
    }
  }
}

// The units' own packages install beside the system one with the
// techniques and variations their units select (a decal's material type 7
// with alpha type 1, a normal and a mask map), and declare every parameter
// with the type and size the units registered first; a name the backend does
// not ship builds nothing.
TEST_F(SystemShaderPackage, TheUnitPackagesHoldTheirUnitsTechniquesWithTheirTypes) {
  const struct {
    const char* package;
    const char* technique;
    u32 variation;
  } used[] = {{systemShaders::kAdhesionPackage, "tQdAdhesionPart", 63},
              {systemShaders::kLightShaftPackage, "LightShaft", 0},
              {systemShaders::kEnvmapPackage, "tQdEnvmapCubicBlur", 0},
              {systemShaders::kEnvmapPackage, "tQdEnvmapBlend", 0},
              {systemShaders::kFilterPackage, "tQdFilterGaussianBlur", 4},
              {systemShaders::kFilterPackage, "tQdFilterGaussianBlur", 5},
              {systemShaders::kSkyPackage, "tQdMaterialSky", 3}};
  for (const char* name : systemShaders::kUnitPackages) {
    mPackage.unload();
    delete mpShader;
    mpShader = new sShader;
    // The units register their parameters before any package loads.
    delete new uAdhesion;
    delete new uLightShaft;
    delete new uEnvMap;
    delete new uMirror;
    const spw::Package package = systemShaders::buildPackage(name);
    EXPECT_FALSE(package.techniques.empty()) << name;
    for (const spw::Parameter& p : package.parameters) {
      const u32 id = mpShader->findOrAddParameter(p.hash, p.type, p.count);
      const sShader::ParameterDesc* desc = mpShader->getParameterDesc(id);
      ASSERT_NE(desc, nullptr) << name;
      EXPECT_EQ(desc->mType, p.type) << name << " " << std::hex << p.hash;
      if (p.type != 0) {
        EXPECT_EQ(desc->mCount, p.count) << name << " " << std::hex << p.hash;
      }
    }
    rShader unitPackage;
    ASSERT_TRUE(loadBytes(unitPackage, spw::build(package))) << name;
    for (const auto& u : used) {
      if (std::strcmp(u.package, name) != 0) continue;
      const cTrans::Technique* t = technique(u.technique);
      ASSERT_NE(t, nullptr) << u.technique << " refused";
      u32 word = 0;
      EXPECT_TRUE(t->getPipeline(0, u.variation, &word)) << u.technique;
      EXPECT_LT(cTrans::Technique::pixelIndex(word), t->mPixelShader.size()) << u.technique;
    }
    unitPackage.unload();
  }
  EXPECT_TRUE(systemShaders::buildPackage("QdNothing").techniques.empty());
}

// The batcher composes its variation as base-texture kind x 2 + normal x 6 +
// mask x 12 + digit four x 24 + mode x 48 + fog x 480 + digit seven x 1440
// (plus the colour bit); the switches must read the same digits back, only
// a base texture picks the textured pixel stage, only mode 5 (decals:
// normals in the byte quads, coordinates in 4.12) the decal's vertex stage,
// and the colour bit (bit 3 of the primitive's kind) the vertex stage of the
// kinds 8-15.
TEST_F(SystemShaderPackage, PrimitiveVariationsFollowTheBatchersDigits) {
  const cTrans::Technique* t = technique("tQdPrimStandard");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->mVariationNum, 2880u);
  ASSERT_EQ(t->mSwitches.size(), 8u);
  EXPECT_EQ(t->mPixelShader.size(), 2u) << "variations a digit does not change share a record";
  const u32 cases[][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0}, {0, 2, 1, 1, 1, 7, 2, 1},
                          {1, 0, 1, 0, 0, 9, 1, 1}, {0, 1, 0, 1, 0, 5, 0, 0}, {1, 2, 1, 1, 1, 9, 2, 1}};
  for (const auto& digits : cases) {
    const u32 variation = digits[0] + 2 * digits[1] + 6 * digits[2] + 12 * digits[3] + 24 * digits[4] +
                          48 * digits[5] + 480 * digits[6] + 1440 * digits[7];
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(t->getVariationDigit(variation, i), digits[i]) << variation << " digit " << i;
    u32 word = 0;
    ASSERT_TRUE(t->getPipeline(0, variation, &word));
    EXPECT_EQ(cTrans::Technique::pixelIndex(word), digits[1] != 0 ? 1u : 0u) << variation;
    EXPECT_EQ(cTrans::Technique::vertexIndex(word), digits[5] == 5 ? 1u : digits[0] ? 2u : 0u) << variation;
  }
  EXPECT_EQ(t->mVertexShader.size(), 3u);
}

}  // namespace

namespace {

// Whether the vertex stage of a technique's pass and variation reads the
// joint palette (the matrix map and its factor).
bool readsPalette(const cTrans::Technique* t, u32 pass, u32 variation) {
  u32 word = 0;
  if (!t || !t->getPipeline(pass, variation, &word)) return false;
  const u32 vi = cTrans::Technique::vertexIndex(word);
  if (vi >= t->mVertexShader.size()) return false;
  bool map = false, factor = false;
  for (u32 ref : t->mVertexShader[vi].mParameter) {
    map = map || cTrans::Technique::refParameter(ref) == QdSamplerMatrixMap;
    factor = factor || cTrans::Technique::refParameter(ref) == gQdMatrixMapFactor;
  }
  return map && factor;
}

// Palette-skinned figures ("Skin" digit 2) cast and receive shadows in their
// posed shape: the shadow techniques place their vertices through the joint
// palette as the depth pre-pass does, and the other digits do not read it.
TEST_F(SystemShaderPackage, TheShadowTechniquesSkinThePaletteDigitAsTheDepthPrepassDoes) {
  const struct {
    const char* name;
    u32 pass, base;  // a variation with the "Skin" digit 0
  } cases[] = {{"tQdMaterialZPass", 0, 0},
               {"tQdMaterialShadowCaster", 0, 0},
               {"tQdMaterialShadowCaster", 1, 8 * 3},  // by distance, alpha-tested variance caster
               {"tQdMaterialShadowReceiver", 1, 8 * (1 + 2 * 8)},  // single map, not solid, PCF 2
               {"tQdMaterialShadowReceiver", 4, 8 * 4}};           // point kind
  for (const auto& c : cases) {
    const cTrans::Technique* t = technique(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_TRUE(readsPalette(t, c.pass, c.base + 2)) << c.name << " pass " << c.pass;
    EXPECT_FALSE(readsPalette(t, c.pass, c.base + 0)) << c.name << " pass " << c.pass;
    EXPECT_FALSE(readsPalette(t, c.pass, c.base + 1)) << c.name << " pass " << c.pass;
  }
}

// The unit's casting bias reaches every caster's written depth: the depth
// and variance maps, solid and alpha-tested, by projected depth and by
// distance to the light (a caster record without it would cast with no bias
// whatever the unit sets).
TEST_F(SystemShaderPackage, EveryCasterRecordReadsTheCastingBias) {
  const cTrans::Technique* t = technique("tQdMaterialShadowCaster");
  ASSERT_NE(t, nullptr);
  const u32 biasId = mpShader->getParameterIdByName("QdShadowDepthBias", sShader::kTypeF32, 1);
  for (u32 pass = 0; pass < 2; ++pass)
    for (u32 variation = 0; variation < 32; variation += 8) {
      u32 word = 0;
      ASSERT_TRUE(t->getPipeline(pass, variation, &word)) << pass << " " << variation;
      const u32 pi = cTrans::Technique::pixelIndex(word);
      ASSERT_LT(pi, t->mPixelShader.size());
      bool bias = false;
      for (u32 ref : t->mPixelShader[pi].mParameter)
        bias = bias || cTrans::Technique::refParameter(ref) == biasId;
      EXPECT_TRUE(bias) << "pass " << pass << " variation " << variation;
    }
}

}  // namespace

namespace {

// Whether the pixel stage of a technique's variation (pass 0) reads a sampler.
bool pixelReads(const cTrans::Technique* t, u32 variation, u32 sampler) {
  u32 word = 0;
  if (!t || !t->getPipeline(0, variation, &word)) return false;
  const u32 pi = cTrans::Technique::pixelIndex(word);
  if (pi >= t->mPixelShader.size()) return false;
  for (u32 ref : t->mPixelShader[pi].mParameter)
    if (cTrans::Technique::refParameter(ref) == sampler) return true;
  return false;
}

// The standard material's lit variations read the normal map when digit 2
// is set and the gloss map when digit 3 is (the level's surfaces set both);
// the fixed light (lighting digit 0) and the plain lit digits read neither.
TEST_F(SystemShaderPackage, TheStandardMaterialReadsItsNormalAndGlossMapsByItsDigits) {
  const cTrans::Technique* t = technique("tQdMaterialStandard");
  ASSERT_NE(t, nullptr);
  const struct {
    u32 skin, lighting, normal, specular;
    bool readsNormal, readsGloss;
  } cases[] = {{0, 1, 0, 0, false, false}, {0, 1, 1, 0, true, false}, {0, 1, 0, 1, false, true},
               {0, 1, 1, 1, true, true},   {2, 1, 1, 1, true, true},   {0, 0, 1, 1, false, false},
               {1, 3, 3, 4, true, true}};
  for (const auto& c : cases) {
    const u32 variation = c.skin + 8 * c.lighting + 72 * c.normal + 288 * c.specular;
    EXPECT_EQ(pixelReads(t, variation, QdSamplerNormalMap), c.readsNormal) << variation;
    EXPECT_EQ(pixelReads(t, variation, QdSamplerGlossMap), c.readsGloss) << variation;
    EXPECT_TRUE(pixelReads(t, variation, QdSamplerAlbedoMap)) << variation;
  }
}

}  // namespace
