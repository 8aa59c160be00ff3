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
  // Alpha type 1 with a normal map, no mask: the solid material's skin
  // digit 1 + 8 x 3.
  material(0)->setSkin(1);
  mpUnit->setAlphaType(1);
  mpUnit->setTextures(mRecord, &mBase, &mNormal, nullptr);
  mpUnit->draw(&mCtx);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 25u);
}

// On a skinned model the decal's vertex stage is the palette-skinned one
// the material's skin digit picks, whatever its type (a type 8 material
// would otherwise carry into the alpha digit), placed as the model's own
// pass places it: the model's quantisation box, and each primitive's own
// palette rather than whichever the last unit drawn left bound.
TEST_F(AdhesionModel, OnASkinnedModelTheSkinDigitAndEachPrimitivesPaletteSelectThePlace) {
  mHand.attach();
  unit().mJointNum = 2;
  model().mPrimitive.clear();
  const u32 blended = addMaterial(cMaterial::kTypeBlendAlphaTest);
  material(blended)->setSkin(2);
  DrawTestPrim onPalette1;
  onPalette1.mMaterial = u16(blended);
  onPalette1.mPalette = 1;
  onPalette1.mBound = false;
  addPrim(onPalette1);
  const u32 handles[2] = {mpShader->allocMatrixMap(2), mpShader->allocMatrixMap(2)};
  ASSERT_TRUE(sShader::isMatrixMapHandle(handles[0]) && sShader::isMatrixMapHandle(handles[1]));
  unit().mPaletteNum = 2;
  unit().mPaletteHandle[0] = s32(handles[0]);
  unit().mPaletteHandle[1] = s32(handles[1]);
  const u32 factorId = mpShader->getParameterIdByName("gQdMatrixMapFactor", sShader::kTypeVector, 1);
  auto factorOf = [&](u32 handle) {
    mpShader->setMatrixMap(handle, &mCtx);
    return vectorParam(factorId);
  };
  const ZeVector4 want = factorOf(handles[1]);
  factorOf(handles[0]);  // another model's last primitive
  mpUnit->draw(&mCtx);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 2u);
  const ZeVector4 bound = vectorParam(factorId);
  EXPECT_EQ(bound.x, want.x);
  EXPECT_EQ(bound.y, want.y);
  EXPECT_EQ(mCtx.getParam(gQdQuantPosScale).asPointer(), &model().mBoxExtent);
  EXPECT_EQ(mCtx.getParam(gQdQuantPosOffset).asPointer(), &model().mBoxOrigin);
  mpShader->freeMatrixMap(handles[0]);
  mpShader->freeMatrixMap(handles[1]);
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
