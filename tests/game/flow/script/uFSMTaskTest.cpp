// Scripted-event tasks holding pawns' order sets: the stage's task list takes
// a pawn's order over, runs it in the pass it asks for, and whichever of pawn,
// task and stage goes first, the order is deleted exactly once and no pointer
// to it is left behind.
#include <gtest/gtest.h>

#include "core/unit/cArea.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/order/cFSMOrderPawn.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/area/sNoxArea.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

// A host area and a stage that loads at once and does nothing else.
class tFsmTaskHost : public cArea {
  ZE_DTI_DECLARE(tFsmTaskHost)
public:
  bool load() override { return true; }
};
ZE_DTI_DEFINE(tFsmTaskHost, cArea, 0, 0)

class tFsmTaskStage : public aStageBase {
  ZE_DTI_DECLARE(tFsmTaskStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  ZeDTI* getHostArea() override { return &tFsmTaskHost::DTI; }
};
ZE_DTI_DEFINE(tFsmTaskStage, aStageBase, 0, 0)

namespace {

// An enabled order that counts its steps by pass and notes its deletion.
struct OrderLog {
  int mFirstPass = 0;
  int mSecondPass = 0;
  int mDeleted = 0;
};

class tCountingOrder : public cFSMOrderPawn {
public:
  tCountingOrder(uPawn* owner, OrderLog* log, bool afterPass) : cFSMOrderPawn(owner), mpLog(log), mbAfter(afterPass) {
    setIsEnable(true);
  }
  ~tCountingOrder() override { ++mpLog->mDeleted; }
  void move() override { ++(mbAfter ? mpLog->mSecondPass : mpLog->mFirstPass); }
  bool isAfterPass() const override { return mbAfter; }

  OrderLog* mpLog;
  bool mbAfter;
};

class tOrderPawn : public pawnact::tActPawn {
public:
  OrderLog mLog;
  bool mbAfterPass = false;
  cFSMOrder* createFsmOrder() override { return new tCountingOrder(this, &mLog, mbAfterPass); }
};

class FsmTask : public ::testing::Test {
protected:
  void SetUp() override {
    mAreas.requestArea("tFsmTaskStage");
    mAreas.move();
    ASSERT_NE(mAreas.getStageArea(), nullptr);
  }
  void TearDown() override { mAreas.endAll(); }
  cFSMTaskCtrl* tasks() { return mAreas.getStageArea()->getTaskCtrl(); }
  void frame() {
    mUnits->move();
    mUnits->moveAfter();
    mUnits->moveLast();
    tasks()->update();
  }

  pawnact::BorrowedSystem<sUnit> mUnits;
  sNoxArea mAreas;
};

TEST_F(FsmTask, APawnsOrderRunsInItsTaskAndIsDeletedOnceThePawnDies) {
  for (bool afterPass : {false, true}) {
    auto* pawn = new tOrderPawn;
    pawn->mbAfterPass = afterPass;
    mUnits->addUnit(1, pawn);
    pawn->attachFsmOrder();
    cFSMOrder* order = pawn->mpFsmOrder;
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(tasks()->getTaskUnitNum(), 1u);
    uFSMTask* task = tasks()->getTaskUnit(0);
    EXPECT_EQ(task->mpOrder, order);
    EXPECT_EQ(task->getMoveLine(), 0u);
    pawn->attachFsmOrder();  // once only
    EXPECT_EQ(tasks()->getTaskUnitNum(), 1u);

    for (int i = 0; i < 3; ++i) frame();
    const OrderLog& log = pawn->mLog;
    EXPECT_GT(afterPass ? log.mSecondPass : log.mFirstPass, 0) << afterPass;
    EXPECT_EQ(afterPass ? log.mFirstPass : log.mSecondPass, 0) << afterPass;

    OrderLog* kept = &pawn->mLog;
    pawn->kill();
    frame();  // the task lets the dead pawn's order go before the pawn is deleted
    EXPECT_EQ(kept->mDeleted, 1);
    for (int i = 0; i < 3; ++i) frame();  // pawn and task deleted, the list emptied
    EXPECT_EQ(tasks()->getTaskUnitNum(), 0u);
  }
}

TEST_F(FsmTask, APawnDeletedFirstTakesItsOrderBackFromTheTask) {
  {
    tOrderPawn pawn;  // in no line: deleted here, at once
    pawn.attachFsmOrder();
    ASSERT_EQ(tasks()->getTaskUnitNum(), 1u);
  }
  uFSMTask* task = tasks()->getTaskUnit(0);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->mpOrder, nullptr);
  EXPECT_STREQ(task->getName(), "_NO ORDER_");
  for (int i = 0; i < 4; ++i) frame();  // the orderless task is killed and dropped
  EXPECT_EQ(tasks()->getTaskUnitNum(), 0u);
}

TEST_F(FsmTask, TheStageEndingFirstDeletesTheOrderAndClearsThePawnsLink) {
  tOrderPawn pawn;
  pawn.attachFsmOrder();
  ASSERT_NE(pawn.mpFsmOrder, nullptr);
  tasks()->killAll();
  for (int i = 0; i < 3; ++i) frame();  // the killed task is deleted
  EXPECT_EQ(pawn.mpFsmOrder, nullptr);
  // A later call makes a fresh order under a fresh task.
  pawn.attachFsmOrder();
  EXPECT_NE(pawn.mpFsmOrder, nullptr);
  EXPECT_EQ(tasks()->getTaskUnitNum(), 1u);
}

TEST(FsmTaskNoStage, WithoutAStageThePawnKeepsItsOwnOrder) {
  pawnact::BorrowedSystem<sUnit> units;
  tOrderPawn pawn;
  pawn.attachFsmOrder();
  EXPECT_NE(pawn.mpFsmOrder, nullptr);  // deleted with the pawn (the leak check sees it)
}

}  // namespace
