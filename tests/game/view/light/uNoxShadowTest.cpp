// The game's shadow map: its properties and parameter ids, and the draw that
// the light linker allows, with the depth weight set around it.
#include "game/view/light/uNoxShadow.h"

#include <gtest/gtest.h>

#include "game/view/light_linker/sLightLinker.h"
#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

using namespace lighttest;

// A receiver that notes the depth weight each of its draws sees: the
// receiving stage draws in the scene's own pass block.
class tWeightProbe : public tShadowProbe {
public:
  tWeightProbe(u32 mask, u32 weightId) : tShadowProbe(mask), mWeightId(weightId) {}
  // The weight is read inside the draw, once per call, because after the shadow's draw the context
  // holds only the last value set.
  void draw(cTrans* context) override {
    tShadowProbe::draw(context);
    mWeights.push_back(context->getParam(mWeightId).asF32());
  }
  u32 mWeightId;
  std::vector<f32> mWeights;
};

class NoxShadow : public ShadowFixture {
protected:
  static constexpr u32 kReceiverMask = 4;
  void SetUp() override {
    ShadowFixture::SetUp();
    mpLinker = new sLightLinker;
    // Looked up before the probe is built, since the probe copies the id in its constructor.
    mWeightId = mpShader->getParameterIdByName(uNoxShadow::kShadowDepthWeight, sShader::kTypeF32, 1);
    mpProbe = new tWeightProbe(kReceiverMask, mWeightId);
    mpUnits->addUnit(kProbeLine, mpProbe);
  }
  void TearDown() override {
    // The probe must leave the unit list before it is deleted, and both must happen while the base
    // fixture's mpUnits still exists.
    mpUnits->removeUnit(mpProbe);
    delete mpProbe;
    delete mpLinker;
    ShadowFixture::TearDown();
  }
  uNoxShadow* shadow() {
    auto* s = makeShadow<uNoxShadow>();
    s->setMapSize(256);
    s->mShadowViewDistance = 3000;
    s->mInfiniteLightDir = {0, -1, 0};
    return s;
  }
  sLightLinker* mpLinker = nullptr;
  tWeightProbe* mpProbe = nullptr;
  u32 mWeightId = 0;
};

TEST_F(NoxShadow, PropertiesAndParameterIdsOfConstruction) {
  uShadow plain;
  auto* s = make<uNoxShadow>();
  EXPECT_EQ(s->mDepthWeightS, 500.0f);
  EXPECT_TRUE(s->mEnableDepthWeight);
  // Skipping as many names as a plain uShadow registers leaves just those the game's class adds,
  // in order.
  EXPECT_EQ(lightunittest::namesAfter(s, lightunittest::propertyCount(&plain)),
            (std::vector<std::string>{"mEnableDepthWeight", "mDepthWeightS"}));
  struct Case {
    const char* name;
    u8 type;
  } cases[] = {{"QdKX7ShadowEnable", sShader::kTypeBool},
               {"QdStaticShadowEnable", sShader::kTypeBool},
               {"QdShadowDepthWeightS", sShader::kTypeF32}};
  // Index i pairs mGameParamId[i] with cases[i], so the table needs at least kGameParamNum rows in
  // the same order as the ids.
  for (u32 i = 0; i < uNoxShadow::kGameParamNum; ++i) {
    const sShader::ParameterDesc* d = mpShader->getParameterDesc(s->mGameParamId[i]);
    ASSERT_NE(d, nullptr) << cases[i].name;
    EXPECT_STREQ(d->mpName, cases[i].name);
    EXPECT_EQ(d->mType, cases[i].type);
    EXPECT_EQ(d->mCount, 1u);
  }
}

TEST_F(NoxShadow, DrawsWithItsWeightAndLeavesTheNeutralValueForTheNext) {
  uNoxShadow* s = shadow();
  s->mDepthWeightS = 750.0f;
  // 3 is neither the shadow's 750 nor the neutral -1, so a draw that failed to set or reset the
  // weight would show up below.
  mCtx.setParam(mWeightId, cTrans::Param::ofF32(3.0f));
  s->draw(&mCtx);
  // Without this check a probe that was never drawn would pass the loop with nothing compared.
  ASSERT_FALSE(mpProbe->mWeights.empty());
  for (f32 w : mpProbe->mWeights) EXPECT_EQ(w, 750.0f);
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast").size(), 1u);
  EXPECT_EQ(scalarF32(mCtx, mWeightId), -1.0f);
  // A plain shadow drawn after it sees the neutral value.
  mpProbe->mWeights.clear();
  uShadow* plain = makeShadow<uShadow>();
  plain->setMapSize(256);
  plain->mShadowViewDistance = 3000;
  plain->mInfiniteLightDir = {0, -1, 0};
  plain->draw(&mCtx);
  ASSERT_FALSE(mpProbe->mWeights.empty());
  for (f32 w : mpProbe->mWeights) EXPECT_EQ(w, -1.0f);
}

TEST_F(NoxShadow, ShadowQualityZeroRecordsNothingAndKeepsTheParameter) {
  uNoxShadow* s = shadow();
  mpLinker->setShadowQuality(0);
  EXPECT_FALSE(mpLinker->isShadowEnabled());
  mCtx.setParam(mWeightId, cTrans::Param::ofF32(3.0f));
  const u32 before = mCtx.getTagNum();
  s->draw(&mCtx);
  // An unchanged tag count shows that the refused draw adds no command at all, not merely no cast
  // pass.
  EXPECT_EQ(mCtx.getTagNum(), before);
  EXPECT_TRUE(mpProbe->mWeights.empty());
  // Still 3 rather than -1: the refusal comes before the weight is touched, so even the neutral
  // value is not written.
  EXPECT_EQ(scalarF32(mCtx, mWeightId), 3.0f);
  // Middle quality allows them again.
  mpLinker->setShadowQuality(1);
  s->draw(&mCtx);
  // The refused draw left no pass in this same context, so the one counted here comes from the
  // second draw.
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast").size(), 1u);
}

}  // namespace
