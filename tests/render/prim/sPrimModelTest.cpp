// Direct model draws through a Context: the effect material binding, the
// order and depth of each draw, the technique variation, the vertex stream,
// the screen-map blend, and the indices checked against the model.
#include <gtest/gtest.h>

#include <cstring>

#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "tests/render/light/LightCallRecorder.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace {

// Copies the bytes, since a cast would convert the value: 360.0f comes back as 0x43B40000.
u32 primModelFloatBits(f32 v) {
  u32 w;
  std::memcpy(&w, &v, 4);
  return w;
}

}  // namespace

// A model of two primitives with a material each; the second material is of
// the screen-map kind.
class PrimModel : public PrimFixture {
protected:
  // The two primitives differ in stride, vertex offset, index range and material, so a draw that
  // takes a value from the wrong one shows up. Indices 0 to 29 belong to the first and 30 to 41 to
  // the second.
  void SetUp() override {
    PrimFixture::SetUp();
    auto* vb = new cTrans::VertexBuffer;
    vb->mSize = 4096;
    auto* ib = new cTrans::IndexBuffer;
    ib->mSize = 1024;
    mModel.mpVertexBuffer = vb;
    mModel.mpIndexBuffer = ib;
    mModel.mPrimitive.resize(2);
    rModel::Primitive& p0 = mModel.mPrimitive[0];
    p0.mMaterialNo = 0;
    p0.mFlags = 32;  // stride of stream 0
    p0.mVertexOfs[0] = 0;
    p0.mIndexFirst = 0;
    p0.mIndexNum = 30;
    rModel::Primitive& p1 = mModel.mPrimitive[1];
    p1.mMaterialNo = 1;
    p1.mFlags = 24;
    p1.mVertexOfs[0] = 1024;
    p1.mIndexFirst = 30;
    p1.mIndexNum = 12;
    p1.mBaseVertex = 5;
    mModel.mMaterial.resize(2);
    rModel::Material& m0 = mModel.mMaterial[0];
    m0.mTechnique = tQdMaterialStandard;
    m0.mVariation = 77;
    // The digits 1, 2, 3, 4 and 1, at bits 0, 6, 10, 14 and 18; the volume test works its expected
    // variation out from them.
    m0.mSwitches = 1 | 2 << 6 | 3 << 10 | 4 << 14 | 1 << 18;
    m0.mBaseMapFactorW = 0.5f;
    rModel::Material& m1 = mModel.mMaterial[1];
    m1 = m0;
    m1.mSwitches = 6u << 22;
    m1.mReserved112[0] = primModelFloatBits(360.0f);
    m1.mReserved112[1] = primModelFloatBits(0.25f);
    mModel.mPrimitiveNum = 2;
    mModel.mMaterialNum = 2;
  }
  // Owner pointer 0x40 gives the owner byte 0x40 >> 6 = 1. The model is bound by address, so a
  // test can still edit mModel afterwards and the next draw sees the change.
  sPrim::Context* bound(s32 keyOffset = 0) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 8, reinterpret_cast<const void*>(0x40));  // owner byte 1
    c->bindEffectMaterial(&mModel, 0x3, ZeVector4(1, 2, 3, 1), keyOffset);
    return c;
  }
  // Row 3 holds the translation and the camera looks down -z, so at(-100) is 100 in front of it
  // and at(10) lies behind.
  ZeMatrix at(f32 z) {
    ZeMatrix m = ZeMatrix::identity();
    m.m[3] = ZeVector4(0, 0, z, 1);
    return m;
  }

  rModel mModel;
  const f32 mScroll[2] = {0.25f, 0.5f};
};

TEST_F(PrimModel, BindingSetsUpLightingAt26) {
  // Made before bound(), since it is the binding itself that asks for the light.
  tLightCallRecorder light;
  sPrim::Context* c = bound(2);
  const tLightCallRecorder::Call calls = light.pointCalls();
  EXPECT_EQ(calls.mCount, 1u);
  EXPECT_EQ(calls.mFlags, 26u);
  EXPECT_EQ(calls.mGroupMask, 0x3u);
  EXPECT_EQ(calls.mPosition, ZeVector3(1, 2, 3));
  EXPECT_EQ(light.sphereCalls().mCount + light.boxCalls().mCount, 0u);
  EXPECT_EQ(c->mpModel, &mModel);
  // No material is current before the first draw. The key offset is kept already shifted past the
  // owner byte: 2 becomes 2 * 256 = 512.
  EXPECT_EQ(c->mModelMaterial, -1);
  EXPECT_EQ(c->mModelKeyOffset, 512);
  EXPECT_EQ(trans()->getParam(gQdLightMask).asF32(), 1.0f);
}

TEST_F(PrimModel, OrderFollowsDepthAndKeyOffsetWithinTheirClamps) {
  // The order is (4094 - depth) * 256 plus the key offset * 256, with the owner byte in the low
  // eight bits. Depth 100 gives 3994. At depth 4093 an offset of -20 gives 256 - 5120, below 0; at
  // depth 0 an offset of 4000 passes 0xFFF00, the highest value that leaves the owner byte free
  // within 20 bits.
  struct Case {
    f32 mZ;
    s32 mKeyOffset;
    u32 mOrder;
  } cases[] = {
      {-100.0f, 0, (3994u << 8 | 0) | 1},
      {-100.0f, 2, ((3994u << 8) + 512) | 1},
      {-5000.0f, 0, (1u << 8) | 1},      // depth clamps at 4093
      {10.0f, 0, (4094u << 8) | 1},      // behind the camera: depth 0
      {-5000.0f, -20, 0 | 1},            // order clamps at 0
      {10.0f, 4000, 0xFFF00 | 1},        // and at 0xFFF00
  };
  for (const Case& k : cases) {
    sPrim::Context* c = bound(k.mKeyOffset);
    ASSERT_TRUE(c->drawModelPrimitive(at(k.mZ), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
    const auto keys = drawKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ((keys[0] >> 20) & 15, 8u);
    EXPECT_EQ(keys[0] & 0xFFFFF, k.mOrder) << k.mZ << " " << k.mKeyOffset;
  }
}

TEST_F(PrimModel, VolumeSelectsTheVariationFromTheDigits) {
  // Volume 0 keeps the material's own variation, 77. For volume 3 the digits are joined from the
  // top one down, which has 32 added: 4 + 5 * 33 = 169, 3 + 4 * 169 = 679, 2 + 9 * 679 = 6113, 1 +
  // 8 * 6113 = 48905.
  struct Case {
    u32 mVolume;
    u32 mVariation;
  } cases[] = {{0, 77}, {3, 1 + 8 * (2 + 9 * (3 + 4 * (4 + 5 * (1 + 32))))}};
  for (const Case& k : cases) {
    sPrim::Context* c = bound();
    ASSERT_TRUE(c->drawModelPrimitive(at(-10), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, k.mVolume, 1.0f, mScroll));
    EXPECT_EQ(trans()->mTechnique, tQdMaterialStandard);
    EXPECT_EQ((trans()->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, k.mVariation);
    EXPECT_EQ(trans()->getParam(mpPrim->mParamId[sPrim::kVolumeDepth]).asF32(), 10.0f * f32(k.mVolume));
  }
}

TEST_F(PrimModel, StreamZeroIsSetOnlyWhenItChanges) {
  sPrim::Context* c = bound();
  ASSERT_TRUE(c->drawModelPrimitive(at(-10), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  ASSERT_TRUE(c->drawModelPrimitive(at(-20), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  ASSERT_TRUE(c->drawModelPrimitive(at(-20), 1, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  const auto d = draws();
  ASSERT_EQ(d.size(), 3u);
  // Equal pointers mean that stream 0 was not set again between the draws. Vertex offset and
  // stride belong to the stream; base vertex and start index go with the draw.
  EXPECT_EQ(d[0]->mpStream, d[1]->mpStream);
  EXPECT_NE(d[1]->mpStream, d[2]->mpStream);
  EXPECT_EQ(d[2]->mpStream->mStream[0].mOffset, 1024u);
  EXPECT_EQ(d[2]->mpStream->mStream[0].mStride, 24u);
  EXPECT_EQ(d[2]->mTopologyCount, cTransTopologyCount(gpu::kTopologyTriangleStrip, 12));
  EXPECT_EQ(d[2]->mBaseVertex, 5);
  EXPECT_EQ(d[2]->mStartIndex, 30u);
  EXPECT_EQ(d[0]->mDepthWord, 0x27D042A1u);
}

// A screen-map material draws with its own blend on every draw, not only
// when it becomes the current material.
TEST_F(PrimModel, ScreenMapMaterialBlendsOnEveryDraw) {
  sPrim::Context* c = bound();
  // The second draw of primitive 1 finds its material already current and must still get the
  // blend; primitive 0 then shows that the blend does not stay behind.
  for (u32 primitive : {1u, 1u, 0u})
    ASSERT_TRUE(c->drawModelPrimitive(at(-10), primitive, 0x80FFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  const auto d = draws();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]->mBlendWord, 0x02A20625u);
  EXPECT_EQ(d[1]->mBlendWord, 0x02A20625u);
  EXPECT_EQ(d[2]->mBlendWord, 0x06250625u);
  const f32* detail = trans()->getParam(gQdDetailFactor).asFloats();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail[1], 0.0f);  // material 0's own detail values
}

TEST_F(PrimModel, IndicesOutsideTheModelDrawNothing) {
  sPrim::Context* c = bound();
  // Refused in turn: primitive 2 of two, material 5 of two, and a vertex offset of 4097 in a
  // buffer of 4096 bytes. Each adds one to mModelRefused.
  EXPECT_FALSE(c->drawModelPrimitive(at(-10), 2, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  mModel.mPrimitive[0].mMaterialNo = 5;
  EXPECT_FALSE(c->drawModelPrimitive(at(-10), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  mModel.mPrimitive[1].mVertexOfs[0] = 4097;
  EXPECT_FALSE(c->drawModelPrimitive(at(-10), 1, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  EXPECT_EQ(c->mModelRefused, 3u);
  EXPECT_TRUE(draws().empty());
  c->mpModel = nullptr;
  EXPECT_FALSE(c->drawModelPrimitive(at(-10), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
}

// Each primitive draws through its own scene declaration (the one its
// material's vertex type names): a rigid model's (8) as well as a skinned
// one's (0).
TEST_F(PrimModel, EachMaterialDrawsThroughItsPrimitivesSceneDeclaration) {
  cTrans::VertexDecl skinned, rigid;
  // mStateBNo indexes this table. The entries are saved because the declarations put in their
  // place are locals of this test.
  cTrans::VertexDecl* const kept[2] = {mpShader->mpSysVertexDecl[0], mpShader->mpSysVertexDecl[8]};
  mpShader->mpSysVertexDecl[0] = &skinned;
  mpShader->mpSysVertexDecl[8] = &rigid;
  mModel.mPrimitive[0].mStateBNo = 0;
  mModel.mPrimitive[1].mStateBNo = 8;
  sPrim::Context* c = bound();
  ASSERT_TRUE(c->drawModelPrimitive(at(-10), 1, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  EXPECT_EQ(trans()->mpState->mStream.mpVertexDecl, &rigid);
  ASSERT_TRUE(c->drawModelPrimitive(at(-10), 0, 0xFFFFFFFF, 256, sPrim::DefaultParam, 0, 1.0f, mScroll));
  EXPECT_EQ(trans()->mpState->mStream.mpVertexDecl, &skinned);
  mpShader->mpSysVertexDecl[0] = kept[0];
  mpShader->mpSysVertexDecl[8] = kept[1];
}
