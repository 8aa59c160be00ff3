// The model variants: the clip-plane model's plane and its saved and
// restored clip state, and the two-light-map model's texture lists.
#include <gtest/gtest.h>

#include <cstring>

#include "render/model/uModel2Light.h"
#include "render/model/uModelPlaneClip.h"
#include "render/resource/r2Texture.h"
#include "render/resource/rModel.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using namespace lighttest;

class ModelVariants : public LightFixture {};

TEST_F(ModelVariants, TheClipPlaneFollowsMovesNotTurns) {
  uModelPlaneClip m;
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 1, 0));
  EXPECT_EQ(m.getPlane().e, 0.0f);
  m.mEnableClip = true;
  m.mPos = ZeVector3(0, 30, 0);
  m.mQuat = ZeQuaternion(0, 0, 0.7071068f, 0.7071068f);  // a quarter turn about z
  m.move();
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 1, 0)) << "not turned";
  EXPECT_FLOAT_EQ(m.getPlane().e, -30.0f);
  m.setPlaneOffset(ZeVector3(0, 5, 0));
  EXPECT_FLOAT_EQ(m.getPlane().e, -35.0f);
  m.setPlaneNormal(ZeVector3(0, 0, 0));
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 0, 0)) << "a zero normal stays zero";
  m.setPlaneNormal(ZeVector3(0, 0, 2));
  EXPECT_EQ(m.getPlane().n, ZeVector3(0, 0, 1));
  EXPECT_FLOAT_EQ(m.getPlane().e, -35.0f) << "the distance waits for the next rebuild";
}

TEST_F(ModelVariants, AClippedDrawRestoresTheClipStateForTheNextUnit) {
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
  for (rModel::Material& m : model->mMaterial) m = rModel::Material{};
  model->release();
  a->release();
  b->release();
  plain->release();
}

}  // namespace
