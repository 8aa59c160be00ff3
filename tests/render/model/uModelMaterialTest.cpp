// The model unit's material controls: values written into every material,
// the light-map blend rate that only a change passes on, UV offsets of
// flagged standard materials, groups by "ID", the lighting-function digit,
// material replacement and the restore of the bound "Skin" digit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/material/cMaterialStandard.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/render/ShaderPackageBuilder.h"

namespace {

// A model of materials only, made in memory: one record per ID; bit 30 of
// the first word is the UV-offset flag.
std::unique_ptr<rModel> matModel(const std::vector<u32>& ids, const std::vector<bool>& uvFlag, u32 technique,
                                 u32 variation) {
  // Both lists are indexed by the same i, so uvFlag needs an entry for each ID. The ID goes in
  // from bit 14 up: ID 3 gives 0xc000, and with the UV-offset flag 0x4000c000.
  auto m = std::make_unique<rModel>();
  m->mMaterialNum = u32(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    rModel::Material r{};
    r.mFlags = ids[i] << 14 | (uvFlag[i] ? 1u << 30 : 0u);
    r.mTechnique = technique;
    r.mVariation = variation;
    // Comes back as the fourth component of each material's base map factor, which the three-value
    // setter must leave at 0.5.
    r.mBaseMapFactorW = 0.5f;
    m->mMaterial.push_back(r);
  }
  return m;
}

}  // namespace

// Gives each test a technique with two switches, whose pipeline number is Skin + 2 * Lighting:
// Skin 1 with Lighting 2 is pipeline 5. The tests read mPipeline by this rule to see which digit
// has changed.
class ModelMaterial : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    // Skin (2 values, stride 1) and Lighting (4 values, stride 2); lighting
    // value 3 has no pixel shader.
    ShaderPackageBuilder b;
    auto& t = b.addTechnique("tModelMaterialTest");
    t.mSwitches = {{"Skin", {"S0", "S1"}}, {"Lighting", {"L0", "L1", "L2", "L3"}}};
    t.mVertex.resize(1);
    t.mPixel.resize(1);
    t.mVertex[0].mCode = {1, 2, 3, 4};
    t.mPixel[0].mCode = {5, 6, 7, 8};
    // Pipeline v has Skin v % 2 and Lighting v / 2, so 6 and 7 are the two for Lighting 3. Their
    // index 5 lies past the single pixel shader made above, which is what leaves that lighting
    // value without one.
    for (u32 v = 0; v < 8; ++v)
      t.mPipeline.push_back(cTrans::Technique::makePipeline(v / 2 == 3 ? 5 : 0, 0, 0));
    mpPackage = b.install(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
    // The ID exists only once the package is installed, and matModel needs it for its records.
    mTechnique = mpPackage->getTechniqueId(0);
  }
  // The package goes before the base fixture is torn down, the reverse of SetUp. The units and
  // models are locals of the test bodies, so they are already destroyed by then.
  void TearDown() override {
    mpPackage.reset();
    ModelLoadFixture::TearDown();
  }
  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  u32 mTechnique = 0;
};

// Without a model the getters report ones and the setters have no effect. With one, a setter
// writes x, y and z of every material and leaves w alone, while a getter looks at material 0 only.
TEST_F(ModelMaterial, WritersReachEveryMaterialReadersTheFirst) {
  std::unique_ptr<rModel> model = matModel({0, 1, 2}, {false, false, false}, mTechnique, 0);
  uModel u;
  ZeVector3 v;
  u.getBaseMapFactor(&v);
  EXPECT_EQ(v, ZeVector3(1, 1, 1));
  u.getLightMapScale(&v);
  EXPECT_EQ(v, ZeVector3(1, 1, 1));
  EXPECT_EQ(u.mRenderInfo.getTransparency(), 1.0f);
  u.setBaseMapFactor(ZeVector3(2, 2, 2));  // nothing to write into

  u.setModelResource(model.get());
  ASSERT_EQ(u.mMaterialNum, 3u);
  // A value unlike the others' w, so that a setter which overwrote the fourth component would show
  // up below.
  u.mpMaterial[2]->mDiffuseFactor.w = 0.125f;
  u.setBaseMapFactor(ZeVector3(0.1f, 0.2f, 0.3f));
  u.setDiffuseFactor(ZeVector3(0.4f, 0.5f, 0.6f));
  u.mRenderInfo.setTransparency(0.75f);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(u.mpMaterial[i]->mBaseMapFactor, ZeVector4(0.1f, 0.2f, 0.3f, 0.5f)) << i;
    EXPECT_EQ(u.mpMaterial[i]->mDiffuseFactor.x, 0.4f);
    EXPECT_EQ(u.mpMaterial[i]->mTransparency, 0.75f);
  }
  EXPECT_EQ(u.mpMaterial[2]->mDiffuseFactor.w, 0.125f) << "the fourth value stays";
  // Only material 0 is changed, so reading 9 back shows which material the getter takes its answer
  // from.
  u.mpMaterial[0]->mBaseMapFactor.x = 9.0f;
  u.getBaseMapFactor(&v);
  EXPECT_EQ(v, ZeVector3(9.0f, 0.2f, 0.3f));
  u.setLightMapScale(ZeVector3(0.7f, 0.8f, 0.9f));
  u.getLightMapScale(&v);
  EXPECT_EQ(v, ZeVector3(0.7f, 0.8f, 0.9f));
}

// The plain material sits between two standard ones, so the rate has to skip index 1 and still
// arrive at index 2. Only 0 and 2 may be cast to cMaterialStandard.
TEST_F(ModelMaterial, BlendRateReachesStandardMaterialsOnlyOnChange) {
  std::unique_ptr<rModel> model = matModel({0, 0, 0}, {false, false, false}, mTechnique, 0);
  uModel u;
  u.setModelResource(model.get());
  auto* plain = new cMaterial;
  u.setMaterial(plain, 1);
  plain->mRefCount -= 1;  // the unit holds the only reference now
  u.setLightMapBlendRate(0.5f);
  auto* first = static_cast<cMaterialStandard*>(u.mpMaterial[0]);
  auto* last = static_cast<cMaterialStandard*>(u.mpMaterial[2]);
  EXPECT_EQ(first->mLightBlendRate, 0.5f);
  EXPECT_EQ(last->mLightBlendRate, 0.5f);
  // Marks the material behind the unit's back. The unit compares with its own stored 0.5, so
  // passing 0.5 again leaves the 0.9, and only 0.25 overwrites it.
  first->mLightBlendRate = 0.9f;
  u.setLightMapBlendRate(0.5f);
  EXPECT_EQ(first->mLightBlendRate, 0.9f) << "the stored value again touches nothing";
  u.setLightMapBlendRate(0.25f);
  EXPECT_EQ(first->mLightBlendRate, 0.25f);
  EXPECT_EQ(u.mLightMapBlendRate, 0.25f);
}

TEST_F(ModelMaterial, UVOffsetsOnFlaggedStandardMaterials) {
  std::unique_ptr<rModel> model = matModel({0, 0, 0}, {false, true, true}, mTechnique, 0);
  uModel u;
  u.setModelResource(model.get());
  auto std0 = [&](u32 i) { return static_cast<cMaterialStandard*>(u.mpMaterial[i]); };
  // Offset 2 is held in the last two components here, so material 2 starts with offset 2 at (3,
  // 4).
  std0(2)->mUVScroll2 = {0, 0, 3, 4};
  // Only x and y are used, and they go to offsets 0 and 1 alike. The two nines reach neither
  // offset, and the scroll read back below ends in zeros.
  u.mRenderInfo.setUVScroll({0.5f, 0.25f, 9, 9});
  for (u32 i : {1u, 2u}) {
    EXPECT_EQ(std0(i)->getUVOffset(0).x, 0.5f);
    EXPECT_EQ(std0(i)->getUVOffset(0).y, 0.25f);
    EXPECT_EQ(std0(i)->getUVOffset(1).x, 0.5f);
    EXPECT_EQ(std0(i)->getUVOffset(1).y, 0.25f);
  }
  EXPECT_EQ(std0(2)->getUVOffset(2).x, 3.0f) << "offset 2 stays";
  EXPECT_EQ(std0(0)->getUVOffset(0).x, 0.0f) << "an unflagged material stays";
  u.mRenderInfo.setUVOffset({7, 8}, 2);
  ZeVector2 uv;
  u.mRenderInfo.getUVOffset(&uv, 2);
  EXPECT_EQ(uv.x, 7.0f);
  u.mRenderInfo.getUVOffset(&uv, 7);  // any other index: offset 0
  EXPECT_EQ(uv.x, 0.5f);
  ZeVector4 scroll;
  u.mRenderInfo.getUVScroll(&scroll);
  EXPECT_EQ(scroll, ZeVector4(0.5f, 0.25f, 0, 0));

  // With no flagged material the write finds no target and the read gives zero. uv still holds 0.5
  // from the last read, so the zero proves that the getter fills its output in this case too.
  std::unique_ptr<rModel> none = matModel({0, 0}, {false, false}, mTechnique, 0);
  uModel v;
  v.setModelResource(none.get());
  v.mRenderInfo.setUVOffset({1, 1}, 0);
  v.mRenderInfo.getUVOffset(&uv, 0);
  EXPECT_EQ(uv.x, 0.0f);
  EXPECT_EQ(static_cast<cMaterialStandard*>(v.mpMaterial[0])->getUVOffset(0).x, 0.0f);
  // A RenderInfo that belongs to no unit ignores the write and reports the default transparency of
  // 1.
  uModel::RenderInfo ownerless;
  ownerless.setTransparency(0.5f);
  EXPECT_EQ(ownerless.getTransparency(), 1.0f);
}

// IDs 0, 3, 1, 3 put materials 1 and 3 into group 3, in that order. An index past the group's
// count gives null, an ID no material has gives an empty group, and so does a group without an
// owner.
TEST_F(ModelMaterial, GroupsFollowMaterialOrder) {
  std::unique_ptr<rModel> model = matModel({0, 3, 1, 3}, {false, false, false, false}, mTechnique, 0);
  uModel u;
  u.setModelResource(model.get());
  uModel::MaterialGroup& g = u.mMaterialGroup[3];
  EXPECT_EQ(g.getCount(), 2u);
  EXPECT_EQ(g.getElement(0), u.mpMaterial[1]);
  EXPECT_EQ(g.getElement(1), u.mpMaterial[3]);
  EXPECT_EQ(g.getElement(2), nullptr);
  EXPECT_EQ(g.getMember(1), u.mpMaterial[3]);
  EXPECT_EQ(u.mMaterialGroup[2].getCount(), 0u);
  uModel::MaterialGroup ownerless;
  ownerless.mGroupNo = 3;
  EXPECT_EQ(ownerless.getCount(), 0u);
  EXPECT_EQ(ownerless.getElement(0), nullptr);
}

TEST_F(ModelMaterial, LightingDigitOnlyWhereTheVariationExists) {
  // Variation 1 is split by the strides: 1 % 2 is Skin 1 and 1 / 2 is Lighting 0.
  std::unique_ptr<rModel> model = matModel({0, 0}, {false, false}, mTechnique, 1);  // Skin 1, Lighting 0
  uModel u;
  u.setModelResource(model.get());
  auto* other = new cMaterialStandard;  // no technique: skipped
  u.setMaterial(other, 1);
  other->mRefCount -= 1;
  cMaterial* m = u.mpMaterial[0];
  ASSERT_EQ(m->mPipeline, 1u);
  // Lighting has four values, so 9 is stored in the unit but the material stays on its pipeline.
  u.setFuncLighting(9);
  EXPECT_EQ(u.mFuncLighting, 9);
  EXPECT_EQ(m->mPipeline, 1u);
  // The Skin digit is kept: 1 + 2 * 2 = 5.
  u.setFuncLighting(2);
  EXPECT_EQ(m->mPipeline, 5u);
  EXPECT_EQ(m->getDigit(1), 2u);
  EXPECT_EQ(m->getDigit(0), 1u);
  // This would be pipeline 1 + 2 * 3 = 7. The unit remembers the request, yet the material stays
  // on 5, the last one that could be used.
  u.setFuncLighting(3);  // no pixel shader for lighting 3
  EXPECT_EQ(u.mFuncLighting, 3);
  EXPECT_EQ(m->mPipeline, 5u);
  EXPECT_EQ(other->mPipeline, 0u);
}

TEST_F(ModelMaterial, ReplacementCountsReferencesAndSkinIsRestored) {
  std::unique_ptr<rModel> model = matModel({0, 0}, {false, false}, mTechnique, 1);
  uModel u;
  u.setModelResource(model.get());
  cMaterial* kept = u.mpMaterial[0];
  // Without this the replacement would take the count to 0 while the test still reads the material
  // and later puts it back.
  kept->mRefCount += 1;  // held by the test as well
  cMaterial* fresh = new cMaterial;
  // A new material starts with one reference, the test's, and the unit adds its own, which makes
  // 2. The material pushed out loses one and goes from 2 to 1.
  u.setMaterial(fresh, 0);
  EXPECT_EQ(kept->mRefCount, 1);
  EXPECT_EQ(fresh->mRefCount, 2);
  u.setMaterial(fresh, 0);
  EXPECT_EQ(fresh->mRefCount, 2) << "the same material again changes nothing";
  u.setMaterial(kept, 0);
  EXPECT_EQ(fresh->mRefCount, 1);
  EXPECT_EQ(kept->mRefCount, 2);
  // The unit let go of it when kept came back, so the test holds the last reference and deletes
  // the object itself.
  fresh->mRefCount = 0;
  delete fresh;
  // Gives up the test's reference and leaves the unit's as the only one.
  kept->mRefCount -= 1;
  u.setMaterial(nullptr, 5);  // past the materials: ignored
  // A draw path that changed the "Skin" digit gets the bound one back.
  cMaterial* m = u.mpMaterial[1];
  // Skin 0 with Lighting 0 is pipeline 0. The restore has to bring back the 1 that came from the
  // model's variation, not a default of 0.
  m->setFragment(0, 0);
  EXPECT_EQ(m->mPipeline, 0u);
  {
    mpShader->setMultiThreaded(true);
    u.restoreMaterialSkins();
    mpShader->setMultiThreaded(false);
  }
  EXPECT_EQ(m->getDigit(0), 1u);
  EXPECT_EQ(m->mPipeline, 1u);
}
