// Distance routines and GJK/EPA penetration depths checked against exact
// references in double precision (closed forms, separating-axis depths) on
// seeded cases from scale 0.01 to 10,000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "geometry/ZeCollisionEpa.h"
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

// ---- double-precision reference -------------------------------------------

struct D3 {
  double x = 0, y = 0, z = 0;
};
D3 d3(const ZeVector3& v) { return {v.x, v.y, v.z}; }
D3 operator-(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator+(const D3& a, const D3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator*(const D3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

double refPointSegment(const D3& p, const D3& a, const D3& b) {
  D3 d = b - a;
  double l = dot(d, d);
  double t = l > 0 ? std::clamp(dot(p - a, d) / l, 0.0, 1.0) : 0.0;
  D3 q = a + d * t - p;
  return dot(q, q);
}

// The minimum is either between the two interiors (the carrier lines' nearest
// pair, when it lies on both segments) or has an end point on one side.
double refSegmentSegment(const D3& a1, const D3& b1, const D3& a2, const D3& b2) {
  double best = std::min({refPointSegment(a1, a2, b2), refPointSegment(b1, a2, b2), refPointSegment(a2, a1, b1),
                          refPointSegment(b2, a1, b1)});
  D3 d1 = b1 - a1, d2 = b2 - a2, r = a1 - a2;
  double a = dot(d1, d1), e = dot(d2, d2), b = dot(d1, d2), c = dot(d1, r), f = dot(d2, r);
  double den = a * e - b * b;
  if (den > 1e-300 * a * e) {
    double s = (b * f - c * e) / den, t = (a * f - b * c) / den;
    if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
      D3 q = (a1 + d1 * s) - (a2 + d2 * t);
      best = std::min(best, dot(q, q));
    }
  }
  return best;
}

double refPointTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
  D3 n = cross(b - a, c - a);
  double nn = dot(n, n);
  if (nn > 0) {
    double s = dot(p - a, n) / nn;
    D3 q = p - n * s;  // the projection, inside when all three edge functions agree
    if (dot(cross(b - a, q - a), n) >= 0 && dot(cross(c - b, q - b), n) >= 0 && dot(cross(a - c, q - c), n) >= 0)
      return s * s * nn;
  }
  return std::min({refPointSegment(p, a, b), refPointSegment(p, b, c), refPointSegment(p, c, a)});
}

bool refSegmentPiercesTriangle(const D3& p, const D3& q, const D3& a, const D3& b, const D3& c) {
  D3 n = cross(b - a, c - a);
  double sp = dot(p - a, n), sq = dot(q - a, n);
  if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0) || sp == sq) return false;
  D3 x = p + (q - p) * (sp / (sp - sq));
  return dot(cross(b - a, x - a), n) >= 0 && dot(cross(c - b, x - b), n) >= 0 && dot(cross(a - c, x - c), n) >= 0;
}

bool refCrossingWithinEdgeSlack(const D3& p, const D3& q, const D3& a, const D3& b, const D3& c) {
  D3 n = cross(b - a, c - a);
  double sp = dot(p - a, n), sq = dot(q - a, n);
  if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0) || sp == sq) return false;
  D3 x = p + (q - p) * (sp / (sp - sq));
  n = n * (1 / std::sqrt(dot(n, n)));
  auto within = [&](const D3& from, const D3& to) {
    return dot(cross(to - from, x - from), n) >= -1e-4 * std::sqrt(dot(to - from, to - from));
  };
  return within(a, b) && within(b, c) && within(c, a);
}

double refSegmentTriangle(const D3& p, const D3& q, const D3& a, const D3& b, const D3& c) {
  if (refSegmentPiercesTriangle(p, q, a, b, c)) return 0;
  return std::min({refPointTriangle(p, a, b, c), refPointTriangle(q, a, b, c), refSegmentSegment(p, q, a, b),
                   refSegmentSegment(p, q, b, c), refSegmentSegment(p, q, c, a)});
}

double refPointBox(const D3& p, const D3& lo, const D3& hi) {
  D3 q{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  return dot(p - q, p - q);
}

// Squared distance of a segment and a box: the convex function of the
// segment parameter is minimised by golden-section search, then refined.
double refSegmentBox(const D3& a, const D3& b, const D3& lo, const D3& hi) {
  auto f = [&](double t) { return std::sqrt(refPointBox(a + (b - a) * t, lo, hi)); };
  double l = 0, h = 1;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 90; ++i) {
    double m1 = h - g * (h - l), m2 = l + g * (h - l);
    if (f(m1) < f(m2)) h = m2;
    else l = m1;
  }
  double d = std::min({f(0), f(1), f((l + h) / 2)});
  return d * d;
}

// ---- seeded draws (each value in its own variable) -------------------------

struct ExactRng {
  std::mt19937 rng;
  explicit ExactRng(u32 seed) : rng(seed) {}
  f32 uniform(f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(rng); }
  ZeVector3 point(f32 scale) {
    f32 x = uniform(-scale, scale);
    f32 y = uniform(-scale, scale);
    f32 z = uniform(-scale, scale);
    return {x, y, z};
  }
  ZeVector3 unit() {
    for (;;) {
      ZeVector3 p = point(1);
      f32 l = p.lengthSq();
      if (l > 0.01f && l <= 1) return p * (1.0f / std::sqrt(l));
    }
  }
};

const f32 kExactScales[] = {0.01f, 0.3f, 1, 25, 700, 10000};

// Relative and absolute slack of a float routine against the double reference.
void expectNearDist(double ours, double exact, double scale, const char* what, int i) {
  EXPECT_NEAR(ours, exact, 2e-5 * scale + 2e-4 * exact) << what << " case " << i << " scale " << scale;
}

}  // namespace

TEST(ZeGeomExact, PointSegmentDistanceNeverNegative) {
  // |w|² - f²/L² cancels for a point on the segment; here it rounds to -3.8e-6.
  const ZeVector3 a{-1.6595602f, 9.94369698f, 4.40649033f}, b{8.65114594f, -9.99771214f, -7.43751097f};
  const ZeVector3 onAxis = a + (b - a) * 0.30233258f;
  EXPECT_GE(ZeGeom::distSqPointSegment(ZeSegment(a, b), onAxis), 0.0f);
  // A segment starting inside a capsule and ending on its axis: the distance
  // of its end is that of the axis point, -r, never NaN.
  ZeContact seg, cap;
  ASSERT_TRUE(ZeGeom::contactSegmentCapsule(ZeSegment(a + (b - a) * 0.5f, onAxis), ZeCapsule(a, b, 0.5f), nullptr,
                                            &seg, &cap));
  EXPECT_NEAR(seg.distance, -0.5f, 1e-3f);
  EXPECT_NEAR(cap.distance, -0.5f, 1e-3f);

  ExactRng r(7001);
  for (int i = 0; i < 4000; ++i) {
    f32 scale = kExactScales[i % 6];
    ZeVector3 p0 = r.point(scale);
    ZeVector3 p1 = r.point(scale);
    f32 t = r.uniform(0, 1);
    ZeVector3 q = p0 + (p1 - p0) * t;
    ASSERT_GE(ZeGeom::distSqPointSegment(ZeSegment(p0, p1), q), 0.0f) << i;
  }
}

TEST(ZeGeomExact, SegmentSegmentMatchesReference) {
  // Nearly parallel segments that touch: 1 - N² lands just above the parallel bound.
  ZeSegment s1({-8.4306f, 8.6684f, -0.7997f}, {5.8725f, -5.9042f, -4.2727f});
  ZeSegment s2({-2.4386f, 2.5635f, -2.2546f}, {-2.4183f, 2.5428f, -2.2596f});
  double exact = refSegmentSegment(d3(s1.a), d3(s1.b), d3(s2.a), d3(s2.b));
  EXPECT_NEAR(ZeGeom::distSqSegmentSegment(s1, s2), exact, 1e-4);
  EXPECT_NEAR(ZeGeom::distSqSegmentSegment(s2, s1), exact, 1e-4);

  ExactRng r(7002);
  for (int i = 0; i < 30000; ++i) {
    f32 scale = kExactScales[i % 6];
    ZeVector3 a1 = r.point(scale);
    ZeVector3 b1 = r.point(scale);
    ZeVector3 a2 = r.point(scale);
    ZeVector3 b2 = r.point(scale);
    int shape = i / 6 % 3;
    if (shape == 1) {  // nearly parallel: the second segment along the first, slightly turned
      ZeVector3 tilt = r.unit();
      f32 amount = r.uniform(0, 1e-3f);
      f32 from = r.uniform(-0.5f, 1.5f);
      f32 length = r.uniform(0.02f, 1.5f);
      ZeVector3 dir = ZeGeomMath::normalizeOrKeep(b1 - a1 + tilt * ((b1 - a1).length() * amount));
      ZeVector3 lift = r.unit();
      f32 gap = r.uniform(0, 0.01f);
      a2 = a1 + (b1 - a1) * from + lift * (gap * scale);
      b2 = a2 + dir * ((b1 - a1).length() * length);
    } else if (shape == 2) {  // crossing or touching: the second segment through a point of the first
      f32 at = r.uniform(0, 1);
      f32 split = r.uniform(0.05f, 0.95f);
      ZeVector3 x = a1 + (b1 - a1) * at;
      b2 = x + (x - a2) * ((1 - split) / split);
    }
    // Shorter than 1e-4 a segment counts as its start point (the degeneracy bound).
    if ((b1 - a1).length() < 2e-4f || (b2 - a2).length() < 2e-4f) continue;
    ZeSegment seg1(a1, b1), seg2(a2, b2);
    f32 s = 0, t = 0;
    f32 ours = ZeGeom::distSqSegmentSegment(seg1, seg2, &s, &t);
    double ref = refSegmentSegment(d3(a1), d3(b1), d3(a2), d3(b2));
    // Squared distances: compare the distances themselves.
    expectNearDist(std::sqrt(double(ours)), std::sqrt(ref), scale, "segment-segment", i);
    // The reported parameters name points at the reported distance.
    ZeVector3 p, q;
    seg1.pointAtDistance(p, s);
    seg2.pointAtDistance(q, t);
    expectNearDist((p - q).length(), std::sqrt(double(ours)), scale, "segment-segment points", i);
    if (HasFailure()) return;
  }
}

TEST(ZeGeomExact, PointAndSegmentTriangleMatchReference) {
  // An obtuse corner: the point beyond both edges at p0 is nearest to edge 20, not to p0.
  ZeTriangle obtuse({0, 0, 0}, {1, 0, 0}, {-1, 0.1f, 0});
  EXPECT_NEAR(ZeGeom::distSqPointTriangle(obtuse, {-0.5f, -0.5f, 0}), 0.2995f, 1e-4f);
  EXPECT_NEAR(ZeGeom::distSqSegmentTriangle(obtuse, ZeSegment({-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 1})), 0.2995f,
              1e-4f);

  ExactRng r(7003);
  for (int i = 0; i < 30000; ++i) {
    f32 scale = kExactScales[i % 6];
    ZeVector3 p0 = r.point(scale);
    ZeVector3 p1 = r.point(scale);
    ZeVector3 p2 = r.point(scale);
    ZeVector3 x = r.point(scale * 1.5f);
    ZeVector3 y = r.point(scale * 1.5f);
    if (i / 6 % 2) p2 = p0 + (p0 - p1) * r.uniform(0.2f, 3.0f) + r.point(scale * 0.1f);  // obtuse at p0
    ZeTriangle tri(p0, p1, p2);
    D3 a = d3(p0), b = d3(p1), c = d3(p2);
    double refPoint = refPointTriangle(d3(x), a, b, c);
    expectNearDist(std::sqrt(double(ZeGeom::distSqPointTriangle(tri, x))), std::sqrt(refPoint), scale,
                   "point-triangle", i);
    double refSeg = std::sqrt(refSegmentTriangle(d3(x), d3(y), a, b, c));
    double oursSeg = std::sqrt(double(ZeGeom::distSqSegmentTriangle(tri, ZeSegment(x, y))));
    // A crossing point counts as inside up to 1e-4 beyond an edge line.
    if (oursSeg == 0 && refCrossingWithinEdgeSlack(d3(x), d3(y), a, b, c)) continue;
    expectNearDist(oursSeg, refSeg, scale, "segment-triangle", i);
    if (HasFailure()) return;
  }
}

TEST(ZeGeomExact, SegmentBoxMatchesReference) {
  ZeAABB unit({0, 0, 0}, {1, 1, 1});
  f32 along = -1;
  EXPECT_NEAR(ZeGeom::distSqSegmentAABB(ZeSegment({0.2f, 2, 2}, {0.5f, 2, 2}), unit, &along), 2.0f, 1e-5f);

  ExactRng r(7004);
  for (int i = 0; i < 20000; ++i) {
    f32 scale = kExactScales[i % 6];
    ZeVector3 c = r.point(scale);
    f32 hx = r.uniform(0.05f, 1) * scale;
    f32 hy = r.uniform(0.05f, 1) * scale;
    f32 hz = r.uniform(0.05f, 1) * scale;
    ZeVector3 a = r.point(scale * 2.5f);
    ZeVector3 b = r.point(scale * 2.5f);
    if (i / 6 % 2) {  // along one axis
      int axis = int(r.rng() % 3);
      for (int k = 0; k < 3; ++k)
        if (k != axis) b[k] = a[k];
    }
    if ((b - a).length() < 2e-4f) continue;  // a point by the degeneracy bound
    ZeAABB box(c - ZeVector3(hx, hy, hz), c + ZeVector3(hx, hy, hz));
    f32 k = 0;
    f32 ours = ZeGeom::distSqSegmentAABB(ZeSegment(a, b), box, &k);
    double ref = refSegmentBox(d3(a), d3(b), d3(box.min), d3(box.max));
    expectNearDist(std::sqrt(double(ours)), std::sqrt(ref), scale, "segment-box", i);
    // The reported distance along the segment names a point at that distance.
    ZeVector3 p;
    ZeSegment(a, b).pointAtDistance(p, k);
    expectNearDist(std::sqrt(refPointBox(d3(p), d3(box.min), d3(box.max))), std::sqrt(double(ours)), scale,
                   "segment-box point", i);
    if (HasFailure()) return;
  }
}

namespace {

// A convex shape of the depth checks with its exact description.
struct ExactShape {
  int kind = 0;  // 0 sphere, 1 capsule, 2 oriented box
  std::unique_ptr<ZeGeomConvex> shape;
  D3 c, p0, p1;  // centre; capsule axis ends
  D3 axis[3];    // box axes
  double r = 0, h[3] = {0, 0, 0};
};

ExactShape makeExactShape(ExactRng& r, int kind, const ZeVector3& at, f32 scale) {
  ExactShape s;
  s.kind = kind;
  s.c = d3(at);
  if (kind == 0) {
    f32 radius = r.uniform(0.2f, 1) * scale;
    auto sphere = std::make_unique<ZeGeomSphere>();
    sphere->mSphere = ZeSphere(at, radius);
    s.r = radius;
    s.shape = std::move(sphere);
  } else if (kind == 1) {
    f32 radius = r.uniform(0.2f, 0.7f) * scale;
    f32 half = r.uniform(0.1f, 1) * scale;
    ZeVector3 dir = r.unit();
    ZeVector3 e0 = at - dir * half, e1 = at + dir * half;
    auto capsule = std::make_unique<ZeGeomCapsule>();
    capsule->mCapsule = ZeCapsule(e0, e1, radius);
    s.r = radius;
    s.p0 = d3(e0);
    s.p1 = d3(e1);
    s.shape = std::move(capsule);
  } else {
    f32 qx = r.uniform(-1, 1);
    f32 qy = r.uniform(-1, 1);
    f32 qz = r.uniform(-1, 1);
    f32 qw = r.uniform(-1, 1);
    f32 hx = r.uniform(0.2f, 1) * scale;
    f32 hy = r.uniform(0.2f, 1) * scale;
    f32 hz = r.uniform(0.2f, 1) * scale;
    f32 n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    qx /= n, qy /= n, qz /= n, qw /= n;
    const ZeVector3 rows[3] = {{1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy + qw * qz), 2 * (qx * qz - qw * qy)},
                               {2 * (qx * qy - qw * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz + qw * qx)},
                               {2 * (qx * qz + qw * qy), 2 * (qy * qz - qw * qx), 1 - 2 * (qx * qx + qy * qy)}};
    auto box = std::make_unique<ZeGeomOBB>();
    for (int i = 0; i < 3; ++i) {
      ZeGeomMath::setRow(box->mOBB.m, i, rows[i], 0);
      s.axis[i] = d3(rows[i]);
    }
    ZeGeomMath::setRow(box->mOBB.m, 3, at, 1);
    box->mOBB.h = {hx, hy, hz};
    s.h[0] = hx, s.h[1] = hy, s.h[2] = hz;
    s.shape = std::move(box);
  }
  return s;
}

double boxRadius(const ExactShape& b, const D3& l) {
  return b.h[0] * std::fabs(dot(l, b.axis[0])) + b.h[1] * std::fabs(dot(l, b.axis[1])) +
         b.h[2] * std::fabs(dot(l, b.axis[2]));
}

// Exact penetration depth of the core shapes (negative: apart).
double exactDepth(const ExactShape& a, const ExactShape& b) {
  if (a.kind == 2 && b.kind == 2) {  // separating axes: face normals and edge pairs
    double best = 1e300;
    auto axisDepth = [&](D3 l) {
      double len = std::sqrt(dot(l, l));
      if (len < 1e-9) return;
      l = l * (1 / len);
      best = std::min(best, boxRadius(a, l) + boxRadius(b, l) - std::fabs(dot(b.c - a.c, l)));
    };
    for (int i = 0; i < 3; ++i) {
      axisDepth(a.axis[i]);
      axisDepth(b.axis[i]);
      for (int j = 0; j < 3; ++j) axisDepth(cross(a.axis[i], b.axis[j]));
    }
    return best;
  }
  if (a.kind == 2 || b.kind == 2) {  // sphere and box
    const ExactShape& box = a.kind == 2 ? a : b;
    const ExactShape& sphere = a.kind == 2 ? b : a;
    D3 w = sphere.c - box.c;
    double outSq = 0, inside = 1e300;
    for (int i = 0; i < 3; ++i) {
      double x = dot(w, box.axis[i]);
      double over = std::fabs(x) - box.h[i];
      if (over > 0) outSq += over * over;
      inside = std::min(inside, -over);
    }
    return outSq > 0 ? sphere.r - std::sqrt(outSq) : sphere.r + inside;
  }
  double dSq;
  if (a.kind == 0 && b.kind == 0) dSq = dot(a.c - b.c, a.c - b.c);
  else if (a.kind == 0) dSq = refPointSegment(a.c, b.p0, b.p1);
  else if (b.kind == 0) dSq = refPointSegment(b.c, a.p0, a.p1);
  else dSq = refSegmentSegment(a.p0, a.p1, b.p0, b.p1);
  return a.r + b.r - std::sqrt(dSq);
}

}  // namespace

TEST(ZeGeomExact, GjkDepthMatchesClosedForm) {
  // Deep sphere pair of the report: the depth is the sum of the radii minus
  // the centre distance, grown by both margins.
  auto a = std::make_unique<ZeGeomSphere>();
  auto b = std::make_unique<ZeGeomSphere>();
  a->mSphere = ZeSphere({0, 0, 0}, 0.889230609f);
  b->mSphere = ZeSphere({0.501930416f, -0.863098383f, 0.507568777f}, 0.965691209f);
  ZeCollisionGjk gjk;
  ZeContact c;
  EXPECT_TRUE(ZeCollisionGjk::computeContact(&c, &gjk, a.get(), b.get()));
  EXPECT_NEAR(-c.distance, 0.7349f + 0.08f, 0.05f);

  const f32 margins = 2 * ZeGeomConvex::kDefaultMargin;
  ExactRng r(7005);
  int checked[6] = {}, inBand[6] = {}, wild = 0, farMisses = 0;
  for (int i = 0; i < 12000; ++i) {
    const int scaleIndex = i % 6;
    f32 scale = kExactScales[scaleIndex];
    int kindA = int(r.rng() % 3);
    int kindB = int(r.rng() % 3);
    ZeVector3 dir = r.unit();
    f32 reach = r.uniform(0, 1.6f);
    ExactShape sa = makeExactShape(r, kindA, {0, 0, 0}, scale);
    ExactShape sb = makeExactShape(r, kindB, dir * (reach * scale), scale);
    double depth = exactDepth(sa, sb);
    if (depth <= 1e-4 * scale) continue;  // apart or grazing: the overlap cases only
    if ((kindA == 2) != (kindB == 2) && (kindA == 1 || kindB == 1)) continue;  // no closed form for a capsule and a box
    ++checked[scaleIndex];
    double grown = depth + margins;
    ZeContact contact;
    bool ok = ZeCollisionGjk::computeContact(&contact, &gjk, sa.shape.get(), sb.shape.get());
    SCOPED_TRACE(testing::Message() << "case " << i << " kinds " << kindA << " " << kindB << " scale " << scale
                                    << " depth " << grown << " ours " << -contact.distance);
    // Every overlap, deep or shallow, near the world origin or far from it,
    // is found and reaches the penetration solver.
    EXPECT_TRUE(ok);
    EXPECT_EQ(contact.hit, 1);
    EXPECT_LT(contact.distance, 0.0f);
    const bool overlap = ZeCollisionGjk::testIntersection(sa.shape.get(), sb.shape.get(), &gjk);
    farMisses += !overlap;
    // The expansion stops once the support plane lies within a factor √1.1
    // of the face (up to 4.7 % short, never long), or after 32 steps.
    const double ratio = -contact.distance / grown;
    inBand[scaleIndex] += ratio >= 0.94 && ratio <= 1.01;
    wild += ratio < 0.8 || ratio > 1.1;
  }
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(testing::Message() << "scale " << kExactScales[k]);
    EXPECT_GT(checked[k], 1000);
    EXPECT_GE(inBand[k], checked[k] * 995 / 1000);
  }
  EXPECT_EQ(wild, 0);
  EXPECT_EQ(farMisses, 0);
}

TEST(ZeGeomExact, GjkDepthsOfTheReportedPairs) {
  // Pairs whose depth went wrong: a capsule and a sphere with a reversed
  // normal and 6 times the depth, a box and a sphere and two tiny spheres
  // (margins 0) at zero depth, and nearly concentric spheres whose
  // expansion stopped at its step cap. Depths include both margins.
  auto sphere = [](const ZeVector3& c, f32 r, f32 margin) {
    auto s = std::make_unique<ZeGeomSphere>();
    s->mSphere = ZeSphere(c, r);
    s->setMargin(margin);
    return s;
  };
  const ZeVector3 capsuleEnd{0.225224137f, -0.0631352291f, -0.227886215f};
  auto capsule = std::make_unique<ZeGeomCapsule>();
  capsule->mCapsule = ZeCapsule(capsuleEnd, -capsuleEnd, 0.198945567f);
  auto box = std::make_unique<ZeGeomOBB>();
  box->mOBB.h = {1.0288192f, 0.428299785f, 0.238013163f};
  const auto capsuleSphere = sphere({-1.33893058f, 0.531788664f, -0.215733141f}, 1.12975442f, 0.04f);
  const auto boxSphere = sphere({1.51662973f, 0.622248495f, 0.789801836f}, 0.937382698f, 0.04f);
  const auto tinyA = sphere({0, 0, 0}, 0.00424982607f, 0);
  const auto tinyB = sphere({0.000185513607f, -4.19396559e-5f, 7.94947046e-5f}, 0.00505827321f, 0);
  const auto innerA = sphere({0, 0, 0}, 0.681906343f, 0.04f);
  const auto innerB = sphere({0.107916248f, -0.0685246238f, -0.0781273916f}, 1.00050473f, 0.04f);
  const struct {
    const char* name;
    const ZeGeomConvex* a;
    const ZeGeomConvex* b;
    double depth;      // exact, margins included
    ZeVector3 normal;  // exact direction from A towards B
  } cases[] = {
      // The capsule's nearest axis point is its end -p0.
      {"capsule and sphere", capsule.get(), capsuleSphere.get(), 0.121541793,
       ZeGeomMath::normalizeOrKeep(ZeVector3(-1.33893058f, 0.531788664f, -0.215733141f) + capsuleEnd)},
      // The sphere's centre lies beyond the box's corner (+x, +y, +z).
      {"box and sphere", box.get(), boxSphere.get(), 0.175775218 + 0.08,
       ZeGeomMath::normalizeOrKeep(ZeVector3(1.51662973f, 0.622248495f, 0.789801836f) - box->mOBB.h)},
      {"tiny spheres", tinyA.get(), tinyB.get(), 0.00910195942,
       ZeGeomMath::normalizeOrKeep({0.000185513607f, -4.19396559e-5f, 7.94947046e-5f})},
      {"nearly concentric spheres", innerA.get(), innerB.get(), 1.61259309,
       ZeGeomMath::normalizeOrKeep({0.107916248f, -0.0685246238f, -0.0781273916f})},
  };
  ZeCollisionGjk gjk;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZeContact contact;
    EXPECT_TRUE(ZeCollisionGjk::computeContact(&contact, &gjk, c.a, c.b));
    // The expansion stops within a factor √1.1 of the support plane: up to
    // 4.7 % short, never long.
    EXPECT_GE(-contact.distance, 0.94 * c.depth);
    EXPECT_LE(-contact.distance, 1.01 * c.depth);
    EXPECT_GT(contact.normal.dot(c.normal), 0.9f);
  }
}

// Seeded overlaps without margins at scale 0.01, and deep, nearly
// concentric round pairs, against the closed-form depths.
TEST(ZeGeomExact, GjkDepthsOfSmallAndNearlyConcentricShapes) {
  ExactRng r(7007);
  ZeCollisionGjk gjk;
  for (const bool concentric : {false, true}) {
    SCOPED_TRACE(concentric ? "nearly concentric, scale 1" : "no margins, scale 0.01");
    const f32 scale = concentric ? 1.0f : 0.01f;
    const f32 margin = concentric ? ZeGeomConvex::kDefaultMargin : 0.0f;
    int checked = 0, outside = 0, zero = 0;
    for (int i = 0; i < 4000; ++i) {
      const int kindA = concentric ? int(r.rng() % 2) : int(r.rng() % 3);
      const int kindB = concentric ? 0 : int(r.rng() % 3);
      const ZeVector3 dir = r.unit();
      const f32 reach = r.uniform(0, concentric ? 0.16f : 1.6f);
      ExactShape sa = makeExactShape(r, kindA, {0, 0, 0}, scale);
      ExactShape sb = makeExactShape(r, kindB, dir * (reach * scale), scale);
      if ((kindA == 2) != (kindB == 2) && (kindA == 1 || kindB == 1)) continue;  // no closed form
      sa.shape->setMargin(margin);
      sb.shape->setMargin(margin);
      const double depth = exactDepth(sa, sb) + 2 * margin;
      if (depth <= 1e-2 * scale) continue;  // overlaps of at least 1 % of the scale
      ++checked;
      ZeContact contact;
      ZeCollisionGjk::computeContact(&contact, &gjk, sa.shape.get(), sb.shape.get());
      const double ratio = -contact.distance / depth;
      outside += !(ratio >= 0.94 && ratio <= 1.01);
      zero += contact.distance >= 0;
    }
    EXPECT_GT(checked, 1500);
    // Before: 13 % of the small pairs at zero depth, 78 % of the concentric
    // ones outside the band.
    EXPECT_LE(outside, checked / 200);
    EXPECT_LE(zero, checked / 1000);
  }
}

namespace {

// The first fraction of the move at which the sphere touches the triangle:
// the distance from the moving centre is convex in the fraction, so its
// minimum is found by ternary search and the first touch by bisection.
double refSweepSphereTriangle(const D3& c, const D3& m, double r, const D3& a, const D3& b, const D3& t) {
  auto dist = [&](double f) { return std::sqrt(refPointTriangle(c + m * f, a, b, t)); };
  if (dist(0) <= r) return 0;
  double lo = 0, hi = 1;
  for (int i = 0; i < 100; ++i) {
    double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (dist(m1) < dist(m2)) hi = m2;
    else lo = m1;
  }
  double fMin = (lo + hi) / 2;
  if (dist(fMin) > r) return -1;
  lo = 0, hi = fMin;
  for (int i = 0; i < 60; ++i) {
    double mid = (lo + hi) / 2;
    (dist(mid) <= r ? hi : lo) = mid;
  }
  return hi;
}

// Earliest hit of a sphere sweep over a mesh part, ours and the reference.
struct SweepOverMesh {
  double ours = -1, exact = -1;
};

SweepOverMesh sweepOverMesh(const SbcBuilder::Part& part, const ZeVector3& c, const ZeVector3& m, f32 r) {
  SweepOverMesh out;
  const ZeVector3 lo = ZeGeomMath::vmin(c, c + m) - ZeVector3(r, r, r);
  const ZeVector3 hi = ZeGeomMath::vmax(c, c + m) + ZeVector3(r, r, r);
  const ZeAABB reach(lo, hi);
  const f32 len = m.length();
  for (const SbcBuilder::Triangle& t : part.mTriangles) {
    ZeTriangle tri(part.mVertices[t.mVertex[0]], part.mVertices[t.mVertex[1]], part.mVertices[t.mVertex[2]]);
    ZeAABB box;
    box.setFromPoints(&tri.p0, 3);
    if (!ZeGeom::testAABBAABB(box, reach)) continue;
    f32 travel = 0;
    ZeContact rec;
    if (ZeGeom::sweepSphereTriangle(ZeSphere(c, r), tri, m, &travel, &rec)) {
      double f = travel / len;
      if (out.ours < 0 || f < out.ours) out.ours = f;
    }
    double f = refSweepSphereTriangle(d3(c), d3(m), r, d3(tri.p0), d3(tri.p1), d3(tri.p2));
    if (f >= 0 && (out.exact < 0 || f < out.exact)) out.exact = f;
  }
  return out;
}

}  // namespace

TEST(ZeGeomExact, SphereSweepFindsFirstTouchOverRidges) {
  // The sphere meets the triangle's plane beyond the corner p0 (region 3),
  // passes wide of edge 01 and first touches edge 20 further on.
  const ZeTriangle corner({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
  const ZeVector3 c{-0.5f, 1.5f, -5.2f}, m{0, -1.02f, 10.2f};
  const double firstTouch = refSweepSphereTriangle(d3(c), d3(m), 1, d3(corner.p0), d3(corner.p1), d3(corner.p2));
  EXPECT_NEAR(firstTouch, 0.621544, 1e-5);
  for (const ZeTriangle& tri : {corner, ZeTriangle(corner.p0, corner.p2, corner.p1)}) {
    f32 travel = 0;
    ZeContact rec;
    ASSERT_TRUE(ZeGeom::sweepSphereTriangle(ZeSphere(c, 1), tri, m, &travel, &rec));
    EXPECT_NEAR(travel / m.length(), firstTouch, 1e-5);
    EXPECT_EQ(rec.hit, 1);
    EXPECT_NEAR(rec.point.x, 0, 1e-4);  // on edge 20
  }

  // Seeded sweeps over the 49,928-triangle test terrain: the earliest hit of
  // every triangle in reach against the exact first touch.
  const SbcBuilder::Mesh terrain = SbcTestMeshes::terrain();
  const SbcBuilder::Part& part = terrain.mParts[0];
  ExactRng r(7006);
  for (int i = 0; i < 80; ++i) {
    ZeVector3 start = r.point(4000);
    f32 lift = r.uniform(0, 300);
    ZeVector3 move = r.point(400);
    f32 radius = r.uniform(1, 80);
    start.y = lift;
    SweepOverMesh sweep = sweepOverMesh(part, start, move, radius);
    SCOPED_TRACE(testing::Message() << "sweep " << i);
    EXPECT_EQ(sweep.ours < 0, sweep.exact < 0);
    if (sweep.exact >= 0) {
      EXPECT_NEAR(sweep.ours, sweep.exact, 1e-4 + 1e-3 * radius / move.length());
    }
  }
}

// Spheres swept at thin triangles (grid slivers, coordinates in hundredths, at
// scales 10 and 1,000):
// the plane contact's region decides between the face and the edges, and the
// single-precision region test put contacts beyond an edge on the face.
TEST(ZeGeomExact, SphereSweepsAtSliversMatchTheExactFirstTouch) {
  // A sliver whose plane the sphere meets 7.1 beyond its long edge: the
  // single-precision region test took that point for the face.
  {
    const ZeTriangle sliver({0, 0, 0}, {-5, 5, -1}, {-4.49f, 4.49f, -0.9f});
    const ZeVector3 c{0, -10, 1};
    const D3 n = cross(d3(sliver.p1) - d3(sliver.p0), d3(sliver.p2) - d3(sliver.p0));
    const D3 toPlane = n * (-dot(d3(c), n) / dot(n, n));  // c's projection minus c
    const ZeVector3 m(f32(toPlane.x * 1.2), f32(toPlane.y * 1.2), f32(toPlane.z * 1.2));
    EXPECT_NEAR(std::sqrt(refPointTriangle(d3(c) + toPlane, d3(sliver.p0), d3(sliver.p1), d3(sliver.p2))), 7.1, 0.05);
    EXPECT_LT(refSweepSphereTriangle(d3(c), d3(m), 1, d3(sliver.p0), d3(sliver.p1), d3(sliver.p2)), 0);
    f32 travel = 0;
    ZeContact rec;
    EXPECT_FALSE(ZeGeom::sweepSphereTriangle(ZeSphere(c, 1), sliver, m, &travel, &rec));
  }
  ExactRng r(7008);
  auto hundredths = [](const ZeVector3& v) {
    return ZeVector3(std::round(v.x * 100) / 100, std::round(v.y * 100) / 100, std::round(v.z * 100) / 100);
  };
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const f32 scale = i % 2 ? 10.0f : 1000.0f;
    const ZeVector3 p0 = hundredths(r.point(scale));
    const ZeVector3 p1 = hundredths(r.point(scale));
    const f32 along = r.uniform(0.2f, 0.8f);
    const ZeVector3 p2 = hundredths(p0 + (p1 - p0) * along);
    const ZeVector3 c = r.point(1.5f * scale);
    // Aimed at the sliver's long side, up to 0.15 of the scale off it on every axis.
    const f32 at = r.uniform(0, 1);
    const ZeVector3 off = r.point(0.15f * scale);
    const ZeVector3 target = p0 + (p1 - p0) * at + off;
    const f32 radius = r.uniform(0.005f, 0.1f) * scale;
    const ZeTriangle tri(p0, p1, p2);
    if (ZeGeom::isTriangleDegenerate(tri)) continue;
    const ZeVector3 m = (target - c) * 1.5f;
    const double exact = refSweepSphereTriangle(d3(c), d3(m), radius, d3(p0), d3(p1), d3(p2));
    if (exact == 0) continue;  // touching at the start
    f32 travel = 0;
    ZeContact rec;
    const bool hit = ZeGeom::sweepSphereTriangle(ZeSphere(c, radius), tri, m, &travel, &rec);
    SCOPED_TRACE(testing::Message() << "sweep " << i);
    // The nearest approach along the move: a graze within 1e-4 may fall either
    // side, as may a contact at the very end of the move.
    double lo = 0, hi = 1;
    auto dist = [&](double f) {
      return std::sqrt(refPointTriangle(d3(c) + d3(m) * f, d3(p0), d3(p1), d3(p2)));
    };
    for (int k = 0; k < 100; ++k) {
      const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (dist(m1) < dist(m2)) hi = m2;
      else lo = m1;
    }
    if (std::fabs(dist((lo + hi) / 2) - radius) < 1e-5 * scale || (exact > 0.999 && exact <= 1)) continue;
    if (exact < 0) {
      EXPECT_FALSE(hit) << "a contact " << (rec.point - c).length() << " from the start where none is";
      continue;
    }
    EXPECT_TRUE(hit);
    if (hit) {
      EXPECT_NEAR(travel / m.length(), exact, 1e-4 + 1e-3 * radius / m.length());
    }
    hits += hit;
    if (HasFailure()) return;
  }
  EXPECT_GT(hits, 500);
}

// Sphere casts through the stage collision over the terrain against the
// earliest exact first touch of the triangles in reach. A face contact within
// the cast skin after an edge contact replaced it; the skin (0.01) was taken
// as a fraction of the move, so the cast stopped up to 1.75 past the edge.
TEST(ZeGeomExact, StageSphereCastsStopAtTheFirstTouch) {
  const SbcBuilder::Mesh terrain = SbcTestMeshes::terrain();
  const SbcBuilder::Part& part = terrain.mParts[0];
  sCollisionTest::Stage stage;
  stage.add(terrain);
  // The first touch over the terrain's grid cells in reach (cells of 2·5000/158).
  const u32 n = 158;
  const f32 half = 5000, cell = 2 * half / f32(n);
  ASSERT_EQ(part.mTriangles.size(), size_t(2 * n * n));
  auto cellOf = [&](f32 v) { return u32(std::clamp((v + half) / cell, 0.0f, f32(n - 1))); };
  auto firstTouch = [&](const ZeVector3& c, const ZeVector3& m, f32 r) {
    const ZeVector3 lo = ZeGeomMath::vmin(c, c + m) - ZeVector3(r, r, r);
    const ZeVector3 hi = ZeGeomMath::vmax(c, c + m) + ZeVector3(r, r, r);
    double best = -1;
    for (u32 j = cellOf(lo.z); j <= cellOf(hi.z); ++j)
      for (u32 i = cellOf(lo.x); i <= cellOf(hi.x); ++i)
        for (u32 index : {2 * (j * n + i), 2 * (j * n + i) + 1}) {
          const SbcBuilder::Triangle& t = part.mTriangles[index];
          const double f = refSweepSphereTriangle(d3(c), d3(m), r, d3(part.mVertices[t.mVertex[0]]),
                                                  d3(part.mVertices[t.mVertex[1]]), d3(part.mVertices[t.mVertex[2]]));
          if (f >= 0 && (best < 0 || f < best)) best = f;
        }
    return best;
  };
  auto cast = [&](const ZeVector3& c, const ZeVector3& m, f32 r) {
    ZeVector3 end = c + m;
    sCollision::HitInfo info;
    const u32 result = stage->castSphere(end, c, ZeSphere({0, 0, 0}, r), &info, &sCollision::QueryInfo::kDefault);
    return result ? double(info.mParam) / m.length() : -1.0;  // the report's parameter is the travel
  };
  // A cast that stopped 0.32 past its first touch.
  {
    const ZeVector3 c{-2915.36475f, 13.7638311f, 3221.86133f}, m{77.431076f, -175.638275f, 97.0091858f};
    const f32 r = 35.5568008f;
    const double exact = firstTouch(c, m, r);
    EXPECT_NEAR(exact, 0.143091, 1e-5);
    EXPECT_NEAR(cast(c, m, r), exact, 1e-4);
  }
  ExactRng random(7009);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    const f32 x = random.uniform(-4500, 4500);
    const f32 z = random.uniform(-4500, 4500);
    const f32 y = random.uniform(0, 150);
    const f32 dx = random.uniform(-100, 100);
    const f32 dy = random.uniform(-600, -50);
    const f32 dz = random.uniform(-100, 100);
    const f32 r = random.uniform(2, 40);
    const ZeVector3 c(x, y, z), m(dx, dy, dz);
    const double exact = firstTouch(c, m, r);
    if (exact == 0) continue;  // touching at the start: no cast
    const double ours = cast(c, m, r);
    SCOPED_TRACE(testing::Message() << "cast " << i);
    EXPECT_EQ(ours < 0, exact < 0);
    if (exact >= 0) {
      EXPECT_NEAR(ours, exact, 1e-4 + 1e-3 * r / m.length());
      ++hits;
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(hits, 200);
}

TEST(ZeGeomExact, ObtuseCornerZonesReachTheNearestEdge) {
  // Beyond both edges at the obtuse corner p0: the nearest triangle point lies
  // on edge 20, and the contact query, the closest-point query and the
  // penetration solver's face record all name it.
  const ZeTriangle tri({0, 0, 0}, {1, 0, 0}, {-1, 0.1f, 0});
  const ZeVector3 x{-0.5f, -0.5f, 0.2f};
  const double exact = std::sqrt(refPointTriangle(d3(x), d3(tri.p0), d3(tri.p1), d3(tri.p2)));
  ZeContact contact;
  ZeGeom::contactTrianglePoint(tri, x, &contact);
  EXPECT_NEAR(contact.distance, exact, 1e-5);
  EXPECT_NEAR((contact.point - x).length(), exact, 1e-5);
  ZeContact closest;
  ZeGeom::closestTrianglePoint(&closest, tri, x);
  EXPECT_NEAR(closest.distance, exact, 1e-5);
  // A face of the polytope measured from the origin: the triangle moved by -x.
  ZeEpaVertex corners[3];
  corners[0].mPoint = tri.p0 - x;
  corners[1].mPoint = tri.p1 - x;
  corners[2].mPoint = tri.p2 - x;
  ZeEpaFace face;
  for (int i = 0; i < 3; ++i) face.mVertex[i] = &corners[i];
  ZeCollisionEpa epa;
  epa.mOrigin = {0, 0, 0};
  epa.computeFace(&face);
  EXPECT_EQ(face.mNearest.distance, closest.distance);
  EXPECT_NEAR(face.mNearest.point.x, closest.point.x - x.x, 1e-6f);
  EXPECT_NEAR(face.mNearest.point.y, closest.point.y - x.y, 1e-6f);
}
