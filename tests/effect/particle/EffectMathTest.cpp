// The effect maths: table cosine, ease curve, Euler and quaternion
// conversions against a double-precision product, axis codes, colour
// blends, pattern picks, draw-state packing, grid normals, particle
// matrices, facing angles, edge rows and chain phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/math/ZeMath.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/uEffectEdit.h"
#include "geometry/ZeGeom.h"

namespace {

constexpr f32 kPi = 3.14159265f;

void expectRow(const ZeVector4& row, f32 x, f32 y, f32 z, f32 w, const char* what, f32 tol = 1e-6f) {
  EXPECT_NEAR(row.x, x, tol) << what;
  EXPECT_NEAR(row.y, y, tol) << what;
  EXPECT_NEAR(row.z, z, tol) << what;
  EXPECT_NEAR(row.w, w, tol) << what;
}

void expectVec(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what, f32 tol = 1e-6f) {
  EXPECT_NEAR(v.x, x, tol) << what;
  EXPECT_NEAR(v.y, y, tol) << what;
  EXPECT_NEAR(v.z, z, tol) << what;
}

// The cosine reads the sine table a quarter turn, 1024 entries, ahead: pi is entry 2048 + 1024 =
// 3072 and -pi / 2 is entry 0. Comparing with the table entry itself allows an exact check.
TEST(EffectMath, TableCosineAndEaseCurve) {
  EXPECT_EQ(uEffectVFR::fastCos(kPi), ZeMath::sinTable[3072]);
  EXPECT_FLOAT_EQ(uEffectVFR::fastCos(kPi), -1.0f);
  EXPECT_EQ(uEffectVFR::fastCos(0), ZeMath::sinTable[1024]);
  EXPECT_EQ(uEffectVFR::fastCos(-kPi / 2), ZeMath::sinTable[0]);
  // The expected values fit a cubic with ends 0 and 1 and the inner controls mC0 and mC1. With
  // both controls 0 it is t cubed, 0.125 at one half; with 0 and 1 it is 3t^2 - 2t^3. At t = 0 and
  // t = 1 the controls have no effect.
  struct Case {
    f32 mC0, mC1, mT, mValue;
  } cases[] = {{0, 0, 0.5f, 0.125f}, {0, 1, 0.25f, 3 * 0.0625f - 2 * 0.015625f}, {0.3f, 0.9f, 0, 0},
               {0.3f, 0.9f, 1, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(uEffectVFR::evalEaseCurve(c.mC0, c.mC1, c.mT), c.mValue) << c.mT;
}

// The rotation of an order as a double-precision product of the elementary
// rotations (rows (1,0,0), (0,c,s), (0,-s,c) for X, and so on).
void referenceRotation(u32 order, const double a[3], double out[3][3]) {
  auto elementary = [](int axis, double t, double m[3][3]) {
    const double c = std::cos(t), s = std::sin(t);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = i == j;
    // i and j are the two axes after the turning one in cyclic order: 1, 2 for X, 2, 0 for Y and
    // 0, 1 for Z. That order puts the positive sine at [i][j] for all three; swapping them would
    // reverse the turn.
    const int i = axis == 2 ? 0 : axis + 1, j = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    m[i][i] = c, m[i][j] = s, m[j][i] = -s, m[j][j] = c;
  };
  // Row n lists the axes of order n in the sequence they are applied. The order is used as an
  // index here, so it must be below 6.
  static const int kSeq[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int step = 0; step < 3; ++step) {
    const int axis = kSeq[order][step];
    double e[3][3], p[3][3];
    elementary(axis, a[axis], e);
    // Vectors are rows, so a later rotation multiplies on the right. The product goes into p
    // first, because writing into m directly would spoil entries still to be read.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p[i][j] = m[i][0] * e[0][j] + m[i][1] * e[1][j] + m[i][2] * e[2][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = p[i][j];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = m[i][j];
}

TEST(EffectMath, EulerQuaternionRoundTripsInEveryOrder) {
  ZeVector4 q;
  // A quarter turn about one axis has sin 45 and cos 45 degrees as its axis part and its w, both
  // 0.7071.
  uEffectVFR::eulerToQuat(0, ZeVector3(kPi / 2, 0, 0), &q);
  expectRow(q, 0.70710677f, 0, 0, 0.70710677f, "X quarter turn", 1e-6f);
  uEffectVFR::eulerToQuat(0, ZeVector3(0, kPi / 2, 0), &q);
  expectRow(q, 0, 0.70710677f, 0, 0.70710677f, "Y quarter turn", 1e-6f);

  // Some angles exceed a quarter turn, such as -2.5 and 3.0 on X, which is the middle axis in
  // orders 2 and 4. The angles read back may then be another set for the same rotation, so the
  // round trip compares matrices.
  const double angles[][3] = {{0.3, -0.7, 1.1}, {-2.5, 0.4, 2.9}, {1.2, 1.3, -0.2}, {3.0, -0.1, 0.05}};
  for (u32 order = 0; order < 6; ++order)
    for (const auto& a : angles) {
      const ZeVector3 in{f32(a[0]), f32(a[1]), f32(a[2])};
      ZeMatrix m;
      uEffectVFR::eulerToMatrix(order, in, &m);
      double ref[3][3];
      // The reference uses the angles after rounding to f32; with the double literals the two
      // sides would turn by slightly different amounts.
      const double af[3] = {in.x, in.y, in.z};
      referenceRotation(order, af, ref);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR((&m.m[i].x)[j], ref[i][j], 2e-6) << order << " " << i << j;
      uEffectVFR::eulerToQuat(order, in, &q);
      // q and -q are the same rotation; the conversion is held to the one whose w is not negative.
      EXPECT_GE(q.w, 0.0f) << order;
      // Back to angles: the same rotation (angles may differ by a branch).
      ZeVector3 back;
      uEffectVFR::quatToEuler(q, order, &back);
      ZeMatrix again;
      uEffectVFR::eulerToMatrix(order, back, &again);
      // The tolerance is wider than for the direct comparison, since this matrix has gone through
      // the quaternion and back to angles.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR((&again.m[i].x)[j], ref[i][j], 1e-5) << "back " << order;
    }
  // Orders past 5: the identity, and zero angles back.
  ZeMatrix m;
  uEffectVFR::eulerToMatrix(7, ZeVector3(1, 2, 3), &m);
  EXPECT_EQ(m.m[0], ZeVector4(1, 0, 0, 0));
  EXPECT_EQ(m.m[2], ZeVector4(0, 0, 1, 0));
  ZeVector3 angle;
  uEffectVFR::quatToEuler(ZeVector4(0.5f, 0.5f, 0.5f, 0.5f), 6, &angle);
  EXPECT_EQ(angle, ZeVector3(0, 0, 0));
}

TEST(EffectMath, AxisCodesAndAxisTurns) {
  // Codes 0 to 5 are the signed axes, code 6 is +Z again, and codes 7 to 9 give the zero vector.
  // Starting v at 5 shows that even those codes write the result.
  const ZeVector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1},
                            {0, 0, -1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (u32 code = 0; code < 10; ++code) {
    ZeVector3 v(5, 5, 5);
    EXPECT_EQ(*uEffectVFR::getAxisByCode(&v, code), axes[code]) << code;
  }
  ZeVector3 v;
  // The first argument is the rotation order and the last is the axis code. The final call shows
  // which is which: code 9 yields the zero vector, while an unknown order would have left +X
  // unturned.
  uEffectVFR::rotateAxisByAngles(0, ZeVector3(0, 0, kPi / 2), &v, 0);
  expectVec(v, 0, 1, 0, "+X about Z");
  uEffectVFR::rotateAxisByAngles(4, ZeVector3(kPi / 2, 0, 0), &v, 4);
  expectVec(v, 0, -1, 0, "+Z about X");
  uEffectVFR::rotateAxisByAngles(0, ZeVector3(1, 2, 3), &v, 9);
  EXPECT_EQ(v, ZeVector3(0, 0, 0));
}

TEST(EffectMath, ColourBlendsAndPatternPicks) {
  struct Case {
    u32 mA, mB;
    f32 mT;
    u32 mPlain, mKeepAlpha;
  } cases[] = {
      {0x00000000, 0xC8FF6400, 0.25f, 0x323F1900, 0x323F1900},
      {0x80102030, 0x80F0E0D0, 0.5f, 0x80808080, 0x80808080},
      {0x12345678, 0x9ABCDEF0, 0.0f, 0x12345678, 0x12345678},
      {0x12345678, 0x9ABCDEF0, 1.0f, 0x9ABCDEF0, 0x9ABCDEF0},
      {0x00FF00FF, 0x00FF00FF, -4.0f, 0x00FF00FF, 0x00FF00FF},  // saturates, never wraps
      {0x00000000, 0xFFFFFFFF, 9.0f, 0xFFFFFFFF, 0xFFFFFFFF},
      {0x00000000, 0xFFFFFFFF, std::nanf(""), 0, 0},
  };
  for (const Case& c : cases) {
    u32 out = 0;
    EXPECT_EQ(*uEffectVFR::lerpColor(&out, c.mA, c.mB, c.mT), c.mPlain) << std::hex << c.mA << " " << c.mT;
    EXPECT_EQ(*uEffectVFR::lerpColorKeepAlpha(&out, c.mA, c.mB, c.mT), c.mKeepAlpha) << std::hex << c.mA;
  }
  // Bits 12 to 21 hold the base and bits 22 to 31 the range; the pick is base + random % (range +
  // 1). So 0x405000 has base 5 and range 1, and 7 % 2 = 1 gives 6. The last row adds 1023 to 1023,
  // so the result may exceed ten bits.
  struct Pick {
    u32 mWord, mRandom, mPattern;
  } picks[] = {{0x405000, 7, 6}, {0x3FF000, 99, 0x3FF}, {(3u << 22) | (20u << 12), 10, 22},
               {0xFFFFF000, 0xFFFFFFFF, 0x3FF + 0xFFFFFFFFu % 1024}};
  for (const Pick& p : picks) EXPECT_EQ(uEffectVFR::pickPatternNo(p.mWord, p.mRandom), p.mPattern) << std::hex << p.mWord;
}

TEST(EffectMath, DrawStateOptionalBlocksAndSpheres) {
  u32 pair[2] = {0xFFFFFFFF, 0};
  uEffectVFR::packDrawState(3, 0x80, pair, 5, 6, 0x1100);
  // Starting from all ones shows which bits are replaced: 3 goes to bits 12 to 15, 5 to bits 8 to
  // 11 and 6 to bits 5 to 7. The low five bits and the upper half are kept.
  EXPECT_EQ(pair[0], 0xFFFF35DFu);
  EXPECT_EQ(pair[1], 0xA080u);
  pair[0] = 0;
  uEffectVFR::packDrawState(0xFF, 0, pair, 0xFF, 0xFF, 0x200);
  EXPECT_EQ(pair[0], 0xFFE0u);  // each field kept to its bits
  // pair[1] was not cleared after the first call, so this also shows that the old 0xA080 is
  // replaced and not merged.
  EXPECT_EQ(pair[1], 0x4000u);

  // The block's offset is a 16-bit word at byte 6. Zero means no block, and an offset is accepted
  // only when it lies below the record size passed in: 12 of 16 passes, 16 of 16 does not.
  u8 record[16] = {};
  EXPECT_EQ(uEffectVFR::getOptionalBlock(record, 16), nullptr);
  record[6] = 12;
  EXPECT_EQ(uEffectVFR::getOptionalBlock(record, 16), record + 12);
  record[6] = 16;  // at the record's end
  EXPECT_EQ(uEffectVFR::getOptionalBlock(record, 16), nullptr);
  EXPECT_EQ(uEffectVFR::getOptionalBlock(record, 7), nullptr);  // the word itself cut short
  // A move-type record's direction entry: its offset word sits at 70.
  u8 move[96] = {};
  EXPECT_EQ(uEffectVFR::getDirectionEntry(move, 96), nullptr);
  move[6] = 40;  // the child-block word is not the direction entry's
  EXPECT_EQ(uEffectVFR::getDirectionEntry(move, 96), nullptr);
  move[70] = 0x50, move[71] = 0;
  EXPECT_EQ(uEffectVFR::getDirectionEntry(move, 96), move + 0x50);
  move[70] = 0x00, move[71] = 0x01;  // high byte: 256, past the record
  EXPECT_EQ(uEffectVFR::getDirectionEntry(move, 96), nullptr);
  EXPECT_EQ(uEffectVFR::getDirectionEntry(move, 300), move + 256);
  EXPECT_EQ(uEffectVFR::getDirectionEntry(move, 71), nullptr);  // the word cut short

  // Touching counts as a hit: the centres are 3 apart and the radii add up to 1 + 2 = 3.
  EXPECT_TRUE(ZeGeom::testSphereSphere(ZeSphere({0, 0, 0}, 1), ZeSphere({3, 0, 0}, 2)));
  EXPECT_FALSE(ZeGeom::testSphereSphere(ZeSphere({0, 0, 0}, 1), ZeSphere({3.01f, 0, 0}, 2)));
}

TEST(EffectMath, GridNormalsOfAFlatAndABentGrid) {
  // 3 x 3 points on the plane z = 0.5 tilted by nothing, then one bent along x.
  for (bool bent : {false, true}) {
    // Nine points make 2 x 2 cells, and the cell buffer has room for two normals per cell, hence
    // eight.
    ZeVector4 points[9], normals[9], cells[8];
    for (u32 r = 0; r < 3; ++r)
      for (u32 c = 0; c < 3; ++c) points[r * 3 + c] = ZeVector4(f32(c), f32(r), bent && c == 2 ? 1.0f : 0.5f, 0);
    // Raising the last column by 0.5 over one unit tilts the right-hand cells' normals to about
    // -0.45 in x. The first corner touches only flat cells, so its normal stays upright.
    uEffectVFR::PointGrid grid;
    grid.mpPoints = points, grid.mpNormals = normals, grid.mpCellNormals = cells;
    grid.mRowNum = 3, grid.mStride = 3, grid.mCellRowNum = 2, grid.mCellNum = 2;
    ASSERT_TRUE(uEffectVFR::calcGridNormals(grid));
    for (u32 i = 0; i < 9; ++i) {
      EXPECT_NEAR(normals[i].x * normals[i].x + normals[i].y * normals[i].y + normals[i].z * normals[i].z, 1.0f,
                  1e-5f);
      if (!bent) expectRow(normals[i], 0, 0, 1, 0, "flat");
    }
    if (bent) {
      EXPECT_NEAR(normals[0].x, 0, 1e-6f);    // the flat side keeps the plane's normal
      EXPECT_LT(normals[2].x, -0.1f);         // the raised edge leans away from it
    }
  }
  // Counts the rows cannot hold are refused.
  ZeVector4 p[4], n[4], c[2];
  uEffectVFR::PointGrid grid;
  grid.mpPoints = p, grid.mpNormals = n, grid.mpCellNormals = c;
  // In both refused grids mRowNum is above mStride, 3 against 2 and then 2 against 1; in the
  // accepted grid above both are 3.
  grid.mRowNum = 3, grid.mStride = 2, grid.mCellRowNum = 1, grid.mCellNum = 1;
  EXPECT_FALSE(uEffectVFR::calcGridNormals(grid));
  grid.mRowNum = 2, grid.mStride = 1;
  EXPECT_FALSE(uEffectVFR::calcGridNormals(grid));
}

// mRow holds the expected upper three rows; the fourth row must be zero in every case and is
// checked apart.
struct ParticleMatrixCase {
  const char* mWhat;
  u32 mGroupFlags, mOrder, mFacing, mDirFlags;
  ZeVector3 mAngles, mDirection;
  ZeVector4 mRow[3];
};

TEST(EffectMath, ParticleMatrices) {
  uEffectVFR unit;
  uEffectVFR::Group group;
  group.mParticleScale = 1.0f;
  // The emitter turns +X to +Y; the particle matrix doubles and turns.
  group.mMatrix.m[0] = ZeVector4(0, 1, 0, 0);
  group.mMatrix.m[1] = ZeVector4(-1, 0, 0, 0);
  // The 3 here times the call's scale of 2 gives the 6 in the expected rows, which marks the cases
  // that used this matrix. Its translation of (7, 8, 9) must not reach the result.
  group.mParticleMatrix.m[0] = ZeVector4(0, 3, 0, 0);
  group.mParticleMatrix.m[1] = ZeVector4(-3, 0, 0, 0);
  group.mParticleMatrix.m[2] = ZeVector4(0, 0, 3, 0);
  group.mParticleMatrix.m[3] = ZeVector4(7, 8, 9, 1);
  // In mDirFlags, 0x80 marks the direction as valid and 0x100 marks it as needing no turn by the
  // emitter. With 0x80 alone the emitter turns +X into +Y first, so the +Z row becomes (0, 2, 0).
  // Cases that do face a direction show a 2 and not a 6, because the facing takes the particle
  // matrix's place.
  const ParticleMatrixCase cases[] = {
      {"+Z faces +X", 0, 0, 4, 0x180, {0, 0, 0}, {1, 0, 0}, {{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}}},
      {"-Z onto +Z: half turn about -Y", 0, 0, 5, 0x180, {0, 0, 0}, {0, 0, 1},
       {{-2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -2, 0}}},
      {"facing code 6: the particle matrix", 0, 0, 6, 0x180, {0, 0, 0}, {1, 0, 0},
       {{0, 6, 0, 0}, {-6, 0, 0, 0}, {0, 0, 6, 0}}},
      {"no valid direction: the particle matrix", 0, 0, 4, 0x100, {0, 0, 0}, {1, 0, 0},
       {{0, 6, 0, 0}, {-6, 0, 0, 0}, {0, 0, 6, 0}}},
      {"world-aligned group ignores the direction", 0x100000, 0, 4, 0x180, {0, 0, 0}, {1, 0, 0},
       {{0, 6, 0, 0}, {-6, 0, 0, 0}, {0, 0, 6, 0}}},
      {"emitter-space direction turned by the emitter", 0, 0, 4, 0x80, {0, 0, 0}, {1, 0, 0},
       {{2, 0, 0, 0}, {0, 0, -2, 0}, {0, 2, 0, 0}}},
      {"facing codes 7-15: the 3D scale alone", 0, 0, 9, 0x180, {0, 0, 0}, {1, 0, 0},
       {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}},
      {"order 6: no rotation", 0, 6, 6, 0, {1, 2, 3}, {0, 0, 0}, {{0, 6, 0, 0}, {-6, 0, 0, 0}, {0, 0, 6, 0}}},
      {"order 15: no rotation", 0, 15, 9, 0x180, {1, 2, 3}, {0, 0, 0}, {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}},
  };
  for (const ParticleMatrixCase& c : cases) {
    group.mFlags = c.mGroupFlags;
    ZeMatrix m;
    // The last row starts at 5, so the zeros checked below must have been written by the call.
    m.m[3] = ZeVector4(5, 5, 5, 5);
    unit.calcParticleMatrixRef(&m, group, 2.0f, c.mOrder, c.mAngles, c.mFacing, c.mDirection, c.mDirFlags);
    for (int r = 0; r < 3; ++r) expectRow(m.m[r], c.mRow[r].x, c.mRow[r].y, c.mRow[r].z, 0, c.mWhat);
    expectRow(m.m[3], 0, 0, 0, 0, c.mWhat);
  }
  // Every order past 5 leaves the particle unrotated, with and without facing.
  group.mFlags = 0;
  for (u32 order = 6; order < 16; ++order) {
    ZeMatrix m;
    unit.calcParticleMatrixRef(&m, group, 2.0f, order, ZeVector3(1, 2, 3), 6, {}, 0);
    expectRow(m.m[0], 0, 6, 0, 0, "order past 5, code 6");
    expectRow(m.m[2], 0, 0, 6, 0, "order past 5, code 6");
    unit.calcParticleMatrixRef(&m, group, 2.0f, order, ZeVector3(1, 2, 3), 4, ZeVector3(1, 0, 0), 0x180);
    expectRow(m.m[0], 0, 0, -2, 0, "order past 5, +Z faces +X");
    expectRow(m.m[2], 2, 0, 0, 0, "order past 5, +Z faces +X");
  }
  // Per-axis scale before the rotation (along the particle's axes) or after
  // it (0x10000, along the rotated ones); a quarter turn about Z tells them
  // apart. The unit's 3D scale and the group's scale multiply the facing.
  group.mParticleMatrix = ZeMatrix();
  const ZeVector3 scale(2, 3, 4), quarter(0, 0, kPi / 2);
  ZeMatrix m;
  group.mFlags = 0;
  unit.calcParticleMatrix(&m, group, scale, 0, quarter, 6, {}, 0);
  // Scaling first stretches the particle's own axes: its X axis, length 2, ends up along +Y and
  // its Y axis, length 3, along -X.
  expectRow(m.m[0], 0, 2, 0, 0, "scale first");
  expectRow(m.m[1], -3, 0, 0, 0, "scale first");
  group.mFlags = uEffectVFR::kGroupScaleAfter;
  unit.calcParticleMatrix(&m, group, scale, 0, quarter, 6, {}, 0);
  // Scaling after the turn works on the turned components: the X axis now points along +Y and
  // takes the y scale of 3, and the Y axis points along -X and takes the x scale of 2.
  expectRow(m.m[0], 0, 3, 0, 0, "scale after");
  expectRow(m.m[1], -2, 0, 0, 0, "scale after");
  unit.mParticle3DScale = ZeVector3(1, 2, 3);
  group.mParticleScale = 0.5f;
  group.mFlags = 0;
  unit.calcParticleMatrix(&m, group, ZeVector3(1, 1, 1), 0, {}, 9, {}, 0x180);
  // The unit's scale of (1, 2, 3) times the group's 0.5 gives 0.5 on x and 1.5 on z.
  expectRow(m.m[0], 0.5f, 0, 0, 0, "3D scale");
  expectRow(m.m[2], 0, 0, 1.5f, 0, "3D scale");
}

TEST(EffectMath, FacingAnglesAndAxisEdges) {
  uEffectVFR::Group group;
  // A rotation about all three axes, so that falling back to the emitter's matrix cannot be
  // mistaken for returning no rotation.
  ZeMatrix::makeEulerOrder(group.mMatrix, 0, ZeVector3(0.2f, -0.4f, 0.9f));
  struct Case {
    const char* mWhat;
    u32 mAxis, mBits;
    ZeVector3 mDir, mExpectAxis;
  } cases[] = {
      {"+Z onto +X", 4, 0x180, {1, 0, 0}, {1, 0, 0}},
      {"+X against its direction: a half turn", 0, 0x180, {-1, 0, 0}, {-1, 0, 0}},
      {"code 6: the emitter's rotation", 6, 0x180, {1, 0, 0}, {0, 0, 1}},
      {"no valid direction: the emitter's rotation", 4, 0x100, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    ZeVector3 angles;
    uEffectVFR::calcFacingAngles(c.mDir, c.mBits, &angles, group, 2, c.mAxis);
    ZeMatrix m;
    // The angles were asked for in order 2 and mean the same rotation only when they are rebuilt
    // in that order.
    uEffectVFR::eulerToMatrix(2, angles, &m);
    ZeVector3 axis;
    uEffectVFR::getAxisByCode(&axis, c.mAxis);
    const ZeVector3 turned = m.transformVector(axis);
    // The fallback cases compare the whole matrix with the emitter's. The facing cases check just
    // where the chosen axis lands, since a spin about that axis would not change it.
    if (c.mAxis == 6 || !(c.mBits & 0x80)) {
      for (int r = 0; r < 3; ++r) expectRow(m.m[r], group.mMatrix.m[r].x, group.mMatrix.m[r].y, group.mMatrix.m[r].z, 0, c.mWhat, 1e-5f);
    } else {
      expectVec(turned, c.mExpectAxis.x, c.mExpectAxis.y, c.mExpectAxis.z, c.mWhat, 1e-5f);
    }
  }

  ZeVector3 rows[4];
  // For axis +Y, the width of 3 goes to both sides along X, rows 2 and 3 hold the bare axis and
  // the axis times 2. Codes 7 and 15 name no axis, and all four rows must then be zero.
  uEffectVFR::calcAxisEdges(2, ZeMatrix(), rows, 3, 2);
  expectVec(rows[0], 3, 0, 0, "edge A");
  expectVec(rows[1], -3, 0, 0, "edge B");
  expectVec(rows[2], 0, 1, 0, "axis");
  expectVec(rows[3], 0, 2, 0, "scaled axis");
  for (u32 code : {7u, 15u}) {
    uEffectVFR::calcAxisEdges(code, ZeMatrix(), rows, 3, 2);
    for (const ZeVector3& r : rows) EXPECT_EQ(r, ZeVector3(0, 0, 0)) << code;
  }
  ZeMatrix turn;
  ZeMatrix::makeEulerOrder(turn, 0, ZeVector3(0, 0, kPi / 2));
  uEffectVFR::calcAxisEdges(0, turn, rows, 1, 1);
  expectVec(rows[0], 1, 0, 0, "edge A turned");  // -Y turned a quarter about Z
  expectVec(rows[2], 0, 1, 0, "axis turned");
}

TEST(EffectMath, ChainPhasesWrapAndOffsets) {
  // The state follows x = m * x * (1 - x): 3.2 * 0.5 * 0.5 = 0.8. The new phase is the state times
  // the scale, plus the base and the previous newest phase, wrapped into 0 to 1: 0.8 + 0.3 + 0.1 =
  // 1.2 gives 0.2.
  struct Case {
    f32 mState, mMultiplier, mScale, mBase, mHistory;
    f32 mNewState, mPhase;
  } cases[] = {
      {0.5f, 3.2f, 1, 0.3f, 0.1f, 0.8f, 0.2f},
      {0.5f, 3.2f, 1, -1.35f, 0.3f, 0.8f, 0.75f},  // -0.25 wraps to 0.75
      {0.5f, 0, 1, 0.25f, 0.5f, 0, 0.75f},          // multiplier 0: the base alone
  };
  for (const Case& c : cases) {
    f32 history[3] = {c.mHistory, 0.6f, 0.7f};
    uEffectVFR::ChainPhases chain;
    // The 3 in the low bits matches the three entries of history: the new phase enters at the
    // front, the others move back one place and 0.7 drops out.
    chain.mFlags = uEffectVFR::ChainPhases::kChannel1 | 3;
    chain.mpHistory[0] = history;
    chain.mState[0] = c.mState, chain.mMultiplier[0] = c.mMultiplier;
    chain.mScale[0] = c.mScale, chain.mBase[0] = c.mBase;
    uEffectVFR::stepChaosPhases(chain);
    EXPECT_NEAR(chain.mState[0], c.mNewState, 1e-6f);
    EXPECT_NEAR(history[0], c.mPhase, 1e-5f);
    EXPECT_EQ(history[1], c.mHistory);  // shifted by one place
    EXPECT_EQ(history[2], 0.6f);
  }
  // These are phases in turns, so point 1's 0.25 is the crest of the sine. Its offset is index 1
  // times spacing 2 times (1 + 0.5 * 1) = 3, while point 0 has index 0 and stays put. Point 9 lies
  // past the four entries and keeps the plain 9 * 2 = 18.
  f32 wave[4] = {0, 0.25f, 0.5f, 0.75f};
  uEffectVFR::ChainPhases chain;
  chain.mFlags = uEffectVFR::ChainPhases::kChannel2;
  chain.mHistoryNum2 = 4, chain.mpHistory[1] = wave;
  chain.mSpacing = 2, chain.mAmplitude = 0.5f, chain.mDirection = ZeVector3(0, 0, 1);
  ZeVector3 v;
  uEffectVFR::calcChainPointOffset(chain, 0, 1, &v);
  EXPECT_EQ(v, ZeVector3(0, 0, 0));
  uEffectVFR::calcChainPointOffset(chain, 1, 1, &v);
  expectVec(v, 0, 0, 1.5f * 2 * 1, "point 1, the wave's crest");
  uEffectVFR::calcChainPointOffset(chain, 9, 1, &v);  // past the history: no wave
  expectVec(v, 0, 0, 18, "point 9");
}

}  // namespace

namespace {

TEST(EffectRandTable, FixedValuesOnTheGridInsideTheUnit) {
  const f32* t = EffectRandTable::kUnits;
  // The values are compared exactly, so a table rebuilt with other rounding or another order fails
  // here.
  const f32 first[5] = {0.120002f, 0.98657f, 0.722385f, 0.167307f, 0.01099f};
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(t[i], first[i]) << i;
  // The extremes start at the opposite ends of the unit range, so the first entry replaces both.
  f32 lowest = 1, highest = 0;
  double sum = 0;
  for (u32 i = 0; i < EffectRandTable::kSize; ++i) {
    EXPECT_GT(t[i], 0.0f) << i;
    EXPECT_LT(t[i], 1.0f) << i;
    const double millionths = double(t[i]) * 1e6;
    // A float just below 1 can be off by about 0.03 millionths, so 0.05 accepts the rounding and
    // still rejects a seventh decimal of any size.
    EXPECT_NEAR(millionths, std::round(millionths), 0.05) << i;  // six decimals
    lowest = std::min(lowest, t[i]), highest = std::max(highest, t[i]);
    sum += t[i];
  }
  EXPECT_EQ(lowest, 0.000114f);
  EXPECT_EQ(highest, 0.999874f);
  EXPECT_NEAR(sum / EffectRandTable::kSize, 0.5004, 0.001);
  // These two compare addresses: the editor's names must refer to the shared tables and not to
  // copies with equal values.
  EXPECT_EQ(uEffectEdit::sRandomUnit, EffectRandTable::kUnits);
  EXPECT_EQ(uEffectEdit::sRandomWord, EffectRandTable::kWords);
}

}  // namespace
