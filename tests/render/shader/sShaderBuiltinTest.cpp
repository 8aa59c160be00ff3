// The built-in vocabulary: ids in list order and in their globals, types and
// counts, sampler records and their default states (words checked against
// values worked out by hand), the sixteen declarations and the screen quad's
// bytes on the device.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/shader/ShaderTestSupport.h"

using ShaderBuiltins = ShaderFixture;

// The ids are positions in the built-in name lists, so inserting or removing a name shifts the ids
// after it; the counts, the globals and the lookups by name below must then change together.
TEST_F(ShaderBuiltins, IdsFollowTheListsAndLiveInTheirGlobals) {
  // These three are assertions, not expectations, because the loops below use the literal counts
  // as indices and dereference each description they get.
  ASSERT_EQ(mpShader->getTechniqueNum(), 52u);
  ASSERT_EQ(mpShader->getParameterNum(), 253u);
  ASSERT_EQ(mpShader->getConstantNum(), 1u);
  for (u32 i = 0; i < 52; ++i) {
    EXPECT_STREQ(mpShader->getTechniqueDesc(i)->mpName, sShader::getBuiltinTechniqueName(i));
    // The stored hash has to be the one hashName gives for the same name, or the record and a
    // freshly hashed name would disagree.
    EXPECT_EQ(mpShader->getTechniqueDesc(i)->mHash, sShader::hashName(sShader::getBuiltinTechniqueName(i)));
  }
  for (u32 i = 0; i < 253; ++i)
    EXPECT_STREQ(mpShader->getParameterDesc(i)->mpName, sShader::getBuiltinParameterName(i));
  // The rows hold references, so the loop compares the ids in the globals themselves. Both ends of
  // each list are sampled, 0 and 51 for techniques and 0 and 252 for parameters, with points
  // between them to show where a shift begins.
  const struct {
    const u32& mGlobal;
    u32 mId;
  } globals[] = {{tQdScreenClear, 0},
                 {tQdOcclusion, 13},
                 {tQdMaterialStandard, 23},
                 {tQdTextureConvertHeightMapToNormalMap, 50},
                 {tQdMaterialSky, 51},
                 {gQdScreenOfs, 0},
                 {gQdTestParam, 3},
                 {QdSamplerLightCookieMap, 22},
                 {QdSamplerEnvironmentMap, 51},
                 {QdDepthSampler, 59},
                 {gQdFogPlane, 66},
                 {cQdJointMatrix, 108},
                 {PointSampler7, 120},
                 {gQdDFAAFactor, 153},
                 {ShapeSampler0, 236},
                 {ShapeSampler15, 251},
                 {QdTextureHeightMapSampler, 252}};
  for (const auto& g : globals) EXPECT_EQ(g.mGlobal, g.mId);
  EXPECT_EQ(mpShader->getTechniqueIdByName("tQdOcclusion"), 13u);
  EXPECT_EQ(mpShader->getParameterIdByName("gQdDFAAFactor", 0, 9), 153u);
}

TEST_F(ShaderBuiltins, TypesAndCountsAreAsTabled) {
  // The tally has to account for every parameter: 76 + 16 + 3 + 42 + 102 + 12 + 2 = 253. Changing
  // the type of one parameter therefore moves two entries of the map.
  std::map<u32, u32> perType;
  for (u32 i = 0; i < 253; ++i) ++perType[mpShader->getParameterDesc(i)->mType];
  EXPECT_EQ(perType, (std::map<u32, u32>{{0, 76}, {1, 16}, {2, 3}, {3, 42}, {4, 102}, {5, 12}, {6, 2}}));
  const struct {
    const u32& mId;
    u8 mType, mCount;
  } cases[] = {{gQdFogEnable, 1, 1},
               {QdShadowBlocker, 1, 1},
               {gQdEnvelopeOffset, 2, 1},
               {gQdRowOfs, 2, 1},
               {gQdAlphaClip, 3, 1},
               {QdShadowGroup, 3, 1},
               {gQdTexLightParam, 4, 2},
               {gQdWorld, 4, 3},
               {gQdPrevWorld, 4, 3},
               {gQdView, 4, 4},
               {gQdConversionMatrix2, 4, 4},
               {gQdScreen, 4, 1},
               {gQdJointWorld, 5, 96},
               {gQdLightParam, 5, 16},
               {gQdSHc, 5, 7},
               {gQdShapeQuant, 5, 32},
               {cQdJointPrevMatrix, 6, 1},
               {QdSamplerAlbedoMap, 0, 1}};
  for (const auto& c : cases) {
    const sShader::ParameterDesc* p = mpShader->getParameterDesc(c.mId);
    EXPECT_EQ(p->mType, c.mType) << p->mpName;
    EXPECT_EQ(p->mCount, c.mCount) << p->mpName;
  }
  // Defaults: zeroed vectors by value, an empty register pair by reference.
  const sShader::ParameterDesc* world = mpShader->getParameterDesc(gQdWorld);
  // mDefault is read according to the parameter's type. For gQdWorld (type 4) it leads to the
  // vector data, for gQdLightParam (type 5) to an ArrayValue, and for gQdAlphaClip (type 3) the
  // word is itself the value.
  const f32* v = sShader::toPointer<const f32>(world->mDefault);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v) % 32, 0u);
  // gQdWorld has a count of 3, and three vectors of four floats make the 12 values checked.
  for (u32 i = 0; i < 12; ++i) EXPECT_EQ(v[i], 0.0f);
  const auto* pair =
      sShader::toPointer<const sShader::ArrayValue>(mpShader->getParameterDesc(gQdLightParam)->mDefault);
  ASSERT_NE(pair, nullptr);
  // The default array is empty although the parameter is tabled with a count of 16, so a reader of
  // the default must go by mCount before it touches mpData.
  EXPECT_EQ(pair->mCount, 0u);
  EXPECT_EQ(pair->mpData, nullptr);
  EXPECT_EQ(mpShader->getParameterDesc(gQdAlphaClip)->mDefault, 0u);
}

TEST_F(ShaderBuiltins, SamplerRecordsFollowTheSamplerOrder) {
  ASSERT_EQ(mpShader->getSamplerStateNum(), 76u);
  // Sampler numbers are dense and count texture parameters only, in id order; they are not
  // parameter ids. Parameter 22 is the first texture and gets sampler 0, and parameter 252 is the
  // last and gets 75.
  u32 next = 0;
  for (u32 i = 0; i < 253; ++i) {
    const sShader::ParameterDesc* p = mpShader->getParameterDesc(i);
    if (p->mType == sShader::kTypeTexture) {
      EXPECT_EQ(p->mSampler, next++) << p->mpName;
    }
  }
  EXPECT_EQ(next, 76u);
  EXPECT_EQ(mpShader->getParameterDesc(QdSamplerLightCookieMap)->mSampler, 0u);
  EXPECT_EQ(mpShader->getParameterDesc(QdTextureHeightMapSampler)->mSampler, 75u);
}

// Worked example: in 0x9A3D0111 the top byte 0x9A is 10 011 010 in binary, giving reserved 2, min
// filter 3 and mag filter 2. The next digit 3 means anisotropy 4, D is mip level 13, and 111 wraps
// W, V and U. In 0x0113 only the lowest digit is 3, so U alone clamps. The second word varies here
// only in its last digit, 8 without a mip filter and A for linear.
TEST_F(ShaderBuiltins, DefaultSamplerWordsMatchHandWorkedValues) {
  // w0: reserved 2 in bits 30-31, min filter 27-29, mag 24-26, anisotropy - 1
  // in 20-23, minimum mip level 13 in 16-19, address W, V, U in nibbles.
  const struct {
    const u32& mId;
    u32 mW0, mW1;
  } cases[] = {
      {QdDepthSampler, 0x890D0111, 0x84300048},  // untouched: the new record
      {QdTextureHeightMapSampler, 0x890D0111, 0x84300048},
      {QdSamplerAlbedoMap, 0x9A3D0111, 0x8430004A},       // wrap, aniso 3:2:2 x4
      {QdSamplerLightCookieMap, 0x9A3D0133, 0x8430004A},  // clamp U V, wrap W
      {QdSamplerGlossMap, 0x920D0111, 0x8430004A},        // linear, mip linear
      {QdSamplerEnvironmentMap, 0x920D0333, 0x8430004A},
      {QdSamplerMatrixMap, 0x890D0333, 0x84300048},  // point, no mip filter
      {QdBaseMipSampler, 0x920D0133, 0x84300049},
      {ToneCurveSampler, 0x890D0113, 0x84300048},
      {BorderSampler, 0x920D0144, 0x8430004A},
      {BorderPointSampler, 0x890D0144, 0x84300048},
      {LinearArraySampler0, 0x920D0133, 0x84300048},
  };
  for (const auto& c : cases) {
    const sShader::SamplerState& s = sampler(c.mId);
    EXPECT_EQ(s.mW0, c.mW0) << mpShader->getParameterDesc(c.mId)->mpName;
    EXPECT_EQ(s.mW1, c.mW1) << mpShader->getParameterDesc(c.mId)->mpName;
    EXPECT_EQ(s.mW2, 0u);
    EXPECT_EQ(s.mW3, 0u);
    EXPECT_EQ(s.mW4, 8u);
  }
}

TEST_F(ShaderBuiltins, SamplerDefaultsBiasOnlyTheFifteenMaterialSamplers) {
  const u32 biased[] = {QdSamplerLightCookieMap, QdSamplerAlbedoMap,      QdSamplerAlbedoMap2,
                        QdSamplerAlbedoMapEx,    QdSamplerDetailMap,      QdSamplerNormalMap,
                        QdSamplerAmbientOccMap,  QdSamplerGlossMap,       QdSamplerMaskMap,
                        QdSamplerShadowMap,      QdSamplerShadowBlendMap, QdSamplerAdditionalMap,
                        QdSamplerLightMap,       QdSamplerLightBlendMap,  QdSamplerScreenMap};
  // The field is the bias times 32, held to -512..511. So 0.25 gives 8 and 15.96875 gives exactly
  // 511, while 1000 would give 32000 and stops at 511.
  const struct {
    f32 mBias;
    s32 mField;
  } cases[] = {{0.25f, 8},       {-2.0f, -64},   {1.0f, 32},     {-0.5f, -16},    {0.0f, 0},
               {15.96875f, 511}, {-16.0f, -512}, {1000.0f, 511}, {-1000.0f, -512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mBias);
    // The cases share one shader system, so each call must replace the previous bias and not add
    // to it: after -2.0, a bias of 1.0 has to read 32, not -32.
    mpShader->setSamplerDefaults(c.mBias);
    u32 count = 0;
    for (u32 i = 0; i < 253; ++i) {
      const sShader::ParameterDesc* p = mpShader->getParameterDesc(i);
      if (p->mType != sShader::kTypeTexture) continue;
      const bool isBiased = std::find(std::begin(biased), std::end(biased), i) != std::end(biased);
      EXPECT_EQ(sampler(i).getBiasField(), isBiased ? c.mField : 0) << p->mpName;
      // A negative field such as -64 has its high bits set as a 32-bit word; stored without a
      // mask, it would spill into these twelve bits.
      EXPECT_EQ(sampler(i).mW1 >> 20, 0x843u);  // reserved bits untouched
      count += isBiased;
    }
    // The loop skips parameters that are not textures, so a listed id of another type would go
    // unnoticed without this count.
    EXPECT_EQ(count, 15u);
  }
  // A later call puts the material samplers back to anisotropic x4.
  mpShader->setTextureFilter(0);
  // The defaults overwrite the sampler records but leave the stored filter setting alone, which is
  // why getTextureFilter still returns 0 afterwards.
  mpShader->setSamplerDefaults(0.0f);
  EXPECT_EQ(sampler(QdSamplerAlbedoMap).getMinFilter(), 3u);
  EXPECT_EQ(sampler(QdSamplerAlbedoMap).getMaxAnisotropy(), 4u);
  EXPECT_EQ(mpShader->getTextureFilter(), 0u);
}

TEST_F(ShaderBuiltins, DeclarationsAndScreenQuad) {
  for (u32 slot = 0; slot < 16; ++slot) EXPECT_NE(mpShader->getSysVertexDecl(slot), nullptr) << slot;
  // Slots 0 and 5 share one declaration object, as the pointers are compared, so a slot does not
  // imply an object of its own.
  EXPECT_EQ(mpShader->getSysVertexDecl(0), mpShader->getSysVertexDecl(5));
  const struct {
    u32 mSlot, mStream, mStride;
  } strides[] = {{0, 0, 32},  {1, 0, 32},  {1, 1, 4},   {2, 1, 8}, {3, 0, 24},
                 {4, 0, 32},  {13, 0, 56}, {14, 0, 24},  // the table says 32: bytes 16-23 carry no element
                 {14, 2, 16}, {15, 0, 4}};
  // The stride comes from the elements of that stream: slot 14 has 32 bytes in the table less the
  // 8 uncovered ones, which leaves 24.
  for (const auto& s : strides)
    EXPECT_EQ(mpShader->getSysVertexDecl(s.mSlot)->getStride(s.mStream), s.mStride)
        << s.mSlot << "/" << s.mStream;
  EXPECT_EQ(mpShader->getSysVertexDecl(12)->getElementNum(), 7u);
  // The quad: 96 bytes, the managed flag, strip order, in declaration 3's
  // layout, written here from the table by hand.
  const cTrans::VertexBuffer* quad = mpShader->getScreenQuad();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->getSize(), 96u);
  EXPECT_EQ(quad->getFlags(), 0x41u);
  // These are the bit patterns of -1.0f and 1.0f, so the comparison is exact to the bit.
  const u32 m1 = 0xBF800000, p1 = 0x3F800000, white = 0xFFFFFFFF;
  // Each vertex is six words: x, y, z, colour, u, v. Four vertices of 24 bytes make the 96. They
  // run top left, bottom left, top right, bottom right, and v goes from 0 to 1 as y goes from 1 to
  // -1.
  const u32 want[24] = {m1, p1, 0, white, 0,  0, m1, m1, 0, white, 0,  p1,
                        p1, p1, 0, white, p1, 0, p1, m1, 0, white, p1, p1};
  const std::vector<u8> bytes = read(quad->mpVertexBuffer);
  // The size is asserted first because memcmp reads 96 bytes whatever the vector holds.
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(std::memcmp(bytes.data(), want, 96), 0);
}

TEST_F(ShaderBuiltins, StartUpResourcesFollowTheDevice) {
  // The null device reports vertex texture fetch 14: bit 3 makes the black
  // texture, 4 x 4 of zero floats.
  ASSERT_NE(mpShader->mpBlackFp32Tex, nullptr);
  // 14 is 1110 in binary, so bit 3, worth 8, is set.
  EXPECT_EQ(mpShader->mpBlackFp32Tex->getWidth(), 4u);
  EXPECT_EQ(mpShader->mpBlackFp32Tex->getFormat(), u32(gpu::kFormatR32G32B32A32Float));
  ASSERT_NE(mpShader->mpOcclusionTex, nullptr);
  EXPECT_EQ(mpShader->mpOcclusionTex->getWidth(), 256u);
  EXPECT_EQ(mpShader->mpOcclusionTex->getHeight(), 1u);
  EXPECT_EQ(mpShader->mpOcclusionTex->getFormat(), u32(gpu::kFormatR32Float));
  // A view for level 0 shows that the texture can be drawn into, not just sampled.
  EXPECT_NE(mpShader->mpOcclusionTex->getRTView(0, 0), nullptr);
  // No resource system: no archive, no system textures.
  EXPECT_EQ(mpShader->mpShaderArchive, nullptr);
  for (u32 slot = 0; slot < 6; ++slot) EXPECT_EQ(mpShader->getSystemTexture(slot), nullptr);
  // Slot 6 is one past the last slot and has to give null as well.
  EXPECT_EQ(mpShader->getSystemTexture(6), nullptr);
  // The path lookup is static and needs no loaded texture, so slot 5 has a path here even though
  // its texture is null.
  EXPECT_STREQ(sShader::getSystemTexturePath(5), "system\\texture\\QdPCFNoise");
}
