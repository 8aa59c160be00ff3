// The dodges on the player rig: the start table, the turn toward the target
// before the motion, the crouch's three motions, the going-down crouch that
// holds, left and right swapped for the other hand, the side dodge without
// a turn, the inert high dodge, and damage kept off until the next start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlActionAvoid.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cPlActionAvoidTest {

using namespace plavoid;

class tDodger : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tDodger)
public:
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == 0) mPlays.push_back({no, attr});
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  struct Play {
    u32 mNo, mAttr;
  };
  std::vector<Play> mPlays;
};
ZE_DTI_DEFINE(tDodger, playerrig::tPlayer, 0, 0x010000c2u)

class PlayerAvoid : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mPlayer = mWorld.create<tDodger>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    mPlayer->mPos = {0, 0, 0};
    mPlayer->setAngle({0, 0, 0});
  }
  void run(s32 no) {
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
  }
  void frame(bool end) {
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }
  // Frames until a motion plays (at most 30): how many it took.
  s32 framesToMotion() {
    s32 n = 0;
    for (; n < 30 && mPlayer->mPlays.empty(); ++n) frame(false);
    return n;
  }
  bool done() const { return (mPlayer->mStatus & cPlAction::kStatusDone) != 0; }
  // The rig's one damage node takes hits.
  bool hitsOn() const {
    const cHit::Node* node = mPlayer->mHit.getNode(0);
    return node && node->mEntry;
  }

  playerrig::PlayerWorld mWorld;
  tDodger* mPlayer = nullptr;
};

TEST_F(PlayerAvoid, StartsTurnAndPlayByTheTable) {
  struct Case {
    s32 mNo;
    bool mbStop, mbSkip, mbTurn, mbActivity;
    u32 mMotion[2];  // hand type 0, 1
  };
  const Case cases[] = {
      {78, true, false, true, true, {kCrouchDown, kCrouchDown}},   {79, false, false, false, true, {287, 287}},
      {80, true, false, false, false, {kCrouchUp, kCrouchUp}},     {81, true, true, true, true, {290, 290}},
      {82, true, true, true, true, {293, 293}},                    {83, true, true, true, true, {291, 292}},
      {84, true, true, true, true, {292, 291}},                    {85, true, true, false, true, {291, 291}},
  };
  for (u8 hand : {0, 1})
    for (const Case& c : cases) {
      mPlayer->mHandType = hand;
      mPlayer->setAngle({0, 0, 0});
      // The point to dodge from lies behind the player.
      mPlayer->mActionTarget.mPos = {0, 0, -100};
      run(0);
      mPlayer->mActivity = 0;
      mPlayer->mObjAdj.setAllSkip(false);
      mPlayer->mPlays.clear();
      run(c.mNo);
      EXPECT_FALSE(hitsOn()) << c.mNo;
      EXPECT_EQ((mPlayer->mStatus & uPlayer::kStatusEventStop) != 0, c.mbStop) << c.mNo;
      EXPECT_EQ(mPlayer->mObjAdj.mbSleep, c.mbSkip) << c.mNo;
      EXPECT_EQ((mPlayer->mActivity & kActivityAvoid) != 0, c.mbActivity) << c.mNo;
      // A turn takes its 0.1 s before the motion; a dodge without one plays at once.
      const s32 wait = framesToMotion();
      if (c.mbTurn) {
        EXPECT_GE(wait, 2) << c.mNo;
      } else {
        EXPECT_EQ(wait, 0) << c.mNo;
      }
      ASSERT_FALSE(mPlayer->mPlays.empty()) << c.mNo;
      EXPECT_EQ(mPlayer->mPlays[0].mNo, c.mMotion[hand]) << c.mNo << " hand " << int(hand);
      EXPECT_EQ(mPlayer->mPlays[0].mAttr, 4u);
      if (c.mbTurn) {
        EXPECT_NEAR(std::fabs(mPlayer->getAngle().y), cSub::kPi, 1e-3f) << c.mNo;
      }
      // Hits stay off after the dodge, until the next start resets them.
      if (c.mNo >= 80) {
        frame(true);
        EXPECT_TRUE(done()) << c.mNo;
        EXPECT_FALSE(hitsOn()) << c.mNo;
      }
    }
  run(0);
  EXPECT_TRUE(hitsOn());
}

TEST_F(PlayerAvoid, CrouchPlaysDownHoldUpAndTheGoingDownOneHolds) {
  mPlayer->mActionTarget.mPos = {0, 0, 100};
  run(78);
  framesToMotion();
  const u32 chain[] = {kCrouchHold, kCrouchUp};
  for (u32 motion : chain) {
    frame(false);
    EXPECT_FALSE(done());
    frame(true);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, motion);
    EXPECT_FALSE(done());
  }
  frame(true);
  EXPECT_TRUE(done());

  // The going-down crouch stops nothing: the bit it must not set is cleared
  // here, after the crouch before it has ended.
  mPlayer->mPlays.clear();
  run(79);
  mPlayer->mStatus &= ~cPlAction::kStatusDone;
  frame(true);
  ASSERT_EQ(mPlayer->mPlays.size(), 2u);
  EXPECT_EQ(mPlayer->mPlays[1].mNo, kCrouchHold);
  EXPECT_EQ(mPlayer->mPlays[1].mAttr, 0u);
  for (s32 n = 0; n < 5; ++n) frame(true);
  EXPECT_EQ(mPlayer->mPlays.size(), 2u);
  EXPECT_FALSE(done());
  run(80);
  EXPECT_EQ(mPlayer->mPlays.back().mNo, kCrouchUp);
}

TEST_F(PlayerAvoid, HighChangesNothingAndNeverEnds) {
  run(0);
  const u32 status = mPlayer->mStatus & ~cPlAction::kStatusDone;
  mPlayer->mPlays.clear();
  run(86);
  for (s32 n = 0; n < 5; ++n) frame(true);
  EXPECT_TRUE(mPlayer->mPlays.empty());
  EXPECT_EQ(mPlayer->mStatus & ~cPlAction::kStatusDone, status);
  EXPECT_EQ(mPlayer->mActionNo, 86);
  EXPECT_EQ(mPlayer->getAction(86)->castTo<cPlAction>()->getPlayer(), nullptr);
}

}  // namespace cPlActionAvoidTest
