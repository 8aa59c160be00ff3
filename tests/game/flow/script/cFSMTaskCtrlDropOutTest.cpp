// The task controller's player drop-out: the first inactive player aborts
// the tasks' camera events and stops the game once (unless the status word
// forbids it); in versus play nothing happens.
#include <gtest/gtest.h>

#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/uFSMTask.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/flow/manager/sPlayerTestSupport.h"
#include "tests/game/flow/system/cNoxMainStateTestSupport.h"

namespace {

// Each test gets one player world, one camera and one main state; rows of a case table share them,
// so whatever a row changes has to be reset by hand.
class TaskDropOut : public playertest::PlayerWorld {
protected:
  // A task whose order runs a camera event.
  cFSMOrder* cameraTask(cFSMTaskCtrl& tasks) {
    uFSMTask* task = tasks.addTask();
    task->mpOrder = new cFSMOrder(task);
    // An order that is not enabled would get its task killed by the controller's update.
    task->mpOrder->setIsEnable(true);
    task->mpOrder->mCameraState = cFSMOrder::kCameraRunning;
    task->mpOrder->mpCamera = &mCamera;
    return task->mpOrder;
  }
  uCameraCtrl mCamera;
  // Other bits in the system stop word are masked out, so only the task stop counts.
  u32 sysStop() const { return mMain.getStopFlag(cNoxMainState::kStopSys) & cFSMTaskCtrl::kStopTasks; }
  mainstatetest::StateMain mMain;
};

TEST_F(TaskDropOut, FirstInactivePlayerAbortsEventsAndStopsTheGame) {
  uPlayer* p0 = make(0);
  uPlayer* p1 = make(1);
  ASSERT_TRUE(p0 && p1);
  // Only its address matters: without an owner the update does nothing.
  int owner = 0;
  const struct {
    bool mInactive;
    u32 mStatus;
    s32 mPlayMode;
    bool mAborted, mStopped;
  } cases[] = {
      {false, 0, 0, false, false},
      {true, 0, 0, true, true},
      {true, cFSMTaskCtrl::kStatusNoDropOutStop, 0, true, false},
      {true, 0, cGameSys::kModeVersus, false, false},
  };
  for (const auto& c : cases) {
    cFSMTaskCtrl tasks;
    tasks.setOwner(&owner);
    cFSMOrder* order = cameraTask(tasks);
    // Changes this one flag and keeps the rest; p0 stays active, so p1 is the first inactive
    // player.
    p1->mPlFlag = c.mInactive ? (p1->mPlFlag | uPlayer::kPlFlagInactive) : (p1->mPlFlag & ~uPlayer::kPlFlagInactive);
    // The second row sets the stop bit; left in place, it would make the third row, which expects
    // no stop, fail.
    mMain.clearStopFlag(cFSMTaskCtrl::kStopTasks, cNoxMainState::kStopSys);
    mMain.clearStatusFlag(~0u);
    mMain.setStatusFlag(c.mStatus);
    mGameSys.mPlayMode = c.mPlayMode;
    tasks.update();
    // The order starts at kCameraRunning, so kCameraNone after the update means its event was
    // aborted.
    EXPECT_EQ(order->mCameraState == cFSMOrder::kCameraNone, c.mAborted) << c.mInactive << c.mStatus << c.mPlayMode;
    EXPECT_EQ(sysStop() != 0, c.mStopped) << c.mInactive << c.mStatus << c.mPlayMode;
    EXPECT_EQ(tasks.isPaused(), c.mStopped) << "the stop bit pauses the tasks";
    tasks.killAll();
  }
  mGameSys.mPlayMode = 0;
}

}  // namespace
