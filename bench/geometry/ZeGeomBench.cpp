// Geometry kernel speed beside Bullet and libccd: GJK overlap (against
// libccd's yes/no GJK), separated contact, EPA penetration, segment-box
// distance and ray-box casts. Each comparison runs the same seeded queries, on
// the same shapes, through both libraries as two benchmarks and ends with the
// ratio (the reference's time / ours). The contact and penetration pairs are
// solids with an exact answer (below), and both libraries' answers are checked
// against it before anything is timed. The global operator
// new is replaced to count heap allocations per query, and a counting allocator
// stands in the Global slot to count the blocks the engine's heap hands out.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>
#include <ccd/ccd.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/memory/ZeAllocator.h"
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomSphere.h"

namespace {

// Counts the blocks handed out through the Global slot (the engine's heap).
class GeomBenchGlobalHeap final : public ZeAllocator {
public:
  GeomBenchGlobalHeap() : ZeAllocator("BenchGlobal", 0) {}
  void* alloc(u32 size, u32 alignment) override {
    mAllocs.fetch_add(1, std::memory_order_relaxed);
    return ZeAllocator::getDefault()->alloc(size, alignment);
  }
  void free(void* p) override { ZeAllocator::getDefault()->free(p); }
  u32 getSize(void* p) override { return ZeAllocator::getDefault()->getSize(p); }
  std::atomic<u64> mAllocs{0};
};
GeomBenchGlobalHeap sGeomBenchGlobalHeap;

// Heap allocations and Global-heap blocks per query, counted between `begin`
// and `end` around the queries only (the benchmark loop allocates on its own).
class GeomAllocationCount {
public:
  void begin() {
    mHeapStart = benchHeapAllocations();
    mGlobalStart = sGeomBenchGlobalHeap.mAllocs.load(std::memory_order_relaxed);
  }
  void end() {
    mHeap += benchHeapAllocations() - mHeapStart;
    mGlobal += sGeomBenchGlobalHeap.mAllocs.load(std::memory_order_relaxed) - mGlobalStart;
  }
  void report(benchmark::State& state, u64 queries) const {
    const double n = double(queries ? queries : 1);
    state.counters["heap_allocs_per_query"] = double(mHeap) / n;
    state.counters["global_blocks_per_query"] = double(mGlobal) / n;
  }

private:
  u64 mHeapStart = 0, mGlobalStart = 0, mHeap = 0, mGlobal = 0;
};

class BenchHull : public ZeGeomConvex {
public:
  std::vector<ZeVector3> mPoints;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override {
    f32 best = -FLT_MAX;
    for (const ZeVector3& p : mPoints) {
      const f32 dot = p.dot(d);
      if (dot > best) {
        best = dot;
        out = p;
      }
    }
    return out;
  }
  void getBoundingSphere(ZeSphere& out) const override { out = mBound; }
  ZeSphere mBound;
};

// The same solid for libccd, which asks a support function per object.
struct CcdShape {
  int kind = 0;  // 0 sphere, 1 capsule along y, 2 box rounded by its margin, 3 hull
  ZeVector3 at, half;
  f32 radius = 0;  // sphere and capsule radius, box margin
  std::vector<ZeVector3> points;
};

void ccdSupport(const void* obj, const ccd_vec3_t* dir, ccd_vec3_t* out) {
  const CcdShape& s = *static_cast<const CcdShape*>(obj);
  const ZeVector3 d{f32(dir->v[0]), f32(dir->v[1]), f32(dir->v[2])};
  const ZeVector3 u = ZeGeomMath::normalizeOrKeep(d);
  ZeVector3 p = s.at;
  if (s.kind == 0) {
    p += u * s.radius;
  } else if (s.kind == 1) {
    p += ZeVector3(0, d.y >= 0 ? s.half.y : -s.half.y, 0) + u * s.radius;
  } else if (s.kind == 2) {
    p += ZeVector3(d.x >= 0 ? s.half.x : -s.half.x, d.y >= 0 ? s.half.y : -s.half.y,
                   d.z >= 0 ? s.half.z : -s.half.z) +
         u * s.radius;
  } else {
    f32 best = -FLT_MAX;
    for (const ZeVector3& q : s.points)
      if (q.dot(d) > best) {
        best = q.dot(d);
        p = s.at + q;
      }
  }
  ccdVec3Set(out, p.x, p.y, p.z);
}

struct BenchShape {
  std::unique_ptr<ZeGeomConvex> ours;
  std::unique_ptr<btConvexShape> theirs;
  btTransform place;
  CcdShape ccd;
};

// Both libraries get the same solid: Bullet's sphere and capsule are their core
// grown by the radius, its box keeps its extents with corners rounded by its
// 0.04 margin, its hull has no margin. Ours: sphere, capsule and hull without
// margin; the box as its extents less 0.04 grown by a 0.04 margin.
BenchShape makeBenchShape(std::mt19937& rng, int kind, const ZeVector3& at) {
  std::uniform_real_distribution<f32> u(0.5f, 1.2f), unit(-1, 1);
  BenchShape s;
  s.place.setIdentity();
  s.place.setOrigin(btVector3(at.x, at.y, at.z));
  s.ccd.kind = kind;
  s.ccd.at = at;
  if (kind == 0) {
    auto g = std::make_unique<ZeGeomSphere>();
    f32 r = u(rng);
    s.ccd.radius = r;
    g->mSphere = ZeSphere(at, r);
    g->setMargin(0);
    s.theirs = std::make_unique<btSphereShape>(r);
    s.ours = std::move(g);
  } else if (kind == 1) {
    auto g = std::make_unique<ZeGeomCapsule>();
    f32 r = u(rng) * 0.6f;
    f32 h = u(rng) * 0.8f;
    s.ccd.radius = r;
    s.ccd.half = {0, h, 0};
    g->mCapsule = ZeCapsule(at - ZeVector3(0, h, 0), at + ZeVector3(0, h, 0), r);
    g->setMargin(0);
    s.theirs = std::make_unique<btCapsuleShape>(r, 2 * h);
    s.ours = std::move(g);
  } else if (kind == 2) {
    auto g = std::make_unique<ZeGeomAABB>();
    f32 hx = u(rng);
    f32 hy = u(rng);
    f32 hz = u(rng);
    ZeVector3 h{hx, hy, hz};
    auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    const f32 margin = f32(box->getMargin());
    ZeVector3 core = h - ZeVector3(margin, margin, margin);
    s.ccd.half = core;
    s.ccd.radius = margin;
    g->mAABB = ZeAABB(at - core, at + core);
    g->setMargin(margin);
    s.theirs = std::move(box);
    s.ours = std::move(g);
  } else {
    auto g = std::make_unique<BenchHull>();
    auto bt = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < 16; ++i) {
      f32 qx = unit(rng);
      f32 qy = unit(rng);
      f32 qz = unit(rng);
      f32 qr = u(rng);
      ZeVector3 q = ZeGeomMath::normalizeOrKeep({qx, qy, qz}) * qr;
      g->mPoints.push_back(q + at);
      s.ccd.points.push_back(q);
      bt->addPoint(btVector3(q.x, q.y, q.z));
    }
    ZeVector3 c;
    for (const ZeVector3& p : g->mPoints) c += p;
    c *= 1.0f / f32(g->mPoints.size());
    f32 r = 0;
    for (const ZeVector3& p : g->mPoints) r = std::max(r, (p - c).length());
    g->mBound = ZeSphere(c, r);
    g->setMargin(0);
    bt->setMargin(0);
    s.theirs = std::move(bt);
    s.ours = std::move(g);
  }
  return s;
}

struct BenchPairs {
  std::vector<BenchShape> a, b;
};

// Three draws, x then y then z, each in its own statement, times `scale`.
ZeVector3 benchDraw3(std::mt19937& rng, std::uniform_real_distribution<f32>& d, f32 scale) {
  f32 x = d(rng);
  f32 y = d(rng);
  f32 z = d(rng);
  return {x * scale, y * scale, z * scale};
}

// Pairs at centre distances in [lo, hi): separated, or overlapping for small
// ones; shape kinds below `kinds` (3 leaves the hulls out).
BenchPairs makeBenchPairs(u32 count, f32 lo, f32 hi, int kinds = 4) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<f32> unit(-1, 1), dist(lo, hi);
  BenchPairs p;
  for (u32 i = 0; i < count; ++i) {
    f32 ox = unit(rng);
    f32 oy = unit(rng);
    f32 oz = unit(rng);
    f32 reach = dist(rng);
    ZeVector3 off = ZeGeomMath::normalizeOrKeep({ox, oy, oz}) * reach;
    int kindA = int(rng() % u32(kinds));
    p.a.push_back(makeBenchShape(rng, kindA, {0, 0, 0}));
    int kindB = int(rng() % u32(kinds));
    p.b.push_back(makeBenchShape(rng, kindB, off));
  }
  return p;
}


f32 bulletDistance(const BenchShape& a, const BenchShape& b) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector detector(a.theirs.get(), b.theirs.get(), &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = a.place;
  input.m_transformB = b.place;
  btPointCollector out;
  detector.getClosestPoints(input, out, nullptr);
  return f32(out.m_distance);
}

// The exact answer of a pair of spheres, capsules along y and boxes rounded by
// their margin: each solid is an axis-aligned core box (a point, a segment
// along y, a box) grown by a radius, so their difference is the box of the
// two cores' difference grown by both radii. The signed distance of the
// origin from that box, less the radii, is the solids' distance (negative:
// the depth of their overlap).
struct BenchSolid {
  ZeVector3 centre, core;  // core half extents
  f32 radius = 0;
};

BenchSolid benchSolid(const BenchShape& s) {
  BenchSolid solid{s.ccd.at, {0, 0, 0}, s.ccd.radius};
  if (s.ccd.kind == 1) solid.core = {0, s.ccd.half.y, 0};
  else if (s.ccd.kind == 2) solid.core = s.ccd.half;
  return solid;
}

double exactDistance(const BenchShape& a, const BenchShape& b) {
  const BenchSolid sa = benchSolid(a), sb = benchSolid(b);
  double outside = 0, inside = 1e300;
  for (int k = 0; k < 3; ++k) {
    const double gap = std::fabs(double(sa.centre[k]) - sb.centre[k]) - (double(sa.core[k]) + sb.core[k]);
    if (gap > 0) outside += gap * gap;
    inside = std::min(inside, -gap);
  }
  const double box = outside > 0 ? std::sqrt(outside) : -inside;
  return box - (double(sa.radius) + sb.radius);
}

// Ours reports a separation between the core shapes (margins inflate them
// only while searching): the boxes' margins come off for the solids' distance.
f32 ourDistance(const ZeContact& c, const BenchShape& a, const BenchShape& b) {
  return c.distance - a.ours->getMargin() - b.ours->getMargin();
}

// Bullet's penetration depth of an overlapping pair (positive), or -1.
f32 bulletDepth(const BenchShape& a, const BenchShape& b) {
  btGjkEpaSolver2::sResults res;
  if (!btGjkEpaSolver2::Penetration(a.theirs.get(), a.place, b.theirs.get(), b.place, btVector3(1, 0, 0), res))
    return -1;
  return f32(-res.distance);
}

// Where both libraries are right. A distance is right within 1e-4 of the
// exact one plus 1e-4 of it; a depth within 5 % of it (ours stops when the
// support plane lies within a factor √1.1 of the face, up to 4.7 % short;
// Bullet's expansion within its own 1e-4).
bool distanceRight(double got, double exact) { return std::fabs(got - exact) <= 1e-4 + 1e-4 * std::fabs(exact); }
bool depthRight(double got, double exact) { return std::fabs(got - exact) <= 0.05 * exact; }

// Candidate pairs kept where both answers are right, with the count each side
// got wrong printed; too many wrong on either side (beyond 2 %) fails the run.
struct CheckedPairs {
  BenchPairs pairs;
  u32 candidates = 0, oursWrong = 0, theirsWrong = 0;
  bool sound() const { return pairs.a.size() > 0 && oursWrong * 50 <= candidates && theirsWrong * 50 <= candidates; }
};

// Our signed distance of the solids from the contact query: an overlap's depth
// is the grown shapes' already, a separation the cores' (margins come off).
double ourSolidDistance(const BenchShape& a, const BenchShape& b) {
  ZeCollisionGjk gjk;
  ZeContact c;
  ZeCollisionGjk::computeContact(&c, &gjk, a.ours.get(), b.ours.get());
  return c.distance < 0 ? c.distance : ourDistance(c, a, b);
}

// `theirs` gives Bullet's signed distance; `right` judges one against the exact.
template <class Theirs, class Right>
CheckedPairs checkPairs(BenchPairs all, size_t keep, bool overlapping, Theirs theirs, Right right) {
  CheckedPairs c;
  for (size_t i = 0; i < all.a.size() && c.pairs.a.size() < keep; ++i) {
    const double exact = exactDistance(all.a[i], all.b[i]);
    if (overlapping ? exact > -1e-3 : exact < 1e-3) continue;  // clearly apart, or clearly overlapping
    ++c.candidates;
    const bool oursRight = right(ourSolidDistance(all.a[i], all.b[i]), exact);
    const bool theirsRight = right(theirs(all.a[i], all.b[i]), exact);
    c.oursWrong += !oursRight;
    c.theirsWrong += !theirsRight;
    if (!oursRight || !theirsRight) continue;
    c.pairs.a.push_back(std::move(all.a[i]));
    c.pairs.b.push_back(std::move(all.b[i]));
  }
  return c;
}

// Separated pairs: the distance of the solids from both sides.
const CheckedPairs& separatedPairs() {
  static const CheckedPairs pairs = checkPairs(
      makeBenchPairs(1200, 3.5f, 6.0f, 3), 1024, false,
      [](const BenchShape& a, const BenchShape& b) { return double(bulletDistance(a, b)); }, distanceRight);
  return pairs;
}

// Overlapping pairs: the penetration depth from both sides.
const CheckedPairs& overlappingPairs() {
  static const CheckedPairs pairs = checkPairs(
      makeBenchPairs(600, 0.0f, 0.6f, 3), 512, true,
      [](const BenchShape& a, const BenchShape& b) { return -double(bulletDepth(a, b)); },
      [](double got, double exact) { return depthRight(-got, -exact); });
  return pairs;
}

bool reportChecked(const char* what, const CheckedPairs& c) {
  std::printf("%s: %u candidates with an exact answer, %u kept; wrong: ours %u, Bullet %u\n", what, c.candidates,
              u32(c.pairs.a.size()), c.oursWrong, c.theirsWrong);
  return c.sound();
}

// Runs `query` over every pair per iteration and reports queries and allocations.
template <class F>
void runPairs(benchmark::State& state, const BenchPairs& p, F&& query) {
  GeomAllocationCount count;
  u64 queries = 0;
  for (auto _ : state) {
    count.begin();
    for (size_t i = 0; i < p.a.size(); ++i) query(p.a[i], p.b[i]);
    count.end();
    queries += p.a.size();
  }
  state.SetItemsProcessed(s64(queries));
  count.report(state, queries);
}

// The overlap test answers yes or no on both sides: ours, and libccd's GJK
// intersection test. The pairs are the mixed ones whose answer is clear: each
// side answers pairs about to touch by its own tolerance (ours takes shapes
// within 0.01 of touching, for shapes of unit size, as overlapping), so pairs
// within 0.15 of touching by Bullet's distance are left out.
const BenchPairs& overlapPairs() {
  static const BenchPairs pairs = [] {
    BenchPairs all = makeBenchPairs(2048, 0.5f, 4.0f), clear;
    for (size_t i = 0; i < all.a.size() && clear.a.size() < 1024; ++i) {
      if (std::fabs(bulletDistance(all.a[i], all.b[i])) < 0.15f) continue;
      clear.a.push_back(std::move(all.a[i]));
      clear.b.push_back(std::move(all.b[i]));
    }
    return clear;
  }();
  return pairs;
}

ccd_t makeCcd() {
  ccd_t ccd;
  CCD_INIT(&ccd);
  ccd.support1 = ccdSupport;
  ccd.support2 = ccdSupport;
  ccd.max_iterations = 100;
  return ccd;
}

// Both sides answer every pair alike before anything is timed; the count of
// overlaps is reported so that a set of all-yes or all-no shows.
bool overlapAnswersAgree() {
  const BenchPairs& p = overlapPairs();
  ZeCollisionGjk gjk;
  const ccd_t ccd = makeCcd();
  u32 differ = 0, overlaps = 0;
  for (size_t i = 0; i < p.a.size(); ++i) {
    const bool ours = ZeCollisionGjk::testIntersection(p.a[i].ours.get(), p.b[i].ours.get(), &gjk);
    const bool theirs = ccdGJKIntersect(&p.a[i].ccd, &p.b[i].ccd, &ccd) != 0;
    differ += ours != theirs;
    overlaps += ours;
  }
  std::printf("GJK overlap: %zu pairs, %u overlapping, %u answered differently\n", p.a.size(), overlaps, differ);
  return differ == 0 && overlaps > 0 && overlaps < p.a.size();
}

void BM_GjkTestIntersection_Ours(benchmark::State& state) {
  ZeCollisionGjk gjk;
  runPairs(state, overlapPairs(), [&](const BenchShape& a, const BenchShape& b) {
    benchmark::DoNotOptimize(ZeCollisionGjk::testIntersection(a.ours.get(), b.ours.get(), &gjk));
  });
}
BENCHMARK(BM_GjkTestIntersection_Ours);
void BM_GjkTestIntersection_Ccd(benchmark::State& state) {
  const ccd_t ccd = makeCcd();
  runPairs(state, overlapPairs(), [&](const BenchShape& a, const BenchShape& b) {
    benchmark::DoNotOptimize(ccdGJKIntersect(&a.ccd, &b.ccd, &ccd));
  });
}
BENCHMARK(BM_GjkTestIntersection_Ccd);

// Contact of separated pairs: closest points and distance from both.
void BM_GjkContactSeparated_Ours(benchmark::State& state) {
  ZeCollisionGjk gjk;
  ZeContact c;
  runPairs(state, separatedPairs().pairs, [&](const BenchShape& a, const BenchShape& b) {
    ZeCollisionGjk::computeContact(&c, &gjk, a.ours.get(), b.ours.get());
    benchmark::DoNotOptimize(ourDistance(c, a, b));
  });
}
BENCHMARK(BM_GjkContactSeparated_Ours);
void BM_GjkContactSeparated_Bullet(benchmark::State& state) {
  runPairs(state, separatedPairs().pairs,
           [&](const BenchShape& a, const BenchShape& b) { benchmark::DoNotOptimize(bulletDistance(a, b)); });
}
BENCHMARK(BM_GjkContactSeparated_Bullet);

// Penetration of overlapping pairs: GJK, then EPA and the contact point, in both.
void BM_EpaPenetration_Ours(benchmark::State& state) {
  ZeCollisionGjk gjk;
  ZeContact c;
  runPairs(state, overlappingPairs().pairs, [&](const BenchShape& a, const BenchShape& b) {
    benchmark::DoNotOptimize(ZeCollisionGjk::computeContact(&c, &gjk, a.ours.get(), b.ours.get()));
  });
}
BENCHMARK(BM_EpaPenetration_Ours);
void BM_EpaPenetration_Bullet(benchmark::State& state) {
  runPairs(state, overlappingPairs().pairs,
           [&](const BenchShape& a, const BenchShape& b) { benchmark::DoNotOptimize(bulletDepth(a, b)); });
}
BENCHMARK(BM_EpaPenetration_Bullet);

// Segment-box distance on random pairs, split by the path that answers:
// 0 the slab test hits, 1 a single-face region wins, 2 the edge scan wins.
void BM_DistSqSegmentAABB(benchmark::State& state) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<f32> c(-4, 4), h(0.2f, 2.0f);
  const u32 kCount = 1u << 20;  // about 10^6 pairs
  std::vector<ZeSegment> segs(kCount);
  std::vector<ZeAABB> boxes(kCount);
  for (u32 i = 0; i < kCount; ++i) {
    ZeVector3 a = benchDraw3(rng, c, 1);
    ZeVector3 b = benchDraw3(rng, c, 1);
    segs[i] = ZeSegment(a, b);
    ZeVector3 centre = benchDraw3(rng, c, 0.5f);
    ZeVector3 half = benchDraw3(rng, h, 1);
    boxes[i] = ZeAABB(centre - half, centre + half);
  }
  u64 paths[3] = {0, 0, 0};
  for (u32 i = 0; i < kCount; ++i) {
    f32 along = 0;
    if (ZeGeom::intersectSegmentAABB(segs[i], boxes[i], &along))
      ++paths[0];
    else {
      u32 ca = boxes[i].getOutcode(segs[i].a), cb = boxes[i].getOutcode(segs[i].b);
      bool single = (ca && !(ca & (ca - 1))) || (cb && !(cb & (cb - 1)));
      ++paths[single ? 1 : 2];
    }
  }
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kCount; ++i) sum += ZeGeom::distSqSegmentAABB(segs[i], boxes[i], nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["slab_hits"] = double(paths[0]);
  state.counters["face_region"] = double(paths[1]);
  state.counters["edge_scan"] = double(paths[2]);
}
BENCHMARK(BM_DistSqSegmentAABB)->Unit(benchmark::kMillisecond);

struct BenchRays {
  std::vector<ZeRay> rays;
  std::vector<ZeAABB> boxes;
};

const BenchRays& benchRays() {
  static const BenchRays set = [] {
    std::mt19937 rng(13);
    std::uniform_real_distribution<f32> c(-4, 4), h(0.2f, 2.0f);
    const u32 kCount = 1u << 16;
    BenchRays r;
    r.rays.resize(kCount);
    r.boxes.resize(kCount);
    for (u32 i = 0; i < kCount; ++i) {
      ZeVector3 o = benchDraw3(rng, c, 1);
      ZeVector3 toward = benchDraw3(rng, c, 1);
      r.rays[i] = ZeRay(o, ZeGeomMath::normalizeOrKeep(toward - o));
      ZeVector3 centre = benchDraw3(rng, c, 0.5f);
      ZeVector3 half = benchDraw3(rng, h, 1);
      r.boxes[i] = ZeAABB(centre - half, centre + half);
    }
    return r;
  }();
  return set;
}

// Ray against box: ours from the ray record, Bullet's slab test with the
// inverse direction and signs it needs computed per ray, as a caller would.
void BM_RayAABB_Ours(benchmark::State& state) {
  const BenchRays& r = benchRays();
  GeomAllocationCount count;
  for (auto _ : state) {
    count.begin();
    for (size_t i = 0; i < r.rays.size(); ++i) {
      f32 t = 0;
      benchmark::DoNotOptimize(ZeGeom::intersectRayAABB(r.rays[i], r.boxes[i], &t, nullptr, nullptr));
      benchmark::DoNotOptimize(t);
    }
    count.end();
  }
  state.SetItemsProcessed(s64(state.iterations() * r.rays.size()));
  count.report(state, state.iterations() * r.rays.size());
}
BENCHMARK(BM_RayAABB_Ours);
void BM_RayAABB_Bullet(benchmark::State& state) {
  const BenchRays& r = benchRays();
  for (auto _ : state) {
    for (size_t i = 0; i < r.rays.size(); ++i) {
      const ZeRay& ray = r.rays[i];
      const ZeAABB& box = r.boxes[i];
      btVector3 from(ray.o.x, ray.o.y, ray.o.z), dir(ray.d.x, ray.d.y, ray.d.z);
      btVector3 inv(dir.x() != 0 ? 1 / dir.x() : BT_LARGE_FLOAT, dir.y() != 0 ? 1 / dir.y() : BT_LARGE_FLOAT,
                    dir.z() != 0 ? 1 / dir.z() : BT_LARGE_FLOAT);
      unsigned sign[3] = {inv.x() < 0, inv.y() < 0, inv.z() < 0};
      btVector3 bounds[2] = {btVector3(box.min.x, box.min.y, box.min.z),
                             btVector3(box.max.x, box.max.y, box.max.z)};
      btScalar t = 0;
      benchmark::DoNotOptimize(btRayAabb2(from, inv, sign, bounds, t, 0, 100));
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(s64(state.iterations() * r.rays.size()));
}
BENCHMARK(BM_RayAABB_Bullet);

}  // namespace

int main(int argc, char** argv) {
  ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, &sGeomBenchGlobalHeap);
  benchmark::Initialize(&argc, argv);
  const bool overlapAgrees = overlapAnswersAgree();
  const bool contactsRight = reportChecked("separated contact", separatedPairs());
  const bool depthsRight = reportChecked("EPA penetration", overlappingPairs());
  if (!overlapAgrees || !contactsRight || !depthsRight) {
    std::fprintf(stderr, "answers disagree with each other or with the exact ones; nothing timed\n");
    ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, nullptr);
    return 1;
  }
  const int result = runBenchmarksWithRatios({
      {"BM_GjkTestIntersection_Ours", "BM_GjkTestIntersection_Ccd", 0, "GJK overlap, yes/no against libccd"},
      {"BM_GjkContactSeparated_Ours", "BM_GjkContactSeparated_Bullet"},
      {"BM_EpaPenetration_Ours", "BM_EpaPenetration_Bullet"},
      {"BM_RayAABB_Ours", "BM_RayAABB_Bullet"},
  });
  ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, nullptr);
  return result;
}
