// Stage 100's script on the real managers: crates placed in room (3, 19)
// ride the hands of their enemies and fall away as each dies, a missing
// enemy holds the rest of the frame, the once-only tuning and detail steps,
// the level-of-detail reset at the end, and the notice task on the players'
// cockpits up to the first missing one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"

#include "game/enemy/humanoid/uEm1d.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"

class tuS100Crate : public uObjModel {
  ZE_DTI_DECLARE(tuS100Crate)
};
ZE_DTI_DEFINE(tuS100Crate, uObjModel, 0, 0)
class tuS100Carrier : public uEnemy {
  ZE_DTI_DECLARE(tuS100Carrier)
};
ZE_DTI_DEFINE(tuS100Carrier, uEnemy, 0, 0x0300e9f1)
class tuS100Player : public uPlayer {
  ZE_DTI_DECLARE(tuS100Player)
};
ZE_DTI_DEFINE(tuS100Player, uPlayer, 0, 0)

namespace {

struct S100World : StageScriptWorld {
  void SetUp() override {
    StageScriptWorld::SetUp();
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100;
    mStage.reset(new aS100);
  }
  void TearDown() override {
    mStage.reset();
    StageScriptWorld::TearDown();
  }
  uObjModel* crate(s32 set) { return object<tuS100Crate>(set, aS100::kCarrierRoomA, aS100::kCarrierRoomB); }
  uEnemy* enemy(s32 group, s32 set, const ZeDTI* dti = &tuS100Carrier::DTI) {
    auto* unit = static_cast<uEnemy*>(sEnemy::get()->create(dti, sEnemy::kMoveLine, true, 1));
    unit->mSetGroup = group;
    unit->mSetNo = set;
    unit->mLife = 100;
    return unit;
  }
  static bool drawn(const cUnit* unit) { return unit->mFlags & cUnit::kFlagTrans; }
  // The six pairs of the table, each crate and its enemy.
  void placeAll() {
    for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
      const aS100::Carrier& row = aS100::kCarriers[n];
      mCrate[n] = crate(row.mObjectSet);
      mEnemy[n] = enemy(row.mEnemyGroup, row.mEnemySet);
    }
  }

  std::unique_ptr<aS100> mStage;
  uObjModel* mCrate[aS100::kCarrierNum] = {};
  uEnemy* mEnemy[aS100::kCarrierNum] = {};
};

using S100 = S100World;

TEST_F(S100, CratesRideTheirEnemiesJointsAndFallAwayHiddenAsEachDies) {
  placeAll();
  for (uObjModel* c : mCrate) c->setDraw(false);
  mStage->update();
  const s32 joints[] = {8, 8, 8, 8, 13, 13};
  for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(mCrate[n]->getParent(), mEnemy[n]);
    EXPECT_EQ(mCrate[n]->mParentNo, joints[n]);
    EXPECT_TRUE(drawn(mCrate[n]));
    EXPECT_EQ(mStage->getPair(n).mStep, 1u);
  }
  // Enemy (3) #1 dies: its crate is let go and hidden, the others ride on.
  mEnemy[0]->mLife = 0;
  mStage->update();
  EXPECT_EQ(mCrate[0]->getParent(), nullptr);
  EXPECT_EQ(mCrate[0]->mParentNo, -1);
  EXPECT_FALSE(drawn(mCrate[0]));
  EXPECT_EQ(mStage->getPair(0).mpEnemy.get(), nullptr);
  EXPECT_EQ(mStage->getPair(0).mStep, aS100::kPairDone) << "a cleared pair is not looked for again";
  EXPECT_EQ(mCrate[5]->getParent(), mEnemy[5]);
  // An enemy unit that goes altogether lets its crate go as well.
  mEnemy[5]->kill();
  mStage->update();
  EXPECT_EQ(mCrate[5]->getParent(), nullptr);
  // A crate that goes clears its pair and touches nothing.
  mCrate[3]->kill();
  mStage->update();
  EXPECT_EQ(mStage->getPair(3).mStep, aS100::kPairDone);
  EXPECT_EQ(mStage->getPair(3).mpObject.get(), nullptr);
}

TEST_F(S100, AMissingOrDeadEnemyHoldsTheRestOfTheFrameAndTheOnceOnlySteps) {
  uPawn::setGlobalParams(uPawn::TransDist{});
  sEnemy::get()->mLodCtrl.init();
  uObjModel* first = crate(0);  // its enemy (3) #1 is not there
  uObjModel* second = crate(1);
  uEnemy* carrier = enemy(3, 2);
  first->setDraw(true);
  second->setDraw(true);
  for (s32 frame = 0; frame < 3; ++frame) mStage->update();
  EXPECT_EQ(second->getParent(), nullptr) << "later pairs wait";
  // Unparented, a crate's offset in the hand would put it at the origin.
  EXPECT_FALSE(drawn(first)) << "a crate waiting for its carrier is hidden";
  EXPECT_FALSE(drawn(second)) << "and so is every later one";
  EXPECT_EQ(mStage->mStep[0], 0u);
  EXPECT_EQ(uPawn::sTransDist.mOff, 60.0f);
  EXPECT_EQ(sEnemy::get()->mLodCtrl.mLength[0], 700.0f);
  // An enemy of the right set that is dead counts as missing too.
  uEnemy* dead = enemy(3, 1);
  dead->mLife = 0;
  mStage->update();
  EXPECT_EQ(second->getParent(), nullptr);
  // Storage at work: nothing moves.
  dead->mLife = 50;
  cNoxMainState::get()->mSystemFlag = 0x400;
  mStage->update();
  EXPECT_EQ(second->getParent(), nullptr);
  cNoxMainState::get()->mSystemFlag = 0;
  mStage->update();
  EXPECT_EQ(second->getParent(), carrier);
  EXPECT_TRUE(drawn(first) && drawn(second)) << "a crate shows once it rides";
  EXPECT_EQ(mStage->mStep[0], 1u);
  EXPECT_EQ(mStage->mStep[1], 1u);
  const uPawn::TransDist& t = uPawn::sTransDist;
  EXPECT_EQ(t.mOff, 80.0f);
  EXPECT_EQ(t.mOn, 120.0f);
  EXPECT_EQ(t.mOffScope, 30.0f);
  EXPECT_EQ(t.mOnScope, 50.0f);
  EXPECT_EQ(t.mOffCut, 100.0f);
  EXPECT_EQ(t.mOnCut, 140.0f);
  EXPECT_EQ(t.mAsobi, 5.0f);
  const sEnemy::cLodControl& lod = sEnemy::get()->mLodCtrl;
  EXPECT_EQ(lod.mLength[0], 1000.0f);
  EXPECT_EQ(lod.mLength[1], 1500.0f);
  EXPECT_EQ(lod.mLength[2], 0.0f);
  // The once-only steps do not run again.
  sEnemy::get()->mLodCtrl.mLength[0] = 5.0f;
  mStage->update();
  EXPECT_EQ(lod.mLength[0], 5.0f);
  mStage->end();
  EXPECT_EQ(lod.mLength[0], 700.0f) << "the end puts the detail distances back";
}

TEST_F(S100, TheCommonHumanoidsPushNoOneAndOtherEnemiesStillDo) {
  uEnemy* humanoid = enemy(9, 1, &uEm1d::DTI);
  uEnemy* other = enemy(9, 2);
  sEnemy::get()->update();  // the manager takes its new enemies in
  mStage->update();
  EXPECT_TRUE(humanoid->mObjAdj.isAllSkip());
  EXPECT_FALSE(other->mObjAdj.isAllSkip());
}

TEST_F(S100, TheNoticeTaskStopsAtTheFirstMissingPlayerAndItsConditionHolds) {
  // Players 0 and 2 with their cockpits, slot 1 empty: the task serves slot
  // 0 only. Its seconds: F0 when above 0, else 10 (NaN too), in frames.
  struct Case {
    f32 mSeconds;
    f32 mFrames;
  };
  const Case cases[] = {{0.0f, 300.0f}, {-2.0f, 300.0f}, {std::nanf(""), 300.0f}, {4.0f, 120.0f}};
  uPlayer* players[3] = {};
  uIdCockpit00* cockpits[3] = {};
  for (s32 slot : {0, 2}) {
    players[slot] = sPlayer::get()->createPlayer(&tuS100Player::DTI, slot);
    ASSERT_NE(players[slot], nullptr);
    ASSERT_EQ(players[slot]->mPlayerNo, slot);
    cockpits[slot] = uIdCockpit00::create();
    ASSERT_NE(cockpits[slot], nullptr);
    players[slot]->mpIdCockpit = cockpits[slot];
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mSeconds);
    for (s32 slot : {0, 2}) cockpits[slot]->hideButtonGuide();
    EXPECT_FALSE(mStage->eventTask(7, 1, 0, c.mSeconds, 0.0f));
    EXPECT_TRUE(mStage->checkEventTask(7, 1, 0, c.mSeconds, 0.0f));
    EXPECT_EQ(cockpits[0]->mNoticeShown, 1u);
    EXPECT_EQ(cockpits[0]->mNoticeNo, 1);
    EXPECT_EQ(cockpits[0]->mNoticeDuration, c.mFrames);
    EXPECT_EQ(cockpits[2]->mNoticeShown, 0u) << "slot 1 is missing, so the task stops before 2";
  }
  // The shared routine answers how many it served; a player without a
  // cockpit stops it as a missing player does.
  EXPECT_EQ(aStageScript::showNotices(0, aStageScript::kPlayerSlotNum - 1, 1, 0.0f), 1u);
  players[0]->mpIdCockpit = nullptr;
  EXPECT_EQ(aStageScript::showNotices(0, aStageScript::kPlayerSlotNum - 1, 1, 0.0f), 0u);
  for (s32 slot : {0, 2}) {
    sPlayer::get()->removePlayer(players[slot]);
    cockpits[slot]->kill();
  }
}

}  // namespace
