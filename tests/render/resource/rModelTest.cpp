// Models on the null device: the script's file field by field, the writer's
// files of every version, material binding (textures, techniques, blend
// states), the load checks and release.
#include <gtest/gtest.h>

#include <cstring>

#include "render/model/uModel.h"
#include "render/resource/r2Texture.h"
#include "render/resource/rModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "resource/sResource.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/RtxWriter.h"
#include "tools/formats/TexWriter.h"

namespace {

// Bit 16 of a primitive's flags joins it to the primitive before it. The refusal cases below show
// the direction: altering or refusing primitive 0 takes the bit from primitive 1, while refusing
// primitive 2 leaves it there.
constexpr u32 kModelRunOn = 1u << 16;

// The list must hold at least 16 values, taken row by row; a translation goes into the last row,
// as in 11, 21, 31, 1.
ZeMatrix modelMatrix(std::initializer_list<f32> v) {
  ZeMatrix m;
  auto it = v.begin();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = *it++;
  return m;
}

void expectModelMatrix(const ZeMatrix& got, const ZeMatrix& want) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(got[r][c], want[r][c]) << "row " << r << " column " << c;
}

}  // namespace

class ModelLoad : public ModelLoadFixture {
protected:
  // Looks a texture up without loading it. The reference taken by the lookup is returned at once,
  // so mRefCount then shows just what the models hold, and the pointer stays valid only as long as
  // one of them does.
  rTexture* findCached(const char* path) {
    cResource* r = mpManager->getResource(&rTexture::DTI, path, sResource::kFindOnly);
    if (r) mpManager->releaseResource(r);
    return static_cast<rTexture*>(r);
  }
  // Takes what is not a vertex buffer for an index buffer without a further check, so e must be
  // one of the two and not null.
  std::vector<u8> readBuffer(const cTrans::Element* e) {
    if (auto* vb = dynamic_cast<const cTrans::VertexBuffer*>(e)) return read(vb->mpVertexBuffer);
    return read(static_cast<const cTrans::IndexBuffer*>(e)->mpIndexBuffer);
  }
};

TEST_F(ModelLoad, ScriptFileLoadsFieldByField) {
  writeTexture("pyfix\\albedo");
  writeTexture("pyfix\\gloss");
  rModel model;
  model.setPath("pyfix\\model");
  ASSERT_TRUE(loadBytes(model, readFileBytes(GW_PY_MOD)));
  EXPECT_EQ(model.mVersion, 153);
  EXPECT_EQ(model.mJointNum, 2u);
  EXPECT_EQ(model.mPrimitiveNum, 3u);
  EXPECT_EQ(model.mMaterialNum, 2u);
  EXPECT_EQ(model.mVertexNum, 6u);
  EXPECT_EQ(model.mIndexNum, 9u);
  EXPECT_EQ(model.mPolygonNum, 3u);
  EXPECT_EQ(model.mVertexDataSize, 72u);
  EXPECT_EQ(model.mVertexDataSize2, 0u);
  EXPECT_EQ(model.mpVertexBuffer2, nullptr);

  // Header values; w of the box is not read.
  EXPECT_EQ(model.mBoundSphere, ZeVector4(0, 1, 0, 2.5f));
  EXPECT_EQ(model.mBoxMin, ZeVector4(-1, -1, -1, 0));
  EXPECT_EQ(model.mBoxMax, ZeVector4(1, 1, 1, 0));
  EXPECT_EQ(model.mBoxExtent, ZeVector4(2, 2, 2, 0));
  EXPECT_EQ(model.mBoxOrigin, ZeVector4(-1, -1, -1, 0));
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(model.mHeaderExtra[i], 0xB0 + i);

  // Joints, matrices, map, palette and group.
  EXPECT_EQ(model.mJoint[0].mNo, 2);
  EXPECT_EQ(model.mJoint[0].mParent, 255);
  EXPECT_EQ(model.mJoint[0].mSymmetry, 1);
  EXPECT_EQ(model.mJoint[0].mLength, 1.5f);
  EXPECT_EQ(model.mJoint[1].mNo, 7);
  EXPECT_EQ(model.mJoint[1].mParent, 0);
  EXPECT_EQ(model.mJoint[1].mOffset[1], 2.0f);
  // The map turns a joint number into an index: number 2 is joint 0, number 7 is joint 1, and 255
  // marks the numbers the file does not use.
  for (u32 n = 0; n < 256; ++n) EXPECT_EQ(model.mJointMap[n], n == 2 ? 0 : n == 7 ? 1 : 255) << n;
  ASSERT_EQ(model.mPaletteNum, 1u);
  EXPECT_EQ(model.mPalette[0].mNum, 2u);
  EXPECT_EQ(model.mPalette[0].mJoint[1], 1);
  ASSERT_EQ(model.mPartNum, 1u);
  EXPECT_EQ(model.mPart[0].mNo, 9u);
  EXPECT_EQ(model.mPart[0].mCentre[2], 3.0f);
  uModel unit;
  unit.mpModel = &model;
  // These getters take an index, not a joint number: index 1 is the joint numbered 7, and 2, the
  // joint count, gives identity although a joint numbered 2 exists.
  expectModelMatrix(rModel::getJointLocalMatrix(&unit, 1),
                    modelMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 11, 21, 31, 1}));
  expectModelMatrix(rModel::getJointBaseMatrix(&unit, 1),
                    modelMatrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -1, 0, 0, 1}));
  expectModelMatrix(rModel::getJointLocalMatrix(&unit, 2), ZeMatrix::identity());
  unit.mpModel = nullptr;
  expectModelMatrix(rModel::getJointBaseMatrix(&unit, 0), ZeMatrix::identity());

  // Materials: technique ids, variations, states and texture slots.
  rTexture* albedo = findCached("pyfix\\albedo");
  rTexture* gloss = findCached("pyfix\\gloss");
  ASSERT_NE(albedo, nullptr);
  ASSERT_NE(gloss, nullptr);
  const rModel::Material& m0 = model.mMaterial[0];
  const rModel::Material& m1 = model.mMaterial[1];
  EXPECT_EQ(m0.mTechnique, mpShader->findOrAddTechnique(0xCAFEF00D));
  EXPECT_EQ(m1.mTechnique, mpShader->findOrAddTechnique(0x0BADBEEF));
  EXPECT_NE(m0.mTechnique, m1.mTechnique);
  // Each digit is weighted by the product of the radices below it, which are 8, 9, 4, 5 and 8. The
  // digit of weight 288 is 0 here and so left out: 1 + 16 + 216 + 1440 + 11520 = 13193.
  EXPECT_EQ(m0.mVariation, 1u + 8 * 2 + 72 * 3 + 1440 * 1 + 11520 * 1);
  EXPECT_EQ(m0.mStateA, 6u);
  EXPECT_EQ(m0.mStateB, 9u);  // mode 3 with switch f = 1
  EXPECT_EQ(m1.mStateA, rModel::kNoState);
  EXPECT_EQ(m0.mFlags, 5u | 3u << 27);
  EXPECT_EQ(m0.mSpecularPow, 8.0f);
  EXPECT_EQ(m0.mAlphaRef, 0x80);
  // Slots are filled from texture numbers that count from 1: 1 is the first name, 0 means no
  // texture, and a number past the names leaves the slot empty.
  EXPECT_EQ(m0.mpBaseMap, albedo);
  EXPECT_EQ(m0.mpNormalMap, gloss);
  EXPECT_EQ(m0.mpDetailMap, nullptr);  // number 3 of 2 textures
  EXPECT_EQ(m0.mpGlossMap, gloss);
  EXPECT_EQ(m1.mpBaseMap, gloss);
  EXPECT_EQ(m1.mpLightBlendMap, albedo);
  // Each filled slot holds its own reference: albedo in one slot of either material, gloss in two
  // slots of the first and one of the second.
  EXPECT_EQ(albedo->mRefCount, 2);
  EXPECT_EQ(gloss->mRefCount, 3);

  // Primitives: version 153 bits, the run-on bit, bound runs and state numbers.
  const rModel::Primitive* p = model.mPrimitive.data();
  for (u32 j = 0; j < 3; ++j) EXPECT_EQ(p[j].mFlags & (3u << 25), 3u << 25) << j;
  EXPECT_EQ(p[0].mFlags & kModelRunOn, kModelRunOn);
  EXPECT_EQ(p[1].mFlags & kModelRunOn, kModelRunOn);  // 3 + 1 = 4
  EXPECT_EQ(p[2].mFlags & kModelRunOn, 0u);           // 5 + 1 != 0
  // mpBound points into the model's mBound, so that storage must not move once the primitives are
  // bound. Primitive 2 starts at record 1, so the two before it take one record together.
  EXPECT_EQ(p[0].mpBound, &model.mBound[0]);
  EXPECT_EQ(p[2].mpBound, &model.mBound[1]);
  EXPECT_EQ(p[2].mpBound[1].mSphere[3], 2.5f);
  // Primitives carry the state numbers of their material, here 6 and 9 from the first one;
  // kNoStateNo stands in for a material without a state.
  EXPECT_EQ(p[0].mStateANo, 6);
  EXPECT_EQ(p[0].mStateBNo, 9);
  EXPECT_EQ(p[1].mStateANo, rModel::kNoStateNo);
  EXPECT_EQ(p[1].mIndexFirst, 6u);
  EXPECT_EQ(p[2].mIndexNum, 9u);

  struct Find {
    u32 part, index;
  } finds[] = {{9, 0}, {4, 1}, {5, 0}};
  for (const Find& f : finds) {
    // mIndex is where the part begins, while mNum stays at the model's full count of 3: part 4
    // begins at index 1 and still gets 3.
    const rModel::PrimitiveRange r = rModel::findPrimitive(&model, f.part);
    EXPECT_EQ(r.mIndex, f.index) << f.part;
    EXPECT_EQ(r.mNum, 3u) << f.part;
  }

  // Buffers on the device.
  std::vector<u8> vertices(72);
  for (u32 i = 0; i < 72; ++i) vertices[i] = u8(3 * i);
  EXPECT_EQ(readBuffer(model.mpVertexBuffer), vertices);
  const u16 indices[] = {0, 1, 2, 2, 1, 3, 4, 5, 4};
  EXPECT_EQ(readBuffer(model.mpIndexBuffer),
            std::vector<u8>(reinterpret_cast<const u8*>(indices),
                            reinterpret_cast<const u8*>(indices) + sizeof indices));
}

TEST_F(ModelLoad, WriterFilesOfEveryVersion) {
  writeTexture("sample\\albedo");
  writeTexture("sample\\normal_NM");
  for (u16 version : {153, 154, 412}) {
    SCOPED_TRACE(version);
    const modelWriter::Model m = modelWriter::sampleModel(version);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(m)));
    EXPECT_EQ(model.mJointMap[5], 1);
    EXPECT_EQ(model.mJointMap[0], 0);
    EXPECT_EQ(model.mBound.size(), 4u);
    EXPECT_EQ(model.mPrimitive[2].mpBound, &model.mBound[3]);
    // Bits 25 and 26 come up set for version 153 only; the two later versions leave them at 0 for
    // the same sample.
    EXPECT_EQ(model.mPrimitive[0].mFlags & (3u << 25), version == 153 ? 3u << 25 : 0u);
    EXPECT_EQ(model.mPrimitive[1].mFlags & kModelRunOn, kModelRunOn);
    EXPECT_EQ(model.mPrimitive[2].mFlags & kModelRunOn, 0u);
    EXPECT_EQ(model.mMaterial[1].mStateA, 7u);  // mode 1: 7, 2
    EXPECT_EQ(model.mMaterial[1].mStateB, 2u);
    EXPECT_EQ(model.mMaterial[0].mStateA, 5u);  // mode 0: 5, 0
    EXPECT_EQ(model.mMaterial[0].mVariation, 1u + 72u);
    EXPECT_EQ(readBuffer(model.mpVertexBuffer), m.vertices);
    EXPECT_EQ(readBuffer(model.mpVertexBuffer2), m.vertices2);
    EXPECT_EQ(model.mNormalPartMask, version == 412 ? 8u : 0u);
    if (version == 412) {
      EXPECT_EQ(model.mNormalTriangle, m.triangles);
      EXPECT_EQ(model.mNormalMap, m.vertexMap);
      ASSERT_EQ(model.mNormalVertex.size(), 64u);
      EXPECT_EQ(model.mNormalVertex[16], 1);
    }
  }

  // Version 154 without joints: no joint section read, the map stays 255.
  modelWriter::Model m = modelWriter::sampleModel(154);
  m.joints.clear();
  // The palettes have to go with the joints, since a file with palettes but no joints is refused.
  m.palettes.clear();
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(m)));
  EXPECT_EQ(model.mJointNum, 0u);
  for (u32 n = 0; n < 256; ++n) EXPECT_EQ(model.mJointMap[n], 255) << n;
}

TEST_F(ModelLoad, BlendModesPickDefaultStates) {
  modelWriter::Model m = modelWriter::sampleModel(154);
  struct Case {
    // f is the sixth switch. The table varies it for mode 3 alone, where 1 gives state 9 while 0
    // and 2 give 8.
    u32 mode, f, a, b;
  } cases[] = {{0, 0, 5, 0},
               {1, 0, 7, 2},
               {2, 0, 6, 1},
               {3, 0, 6, 8},
               {3, 1, 6, 9},
               {3, 2, 6, 8},
               {4, 0, 10, 11},
               {5, 1, 5, 12},
               {6, 0, rModel::kNoState, rModel::kNoState},
               {7, 0, rModel::kNoState, rModel::kNoState}};
  m.materials.clear();
  // The new materials name no textures, so the name list can go and the load needs no files.
  m.textures.clear();
  for (const Case& c : cases) {
    modelWriter::Material mat;
    mat.flags = modelWriter::blendFlags(c.mode);
    mat.switches = modelWriter::switchWord(0, 0, 0, 0, 0, c.f);
    m.materials.push_back(mat);
  }
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(m)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(model.mMaterial[i].mStateA, cases[i].a) << "mode " << cases[i].mode << " f " << cases[i].f;
    EXPECT_EQ(model.mMaterial[i].mStateB, cases[i].b) << "mode " << cases[i].mode << " f " << cases[i].f;
  }
  // Variation digits in their mixed radix.
  EXPECT_EQ(rModel::techniqueVariation(modelWriter::switchWord(7, 8, 3, 4, 7, 2)),
            7u + 8 * 8 + 72 * 3 + 288 * 4 + 1440 * 7 + 11520 * 2);
}

// The sample's primitives over 32-byte vertices of vertex type 0, which fit
// declarations 5 and 0: every one drawn, the first two running on.
modelWriter::Model fittingModel() {
  modelWriter::Model m = modelWriter::sampleModel(154);
  m.textures.clear();
  m.materials[0] = m.materials[1] = modelWriter::Material{};
  // The low byte of the flags is the stride of stream 0 and the next byte that of stream 1, left
  // at 0 here.
  for (modelWriter::Primitive& p : m.primitives) p.flags = 32 | kModelRunOn;
  // Eight vertices of 32 bytes: 256 bytes, just enough for the indices 0 to 7.
  m.vertices.assign(8 * 32, 0);
  m.vertices2.clear();
  return m;
}

TEST_F(ModelLoad, PrimitivesWhoseVerticesMissTheirDeclarationsAreRefused) {
  const std::vector<u8> fits = modelWriter::build(fittingModel());
  {
    ImageErrorCapture errors;
    rModel model;
    ASSERT_TRUE(loadBytes(model, fits));
    EXPECT_TRUE(errors.lines().empty());
    for (const rModel::Primitive& p : model.mPrimitive) EXPECT_FALSE(p.mbRefused);
    EXPECT_EQ(model.mPrimitive[1].mFlags & kModelRunOn, kModelRunOn);
  }
  using M = modelWriter::Model;
  struct Case {
    const char* what;
    void (*change)(M&);
    // Bit i stands for primitive i: 1 refuses primitive 0, 2 primitive 1 and 4 primitive 2.
    u32 refused;     // bit per primitive
    bool runsOn;     // primitive 1 keeps the run-on bit
    // Two of the messages worked out: with base vertex 1, vertex 8 ends at 9 * 32 = 288, past 256;
    // with offset 32 * 8 - 31 = 225, even vertex 0 ends at 257.
    const char* why;  // in the diagnostic; null: none
  } cases[] = {
      {"a 20-byte stride", [](M& m) { m.primitives[1].flags = 20 | kModelRunOn; }, 2, false,
       "primitive 1: stream 0 stride 20 where declaration 5 reads 32-byte vertices"},
      {"vertex type 6, no declaration", [](M& m) { m.materials[1].flags = modelWriter::blendFlags(6); }, 4, true,
       "primitive 2: its vertex type has no declaration"},
      {"type 1 reads a second stream the file lacks", [](M& m) { m.materials[1].flags = modelWriter::blendFlags(1); },
       4, true, "stream 1 stride 0 where declaration 2 reads 8-byte vertices"},
      {"type 1 with its second stream",
       [](M& m) {
         m.materials[1].flags = modelWriter::blendFlags(1);
         // Gives primitive 2 a stride of 8 for stream 1, which together with the 8 * 8 bytes below
         // satisfies declaration 2 for vertices 0 to 7.
         m.primitives[2].flags |= 8u << 8;
         m.vertices2.assign(8 * 8, 0);
       },
       0, true, nullptr},
      {"a base vertex past the data", [](M& m) { m.primitives[1].baseVertex = 1; }, 2, false,
       "vertices 1 to 8 lie outside the 256 bytes of vertex data 1"},
      {"an offset past the data", [](M& m) { m.primitives[0].vertexOffset[0] = 32 * 8 - 31; }, 1, false,
       "primitive 0: vertices 0 to 7"},
      {"a negative base vertex", [](M& m) { m.primitives[0].baseVertex = 0xFFFFFFFFu; }, 1, false,
       "vertices -1 to 6"},
      {"a negative base vertex inside the offset",
       [](M& m) {
         // Vertex -1 lands at -32 + 32 = 0 and vertex 6 ends at 7 * 32 + 32 = 256, so the range
         // check has to count the offset in. Changing the primitives alike keeps them joined.
         for (modelWriter::Primitive& p : m.primitives) p.baseVertex = 0xFFFFFFFFu, p.vertexOffset[0] = 32;
       },
       0, true, nullptr},
      // Joined primitives draw with one stream set-up over one index run.
      {"another offset",
       [](M& m) {
         // The ninth vertex makes room for the offset, 32 + 256 = 288, so nothing is refused and
         // the join alone breaks.
         m.vertices.assign(9 * 32, 0);
         m.primitives[0].vertexOffset[0] = 32;
       },
       0, false, nullptr},
      {"a gap in the indices", [](M& m) { m.primitives[0].indexNum = 5; }, 0, false, nullptr},
      {"another stride", [](M& m) { m.primitives[0].flags |= 4u << 8; }, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M m = fittingModel();
    c.change(m);
    ImageErrorCapture errors;
    rModel model;
    // The load succeeds in every case: a primitive that does not fit is marked mbRefused and the
    // model is kept.
    ASSERT_TRUE(loadBytes(model, modelWriter::build(m)));
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) EXPECT_EQ(model.mPrimitive[i].mbRefused, bool(c.refused >> i & 1)) << i;
    EXPECT_EQ((model.mPrimitive[1].mFlags & kModelRunOn) != 0, c.runsOn);
    if (!c.why) {
      // The streamed line is evaluated only when the expectation fails, so there is a line to read
      // then.
      EXPECT_TRUE(errors.lines().empty()) << errors.lines()[0];
      continue;
    }
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find(c.why), std::string::npos) << errors.lines()[0];
  }
}

TEST_F(ModelLoad, TextureSlotsAndReferences) {
  writeTexture("sample\\albedo");
  writeTexture("sample\\normal_NM");
  modelWriter::Model m = modelWriter::sampleModel(154);
  // A name leaving the resource root is refused by the manager: the slot
  // stays empty and no file is opened.
  m.textures.push_back("..\\outside");
  // The sample's two names come first, so 3 is the refused one; its slot stays empty and the load
  // goes on.
  m.materials[0].textures[modelWriter::kMaskMap] = 3;
  m.materials[0].textures[modelWriter::kEnvMap] = 0;
  m.materials[1].textures[modelWriter::kHeightMap] = 4;  // beyond the names
  modelWriter::Material full;                            // every slot names the first texture
  for (u32& t : full.textures) t = 1;
  m.materials.push_back(full);
  const std::vector<u8> bytes = modelWriter::build(m);
  {
    // Both models live in this block, so its end drops the last references to the textures.
    rModel a, b;
    ASSERT_TRUE(loadBytes(a, bytes));
    ASSERT_TRUE(loadBytes(b, bytes));
    rTexture* albedo = findCached("sample\\albedo");
    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(a.mMaterial[0].mpBaseMap, albedo);
    EXPECT_EQ(b.mMaterial[1].mpBaseMap, albedo);
    EXPECT_EQ(albedo->mRefCount, 30);  // 1 + 1 + 13 slots in each model
    for (u32 slot = 0; slot < rModel::kTextureSlotNum; ++slot)
      EXPECT_EQ(a.mMaterial[2].texture(slot), albedo) << slot;
    EXPECT_EQ(a.mMaterial[0].mpMaskMap, nullptr);
    EXPECT_EQ(a.mMaterial[0].mpEnvMap, nullptr);
    EXPECT_EQ(a.mMaterial[1].mpHeightMap, nullptr);
    EXPECT_EQ(a.mMaterial[1].mpGlossMap, findCached("sample\\normal_NM"));  // number = count: the last
    a.unload();
    EXPECT_EQ(albedo->mRefCount, 15);
  }
  EXPECT_EQ(findCached("sample\\albedo"), nullptr);  // the last reference went with the models
}

TEST_F(ModelLoad, FindTextureTakesCachedKindsFirst) {
  writeTexture("kinds\\both");
  writeTexture("kinds\\plain");
  const std::vector<u8> one = {0};
  auto writeFile = [this](const char* relative, const std::vector<u8>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // manager reads it.
    std::ofstream(mFolder / "nativePC" / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  writeFile("kinds/both.tex2", one);
  writeFile("kinds/target.rtex", rtxWriter::sample());
  // These two references are held until after the loop. That keeps both objects cached while
  // findTexture looks them up, so the first path finds the r2Texture although a file for rTexture
  // lies beside it.
  cResource* second = mpManager->getResource(&r2Texture::DTI, "kinds\\both", sResource::kLoadNow);
  cResource* target =
      mpManager->getResource(&rRenderTargetTexture::DTI, "kinds\\target", sResource::kLoadNow);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(target, nullptr);
  // Cached kinds win over a file of an earlier kind; with nothing cached the
  // first kind whose file loads is made.
  struct Case {
    const char* path;
    const cResource* want;
    const ZeDTI* kind;
  } cases[] = {{"kinds\\both", second, &r2Texture::DTI},
               {"kinds\\target", target, &rRenderTargetTexture::DTI},
               {"kinds\\plain", nullptr, &rTexture::DTI}};
  for (const Case& c : cases) {
    rTexture* found = rModel::findTexture(c.path);
    ASSERT_NE(found, nullptr) << c.path;
    if (c.want) {
      EXPECT_EQ(found, c.want) << c.path;
    }
    EXPECT_EQ(found->getDTI(), c.kind) << c.path;
    // findTexture hands its caller a reference, which has to be given back.
    mpManager->releaseResource(found);
  }
  EXPECT_EQ(rModel::findTexture("..\\kinds\\plain"), nullptr);
  mpManager->releaseResource(second);
  mpManager->releaseResource(target);
}

TEST_F(ModelLoad, UnloadReleasesBuffersNowOrDeferred) {
  writeTexture("sample\\albedo");
  writeTexture("sample\\normal_NM");
  const u32 listed = mpRender->getDeviceResourceCount();
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::sample()));
  EXPECT_EQ(mpRender->getDeviceResourceCount(), listed + 5);  // three buffers and two textures
  model.unload();
  EXPECT_EQ(mpRender->getDeviceResourceCount(), listed);
  EXPECT_EQ(model.mPrimitiveNum, 0u);
  EXPECT_EQ(model.mNormalTriangleNum, 0u);
  EXPECT_TRUE(model.mMaterial.empty());

  ASSERT_TRUE(loadBytes(model, modelWriter::sample()));
  // Stamping with the current frame marks this buffer as in use; its release is put off while the
  // unstamped ones are not, hence + 1.
  model.mpVertexBuffer->stamp(mpRender->getFrame());
  const u32 deferred = mpRender->getDeferredCount();
  model.unload();
  EXPECT_EQ(mpRender->getDeferredCount(), deferred + 1);
}

TEST_F(ModelLoad, RefusesBrokenFilesAndKeepsNothing) {
  writeTexture("sample\\albedo");
  writeTexture("sample\\normal_NM");
  const std::vector<u8> good = modelWriter::sample();
  // Reads a header word from the unbroken file, so the cases can place one section relative to
  // another.
  auto word = [&good](u32 at) {
    u32 v;
    std::memcpy(&v, &good[at], 4);
    return v;
  };
  const u32 textures = word(52), primitives = word(56);
  // Sizes above 4 fill that many bytes with the value's low byte.
  struct Case {
    const char* field;
    u32 at, value, size;
  } cases[] = {
      {"magic", 0, 0x00444F4E, 4},
      {"version", 4, 155, 2},
      {"normal-update triangles", 144 + 12, 0x10000000, 4},
      {"joint section", 44, 100, 4},  // behind the reader: inside the normal-update block
      {"joint section", 44, u32(good.size()) - 8, 4},
      {"groups", 48, word(44), 4},
      {"texture names", 52, 0xFFFFFF00, 4},
      {"primitives", 56, textures, 4},  // behind the materials
      {"vertex data 1", 24, 0x7FFFFFFF, 4},
      {"vertex data 2", 64, word(60), 4},
      {"index data", 16, 0x40000000, 4},
      {"texture name (not terminated)", textures, 'A', 64},
      {"primitive material number", primitives + 2, 2, 2},
      {"primitive bound records", primitives + 44, 200, 1},
      {"primitive index run", primitives + 28, 13, 4},  // 13 + 6 > 18
      {"bound records", primitives + 3 * 52, 0x01000000, 4},
  };
  // Taken once before the cases, so anything a refused load left behind would show in that case
  // and the ones after it.
  const u32 elements = mpRender->getDeviceResourceCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " at " << c.at);
    std::vector<u8> bytes = good;
    // A size above 4 writes the low byte of value over the whole run, as with 64 times 'A', which
    // leaves the name without its end. A smaller size copies the low bytes of value, which needs a
    // little-endian host.
    if (c.size > 4)
      std::memset(&bytes[c.at], int(c.value), c.size);
    else
      std::memcpy(&bytes[c.at], &c.value, c.size);
    ImageErrorCapture errors;
    rModel model;
    EXPECT_FALSE(loadBytes(model, bytes));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find(std::string("bad ") + c.field), std::string::npos) << errors.lines()[0];
    EXPECT_EQ(model.mMaterialNum, 0u);
    EXPECT_EQ(model.mpVertexBuffer, nullptr);
    EXPECT_EQ(mpRender->getDeviceResourceCount(), elements);
    // Cases that break after the textures are bound must release them again; nothing may stay in
    // the cache.
    EXPECT_EQ(findCached("sample\\albedo"), nullptr);
  }

  // Palettes without joints, and a file cut inside the header.
  modelWriter::Model m = modelWriter::sampleModel(154);
  m.joints.clear();
  std::vector<u8> bytes = modelWriter::build(m);
  ImageErrorCapture errors;
  rModel model;
  EXPECT_FALSE(loadBytes(model, bytes));
  EXPECT_FALSE(loadBytes(model, std::vector<u8>(good.begin(), good.begin() + 100)));
  EXPECT_EQ(errors.lines().size(), 2u);
}
