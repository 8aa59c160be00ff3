// Path finding on a navigation mesh of 20,000 triangles (the AI benchmarks'
// grid of 100 x 100 quads of 100 units with seeded jitter, written by the NAV
// writer): 200 seeded pairs of a trace query and the first point to head for,
// beside a hand-written reference (a uniform grid of face lists for the face
// lookup, a binary-heap A* over flat arrays, the same straight pulling over a
// std::vector of portals), the same faces and points asserted first; the
// decay of 20,000 faces x 2 cost kinds on 4 job threads beside a persistent
// std::thread pool running the same ranges (equal counters asserted first);
// and a steady frame of path work that must not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchThreadPool.h"
#include "bench/game/BenchAIGrid.h"
#include "bench/game/BenchAIHeapSearch.h"
#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "core/unit/uCoord.h"
#include "game/ai/path/cAIDynamicPathFinding.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rAIDynamicLayout.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "platform/os/Clock.h"
#include "tools/ai/NavWriter.h"

namespace {

constexpr u32 kSide = BenchAIGrid::kSide;
constexpr f32 kQuad = BenchAIGrid::kQuad;
constexpr f32 kJitter = BenchAIGrid::kJitter;
constexpr u32 kPairs = 200;
constexpr u32 kSeed = 0x9A7F1D;
constexpr u32 kDecayThreads = 4;
constexpr u32 kCostKinds = 2;

class pathBenchMain : public sMain {
  ZE_DTI_DECLARE(pathBenchMain)
};
ZE_DTI_DEFINE(pathBenchMain, sMain, 0, 0)

class BenchClock final : public os::Clock {
public:
  // Each read moves time on by a sixtieth of a second, so time depends on the number of reads and
  // not on the host. With sleep() returning at once, nothing waits.
  u64 now() override { return mNow += os::kClockFrequency / 60; }
  void sleep(u32) override {}
  u64 mNow = 1;
};

// The NAV form of the benchmark grid: one node per triangle, linked across
// each side (portal = the side) at the grid's cost, one group over all of it.
NavDesc gridDesc(const BenchAIGrid& grid) {
  NavDesc desc = NavWriter::grid(kSide, kQuad, 0);
  // A row of 100 quads has 101 vertices, hence the extra one.
  const u32 row = kSide + 1;
  for (u32 z = 0; z < kSide; ++z)
    for (u32 x = 0; x < kSide; ++x) {
      // Corners and triangle numbers follow the grid's own order. With 100 quads a side, x = 2 and
      // z = 1 give a = 103, b = 104, c = 205, d = 204 and triangles 204 and 205.
      const u32 a = z * row + x, b = a + 1, c = a + row + 1, d = a + row;
      const u32 t = (z * kSide + x) * 2;
      const u32 quad[2][3] = {{a, b, c}, {a, c, d}};
      for (u32 k = 0; k < 2; ++k) {
        NavDesc::Node& node = desc.nodes[t + k];
        const BenchTriangle& triangle = grid.mTriangle[t + k];
        node.corners.assign(quad[k], quad[k] + 3);
        node.links.clear();
        for (u32 i = 0; i < 3; ++i) {
          // Puts the jittered corners over the writer's regular ones. A vertex shared by several
          // triangles is written once for each, so their corner values have to agree.
          for (u32 axis = 0; axis < 3; ++axis)
            desc.vertices[quad[k][i] * 3 + axis] = triangle.mCorner[i][axis];
          // A negative neighbour marks a side with nothing across it, which gets no link.
          // Otherwise the side number i doubles as the portal number, and firstPoint reads it back
          // as the side from corner i to corner i + 1.
          const s32 across = triangle.mNeighbour[i];
          if (across >= 0)
            node.links.push_back(
                {u32(across), 0, i, BenchAIGrid::distanceCost(triangle, grid.mTriangle[u32(across)])});
        }
      }
    }
  // Reference takes its grid origin and cell size from these bounds.
  NavDesc::Group& group = desc.groups[0];
  for (u32 axis = 0; axis < 3; ++axis) {
    group.min[axis] = grid.mMin[axis];
    group.max[axis] = grid.mMax[axis];
  }
  return desc;
}

// The reference: faces listed in a uniform grid of quads by their bounds, a
// point-in-triangle test on the plane, the benchmarks' binary-heap A*, the
// portals in a std::vector.
class Reference {
public:
  // Keeps a reference to the description, so the description has to outlive this object.
  Reference(const NavDesc& desc, const BenchAIGrid& grid) : mDesc(desc), mSearch(grid) {
    const u32 n = u32(desc.nodes.size());
    mMin = ZeVector3(desc.groups[0].min[0], 0, desc.groups[0].min[2]);
    // One cell size, taken from the x extent, serves both axes, which relies on the mesh being
    // square.
    mCell = (desc.groups[0].max[0] - desc.groups[0].min[0]) / f32(kSide);
    mBucket.resize(kSide * kSide);
    for (u32 f = 0; f < n; ++f) {
      f32 lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
      for (u32 corner : desc.nodes[f].corners) {
        const ZeVector3 v = vertex(corner);
        lo[0] = std::min(lo[0], v.x), lo[1] = std::min(lo[1], v.z);
        hi[0] = std::max(hi[0], v.x), hi[1] = std::max(hi[1], v.z);
      }
      // A face is listed in every cell its bounds touch, so faceAt needs to look at one cell only.
      // With an origin of 0 and cells of 100, bounds from 195 to 305 in x give columns 1 to 3.
      for (u32 z = cellOf(lo[1], mMin.z); z <= cellOf(hi[1], mMin.z); ++z)
        for (u32 x = cellOf(lo[0], mMin.x); x <= cellOf(hi[0], mMin.x); ++x)
          mBucket[z * kSide + x].push_back(f);
    }
    // Reserved for the longest possible path, so that the timed queries do not pay for the portal
    // list growing.
    mPortal.reserve(n);
    mPoint.reserve(n);
  }

  // Returns the first face of the point's cell that contains it in the xz plane, or -1. Faces were
  // listed in ascending order, so a point on a shared side goes to the lower index.
  s32 faceAt(const ZeVector3& p) const {
    for (u32 f : mBucket[cellOf(p.z, mMin.z) * kSide + cellOf(p.x, mMin.x)]) {
      const std::vector<u32>& c = mDesc.nodes[f].corners;
      const ZeVector3 a = vertex(c[0]), b = vertex(c[1]), d = vertex(c[2]);
      // Each product tells on which side of an edge the point lies. For corners (0, 0), (100, 0),
      // (100, 100) and the point (60, 20) they are 2000, 4000 and 4000. Equal signs mean inside;
      // both signs are accepted, so the winding does not matter, and zero counts as inside.
      const f32 s0 = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
      const f32 s1 = (d.x - b.x) * (p.z - b.z) - (d.z - b.z) * (p.x - b.x);
      const f32 s2 = (a.x - d.x) * (p.z - d.z) - (a.z - d.z) * (p.x - d.x);
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return s32(f);
    }
    return -1;
  }

  // The first point to head for from start towards goal; false without a path.
  bool firstPoint(const ZeVector3& start, const ZeVector3& goal, ZeVector3& out) {
    const s32 from = faceAt(start), to = faceAt(goal);
    // Fails when either end lies on no face or the search finds no way between the faces.
    if (from < 0 || to < 0 || mSearch.search(u32(from), u32(to), false) < 0) return false;
    const std::vector<u32>& path = mSearch.path();  // goal to start
    mPortal.clear();
    // The path runs from goal to start, so it is walked backwards to list the portals in walking
    // order. Four faces give three portals, and a single face gives none.
    for (size_t m = path.size() - 1; m > 0; --m) {
      const NavDesc::Node& face = mDesc.nodes[path[m]];
      for (const NavDesc::Link& link : face.links)
        if (link.node == path[m - 1]) {
          // The modulo closes the triangle: side 2 runs from corner 2 back to corner 0.
          mPortal.push_back(
              {{vertex(face.corners[link.portal % 3]), vertex(face.corners[(link.portal + 1) % 3])}});
          break;
        }
    }
    mPoint.clear();
    // With fewer than two portals nothing is pulled and the goal itself becomes the point to head
    // for, as it does when pulling yields no point. The vector travels through the void pointer
    // because the callback captures nothing.
    if (mPortal.size() >= 2)
      cAIPathTrace::pullStraight(
          start, goal, mPortal.data(), u32(mPortal.size()),
          [](void* points, const ZeVector3& p) {
            static_cast<std::vector<ZeVector3>*>(points)->push_back(p);
          },
          &mPoint);
    out = mPoint.empty() ? goal : mPoint[0];
    return true;
  }
  // Counts from the start face, the reverse of the stored order: in a path of five faces, m = 0
  // reads element 4. It refers to the latest search and needs m below pathLength().
  u32 lastFace(u32 m) const { return mSearch.path()[mSearch.path().size() - 1 - m]; }
  u32 pathLength() const { return u32(mSearch.path().size()); }

private:
  ZeVector3 vertex(u32 v) const {
    return ZeVector3(mDesc.vertices[v * 3], mDesc.vertices[v * 3 + 1], mDesc.vertices[v * 3 + 2]);
  }
  u32 cellOf(f32 value, f32 origin) const {
    const f32 cell = std::floor((value - origin) / mCell);
    // Clamped while still a float, because converting a negative float to unsigned is undefined. A
    // point on the far border would give cell 100 and lands in 99; points outside land in a border
    // cell, where faceAt's triangle test turns them down.
    return u32(std::clamp(cell, 0.0f, f32(kSide - 1)));
  }

  const NavDesc& mDesc;
  BenchHeapSearch mSearch;
  std::vector<std::vector<u32>> mBucket;
  ZeVector3 mMin;
  f32 mCell = 1.0f;
  std::vector<cAIPathTrace::Portal> mPortal;
  std::vector<ZeVector3> mPoint;
};

// Faces named by the position's x, for the decay's counters.
struct IndexByX : cAIPathCostManager {
  // Every face number up to 19,999 is exact in a float, so the conversion gives back the number
  // fillCosts put in.
  s32 getNodeIndex(const ZeVector3& p) override { return s32(p.x); }
};

void fillCosts(IndexByX& costs) {
  costs.setCostInfoCount(kCostKinds);
  // Life times far beyond the run: every counter keeps counting down.
  costs.setCostInfo(0, "cost_a", 10, 1.0e9f, 100, 0);
  costs.setCostInfo(1, "cost_b", 5, 1.0e9f, 100, cAIPathCostManager::kAttrDropAll);
  costs.setNodeCount(kSide * kSide * 2);
  // Adds to each kind on each face once, so the decay has counters to work on across the whole
  // range.
  for (u32 face = 0; face < kSide * kSide * 2; ++face)
    for (u32 i = 0; i < kCostKinds; ++i) costs.addNodeCostAt(ZeVector3(f32(face), 0, 0), i);
}

struct Fixture {
  // The members are initialised in the order of their declaration, and each needs the one before:
  // the description reads the grid, and the reference reads both.
  Fixture() : grid(kSeed), desc(gridDesc(grid)), reference(desc, grid) {
    main.mCPULogicalProcessorNum = sMain::kJobThreadMax;
    main.setClock(&clock);
    main.setJobThreadNum(kDecayThreads);
    main.move();
    // Set after move(), so this is the value left standing for the later calls. It is the same
    // step of 1 that PoolJob::run passes to decay().
    main.mDeltaTime = 1.0f;
    const std::vector<u8> bytes = NavWriter::write(desc);
    auto* mesh = new rNavigationMesh;
    // The stream reads straight from bytes, which stays alive until the constructor ends. The cast
    // only satisfies the parameter type, as the stream is opened for reading.
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    const bool loaded = mesh->load(&stream) && mesh->buildCellTree();
    finder = new cAIPathFinding(sAI::kPathFindingName);
    // On a failed load the finder is left without a mesh; sidesAgree notices the missing graph and
    // stops the run before any query.
    if (loaded) finder->setNavigationMesh(mesh);
    mesh->release();
    // The fixture keeps plain pointers to this module and to the dynamic one and deletes neither.
    ai.appendModule(finder);
    trace = std::make_unique<cAIPathTrace>(finder);

    dynamic = new cAIDynamicPathFinding("dynamic");
    auto* layout = new rAIDynamicLayout;
    dynamic->setDynamicPathResource(layout);
    layout->release();
    ai.appendModule(dynamic);
    for (u32 i = 0; i < 8; ++i) {
      units.push_back(std::make_unique<uCoord>());
      units.back()->mPos = ZeVector3(500.0f + 40.0f * f32(i), 0, 500.0f);
      // The position is written into the world matrix by hand as well, because the fixture never
      // runs an update on these units.
      units.back()->mWorldMat.m[3].x = units.back()->mPos.x;
      units.back()->mWorldMat.m[3].z = units.back()->mPos.z;
      dynamic->addUnit(units.back().get(), ZeOBB(ZeVector3(15, 50, 15), ZeMatrix::identity()));
    }
    // Groups the units once here, so the regrouping in BM_PathFrame finds them where they were.
    dynamic->updateGroups();

    // The state is set to fixed words before seeding, so the pairs do not depend on numbers drawn
    // earlier.
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(kSeed + 1);
    // Keeps the points one jitter width away from the border, where corners may have moved
    // inwards.
    const f32 span = f32(kSide) * kQuad - 2.0f * kJitter;
    for (u32 p = 0; p < kPairs; ++p) {
      // Drawn in separate statements because the order in which function arguments are evaluated
      // is not fixed; a different order would change the pairs.
      const f32 sx = kJitter + ZeRandom::nextFloat() * span;
      const f32 sz = kJitter + ZeRandom::nextFloat() * span;
      const f32 gx = kJitter + ZeRandom::nextFloat() * span;
      const f32 gz = kJitter + ZeRandom::nextFloat() * span;
      pairs.push_back({ZeVector3(sx, 0, sz), ZeVector3(gx, 0, gz)});
    }
    fillCosts(costs);
    fillCosts(poolCosts);
    // The ranges come from costs but the jobs work on poolCosts. This holds because both were
    // filled alike, and it gives the pool the same split of work as the job threads.
    for (const cAIPathCostManager::NodeCostJobInfo& job : costs.getJobInfos())
      poolJobs.push_back({job.mIndex, job.mCount, &poolCosts});
    // The list stores addresses of elements of poolJobs, so it is filled only once that vector has
    // stopped growing.
    for (PoolJob& job : poolJobs) poolList.push_back({&job, &PoolJob::run});
  }
  // The body runs before any member is destroyed, so the trace and the units go while the finder
  // and the dynamic module can still be reached.
  ~Fixture() {
    trace.reset();
    units.clear();
  }

  // Replaces the query of the shared trace, so whatever is read from its search afterwards belongs
  // to this pair only. Any result other than 1 counts as no point found.
  bool ourFirstPoint(const std::pair<ZeVector3, ZeVector3>& pair, ZeVector3& out) {
    trace->setQueryByPosition(pair.first, pair.second, false);
    return trace->advanceInRadius(out, pair.first, 0.0f, false) == 1;
  }

  struct PoolJob {
    u32 mIndex, mCount;
    IndexByX* mpCosts;
    static void run(void* object) {
      auto* job = static_cast<PoolJob*>(object);
      job->mpCosts->decay(job->mIndex, job->mCount, 1.0f);
    }
  };

  BenchClock clock;
  pathBenchMain main;
  sAI ai;
  BenchAIGrid grid;
  NavDesc desc;
  Reference reference;
  cAIPathFinding* finder = nullptr;
  cAIDynamicPathFinding* dynamic = nullptr;
  std::unique_ptr<cAIPathTrace> trace;
  std::vector<std::unique_ptr<uCoord>> units;
  std::vector<std::pair<ZeVector3, ZeVector3>> pairs;
  IndexByX costs, poolCosts;
  std::vector<PoolJob> poolJobs;
  std::vector<BenchThreadPool::Job> poolList;
  BenchThreadPool pool{kDecayThreads};
};

std::unique_ptr<Fixture> gFixture;
Fixture& fixture() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

void BM_PathQuery(benchmark::State& state) {
  Fixture& f = fixture();
  u64 allocations = 0, queries = 0;
  for (auto _ : state) {
    // Counts around the queries alone and divides by their number, so the counter is allocations
    // per query, not per pass over the 200 pairs.
    const u64 before = benchHeapAllocations();
    f32 sum = 0;
    for (const auto& pair : f.pairs) {
      ZeVector3 out;
      if (f.ourFirstPoint(pair, out)) sum += out.x;
    }
    allocations += benchHeapAllocations() - before;
    queries += f.pairs.size();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs"] = double(allocations) / double(queries);
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMillisecond);

void BM_PathQueryReference(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f32 sum = 0;
    for (const auto& [start, goal] : f.pairs) {
      ZeVector3 out;
      if (f.reference.firstPoint(start, goal, out)) sum += out.x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PathQueryReference)->Unit(benchmark::kMillisecond);

void BM_CostDecayJobs(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.costs.move();
}
// Measured by wall clock because the work runs on other threads, whose time the main thread's CPU
// time would miss. It also adds the /real_time suffix that main uses in the name.
BENCHMARK(BM_CostDecayJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CostDecayThreadPool(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.pool.run(f.poolList);
}
BENCHMARK(BM_CostDecayThreadPool)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One steady frame: a warmed query and its first point, a step of an
// avoiding trace, the decay, a regrouping where nothing moved.
void BM_PathFrame(benchmark::State& state) {
  Fixture& f = fixture();
  cAIPathTrace walker(f.finder);
  // Avoidance is on only while the frames run and is switched off again before the walker goes out
  // of scope.
  walker.setAvoidance(true);
  u32 pair = 0;
  ZeVector3 out;
  auto frame = [&] {
    f.ourFirstPoint(f.pairs[pair], out);
    pair = (pair + 1) % kPairs;
    // Asks for a new path only when the trace has no points left; in other frames the walker
    // continues on the one it has.
    if (walker.getTracePointNum() == 0) walker.setQueryByPosition(f.pairs[0].first, f.pairs[0].second, false);
    walker.advanceInRadius(out, f.pairs[0].first, 0.0f, false);
    f.costs.move();
    f.dynamic->updateGroups();
    benchmark::DoNotOptimize(out);
  };
  frame();  // the walker's own search arrays
  // No counter name is passed, so the helper's default applies, which main looks up as
  // allocs/frame.
  runFramesCountingAllocations(state, frame);
  walker.setAvoidance(false);
}
BENCHMARK(BM_PathFrame)->Unit(benchmark::kMicrosecond);

// Same faces, paths and first points on both sides; equal counters after the
// same decay runs; then one warming round of ours.
bool sidesAgree() {
  Fixture& f = fixture();
  // Checked first, since the queries below need the graph, and a mesh of another size would make
  // the face numbers incomparable.
  if (!f.finder->getGraph() || f.finder->getGraph()->mNodeNum != kSide * kSide * 2) {
    std::fprintf(stderr, "the navigation mesh did not load\n");
    return false;
  }
  for (const auto& pair : f.pairs) {
    ZeVector3 ours, theirs;
    const bool found = f.ourFirstPoint(pair, ours);
    if (!found || !f.reference.firstPoint(pair.first, pair.second, theirs)) {
      std::fprintf(stderr, "no path between (%g, %g) and (%g, %g)\n", double(pair.first.x),
                   double(pair.first.z), double(pair.second.x), double(pair.second.z));
      return false;
    }
    const cAIAStar_Share& search = *f.trace->getAStar();
    bool samePath = search.getPathLength() == f.reference.pathLength();
    // Compares face by face from the start and stops at the first difference. Lengths that differ
    // skip the loop, so no index runs past the shorter path.
    for (u32 m = 0; samePath && m < search.getPathLength(); ++m)
      samePath = static_cast<const cAIPathFinding::Node*>(search.getPathObject(m))->mIndex ==
                 s32(f.reference.lastFace(m));
    if (!samePath || (ours - theirs).length() > 1e-3f) {
      std::fprintf(stderr, "(%g, %g) > (%g, %g): paths %s, first points (%g, %g) and (%g, %g)\n",
                   double(pair.first.x), double(pair.first.z), double(pair.second.x), double(pair.second.z),
                   samePath ? "agree" : "part", double(ours.x), double(ours.z), double(theirs.x),
                   double(theirs.z));
      return false;
    }
  }
  // Both sets get the same three rounds. The counters can be compared only here, because the
  // benchmarks later decay each set a different number of times.
  for (u32 frame = 0; frame < 3; ++frame) {
    f.costs.move();
    f.pool.run(f.poolList);
  }
  for (u32 face = 0; face < kSide * kSide * 2; ++face)
    for (u32 i = 0; i < kCostKinds; ++i)
      if (f.costs.getNodeCount(face, i) != f.poolCosts.getNodeCount(face, i)) {
        std::fprintf(stderr, "decay: counter %u of face %u differs\n", i, face);
        return false;
      }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Stays 1 when the check fails, so a disagreement shows in the exit code as well as in the
  // message.
  int result = 1;
  if (!sidesAgree())
    std::fprintf(stderr, "the path finding and the references disagree\n");
  else
    result = runBenchmarksWithRatios(
        {{"BM_PathQuery", "BM_PathQueryReference", 0.6,
          "trace query + first point, 200 pairs on 20,000 faces vs grid lookup, binary-heap A*, same "
          "pulling"},
         {"BM_CostDecayJobs/real_time", "BM_CostDecayThreadPool/real_time", 0.8,
          "decay of 20,000 faces x 2 kinds, 4 job threads vs std::thread pool"}},
        {{"BM_PathQuery", "allocs", 0, "heap allocations per warmed query"},
         {"BM_PathFrame", "allocs/frame", 0, "heap allocations per steady frame of path work"}});
  // Tears down the pool threads and the modules while main is still running, ahead of static
  // destruction.
  gFixture.reset();
  return result;
}
