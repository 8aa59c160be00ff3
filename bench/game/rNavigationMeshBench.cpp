// Navigation mesh: a 100 × 100 grid of squares cut into 20,000 linked
// triangles. Loading its NAV file and building the cell tree, beside Detour
// building and initialising a one-tile mesh of the same triangles; then
// 100,000 seeded position lookups through the deepest cells of the tree,
// beside Detour's nearest-polygon query. Both sides find the same triangle
// for every position before anything is timed.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "tools/ai/NavWriter.h"

namespace {

// Times two navigation meshes made from one grid, first their loading and then their position
// lookups. A Fixture built on first use holds the saved NAV bytes, the Detour input arrays and the
// seeded positions with their expected triangle numbers; Loaded makes one ready mesh of each kind
// from it. main calls sidesAgree first, which creates both objects outside the timed loops and
// ends the run with exit code 1 on a mismatch. The comparison rests on both sides numbering
// triangles in the grid's order, two per square.
constexpr u32 kSide = 100;
constexpr f32 kSquare = 10.0f;
constexpr u32 kLookups = 100000;
constexpr u32 kSeed = 0x4E415621;

// The grid's triangle under a position, through the deepest cell that holds
// it; -1 when none holds it.
s32 findTriangle(const rNavigationMesh& mesh, const ZeVector3& p) {
  // Needs a mesh whose buildCellTree has succeeded, since the tree pointer is dereferenced here.
  const cAIQuadTree& tree = *mesh.getCellTree();
  const cAIQuadTree::Node* cell = tree.getDeepestCell(p);
  if (!cell) return -1;
  for (const cAIQuadTree::Entry& entry : cell->mEntry) {
    const auto* node = static_cast<const rNavigationMesh::nodeData*>(entry.mpObject);
    const ZeVector3 a = mesh.getVertex(node->mpVertexIndex[0]);
    const ZeVector3 b = mesh.getVertex(node->mpVertexIndex[1]);
    const ZeVector3 c = mesh.getVertex(node->mpVertexIndex[2]);
    // Each value is the cross product of one side with the vector to p on the x-z plane. Matching
    // signs mean inside for either winding, and zero lets a point on a side count. With a=(0,0),
    // b=(10,0), c=(0,10) and p=(2,3) they are 30, 50 and 20, so p is inside.
    const f32 d0 = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    const f32 d1 = (c.x - b.x) * (p.z - b.z) - (c.z - b.z) * (p.x - b.x);
    const f32 d2 = (a.x - c.x) * (p.z - c.z) - (a.z - c.z) * (p.x - c.x);
    if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return mesh.getNodePosition(node);
  }
  return -1;
}

struct Fixture {
  Fixture() {
    desc = NavWriter::grid(kSide, kSquare, 0x100);
    // The file a stage carries: the mesh with its depth-7 tree.
    rNavigationMesh built;
    std::vector<u8> plain = NavWriter::write(desc);
    ZeMemoryStream in(plain.data(), u32(plain.size()), ZeMemoryStream::kReadable);
    ZeMemoryStream out;
    // If any of the three steps fails, nav stays empty, which sidesAgree turns into a failed run.
    // The stream position after save serves as the file length.
    if (built.load(&in) && built.buildCellTree() && built.save(&out))
      nav.assign(out.getBuffer(), out.getBuffer() + out.tell());
    makeDetourInput();
    makeQueries();
  }

  // Vertices in whole units (the cell size is 1), the triangles with their
  // neighbours across each side.
  void makeDetourInput() {
    // The cast drops fractions, so kSquare must stay a whole number. The largest coordinate, 100 ×
    // 10 = 1000, fits in u16.
    for (u32 v = 0; v < desc.vertices.size(); ++v) verts.push_back(u16(desc.vertices[v]));
    for (const NavDesc::Node& node : desc.nodes) {
      for (u32 corner : node.corners) polys.push_back(u16(corner));
      // A polygon takes six entries, its corners and then its neighbours. Detour reads 0xFFFF as a
      // solid border and treats the top bit as a border mark, so triangle numbers must stay below
      // 0x8000; the highest here is 19,999.
      u16 neighbour[3] = {0xFFFF, 0xFFFF, 0xFFFF};
      for (const NavDesc::Link& link : node.links) neighbour[link.portal] = u16(link.node);
      polys.insert(polys.end(), neighbour, neighbour + 3);
    }
    // A default dtQueryFilter rejects polygons with no flag bit set, so zero here would make the
    // Detour lookups miss.
    flags.assign(desc.nodes.size(), 1);
    areas.assign(desc.nodes.size(), 0);
    // Zeroed detail-mesh fields make Detour derive detail triangles from the polygons itself. The
    // pointers set below refer to this object's vectors, which must not be resized while
    // makeDetour is still to be called.
    params = {};
    params.verts = verts.data();
    params.vertCount = int(verts.size() / 3);
    params.polys = polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = int(desc.nodes.size());
    params.nvp = 3;
    params.bmin[0] = params.bmin[1] = params.bmin[2] = 0.0f;
    params.bmax[0] = params.bmax[2] = f32(kSide) * kSquare;
    params.bmax[1] = 1.0f;
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.0f;
    params.walkableClimb = 1.0f;
    params.cs = 1.0f;
    params.ch = 1.0f;
    // Without this tree the query would scan the tile's polygons one by one.
    params.buildBvTree = true;
  }

  // Positions inside squares, clear of every side, each with its triangle.
  void makeQueries() {
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<u32> square(0, kSide - 1);
    std::uniform_real_distribution<f32> part(0.05f, 0.95f);
    while (points.size() < kLookups) {
      const u32 x = square(random);
      const u32 z = square(random);
      const f32 fx = part(random);
      const f32 fz = part(random);
      if (fx + fz > 0.95f && fx + fz < 1.05f) continue;  // too near the diagonal
      points.push_back(ZeVector3((f32(x) + fx) * kSquare, 0.0f, (f32(z) + fz) * kSquare));
      // The diagonal lies at fx + fz = 1 and the far half gets the odd number. Square x=3, z=2
      // with fx=0.7, fz=0.6 gives position (37, 26) and triangle (2 × 100 + 3) × 2 + 1 = 407.
      expected.push_back(s32((z * kSide + x) * 2 + (fx + fz > 1.0f ? 1 : 0)));
    }
  }

  std::unique_ptr<dtNavMesh> makeDetour() {
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
    std::unique_ptr<dtNavMesh> mesh(new dtNavMesh);
    // DT_TILE_FREE_DATA hands the buffer to the mesh only when init succeeds; after a failure it
    // still belongs to this function and is freed here.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      return nullptr;
    }
    return mesh;
  }

  NavDesc desc;
  std::vector<u8> nav;
  std::vector<u16> verts, polys, flags;
  std::vector<u8> areas;
  dtNavMeshCreateParams params;
  std::vector<ZeVector3> points;
  std::vector<s32> expected;
};

std::unique_ptr<Fixture> gFixture;
Fixture& fixture() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

bool loadOurs(rNavigationMesh& mesh) {
  Fixture& f = fixture();
  ZeMemoryStream in(f.nav.data(), u32(f.nav.size()), ZeMemoryStream::kReadable);
  return mesh.load(&in) && mesh.buildCellTree();
}

void BM_NavLoad(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    // Declared inside the loop, so tearing the mesh down is timed along with loading it, as it is
    // on the Detour side.
    rNavigationMesh mesh;
    if (!loadOurs(mesh)) state.SkipWithError("the NAV file was refused");
    benchmark::DoNotOptimize(mesh.getCellTree());
  }
  // kAvgIterations divides the total by the iteration count: 600 allocations over 50 iterations
  // are reported as 12.
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavLoad)->Unit(benchmark::kMillisecond);

void BM_DetourLoad(benchmark::State& state) {
  Fixture& f = fixture();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    std::unique_ptr<dtNavMesh> mesh = f.makeDetour();
    if (!mesh) state.SkipWithError("Detour refused the mesh");
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DetourLoad)->Unit(benchmark::kMillisecond);

struct Loaded {
  rNavigationMesh ours;
  // Declared before query, which keeps a pointer to it, so that query is destroyed first.
  std::unique_ptr<dtNavMesh> detour;
  dtNavMeshQuery query;
  dtQueryFilter filter;
  bool ready = false;
  Loaded() {
    detour = fixture().makeDetour();
    // The 64 search nodes serve path searches; the nearest-polygon query does not draw on them, so
    // a small pool is enough.
    ready = loadOurs(ours) && detour && dtStatusSucceed(query.init(detour.get(), 64));
  }
  s32 detourFind(const ZeVector3& p) {
    const f32 centre[3] = {p.x, p.y, p.z};
    const f32 half[3] = {0.5f, 1.0f, 0.5f};
    dtPolyRef ref = 0;
    f32 nearest[3];
    // Detour reports success with a zero reference when no polygon lies in the search box, so both
    // conditions have to be tested.
    if (dtStatusFailed(query.findNearestPoly(centre, half, &filter, &ref, nearest)) || !ref) return -1;
    // Drops the salt and tile bits of the reference, leaving the polygon's index in its tile. With
    // a single tile that is the triangle number held in expected.
    return s32(detour->decodePolyIdPoly(ref));
  }
};
std::unique_ptr<Loaded> gLoaded;
Loaded& loaded() {
  if (!gLoaded) gLoaded = std::make_unique<Loaded>();
  return *gLoaded;
}

void BM_NavLookup(benchmark::State& state) {
  Loaded& l = loaded();
  const std::vector<ZeVector3>& points = fixture().points;
  for (auto _ : state) {
    s64 sum = 0;
    // One iteration covers all 100,000 positions, so 1 ms means 10 ns per lookup. The sum keeps
    // the results in use, so the calls cannot be optimised away.
    for (const ZeVector3& p : points) sum += findTriangle(l.ours, p);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NavLookup)->Unit(benchmark::kMillisecond);

void BM_DetourLookup(benchmark::State& state) {
  Loaded& l = loaded();
  const std::vector<ZeVector3>& points = fixture().points;
  for (auto _ : state) {
    s64 sum = 0;
    for (const ZeVector3& p : points) sum += l.detourFind(p);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DetourLookup)->Unit(benchmark::kMillisecond);

// Both sides hold the grid and find the expected triangle for every position.
bool sidesAgree() {
  Fixture& f = fixture();
  Loaded& l = loaded();
  // Tests ready before the node count, so that a mesh that failed to load is not examined further.
  if (f.nav.empty() || !l.ready || l.ours.getNodeNum() != kSide * kSide * 2) return false;
  for (u32 i = 0; i < f.points.size(); ++i)
    if (findTriangle(l.ours, f.points[i]) != f.expected[i] || l.detourFind(f.points[i]) != f.expected[i]) {
      std::fprintf(stderr, "lookup %u at (%g, %g): ours %d, Detour %d, expected %d\n", i, f.points[i].x,
                   f.points[i].z, findTriangle(l.ours, f.points[i]), l.detourFind(f.points[i]), f.expected[i]);
      return false;
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int result = 1;
  // result is still 1 here, so a disagreement prints its message, skips the timing and fails the
  // process.
  if (!sidesAgree()) std::fprintf(stderr, "the navigation mesh and Detour disagree on the grid\n");
  else
    result = runBenchmarksWithRatios(
        {{"BM_NavLoad", "BM_DetourLoad", 0.5, "NAV load + cell tree vs Detour tile build + init, 20,000 triangles"},
         {"BM_NavLookup", "BM_DetourLookup", 1.0, "100,000 lookups: deepest cell vs findNearestPoly"}});
  gLoaded.reset();
  gFixture.reset();
  return result;
}
