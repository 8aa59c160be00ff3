// The partner's path step on the demo walk mesh (stage 100's courtyard, the
// stage tool's navigation mesh): for 200 seeded start and goal points that
// one walk joins, the
// trace query and the first point to head for (the step the partner runs in
// move mode 4), beside Detour's findNearestPoly, findPath and
// findStraightPath on the same triangles. Before timing both sides find a
// path for every pair between the same faces and end at the goal; how many
// corridors and first corners agree is printed: the trace pulls its line
// through portal crossings on vertical planes, not through the funnel's
// portal corners, so its first point is a crossing on its first straight
// leg (on Detour's first leg where both go the same way), never a corner.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "tools/stage/StageWriter.h"

namespace {

constexpr u32 kPairs = 200;
constexpr u32 kCandidates = 1000;
constexpr u32 kSeed = 0x50A7E4;
constexpr u32 kMaxCorridor = 2048;
constexpr f32 kCell = 0.25f;  // Detour's quantisation step

struct Fixture {
  Fixture() {
    nav = stagetool::navigationMesh(stagetool::kStageNo);
    auto* mesh = new rNavigationMesh;
    ZeMemoryStream stream(nav.data(), u32(nav.size()), ZeMemoryStream::kReadable);
    loaded = !nav.empty() && mesh->load(&stream) && mesh->buildCellTree();
    finder = new cAIPathFinding(sAI::kPathFindingName);
    if (loaded) finder->setNavigationMesh(mesh);
    ai.appendModule(finder);
    trace = std::make_unique<cAIPathTrace>(finder);
    if (loaded) {
      makeDetour(*mesh, false);
      makePairs(*mesh);
      keepConnectedPairs();
    }
    mesh->release();
  }
  ~Fixture() { trace.reset(); }

  // The triangles with their neighbours across each side; `flip` winds them
  // the other way (Detour reads its polygons' sides in its own winding).
  void makeDetour(const rNavigationMesh& mesh, bool flip) {
    ZeVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (u32 v = 0; v < mesh.getVertexNum(); ++v) {
      const ZeVector3 p = mesh.getVertex(v);
      lo = ZeVector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = ZeVector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    origin = lo;
    verts.clear(), polys.clear();
    for (u32 v = 0; v < mesh.getVertexNum(); ++v) {
      const ZeVector3 p = mesh.getVertex(v);
      verts.push_back(u16(std::lround((p.x - lo.x) / kCell)));
      verts.push_back(u16(std::lround((p.y - lo.y) / kCell)));
      verts.push_back(u16(std::lround((p.z - lo.z) / kCell)));
    }
    for (u32 n = 0; n < mesh.getNodeNum(); ++n) {
      const rNavigationMesh::nodeData* face = mesh.getNode(n);
      u16 corner[3], neighbour[3] = {0xFFFF, 0xFFFF, 0xFFFF};
      for (u32 k = 0; k < 3; ++k) corner[k] = u16(face->getVertexIndex(k));
      for (u32 k = 0; k < face->getNumberOfLink(); ++k)
        if (face->getLink(k).portalNumber < 3) neighbour[face->getLink(k).portalNumber] = u16(face->getLink(k).linkNode);
      if (flip) {
        std::swap(corner[1], corner[2]);
        std::swap(neighbour[0], neighbour[2]);
      }
      polys.insert(polys.end(), corner, corner + 3);
      polys.insert(polys.end(), neighbour, neighbour + 3);
    }
    flags.assign(mesh.getNodeNum(), 1);
    areas.assign(mesh.getNodeNum(), 0);
    dtNavMeshCreateParams params = {};
    params.verts = verts.data();
    params.vertCount = int(mesh.getVertexNum());
    params.polys = polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = int(mesh.getNodeNum());
    params.nvp = 3;
    params.bmin[0] = lo.x, params.bmin[1] = lo.y, params.bmin[2] = lo.z;
    params.bmax[0] = hi.x, params.bmax[1] = hi.y + 1.0f, params.bmax[2] = hi.z;
    params.walkableHeight = 2.0f;
    params.walkableClimb = 1.0f;
    params.cs = kCell;
    params.ch = kCell;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    detour.reset();
    if (!dtCreateNavMeshData(&params, &data, &size)) return;
    detour = std::make_unique<dtNavMesh>();
    if (dtStatusFailed(detour->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      detour.reset();
      return;
    }
    query = std::make_unique<dtNavMeshQuery>();
    if (dtStatusFailed(query->init(detour.get(), 4096))) detour.reset();
  }

  // Seeded points each inside a face of the mesh, pairs of them.
  void makePairs(const rNavigationMesh& mesh) {
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(kSeed);
    std::vector<ZeVector3> points;
    while (points.size() < 2 * kCandidates) {
      const u32 n = u32(ZeRandom::next() % mesh.getNodeNum());
      const f32 a = 0.1f + 0.8f * ZeRandom::nextFloat();
      const f32 b = (1.0f - a) * (0.1f + 0.8f * ZeRandom::nextFloat());
      const rNavigationMesh::nodeData* face = mesh.getNode(n);
      const ZeVector3 p0 = mesh.getVertex(u32(face->getVertexIndex(0)));
      const ZeVector3 p1 = mesh.getVertex(u32(face->getVertexIndex(1)));
      const ZeVector3 p2 = mesh.getVertex(u32(face->getVertexIndex(2)));
      points.push_back(p0 + (p1 - p0) * a + (p2 - p0) * b);
    }
    for (u32 p = 0; p + 1 < points.size(); p += 2) pairs.push_back({points[p], points[p + 1]});
  }

  // The walk mesh is several islands (the yard, the raised walks, the stair
  // tops): the first kPairs pairs whose points one walk joins, on both sides
  // (Detour's whole corridor, not a partial one toward the goal).
  void keepConnectedPairs() {
    std::vector<std::pair<ZeVector3, ZeVector3>> kept;
    for (const auto& pair : pairs) {
      if (kept.size() == kPairs || !detour) break;
      ZeVector3 ours, theirs;
      int n = 0;
      if (!ourFirstPoint(pair, ours) || !detourFirstPoint(pair, theirs, corridor, &n)) continue;
      const f32 goal[3] = {pair.second.x, pair.second.y, pair.second.z};
      const f32 half[3] = {2.0f, 60.0f, 2.0f};
      dtPolyRef to = 0;
      f32 nearest[3];
      if (dtStatusSucceed(query->findNearestPoly(goal, half, &filter, &to, nearest)) && to == corridor[n - 1])
        kept.push_back(pair);
    }
    std::printf("%zu of %zu seeded pairs joined by a walk\n", kept.size(), pairs.size());
    pairs = kept;
  }

  bool ourFirstPoint(const std::pair<ZeVector3, ZeVector3>& pair, ZeVector3& out) {
    trace->setQueryByPosition(pair.first, pair.second, false);
    return trace->advanceInRadius(out, pair.first, 0.0f, false) == 1;
  }

  // Detour's first corner after the start; the corridor in `corridor`.
  bool detourFirstPoint(const std::pair<ZeVector3, ZeVector3>& pair, ZeVector3& out, dtPolyRef* corridor,
                        int* corridorNum, ZeVector3* last = nullptr) {
    const f32 start[3] = {pair.first.x, pair.first.y, pair.first.z};
    const f32 goal[3] = {pair.second.x, pair.second.y, pair.second.z};
    const f32 half[3] = {2.0f, 60.0f, 2.0f};
    dtPolyRef from = 0, to = 0;
    f32 near0[3], near1[3];
    if (dtStatusFailed(query->findNearestPoly(start, half, &filter, &from, near0)) || !from) return false;
    if (dtStatusFailed(query->findNearestPoly(goal, half, &filter, &to, near1)) || !to) return false;
    if (dtStatusFailed(query->findPath(from, to, start, goal, &filter, corridor, corridorNum, int(kMaxCorridor))) ||
        *corridorNum == 0)
      return false;
    f32 straight[3 * kMaxCorridor];
    int straightNum = 0;
    if (dtStatusFailed(query->findStraightPath(start, goal, corridor, *corridorNum, straight, nullptr, nullptr,
                                               &straightNum, int(kMaxCorridor))) ||
        straightNum < 2)
      return false;
    out = ZeVector3(straight[3], straight[4], straight[5]);
    if (last) *last = ZeVector3(straight[3 * (straightNum - 1)], straight[3 * (straightNum - 1) + 1],
                                straight[3 * (straightNum - 1) + 2]);
    return true;
  }

  std::vector<u8> nav;
  bool loaded = false;
  sAI ai;
  cAIPathFinding* finder = nullptr;
  std::unique_ptr<cAIPathTrace> trace;
  ZeVector3 origin;
  std::vector<u16> verts, polys, flags;
  std::vector<u8> areas;
  std::unique_ptr<dtNavMesh> detour;
  std::unique_ptr<dtNavMeshQuery> query;
  dtQueryFilter filter;
  std::vector<std::pair<ZeVector3, ZeVector3>> pairs;
  dtPolyRef corridor[kMaxCorridor];
};

std::unique_ptr<Fixture> gFixture;
Fixture& fixture() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

void BM_PartnerPathStep(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f32 sum = 0;
    for (const auto& pair : f.pairs) {
      ZeVector3 out;
      if (f.ourFirstPoint(pair, out)) sum += out.x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PartnerPathStep)->Unit(benchmark::kMillisecond);

void BM_DetourPathStep(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f32 sum = 0;
    for (const auto& pair : f.pairs) {
      ZeVector3 out;
      int n = 0;
      if (f.detourFirstPoint(pair, out, f.corridor, &n)) sum += out.x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DetourPathStep)->Unit(benchmark::kMillisecond);

// Every pair: both sides find a path from the same face to the same face,
// and both end at the goal. The corridors and first points that agree are
// counted and printed.
bool sidesAgree() {
  Fixture& f = fixture();
  if (!f.loaded || !f.detour || f.pairs.size() < kPairs) {
    std::fprintf(stderr, "the walk mesh did not load on both sides\n");
    return false;
  }
  u32 sameCorridor = 0, sameFirst = 0, onFirstLeg = 0, inSight = 0, inSightSame = 0;
  for (const auto& pair : f.pairs) {
    ZeVector3 ours, theirs, theirLast;
    int n = 0;
    const bool ourWay = f.ourFirstPoint(pair, ours);
    const bool theirWay = f.detourFirstPoint(pair, theirs, f.corridor, &n, &theirLast);
    if (!ourWay || !theirWay) {
      std::fprintf(stderr, "no path between (%g, %g) and (%g, %g): ours %s, Detour's %s\n", double(pair.first.x),
                   double(pair.first.z), double(pair.second.x), double(pair.second.z), ourWay ? "found" : "none",
                   theirWay ? "found" : "none");
      return false;
    }
    const cAIAStar_Share& search = *f.trace->getAStar();
    const u32 length = search.getPathLength();
    const auto ourFace = [&](u32 m) {
      return static_cast<const cAIPathFinding::Node*>(search.getPathObject(m))->mIndex;
    };
    const s32 ourStart = ourFace(0), ourGoal = ourFace(length - 1);
    const s32 theirStart = s32(f.detour->decodePolyIdPoly(f.corridor[0]));
    const s32 theirGoal = s32(f.detour->decodePolyIdPoly(f.corridor[n - 1]));
    const ZeVector3 ourLast = *f.trace->getTracePoint(f.trace->getTracePointNum() - 1);
    // Detour's points are on its quantised polygons: a cell off at most.
    if (ourStart != theirStart || ourGoal != theirGoal || (ourLast - pair.second).length() > 1e-3f ||
        (theirLast - pair.second).length() > kCell) {
      std::fprintf(stderr, "(%g, %g) > (%g, %g): faces %d > %d and %d > %d\n", double(pair.first.x),
                   double(pair.first.z), double(pair.second.x), double(pair.second.z), ourStart, ourGoal,
                   theirStart, theirGoal);
      return false;
    }
    bool same = u32(n) == length;
    for (u32 m = 0; same && m < length; ++m) same = ourFace(m) == s32(f.detour->decodePolyIdPoly(f.corridor[m]));
    sameCorridor += same;
    const bool first = (ours - theirs).length() <= 1e-3f;
    sameFirst += first;
    // Our first point on Detour's first leg (the start to its first corner), seen from above.
    const f32 dx = theirs.x - pair.first.x, dz = theirs.z - pair.first.z;
    const f32 ox = ours.x - pair.first.x, oz = ours.z - pair.first.z;
    const f32 legSq = dx * dx + dz * dz;
    const f32 along = legSq > 0 ? (ox * dx + oz * dz) / legSq : 0.0f;
    const f32 off = legSq > 0 ? std::fabs(ox * dz - oz * dx) / std::sqrt(legSq) : std::hypot(ox, oz);
    const bool onLeg = off <= kCell && along >= 0.0f && along <= 1.0f + kCell;
    onFirstLeg += onLeg;
    if ((theirs - pair.second).length() <= kCell) {
      ++inSight;
      inSightSame += onLeg;
    }
  }
  std::printf("%zu pairs: corridors equal %u; first points within 1e-3 %u; our first point on Detour's first leg "
              "%u; goal in sight (Detour) %u, of which on the leg %u\n",
              f.pairs.size(), sameCorridor, sameFirst, onFirstLeg, inSight, inSightSame);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int result = 1;
  if (!sidesAgree())
    std::fprintf(stderr, "the path trace and Detour disagree on the walk mesh\n");
  else
    result = runBenchmarksWithRatios(
        {{"BM_PartnerPathStep", "BM_DetourPathStep", 0.5,
          "trace query + first point, 200 pairs on the demo walk mesh vs Detour nearest polys, findPath, "
          "findStraightPath"}});
  gFixture.reset();
  return result;
}
