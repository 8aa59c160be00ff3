// Enemy 45's weapons and the held weapons' settings: constructor values,
// the club's montage, its damaged look, and how its swing or a player's
// blows shatter it.
#include <gtest/gtest.h>

#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "render/resource/rModelMontage.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace {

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
    EXPECT_EQ(c.mpWeapon->mLife, c.mLife) << c.mpName;
    EXPECT_EQ(c.mpWeapon->mLifeMax, c.mLife) << c.mpName;
    EXPECT_EQ(c.mpWeapon->mHitSetGroup[0], 15u) << c.mpName;
    EXPECT_EQ(c.mpWeapon->mHitSetGroup[1], 16u) << c.mpName;
  }
  EXPECT_EQ(wp78.mEffect, -1);
  EXPECT_EQ(wp79.mOwnWord, -1);
}

TEST(HeldWeaponSettings, OnlyAMontageIsKeptAndOnlyModesZeroAndOneApply) {
  uWp78 club;
  club.setMontageMode(1);
  EXPECT_EQ(club.mMontageState, 0) << "no montage held";
  auto* montage = new rModelMontage;
  EXPECT_TRUE(club.setResource(montage, 0));
  EXPECT_EQ(club.mResource.get(), montage);
  club.setMontageMode(1);
  EXPECT_EQ(club.mMontageState, 1);
  club.setMontageMode(2);
  club.setMontageMode(-1);
  EXPECT_EQ(club.mMontageState, 1);
  club.setMontageMode(0);
  EXPECT_EQ(club.mMontageState, 0);
  uWp79 shield;
  EXPECT_TRUE(shield.setResource(montage, 0));
  shield.breakMontage();
  EXPECT_EQ(shield.mMontageState, 1);
  EXPECT_EQ(shield.mStepByte, 1);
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
    mClub.setState(cUnit::kStateActive);
    mClub.mSoundResource.set(mBank);
    mClub.setResource(mMontage, 0);
    ASSERT_TRUE(mClub.mHit.createTable(2, true));
    mpPlayer = hold(nullptr, weapontest::Holder::kMan);
  }
  void TearDown() override {
    mClub.mSoundResource.release();
    mClub.mResource.release();
    mMontage->release();
    mBank->release();
    WeaponRig::TearDown();
  }
  void frame(s32 points) {
    DmgInfo* record = mClub.mHit.getDmgInfo();
    record->Flag = points > 0;
    record->mpAttacker = mpPlayer;
    record->DmgPoint = points;
    mClub.moveActive();
  }
  u32 spawnsOf(u32 number) const {
    u32 n = 0;
    for (const sNoxEffect::Record* r : records(sNoxEffect::kSpawnById))
      n += r->mKey.mWord[0] == 3 && r->mKey.mWord[2] == 69 && r->mKey.mWord[3] == number;
    return n;
  }

  uWp78 mClub;
  uPlayer* mpPlayer = nullptr;
  rSoundRequest* mBank = nullptr;
  rModelMontage* mMontage = nullptr;
};

TEST_F(Em45Club, ShowsItsDamageOnceWhenFirstBelowHalf) {
  frame(2600);  // 2,600 left: not below half
  EXPECT_EQ(mSound->mLastSe.mRequest, 3);
  EXPECT_EQ(mClub.mLife, 2600);
  EXPECT_EQ(mClub.mbDamaged, 0);
  frame(1);
  EXPECT_EQ(mClub.mbDamaged, 1);
  EXPECT_EQ(mClub.mMontageState, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 19);
  EXPECT_EQ(spawnsOf(65), 1u);
  frame(100);
  EXPECT_EQ(spawnsOf(65), 1u);
  EXPECT_EQ(mClub.mbEraseRequest, 0);
}

TEST_F(Em45Club, BrokenItShattersOnlyWhileSwinging) {
  frame(6000);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "a club at rest is not erased by its break";
  EXPECT_EQ(spawnsOf(65), 0u) << "no damaged look when destroyed";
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
  struck->setMode(3);
  mClub.mHit.mpVictim = struck;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "a unit in state 3 is not alive";
  for (u8 state : {1, 2}) {
    mClub.mbEraseRequest = 0;
    struck->setMode(state);
    frame(0);
    EXPECT_EQ(mClub.mbEraseRequest, 1) << int(state);
  }
  EXPECT_EQ(spawnsOf(40), 2u);
  EXPECT_EQ(spawnsOf(64), 2u);
  // Without the swing, a struck unit does nothing.
  mClub.mbAttack = 0;
  mClub.mbEraseRequest = 0;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0);
}

TEST_F(Em45Club, AFlightThatTouchesTheFloorShattersIt) {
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
  main.mStatusFlag = 0x200;
  mClub.mEffect = 7;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 0) << "at rest it stays";
  mClub.mbAttack = 1;
  frame(0);
  EXPECT_EQ(mClub.mbEraseRequest, 1);
  EXPECT_EQ(mClub.mEffect, -1);
  ASSERT_EQ(records(sNoxEffect::kEndOwner).size(), 1u);
  EXPECT_EQ(records(sNoxEffect::kEndOwner)[0]->mExtra, 7);
}

TEST_F(Em45Club, ItsMotionEventSparksOnceWhenItRises) {
  uModel::Motion& layer = mClub.mMotion[0];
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
  mClub.throwToward({100, 0, 0}, 0.4f, {1, 2, 3});
  EXPECT_EQ(mClub.mbAttack, 1);
  EXPECT_EQ(mClub.mThrow.mMode, 1);
  EXPECT_EQ(mClub.mThrow.mThrowAng, 0.4f);
  EXPECT_TRUE(records(sNoxEffect::kSpawnOnUnit).empty());

  uPawn* holder = enemy();
  mClub.setParent(holder, -1);
  mClub.mWorldMat.m[3] = ZeVector4(100, 0, 0, 1);
  mClub.throwToward({400, -300, 400}, 0.4f, {1, 2, 3});
  EXPECT_EQ(mClub.mThrow.mMode, 0);
  // (300, -300 + 300, 400) scaled to 1000.
  EXPECT_NEAR(mClub.mThrow.mMoveSpd.x, 600.0f, 1e-3f);
  EXPECT_NEAR(mClub.mThrow.mMoveSpd.y, 0.0f, 1e-3f);
  EXPECT_NEAR(mClub.mThrow.mMoveSpd.z, 800.0f, 1e-3f);
  EXPECT_EQ(mClub.mThrow.mRollSpd.y, 2.0f);
  EXPECT_EQ(mClub.getParent(), nullptr);
  EXPECT_EQ(mClub.mPos.x, 100.0f);
  ASSERT_EQ(records(sNoxEffect::kSpawnOnUnit).size(), 1u);
  EXPECT_EQ(records(sNoxEffect::kSpawnOnUnit)[0]->mKey.mWord[3], 43u);
  EXPECT_NE(mClub.mEffect, -1);
  mClub.mEffect = -1;
}

}  // namespace
