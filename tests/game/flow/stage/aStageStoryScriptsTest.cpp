// The story scripts of stages 104, 105, 107 and 108 and the gate step of
// scene 801 on the real managers: gates and doors that open by progress,
// locks and their linked doors, collision parts that follow objects, the
// checks the stages register, the follower's raise latch, and the host's
// flag re-send.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/io/ZeMemoryStream.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cScenarioArg.h"
#include "game/flow/stage/aS104.h"
#include "game/flow/stage/aS105.h"
#include "game/flow/stage/aS107.h"
#include "game/flow/stage/aS108.h"
#include "game/flow/stage/aS500.h"
#include "game/object/uOm0926_Container.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/motion/cSubAction.h"
#include "game/flow/stage/aS114.h"
#include "game/flow/stage/aS800.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cActRanOver.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmFollow.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmGlass.h"
#include "game/object/uOmJoke.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/cNoxTree.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tests/game/ai/path/PathTestWorld.h"
#include "tests/game/flow/stage/StageLogFixture.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/collision/SbcTestMeshes.h"

// Placed objects that note each action they are asked for as (number, net flags).
#define GW_NOTING(Name, Parent)                                                              \
  class Name : public Parent {                                                               \
    ZE_DTI_DECLARE(Name)                                                                     \
  public:                                                                                    \
    bool requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) override { \
      mRequests.push_back({no, s32(netFlags)});                                              \
      stagelog::note("action %s #%d %d/%u", #Name, mSetNo, no, netFlags);                    \
      return true;                                                                           \
    }                                                                                        \
    std::vector<std::array<s32, 2>> mRequests;                                               \
  };
GW_NOTING(tuStoryGate, uOmCoopGate)
GW_NOTING(tuStoryDoor, uOmDoor)
GW_NOTING(tuStoryGlass, uOmGlass)
GW_NOTING(tuDockCrane, uOm0927_Crane)
#undef GW_NOTING
ZE_DTI_DEFINE(tuStoryGate, uOmCoopGate, 0, 0)
ZE_DTI_DEFINE(tuStoryDoor, uOmDoor, 0, 0)
ZE_DTI_DEFINE(tuStoryGlass, uOmGlass, 0, 0)
ZE_DTI_DEFINE(tuDockCrane, uOm0927_Crane, 0, 0)
class tuStoryEnemy : public uEnemy {
  ZE_DTI_DECLARE(tuStoryEnemy)
};
ZE_DTI_DEFINE(tuStoryEnemy, uEnemy, 0, 0x0300e9f2)
class tuStoryPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuStoryPlayer)
};
ZE_DTI_DEFINE(tuStoryPlayer, uPlayer, 0, 0)

namespace {

// A sound generator that notes its triggers.
class tStoryGenerator : public uSoundSeGenerator {
public:
  s32 trigger(s32 key, s32 on) override {
    mTriggers.push_back({key, on});
    return 1;
  }
  std::vector<std::array<s32, 2>> mTriggers;
};

using Keys = std::vector<u32>;

struct StoryWorld : StageLogWorld {
  void TearDown() override {
    mMeshes.clear();
    StageLogWorld::TearDown();
  }
  // Stage-collision slots 0 and 1, one small box part per key.
  void addCollision(aStageBase& stage, const Keys& slot0, const Keys& slot1) {
    const std::pair<const Keys*, const char*> slots[] = {{&slot0, "stage\\s104\\scr\\s104_scr"},
                                                         {&slot1, "stage\\s104\\scr\\s104_eff"}};
    for (const auto& [keys, path] : slots) {
      SbcBuilder::Mesh mesh;
      f32 x = 0.0f;
      for (u32 key : *keys) {
        SbcBuilder::Part part;
        part.mKey = key;
        SbcTestMeshes::addBox(part, ZeVector3(x, 0, 0), ZeVector3(x + 50, 50, 50));
        mesh.mParts.push_back(part);
        x += 100.0f;
      }
      mMeshes.push_back(std::make_unique<rCollision>());
      ASSERT_TRUE(SbcBuilder::buildInto(mesh, *mMeshes.back()));
      std::strcpy(mMeshes.back()->mPath, path);
      stage.dispatchResource(mMeshes.back().get());
    }
    ASSERT_NE(stage.getCollisionSlot(0), -1);
    ASSERT_NE(stage.getCollisionSlot(1), -1);
  }
  uEnemy* enemy(s32 group, s32 set) {
    auto* unit = static_cast<uEnemy*>(sEnemy::get()->create(&tuStoryEnemy::DTI, sEnemy::kMoveLine, true, 1));
    unit->mSetGroup = group;
    unit->mSetNo = set;
    unit->mLife = 100;
    return unit;
  }
  uPlayer* player(s32 slot) {
    uPlayer* unit = sPlayer::get()->createPlayer(&tuStoryPlayer::DTI, slot);
    if (unit) {
      unit->mpIdCockpit = uIdCockpit00::create();
      mCockpits.push_back(unit->mpIdCockpit.get());
    }
    return unit;
  }
  // The stage T made the running stage (the checks act on the running one).
  template <class T>
  T* jumpTo() {
    sArea* areas = sArea::get();
    if (!areas) return nullptr;
    areas->requestJump(&T::DTI);
    areas->move();
    aStageBase* stage = aStageBase::getCurrent();
    return stage ? stage->castTo<T>() : nullptr;
  }
  void killObject(cUnit* unit) {
    unit->kill();
    sUnit::get()->move();
    sUnit::get()->move();
  }
  // The default path finder on two cells: faces 0-1 under x 0-100, faces
  // 2-3 under x 100-200, word 0 of face f holding 0x10 + f.
  static cAIPathFinding* navCells() {
    sAI* ai = sAI::get();
    if (!ai) return nullptr;
    cAIPathFinding* finder = ai->findPathFinding(nullptr);
    if (!finder) {
      finder = new cAIPathFinding("PATH_FINDING");
      ai->appendModule(finder);
    }
    rNavigationMesh* mesh = pathtestworld::makeCells({{0, 0}, {100, 0}});
    finder->setNavigationMesh(mesh);
    mesh->release();
    return finder;
  }
  static u32 navWord(const cAIPathFinding& finder, u32 face) {
    return static_cast<const cAIPathFinding::Node*>(finder.getGraphNode(face)->mpObject)->mpAttribute[0];
  }
  // One push-out sphere (the shape the marking reads) at `at` on an object.
  static void addNavShape(uObjModel& o, const ZeVector3& at) {
    ASSERT_TRUE(o.mObjAdj.setup(&o, 1));
    cObjAdj::Node* node = o.mObjAdj.addNode(cObjAdj::Node::kTypeFixed, 5, cNoxTree::kShapeSphere);
    ASSERT_NE(node, nullptr);
    node->setOffset(0, at);
    node->mRadius = node->mRadiusBase = 20.0f;
    node->mEntry = true;
    node->update();
  }
  // Stage 105's locked door #3 and a linked door, each over its own cell of
  // a fresh navigation mesh (faces 0-1 and 2-3).
  struct LockedPair {
    cAIPathFinding* mpNav;
    tuStoryDoor* mpDoor;
    tuStoryDoor* mpLinked;
  };
  LockedPair lockedPairOverNav(s32 linkedSet) {
    LockedPair pair{navCells(), object<tuStoryDoor>(aS105::kLockedDoorSet), object<tuStoryDoor>(linkedSet)};
    pair.mpDoor->mpLinkedDoor = pair.mpLinked;
    addNavShape(*pair.mpDoor, ZeVector3(50, 0, 50));
    addNavShape(*pair.mpLinked, ZeVector3(150, 0, 50));
    return pair;
  }
  std::vector<std::unique_ptr<rCollision>> mMeshes;
  std::vector<uIdCockpit00*> mCockpits;
};

using StoryScripts = StoryWorld;

TEST_F(StoryScripts, StageOneOFourTouchesTheGateOnlyFromItsProgressAndOutsideTheEventStop) {
  struct Case {
    s32 mProgress;
    bool mbEventStop;
    u8 mSub;
    bool mbOpened;  // script bit and action (3, 1)
    u8 mStep;
  };
  const Case cases[] = {
      {2218, false, 2, false, 1},  // below its progress the step just ends
      {2219, true, 2, false, 0},   // the event stop holds the step
      {2219, false, 1, false, 1},  // a gate not ready yet is left alone
      {2219, false, 2, true, 1},
      {9000, false, 2, true, 1},
  };
  for (const Case& c : cases) {
    tuStoryGate* gate = object<tuStoryGate>(aS104::kGateSet);
    gate->setRoutine(uObjModel::kRoutineMain, c.mSub);
    setProgress(c.mProgress);
    mainState().setStopFlagWord(c.mbEventStop ? aStageScript::kEventStopBit : 0, cNoxMainState::kStopEvent);
    mainState().updateStopAndScriptFlags();
    aS104 stage;
    stage.update();
    stage.update();
    EXPECT_EQ(gate->isScriptBit(), c.mbOpened) << c.mProgress << " " << c.mbEventStop << " " << int(c.mSub);
    EXPECT_EQ(gate->mRequests.size(), c.mbOpened ? 1u : 0u) << "once at most";
    if (c.mbOpened) {
      EXPECT_EQ(gate->mRequests[0], (std::array<s32, 2>{3, 1}));
    }
    EXPECT_EQ(stage.mStep[0], c.mStep);
    stage.end();
    killObject(gate);
  }
  mainState().setStopFlagWord(0, cNoxMainState::kStopEvent);
  mainState().updateStopAndScriptFlags();
}

TEST_F(StoryScripts, SceneEightOOneOpensTheGateOnceItIsReady) {
  aS801 stage;
  stage.mStep[0] = 2;
  tuStoryGate* gate = nullptr;
  const std::vector<Row> rows = {
      {1, [&] {
         EXPECT_EQ(stage.mStep[0], 2u) << "no gate";
         gate = object<tuStoryGate>(aS801::kGateSet);
         gate->setRoutine(uObjModel::kRoutineMain, 1);
       }},
      {2, [&] {
         EXPECT_EQ(stage.mStep[0], 2u) << "not ready";
         gate->setRoutine(uObjModel::kRoutineMain, uOmCoopGate::kSubReady);
         gate->setPlayerBit(1);
       }},
  };
  run(stage, rows, 6);
  EXPECT_EQ(mLog, (std::vector<std::string>{"2: action tuStoryGate #164 3/1"})) << "once, the frame it is ready";
  EXPECT_EQ(stage.mStep[0], 3u);
  EXPECT_EQ(gate->mPlayerMask, 0x12) << "bit 4 joins the engaged player";
  stage.end();
}

TEST_F(StoryScripts, StageOneOFourCameraPositionIsItsOffsetInPlayerZerosFrame) {
  aS104 stage;
  ZePropertyList list;
  stage.registerProperties(&list);
  struct Default {
    const char* mName;
    f32 mValue;
  };
  for (const Default& d : {Default{"TestTruckSpeed", 0.8f}, Default{"TestTruckEvent", 3.0f}}) {
    ZeProperty* property = list.findByName(d.mName);
    ASSERT_NE(property, nullptr) << d.mName;
    EXPECT_FLOAT_EQ(property->getF32(), d.mValue) << d.mName;
  }
  for (const char* name : {"TruckLife", "DriverLife", "CameraPos", "CameraOffSet"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
  EXPECT_EQ(stage.mTruckLife, 10000);
  EXPECT_EQ(stage.mDriverLife, 500);

  // Without player 0 the position is the offset.
  ZeVector3 pos;
  EXPECT_EQ(*stage.getCameraPos(&pos), ZeVector3(0, 500, -700));
  // Player 0 turned a quarter about y and standing at (100, 0, 200).
  uPlayer* p0 = player(0);
  ASSERT_NE(p0, nullptr);
  p0->mWorldMat = ZeMatrix::rotationY(1.5707963f);
  p0->mWorldMat[3] = ZeVector4(100, 0, 200, 1);
  const ZeVector3 expect = p0->mWorldMat.transformPoint(ZeVector3(0, 500, -700));
  stage.getCameraPos(&pos);
  EXPECT_NEAR(pos.x, expect.x, 1e-3f);
  EXPECT_NEAR(pos.z, expect.z, 1e-3f);
  EXPECT_GT(std::fabs(pos.x - 0.0f), 100.0f) << "the turn moved it";
  // A write goes back through the inverse: the same point reads back.
  stage.setCameraPos(ZeVector3(300, 40, -50));
  stage.getCameraPos(&pos);
  EXPECT_NEAR(pos.x, 300.0f, 1e-2f);
  EXPECT_NEAR(pos.y, 40.0f, 1e-2f);
  EXPECT_NEAR(pos.z, -50.0f, 1e-2f);
  // A flat matrix has no inverse: the identity stands in.
  ZeMatrix flat;
  flat[1] = ZeVector4(0, 0, 0, 0);
  flat[3] = ZeVector4(5, 6, 7, 1);
  EXPECT_EQ(aS104::untransformPoint(flat, ZeVector3(1, 2, 3)), ZeVector3(1, 2, 3));
  // A scaled, moved frame: p x inverse(m) x m is p again.
  ZeMatrix scaled = ZeMatrix::rotationY(0.5f);
  for (int r = 0; r < 3; ++r) scaled[r] = ZeVector4(scaled[r].x * 2, scaled[r].y * 2, scaled[r].z * 2, 0);
  scaled[3] = ZeVector4(-40, 10, 3, 1);
  const ZeVector3 back = scaled.transformPoint(aS104::untransformPoint(scaled, ZeVector3(7, -8, 9)));
  EXPECT_NEAR(back.x, 7.0f, 1e-4f);
  EXPECT_NEAR(back.y, -8.0f, 1e-4f);
  EXPECT_NEAR(back.z, 9.0f, 1e-4f);
}

TEST_F(StoryScripts, StageOneOFourStartSwitchesItsPartsAndShowsTheSkidMarkModel) {
  aS104 stage;
  addCollision(stage, {1, 16}, {1});
  rModel skid, other;
  std::strcpy(skid.mPath, "effect\\mod\\004c\\md004c");
  std::strcpy(other.mPath, "effect\\mod\\004c\\md004d");
  skid.mPartNum = other.mPartNum = 3;
  uModel* models[2] = {new uModel, new uModel};
  models[0]->mpModel = &skid;
  models[1]->mpModel = &other;
  for (uModel* model : models) {
    model->setAllPartsDisp(false);
    ASSERT_TRUE(sUnit::get()->addUnit(aS104::kEffectLine, model));
  }
  mainState().mSystemFlag = 0x400;
  stage.start();
  EXPECT_EQ(stage.getCollisionPartEnable(0, 16), 1) << "the storage system works";
  mainState().mSystemFlag = 0;
  stage.start();
  EXPECT_EQ(stage.getCollisionPartEnable(0, 16), 0);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 1), 1);
  EXPECT_EQ(stage.getCollisionPartEnable(1, 1), 0);
  for (u32 part = 0; part < 3; ++part) {
    EXPECT_TRUE(models[0]->getPartDisp(part)) << part;
    EXPECT_FALSE(models[1]->getPartDisp(part)) << "another model " << part;
  }
  EXPECT_FALSE(models[0]->getPartDisp(3)) << "past the model's parts";
  for (uModel* model : models) {
    model->mpModel = nullptr;
    model->kill();
  }
  stage.end();
}

TEST_F(StoryScripts, StageOneOFourHandsTheRunOverPlayersCameraToEveryView) {
  aS104 stage;
  stage.mStep[0] = 1;
  mainState().clearGameFlag(aS104::kSceneFlag);
  uPlayer* p1 = player(1);
  ASSERT_NE(p1, nullptr);
  auto* camera = new uCameraCtrl;
  ASSERT_TRUE(sUnit::get()->addUnit(8, camera));
  p1->mpCameraCtrl = camera;
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  const s32 stack = cameras->getCamStack();
  const std::vector<Row> rows = {
      {1, [&] {
         EXPECT_EQ(stage.mStep[1], 0u) << "flag 64 first";
         mainState().setGameFlag(aS104::kSceneFlag);
       }},
      {2, [&] { EXPECT_EQ(stage.mStep[1], 1u); }},
      {3, [&] {
         EXPECT_EQ(stage.mStep[1], 1u) << "no one is run over";
         ASSERT_TRUE(p1->setEventAction(new cActRanOver, nullptr));
         p1->mpCameraCtrl = nullptr;
       }},
      {4, [&] {
         EXPECT_EQ(stage.mStep[1], 1u) << "a player without a camera is passed over";
         p1->mpCameraCtrl = camera;
       }},
  };
  run(stage, rows, 7);
  // The views are saved once, by the frame that found the camera.
  EXPECT_EQ(mLog, (std::vector<std::string>{"4: camera stack " + std::to_string(stack + 1)}));
  EXPECT_EQ(stage.mStep[1], 2u);
  cameras->popViewState();
  stage.end();
}

TEST_F(StoryScripts, StageOneOFiveLocksItsDoorByProgressWithTheLinkedDoor) {
  struct Case {
    s32 mProgress;
    u32 mWord;
    bool mbFlag;
  };
  for (const Case& c : {Case{2428, aS105::kLockedWord, false}, Case{2429, aS105::kUnlockedWord, true}}) {
    mainState().clearGameFlag(aS105::kUnlockFlag);
    setProgress(c.mProgress);
    const LockedPair pair = lockedPairOverNav(99);
    ASSERT_NE(pair.mpNav, nullptr);
    cAIPathFinding* nav = pair.mpNav;
    tuStoryDoor* door = pair.mpDoor;
    tuStoryDoor* linked = pair.mpLinked;
    aS105 stage;
    stage.start();
    EXPECT_EQ(door->mLockWord, c.mWord) << c.mProgress;
    EXPECT_EQ(linked->mLockWord, c.mWord) << c.mProgress;
    EXPECT_EQ(mainState().checkGameFlag(aS105::kUnlockFlag), c.mbFlag) << c.mProgress;
    // A game resumed past the unlock has the way under both doors open.
    EXPECT_EQ(navWord(*nav, 0), c.mbFlag ? 0x11u : 0x10u) << c.mProgress;
    EXPECT_EQ(navWord(*nav, 2), c.mbFlag ? 0x13u : 0x12u) << c.mProgress;
    stage.end();
    door->mpLinkedDoor = nullptr;
    door->kill();
    linked->kill();
    sUnit::get()->move();
    sUnit::get()->move();
  }
}

TEST_F(StoryScripts, StageOneOFiveOpensTheChaseDoorsOnceAndMarksTheUnlockedDoorOnce) {
  aS105 stage;
  stage.mStep[0] = 1;
  tuStoryDoor* door = object<tuStoryDoor>(aS105::kSwingDoorSet);
  tuStoryDoor* linked = object<tuStoryDoor>(98);
  door->mpLinkedDoor = linked;
  // The door faces +z at the origin: the chase point (z -2518) is behind it.
  // The linked door faces +z too but stands behind the point, so the point
  // is in front of it.
  linked->mPos = ZeVector3(9433, 0, -5000);
  linked->updateLocalMatrix();
  linked->updateWorldMatrix();
  door->updateLocalMatrix();
  door->updateWorldMatrix();
  const LockedPair locked = lockedPairOverNav(97);
  ASSERT_NE(locked.mpNav, nullptr);
  cAIPathFinding* nav = locked.mpNav;

  mainState().clearGameFlag(aS105::kUnlockFlag);
  setProgress(2428);
  stage.update();
  EXPECT_EQ(navWord(*nav, 0), 0x10u) << "still locked";
  setProgress(2429);
  stage.update();
  EXPECT_TRUE(mainState().checkGameFlag(aS105::kUnlockFlag)) << "the unlock mark sets flag 64";
  EXPECT_EQ(navWord(*nav, 0), 0x11u) << "under the door";
  EXPECT_EQ(navWord(*nav, 2), 0x13u) << "under the linked door";
  // Marked once: with flag 64 up the faces are not marked again.
  static_cast<cAIPathFinding::Node*>(nav->getGraphNode(0)->mpObject)->mpAttribute[0] = 0x10;
  stage.update();
  EXPECT_EQ(navWord(*nav, 0), 0x10u) << "once";
  EXPECT_EQ(stage.mStep[0], 1u);
  EXPECT_TRUE(door->mRequests.empty()) << "the chase doors wait for 2440";
  setProgress(2440);
  stage.update();
  EXPECT_EQ(stage.mStep[0], 2u);
  const std::vector<std::array<s32, 2>> opened{{2, 1}};
  EXPECT_EQ(door->mRequests, opened);
  EXPECT_EQ(linked->mRequests, opened);
  EXPECT_EQ(door->mDoorSide, 1u) << "the point is behind the door";
  EXPECT_EQ(linked->mDoorSide, 0u) << "and in front of the linked door";
  stage.update();
  EXPECT_EQ(door->mRequests, opened) << "once";
  locked.mpDoor->mpLinkedDoor = nullptr;
  stage.end();
}

TEST_F(StoryScripts, StageOneOFiveChecksOpenTheWallAfterTheBombAndSoundTheWindowOnce) {
  aS105* running = jumpTo<aS105>();
  ASSERT_NE(running, nullptr);
  aS105& stage = *running;
  addCollision(stage, {0, 1}, {1});
  EXPECT_EQ(aStageScript::registerCheck(nullptr, nullptr, nullptr), nullptr) << "a null check is refused";
  std::unique_ptr<cScenarioArg> wall(cScenarioArg::initForStage(cScenarioArg::operatorNew(0)));
  std::unique_ptr<cScenarioArg> glass(cScenarioArg::initForStage(cScenarioArg::operatorNew(0)));
  // The wall part goes off at the first call and stays off until the bomb goes.
  EXPECT_EQ(aS105::checkBombWall(wall.get()), 0);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 0), 0);
  uOm0933* bomb = object<uOm0933>(aS105::kBombSet);
  EXPECT_EQ(aS105::checkBombWall(wall.get()), 0);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 0), 0) << "not exploded";
  bomb->mbExploded = 1;
  EXPECT_EQ(aS105::checkBombWall(wall.get()), 0);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 0), 1);
  EXPECT_EQ(stage.getCollisionPartEnable(0, 1), 1) << "only part 0";

  tStoryGenerator generator;
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  sound->mpSeGenerator = &generator;
  uOmWindow* window = object<uOmWindow>(aS105::kWindowSet);
  EXPECT_EQ(aS105::checkWindow(glass.get()), 0);
  EXPECT_TRUE(generator.mTriggers.empty());
  window->setBrokenMark();
  for (int n = 0; n < 3; ++n) EXPECT_EQ(aS105::checkWindow(glass.get()), 0);
  EXPECT_EQ(generator.mTriggers, (std::vector<std::array<s32, 2>>{{3, 0}}));
  sound->mpSeGenerator = nullptr;
  stage.end();  // the running stage lets go of the test meshes
}

TEST_F(StoryScripts, StageOneOFiveSeatsTheRidersOnlyWhenAllFiveAreThere) {
  aS105 stage;
  // The event stop holds the checks' registration (step byte 0), never the riders.
  mainState().setStopFlagWord(aStageScript::kEventStopBit, cNoxMainState::kStopEvent);
  mainState().updateStopAndScriptFlags();
  uEnemy* riders[4] = {};
  for (s32 n = 0; n < 3; ++n) riders[n] = enemy(7, 4 + n);
  uObjModel* bed = object<tuStoryGlass>(0, aS105::kBedRoomA, aS105::kBedRoomB);
  stage.update();
  EXPECT_EQ(stage.mStep[1], 0u);
  EXPECT_EQ(riders[0]->getParent(), nullptr) << "rider #7 is missing";
  riders[3] = enemy(7, 7);
  stage.update();
  EXPECT_EQ(stage.mStep[1], 1u);
  EXPECT_EQ(stage.mStep[0], 0u) << "the registration still waits";
  mainState().setStopFlagWord(0, cNoxMainState::kStopEvent);
  mainState().updateStopAndScriptFlags();
  stage.update();
  EXPECT_EQ(stage.mStep[0], 1u);
  for (uEnemy* rider : riders) {
    EXPECT_EQ(rider->getParent(), bed);
    EXPECT_EQ(rider->mParentNo, 0);
  }
  for (uEnemy* rider : riders) rider->setParent(nullptr, -1);
  stage.end();
}

TEST_F(StoryScripts, StageOneOFiveEventTaskTellsItsStarterAloneOrEveryone) {
  aS105 stage;
  for (s32 slot = 0; slot < 4; ++slot) ASSERT_NE(player(slot), nullptr);
  struct Case {
    u32 mStarter;
    std::array<u32, 4> mShown;
  };
  for (const Case& c : {Case{2, {0, 0, 1, 0}}, Case{7, {1, 1, 1, 1}}}) {
    for (uIdCockpit00* cockpit : mCockpits) cockpit->mNoticeShown = 0;
    EXPECT_TRUE(stage.eventTask(c.mStarter, 3, 0, 2.0f, 0.0f));
    for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(mCockpits[slot]->mNoticeShown, c.mShown[slot]) << c.mStarter;
  }
  EXPECT_TRUE(stage.checkEventTask(0, 0, 0, 0.0f, 0.0f));
  stage.end();
}

// Stage 114's notice task: a starter above 3 names every slot, F0 = 0 gives
// ten seconds; a missing player 1 leaves player 0 served and answers false.
TEST_F(StoryScripts, StageOneFourteenNoticeTaskServesEverySlotUntilOneIsMissing) {
  aS114 stage;
  ASSERT_NE(player(0), nullptr);
  EXPECT_FALSE(stage.eventTask(7, 2, 0, 0.0f, 0.0f));
  EXPECT_EQ(mCockpits[0]->mNoticeShown, 1u);
  EXPECT_EQ(mCockpits[0]->mNoticeNo, 2);
  EXPECT_FLOAT_EQ(mCockpits[0]->mNoticeDuration, 10.0f * 30.0f);
  EXPECT_EQ(stage.mNoticeNo[0], 2u);
  EXPECT_FLOAT_EQ(stage.mNoticeSec[0], 10.0f);
  EXPECT_EQ(stage.mNoticeNo[1], 0u);
  for (s32 slot = 1; slot < 4; ++slot) ASSERT_NE(player(slot), nullptr);
  struct Case {
    u32 mStarter;
    f32 mSeconds;
    std::array<u32, 4> mShown;
  };
  for (const Case& c : {Case{1, 4.0f, {0, 1, 0, 0}}, Case{7, -1.0f, {1, 1, 1, 1}}}) {
    for (uIdCockpit00* cockpit : mCockpits) cockpit->mNoticeShown = 0;
    EXPECT_TRUE(stage.eventTask(c.mStarter, 3, 0, c.mSeconds, 0.0f)) << c.mStarter;
    for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(mCockpits[slot]->mNoticeShown, c.mShown[slot]) << c.mStarter;
  }
  EXPECT_FLOAT_EQ(stage.mNoticeSec[1], 10.0f) << "the last call's seconds";
  EXPECT_TRUE(stage.checkEventTask(0, 0, 0, 0.0f, 0.0f));
  stage.end();
}

TEST_F(StoryScripts, StageOneOSevenRaisesAboveOneFiftyAndLowersAtIt) {
  aS107 stage;
  addCollision(stage, {1}, {1});
  uOmElevator* elevator = object<uOm08b1>(aS107::kElevatorSet);
  elevator->mbOpenEffect = 1;
  uOmCrank* crankA = object<uOm0872>(aS107::kCrankASet);
  uOmCrank* crankB = object<uOm0872>(aS107::kCrankBSet);
  uOmFollow* follower = object<uOm0875>(aS107::kFollowerSet);
  uOmFollow* needles[3] = {};
  for (s32 n = 0; n < 3; ++n) needles[n] = object<uOm08a7>(aS107::kNeedleSet + n);
  mainState().setGameFlag(aS107::kGateFlag);
  stage.start();
  EXPECT_EQ(elevator->mbScript, 1u);
  EXPECT_EQ(elevator->mbOpenEffect, 0) << "move effect 0: the open effect is off";
  EXPECT_FALSE(mainState().checkGameFlag(aS107::kGateFlag));
  EXPECT_FLOAT_EQ(needles[0]->mMax, -10.0f * aS107::kPi);
  EXPECT_FLOAT_EQ(needles[1]->mMax, -10.0f * aS107::kPi);
  EXPECT_FLOAT_EQ(needles[2]->mMax, 10.0f * aS107::kPi);

  struct Frame {
    f32 mA, mB;
    bool mbRaised;
  };
  const Frame frames[] = {
      {100, 50, false},   // exactly 150: not above it
      {100, 50.5f, true}, // above: raised
      {120, 40, true},    // 160 stays raised
      {100, 50, false},   // exactly 150 again lowers
      {0, 0, false},
  };
  // The stage feeds the cranks' percentages into the follower's first two
  // entries and reads its travel; the follower's own action is not run
  // here, so its current percentage is set as it would follow (a follower
  // of 200 at 75 percent travels 150).
  crankA->mMaxVol = crankB->mMaxVol = 200.0f;
  follower->mMax = 200.0f;
  for (const Frame& f : frames) {
    crankA->mVol = f.mA;
    crankB->mVol = f.mB;
    follower->mCurrent = (f.mA + f.mB) / 2.0f;
    crankA->setVolDisp(f.mA / 10.0f);
    crankB->setVolDisp(f.mB / 10.0f);
    stage.update();
    EXPECT_EQ(stage.isRaised(), f.mbRaised) << f.mA << "+" << f.mB;
    EXPECT_EQ(mainState().checkGameFlag(aS107::kGateFlag), f.mbRaised) << f.mA << "+" << f.mB;
    EXPECT_EQ(stage.getCollisionPartEnable(0, aS107::kGatePart), f.mbRaised ? 0 : 1) << f.mA << "+" << f.mB;
    EXPECT_FLOAT_EQ(follower->mVol[0], f.mA / 2.0f);
    EXPECT_FLOAT_EQ(follower->mVol[1], f.mB / 2.0f);
    EXPECT_EQ(needles[0]->mVol[0], f.mA / 10.0f);
    EXPECT_EQ(needles[1]->mVol[0], f.mA / 10.0f);
    EXPECT_EQ(needles[2]->mVol[0], f.mB / 10.0f);
  }
  // Without crank B the stage holds still.
  killObject(crankB);
  crankA->mVol = 500;
  stage.update();
  EXPECT_FALSE(stage.isRaised());
  EXPECT_EQ(follower->mVol[0], 0.0f);
  stage.end();
}

// The value watch puffs steam when the follower's value moves, then rests
// 10 frames; state 2 arms the follower's attack nodes, state 3 bursts every
// frame it holds.
TEST_F(StoryScripts, StageOneOSevenPuffsSteamOnValueChangesAndArmsOrBurstsByState) {
  const sNoxEffect::EffectKey steam = effecttest::keyOf(1, 0, 107, aS107::kSteamEffect);
  const sNoxEffect::EffectKey burst = effecttest::keyOf(1, 0, 107, aS107::kBurstEffect);
  effecttest::addListUnderRoot(steam);
  effecttest::addListUnderRoot(burst);
  const auto pathOf = [](const sNoxEffect::EffectKey& key) {
    ZeString path;
    sNoxEffect::makeEffectPath(path, key);
    return std::string(path.getText());
  };
  aS107 stage;
  object<uOm0872>(aS107::kCrankASet);
  object<uOm0872>(aS107::kCrankBSet);
  uOmFollow* follower = object<uOm0875>(aS107::kFollowerSet);
  ASSERT_TRUE(follower->mHit.setup(follower, 1, true));
  cHit::Node* attack = follower->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere);
  ASSERT_NE(attack, nullptr);
  stage.start();
  // The follower's value and state, frame by frame: still at 0 on frame 0;
  // a move to 5 on frame 1, then a move every frame of the 10-frame rest
  // (2-11); 20 on frame 12, after the rest; armed and still from 13; the
  // burst state on 24 and 25.
  const auto set = [&](f32 value, s32 state) {
    return [=] {
      // The stage writes entries 0 and 1 from the idle cranks every
      // frame; entry 2 carries the progress the watch reads.
      follower->mVol[2] = value;
      follower->mState = u8(state);
    };
  };
  std::vector<Row> rows = {{0, set(0, 0)}, {1, set(5, 0)}};
  for (s32 f = 2; f <= 11; ++f) rows.push_back({f, set(f32(4 + f), 0)});
  rows.push_back({12, set(20, 0)});
  rows.push_back({13, [&] { EXPECT_FALSE(attack->mEntry) << "unarmed below state 2"; }});
  rows.push_back({13, set(20, 2)});
  rows.push_back({24, [&] { EXPECT_TRUE(attack->mEntry) << "armed from state 2 on"; }});
  rows.push_back({24, set(20, 3)});
  run(stage, rows, 26);
  const std::string puff = "effect " + pathOf(steam) + " +1", bang = "effect " + pathOf(burst) + " +1";
  EXPECT_EQ(mLog, (std::vector<std::string>{"1: " + puff, "12: " + puff, "24: " + bang, "25: " + bang}));
  EXPECT_TRUE(attack->mEntry);
  EXPECT_EQ(attack->mAttackMask, aS107::kAttackMask);
  EXPECT_EQ(attack->getHitParamId(), aS107::kAttackParam);
  stage.end();
}

// The log's own effect watch: a frame in which one effect of a list ends
// and another of the same list starts still notes the new one, and what a
// stimulus starts (an effect, a sound trigger) is not the stage's.
struct tLogEffectStage : aStageShell {
  tLogEffectStage() : aStageShell(107) {}
  void update() override {
    if (mbSwap)
      if (sNoxEffect* effects = sNoxEffect::get())
        if (uNoxEffect* old = effects->getEffectTop()) effects->killOwnerEffect(old->mHandle);
    if (mbSpawn) aStageScript::spawnStageEffect(107, aS107::kSteamEffect);
    mbSwap = mbSpawn = false;
  }
  bool mbSwap = false, mbSpawn = false;
};

TEST_F(StoryScripts, TheLogNotesAnEffectThatStartsAsAnotherOfItsListEnds) {
  const sNoxEffect::EffectKey steam = effecttest::keyOf(1, 0, 107, aS107::kSteamEffect);
  effecttest::addListUnderRoot(steam);
  ZeString path;
  sNoxEffect::makeEffectPath(path, steam);
  const std::string puff = "effect " + std::string(path.getText()) + " +1";
  tLogEffectStage stage;
  const std::vector<Row> rows = {
      {1, [&] { stage.mbSpawn = true; }},
      {2, [&] { stage.mbSwap = stage.mbSpawn = true; }},
      {3, [] { aStageScript::spawnStageEffect(107, aS107::kSteamEffect); }},
      {3, [] { sNoxSound::get()->mpSeGenerator->trigger(7, 1); }},
  };
  run(stage, rows, 4);
  ASSERT_NE(sNoxEffect::get()->getEffectTop(), nullptr);
  EXPECT_EQ(mLog, (std::vector<std::string>{"1: " + puff, "2: " + puff}));
}

TEST_F(StoryScripts, StageOneOEightSetsUpItsGunFromItsProgress) {
  aS108 stage;
  setProgress(3319);
  for (int n = 0; n < 3; ++n) stage.update();
  EXPECT_EQ(stage.mStep[4], 0u);
  setProgress(3320);
  stage.update();
  EXPECT_EQ(stage.mStep[4], 1u);
  stage.update();
  EXPECT_EQ(stage.mStep[4], 2u);
  uWp2f* gun = nullptr;
  sUnit::MoveLine* line = sUnit::get()->getLine(aS108::kGunLine);
  for (u32 n = 0; line && n < line->getUnitNum() && !gun; ++n)
    gun = line->getUnit(n) ? line->getUnit(n)->castTo<uWp2f>() : nullptr;
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->mPos, aS108::kGunPos);
  EXPECT_NEAR(gun->getAngle().y, aS108::kPi / 3.0f, 1e-5f);
  EXPECT_NEAR(gun->mLimitAngle.y, aS108::kPi / 3.0f, 1e-5f);
  EXPECT_NEAR(gun->mLimitRange, 2.0f * aS108::kPi / 3.0f, 1e-5f);
  stage.end();
}

// Stage 500 hands the crane its containers once both are placed, and asks
// the waiting crane for its set-up 4.5 s after that, at progress 10250
// only, once.
TEST_F(StoryScripts, StageFiveHundredGivesTheCraneItsContainersAndAsksForTheSetUpAtItsProgressOnce) {
  aS500 stage;
  auto* crane = object<tuDockCrane>(aS500::kCraneSet);
  auto* first = object<uOm0926_Container>(aS500::kContainerSet[0]);
  setProgress(s32(aS500::kSetUpProgress));
  stage.updateCrane(10.0f);
  EXPECT_EQ(crane->getContainer(1), nullptr) << "given container 1 without container 2";
  auto* second = object<uOm0926_Container>(aS500::kContainerSet[1]);
  stage.updateCrane(1.0f);
  EXPECT_EQ(crane->getContainer(1), first);
  EXPECT_EQ(crane->getContainer(2), second);
  stage.updateCrane(3.0f);
  EXPECT_TRUE(crane->mRequests.empty()) << "asked 4 s in";
  stage.updateCrane(0.5f);
  ASSERT_EQ(crane->mRequests.size(), 1u);
  EXPECT_EQ(crane->mRequests[0], (std::array<s32, 2>{uOm0927_Crane::kActMoveInit, 1}));
  stage.updateCrane(10.0f);
  EXPECT_EQ(crane->mRequests.size(), 1u) << "asked twice";
  // At another progress the set-up is never asked for.
  aS500 later;
  setProgress(s32(aS500::kSetUpProgress) + 10);
  for (int n = 0; n < 3; ++n) later.updateCrane(5.0f);
  EXPECT_EQ(crane->mRequests.size(), 1u);
}

TEST_F(StoryScripts, StageOneOEightBuildingsStandInForTheirPartsAndWindowPairsPlayOnce) {
  aS108* running = jumpTo<aS108>();
  ASSERT_NE(running, nullptr);
  aS108& stage = *running;
  addCollision(stage, {2, 3, 4, 5}, {2, 3, 4, 5});
  uOm089d* building = object<uOm089d>(84);  // key 5; the others are missing
  std::unique_ptr<cScenarioArg> parts(cScenarioArg::initForStage(cScenarioArg::operatorNew(0)));
  EXPECT_EQ(aS108::checkBuildings(parts.get()), 0);
  for (s32 slot : {0, 1}) {
    EXPECT_EQ(stage.getCollisionPartEnable(slot, 5), 1) << "the building stands";
    for (u32 key : {4u, 3u, 2u}) EXPECT_EQ(stage.getCollisionPartEnable(slot, key), 0) << slot << " " << key;
  }
  EXPECT_EQ(building->mCollisionKey[0], 5u);
  EXPECT_EQ(building->mCollisionKey[1], 5u);
  stage.setCollisionPartEnable(0, 5, false);
  aS108::checkBuildings(parts.get());
  EXPECT_EQ(stage.getCollisionPartEnable(0, 5), 0) << "once";

  // A window argument without room for its done bytes is left alone.
  std::unique_ptr<cScenarioArg> small(cScenarioArg::initForStage(cScenarioArg::operatorNew(0)));
  EXPECT_EQ(aS108::checkWindows(small.get()), 0);
  EXPECT_EQ(small->mStep, 0u);
  std::unique_ptr<cScenarioArg> windows(cScenarioArg::initForStage(cScenarioArg::operatorNew(8)));
  u8* done = static_cast<u8*>(windows->getStageWords());
  std::memset(done, 1, 8);  // the first call clears them
  tuStoryGlass* glass = object<tuStoryGlass>(aS108::kGlassSet);
  EXPECT_EQ(aS108::checkWindows(windows.get()), 0);
  EXPECT_EQ(glass->mRequests, (std::vector<std::array<s32, 2>>{{2, 1}}));
  for (s32 n = 0; n < 8; ++n) EXPECT_EQ(done[n], 0u);
  uOmWindow* second = object<uOmWindow>(14);  // pair 1's second window
  object<uOmWindow>(11);
  aS108::checkWindows(windows.get());
  EXPECT_EQ(done[1], 0u);
  second->setBrokenMark();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  const u32 played = sound->mSeRequestNum;
  aS108::checkWindows(windows.get());
  aS108::checkWindows(windows.get());
  EXPECT_EQ(sound->mSeRequestNum, played + 1) << "pair 1 plays once";
  EXPECT_EQ(sound->mLastSe.mRequest, 32) << "pair 1's request";
  const std::array<u8, 8> want{0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(done, want.data(), 8), 0);
  EXPECT_EQ(glass->mRequests.size(), 1u);
  stage.end();  // the running stage lets go of the test meshes
}

// The box: set up once found; at its rectangle's edge the effect, its event
// motion and its push-out asleep; hidden once the motion has stopped.
TEST_F(StoryScripts, StageOneOEightsBoxPlaysItsMotionAtTheRangesEndAndGoes) {
  const sNoxEffect::EffectKey puff = effecttest::keyOf(1, 0, 108, aS108::kBoxEffect);
  effecttest::addListUnderRoot(puff);
  aS108 stage;
  stage.mStep[4] = 2;
  stage.mStep[0] = 3;
  stage.update();
  EXPECT_EQ(stage.mStep[1], 0u) << "waits for the box";
  uOmCoopBox* box = object<uOm00031mBox>(aS108::kBoxSet);
  stage.update();
  EXPECT_EQ(stage.mStep[1], 1u);
  EXPECT_EQ(box->mUseMode, aS108::kBoxUseMode);
  EXPECT_EQ(box->mRangeMin[0], -7504);
  EXPECT_EQ(box->mRangeMax[1], -11430);
  EXPECT_EQ(box->mbScrAdjOn, 0);
  stage.update();
  EXPECT_EQ(stage.mStep[1], 1u) << "not at the edge yet";
  EXPECT_TRUE(effecttest::listedOf(puff).empty());
  box->mShared[0] |= uOmCoopBox::kSharedRangeEnd;
  stage.update();
  EXPECT_EQ(stage.mStep[1], 2u);
  EXPECT_EQ(effecttest::listedOf(puff).size(), 1u);
  EXPECT_TRUE(box->mObjAdj.isAllSkip());
  const auto* motion = box->mEventAction.get() ? box->mEventAction.get()->castTo<cSubAction::Motion>() : nullptr;
  ASSERT_NE(motion, nullptr) << "the event action";
  EXPECT_EQ(motion->mMotionNo, aS108::kBoxMotion);
  EXPECT_EQ(motion->mBlend, 0.0f);
  EXPECT_EQ(motion->mAttributes, aS108::kBoxMotionAttributes);
  // The box has no model here: its layer 0 plays nothing, which counts as stopped.
  stage.update();
  EXPECT_EQ(stage.mStep[1], 3u);
  EXPECT_FALSE(box->mFlags & cUnit::kFlagTrans) << "hidden";
  stage.end();
}

TEST_F(StoryScripts, StageOneOEightResetsItsJokeAfterTheFlagStep) {
  aS108 stage;
  stage.mStep[4] = 2;
  stage.mStep[0] = 3;
  uOmJoke* joke = object<uOm091e>(aS108::kJokeSet);
  // Performed once, its prompts disabled: the reset makes it fresh.
  joke->setJokeState(1);
  joke->mbPromptsEnabled = 0;
  mainState().clearGameFlag(aS108::kSyncFlag);
  stage.update();
  EXPECT_EQ(stage.mStep[2], 0u) << "waits for flag 4";
  mainState().setGameFlag(aS108::kSyncFlag);
  stage.update();
  EXPECT_EQ(stage.mStep[2], 1u);
  EXPECT_EQ(joke->getJokeState(), 1);
  stage.update();
  EXPECT_EQ(stage.mStep[2], 2u);
  EXPECT_EQ(joke->getJokeState(), 0);
  EXPECT_EQ(joke->mPrevState, 0);
  EXPECT_EQ(joke->mbPromptsEnabled, 1);
  joke->setJokeState(1);
  stage.update();
  EXPECT_EQ(joke->getJokeState(), 1) << "reset once";
  stage.end();
}

// On the host, inside a game, flag 4 goes out again through the session:
// offline it comes straight back; online the host is the receiver of its own
// request, so it is set here at once and goes on to the guests as game flow.
// A guest leaves its flag alone.
TEST_F(StoryScripts, StageOneOEightHostSendsItsFlagAgainThroughTheGame) {
  sArea* areas = sArea::get();
  ASSERT_NE(areas, nullptr);
  areas->requestJump(&aGame::DTI);
  areas->move();
  ASSERT_NE(sNoxArea::get()->isGameArea(), nullptr);
  cGameSys session;
  sInfoMan::Environment& env = sInfoMan::env();
  cGameSys* const held = env.mpGameSys;
  env.mpGameSys = &session;
  struct Case {
    const char* mName;
    u8 mOnline;
    s32 mMember;  // the host is member 0
    bool mbFlagAfter;
    u32 mGameFlowSent;
  };
  for (const Case& c : {Case{"offline host", 0, 0, true, 0}, Case{"online host", 1, 0, true, 1},
                        Case{"online guest", 1, 1, true, 0}}) {
    nettest::sentLog().forget();
    session.mOnlineSession = c.mOnline;
    session.mMemberIndex = c.mMember;
    session.mHostIndex = 0;
    // Online the flag goes through a session that is up; without one it is
    // made here.
    sNoxNetwork& net = *sNoxNetwork::get();
    if (c.mOnline) {
      ASSERT_TRUE(net.openSession(u8(c.mMember), 0, &nettest::sentLog())) << c.mName;
    }
    aS108 stage;
    stage.mStep[4] = 2;
    stage.mStep[0] = 3;
    mainState().setGameFlag(aS108::kSyncFlag);
    stage.update();
    EXPECT_EQ(stage.mStep[2], 1u) << c.mName;
    EXPECT_EQ(mainState().checkGameFlag(aS108::kSyncFlag), c.mbFlagAfter) << c.mName;
    EXPECT_EQ(nettest::sentLog().gameFlowNum(), c.mGameFlowSent) << c.mName;
    stage.end();
    net.clearSessionState();
  }
  env.mpGameSys = held;
}

}  // namespace

namespace {

// The call-out at the cranks: only a winding player with free hands, and
// not again while the voice still plays.
TEST_F(StoryScripts, StageOneOSevenPlayersCallOutWhileTheyWindWithFreeHands) {
  aS107 stage;
  uOmCrank* crankA = object<uOm0872>(aS107::kCrankASet);
  uOmCrank* crankB = object<uOm0872>(aS107::kCrankBSet);
  object<uOm0875>(aS107::kFollowerSet);
  stage.start();
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  ASSERT_NE(p0, nullptr);
  ASSERT_NE(p1, nullptr);
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  crankA->setUser(0);
  crankB->setUser(1);
  // Action key 16 on key id 30; the keyboard is the input in use.
  constexpr s32 kKeyId = 30;
  sInfoMan::get()->setOption(aS107::kWindKey, kKeyId);
  const s32 windKey = sNoxPad::keyIdToVirtualKey(kKeyId);
  ASSERT_EQ(pads->getInputKind(), sNoxPad::kInputKeyboardMouse);
  struct Case {
    s32 mAction;
    u32 mPad;
    u8 mHold;
    bool mbKeyHeld;
    s32 mControl;
    bool mbCalls;
  };
  const Case cases[] = {
      {1, aS107::kWindPadBit, 0, false, uPlayer::kControlPad, true},
      {0, aS107::kWindPadBit, 0, false, uPlayer::kControlPad, false},  // the crank is not being wound
      {1, 0, 0, false, uPlayer::kControlPad, false},                   // the player does not turn it
      {1, aS107::kWindPadBit, 1, false, uPlayer::kControlPad, false},  // a hold is on
      {1, 0, 0, true, uPlayer::kControlPad, true},                     // the key held down
      {1, 0, 0, true, uPlayer::kControlPad, true},                     // still held the next frame
      {1, 0, 0, true, uPlayer::kControlComputer, false},               // a partner never takes the key
      {1, 0, 0, true, uPlayer::kControlNetwork, false},                // nor a peer's player
  };
  for (const Case& c : cases) {
    crankA->mActionNo = c.mAction;
    crankB->mActionNo = 0;
    pads->mOn[0] = c.mPad;
    pads->setKeyHeld(windKey, c.mbKeyHeld);
    p0->mControlKind = c.mControl;
    p0->mbHold = c.mHold;
    p0->mVoiceWaitCount = 0;
    p0->mVoiceGap = 0.0f;
    p0->mVoiceRecord = uPlayer::VoiceRecord{};
    p0->mPlayVoiceCount = 0;
    p0->mbTalk = 0;
    stage.update();
    EXPECT_EQ(p0->mPlayVoiceCount, c.mbCalls ? 1u : 0u) << c.mAction << " " << c.mPad << " " << int(c.mHold);
    EXPECT_EQ(p0->mbTalk, c.mbCalls ? 1u : 0u);
    // The call-out's wait and the gap given as 0.
    EXPECT_EQ(p0->mVoiceWaitCount, c.mbCalls ? uPlayer::kVoiceWaitCount : 0);
    EXPECT_EQ(p0->mVoiceGap, c.mbCalls ? uPlayer::kVoiceGapDefault : 0.0f);
    if (c.mbCalls) {
      EXPECT_EQ(p0->mPlayVoice.mNo, aS107::kVoiceA);
      EXPECT_EQ(p0->mPlayVoice.mOption, 0);
    }
  }
  pads->setKeyHeld(windKey, false);
  p0->mControlKind = uPlayer::kControlPad;
  // Crank B's player calls its own voice; a voice still playing is not started again.
  crankA->mActionNo = 0;
  crankB->mActionNo = 1;
  pads->mOn[1] = aS107::kWindPadBit;
  stage.update();
  EXPECT_EQ(p1->mPlayVoice.mNo, aS107::kVoiceB);
  EXPECT_EQ(p1->mPlayVoiceCount, 1u);
  p1->mVoiceRecord.mbActive = 1;
  p1->mVoiceRecord.mVoice = aS107::kVoiceB;
  p1->mVoiceRecord.mTime = 0.0f;
  stage.update();
  EXPECT_EQ(p1->mPlayVoiceCount, 1u) << "already speaking it";
  pads->mOn[0] = pads->mOn[1] = 0;
  stage.end();
}

}  // namespace

namespace {

// Stages 105 and 107 put the two stage sounds into sound slots 2 and 3; a
// sound whose file is not there leaves its slot as it was.
TEST_F(StoryScripts, TheDepotStagesFillSoundSlotsTwoAndThreeWithTheSoundsThatAreThere) {
  rSoundRequest written;
  rSoundRequest::Request entry;
  entry.mReqNo = 5;
  written.mRequests.push_back(entry);
  ZeMemoryStream bytes;
  ASSERT_TRUE(written.save(&bytes));
  // Where the manager looks for it, in the engine's separators.
  char file[sResource::kFilePathMax];
  sResource::get()->findFile(&rSoundRequest::DTI, aS105::kSlotSounds[0], file);
  std::string path(file);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(bytes.getBuffer(), 1, size_t(bytes.tell()), out);
  std::fclose(out);

  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  for (u32 slot : {2u, 3u}) sound->setSoundSlot(nullptr, slot);
  aS107 s107;
  s107.setupEnd();
  aS105 s105;
  s105.setupEnd();
  cResource* two = sound->getSoundSlot(2);
  ASSERT_NE(two, nullptr);
  EXPECT_STREQ(two->getPath(), aS105::kSlotSounds[0]);
  EXPECT_EQ(sound->getSoundSlot(3), nullptr) << "its file is not there";
  for (u32 slot : {2u, 3u}) sound->setSoundSlot(nullptr, slot);
}

}  // namespace

namespace {

// The vector getter property lists share: a property read through it hands
// out the member's value, and the getter answers the caller's buffer.
class tVectorOwner : public ZeObject {
public:
  void registerProperties(ZePropertyList* list) override {
    list->addAccessor<&tVectorOwner::getSize>(this, "mSize", ZeProperty::kVector3);
  }
  const ZeVector3* getSize(ZeVector3* out) { return aStageScript::copyVector(mSize, out); }
  ZeVector3 mSize{120.0f, -4.5f, 3e7f};
};

TEST(StageScriptShared, TheSharedVectorGetterCopiesTheRegisteredMember) {
  tVectorOwner owner;
  ZeVector3 buffer(1, 2, 3);
  EXPECT_EQ(owner.getSize(&buffer), &buffer);
  EXPECT_EQ(buffer, owner.mSize);
  ZePropertyList list;
  owner.registerProperties(&list);
  ZeProperty* property = list.findByName("mSize");
  ASSERT_NE(property, nullptr);
  owner.mSize = ZeVector3(-7.0f, 0.25f, 9.0f);
  ZeVector3 read;
  ASSERT_TRUE(property->get(&read));
  EXPECT_EQ(read, ZeVector3(-7.0f, 0.25f, 9.0f));
}

}  // namespace
