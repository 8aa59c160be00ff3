// The common enemy's walks past stage objects: the door, co-op box and ladder
// steps of the obstacle step, the window of a window node, the enemy
// manager's object grant, and the scenario area gates of stage 114.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aS114.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10test {

class Intel10PathObjects : public Intel10Test {
protected:
  // A window with a network entry and its rows (the test tree has no window
  // model to load), `z` ahead of the owner, facing +z: the owner behind it.
  uOm1103* windowAhead(uEm10* owner, f32 z) {
    auto* window = makeSpot<uOm1103>(owner->mPos + ZeVector3(0, 0, z), 0.0f);
    giveWorkId(window);
    window->buildActionTable(window->getActionTable(), window->getActionCount());
    window->requestAction(uOmWindow::kRowWait, uPawn::kNetFlagLocal);
    window->stepAction();
    return window;
  }
  void SetUp() override {
    Intel10Test::SetUp();
    mReq =
        static_cast<DmgRequestEm10*>(sEnemy::get()->create(&DmgRequestEm10::DTI, sEnemy::kMoveLine, true, 1));
    mReq->setState(cUnit::kStateActive);
    place(mReq, {0, 0, 0});
    sEnemy::get()->update();
    mReq->mLife = 100;
    mReqIntel = attach(mReq);
    mReqIntel->setTarget(mWorld.player(0));
    // A navigation grid from the origin to (1600, 1600), its cells found by
    // position, its cost counters sized to it.
    cAIPathFinding* finder = mWorld.loadNavGrid(16, 100.0f, 0);
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(finder->getNavigationMesh()->castTo<rNavigationMesh>()->buildCellTree());
    mCosts = sAI::get()->findNavModule();
    ASSERT_NE(mCosts, nullptr);
    mCosts->refresh();
  }
  // The owner walking (action 2) on ground, touching an object, its next
  // node 500 ahead.
  void walk(s32 action = 2) {
    mReq->mActionNo = -1;
    mReqIntel->mOwnerAction = action;
    mReq->mScrAdj.mHitFlag = 1;
    mReq->mScrAdj.mbSleep = false;
    mReq->mObjAdj.mAdjNum = 1;
    mReqIntel->mThinkEnableFlag = true;
    mReqIntel->mNodePos = mReq->mPos + ZeVector3(0, 0, 500);
  }
  // One frame of the enemy manager's grant step.
  static void grant() { sEnemy::get()->updateObjectGrants(); }
  s32 marks(const ZeVector3& pos) const {
    const s32 face = mCosts->getNodeIndex(pos);
    return face < 0 ? -1 : mCosts->getNodeCount(u32(face), 0);
  }
  // An object at `pos` from the owner.
  template <class T>
  T* object(const ZeVector3& pos, f32 yaw = 0.0f) {
    return makeSpot<T>(mReq->mPos + pos, yaw);
  }
  // Inside a cell of the grid, so that the owner's and the objects' faces differ.
  void offEdges() { place(mReq, {650, 0, 650}); }
  // Each table case in a lane of its own, the earlier objects far behind.
  void nextLane() {
    mLane += 2000.0f;
    place(mReq, {mLane, 0, 0});
  }
  f32 mLane = 0.0f;
  // A stage wall across the owner's way, `z` ahead of it, `height` high and
  // 100 wide, facing both ways.
  void wallAhead(f32 z, f32 height) {
    const f32 x = mReq->mPos.x;
    z += mReq->mPos.z;
    mWorld.addQuad({x - 50, 0, z}, {x - 50, height, z}, {x + 50, height, z}, {x + 50, 0, z});
    mWorld.addQuad({x + 50, 0, z}, {x + 50, height, z}, {x - 50, height, z}, {x - 50, 0, z});
  }
  void killObject(uNoxModel* unit) {
    unit->kill();
    sObjModel::get()->update();
    for (s32 i = 0; i < 2; ++i) sUnit::get()->move();
  }
  // Scenario area-hit list 0 with sphere entries (index, flag word, centre,
  // radius); the entries in between are empty. The scenario owns the list
  // (a stage change frees it), the test the triggers.
  struct Shape {
    u32 n;
    u32 flags;
    ZeVector3 centre;
    f32 radius;
  };
  void setShapes(const std::vector<Shape>& shapes) {
    mTriggers.clear();
    sScenario* scenario = sScenario::get();
    delete scenario->mAccessList[0];
    mList = scenario->mAccessList[0] = new SCE_AH_LIST;
    for (const Shape& s : shapes) {
      auto trigger = std::make_unique<cScenario>();
      auto* sphere = new AHShapeSphere;
      sphere->mCenterPos = s.centre;
      sphere->mRadius = s.radius;
      trigger->setShape(sphere);
      trigger->getParam()->mDetectAttr = s.flags;
      while (mList->getEntryNum() < s.n) mList->appendEntry(nullptr);
      mList->appendEntry(trigger.get());
      mTriggers.push_back(std::move(trigger));
    }
  }
  void enterStage114() {
    mAreas = std::make_unique<sArea>();
    mAreas->requestJump(&aS114::DTI);
    mAreas->move();
    ASSERT_NE(aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<aS114>() : nullptr, nullptr);
  }

  DmgRequestEm10* mReq = nullptr;
  uEmIntel10* mReqIntel = nullptr;
  cAINavMeshCostManager* mCosts = nullptr;
  std::vector<std::unique_ptr<cScenario>> mTriggers;
  SCE_AH_LIST* mList = nullptr;
  std::unique_ptr<sArea> mAreas;
};

// ---- Doors

TEST_F(Intel10PathObjects, DoorIsAskedForThenOpenedThenPassed) {
  offEdges();
  auto* door = object<uOm1000>({0, 0, 100});
  walk();
  ASSERT_EQ(marks(mReq->mPos), 0) << "the owner stands on the grid";
  // Not granted: asked for, the step ends.
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mpObjRequest.get(), door);
  EXPECT_EQ(door->mEnemyOpenCount, 0u);
  grant();
  ASSERT_EQ(mReq->mpObjGranted.get(), door);
  // Granted and closed: the enemy's opening without motion (the door flies
  // open).
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(door->mEnemyOpenCount, 1u);
  EXPECT_EQ(door->mDoorAction, uOmDoor::kRowAutoOpen);
  EXPECT_EQ(marks(mReq->mPos), 0);
  // Busy while the door runs its action: left alone.
  EXPECT_EQ(door->mBusy, 1);
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  // Granted and open: the passage needs no request, and the owner's place
  // is marked.
  door->mBusy = 0;
  door->mOpenState = uOmDoor::kOpenOpen;
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(door->mEnemyOpenCount, 1u);
  EXPECT_EQ(marks(mReq->mPos), 1);
  // A locked door is not opened by the enemy, yet an open one lets it pass.
  door->mDoorAttr = uOmDoor::kFlagLocked;
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  door->mOpenState = uOmDoor::kOpenClosed;
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(door->mEnemyOpenCount, 1u);
  // A co-op box in a test box blocks it too, unless the box stands aside.
  door->mDoorAttr = 0;
  auto* box = object<uOm00031mBox>({80, 0, 100});
  EXPECT_TRUE(uOmDoor::isBlocked(door));
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  box->mBoxFlag = 1;
  EXPECT_FALSE(uOmDoor::isBlocked(door));
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(door->mEnemyOpenCount, 2u);
  EXPECT_EQ(door->mDoorAction, uOmDoor::kRowAutoOpen);
}

// The door's two co-op-box test boxes, half size (120, 100, 50): the front
// one (side 0) over local z -100..0, the back one over 0..100, both over
// local x -40..200 and y -50..150 (a box's sphere touching them counts).
TEST_F(Intel10PathObjects, DoorTestBoxesBySide) {
  auto* door = object<uOm1000>({0, 0, 1000});
  door->mDoorAttr = 0;
  const struct {
    ZeVector3 at;  // from the door
    bool front, back;
  } cases[] = {
      {{80, 0, -50}, true, false},  {{80, 0, 50}, false, true},    {{80, 0, -400}, false, false},
      {{80, 0, 400}, false, false}, {{600, 0, -50}, false, false}, {{-500, 0, 50}, false, false},
      {{80, 900, 50}, false, false},
  };
  for (const auto& c : cases) {
    auto* box = makeSpot<uOm00031mBox>(door->mPos + c.at, 0.0f);
    EXPECT_EQ(door->findBlockingBox(uOmDoor::kSideFront) == box, c.front)
        << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(door->findBlockingBox(uOmDoor::kSideBack) == box, c.back)
        << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(door->findBlockingBox(uOmDoor::kSideBoth) == box, c.front || c.back) << c.at.z;
    place(box, {0, 0, -50000});
  }
  // Turned a quarter: the boxes turn with it (local +x is world -z).
  door->setAngleY(cSub::kPi * 0.5f);
  auto* box = makeSpot<uOm00031mBox>(door->mPos + ZeVector3(50, 0, -80), 0.0f);
  EXPECT_EQ(door->findBlockingBox(uOmDoor::kSideBack), box);
  EXPECT_EQ(door->findBlockingBox(uOmDoor::kSideFront), nullptr);
}

TEST_F(Intel10PathObjects, DoorsNotForTheWalkAreLeftAlone) {
  struct Case {
    const char* what;
    ZeVector3 door;
    std::function<void(uOmDoor*)> change;
    s32 wep;
    bool asked;
  } cases[] = {
      {"ahead", {0, 0, 100}, [](uOmDoor*) {}, 0, true},
      {"no object contact", {0, 0, 100}, [this](uOmDoor*) { mReq->mObjAdj.mAdjNum = 0; }, 0, false},
      {"out of use",
       {0, 0, 100},
       [](uOmDoor* d) { d->mPlayerMask = uObjModel::kEngagedOutOfUse; },
       0,
       false},
      {"a player engaged only", {0, 0, 100}, [](uOmDoor* d) { d->mPlayerMask = 0x1; }, 0, true},
      {"slot 3's state from the peer",
       {0, 0, 100},
       [](uOmDoor* d) { d->takePlayerState(3, false, 0); },
       0,
       true},
      {"broken", {0, 0, 100}, [](uOmDoor* d) { d->mbBroken = 1; }, 0, false},
      {"its linked door broken",
       {0, 0, 100},
       [this](uOmDoor* d) {
         auto* linked = makeSpot<uOm1000>(mReq->mPos + ZeVector3(0, 0, -3000), 0.0f);
         linked->mbBroken = 1;
         d->mpLinkedDoor = linked;
       },
       0,
       false},
      {"busy", {0, 0, 100}, [](uOmDoor* d) { d->mBusy = 1; }, 0, false},
      {"69 degrees off the node",
       {0, 0, 100},
       [this](uOmDoor*) { mReqIntel->mNodePos = mReq->mPos + ZeVector3(260.5f, 0, 100); },
       0,
       true},
      {"71 degrees off the node",
       {0, 0, 100},
       [this](uOmDoor*) { mReqIntel->mNodePos = mReq->mPos + ZeVector3(290.4f, 0, 100); },
       0,
       false},
      {"141 away", {0, 0, 141}, [](uOmDoor*) {}, 0, false},
      {"251 above", {0, 251, 100}, [](uOmDoor*) {}, 0, false},
      {"200 away, long weapon", {0, 0, 200}, [](uOmDoor*) {}, 13, true},
      {"241 away, long weapon", {0, 0, 241}, [](uOmDoor*) {}, 13, false},
      {"waiting, not walking", {0, 0, 100}, [this](uOmDoor*) { mReqIntel->mOwnerAction = 0; }, 0, false},
      {"walking without motion", {0, 0, 100}, [this](uOmDoor*) { mReqIntel->mOwnerAction = 5; }, 0, false},
      {"searching", {0, 0, 100}, [this](uOmDoor*) { mReqIntel->mOwnerAction = 3; }, 0, true},
      {"guarding", {0, 0, 100}, [this](uOmDoor*) { mReqIntel->mOwnerAction = 4; }, 0, true},
      {"running", {0, 0, 100}, [this](uOmDoor*) { mReqIntel->mOwnerAction = 6; }, 0, true},
  };
  for (const Case& c : cases) {
    nextLane();
    auto* door = object<uOm1000>(c.door);
    walk();
    c.change(door);
    mReq->mWepType = c.wep;
    mReq->mpObjRequest = nullptr;
    EXPECT_EQ(mReqIntel->checkObstacles(), c.asked ? 0 : 1) << c.what;
    EXPECT_EQ(mReq->mpObjRequest.get() == door, c.asked) << c.what;
  }
}

// ---- Co-op boxes

TEST_F(Intel10PathObjects, BoxIsAskedForAndTakenOnlyThroughItsBang) {
  offEdges();
  auto* box = object<uOm00031mBox>({0, 0, 80});
  walk();
  ASSERT_NE(mCosts->getNodeIndex(box->mPos), mCosts->getNodeIndex(mReq->mPos));
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mpObjRequest.get(), box);
  EXPECT_EQ(marks(box->mPos), 1) << "the box's place is marked on every look";
  EXPECT_EQ(marks(mReq->mPos), 0);
  grant();
  // Granted, the enemy takes the box through its bang: without the box's
  // side zones (it is not set up yet) nothing contains the enemy, so the
  // box stays waiting and the walk goes on.
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(box->mActionNo, uOmCoopBox::kActWait);
  EXPECT_EQ(box->mBusy, 0);
  // A box not waiting is busy for the enemies and refuses every bang.
  if (!box->getActionTableNum()) box->buildActionTable(box->getActionTable(), box->getActionCount());
  box->requestAction(uOmCoopBox::kActShake, uPawn::kNetFlagLocal);
  box->stepActionHook();
  EXPECT_EQ(box->mBusy, 1);
  EXPECT_FALSE(box->isClearToPush()) << "a shaking box is not usable";
  EXPECT_FALSE(box->takeByEnemy(mEnemy));
}

TEST_F(Intel10PathObjects, BoxesNotForTheWalkAreLeftAlone) {
  struct Case {
    const char* what;
    ZeVector3 box;
    std::function<void(uOmCoopBox*)> change;
    bool asked;
  } cases[] = {
      {"ahead", {0, 0, 80}, [](uOmCoopBox*) {}, true},
      {"no object contact", {0, 0, 80}, [this](uOmCoopBox*) { mReq->mObjAdj.mAdjNum = 0; }, false},
      {"shaking", {0, 0, 80}, [](uOmCoopBox* b) { b->mbShaking = 1; }, false},
      {"busy", {0, 0, 80}, [](uOmCoopBox* b) { b->mBusy = 1; }, false},
      {"29 degrees off the node", {0, 0, 80}, [this](uOmCoopBox*) { mReqIntel->mNodePos.x += 277.2f; }, true},
      {"31 degrees off the node",
       {0, 0, 80},
       [this](uOmCoopBox*) { mReqIntel->mNodePos.x += 300.4f; },
       false},
      {"101 away", {0, 0, 101}, [](uOmCoopBox*) {}, false},
      {"behind, out of the facing window",
       {0, 0, -80},
       [this](uOmCoopBox*) { mReqIntel->mNodePos = mReq->mPos + ZeVector3(0, 0, -500); },
       false},
      {"beside, within the facing window",
       {80, 0, 0},
       [this](uOmCoopBox*) { mReqIntel->mNodePos = mReq->mPos + ZeVector3(500, 0, 0); },
       true},
      {"a wall between at box height", {0, 0, 80}, [this](uOmCoopBox*) { wallAhead(40, 100); }, false},
      {"a low kerb between, under box height", {0, 0, 80}, [this](uOmCoopBox*) { wallAhead(40, 20); }, true},
  };
  for (const Case& c : cases) {
    nextLane();
    auto* box = object<uOm00031mBox>(c.box);
    walk();
    c.change(box);
    mReq->mpObjRequest = nullptr;
    EXPECT_EQ(mReqIntel->checkObstacles(), c.asked ? 0 : 1) << c.what;
    EXPECT_EQ(mReq->mpObjRequest.get() == box, c.asked) << c.what;
  }
}

// ---- Ladders

TEST_F(Intel10PathObjects, LadderIsAskedForThenTakenOn) {
  auto* ladder = object<uOm002a>({0, 0, 200}, cSub::kPi);
  // The ladder's shared slot lives in its network entry.
  sObjModel::get()->entryWorkId(ladder, 0, 1);
  walk();
  mReqIntel->mNodePos = {0, 50, 300};
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mpObjRequest.get(), ladder);
  grant();
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(ladder->mpClimber.get(), mReq);
  EXPECT_FLOAT_EQ(ladder->mEnemyUseTimer, 2.0f);
  // Asked again within 2 s: refused, the decision goes on.
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
}

TEST_F(Intel10PathObjects, LadderConditions) {
  struct Case {
    const char* what;
    ZeVector3 ladder;
    f32 ladderYaw;
    std::function<void()> change;
    bool asked;
  } cases[] = {
      {"node 50 above", {0, 0, 200}, cSub::kPi, [] {}, true},
      {"no object contact needed", {0, 0, 200}, cSub::kPi, [this] { mReq->mObjAdj.mAdjNum = 0; }, true},
      {"node 49 above", {0, 0, 200}, cSub::kPi, [this] { mReqIntel->mNodePos.y -= 1; }, false},
      {"shield", {0, 0, 200}, cSub::kPi, [this] { mReq->mWepType = 8; }, false},
      {"long weapon", {0, 0, 200}, cSub::kPi, [this] { mReq->mWepType = 13; }, false},
      {"parasite of type 2 out",
       {0, 0, 200},
       cSub::kPi,
       [this] {
         mReq->mpSkarnUnit = mEnemy;
         mReq->mSkarnType = 2;
       },
       false},
      {"parasite of type 1 out",
       {0, 0, 200},
       cSub::kPi,
       [this] {
         mReq->mpSkarnUnit = mEnemy;
         mReq->mSkarnType = 1;
       },
       true},
      {"type 2 without its parasite", {0, 0, 200}, cSub::kPi, [this] { mReq->mSkarnType = 2; }, true},
      {"target no player", {0, 0, 200}, cSub::kPi, [this] { mReqIntel->setTarget(mEnemy); }, false},
      {"on a parent", {0, 0, 200}, cSub::kPi, [this] { mReq->setParentUnit(mEnemy); }, false},
      {"behind the owner", {0, 0, -200}, cSub::kPi, [] {}, false},
      {"beside, at 89 degrees", {199.97f, 0, 3.5f}, cSub::kPi, [] {}, true},
      {"beside, at 91 degrees", {199.97f, 0, -3.5f}, cSub::kPi, [] {}, false},
      {"251 away", {0, 0, 251}, cSub::kPi, [] {}, false},
      {"turned away, any stage", {0, 0, 200}, 0.0f, [] {}, true},
      {"turned away, stage 405", {0, 0, 200}, 0.0f, [] { setStage(405); }, false},
      {"facing the owner, stage 405", {0, 0, 200}, cSub::kPi, [] { setStage(405); }, true},
  };
  for (const Case& c : cases) {
    nextLane();
    auto* ladder = object<uOm002a>(c.ladder, c.ladderYaw);
    walk();
    mReqIntel->mNodePos = mReq->mPos + ZeVector3(0, 50, 300);
    mReq->mWepType = 0;
    mReq->mpSkarnUnit = nullptr;
    mReq->mSkarnType = 0;
    mReqIntel->setTarget(mWorld.player(0));
    setStage(0);
    c.change();
    mReq->mpObjRequest = nullptr;
    EXPECT_EQ(mReqIntel->checkObstacles(), c.asked ? 0 : 1) << c.what;
    EXPECT_EQ(mReq->mpObjRequest.get() == ladder, c.asked) << c.what;
    mReq->setParentUnit(nullptr);
  }
  setStage(0);
  // The heavy kinds never take ladders.
  const ZeDTI* heavyKinds[] = {&uEm13::DTI, &uEm23::DTI, &uEm24::DTI};
  for (const ZeDTI* dti : heavyKinds) {
    auto* heavy = static_cast<uEm10*>(makeKind(dti));
    uEmIntel10* intel = attach(heavy);
    intel->setTarget(mWorld.player(0));
    nextLane();
    place(heavy, mReq->mPos);
    auto* ladder = object<uOm002a>({0, 0, 200}, cSub::kPi);
    intel->mNodePos = heavy->mPos + ZeVector3(0, 100, 300);
    EXPECT_FALSE(intel->tryLadder()) << dti->getName();
    EXPECT_NE(heavy->mpObjRequest.get(), ladder) << dti->getName();
  }
}

// ---- Windows of window nodes

TEST_F(Intel10PathObjects, WindowNodeAsksThenBangsOrVaults) {
  offEdges();
  auto* window = windowAhead(mReq, 100.0f);
  ASSERT_NE(window->mWorkId, 0u);
  // Not granted: asked for, and the path step goes on.
  EXPECT_FALSE(mReqIntel->tryWindowNode());
  EXPECT_EQ(mReq->mpObjRequest.get(), window);
  grant();
  // Granted, the glass intact: the bang (row 2) with the enemy slot taken,
  // the owner's place marked.
  EXPECT_TRUE(mReqIntel->tryWindowNode());
  EXPECT_NE(window->mPlayerMask & uOmWindow::kMaskEnemy, 0);
  window->stepAction();
  EXPECT_EQ(window->mActionNo, uOmWindow::kRowBang);
  EXPECT_EQ(window->getRunningAction()->getPartner(), mReq);
  EXPECT_EQ(marks(mReq->mPos), 1);
  // In use: nothing.
  EXPECT_FALSE(mReqIntel->tryWindowNode());
  // Broken: the bang refuses, the vault over the frame (row 4) answers.
  mReq->clearActions();
  mReq->buildActionTable(mReq->getActionTable(), mReq->getActionCount());
  window->requestAction(uOmWindow::kRowWait, uPawn::kNetFlagLocal);
  window->stepAction();
  window->setBrokenMark();
  EXPECT_FALSE(window->requestBangByEnemy(mReq));
  EXPECT_TRUE(mReqIntel->tryWindowNode());
  window->stepAction();
  EXPECT_EQ(window->mActionNo, uOmWindow::kRowFenceEnemy);
  EXPECT_EQ(marks(mReq->mPos), 1) << "only the bang marks";
}

TEST_F(Intel10PathObjects, AnEnemysBangLandsBlowsOnAttackBitEdges) {
  offEdges();
  uOm1103* window = windowAhead(mReq, 100.0f);
  ASSERT_TRUE(window->requestBangByEnemy(mReq));
  window->stepAction();
  ASSERT_TRUE(mReq->isEventActionOf(&cOmWindowEvent_emBang::DTI));
  u32& bits = mReq->mMotion[0].mSequence[0];
  auto frames = [&](s32 n, u32 attackBits) {
    for (s32 i = 0; i < n; ++i) {
      bits = attackBits;
      mReq->stepAction();
      window->stepAction();
    }
  };
  // The approach (0.3 s), the lead-in, then the bang loop.
  frames(12, 0);
  EXPECT_EQ(window->mbImpact, 1);
  EXPECT_EQ(window->mLife, 350);
  // A held first bit is one blow; a new edge another.
  frames(3, 1);
  EXPECT_EQ(window->mLife, 230);
  frames(1, 0);
  frames(1, 1);
  EXPECT_EQ(window->mLife, 110);
  // Below a blow's points the second bit ends the bang; the window stands.
  frames(1, 2);
  frames(3, 0);
  EXPECT_FALSE(mReq->isEventActionOf(&cOmWindowEvent_emBang::DTI));
  EXPECT_FALSE(window->isBroken());
}

TEST_F(Intel10PathObjects, AWeakWindowBreaksByTheBangsOneForcedBlow) {
  offEdges();
  uOm1103* window = windowAhead(mReq, 100.0f);
  window->mLife = 100;
  ASSERT_TRUE(window->requestBangByEnemy(mReq));
  window->stepAction();
  for (s32 i = 0; i < 14; ++i) {
    mReq->stepAction();
    window->stepAction();
  }
  EXPECT_TRUE(window->isBroken());
  EXPECT_EQ(window->getState(0), 1u) << "the enemy stood behind";
  EXPECT_EQ(window->getState(1), 0u) << "a blow's break";
  EXPECT_EQ(window->mbUsed, 1);
}

TEST_F(Intel10PathObjects, AWindowOffersNoPromptOnASideThatDrops) {
  offEdges();
  uOm1103* window = windowAhead(mReq, 100.0f);
  const ZeVector3 at = window->mPos;
  // Floor in front of the window only; behind it nothing down to the test's depth.
  mWorld.addQuad({at.x - 300, 0, at.z}, {at.x - 300, 0, at.z + 400}, {at.x + 300, 0, at.z + 400},
                 {at.x + 300, 0, at.z});
  mWorld.addQuad({at.x + 300, 0, at.z}, {at.x + 300, 0, at.z + 400}, {at.x - 300, 0, at.z + 400},
                 {at.x - 300, 0, at.z});
  window->mPos.y = 100.0f;
  window->runDropTests();
  EXPECT_EQ(window->mbFrontDrop, 0);
  EXPECT_EQ(window->mbBackDrop, 1);
  // The wait row builds the front zone's dive alone.
  window->requestAction(uOmWindow::kRowFence, uPawn::kNetFlagLocal);
  window->stepAction();
  window->requestAction(uOmWindow::kRowWait, uPawn::kNetFlagLocal);
  window->stepAction();
  EXPECT_EQ(window->mPromptNum, 1);
  ASSERT_NE(window->mpPrompt[0], nullptr);
  EXPECT_EQ(window->mpPrompt[0]->mMessage, uOmWindow::kButtonDiveFront);
  // Broken: rebuilt once, still a dive toward the drop behind.
  window->forceBreak();
  window->stepAction();
  EXPECT_EQ(window->mPromptNum, 1);
  EXPECT_EQ(window->mpPrompt[0]->mMessage, uOmWindow::kButtonDiveFront);
  EXPECT_EQ(window->mbPromptsBroken, 1);
}

TEST_F(Intel10PathObjects, WindowNodeNeedsANearWindowInTheClear) {
  struct Case {
    const char* what;
    ZeVector3 window;
    f32 blocker;  // half size of a solid object between at the owner's height + 30, 0 for none
    bool asked;
  } cases[] = {
      {"near, clear", {0, 0, 100}, 0, true},
      {"141 away", {0, 0, 141}, 0, false},
      {"151 above", {0, 151, 50}, 0, false},
      {"150 above, the line at the owner's height", {0, 150, 50}, 0, true},
      {"an object between", {0, 0, 100}, 10, false},
  };
  for (const Case& c : cases) {
    nextLane();
    auto* window = object<uOm1103>(c.window);
    if (c.blocker > 0) mWorld.makeObject(mReq->mPos + ZeVector3(0, 30, 50), c.blocker);
    mReq->mpObjRequest = nullptr;
    EXPECT_FALSE(mReqIntel->tryWindowNode()) << c.what;
    EXPECT_EQ(mReq->mpObjRequest.get() == window, c.asked) << c.what;
  }
}

// ---- The enemy manager's grant

TEST_F(Intel10PathObjects, OneEnemyHoldsAnObjectForThreeFramesUnlessItAsksAgain) {
  auto* door = object<uOm1000>({0, 0, 100});
  // Two enemies ask for the door in the same frame: one gets it.
  mReq->mpObjRequest = door;
  mEnemy->mpObjRequest = door;
  grant();
  const bool reqHolds = mReq->mpObjGranted.get() == door;
  uEm10* holder = reqHolds ? static_cast<uEm10*>(mReq) : mEnemy;
  uEm10* other = reqHolds ? static_cast<uEm10*>(mEnemy) : mReq;
  ASSERT_EQ(holder->mpObjGranted.get(), door);
  EXPECT_EQ(other->mpObjGranted.get(), nullptr);
  EXPECT_EQ(holder->mpObjRequest.get(), nullptr) << "requests are read once";
  EXPECT_EQ(other->mpObjRequest.get(), nullptr);
  // The other keeps asking, the holder does not: its grant lasts three
  // frames. When the holder comes first in the manager's list, the other
  // gets the door in the frame the grant lapses, else in the next.
  for (s32 frame = 1; frame <= 3; ++frame) {
    other->mpObjRequest = door;
    grant();
    const bool lapsed = frame == 3;
    EXPECT_EQ(holder->mpObjGranted.get() == door, !lapsed) << frame;
    EXPECT_EQ(other->mpObjGranted.get() == door, lapsed && !reqHolds) << frame;
  }
  other->mpObjRequest = door;
  grant();
  EXPECT_EQ(other->mpObjGranted.get(), door);
  EXPECT_EQ(holder->mpObjGranted.get(), nullptr);
  // Asking again renews: held for as long as it is asked for.
  for (s32 frame = 0; frame < 10; ++frame) {
    other->mpObjRequest = door;
    holder->mpObjRequest = door;
    grant();
    EXPECT_EQ(other->mpObjGranted.get(), door) << frame;
    EXPECT_EQ(holder->mpObjGranted.get(), nullptr) << frame;
  }
  // Asking for another object moves the grant; the first is free again.
  auto* ladder = object<uOm002a>({0, 0, 200});
  other->mpObjRequest = ladder;
  grant();
  EXPECT_EQ(other->mpObjGranted.get(), ladder);
  holder->mpObjRequest = door;
  grant();
  EXPECT_EQ(holder->mpObjGranted.get(), door);
}

TEST_F(Intel10PathObjects, TheManagersFrameGrants) {
  // An enemy of the family (the manager keeps units of the enemy kind only).
  auto* helmeted = static_cast<uEm10*>(makeKind(&uEm12::DTI));
  auto* door = object<uOm1000>({0, 0, 100});
  sEnemy* enemies = sEnemy::get();
  enemies->mbActive = 1;
  helmeted->mpObjRequest = door;
  enemies->move();
  EXPECT_EQ(helmeted->mpObjGranted.get(), door);
  EXPECT_EQ(helmeted->mpObjRequest.get(), nullptr);
}

TEST_F(Intel10PathObjects, GrantsOfGoneObjectsLapse) {
  auto* door = object<uOm1000>({0, 0, 100});
  mReq->mpObjRequest = door;
  grant();
  ASSERT_EQ(mReq->mpObjGranted.get(), door);
  killObject(door);
  grant();
  EXPECT_EQ(mReq->mpObjGranted.get(), nullptr);
  EXPECT_EQ(mReq->mObjGrantCountdown, 0);
  // A request for an object gone before the grant is skipped.
  auto* box = object<uOm00031mBox>({0, 0, 100});
  mReq->mpObjRequest = box;
  killObject(box);
  grant();
  EXPECT_EQ(mReq->mpObjGranted.get(), nullptr);
}

TEST_F(Intel10PathObjects, TwoEnemiesAtOneDoorOpenItOnce) {
  // Both walk into the same door; only the one granted opens it.
  auto* door = object<uOm1000>({0, 0, 100});
  uEm10* second = mEnemy;
  uEmIntel10* secondIntel = mIntel;
  place(second, {30, 0, 0});
  walk();
  secondIntel->mOwnerAction = 2;
  second->mScrAdj.mHitFlag = 1;
  second->mObjAdj.mAdjNum = 1;
  secondIntel->mThinkEnableFlag = true;
  secondIntel->mNodePos = {30, 0, 500};
  for (s32 frame = 0; frame < 3; ++frame) {
    mReqIntel->checkObstacles();
    secondIntel->checkObstacles();
    grant();
  }
  EXPECT_EQ(door->mEnemyOpenCount, 1u);
  EXPECT_NE(mReq->mpObjGranted.get() == door, second->mpObjGranted.get() == door);
}

// ---- Scenario area gates

TEST_F(Intel10PathObjects, AreaShapeGates) {
  constexpr u32 kOwner = 0x20, kTarget = 0x10;
  const ZeVector3 owner = mReq->mPos, target = mWorld.player(0)->mPos;
  struct Case {
    const char* what;
    std::vector<Shape> shapes;
    bool stage114;
    bool in1, in2, in3or12, box;
  } cases[] = {
      {"no shapes", {}, false, false, false, false, true},
      {"no shapes, stage 114", {}, true, false, false, false, true},
      {"owner in 1, elsewhere", {{1, kOwner, owner, 50}}, false, false, false, false, true},
      {"owner in 1, stage 114", {{1, kOwner, owner, 50}}, true, true, false, false, false},
      {"owner in 1 without its bit", {{1, kTarget, owner, 50}}, true, false, false, false, true},
      {"owner in 2 only", {{2, kOwner, owner, 50}}, true, false, false, false, true},
      {"owner and target in 2", {{2, kOwner | kTarget, owner, 2000}}, true, false, true, false, false},
      {"owner and target in 2, elsewhere",
       {{2, kOwner | kTarget, owner, 2000}},
       false,
       false,
       true,
       false,
       true},
      {"owner and target in 2 without the owner bit",
       {{2, kTarget, owner, 2000}},
       true,
       false,
       false,
       false,
       true},
      {"target in 2 only", {{2, kOwner | kTarget, target, 50}}, true, false, false, false, true},
      {"owner in 3, target in 12",
       {{3, kOwner, owner, 50}, {12, kTarget, target, 50}},
       true,
       false,
       false,
       true,
       false},
      {"owner in 12, target in 3",
       {{3, kTarget, target, 50}, {12, kOwner, owner, 50}},
       true,
       false,
       false,
       true,
       false},
      {"owner in 3, the target in no shape",
       {{3, kOwner, owner, 50}, {12, kTarget, owner, 50}},
       true,
       false,
       false,
       false,
       true},
      {"owner in 3 and 12 without the owner bit",
       {{3, kTarget, owner, 50}, {12, kTarget, target, 50}},
       true,
       false,
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    // The stage first: entering one clears the scenario.
    if (c.stage114 && !mAreas) enterStage114();
    if (!c.stage114) mAreas.reset();
    setShapes(c.shapes);
    EXPECT_EQ(mReqIntel->isInAreaShape(1), c.in1) << c.what;
    EXPECT_EQ(mReqIntel->isInAreaShape(2), c.in2) << c.what;
    EXPECT_EQ(mReqIntel->areInAreaShapes(3, 12), c.in3or12) << c.what;
    EXPECT_EQ(mReqIntel->isBoxUseAllowed(), c.box) << c.what;
  }
  // Script-made triggers carry the flag word in their detection mask too.
  setShapes({});
  auto trigger = std::make_unique<cScenario>();
  auto* sphere = new AHShapeSphere;
  sphere->mCenterPos = owner;
  sphere->mRadius = 50;
  trigger->setShape(sphere);
  trigger->setDetectAttr(kOwner);
  mList->appendEntry(nullptr);
  mList->appendEntry(trigger.get());
  mTriggers.push_back(std::move(trigger));
  EXPECT_FALSE(mReqIntel->isBoxUseAllowed());
}

TEST_F(Intel10PathObjects, BoxGateHoldsOnTheWalk) {
  auto* box = object<uOm00031mBox>({0, 0, 80});
  enterStage114();
  setShapes({{1, 0x20, mReq->mPos, 50}});
  walk();
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(mReq->mpObjRequest.get(), nullptr);
  setShapes({});
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mpObjRequest.get(), box);
}

}  // namespace em10test
