// The cliff edge on the player rig with four players: the catch and the
// hang's buttons and zones, the press windows (passed strictly), the climb
// past 180 presses, a dying player's fall, two partners hanging side by side,
// demo play, the rescue pair and its end points by mSex, the fall with its
// stage effect, prompts the prompt system dropped first, and the co-op jump
// shells with the jump object's bits.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/sub/cSub.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace clifftest {

// Steps the cliff actions 123, 124 and 126 to 128 and the jump actions 113 to 118 one frame at a
// time and reads the results from the players, the prompts and the zones. The fixture keeps player
// 0 as the hanging one and player 1 as its partner. An action starts with a request and one step,
// and motion frames are reached by setting the clock instead of waiting. Running action 0 makes
// the current action's end run, which is where prompts, zones and the fade mode are taken back.
// The managers are shared singletons, so the tests reset the bits and flags they depend on.
constexpr f32 kPi = 3.14159265f;
// A frame of 1/64 s: the hang timer sums it exactly, so "passed 8.0" falls
// on a known frame (8.0 is 512 frames; the window passes in the 514th).
constexpr f32 kFrameSec = 1.0f / 64.0f;

using playerrig::tStagePlayer;

// Holds the four players and the helpers for motion, status bits and presses. Tests that loop over
// cases reuse the same players, so each pass has to clear what the one before it left on them.
class PlayerCliff : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = kFrameSec;
    // The environment is pointed at a member of this fixture. TearDown must put the saved pointer
    // back, or the environment would keep the address of a destroyed object once the test is over.
    mSavedGameSys = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGameSys;
    ASSERT_TRUE(mWorld.createFour(mPlayers));
    for (uPlayer* p : mPlayers) {
      p->mLifeMax = 1000;
      // 800 of 1000 keeps the players out of the dying case, which a life of 1 brings on and which
      // changes the hang's buttons and time limit.
      p->mLife = 800;
    }
    hanging()->mpPartner[1] = partner();
    place(hanging(), ZeVector3(0, 0, 0));
    place(partner(), ZeVector3(200, 0, 0));
    place(mPlayers[2], ZeVector3(-200, 0, 0));
    place(mPlayers[3], ZeVector3(0, 0, 200));
  }
  void TearDown() override {
    // A ready byte left raised would let the next pair go without its wait.
    sPlayer::get()->mbCoopReady = false;
    sInfoMan::env().mpGameSys = mSavedGameSys;
  }
  tStagePlayer* hanging() { return mPlayers[0]; }
  tStagePlayer* partner() { return mPlayers[1]; }
  // Writes the previous position along with the current one, so the jump does not look like
  // movement within a frame, then rebuilds the world matrix from the new values. The yaw goes back
  // to 0, so a test that needs another one sets it after this call.
  static void place(uPlayer* p, const ZeVector3& pos) {
    p->mPos = p->mPrevPos = pos;
    p->setAngleY(0.0f);
    p->updateWorldMatrix();
  }
  // Packs the list into the high byte and the index into the low one: 0x16E is list 1, index 0x6E.
  static u32 motion(const uPlayer* p) { return u32(p->mLayer0List) << 8 | u32(p->mLayer0Index); }
  static bool done(const uPlayer* p) { return (p->mStatus & cPlAction::kStatusDone) != 0; }
  // The hang decides in one of two ways: the done bit for a fall, this cancel bit for a climb.
  static bool climbs(const uPlayer* p) { return (p->mStatus & uPlayer::kStatusCancel) != 0; }
  static bool held(const uPlayer* p) { return (p->mMotion[0].mAttr & plitem::kAttrHold) != 0; }
  // The pass-end bit is written in both directions, so an end set by an earlier call does not
  // linger into a frame in mid-motion.
  static void setFrame(uPlayer* p, f32 frame, bool end = false) {
    playerrig::setMotionClock(*p, frame, 400.0f, end);
    u16& state = p->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
  }
  // A refused request leaves only this helper, without the step; the calling test goes on.
  static void run(uPlayer* p, s32 no) {
    ASSERT_TRUE(p->requestAction(no, uPawn::kNetFlagLocal));
    p->stepAction();
  }
  cPlAction_pl_act_grasp_cliff_second* hang() {
    return hanging()->getAction(124)->castTo<cPlAction_pl_act_grasp_cliff_second>();
  }
  // 124 started and its buttons offered (the first move).
  void startHang() { run(hanging(), 124); }
  // Looked up through the offer on each call instead of being kept, because a prompt can be
  // removed and its record reused while the hang runs.
  cActionButton* ownButton() { return hang()->mOffer[0].getButton(hanging()); }
  // n frames of the hang, the own button pressed in each of the first `presses`.
  void hangFrames(s32 n, s32& presses) {
    // The press is written before the step that reads it. Once presses reaches 0 the field is
    // written as 0, so the last press is not counted again. The reference carries the remaining
    // count from call to call.
    for (s32 i = 0; i < n; ++i) {
      if (cActionButton* own = ownButton()) own->mPressed = presses > 0 ? 1 : 0;
      if (presses > 0) --presses;
      hanging()->stepAction();
    }
  }
  // Frames until the hang decides (at most `limit`); answers the frames run.
  s32 hangUntilDecided(s32 limit, s32 presses) {
    // Frames count from 1, and the step taken by startHang is not among them. The bits are read
    // after each step, so one left over from before would answer 1 at once; callers that repeat
    // the hang clear mStatus first.
    for (s32 i = 1; i <= limit; ++i) {
      hangFrames(1, presses);
      if (done(hanging()) || climbs(hanging())) return i;
    }
    return -1;
  }
  // Counts by owner, not by the player a prompt is shown to: the rescue prompts for players 1 to 3
  // all belong to the hanging player. Empty entries are skipped.
  u32 listedButtonsOf(const cUnit* owner) const {
    const sActionButton* buttons = sActionButton::get();
    u32 n = 0;
    for (u32 i = 0; i < buttons->getRequestCount(); ++i)
      if (buttons->getRequest(i) && buttons->getRequest(i)->mOwner.get() == owner) ++n;
    return n;
  }

  playerrig::PlayerWorld mWorld;
  tStagePlayer* mPlayers[4] = {};
  cGameSys mGameSys;
  cGameSys* mSavedGameSys = nullptr;
};

// The player starts at the origin and must end on the target at (100, 50, 0), turned to face
// against the edge's yaw: yaw 0 gives pi.
TEST_F(PlayerCliff, CatchWalksOntoTheEdgePointAndHangsAtItsEnd) {
  hanging()->mActionTarget.mPos = ZeVector3(100, 50, 0);
  hanging()->mActionTarget.mYaw = 0.0f;
  run(hanging(), 123);
  EXPECT_TRUE(hanging()->isHanging());
  EXPECT_NE(hanging()->mStatus & 0x200000u, 0u);
  EXPECT_TRUE(hanging()->mScrAdj.mbSleep);
  EXPECT_EQ(hanging()->mFadeModeDepth, 1);
  EXPECT_EQ(hanging()->getWaitPosture(), 6);
  // The walk is limited to 20 steps, so an action that never reaches 0x16E fails at the check
  // below instead of looping forever.
  for (s32 n = 0; n < 20 && motion(hanging()) != 0x16E; ++n) hanging()->stepAction();
  ASSERT_EQ(motion(hanging()), 0x16Eu);
  EXPECT_NEAR(hanging()->mPos.x, 100.0f, 1e-2f);
  EXPECT_NEAR(hanging()->mPos.y, 50.0f, 1e-2f) << "at the edge point's own height";
  // The difference is wrapped before its size is taken, so -pi and pi count as the same facing.
  EXPECT_NEAR(std::fabs(cSub::wrapAngle(hanging()->getAngle().y - kPi)), 0.0f, 1e-3f);
  EXPECT_EQ(hanging()->mRootMotionOption, 1);
  EXPECT_FALSE(done(hanging()));
  setFrame(hanging(), 30.0f, true);
  hanging()->stepAction();
  EXPECT_EQ(motion(hanging()), 0x170u);
  EXPECT_TRUE(done(hanging()));
  run(hanging(), 0);
  EXPECT_EQ(hanging()->mFadeModeDepth, 0) << "the end pops the fade mode";
}

TEST_F(PlayerCliff, HangOffersItsPressButtonAndARescueZoneAndButtonPerOtherPlayer) {
  // The totals before the start are kept because the managers may already list other entries; only
  // the differences of four prompts and three zones matter.
  const u32 buttonsBefore = sActionButton::get()->getRequestCount();
  const u32 zonesBefore = sAreaHit::get()->getNum();
  startHang();
  EXPECT_EQ(motion(hanging()), 0x170u);
  EXPECT_NE(hanging()->mStatus & uPlayer::kStatusTimed, 0u);
  EXPECT_FLOAT_EQ(hanging()->mStatusTimerDuration, 2.0f);
  ASSERT_EQ(hang()->mOwnSlot, 0);
  const cActionButton* own = ownButton();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->mPlayer, 0);
  EXPECT_EQ(own->mKindNo, 1);
  EXPECT_EQ(own->mMode, 0);
  EXPECT_EQ(own->mCheckCode, 0x516);
  EXPECT_EQ(own->mMessage, 7);
  EXPECT_EQ(own->mpCallback, nullptr);
  for (s32 slot = 1; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    const cAreaHit* zone = hang()->mOffer[slot].getZone(hanging());
    const cActionButton* rescue = hang()->mOffer[slot].getButton(hanging());
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(rescue, nullptr);
    // The low four bits name the player the zone is for: slot 2 gives 0x4 | 0xB000010 = 0xB000014.
    EXPECT_EQ(zone->mFlags, (1u << slot) | 0xB000010u);
    EXPECT_EQ(zone->getShapeType(), 3);
    EXPECT_EQ(rescue->mPlayer, slot);
    EXPECT_EQ(rescue->mKindNo, 43);
    EXPECT_EQ(rescue->mMode, 1);
    EXPECT_EQ(rescue->mCheckCode, 0x104);
    EXPECT_EQ(rescue->mMessage, 68);
    // A rescue prompt depends on its zone and acts through a callback, while the own prompt has no
    // callback and the hang reads its mPressed.
    EXPECT_EQ(rescue->mpFlagSource, zone);
    EXPECT_EQ(rescue->mpCallback, &uPlayer::onCoopClimbRescueButton);
    EXPECT_EQ(rescue->mOwner.get(), hanging());
  }
  EXPECT_EQ(sActionButton::get()->getRequestCount(), buttonsBefore + 4);
  EXPECT_EQ(sAreaHit::get()->getNum(), zonesBefore + 3);
  // Ending the hang must take back all four prompts and all three zones. A rescue prompt left
  // listed could still call back for a player who no longer hangs.
  run(hanging(), 0);
  EXPECT_EQ(sActionButton::get()->getRequestCount(), buttonsBefore);
  EXPECT_EQ(sAreaHit::get()->getNum(), zonesBefore);
  EXPECT_FALSE(hanging()->isHanging());
}

// One press is made per frame from the start, so the 90 presses are all in by frame 90, long
// before 8.0 s. That case still passes the 18.0 s window, so the windows compare the running total
// and not the presses made inside each one. The decision comes two frames after the limit's own
// count: 30.0 s is 1920 frames and the fall shows in the 1922nd.
TEST_F(PlayerCliff, PressWindowsArePassedStrictlyAndMoreThan180PressesClimb) {
  struct Case {
    s32 presses;
    s32 frames;  // when the hang decides; -1 not within the limit
    bool climb;
  };
  // 8.0 s is 512 frames of 1/64 s: the timer is above it from the 514th frame on.
  const Case cases[] = {
      {49, 514, false},    // short at the first window
      {50, 1154, false},   // through 8.0, short at 18.0 (1152 frames)
      {89, 1154, false},   // short at 18.0
      {90, 1922, false},   // through 18.0, falls at 30.0 whatever the count
      {180, 1922, false},  // 180 is not more than 180
      {181, 181, true},    // climbs in the frame the 181st press counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    hanging()->mStatus = 0;
    startHang();
    // The limit of 2000 lies beyond the latest decision at 1922, so -1 would mean that the hang
    // never decided.
    const s32 frames = hangUntilDecided(2000, c.presses);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(climbs(hanging()), c.climb);
    EXPECT_EQ(done(hanging()), !c.climb);
    run(hanging(), 0);
  }
}

TEST_F(PlayerCliff, ADyingPlayerFallsAfterTwoSecondsWithItsButtonsOffAtOnce) {
  hanging()->mLife = 1;
  startHang();
  // All four prompts still exist for a dying player; they are only switched off. Checking just
  // their number would miss the difference.
  for (s32 slot = 0; slot < 4; ++slot) {
    const cActionButton* button = hang()->mOffer[slot].getButton(hanging());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mEnable, 0);
    EXPECT_EQ(button->mActive, 0);
  }
  EXPECT_EQ(hanging()->mStatus & uPlayer::kStatusTimed, 0u);
  // 2.0 s is 128 frames: the timer is above it from the 130th frame on.
  EXPECT_EQ(hangUntilDecided(400, 400), 130);
  // The own prompt was marked pressed in each of the 130 frames, and the hang still ended with the
  // done bit. That is fewer than the 181 presses a climb takes.
  EXPECT_TRUE(done(hanging()));
}

TEST_F(PlayerCliff, TwoPartnersHangingSideBySideLeaveOneToFall) {
  struct Case {
    s32 partnerKind;  // slot 1's control kind (slot 2 is the network player)
    s32 ownKind;
    // The distance along x: the hanging player stays at the origin and the partner is placed at
    // this value. 80 still counts as side by side, 81 does not.
    f32 apart;
    bool falls;
  };
  const Case cases[] = {
      {uPlayer::kControlComputer, uPlayer::kControlPad, 80.0f, true},       // play kind 0, the pad falls
      {uPlayer::kControlComputer, uPlayer::kControlPad, 81.0f, false},      // too far apart
      {uPlayer::kControlComputer, uPlayer::kControlComputer, 50.0f, false},  // kind 0: only the pad
      {uPlayer::kControlPad, uPlayer::kControlPad, 50.0f, true},            // play kind 2, a local player
      {uPlayer::kControlPad, uPlayer::kControlNetwork, 50.0f, false},       // kind 2: not the peer's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    hanging()->mStatus = 0;
    partner()->mControlKind = c.partnerKind;
    hanging()->mControlKind = c.ownKind;
    place(partner(), ZeVector3(c.apart, 0, 0));
    // The partner runs no hang of its own; the state bit alone stands for it. It is set before the
    // start so that the first hang frames already see it, and cleared after each case.
    partner()->mState |= uPlayer::kStateHanging;
    startHang();
    // Three frames are far below the first time limit and three presses far below a climb, so a
    // decision here can only come from the neighbour. No decision gives -1, which the comparison
    // turns into false.
    EXPECT_EQ(hangUntilDecided(3, 3) > 0, c.falls);
    run(hanging(), 0);
    partner()->mState &= ~uPlayer::kStateHanging;
  }
}

// With no press at all the hang reaches the first window at 8.0 s, where the short count would
// otherwise mean a fall. The frame is the same 514th, but the cancel bit is set instead of the
// done bit.
TEST_F(PlayerCliff, DemoPlayClimbsInsteadOfFalling) {
  mGameSys.mDemoPlay = 1;
  startHang();
  EXPECT_EQ(hanging()->mbHitEnable, 0) << "no damage in demo play";
  EXPECT_EQ(hangUntilDecided(600, 0), 514);
  EXPECT_TRUE(climbs(hanging()));
  EXPECT_FALSE(done(hanging()));
}

TEST_F(PlayerCliff, RescuePullsTheHangingPlayerToItsEndPointByMSex) {
  struct Case {
    u8 sex;
    f32 yaw;  // the edge's: the offset turns by yaw + pi
    // The offset as it lies in world axes, after the turn. A yaw of -pi turns by 0 and leaves it
    // as it is; -pi/2 turns by a quarter, which swaps the parts along x and z. The first case
    // therefore ends at (305.94, 40, 525.37).
    ZeVector3 offset;
  };
  const Case cases[] = {{0, -kPi, ZeVector3(5.94f, 0, 25.37f)}, {1, -kPi / 2, ZeVector3(37.56f, 0, 13.45f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.sex));
    hanging()->mStatus = partner()->mStatus = 0;
    hanging()->mSex = c.sex;
    hanging()->mActionTarget.mYaw = c.yaw;
    place(hanging(), ZeVector3(300, 40, 500));
    const u32 ownButtons = listedButtonsOf(hanging());
    // Set after place, which resets the yaw. The rescuer must take over this 0.5 and not the
    // edge's yaw.
    hanging()->mWorldAngle.y = 0.5f;
    startHang();
    const cActionButton* rescue = hang()->mOffer[1].getButton(hanging());
    ASSERT_NE(rescue, nullptr);
    // Cleared so that the 1 read at the end of the pass can only come from this rescue.
    sNoxCamera::get()->mChangeViewport = 0;
    // Calling the prompt's callback directly spares the test the zone and the press. The prompt
    // must not be used after the next step, because the hang's end removes it there.
    rescue->mpCallback(rescue->mOwner.get(), 1, 0, 0, 0.0f);
    hanging()->stepAction();
    partner()->stepAction();
    ASSERT_EQ(hanging()->mActionNo, 126);
    ASSERT_EQ(partner()->mActionNo, 127);
    EXPECT_EQ(listedButtonsOf(hanging()), ownButtons) << "the hang's end removed its buttons";
    EXPECT_NE(cNoxMainState::get()->getStatusFlag() & 0x200u, 0u);
    // Both halves hold their first frame until the pair is ready.
    EXPECT_EQ(motion(hanging()), 0x171u);
    EXPECT_EQ(motion(partner()), 0x172u);
    EXPECT_TRUE(held(hanging()));
    EXPECT_TRUE(held(partner()));
    EXPECT_EQ(hanging()->mbPairReady, 1);
    EXPECT_FLOAT_EQ(partner()->mPos.x, 300.0f) << "the rescuer stands on the hanging player's point";
    EXPECT_NEAR(std::fabs(cSub::wrapAngle(partner()->getAngle().y - 0.5f)), 0.0f, 1e-4f) << "its own yaw";
    // One more step with the ready byte still down: mbPairReady alone must not release the hold.
    hanging()->stepAction();
    EXPECT_TRUE(held(hanging()));
    sPlayer::get()->mbCoopReady = true;
    hanging()->stepAction();
    partner()->stepAction();
    EXPECT_FALSE(held(hanging()));
    EXPECT_FALSE(held(partner()));
    setFrame(hanging(), 90.0f, true);
    hanging()->stepAction();
    EXPECT_TRUE(done(hanging()));
    EXPECT_NEAR(hanging()->mPos.x, 300.0f + c.offset.x, 1e-3f);
    EXPECT_FLOAT_EQ(hanging()->mPos.y, 40.0f);
    EXPECT_NEAR(hanging()->mPos.z, 500.0f + c.offset.z, 1e-3f);
    // Read before action 0 runs, since the action's end adds the one point. Comparing with the
    // value before keeps the check right in the second pass too.
    const s32 evaluation = hanging()->mPartnerEvaluation;
    run(hanging(), 0);
    EXPECT_EQ(hanging()->mVoiceCueKind, 0);
    EXPECT_EQ(hanging()->mVoiceCueTime, 3);
    EXPECT_EQ(hanging()->mPartnerEvaluation, evaluation + 1);
    EXPECT_EQ(cNoxMainState::get()->getStatusFlag() & 0x200u, 0u);
    EXPECT_EQ(sNoxCamera::get()->mChangeViewport, 1u) << "the default layout is asked for";
    // Lowered again, or the next pass would release its pair without waiting. The partner's half
    // is ended as well, so both players start the next case from action 0.
    sPlayer::get()->mbCoopReady = false;
    run(partner(), 0);
  }
}

TEST_F(PlayerCliff, FallDiesFromFrame100AndAddsItsEffectInStage508) {
  effecttest::KeyLists lists;
  const sNoxEffect::EffectKey fall = effecttest::keyOf(3, 0, 0x82, 0x4D);
  lists.add(fall);
  for (const s32 stage : {507, 508}) {
    SCOPED_TRACE(stage);
    hanging()->mStatus = 0;
    // The fall of the previous stage set this bit. Left on, it would satisfy the check for death
    // before the new fall had done anything.
    hanging()->mState &= ~uPlayer::kStateLeave;
    hanging()->mLife = 800;
    hanging()->mStage = stage;
    // Effects from the pass before would be counted again, so the list starts empty for each
    // stage.
    sNoxEffect::get()->killAllEffects();
    run(hanging(), 128);
    EXPECT_EQ(motion(hanging()), 0x173u);
    EXPECT_TRUE(hanging()->isHanging());
    EXPECT_EQ(sNoxCamera::get()->mFocusPlayer, 0);
    u32 effects = 0;
    for (const uNoxEffect* e : effecttest::listedOf(fall)) effects += e->getParent() == hanging();
    EXPECT_EQ(effects, stage == 508 ? 1u : 0u);
    // Frame 99 must not finish the fall and frame 100 must, so the limit itself is included.
    setFrame(hanging(), 99.0f);
    hanging()->stepAction();
    EXPECT_FALSE(done(hanging()));
    setFrame(hanging(), 100.0f);
    hanging()->stepAction();
    EXPECT_TRUE(done(hanging()));
    EXPECT_NE(hanging()->mState & uPlayer::kStateLeave, 0u) << "dead at once";
    run(hanging(), 0);
    EXPECT_FALSE(hanging()->isHanging());
  }
}

// The hang keeps hold of a prompt whose storage now belongs to another player. The address is
// unchanged, so comparing pointers would not reveal the new owner.
TEST_F(PlayerCliff, APromptTheSystemDroppedIsNeverReadOrRemovedAgain) {
  const u32 othersButtons = listedButtonsOf(mPlayers[3]);
  startHang();
  sActionButton* buttons = sActionButton::get();
  cActionButton* own = ownButton();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(buttons->remove(own));
  // The freed record is made anew for someone else (the same storage),
  // pressed there.
  cActionButton* other = buttons->entry(mPlayers[3], 1, 3, 1, 0, 0x516, 7, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                                        nullptr, 0, 0, 0.0f, nullptr, 0);
  ASSERT_EQ(other, own) << "the prompt system keeps freed records for reuse";
  other->mPressed = 1;
  // The reused record is marked pressed during all five steps; a hang that still read it would
  // count presses here.
  for (s32 n = 0; n < 5; ++n) hanging()->stepAction();
  EXPECT_EQ(hang()->mPressCount, 0) << "someone else's press";
  run(hanging(), 0);
  EXPECT_EQ(listedButtonsOf(mPlayers[3]), othersButtons + 1) << "the hang's end left the other's prompt alone";
  EXPECT_TRUE(buttons->remove(other));
}

TEST_F(PlayerCliff, CoopJumpShellsDoNothingWhileTheJumpObjectSetsTheirBits) {
  uOmCoopJumpBroad jump;
  for (s32 no = 113; no <= 118; ++no) {
    SCOPED_TRACE(no);
    hanging()->mStatus = 0;
    place(hanging(), ZeVector3(10, 0, 20));
    run(hanging(), no);
    // Cleared again after the start, so the zero checked below shows that the step itself sets no
    // bit.
    hanging()->mStatus = 0;
    hanging()->stepAction();
    EXPECT_FLOAT_EQ(hanging()->mPos.x, 10.0f);
    EXPECT_EQ(hanging()->mStatus, 0u);
    // 113 and 116 answer to cancelReady, the other four to releasePlayer. Both calls are made for
    // each number, so the status also shows that the refusing one wrote nothing.
    const bool ready = no == 113 || no == 116;
    EXPECT_EQ(jump.cancelReady(hanging()), ready);
    EXPECT_EQ(jump.releasePlayer(hanging()), !ready);
    EXPECT_EQ(hanging()->mStatus, ready ? 0x400u : cPlAction::kStatusDone);
    hanging()->mStatus = 0;
    // Only the jumps' ends (115, 118) run the base's end, which sets the done bit.
    hanging()->getAction(no)->end();
    EXPECT_EQ(done(hanging()), no == 115 || no == 118);
    run(hanging(), 0);
  }
  // Action 0 is current here, so both calls must refuse.
  EXPECT_FALSE(jump.cancelReady(hanging())) << "outside the jump";
  EXPECT_FALSE(jump.releasePlayer(hanging()));
}

}  // namespace clifftest
