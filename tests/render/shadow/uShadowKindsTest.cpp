// The techniques' projections: the cascade's slices, range and gradient, the
// range reduction, the spot's field and cosines, the look-at up rule, the
// uniform box, the point light's faces, and the sub-scene reservations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

using namespace lighttest;

// Draws each kind of shadow and compares the matrices its casters saw, and the parameters left in
// the context, with values worked out by hand or by the static fit. The usual order is to place
// the camera, begin a scene pass, set the shadow's fields, draw, and read back. setRange() has to
// come after the pass has begun, because it uses that pass's perspective scale to undo the unit's
// own conversion from distance to range. The last two tests cover the sub-scene numbers each kind
// takes and the property lists it registers.
constexpr f32 kKindsPi = 3.14159265f;

class ShadowKinds : public ShadowFixture {
protected:
  // The shadow range R = distance / scale - near is `range` for the current pass.
  void setRange(uShadow* s, f32 range) { s->mShadowViewDistance = (range + mpView->mNearPlane) * mCtx.getState()->mPersScale; }
  // Compares row by row within a tolerance, since matrices reached by different sequences of float
  // operations need not agree to the last bit.
  static bool nearMatrix(const ZeMatrix& a, const ZeMatrix& b, f32 eps) {
    for (int r = 0; r < 4; ++r)
      if (!near(a.m[r], b.m[r], eps)) return false;
    return true;
  }
};

TEST_F(ShadowKinds, CascadeSlicesRangeAndGradient) {
  mpView->look(ZeVector3(0, 300, -1000), ZeVector3(0, 0, 0), 20.0f);
  beginScenePass();
  uCascadeLSM* s = makeShadow<uCascadeLSM>();
  s->mInfiniteLightDir = {0.6f, -0.8f, 0.0f};
  // A range of 2400 with the near plane at 20 puts the far end of the shadow at 2420.
  setRange(s, 2400);
  s->draw(&mCtx);
  const ZeVector4 range = vector(mCtx, s->getParamId(uShadow::kMapRange));
  // The ends lie a twelfth, a quarter and the whole of the range beyond the near plane: 20 + 200,
  // 20 + 600 and 20 + 2400.
  EXPECT_TRUE(near(range, ZeVector4(220, 620, 2420, 0), 1e-2f)) << range;
  EXPECT_TRUE(near(vector(mCtx, s->getParamId(uShadow::kMapRangeGrad)), ZeVector4(5.0f / 2420, -4, 0, 0), 1e-6f));
  // Each cascade's light matrices are the fit of its slice.
  const f32 slices[3][2] = {{20, 220}, {180, 620}, {500, 2420}};
  const std::vector<tShadowProbe::Draw> cast = mpCaster->drawsOfKind(cTrans::kPassShadowCast);
  // The loop below indexes three draws, so the test has to stop here if there are fewer.
  ASSERT_EQ(cast.size(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    ZeMatrix view, projection;
    uShadow::fitLightSpace(mpView->mView, mpView->mProj, s->mInfiniteLightDir, s->mBackforwardViewDistance,
                           slices[i][0], slices[i][1], &view, &projection);
    EXPECT_TRUE(nearMatrix(cast[i].mView, view, 1e-2f)) << i;
    EXPECT_TRUE(nearMatrix(cast[i].mProj, projection, 1e-4f)) << i;
  }
  // The distance matrix is the fit of the whole range; the slope bias is divided by it.
  ZeMatrix view, projection;
  uShadow::fitLightSpace(mpView->mView, mpView->mProj, s->mInfiniteLightDir, s->mBackforwardViewDistance, 20, 2420,
                         &view, &projection);
  EXPECT_TRUE(nearMatrix(matrix(mCtx, s->getParamId(uShadow::kDistMatrix)), view * projection, 1e-3f));
  // A bias equal to the far end makes the quotient 2420 / 2420 = 1, so the parameter must come out
  // as the light's direction unchanged.
  s->mShadowSlopeDepthBias = 2420;
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_TRUE(near(vector(mCtx, s->getParamId(uShadow::kLightPos)), ZeVector4(0.6f, -0.8f, 0, 0), 1e-5f));
}

TEST_F(ShadowKinds, RangeReductionFollowsTheLightsAngleToTheView) {
  mpView->look(ZeVector3(0, 0, 0), ZeVector3(0, 0, -100), 20.0f);
  beginScenePass();
  uSingleLSM* s = makeShadow<uSingleLSM>();
  setRange(s, 2400);
  s->mLSMMaxReduction = 0.5f;
  // With the light along the view, the full reduction of 0.5 applies and the far end is 20 + 2400
  // * 0.5 = 1220. With the light across the view nothing is taken off, which leaves 2420.
  struct Case {
    ZeVector3 light;
    f32 far;
  } cases[] = {{{0, 0, -1}, 1220}, {{0, -1, 0}, 2420}};
  for (const Case& c : cases) {
    s->mInfiniteLightDir = c.light;
    beginScenePass();
    s->draw(&mCtx);
    EXPECT_NEAR(vector(mCtx, s->getParamId(uShadow::kMapRange)).x, c.far, 1e-2f);
  }
}

TEST_F(ShadowKinds, SpotFieldCosinesAndUpRule) {
  uSpotShadow* s = makeShadow<uSpotShadow>();
  // Cone and spread add up to the field, 45 + 15 = 60 degrees. The cosines are those of the half
  // angles, 22.5 for the cone alone and 30 for both together.
  s->mSpotLightCone = 45;
  s->mSpotLightSpread = 15;
  s->mSpotLightPos = {0, 500, 0};
  s->mSpotLightDir = {0, -1, 0};
  s->mShadowViewDistance = 1200;
  s->draw(&mCtx);
  const std::vector<tShadowProbe::Draw> cast = mpCaster->drawsOfKind(cTrans::kPassShadowCast);
  ASSERT_EQ(cast.size(), 1u);
  EXPECT_NEAR(cast[0].mProj.m[1][1], 1.0f / std::tan(30.0f * kKindsPi / 180.0f), 1e-5f) << "a 60-degree field";
  // Equal scales in x and y mean an aspect ratio of 1.
  EXPECT_NEAR(cast[0].mProj.m[0][0], cast[0].mProj.m[1][1], 1e-6f);
  ZeMatrix lookDown;
  // The light points along -y, so (0, 1, 0) would be parallel to it and could not serve as the up
  // vector.
  ZeMatrix::makeLookAt(lookDown, ZeVector3(0, 500, 0), ZeVector3(0, 499, 0), ZeVector3(0, 0, 1));
  EXPECT_TRUE(nearMatrix(cast[0].mView, lookDown, 1e-5f)) << "straight down: up (0, 0, 1)";
  EXPECT_EQ(cast[0].mShadowType, 1.0f);
  const ZeVector4 param = vector(mCtx, s->getParamId(uShadow::kSpotLightParam));
  // The third value is four fifths of the range, 0.8 * 1200 = 960, and the fourth is the range
  // itself.
  EXPECT_TRUE(near(param, ZeVector4(std::cos(22.5f * kKindsPi / 180), std::cos(30.0f * kKindsPi / 180), 960, 1200), 1e-5f));
  EXPECT_EQ(vector(mCtx, s->getParamId(uShadow::kLightRange)), ZeVector4(1200, 1.0f / 1200, 0, 0));
  EXPECT_EQ(vector(mCtx, s->getParamId(uShadow::kLightPos)), ZeVector4(0, 500, 0, 0));
  EXPECT_TRUE(near(vector(mCtx, s->getParamId(uShadow::kMapRange)), ZeVector4(1200, 1200, 1200, 0), 0));
  // No range: nothing drawn, nothing infinite.
  s->mShadowViewDistance = 0;
  // A new pass is needed first, or the passes recorded by the earlier draw would still be counted.
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_TRUE(passes(mCtx).empty());
}

TEST_F(ShadowKinds, UniformBoxAroundTheCameraTarget) {
  mpView->look(ZeVector3(0, 300, -1000), ZeVector3(0, 0, 0));
  beginScenePass();
  uUniformShadow* s = makeShadow<uUniformShadow>();
  s->mInfiniteLightDir = {0, -1, 0};
  // The light's eye stands 4000 above the target and its far plane 3000 below it, which gives the
  // 7000 expected in the map range.
  s->mShadowViewDistance = 3000;
  s->draw(&mCtx);
  const std::vector<tShadowProbe::Draw> cast = mpCaster->drawsOfKind(cTrans::kPassShadowCast);
  ASSERT_EQ(cast.size(), 1u);
  const ZeMatrix vp = cast[0].mView * cast[0].mProj;
  const auto clip = [&](const ZeVector3& p) { return ZeGeomMath::transform4(ZeVector4(p.x, p.y, p.z, 1), vp); };
  // The camera target is the box's centre; +-1000 reach its edges.
  EXPECT_TRUE(near(clip({0, 0, 0}), ZeVector4(0, 0, clip({0, 0, 0}).z, 1), 1e-4f));
  // Only the size is checked, because the sign depends on which way the light's side axis points.
  EXPECT_NEAR(std::fabs(clip({1000, 0, 0}).x), 1.0f, 1e-4f);
  // The light looks straight down, so the world's z axis becomes the map's vertical one.
  EXPECT_NEAR(std::fabs(clip({0, 0, 1000}).y), 1.0f, 1e-4f);
  // Depth 0 one unit below the eye (4000 above the target), 1 at 4000 + 3000.
  EXPECT_NEAR(clip({0, 3999, 0}).z, 0.0f, 1e-4f);
  EXPECT_NEAR(clip({0, -3000, 0}).z, 1.0f, 1e-4f);
  EXPECT_TRUE(near(vector(mCtx, s->getParamId(uShadow::kMapRange)), ZeVector4(7000, 7000, 7000, 0), 0));
}

TEST_F(ShadowKinds, SubSceneReservations) {
  struct Case {
    const char* what;
    uShadow* shadow;
    bool blockers;
    u32 reserved;
  };
  // The expected numbers are one per casting pass, plus one per blocking pass when blockers are
  // on: three slices give 3 or 6, a single map 1 or 2, and the point light's faces 6.
  uCascadeLSM* cascade = makeShadow<uCascadeLSM>();
  uSingleLSM* single = makeShadow<uSingleLSM>();
  uUniformShadow* uniform = makeShadow<uUniformShadow>();
  uSpotShadow* spot = makeShadow<uSpotShadow>();
  uPointShadow* point = makeShadow<uPointShadow>();
  // The spot needs a range, because with a range of 0 it draws no pass and would have nothing to
  // reserve.
  spot->mShadowViewDistance = 1000;
  point->mShadowViewDistance = 1000;
  for (uShadow* s : {static_cast<uShadow*>(cascade), static_cast<uShadow*>(single)}) s->mShadowViewDistance = 3000;
  const Case cases[] = {{"cascade", cascade, true, 6},  {"cascade", cascade, false, 3}, {"single", single, true, 2},
                        {"single", single, false, 1},   {"uniform", uniform, true, 2},  {"uniform", uniform, false, 1},
                        {"spot", spot, true, 2},        {"spot", spot, false, 1},       {"point", point, false, 6}};
  for (const Case& c : cases) {
    c.shadow->setBlockerEnable(c.blockers);
    // Each case starts from a fresh pass, so the numbers taken by the previous case don't add up.
    // For the cascade with blockers, 31 - 6 leaves 25.
    beginScenePass();
    c.shadow->draw(&mCtx);
    EXPECT_EQ(mpRender->getEmptySubScene(), 31 - s32(c.reserved)) << c.what << " " << c.blockers;
  }
}

TEST_F(ShadowKinds, PropertyListsOfTheKinds) {
  struct Case {
    uShadow* shadow;
    const char* group;
    std::vector<const char*> own;
  } cases[] = {
      {make<uCascadeLSM>(), "CascadeLSM",
       {"mInfiniteLightDir", "mTargetLightEnable", "mpTargetLight", "mShadowSlopeDepthBias", "mThreshold0",
        "mThreshold1", "mLSMMaxReduction", "mLSMReductionCurve"}},
      {make<uSingleLSM>(), "uSingleLSM",
       {"mInfiniteLightDir", "mTargetLightEnable", "mpTargetLight", "mShadowSlopeDepthBias", "mLSMMaxReduction",
        "mLSMReductionCurve"}},
      {make<uUniformShadow>(), "uUniformShadow",
       {"mInfiniteLightDir", "mTargetLightEnable", "mpTargetLight", "mShadowViewSize"}},
      {make<uSpotShadow>(), "uSpotShadow",
       {"mSpotLightPos", "mSpotLightDir", "mSpotLightCone", "mSpotLightSpread", "mTargetLightEnable",
        "mpTargetLight"}},
      {make<uPointShadow>(), "uPointShadow", {"mPointLightPos", "mTargetLightEnable", "mpTargetLight"}},
  };
  for (const Case& c : cases) {
    ZePropertyList list;
    c.shadow->registerProperties(&list);
    u32 at = 0;
    while (at < list.count() && std::string(list.getAt(at)->mpName) != c.group) ++at;
    // Stops the test if the group is missing, because the reads below would otherwise go past the
    // end of the list.
    ASSERT_LT(at, list.count()) << c.group;
    for (size_t k = 0; k < c.own.size(); ++k) EXPECT_STREQ(list.getAt(at + 1 + u32(k))->mpName, c.own[k]) << c.group;
    // The group must end straight after the expected names, so an additional property in it fails
    // the test just as a missing one does.
    EXPECT_EQ(list.getAt(at + 1 + u32(c.own.size()))->mType, ZeProperty::kGroupEnd);
    EXPECT_NE(list.findByName("mShadowMapType"), nullptr) << "the common list first";
    EXPECT_EQ(list.findByName("mShadowType"), nullptr) << "the chooser is uShadow's";
  }
  ZePropertyList generic;
  make<uShadow>()->registerProperties(&generic);
  // Both "Common" groups, in their order (the generic one names the
  // chooser's type and the light's direction, the kinds' the map type).
  const auto common = [](const ZePropertyList& list) {
    std::vector<std::string> names;
    u32 at = 0;
    while (at < list.count() && std::string(list.getAt(at)->mpName) != "Common") ++at;
    // Steps over the group's own entry and collects names up to the group's end. If there is no
    // such group, the index is already past the end and the result is empty.
    for (++at; at < list.count() && list.getAt(at)->mType != ZeProperty::kGroupEnd; ++at)
      names.push_back(list.getAt(at)->mpName);
    return names;
  };
  const std::vector<std::string> tail = {"mShadowViewDistance", "mShadowDepthBias",         "mViewDepthBias",
                                         "mAlphaThreshold",     "mBackforwardViewDistance", "mForceHiZ",
                                         "mBlockerEnable"};
  // The order counts as well as the names, because whole vectors are compared.
  std::vector<std::string> want = {"mShadowGroup", "mShadowType", "mMapSize", "mBlockerMapSize", "mInfiniteLightDir"};
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(common(generic), want);
  ZePropertyList kind;
  // Any of the kinds would need the same common list; the single map stands in for them here.
  cases[1].shadow->registerProperties(&kind);
  want = {"mShadowGroup", "mShadowMapType", "mMapSize", "mBlockerMapSize"};
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(common(kind), want);
  EXPECT_NE(generic.findByName("mShadowType"), nullptr);
  EXPECT_NE(generic.findByName("mPCF"), nullptr);
  EXPECT_EQ(generic.findByName("mShadowMapType"), nullptr);
  // Index 4 is the point light. Its default map type must be 1, since with type 0 it draws no
  // pass.
  EXPECT_EQ(cases[4].shadow->mMapSize, 512u);
  EXPECT_EQ(cases[4].shadow->mShadowMapType, 1u);
}

}  // namespace
