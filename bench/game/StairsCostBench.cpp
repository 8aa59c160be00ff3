// The colour stairs' path costs: the 13 box writes of a step (each box's
// cost on every face of the navigation mesh it overlaps, as the stairs
// controller writes them at step 0 from its first cache) on a mesh of
// 10,000 faces under the stairs' boxes, beside a plain loop that tests
// every face against every box with the same triangle test and writes the
// same links. Before timing, both must leave every face's links with the
// same values (each box writing a value of its own).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchNavGrid.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/object/uOma005_Stairs.h"
#include "geometry/ZeGeom.h"

namespace {

using Stairs = uOma005_Stairs;

// 100 x 50 cells of 100 (two faces each) from (-1900, 24000), over the
// stairs' boxes, at a height that passes through four of them.
constexpr u32 kCellsX = 50, kCellsZ = 100;
constexpr f32 kCell = 100.0f, kX0 = -1900.0f, kZ0 = 24000.0f, kHeight = -1240.0f;

f32 flat(u32, u32) { return kHeight; }

struct World {
  cAIPathFinding finder{"PATH_FINDING"};
  std::vector<ZeTriangle> triangles;  // face n's first three corners
  bool ready = false;
  World() { ready = benchnav::setUp(finder, {kCellsX, kCellsZ, kCell, kX0, kZ0, &flat}, triangles); }
  // Ours: the controller's writes, box by box through the path finder.
  void ours(const u8 (&value)[Stairs::kBoxNum]) {
    const ZeMatrix identity;
    for (s32 b = 0; b < Stairs::kBoxNum; ++b) finder.setCostInAabb(Stairs::sBox[b], value[b], &identity);
  }
  // The plain loop: every face against every box.
  void reference(const u8 (&value)[Stairs::kBoxNum]) {
    for (s32 b = 0; b < Stairs::kBoxNum; ++b)
      for (u32 n = 0; n < triangles.size(); ++n)
        if (ZeGeom::testTriangleAABB(triangles[n], Stairs::sBox[b])) finder.setNodeLinkValue(finder.getGraphNode(n), value[b]);
  }
  std::vector<u8> entered() const { return benchnav::entered(finder, u32(triangles.size())); }
  void clear() { benchnav::fill(finder, u32(triangles.size()), 1); }
};

World& world() {
  static World w;
  return w;
}

// Step 0's costs, as the controller writes them from its first cache.
const u8 (&stepZero())[Stairs::kBoxNum] { return Stairs::kCost[0]; }

bool sameFaces() {
  World& w = world();
  u8 marks[Stairs::kBoxNum];
  for (s32 b = 0; b < Stairs::kBoxNum; ++b) marks[b] = u8(10 + b);
  w.clear();
  w.ours(marks);
  const std::vector<u8> ours = w.entered();
  w.clear();
  w.reference(marks);
  const std::vector<u8> reference = w.entered();
  w.clear();
  u32 marked = 0;
  for (u8 v : ours) marked += v >= 10 ? 1u : 0u;
  std::printf("faces %zu, marked by the boxes %u\n", ours.size(), marked);
  if (ours != reference || marked == 0) {
    std::fprintf(stderr, "the box writes and the plain loop marked different faces (or none)\n");
    return false;
  }
  return true;
}

void BM_StairsBoxWrites(benchmark::State& state) {
  World& w = world();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    w.ours(stepZero());
    benchmark::ClobberMemory();
  }
  state.counters["allocs/step"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
}
BENCHMARK(BM_StairsBoxWrites)->Unit(benchmark::kMicrosecond);

void BM_EveryFaceEveryBox(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.reference(stepZero());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EveryFaceEveryBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!world().ready || !sameFaces()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_StairsBoxWrites", "BM_EveryFaceEveryBox", 5.0,
        "the stairs' 13 box writes on 10,000 faces vs every face tested against every box"}});
}
