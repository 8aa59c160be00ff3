// The co-op treat and the co-op launcher load on the player rig: the paired
// motions by mSex and the crouched rescuer, the release only with the state
// byte and the own partner ready, the position lock to frame 148, the revive
// at frame 20 that an interruption does not undo, a half whose other half
// stopped, the offer's zones and buttons per other player, and the load from
// the holder's stock with the loader's round spent.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/action/cPlActionCoop.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace {

// Steps paired actions on four players, first one half and then the other, and checks when the
// halves hold, let go and end. Players 0 and 1 are the rescuer and the dying player of the treat;
// players 2 and 3 serve as holder and loader, linked through mPartnerNo. A half waits on its first
// motion frame until sPlayer's mbCoopReady is raised and its partner's mbPairReady is set, so the
// tests write these by hand to choose the moment of release. Later effects hang on motion frames,
// which setFrame reaches directly. Action 0 breaks a half off or cleans up before the next case.
class PlayerCoopAction : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    ASSERT_TRUE(mWorld.createFour(mPlayers));
    // The world is made with a network player in slot 2; here all four are driven as pad players,
    // so holder and loader behave alike.
    for (uPlayer* p : mPlayers) p->mControlKind = uPlayer::kControlPad;
    rescuer()->mpPartner[1] = dying();
    rescuer()->mPos = ZeVector3(0, 0, 0);
    dying()->mPos = ZeVector3(300, 0, 200);
    dying()->mLifeMax = 1000;
    // A life of 1 is the dying state the treat needs. The revive raises it to 2, which is how the
    // tests tell that it happened.
    dying()->mLife = 1;
  }
  // The byte lives in the shared sPlayer and would otherwise release the next test's pair at once.
  void TearDown() override { sPlayer::get()->mbCoopReady = false; }
  uPlayer* rescuer() { return mPlayers[0]; }
  uPlayer* dying() { return mPlayers[1]; }
  // List in the high byte, index in the low one: 0x1E6 is list 1, index 0xE6.
  static u32 motion0(const uPlayer* p) { return u32(p->mLayer0List) << 8 | u32(p->mLayer0Index); }
  static bool held(const uPlayer* p) { return (p->mMotion[0].mAttr & plitem::kAttrHold) != 0; }
  static bool done(const uPlayer* p) { return (p->mStatus & uPlayer::kStatusDone) != 0; }
  static void setFrame(uPlayer* p, f32 frame, bool end = false) {
    playerrig::setMotionClock(*p, frame, 400.0f, end);
    u16& state = p->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
  }
  // The order matters: the dying player sees what the rescuer did in this frame, while the rescuer
  // sees the dying player as the previous frame left it.
  void stepBoth() {
    rescuer()->stepAction();
    dying()->stepAction();
  }
  // The treat started and both halves held on their first frame.
  void startTreat() {
    uPlayer::runCoopTreat(0);
    stepBoth();
    // Waits at most 10 steps for the rescuer to report ready, so a treat that never gets there
    // fails in the checks instead of hanging the test. The extra step afterwards lets both halves
    // run once with that report made.
    for (s32 n = 0; n < 10 && !rescuer()->mbPairReady; ++n) stepBoth();
    stepBoth();
  }

  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mPlayers[4] = {};
};

// The receiver's motion does not follow from its own mSex alone: with mSex 1 it plays 0x1E7 under
// a rescuer of 0 and 0x1E9 under a rescuer of 1.
TEST_F(PlayerCoopAction, TreatPlaysThePairByMSexAndTheCrouchedHalfStillWaits) {
  struct Case {
    u8 sexA, sexB;
    bool crouched;
    u32 rescuerMotion, dyingMotion;
  };
  const Case cases[] = {{0, 1, false, 0x1E6, 0x1E7}, {1, 1, false, 0x1E8, 0x1E9}, {0, 0, true, 0x1AA, 0x1E9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rescuerMotion);
    rescuer()->mSex = c.sexA;
    dying()->mSex = c.sexB;
    // Set before the start, because the motion is picked when the treat begins.
    if (c.crouched) rescuer()->mState |= plitem::kStateCrouch;
    startTreat();
    EXPECT_EQ(rescuer()->mActionNo, 112);
    // The receiver's half runs as an event action, so it is recognised by its type and not by an
    // action number.
    EXPECT_TRUE(dying()->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI));
    EXPECT_EQ(motion0(rescuer()), c.rescuerMotion);
    EXPECT_EQ(motion0(dying()), c.dyingMotion);
    EXPECT_TRUE(held(rescuer()));
    EXPECT_TRUE(held(dying()));
    EXPECT_TRUE(dying()->mbPairReady);
    EXPECT_NE(sPlayer::get()->mFlag & plcoop::kRescueFlag, 0u);
    EXPECT_NE(cNoxMainState::get()->getStatusFlag() & plcoop::kStatusPairedView, 0u);
    // Without the state byte nobody lets go.
    stepBoth();
    EXPECT_TRUE(held(rescuer()));
    EXPECT_TRUE(held(dying()));
    // Breaks off the rescuer's half while both still hold. Two steps give the receiver time to
    // notice and leave its own half.
    rescuer()->requestAction(0, uPawn::kNetFlagLocal);
    stepBoth();
    stepBoth();
    EXPECT_FALSE(dying()->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI)) << "the receiver's half ends";
    EXPECT_EQ(cNoxMainState::get()->getStatusFlag() & plcoop::kStatusPairedView, 0u);
    // The pair never let go, so the revive frame was never reached and the life must still be 1.
    EXPECT_EQ(dying()->mLife, 1) << "an end before the pair let go revives nobody";
    rescuer()->mState &= ~plitem::kStateCrouch;
    dying()->requestAction(0, uPawn::kNetFlagLocal);
    dying()->stepAction();
  }
}

TEST_F(PlayerCoopAction, TreatLocksTheRescuerUntilFrame148AndRevivesAtFrame20ForGood) {
  startTreat();
  sPlayer::get()->mbCoopReady = true;
  // The clock is put at 0 so that the release step cannot already pass the revive frame.
  setFrame(rescuer(), 0.0f);
  stepBoth();
  EXPECT_FALSE(held(rescuer()));
  EXPECT_FALSE(held(dying()));
  // The rescuer began at the origin and now stands on the dying player's point, x 300 and z 200.
  EXPECT_FLOAT_EQ(rescuer()->mPos.x, 300.0f);
  EXPECT_FLOAT_EQ(rescuer()->mPos.z, 200.0f);
  setFrame(rescuer(), 19.0f);
  rescuer()->stepAction();
  EXPECT_EQ(dying()->mLife, 1);
  // Frame 20 itself counts: nothing at 19, the life goes from 1 to 2 here.
  setFrame(rescuer(), 20.0f);
  rescuer()->stepAction();
  EXPECT_EQ(dying()->mLife, 2);
  // Past frame 148 the rescuer is free again.
  dying()->mPos = ZeVector3(500, 0, 0);
  // The dying player has just been moved to x 500. A rescuer still locked would follow it there;
  // past the lock it stays at 300.
  setFrame(rescuer(), 149.0f);
  rescuer()->stepAction();
  EXPECT_FLOAT_EQ(rescuer()->mPos.x, 300.0f);
  // An interruption later leaves the revive and ends the rescue.
  dying()->mLife = 2;
  rescuer()->requestAction(0, uPawn::kNetFlagLocal);
  rescuer()->stepAction();
  EXPECT_EQ(dying()->mLife, 2);
  // The flag raised at the start must come down even when the treat is interrupted, while the
  // revive stays.
  EXPECT_EQ(sPlayer::get()->mFlag & plcoop::kRescueFlag, 0u);
}

TEST_F(PlayerCoopAction, PairsLetGoOnlyWithTheirOwnPartnerReadyAndEndWhenTheOtherHalfStops) {
  startTreat();
  // Another pair raised the state byte; this pair's partner is not ready.
  sPlayer::get()->mbCoopReady = true;
  dying()->mbPairReady = 0;
  // Only the rescuer is stepped, so the dying player gets no chance to report ready again. The
  // raised state byte alone must not free the rescuer.
  rescuer()->stepAction();
  EXPECT_TRUE(held(rescuer()));
  // The receiver's half ends: the rescuer's wait ends with the done bit.
  dying()->requestAction(0, uPawn::kNetFlagLocal);
  // The receiver steps first here, so its end is already visible when the rescuer looks for its
  // other half.
  dying()->stepAction();
  rescuer()->stepAction();
  EXPECT_TRUE(done(rescuer()));
  // The load halves do the same.
  uPlayer* holder = mPlayers[2];
  uPlayer* loader = mPlayers[3];
  // Each half finds the other by this number, so it has to be set on both sides.
  holder->mPartnerNo = loader->mPlayerNo;
  loader->mPartnerNo = holder->mPlayerNo;
  // The launcher is given no rounds, since the load only runs with an empty one.
  playerrig::equipItem(holder, plcoop::kIdLauncher, 0);
  // Still raised from the treat above; left so, the load halves could let go instead of waiting.
  sPlayer::get()->mbCoopReady = false;
  ASSERT_TRUE(holder->requestAction(120, uPawn::kNetFlagLocal));
  ASSERT_TRUE(loader->requestAction(121, uPawn::kNetFlagLocal));
  holder->stepAction();
  loader->stepAction();
  EXPECT_TRUE(holder->mbPairReady);
  EXPECT_TRUE(loader->mbPairReady);
  EXPECT_FALSE(done(loader));
  loader->requestAction(0, uPawn::kNetFlagLocal);
  loader->stepAction();
  holder->stepAction();
  EXPECT_TRUE(done(holder));
}

TEST_F(PlayerCoopAction, OfferMakesOneZoneAndButtonPerOtherPlayerWhileItRuns) {
  uPlayer* holder = mPlayers[2];
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  ASSERT_NE(zones, nullptr);
  ASSERT_NE(buttons, nullptr);
  const u32 zonesBefore = zones->getNum(), buttonsBefore = buttons->getRequestCount();
  ASSERT_TRUE(holder->requestAction(119, uPawn::kNetFlagLocal));
  holder->stepAction();
  EXPECT_EQ(motion0(holder), plcoop::kMotionOfferLift);
  // The end of the lift motion moves the offer on to its waiting motion, and zones and prompts are
  // counted from there. The done bit is already set while the offer goes on waiting.
  setFrame(holder, 30.0f, true);
  holder->stepAction();
  EXPECT_EQ(motion0(holder), plcoop::kMotionOfferWait);
  EXPECT_TRUE(done(holder));
  EXPECT_EQ(holder->mCoopWaitKind, plcoop::kCoopWaitLoad);
  EXPECT_EQ(holder->mStatus & plcoop::kOfferStatus, plcoop::kOfferStatus);
  // Four players less the holder make three zones and three prompts.
  EXPECT_EQ(zones->getNum(), zonesBefore + 3);
  EXPECT_EQ(buttons->getRequestCount(), buttonsBefore + 3);
  auto* offer = holder->getAction(119)->castTo<cPlAction_pl_act_coop_item_load_first>();
  for (s32 n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    // Slot 2 is the holder itself and stays empty. The other slots are indexed by player, and a
    // zone carries its player's bit, so slot 3 has 0x8.
    EXPECT_EQ(offer->mpButton[n] != nullptr, n != 2);
    if (offer->mpZone[n]) {
      EXPECT_EQ(offer->mpZone[n]->mFlags & (1u << n), 1u << n);
    }
  }
  // Starting the stop action runs the offer's end in the same step, so zones and prompts are gone
  // by the time the new motion plays.
  holder->requestAction(122, uPawn::kNetFlagLocal);
  holder->stepAction();
  EXPECT_EQ(zones->getNum(), zonesBefore);
  EXPECT_EQ(buttons->getRequestCount(), buttonsBefore);
  EXPECT_EQ(motion0(holder), plcoop::kMotionOfferStop);
}

TEST_F(PlayerCoopAction, LoadFillsTheLauncherFromTheHoldersStockAndTheLoaderSpendsOneRound) {
  uPlayer* holder = mPlayers[2];
  uPlayer* loader = mPlayers[3];
  holder->mPartnerNo = loader->mPlayerNo;
  loader->mPartnerNo = holder->mPlayerNo;
  cItem* launcher = playerrig::equipItem(holder, plcoop::kIdLauncher, 0);
  const s32 capacity = cItemManager::getCapacity(launcher);
  ASSERT_GT(capacity, 0);
  // The ammo id is asked of the launcher instead of being written down, so the stock always
  // matches what it takes.
  const u32 ammoId = holder->mItemManager.getAmmoIdOf(launcher);
  ASSERT_NE(ammoId, 0u);
  cItem* stock = holder->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  stock->Id = ammoId;
  // Four more than a full load: after filling the launcher exactly 4 remain, which tells a load of
  // just the capacity from one that uses up the stock.
  stock->Num = capacity + 4;
  stock->SlotNo = 5;
  stock->Alive = true;
  cItem* round = playerrig::equipItem(loader, plcoop::kIdAmmo, 2);
  // The rounds go into slot 1 and that slot is then equipped, so the loader has them in hand when
  // its half starts.
  round->SlotNo = 1;
  loader->mItemManager.setEquip(1);

  ASSERT_TRUE(holder->requestAction(120, uPawn::kNetFlagLocal));
  ASSERT_TRUE(loader->requestAction(121, uPawn::kNetFlagLocal));
  holder->stepAction();
  loader->stepAction();
  EXPECT_EQ(motion0(holder), plcoop::kMotionLoaded);
  // Unlike the treat, only one side holds its motion here: the loader waits on its first frame
  // while the holder's runs.
  EXPECT_FALSE(held(holder)) << "the holder's motion runs from its start";
  EXPECT_TRUE(held(loader));
  sPlayer::get()->mbCoopReady = true;
  holder->stepAction();
  loader->stepAction();
  EXPECT_FALSE(held(loader));
  // The round is spent when the loader lets go, taking its two down to one, before the holder
  // reaches its load frame.
  EXPECT_EQ(loader->mItemManager.sumNum(plcoop::kIdAmmo), 1) << "the loader spends one round";
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(plcoop::kIdLauncher);
  // The launcher fills at the frame its weapon row names; without a row the clock is set to 0.
  setFrame(holder, row ? row->mFrameReload : 0.0f);
  holder->stepAction();
  EXPECT_EQ(launcher->Num, capacity);
  // The launcher's row may mark its rounds free: then the stock stays whole.
  const bool free = cItemManager::isWeaponAmmoFree(launcher) || cItemManager::isBulletInfinite(launcher);
  EXPECT_EQ(holder->mItemManager.sumNum(ammoId), free ? capacity + 4 : 4);
  EXPECT_NE(holder->mActivity & plcoop::kActivityLoaded, 0u);
}

// The holder turns toward the loader and adds a quarter turn only if a wall is near in that
// direction. In the second case the loader lies along +x, which is pi/2, and the wall is 50 away,
// so the result is pi. In the third the facing is the same but the wall is 200 away, so pi/2
// stays.
TEST_F(PlayerCoopAction, HolderFacingAWallWithin100TurnsAQuarterMore) {
  uPlayer* holder = mPlayers[2];
  uPlayer* loader = mPlayers[3];
  // Only the holder acts here; the loader merely lends its position, so the link is needed on one
  // side.
  holder->mPartnerNo = loader->mPlayerNo;
  playerrig::equipItem(holder, plcoop::kIdLauncher, 0);
  struct Case {
    ZeVector3 holderPos, loaderPos;
    f32 yaw;
  };
  // The test stage's wall stands at x = 100.
  const Case cases[] = {{{50, 10, 0}, {50, 10, 150}, 0.0f},
                        {{50, 10, 0}, {200, 10, 0}, -3.1415927f},
                        {{-100, 10, 0}, {0, 10, 0}, 1.5707964f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    holder->mPos = c.holderPos;
    loader->mPos = c.loaderPos;
    ASSERT_TRUE(holder->requestAction(120, uPawn::kNetFlagLocal));
    holder->stepAction();
    // pi and -pi are the same facing.
    EXPECT_NEAR(std::cos(holder->getAngleY()), std::cos(c.yaw), 1e-4f);
    EXPECT_NEAR(std::sin(holder->getAngleY()), std::sin(c.yaw), 1e-4f);
    holder->requestAction(0, uPawn::kNetFlagLocal);
    holder->stepAction();
  }
}

TEST_F(PlayerCoopAction, LoadHalvesEndedEarlySpendAndLoadNothing) {
  uPlayer* holder = mPlayers[2];
  uPlayer* loader = mPlayers[3];
  holder->mPartnerNo = loader->mPlayerNo;
  loader->mPartnerNo = holder->mPlayerNo;
  cItem* launcher = playerrig::equipItem(holder, plcoop::kIdLauncher, 0);
  cItem* round = playerrig::equipItem(loader, plcoop::kIdAmmo, 2);
  round->SlotNo = 1;
  loader->mItemManager.setEquip(1);
  ASSERT_TRUE(holder->requestAction(120, uPawn::kNetFlagLocal));
  ASSERT_TRUE(loader->requestAction(121, uPawn::kNetFlagLocal));
  holder->stepAction();
  loader->stepAction();
  // The loader called away while it waits: no round spent.
  ASSERT_TRUE(loader->requestAction(0, uPawn::kNetFlagLocal));
  // The loader leaves before any release, so both of its rounds must remain.
  loader->stepAction();
  EXPECT_EQ(loader->mItemManager.sumNum(plcoop::kIdAmmo), 2);
  // The holder hit after the pair let go, before the load frame: nothing
  // loaded, and the hit's action is not replaced by the idle.
  holder->mbPairReady = 1;
  // Puts the holder by hand into the phase after the release, which spares the test the wait for
  // the pair.
  holder->getAction(120)->castTo<cPlAction>()->setPhase(2);
  setFrame(holder, 1.0f);
  ASSERT_TRUE(holder->requestAction(133, uPawn::kNetFlagLocal));
  holder->stepAction();
  EXPECT_EQ(launcher->Num, 0);
  // The broken-off load must not ask for action 0 on its way out, since that would replace the
  // action that interrupted it.
  EXPECT_EQ(holder->mActionNo, 133);
}

// The holder carries item 0x301 in place of the launcher, so its half is done in the first step.
// It never reports ready, and so gives a partner no sign to let go.
TEST_F(PlayerCoopAction, HolderWithoutTheEmptyLauncherLoadsNothing) {
  uPlayer* holder = mPlayers[2];
  playerrig::equipItem(holder, 0x301, 1);
  ASSERT_TRUE(holder->requestAction(120, uPawn::kNetFlagLocal));
  holder->stepAction();
  EXPECT_TRUE(done(holder));
  EXPECT_FALSE(holder->mbPairReady);
}

}  // namespace
