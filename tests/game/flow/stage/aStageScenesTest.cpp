// The small stage scripts on the real managers: stage 102's door flag, stage
// 106's free camera, and the benchmark scenes 800 to 804 (players held back
// at step 0 while a slot is empty, the prop set-up that waits for its prop,
// the collision steps, and 803's screen start that skips a running screen).
#include <gtest/gtest.h>


#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/stage/aS102.h"
#include "game/flow/stage/aS106.h"
#include "game/flow/stage/aS800.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/object/uOm0934.h"
#include "render/camera/uFreeCamera.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"

// An object of the co-op door's group (0x1010) and one of the next group.
class tuScenesDoor : public uObjModel {
  ZE_DTI_DECLARE(tuScenesDoor)
};
ZE_DTI_DEFINE(tuScenesDoor, uObjModel, 0, 0x061010EE)
class tuScenesOther : public uObjModel {
  ZE_DTI_DECLARE(tuScenesOther)
};
ZE_DTI_DEFINE(tuScenesOther, uObjModel, 0, 0x061011EE)

namespace {

struct ScenesWorld : StageScriptWorld {
  static cNoxMainState& main() { return *cNoxMainState::get(); }
};

using StageScenes = ScenesWorld;

TEST_F(StageScenes, StageOneOTwoRaisesFlagTwoOnceTheCoopDoorOpens) {
  aS102 stage;
  main().clearGameFlag(aS102::kDoorFlag);
  tuScenesOther* other = object<tuScenesOther>(aS102::kDoorSet);
  other->mActionNo = aS102::kDoorOpening;
  stage.update();
  EXPECT_FALSE(main().checkGameFlag(aS102::kDoorFlag)) << "not a co-op door";
  other->kill();
  sUnit::get()->move();
  sUnit::get()->move();
  tuScenesDoor* door = object<tuScenesDoor>(aS102::kDoorSet);
  stage.update();
  EXPECT_FALSE(main().checkGameFlag(aS102::kDoorFlag)) << "closed";
  door->mActionNo = aS102::kDoorOpening;
  main().mSystemFlag = 0x100;
  stage.update();
  EXPECT_FALSE(main().checkGameFlag(aS102::kDoorFlag)) << "the storage system works";
  main().mSystemFlag = 0;
  stage.update();
  EXPECT_TRUE(main().checkGameFlag(aS102::kDoorFlag));
  main().clearGameFlag(aS102::kDoorFlag);
  stage.update();
  EXPECT_FALSE(main().checkGameFlag(aS102::kDoorFlag)) << "once";
}

TEST_F(StageScenes, StageOneOSixPutsTheCameraLinesFreeCameraOverTheYard) {
  aS106 stage;
  stage.setupEnd();  // no camera: nothing
  auto* camera = new uFreeCamera;
  ASSERT_TRUE(sUnit::get()->addUnit(aS106::kCameraLine, camera));
  stage.setupEnd();
  EXPECT_EQ(camera->mCameraPos.x, 4100.0f);
  EXPECT_EQ(camera->mCameraPos.y, 4800.0f);
  EXPECT_EQ(camera->mCameraPos.z, -3100.0f);
  EXPECT_EQ(camera->mTargetPos.x, 6700.0f);
  EXPECT_EQ(camera->mTargetPos.y, 0.0f);
  EXPECT_EQ(camera->mTargetPos.z, -5100.0f);
}

TEST_F(StageScenes, BenchmarkScenesWaitForBothPlayersAndTheirProps) {
  aS800 s800;
  aS801 s801;
  aS802 s802;
  for (s32 f = 0; f < 3; ++f) {
    s800.update();
    s801.update();
    s802.update();
  }
  EXPECT_EQ(s800.mStep[0], 0u) << "no players";
  EXPECT_EQ(s801.mStep[0], 0u);
  EXPECT_EQ(s802.mStep[0], 0u);
  // Past the players: 800 waits for its prop and its machine.
  s800.mStep[0] = 1;
  s800.update();
  EXPECT_EQ(s800.mStep[0], 1u);
  object<uOm0934>(aS800::kMachineSet);
  s800.update();
  EXPECT_EQ(s800.mStep[0], 1u) << "the prop is missing";
  object<tuScenesOther>(aStageBench::kPropSet);
  s800.update();
  EXPECT_EQ(s800.mStep[0], 2u);
  s800.update();
  EXPECT_EQ(s800.mStep[0], 3u);
  // 804 goes on with a prop that has no joint 2.
  aS804 s804;
  s804.update();
  EXPECT_EQ(s804.mStep[0], 1u);
  s804.update();
  EXPECT_EQ(s804.mStep[0], 2u);
}

TEST_F(StageScenes, SceneEightOThreeJumpsOnlyInPlayAndStartsOneIdleBenchmarkScreen) {
  aS803 stage;
  stage.update();
  EXPECT_EQ(stage.mStep[0], 0u) << "no game area in play";
  EXPECT_EQ(u16(aS803::kJumpProgress), 0x9C41u);
  // Past the jump: the first idle screen of line 26 starts, a running one is skipped.
  stage.mStep[0] = 1;
  auto* running = new uIdBenchmark00;
  auto* idle = new uIdBenchmark00;
  auto* second = new uIdBenchmark00;
  for (uIdBenchmark00* screen : {running, idle, second}) {
    ASSERT_TRUE(sUnit::get()->addUnit(aS803::kScreenLine, screen));
    screen->setMove(false);
    screen->setDraw(false);
  }
  sUnit::get()->move();
  running->setState(cUnit::kStateActive);
  idle->setState(cUnit::kStateActive);
  second->setState(cUnit::kStateActive);
  running->setMove(true);
  stage.update();
  EXPECT_EQ(running->mStart, 0u);
  EXPECT_EQ(idle->mStart, 1u);
  EXPECT_TRUE(idle->isMove());
  EXPECT_TRUE(idle->isDraw());
  EXPECT_EQ(second->mStart, 0u);
  EXPECT_EQ(stage.mStep[1], 1u);
  stage.update();
  EXPECT_EQ(second->mStart, 0u) << "one screen only";
}

}  // namespace
