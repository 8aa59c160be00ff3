// A* searches: results and kept paths, ties, re-parenting, the estimate
// ceiling against the goal test, disabled links, filter and cost adjuster,
// goals by predicate, the heap against a scan of the open list on seeded
// graphs, and the resumable search's step limit, order and lists.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/ai/toolkit/cAIAStar.h"
#include "tests/game/ai/toolkit/AIGraphTestSupport.h"

namespace cAIAStarTest {

using namespace AIGraphTestSupport;
using Node = cAIGraph::Node;

// The graph lives apart from the search, which only sizes its state by the
// node count, as an owner searching another graph's nodes does.
struct tiWorld {
  // The edges must be in the table before build(), which reads them through the link callback. The
  // graph's nodes point at the table's objects, so mObject must not be resized afterwards.
  explicit tiWorld(u32 n, std::vector<tiEdge> edges = {}) : mTable(n) {
    mTable.mEdge = std::move(edges);
    mTable.build(mGraph);
    // The count is all the searches learn of the graph in advance. Ids from 0 to count - 1 are
    // accepted, others are refused or passed over.
    mSearch.mNodeNum = mGraph.mNodeNum;
    mShare.mNodeNum = mGraph.mNodeNum;
  }
  Node* node(u32 i) { return mGraph.getNode(i); }
  tiGraphTable mTable;
  cAIGraph mGraph;
  cAIAStar mSearch;
  cAIAStar_Share mShare;
};

TEST(AIAStar, NullOrOutOfRangeEndsAtOnceAndKeepsTheOldPath) {
  tiWorld w(3, {{0, 1, 1, 5}, {1, 2, 1, 6}});
  f32 cost = -1;
  // Result 2 means found and 4 means no path; the resumable search adds 8 for a search still under
  // way.
  ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(2), &cost), 2u);
  EXPECT_EQ(cost, 2.0f);
  EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,1,2");
  cAIGraph other;
  other.setNodeCount(5);
  Node* far = other.getNode(4);  // id 4: not below the node count of 3
  struct Case {
    Node* mStart;
    Node* mGoal;
  } cases[] = {{nullptr, w.node(2)}, {w.node(0), nullptr}, {far, w.node(2)}, {w.node(0), far}};
  for (const Case& c : cases) {
    // Resetting to -1 before each call shows that a refused search leaves the caller's cost
    // unwritten.
    cost = -1;
    EXPECT_EQ(w.mSearch.findPath(c.mStart, c.mGoal, &cost), 4u);
    EXPECT_EQ(cost, -1.0f);
    EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,1,2");
  }
  EXPECT_EQ(w.mSearch.findPath(w.node(2), w.node(0), &cost), 4u);  // no way back
  // A link to a node whose id the search has no state for is passed over.
  w.node(0)->addLink(far, 0.5f, 9);
  // The link to the foreign node costs only 0.5 and would be followed first if its id were
  // accepted; the result has to stay the same.
  ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(2), &cost), 2u);
  EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,1,2");
  EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,1,2");
  EXPECT_EQ(w.mShare.findPath(nullptr, w.node(2), &cost), 4u);
  EXPECT_EQ(w.mShare.findPath(w.node(0), nullptr, &cost), 4u);
}

TEST(AIAStar, StartEqualToGoalIsOneEntryOfCostZero) {
  tiWorld w(2, {{0, 1, 1, 5}});
  for (cAIAStar* search : {&w.mSearch, static_cast<cAIAStar*>(&w.mShare)}) {
    f32 cost = -1;
    // Each search is called on its own member and not through the base pointer, so that the
    // findPath() of each class is the one that runs.
    const u32 result = search == &w.mSearch ? w.mSearch.findPath(w.node(1), w.node(1), &cost)
                                            : w.mShare.findPath(w.node(1), w.node(1), &cost);
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(cost, 0.0f);
    EXPECT_EQ(pathText(*search, w.mTable), "1");
    // 99 is planted so that the 0 below must have been written: the start was reached by no link
    // and reports value 0.
    u32 value = 99;
    EXPECT_EQ(search->getPathEntry(0, &value), &w.mTable.mObject[1]);
    EXPECT_EQ(value, 0u);
  }
}

TEST(AIAStar, PathRunsStartToGoalWithTheLinkValues) {
  tiWorld w(4, {{0, 1, 1, 10}, {1, 2, 2, 12}, {0, 2, 5, 20}, {2, 3, 1, 23}});
  f32 cost = 0;
  // The way over node 1 costs 1 + 2 + 1 = 4, the direct link to node 2 makes it 5 + 1 = 6.
  ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(3), &cost), 2u);
  EXPECT_EQ(cost, 4.0f);
  EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,1,2,3");
  u32 value = 99;
  EXPECT_EQ(w.mSearch.getPathEntry(0, &value), &w.mTable.mObject[0]);
  EXPECT_EQ(value, 0u);
  w.mSearch.getPathEntry(3, &value);
  // An entry carries the value of the link leading into it, here 23 of the link from 2 to 3.
  EXPECT_EQ(value, 23u);
  value = 99;
  // Index 4 is one past the four entries. The call returns null and leaves the caller's value as
  // it was.
  EXPECT_EQ(w.mSearch.getPathEntry(4, &value), nullptr);
  EXPECT_EQ(value, 99u);
  EXPECT_EQ(w.mSearch.getPathObject(4), nullptr);
  EXPECT_EQ(w.mSearch.getPathEntryAt(1)->mFlag, 0u);
  // The resumable search gives the same way from the goal end.
  ASSERT_EQ(w.mShare.findPath(w.node(0), w.node(3), &cost), 2u);
  EXPECT_EQ(pathText(w.mShare, w.mTable), "3,2,1,0");
  w.mShare.getPathEntry(0, &value);
  // With the path running from the goal, the value of the last link is found at entry 0.
  EXPECT_EQ(value, 23u);
}

TEST(AIAStar, TiesGoToTheRecordOpenedFirst) {
  struct Case {
    std::vector<tiEdge> mEdges;
    const char* mPath;
  } cases[] = {
      {{{0, 1, 1, 0}, {0, 2, 1, 0}, {1, 3, 1, 0}, {2, 3, 1, 0}}, "0,1,3"},
      {{{0, 2, 1, 0}, {0, 1, 1, 0}, {1, 3, 1, 0}, {2, 3, 1, 0}}, "0,2,3"},
  };
  // Both ways cost 2 and only the order of the links out of node 0 differs. Nodes 1 and 2 tie at
  // cost 1; the one opened first is expanded first and opens node 3, and the other, arriving at
  // the same cost, does not replace it.
  for (const Case& c : cases) {
    tiWorld w(4, c.mEdges);
    ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(3), nullptr), 2u);
    EXPECT_EQ(pathText(w.mSearch, w.mTable), c.mPath);
  }
}

// Node 2 is opened first from 0 (cost 5, value 50), then reached from 1.
TEST(AIAStar, ACheaperWayReparentsButKeepsTheFirstLinkValue) {
  struct Case {
    f32 mSecondCost;
    const char* mPath;
    f32 mCost;
  } cases[] = {{1, "0,1,2,3", 3}, {4, "0,2,3", 6}};
  // With a second link of 1, node 2 drops from 5 to 1 + 1 = 2 and changes its parent. With 4 the
  // new way costs 1 + 4 = 5, a tie, and the old parent stays, for a total of 6.
  for (const Case& c : cases) {
    tiWorld w(4, {{0, 2, 5, 50}, {0, 1, 1, 10}, {1, 2, c.mSecondCost, 12}, {2, 3, 1, 23}});
    f32 cost = 0;
    ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(3), &cost), 2u);
    EXPECT_EQ(pathText(w.mSearch, w.mTable), c.mPath);
    EXPECT_EQ(cost, c.mCost);
    u32 value = 0;
    // Two from the end is node 2 in both paths, at index 2 of the longer and index 1 of the
    // shorter.
    w.mSearch.getPathEntry(w.mSearch.getPathLength() - 2, &value);
    // In the first case the path enters node 2 by the link with value 12, yet the entry still
    // reports 50. The value of a node whose parent changed does not name the link used.
    EXPECT_EQ(value, 50u) << c.mPath;
  }
}

// Every node but the start estimated above the ceiling: the search ends
// after the start, found only when the record it chooses next is the goal's.
TEST(AIAStar, TheGoalTestPrecedesTheEstimateCeiling) {
  struct Case {
    u32 mGoal;
    u32 mResult;
  } cases[] = {{1, 2}, {2, 4}, {3, 4}};
  // After the start, node 1 stands at 1 + 300 and node 2 at 2 + 300, so node 1 is chosen. Goal 1
  // is recognized before its estimate is looked at; for goal 2 the estimate of node 1 ends the
  // search, and node 3 is never opened.
  for (const Case& c : cases) {
    tiWorld w(4, {{0, 1, 1, 0}, {0, 2, 2, 0}, {1, 3, 1, 0}, {2, 3, 1, 0}});
    w.mTable.mEstimate = {0, 300, 300, 300};
    w.mTable.useEstimates(w.mSearch);
    w.mTable.useEstimates(w.mShare);
    EXPECT_EQ(w.mSearch.findPath(w.node(0), w.node(c.mGoal), nullptr), c.mResult) << c.mGoal;
    EXPECT_EQ(w.mShare.findPath(w.node(0), w.node(c.mGoal), nullptr), c.mResult) << c.mGoal;
    // Ending at the ceiling must also end the resumable search, or the next call would continue
    // it.
    EXPECT_FALSE(w.mShare.isRunning());
  }
}

// Callback targets for the searches. Nodes are told apart by their number in the table, and the
// calls are recorded so that a test can check when and for which nodes they came.
class tiSteering {
public:
  explicit tiSteering(const tiGraphTable* table) : mpTable(table) {}
  bool allow(ZeObject* neighbour, ZeObject* current) {
    ++mFilterCalls;
    // Refuses just the step from 0 to 1; the argument order is neighbour first, then the node
    // being expanded.
    return !(mpTable->indexOf(current) == 0 && mpTable->indexOf(neighbour) == 1);
  }
  void adjust(ZeObject* object, f32* cost) {
    mAdjusted.push_back(mpTable->indexOf(object));
    if (mpTable->indexOf(object) == 2) *cost += 10;
  }
  // Accepts several nodes, 3 and 4 in the five-node worlds, so the search has to pick among goals.
  bool isTarget(ZeObject* object) { return mpTable->indexOf(object) >= 3; }
  const tiGraphTable* mpTable;
  u32 mFilterCalls = 0;
  std::vector<u32> mAdjusted;
};

TEST(AIAStar, DisabledLinksTheFilterAndTheCostAdjuster) {
  // 0 -> 1 -> 4 costs 2, 0 -> 2 -> 4 costs 2, 0 -> 3 -> 4 costs 3.
  const std::vector<tiEdge> edges = {{0, 1, 1, 0}, {0, 2, 1, 0}, {0, 3, 1, 0}, {1, 4, 1, 0}, {2, 4, 1, 0}, {3, 4, 2, 0}};
  {
    tiWorld w(5, edges);
    // Link 0 of node 0 leads to node 1. With it off, the tie between the ways over 1 and 2 is
    // decided for 2.
    w.node(0)->getLink(0)->mEnable = 0;
    ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(4), nullptr), 2u);
    EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,2,4");
    ASSERT_EQ(w.mShare.findPath(w.node(0), w.node(4), nullptr), 2u);
    EXPECT_EQ(pathText(w.mShare, w.mTable), "4,2,0");
  }
  {
    tiWorld w(5, edges);
    tiSteering steering{&w.mTable};
    w.mSearch.mFilterCallback = cAIAStar::FilterCallback::bind<&tiSteering::allow>(&steering);
    w.mShare.mFilterCallback = w.mSearch.mFilterCallback;
    ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(4), nullptr), 2u);
    EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,2,4");
    const u32 calls = steering.mFilterCalls;
    EXPECT_GT(calls, 0u);
    ASSERT_EQ(w.mShare.findPath(w.node(0), w.node(4), nullptr), 2u);
    EXPECT_EQ(pathText(w.mShare, w.mTable), "4,1,0");  // never asks the filter
    EXPECT_EQ(steering.mFilterCalls, calls);
  }
  {
    tiWorld w(5, edges);
    tiSteering steering{&w.mTable};
    w.mSearch.mCostCallback = cAIAStar::CostCallback::bind<&tiSteering::adjust>(&steering);
    w.node(0)->getLink(0)->mEnable = 0;
    f32 cost = 0;
    ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(4), &cost), 2u);
    EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,3,4");
    // Node 2 opens at 1 + 10 = 11 and is never expanded, so the goal is reached over node 3 at 1 +
    // 2 = 3.
    EXPECT_EQ(cost, 3.0f);
    // Asked once per node as it is opened.
    EXPECT_EQ(steering.mAdjusted, (std::vector<u32>{2, 3, 4}));
  }
}

TEST(AIAStar, PredicateGoalsEstimateFromTheChosenNode) {
  tiWorld w(5, {{0, 1, 1, 0}, {1, 3, 5, 0}, {0, 2, 2, 0}, {2, 4, 1, 0}});
  tiSteering steering{&w.mTable};
  const auto target = cAIAStar::PredicateCallback::bind<&tiSteering::isTarget>(&steering);
  f32 cost = 0;
  // Node 3 is accepted too, but at 1 + 5 = 6; node 4 at 2 + 1 = 3 is chosen from the open list
  // before it.
  ASSERT_EQ(w.mSearch.findPathByPredicate(w.node(0), target, &cost), 2u);
  EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,2,4");
  EXPECT_EQ(cost, 3.0f);
  ASSERT_EQ(w.mShare.findPathByPredicate(w.node(0), target, &cost), 2u);
  EXPECT_EQ(pathText(w.mShare, w.mTable), "4,2,0");
  // An empty predicate is answered like a missing goal, with 4 and no search.
  EXPECT_EQ(w.mSearch.findPathByPredicate(w.node(0), {}, &cost), 4u);
  EXPECT_EQ(w.mShare.findPathByPredicate(nullptr, target, &cost), 4u);
  // The estimate's first argument is the node being expanded.
  struct tiFrom {
    f32 estimate(ZeObject* a, ZeObject*) {
      mFrom.push_back(mpTable->indexOf(a));
      return 0.0f;
    }
    const tiGraphTable* mpTable;
    std::vector<u32> mFrom;
  } from{&w.mTable, {}};
  w.mSearch.mEstimateCallback = cAIAStar::EstimateCallback::bind<&tiFrom::estimate>(&from);
  ASSERT_EQ(w.mSearch.findPathByPredicate(w.node(0), target, &cost), 2u);
  // Expanding 0 estimates nodes 1 and 2, expanding 1 estimates node 3, and expanding 2 estimates
  // node 4. Node 4 is then chosen and ends the search, and the start itself is not estimated.
  EXPECT_EQ(from.mFrom, (std::vector<u32>{0, 0, 1, 2}));
}

// The search exactly as a scan of an open list kept in opening order.
struct tiScanResult {
  u32 mResult = 4;
  std::vector<u32> mPath;
  f32 mCost = 0;
};
// The reference for the heap. State 0 is unseen, 1 is open and 2 is closed; records are indexed by
// node id, so all links must stay within the one graph.
tiScanResult scanSearch(const tiGraphTable& table, const cAIGraph& graph, u32 start, u32 goal, f32 ceiling) {
  struct Record {
    s32 mParent = -1;
    f32 mG = 0, mH = 0;
    u8 mState = 0;
  };
  std::vector<Record> record(graph.mNodeNum);
  std::vector<u32> open = {start};
  // The start keeps an estimate of 0 and is never estimated, so with a ceiling of 0 or more it is
  // always expanded.
  record[start].mState = 1;
  tiScanResult out;
  while (!open.empty()) {
    u32 chosen = 0;
    // The strict comparison keeps the earliest entry among equals, which is the tie rule the heap
    // must reproduce.
    for (u32 i = 1; i < open.size(); ++i)
      if (record[open[i]].mG + record[open[i]].mH < record[open[chosen]].mG + record[open[chosen]].mH) chosen = i;
    const u32 current = open[chosen];
    // The goal is tested before the ceiling, as in the search itself; swapped, a goal with a high
    // estimate would count as not found.
    if (current == goal) {
      for (s32 at = s32(current); at >= 0; at = record[u32(at)].mParent) out.mPath.insert(out.mPath.begin(), u32(at));
      out.mResult = 2;
      out.mCost = record[current].mG;
      return out;
    }
    if (record[current].mH > ceiling) return out;
    // Erasing keeps the others in opening order. Moving the last entry into the gap would be
    // faster but would change how ties fall.
    open.erase(open.begin() + chosen);
    record[current].mState = 2;
    for (const cAIGraph::Link* link = graph.getNode(current)->mpLink; link; link = link->mpNext) {
      const u32 n = link->mpTarget->mID;
      // A closed node is not opened again, even by a cheaper way. With estimates that are too high
      // the path found need not be the cheapest.
      if (!link->mEnable || record[n].mState == 2) continue;
      const f32 h = n < table.mEstimate.size() ? table.mEstimate[n] : 0.0f;
      const f32 g = link->mCost + record[current].mG;
      if (record[n].mState == 1) {
        // Only a strictly lower sum changes the parent, and the node keeps its place in the open
        // list, so its age for ties stays that of the first opening.
        if (record[n].mG + record[n].mH > g + h) record[n] = {s32(current), g, h, 1};
        continue;
      }
      record[n] = {s32(current), g, h, 1};
      open.push_back(n);
    }
  }
  return out;
}

// Small integer costs and estimates, so ties are everywhere; some links off.
tiWorld* makeRandomWorld(std::mt19937& random, u32 n) {
  std::vector<tiEdge> edges;
  for (u32 from = 0; from < n; ++from) {
    // Up to four links per node. Plain remainders of mt19937 are used; the standard fixes that
    // generator's sequence but not the output of its distributions, so a seed gives the same
    // graphs with every library.
    const u32 links = random() % 5;
    for (u32 k = 0; k < links; ++k) {
      // The target may be the node itself or one already linked, so self links and parallel links
      // occur as well.
      const u32 to = random() % n;
      const u32 cost = 1 + random() % 3;
      edges.push_back({from, to, f32(cost), k});
    }
  }
  // Made on the heap so that its address stays fixed: the nodes point into its table, and
  // callbacks are bound to that table. The caller owns the result.
  tiWorld* w = new tiWorld(n, edges);
  for (u32 i = 0; i < n; ++i) {
    // Estimates of 0 to 3 are drawn without regard to real distances, so they may exceed them.
    // Heap and scan must then agree step by step, not just on a cheapest cost.
    const u32 h = random() % 4;
    w->mTable.mEstimate.push_back(f32(h));
  }
  for (u32 i = 0; i < n; ++i)
    if (random() % 10 == 0 && w->node(i)->mpLink) w->node(i)->mpLink->mEnable = 0;
  return w;
}

TEST(AIAStar, TheHeapChoosesAsTheOpenListScanOnSeededGraphs) {
  std::mt19937 random(0x5EA2C4);
  u32 found = 0;
  for (u32 round = 0; round < 150; ++round) {
    std::unique_ptr<tiWorld> w(makeRandomWorld(random, 30));
    w->mTable.useEstimates(w->mSearch);
    // With estimates from 0 to 3, a ceiling of 2.5 stops a search at the first chosen node whose
    // estimate is 3, unless that node is the goal. The scan is given the same number.
    w->mSearch.mSecurityCost = 2.5f;  // cuts some searches short
    for (u32 pair = 0; pair < 4; ++pair) {
      const u32 start = random() % 30;
      const u32 goal = random() % 30;
      const tiScanResult expected = scanSearch(w->mTable, w->mGraph, start, goal, 2.5f);
      f32 cost = -1;
      const u32 result = w->mSearch.findPath(w->node(start), w->node(goal), &cost);
      ASSERT_EQ(result, expected.mResult) << round << ":" << start << ">" << goal;
      if (result != 2) continue;
      ++found;
      std::vector<u32> path;
      for (u32 i = 0; i < w->mSearch.getPathLength(); ++i) path.push_back(w->mSearch.getPathEntryAt(i)->mpNode->mID);
      EXPECT_EQ(path, expected.mPath) << round;
      // Exact comparison is sound here because the costs are small whole numbers, which f32 adds
      // without rounding.
      EXPECT_EQ(cost, expected.mCost);
    }
  }
  // Guards against a run where nearly every pair is unreachable and the path comparison would
  // prove little.
  EXPECT_GT(found, 50u);
}

// Without estimates both searches find the cheapest way.
TEST(AIAStarShare, FindsTheCheapestCostsOfThePlainSearchOnSeededGraphs) {
  std::mt19937 random(0x5A4E);
  u32 found = 0;
  for (u32 round = 0; round < 100; ++round) {
    std::unique_ptr<tiWorld> w(makeRandomWorld(random, 40));
    // Three steps per call break the longer searches into several calls, so picking up a search
    // again is tested along with the costs.
    w->mShare.mStepLimit = 3;
    for (u32 pair = 0; pair < 4; ++pair) {
      const u32 start = random() % 40;
      const u32 goal = random() % 40;
      f32 plainCost = -1, shareCost = -1;
      const u32 plain = w->mSearch.findPath(w->node(start), w->node(goal), &plainCost);
      u32 share = 8;
      // Repeats while the answer is 8. Forty nodes at three per call need about 14 calls, so the
      // cap of 100 only keeps a search that never ends from hanging the run.
      for (u32 calls = 0; share == 8 && calls < 100; ++calls) share = w->mShare.findPath(w->node(start), w->node(goal), &shareCost);
      ASSERT_EQ(share, plain) << round;
      // Holds for failures too: both costs start at -1 and must then be left alone. The paths are
      // not compared, since ways of equal cost may differ.
      EXPECT_EQ(shareCost, plainCost) << round;
      if (plain != 2) continue;
      ++found;
      EXPECT_EQ(w->mShare.getPathEntryAt(0)->mpNode, w->node(goal));
    }
  }
  EXPECT_GT(found, 100u);
}

TEST(AIAStarShare, StepLimitSpreadsASearchOverCallsThatIgnoreTheirStart) {
  std::vector<tiEdge> chain;
  // A single line of 600 nodes with cost 1 per link: reaching node n from 0 expands exactly n
  // nodes, which makes the number of calls predictable.
  for (u32 i = 0; i + 1 < 600; ++i) chain.push_back({i, i + 1, 1, i});
  struct Case {
    u32 mGoal;
    std::vector<u32> mResults;
  } cases[] = {{256, {2}}, {512, {8, 2}}, {599, {8, 8, 2}}};
  // The expected results fit 256 expansions per call: goal 256 is met within the first call, 512
  // needs a second, and 599 = 256 + 256 + 87 needs a third.
  for (const Case& c : cases) {
    tiWorld w(600, chain);
    std::vector<u32> results;
    f32 cost = 0;
    // Later calls name another start, which a running search ignores.
    for (u32 call = 0; results.empty() || results.back() == 8; ++call)
      results.push_back(w.mShare.findPath(w.node(call == 0 ? 0 : 100), w.node(c.mGoal), &cost));
    EXPECT_EQ(results, c.mResults) << c.mGoal;
    // The cost equals the goal's number only when counted from node 0. Had a later call's start
    // been obeyed, it would be 100 less.
    EXPECT_EQ(cost, f32(c.mGoal));
    ASSERT_EQ(w.mShare.getPathLength(), c.mGoal + 1);
    EXPECT_EQ(w.mShare.getPathEntryAt(c.mGoal)->mpNode, w.node(0));
    EXPECT_FALSE(w.mShare.isRunning());
    EXPECT_EQ(w.mShare.mOpenList.mLength + w.mShare.mCloseList.mLength, 0u);
  }
  // A search that runs out of nodes empties its lists too.
  tiWorld w(600, chain);
  EXPECT_EQ(w.mShare.findPath(w.node(0), w.node(300), nullptr), 8u);
  EXPECT_TRUE(w.mShare.isRunning());
  // Without the cancel the next call would carry on from node 0 and ignore the new start 500.
  w.mShare.cancel();
  // The links lead only forward, so from 500 the search runs through the last 100 nodes, within
  // one call, and ends without reaching 300.
  EXPECT_EQ(w.mShare.findPath(w.node(500), w.node(300), nullptr), 4u);
  EXPECT_EQ(w.mShare.mOpenList.mLength + w.mShare.mCloseList.mLength, 0u);
}

// h of node 1 is 100, of the rest 0: the whole search orders by g + h and
// goes by 2; the resumable one orders by g alone and goes by 1.
TEST(AIAStarShare, OrdersItsOpenListByCostAlone) {
  tiWorld w(4, {{0, 1, 1, 0}, {0, 2, 2, 0}, {1, 3, 1, 0}, {2, 3, 2, 0}});
  // The sums after the start are 1 + 100 = 101 for node 1 and 2 for node 2. An estimate of 100
  // stays below the default ceiling, or the resumable search would stop at node 1.
  w.mTable.mEstimate = {0, 100, 0, 0};
  w.mTable.useEstimates(w.mSearch);
  w.mTable.useEstimates(w.mShare);
  f32 cost = 0;
  ASSERT_EQ(w.mSearch.findPath(w.node(0), w.node(3), &cost), 2u);
  EXPECT_EQ(pathText(w.mSearch, w.mTable), "0,2,3");
  EXPECT_EQ(cost, 4.0f);
  ASSERT_EQ(w.mShare.findPath(w.node(0), w.node(3), &cost), 2u);
  EXPECT_EQ(pathText(w.mShare, w.mTable), "3,1,0");
  EXPECT_EQ(cost, 2.0f);
}

// Two graphs linked into each other: their nodes share ids, which the
// resumable search tells apart by the nodes themselves.
TEST(AIAStarShare, NodesOfTwoGraphsSharingIds) {
  tiWorld a(2, {{0, 1, 1, 0}});
  tiWorld b(2, {{0, 1, 1, 0}});
  a.node(1)->addLink(b.node(0), 1, 7);
  f32 cost = 0;
  // b's node 0 has the same id as the start, which is closed by then. Told apart by id alone it
  // would be passed over, and b's node 1 would never be reached.
  ASSERT_EQ(a.mShare.findPath(a.node(0), b.node(1), &cost), 2u);
  EXPECT_EQ(cost, 3.0f);
  ASSERT_EQ(a.mShare.getPathLength(), 4u);
  // From the goal end the path is b 1, b 0, a 1, a 0, three links of cost 1 in all.
  EXPECT_EQ(a.mShare.getPathEntryAt(1)->mpNode, b.node(0));
  EXPECT_EQ(a.mShare.getPathEntryAt(3)->mpNode, a.node(0));
}

}  // namespace cAIAStarTest
