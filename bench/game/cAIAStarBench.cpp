// A* over the AI graph of 20,000 jittered triangles, 200 seeded start and
// goal pairs: the whole search beside a hand-written binary-heap A* over
// flat link arrays (the same paths asserted first), and the resumable search
// in calls of 256 expansions beside a binary-heap search ordered by cost
// alone with the same cut (the same path costs asserted first). Warmed
// searches of ours allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchAIGrid.h"
#include "bench/game/BenchAIHeapSearch.h"
#include "game/ai/toolkit/cAIAStar.h"

namespace {

// Checks two A* searches against a reference, then times each of them. Fixture builds one grid,
// gives each triangle a node linked through the GridLinks callbacks, and draws the start and goal
// pairs that all the searches use. main first runs sidesAgree, which creates the fixture, compares
// results pair by pair and leaves both searches warmed. The benchmarks run on that same fixture,
// and only if the check passed.
constexpr u32 kPairs = 200;
constexpr u32 kSeed = 0x0A57A5;

// The graph's callbacks over the grid.
struct GridLinks {
  // The cursor is the next edge to try and is left one past the edge returned, so repeated calls
  // give each neighbour once and then false. With neighbours -1, 7, 12 the first call skips edge 0
  // and gives target 7, value 1; the second gives 12, value 2; the third finds the cursor at 3.
  bool next(ZeObject* object, u32* cursor, u32* target, f32* cost, u32* value) {
    const BenchTriangle& triangle = *static_cast<BenchTriangle*>(object);
    for (; *cursor < 3; ++*cursor)
      if (triangle.mNeighbour[*cursor] >= 0) {
        *target = u32(triangle.mNeighbour[*cursor]);
        *cost = BenchAIGrid::distanceCost(triangle, mpGrid->mTriangle[*target]);
        *value = (*cursor)++;
        return true;
      }
    return false;
  }
  // Uses the same distanceCost as the links, so estimates and link costs share one scale.
  f32 estimate(ZeObject* a, ZeObject* b) {
    return BenchAIGrid::distanceCost(*static_cast<BenchTriangle*>(a), *static_cast<BenchTriangle*>(b));
  }
  const BenchAIGrid* mpGrid;
};

// Member order matters: reference takes grid in its constructor, and the callbacks are bound to
// the address of links, which points at grid. A copied or moved Fixture would still refer to the
// old object.
struct Fixture {
  Fixture() : grid(kSeed), reference(grid) {
    links.mpGrid = &grid;
    const u32 n = u32(grid.mTriangle.size());
    graph.setNodeCount(n);
    // A node's number is its triangle's index, which is also what next gives as a target.
    for (u32 i = 0; i < n; ++i) graph.setNode(&grid.mTriangle[i], i);
    // Needs links.mpGrid and all the nodes in place, since next reads the grid through that
    // pointer.
    graph.buildLinksByIterator(cAIGraph::IteratorCallback::bind<&GridLinks::next>(&links));
    graph.mEstimateCallback = cAIAStar::EstimateCallback::bind<&GridLinks::estimate>(&links);
    share.mNodeNum = n;
    share.mEstimateCallback = graph.mEstimateCallback;
    // Restarting the generator after the grid is built makes these draws independent of any made
    // earlier.
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(kSeed + 1);
    for (u32 p = 0; p < kPairs; ++p) {
      const u32 start = ZeRandom::next() % n;
      const u32 goal = ZeRandom::next() % n;
      pairs.push_back({start, goal});
    }
  }
  // Repeats the call with the same two nodes until it stops reporting kRunning, so callers see one
  // finished search.
  u32 shareSearch(u32 start, u32 goal, f32& cost) {
    u32 result = cAIAStar::kRunning;
    while (result == cAIAStar::kRunning) result = share.findPath(graph.getNode(start), graph.getNode(goal), &cost);
    return result;
  }
  BenchAIGrid grid;
  BenchHeapSearch reference;
  GridLinks links;
  cAIAStar graph;  // searches its own nodes
  cAIAStar_Share share;  // searches the same nodes
  std::vector<std::pair<u32, u32>> pairs;
};

std::unique_ptr<Fixture> gFixture;
Fixture& fixture() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

void BM_AStar(benchmark::State& state) {
  Fixture& f = fixture();
  u64 allocations = 0, searches = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    u32 length = 0;
    for (const auto& [start, goal] : f.pairs) {
      f32 cost = 0;
      if (f.graph.findPath(f.graph.getNode(start), f.graph.getNode(goal), &cost) == cAIAStar::kFound)
        length += f.graph.getPathLength();
    }
    allocations += benchHeapAllocations() - before;
    searches += f.pairs.size();
    benchmark::DoNotOptimize(length);
  }
  // An average over all rounds: one allocation in a single round of 200 searches would show as
  // 0.005, not 0.
  state.counters["allocs"] = double(allocations) / double(searches);
}
BENCHMARK(BM_AStar)->Unit(benchmark::kMillisecond);

void BM_AStarBinaryHeap(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    u32 length = 0;
    for (const auto& [start, goal] : f.pairs)
      if (f.reference.search(start, goal, false) >= 0) length += u32(f.reference.path().size());
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_AStarBinaryHeap)->Unit(benchmark::kMillisecond);

void BM_AStarShare(benchmark::State& state) {
  Fixture& f = fixture();
  u64 allocations = 0, searches = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    f32 total = 0;
    for (const auto& [start, goal] : f.pairs) {
      f32 cost = 0;
      if (f.shareSearch(start, goal, cost) == cAIAStar::kFound) total += cost;
    }
    allocations += benchHeapAllocations() - before;
    searches += f.pairs.size();
    benchmark::DoNotOptimize(total);
  }
  state.counters["allocs"] = double(allocations) / double(searches);
}
BENCHMARK(BM_AStarShare)->Unit(benchmark::kMillisecond);

// The 256-expansion calls cost the reference nothing: it runs to the end.
void BM_AStarByCostBinaryHeap(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f32 total = 0;
    for (const auto& [start, goal] : f.pairs) {
      const f32 cost = f.reference.search(start, goal, true);
      if (cost >= 0) total += cost;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_AStarByCostBinaryHeap)->Unit(benchmark::kMillisecond);

// Same paths from the whole searches, same costs from the cost-ordered ones;
// then one warming round of each of ours.
bool sidesAgree() {
  Fixture& f = fixture();
  for (const auto& [start, goal] : f.pairs) {
    f32 cost = 0;
    // Every pair must be connected: a pair for which neither side finds a path still counts as a
    // disagreement.
    const bool found = f.graph.findPath(f.graph.getNode(start), f.graph.getNode(goal), &cost) == cAIAStar::kFound;
    const f32 expected = f.reference.search(start, goal, false);
    if (!found || expected < 0 || f.graph.getPathLength() != f.reference.path().size()) {
      std::fprintf(stderr, "A* %u > %u: found %d, reference %g\n", start, goal, int(found), double(expected));
      return false;
    }
    // The two paths run in opposite directions: with 4 entries, entry 0 is compared with element 3
    // of the reference.
    const u32 n = f.graph.getPathLength();
    for (u32 i = 0; i < n; ++i)
      if (f.graph.getPathEntryAt(i)->mpNode->mID != f.reference.path()[n - 1 - i]) {
        std::fprintf(stderr, "A* %u > %u: paths part at entry %u\n", start, goal, i);
        return false;
      }
    f32 shareCost = 0;
    // The tolerance is relative above a cost of 1 and absolute below it: a cost of 500 may differ
    // by 0.05, a cost of 0.2 by 0.0001.
    const f32 byCost = f.reference.search(start, goal, true);
    if (f.shareSearch(start, goal, shareCost) != cAIAStar::kFound ||
        std::fabs(shareCost - byCost) > 1e-4f * std::max(1.0f, byCost)) {
      std::fprintf(stderr, "resumable %u > %u: cost %g, reference %g\n", start, goal, double(shareCost), double(byCost));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Stays 1 when the check fails, so the program exits with an error and times nothing.
  int result = 1;
  if (!sidesAgree()) std::fprintf(stderr, "the searches and the references disagree\n");
  else
    result = runBenchmarksWithRatios(
        {{"BM_AStar", "BM_AStarBinaryHeap", 0.6, "A*, 200 pairs on 20,000 triangles vs binary-heap A*"},
         {"BM_AStarShare", "BM_AStarByCostBinaryHeap", 0.5,
          "resumable A* in 256-expansion calls vs binary-heap search by cost"}},
        {{"BM_AStar", "allocs", 0, "heap allocations per warmed search"},
         {"BM_AStarShare", "allocs", 0, "heap allocations per warmed resumable search"}});
  gFixture.reset();
  return result;
}
