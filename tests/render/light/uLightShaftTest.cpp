// The light shaft: defaults, the slice builder (crossings, the strict test at
// a corner, the fan), the slice depths of a frustum seen by the camera, the
// opacity step, the sort layer, the draw record and the cases that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "render/light/uLightShaft.h"
#include "render/resource/rShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace lightshafttest {

// A box of corners: x, y in -1..1, the first four at depth zNear, the others at zFar.
void boxCorners(ZeVector4 (&c)[8], f32 zNear, f32 zFar) {
  const f32 xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (u32 i = 0; i < 8; ++i) c[i] = {xy[i & 3][0], xy[i & 3][1], i < 4 ? zNear : zFar, 1.0f};
}

// Signed 2D area of a slice triangle (view x and y).
f32 area2(const f32* v) { return (v[4] - v[0]) * (v[9] - v[1]) - (v[5] - v[1]) * (v[8] - v[0]); }

class tShaft : public uLightShaft {
public:
  explicit tShaft(rShader* shader) { mpShader = shader; }
  ~tShaft() override { mpShader = nullptr; }
};

class LightShaft : public PrimFixture {
protected:
  void SetUp() override {
    PrimFixture::SetUp();
    mpShaft = new tShaft(&mShader);
    // The camera looks down -z from the origin: the light sits at depth 90,
    // its near plane at 100 and far plane at 600.
    mpShaft->mPosition = ZeVector3(0, 0, -90);
    mpShaft->mLookAt = ZeVector3(0, 0, -700);
    mpShaft->mLSNear = 10.0f;
    mpShaft->mLSFar = 510.0f;
    mpShaft->mLSFov = 25.0f;
    beginFrame();
  }
  void TearDown() override {
    delete mpShaft;
    PrimFixture::TearDown();
  }
  std::vector<const cTransDraw*> listDraws() const {
    std::vector<const cTransDraw*> out;
    const cTrans* t = mSlots[0].mpTrans;
    for (u32 i = 0; i < t->getTagNum(); ++i) {
      const auto* h = static_cast<const cTrans::DrawHeader*>(t->getTags()[i].mpRecord);
      if (h->mCode == CMD_DRAW) out.push_back(static_cast<const cTransDraw*>(h));
    }
    return out;
  }
  std::set<f32> sliceDepths() const {
    std::set<f32> out;
    for (u32 i = 0; i < mpShaft->getVertexNum(); ++i) out.insert(std::round(mpShaft->getBuffer()[i * 4 + 2]));
    return out;
  }

  rShader mShader;
  tShaft* mpShaft = nullptr;
};

}  // namespace lightshafttest
using namespace lightshafttest;

TEST(LightShaftUnit, DefaultsAndTheNoisePhase) {
  uLightShaft shaft;
  EXPECT_EQ(shaft.getTransMode(), 1u);
  EXPECT_NE(shaft.getBuffer(), nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(shaft.getBuffer()) % 32, 0u);
  EXPECT_EQ(shaft.mNumPlane, 128u);
  EXPECT_EQ(shaft.mDeltaAlpha, 0.5f);
  EXPECT_EQ(shaft.mDecayAlpha, 0.005f);
  EXPECT_TRUE(shaft.mPosition == ZeVector3(0, 200, 0));
  EXPECT_EQ(shaft.mLSNear, 10.0f);
  EXPECT_EQ(shaft.mLSFar, 200.0f);
  EXPECT_EQ(shaft.mLSFov, 30.0f);
  EXPECT_TRUE(shaft.mEffectPass);
  EXPECT_EQ(shaft.mSwitchDistance, 3000.0f);
  shaft.mNoisePhaseDT = 0.25f;
  shaft.mDeltaTime = 2.0f;  // not applied
  shaft.move();
  shaft.move();
  EXPECT_EQ(shaft.mNoisePhase, 0.5f);
  EXPECT_TRUE(uLightShaft::upFor(ZeVector3(0, 200, 0), ZeVector3(0, 0, 0)) == ZeVector3(0, 0, 1));
  EXPECT_TRUE(uLightShaft::upFor(ZeVector3(0, 200, 0), ZeVector3(0, 0, 1)) == ZeVector3(0, 1, 0));
}

TEST(LightShaftSlice, CrossingsMakeAClockwiseFan) {
  ZeVector4 c[8];
  boxCorners(c, -100, -600);
  f32 out[64];
  // Four side edges cross: two triangles covering the 2 x 2 square.
  f32* end = uLightShaft::buildSlice(-350.0f, c, out);
  ASSERT_EQ(end - out, 24);
  EXPECT_NEAR(std::fabs(area2(out)) + std::fabs(area2(out + 12)), 8.0f, 1e-4f);
  EXPECT_GT(area2(out) * area2(out + 12), 0.0f) << "one winding";
  for (u32 v = 0; v < 6; ++v) {
    EXPECT_EQ(out[v * 4 + 2], -350.0f);
    EXPECT_EQ(out[v * 4 + 3], 1.0f);
  }
  // Through the near face: edges ending on the plane cross nothing.
  EXPECT_EQ(uLightShaft::buildSlice(-100.0f, c, out), out);
  EXPECT_EQ(uLightShaft::buildSlice(-700.0f, c, out), out);
  // A corner pulled towards the camera: in front of the rest only its three
  // edges cross.
  c[0].z = -10.0f;
  EXPECT_EQ(uLightShaft::buildSlice(-50.0f, c, out) - out, 12) << "one triangle";
}

TEST(LightShaftSlice, ATiltedPlaneCutsSixEdges) {
  // A cube with depth varying along x + y + z: the middle plane is a hexagon.
  ZeVector4 c[8];
  const f32 xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (u32 i = 0; i < 8; ++i) {
    const f32 x = xy[i & 3][0], y = xy[i & 3][1], w = i < 4 ? -1.0f : 1.0f;
    c[i] = {x, y, x + y + w, 1.0f};
  }
  f32 out[64];
  f32* end = uLightShaft::buildSlice(0.0f, c, out);
  ASSERT_EQ(end - out, 48) << "four triangles";
  for (u32 t = 1; t < 4; ++t) EXPECT_GT(area2(out) * area2(out + 12 * t), 0.0f) << t;
}

TEST_F(LightShaft, SlicesLieStrictlyBetweenTheExtremeDepths) {
  mpShaft->mNumPlane = 4;
  mpShaft->draw(trans());
  EXPECT_EQ(sliceDepths(), (std::set<f32>{-500, -400, -300, -200}));
  mpShaft->mNumPlane = 1;
  mpShaft->draw(trans());
  EXPECT_EQ(sliceDepths(), (std::set<f32>{-350}));
  // Reaching behind the camera: cut at depth 0.
  mpShaft->mPosition = ZeVector3(0, 0, 50);
  mpShaft->draw(trans());
  EXPECT_EQ(sliceDepths(), (std::set<f32>{-230}));
  // Aimed straight down: the frustum is still well formed.
  mpShaft->mPosition = ZeVector3(0, 300, -300);
  mpShaft->mLookAt = ZeVector3(0, 0, -300);
  mpShaft->mNumPlane = 8;
  mpShaft->draw(trans());
  ASSERT_GT(mpShaft->getVertexNum(), 0u);
  for (u32 i = 0; i < mpShaft->getVertexNum() * 4; ++i) EXPECT_TRUE(std::isfinite(mpShaft->getBuffer()[i]));
}

TEST_F(LightShaft, OneListDrawWithTheShaftsStateAndOpacityStep) {
  mpShaft->mNumPlane = 100;
  trans()->mpState->mKey = 0x2F012345u;
  mpShaft->draw(trans());
  EXPECT_NEAR(mpShaft->getDeltaAlpha(), 2.5f, 1e-3f);
  const std::vector<const cTransDraw*> draws = listDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->mTopologyCount, cTransTopologyCount(gpu::kTopologyTriangleList, mpShaft->getVertexNum()));
  EXPECT_EQ(mpShaft->getVertexNum(), 100u * 6u) << "two triangles a slice";
  EXPECT_EQ(draws[0]->mDepthWord & ~(1u << 28), 0x05C802A5u);
  EXPECT_EQ(draws[0]->mBlendWord, 0x02A20225u);
  EXPECT_EQ(trans()->getTags()[trans()->getTagNum() - 1].mKey, 0x2F908000u) << "near layer 9";
  mpShaft->mNumPlane = 200;
  mpShaft->mEffectPass = false;
  mpShaft->draw(trans());
  EXPECT_NEAR(mpShaft->getDeltaAlpha(), 1.25f, 1e-3f);
  EXPECT_EQ(trans()->getTags()[trans()->getTagNum() - 1].mKey, 0x2F808000u) << "layer 8";
}

TEST_F(LightShaft, NothingIsDrawnWithoutShaderPassPlanesOrRoom) {
  struct Case {
    const char* mpName;
    u32 mPassKind;
    u32 mPlanes;
    bool mShader;
    bool mRoom;
  } cases[] = {{"reflection pass", cTrans::kPassReflection, 8, true, true},
               {"no planes", cTrans::kPassOrdinary, 0, true, true},
               {"no shader", cTrans::kPassOrdinary, 8, false, true},
               {"no room", cTrans::kPassOrdinary, 8, true, false}};
  for (const Case& k : cases) {
    beginFrame();
    cTrans::PassState* s = trans()->mpState;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | k.mPassKind;
    if (!k.mRoom) trans()->mpVertexEnd = trans()->mpVertexPos + 16;
    tShaft shaft(k.mShader ? &mShader : nullptr);
    shaft.mPosition = mpShaft->mPosition;
    shaft.mLookAt = mpShaft->mLookAt;
    shaft.mNumPlane = k.mPlanes;
    shaft.draw(trans());
    EXPECT_TRUE(listDraws().empty()) << k.mpName;
  }
  // Above what the buffer holds: bounded and counted.
  mpShaft->mNumPlane = 300;
  EXPECT_EQ(mpShaft->getPlaneNum(), 256u);
  EXPECT_EQ(mpShaft->getClampedNum(), 1u);
}
