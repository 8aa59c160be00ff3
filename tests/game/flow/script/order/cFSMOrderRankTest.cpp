// The rank-point order over a running story area: points added and set for
// a slot, and the rank range, which an upside-down range leaves alone.
#include <gtest/gtest.h>

#include <memory>

#include "game/ai/fsm/cAIFSM.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "tests/game/flow/area/aGameTestSupport.h"

namespace gametest {
namespace {

class RankOrders : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    live().mProgress.mDifficulty = 1;
    area().initRankPoints();
    mpMachine = std::make_unique<cAIFSM>();
    mpMachine->mFSMName = "points";
    mpMachine->addState("A");
    mpMachine->mInitialStateName = "A";
    mpSet = std::make_unique<cFSMOrder>();
    mpSet->startMachine(mpMachine.get());
  }
  // The set and its machine go before the systems they were made under.
  void TearDown() override {
    mpSet.reset();
    mpMachine.reset();
    GameWorld::TearDown();
  }
  void run(cFSMOrder::FuncParamPlayerPoint& param) {
    mpSet->mAgent.getCurrentCore()->mpParam = &param;
    mpSet->orderPlayerPoint(&mpSet->mAgent);
  }
  std::unique_ptr<cAIFSM> mpMachine;
  std::unique_ptr<cFSMOrder> mpSet;
};

TEST_F(RankOrders, PointsAreAddedOrSetAndTheRangeNeedsItsEndsInOrder) {
  const s32 start = area().getRankPoints(0);
  cFSMOrder::FuncParamPlayerPoint points;
  points.mAddPoint = 500;
  run(points);
  EXPECT_EQ(area().getRankPoints(0), start + 500);
  points.mSetType = 1;
  points.mAddPoint = 3000;
  run(points);
  EXPECT_EQ(area().getRankPoints(0), 3000);
  points.mSetType = 9;
  run(points);
  EXPECT_EQ(area().getRankPoints(0), 3000);

  cFSMOrder::FuncParamPlayerPoint range;
  range.mSetType = 2;
  range.mRankMin = 5;
  range.mRankMax = 2;
  const s32 low = area().getBandLow(0);
  run(range);
  EXPECT_EQ(area().getBandLow(0), low) << "upside down: ignored";
  range.mRankMin = 2;
  range.mRankMax = 5;
  run(range);
  // As the area's own range: (2 x 10 / 7) x 1000 and (5 x 10 / 7) x 1000 + 999.
  EXPECT_EQ(area().getBandLow(0), 2000);
  EXPECT_EQ(area().getBandHigh(0), 7999);
}

}  // namespace
}  // namespace gametest
