// Geometry kernel speed beside Bullet: GJK overlap and separated contact,
// EPA penetration, segment-box distance and ray-box casts. Each comparison
// runs the same seeded queries through both and prints queries per second
// and the ratio ours / Bullet.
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

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomSphere.h"

namespace {

class BenchHull : public ZeGeomConvex {
public:
  std::vector<ZeVector3> mPoints;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override {
    f32 best = -FLT_MAX;
    for (const ZeVector3& p : mPoints)
      if (p.dot(d) > best) {
        best = p.dot(d);
        out = p;
      }
    return out;
  }
  void getBoundingSphere(ZeSphere& out) const override {
    ZeVector3 c;
    for (const ZeVector3& p : mPoints) c += p;
    c *= 1.0f / f32(mPoints.size());
    f32 r = 0;
    for (const ZeVector3& p : mPoints) r = std::max(r, (p - c).length());
    out = ZeSphere(c, r);
  }
};

struct BenchShape {
  std::unique_ptr<ZeGeomConvex> ours;
  std::unique_ptr<btConvexShape> theirs;
  btTransform place;
};

BenchShape makeBenchShape(std::mt19937& rng, int kind, const ZeVector3& at) {
  std::uniform_real_distribution<f32> u(0.5f, 1.2f), unit(-1, 1);
  BenchShape s;
  s.place.setIdentity();
  s.place.setOrigin(btVector3(at.x, at.y, at.z));
  if (kind == 0) {
    auto g = std::make_unique<ZeGeomSphere>();
    f32 r = u(rng);
    g->mSphere = ZeSphere(at, r);
    s.theirs = std::make_unique<btSphereShape>(r);
    s.ours = std::move(g);
  } else if (kind == 1) {
    auto g = std::make_unique<ZeGeomCapsule>();
    f32 r = u(rng) * 0.6f, h = u(rng) * 0.8f;
    g->mCapsule = ZeCapsule(at - ZeVector3(0, h, 0), at + ZeVector3(0, h, 0), r);
    s.theirs = std::make_unique<btCapsuleShape>(r, 2 * h);
    s.ours = std::move(g);
  } else if (kind == 2) {
    auto g = std::make_unique<ZeGeomAABB>();
    ZeVector3 h{u(rng), u(rng), u(rng)};
    g->mAABB = ZeAABB(at - h, at + h);
    s.theirs = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    s.ours = std::move(g);
  } else {
    auto g = std::make_unique<BenchHull>();
    auto bt = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < 16; ++i) {
      ZeVector3 q = ZeGeomMath::normalizeOrKeep({unit(rng), unit(rng), unit(rng)}) * u(rng);
      g->mPoints.push_back(q + at);
      bt->addPoint(btVector3(q.x, q.y, q.z));
    }
    bt->setMargin(0);
    s.theirs = std::move(bt);
    s.ours = std::move(g);
  }
  return s;
}

struct BenchPairs {
  std::vector<BenchShape> a, b;
};

// Pairs at centre distances in [lo, hi): separated, or overlapping for small ones.
BenchPairs makeBenchPairs(u32 count, f32 lo, f32 hi) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<f32> unit(-1, 1), dist(lo, hi);
  BenchPairs p;
  for (u32 i = 0; i < count; ++i) {
    ZeVector3 off = ZeGeomMath::normalizeOrKeep({unit(rng), unit(rng), unit(rng)}) * dist(rng);
    p.a.push_back(makeBenchShape(rng, int(rng() % 4), {0, 0, 0}));
    p.b.push_back(makeBenchShape(rng, int(rng() % 4), off));
  }
  return p;
}

template <class F>
double secondsOf(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void reportRatio(benchmark::State& state, u64 queries, double ours, double theirs) {
  state.counters["ours_qps"] = double(queries) / ours;
  state.counters["bullet_qps"] = double(queries) / theirs;
  state.counters["ratio"] = theirs / ours;  // goal: at least 1.5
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

void BM_GjkTestIntersection(benchmark::State& state) {
  BenchPairs p = makeBenchPairs(1024, 0.5f, 4.0f);
  double ours = 0, theirs = 0;
  u64 queries = 0;
  for (auto _ : state) {
    ZeCollisionGjk gjk;
    ours += secondsOf([&] {
      for (size_t i = 0; i < p.a.size(); ++i)
        benchmark::DoNotOptimize(ZeCollisionGjk::testIntersection(p.a[i].ours.get(), p.b[i].ours.get(), &gjk));
    });
    theirs += secondsOf([&] {
      for (size_t i = 0; i < p.a.size(); ++i) benchmark::DoNotOptimize(bulletDistance(p.a[i], p.b[i]));
    });
    queries += p.a.size();
  }
  reportRatio(state, queries, ours, theirs);
}
BENCHMARK(BM_GjkTestIntersection)->Unit(benchmark::kMillisecond);

void BM_GjkComputeContactSeparated(benchmark::State& state) {
  BenchPairs p = makeBenchPairs(1024, 3.5f, 6.0f);
  double ours = 0, theirs = 0;
  u64 queries = 0;
  for (auto _ : state) {
    ZeCollisionGjk gjk;
    ZeContact c;
    ours += secondsOf([&] {
      for (size_t i = 0; i < p.a.size(); ++i)
        benchmark::DoNotOptimize(ZeCollisionGjk::computeContact(&c, &gjk, p.a[i].ours.get(), p.b[i].ours.get()));
    });
    theirs += secondsOf([&] {
      for (size_t i = 0; i < p.a.size(); ++i) benchmark::DoNotOptimize(bulletDistance(p.a[i], p.b[i]));
    });
    queries += p.a.size();
  }
  reportRatio(state, queries, ours, theirs);
}
BENCHMARK(BM_GjkComputeContactSeparated)->Unit(benchmark::kMillisecond);

void BM_EpaPenetration(benchmark::State& state) {
  BenchPairs p = makeBenchPairs(512, 0.0f, 0.6f);
  double ours = 0, theirs = 0;
  u64 queries = 0;
  for (auto _ : state) {
    ZeCollisionGjk gjk;
    ZeContact c;
    ours += secondsOf([&] {
      for (size_t i = 0; i < p.a.size(); ++i)
        benchmark::DoNotOptimize(ZeCollisionGjk::computeContact(&c, &gjk, p.a[i].ours.get(), p.b[i].ours.get()));
    });
    theirs += secondsOf([&] {
      for (size_t i = 0; i < p.a.size(); ++i) {
        btGjkEpaSolver2::sResults res;
        benchmark::DoNotOptimize(btGjkEpaSolver2::Penetration(p.a[i].theirs.get(), p.a[i].place, p.b[i].theirs.get(),
                                                              p.b[i].place, btVector3(1, 0, 0), res));
      }
    });
    queries += p.a.size();
  }
  reportRatio(state, queries, ours, theirs);
}
BENCHMARK(BM_EpaPenetration)->Unit(benchmark::kMillisecond);

// Segment-box distance on random pairs, split by the path that answers:
// 0 the slab test hits, 1 a single-face region wins, 2 the edge scan wins.
void BM_DistSqSegmentAABB(benchmark::State& state) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<f32> c(-4, 4), h(0.2f, 2.0f);
  const u32 kCount = 1u << 20;  // about 10^6 pairs
  std::vector<ZeSegment> segs(kCount);
  std::vector<ZeAABB> boxes(kCount);
  for (u32 i = 0; i < kCount; ++i) {
    segs[i] = ZeSegment({c(rng), c(rng), c(rng)}, {c(rng), c(rng), c(rng)});
    ZeVector3 centre{c(rng) * 0.5f, c(rng) * 0.5f, c(rng) * 0.5f}, half{h(rng), h(rng), h(rng)};
    boxes[i] = ZeAABB(centre - half, centre + half);
  }
  u64 paths[3] = {0, 0, 0};
  for (u32 i = 0; i < kCount; ++i) {
    f32 along = 0;
    if (ZeGeom::intersectSegmentAABB(segs[i], boxes[i], &along)) ++paths[0];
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

void BM_RayAABB(benchmark::State& state) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<f32> c(-4, 4), h(0.2f, 2.0f);
  const u32 kCount = 1u << 16;
  std::vector<ZeRay> rays(kCount);
  std::vector<ZeAABB> boxes(kCount);
  for (u32 i = 0; i < kCount; ++i) {
    ZeVector3 o{c(rng), c(rng), c(rng)};
    rays[i] = ZeRay(o, ZeGeomMath::normalizeOrKeep(ZeVector3(c(rng), c(rng), c(rng)) - o));
    ZeVector3 centre{c(rng) * 0.5f, c(rng) * 0.5f, c(rng) * 0.5f}, half{h(rng), h(rng), h(rng)};
    boxes[i] = ZeAABB(centre - half, centre + half);
  }
  double ours = 0, theirs = 0;
  u64 queries = 0;
  for (auto _ : state) {
    ours += secondsOf([&] {
      for (u32 i = 0; i < kCount; ++i) {
        f32 t = 0;
        benchmark::DoNotOptimize(ZeGeom::intersectRayAABB(rays[i], boxes[i], &t, nullptr, nullptr));
      }
    });
    theirs += secondsOf([&] {
      for (u32 i = 0; i < kCount; ++i) {
        btVector3 from(rays[i].o.x, rays[i].o.y, rays[i].o.z), dir(rays[i].d.x, rays[i].d.y, rays[i].d.z);
        btVector3 inv(dir.x() != 0 ? 1 / dir.x() : BT_LARGE_FLOAT, dir.y() != 0 ? 1 / dir.y() : BT_LARGE_FLOAT,
                      dir.z() != 0 ? 1 / dir.z() : BT_LARGE_FLOAT);
        unsigned sign[3] = {inv.x() < 0, inv.y() < 0, inv.z() < 0};
        btVector3 bounds[2] = {btVector3(boxes[i].min.x, boxes[i].min.y, boxes[i].min.z),
                               btVector3(boxes[i].max.x, boxes[i].max.y, boxes[i].max.z)};
        btScalar t = 0;
        benchmark::DoNotOptimize(btRayAabb2(from, inv, sign, bounds, t, 0, 100));
      }
    });
    queries += kCount;
  }
  reportRatio(state, queries, ours, theirs);
}
BENCHMARK(BM_RayAABB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
