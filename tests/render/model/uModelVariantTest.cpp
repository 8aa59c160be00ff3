// The model variants: the clip-plane model's plane and its saved and
// restored clip state, and the two-light-map model's texture lists.
#include <gtest/gtest.h>

#include <cstring>

#include "render/model/uModel2Light.h"
#include "render/material/cMaterialStandard.h"
#include "render/model/uModelPlaneClip.h"
#include "render/model/uModelSky.h"
#include "render/trans/cTransTexture.h"
#include "render/resource/r2Texture.h"
#include "render/resource/rModel.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using namespace lighttest;

// Adds nothing to LightFixture but a suite name of its own. SkyModel below derives from it and
// chains its TearDown through it.
class ModelVariants : public LightFixture {};

TEST_F(ModelVariants, TheClipPlaneFollowsMovesNotTurns) {
  uModelPlaneClip m;
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 1, 0));
  EXPECT_EQ(m.getPlane().e, 0.0f);
  m.mEnableClip = true;
  m.mPos = ZeVector3(0, 30, 0);
  // Applied to the normal, this turn would carry (0, 1, 0) to (-1, 0, 0), so a rotated plane could
  // not pass the check after the move.
  m.mQuat = ZeQuaternion{0, 0, 0.7071068f, 0.7071068f};  // a quarter turn about z
  m.move();
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 1, 0)) << "not turned";
  // The distance is minus the dot product of the normal and the plane's point: -(1 x 30) = -30.
  // Setting the offset below rebuilds it at once, giving -(30 + 5) = -35.
  EXPECT_FLOAT_EQ(m.getPlane().e, -30.0f);
  m.setPlaneOffset(ZeVector3(0, 5, 0));
  EXPECT_FLOAT_EQ(m.getPlane().e, -35.0f);
  // Scaling to unit length would divide by zero here, so the zero vector has to be kept as it is.
  m.setPlaneNormal(ZeVector3(0, 0, 0));
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 0, 0)) << "a zero normal stays zero";
  m.setPlaneNormal(ZeVector3(0, 0, 2));
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 0, 1));
  // With the new normal the point (0, 35, 0) would give distance 0. The -35 still belongs to the
  // old y normal, so normal and distance disagree until the plane is rebuilt.
  EXPECT_FLOAT_EQ(m.getPlane().e, -35.0f) << "the distance waits for the next rebuild";
}

TEST_F(ModelVariants, AClippedDrawRestoresTheClipStateForTheNextUnit) {
  // Held by reference, so the comparisons below read the live state after each draw.
  cTrans::StreamRecord& stream = mCtx.getState()->mStream;
  const f32 before[4] = {1, 2, 3, 4};
  mCtx.setClipPlane(before);
  const u32 flags = stream.mClipFlags;
  uModelPlaneClip m;
  m.setPlaneOffset(ZeVector3(0, 7, 0));
  m.draw(&mCtx);  // off: the clip state is not touched
  EXPECT_EQ(std::memcmp(stream.mClipPlane, before, sizeof before), 0);
  EXPECT_EQ(stream.mClipFlags, flags);
  m.mEnableClip = true;
  // The unit's normal (0, 1, 0) differs from the first three values of before, so its plane left
  // in place after the draw would fail the comparison.
  m.draw(&mCtx);
  EXPECT_EQ(std::memcmp(stream.mClipPlane, before, sizeof before), 0);
  EXPECT_EQ(stream.mClipFlags, flags);
}

TEST_F(ModelVariants, EachTwoLightMapTextureOncePerList) {
  auto* a = new r2Texture;
  auto* b = new r2Texture;
  auto* plain = new rTexture;
  auto* model = new rModel;
  const struct {
    rTexture* fourth;
    rTexture* fifth;
  } materials[] = {{a, b}, {a, plain}, {b, a}, {plain, b}};
  // The fourth textures run a, a, b, plain and the fifth b, plain, a, b. Keeping the first sight
  // of each r2Texture gives the lists a, b and b, a; plain is only an rTexture and enters neither.
  for (const auto& m : materials) {
    rModel::Material record{};
    record.texture(uModel2Light::kLightMapSlot) = m.fourth;
    record.texture(uModel2Light::kShadowMapSlot) = m.fifth;
    model->mMaterial.push_back(record);
  }
  {
    uModel2Light unit;
    EXPECT_EQ(unit.mBlendRate, 0.0f);
    unit.setModelResource(model);
    ASSERT_EQ(unit.getLightMapNum(0), 2u);
    EXPECT_EQ(unit.getLightMap(0, 0), a);
    EXPECT_EQ(unit.getLightMap(0, 1), b);
    ASSERT_EQ(unit.getLightMapNum(1), 2u);
    EXPECT_EQ(unit.getLightMap(1, 0), b);
    EXPECT_EQ(unit.getLightMap(1, 1), a);
    unit.setModelResource(nullptr);
  }
  // The records are emptied before the model is released, because the test itself gives up its
  // references to the textures in the releases that follow.
  for (rModel::Material& m : model->mMaterial) m = rModel::Material{};
  model->release();
  a->release();
  b->release();
  plain->release();
}

}  // namespace

namespace {

// ---- The sky model

class SkyModel : public ModelVariants {
protected:
  // The sky only borrows mTable and mMaterial, which are members of this fixture, so the pointer
  // and count are reset before the sky's destructor runs.
  void TearDown() override {
    mSky.mpMaterial = nullptr;
    mSky.mMaterialNum = 0;
    ModelVariants::TearDown();
  }
  // One standard material lent to the sky.
  void lendMaterial() {
    mMaterial.mLightMapFactor = ZeVector3(0.5f, 1, 2);
    mMaterial.mDiffuseFactor = ZeVector4(2, 2, 2, 1);
    mMaterial.mBaseMapFactor = ZeVector4(1, 1, 1, 0.5f);
    mMaterial.mTransparency = 0.8f;
    mTable[0] = &mMaterial;
    mSky.mpMaterial = mTable;
    mSky.mMaterialNum = 1;
  }
  cMaterialStandard mMaterial;
  cMaterial* mTable[1] = {};
  uModelSky mSky;
};

TEST_F(SkyModel, WithoutBaseMapsTheScalesAreTheFactors) {
  lendMaterial();
  mSky.mLerp = 0.25f;
  uModelSky::applySkyMaterial(&mCtx, &mMaterial, &mSky);
  EXPECT_EQ(mCtx.mTechnique, tQdMaterialSky);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 0u);
  // Each scale is LightMapFactor times DiffuseFactor: (0.5 x 2, 1 x 2, 2 x 2) = (1, 2, 4). The w
  // of the second scale carries mLerp.
  EXPECT_EQ(vector(mCtx, gQdLightMapScale), ZeVector4(1, 2, 4, 0));
  EXPECT_EQ(vector(mCtx, gQdLightMapScale2), ZeVector4(1, 2, 4, 0.25f));
  EXPECT_FLOAT_EQ(scalarF32(mCtx, gQdBlendFactor), 0.4f) << "BaseMapFactor w x the first material's Transparency";
}

TEST_F(SkyModel, ScaledEncodingsSetTheVariationBits) {
  lendMaterial();
  auto* day = new rTexture;
  auto* dusk = new rTexture;
  auto* element = new cTrans::Texture(4, 4, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  // Only the texture in slot 1 gets this encoding, so bit 1 alone is set and the variation reads
  // 2. The day texture has no element and adds no bit.
  element->mDesc |= uModelSky::kEncodingScaled << 17;
  element->mRange[0] = 2.0f;
  dusk->mpTexture = element;
  mSky.setBaseMap(0, day);
  mSky.setBaseMap(1, dusk);
  // One reference from creation and one taken by the sky's slot.
  EXPECT_EQ(dusk->mRefCount, 2);
  uModelSky::applySkyMaterial(&mCtx, &mMaterial, &mSky);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 2u) << "bit 1 only";
  // The range of 2 doubles x alone: 0.5 x 2 x 2 = 2, while y and z stay 2 and 4.
  EXPECT_EQ(vector(mCtx, gQdLightMapScale2), ZeVector4(2, 2, 4, 0));
  mSky.setBaseMap(0, nullptr);
  mSky.setBaseMap(1, nullptr);
  day->release();
  dusk->release();
}

TEST_F(SkyModel, SolidPriorityThreeAgainEachFrame) {
  lendMaterial();
  // Starts from another priority so that the 3 below must come from updateWorldMatrix, which
  // overwrites whatever was set before it.
  mMaterial.setSolidPriority(1);
  mSky.updateWorldMatrix();
  EXPECT_EQ(mMaterial.getSolidPriority(), 3u);
  // A sky material binds through the sky set-up.
  mMaterial.mOverride = 1;
  // No earlier statement of this test passes mCtx, so the technique checked next comes from this
  // call.
  uModel2Light::applyMaterial(&mCtx, &mMaterial, &mSky);
  EXPECT_EQ(mCtx.mTechnique, tQdMaterialSky);
}

}  // namespace
