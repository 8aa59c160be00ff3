// The projected effect unit: its class record, defaults and properties in
// their order, the setters (normalised direction, the held texture, the
// shadow unit made, filled, forwarded to and destroyed), the camera placed
// from the unit, and the projection pass on the recording null backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "effect/particle/uProjectionEffect.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/shadow/uProjectionShadow.h"
#include "render/trans/cTransTexture.h"
#include "geometry/ZeGeomMath.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

// Fixture for the projected effect unit, which renders into a texture of its own and can own a
// shadow unit that projects that texture into the scene. Tests create the unit, give it a target
// and call scene() before each draw, then inspect the recorded passes and the nested pass's state.
// The targets are shared by reference count between the fixture, the effect and its shadow, and
// several tests read those counts to follow ownership.
class ProjectionEffect : public ShadowFixture {
protected:
  void SetUp() override {
    ShadowFixture::SetUp();
    mpColour = new cTrans::Texture(16, 16, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
    mpDepth = new cTrans::Texture(16, 16, 1, gpu::kFormatR32Float, 0, 0, 0);
  }
  void TearDown() override {
    // The units go first, while the textures they refer to still exist; then the fixture gives up
    // its own references. Clearing mOwned leaves no pointer to a deleted unit behind for the
    // base's TearDown.
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    for (rTexture* t : mTextures) t->release();
    mTextures.clear();
    mpColour->release();
    mpDepth->release();
    ShadowFixture::TearDown();
  }
  // The returned target carries the fixture's reference, given back in TearDown, so a caller does
  // not release it. A count of 1 therefore means that no unit holds it.
  rRenderTargetTexture* makeTarget(u32 w, u32 h) {
    auto* t = new rRenderTargetTexture;
    t->mpTexture = new cTrans::Texture(w, h, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
    mTextures.push_back(t);
    return t;
  }
  // The scene pass of viewport 0, of the given kind, with its scene
  // textures (which the shadow unit reads).
  void scene(u32 passKind = cTrans::kPassOrdinary) {
    // The pass is begun first, and its kind and textures are then written into the state it left
    // current. Resetting the sub-scenes puts the counter back, so that a test may call this before
    // each of several draws and expect the same numbers.
    beginScenePass();
    mpRender->resetSubScenes();
    cTrans::PassState& s = *mCtx.getState();
    s.mPassFlags = passKind;
    s.mpRefTexture = mpColour;
    s.mpRefDepthTexture = mpDepth;
  }
  std::vector<rTexture*> mTextures;
  cTrans::Texture* mpColour = nullptr;
  cTrans::Texture* mpDepth = nullptr;
};

TEST_F(ProjectionEffect, RecordDefaultsAndPropertiesInTheirOrder) {
  EXPECT_STREQ(uProjectionEffect::DTI.getName(), "uProjectionEffect");
  ASSERT_NE(uProjectionEffect::DTI.getParent(), nullptr);
  EXPECT_STREQ(uProjectionEffect::DTI.getParent()->getName(), "uEffectVFR");
  auto* e = make<uProjectionEffect>();
  EXPECT_EQ(e->mViewPos, ZeVector3(0, 1000, 0));
  EXPECT_EQ(e->mViewDir, ZeVector3(0, -0.5f, 0.5f)) << "kept as given";
  EXPECT_EQ(e->mViewUpVec, ZeVector3(0, 1, 0));
  EXPECT_EQ(e->mViewWidth, 1000.0f);
  EXPECT_EQ(e->mViewHeight, 1000.0f);
  EXPECT_EQ(e->mViewNear, 10.0f);
  EXPECT_EQ(e->mViewFar, 10000.0f);
  EXPECT_EQ(e->mSwitches, 3u) << "the effect and the projection on, the camera not following";
  EXPECT_EQ(e->mShadowGroup, 1u);
  EXPECT_EQ(e->mShadowFadeOutStart, 9900.0f);
  ZePropertyList list;
  e->registerProperties(&list);
  std::vector<std::string> names;
  bool in = false;
  for (u32 i = 0; i < list.count(); ++i) {
    const std::string name = list.getAt(i)->mpName;
    // Collection starts at the "Projection" heading and runs to the end of the list, which skips
    // whatever is registered ahead of it. The comparison is then exact in both names and order.
    if (name == "Projection") in = true;
    if (in) names.push_back(name);
  }
  const std::vector<std::string> want = {
      "Projection", "mTransEffect", "mTransProjection", "mViewWidth", "mViewHeight", "mViewNear", "mViewFar",
      "mCalcViewPos", "mViewDirDist", "mpRTTexture", "mViewPos", "mViewDir", "mViewUpVec", "mViewOfs",
      "mProjectionShadow", "mShadowGroup", "mShadowChannel", "mShadowIntensity", "mShadowFadeInEnd",
      "mShadowFadeOutStart", ""};
  EXPECT_EQ(names, want);
}

TEST_F(ProjectionEffect, SettersNormaliseHoldTheTextureAndFillAndForwardToTheShadow) {
  auto* e = make<uProjectionEffect>();
  ZePropertyList list;
  e->registerProperties(&list);
  ZeProperty* dir = list.findByName("mViewDir");
  ASSERT_NE(dir, nullptr);
  // The length is 5, so the property stores (0, 3 / 5, 4 / 5). The setter normalises, unlike the
  // default direction, which is kept at its given length.
  dir->set(ZeVector3(0, 3, 4));
  EXPECT_EQ(e->mViewDir, ZeVector3(0, 0.6f, 0.8f));
  dir->set(ZeVector3(0, 0, 0));
  EXPECT_EQ(e->mViewDir, ZeVector3(0, 0, 0)) << "too short to normalise";
  e->setViewDir(ZeVector3(0, -1, 0));

  rRenderTargetTexture* a = makeTarget(64, 64);
  rRenderTargetTexture* b = makeTarget(32, 32);
  e->setRTTexture(a);
  EXPECT_EQ(a->mRefCount, 2);
  e->setRTTexture(b);
  EXPECT_EQ(a->mRefCount, 1) << "the old one given back";
  EXPECT_EQ(b->mRefCount, 2);

  // Set before a shadow exists: the effect keeps the value itself and hands it over when the
  // shadow is made, which the check on mIntensity below confirms.
  e->setShadowIntensity(0.75f);
  ZeProperty* shadow = list.findByName("mProjectionShadow");
  ASSERT_NE(shadow, nullptr);
  // Writing this property makes or destroys the shadow unit, and reading it tells whether one
  // exists. A new shadow is filled from the effect's current texture, direction, place, intensity
  // and far distance.
  shadow->setU8(1);
  uProjectionShadow* s = e->getProjectionShadow();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(shadow->getU8(), 1u);
  EXPECT_EQ(s->getTexture(), b);
  // Three holders now: the fixture, the effect and the shadow.
  EXPECT_EQ(b->mRefCount, 3);
  EXPECT_EQ(s->mLightDir, ZeVector3(0, -1, 0));
  EXPECT_EQ(s->mLightPos, ZeVector3(0, 1000, 0));
  EXPECT_EQ(s->mIntensity, 0.75f);
  EXPECT_EQ(s->mFar, 10000.0f);
  EXPECT_EQ(s->mChannel, 0u);
  // Forwarded from now on; the view place not while the camera follows.
  e->setViewWidth(300.0f);
  e->setShadowChannel(2);
  // With this switch on, a view place set by hand is stored in the effect but not passed on, so
  // the shadow stays at (0, 1000, 0) until moveAfter() works out the place.
  e->setSwitch(uProjectionEffect::kCalcViewPos, true);
  e->setViewPos(ZeVector3(1, 2, 3));
  EXPECT_EQ(s->mWidth, 300.0f);
  EXPECT_EQ(s->mChannel, 2u);
  EXPECT_EQ(s->mLightPos, ZeVector3(0, 1000, 0));
  EXPECT_EQ(e->mViewPos, ZeVector3(1, 2, 3));
  // With "mCalcViewPos" the move places the camera from the unit.
  e->mPos = ZeVector3(5, 10, 15);
  e->setViewDir(ZeVector3(0, 0, -1));
  e->mViewDirDist = 200.0f;
  e->moveAfter();
  EXPECT_EQ(e->mViewPos, ZeVector3(5, 10, 215));
  EXPECT_EQ(s->mLightPos, ZeVector3(5, 10, 215));
  shadow->setU8(0);
  EXPECT_EQ(e->getProjectionShadow(), nullptr);
  EXPECT_EQ(b->mRefCount, 2) << "the shadow gave its reference back";
  EXPECT_EQ(shadow->getU8(), 0u);
}

TEST_F(ProjectionEffect, ThePassRecordsItsSceneCameraClearAndLayer) {
  auto* e = make<uProjectionEffect>();
  e->setRTTexture(makeTarget(256, 128));
  // The depth range is 1010 - 10 = 1000, which keeps the expected projection terms below to round
  // numbers.
  e->setViewWidth(1000.0f), e->setViewHeight(500.0f), e->setViewNear(10.0f), e->setViewFar(1010.0f);
  scene();
  e->draw(&mCtx);
  const auto passes = lighttest::passes(mCtx);
  ASSERT_EQ(passes.size(), 1u);
  const lighttest::Pass& p = passes[0];
  EXPECT_EQ(p.mSubScene, 30u) << "one below the counter's 31";
  EXPECT_EQ(p.mColour, 0x00FFFFFFu);
  EXPECT_EQ(p.mName, "") << "no effect list";
  const lighttest::Item* clear = p.first(CMD_CLEAR);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->as<cTransClear>().mFlags, 5u);
  EXPECT_EQ(clear->as<cTransClear>().mColour, 0u);
  EXPECT_EQ(clear->as<cTransClear>().mDepth, 1.0f);
  EXPECT_EQ(clear->mGroup, 0u) << "before the groups";
  // State 1 belongs to the nested pass that the effect opened; its viewport is the target's size,
  // not the scene's.
  const cTrans::PassState& inner = mCtx.mState[1];
  EXPECT_EQ(inner.mViewportRect[2], 256);
  EXPECT_EQ(inner.mViewportRect[3], 128);
  EXPECT_EQ((inner.mKey >> cTrans::kKeyPhaseShift) & 15, 14u) << "layer 14 after the groups";
  // A parallel projection with row vectors: 2 / 1000 and 2 / 500 scale the box, -1 / 1000 scales
  // the depth and -10 / 1000 offsets it. View z = -10 then lands on 0 and z = -1010 on 1, the
  // depth the pass is cleared to.
  const ZeVector4 rows[4] = {{0.002f, 0, 0, 0}, {0, 0.004f, 0, 0}, {0, 0, -0.001f, 0}, {0, 0, -0.01f, 1}};
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(lighttest::near(inner.mProj.m[r], rows[r], 1e-7f)) << r;
  // The camera at the view place looking along the view direction: the
  // view place itself sits at the view's origin.
  const ZeVector4 eye = ZeGeomMath::transform4(ZeVector4(0, 1000, 0, 1), inner.mView);
  EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
  EXPECT_NEAR(eye.z, 0.0f, 1e-3f);

  // A box of no width keeps the last projection.
  e->setViewWidth(0.0f);
  scene();
  e->draw(&mCtx);
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(lighttest::near(mCtx.mState[1].mProj.m[r], rows[r], 1e-7f)) << r;
}

TEST_F(ProjectionEffect, SleepOtherPassKindsAndMissingTexturesSkipThePass) {
  auto* e = make<uProjectionEffect>();
  e->setRTTexture(makeTarget(64, 64));
  // The shadow is made once and has to last through the whole loop, which calls through its
  // pointer in each case, including the one where the texture is taken away.
  e->setProjectionShadow(true);
  const struct {
    const char* mWhat;
    u32 mPassKind;
    bool mSleep, mTexture;
    size_t mPasses;
    bool mShadowDraws;
    // The default lets the first four rows leave this member out; just the last row sets it.
    bool mShadowHidden = false;
  } cases[] = {
      {"main pass", cTrans::kPassOrdinary, false, true, 1, true},
      {"shadow pass", cTrans::kPassShadowCast, false, true, 0, true},
      {"asleep", cTrans::kPassOrdinary, true, true, 0, false},
      {"no texture", cTrans::kPassOrdinary, false, false, 0, true},
      {"shadow's draw bit cleared", cTrans::kPassOrdinary, false, true, 1, false, true},
  };
  // The loop unsets and sets the texture again, so it holds a reference of its own for that time.
  // After the matching release the fixture's reference still keeps the texture alive for the last
  // part.
  rTexture* texture = e->getRTTexture();
  texture->addRef();
  for (const auto& k : cases) {
    // These are set in full for each case, so that no row inherits sleep, texture or draw bit from
    // the one before it.
    e->setSleep(k.mSleep);
    e->setRTTexture(k.mTexture ? texture : nullptr);
    e->getProjectionShadow()->setDraw(!k.mShadowHidden);
    scene(k.mPassKind);
    e->draw(&mCtx);
    EXPECT_EQ(lighttest::passes(mCtx).size(), k.mPasses) << k.mWhat;
    // The shadow unit records in the light-mask group of the scene.
    bool shadow = false;
    for (const lighttest::Item& i : lighttest::items(mCtx)) shadow |= i.mGroup == uProjectionShadow::kLightMaskGroup;
    EXPECT_EQ(shadow, k.mShadowDraws && k.mTexture) << k.mWhat;
  }
  texture->release();
  e->setSwitch(uProjectionEffect::kTransProjection, false);
  // Awake and with a texture again, as in the row that recorded one pass, so the missing pass
  // comes from the switch.
  e->setSleep(false);
  e->setRTTexture(texture);
  scene();
  e->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "projection off: neither pass nor shadow";
}

}  // namespace
