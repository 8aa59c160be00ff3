// The flowing water: its world and time, the angle property, and the draw of
// a river model of eight primitives on recorded logs: the sphere and box
// culling, the joined runs, the pass a material selects, the streams, and
// the primitives and passes it leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/camera/sCamera.h"
#include "render/resource/rModel.h"
#include "render/resource/rShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uFlowingWater.h"
#include "tests/render/water/WaterTestSupport.h"

namespace {

constexpr u32 kStride = 32;
constexpr u32 kJoin = 0x00030000u;

// Eight primitives of 10 indices each along +x from x = 0, 32-byte vertices
// from offset 0 of one buffer of 100 vertices; primitive k's box spans
// x 100k .. 100k + 100.
rModel* makeRiver(const std::vector<bool>& joins) {
  auto* m = new rModel;
  m->mpVertexBuffer = new cTrans::VertexBuffer(cTrans::Element::kFlagManaged | 1, 100 * kStride);
  m->mpIndexBuffer = new cTrans::IndexBuffer(cTrans::Element::kFlagManaged | 1, 80 * 2);
  m->mMaterial.resize(2);
  m->mMaterial[1].mFlags = 3u << 27;  // the drain's pass
  m->mBound.resize(8);
  m->mPrimitive.resize(8);
  for (u32 k = 0; k < 8; ++k) {
    rModel::Bound& b = m->mBound[k];
    b.mMin[0] = 100.0f * f32(k);
    b.mMax[0] = b.mMin[0] + 100.0f;
    b.mMin[2] = -10;
    b.mMax[2] = 10;
    rModel::Primitive& p = m->mPrimitive[k];
    p.mFlags = kStride | (joins[k] ? kJoin : 0u);
    p.mIndexFirst = 10 * k;
    p.mIndexNum = 10;
    p.mpBound = &b;
  }
  m->mPrimitiveNum = 8;
  m->mBoundSphere = {400, 0, 0, 410};
  return m;
}

class FlowingWater : public watertest::WaterFixture {
protected:
  void SetUp() override {
    WaterFixture::SetUp();
    mpPackage = new rShader;
  }
  void TearDown() override {
    static_cast<cResource*>(mpPackage)->release();
    WaterFixture::TearDown();
  }
  uFlowingWater* gutter(rModel* model) {
    auto* w = make<uFlowingWater>();
    static_cast<cResource*>(mpPackage)->addRef();
    w->mpShaderPackage = mpPackage;
    w->setModel(model);
    static_cast<cResource*>(model)->release();  // the unit's reference is the only one
    w->move();
    return w;
  }
  // Culling planes: only x >= `left` counts (the other five hold everything).
  void frustumFrom(f32 left) {
    restartView(0);
    cTrans::PassState* s = mCtx.getState();
    for (int i = 0; i < 6; ++i) s->mPlane[i] = {0, 0, 0, 1};
    s->mPlane[1] = {1, 0, 0, -left};
  }
  std::vector<const cTransDrawIndexed*> draws() const {
    std::vector<const cTransDrawIndexed*> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_DRAW_INDEXED) out.push_back(&i.as<cTransDrawIndexed>());
    return out;
  }

  rShader* mpPackage = nullptr;
};

TEST_F(FlowingWater, WorldTimeAndAngle) {
  uFlowingWater* w = gutter(makeRiver(std::vector<bool>(8, false)));
  w->mScale = {2, 1, 3};
  w->mPos = {10, 20, 30};
  w->mTime = 99.99f;
  w->mFlowSpeed = 0.02f;
  w->move();
  const ZeVector4 rows[4] = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 3, 0}, {10, 20, 30, 1}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(lighttest::near(w->mWorld.m[i], rows[i], 1e-6f)) << i;
  EXPECT_NEAR(w->mTime, 0.01f, 1e-4f);
  w->mFlowSpeed = -0.02f;
  w->move();
  EXPECT_NEAR(w->mTime, -0.01f, 1e-4f);  // fmod keeps the sign
  for (const ZeVector3& a : {ZeVector3(0, 1.5707964f, 0), ZeVector3(0, 0, 0)}) {
    w->setAngle(a);
    ZeVector3 back;
    w->getAngle(&back);
    EXPECT_NEAR(back.x, a.x, 1e-6f);
    EXPECT_NEAR(back.y, a.y, 1e-6f);
    EXPECT_NEAR(back.z, a.z, 1e-6f);
  }
}

TEST_F(FlowingWater, CulledAndJoinedDraws) {
  struct Case {
    const char* mpName;
    f32 mLeft;
    std::vector<u32> mStart, mCount;
  };
  // P1, P2, P5 and P6 join the one before them.
  const std::vector<bool> joins = {false, true, true, false, false, true, true, false};
  const Case cases[] = {
      {"all on screen", -1000, {0, 30, 40, 70}, {30, 10, 30, 10}},
      {"from x 250: P0 and P1 off", 250, {20, 30, 40, 70}, {10, 10, 30, 10}},
      {"the model wholly off", 1000, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpName);
    uFlowingWater* w = gutter(makeRiver(joins));
    frustumFrom(c.mLeft);
    w->draw(&mCtx);
    const auto d = draws();
    ASSERT_EQ(d.size(), c.mStart.size());
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i]->mStartIndex, c.mStart[i]) << i;
      EXPECT_EQ(d[i]->mTopologyCount, cTransTopologyCount(gpu::kTopologyTriangleStrip, c.mCount[i])) << i;
      EXPECT_EQ(d[i]->mBlendWord, uFlowingWater::kBlendWord);
      EXPECT_EQ(d[i]->mDepthWord & ~(1u << 28), uFlowingWater::kRasterWord);
      EXPECT_EQ(d[i]->mpStream->mStream[0].mReserved, 100u);  // (size - offset) / stride
    }
    if (!d.empty()) {
      const lighttest::Item last = lighttest::items(mCtx).back();
      EXPECT_EQ(last.mGroup, 8u);
      EXPECT_EQ(last.mOrder, 0x100u);
    }
  }
  // A hidden primitive splits a run: P3 off screen between two lone draws.
  rModel* river = makeRiver(joins);
  river->mBound[3].mMin[0] = river->mBound[3].mMax[0] = -500;
  uFlowingWater* w = gutter(river);
  frustumFrom(-100);
  w->draw(&mCtx);
  EXPECT_EQ(draws().size(), 3u);
}

TEST_F(FlowingWater, DrainPassAndUnreadableStreams) {
  rModel* river = makeRiver(std::vector<bool>(8, false));
  river->mPrimitive[7].mMaterialNo = 1;
  river->mPrimitive[2].mFlags &= ~0xFFu;               // stride 0
  river->mPrimitive[4].mVertexOfs[0] = 100 * kStride;  // at the buffer's end
  river->mPrimitive[5].mVertexOfs[0] = 50 * kStride;
  river->mPrimitive[6].mFlags |= 16u << 8;             // a second stream the model lacks
  uFlowingWater* w = gutter(river);
  frustumFrom(-1000);
  w->draw(&mCtx);
  const auto d = draws();
  ASSERT_EQ(d.size(), 5u);  // P0, P1, P3, P5, P7
  EXPECT_EQ(d[3]->mStartIndex, 50u);
  EXPECT_EQ(d[3]->mpStream->mStream[0].mReserved, 50u);
  EXPECT_EQ(d[3]->mpStream->mStream[0].mOffset, 50u * kStride);
  EXPECT_EQ(mCtx.mSelect & cTrans::kSelectPassMask, 1u);  // P7's material: pass 1
  EXPECT_EQ(mCtx.mTechnique, w->getTechniqueId());
}

TEST_F(FlowingWater, NothingOutsideTheMainViewOrWithoutModel) {
  uFlowingWater* w = gutter(makeRiver(std::vector<bool>(8, true)));
  frustumFrom(-1000);
  mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassReflection;
  w->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  frustumFrom(-1000);
  w->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u);  // every primitive joined
  w->setModel(nullptr);
  frustumFrom(-1000);
  w->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

}  // namespace
