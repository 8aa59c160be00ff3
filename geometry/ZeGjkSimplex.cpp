// The GJK simplex solver and the closest points of its witness hulls.
#include "geometry/ZeGjkSimplex.h"

#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

void ZeGjkSubResult::reset() {
  for (int i = 0; i < 4; ++i) {
    mBary[i] = 0;
    mUsed[i] = false;
  }
  mDegenerate = false;
}

void ZeGjkSimplex::reset() {
  mCount = 0;
  // A far-off value that no real support point matches, so contains() and checkRepeat() can't
  // report a repeat before the first point is added.
  mLastPoint = {FLT_MAX, FLT_MAX, FLT_MAX};
  mClosestValid = false;
  mNeedsUpdate = true;
  mFlag = false;
  mResult.reset();
  mRepeatCount = 0;
}

bool ZeGjkSimplex::contains(const ZeVector3& w) const {
  for (u32 i = 0; i < mCount; ++i)
    if (mPoints[i] == w) return true;
  // The last added point is compared as well, because reduce() may already have dropped it from
  // the arrays; meeting it again means the search makes no progress.
  return mLastPoint == w;
}

bool ZeGjkSimplex::checkRepeat(const ZeVector3& w, f32 nearSq) {
  // The count grows only on consecutive near hits; one far point sets it back to 0.
  if ((w - mLastPoint).lengthSq() < nearSq) return ++mRepeatCount >= 2;
  mRepeatCount = 0;
  return false;
}

void ZeGjkSimplex::addPoint(const ZeVector3& w, const ZeVector3& a, const ZeVector3& b) {
  if (mCount >= kMaxPoints) return;
  mPoints[mCount] = w;
  mPointsA[mCount] = a;
  mPointsB[mCount] = b;
  ++mCount;
  mLastPoint = w;
  mNeedsUpdate = true;
}

// Fills the gap with the last point, so the order of points isn't kept. The three arrays must move
// together, since index i ties a Minkowski point to its witness pair.
void ZeGjkSimplex::removePoint(u32 i) {
  --mCount;
  mPoints[i] = mPoints[mCount];
  mPointsA[i] = mPointsA[mCount];
  mPointsB[i] = mPointsB[mCount];
}

// Must run from the highest index down, so that the point moved into a gap has already been
// judged. With points 1 and 3 used, removing 2 moves point 3 to index 2, and removing 0 then moves
// it to index 0, leaving 3 and 1. The flags and weights in mResult keep the old numbering.
void ZeGjkSimplex::reduce(const bool used[4]) {
  if (mCount >= 4 && !used[3]) removePoint(3);
  if (mCount >= 3 && !used[2]) removePoint(2);
  if (mCount >= 2 && !used[1]) removePoint(1);
  if (mCount >= 1 && !used[0]) removePoint(0);
}

bool ZeGjkSimplex::isValid(const ZeGjkSubResult& r) {
  // Weights of unused points are 0 and pass. A NaN weight fails the comparison, so a broken solve
  // is reported as invalid.
  return r.mBary[0] >= 0 && r.mBary[1] >= 0 && r.mBary[2] >= 0 && r.mBary[3] >= 0;
}

bool ZeGjkSimplex::closest(ZeVector3& v) {
  // Until addPoint() marks the simplex as changed, further calls return the stored answer without
  // solving again.
  if (!mNeedsUpdate) {
    v = mClosest;
    return mClosestValid;
  }
  mNeedsUpdate = false;
  mResult.reset();
  switch (mCount) {
    case 1:
      mClosest = mPoints[0];
      mResult.mUsed[0] = true;
      mResult.mBary[0] = 1;
      mClosestValid = true;
      break;
    case 2:
      closestSegment(mPoints[0], mPoints[1], mResult);
      mClosest = mResult.mClosest;
      // Drops the points that don't support the nearest point, making room for the next
      // addPoint().
      reduce(mResult.mUsed);
      mClosestValid = isValid(mResult);
      break;
    case 3:
      closestTriangle(mPoints[0], mPoints[1], mPoints[2], mResult);
      mClosest = mResult.mClosest;
      reduce(mResult.mUsed);
      mClosestValid = isValid(mResult);
      break;
    case 4:
      if (closestTetrahedron(mPoints[0], mPoints[1], mPoints[2], mPoints[3], mResult)) {
        mClosest = mResult.mClosest;
        reduce(mResult.mUsed);
        mClosestValid = isValid(mResult);
      } else if (mResult.mDegenerate) {
        mClosestValid = false;
      } else {
        mClosestValid = true;
        mClosest = {0, 0, 0};
      }
      break;
    default:
      mClosestValid = false;
      return false;
  }
  v = mClosest;
  return mClosestValid;
}

// The nearest-point solves run in double precision: their products of
// squared lengths cancel in single precision on long thin simplices far from
// the world origin, where the search then cycles or takes a point well off
// the hull for its nearest.
void ZeGjkSimplex::closestSegment(const ZeVector3& fa, const ZeVector3& fb, ZeGjkSubResult& out) {
  using ZeGeomMath::Vec3d;
  const Vec3d a(fa), b(fb);
  const Vec3d e = b - a;
  const double t = e.dot(-a);
  const double ee = e.dot(e);
  // Coincident ends give t = 0 and end here, so the division by ee below never sees 0. The flags
  // are only set, not cleared, in this function, so out must arrive reset.
  if (t <= 0) {
    out.mClosest = fa;
    out.mUsed[0] = true;
    out.mBary[0] = 1;
    out.mBary[1] = 0;
  } else if (t >= ee) {
    out.mClosest = fb;
    out.mUsed[1] = true;
    out.mBary[0] = 0;
    out.mBary[1] = 1;
  } else {
    // For a = (-1, 1, 0) and b = (3, 1, 0), t is 4 and ee is 16, so s is 0.25 and the nearest
    // point is (0, 1, 0).
    const double s = t / ee;
    out.mClosest = (a + e * s).toFloat();
    out.mUsed[0] = out.mUsed[1] = true;
    out.mBary[0] = f32(std::max(1 - s, 0.0));
    out.mBary[1] = f32(std::min(s, 1.0));
  }
  out.mBary[2] = out.mBary[3] = 0;
}

void ZeGjkSimplex::closestTriangle(const ZeVector3& fa, const ZeVector3& fb, const ZeVector3& fc,
                                   ZeGjkSubResult& out) {
  using ZeGeomMath::Vec3d;
  // Regions are tried as corners and edges first; the face is what remains once all of them are
  // ruled out. Each exit marks just the corners that carry weight.
  for (bool& u : out.mUsed) u = false;
  out.mBary[3] = 0;
  auto set = [&](const Vec3d& p, double wa, double wb, double wc) {
    out.mClosest = p.toFloat();
    out.mBary[0] = f32(wa);
    out.mBary[1] = f32(wb);
    out.mBary[2] = f32(wc);
  };
  const Vec3d a(fa), b(fb), c(fc);
  const Vec3d ab = b - a, ac = c - a, ao = -a;
  const double d1 = ab.dot(ao), d2 = ac.dot(ao);
  // The origin lies behind A along both edges, so A itself is nearest.
  if (d1 <= 0 && d2 <= 0) {
    set(a, 1, 0, 0);
    out.mUsed[0] = true;
    return;
  }
  const Vec3d bo = -b;
  const double d3 = ab.dot(bo), d4 = ac.dot(bo);
  if (d3 >= 0 && d4 <= d3) {
    set(b, 0, 1, 0);
    out.mUsed[1] = true;
    return;
  }
  // vc is C's unscaled weight. When it isn't positive, the origin projects onto or beyond edge AB;
  // the signs of d1 and d3 then confirm that it falls between A and B. vb and va serve the other
  // two edges in the same way.
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const double s = d1 / (d1 - d3);
    set(a + ab * s, 1 - s, s, 0);
    out.mUsed[0] = out.mUsed[1] = true;
    return;
  }
  const Vec3d co = -c;
  const double d5 = ab.dot(co), d6 = ac.dot(co);
  if (d6 >= 0 && d5 <= d6) {
    set(c, 0, 0, 1);
    out.mUsed[2] = true;
    return;
  }
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const double s = d2 / (d2 - d6);
    set(a + ac * s, 1 - s, 0, s);
    out.mUsed[0] = out.mUsed[2] = true;
    return;
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    const double s = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    set(b + (c - b) * s, 0, 1 - s, s);
    out.mUsed[1] = out.mUsed[2] = true;
    return;
  }
  // The three unscaled weights are divided by their sum, so that the final weights add up to 1.
  const double k = 1 / (va + vb + vc);
  const double v = vb * k, w = vc * k;
  set(a + ab * v + ac * w, 1 - v - w, v, w);
  out.mUsed[0] = out.mUsed[1] = out.mUsed[2] = true;
}

bool ZeGjkSimplex::isOutsidePlane(const ZeVector3& fa, const ZeVector3& fb, const ZeVector3& fc,
                                  const ZeVector3& fd) {
  using ZeGeomMath::Vec3d;
  const Vec3d a(fa);
  const Vec3d n = (Vec3d(fb) - a).cross(Vec3d(fc) - a);
  // Compares the sides of the origin and of D, so the winding of A, B and C doesn't matter. On the
  // plane z = 1 with D at z = 3 the two factors have opposite signs and the result is true; an
  // origin on the plane gives false.
  return n.dot(-a) * n.dot(Vec3d(fd) - a) < 0;
}

bool ZeGjkSimplex::closestTetrahedron(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c,
                                      const ZeVector3& d, ZeGjkSubResult& out) {
  // If no face has the origin on its outer side, the loop searches nothing and these values stand:
  // the nearest point is the origin and all four points are kept.
  out.mClosest = {0, 0, 0};
  for (bool& u : out.mUsed) u = true;
  const ZeVector3* faces[4][3] = {{&a, &b, &c}, {&a, &c, &d}, {&a, &d, &b}, {&b, &d, &c}};
  // The entries run parallel to faces: each is the corner that its face leaves out. The rows of
  // map give the same corners as indices into the tetrahedron.
  const ZeVector3* opposite[4] = {&d, &b, &c, &a};
  const int map[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
  // D within 2^-23 of the plane through A, B and C: the tetrahedron is flat
  // and cannot enclose the origin, so every face is searched instead.
  ZePlane plane;
  ZePlane::setPoints(a, b, c, plane);
  bool flat = std::fabs(plane.distance(d)) < ZeGeomTol::kShortLength;
  f32 best = FLT_MAX;
  for (int f = 0; f < 4; ++f) {
    if (!flat && !isOutsidePlane(*faces[f][0], *faces[f][1], *faces[f][2], *opposite[f])) continue;
    ZeGjkSubResult sub;
    closestTriangle(*faces[f][0], *faces[f][1], *faces[f][2], sub);
    f32 distSq = sub.mClosest.lengthSq();
    if (distSq < best) {
      best = distSq;
      out.mClosest = sub.mClosest;
      // The previous best face may have marked a corner that this one lacks, so all four entries
      // are cleared first.
      for (int k = 0; k < 4; ++k) {
        out.mUsed[k] = false;
        out.mBary[k] = 0;
      }
      for (int k = 0; k < 3; ++k) {
        // For the last face, weights 0, 1 and 2 go to corners 1, 3 and 2.
        out.mUsed[map[f][k]] = sub.mUsed[k];
        out.mBary[map[f][k]] = sub.mBary[k];
      }
    }
  }
  return true;
}

// Solves afresh between the two witness hulls of the points still held, and doesn't use the stored
// weights, whose numbering reduce() may have made stale.
void ZeGjkSimplex::computeClosestPoints(ZeVector3& pA, ZeVector3& pB, ZeVector3* d, ZeVector3* e) const {
  const ZeVector3* p = mPointsA;
  const ZeVector3* q = mPointsB;
  switch (mCount) {
    case 0:
      pA = pB = {0, 0, 0};
      break;
    case 1:
      pA = p[0];
      pB = q[0];
      break;
    case 2: {
      ZeSegment sp(p[0], p[1]), sq(q[0], q[1]);
      // Two different Minkowski points may share one witness on a shape, which leaves that side a
      // point without a direction; the branches below treat it as such.
      bool pDegenerate = (p[1] - p[0]).lengthSq() < ZeGeomTol::kShortLength;
      bool qDegenerate = (q[1] - q[0]).lengthSq() < ZeGeomTol::kShortLength;
      f32 s = 0, t = 0;
      if (pDegenerate && qDegenerate) {
        pA = p[0];
        pB = q[1];
      } else if (pDegenerate) {
        pA = p[0];
        ZeGeom::distSqPointSegment(sq, p[0], &t);
        sq.pointAtDistance(pB, t);
      } else if (qDegenerate) {
        ZeGeom::distSqPointSegment(sp, q[0], &s);
        sp.pointAtDistance(pA, s);
        pB = q[0];
      } else {
        ZeGeom::distSqSegmentSegment(sp, sq, &s, &t);
        sp.pointAtDistance(pA, s);
        sq.pointAtDistance(pB, t);
      }
      break;
    }
    case 3: {
      ZeContact ra, rb;
      ZeGeom::closestTriangleTriangle({p[0], p[1], p[2]}, {q[0], q[1], q[2]}, &ra, &rb);
      pA = ra.point;
      pB = rb.point;
      break;
    }
    default: {
      // Four faces on each side make 16 triangle pairs. The strict comparison keeps the first of
      // equally near pairs.
      static const int kFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
      f32 best = FLT_MAX;
      for (const auto& fq : kFaces) {
        for (const auto& fp : kFaces) {
          ZeContact ra, rb;
          ZeGeom::closestTriangleTriangle({p[fp[0]], p[fp[1]], p[fp[2]]}, {q[fq[0]], q[fq[1]], q[fq[2]]}, &ra, &rb);
          if (ra.distance < best) {
            best = ra.distance;
            pA = ra.point;
            pB = rb.point;
          }
        }
      }
      break;
    }
  }
  if (d) *d = pB - pA;
  if (e) *e = pA - pB;
}
