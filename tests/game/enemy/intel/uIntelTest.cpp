// The intel root: its record and starting state, the factory and release, the
// target drop, owner requests, the path cost and passability rules, and the
// path trace over a NAV grid and with a scripted tracer.
#include <gtest/gtest.h>

#include "core/math/ZeRandom.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/sAI.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace uIntelTest {

using inteltest::IntelTestWorld;
using inteltest::ScriptedTrace;
using inteltest::TestEnemy;

TEST(IntelRecords, TreeOfTheBrains) {
  EXPECT_EQ(uIntel::DTI.getParent(), &ZeObject::DTI);
  // The root cannot be made through its record; only the kinds below it can.
  EXPECT_EQ(uIntel::DTI.newInstance(), nullptr);
  EXPECT_EQ(uEmIntel::DTI.getParent(), &uIntel::DTI);
  EXPECT_EQ(cAICostManagePathTrace::DTI.getParent(), &cAIPathTrace::DTI);
  EXPECT_EQ(cAIPositionPickUpWork::DTI.getParent(), &ZeObject::DTI);
}

class Intel : public ::testing::Test {
protected:
  IntelTestWorld mWorld;
  // Initialised from mWorld, so it must stay declared after it: members are built in the order of
  // their declaration.
  TestEnemy* mEnemy = mWorld.makeEnemy({0, 0, 0});
};

TEST_F(Intel, StartsUnsetAndBindsTheTracersToTheCostModule) {
  // Built directly, without factory or owner, so the mode is still unset; create() would have made
  // it kModeHere.
  uEmIntel intel;
  EXPECT_EQ(intel.mMode, ~0u);
  EXPECT_EQ(intel.mThinkMode, ~0u);
  EXPECT_EQ(intel.mThinkReqNo, 0);
  EXPECT_EQ(intel.mPathCostAdd, 0.0f);
  // Both tracers must hold this same module, since the expectations compare pointers and an equal
  // copy would not do.
  cAIModule* costs = sAI::get()->findModule(&cAIPathCostManager::DTI, nullptr);
  ASSERT_NE(costs, nullptr);
  EXPECT_EQ(intel.mPathTrace.getCostManager(), costs);
  EXPECT_EQ(intel.mPathTmp.getCostManager(), costs);
  EXPECT_FALSE(intel.getPosition(nullptr));
}

TEST_F(Intel, FactoryAttachesAndOnlyReleaseKills) {
  EXPECT_EQ(uIntel::create<uEmIntel>(nullptr), nullptr);
  uEmIntel* intel = uIntel::create<uEmIntel>(mEnemy);
  ASSERT_NE(intel, nullptr);
  EXPECT_TRUE(intel->mFlags & uIntel::kFlagOwned);
  EXPECT_EQ(intel->mMode, u32(uIntel::kModeHere));
  EXPECT_EQ(intel->getMoveLine(), uIntel::kMoveLine);
  EXPECT_EQ(intel->getOwner(), mEnemy);
  EXPECT_EQ(intel->getOwnerOfKind(&uEnemy::DTI), mEnemy);
  EXPECT_EQ(intel->getOwnerOfKind(&uPlayer::DTI), nullptr);
  intel->setState(cUnit::kStateActive);
  // While kFlagOwned is set, kill() has no effect. release() takes the flag off and then the unit
  // goes to the kill state, so an intel's life ends only by way of release().
  intel->kill();
  EXPECT_EQ(intel->getState(), u32(cUnit::kStateActive));
  intel->release();
  EXPECT_FALSE(intel->mFlags & uIntel::kFlagOwned);
  EXPECT_EQ(intel->getState(), u32(cUnit::kStateKill));
}

TEST_F(Intel, NextMoveDropsADeadTarget) {
  uEmIntel* intel = uIntel::create<uEmIntel>(mEnemy);
  uPlayer* target = mWorld.player(2);
  intel->setTargetPawn(target);
  // The qualified call passes by the override in uEmIntel, so only the root's own step runs and
  // nothing else can have dropped the target.
  intel->uIntel::move();
  EXPECT_EQ(intel->getTargetPawn(), target);
  target->setState(cUnit::kStateKill);
  intel->uIntel::move();
  EXPECT_EQ(intel->getTargetPawn(), nullptr);
}

TEST_F(Intel, OwnerRequestKeepsTheRandomWordUnlessShared) {
  uEmIntel* intel = uIntel::create<uEmIntel>(mEnemy);
  mEnemy->mActRandom = 0x5555;
  EXPECT_TRUE(intel->requestOwnerAction(3));
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(mEnemy->mRequests[0].mFlags, uPawn::kNetFlagLocal);
  // Unshared, the owner keeps its random word; the shared requests below must each change it.
  EXPECT_EQ(mEnemy->mActRandom, 0x5555u);
  mEnemy->mNetShared = 1;
  for (int i = 0; i < 2; ++i) {
    // Taken anew in each round, so the second request has to differ from the first one's word and
    // not just from 0x5555.
    const u32 before = mEnemy->mActRandom;
    EXPECT_TRUE(intel->requestOwnerAction(4));
    EXPECT_EQ(mEnemy->mRequests.back().mFlags, 0u);
    EXPECT_NE(mEnemy->mActRandom, before) << "a fresh word with every shared request";
  }
  EXPECT_FALSE(intel->requestOwnerAction(-1)) << "the owner's answer is the result";
  EXPECT_TRUE(intel->isInEventAction(nullptr) == false);
  mEnemy->mActionNo = uPawn::kEventAction;
  EXPECT_TRUE(intel->isInEventAction(mEnemy));
}

// Each row starts from a cost of 50. Attribute 0x100 makes it 100, or 300 once the reset has set
// mPathCostAdd. Any one of 0x2000, 0x4000 and 0x8000 beside it leaves the 50 alone. 0x80000000
// gives 10000 whatever else is set, and a node without attributes keeps its cost even after the
// reset.
TEST_F(Intel, PathCostOneTable) {
  uEmIntel intel;
  const struct {
    u32 attr;
    bool reset;
    f32 cost;
  } cases[] = {
      {0x100, false, 100.0f},        {0x100, true, 300.0f},          {0x4100, true, 50.0f},
      {0x2100, true, 50.0f},         {0x8100, true, 50.0f},          {0x80000000u, false, 10000.0f},
      {0x80000100u, true, 10000.0f}, {0, true, 50.0f},
  };
  for (const auto& c : cases) {
    // Each row sets the addition itself and so does not depend on the row before. The check after
    // the loop does depend on the last row being one that resets.
    if (c.reset) intel.resetPathTrace();
    else intel.mPathCostAdd = 0.0f;
    cAIPathFinding::Node node;
    node.mAttr = c.attr;
    f32 cost = 50.0f;
    intel.getPathCost(node, cost);
    EXPECT_EQ(cost, c.cost) << std::hex << c.attr;
  }
  EXPECT_EQ(intel.mPathCostAdd, uIntel::kResetCostAdd);
}

// With 0x8000 and 0x100 both set, a drop of 20 or more is refused: 20 - 0 fails, 19.9 - 0 passes.
// Going up is free, as 0 to 80 shows, and either bit alone sets no limit. 0x80000 and 0x100000
// each close the way even on level ground.
TEST_F(Intel, PassabilityOneTable) {
  uEmIntel intel;
  const struct {
    u32 attr;
    f32 fromY, toY;
    bool pass;
  } cases[] = {
      {0x8100, 25, 0, false}, {0x8100, 20, 0, false}, {0x8100, 19.9f, 0, true}, {0x8100, 15, 0, true},
      {0x8100, 0, 80, true},  {0x8000, 25, 0, true},  {0x100, 25, 0, true},     {0x80000, 0, 0, false},
      {0x100000, 0, 0, false}, {0, 0, 0, true},
  };
  for (const auto& c : cases) {
    cAIPathFinding::Node from, to;
    // All three corners get one height, so the drop is the same wherever on the triangle it is
    // measured.
    for (u32 k = 0; k < 3; ++k) {
      from.mVertex[k].y = c.fromY;
      to.mVertex[k].y = c.toY;
    }
    // Only the node being left gets the attribute; the rule reads it from there.
    from.mAttr = c.attr;
    EXPECT_EQ(intel.isPathPassable(from, to), c.pass) << std::hex << c.attr << std::dec << " " << c.fromY;
  }
}

TEST_F(Intel, ResetInstallsTheCallbacksAsWeakHandles) {
  uEmIntel* intel = uIntel::create<uEmIntel>(mEnemy);
  intel->resetPathTrace();
  // One reset serves both tracers; the test looks at the cost callback of one and the pass
  // callback of the other.
  EXPECT_EQ(intel->mPathTrace.getCostCallback().mObject.get(), intel);
  EXPECT_EQ(intel->mPathTmp.getPassCallback().mObject.get(), intel);
  intel->installPathCallbacks(nullptr);  // nothing
}

// A 4 x 4 grid of 100-unit squares (32 triangles) at the origin.
class IntelOnNav : public Intel {
protected:
  // The reset comes after the intel is made and puts the cost and pass callbacks in place before
  // any trace starts.
  IntelOnNav() {
    mpFinder = mWorld.loadNavGrid(4, 100.0f, 0);
    mIntel = uIntel::create<uEmIntel>(mEnemy);
    mIntel->resetPathTrace();
  }
  cAIPathFinding* mpFinder = nullptr;
  uEmIntel* mIntel = nullptr;
};

TEST_F(IntelOnNav, StartTraceAnswers) {
  ASSERT_NE(mpFinder, nullptr);
  ASSERT_EQ(mpFinder->mNode.size(), 32u);
  EXPECT_EQ(mIntel->startPathTrace({10, 0, 10}, {390, 0, 390}), u32(uIntel::kTraceStarted));
  EXPECT_EQ(mIntel->mPathTrace.getStartNode(), mIntel->mpStartNode);
  // Asked at height 50 although the trace began at 0, because the ends of a trace are raised by 50
  // before their nodes are looked up.
  EXPECT_EQ(mIntel->mpStartNode, mpFinder->findNodeAt({10, 50, 10}));
  EXPECT_EQ(mIntel->mpEndNode, mpFinder->findNodeAt({390, 50, 390}));
  // One node: the tracer keeps its set-up.
  EXPECT_EQ(mIntel->startPathTrace({5, 0, 10}, {10, 0, 20}), u32(uIntel::kTraceSameNode));
  // Still the far corner of the trace before: with both ends in one node the call answers early
  // and leaves the tracer alone.
  EXPECT_EQ(mIntel->mPathTrace.getEndNode(), mpFinder->findNodeAt({390, 50, 390}));
  EXPECT_EQ(mIntel->startPathTrace({10, 0, 10}, {900000, 0, 10}), u32(uIntel::kTraceNone));
}

TEST_F(IntelOnNav, PathBetweenFollowsTheRules) {
  EXPECT_TRUE(mIntel->checkPathBetween({10, 0, 10}, {390, 0, 390}));
  // Both points lie in one triangle, which counts as a path although there is nothing to trace.
  EXPECT_TRUE(mIntel->checkPathBetween({5, 0, 10}, {10, 0, 20}));
  EXPECT_FALSE(mIntel->checkPathBetween({10, 0, 10}, {900000, 0, 10}));
  // Every node closed: no path, unless path finding is off.
  for (cAIPathFinding::Node& node : mpFinder->mNode) node.mAttr = uIntel::kAttrClosed;
  EXPECT_FALSE(mIntel->checkPathBetween({10, 0, 10}, {390, 0, 390}));
  mpFinder->setEnable(false);
  // The same far point, well off the 400-unit grid, was refused above; with the finder disabled
  // the answer is true before any node matters.
  EXPECT_TRUE(mIntel->checkPathBetween({10, 0, 10}, {900000, 0, 10}));
}

// Corner to corner of a 16 x 16 grid (512 faces): the path crosses a few
// dozen faces, but a search from a corner opens nearly every face before it
// reaches the far one; the test answers the path all the same.
TEST_F(Intel, PathBetweenFarCornersOfAFineGridIsFound) {
  cAIPathFinding* finder = mWorld.loadNavGrid(16, 100.0f, 0);
  ASSERT_NE(finder, nullptr);
  // 16 * 16 squares of two triangles each.
  ASSERT_EQ(finder->mNode.size(), 512u);
  uEmIntel* intel = uIntel::create<uEmIntel>(mEnemy);
  intel->resetPathTrace();
  EXPECT_TRUE(intel->checkPathBetween({10, 0, 10}, {1590, 0, 1590}));
  EXPECT_TRUE(intel->checkPathBetween({1590, 0, 10}, {10, 0, 1590}));
  // The search leaves its points in mPathTmp; more than two means a real route and not just its
  // ends.
  EXPECT_TRUE(intel->mPathTmp.getPointNum() > 2) << "no points kept";
}

TEST_F(IntelOnNav, TraceWalksToTheGoalAndStopsThere) {
  // The goal: the far corner node's centre, 20 below it (the trace raises it by 50).
  const cAIPathFinding::Node* end = mpFinder->findNodeAt({390, 50, 390});
  ASSERT_NE(end, nullptr);
  const ZeVector3 goal{end->getCenter().x, -20, end->getCenter().z};
  ASSERT_EQ(mIntel->startPathTrace({10, 0, 10}, goal), u32(uIntel::kTraceStarted));
  ZeVector3 at{10, 0, 10};
  u32 result = cAIPathTrace::kFailed;
  // The limit of 64 frames turns a trace that never arrives into a failed check instead of an
  // endless loop.
  for (int frame = 0; frame < 64 && !mIntel->mbTraceArrived; ++frame) {
    result = mIntel->stepPathTrace(at, goal, 40.0f, 0, 0, 0);
    ASSERT_NE(result, u32(cAIPathTrace::kFailed)) << frame;
  }
  EXPECT_TRUE(mIntel->mbTraceArrived);
  const ZeVector3 kept = at;
  // Arrival latches: while mbTraceArrived is set a further step answers kFailed and leaves the
  // position as it was.
  EXPECT_EQ(mIntel->stepPathTrace(at, goal, 40.0f, 0, 0, 0), u32(cAIPathTrace::kFailed));
  EXPECT_EQ(at, kept);
}

// The scripted tracer: its step answers and current indices drive the loop.
class IntelScripted : public IntelOnNav {
protected:
  // Lays n points along X, 100 apart, in place of a searched path. The list holds 8, so n must not
  // be more. The loop treats n - 2 as its last index: 6 for 8 points, 4 for 6.
  void points(u32 n) {
    ZeVector3 list[8];
    for (u32 i = 0; i < n; ++i) list[i] = {f32(i) * 100.0f, 0, 0};
    mIntel->mPathTrace.setPoints(list, n);
  }
  ScriptedTrace mScript;
};

TEST_F(IntelScripted, StepStopsAtTheFourStops) {
  points(8);  // last = 6
  // An answer is a result, a position and the index the tracer then stands at. The loop calls
  // again until a step fails or arrives, the index reaches the last one (7 is past 6), or the
  // index repeats, as 3 after 3 does.
  const struct {
    const char* name;
    std::vector<ScriptedTrace::Answer> answers;
    size_t calls;
    bool arrived, end;
  } cases[] = {
      {"fails", {{cAIPathTrace::kFailed, {}, 0}}, 1, false, false},
      {"arrives", {{cAIPathTrace::kNextPoint, {}, 2}, {cAIPathTrace::kArrived, {}, 2}}, 2, true, false},
      {"reaches the last points", {{cAIPathTrace::kNextPoint, {}, 3}, {cAIPathTrace::kNextPoint, {}, 7}}, 2, false, true},
      {"stands still", {{cAIPathTrace::kNextPoint, {}, 3}, {cAIPathTrace::kNextPoint, {}, 3}}, 2, false, false},
  };
  for (const auto& c : cases) {
    // Both marks outlive a step, and a set mbTraceArrived would end the next row before its first
    // call.
    mIntel->mbTraceArrived = mIntel->mbTraceEnd = false;
    // Starts at index 0, so a first answer of 3 counts as progress and only the second 3 as
    // standing still.
    mIntel->mPathTrace.setWalk(cAIPathTrace::kStateFound, 0);
    mScript.mCalls.clear();
    mScript.mAnswers = c.answers;
    ZeVector3 at{0, 0, 0};
    mIntel->stepPathTrace(at, {1000, 0, 1000}, 40.0f, 7, 0, 0);
    EXPECT_EQ(mScript.mCalls.size(), c.calls) << c.name;
    EXPECT_EQ(mIntel->mbTraceArrived, c.arrived) << c.name;
    EXPECT_EQ(mIntel->mbTraceEnd, c.end) << c.name;
  }
  EXPECT_EQ(mScript.mCalls.back().mToward, ZeVector3(1000, 50, 1000)) << "the goal goes raised by 50";
  EXPECT_EQ(mScript.mCalls.back().mArg, 7);
  // An index that changes every step without reaching the end: the cap stops it.
  mIntel->mbTraceArrived = mIntel->mbTraceEnd = false;
  mIntel->mPathTrace.setWalk(cAIPathTrace::kStateFollow, 3);
  mScript.mCalls.clear();
  mScript.mAnswers.clear();
  // The index goes 4, 3, 4, 3 from a start at 3: different from the one before each time and
  // always below 6. None of the four stops applies, and only kTraceStepMax can end the loop.
  for (u32 n = 0; n < 300; ++n) mScript.mAnswers.push_back({cAIPathTrace::kNextPoint, {}, 3 + ((n + 1) % 2)});
  ZeVector3 at{0, 0, 0};
  mIntel->stepPathTrace(at, {1000, 0, 1000}, 40.0f, 7, 0, 0);
  EXPECT_EQ(mScript.mCalls.size(), size_t(uIntel::kTraceStepMax));
}

TEST_F(IntelScripted, LookAheadFallsBackBehindWallsAndArrivesNearTheGoal) {
  points(6);  // last = 4
  // A wall at x = 250 hides points 3 and above from the origin.
  mWorld.addWallX(250.0f, -100.0f, 100.0f, 200.0f);
  // Index 5 is past the last one and is taken as 4, at x = 400. The wall at 250 hides that and
  // point 3 at 300, so the walk falls back to point 2 at 200.
  mScript.mAnswers = {{cAIPathTrace::kNextPoint, {}, 5}};
  ZeVector3 at{0, 0, 0};
  mIntel->stepPathTrace(at, {1000, 0, 0}, 40.0f, 0, 0, 0);
  EXPECT_EQ(at, ZeVector3(200, 0, 0)) << "point 4 and 3 hidden: point 2";
  // No wall in the way: the index itself; at the last points, near the goal, arrived.
  mIntel->mbTraceEnd = false;
  mScript.mAnswers = {{cAIPathTrace::kNextPoint, {}, 5}};
  mScript.mCalls.clear();
  // Beyond the wall now, so point 4 is in plain sight. The goal lies 30 below that point, or 20
  // above it once raised by 50, which is near enough to arrive; the goal at x = 1000 was not.
  at = {300, 0, 0};
  mIntel->stepPathTrace(at, {400, -30, 0}, 40.0f, 0, 0, 0);
  EXPECT_EQ(at, ZeVector3(400, 0, 0));
  EXPECT_TRUE(mIntel->mbTraceArrived);
  // Index 0 walks to point 1.
  mIntel->mbTraceArrived = mIntel->mbTraceEnd = false;
  mScript.mAnswers = {{cAIPathTrace::kNextPoint, {}, 0}};
  // Standing on point 0 itself, where walking to index 0 would mean no movement at all.
  at = {0, 0, 0};
  mIntel->stepPathTrace(at, {1000, 0, 0}, 40.0f, 0, 0, 0);
  EXPECT_EQ(at, ZeVector3(100, 0, 0));
}

TEST(IntelProperties, PagesAndOwnerFlag) {
  // Declared before the intel, so it is there first and goes last: the intel's constructor binds
  // its tracers to a module of sAI.
  IntelTestWorld world;
  uEmIntel intel;
  ZePropertyList list;
  intel.registerProperties(&list);
  for (const char* page : {"UnitMember", "IntelMember", "Etc", "Trace", "Think", "uEmIntel"})
    EXPECT_NE(list.findProperty(ZeProperty::kPageBegin, page), nullptr) << page;
  // The lookup takes the type along with the name, so a property registered under the right name
  // with another type would not be found.
  ZeProperty* owner = list.findProperty(ZeProperty::kClassRef, "mpOwner");
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(owner->mAttribute & 0x10);
  EXPECT_NE(list.findProperty(ZeProperty::kU32, "Mode"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kF32, "mPlDistSq"), nullptr);
}

}  // namespace uIntelTest
