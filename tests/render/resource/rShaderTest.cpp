// Shader packages on the null device: the script's package with the shader
// system's numbering, shared buffers, the newest package winning, save and
// reload, and the whole-package checks.
#include <gtest/gtest.h>

#include <cstring>

#include "render/resource/rShader.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShaderPackageWriter.h"

namespace {

namespace spw = shaderPackageWriter;

// Copies the word out, so the offset needs no alignment. The offset is not checked: the four bytes
// from it must lie within the vector.
u32 packageWord(const std::vector<u8>& bytes, u32 at) {
  u32 v;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}

// A failed size check returns from this helper before the loop can index past the shorter list,
// but the calling test goes on.
void expectSameShaders(const std::vector<cTrans::Technique::Shader>& a,
                       const std::vector<cTrans::Technique::Shader>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].mCodeOffset, b[i].mCodeOffset) << i;
    EXPECT_EQ(a[i].mCodeSize, b[i].mCodeSize) << i;
    EXPECT_EQ(a[i].mFlags, b[i].mFlags) << i;
    EXPECT_EQ(a[i].mConstant, b[i].mConstant) << i;
    EXPECT_EQ(a[i].mParameter, b[i].mParameter) << i;
  }
}

// Compares contents, not addresses, because the two techniques come from separate loads. The
// references hold the shader system's numbers, so both packages must have been loaded into the
// same sShader.
void expectSameTechnique(const cTrans::Technique& a, const cTrans::Technique& b) {
  EXPECT_EQ(a.mSwitches, b.mSwitches);
  ASSERT_EQ(a.mSwitchText.size(), b.mSwitchText.size());
  for (size_t i = 0; i < a.mSwitchText.size(); ++i) {
    EXPECT_EQ(a.mSwitchText[i].mName, b.mSwitchText[i].mName);
    EXPECT_EQ(a.mSwitchText[i].mValues, b.mSwitchText[i].mValues);
  }
  EXPECT_EQ(a.mVariationNum, b.mVariationNum);
  EXPECT_EQ(a.mPipeline, b.mPipeline);
  EXPECT_EQ(a.mCode, b.mCode);
  expectSameShaders(a.mVertexShader, b.mVertexShader);
  expectSameShaders(a.mPixelShader, b.mPixelShader);
  expectSameShaders(a.mGeometryShader, b.mGeometryShader);
}

}  // namespace

// Makes the shader system after the renderer and deletes it before the base class tears down. The
// packages are never handed mpShader, yet their loads register in it, so it has to exist before
// the first load.
class ShaderPackageLoad : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
  }
  void TearDown() override {
    delete mpShader;
    RenderFixture::TearDown();
  }
  // Finds or adds: asking for an unknown name registers it. Tests that count what a load
  // registered must read the counts before they call this or parameterId.
  u32 techniqueId(const char* name) { return mpShader->findOrAddTechnique(spw::hashName(name)); }
  u32 parameterId(const char* name) { return mpShader->findOrAddParameter(spw::hashName(name), 3, 1); }
  u32 bufferId(const char* name) { return mpShader->getConstantBufferIdByName(name, 16); }

  sShader* mpShader = nullptr;
};

TEST_F(ShaderPackageLoad, ScriptPackageTakesTheSystemNumbering) {
  rShader package;
  ASSERT_TRUE(loadBytes(package, readFileBytes(GW_PY_BFX)));
  ASSERT_EQ(package.mTechniqueNum, 1u);
  const cTrans::Technique* t = package.mTechnique[0].mpTechnique;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(mpShader->getTechnique(techniqueId("tPyTechnique")), t);
  // The package and the system's slot both point at the technique, but only one reference is
  // counted. The slot therefore has to be emptied when the package goes, which
  // NewestPackageWinsAndKeepsItsSlot checks.
  EXPECT_EQ(t->getRefCount(), 1);

  ASSERT_EQ(t->mSwitchText.size(), 1u);
  EXPECT_EQ(t->mSwitchText[0].mName, "PY_SW");
  EXPECT_EQ(t->mSwitchText[0].mValues, (std::vector<std::string>{"X", "Y"}));
  // The 2 above bit 24 matches the two values, X and Y, which also give the two variations.
  EXPECT_EQ(t->mSwitches, std::vector<u32>{1u | 2u << 24});
  EXPECT_EQ(t->mVariationNum, 2u);
  // One word for each variation; a package where the two counts differ is refused as a bad
  // variation count.
  EXPECT_EQ(t->mPipeline, (std::vector<u32>{1u << 22, 1u | 1u << 22}));
  // The shaders share one code block. The last pixel shader's 8 bytes start at 24 and so end
  // exactly at 32.
  ASSERT_EQ(t->mCode.size(), 32u);
  EXPECT_EQ(t->mCode[31], 0x40 + 31);

  // Buffers and parameters in the system's numbering.
  const u32 material = bufferId("cbPyMaterial"), light = bufferId("cbPyLight");
  // bufferId asks with a size of 16, but the buffer keeps the 64 bytes that the package gave it.
  EXPECT_EQ(mpShader->getConstantDesc(material)->mSize, 64u);
  ASSERT_EQ(t->mVertexShader.size(), 1u);
  const cTrans::Technique::Shader& vs = t->mVertexShader[0];
  EXPECT_EQ(vs.mConstant, (std::vector<u32>{material, light}));
  // Only the parameter number is translated to the system's. The other two arguments are still 0,
  // 0 and 1, 12 when the package is saved below.
  EXPECT_EQ(vs.mParameter, (std::vector<u32>{spw::valueRef(parameterId("gPyDiffuse"), 0, 0),
                                             spw::valueRef(parameterId("gPyAlpha"), 1, 12)}));
  EXPECT_EQ(vs.mFlags, 1u);
  EXPECT_EQ(vs.mCodeSize, 16u);
  // A texture reference: the system's parameter number, its slot kept and its
  // sampler state in bits 20-27, bits 28-31 clear.
  ASSERT_EQ(t->mPixelShader.size(), 2u);
  const u32 base = mpShader->findOrAddParameter(spw::hashName("PySamplerBase"), 0, 1);
  const u32 sampler = mpShader->getParameterDesc(base)->mSampler;
  // The parameter number fills the low ten bits, so slot 2 adds 2 x 1024 = 2048.
  EXPECT_EQ(t->mPixelShader[0].mParameter, std::vector<u32>{base | 2u << 10 | sampler << 20});
  // A record without references: only its code is placed.
  EXPECT_TRUE(t->mPixelShader[1].mConstant.empty());
  EXPECT_TRUE(t->mPixelShader[1].mParameter.empty());
  EXPECT_EQ(t->mPixelShader[1].mCodeOffset, 24u);
  EXPECT_EQ(t->mPixelShader[1].mCodeSize, 8u);

  // Save numbers buffers and parameters by first use: the unused ones go.
  bool saved = false;
  const std::vector<u8> bytes = saveBytes(package, &saved);
  ASSERT_TRUE(saved);
  EXPECT_EQ(packageWord(bytes, 0), rShader::kMagic);
  EXPECT_EQ(packageWord(bytes, 4), 0x2017u | 1u << 16);
  // Two buffers and three parameters are left.
  EXPECT_EQ(packageWord(bytes, 8), 2u | 3u << 16);
  // Buffer records are 64 bytes each and follow the 12-byte header, with the size at 4 and the
  // name at 8. The second record therefore starts at 76.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12 + 8])), "cbPyMaterial");
  EXPECT_EQ(packageWord(bytes, 12 + 4), 64u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[76 + 8])), "cbPyLight");
  const u32 params = 12 + 2 * 64;
  EXPECT_EQ(packageWord(bytes, params), spw::hashName("gPyDiffuse"));
  EXPECT_EQ(packageWord(bytes, params + 4), 4u | 2u << 8 | 0x0201u << 16);
  EXPECT_EQ(packageWord(bytes, params + 16), spw::hashName("PySamplerBase"));
  // Parameter records take 8 bytes and the technique record 16, so the description block starts at
  // 140 + 24 + 16 = 180.
  const u32 desc = params + 3 * 8 + 16;
  EXPECT_EQ(packageWord(bytes, desc - 4), 0u);  // the element word
  // The vertex record's two parameter references are at 112 and 116, which makes it 120 bytes
  // long; the first pixel record follows at 44 + 120 = 164 in the block.
  const u32 vsRec = desc + 44;
  EXPECT_EQ(packageWord(bytes, vsRec), 0u);            // device word cleared
  EXPECT_EQ(packageWord(bytes, vsRec + 12), 0u);       // layouts cleared
  EXPECT_EQ(packageWord(bytes, vsRec + 48), 0xAB00u);  // buffer 0 now, upper bits carried
  EXPECT_EQ(packageWord(bytes, vsRec + 52), 1u);
  EXPECT_EQ(packageWord(bytes, vsRec + 112), spw::valueRef(0, 0, 0));
  EXPECT_EQ(packageWord(bytes, vsRec + 116), spw::valueRef(1, 1, 12));
  // PySamplerBase is the third parameter used, so its number is 2. The mask drops the slot and the
  // sampler state above it.
  EXPECT_EQ(packageWord(bytes, desc + 164 + 80) & 0x3FF, 2u);

  rShader again;
  ASSERT_TRUE(loadBytes(again, bytes));
  // The file's own numbers changed in the save, but a load turns them back into the system's, so
  // the techniques compare equal.
  expectSameTechnique(*again.mTechnique[0].mpTechnique, *t);
}

TEST_F(ShaderPackageLoad, WriterPackageSavesAndReloadsTheSame) {
  rShader package;
  ASSERT_TRUE(loadBytes(package, spw::sample()));
  ASSERT_EQ(package.mTechniqueNum, 2u);
  // These bytes are not compared with the sample: save renumbers by first use and drops what is
  // unused, so the first save may differ from its source.
  const std::vector<u8> bytes = saveBytes(package);
  rShader again;
  ASSERT_TRUE(loadBytes(again, bytes));
  ASSERT_EQ(again.mTechniqueNum, 2u);
  for (u32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again.mTechnique[i].mHash, package.mTechnique[i].mHash);
    expectSameTechnique(*again.mTechnique[i].mpTechnique, *package.mTechnique[i].mpTechnique);
  }
  // A second save of the reloaded package gives the same bytes.
  EXPECT_EQ(saveBytes(again), bytes);
  rShader empty;
  // Starts as true, so that a save which never reports its result fails the test.
  bool saved = true;
  saveBytes(empty, &saved);
  EXPECT_FALSE(saved);
}

TEST_F(ShaderPackageLoad, SharedBufferNamesGiveOneBuffer) {
  spw::Package p = spw::samplePackage();
  // Each technique names its own record of the same buffer.
  p.buffers.push_back({"CBGWSHARED", 32});
  // The sample has two buffers, numbers 0 and 1, so the pushed record is number 2. Its name
  // differs from cbGwShared only in case.
  p.techniques[1].vertex[0].constants = {2};
  const u32 before = mpShader->getConstantNum();
  rShader package;
  ASSERT_TRUE(loadBytes(package, spw::build(p)));
  // Three records but two new buffers, because the two spellings count as one name.
  EXPECT_EQ(mpShader->getConstantNum(), before + 2);
  const u32 shared = bufferId("cbGwShared");
  EXPECT_EQ(package.mTechnique[0].mpTechnique->mVertexShader[0].mConstant[1], shared);
  EXPECT_EQ(package.mTechnique[1].mpTechnique->mVertexShader[0].mConstant[0], shared);
}

TEST_F(ShaderPackageLoad, NewestPackageWinsAndKeepsItsSlot) {
  spw::Package p = spw::samplePackage();
  p.techniques.resize(1);
  const std::vector<u8> first = spw::build(p);
  // Different code, so the second package cannot pass for the first.
  p.techniques[0].vertex[0].code = spw::dummyCode(9, 40);
  const std::vector<u8> second = spw::build(p);
  // Asked for before any load, the number must still be the technique's after both.
  const u32 id = techniqueId("tGwSampleA");

  auto* older = new rShader;
  auto* newer = new rShader;
  ASSERT_TRUE(loadBytes(*older, first));
  EXPECT_EQ(mpShader->getTechnique(id), older->mTechnique[0].mpTechnique);
  ASSERT_TRUE(loadBytes(*newer, second));
  EXPECT_EQ(mpShader->getTechnique(id), newer->mTechnique[0].mpTechnique);
  // The older package must leave the slot alone, because it no longer holds the older technique.
  delete older;
  EXPECT_EQ(mpShader->getTechnique(id), newer->mTechnique[0].mpTechnique);
  // An element still in use this frame outlives its package on the deferred list.
  newer->mTechnique[0].mpTechnique->stamp(mpRender->getFrame());
  // Read after the older package is gone, so the step of one below comes from the newer one alone.
  const u32 deferred = mpRender->getDeferredCount();
  delete newer;
  // The slot is emptied at once, even though the element itself still waits on the deferred list.
  EXPECT_EQ(mpShader->getTechnique(id), nullptr);
  EXPECT_EQ(mpRender->getDeferredCount(), deferred + 1);
}

TEST_F(ShaderPackageLoad, RefusesBrokenPackagesAndRegistersNothing) {
  const std::vector<u8> good = spw::sample();
  // Header, two buffer records and four parameter records: 12 + 128 + 32 = 172. Two technique
  // records of 16 bytes then put the first description block at 204.
  const u32 records = 12 + 2 * 64 + 4 * 8;
  const u32 desc = records + 2 * 16;
  // Pointers in a description block count from the block's start. Word 32 leads to the array of
  // shader pointers, whose first entry leads to the vertex record.
  const u32 vsArray = desc + packageWord(good, desc + 32);
  const u32 vs = desc + packageWord(good, vsArray);
  const u32 switchRec = desc + packageWord(good, desc + 24);
  // Sizes above 4 fill that many bytes with the value's low byte.
  struct Case {
    // The text expected after "bad " in the error line. It proves which check refused the package,
    // since a broken word could also trip a later one.
    const char* field;
    // Several values are the first ones out of range: buffer number 2 of two, parameter number 4
    // of four, and a shader code word one above the code block's size.
    u32 at, value, size;
  } cases[] = {
      {"magic", 0, 0x00584643, 4},
      {"version", 4, 0x2016, 2},
      {"technique records", 6, 0x7FFF, 2},
      {"constant buffer name (not terminated)", 12 + 8, 'A', 56},
      {"description block size", records + 4, 40, 4},
      {"code block", records + 8, 0x7FFFFFFF, 4},
      {"description block", records + 16 + 4, 0x7FFFFFFF, 4},
      {"variation count", desc + 8, 0, 4},
      {"variation count", desc + 0, 7, 4},  // 7 pipeline words for 6 variations
      {"switch records", desc + 24, 0xFFF0, 4},
      {"switch name", switchRec, 0x7FFF, 4},
      {"switch values", switchRec + 8, packageWord(good, switchRec + 8) + 2, 4},
      {"shader pointers", desc + 32, packageWord(good, desc + 32) + 2, 4},
      {"shader record", vsArray, packageWord(good, records + 4) - 8, 4},
      {"constant buffer references", vs + 44, 17u << 9, 4},
      {"constant buffer number", vs + 48, 2, 4},
      {"parameter number", vs + 112, 4, 4},
      {"shader code", vs + 8, packageWord(good, records + 8) + 1, 4},
  };
  // The counts must stay the same through all the cases, so a package has to be checked to its end
  // before its first name is registered.
  const u32 techniques = mpShader->getTechniqueNum(), buffers = mpShader->getConstantNum(),
            parameters = mpShader->getParameterNum();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " at " << c.at);
    std::vector<u8> bytes = good;
    if (c.size > 4)
      std::memset(&bytes[c.at], int(c.value), c.size);
    else
      std::memcpy(&bytes[c.at], &c.value, c.size);
    ImageErrorCapture errors;
    rShader package;
    EXPECT_FALSE(loadBytes(package, bytes));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find(std::string("bad ") + c.field), std::string::npos) << errors.lines()[0];
    EXPECT_EQ(package.mTechniqueNum, 0u);
    EXPECT_EQ(mpShader->getTechniqueNum(), techniques);
    EXPECT_EQ(mpShader->getConstantNum(), buffers);
    EXPECT_EQ(mpShader->getParameterNum(), parameters);
  }

  // A reference the shader system refuses (a value past its buffer's end):
  // no technique of the package is installed.
  std::vector<u8> bytes = good;
  const u32 past = spw::valueRef(0, 0, 60);
  // The same word as in the parameter number case, but parameter 0 exists, so the package's own
  // checks pass and the refusal comes from the shader system.
  std::memcpy(&bytes[vs + 112], &past, 4);
  ImageErrorCapture errors;
  rShader package;
  EXPECT_FALSE(loadBytes(package, bytes));
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_NE(errors.lines()[0].find("refused by the shader system"), std::string::npos);
  EXPECT_EQ(mpShader->getTechnique(techniqueId("tGwSampleA")), nullptr);
  // The bad reference is in the first technique, yet the second must not be installed either.
  // techniqueId may add the name here; the slot is still empty.
  EXPECT_EQ(mpShader->getTechnique(techniqueId("tGwSampleB")), nullptr);
  EXPECT_TRUE(package.mTechnique.empty());
}
