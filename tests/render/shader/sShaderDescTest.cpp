// The table entries as the tools see them: sampler fields through the
// parameter properties (clamps, bias steps, single-field writes), vector
// defaults, the technique's variation digits and "Enable", constant buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/ShaderPackageBuilder.h"
#include "tests/render/shader/ShaderTestSupport.h"

using ShaderDescs = ShaderFixture;

// Reaches the shader system's tables through ZePropertyList, as a tool would: register the
// properties of an entry, find one by name, pick an element with mIndex, then read or write it.
// Each write is then checked in the packed state behind the property, so both the value and its
// placement count. The technique tests install a package first and choose a variation through
// sPipeLine, which is shared static state and is put back to 0 at the end. The last test does the
// same for the system's own tables and texture slots.
TEST_F(ShaderDescs, SamplerPropertiesWriteOnlyTheirFieldsWithClamps) {
  const u32 id = mpShader->getParameterIdByName("QdDescSampler", sShader::kTypeTexture, 1);
  sShader::ParameterDesc* p = mpShader->getParameterDesc(id);
  ZePropertyList list;
  p->registerProperties(&list);
  sShader::SamplerState& s = *p->getSamplerState();
  ZeProperty* anisotropy = list.findByName("MaxAnisotropy");
  ASSERT_NE(anisotropy, nullptr);
  const struct {
    // The four-bit field stores the count less one, and reading adds the one back: 4 is stored as
    // 3 and reads as 4. Writes are clamped to 1..16 first, so 0 stores 0 and reads 1, while 17 and
    // 0xFFFFFFFF both store 15 and read 16.
    u32 mWritten, mField, mRead;
  } anisotropies[] = {{4, 3, 4}, {16, 15, 16}, {1, 0, 1}, {0, 0, 1}, {17, 15, 16}, {0xFFFFFFFF, 15, 16}};
  for (const auto& c : anisotropies) {
    anisotropy->setU32(c.mWritten);
    EXPECT_EQ((s.mW0 >> 20) & 0xF, c.mField) << c.mWritten;
    EXPECT_EQ(anisotropy->getU32(), c.mRead) << c.mWritten;
    // Outside bits 20 to 23 the word must still hold the sampler's default, whatever was written
    // before in this loop.
    EXPECT_EQ(s.mW0 & 0xFF0FFFFF, 0x890D0111u & 0xFF0FFFFF);
  }
  ZeProperty* bias = list.findByName("MipLodBias");
  ASSERT_NE(bias, nullptr);
  const struct {
    f32 mWritten;
    // The field counts steps of 1/32: 0.25 x 32 = 8 and -0.5 x 32 = -16. A value between two steps
    // goes to the lower one, so 0.03 (0.96 steps) gives 0 and -0.03 gives -1. Infinity ends at the
    // largest field value, 511, and a NaN becomes 0.
    s32 mField;
  } biases[] = {{0.25f, 8},
                {1.0f, 32},
                {-0.5f, -16},
                {0.5f, 16},
                {0.03f, 0},
                {-0.03f, -1},  // the arithmetic shift rounds down      {100.0f, 511}, {-100.0f, -512},
                {std::numeric_limits<f32>::quiet_NaN(), 0},
                {std::numeric_limits<f32>::infinity(), 511}};
  for (const auto& c : biases) {
    bias->setF32(c.mWritten);
    EXPECT_EQ(s.getBiasField(), c.mField) << c.mWritten;
    // Reading returns the stored step and not the number written, so 0.03 comes back as 0.
    // Division by 32 is exact in binary, which allows the plain equality.
    EXPECT_EQ(bias->getF32(), f32(c.mField) / 32.0f) << c.mWritten;
    EXPECT_EQ(s.mW1 & ~0xFFC00u, 0x84300048u & ~0xFFC00u);  // reserved bits and mip filter kept
  }
  const struct {
    const char* mpName;
    // mWord picks one of the three sampler words and mMask the bits the property may change in it.
    // MipFilter, for example, owns bits 0 to 2 of word 1, and BorderColor the whole of word 2.
    u32 mValue, mWord, mMask;
  } fields[] = {
      {"AddressU", 3, 0, 0xF},         {"AddressV", 4, 0, 0xF0},       {"AddressW", 2, 0, 0xF00},
      {"MaxMipLevel", 5, 0, 0xF000},   {"MinMipLevel", 6, 0, 0xF0000}, {"MagFilter", 2, 0, 0x07000000},
      {"MinFilter", 3, 0, 0x38000000}, {"MipFilter", 2, 1, 0x7},       {"BorderColor", 0x80FF0000, 2, ~0u}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.mpName);
    // A copy, because s refers to the live state that the next write changes.
    const sShader::SamplerState before = s;
    ZeProperty* property = list.findByName(f.mpName);
    ASSERT_NE(property, nullptr);
    property->setU32(f.mValue);
    EXPECT_EQ(property->getU32(), f.mValue);
    const u32 words[2][3] = {{before.mW0, before.mW1, before.mW2}, {s.mW0, s.mW1, s.mW2}};
    for (u32 w = 0; w < 3; ++w) {
      // Bits of the field under test are left out of the comparison and the other bits of all
      // three words must match, so a write that spills into a neighbouring field fails here.
      const u32 mask = w == f.mWord ? ~f.mMask : ~0u;
      EXPECT_EQ(words[0][w] & mask, words[1][w] & mask) << "word " << w;
    }
  }
  EXPECT_EQ(list.findByName("Type")->getU32(), 0u);
  EXPECT_EQ(list.findByName("Value"), nullptr);
}

TEST_F(ShaderDescs, ValuePropertiesByType) {
  const u32 vec = mpShader->getParameterIdByName("gDescVector", sShader::kTypeVector, 3);
  ZePropertyList list;
  mpShader->getParameterDesc(vec)->registerProperties(&list);
  ZeProperty* value = list.findByName("Value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->getCount(), 3u);
  EXPECT_EQ(list.findByName("RegCount")->getU32(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    value->mIndex = i;
    // Starts as ones, so the zeros below must come from get() and not from the initial value.
    ZeVector4 v = {1, 1, 1, 1};
    ASSERT_TRUE(value->get(&v));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
  }
  value->mIndex = 2;
  ASSERT_TRUE(value->set(ZeVector4{1, 2, 3, 4}));
  // A vector's mDefault leads to an array with four floats per element, so element 2 starts at
  // float 8. A float parameter, further down, keeps its value in mDefault itself.
  EXPECT_EQ(sShader::toPointer<const f32>(mpShader->getParameterDesc(vec)->mDefault)[8], 1.0f);
  EXPECT_EQ(list.findByName("AddressU"), nullptr);

  const u32 f = mpShader->getParameterIdByName("gDescFloat", sShader::kTypeF32, 1);
  ZePropertyList floats;
  mpShader->getParameterDesc(f)->registerProperties(&floats);
  floats.findByName("Value")->setF32(0.75f);
  EXPECT_EQ(sShader::toF32(mpShader->getParameterDesc(f)->mDefault), 0.75f);
  ZePropertyList free;
  // The index equal to the count is the first entry not in use. It can still be registered, reads
  // type 0xFF and offers no Value.
  mpShader->getParameterDesc(mpShader->getParameterNum())->registerProperties(&free);
  EXPECT_EQ(free.findByName("Value"), nullptr);
  EXPECT_EQ(free.findByName("Type")->getU32(), 0xFFu);
}

TEST_F(ShaderDescs, TechniqueShowsVariationDigitsAndEnable) {
  ShaderPackageBuilder b;
  auto& t = b.addTechnique("tDescSwitches");
  t.mSwitches = {{"Fog", {"Off", "On"}}, {"Light", {"None", "Point", "Spot"}}};
  t.mPassNum = 2;
  t.mVertex = {{{1}, {}, {}}};
  t.mPixel = {{{2}, {}, {}}};
  using T = cTrans::Technique;
  // Two fog values times three light values give 6 variations, and two passes make 12 entries. The
  // entries of pass 0 come first, so index 3 is variation 3 of pass 0 and not pass 1 of variation
  // 1.
  t.mPipeline.assign(12, T::makePipeline(0, 0, 0x3FF));
  t.mPipeline[4] = T::makePipeline(0, 1, 0x3FF);      // vertex shader outside the list
  t.mPipeline[3] = T::makePipeline(0x7FF, 0, 0x3FF);  // no pixel shader
  auto p = b.install(*mpShader);
  ASSERT_TRUE(p);
  sShader::TechniqueDesc* desc = mpShader->getTechniqueDesc(p->getTechniqueId(0));
  EXPECT_EQ(p->getElement(0)->mSwitches[1] & 0xFFFFFF, 2u);  // stride of the second switch
  EXPECT_EQ(desc->getVariationNum(), 6u);
  EXPECT_EQ(desc->getPassNum(), 2u);
  ZePropertyList list;
  desc->registerProperties(&list);
  ZeProperty* fog = list.findByName("Fog");
  ZeProperty* light = list.findByName("Light");
  ASSERT_TRUE(fog && light);
  EXPECT_EQ(fog->getCount(), 2u);
  const struct {
    // A variation is a number with one digit per switch: 5 = 1 + 2 x 2 reads as Fog 1 (On) and
    // Light 2 (Spot). Variations 3 and 4 have the broken pipelines set above, and 6 and 1000 lie
    // past the last variation, so they have neither names nor Enable.
    u32 mVariation;
    const char *mpFog, *mpLight;
    bool mEnable;
  } cases[] = {{5, "On", "Spot", true},   {0, "Off", "None", true},  {2, "Off", "Point", true},
               {3, "On", "Point", false}, {4, "Off", "Spot", false}, {6, "", "", false},
               {1000, "", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mVariation);
    list.findByName("mPipeLine")->setU32(c.mVariation);
    // The element index is the position of the switch in the technique, 0 for Fog and 1 for Light.
    fog->mIndex = 0;
    light->mIndex = 1;
    EXPECT_STREQ(fog->getString(), c.mpFog);
    EXPECT_STREQ(light->getString(), c.mpLight);
    EXPECT_EQ(list.findByName("Enable")->getU8() != 0, c.mEnable);
  }
  EXPECT_EQ(list.findByName("Usage")->getU8(), 1);
  EXPECT_EQ(list.findByName("VS")->getU32(), 1u);
  // Without its element every answer is empty.
  p->release();
  // Variation 5 was enabled and had names above, so the empty answers now come from the missing
  // element and not from the selection.
  sShader::TechniqueDesc::sPipeLine = 5;
  EXPECT_FALSE(desc->isUsed());
  EXPECT_FALSE(desc->isEnabled());
  EXPECT_EQ(desc->getPassNum(), 0u);
  EXPECT_STREQ(desc->getSwitchValueName(0), "");
  // The selection is static and outlives this test, so it goes back to 0 for the next one.
  sShader::TechniqueDesc::sPipeLine = 0;
}

TEST_F(ShaderDescs, ADigitBeyondItsSwitchNamesNothing) {
  // One switch of two values over four variations: digits 2 and 3 name no value.
  ShaderPackageBuilder b;
  auto& t = b.addTechnique("tDescWide");
  t.mSwitches = {{"Mode", {"A", "B"}}};
  t.mVariationNum = 4;
  t.mVertex = {{{1}, {}, {}}};
  auto p = b.install(*mpShader);
  ASSERT_TRUE(p);
  const sShader::TechniqueDesc* desc = mpShader->getTechniqueDesc(p->getTechniqueId(0));
  // Digits do not wrap round: variation 2 gives digit 2, which is past "B", and not "A" again.
  const char* want[] = {"A", "B", "", ""};
  for (u32 v = 0; v < 4; ++v) {
    sShader::TechniqueDesc::sPipeLine = v;
    EXPECT_STREQ(desc->getSwitchValueName(0), want[v]) << v;
    EXPECT_STREQ(desc->getSwitchValueName(1), "") << v;
  }
  sShader::TechniqueDesc::sPipeLine = 0;
}

TEST_F(ShaderDescs, ConstantBufferProperties) {
  const u32 id = mpShader->getConstantBufferIdByName("cbDescProps", 48);
  ZePropertyList list;
  mpShader->getConstantDesc(id)->registerProperties(&list);
  EXPECT_STREQ(list.findByName("mName")->getString(), "cbDescProps");
  EXPECT_EQ(list.findByName("mBufSize")->getU32(), 48u);
  // The stored id equals the hash of the upper-case spelling, although the buffer was asked for in
  // mixed case.
  EXPECT_EQ(list.findByName("mID")->getU32(), sShader::hashName("CBDESCPROPS"));
}

TEST_F(ShaderDescs, SystemPropertiesReachTheTablesAndTextures) {
  ZePropertyList list;
  mpShader->registerProperties(&list);
  ZeProperty* techniques = list.findByName("mTechnique");
  ASSERT_NE(techniques, nullptr);
  // Nothing has been added in this test, so the counts here and below are those the fixture's
  // system starts with.
  EXPECT_EQ(techniques->getCount(), 52u);
  techniques->mIndex = 13;
  EXPECT_EQ(techniques->getObject(), mpShader->getTechniqueDesc(13));
  EXPECT_EQ(list.findByName("mParameter")->getCount(), 253u);
  EXPECT_EQ(list.findByName("mConstant")->getCount(), 1u);
  EXPECT_EQ(list.findByName("mParameterNum")->getU32(), 253u);
  EXPECT_EQ(list.findByName("mpOcclusionTex")->getObject(), mpShader->mpOcclusionTex);
  rTexture other;
  ZeProperty* env = list.findByName("mpEnvTexture");
  ZeProperty* sys = list.findByName("SysTexture");
  ASSERT_TRUE(env && sys);
  EXPECT_EQ(sys->getCount(), 6u);
  env->mIndex = 1;  // only element 0 writes
  // The call reports true even though nothing is stored, so the slot itself has to be checked.
  EXPECT_TRUE(env->setObject(&other));
  EXPECT_EQ(mpShader->getSystemTexture(3), nullptr);
  env->mIndex = 0;
  EXPECT_TRUE(env->setObject(&other));
  EXPECT_EQ(mpShader->getSystemTexture(3), &other);
  EXPECT_EQ(env->getObject(), nullptr);  // reading gives null
  sys->mIndex = 3;
  EXPECT_EQ(sys->getObject(), &other);
  sys->mIndex = 5;
  EXPECT_TRUE(sys->setObject(&other));
  EXPECT_EQ(mpShader->getSystemTexture(5), &other);
  // Null reloads the default, which is not there without a resource system.
  mpShader->setSystemTexture(nullptr, 3);
  // Both slots must let go of the local texture, or they would keep pointers to it after the test
  // returns.
  mpShader->setSystemTexture(nullptr, 5);
  EXPECT_EQ(mpShader->getSystemTexture(3), nullptr);
}
