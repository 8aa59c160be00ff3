// The light linker's parameter sets: defaults, the blend rule with its
// switched fields, copies, and what each set writes into its units.
#include <gtest/gtest.h>

#include "game/view/light/uNoxShadow.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/filter/uToneMapControl.h"
#include "tests/game/view/light_linker/LightLinkerTestSupport.h"

namespace {

using namespace linkertest;
using LL = sLightLinker;

// One default ViewFilter holds the tone map, image plane, colour corrector, noise, camera and
// shadow sets, so their defaults are read through it; only EffColor is built separately. The
// comparisons are exact, so a default that is recomputed or rounded differently fails here.
TEST(LightLinkerSets, DefaultsOfTheNineClasses) {
  LL::ViewFilter v;
  EXPECT_EQ(v.mToneMap.mToneMapRange, 2.0f);
  EXPECT_EQ(v.mToneMap.mMidGray, 0.18f);
  EXPECT_EQ(v.mToneMap.mMaxLuminance, 50.0f);
  EXPECT_EQ(v.mToneMap.mAdjustCurve, ZeHermiteCurve::identity());
  EXPECT_EQ(v.mToneMap.mAdjustCurve.mValue[0], 0.0f);
  EXPECT_EQ(v.mToneMap.mAdjustCurve.mValue[9], 1.0f);
  EXPECT_EQ(v.mToneMap.mBloomDispersion, 8.0f);
  EXPECT_EQ(v.mImagePlane.mSrcBlend, 5u);
  EXPECT_EQ(v.mImagePlane.mDstBlend, 6u);
  EXPECT_EQ(v.mImagePlane.mBlendOp, 1u);
  // A corrector's type is not its index: slot 2 holds type 10 and slot 4 type 18. Both tables are
  // read by slot, so they need an entry for each index below kCorrectorNum.
  const u32 types[] = {2, 4, 10, 7, 18, 22};
  const bool enabled[] = {true, true, true, true, false, false};
  for (u32 i = 0; i < LL::ColorCorrect::kCorrectorNum; ++i) {
    EXPECT_EQ(v.mColorCorrect.mCorrector[i].mType, types[i]) << i;
    EXPECT_EQ(v.mColorCorrect.mCorrector[i].mEnable, enabled[i]) << i;
  }
  EXPECT_EQ(v.mColorCorrect.mCorrector[5].mFactor, ZeVector3(0.1923f, 0.07692f, 0));
  EXPECT_EQ(v.mColorCorrect.mCorrector[5].mFactor2, ZeVector3(0, 0, 0));
  EXPECT_EQ(v.mTVNoise.mNoisePower, 0.04f);
  EXPECT_EQ(v.mTVNoise.mScaleY, 0.75f);
  EXPECT_EQ(v.mCamera.mFogStart, 1000.0f);
  EXPECT_EQ(v.mCamera.mFogEnd, 30000.0f);
  EXPECT_EQ(v.mCamera.mFogColor, ZeVector4(1, 1, 1, 0));
  EXPECT_EQ(v.mShadow0.mInfiniteLightDir, ZeVector3(0, -1, 0));
  EXPECT_EQ(v.mShadow0.mThreshold0, 0.083333336f);
  EXPECT_EQ(v.mShadow0.mShadowType, 4u);
  EXPECT_EQ(v.mShadow0.mPCF, 2u);
  EXPECT_EQ(v.mShadow1.mSpotLightCone, 45.0f);
  EXPECT_EQ(v.mLaserColor, ZeVector4(0.9019608f, 0.12156863f, 0.08235294f, 0.6666667f));
  EXPECT_TRUE(v.mEnableToneMap);
  EXPECT_FALSE(v.mEnableTVNoise);
  LL::EffColor c;
  EXPECT_EQ(c.mColor, ZeVector4(0, 0, 0, 1));
}

// from x (1 - rate) + to x rate in f32; switched values come from `to` at
// every rate; no clamp.
TEST(LightLinkerSets, BlendRuleSwitchedFieldsAndExtrapolation) {
  LL::ViewFilter from, to, out;
  from.mCamera.mFogStart = 1000.0f;
  to.mCamera.mFogStart = 3000.0f;
  to.mCamera.mFogPlaneType = 1;
  to.mShadow0.mShadowType = 2;
  to.mShadow0.mPCF = 3;
  to.mShadow0.mBlockerEnable = true;
  to.mImagePlane.mSrcBlend = 9;
  to.mEnableTVNoise = true;
  to.mToneMap.mAdjustCurve.mValue[1] = 0.5f;  // a key x
  // The two bonus flags are set on opposite sides, one on the output and one on the target, so a
  // blend that copied either flag from the target would show up.
  out.mEnableCorrect10 = true;
  to.mEnableCorrect11 = true;
  // The target comes first and the source second. At 0.25 the fog start is 1000 x 0.75 + 3000 x
  // 0.25 = 1500; swapped arguments would give 2500.
  out.blend(to, from, 0.25f);
  EXPECT_EQ(out.mCamera.mFogStart, 1500.0f);
  EXPECT_EQ(out.mCamera.mFogStart, 1000.0f * 0.75f + 3000.0f * 0.25f);
  // The source curve is the identity, whose slot 1 is 1.0, so the result is 0.75 + 0.125 = 0.875:
  // key positions are blended like any other value.
  EXPECT_EQ(out.mToneMap.mAdjustCurve.mValue[1], 1.0f * 0.75f + 0.5f * 0.25f);
  EXPECT_TRUE(out.mEnableCorrect10);  // the set keeps its own bonus flags
  EXPECT_FALSE(out.mEnableCorrect11);
  // Rate 0 is the telling case: the weighted fields then equal the source, yet these must already
  // show the target's values, not source defaults such as shadow type 4 or source blend 5.
  for (f32 rate : {0.0f, 0.25f, 1.0f}) {
    out.blend(to, from, rate);
    EXPECT_EQ(out.mCamera.mFogPlaneType, 1u) << rate;
    EXPECT_EQ(out.mShadow0.mShadowType, 2u) << rate;
    EXPECT_EQ(out.mShadow0.mPCF, 3u) << rate;
    EXPECT_TRUE(out.mShadow0.mBlockerEnable) << rate;
    EXPECT_EQ(out.mImagePlane.mSrcBlend, 9u) << rate;
    EXPECT_TRUE(out.mEnableTVNoise) << rate;
  }
  // Beyond 1 the source weight turns negative: 1000 x -1 + 3000 x 2 = 5000.
  out.blend(to, from, 2.0f);
  EXPECT_EQ(out.mCamera.mFogStart, 5000.0f);
}

TEST(LightLinkerSets, CancellingDirectionsFallBackToTheTarget) {
  LL::Shadow from, to, out;
  from.mInfiniteLightDir = ZeVector3(1, 0, 0);
  to.mInfiniteLightDir = ZeVector3(-1, 0, 0);
  from.mSpotLightDir = ZeVector3(0, -1, 0);
  to.mSpotLightDir = ZeVector3(0, 1, 0);
  // Opposite unit vectors at equal weights sum to zero, which has no direction, so the target's
  // direction is taken whole for both lights.
  out.blend(to, from, 0.5f);
  EXPECT_EQ(out.mInfiniteLightDir, ZeVector3(-1, 0, 0));
  EXPECT_EQ(out.mSpotLightDir, ZeVector3(0, 1, 0));
  out.blend(to, from, 0.25f);  // not renormalised
  // 1 x 0.75 + -1 x 0.25 leaves a vector of length 0.5; only a cancelled sum is replaced.
  EXPECT_EQ(out.mInfiniteLightDir, ZeVector3(0.5f, 0, 0));
}

TEST(LightLinkerSets, TypelessCorrectorArrivesDisabled) {
  LL::ColorCorrect src, copy, blended;
  // Type 0 overrides the enable flag in both copy and blend. Corrector 0 keeps its type and its
  // enable, so the clearing is per corrector and not for the whole set.
  src.mCorrector[1].mType = 0;
  src.mCorrector[1].mEnable = true;
  copy.copyFrom(src);
  EXPECT_FALSE(copy.mCorrector[1].mEnable);
  EXPECT_TRUE(copy.mCorrector[0].mEnable);
  blended.blend(src, src, 0.5f);
  EXPECT_FALSE(blended.mCorrector[1].mEnable);
}

class LightLinkerApply : public LinkerFixture {};

TEST_F(LightLinkerApply, TextureReferencesSwapWithTheirCounts) {
  rTexture* a = texture("tex\\a");
  rTexture* b = texture("tex\\b");
  {
    LL::ImagePlane from, to, out;
    from.setTexture(a);
    to.setTexture(b);
    // One reference belongs to the texture's creation and one to the source set.
    EXPECT_EQ(a->mRefCount, 2);
    out.blend(to, from, 0.0f);  // the texture is switched, even at rate 0
    EXPECT_EQ(out.getTexture(), b);
    // Creation, target set and output set each hold one. The copy below must then drop the
    // output's reference to b as it takes one on a.
    EXPECT_EQ(b->mRefCount, 3);
    out.copyFrom(from);
    EXPECT_EQ(out.getTexture(), a);
    EXPECT_EQ(a->mRefCount, 3);
    EXPECT_EQ(b->mRefCount, 2);
    auto* plane = make<uImagePlaneFilter>();
    out.apply(plane);
    EXPECT_EQ(plane->getTexture(), a);
    EXPECT_EQ(a->mRefCount, 4);
    // The plane outlives this block while the three sets release their textures at its end, so its
    // reference is given up by hand; otherwise a would still count 2 below.
    plane->setTexture(nullptr);
  }
  EXPECT_EQ(a->mRefCount, 1);
  EXPECT_EQ(b->mRefCount, 1);
  LL::TVNoise noise;
  noise.setNoiseTexture(a);
  auto* filter = make<uTVNoiseFilter>();
  noise.apply(filter);
  // Creation, the noise set and the filter.
  EXPECT_EQ(a->mRefCount, 3);
  noise.apply(filter);  // the texture it already holds: no count changes
  EXPECT_EQ(a->mRefCount, 3);
  // The filter's reference is released directly, and the pointer is cleared with it so the filter
  // does not keep a texture it no longer owns.
  if (filter->mpTVNoiseTexture) filter->mpTVNoiseTexture->release();
  filter->mpTVNoiseTexture = nullptr;
}

TEST_F(LightLinkerApply, ToneMapNeedsBothUnitsAndCorrectorsGoToTheirNumbers) {
  LL::ToneMap tone;
  tone.mMidGray = 0.3f;
  tone.mBloomThrethold = 2.0f;
  auto* control = make<uToneMapControl>();
  auto* bloom = make<uBloomFilter>();
  tone.apply(control, nullptr);
  // With one unit missing, not even the unit that was passed is written: the control still has its
  // default.
  EXPECT_EQ(control->mMidGray, 0.18f);
  tone.apply(control, bloom);
  EXPECT_EQ(control->mMidGray, 0.3f);
  EXPECT_EQ(bloom->mBloomThrethold, 2.0f);

  mpLinker->mOmakeFilterMode = 4;  // no forced colour
  LL::ColorCorrect set;
  // Set slots 0 to 3 go to the same filter numbers, but slots 4 and 5 go to correctors 10 and 11,
  // so this factor is expected at 10.
  set.mCorrector[4].mFactor = ZeVector3(0.25f, 0.25f, 0.25f);
  set.mToneCurveG.mValue[10] = 0.5f;
  auto* filter = make<uColorCorrectFilter>();
  // A marker type in a filter slot that the set does not feed.
  filter->mCorrector[4].mType = 99;
  EXPECT_EQ(set.apply(nullptr), nullptr);
  EXPECT_EQ(set.apply(filter), filter);
  EXPECT_EQ(filter->mCorrector[0].mType, 2u);
  EXPECT_EQ(filter->mCorrector[3].mType, 7u);
  EXPECT_EQ(filter->mCorrector[10].mType, 18u);
  EXPECT_EQ(filter->mCorrector[10].mFactor, ZeVector3(0.25f, 0.25f, 0.25f));
  EXPECT_EQ(filter->mCorrector[11].mType, 22u);
  EXPECT_EQ(filter->mCorrector[4].mType, 99u);  // 4-9 and 12-15 untouched
  EXPECT_EQ(filter->mToneCurveG.mValue[10], 0.5f);
  EXPECT_FALSE(filter->mbForceToneCurve);
  // Modes 1 and 2 tint through corrector 11 and reset the curves.
  for (s32 mode : {1, 2}) {
    mpLinker->mOmakeFilterMode = mode;
    set.apply(filter);
    EXPECT_EQ(filter->mCorrector[11].mType, 22u);
    // The tint replaces the set's own factor of (0.1923, 0.07692, 0) for this corrector.
    EXPECT_EQ(filter->mCorrector[11].mFactor, ZeVector3(0, 0, 0));
    EXPECT_EQ(filter->mCorrector[11].mFactor2, ZeVector3(0.26923f, 0.4423f, 0.68589f));
    EXPECT_FALSE(filter->mCorrector[11].mEnable);  // the set's enable
    EXPECT_TRUE(filter->mbForceToneCurve);
    EXPECT_EQ(filter->mToneCurveG, ZeHermiteCurve::identity());
  }
}

TEST_F(LightLinkerApply, ShadowKeepsItsTypeOnRequestAndSpotValuesOnlyForSpotTypes) {
  auto* shadow = make<uNoxShadow>();
  LL::Shadow set;
  set.mShadowType = 2;
  set.mSpotLightCone = 30.0f;
  set.mDepthWeightS = 250.0f;
  EXPECT_EQ(set.apply(nullptr, 0), 0u);
  shadow->setShadowType(4);
  // A nonzero second argument keeps the unit's type, but the set's type is still returned and
  // decides about the spot values: the cone is written although the unit stays at type 4.
  EXPECT_EQ(set.apply(shadow, 1), 2u);
  EXPECT_EQ(shadow->mShadowType, 4u);
  EXPECT_EQ(shadow->mSpotLightCone, 30.0f);
  EXPECT_EQ(shadow->mDepthWeightS, 250.0f);
  set.apply(shadow, 0);
  EXPECT_EQ(shadow->mShadowType, 2u);
  set.mShadowType = 4;
  set.mSpotLightCone = 10.0f;
  set.apply(shadow, 0);
  // Type 4 is not a spot type, so the set's 10 is held back and the earlier 30 remains.
  EXPECT_EQ(shadow->mSpotLightCone, 30.0f);
}

TEST_F(LightLinkerApply, FogGoesIntoTheViewport) {
  LL::Camera fog;
  fog.mFogStart = 1500.0f;
  fog.mFogPlaneType = 1;
  fog.mFogColor = ZeVector4(0.5f, 0.5f, 0.5f, 1);
  fog.apply(1);
  const sCamera::Viewport* v = mpCameras->getViewport(1);
  EXPECT_EQ(v->mFogStart, 1500.0f);
  EXPECT_EQ(v->mFogPlaneType, 1u);
  EXPECT_EQ(v->mFogColor, ZeVector4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(mpCameras->getViewport(0)->mFogStart, 1000.0f);
}

// Without all seven units of the view, or for view 2, nothing is written.
TEST_F(LightLinkerApply, ViewFilterNeedsTheViewsSevenUnits) {
  LL::ViewFilter set;
  set.mCamera.mFogStart = 1234.0f;
  // The fog needs no filter unit, yet it is held back too until the units exist.
  set.apply(0);
  EXPECT_EQ(mpCameras->getViewport(0)->mFogStart, 1000.0f);
  buildViews();
  set.apply(2);
  EXPECT_EQ(mpCameras->getViewport(0)->mFogStart, 1000.0f);
  set.apply(0);
  EXPECT_EQ(mpCameras->getViewport(0)->mFogStart, 1234.0f);
}

// The colour mode decides the noise filter and the bonus correctors in
// modes 0-3 (5: the player's choice, above 3 as 0); mode 4 and negative
// modes leave the set's.
TEST_F(LightLinkerApply, EventColourModeTable) {
  buildViews();
  LL::ViewFilter set;
  set.mEnableTVNoise = true;
  // These two values differ from each other, so the rows that leave the set's enables alone expect
  // true for corrector 10 and false for 11.
  set.mColorCorrect.mCorrector[4].mEnable = true;  // filter corrector 10
  set.mColorCorrect.mCorrector[5].mEnable = false;
  struct Row {
    s32 mMode;
    bool mNoise, mMono, mTint;
  };
  const Row rows[] = {{0, false, false, false}, {1, true, true, false}, {2, true, false, true},
                      {3, true, false, false},  {4, true, true, false}, {-1, true, true, false},
                      {5, false, false, false}};  // no live user record: choice 0
  uTVNoiseFilter* noise = mpLinker->getTVNoise(0);
  uColorCorrectFilter* correct = mpLinker->getColorCorrect(0);
  ASSERT_TRUE(noise && correct);
  // The same units serve all rows, so each apply must also clear what the last one left: the tint
  // enabled by mode 2 has to be gone in mode 3.
  for (const Row& r : rows) {
    mpLinker->mOmakeFilterMode = r.mMode;
    set.apply(0);
    EXPECT_EQ(bool(noise->mFlags & cUnit::kFlagTrans), r.mNoise) << r.mMode;
    EXPECT_EQ(correct->mCorrector[10].mEnable, r.mMono) << r.mMode;
    EXPECT_EQ(correct->mCorrector[11].mEnable, r.mTint) << r.mMode;
  }
}

}  // namespace
