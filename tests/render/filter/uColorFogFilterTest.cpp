// The colour fog and haze filters: the fog's kinds (variation, falloff,
// ease), its blend word and refused settings, its target; the haze's move,
// variations, copy and resource properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/filter/uColorFogFilter.h"
#include "render/filter/uHazeFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

class FogAndHazeFilters : public ScreenFixture {
protected:
  std::vector<lighttest::Item> itemsOf(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }
};

// Each kind's variation and falloff value; kinds 1 and 5 write the ease.
TEST_F(FogAndHazeFilters, ColorFogKinds) {
  auto* f = make<uColorFogFilter>();
  EXPECT_EQ(f->mPriority, 8u);
  EXPECT_EQ(f->mPass, 5u);
  f->mDepthStart = 2000.0f;
  f->mDepthEnd = 12000.0f;
  f->mHeightStart = 200.0f;
  f->mHeightEnd = 0.0f;
  f->mDensity = 0.003f;
  f->mEaseCurve = {0.3f, 0.8f};
  f->mColor = {0.55f, 0.6f, 0.7f, 1.0f};
  const struct {
    u32 type;
    f32 h;
    bool ease;
  } cases[] = {{0, 0.0001f, false}, {1, 0.0001f, true}, {2, 0.003f, false}, {3, 0.003f, false},
               {4, 0.0001f, false}, {5, 0.0001f, true}, {6, 0.003f, false}, {7, 0.003f, false}};
  for (const auto& c : cases) {
    f->mType = c.type;
    restartView(0);
    const void* before = mCtx.getParam(gQdEase).asPointer();
    f->draw(&mCtx);
    EXPECT_EQ(selectedVariation(), c.type + 7);
    EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdDepthHeightFactor),
                                ZeVector4(2000, c.h, 200, -0.005f), 1e-9f))
        << c.type << " " << lighttest::vector(mCtx, gQdDepthHeightFactor);
    if (c.ease)
      EXPECT_EQ(lighttest::vector(mCtx, gQdEase), ZeVector4(0.3f, 0.8f, 0, 0)) << c.type;
    else
      EXPECT_EQ(mCtx.getParam(gQdEase).asPointer(), before) << c.type;
  }
  EXPECT_EQ(lighttest::vector(mCtx, gQdNoiseColor), ZeVector4(0.55f, 0.6f, 0.7f, 1.0f));
  // Equal depths: 0 for the linear kinds; a kind written past 7 sends 0.
  f->mDepthEnd = f->mDepthStart;
  for (u32 type : {0u, 4u, 9u}) {
    f->mType = type;
    EXPECT_EQ(f->falloff(), 0.0f) << type;
  }
}

// The pass: T as colour and depth argument, T and Z bound, the members'
// blend word and vertex colour, markers but no copy back; nothing without
// T or Z.
TEST_F(FogAndHazeFilters, ColorFogPassAndBlendSettings) {
  auto* f = make<uColorFogFilter>();
  EXPECT_EQ(f->blendWord(), 0x2A20625u);
  f->mVertexColor = 0x80FF0000u;
  f->draw(&mCtx);
  EXPECT_EQ(markers(), (std::vector<std::string>{"FogFilter", "end"}));
  EXPECT_TRUE(itemsOf(CMD_COPY).empty());
  const auto targets = itemsOf(CMD_TARGET);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_NE(targets[0].as<cTransTarget>().mDepthFormat, -1) << "T is also the depth argument";
  EXPECT_EQ(targets[0].as<cTransTarget>().mFlags, 0u);
  EXPECT_EQ(boundView(LinearSampler0), mpScene->mpSRView[0]);
  EXPECT_EQ(boundView(PointSampler1), mpDepth->mpSRView[0]);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0]->mBlendWord, 0x2A20625u);
  EXPECT_EQ(quad(draws()[0])[0].mColour, 0x80FF0000u);

  ZePropertyList list;
  f->registerProperties(&list);
  const struct {
    const char* name;
    u32 value;
    u32 kept;
  } sets[] = {{"mType", 8, 0},       {"mType", 7, 7},    {"mSrcBlend", 0, 5}, {"mSrcBlend", 14, 5},
              {"mDstBlend", 13, 13}, {"mBlendOp", 6, 1}, {"mBlendOp", 0, 0}};
  for (const auto& s : sets) {
    ZeProperty* p = list.findByName(s.name);
    ASSERT_NE(p, nullptr) << s.name;
    p->setU32(s.value);
    u32 now = 99;
    p->get(&now);
    EXPECT_EQ(now, s.kept) << s.name << " " << s.value;
  }
  EXPECT_EQ(f->blendWord(), 0x2A20F05u) << "operation 0: its bits 0";

  for (bool noDepth : {false, true}) {
    restartView(0);
    if (noDepth)
      mCtx.getState()->mpRefDepthTexture = nullptr;
    else
      mCtx.getState()->mpRefTexture = nullptr;
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::items(mCtx).empty());
  }
}

// The haze's move: wraps both ways, leaves the camera out at move scale 0,
// and takes the eye the last draw stored.
TEST_F(FogAndHazeFilters, HazeMove) {
  auto* f = make<uHazeFilter>();
  f->mDirection = {1, -1, 0, 0};
  f->mSpeed = 0.01f;
  f->mUVWOffset = {0.995f, -0.995f, 0.5f};
  f->mEye = {5000, 0, 0};
  f->move();
  EXPECT_EQ(f->mUVWOffset, ZeVector3(-1, 1, 0.5f)) << "past 1 to -1, past -1 to 1; the camera left out";
  EXPECT_EQ(f->mPrevEye, ZeVector3(5000, 0, 0));

  f->mMoveScale = 1.0f;
  f->mSpeed = 0.0f;
  f->mUVWOffset = {0, 0, 0};
  ZeMatrix view = ZeMatrix::identity();
  view.m[3][0] = -5000.0f - 640.0f;  // the eye at x = 5640
  setView(view, ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  f->draw(&mCtx);
  f->move();
  EXPECT_NEAR(f->mUVWOffset.x, 0.5f, 1e-6f) << "640 along x at scale 1";
}

// The haze's passes: the copy into the cleared "TempScene", then the noise
// into T with variation 2, 3 or 4; no markers and no copy back.
TEST_F(FogAndHazeFilters, HazeVariationsAndCopy) {
  const struct {
    bool invSrc, srcZ;
    u32 variation;
  } cases[] = {{false, false, 2}, {true, false, 3}, {false, true, 4}, {true, true, 4}};
  for (const auto& c : cases) {
    auto* f = make<uHazeFilter>();
    ASSERT_NE(f->getTempScene(), nullptr);
    f->mInvSrc = c.invSrc;
    f->mSrcZ = c.srcZ;
    f->mDepthStart = 2000.0f;
    f->mDepthEnd = 8000.0f;
    f->mHeightEnd = f->mHeightStart;
    restartView(0);
    f->draw(&mCtx);
    EXPECT_EQ(mCtx.mTechnique, tQdFilterVolumeNoise);
    EXPECT_EQ(selectedVariation(), c.variation);
    EXPECT_TRUE(markers().empty());
    EXPECT_TRUE(itemsOf(CMD_COPY).empty());
    EXPECT_EQ(itemsOf(CMD_CLEAR).size(), 1u);
    EXPECT_EQ(draws().size(), 2u);
    EXPECT_EQ(boundView(PointSampler0), f->getTempScene()->mpSRView[0]);
    if (c.srcZ) {
      EXPECT_EQ(boundView(PointSampler1), mpDepth->mpSRView[0]);
      EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdDepthHeightFactor),
                                  ZeVector4(2000, 1.0f / 6000.0f, 100, 0), 1e-9f));
    }
  }
  // The resource properties and the offset's attribute.
  auto* f = make<uHazeFilter>();
  ZePropertyList list;
  f->registerProperties(&list);
  for (const char* name : {"mpVolumeNoiseTexture", "mpHazeSrc"}) {
    ZeProperty* p = list.findByName(name);
    ASSERT_NE(p, nullptr) << name;
    auto* t = new rTexture;
    EXPECT_TRUE(p->setObject(t)) << name;
    EXPECT_EQ(t->mRefCount, 2) << name;
    t->release();
  }
  EXPECT_NE(f->mpHazeSrc.get(), nullptr);
  ASSERT_NE(list.findByName("mUVWOffset"), nullptr);
  EXPECT_EQ(list.findByName("mUVWOffset")->mAttribute, 1u);
  destroy(f);
}

}  // namespace
