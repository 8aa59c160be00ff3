// Ray shape and the ray queries: point distance, the segment point nearest a
// ray, and ray casts against planes, spheres, capsules and boxes.
#include "geometry/ZeGeomRay.h"

#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

ZE_DTI_DEFINE(ZeGeomRay, ZeGeometry, 0, 0)

namespace ZeGeom {

f32 distSqPointRay(const ZeVector3& p, f32* param, const ZeRay& ray) {
  f32 t = std::max(0.0f, ray.d.dot(p - ray.o));
  if (param) *param = t;
  return (p - (ray.o + ray.d * t)).lengthSq();
}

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
  if (1 - k * k <= kDegenerateSq) {
    w = ray.d.dot(a) > ray.d.dot(b) ? 0.0f : len;
  } else {
    f32 s = 0;
    distSqLineLine(ray, ZeRay(a, u), &s, &w);
    if (w > len) {
      w = len;
      if (ray.d.dot(b - ray.o) < 0) distSqPointSegment(segment, ray.o, &w);
      else distSqPointRay(b, &s, ray);
    } else if (w < 0) {
      w = 0;
      if (ray.d.dot(a - ray.o) < 0) distSqPointSegment(segment, ray.o, &w);
      else distSqPointRay(a, &s, ray);
    }
    if (s < 0) distSqPointSegment(segment, ray.o, &w);
  }
  if (along) *along = w;
}

bool intersectRayPlane(const ZeRay& ray, const ZePlane& plane, f32* tOut, ZeContact* rayRec, ZeContact* planeRec) {
  f32 den = plane.n.dot(ray.d);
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
  if (ab.lengthSq() < kDegenerateSq) return intersectRaySphere(ray, ZeSphere(p0, r), tOut, rayRec, capsuleRec);
  f32 len = ab.length();
  ZeVector3 a = ab * (1.0f / len);
  f32 k = a.dot(ray.d);
  bool inside = testCapsulePoint(capsule, ray.o);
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
    if (s[i] <= 0 || s[i] >= len) {
      onCap[i] = true;
      capHit[i] = intersectLineSphere(ray, ZeSphere(s[i] <= 0 ? p0 : p1, r), exit, &t[i], &scratch[i], nullptr);
    }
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
  ZeVector3 c = (box.min + box.max) * 0.5f, h = box.max - c;
  ZeVector3 o = ray.o - c;
  ZeVector3 d = ZeGeomMath::normalizeOrKeep(ray.d);
  bool inside = box.getOutcode(ray.o) == 0;
  for (int i = 0; i < 3; ++i) {
    f32 sign = d[i] >= 0 ? -1.0f : 1.0f;  // face normal component along axis i
    f32 offset = inside ? h[i] : -h[i];
    f32 k = sign * o[i] + offset;
    if (k < 0) continue;
    f32 n = sign * d[i];
    if (-kParallel < n && n < kParallel) continue;
    f32 t = -k / n;
    if (t < 0 || t >= FLT_MAX) continue;
    ZeVector3 hit = o + d * t;
    int j = (i + 1) % 3, l = (i + 2) % 3;
    if (std::fabs(hit[j]) > h[j] || std::fabs(hit[l]) > h[l]) continue;
    ZeVector3 faceNormal;
    faceNormal[i] = sign;
    ZeVector3 rayNormal = inside ? faceNormal : -faceNormal;
    ZeVector3 point = hit + c;
    if (rayRec) {
      rayRec->point = point;
      rayRec->normal = rayNormal;
      rayRec->time = t;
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
    if (tOut) *tOut = t;
    return true;
  }
  return false;
}

bool intersectRayOBB(const ZeRay& ray, const ZeOBB& box, f32* t, ZeContact* rayRec, ZeContact* boxRec) {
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
