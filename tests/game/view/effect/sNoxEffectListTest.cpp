// Effects spawned from an effect list: listed under a handle with what they
// were spawned with, bound to an owner with its light, ended or killed by
// their handle; nothing without a list or an owner.
#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "core/unit/uCoord.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"

namespace {

// Spawns effects through the running effect system and follows them by the handle each spawn
// returns. The fixture builds the clock, the application and the main system as members, so they
// stand before SetUp asks for the effect system. Each test spawns from the shared mpList, looks
// the effect up by handle, then ends or kills it and expects the lookup to give null. TearDown
// drops the test's reference to the list while the application still exists.
class EffectList : public ::testing::Test {
protected:
  void SetUp() override { mpEffects = sNoxEffect::get(); }
  void TearDown() override { mpList->release(); }

  // Members are built in this order and destroyed in reverse, so the scoped clock never outlives
  // the clock it refers to and covers the application's whole life.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxEffect* mpEffects = nullptr;
  cResource* mpList = new cResource;
};

TEST_F(EffectList, SpawnListsTheEffectAndEndLetsItGo) {
  ASSERT_NE(mpEffects, nullptr);
  const sNoxEffect::SpawnParam param;
  // Handle 0 means that nothing was spawned, which is why a real handle must be above 0.
  EXPECT_EQ(mpEffects->spawnEffect(nullptr, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 4, param, 19), 0);
  const s32 handle = mpEffects->spawnEffect(mpList, ZeVector3(1, 2, 3), ZeVector3(0, 1, 0), 4, param, 19);
  ASSERT_GT(handle, 0);
  uNoxEffect* effect = mpEffects->findOwnerEffect(handle);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getEffectList(), mpList);
  EXPECT_EQ(effect->mPlacePos.y, 2.0f);
  EXPECT_EQ(effect->mPlaceDir.y, 1.0f);
  mpEffects->endOwnerEffect(handle);
  EXPECT_EQ(mpEffects->findOwnerEffect(handle), nullptr);
  mpEffects->endOwnerEffect(handle);  // a second end: nothing
  mpEffects->endOwnerEffect(-1);
}

TEST_F(EffectList, KillingAllRestartsTheHandlesAtOne) {
  const sNoxEffect::SpawnParam param;
  const s32 first = mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, param, 19);
  const s32 second = mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, param, 19);
  ASSERT_GT(second, first);
  mpEffects->killOwnerEffect(0);  // no effect bears 0
  mpEffects->endOwnerEffect(0);
  // Handle 0 is no wildcard either: killing or ending it leaves the listed effects alone.
  EXPECT_NE(mpEffects->findOwnerEffect(first), nullptr);
  mpEffects->killAllEffects();
  EXPECT_EQ(mpEffects->findOwnerEffect(first), nullptr);
  EXPECT_EQ(mpEffects->findOwnerEffect(second), nullptr);
  // Handles are reused after killAllEffects, so one kept from before may name a newer effect.
  EXPECT_EQ(mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, param, 19), 1);
}

TEST_F(EffectList, AttachedLightFollowsItsOwnerUntilKilled) {
  // The owner is a local and goes before the fixture does, so the effect bound to it is killed
  // within the test.
  uCoord owner;  // effects follow positioned units
  const sNoxEffect::SpawnParam param;
  EXPECT_EQ(mpEffects->attachEffectLight(nullptr, &owner, -1, ZeVector3(0, 0, 0), 4, param, 21), 0);
  const s32 handle = mpEffects->attachEffectLight(mpList, &owner, 3, ZeVector3(0, 5, 0), 4, param, 21);
  uNoxEffect* effect = mpEffects->findOwnerEffect(handle);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getParent(), &owner);
  EXPECT_EQ(effect->getJoint(), 3);
  EXPECT_EQ(effect->mPlaceOffset.y, 5.0f);
  mpEffects->killOwnerEffect(handle);
  EXPECT_EQ(mpEffects->findOwnerEffect(handle), nullptr);
}

}  // namespace
