// Decals bound to a model: its primitives drawn again with the decal
// technique in ordinary passes only, the record's parameters (pass alpha,
// the texture's range inside its device texture, the variation) and the
// primitives the view skips.
#include <gtest/gtest.h>

#include "render/decal/uAdhesion.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/model/uModelDrawTestSupport.h"

namespace adhesionmodeltest {

class tModelAdhesion : public uAdhesion {
public:
  tModelAdhesion(uModel* model, rShader* shader) : uAdhesion(model) { mpShader = shader; }
  ~tModelAdhesion() override { mpShader = nullptr; }
};

class AdhesionModel : public DrawTestFixture {
protected:
  void SetUp() override {
    DrawTestFixture::SetUp();
    makeRigid();
    addMaterial(cMaterial::kTypeSolid);
    addPrim({});
    mDevice.mWidth = 256;
    mDevice.mHeight = 128;
    mBase.mpTexture = &mDevice;
    mBase.mWidth = 200;
    mBase.mHeight = 100;
    mpUnit = new tModelAdhesion(&unit(), &mShaderResource);
    ASSERT_TRUE(mpUnit->createPools(1, 1, 1));
    mRecord = mpUnit->newAdhesion();
    ZeMatrix proj;
    mpUnit->setProjection(mRecord, ZeVector3(0, 0, 0), ZeVector3(0, 0, -10), ZeVector3(0, 1, 0), proj);
    mpUnit->setTextures(mRecord, &mBase, nullptr, nullptr);
    mpUnit->setDecalColor(mRecord, 0xFF000000u);  // alpha byte 255
    ASSERT_GE(mpUnit->addLink(mRecord, -1), 0);
  }
  void TearDown() override {
    delete mpUnit;
    mBase.mpTexture = nullptr;
    DrawTestFixture::TearDown();
  }
  u32 paramId(const char* name) { return mpShader->getParameterIdByName(name, sShader::kTypeVector, 1); }

  rShader mShaderResource;
  cTrans::Texture mDevice;
  rTexture mBase, mNormal;
  tModelAdhesion* mpUnit = nullptr;
  s32 mRecord = -1;
};

}  // namespace adhesionmodeltest
using namespace adhesionmodeltest;

TEST_F(AdhesionModel, DrawsThePrimitiveAgainInOrdinaryPassesOnly) {
  setPass(cTrans::kPassReflection);
  mpUnit->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  setPass(cTrans::kPassOrdinary);
  mpUnit->draw(&mCtx);
  const std::vector<DrawTestCommand> d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mTopology, u32(gpu::kTopologyTriangleStrip));
  EXPECT_EQ(d[0].mIndexCount, 6u);
  EXPECT_EQ(d[0].mDepthWord & ~(1u << 28), 0x27D042A1u);
  EXPECT_EQ(d[0].mBlendWord, 0x02A20625u);
  EXPECT_EQ((d[0].mKey >> cTrans::kKeyPhaseShift) & 15, 8u);
  // The texture covers 200 x 100 of its 256 x 128 device texture.
  mpUnit->setDecalUV(mRecord, 0.25f, 0.0f, 0.75f, 1.0f);
  mpUnit->draw(&mCtx);
  const ZeVector4 range = vectorParam(paramId("gQdAdhesionUVRange"));
  EXPECT_FLOAT_EQ(range.x, 0.390625f);
  EXPECT_FLOAT_EQ(range.y, 0.78125f);
  EXPECT_FLOAT_EQ(range.z, 0.1953125f);
  EXPECT_FLOAT_EQ(range.w, 0.0f);
}

TEST_F(AdhesionModel, PassAlphaAndVariationFollowTheRecord) {
  mpUnit->setPassAlpha(mRecord, 0, 0.5f);
  f32 alpha[2];
  for (u32 view : {0u, 1u}) {
    mCtx.mViewportNo = view;
    mpUnit->draw(&mCtx);
    alpha[view] = vectorParam(paramId("gQdAdhesionColor")).w;
  }
  EXPECT_FLOAT_EQ(alpha[0], 0.5f);
  EXPECT_FLOAT_EQ(alpha[1], 1.0f);
  // Alpha type 1 with a normal map, no mask: kind nibble 1 + 8 x 3.
  mpUnit->setAlphaType(1);
  mpUnit->setTextures(mRecord, &mBase, &mNormal, nullptr);
  mpUnit->draw(&mCtx);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 25u);
}

TEST_F(AdhesionModel, SkipsWhatTheViewOrTheRecordLeavesOut) {
  // Wholly outside the far plane (the camera box reaches 1,000 down -z).
  model().mPrimitive[0].mpBound = nullptr;
  DrawTestPrim far;
  far.mSphere[2] = -2000.0f;
  addPrim(far);
  model().mPrimitive.erase(model().mPrimitive.begin());
  model().mPrimitiveNum = 1;
  mpUnit->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  model().mPrimitive[0].mpBound = nullptr;  // no bound: nothing to test, drawn
  mpUnit->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u);
  // A record without a base texture is not drawn.
  mpUnit->setTextures(mRecord, nullptr, nullptr, nullptr);
  const u32 before = mpUnit->getModelDrawNum();
  mpUnit->draw(&mCtx);
  EXPECT_EQ(mpUnit->getModelDrawNum(), before);
}
