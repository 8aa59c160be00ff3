// Segment tests: point and segment distances and the contacts of a segment
// against planes, boxes, triangles, spheres and capsules.
#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

namespace ZeGeom {

// Measures and tests segments against points, segments, planes, boxes, triangles, spheres and
// capsules, with a few overlap tests for spheres. distSqPointSegment and distSqSegmentSegment
// report positions as lengths from a segment's start, and the second uses the first to solve a
// pair again once it is clamped to an end. Box and capsule contacts hand part of their work to the
// ray casts, and the oriented box goes through the axis-aligned test in its own frame. Times and
// records are optional outputs that may be null.
bool testSpherePoint(const ZeSphere& sphere, const ZeVector3& p) {
  return (p - sphere.c).lengthSq() <= sphere.radius() * sphere.radius();
}

// Compares squares to avoid a root; spheres that just touch count as overlapping.
bool testSphereSphere(const ZeSphere& a, const ZeSphere& b) {
  f32 r = a.radius() + b.radius();
  return r * r >= (b.c - a.c).lengthSq();
}

bool testSphereCapsule(const ZeSphere& sphere, const ZeCapsule& capsule) {
  return testCapsuleSphere(capsule, sphere);
}

// Without along, the nearest part is picked from dot products with no root taken, and a
// zero-length segment leaves through f <= 0 before the division. With along, the position is
// clamped to the segment. For (0, 0, 0) to (10, 0, 0) and p = (13, 4, 0), both give 25, and along
// is 10.
f32 distSqPointSegment(const ZeSegment& segment, const ZeVector3& p, f32* along) {
  ZeVector3 d = segment.b - segment.a, w = p - segment.a;
  if (!along) {
    f32 f = w.dot(d);
    if (f <= 0) return w.lengthSq();
    f32 lenSq = d.lengthSq();
    if (lenSq <= f) return (p - segment.b).lengthSq();
    // For a point near the carrier line the difference cancels and can round
    // below zero; a squared distance never is.
    return std::max(0.0f, w.lengthSq() - f * f / lenSq);
  }
  f32 lenSq = d.lengthSq();
  if (lenSq < kDegenerateSq) {  // a degenerate segment is its start point
    *along = 0;
    return w.lengthSq();
  }
  f32 len = std::sqrt(lenSq);
  ZeVector3 u = d * (1.0f / len);
  f32 k = w.dot(u);
  if (k < 0) k = 0;
  else if (k >= len) k = len;
  *along = k;
  return (w - u * k).lengthSq();
}

namespace {

// Double-precision vectors for the carrier-line solve of two segments: with
// 1 - N² near the parallel bound, float rounding of N² and of the numerators
// is as large as the quantities themselves.
struct Dir64 {
  double x, y, z;
  explicit Dir64(const ZeVector3& v) : x(v.x), y(v.y), z(v.z) {}
  Dir64(double a, double b, double c) : x(a), y(b), z(c) {}
  double dot(const Dir64& o) const { return x * o.x + y * o.y + z * o.z; }
  // Divides without a zero check; distSqSegmentSegment calls it only after ruling out degenerate
  // segments.
  Dir64 unit() const {
    double len = std::sqrt(dot(*this));
    return {x / len, y / len, z / len};
  }
};

// Projects both segments on u1 and compares the intervals, after turning segment 2 round if it
// runs the other way. With segment 1 over 0 to 10 and segment 2 over 4 to 6, the third case gives
// s = 4 and t = 0; if it was turned, t becomes 2 - 0 = 2, its real end b.
f32 distSqSegmentsParallel(const ZeSegment& s1, const ZeSegment& s2, f32 len1, f32 len2, const ZeVector3& u1,
                           f32 n, f32& s, f32& t) {
  bool flipped = n < 0;
  ZeSegment h = flipped ? ZeSegment(s2.b, s2.a) : s2;
  f32 pa = s1.a.dot(u1), pb = s1.b.dot(u1), h0 = h.a.dot(u1), h1 = h.b.dot(u1);
  f32 dist;
  if (h0 <= pa && pa <= h1) {
    dist = distSqPointSegment(h, s1.a, &t);
    s = 0;
  } else if (h0 <= pb && pb <= h1) {
    dist = distSqPointSegment(h, s1.b, &t);
    s = len1;
  } else if (pa <= h0 && h1 <= pb) {
    dist = distSqPointSegment(s1, h.a, &s);
    t = 0;
  } else if (pa > h1) {
    dist = (s1.a - h.b).lengthSq();
    t = len2;
    s = 0;
  } else {
    dist = (s1.b - h.a).lengthSq();
    t = 0;
    s = len1;
  }
  if (flipped) t = len2 - t;
  return dist;
}

// Segments within the parallel bound are not quite parallel: over a long
// overlap the end chosen by the projections can stand far off the nearest
// pair. The other ends and a crossing of the interiors replace the choice
// when clearly nearer.
f32 refineNearlyParallel(const ZeSegment& s1, const ZeSegment& s2, f32 len1, f32 len2, f32 dist, f32& s, f32& t,
                         bool interior, f32 si, f32 ti) {
  // A candidate must be more than 0.1% nearer in squared distance, so rounding alone does not move
  // the chosen pair.
  auto consider = [&](f32 d, f32 sc, f32 tc) {
    if (d < dist * (1 - 1e-3f)) {
      dist = d;
      s = sc;
      t = tc;
    }
  };
  f32 along = 0;
  f32 d = distSqPointSegment(s2, s1.a, &along);
  consider(d, 0, along);
  d = distSqPointSegment(s2, s1.b, &along);
  consider(d, len1, along);
  d = distSqPointSegment(s1, s2.a, &along);
  consider(d, along, 0);
  d = distSqPointSegment(s1, s2.b, &along);
  consider(d, along, len2);
  if (interior) {
    ZeVector3 p, q;
    s1.pointAtDistance(p, si);
    s2.pointAtDistance(q, ti);
    consider((p - q).lengthSq(), si, ti);
  }
  return dist;
}

// The segment-2 side of a clamped end of segment 1: end e of segment 1
// against segment 2, or the nearer end of segment 2 against segment 1.
f32 distSqClampedEnd(const ZeSegment& s1, const ZeSegment& s2, const ZeVector3& e, f32 len2, f32& s, f32& t) {
  ZeVector3 d2 = s2.b - s2.a;
  // f is where e falls along segment 2, as a fraction. Past an end, that end is measured against
  // segment 1 and s is found anew; in between, s keeps the clamped value the caller set before the
  // call.
  f32 f = d2.dot(e - s2.a) / d2.lengthSq();
  if (f > 1) {
    t = len2;
    return distSqPointSegment(s1, s2.b, &s);
  }
  if (f < 0) {
    t = 0;
    return distSqPointSegment(s1, s2.a, &s);
  }
  return distSqPointSegment(s2, e, &t);
}

}  // namespace

f32 distSqSegmentSegment(const ZeSegment& s1, const ZeSegment& s2, f32* sOut, f32* tOut) {
  f32 s = 0, t = 0, dist;
  ZeVector3 d1 = s1.b - s1.a, d2 = s2.b - s2.a;
  f32 len1Sq = d1.lengthSq(), len2Sq = d2.lengthSq();
  if (len1Sq < kDegenerateSq || len2Sq < kDegenerateSq) {
    // A degenerate segment is its start point.
    if (len1Sq < kDegenerateSq && len2Sq < kDegenerateSq) dist = (s1.a - s2.a).lengthSq();
    else if (len1Sq < kDegenerateSq) dist = distSqPointSegment(s2, s1.a, &t);
    else dist = distSqPointSegment(s1, s2.a, &s);
  } else {
    f32 len1 = std::sqrt(len1Sq), len2 = std::sqrt(len2Sq);
    ZeVector3 u1 = d1 * (1.0f / len1), u2 = d2 * (1.0f / len2);
    const Dir64 v1 = Dir64(d1).unit(), v2 = Dir64(d2).unit();
    const Dir64 w0(f64(s1.a.x) - s2.a.x, f64(s1.a.y) - s2.a.y, f64(s1.a.z) - s2.a.z);
    // n is the cosine between the lines and den the squared sine. For (0, 0, 0) to (10, 0, 0) and
    // (12, -5, 3) to (12, 5, 3), n = 0, s = 12 and t = 5. s is cut to 10, f is 0.5, and the result
    // is 4 + 9 = 13 with t still 5.
    const f64 n = v1.dot(v2), den = 1 - n * n, w0u1 = w0.dot(v1), w0u2 = w0.dot(v2);
    // The carrier lines' nearest pair, defined while the lines are not exactly parallel.
    const f64 sLine = den > 0 ? (n * w0u2 - w0u1) / den : 0, tLine = den > 0 ? (w0u2 - n * w0u1) / den : 0;
    if (den <= kDegenerateSq) {
      dist = distSqSegmentsParallel(s1, s2, len1, len2, u1, f32(n), s, t);
      const bool interior = den > 0 && sLine >= 0 && sLine <= len1 && tLine >= 0 && tLine <= len2;
      dist = refineNearlyParallel(s1, s2, len1, len2, dist, s, t, interior, f32(sLine), f32(tLine));
    } else {
      s = f32(sLine);
      t = f32(tLine);
      bool computed = true;
      if (s > len1) {
        s = len1;
        dist = distSqClampedEnd(s1, s2, s1.b, len2, s, t);
      } else if (s < 0) {
        s = 0;
        dist = distSqClampedEnd(s1, s2, s1.a, len2, s, t);
      } else {
        computed = false;
        dist = 0;
      }
      // A clamped s has already brought t into range, so this changes only pairs whose s was
      // inside segment 1.
      if (t > len2) {
        t = len2;
        dist = distSqPointSegment(s1, s2.b, &s);
        computed = true;
      } else if (t < 0) {
        t = 0;
        dist = distSqPointSegment(s1, s2.a, &s);
        computed = true;
      }
      if (!computed) dist = ((s1.a + u1 * s) - (s2.a + u2 * t)).lengthSq();
    }
  }
  if (sOut) *sOut = s;
  if (tOut) *tOut = t;
  return dist;
}

bool contactSegmentPlane(const ZeSegment& segment, const ZePlane& plane, f32* time, ZeContact* rec) {
  ZeVector3 d = segment.b - segment.a;
  f32 len = d.length();
  // A degenerate segment has no direction: it is a point, parallel to everything.
  ZeVector3 u = d.lengthSq() < kDegenerateSq ? ZeVector3() : d * (1.0f / len);
  f32 sa = plane.distance(segment.a);
  bool result;
  ZeVector3 point;
  f32 distance, t = 0;
  // Also taken by a degenerate segment, whose u is zero. With no crossing to find, start a is
  // projected on the plane, unless it is within 1e-4 and counts as touching.
  if (std::fabs(plane.n.dot(u)) < kTouch) {
    result = std::fabs(sa) < kTouch;
    point = result ? segment.a : segment.a - plane.n * sa;
    distance = result ? 0 : std::fabs(sa);
  } else {
    // f is the crossing as a fraction of the segment. Heights 2 and -6 give -2 / -8 = 0.25, and t
    // = 2 for a length of 8. Heights 2 and 1 give f = 2, so the contact is b's projection at
    // distance 1.
    f32 f = -sa / plane.n.dot(d);
    if (f < 0) {
      result = false;
      point = segment.a - plane.n * sa;
      distance = std::fabs(sa);
    } else if (f > 1) {
      f32 sb = plane.distance(segment.b);
      result = false;
      point = segment.b - plane.n * sb;
      distance = std::fabs(sb);
      t = len;
    } else {
      result = true;
      point = segment.a + d * f;
      distance = 0;
      t = f * len;
    }
  }
  if (time) *time = t;
  // The record is filled for misses too, with hit at 0 either way; the return value is the
  // verdict.
  if (rec) rec->store(point, plane.n, distance, t, 0);
  return result;
}

bool intersectSegmentPlane(const ZeSegment& segment, const ZePlane& plane, f32* time, ZeContact* segRec,
                           ZeContact* planeRec) {
  ZeVector3 d = segment.b - segment.a;
  f32 k = plane.n.dot(d);
  // k is not divided by the length, so a very short segment counts as parallel whatever its
  // direction.
  if (-kParallel < k && k < kParallel) {
    // FLT_MAX marks the parallel case, while other misses leave *time alone.
    // contactSegmentTriangle relies on this difference.
    if (time) *time = FLT_MAX;
    return false;
  }
  f32 f = -plane.distance(segment.a) / k;
  if (f < 0 || f > 1) return false;
  f32 t = f * d.length();
  if (time) *time = t;
  ZeVector3 point;
  segment.pointAtDistance(point, t);
  for (ZeContact* rec : {segRec, planeRec}) {
    if (!rec) continue;
    rec->point = point;
    rec->normal = rec == segRec ? -plane.n : plane.n;
    rec->time = t;
    rec->distance = 0;
  }
  return true;
}

bool contactSegmentAABB(const ZeSegment& segment, const ZeAABB& box, f32* time, ZeContact* segRec,
                        ZeContact* boxRec) {
  const ZeVector3& a = segment.a;
  const ZeVector3& b = segment.b;
  bool aInside = box.getOutcode(a) == 0;
  ZeContact scratch;
  f32 len = (b - a).length();
  // With both ends inside no face is crossed, so the contact is put at b and the distance comes
  // from the closest-point query.
  if (aInside && box.getOutcode(b) == 0) {
    if (time) *time = len;
    closestSegmentAABB(segment, box, &scratch, nullptr);
    ZeVector3 n = ZeGeomMath::normalizeOrKeep(b - a);
    if (segRec) {
      segRec->point = b;
      segRec->normal = n;
      segRec->time = len;
      segRec->distance = scratch.distance;
    }
    if (boxRec) {
      boxRec->point = b;
      boxRec->normal = -n;
      boxRec->time = len;
      boxRec->distance = scratch.distance;
    }
    return true;
  }
  ZeRay ray;
  // A segment that starts inside and ends outside is cast backwards from b, so the ray finds the
  // face where the segment leaves as an entry.
  if (aInside) ray.setFromPoints(b, a);
  else ray.setFromPoints(a, b);
  if (!intersectRayAABB(ray, box, nullptr, &scratch, nullptr)) return false;
  f32 v = scratch.time;
  // The ray is unbounded; a hit past the segment's other end does not count.
  if (len < v) return false;
  // Undoes the backward cast, so the segment's normal points the way it crosses the face: inwards
  // on entering, outwards on leaving.
  ZeVector3 m = aInside ? -scratch.normal : scratch.normal;
  if (segRec) {
    segRec->point = scratch.point;
    segRec->normal = m;
    segRec->time = v;
    segRec->distance = 0;
    segRec->hit = 1;
  }
  if (boxRec) {
    boxRec->point = scratch.point;
    boxRec->normal = -m;
    boxRec->time = 0;
    boxRec->distance = 0;
    boxRec->hit = 1;
  }
  if (time) *time = v;
  return true;
}

namespace {
// Distance, time and hit are left as they are, since a frame with unit axes does not change
// lengths.
void recordToWorld(ZeContact* rec, const ZeMatrix& m) {
  if (!rec) return;
  rec->point = ZeGeomMath::transformPoint(rec->point, m);
  rec->normal = ZeGeomMath::transformDir(rec->normal, m);
}
}  // namespace

bool contactSegmentOBB(const ZeSegment& segment, const ZeOBB& box, f32* time, ZeContact* segRec,
                       ZeContact* boxRec) {
  ZeSegment local(ZeGeomMath::toFramePoint(segment.a, box.m), ZeGeomMath::toFramePoint(segment.b, box.m));
  // A local time keeps the caller's value untouched on a miss.
  f32 t = 0;
  if (!contactSegmentAABB(local, ZeAABB(-box.h, box.h), &t, segRec, boxRec)) return false;
  if (time) *time = t;
  recordToWorld(segRec, box.m);
  recordToWorld(boxRec, box.m);
  return true;
}

bool contactSegmentTriangle(const ZeTriangle& tri, const ZeSegment& segment, ZeContact* rec) {
  ZeContact scratch;
  f32 t = 0;
  ZePlane plane;
  ZePlane::setPoints(tri.p0, tri.p1, tri.p2, plane);
  // The crossing point is then tested against the triangle. The record is written even when the
  // point falls outside it, so only the return value tells a contact.
  if (intersectSegmentPlane(segment, plane, &t, &scratch, nullptr)) {
    bool result = testTrianglePoint(tri, scratch.point);
    if (rec) {
      rec->point = scratch.point;
      rec->normal = -plane.n;
      rec->distance = 0;
      rec->time = t;
      rec->hit = 0;
    }
    return result;
  }
  // t is still 0 when the segment just stops short of the plane, and FLT_MAX only when it is
  // parallel.
  if (t != FLT_MAX) return false;
  // Parallel: only a segment lying in the plane (within 1e-4 either side) can
  // meet the triangle; one above or below it is rejected alike.
  if (std::fabs(plane.distance(segment.a)) > kTouch) return false;
  ZeRay ray;
  ray.setFromPoints(segment.a, segment.b);
  f32 len = (segment.b - segment.a).length();
  f32 best = FLT_MAX;
  bool found = false;
  ZeVector3 point;
  const ZeVector3* edges[3][2] = {{&tri.p0, &tri.p1}, {&tri.p1, &tri.p2}, {&tri.p2, &tri.p0}};
  for (const auto& edge : edges) {
    ZeRay edgeRay;
    edgeRay.setFromPoints(*edge[0], *edge[1]);
    f32 edgeLen = (*edge[1] - *edge[0]).length();
    f32 w = 0, q = 0;
    // In a common plane the nearest pair of two lines is their crossing. It counts only if it lies
    // within both lengths, w on the segment and q on the edge.
    distSqLineLine(ray, edgeRay, &w, &q);
    if (q < best && 0 <= w && w <= len && 0 <= q && q <= edgeLen) {
      best = q;
      point = edgeRay.o + edgeRay.d * q;
      found = true;
    }
  }
  if (rec) {
    if (found) {
      rec->point = point;
      rec->normal = -ray.d;
      rec->distance = 0;
    } else {
      rec->distance = FLT_MAX;
    }
    rec->time = 0;
    rec->hit = found;
  }
  return found;
}

bool contactSegmentSphere(const ZeSegment& segment, const ZeSphere& sphere, f32* time, ZeContact* segRec,
                          ZeContact* sphereRec) {
  const ZeVector3& a = segment.a;
  const ZeVector3& b = segment.b;
  f32 r = sphere.radius();
  bool reversed = false;
  if ((a - sphere.c).lengthSq() <= r * r) {
    if ((b - sphere.c).lengthSq() <= r * r) {
      f32 len = (b - a).length();
      if (time) *time = len;
      // Zero or negative here, as b is inside: radius 5 with b at 3 from the centre gives -2.
      f32 dist = (b - sphere.c).length() - r;
      ZeVector3 n = ZeGeomMath::normalizeOrKeep(b - a);
      if (segRec) {
        segRec->point = b;
        segRec->normal = n;
        segRec->time = len;
        segRec->distance = dist;
      }
      if (sphereRec) {
        sphereRec->point = b;
        sphereRec->normal = -n;
        sphereRec->time = len;
        sphereRec->distance = dist;
      }
      return true;
    }
    reversed = true;
  }
  // The cast must start outside the sphere. When only a is inside, it runs from b, and the exit is
  // found as an entry.
  ZeVector3 o = reversed ? b : a, e = reversed ? a : b;
  ZeRay ray;
  ray.setFromPoints(o, e);
  ZeVector3 oc = sphere.c - o;
  f32 m = ray.d.dot(oc);
  // The start is outside, so a centre behind it rules out a hit.
  if (m < 0) return false;
  f32 q = (oc - ray.d * m).lengthSq();
  if (q > r * r) return false;
  f32 k = r * r - q > kTouch ? std::sqrt(r * r - q) : 0.0f;
  f32 len = (e - o).length();
  f32 t = m - k;
  if (len < t) return false;
  ZeVector3 p = o + ray.d * t;
  // Turns a backward length into one from a. With a at the centre, b at 10 and radius 4, t is 6
  // and the time is 10 - 6 = 4.
  f32 timeFromA = reversed ? len - t : t;
  ZeVector3 n = ZeGeomMath::normalizeOrKeep(p - sphere.c);
  if (segRec) {
    segRec->point = p;
    segRec->normal = -n;
    segRec->time = timeFromA;
    segRec->distance = 0;
  }
  if (sphereRec) {
    sphereRec->point = p;
    sphereRec->normal = n;
    sphereRec->time = timeFromA;
    sphereRec->distance = 0;
  }
  if (time) *time = timeFromA;
  return true;
}

bool contactSegmentCapsule(const ZeSegment& segment, const ZeCapsule& capsule, f32* time, ZeContact* segRec,
                           ZeContact* capsuleRec) {
  const ZeVector3& p0 = capsule.p0;
  const ZeVector3& p1 = capsule.p1;
  f32 r = capsule.r;
  // A capsule without length is a sphere, and normalising its axis would divide by almost 0.
  if ((p0 - p1).lengthSq() < kDegenerateSq)
    return contactSegmentSphere(segment, ZeSphere(p0, r), time, segRec, capsuleRec);
  const ZeVector3& a = segment.a;
  ZeVector3 u = ZeGeomMath::normalizeOrKeep(segment.b - a);
  f32 len = (segment.b - a).length();
  f32 axisLen = (p1 - p0).length();
  ZeVector3 x = (p1 - p0) * (1.0f / axisLen);
  ZeSegment axis(p0, p1);
  // A start inside reports time 0 at once, with the contact at b. The distance is b's own:
  // negative if b is inside too, positive if it is outside.
  if (testCapsulePoint(capsule, a)) {
    if (time) *time = 0;
    f32 dist = std::sqrt(distSqPointSegment(axis, segment.b)) - r;
    if (segRec) {
      segRec->point = segment.b;
      segRec->normal = u;
      segRec->time = 0;
      segRec->distance = dist;
    }
    if (capsuleRec) {
      capsuleRec->point = segment.b;
      capsuleRec->normal = -u;
      capsuleRec->time = 0;
      capsuleRec->distance = dist;
    }
    return true;
  }
  f32 k = x.dot(u);
  ZeVector3 cap;
  f32 q;
  if (1 - std::fabs(k) <= kTouch) {
    if (distSqSegmentSegment(axis, segment) > r * r) return false;
    // Travelling against the axis the segment meets p1's cap first, otherwise p0's. q is that
    // cap's position on the axis.
    cap = k <= 0 ? p1 : p0;
    q = k <= 0 ? axisLen : 0;
  } else {
    ZeVector3 s = p1 - p0, w = a - p0;
    // The same cylinder quadratic as in intersectRayCapsule. Here a is known to be outside, so
    // only the smaller root, the entry, is used.
    f32 g2 = s.lengthSq(), g = s.dot(u), h = g2 - g * g, z = w.dot(s);
    f32 bb = w.dot(u) * g2 - g * z;
    f32 c = (w.lengthSq() - r * r) * g2 - z * z;
    f32 disc = bb * bb - c * h;
    if (disc < 0) return false;
    f32 t = -bb - std::sqrt(disc);
    t = t == 0.0f ? 0.0f : t / h;
    ZeVector3 p = a + u * t;
    q = (p - p0).dot(x);
    // An entry beyond an end of the axis is no capsule point, so that end's sphere is cast against
    // below. The range check on t applies only to the body, because the cap gives its own t.
    if (q <= 0) {
      cap = p0;
      q = 0;
    } else if (q >= axisLen) {
      cap = p1;
      q = axisLen;
    } else {
      if (t < 0 || t > len) return false;
      if (time) *time = t;
      ZeVector3 radial = ZeGeomMath::normalizeOrKeep(p - (p0 + x * q));
      if (segRec) {
        segRec->point = p;
        segRec->normal = -radial;
        segRec->distance = 0;
        segRec->time = t;
        segRec->hit = 1;
      }
      if (capsuleRec) {
        capsuleRec->point = p;
        capsuleRec->normal = radial;
        capsuleRec->distance = 0;
        capsuleRec->time = distAlongCapsuleAxis(capsule, p);
        capsuleRec->hit = 1;
      }
      return true;
    }
  }
  f32 t = 0;
  bool hit = intersectRaySphere(ZeRay(a, u), ZeSphere(cap, r), &t, segRec, capsuleRec);
  // The bounds are strict here, unlike the body's: a cap touched exactly at either end of the
  // segment is not a hit. On a missed cap t stays 0, and time, distance and hit are still written.
  bool result = hit && 0 < t && t < len;
  if (time) *time = t;
  if (segRec) {
    segRec->time = t;
    segRec->distance = 0;
    segRec->hit = result;
  }
  if (capsuleRec) {
    // Replaces the ray length with the cap's position on the capsule axis.
    capsuleRec->time = q;
    capsuleRec->distance = 0;
    capsuleRec->hit = result;
  }
  return result;
}

}  // namespace ZeGeom
