// Matrix builders, products and the Euler extractions of all six orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/math/ZeMatrix.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kHalfPi = 1.5707964f;

void expectNear(const ZeMatrix& a, const ZeMatrix& b, f32 tol, const char* what) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << what << " element " << i << j;
}

void expectNear(const ZeVector3& a, const ZeVector3& b, f32 tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

ZeVector4 project(const ZeMatrix& m, const ZeVector3& p) {
  ZeVector4 r;
  for (int j = 0; j < 4; ++j) r[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
  return r;
}

using Extract = ZeVector3 (*)(const ZeMatrix&);

struct OrderCase {
  u32 order;
  Extract extract;
  int middle;  // index of the middle angle: 0 x, 1 y, 2 z
  int last;    // index of the angle applied last
  int first;
};

const OrderCase kOrders[] = {
    {ZeMatrix::kOrderXYZ, ZeMatrix::toEulerYMiddleRev, 1, 2, 0},
    {ZeMatrix::kOrderXZY, ZeMatrix::toEulerZMiddleRev, 2, 1, 0},
    {ZeMatrix::kOrderYXZ, ZeMatrix::toEulerXMiddleRev, 0, 2, 1},
    {ZeMatrix::kOrderYZX, ZeMatrix::toEulerZMiddle, 2, 0, 1},
    {ZeMatrix::kOrderZXY, ZeMatrix::toEulerXMiddle, 0, 1, 2},
    {ZeMatrix::kOrderZYX, ZeMatrix::toEulerYMiddle, 1, 0, 2},
};

}  // namespace

TEST(ZeMatrix, ElementaryRotationsAndProductOrder) {
  const f32 c = std::cos(0.3f), s = std::sin(0.3f);
  ZeMatrix rx = ZeMatrix::rotationX(0.3f), ry = ZeMatrix::rotationY(0.3f), rz = ZeMatrix::rotationZ(0.3f);
  EXPECT_NEAR(rx.m[1][2], s, 1e-7f);
  EXPECT_NEAR(rx.m[2][1], -s, 1e-7f);
  EXPECT_NEAR(ry.m[0][2], -s, 1e-7f);
  EXPECT_NEAR(ry.m[2][0], s, 1e-7f);
  EXPECT_NEAR(rz.m[0][1], s, 1e-7f);
  EXPECT_NEAR(rz.m[1][1], c, 1e-7f);

  // A x B applies A first: a quarter turn about Z takes X to Y, then one about X
  // takes Y to Z.
  ZeMatrix zThenX = ZeMatrix::rotationZ(kHalfPi) * ZeMatrix::rotationX(kHalfPi);
  expectNear(zThenX.transformVector({1, 0, 0}), {0, 0, 1}, 1e-6f, "z then x");
  ZeMatrix t;
  t.m[3] = {5, 6, 7, 1};
  expectNear((zThenX * t).transformPoint({1, 0, 0}), {5, 6, 8}, 1e-6f, "rotate then move");
}

TEST(ZeMatrix, EulerRotationIsXThenYThenZWithTranslation) {
  const ZeVector3 angles{0.4f, -0.9f, 2.1f}, move{1, 2, 3};
  ZeMatrix m;
  ZeMatrix::makeEulerRotation(m, angles, move);
  ZeMatrix expect = ZeMatrix::rotationX(0.4f) * ZeMatrix::rotationY(-0.9f) * ZeMatrix::rotationZ(2.1f);
  expect.m[3] = {1, 2, 3, 1};
  expectNear(m, expect, 1e-6f, "euler");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.m[i][3], 0.0f);

  // A turn about y alone, as most units make it: the same rows.
  for (const f32 yaw : {0.0f, -0.0f, 0.7f, -2.6f, 3.14159265f}) {
    ZeMatrix yawOnly;
    ZeMatrix::makeEulerRotation(yawOnly, {0, yaw, 0}, move);
    ZeMatrix product = ZeMatrix::rotationX(0.0f) * ZeMatrix::rotationY(yaw) * ZeMatrix::rotationZ(0.0f);
    product.m[3] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(yawOnly.m[i][j], product.m[i][j]) << yaw << " " << i << j;
  }

  ZeMatrix base = ZeMatrix::rotationY(1.0f);
  base.m[3] = {-4, 0, 9, 1};
  ZeMatrix applied = base;
  ZeMatrix::applyEulerRotation(applied, angles, move);
  expectNear(applied, base * m, 1e-6f, "apply");
}

TEST(ZeMatrix, EulerExtractionInvertsEachOrder) {
  const f32 values[] = {-3.0f, -1.4f, -0.5f, 0.0f, 0.25f, 1.2f, 2.9f};
  for (const OrderCase& oc : kOrders) {
    for (f32 a : values)
      for (f32 b : values)
        for (f32 mid : {-1.5f, -0.7f, 0.0f, 0.3f, 1.5f}) {
          ZeVector3 angles;
          angles[oc.first] = a;
          angles[oc.last] = b;
          angles[oc.middle] = mid;
          ZeMatrix m;
          ZeMatrix::makeEulerOrder(m, oc.order, angles);
          expectNear(oc.extract(m), angles, 2e-4f, "round trip");
          expectNear(ZeMatrix::toEuler(m, oc.order), angles, 2e-4f, "by code");
        }
  }
}

// Elementary rotation about axis 0, 1 or 2, sine and cosine taken in double
// by two separate calls (two volatile reads: the compiler cannot join them).
ZeMatrix plainRotation(int axis, f32 t) {
  volatile f64 angle = f64(t);
  const f64 forCos = angle, forSin = angle;
  const f32 c = f32(std::cos(forCos)), s = f32(std::sin(forSin));
  ZeMatrix r;
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  r.m[i][i] = c;
  r.m[i][j] = s;
  r.m[j][i] = -s;
  r.m[j][j] = c;
  return r;
}

ZeMatrix plainProduct(const ZeMatrix& a, const ZeMatrix& b) {
  ZeMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

// The Euler builder gives the bits of the plain 4x4 product of the elementary
// rotations: signed zeros included, and NaN where that product has it.
TEST(ZeMatrix, EulerOrderIsThePlainProductBitForBit) {
  const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
  std::vector<ZeVector3> angles = {{0.0f, 0.0f, 0.0f},    {-0.0f, -0.0f, -0.0f}, {-0.0f, 0.7f, 0.0f},
                                   {0.0f, -2.9f, -0.0f},  {kPi, -kHalfPi, 1e-30f}, {1000.0f, -3e5f, 12.0f},
                                   {inf, 0.2f, 0.0f},     {0.0f, nan, -0.0f},      {0.1f, 0.2f, -inf}};
  u32 seed = 0x5eed;
  auto draw = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    const u32 pick = seed >> 28;
    return pick == 0 ? 0.0f : pick == 1 ? -0.0f : (f32(seed >> 8) / 16777216.0f - 0.5f) * 8.0f;
  };
  for (int n = 0; n < 300; ++n) {
    const f32 x = draw();
    const f32 y = draw();
    const f32 z = draw();
    angles.push_back({x, y, z});
  }
  // Turns about one axis alone: the two other angles zeros of every sign
  // pairing (the builder's short way when they come first in an order).
  std::vector<f32> turns = {0.0f, -0.0f, kHalfPi, -kPi, 1e-30f, -1e30f};
  for (int n = 0; n < 40; ++n) {
    seed = seed * 1664525u + 1013904223u;
    const f32 turn = (f32(seed >> 8) / 16777216.0f - 0.5f) * 20.0f;
    turns.push_back(turn);
  }
  for (f32 t : turns)
    for (f32 p : {0.0f, -0.0f})
      for (f32 q : {0.0f, -0.0f}) {
        angles.push_back({p, q, t});
        angles.push_back({p, t, q});
        angles.push_back({t, p, q});
      }
  // Axis applied first, second and third in each order.
  const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (u32 order = 0; order < 6; ++order)
    for (const ZeVector3& a : angles) {
      const ZeMatrix want = plainProduct(
          plainProduct(plainRotation(axes[order][0], a[axes[order][0]]), plainRotation(axes[order][1], a[axes[order][1]])),
          plainRotation(axes[order][2], a[axes[order][2]]));
      ZeMatrix got;
      ZeMatrix::makeEulerOrder(got, order, a);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const f32 g = got.m[i][j], w = want.m[i][j];
          const bool same = std::isnan(w) ? std::isnan(g) : std::memcmp(&g, &w, sizeof g) == 0;
          EXPECT_TRUE(same) << "order " << order << " angles " << a.x << " " << a.y << " " << a.z << " element " << i
                            << j << ": " << g << " vs " << w;
        }
    }
}

// The extraction's answers for zero sines and for atan2 of a zero over a
// positive, negative or zero cosine are the library's, signed zeros included.
TEST(ZeMatrix, EulerXMiddleZerosAreTheLibrarys) {
  const f32 sines[] = {0.0f, -0.0f, 0.25f};
  const f32 overs[] = {0.0f, -0.0f, 0.5f};
  const f32 unders[] = {0.75f, -0.75f, 0.0f, -0.0f};
  for (f32 sine : sines)
    for (f32 over : overs)
      for (f32 under : unders) {
        ZeMatrix m;
        m.m[2][1] = sine;
        m.m[0][1] = over;
        m.m[1][1] = under;
        m.m[2][0] = over;
        m.m[2][2] = under;
        const ZeVector3 got = ZeMatrix::toEulerXMiddle(m);
        const ZeVector3 want(-f32(std::asin(f64(sine))), f32(std::atan2(f64(over), f64(under))),
                             f32(std::atan2(f64(over), f64(under))));
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << sine << " " << over << " " << under << ": " << got.x << " " << got.y << " " << got.z;
      }
}

TEST(ZeMatrix, EulerOrdersAreNotInterchangeable) {
  const ZeVector3 angles{0.5f, 0.3f, -1.1f};
  ZeMatrix m;
  ZeMatrix::makeEulerRotation(m, angles, {});
  expectNear(ZeMatrix::toEulerYMiddleRev(m), angles, 1e-5f, "own order");
  ZeVector3 other = ZeMatrix::toEulerXMiddle(m);
  EXPECT_GT(std::fabs(other.x - angles.x) + std::fabs(other.y - angles.y) + std::fabs(other.z - angles.z), 0.05f);
}

// At gimbal lock the middle angle is +-pi/2, the last angle 0, and the first
// carries the whole remaining turn, so rebuilding gives the same matrix.
TEST(ZeMatrix, EulerExtractionGimbalBranches) {
  for (const OrderCase& oc : kOrders) {
    for (f32 mid : {kHalfPi, -kHalfPi}) {
      for (f32 last : {0.0f, 0.4f}) {
        ZeVector3 angles;
        angles[oc.first] = 0.7f;
        angles[oc.last] = last;
        angles[oc.middle] = mid;
        ZeMatrix m;
        ZeMatrix::makeEulerOrder(m, oc.order, angles);
        ZeVector3 got = oc.extract(m);
        EXPECT_FLOAT_EQ(got[oc.middle], mid) << "order " << oc.order;
        EXPECT_EQ(got[oc.last], 0.0f) << "order " << oc.order;
        if (last == 0.0f) {
          EXPECT_NEAR(got[oc.first], 0.7f, 1e-5f) << "order " << oc.order << " mid " << mid;
        }
        ZeMatrix back;
        ZeMatrix::makeEulerOrder(back, oc.order, got);
        expectNear(back, m, 1e-5f, "rebuilt at gimbal lock");
      }
    }
  }
}

TEST(ZeMatrix, EulerXMiddleGimbalKeepsYaw) {
  // Pitch +pi/2 about X after a yaw about Z: the sine element m21 is exactly -1.
  ZeMatrix m;
  m.m[0] = {std::cos(0.7f), 0, std::sin(0.7f), 0};
  m.m[1] = {-std::sin(0.7f), 0, std::cos(0.7f), 0};
  m.m[2] = {0, -1, 0, 0};
  ZeVector3 got = ZeMatrix::toEulerXMiddle(m);
  expectNear(got, {kHalfPi, 0, 0.7f}, 1e-6f, "yaw at lock");
  m.m[2] = {0, 1, 0, 0};
  m.m[0] = {std::cos(0.7f), 0, -std::sin(0.7f), 0};
  expectNear(ZeMatrix::toEulerXMiddle(m), {-kHalfPi, 0, 0.7f}, 1e-6f, "yaw at opposite lock");
}

TEST(ZeMatrix, EulerOrderOutsideTheSixIsNeutral) {
  ZeMatrix m;
  ZeMatrix::makeEulerOrder(m, 6, {1, 2, 3});
  expectNear(m, ZeMatrix::identity(), 0.0f, "identity");
  ZeMatrix r = ZeMatrix::rotationX(1.0f);
  expectNear(ZeMatrix::toEuler(r, 9), {0, 0, 0}, 0.0f, "zero angles");
}

TEST(ZeMatrix, LookAtViewMatrices) {
  const ZeVector3 eye{1, 2, 3}, target{1, 2, -7}, up{0, 1, 0};
  ZeMatrix lh, rh;
  ZeMatrix::buildLookAt(lh, eye, target, up);
  ZeMatrix::makeLookAt(rh, eye, target, up);
  expectNear(lh.transformPoint(eye), {0, 0, 0}, 1e-5f, "lh eye");
  expectNear(rh.transformPoint(eye), {0, 0, 0}, 1e-5f, "rh eye");
  // Left-handed views look down +z, right-handed down -z; up stays up.
  expectNear(lh.transformPoint(target), {0, 0, 10}, 1e-5f, "lh target");
  expectNear(rh.transformPoint(target), {0, 0, -10}, 1e-5f, "rh target");
  expectNear(lh.transformPoint({1, 3, 3}), {0, 1, 0}, 1e-5f, "lh up");
  expectNear(rh.transformPoint({1, 3, 3}), {0, 1, 0}, 1e-5f, "rh up");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lh.m[i][3], 0.0f);
  EXPECT_EQ(lh.m[3][3], 1.0f);

  // Eye on the target: the zero forward is left as it is, never divided.
  ZeMatrix::buildLookAt(lh, eye, eye, up);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FALSE(std::isnan(lh.m[i][j]));
}

TEST(ZeMatrix, ProjectionsMapNearAndFarToDepthZeroAndOne) {
  const f32 nearZ = 0.5f, farZ = 200.0f;
  ZeMatrix p;
  ZeMatrix::makePerspective(p, nearZ, farZ, kPi / 2, 2.0f);
  EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6f);
  EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
  EXPECT_EQ(p.m[2][3], -1.0f);
  EXPECT_EQ(p.m[3][3], 0.0f);
  ZeVector4 n = project(p, {0, 0, -nearZ}), f = project(p, {0, 0, -farZ});
  EXPECT_NEAR(n.z / n.w, 0.0f, 1e-6f);
  EXPECT_NEAR(f.z / f.w, 1.0f, 1e-6f);

  ZeMatrix::makeCubeFacePerspective(p, nearZ, farZ);
  n = project(p, {0, 0, nearZ});
  f = project(p, {3, 4, farZ});
  EXPECT_NEAR(n.z / n.w, 0.0f, 1e-6f);
  EXPECT_NEAR(f.z / f.w, 1.0f, 1e-6f);
  EXPECT_NEAR(f.x / f.w, 3.0f / farZ, 1e-6f);

  ZeMatrix::makeOrtho(p, 640, 480, nearZ, farZ);
  n = project(p, {320, -240, -nearZ});
  f = project(p, {0, 0, -farZ});
  EXPECT_NEAR(n.x, 1.0f, 1e-6f);
  EXPECT_NEAR(n.y, -1.0f, 1e-6f);
  EXPECT_NEAR(n.z, 0.0f, 1e-6f);
  EXPECT_NEAR(f.z, 1.0f, 1e-6f);
  EXPECT_EQ(f.w, 1.0f);
}

TEST(ZeMatrix, ReflectionThroughPlane) {
  ZeMatrix r;
  // The plane y = 2, given with an unnormalised normal.
  ZeMatrix::makeReflection(r, {0, 2, 0, -4});
  expectNear(r.transformPoint({1, 5, 3}), {1, -1, 3}, 1e-6f, "mirrored");
  expectNear(r.transformPoint({7, 2, -1}), {7, 2, -1}, 1e-6f, "on the plane");
  expectNear(r * r, ZeMatrix::identity(), 1e-6f, "twice");

  ZeMatrix::makeReflection(r, {1, 1, 1, 0});
  expectNear(r.transformPoint({1, 1, 1}), {-1, -1, -1}, 1e-6f, "diagonal");
  EXPECT_EQ(r.m[0][3], 0.0f);
  EXPECT_EQ(r.m[3][3], 1.0f);
}

// The default order's matrix is built without the three products, so its
// bits are checked against the products themselves: signed zeros, tiny and
// huge angles, the locks, seeded turns, and the non-finite angles.
TEST(ZeMatrix, EulerZXYIsBitForBitTheProducts) {
  const f32 inf = INFINITY, nan = NAN;
  std::vector<ZeVector3> cases = {{0.0f, 0.0f, 0.0f},     {-0.0f, -0.0f, -0.0f}, {0.0f, 1.0f, -0.0f},
                                  {-0.0f, 2.5f, 0.0f},    {1e-30f, -1e-30f, 1e-8f}, {kHalfPi, 0.3f, 0.0f},
                                  {-kHalfPi, 0.0f, 0.7f}, {kPi, -kPi, kPi},      {1e30f, -3e20f, 7e10f},
                                  {inf, 0.0f, 0.0f},      {0.0f, nan, 0.0f},     {0.0f, 0.0f, -inf}};
  u32 seed = 0x5eed7u;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return f32(s32(seed >> 8) - (1 << 23)) * (4.0f / f32(1 << 23));
  };
  for (int n = 0; n < 2000; ++n) {
    const f32 x = next();
    const f32 y = next();
    const f32 z = next();
    cases.push_back({x, y, z});
  }
  for (const ZeVector3& a : cases) {
    ZeMatrix got;
    ZeMatrix::makeEulerOrder(got, ZeMatrix::kOrderZXY, a);
    const ZeMatrix want = ZeMatrix::rotationZ(a.z) * ZeMatrix::rotationX(a.x) * ZeMatrix::rotationY(a.y);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof(ZeMatrix)), 0) << a.x << " " << a.y << " " << a.z;
  }
}

// Zero sines and zeros over a positive cosine are read without the library
// calls; the angles keep the library's bits, the zero's sign included.
TEST(ZeMatrix, EulerReadKeepsTheLibrarysZeros) {
  auto atan2f64 = [](f32 y, f32 x) { return f32(std::atan2(f64(y), f64(x))); };
  for (f32 zero : {0.0f, -0.0f})
    for (f32 c : {1.0f, 0.5f, -0.5f}) {
      ZeMatrix m;
      m.m[0] = {c, zero, 0.25f, 0};
      m.m[1] = {zero, c, zero, 0};
      m.m[2] = {0.25f, zero, c, 0};
      const ZeVector3 got = ZeMatrix::toEulerXMiddle(m);
      const ZeVector3 want{-f32(std::asin(f64(zero))), atan2f64(0.25f, c), atan2f64(zero, c)};
      EXPECT_EQ(std::memcmp(&got, &want, sizeof(got)), 0) << zero << " " << c;
    }
}
