// The shader system's tables: the name hash against zlib, find-or-add by
// hash, full tables, constant buffers, package install and release, the
// install checks, settings and system textures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <zlib.h>

#include "core/app/sApp.h"
#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/camera/sCamera.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tests/render/ShaderPackageBuilder.h"
#include "tests/render/shader/ShaderTestSupport.h"
#include "tools/formats/TexWriter.h"

namespace {

// Reference value for the hash checks, worked out through zlib instead of the shader system. Only
// A to Z are lowered, so the result depends on no locale and bytes above 127 pass through
// unchanged.
u32 zlibNameHash(const std::string& name) {
  std::string lowered = name;
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // zlib inverts its CRC register at the end, and the complement undoes that last step. For an
  // empty name crc32 returns 0, so the result is 0xFFFFFFFF, the value expected of hashName("")
  // below.
  return ~u32(crc32(0, reinterpret_cast<const Bytef*>(lowered.data()), uInt(lowered.size())));
}

}  // namespace

TEST(ShaderNames, HashIsTheComplementOfZlibCrcOfTheLoweredName) {
  EXPECT_EQ(sShader::hashName("abc"), 0xCADBBE3Du);  // worked by hand from the CRC-32 check values
  EXPECT_EQ(sShader::hashName("AbC"), 0xCADBBE3Du);
  EXPECT_EQ(sShader::hashName(""), 0xFFFFFFFFu);
  // Lengths around the piecewise buffer and far beyond the old 260-byte copy.
  for (u32 length : {1u, 255u, 256u, 257u, 259u, 260u, 261u, 512u, 1000u}) {
    // An upper-case letter makes the lowering matter at each of these lengths, not just the CRC.
    const std::string name(length, 'Q');
    EXPECT_EQ(sShader::hashName(name.c_str()), zlibNameHash(name)) << length;
  }
  std::mt19937 rng(20261217);
  // Bytes start at 1 because hashName takes a C string: a zero byte would end the name there,
  // while zlibNameHash hashes the string's full size. Length 0 is allowed and tests the empty name
  // again.
  std::uniform_int_distribution<u32> lengthOf(0, 300), byteOf(1, 255);
  for (int i = 0; i < 200; ++i) {
    const u32 length = lengthOf(rng);
    std::string name;
    for (u32 k = 0; k < length; ++k) {
      const u32 byte = byteOf(rng);
      // Bytes 128 to 255 become negative where char is signed, so the hash agrees with zlib only
      // if it reads the name as unsigned bytes.
      name.push_back(char(byte));
    }
    ASSERT_EQ(sShader::hashName(name.c_str()), zlibNameHash(name)) << "case " << i;
  }
}

using ShaderTables = ShaderFixture;

// The literal ids and counts are those of the tables as the fixture's shader system starts. A
// change to the built-in names or their order has to be carried over here.
TEST_F(ShaderTables, LookupsIgnoreCaseAndKeepTheFirstRegistration) {
  EXPECT_EQ(mpShader->getTechniqueIdByName("TQDSCREENCLEAR"), 0u);
  EXPECT_EQ(mpShader->getTechniqueIdByName("tQdOcclusion"), 13u);
  EXPECT_STREQ(mpShader->getTechniqueDesc(0)->mpName, "tQdScreenClear");
  // Still 52: both lookups in odd case found existing entries and appended nothing.
  EXPECT_EQ(mpShader->getTechniqueNum(), 52u);
  // A parameter found again keeps its type and count whatever the caller says.
  EXPECT_EQ(mpShader->getParameterIdByName("gqddfaafactor", sShader::kTypeVector, 7), 153u);
  EXPECT_EQ(mpShader->getParameterDesc(153)->mType, sShader::kTypeF32);
  EXPECT_EQ(mpShader->getParameterDesc(153)->mCount, 1u);
  // The lookup with a different type and count did not append a second entry either.
  EXPECT_EQ(mpShader->getParameterNum(), 253u);
  // "$Globals" is buffer 0 and keeps its size.
  const sShader::ConstantDesc* globals = mpShader->getConstantDesc(0);
  EXPECT_STREQ(globals->getName(), "$Globals");
  EXPECT_EQ(globals->mSize, 4096u);
  // The name matches entry 0, so the 512 asked for is ignored and the 4096 bytes stay.
  EXPECT_EQ(mpShader->getConstantBufferIdByName("$GLOBALS", 512), 0u);
  EXPECT_EQ(globals->mSize, 4096u);
  EXPECT_EQ(mpShader->getConstantNum(), 1u);
  // A name registered by hash only has none until someone asks by name.
  const u32 t = mpShader->findOrAddTechnique(sShader::hashName("tLaterNamed"));
  EXPECT_EQ(mpShader->getTechniqueDesc(t)->mpName, nullptr);
  // Registering a technique only reserves its id. The element behind the id stays null until a
  // package that holds the technique is installed.
  EXPECT_EQ(mpShader->getTechnique(t), nullptr);
  // The name hashes to the value registered above, so the same entry is found, and this lookup is
  // what fills in its name.
  EXPECT_EQ(mpShader->getTechniqueIdByName("tLaterNamed"), t);
  EXPECT_STREQ(mpShader->getTechniqueDesc(t)->mpName, "tLaterNamed");
}

// Fills each table to its limit and checks that new keys are refused while old ones are still
// found. The order matters: the sampler records have to run out while parameter entries are still
// free, otherwise the texture parameter would be refused for the wrong reason.
TEST_F(ShaderTables, FullTablesAnswerAnInvalidIdAndKeepTheirEntries) {
  RenderErrorCapture errors;
  // Techniques: 512.
  for (u32 i = mpShader->getTechniqueNum(); i < sShader::kTechniqueMax; ++i)
    ASSERT_EQ(mpShader->findOrAddTechnique(0x10000 + i), i);
  // This hash is not in the table, so the call would have to append. The full table answers with
  // the invalid id.
  EXPECT_EQ(mpShader->findOrAddTechnique(0xABCDEF), sShader::kInvalidId);
  EXPECT_EQ(mpShader->getTechniqueIdByName("tNoRoom"), sShader::kInvalidId);
  EXPECT_EQ(mpShader->getTechniqueNum(), sShader::kTechniqueMax);
  EXPECT_EQ(mpShader->getTechniqueIdByName("tQdOcclusion"), 13u);
  // Registered by the loop above as entry 300. A full table still finds by hash, since finding
  // comes before adding.
  EXPECT_EQ(mpShader->findOrAddTechnique(0x10000 + 300), 300u);
  // Sampler records: 256, then a texture parameter finds none and is not added.
  const u32 params = mpShader->getParameterNum();
  for (u32 i = mpShader->getSamplerStateNum(); i < sShader::kSamplerStateMax; ++i)
    ASSERT_NE(mpShader->findOrAddParameter(0x20000 + i, sShader::kTypeTexture, 1), sShader::kInvalidId);
  EXPECT_EQ(mpShader->findOrAddParameter(0x2FFFF, sShader::kTypeTexture, 1), sShader::kInvalidId);
  // Each new texture parameter takes one sampler record. With 76 records in use at the start, 256
  // - 76 = 180 parameters fit, and the refused one is not counted.
  EXPECT_EQ(mpShader->getParameterNum(), params + 180);
  // The entry just past the last one is still free, so the refused texture left nothing half
  // written. The index is valid because 253 + 180 = 433 is below 512.
  EXPECT_EQ(mpShader->getParameterDesc(mpShader->getParameterNum())->mType, sShader::kTypeFree);
  // Parameters: 512.
  for (u32 i = mpShader->getParameterNum(); i < sShader::kParameterMax; ++i)
    ASSERT_EQ(mpShader->findOrAddParameter(0x30000 + i, sShader::kTypeBool, 1), i);
  // Unlike the texture above, this parameter needs no sampler record, so here it is the parameter
  // table itself that refuses.
  EXPECT_EQ(mpShader->findOrAddParameter(0x3FFFF, sShader::kTypeF32, 1), sShader::kInvalidId);
  EXPECT_EQ(mpShader->getParameterIdByName("gQdDFAAFactor", 3, 1), 153u);
  // Constant buffers: 256.
  for (u32 i = mpShader->getConstantNum(); i < sShader::kConstantMax; ++i)
    ASSERT_EQ(mpShader->findOrAddConstantBuffer(0x40000 + i, 16), i);
  EXPECT_EQ(mpShader->findOrAddConstantBuffer(0x4FFFF, 16), sShader::kInvalidId);
  EXPECT_EQ(mpShader->getConstantBufferIdByName("$Globals", 16), 0u);
  EXPECT_FALSE(errors.take().empty());
}

// Covers the limits of a constant buffer entry: the stored name is cut while the hash is not, and
// the size has to be a non-zero multiple of 16 up to 65536 bytes.
TEST_F(ShaderTables, ConstantBuffersKeepShortNamesAndRefuseBadSizes) {
  RenderErrorCapture errors;
  const std::string longName(100, 'c');
  const u32 id = mpShader->getConstantBufferIdByName(longName.c_str(), 64);
  ASSERT_NE(id, sShader::kInvalidId);
  // Only the first 63 characters are stored, so getName() can return less than the name that was
  // registered.
  EXPECT_EQ(std::string(mpShader->getConstantDesc(id)->getName()), longName.substr(0, 63));
  EXPECT_EQ(mpShader->getConstantBufferIdByName(longName.c_str(), 64), id);  // whole name hashed
  // The 63-character prefix has a hash of its own and becomes a separate entry, although both
  // entries now show the same text. The stored name therefore cannot identify a buffer; the hash
  // does.
  EXPECT_NE(mpShader->getConstantBufferIdByName(longName.substr(0, 63).c_str(), 64), id);
  // The device buffer and the shadow take exactly the size.
  const u32 big = mpShader->getConstantBufferIdByName("cbBig", 65536);
  // 65536 bytes is the largest size accepted here; 16 more are refused below.
  ASSERT_NE(big, sShader::kInvalidId);
  const sShader::ConstantDesc* desc = mpShader->getConstantDesc(big);
  ASSERT_NE(desc->mpConstantBuf, nullptr);
  EXPECT_EQ(desc->mpConstantBuf->getDesc().mByteWidth, 65536u);
  EXPECT_EQ(desc->mpConstantBuf->getDesc().mBindFlags, u32(gpu::kBindConstantBuffer));
  ASSERT_NE(desc->mpShadow, nullptr);
  // The CPU copy starts on a 32-byte boundary, which a plain byte allocation would not promise.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(desc->mpShadow) % 32, 0u);
  const u32 count = mpShader->getConstantNum();
  // One size for each way to fail: 0 is empty, 20 is no multiple of 16, 65552 is 65536 + 16, and
  // 0x80000000 is a multiple of 16 but far too large.
  for (u32 size : {0u, 20u, 65552u, 0x80000000u})
    EXPECT_EQ(mpShader->getConstantBufferIdByName(("cbBad" + std::to_string(size)).c_str(), size),
              sShader::kInvalidId)
        << size;
  // A refused buffer takes no table entry, so the ids handed out before and after it stay
  // consecutive.
  EXPECT_EQ(mpShader->getConstantNum(), count);
  EXPECT_NE(errors.take().find("refused"), std::string::npos);
  // Upload: the whole shadow reaches the device buffer.
  std::memset(desc->mpShadow, 0x5A, desc->mSize);
  // Writing to the shadow alone changes nothing on the device; update() is the step that copies it
  // over.
  mpShader->getConstantDesc(big)->update();
  const std::vector<u8> bytes = read(desc->mpConstantBuf);
  ASSERT_EQ(bytes.size(), 65536u);
  // The first and last bytes together show that the copy covers the whole 65536 bytes and not only
  // its start.
  EXPECT_EQ(bytes.front(), 0x5A);
  EXPECT_EQ(bytes.back(), 0x5A);
}

// ---- Packages

namespace {

// Builds a package with one technique of the given name. The buffer and parameter names are the
// same on each call, so several such packages share those entries in the shader system and differ
// only in the technique.
ShaderPackageBuilder onePackage(const std::string& technique) {
  ShaderPackageBuilder b;
  const u32 cb = b.addConstantBuffer("cbPackage", 64);
  const u32 factor = b.addParameter("gPkgFactor", sShader::kTypeF32, 1);
  auto& t = b.addTechnique(technique);
  // A shader entry is its code, the package's buffers it uses, and its references. A reference
  // gives the parameter, the slot in that buffer list and the byte offset: here the factor lies in
  // slot 0 at bytes 12 to 15 of 64.
  t.mVertex.push_back({{1, 2, 3, 4}, {cb}, {{factor, 0, 12}}});
  t.mPixel.push_back({{5, 6}, {}, {}});
  return b;
}

}  // namespace

using ShaderPackages = ShaderFixture;

// A technique id has one slot for an element. An install overwrites it, and a release empties it
// only if it still points at the releasing package's element. No earlier element is put back.
TEST_F(ShaderPackages, TheLastLoadedWinsAndReleaseClearsOnlyItsOwnElement) {
  // Registers the name before any package has it. The installs below have to find this id and not
  // append another.
  const u32 id = mpShader->getTechniqueIdByName("tPkgShared");
  EXPECT_EQ(mpShader->getTechnique(id), nullptr);
  {
    auto a = onePackage("tPkgShared").install(*mpShader);
    // The name differs only in case, so it hashes to the same id and takes over the slot that the
    // first package filled.
    auto b = onePackage("TPKGSHARED").install(*mpShader);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTechniqueId(0), id);
    EXPECT_EQ(mpShader->getTechnique(id), b->getElement(0));
    a->release();  // A after B: B stays
    EXPECT_EQ(mpShader->getTechnique(id), b->getElement(0));
    b->release();
    EXPECT_EQ(mpShader->getTechnique(id), nullptr);
  }
  {
    auto a = onePackage("tPkgShared").install(*mpShader);
    auto b = onePackage("tPkgShared").install(*mpShader);
    ASSERT_TRUE(a && b);
    b->release();  // B first: the slot is empty although A is still loaded
    EXPECT_EQ(mpShader->getTechnique(id), nullptr);
    // Being installed and being the current element are separate: this package still counts as
    // installed though its technique can no longer be reached by id.
    EXPECT_TRUE(a->isInstalled());
  }
  // Names, parameters and buffers stay registered after the packages go.
  EXPECT_NE(mpShader->getParameterIdByName("gPkgFactor", 3, 1), sShader::kInvalidId);
  // 253 built-in parameters plus gPkgFactor. Four installs registered the same name and added one
  // entry between them.
  EXPECT_EQ(mpShader->getParameterNum(), 254u);
  // "$Globals" and cbPackage.
  EXPECT_EQ(mpShader->getConstantNum(), 2u);
}

// A package numbers its buffers and parameters from 0 in the order they were added. Install maps
// those numbers to the system's ids and rewrites the lists and references inside each shader.
TEST_F(ShaderPackages, InstallTranslatesThePackageNumbering) {
  ShaderPackageBuilder b;
  const u32 cb0 = b.addConstantBuffer("cbFirst", 32);
  // Number 1 in the package but buffer 0 in the system, so a number left untranslated would show
  // up in the checks below.
  const u32 cb1 = b.addConstantBuffer("$Globals", 4096);
  const u32 tex = b.addParameter("QdSamplerAlbedoMap", sShader::kTypeTexture, 9);
  const u32 vec = b.addParameter("gPkgVector", sShader::kTypeVector, 2);
  auto& t = b.addTechnique("tPkgNumbering");
  // The buffer list is in reverse order on purpose of the mapping: slot 1 is cbFirst, where two
  // vectors of 16 bytes fill the 32 bytes exactly. The texture's slot 3 is a texture slot and has
  // nothing to do with that list.
  t.mVertex.push_back({{9}, {cb1, cb0}, {{vec, 1, 0}, {tex, 3, 0}}});
  auto p = b.install(*mpShader);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getConstantId(1), 0u);
  EXPECT_EQ(p->getParameterId(0), QdSamplerAlbedoMap);
  const cTrans::Technique* e = mpShader->getTechnique(p->getTechniqueId(0));
  ASSERT_NE(e, nullptr);
  const auto& vs = e->mVertexShader[0];
  // The shader keeps its own buffer order and only the entries are translated: "$Globals" becomes
  // 0, followed by whatever id cbFirst was given.
  EXPECT_EQ(vs.mConstant, (std::vector<u32>{0, p->getConstantId(0)}));
  using T = cTrans::Technique;
  EXPECT_EQ(T::refParameter(vs.mParameter[0]), p->getParameterId(1));
  // Slots are positions within the shader's own list, so install leaves them as they are.
  EXPECT_EQ(T::refSlot(vs.mParameter[0]), 1u);
  // The texture reference carries the system's sampler record (record 1: the
  // second built-in sampler), not the package's count byte.
  EXPECT_EQ(T::refParameter(vs.mParameter[1]), QdSamplerAlbedoMap);
  EXPECT_EQ(T::refSampler(vs.mParameter[1]), 1u);
  EXPECT_EQ(T::refSlot(vs.mParameter[1]), 3u);
  // The parameter, sampler and slot fields of a texture reference leave the top four bits zero.
  EXPECT_EQ(vs.mParameter[1] >> 28, 0u);
}

// Each case takes a package that would install, changes one thing and states whether the install
// may still succeed. A single refused technique fails the whole package.
TEST_F(ShaderPackages, InstallRefusesTechniquesTheTablesCannotServe) {
  RenderErrorCapture errors;
  struct Case {
    const char* mpWhat;
    // A plain function pointer is enough because the lambdas capture nothing. The four numbers are
    // the package's own indices, not system ids.
    void (*mpEdit)(ShaderPackageBuilder::Technique& t, u32 cb, u32 f32Param, u32 vecParam, u32 texParam);
    bool mOk;
  };
  using Tq = ShaderPackageBuilder::Technique;
  using Ref = ShaderPackageBuilder::Ref;
  const Case cases[] = {
      {"f32 at the last word",
       [](Tq& t, u32 cb, u32 f, u32, u32) {
         // The buffer has 32 bytes, and 28 + 4 = 32 still fits.
         t.mVertex[0].mRefs = {{f, 0, 28}};
       },
       true},
      {"f32 past the end",
       [](Tq& t, u32 cb, u32 f, u32, u32) {
         // 32 + 4 = 36 is past the 32 bytes, although the offset itself is a multiple of 4.
         t.mVertex[0].mRefs = {{f, 0, 32}};
       },
       false},
      {"vector pair inside",
       [](Tq& t, u32 cb, u32, u32 v, u32) {
         // The parameter holds two vectors, so 2 * 16 = 32 bytes are needed and offset 0 is the
         // only one that fits.
         t.mVertex[0].mRefs = {{v, 0, 0}};
       },
       true},
      {"vector pair past the end",
       [](Tq& t, u32 cb, u32, u32 v, u32) {
         // The first vector would fit at 16, but the pair ends at 16 + 32 = 48. The check has to
         // use the parameter's count as well as its type.
         t.mVertex[0].mRefs = {{v, 0, 16}};
       },
       false},
      {"buffer slot not listed",
       [](Tq& t, u32 cb, u32 f, u32, u32) {
         // The vertex shader lists one buffer, so slot 0 is its only valid slot.
         t.mVertex[0].mRefs = {{f, 1, 0}};
       },
       false},
      {"parameter id unknown",
       [](Tq& t, u32, u32, u32, u32) {
         // The last two fields of the reference supply a packed word in place of parameter, slot
         // and offset. 0x3FE is 1022, beyond the 512 parameters the table can hold.
         t.mVertex[0].mRefs = {Ref{0, 0, 0, true, 0x3FE}};
       },
       false},
      {"texture with another sampler",
       [](Tq& t, u32, u32, u32, u32) {
         t.mPixel[0].mRefs = {
             Ref{0, 0, 0, true, cTrans::Technique::makeTextureRef(QdSamplerAlbedoMap, 0, 7)}};
       },
       false},
      {"texture with a valid sampler",
       [](Tq& t, u32, u32, u32, u32 x) {
         // Slot 2 is accepted though the pixel shader lists only one buffer, because a texture
         // reference is not checked against the buffer list.
         t.mPixel[0].mRefs = {{x, 2, 0}};
       },
       true},
      {"seventeen buffers", [](Tq& t, u32 cb, u32, u32, u32) { t.mPixel[0].mConstants.assign(17, cb); },
       false},
      {"variations past the 21-bit field",
       [](Tq& t, u32, u32, u32, u32) {
         // The pipeline table grows with the variation count, so the two stay in step and the
         // count itself is what gets refused.
         t.mVariationNum = sShader::kVariationMax + 1;
         t.mPipeline.assign(sShader::kVariationMax + 1, 0);
       },
       false},
      {"pipeline not whole passes",
       [](Tq& t, u32, u32, u32, u32) {
         // The table holds one entry per variation for each pass. Four entries are one pass of
         // three and a remainder.
         t.mVariationNum = 3;
         t.mPipeline.assign(4, 0);
       },
       false},
      {"257 passes", [](Tq& t, u32, u32, u32, u32) { t.mPassNum = 257; }, false},
      {"empty vertex code", [](Tq& t, u32, u32, u32, u32) { t.mVertex[0].mCode.clear(); }, false},
  };
  // All cases share one shader system and the same technique names. The installed package ends
  // with its iteration, which empties the slots; otherwise a refused case would still see the
  // element of an accepted one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpWhat);
    ShaderPackageBuilder b;
    const u32 cb = b.addConstantBuffer("cbChecks", 32);
    const u32 f = b.addParameter("gCheckF32", sShader::kTypeF32, 1);
    const u32 v = b.addParameter("gCheckVector", sShader::kTypeVector, 2);
    const u32 x = b.addParameter("QdSamplerAlbedoMap", sShader::kTypeTexture, 1);
    // A good technique first: a refused one after it takes it out again.
    auto& good = b.addTechnique("tCheckGood");
    // A technique with no pixel shader, no buffers and no references is valid.
    good.mVertex.push_back({{1}, {}, {}});
    auto& t = b.addTechnique("tCheckCase");
    t.mVertex.push_back({{1, 2}, {cb}, {}});
    t.mPixel.push_back({{3}, {cb}, {}});
    // The literal 0 is the package index of cbChecks, its first and only buffer.
    c.mpEdit(t, 0, f, v, x);
    auto p = b.install(*mpShader);
    EXPECT_EQ(bool(p), c.mOk);
    const u32 goodId = mpShader->getTechniqueIdByName("tCheckGood");
    // Looking the name up adds it if the failed install did not, so the id is valid in either case
    // and only the element tells the outcome.
    EXPECT_EQ(mpShader->getTechnique(goodId) != nullptr, c.mOk);
    EXPECT_EQ(mpShader->getTechnique(mpShader->getTechniqueIdByName("tCheckCase")) != nullptr, c.mOk);
  }
  EXPECT_NE(errors.take().find("refused"), std::string::npos);
}

// A package that needs one more parameter than the table can hold fails as a whole, and the
// technique of the same name installed earlier has to stay current.
TEST_F(ShaderPackages, AFullTableFailsTheInstallWithEarlierEntriesIntact) {
  RenderErrorCapture errors;
  auto first = onePackage("tPkgKept").install(*mpShader);
  ASSERT_TRUE(first);
  for (u32 i = mpShader->getParameterNum(); i < sShader::kParameterMax; ++i)
    ASSERT_NE(mpShader->findOrAddParameter(0x50000 + i, sShader::kTypeBool, 1), sShader::kInvalidId);
  // The technique, the buffer and gPkgFactor are already registered and are found even in a full
  // table. Only gPkgNoRoom needs a new entry.
  ShaderPackageBuilder b = onePackage("tPkgKept");
  b.addParameter("gPkgNoRoom", sShader::kTypeF32, 1);
  EXPECT_FALSE(b.install(*mpShader));
  // The failed install neither put its own element into the shared slot nor cleared the slot on
  // its way out.
  EXPECT_EQ(mpShader->getTechnique(mpShader->getTechniqueIdByName("tPkgKept")), first->getElement(0));
  EXPECT_EQ(mpShader->getParameterIdByName("gPkgFactor", 3, 1), first->getParameterId(0));
}

// ---- Shader-use log

TEST_F(ShaderPackages, ShaderLogListsCombinationsWhoseShadersExist) {
  ShaderPackageBuilder b;
  auto& t1 = b.addTechnique("tLogFirst");
  t1.mVertex = {{{1}, {}, {}}, {{2}, {}, {}}};
  t1.mPixel = {{{3}, {}, {}}};
  // One switch with three choices gives three variations, so with two passes the pipeline table
  // has 2 * 3 = 6 entries.
  t1.mSwitches = {{"Mode", {"A", "B", "C"}}};
  t1.mPassNum = 2;
  using T = cTrans::Technique;
  // pass 0: (ps 0, vs 0), (ps 0, vs 1), (no ps); pass 1: (ps 0, vs 1), (vs 5 outside), (ps 0, vs 0)
  t1.mPipeline = {T::makePipeline(0, 0, 0x3FF),     T::makePipeline(0, 1, 0x3FF),
                  T::makePipeline(0x7FF, 0, 0x3FF), T::makePipeline(0, 1, 0x3FF),
                  T::makePipeline(0, 5, 0x3FF),     T::makePipeline(0, 0, 0x3FF)};
  auto& t2 = b.addTechnique("tLogSecond");
  // No switches and no pipeline are given here, so the builder's defaults apply: the log below
  // lists this technique once, as pass 0 and variation 0.
  t2.mVertex = {{{4}, {}, {}}};
  t2.mPixel = {{{5}, {}, {}}};
  auto p = b.install(*mpShader);
  ASSERT_TRUE(p);
  // Only vertex shader 1 of the first and both shaders of the second have
  // device objects.
  gpu::Device* device = mpRender->getDevice();
  T* e1 = p->getElement(0);
  T* e2 = p->getElement(1);
  // Creates the device object by hand from the element's own code, as this test draws nothing that
  // would need one.
  auto makeVs = [&](T* e, u32 i) {
    gpu::VertexShader* s = nullptr;
    device->createVertexShader(e->getCode(e->mVertexShader[i]), e->mVertexShader[i].mCodeSize, &s);
    e->mVertexShader[i].mpShader = s;
  };
  auto makePs = [&](T* e, u32 i) {
    gpu::PixelShader* s = nullptr;
    device->createPixelShader(e->getCode(e->mPixelShader[i]), e->mPixelShader[i].mCodeSize, &s);
    e->mPixelShader[i].mpShader = s;
  };
  // With vertex shader 0 left out, pass 0 keeps only variation 1 and pass 1 only variation 0. The
  // others use vertex shader 0 or the out-of-range 5.
  makeVs(e1, 1);
  makePs(e1, 0);
  makeVs(e2, 0);
  makePs(e2, 0);
  // The log goes to the resource root.
  sResource* manager = new sResource(sResource::kRingSize, 1);
  manager->setRootDirectory(mFolder.string().c_str());
  mpRender->saveShaderLog();
  delete manager;
  std::ifstream in(mFolder / "shaderlog.slg", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 16-byte header and three entries of 8 bytes, 40 in all. The assert also keeps the word reads
  // below inside the buffer.
  ASSERT_EQ(bytes.size(), 16u + 3 * 8);
  // Copies the four bytes out, since a char buffer gives no right to read it through a u32
  // pointer.
  auto word = [&](u32 at) {
    u32 v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  EXPECT_EQ(word(0), 0x00474C53u);
  EXPECT_EQ(word(4), 1u);
  EXPECT_EQ(word(8), 3u);
  const u32 h1 = sShader::hashName("tLogFirst"), h2 = sShader::hashName("tLogSecond");
  // An entry is the technique's name hash, then a word with the pass in the low 16 bits and the
  // variation in the high 16: pass 0 variation 1, then pass 1 variation 0, then zero for both.
  const u32 want[6] = {h1, 0 | (1u << 16), h1, 1 | (0u << 16), h2, 0};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(word(16 + 4 * i), want[i]) << i;
  // The loader's own check accepts what the writer produced, so the two agree on the format.
  EXPECT_TRUE(sRender::checkShaderLog(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), "log"));
}

// ---- Settings

using ShaderSettings = ShaderFixture;

// Each row is the setting followed by the expected min, mag and mip filters and the anisotropy.
// The rows run on one shader system, so each has to overwrite what the last one left: setting 9
// must bring the anisotropy from 16 back to 1.
TEST_F(ShaderSettings, TextureFilterRewritesTheFourMaterialSamplers) {
  struct Case {
    u32 mFilter, mMin, mMag, mMip, mAnisotropy;
  };
  const Case cases[] = {{0, 2, 2, 1, 1}, {1, 2, 2, 2, 1},  {2, 3, 2, 2, 4},
                        {3, 3, 2, 2, 8}, {4, 3, 2, 2, 16}, {9, 3, 2, 2, 1}};
  // Taken before the first change: the detail map's sampler is not one of the four and has to keep
  // this word throughout.
  const u32 detail = sampler(QdSamplerDetailMap).mW0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mFilter);
    mpShader->setTextureFilter(c.mFilter);
    // The setting is stored as given, so even 9, which has no anisotropy of its own, reads back as
    // 9.
    EXPECT_EQ(mpShader->getTextureFilter(), c.mFilter);
    for (u32 id : {QdSamplerAlbedoMap, QdSamplerAlbedoMap2, QdSamplerAlbedoMapEx, QdSamplerNormalMap}) {
      const sShader::SamplerState& s = sampler(id);
      EXPECT_EQ(s.getMinFilter(), c.mMin);
      EXPECT_EQ(s.getMagFilter(), c.mMag);
      EXPECT_EQ(s.getMipFilter(), c.mMip);
      EXPECT_EQ(s.getMaxAnisotropy(), c.mAnisotropy);
      // The address mode shares the sampler record with the filters and must survive the rewrite.
      EXPECT_EQ(s.getAddressU(), 1u);
    }
    EXPECT_EQ(sampler(QdSamplerDetailMap).mW0, detail);
  }
}

// The setting is not stored by itself. Writing it sets the light limits, and reading it derives a
// value from them again.
TEST_F(ShaderSettings, LightingSetsBothLimitsAndReadsBackByTheFirst) {
  mpShader->setLighting(1);
  EXPECT_EQ(mpShader->mLightLimit[0], 2u);
  EXPECT_EQ(mpShader->mLightLimit[1], 2u);
  EXPECT_EQ(mpShader->getLighting(), 1u);
  mpShader->setLighting(3);
  EXPECT_EQ(mpShader->mLightLimit[0], 2u);
  mpShader->setLighting(0);
  EXPECT_EQ(mpShader->mLightLimit[1], 1u);
  // Reading goes by ranges: limits below 2 give 0, 2 and 3 give 1, and 4 or more give 2.
  const struct { u32 mLimit, mLighting; } reads[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {9, 2}};
  for (const auto& r : reads) {
    mpShader->mLightLimit[0] = mpShader->mLightLimit[1] = r.mLimit;
    EXPECT_EQ(mpShader->getLighting(), r.mLighting) << r.mLimit;
  }
}

// The limit is 224 MiB: exactly that much memory gives detail 0, and one byte less gives 2.
TEST_F(ShaderSettings, TextureDetailFollowsTheVideoMemory) {
  EXPECT_EQ(sShader::textureDetailFor(0x0E000000), 0u);
  EXPECT_EQ(sShader::textureDetailFor(0x0E000000 - 1), 2u);
  for (u64 memory : {u64(0x0E000000), u64(0x0E000000 - 1)}) {
    // The shader system goes before the render system it was built on. Both have to be made again,
    // because the detail is chosen while sShader is constructed.
    delete mpShader;
    delete mpRender;
    gpu::NullConfig config;
    config.mVideoMemory = memory;
    // Has to come before makeRender(), since the null device takes its memory size from this
    // configuration when it is created.
    gpu::setNullConfig(config);
    makeRender();
    mpShader = new sShader;
    EXPECT_EQ(mpShader->mTextureDetail, memory == 0x0E000000 ? 0u : 2u);
    EXPECT_EQ(mpShader->getTextureDetail("any\\path"), mpShader->mTextureDetail);
  }
}

TEST_F(ShaderSettings, NineGraphicsItemsReachTheSettings) {
  delete mpShader;
  // The application has to exist before the shader system is constructed, because that is when the
  // graphics items are registered with it.
  sApp* app = new sApp(0);
  mpShader = new sShader;
  const char* keys[] = {"TextureFilter", "TextureDetail", "MotionBlur",    "NormalMapping", "NormalUpdate",
                        "Specular",      "Lighting",      "FilterQuality", "WaterQuality"};
  for (const char* key : keys) EXPECT_GE(app->findItem(key, sApp::kGroupGraphics), 0) << key;
  // A missing item gives a negative index, which the cast would turn into a huge one. The loop
  // above therefore checks each key first.
  auto item = [&](const char* key) { return app->getItem(u32(app->findItem(key, sApp::kGroupGraphics))); };
  EXPECT_TRUE(item("TextureFilter")->setText("ANISOTROPIC8X"));
  // The text went through the item into the same sampler rewrite as setTextureFilter(3), whose row
  // above also expects 8.
  EXPECT_EQ(sampler(QdSamplerNormalMap).getMaxAnisotropy(), 8u);
  EXPECT_STREQ(item("TextureFilter")->getChoiceText(), "ANISOTROPIC8X");
  EXPECT_TRUE(item("Lighting")->setText("LOW"));
  // LOW is setting 0, which allows one light, as in the lighting test.
  EXPECT_EQ(mpShader->mLightLimit[0], 1u);
  EXPECT_EQ(item("Lighting")->getValue(), 0);
  EXPECT_TRUE(item("WaterQuality")->setText("LOW"));
  EXPECT_EQ(mpShader->getWaterQuality(), 0u);
  EXPECT_TRUE(item("FilterQuality")->setText("LOW"));
  EXPECT_EQ(mpShader->getFilterQuality(), 0u);
  EXPECT_TRUE(item("TextureDetail")->setText("MEDIUM"));
  EXPECT_EQ(mpShader->mTextureDetail, 1u);
  EXPECT_TRUE(item("MotionBlur")->setText("ON"));
  EXPECT_TRUE(mpShader->mMotionBlur);
  EXPECT_TRUE(item("Specular")->setText("OFF"));
  EXPECT_FALSE(mpShader->mSpecular);
  // Taken down in reverse order of creation, so the application and its items outlive the shader
  // system they refer to.
  delete mpShader;
  mpShader = nullptr;
  delete app;
}

// ---- System textures

TEST_F(ShaderSettings, SystemTexturesReloadTheirDefaultAndIgnoreSlotSix) {
  // System textures are loaded while sShader is constructed, so the old one goes first and the new
  // one is made once the files and the resource manager are in place.
  delete mpShader;
  std::filesystem::create_directories(mFolder / "nativePC" / "system" / "texture");
  const std::vector<u8> tex = texWriter::sample();
  // Only these two defaults get a file; the remaining slots show what happens when loading fails.
  for (const char* name : {"DefaultCube_CM", "NullWhite"})
    std::ofstream(mFolder / "nativePC" / "system" / "texture" / (std::string(name) + ".tex"),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(tex.data()), std::streamsize(tex.size()));
  sResource* manager = new sResource(sResource::kRingSize, 1);
  manager->setRootDirectory(mFolder.string().c_str());
  mpShader = new sShader;
  rTexture* cube = mpShader->getSystemTexture(3);
  ASSERT_NE(cube, nullptr);
  // Resource paths use backslashes and leave out both the root folder and the extension.
  EXPECT_STREQ(cube->getPath(), "system\\texture\\DefaultCube_CM");
  EXPECT_EQ(mpShader->getSystemTexture(1), nullptr);  // no file: the slot stays empty
  rTexture* white = mpShader->getSystemTexture(0);
  ASSERT_NE(white, nullptr);
  mpShader->setSystemTexture(white, 3);
  EXPECT_EQ(mpShader->getSystemTexture(3), white);
  // Null does not empty the slot: it brings back the slot's default texture, as the next two
  // checks show.
  mpShader->setSystemTexture(nullptr, 3);
  ASSERT_NE(mpShader->getSystemTexture(3), nullptr);
  EXPECT_STREQ(mpShader->getSystemTexture(3)->getPath(), "system\\texture\\DefaultCube_CM");
  // Slot 6 takes no texture, and the call is ignored without touching the other slots.
  mpShader->setSystemTexture(white, 6);
  EXPECT_EQ(mpShader->getSystemTexture(6), nullptr);
  // The white texture was also in slot 3 and was replaced there; slot 0 still holds it.
  EXPECT_STREQ(mpShader->getSystemTexture(0)->getPath(), "system\\texture\\NullWhite");
  // The shader system holds textures that belong to the manager, so it has to let go of them
  // first.
  delete mpShader;
  mpShader = nullptr;
  delete manager;
}

// The system shader package: a file written here by hand, an empty archive,
// loads and is held; a damaged header ends the start in one line that names
// the file and the loader's reason (a start without it would draw nothing).
TEST_F(ShaderSettings, SystemPackageIsHeldOrItsDamageEndsTheStart) {
  delete mpShader;
  mpShader = nullptr;
  const std::filesystem::path file = mFolder / "nativePC" / "system" / "shader10.arc";
  std::filesystem::create_directories(file.parent_path());
  // Rewrites the whole file on each call. The stream is a temporary that closes at the end of its
  // statement, so the file is complete before anything loads it.
  auto writeArchive = [&](u8 version) {
    const u8 bytes[8] = {'A', 'R', 'C', 0, version, 0, 0, 0};  // magic, version, 0 entries
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  };
  sResource* manager = new sResource(sResource::kRingSize, 1);
  manager->setRootDirectory(mFolder.string().c_str());
  writeArchive(7);
  mpShader = new sShader;
  // An archive with no entries is still a valid package: it is kept and ready, it just brings no
  // techniques.
  ASSERT_NE(mpShader->mpShaderArchive, nullptr);
  EXPECT_TRUE(mpShader->mpShaderArchive->isReady());
  delete mpShader;
  mpShader = nullptr;

  // Only the version byte changes, so the version check alone decides the outcome.
  writeArchive(6);
  // In this style googletest runs the program again for the child process instead of going on from
  // a bare fork, which is unreliable once a process has several threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ZeMessageSink::global().mOutput[ZeMessageSink::kOutputFatal] = [](const char* text, void*) {
          // A death test matches its pattern against the child's stderr, so the fatal message has
          // to be sent there.
          std::fputs(text, stderr);
        };
        new sShader;
      },
      ::testing::ExitedWithCode(1),
      "the system shader package \"/[^\"]*/nativePC/system/shader10\\.arc\" cannot be loaded \\(rArchive: "
      "/[^\"]*/nativePC/system/shader10\\.arc: not an archive of version 7\\)");
  // The failing constructor ran only in the child process. Here mpShader is still null and the
  // manager is the only thing left to delete.
  delete manager;
}

// ---- Property list

using ShaderProperties = ShaderFixture;

// Row and property are compared by position, so a property added or moved in registerProperties
// needs its row at the same place.
TEST_F(ShaderProperties, ListNamesTypesAndAttributesInOrder) {
  using P = ZeProperty;
  // The resource manager registers the "resource" type when it starts; this
  // fixture makes none, and no earlier case in the process has to.
  sResource::registerResourcePropertyType();
  // Only a marker for this table. A custom type gets its real number when it is registered, so
  // such rows are compared by type name.
  constexpr u16 kResource = 0xffff;  // the custom type "resource"
  struct Row {
    const char* mName;
    u16 mType, mAttr;
  };
  // Groups carry 6; accessors 0x80, arrays 0x20.
  const Row rows[] = {{"Shader Desc", P::kGroup, 6},
                      {"mTechniqueNum", P::kU32, 3},
                      {"mParameterNum", P::kU32, 3},
                      {"Technique Desc", P::kGroup, 6},
                      {"mTechnique", P::kClassRef, 0xA2},
                      {"Parameter Desc", P::kGroup, 6},
                      {"mParameter", P::kClassRef, 0xA2},
                      {"Constant Desc", P::kGroup, 6},
                      {"mConstant", P::kClassRef, 0xA2},
                      {"mpEnvTexture", kResource, 0xA3},
                      {"Common Texture", P::kGroup, 6},
                      {"SysTexture", kResource, 0xA0},
                      {"System Texture", P::kGroup, 6},
                      {"mpOcclusionTex", P::kClassRef, 3},
                      {"mpBlackFp32Tex", P::kClassRef, 3},
                      {"Shadow", P::kGroup, 6},
                      {"mAmbientColor", P::kVector4, 0},
                      {"Test", P::kGroup, 6},
                      {"mDebugView", P::kS32, 0},
                      {"mTestParam", P::kVector4, 0},
                      {"mDisableBaseMap", P::kBool, 0},
                      {"mDisableEnvMap", P::kBool, 0},
                      {"mDisableNormalMap", P::kBool, 0},
                      {"mDisableMaskMap", P::kBool, 0},
                      {"mDisableLightMap", P::kBool, 0},
                      {"mDisableShadowMap", P::kBool, 0},
                      {"mDisableAmbientOccMap", P::kBool, 0},
                      {"mShowOcclusionSphere", P::kBool, 0},
                      {"mFogColor", P::kVector4, 0x82},
                      {"mDistanceFogStart", P::kF32, 0x82},
                      {"mDistanceFogEnd", P::kF32, 0x82}};
  // The texture arrays' custom type, which a resource manager registers when
  // made: this case may run before any manager was.
  sResource::registerResourcePropertyType();
  ZePropertyList list;
  mpShader->registerProperties(&list);
  // Has to stop the test on a mismatch, because the loop uses the list's count to index the rows.
  ASSERT_EQ(list.count(), std::size(rows));
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* p = list.getAt(i);
    SCOPED_TRACE(rows[i].mName);
    EXPECT_STREQ(p->mpName, rows[i].mName);
    EXPECT_EQ(p->mAttribute, rows[i].mAttr);
    if (rows[i].mType == kResource) {
      // Turns the registered number back into its type object, which carries the name to compare.
      const ZePropertyCustomType* custom = ZeProperty::getCustomType(p->mType);
      ASSERT_NE(custom, nullptr);
      EXPECT_STREQ(custom->getTypeName(), "resource");
    } else {
      EXPECT_EQ(p->mType, rows[i].mType);
    }
  }
}

// The fog properties hold no value of their own: each read and write goes to viewport 0 of the
// camera system that exists at that moment.
TEST_F(ShaderProperties, FogReachesTheMainViewportAndReadsZeroWithoutCameras) {
  ZePropertyList list;
  mpShader->registerProperties(&list);
  ZeProperty* colour = list.findByName("mFogColor");
  ZeProperty* start = list.findByName("mDistanceFogStart");
  ZeProperty* end = list.findByName("mDistanceFogEnd");
  ASSERT_TRUE(colour && start && end);
  // No camera system: nothing to show, and writes go nowhere.
  EXPECT_EQ(start->getF32(), 0.0f);
  // The write reports success though there is nothing to write to, so the return value does not
  // tell whether the fog changed.
  EXPECT_TRUE(start->setF32(5.0f));
  EXPECT_EQ(start->getF32(), 0.0f);

  // Constructing the camera system is enough: the properties fetched earlier find it without being
  // registered again.
  sCamera camera;
  sCamera::Viewport& main = *camera.getViewport(0);
  // Shows the viewport's own start value; the 5 written earlier was not kept for later.
  EXPECT_EQ(start->getF32(), main.mFogStart);
  EXPECT_EQ(end->getF32(), main.mFogEnd);
  EXPECT_TRUE(colour->set(ZeVector4(0.25f, 0.5f, 0.75f, 1.0f)));
  EXPECT_TRUE(start->setF32(120.0f));
  EXPECT_TRUE(end->setF32(900.0f));
  EXPECT_EQ(main.mFogColor.z, 0.75f);
  EXPECT_EQ(main.mFogColor.w, 1.0f);
  EXPECT_EQ(main.mFogStart, 120.0f);
  EXPECT_EQ(main.mFogEnd, 900.0f);
  EXPECT_EQ(camera.getViewport(1)->mFogStart, 1000.0f);  // only the main view
  ZeVector4 read;
  // The vector is read back through the accessor too, not just from the viewport's field.
  ASSERT_TRUE(colour->get(&read));
  EXPECT_EQ(read.y, 0.5f);
}
