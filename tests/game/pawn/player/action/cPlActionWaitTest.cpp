// The waits and special stances on the player rig: the ready waits' kinds
// and their two ends, the external wait's default motion and that it never
// ends, the ride's layer blending and what it hands the boat, the emotion's
// gesture, voice, signal and end rules (a number past the table too), the
// skarn stances, the one-frame event wait and the placeholders.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetPlayer.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cPlActionWait.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace {


// The rig's player, recording its motions, postures, signals and escape updates.
class tWaiter : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tWaiter)
public:
  // One recorded play. The speed is left out, so no test can check it through the journal.
  struct Play {
    s32 mLayer;
    u32 mNo;
    f32 mBlend, mFrame;
    u32 mAttr;
  };
  // Records the play as layer 0 and then forwards it, so the real motion state changes too and
  // tests can read both the journal and mMotion.
  bool playMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlays.push_back({0, no, blend, frame, attr});
    return uPlayer::playMotion(no, blend, frame, speed, attr);
  }
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlays.push_back({layer, no, blend, frame, attr});
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  void setWaitPosture(s32 posture) override {
    mPostures.push_back(posture);
    uPlayer::setWaitPosture(posture);
  }
  // Only recorded and not passed on to the base, so a signal has no further effect on the partner.
  void queuePartnerSignal(s32 signal) override { mSignals.push_back(signal); }
  void updateEscapeRate() override { ++mEscapeUpdates; }
  std::vector<Play> mPlays;
  std::vector<s32> mPostures, mSignals;
  u32 mEscapeUpdates = 0;
};
// Partners of character 2 and of a character past the voice table's four.
class tWaiter02 : public tWaiter {
  ZE_DTI_DECLARE(tWaiter02)
};
class tWaiter05 : public tWaiter {
  ZE_DTI_DECLARE(tWaiter05)
};
ZE_DTI_DEFINE(tWaiter, playerrig::tPlayer, 0, 0x010000c9u)
ZE_DTI_DEFINE(tWaiter02, tWaiter, 0, 0x010002c9u)
ZE_DTI_DEFINE(tWaiter05, tWaiter, 0, 0x010005c9u)

constexpr f32 kWaitDt = 1.0f / 30.0f;

// Builds a world with one pad player at index 0. Tests write the player's inputs directly, step
// its action and read back status, motions and journal.
class PlayerWait : public ::testing::Test {
protected:
  void SetUp() override {
    // The fixed frame time makes rates predictable: a blend of 5 per second moves 5/30 a step.
    sFps::get()->mDeltaSec = kWaitDt;
    mPlayer = mWorld.create<tWaiter>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    ASSERT_NE(sInfoMan::get(), nullptr);
  }
  // Requests `no` and runs its start and first move.
  void run(s32 no) {
    // Emptied before the request, so mPlays[0] is the first motion of this action and an empty
    // journal means that it played none.
    mPlayer->mPlays.clear();
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
    // Confirms that the switch really happened, as otherwise the checks that follow would read the
    // previous action's state.
    ASSERT_EQ(mPlayer->mActionNo, no);
  }
  void step(s32 frames = 1) {
    for (s32 n = 0; n < frames; ++n) mPlayer->stepAction();
  }
  bool done() const { return (mPlayer->mStatus & cPlAction::kStatusDone) != 0; }
  void clearDone() { mPlayer->mStatus &= ~cPlAction::kStatusDone; }
  // Works on one layer, so a test can end the gesture and the body motion separately. Tests switch
  // the flag off again after use, or the next case would begin with a motion already ended.
  void setEnd(s32 layer, bool on) {
    u16& state = mPlayer->mMotion[layer].mState;
    state = on ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
  }
  // Searches from the newest play backwards and gives null if the layer has none. The pointer
  // leads into the vector, so it must not be kept across a step that may record another play.
  const tWaiter::Play* lastOn(s32 layer) const {
    for (auto it = mPlayer->mPlays.rbegin(); it != mPlayer->mPlays.rend(); ++it)
      if (it->mLayer == layer) return &*it;
    return nullptr;
  }
  template <class Player = tWaiter>
  Player* makePartner(s32 controlKind) {
    // The partner takes index 1, which must be free, so a test that wants a second partner removes
    // the first one beforehand.
    Player* partner = mWorld.create<Player>(1, controlKind);
    if (!partner) return nullptr;
    // The link goes one way: the player knows its partner, but the partner is not told about the
    // player.
    mPlayer->mpPartner[1] = partner;
    mPlayer->mPartnerNo = 1;
    return partner;
  }
  s32 gameWord() { return sInfoMan::get()->getLiveGameInfo().mProgress.mPlayerWord; }
  template <class Action>
  Action* action(s32 no) {
    // The number must belong to the class asked for, since the caller uses the cast pointer
    // without checking it.
    return mPlayer->getAction(no)->castTo<Action>();
  }

  playerrig::PlayerWorld mWorld;
  tWaiter* mPlayer = nullptr;
};

TEST_F(PlayerWait, ReadyWaitsSetTheirKindAndEndInASeatAtOnceElseOnTheReachedPose) {
  struct Case {
    s32 mNo;
    bool mbSeat;
    s32 mKind;
  };
  const Case cases[] = {{103, false, 0}, {104, false, 3}, {103, true, 0}, {104, true, 3}};
  for (const Case& c : cases) {
    // The trace folds number and seat into one value: 103 in the seat shows as 1031.
    SCOPED_TRACE(c.mNo * 10 + c.mbSeat);
    mPlayer->mState = c.mbSeat ? plwait::kStateSeat : 0;
    // The start values 7, 5 and 9 differ from every value expected below, so a start that forgot
    // one of these fields would fail.
    mPlayer->mReadyWaitKind = 7;
    mPlayer->mBlowPhase = 5;
    mPlayer->mBlowBytes[1] = 9;
    mPlayer->mMotion[0].mState &= u16(~plwait::kLayerReached);
    const u32 draws = mPlayer->mWeaponDrawCount;
    run(c.mNo);
    EXPECT_EQ(mPlayer->mReadyWaitKind, c.mKind);
    // Comparing with the whole mask requires all of its bits, where a test against 0 would accept
    // just one.
    EXPECT_EQ(mPlayer->mStatus & plwait::kStatusReadyWait, plwait::kStatusReadyWait);
    EXPECT_NE(mPlayer->mStatus & uPlayer::kStatusEventStop, 0u);
    EXPECT_TRUE(mPlayer->mObjAdj.mbSleep);
    EXPECT_EQ(mPlayer->mBlowBytes[1], 0);
    EXPECT_EQ(mPlayer->mBlowPhase, 1) << "the first move played the ready motion";
    EXPECT_FALSE(done());
    if (c.mbSeat) {
      // The seat's motion goes through the mirroring play (no journal entry) and
      // the weapon is put away once more by the start.
      EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, plwait::kSeatReady);
      EXPECT_FLOAT_EQ(mPlayer->mMotion[0].mInterFrame, 10.0f);
      EXPECT_GT(mPlayer->mWeaponDrawCount, draws + 1);
      step();
      EXPECT_TRUE(done());
      continue;
    }
    ASSERT_NE(lastOn(0), nullptr);
    EXPECT_EQ(lastOn(0)->mNo, plwait::kReadyIn);
    EXPECT_FLOAT_EQ(lastOn(0)->mBlend, 30.0f);
    EXPECT_EQ(lastOn(0)->mAttr, 4u);
    // Cleared again after the first move, so the three steps that follow really test the waiting.
    mPlayer->mMotion[0].mState &= u16(~plwait::kLayerReached);
    step(3);
    EXPECT_FALSE(done()) << "layer 0 has not reached its pose";
    mPlayer->mMotion[0].mState |= plwait::kLayerReached;
    step();
    EXPECT_TRUE(done());
    EXPECT_EQ(lastOn(0)->mNo, plwait::kReadyHold);
    EXPECT_EQ(lastOn(0)->mAttr, 0u);
    EXPECT_EQ(mPlayer->mBlowPhase, 2);
  }
}

TEST_F(PlayerWait, ExternalWaitPlaysTheDefaultMotionOnceAndNeverEnds) {
  for (const s32 no : {0xff, 3}) {
    // 0xff asks for the default motion. With 3 the action plays nothing itself and leaves the
    // motion alone.
    SCOPED_TRACE(no);
    mPlayer->mExtWaitWord = no;
    run(105);
    EXPECT_NE(mPlayer->mStatus & uPlayer::kStatusEventStop, 0u);
    EXPECT_TRUE(mPlayer->mObjAdj.mbSleep);
    if (no == 0xff) {
      ASSERT_EQ(mPlayer->mPlays.size(), 1u);
      EXPECT_EQ(mPlayer->mPlays[0].mNo, plwait::kExtWait);
      EXPECT_FLOAT_EQ(mPlayer->mPlays[0].mBlend, 45.0f);
    } else {
      EXPECT_TRUE(mPlayer->mPlays.empty());
    }
    setEnd(0, true);
    // Five steps with the motion flagged as ended show that the action neither starts it again nor
    // takes its end as its own.
    step(5);
    EXPECT_EQ(mPlayer->mPlays.size(), no == 0xff ? 1u : 0u);
    EXPECT_FALSE(done()) << "whatever drives the player ends it";
    setEnd(0, false);
    // Going back to action 0 makes the next pass enter 105 through a fresh start.
    ASSERT_TRUE(mPlayer->requestAction(0, uPawn::kNetFlagLocal));
    step();
  }
}

TEST_F(PlayerWait, RideBlendsTheTurnLayersTowardTheInputsAtTheRate) {
  run(106);
  for (s32 layer = 0; layer < 5; ++layer) {
    EXPECT_EQ(mPlayer->mMotion[layer].mMotionNo, plwait::kRideLayers[layer]);
    EXPECT_FLOAT_EQ(mPlayer->mMotion[layer].mBlend, layer == 0 ? 1.0f : 0.0f);
  }
  EXPECT_TRUE(mPlayer->mScrAdj.mbSleep);
  EXPECT_FALSE(done());
  // The first input alone: s rises by 5/30 a frame and stops at 0.25.
  mPlayer->mCtlAccel = 0.25f;
  step();
  auto* ride = action<cPlAction_pl_act_boatair_wait>(106);
  EXPECT_FLOAT_EQ(ride->mSteerBlend, 5.0f / 30.0f);
  EXPECT_TRUE(done());
  // A second full step would give 10/30, about 0.33, so the blend is cut at the input's 0.25.
  // Layer 0 keeps the rest, 1 - 0.25 = 0.75.
  step(3);
  EXPECT_FLOAT_EQ(ride->mSteerBlend, 0.25f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[0].mBlend, 0.75f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[1].mBlend, 0.25f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[2].mBlend, 0.0f);
  // Both inputs: the second wins and steers toward its negative.
  mPlayer->mCtlAccel = 0.5f;
  mPlayer->mCtlBreak = 0.2f;
  // From 0.25 to -0.2 is a way of 0.45, which takes three steps of 5/30, so ten are ample. A
  // negative blend goes to layer 2 by its size, and layer 1 drops to 0.
  step(10);
  EXPECT_FLOAT_EQ(ride->mSteerBlend, -0.2f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[0].mBlend, 0.8f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[1].mBlend, 0.0f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[2].mBlend, 0.2f);
  // The signed third input lifts; back to 0 without it.
  mPlayer->mCtlSteer = -0.1f;
  // The way to -0.1 is shorter than one step of 5/30, so the lift arrives in a single frame, and
  // goes back to 0 just as fast.
  step();
  EXPECT_FLOAT_EQ(ride->mLiftBlend, -0.1f);
  mPlayer->mCtlSteer = 0.0f;
  step();
  EXPECT_FLOAT_EQ(ride->mLiftBlend, 0.0f);
  EXPECT_GT(mPlayer->mpNetPlayer->mVehicleSyncCount, 10u);
}

TEST_F(PlayerWait, RideHandsTheInputsOnlyToAnActiveVehicle) {
  uOmBoatAir boat;
  boat.setState(cUnit::kStateActive);
  boat.mFlags |= cUnit::kFlagMove;
  // The boat's layers 1 and 2 get different blends so that the copies to the player's layers 3 and
  // 4 can't be mixed up unnoticed.
  boat.mMotion[1].mBlend = 0.4f;
  boat.mMotion[2].mBlend = 0.6f;
  mPlayer->mpRideObj = &boat;
  run(106);
  mPlayer->mCtlAccel = 0.5f;
  mPlayer->mCtlBreak = 0.25f;
  mPlayer->mCtlSteer = 0.1f;
  // The pass without an owner comes first, while the vehicle's inputs are still 0. In the other
  // order, values left from the managed pass would hide whether anything was written.
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed);
    // State and move flag are the same in both passes, so the work owner alone decides whether the
    // boat counts as active.
    boat.mpWorkOwner = managed ? sObjModel::get() : nullptr;
    step();
    EXPECT_FLOAT_EQ(boat.mVehicle.mThrottle, managed ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(boat.mVehicle.mReverse, managed ? 0.25f : 0.0f);
    EXPECT_FLOAT_EQ(boat.mVehicle.mSteer, managed ? 0.1f : 0.0f);
    EXPECT_FLOAT_EQ(boat.mVehicle.mSteerView, managed ? 0.1f : 0.0f);
    EXPECT_FLOAT_EQ(mPlayer->mMotion[3].mBlend, managed ? 0.4f : 0.0f);
    EXPECT_FLOAT_EQ(mPlayer->mMotion[4].mBlend, managed ? 0.6f : 0.0f);
  }
  // The boat is a local and is destroyed before the fixture's player, so the player must let go of
  // it here.
  mPlayer->mpRideObj.clear();
}

TEST_F(PlayerWait, RidePutsAShownWeaponAwayEveryFrame) {
  run(106);
  // Read after the start, so that only what the following steps do is counted.
  const u32 draws = mPlayer->mWeaponDrawCount;
  step();
  EXPECT_EQ(mPlayer->mWeaponDrawCount, draws);
  mPlayer->mbWeaponInHand = 1;
  step();
  EXPECT_EQ(mPlayer->mWeaponDrawCount, draws + 1);
  EXPECT_EQ(mPlayer->mbWeaponInHand, 0);
}

// The random number and the partner's character are passed in as arguments, so the rules are
// checked without a player. Numbers outside the table give 19 whatever the other two are.
TEST(PlayerEmotionVoice, FollowsTheTableWithItsRandomAndPartnerRules) {
  struct Case {
    s32 mNo;
    u32 mRandom, mPartner;
    s32 mVoice;
  };
  // Emotion 8 goes by the remainder of 3: 4 leaves 1 and gives 23, while 0xffffffff leaves 0 and
  // gives 22. Read as a signed -1, the latter would not leave the same remainder pattern, hence
  // the case.
  const Case cases[] = {
      {0, 0, 0, 41}, {1, 0, 0, 16},  {2, 0, 0, 27},  {3, 0, 0, 49},  {4, 6, 0, 94},  {4, 7, 0, 95},
      {5, 0, 2, 12}, {5, 0, 3, 13},  {5, 0, 4, 19},  {6, 0, 0, 10},  {6, 0, 9, 19},  {7, 5, 0, 21},
      {7, 3, 0, 19}, {8, 4, 0, 23},  {8, 0xffffffffu, 0, 22},  // 2^32 - 1 is 0 mod 3 read as unsigned
      {9, 0, 0, 19}, {-1, 0, 0, 19}, {1000, 1, 2, 19},
  };
  for (const Case& c : cases) EXPECT_EQ(plwait::emotionVoice(c.mNo, c.mRandom, c.mPartner), c.mVoice) << c.mNo << " " << c.mRandom;
}

TEST_F(PlayerWait, EmotionPlaysItsGestureWithPostureAndVoiceAndEndsOnTheGesturesEnd) {
  struct Case {
    s32 mNo;
    bool mbCrouch;
    u32 mMotion;  // 0: no gesture
    s32 mPosture;
  };
  // Emotion 1 has a motion of its own for crouching but keeps the posture 0x50. Emotion 3 has none
  // for crouching, yet it passes through the same frame and end checks below, on whatever motion
  // layer 0 holds.
  const Case cases[] = {{1, false, 0x183, 0x50}, {1, true, 0x1ae, 0x50}, {8, true, 0x185, 0x51}, {3, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mNo * 10 + c.mbCrouch);
    mPlayer->mState = c.mbCrouch ? plwait::kStateCrouch : 0;
    // The action takes its emotion number from this word, so it has to be written before run.
    mPlayer->mEmotionWord = c.mNo;
    mPlayer->mPostures.clear();
    run(129);
    EXPECT_NE(mPlayer->mActivity & plwait::kActivityEmotion, 0u);
    // The expected voice is worked out from the player's own random number, because emotion 8
    // depends on it. The last argument is 0 as no partner has been set.
    EXPECT_EQ(mPlayer->mPlayVoice.mNo, plwait::emotionVoice(c.mNo, mPlayer->mRandomU32, 0));
    EXPECT_EQ(mPlayer->mPlayVoice.mChannel, 1);
    if (c.mMotion) {
      ASSERT_NE(lastOn(0), nullptr);
      EXPECT_EQ(lastOn(0)->mNo, c.mMotion);
      EXPECT_EQ(lastOn(0)->mAttr, 4u);
      EXPECT_EQ(mPlayer->mPostures.back(), c.mPosture);
    } else {
      EXPECT_TRUE(mPlayer->mPlays.empty()) << "emotion 3 has no crouching gesture";
    }
    mPlayer->mMotion[0].mFrame = 19.0f;
    step();
    EXPECT_EQ(mPlayer->mStatus & plwait::kStatusCancel, 0u);
    mPlayer->mMotion[0].mFrame = 20.0f;
    step();
    EXPECT_NE(mPlayer->mStatus & plwait::kStatusCancel, 0u) << "cut short from frame 20";
    // The cancel bit only allows the gesture to be cut short. The action itself goes on until the
    // motion ends.
    EXPECT_FALSE(done());
    setEnd(0, true);
    step();
    EXPECT_TRUE(done());
    setEnd(0, false);
  }
}

TEST_F(PlayerWait, EmotionTakesTheSelectionsPendingRequest) {
  ASSERT_NE(mPlayer->mpOpeEmotion, nullptr);
  cOpeEmotion& ope = *mPlayer->mpOpeEmotion;
  // The start takes the pending choice over: 4 moves to mEmotionNoFix, the request goes back to
  // kNone and its timer to 0.
  ope.mEmotionNoRequest = 4;
  ope.mTimerRequest = 0.7f;
  mPlayer->mEmotionWord = 4;
  run(129);
  EXPECT_EQ(ope.mEmotionNoFix, 4);
  EXPECT_EQ(ope.mEmotionNoRequest, cOpeEmotion::kNone);
  EXPECT_EQ(ope.mTimerRequest, 0.0f);
}

TEST_F(PlayerWait, EmotionOnLayerOneStandsFirstAndWaitsForLayerOne) {
  for (const bool standing : {false, true}) {
    SCOPED_TRACE(standing);
    // One pass begins in the stand and the other in a different motion, as the two must enter the
    // stand at different frames.
    mPlayer->playMotion(standing ? plwait::kStand : 0x178, 10.0f, 0.0f, 1.0f, 0);
    mPlayer->mMotion[0].mFrame = 12.0f;
    mPlayer->mEmotionWord = 7;
    mPlayer->mRandomU32 = 5;
    run(129);
    EXPECT_EQ(mPlayer->mPlayVoice.mNo, 21);
    ASSERT_EQ(mPlayer->mPlays.size(), 2u);
    EXPECT_EQ(mPlayer->mPlays[0].mLayer, 0);
    EXPECT_EQ(mPlayer->mPlays[0].mNo, plwait::kStand);
    // When already standing, the stand is played again from two frames further on, 12 + 2 = 14, so
    // the body does not jump back. Coming from another motion it begins at 0.
    EXPECT_FLOAT_EQ(mPlayer->mPlays[0].mFrame, standing ? 14.0f : 0.0f);
    EXPECT_EQ(mPlayer->mPlays[1].mLayer, 1);
    EXPECT_EQ(mPlayer->mPlays[1].mNo, 0x184u);
    EXPECT_EQ(mPlayer->mPostures.back(), 0x52);
    // The base layer's end must not count here, because the gesture runs on layer 1 and would be
    // cut off.
    setEnd(0, true);
    step();
    EXPECT_FALSE(done()) << "layer 0's end is not the gesture's";
    setEnd(1, true);
    step();
    EXPECT_TRUE(done());
    setEnd(0, false);
    setEnd(1, false);
  }
}

TEST_F(PlayerWait, EmotionHoldingItem130IsVoiceOnlyForAFewTenths) {
  // With 0.1 s a frame, run and two steps make at most 0.3 s and must not be enough, while two
  // more steps must be. The exact frame is left open.
  sFps::get()->mDeltaSec = 0.1f;
  playerrig::equipItem(mPlayer, plwait::kNoGestureItem, 1);
  ASSERT_EQ(mPlayer->getSlot14ItemId(), plwait::kNoGestureItem);
  mPlayer->mEmotionWord = 2;
  run(129);
  ASSERT_EQ(mPlayer->mPlays.size(), 1u);
  EXPECT_EQ(mPlayer->mPlays[0].mNo, plwait::kStand);
  EXPECT_FLOAT_EQ(mPlayer->mPlays[0].mBlend, 30.0f);
  EXPECT_EQ(mPlayer->mPlayVoice.mNo, 27);
  step(2);
  EXPECT_FALSE(done());
  step(2);
  EXPECT_TRUE(done());
  // Already standing: the stand is not started again.
  mPlayer->mEmotionWord = 2;
  ASSERT_TRUE(mPlayer->requestAction(0, uPawn::kNetFlagLocal));
  step();
  // Played outside run, which empties the journal, so an empty journal afterwards means that the
  // action left the stand alone.
  mPlayer->playMotion(plwait::kStand, 10.0f, 0.0f, 1.0f, 0);
  run(129);
  EXPECT_TRUE(mPlayer->mPlays.empty());
}

TEST_F(PlayerWait, EmotionOutsideTheTableSpeaksVoice19AndEndsAtOnce) {
  // One number just past the last row, one negative and the largest s32: a bounds check on one
  // side only would let one of them index outside the table.
  for (const s32 no : {9, -1, 0x7fffffff}) {
    SCOPED_TRACE(no);
    mPlayer->mEmotionWord = no;
    mPlayer->mPostures.clear();
    run(129);
    EXPECT_EQ(mPlayer->mPlayVoice.mNo, 19);
    EXPECT_TRUE(mPlayer->mPlays.empty());
    // Either no posture is set at all or the last one is 0. Both are accepted, since only a
    // posture taken from a row would be wrong.
    EXPECT_TRUE(mPlayer->mPostures.empty() || mPlayer->mPostures.back() == 0) << "no posture of a row";
    step();
    EXPECT_TRUE(done());
  }
}

TEST_F(PlayerWait, EmotionSignalsAComputerPartnerElseTheGameRecordUnlessRemote) {
  struct Case {
    s32 mPartnerKind, mOwnKind;
    s32 mNo;
    bool mbSignal, mbRecorded;
  };
  // A computer partner gets the signal for emotions 1 and 2 but not for 5, and then nothing is
  // recorded. With another kind of partner the number goes into the game record, unless the player
  // itself is driven over the network.
  const Case cases[] = {
      {uPlayer::kControlComputer, uPlayer::kControlPad, 1, true, false},
      {uPlayer::kControlComputer, uPlayer::kControlPad, 5, false, false},
      {uPlayer::kControlPad, uPlayer::kControlPad, 5, false, true},
      {uPlayer::kControlPad, uPlayer::kControlNetwork, 5, false, false},
      {uPlayer::kControlComputer, uPlayer::kControlNetwork, 2, true, false},
  };
  tWaiter* partner = makePartner(uPlayer::kControlPad);
  ASSERT_NE(partner, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mPartnerKind * 100 + c.mOwnKind * 10 + c.mNo);
    partner->mControlKind = c.mPartnerKind;
    mPlayer->mControlKind = c.mOwnKind;
    partner->mSignals.clear();
    // -7 is no emotion number used here, so finding it afterwards proves that the record was not
    // written.
    sInfoMan::get()->setGameInfoWord(-7);
    mPlayer->mEmotionWord = c.mNo;
    run(129);
    EXPECT_EQ(partner->mSignals.size(), c.mbSignal ? 1u : 0u);
    // The guard matters, since the EXPECT above does not stop the test and reading the first
    // signal of an empty vector is undefined.
    if (c.mbSignal) {
      EXPECT_EQ(partner->mSignals[0], c.mNo);
    }
    EXPECT_EQ(gameWord(), c.mbRecorded ? c.mNo : -7);
    ASSERT_TRUE(mPlayer->requestAction(0, uPawn::kNetFlagLocal));
    step();
  }
}

TEST_F(PlayerWait, EmotionVoiceFollowsThePartnersCharacter) {
  ASSERT_NE(makePartner<tWaiter02>(uPlayer::kControlPad), nullptr);
  mPlayer->mEmotionWord = 5;
  run(129);
  EXPECT_EQ(mPlayer->mPlayVoice.mNo, 12);
  // Index 1 has to be free before the second partner is created there. Character 5 lies past the
  // voice table, so the voice falls back to 19.
  sPlayer::get()->removePlayerAt(1);
  ASSERT_NE(makePartner<tWaiter05>(uPlayer::kControlPad), nullptr);
  ASSERT_TRUE(mPlayer->requestAction(0, uPawn::kNetFlagLocal));
  step();
  run(129);
  EXPECT_EQ(mPlayer->mPlayVoice.mNo, 19);
}

TEST_F(PlayerWait, SkarnStancesSetTheLevelAndStickOutEndsWithItsMotion) {
  run(130);
  EXPECT_EQ(mPlayer->mSkarnLevel, plwait::kSkarnIn);
  // The first stance is already done after its start and first move, without playing a motion.
  EXPECT_TRUE(done());
  EXPECT_TRUE(mPlayer->mPlays.empty());
  run(131);
  EXPECT_EQ(mPlayer->mSkarnLevel, 0);
  ASSERT_EQ(mPlayer->mPlays.size(), 1u);
  EXPECT_EQ(mPlayer->mPlays[0].mNo, plwait::kSkarnOut);
  EXPECT_EQ(mPlayer->mPlays[0].mAttr, 4u);
  // The counter is not emptied by run, so 1 covers both stances together.
  EXPECT_EQ(mPlayer->mEscapeUpdates, 1u);
  step(2);
  EXPECT_FALSE(done());
  setEnd(0, true);
  step();
  EXPECT_TRUE(done());
  setEnd(0, false);
}

TEST_F(PlayerWait, EventWaitHoldsExactlyOneFrame) {
  for (const bool fixedGun : {false, true}) {
    SCOPED_TRACE(fixedGun);
    mPlayer->mState = fixedGun ? plwait::kStateFixedGun : 0;
    // Wakes the push-out before each pass, so that its sleep afterwards comes from this action
    // alone: it sleeps at the fixed gun and stays awake otherwise.
    mPlayer->mObjAdj.setAllSkip(false);
    run(132);
    EXPECT_NE(mPlayer->mStatus & plwait::kStatusEventWait, 0u);
    EXPECT_EQ(mPlayer->mObjAdj.mbSleep, fixedGun);
    EXPECT_FALSE(done());
    step();
    EXPECT_TRUE(done());
  }
}

TEST_F(PlayerWait, TestActionNeverEndsAndTheDummiesStandUntilTheMotionEnds) {
  // A start that resets nothing keeps the done bit the last action's end left.
  run(168);
  // Without this, a done bit left from before would make the check below fail although the action
  // never set it.
  clearDone();
  setEnd(0, true);
  step(3);
  EXPECT_FALSE(done());
  setEnd(0, false);
  // Both numbers share one class, and each has its own object in the table, so both are run
  // through the whole course.
  for (const s32 no : {169, 170}) {
    SCOPED_TRACE(no);
    run(no);
    clearDone();
    ASSERT_FALSE(mPlayer->mPlays.empty());
    EXPECT_EQ(mPlayer->mPlays[0].mNo, plwait::kStand);
    EXPECT_FLOAT_EQ(mPlayer->mPlays[0].mBlend, 10.0f);
    step();
    EXPECT_FALSE(done());
    setEnd(0, true);
    step();
    EXPECT_TRUE(done());
    setEnd(0, false);
  }
}

}  // namespace
