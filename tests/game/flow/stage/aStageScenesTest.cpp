// The small stage scripts on the real managers: stage 102's door flag, stage
// 106's free camera, and the benchmark scenes 800 to 804 (players held back
// at step 0 while a slot is empty, the prop set-up that waits for its prop,
// the collision steps, 803's jump record asked of the game area in play, and
// its screen start that skips a running screen).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/stage/aS102.h"
#include "game/flow/stage/aS106.h"
#include "game/flow/stage/aS800.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/object/uOmExplosive.h"
#include "game/view/area/sNoxArea.h"
#include "geometry/collision/rCollision.h"
#include "render/camera/uFreeCamera.h"
#include "render/model/uModel.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/collision/SbcTestMeshes.h"

// An object of the co-op door's group (0x1010) and one of the next group.
class tuScenesDoor : public uObjModel {
  ZE_DTI_DECLARE(tuScenesDoor)
};
ZE_DTI_DEFINE(tuScenesDoor, uObjModel, 0, 0x061010EE)
class tuScenesOther : public uObjModel {
  ZE_DTI_DECLARE(tuScenesOther)
};
ZE_DTI_DEFINE(tuScenesOther, uObjModel, 0, 0x061011EE)
// Scene 800's machine, noting each action it is asked for as (number, net
// flags, partner given, priority, spare).
class tuScenesMachine : public uOm0934 {
  ZE_DTI_DECLARE(tuScenesMachine)
public:
  bool requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) override {
    mRequests.push_back({no, s32(netFlags), partner ? 1 : 0, priority, spare});
    return true;
  }
  std::vector<std::array<s32, 5>> mRequests;
};
ZE_DTI_DEFINE(tuScenesMachine, uOm0934, 0, 0)

namespace {

struct ScenesWorld : StageScriptWorld {
  void TearDown() override {
    mMeshes.clear();  // their memory is the application's
    StageScriptWorld::TearDown();
  }
  static cNoxMainState& main() { return *cNoxMainState::get(); }
  // The stage's two collision slots: slot 0 with parts of keys 1 and 16,
  // slot 1 with one part of key 1.
  void addCollision(aStageBase& stage) {
    SbcBuilder::Mesh scr = SbcTestMeshes::twoParts();
    scr.mParts[0].mKey = 1;
    scr.mParts[1].mKey = 16;
    SbcBuilder::Mesh eff = SbcTestMeshes::floor();
    eff.mParts[0].mKey = 1;
    const std::pair<SbcBuilder::Mesh*, const char*> meshes[] = {{&scr, "stage\\s800\\scr\\s800_scr"},
                                                                {&eff, "stage\\s800\\scr\\s800_eff"}};
    for (const auto& [mesh, path] : meshes) {
      mMeshes.push_back(std::make_unique<rCollision>());
      ASSERT_TRUE(SbcBuilder::buildInto(*mesh, *mMeshes.back()));
      std::strcpy(mMeshes.back()->mPath, path);
      stage.dispatchResource(mMeshes.back().get());
    }
    ASSERT_NE(stage.getCollisionSlot(0), -1);
    ASSERT_NE(stage.getCollisionSlot(1), -1);
  }
  // (slot 0 key 1, slot 0 key 16, slot 1 key 1) on or off.
  static std::array<s32, 3> parts(const aStageBase& stage) {
    return {stage.getCollisionPartEnable(0, 1), stage.getCollisionPartEnable(0, 16),
            stage.getCollisionPartEnable(1, 1)};
  }
  std::vector<std::unique_ptr<rCollision>> mMeshes;
};

// A prop's joint 2, lent to the prop for one test.
struct LentJoint {
  explicit LentJoint(uModel& prop) : mProp(prop) {
    std::memset(mMap, 0xFF, sizeof mMap);
    mMap[aStageBench::kPropJoint] = 0;
    mProp.mJoint = &mJoint;
    mProp.mJointNum = 1;
    mProp.mpJointNoMap = mMap;
  }
  ~LentJoint() {
    mProp.mJoint = nullptr;
    mProp.mJointNum = 0;
    mProp.mpJointNoMap = uModel::sNoJointMap;
  }
  uModel& mProp;
  uModel::Joint mJoint;
  u8 mMap[256];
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
  addCollision(s800);
  const std::array<s32, 3> allOn{1, 1, 1};
  ASSERT_EQ(parts(s800), allOn);
  s800.mStep[0] = 1;
  s800.update();
  EXPECT_EQ(s800.mStep[0], 1u);
  tuScenesMachine* machine = object<tuScenesMachine>(aS800::kMachineSet);
  s800.update();
  EXPECT_EQ(s800.mStep[0], 1u) << "the prop is missing";
  EXPECT_TRUE(machine->mRequests.empty());
  tuScenesOther* prop = object<tuScenesOther>(aStageBench::kPropSet);
  prop->mPos = ZeVector3(10, 20, 30);
  prop->mMotionFlag = 0x13;  // a word the prop had before: the set-up replaces it
  {
    LentJoint joint(*prop);
    joint.mJoint.mWorldMat[3] = ZeVector4(0, 0, 0, 1);
    s800.update();
    EXPECT_EQ(s800.mStep[0], 2u);
    // Joint 2 is hidden by its scale, and the prop's matrices are new: the
    // joint stands where the prop stands.
    EXPECT_EQ(joint.mJoint.mScale, ZeVector3(0, 0, 0));
    EXPECT_EQ(prop->mMotionFlag, 0x40u) << "the prop plays as a stage prop";
    EXPECT_NEAR(joint.mJoint.mWorldMat[3].x, 10.0f, 1e-4f);
    EXPECT_NEAR(joint.mJoint.mWorldMat[3].y, 20.0f, 1e-4f);
    EXPECT_NEAR(joint.mJoint.mWorldMat[3].z, 30.0f, 1e-4f);
  }
  const std::vector<std::array<s32, 5>> machineAction{{2, 1, 0, -1, 0}};
  EXPECT_EQ(machine->mRequests, machineAction);
  EXPECT_EQ(parts(s800), allOn) << "the parts go off a frame later";
  s800.update();
  EXPECT_EQ(s800.mStep[0], 3u);
  EXPECT_EQ(parts(s800), (std::array<s32, 3>{0, 1, 0}));
  s800.update();
  EXPECT_EQ(machine->mRequests, machineAction) << "once";
  // 801's collision step turns part 16 of slot 0 off instead.
  addCollision(s801);
  s801.mStep[0] = 1;
  s801.update();
  EXPECT_EQ(s801.mStep[0], 2u);
  EXPECT_EQ(parts(s801), (std::array<s32, 3>{1, 0, 0}));
  // 804 goes on with a prop that has no joint 2.
  aS804 s804;
  addCollision(s804);
  s804.update();
  EXPECT_EQ(s804.mStep[0], 1u);
  EXPECT_EQ(parts(s804), allOn);
  s804.update();
  EXPECT_EQ(s804.mStep[0], 2u);
  EXPECT_EQ(parts(s804), (std::array<s32, 3>{0, 1, 0}));
  for (aStageBase* stage : {static_cast<aStageBase*>(&s800), static_cast<aStageBase*>(&s801),
                            static_cast<aStageBase*>(&s804)})
    stage->end();
}

TEST_F(StageScenes, SceneEightOThreeJumpsOnlyInPlayAndStartsOneIdleBenchmarkScreen) {
  aS803 stage;
  stage.update();
  EXPECT_EQ(stage.mStep[0], 0u) << "no game area in play";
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

TEST_F(StageScenes, SceneEightOThreeAsksTheGameAreaInPlayForItsJump) {
  // The game area with scene 803 below it, as the area system builds them.
  sArea* areas = sNoxArea::get();
  ASSERT_NE(areas, nullptr);
  areas->requestJump(&aS803::DTI);
  areas->move();
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_NE(game, nullptr);
  aS803* stage = game->getChildArea() ? game->getChildArea()->castTo<aS803>() : nullptr;
  ASSERT_NE(stage, nullptr);
  stage->update();
  EXPECT_EQ(stage->mStep[0], 0u) << "the game area is not in play yet";
  EXPECT_FALSE(game->hasPendingJump());
  game->mInit = true;
  game->setState(aGame::kStatePlay);
  stage->update();
  EXPECT_EQ(stage->mStep[0], 1u);
  ASSERT_TRUE(game->hasPendingJump());
  const aGame::JumpRecord& record = game->mJumpPendingRecord;
  EXPECT_EQ(record.mJumpNo, 15);
  EXPECT_EQ(record.mRaiseProgress, 1u);
  // 40001 fits the 16-bit field whole, read unsigned.
  EXPECT_EQ(record.mProgressNo, 0x9C41u);
  EXPECT_EQ(record.mPlaceKind, 0u);
  EXPECT_EQ(record.mPos[0], 0.0f);
  EXPECT_EQ(record.mAngle[1], 0.0f);
}

}  // namespace
