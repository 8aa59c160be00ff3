// The creature escape: the step table's data and chains, the actors the
// director makes and routes its files to, the whole run of thirty steps with
// both players pressing, a missed prompt's failure branch and its death,
// the prompts' window rules, the countdown's fall, and the peers' presses.
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/vex/uOma00c_VexAction.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "tests/game/object/vex/VexTestSupport.h"

class tVexDirector : public uOma00c_VexAction {
  ZE_DTI_DECLARE(tVexDirector)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tVexDirector, uOma00c_VexAction, 0, 0x7Fa00C00u)

namespace {

using Vex = uOma00c_VexAction;

class VexEscape : public vextest::World {
protected:
  void SetUp() override {
    World::SetUp();
    mbMotionsPlayOut = true;
  }
  void TearDown() override {
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(Vex::kStatusSequence);
    World::TearDown();
  }
  // The director with a motion list in each of its eight slots.
  tVexDirector& director() {
    tVexDirector& d = make<tVexDirector>(ZeVector3(0, 0, 0), 0.0f, "director");
    for (u32 slot = 0; slot < Vex::kSlotNum; ++slot) d.setMotionList(motions(0x100, 40), slot);
    return d;
  }
  static void setProgress(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = n; }
  // A frame; the actor units' event actions step too, their motions over.
  void frameWithActors(Vex& d) {
    frame();
    for (s32 k = 0; k < Vex::kActorNum; ++k)
      if (uOmVex_S504* a = d.getActor(k)) {
        a->mMotion[0].mState |= 0x5;
        a->stepAction();
      }
  }
  // Frames until the director runs `step` (or the limit), pressing the
  // prompts of `pressing` players as each prompt step starts.
  bool runTo(Vex& d, s32 step, std::initializer_list<s32> pressing, s32 limit = 400) {
    for (s32 i = 0; i < limit && d.mActionNo != step; ++i) {
      if (Vex::isPromptStep(d.mActionNo))
        for (s32 n : pressing)
          if (!(d.mPlayerMask & Vex::closedBit(n))) Vex::onButtonPress(&d, n, 0, 0, 0.0f);
      frameWithActors(d);
    }
    return d.mActionNo == step;
  }
  std::vector<s32> steps() const {
    std::vector<s32> out;
    for (const std::string& e : journal("director action ")) out.push_back(std::stoi(e.substr(16)));
    return out;
  }
};

TEST_F(VexEscape, TheStepTable) {
  EXPECT_EQ(Vex::getStepRow(30), nullptr);
  EXPECT_EQ(Vex::getStepActor(0, 8), nullptr);
  EXPECT_EQ(Vex::getStepActor(-1, 0), nullptr);
  EXPECT_FLOAT_EQ(Vex::getStepSpeed(30), 1.0f);
  EXPECT_EQ(Vex::getStepEffect(30), -1);
  EXPECT_EQ(Vex::getStepPosture(30), 3);
  EXPECT_FLOAT_EQ(Vex::getStepSpeed(4), 1.0f);
  EXPECT_FLOAT_EQ(Vex::getStepSpeed(13), 1.0f);
  EXPECT_FLOAT_EQ(Vex::getStepSpeed(5), 1.2f);
  EXPECT_EQ(Vex::getStepEffect(20), 11);
  EXPECT_EQ(Vex::getStepEffect(3), 255);
  EXPECT_EQ(Vex::getStepRow(19)->mStream, 94);
  EXPECT_EQ(Vex::getStepRow(19)->mOther, 93);
  EXPECT_EQ(Vex::getStepPosture(5), 5);
  struct Case {
    s32 step, slot, motion;
    u8 loop;
    ZeVector3 pos;
  } cases[] = {
      {1, 0, 0, 0, {2921.921f, 0, 20790.47f}},       {1, 2, Vex::kHide, 0, {1e9f, 1e9f, 1e9f}},
      {3, 2, 2, 0, {3200, 203.351f, 20900}},         {3, 3, 2, 1, {1300, 0, 21660}},
      {15, 4, 17, 1, {1300, 0, 21660}},              {15, 3, 2, 0, {1300, 0, 21660}},
      {20, 1, 225, 0, {-1187.4f, 50, 23157.9f}},     {0, 5, Vex::kKeep, 0, {1e9f, 1e9f, 1e9f}},
      {29, 1, 33, 0, {-1249.6f, 1049.5f, 26912.4f}}, {11, 2, Vex::kKeep, 0, {1e9f, 1e9f, 1e9f}},
  };
  for (const Case& c : cases) {
    const Vex::ActorRecord* r = Vex::getStepActor(c.step, c.slot);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mMotion, c.motion) << c.step << "/" << c.slot;
    EXPECT_EQ(r->mbLoop, c.loop) << c.step << "/" << c.slot;
    EXPECT_EQ(r->mPos, c.pos) << c.step << "/" << c.slot;
  }
  EXPECT_EQ(Vex::getStepActor(2, 0)->mAngle, ZeVector3(0, 0, 0));
  EXPECT_EQ(Vex::getStepActor(3, 0)->mAngle, ZeVector3(1, 0, 0));
  // The chain: motion steps hand on, prompt steps branch.
  const s32 motionNext[][2] = {{1, 2}, {3, 4}, {6, 7}, {10, 11}, {17, 18}, {19, 21}, {28, 29},
                               {5, -1}, {8, -1}, {12, -1}, {14, -1}, {20, -1}, {25, -1}, {29, -1}, {0, -1}};
  for (const auto& [from, to] : motionNext) EXPECT_EQ(Vex::nextMotionStep(from), to) << from;
  const s32 promptNext[][3] = {{4, 6, 5},   {7, 9, 8},   {11, 13, 12}, {13, 15, 14},
                               {18, 19, 20}, {22, 23, 23}, {23, 24, 24}, {24, 26, 25}};
  for (const auto& [from, yes, no] : promptNext) {
    EXPECT_TRUE(Vex::isPromptStep(from));
    EXPECT_EQ(Vex::nextPromptStep(from, true), yes) << from;
    EXPECT_EQ(Vex::nextPromptStep(from, false), no) << from;
  }
}

TEST_F(VexEscape, ActorsAndTheirFiles) {
  tVexDirector& d = director();
  for (s32 k = 0; k < Vex::kActorNum; ++k) {
    uOmVex_S504* a = d.getActor(k);
    ASSERT_NE(a, nullptr) << k;
    EXPECT_EQ(a->getMoveLine(), 13u);
    EXPECT_FALSE(a->isDraw()) << k;
    EXPECT_EQ(a->mUVMaterialNo, 0x3Cu) << k;
  }
  EXPECT_FLOAT_EQ(d.getActor(0)->mUVSpeed[5], 0.01f);
  EXPECT_FLOAT_EQ(d.getActor(1)->mUVSpeed[3], -0.008f);
  EXPECT_FLOAT_EQ(d.getActor(5)->mUVSpeed[4], -0.02f);
  // Paths by name: em4700 to unit 1, em4703 to unit 0, em4701 to units 2-5.
  const struct {
    const char* name;
    s32 first, last;
  } paths[] = {{"pawn\\em\\em47\\path\\em4700_path\\em4700", 1, 1},
               {"pawn\\em\\em47\\path\\em4703_path\\em4703", 0, 0},
               {"pawn\\em\\em47\\path\\em4701_path\\em4701", 2, 5}};
  for (const auto& p : paths) {
    rPathList* list = path(p.name);
    EXPECT_TRUE(d.setResource(list, 0));
    for (s32 k = 0; k < Vex::kActorNum; ++k)
      EXPECT_EQ(d.getActor(k)->getOwnPathList() == list, k >= p.first && k <= p.last) << p.name << " " << k;
  }
  EXPECT_EQ(d.mActionNo, 0);
  frame();
  EXPECT_EQ(d.mActionNo, 0) << "step 0 waits for the progress";
}

// Both players press every prompt: the success branch all the way to the
// end, the sequence bit on from step 1 to the end, players free after.
TEST_F(VexEscape, BothPressingRunsTheWholeEscape) {
  player(0);
  player(1);
  tVexDirector& d = director();
  cNoxMainState* main = cNoxMainState::get();
  frame();
  setProgress(10440);
  ASSERT_TRUE(runTo(d, 1, {0, 1}, 5));
  EXPECT_TRUE(main->mStatusFlag & Vex::kStatusSequence);
  ASSERT_TRUE(runTo(d, 29, {0, 1}));
  EXPECT_EQ(steps(), (std::vector<s32>{0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 13, 15, 16, 17, 18, 19, 21, 22, 23, 24, 26, 27,
                                       28, 29}));
  EXPECT_EQ(player(0)->mActionNo, uPawn::kEventAction);
  frameWithActors(d);
  ASSERT_NE(d.getRunningAction(), nullptr);
  EXPECT_TRUE(d.getRunningAction()->castTo<Vex::cActEnd>());
  d.clearActions();  // the end's end: the bit off, players back to action 0
  EXPECT_FALSE(main->mStatusFlag & Vex::kStatusSequence);
  frame();
  EXPECT_EQ(player(0)->mActionNo, 0);
  EXPECT_EQ(player(1)->mActionNo, 0);
}

// Player 1 misses step 4's prompt: step 5, the game-over kind, and after
// the death scene's countdown everyone's dead bit and player 1's death.
TEST_F(VexEscape, AMissedPromptKillsThePlayerWhoMissed) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  tVexDirector& d = director();
  frame();
  setProgress(10440);
  ASSERT_TRUE(runTo(d, 5, {0}));
  EXPECT_EQ(d.getFailPlayer(), 1);
  EXPECT_EQ(steps().back(), 5);
  // A 40-frame death scene is shorter than the lead: it kills as soon as
  // player 0's action runs.
  for (s32 i = 0; i < 4 && p1->mLife > 0; ++i) frame();
  EXPECT_EQ(aGame::get() ? aGame::get()->mGameOverKind : Vex::kGameOverKind, Vex::kGameOverKind);
  EXPECT_EQ(p1->mLife, 0);
  EXPECT_EQ(p0->mLife, 1000);
  EXPECT_EQ(p0->mStatus & uPlayer::kStatusDead, uPlayer::kStatusDead);
  for (s32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(d.mActionNo, 5) << "a failure step requests nothing";
}

// The countdown acts only when it falls: a 400-frame scene waits 120
// frames; a motion step's actors never kill. The dying player follows from
// the hit bits held here, whoever the stored fail player is.
TEST_F(VexEscape, TheDeathCountdownFalls) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  tVexDirector& d = director();
  d.setMotionList(motions(0x100, 400), 0);
  d.mPlayerMask = Vex::hitBit(0);  // player 1's press never came
  d.mFailPlayer = 0;               // what a member keeps
  p0->startEventAction(&Vex::cActActorAct::DTI, &d, 6);
  frame();
  for (s32 i = 0; i < 200; ++i) frame();
  EXPECT_EQ(p0->mLife, 1000);
  EXPECT_EQ(p1->mLife, 1000) << "step 6 is no failure step";
  auto* act = new Vex::cActActorAct;
  act->init(&d, 5);
  act->mSlot = 0;
  p0->setEventAction(act, &d);
  mbMotionsPlayOut = false;
  frame();
  EXPECT_FLOAT_EQ(act->mCountdown, 120.0f - 1.0f);
  for (s32 i = 0; i < 117; ++i) frame();
  EXPECT_EQ(p1->mLife, 1000);
  frame();
  frame();
  EXPECT_EQ(p1->mLife, 0) << "the missing player, not the stored one";
  EXPECT_EQ(p0->mLife, 1000);
}

// Player 1 absent: his hit test fails, so every prompt fails on him; a
// computer partner counts as pressed; peers' presses set the bits.
TEST_F(VexEscape, WhoCountsAsPressed) {
  player(0);
  tVexDirector& d = director();
  d.setPlayerHit(0, true);
  EXPECT_EQ(d.findMissingPlayer(), 1);
  player(1)->mControlKind = uPlayer::kControlComputer;
  EXPECT_EQ(d.findMissingPlayer(), -1);
  EXPECT_TRUE(d.isPlayerClosed(1));
  d.takePlayerState(0, false, 0);
  EXPECT_TRUE(d.mPlayerMask & Vex::closedBit(0));
  EXPECT_FALSE(d.mPlayerMask & Vex::hitBit(0));
  d.takePlayerState(1, true, 0);
  EXPECT_EQ(d.mPlayerMask & (Vex::hitBit(1) | Vex::closedBit(1)), Vex::hitBit(1) | Vex::closedBit(1));
  for (s32 n : {-1, 3, 4, 200}) d.takePlayerState(n, true, 0);
  EXPECT_EQ(d.mRefusedMessages, 4u) << "outside 0-3, or no such player";
  EXPECT_FALSE(d.mPlayerMask & Vex::closedBit(3));
  Vex::onButtonPress(nullptr, 0, 0, 0, 0.0f);
  Vex::onButtonPress(&d, 9, 0, 0, 0.0f);
}

// Steps 22 and 23 keep a pressed player's prompt up; other prompt steps
// take it away; the prompt of step 4 at a low level is 265.
TEST_F(VexEscape, PromptsOfThePromptSteps) {
  player(0);
  player(1);
  tVexDirector& d = director();
  mbMotionsPlayOut = false;
  for (s32 step : {4, 22}) {
    SCOPED_TRACE(step);
    clearJournal();
    d.requestAction(step, uPawn::kNetFlagLocal);
    frame();
    frame();
    EXPECT_FALSE(journal(step == 4 ? "director prompt 0x109 kind 6 for 0" : "director prompt 0x518 kind 6 for 1")
                     .empty());
    Vex::onButtonPress(&d, 0, 0, 0, 0.0f);
    frame();
    EXPECT_EQ(journal("director prompt 0x109 kind 6 for 0 gone").size(), step == 4 ? 1u : 0u) << dump();
    EXPECT_EQ(journal("director prompt 0x518 kind 6 for 0 gone").size(), 0u) << dump();
  }
}

}  // namespace
