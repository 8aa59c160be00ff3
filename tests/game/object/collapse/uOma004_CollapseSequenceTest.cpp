// The collapse escape played through: the wait for both players, the chain
// of cuts, legs and prompts to the goal with the players glued beside the
// rail, a leg lost by too few presses, a missed prompt judged only at the end
// of its motion, the final prompt's tie, the rail's curve and the prompts'
// windows and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/object/collapse/CollapseTestSupport.h"

namespace {

using collapsetest::Collapse;

class CollapseSequence : public collapsetest::World {
protected:
  // What the two players do each frame: mash in a leg, press in a prompt.
  void players(bool mash, bool press) {
    const s32 a = d().mActionNo;
    for (s32 n = 0; n < 2; ++n) {
      if (mash && d().isRunAction()) Collapse::onRunPress(&d(), n);
      if (press && (a == 4 || a == 7 || a == 10 || a == 12)) Collapse::onButtonPress(&d(), n);
    }
  }
  // Frames until the director reaches action a (false past `limit`).
  bool runUntil(s32 a, u32 limit, bool mash = true, bool press = true) {
    for (u32 f = 0; f < limit; ++f) {
      if (d().mActionNo == a) return true;
      players(mash, press);
      frame();
    }
    return d().mActionNo == a;
  }
  uPlayer* p(s32 n) { return sPlayer::get()->getPlayer(n); }
  void bothPlayers(const ZeVector3& at) {
    player(0, at);
    player(1, at + ZeVector3(50, 0, 0))->mCharacterByte = 1;
  }
};

TEST_F(CollapseSequence, BothPlayersInTheStartZoneStartTheOpeningCut) {
  watchFlag(Collapse::kFlagEntered);
  watchFlag(Collapse::kFlagPlayerIn);
  watchFlag(Collapse::kFlagPlayerIn + 1);
  bothPlayers(kZoneAt[Collapse::kZoneStart]);
  buildDirector();
  play({}, 4);
  // Flag 210 as soon as one is in, each player's flag, then the host's
  // progress, and the cut on it.
  const char* const order[] = {"player0 action event", "flag 210 on", "flag 200 on", "progress 6205", "collapse action 1"};
  u32 last = 0;
  for (const char* e : order) {
    const u32 at = frameOf(e);
    EXPECT_GE(at, last) << e << "\n" << dump();
    EXPECT_NE(at, 0u) << e << "\n" << dump();
    last = at;
  }
  EXPECT_NE(frameOf("flag 201 on"), 0u);
  EXPECT_TRUE(cNoxMainState::get()->getStatusFlag() & Collapse::kStatusEvent);
}

// Back on the stage after the escape, or with a player down, the director
// stays in its wait whoever comes in.
TEST_F(CollapseSequence, AfterTheEscapeTheWaitStaysIdle) {
  live().mProgress.mProgress = Collapse::kProgressDone;
  bothPlayers(kZoneAt[Collapse::kZoneStart]);
  buildDirector();
  play({}, 6);
  EXPECT_EQ(directorSteps(), std::vector<std::string>{"collapse action 0"});
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(Collapse::kFlagEntered));
}

TEST_F(CollapseSequence, MashingAndPressingRunTheChainToTheGoal) {
  mbMotionsPlayOut = true;
  bothPlayers(kZoneAt[Collapse::kZoneStart]);
  buildDirector();
  ASSERT_TRUE(runUntil(3, 40));
  for (s32 f = 0; f < 3; ++f) {
    players(true, false);
    frame();
  }
  // Beside the rail: player 0 (male) 40 to the right of the director, player
  // 1 40 to the left, where the director was when they moved (the players
  // move first in a frame: one rail step behind).
  EXPECT_NEAR(p(0)->mPos.x, d().mPos.x + 40.0f, 1e-3f);
  EXPECT_NEAR(p(1)->mPos.x, d().mPos.x - 40.0f, 1e-3f);
  EXPECT_NEAR(p(0)->mPos.z, d().mPos.z - 15.0f, 1e-3f);
  EXPECT_FLOAT_EQ(p(0)->mMotion[0].mSpeed, d().getRunSpeedFactor(0));
  if (p(0)->mpOpeWepSlot) {
    EXPECT_FLOAT_EQ(p(0)->mpOpeWepSlot->mLockTime, 0.3f);
  }
  const f32 z = d().mPos.z;
  frame();
  EXPECT_NEAR(d().mPos.z - z, 15.0f, 1e-3f) << "the rail moves 15 a frame";
  ASSERT_TRUE(runUntil(Collapse::kActGoal, 2000)) << dump();
  frame();
  // The goal: black at once, then players back to their own actions.
  EXPECT_EQ(sInfoMan::getLiveProgress(), Collapse::kProgressDone);
  EXPECT_NE(sTransition::get()->getFade(), nullptr);
  for (s32 f = 0; f < 12; ++f) frame();
  std::vector<std::string> expected;
  for (s32 a = 0; a <= Collapse::kActGoal; ++a) expected.push_back("collapse action " + std::to_string(a));
  EXPECT_EQ(directorSteps(), expected) << dump();
  EXPECT_FALSE(cNoxMainState::get()->getStatusFlag() & Collapse::kStatusEvent);
  EXPECT_EQ(p(0)->mActionNo, 0);
  EXPECT_EQ(p(1)->mActionNo, 0);
  EXPECT_FALSE(p(0)->isDead());
}

// Without a press player 0 falls behind first (10 against 11 at the start):
// the host fails him, he plays his fall and dies; the other is not flagged.
TEST_F(CollapseSequence, TooFewPressesLoseALegAndTheFailingPlayerDies) {
  mbMotionsPlayOut = true;
  bothPlayers(ZeVector3(-20000, 0, 0));
  for (s32 n = 0; n < 2; ++n) area().setPlayerLevel(n, 8);
  buildDirector();
  frame();
  goTo(3);
  ASSERT_TRUE(runUntil(Collapse::kActFailedRun0, 60, false, false)) << dump();
  EXPECT_TRUE(failed(0));
  EXPECT_FALSE(failed(1));
  for (s32 f = 0; f < 4; ++f) frame();
  EXPECT_TRUE(p(0)->isDead());
  EXPECT_FALSE(p(1)->isDead());
}

// The window runs out and the prompt goes, but a player is judged failed
// only once his button motion ends; the last failing player names the
// result. A computer partner neither fails nor holds the result up.
TEST_F(CollapseSequence, AMissedPromptFailsAtTheEndOfItsMotion) {
  bothPlayers(ZeVector3(-20000, 0, 0));
  buildDirector();
  frame();
  goTo(4);
  for (s32 f = 0; f < 40; ++f) frame();
  EXPECT_EQ(d().mActionNo, 4);
  EXPECT_FALSE(failed(0) || failed(1)) << "judged before the motion's end";
  mbMotionsPlayOut = true;
  play({}, 3);
  EXPECT_TRUE(failed(0) && failed(1));
  EXPECT_EQ(d().mActionNo, 19) << dump();

  p(1)->mControlKind = uPlayer::kControlComputer;
  mbMotionsPlayOut = false;
  goTo(7);
  Collapse::onButtonPress(&d(), 0);
  mbMotionsPlayOut = true;
  play({}, 3);
  EXPECT_EQ(d().mActionNo, 8) << dump();
}

// At the final prompt player 0 counts as ahead on a tie: the ahead button
// and motion, result 21 on a failure and effect 31 on success; behind, he
// fails to 20.
TEST_F(CollapseSequence, TheFinalPromptCountsATieAsPlayerZeroAhead) {
  bothPlayers(ZeVector3(-20000, 0, 0));
  buildDirector();
  frame();
  const struct {
    u32 mHighest0, mHighest1;
    bool mPress;
    s32 mButton0, mResult;
  } cases[] = {{40, 40, false, 68, 21}, {30, 40, false, 67, 20}, {40, 40, true, 68, 13}, {50, 40, true, 68, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mHighest0 << " / " << c.mHighest1 << (c.mPress ? " pressed" : ""));
    mbMotionsPlayOut = false;
    for (s32 n = 0; n < 2; ++n) d().mHighest[n] = d().mShared[n] = n == 0 ? c.mHighest0 : c.mHighest1;
    goTo(12);
    frame();
    s32 button0 = -1;
    for (u32 i = 0; i < sActionButton::get()->getRequestCount(); ++i)
      if (const cActionButton* b = sActionButton::get()->getRequest(i); b && b->mOwner.get() == &d() && b->mPlayer == 0)
        button0 = b->mMessage;
    EXPECT_EQ(button0, c.mButton0);
    if (c.mPress) players(false, true);
    mbMotionsPlayOut = true;
    play({}, 3);
    EXPECT_EQ(d().mActionNo, c.mResult);
  }
  EXPECT_EQ(Collapse::PromptRow(d().promptRow(12, 1)).mMotion, 11u) << "player 1 behind 50";
}

// A run event holds the player (collision, push-out, hits); the director
// gone, the event is aborted and gives all of it back (an aborted event
// stays until the player's next action).
TEST_F(CollapseSequence, ARunnerWhoseDirectorGoesGetsHisCollisionBack) {
  bothPlayers(ZeVector3(-20000, 0, 0));
  buildDirector();
  frame();
  goTo(3);
  frame();
  ASSERT_TRUE(p(0)->isEventActionOf(&Collapse::cActPlRun::DTI));
  EXPECT_EQ(p(0)->mbScrAdjOn, 0);
  EXPECT_TRUE(p(0)->mObjAdj.isAllSkip());
  d().kill();
  for (s32 f = 0; f < 3; ++f) frame();
  const auto* run = static_cast<const cEventAct*>(p(0)->getRunningAction());
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->mState, cEventAct::kStateAborted);
  EXPECT_EQ(p(0)->mbScrAdjOn, 1);
  EXPECT_FALSE(p(0)->mObjAdj.isAllSkip());
}

// A runner with a camera controller gets the run camera as its callback
// at priority 8 for the leg and loses it at the leg's end; the opening
// cut's event camera pushes the views and the second part gives them back.
TEST_F(CollapseSequence, TheRunCameraRidesTheRunnersControllerForTheLeg) {
  bothPlayers(ZeVector3(-20000, 0, 0));
  auto camera = std::make_unique<uCameraCtrl>();
  camera->mpParent = p(0);
  p(0)->setCameraCtrl(camera.get());
  ASSERT_EQ(p(0)->getCameraCtrl(), camera.get());
  buildDirector();
  frame();
  mbMotionsPlayOut = true;
  goTo(1);
  frame();
  EXPECT_EQ(sNoxCamera::get()->getCamStack(), 0) << "the event camera pushed the views";
  ASSERT_TRUE(runUntil(3, 10));
  frame();  // the director's leg starts
  frame();  // the players' run events start
  EXPECT_EQ(sNoxCamera::get()->getCamStack(), -1) << "and the cut's end gave them back";
  ASSERT_EQ(camera->getCallbackNum(), 1u);
  const uCameraCallback::Handle handle = d().mCameraDriver[0].mHandle;
  EXPECT_EQ(camera->getCallbackPriority(handle), 8);
  EXPECT_EQ(d().mCameraDriver[0].mpDirector, &d());
  goTo(4);
  frame();
  frame();
  EXPECT_EQ(camera->getCallbackNum(), 0u);
  EXPECT_EQ(camera->getCallbackPriority(handle), -1);
  p(0)->setCameraCtrl(nullptr);
}

// One frame into a leg the run effects stop: units of the pawn line made
// from core lists 0x00 and 0x1f; another core list, or those lists on
// another line, play on.
TEST_F(CollapseSequence, ALegStopsTheRunEffectsOneFrameIn) {
  bothPlayers(ZeVector3(-20000, 0, 0));
  buildDirector();
  frame();
  const sNoxEffect::EffectKey run0 = effecttest::keyOf(0, 0, 0, 0x00), run1 = effecttest::keyOf(0, 0, 0, 0x1f);
  const sNoxEffect::EffectKey other = effecttest::keyOf(0, 0, 0, 0x05);
  const struct {
    sNoxEffect::EffectKey mKey;
    u32 mLine;
    bool mStops;
  } spawns[] = {{run0, 19, true}, {run1, 19, true}, {other, 19, false}, {run0, 18, false}};
  std::vector<s32> handles;
  for (const auto& e : spawns) {
    effecttest::addListUnderRoot(e.mKey);
    cResource* list = sNoxEffect::loadKeyList(e.mKey);
    ASSERT_NE(list, nullptr);
    handles.push_back(sNoxEffect::get()->spawnEffect(list, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 4,
                                                     sNoxEffect::SpawnParam(), e.mLine));
    list->release();
    ASSERT_GT(handles.back(), 0);
  }
  goTo(3);
  frame();
  for (size_t i = 0; i < handles.size(); ++i)
    EXPECT_EQ(sNoxEffect::get()->findOwnerEffect(handles[i]) == nullptr, spawns[i].mStops) << i;
}

// In the curve zone the rail runs about record 64: the yaw is the way to the
// centre less a quarter turn.
TEST_F(CollapseSequence, InTheCurveTheRailCirclesTheCentre) {
  bothPlayers(ZeVector3(-20000, 0, 0));
  buildDirector();
  frame();
  goTo(3);
  d().mPos = kZoneAt[Collapse::kZoneCurve];
  d().updateLocalMatrix();
  d().updateWorldMatrix();
  players(true, false);
  frame();
  // The centre (-5000, 0, 1000) lies straight ahead (+z): yaw -pi/2, one step to -x.
  EXPECT_NEAR(d().getAngleY(), -3.14159265f / 2.0f, 1e-4f);
  EXPECT_NEAR(d().mPos.x, -5015.0f, 1e-2f);
  EXPECT_NEAR(d().mPos.z, 0.0f, 1e-2f);
}

// A member's director stops its rail at a leg's end and waits for the
// host's change; its local runner's count goes to the host (message 5, his
// own entry) when the leg ends.
TEST_F(CollapseSequence, AMembersRailStopsAtTheLegsEndAndItsRunnerReportsHisCount) {
  openCoop(kGuest);
  bothPlayers(ZeVector3(-20000, 0, 0));
  p(0)->mControlKind = uPlayer::kControlNetwork;
  buildDirector();
  frame();
  goTo(3);
  ASSERT_EQ(d().mActionNo, 3);
  d().mPos = kZoneAt[1];
  d().updateLocalMatrix();
  d().updateWorldMatrix();
  players(true, false);
  frame();
  EXPECT_EQ(d().mbRailStopped, 1);
  const ZeVector3 stopped = d().mPos;
  players(true, false);
  frame();
  EXPECT_TRUE(d().mPos == stopped) << "the rail waits for the host";
  EXPECT_EQ(d().mActionNo, 3);
  clearJournal();
  goTo(4);  // the host's change arrives
  frame();
  EXPECT_NE(frameOf("sent object 5"), 0u) << dump();
}

TEST_F(CollapseSequence, ThePromptsWindowAndTextFollowTheLevel) {
  const struct {
    s32 mLevel;
    f32 mWindow;
  } windows[] = {{0, 1.0f}, {1, 1.0f}, {2, 0.97f}, {3, 0.94f}, {4, 1.0f}, {5, 0.97f}, {6, 0.94f},
                 {7, 0.91f}, {8, 0.88f}, {9, 0.84f}, {10, 0.80f}, {11, 1.0f}, {12, 1.0f}};
  for (const auto& w : windows) EXPECT_FLOAT_EQ(Collapse::promptWindow(w.mLevel), w.mWindow) << w.mLevel;
  bothPlayers(ZeVector3(-20000, 0, 0));
  buildDirector();
  // Level 5 and up with the random word's bit 0, or keys and mouse: 268.
  const struct {
    s32 mLevel;
    u32 mRandom;
    u8 mInput;
    s32 mText;
  } texts[] = {{4, 1, sNoxPad::kInputPad, 265}, {5, 0, sNoxPad::kInputPad, 265}, {5, 1, sNoxPad::kInputPad, 268},
               {9, 3, sNoxPad::kInputPad, 268}, {4, 0, sNoxPad::kInputKeyboardMouse, 268}};
  for (const auto& t : texts) {
    sNoxPad::get()->mInputKind = t.mInput;
    area().setPlayerLevel(0, t.mLevel);
    p(0)->mRandomU32 = t.mRandom;
    const Collapse::PromptRow row = d().promptRow(7, 0);
    EXPECT_EQ(row.mText, t.mText) << t.mLevel << " " << t.mRandom;
    EXPECT_EQ(row.mButton, 14);
    EXPECT_EQ(row.mMotion, 5u);
    EXPECT_EQ(row.mRecord, 8);
  }
}

}  // namespace
