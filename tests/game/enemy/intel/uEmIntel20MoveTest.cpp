// The heavy enemy 20's intel on the intels' test world, movement: the
// preparation of requests, the patrol round, breaking what it is pushed
// against, the climb, drop, side and jump-up checks at a wall, the scenario
// area test and the route passability rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/path/cAIPathFinding.h"
#include "game/enemy/intel/uEmIntel20.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOm08ac_Fence.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmDoor.h"
#include "game/view/collision/sNoxCollision.h"
#include "core/unit/sUnit.h"
#include "tests/game/enemy/intel/uEmIntel20TestSupport.h"

namespace em20intelmove_test {

using em20inteltest::Em20IntelTest;
using em20inteltest::kPi;
using em20inteltest::TestAreas;
using I = uEmIntel20;

using Box = uOm00031mBox;

// Light buildings (kind 0xf805) of four variants: the placed classes of 0 and
// 8, stand-ins for the variants no class has.
using Building0 = uOm089d;
class Building1 : public uOmBldg {
  ZE_DTI_DECLARE(Building1)
};
class Building6 : public uOmBldg {
  ZE_DTI_DECLARE(Building6)
};
using Building8 = uOm0857;

class Em20IntelMove : public Em20IntelTest {
protected:
  // A one-sided wall across z = `z` facing -z (toward an enemy at the
  // origin facing +z), with a top of depth 40 at its height; the faces carry
  // the attribute as their filter word.
  void addBlock(f32 z, f32 height, u32 attr) {
    mWorld.addQuad({-300, 0, z}, {-300, height, z}, {300, height, z}, {300, 0, z}, 0, attr);
    mWorld.addQuad({-300, height, z}, {-300, height, z + 40}, {300, height, z + 40}, {300, height, z}, 0, 0x100);
  }
  u32 lastRequest() const { return mEnemy->mRequests.empty() ? ~0u : u32(mEnemy->mRequests.back()); }
};

TEST_F(Em20IntelMove, RequestsPrepareFacingAndGoals) {
  uPlayer* p = place(0, {0, 0, 500});
  mEnemy->mPos = {100, 7, 50};
  mIntel->mActionTimer = 3.0f;
  // Over the obstacle: 200 along the back of its plane.
  mEnemy->mDestPlane = {1, 0, 0, 0};
  mIntel->requestOwnerAction(I::kActOver1M);
  EXPECT_EQ(mIntel->mActionTimer, 0.0f);
  EXPECT_NEAR(mEnemy->mDestDir, -kPi / 2, 1e-5f);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p);

  // Jumps step the goal 20 along the plane (the side jump 30), at the owner's height.
  const struct {
    s32 mAction;
    f32 mStep;
  } jumps[] = {{I::kActJumpLow, 20}, {I::kActJumpHigh, 20}, {I::kActJumpDown, 20}, {I::kActSideJump, 30}};
  for (const auto& j : jumps) {
    mEnemy->mDestPos = {10, 90, 20};
    mEnemy->mDestPlane = {0.6f, 0, 0.8f, 0};
    mIntel->requestOwnerAction(j.mAction);
    EXPECT_FLOAT_EQ(mEnemy->mDestPos.x, 10 + 0.6f * j.mStep) << j.mAction;
    EXPECT_EQ(mEnemy->mDestPos.y, 7.0f);
    EXPECT_FLOAT_EQ(mEnemy->mDestPos.z, 20 + 0.8f * j.mStep);
    EXPECT_NEAR(mEnemy->mDestDir, std::atan2(-0.6f, -0.8f), 1e-5f);
    EXPECT_EQ(lastRequest(), u32(j.mAction));
  }

  // A damage combo after a hit by player 2 turns to face player 2, who
  // becomes the target; without the hit bit it turns against the blow.
  mEnemy->mPos = {0, 0, 0};
  uPlayer* p2 = place(2, {300, 0, 0});
  p2->setAngleY(1.0f);
  mEnemy->mDmgReq = 0x101;
  mIntel->requestOwnerAction(I::kActDmgComboFront);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p2);
  EXPECT_EQ(mEnemy->mpTarget.get(), p2);
  EXPECT_FLOAT_EQ(mEnemy->mDestDir, 1.0f + kPi);
  mEnemy->mDmgReq = 0x20;
  mEnemy->mHitVec = {1, 0, 0};
  mIntel->requestOwnerAction(I::kActDmgSpin);
  EXPECT_FLOAT_EQ(mEnemy->mDestDir, kPi / 2 + kPi);

  // Breaking faces the object, even one that is no player.
  mIntel->chooseTarget(mEnemy);
  mEnemy->mPos = {0, 0, -100};
  mIntel->requestOwnerAction(I::kActBreakOM);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), mEnemy);
  // Any other request brings a player target back.
  mIntel->requestOwnerAction(I::kActAtkTate);
  EXPECT_NE(mIntel->mpTargetPawn.get(), mEnemy);
}

TEST_F(Em20IntelMove, PatrolRoundInItsThreeStages) {
  uPlayer* p = place(0, {0, 0, 500});
  for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  TestAreas areas;
  areas.add(4, p->mPos, 0x10);
  const struct {
    s32 mStage;
    s8 mPatrolNo;
    ZeVector3 mOwner;
    bool mPatrol;
    s32 mPoint;
  } cases[] = {{101, 0, {0, 0, 0}, true, 0},        {114, 4, {0, 0, 0}, true, 1},
               {400, 0, {0, 0, 0}, false, -1},      {102, 0, {0, 0, 0}, false, -1},
               {101, 1, {900, 0, -100}, true, 2},   {101, 2, {1840, 0, 1200}, true, 0}};
  for (const auto& c : cases) {
    setStage(c.mStage);
    mIntel->mPatrolPosNo = c.mPatrolNo;
    mEnemy->mPos = c.mOwner;
    mEnemy->mDestPos = {0, 0, 0};
    mIntel->requestOwnerAction(I::kActWalk);
    EXPECT_EQ(mIntel->mIsModePatrol, c.mPatrol) << c.mStage << " " << int(c.mPatrolNo);
    if (!c.mPatrol) continue;
    EXPECT_EQ(mEnemy->mDestPos, I::kPatrolPos[c.mPoint]) << c.mStage << " " << int(c.mPatrolNo);
    const ZeVector3 goal = I::kPatrolPos[c.mPoint] + ZeVector3{0, 50, 0};
    EXPECT_EQ(mIntel->mWayPoint, goal);
    EXPECT_NEAR(mEnemy->mDestDir, std::atan2(goal.x - c.mOwner.x, goal.z - c.mOwner.z), 1e-5f);
  }
  // Stage 400 reads entry 3; an entry that holds the enemy counts with 0x20.
  areas.add(3, {5000, 0, 5000}, 0x10);
  areas.add(5, {0, 0, 0}, 0x20);
  setStage(400);
  mEnemy->mPos = {0, 0, 0};
  mIntel->requestOwnerAction(I::kActRun);
  EXPECT_FALSE(mIntel->mIsModePatrol);
  areas.add(3, {0, 0, 0}, 0x20);
  mIntel->requestOwnerAction(I::kActRun);
  EXPECT_TRUE(mIntel->mIsModePatrol);

  // Arriving at the point advances the round.
  mEnemy->mActionNo = I::kActWalk;
  mEnemy->mPos = mIntel->mWayPoint;
  mIntel->mPatrolPosNo = 2;
  mIntel->mActionTimer = 0.0f;
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mPatrolPosNo, 0);
  EXPECT_EQ(mIntel->mThinkReqNo, 0);
}

TEST_F(Em20IntelMove, NoRouteToThePlayerPatrolsOnlyInItsStages) {
  mWorld.loadNavGrid(8, 100.0f, 0);
  inteltest::ScriptedTrace script;
  script.mAnswers = {{cAIPathTrace::kFailed, {}, 0}};
  for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  place(0, {700, 0, 700});
  mEnemy->mPos = {100, 0, 100};
  mWorld.addWallX(400, 0, 800, 300);
  // Elsewhere it chases the player even without a route.
  for (s32 stage : {101, 114, 400, 102}) {
    setStage(stage);
    mIntel->requestOwnerAction(I::kActWalk);
    EXPECT_EQ(mIntel->mIsModePatrol, stage != 102) << stage;
  }
}

TEST_F(Em20IntelMove, WalkBreaksThenAttacksThenFollowsItsPath) {
  mWorld.loadNavGrid(8, 100.0f, 0);
  inteltest::ScriptedTrace script;
  script.mAnswers = {{cAIPathTrace::kNextPoint, {100, 0, 100}, 2}, {cAIPathTrace::kNextPoint, {300, 0, 300}, 2}};
  for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  place(0, {700, 0, 700});
  mEnemy->mPos = {50, 0, 50};
  mWorld.addWallX(400, 0, 800, 300);
  mIntel->requestOwnerAction(I::kActWalk);
  ASSERT_TRUE(mIntel->mbPathMode);
  EXPECT_EQ(mIntel->mWayPoint, ZeVector3(100, 0, 100));

  // A new way point: the walk is asked for again, facing it; posted once it ends.
  mEnemy->mRequests.clear();
  mEnemy->mbActEnd = 0;
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{I::kActWalk});
  EXPECT_NEAR(mEnemy->mDestDir, std::atan2(250.0f, 250.0f), 1e-5f);
  mEnemy->mbActEnd = 1;
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mThinkReqNo, I::kActWalk);

  // An attack in reach comes before the path, breaking before both.
  mEnemy->mActionNo = I::kActRun;
  uPlayer* p = attackable({0, 0, 300});
  mEnemy->mPos = {0, 0, 0};
  mIntel->updatePlayerRelations();
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActAtkTate);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p);
  mEnemy->mActionNo = I::kActRun;
  mIntel->mActionTimer = 1.0f;
  mEnemy->mObjAdj.mAdjNum = 1;
  makeObject<uOm08ac_Fence>({0, 0, 200});
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActBreakDoorYoko);
}

TEST_F(Em20IntelMove, BreaksWhatPushesItBack) {
  mEnemy->mObjAdj.mAdjNum = 1;
  uOm08ac_Fence* fence = makeObject<uOm08ac_Fence>({0, 0, 300});
  EXPECT_TRUE(mIntel->breakObstacleAhead());
  EXPECT_EQ(lastRequest(), u32(I::kActBreakDoorYoko));
  EXPECT_EQ(mIntel->mpTargetPawn.get(), fence);
  fence->mbKnocked = 1;
  EXPECT_FALSE(mIntel->breakObstacleAhead());
  // Nothing without a push-out contact.
  fence->mbKnocked = 0;
  mEnemy->mObjAdj.mAdjNum = 0;
  EXPECT_FALSE(mIntel->breakObstacleAhead());
  mEnemy->mObjAdj.mAdjNum = 1;
  // Out of the 60-degree cone, beyond 350 or 250 above: not found.
  for (const ZeVector3 at : {ZeVector3{300, 0, 150}, ZeVector3{0, 0, 351}, ZeVector3{0, 251, 300}}) {
    fence->mPos = at;
    EXPECT_FALSE(mIntel->breakObstacleAhead()) << at.x << " " << at.y << " " << at.z;
  }
  fence->mPos = {0, 0, -2000};

  // A door enemies may not break is left alone; outside the campaign it is
  // asked to open.
  uOmDoor* door = makeObject<uOm1000>({0, 0, 300});
  mEnemy->mRequests.clear();
  EXPECT_FALSE(mIntel->breakObstacleAhead());
  EXPECT_EQ(door->mEnemyOpenCount, 0u);
  setCampaign(false);
  EXPECT_FALSE(mIntel->breakObstacleAhead());
  EXPECT_EQ(door->mEnemyOpenCount, 1u);
  EXPECT_TRUE(mEnemy->mRequests.empty());
  setCampaign(true);

  // A box strictly nearer than a breakable door goes first; at the same
  // distance the door does.
  door->mDoorAttr = uOmDoor::kAttrEnemyBreak;
  Box* box = makeObject<Box>({0, 0, 200});
  EXPECT_TRUE(mIntel->breakObstacleAhead());
  EXPECT_EQ(lastRequest(), u32(I::kActBreakOM));
  EXPECT_EQ(mIntel->mpTargetPawn.get(), box);
  box->mPos = {0, 0, 300};
  EXPECT_TRUE(mIntel->breakObstacleAhead());
  EXPECT_EQ(lastRequest(), u32(I::kActBreakDoor));
  EXPECT_EQ(mIntel->mpTargetPawn.get(), door);
  door->mOpenState = uOmDoor::kOpenOpen;
  EXPECT_TRUE(mIntel->breakObstacleAhead());
  EXPECT_EQ(mIntel->mpTargetPawn.get(), box);
  box->mPos = {0, 0, -2000};
  door->mPos = {0, 0, -2000};

  // Light buildings of variants 0, 2-5, 7 and 8 only.
  Building1* heavy = makeObject<Building1>({0, 0, 250});
  EXPECT_FALSE(mIntel->breakObstacleAhead());
  heavy->mPos = {0, 0, -2000};
  Building6* heavy6 = makeObject<Building6>({0, 0, 250});
  EXPECT_FALSE(mIntel->breakObstacleAhead());
  heavy6->mPos = {0, 0, -2000};
  for (uPawn* light : {static_cast<uPawn*>(makeObject<Building0>({0, 0, 250})),
                       static_cast<uPawn*>(makeObject<Building8>({0, 0, 250}))}) {
    EXPECT_TRUE(mIntel->breakObstacleAhead());
    EXPECT_EQ(lastRequest(), u32(I::kActBreakOM));
    EXPECT_EQ(mIntel->mpTargetPawn.get(), light);
    light->mPos = {0, 0, -2000};
  }
  // A broken object's unit deleted: the target reads null.
  Box* gone = makeObject<Box>({0, 0, 100});
  EXPECT_TRUE(mIntel->breakObstacleAhead());
  EXPECT_EQ(mIntel->mpTargetPawn.get(), gone);
  gone->kill();
  sObjModel::get()->update();
  for (s32 i = 0; i < 2; ++i) sUnit::get()->move();
  EXPECT_EQ(mIntel->mpTargetPawn.get(), nullptr);
}

TEST_F(Em20IntelMove, WallAheadClimbsDropsOrJumpsAside) {
  mEnemy->mScrAdj.mHitFlag = 0x4;
  const struct {
    u32 mAttr;
    f32 mWayDrop;  // the way point's height against the owner's
    bool mCampaign;
    s32 mStage;
    s32 mAction;  // -1 none
    ZeVector3 mGoal;
  } cases[] = {
      // A low obstacle: 60 in front of the hit point, heading over it.
      {0x2000, 0, true, 102, I::kActOver1M, {0, 40, 40}},
      // Drops and gaps: the hit point, stepped 20 (30 aside) toward the enemy
      // at the enemy's height.
      {0x400, -50, true, 102, I::kActJumpDown, {0, 0, 80}},
      {0x400, -49, true, 102, -1, {}},
      {0x80000, -60, true, 102, I::kActJumpDown, {0, 0, 80}},
      {0x80000, -60, true, 407, -1, {}},
      {0x800, 0, false, 102, I::kActSideJump, {0, 0, 70}},
      {0x40000, 0, false, 102, I::kActSideJump, {0, 0, 70}},
      {0x800, 0, true, 102, -1, {}},
      {0x100, 0, true, 102, -1, {}},
  };
  for (const auto& c : cases) {
    sNoxCollision::get()->clearEntries();
    // Tall enough for the confirming pair, which stands at the hit point
    // with the probe's own height again (80).
    addBlock(100, 120, c.mAttr);
    setCampaign(c.mCampaign);
    setStage(c.mStage);
    mIntel->mWayPoint = {0, c.mWayDrop, 500};
    mEnemy->mRequests.clear();
    EXPECT_EQ(mIntel->checkJumpAhead(), c.mAction >= 0) << std::hex << c.mAttr;
    if (c.mAction < 0) {
      EXPECT_TRUE(mEnemy->mRequests.empty()) << std::hex << c.mAttr;
      continue;
    }
    EXPECT_EQ(lastRequest(), u32(c.mAction)) << std::hex << c.mAttr;
    EXPECT_FLOAT_EQ(mEnemy->mDestPlane.z, -1.0f);
    EXPECT_NEAR((mEnemy->mDestPos - c.mGoal).length(), 0.0f, 1e-3f) << std::hex << c.mAttr;
    EXPECT_NEAR(mEnemy->mDestDir, 0.0f, 1e-5f);  // over the wall: straight on
  }
  // No wall contact: no probe.
  mEnemy->mScrAdj.mHitFlag = 0x1;
  EXPECT_FALSE(mIntel->checkJumpAhead());
}

TEST_F(Em20IntelMove, JumpUpByTheHeightOfTheWallAtTheWayPoint) {
  setCampaign(false);
  cAIPathFinding* finder = mWorld.loadNavGrid(8, 100.0f, 0x2000);
  ASSERT_NE(finder, nullptr);
  mIntel->mWayPoint = {330, 0, 530};
  const cAIPathFinding::Node* node = finder->findNodeAt(mIntel->mWayPoint);
  ASSERT_NE(node, nullptr);
  const ZeVector3 c = node->getCenter();
  mEnemy->mPos = {c.x, 0, c.z - 500};
  const struct {
    f32 mHeight;
    u32 mAttr;
    s32 mAction;  // -1 none
  } cases[] = {{99, 0x100, -1},
               {100, 0x100, I::kActOver1M},
               {119, 0x100, I::kActOver1M},
               {120, 0x100, I::kActJumpLow},
               {309, 0x100, I::kActJumpLow},
               {310, 0x100, I::kActJumpHigh},
               {320, 0x400, -1},
               {320, 0x80000, -1},
               {600, 0x100, -1}};  // its top beyond the refining test
  for (const auto& k : cases) {
    sNoxCollision::get()->clearEntries();
    // A wall 10 beyond the node, across the way, with its top.
    const f32 z = c.z + 10;
    mWorld.addQuad({c.x - 300, 0, z}, {c.x - 300, k.mHeight, z}, {c.x + 300, k.mHeight, z}, {c.x + 300, 0, z}, 0,
                   k.mAttr);
    mWorld.addQuad({c.x - 300, k.mHeight, z}, {c.x - 300, k.mHeight, z + 40}, {c.x + 300, k.mHeight, z + 40},
                   {c.x + 300, k.mHeight, z});
    mEnemy->mRequests.clear();
    EXPECT_EQ(mIntel->checkJumpUp(), k.mAction >= 0) << k.mHeight << " " << std::hex << k.mAttr;
    if (k.mAction < 0) {
      EXPECT_TRUE(mEnemy->mRequests.empty());
      continue;
    }
    EXPECT_EQ(lastRequest(), u32(k.mAction)) << k.mHeight;
    // 100 in front of the wall's top; a jump's request steps it 20 more, at
    // the enemy's height.
    const ZeVector3 goal = k.mAction == I::kActOver1M ? ZeVector3{c.x, k.mHeight, z - 100} : ZeVector3{c.x, 0, z - 120};
    EXPECT_NEAR((mEnemy->mDestPos - goal).length(), 0.0f, 1e-2f) << k.mHeight;
    EXPECT_FLOAT_EQ(mEnemy->mDestPlane.z, -1.0f);
  }
  // A way point whose node asks for no jump, or is closed; path finding off.
  sNoxCollision::get()->clearEntries();
  mWorld.addQuad({c.x - 300, 0, c.z + 10}, {c.x - 300, 200, c.z + 10}, {c.x + 300, 200, c.z + 10},
                 {c.x + 300, 0, c.z + 10});
  mWorld.addQuad({c.x - 300, 200, c.z + 10}, {c.x - 300, 200, c.z + 50}, {c.x + 300, 200, c.z + 50},
                 {c.x + 300, 200, c.z + 10});
  EXPECT_TRUE(mIntel->checkJumpUp());
  finder->setEnable(false);
  EXPECT_FALSE(mIntel->checkJumpUp());
  finder->setEnable(true);
  for (u32 attr : {0x0u, 0x2004u, 0x2008u}) {
    mWorld.loadNavGrid(8, 100.0f, attr);
    EXPECT_FALSE(mIntel->checkJumpUp()) << std::hex << attr;
  }
  // Reached from the wall probe outside the campaign, on any other surface.
  mWorld.loadNavGrid(8, 100.0f, 0x2000);
  mEnemy->mScrAdj.mHitFlag = 0x4;
  mEnemy->mPos = {c.x, 0, c.z - 100};
  mEnemy->setAngleY(0.0f);
  mEnemy->mRequests.clear();
  EXPECT_TRUE(mIntel->checkJumpAhead());
  EXPECT_EQ(lastRequest(), u32(I::kActJumpLow));
  setCampaign(true);
  EXPECT_FALSE(mIntel->checkJumpAhead());
}

TEST_F(Em20IntelMove, ScenarioAreaTest) {
  uPlayer* p = place(0, {0, 0, 500});
  mIntel->setTargetPawn(p);
  EXPECT_FALSE(mIntel->isInScenarioArea(4));  // no list
  TestAreas areas;
  EXPECT_FALSE(mIntel->isInScenarioArea(4));  // no entry
  EXPECT_FALSE(mIntel->isInScenarioArea(-1));
  EXPECT_FALSE(mIntel->isInScenarioArea(99));
  areas.add(4, p->mPos, 0x20);
  EXPECT_FALSE(mIntel->isInScenarioArea(4));  // the enemy is not inside
  areas.add(4, p->mPos, 0x10);
  EXPECT_TRUE(mIntel->isInScenarioArea(4));
  // An object target always counts; with no target only the enemy is tested.
  mIntel->setTargetPawn(mEnemy);
  areas.add(4, {5000, 0, 0}, 0);
  EXPECT_TRUE(mIntel->isInScenarioArea(4));
  mIntel->setTargetPawn(nullptr);
  areas.add(4, p->mPos, 0x30);
  EXPECT_FALSE(mIntel->isInScenarioArea(4));
  areas.add(4, {0, 0, 0}, 0x30);
  EXPECT_TRUE(mIntel->isInScenarioArea(4));
}

// The stage line tests the intel stands on: raised segments, turned local
// segments, and the wall-top search of the refined test.
TEST_F(Em20IntelMove, StageLineTestsRaiseTurnAndFindTheTop) {
  sNoxCollision* stage = sNoxCollision::get();
  addBlock(100, 20, 0x100);  // a kerb 20 high across z = 100
  const u32 mask = 0x3fffff00;
  EXPECT_TRUE(stage->checkLineNearest({0, 0, 0}, {0, 0, 200}, 1, mask, 10.0f));
  EXPECT_FALSE(stage->checkLineNearest({0, 0, 0}, {0, 0, 200}, 1, mask, 30.0f));
  EXPECT_FALSE(stage->checkLineNearest({0, 10, 0}, {0, 10, 0.05f}, 1, mask, 0.0f));  // too short
  // Local +z turned by a quarter turn points along +x: it misses the kerb.
  EXPECT_TRUE(stage->checkLineNearestRotY({0, 0, 0}, {0, 0, 200}, 0.0f, {0, 0, 0}, 1, mask, 10.0f));
  EXPECT_FALSE(stage->checkLineNearestRotY({0, 0, 0}, {0, 0, 200}, kPi / 2, {0, 0, 0}, 1, mask, 10.0f));

  sNoxCollision::get()->clearEntries();
  addBlock(100, 70, 0x2000);
  ZeVector3 h;
  ZePlane pl;
  sNoxCollision::HitPolygon polygon;
  // The wall counts only when the top probe (from the height above the hit
  // point down to it, 15 beyond the face; 0 means 250) finds the wall's top,
  // 30 above the hit here.
  const struct {
    f32 mRefine;
    bool mWall;
  } cases[] = {{0.0f, true}, {29.0f, false}, {31.0f, true}, {35.0f, true}};
  for (const auto& c : cases) {
    const u32 result = stage->checkLineRotYRefine({0, 40, 0}, {0, 40, 120}, {0, 0, 0}, 0.0f, &h, &pl, &polygon, 1, mask,
                                                  0, c.mRefine);
    EXPECT_EQ((result & sCollision::kSurfaceWall) != 0, c.mWall) << c.mRefine;
    if (!c.mWall) continue;
    EXPECT_NEAR(h.y, 70.0f, 1e-3f) << c.mRefine;
    EXPECT_NEAR(h.z, 100.0f, 1e-3f);
    EXPECT_NEAR(pl.n.z, -1.0f, 1e-5f);  // the wall's plane and polygon stay
    EXPECT_EQ(polygon.mWord[sNoxCollision::HitPolygon::kFilter], 0x2000u);
  }
}

TEST_F(Em20IntelMove, RoutePassability) {
  const struct {
    u32 mAttr;
    f32 mDrop;
    bool mPass;
  } cases[] = {{0, 100, true},          {0x4, 0, false},        {0x8, 0, false},        {0x20000, 0, false},
               {0x800000, 0, false},    {0x8100, 25, false},    {0x8100, 20, false},    {0x8100, 19.9f, true},
               {0x8100, 15, true},      {0x100, 25, true},      {0x8000, 25, true},     {0x80000, 0, true},
               {0x100000, 0, true}};
  for (const auto& c : cases) {
    cAIPathFinding::Node from, to;
    from.mAttr = c.mAttr;
    for (ZeVector3& v : from.mVertex) v = {0, c.mDrop, 0};
    for (ZeVector3& v : to.mVertex) v = {0, 0, 0};
    EXPECT_EQ(mIntel->isPathPassable(from, to), c.mPass) << std::hex << c.mAttr << " " << c.mDrop;
  }
}

}  // namespace em20intelmove_test

ZE_DTI_DEFINE(em20intelmove_test::Building1, uOmBldg, 0, 0x06f80501u)
ZE_DTI_DEFINE(em20intelmove_test::Building6, uOmBldg, 0, 0x06f80506u)
