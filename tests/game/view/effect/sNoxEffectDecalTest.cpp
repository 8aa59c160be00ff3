// The effect system's decal records: the stage's decal unit, the fade of a
// placed decal group over its appear, keep and vanish times, groups freed
// when their fade ends or when they hold no decal, and the release of all.
#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/effect/sNoxEffect.h"
#include "platform/os/Clock.h"
#include "render/decal/uAdhesion.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

class EffectDecal : public ::testing::Test {
protected:
  void SetUp() override {
    mpEffects = sNoxEffect::get();
    ASSERT_NE(mpEffects, nullptr);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mSource.mAppear = 0.5f;
    mSource.mKeep = 1.0f;
    mSource.mVanish = 0.5f;
  }
  // A group of `decals` decal records of the colour, made from mSource.
  sNoxEffect::ADHParam* place(u32 decals, u32 color) {
    EXPECT_TRUE(mpEffects->getAdhesion());
    auto* record = new sNoxEffect::ADHParam;
    record->mpSrcParam = &mSource;
    record->mDecalColor = color;
    for (u32 i = 0; i < decals; ++i) record->mAdhNo[record->mAdhNum++] = u32(mpEffects->getAdhesionUnit()->newAdhesion());
    mpEffects->addAdhParam(record);
    return record;
  }
  u32 alphaOf(u32 decal) const { return mpEffects->getAdhesionUnit()->getRecord(s32(decal))->mColor >> 24; }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxEffect* mpEffects = nullptr;
  AdhesionParam mSource;
};

TEST_F(EffectDecal, TheDecalUnitIsMadeOnceUnkillableOnLine19) {
  EXPECT_EQ(mpEffects->getAdhesionUnit(), nullptr);
  EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
  ASSERT_TRUE(mpEffects->getAdhesion());
  uAdhesion* unit = mpEffects->getAdhesionUnit();
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(mpEffects->hasAdhesion());
  EXPECT_EQ(mpEffects->getAdhesionUnit(), unit);
  EXPECT_TRUE(unit->isFix());
  EXPECT_EQ(unit->getMoveLine(), 19u);
  EXPECT_EQ(unit->getLinkFreeNum(), 0u);
  EXPECT_EQ(unit->getTriangleFreeNum(), 1024u);
  EXPECT_EQ(unit->resetRecords(), 512u);
  unit->kill();
  EXPECT_TRUE(unit->isAlive());  // the unkillable flag holds it
}

TEST_F(EffectDecal, AGroupFadesInHoldsFadesOutAndIsFreed) {
  sNoxEffect::ADHParam* group = place(2, 0xC8112233u);  // alpha 200
  const u32 decal = group->mAdhNo[1];
  struct Step {
    f32 dt;
    u32 alpha;
  } steps[] = {{0.25f, 100}, {0.75f, 200}, {0.75f, 100}};
  for (const Step& step : steps) {
    mpEffects->updateDecalFades(step.dt);
    SCOPED_TRACE(group->mFadeTimer);
    EXPECT_EQ(alphaOf(group->mAdhNo[0]), step.alpha);
    EXPECT_EQ(alphaOf(decal), step.alpha);
    EXPECT_EQ(mpEffects->getAdhesionUnit()->getRecord(s32(decal))->mColor & 0xFFFFFFu, 0x112233u);
  }
  mpEffects->updateDecalFades(0.25f);  // 2.0 s: the end, not past it
  ASSERT_EQ(mpEffects->getAdhParamNum(), 1u);
  EXPECT_EQ(alphaOf(decal), 0u);
  mpEffects->updateDecalFades(0.01f);
  EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
  EXPECT_EQ(mpEffects->getAdhesionUnit()->getRecord(s32(decal)), nullptr);
  EXPECT_EQ(mpEffects->getAdhesionUnit()->getLiveNum(), 0u);
}

TEST_F(EffectDecal, FadeOfTimesAtAndBelowZero) {
  struct Case {
    f32 t, appear, keep, vanish, fade;
  } cases[] = {
      {0.0f, 1.0f, 2.0f, 1.0f, 0.0f},  {0.5f, 1.0f, 2.0f, 1.0f, 0.5f},   {2.0f, 1.0f, 2.0f, 1.0f, 1.0f},
      {3.5f, 1.0f, 2.0f, 1.0f, 0.5f},  {4.5f, 1.0f, 2.0f, 1.0f, 0.0f},
      // No appear time starts full; no vanish time ends at once (never a division by 0).
      {0.0f, 0.0f, 1.0f, 1.0f, 1.0f},  {0.0f, -1.0f, 1.0f, 1.0f, 1.0f},  {1.5f, 0.0f, 1.0f, 0.0f, 0.0f},
      {1.5f, 0.0f, 1.0f, -2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " " << c.appear << " " << c.keep << " " << c.vanish);
    EXPECT_FLOAT_EQ(sNoxEffect::decalFade(c.t, c.appear, c.keep, c.vanish), c.fade);
  }
  mSource.mAppear = 0.0f;
  mSource.mVanish = 0.0f;
  sNoxEffect::ADHParam* group = place(1, 0xFF000000u);
  mpEffects->updateDecalFades(0.5f);
  EXPECT_EQ(alphaOf(group->mAdhNo[0]), 255u);
  mpEffects->updateDecalFades(0.6f);  // past the keep: gone with no vanish
  EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
}

TEST_F(EffectDecal, GroupsWithoutDecalsGoAtOnceAndTheRestMoveDown) {
  place(0, 0xFF000000u);
  sNoxEffect::ADHParam* kept = place(1, 0xFF000000u);
  place(0, 0xFF000000u);
  auto* orphan = new sNoxEffect::ADHParam;  // no source: its timer runs, it stays
  mpEffects->addAdhParam(orphan);
  mpEffects->updateDecalFades(0.1f);
  ASSERT_EQ(mpEffects->getAdhParamNum(), 2u);
  EXPECT_EQ(mpEffects->getAdhParam(0), kept);
  EXPECT_EQ(mpEffects->getAdhParam(1), orphan);
  EXPECT_FLOAT_EQ(orphan->mFadeTimer, 0.1f);
  // A count past 16 is no count: the group is taken as empty.
  kept->mAdhNum = 17;
  mpEffects->updateDecalFades(0.1f);
  EXPECT_EQ(mpEffects->getAdhParam(0), orphan);
}

TEST_F(EffectDecal, ReleaseAllFreesEverythingAndTheUnit) {
  mpEffects->releaseAll();  // nothing made: the unit is not made either
  EXPECT_EQ(mpEffects->getAdhesionUnit(), nullptr);
  place(2, 0xFF000000u);
  place(1, 0xFF000000u);
  uAdhesion* unit = mpEffects->getAdhesionUnit();
  mpEffects->releaseAll();
  EXPECT_EQ(mpEffects->getAdhesionUnit(), nullptr);
  EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
  EXPECT_EQ(mpEffects->getAdhParam(0), nullptr);
  EXPECT_EQ(unit->getLiveNum(), 0u);
  EXPECT_FALSE(unit->isAlive());
}

}  // namespace
