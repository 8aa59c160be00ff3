// The jeep: its records, the set-up on the stage-109 route and off it, the
// retry's life flags both ways, the damage check with the truck's pending
// rams and the reaction's action, the answers of the prompts, the speed
// and aim point; its actions' tables, the prompt's result and the failed
// result's cost, and the prompt choices of the players' event action.
#include <gtest/gtest.h>

#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Holds one jeep at a time in mpJeep, while the players belong to sPlayer and outlive it. Tests
// step actions by hand, one stepAction() for each frame, so a test that needs time to pass has to
// count its own steps. No model or motion files are loaded, so a scene that waits for its motion
// is over at once.
struct Jeep : StageScriptWorld {
  void SetUp() override {
    StageScriptWorld::SetUp();
    // One step is a thirtieth of a second, which lets the tests turn seconds into steps: a 2.0 s
    // wait is 60 of them.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    setStage(109);
  }
  void TearDown() override {
    // The players' event actions were started with a pointer to the jeep, so they are cleared
    // while it still exists.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mpJeep) {
      mpJeep->clearActions();
      mpJeep.reset();
    }
    // Game flags are set through a static call and not on the jeep, so a flag left set would reach
    // the next test. The range takes in the life flags 57 to 61.
    for (u32 n = 0; n < 70; ++n) aStageScript::setGameFlag(n, false);
    StageScriptWorld::TearDown();
  }
  static void setStage(s32 stage) { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage; }
  // A jeep without its files, its actions built, on the route when a
  // stage-109 area is given.
  uOmJeep& jeep(aStageBase* stage = nullptr) {
    // Assigning here destroys the jeep of the previous call, so a reference from an earlier jeep()
    // must not be used afterwards. Tests that loop over cases take a new reference each round.
    mpJeep = std::make_unique<Bare<uOm1304>>();
    uOmJeep& j = *mpJeep;
    j.setState(cUnit::kStateActive);
    j.buildActionTable(j.getActionTable(), j.getActionCount());
    j.mHit.setup(&j, 4, true);
    // The stage area comes before the parts, so that mOffRoute is settled when setUpParts() runs.
    j.takeStageArea(stage);
    j.setUpParts();
    return j;
  }
  // Returns the slot's existing player or makes one. A repeated call puts control kind, state and
  // the full 1000 life back, but builds the action table only the first time.
  uPlayer* player(s32 slot, s32 control = uPlayer::kControlPad) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    return p;
  }
  // A fresh hit in the jeep's damage record.
  static DmgInfo* hit(uOmJeep& j, s32 points, u32 attr1 = 0, u32 attr2 = 0) {
    DmgInfo* record = j.mHit.getDmgInfo();
    // getDmgInfo() can return no record; the caller then gets null and has to check for it
    // wherever that may happen.
    if (!record) return nullptr;
    record->Flag = true;
    record->DmgPoint = points;
    record->Attribute1 = attr1;
    record->Attribute2 = attr2;
    // Each hit comes from attacker 7 unless the test changes the record afterwards. The
    // invincibility check compares this entry.
    record->mAttackerEntry = 7;
    return record;
  }
  static uPlayer* uPlayerOf(s32 slot) { return sPlayer::get()->getPlayer(slot); }
  std::unique_ptr<uOmJeep> mpJeep;
};

TEST_F(Jeep, TheRecordsAndTheConstructorValues) {
  uOm1304 jeep;
  EXPECT_EQ(jeep.mLife, 3500);
  EXPECT_EQ(jeep.mLifeMax, 3500);
  EXPECT_EQ(jeep.mHitSetGroup[0], 0xffff0dffu);
  EXPECT_EQ(jeep.mHitSetGroup[1], 15u);
  // The table has 33 actions, numbered 0 to 32, so 33 is the first number outside it and stands
  // for nothing pending. checkDamage() puts it back after it has used a pending action.
  EXPECT_EQ(jeep.mPendingAction, 33);
  // 0 is the stage-109 route, 1 another stage's area and 2 no area at all, which is also the state
  // before takeStageArea().
  EXPECT_EQ(jeep.mOffRoute, 2);
  EXPECT_EQ(jeep.mLastAttackerId, -1);
  ASSERT_EQ(jeep.getResourceCount(), 8u);
  const uWork::ResourceRow* rows = jeep.getResourceTable();
  EXPECT_STREQ(rows[0].mpPath, "pawn\\om\\om1304\\model\\om1304");
  EXPECT_STREQ(rows[2].mpPath, "pawn\\om\\om1304\\motion\\om1304_pl");
  EXPECT_STREQ(rows[7].mpPath, "sound\\bgm\\st_camera");
  EXPECT_EQ(jeep.getActionCount(), 33u);
  // A few rows of the action table: class and argument.
  const struct {
    s32 mNo;
    const ZeDTI* mClass;
    // The argument tells apart rows that share a class: the forward action serves rows 2, 9 and 32
    // with the arguments 9, 0 and 7.
    s32 mArg;
  } rows33[] = {{2, &cOmJeepAction_om_act_forward::DTI, 9},     {9, &cOmJeepAction_om_act_forward::DTI, 0},
                {8, &cOmJeepAction_om_act_btn::DTI, 8},         {19, &cOmJeepAction_om_act_result::DTI, 19},
                {23, &cOmJeepAction_om_act_truck_damage::DTI, 23}, {26, &cOmJeepAction_om_act_dead_fall::DTI, 0},
                {29, &cOmJeepAction_om_act_ride::DTI, 0},       {31, &cOmJeepAction_om_act_damage_yoro::DTI, 0},
                {32, &cOmJeepAction_om_act_forward::DTI, 7}};
  for (const auto& r : rows33) {
    SCOPED_TRACE(r.mNo);
    EXPECT_EQ(jeep.getActionTable()[r.mNo].mpClass, r.mClass);
    EXPECT_EQ(jeep.getActionTable()[r.mNo].mArg, r.mArg);
  }
}

TEST_F(Jeep, OnTheRouteItHangsOnItsPathModelAndItsGunsTurnWithinTheirLimits) {
  aS109 stage;
  // Set before jeep(), because the life share is read while the jeep is set up: 3500 * 0.9 = 3150.
  // A flag set later would leave this jeep's life as it is.
  aStageScript::setGameFlag(uOmJeep::kFlagLife60, true);
  uOmJeep& j = jeep(&stage);
  EXPECT_EQ(j.mOffRoute, 0);
  EXPECT_EQ(j.mpStage, &stage);
  uObjModel* rail0 = j.getRail(0);
  uObjModel* rail1 = j.getRail(1);
  ASSERT_NE(rail0, nullptr);
  ASSERT_NE(rail1, nullptr);
  EXPECT_EQ(j.getParent(), rail0);
  EXPECT_EQ(j.mParentNo, 2);
  // The same point as route row 0 in the table test below, so the path model starts where the
  // first route segment starts.
  EXPECT_TRUE(rail1->mPos == ZeVector3(16000, 0, 17000));
  const uWpGunEmpJeep* gun1 = j.getGun(0);
  const uWpGunEmpJeep* gun2 = j.getGun(1);
  ASSERT_NE(gun1, nullptr);
  ASSERT_NE(gun2, nullptr);
  EXPECT_EQ(gun1->mParentNo, 28);
  EXPECT_EQ(gun2->mParentNo, 21);
  // The limits are in radians: about 100 degrees for the first gun and 80 for the second.
  EXPECT_FLOAT_EQ(gun1->mLimitRange, 1.7453293f);
  EXPECT_FLOAT_EQ(gun2->mLimitRange, 1.3962635f);
  ASSERT_NE(j.getCover(), nullptr);
  EXPECT_EQ(j.getCover()->getParent(), gun1);
  ASSERT_NE(j.getDriver(), nullptr);
  EXPECT_FALSE(j.getDriver()->mFlags & cUnit::kFlagTrans) << "the driver is hidden";
  EXPECT_TRUE(j.mFlags & uOmJeep::kUnitFlagJeep);
  EXPECT_EQ(j.mLife, 3150) << "flag 60 gives 0.9 of the life";
  EXPECT_TRUE(j.getTargetPos() == ZeVector3(0, 0, 0)) << "path model 2 has no joint 2 mapped";
}

TEST_F(Jeep, OffTheRouteTheGunsStandAloneAndThereAreNoPathModels) {
  aS103 other;
  uOmJeep& j = jeep(&other);
  // SetUp() has left the stage number at 109, so it is the area passed in, not the number, that
  // puts this jeep off the route.
  EXPECT_EQ(j.mOffRoute, 1);
  EXPECT_EQ(j.getRail(0), nullptr);
  EXPECT_EQ(j.getParent(), nullptr);
  j.mPos = ZeVector3(0, 0, 700);
  EXPECT_TRUE(j.getTargetPos() == ZeVector3(0, 0, 700)) << "its own place without path model 2";
  uOm1304 lone;
  lone.takeStageArea(nullptr);
  EXPECT_EQ(lone.mOffRoute, 2) << "no stage area";
}

TEST_F(Jeep, TheLifeRecordSetsTheRetryFlagsCumulativelyAndTheRetryReadsThemBack) {
  const struct {
    // Three of the lives lie one point under a share of 3500: 3149 under 0.9, 2099 under 0.6 and
    // 1049 under 0.3. An error of one in those comparisons shows up here.
    s32 mLife;
    // For example 0x18 has bits 3 and 4 set, which are flags 60 and 61. A lower life keeps the
    // flags of the higher ones and adds its own.
    u32 mFlagsSet;  // bit n: flag 57 + n
    // The retry gives more life than was left: 2099 sets flags 60 and 61 and comes back as 3150,
    // while 3149 sets flag 61 alone and comes back full.
    s32 mRetryLife;
  } cases[] = {
      {3500, 0x00, 3500}, {3149, 0x10, 3500}, {2099, 0x18, 3150},
      {1400, 0x1c, 2100}, {1049, 0x1e, 1750}, {175, 0x1f, 1050},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mLife);
    // Cleared for each row, so that the flags read below come from this row's life alone.
    for (u32 n = 57; n <= 61; ++n) aStageScript::setGameFlag(n, false);
    uOmJeep::recordLifeFlags(c.mLife, 3500);
    u32 set = 0;
    for (u32 n = 0; n < 5; ++n)
      if (aStageScript::gameFlag(57 + n)) set |= 1u << n;
    EXPECT_EQ(set, c.mFlagsSet);
    EXPECT_EQ(s32(3500 * uOmJeep::retryLifeShare()), c.mRetryLife);
  }
}

TEST_F(Jeep, APendingRamTakesItsPointsAndAKillingRamBecomesTheFall) {
  aS109 stage;
  const struct {
    // A ram by 21 or 22 costs 200 points: 1000 becomes 800 and 201 becomes 1. With exactly 200
    // left the ram would kill, so life is held at 1 and the action becomes 26, the fall. 23 leads
    // to the fall even from 3500, and 10 is no ram: it costs nothing and is requested as it is.
    s32 mPending, mLife, mLifeAfter, mAction;
  } cases[] = {
      {21, 1000, 800, 21}, {22, 201, 1, 22}, {21, 200, 1, 26}, {23, 3500, 1, 26}, {10, 900, 900, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPending);
    uOmJeep& j = jeep(&stage);
    j.mLife = s16(c.mLife);
    j.mPendingAction = c.mPending;
    // A fresh hit waits beside the pending action, to show that the pending one is taken first and
    // the hit does not survive it.
    if (DmgInfo* record = hit(j, 0)) record->Flag = true;
    EXPECT_FALSE(j.checkDamage()) << "the pending ram clears the new hit";
    EXPECT_EQ(j.mLife, c.mLifeAfter);
    EXPECT_EQ(j.mActionNo, c.mAction);
    EXPECT_EQ(j.mPendingAction, 33);
  }
  uOmJeep& j = jeep(&stage);
  j.mPendingAction = 23;
  cNoxMainState::get()->setStatusFlag(uOmJeep::kStatusDamageOff);
  EXPECT_FALSE(j.checkDamage());
  EXPECT_EQ(j.mPendingAction, 23) << "nothing happens while damage is held off";
  // The status sits in the main state, which outlives the jeep, so it would hold off damage in
  // later tests too.
  cNoxMainState::get()->clearStatusFlag(uOmJeep::kStatusDamageOff);
}

TEST_F(Jeep, AHitRequestsTheReactionOfItsAttributesAndTheSameAttackerWaitsOutTheInvincibility) {
  aS109 stage;
  const struct {
    // The same bit means different things in the two words: in the second it asks for action 4, in
    // the first for 31. With neither set, a hit the jeep survives gives action 3, and 4000 points
    // against 3500 life give 5.
    u32 mAttr1, mAttr2;
    s32 mPoints, mAction;
  } cases[] = {{0, 0x1000000, 100, 4}, {0x1000000, 0, 100, 31}, {0, 0, 100, 3}, {0, 0, 4000, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAction);
    uOmJeep& j = jeep(&stage);
    j.mLife = 3500;
    ASSERT_NE(hit(j, c.mPoints, c.mAttr1, c.mAttr2), nullptr);
    ASSERT_TRUE(j.checkDamage());
    // checkDamage() only tells that a hit counts; the reaction is requested by this second call,
    // so the two go together in this order.
    j.reactToDamage();
    EXPECT_EQ(j.mActionNo, c.mAction);
    EXPECT_EQ(j.mLastAttackerId, 7);
  }
  // The lethal row is the last one, so the status it raised is still there after the loop. It is
  // cleared before the next jeep is tried.
  EXPECT_TRUE(cNoxMainState::get()->getStatusFlag() & uOmJeep::kStatusJeepDead);
  cNoxMainState::get()->clearStatusFlag(uOmJeep::kStatusJeepDead);
  uOmJeep& j = jeep(&stage);
  j.mLife = 3500;
  // One second of invincibility. No frame is stepped between the hits below, so it cannot have run
  // out when the second one lands.
  hit(j, 100)->MutekiTimer = 1.0f;
  ASSERT_TRUE(j.checkDamage());
  j.reactToDamage();
  EXPECT_EQ(j.mLife, 3400);
  hit(j, 100);
  EXPECT_FALSE(j.checkDamage()) << "the same attacker while invincible";
  // hit() writes attacker 7 again, so the other attacker has to be put in after it.
  hit(j, 100)->mAttackerEntry = 8;
  EXPECT_TRUE(j.checkDamage()) << "another attacker";
}

TEST_F(Jeep, AnswersComeFromRequestsAndAComputerPlayerAlwaysPasses) {
  uOmJeep& j = jeep();
  player(0);
  player(1, uPlayer::kControlComputer);
  EXPECT_EQ(j.getAnswer(0), 0);
  EXPECT_EQ(j.getAnswer(1), 1) << "the partner AI";
  EXPECT_EQ(j.getAnswer(2), 0) << "no player in the slot";
  // The request codes differ from the answers they leave: request 0 is a press and reads back as
  // 1, request 1 is a miss and reads back as 2. An answer of 0 means none has come yet.
  j.onRequest(0, 1, 0);
  EXPECT_EQ(j.getAnswer(0), 2);
  // A press replaces an earlier miss, but not the other way round, so the order in which the two
  // arrive does not matter.
  j.onRequest(0, 0, 0);
  EXPECT_EQ(j.getAnswer(0), 1);
  j.onRequest(0, 1, 0);
  EXPECT_EQ(j.getAnswer(0), 1) << "a late miss keeps the press";
  // Slots 7 and -1 lie outside the four player slots; such requests have to leave the jeep usable.
  j.onRequest(7, 0, 0);
  j.onRequest(-1, 0, 0);
  j.clearAnswers();
  EXPECT_EQ(j.getAnswer(0), 0);
}

TEST_F(Jeep, TheSpeedIsTheGroundMoveOverTheFrameTime) {
  uOmJeep& j = jeep();
  // The matrices are brought up to date before trackSpeed(), so that the speed is worked out from
  // the new place.
  const auto place = [&](const ZeVector3& p) {
    j.mPos = p;
    j.updateLocalMatrix();
    j.updateWorldMatrix();
    j.trackSpeed();
  };
  // Gives the tracking a known place to measure the next move from.
  place(ZeVector3(0, 0, 0));
  place(ZeVector3(30, 500, 40));
  // The height does not count: a move of 30 and 40 on the ground is 50 long, and 50 over 1/30 s is
  // 1500.
  EXPECT_FLOAT_EQ(j.mSpeed, 1500.0f);
  // With no frame time the speed is 0 instead of the result of a division by zero.
  sFps::get()->mDeltaSec = 0.0f;
  place(ZeVector3(60, 0, 80));
  EXPECT_EQ(j.mSpeed, 0.0f);
}

TEST_F(Jeep, ThePromptEndsInItsResultAndAFailedResultCostsLifeAboveSixHundred) {
  aS109 stage;
  player(0);
  // The computer player counts as having pressed, so slot 0 alone decides which result follows.
  player(1, uPlayer::kControlComputer);
  const struct {
    s32 mPrompt;
    // Written in getAnswer()'s codes, where 0 sends no request at all: prompt 7 ends in its failed
    // result 16 without any answer.
    u8 mAnswer;
    s32 mResult;
  } cases[] = {{6, 1, 14}, {6, 2, 15}, {7, 0, 16}, {8, 2, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPrompt * 10 + c.mAnswer);
    uOmJeep& j = jeep(&stage);
    // Started by hand, so that the answer comes before its first move.
    cAction* btn = j.getAction(c.mPrompt);
    ASSERT_NE(btn, nullptr);
    btn->start();
    // Turns the answer code back into a request code: 1 becomes request 0, the press, and 2
    // becomes request 1, the miss.
    if (c.mAnswer) j.onRequest(0, c.mAnswer == 1 ? 0 : 1, 0);
    btn->move();  // no motion plays: the scene is over at once
    EXPECT_EQ(j.mActionNo, c.mResult);
    btn->end();
  }
  const struct {
    s32 mLife, mAfter;
  } costs[] = {{599, 599}, {600, 100}, {2000, 1500}};
  for (const auto& c : costs) {
    SCOPED_TRACE(c.mLife);
    uOmJeep& j = jeep(&stage);
    j.mLife = s16(c.mLife);
    ASSERT_TRUE(j.requestAction(15, 0, nullptr, -1, 0));
    j.stepAction();
    j.stepAction();  // the scene's first frame
    j.stepAction();  // no motion: frame 0 < 102, the scene is over
    EXPECT_EQ(j.mLife, c.mLife) << "the cost waits for frame 102";
    EXPECT_EQ(j.mActionNo, 10) << "the route resumes at segment 1";
  }
}

TEST_F(Jeep, TheRouteAndSceneTables) {
  const struct {
    s32 mK;
    u32 mMotion;
    // Rows 3 and 5 share motion 3 and its position and differ in the frame, 0 and 3032: one path
    // motion entered at two points.
    f32 mFrame;
    ZeVector3 mPos;
    s32 mStream;
  } routes[] = {{0, 0, 1610, {16000, 0, 17000}, 24}, {3, 3, 0, {111000, 0, 176000}, 0},
                {5, 3, 3032, {111000, 0, 176000}, 0}, {6, 2, 46, {116000, 0, 90000}, 24}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.mK);
    const JeepRouteRow* row = jeepRouteRow(r.mK);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mMotion, r.mMotion);
    EXPECT_EQ(row->mFrame, r.mFrame);
    EXPECT_TRUE(row->mPos == r.mPos);
    EXPECT_EQ(row->mStream, r.mStream);
  }
  // Action 2 carries the argument 9, so driving can ask for a row that does not exist and the null
  // has to be handled.
  EXPECT_EQ(jeepRouteRow(9), nullptr) << "keep driving has no route row";
  EXPECT_EQ(jeepPromptRow(7)->mProgress, 3415);
  EXPECT_EQ(jeepPromptRow(8)->mAttr, 260);
  EXPECT_TRUE(jeepPromptRow(8)->mPos == ZeVector3(100268.28f, 0, 129050.09f));
  EXPECT_EQ(jeepResultRow(16)->mJeep, 148u);
  EXPECT_EQ(jeepResultRow(17)->mFade, 29);
  EXPECT_EQ(uOmJeep::sceneMotionOfResult(18)->mAttr, 260);
  EXPECT_EQ(uOmJeep::sceneMotionOfPrompt(7)->mGun[1], 115u);
  EXPECT_EQ(uOmJeep::kSceneFall.mPlayer[1], 71u);
}

TEST_F(Jeep, ThePromptByLevelGroupAndRandomDraw) {
  using Btn = uOmJeep::cActPlActBtn;
  EXPECT_EQ(Btn::levelGroup(3), 0);
  EXPECT_EQ(Btn::levelGroup(4), 1);
  EXPECT_EQ(Btn::levelGroup(7), 2);
  const struct {
    s32 mV, mGroup;
    // The draw is passed in and not made inside, so a choice can be repeated. It need not be
    // small: 9 is a valid draw.
    u32 mRandom;
    s32 mCode, mCount;
    // Seconds the player has: 1.5 for prompt 7, 2.0 for 6 and 8. A number without a prompt, such
    // as 9, gives a window and a count of 0.
    f32 mWindow;
  } cases[] = {
      {6, 0, 0, 0x416, 2, 2.0f}, {6, 2, 1, 0x418, 4, 2.0f}, {7, 0, 5, 0x418, 3, 1.5f}, {7, 1, 0, 0x419, 4, 1.5f},
      {7, 2, 5, 0x416, 4, 1.5f}, {8, 0, 9, 0x311, 0, 2.0f}, {8, 1, 4, 0x419, 4, 2.0f}, {8, 2, 7, 0x311, 0, 2.0f},
      {9, 0, 0, 0x109, 0, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mV * 100 + c.mGroup * 10 + s32(c.mRandom));
    const Btn::Prompt p = Btn::choosePrompt(c.mV, c.mGroup, c.mRandom);
    EXPECT_EQ(p.mCode, c.mCode);
    EXPECT_EQ(p.mCount, c.mCount);
    EXPECT_EQ(p.mWindow, c.mWindow);
  }
}

TEST_F(Jeep, TheStageActsAskTheStagesJeepForTheirActions) {
  // The stage acts get no jeep from the test; they look for the stage's own through sObjModel.
  // That is why this one is created in the manager and not by jeep().
  auto* j = static_cast<uOmJeep*>(sObjModel::get()->create(&uOm1304::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(j, nullptr);
  j->setState(cUnit::kStateActive);
  j->buildActionTable(j->getActionTable(), j->getActionCount());
  sObjModel::get()->update();
  ASSERT_EQ(sObjModel::get()->findJeep(), j);
  const struct {
    ZeDTI* mAct;
    // cActJeepContinue picks its action by this argument: 1 gives 28 and 2 gives 32.
    s32 mArg, mAction;
  } cases[] = {{&aS109::cActJeepEv00::DTI, 0, 20},     {&aS109::cActJeepRideOn::DTI, 0, 9},
               {&aS109::cActJeepEv01::DTI, 0, 24},     {&aS109::cActJeepRestart::DTI, 0, 13},
               {&aS109::cActBarricadeBattleStart::DTI, 0, 25}, {&aS109::cActJeepContinue::DTI, 1, 28},
               {&aS109::cActJeepContinue::DTI, 2, 32}, {&aS111::cActJeepRideOn::DTI, 0, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAction);
    auto* act = static_cast<cEventAct*>(c.mAct->newInstance());
    ASSERT_NE(act, nullptr);
    act->init(nullptr, c.mArg);
    // The act is finished after one move: it requests the jeep's action and does not wait for that
    // action to end.
    EXPECT_EQ(act->eventMove(), cEventAct::kStateFinished);
    EXPECT_EQ(j->mActionNo, c.mAction);
    act->release();
  }
  // This jeep is not in mpJeep, so TearDown() does not clear its actions.
  j->clearActions();
}

// The players' event actions, stepped as each player steps its actions.
TEST_F(Jeep, APromptWindowEndingWithoutAnAnswerSendsTheMissAndAPressEndsItAtOnce) {
  aS109 stage;
  uOmJeep& j = jeep(&stage);
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  for (uPlayer* p : {p0, p1}) ASSERT_TRUE(p->startEventAction(&uOmJeep::cActPlActBtn::DTI, &j, 6, 0));
  p0->stepAction();
  p1->stepAction();
  j.onRequest(1, 0, 0);  // player 1 presses
  p1->stepAction();
  auto* pressed = static_cast<cEventAct*>(p1->getRunningAction());
  ASSERT_NE(pressed, nullptr);
  EXPECT_EQ(pressed->mState, cEventAct::kStateFinished) << "the press ends the prompt";
  // With the step above this makes 60 frames, exactly 2.0 s, and the window is still open. The
  // three frames after it carry the time past the limit.
  for (s32 frame = 0; frame < 59; ++frame) p0->stepAction();
  EXPECT_EQ(j.getAnswer(0), uOmJeep::kAnswerNone) << "2.0 s of window at 30 frames a second";
  for (s32 frame = 0; frame < 3; ++frame) p0->stepAction();
  EXPECT_EQ(j.getAnswer(0), uOmJeep::kAnswerMissed);
  EXPECT_EQ(j.getAnswer(1), uOmJeep::kAnswerPressed);
  p0->clearActions();
  p1->clearActions();
}

TEST_F(Jeep, TheDeathKillsOnlyThisMachinesPadPlayersAndARideWithoutAGunWaits) {
  aS103 other;
  uOmJeep& j = jeep(&other);
  uPlayer* pad = player(0);
  uPlayer* partner = player(1, uPlayer::kControlComputer);
  for (uPlayer* p : {pad, partner}) ASSERT_TRUE(p->startEventAction(&uOmJeep::cActPlDead::DTI, &j, 0, 0));
  for (s32 frame = 0; frame < 6; ++frame) {
    pad->stepAction();
    partner->stepAction();
  }
  EXPECT_EQ(pad->mLife, 0);
  EXPECT_EQ(partner->mLife, 1000);
  pad->clearActions();
  partner->clearActions();

  uPlayer* rider = player(2);
  rider->mBodyType = 1;
  EXPECT_EQ(uOmJeep::seatOf(*rider), 1);
  // Without its gun the rider has nothing to sit at, so the ride has to stay in step 0 and not go
  // on to use an empty link.
  j.mpGun[1].clear();
  ASSERT_TRUE(rider->startEventAction(&uOmJeep::cActPlRide::DTI, &j, 0, 0));
  for (s32 frame = 0; frame < 3; ++frame) rider->stepAction();
  auto* ride = static_cast<uOmJeep::cActPlRide*>(rider->getRunningAction());
  ASSERT_NE(ride, nullptr);
  EXPECT_TRUE(rider->isEventActionOf(&uOmJeep::cActPlRide::DTI));
  EXPECT_EQ(ride->mStep[0], 0) << "no gun on seat 1: the ride waits in its first step";
  rider->clearActions();
}

TEST_F(Jeep, ThePromptSceneMovesThePathModelsAndRaisesTheProgressAndARamDrivesOnAfterIt) {
  aS109 stage;
  player(0);
  // Below prompt 7's 3415, so the scene has something to raise. Later 3500 lies above the prompt's
  // value and has to stay.
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 3400;
  uOmJeep& j = jeep(&stage);
  ASSERT_TRUE(j.requestAction(uOmJeep::kActBtn7, 0, nullptr, -1, 0));
  j.stepAction();
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 3415);
  EXPECT_TRUE(j.getRail(1)->mPos == ZeVector3(117400, 0, 52100));
  EXPECT_TRUE(uPlayerOf(0)->isEventActionOf(&uOmJeep::cActPlActBtn::DTI));
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 3500;
  j.getAction(uOmJeep::kActBtn6)->start();
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 3500) << "only raised";

  uOmJeep& rammed = jeep(&stage);
  ASSERT_TRUE(rammed.requestAction(uOmJeep::kActTruck22, 0, nullptr, -1, 0));
  rammed.stepAction();
  rammed.stepAction();  // no ram motion: over at once
  EXPECT_EQ(rammed.mActionNo, uOmJeep::kActDrive) << "back to driving";
}

TEST_F(Jeep, TheDeathSlowsTheJeepDownAndKillsThePlayersAfterTwoSeconds) {
  aS109 stage;
  uPlayer* p0 = player(0);
  uOmJeep& j = jeep(&stage);
  ASSERT_TRUE(j.requestAction(uOmJeep::kActDie, 0, nullptr, -1, 0));
  j.stepAction();
  EXPECT_TRUE(p0->isEventActionOf(&uOmJeep::cActPlDead::DTI));
  // With the first step this is 30 frames, one second: the motion speed falls by 0.25 a second,
  // from 1.0 to 0.75.
  for (s32 frame = 0; frame < 29; ++frame) j.stepAction();
  EXPECT_NEAR(j.mMotion[0].mSpeed, 0.75f, 0.01f) << "a quarter slower after a second";
  EXPECT_EQ(p0->mLife, 1000);
  // 62 frames in all, just past the 2.0 s wait.
  for (s32 frame = 0; frame < 32; ++frame) j.stepAction();
  EXPECT_EQ(p0->mLife, 0) << "dead after the 2.0 s wait";
  // 124 frames in all, a little over the four seconds that a fall of 0.25 a second needs to use up
  // 1.0. The speed then stays at exactly 0 and does not turn negative.
  for (s32 frame = 0; frame < 62; ++frame) j.stepAction();
  EXPECT_EQ(j.mMotion[0].mSpeed, 0.0f);
  // The jeep hangs on this path model, so it comes to rest only when the path's motion stops as
  // well.
  EXPECT_EQ(j.getRail(0)->mMotion[0].mSpeed, 0.0f);
  p0->clearActions();
}

TEST_F(Jeep, TheFirstButtonZoneHoldingTheJointWinsWithinItsAngleWindow) {
  std::unique_ptr<AreaHitShape> boxes[3];
  const AreaHitShape* shapes[3] = {};
  // Each box reaches 200 to either side, so the first two cover x from -200 to 200 and from 100 to
  // 500. 150 lies in both, 450 in the second alone, and 2000 in none.
  const ZeVector3 centre[3] = {{0, 0, 0}, {300, 0, 0}, {5000, 0, 0}};
  for (u32 n = 0; n < 3; ++n) {
    boxes[n].reset(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    auto* box = static_cast<AHShapeBoxRotate*>(boxes[n].get());
    const ZeVector3 corners[4] = {{-200, 0, 200}, {200, 0, 200}, {200, 0, -200}, {-200, 0, -200}};
    for (u32 i = 0; i < 4; ++i) box->setCorner(corners[i], i);
    box->mCtr = centre[n];
    box->mHeight = 300.0f;
    box->setAngle(ZeVector3(0, 0, 0));
    shapes[n] = box;
  }
  EXPECT_EQ(uOmJeep::findZoneIn(shapes, ZeVector3(150, 50, 0), 0.0f), 0) << "in both: the first wins";
  EXPECT_EQ(uOmJeep::findZoneIn(shapes, ZeVector3(450, 50, 0), 0.0f), 1);
  EXPECT_EQ(uOmJeep::findZoneIn(shapes, ZeVector3(2000, 50, 0), 0.0f), -1);
  // Until now the facing played no part. With the flag on, zone 0 takes an angle within 1.0 of
  // 3.0, so facing 0.0 falls through to zone 1 and facing 3.0 gets zone 0 back.
  boxes[0]->AngleFlag = true;
  boxes[0]->CheckAngle = 3.0f;
  boxes[0]->CheckRange = 1.0f;
  EXPECT_EQ(uOmJeep::findZoneIn(shapes, ZeVector3(150, 50, 0), 0.0f), 1) << "facing out of zone 0's window";
  EXPECT_EQ(uOmJeep::findZoneIn(shapes, ZeVector3(150, 50, 0), 3.0f), 0);
  // Empty entries are passed over, so a stage without zones gives -1.
  const AreaHitShape* none[3] = {};
  EXPECT_EQ(uOmJeep::findZoneIn(none, ZeVector3(0, 0, 0), 0.0f), -1);
}

TEST_F(Jeep, TheFallMovesThePathModelsToTheCliffAndPushesTheFallOntoThePlayers) {
  aS109 stage;
  uPlayer* p0 = player(0);
  uOmJeep& j = jeep(&stage);
  ASSERT_TRUE(j.requestAction(uOmJeep::kActDeadFall, 0, nullptr, -1, 0));
  j.stepAction();
  EXPECT_TRUE(p0->isEventActionOf(&uOmJeep::cActPlDeadFall::DTI));
  // The falling jeep can take no further hits, so no other reaction can replace the fall.
  EXPECT_FALSE(j.mHit.anyDamageNodeEnabled());
  for (s32 n = 0; n < 2; ++n) EXPECT_TRUE(j.getRail(n)->mPos == ZeVector3(100570.93f, 0, 219790.61f));
  EXPECT_TRUE(cNoxMainState::get()->getStatusFlag() & 0x200u);
  cNoxMainState::get()->clearStatusFlag(0x200u);
  p0->clearActions();
}

}  // namespace
