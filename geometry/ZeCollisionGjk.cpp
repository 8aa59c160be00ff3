// GJK queries on the Minkowski difference of two convex shapes.
#include "geometry/ZeCollisionGjk.h"

#include <algorithm>
#include <cmath>

#include "geometry/ZeCollisionEpa.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomMinkowskiDiff.h"

ZE_DTI_DEFINE(ZeCollisionGjk, ZeObject, 0, 0)

namespace {

constexpr u32 kGjkMaxPoints = 64;
constexpr u32 kCastMaxPoints = 16;
constexpr u32 kSegmentCastMaxPoints = 1024;
constexpr f32 kGjkStopRel = 1e-4f;        // |v|² - v·w below this share of |v|² ends the search
constexpr f32 kCastHitSq = 0.5625f;       // linear cast: within 0.75 counts as a hit
constexpr f32 kSegmentCastHitSq = 0.25f;  // segment cast: within 0.5
constexpr f32 kWitnessRounding = 1e-6f;  // rounding of a support point, relative to its length

// The stop and overlap bounds of one search, relative to the size of the two
// shapes (the sum of their bounding radii and margins).
// - The search has converged once the support plane in v lies within a
//   relative 1e-4 of v (|v|² - v·w below 1e-4·|v|²). An absolute bound would
//   end the search on small shapes at their first support point and leave
//   large ones far from their distance. A support point w beyond the origin
//   (v·w < 0) shows that no separating plane exists yet, so the search goes on
//   there: stopping would report deeply overlapping shapes as apart whenever v
//   happened to pass close to the origin.
// - v counts as the origin below the overlap bound, and the overlap test's
//   answer is taken at the touch bound: the degeneracy and touch bounds hold
//   as they are for shapes of unit size and larger and shrink with the square
//   of the size below it, never below the rounding of the support points (a
//   relative 1e-6 of the largest witness), which shapes far from the world
//   origin could not beat. Going on past the overlap bound only adds points
//   around the origin, and the penetration solver would start from a flat or
//   needle-thin simplex.
// - Nor can |v|² - v·w be told from 0 closer than that rounding times |v|:
//   below it the search stops as converged rather than cycle on the same
//   support points until its cap.
struct GjkBounds {
  f32 unitSq;
  f32 overlapSq;
  f32 witnessSq = 0;
  explicit GjkBounds(f32 size)
      : unitSq(std::min(1.0f, size * size)), overlapSq(ZeGeomTol::kDegenerateSq * unitSq) {}
  void see(const ZeVector3& a, const ZeVector3& b) {
    witnessSq = std::max(witnessSq, std::max(a.lengthSq(), b.lengthSq()));
    overlapSq = std::max(overlapSq, kWitnessRounding * kWitnessRounding * witnessSq);
  }
  bool converged(const ZeVector3& v, const ZeVector3& w) const {
    const f32 vv = v.lengthSq();
    if (vv < overlapSq) return true;
    const f32 vw = v.dot(w);
    const f32 rounding = 4 * kWitnessRounding * std::sqrt(vv * witnessSq);
    return vw >= 0 && vv - vw < std::max({kGjkStopRel * vv, overlapSq, rounding});
  }
  f32 touchSq() const { return std::max(ZeGeomTol::kTouch * unitSq, overlapSq); }
  // Support points this close to the last one repeat it.
  f32 repeatSq() const { return touchSq(); }
  // |v| shrinks with every point added in exact arithmetic. Two points in a
  // row that fail to shrink it show the point solver lost in the rounding (the
  // origin within rounding of an edge of a long, thin simplex far from the
  // world origin), where the search would only cycle until its cap.
  bool stalled(f32 vv) {
    if (vv < bestSq) {
      bestSq = vv;
      stalls = 0;
      return false;
    }
    return ++stalls >= 2;
  }
  // Stalled within a hundred roundings of the origin with a support point
  // beyond it: no plane separates the shapes.
  bool stalledInside(const ZeVector3& v, const ZeVector3& w) const {
    return v.dot(w) < 0 && v.lengthSq() < 1e4f * kWitnessRounding * kWitnessRounding * witnessSq;
  }
  f32 bestSq = FLT_MAX;
  u32 stalls = 0;
};

// Support with margin of the difference and the witness pair behind it.
struct GjkSupport {
  const ZeGeomMinkowskiDiff& m;
  ZeVector3 operator()(const ZeVector3& d, ZeVector3* a = nullptr, ZeVector3* b = nullptr) const {
    ZeVector3 p;
    m.getSupportWithMargin(p, d);
    if (a) *a = m.mWitnessA;
    if (b) *b = m.mWitnessB;
    return p;
  }
};

ZeGeomConvex* mutableShape(const ZeGeomConvex* shape) { return const_cast<ZeGeomConvex*>(shape); }

ZeVector3 sphereCentre(const ZeGeomConvex* shape) {
  ZeSphere s;
  shape->getBoundingSphere(s);
  return {s.c.x, s.c.y, s.c.z};
}

void writeSeparated(ZeContact* out, const ZeVector3& p, const ZeVector3& q) {
  if (!out) return;
  ZeVector3 d = q - p;
  out->point = p;
  out->normal = ZeGeomMath::normalizeOrKeep(d);
  out->distance = d.length();
  out->time = 0;
  out->hit = 0;
}

}  // namespace

bool ZeCollisionGjk::testIntersection(const ZeGeomConvex* a, const ZeGeomConvex* b, ZeCollisionGjk* gjk) {
  ZeGeomMinkowskiDiff m;
  m.setConvexA(ZeMatrix(), mutableShape(b));
  m.setConvexB(ZeMatrix(), mutableShape(a));
  GjkSupport s{m};
  ZeGjkSimplex& simplex = gjk->mSimplex;
  GjkBounds bound(m.getSize());
  ZeVector3 wa, wb;
  ZeVector3 v = s((sphereCentre(a) + sphereCentre(b)) * 0.5f, &wa, &wb);
  bound.see(wa, wb);
  simplex.reset();
  ZeVector3 w = s(-v, &wa, &wb);
  bound.see(wa, wb);
  const ZeVector3 zero;
  for (u32 n = 0; n < kGjkMaxPoints; ++n) {
    // Every point of the difference lies beyond the plane through w square to
    // v: once that plane stands farther from the origin than the touch bound,
    // the answer is no, whatever the search would converge to. v's direction
    // is trusted only well clear of the touch bound and of the rounding.
    const f32 vv = v.lengthSq(), vw = v.dot(w);
    if (vw > 0 && vv >= std::max(bound.touchSq(), 1e4f * bound.overlapSq) && vw * vw >= bound.touchSq() * vv)
      return false;
    // A support point the simplex already holds adds nothing: kept, it would
    // make a flat tetrahedron that the point solver takes for an enclosed origin.
    if (bound.converged(v, w) || simplex.contains(w)) break;
    simplex.addPoint(w, zero, zero);
    if (!simplex.closest(v)) return false;
    w = s(-v, &wa, &wb);
    bound.see(wa, wb);
    if (bound.stalled(v.lengthSq())) return bound.stalledInside(v, w) || v.lengthSq() < bound.touchSq();
  }
  return v.lengthSq() < bound.touchSq();
}

bool ZeCollisionGjk::computeContact(ZeContact* out, ZeCollisionGjk* gjk, const ZeGeomConvex* a,
                                    const ZeGeomConvex* b) {
  ZeGeomMinkowskiDiff m;
  m.setConvexA(ZeMatrix(), mutableShape(a));
  m.setConvexB(ZeMatrix(), mutableShape(b));
  GjkSupport s{m};
  ZeGjkSimplex& simplex = gjk->mSimplex;
  GjkBounds bound(m.getSize());
  ZeVector3 wa, wb;
  ZeVector3 v = s(sphereCentre(b) - sphereCentre(a), &wa, &wb);
  bound.see(wa, wb);
  simplex.reset();
  ZeVector3 w = s(-v, &wa, &wb);
  bound.see(wa, wb);
  bool inside = false;
  for (u32 n = 0;;) {
    if (bound.converged(v, w)) {
      if (n == 0) simplex.addPoint(w, wa, wb);
      break;
    }
    if (simplex.checkRepeat(w, bound.repeatSq()) || (n > 0 && simplex.contains(w))) break;
    simplex.addPoint(w, wa, wb);
    if (!simplex.closest(v)) return false;
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) break;
    w = s(-v, &wa, &wb);
    bound.see(wa, wb);
    if (bound.stalled(v.lengthSq())) {
      inside = bound.stalledInside(v, w);
      break;
    }
    if (++n >= kGjkMaxPoints) break;
  }
  if (inside || v.lengthSq() < bound.overlapSq) {
    if (!out) return true;
    ZeCollisionEpa epa;
    bool success = epa.init(&m, &simplex);
    ZeVector3 pv;
    ZeTriangle ta, tb;
    bool face = epa.computePenetration(pv, &ta, &tb);
    f32 depth = pv.length();
    ZeVector3 normal = ZeGeomMath::normalizeOrKeep(pv);
    ZeVector3 point;
    if (face) {
      ZeContact onA;
      ZeGeom::closestTriangleTriangle(ta, tb, &onA, nullptr);
      point = onA.point;
    } else {
      ZeContact onA, onB;
      closestPoints(pv, ZeVector3(), gjk, a, b, &onA, &onB);
      point = onB.point;
    }
    out->point = point;
    out->normal = normal;
    out->distance = -depth;
    out->time = 0;
    out->hit = success;
    return success;
  }
  if (!out) return false;
  ZeVector3 pa, pb;
  simplex.computeClosestPoints(pa, pb, nullptr, nullptr);
  writeSeparated(out, pa, pb);
  return false;
}

bool ZeCollisionGjk::linearCast(const ZeMatrix& m1, const ZeMatrix& m2, const ZeGeomConvex* x,
                                const ZeGeomConvex* y, ZeContact* outX, ZeContact* outY) {
  ZeVector3 r = ZeGeomMath::row(m1, 3) - ZeGeomMath::row(m2, 3);
  ZeMatrix rotX = m2, rotY = m1;
  rotX.m[3] = {0, 0, 0, 1};
  rotY.m[3] = {0, 0, 0, 1};
  ZeGeomMinkowskiDiff m;
  m.setConvexA(rotX, mutableShape(x));
  m.setConvexB(rotY, mutableShape(y));
  GjkSupport s{m};
  ZeGjkSimplex simplex;
  const GjkBounds bound(m.getSize());
  const f32 hitSq = kCastHitSq * bound.unitSq;
  if (r.lengthSq() <= ZeGeomTol::kDegenerateSq) r = {1, 0, 0};
  f32 lambda = 0;
  ZeVector3 at, n;
  ZeVector3 v = at - s(r);
  ZeVector3 p = s(v);
  ZeVector3 w = at - p;
  bool hit = true;
  for (u32 count = 0; count < kCastMaxPoints;) {
    if (v.lengthSq() <= hitSq) break;
    if (v.dot(w) > 0) {
      if (v.dot(r) >= 0) {
        hit = false;
        break;
      }
      lambda -= v.dot(w) / v.dot(r);
      at = r * lambda;
      simplex.reset();
      w = at - p;
      if (lambda > 1) {
        hit = false;
        break;
      }
      n = v;
    }
    if (simplex.checkRepeat(w, bound.repeatSq())) break;
    simplex.addPoint(w, at, p);
    ++count;
    if (!simplex.closest(v)) {
      hit = false;
      break;
    }
    p = s(v);
    w = at - p;
  }
  if (!hit) return false;
  n = ZeGeomMath::normalizeOrKeep(n);
  if (outX) {
    outX->point = {0, 0, 0};
    outX->normal = n;
    outX->distance = 0;
    outX->time = lambda;
    outX->hit = 1;
  }
  if (outY) {
    outY->point = {0, 0, 0};
    outY->normal = -n;
    outY->distance = 0;
    outY->time = lambda;
    outY->hit = 1;
  }
  return true;
}

bool ZeCollisionGjk::castTranslation(const ZeVector3& t, ZeContact* outX, const ZeGeomConvex* x,
                                     const ZeGeomConvex* y, ZeContact* outY) {
  return linearCast(ZeMatrix(), ZeGeomMath::translation(t), x, y, outX, outY);
}

bool ZeCollisionGjk::castSegment(const ZeSegment& segment, const ZeGeomConvex* c, ZeContact* out) {
  ZeVector3 r = segment.b - segment.a;
  if (r.lengthSq() < ZeGeomTol::kDegenerateSq) return false;
  ZeGjkSimplex simplex;
  auto support = [&](const ZeVector3& d) {
    ZeVector3 p;
    c->getSupportWithMargin(p, d);
    return p - segment.a;
  };
  f32 lambda = 0;
  ZeVector3 at, n;
  ZeVector3 v = -support(r);
  ZeSphere bound;
  c->getBoundingSphere(bound);
  const GjkBounds bounds(bound.radius() + c->getMargin());
  const f32 hitSq = kSegmentCastHitSq * bounds.unitSq;
  const ZeVector3 zero;
  for (u32 count = 0; count < kSegmentCastMaxPoints; ++count) {
    if (v.lengthSq() <= hitSq) break;
    ZeVector3 p = support(v);
    ZeVector3 w = at - p;
    if (v.dot(w) > 0) {
      if (v.dot(r) >= 0) return false;
      lambda -= v.dot(w) / v.dot(r);
      if (lambda > 1) return false;
      at = r * lambda;
      simplex.reset();
      n = v;
      w = at - p;
    }
    if (simplex.checkRepeat(w, bounds.repeatSq())) break;
    simplex.addPoint(w, zero, zero);
    if (!simplex.closest(v)) return false;
  }
  n = ZeGeomMath::normalizeOrKeep(n);
  if (out) {
    out->point = segment.a + r * lambda;
    out->normal = -n;
    out->distance = 0;
    out->time = lambda;
    out->hit = 1;
  }
  return true;
}

bool ZeCollisionGjk::sweepContact(ZeContact* out, const ZeVector3& t, ZeCollisionGjk* gjk, const ZeGeomConvex* a,
                                  const ZeGeomConvex* b) {
  ZeContact first, second;
  bool hit = castTranslation(t, &first, a, b, &second);
  if (!hit || !out) return hit;
  f32 lambda = first.time;
  if (lambda == 0.0f) return computeContact(out, gjk, a, b);
  ZeVector3 normal = first.normal;
  closestPoints(ZeVector3(), t * lambda, gjk, a, b, &first, &second);
  out->point = first.point;
  out->normal = normal;
  out->distance = 0;
  out->time = lambda;
  out->hit = 1;
  return true;
}

bool ZeCollisionGjk::closestPoints(const ZeVector3& shiftB, const ZeVector3& shiftA, ZeCollisionGjk* gjk,
                                   const ZeGeomConvex* a, const ZeGeomConvex* b, ZeContact* outA, ZeContact* outB) {
  ZeGeomMinkowskiDiff m;
  m.setConvexA(ZeGeomMath::translation(shiftA), mutableShape(a));
  m.setConvexB(ZeGeomMath::translation(shiftB), mutableShape(b));
  GjkSupport s{m};
  ZeGjkSimplex& simplex = gjk->mSimplex;
  GjkBounds bound(m.getSize());
  ZeVector3 wa, wb;
  ZeVector3 v = s((sphereCentre(a) + sphereCentre(b)) * 0.5f, &wa, &wb);
  bound.see(wa, wb);
  simplex.reset();
  ZeVector3 w = s(-v, &wa, &wb);
  bound.see(wa, wb);
  for (u32 n = 0; n < kGjkMaxPoints; ++n) {
    if (bound.converged(v, w)) {
      // Converged at once: the first support point is the answer, as in the
      // contact query; an empty simplex would put both points at the origin.
      if (n == 0) simplex.addPoint(w, wa, wb);
      break;
    }
    if (n > 0 && simplex.contains(w)) break;
    simplex.addPoint(w, wa, wb);
    if (!simplex.closest(v)) return false;
    w = s(-v, &wa, &wb);
    bound.see(wa, wb);
  }
  if (!outA && !outB) return false;
  ZeVector3 pa, pb;
  simplex.computeClosestPoints(pa, pb, nullptr, nullptr);
  writeSeparated(outA, pa, pb);
  writeSeparated(outB, pb, pa);
  return false;
}
