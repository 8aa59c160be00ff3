// Navigation stand-in: faces under a point, the nearest face, and the trace
// step's three answers; the shared path test on top of it.
#include <gtest/gtest.h>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/pawn/sub/cSub.h"

namespace cAIPathTraceTest {

// Faces 0-1-2 in a strip along +x (linked), face 3 apart and unlinked; all at y 0
// except face 2, raised to 100.
class NavWorld : public ::testing::Test {
protected:
  NavWorld() {
    auto* finder = new cAIPathFinding("nav");
    auto face = [](f32 x0, f32 y, s32 a, s32 b) {
      cAIPathFinding::Node n;
      n.mVertex[0] = {x0, y, 0};
      n.mVertex[1] = {x0 + 100, y, 0};
      n.mVertex[2] = {x0, y, 100};
      n.mLink[0] = a;
      n.mLink[1] = b;
      return n;
    };
    // An empty mesh makes the finder count as having one; its face list (none)
    // is then replaced.
    auto* mesh = new rNavigationMesh;
    finder->setNavigationMesh(mesh);
    mesh->release();
    finder->mNode = {face(0, 0, 1, -1), face(100, 0, 0, 2), face(200, 100, 1, -1), face(1000, 0, -1, -1)};
    mAi.appendModule(finder);
    mpFinder = finder;
  }
  sAI mAi;
  cAIPathFinding* mpFinder = nullptr;
};

TEST_F(NavWorld, FindsTheFaceUnderOrTheNearest) {
  EXPECT_EQ(mpFinder->getNodeIndex(mpFinder->findNodeAt({10, 0, 10})), 0);
  EXPECT_EQ(mpFinder->getNodeIndex(mpFinder->findNodeAt({110, 3, 10})), 1);
  // Below face 2's plane beyond the probe's 5: not under it; the nearest centre.
  EXPECT_EQ(mpFinder->getNodeIndex(mpFinder->findNodeAt({210, 90, 10})), 2);
  EXPECT_EQ(mpFinder->getNodeIndex(mpFinder->findNodeAt({210, 96, 10})), 2);
  EXPECT_EQ(mpFinder->findNodeAt({500000, 0, 0}), nullptr);  // beyond the search limit
}

TEST_F(NavWorld, TraceStepAnswers) {
  cAICostManagePathTrace trace(mpFinder);
  const cAIPathFinding::Node* nodes = mpFinder->mNode.data();
  mpFinder->setQuery(&nodes[0], &nodes[2], 0);
  EXPECT_EQ(trace.step({10, 0, 10}, {210, 100, 10}, 150, false), cAIPathTrace::kNextPoint);
  EXPECT_EQ(trace.getNextPoint(), nodes[1].getCenter());
  mpFinder->setQuery(&nodes[0], &nodes[3], 0);
  EXPECT_EQ(trace.step({10, 0, 10}, {1010, 0, 10}, 150, false), cAIPathTrace::kFailed);
  EXPECT_EQ(trace.step({10, 0, 10}, {100, 0, 10}, 150, false), cAIPathTrace::kArrived);  // within reach
}

TEST_F(NavWorld, SharedPathTest) {
  EXPECT_TRUE(cSub::hasNavPath({10, 0, 10}, {210, 100, 10}));
  EXPECT_FALSE(cSub::hasNavPath({10, 0, 10}, {1010, 0, 10}));
  EXPECT_FALSE(cSub::hasNavPath({10, 0, 10}, {20, 0, 20}));  // one face
  mpFinder->releaseGraph();
  EXPECT_FALSE(cSub::hasNavPath({10, 0, 10}, {210, 100, 10}));
}

}  // namespace cAIPathTraceTest
