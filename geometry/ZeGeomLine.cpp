// Line routines: closest approach of two lines, line against plane, and the
// pick ray through a screen pixel.
#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

namespace ZeGeom {

// Solves lines for their closest approach to each other, for their meeting with a plane, and for
// the ray behind a screen pixel. Lines are an origin plus a direction times a parameter, unbounded
// both ways, so parameters may be negative. The closed forms in distSqLineLine assume unit
// directions, and optional outputs may be null.
f32 distSqLineLine(const ZeRay& a, const ZeRay& b, f32* sOut, f32* tOut) {
  f32 k = a.d.dot(b.d);
  ZeVector3 ab = a.o - b.o;
  f32 q = b.d.dot(ab);
  f32 den = 1 - k * k;
  f32 s, t, dist;
  // For unit directions den is the squared sine between the lines. Near 0 the division would blow
  // up, so a's origin is dropped onto b instead.
  if (den <= kDegenerateSq) {
    s = 0;
    t = q;
    dist = (ab - b.d * q).lengthSq();
  } else {
    f32 g = a.d.dot(b.o - a.o);
    s = (q * k + g) / den;
    t = (g * k + q) / den;
    dist = ((a.o + a.d * s) - (b.o + b.d * t)).lengthSq();
  }
  if (sOut) *sOut = s;
  if (tOut) *tOut = t;
  return dist;
}

bool contactLinePlane(const ZeRay& line, const ZePlane& plane, f32* param, ZeContact* rec) {
  f32 h = plane.distance(line.o), m = line.d.dot(plane.n);
  f32 l = 0, distance = 0;
  ZeVector3 point = line.o;
  bool result = true;
  if (std::fabs(m) >= kTouch) {
    l = -h / m;
    // Only a line running parallel above the plane misses. One parallel on or below it counts as a
    // hit at its own origin. The outputs are filled in either case.
    point = line.o + line.d * l;
  } else if (h > kTouch) {
    point = line.o - plane.n * h;
    distance = std::fabs(h);
    result = false;
  }
  if (param) *param = l;
  if (rec) rec->store(point, plane.n, distance, l, 0);
  return result;
}

bool intersectLinePlane(const ZeRay& line, const ZePlane& plane, f32* param, ZeContact* lineRec,
                        ZeContact* planeRec) {
  f32 m = line.d.dot(plane.n);
  // Unlike contactLinePlane, a parallel line returns here before any output is written.
  if (-kParallel < m && m < kParallel) return false;
  f32 h = plane.distance(line.o);
  // An origin almost on the plane gets exactly 0, because a tiny h over a small m could land far
  // along the line.
  f32 l = std::fabs(h) <= kShortLength ? 0.0f : -h / m;
  if (param) *param = l;
  ZeVector3 point = line.o + line.d * l;
  if (lineRec) {
    lineRec->point = point;
    lineRec->normal = -plane.n;
    lineRec->time = l;
    lineRec->distance = 0;
    lineRec->hit = 1;
  }
  if (planeRec) {
    planeRec->point = point;
    planeRec->normal = plane.n;
    planeRec->distance = 0;
    planeRec->hit = 1;
  }
  return true;
}

}  // namespace ZeGeom

void ZeRay::setFromScreen(s32 x, s32 y, const ZeMatrix& view, const ZeMatrix& projection, s32 left, s32 top,
                          s32 right, s32 bottom) {
  // A zero-width or zero-height viewport has no pixel grid on that axis: take
  // its centre line rather than divide by zero.
  f32 ndcX = right != left ? 2.0f * f32(x - left) / f32(right - left) - 1.0f : 0.0f;
  // Screen y grows downwards, so it is flipped: with top 0 and bottom 100, y = 25 gives 0.5.
  f32 ndcY = bottom != top ? 1.0f - 2.0f * f32(y - top) / f32(bottom - top) : 0.0f;
  ZeVector4 q = ZeGeomMath::transform4({ndcX, ndcY, 0, 1}, ZeGeomMath::inverse(projection));
  ZeVector3 dir{q.x, q.y, q.z};
  // The division comes before normalising because a negative w would reverse the direction.
  if (q.w != 0.0f) dir *= 1.0f / q.w;
  dir = ZeGeomMath::normalizeOrKeep(dir);
  ZeMatrix inv = ZeGeomMath::inverse(view);
  ZeVector3 origin = ZeGeomMath::row(inv, 3);
  if (inv.m[3].w != 0.0f) origin *= 1.0f / inv.m[3].w;
  o = origin;
  // The direction is not normalised again, so it stays unit only if view has no scale.
  d = ZeGeomMath::transformDir(dir, inv);
}
