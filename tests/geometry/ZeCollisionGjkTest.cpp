// GJK and EPA queries, checked on worked cases and against Bullet's pair
// detector as an independent oracle on seeded random convex pairs.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <memory>
#include <random>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "geometry/ZeCollisionEpa.h"
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomMinkowskiDiff.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomRay.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

namespace {

// A generic convex shape (kind 0): the hull of a point cloud.
class GjkTestHull : public ZeGeomConvex {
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

struct OraclePair {
  std::unique_ptr<ZeGeomConvex> ours;
  std::unique_ptr<btConvexShape> theirs;
  btTransform place;
};

OraclePair makeOracleShape(std::mt19937& rng, int kind, const ZeVector3& at) {
  std::uniform_real_distribution<f32> u(0.5f, 1.2f), ang(-3.14159f, 3.14159f), unit(-1, 1);
  OraclePair p;
  p.place.setIdentity();
  p.place.setOrigin(btVector3(at.x, at.y, at.z));
  switch (kind) {
    case 0: {
      auto s = std::make_unique<ZeGeomSphere>();
      f32 r = u(rng);
      s->mSphere = ZeSphere(at, r);
      p.theirs = std::make_unique<btSphereShape>(r);
      p.ours = std::move(s);
      break;
    }
    case 1: {
      auto c = std::make_unique<ZeGeomCapsule>();
      f32 r = u(rng) * 0.6f;
      f32 h = u(rng) * 0.8f;
      c->mCapsule = ZeCapsule(at - ZeVector3(0, h, 0), at + ZeVector3(0, h, 0), r);
      p.theirs = std::make_unique<btCapsuleShape>(r, 2 * h);
      p.ours = std::move(c);
      break;
    }
    case 2: {
      auto b = std::make_unique<ZeGeomOBB>();
      f32 hx = u(rng);
      f32 hy = u(rng);
      f32 hz = u(rng);
      f32 ax = unit(rng);
      f32 ay = unit(rng);
      f32 az = unit(rng);
      f32 angle = ang(rng);
      ZeVector3 h{hx, hy, hz};
      btQuaternion q(btVector3(ax, ay, az + 2.0f).normalized(), angle);
      btMatrix3x3 rot(q);
      p.place.setBasis(rot);
      b->mOBB.h = h;
      // Row-vector convention: row i is the box's axis i in the world (column i of Bullet's basis).
      for (int i = 0; i < 3; ++i)
        ZeGeomMath::setRow(b->mOBB.m, i, {f32(rot[0][i]), f32(rot[1][i]), f32(rot[2][i])}, 0);
      ZeGeomMath::setRow(b->mOBB.m, 3, at, 1);
      auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      p.theirs = std::move(box);
      p.ours = std::move(b);
      break;
    }
    default: {
      auto hull = std::make_unique<GjkTestHull>();
      auto bt = std::make_unique<btConvexHullShape>();
      for (int i = 0; i < 12; ++i) {
        f32 qx = unit(rng);
        f32 qy = unit(rng);
        f32 qz = unit(rng);
        f32 qr = u(rng);
        ZeVector3 q = ZeGeomMath::normalizeOrKeep({qx, qy, qz}) * qr;
        hull->mPoints.push_back(q + at);
        bt->addPoint(btVector3(q.x, q.y, q.z));
      }
      bt->setMargin(0);
      p.theirs = std::move(bt);
      p.ours = std::move(hull);
      break;
    }
  }
  return p;
}

// Bullet's signed distance of the two exact shapes (negative: penetration).
f32 bulletSignedDistance(const OraclePair& a, const OraclePair& b) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector detector(a.theirs.get(), b.theirs.get(), &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = a.place;
  input.m_transformB = b.place;
  btPointCollector out;
  detector.getClosestPoints(input, out, nullptr);
  return out.m_hasResult ? f32(out.m_distance) : 0.0f;
}

void expectNearGjk(const ZeVector3& a, const ZeVector3& b, f32 tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

ZeGeomSphere makeGjkSphere(const ZeVector3& c, f32 r) {
  ZeGeomSphere s;
  s.mSphere = ZeSphere(c, r);
  return s;
}

}  // namespace

TEST(ZeCollisionGjk, SeparatedContactReportsCoreDistance) {
  ZeGeomSphere a = makeGjkSphere({0, 0, 0}, 1), b = makeGjkSphere({4, 0, 0}, 1);
  ZeCollisionGjk gjk;
  EXPECT_FALSE(ZeCollisionGjk::testIntersection(&a, &b, &gjk));
  ZeContact c;
  EXPECT_FALSE(ZeCollisionGjk::computeContact(&c, &gjk, &a, &b));
  EXPECT_NEAR(c.distance, 2.0f, 0.05f);
  expectNearGjk(c.normal, {1, 0, 0}, 0.02f);
  expectNearGjk(c.point, {1, 0, 0}, 0.05f);
  EXPECT_EQ(c.hit, 0);
}

TEST(ZeCollisionGjk, OverlappingContactReportsMarginGrownDepth) {
  ZeGeomSphere a = makeGjkSphere({0, 0, 0}, 1), b = makeGjkSphere({1.5f, 0, 0}, 1);
  ZeCollisionGjk gjk;
  EXPECT_TRUE(ZeCollisionGjk::testIntersection(&a, &b, &gjk));
  ZeContact c;
  bool result = ZeCollisionGjk::computeContact(&c, &gjk, &a, &b);
  EXPECT_EQ(result, c.hit != 0);
  EXPECT_NEAR(c.distance, -(0.5f + 0.08f), 0.04f);
  EXPECT_GT(c.normal.x, 0.95f);
}

TEST(ZeCollisionGjk, ZeroInitialDirectionStaysFinite) {
  // Bounding-sphere centres summing to zero: the first search direction is 0.
  ZeGeomSphere a = makeGjkSphere({-3, 0, 0}, 1), b = makeGjkSphere({3, 0, 0}, 1);
  ZeCollisionGjk gjk;
  EXPECT_FALSE(ZeCollisionGjk::testIntersection(&a, &b, &gjk));
  ZeContact onA, onB;
  ZeCollisionGjk::closestPoints({}, {}, &gjk, &a, &b, &onA, &onB);
  EXPECT_TRUE(std::isfinite(onA.distance));
  EXPECT_NEAR(onA.distance, 4.0f, 0.1f);
}

TEST(ZeCollisionGjk, CastsAndSweeps) {
  ZeGeomSphere a = makeGjkSphere({0, 0, 0}, 1), b = makeGjkSphere({10, 0, 0}, 1);
  ZeContact onX, onY;
  ASSERT_TRUE(ZeCollisionGjk::castTranslation({20, 0, 0}, &onX, &a, &b, &onY));
  // The cast counts a hit within 0.75 of touching, on margin-grown shapes.
  EXPECT_GT(onX.time * 20, 8.0f - 0.08f - 0.75f - 0.01f);
  EXPECT_LT(onX.time * 20, 8.0f);
  expectNearGjk(onY.normal, -onX.normal);
  EXPECT_FALSE(ZeCollisionGjk::castTranslation({-20, 0, 0}, &onX, &a, &b, &onY));
  EXPECT_FALSE(ZeCollisionGjk::castTranslation({5, 0, 0}, &onX, &a, &b, &onY));

  ZeContact seg;
  EXPECT_FALSE(ZeCollisionGjk::castSegment(ZeSegment({1, 1, 1}, {1, 1, 1}), &b, &seg));
  ASSERT_TRUE(ZeCollisionGjk::castSegment(ZeSegment({5, 0, 0}, {15, 0, 0}), &b, &seg));
  EXPECT_NEAR(seg.point.x, 9.0f, 0.55f);

  ZeCollisionGjk gjk;
  ZeContact out;
  ASSERT_TRUE(ZeCollisionGjk::sweepContact(&out, {20, 0, 0}, &gjk, &a, &b));
  EXPECT_GT(out.time, 0.0f);
  EXPECT_EQ(out.hit, 1);
  ZeGeomSphere near = makeGjkSphere({1.5f, 0, 0}, 1);
  ASSERT_TRUE(ZeCollisionGjk::sweepContact(&out, {1, 0, 0}, &gjk, &a, &near));
  EXPECT_EQ(out.time, 0.0f);
  EXPECT_LT(out.distance, 0.0f);
}

TEST(ZeCollisionGjk, MatchesBulletOnRandomPairs) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<f32> dir(-1, 1), dist(0.0f, 4.0f);
  ZeCollisionGjk gjk;
  int checkedSeparated = 0, checkedOverlap = 0, reachedEpa = 0;
  for (int i = 0; i < 400; ++i) {
    f32 ox = dir(rng);
    f32 oy = dir(rng);
    f32 oz = dir(rng);
    f32 reach = dist(rng);
    ZeVector3 offset = ZeGeomMath::normalizeOrKeep({ox, oy, oz}) * reach;
    int kindA = int(rng() % 4);
    int kindB = int(rng() % 4);
    OraclePair a = makeOracleShape(rng, kindA, {0, 0, 0});
    OraclePair b = makeOracleShape(rng, kindB, offset);
    SCOPED_TRACE(testing::Message() << "kinds " << kindA << " " << kindB);
    f32 oracle = bulletSignedDistance(a, b);
    if (oracle > 0.3f) {  // well apart: no overlap, and the core distance
      EXPECT_FALSE(ZeCollisionGjk::testIntersection(a.ours.get(), b.ours.get(), &gjk)) << i;
      ZeContact c;
      EXPECT_FALSE(ZeCollisionGjk::computeContact(&c, &gjk, a.ours.get(), b.ours.get())) << i;
      // The search stops on an absolute bound (|v|² - v·w < 0.1), so the
      // reported distance is that of real witness points: never below the
      // true distance, though a search that converges at its first support
      // point can overshoot it by a good part. Bullet's boxes are rounded by
      // their 0.04 margin inside the extents, so two of them stand up to
      // 2·0.04·(√3 - 1) further apart than the sharp boxes measured here.
      const f32 rounding = kindA == 2 && kindB == 2 ? 0.06f : 0.03f;
      EXPECT_GE(c.distance, oracle - rounding) << i;
      EXPECT_LT(c.distance, oracle * 1.5f + 1.5f) << i;
      ++checkedSeparated;
    } else if (oracle < -0.5f) {  // deep overlap: the margin-grown depth
      EXPECT_TRUE(ZeCollisionGjk::testIntersection(a.ours.get(), b.ours.get(), &gjk)) << i;
      ZeContact c;
      ZeCollisionGjk::computeContact(&c, &gjk, a.ours.get(), b.ours.get());
      // The contact search may also stop early on a repeated support point;
      // nearly every deep pair still reaches the penetration solver.
      if (c.distance < 0) {
        f32 depth = -c.distance - 0.08f;
        EXPECT_NEAR(depth, -oracle, 0.15f * -oracle + 0.05f) << i;
        ++reachedEpa;
      }
      ++checkedOverlap;
    }
  }
  EXPECT_GT(checkedSeparated, 50);
  EXPECT_GT(checkedOverlap, 50);
  EXPECT_GE(reachedEpa * 10, checkedOverlap * 9);
}

TEST(ZeCollisionEpa, InitBuildsStartingPolytopes) {
  ZeGeomSphere a = makeGjkSphere({0, 0, 0}, 1), b = makeGjkSphere({0.5f, 0, 0}, 1);
  ZeGeomMinkowskiDiff m;
  m.setConvexA(ZeMatrix(), &a);
  m.setConvexB(ZeMatrix(), &b);
  ZeGjkSimplex two;
  two.addPoint({-1, 0, 0}, {}, {});
  two.addPoint({1, 0, 0}, {}, {});
  ZeCollisionEpa epa;
  EXPECT_TRUE(epa.init(&m, &two));
  EXPECT_EQ(epa.mFaces.getCount(), 8u);
  ZeVector3 v;
  ZeTriangle ta, tb;
  EXPECT_TRUE(epa.computePenetration(v, &ta, &tb));
  EXPECT_NEAR(v.length(), 1.5f + 0.08f, 0.1f);
  EXPECT_LE(epa.mIterations, ZeCollisionEpa::kMaxIterations);

  // A tetrahedron with the origin on a face: the octahedron replaces it.
  ZeGjkSimplex four;
  four.addPoint({-1, -1, 0}, {}, {});
  four.addPoint({1, -1, 0}, {}, {});
  four.addPoint({0, 1, 0}, {}, {});
  four.addPoint({0, 0, 1}, {}, {});
  EXPECT_TRUE(epa.init(&m, &four));
  EXPECT_EQ(epa.mFaces.getCount(), 8u);

  // Fewer than two points: no face, false, and a defined zero vector.
  ZeGjkSimplex one;
  one.addPoint({0, 0, 0}, {}, {});
  EXPECT_TRUE(epa.init(&m, &one));
  v = {5, 5, 5};
  EXPECT_FALSE(epa.computePenetration(v, &ta, &tb));
  expectNearGjk(v, {0, 0, 0});
}

TEST(ZeCollisionEpa, ArenaAndHorizonStackNeverOverrun) {
  // A tiny arena: the expansion ends with the face it has, never writing past.
  ZeCollisionEpa::Arena arena;
  ASSERT_TRUE(arena.reserve(ZeAllocator::getSlot(ZeAllocator::kSlotGlobal), 64));
  EXPECT_NE(arena.cut(48), nullptr);
  EXPECT_EQ(arena.cut(32), nullptr);
  EXPECT_EQ(arena.getRefused(), 1u);
  EXPECT_EQ(arena.getUsed(), 48u);

  // A finely tessellated hull drives many expansion steps against the stack
  // and the block; the outputs stay finite.
  GjkTestHull hull;
  for (int i = 0; i < 400; ++i) {
    f32 t = f32(i) * 2.39996f, z = 1 - 2 * (f32(i) + 0.5f) / 400;
    f32 r = std::sqrt(1 - z * z);
    hull.mPoints.push_back({r * std::cos(t), r * std::sin(t), z});
  }
  ZeGeomSphere s = makeGjkSphere({0.3f, 0.2f, 0.1f}, 1);
  ZeCollisionGjk gjk;
  ZeContact c;
  ZeCollisionGjk::computeContact(&c, &gjk, &hull, &s);
  EXPECT_TRUE(std::isfinite(c.distance));
  EXPECT_LT(c.distance, 0.0f);
}

// Counts what the Global heap hands out while it stands in the Global slot.
class CountingGlobalHeap final : public ZeAllocator {
public:
  CountingGlobalHeap() : ZeAllocator("CountingGlobal", 0), mpPrevious(ZeAllocator::getSlot(kSlotGlobal)) { setSlot(kSlotGlobal, this); }
  ~CountingGlobalHeap() override { setSlot(kSlotGlobal, mpPrevious); }
  void* alloc(u32 size, u32 alignment) override {
    ++mAllocs;
    return mpPrevious->alloc(size, alignment);
  }
  void free(void* p) override {
    ++mFrees;
    mpPrevious->free(p);
  }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u32 mAllocs = 0, mFrees = 0;
};

TEST(ZeCollisionEpa, EachSolverTakesAndReleasesOneBlockFromTheThreadsCache) {
  ZeGeomSphere a = makeGjkSphere({0, 0, 0}, 1), b = makeGjkSphere({0.5f, 0, 0}, 1);
  ZeGeomMinkowskiDiff m;
  m.setConvexA(ZeMatrix(), &a);
  m.setConvexB(ZeMatrix(), &b);
  ZeGjkSimplex two;
  two.addPoint({-1, 0, 0}, {}, {});
  two.addPoint({1, 0, 0}, {}, {});
  CountingGlobalHeap heap;
  ZeCollisionGjk gjk;
  ZeContact c;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ZeCollisionGjk::computeContact(&c, &gjk, &a, &b));
    EXPECT_LT(c.distance, 0.0f);
  }
  EXPECT_EQ(heap.mAllocs, 0u);
  {
    // Two solvers alive on one thread: the second takes its block from the Global heap.
    ZeCollisionEpa first, second;
    EXPECT_TRUE(first.init(&m, &two));
    EXPECT_TRUE(second.init(&m, &two));
    EXPECT_EQ(heap.mAllocs, 1u);
    EXPECT_EQ(first.mFaces.getCount(), 8u);
    EXPECT_EQ(second.mFaces.getCount(), 8u);
    // Initialising again keeps one block each.
    EXPECT_TRUE(first.init(&m, &two));
    EXPECT_TRUE(second.init(&m, &two));
    EXPECT_EQ(heap.mAllocs, 2u);
    EXPECT_EQ(heap.mFrees, 1u);
  }
  EXPECT_EQ(heap.mFrees, 2u);
  // Both released: the cached block serves the next solver again.
  ZeCollisionEpa third;
  EXPECT_TRUE(third.init(&m, &two));
  EXPECT_EQ(heap.mAllocs, 2u);
  EXPECT_EQ(ZeCollisionEpa::getBlockSource(), ZeAllocator::getSlot(ZeAllocator::kSlotGlobal));
}

TEST(ZeGeomDispatch, TablesRouteKindsAndRefuseTheRest) {
  ZeGeomSphere s1 = makeGjkSphere({0, 0, 0}, 1), s2 = makeGjkSphere({1.5f, 0, 0}, 1);
  ZeGeomAABB box;
  box.mAABB = ZeAABB({1, -1, -1}, {3, 1, 1});
  ZeGeomTriangle tri;
  tri.mTriangle = ZeTriangle({0, 0, 0.5f}, {2, 0, 0.5f}, {0, 2, 0.5f});
  ZeGeomRay ray;
  ZeGeomConvex point;  // kind 0: a point at the origin grown by its margin
  EXPECT_TRUE(ZeGeom::testShapes(&s1, &s2));
  EXPECT_TRUE(ZeGeom::testShapes(&s1, &box));
  EXPECT_TRUE(ZeGeom::testShapes(&tri, &s1));
  EXPECT_TRUE(ZeGeom::testShapes(&point, &s1));
  EXPECT_FALSE(ZeGeom::testShapes(&ray, &s1));
  EXPECT_FALSE(ZeGeom::testShapes(&s1, &ray));

  ZeContact c;
  EXPECT_TRUE(ZeGeom::contactShapes(&c, &s1, &s2));
  EXPECT_FLOAT_EQ(c.distance, -0.5f);
  ZeContact untouched;
  EXPECT_FALSE(ZeGeom::contactShapes(&untouched, &box, &box));
  EXPECT_FALSE(ZeGeom::contactShapes(&untouched, &box, &tri));
  EXPECT_EQ(untouched.distance, FLT_MAX);

  ZeGeomSphere mover = makeGjkSphere({-5, 0, 0}, 1);
  EXPECT_TRUE(ZeGeom::sweepShapes({10, 0, 0}, &s2, &mover, &c));
  EXPECT_NEAR(c.time, 4.5f, 1e-4f);
  EXPECT_FALSE(ZeGeom::sweepShapes({10, 0, 0}, &s2, &box, &c));  // a moving box has no row

  // A kind number that does not match the object's class is refused.
  ZeGeomAABB liar;
  liar.mType = ZeGeometry::kKindTriangle;
  EXPECT_FALSE(ZeGeom::testShapes(&liar, &s1));
  ZeGeomLineSegment seg({-3, 0, 0}, {3, 0, 0});
  EXPECT_TRUE(ZeGeom::testShapes(&seg, &s1));
  EXPECT_TRUE(ZeGeom::sweepShapes({}, &s1, &seg, &c));
}
