// The common enemy intel's walks: the falls of the obstacle step, the ends of
// the straight walks and of a path's final leg, and the path-edge filters.
#include <gtest/gtest.h>

#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10test {

class Intel10Path : public Intel10Test {
protected:
  void SetUp() override {
    Intel10Test::SetUp();
    mReq = static_cast<DmgRequestEm10*>(sEnemy::get()->create(&DmgRequestEm10::DTI, sEnemy::kMoveLine, true, 1));
    mReq->setState(cUnit::kStateActive);
    place(mReq, {0, 0, 0});
    sEnemy::get()->update();
    mReq->mLife = 100;
    mReqIntel = attach(mReq);
    mReqIntel->setTarget(mWorld.player(0));
  }
  // The owner in action `a`, on ground or not, its adjuster awake.
  void standIn(s32 a, bool ground) {
    mReq->mActionNo = -1;
    mReqIntel->mOwnerAction = a;
    mReq->mScrAdj.mHitFlag = ground ? 1u : 0u;
    mReq->mScrAdj.mbSleep = false;
    mReqIntel->mThinkEnableFlag = true;
  }
  template <class T>
  T* spot(const ZeVector3& pos, f32 yaw) {
    return spotNear<T>(mReq, pos, yaw);
  }
  DmgRequestEm10* mReq = nullptr;
  uEmIntel10* mReqIntel = nullptr;
};

TEST_F(Intel10Path, WaitingOwnerTakesTheGrantedSpot) {
  auto* wall = spot<uOmWallStick>({0, 0, 100}, 0.0f);
  wall->mbStickSide = 1;
  // Not granted: the decision goes on, nothing taken.
  standIn(0, true);
  mReq->mpObjGranted = nullptr;
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(mReq->mpWallSpot.get(), nullptr);
  // Granted: in front of the spot, on its side, facing its back.
  mReq->mpObjGranted = wall;
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mpWallSpot.get(), wall);
  EXPECT_NEAR(mReq->mDestPos.x, wall->mPos.x - 40.0f, 1e-3f);
  EXPECT_NEAR(mReq->mDestPos.z, wall->mPos.z + 50.0f, 1e-3f);
  EXPECT_NEAR(mReq->mDestDir, cSub::kPi, 1e-5f);
  EXPECT_EQ(mReq->mLastCoverPos, wall->mPos) << "the retreat search measures from it";
  // Held by another enemy: refused.
  mReq->mpWallSpot = nullptr;
  wall->mCover.markUsed(true);
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(mReq->mpWallSpot.get(), nullptr);
  place(wall, {0, 0, 5000});

  auto* crouch = spot<uOmCrouch>({0, 0, -100}, cSub::kPi * 0.5f);
  mReq->mpObjGranted = crouch;
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mpCrouchSpot.get(), crouch);
  EXPECT_NEAR(mReq->mDestPos.x, crouch->mPos.x + 50.0f, 1e-3f);
  EXPECT_NEAR(mReq->mDestPos.z, crouch->mPos.z, 1e-3f);
  EXPECT_NEAR(mReq->mDestDir, cSub::kPi * 1.5f, 1e-5f);
}

TEST_F(Intel10Path, FallsWhenTheGroundIsLost) {
  // Walking without ground: the fall, and the step ends.
  standIn(2, false);
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mActionNo, 22);
  // On ground the decision goes on.
  standIn(2, true);
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(mReq->mActionNo, -1);
  // Think bit 24, an asleep adjuster or no life: no fall.
  standIn(2, false);
  mReq->mThinkAttr |= uEmIntel10::kAttrNoFall;
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  mReq->mThinkAttr &= ~uEmIntel10::kAttrNoFall;
  mReq->mScrAdj.mbSleep = true;
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(mReq->mActionNo, -1);
  // A jump keeps its own fall: nothing requested, the decision goes on.
  standIn(24, false);
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_EQ(mReq->mActionNo, -1);
  // Falling: landing on ground, and the step ends either way.
  standIn(22, false);
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mActionNo, -1);
  standIn(22, true);
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mActionNo, 23);
}

TEST_F(Intel10Path, FallOutIsTestedEveryFifteenFrames) {
  // Below the kill height on ground: killed only on the owner's frames.
  place(mReq, {0, uEmIntel10::kFallOutHeight - 10.0f, 0});
  mReq->mPrevPos = mReq->mPos;
  mReq->mCreateCounter = 4;
  standIn(2, true);
  mReq->mFrameCount = 5;
  EXPECT_EQ(mReqIntel->checkObstacles(), 1);
  EXPECT_GT(mReq->mLife, 0);
  mReq->mFrameCount = 19;
  EXPECT_EQ(mReqIntel->checkObstacles(), 0);
  EXPECT_EQ(mReq->mLife, 0);
}

TEST_F(Intel10Path, StraightWalksEndNearTheGoal) {
  const struct {
    s32 action;
    ZeVector3 owner;
    bool ended;
    bool posted;
  } cases[] = {
      {2, {119, 0, 0}, false, true},  {2, {120, 0, 0}, false, false}, {2, {0, 59, 0}, false, true},
      {2, {0, 60, 0}, false, false},  {6, {50, 0, 0}, false, true},   {4, {50, 0, 0}, false, true},
      {2, {500, 0, 0}, true, true},   {3, {50, 0, 0}, false, false},  {3, {500, 0, 0}, true, true},
      {5, {50, 0, 0}, false, false},  {5, {500, 0, 0}, true, true},
  };
  for (const auto& c : cases) {
    place(mReq, c.owner);
    mReqIntel->mWalkGoalPos = {0, 0, 0};
    mReqIntel->mbOnPath = 0;
    mReq->mbActEnd = c.ended;
    mReqIntel->mThinkReqNo = -1;
    EXPECT_EQ(mReqIntel->runWalkRule(c.action), c.posted) << c.action << " " << c.owner.x << "," << c.owner.y;
    EXPECT_EQ(mReqIntel->mThinkReqNo, c.posted ? uEmIntel10::kReqDecide : -1) << c.action;
  }
}

TEST_F(Intel10Path, FinalLegEndsByKind) {
  auto* helmeted = static_cast<uEm12*>(makeKind(&uEm12::DTI));
  uEmIntel10* helmetedIntel = attach(helmeted);
  const struct {
    bool em12;
    f32 d, h, timer;
    bool posted;
  } cases[] = {
      {true, 79, 79, 0, true},     {true, 80, 0, 0, false},      {true, 79, 80, 0, false},
      {true, 200, 70, 300, false}, {false, 79, 49, 0, true},     {false, 79, 50, 0, false},
      {false, 249, 79, 271, true}, {false, 249, 79, 270, false}, {false, 250, 0, 300, false},
  };
  for (const auto& c : cases) {
    uEm10* e = c.em12 ? static_cast<uEm10*>(helmeted) : mReq;
    uEmIntel10* intel = c.em12 ? helmetedIntel : mReqIntel;
    place(e, {c.d, c.h, 0});
    intel->mWalkGoalPos = {0, 0, 0};
    intel->mbFinalLeg = 1;
    intel->mWalkGoal = uEmIntel10::kWalkGoto;
    intel->mActionTimer = c.timer;
    intel->mThinkReqNo = -1;
    EXPECT_EQ(intel->followWalkPath(), c.posted) << c.em12 << " " << c.d << " " << c.h << " " << c.timer;
    EXPECT_EQ(intel->mThinkReqNo, c.posted ? uEmIntel10::kReqDecide : -1);
  }
}

TEST_F(Intel10Path, PathWalkEndsByGunStance) {
  const struct {
    s32 stance;
    f32 timer;
    bool posted;
  } cases[] = {{0, 0, true}, {4, 0, true}, {3, 1000, false}, {1, 270, false}, {1, 271, true}, {2, 271, true}};
  for (const auto& c : cases) {
    mReqIntel->mbFinalLeg = 0;
    mReqIntel->mGunStance = c.stance;
    mReqIntel->mActionTimer = c.timer;
    mReq->mbActEnd = 1;
    EXPECT_EQ(mReqIntel->followWalkPath(), c.posted) << c.stance << " " << c.timer;
  }
  mReq->mbActEnd = 0;
  mReqIntel->mGunStance = 0;
  EXPECT_FALSE(mReqIntel->followWalkPath());
}

TEST_F(Intel10Path, ThreeEdgeFiltersOneTable) {
  enum Filter { kPlain, kHeavy, kArmed, kArmedPlainOwner };
  const struct {
    u32 attr;
    f32 dy;
    bool pass[4];
  } cases[] = {
      {0x8100, 20, {false, false, false, false}},   {0x8100, 19.9f, {true, true, true, true}},
      {0x80000, 0, {false, true, false, false}},    {0x100000, 0, {false, false, false, false}},
      {0x400000, -20, {false, true, false, false}}, {0x400000, -19.9f, {true, true, false, true}},
      {0x400000, 50, {true, true, false, true}},    {0x20000, 20, {true, false, true, true}},
      {0x20000, 19.9f, {true, true, true, true}},   {0x800000, 0, {true, false, false, true}},
      {0x1000000, 20, {true, true, false, true}},   {0x1000000, 19.9f, {true, true, true, true}},
      {0, 0, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    cAIPathFinding::Node node, other;
    for (u32 k = 0; k < 3; ++k) node.mVertex[k].y = c.dy;
    node.mAttr = c.attr;
    mReq->mWepType = 0;
    EXPECT_EQ(mReqIntel->isPathPassable(node, other), c.pass[kPlain]) << std::hex << c.attr << " " << c.dy;
    EXPECT_EQ(mReqIntel->isPathPassableHeavy(node, other), c.pass[kHeavy]) << std::hex << c.attr << " " << c.dy;
    EXPECT_EQ(mReqIntel->isPathPassableArmed(node, other), c.pass[kArmedPlainOwner])
        << std::hex << c.attr << " " << c.dy;
    mReq->mWepType = 13;
    EXPECT_EQ(mReqIntel->isPathPassableArmed(node, other), c.pass[kArmed]) << std::hex << c.attr << " " << c.dy;
  }
}

TEST_F(Intel10Path, FiltersInstalledByOwner) {
  // Which filter a trace gets: a node the three filters tell apart.
  cAIPathFinding::Node node, other;
  node.mAttr = 0x80000 | 0x800000;  // heavy: blocked by 0x800000 only; plain, armed: blocked
  cAIPathFinding::Node drop;
  drop.mAttr = 0x400000;  // passable with dy 0 for the plain filter, not for an armed owner
  cAIPathTrace trace;
  auto passes = [&](const cAIPathFinding::Node& n) {
    const auto& cb = trace.getPassCallback();
    return cb.mpFunc(cb.mObject.get(), n, other);
  };
  mReq->mWepType = 0;
  mReqIntel->installPathCallbacks(&trace);
  EXPECT_FALSE(passes(node));
  EXPECT_TRUE(passes(drop));
  mReq->mWepType = 8;
  mReqIntel->installPathCallbacks(&trace);
  EXPECT_FALSE(passes(drop));
  EXPECT_EQ(trace.getCostCallback().mObject.get(), mReqIntel);
  mReqIntel->installPathCallbacks(nullptr);  // nothing

  auto* heavy = static_cast<uEm10*>(makeKind(&uEm13::DTI));
  uEmIntel10* heavyIntel = attach(heavy);
  heavyIntel->installPathCallbacks(&trace);
  node.mAttr = 0x80000;
  EXPECT_TRUE(passes(node));
  node.mAttr = 0x800000;
  EXPECT_FALSE(passes(node));
}

}  // namespace em10test

