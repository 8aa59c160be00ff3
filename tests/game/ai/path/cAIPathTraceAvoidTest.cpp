// Path traces steering around groups of moving obstacles: registration,
// the obstacle test, the segment's hit groups, detours along a group's
// outline and following them.
#include <gtest/gtest.h>

#include <vector>

#include "core/unit/uCoord.h"
#include "game/ai/path/cAIDynamicPathFinding.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rAIDynamicLayout.h"
#include "game/ai/sAI.h"
#include "tests/game/ai/path/PathTestWorld.h"

namespace cAIPathTraceAvoidTest {

using Cells = std::vector<std::pair<f32, f32>>;

// 100-unit cells 0-300 in x and z, one of them left out when asked.
Cells field(bool withTopRight) {
  Cells cells;
  for (f32 z = 0; z < 300; z += 100)
    for (f32 x = 0; x < 300; x += 100)
      if (withTopRight || x != 200 || z != 200) cells.push_back({x, z});
  return cells;
}

using pathtestworld::Obstacle;

class Avoid : public ::testing::Test {
protected:
  void build(bool withTopRight, bool withResource = true) {
    auto* finder = new cAIPathFinding(sAI::kPathFindingName);
    rNavigationMesh* mesh = pathtestworld::makeCells(field(withTopRight));
    finder->setNavigationMesh(mesh);
    mesh->release();
    mAi.appendModule(finder);
    mpFinder = finder;
    mpDynamic = new cAIDynamicPathFinding("dynamic");
    if (withResource) {
      auto* layout = new rAIDynamicLayout;
      mpDynamic->setDynamicPathResource(layout);
      layout->release();
    }
    mAi.appendModule(mpDynamic);
  }
  // A group with a box from 180 to 220 in x, -50 to 50 in y, 105 to 215 in z.
  void addBlock(Obstacle& obstacle) {
    mpDynamic->addUnit(&obstacle.unit, ZeOBB(ZeVector3(20, 50, 55), ZeMatrix::identity()));
    ASSERT_TRUE(mpDynamic->updateGroups());
  }
  sAI mAi;
  cAIPathFinding* mpFinder = nullptr;
  cAIDynamicPathFinding* mpDynamic = nullptr;
};

TEST_F(Avoid, RegistersOnlyWithAModuleHoldingItsResource) {
  {
    cAIPathTrace trace;
    trace.setAvoidance(true);  // no module yet: nothing
    EXPECT_FALSE(trace.isAvoiding());
  }
  build(true, false);
  cAIPathTrace trace(mpFinder);
  trace.setAvoidance(true);
  EXPECT_FALSE(trace.isAvoiding());
  EXPECT_EQ(mpDynamic->getTraceNum(), 0u);
  auto* layout = new rAIDynamicLayout;
  mpDynamic->setDynamicPathResource(layout);
  layout->release();
  trace.setAvoidance(true);
  EXPECT_TRUE(trace.isAvoiding());
  EXPECT_EQ(mpDynamic->getTraceNum(), 1u);
  trace.setAvoidance(false);
  EXPECT_FALSE(trace.isAvoiding());
  EXPECT_EQ(mpDynamic->getTraceNum(), 0u);
  {
    cAIPathTrace gone(mpFinder);
    gone.setAvoidance(true);
    EXPECT_EQ(mpDynamic->getTraceNum(), 1u);
  }
  EXPECT_EQ(mpDynamic->getTraceNum(), 0u);  // the destructor unregisters
}

TEST_F(Avoid, ObstacleTestLiftsThePointByOneAndSkipsTheLastGroupMet) {
  build(true);
  struct Case {
    f32 mHalfHeight;
    bool mInside;
  } cases[] = {{0.5f, true}, {0.25f, false}};  // boxes 1.0 and 0.5 high, bottoms at 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mHalfHeight);
    cAIDynamicPathFinding& module = *mpDynamic;
    Obstacle a({50, c.mHalfHeight, 50});
    module.addUnit(&a.unit, ZeOBB(ZeVector3(10, c.mHalfHeight, 10), ZeMatrix::identity()));
    ASSERT_TRUE(module.updateGroups());
    cAIPathTrace trace(mpFinder);
    EXPECT_EQ(trace.checkObstacle({45, 0, 50}), c.mInside);
    EXPECT_EQ(trace.getLastGroup(), c.mInside ? 0 : -1);
    EXPECT_FALSE(trace.checkObstacle({45, 0, 50}));  // the group met last is skipped
    module.removeUnit(&a.unit);
  }
}

TEST_F(Avoid, HitGroupsAreListedNearestBoxFirst) {
  build(true);
  Obstacle far({250, 0, 50}), near({100, 0, 50}), aside({100, 0, 250});
  for (Obstacle* o : {&far, &near, &aside})
    mpDynamic->addUnit(&o->unit, ZeOBB(ZeVector3(10, 10, 10), ZeMatrix::identity()));
  ASSERT_TRUE(mpDynamic->updateGroups());
  ASSERT_EQ(mpDynamic->getGroupNum(), 3u);
  cAIPathTrace trace(mpFinder);
  u32 last = 99;
  ASSERT_TRUE(trace.collectHitGroups(ZeSegment({0, 0, 50}, {300, 0, 50}), last));
  EXPECT_EQ(last, 1u);  // written as found, in group order
  ASSERT_EQ(trace.getHitGroupNum(), 2u);
  EXPECT_EQ(trace.getHitGroups()[0], 1u);
  EXPECT_EQ(trace.getHitGroups()[1], 0u);
  // A segment that meets nothing keeps the list.
  last = 99;
  EXPECT_FALSE(trace.collectHitGroups(ZeSegment({0, 0, 150}, {300, 0, 150}), last));
  EXPECT_EQ(last, 99u);
  EXPECT_EQ(trace.getHitGroupNum(), 2u);
}

TEST_F(Avoid, DetourTakesTheShorterWayRoundCountingOffMeshEdgesDouble) {
  // Outlines start at the corner of smallest x and z and go round through
  // the one of smallest x and largest z.
  struct Case {
    const char* mWhat;
    bool mWithTopRight;
    ZeVector3 mCentre, mHalf, mCurrent, mBeyond;
    u32 mAnswer;
    std::vector<std::pair<f32, f32>> mDetour;
  } cases[] = {
      // Entering at (220, 105), leaving at (220, 215): up the near side...
      {"near side",
       true,
       {200, 0, 160},
       {20, 50, 55},
       {181, 0, 115},
       {260, 0, 250},
       2,
       {{220, 105}, {220, 215}}},
      // ...unless that side starts off the mesh: round the three others (the
      // exit, beyond the nearest-face probes, is then left out).
      {"off the mesh",
       false,
       {200, 0, 160},
       {20, 50, 55},
       {181, 0, 115},
       {260, 0, 250},
       2,
       {{220, 105}, {180, 105}, {180, 215}}},
      // Opposite corners of a square: equal ways, the one outside the two indices.
      {"tie",
       true,
       {200, 0, 150},
       {20, 50, 20},
       {170, 0, 120},
       {230, 0, 180},
       2,
       {{180, 130}, {220, 130}, {220, 170}}},
      // The point beyond lies far below: the corner nearest it falls behind
      // the unit, so the entry is a far corner; the exit, nearer the unit,
      // swaps with it and the way round (the short side) is walked backwards.
      {"swap",
       true,
       {235, 0, 150},
       {55, 50, 20},
       {100, 0, 148},
       {185, -200, 135},
       2,
       {{180, 130}, {290, 130}}},
      // Every corner behind the unit as it faces the point beyond: no entry.
      {"no entry", true, {200, 0, 150}, {20, 50, 20}, {250, 0, 150}, {290, 0, 150}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    mAi.deleteAllModules();
    build(c.mWithTopRight);
    Obstacle block(c.mCentre);
    mpDynamic->addUnit(&block.unit, ZeOBB(c.mHalf, ZeMatrix::identity()));
    ASSERT_TRUE(mpDynamic->updateGroups());
    ASSERT_EQ(mpDynamic->getGroup(0)->getPointNum(), 4u);
    cAIPathTrace trace(mpFinder);
    const ZeVector3 points[] = {{150, 0, 50}, c.mCentre, c.mBeyond};
    trace.setTracePoints(points, 3);
    // The point inside the box is passed over.
    EXPECT_EQ(trace.buildDetour(1, 0, c.mCurrent), c.mAnswer);
    std::vector<std::pair<f32, f32>> detour;
    for (u32 k = 0; k < trace.getDetourPointNum(); ++k) {
      const ZeVector3& p = *trace.getDetourPoint(k);
      EXPECT_FLOAT_EQ(p.y, 0.0f);  // projected onto the floor
      detour.push_back({p.x, p.z});
    }
    EXPECT_EQ(detour, c.mDetour);
    EXPECT_EQ(trace.buildDetour(1, 1, c.mCurrent), 0u);  // no such group
    EXPECT_EQ(trace.buildDetour(1, -1, c.mCurrent), 0u);
  }
}

TEST_F(Avoid, FollowingWalksTheDetourThenTheTraceAndArrives) {
  build(true);
  Obstacle block({200, 0, 160});
  addBlock(block);
  cAIPathTrace trace(mpFinder);
  trace.setAvoidance(true);
  ASSERT_TRUE(trace.isAvoiding());
  const ZeVector3 points[] = {{150, 0, 50}, {200, 0, 150}, {260, 0, 250}};
  trace.setTracePoints(points, 3);
  ZeVector3 out;
  // Outside every box: the trace's own point, one step per call.
  ASSERT_EQ(trace.advanceInRadius(out, {150, 0, 50}, 5, true), 1u);
  EXPECT_EQ(out, points[1]);
  EXPECT_FALSE(trace.isDetouring());

  ASSERT_EQ(trace.advanceInRadius(out, {181, 0, 115}, 5, true), 1u);
  EXPECT_TRUE(trace.isDetouring());
  EXPECT_EQ(trace.getCurrentTraceIndex(), 2u);
  EXPECT_EQ(out, ZeVector3(220, 0, 105));
  // Reaching a detour point moves to the next; the last one ends the detour.
  ASSERT_EQ(trace.advanceInRadius(out, {220, 0, 105}, 5, true), 1u);
  ASSERT_EQ(trace.advanceInRadius(out, {200, 0, 150}, 5, true), 1u);
  EXPECT_EQ(out, ZeVector3(220, 0, 215));
  ASSERT_EQ(trace.advanceInRadius(out, {220, 0, 215}, 5, true), 1u);
  EXPECT_FALSE(trace.isDetouring());
  EXPECT_EQ(trace.getDetourPointNum(), 0u);
  // Still on the box's rim, but that group was the last met.
  ASSERT_EQ(trace.advanceInRadius(out, {220, 0, 215}, 5, true), 1u);
  EXPECT_EQ(out, points[2]);
  EXPECT_FALSE(trace.isDetouring());
  EXPECT_EQ(trace.advanceInRadius(out, {259, 0, 249}, 5, true), 2u);
  EXPECT_EQ(trace.getTracePointNum(), 0u);
  EXPECT_EQ(trace.advanceInRadius(out, {259, 0, 249}, 5, true), 0u);
}

TEST_F(Avoid, AvoidingTracesPassOnePointPerCallEvenWithChain) {
  build(true);
  const ZeVector3 points[] = {{10, 0, 10}, {12, 0, 10}, {14, 0, 10}, {16, 0, 10}};
  struct Case {
    bool mAvoid;
    std::vector<u32> mAnswers;
  } cases[] = {{false, {2}}, {true, {1, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mAvoid);
    cAIPathTrace trace(mpFinder);
    trace.setAvoidance(c.mAvoid);
    trace.setTracePoints(points, 4);
    std::vector<u32> answers;
    ZeVector3 out;
    for (u32 result = 1; result == 1;)
      answers.push_back(result = trace.advanceInRadius(out, {12, 0, 10}, 50, true));
    EXPECT_EQ(answers, c.mAnswers);
  }
}

TEST_F(Avoid, ReplanDropsTheDetourAndLooksAgain) {
  build(true);
  Obstacle block({200, 0, 160});
  addBlock(block);
  cAIPathTrace trace(mpFinder);
  trace.setAvoidance(true);
  const ZeVector3 points[] = {{150, 0, 50}, {200, 0, 150}, {260, 0, 250}};
  trace.setTracePoints(points, 3);
  ZeVector3 out;
  ASSERT_EQ(trace.advanceInRadius(out, {181, 0, 115}, 5, false), 1u);
  ASSERT_TRUE(trace.isDetouring());
  // The block moves away: the regrouping tells the detouring trace.
  block.place({1000, 0, 1000});
  ASSERT_TRUE(mpDynamic->updateGroups());
  EXPECT_TRUE(trace.isReplanRequested());
  ASSERT_EQ(trace.advanceInCylinder(out, {181, 0, 115}, 5, 10, 10, false), 1u);
  EXPECT_FALSE(trace.isReplanRequested());
  EXPECT_FALSE(trace.isDetouring());
  EXPECT_EQ(trace.getLastGroup(), -1);
  EXPECT_EQ(out, points[2]);
}

}  // namespace cAIPathTraceAvoidTest
