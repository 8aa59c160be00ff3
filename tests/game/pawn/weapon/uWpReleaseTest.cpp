// The per-id classes' release steps (constraints taken off the joints that
// name them, effect timelines with their units, effects ended, end sounds)
// and their timers, lights and hit sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "game/flow/manager/sItem.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/pawn/weapon/uWp.h"
#include "resource/rScheduler.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"
#include "tools/formats/SdlWriter.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"

namespace {

// Carries nothing but its type record: a timeline track names a class by that record's id, so this
// is the smallest unit a track can make.
class tuWpTrackUnit : public cUnit {
  ZE_DTI_DECLARE(tuWpTrackUnit)
};
// A track unit with a place, as the lamp's light parts are.
class tuWpTrackCoord : public uCoord {
  ZE_DTI_DECLARE(tuWpTrackCoord)
};

}  // namespace
// These ids are what makeTimeline writes into a track, so the two classes need different ones.
ZE_DTI_DEFINE(tuWpTrackUnit, cUnit, 0, 0x5D1E0B53)
ZE_DTI_DEFINE(tuWpTrackCoord, uCoord, 0, 0x5D1E0B54)
namespace {

// Shared bench for the release tests. mHost is a bare model with a borrowed joint table of four
// entries, numbered 10 to 13, whose mpConstraint fields the tests read to see who holds a joint.
// Weapons are made and deleted in the test bodies; the sound and effect managers of the rig then
// show what their going asked for.
class WeaponRelease : public weapontest::WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    // 0xFF marks a joint number as absent. The loop then fills only 10 to 13, so number 12 maps to
    // index 2 while 99 stays absent, which the vehicle gun's case depends on.
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u8 i = 0; i < 4; ++i) {
      mJoints[i].mNo = u8(10 + i);
      mMap[10 + i] = i;
    }
    mHost.mJoint = mJoints;
    mHost.mJointNum = 4;
    mHost.mpJointNoMap = mMap;
    mBank = new rSoundRequest;
  }
  // The joint array and the map are members declared after mHost, so they are destroyed before it.
  // The model has to let go of them here, and its map goes back to the shared empty one rather
  // than to null.
  void TearDown() override {
    mHost.mJoint = nullptr;
    mHost.mJointNum = 0;
    mHost.mpJointNoMap = uModel::sNoJointMap;
    mBank->release();
    WeaponRig::TearDown();
  }
  // Takes a joint number, not an index: joint(12) reads mMap[12] = 2 and gives mJoints[2]. Only 10
  // to 13 may be passed, since other numbers map to 0xFF, far past the four entries.
  uModel::Joint& joint(u8 no) { return mJoints[mMap[no]]; }
  // A scheduler on the unit list playing a timeline of two unit tracks, its
  // track units made and fixed, as an effect timeline keeps them.
  uScheduler* startScheduler() {
    rScheduler* timeline = makeTimeline(2, tuWpTrackUnit::DTI.getId());
    auto* scheduler = new uScheduler;
    EXPECT_TRUE(mUnits->addUnit(2, scheduler));
    scheduler->setScheduler(timeline);
    // makeTimeline returns a reference the caller owns. It is dropped once the scheduler has the
    // timeline, which leaves the scheduler to keep it for the applyFrame below.
    timeline->release();
    // The first frame is what makes the track units, so it has to run before the loop below asks
    // for them. A track without a unit is passed over.
    scheduler->applyFrame(true);
    scheduler->setFix(true);
    for (u32 n = 0; n < scheduler->getTrackNum(); ++n)
      if (cUnit* unit = scheduler->getUnit(n)) unit->setFix(true);
    return scheduler;
  }
  // A timeline of unit tracks of the class.
  static rScheduler* makeTimeline(s32 tracks, u32 classId) {
    // Builds the file bytes in memory and loads them as a real timeline. Tracks are named t0, t1
    // and so on, and all carry the same class id. The caller owns the result and releases it after
    // handing it on.
    SdlWriter w;
    w.frameWord = 10;
    for (s32 t = 0; t < tracks; ++t) w.tracks.push_back({2, 0, 3, "t" + std::to_string(t), classId, {}, {}});
    auto* timeline = new rScheduler;
    EXPECT_TRUE(loadBytes(*timeline, w.build()));
    return timeline;
  }
  // A listed effect standing for a weapon's own, and whether its handle was ended since.
  s32 live() {
    // The effect has to be listed before it can be spawned by its id. Callers store the returned
    // handle in a weapon's field, as if the weapon had started the effect itself.
    addList(coreKey(1));
    return mEffects->spawnById(coreKey(1), ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), 4, sNoxEffect::SpawnParam());
  }
  // Gives 1 only for a real handle that is no longer listed. A spawn that failed with 0 gives 0,
  // so a test expecting 1 fails then instead of passing without an effect.
  u32 endsOf(s32 handle) const { return handle > 0 && !listedHandle(handle) ? 1u : 0u; }

  uModel mHost;
  uModel::Joint mJoints[4];
  u8 mMap[256];
  rSoundRequest* mBank = nullptr;
};

TEST_F(WeaponRelease, AGoingWeaponTakesItsConstraintsOffTheJointsThatStillNameThem) {
  // Each class with its constraints, bound to the host's joints 10 and up.
  const struct {
    const char* mpName;
    // Makes the weapon and fills the vector with pointers to its constraint members. Those
    // pointers die with the weapon, so after the delete only the vector's size may be used.
    std::function<uWeapon*(std::vector<wp_table::BoundJoint*>&)> mMake;
  } classes[] = {
      {"uWp0f", [](auto& c) { auto* w = new uWp0f; c = {&w->mConstraint}; return w; }},
      {"uWp15", [](auto& c) { auto* w = new uWp15; c = {&w->mConstraint[0], &w->mConstraint[1], &w->mConstraint[2]}; return w; }},
      {"uWp21", [](auto& c) { auto* w = new uWp21; c = {&w->mConstraint[0], &w->mConstraint[1]}; return w; }},
      {"uWp5d", [](auto& c) { auto* w = new uWp5d; c = {&w->mConstraint[0], &w->mConstraint[1], &w->mConstraint[2]}; return w; }},
      {"uWp62", [](auto& c) { auto* w = new uWp62; c = {&w->mConstraint}; return w; }},
  };
  for (const auto& entry : classes) {
    SCOPED_TRACE(entry.mpName);
    std::vector<wp_table::BoundJoint*> constraints;
    uWeapon* weapon = entry.mMake(constraints);
    for (u32 n = 0; n < constraints.size(); ++n) {
      // Constraint n goes to joint 10 + n: uWp15's three take joints 10, 11 and 12, within the
      // host's four. The joint then points at the constraint inside the weapon, which is why it
      // must be cleared before that memory goes.
      constraints[n]->bind(&mHost, s32(10 + n));
      ASSERT_TRUE(constraints[n]->isBound());
      EXPECT_EQ(joint(u8(10 + n)).mpConstraint, &constraints[n]->mConstraint);
    }
    // Joint 10 has since taken another constraint: it keeps that one.
    ConstraintJointToJoint other;
    // A release that cleared its joints without looking would wipe this pointer too. The weapon
    // has to compare first and clear a joint only while it still names the weapon's own
    // constraint.
    joint(10).mpConstraint = &other;
    delete weapon;
    EXPECT_EQ(joint(10).mpConstraint, &other);
    // Joint 10 was checked just above, so this begins with the second constraint.
    for (u32 n = 1; n < constraints.size(); ++n) EXPECT_EQ(joint(u8(10 + n)).mpConstraint, nullptr) << n;
    // The other constraint is a local of this pass, so the joint must stop pointing at it before
    // the next class binds to the same joint.
    joint(10).mpConstraint = nullptr;
  }
  // The vehicle gun's three, and a bind to a joint the host lacks.
  auto* gun = new uWp2e;
  gun->mConstraint[0].bind(&mHost, 12);
  // Number 99 maps to 0xFF, so the bind leaves the constraint unbound. The gun's release therefore
  // meets one bound constraint, one refused and one never bound, and has to clear joint 12 all the
  // same.
  gun->mConstraint[1].bind(&mHost, 99);
  EXPECT_FALSE(gun->mConstraint[1].isBound());
  EXPECT_EQ(joint(12).mpConstraint, &gun->mConstraint[0].mConstraint);
  delete gun;
  EXPECT_EQ(joint(12).mpConstraint, nullptr);
}

TEST_F(WeaponRelease, EffectTimelinesGoWithTheirWeaponsTrackUnitsAndAll) {
  for (const char* name : {"uWp08", "uWp6e"}) {
    SCOPED_TRACE(name);
    uScheduler* scheduler = startScheduler();
    ASSERT_EQ(scheduler->getTrackNum(), 2u);
    // References taken while the units live, so that their state can still be asked after the
    // weapon is gone.
    cUnitRef<cUnit> tracks[2] = {scheduler->getUnit(0), scheduler->getUnit(1)};
    ASSERT_NE(tracks[0].get(), nullptr);
    ASSERT_NE(tracks[1].get(), nullptr);
    // mpScheduler is set through each concrete class, hence two branches that otherwise do the
    // same.
    if (std::strcmp(name, "uWp08") == 0) {
      auto* weapon = new uWp08;
      weapon->mpScheduler = scheduler;
      delete weapon;
    } else {
      auto* weapon = new uWp6e;
      weapon->mpScheduler = scheduler;
      delete weapon;
    }
    // The timeline and its track units are marked dead, not freed on the spot, which is why they
    // can still be read here. Both tracks were fixed by startScheduler, so being fixed does not
    // spare a unit when its weapon goes.
    EXPECT_FALSE(scheduler->isAlive());
    for (cUnitRef<cUnit>& track : tracks) {
      ASSERT_NE(track.get(), nullptr);
      EXPECT_FALSE(track.get()->isAlive());
    }
  }
  // A bomb without a timeline goes quietly.
  delete new uWp08;
}

TEST_F(WeaponRelease, EffectsEndAndEndSoundsPlayAsWeaponsGo) {
  // The charge gun ends its fire and ready effects.
  auto* gun = new uWp21;
  const s32 h41 = live();
  gun->mFireEffect = h41;
  const s32 h42 = live();
  gun->mReadyEffect = h42;
  delete gun;
  EXPECT_EQ(endsOf(h41), 1u);
  EXPECT_EQ(endsOf(h42), 1u);

  // Enemy 22's saw stops its engine loop by request among all its sounds.
  auto* saw = new uWp5b;
  // The address is kept as an untyped pointer because the sound manager's record is compared with
  // it after the delete. It is never followed.
  const void* sawId = saw;
  const s32 h43 = live();
  saw->mEffect = h43;
  delete saw;
  // This is the total since the test began, so it also shows that deleting the charge gun above
  // asked for no stop.
  EXPECT_EQ(mSound->mSeStopNum, 1u);
  EXPECT_EQ(mSound->mLastSeStop.mRequest, 23);
  EXPECT_EQ(mSound->mLastSeStop.mpOwner, sawId);
  EXPECT_EQ(mSound->mLastSeStop.mMode, 3u);
  EXPECT_EQ(endsOf(h43), 1u);

  // The flames play their bank's end sound.
  for (const bool second : {false, true}) {
    const u32 before = mSound->mSeRequestNum;
    // The first pass makes a uWp80 and the second a uWp81. Both must ask for request 11 exactly
    // once, under their own address, although no bank was set on them.
    uWeapon* flame = second ? static_cast<uWeapon*>(new uWp81) : new uWp80;
    const void* id = flame;
    delete flame;
    EXPECT_EQ(mSound->mSeRequestNum, before + 1);
    EXPECT_EQ(mSound->mLastSe.mRequest, 11);
    EXPECT_EQ(mSound->mLastSe.mpOwner, id);
  }

  // The shock weapon hums once as it goes, killed first or deleted at once.
  for (const bool killedFirst : {true, false}) {
    SCOPED_TRACE(killedFirst);
    auto* shock = new uWp65;
    shock->mSoundResource.set(mBank);
    const s32 hum = live();
    shock->mEffect = hum;
    // Counted before preDelete, so the single request expected below covers both steps. If the
    // weapon sounded in preDelete and again in its destructor, the first pass would see two.
    const u32 before = mSound->mSeRequestNum;
    if (killedFirst) shock->preDelete();
    delete shock;
    EXPECT_EQ(mSound->mSeRequestNum, before + 1);
    EXPECT_EQ(mSound->mLastSe.mRequest, 9);
    EXPECT_EQ(endsOf(hum), 1u);
  }
}

TEST_F(WeaponRelease, TheChargeGunsShotIsOnlyItsEffectsAndReleaseEndsItsFire) {
  uWp21 gun;
  gun.init();
  EXPECT_EQ(gun.mDropItem.mItemSetInfo.EffType, 1) << "its drop record glows as kind 1";
  // Cleared so that the 1 read after the shot comes from this shot alone. The item entry passed to
  // fire is null, and the effects still run.
  gun.Add = 0;
  const ZeVector3 origin{0, 0, 0}, target{0, 0, 500};
  gun.fire(nullptr, origin, target);
  EXPECT_EQ(gun.Add, 1) << "the shot's effects ran";
  const s32 h51 = live();
  // Set only after the shot, so the handle the trigger's release must end is a known one. Letting
  // go has to end the effect and zero the field, so that the handle is not used again.
  gun.mFireEffect = h51;
  gun.triggerOn();
  gun.triggerOff();
  EXPECT_EQ(gun.bRot, 0);
  EXPECT_EQ(gun.mFireEffect, 0);
  EXPECT_EQ(endsOf(h51), 1u);
}

TEST_F(WeaponRelease, TheLampsLightsBurnWhileItIsShownUpToTheirStoryPoint) {
  const struct {
    bool mShown;
    s32 mProgress;
    bool mOn;
  } cases[] = {{true, 3000, true}, {true, 3249, true}, {true, 3250, false}, {false, 3000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mShown << " " << c.mProgress);
    uWp30 lamp;
    lamp.setState(cUnit::kStateActive);
    lamp.setDraw(c.mShown);
    lamp.mPos = {10, 20, 30};
    info().mProgress.mProgress = c.mProgress;
    uWp53 parts[2];
    for (uWp53& part : parts) {
      part.setState(cUnit::kStateActive);
      // Each part starts in the opposite of the expected state, so moveActive has to switch it in
      // every case and cannot pass by leaving it alone.
      part.setDraw(!c.mOn);
    }
    // Only slots 0 and 3 are filled, so moveActive also has to step over empty slots.
    lamp.mpLight[0] = &parts[0];
    lamp.mpLight[3] = &parts[1];
    uWp53 pickUp;
    pickUp.setState(cUnit::kStateActive);
    lamp.mpPickUpEffect = &pickUp;
    lamp.moveActive();
    for (const uWp53& part : parts) EXPECT_EQ(part.isDraw(), c.mOn);
    EXPECT_EQ(pickUp.mPos.z, 30.0f) << "the pick-up effect sits on the lamp";
    // A light part that died is forgotten.
    parts[1].setState(cUnit::kStateKill);
    lamp.moveActive();
    EXPECT_EQ(lamp.mpLight[3].get(), nullptr);
    EXPECT_EQ(lamp.mpLight[0].get(), &parts[0]);
  }
}

TEST_F(WeaponRelease, TheLampsLightGroupComesFromItsTimelineAndGoesWithIt) {
  rScheduler* timeline = makeTimeline(6, tuWpTrackCoord::DTI.getId());
  auto* lamp = new uWp30;
  lamp->setState(cUnit::kStateActive);
  ASSERT_TRUE(lamp->setResource(timeline, 0));
  // The test drops its own reference at once, so from here the timeline lives on through what
  // setResource built.
  timeline->release();
  cUnit* group = lamp->mpLightGroup.get();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isKindOf(&uScheduler::DTI));
  EXPECT_EQ(group->getMoveLine(), 10u);
  EXPECT_TRUE(group->isFix());
  uCoord* parts[6] = {};
  for (u32 n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    cUnit* unit = lamp->mpLight[n].get();
    ASSERT_NE(unit, nullptr);
    // Light slot n is the unit of track n, so the order of the tracks in the timeline decides
    // which light is which. The checks on parents and on drawing below rest on that order.
    EXPECT_EQ(unit, static_cast<uScheduler*>(group)->getUnit(n));
    parts[n] = unit->castTo<uCoord>();
    ASSERT_NE(parts[n], nullptr);
  }
  // The lamp's own lights and the two on its bulb joint; part 2 follows part 0.
  for (u32 n : {0u, 1u, 3u, 5u}) {
    EXPECT_EQ(parts[n]->getParent(), lamp) << n;
    EXPECT_EQ(parts[n]->mParentNo, 17) << n;
  }
  EXPECT_EQ(parts[2]->getParent(), parts[0]);
  EXPECT_FALSE(parts[4]->isDraw()) << "the visible light waits for a hand";

  const u32 stops = mSound->mSeStopNum;
  // As with the effect timelines, the group and its parts are marked dead and can still be read.
  // The lamp itself is gone, and below only its address is compared.
  delete lamp;
  for (uCoord* part : parts) EXPECT_FALSE(part->isAlive());
  EXPECT_FALSE(group->isAlive());
  EXPECT_EQ(mSound->mSeStopNum, stops + 1);
  EXPECT_EQ(mSound->mLastSeStop.mRequest, 10);
  EXPECT_EQ(mSound->mLastSeStop.mpOwner, lamp);
}

TEST_F(WeaponRelease, TheLampHangsInBothHandsWhileHeldAndLetsGoWhenPutDown) {
  const struct {
    u8 mHandType;
    s32 mItemHand, mOffHand;
  } cases[] = {{0, 6, 11}, {1, 11, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mItemHand);
    // Its joints 0, 14 and 15, outliving the lamp.
    uModel::Joint joints[3];
    u8 map[256];
    std::memset(map, 0xFF, sizeof(map));
    const u8 numbers[3] = {0, 14, 15};
    for (u8 i = 0; i < 3; ++i) {
      joints[i].mNo = numbers[i];
      joints[i].mParent = uModel::kNoJoint;
      map[numbers[i]] = i;
    }
    uWp53 light, other, pickUp;
    for (uWp53* unit : {&light, &other, &pickUp}) unit->setState(cUnit::kStateActive);
    {
      // The inner block makes the lamp go first, while the joints, the map and the three light
      // units declared outside are still there.
      uWp30 lamp;
      lamp.setState(cUnit::kStateActive);
      lamp.setDraw(true);
      lamp.mJoint = joints;
      lamp.mJointNum = 3;
      lamp.mpJointNoMap = map;
      lamp.mpLight[4] = &light;
      lamp.mpLight[0] = &other;
      lamp.mpPickUpEffect = &pickUp;
      // A progress of 0 lies below the lights' end point of 3250, so only the hold decides what
      // slot 4 shows.
      info().mProgress.mProgress = 0;
      uPlayer* player = hold(&lamp, weapontest::Holder::kMan);
      player->mHandType = c.mHandType;
      player->setAngleY(1.0f);
      EXPECT_EQ(uWp30::offHandJointOf(player), c.mOffHand);

      lamp.onGet();
      EXPECT_FALSE(pickUp.isAlive()) << "the pick-up effect ends";
      EXPECT_EQ(lamp.mpPickUpEffect.get(), nullptr);
      const struct {
        u32 mIndex;
        uModel* mTarget;
        s32 mTargetJoint;
      } bound[] = {{0, player, c.mOffHand}, {2, player, c.mItemHand}, {1, &lamp, 20}};
      for (const auto& b : bound) {
        SCOPED_TRACE(b.mIndex);
        const uModel::Constraint* constraint = joints[b.mIndex].mpConstraint;
        ASSERT_NE(constraint, nullptr);
        // A joint keeps only the base type. The cast is unchecked and holds because these joints
        // were bound by the lamp, whose constraints join joint to joint.
        const auto* toJoint = static_cast<const ConstraintJointToJoint*>(constraint);
        EXPECT_EQ(toJoint->getModel(), b.mTarget);
        EXPECT_EQ(toJoint->mJointNo, b.mTargetJoint);
      }
      lamp.moveActive();
      EXPECT_TRUE(light.isDraw());
      EXPECT_TRUE(other.isDraw());

      // All three angles start away from their expected values, so onPut has to clear x and z and
      // take y from the player's 1.0.
      lamp.setAngle(ZeVector3(0.3f, 0.2f, 0.1f));
      lamp.onPut();
      for (const uModel::Joint& joint : joints) EXPECT_EQ(joint.mpConstraint, nullptr);
      for (const auto& constraint : lamp.mConstraint) EXPECT_FALSE(constraint.isBound());
      EXPECT_EQ(lamp.getAngle().x, 0.0f);
      EXPECT_NEAR(lamp.getAngle().y, 1.0f, 1e-6f) << "the holder's yaw only";
      EXPECT_EQ(lamp.getAngle().z, 0.0f);
      lamp.moveActive();
      EXPECT_FALSE(light.isDraw()) << "the visible light only in hand";
      EXPECT_TRUE(other.isDraw());

      // Held by no player: nothing is bound.
      lamp.setParentWork(enemy());
      lamp.onGet();
      for (const uModel::Joint& joint : joints) EXPECT_EQ(joint.mpConstraint, nullptr);
      lamp.onPut();
      // The lights, the joints and the map are the test's own, so they are taken back before the
      // lamp's destructor runs at the end of this block.
      lamp.mpLight[0] = nullptr;
      lamp.mpLight[4] = nullptr;
      lamp.mJoint = nullptr;
      lamp.mJointNum = 0;
      lamp.mpJointNoMap = uModel::sNoJointMap;
    }
  }
}

// A lamp that loads no files (the light's list file brings a resource manager).
class tLampOfNoFiles : public uWp30 {
public:
  u32 getResourceCount() override { return 0; }
};

TEST_F(WeaponRelease, TheLampStartsOnceOnTheOffHandWithItsLightEffect) {
  // Listed before init, because the lamp's light effect is spawned from this list; the handle
  // checked below would otherwise be 0.
  addList(effecttest::keyOf(5, 0, 0x30, 0));  // the lamp's light
  tLampOfNoFiles lamp;
  lamp.setState(cUnit::kStateActive);
  uPlayer* player = hold(&lamp, weapontest::Holder::kMan);
  lamp.init();
  EXPECT_EQ(lamp.getParent(), player);
  EXPECT_EQ(lamp.mParentNo, 11) << "the hand other than the item hand (6)";
  ASSERT_NE(lamp.mLightEffect, 0);
  const std::vector<uNoxEffect*> spawns = spawned(effecttest::keyOf(5, 0, 0x30, 0));
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0]->getParent(), &lamp);
  // init may run again on the same lamp. The second call has to see that the light effect is
  // already there, or two would burn at once.
  lamp.init();
  EXPECT_EQ(spawned(effecttest::keyOf(5, 0, 0x30, 0)).size(), 1u) << "once";
  // Taken off the player before the lamp, a local, is destroyed.
  lamp.setParent(nullptr, -1);
}

TEST_F(WeaponRelease, ThePlacedLampSoundsFromItsOwnSetAndItsGoingEndsItsEffects) {
  auto* lamp = new uWp30;
  lamp->mSoundResource.set(mBank);
  lamp->aliveStart();
  EXPECT_EQ(lamp->getRoutine(), uItem::kRoutineAlive);
  EXPECT_EQ(mSound->mLastSe.mRequest, 10);
  EXPECT_EQ(mSound->mLastSe.mpResource, mBank);
  EXPECT_EQ(mSound->mLastSe.mpOwner, lamp);
  // Replaces the handle with that of a known listed effect, so that the kill can be looked up
  // after the delete. The going lamp also stops request 10, the one aliveStart began.
  lamp->mLightEffect = live();
  ASSERT_NE(lamp->mLightEffect, 0);
  const s32 effect = lamp->mLightEffect;
  delete lamp;
  EXPECT_EQ(mEffects->findOwnerEffect(effect), nullptr) << "killed with the lamp";
  EXPECT_EQ(mSound->mLastSeStop.mRequest, 10);
}

TEST_F(WeaponRelease, TheShotgunArmSoundsWhereItWasStruckUnlessSwept) {
  const struct {
    bool mLive;
    u32 mFirst;
    u32 mSecond;
    s32 mSe;  // -1 none
  } cases[] = {{true, 0, 0, 10}, {true, 0x800, 0, 11}, {true, 0, 0x400000, -1}, {false, 0, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mLive << std::hex << " " << c.mFirst << " " << c.mSecond);
    uWp5d arm;
    arm.setState(cUnit::kStateActive);
    arm.mSoundResource.set(mBank);
    ASSERT_TRUE(arm.mHit.createTable(1, true));
    // The record is filled by hand in place of a hit frame; moveLast then reads it. The sound has
    // to come from DmgPos, hence the 8 expected as its second coordinate.
    DmgInfo* record = arm.mHit.getDmgInfo();
    record->Flag = c.mLive;
    record->Attribute1 = c.mFirst;
    record->Attribute2 = c.mSecond;
    record->DmgPos = {7, 8, 9};
    const u32 before = mSound->mSeRequestNum;
    arm.moveLast();
    EXPECT_EQ(mSound->mSeRequestNum, before + (c.mSe >= 0 ? 1 : 0));
    if (c.mSe >= 0) {
      EXPECT_EQ(mSound->mLastSe.mRequest, c.mSe);
      EXPECT_EQ(mSound->mLastSe.mPos[1], 8.0f);
    }
  }
}

TEST_F(WeaponRelease, BurningAndHummingWeaponsSoundEveryTimeUnit) {
  // A quarter adds up exactly in floating point: four frames make 1.0 without rounding, so the
  // sounds fall on frames 4 and 8 and on no frame between.
  setFrameSec(0.25f);  // a quarter of a time unit per frame
  uWp5e torch;
  torch.setState(cUnit::kStateActive);
  torch.mSoundResource.set(mBank);
  uWp77 blade;
  blade.setState(cUnit::kStateActive);
  blade.mSoundResource.set(mBank);
  // The blade hums only while its effect runs.
  u32 sounds = mSound->mSeRequestNum;
  for (s32 frame = 0; frame < 8; ++frame) blade.moveActive();
  EXPECT_EQ(mSound->mSeRequestNum, sounds);
  const s32 h61 = live();
  blade.mEffect = h61;
  for (s32 frame = 1; frame <= 8; ++frame) {
    sounds = mSound->mSeRequestNum;
    blade.moveActive();
    const bool hum = frame % 4 == 0;
    EXPECT_EQ(mSound->mSeRequestNum, sounds + (hum ? 1 : 0)) << frame;
    if (hum) {
      EXPECT_EQ(mSound->mLastSe.mRequest, 10);
      EXPECT_EQ(mSound->mLastSe.mpResource, mBank);
    }
  }
  // Ending the effect also zeroes the handle, the same field that let the blade hum.
  blade.endEffect();
  EXPECT_EQ(blade.mEffect, 0);
  EXPECT_EQ(endsOf(h61), 1u);
  // The torch has no effect set and sounds all the same; only the blade's sound depends on one.
  for (s32 frame = 1; frame <= 8; ++frame) {
    sounds = mSound->mSeRequestNum;
    torch.moveActive();
    EXPECT_EQ(mSound->mSeRequestNum, sounds + (frame % 4 == 0 ? 1 : 0)) << frame;
  }
  EXPECT_EQ(mSound->mLastSe.mRequest, 6);
}

TEST_F(WeaponRelease, EnemyWeaponsCarryTheirItemChildrenAndTakeThemAlong) {
  sItem items;
  // Enemy 52's weapon: item 0x181 on its joint 5, 20 units out, held by the
  // weapon's root work.
  auto* wp52 = new uWp52;
  wp52->setState(cUnit::kStateActive);
  wp52->createChild();
  uItem* child = wp52->mpChild.get() ? wp52->mpChild.get()->castTo<uItem>() : nullptr;
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->getDTI(), &uWp81::DTI);
  EXPECT_EQ(child->getParent(), wp52);
  EXPECT_EQ(child->mParentNo, 5);
  EXPECT_EQ(child->mPos.z, 20.0f);
  EXPECT_EQ(child->getParentWork(), wp52);
  EXPECT_FALSE(child->isFix());
  EXPECT_TRUE(child->isVisible());
  // Follows the child past its weapon's delete, when mpChild can no longer be read.
  cUnitRef<uItem> kept = child;
  // A number that came from no spawn: hasEffect looks only at the field, and the delete below has
  // to cope with a handle that names no effect.
  wp52->mEffect = 71;
  EXPECT_TRUE(wp52->hasEffect());
  delete wp52;
  ASSERT_NE(kept.get(), nullptr);
  EXPECT_FALSE(kept.get()->isAlive()) << "the child goes with its weapon";

  // Enemy 62's: item 0x180 turned a quarter round on joint 0, only once;
  // a loose one is held by the weapon itself.
  auto* wp62 = new uWp62;
  wp62->setState(cUnit::kStateActive);
  wp62->createChild();
  cUnit* first = wp62->mpChild.get();
  // The second call must find the child already there and keep it; replacing it would leave the
  // first without its owner.
  wp62->createChild();
  EXPECT_EQ(wp62->mpChild.get(), first);
  uItem* held = first ? first->castTo<uItem>() : nullptr;
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->getDTI(), &uWp80::DTI);
  EXPECT_EQ(held->mParentNo, 0);
  EXPECT_EQ(held->mPos.x, 10.0f);
  EXPECT_NEAR(held->getAngle().y, 1.5707964f, 1e-6f);
  wp62->createLooseChild();
  delete wp62;
}

TEST_F(WeaponRelease, TheShockWeaponsPlacedHookSetsItsHitInterval) {
  uWp65 shock;
  // Filled with 5 so that the zeros below can only come from aliveStart.
  shock.mOwnWord[0] = shock.mOwnWord[1] = 5;
  shock.aliveStart();
  EXPECT_EQ(shock.mHitEffectInterval, 0.3f);
  EXPECT_EQ(shock.mOwnWord[0], 0u);
  EXPECT_EQ(shock.mOwnWord[1], 0u);
}

TEST_F(WeaponRelease, EffectsFollowTheirWeaponsDrawSwitch) {
  // Four listed effects, made as a pawn's common effects.
  auto* resource = new rCommonEffect;
  for (u32 slot = 0; slot < 4; ++slot) commoneffecttest::addEffectList(*resource, rCommonEffect::kLiveParam, slot);
  // The source weapon exists to start the four effects. Its handles are lent out below: slots 0
  // and 1 to the torch, 2 to the blade and 3 to the flame.
  uWp53 source;
  ASSERT_TRUE(source.setResource(resource, 0));
  resource->release();
  uNoxEffect* effect[4];
  for (u32 slot = 0; slot < 4; ++slot) {
    effect[slot] = mEffects->findOwnerEffect(source.mEffectHandle[slot]);
    ASSERT_NE(effect[slot], nullptr) << slot;
  }
  uWp5e torch;
  torch.mEffect[0] = source.mEffectHandle[0];
  torch.mEffect[1] = source.mEffectHandle[1];
  uWp77 blade;
  blade.mEffect = source.mEffectHandle[2];
  uWp81 flame;
  flame.mEffect = source.mEffectHandle[3];
  // Off comes first, then on, so bit 0x800 of each effect has to be cleared and set again with the
  // weapon's own draw flag.
  for (const bool on : {false, true}) {
    torch.setDrawEnable(on);
    blade.setDrawEnable(on);
    flame.setDrawEnable(on);
    for (u32 slot = 0; slot < 4; ++slot) EXPECT_EQ((effect[slot]->mEffectFlags & 0x800) != 0, on) << slot;
    EXPECT_EQ((torch.mFlags & cUnit::kFlagTrans) != 0, on);
  }
  // These handles were only borrowed from the source, so the torch and the blade give them up
  // before their destructors run.
  torch.mEffect[0] = torch.mEffect[1] = blade.mEffect = 0;
}

TEST_F(WeaponRelease, ThrownWeaponsEndTheirEffectOnceWithASound) {
  uWp54 wp54;
  uWp74 wp74;
  wp54.mSoundResource.set(mBank);
  wp74.mSoundResource.set(mBank);
  wp54.mbEffectOn = wp74.mbEffectOn = 1;
  const s32 h81 = live();
  wp54.mEffect = h81;
  const s32 h82 = live();
  wp74.mEffect = h82;
  const u32 before = mSound->mSeRequestNum;
  // Four calls, but two sounds: in the second pass both weapons find their effect already ended
  // and stay silent. The last request is therefore the 8 that wp74 made in the first pass.
  for (s32 twice = 0; twice < 2; ++twice) {
    wp54.endEffect();
    wp74.endEffect();
  }
  EXPECT_EQ(mSound->mSeRequestNum, before + 2);
  EXPECT_EQ(mSound->mLastSe.mRequest, 8);
  EXPECT_EQ(endsOf(h81), 1u);
  EXPECT_EQ(endsOf(h82), 1u);
  EXPECT_EQ(wp54.mbEffectOn, 0);
  EXPECT_EQ(wp74.mEffect, 0);
}

TEST_F(WeaponRelease, TheHeavyArmsNodesStrikeHeavily) {
  uWp61 arm;
  ASSERT_TRUE(arm.mHit.setup(&arm, 3, true));  // nodes 0-2: node 3 and 4 are missing
  for (u32 n = 0; n < 3; ++n) ASSERT_NE(arm.mHit.addNode(cHitTree::Node::kTypeAttack, 0), nullptr);
  // A mark that init must leave alone: node 0 keeps its 7 while nodes 1 and 2 get 0x40000. The
  // nodes have to be added before init, which only changes those it finds.
  arm.mHit.getNode(0)->mAttr1 = 7;
  ASSERT_TRUE(arm.mObjAdj.setup(&arm, 2));
  for (u32 n = 0; n < 2; ++n) ASSERT_NE(arm.mObjAdj.addNode(0, 0, 0), nullptr);
  arm.init();
  EXPECT_EQ(arm.mHit.getNode(0)->mAttr1, 7u);
  EXPECT_EQ(arm.mHit.getNode(1)->mAttr1, 0x40000u);
  EXPECT_EQ(arm.mHit.getNode(2)->mAttr1, 0x40000u);
  for (u32 n = 0; n < 2; ++n) EXPECT_EQ(arm.mObjAdj.getNode(n)->mAttr1, 10u) << "push-out shape " << n;
}

}  // namespace
