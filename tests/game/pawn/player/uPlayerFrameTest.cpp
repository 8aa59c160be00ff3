// The player's frame passes and mode machine as scripted frames: the order of
// the move's steps, the stop test, the start and first-step sub-modes, a lost
// action partner, versus chain handling, leaving and removal, the timed
// vibration, the flash ringing loop, the stored pose and the third pass.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/effect/uLaserSight.h"
#include "platform/os/Clock.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace {

using Steps = std::vector<std::string>;

// The state base is handed this same object as its sMain, so one instance stands for both parts:
// the night vision test sets game flags through mMain, the leave test reads the status through
// cNoxMainState::get(). sMain is the first base and is therefore built before cNoxMainState
// receives the pointer.
struct FrameMain : sMain, cNoxMainState {
  FrameMain() : cNoxMainState(this) {}
};

// A power of two, so sums of frames are exact in binary: 4 frames are 0.25 s and 8 frames 0.5 s
// without rounding. The tests that list exact frame numbers depend on this.
constexpr f32 kFrameSec = 1.0f / 16.0f;

class PlayerFrame : public ::testing::Test {
protected:
  // mPlayer already exists here as a member initializer; the environment, frame time, actions and
  // control kind are filled in afterwards. Local control matters to the journal, which then reads
  // "request 0 local" and contains the "prompts" step.
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mFps.mDeltaSec = kFrameSec;
    mPlayer->buildActions();
    mPlayer->mControlKind = cGameSys::kControlLocal;
  }
  void TearDown() override {
    // The player goes first, while the environment still points at a live mGameSys. The
    // environment is emptied after that, since mGameSys dies with the fixture and the pointer
    // would otherwise outlive it.
    mPlayer.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }
  // Runs frames of the move and third pass; the journal of the last one.
  Steps frame(u32 count = 1) {
    for (u32 i = 0; i < count; ++i) {
      // Clearing inside the loop is what limits the result to the last frame: frame(4) returns the
      // fourth frame's steps, not those of all four.
      mPlayer->mSteps.clear();
      mPlayer->move();
      // Runs even when move() has returned at its stop test, so a test can set mbStop and still
      // watch the third pass by itself.
      mPlayer->moveLast();
    }
    return mPlayer->mSteps;
  }
  // Jumps past the start and first-step sub-modes, so their equip, motion and request entries stay
  // out of the journal. The single action step is run by hand before the frames that a test
  // measures.
  void setRunning() {
    mPlayer->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
    mPlayer->stepAction();
  }

  // The clock stands before mScopedClock because members are built in declaration order and the
  // scoped one takes a reference to it; destruction in reverse order lets the scope end first.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  FrameMain mMain;
  cGameSys mGameSys;
  sFps mFps;
  sNoxSound mSound;
  sNoxEffect mEffects;
  // Declared last, so the clock, main, frame rate, sound and effect objects are all in place when
  // the player is constructed.
  std::unique_ptr<tuPlayerFrame> mPlayer = std::make_unique<tuPlayerFrame>();
};

// Modes 0 to 2 add one "mode n" entry between the frame begin and the update. Modes 4 and 0xff
// have no handler, yet the frame still begins and updates, so an unknown mode idles instead of
// cutting the frame short.
TEST_F(PlayerFrame, MoveRunsItsStepsInOrderAndUnknownModesRunNoHandler) {
  struct Case {
    u8 mMode, mSub;
    Steps mSteps;
  };
  const Case cases[] = {
      {0, 0, {"stop", "frameBegin", "mode 0", "update"}},
      {1, 1, {"stop", "frameBegin", "mode 1", "update"}},
      {2, 0, {"stop", "frameBegin", "mode 2", "update"}},
      {4, 0, {"stop", "frameBegin", "update"}},
      {0xff, 2, {"stop", "frameBegin", "update"}},
  };
  for (const Case& c : cases) {
    mPlayer->setMode(c.mMode, c.mSub);
    // Cleared after setMode, so anything the mode change itself might record cannot mix with the
    // steps of move().
    mPlayer->mSteps.clear();
    mPlayer->mbJournalModes = true;
    mPlayer->move();
    EXPECT_EQ(mPlayer->mSteps, c.mSteps) << int(c.mMode);
  }
}

// Two different bits show where mStatusOld comes from. The stopped frame leaves 0x1 there; the
// next running frame copies 0x40 over it. The copy therefore belongs to the frame begin, behind
// the stop test.
TEST_F(PlayerFrame, StopTestReturnsBeforeFrameBeginAndKeepsLastFramesStatus) {
  mPlayer->mStatusOld = 0x1;
  mPlayer->mStatus = 0x40;
  mPlayer->mbStop = true;
  EXPECT_EQ(frame(), (Steps{"stop"}));
  EXPECT_EQ(mPlayer->mStatusOld, 0x1u);
  mPlayer->mbStop = false;
  frame();
  EXPECT_EQ(mPlayer->mStatusOld, 0x40u);
}

TEST_F(PlayerFrame, FrameStartClearsTheActionStartedByteAndACutSceneStopsThePlayer) {
  setRunning();
  mPlayer->mbActionStarted = 1;
  mPlayer->mbStop = true;  // cleared before the stop test
  frame();
  EXPECT_EQ(mPlayer->mbActionStarted, 0);
  EXPECT_FALSE(mPlayer->isStoppedByScene());
  // isStoppedByScene takes its answer from the effect manager's event mode, not from mbStop:
  // mbStop is still set here, and the check just above was false.
  mEffects.setEventMode(true);
  EXPECT_TRUE(mPlayer->isStoppedByScene());
  mEffects.setEventMode(false);
}

TEST_F(PlayerFrame, StartEquipsPlaysAndRequestsWaitThenOneActionStepInstallsIt) {
  // An empty first weapon slot names 13 (any): slot 4 is equipped instead.
  frame();  // mode 0 -> running, start
  EXPECT_EQ(mPlayer->getMode(), uPlayer::kModeRunning);
  // The frame that leaves mode 0 does no more than change the mode. The start handler's work,
  // equip, motion and wait request, appears in the journal of the following frame.
  EXPECT_EQ(mPlayer->getSubMode(), uPlayer::kSubStart);
  const Steps start = frame();
  EXPECT_EQ(mPlayer->getSubMode(), uPlayer::kSubFirstStep);
  const Steps expected = {"stop", "frameBegin", "equip 4", "motion 500", "request 0 local", "update"};
  EXPECT_EQ(start, expected);
  EXPECT_EQ(mPlayer->mMotionEffectCountdown, 10);
  // This journal is filled by the actions and is separate from the player's mSteps, so frame()
  // does not clear it. Emptied here, it can hold nothing but the calls of the first-step frame.
  pawnact::journal().clear();
  frame();
  EXPECT_EQ(mPlayer->getSubMode(), uPlayer::kSubNormal);
  EXPECT_EQ(pawnact::journal(), (Steps{"start 0", "move 0"})) << "exactly one action step";
  EXPECT_EQ(mPlayer->getRunningAction(), mPlayer->getAction(0));
}

TEST_F(PlayerFrame, RunningFrameStepsInOrderByControlKind) {
  setRunning();
  mPlayer->mbJournalFrame = true;
  EXPECT_EQ(frame(), (Steps{"stop", "frameBegin", "voice", "faceLayer", "flashBlind", "prompts", "life", "update"}));
  // Two settings change at once. Compared with the local frame above, "prompts" is gone, and
  // "react" and "recoil" now follow "life".
  mPlayer->mbLifeHit = true;
  mPlayer->mControlKind = cGameSys::kControlNetwork;
  EXPECT_EQ(frame(), (Steps{"stop", "frameBegin", "voice", "faceLayer", "flashBlind", "life", "react", "recoil",
                            "update"}));
}

TEST_F(PlayerFrame, LostActionPartnerAsksForGetUpByLyingSideElseWait) {
  struct Case {
    u32 mStatus;
    s32 mLieDir;
    const char* mRequest;
  };
  // Status 0x10 selects the get-up requests, 151 for lie direction 0 and 152 for 1. The last row
  // keeps direction 1 but drops the bit, which shows that the direction counts for nothing without
  // it.
  const Case cases[] = {{0x10, 0, "request 151"}, {0x10, 1, "request 152"}, {0, 1, "request 0"}};
  for (const Case& c : cases) {
    mPlayer->setMode(0xff);  // no handler: only the frame start asks
    auto* partner = new uCoord;
    mPlayer->requestAction(5, 0, partner, -1, 0);
    mPlayer->stepAction();
    // Deleted after the action step, so the action started with a live partner and loses it
    // between two frames. Deleting it earlier would test a request without a partner instead.
    delete partner;
    mPlayer->mStatus = c.mStatus;
    mPlayer->mLieDir = c.mLieDir;
    const Steps steps = frame();
    ASSERT_GE(steps.size(), 1u);
    // The request stands at index 0, ahead of "stop": the lost partner is dealt with before the
    // stop test, so a stopped player still lets go of the action.
    EXPECT_EQ(steps[0], c.mRequest) << c.mStatus << " " << c.mLieDir;
  }
}

TEST_F(PlayerFrame, VersusResetsTheChainOnceAndSimulatesSixteenStepsOnce) {
  mGameSys.mPlayMode = cGameSys::kModeVersus;
  uChainEx* chain = new uChainEx;
  mPlayer->mpChain = chain;
  // After these two frames the start has raised kStateVersusChain and set the blend ratio to 1.
  // The next frame, the first step, resets the chain and drops the ratio to 0; the one after
  // simulates the 16 steps.
  frame(2);  // first frame, start
  EXPECT_NE(mPlayer->mState & uPlayer::kStateVersusChain, 0u);
  EXPECT_EQ(chain->mMotionBlendRatio, 1.0f);
  // A baseline instead of an expected total, because the count may already have moved before the
  // first step.
  const u32 resetsBefore = chain->mResetCount;
  frame();  // first step
  EXPECT_EQ(chain->mResetCount, resetsBefore + 1);
  EXPECT_EQ(chain->mMotionBlendRatio, 0.0f);
  EXPECT_EQ(chain->mSimulatedSteps, 0u);
  frame();
  EXPECT_EQ(chain->mSimulatedSteps, 16u);
  // Three further frames leave both counters where they were. The state bit is clear by now, so
  // the chain work happens once per start and not once per frame.
  frame(3);
  EXPECT_EQ(chain->mSimulatedSteps, 16u);
  EXPECT_EQ(chain->mResetCount, resetsBefore + 1);
  EXPECT_EQ(mPlayer->mState & uPlayer::kStateVersusChain, 0u);
  delete chain;
}

TEST_F(PlayerFrame, LeaveStateSwitchesToLeavingWhichRaisesTheMainStatusUnlessNetwork) {
  setRunning();
  mPlayer->mState |= uPlayer::kStateLeave;
  // This frame only changes the mode. The leaving handler runs from the next frame on, which is
  // why the status word is cleared after this call and checked after the following one.
  frame();
  EXPECT_EQ(mPlayer->getMode(), uPlayer::kModeLeaving);
  cNoxMainState& state = *cNoxMainState::get();
  state.mStatusFlag = 0;
  frame();
  EXPECT_EQ(state.mStatusFlag & 0x8000000u, 0x8000000u);
  // Cleared again to tell a bit that is raised anew from one that was merely left standing from
  // the frame before.
  state.mStatusFlag = 0;
  frame();
  EXPECT_EQ(state.mStatusFlag & 0x8000000u, 0x8000000u) << "every frame";
  state.mStatusFlag = 0;
  mPlayer->mControlKind = cGameSys::kControlNetwork;
  frame();
  EXPECT_EQ(state.mStatusFlag, 0u);
}

TEST_F(PlayerFrame, TimedStatusVibratesEveryHalfSecond) {
  setRunning();
  mPlayer->mStatus = uPlayer::kStatusTimed;
  std::vector<u32> frames;
  // Half a second is 8 frames of 1/16 s, so requests fall on frames 0, 8 and 16. Seventeen frames
  // is the shortest run that reaches the third.
  for (u32 i = 0; i < 17; ++i) {
    const u32 before = mPlayer->mVibrationRequests;
    frame();
    if (mPlayer->mVibrationRequests != before) frames.push_back(i);
  }
  EXPECT_EQ(frames, (std::vector<u32>{0, 8, 16}));
  EXPECT_EQ(mPlayer->mVibrationNo, 35);
  // Dropping the status sets the timer back to 0. Frame 0 above vibrated from the start of the
  // timed status, so the state left here is the one that begins a new run.
  mPlayer->mStatus = 0;
  frame();
  EXPECT_EQ(mPlayer->mVibTimer, 0.0f);
}

TEST_F(PlayerFrame, FlashRingsEveryQuarterSecondUntilItsLimit) {
  setRunning();
  mPlayer->mbFlashRequest = 1;
  // 0.6 s is 9.6 frames, so frame 10 (0.625 s) is the first past the limit. Sound 80 rings every 4
  // frames, at 0, 4 and 8, and sound 82 closes the loop at 10.
  mPlayer->mFlashLimit = 0.6f;
  std::vector<std::pair<u32, s32>> sounds;
  // Fourteen frames run past frame 12, where the next ring would have fallen, so the list also
  // shows that nothing sounds after the closing 82.
  for (u32 i = 0; i < 14; ++i) {
    const u32 before = mSound.mSystemSeNum;
    frame();
    if (mSound.mSystemSeNum != before) sounds.emplace_back(i, mSound.mLastSystemSe);
  }
  const std::vector<std::pair<u32, s32>> expected = {{0, 80}, {4, 80}, {8, 80}, {10, 82}};
  EXPECT_EQ(sounds, expected);
  EXPECT_EQ(mPlayer->mFlashSeState, 0);
  // A cut scene ends a running loop at once.
  mPlayer->mbFlashRequest = 1;
  mPlayer->mFlashLimit = 10.0f;
  // One frame with the request starts the loop, so the cut scene that follows has something
  // running to end. The 10 s limit is far off and cannot be the cause of the 82.
  frame();
  mEffects.setEventMode(true);
  frame();
  EXPECT_EQ(mSound.mLastSystemSe, 82);
  EXPECT_EQ(mPlayer->mFlashSeState, 0);
  mEffects.setEventMode(false);
}

TEST_F(PlayerFrame, StoredPositionIsTakenOnlyInsideTheRange) {
  setRunning();
  mPlayer->mPos = ZeVector3(1, 2, 3);
  // Exactly 1e8 and -1e8 are refused, so the bounds themselves lie outside. NaN compares false
  // with any number: the range test has to accept what is inside, because a test that rejects what
  // is outside would let NaN through.
  const f32 bad[] = {1e8f, -1e8f, std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity()};
  for (f32 v : bad) {
    mPlayer->mStorePos = ZeVector3(5, v, 5);
    mPlayer->mbStorePos = 1;
    mPlayer->update();
    EXPECT_TRUE(mPlayer->mPos == ZeVector3(1, 2, 3)) << v;
    // The request byte is cleared for a refused position as well, so a bad value is dropped and
    // not tried again in the next update.
    EXPECT_EQ(mPlayer->mbStorePos, 0);
  }
  // Just below the bound and therefore taken. The exact comparison further down works because the
  // same float value is stored and read back.
  mPlayer->mStorePos = ZeVector3(5, 9.9e7f, 5);
  mPlayer->mbStorePos = 1;
  mPlayer->mStoreAngle = 0.5f;
  mPlayer->mbStoreAngle = 1;
  mPlayer->update();
  EXPECT_TRUE(mPlayer->mPos == ZeVector3(5, 9.9e7f, 5));
  EXPECT_NEAR(mPlayer->getAngle().y, 0.5f, 1e-6f);
}

TEST_F(PlayerFrame, ThirdPassRunsTheAimAndProbeOnlyInTheRunningFrame) {
  mPlayer->mbJournalThird = true;
  mPlayer->mbStop = true;  // the move does nothing; only the third pass runs
  // In the first-step sub-mode the third pass adds nothing after "stop". In the normal sub-mode it
  // adds three steps although the move itself stopped, and mbHold silences them again.
  mPlayer->setMode(uPlayer::kModeRunning, uPlayer::kSubFirstStep);
  EXPECT_EQ(frame(), (Steps{"stop"}));
  mPlayer->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
  EXPECT_EQ(frame(), (Steps{"stop", "shiftHeld", "viewAim", "viewport"}));
  mPlayer->mbHold = 1;
  EXPECT_EQ(frame(), (Steps{"stop"}));
}

TEST_F(PlayerFrame, AimHoldFollowsTheFixedGunExceptWhileLeavingItOffItsStage) {
  setRunning();
  mPlayer->mState |= uPlayer::kStateFixedGun;
  frame();
  EXPECT_EQ(mPlayer->mbAimHold, 1);
  EXPECT_EQ(mPlayer->mbAimHoldHeld, 1);
  // With the fixed-gun state still set, action 108 alone drops the hold. On stage 205 the same
  // action and state leave it at 1, so the stage is checked together with the action.
  mPlayer->requestAction(108, 0, nullptr, -1, 0);
  frame();
  EXPECT_EQ(mPlayer->mbAimHold, 0);
  mPlayer->mStageNo = 205;
  frame();
  EXPECT_EQ(mPlayer->mbAimHold, 1);
}

TEST_F(PlayerFrame, StatusTimersCountTheirConditions) {
  setRunning();
  mPlayer->mLife = 1;
  // Timer 0 counts status A: 4 frames give 0.25 s. Timer 2 counts a life of 1, but the held bit
  // keeps it at 0 although the life already fits.
  mPlayer->mStatus = uPlayer::kStatusStatusA | uPlayer::kStatusHeld;
  frame(4);
  EXPECT_FLOAT_EQ(mPlayer->mStatusTimer[0], 4 * kFrameSec);
  EXPECT_EQ(mPlayer->mStatusTimer[1], 0.0f);
  EXPECT_EQ(mPlayer->mStatusTimer[2], 0.0f) << "held: paused";
  mPlayer->mStatus = 0;
  // The level falls by one per frame, 3 to 2 to 1, and timer 1 counts both frames because the
  // level stays above 0. Timer 0 returns to 0 at once when its status goes.
  mPlayer->mSkarnLevel = 3;
  frame(2);
  EXPECT_EQ(mPlayer->mStatusTimer[0], 0.0f);
  EXPECT_FLOAT_EQ(mPlayer->mStatusTimer[1], 2 * kFrameSec);
  EXPECT_FLOAT_EQ(mPlayer->mStatusTimer[2], 2 * kFrameSec);
  EXPECT_EQ(mPlayer->mSkarnLevel, 1);
  // At life 2 timer 2 loses its 0.125 s entirely; it measures one unbroken stretch at life 1, not
  // a total.
  mPlayer->mLife = 2;
  frame();
  EXPECT_EQ(mPlayer->mStatusTimer[2], 0.0f);
}

// Stage 506's room goes dark once its three light switches are on (game
// flags 64-66): from then on the player's frame turns the night vision on.
TEST_F(PlayerFrame, NightVisionIsOnInStage506OnceAllThreeSwitchesAreOn) {
  // Held for the whole test, since the rows below write their stage into its live game info before
  // the player updates.
  sInfoMan info;
  const struct {
    const char* mName;
    s32 mStage;
    u32 mFlagsOn;  // bit k: game flag 64 + k
    u8 mNight;
  } kCases[] = {
      {"506, all three on", 506, 0x7, 1}, {"506, one still off", 506, 0x3, 0},
      {"506, all off", 506, 0x0, 0},       {"another stage", 505, 0x7, 0},
  };
  for (const auto& c : kCases) {
    info.getLiveGameInfo().mProgress.mStage = c.mStage;
    mPlayer->mStageNo = c.mStage;  // the stage the test player reports
    // Writes all three flags for each row, setting or clearing, so nothing carries over from the
    // row before. Mask 0x3, for example, sets 64 and 65 and clears 66, and night vision has to go
    // off again.
    for (u32 k = 0; k < 3; ++k)
      (c.mFlagsOn >> k & 1) ? mMain.setGameFlag(64 + k) : mMain.clearGameFlag(64 + k);
    mPlayer->update();
    EXPECT_EQ(mPlayer->mbNightVision, c.mNight) << c.mName;
  }
}

// The running frame's steps that act through the player's own parts: the
// prompts of rows 24 and 20, the viewport step, and the aim step's fall-back
// to the weapon of slot 11 while the item menu is closed.
struct PlayerFrameParts : ::testing::Test {
  void SetUp() override {
    player = world.create(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    gameSys = sInfoMan::env().mpGameSys;
    // An existing game system is borrowed; otherwise the fixture installs its own. TearDown takes
    // out only its own, which has to happen before ownGameSys is destroyed with the fixture.
    if (!gameSys) sInfoMan::env().mpGameSys = gameSys = &ownGameSys;
  }
  void TearDown() override {
    if (sInfoMan::env().mpGameSys == &ownGameSys) sInfoMan::env().mpGameSys = nullptr;
  }
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
  cGameSys ownGameSys;
  cGameSys* gameSys = nullptr;
};

TEST_F(PlayerFrameParts, ThePromptsOfRows24And20TakeTheButtonColumnOfTheInput) {
  struct Case {
    u8 input;
    s32 controlType;
    s32 column;
  } cases[] = {
      {sNoxPad::kInputPad, 0, 0x106},           {sNoxPad::kInputPad, 1, 0x105},
      {sNoxPad::kInputPad, 3, 0x105},           {sNoxPad::kInputPad, 2, 0x106},
      {sNoxPad::kInputKeyboardMouse, 1, 0x106},
  };
  sActionButton* buttons = sActionButton::get();
  ASSERT_NE(buttons, nullptr);
  cActionButton* cover = player->mpActionButton[24];
  cActionButton* mine = player->mpActionButton[20];
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(mine, nullptr);
  // The game system may be borrowed and not the fixture's own, so its control type is put back at
  // the end.
  const s32 savedType = gameSys->mSlotOption[0].mControlType;
  for (const Case& c : cases) {
    sNoxPad::get()->mInputKind = c.input;
    gameSys->mSlotOption[0].mControlType = c.controlType;
    // Zeroed so that a matching code must come from this request. The stamp covers the rest: it
    // changes even when neighbouring rows expect the same column.
    cover->mCheckCode = mine->mCheckCode = 0;
    const u32 stamp = cover->mStamp;
    player->requestPrompts();
    EXPECT_EQ(cover->mCheckCode, c.column) << int(c.input) << " type " << c.controlType;
    EXPECT_EQ(mine->mCheckCode, c.column) << int(c.input) << " type " << c.controlType;
    EXPECT_NE(cover->mStamp, stamp) << "asked anew";
    EXPECT_EQ(cover->mKindNo, 63);
    EXPECT_EQ(cover->mMessage, 63);
    EXPECT_EQ(mine->mMessage, 100);
    EXPECT_EQ(cover->mPlayer, 0);
    EXPECT_EQ(cover->mpTest, uPlayer::getButtonRow(24)->mpCondition);
    EXPECT_EQ(mine->mpTest, uPlayer::getButtonRow(20)->mpCondition);
  }
  gameSys->mSlotOption[0].mControlType = savedType;
}

TEST_F(PlayerFrameParts, TheOwnViewHidesThePlayerWhileItsCameraIsFirstPerson) {
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  // Player 0 gets view 1, so the checks read index 1 of the fades and bit 1 of the view mask. An
  // index confused with the player number 0 would show up.
  tcameraviews::setPlayerView(*cameras, 0, 1);
  struct Case {
    s32 kind;
    bool ownCamera;
    s32 firstPerson;
    bool shown;
  } cases[] = {
      {uPlayer::kControlPad, true, 1, false},
      {uPlayer::kControlPad, true, 0, true},
      {uPlayer::kControlPad, false, 1, true},      // the view shows another camera: left alone
      {uPlayer::kControlComputer, true, 1, true},  // not a local human
  };
  for (const Case& c : cases) {
    player->mControlKind = c.kind;
    tcameraviews::showOwnCamera(*cameras, *player, c.ownCamera);
    cameras->mFirstPersonState[1] = c.firstPerson;
    // Opens all four views again and the next line restores the fade, because the first row hides
    // the player and would otherwise decide the rows after it.
    player->setViewportMask(0xf);
    player->mViewFade[1] = 1.0f;
    player->stepViewport();
    EXPECT_EQ((player->getTransView() >> 1) & 1, c.shown ? 1u : 0u) << c.kind << c.ownCamera << c.firstPerson;
    EXPECT_EQ(player->mViewFade[1], c.shown ? 1.0f : 0.0f);
  }
  // The cameras are a shared object, so the own camera, the first-person state and the view
  // assignment are all put back.
  tcameraviews::showOwnCamera(*cameras, *player, false);
  cameras->mFirstPersonState[1] = 0;
  tcameraviews::setPlayerView(*cameras, 0, 0);
}

TEST_F(PlayerFrameParts, WithNothingInHandTheAimTakesSlotElevensWeaponUnlessTheMenuIsOpen) {
  constexpr u32 kGunId = 0x102;
  uItem* gun = sItem::get()->createById(7, kGunId, 0, 0);
  ASSERT_NE(gun, nullptr);
  const u8 levels[cItem::kLevelNum] = {};
  cItem* entry = player->mItemManager.addItem(kGunId, 5, 5, 0, 0, 0, levels, nullptr, -1, gun);
  ASSERT_NE(entry, nullptr);
  entry->SlotNo = cItemManager::kSlotNoEquip;
  sItem::get()->update();
  // The fall-back needs both halves: no weapon in the first equip place and one in the slot used
  // here. These two checks stop the test early if the inventory does not give that starting point.
  ASSERT_EQ(player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1), nullptr);
  ASSERT_NE(player->mItemManager.getWeaponUnit(cItemManager::kSlotNoEquip), nullptr);
  player->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
  uLaserSight& laser = *player->mpLaserSight.get();
  ASSERT_NE(player->mpOpeWepSlot, nullptr);
  for (const bool menu : {false, true}) {
    player->mpOpeWepSlot->mRingOpen = menu ? 1 : 0;
    player->mpOpeWepSlot->mOpenTime = menu ? 1.0f : 0.0f;
    EXPECT_EQ(player->isMenuOpen(), menu);
    laser.mbVisible = 1;
    // The player's number is 0, so 3 is a marker. The aim step overwrites it with 0; with the menu
    // open the step is skipped and the 3 stays.
    laser.mPlayerNo = 3;
    player->moveLast();
    EXPECT_EQ(laser.mPlayerNo, menu ? 3 : 0) << "the aim step ran (it resets the laser) " << menu;
  }
}

}  // namespace
