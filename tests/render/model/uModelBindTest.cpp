// Binding a model resource to a model unit: joints, layer records, palette
// blocks, materials from their records, per-frame vertex buffers and the
// normal update's checked plan; refusals of broken models, allocation and
// device failures, and the release when another model or none is bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "render/material/cMaterialStandard.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/model/CharacterBuilder.h"

namespace {

// Refuses the n-th "Unit" heap request of `size` bytes (any size when 0),
// counting from 0, while it stands in the slot.
class BindFailingHeap final : public ZeAllocator {
public:
  BindFailingHeap(u32 size, u32 failAt)
      : ZeAllocator("BindFailing", 0), mpPrevious(getSlot(kSlotUnit)), mSize(size), mFailAt(failAt) {
    // The slot is taken over in the body, after mpPrevious has saved its old holder. From here on
    // requests to the unit slot pass through this object.
    setSlot(kSlotUnit, this);
  }
  // The slot gets its old holder back. Blocks came from that allocator all along, so they can be
  // freed after this object is gone.
  ~BindFailingHeap() override { setSlot(kSlotUnit, mpPrevious); }
  void* alloc(u32 size, u32 alignment) override {
    // Requests of other sizes do not advance the count, as the second half is not evaluated for
    // them. With failAt 1 the first matching request passes, the second is refused, and the later
    // ones pass again.
    if ((mSize == 0 || size == mSize) && mCount++ == mFailAt) return nullptr;
    return mpPrevious->alloc(size, alignment);
  }
  void free(void* p) override { mpPrevious->free(p); }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u32 mSize;
  u32 mFailAt;
  u32 mCount = 0;
};

// Counts the lines of captured diagnostics, so a test can demand exactly one message.
u32 bindLines(const std::string& text) { return u32(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Fixture that supplies models written by the repository's own writer. A test gets a model to
// itself and may alter it between the load and the bind, which is how the broken models below are
// made.
class ModelBind : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    // The textures have to exist before a model that names them is loaded, as the tests compare
    // the maps its materials get.
    for (const char* path :
         {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal", "tex/a", "tex/env",
          "tex/height", "sample/albedo", "sample/normal_NM", "obj/crate/wood"})
      writeTexture(path);
  }
  std::unique_ptr<rModel> load(const std::vector<u8>& bytes) {
    auto model = std::make_unique<rModel>();
    model->setPath("chr\\biped\\biped30");
    EXPECT_TRUE(loadBytes(*model, bytes));
    return model;
  }
  std::unique_ptr<rModel> loadBiped(u32 jointNum = 30) {
    // The character is built and loaded afresh on each call, so changes to one model do not reach
    // another.
    return load(modelWriter::build(*charBuild::biped(jointNum)));
  }
  std::vector<u8> deviceBytes(const cTrans::VertexBuffer* vb) { return read(vb->mpVertexBuffer); }
};

TEST_F(ModelBind, JointsLayersPalettesAndBuffersFromTheModel) {
  std::unique_ptr<rModel> model = loadBiped();
  const u32 groupBits = 0x8020;
  // The unit's light group comes from bytes 8 to 11 of the extra header data. The copy avoids
  // reading a 32-bit number through a byte pointer.
  std::memcpy(model->mHeaderExtra + 8, &groupBits, 4);
  uModel u;
  // A state bit set before the bind: it must survive, so the layer ends at 0x10 | 0x2 = 0x12.
  u.mMotion[1].mState = 0x10;
  u.setModelResource(model.get());
  ASSERT_EQ(u.mpModel, model.get());
  ASSERT_EQ(u.mJointNum, 30u);
  EXPECT_EQ(u.mpJointNoMap, model->mJointMap);
  EXPECT_EQ(u.mLightGroup, groupBits);
  // The array must start on a 32-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(u.mJoint) % 32, 0u);
  for (u32 j = 0; j < u.mJointNum; ++j) {
    const uModel::Joint& joint = u.mJoint[j];
    const rModel::Joint& r = model->mJoint[j];
    EXPECT_EQ(joint.mNo, r.mNo);
    EXPECT_EQ(joint.mParent, r.mParent);
    EXPECT_EQ(joint.mSymmetry, r.mSymmetry);
    EXPECT_EQ(joint.mType, 0);
    EXPECT_EQ(joint.mAttr, 0);
    EXPECT_EQ(joint.mLength, r.mLength);
    EXPECT_EQ(joint.mTrans, ZeVector3(r.mOffset[0], r.mOffset[1], r.mOffset[2]));
    EXPECT_EQ(joint.mOffset, joint.mTrans);
    EXPECT_EQ(joint.mScale, ZeVector3(1, 1, 1));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(joint.mWorldMat[row], model->mJointLocal[j][row]);
    // The bind rotation comes back from the quaternion.
    ZeMatrix local;
    joint.getLocalMat(&local);
    for (int row = 0; row < 3; ++row)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(local[row][c], model->mJointLocal[j][row][c], 1e-6) << j;
    // The lookup goes by joint number through the map, while mJoint is indexed by position.
    EXPECT_EQ(u.getJoint(r.mNo), &u.mJoint[j]);
  }
  // Live layers get zeroed records and must be bound again; the others none.
  for (u32 l = 0; l < uModel::kLayerMax; ++l) {
    // Layers below mBlendNum are live. They get one record per joint and the 0x2 mark that asks
    // for a new motion bind; the rest have neither.
    const uModel::Motion& layer = u.mMotion[l];
    if (l < u.mBlendNum) {
      ASSERT_NE(layer.mpMotionJoint, nullptr) << l;
      EXPECT_EQ(layer.mState & 0x2, 0x2) << l;
      const u8* bytes = reinterpret_cast<const u8*>(layer.mpMotionJoint);
      EXPECT_TRUE(std::all_of(bytes, bytes + 30 * sizeof(uModel::MotionJoint), [](u8 b) { return b == 0; }));
    } else {
      EXPECT_EQ(layer.mpMotionJoint, nullptr) << l;
      EXPECT_EQ(layer.mState, 0) << l;
    }
  }
  EXPECT_EQ(u.mMotion[1].mState, 0x12);
  // One block per palette, distinct.
  ASSERT_EQ(u.mPaletteNum, model->mPaletteNum);
  // A set drops duplicates, so its size equals the palette count just when the handles are all
  // distinct.
  std::set<s32> handles;
  for (u32 p = 0; p < u.mPaletteNum; ++p) {
    EXPECT_NE(u.mPaletteHandle[p], -1);
    handles.insert(u.mPaletteHandle[p]);
  }
  EXPECT_EQ(handles.size(), u.mPaletteNum);
  // The entry after the last used one still says -1, so no more blocks were taken than the model
  // has palettes.
  EXPECT_EQ(u.mPaletteHandle[u.mPaletteNum], -1);
  EXPECT_EQ(u.mBoundSphere, model->mBoundSphere);
  ASSERT_EQ(u.mMaterialNum, model->mMaterialNum);
  for (u32 i = 0; i < u.mMaterialNum; ++i) EXPECT_TRUE(u.mpMaterial[i]->isKindOf(&cMaterialStandard::DTI));
  // Normal-update parts: two copies of the model's vertex data.
  ASSERT_NE(model->mNormalPartMask, 0u);
  const std::vector<u8> source = deviceBytes(model->mpVertexBuffer);
  // The unit writes new normals every frame, so it needs buffers of its own. Both begin as full
  // copies of the model's data, which keeps the other vertex fields right.
  for (cTrans::VertexBuffer* vb : u.mpDynamicVB) {
    ASSERT_NE(vb, nullptr);
    EXPECT_NE(vb, model->mpVertexBuffer);
    EXPECT_TRUE(vb->getFlags() & cTrans::Element::kFlagDynamic);
    EXPECT_EQ(deviceBytes(vb), source);
  }
  EXPECT_NE(u.mpDynamicVB[0], u.mpDynamicVB[1]);
  EXPECT_GT(u.mNormalPlan.mVertexNum, 0u);
}

TEST_F(ModelBind, RebindingTheBoundModelChangesNothing) {
  std::unique_ptr<rModel> model = loadBiped();
  uModel u;
  u.setModelResource(model.get());
  const s32 refs = model->mRefCount;
  uModel::Joint* joints = u.mJoint;
  cMaterial* first = u.mpMaterial[0];
  cTrans::VertexBuffer* vb = u.mpDynamicVB[0];
  const s32 handle = u.mPaletteHandle[0];
  // Two changes that a real bind would overwrite: it resets the joint rotations and sets the 0x2
  // mark. Finding them untouched shows that the second call did nothing.
  u.mJoint[3].mQuat = {0, 1, 0, 0};
  u.mMotion[0].mState = 0;
  u.setModelResource(model.get());
  EXPECT_EQ(model->mRefCount, refs);
  EXPECT_EQ(u.mJoint, joints);
  EXPECT_EQ(u.mJoint[3].mQuat.y, 1.0f);
  EXPECT_EQ(u.mpMaterial[0], first);
  EXPECT_EQ(u.mpDynamicVB[0], vb);
  EXPECT_EQ(u.mPaletteHandle[0], handle);
  EXPECT_EQ(u.mMotion[0].mState, 0);
}

TEST_F(ModelBind, NullOrAnotherModelReleasesEverything) {
  std::unique_ptr<rModel> biped = loadBiped();
  std::unique_ptr<rModel> prop = load(modelWriter::build(charBuild::prop()));
  const s32 refs = biped->mRefCount;
  uModel u;
  // The device resources are counted before the bind, so the two per-frame buffers appear as + 2
  // and must be gone again once the prop is bound.
  const u32 elements = mpRender->getDeviceResourceCount();
  u.setModelResource(biped.get());
  const s32 handle = u.mPaletteHandle[0];
  EXPECT_EQ(mpRender->getDeviceResourceCount(), elements + 2);
  // The prop has no joints, no palettes and no parts for the normal update, so anything of that
  // kind found afterwards would be left over from the biped.
  u.setModelResource(prop.get());
  EXPECT_EQ(biped->mRefCount, refs);
  EXPECT_EQ(u.mJointNum, 0u);
  EXPECT_EQ(u.mJoint, nullptr);
  EXPECT_EQ(u.mpJointNoMap, prop->mJointMap);
  EXPECT_EQ(u.mPaletteNum, 0u);
  EXPECT_EQ(u.mMaterialNum, prop->mMaterialNum);
  EXPECT_EQ(u.mpDynamicVB[0], nullptr);
  EXPECT_EQ(u.mpDynamicVB[1], nullptr);
  EXPECT_EQ(mpRender->getDeviceResourceCount(), elements);
  // The first four layers get a record block even though there are no joints to fill it.
  for (const uModel::Motion& layer : u.mMotion)
    EXPECT_EQ(layer.mpMotionJoint != nullptr, &layer < u.mMotion + 4);
  u.setModelResource(nullptr);
  EXPECT_EQ(u.mpModel, nullptr);
  EXPECT_EQ(u.mpJointNoMap, uModel::sNoJointMap);
  EXPECT_EQ(u.mMaterialNum, 0u);
  EXPECT_EQ(u.mpMaterial, nullptr);
  for (const uModel::Motion& layer : u.mMotion) EXPECT_EQ(layer.mpMotionJoint, nullptr);
  EXPECT_EQ(u.mNormalPlan.mVertexNum, 0u);
  // The freed block is the first the pool hands out again.
  EXPECT_EQ(s32(mpShader->allocMatrixMap(biped->mPalette[0].mNum)), handle);
}

TEST_F(ModelBind, FullPaletteTableGivesMinusOne) {
  std::unique_ptr<rModel> model = loadBiped();
  // Takes blocks of the largest size until the table has none left. The bind must still succeed
  // and mark the palettes with -1 instead of refusing the model.
  while (mpShader->allocMatrixMap(sShader::kMatrixMaxCount) != sShader::kMatrixMapNone) {
  }
  uModel u;
  u.setModelResource(model.get());
  ASSERT_EQ(u.mJointNum, 30u);
  ASSERT_EQ(u.mPaletteNum, 2u);
  EXPECT_EQ(u.mPaletteHandle[0], -1);
  EXPECT_EQ(u.mPaletteHandle[1], -1);
}

// Each broken model is refused with one diagnostic and leaves the unit
// without a model, even one bound before.
TEST_F(ModelBind, RefusesBrokenModelsOnce) {
  // A row damages one number of a loaded model. The function pointer works because the lambdas
  // capture nothing.
  struct Case {
    const char* name;
    void (*breakIt)(rModel&);
  };
  const Case cases[] = {
      {"256 joints",
       [](rModel& m) {
         // The tables grow along with the count, so the count itself is the one thing to refuse.
         // Joint numbers are bytes and 255 stands for none, which leaves room for 255 joints.
         m.mJointNum = 256;
         m.mJoint.resize(256, m.mJoint[1]);
         m.mJointLocal.resize(256);
         m.mJointBase.resize(256);
       }},
      {"65 palettes",
       [](rModel& m) {
         // The palette list is grown to match, so this row tests the limit of 64 and not a short
         // table.
         m.mPaletteNum = 65;
         m.mPalette.resize(65, m.mPalette[0]);
       }},
      {"33 joints in a palette", [](rModel& m) { m.mPalette[1].mNum = 33; }},
      {"parent past the joints", [](rModel& m) { m.mJoint[5].mParent = 30; }},
      {"parent cycle",
       [](rModel& m) {
         // Joint 2 points to 4, 4 to 3 and 3 back to 2. Each parent is inside the joints, so a
         // range check passes, yet a walk up to the root would not end.
         m.mJoint[2].mParent = 4;
         m.mJoint[4].mParent = 3;
         m.mJoint[3].mParent = 2;
       }},
      {"self parent", [](rModel& m) { m.mJoint[0].mParent = 0; }},
      {"number mapped past the joints", [](rModel& m) { m.mJointMap[200] = 31; }},
      {"short table", [](rModel& m) { m.mJointLocal.resize(29); }},
  };
  std::unique_ptr<rModel> good = loadBiped();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<rModel> bad = loadBiped();
    c.breakIt(*bad);
    uModel u;
    // A good model is bound first, so the checks below also show that a refusal does not leave the
    // earlier model in place.
    u.setModelResource(good.get());
    // The capture starts after the good bind and therefore holds the messages of the refused one
    // alone.
    RenderErrorCapture errors;
    u.setModelResource(bad.get());
    const std::string text = errors.take();
    EXPECT_EQ(bindLines(text), 1u) << text;
    EXPECT_NE(text.find("not bound"), std::string::npos) << text;
    EXPECT_EQ(u.mpModel, nullptr);
    EXPECT_EQ(u.mJointNum, 0u);
    EXPECT_EQ(u.mpJointNoMap, uModel::sNoJointMap);
    EXPECT_EQ(u.mPaletteNum, 0u);
    EXPECT_EQ(u.mMaterialNum, 0u);
    // The single reference is the test's own: a refused model is not held.
    EXPECT_EQ(bad->mRefCount, 1);
  }
  // Limits themselves are fine: 255 parents of 255 joints, mirror partners
  // outside the joints become "none".
  std::unique_ptr<rModel> edge = loadBiped();
  // With 30 joints the valid partners are 0 to 29. Both 30 and 254 fall outside and turn into 255,
  // which means none, while joint 11 keeps its partner. A bad partner does not refuse the model,
  // unlike a bad parent.
  edge->mJoint[7].mSymmetry = 30;
  edge->mJoint[8].mSymmetry = 254;
  uModel u;
  RenderErrorCapture errors;
  u.setModelResource(edge.get());
  EXPECT_EQ(errors.take(), "");
  ASSERT_EQ(u.mJointNum, 30u);
  EXPECT_EQ(u.mJoint[7].mSymmetry, 255);
  EXPECT_EQ(u.mJoint[8].mSymmetry, 255);
  EXPECT_EQ(u.mJoint[11].mSymmetry, edge->mJoint[11].mSymmetry);
}

TEST_F(ModelBind, FailedBufferCreationLeavesTheSlotEmpty) {
  std::unique_ptr<rModel> model = loadBiped();
  for (gpu::Result result : {gpu::kErrOutOfMemory, gpu::kErrNotImplemented}) {
    SCOPED_TRACE(result);
    uModel u;
    // The count is taken in each round, after the unit of the round before has been destroyed.
    const u32 elements = mpRender->getDeviceResourceCount();
    // One creation fails, and the first one belongs to slot 0. Slot 1 is then created normally and
    // must be complete.
    mpControl->failNext(gpu::NullFault::kCreate, 1, result);
    RenderErrorCapture errors;
    u.setModelResource(model.get());
    const std::string text = errors.take();
    EXPECT_EQ(bindLines(text), 1u) << text;
    EXPECT_NE(text.find("uModel::setModel"), std::string::npos) << text;
    EXPECT_EQ(u.mpDynamicVB[0], nullptr);
    ASSERT_NE(u.mpDynamicVB[1], nullptr);
    // Just the buffer of slot 1 has been added.
    EXPECT_EQ(mpRender->getDeviceResourceCount(), elements + 1) << "the refused element is released";
    EXPECT_EQ(deviceBytes(u.mpDynamicVB[1]), deviceBytes(model->mpVertexBuffer));
    EXPECT_GT(u.mNormalPlan.mVertexNum, 0u) << "the other slot still gets normals";
  }
}

TEST_F(ModelBind, FailedAllocationsLeaveSafeState) {
  std::unique_ptr<rModel> model = loadBiped();
  {
    // The second material cannot be made: its entry stays null and every
    // user of the materials passes over it.
    BindFailingHeap heap(u32(sizeof(cMaterialStandard)), 1);
    uModel u;
    u.setModelResource(model.get());
    ASSERT_EQ(u.mMaterialNum, 3u);
    EXPECT_NE(u.mpMaterial[0], nullptr);
    EXPECT_EQ(u.mpMaterial[1], nullptr);
    EXPECT_NE(u.mpMaterial[2], nullptr);
    // These setters go through the materials, and each has to step over the empty entry. The check
    // on entry 2 shows that they go on past it.
    u.setBaseMapFactor(ZeVector3(0.5f, 0.5f, 0.5f));
    u.setDiffuseFactor(ZeVector3(0.5f, 0.5f, 0.5f));
    u.setLightMapBlendRate(0.5f);
    u.setFuncLighting(2);
    u.mRenderInfo.setTransparency(0.5f);
    u.mRenderInfo.setUVScroll({1, 1, 0, 0});
    u.restoreMaterialSkins();
    EXPECT_EQ(u.mpMaterial[2]->mBaseMapFactor.x, 0.5f);
    u32 members = 0;
    for (uModel::MaterialGroup& g : u.mMaterialGroup) {
      members += g.getCount();
      for (u32 i = 0; i < g.getCount(); ++i) EXPECT_NE(g.getElement(i), nullptr);
    }
    // Three materials less the one that could not be made: the empty entry belongs to no group.
    EXPECT_EQ(members, 2u);
  }
  {
    // No joint array: the unit is left without a model.
    BindFailingHeap heap(u32(30 * sizeof(uModel::Joint)), 0);
    uModel u;
    u.setModelResource(model.get());
    EXPECT_EQ(u.mpModel, nullptr);
    EXPECT_EQ(u.mJointNum, 0u);
    EXPECT_EQ(u.mpJointNoMap, uModel::sNoJointMap);
    EXPECT_EQ(model->mRefCount, 1);
  }
  {
    // A layer without records keeps its rebind mark. The heap counts blocks
    // by size: a joint array of the same size as a layer's records is the
    // first such block.
    const u32 layer2 = sizeof(uModel::Joint) == sizeof(uModel::MotionJoint) ? 3 : 2;
    BindFailingHeap heap(u32(30 * sizeof(uModel::MotionJoint)), layer2);
    uModel u;
    u.setModelResource(model.get());
    EXPECT_EQ(u.mMotion[2].mpMotionJoint, nullptr);
    EXPECT_EQ(u.mMotion[2].mState & 0x2, 0x2);
    // The failure stays with its layer; the next one gets its records as usual.
    EXPECT_NE(u.mMotion[3].mpMotionJoint, nullptr);
  }
}

// One material record per row: type codes, where the additional texture
// goes, the environment-map level bias, the blend selection and the flip.
TEST_F(ModelBind, MaterialFieldsFromTheRecord) {
  namespace mw = modelWriter;
  using S = cMaterialStandard;
  // The first fields go into the written record; type, additionalAt, blend and flipped are what
  // the material must show for them.
  struct Row {
    u32 typeCode, type;
    u32 placement;
    bool height;
    S::Map additionalAt;
    u32 bias;
    bool env;
    u32 blendWord, blend;
    f32 flip;
    bool flipped;
  };
  // Placement 3 sends the additional texture to the height slot, unless the record has a height
  // map of its own, as in the second row. Placement 2 sends it to the detail slot; 0 and 1 leave
  // it in the additional slot. The flip depends on being less than 0: -0.0 does not count, -1e-30
  // does.
  const Row rows[] = {
      {1, 16, 3, false, S::kHeightMap, 0, true, 0x0200, 1, -0.0f, false},
      {8, 2, 3, true, S::kAdditionalMap, 7, true, 0x0060, 2, -2.0f, true},
      {16, 1, 2, false, S::kDetailMap, 7, false, 0x0260, 2, 1.0f, false},
      {32, 4, 0, false, S::kAdditionalMap, 3, true, 0, 0, 0.0f, false},
      {64, 8, 2, false, S::kDetailMap, 1, true, 0x0100, 0, 5.0f, false},
      {4, 1, 1, false, S::kAdditionalMap, 0, false, 0, 0, -1e-30f, true},
  };
  mw::Model m;
  m.textures = {"tex/a", "tex/env", "tex/height"};
  for (u32 i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    mw::Material mat;
    // The type code starts at bit 2, the id at bit 14 and the level bias at bit 22. Bits 0 and 30
    // follow the row's parity, so fog and the UV offset are seen both on and off; bit 1 is set in
    // every row.
    mat.flags = (i & 1) | (r.typeCode << 2) | ((i + 3) << 14) | (r.bias << 22) | ((i & 1) << 30) | 2;
    mat.switches = r.placement << 10;
    // Texture numbers count from 1, so 1 is "tex/a" and 3 is "tex/height". A slot that is not set
    // has no texture.
    mat.textures[mw::kBaseMap] = 1;
    mat.textures[mw::kAdditionalMap] = 1;
    if (r.env) mat.textures[mw::kEnvMap] = 2;
    if (r.height) mat.textures[mw::kHeightMap] = 3;
    // The values change with the row, so a material filled from a neighbouring record would be
    // noticed.
    mat.baseMapFactorW = 0.25f + f32(i);
    mat.fresnelFactor = 1.5f;
    mat.lightMapFactor[0] = 2.0f + f32(i);
    mat.detailWrap = 3.0f;
    mat.normalMapFlip = r.flip;
    mat.heightMapOcc = 0.75f;
    mat.blend = r.blendWord;
    mat.alphaRef = u8(100 + i);
    m.materials.push_back(mat);
  }
  std::unique_ptr<rModel> model = load(mw::build(m));
  const rTexture* env = model->mMaterial[0].mpEnvMap;
  ASSERT_NE(env, nullptr);
  const s32 levels = s32(env->mpTexture->getLevelCount());
  const rTexture* defaultEnv = mpShader->getSystemTexture(3);
  // A row without an environment map falls back to the system one, whose level count then enters
  // the factor. If that texture is missing, 0 levels are assumed.
  const s32 defaultLevels =
      defaultEnv && defaultEnv->mpTexture ? s32(defaultEnv->mpTexture->getLevelCount()) : 0;
  uModel u;
  u.setModelResource(model.get());
  ASSERT_EQ(u.mMaterialNum, std::size(rows));
  for (u32 i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const Row& r = rows[i];
    const rModel::Material& rec = model->mMaterial[i];
    const auto& s = *static_cast<const cMaterialStandard*>(u.mpMaterial[i]);
    EXPECT_EQ(s.mRefCount, 1);
    EXPECT_EQ(s.getType(), r.type);
    EXPECT_EQ(s.getMap(r.additionalAt), rec.mpAdditionalMap);
    for (S::Map other : {S::kHeightMap, S::kDetailMap, S::kAdditionalMap}) {
      // A height map from the record itself may stand in its slot; any other slot that did not
      // receive the additional texture must be empty.
      if (other != r.additionalAt && !(other == S::kHeightMap && r.height)) {
        EXPECT_EQ(s.getMap(other), nullptr);
      }
    }
    if (r.height) {
      EXPECT_EQ(s.getMap(S::kHeightMap), rec.mpHeightMap);
    }
    EXPECT_EQ(s.getEnvMapBias(), r.bias);
    const s32 l = r.env ? levels : defaultLevels;
    // The sum is signed because it can fall below 0: 4 levels with bias 1 give 4 + 1 - 6 = -1,
    // which is raised to 0. A bias of 0 gives factor 0 whatever the level count.
    const f32 factor = r.bias == 0 ? 0.0f : f32(std::max(0, l + s32(r.bias) - 6));
    EXPECT_EQ(s.mEnvMapFactor, factor);
    EXPECT_EQ(s.getBlend(), r.blend);
    EXPECT_EQ(s.getNormalMapFlip(), r.flipped);
    EXPECT_EQ(s.getFog(), (i & 1) != 0);
    EXPECT_TRUE(s.getZWrite());
    EXPECT_EQ((s.mFlags & S::kFlagUVOffset) != 0, (i & 1) != 0);
    EXPECT_EQ(s.getId(), i + 3);
    EXPECT_EQ(s.getAlphaRef(), 100 + i);
    EXPECT_EQ(s.mBaseMapFactor, ZeVector4(1, 1, 1, 0.25f + f32(i)));
    EXPECT_EQ(s.mLightMapFactor, ZeVector3(2.0f + f32(i), 1, 1));
    EXPECT_EQ(s.mFresnelFactor, 1.5f);
    EXPECT_EQ(s.mDetailWrap, 3.0f);
    EXPECT_EQ(s.mHeightMapOcc, 0.75f);
    EXPECT_EQ(s.mpBaseMap, rec.mpBaseMap);
    EXPECT_EQ(s.mTransparency, 1.0f);
    EXPECT_EQ(s.mPipeline, rec.mVariation);
  }
}

// The plan keeps only what the frame may use: triangles, map entries and
// write offsets are checked against the tables and the buffer.
TEST_F(ModelBind, NormalPlanChecksEveryNumber) {
  namespace mw = modelWriter;
  mw::Model m = mw::sampleModel(412);
  m.normalVertices.resize(4);
  // Bytes 12 to 15 of a normal vertex are its four joint numbers. They are cleared first, so the
  // two set below are the only ones that differ.
  for (auto& v : m.normalVertices) v[12] = v[13] = v[14] = v[15] = 0;
  m.normalVertices[1][13] = 1;
  m.normalVertices[2][12] = 7;  // no such joint: 0
  // A triangle packs three vertex numbers of 21 bits each. The second names vertex 4 while there
  // are just 0 to 3, so the whole triangle is left out and six indices remain of nine.
  m.triangles = {0 | u64(1) << 21 | u64(2) << 42, 2 | u64(3) << 21 | u64(4) << 42,
                 3 | u64(2) << 21 | u64(1) << 42};
  m.partMask = ~0u;
  ASSERT_GE(m.primitives.size(), 2u);
  // The low byte of a primitive's flags is its vertex size in bytes, from which the write offsets
  // below are computed.
  const u32 stride = m.primitives[0].flags & 0xFF;
  ASSERT_GT(stride, 0u);
  // Primitive 0: five vertices, map entries from 0.
  m.primitives[0].vertexMin = 0;
  m.primitives[0].vertexMax = 4;
  m.primitives[0].normalMapFirst = 0;
  m.primitives[0].baseVertex = 0;
  m.primitives[0].vertexOffset[0] = 0;
  const u32 size = u32(m.vertices.size());
  ASSERT_GT(size, 5 * stride);
  // A map entry holds the normal vertex in its low 21 bits and the normal's offset within the
  // vertex from bit 21 on; bit 31 marks an entry to skip. Entry i belongs to vertex i of the
  // primitive, so entry 3 writes at 3 * stride + 8.
  m.vertexMap = {0 | 4u << 21, 0x80000000u | 1, 9, 3 | 8u << 21, 2 | (stride - 2) << 21};
  // Primitive 1: runs past the buffer's end, only its first entry fits.
  ASSERT_GE(stride, 10u);
  m.primitives[1].vertexMin = 0;
  m.primitives[1].vertexMax = 1;
  // Starts at map entry 3, so this primitive shares entries 3 and 4 with the first one.
  m.primitives[1].normalMapFirst = 3;
  m.primitives[1].baseVertex = 0;
  // Its vertex 0 writes at size - 16 + 8 = size - 8, which fits. Vertex 1 would write at size - 16
  // + stride + stride - 2; with the smallest allowed stride of 10 that is size + 2, past the end.
  m.primitives[1].vertexOffset[0] = size - 16;
  for (size_t p = 2; p < m.primitives.size(); ++p) m.primitives[p].partNo = 600;  // past the part set
  std::unique_ptr<rModel> model = load(mw::build(m));
  ASSERT_NE(model->mNormalPartMask, 0u);
  uModel u;
  u.setModelResource(model.get());
  const uModel::NormalPlan& plan = u.mNormalPlan;
  ASSERT_EQ(plan.mVertexNum, 4u);
  EXPECT_EQ(plan.mTriangle, (std::vector<u32>{0, 1, 2, 3, 2, 1}));
  // Four numbers per vertex. Vertex 1 keeps its second joint, 1; vertex 2's joint 7 has become 0.
  EXPECT_EQ(plan.mVertexJoint, (std::vector<u8>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(plan.mPrim.size(), 2u);
  EXPECT_EQ(plan.mPrim[0].mPrimitive, 0u);
  EXPECT_EQ(plan.mPrim[0].mFirst, 0u);
  // Three of the five entries remain. The kept writes move together, so mNum and mFirst describe a
  // run without gaps in mWrite.
  ASSERT_EQ(plan.mPrim[0].mNum, 3u);
  // Entry 1 has the sign bit, entry 2 names vertex 9: both left out; the
  // last one's normal ends 2 bytes past its vertex (still inside the buffer).
  EXPECT_EQ(plan.mWrite[0].mVertex, 0u);
  EXPECT_EQ(plan.mWrite[0].mOffset, 4u);
  EXPECT_EQ(plan.mWrite[1].mVertex, 3u);
  EXPECT_EQ(plan.mWrite[1].mOffset, 3 * stride + 8);
  EXPECT_EQ(plan.mWrite[2].mVertex, 2u);
  EXPECT_EQ(plan.mWrite[2].mOffset, 4 * stride + stride - 2);
  EXPECT_EQ(plan.mPrim[1].mPrimitive, 1u);
  ASSERT_EQ(plan.mPrim[1].mNum, 1u);
  // The second primitive's run follows the three writes of the first, so its single write is
  // number 3.
  EXPECT_EQ(plan.mWrite[3].mVertex, 3u);
  EXPECT_EQ(plan.mWrite[3].mOffset, size - 8);  // the second entry would end past the buffer
  for (const uModel::NormalPlan::Write& w : plan.mWrite)
    EXPECT_LE(w.mOffset + 4, u.mpDynamicVB[0]->getSize());
  // The work arrays are sized with the plan: 12 numbers per joint for the skinning matrices and,
  // for the 4 vertices, 4 positions, 12 blend values and 4 sums each.
  EXPECT_EQ(plan.mSkin.size(), 12 * u.mJointNum);
  EXPECT_EQ(plan.mPos.size(), 16u);
  EXPECT_EQ(plan.mBlend.size(), 48u);
  EXPECT_EQ(plan.mSum.size(), 16u);
}

TEST_F(ModelBind, BufferInUseIsReleasedAfterItsFrame) {
  std::unique_ptr<rModel> model = loadBiped();
  uModel u;
  const u32 elements = mpRender->getDeviceResourceCount();
  u.setModelResource(model.get());
  const u32 frame = mpRender->getFrame();
  // Only slot 0 is marked as used. On release slot 1 goes at once while slot 0 has to wait, which
  // leaves one resource more than at the start.
  u.mpDynamicVB[0]->stamp(frame);  // a command of this frame draws from it
  u.setModelResource(nullptr);
  EXPECT_EQ(mpRender->getDeviceResourceCount(), elements + 1) << "kept until its frame is done";
  // The frame number moves on first, since the purge frees what belongs to frames already
  // finished.
  mpRender->setFrame(frame + 2);
  mpRender->purgeDeferred();
  EXPECT_EQ(mpRender->getDeviceResourceCount(), elements);
}

TEST_F(ModelBind, LodMaskUsesTheRenderSettings) {
  std::unique_ptr<rModel> model = loadBiped();
  // The two distances at the start of the extra header data separate the levels: up to 100 gives
  // mask 1, up to 300 gives 2, and beyond that 4.
  const s32 lod[2] = {100, 300};
  std::memcpy(model->mHeaderExtra, lod, sizeof lod);
  uModel u;
  u.setModelResource(model.get());
  struct Case {
    u32 offset;
    f32 lengthX, lengthY;
    s32 distance, mask;
  };
  // With offset 0 the X length is added before the far limit is tested and the Y length before the
  // near one: 251 + 50 = 301 passes 300, 250 + 50 does not; 81 + 20 = 101 passes 100, 80 + 20 does
  // not. Offset 4 gives mask 4 at any distance tried here.
  const Case cases[] = {
      {4, 0, 0, 0, 4},   {4, 0, 0, 1000, 4}, {1, 0, 0, 200, 4},  {3, 0, 0, 50, 2},  {2, 0, 0, 200, 2},
      {9, 0, 0, 200, 2}, {0, 50, 0, 251, 4}, {0, 50, 0, 250, 2}, {0, 0, 20, 81, 2}, {0, 0, 20, 80, 1},
  };
  for (const Case& c : cases) {
    mpRender->mLodOffset = c.offset;
    mpRender->mLodLengthOffset[0] = c.lengthX;
    mpRender->mLodLengthOffset[1] = c.lengthY;
    EXPECT_EQ(u.getLodMask(c.distance), c.mask) << c.offset << " " << c.distance;
  }
}

TEST_F(ModelBind, UnitWithoutModelHoldsOnlyNullWhite) {
  rTexture* white;
  {
    uModel u;
    white = u.mpNullWhite;
    ASSERT_NE(white, nullptr);
    EXPECT_STREQ(white->getPath(), "system\\texture\\NullWhite");
    EXPECT_EQ(white->mRefCount, 1);
    // The extra reference keeps the texture alive past the unit's end, so its count can still be
    // read. It has to be returned afterwards.
    white->addRef();
  }
  EXPECT_EQ(white->mRefCount, 1) << "the unit's reference went back";
  white->release();
}

// The model that make_model.py writes from the file layout alone: joints,
// header words, material fields and bound records reach the unit where the
// layout puts them (a fault shared by our writer and reader shows here).
TEST_F(ModelBind, IndependentlyWrittenModel) {
  writeTexture("pyfix/albedo");
  writeTexture("pyfix/gloss");
  std::ifstream file(GW_PY_MOD, std::ios::binary);
  // The whole file is read as raw bytes. If it cannot be opened the vector is empty, and the load
  // check reports it.
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::unique_ptr<rModel> model = load(bytes);
  uModel u;
  u.setModelResource(model.get());
  ASSERT_EQ(u.mJointNum, 2u);
  // Joint number 7 sits at position 1, so the lookup has to go through the number map.
  EXPECT_EQ(u.getJoint(7), &u.mJoint[1]);
  EXPECT_EQ(u.mJoint[1].mParent, 0);
  EXPECT_EQ(u.mJoint[0].mSymmetry, 1);
  EXPECT_EQ(u.mJoint[1].mLength, 0.25f);
  EXPECT_EQ(u.mJoint[1].mTrans, ZeVector3(0, 2, 0));
  EXPECT_EQ(u.mJoint[1].mWorldMat[3], ZeVector4(11, 21, 31, 1));
  // The four bytes are B8, B9, BA and BB in file order, read with the lowest byte first.
  EXPECT_EQ(u.mLightGroup, 0xBBBAB9B8u);  // header bytes 136-139
  EXPECT_EQ(u.mBoundSphere, ZeVector4(0, 1, 0, 2.5f));
  EXPECT_EQ(u.mPaletteNum, 1u);
  ASSERT_EQ(u.mMaterialNum, 2u);
  const auto& m0 = *static_cast<const cMaterialStandard*>(u.mpMaterial[0]);
  const auto& m1 = *static_cast<const cMaterialStandard*>(u.mpMaterial[1]);
  EXPECT_EQ(m0.getType(), 16u);
  EXPECT_TRUE(m0.getFog());
  EXPECT_FALSE(m0.getZWrite());
  EXPECT_EQ(m0.mSpecularPow, 8.0f);
  EXPECT_EQ(m0.getAlphaRef(), 0x80u);
  ASSERT_NE(m0.mpBaseMap, nullptr);
  EXPECT_STREQ(m0.mpBaseMap->getPath(), "pyfix\\albedo");
  ASSERT_NE(m0.getMap(cMaterialStandard::kGlossMap), nullptr);
  EXPECT_STREQ(m0.getMap(cMaterialStandard::kGlossMap)->getPath(), "pyfix\\gloss");
  EXPECT_EQ(m0.getMap(cMaterialStandard::kDetailMap), nullptr);
  EXPECT_EQ(m1.getType(), 1u);
  EXPECT_FALSE(m1.getFog());
  ASSERT_NE(m1.getMap(cMaterialStandard::kLightBlendMap), nullptr);
  EXPECT_STREQ(m1.getMap(cMaterialStandard::kLightBlendMap)->getPath(), "pyfix\\albedo");
  // Bound records on joints 0 and 1 at the bind pose; the one on joint 2
  // (the model has two joints) is left out.
  u.updateBounds();
  EXPECT_EQ(u.mBoundMin.x, 9.5f);
  EXPECT_EQ(u.mBoundMin.z, 29.5f);
  EXPECT_EQ(u.mBoundMax.x, 12.5f);
  EXPECT_EQ(u.mBoundMax.y, 22.5f);
}
