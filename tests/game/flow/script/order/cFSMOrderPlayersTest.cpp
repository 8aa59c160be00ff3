// The orders that talk to the players, over the main system's systems and two
// players of the test's own: key and further items, the map switches,
// tutorial pages, the player tests, the scenario's message line, the button
// prompt and its push, and the event camera's wait, poll and skip.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/unit/sUnit.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/sActionButton.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/order/OrderPlayerTestSupport.h"

namespace orderplayerstest {

// A quarter second has an exact binary value, so steps add up without rounding. The camera tests
// count in it: two steps make the 0.5 s wait, and the third step is the first that can end a
// camera by a skip.
constexpr f32 kFrame = 0.25f;

// Fixture holding a running order set inside a task, under a full main system. Member order
// matters: members are built top to bottom and destroyed bottom to top, so the clock and the model
// root stand before the main system, and the machine outlives the task whose set runs it.
struct PlayerOrders : ::testing::Test {
  PlayerOrders() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // The timed orders read their step length from here, so the tests count time in calls and not
    // in real seconds.
    sFps::get()->mDeltaSec = kFrame;
    mpMachine->mFSMName = "players";
    mpMachine->addState("A");
    // One state is enough, but it must exist and be the initial one: starting the machine then
    // gives the agent a current core, which run() needs to hang its parameter on.
    mpMachine->mInitialStateName = "A";
    // The set passes this task on as the owner of the prompts it makes; the push test checks for
    // it.
    mSet.mpTaskUnit = &mTask;
    mSet.startMachine(mpMachine.get());
  }
  ~PlayerOrders() override {
    // The camera controllers are locals of the test bodies and are already gone when this runs.
    // The players still point at them, so the pointers are dropped here, before the members and
    // with them the main system are destroyed.
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* player = sPlayer::get()->getPlayer(slot)) player->setCameraCtrl(nullptr);
  }
  uPlayer* make(s32 slot, s32 control = cGameSys::kControlLocal) { return ordertest::makePlayer(slot, control); }
  // Calls one order directly, without stepping the machine, so a test decides when entry and
  // update happen. The record is passed by pointer and orders keep state in it (mPosed, mpTrigger,
  // mButton), so reusing a record continues an order and a new record starts afresh.
  void run(cFSMOrder::Order order, cAIFSMFuncParam* param) {
    mSet.mAgent.getCurrentCore()->mpParam = param;
    (mSet.*order)(&mSet.mAgent);
  }
  cStageInfo& stage() { return sInfoMan::get()->getLiveGameInfo().mStage; }
  // The task owns the order set it steps.
  static cFSMOrder& adopt(uFSMTask& task) {
    task.mpOrder = new cFSMOrder;
    return *task.mpOrder;
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  std::unique_ptr<cAIFSM> mpMachine = std::make_unique<cAIFSM>();
  uFSMTask mTask;
  // The initialiser calls adopt(), which writes into mTask, so mTask has to be declared above this
  // line. It is a reference only: the set is not to be deleted through it.
  cFSMOrder& mSet = adopt(mTask);
};

// ---- Items and maps

TEST_F(PlayerOrders, KeyItemsAreGivenTakenAndTestedWithoutEverClearingTheFlag) {
  cFSMOrder::FuncParamKeyItem key;
  key.mKeyID = 7;
  key.mFlagNo = 2;
  // The act picks the work: 0 tests, 1 gives, 2 takes. Entry does the giving and taking, update
  // does the testing.
  key.mActType = 0;
  run(&cFSMOrder::orderKeyItemUpdate, &key);
  EXPECT_FALSE(mSet.getFreeFlag(2));
  // The flag is raised by hand so that "not written" can be told from "written false": the item is
  // still not held, and the update must leave the true value standing.
  mSet.setFreeFlag(true, 2);
  run(&cFSMOrder::orderKeyItemUpdate, &key);
  EXPECT_TRUE(mSet.getFreeFlag(2)) << "an item not held leaves the flag as it was";
  mSet.setFreeFlag(false, 2);
  key.mActType = 1;
  run(&cFSMOrder::orderKeyItemEnter, &key);
  EXPECT_TRUE(stage().containsA(7));
  run(&cFSMOrder::orderKeyItemUpdate, &key);
  EXPECT_FALSE(mSet.getFreeFlag(2)) << "only the test reports";
  key.mActType = 0;
  run(&cFSMOrder::orderKeyItemUpdate, &key);
  EXPECT_TRUE(mSet.getFreeFlag(2));
  key.mActType = 2;
  run(&cFSMOrder::orderKeyItemEnter, &key);
  EXPECT_FALSE(stage().containsA(7));
  // An act outside 0 to 2 must change nothing; the item was just taken, so it has to stay absent.
  key.mActType = 9;
  run(&cFSMOrder::orderKeyItemEnter, &key);
  EXPECT_FALSE(stage().containsA(7));
}

TEST_F(PlayerOrders, FurtherItemsGoIntoTheirOwnSetEveryFrame) {
  cFSMOrder::FuncParamEtcItem etc;
  etc.mEtcID = 9;
  etc.mFlagNo = 3;
  etc.mActType = 1;
  run(&cFSMOrder::orderEtcItem, &etc);
  EXPECT_TRUE(stage().containsB(9));
  EXPECT_FALSE(stage().containsA(9)) << "the key-item set is another one";
  // Taken out behind the order's back. If the order gave the item only once, the next run would
  // leave the set without it.
  stage().removeB(9);
  run(&cFSMOrder::orderEtcItem, &etc);
  EXPECT_TRUE(stage().containsB(9)) << "given again while the state is current";
  etc.mActType = 0;
  run(&cFSMOrder::orderEtcItem, &etc);
  EXPECT_TRUE(mSet.getFreeFlag(3));
  etc.mActType = 2;
  run(&cFSMOrder::orderEtcItem, &etc);
  EXPECT_FALSE(stage().containsB(9));
}

TEST_F(PlayerOrders, MapSwitchesOfOnePlayerOrOfAll) {
  make(0);
  make(1);
  uIdMap00* maps[2] = {uIdMap00::create(0, nullptr, false), uIdMap00::create(1, nullptr, false)};
  ASSERT_TRUE(maps[0] && maps[1]);
  // The rows build on one another: mExpected is the state of both maps after this row and those
  // above it. Target 0 or 1 is one slot, 4 is both, 5 matches none, and act 2 names no switch. So
  // row three, which would turn switch 0 off, leaves {1, 0} and {1, 1} as row two made them.
  struct Case {
    u8 mTarget, mActType;
    bool mEnable;
    u8 mExpected[2][2];  // map, switch
  } cases[] = {
      {4, 0, true, {{1, 0}, {1, 0}}},
      {1, 1, true, {{1, 0}, {1, 1}}},
      {5, 0, false, {{1, 0}, {1, 1}}},
      {0, 2, false, {{1, 0}, {1, 1}}},
      {0, 0, false, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    cFSMOrder::FuncParamMap map;
    map.mTarget = c.mTarget;
    map.mActType = c.mActType;
    map.mEnable = c.mEnable;
    run(&cFSMOrder::orderMap, &map);
    for (int m = 0; m < 2; ++m)
      for (int s = 0; s < 2; ++s)
        EXPECT_EQ(maps[m]->mSwitch[s], c.mExpected[m][s]) << int(c.mTarget) << int(c.mActType) << m << s;
  }
}

// ---- Tutorials

TEST_F(PlayerOrders, TwoPagesOfAKindAndOneCloseLeavesTheOlder) {
  uPlayer* player = make(0);
  ASSERT_NE(player, nullptr);
  // The page is opened for the player in the starter's slot, so the starter has to name a slot
  // that has a player.
  mSet.mAHStarter = 0;
  cFSMOrder::FuncParamTutorial open;
  open.mTutoType = 9;  // an unknown kind is kind 6
  run(&cFSMOrder::orderTutorialEnter, &open);
  run(&cFSMOrder::orderTutorialEnter, &open);
  ASSERT_EQ(mSet.getOwnedUnitNum(), 2u);
  auto page = [&](u32 n) { return static_cast<uIdTutorial00*>(mSet.mOwnedUnitList[n].get()); };
  // Kept as a pointer because the list index alone can't tell which page survives: after the close
  // the remaining page is at index 0 whichever one was removed.
  uIdTutorial00* older = page(0);
  EXPECT_EQ(older->mTutoKind, 6u);
  EXPECT_EQ(older->mViewKey, 0u);
  cFSMOrder::FuncParamTutorial close;
  close.mTutoType = 9;
  // True turns the entry order from opening into closing. It looks for the same kind, so the
  // unknown type 9 has to map to kind 6 here as well, and it takes only the newest match.
  close.mActType = true;
  run(&cFSMOrder::orderTutorialEnter, &close);
  ASSERT_EQ(mSet.getOwnedUnitNum(), 1u);
  EXPECT_EQ(page(0), older);

  // No starter: nothing is opened.
  mSet.mAHStarter = cFSMOrder::kNoStarter;
  run(&cFSMOrder::orderTutorialEnter, &open);
  EXPECT_EQ(mSet.getOwnedUnitNum(), 1u);
}

TEST_F(PlayerOrders, ATutorialPageEndsOnItsEndedByteOrOnTheSkipBitAndPosesThePlayerOnce) {
  uPlayer* player = make(0);
  ASSERT_NE(player, nullptr);
  cFSMOrder::FuncParamTutorial tutorial;
  tutorial.mPlType = 0;
  tutorial.mFlagNo = 4;
  run(&cFSMOrder::orderTutorialEnter, &tutorial);
  ASSERT_EQ(mSet.getOwnedUnitNum(), 1u);
  auto* page = static_cast<uIdTutorial00*>(mSet.mOwnedUnitList[0].get());
  page->mbNeedKeyboard = 1;
  run(&cFSMOrder::orderTutorialUpdate, &tutorial);
  EXPECT_FALSE(mSet.getFreeFlag(4));
  EXPECT_EQ(tutorial.mPosed, 1);
  EXPECT_EQ(player->mRequestPriority, 255);
  // Put back to a value the pose request doesn't use, so a second request would show up as 255
  // again. The order remembers in mPosed that it has already asked.
  player->mRequestPriority = -1;
  run(&cFSMOrder::orderTutorialUpdate, &tutorial);
  EXPECT_EQ(player->mRequestPriority, -1) << "the pose is asked for once";
  page->mbEnded = 1;
  run(&cFSMOrder::orderTutorialUpdate, &tutorial);
  EXPECT_TRUE(mSet.getFreeFlag(4));
  // Both the ended byte and the flag go down first, so that the skip bit is the only thing left
  // that can raise the flag.
  page->mbEnded = 0;
  mSet.setFreeFlag(false, 4);
  player->mEventState = uPlayer::kEventSkip;
  run(&cFSMOrder::orderTutorialUpdate, &tutorial);
  EXPECT_TRUE(mSet.getFreeFlag(4));
}

// ---- Player tests

TEST_F(PlayerOrders, PlayerCheckTestsByKind) {
  uPlayer* owner = make(0);
  uPlayer* other = make(1, cGameSys::kControlComputer);
  ASSERT_TRUE(owner && other);
  // This set belongs to a player, unlike the fixture's, because the checks measure from the owner:
  // its position, its facing and, for some player numbers, the owner itself.
  cFSMOrder ownerSet(owner);
  ownerSet.startMachine(mpMachine.get());
  owner->mPos = ZeVector3(0, 0, 0);  // faces +z (yaw 0)
  struct Case {
    u8 mCheck;
    // Values 0 to 3 are slots, 4 is the owner and 5 the player nearest to the owner. The nearest
    // search counts the owner too, at distance 0, so it wins over a player one unit away.
    s8 mPlNo;
    ZeVector3 mOtherPos;
    u32 mEventState;
    // Degrees, with mFront reaching that far to either side. A player at (50, 1) stands about 88.9
    // degrees off the facing and passes 90. At (50, 50) the angle is 45, outside 30; an offset of
    // -40 leaves 45 - 40 = 5, which is inside.
    f32 mFront, mOffset;
    bool mExpected;
  } cases[] = {
      {3, 1, {0, 0, 50}, 0, 90, 0, true},      // straight ahead
      {3, 1, {50, 0, 1}, 0, 90, 0, true},      // beside, still in front
      {3, 1, {0, 0, -50}, 0, 90, 0, false},    // behind
      {3, 1, {50, 0, 50}, 0, 30, 0, false},    // 45 degrees out of a 30-degree window
      {3, 1, {50, 0, 50}, 0, 30, -40, true},   // the offset turns the window onto it
      {1, 1, {0, 0, 99}, 0, 90, 0, true},
      {1, 1, {0, 0, 101}, 0, 90, 0, false},
      {0, 1, {0, 0, 0}, uPlayer::kEventHeld, 90, 0, true},
      {0, 1, {0, 0, 0}, uPlayer::kEventBusy, 90, 0, false},
      {2, 1, {0, 0, 0}, uPlayer::kEventSkip, 90, 0, true},
      {2, 1, {0, 0, 0}, uPlayer::kEventBusy, 90, 0, false},
      {4, 1, {0, 0, 0}, 0, 90, 0, true},
      {4, 4, {0, 0, 0}, 0, 90, 0, false},      // the owner plays itself
      {4, 5, {0, 0, 1}, 0, 90, 0, false},      // nearest to the owner: the owner
      {9, 1, {0, 0, 0}, 0, 90, 0, false},
  };
  for (const Case& c : cases) {
    other->mPos = c.mOtherPos;
    other->mEventState = c.mEventState;
    cFSMOrder::FuncParamPlayerCheck check;
    check.mCheckType = c.mCheck;
    check.mPlNo = c.mPlNo;
    check.mFront = c.mFront;
    check.mOffSet = c.mOffset;
    check.mFlagNo = 1;
    // Starts at the opposite of the expected value, so a check that writes nothing fails its row.
    // For the unknown kind 9 this shows that false is really written, whereas an empty slot,
    // tested below, writes nothing.
    ownerSet.setFreeFlag(!c.mExpected, 1);
    ownerSet.mAgent.getCurrentCore()->mpParam = &check;
    ownerSet.orderPlayerCheck(&ownerSet.mAgent);
    EXPECT_EQ(ownerSet.getFreeFlag(1), c.mExpected) << int(c.mCheck) << "/" << int(c.mPlNo) << " at "
                                                    << c.mOtherPos.x << "," << c.mOtherPos.z;
  }
  // A slot without a player changes nothing.
  cFSMOrder::FuncParamPlayerCheck absent;
  absent.mPlNo = 3;
  ownerSet.setFreeFlag(true, 0);
  ownerSet.mAgent.getCurrentCore()->mpParam = &absent;
  ownerSet.orderPlayerCheck(&ownerSet.mAgent);
  EXPECT_TRUE(ownerSet.getFreeFlag(0));
}

// ---- The scenario's message line

TEST_F(PlayerOrders, TheScenarioLineReportsOnceItsTriggerHasEnded) {
  cFSMOrder::FuncParamMessageSce line;
  line.mFlagType = cFSMOrder::kSpaceLocal;
  line.mFlagNo = 6;
  line.mMesId = 12;
  line.mMesId_Pl2 = 13;
  mSet.setFreeFlag(true, 6);
  // The row may already hold triggers, so the test compares against this count and not against a
  // fixed number.
  const u32 before = sScenario::get()->getRowNum(sScenario::kRecordRow);
  run(&cFSMOrder::orderMessageSceEnter, &line);
  EXPECT_FALSE(mSet.getFreeFlag(6));
  ASSERT_NE(line.mpTrigger, nullptr);
  EXPECT_EQ(sScenario::get()->getRowNum(sScenario::kRecordRow), before + 1);
  run(&cFSMOrder::orderMessageSceUpdate, &line);
  EXPECT_FALSE(mSet.getFreeFlag(6)) << "still running";
  // Marks the trigger as ended by hand, in place of playing the line. The next update raises the
  // flag and lets go of the pointer, so the record can be entered again.
  line.mpTrigger->setStatusFlag02();
  run(&cFSMOrder::orderMessageSceUpdate, &line);
  EXPECT_TRUE(mSet.getFreeFlag(6));
  EXPECT_EQ(line.mpTrigger, nullptr);
  // A trigger the scenario system has dropped is never read again.
  run(&cFSMOrder::orderMessageSceEnter, &line);
  sScenario::get()->removeTrigger(line.mpTrigger);
  mSet.setFreeFlag(false, 6);
  run(&cFSMOrder::orderMessageSceUpdate, &line);
  EXPECT_TRUE(mSet.getFreeFlag(6));
}

// ---- Prompts

TEST_F(PlayerOrders, APromptInAMissingZoneIsNeverMadeAndTheReportStaysCleared) {
  cFSMOrder::FuncParamActBtn prompt;
  prompt.mFlagNo = 5;
  // No list is installed under 2 in this test, so the zone lookup finds nothing. The order still
  // clears its flag first, which is why the flag is raised beforehand.
  prompt.mAHSType = 2;
  mSet.setFreeFlag(true, 5);
  run(&cFSMOrder::orderActionButton, &prompt);
  EXPECT_FALSE(mSet.getFreeFlag(5));
  EXPECT_EQ(prompt.mButton.get(), nullptr);
  EXPECT_EQ(sActionButton::get()->getRequestCount(), 0u);
  prompt.mMode = 2;
  run(&cFSMOrder::orderActionButton, &prompt);
  EXPECT_EQ(sActionButton::get()->getRequestCount(), 0u);
}

TEST_F(PlayerOrders, APushedPromptWritesItsFlagAndGoesTwoScenarioStepsLater) {
  // Entry 0 of list 2: a trigger with a zone.
  auto* list = new SCE_AH_LIST;
  cScenario* zone = sScenario::get()->createTrigger(0);
  // The shape gives the trigger an area hit, which the prompt below takes as its flag source.
  zone->setShape(new AHShapeSphere);
  list->appendEntry(zone);
  sScenario::get()->mAccessList[2] = list;

  cFSMOrder::FuncParamActBtn prompt;
  prompt.mFlagType = cFSMOrder::kSpaceLocal;
  prompt.mFlagNo = 8;
  prompt.mAHSType = 2;
  prompt.mPlayerId = 1;
  prompt.mPushType = 3;
  prompt.mBtnType = 4;
  prompt.mMessageType = 77;
  run(&cFSMOrder::orderActionButton, &prompt);
  cActionButton* button = prompt.mButton.get();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->mKindNo, 35);
  EXPECT_EQ(button->mMode, cActionButton::kModeFlags);
  // Push type in the high byte, button type in the low one: 3 x 256 + 4 = 0x304.
  EXPECT_EQ(button->mCheckCode, 0x304);
  EXPECT_EQ(button->mMessage, 77);
  EXPECT_EQ(button->mValue, 20.0f);
  EXPECT_EQ(button->mpFlagSource, static_cast<ZeObject*>(zone->getAreaHit()));
  EXPECT_EQ(button->mOwner.get(), &mTask);

  // Entering again replaces the order's own prompt.
  run(&cFSMOrder::orderActionButton, &prompt);
  EXPECT_EQ(sActionButton::get()->getRequestCount(), 1u);
  // Read again because the second entry replaced the prompt; the pointer taken earlier may no
  // longer be valid.
  button = prompt.mButton.get();

  // A push made by hand: the prompt is marked active and then executed, which writes the order's
  // flag through to the set.
  button->mActive = 1;
  button->execute(1);
  EXPECT_TRUE(mSet.getFreeFlag(8));
  sScenario::get()->move();
  EXPECT_NE(prompt.mButton.get(), nullptr) << "the first step only marks it";
  sScenario::get()->move();
  EXPECT_EQ(prompt.mButton.get(), nullptr);
  EXPECT_EQ(sActionButton::get()->getRequestCount(), 0u);
}

TEST_F(PlayerOrders, AnOrderNeverTakesBackAPromptMadeAnewForSomeoneElse) {
  cFSMOrder::FuncParamActBtn prompt;
  prompt.mMode = 0;
  run(&cFSMOrder::orderActionButton, &prompt);
  cActionButton* button = prompt.mButton.get();
  ASSERT_NE(button, nullptr);
  // Removed through the prompt system and not by the order, so the order's handle has to notice by
  // itself. A plain pointer could match the next prompt if the record is reused.
  sActionButton::get()->remove(button);
  // The prompt system may hand the same record to the next prompt.
  cActionButton* other = sActionButton::get()->entry(nullptr, 1, 0, 1, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr,
                                                     -1, nullptr, 0, 0, 0, nullptr, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(prompt.mButton.get(), nullptr);
  run(&cFSMOrder::orderActionButton, &prompt);
  // Two are the stranger's prompt and the order's new one. Had the order taken the reused record
  // for its own, it would have removed the stranger's and the count would be 1.
  EXPECT_EQ(sActionButton::get()->getRequestCount(), 2u) << "the other prompt is still listed";
}

TEST_F(PlayerOrders, HidingPromptsOfOneKind) {
  sActionButton& buttons = *sActionButton::get();
  // The seventh argument is the message type, which the hide order matches on: 5 here, 6 for the
  // prompt that must stay untouched.
  cActionButton* shown = buttons.entry(nullptr, 1, 0, 1, 0, 0, 5, 0, nullptr, nullptr, 0, nullptr, -1, nullptr, 0,
                                       0, 0, nullptr, 0);
  cActionButton* kept = buttons.entry(nullptr, 1, 0, 1, 0, 0, 6, 0, nullptr, nullptr, 0, nullptr, -1, nullptr, 0,
                                      0, 0, nullptr, 0);
  cFSMOrder::FuncParamActBtnHide hide;
  hide.mMessageType = 5;
  run(&cFSMOrder::orderActionButtonHide, &hide);
  EXPECT_EQ(shown->mHold, 1);
  EXPECT_EQ(kept->mHold, 0);
  hide.mbHide = false;
  run(&cFSMOrder::orderActionButtonHide, &hide);
  EXPECT_EQ(shown->mHold, 0);
}

// ---- Event cameras

TEST_F(PlayerOrders, AnUnknownCameraTypeStillResetsTheHoldAndTheEndByte) {
  uPlayer* player = make(0);
  uCameraCtrl camera;
  player->setCameraCtrl(&camera);
  // Lowered first so that the order's reset, which raises it, can be seen; the hold is raised
  // below for the same reason.
  camera.mbListCameraEnded = false;
  mSet.mCameraHold = 1;
  cFSMOrder::FuncParamCamera order;
  order.mType = 5;
  order.mTarget = 0;
  run(&cFSMOrder::orderCameraEnter, &order);
  EXPECT_EQ(mSet.mCameraHold, 0);
  EXPECT_TRUE(camera.mbListCameraEnded);
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraNone);
}

// The camera's end is polled by the clock step from 0.5 s on.
TEST_F(PlayerOrders, APlayersCameraIsSkippedAfterItsWaitOnARisingSkipBitOrAtOnceForTheComputer) {
  uPlayer* player = make(0);
  ASSERT_NE(player, nullptr);
  uCameraCtrl camera;
  player->setCameraCtrl(&camera);
  // Each row runs the whole wait again on the same player and camera. With steps of 0.25 s, frames
  // 1 and 2 fill the wait and frame 3 is the first poll. A press at 3 is a fresh edge there and
  // ends the camera; a press at 1 has come and gone by then.
  struct Case {
    s32 mControl;
    bool mSkipHeldAtStart;
    int mPressAt;  // the frame the skip bit rises; 0 never
    int mEndsAt;   // -1 never (within 8 frames)
  } cases[] = {
      {cGameSys::kControlLocal, false, 1, -1},  // pressed during the wait: not a rising edge later
      {cGameSys::kControlLocal, false, 3, 3},
      {cGameSys::kControlLocal, true, 0, -1},   // held from the start: never rises
      {cGameSys::kControlComputer, false, 0, 3},
  };
  for (const Case& c : cases) {
    player->mControlKind = c.mControl;
    player->mEventState = c.mSkipHeldAtStart ? uPlayer::kEventSkip : 0;
    cFSMOrder::FuncParamCamera order;
    order.mTarget = 0;
    order.mType = 0;
    order.mClearMes = false;
    run(&cFSMOrder::orderCameraEnter, &order);
    ASSERT_EQ(mSet.mCameraState, cFSMOrder::kCameraRunning);
    EXPECT_EQ(mSet.mCameraWaitKind, 0);
    EXPECT_EQ(cFSMOrder::getCameraOrder(0), &mSet);
    // Must follow the entry, because entering can raise this byte, as the unknown-type test shows.
    // Left raised, it would end the camera on the first step and hide what the skip does.
    camera.mbListCameraEnded = false;
    int ended = -1;
    for (int frame = 1; frame <= 8 && ended < 0; ++frame) {
      // The press lasts one frame: the bit is set before this frame's step and lifted before the
      // next one.
      if (frame == c.mPressAt) player->mEventState |= uPlayer::kEventSkip;
      if (frame == c.mPressAt + 1) player->mEventState &= ~uPlayer::kEventSkip;
      mSet.updateTimers();
      if (mSet.mCameraState == cFSMOrder::kCameraEnded) ended = frame;
    }
    EXPECT_EQ(ended, c.mEndsAt) << c.mControl << "/" << c.mPressAt;
    // Reset by hand so the next row doesn't begin from an ended camera.
    mSet.mCameraState = cFSMOrder::kCameraNone;
  }
  // The list camera's own end ends it even during the wait; a camera that is gone too.
  cFSMOrder::FuncParamCamera order;
  order.mTarget = 0;
  player->mControlKind = cGameSys::kControlLocal;
  player->mEventState = 0;
  run(&cFSMOrder::orderCameraEnter, &order);
  // Only one step follows, so 0.25 s of the wait have passed: this end does not wait for the 0.5 s
  // as a skip does.
  camera.mbListCameraEnded = true;
  mSet.updateTimers();
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraEnded);
  mSet.mCameraState = cFSMOrder::kCameraRunning;
  // The state says running while the handle is empty, as when the controller has been destroyed.
  // The step must end the wait, or the order would stay in it for good.
  mSet.mpCamera.clear();
  mSet.updateTimers();
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraEnded);
}

TEST_F(PlayerOrders, TheStagesCameraEndsWhenEveryoneAskedToSkipAndTheMarksAreCleared) {
  uPlayer* player = make(0);
  uCameraCtrl camera;
  player->setCameraCtrl(&camera);
  mSet.beginCameraWait(&camera, cFSMOrder::kSelectorStage, 0);
  // The stage's camera is looked up under 2, behind the two player slots.
  EXPECT_EQ(cFSMOrder::getCameraOrder(2), &mSet);
  // Slot 0 holds the only player, so its mark alone means that everyone has asked.
  sNoxNetwork::get()->setReady(0);
  mSet.updateTimers();
  mSet.updateTimers();
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraRunning) << "not before the wait";
  mSet.updateTimers();
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraEnded);
  // The marks are used up by the skip. If they stayed, the next stage camera would be skipped as
  // soon as its wait was over.
  EXPECT_EQ(sNoxNetwork::get()->getReadyMask(), 0u);
}

TEST_F(PlayerOrders, SkippingTheSceneStopsARunningCameraOnly) {
  uPlayer* player = make(0);
  uCameraCtrl camera;
  player->setCameraCtrl(&camera);
  EXPECT_FALSE(mSet.skipCamera()) << "no camera runs";
  mSet.beginCameraWait(&camera, 0, 1);
  EXPECT_TRUE(mSet.skipCamera());
  // A skipped scene goes straight to none and not to ended, and the handle is dropped, so a second
  // skip finds nothing to stop.
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraNone);
  EXPECT_FALSE(mSet.mpCamera);
  EXPECT_FALSE(mSet.skipCamera());
}

TEST_F(PlayerOrders, TheQuakeSwitchReachesTheControllersOfTheShownViewsOnly) {
  uCameraCtrl shown, hidden;
  sNoxCamera& cameras = *sNoxCamera::get();
  cameras.setView(0, &shown, true);
  cameras.setView(1, &hidden, false);
  // The rows run in order on the same two controllers: 1 sets the pause byte, 3 leaves it set, 2
  // clears it and 1 sets it again. The hidden view's controller stays at 0 throughout.
  struct Case {
    u8 mAct;
    u8 mShown, mHidden;
  } cases[] = {{1, 1, 0}, {3, 1, 0}, {2, 0, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    cFSMOrder::FuncParamCameraQuake quake;
    quake.mAct = c.mAct;
    run(&cFSMOrder::orderCameraQuake, &quake);
    EXPECT_EQ(shown.mQuake.mbPause, c.mShown) << int(c.mAct);
    EXPECT_EQ(hidden.mQuake.mbPause, c.mHidden) << int(c.mAct);
  }
  // Both controllers are locals of this test, so the camera system must let go of them before they
  // are destroyed; the fixture clears only the players' pointers.
  cameras.setView(0, nullptr, false);
  cameras.setView(1, nullptr, false);
}

// The scheduler camera of a player keeps the views on the camera stack until
// its stop; a stop of another kind leaves them.
TEST_F(PlayerOrders, APlayersSchedulerCameraPushesTheViewsAndItsStopPopsThem) {
  uPlayer* player = make(1);
  uCameraCtrl camera;
  player->setCameraCtrl(&camera);
  sNoxCamera& cameras = *sNoxCamera::get();
  const s32 depth = cameras.getCamStack();
  cFSMOrder::FuncParamCamera order;
  // Target 10 means the player in the starter's slot, here 1, and that slot becomes the wait kind.
  order.mTarget = 10;
  order.mType = 2;
  mSet.mAHStarter = 1;
  run(&cFSMOrder::orderCameraEnter, &order);
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraRunning);
  EXPECT_EQ(mSet.mCameraWaitKind, 1) << "the starter's slot";
  EXPECT_EQ(mSet.mCameraEndKind, 2);
  EXPECT_EQ(cameras.getCamStack(), depth + 1);
  // Stops the wait but is not the stop for end kind 2, so the pushed views stay on the stack.
  order.mType = 21;
  run(&cFSMOrder::orderCameraEnter, &order);
  EXPECT_EQ(mSet.mCameraState, cFSMOrder::kCameraNone);
  EXPECT_EQ(cameras.getCamStack(), depth + 1);
  // The matching stop for end kind 2. The camera state is already none by now, so the pop must not
  // depend on a camera still running, or the stack would stay one level too deep.
  order.mType = 22;
  run(&cFSMOrder::orderCameraEnter, &order);
  EXPECT_EQ(cameras.getCamStack(), depth);
}

}  // namespace orderplayerstest
