// The jump, cliff and stampede pieces of stage 508: the ledge's jump and its
// disappearance, the players' jump and escape; the cliff's wait on a local
// second player, the slide, hang and grasp, the fall to death; the
// stampede's mark on the host, the trample and its one frame of attack.
#include "game/object/s508/uOm095a_Jump.h"
#include "game/object/s508/uOm095b_Cliff.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/s508/S508TestSupport.h"

// Runs each piece for single frames and forces what the game would supply: end bits on a motion,
// player bits in a zone, a recorded shot. The three subclasses report no resources, so a piece
// starts on the motion lists the fixture gives it. Tests then read the piece's action number
// beside the player's action, motion and place, since a piece's break and a player's event run as
// two separate actions. Tests that loop over cases remove the piece at the end of each case,
// because the next case makes a new one in the same world.
class tS508Jump : public uOm095a_Jump {
  ZE_DTI_DECLARE(tS508Jump)
public:
  u32 getResourceCount() override { return 0; }
};
class tS508Cliff : public uOm095b_Cliff {
  ZE_DTI_DECLARE(tS508Cliff)
public:
  u32 getResourceCount() override { return 0; }
};
class tS508Stampede : public uOm095d_Stampede {
  ZE_DTI_DECLARE(tS508Stampede)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tS508Jump, uOm095a_Jump, 0, 0x7F095A00u)
ZE_DTI_DEFINE(tS508Cliff, uOm095b_Cliff, 0, 0x7F095A01u)
ZE_DTI_DEFINE(tS508Stampede, uOm095d_Stampede, 0, 0x7F095A03u)

namespace {

using Piece = uOmS508_Break;
// The two points differ in every coordinate and in yaw, so a check of the player's place also
// tells which point an event used: the jump and the slide use point 0, the escape and the hang
// point 1.
const ZeVector3 kPoint0(300, 40, -200), kPoint1(360, 0, -260);
constexpr f32 kYaw0 = 0.5f, kYaw1 = 2.0f;

class S508Falls : public s508test::World {
protected:
  // The piece stands at x 200, away from both points, so a player found at a point was put there
  // by the event and not by the piece's own place.
  template <class T> T& pointed() {
    T& p = piece<T>(ZeVector3(200, 0, 0));
    givePoints(p, {{kPoint0, kYaw0}, {kPoint1, kYaw1}});
    return p;
  }
  // The yaw is compared as it stands, without wrapping, so an expected yaw must already be in the
  // range the unit keeps; 0.5 and 2.0 both lie within half a turn of zero.
  static void expectAt(const uPlayer& p, const ZeVector3& at, f32 yaw) {
    EXPECT_NEAR(p.mPos.x, at.x, 0.01f);
    EXPECT_NEAR(p.mPos.y, at.y, 0.01f);
    EXPECT_NEAR(p.mPos.z, at.z, 0.01f);
    EXPECT_NEAR(p.getAngleY(), yaw, 1e-4f);
  }
};

TEST_F(S508Falls, TheLedgeBreaksWithItsEffectThenDisappears) {
  tS508Jump& j = pointed<tS508Jump>();
  frame();
  EXPECT_EQ(j.mActionNo, Piece::kActWait);
  // The break is asked for directly and no shot is recorded, so the life of 0 checked below comes
  // from the break itself.
  j.requestAction(Piece::kActBreak, uPawn::kNetFlagLocal);
  frame();
  EXPECT_EQ(j.mMotion[0].mMotionNo, 1);
  EXPECT_EQ(j.mbStart, 1);
  EXPECT_EQ(j.mLife, 0);
  EXPECT_EQ(listed(508, 0), 1u);
  // Two frames follow because the end has to be noticed by the running break before the next
  // action can take over.
  endMotion(j);
  frame();
  frame();
  EXPECT_EQ(j.mActionNo, Piece::kActEnd) << "row 2 of the ledge is the disappearance";
  EXPECT_FALSE(j.isDraw());
  EXPECT_EQ(j.mbDone, 1);
  EXPECT_EQ(listed(508, 0), 0u) << "the jump's effect is killed with its end";
}

// The controller carries him to point 0 in 0.1 s; the jump plays; without
// ground below he does not land; the end ahead gives him back.
TEST_F(S508Falls, TheJumpEventCarriesThePlayerToTheTakeOffAndBack) {
  tS508Jump& j = pointed<tS508Jump>();
  uPlayer* p = player(0, ZeVector3(0, 0, 0));
  frame();
  ASSERT_TRUE(p->startEventAction(&uOm095a_Jump::cActPlJump::DTI, &j, 0, 0));
  ASSERT_TRUE(frameUntil([&] { return p->mMotion[0].mMotionNo == uOm095a_Jump::kPlJump; }, 10));
  expectAt(*p, kPoint0, kYaw0);
  // The count also holds the frame run before the event began; at 30 frames a second 0.1 s is
  // three frames, so 6 leaves a little slack.
  EXPECT_LE(mFrame, 6u) << "a tenth of a second of frames";
  p->mMotion[0].mFrame = 100.0f;
  frame();
  EXPECT_EQ(p->mMotion[0].mMotionNo, uOm095a_Jump::kPlJump) << "no ground: no landing";
  EXPECT_EQ(p->mActionNo, uPawn::kEventAction);
  // The pass bit alone ends the event here, and the player is back in action 0 two frames later.
  p->mMotion[0].mState |= Piece::kPassEnd;
  frame();
  frame();
  EXPECT_EQ(p->mActionNo, 0);
}

TEST_F(S508Falls, TheEscapeMoveIsTheBodyTypesOwn) {
  struct Case {
    u8 body;
    u32 motion;
  };
  // The body type has to be set before the event starts, as the motion is chosen from it: 0 gives
  // 0xF02 and 1 gives 0xF16, both at point 1.
  for (const Case c : {Case{0, 0xF02}, Case{1, 0xF16}}) {
    tS508Jump& j = pointed<tS508Jump>();
    uPlayer* p = player(0, ZeVector3(0, 0, 0));
    p->mSex = c.body;
    frame();
    ASSERT_TRUE(p->startEventAction(&uOm095a_Jump::cActPlEscape::DTI, &j, 0, 0));
    ASSERT_TRUE(frameUntil([&] { return p->mMotion[0].mMotionNo == c.motion; }, 10)) << int(c.body);
    expectAt(*p, kPoint1, kYaw1);
    p->mMotion[0].mState |= Piece::kPassEnd;
    frame();
    frame();
    EXPECT_EQ(p->mActionNo, 0);
    // The body type goes back to 0 so that it does not outlast the case that set it.
    p->mSex = 0;
    j.setState(cUnit::kStateRemoved);
  }
}

// Only a second player controlled here, standing in zone 0, breaks the cliff.
TEST_F(S508Falls, TheCliffWaitsForALocalSecondPlayerInItsZone) {
  struct Case {
    s32 control;
    u32 inside;
    bool falls;
  };
  // Bit n of the zone's result stands for player n, so 0x2 is the second player and 0x1 the first.
  // A computer player counts as controlled here and a network player does not; the last two cases
  // keep local control and fail on the zone alone.
  const Case cases[] = {{uPlayer::kControlPad, 0x2, true},
                        {uPlayer::kControlComputer, 0x2, true},
                        {uPlayer::kControlNetwork, 0x2, false},
                        {uPlayer::kControlPad, 0x1, false},
                        {uPlayer::kControlPad, 0x0, false}};
  for (const Case& c : cases) {
    tS508Cliff& cliff = pointed<tS508Cliff>();
    giveZones(cliff);
    player(0);
    uPlayer* second = player(1);
    second->mControlKind = c.control;
    frame();
    EXPECT_TRUE(cliff.getZone(0)->mbEnable) << "the wait turns its zones on";
    // The result is written only after the frame in which the wait has turned its zones on.
    holdInZone0(cliff, c.inside);
    frame();
    frame();
    EXPECT_EQ(cliff.mActionNo, c.falls ? Piece::kActBreak : Piece::kActWait) << c.control << " " << c.inside;
    EXPECT_EQ(second->mActionNo == uPawn::kEventAction, c.falls);
    if (c.falls) {
      EXPECT_FALSE(cliff.getZone(0)->mbEnable) << "the wait's end turns them off";
    }
    // Puts the second player back in action 0 at once, without a frame. The network case follows
    // one that falls, and an event left running would make its check for no event fail.
    second->requestAction(0, uPawn::kNetFlagLocal);
    second->stepAction();
    cliff.clearActions();
    cliff.setState(cUnit::kStateRemoved);
  }
}

TEST_F(S508Falls, TheSecondPlayerSlidesHangsAndGraspsTheEdge) {
  tS508Cliff& cliff = pointed<tS508Cliff>();
  giveZones(cliff);
  uPlayer* p = player(1, ZeVector3(0, 0, 0));
  frame();
  // No event is started by hand here: the bit in the zone makes the cliff's own wait break it and
  // start the player's slide.
  holdInZone0(cliff, 0x2);
  ASSERT_TRUE(frameUntil([&] { return p->mMotion[0].mMotionNo == uOm095b_Cliff::kPlSlide; }, 5));
  expectAt(*p, kPoint0, kYaw0);
  EXPECT_TRUE(p->mStatus & uOm095b_Cliff::kStatusCliff);
  EXPECT_EQ(listed(508, 1), 1u);
  frame();
  EXPECT_EQ(p->mMotion[0].mMotionNo, uOm095b_Cliff::kPlSlide) << "it waits for the motion's event";
  // The slide has no time limit in this test; the event value in the motion's first sequence moves
  // it on to the hang, which begins at kHangFrame and carries him to point 1.
  p->mMotion[0].mSequence[0] = uOm095b_Cliff::kEventHang;
  frame();
  EXPECT_EQ(p->mMotion[0].mMotionNo, uOm095b_Cliff::kPlHang);
  EXPECT_FLOAT_EQ(p->mMotion[0].mFrame, uOm095b_Cliff::kHangFrame);
  expectAt(*p, kPoint1, kYaw1);
  p->mMotion[0].mState |= Piece::kReachedEnd;
  frame();
  // The player is turned to face back: 2.0 plus half a turn is 5.14, which wraps to about -1.14.
  // The grasp action follows one frame later.
  EXPECT_NEAR(p->mDesiredYaw, cSub::wrapAngle(kYaw1 + cSub::kPi), 1e-5f);
  frame();
  EXPECT_EQ(p->mActionNo, uOm095b_Cliff::kPlActGraspCliff);
  // The cliff's motion ends apart from the player's, so the piece goes to its end only now, after
  // he already holds the edge.
  endMotion(cliff);
  frame();
  frame();
  EXPECT_EQ(cliff.mActionNo, Piece::kActEnd);
  EXPECT_FALSE(cliff.isDraw()) << "the crumbled edge is gone";
}

TEST_F(S508Falls, TheFallEventDropsThePlayerToHisDeath) {
  tS508Cliff& cliff = pointed<tS508Cliff>();
  uPlayer* p = player(1, ZeVector3(0, 0, 0));
  frame();
  // The event is started directly on the player, so the cliff does not have to break first.
  ASSERT_TRUE(p->startEventAction(&uOm095b_Cliff::cActPlFall::DTI, &cliff, 0, 0));
  frame();
  EXPECT_EQ(p->mMotion[0].mMotionNo, uOm095b_Cliff::kPlFall);
  EXPECT_FLOAT_EQ(p->mMotion[0].mFrame, uOm095b_Cliff::kFallFrame);
  EXPECT_FALSE(p->isDownOrDead());
  // Starting the fall leaves him alive; reaching the end of the motion is what puts him down.
  p->mMotion[0].mState |= Piece::kReachedEnd;
  frame();
  EXPECT_TRUE(p->isDownOrDead());
}

// Shot down on the host: the second player in the zone is trampled, the
// first never; nobody outside it, and nobody already out of play.
TEST_F(S508Falls, TheStampedeTramplesOnlyTheSecondPlayerCaughtInItsZone) {
  struct Case {
    u32 inside;
    bool inactive;
    bool trampled;
  };
  // With 0x3 both stand in the zone and only the second is trampled. The last case has the second
  // player inside but already marked dead, so he must be left alone.
  const Case cases[] = {{0x3, false, true}, {0x1, false, false}, {0x0, false, false}, {0x2, true, false}};
  // Counts up over the cases, because the effects of earlier breaks stay listed: the four cases
  // expect 1, 2, 3 and 4.
  u32 dust = 0;
  for (const Case& c : cases) {
    tS508Stampede& s = pointed<tS508Stampede>();
    giveZones(s);
    uPlayer* first = player(0);
    uPlayer* second = player(1);
    frame();
    if (c.inactive) second->mStatus |= uPlayer::kStatusDead;
    holdInZone0(s, c.inside);
    // The zone's result has to be in place before the shot is taken, since the break marks the
    // players it finds there.
    shoot(s, 1000);
    frame();
    frame();
    EXPECT_EQ(s.mActionNo, Piece::kActBreak) << c.inside;
    EXPECT_FALSE(s.testPlayerBit(0)) << "the first player is never marked";
    // The mark follows the zone alone. In the last case the second player is marked although he is
    // out of play, and only the start of the trample leaves him out.
    EXPECT_EQ(s.testPlayerBit(1), c.inside == 0x3 || c.inside == 0x2) << c.inside;
    frame();
    EXPECT_NE(first->mActionNo, uPawn::kEventAction);
    EXPECT_EQ(second->mActionNo == uPawn::kEventAction, c.trampled) << c.inside << " " << c.inactive;
    EXPECT_EQ(listed(508, 3), ++dust);
    // Clears the dead mark, whether this case set it or the trample did, before both players are
    // returned to action 0.
    second->mStatus = 0;
    for (uPlayer* p : {first, second}) {
      p->requestAction(0, uPawn::kNetFlagLocal);
      p->stepAction();
    }
    s.clearActions();
    s.setState(cUnit::kStateRemoved);
  }
}

TEST_F(S508Falls, TheTrampleKillsThePlayerBeforeItsMotionEnds) {
  tS508Stampede& s = pointed<tS508Stampede>();
  giveZones(s);
  // Added before the shot so that it is node 0, the one read below; shoot may add a sphere of its
  // own.
  addSphere(s, ZeVector3(200, 0, 0), 100.0f, cHit::Node::kTypeAttack);
  uPlayer* p = player(1, ZeVector3(0, 0, 0));
  p->mSex = 1;
  p->setMotionList(nullptr, 15);
  frame();
  holdInZone0(s, 0x2);
  shoot(s, 2000);
  frame();
  frame();
  ASSERT_EQ(s.mActionNo, Piece::kActBreak);
  const cHit::Node* attack = s.mHit.getNode(0);
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->mAttackMask, uOm095d_Stampede::kTrampleAttack) << "attack value 0x410";
  EXPECT_EQ(attack->getHitParamId(), uOm095d_Stampede::kTrampleHitParam) << "HIT_PARAM 0x1E0020";
  frame();
  // The attack values are on the node in the frame the break is seen, and one frame later the hit
  // set is resolved, so the trample can strike in one frame only.
  EXPECT_TRUE(s.mHit.mbResolved) << "spent in the second frame";
  EXPECT_EQ(p->mActionNo, uPawn::kEventAction);
  // The trample has a fixed place and yaw of its own and does not use the piece's points.
  expectAt(*p, uOm095d_Stampede::kTramplePos, uOm095d_Stampede::kTrampleYaw);
  EXPECT_EQ(p->mMotion[0].mMotionNo, uOm095d_Stampede::kPlTrampledBody1);
  EXPECT_TRUE(p->mStatus & uPlayer::kStatusDead);
  EXPECT_TRUE(s.mbHitDisable);
  // The dead status is set when the trample starts, but isDead turns true later: 31 frames before
  // the motion's end he is not yet dead, at 30 he is.
  p->mMotion[0].mFrame = p->mMotion[0].mFrameMax - 31.0f;
  frame();
  EXPECT_FALSE(p->isDead());
  p->mMotion[0].mFrame = p->mMotion[0].mFrameMax - 30.0f;
  frame();
  EXPECT_TRUE(p->isDead() || p->mLife <= 0 || p->isDownOrDead());
  p->mSex = 0;
  endMotion(s);
  frame();
  frame();
  EXPECT_EQ(s.mActionNo, Piece::kActEnd);
}

}  // namespace
