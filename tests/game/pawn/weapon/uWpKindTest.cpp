// The weapon kind bases: their defaults, their small operations and the
// mine's stop test, reset and release.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/weapon/uWp.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/system/cNoxMainStateTestSupport.h"

namespace {

// Kind bases built as they are, without a per-id class's values.
struct tLauncher : uWpLauncher {};
// Adds no members or overrides, so makeMine() below yields a mine that behaves purely as uWpMine
// does.
struct tMine : uWpMine {};

// Objects are checked straight after construction, with no game systems set up by the test. Exact
// float comparison works here because each expected literal should be stored as it is, not
// computed.
TEST(WeaponKindDefaults, EachKindStartsFromItsValues) {
  uWp01 knife;
  EXPECT_EQ(knife.mWoundEffect, 0);
  EXPECT_EQ(knife.mHitEffectInterval, 0.3f);
  uWp22 rod;
  EXPECT_EQ(rod.mHumTimer, 0.0f);
  EXPECT_EQ(rod.mCrackleTimer, 0.0f);
  EXPECT_EQ(rod.mHitEffectInterval, 0.3f);

  // The spread values are read through the property list, so this checks the registered names as
  // well as the numbers behind them.
  uWp04 shotgun;
  ZePropertyList list;
  shotgun.registerProperties(&list);
  const struct {
    const char* mpName;
    f32 mValue;
  } spread[] = {{"SHOT_GUN_RANGE", 12.0f}, {"SHOT_GUN_OFFSET", 30.0f}, {"SHOT_GUN_X_HOSEI", 1.0f},
                {"SHOT_GUN_Y_HOSEI", 0.5f}, {"SHOT_GUN_Z_OFFSET", 35.0f}, {"RAND_RATE", 0.9f},
                {"RAND_BASE", 0.1f},        {"HIT_RADIUS", 5.0f}};
  // findByName can return null for a name that was not registered, so the ASSERT must come before
  // the dereference. It ends the whole test, and the weapons further down then go unchecked.
  for (const auto& s : spread) {
    ZeProperty* property = list.findByName(s.mpName);
    ASSERT_NE(property, nullptr) << s.mpName;
    EXPECT_EQ(property->getF32(), s.mValue) << s.mpName;
  }
  // Kept out of the table because this one is read with getU32, while the table entries are all
  // read with getF32.
  ASSERT_NE(list.findByName("SHOT_NUM"), nullptr);
  EXPECT_EQ(s32(list.findByName("SHOT_NUM")->getU32()), 7);

  // The bare kind base starts with shell id 0. The concrete uWp0c in the next test starts with
  // 0x140, so a non-zero id is not a default of the base.
  tLauncher launcher;
  EXPECT_EQ(launcher.mShellId, 0u);
  EXPECT_EQ(launcher.mbPartSwap, 0);
  EXPECT_EQ(launcher.mbMouseAim, 0);

  uWp0f bow;
  EXPECT_EQ(bow.mbSymmetry, 1) << "every bow motion plays mirrored";
  EXPECT_EQ(bow.mOption[0], 1);
  EXPECT_EQ(bow.mArrowId, 0x145u) << "0x10F looses arrow 0x145";
  EXPECT_EQ(bow.mHolderMotion, uWeapon::kNoMotion);

  uWp06 bomb;
  EXPECT_EQ(bomb.mLingerLength, 1.0f);
  EXPECT_EQ(bomb.mbBlastActive, 1);
  // The array is sized by kBlastNodeNum but lists four values: a smaller constant would not
  // compile, and a larger one would compare the extra nodes against 0.
  const s32 entries[uWpBomb::kBlastNodeNum] = {79, 80, 81, 82};
  for (u32 n = 0; n < uWpBomb::kBlastNodeNum; ++n) EXPECT_EQ(bomb.mHitParam[n], entries[n]);
  EXPECT_EQ(bomb.mFuseLength, 2.0f);
  EXPECT_EQ(bomb.mAttack[2], 0xFFFF09F0u);
  for (u32 view = 0; view < uPawn::kFadeViewNum; ++view) {
    EXPECT_EQ(bomb.mFadeMode[view], 1);
    EXPECT_EQ(bomb.mViewFade[view], 1.0f);
  }

  uWp2c ride;
  EXPECT_EQ(ride.mLimitRange, 1.7453293f);
  EXPECT_EQ(ride.mOverheatEffectNo, 45u);
  EXPECT_EQ(ride.mSmokeEffectNo, 45u);
  EXPECT_EQ(ride.mOverheatVariant[0], 1u);
  EXPECT_EQ(ride.mOverheatVariant[1], 3u);
  EXPECT_EQ(ride.mSmokeVariant[0], 4u);
  EXPECT_EQ(ride.mSmokeVariant[1], 5u);
  EXPECT_EQ(ride.mPrevPitch, 1.0f);
  uWp2d jeep;
  EXPECT_EQ(jeep.mCameraFovy[0], 40.0f);
  EXPECT_EQ(jeep.mCameraFovy[1], 40.0f);
}

// The kind pages: each comes after the whole weapon page, and the embedded
// constraints are reached through "mConstraint" at their own addresses.
TEST(WeaponKindDefaults, KindPagesFollowTheWeaponPage) {
  // Returns the position of the first property with that name, or -1 when there is none. Positions
  // are what the order checks compare.
  const auto indexOf = [](const ZePropertyList& list, const char* name) {
    for (u32 n = 0; n < list.count(); ++n)
      if (std::strcmp(list.getAt(n)->mpName, name) == 0) return s32(n);
    return -1;
  };
  // Keeps overwriting end, so the result is the last page end in the list, or -1 if there is none.
  const auto weaponPageEnd = [](const ZePropertyList& list) {
    s32 end = -1;
    for (u32 n = 0; n < list.count(); ++n)
      if (list.getAt(n)->mType == ZeProperty::kPageEnd) end = s32(n);
    return end;
  };
  // An ASSERT in this lambda leaves only the lambda, not the calling test, so the checks after the
  // call still run. The order of want matters: entry i must be the very object the property yields
  // at index i.
  const auto expectConstraints = [&](const ZePropertyList& list, const std::vector<const ConstraintJointToJoint*>& want) {
    ZeProperty* p = list.findByName("mConstraint");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mType, ZeProperty::kClassRef);
    EXPECT_TRUE(p->isArray()) << "attribute 32";
    EXPECT_EQ(p->mpClass, &ConstraintJointToJoint::DTI);
    ASSERT_EQ(p->getCount(), u32(want.size()));
    for (u32 i = 0; i < want.size(); ++i) {
      // mIndex selects which array element getObject() returns, so it has to be set before each
      // read.
      p->mIndex = i;
      EXPECT_EQ(p->getObject(), want[i]) << i;
    }
    p->mIndex = u32(want.size());
    EXPECT_EQ(p->getObject(), nullptr) << "past the last";
    // A missing name would give -1, which can never exceed the page end's own minimum of -1, so
    // absence fails here too.
    EXPECT_GT(indexOf(list, "mConstraint"), weaponPageEnd(list));
  };

  uWp0f bow;
  ZePropertyList bowList;
  bow.registerProperties(&bowList);
  expectConstraints(bowList, {&bow.mConstraint.mConstraint});

  uWp0c launcher;
  ZePropertyList launcherList;
  launcher.registerProperties(&launcherList);
  ZeProperty* shell = launcherList.findByName("mShellId");
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->mType, ZeProperty::kU32);
  EXPECT_EQ(shell->getU32(), 0x140u);
  // Writing through the property must change the weapon's own field, which shows that the entry
  // refers to the object and does not hold a copy.
  EXPECT_TRUE(shell->setU32(0x144));
  EXPECT_EQ(launcher.mShellId, 0x144u);
  EXPECT_GT(indexOf(launcherList, "mShellId"), weaponPageEnd(launcherList));

  uWp15 motor;
  EXPECT_EQ(motor.JointNo, 22u);
  EXPECT_EQ(motor.RotAdd, 40.0f);
  ZePropertyList motorList;
  motor.registerProperties(&motorList);
  const struct {
    const char* mpName;
    u16 mType;
  } own[] = {{"mbUseChainBlend", ZeProperty::kBool}, {"mbChainReset", ZeProperty::kBool},
             {"mChainHokanTime", ZeProperty::kF32}, {"mConstraint", ZeProperty::kClassRef}};
  // Starts at the weapon page's end and moves up with each match, so one comparison checks both
  // that the page comes first and that the four names keep their order.
  s32 last = weaponPageEnd(motorList);
  for (const auto& o : own) {
    SCOPED_TRACE(o.mpName);
    const s32 at = indexOf(motorList, o.mpName);
    EXPECT_GT(at, last) << "in this order, after the weapon page";
    last = at;
    // Stops before getAt() when the name is missing, since -1 cast to u32 would be a huge index.
    ASSERT_GE(at, 0);
    EXPECT_EQ(motorList.getAt(u32(at))->mType, o.mType);
  }
  EXPECT_EQ(motorList.findByName("mbUseChainBlend")->getU8(), 1);
  EXPECT_EQ(motorList.findByName("mbChainReset")->getU8(), 0);
  EXPECT_EQ(motorList.findByName("mChainHokanTime")->getF32(), 1.0f);
  expectConstraints(motorList, {&motor.mConstraint[0].mConstraint, &motor.mConstraint[1].mConstraint,
                                &motor.mConstraint[2].mConstraint});
}

TEST(WeaponKindOperations, StunRodBombAndJeepMuzzle) {
  uWp22 rod;
  rod.fire(nullptr, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(rod.mHumTimer, uWpStunrod::kHumPeriod) << "hum and crackle sound at the next active step";
  EXPECT_EQ(rod.mCrackleTimer, uWpStunrod::kCracklePeriod);

  uWp06 bomb;
  // Only view 2 is lowered; the update must bring it back to 1.0 and leave the other views there.
  bomb.mViewFade[2] = 0.25f;
  bomb.updateViewFade();
  for (u32 view = 0; view < uPawn::kFadeViewNum; ++view) EXPECT_EQ(bomb.mViewFade[view], 1.0f);

  // The variant picks the shell and the part display together: variant 0 gives 0x147 on uWp2d and
  // 0x148 on uWp2e with part 1 shown, variant 1 gives 0x132 and 0x133 with part 1 hidden.
  const struct {
    u8 mVariant;
    u32 mShell2d, mShell2e;
    bool mPart1;
  } muzzles[] = {{0, 0x147, 0x148, true}, {1, 0x132, 0x133, false}};
  for (const auto& m : muzzles) {
    uWp2d wp2d;
    uWp2e wp2e;
    wp2d.setMuzzleVariant(m.mVariant);
    wp2e.setMuzzleVariant(m.mVariant);
    EXPECT_EQ(wp2d.mMuzzleVariant, m.mVariant);
    EXPECT_EQ(wp2d.mShellId[0], m.mShell2d);
    EXPECT_EQ(wp2e.mShellId[0], m.mShell2e);
    EXPECT_EQ(wp2e.getPartDisp(1), m.mPart1);
  }
}

using StopMain = mainstatetest::StateMain;

class MineKind : public ::testing::Test {
protected:
  // Replaces the whole kStopSys mask rather than adding to it, so bits from an earlier case cannot
  // leak into the next. The update call comes last so that it works on the new mask; a mask of 0
  // leaves no stop set.
  void setStop(u32 mask) {
    cNoxMainState* state = cNoxMainState::get();
    state->clearStopFlag(0xFFFFFFFFu, cNoxMainState::kStopSys);
    state->setStopFlag(mask, cNoxMainState::kStopSys);
    state->updateStopAndScriptFlags();
  }
  std::unique_ptr<uWpMine> makeMine() {
    auto mine = std::make_unique<tMine>();
    mine->setState(cUnit::kStateActive);
    // The mine starts out active and drawable, so a false isDraw() in a test comes from the stop
    // handling and not from the setup.
    mine->mFlags |= cUnit::kFlagTrans | cUnit::kFlagVisible;
    return mine;
  }
  // Declaration order matters: mScopedClock takes mClock, so the clock must be built first, and
  // the members below are built while it is in place.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  StopMain mMain;
  sFps mFps;
  sParameter mParameter;
};

// Each row gives a stop mask, whether the mine is loose, and the expected hidden and frozen
// results. For example, 0x20000 hides a mine that is not loose but leaves a loose one drawn, and
// neither is frozen. 0x10000000 freezes even a loose mine.
TEST_F(MineKind, StopTestSparesLooseMines) {
  const struct {
    u32 mStop;
    bool mLoose;
    bool mHidden, mFrozen;
  } cases[] = {
      {0x20000, false, true, false},  {0x100000, false, true, false},  {0x20000, true, false, false},
      {0x80000, false, false, false}, {0x10000000, true, false, true}, {0x80000000, false, true, true},
      {0x80000000, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mStop);
    // The attached 0x80000000 row also gets 0x100000, making 0x80100000, and expects both hidden
    // and frozen. The loose row keeps the bare 0x80000000 and expects neither.
    setStop(c.mStop | (c.mStop == 0x80000000 && !c.mLoose ? 0x100000 : 0));
    auto mine = makeMine();
    mine->mbThrown = c.mLoose;
    // checkStop() runs before isDraw() is read, here and after the mask is cleared, so any draw
    // change it makes is already in effect.
    EXPECT_EQ(mine->checkStop(), c.mFrozen);
    EXPECT_EQ(!mine->isDraw(), c.mHidden);
    // With the mask cleared the same mine must run and draw again, so hiding is not permanent.
    setStop(0);
    EXPECT_FALSE(mine->checkStop());
    EXPECT_TRUE(mine->isDraw());
  }
}

TEST_F(MineKind, PickingUpReReadsTheArmingDelayAndStruckMinesStay) {
  // Declared before the mine so that it is destroyed after it and still exists when the mine goes
  // away.
  sAreaHit zones;
  auto mine = makeMine();
  EXPECT_EQ(mine->mArmDelay, 3.0f);
  // Changed after the mine was built with 3.0, so 5.5 can only show up if onGet() reads the
  // parameter again.
  mParameter.mMineArmDelay = 5.5f;
  mine->mbExploded = 1;
  mine->mBlinkTimer = 2.0f;
  mine->mFrameCounter = 40;
  mine->mpTriggerZone = zones.create(0, mine.get());
  ASSERT_NE(mine->mpTriggerZone, nullptr);
  // Counted with the zone already created, so before - 1 means exactly that zone was removed.
  const u32 before = zones.getNum();
  mine->onGet();
  EXPECT_EQ(mine->mArmDelay, 5.5f);
  EXPECT_EQ(mine->mbExploded, 0);
  EXPECT_EQ(mine->mBlinkTimer, 0.0f);
  EXPECT_EQ(mine->mFrameCounter, 0u);
  EXPECT_EQ(mine->mpTriggerZone, nullptr);
  EXPECT_EQ(zones.getNum(), before - 1) << "the old zone is not left behind";
  const u32 routine = mine->mRno;
  // onGet() has already cleared mbExploded, so the unchanged routine is not owed to an exploded
  // mine.
  mine->startHitFall();
  EXPECT_EQ(mine->mRno, routine) << "a struck mine does not fall";
}

TEST_F(MineKind, PreDeletionRemovesTheTriggerZone) {
  sAreaHit zones;
  auto mine = makeMine();
  cAreaHit* zone = zones.create(0, mine.get());
  ASSERT_NE(zone, nullptr);
  mine->mpTriggerZone = zone;
  const u32 before = zones.getNum();
  // Called directly while the mine is still alive, so the cleared pointer can be inspected before
  // the destructor runs.
  mine->preDelete();
  EXPECT_EQ(mine->mpTriggerZone, nullptr);
  EXPECT_EQ(zones.getNum(), before - 1);
}

TEST(RideGunKind, PromptsAndZonesOfEverySlotGoWithTheGun) {
  sAreaHit zones;
  sActionButton prompts;
  auto gun = std::make_unique<uWp2c>();
  const u32 zonesBefore = zones.getNum(), promptsBefore = prompts.getRequestCount();
  for (s32 slot = 0; slot < uWpGunEmpRide::kSlotNum; ++slot) {
    gun->mpUsePrompt[slot] = prompts.entryFromDesc(gun.get(), {});
    gun->mpCallPrompt[slot] = prompts.entryFromDesc(gun.get(), {});
    gun->mpUseZone[slot] = zones.create(0, gun.get());
    ASSERT_NE(gun->mpUsePrompt[slot], nullptr);
    ASSERT_NE(gun->mpUseZone[slot], nullptr);
  }
  gun->mpSharedZone = zones.create(0, gun.get());
  // Two prompts in each of four slots make 8; four slot zones plus the shared one make 5.
  EXPECT_EQ(prompts.getRequestCount(), promptsBefore + 8);
  EXPECT_EQ(zones.getNum(), zonesBefore + 5);
  gun->preDelete();
  EXPECT_EQ(prompts.getRequestCount(), promptsBefore);
  EXPECT_EQ(zones.getNum(), zonesBefore);
  for (s32 slot = 0; slot < uWpGunEmpRide::kSlotNum; ++slot) {
    EXPECT_EQ(gun->mpUsePrompt[slot], nullptr);
    EXPECT_EQ(gun->mpCallPrompt[slot], nullptr);
    EXPECT_EQ(gun->mpUseZone[slot], nullptr);
  }
  EXPECT_EQ(gun->mpSharedZone, nullptr);
  // Reset by hand while both managers are still alive. The pointers were nulled by preDelete(),
  // which is what keeps the destructor from releasing the same prompts and zones again.
  gun.reset();  // the destructor's second release finds nothing left
}

}  // namespace
