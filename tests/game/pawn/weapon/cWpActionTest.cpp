// The weapon actions: bind, the starts and moves of every row, the cartridge
// frame, the reload speed, the mounted guns' layers, the launcher loads and
// fire-and-erase.
#include "game/pawn/weapon/cWpAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCartridge.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using namespace weapontest;

// Fixture that drives the actions by hand. A test takes an action from the weapon's table, starts
// it, and calls move itself. Nothing here steps the motions, so the frame and end bit a move sees
// are the ones the test wrote beforehand.
class WeaponAction : public WeaponRig {
protected:
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. A missing row
  // is reported under its number and comes back as null.
  cAction* start(uWeapon* weapon, s32 no) {
    cAction* action = weapon->getAction(no);
    EXPECT_NE(action, nullptr) << no;
    if (action) action->start();
    return action;
  }
  // Puts layer 0 at a frame and marks its end as the motion step would.
  static void at(uWeapon* weapon, f32 frame, bool end = false, u32 layer = 0) {
    uModel::Motion& m = weapon->mMotion[layer];
    m.mFrame = frame;
    // Only the end bit changes and the layer's other state bits stay. The cast is needed because
    // the bit operations widen the value to int.
    m.mState = end ? u16(m.mState | uModel::Motion::kStateReachedEnd) : u16(m.mState & ~uModel::Motion::kStateReachedEnd);
  }
  // Gives the player a current weapon entry of the id at a reload level.
  static cItem* equip(uPlayer* player, u32 id, u8 reloadLevel = 0) {
    // The entry is slot 0 of the player's own item manager, so the returned pointer lives only as
    // long as the player.
    cItem& entry = player->mItemManager.mItem[0];
    entry.Id = id;
    entry.Alive = true;
    entry.EquipType = 1;
    // The level picks the column of the weapon's level row: level 2 reads mReloadSpeed.mD[2] in
    // the reload speed test.
    entry.mLevel[cItem::kLvReloadSpeed] = reloadLevel;
    return &entry;
  }
};

TEST_F(WeaponAction, BindClearsStepAndStatusAndNeedsAWeapon) {
  uWeapon* weapon = make(0x101);
  cAction* action = weapon->getAction(uWeapon::kActReadyLoop);
  // The first and last step bytes tested and the status are dirtied first, so the zeros found
  // below can only come from start.
  action->mStep[0] = 3;
  action->mStep[3] = 9;
  weapon->mActStatus = 0x30000000;
  action->start();
  for (u8 b : action->mStep) EXPECT_EQ(b, 0);
  EXPECT_EQ(weapon->mActStatus, 0u);
  EXPECT_EQ(weapon->mMotion[0].mMotionNo, 14);

  // Owned by a unit that is no weapon: nothing at all.
  uPlayer* player = hold(nullptr, Holder::kMan);
  // This action stands outside any weapon's table and its owner is a player. The start, move and
  // end must all pass without a weapon and leave the player's layer 0 empty.
  cWpAction_wp_act_ready_loop stray;
  stray.setOwner(player);
  stray.start();
  stray.move();
  stray.end();
  EXPECT_EQ(stray.getWeapon(), nullptr);
  EXPECT_EQ(player->mMotion[0].mMotionNo, uModel::kNoMotion);

  // The torch rows neither bind nor play.
  for (s32 no : {uWeapon::kActLightGet, uWeapon::kActLightPut, uWeapon::kActLightDrop}) {
    // Set again for each row because the weapon is shared. The rows above had this status cleared
    // by their start, so its survival here shows that these rows skip the bind.
    weapon->mActStatus = 0x30000000;
    cAction* light = start(weapon, no);
    light->move();
    EXPECT_EQ(weapon->mActStatus, 0x30000000u);
    EXPECT_EQ(static_cast<cWpAction*>(light)->getWeapon(), nullptr);
  }
}

// Checks the motion, blend-in frames, start frame and low attribute byte that each start leaves on
// layer 0. The same action can differ by weapon: kActWeaponChangeReady enters motion 10 at frame
// 10 on 0x10F, but leaves motion 2 at frame 0 on 0x101.
TEST_F(WeaponAction, StartsOfThePlainRows) {
  const struct {
    u32 mId;
    s32 mAction;
    u32 mMotion;  // kNoMotion: the running motion is left alone
    f32 mBlend;
    f32 mFrame;
    u16 mAttr;
  } cases[] = {
      {0x101, uWeapon::kActWpWait, 0, 10.0f, 0.0f, 4},          {0x101, uWeapon::kActReadyBegin, 10, 10.0f, 0.0f, 4},
      {0x101, uWeapon::kActReadyBeginRestart, 10, 0.0f, 8.0f, 4}, {0x101, uWeapon::kActReadyEnd, 12, 10.0f, 0.0f, 4},
      {0x101, uWeapon::kActWpThrow, 0, 10.0f, 0.0f, 4},         {0x101, uWeapon::kActBomb, 0, 10.0f, 0.0f, 4},
      {0x10F, uWeapon::kActWeaponChangeReady, 10, 0.0f, 10.0f, 4}, {0x10F, uWeapon::kActWallStickReady, 10, 0.0f, 10.0f, 4},
      {0x101, uWeapon::kActWeaponChangeReady, 2, 0.0f, 0.0f, 0}, {0x101, uWeapon::kActWallStickReady, 2, 0.0f, 0.0f, 0},
      {0x101, uWeapon::kActKnifeHandRev, 40, 10.0f, 0.0f, 0},   {0x101, uWeapon::kActHalloranWait, 40, 10.0f, 0.0f, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << std::dec << " action " << c.mAction);
    uWeapon* weapon = make(c.mId);
    // The two rows that expect 2, 0, 0, 0 expect exactly what is played here, so a start that
    // replaced the motion or its frame would show.
    weapon->playMotion(2, 0.0f, 0.0f, 1.0f, 0);  // what runs before
    weapon->mMotion[1].mBlend = weapon->mMotion[2].mBlend = 0.5f;
    start(weapon, c.mAction);
    const uModel::Motion& m = weapon->mMotion[0];
    EXPECT_EQ(m.mMotionNo, c.mMotion);
    EXPECT_EQ(m.mInterFrame, c.mBlend);
    EXPECT_EQ(m.mFrame, c.mFrame);
    EXPECT_EQ(m.mAttr & 0xFF, c.mAttr);
  }
}

// While motion 44 runs, start only marks the action as deferred. Each move then looks for the end
// of that motion, and the one that finds it plays the action's own motion and sets the step back
// to 0.
TEST_F(WeaponAction, TheRideGunFinishesItsClosingMotionFirst) {
  for (s32 no : {uWeapon::kActWpWait, uWeapon::kActGunEmpReadyLoop}) {
    SCOPED_TRACE(no);
    uWeapon* weapon = make(0x12C);
    weapon->playMotion(44, 0.0f, 0.0f, 1.0f, 0);
    cAction* action = start(weapon, no);
    EXPECT_EQ(action->mStep[0], cWpAction::kStepDeferred);
    EXPECT_EQ(weapon->mMotion[0].mMotionNo, 44);
    action->move();
    EXPECT_EQ(weapon->mMotion[0].mMotionNo, 44);
    // The end bit is what releases the deferred start. The wait then plays motion 0 and the ready
    // loop motion 41.
    at(weapon, 23.0f, true);
    action->move();
    EXPECT_EQ(action->mStep[0], 0);
    EXPECT_EQ(weapon->mMotion[0].mMotionNo, no == uWeapon::kActWpWait ? 0 : 41);
  }
}

TEST_F(WeaponAction, OneCartridgePerFireActionAtTheFrame) {
  mObjects->getCartridgeMgr().create();
  auto* row = const_cast<sParameter::WEAPON_INFO_STRUCT*>(sParameter::findWeaponInfo(0x103));
  // The row is changed in place through the const_cast, so this copy has to be written back before
  // the test ends.
  const sParameter::WEAPON_INFO_STRUCT saved = *row;
  row->mCartOmId = 0x43;
  row->mFrameCart = 4.0f;
  uWeapon* weapon = make(0x103);
  hold(weapon, Holder::kMan);
  cAction* fire = start(weapon, uWeapon::kActFire);
  EXPECT_EQ(weapon->mMotion[0].mMotionNo, 2);
  // Counts the flying cases over the whole pool, skipping empty references. The count is a running
  // total here, so a second case from the same fire action would raise it.
  auto launched = [&] {
    u32 n = 0;
    for (const auto& ref : mObjects->getCartridgeMgr().mpCase)
      if (ref.get()) n += ref.get()->mFlying;
    return n;
  };
  // The launch frame is 4.0: frame 3.9 gives no case and 4.5 gives one. The last start below sits
  // at exactly 4.0 and still launches, so the limit itself counts.
  at(weapon, 3.9f);
  fire->move();
  EXPECT_EQ(launched(), 0u);
  at(weapon, 4.5f);
  fire->move();
  EXPECT_EQ(launched(), 1u);
  // Going back to frame 0 and past 4.0 again must not launch a second case. The limit is one per
  // start, not one per round of the motion.
  at(weapon, 0.0f);  // the motion came round again
  fire->move();
  at(weapon, 6.0f);
  fire->move();
  EXPECT_EQ(launched(), 1u);
  start(weapon, uWeapon::kActFire);  // a new fire action, a new case
  at(weapon, 4.0f);
  fire->move();
  EXPECT_EQ(launched(), 2u);
  *row = saved;
  mObjects->getCartridgeMgr().killAll();
}

TEST_F(WeaponAction, FireMotionsOfTheBowAndOfHerSecondGun) {
  uWeapon* bow = make(0x10F);
  uPlayer* archer = hold(bow, Holder::kMan);
  cAction* draw = start(bow, uWeapon::kActFire);
  EXPECT_EQ(bow->mMotion[0].mMotionNo, 47);
  EXPECT_EQ(bow->mMotion[1].mMotionNo, 48);
  EXPECT_EQ(bow->mMotion[2].mMotionNo, 46);
  // The string follows the archer's blend every frame.
  archer->mMotion[0].mBlend = 0.25f;
  // Three different blends, so that a layer copied from the wrong one would be noticed. All are
  // exact in binary, which allows the plain equality checks below.
  archer->mMotion[1].mBlend = 0.5f;
  archer->mMotion[2].mBlend = 0.75f;
  draw->move();
  EXPECT_EQ(bow->mMotion[0].mBlend, 0.25f);
  EXPECT_EQ(bow->mMotion[1].mBlend, 0.5f);
  EXPECT_EQ(bow->mMotion[2].mBlend, 0.75f);

  const struct {
    Holder mHolder;
    u32 mEntry;
    u32 mWant;
  } cases[] = {{Holder::kWoman, 0x11C, 41}, {Holder::kWoman, 0x103, 2}, {Holder::kMan, 0x11C, 2}, {Holder::kLeft, 0x11C, 2}};
  // The unit is 0x11C in every case and only the holder and entry vary. Motion 41 needs both
  // kWoman and an entry of 0x11C; changing either one gives motion 2.
  for (const auto& c : cases) {
    uWeapon* gun = make(0x11C);
    equip(hold(gun, c.mHolder), c.mEntry);
    start(gun, uWeapon::kActFire);
    EXPECT_EQ(gun->mMotion[0].mMotionNo, c.mWant);
  }
}

// The speed is one over the factor: 0.8 gives 1.25 and 0.5 gives 2. Zero, negative, infinite and
// NaN factors fall back to speed 1; inverted as they are, they would give an endless, backward,
// frozen or undefined motion.
TEST_F(WeaponAction, ReloadSpeedIsTheInverseOfTheLevelFactor) {
  auto* level = const_cast<sParameter::WEAPON_LEVEL_STRUCT*>(sParameter::findWeaponLevel(0x103));
  const sParameter::WEAPON_LEVEL_STRUCT saved = *level;
  const f32 factors[] = {0.8f, 0.5f, 0.0f, -1.0f, std::numeric_limits<f32>::infinity(),
                         std::numeric_limits<f32>::quiet_NaN()};
  const f32 speeds[] = {1.25f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  for (u32 i = 0; i < std::size(factors); ++i) {
    SCOPED_TRACE(factors[i]);
    // Column 2 is written because the entry below is equipped at reload level 2.
    level->mReloadSpeed.mD[2] = factors[i];
    uWeapon* weapon = make(0x103);
    equip(hold(weapon, Holder::kMan), 0x103, 2);
    start(weapon, uWeapon::kActReload);
    EXPECT_EQ(weapon->mMotion[0].mMotionNo, 4);
    EXPECT_FLOAT_EQ(weapon->mMotion[0].mSpeed, speeds[i]);
  }
  *level = saved;
  // Without a player or entry: motion 4 at speed 1.
  uWeapon* loose = make(0x103);
  start(loose, uWeapon::kActReload);
  EXPECT_EQ(loose->mMotion[0].mSpeed, 1.0f);
  EXPECT_EQ(loose->mMotion[0].mMotionNo, 4);
}

// The unit stays 0x103 throughout, so the id of the player's entry decides the motion: 40 for the
// first six ids, 4 for 0x101. The reload effect comes with every one of them.
TEST_F(WeaponAction, HerReloadMotionForSixEntriesAndTheReloadEffects) {
  rCommonEffect* common = new rCommonEffect;
  const rEffectList* smoke = commoneffecttest::addEffectList(*common, 9, 0);
  for (u32 id : {0x103u, 0x10Cu, 0x113u, 0x116u, 0x11Bu, 0x11Cu, 0x101u}) {
    SCOPED_TRACE(id);
    // Clears the effects of the previous pass, so that the single spawn asserted below belongs to
    // this reload.
    mEffects->killAllEffects();
    uWeapon* weapon = make(0x103);
    weapon->mCommonEffectResource.set(common);
    equip(hold(weapon, Holder::kWoman), id);
    start(weapon, uWeapon::kActReload);
    EXPECT_EQ(weapon->mMotion[0].mMotionNo, id == 0x101u ? 4 : 40);
    const std::vector<uNoxEffect*> spawns = effecttest::listed();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->getEffectList(), smoke);
  }
  common->release();
}

TEST_F(WeaponAction, MountedGunLayersFollowHolderAndBarrel) {
  uWeapon* gun = make(0x12F);
  uPlayer* rider = hold(gun, Holder::kMan);
  cAction* ready = start(gun, uWeapon::kActGunEmpReadyLoop);
  EXPECT_EQ(gun->mMotion[0].mMotionNo, 41);
  EXPECT_EQ(gun->mMotion[1].mMotionNo, 42);
  EXPECT_EQ(gun->mMotion[2].mMotionNo, 40);
  EXPECT_EQ(gun->mMotion[3].mMotionNo, 46);
  EXPECT_EQ(gun->mMotion[3].mBlend, 0.0f);
  rider->mMotion[1].mBlend = 0.4f;
  // Layer 3 blends by barrel speed over the top speed of 20: 5 gives 0.25, while 30 would give 1.5
  // and is held at 1.
  gun->RotSpd = 5.0f;
  ready->move();
  EXPECT_EQ(gun->mMotion[1].mBlend, 0.4f);
  EXPECT_FLOAT_EQ(gun->mMotion[3].mBlend, 0.25f);
  gun->RotSpd = 30.0f;
  ready->move();
  EXPECT_EQ(gun->mMotion[3].mBlend, 1.0f);
  // The end must empty layer 3 as well as zero its blend, or the barrel layer would outlive the
  // action.
  ready->end();
  EXPECT_EQ(gun->mMotion[3].mMotionNo, uModel::kNoMotion);
  EXPECT_EQ(gun->mMotion[3].mBlend, 0.0f);

  // A rider holding still stops the gun's layers.
  rider->mState = 0x1;
  // No move follows before the check, so the start itself has to set speed 0 on all four layers.
  start(gun, uWeapon::kActGunEmpReadyLoop);
  for (u32 n = 0; n < 4; ++n) EXPECT_EQ(gun->mMotion[n].mSpeed, 0.0f);

  cAction* fire = start(gun, uWeapon::kActGunEmpFire);
  EXPECT_EQ(gun->mMotion[0].mMotionNo, 44);
  EXPECT_EQ(gun->mMotion[1].mMotionNo, 45);
  EXPECT_EQ(gun->mMotion[2].mMotionNo, 43);
  // For a player's gun, the move that finds the end of the fire motion plays it again from frame
  // 0.
  at(gun, 23.0f, true);
  fire->move();
  EXPECT_EQ(gun->mMotion[0].mFrame, 0.0f);  // restarted
  fire->end();
  EXPECT_EQ(gun->mMotion[3].mMotionNo, uModel::kNoMotion);

  // Another gun keeps its fourth layer; a holder that is neither player nor uEm10 moves nothing.
  uWeapon* jeep = make(0x12C);
  // The parent is set directly because hold makes players only. With this holder the same move
  // leaves the ended motion at frame 23.
  jeep->setParentWork(enemy());
  cAction* jeepFire = start(jeep, uWeapon::kActGunEmpFire);
  EXPECT_EQ(jeep->mMotion[3].mMotionNo, uModel::kNoMotion);
  at(jeep, 23.0f, true);
  jeepFire->move();
  EXPECT_EQ(jeep->mMotion[0].mFrame, 23.0f);
}

// One motion serves both halves of a load. The first half stops and holds at frame 22, the second
// resumes at frame 24 and runs to the end, and each reports through the status.
TEST_F(WeaponAction, LauncherLoadCutsAndReportsOnce) {
  const struct {
    Holder mHolder;
    s32 mFirst;
    s32 mSecond;
    u32 mMotion;
  } cases[] = {{Holder::kMan, uWeapon::kActLoadFirst, uWeapon::kActLoadSecond, 50},
               {Holder::kLeft, uWeapon::kActLoadFirst, uWeapon::kActLoadSecond, 51},
               {Holder::kMan, uWeapon::kActLoadGroundFirst, uWeapon::kActLoadGroundSecond, 54},
               {Holder::kLeft, uWeapon::kActLoadGroundFirst, uWeapon::kActLoadGroundSecond, 55}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mMotion);
    uWeapon* launcher = make(0x10D);
    hold(launcher, c.mHolder);
    cAction* first = start(launcher, c.mFirst);
    EXPECT_EQ(launcher->mMotion[0].mMotionNo, c.mMotion);
    EXPECT_EQ(launcher->mMotion[0].mAttr & 0xFF, 0);
    // Just below the cut nothing is reported; at exactly 22.0 the move reports, sets the hold bit
    // and goes to step 1.
    at(launcher, 21.9f);
    first->move();
    EXPECT_EQ(launcher->mActStatus, 0u);
    at(launcher, 22.0f);
    first->move();
    EXPECT_EQ(launcher->mActStatus, 0x30000000u);
    EXPECT_TRUE(launcher->mMotion[0].mAttr & uWeapon::kMotionHold);
    EXPECT_EQ(first->mStep[0], 1);

    // The first half left its report in the status, so the zero checked after the next move also
    // shows that this start cleared it.
    cAction* second = start(launcher, c.mSecond);
    EXPECT_EQ(launcher->mMotion[0].mMotionNo, c.mMotion);
    EXPECT_EQ(launcher->mMotion[0].mFrame, 24.0f);
    second->move();
    EXPECT_EQ(launcher->mActStatus, 0u);
    at(launcher, 47.0f, true);
    second->move();
    EXPECT_EQ(launcher->mActStatus, 0x30000000u);
    // Cleared by hand, since a second report would write the same value and go unseen.
    launcher->mActStatus = 0;
    second->move();
    EXPECT_EQ(launcher->mActStatus, 0u);  // once
  }
  // Without a player nothing plays.
  uWeapon* loose = make(0x10D);
  start(loose, uWeapon::kActLoadFirst);
  EXPECT_EQ(loose->mMotion[0].mMotionNo, uModel::kNoMotion);
}

TEST_F(WeaponAction, TheBaseMoveReportsTheEndOfTheMotion) {
  uWeapon* weapon = make(0x10D);
  hold(weapon, Holder::kLeft);
  cAction* coop = start(weapon, uWeapon::kActCoopLoad);
  EXPECT_EQ(weapon->mMotion[0].mMotionNo, 53);
  coop->move();
  EXPECT_EQ(weapon->mActStatus, 0u);
  // The status stays 0 until the motion is marked as ended, so whoever waits on it is not released
  // early.
  at(weapon, 35.0f, true);
  coop->move();
  EXPECT_EQ(weapon->mActStatus, 0x30000000u);
}

TEST_F(WeaponAction, FireAndEraseHidesAndErasesAfterItsTime) {
  // One move counts as one second, which makes the waiting time a number of moves.
  setFrameSec(1.0f);
  uWeapon* weapon = make(0x101);
  cAction* action = start(weapon, uWeapon::kActFireErase);
  EXPECT_FALSE(weapon->isDraw());
  action->move();  // step 0: the idle motion once
  EXPECT_EQ(weapon->mMotion[0].mMotionNo, 0);
  // After the step 0 move, fourteen more pass without a request; the fifteenth makes it and goes
  // to step 2.
  for (int i = 0; i < 14; ++i) action->move();
  EXPECT_EQ(weapon->mbEraseRequest, 0);
  action->move();  // 15 s
  EXPECT_EQ(weapon->mbEraseRequest, 1);
  EXPECT_EQ(action->mStep[0], 2);

  uWeapon* early = make(0x101);
  cAction* cut = start(early, uWeapon::kActFireErase);
  cut->move();
  // Ending the action before its time must request the erase too, or the hidden weapon would stay
  // behind.
  cut->end();
  EXPECT_EQ(early->mbEraseRequest, 1);
}

}  // namespace
