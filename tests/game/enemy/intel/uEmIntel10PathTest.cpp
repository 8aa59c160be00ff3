// The common enemy intel's walks: the obstacle step (head burst, falls, cover
// arrival, wall contacts), the path nodes, the path step, the ends of the
// straight walks and of a path's final leg, the path-edge filters, and the
// side jump and climb the enemy runs from the intel's own points.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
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
  // A stage quad wound so that its normal (b - a) x (c - a) points along `facing`.
  // `attr`: the surface's attribute bits (the triangle's attribute word).
  void face(const ZeVector3& a, ZeVector3 b, const ZeVector3& c, ZeVector3 d, const ZeVector3& facing, u32 attr) {
    if ((b - a).cross(c - a).dot(facing) < 0.0f) std::swap(b, d);
    mWorld.addQuad(a, b, c, d, 0, inteltest::kStageAttr | attr);
  }
  // A block across x within `half` of `x`, from z0 back to z1, `top` high:
  // its front faces -z (toward an owner looking along +z), its top up.
  void block(f32 x, f32 half, f32 z0, f32 z1, f32 top, u32 attr) {
    face({x - half, 0, z0}, {x - half, top, z0}, {x + half, top, z0}, {x + half, 0, z0}, {0, 0, -1}, attr);
    face({x - half, top, z0}, {x - half, top, z1}, {x + half, top, z1}, {x + half, top, z0}, {0, 1, 0}, attr);
  }
  // A traced path straight ahead of the owner: four faces 300 apart along z
  // from it carrying `attr`, their centres the points (the last twice), the
  // walk heading for the second point; the next node is then the second face.
  void pathAhead(uEm10* e, uEmIntel10* intel, u32 attr) {
    ZeVector3 points[5];
    const cAIPathFinding::Node* list[4];
    for (u32 i = 0; i < 4; ++i) {
      const ZeVector3 c = e->mPos + ZeVector3(0, 0, 300.0f * f32(i));
      cAIPathFinding::Node& node = mNodes[i];
      node.mVertex[0] = c + ZeVector3(-30, 0, -20);
      node.mVertex[1] = c + ZeVector3(30, 0, -20);
      node.mVertex[2] = c + ZeVector3(0, 0, 40);
      node.mAttr = attr;
      list[i] = &node;
      points[i] = c;
    }
    points[4] = points[3];
    intel->mPathTrace.setPoints(points, 5);
    intel->mPathTrace.setNodes(list, 4);
    intel->mPathTrace.setWalk(cAIPathTrace::kStateFollow, 1);
    intel->mNextPoint = points[0];
    intel->mThinkReqNo = -1;
    intel->mbFinalLeg = 0;
  }
  DmgRequestEm10* mReq = nullptr;
  uEmIntel10* mReqIntel = nullptr;
  cAIPathFinding::Node mNodes[4];
};

// ---- The head burst

TEST_F(Intel10Path, HeadBurstKillsOnTheCoopHostOnly) {
  setLevel(0, 1);  // the running game area records kills
  const struct {
    const char* what;
    bool host;
    u8 bits;
    bool skarn;
    s32 life, action;
    bool killed;
  } cases[] = {
      {"offline", false, 1, false, 100, 2, false},         {"head whole", true, 0, false, 100, 2, false},
      {"parasite out", true, 1, true, 100, 2, false},      {"dead already", true, 1, false, 0, 2, false},
      {"head-break death 132", true, 1, false, 100, 132, false},
      {"head-break death 133", true, 1, false, 100, 133, false},
      {"host", true, 1, false, 100, 2, true},
  };
  bool open = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.host && !open) {
      mWorld.openCoop(0);
      open = true;
    }
    standIn(c.action, true);
    mReq->mBreakRegionBit = c.bits;
    mReq->mpSkarnUnit = c.skarn ? static_cast<uEnemy*>(mEnemy) : nullptr;
    mReq->mLife = c.life;
    const s32 kills = mWorld.getKillCount();
    mReqIntel->checkObstacles();
    EXPECT_EQ(mReq->mLife, c.killed ? 0 : c.life);
    EXPECT_EQ(mWorld.getKillCount(), kills + (c.killed ? 4 : 0)) << "credited to each of the four players";
    EXPECT_EQ(mReq->mpChildModel.get() != nullptr, c.killed) << "the head piece shows the burst";
  }
  EXPECT_EQ(mReqIntel->getRoutine(), uEmIntel::kRoutineDying);
}

TEST_F(Intel10Path, HeadBurstWaitsForTheHostOnAGuest) {
  mWorld.openCoop(1);
  standIn(2, true);
  mReq->mBreakRegionBit = 1;
  mReqIntel->checkObstacles();
  EXPECT_EQ(mReq->mLife, 100);
}

// ---- Wall contacts

TEST_F(Intel10Path, WallContactsByTheTouchedSurface) {
  const struct {
    const char* what;
    u32 attr;
    s32 wep;
    f32 half, nextDy;
    bool contact;
    s32 action;
  } cases[] = {
      {"window", 0x2000, 0, 200, 0, true, 27},
      {"window, shield", 0x2000, 8, 200, 0, true, -1},
      {"window, great shield", 0x2000, 13, 200, 0, true, -1},
      {"window narrower than the confirming pair", 0x2000, 0, 30, 0, true, -1},
      {"drop edge, the next point 90 below", 0x400, 0, 200, -90, true, 25},
      {"drop edge, the next point 89 below", 0x80000, 0, 200, -89, true, -1},
      {"drop edge 0x80000", 0x80000, 0, 200, -300, true, 25},
      {"drop edge narrower than its pair", 0x400, 0, 30, -300, true, -1},
      {"side edge", 0x800, 0, 200, 0, true, 26},
      {"side edge 0x40000", 0x40000, 0, 200, 0, true, 26},
      {"a plain wall", 0x100, 0, 200, 0, true, -1},
      {"no wall contact", 0x2000, 0, 200, 0, false, -1},
  };
  f32 lane = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lane += kLaneStep;
    place(mReq, {lane, 0, 0});
    block(lane, c.half, 60, 160, 300, c.attr);
    standIn(2, true);
    mReq->mScrAdj.mHitFlag = c.contact ? 0x5u : 0x1u;
    mReq->mWepType = c.wep;
    mReqIntel->mNextPoint = {lane, c.nextDy, 500};
    EXPECT_EQ(mReqIntel->checkObstacles(), c.action < 0 ? 1 : 0);
    EXPECT_EQ(mReq->mActionNo, c.action);
    if (c.action < 0) continue;
    EXPECT_NEAR(mReq->mDestPlane.z, -1.0f, 1e-5f) << "the wall's plane, facing the owner";
    const f32 beyond = c.action == 27 ? 50.0f : 0.0f;
    EXPECT_NEAR(mReq->mDestPos.z, 60.0f - beyond, 1e-3f);
    EXPECT_NEAR(mReq->mDestPos.y, 40.0f, 1e-3f);
  }
}

TEST_F(Intel10Path, WallContactsOfTheArmouredKinds) {
  const struct {
    const ZeDTI* kind;
    u32 attr;
    f32 half;
    bool taken;
    f32 destZ;
  } cases[] = {
      {&uEm24::DTI, 0x2000, 200, true, 60.0f - 80.0f},
      {&uEm24::DTI, 0x2000, 50, false, 0},  // its pair is 65 wide
      {&uEm23::DTI, 0x800, 200, true, 60.0f - 100.0f},
      {&uEm12::DTI, 0x800, 200, true, 60.0f},
  };
  f32 lane = 0.0f;
  for (const auto& c : cases) {
    lane += kLaneStep;
    uEm10* e = makeKind(c.kind);
    uEmIntel10* intel = attach(e);
    place(e, {lane, 0, 0});
    block(lane, c.half, 60, 160, 300, c.attr);
    e->mWepType = 0;
    e->mScrAdj.mHitFlag = 0x5;
    e->mScrAdj.mbSleep = false;
    e->mDestPos = {0, 0, 0};
    intel->mOwnerAction = 2;
    intel->mThinkEnableFlag = true;
    EXPECT_EQ(intel->checkObstacles(), c.taken ? 0 : 1) << c.kind->getName();
    if (c.taken) {
      EXPECT_NEAR(e->mDestPos.z, c.destZ, 1e-3f) << c.kind->getName();
    }
  }
}

// ---- Path nodes and the path step

TEST_F(Intel10Path, NextNodeTurnsTheWalkIntoAJumpOrAClimb) {
  const struct {
    const char* what;
    u32 attr;
    f32 blockZ, top;
    u32 blockAttr;
    s32 wep;
    bool skarn;
    s32 posted;
    f32 destY;
  } cases[] = {
      {"jump, nothing across", 0x10, 0, 0, 0, 0, false, 24, 0},
      {"jump across a wall", 0x10, 60, 150, 0, 0, false, 24, 0},
      {"climb", 0x2000, 280, 150, 0, 0, false, 28, 150},
      {"climb 0x20", 0x20, 280, 150, 0, 0, false, 28, 150},
      {"second hanging climb", 0x4000, 280, 150, 0, 0, false, 29, 150},
      {"a high wall: the longer test", 0x2000, 280, 400, 0, 0, false, 28, 400},
      {"too low to climb", 0x2000, 280, 80, 0, 0, false, -1, 0},
      {"never climbed", 0x2000, 280, 150, 0x400, 0, false, -1, 0},
      {"no wall at the node", 0x2000, 0, 0, 0, 0, false, -1, 0},
      {"weapon kind 13 takes no node", 0x10, 0, 0, 0, 13, false, -1, 0},
      {"nor an owner with its parasite out", 0x2000, 280, 150, 0, 0, true, -1, 0},
  };
  f32 lane = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lane += kLaneStep;
    place(mReq, {lane, 0, 0});
    if (c.blockZ > 0.0f) block(lane, 200, c.blockZ, c.blockZ + 200, c.top, c.blockAttr);
    pathAhead(mReq, mReqIntel, c.attr);
    mReq->mWepType = c.wep;
    mReq->mpSkarnUnit = c.skarn ? static_cast<uEnemy*>(mEnemy) : nullptr;
    mReq->mSkarnType = c.skarn ? 2 : 0;
    mReq->mDestPlane = {9, 9, 9, 9};
    mReq->mbActEnd = 0;
    EXPECT_EQ(mReqIntel->followWalkPath(), c.posted >= 0);
    EXPECT_EQ(mReqIntel->mThinkReqNo, c.posted);
    EXPECT_EQ(mReqIntel->mNodeAttr, c.attr);
    EXPECT_EQ(mReqIntel->mNodePos, mReq->mPos + ZeVector3(0, 0, 300)) << "the second face";
    if (c.posted == 24) {
      const bool wall = c.blockZ > 0.0f;
      EXPECT_EQ(mReq->mDestPlane.z, wall ? -1.0f : 0.0f) << "the zero plane when nothing stands across";
    } else if (c.posted > 0) {
      EXPECT_NEAR(mReq->mDestPos.y, c.destY, 1e-3f) << "the wall's top";
      EXPECT_NEAR(mReq->mDestPos.z, 280.0f, 1e-3f);
      EXPECT_NEAR(mReq->mDestPlane.z, -1.0f, 1e-5f);
    } else {
      EXPECT_NEAR(mReq->mDestPos.z, 300.0f, 1e-3f) << "the walk goes on to the next point";
    }
  }
}

TEST_F(Intel10Path, ClimbsByKind) {
  const struct {
    const ZeDTI* kind;
    u32 attr;
    f32 top;
    s32 posted;
    f32 beyond;
  } cases[] = {
      {&uEm12::DTI, 0x2000, 150, 30, 30.0f},  {&uEm24::DTI, 0x2000, 150, 30, 111.5f},
      {&uEm23::DTI, 0x2000, 150, 28, 85.0f},  {&uEm23::DTI, 0x2000, 200, 30, 85.0f},
      {&uEm23::DTI, 0x4000, 150, 30, 85.0f},
  };
  // An owner of the kind in a lane of its own, walking a path whose second
  // face (300 ahead) has the attribute toward a block 280 ahead.
  f32 lane = 0.0f;
  auto climber = [&](const ZeDTI* kind, f32 top, u32 attr) {
    lane += kLaneStep;
    uEm10* e = makeKind(kind);
    uEmIntel10* intel = attach(e);
    place(e, {lane, 0, 0});
    e->mWepType = 0;
    block(lane, 200, 280, 480, top, 0);
    pathAhead(e, intel, attr);
    return std::make_pair(e, intel);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind->getName());
    auto [e, intel] = climber(c.kind, c.top, c.attr);
    EXPECT_TRUE(intel->followWalkPath());
    EXPECT_EQ(intel->mThinkReqNo, c.posted);
    EXPECT_NEAR(e->mDestPos.z, 280.0f - c.beyond, 1e-3f);
    EXPECT_NEAR(e->mDestPos.y, c.top, 1e-3f);
  }
  // A wall 900 high: beyond every longer test but uEm23's online one (1010).
  const struct {
    const ZeDTI* kind;
    u8 online;
    bool climbs;
  } high[] = {{&uEm23::DTI, 0, false}, {&uEm23::DTI, 1, true}, {&uEm12::DTI, 1, false}};
  for (const auto& c : high) {
    SCOPED_TRACE(c.kind->getName());
    uEmIntel10* intel = climber(c.kind, 900, 0x2000).second;
    sys().mOnline = c.online;
    EXPECT_EQ(intel->followWalkPath(), c.climbs);
    EXPECT_EQ(intel->mThinkReqNo, c.climbs ? 30 : -1);
    sys().mOnline = 0;
  }
}

TEST_F(Intel10Path, PathStepHeadsForTheNextPointAndTellsThePeer) {
  mWorld.openCoop(0);
  ASSERT_NE(mReq->mWorkId, 0u);
  mReq->mNetShared = 1;
  pathAhead(mReq, mReqIntel, 0);
  mReq->mbActEnd = 0;
  EXPECT_FALSE(mReqIntel->followWalkPath());
  EXPECT_EQ(mReqIntel->mNextPoint, mReq->mPos + ZeVector3(0, 0, 300));
  EXPECT_EQ(mReqIntel->mPrevPoint, mReq->mPos);
  EXPECT_EQ(mReq->mDestPos, mReqIntel->mNextPoint);
  ASSERT_EQ(mWorld.sentRecordNum(), 1u);
  EXPECT_EQ(mWorld.getSentType(0), 15u);
  // The same point again: nothing more is sent.
  EXPECT_FALSE(mReqIntel->followWalkPath());
  EXPECT_EQ(mWorld.sentRecordNum(), 1u);
}

TEST_F(Intel10Path, PathDoneEndsTheWalkOrWalksTheRestStraight) {
  const struct {
    const char* what;
    s32 walkGoal, stance;
    ZeVector3 goal;
    bool finalLeg;
  } cases[] = {
      {"a walk toward the target", uEmIntel10::kWalkTarget, 0, {0, 0, 500}, false},
      {"a goto goal within 80 and 50", uEmIntel10::kWalkGoto, 0, {0, 49, 79}, false},
      {"a goto goal 80 away", uEmIntel10::kWalkGoto, 0, {0, 0, 80}, true},
      {"a keep-area goal 50 above", uEmIntel10::kWalkKeepArea, 0, {0, 50, 0}, true},
      {"gun stance 2", uEmIntel10::kWalkTarget, 2, {0, 0, 500}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every point within the step's range: the path is done.
    const ZeVector3 p = mReq->mPos;
    const ZeVector3 points[3] = {p, p + ZeVector3(0, 0, 50), p + ZeVector3(0, 0, 50)};
    mReqIntel->mPathTrace.setPoints(points, 3);
    mReqIntel->mPathTrace.setNodes(nullptr, 0);
    mReqIntel->mPathTrace.setWalk(cAIPathTrace::kStateFollow, 1);
    mReqIntel->mbFinalLeg = 0;
    mReqIntel->mWalkGoal = c.walkGoal;
    mReqIntel->mGunStance = c.stance;
    mReqIntel->mWalkGoalPos = p + c.goal;
    mReqIntel->mOwnerAction = 6;
    mReqIntel->mThinkReqNo = -1;
    mReq->mActionNo = -1;
    mReq->mActReqFlags = 0;
    mReq->mbActEnd = 0;
    EXPECT_EQ(mReqIntel->followWalkPath(), !c.finalLeg);
    EXPECT_EQ(mReqIntel->mThinkReqNo, c.finalLeg ? -1 : uEmIntel10::kReqDecide);
    EXPECT_EQ(mReqIntel->mbFinalLeg, c.finalLeg ? 1 : 0);
    if (!c.finalLeg) continue;
    EXPECT_EQ(mReq->mActionNo, 6) << "the walk requested again on the owner";
    EXPECT_EQ(mReq->mActReqFlags & (1u << 5), 1u << 5);
    EXPECT_EQ(mReq->mDestPos, mReqIntel->mWalkGoalPos);
  }
}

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
  wall->mCover.mbFree = 0;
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

// ---- The intel's points reach the traversal actions

// A plain common enemy with its action table and its intel, at `pos`.
class Intel10Traverse : public Intel10Path {
protected:
  uEm10* traverser(const ZeVector3& pos) {
    uEm10* e = makeKind(&uEm10::DTI);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    mIntelOf = attach(e);
    mIntelOf->setTarget(mWorld.player(0));
    place(e, pos);
    e->mWepType = 0;
    return e;
  }
  static cEmAction* running(uEm10* e) { return static_cast<cEmAction*>(e->getRunningAction()); }
  uEmIntel10* mIntelOf = nullptr;
};

// The intel's obstacle step meets a side edge: the side jump the enemy then
// runs lands halfway to the point on the wall that the intel found.
TEST_F(Intel10Traverse, TheSideJumpLandsHalfwayToTheWallTheIntelMet) {
  const f32 lane = kLaneStep;
  uEm10* e = traverser({lane, 0, 0});
  block(lane, 200, 60, 160, 300, 0x800);
  e->mScrAdj.mHitFlag = 0x5;
  e->mScrAdj.mbSleep = false;
  mIntelOf->mOwnerAction = 2;
  mIntelOf->mThinkEnableFlag = true;
  ASSERT_EQ(mIntelOf->checkObstacles(), 0);
  ASSERT_EQ(e->mActionNo, 26);
  ZeVector3 before = e->mPos;
  e->stepAction();
  for (s32 i = 0; i < 10 && running(e)->step() == 0; ++i) {
    before = e->mPos;
    e->stepAction();
  }
  ASSERT_EQ(running(e)->step(), 1) << "it jumped";
  EXPECT_NEAR(e->mPos.x, lane, 1e-3f) << "along the line to the wall, not toward the origin";
  EXPECT_GT(e->mPos.z, before.z);
  EXPECT_LT(e->mPos.z, 60.0f);
  EXPECT_FLOAT_EQ(e->mPos.y, 0.0f) << "its own height";
}

// The intel's path step meets a wall to climb: the climb the enemy then runs
// holds on under the top the intel found, and climbs to its height.
TEST_F(Intel10Traverse, TheClimbHoldsOnUnderTheTopTheIntelFound) {
  const f32 lane = kLaneStep;
  uEm10* e = traverser({lane, 0, 0});
  block(lane, 200, 280, 480, 180, 0);
  pathAhead(e, mIntelOf, 0x2000);
  ASSERT_TRUE(mIntelOf->followWalkPath());
  ASSERT_EQ(mIntelOf->mThinkReqNo, 28);
  mIntelOf->decideCombat();  // the posted request carried out
  e->stepAction();
  ASSERT_EQ(e->mActionNo, 28);
  place(e, {lane, 0, 200});  // walked up to the wall
  for (s32 i = 0; i < 5 && running(e)->step() == 0; ++i) e->stepAction();
  ASSERT_EQ(running(e)->step(), 5) << "a top 180 above: straight under it";
  EXPECT_NEAR(e->mPos.x, lane, 1e-3f);
  EXPECT_NEAR(e->mPos.z, 280.0f, 1e-3f) << "at the wall's point";
  e->stepAction();
  EXPECT_NEAR(e->mPos.y, 180.0f - 148.0f, 1e-3f) << "holding on below the top";
}

}  // namespace em10test


namespace em10test {

// The walk over a NAV grid of 4 x 4 cells of 100, with the stage's cost
// manager counting the marks in one cost kind.
class Intel10PathNav : public Intel10Path {
protected:
  void SetUp() override {
    Intel10Path::SetUp();
    mpFinder = mWorld.loadNavGrid(4, 100.0f, 0);
    ASSERT_NE(mpFinder, nullptr);
    mReqIntel->resetPathTrace();
    place(mReq, {10, 0, 10});
    place(mWorld.player(0), {390, 0, 390});
  }
  cAINavMeshCostManager* costs() {
    // The cost manager finds faces through the mesh's cell tree.
    EXPECT_TRUE(const_cast<rNavigationMesh*>(mpFinder->getMesh())->buildCellTree());
    sAI* ai = sAI::get();
    if (!ai->findNavModule()) ai->registerModule(&cAINavMeshCostManager::DTI, "NavMeshCostManager");
    cAINavMeshCostManager* c = ai->findNavModule();
    c->setCostInfoCount(1);
    c->setCostInfo(0, "mark", 10, 180, cAIPathCostManager::kMaxCountDefault, 0);
    EXPECT_TRUE(c->prepare());
    return c;
  }
  cAIPathFinding* mpFinder = nullptr;
};

TEST_F(Intel10PathNav, TheWalkReadsTheNextFaceOfItsTracedPath) {
  mReqIntel->prepareAction(2);
  ASSERT_EQ(mReqIntel->mbOnPath, 1);
  const cAIPathTrace& trace = mReqIntel->mPathTrace;
  ASSERT_GE(trace.getNodeNum(), 3u);
  EXPECT_EQ(trace.getNodeNum() + 1, trace.getPointNum()) << "one face per point but the end marker";
  for (u32 i = 0; i < trace.getNodeNum(); ++i) EXPECT_EQ(trace.getNode(i)->getCenter(), *trace.getPoint(i)) << i;
  EXPECT_EQ(trace.getNode(trace.getNodeNum()), nullptr);
  // Every face a jump: the next one turns the walk into 24.
  for (cAIPathFinding::Node& node : mpFinder->mNode) node.mAttr = 0x10;
  mReqIntel->mThinkReqNo = -1;
  EXPECT_TRUE(mReqIntel->followWalkPath());
  EXPECT_EQ(mReqIntel->mThinkReqNo, 24);
  EXPECT_EQ(mReqIntel->mNodeAttr, 0x10u);
}

TEST_F(Intel10PathNav, TheWalkMarksItsWayAndTheObjectsItMeets) {
  cAINavMeshCostManager* c = costs();
  const s32 here = c->getNodeIndex(mReq->mPos);
  const s32 ahead = c->getNodeIndex(mReq->mPos + ZeVector3(0, 0, 300));
  ASSERT_GE(here, 0);
  ASSERT_GE(ahead, 0);
  ASSERT_NE(here, ahead);
  // A new point: the owner's face is marked once.
  pathAhead(mReq, mReqIntel, 0);
  EXPECT_FALSE(mReqIntel->followWalkPath());
  EXPECT_EQ(c->getNodeCount(u32(here), 0), 1);
  EXPECT_EQ(c->getNodeCount(u32(ahead), 0), 0);
  // Pushed by an object unit: the owner's face and the next node's too.
  pathAhead(mReq, mReqIntel, 0);
  mReq->mObjAdj.mAdjNum = 1;
  EXPECT_FALSE(mReqIntel->followWalkPath());
  EXPECT_EQ(c->getNodeCount(u32(here), 0), 3);
  EXPECT_EQ(c->getNodeCount(u32(ahead), 0), 1);
}

}  // namespace em10test
