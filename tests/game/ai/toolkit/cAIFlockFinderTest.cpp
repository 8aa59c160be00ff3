// Flocks: the manager's two buffers, the neighbour rule (with its later-body
// height quirk), grouping, the flock records, hulls and the path-cost hook.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIFlockFinder.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "geometry/ZeGeomRecords.h"
#include "tests/game/ai/toolkit/FlockReferenceSupport.h"

namespace cAIFlockFinderTest {

// One cylinder for the manager. bottom and top are offsets from the position, but frame() puts
// every body at y 0, so they are also its heights in the world.
struct Body {
  f32 x, z, radius, bottom, top;
  s32 weight;
};

// An AI system with one flock manager; `frame` registers bodies and moves,
// so the finder reads exactly them.
class FlockWorld : public ::testing::Test {
protected:
  // The manager joins the AI system here because a finder looks for its manager when it is
  // constructed; tests therefore create their finders after this.
  explicit FlockWorld(u32 capacity = 8) {
    mpManager = new cAIFlockManager("FlockManager", capacity);
    mAi.appendModule(mpManager);
  }
  void frame(const std::vector<Body>& bodies) {
    for (const Body& b : bodies)
      EXPECT_TRUE(mpManager->addElementSpan(ZeVector3(b.x, 0.0f, b.z), b.radius, b.bottom, b.top, b.weight));
    // Until this move the bodies are registered but can't be read. It also drops those of the
    // previous frame, so a test must call frame() before each build that needs new bodies.
    mpManager->move();
  }
  // Members of each flock as sets of x positions, in flock order.
  static std::vector<std::set<f32>> members(const cAIFlockFinder& finder) {
    std::vector<std::set<f32>> out;
    for (u32 i = 0; i < finder.getFlockNum(); ++i) {
      const cAIFlockFinder::FlockInfo* f = finder.getFlock(i);
      // A set makes the order of members irrelevant, but two bodies at the same x would merge into
      // one entry, so tests using this give each body its own x.
      std::set<f32> xs;
      for (u32 m = 0; m < f->getMemberPointNum(); ++m) xs.insert(f->mpMemberPoint[m].x);
      out.push_back(xs);
    }
    return out;
  }
  sAI mAi;
  cAIFlockManager* mpManager = nullptr;
};

TEST(FlockManager, RegistersCylindersUpToItsCapacityAndFlipsOnMove) {
  cAIFlockManager manager("m", 2);
  // A single height of 4 stands for a span from 0 to 4 above the position; the span call below
  // gives both ends itself.
  EXPECT_TRUE(manager.addElement(ZeVector3(1, 2, 3), 0.5f, 4.0f, 7));
  EXPECT_TRUE(manager.addElementSpan(ZeVector3(5, 6, 7), 1.0f, -1.0f, 2.0f, 8));
  EXPECT_FALSE(manager.addElement(ZeVector3(9, 9, 9), 1.0f, 1.0f, 1));  // full this frame
  EXPECT_EQ(manager.getElementNum(), 0u) << "nothing is read before the first move";
  manager.move();
  ASSERT_EQ(manager.getElementNum(), 2u);
  const cAIFlockManager::ElementInfo* a = manager.getElement(0);
  EXPECT_TRUE(a->mLowerOffset == ZeVector3(0, 0, 0));
  EXPECT_TRUE(a->mUpperOffset == ZeVector3(0, 4, 0));
  EXPECT_EQ(a->mWeight, 7);
  const cAIFlockManager::ElementInfo* b = manager.getElement(1);
  EXPECT_TRUE(b->mLowerOffset == ZeVector3(0, -1, 0));
  EXPECT_TRUE(b->mUpperOffset == ZeVector3(0, 2, 0));
  EXPECT_EQ(manager.getElement(2), nullptr);
  // What is registered after a move is read only after the next one.
  cAIFlockManager::ElementInfo record;
  record.mPos = ZeVector3(3, 0, 0);
  // Shows that the whole record is carried over, including a field that the other two calls take
  // no argument for.
  record.mSpare = 0xABCD;
  EXPECT_TRUE(manager.addElementRecord(record));
  EXPECT_EQ(manager.getElementNum(), 2u);
  manager.move();
  ASSERT_EQ(manager.getElementNum(), 1u);
  EXPECT_EQ(manager.getElement(0)->mSpare, 0xABCDu);
  // Nothing was registered since the last move, so the flip leaves nothing to read instead of
  // showing the old element again.
  manager.move();
  EXPECT_EQ(manager.getElementNum(), 0u);
  cAIFlockManager none;  // made through its class record: no room
  EXPECT_FALSE(none.addElement(ZeVector3(0, 0, 0), 1, 1, 1));
}

TEST_F(FlockWorld, FinderSizesItsArraysOnceFromTheManager) {
  cAIFlockFinder finder(nullptr);
  EXPECT_EQ(finder.getManager(), mpManager);
  EXPECT_EQ(finder.mPenalty, 100.0f);
  // Both array sizes follow the manager's capacity of 8, not the number of bodies in a frame.
  EXPECT_EQ(finder.getNeighborNum(), 8u);
  ASSERT_EQ(finder.getFlockCapacity(), 8u);
  frame({{0, 0, 1, 0, 1, 1}});
  finder.buildFlocks(0);
  ASSERT_EQ(finder.getFlockNum(), 1u);
  // Capacity 8 plus one, because a hull ends with a repeat of its first point.
  EXPECT_EQ(finder.getFlock(0)->mHullCapacity, 9u);
  EXPECT_EQ(finder.getFlock(1), nullptr);
  cAIFlockFinder other("Nobody");  // no manager of that name: no flocks ever
  EXPECT_EQ(other.getManager(), nullptr);
  other.buildFlocks(0);
  other.buildHulls();
  EXPECT_EQ(other.getFlockNum(), 0u);
  EXPECT_FALSE(other.overlapsAnyFlock(ZeTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1})));
}

TEST_F(FlockWorld, NeighboursTouchByRadiiAndByTheLaterBodysBottom) {
  struct Case {
    Body first, second;
    bool touching;
  } cases[] = {
      {{0, 0, 1.5f, 0, 1, 1}, {2.0f, 0, 0.5f, 0, 1, 1}, true},   // exactly the radii apart
      {{0, 0, 1.5f, 0, 1, 1}, {2.5f, 0, 0.5f, 0, 1, 1}, false},
      {{0, 0, 1, 0, 2, 1}, {1.9f, 0, 1, 0, 2, 1}, true},
      {{0, 0, 1, 0, 2, 1}, {2.1f, 0, 1, 0, 2, 1}, false},
      {{0, 0, 1, 0, 1, 1}, {0.5f, 0, 1, 3, 6, 1}, true},   // 3-6 after 0-1: its bottom is read
      {{0, 0, 1, 3, 6, 1}, {0.5f, 0, 1, 0, 1, 1}, false},  // 0-1 after 3-6: not touching
      {{0, 0, 1, 0, 1, 1}, {0.5f, 0, 1, 2.5f, 3, 1}, false},
  };
  cAIFlockFinder finder(nullptr);
  for (const Case& c : cases) {
    // Registration order matters to the height cases: the fifth and sixth pair the same two spans
    // in opposite order and expect opposite answers.
    frame({c.first, c.second});
    finder.buildFlocks(0);
    // Mode 0 keeps flocks of one body, so two bodies that don't touch give two flocks.
    EXPECT_EQ(finder.getFlockNum(), c.touching ? 1u : 2u) << c.second.x << " " << c.second.bottom;
  }
}

TEST_F(FlockWorld, ChainsGroupInAnyOrderAndSingletonsDropOnRequest) {
  // With radii of 1, bodies touch up to a distance of 2: a-b and b-c are 1.8 apart, but a-c is
  // 3.6, so a and c belong together only through b.
  const Body a{0, 0, 1, 0, 1, 5}, b{1.8f, 0, 1, 0, 1, 6}, c{3.6f, 0, 1, 0, 1, 7}, lone{50, 0, 1, 0, 1, 100};
  // In the orders that put a and c before b, two separate groups exist until b arrives, so the
  // finder has to merge them.
  const std::vector<std::vector<Body>> orders = {{a, b, c}, {a, c, b}, {c, a, b}, {b, c, a}};
  cAIFlockFinder finder(nullptr);
  for (const auto& order : orders) {
    frame(order);
    finder.buildFlocks(0);
    ASSERT_EQ(finder.getFlockNum(), 1u);
    EXPECT_EQ(finder.getFlock(0)->mMemberNum, 3u);
    // The flock's weight is the sum of its members: 5 + 6 + 7.
    EXPECT_EQ(finder.getFlock(0)->mWeight, 18);
  }
  frame({a, lone, b});
  finder.buildFlocks(0);
  // Flocks come in the order of their first registered body, so the pair is first although b was
  // registered after lone. The x values are plain copies, which is why they can be compared
  // exactly.
  EXPECT_EQ(members(finder), (std::vector<std::set<f32>>{{0.0f, 1.8f}, {50.0f}}));
  frame({a, lone, b});
  finder.buildFlocks(1);
  EXPECT_EQ(members(finder), (std::vector<std::set<f32>>{{0.0f, 1.8f}}));
}

TEST_F(FlockWorld, FlockRecordsAndTheirSorts) {
  // Three flocks in order: two bodies weighing 3 together, three weighing 101, and one weighing
  // 10. Weight and member count rank them differently, so the two sort modes can be told apart.
  frame({{0, 0, 1, 0, 2, 1}, {1.5f, 0, 1, -1, 3, 2}, {30, 0, 1, 0, 1, 50}, {31, 0, 1, 0, 1, 50}, {32, 0, 1, 0, 1, 1},
         {60, 3, 1, 0, 1, 10}});
  cAIFlockFinder finder(nullptr);
  finder.buildFlocks(0);
  ASSERT_EQ(finder.getFlockNum(), 3u);
  const cAIFlockFinder::FlockInfo& first = *finder.getFlock(0);
  EXPECT_TRUE(first.mCenter == ZeVector3(0.75f, 0, 0));
  // Measured from the centre to the members' positions: 0 and 1.5 both lie 0.75 from the middle.
  // The body radius of 1 is not added.
  EXPECT_FLOAT_EQ(first.mRadius, 0.75f);
  // The box mixes two measures: in x and z it spans the positions without their radii, in y it
  // goes from the lowest bottom to the highest top.
  EXPECT_TRUE(first.mMin == ZeVector3(0, -1, 0));
  EXPECT_TRUE(first.mMax == ZeVector3(1.5f, 3, 0));
  const cAIFlockFinder::FlockInfo& lone = *finder.getFlock(2);
  EXPECT_TRUE(lone.mCenter == ZeVector3(60, 0, 3));
  EXPECT_EQ(lone.mRadius, 0.0f);
  // Mode 0 puts the heaviest flock first.
  finder.sortFlocks(0);
  EXPECT_EQ(finder.getFlock(0)->mWeight, 101);
  EXPECT_EQ(finder.getFlock(1)->mWeight, 10);
  EXPECT_EQ(finder.getFlock(2)->mWeight, 3);
  // Mode 1 puts the flock with the most members first. The order left by weight has 3, 1 and 2
  // members, so the last two must swap.
  finder.sortFlocks(1);
  EXPECT_EQ(finder.getFlock(0)->mMemberNum, 3u);
  EXPECT_EQ(finder.getFlock(1)->mMemberNum, 2u);
  finder.sortFlocks(7);  // unknown mode: order kept
  EXPECT_EQ(finder.getFlock(1)->mMemberNum, 2u);
  // The next build starts from a reset record, the box inverted.
  frame({{5, 5, 1, 0, 1, 4}});
  finder.buildFlocks(0);
  ASSERT_EQ(finder.getFlockNum(), 1u);
  EXPECT_EQ(finder.getFlock(0)->mMemberNum, 1u);
  // Every flock of the earlier build reached a z below 5, so a box left over from it would show
  // here as a smaller z.
  EXPECT_TRUE(finder.getFlock(0)->mMin == ZeVector3(5, 0, 5));
  // buildFlocks makes no outline; that takes a call to buildHulls.
  EXPECT_EQ(finder.getFlock(0)->mHullNum, 0u);
}

// Drops y but keeps the order and the repeated closing point, so a test can compare the whole walk
// around the hull.
std::vector<std::tuple<f32, f32>> hullOf(const cAIFlockFinder::FlockInfo& flock) {
  std::vector<std::tuple<f32, f32>> out;
  for (u32 i = 0; i < flock.mHullNum; ++i) out.emplace_back(flock.mpHull[i].x, flock.mpHull[i].z);
  return out;
}

class HullWorld : public FlockWorld {
protected:
  HullWorld() : FlockWorld(8) {}
  // Members touching each other through a large radius, at the x-z points.
  const cAIFlockFinder::FlockInfo& build(const std::vector<std::tuple<f32, f32>>& points) {
    std::vector<Body> bodies;
    // Radii of 100 make all points closer than 200 neighbours, so the points always form one flock
    // and can be chosen for their outline alone.
    for (auto [x, z] : points) bodies.push_back({x, z, 100, 0, 1, 1});
    frame(bodies);
    // Hulls are made from the flocks' member points, so this must come first. The returned
    // reference points into the finder, and the next build() changes what it shows.
    mFinder.buildFlocks(0);
    mFinder.buildHulls();
    EXPECT_EQ(mFinder.getFlockNum(), 1u);
    return *mFinder.getFlock(0);
  }
  // A member of the derived class, so it is constructed after the FlockWorld part has added the
  // manager it looks for.
  cAIFlockFinder mFinder{nullptr};
};

TEST_F(HullWorld, HullsStartAtTheSmallestZAndCloseOnIt) {
  // (0, 0) and (10, 0) share the smallest z, and the walk starts at (0, 0), then goes up the z
  // side first. The order is part of the expectation.
  const std::vector<std::tuple<f32, f32>> triangle = {{0, 0}, {0, 10}, {10, 0}, {0, 0}};
  EXPECT_EQ(hullOf(build({{0, 0}, {10, 0}, {0, 10}})), triangle);
  // A square's corners give five points; a member at the centre is not on it.
  const auto square = hullOf(build({{5, 5}, {10, 10}, {0, 0}, {10, 0}, {0, 10}}));
  // Four corners and the repeated first one; the set below removes the repeat.
  ASSERT_EQ(square.size(), 5u);
  EXPECT_EQ(square.front(), square.back());
  const std::set<std::tuple<f32, f32>> corners = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
  const std::set<std::tuple<f32, f32>> onHull(square.begin(), square.end());
  EXPECT_EQ(onHull, corners);
  // Two members enclose no area, so there is no hull, and even a triangle that covers both points
  // doesn't overlap the flock.
  const auto& two = build({{0, 0}, {10, 0}});
  EXPECT_EQ(two.mHullNum, 0u);
  EXPECT_FALSE(two.overlapsTriangle(ZeTriangle({-50, 0, -50}, {50, 0, -50}, {0, 0, 50})));
}

TEST_F(HullWorld, HullsScalePushAndMeetTriangles) {
  build({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // Scaling works from the flock's centre (5, 5): the corner (0, 0) is 5 away on each axis,
  // becomes 10 away and lands on (-5, -5).
  mFinder.scaleHulls(2.0f);
  const cAIFlockFinder::FlockInfo& flock = *mFinder.getFlock(0);
  std::set<std::tuple<f32, f32>> scaled;
  for (auto p : hullOf(flock)) scaled.insert(p);
  const std::set<std::tuple<f32, f32>> expected = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
  EXPECT_EQ(scaled, expected);
  // Pushing adds a fixed distance along the line from the centre. On the diagonal a length of
  // sqrt(2) is 1 on each axis, so (-5, -5) moves to (-6, -6).
  mFinder.pushHulls(std::sqrt(2.0f));
  EXPECT_NEAR(flock.mpHull[0].x, -6.0f, 1e-5);
  EXPECT_NEAR(flock.mpHull[0].z, -6.0f, 1e-5);
  // A point on the centre is pushed along its unnormalised zero vector: not at all.
  cAIFlockFinder::FlockInfo& editable = *mFinder.getFlock(0);
  editable.mpHull[1] = editable.mCenter;
  mFinder.pushHulls(5.0f);
  EXPECT_TRUE(editable.mpHull[1] == editable.mCenter);
  // Triangles: inside the box and the outline, outside in x-z, and above the box.
  EXPECT_TRUE(mFinder.overlapsAnyFlock(ZeTriangle({4, 0, 4}, {6, 0, 4}, {5, 0, 6})));
  EXPECT_FALSE(mFinder.overlapsAnyFlock(ZeTriangle({40, 0, 40}, {60, 0, 40}, {50, 0, 60})));
  // Covers the same x-z area as the first triangle, but the members only reach from 0 to 1 in
  // height, so y 50 rules it out.
  EXPECT_FALSE(mFinder.overlapsAnyFlock(ZeTriangle({4, 50, 4}, {6, 50, 4}, {5, 50, 6})));
  editable.computeMemberAngles();
  for (u32 i = 0; i < editable.getMemberPointNum(); ++i) {
    const auto& m = editable.mpMemberPoint[i];
    // x comes before z in atan2, so the angle is measured from the +z axis towards +x around the
    // centre (5, 5): the member at (10, 0) gives atan2(5, -5), about 2.36.
    EXPECT_FLOAT_EQ(m.angle, std::atan2(m.x - 5.0f, m.z - 5.0f));
  }
}

// Seeded bodies: the flocks are the connected groups of the neighbour rule
// (found here by a plain union-find) and each hull holds the monotone chain's corners.
TEST(FlockReference, GroupsAndHullsMatchUnionFindAndMonotoneChain) {
  // A fixed seed gives the same scenes in every run, so a failing round can be repeated.
  ZeRandom::seed(66);
  size_t hullsChecked = 0;
  for (u32 round = 0; round < 20; ++round) {
    // Each round has its own AI system and manager, so the finder constructed further down picks
    // up this round's bodies.
    sAI ai;
    constexpr u32 kBodies = 40;
    auto* manager = new cAIFlockManager("FlockManager", kBodies);
    ai.appendModule(manager);
    std::vector<cAIFlockManager::ElementInfo> bodies;
    for (u32 i = 0; i < kBodies; ++i) {
      const f32 x = ZeRandom::nextFloat() * 200.0f;
      const f32 z = ZeRandom::nextFloat() * 200.0f;
      const f32 radius = 5.0f + ZeRandom::nextFloat() * 15.0f;
      const f32 bottom = ZeRandom::nextFloat() * 30.0f;
      const f32 height = 1.0f + ZeRandom::nextFloat() * 20.0f;
      manager->addElementSpan(ZeVector3(x, 0.0f, z), radius, bottom, bottom + height, 1);
    }
    manager->move();
    FlockReference::UnionFind sets;
    // Must follow move(), since it reads the manager's elements just as the finder does. Both
    // sides then work on the same bodies in the same order, which the neighbour rule depends on.
    FlockReference::groupBodies(*manager, sets);
    std::map<u32, std::vector<std::tuple<f32, f32>>> groups;
    for (u32 i = 0; i < kBodies; ++i)
      groups[sets.root(i)].emplace_back(manager->getElement(i)->mPos.x, manager->getElement(i)->mPos.z);
    // Sets of sets ignore the order of flocks and of points within them. The coordinates are
    // copied from the same elements on both sides, so exact comparison works.
    std::set<std::set<std::tuple<f32, f32>>> expectedMembers, expectedHulls, members, hulls;
    for (auto& [r, points] : groups) {
      expectedMembers.insert({points.begin(), points.end()});
      // Groups of one or two have no hull; the finder's side applies the same limit before it adds
      // to hulls.
      if (points.size() < 3) continue;
      std::vector<FlockReference::PointXZ> hull;
      FlockReference::monotoneChain(points, hull);
      expectedHulls.insert({hull.begin(), hull.end()});
    }
    cAIFlockFinder finder(nullptr);
    finder.buildFlocks(0);
    finder.buildHulls();
    for (u32 f = 0; f < finder.getFlockNum(); ++f) {
      const cAIFlockFinder::FlockInfo& flock = *finder.getFlock(f);
      // Being a set, h loses the repeated closing point, so it can be compared with the bare
      // corners of the reference.
      std::set<std::tuple<f32, f32>> m, h;
      for (u32 i = 0; i < flock.getMemberPointNum(); ++i) m.emplace(flock.mpMemberPoint[i].x, flock.mpMemberPoint[i].z);
      members.insert(m);
      for (u32 i = 0; i < flock.mHullNum; ++i) h.emplace(flock.mpHull[i].x, flock.mpHull[i].z);
      if (flock.mMemberNum >= 3) {
        hulls.insert(h);
        EXPECT_TRUE(flock.mpHull[0] == flock.mpHull[flock.mHullNum - 1]) << "closed on its first point";
      }
    }
    EXPECT_EQ(members, expectedMembers) << round;
    EXPECT_EQ(hulls, expectedHulls) << round;
    hullsChecked += expectedHulls.size();
  }
  // Guards against an empty success: if the scenes made only small groups, the hull comparison
  // would pass without checking anything.
  EXPECT_GT(hullsChecked, 20u) << "the seeded scenes make flocks of three and more";
}

// Two cells of 100 along x, split into four linked faces: 1 - 0 - 3 - 2.
rNavigationMesh* makeStrip() {
  auto* mesh = new rNavigationMesh;
  const ZeVector3 v[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {200, 0, 0}, {200, 0, 100}};
  mesh->resizeVertex(6);
  for (u32 i = 0; i < 6; ++i) mesh->setVertex(i, v[i]);
  const std::vector<std::vector<u32>> faces = {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}};
  mesh->resizeNode(4);
  for (u32 i = 0; i < 4; ++i) {
    mesh->getNode(i)->mIndex = s32(i);
    mesh->getNode(i)->mpVertexIndex = faces[i];
  }
  auto link = [&](u32 from, u32 to, u32 side) {
    // A link costs the distance between the two face centres. Links are one-way, so each shared
    // edge is entered twice, once from each face.
    const f32 cost = (mesh->getNodeCenter(from) - mesh->getNodeCenter(to)).length();
    mesh->getNode(from)->mpLink.push_back({s32(to), 0, side, cost});
  };
  // The third number is the edge within the from face, counted by its starting corner. Face 0 is
  // {0, 1, 2}, so its edge 1 runs from vertex 1 to 2 and leads to face 3; seen from face 3, {1, 5,
  // 2}, the same edge is number 2.
  link(0, 1, 2), link(1, 0, 0), link(0, 3, 1), link(3, 0, 2), link(3, 2, 0), link(2, 3, 2);
  ZeAABB box;
  box.setFromPoints(v, 6);
  mesh->resizeNodeInfo(1);
  mesh->getNodeInfo(0)->mAABB = box;
  // Built last, when the vertices, faces and bounding box are all in place.
  EXPECT_TRUE(mesh->buildCellTree());
  return mesh;
}

TEST_F(FlockWorld, CostHookPenalisesFacesUnderAFlock) {
  cAIPathFinding pathFinding("PATH_FINDING");
  rNavigationMesh* mesh = makeStrip();
  pathFinding.setNavigationMesh(mesh);
  // Gives up the local reference; from here on the path finding keeps the mesh alive.
  mesh->release();
  // Three bodies over face 3 (the upper triangle of the second cell).
  frame({{110, 70, 20, -10, 10, 1}, {130, 90, 20, -10, 10, 1}, {110, 95, 20, -10, 10, 1}});
  cAIFlockFinder finder(nullptr);
  finder.setPathFinding(&pathFinding);
  finder.buildFlocks(1);
  // The cost hook tests faces against the outlines, so they have to exist before the first
  // addFlockCost call.
  finder.buildHulls();
  f32 cost = 1.0f;
  finder.addFlockCost(pathFinding.getGraphNode(3)->mpObject, &cost);
  // The starting cost of 1 plus the default penalty of 100.
  EXPECT_EQ(cost, 101.0f);
  // The body at (110, 95) has a radius of 20 and reaches over face 1, but the outline runs through
  // the bodies' centres, all beyond x 100, so face 1 costs nothing extra.
  finder.addFlockCost(pathFinding.getGraphNode(1)->mpObject, &cost);
  EXPECT_EQ(cost, 101.0f);
  finder.addFlockCost(nullptr, &cost);
  EXPECT_EQ(cost, 101.0f);

  cAIPathTrace trace(&pathFinding);
  // The start lies in face 1 and the goal in face 2, at opposite ends of the strip. The route is
  // 1, 0, 3, 2 with or without the hook, so only the cost can change.
  trace.setQueryByPosition({20, 0, 60}, {190, 0, 20}, false);
  ASSERT_TRUE(trace.updateSearch({20, 0, 60}, true));
  // Taken before the hook is set, as the cost to compare with.
  const f32 plain = trace.getTotalCost();
  finder.setCostHook(&trace);
  // The query is set again so that the route is searched afresh with the hook in place.
  trace.setQueryByPosition({20, 0, 60}, {190, 0, 20}, false);
  ASSERT_TRUE(trace.updateSearch({20, 0, 60}, true));
  // The penalty adds 100; the margin of 0.1 allows for float rounding in the summed cost.
  EXPECT_GT(trace.getTotalCost(), plain + 99.9f);  // face 3 lies on every way
}

}  // namespace cAIFlockFinderTest
