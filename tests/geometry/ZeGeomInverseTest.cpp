// The general 4x4 inverse: worked inverses, singular matrices and seeded
// products with the matrix.
#include <gtest/gtest.h>

#include <random>

#include "geometry/ZeGeomMath.h"

namespace {

// Turns literal 4x4 arrays into ZeMatrix values and feeds them to ZeGeomMath::inverse. Hand-worked
// inverses must match exactly, singular inputs must come back as the identity, and seeded
// rotation, scale and move matrices must give the identity when multiplied by their inverse,
// within a small tolerance. The array index order is kept, so row 3 of a literal becomes row 3 of
// the matrix, which is where the translation sits.
ZeMatrix matrixOf(const f32 (&v)[4][4]) {
  ZeMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = v[r][c];
  return m;
}

}  // namespace

// Integer entries and a determinant of +-1 or a power of two keep every
// product exact, so the answers are compared exactly, entry by entry.
TEST(ZeGeomInverse, WorkedMatricesInvertExactly) {
  // In "scale then move" the move is undone in scaled units: row 3 of the inverse is -6 * 0.5 =
  // -3, 8 * 0.25 = 2 and -1 * 2 = -2.
  struct Case {
    const char* name;
    f32 m[4][4];
    f32 inv[4][4];
  } cases[] = {
      {"dense, det 1",
       {{2, 1, -1, -1}, {1, -3, -1, -2}, {3, 2, -3, -3}, {1, -3, -2, -3}},
       {{2, -1, -1, 1}, {-3, 3, 2, -3}, {-11, 13, 7, -12}, {11, -12, -7, 11}}},
      {"scale then move",
       {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5f, 0}, {6, -8, 1, 1}},
       {{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 2, 0}, {-3, 2, -2, 1}}},
      {"shears in column 3 and row 0",
       {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}},
       {{1, -1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1}, {0, 0, 0, 1}}},
      {"signed permutation",
       {{0, 0, -1, 0}, {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 1, 0, 0}},
       {{0, 1, 0, 0}, {0, 0, 0, 1}, {-1, 0, 0, 0}, {0, 0, 0.5f, 0}}},
  };
  for (const Case& c : cases) {
    const ZeMatrix inv = ZeGeomMath::inverse(matrixOf(c.m));
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(inv[r][k], c.inv[r][k]) << c.name << " (" << r << ", " << k << ")";
  }
}

TEST(ZeGeomInverse, SingularMatricesGiveTheIdentity) {
  const f32 zero[4][4] = {};
  const f32 zeroRow[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {9, 1, 2, 3}};
  const f32 equalRows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}, {9, 1, 2, 3}};
  // The z axis is scaled to nothing while the other three rows stay independent, so the matrix is
  // singular despite its normal-looking translation row.
  const f32 flat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {3, 4, 5, 1}};
  for (const auto* m : {&zero, &zeroRow, &equalRows, &flat}) {
    const ZeMatrix inv = ZeGeomMath::inverse(matrixOf(*m));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(inv[r][c], r == c ? 1.0f : 0.0f) << (*m)[0][0] << " (" << r << ", " << c << ")";
  }
}

TEST(ZeGeomInverse, SeededJointMatricesTimesTheirInverseGiveTheIdentity) {
  std::mt19937 rng(0x1417u);
  std::uniform_real_distribution<f32> angle(-3.0f, 3.0f), scale(0.5f, 2.0f), move(-50.0f, 50.0f), any(-2.0f, 2.0f);
  for (int i = 0; i < 200; ++i) {
    // Separate declarators fix the order of the draws; inside one argument list the order would be
    // unspecified and the seed would not pin the matrices.
    const f32 ax = angle(rng), ay = angle(rng), az = angle(rng);
    const f32 s = scale(rng);
    const f32 tx = move(rng), ty = move(rng), tz = move(rng);
    ZeMatrix m;
    ZeMatrix::makeEulerRotation(m, ZeVector3(ax, ay, az), ZeVector3(tx, ty, tz));
    // Only the upper 3x3 is scaled, so the translation in row 3 keeps its drawn size.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] *= s;
    // Every other matrix is projective too: column 3 away from (0, 0, 0, 1).
    if (i % 2) {
      for (int r = 0; r < 4; ++r) {
        const f32 w = any(rng);
        m[r][3] += w;
      }
    }
    // Moves of up to 50 units magnify rounding in the product, hence a tolerance and not the exact
    // comparison used above.
    const ZeMatrix p = m * ZeGeomMath::inverse(m);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[r][c], r == c ? 1.0f : 0.0f, 2e-4f) << i << " (" << r << ", " << c << ")";
  }
}
