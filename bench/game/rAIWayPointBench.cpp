// Nearest way point: rAIWayPoint::findNearestNode over 2,000 seeded way points
// and 10,000 seeded queries, beside a brute-force scan of a plain vector of
// the same positions. The cell search answers the nearest node of the first
// ring of cells that holds one, so before timing every answer is checked to
// be the scan's, or the scan's lies in a farther ring than the answer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/rAIWayPoint.h"

namespace {

constexpr u32 kWayPoints = 2000;
constexpr u32 kQueries = 10000;
constexpr f32 kSide = 4000.0f;

struct Scene {
  Scene() {
    ZeRandom::seed(20261219);
    for (u32 n = 0; n < kWayPoints; ++n) {
      const f32 x = ZeRandom::nextFloat() * kSide;
      const f32 y = ZeRandom::nextFloat() * 20.0f;
      const f32 z = ZeRandom::nextFloat() * kSide;
      auto* node = new rAIWayPoint::Node;
      node->mID = n;
      node->mPos = ZeVector3(x, y, z);
      way.addNode(node);
      positions.push_back(node->mPos);
    }
    way.buildCellTree();
    for (u32 q = 0; q < kQueries; ++q) {
      const f32 x = ZeRandom::nextFloat() * kSide;
      const f32 y = ZeRandom::nextFloat() * 20.0f;
      const f32 z = ZeRandom::nextFloat() * kSide;
      queries.emplace_back(x, y, z);
    }
  }
  ~Scene() { way.resizeNodes(0); }

  u32 scan(const ZeVector3& p) const {
    u32 best = 0;
    f32 bestDistance = 1e30f;
    for (u32 n = 0; n < positions.size(); ++n) {
      const f32 d = (positions[n] - p).length();
      if (d < bestDistance) best = n, bestDistance = d;
    }
    return best;
  }
  // The ring (Chebyshev distance in deepest cells) of a position around p.
  s32 ring(const ZeVector3& p, const ZeVector3& q) const {
    const cAIQuadTree& tree = *way.getCellTree();
    ZeVector3 lo, hi;
    lo = tree.getOrigin(), hi = lo + tree.getSize();
    const f32 width = (hi.x - lo.x) / f32(tree.getDivideNum());
    const f32 depth = (hi.z - lo.z) / f32(tree.getDivideNum());
    const s32 dx = s32((q.x - lo.x) / width) - s32((p.x - lo.x) / width);
    const s32 dz = s32((q.z - lo.z) / depth) - s32((p.z - lo.z) / depth);
    return std::max(std::abs(dx), std::abs(dz));
  }

  rAIWayPoint way;
  std::vector<ZeVector3> positions;
  std::vector<ZeVector3> queries;
};

std::unique_ptr<Scene> gScene;
Scene& scene() {
  if (!gScene) gScene = std::make_unique<Scene>();
  return *gScene;
}

void BM_FindNearestNode(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state)
    for (const ZeVector3& p : s.queries) benchmark::DoNotOptimize(s.way.findNearestNode(p));
}
BENCHMARK(BM_FindNearestNode);

void BM_VectorScan(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state)
    for (const ZeVector3& p : s.queries) benchmark::DoNotOptimize(s.scan(p));
}
BENCHMARK(BM_VectorScan);

bool sidesAgree() {
  Scene& s = scene();
  for (const ZeVector3& p : s.queries) {
    const rAIWayPoint::Node* found = s.way.findNearestNode(p);
    if (!found) return false;
    const u32 nearest = s.scan(p);
    if (found->mID == nearest) continue;
    const s32 foundRing = std::max(1, s.ring(p, found->mPos));
    if (s.ring(p, s.positions[nearest]) <= foundRing) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the cell search and the vector scan disagree\n");
    gScene.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_FindNearestNode", "BM_VectorScan", 3.0, "nearest of 2,000 way points, 10,000 queries"}});
  gScene.reset();
  return result;
}
