// The kick sequence: its goals and wait, the input table with both input
// weights, the whole run from the wait's press through the pushes, punches
// and upper to its end, the time-outs and the failure's return, the
// player's motion sequences, and the peers' inputs.
#include "game/flow/system/cNoxMainState.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/object/s508/S508TestSupport.h"

// Feeds the kick sequence with inputs and checks the phase it moves to. Presses come through the
// prompt callback, peers' inputs through onNetEvent, and the input table turns a kind into a new
// phase, a lower press count, or both. The player's event runs beside the piece's phase and
// follows it about a frame later, so tests step further frames before they look at him. A phase
// that runs out of time goes to failure and from there back to the wait.
class tS508Kick : public uOm095e_Kick {
  ZE_DTI_DECLARE(tS508Kick)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tS508Kick, uOm095e_Kick, 0, 0x7F095A04u)

namespace {

using Kick = uOm095e_Kick;

class S508Kick : public s508test::World {
protected:
  // The press counts in these tests hold for a pad only, as a keyboard press counts five and push
  // A's 30 would be gone after six. The setting belongs to the shared pad system, so the old one
  // is kept and put back.
  void SetUp() override {
    World::SetUp();
    if (sNoxPad* pads = sNoxPad::get()) {
      mSavedInput = pads->mInputKind;
      pads->mInputKind = sNoxPad::kInputPad;
    }
  }
  void TearDown() override {
    if (sNoxPad* pads = sNoxPad::get()) pads->mInputKind = mSavedInput;
    World::TearDown();
  }
  tS508Kick& kick() {
    // Placed away from the origin on purpose, so that the check for a position of zero shows that
    // the wait moved it.
    tS508Kick& k = piece<tS508Kick>(ZeVector3(700, 0, 300));
    giveZones(k);
    givePoints(k, {{ZeVector3(50, 0, -80), 1.0f}, {ZeVector3(60, 0, -90), 1.5f}});
    return k;
  }
  // Presses of kind `kind` by player 0 through the prompt callback.
  static void press(Kick& k, s32 kind, s32 times = 1) {
    // All presses land between two frames, so a whole count can be used up before the piece steps
    // once.
    for (s32 i = 0; i < times; ++i) Kick::onPromptPress(&k, 0, kind, 0, 0.0f);
  }
  u8 mSavedInput = 0;
};

TEST_F(S508Kick, GoalsAndTheWaitOfThePiece) {
  // The player has to exist before the kick is made, because push B's goal depends on how the
  // first player is controlled.
  uPlayer* p = player(0);
  tS508Kick& k = kick();
  EXPECT_EQ(k.mABPoint_PushA, 30);
  EXPECT_EQ(k.mABPoint_PushB, 90);
  EXPECT_EQ(k.mABPoint_Punch, 5);
  EXPECT_FLOAT_EQ(k.mLimitTimer_PushA, 10.0f);
  EXPECT_FLOAT_EQ(k.mLimitTimer_PushB, 10.0f);
  EXPECT_FLOAT_EQ(k.mLimitTimer_Punch, 10.0f);
  EXPECT_FLOAT_EQ(k.mLimitTimer_Upper, 2.0f);
  frame();
  EXPECT_EQ(k.mActionNo, Kick::kPhaseWait);
  EXPECT_EQ(k.mMotion[0].mAttr, 6);
  EXPECT_EQ(k.mPos, ZeVector3(0, 0, 0)) << "the kick's motion carries it from the origin";
  EXPECT_EQ(k.mLife, 4500);
  EXPECT_TRUE(k.getZone(0)->mbEnable);
  // The whole list is compared, so a second prompt, or one for another player, would fail too.
  EXPECT_EQ(journal("prompt"), std::vector<std::string>{"tS508Kick prompt 0x101 kind 33 for 0"});
  // Changed before the second kick is made, as its goals are read with no frame run in between.
  p->mControlKind = uPlayer::kControlComputer;
  tS508Kick& computer = kick();
  EXPECT_EQ(computer.mABPoint_PushB, 60) << "a computer first player pushes 60 times";
}

TEST_F(S508Kick, EachInputKindAndBothPressWeights) {
  struct Case {
    s32 kind;
    s32 action;  // -1: none
    s32 pointsDown;
  };
  // Kind 1 leaves the action alone and takes 50 to 49; kind 3 does both, setting action 5 and
  // taking one press; kind 0 only changes the action.
  const Case cases[] = {{0, 2, 0}, {1, -1, 1}, {2, -1, 1}, {3, 5, 1}, {4, 7, 0},
                        {5, 1, 0}, {6, 3, 0}, {7, 4, 0}, {8, 6, 0}};
  player(0);
  tS508Kick& k = kick();
  frame();
  for (const Case& c : cases) {
    // Starting at 50 keeps the count well away from zero, and the action of -1 makes it plain when
    // a kind sets none.
    k.mABPoint = 50;
    k.mActionNo = -1;
    EXPECT_TRUE(k.applyInput(0, c.kind));
    EXPECT_EQ(k.mActionNo, c.action) << c.kind;
    EXPECT_EQ(k.mABPoint, 50 - c.pointsDown) << c.kind;
  }
  EXPECT_FALSE(k.applyInput(0, 9));
  EXPECT_FALSE(k.applyInput(-1, 0));
  // An index inside the player range is still refused when nobody holds that slot.
  EXPECT_FALSE(k.applyInput(2, 0)) << "no player in slot 2";
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
  k.mABPoint = 30;
  k.applyInput(0, 1);
  EXPECT_EQ(k.mABPoint, 25) << "a keyboard press counts five";
}

// From the wait's press to the end: push A's 30 presses, push B's 90, five
// punches with the value one higher each, the upper, then the finish.
TEST_F(S508Kick, TheWholeSequenceKnocksThePieceOver) {
  uPlayer* p = player(0);
  uPlayer* partner = player(1);
  // The finish hides the partner found through this link, so it is set before the sequence begins.
  p->mpPartner[0] = partner;
  tS508Kick& k = kick();
  frame();
  press(k, Kick::kPhaseWait);
  frame();
  ASSERT_EQ(k.mActionNo, Kick::kPhasePushA);
  EXPECT_EQ(k.mABPoint, 30);
  // The piece enters push A first; the player's event is seen one frame later.
  frame();
  EXPECT_EQ(p->mActionNo, uPawn::kEventAction);
  EXPECT_EQ(p->mMotion[0].mMotionNo, 0xF00) << "push A starts on its first motion";
  // 29 of the 30 presses must leave the phase as it is, and the single press after them ends it.
  press(k, 1, 29);
  frame();
  EXPECT_EQ(k.mActionNo, Kick::kPhasePushA) << "one press short";
  press(k, 1);
  frame();
  frame();
  ASSERT_EQ(k.mActionNo, Kick::kPhasePushB);
  EXPECT_EQ(k.mABPoint, 90);
  press(k, 2, 90);
  frame();
  frame();
  ASSERT_EQ(k.mActionNo, Kick::kPhasePunch);
  EXPECT_EQ(k.mMotion[0].mMotionNo, Kick::kKickPunchMotion);
  std::vector<f32> values;
  for (s32 n = 0; n < 5; ++n) {
    // Fetched again on each round, because every punch has a new prompt. The value is copied out
    // before the press and runs from 4 to 8 over the five punches.
    const cActionButton* prompt = runningAs<Kick::cActPush>(k)->mPrompt.get();
    ASSERT_NE(prompt, nullptr) << n;
    values.push_back(prompt->mValue);
    EXPECT_TRUE(prompt->mCheckCode == 1046 || prompt->mCheckCode == 1048 || prompt->mCheckCode == 1049);
    EXPECT_EQ(prompt->mMessage, 183);
    press(k, 3);
    frame();
    frame();
  }
  EXPECT_EQ(values, (std::vector<f32>{4, 5, 6, 7, 8}));
  ASSERT_EQ(k.mActionNo, Kick::kPhaseUpper);
  EXPECT_EQ(journal("0x30f").size(), 1u) << "the upper's prompt, word 783";
  // The upper has no count to work off: one press leads straight to the finish.
  press(k, 4);
  frame();
  ASSERT_EQ(k.mActionNo, Kick::kPhaseFinish);
  EXPECT_EQ(listed(508, 4), 1u);
  EXPECT_EQ(k.mMotion[0].mMotionNo, Kick::kKickFinishMotion);
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  // Masked with the kick's own flags, so other stop flags cannot disturb the check.
  EXPECT_EQ(main->getStopFlag(cNoxMainState::kStopEvent) & Kick::kStopFlags, Kick::kStopFlags);
  EXPECT_TRUE(main->getStatusFlag() & Kick::kStatusSequence);
  EXPECT_FALSE(partner->isDraw()) << "the partner is hidden through the finish";
  frame();
  EXPECT_EQ(p->mMotion[0].mMotionNo, 0xF06);
  EXPECT_EQ(effecttest::listedOf(effecttest::keyOf(3, 0, 130, 79)).size(), 1u);
  // The finish ends with the piece's own motion. Stop flags, sequence status and the partner's
  // drawing must all be given back then, and the player is free one frame later.
  endMotion(k);
  frame();
  frame();
  EXPECT_EQ(k.mActionNo, Kick::kPhaseDone);
  EXPECT_EQ(main->getStopFlag(cNoxMainState::kStopEvent) & Kick::kStopFlags, 0u);
  EXPECT_FALSE(main->getStatusFlag() & Kick::kStatusSequence);
  EXPECT_TRUE(partner->isDraw());
  frame();
  EXPECT_EQ(p->mActionNo, 0);
}

// A phase's clock runs out: failure, the player's failure motion once, and
// the kick back in its wait when his event ends or two seconds later.
TEST_F(S508Kick, TimeOutsFailAndTheKickWaitsAgain) {
  struct Case {
    s32 phase;
    f32 limit;
  };
  // At 30 frames a second the limits are 300 and 60 frames, both inside the 400 allowed below; the
  // tolerance of 0.1 s is three frames.
  for (const Case c : {Case{Kick::kPhasePushA, 10.0f}, Case{Kick::kPhaseUpper, 2.0f}}) {
    uPlayer* p = player(0);
    tS508Kick& k = kick();
    frame();
    // Goes straight into the phase without the presses before it, and names the player the phase
    // is for.
    k.requestAction(c.phase, uPawn::kNetFlagLocal, p);
    const u32 start = mFrame;
    ASSERT_TRUE(frameUntil([&] { return k.mActionNo == Kick::kPhaseFailure; }, 400)) << c.phase;
    EXPECT_NEAR(f32(mFrame - start) / 30.0f, c.limit, 0.1f) << c.phase;
    frame();
    frame();
    EXPECT_EQ(p->mMotion[0].mMotionNo, 0xF07);
    EXPECT_EQ(p->mMotion[0].mAttr & 4, 4) << "once";
    // Ends the player's event early, so the kick is back in its wait after a few frames and not by
    // the two-second limit.
    p->mMotion[0].mState |= uOmS508_Break::kPassEnd;
    frame();
    frame();
    EXPECT_EQ(p->mActionNo, 0);
    frame();
    frame();
    EXPECT_EQ(k.mActionNo, Kick::kPhaseWait) << "the player's event ended";
    k.clearActions();
    k.setState(cUnit::kStateRemoved);
  }
  // Without the player's event the failure still ends after 2 s.
  uPlayer* p = player(0);
  tS508Kick& k = kick();
  frame();
  k.requestAction(Kick::kPhaseFailure, uPawn::kNetFlagLocal, p);
  frame();
  frame();
  ASSERT_EQ(p->mActionNo, uPawn::kEventAction);
  // Two frames of the failure have already run, so about 58 of its 60 are measured, 1.93 s, which
  // the tolerance still takes in.
  const u32 start = mFrame;
  ASSERT_TRUE(frameUntil([&] { return k.mActionNo == Kick::kPhaseWait; }, 100));
  EXPECT_NEAR(f32(mFrame - start) / 30.0f, 2.0f, 0.1f);
}

TEST_F(S508Kick, TheHeldMarkFollowsThePlayersMotionEvent) {
  uPlayer* p = player(0);
  tS508Kick& k = kick();
  frame();
  k.requestAction(Kick::kPhaseFailure, uPawn::kNetFlagLocal, p);
  frame();
  frame();
  // The mark is worked out from the motion's first sequence value as frames run: it appears one
  // frame after the value is set and goes one frame after it is cleared.
  p->mMotion[0].mSequence[0] = Kick::kEventHeld;
  frame();
  EXPECT_TRUE(Kick::isHeld(*p));
  p->mMotion[0].mSequence[0] = 0;
  frame();
  EXPECT_FALSE(Kick::isHeld(*p));
}

// A peer's inputs reach this machine's piece only for the peer's player;
// records naming no player or no kind are dropped and counted.
TEST_F(S508Kick, PeersInputsApplyOnlyForTheRemotePlayer) {
  openCoop(kHost);
  player(0);
  uPlayer* remote = player(1);
  // Makes slot 1 the peer's, the only player whose inputs onNetEvent may apply here.
  remote->mControlKind = uPlayer::kControlNetwork;
  tS508Kick& k = kick();
  frame();
  // Ignored without being counted as dropped: the first bad record below still expects a count of
  // 1.
  k.onNetEvent(0, 0, 0);
  frame();
  EXPECT_EQ(k.mActionNo, Kick::kPhaseWait) << "the own player's input came in once already";
  k.onNetEvent(1, 0, 0);
  frame();
  EXPECT_EQ(k.mActionNo, Kick::kPhasePushA);
  struct Case {
    s32 player, kind;
  };
  // Players -1, 4 and 0x7fffffff are no valid slots, slot 2 is empty, and kinds 9 and -1 are
  // outside the table; each adds one to the count.
  const Case cases[] = {{-1, 0}, {4, 0}, {2, 0}, {1, 9}, {1, -1}, {0x7fffffff, 3}};
  u32 dropped = 0;
  for (const Case& c : cases) {
    k.onNetEvent(c.player, c.kind, 0);
    EXPECT_EQ(k.getDroppedRequests(), ++dropped) << c.player << " " << c.kind;
  }
  // The host passes phase changes on; presses stay on the pressing machine.
  nettest::sentLog().forget();
  // Kind 1 is a press and sends nothing; kind 6 changes the phase and sends the one event counted
  // below.
  k.requestPlayerUse(0, 1);
  k.requestPlayerUse(0, 6);
  u32 events = 0;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    events += cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType) && r->mType == cNetRecordObjModel::kTypeEvent;
  }
  EXPECT_EQ(events, 1u);
}

TEST_F(S508Kick, AKickPlacedAgainAfterItsEndGoesStraightToItsEnd) {
  sObjModel* objects = sObjModel::get();
  // Built by hand because mbUsed has to be set before init runs; with it set, the first frame
  // leads to the end phase and skips the wait.
  auto* k = static_cast<tS508Kick*>(objects->create(&tS508Kick::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(k, nullptr);
  objects->update();
  k->mbUsed = 1;
  k->init();
  k->setState(cUnit::kStateActive);
  mUnits.push_back(k);
  frame();
  EXPECT_EQ(k->mActionNo, Kick::kPhaseDone);
}

}  // namespace
