// Walk meshes and the navigation-mesh build, side by side with well-known
// code doing the same work:
// - the Delaunay triangulation of 20,000 seeded points beside CGAL's
//   Delaunay_triangulation_2 (same triangles checked first);
// - triangles, shared sides and the linked nodes of a 20,000-triangle terrain
//   beside a hand-written std::unordered_map edge and vertex build of the same
//   outputs (checked equal first);
// - reading the terrain's mod.xml beside pugixml parsing the same document and
//   filling the same arrays (checked equal first);
// and the whole navbuild pipeline on the terrain, which must stay under 5 s.
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/resource/rNavigationMeshXml.h"
#include "tools/ai/ModXmlWriter.h"
#include "tools/ai/NavBuild.h"

namespace {

// Times three stages of walk-mesh work against equivalent code: triangulating points, building
// linked nodes and reading the XML document. One Fixture supplies the seeded points and the
// terrain text, and one Loaded keeps the parsed walk mesh that both node builds start from.
// sidesAgree compares the outputs of each pair before timing and also makes sure these shared
// objects exist by then, so their setup stays out of the measurements. After the ratio run, main
// times the complete navbuild once, and a miss there fails the process too.
constexpr u32 kPoints = 20000;
constexpr u32 kSide = 100;  // 100 x 100 squares: 20,000 triangles
constexpr f32 kSquare = 10.0f;
constexpr u32 kSeed = 0x4D4F4421;
constexpr double kNavbuildLimit = 5.0;  // seconds

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cgal = CGAL::Delaunay_triangulation_2<Kernel>;
using TriangleSet = std::set<std::array<u32, 3>>;

struct Fixture {
  Fixture() {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> unit(0.0f, 1000.0f);
    while (points.size() < kPoints) {
      const f32 x = unit(random);
      const f32 z = unit(random);
      points.push_back({x, 0.0f, z});
    }
    // A terrain with some relief, so no two neighbours share a plane.
    ModDesc desc = ModXmlWriter::terrain(kSide, kSquare, 0.0f);
    std::vector<f32>& p = desc.geometries[0].positions;
    // Positions are flat x, y, z triples and only y is replaced, computed from x and z. Heights
    // stay within 7 units of zero; at x = 0, z = 0 the result is 0 × 4 + 1 × 3 = 3. This has to
    // happen before the document is written, or the text would describe flat ground.
    for (size_t i = 0; i < p.size(); i += 3) p[i + 1] = std::sin(p[i] * 0.013f) * 4.0f + std::cos(p[i + 2] * 0.017f) * 3.0f;
    document = ModXmlWriter::write(desc);
  }
  std::vector<ZeVector3> points;
  std::string document;
};

std::unique_ptr<Fixture> gFixture;
Fixture& fixture() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

// Makes two triangulations comparable whatever order they list triangles or corners in: {7, 2, 5}
// and {5, 7, 2} both become {2, 5, 7}. Winding is lost, so a difference in orientation alone goes
// unnoticed. The parameter is taken by value because the corners are sorted in place.
TriangleSet keyed(std::vector<std::array<u32, 3>> triangles) {
  TriangleSet out;
  for (std::array<u32, 3>& t : triangles) {
    std::sort(t.begin(), t.end());
    out.insert(t);
  }
  return out;
}

std::vector<std::array<u32, 3>> oursTriangulate() {
  std::vector<std::array<u32, 3>> out;
  // The corners are indices into fixture().points, the same numbering the CGAL side restores
  // through its map. Copying them into plain arrays is part of the timed work.
  for (const rNavigationMeshDae::Polygon& p : rNavigationMeshDae::triangulatePoints(fixture().points, 0))
    out.push_back({p.corner[0], p.corner[1], p.corner[2]});
  return out;
}

std::vector<std::array<u32, 3>> cgalTriangulate() {
  const std::vector<ZeVector3>& points = fixture().points;
  std::vector<std::pair<Kernel::Point_2, u32>> input;
  input.reserve(points.size());
  // The mesh's ground plane is x-z, so z takes the place of CGAL's y.
  for (u32 i = 0; i < points.size(); ++i) input.push_back({Kernel::Point_2(points[i].x, points[i].z), i});
  // Inserted one by one in the given order, as ours are.
  Cgal cgal;
  // CGAL's faces name vertices by handle, not by input index, so this map leads from a vertex's
  // address back to its index. Addresses stay valid because inserting does not move existing
  // vertices.
  std::unordered_map<const void*, u32> number;
  number.reserve(points.size());
  // Inserting a point that is already present returns the existing vertex, so a repeated point
  // would leave the later index in the map.
  for (const auto& [p, i] : input) number[&*cgal.insert(p)] = i;
  std::vector<std::array<u32, 3>> out;
  // The finite faces leave out those joined to CGAL's infinite vertex, which has no input index.
  for (auto f = cgal.finite_faces_begin(); f != cgal.finite_faces_end(); ++f)
    out.push_back({number[&*f->vertex(0)], number[&*f->vertex(1)], number[&*f->vertex(2)]});
  return out;
}

void BM_Triangulate(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(oursTriangulate());
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Triangulate)->Unit(benchmark::kMillisecond);

void BM_CgalTriangulate(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(cgalTriangulate());
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CgalTriangulate)->Unit(benchmark::kMillisecond);

// ---- Triangles, sides and linked nodes -----------------------------------------------

// The walk mesh read once; each build starts from it.
struct Loaded {
  Loaded() {
    std::string text = fixture().document;
    ZeMemoryStream in(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
    // The text and stream last only as long as this constructor; dae is what the builds use
    // afterwards. ready must be checked before mMesh[0] is touched.
    ready = dae.load(&in);
  }
  rNavigationMeshDae dae;
  bool ready = false;
};
std::unique_ptr<Loaded> gLoaded;
Loaded& loaded() {
  if (!gLoaded) gLoaded = std::make_unique<Loaded>();
  return *gLoaded;
}

struct LinkOut {
  s32 node;
  u32 portal;
  f32 cost;
  // Costs are compared exactly, without a tolerance, so handBuild has to arrive at the same float
  // bit for bit.
  bool operator==(const LinkOut& o) const { return node == o.node && portal == o.portal && cost == o.cost; }
};
using Links = std::vector<std::vector<LinkOut>>;

// Our build: triangles, sides and the linked intermediate nodes.
void oursBuildInto(rNavigationMeshXml& mesh) {
  rNavigationMeshDae& dae = loaded().dae;
  // Runs again on the same shared walk mesh in each iteration, so a build must not depend on what
  // the previous one left there.
  dae.buildTriangles(180.0f, 0.0f, 0);
  mesh.buildFromDae(0, 1, &dae);
  // The walk mesh belongs to gLoaded and serves the next build too, so the short-lived mesh is
  // told to let go of it.
  mesh.setNavigationMeshDaeObject(nullptr);
}

// Its links, for the check.
Links oursBuild() {
  rNavigationMeshXml mesh;
  oursBuildInto(mesh);
  Links out(mesh.mpIntermidiate.size());
  for (size_t n = 0; n < out.size(); ++n) {
    const rNavigationMeshXml::IntermidiateNode& node = mesh.mpIntermidiate[n];
    // Node number, portal and cost are parallel arrays with mNumberOfLink used entries. The
    // vectors are later compared element by element, so the order of a node's links matters as
    // well as their content.
    for (u32 k = 0; k < node.mNumberOfLink; ++k) out[n].push_back({node.linkNode[k], node.portalNumber[k], node.linkCost[k]});
  }
  return out;
}

// The same outputs by hand: vertices and fanned triangles, one hash table of
// sides, neighbours, centroids, and each triangle's links across its sides.
Links handBuild() {
  const rNavigationMeshDae::Mesh& mesh = loaded().dae.mMesh[0];
  std::vector<ZeVector3> vertex(mesh.position);
  std::vector<std::array<s32, 3>> tri;
  // Fans each polygon from its first corner: {4, 5, 6, 7} gives {4, 5, 6} and {4, 6, 7}, and fewer
  // than three corners give nothing. The order of triangles made here becomes the node numbering
  // that is checked against our build.
  for (const rNavigationMeshDae::Cluster& c : mesh.cluster)
    for (const rNavigationMeshDae::Polygon& p : c.polygon)
      for (size_t k = 0; k + 2 < p.corner.size(); ++k)
        tri.push_back({s32(p.corner[0]), s32(p.corner[k + 1]), s32(p.corner[k + 2])});
  // The up to two triangles that meet at a side; second stays -1 on the terrain's border.
  struct Side {
    s32 first = -1, second = -1;
  };
  std::unordered_map<u64, Side> sides;
  // Three sides per triangle is the upper bound, reached when none is shared, so the table does
  // not rehash while it fills.
  sides.reserve(tri.size() * 3);
  std::vector<std::array<Side*, 3>> sideOf(tri.size());
  for (size_t t = 0; t < tri.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const s32 v = tri[t][k], w = tri[t][(k + 1) % 3];
      // The smaller vertex goes in the high half, so both directions of a side share one key: 7→3
      // and 3→7 both give 3 × 2^32 + 7. The u32 casts keep a sign bit from spreading into the
      // upper half.
      Side& s = sides[u64(u32(std::min(v, w))) << 32 | u32(std::max(v, w))];
      if (s.first < 0) s.first = s32(t);
      else s.second = s32(t);
      // Pointers to unordered_map elements survive later insertions, so they can be kept and the
      // linking pass needs no second lookup.
      sideOf[t][k] = &s;
    }
  std::vector<ZeVector3> centroid(tri.size());
  // Multiplying by this constant is not interchangeable with dividing by 3: the last bit may
  // differ, and the exact cost comparison would then fail.
  for (size_t t = 0; t < tri.size(); ++t)
    centroid[t] = (vertex[size_t(tri[t][0])] + vertex[size_t(tri[t][1])] + vertex[size_t(tri[t][2])]) * 0.33333334f;
  Links out(tri.size());
  for (size_t t = 0; t < tri.size(); ++t)
    for (u32 k = 0; k < 3; ++k) {
      const Side& s = *sideOf[t][k];
      // Picks the triangle across the side. With first = 12 and second = 13, triangle 12 gets 13
      // and triangle 13 gets 12; on a border the result is -1 and no link is added.
      const s32 other = s.first == s32(t) ? s.second : s.first;
      // The cost is a hundredth of the distance between centroids, so centroids 5 units apart cost
      // 0.05. Going through k in order lists the links by side number.
      if (other >= 0) out[t].push_back({other, k, 0.01f * (centroid[t] - centroid[size_t(other)]).length()});
    }
  return out;
}

void BM_BuildNodes(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    rNavigationMeshXml mesh;
    oursBuildInto(mesh);
    benchmark::DoNotOptimize(mesh.mpIntermidiate.data());
  }
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildNodes)->Unit(benchmark::kMillisecond);

void BM_HandBuildNodes(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(handBuild());
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HandBuildNodes)->Unit(benchmark::kMillisecond);

// ---- Reading the document ------------------------------------------------------------

using Corners = std::vector<std::vector<u32>>;

struct ReadOut {
  std::vector<ZeVector3> positions;
  Corners corners;
};

ReadOut oursRead() {
  // This copy of the document is made inside the timed function and so counts against our side;
  // pugixml's load_buffer likewise copies its input.
  std::string text = fixture().document;
  ZeMemoryStream in(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
  rNavigationMeshDae dae;
  ReadOut out;
  if (!dae.load(&in)) return out;
  // dae is local and about to be destroyed, so its arrays are moved out instead of copied.
  out.positions = std::move(dae.mMesh[0].position);
  for (rNavigationMeshDae::Cluster& c : dae.mMesh[0].cluster)
    for (rNavigationMeshDae::Polygon& p : c.polygon) out.corners.push_back(std::move(p.corner));
  return out;
}

// pugixml over the same document, filling the same arrays: the position
// source's values as triples and the first value of each polygon's tuples.
ReadOut pugiRead() {
  ReadOut out;
  pugi::xml_document doc;
  if (!doc.load_buffer(fixture().document.data(), fixture().document.size())) return out;
  for (pugi::xml_node g : doc.child("COLLADA").child("library_geometries").children("geometry")) {
    pugi::xml_node mesh = g.child("mesh");
    std::vector<f32> values;
    for (pugi::xml_node source : mesh.children("source")) {
      pugi::xml_node array = source.child("array");
      // Sources whose id lacks "-positions" are skipped, so their numbers do not end up among the
      // vertices.
      if (std::string(source.attribute("id").value()).find("-positions") == std::string::npos) continue;
      values.reserve(size_t(array.attribute("count").as_int()));
      const char* p = array.child_value();
      char* end = nullptr;
      // strtod leaves end equal to p when no number follows, which ends the loop at the end of the
      // text.
      for (f64 v = std::strtod(p, &end); end != p; p = end, v = std::strtod(p, &end)) values.push_back(f32(v));
    }
    // Takes whole triples; seven values would give two positions and drop the last.
    for (size_t i = 0; i + 2 < values.size(); i += 3) out.positions.push_back({values[i], values[i + 1], values[i + 2]});
    for (pugi::xml_node polygons : mesh.children("polygons")) {
      // The number of input elements is the tuple length in each p list. With two inputs, "4 0 5 1
      // 6 2" yields corners 4, 5, 6.
      const size_t inputs = size_t(std::distance(polygons.children("input").begin(), polygons.children("input").end()));
      for (pugi::xml_node poly : polygons.children("p")) {
        std::vector<u32> corners;
        const char* p = poly.child_value();
        char* end = nullptr;
        size_t i = 0;
        for (long v = std::strtol(p, &end, 10); end != p; p = end, v = std::strtol(p, &end, 10), ++i)
          if (i % inputs == 0) corners.push_back(u32(u16(v)));
        out.corners.push_back(std::move(corners));
      }
    }
  }
  return out;
}

void BM_ReadDocument(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(oursRead());
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

void BM_PugiReadDocument(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(pugiRead());
  state.counters["allocs"] = benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PugiReadDocument)->Unit(benchmark::kMillisecond);

// ---- Checks before timing ------------------------------------------------------------

bool sidesAgree() {
  if (keyed(oursTriangulate()) != keyed(cgalTriangulate())) {
    std::fprintf(stderr, "the triangulation differs from CGAL's\n");
    return false;
  }
  // Has to come before the node comparison, since both builds read the loaded walk mesh.
  if (!loaded().ready) {
    std::fprintf(stderr, "the terrain document was refused\n");
    return false;
  }
  if (oursBuild() != handBuild()) {
    std::fprintf(stderr, "the linked nodes differ from the hand-written build\n");
    return false;
  }
  const ReadOut a = oursRead(), b = pugiRead();
  // Two failed reads would both be empty and compare equal, so empty positions count as a failure.
  if (a.positions.empty() || !(a.positions == b.positions) || a.corners != b.corners) {
    std::fprintf(stderr, "the document reads differ from pugixml's\n");
    return false;
  }
  return true;
}

bool navbuildInTime() {
  const std::string& text = fixture().document;
  std::vector<u8> xml, nav;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  // Copying the text into bytes falls inside the measured time.
  const bool built = NavBuild::build(std::vector<u8>(text.begin(), text.end()), NavBuildOptions(), xml, nav, error);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("navbuild on 20,000 triangles: %.2f s (goal under %.0f s): %s%s%s\n", seconds, kNavbuildLimit,
              built && seconds < kNavbuildLimit ? "met" : "missed", built ? "" : ", failed: ", built ? "" : error.c_str());
  // A build that fails quickly still counts as a miss, and so does one that takes exactly 5
  // seconds.
  return built && seconds < kNavbuildLimit;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int result = 1;
  if (sidesAgree()) {
    result = runBenchmarksWithRatios(
        {{"BM_Triangulate", "BM_CgalTriangulate", 0.1, "Delaunay, 20,000 points: ours vs CGAL"},
         {"BM_BuildNodes", "BM_HandBuildNodes", 0.8, "triangles, sides, linked nodes: ours vs unordered_map build"},
         {"BM_ReadDocument", "BM_PugiReadDocument", 0.5, "mod.xml read: ours vs pugixml"}});
    // This can only turn the result into a failure, so a failing result from the ratio run is
    // kept.
    if (!navbuildInTime()) result = 1;
  }
  gLoaded.reset();
  gFixture.reset();
  return result;
}
