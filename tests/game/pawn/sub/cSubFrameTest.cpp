// Axis frames and vector routines against Eigen: each frame builder gives an
// orthonormal right-handed frame with d on its axis and the Gram-Schmidt hint
// on the other; degenerate inputs give the identity, never NaN.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include "game/pawn/sub/cSub.h"

namespace cSubFrameTest {

using Builder = ZeMatrix& (*)(ZeMatrix&, ZeVector3&, ZeVector3&);

// Which row receives d, which the hint, for each builder.
struct Frame {
  const char* name;
  Builder build;
  // Row indices into the matrix: dirRow holds the normalized d, hintRow the hint made
  // perpendicular to it. The row left over, 3 - dirRow - hintRow, completes the frame.
  int dirRow, hintRow;
};
// The first letter names the row for d, the second the row for the hint: YX gives rows 1 and 0,
// with Z left over.
const Frame kFrames[] = {
    {"XY", cSub::matrixFromAxesXY, 0, 1}, {"YZ", cSub::matrixFromAxesYZ, 1, 2},
    {"ZX", cSub::matrixFromAxesZX, 2, 0}, {"YX", cSub::matrixFromAxesYX, 1, 0},
    {"ZY", cSub::matrixFromAxesZY, 2, 1}, {"XZ", cSub::matrixFromAxesXZ, 0, 2},
};

Eigen::Vector3d row(const ZeMatrix& m, int r) { return {m[r].x, m[r].y, m[r].z}; }
Eigen::Vector3d toEigen(const ZeVector3& v) { return {v.x, v.y, v.z}; }

ZeVector3 seededVector(std::mt19937& gen) {
  std::uniform_real_distribution<f32> dist(-10.0f, 10.0f);
  // Separate statements fix the order of the draws, so a seed gives the same vector components in
  // the same places.
  const f32 x = dist(gen);
  const f32 y = dist(gen);
  const f32 z = dist(gen);
  return {x, y, z};
}

bool isIdentity(const ZeMatrix& m) {
  // A default-constructed matrix is the identity. The comparison is exact, with no tolerance.
  const ZeMatrix id;
  for (int r = 0; r < 4; ++r)
    if (!(m[r] == id[r])) return false;
  return true;
}

TEST(cSubFrames, BuildersEqualEigenOnSeededInputs) {
  std::mt19937 gen(77);
  for (const Frame& f : kFrames) {
    for (int i = 0; i < 40; ++i) {
      // Both vectors are drawn anew for each call, since the builder overwrites them with its
      // results.
      ZeVector3 d = seededVector(gen);
      ZeVector3 h = seededVector(gen);
      const Eigen::Vector3d ed = toEigen(d).normalized();
      const Eigen::Vector3d eh = toEigen(h);
      // Removes the hint's share along d: for d = (1, 0, 0) and h = (1, 1, 0) this leaves (0, 1,
      // 0).
      const Eigen::Vector3d gram = (eh - eh.dot(ed) * ed).normalized();
      ZeMatrix m;
      f.build(m, d, h);
      const Eigen::Vector3d r0 = row(m, 0), r1 = row(m, 1), r2 = row(m, 2);
      EXPECT_TRUE(row(m, f.dirRow).isApprox(ed, 1e-5)) << f.name;
      EXPECT_TRUE(row(m, f.hintRow).isApprox(gram, 1e-4)) << f.name;
      // This must hold for all six builders, so those whose letters run against the cyclic order
      // have to flip the cross product for the third row.
      EXPECT_TRUE(r0.cross(r1).isApprox(r2, 1e-4)) << f.name << ": not right-handed";
      EXPECT_TRUE(toEigen(d).isApprox(ed, 1e-5)) << f.name << ": d not written back";
      EXPECT_TRUE(toEigen(h).isApprox(gram, 1e-4)) << f.name << ": hint not written back";
      EXPECT_EQ(m[3], ZeVector4(0, 0, 0, 1));
      for (int r = 0; r < 3; ++r) EXPECT_EQ(m[r].w, 0.0f);
    }
  }
}

TEST(cSubFrames, AxisAlignedInputsGiveTheIdentity) {
  ZeVector3 d{1, 0, 0}, h{0, 1, 0};
  ZeMatrix m;
  // A value off the identity shows that the builder really writes the matrix.
  m[0].x = 5;
  EXPECT_TRUE(isIdentity(cSub::matrixFromAxesXY(m, d, h)));
  EXPECT_EQ(d, ZeVector3(1, 0, 0));
  EXPECT_EQ(h, ZeVector3(0, 1, 0));
  h = {1, 1, 0};
  EXPECT_TRUE(isIdentity(cSub::matrixFromAxesXY(m, d, h)));
  EXPECT_EQ(h, ZeVector3(0, 1, 0));
}

TEST(cSubFrames, DegenerateInputsGiveTheIdentityAndKeepTheVectors) {
  struct Case {
    // The cases are a zero direction, a zero hint, and a hint opposite to d, where nothing is left
    // once the share along d is removed.
    ZeVector3 d, h;
  } cases[] = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 0}}, {{0, 2, 0}, {0, -3, 0}}};
  for (const Frame& f : kFrames) {
    for (const Case& c : cases) {
      ZeVector3 d = c.d, h = c.h;
      ZeMatrix m;
      m[1].y = 9;
      EXPECT_TRUE(isIdentity(f.build(m, d, h))) << f.name;
      // The vectors are not even normalized here: (0, 2, 0) keeps its length of 2.
      EXPECT_EQ(d, c.d);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST(cSubVectors, AngleBetween) {
  std::mt19937 gen(5);
  for (int i = 0; i < 50; ++i) {
    const ZeVector3 a = seededVector(gen);
    const ZeVector3 b = seededVector(gen);
    // Rounding can push the dot product slightly past 1, where acos would return NaN.
    const double ref = std::acos(std::clamp(toEigen(a).normalized().dot(toEigen(b).normalized()), -1.0, 1.0));
    EXPECT_NEAR(cSub::angleBetween(a, b), ref, 1e-5);
  }
  const ZeVector3 v{0.3f, -7.1f, 2.9f};
  EXPECT_EQ(cSub::angleBetween(v, v), 0.0f);
  EXPECT_FLOAT_EQ(cSub::angleBetween(v, -v), cSub::kPi);
  // A zero vector has no direction; the angle is defined as 0 rather than NaN.
  EXPECT_EQ(cSub::angleBetween(v, {0, 0, 0}), 0.0f);
}

TEST(cSubVectors, ReflectAwayAlwaysLeavesTheSurface) {
  ZeVector3 out;
  // The results fit v + 2|v·n|n with n normalized first: -1 becomes -1 + 2 = 1, and 1 becomes 1 +
  // 2 = 3. A velocity already leaving the surface is thus sped up, not turned back into it.
  EXPECT_EQ(cSub::reflectAway(out, {0, -1, 0}, {0, 2, 0}), ZeVector3(0, 1, 0));
  EXPECT_EQ(cSub::reflectAway(out, {0, 1, 0}, {0, 2, 0}), ZeVector3(0, 3, 0));
  // A zero normal gives no direction to reflect in, so the vector passes through unchanged.
  EXPECT_EQ(cSub::reflectAway(out, {1, -2, 3}, {0, 0, 0}), ZeVector3(1, -2, 3));
  std::mt19937 gen(9);
  for (int i = 0; i < 50; ++i) {
    const ZeVector3 v = seededVector(gen);
    const ZeVector3 n = seededVector(gen);
    cSub::reflectAway(out, v, n);
    const Eigen::Vector3d en = toEigen(n).normalized();
    EXPECT_GE(toEigen(out).dot(en), -1e-4);
    // The tangential part is kept.
    const Eigen::Vector3d tv = toEigen(v) - toEigen(v).dot(en) * en;
    const Eigen::Vector3d to = toEigen(out) - toEigen(out).dot(en) * en;
    // isApprox is relative and hard to satisfy near zero, so a vector almost parallel to the
    // normal is accepted by its tiny tangential length.
    EXPECT_TRUE(tv.isApprox(to, 1e-4) || tv.norm() < 1e-4);
  }
}

TEST(cSubVectors, RotateAroundPointEqualsEigen) {
  std::mt19937 gen(21);
  std::uniform_real_distribution<f32> angles(-3.0f, 3.0f);
  for (int i = 0; i < 40; ++i) {
    const ZeVector3 raw = seededVector(gen);
    const ZeVector3 pivot = seededVector(gen);
    const ZeVector3 q = seededVector(gen);
    const f32 angle = angles(gen);
    const Eigen::Vector3d axisD = toEigen(raw).normalized();
    const ZeVector3 axis{f32(axisD.x()), f32(axisD.y()), f32(axisD.z())};
    ZeMatrix m;
    cSub::matrixRotateAroundPoint(m, axis, pivot, angle);
    // Eigen works on column vectors, so the rightmost factor acts first: pivot to the origin,
    // turn, then back.
    const Eigen::Affine3d ref = Eigen::Translation3d(toEigen(pivot)) * Eigen::AngleAxisd(angle, axisD) *
                                Eigen::Translation3d(-toEigen(pivot));
    EXPECT_TRUE(toEigen(m.transformPoint(q)).isApprox(ref * toEigen(q), 1e-4));
    EXPECT_TRUE(toEigen(m.transformPoint(pivot)).isApprox(toEigen(pivot), 1e-4));
  }
  ZeMatrix m;
  // With a pivot away from the origin, the translation must cancel exactly at angle 0, because
  // isIdentity allows no rounding.
  cSub::matrixRotateAroundPoint(m, {0, 1, 0}, {4, 5, 6}, 0.0f);
  EXPECT_TRUE(isIdentity(m));
}

}  // namespace cSubFrameTest
