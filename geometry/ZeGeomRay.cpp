// Ray shape and the ray queries: point distance, the segment point nearest a
// ray, and ray casts against planes, spheres, capsules and boxes.
#include "geometry/ZeGeomRay.h"

#include <cmath>
#include <xmmintrin.h>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

// Casts rays with a unit direction against planes, spheres, capsules and boxes, and measures
// points and segments against rays. In the casts the return value tells a hit, while the time and
// the two contact records are optional outputs that may be null. A start inside a sphere, capsule
// or box gives the point where the ray leaves. The capsule cast uses sphere casts for its caps,
// and the oriented box cast moves the ray into the box's frame and reuses the axis-aligned one.
ZE_DTI_DEFINE(ZeGeomRay, ZeGeometry, 0, 0)

namespace ZeGeom {

f32 distSqPointRay(const ZeVector3& p, f32* param, const ZeRay& ray) {
  // Clamped at 0, so a point behind the origin is measured to the origin. For a ray from 0 along
  // +x, p = (-3, 4, 0) gives t = 0 and 9 + 16 = 25.
  f32 t = std::max(0.0f, ray.d.dot(p - ray.o));
  if (param) *param = t;
  return (p - (ray.o + ray.d * t)).lengthSq();
}

// The answer is a length from segment.a, not a fraction. The infinite lines are solved first, then
// a solution off the segment or behind the ray's origin is solved again from the end or the
// origin.
void closestOnSegmentToRay(const ZeRay& ray, const ZeSegment& segment, f32* along) {
  const ZeVector3& a = segment.a;
  const ZeVector3& b = segment.b;
  ZeVector3 d = b - a;
  f32 lenSq = d.lengthSq();
  if (lenSq < kDegenerateSq) {  // a degenerate segment is its start point
    if (along) *along = 0;
    return;
  }
  f32 len = std::sqrt(lenSq);
  ZeVector3 u = d * (1.0f / len);
  f32 k = ray.d.dot(u);
  f32 w;
  // Near-parallel lines have no stable nearest pair, so the end farther along the ray is taken. It
  // is in front of the origin if either end is, and the nearer one if both are behind.
  if (1 - k * k <= kDegenerateSq) {
    w = ray.d.dot(a) > ray.d.dot(b) ? 0.0f : len;
  } else {
    f32 s = 0;
    distSqLineLine(ray, ZeRay(a, u), &s, &w);
    if (w > len) {
      w = len;
      // With this end behind the origin, the origin is the nearest ray point and the segment is
      // searched from there. Otherwise distSqPointRay resets s to at least 0, so the last check
      // below leaves w alone.
      if (ray.d.dot(b - ray.o) < 0)
        distSqPointSegment(segment, ray.o, &w);
      else
        distSqPointRay(b, &s, ray);
    } else if (w < 0) {
      w = 0;
      if (ray.d.dot(a - ray.o) < 0)
        distSqPointSegment(segment, ray.o, &w);
      else
        distSqPointRay(a, &s, ray);
    }
    if (s < 0) distSqPointSegment(segment, ray.o, &w);
  }
  if (along) *along = w;
}

bool intersectRayPlane(const ZeRay& ray, const ZePlane& plane, f32* tOut, ZeContact* rayRec,
                       ZeContact* planeRec) {
  f32 den = plane.n.dot(ray.d);
  // A ray running along the plane is a miss even when it starts on it, and den stays away from 0
  // in the division.
  if (-kParallel < den && den < kParallel) return false;
  f32 t = -plane.distance(ray.o) / den;
  if (t < 0) return false;
  ZeVector3 p = ray.o + ray.d * t;
  if (rayRec) {
    rayRec->point = p;
    rayRec->normal = -plane.n;
    rayRec->time = t;
    rayRec->distance = 0;
  }
  if (planeRec) {
    planeRec->point = p;
    planeRec->normal = plane.n;
    planeRec->distance = 0;
  }
  if (tOut) *tOut = t;
  return true;
}

namespace {

// The shared root of the ray and line sphere casts; far selects the exit root.
void sphereHit(const ZeRay& ray, const ZeSphere& sphere, f32 m, f32 q, bool far, f32& t, ZeVector3& p,
               ZeVector3& n) {
  // m is the centre's projection on the ray and q its squared distance from the line, so h is half
  // the chord. Radius 5, q = 9 and m = 10 give h = 4: entry at 6, exit at 14. When r2 - q is at
  // most 1e-4, both roots collapse to m.
  f32 r2 = sphere.radius() * sphere.radius();
  f32 h = r2 - q > kTouch ? std::sqrt(r2 - q) : 0.0f;
  if (far) h = -h;
  t = m - h;
  p = ray.o + ray.d * m - ZeGeomMath::normalizeOrKeep(ray.d) * h;
  n = ZeGeomMath::normalizeOrKeep(p - sphere.c);
}

}  // namespace

bool intersectRaySphere(const ZeRay& ray, const ZeSphere& sphere, f32* tOut, ZeContact* rayRec,
                        ZeContact* sphereRec) {
  ZeVector3 oc = sphere.c - ray.o;
  f32 m = ray.d.dot(oc);
  f32 r2 = sphere.radius() * sphere.radius();
  bool inside = r2 >= oc.lengthSq();
  f32 q = (oc - ray.d * m).lengthSq();
  // From an origin outside, a centre behind means the ray only moves away.
  if ((m < 0 && !inside) || q > r2) return false;
  f32 t;
  ZeVector3 p, n;
  sphereHit(ray, sphere, m, q, m < 0 || inside, t, p, n);
  if (rayRec) {
    rayRec->point = p;
    rayRec->normal = -n;
    rayRec->time = t;
    rayRec->distance = 0;
  }
  if (sphereRec) {
    sphereRec->point = p;
    sphereRec->normal = n;
    sphereRec->distance = 0;
  }
  if (tOut) *tOut = t;
  return true;
}

bool intersectLineSphere(const ZeRay& line, const ZeSphere& sphere, bool exit, f32* tOut, ZeContact* first,
                         ZeContact* second) {
  ZeRay ray;
  // Normalised here, so line.d need not be unit length. t may come out negative;
  // intersectRayCapsule checks its sign.
  ray.setFromPoints(line.o, line.o + line.d);
  ZeVector3 oc = sphere.c - ray.o;
  f32 m = ray.d.dot(oc);
  f32 q = (oc - ray.d * m).lengthSq();
  if (q > sphere.radius() * sphere.radius()) return false;
  f32 t;
  ZeVector3 p, n;
  sphereHit(ray, sphere, m, q, exit, t, p, n);
  if (first) {
    first->point = p;
    first->normal = n;
    first->time = t;
    first->distance = 0;
  }
  if (second) {
    second->point = p;
    second->normal = -n;
    second->distance = 0;
  }
  if (tOut) *tOut = t;
  return true;
}

bool intersectRayCapsule(const ZeRay& ray, const ZeCapsule& capsule, f32* tOut, ZeContact* rayRec,
                         ZeContact* capsuleRec) {
  const ZeVector3& p0 = capsule.p0;
  const ZeVector3& p1 = capsule.p1;
  f32 r = capsule.r;
  ZeVector3 ab = p1 - p0;
  if (ab.lengthSq() < kDegenerateSq)
    return intersectRaySphere(ray, ZeSphere(p0, r), tOut, rayRec, capsuleRec);
  f32 len = ab.length();
  ZeVector3 a = ab * (1.0f / len);
  f32 k = a.dot(ray.d);
  bool inside = testCapsulePoint(capsule, ray.o);
  // Nearly along the axis the quadratic below would divide by almost 0, and only a cap can be hit.
  // From outside, a ray heading from p0 to p1 enters at p0's cap; from inside it leaves at p1's.
  if (1 - std::fabs(k) <= kTouch) {
    if (distSqLineLine(ray, ZeRay(p0, a), nullptr, nullptr) > r * r) return false;
    bool atP0 = (k > 0) != inside;
    ZeContact scratch;
    f32 t = 0;
    if (!intersectLineSphere(ray, ZeSphere(atP0 ? p0 : p1, r), inside, &t, &scratch, nullptr) || t < 0)
      return false;
    if (rayRec) {
      rayRec->point = scratch.point;
      rayRec->normal = -scratch.normal;
      rayRec->time = t;
    }
    if (capsuleRec) {
      capsuleRec->point = scratch.point;
      capsuleRec->normal = scratch.normal;
      capsuleRec->distance = 0;
      capsuleRec->time = atP0 ? 0 : len;
    }
    if (tOut) *tOut = t;
    return true;
  }
  ZeVector3 w = ray.o - p0;
  f32 abLenSq = ab.lengthSq(), abd = ab.dot(ray.d), wab = w.dot(ab);
  // The infinite cylinder's quadratic with a halved middle term. Axis 0 to (0, 0, 2), r = 1 and a
  // ray from (-5, 0, 1) along +x give qa = 4, qb = -20, qc = 96 and disc = 16, so the roots are 4
  // and 6.
  f32 qa = abLenSq - abd * abd;
  f32 qb = w.dot(ray.d) * abLenSq - wab * abd;
  f32 qc = (w.lengthSq() - r * r) * abLenSq - wab * wab;
  f32 disc = qb * qb - qa * qc;
  if (disc < 0) return false;
  f32 root = std::sqrt(disc);
  f32 num0 = -qb - root, num1 = root - qb;
  f32 t[2] = {num0 == 0.0f ? 0.0f : num0 / qa, num1 == 0.0f ? 0.0f : num1 / qa};
  ZeVector3 p[2];
  f32 s[2];
  bool onCap[2] = {false, false}, capHit[2] = {false, false};
  ZeContact scratch[2];
  bool exit = false;
  for (int i = 0; i < 2; ++i) {
    p[i] = ray.o + ray.d * t[i];
    s[i] = (p[i] - p0).dot(a);
    // Beyond either end the cylinder is not part of the capsule, so the cap sphere replaces this
    // root. If the cap is missed, t[i] keeps the cylinder's value and capHit[i] is false.
    if (s[i] <= 0 || s[i] >= len) {
      onCap[i] = true;
      capHit[i] =
          intersectLineSphere(ray, ZeSphere(s[i] <= 0 ? p0 : p1, r), exit, &t[i], &scratch[i], nullptr);
    }
    // With the first crossing behind the origin, a cap at the second must give its exit root.
    if (t[i] < 0) exit = true;
  }
  int i;
  if (t[0] < 0) {
    if (t[1] < 0) return false;
    i = 1;
  } else {
    i = t[1] >= 0 && t[1] <= t[0] ? 1 : 0;
  }
  if (tOut) *tOut = t[i];
  if (onCap[i]) {
    if (rayRec) {
      rayRec->point = scratch[i].point;
      rayRec->normal = -scratch[i].normal;
      rayRec->time = t[i];
      rayRec->distance = 0;
      rayRec->hit = capHit[i];
    }
    if (capsuleRec) {
      capsuleRec->point = scratch[i].point;
      capsuleRec->normal = scratch[i].normal;
      capsuleRec->distance = 0;
      capsuleRec->time = distAlongCapsuleAxis(capsule, scratch[i].point);
      capsuleRec->hit = capHit[i];
    }
    // The outputs are already filled here even for a missed cap, so callers must go by this result
    // or the hit flag.
    return capHit[i];
  }
  ZeVector3 axisPoint = p0 + a * s[i];
  ZeVector3 n = ZeGeomMath::normalizeOrKeep(p[i] - axisPoint);
  if (rayRec) {
    rayRec->point = p[i];
    rayRec->normal = -n;
    rayRec->time = t[i];
    rayRec->distance = 0;
    rayRec->hit = 1;
  }
  if (capsuleRec) {
    capsuleRec->point = p[i];
    capsuleRec->normal = n;
    capsuleRec->distance = 0;
    capsuleRec->time = distAlongCapsuleAxis(capsule, p[i]);
    capsuleRec->hit = 1;
  }
  return true;
}

bool intersectRayAABB(const ZeRay& ray, const ZeAABB& box, f32* tOut, ZeContact* rayRec, ZeContact* boxRec) {
  // Four lanes per vector (x, y, z, unused), each lane the scalar operation.
  const __m128 lo = _mm_setr_ps(box.min.x, box.min.y, box.min.z, 0);
  const __m128 hi = _mm_setr_ps(box.max.x, box.max.y, box.max.z, 0);
  const __m128 origin = _mm_setr_ps(ray.o.x, ray.o.y, ray.o.z, 0);
  const __m128 vc = _mm_mul_ps(_mm_add_ps(lo, hi), _mm_set1_ps(0.5f));
  const __m128 vh = _mm_sub_ps(hi, vc);
  const __m128 vo = _mm_sub_ps(origin, vc);
  // normalizeOrKeep; a direction of length exactly 1 is kept as it is, which is
  // what the scaling by 1/1 gives.
  const f32 length = ray.d.length();
  __m128 vd = _mm_setr_ps(ray.d.x, ray.d.y, ray.d.z, 0);
  if (!(length < kShortLength) && length != 1.0f) vd = _mm_mul_ps(vd, _mm_set1_ps(1.0f / length));
  // Inside: lo <= o <= hi on every axis (the box's outcode is 0).
  const bool inside =
      (_mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(origin, lo), _mm_cmpgt_ps(origin, hi))) & 7) == 0;
  const __m128 signBit = _mm_set1_ps(-0.0f);
  // On each axis, the outward normal of the face turned towards the ray: -1 where the direction is
  // zero or positive, otherwise +1.
  const __m128 sign = _mm_or_ps(_mm_and_ps(_mm_cmpge_ps(vd, _mm_setzero_ps()), _mm_set1_ps(-1.0f)),
                                _mm_andnot_ps(_mm_cmpge_ps(vd, _mm_setzero_ps()), _mm_set1_ps(1.0f)));
  // k is the distance to the face plane along its axis: the near face from outside, the far one
  // from inside. For a box of -1 to 1 and a ray along +x, x = -5 gives 5 - 1 = 4 and x = 0.25
  // gives -0.25 + 1 = 0.75.
  const __m128 k = _mm_add_ps(_mm_mul_ps(sign, vo), inside ? vh : _mm_xor_ps(vh, signBit));
  const __m128 n = _mm_mul_ps(sign, vd);
  const __m128 t = _mm_div_ps(_mm_xor_ps(k, signBit), n);
  // Each lane checks its crossing on the other two axes: the x lane reads y here and z in hitL.
  const __m128 hitJ = _mm_add_ps(_mm_shuffle_ps(vo, vo, _MM_SHUFFLE(3, 0, 2, 1)),
                                 _mm_mul_ps(_mm_shuffle_ps(vd, vd, _MM_SHUFFLE(3, 0, 2, 1)), t));
  const __m128 hitL = _mm_add_ps(_mm_shuffle_ps(vo, vo, _MM_SHUFFLE(3, 1, 0, 2)),
                                 _mm_mul_ps(_mm_shuffle_ps(vd, vd, _MM_SHUFFLE(3, 1, 0, 2)), t));
  // This mask also drops lanes where a zero direction component made t infinite or NaN.
  const __m128 parallel =
      _mm_and_ps(_mm_cmplt_ps(_mm_set1_ps(-kParallel), n), _mm_cmplt_ps(n, _mm_set1_ps(kParallel)));
  const __m128 behind = _mm_or_ps(_mm_cmplt_ps(t, _mm_setzero_ps()), _mm_cmpge_ps(t, _mm_set1_ps(FLT_MAX)));
  const __m128 outside =
      _mm_or_ps(_mm_cmpgt_ps(_mm_andnot_ps(signBit, hitJ), _mm_shuffle_ps(vh, vh, _MM_SHUFFLE(3, 0, 2, 1))),
                _mm_cmpgt_ps(_mm_andnot_ps(signBit, hitL), _mm_shuffle_ps(vh, vh, _MM_SHUFFLE(3, 1, 0, 2))));
  const __m128 refused =
      _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(k, _mm_setzero_ps()), parallel), _mm_or_ps(behind, outside));
  const int passing = ~_mm_movemask_ps(refused) & 7;
  if (!passing) return false;
  // On a shared edge several lanes pass and the lowest axis wins, x before y before z. The return
  // above is needed because __builtin_ctz is undefined for 0.
  const int i = __builtin_ctz(u32(passing));
  alignas(16) f32 lanes[4];
  _mm_store_ps(lanes, t);
  const f32 tHit = lanes[i];
  _mm_store_ps(lanes, sign);
  const f32 faceSign = lanes[i];
  alignas(16) ZeVector3 o, d, c;
  _mm_store_ps(&o.x, vo);
  _mm_store_ps(&d.x, vd);
  _mm_store_ps(&c.x, vc);
  const ZeVector3 hit = o + d * tHit;
  ZeVector3 faceNormal;
  faceNormal[i] = faceSign;
  // The flip leaves the box record with the outward normal both on entry and on exit.
  const ZeVector3 rayNormal = inside ? faceNormal : -faceNormal;
  const ZeVector3 point = hit + c;
  if (rayRec) {
    rayRec->point = point;
    rayRec->normal = rayNormal;
    rayRec->time = tHit;
    rayRec->distance = 0;
    rayRec->hit = 1;
  }
  if (boxRec) {
    boxRec->point = point;
    boxRec->normal = -rayNormal;
    boxRec->time = 0;
    boxRec->distance = 0;
    boxRec->hit = 1;
  }
  if (tOut) *tOut = tHit;
  return true;
}

bool intersectRayOBB(const ZeRay& ray, const ZeOBB& box, f32* t, ZeContact* rayRec, ZeContact* boxRec) {
  // The frame has unit axes, so lengths survive it: only points and normals are turned back below.
  ZeRay local(ZeGeomMath::toFramePoint(ray.o, box.m), ZeGeomMath::toFrameDir(ray.d, box.m));
  if (!intersectRayAABB(local, ZeAABB(-box.h, box.h), t, rayRec, boxRec)) return false;
  for (ZeContact* rec : {rayRec, boxRec}) {
    if (!rec) continue;
    rec->point = ZeGeomMath::transformPoint(rec->point, box.m);
    rec->normal = ZeGeomMath::transformDir(rec->normal, box.m);
  }
  return true;
}

}  // namespace ZeGeom
