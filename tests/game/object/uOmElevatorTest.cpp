// The elevator: records, rows and properties, the first action by its
// flags, the call and call-back prompts, boarding with the departure only
// once two players are aboard, the leave prompt's delay, the ride's timer,
// riders carried and let go, and the area jump at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/object/ElevatorTestSupport.h"

namespace {

using Lift = uOmElevator;

// Adds nothing to the shared elevator world, which supplies make(), player(), frame() and
// promptOf(). make() returns a reference, so a test must not delete the lift it gets.
class OmElevator : public elevatortest::World {};

TEST_F(OmElevator, RecordsRowsAndPropertyDefaults) {
  struct Case {
    const ZeDTI* record;
    u32 kind;
    u32 rows;
    const char* model;
    u32 mask;
    f32 camY;
    u16 flags;
  };
  // Each row is checked on an object straight from newInstance(), before any init or frame. The
  // first and third rows share model, mask 3 and camera height 220; the fourth is the one that
  // starts with a state flag set.
  const Case cases[] = {
      {&uOm08b0_ZP::DTI, 0x0608b000u, 9, "pawn\\om\\om08b0\\model\\om08B0", 3, 220.0f, 0},
      {&uOm08b1::DTI, 0x0608b001u, 10, "pawn\\om\\om08b1\\model\\om08B1", 0, 255.0f, 0},
      {&uOm08b0_ZM::DTI, 0x0608b002u, 9, "pawn\\om\\om08b0\\model\\om08B0", 3, 220.0f, 0},
      {&uOm08b2::DTI, 0x0608b003u, 6, "pawn\\om\\om08b2\\model\\om08B2", 0, 255.0f, Lift::kStStartOpen},
      {&uOm08b5::DTI, 0x0608b005u, 10, "pawn\\om\\om08b5\\model\\om08B5", 0, 255.0f, 0},
      {&uOm08b6::DTI, 0x0608b006u, 10, "pawn\\om\\om08b6\\model\\om08B6", 0, 255.0f, 0},
      {&uOm08b7::DTI, 0x0608b007u, 10, "pawn\\om\\om08b7\\model\\om08B7", 0, 255.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    EXPECT_EQ(c.record->getParent(), &uOmElevator::DTI);
    // newInstance() is not const while the table holds const records, hence the cast. The
    // unique_ptr takes ownership, so each lift is gone before the next row.
    std::unique_ptr<Lift> lift(static_cast<Lift*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    // Fatal on purpose: the next line indexes the resource table, which must have rows.
    ASSERT_EQ(lift->getResourceCount(), c.rows);
    EXPECT_STREQ(lift->getResourceTable()[0].mpPath, c.model);
    EXPECT_EQ(lift->mCollMask, c.mask);
    EXPECT_EQ(lift->mRideCamera.mPos, ZeVector3(-90, c.camY, -90));
    EXPECT_EQ(lift->mStElevator, c.flags);
    EXPECT_EQ(lift->getActionCount(), 8u);
  }
  EXPECT_STREQ(uOm08b0_ZM().getResourceTable()[1].mpPath, "pawn\\om\\om08b0\\motion\\om08b0_ZM");
  EXPECT_STREQ(uOm08b0_ZM().getResourceTable()[4].mpPath, "pawn\\om\\om08b0\\soft\\om08b0M");
  EXPECT_STREQ(uOm08b5().getResourceTable()[1].mpPath, "pawn\\om\\om08b1\\motion\\om08b1") << "the goods lift's motions";
  EXPECT_STREQ(uOm08b5().getResourceTable()[2].mpPath, "sound\\se\\om\\se_om08b5");
  uOm08b1 lift;
  ZePropertyList list;
  lift.registerProperties(&list);
  struct Prop {
    const char* name;
    u16 type;
  };
  const Prop props[] = {{"mCamType", ZeProperty::kU8},    {"mCamNo", ZeProperty::kS8},     {"mCamPos", ZeProperty::kVector3},
                        {"mCamTar", ZeProperty::kVector3}, {"mCamFov", ZeProperty::kF32},   {"GoType", ZeProperty::kU32},
                        {"mStageNo", ZeProperty::kU32},    {"mPosNo", ZeProperty::kS32},    {"mScrDoorNo", ZeProperty::kS32},
                        {"mEffDoorNo", ZeProperty::kS32},  {"mbSetSceNo", ZeProperty::kBool}, {"mSceNo", ZeProperty::kS32},
                        {"mCallTime", ZeProperty::kF32},   {"mStElevator", ZeProperty::kU16}};
  // The lookup takes type and name together, so a property registered under the right name with
  // the wrong type fails here too.
  for (const Prop& p : props) EXPECT_NE(list.findProperty(p.type, p.name), nullptr) << p.name;
  EXPECT_NE(list.findByName("Play Camera"), nullptr);
  EXPECT_NE(list.findByName("Finish Camera"), nullptr);
  EXPECT_EQ(lift.mRideCamera.mTarget, ZeVector3(0, 180, 0));
  EXPECT_EQ(lift.mRideCamera.mFov, 60.0f);
  // The wait between a call-back and the cage opening. AnAwayCageIsCalledBackAfterItsCallTime
  // shortens it to 0.5.
  EXPECT_EQ(lift.mDelay, 5.0f);
  EXPECT_EQ(lift.mScrDoorNo, -1);
  EXPECT_EQ(lift.mEffDoorNo, -1);
  // Stage 0 is the default and means no area jump: the ride test shows that it leaves the area's
  // next stage at -1.
  EXPECT_EQ(lift.mAreaJump.mStageNo, 0u);
  // "Play Camera" starts an idle camera, finishes a running one.
  lift.playCamera();
  // playCamera() decides from the progress value alone. No frame runs between the two calls, yet
  // the second one already turns start into finish.
  EXPECT_EQ(lift.mCameraProgress[0], Lift::kCamStart);
  lift.playCamera();
  EXPECT_EQ(lift.mCameraProgress[0], Lift::kCamFinish);
}

TEST_F(OmElevator, FirstActionFollowsTheFlags) {
  struct Case {
    u16 flags;
    u32 goType;
    s32 action;
  };
  // Start-open wins over opened. Departed counts only together with opened, as the last row falls
  // back to closed; with both set, goType chooses between the two go actions.
  const Case cases[] = {
      {0, 0, Lift::kActClosed},
      {Lift::kStOpened, 0, Lift::kActOpenWait},
      {Lift::kStStartOpen, 0, Lift::kActOpen},
      {Lift::kStStartOpen | Lift::kStOpened, 0, Lift::kActOpen},
      {Lift::kStOpened | Lift::kStDeparted, 0, Lift::kActGo},
      {Lift::kStOpened | Lift::kStDeparted, 1, Lift::kActGoSecond},
      {Lift::kStDeparted, 0, Lift::kActClosed},
  };
  for (const Case& c : cases) {
    Lift& lift = make(c.flags, c.goType);
    EXPECT_EQ(lift.mActionNo, c.action) << c.flags << " " << c.goType;
    // Whatever it starts with, its own stage-collision adjuster sleeps.
    EXPECT_TRUE(lift.mScrAdj.mbSleep);
    EXPECT_EQ(lift.mbScrAdjOn, 0);
  }
  // goType also selects the board prompt's button: 93 for 0, 94 for 1.
  EXPECT_EQ(make(0, 0).getBoardButton(), 93);
  EXPECT_EQ(make(0, 1).getBoardButton(), 94);
}

TEST_F(OmElevator, CallOpensAClosedCageOnceAndThePromptFollowsTheLock) {
  player(0);
  Lift& lift = make();
  cActionButton* call = promptOf(lift, Lift::kButtonCall);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->mKindNo, 33);
  EXPECT_EQ(call->mCheckCode, 0x101);
  EXPECT_EQ(call->mPlayer, 4);
  EXPECT_EQ(call->mEnable, 1);
  // The lock is polled by the step, not applied by a setter. The prompt object stays and just its
  // mEnable follows, one frame after the byte changes.
  lift.mbStopped = 1;
  frame();
  EXPECT_EQ(call->mEnable, 0) << "the lock byte holds the prompt";
  lift.mbStopped = 0;
  frame();
  EXPECT_EQ(call->mEnable, 1);
  // The press handlers are static and take the lift first, then the player's slot. The action
  // number changes inside the call; the opened flag is set by the step that follows.
  Lift::onPressCall(&lift, 0, 0, 0, 0.0f);
  EXPECT_EQ(lift.mActionNo, Lift::kActOpen);
  frame();
  EXPECT_TRUE(lift.mStElevator & Lift::kStOpened);
  frames(2);
  EXPECT_EQ(lift.mActionNo, Lift::kActOpenWait) << "no door motion: open at once";
  const cActionButton* board = promptOf(lift, Lift::kButtonBoard);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->mCheckCode, uObjModel::getCoopPromptId());
  // The call prompt is gone once the cage waits open, so the pointer `call` must not be used from
  // here on.
  EXPECT_EQ(promptOf(lift, Lift::kButtonCall), nullptr);
  // A second call on an opened cage changes nothing.
  lift.onRequest(0, Lift::kReqCall, 0);
  EXPECT_EQ(lift.mActionNo, Lift::kActOpenWait);
}

TEST_F(OmElevator, LeavesOnlyWithTwoAboardAndLetsOneStepOffAfterHalfASecond) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  // Starting with the opened flag goes straight to the open wait, so no call or opening has to be
  // played first.
  Lift& lift = make(Lift::kStOpened);
  ASSERT_EQ(lift.mActionNo, Lift::kActOpenWait);
  Lift::onPressBoard(&lift, 0, 0, 0, 0.0f);
  // The press sets the player's bit at once, but the ready event reaches the player in the next
  // frame. Leaving works the same way: bit first, event end one frame later.
  EXPECT_TRUE(lift.testPlayerBit(0));
  frame();
  EXPECT_TRUE(p0->isEventActionOf(&Lift::cActPlReady::DTI));
  frames(4);
  EXPECT_EQ(lift.mActionNo, Lift::kActOpenWait) << "one aboard: it waits";
  EXPECT_EQ(lift.mAboard[0], 1);
  EXPECT_EQ(promptOf(lift, Lift::kButtonLeave), nullptr) << "not before 0.5 s";
  // The prompt is absent 5 frames after the press and present after 17, which brackets the half
  // second: 15 frames at 30 a second.
  frames(12);
  cActionButton* leave = promptOf(lift, Lift::kButtonLeave);
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->mPlayer, 0);
  Lift::onPressLeave(&lift, 0, 0, 0, 0.0f);
  EXPECT_FALSE(lift.testPlayerBit(0));
  frame();
  EXPECT_FALSE(p0->isEventActionOf(&Lift::cActPlReady::DTI));
  EXPECT_EQ(promptOf(lift, Lift::kButtonLeave), nullptr) << "the event's end removes it";
  // Both aboard: it leaves at once and takes both on the ride.
  Lift::onPressBoard(&lift, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(lift.mActionNo, Lift::kActOpenWait);
  Lift::onPressBoard(&lift, 1, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(lift.mActionNo, Lift::kActGo) << "the second aboard: it leaves";
  // Departure takes two frames. The first switches the lift to its go action; in the second the
  // riders have the wait event and the lift as their parent.
  frame();
  for (uPlayer* p : {p0, p1}) {
    EXPECT_TRUE(p->isEventActionOf(&Lift::cActPlWait::DTI)) << int(p->mPlayerNo);
    EXPECT_EQ(p->getParent(), &lift);
  }
  EXPECT_TRUE(lift.mStElevator & Lift::kStDeparted);
  EXPECT_TRUE(cNoxMainState::get()->mStatusFlag & Lift::kStatusRiding);
  // A leave pressed once the cage is no longer boarding is refused.
  lift.onRequest(1, Lift::kReqLeave, 0);
  frame();
  EXPECT_EQ(lift.mActionNo, Lift::kActGo);
  EXPECT_TRUE(p1->isEventActionOf(&Lift::cActPlWait::DTI));
}

TEST_F(OmElevator, RideEndsWithRidersLetGoAndTheAreaJump) {
  struct Case {
    u32 stage;
    u8 setSce;
    s32 nextStage;
  };
  // Both rows ask for the scenario number, so the stage number alone decides: 114 is passed on, 0
  // requests nothing.
  const Case cases[] = {{114, 1, 114}, {0, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    startStorySession();
    area();
    // Reset by hand in each round; otherwise the 114 left by the first round could pass for the
    // second round's result, which must be -1.
    area().mStageChangeReq = 0;
    area().mNextStage = -1;
    uPlayer* p0 = player(0);
    uPlayer* p1 = player(1);
    Lift& lift = make(Lift::kStOpened);
    lift.mAreaJump.mStageNo = c.stage;
    lift.mAreaJump.mPosNo = 2;
    lift.mAreaJump.mbSetSceNo = c.setSce;
    lift.mAreaJump.mSceNo = 1300;
    Lift::onPressBoard(&lift, 0, 0, 0, 0.0f);
    Lift::onPressBoard(&lift, 1, 0, 0, 0.0f);
    frame();
    ASSERT_EQ(lift.mActionNo, Lift::kActGo);
    // Taken while p1's position is still in world space. Once he is parented, mPos is relative to
    // the lift.
    const ZeVector3 before = p1->mPos;
    frames(3);
    ASSERT_EQ(p1->getParent(), &lift);
    // Local position plus the lift's position gives the world position again, for a lift that is
    // not turned. With the lift at x 100, a rider at 130 would hold 30.
    EXPECT_NEAR((p1->mPos + lift.mPos - before).length(), 0.0f, 1e-3f)
        << "parented in place " << p1->mPos.x << " " << p1->mPos.y << " " << p1->mPos.z << " / " << before.x << " "
        << before.y << " " << before.z;
    // Without a ride motion the fade starts at once and the ride ends 1 s later.
    frames(28);
    EXPECT_EQ(p1->getParent(), &lift);
    // The riders are still attached 31 frames after departure and free by 35, so the release falls
    // around the one-second mark.
    frames(4);
    EXPECT_EQ(p0->getParent(), nullptr);
    EXPECT_EQ(p1->getParent(), nullptr);
    EXPECT_NEAR(p1->mPos.x, before.x, 1e-3f) << "let go where it stood";
    EXPECT_FALSE(cNoxMainState::get()->mStatusFlag & Lift::kStatusRiding);
    EXPECT_EQ(area().mNextStage, c.nextStage);
    // With no jump requested there is no target area to compare. With one, mPosNo becomes the next
    // area.
    if (c.nextStage > 0) {
      EXPECT_EQ(area().mNextArea, 2);
    }
    frame();
    // The next round makes a new lift, so this one is taken apart here. Player actions and unit
    // ids are released while the lift still exists; mLifts.clear() destroys it last.
    for (uPlayer* p : {p0, p1}) p->clearActions();
    sObjModel::get()->releaseUnitIds(&lift);
    lift.clearActions();
    mLifts.clear();
  }
}

TEST_F(OmElevator, AnAwayCageIsCalledBackAfterItsCallTime) {
  player(0);
  Lift& lift = make(Lift::kStOpened);
  lift.mDelay = 0.5f;
  // Puts the lift directly into its away state instead of playing a whole ride. One direct step is
  // enough to set the away flag and create the call-back prompt.
  lift.requestAction(Lift::kActLeft, uPawn::kNetFlagLocal, nullptr, -1, 0);
  lift.stepAction();
  EXPECT_TRUE(lift.mStElevator & Lift::kStAway);
  ASSERT_NE(promptOf(lift, Lift::kButtonCallBack), nullptr);
  // Call and call-back are separate requests, each accepted in its own state: a call opens a
  // closed cage, a call-back fetches one that is away.
  lift.onRequest(0, Lift::kReqCall, 0);
  EXPECT_EQ(lift.mActionNo, Lift::kActLeft) << "a call is not a call-back";
  Lift::onPressCallBack(&lift, 0, 0, 0, 0.0f);
  EXPECT_EQ(lift.mActionNo, Lift::kActCalled);
  frames(2);
  EXPECT_EQ(promptOf(lift, Lift::kButtonCallBack), nullptr);
  EXPECT_FALSE(lift.mStElevator & Lift::kStAway);
  // 13 frames after the press the delay still runs, and after 19 it is over; 0.5 s is 15 frames at
  // 30 a second.
  frames(11);
  EXPECT_EQ(lift.mActionNo, Lift::kActCalled) << "0.5 s not yet over";
  frames(6);
  EXPECT_EQ(lift.mActionNo, Lift::kActOpen);
  // A call-back on a cage that is not away changes nothing.
  lift.onRequest(0, Lift::kReqCallBack, 0);
  EXPECT_EQ(lift.mActionNo, Lift::kActOpen);
}

}  // namespace
