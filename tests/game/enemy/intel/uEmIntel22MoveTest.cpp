// Enemy 22's intel, movement: the preparation of requested actions, the side
// step around open doors and explosives, door breaking, the ledge checks
// and the passability rule.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmExplosive.h"
#include "game/view/collision/sNoxCollision.h"
#include "tests/game/enemy/intel/Intel22TestSupport.h"

namespace em22intel_test {
namespace {

// Each test sets up the intel, enemy and stage by hand, calls one intel method and reads the
// result from the enemy's request journal and its destination fields. Units and walls built here
// stay until the test changes them, so loops over cases clear the stage themselves.
class EmIntel22Move : public EmIntel22 {
protected:
  // Creates the unit through the object manager from T's type record and casts it back. Null comes
  // back when creation or the cast fails, so callers assert on the result before using it.
  template <class T>
  T* makeUnit(const ZeVector3& pos) {
    sObjModel* objects = sObjModel::get();
    objects->mbActive = 1;
    uNoxModel* made = objects->create(&T::DTI, sObjModel::kMoveLine, true, 0);
    T* unit = made ? made->castTo<T>() : nullptr;
    if (unit) {
      unit->mPos = pos;
      unit->setState(cUnit::kStateActive);
      unit->mFlags |= cUnit::kFlagMove;
    }
    // Runs after the position, state and move flag are set, so the manager's pass meets a unit
    // that is already in place.
    objects->move();
    return unit;
  }
  // A solid door whose push-out box the object line tests meet.
  uOmDoor* makeDoor(const ZeVector3& pos) {
    // The object is made 30 above the wanted point and mPos is then put back at the point itself.
    // Tests that shift the door later do so through mPos.
    uObjModel* door = mWorld.makeObject(pos + ZeVector3(0, 30, 0), 20.0f);
    if (door) {
      door->mPos = pos;
      door->setState(cUnit::kStateActive);
      door->mFlags |= cUnit::kFlagMove;
    }
    return door ? door->castTo<uOmDoor>() : nullptr;
  }
  // The enemy runs at a wall of its push-out: time enough and a contact.
  void pressed() {
    // 0.5 is the smallest time that passes; the closed door test shows 0.49 refused. Call this
    // again before each new attempt, because a granted request can put mActionTimer back to 0, as
    // the wait test checks.
    mIntel->mActionTimer = 0.5f;
    mEnemy->mObjAdj.mAdjNum = 1;
  }
  static void clearStage() { sNoxCollision::get()->clearEntries(); }
  void wallZ(f32 z, f32 height, u32 filter = inteltest::kStageAttr) {
    // Two quads with opposite winding make the wall face both ways. It spans x from -200 to 200,
    // and the filter lets a test choose the attribute bits the ledge checks look at.
    mWorld.addQuad({-200, 0, z}, {-200, height, z}, {200, height, z}, {200, 0, z}, 0, filter);
    mWorld.addQuad({200, 0, z}, {200, height, z}, {-200, height, z}, {-200, 0, z}, 0, filter);
  }
};

TEST_F(EmIntel22Move, BehindWaitAndDelayByLevel) {
  // The rows sit on both sides of each level step: up to 3 the wait is 3 s and the delay 1.5 s,
  // from 4 to 6 they are 1.5 and 1, from 7 on 1 and 0.5.
  const struct {
    s32 mLevel;
    f32 mWait, mDelay;
  } cases[] = {{0, 3.0f, 1.5f}, {3, 3.0f, 1.5f}, {4, 1.5f, 1.0f},
               {6, 1.5f, 1.0f}, {7, 1.0f, 0.5f}, {10, 1.0f, 0.5f}};
  onlyPlayers({0});
  place(0, {0, 0, 300});
  for (const auto& c : cases) {
    mGame->setPlayerLevel(0, c.mLevel);
    // Timer and frenzy step start away from 0, so the zeros expected below can only come from the
    // request.
    mIntel->mActionTimer = 3.0f;
    mIntel->setRanbuStep(1);
    mIntel->requestOwnerAction(uEm22::kActWait2);
    EXPECT_EQ(mEnemy->mWaitTime, c.mWait) << c.mLevel;
    EXPECT_EQ(mIntel->mWaitTimer, c.mDelay) << c.mLevel;
    EXPECT_EQ(mIntel->mActionTimer, 0.0f);
    EXPECT_EQ(mIntel->getRanbuStep(), 0);
    EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActWait2);
  }
  // With no player left to give a level, the request uses the shortest pair, the same as for level
  // 7 and up.
  mWorld.removePlayer(0);
  mIntel->requestOwnerAction(uEm22::kActWait2);
  EXPECT_EQ(mEnemy->mWaitTime, 1.0f);
  EXPECT_EQ(mIntel->mWaitTimer, 0.5f);
}

TEST_F(EmIntel22Move, RunSetsTheSneakFlagByDistanceAndFacesTheWayPoint) {
  onlyPlayers({0});
  place(0, {300, 0, 300});
  // The limit of 500 is inclusive: 500 sets the flag and 501 clears it.
  for (const auto& c :
       {std::pair{400.0f, 1}, std::pair{500.0f, 1}, std::pair{501.0f, 0}, std::pair{600.0f, 0}}) {
    mIntel->mTargetDist = c.first;
    mIntel->requestOwnerAction(uEm22::kActRun);
    EXPECT_EQ(mIntel->mbSneakTried, c.second) << c.first;
  }
  EXPECT_EQ(mIntel->mpTargetPawn.get(), mWorld.player(0)) << "the target is ensured";
  // Directions are atan2(x, z): 0 looks along +z and pi/2 along +x. The player at (300, 300)
  // therefore gives pi/4.
  EXPECT_NEAR(mEnemy->mDestDir, std::atan2(300.0f, 300.0f), 1e-5f);
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActRun);
  // A run after a side step plans toward the stored goal and keeps the flag.
  mEnemy->mDestPos = {-300, 0, 0};
  mIntel->mbReplanToDest = 1;
  // mTargetDist was last set to 600, which clears the flag on a plain run. The 1 that remains
  // shows that a replanned run skips the distance rule.
  mIntel->mbSneakTried = 1;
  mIntel->requestOwnerAction(uEm22::kActRun);
  EXPECT_EQ(mIntel->mbReplanToDest, 0);
  EXPECT_EQ(mIntel->mbSneakTried, 1);
  EXPECT_NEAR(mEnemy->mDestDir, -kPi / 2.0f, 1e-5f);
}

TEST_F(EmIntel22Move, RunWithoutAPathTakesAnotherPlayer) {
  onlyPlayers({0, 1});
  uPlayer* blocked = place(0, {0, 0, 400});
  uPlayer* other = place(1, {-600, 0, 0});
  mWorld.loadNavGrid(8, 100.0f, 0, {-400, 0, -400});
  inteltest::ScriptedTrace script;
  // The path search is scripted to fail, and the script object has to stay in scope until the
  // request is made.
  script.mAnswers = {{cAIPathTrace::kFailed, {}, 0}};
  // The wall at z = 200 cuts the straight line to the player at z = 400. The line to the other
  // player runs along z = 0 and never meets it.
  wallZ(200.0f, 300.0f);
  mIntel->mpTargetPawn = blocked;
  mIntel->requestOwnerAction(uEm22::kActRun);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), other);
  EXPECT_EQ(mEnemy->mpTarget.get(), other);
  EXPECT_NEAR(mEnemy->mDestDir, -kPi / 2.0f, 1e-5f) << "facing the new target's way point";
}

TEST_F(EmIntel22Move, JumpsAimAcrossTheLedgePlane) {
  onlyPlayers({0});
  place(0, {0, 0, 300});
  for (s32 action : {7, 11, s32(uEm22::kActSideJump), s32(uEm22::kActJumpDown), s32(uEm22::kActOver1M)}) {
    // All three inputs are set anew for each action because the request rewrites mDestPos; without
    // this the 20 offset would add up from one action to the next.
    mEnemy->mPos = {10, 5, 20};
    mEnemy->mDestPlane = {1, 0, 0, 0};  // a wall facing +x: the enemy looks toward -x
    mEnemy->mDestPos = {100, 50, 100};
    mIntel->requestOwnerAction(action);
    EXPECT_NEAR(mEnemy->mDestDir, -kPi / 2.0f, 1e-5f) << action;
    // x is 100 plus 20 along the plane's normal, y is the enemy's own 5 in place of 50, and z
    // stays 100.
    EXPECT_EQ(mEnemy->mDestPos, ZeVector3(120, 5, 100)) << action;
  }
}

TEST_F(EmIntel22Move, ReactionsFaceTheAttackerOrAgainstTheHit) {
  onlyPlayers({0, 2});
  place(0, {0, 0, 300});
  uPlayer* attacker = place(2, {300, 0, 0}, 0.5f);
  mIntel->mpTargetPawn = mWorld.player(0);
  mEnemy->mHitBits = 0x1 | 0x100;  // slot 2
  mIntel->requestOwnerAction(uEm22::kActDmgActBtn27);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), attacker);
  EXPECT_EQ(mEnemy->mpTarget.get(), attacker);
  // The enemy turns against the attacker's facing of 0.5, not toward its position: (300, 0, 0)
  // would give pi/2. The sum of about 3.64 is compared without wrapping.
  EXPECT_NEAR(mEnemy->mDestDir, 0.5f + kPi, 1e-5f);
  // An attacker slot without a player keeps the target.
  mEnemy->mHitBits = 0x1 | 0x80;
  mIntel->requestOwnerAction(uEm22::kActDmg29);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), attacker);
  // Without hit bits the direction comes from mHitVec: +x is pi/2, and half a turn more faces
  // against the hit.
  mEnemy->mHitBits = 0;
  mEnemy->mHitVec = {1, 0, 0};
  mIntel->requestOwnerAction(uEm22::kActDmg30);
  EXPECT_NEAR(mEnemy->mDestDir, kPi / 2.0f + kPi, 1e-5f);
}

TEST_F(EmIntel22Move, ClosedDoorIsBrokenExceptTheKeptKind) {
  onlyPlayers({0});
  place(0, {0, 0, 600});
  pressed();
  uOmDoor* door = makeDoor({0, 0, 150});
  ASSERT_NE(door, nullptr);
  door->mOpenState = uOmDoor::kOpenClosed;
  EXPECT_TRUE(mIntel->handleDoorAhead());
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActBreakDoor);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), door);
  EXPECT_NEAR(mEnemy->mDestDir, 0.0f, 1e-5f) << "facing the door";
  // The peer's state for player 3 leaves the door usable.
  pressed();
  door->takePlayerState(3, true, 0);
  EXPECT_TRUE(mIntel->handleDoorAhead());
  door->clearPlayerBits();
  // Not yet 0.5 s, no push-out contact, a dead or broken door, a state other
  // than closed or open: nothing.
  const size_t before = mEnemy->mRequests.size();
  mIntel->mActionTimer = 0.49f;
  EXPECT_FALSE(mIntel->handleDoorAhead());
  pressed();
  mEnemy->mObjAdj.mAdjNum = 0;
  EXPECT_FALSE(mIntel->handleDoorAhead());
  pressed();
  // One condition is spoiled at a time and restored before the next, so each refusal has a single
  // cause.
  door->mbBroken = 1;
  EXPECT_FALSE(mIntel->handleDoorAhead());
  door->mbBroken = 0;
  door->mPlayerMask = uObjModel::kEngagedOutOfUse;
  EXPECT_FALSE(mIntel->handleDoorAhead());
  door->mPlayerMask = 0;
  door->mOpenState = 3;
  EXPECT_FALSE(mIntel->handleDoorAhead());
  door->mPos = {0, 0, 201};
  door->mOpenState = uOmDoor::kOpenClosed;
  EXPECT_FALSE(mIntel->handleDoorAhead()) << "beyond 200";
  EXPECT_EQ(mEnemy->mRequests.size(), before);
  // The kept kind is never broken.
  door->mPos = {0, 0, 1000};
  // The door kind enemy 22 leaves alone (id 0x1000, variant 0x14).
  uOm1014* kept = makeUnit<uOm1014>({0, 0, 100});
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(mIntel->handleDoorAhead());
  EXPECT_EQ(mEnemy->mRequests.size(), before);
}

// An open door's leaf 150 ahead: the side step goes 140 to the free side.
TEST_F(EmIntel22Move, OpenDoorInTheWaySideSteps) {
  onlyPlayers({0});
  place(0, {0, 0, 600});
  uOmDoor* door = makeDoor({0, 0, 150});
  ASSERT_NE(door, nullptr);
  for (const u8 state : {uOmDoor::kOpenOpen, uOmDoor::kOpenWide}) {
    for (const bool wallOnPlus : {false, true}) {
      clearStage();
      if (wallOnPlus) {
        // A wall at x = 100 stands inside the 140 step toward +x, so the step must go to -x. With
        // both sides free, +x is taken.
        mWorld.addQuad({100, 0, -300}, {100, 300, -300}, {100, 300, 300}, {100, 0, 300});
        mWorld.addQuad({100, 0, 300}, {100, 300, 300}, {100, 300, -300}, {100, 0, -300});
      }
      door->mOpenState = state;
      pressed();
      EXPECT_TRUE(mIntel->handleDoorAhead()) << int(state);
      EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActRun);
      EXPECT_EQ(mIntel->mbReplanToDest, 0) << "the run planned toward the goal";
      EXPECT_NEAR(mEnemy->mDestDir, wallOnPlus ? -kPi / 2.0f : kPi / 2.0f, 1e-4f) << wallOnPlus;
    }
  }
}

TEST_F(EmIntel22Move, OpenDoorWithAClearWayAndTheFrenzyStep) {
  onlyPlayers({0});
  place(0, {0, 0, 600});
  // About 180 from the enemy, so within 200, but behind and to the side: the way ahead stays free
  // and no step is needed.
  uOmDoor* door = makeDoor({150, 0, -100});
  ASSERT_NE(door, nullptr);
  door->mOpenState = uOmDoor::kOpenOpen;
  pressed();
  EXPECT_FALSE(mIntel->handleDoorAhead()) << "nothing 200 ahead";
  // In the frenzy the side step asks the frenzy attack, whose first step plans to the goal.
  uOmDoor* leaf = makeDoor({0, 0, 150});
  ASSERT_NE(leaf, nullptr);
  leaf->mOpenState = uOmDoor::kOpenOpen;
  mEnemy->mIsRanbu = true;
  pressed();
  EXPECT_TRUE(mIntel->handleDoorAhead());
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActAtkRanbu);
  // Unlike the run, the frenzy attack's request leaves the flag set. The plan toward mDestPos is
  // made later, in decideByAction.
  EXPECT_EQ(mIntel->mbReplanToDest, 1);
  const ZeVector3 goal = mEnemy->mDestPos;
  EXPECT_NEAR(goal.x, 140.0f, 1e-3f);
  EXPECT_NEAR(goal.y, 30.0f, 1e-3f);
  // The action number is set by hand so that decideByAction takes the frenzy attack's branch. It
  // returns false, yet clears the flag and moves the way point to the side step's goal.
  mIntel->mOwnerActionNo = uEm22::kActAtkRanbu;
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mbReplanToDest, 0);
  EXPECT_NEAR(mIntel->mWayPoint.x, 140.0f, 1e-3f);
}

TEST_F(EmIntel22Move, ExplosiveAheadSideSteps) {
  onlyPlayers({0});
  place(0, {0, 0, 600});
  // (240, 0, 40) is about 243 away and some 80 degrees off the facing, and still counts as ahead.
  // 251 is too far, whether along z or in height, and an explosive behind is ignored.
  const struct {
    ZeVector3 mPos;
    bool mStep;
  } cases[] = {{{0, 0, 200}, true},
               {{240, 0, 40}, true},
               {{0, 0, 251}, false},
               {{0, 0, -200}, false},
               {{0, 251, 100}, false}};
  uOmExplosive* e = makeUnit<uOm0886>({0, 0, 0});
  ASSERT_NE(e, nullptr);
  for (const auto& c : cases) {
    e->mPos = c.mPos;
    pressed();
    // The count is taken anew for each case, so a step must add exactly one request and a refusal
    // none.
    const size_t before = mEnemy->mRequests.size();
    EXPECT_EQ(mIntel->avoidExplosiveAhead(), c.mStep) << c.mPos.x << " " << c.mPos.y << " " << c.mPos.z;
    EXPECT_EQ(mEnemy->mRequests.size() - before, c.mStep ? 1u : 0u);
  }
}

TEST_F(EmIntel22Move, LedgeAheadSideJumpOrDrop) {
  // The wall's filter picks the action. Bits 0x800 and 0x40000 give the side jump even with a
  // level way point; 0x400 gives the drop when the way point is 59 below the enemy, but not at 58.
  // A wall with 0x100 alone gives nothing.
  const struct {
    u32 mFilter;
    f32 mWayY;
    s32 mAction;  // -1: none
  } cases[] = {{0x100 | 0x800, 0, uEm22::kActSideJump},      {0x100 | 0x40000, 0, uEm22::kActSideJump},
               {0x100 | 0x400, -59, uEm22::kActJumpDown},    {0x100 | 0x400, -58, -1},
               {0x100 | 0x80000, -100, uEm22::kActJumpDown}, {0x100, -100, -1}};
  onlyPlayers({0});
  place(0, {0, 0, 600});
  for (const auto& c : cases) {
    clearStage();
    wallZ(60.0f, 100.0f, c.mFilter);
    mEnemy->mScrAdj.mHitFlag = 0x4;
    mIntel->mWayPoint = {0, c.mWayY, 300};
    const size_t before = mEnemy->mRequests.size();
    EXPECT_EQ(mIntel->checkJumpAhead(), c.mAction >= 0) << std::hex << c.mFilter << " " << c.mWayY;
    if (c.mAction < 0) {
      EXPECT_EQ(mEnemy->mRequests.size(), before);
      continue;
    }
    EXPECT_EQ(mEnemy->mRequests.back(), c.mAction);
    // The sign is left open because the wall has a face on either side.
    EXPECT_NEAR(std::fabs(mEnemy->mDestPlane.z), 1.0f, 1e-4f) << "the wall's plane";
    EXPECT_LT(mEnemy->mDestPos.z, 61.0f) << "the probe's hit";
  }
  // No wall contact: no probe.
  mEnemy->mScrAdj.mHitFlag = 0;
  EXPECT_FALSE(mIntel->checkJumpAhead());
}

TEST_F(EmIntel22Move, JumpUpByHeight) {
  // Each height band starts at its lower limit: 100 gives action 16, 120 gives 7, 310 gives 8, 500
  // gives 9 and 710 gives 11, while 709 is still 10. Below 100 there is no jump, and a wall with
  // 0x800 is refused even at 300.
  const struct {
    f32 mHeight;
    u32 mWallFilter;
    s32 mAction;  // -1: none
  } cases[] = {{300, 0x100 | 0x800, -1}, {99, 0x100, -1}, {100, 0x100, 16}, {119, 0x100, 16}, {120, 0x100, 7},
               {310, 0x100, 8},          {500, 0x100, 9}, {709, 0x100, 10}, {710, 0x100, 11}};
  onlyPlayers({0});
  for (const auto& c : cases) {
    clearStage();
    cAIPathFinding* finder = mWorld.loadNavGrid(4, 200.0f, 0x2000);
    ASSERT_NE(finder, nullptr);
    mIntel->mWayPoint = {300, 0, 300};
    const cAIPathFinding::Node* node = finder->findNodeAt(mIntel->mWayPoint);
    ASSERT_NE(node, nullptr);
    // The scene is built around the centre of the node under the way point: the enemy 300 in front
    // of it, the wall through it and the upper floor behind.
    const ZeVector3 n = node->getCenter();
    mEnemy->mPos = {n.x, 0, n.z - 300};
    const f32 h = c.mHeight;
    mWorld.addQuad({n.x - 200, 0, n.z}, {n.x - 200, h, n.z}, {n.x + 200, h, n.z}, {n.x + 200, 0, n.z}, 0,
                   c.mWallFilter);
    mWorld.addQuad({n.x + 200, 0, n.z}, {n.x + 200, h, n.z}, {n.x - 200, h, n.z}, {n.x - 200, 0, n.z}, 0,
                   c.mWallFilter);
    // The floor on top of the wall, 300 deep, at the height under test.
    mWorld.addQuad({n.x - 200, h, n.z}, {n.x - 200, h, n.z + 300}, {n.x + 200, h, n.z + 300},
                   {n.x + 200, h, n.z});
    const size_t before = mEnemy->mRequests.size();
    EXPECT_EQ(mIntel->checkJumpUp(), c.mAction >= 0) << h;
    if (c.mAction < 0) {
      EXPECT_EQ(mEnemy->mRequests.size(), before) << h;
      continue;
    }
    EXPECT_EQ(mEnemy->mRequests.back(), c.mAction) << h;
    // The wall's plane, facing the enemy: the landing 80 out from the wall's
    // face and the jump's preparation 20 more along it at the enemy's height.
    EXPECT_NEAR(mEnemy->mDestPlane.z, -1.0f, 1e-4f) << h;
    EXPECT_EQ(mEnemy->mDestPos.y, 0.0f) << h;
    EXPECT_NEAR(mEnemy->mDestPos.x, n.x, 1e-3f) << h;
    EXPECT_NEAR(mEnemy->mDestPos.z, n.z - 100.0f, 1e-2f) << h;
  }
  // The node must be a climb node that is not blocked, and the module on.
  for (u32 attr : {0u, 0x2000u | 0x4u, 0x2000u | 0x8u}) {
    mWorld.loadNavGrid(4, 200.0f, attr);
    EXPECT_FALSE(mIntel->checkJumpUp()) << attr;
  }
  mWorld.loadNavGrid(4, 200.0f, 0x2000)->setEnable(false);
  EXPECT_FALSE(mIntel->checkJumpUp());
}

TEST_F(EmIntel22Move, PassabilityBlocksAndDrops) {
  // Builds a flat triangle at height y, so the height difference between two nodes is simply the
  // difference of their y values.
  auto node = [](u32 attr, f32 y) {
    cAIPathFinding::Node n;
    n.mAttr = attr;
    n.mVertex[0] = {0, y, 0};
    n.mVertex[1] = {100, y, 0};
    n.mVertex[2] = {0, y, 100};
    return n;
  };
  // mDrop is how far the first node lies above the second. 0x4 and 0x8 block even on level ground;
  // 0x20000 blocks a drop of 20 or more, so 19.5 passes and so does a climb of 25. A node without
  // these bits passes even with a drop of 100.
  const struct {
    u32 mAttr;
    f32 mDrop;
    bool mPass;
  } cases[] = {{0x4, 0, false},
               {0x8, 0, false},
               {0x20000, 25, false},
               {0x20000, 20, false},
               {0x20000, 19.5f, true},
               {0x20000, -25, true},
               {0x100 | 0x8000, 25, true},
               {0x80000, 0, true},
               {0x100000, 0, true},
               {0x800000, 0, true},
               {0, 100, true}};
  for (const auto& c : cases) {
    // The attribute is put on the first node only; the second is plain and at height 0.
    const cAIPathFinding::Node from = node(c.mAttr, c.mDrop), to = node(0, 0);
    EXPECT_EQ(mIntel->isPathPassable(from, to), c.mPass) << std::hex << c.mAttr << " " << c.mDrop;
  }
}

}  // namespace
}  // namespace em22intel_test
