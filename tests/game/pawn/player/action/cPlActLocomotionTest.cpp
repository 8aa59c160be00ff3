// The actions on foot on the player rig: the starts, the synchronised start
// frames, steering and the strafing corrections, the wait's idle countdown,
// the relax table and its partner wait, the run's speed and breath, the turns
// and a walk end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/action/cPlActLocomotion.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace {

using namespace plmove;

// Drives the player's on-foot actions one step at a time and checks what they leave behind. A test
// sets control fields, tuning or a motion clock by hand, requests an action through run(), steps
// it, then reads the player's state or the plays that tWalker recorded. All tests share the
// fixture's world and player, built afresh for each test, and the fixed frame time set in SetUp.
// Because run() already makes the first move, expected counts and timers include that frame, and
// inputs must be in place before the call.
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kDegToRad = 0.017453292f;

// The rig's player, recording every motion it is asked to play.
class tWalker : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tWalker)
public:
  struct Play {
    s32 mLayer;
    u32 mNo;
    f32 mBlend, mFrame, mSpeed;
    u32 mAttr;
  };
  // Records the arguments as they were asked for, before uPlayer handles them, so a test sees the
  // action's request and not what the player makes of it. Plays without a layer count as layer 0.
  bool playMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlays.push_back({0, no, blend, frame, speed, attr});
    return uPlayer::playMotion(no, blend, frame, speed, attr);
  }
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlays.push_back({layer, no, blend, frame, speed, attr});
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  bool hasPartnerThink() const override { return mbThink; }
  // Searches from the newest play back, so an earlier play on the same layer is hidden. The
  // pointer leads into mPlays and is good only until the next recorded play or a clear; null means
  // the layer was not played.
  const Play* lastOn(s32 layer) const {
    for (auto it = mPlays.rbegin(); it != mPlays.rend(); ++it)
      if (it->mLayer == layer) return &*it;
    return nullptr;
  }
  std::vector<Play> mPlays;
  // Switches hasPartnerThink() on, which the evaluation test needs before a partner's evaluation
  // can count.
  bool mbThink = false;
};
// Character 02, for the shy fidgets.
class tWalker02 : public tWalker {
  ZE_DTI_DECLARE(tWalker02)
};
ZE_DTI_DEFINE(tWalker, playerrig::tPlayer, 0, 0x010000f1u)
ZE_DTI_DEFINE(tWalker02, tWalker, 0, 0x010002f1u)

class PlayerLocomotion : public ::testing::Test {
protected:
  // Resets the frame time for each test, so the run test's change to half a second does not reach
  // the next one.
  void SetUp() override {
    sFps::get()->mDeltaSec = kDt;
    mPlayer = mWorld.create<tWalker>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
  }
  // Requests `no` and runs one action step (its start and first move).
  void run(s32 no, uPlayer* player = nullptr) {
    // Without a player given, the fixture's own is used. A refused request fails the test but
    // returns from this helper only, so the caller goes on with the old action.
    uPlayer* p = player ? player : mPlayer;
    ASSERT_TRUE(p->requestAction(no, uPawn::kNetFlagLocal));
    p->stepAction();
  }
  void step(s32 frames = 1) {
    for (s32 n = 0; n < frames; ++n) mPlayer->stepAction();
  }
  // Stands in for a motion reaching its end on layer 0. Only that one bit changes; the rest of the
  // state word is kept.
  void setEnd(bool on) {
    u16& state = mPlayer->mMotion[0].mState;
    state = on ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
  }
  template <class Action>
  Action* action(s32 no) {
    return mPlayer->getAction(no)->castTo<Action>();
  }
  // Sets the position and the yaw together, with pitch and roll at zero. Call it after the
  // preparing action and before the one under test, whose first move already shifts both.
  void placeAt(const ZeVector3& pos, f32 yaw) {
    mPlayer->mPos = pos;
    mPlayer->setAngle({0.0f, yaw, 0.0f});
  }
  f32 yaw() const { return mPlayer->getAngle().y; }

  playerrig::PlayerWorld mWorld;
  tWalker* mPlayer = nullptr;
};

TEST_F(PlayerLocomotion, StartsSetTheirBitsAndFirstMotions) {
  struct Case {
    s32 mNo;
    u32 mStatus, mStatus2;
    bool mbSyncCleared;
    s32 mLayer;
    // Indexed by mHandType. Actions 3 and 4 swap 0x50c and 0x50d between the hands, as 7 and 8
    // swap 0x509 and 0x50a.
    u32 mMotion[2];  // right-handed, left-handed
    f32 mBlend;
    u32 mAttr;
  };
  const Case cases[] = {
      {0, 0x1000, 0x20, true, 0, {0x500, 0x500}, 30, 1},
      {1, 0x1000, 0x20, true, 0, {0x1b4, 0x1b4}, 100, 4},
      {2, 0x1001000, 0, true, 1, {0x502, 0x503}, 30, 0},
      {3, 0x1001000, 0, true, 0, {0x50c, 0x50d}, 30, 0},
      {4, 0x1001000, 0, true, 0, {0x50d, 0x50c}, 30, 0},
      {5, 0x1001000, 0, true, 2, {0x506, 0x505}, 30, 0},
      {6, 0x1001000, 0, true, 0, {0x507, 0x507}, 30, 0},
      {7, 0x1000, 0x20, true, 0, {0x509, 0x50a}, 20, 0},
      {8, 0x1000, 0x20, true, 0, {0x50a, 0x509}, 20, 0},
      {9, 0x1000, 0, false, 0, {0x508, 0x508}, 10, 4},
  };
  for (u8 hand : {0, 1})
    for (const Case& c : cases) {
      mPlayer->mHandType = hand;
      // The action before decides the start motion, as the next test shows: a wait after a walk
      // plays the stop 0x50b and not 0x500. So the wait is entered from the turn about, and all
      // the others from the wait.
      run(c.mNo == 0 ? 9 : 0);  // come from a stand, not from a walk
      // Cleared after the preparing action, so the bits read below can only come from the action
      // under test. The counter gets a value other than zero for the same reason: a reset to 0 can
      // then be told from no change.
      mPlayer->mStatus = mPlayer->mStatus2 = 0;
      mPlayer->mpNetPlayer->mSyncCounter = 7;
      mPlayer->mPlays.clear();
      run(c.mNo);
      // The done bit comes from the first move and not the start, so it is masked out here and
      // checked on its own below.
      EXPECT_EQ(mPlayer->mStatus & ~cPlAction::kStatusDone, c.mStatus) << c.mNo;
      EXPECT_EQ(mPlayer->mStatus2 & 0x20, c.mStatus2) << c.mNo;
      EXPECT_EQ(mPlayer->mpNetPlayer->mSyncCounter == 0, c.mbSyncCleared) << c.mNo;
      const tWalker::Play* play = mPlayer->lastOn(c.mLayer);
      ASSERT_NE(play, nullptr) << c.mNo;
      EXPECT_EQ(play->mNo, c.mMotion[hand]) << c.mNo << " hand " << int(hand);
      EXPECT_EQ(play->mBlend, c.mBlend) << c.mNo;
      EXPECT_EQ(play->mAttr, c.mAttr) << c.mNo;
      // Every move but turn_180's marks the action as done.
      EXPECT_EQ((mPlayer->mStatus & cPlAction::kStatusDone) != 0, c.mNo != 9) << c.mNo;
      if (c.mNo == 5) {
        EXPECT_EQ(mPlayer->mIdlePosture, 1);
      }
    }
}

TEST_F(PlayerLocomotion, StartsFollowTheCycleOfTheActionBefore) {
  struct Case {
    s32 mFrom, mTo;
    f32 mFrame, mCount;
    u32 mMotion;
    f32 mStart;
  };
  // The start frame comes from the share of the old cycle that has passed. Walk to run: 12 of 60
  // is 0.2, and 0.2 of a 45-frame run is frame 9. The stop's frames fit 64 times the distance from
  // the half-way point: 15 of 60 is 0.25 away, so 16, and the start of the cycle is 0.5 away, so
  // 32.
  const Case cases[] = {
      {2, 0, 15, 60, 0x50b, 16},   // stop from a walk at a quarter of the cycle
      {2, 0, 45, 60, 0x50b, 16},   // and at three quarters
      {6, 0, 30, 60, 0x50b, 0},    // half-way: from the stop's first frame
      {5, 0, 0, 45, 0x50b, 32},    // at the start of the cycle: the whole stop
      {9, 0, 30, 60, 0x500, 0},    // no stop after a turn
      {2, 5, 12, 60, 0x504, 9},    // a run at 0.2 of the walk
      {2, 5, 54, 60, 0x504, 40.5f},
      {5, 2, 30, 60, 0x501, 30},   // a walk at 0.5 of the run
      {5, 2, 45, 45, 0x501, 59},   // at its end: one frame short of the cycle
      {5, 3, 30, 60, 0x50c, 30},   // side-steps follow the run too
      {0, 5, 30, 60, 0x504, 0},    // any other action: frame 0
      {2, 5, 10, 0, 0x504, 0},     // a layer without a length counts as its start
  };
  for (const Case& c : cases) {
    run(c.mFrom);
    // The clock is set after the first action has started and before the next is requested, as the
    // new start reads it from the motion still playing.
    playerrig::setMotionClock(*mPlayer, c.mFrame, c.mCount, false);
    mPlayer->mPlays.clear();
    run(c.mTo);
    const tWalker::Play* play = mPlayer->lastOn(0);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->mNo, c.mMotion) << c.mFrom << " -> " << c.mTo;
    EXPECT_NEAR(play->mFrame, c.mStart, 1e-4f) << c.mFrom << " -> " << c.mTo << " at " << c.mFrame;
  }
}

TEST(PlayerSteering, LeanFoldsFollowsAndClamps) {
  struct Case {
    f32 mDt, mTarget, mLean, mLeanOut, mWeight;
  };
  // The expected leans close the gap to the folded target by ten times the frame time, so by a
  // third at 1/30 s: 30 from 0 gives 10. From 44 towards 60 the step would reach 49.3, so the
  // clamp holds it at 45. A one-second step closes the gap without overshooting, and a zero step
  // leaves the lean alone.
  const Case cases[] = {
      {kDt, 30, 0, 10, 0.222222f},
      {kDt, 100, 0, 80.0f / 3, 80.0f / 3 * 0.0222222f},   // 100 is folded to 80
      {kDt, -95, 0, -85.0f / 3, -85.0f / 3 * 0.0222222f},  // -95 to -85
      {kDt, 135, 0, 15, 15 * 0.0222222f},                  // 135 to 45
      {kDt, 60, 44, 45, 1.0f},                             // clamped at 45
      {1.0f, -170, 0, -10, -10 * 0.0222222f},              // -170 to -10, reached in one long step
      {0.0f, 30, 12, 12, 12 * 0.0222222f},
  };
  for (const Case& c : cases) {
    f32 lean = c.mLean, out = 0.0f;
    cPlAction::smoothSteer(c.mDt, c.mTarget, lean, out);
    EXPECT_NEAR(lean, c.mLeanOut, 1e-3f) << c.mTarget << " from " << c.mLean;
    // The weight is the lean over 45 with its sign kept: 10 gives 0.2222, the clamp gives 1, and a
    // lean to the negative side gives a negative weight.
    EXPECT_NEAR(out, c.mWeight, 1e-4f) << c.mTarget << " from " << c.mLean;
  }
}

TEST_F(PlayerLocomotion, WalkTurnsAtItsRateAndWritesTheLayerWeights) {
  struct Case {
    s32 mNo, mControl;
    u8 mPadFlag;
    f32 mStick, mRate;
    f32 mWeight[3];
  };
  // The weight after one step from no lean with the stick at 30: the lean reaches 10, and 10 / 45
  // is 0.2222.
  const f32 w = 10.0f * 0.0222222f;
  const Case cases[] = {
      {2, uPlayer::kControlPad, 0, 30, 110, {1 - w, w, 0}},
      {2, uPlayer::kControlPad, 1, 30, 180, {1 - w, w, 0}},       // strafing: 150 x 1.2
      {3, uPlayer::kControlPad, 1, -30, 180, {1 - w, 0, w}},
      {5, uPlayer::kControlPad, 1, 30, 110, {1 - w, w, 0}},       // the run always turns at 110
      {2, uPlayer::kControlComputer, 1, 30, 110, {1 - w, w, 0}},  // a partner has no strafing flag
      {6, uPlayer::kControlPad, 1, 30, 110, {}},                  // back: no weights, no strafing turn
  };
  for (const Case& c : cases) {
    // Going back to the wait between cases makes the next action a new start, and the expected
    // weights need its lean to begin at zero.
    run(0);
    mPlayer->mControlKind = c.mControl;
    mPlayer->mCtlPadOption = c.mPadFlag;
    mPlayer->mCtlWalkAngleY = c.mStick;
    mPlayer->mCtlWalkSideRate = 0.0f;
    // No expected weight is -1, so a layer the action failed to write shows up instead of passing
    // on an old value.
    for (s32 n = 0; n < 3; ++n) mPlayer->mMotion[n].mBlend = -1.0f;
    placeAt({0, 0, 0}, 0.0f);
    run(c.mNo);
    const f32 sign = c.mStick > 0 ? 1.0f : -1.0f;
    // The turn is the rate scaled by the lean's weight. At 110 degrees per second one frame gives
    // 110 / 30 x 0.2222 = 0.81 degrees; at 180 it gives 1.33.
    EXPECT_NEAR(yaw(), sign * kDt * c.mRate * w * kDegToRad, 1e-6f) << c.mNo << " " << int(c.mPadFlag);
    if (c.mNo == 6) continue;  // back writes no weights
    for (s32 n = 0; n < 3; ++n)
      EXPECT_NEAR(mPlayer->mMotion[n].mBlend, c.mWeight[n], 1e-5f) << c.mNo << " " << n;
  }
  mPlayer->mControlKind = uPlayer::kControlPad;
}

TEST_F(PlayerLocomotion, StrafingCorrectionsFollowTheSideRate) {
  sParameter* tuning = sParameter::get();
  ASSERT_NE(tuning, nullptr);
  tuning->mWalkSpeedXLife1 = 100.0f;
  tuning->mWalkSpeedZLife1 = 50.0f;
  tuning->mBackSpeedLife1 = 20.0f;
  struct Case {
    s32 mNo;
    f32 mSide, mYaw;
    s16 mLife;
    f32 mAlongX, mAlongZ;  // expected amounts along the side and facing axes, per second
  };
  // The side rate stands for an angle of up to 90 degrees, so 0.5 is 45. The walk's expected
  // amounts are the sine along the side axis and minus (1 - cosine) along the facing axis, each
  // times a speed.
  const f32 s45 = std::sin(45 * kDegToRad), c45 = std::cos(45 * kDegToRad);
  // With life 1 and side 0.5 the walk takes its own speeds: 100 x 0.707 = 70.7 sideways and -50 x
  // 0.293 = -14.6 along the facing. A side-step with no side rate still gets a correction, while
  // the walk gets none.
  const Case cases[] = {
      {2, 0.0f, 0.0f, 1000, 0, 0},
      {2, 1.0f, 0.0f, 1000, 173.9f, -173.9f},
      {2, 1.0f, 1.5707964f, 1000, 173.9f, -173.9f},
      {2, 0.5f, 0.0f, 1, 100 * s45, -50 * (1 - c45)},  // life 1: the walk's own members
      {6, -1.0f, 0.0f, 1000, -196.6f, 196.6f},
      {6, 1.0f, 0.0f, 1, 20, 20},
      {3, 0.0f, 0.0f, 1000, -173.9f, 173.9f},
      {4, 0.5f, -0.5f, 1, -(1 + s45) * 173.9f, c45 * 173.9f},  // side-steps never take the life-1 members
      {3, 0.5f, 0.0f, 1000, -(1 - s45) * 173.9f, c45 * 173.9f},
  };
  for (const Case& c : cases) {
    run(0);
    mPlayer->mCtlPadOption = 1;
    // With the stick at zero the yaw stays where placeAt() put it, so the axes worked out below
    // are still those of the move.
    mPlayer->mCtlWalkAngleY = 0.0f;
    mPlayer->mCtlWalkSideRate = c.mSide;
    mPlayer->mLife = c.mLife;
    placeAt({10, 0, 20}, c.mYaw);
    run(c.mNo);
    // The side and facing axes for this yaw. At a quarter turn they are (0, 0, -1) and (1, 0, 0),
    // so a full side rate moves the walk by 173.9 / 30 = 5.8 down both x and z, to about 4.2 and
    // 14.2.
    const ZeVector3 x{std::cos(c.mYaw), 0, -std::sin(c.mYaw)}, z{std::sin(c.mYaw), 0, std::cos(c.mYaw)};
    const ZeVector3 want = ZeVector3{10, 0, 20} + x * (c.mAlongX * kDt) + z * (c.mAlongZ * kDt);
    EXPECT_NEAR(mPlayer->mPos.x, want.x, 1e-3f) << c.mNo << " side " << c.mSide << " life " << c.mLife;
    EXPECT_NEAR(mPlayer->mPos.z, want.z, 1e-3f) << c.mNo << " side " << c.mSide << " life " << c.mLife;
    EXPECT_EQ(mPlayer->mPos.y, 0.0f);
  }
  // Without the strafing flag nothing is added; past +-1e8 the step is dropped.
  run(0);
  mPlayer->mLife = 1000;
  mPlayer->mCtlWalkSideRate = 1.0f;
  mPlayer->mCtlPadOption = 0;
  placeAt({10, 0, 20}, 0.0f);
  run(2);
  EXPECT_EQ(mPlayer->mPos.x, 10.0f);
  mPlayer->mCtlPadOption = 1;
  // As an f32 this is exactly 1e8, where neighbouring values lie 8 apart. The step of 5.8 would
  // round up to 1e8 + 8, past the limit.
  placeAt({99999999.0f, 0, 20}, 0.0f);
  step();
  EXPECT_EQ(mPlayer->mPos.x, 99999999.0f);
  // z would have stayed well within the range, so its unchanged value shows that the whole step is
  // dropped and not just the axis that went too far.
  EXPECT_EQ(mPlayer->mPos.z, 20.0f);
}

TEST_F(PlayerLocomotion, WaitCountsItsIdleLimitBeforeOfferingTheFidgets) {
  uPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  struct Case {
    bool mbPartnerComputer;
    u32 mRandom;
    f32 mLimit;
  };
  // Without a computer partner the limits fit 3 x (1 + random % 3) seconds: 0xFFFFFFFE leaves 2
  // and gives 9, 0xFFFFFFFF leaves 0 and gives 3, 4 leaves 1 and gives 6. The two large values
  // need an unsigned remainder. A computer partner fixes the limit at 3.
  const Case cases[] = {
      {true, 0xFFFFFFFEu, 3}, {false, 0xFFFFFFFEu, 9}, {false, 0xFFFFFFFFu, 3}, {false, 4, 6},
  };
  for (const Case& c : cases) {
    mPlayer->mpPartner[1] = c.mbPartnerComputer ? partner : nullptr;
    // Must be set before the wait starts, since the limit is already fixed when run(0) returns.
    mPlayer->mRandomU32 = c.mRandom;
    run(9);
    run(0);
    auto* wait = action<cPlAction_pl_act_wait>(0);
    EXPECT_EQ(wait->mIdleLimit, c.mLimit) << c.mRandom;
    // Rounded, as 1/30 has no exact f32 form: a limit of 9 s is 270 frames. One frame fewer must
    // not offer the fidgets; two more steps then pass the limit with a frame to spare for the
    // error in the summed time.
    const s32 frames = s32(std::lround(c.mLimit / kDt));
    step(frames - 1);
    EXPECT_EQ(mPlayer->mStatus & uPlayer::kStatusCancel, 0u) << c.mRandom;
    step(2);
    EXPECT_NE(mPlayer->mStatus & uPlayer::kStatusCancel, 0u) << c.mRandom;
    EXPECT_EQ(wait->getPhase(), 4);
  }
  // A computer-controlled player offers them on its first counted frame.
  mPlayer->mControlKind = uPlayer::kControlComputer;
  run(9);
  run(0);
  EXPECT_EQ(mPlayer->mStatus & uPlayer::kStatusCancel, 0u);
  step();
  EXPECT_NE(mPlayer->mStatus & uPlayer::kStatusCancel, 0u);
  mPlayer->mControlKind = uPlayer::kControlPad;
}

TEST_F(PlayerLocomotion, WaitNeverCountsWithTheListedItemsOrBeforeTheOnlineHostIsReady) {
  mPlayer->mControlKind = uPlayer::kControlComputer;  // counts at once unless held
  cItem& held = mPlayer->mItemManager.mItem[0];
  held.Alive = true;
  held.EquipType = 1;
  // The last id, 0x10b, is the counter-check: it does not hold the count back, so the others are
  // stopped by their ids and not by having an item in hand.
  for (u32 id : {0x10du, 0x134u, 0x135u, 0x138u, 0x115u, 0x130u, 0x10fu, 0x10au, 0x10bu}) {
    held.Id = id;
    run(9);
    run(0);
    // Three steps are enough, as a computer-controlled player that is not held back offers the
    // fidgets on its first counted frame.
    step(3);
    EXPECT_EQ((mPlayer->mStatus & uPlayer::kStatusCancel) != 0, id == 0x10bu) << std::hex << id;
  }
  held.Alive = false;
  cGameSys* game = sInfoMan::env().mpGameSys;
  ASSERT_NE(game, nullptr);
  game->mOnline = 1;
  // Only host state 1 lets the count run. It comes last, after a state below it and one above it,
  // so a plain test for non-zero would fail on 2.
  for (s32 host : {0, 2, 1}) {
    game->mHostState = host;
    run(9);
    run(0);
    step(3);
    EXPECT_EQ((mPlayer->mStatus & uPlayer::kStatusCancel) != 0, host == 1) << host;
  }
  game->mOnline = 0;
  mPlayer->mControlKind = uPlayer::kControlPad;
}

TEST(PlayerRelaxTable, RowsBySexAndStepWithThePlainIdleElsewhere) {
  struct Case {
    u32 mSex, mStep;
    s32 mValue[3];
  };
  // The row is twice the step plus the sex: step 22 with sex 1 is row 45. Sex 7 with step 1 must
  // give row 3; used unclamped it would give row 9, which is plain.
  const Case cases[] = {
      {1, 1, {186, 195, 198}},   // row 3
      {0, 4, {183, 196, 183}},   // row 8
      {0, 7, {186, 195, 198}},   // row 14
      {0, 22, {187, 196, 187}},  // row 44
      {1, 22, {186, 196, 199}},  // row 45
      {0, 0, {181, 181, 181}},   // unlisted
      {0, 1, {181, 181, 181}},
      {7, 1, {186, 195, 198}},   // a sex above 1 reads as 1
  };
  for (const Case& c : cases)
    for (u32 column = 0; column < 3; ++column)
      EXPECT_EQ(relaxIndex(c.mSex, c.mStep, column), c.mValue[column]) << c.mSex << " " << c.mStep << " " << column;
  // A column past the third falls back to the plain idle and does not run into the next row.
  EXPECT_EQ(relaxIndex(0, 0, 3), kRelaxPlainIdle);
}

TEST_F(PlayerLocomotion, RelaxStepsThroughItsFidgetsAndWaitsForThePartners) {
  mPlayer->mSex = 1;
  run(1);
  auto* relax = action<cPlAction_pl_act_relax>(1);
  EXPECT_EQ(relax->getPhase(), 1);
  struct Step {
    u32 mMotion;
    s32 mPosture;
    bool mbFidget;
  };
  // Steps 0-2 of mSex 1: rows 1 (plain), 3 (186), 5 (plain).
  const Step steps[] = {{0x1b5, 0, false}, {0x100 + 186, 0, true}, {0x1b5, 0, false}};
  for (const Step& s : steps) {
    // The relax moves on only when the motion on layer 0 has ended, so the end is set again before
    // each step.
    setEnd(true);
    mPlayer->mPlays.clear();
    step();
    ASSERT_FALSE(mPlayer->mPlays.empty());
    EXPECT_EQ(mPlayer->mPlays.back().mNo, s.mMotion);
    EXPECT_EQ(mPlayer->mIdlePosture, s.mPosture);
    EXPECT_EQ((mPlayer->mStatus & kStatusFidget) != 0, s.mbFidget);
  }
  // The step is advanced as its motion starts, so after steps 0 to 2 have been played it already
  // names the next one.
  EXPECT_EQ(relax->mIdleStep, 3);
  // A partner playing a fidget holds the next one (row 7: plain; step 4 is row 9: plain; use mSex 0).
  uPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  mPlayer->mpPartner[1] = partner;
  run(1, partner);
  // Set by hand after the partner's start. The partner is not stepped again, so the bit stays up
  // until the test clears it.
  partner->mStatus |= kStatusFidget;
  mPlayer->mSex = 0;
  relax->mIdleStep = 4;  // row 8: a fidget
  // Set once for the whole hold: the end stays pending through the three idle steps, and the first
  // step after the partner's bit falls plays the fidget without a new end.
  setEnd(true);
  mPlayer->mPlays.clear();
  step(3);
  EXPECT_TRUE(mPlayer->mPlays.empty());
  EXPECT_EQ(relax->mIdleStep, 4);
  partner->mStatus &= ~kStatusFidget;
  step();
  ASSERT_FALSE(mPlayer->mPlays.empty());
  EXPECT_EQ(mPlayer->mPlays.back().mNo, 0x100u + 183);
  EXPECT_EQ(relax->mIdleStep, 5);
  // The step wraps from 23 to 0.
  relax->mIdleStep = 23;
  setEnd(true);
  step();
  EXPECT_EQ(relax->mIdleStep, 0);
}

TEST_F(PlayerLocomotion, CharacterTwoHoldsItsPostureInItsShyFidgets) {
  tWalker02* shy = mWorld.create<tWalker02>(2, uPlayer::kControlPad);
  ASSERT_NE(shy, nullptr);
  shy->mSex = 1;
  run(1, shy);
  auto* relax = shy->getAction(1)->castTo<cPlAction_pl_act_relax>();
  // Steps 1, 5 and 8 of mSex 1: rows 3 (186), 11 (187) and 17 (182).
  for (const auto& c : {std::pair<s32, s32>{1, 0xffff}, {5, 0xffff}, {8, 0}}) {
    relax->mIdleStep = c.first;
    shy->mMotion[0].mState |= uModel::Motion::kStatePassEnd;
    shy->stepAction();
    EXPECT_EQ(shy->mIdlePosture, c.second) << c.first;
  }
}

TEST_F(PlayerLocomotion, AComputerPartnersEvaluationForcesItsFidget) {
  tWalker02* other = mWorld.create<tWalker02>(2, uPlayer::kControlComputer);
  ASSERT_NE(other, nullptr);
  struct Case {
    tWalker* mpPlayer;
    s32 mControl, mEvaluation;
    u32 mMotion;
    s32 mPosture;
  };
  // Step 4 of mSex 0 is row 8: 183, 196, 183.
  const Case cases[] = {
      {mPlayer, uPlayer::kControlComputer, 1000, 0x100 + 196, 0xffff},
      {mPlayer, uPlayer::kControlComputer, -1000, 0x100 + 183, 0xffff},
      {mPlayer, uPlayer::kControlComputer, 999, 0x100 + 183, 0},
      {mPlayer, uPlayer::kControlPad, 1000, 0x100 + 183, 0},  // only a computer partner is evaluated
      {other, uPlayer::kControlComputer, 1000, 0x100 + 183, 0},  // nor character 2
  };
  for (const Case& c : cases) {
    tWalker* p = c.mpPlayer;
    p->mControlKind = c.mControl;
    p->mbThink = true;
    p->mPartnerEvaluation = c.mEvaluation;
    p->mSex = 0;
    run(1, p);
    // Put in place after the start, so that the motion end set next looks up step 4, which is row
    // 8 for sex 0.
    p->getAction(1)->castTo<cPlAction_pl_act_relax>()->mIdleStep = 4;
    p->mMotion[0].mState |= uModel::Motion::kStatePassEnd;
    p->mPlays.clear();
    p->stepAction();
    ASSERT_FALSE(p->mPlays.empty());
    EXPECT_EQ(p->mPlays.back().mNo, c.mMotion) << c.mEvaluation << " " << c.mControl;
    EXPECT_EQ(p->mIdlePosture, c.mPosture) << c.mEvaluation << " " << c.mControl;
  }
  mPlayer->mControlKind = uPlayer::kControlPad;
}

TEST_F(PlayerLocomotion, RunSlowsInTheOpeningStageAndBreathesOnItsTimer) {
  sInfoMan* info = sInfoMan::get();
  ASSERT_NE(info, nullptr);
  auto& progress = info->getLiveGameInfo().mProgress;
  struct Case {
    s32 mStage, mProgress;
    f32 mSpeed;
  };
  // The slower speed needs both conditions: stage 100 and a progress below 1120. The last two rows
  // each break one of them.
  const Case cases[] = {{100, 500, 0.93f}, {100, 1119, 0.93f}, {100, 1120, 1.0f}, {101, 500, 1.0f}};
  for (const Case& c : cases) {
    progress.mStage = c.mStage;
    progress.mProgress = c.mProgress;
    run(0);
    mPlayer->mPlays.clear();
    run(5);
    ASSERT_NE(mPlayer->lastOn(0), nullptr);
    EXPECT_FLOAT_EQ(mPlayer->lastOn(0)->mSpeed, c.mSpeed) << c.mStage << " " << c.mProgress;
  }
  progress.mStage = progress.mProgress = 0;
  // Half a second is exact in binary, so the timer reaches exactly zero: 4.0 less 0.5 in the first
  // move, then seven more steps of 0.5.
  sFps::get()->mDeltaSec = 0.5f;
  for (u8 sex : {0, 1}) {
    mPlayer->mSex = sex;
    run(0);
    run(5);  // first move: 4.0 - 0.5
    auto* running = action<cPlAction_pl_act_run>(5);
    step(7);
    EXPECT_FLOAT_EQ(running->mBreathTimer, 0.0f);
    step();  // the breath: the timer refills and drops by one frame
    // At exactly zero there is no breath yet; the following step refills the timer and takes its
    // own half second off, which leaves 1.0 for sex 0 and 0.8 for sex 1.
    EXPECT_FLOAT_EQ(running->mBreathTimer, (sex ? 1.3f : 1.5f) - 0.5f) << int(sex);
  }
}

TEST_F(PlayerLocomotion, TurnsRunAtTheStickRateAndTurnAboutOpensItsWindowAtFrame34) {
  // Negative on purpose: the motion speed must be the factor's size, 0.7, since the direction
  // comes from the action chosen.
  mPlayer->mCtlWalkSpeedFactor = -0.7f;
  for (s32 no : {7, 8}) {
    run(no);
    EXPECT_FLOAT_EQ(mPlayer->mMotion[0].mSpeed, 0.7f);
    EXPECT_NE(mPlayer->mActivity & kActivityTurn, 0u);
  }
  // One count for each of the two turns, which were each stepped once.
  EXPECT_EQ(mPlayer->mpNetPlayer->mTurnSyncCount, 2u);
  run(9);
  auto* turn = action<cPlAction_pl_act_turn_180>(9);
  struct Frame {
    f32 mFrame;
    bool mbEnd, mbCancel, mbDone;
  };
  // Frame 33.9 and frame 34 fix the edge of the cancel window. The done bit waits for the motion's
  // end and not for a frame number, and the cancel bit is still up by then.
  const Frame frames[] = {{20, false, false, false}, {33.9f, false, false, false}, {34, false, true, false},
                          {40, true, true, true}};
  for (const Frame& f : frames) {
    playerrig::setMotionClock(*mPlayer, f.mFrame, 50, false);
    setEnd(f.mbEnd);
    step();
    EXPECT_EQ((mPlayer->mStatus & uPlayer::kStatusCancel) != 0, f.mbCancel) << f.mFrame;
    EXPECT_EQ((mPlayer->mStatus & cPlAction::kStatusDone) != 0, f.mbDone) << f.mFrame;
  }
  EXPECT_EQ(turn->getPhase(), 2);
}

TEST_F(PlayerLocomotion, ACharacterZeroPlayerWaitsWalksAndTurnsWithinItsRate) {
  run(0);
  step(10);
  EXPECT_EQ(mPlayer->mActionNo, 0);
  placeAt({0, 0, 0}, 0.0f);
  // At 90 the lean goes from 0 to 30 in the first frame, and the clamp stops it at 45 in the
  // second. Over 30 frames that turns about 108.8 degrees, just under the limit of 110 checked
  // below.
  mPlayer->mCtlWalkAngleY = 90.0f;  // the stick fully to the left
  const u32 syncs = mPlayer->mpNetPlayer->mWalkSyncCount;
  run(2);
  step(29);
  const f32 turned = yaw();
  EXPECT_GT(turned, 0.5f);
  EXPECT_LE(turned, 110.0f * kDegToRad + 1e-4f);  // one second at most at 110 degrees per second
  EXPECT_NEAR(action<cPlAction_pl_act_walk>(2)->mLean, 45.0f, 1e-3f);
  EXPECT_NE(mPlayer->mActivity & kActivityWalk, 0u);
  // run() makes the first of the 30 moves, so the count rises once per frame with the starting
  // frame included.
  EXPECT_EQ(mPlayer->mpNetPlayer->mWalkSyncCount, syncs + 30);
  EXPECT_NE(mPlayer->mStatus & cPlAction::kStatusDone, 0u);
}

TEST_F(PlayerLocomotion, BlendFramesComeFromTheTuningBlock) {
  // Nothing is handed this block, so the test relies on its construction alone to make it the one
  // the actions read. It has to live until the last case has run.
  sParameter parameter;
  parameter.mWaitBlend = 12.0f;
  parameter.mMoveBlend = 18.0f;
  struct Case {
    s32 mFrom, mNo, mLayer;
    f32 mBlend;
  };
  // 12 and 18 differ from each other and from the 30 that these actions blend with in the first
  // test, so neither a default nor a mix-up of the two members can pass.
  const Case cases[] = {
      {9, 0, 0, 12},  // wait from a stand
      {2, 0, 0, 12},  // the stop after a walk
      {0, 2, 0, 18}, {0, 2, 2, 18}, {0, 3, 0, 18}, {0, 5, 1, 18}, {0, 6, 0, 18},
      {0, 7, 0, 20},  // turns keep their own blend
  };
  for (const Case& c : cases) {
    run(c.mFrom);
    mPlayer->mPlays.clear();
    run(c.mNo);
    const tWalker::Play* play = mPlayer->lastOn(c.mLayer);
    ASSERT_NE(play, nullptr) << c.mNo;
    EXPECT_EQ(play->mBlend, c.mBlend) << c.mFrom << " -> " << c.mNo << " layer " << c.mLayer;
  }
}

TEST_F(PlayerLocomotion, RelaxSlowsTheNeckAndAResetRestoresIt) {
  ASSERT_NE(mPlayer->mpNeck, nullptr);
  mPlayer->resetNeck();
  EXPECT_EQ(mPlayer->mpNeck->mTurnSpeed, 15.0f);
  run(1);
  EXPECT_EQ(mPlayer->mpNeck->mTurnSpeed, 15.0f);  // the entry motion leaves it
  // Ending the entry motion starts the first idle of the relax, and it is this step that halves
  // the neck's speed from 15 to 7.5.
  setEnd(true);
  step();
  EXPECT_EQ(mPlayer->mpNeck->mTurnSpeed, 7.5f);
  mPlayer->resetNeck();
  EXPECT_EQ(mPlayer->mpNeck->mTurnSpeed, 15.0f);
}

}  // namespace
