// The dock's gantry crane: its rows and ladders, the set-up waiting for its
// container, the carrying moves' spot bytes through lift-off and set-down
// (and an interrupted move), the calls between the stations and the switch
// press that starts the move A to C.
#include "game/flow/stage/aStageScript.h"
#include "game/object/uOm0926_Container.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOmLadderV.h"
#include "tests/game/object/s508/S508TestSupport.h"

class tCrane : public uOm0927_Crane {
  ZE_DTI_DECLARE(tCrane)
public:
  u32 getResourceCount() override { return 0; }
};
class tCraneBox : public uOm0926_Container {
  ZE_DTI_DECLARE(tCraneBox)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tCrane, uOm0927_Crane, 0, 0x7F092700u)
ZE_DTI_DEFINE(tCraneBox, uOm0926_Container, 0, 0x7F092601u)

namespace {

using Om0927 = uOm0927_Crane;

class DockCrane : public s508test::World {
protected:
  // Builds the crane at the origin. The containers are handed over before the first frame, so the
  // set-up finds them at once; with false it has to wait for them. Every call replaces mFirst and
  // mSecond when containers are made.
  tCrane& crane(bool withContainers = true) {
    tCrane& c = make<tCrane>(ZeVector3(0, 0, 0), 0.0f, "crane");
    c.setMotionList(motions(19, 1300), 0);
    if (withContainers) {
      mFirst = &make<tCraneBox>(ZeVector3(0, 0, 0), 0.0f, "container1");
      mSecond = &make<tCraneBox>(ZeVector3(0, 0, 0), 0.0f, "container2");
      mFirst->setMotionList(motions(11), 0);
      mSecond->setMotionList(motions(11), 0);
      c.setContainers(mFirst, mSecond);
    }
    frame();
    return c;
  }
  // The action is entered in the frame after the request. A failed ASSERT leaves this helper but
  // not the calling test.
  void ask(Om0927& c, s32 action) {
    ASSERT_TRUE(c.requestAction(action, 0, nullptr, -1, 0));
    frame();
  }
  // Puts the crane's motion at a frame and steps once, so that marks along a motion hundreds of
  // frames long are reached directly.
  void atFrame(Om0927& c, f32 f) {
    c.mMotion[0].mFrame = f;
    frame();
  }
  tCraneBox* mFirst = nullptr;
  tCraneBox* mSecond = nullptr;
};

TEST_F(DockCrane, RowsLaddersAndTheSetUpWaitingForItsContainer) {
  EXPECT_EQ(Om0927::DTI.getId(), 0x0608BC06u);
  EXPECT_TRUE(Om0927::DTI.isKindOf(&uOmSwitch::DTI));
  tCrane& c = crane(false);
  EXPECT_EQ(c.getActionCount(), 14u);
  EXPECT_EQ(c.getActionTable()[11].mpClass, &Om0927::cActSwitchOn::DTI);
  EXPECT_EQ(c.getActionTable()[13].mpClass, &Om0927::cActWait3Alt::DTI);
  EXPECT_EQ(c.mbFirstStart, 1);
  struct Ladder {
    s32 k, joint;
    f32 height, yaw;
  };
  // The ladders hang on different joints of the crane, 4 and 5. The first is turned by -90 degrees
  // and the second not at all.
  for (const Ladder l : {Ladder{0, 4, 700.0f, -1.5707964f}, Ladder{1, 5, 750.0f, 0.0f}}) {
    const uOmLadderV* ladder = c.getLadder(l.k);
    ASSERT_NE(ladder, nullptr) << l.k;
    EXPECT_TRUE(ladder->isKindOf(&uOmf201::DTI));
    EXPECT_EQ(ladder->mpParent.get(), &c);
    EXPECT_EQ(ladder->mParentNo, l.joint);
    EXPECT_FLOAT_EQ(ladder->mHeight, l.height);
    EXPECT_NEAR(ladder->getAngleY(), l.yaw, 1e-5f);
  }
  // No container written yet: the set-up waits.
  frame();
  frame();
  EXPECT_EQ(c.mCraneState, 0);
  EXPECT_EQ(c.mMotion[0].mMotionNo, uModel::kNoMotion);
  // It starts at x = 300, so finding it at 0 after the next frame proves that the set-up has
  // placed it.
  tCraneBox& first = make<tCraneBox>(ZeVector3(300, 0, 0), 0.0f, "container1");
  first.setMotionList(motions(11), 0);
  // The first container is enough for the set-up to go ahead; the second may be null.
  c.setContainers(&first, nullptr);
  frame();
  EXPECT_EQ(c.mMotion[0].mMotionNo, 8);
  EXPECT_EQ(first.mPos.x, 0.0f);
  // The stage's set-up move: container 1 set down at A from frame 100.
  ask(c, Om0927::kActMoveInit);
  EXPECT_EQ(c.mCraneState, 1);
  atFrame(c, 100.0f);
  EXPECT_EQ(c.mSpot1, Om0927::kSpotA);
  EXPECT_EQ(c.mbFirstStart, 0);
  endMotion(c);
  frame();
  frame();
  EXPECT_EQ(c.mActionNo, Om0927::kActWait6);
  EXPECT_EQ(c.mCraneState, 3);
}

TEST_F(DockCrane, CarryingMovesWriteTheSpotsAtLiftOffAndSetDown) {
  struct Case {
    s32 action, state, container;
    u8 departure, air, arrival;
    f32 liftOff, setDown;
    u16 craneMotion, boxMotion;
    s32 followUp;
  };
  // Taking the first row: spot 1 reads 1 until frame 280, then 0 while in the air, and 2 from
  // frame 810. Moves between C and D use the second container and spot, and end in the other wait.
  const Case cases[] = {
      {Om0927::kActMoveAB, 4, 1, 1, 0, 2, 280, 810, 11, 3, Om0927::kActWait6},
      {Om0927::kActMoveBA, 5, 1, 2, 0, 1, 290, 830, 12, 4, Om0927::kActWait6},
      {Om0927::kActMoveCD, 9, 2, 4, 3, 5, 200, 750, 16, 8, Om0927::kActWait3},
      {Om0927::kActMoveDC, 10, 2, 5, 3, 4, 280, 830, 17, 9, Om0927::kActWait3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.action);
    tCrane& c = crane();
    // A reference, so each check below reads the crane's present value and not a copy.
    const u8& spot = k.container == 1 ? c.mSpot1 : c.mSpot2;
    tCraneBox* box = k.container == 1 ? mFirst : mSecond;
    ask(c, k.action);
    EXPECT_EQ(c.mCraneState, k.state);
    EXPECT_EQ(c.mMotion[0].mMotionNo, k.craneMotion);
    EXPECT_EQ(box->mMotion[0].mMotionNo, k.boxMotion);
    atFrame(c, 0.0f);
    EXPECT_EQ(spot, k.departure);
    // One frame before the lift-off the container still counts as standing at its departure.
    atFrame(c, k.liftOff - 1.0f);
    EXPECT_EQ(spot, k.departure);
    atFrame(c, k.liftOff);
    EXPECT_EQ(spot, k.air);
    atFrame(c, k.setDown);
    EXPECT_EQ(spot, k.arrival);
    endMotion(c);
    frame();
    // The move's own motion is followed by motion 3, which must end as well before the crane goes
    // on to its wait.
    EXPECT_EQ(c.mMotion[0].mMotionNo, 3);
    endMotion(c);
    frame();
    frame();
    EXPECT_EQ(c.mActionNo, k.followUp);
  }
  // An interrupted move still writes where the container was going.
  tCrane& c = crane();
  ask(c, Om0927::kActMoveAB);
  atFrame(c, 0.0f);
  // Frame 400 lies between lift-off at 280 and set-down at 810, so the move is broken off with the
  // container in the air.
  atFrame(c, 400.0f);
  ASSERT_EQ(c.mSpot1, Om0927::kSpotAir1);
  ask(c, Om0927::kActWait6);
  EXPECT_EQ(c.mSpot1, Om0927::kSpotB);
  EXPECT_EQ(c.mCraneState, 3);
}

TEST_F(DockCrane, CallsMoveBetweenTheStationsOnlyFromThem) {
  uPlayer* p = player(0);
  tCrane& c = crane();
  ask(c, Om0927::kActWait6);
  // The last argument is the answer: 1 accepts the call and 0 refuses it.
  c.onNetEvent(0, Om0927::kKindCall, 1);
  frame();
  EXPECT_EQ(c.mCraneState, 6);
  EXPECT_EQ(p->mActionNo, 0);
  endMotion(c);
  frame();
  frame();
  EXPECT_EQ(c.mCraneState, 8);
  // The same call goes the other way now: from state 3 the crane went through 6 to 8, and from 8
  // it goes to 7.
  c.onNetEvent(0, Om0927::kKindCall, 1);
  frame();
  EXPECT_EQ(c.mCraneState, 7);
  // Elsewhere a call only sends the player back.
  ask(c, Om0927::kActMoveCD);
  c.onNetEvent(0, Om0927::kKindCall, 1);
  frame();
  EXPECT_EQ(c.mActionNo, Om0927::kActMoveCD);
  // A refusal and requests the crane does not take change nothing.
  const u32 dropped = c.mDroppedRequests;
  c.onNetEvent(0, Om0927::kKindSwitch, 0);
  c.onNetEvent(4, Om0927::kKindCall, 1);
  c.onNetEvent(0, 7, 1);
  // Slot 4 and kind 7 are the two counted. The refusal in the first event is a proper answer and
  // does not count as dropped.
  EXPECT_EQ(c.mDroppedRequests, dropped + 2);
  frame();
  EXPECT_EQ(c.mActionNo, Om0927::kActMoveCD);
}

TEST_F(DockCrane, TheSwitchStartsTheMoveAToCWithThePlayerAboard) {
  uPlayer* p = player(0);
  tCrane& c = crane();
  ask(c, Om0927::kActWait6);
  c.onNetEvent(0, Om0927::kKindSwitch, 1);
  frame();
  EXPECT_EQ(c.mActionNo, Om0927::kActSwitchOn);
  EXPECT_EQ(c.mHold[0], 1);
  EXPECT_TRUE(c.testPlayerBit(0));
  EXPECT_EQ(c.getMoveWord(), 4);
  frame();
  EXPECT_NE(c.mMotion[0].mMotionNo, 1) << "waits for the player's switch event";
  // Stands in for the event in the player's switch motion. Until it is set, the crane does not
  // start motion 1.
  c.mbReady = 1;
  frame();
  EXPECT_EQ(c.mMotion[0].mMotionNo, 1);
  endMotion(c);
  frame();
  frame();
  ASSERT_EQ(c.mActionNo, Om0927::kActMoveAC);
  EXPECT_EQ(c.mCraneState, 11);
  EXPECT_EQ(c.mbFinal, 1);
  // The player becomes a child of the crane at joint 1, so the move carries him along.
  EXPECT_EQ(p->mpParent.get(), &c);
  EXPECT_EQ(p->mParentNo, 1);
  atFrame(c, 0.0f);
  EXPECT_EQ(c.mSpot1, Om0927::kSpotA);
  atFrame(c, 300.0f);
  EXPECT_EQ(c.mSpot1, Om0927::kSpotAir1);
  atFrame(c, 360.0f);
  EXPECT_EQ(c.mbFirstStart, 1);
  atFrame(c, 830.0f);
  EXPECT_EQ(c.mSpot1, Om0927::kSpotC);
  // Setting the container down does not end the final phase: the flag still holds at frame 830 and
  // is found cleared at 1030.
  EXPECT_EQ(c.mbFinal, 1);
  atFrame(c, 1030.0f);
  EXPECT_EQ(c.mbFinal, 0);
  endMotion(c);
  frame();
  // A second motion follows the move, as in the other carrying moves, and it has to end before the
  // wait begins.
  endMotion(c);
  frame();
  frame();
  EXPECT_EQ(c.mActionNo, Om0927::kActWait3Alt);
  EXPECT_EQ(c.mCraneState, 12);
}

}  // namespace
