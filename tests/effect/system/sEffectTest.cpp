// The effect set system: its seed and singleton, the creation services,
// and the shared radial blur: claims by priority, the holder's release and
// parameters, the filter's life and the colour the fade gives it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "core/math/ZeRandom.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "effect/system/sEffect.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectGenerator.h"
#include "render/filter/uRadialBlurFilter.h"
#include "tests/effect/UnitHeapRefused.h"

namespace effectsettest {

// Exercises the effect set system together with a unit manager: what construction does to the
// random generator and the singleton, which units the creation services return, and how one radial
// blur filter is shared. An owner claims the blur with two keys and a priority, passes parameters
// while it holds the claim, and releases it with the same owner and keys. The system's move then
// copies the parameters and the owner's draw state to the filter, or kills it once the claim is
// gone. The unit manager is run separately, because killed units stay readable until it has
// processed them.
class tOwner : public cUnit {};

using effecttest::UnitHeapRefused;

TEST(EffectSet, ConstructionSeedsAndSetsTheSingleton) {
  // The expected numbers come from replaying the construction's effect on the generator from this
  // same state. The event generator has to be made before the seed, as in the real constructor,
  // and the draw has to follow at once.
  const u32 start[4] = {9, 8, 7, 6};
  u32 want[3], got[3];
  ZeRandom::setState(start);
  { ZeRandom fresh; }  // the base's event generator
  ZeRandom::seed(0x19700709);
  ZeRandom::next(want, 3);
  ZeRandom::setState(start);
  // Made on the heap so that the test can end its life here and see the singleton become null. It
  // must be gone before the next system is made below.
  auto* effects = new sEffect;
  ZeRandom::next(got, 3);
  EXPECT_EQ(std::memcmp(got, want, sizeof(got)), 0);
  EXPECT_EQ(effects->getEventRandomSeed(), 0x19700709u);
  EXPECT_EQ(sEffect::get(), effects);
  EXPECT_EQ(effects->getBaseFps(), 60.0f);
  EXPECT_EQ(effects->getEmitterNum(), 8u);
  EXPECT_EQ(effects->getDefaultMoveLine(), 8u);
  EXPECT_TRUE(effects->mOcclusionParticleTrans);
  EXPECT_EQ(effects->mForceDir, ZeVector3(0, 0, 1));
  EXPECT_EQ(sEffect::DTI.getParent(), &sEffectBase::DTI);
  delete effects;
  EXPECT_EQ(sEffect::get(), nullptr);
  // Made through its class record, as the main system makes it.
  ZeObject* made = sEffect::DTI.newInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(sEffect::get(), made);
  delete made;
}

TEST(EffectSet, CreationServicesMakeUnitsFromTheUnitHeap) {
  sEffect effects;
  const ZeVector3 pos{1, 2, 3}, dir{0, 1, 0};
  uCoord model;
  struct Made {
    const char* mpWhat;
    uEffectEdit* mpUnit;
    bool mGenerator;
  };
  // Runs the three services with the same arguments, without a resource. Position and direction
  // have different values in the first call, so a swapped pair would show up in the checks.
  const auto make = [&](const ZeVector3* p, const ZeVector3* d, uCoord* m) {
    return std::array<Made, 3>{
        Made{"list", effects.createEffectEditFromList(nullptr, p, d, m, 2, 0, 4, 5, -1, false), false},
        Made{"set data", effects.createEffectEdit(nullptr, p, d, m, 2, 0, false), false},
        Made{"generator", effects.createGenerator(d, nullptr, p, m, 2, 0, 4, 5, false), true}};
  };
  for (const Made& m : make(&pos, &dir, &model)) {
    ASSERT_NE(m.mpUnit, nullptr) << m.mpWhat;
    EXPECT_EQ(m.mpUnit->mOffsetVec, pos) << m.mpWhat;
    EXPECT_EQ(m.mpUnit->mDirectionVec, dir) << m.mpWhat << ": the generator takes the direction first";
    EXPECT_EQ(m.mpUnit->getModel(), &model) << m.mpWhat;
    EXPECT_EQ(m.mpUnit->mJntNo, 2u) << m.mpWhat;
    EXPECT_EQ(m.mpUnit->getMoveLine(), cUnit::kNoLine) << m.mpWhat << ": the caller adds it";
    EXPECT_EQ(m.mpUnit->castTo<uEffectGenerator>() != nullptr, m.mGenerator) << m.mpWhat;
    // The unit was not added to a line, so it still belongs to the caller, who has to delete it.
    delete m.mpUnit;
  }
  // Null position, direction and model are accepted: the unit then stands at the origin and faces
  // +Z.
  for (const Made& m : make(nullptr, nullptr, nullptr)) {
    ASSERT_NE(m.mpUnit, nullptr) << m.mpWhat;
    EXPECT_EQ(m.mpUnit->mPos, ZeVector3(0, 0, 0)) << m.mpWhat;
    EXPECT_EQ(m.mpUnit->mDir, ZeVector3(0, 0, 1)) << m.mpWhat;
    delete m.mpUnit;
  }
  // While this object lives the unit heap gives out nothing, and a service has to report that by
  // returning null. It lasts to the end of the test, so nothing after it can make a unit.
  UnitHeapRefused refused;
  for (const Made& m : make(&pos, &dir, nullptr)) EXPECT_EQ(m.mpUnit, nullptr) << m.mpWhat;
}

// An owner on the effect line (its filter goes on the next line) and the
// system with the unit manager beside it.
class RadialBlur : public ::testing::Test {
protected:
  // The unit manager takes over the owners once they are added, which is why there is no matching
  // TearDown.
  void SetUp() override {
    for (tOwner*& o : mpOwners) {
      o = new tOwner;
      mUnits.addUnit(kOwnerLine, o);
      o->setState(cUnit::kStateActive);
    }
  }
  uRadialBlurFilter* filter() const { return mEffects.getRadialBlurControl().mFilter.get(); }
  // Looks one line after the owners, where a claim puts its filter, and counts by type because
  // other units could share that line.
  u32 filtersOnLine() {
    u32 n = 0;
    for (cUnit* u = mUnits.getLine(kOwnerLine + 1)->getTop(); u; u = u->mpNext)
      n += u->castTo<uRadialBlurFilter>() != nullptr;
    return n;
  }
  // A killed unit is removed by the manager's passes, not by kill itself; the default of three
  // frames is enough for it to be deleted. The effect system is not moved here, so a test decides
  // when the blur control reacts.
  void runUnitFrames(u32 n = 3) {
    for (u32 i = 0; i < n; ++i) {
      mUnits.move();
      mUnits.moveAfter();
      mUnits.moveLast();
    }
  }
  static constexpr u32 kOwnerLine = 8;
  // Declared before the effect system, the unit manager is constructed first and destroyed last.
  sUnit mUnits;
  sEffect mEffects;
  tOwner* mpOwners[2] = {};
};

TEST_F(RadialBlur, ClaimsByPriorityShareOneFilter) {
  // A later claim wins when its priority is equal or higher: 6 against 7 is refused, 7 against 7
  // and 0 against 0 take over.
  const struct {
    u32 mFirst, mSecond;
    bool mTakesOver;
  } cases[] = {{7, 6, false}, {7, 9, true}, {7, 7, true}, {0, 0, true}};
  for (const auto& c : cases) {
    // Drops the claim of the previous case, which would otherwise compete with the first one here.
    mEffects.cleanup();
    ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[0], 1, 2, c.mFirst));
    uRadialBlurFilter* made = filter();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(mEffects.claimRadialBlur(mpOwners[1], 3, 4, c.mSecond), c.mTakesOver)
        << c.mFirst << "/" << c.mSecond;
    const sEffect::RadialBlurControl& control = mEffects.getRadialBlurControl();
    EXPECT_EQ(control.mOwner.get(), c.mTakesOver ? mpOwners[1] : mpOwners[0]);
    EXPECT_EQ(control.mKey1, c.mTakesOver ? 3u : 1u);
    EXPECT_EQ(control.mClaimPriority, c.mTakesOver ? c.mSecond : c.mFirst);
    EXPECT_EQ(filter(), made) << "the filter is reused";
    // The cleanup at the top of the loop forgets the filter without killing it, so it has to be
    // ended here or it would stay on its line.
    made->kill();
    runUnitFrames();
  }
}

TEST_F(RadialBlur, OnlyTheHolderReleasesOrSetsParameters) {
  // Keys are pointer-width: addresses above 2^32 tell apart.
  const sEffect::Key key1 = sEffect::Key(0x1234567800000001ull), key2 = 5;
  ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[0], key1, key2, 3));
  sEffect::RadialBlurParams params;
  params.mSamples = 8;
  // The low 32 bits of key1 are 1, so the first and fourth rows would pass if keys were compared
  // as 32-bit values. The row that matches has to come last, because it releases the claim the
  // others are tested against.
  const struct {
    cUnit* mpOwner;
    sEffect::Key mKey1, mKey2;
    bool mHolder;
  } cases[] = {{mpOwners[0], 1, key2, false},
               {mpOwners[0], key1, 6, false},
               {mpOwners[1], key1, key2, false},
               {mpOwners[0], u32(key1), key2, false},
               {mpOwners[0], key1, key2, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(mEffects.setRadialBlurParams(c.mpOwner, c.mKey1, c.mKey2, {1, 2, 3}, 0.5f, params), c.mHolder);
    EXPECT_EQ(mEffects.getRadialBlurControl().mParams.mSamples, c.mHolder ? 8 : 16);
    EXPECT_EQ(mEffects.releaseRadialBlur(c.mpOwner, c.mKey1, c.mKey2), c.mHolder);
    EXPECT_EQ(mEffects.getRadialBlurControl().isHeld(), !c.mHolder) << "a wrong release changes nothing";
  }
  // The priority goes back to 0 with the release, so that even a claim of priority 0 succeeds
  // next.
  EXPECT_EQ(mEffects.getRadialBlurControl().mClaimPriority, 0u);
  EXPECT_TRUE(mEffects.claimRadialBlur(mpOwners[1], 1, 1, 0)) << "free again";
}

TEST_F(RadialBlur, TheFirstClaimMakesTheFilterOnTheOwnersLinePlusOne) {
  {
    // The inner block ends the refusal before the same claim is tried again below.
    UnitHeapRefused refused;
    EXPECT_FALSE(mEffects.claimRadialBlur(mpOwners[0], 1, 2, 3));
  }
  EXPECT_FALSE(mEffects.getRadialBlurControl().isHeld()) << "a claim without its filter changes nothing";
  ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[0], 1, 2, 3));
  ASSERT_NE(filter(), nullptr);
  EXPECT_EQ(filter()->getMoveLine(), kOwnerLine + 1);
  // The filter starts undrawn; the system's move turns drawing on once the owner's state allows
  // it.
  EXPECT_FALSE(filter()->mFlags & cUnit::kFlagTrans);
  EXPECT_EQ(filter()->mMode, 1u);
  EXPECT_EQ(filtersOnLine(), 1u);
}

TEST_F(RadialBlur, UpdateFollowsTheOwnerAndEndsTheFilterWithIt) {
  ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[0], 1, 2, 3));
  runUnitFrames(1);
  tOwner* owner = mpOwners[0];
  // The filter is drawn when the owner is active, set to draw and visible, all three together.
  // Each of the last three rows breaks one of these conditions.
  const struct {
    u32 mState;
    bool mDraw, mVisible, mDrawn;
  } cases[] = {{cUnit::kStateActive, true, true, true},
               {cUnit::kStateActive, false, true, false},
               {cUnit::kStateActive, true, false, false},
               {cUnit::kStateInit, true, true, false}};
  for (const auto& c : cases) {
    owner->setState(c.mState);
    owner->setDraw(c.mDraw);
    owner->setVisible(c.mVisible);
    owner->setTransView(0x5A);
    mEffects.move();
    EXPECT_EQ((filter()->mFlags & cUnit::kFlagTrans) != 0, c.mDrawn) << c.mState << c.mDraw << c.mVisible;
    EXPECT_EQ(filter()->getTransView(), 0x5Au);
  }
  owner->setState(cUnit::kStateActive);
  // Kept because filter() gives null after the move. The killed filter can still be read through
  // this pointer, since the unit manager has not run in between.
  uRadialBlurFilter* made = filter();
  owner->kill();
  mEffects.move();
  EXPECT_FALSE(mEffects.getRadialBlurControl().isHeld());
  EXPECT_EQ(filter(), nullptr);
  EXPECT_EQ(made->getState(), u32(cUnit::kStateKill)) << "killed in the same move";

  // A deleted owner reads as gone.
  ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[1], 1, 2, 3));
  made = filter();
  // The frames that follow delete this owner, so the pointer must not be used again. The control
  // sees it through its own reference, which then reads as null.
  mpOwners[1]->kill();
  runUnitFrames();
  mEffects.move();
  EXPECT_FALSE(mEffects.getRadialBlurControl().isHeld());
  EXPECT_EQ(made->getState(), u32(cUnit::kStateKill));

  // Released, the next move ends the filter; a filter that died is forgotten.
  runUnitFrames();
  // Both owners of the fixture have been killed by now, so the remaining steps need a new one.
  auto* other = new tOwner;  // the unit manager's from here
  mUnits.addUnit(kOwnerLine, other);
  other->setState(cUnit::kStateActive);
  ASSERT_TRUE(mEffects.claimRadialBlur(other, 1, 2, 3));
  ASSERT_TRUE(mEffects.releaseRadialBlur(other, 1, 2));
  made = filter();
  mEffects.move();
  EXPECT_EQ(made->getState(), u32(cUnit::kStateKill));
  ASSERT_TRUE(mEffects.claimRadialBlur(other, 1, 2, 3));
  filter()->kill();
  mEffects.move();
  EXPECT_EQ(filter(), nullptr);
  EXPECT_FALSE(mEffects.getRadialBlurControl().isHeld()) << "an owner without a filter lets go";
}

TEST_F(RadialBlur, TheFadeDimsTheCopiedColourAlphaAndWidth) {
  ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[0], 1, 2, 3));
  // With flags 7 and fade 0.25 the colour (3, 0.5, 1) fits a scaling to a peak of 1.5, giving
  // (1.5, 0.25, 0.5). Blend op 1 multiplies that by the fade: 0.25 * 0.25 = 0.0625. Op 0 goes from
  // 1.5 towards it: 1.5 * 0.75 + 0.0625 = 1.1875. Alpha and width are multiplied by the fade.
  // Flags 1 dim the colour alone, and flags 0 or a fade of 1 leave everything as given.
  const struct {
    f32 mFade;
    ZeVector4 mColor;
    u32 mFlags;
    u8 mBlendOp;
    ZeVector3 mRgb;
    f32 mAlpha, mWidth;
  } cases[] = {
      {0.25f, {3, 0.5f, 1, 0.8f}, 7, 0, {1.5f, 1.1875f, 1.25f}, 0.2f, -0.025f},
      {0.25f, {3, 0.5f, 1, 0.8f}, 7, 1, {0.375f, 0.0625f, 0.125f}, 0.2f, -0.025f},
      {0.5f, {2, 1, 1, 1}, 1, 0, {1.5f, 1.125f, 1.125f}, 1.0f, -0.1f},
      {0.25f, {3, 0.5f, 1, 0.8f}, 0, 0, {3, 0.5f, 1}, 0.8f, -0.1f},
      {1.0f, {3, 0.5f, 1, 0.8f}, 7, 0, {3, 0.5f, 1}, 0.8f, -0.1f},
  };
  for (const auto& c : cases) {
    // Starts from the defaults, so the width before fading is -0.1. The fields set below differ
    // from their defaults, which shows that move really copies them to the filter.
    sEffect::RadialBlurParams p;
    p.mColor = c.mColor;
    p.mFadeFlags = c.mFlags;
    p.mBlendOp = c.mBlendOp;
    p.mPriority = 4200;
    p.mPass = 4;
    p.mSamples = 9;
    p.mStartZ = 7;
    p.mEndH = 0.75f;
    p.mSrcBlend = 1;
    p.mBrightThreshold = 0.3f;
    ASSERT_TRUE(mEffects.setRadialBlurParams(mpOwners[0], 1, 2, {4, 5, 6}, c.mFade, p));
    filter()->mSourceWord = 0xABCDu;  // the control writes its own copy back
    mEffects.move();
    const uRadialBlurFilter& f = *filter();
    const std::string what =
        std::to_string(c.mFade) + " flags " + std::to_string(c.mFlags) + " op " + std::to_string(c.mBlendOp);
    EXPECT_NEAR(f.mColor.x, c.mRgb.x, 1e-5f) << what;
    EXPECT_NEAR(f.mColor.y, c.mRgb.y, 1e-5f) << what;
    EXPECT_NEAR(f.mColor.z, c.mRgb.z, 1e-5f) << what;
    EXPECT_NEAR(f.mColor.w, c.mAlpha, 1e-6f) << what;
    EXPECT_NEAR(f.mBlurWidth, c.mWidth, 1e-6f) << what;
    EXPECT_EQ(f.mPriority, 4200u);
    EXPECT_EQ(f.mPass, 4u);
    EXPECT_EQ(f.mSamples, 9u);
    EXPECT_EQ(f.mWPos, ZeVector3(4, 5, 6));
    EXPECT_EQ(f.mStartZ, 7.0f);
    EXPECT_EQ(f.mEndH, 0.75f);
    EXPECT_EQ(f.mSrcBlend, 1u);
    EXPECT_EQ(f.mBlendOp, u32(c.mBlendOp));
    EXPECT_EQ(f.mBrightThreshold, 0.3f);
    EXPECT_EQ(f.mMode, 1u);
    EXPECT_EQ(f.mSourceWord, uRadialBlurFilter::kDefaultSourceWord);
  }
}

TEST_F(RadialBlur, CleanupForgetsTheClaimAndRestoresTheDefaults) {
  ASSERT_TRUE(mEffects.claimRadialBlur(mpOwners[0], 1, 2, 3));
  sEffect::RadialBlurParams p;
  p.mColor = {2, 2, 2, 2};
  p.mSamples = 2;
  ASSERT_TRUE(mEffects.setRadialBlurParams(mpOwners[0], 1, 2, {1, 1, 1}, 0.5f, p));
  // Taken before the cleanup, which clears the control's reference and with it the way to reach
  // the filter.
  uRadialBlurFilter* made = filter();
  mEffects.cleanup();
  const sEffect::RadialBlurControl& c = mEffects.getRadialBlurControl();
  EXPECT_FALSE(c.isHeld());
  EXPECT_EQ(c.mFilter.get(), nullptr);
  EXPECT_TRUE(made->isAlive()) << "forgotten, not killed";
  EXPECT_EQ(c.mParams.mPriority, 4100u);
  EXPECT_EQ(c.mParams.mPass, 5u);
  EXPECT_EQ(c.mParams.mBlurStart, 1.0f);
  EXPECT_EQ(c.mParams.mBlurWidth, -0.1f);
  EXPECT_EQ(c.mParams.mStartZ, 0.0f);
  EXPECT_EQ(c.mParams.mEndZ, 10000.0f);
  EXPECT_EQ(c.mParams.mStartW, 0.5f);
  EXPECT_EQ(c.mParams.mEndW, 1.0f);
  EXPECT_EQ(c.mParams.mStartH, 0.5f);
  EXPECT_EQ(c.mParams.mEndH, 1.0f);
  EXPECT_EQ(c.mParams.mSrcBlend, 5u);
  EXPECT_EQ(c.mParams.mDstBlend, 2u);
  EXPECT_EQ(c.mParams.mBlendOp, 0u);
  EXPECT_EQ(c.mParams.mSamples, 16u);
  EXPECT_EQ(c.mParams.mColor, ZeVector4(1, 1, 1, 1));
  EXPECT_EQ(c.mFade, 1.0f);
  // Compared with a newly built filter, so the check follows the constructor if its value changes.
  EXPECT_EQ(c.mSourceWord, uRadialBlurFilter().mSourceWord) << "the filter constructor's value";
  EXPECT_EQ(c.mPosition, ZeVector3(0, 0, 0));
  EXPECT_EQ(mEffects.mForceDir, ZeVector3(0, 0, 1));
  EXPECT_EQ(mEffects.getFrameCount(), 0u);
}

}  // namespace effectsettest
