// The scenario-trigger order over a scenario list of the test's own, the
// stage's effect log the effect orders keep, and the battle music mode that
// only the session host sets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ai/fsm/cAIFSM.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace ordersoundtest {

struct TriggerOrders : ::testing::Test {
  TriggerOrders() {
    mpMachine->mFSMName = "hits";
    mpMachine->addState("A");
    mpMachine->mInitialStateName = "A";
    // List 3: entry 0 a sphere at the origin, entry 1 a trigger with no zone.
    auto* list = new SCE_AH_LIST;
    mpTrigger = mScenario.createTrigger(0);
    mpTrigger->setShape(new AHShapeSphere);
    list->appendEntry(mpTrigger);
    mpBare = mScenario.createTrigger(0);
    list->appendEntry(mpBare);
    mScenario.mAccessList[3] = list;
    mHit.mpAreaHit->mTaskType = 3;
    mHit.mFlagNo = 6;
  }
  void run(cFSMOrder::Order order, cAIFSMFuncParam* param) {
    if (!mSet.mAgent.getCore(0)) mSet.startMachine(mpMachine.get());
    mSet.mAgent.getCurrentCore()->mpParam = param;
    (mSet.*order)(&mSet.mAgent);
  }
  bool flag() const { return mSet.getFreeFlag(6); }

  sScenario mScenario;
  cScenario* mpTrigger = nullptr;
  cScenario* mpBare = nullptr;
  std::unique_ptr<cAIFSM> mpMachine = std::make_unique<cAIFSM>();
  cFSMOrder mSet;
  cFSMOrder::FuncParamAreaHit mHit;
};

TEST_F(TriggerOrders, EntryTurnsTheTriggerOnOrOffThenClearsTheReport) {
  struct Case {
    u32 mAct;
    bool mStoppedBefore, mStoppedAfter;
  } cases[] = {{0, true, false}, {1, false, true}, {3, true, true}, {3, false, false}};
  for (const Case& c : cases) {
    mpTrigger->setStatusBits(cScenario::kStatusStopped, c.mStoppedBefore);
    mHit.mAct = c.mAct;
    mSet.setFreeFlag(true, 6);
    run(&cFSMOrder::orderAreaHitEnter, &mHit);
    EXPECT_EQ(mpTrigger->isStopped(), c.mStoppedAfter) << c.mAct;
    EXPECT_FALSE(flag()) << c.mAct;
  }
}

TEST_F(TriggerOrders, UpdateFollowsTheTriggerByAct) {
  struct Case {
    u32 mAct;
    u32 mStatus;  // status bits of the trigger
    s32 mEntry;
    bool mBefore, mAfter;  // the flag before and after the frame
  } cases[] = {
      {2, cScenario::kStatusHasFired, 0, false, true},
      {2, 0, 0, true, false},
      {6, cScenario::kStatusFired, 0, false, true},
      {6, cScenario::kStatusHasFired, 0, true, false},
      {4, 0, 0, true, false},                            // no targets: never reported, cleared every frame
      {4, 0, 1, true, true},                             // no zone: nothing written
      {5, 0, 0, true, true},                             // no player in the starter's slot
      {7, 0, 0, true, true},                             // the set's owner is no pawn
      {0, 0, 0, true, true},                             // nothing to follow
      {2, cScenario::kStatusHasFired, 9, false, false},  // no such entry
  };
  for (const Case& c : cases) {
    cScenario* trigger = c.mEntry == 1 ? mpBare : mpTrigger;
    trigger->setStatusBits(cScenario::kStatusFired | cScenario::kStatusHasFired, false);
    trigger->setStatusBits(c.mStatus, true);
    mHit.mAct = c.mAct;
    mHit.mpAreaHit->mNo = u32(c.mEntry);
    mSet.setFreeFlag(c.mBefore, 6);
    mSet.mAHStarter = 2;
    run(&cFSMOrder::orderAreaHitUpdate, &mHit);
    EXPECT_EQ(flag(), c.mAfter) << c.mAct << "/" << c.mEntry;
  }
}

TEST(EffectLogOrders, TheStageHandsBackTheOldestLogOfAKeyAndOnlyOnce) {
  aStageBase stage;
  auto log = [](s32 handle, u8 type) {
    auto* made = new EffectLog;
    made->mEffectHandle = handle;
    made->mKeyKind = 1;
    made->mKeyNo = 100;
    made->mKeyType = type;
    return made;
  };
  stage.addEffectLog(log(11, 2));
  stage.addEffectLog(log(12, 2));
  stage.addEffectLog(log(13, 3));
  EXPECT_EQ(stage.takeEffectLog(1, 0, 100, 9), nullptr);
  std::unique_ptr<EffectLog> first(stage.takeEffectLog(1, 0, 100, 2));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mEffectHandle, 11);
  std::unique_ptr<EffectLog> second(stage.takeEffectLog(1, 0, 100, 2));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->mEffectHandle, 12);
  EXPECT_EQ(stage.takeEffectLog(1, 0, 100, 2), nullptr);
  // The log left behind goes with the stage.
}

// The session's roles come from the main system's game record.
struct MusicOrders : ::testing::Test {
  MusicOrders() { sResource::get()->setRootDirectory(mRoot.string().c_str()); }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
};

TEST_F(MusicOrders, BattleMusicModesOnTheHostOnly) {
  cGameSys& sys = *sInfoMan::env().mpGameSys;
  cAIFSM machine;
  machine.mFSMName = "music";
  machine.addState("A");
  machine.mInitialStateName = "A";
  cFSMOrder set;
  set.startMachine(&machine);
  cFSMOrder::FuncParamBattleBGM battle;
  auto run = [&](u8 mode) {
    battle.mType = mode;
    set.mAgent.getCurrentCore()->mpParam = &battle;
    set.orderBattleBGM(&set.mAgent);
  };
  sys.mOnlineSession = 0;
  sNoxSoundMan::setBattleBgm(0);
  run(2);
  EXPECT_EQ(sNoxSoundMan::getBattleBgm(), 2u);
  run(3);  // no such mode
  EXPECT_EQ(sNoxSoundMan::getBattleBgm(), 2u);
  sys.mOnlineSession = 1;
  sys.mHostIndex = 0;
  sys.mMemberIndex = 1;
  run(1);
  EXPECT_EQ(sNoxSoundMan::getBattleBgm(), 2u) << "a guest takes the mode from the host's message";
  sys.mOnlineSession = 0;
  sys.mMemberIndex = 0;
  sNoxSoundMan::setBattleBgm(0);
}

using MessageOrders = MusicOrders;

// No window is shown here: the line is reported once the margin has passed,
// a starter outside the four windows opens and waits on none, and a running
// event answers at once when the record asks.
TEST_F(MessageOrders, MarginThenReportAndTheStarterOutsideTheWindowsTestsNone) {
  cAIFSM machine;
  machine.mFSMName = "lines";
  machine.addState("A");
  machine.mInitialStateName = "A";
  cFSMOrder set;
  set.startMachine(&machine);
  sFps::get()->mDeltaSec = 0.25f;
  cFSMOrder::FuncParamMessage line;
  line.mFlagType = cFSMOrder::kSpaceLocal;
  line.mFlagNo = 5;
  line.mMarginSec = 0.3f;
  auto run = [&](cFSMOrder::Order order) {
    set.mAgent.getCurrentCore()->mpParam = &line;
    (set.*order)(&set.mAgent);
  };
  struct Case {
    u32 mPlFlag;
    u32 mStarter;
    int mFramesToReport;  // -1: never
  } cases[] = {{1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {10, 1, 3}, {10, 1000, -1}, {7, 0, -1}};
  for (const Case& c : cases) {
    line.mPlFlag = c.mPlFlag;
    set.mAHStarter = c.mStarter;
    set.setFreeFlag(true, 5);
    run(&cFSMOrder::orderMessageEnter);
    EXPECT_FALSE(set.getFreeFlag(5)) << c.mPlFlag;
    int reported = -1;
    for (int frame = 1; frame <= 6 && reported < 0; ++frame) {
      run(&cFSMOrder::orderMessageUpdate);
      if (set.getFreeFlag(5)) reported = frame;
    }
    EXPECT_EQ(reported, c.mFramesToReport) << c.mPlFlag << "/" << c.mStarter;
  }
  line.mCancelInCam = true;
  mMain.setStatusFlag(0x400);
  run(&cFSMOrder::orderMessageEnter);
  EXPECT_TRUE(set.getFreeFlag(5));
  mMain.clearStatusFlag(0x400);
}

// Without a partner the computer plays, the partner's line opens nothing;
// its window is closed, so the update reports once the margin it kept has run out.
TEST_F(MessageOrders, ThePartnersLineNeedsAComputerPlayedPartner) {
  cAIFSM machine;
  machine.mFSMName = "partner";
  machine.addState("A");
  machine.mInitialStateName = "A";
  cFSMOrder set;
  set.startMachine(&machine);
  sFps::get()->mDeltaSec = 0.25f;
  cFSMOrder::FuncParamMessageNPC line;
  line.mFlagType = cFSMOrder::kSpaceLocal;
  line.mFlagNo = 4;
  line.mMarginLeft = 0.4f;
  auto run = [&](cFSMOrder::Order order) {
    set.mAgent.getCurrentCore()->mpParam = &line;
    (set.*order)(&set.mAgent);
  };
  run(&cFSMOrder::orderMessageNPCEnter);
  EXPECT_EQ(line.mMarginLeft, 0.4f) << "no partner: the margin is not started again";
  std::vector<bool> seen;
  for (int frame = 0; frame < 3; ++frame) {
    run(&cFSMOrder::orderMessageNPCUpdate);
    seen.push_back(set.getFreeFlag(4));
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
  line.mPlFlag = 7;  // no window of its own: never closed
  set.setFreeFlag(true, 4);
  run(&cFSMOrder::orderMessageNPCUpdate);
  EXPECT_FALSE(set.getFreeFlag(4));
}

}  // namespace ordersoundtest
