// The task controller: starting tasks on machines and resources, finding
// them by machine name, the clean-up of dead and orderless tasks, the array's
// growth and the paused state the stop words keep.
#include "game/flow/script/cFSMTaskCtrl.h"

#include <gtest/gtest.h>

#include "core/unit/sUnit.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/uFSMTask.h"
#include "tests/game/flow/system/cNoxMainStateTestSupport.h"

namespace {

class TaskCtrl : public ::testing::Test {
protected:
  void SetUp() override {
    if (!sUnit::get()) mpUnits = std::make_unique<sUnit>();
    mpFsm = new rAIFSM;
    mpFsm->setFSMName("walk");
  }
  void TearDown() override {
    mTasks.killAll();
    frame();
    mpFsm->release();
  }
  // Deleting killed units is the unit manager's: one pass of its lines.
  void frame() {
    if (sUnit* units = sUnit::get()) {
      units->move();
      units->moveAfter();
      units->moveLast();
    }
    mTasks.update();
  }
  mainstatetest::StateMain mMain;
  std::unique_ptr<sUnit> mpUnits;
  cFSMTaskCtrl mTasks;
  rAIFSM* mpFsm = nullptr;
  int mOwner = 0;
};

TEST_F(TaskCtrl, NothingStartsWithoutOwnerOrMachine) {
  cAIFSM machine;
  EXPECT_FALSE(mTasks.startTask(&machine, 0));
  EXPECT_FALSE(mTasks.startTaskFromResource(mpFsm, 0));
  EXPECT_EQ(mTasks.getTaskUnitNum(), 0u) << "no unit without an owner";
  mTasks.setOwner(&mOwner);
  EXPECT_FALSE(mTasks.startTask(nullptr, 0));
  EXPECT_FALSE(mTasks.startTaskFromResource(nullptr, 0));
  EXPECT_FALSE(mTasks.startTaskByName(nullptr, 0));
  EXPECT_FALSE(mTasks.startTaskByName("walk", 0)) << "no stage holds it";
  EXPECT_EQ(mTasks.getTaskUnitNum(), 0u);
}

TEST_F(TaskCtrl, ResourceTasksRunTheirMachineAndAreFoundByName) {
  mTasks.setOwner(&mOwner);
  ASSERT_TRUE(mTasks.startTaskFromResource(mpFsm, 2));
  ASSERT_EQ(mTasks.getTaskUnitNum(), 1u);
  uFSMTask* task = mTasks.getTaskUnit(0);
  ASSERT_NE(task->mpOrder, nullptr);
  EXPECT_STREQ(task->getName(), "walk");
  EXPECT_EQ(task->mpOrder->mAHStarter, 2u);
  EXPECT_TRUE(task->mpOrder->getIsEnable());
  EXPECT_EQ(task->mpOrder->getOwnerUnit(), task) << "the task owns its order";
  EXPECT_EQ(task->getMoveLine(), 0u);
  EXPECT_EQ(mTasks.findTask("walk"), task);
  EXPECT_EQ(mTasks.findTask("run"), nullptr);
  EXPECT_EQ(mTasks.findTask(nullptr), nullptr);
  // An orderless task and a dying one are not found.
  uFSMTask* bare = mTasks.addTask();
  EXPECT_STREQ(bare->getName(), "_NO ORDER_");
  task->kill();
  EXPECT_EQ(mTasks.findTask("walk"), nullptr);
  ASSERT_TRUE(mTasks.startTaskFromResource(mpFsm, 0));
  EXPECT_EQ(mTasks.findTask("walk"), mTasks.getTaskUnit(2));
}

// Per update: dead tasks leave the array, orderless tasks and tasks whose
// order stopped running are killed (and leave on a later update).
TEST_F(TaskCtrl, UpdateKillsAndDropsDeadTasks) {
  mTasks.setOwner(&mOwner);
  ASSERT_TRUE(mTasks.startTaskFromResource(mpFsm, 0));  // runs
  ASSERT_TRUE(mTasks.startTaskFromResource(mpFsm, 0));  // its order stops
  uFSMTask* bare = mTasks.addTask();                      // no order
  mTasks.getTaskUnit(1)->mpOrder->setIsEnable(false);
  EXPECT_EQ(mTasks.getTaskUnitNum(), 3u);
  mTasks.update();
  EXPECT_EQ(mTasks.getTaskUnitNum(), 3u) << "killed this update, still listed";
  EXPECT_FALSE(bare->isAlive());
  frame();
  frame();
  ASSERT_EQ(mTasks.getTaskUnitNum(), 1u);
  EXPECT_TRUE(mTasks.getTaskUnit(0)->isAlive());
  // Without an owner the update does nothing.
  mTasks.getTaskUnit(0)->kill();
  mTasks.setOwner(nullptr);
  mTasks.update();
  EXPECT_EQ(mTasks.getTaskUnitNum(), 1u);
}

TEST_F(TaskCtrl, ArrayGrowsToTwiceItsSizePlusTwo) {
  const u32 capacities[] = {2, 2, 6, 6, 6, 6, 14};
  for (u32 expected : capacities) {
    mTasks.addTask();
    EXPECT_EQ(mTasks.getTaskCapacity(), expected) << mTasks.getTaskUnitNum();
  }
  mTasks.killAll();
  EXPECT_EQ(mTasks.getTaskCapacity(), 0u) << "freed";
}

TEST_F(TaskCtrl, PausedWhileRequestedOrAnyStopWordHoldsTheBit) {
  mTasks.setOwner(&mOwner);
  mTasks.update();
  EXPECT_FALSE(mTasks.isPaused());
  mTasks.mPauseRequest = 1;
  mTasks.update();
  EXPECT_TRUE(mTasks.isPaused());
  // The mixed word (level 0) is made from the others.
  for (u32 level = cNoxMainState::kStopSys; level < cNoxMainState::kStopLevelNum; ++level) {
    mMain.setStopFlag(cFSMTaskCtrl::kStopTasks, level);
    mTasks.mPauseRequest = 0;
    mTasks.update();
    EXPECT_TRUE(mTasks.isPaused()) << level;
    mMain.clearStopFlag(cFSMTaskCtrl::kStopTasks, level);
    mMain.setStopFlag(0x200000, level);  // another bit does not pause
    mTasks.update();
    EXPECT_FALSE(mTasks.isPaused()) << level;
    mMain.clearStopFlag(0x200000, level);
  }
}

}  // namespace
