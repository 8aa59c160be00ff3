// Path finding over navigation meshes: the graph the mesh makes, the face
// under a point, the searches a trace runs and the points it pulls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/ai/path/PathTestWorld.h"
#include "tools/ai/NavWriter.h"

namespace cAIPathFindingTest {

using pathtestworld::Faces;
using pathtestworld::makeCells;
using pathtestworld::makeCorridor;
using pathtestworld::makeMesh;

// Gives small navigation meshes to a path finder and checks what comes out: the graph, the face
// under a point, and how a trace searches and follows a path. Setting the mesh is what builds the
// graph, so a test that alters a mesh does so before making a Finder. A trace works on the finder
// it is given: it takes a query, runs updateSearch until a path is found, then holds trace points
// that moveAlong and the advance calls use up. Some of the following tests skip the search and set
// those points by hand.
struct Finder {
  explicit Finder(rNavigationMesh* mesh) {
    finder.setNavigationMesh(mesh);
    // Drops the maker's reference; the mesh lives on through the finder, and tests still read it
    // there with getMesh.
    mesh->release();
  }
  s32 faceAt(const ZeVector3& p, bool fallback) const {
    const cAIGraph::Node* node = finder.findNodeAt(p, fallback);
    // Stands for "no face" as -1, so the expected faces fit in plain integer tables next to real
    // ids from 0 up.
    return node ? s32(node->mID) : -1;
  }
  cAIPathFinding finder{"PATH_FINDING"};
};

TEST(PathFindingGraph, OneNodePerFaceWithItsWordsLinksAndCentre) {
  Finder f(makeCorridor());
  const cAIGraph* graph = f.finder.getGraph();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->mNodeNum, 10u);
  EXPECT_EQ(graph->mOwnObject, 1);
  const rNavigationMesh& mesh = *f.finder.getMesh();
  for (u32 i = 0; i < 10; ++i) {
    const cAIGraph::Node* node = f.finder.getGraphNode(i);
    // A graph node's mpObject leads to the finder's own record of the same face, which holds the
    // index, attribute words and centre.
    const auto* face = static_cast<const cAIPathFinding::Node*>(node->mpObject);
    EXPECT_EQ(node->mID, i);
    EXPECT_EQ(face->mIndex, s32(i));
    ASSERT_EQ(face->getAttributeNum(), 1);
    // The corridor gives face i the single word 0x10 + i, so face 3 must read 0x13; a word taken
    // from a neighbour would show.
    EXPECT_EQ(face->mpAttribute[0], 0x10u + i);
    const ZeVector3 centre = mesh.getNodeCenter(i);
    EXPECT_FLOAT_EQ(face->mCenter.x, centre.x);
    EXPECT_FLOAT_EQ(face->mCenter.z, centre.z);
    const rNavigationMesh::nodeData& data = *mesh.getNode(i);
    // Stops the test on unequal counts, since the loop below uses one index for both link lists.
    ASSERT_EQ(node->mNumberOfLink, data.getNumberOfLink());
    for (u32 k = 0; k < node->mNumberOfLink; ++k) {
      const cAIGraph::Link* link = node->getLink(k);
      // The mesh names a neighbour by index while the graph holds a pointer, so the index is
      // looked up before comparing.
      EXPECT_EQ(link->mpTarget, f.finder.getGraphNode(u32(data.getLink(k).linkNode)));
      EXPECT_EQ(link->mCost, data.getLink(k).linkCost);
      EXPECT_EQ(link->mValue, data.getLink(k).attribute);
      EXPECT_EQ(link->mEnable, 1);
    }
  }
  // Ten faces have ids 0 to 9; the first id past them answers null.
  EXPECT_EQ(f.finder.getGraphNode(10), nullptr);
  ZeVector3 corner[3];
  ASSERT_TRUE(f.finder.getGraphNodeTriangle(f.finder.getGraphNode(1), corner));
  EXPECT_EQ(corner[2].x, 0.0f);
  EXPECT_EQ(corner[2].z, 100.0f);
}

// The path traces' face list comes with the graph: one entry per face with
// its corners and first attribute word, its first three links in the fixed
// slots and every further one walked by the searches too (a mesh's face may
// border more faces than it has sides).
TEST(PathFindingGraph, TheFaceListCarriesEveryFaceAndEveryLink) {
  rNavigationMesh* mesh = makeCorridor();
  // Face 0 borders faces 1 and 2; two more links, to faces 7 and 9.
  for (s32 far : {7, 9}) mesh->getNode(0)->mpLink.push_back({far, 0, 0, 500.0f});
  // The two added links must be in place by now, because the graph and face list are made while
  // the mesh is being set.
  Finder f(mesh);
  // This is a reference to the finder's own vector, not a copy: releaseGraph empties it, and no
  // element may be read after that.
  const std::vector<cAIPathFinding::Node>& faces = f.finder.mNode;
  ASSERT_EQ(faces.size(), 10u);
  for (u32 i = 0; i < 10; ++i) {
    ZeVector3 corner[3];
    ASSERT_TRUE(f.finder.getGraphNodeTriangle(f.finder.getGraphNode(i), corner));
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(faces[i].mVertex[k], corner[k]) << i << " " << k;
    EXPECT_EQ(faces[i].mAttr, 0x10u + i);
    EXPECT_EQ(faces[i].mIndex, s32(i));
  }
  std::vector<s32> around;
  // Neighbours come in link order: the corridor's own two, then 7 in the last fixed slot and 9
  // beyond the slots.
  faces[0].forEachNeighbour([&](s32 n) { around.push_back(n); });
  const rNavigationMesh::nodeData& data = *f.finder.getMesh()->getNode(0);
  ASSERT_EQ(data.getNumberOfLink(), 4u);
  EXPECT_EQ(around, (std::vector<s32>{data.getLink(0).linkNode, data.getLink(1).linkNode, 7, 9}));
  // A breadth-first step from face 0 to face 9 takes the fourth link.
  cAIPathTrace trace(&f.finder);
  f.finder.setQuery(&faces[0], &faces[9], 0);
  // The reach of 1 is far below the distance between the two centres, so the step has to search
  // instead of answering kArrived.
  ASSERT_EQ(trace.step(faces[0].getCenter(), faces[9].getCenter(), 1.0f, false), cAIPathTrace::kNextPoint);
  EXPECT_EQ(trace.getNextPoint(), faces[9].getCenter());
  f.finder.releaseGraph();
  EXPECT_TRUE(f.finder.mNode.empty());
}

TEST(PathFindingGraph, NullOrTheHeldMeshChangesNothing) {
  Finder f(makeCorridor());
  // Kept by address: neither of the two calls below may drop this graph or put another in its
  // place.
  cAIGraph* graph = f.finder.getGraph();
  cResource* mesh = f.finder.getNavigationMesh();
  f.finder.setNavigationMesh(nullptr);
  f.finder.setNavigationMesh(mesh);
  EXPECT_EQ(f.finder.getGraph(), graph);
  EXPECT_EQ(f.finder.getNavigationMesh(), mesh);
  f.finder.releaseGraph();
  EXPECT_EQ(f.finder.getGraph(), nullptr);
  EXPECT_FALSE(f.finder.hasGraph());
}

TEST(PathFindingGraph, RefusesFacesThatDoNotHoldTogether) {
  struct Case {
    const char* mName;
    // Each lambda captures nothing and so converts to this plain function pointer. All of them
    // spoil face 1, by too few corners, an index one or more past the end, or a list that is too
    // long.
    void (*mBreak)(rNavigationMesh& mesh);
  } cases[] = {
      {"two corners", [](rNavigationMesh& m) { m.getNode(1)->mpVertexIndex.resize(2); }},
      {"corner past the vertices", [](rNavigationMesh& m) { m.getNode(1)->mpVertexIndex[2] = 99; }},
      {"linkNode past the faces", [](rNavigationMesh& m) { m.getNode(1)->mpLink[0].linkNode = 10; }},
      {"portalNumber past the corners", [](rNavigationMesh& m) { m.getNode(1)->mpLink[0].portalNumber = 3; }},
      {"256 links", [](rNavigationMesh& m) { m.getNode(1)->mpLink.resize(256); }},
      {"256 attribute words", [](rNavigationMesh& m) { m.getNode(1)->mpAttribute.resize(256); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    rNavigationMesh* mesh = makeCorridor();
    c.mBreak(*mesh);
    // Must exist before the Finder, whose constructor sets the mesh and so brings out the message.
    DiagnosticsCapture diagnostics;
    Finder f(mesh);
    EXPECT_EQ(f.finder.getGraph(), nullptr);
    // Refusing the faces leaves the finder without a graph, yet it still holds the mesh it was
    // given.
    EXPECT_EQ(f.finder.getNavigationMesh(), mesh);
    EXPECT_NE(diagnostics.take().find("face 1"), std::string::npos);
    // In an intact corridor this point lies on a face; without a graph even the fallback finds
    // nothing.
    EXPECT_EQ(f.finder.findNodeAt({50, 0, 20}, true), nullptr);
  }
}

// Two floors 300 apart over the same square, read back from a NAV file
// whose root cell lists both.
rNavigationMesh* makeTwoFloors() {
  NavDesc desc;
  // Flat x, y, z triples: vertices 0 to 2 form the floor at y 0, and 3 to 5 repeat them at y 300.
  desc.vertices = {0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 300, 0, 100, 300, 0, 0, 300, 100};
  desc.nodes = {{0, {}, {0, 1, 2}, {}}, {1, {}, {3, 4, 5}, {}}};
  desc.groups = {{0, {0, 0, 0}, {100, 300, 100}}};
  desc.depth = 1;
  // With a depth of 1 there is a single cell, and it lists face 0 and face 1, so a lookup has to
  // choose between the floors by height.
  desc.cells = {{{0, 0}, {1, 0}}};
  const std::vector<u8> bytes = NavWriter::write(desc);
  auto* mesh = new rNavigationMesh;
  // The stream takes a mutable pointer, hence the cast, but it is opened for reading. The bytes
  // have to outlive the load.
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  // An EXPECT, because gtest's ASSERT macros return without a value and this function returns the
  // mesh.
  EXPECT_TRUE(mesh->load(&stream));
  return mesh;
}

// The probe starts 5 above the point. From y 296 it starts at 301 and meets the floor at 300; from
// 294 it starts at 299 and meets the one at 0; from -6 it starts at -1, below both. With the
// fallback, the nearest edge that is not above the point decides.
TEST(PathFindingFaceAt, NearestFaceBelowTheRaisedProbe) {
  Finder f(makeTwoFloors());
  // Comparisons with NaN are false, so a NaN coordinate must end as "no face" and not slip through
  // a range test.
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    ZeVector3 mAt;
    bool mFallback;
    s32 mFace;
  } cases[] = {
      {{20, 296, 20}, false, 1},  // 4 below the upper floor: the probe starts above it
      {{20, 294, 20}, false, 0},  // 6 below: only the lower floor is under the probe
      {{20, 0, 20}, false, 0},
      {{20, -6, 20}, false, -1},
      {{20, -6, 20}, true, -1},  // every edge lies above the point
      {{80, 10, 80}, false, -1},  // beside the triangles
      {{80, 10, 80}, true, 0},    // the lower floor's edges are the only ones not above it
      {{80, 310, 80}, true, 1},   // both floors' edges qualify; the upper one is nearer
      {{nan, 0, 20}, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mAt.x << ", " << c.mAt.y << ", " << c.mAt.z << " " << c.mFallback);
    EXPECT_EQ(f.faceAt(c.mAt, c.mFallback), c.mFace);
  }
}

// Both faces lie at the same height, so a second hit that is merely as near must not replace the
// first. (30, 70) is clear of the diagonal and belongs to face 1 alone.
TEST(PathFindingFaceAt, OnASharedEdgeTheFirstListedFaceKeepsIt) {
  Finder f(makeCorridor());
  EXPECT_EQ(f.faceAt({50, 0, 50}, false), 0);  // on the diagonal of faces 0 and 1
  EXPECT_EQ(f.faceAt({30, 0, 70}, false), 1);
  EXPECT_EQ(f.faceAt({250, 0, 280}, false), 9);
}

// The trace over the L corridor; points compared to 1e-2.
void expectPoints(const cAIPathTrace& trace, const std::vector<ZeVector3>& want) {
  // A failed ASSERT leaves this helper before a missing point is read, but the calling test
  // carries on.
  ASSERT_EQ(trace.getTracePointNum(), want.size());
  for (u32 n = 0; n < want.size(); ++n) {
    SCOPED_TRACE(n);
    const ZeVector3& got = *trace.getTracePoint(n);
    EXPECT_NEAR(got.x, want[n].x, 1e-2);
    EXPECT_NEAR(got.y, want[n].y, 1e-2);
    EXPECT_NEAR(got.z, want[n].z, 1e-2);
  }
}

// The first leg is one straight line of slope 0.4 from (50, 20) to (250, 100), the middle of the
// edge where the corridor turns. It yields a point on each edge it crosses: x 100 gives z 40, x
// 200 gives z 80, and the diagonal between them is met at x 166.667. The second leg runs straight
// up x 250. Both kinds of search must give the same points.
TEST(PathTracePoints, PullsStraightRoundTheCorridorCorner) {
  for (bool sharing : {false, true}) {
    SCOPED_TRACE(sharing);
    Finder f(makeCorridor());
    cAIPathTrace trace(&f.finder);
    trace.setQueryByPosition({50, 0, 20}, {250, 0, 280}, sharing);
    EXPECT_EQ(trace.getStartGraphNode()->mID, 0);
    EXPECT_EQ(trace.getEndGraphNode()->mID, 9);
    ASSERT_TRUE(trace.updateSearch({50, 0, 20}, true));
    EXPECT_EQ(trace.getSearchState(), u32(cAIPathTrace::kSearchFound));
    expectPoints(trace, {{50, 0, 20},
                         {100, 0, 40},
                         {166.667f, 0, 66.667f},
                         {200, 0, 80},
                         {250, 0, 100},
                         {250, 0, 150},
                         {250, 0, 200},
                         {250, 0, 250},
                         {250, 0, 280}});
    // The first leg is the root of 200² + 80², about 215.41, and the second runs from z 100 to
    // 280, so 180 more.
    EXPECT_NEAR(trace.getTotalLength(), 395.41f, 1e-2);
    EXPECT_GT(trace.getTotalCost(), 0.0f);
  }
}

// In the first case both ends lie on the same side of the cell's diagonal; in the second they lie
// on either side of it. Neither path gets a point in between.
TEST(PathTracePoints, SameFaceOrOnePortalGivesCurrentAndGoal) {
  struct Case {
    ZeVector3 mStart, mGoal;
  } cases[] = {{{60, 0, 10}, {90, 0, 30}}, {{60, 0, 10}, {20, 0, 80}}};
  for (const Case& c : cases) {
    Finder f(makeCorridor());
    cAIPathTrace trace(&f.finder);
    trace.setQueryByPosition(c.mStart, c.mGoal, false);
    // Differs from mStart, so the expected list shows that the points begin where the unit is now
    // and not where the query began.
    const ZeVector3 current(55, 0, 12);
    ASSERT_TRUE(trace.updateSearch(current, false));
    expectPoints(trace, {current, c.mGoal});
  }
}

TEST(PathTracePoints, NoMeshNoPoints) {
  cAIPathFinding empty("PATH_FINDING");
  cAIPathTrace trace(&empty);
  trace.setQueryByPosition({0, 0, 0}, {1, 0, 1}, false);
  EXPECT_FALSE(trace.updateSearch({0, 0, 0}, false));
  EXPECT_EQ(trace.getSearchState(), u32(cAIPathTrace::kSearchPending));  // null nodes: no path, armed again
  // Building points directly, with no path found, must leave an empty list.
  trace.buildTracePoints({0, 0, 0});
  EXPECT_EQ(trace.getTracePointNum(), 0u);
}

// With no finder to look up faces the whole query is dropped: the sharing flag stays false and the
// start position stays at zero.
TEST(PathTraceQuery, WithoutAPathFinderTheQueryIsIgnored) {
  cAIPathTrace trace;
  trace.setQueryByPosition({1, 2, 3}, {4, 5, 6}, true);
  EXPECT_FALSE(trace.mSharing);
  EXPECT_EQ(trace.getStartPosition().x, 0.0f);
}

// Links run one way. Face 0 keeps its links out while those into it are off, so a search from the
// goal cannot enter it, but one starting there can still leave.
TEST(PathTraceQuery, CanReachSearchesFromTheGoal) {
  Finder f(makeCorridor());
  // Close face 0: every link into it off.
  for (u32 i = 0; i < 10; ++i) {
    cAIGraph::Node* node = f.finder.getGraphNode(i);
    for (u32 k = 0; k < node->mNumberOfLink; ++k)
      if (node->getLink(k)->mpTarget == f.finder.getGraphNode(0)) node->getLink(k)->mEnable = 0;
  }
  cAIPathTrace trace(&f.finder);
  trace.setQueryByPosition({50, 0, 20}, {250, 0, 280}, false);
  EXPECT_FALSE(trace.canReach());
  // With the ends swapped the search starts at face 0, the goal of this pair, and leaves by links
  // that are still on.
  EXPECT_TRUE(trace.canReachBetween(f.finder.getGraphNode(9), f.finder.getGraphNode(0)));
  // The reach tests leave the trace's own search as it was: still pending, with no points.
  EXPECT_EQ(trace.getSearchState(), u32(cAIPathTrace::kSearchPending));
  EXPECT_EQ(trace.getTracePointNum(), 0u);
  EXPECT_TRUE(trace.updateSearch({50, 0, 20}, false));  // forward out of the closed face
}

TEST(PathTraceQuery, FarGoalStopsThePlainSearchButNotTheResumable) {
  // A strip of 251 cells along x: the faces next to the start lie over
  // 20,000 from the goal face, while each step between neighbours is short.
  std::vector<std::pair<f32, f32>> cells;
  for (u32 n = 0; n <= 250; ++n) cells.push_back({f32(n) * 100.0f, 0.0f});
  // Two faces to a cell make 502 faces, so 501 below is the last one, about 25,000 away along x.
  Finder f(makeCells(cells));
  for (bool sharing : {false, true}) {
    SCOPED_TRACE(sharing);
    cAIPathTrace trace(&f.finder);
    trace.setQuery(f.finder.getGraphNode(0), f.finder.getGraphNode(501), sharing);
    bool found = false;
    // A resumable search may spread its work over several calls, so it gets up to eight; the plain
    // one must fail in all of them.
    for (u32 call = 0; call < 8 && !found; ++call) found = trace.updateSearch({10, 0, 10}, false);
    EXPECT_EQ(found, sharing);
  }
}

TEST(PathTraceQuery, HooksForwardOnlyWhenSet) {
  struct Hooks {
    void cost(ZeObject*, f32* cost) {
      ++mCostCalls;
      *cost += 1000.0f;
    }
    bool filter(ZeObject*, ZeObject*) { return false; }
    u32 mCostCalls = 0;
  } hooks;
  Finder f(makeCorridor());
  cAIPathTrace trace(&f.finder);
  trace.setQueryByPosition({50, 0, 20}, {250, 0, 280}, false);
  ASSERT_TRUE(trace.updateSearch({50, 0, 20}, true));
  const f32 plain = trace.getTotalCost();
  // The callback holds the address of hooks, which is declared before the trace and therefore
  // outlives it.
  trace.setUserCostHook(cAIAStar::CostCallback::bind<&Hooks::cost>(&hooks));
  // The query is set anew so that the next updateSearch searches again, now with the hook, instead
  // of keeping the finished path.
  trace.setQueryByPosition({50, 0, 20}, {250, 0, 280}, false);
  ASSERT_TRUE(trace.updateSearch({50, 0, 20}, true));
  EXPECT_GT(hooks.mCostCalls, 0u);
  // The path takes more than one link and each call adds 1000, so the rise must exceed a single
  // surcharge.
  EXPECT_GT(trace.getTotalCost(), plain + 1000.0f);
  // Answers false for any pair of nodes, which leaves the search no link to take.
  trace.setUserFilterHook(cAIAStar::FilterCallback::bind<&Hooks::filter>(&hooks));
  trace.setQueryByPosition({50, 0, 20}, {250, 0, 280}, false);
  EXPECT_FALSE(trace.updateSearch({50, 0, 20}, true));
}

TEST(PathTraceQuery, ProjectsOntoTheFacePlane) {
  Finder f(makeCorridor());
  cAIPathTrace trace(&f.finder);
  ZeVector3 out;
  ASSERT_TRUE(trace.projectToMesh({250, 3, 280}, out));
  EXPECT_NEAR(out.y, 0.0f, 1e-4);
  EXPECT_EQ(out.x, 250.0f);
  cAIPathFinding empty;
  cAIPathTrace none(&empty);
  EXPECT_FALSE(none.projectToMesh({250, 3, 280}, out));
}

}  // namespace cAIPathFindingTest

namespace cAIPathFollowTest {

using cAIPathFindingTest::Finder;

TEST(PathTraceFollow, MoveAlongTakesOneSegmentPerCall) {
  // The third point repeats the second and makes a segment of length zero; the run without the
  // twin erases it.
  const ZeVector3 points[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 100}, {200, 0, 100}};
  for (bool withTwin : {false, true}) {  // a zero-length segment is passed over
    SCOPED_TRACE(withTwin);
    std::vector<ZeVector3> list(std::begin(points), std::end(points));
    if (!withTwin) list.erase(list.begin() + 2);
    cAIPathTrace trace;
    trace.setTracePoints(list.data(), u32(list.size()));
    ZeVector3 out;
    // 100 of the 250 use up the first segment. The other 150 are laid along the second, past its
    // end at z 100, because a call turns at most one corner.
    ASSERT_EQ(trace.moveAlong(out, {0, 0, 0}, 250), 1u);
    EXPECT_EQ(out.x, 100.0f);
    EXPECT_EQ(out.z, 150.0f);  // beyond the corner: one segment per call
    // Moving by 0 still turns the corner: the 50 left over from the last call go along the third
    // segment, from x 100 to 150.
    ASSERT_EQ(trace.moveAlong(out, {0, 0, 0}, 0), 1u);
    EXPECT_EQ(out.x, 150.0f);
    EXPECT_EQ(out.z, 100.0f);
    const ZeVector3 before = out;
    // 50 remain to the last point and 60 are asked for, so the trace arrives and drops its points.
    EXPECT_EQ(trace.moveAlong(out, {0, 0, 0}, 60), 2u);
    EXPECT_EQ(trace.getTracePointNum(), 0u);
    out = before;
    EXPECT_EQ(trace.moveAlong(out, {0, 0, 0}, 10), 0u);  // reset: nothing until a new query
    EXPECT_EQ(out.x, before.x);
  }
}

TEST(PathTraceFollow, RadiusAndCylinderPassPointsAndArrive) {
  const ZeVector3 points[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
  {
    cAIPathTrace trace;
    trace.setTracePoints(points, 4);
    ZeVector3 out;
    EXPECT_EQ(trace.advanceInRadius(out, {0, 0, 0}, 5, false), 1u);
    EXPECT_EQ(out.x, 10.0f);
    // From x 9 the point at 10 is within the radius of 5, so the trace heads for the one at 20.
    EXPECT_EQ(trace.advanceInRadius(out, {9, 0, 0}, 5, false), 1u);  // one point per call without chain
    EXPECT_EQ(out.x, 20.0f);
    EXPECT_EQ(trace.getCurrentTraceIndex(), 2u);
  }
  {
    cAIPathTrace trace;
    trace.setTracePoints(points, 4);
    ZeVector3 out;
    // With chain set, one call passes all the points within 50 and so reaches the end; the next
    // call finds nothing to follow.
    EXPECT_EQ(trace.advanceInRadius(out, {15, 0, 0}, 50, true), 2u);  // every point inside at once
    EXPECT_EQ(trace.advanceInRadius(out, {15, 0, 0}, 50, true), 0u);
  }
  struct Case {
    // The unit stands 5 below or above the point. Reaching up 6 from -5 gets to 1 and passes it;
    // reaching up 3 gets to -2 and does not. The downward cases mirror this.
    f32 mY, mUp, mDown;
    u32 mIndex;  // the point headed for after the call
  } cases[] = {{-5, 6, 0, 2}, {-5, 3, 0, 1}, {5, 0, 6, 2}, {5, 0, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mY << " " << c.mUp << " " << c.mDown);
    cAIPathTrace trace;
    trace.setTracePoints(points, 4);
    ZeVector3 out;
    // The unit is exactly over or under the point at x 10, so height alone decides. The answer is
    // 1 either way, and the index tells the cases apart.
    EXPECT_EQ(trace.advanceInCylinder(out, {10, c.mY, 0}, 1, c.mUp, c.mDown, false), 1u);
    EXPECT_EQ(trace.getCurrentTraceIndex(), c.mIndex);
  }
}

TEST(PathTraceFollow, SearchesThenFollowsTheCorridor) {
  Finder f(cAIPathFindingTest::makeCorridor());
  cAIPathTrace trace(&f.finder);
  trace.setQueryByPosition({50, 0, 20}, {250, 0, 280}, true);
  ZeVector3 out(-1, -1, -1);
  u32 result = 0;
  // An unfinished search answers 0, so the call is repeated, up to four times, until there is a
  // point to head for.
  for (u32 call = 0; call < 4 && result == 0; ++call) result = trace.advanceInRadius(out, {50, 0, 20}, 1, false);
  ASSERT_EQ(result, 1u);
  EXPECT_NEAR(out.x, 100.0f, 1e-3);
  EXPECT_NEAR(out.z, 40.0f, 1e-3);
  cAIPathFinding empty;
  cAIPathTrace none(&empty);
  none.setQuery(nullptr, nullptr, false);
  out = ZeVector3(7, 7, 7);
  // Without a path the answer is 0 and the caller's out keeps its value.
  EXPECT_EQ(none.advanceInRadius(out, {0, 0, 0}, 1, true), 0u);
  EXPECT_EQ(out.x, 7.0f);
}

}  // namespace cAIPathFollowTest
