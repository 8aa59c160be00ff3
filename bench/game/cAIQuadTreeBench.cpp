// The AI quadtree over 20,000 jittered triangles: filing them in a 7-level
// tree in the deepest-cell mode, and 100,000 seeded deepest-cell lookups,
// beside a hand-written uniform grid of the same 64 x 64 cells in
// std::vector (the same edge clamp and closed overlap). Both hold the same
// entries in every cell before anything is timed; lookups allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchAIGrid.h"
#include "game/ai/toolkit/cAIQuadTree.h"

namespace {

// Files the same triangles into a quadtree and a plain uniform grid, checks that both agree, then
// times filing and lookup on each. fileTree and fileGrid walk the triangles in the same order,
// which lets sidesAgree compare cells entry by entry. sidesAgree also fills the tree and the grid
// kept in the fixture; the lookup benchmarks read those, so it has to run before them. The filing
// benchmarks build containers of their own.
constexpr u32 kLevels = 7;
constexpr u32 kLookups = 100000;
constexpr u32 kSeed = 0x0A57C3;

// The reference: one vector of entries per cell, row by row.
class UniformGrid {
public:
  static constexpr u32 kCells = 1u << (kLevels - 1);

  void init(const ZeVector3& lo, const ZeVector3& hi) {
    mOrigin = lo;
    mSize = hi - lo;
    mCell.assign(kCells * kCells, {});
  }
  // Maps an offset to a cell index from 0 to 63, clamping what lies outside to the edge cells.
  // With size 128 a cell is 2 wide, so offset 5 gives t = 2.5 and cell 2, while offset 128 gives t
  // = 64 and is held at 63. The negated test also turns a NaN offset into 0; a zero size makes t
  // NaN, which fails the last comparison and gives 63.
  u32 axis(f32 offset, f32 size) const {
    if (!(offset > 0.0f)) offset = 0.0f;
    if (offset > size) offset = size;
    const f32 t = offset / (size / f32(kCells));
    return t < f32(kCells) ? std::min(u32(t), kCells - 1) : kCells - 1;
  }
  void insert(ZeObject* object, const ZeVector3& lo, const ZeVector3& hi) {
    // axis puts an edge lying exactly on a cell border in the upper cell, but the overlap test
    // below counts the border for both cells. With cells 2 wide from origin 0, a box starting at x
    // = 6 gets c0 = 3, yet cell 2 ends at 6 and must take the box too. The tests on r0 and c0 keep
    // the unsigned subtraction from wrapping.
    const u32 c0 = axis(lo.x - mOrigin.x, mSize.x), c1 = axis(hi.x - mOrigin.x, mSize.x);
    const u32 r0 = axis(lo.z - mOrigin.z, mSize.z), r1 = axis(hi.z - mOrigin.z, mSize.z);
    const f32 width = mSize.x / f32(kCells), depth = mSize.z / f32(kCells);
    // One cell more on each side may touch the box on its edge.
    for (u32 row = r0 ? r0 - 1 : 0; row <= std::min(r1 + 1, kCells - 1); ++row)
      for (u32 column = c0 ? c0 - 1 : 0; column <= std::min(c1 + 1, kCells - 1); ++column) {
        const f32 x0 = mOrigin.x + f32(column) * width, x1 = mOrigin.x + f32(column + 1) * width;
        const f32 z0 = mOrigin.z + f32(row) * depth, z1 = mOrigin.z + f32(row + 1) * depth;
        if (lo.x > x1 || hi.x < x0 || lo.z > z1 || hi.z < z0) continue;
        mCell[row * kCells + column].push_back({0, object});
      }
  }
  const std::vector<cAITreeBase::Entry>& cellAt(const ZeVector3& p) const {
    return mCell[axis(p.z - mOrigin.z, mSize.z) * kCells + axis(p.x - mOrigin.x, mSize.x)];
  }
  const std::vector<cAITreeBase::Entry>& cell(u32 column, u32 row) const { return mCell[row * kCells + column]; }

private:
  ZeVector3 mOrigin, mSize;
  std::vector<std::vector<cAITreeBase::Entry>> mCell;
};

ZeTriangle triangleOf(const BenchTriangle& t) { return ZeTriangle(t.mCorner[0], t.mCorner[1], t.mCorner[2]); }

void boundsOf(const BenchTriangle& t, ZeVector3& lo, ZeVector3& hi) {
  lo = hi = t.mCorner[0];
  for (const ZeVector3& c : t.mCorner) {
    lo = ZeVector3(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
    hi = ZeVector3(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
  }
}

struct Fixture {
  Fixture() : grid(kSeed) {
    // Restarted after the grid is built, so the points depend only on the seed and the grid's
    // bounds.
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(kSeed + 1);
    for (u32 i = 0; i < kLookups; ++i) {
      const f32 x = ZeRandom::nextFloat() * (grid.mMax.x - grid.mMin.x) + grid.mMin.x;
      const f32 z = ZeRandom::nextFloat() * (grid.mMax.z - grid.mMin.z) + grid.mMin.z;
      points.push_back(ZeVector3(x, 0.0f, z));
    }
  }
  void fileTree(cAIQuadTree& tree) {
    tree.initFromBox(ZeAABB(grid.mMin, grid.mMax), kLevels, 1);
    // The cell boxes are built before the first insertion and released after the last; lookups run
    // without them.
    tree.buildCellBoxes();
    for (BenchTriangle& t : grid.mTriangle) tree.insertTriangle(&t, triangleOf(t), 0);
    tree.releaseCellBoxes();
  }
  void fileGrid(UniformGrid& uniform) {
    uniform.init(grid.mMin, grid.mMax);
    for (BenchTriangle& t : grid.mTriangle) {
      ZeVector3 lo, hi;
      boundsOf(t, lo, hi);
      uniform.insert(&t, lo, hi);
    }
  }
  // Declared first so that it outlives the tree and the uniform grid, whose entries point at its
  // triangles.
  BenchAIGrid grid;
  std::vector<ZeVector3> points;
  cAIQuadTree tree;
  UniformGrid uniform;
};

std::unique_ptr<Fixture> gFixture;
Fixture& fixture() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

void BM_QuadTreeFile(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // A new tree each round, so its construction and destruction are timed with the filing, as on
    // the grid side.
    cAIQuadTree tree;
    f.fileTree(tree);
    benchmark::DoNotOptimize(tree.getCellByIndex(0));
  }
}
BENCHMARK(BM_QuadTreeFile)->Unit(benchmark::kMillisecond);

void BM_UniformGridFile(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    UniformGrid uniform;
    f.fileGrid(uniform);
    benchmark::DoNotOptimize(&uniform.cell(0, 0));
  }
}
BENCHMARK(BM_UniformGridFile)->Unit(benchmark::kMillisecond);

void BM_QuadTreeLookup(benchmark::State& state) {
  Fixture& f = fixture();
  u64 allocations = 0, lookups = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    u64 sum = 0;
    for (const ZeVector3& p : f.points) sum += f.tree.getDeepestCell(p)->getCount();
    allocations += benchHeapAllocations() - before;
    lookups += f.points.size();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs"] = double(allocations) / double(lookups);
}
BENCHMARK(BM_QuadTreeLookup)->Unit(benchmark::kMillisecond);

void BM_UniformGridLookup(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    u64 sum = 0;
    for (const ZeVector3& p : f.points) sum += f.uniform.cellAt(p).size();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_UniformGridLookup)->Unit(benchmark::kMillisecond);

// Every deepest cell holds the same triangles in the same order, and every
// lookup lands in the same cell's contents.
bool sidesAgree() {
  Fixture& f = fixture();
  f.fileTree(f.tree);
  f.fileGrid(f.uniform);
  const u32 start = cAIQuadTree::getLevelStart(kLevels - 1);
  u64 entries = 0;
  for (u32 row = 0; row < UniformGrid::kCells; ++row)
    for (u32 column = 0; column < UniformGrid::kCells; ++column) {
      u32 code = 0;  // Morton code of (column, row), worked out apart from the tree
      // Column bits go to the even places and row bits to the odd ones: column 3, row 1 gives 5 |
      // 2 = 7. Six bits cover 64 cells, so the last two turns add only zeros.
      for (u32 b = 0; b < 8; ++b) code |= ((column >> b) & 1u) << (2 * b) | ((row >> b) & 1u) << (2 * b + 1);
      const cAITreeBase::EntryList& ours = f.tree.getCellByIndex(start + code)->mEntry;
      const std::vector<cAITreeBase::Entry>& theirs = f.uniform.cell(column, row);
      entries += ours.size();
      // Sizes are compared first and the loop stops once same is false, so neither list is read
      // past its end.
      bool same = ours.size() == theirs.size();
      for (u32 i = 0; same && i < ours.size(); ++i) same = ours[i].mpObject == theirs[i].mpObject;
      if (!same) {
        std::fprintf(stderr, "cell (%u, %u): %zu entries, the grid %zu\n", column, row, ours.size(), theirs.size());
        return false;
      }
    }
  // In this mode nothing may be filed above the deepest level.
  for (u32 n = 0; n < start; ++n)
    if (f.tree.getCellByIndex(n)->getCount()) return false;
  // Comparing addresses proves that getDeepestCell and getCellCode lead to the same cell, not
  // merely to cells with equal counts.
  for (const ZeVector3& p : f.points)
    if (&f.tree.getDeepestCell(p)->mEntry != &f.tree.getCellByIndex(start + f.tree.getCellCode(p))->mEntry ||
        f.tree.getDeepestCell(p)->getCount() != f.uniform.cellAt(p).size())
      return false;
  // Two empty structures would pass every check above. More entries than triangles means that some
  // triangles were filed in several cells.
  return entries > f.grid.mTriangle.size();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int result = 1;
  if (!sidesAgree()) std::fprintf(stderr, "the quadtree and the uniform grid disagree\n");
  else
    result = runBenchmarksWithRatios(
        {{"BM_QuadTreeFile", "BM_UniformGridFile", 0.8, "filing 20,000 triangles, 7 levels, every deepest cell touched"},
         {"BM_QuadTreeLookup", "BM_UniformGridLookup", 0.8, "100,000 deepest-cell lookups"}},
        {{"BM_QuadTreeLookup", "allocs", 0, "heap allocations per lookup"}});
  gFixture.reset();
  return result;
}
