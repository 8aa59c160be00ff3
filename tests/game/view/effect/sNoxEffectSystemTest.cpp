// The game effect system's live list and modes: the 512-effect cap of a
// move, dead effects and dead parents, the stop bit, the event mode and the
// masking of stage-environment lines, the event effect volume, the move
// lines it gives new units and the stage settings.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"

namespace {

// Runs sNoxEffect as a live system and checks how its caps, modes and settings act on units and on
// the move lines of sUnit. Effects get there in two ways: spawn goes through the effect system and
// yields a handle, while onLine adds a unit directly to a line, for tests that care about the line
// and not the handle. A test sets a mode, flag or property, makes the call or the move that
// applies it, then reads back unit states, line flags and system fields. Stop flags need one step
// more: sNoxMain must update them before the next move.
class EffectSystem : public ::testing::Test {
protected:
  void SetUp() override {
    mpEffects = sNoxEffect::get();
    mpUnits = sUnit::get();
    ASSERT_NE(mpEffects, nullptr);
    ASSERT_NE(mpUnits, nullptr);
  }
  void TearDown() override { mpList->release(); }

  s32 spawn() {
    return mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, sNoxEffect::SpawnParam(), 21);
  }
  // A game effect unit put straight on a line, as the effect units' own spawns do.
  uNoxEffect* onLine(u32 line, u8 keepInEvent = 0) {
    uNoxEffect* effect = new uNoxEffect;
    // The keep mark is set before the unit joins its line. After that the unit is left to sUnit;
    // no test deletes it.
    effect->mbKeepInEvent = keepInEvent;
    mpUnits->addUnit(line, effect);
    return effect;
  }
  // Leaving the initial state counts as dying. This holds because the tests using it run no unit
  // move, which could change the state for another reason.
  static bool dying(const cUnit* unit) { return unit->getState() != cUnit::kStateInit; }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxEffect* mpEffects = nullptr;
  sUnit* mpUnits = nullptr;
  cResource* mpList = new cResource;
};

TEST_F(EffectSystem, AMoveKeepsTheOldest512AndKillsTheRest) {
  std::vector<s32> handles;
  // Spawning has no cap of its own: all 520 get handles, and the 8 above 512 go at the move.
  for (u32 i = 0; i < 520; ++i) handles.push_back(spawn());
  EXPECT_EQ(handles.front(), 1);
  mpEffects->move();
  EXPECT_EQ(mpEffects->getEffectNum(), 512u);
  for (u32 i = 0; i < 520; ++i) {
    uNoxEffect* effect = mpEffects->findOwnerEffect(handles[i]);
    EXPECT_EQ(effect != nullptr, i < 512) << i;
  }
  mpEffects->killAllEffects();
  // Killing all effects also restarts the handles at 1.
  EXPECT_EQ(spawn(), 1);
}

TEST_F(EffectSystem, DeadEffectsLeaveTheListAndADeadParentIsDetached) {
  // The owner is on the heap and on a line because it is killed below as a unit of the system.
  uCoord* owner = new uCoord;  // effects follow positioned units
  mpUnits->addUnit(5, owner);
  const s32 attached = mpEffects->attachEffectLight(mpList, owner, 2, ZeVector3(0, 0, 0), 4, sNoxEffect::SpawnParam(), 21);
  const s32 dead = spawn();
  uNoxEffect* effect = mpEffects->findOwnerEffect(attached);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->getParent(), owner);
  // The unit is killed directly, not by handle, so the list drops it in the following moveExtra.
  mpEffects->findOwnerEffect(dead)->kill();
  mpEffects->moveExtra();
  EXPECT_EQ(mpEffects->findOwnerEffect(dead), nullptr);

  owner->kill();
  mpEffects->move();
  EXPECT_EQ(mpEffects->findOwnerEffect(attached), effect);  // kept, running in place
  EXPECT_EQ(effect->getParent(), nullptr);
  EXPECT_EQ(mpEffects->getEffectNum(), 1u);

  // A unit already in the kill state is refused: registering returns -1 and gives it no handle.
  uNoxEffect gone;
  gone.setState(cUnit::kStateKill);
  EXPECT_EQ(mpEffects->registerEffect(&gone), -1);
  EXPECT_EQ(gone.mHandle, -1);
}

// The stop holds the lines and the move's count, but not the wind: a wind
// stepped beside it (as the engine's effect system steps its own) gives the
// same force through the hold and after it.
TEST_F(EffectSystem, TheStopBitHoldsTheEffectLinesUntilClearedButNotTheWind) {
  mpEffects->mWindMove = true;
  mpEffects->mWindDeltaTimeActive = true;
  mpEffects->mWindDeltaTime = 2.0f;
  // This wind starts fresh, like the system's, and must take the same steps with the same delta of
  // 2 for the exact comparison to hold.
  cWind beside;
  const u32 moves = mpEffects->getFrameCount();
  // A call steps the second wind once, so it has to be paired with exactly one move of the effect
  // system.
  auto expectBeside = [&](const char* when) {
    const ZeVector3 w = beside.update(2.0f);
    const ZeVector3& f = *mpEffects->getForceVec(nullptr);
    EXPECT_EQ(f.x, w.x) << when;
    EXPECT_EQ(f.y, w.y) << when;
    EXPECT_EQ(f.z, w.z) << when;
  };
  mMain.setStopFlag(sNoxEffect::kStopEffects, cNoxMainState::kStopSys);
  // The main object has to carry the changed flag over before the move; the clearing below needs
  // the same pair of calls.
  mMain.updateStopAndScriptFlags();
  for (u32 i = 0; i < 3; ++i) {
    mpEffects->move();
    expectBeside("held");
  }
  EXPECT_EQ(mpEffects->getFrameCount(), moves) << "a held system does not count its move";
  for (u32 line = 17; line <= 22; ++line)
    EXPECT_EQ(mpUnits->getLine(line)->isPause(), line >= 18 && line <= 21) << line;
  mMain.clearStopFlag(sNoxEffect::kStopEffects, cNoxMainState::kStopSys);
  mMain.updateStopAndScriptFlags();
  mpEffects->move();
  expectBeside("after the hold");
  // The count rises by one: the three held moves are not made up for.
  EXPECT_EQ(mpEffects->getFrameCount(), moves + 1);
  for (u32 line = 18; line <= 21; ++line) EXPECT_FALSE(mpUnits->getLine(line)->isPause()) << line;
}

TEST_F(EffectSystem, EventModeClearsItsLinesAndOffShowsTheStageLinesAgain) {
  uNoxEffect* emitter = onLine(18);
  uNoxEffect* plain = onLine(19);
  uNoxEffect* kept = onLine(19, 1);
  uNoxEffect* light = onLine(17);
  // A plain unit on an effect line shows that event mode picks by class as well as by line.
  cUnit* other = new cUnit;
  mpUnits->addUnit(18, other);

  mpEffects->setMaskFxEnv(true);
  EXPECT_FALSE(mpUnits->getLine(20)->isTrans());
  EXPECT_FALSE(mpUnits->getLine(21)->isTrans());
  EXPECT_TRUE(mpUnits->getLine(20)->isPause());
  EXPECT_FALSE(mpUnits->getLine(21)->isPause());

  mpEffects->setEventMode(true);
  EXPECT_TRUE(mpEffects->mIsEventMode);
  EXPECT_TRUE(dying(emitter));
  EXPECT_TRUE(dying(plain));
  EXPECT_FALSE(dying(kept));
  EXPECT_FALSE(dying(light));
  EXPECT_FALSE(dying(other));  // not a game effect

  mpEffects->setEventMode(false);
  EXPECT_FALSE(mpEffects->mIsEventMode);
  EXPECT_FALSE(mpEffects->mMaskFxEnv);
  EXPECT_TRUE(dying(light));
  EXPECT_FALSE(dying(kept));
  EXPECT_TRUE(mpUnits->getLine(20)->isTrans());
  EXPECT_TRUE(mpUnits->getLine(21)->isTrans());
  EXPECT_FALSE(mpUnits->getLine(20)->isPause());
}

TEST_F(EffectSystem, KillingTheEffectUnitsTakesUnkillableOnesToo) {
  uNoxEffect* fixed = onLine(21);
  fixed->setFix(true);
  uNoxEffect* outside = onLine(17);
  mpEffects->killAllEffectUnits();
  EXPECT_TRUE(dying(fixed));
  EXPECT_FALSE(dying(outside));
}

TEST_F(EffectSystem, TheEventVolumeKeepsTheEngineVolumeToGiveBackOnThree) {
  mpEffects->mEffectVolume = 64;
  struct Case {
    // The order of the cases matters. A set other than 3 first keeps the current engine volume: 7
    // keeps 64, then 2 keeps 7, so 3 gives back 7 and not the 64 from the start.
    u32 mSet;
    s32 mEngine;
  } const cases[] = {{7, 7}, {2, 2}, {3, 7}};
  for (const Case& c : cases) {
    mpEffects->setEventEffectVolume(c.mSet);
    EXPECT_EQ(mpEffects->mEventEffectVolume, c.mSet);
    EXPECT_EQ(mpEffects->mEffectVolume, c.mEngine) << c.mSet;
  }
}

TEST_F(EffectSystem, NewUnitsMoveLinesBySlot) {
  const u32 lines[] = {18, 21, 17, 21, 17};
  for (u32 slot = 11; slot <= 15; ++slot) EXPECT_EQ(mpEffects->getUnitMoveLine(slot), lines[slot - 11]) << slot;
}

TEST_F(EffectSystem, StageSettingsSetTheCullingAndTheFastModeOfTwoVersusStages) {
  // Group 6 starts with a distance of its own, so the 0 expected below must come from the stage
  // settings.
  mpEffects->setCullDist(123.0f, 6);
  cGameSys& sys = *sInfoMan::env().mpGameSys;
  cGameInfo& live = sInfoMan::get()->getLiveGameInfo();
  // Fast mode needs both conditions: versus mode with stage 100 fails, and so do stages 400 and
  // 407 in another mode.
  struct Case {
    s32 mMode, mStage;
    bool mFast;
  } const cases[] = {{cGameSys::kModeVersus, 400, true}, {cGameSys::kModeVersus, 407, true},
                     {cGameSys::kModeVersus, 100, false}, {cGameSys::kModeStory, 400, false},
                     {cGameSys::kModeSkirm, 407, false}};
  for (const Case& c : cases) {
    sys.mPlayMode = c.mMode;
    live.mProgress.mStage = c.mStage;
    // The flag starts opposite to the expected value, so a call that left it alone would fail.
    mpEffects->mFastMode = !c.mFast;
    mpEffects->applyStageSettings();
    EXPECT_EQ(mpEffects->mFastMode, c.mFast) << c.mMode << " " << c.mStage;
  }
  const f32 dist[] = {500000.0f, 8000.0f, 4000.0f, 2000.0f, 0, 0, 0, 0};
  for (u32 g = 0; g < 8; ++g) {
    EXPECT_EQ(mpEffects->getCullDist(g), dist[g]) << g;
    // The square is stored beside the distance and must follow it: 8000 goes with 64000000.
    EXPECT_EQ(mpEffects->mCullDist[g].mSquare, dist[g] * dist[g]) << g;
  }
}

// The group's setters are the system's own: an event volume set through
// its property keeps the engine volume, the area effects take a reference.
TEST_F(EffectSystem, ThePropertyGroupWritesThroughTheSetters) {
  ZePropertyList list;
  mpEffects->registerProperties(&list);
  ASSERT_NE(list.findProperty(ZeProperty::kGroup, "NoxEffect Parameter"), nullptr);
  for (const char* name : {"mFastMode", "mEnableDeltaTimeRate", "mBoundaryPauseMode", "mEnableSE", "mIsEventMode",
                           "mMaskFxEnv"})
    EXPECT_NE(list.findProperty(ZeProperty::kBool, name), nullptr) << name;
  EXPECT_EQ(list.findProperty(ZeProperty::kBool, "mEnableSE")->getU8(), 1u);

  mpEffects->mEffectVolume = 64;
  ZeProperty* volume = list.findProperty(ZeProperty::kU32, "mEventEffectVolume");
  ASSERT_NE(volume, nullptr);
  // A plain field write would leave the engine volume at 64. Going through the setter, 5 reaches
  // the engine and the following 3 brings 64 back.
  volume->setU32(5);
  EXPECT_EQ(mpEffects->mEffectVolume, 5);
  volume->setU32(3);
  EXPECT_EQ(mpEffects->mEffectVolume, 64);
  EXPECT_EQ(volume->getU32(), 3u);

  ZeProperty* mask = list.findProperty(ZeProperty::kBool, "mMaskFxEnv");
  mask->setU8(1);
  EXPECT_TRUE(mpEffects->mMaskFxEnv);
  // The hidden line shows that the property ran the setter and did not merely store the flag.
  EXPECT_FALSE(mpUnits->getLine(21)->isTrans());

  ZeProperty* areas = list.findByName("AHEffect");
  ASSERT_NE(areas, nullptr);
  auto* resource = new rAHEffect;
  areas->setObject(resource);
  EXPECT_EQ(mpEffects->getStageEffectList(), resource);
  EXPECT_EQ(areas->getObject(), resource);
  // The test gives up its own reference here, so the resource then lives on the one taken by
  // setObject.
  resource->release();  // the system's reference keeps it
  // Setting null clears the system's pointer, which ends its hold on the resource.
  areas->setObject(nullptr);
  EXPECT_EQ(mpEffects->getStageEffectList(), nullptr);
}

}  // namespace
