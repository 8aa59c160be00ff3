// Enemy 45's weapons and the held weapons' settings: constructor values,
// the club's montage, its damaged look, and how its swing or a player's
// blows shatter it; the pole's steps and its jeep spark; the third weapon's
// strike, break and settling.
#include <gtest/gtest.h>

#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "render/resource/rModelMontage.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

// Enemy 45's effect n, (3, 0, 69, n).
sNoxEffect::EffectKey em45Key(u32 number) {
  // Word 1 is not written here, so the 0 in the tuple rests on the key's own default.
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3;
  key.mWord[2] = 69;
  key.mWord[3] = number;
  return key;
}
// The list files of the effects the tests look for, so that their spawns make units.
void addEm45Lists(effecttest::KeyLists& lists) {
  // A test that counts another effect number has to add it here first, or its count stays 0 even
  // when the weapon does spawn it.
  for (const u32 n : {4u, 35u, 39u, 40u, 43u, 59u, 63u, 64u, 65u}) lists.add(em45Key(n));
}

TEST(HeldWeaponSettings, LifeAndHitGroupsOfEachClass) {
  uWp78 wp78;
  uWp79 wp79;
  uWp7a wp7a;
  uWp60 wp60;
  uWp63 wp63;
  uWp61 wp61;
  const struct {
    const char* mpName;
    uWeapon* mpWeapon;
    s16 mLife;
  } cases[] = {{"uWp78", &wp78, 5200}, {"uWp79", &wp79, 1000}, {"uWp7a", &wp7a, 500},
               {"uWp60", &wp60, 5500}, {"uWp63", &wp63, 7000}, {"uWp61", &wp61, 1500}};
  for (const auto& c : cases) {
    // Life and maximum start equal, so a weapon begins at full life and the damage tests can work
    // from these numbers: the club's half is 5200 / 2 = 2600, and the third weapon breaks after
    // 500 points.
    EXPECT_EQ(c.mpWeapon->mLife, c.mLife) << c.mpName;
    EXPECT_EQ(c.mpWeapon->mLifeMax, c.mLife) << c.mpName;
    EXPECT_EQ(c.mpWeapon->mHitSetGroup[0], 15u) << c.mpName;
    EXPECT_EQ(c.mpWeapon->mHitSetGroup[1], 16u) << c.mpName;
  }
  // For these two weapons -1 means that no effect is held. The club goes back to it when its trail
  // ends.
  EXPECT_EQ(wp78.mEffect, -1);
  EXPECT_EQ(wp79.mEffect, -1);
}

TEST(HeldWeaponSettings, OnlyAMontageIsKeptAndOnlyModesZeroAndOneApply) {
  uWp78 club;
  // With nothing held the request is dropped, not stored for later: the state is still 0 after it.
  club.setMontageMode(1);
  EXPECT_EQ(club.mMontageState, 0) << "no montage held";
  auto* montage = new rModelMontage;
  EXPECT_TRUE(club.setResource(montage, 0));
  EXPECT_EQ(club.mResource.get(), montage);
  club.setMontageMode(1);
  EXPECT_EQ(club.mMontageState, 1);
  // Both refused values are tried while the state is 1, so the check below shows that they are
  // neither stored nor turned into 0.
  club.setMontageMode(2);
  club.setMontageMode(-1);
  EXPECT_EQ(club.mMontageState, 1);
  club.setMontageMode(0);
  EXPECT_EQ(club.mMontageState, 0);
  uWp79 shield;
  EXPECT_TRUE(shield.setResource(montage, 0));
  // One call does two things: it switches the montage to its broken mode and moves the weapon to
  // the step that waits for its motion to end.
  shield.breakMontage();
  EXPECT_EQ(shield.mMontageState, 1);
  EXPECT_EQ(wp_enemy::stateOf(shield), uWp79::kStepBroken) << "the step its active step reads";
  // Both weapons let go of the shared montage first, and the test's own reference from new goes
  // last, so the montage still exists at each release.
  club.mResource.release();
  shield.mResource.release();
  montage->release();
}

// A live club struck by a player, with a sound bank and a held montage.
class Em45Club : public weapontest::WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mBank = new rSoundRequest;
    mMontage = new rModelMontage;
    // The state is set by hand because the tests call moveActive themselves, one call for each
    // frame.
    mClub.setState(cUnit::kStateActive);
    mClub.mSoundResource.set(mBank);
    mClub.setResource(mMontage, 0);
    // The table has to exist before frame runs, which writes the blow into the record that
    // getDmgInfo returns.
    ASSERT_TRUE(mClub.mHit.createTable(2, true));
    mpPlayer = hold(nullptr, weapontest::Holder::kMan);
    addEm45Lists(mLists);
  }
  // The club is a fixture member and outlives this function, so its sound bank and montage are
  // taken from it here, before the fixture drops its own references and the rig is torn down.
  void TearDown() override {
    mClub.mSoundResource.release();
    mClub.mResource.release();
    mMontage->release();
    mBank->release();
    WeaponRig::TearDown();
  }
  // Plays one frame with a blow of the given points. The record is rewritten each time, so a blow
  // does not carry over: frame(0) clears the flag and runs a frame without damage. On a full club
  // frame(2600) leaves 5200 - 2600 = 2600.
  void frame(s32 points) {
    DmgInfo* record = mClub.mHit.getDmgInfo();
    record->Flag = points > 0;
    record->mpAttacker = mpPlayer;
    record->DmgPoint = points;
    mClub.moveActive();
  }
  // Enemy-45 effects spawned at a point.
  u32 spawnsOf(u32 number) const { return u32(effecttest::listedOf(em45Key(number)).size()); }
  effecttest::KeyLists mLists;

  uWp78 mClub;
  uPlayer* mpPlayer = nullptr;
  rSoundRequest* mBank = nullptr;
  rModelMontage* mMontage = nullptr;
};

TEST_F(Em45Club, ShowsItsDamageOnceWhenFirstBelowHalf) {
  // The limit is strict. At 2600 of 5200 the club still looks whole and plays its plain hit sound,
  // request 3. One more point leaves 2599, which turns the montage, plays request 19 and spawns
  // effect 65.
  frame(2600);  // 2,600 left: not below half
  EXPECT_EQ(mSound->mLastSe.mRequest, 3);
  EXPECT_EQ(mClub.mLife, 2600);
  EXPECT_EQ(mClub.mbDamaged, 0);
  frame(1);
  EXPECT_EQ(mClub.mbDamaged, 1);
  EXPECT_EQ(mClub.mMontageState, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 19);
  EXPECT_EQ(spawnsOf(65), 1u);
  // Still below half, but mbDamaged is already set, so the look is not shown a second time.
  frame(100);
  EXPECT_EQ(spawnsOf(65), 1u);
  EXPECT_EQ(mClub.mbEraseRequest, 0);
}

TEST_F(Em45Club, BrokenItShattersOnlyWhileSwinging) {
  // 6000 is more than the full 5200, so a single blow passes both the half mark and zero. The
  // break takes precedence, and effect 65 is not spawned.
  frame(6000);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "a club at rest is not erased by its break";
  EXPECT_EQ(spawnsOf(65), 0u) << "no damaged look when destroyed";
  // The first blow used up the life, so a little is put back. 10 - 20 is below zero, and the club
  // breaks again, this time with its swing flag up.
  mClub.mLife = 10;
  mClub.mbAttack = 1;
  frame(20);
  EXPECT_EQ(mClub.mbEraseRequest, 1);
  EXPECT_EQ(spawnsOf(64), 1u);
  EXPECT_EQ(mSound->mLastSe.mRequest, 15);
}

TEST_F(Em45Club, ASwingThatStrikesALiveUnitErasesItThatFrame) {
  mClub.mbAttack = 1;
  uPawn* struck = enemy();
  // Mode 3 comes first, while nothing has been spawned, so the totals of 2 further down also show
  // that this frame added no effect.
  struck->setMode(3);
  mClub.mHit.mpVictim = struck;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "a unit in state 3 is not alive";
  for (u8 state : {1, 2}) {
    // The request stays set once made. Clearing it by hand lets the check below speak for this
    // frame alone.
    mClub.mbEraseRequest = 0;
    struck->setMode(state);
    frame(0);
    EXPECT_EQ(mClub.mbEraseRequest, 1) << int(state);
  }
  // One strike effect, 40, and one shatter effect, 64, for each of the two live modes.
  EXPECT_EQ(spawnsOf(40), 2u);
  EXPECT_EQ(spawnsOf(64), 2u);
  // Without the swing, a struck unit does nothing.
  mClub.mbAttack = 0;
  // The struck unit is still the victim and still in mode 2, so the lowered swing flag is the one
  // thing that differs from the frames that erased the club.
  mClub.mbEraseRequest = 0;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0);
}

TEST_F(Em45Club, AFlightThatTouchesTheFloorShattersIt) {
  // Contact bit 0x1 alone does nothing. The club shatters on it once mbFlightContact is set as
  // well.
  mClub.mContactWord = 0x1;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "flight contact not set";
  mClub.mbFlightContact = 1;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 1);
}

// The game's main state with only its status word in use.
struct ClubMainState : cNoxMainState {
  ClubMainState() : cNoxMainState(sMain::get()) {}
};

TEST_F(Em45Club, TheMainSystemsEraseBitTakesASwingingClub) {
  ClubMainState main;
  // The bit stays up through both frames below. What changes between them is the swing flag, so
  // neither condition is enough alone.
  main.mStatusFlag = 0x200;
  // The trail is put on the club by hand, without a throw, and its handle is stored where the club
  // keeps it. The handle is also kept in a local, because mEffect is back at -1 by the time the
  // test asks whether the effect has ended.
  const s32 trail = mEffects->spawnOnUnit(em45Key(43), &mClub, -1, ZeVector3(0, 0, 0), 4, sNoxEffect::SpawnParam());
  ASSERT_GT(trail, 0);
  mClub.mEffect = trail;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "at rest it stays";
  mClub.mbAttack = 1;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 1);
  EXPECT_EQ(mClub.mEffect, -1);
  EXPECT_FALSE(listedHandle(trail)) << "its trail ends";
}

TEST_F(Em45Club, ItsMotionEventSparksOnceWhenItRises) {
  uModel::Motion& layer = mClub.mMotion[0];
  // An event counts as risen when its bit is set in mSequence and clear in mPrevSequence. Copying
  // the word across below makes the second frame look like one in which the event was already up.
  layer.mSequence[0] = 0x4000000;
  frame(0);
  EXPECT_EQ(spawnsOf(63), 1u);
  EXPECT_EQ(mSound->mLastSe.mRequest, 10);
  layer.mPrevSequence[0] = layer.mSequence[0];
  frame(0);
  EXPECT_EQ(spawnsOf(63), 1u) << "held, not newly set";
}

TEST_F(Em45Club, ThrownStraightAtItsOwnPointElseFlungUpTowardTheTarget) {
  mClub.mWorldMat.m[3] = ZeVector4(100, 0, 0, 1);
  // The target equals the club's world position, so the offset is zero and gives no direction to
  // scale. The throw then takes mode 1 with the angle passed in, and no trail is spawned.
  mClub.throwToward({100, 0, 0}, 0.4f, {1, 2, 3});
  EXPECT_EQ(mClub.mbAttack, 1);
  EXPECT_EQ(mClub.mThrow.mMode, 1);
  EXPECT_EQ(mClub.mThrow.mThrowAng, 0.4f);
  EXPECT_TRUE(effecttest::listed().empty());

  uPawn* holder = enemy();
  mClub.setParent(holder, -1);
  // The world position is written again after the attach, so the throw starts from a known point
  // whatever setParent did to the matrix.
  mClub.mWorldMat.m[3] = ZeVector4(100, 0, 0, 1);
  mClub.throwToward({400, -300, 400}, 0.4f, {1, 2, 3});
  EXPECT_EQ(mClub.mThrow.mMode, 0);
  // (300, -300 + 300, 400) scaled to 1000.
  EXPECT_NEAR(mClub.mThrow.mMoveSpd.x, 600.0f, 1e-3f);
  // The height gets 300 added before scaling: -300 - 0 + 300 = 0. The offset (300, 0, 400) is 500
  // long, so reaching 1000 doubles it to (600, 0, 800).
  EXPECT_NEAR(mClub.mThrow.mMoveSpd.y, 0.0f, 1e-3f);
  EXPECT_NEAR(mClub.mThrow.mMoveSpd.z, 800.0f, 1e-3f);
  EXPECT_EQ(mClub.mThrow.mRollSpd.y, 2.0f);
  EXPECT_EQ(mClub.getParent(), nullptr);
  // Once detached, the club has to stand by its own position, so the world x of 100 is carried
  // into mPos.
  EXPECT_EQ(mClub.mPos.x, 100.0f);
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(effecttest::listedOf(em45Key(43)).size(), 1u) << "the trail";
  EXPECT_NE(mClub.mEffect, -1);
  // The handle is dropped by hand, so the club goes into teardown without one.
  mClub.mEffect = -1;
}

// Enemy 45's pole and third weapon, live and active, with a hit set.
class Em45Weapons : public weapontest::WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    for (uWeapon* w : {static_cast<uWeapon*>(&mPole), static_cast<uWeapon*>(&mThird)}) {
      w->setState(cUnit::kStateActive);
      ASSERT_TRUE(w->mHit.createTable(6, true));
    }
    mpPlayer = hold(nullptr, weapontest::Holder::kMan);
    addEm45Lists(mLists);
  }
  // Enemy-45 effects spawned at a point.
  u32 spawnsOf(u32 number) const { return u32(effecttest::listedOf(em45Key(number)).size()); }
  effecttest::KeyLists mLists;

  // Raises the end flag and leaves the other state bits alone. Steps that wait for a motion to
  // finish read this flag, and the tests set it themselves instead of playing a motion through.
  static void endMotion(uWeapon& w) { w.mMotion[0].mState |= uModel::Motion::kStateReachedEnd; }
  uWp79 mPole;
  uWp7a mThird;
  uPlayer* mpPlayer = nullptr;
};

TEST_F(Em45Weapons, ThePoleSwingsWhileItsAttackFlagIsUpAndItsBrokenOrPlantedStepsErase) {
  // The flag stays up for two frames but gives one effect, because mbEffectOn records that it is
  // already running. Lowering the flag ends the effect and clears mbEffectOn.
  mPole.mbAttack = 1;
  mPole.moveActive();
  mPole.moveActive();
  EXPECT_EQ(spawnsOf(4), 1u) << "once, kept";
  EXPECT_EQ(mPole.mbEffectOn, 1);
  const s32 swing = mPole.mEffect;
  mPole.mbAttack = 0;
  mPole.moveActive();
  EXPECT_EQ(mPole.mbEffectOn, 0);
  EXPECT_FALSE(listedHandle(swing)) << "the swing ends";
  EXPECT_EQ(mPole.mbEraseRequest, 0) << "carried, it stays";

  uPawn* holder = enemy();
  mPole.setParent(holder, -1);
  mPole.breakMontage();
  mPole.moveActive();
  EXPECT_EQ(mPole.getParent(), holder) << "broken, it waits for its motion";
  // The break happens in two stages: the step changes at once, but the pole stays in its holder's
  // hand until the motion ends, and then the detach and the erase request come in the same frame.
  endMotion(mPole);
  mPole.moveActive();
  EXPECT_EQ(mPole.getParent(), nullptr);
  EXPECT_EQ(mPole.mbEraseRequest, 1);

  // A fresh pole, because the first one is already in its broken step with its erase request set.
  uWp79 planted;
  planted.setState(cUnit::kStateActive);
  planted.setParent(holder, -1);
  planted.releaseToGround();
  EXPECT_EQ(wp_enemy::stateOf(planted), uWp79::kStepPlanted);
  planted.mMotion[0].mSequence[0] = 0x4000000;
  planted.moveActive();
  planted.mMotion[0].mPrevSequence[0] = 0x4000000;
  planted.moveActive();
  EXPECT_EQ(spawnsOf(59), 1u) << "the spark as the event rises, once";
  EXPECT_EQ(planted.mbEraseRequest, 0);
  endMotion(planted);
  planted.moveActive();
  EXPECT_EQ(planted.mbEraseRequest, 1);
}

TEST_F(Em45Weapons, ThePoleSparksWhereItTouchesAJeepInEveryStep) {
  uOmJeep jeep;
  jeep.setState(cUnit::kStateActive);
  jeep.setMode(1);
  mPole.mHit.mpVictim = &jeep;
  // The spark is placed from the translation row of the world matrix. mPos is not set here, so
  // using it would not give (10, 20, 30).
  mPole.mWorldMat.m[3] = ZeVector4(10, 20, 30, 1);
  // The contact stays in place for all three frames, so one spark for each step makes 3.
  for (u8 step : {uWp79::kStepCarried, uWp79::kStepBroken, uWp79::kStepPlanted}) {
    wp_enemy::setStateOf(mPole, step);
    mPole.moveActive();
  }
  ASSERT_EQ(spawnsOf(39), 3u);
  EXPECT_EQ(effecttest::listedOf(em45Key(39)).back()->mPlacePos, ZeVector3(10, 20, 30));
  // The two conditions are broken one at a time: first a jeep in mode 3, then a unit in the
  // accepted mode 2 that is no jeep. Neither adds a spark.
  jeep.setMode(3);
  mPole.moveActive();
  uPawn* other = enemy();
  other->setMode(2);
  mPole.mHit.mpVictim = other;
  mPole.moveActive();
  EXPECT_EQ(spawnsOf(39), 3u) << "a contact of kind 1 or 2, with a jeep only";
}

TEST_F(Em45Weapons, TheThirdWeaponStrikesBreaksUnderBlowsAndGoesOnceSettled) {
  // Its strike on a live unit: the strike effect there, and it goes.
  uPawn* struck = enemy();
  struck->setMode(2);
  mThird.mbAttack = 1;
  mThird.mHit.mpVictim = struck;
  mThird.moveActive();
  EXPECT_EQ(spawnsOf(35), 1u);
  EXPECT_EQ(mThird.mbEraseRequest, 1);

  // A player's blows: the break once its life is gone.
  uWp7a broken;
  // A second weapon, since the first already has its erase request set by the strike.
  broken.setState(cUnit::kStateActive);
  ASSERT_TRUE(broken.mHit.createTable(6, true));
  auto* common = new rCommonEffect;
  const rEffectList* breakSet = commoneffecttest::addEffectList(*common, 2, 0);
  broken.mCommonEffectResource.set(common);
  // The test gives up its own reference as soon as the weapon has the resource, so from here the
  // weapon's hold keeps it.
  common->release();
  uPawn* holder = enemy();
  broken.setParent(holder, -1);
  broken.mWorldMat.m[3] = ZeVector4(5, 60, 7, 1);
  DmgInfo* record = broken.mHit.getDmgInfo();
  record->Flag = true;
  record->mpAttacker = mpPlayer;
  // The record is not cleared between frames, so the same blow lands in each one: 500, 300, 100,
  // then -100. The break therefore comes in the third frame.
  record->DmgPoint = 200;
  broken.moveActive();
  EXPECT_EQ(wp_enemy::stateOf(broken), uWp7a::kStepLive) << "300 of 500 left";
  broken.moveActive();
  broken.moveActive();
  ASSERT_EQ(wp_enemy::stateOf(broken), uWp7a::kStepBroken);
  EXPECT_EQ(broken.getParent(), nullptr);
  // The matrix translation set above becomes the weapon's own position as it leaves its parent.
  EXPECT_EQ(broken.mPos, ZeVector3(5, 60, 7)) << "left where it broke";
  EXPECT_FALSE(broken.isDraw());
  const std::vector<uNoxEffect*> breaking = effecttest::playing(breakSet);
  ASSERT_EQ(breaking.size(), 1u);
  EXPECT_EQ(breaking[0]->mGeneratorMask[1], 0x10000000u) << "the surface word selects the generators";
  for (s32 n = 0; n < 2; ++n) broken.moveActive();
  EXPECT_EQ(broken.mbEraseRequest, 0);
  broken.moveActive();
  EXPECT_EQ(broken.mbEraseRequest, 1) << "the third frame after its break";

  // Loose above the floor: it settles, level, on the ground, then goes with its motion.
  uWp7a loose;
  loose.setState(cUnit::kStateActive);
  // The floor is at height 0, so 30 is within the 40 that the weapon looks down, and it is set on
  // the ground in its first frame.
  loose.mPos = {40, 30, 40};
  loose.setAngle(ZeVector3(0.4f, 1.0f, 0.2f));
  // The yaw is read back from the unit before the frame, so the comparison is with what it really
  // held and not with the 1.0 passed in.
  const f32 yaw = loose.getAngleY();
  loose.moveActive();
  ASSERT_EQ(loose.mbSettled, 1);
  EXPECT_EQ(loose.mPos, ZeVector3(40, 0, 40));
  EXPECT_NEAR(loose.getAngle().x, 0.0f, 1e-5f);
  EXPECT_NEAR(loose.getAngle().z, 0.0f, 1e-5f);
  EXPECT_NEAR(loose.getAngleY(), yaw, 1e-5f) << "only its yaw kept";
  EXPECT_EQ(loose.mActionNo, uItem::kActWait);
  loose.moveActive();
  EXPECT_EQ(loose.mbEraseRequest, 0);
  // Settling does not erase the weapon by itself. The frame before this shows it staying until its
  // motion ends.
  endMotion(loose);
  loose.moveActive();
  EXPECT_EQ(loose.mbEraseRequest, 1);

  uWp7a high;
  high.setState(cUnit::kStateActive);
  high.mPos = {40, 300, 40};
  high.moveActive();
  EXPECT_EQ(high.mbSettled, 0) << "nothing within 40 below it";
}

}  // namespace
