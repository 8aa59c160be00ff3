// Geometry value records: the plain shapes every geometry test reads and
// writes. Each vector takes four floats; the fourth is a radius or unused.
#pragma once

#include <algorithm>
#include <cfloat>
#include <initializer_list>

#include "core/math/ZeVector.h"

// Tolerances shared by every geometry test.
namespace ZeGeomTol {
inline constexpr f32 kShortLength = 1.1920929e-7f;  // 2^-23: shorter vectors stay unnormalised
inline constexpr f32 kDegenerateSq = 9.999999e-9f;  // squared lengths below this are degenerate
inline constexpr f32 kTouch = 1e-4f;                // contacts touch within this
inline constexpr f32 kParallel = 1e-5f;             // plane-crossing parallelism bound
}  // namespace ZeGeomTol

struct ZeSegment;

// Contact record: a point on one shape, the unit normal towards the other,
// the signed separation, a time (length or fraction, per test) and a hit flag.
struct alignas(16) ZeContact {
  ZeVector3 point;
  ZeVector3 normal;
  f32 distance = FLT_MAX;
  f32 time = 0;
  u8 hit = 0;

  // Stores the point and the direction divided by its length as the normal.
  void set(const ZeVector3& p, const ZeVector3& direction);
  // Stores every field at once.
  void store(const ZeVector3& p, const ZeVector3& n, f32 dist, f32 t, u8 h) {
    point = p;
    normal = n;
    distance = dist;
    time = t;
    hit = h;
  }
};

struct alignas(16) ZeSegment {
  ZeVector3 a, b;  // start and end; also a box's minimum and maximum corners

  ZeSegment() = default;
  ZeSegment(const ZeVector3& start, const ZeVector3& end) : a(start), b(end) {}
  // a + (b - a)·x/|b - a|; a segment shorter than the degeneracy bound gives a.
  ZeVector3& pointAtDistance(ZeVector3& out, f32 x) const;
};

struct alignas(16) ZeAABB {
  ZeVector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
  ZeVector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  ZeAABB() = default;
  ZeAABB(const ZeVector3& lo, const ZeVector3& hi) : min(lo), max(hi) {}
  // Region bits: 0x01 x < lo, 0x02 x > hi, 0x04/0x08 for y, 0x10/0x20 for z.
  u32 getOutcode(const ZeVector3& p) const;
  void setFromPoints(const ZeVector3* points, u32 count);
  static const ZeAABB kZero;  // both corners at the origin
};

struct alignas(16) ZeSphere {
  ZeVector3 c;  // centre; the radius is in c.w

  ZeSphere() = default;
  ZeSphere(const ZeVector3& centre, f32 radius) : c(centre.x, centre.y, centre.z, radius) {}
  f32 radius() const { return c.w; }
};

struct alignas(16) ZeRay {
  ZeVector3 o;  // origin
  ZeVector3 d;  // unit direction

  ZeRay() = default;
  ZeRay(const ZeVector3& origin, const ZeVector3& direction) : o(origin), d(direction) {}
  // Origin a, direction (b - a) normalised (kept as is when shorter than 2^-23).
  void setFromPoints(const ZeVector3& a, const ZeVector3& b);
  // The world ray through pixel (x, y) of the viewport rectangle.
  void setFromScreen(s32 x, s32 y, const ZeMatrix& view, const ZeMatrix& projection, s32 left, s32 top,
                     s32 right, s32 bottom);
};

struct alignas(16) ZeCapsule {
  ZeVector3 p0, p1;
  f32 r = 0;

  ZeCapsule() = default;
  ZeCapsule(const ZeVector3& end0, const ZeVector3& end1, f32 radius) : p0(end0), p1(end1), r(radius) {}
  void setSegment(const ZeSegment& s) { p0 = s.a; p1 = s.b; }
};

struct alignas(16) ZeOBB {
  ZeMatrix m;    // rows 0-2 unit axes, row 3 the centre
  ZeVector3 h;   // half extents

  ZeOBB() = default;
  ZeOBB(const ZeVector3& halfExtents, const ZeMatrix& matrix) : m(matrix), h(halfExtents) {}
  void setFromPoints(const ZeVector3* points, u32 count);
};

struct alignas(16) ZeTriangle {
  ZeVector3 p0, p1, p2;

  ZeTriangle() = default;
  ZeTriangle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) : p0(a), p1(b), p2(c) {}
  void set(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) { p0 = a; p1 = b; p2 = c; }
  void copy(const ZeTriangle& t) { *this = t; }
  // (p1 - p0) × (p2 - p0) normalised, unnormalised when shorter than 2^-23.
  ZeVector3& getNormal(ZeVector3& out) const;
};

// The plane n·x + e = 0; n·x + e is the signed distance of x.
struct alignas(16) ZePlane {
  ZeVector3 n;
  f32 e = 0;

  ZePlane() = default;
  ZePlane(const ZeVector3& normal, f32 offset) : n(normal), e(offset) {}
  ZePlane(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2) { setPoints(p0, p1, p2, *this); }
  void setNormalPoint(const ZeVector3& m, const ZeVector3& p);
  static void setPoints(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, ZePlane& out);
  f32 distance(const ZeVector3& x) const { return n.dot(x) + e; }
};

// Base circle (centre, radius in w) and apex (radius 0).
struct alignas(16) ZeCone {
  ZeVector3 base;
  ZeVector3 apex;

  static void set(const ZeVector3& apexPoint, const ZeVector3& baseCentre, ZeCone& out, f32 openingAngle);
};
