// The shadow-map unit's passes as a context records them: the casting pass
// (marker, viewport, sort-key groups, target, clear, casters), the variance
// blur and mip chain, the cube faces' planes and culling, the blocking pass,
// and the receiving stage (pass kind, planes, filter parameters).
#include <gtest/gtest.h>

#include <cmath>

#include "render/trans/cTransTexture.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

using namespace lighttest;

class ShadowPasses : public ShadowFixture {
protected:
  uSingleLSM* single(u32 mapSize = 512) {
    uSingleLSM* s = makeShadow<uSingleLSM>();
    s->setMapSize(mapSize);
    s->mShadowViewDistance = 3000;
    s->mInfiniteLightDir = {-0.36f, -0.8f, -0.48f};
    return s;
  }
  // The sub-scene, group and order of each item of a pass with that code.
  static std::vector<Item> itemsOf(const Pass& p, u32 code) {
    std::vector<Item> out;
    for (const Item& i : p.mItems)
      if (i.mCode == code) out.push_back(i);
    return out;
  }
};

TEST_F(ShadowPasses, CastingPassOfADepthMap) {
  uSingleLSM* s = single(512);
  s->mShadowGroup = 3;
  s->mShadowDepthBias = 5.0f;
  s->draw(&mCtx);
  const std::vector<Pass> casts = passesNamed(mCtx, "ShadowCast");
  ASSERT_EQ(casts.size(), 1u);
  const Pass& p = casts[0];
  EXPECT_EQ(p.mColour, 0xFFFFFFFFu);
  EXPECT_EQ(p.mSubScene, 30u) << "the first reserved number below the scene's";
  const std::vector<Item> targets = itemsOf(p, CMD_TARGET), clears = itemsOf(p, CMD_CLEAR);
  ASSERT_EQ(targets.size(), 1u);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(targets[0].mGroup, 0u);
  EXPECT_EQ(targets[0].mOrder, 0x8000u);
  EXPECT_EQ(targets[0].mSubScene, 30u);
  const cTransTarget& t = targets[0].as<cTransTarget>();
  EXPECT_EQ(t.mWidth, 512u);
  EXPECT_EQ(t.mColourFormat, 41);
  EXPECT_EQ(t.mDepthFormat, 45) << "a depth buffer of the map's size";
  const cTransClear& c = clears[0].as<cTransClear>();
  EXPECT_EQ(c.mFlags, 5u);
  EXPECT_EQ(c.mColour, 0xFFFFFFFFu);
  EXPECT_EQ(c.mDepth, 1.0f);
  EXPECT_EQ(c.mStencil, 0u);
  // The casters drew in the nested pass: kind 8, the map's viewport, group 0.
  const std::vector<tShadowProbe::Draw> cast = mpCaster->drawsOfKind(cTrans::kPassShadowCast);
  ASSERT_EQ(cast.size(), 1u);
  EXPECT_EQ(cast[0].mSubScene, 30u);
  EXPECT_EQ(cast[0].mGroup, 0u);
  EXPECT_EQ(std::vector<s32>(cast[0].mViewport, cast[0].mViewport + 4), (std::vector<s32>{0, 0, 512, 512}));
  EXPECT_EQ(cast[0].mShadowType, 0.0f);
  EXPECT_EQ(cast[0].mShadowGroup, 3.0f);
  EXPECT_EQ(cast[0].mShadowMapType, 0.0f);
  // The pass ends in group 14.
  const Item& end = p.mItems.back();
  EXPECT_EQ(end.mCode, u32(CMD_PASS));
  EXPECT_EQ(end.mGroup, 14u);
  EXPECT_TRUE(passesNamed(mCtx, "ShadowBlock").empty()) << "blockers off";
  EXPECT_EQ(scalar(mCtx, QdShadowBlocker), 0u);

  // No caster at all: the map is still cleared.
  mpUnits->removeUnit(mpCaster);
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast")[0].count(CMD_CLEAR), 1u);
  mpUnits->addUnit(kProbeLine, mpCaster);
}

TEST_F(ShadowPasses, UnitsWithoutTheCastBitOrTheViewportAreNeverCast) {
  uSingleLSM* s = single();
  tShadowProbe* other = addProbe(cTrans::kPassOrdinary);
  tShadowProbe* hidden = addProbe(cTrans::kPassShadowCast);
  hidden->setTransView(0xFE);
  s->draw(&mCtx);
  EXPECT_EQ(mpCaster->drawsOfKind(cTrans::kPassShadowCast).size(), 1u);
  EXPECT_TRUE(other->mDraws.empty());
  EXPECT_TRUE(hidden->mDraws.empty());
}

TEST_F(ShadowPasses, BlockingPassFollowsEachCastWithDepthMapsOnly) {
  uCascadeLSM* s = makeShadow<uCascadeLSM>();
  s->setMapSize(256);
  s->mShadowViewDistance = 3000;
  s->setBlockerEnable(true);
  s->draw(&mCtx);
  const std::vector<Pass> all = passes(mCtx);
  std::vector<std::pair<std::string, u32>> order;
  for (const Pass& p : all) order.push_back({p.mName, p.mSubScene});
  const std::vector<std::pair<std::string, u32>> want = {{"ShadowCast", 25},  {"ShadowBlock", 26}, {"ShadowCast", 27},
                                                         {"ShadowBlock", 28}, {"ShadowCast", 29},  {"ShadowBlock", 30}};
  EXPECT_EQ(order, want);
  const Pass& block = all[1];
  const cTransTarget& t = block.first(CMD_TARGET)->as<cTransTarget>();
  EXPECT_EQ(t.mWidth, 256u);
  EXPECT_EQ(block.first(CMD_TARGET)->mOrder, 0x8000u);
  EXPECT_EQ(block.count(CMD_CLEAR), 1u);
  EXPECT_EQ(mpCaster->drawsOfKind(cTrans::kPassShadowBlock).size(), 3u);
  EXPECT_EQ(scalar(mCtx, QdShadowBlocker), 1u);
  // Variance maps have no blockers.
  s->setShadowMapType(1);
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_TRUE(passesNamed(mCtx, "ShadowBlock").empty());
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast").size(), 3u);
}

TEST_F(ShadowPasses, VarianceBlurAndMipChain) {
  struct Case {
    u32 blurType, weights, first, second, sampler;
  } cases[] = {{3, 11, 6, 7, PointSampler0}, {5, 0, 10, 11, LinearSampler0}, {0, 5, 0, 1, PointSampler0}};
  for (const Case& c : cases) {
    uSpotShadow* s = makeShadow<uSpotShadow>();
    s->setShadowMapType(1);
    s->setMapSize(512);
    s->setVSMBlurType(c.blurType);
    s->mSpotLightPos = {0, 500, 0};
    s->mSpotLightDir = {0, -1, 0};
    s->mShadowViewDistance = 1200;
    beginScenePass();
    s->draw(&mCtx);
    const std::vector<Pass> casts = passesNamed(mCtx, "ShadowCast");
    ASSERT_EQ(casts.size(), 1u);
    const Pass& p = casts[0];
    // Targets: the map (with depth), the temporary texture, the map again,
    // then the temporary texture and level L for each of levels 1-9.
    const std::vector<Item> targets = itemsOf(p, CMD_TARGET);
    ASSERT_EQ(targets.size(), 3u + 2u * 9u) << c.blurType;
    for (size_t i = 1; i < targets.size(); ++i) EXPECT_EQ(targets[i].mGroup, 14u) << i;
    EXPECT_EQ(targets[1].as<cTransTarget>().mDepthFormat, -1) << "the blur has no depth buffer";
    for (u32 level = 1; level <= 9; ++level)
      EXPECT_EQ(targets[2 + 2 * level].as<cTransTarget>().mWidth, 512u >> level) << level;
    EXPECT_EQ(array(nestedParam(mCtx, gQdSampleWeights)).size(), c.weights) << c.blurType;
    EXPECT_EQ(itemsOf(p, CMD_DRAW).size(), 2u + 2u * 9u);
    destroy(s);
  }
  // A cascade's variance maps have one level: no mip pass.
  uCascadeLSM* cascade = makeShadow<uCascadeLSM>();
  cascade->setShadowMapType(1);
  cascade->mShadowViewDistance = 3000;
  beginScenePass();
  cascade->draw(&mCtx);
  for (const Pass& p : passesNamed(mCtx, "ShadowCast")) EXPECT_EQ(itemsOf(p, CMD_TARGET).size(), 3u);
}

TEST_F(ShadowPasses, BlurTechniqueVariationsAndSamplers) {
  // A single map of one level: the blur is the pass's last full-screen
  // work, so the context keeps its second quad's selection.
  struct Case {
    u32 blurType, second, sampler, unused;
  } cases[] = {{3, 7, PointSampler0, LinearSampler0}, {5, 11, LinearSampler0, PointSampler0}};
  for (const Case& c : cases) {
    uSingleLSM* s = single(64);
    s->setShadowMapType(1);
    s->setVSMBlurType(c.blurType);
    beginScenePass();
    s->draw(&mCtx);
    EXPECT_EQ(mCtx.mTechnique, tQdFilterVarianceBlur);
    EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, c.second);
    const std::vector<Pass> cast = passesNamed(mCtx, "ShadowCast");
    ASSERT_FALSE(cast.empty());
    const Pass& p = cast[0];
    EXPECT_EQ(itemsOf(p, CMD_DRAW).size(), 2u) << "two quads";
    EXPECT_EQ(array(nestedParam(mCtx, gQdSampleWeights)).size(), c.blurType < 4 ? 11u : 0u);
    EXPECT_EQ(nestedParam(mCtx, gQdBlurWidth).asF32(), 1.0f / 64);
    EXPECT_NE(nestedParam(mCtx, c.sampler).asPointer(), nullptr);
    EXPECT_EQ(nestedParam(mCtx, c.unused).asPointer(), nullptr);
    destroy(s);
  }
}

TEST_F(ShadowPasses, CubeFacesTakeTheirPlanesAndTurnTheirCulling) {
  uPointShadow* s = makeShadow<uPointShadow>();
  s->setMapSize(64);
  s->mPointLightPos = {0, 250, 0};
  s->mShadowViewDistance = 800;
  s->draw(&mCtx);
  const std::vector<Pass> casts = passesNamed(mCtx, "ShadowCast");
  ASSERT_EQ(casts.size(), 6u);
  for (u32 k = 0; k < 6; ++k) EXPECT_EQ(casts[k].mSubScene, 25u + k) << "consecutive numbers";
  EXPECT_TRUE(passesNamed(mCtx, "ShadowBlock").empty());
  const std::vector<tShadowProbe::Draw> cast = mpCaster->drawsOfKind(cTrans::kPassShadowCast);
  ASSERT_EQ(cast.size(), 6u);
  // Face 0 looks along +x: a point on its axis lies inside all six planes,
  // one behind the light outside the near plane.
  const auto inside = [](const tShadowProbe::Draw& d, const ZeVector3& p) {
    for (const ZeVector4& pl : d.mPlane)
      if (pl.x * p.x + pl.y * p.y + pl.z * p.z + pl.w < 0) return false;
    return true;
  };
  EXPECT_TRUE(inside(cast[0], ZeVector3(400, 250, 0)));
  EXPECT_FALSE(inside(cast[0], ZeVector3(-400, 250, 0)));
  EXPECT_TRUE(inside(cast[3], ZeVector3(0, -100, 0))) << "face 3 looks down";
  for (const tShadowProbe::Draw& d : cast) EXPECT_TRUE(d.mPassFlags & cTrans::kPassFlipCulling) << "turned for the draw";
  for (const Pass& p : casts)
    for (const Item& i : p.mItems)
      if (i.mCode == CMD_DRAW) {
        EXPECT_FALSE(i.as<cTrans::DrawHeader>().mDepthWord & (1u << 28)) << "not for the blur";
      }
  // The receivers see the cube of the range around the light.
  const std::vector<tShadowProbe::Draw> received = mpReceiver->drawsOfKind(4);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(inside(received[0], ZeVector3(790, 250, 0)));
  EXPECT_FALSE(inside(received[0], ZeVector3(810, 250, 0)));
  EXPECT_EQ(vector(mCtx, s->getParamId(uShadow::kLightRange)), ZeVector4(800, 1.0f / 800, 0, 0));
  // Depth maps: no targets, no draw.
  s->setShadowMapType(0);
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_TRUE(passes(mCtx).empty());
}

TEST_F(ShadowPasses, ReceivingStageRestoresThePassAndSetsTheFilter) {
  uSingleLSM* s = single(512);
  const ZeVector4 planes[6] = {mCtx.getState()->mPlane[0], mCtx.getState()->mPlane[1], mCtx.getState()->mPlane[2],
                               mCtx.getState()->mPlane[3], mCtx.getState()->mPlane[4], mCtx.getState()->mPlane[5]};
  s->mViewDepthBias = 2.0f;
  s->mBorderGradation = 0.25f;
  s->draw(&mCtx);
  const std::vector<tShadowProbe::Draw> received = mpReceiver->drawsOfKind(4);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].mSubScene, 31u) << "in the scene pass itself";
  EXPECT_EQ(mCtx.getState()->getPassKind(), 1u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(mCtx.getState()->mPlane[k], planes[k]) << k;
  EXPECT_NE(received[0].mPlane[4], planes[4]) << "the shadowed volume's far plane while receiving";
  EXPECT_EQ(vector(mCtx, s->getParamId(uShadow::kPCFRadius)), ZeVector4(1.0f / 512, 512, 0, 0));
  EXPECT_EQ(scalarF32(mCtx, s->getParamId(uShadow::kDepthBias)), 2.0f);
  EXPECT_EQ(scalarF32(mCtx, s->getParamId(uShadow::kBorderGradation)), 4.0f);
  s->mBorderGradation = 0.0f;
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_EQ(scalarF32(mCtx, s->getParamId(uShadow::kBorderGradation)), 0.0f) << "no gradation: 0, never infinity";

  // The randomly rotated filter of an LSM map: the factor from the light's
  // angle to the camera's view, the radius scaled by 1024.
  mpView->look(ZeVector3(0, 0, 0), ZeVector3(0, 0, -100));
  s->setPCFType(3);
  s->mInfiniteLightDir = {0, std::sin(30.0f * 3.14159265f / 180.0f), -std::cos(30.0f * 3.14159265f / 180.0f)};
  s->mInfiniteLightDir = {0, -std::cos(60.0f * 3.14159265f / 180.0f), -std::sin(60.0f * 3.14159265f / 180.0f)};
  s->mInfiniteLightDir = {std::sin(60.0f * 3.14159265f / 180.0f), 0, -std::cos(60.0f * 3.14159265f / 180.0f)};
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_TRUE(near(vector(mCtx, s->getParamId(uShadow::kRandomFactor)), ZeVector4(1, 0.25f, 0, 0), 1e-5f));
  EXPECT_NEAR(vector(mCtx, s->getParamId(uShadow::kPCFRadius)).z, 0.0085f * 1024, 1e-4f);
  EXPECT_EQ(array(mCtx, s->getParamId(uShadow::kRandomTable)).size(), 16u);
  // At right angles the factor keeps its floor of 0.1.
  s->mInfiniteLightDir = {0, -1, 0};
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_TRUE(near(vector(mCtx, s->getParamId(uShadow::kRandomFactor)), ZeVector4(1, 0.1f, 0, 0), 1e-6f));
  // The uniform box: radius x 1024 and factor (1, 1).
  uUniformShadow* u = makeShadow<uUniformShadow>();
  u->setPCFType(3);
  u->mRandomPCFRadius = 0.01f;
  beginScenePass();
  u->draw(&mCtx);
  EXPECT_NEAR(vector(mCtx, u->getParamId(uShadow::kPCFRadius)).z, 10.24f, 1e-5f);
  EXPECT_EQ(vector(mCtx, u->getParamId(uShadow::kRandomFactor)), ZeVector4(1, 1, 0, 0));
}

TEST_F(ShadowPasses, ReceivingStageNeedsTheFirstMap) {
  uSingleLSM* s = make<uSingleLSM>();  // no init: no targets
  s->mShadowViewDistance = 3000;
  s->draw(&mCtx);
  EXPECT_TRUE(mpReceiver->mDraws.empty());
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast").size(), 1u) << "the pass markers still, no target";
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast")[0].count(CMD_TARGET), 0u);
}

}  // namespace
