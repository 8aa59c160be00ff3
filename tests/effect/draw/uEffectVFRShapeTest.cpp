// Draw types 6 and 24, the shape bands, recorded on the null batcher: the
// strip writers' bytes (one vertex against bytes written by hand), the
// dispatch by form with its fade builders, slots, interpolation and distance
// fade, the shared rules (view-angle fade), and per form one table of band
// rules with the soft border and the corner order side by side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/ZeMath.h"
#include "effect/QuadParam.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRShape.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "render/resource/rTexture.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace {

using drawtest::Bench;
using drawtest::Command;
using U = uEffectVFR;
using Shape = uEffectVFR::ShapeParticle;
using namespace effectdraw;

template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

ZeVector3 at(const Command& c, u32 i) {
  return ZeVector3(c.mVertices[i].mPos[0], c.mVertices[i].mPos[1], c.mVertices[i].mPos[2]);
}
// The alpha bytes of a command's vertices, in their written order.
std::vector<u8> alphas(const Command& c) {
  std::vector<u8> out;
  for (u32 i = 0; i < c.mVertices.size(); ++i) out.push_back(c.byte(i, 15));
  return out;
}
void expectNear(const ZeVector3& got, const ZeVector3& want, f32 eps, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], eps) << what << " axis " << k;
}

QuadParam vertex(f32 x, f32 y, f32 z, u32 colour, u16 value) {
  QuadParam q;
  q.mPos[0] = x, q.mPos[1] = y, q.mPos[2] = z;
  q.mColour = colour;
  q.mValue = value;
  q.mU = 0.5f, q.mV = -0.25f;
  q.mDirA[0] = -1.0f, q.mDirA[2] = 1.0f;
  q.mDirB[1] = 1.0f;
  q.mExtra = u8(value);
  return q;
}

TEST(EffectStripWriters, QuadsAndTrianglesCarryEachVertexsOwnLookAndTheTexturedBytes) {
  Bench bench;
  bench.batch()->mTextureSetNo = 5;
  const u32 state[2] = {0x0000A5FFu, 0x10u};
  const QuadParam v0 = vertex(1, 2, -3, 0x80112233u, 300), v1 = vertex(4, 5, -6, 0xFF445566u, 301);
  const QuadParam v2 = vertex(7, 8, -9, 0x01778899u, 302), v3 = vertex(1, 1, -1, 0x02AABBCCu, 303);
  writeStripQuad(bench.batch(), 100, v0, v1, v2, v3, 7, 9, state);
  writeStripQuadTex(bench.batch(), 100, v0, v1, v2, v3, 7, 9, state);
  writeStripTri(bench.batch(), 100, v0, v1, v2, 7, 9, state);
  writeStripTriTex(bench.batch(), 100, v0, v1, v2, 7, 9, state);
  const std::vector<Command> c = bench.commands();
  ASSERT_EQ(c.size(), 4u);
  const u32 counts[4] = {4, 4, 3, 3}, sets[4] = {0, 5, 0, 5};
  for (u32 k = 0; k < 4; ++k) {
    EXPECT_EQ(c[k].kind(), 3u) << k;
    EXPECT_EQ(c[k].mWord0 & 0xFFE0u, 0xA5E0u) << "the draw state's bits 5-15";
    EXPECT_EQ(c[k].textureSet(), sets[k]) << k;
    EXPECT_EQ(c[k].mWord1, 0x10u);
    ASSERT_EQ(c[k].mCount, counts[k]);
    EXPECT_EQ(c[k].depthKey(), 100u);
  }
  // The textured quad's vertex 1 by hand: position, colour R G B A, u 0.5 and
  // v -0.25 in 4.12, vertex word 7, value 301, direction A (-1, 0, 1), its
  // own extra byte 301 & 255, direction B (0, 1, 0), pattern 9.
  u8 want[32] = {};
  const f32 pos[3] = {4, 5, -6};
  std::memcpy(want, pos, 12);
  const u8 tail[20] = {0x44, 0x55, 0x66, 0xFF, 0x00, 0x08, 0x00, 0xFC, 7, 0, 0x2D, 0x01, 0, 128, 255, 45, 128, 255, 128, 9};
  std::memcpy(want + 12, tail, 20);
  EXPECT_EQ(std::memcmp(&c[1].mVertices[1], want, 32), 0);
  // The colour-only writers leave bytes 16-19 and 24-30 cleared.
  for (u32 k : {0u, 2u})
    for (u32 i = 0; i < counts[k]; ++i) {
      for (u32 b : {16u, 17u, 18u, 19u, 24u, 25u, 26u, 27u, 28u, 29u, 30u}) EXPECT_EQ(c[k].byte(i, b), 0) << k;
      EXPECT_EQ(c[k].word(i, 22), 300 + i);
      EXPECT_EQ(c[k].byte(i, 31), 9);
    }
  // The triangle takes p0's extra byte in all three vertices.
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(c[3].byte(i, 27), 300 & 255) << i;

  // Keys: 0x8000 at v0's depth, 45,000 in front held to 32766; v0 behind the
  // camera writes nothing; a fixed 40,000 is held to 32767.
  bench.begin();
  const QuadParam far = vertex(0, 0, -45000, 0xFFFFFFFFu, 0), behind = vertex(0, 0, 10, 0xFFFFFFFFu, 0);
  writeStripQuad(bench.batch(), 0x8000, far, v1, v2, v3, 0, 0, state);
  writeStripQuad(bench.batch(), 0x8000, behind, v1, v2, v3, 0, 0, state);
  writeStripTri(bench.batch(), 0x8000, v0, far, v2, 0, 0, state);
  writeStripQuad(bench.batch(), 40000, v0, v1, v2, v3, 0, 0, state);
  const std::vector<Command> k = bench.commands();
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k[0].depthKey(), 32766u);
  EXPECT_EQ(k[1].depthKey(), 3u) << "the triangle measured at its p0";
  EXPECT_EQ(k[2].depthKey(), 32767u);
}

TEST(EffectShapeRules, TheViewAngleFadeEasesBetweenItsAnglesOnTheCosineOrItsSize) {
  ShapeBlock b;
  b.mFadeFull = 0.4f, b.mFadeZero = 1.2f;
  b.mFadeEase[0] = 0.0f, b.mFadeEase[1] = 1.0f;
  const ZeVector3 point(0, 0, 0), eye(0, 0, 10);
  const struct {
    f32 mAngle;  // between the normal and the eye
    bool mSigned;
    f32 mFade;
  } cases[] = {{0.0f, false, 1}, {0.4f, false, 1}, {0.8f, false, 0.5f}, {1.2f, false, 0}, {1.5f, false, 0},
               {3.14159265f, false, 1}, {3.14159265f, true, 0}, {0.8f, true, 0.5f}};
  for (const auto& c : cases) {
    b.mShapeWord = c.mSigned ? 0x30000000u : 0x10000000u;
    // An unnormalised normal: the fade normalises it.
    const ZeVector3 n(3.0f * std::sin(c.mAngle), 0.0f, 3.0f * std::cos(c.mAngle));
    EXPECT_NEAR(viewAngleFade(b, n, point, eye), c.mFade, 1e-5f) << c.mAngle << " signed " << c.mSigned;
  }
}

TEST(EffectShapeRules, TheRingIndexStartsHalfATurnBeforeAngleZeroAndNormalsFollowTheBandsSlope) {
  const struct {
    u32 mCount;
    s32 mPoint;
    u32 mIndex;
  } points[] = {{6, 0, 2048}, {6, 3, 0}, {7, 0, 2341}, {5, 0, 2458}, {8, 4, 0}, {65535, 0, 2049}};
  for (const auto& p : points) EXPECT_EQ(ringIndex(p.mPoint, p.mCount), p.mIndex) << p.mCount << " " << p.mPoint;
  const struct {
    f32 mSizeA, mSizeB, mOffsetA, mOffsetB, mRadial, mAxial;
  } normals[] = {
      {1, 1, 0, 2, 1, 0},      // cylinder
      {0.5f, 1, 0, 0, 0, 1},   // flat annulus
      {1, 4, 0, 6, 3, -1.5f},  // cone opening up the axis
      {4, 1, 0, 6, 3, 1.5f},   // closing: negated twice
      {1, 4, 6, 0, 3, 1.5f},
  };
  for (const auto& n : normals) {
    PointKey key;
    key.mSizeA = n.mSizeA, key.mSizeB = n.mSizeB, key.mOffsetA = n.mOffsetA, key.mOffsetB = n.mOffsetB;
    f32 radial = -9, axial = -9;
    ringNormalFactors(key, &radial, &axial);
    EXPECT_FLOAT_EQ(radial, n.mRadial) << n.mSizeA << " " << n.mSizeB;
    EXPECT_FLOAT_EQ(axial, n.mAxial) << n.mSizeA << " " << n.mSizeB;
  }
  ZeMatrix m;
  m.m[0] = ZeVector4(2, 0, 0, 0);
  m.m[1] = ZeVector4(0, 0.001f, 0, 0);
  m.m[2] = ZeVector4(0, 0, 1, 0);
  ZeVector4 nm[3];
  sphereNormalMatrix(m, nm);
  EXPECT_EQ(nm[0], ZeVector4(0.5f, 0, 0, 0)) << "divided by L squared";
  EXPECT_EQ(nm[1], ZeVector4(0, 100, 0, 0)) << "shorter than 0.01";
  EXPECT_EQ(nm[2], ZeVector4(0, 0, 1, 0));
}

// A builder's bench: the band of one particle at (0, 0, -100) with the
// identity turn, its block and key, a work record and a 64 x 64 texture's
// scales with the cell (0, 0, 64, 64), so u and v run 0 to 1.
class EffectShapeBand : public ::testing::Test {
protected:
  void SetUp() override {
    mBand.mpBlock = &mBlock;
    mBand.mpWork = mWork.data();
    mBand.mWorkBytes = u32(mWork.size());
    mBand.mDepthKey = 100;
    mBand.mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mBand.mpDrawState = mState;
    mBand.mKey.mColourA = 0xFF000000u, mBand.mKey.mColourB = 0xFF0000FFu;
    mBand.mKey.mValue = 320;
    mBand.mKey.mPattern = 3;
    mBand.mSu = mBand.mSv = 1.0f / 64.0f;
    mBand.mpCell = kCell;
    mBlock.mShapeWord = 0x10;  // about Y
  }
  void range(u32 segCount, s32 segFirst, s32 segLast, u32 stepCount, u32 stepFirst, u32 stepLast) {
    mBlock.mSegCount = segCount, mBlock.mSegFirst = segFirst, mBlock.mSegLast = segLast;
    mBlock.mStepCount = stepCount, mBlock.mStepFirst = stepFirst, mBlock.mStepLast = stepLast;
  }
  void key(f32 sizeA, f32 sizeB, f32 offsetA, f32 offsetB) {
    mBand.mKey.mSizeA = sizeA, mBand.mKey.mSizeB = sizeB, mBand.mKey.mOffsetA = offsetA, mBand.mKey.mOffsetB = offsetB;
  }
  std::vector<Command> run(void (*build)(const ShapeBand&)) {
    mBench.begin();
    mBand.mpBatch = mBench.batch();
    build(mBand);
    return mBench.commands();
  }
  // A vertex less the particle's place.
  static ZeVector3 local(const Command& c, u32 i) { return at(c, i) - ZeVector3(0, 0, -100); }
  static f32 u(const Command& c, u32 i) { return f32(c.signedWord(i, 16)) / 4096.0f; }
  static f32 v(const Command& c, u32 i) { return f32(c.signedWord(i, 18)) / 4096.0f; }

  static constexpr s16 kCell[4] = {0, 0, 64, 64};
  Bench mBench;
  ShapeBlock mBlock;
  ShapeBand mBand;
  u32 mState[2] = {0, 0};
  alignas(16) std::array<u8, 8192> mWork{};
};

TEST_F(EffectShapeBand, RingBandPlacesItsPointsStepsItsGradientAndSoftensItsBorder) {
  // Axis 1, radius 2, edge B 3 up: segment point 0 at index 2048 (local
  // (0, 0, -2)), point 1 at 3072 (-2, 0, 0).
  range(4, 0, 3, 1, 0, 0);
  key(2, 2, 0, 3);
  std::vector<Command> c = run(&buildRingBand);
  ASSERT_EQ(c.size(), 4u);
  expectNear(local(c[0], 0), ZeVector3(0, 0, -2), 1e-5f, "A 0");
  expectNear(local(c[0], 1), ZeVector3(-2, 0, 0), 1e-5f, "A 1");
  expectNear(local(c[0], 2), ZeVector3(0, 3, -2), 1e-5f, "B 0");
  expectNear(local(c[3], 3), ZeVector3(0, 3, -2), 1e-5f, "the ring closes");
  for (const Command& q : c)
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_EQ(q.byte(i, 14), 0) << "gradient kind 0: colour A everywhere";
      EXPECT_EQ(q.word(i, 22), 320);
      EXPECT_EQ(q.byte(i, 31), 3);
    }
  // Kind 1 over steps 1-3 of 5 keeps the weights i / 5; steps past B go on.
  mBlock.mShapeWord = 0x10010;
  range(4, 0, 0, 5, 1, 3);
  c = run(&buildRingBand);
  ASSERT_EQ(c.size(), 3u);
  for (u32 s = 0; s < 3; ++s) {
    EXPECT_EQ(c[s].byte(0, 14), 51 * (s + 1)) << s;
    EXPECT_EQ(c[s].byte(2, 14), 51 * (s + 2)) << s;
    EXPECT_NEAR(local(c[s], 0).y, 3.0f * f32(s + 1) / 5.0f, 1e-5f);
  }
  range(4, 0, 0, 2, 0, 3);
  c = run(&buildRingBand);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_NEAR(local(c[3], 2).y, 6.0f, 1e-5f) << "step 3 of 2 ends twice as far as edge B";

  // The soft border: the full ring fades only its step edges, an open arc
  // its sides too; the corner cells are written (v1, v3, v0, v2).
  mBlock.mShapeWord = 0x10;
  mBlock.mbSoftBorder = true;
  const struct {
    s32 mSegFirst, mSegLast;
    u32 mCell;  // of segments x 2 steps, segment by segment
    std::vector<u8> mAlpha;
    bool mTurned;
  } cases[] = {
      {0, 3, 0, {0, 255, 0, 255}, true},    // first segment, first step
      {0, 3, 1, {255, 255, 0, 0}, false},   // first segment, last step
      {0, 3, 7, {255, 0, 255, 0}, true},    // last, last: (v1, v3, v0, v2) of (255, 255, 0, 0)
      {0, 3, 2, {0, 0, 255, 255}, false},   // a middle segment
      {1, 2, 0, {0, 255, 0, 0}, true},      // open: v0 v2 by the side, v0 v1 by the step
      {1, 2, 3, {0, 0, 255, 0}, true},      // open, last segment and step
      {1, 2, 1, {0, 255, 0, 0}, false},     // open, first segment, last step
  };
  for (const auto& k : cases) {
    range(4, k.mSegFirst, k.mSegLast, 2, 0, 1);
    const std::vector<Command> got = run(&buildRingBand);
    ASSERT_EQ(got.size(), u32(k.mSegLast - k.mSegFirst + 1) * 2);
    const Command& cell = got[k.mCell];
    EXPECT_EQ(alphas(cell), k.mAlpha) << k.mSegFirst << " cell " << k.mCell;
    // Turned, the first vertex written is A j+1 at the step's start.
    const s32 j = k.mSegFirst + s32(k.mCell / 2);
    const u32 i = k.mCell % 2;
    const u32 index = ringIndex(k.mTurned ? j + 1 : j, 4);
    const ZeVector3 want(ZeMath::sinTable[index] * 2.0f, 1.5f * f32(i),
                         ZeMath::sinTable[(index + 1024) & 4095] * 2.0f);
    expectNear(local(cell, 0), want, 1e-5f, "first vertex");
  }
}

TEST_F(EffectShapeBand, RingFadeBuilderKeepsPointsFacingTheEyeAndClearsThoseSeenEdgeOn) {
  // A cylinder about Y seen from the origin: point 0 faces away (-Z), point
  // 1 is edge-on (-X), point 2 faces the eye.
  range(4, 0, 3, 1, 0, 0);
  key(1, 1, 0, 1);
  mBlock.mFadeFull = 0.4f, mBlock.mFadeZero = 1.2f;
  mBlock.mFadeEase[1] = 1.0f;
  const struct {
    u32 mShapeWord;
    std::vector<u8> mAlpha;  // of segment 0 (points 0 and 1) and segment 1 (points 1 and 2)
  } cases[] = {{0x10000010u, {255, 0, 255, 0, 0, 255, 0, 255}}, {0x30000010u, {0, 0, 0, 0, 0, 255, 0, 255}}};
  for (const auto& k : cases) {
    mBlock.mShapeWord = k.mShapeWord;
    const std::vector<Command> c = run(&buildRingBandFade);
    ASSERT_EQ(c.size(), 4u);
    std::vector<u8> got = alphas(c[0]);
    for (u8 a : alphas(c[1])) got.push_back(a);
    EXPECT_EQ(got, k.mAlpha) << std::hex << k.mShapeWord;
  }
}

TEST_F(EffectShapeBand, TexturedRingRepeatsMirrorsAndTurnsItsCell) {
  key(1, 1, 0, 1);
  const struct {
    const char* mWhat;
    u32 mSegCount, mSegFirst, mSegLast, mStepCount, mURepeat, mVRepeat, mFlags;
    u32 mCommand;
    f32 mUV[4][2];
  } cases[] = {
      {"whole cell", 4, 0, 3, 1, 0, 0, 0, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"segment 3 starts again", 9, 0, 8, 1, 2, 0, 0, 3, {{0, 0}, {1.0f / 3, 0}, {0, 1}, {1.0f / 3, 1}}},
      {"segment 5 ends the cell", 9, 0, 8, 1, 2, 0, 0, 5, {{2.0f / 3, 0}, {1, 0}, {2.0f / 3, 1}, {1, 1}}},
      {"segFirst 1 starts a third in", 9, 1, 8, 1, 2, 0, 0, 0, {{1.0f / 3, 0}, {2.0f / 3, 0}, {1.0f / 3, 1}, {2.0f / 3, 1}}},
      {"step 3 starts again", 4, 0, 0, 6, 0, 2, 0, 3, {{0, 0}, {1, 0}, {0, 1.0f / 3}, {1, 1.0f / 3}}},
      {"step 5 ends at v1", 4, 0, 0, 6, 0, 2, 0, 5, {{0, 2.0f / 3}, {1, 2.0f / 3}, {0, 1}, {1, 1}}},
      {"mirrored both ways", 4, 0, 3, 1, 0, 0, 0x300, 0, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      {"turned", 4, 0, 3, 1, 0, 0, 0x1000, 0, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
  };
  for (const auto& k : cases) {
    range(k.mSegCount, s32(k.mSegFirst), s32(k.mSegLast), k.mStepCount, 0, k.mStepCount - 1);
    mBlock.mURepeat = k.mURepeat, mBlock.mVRepeat = k.mVRepeat;
    mBand.mPatternFlags = k.mFlags;
    const std::vector<Command> c = run(&buildRingBandTex);
    ASSERT_GT(c.size(), k.mCommand) << k.mWhat;
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_NEAR(u(c[k.mCommand], i), k.mUV[i][0], 1.0f / 4096) << k.mWhat << " vertex " << i;
      EXPECT_NEAR(v(c[k.mCommand], i), k.mUV[i][1], 1.0f / 4096) << k.mWhat << " vertex " << i;
      for (u32 b : {24u, 25u, 26u, 28u, 29u, 30u}) EXPECT_EQ(c[k.mCommand].byte(i, b), 128) << k.mWhat;
    }
  }
  // A cell of width 0 gives one u.
  static constexpr s16 kThin[4] = {32, 0, 0, 64};
  mBand.mpCell = kThin;
  mBand.mPatternFlags = 0;
  range(4, 0, 3, 1, 0, 0);
  for (const Command& c : run(&buildRingBandTex))
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(c.word(i, 16), 2048);
}

TEST_F(EffectShapeBand, SphereBandClosesWithCapsKeepsItsRadiusAndTurnsTheOtherCorners) {
  range(8, 0, 7, 6, 0, 5);
  key(2, 0, 2, 0);
  std::vector<Command> c = run(&buildSphereBand);
  ASSERT_EQ(c.size(), 48u);
  for (u32 k = 0; k < 48; ++k) {
    const bool cap = k < 8 || k >= 40;
    ASSERT_EQ(c[k].mCount, cap ? 3u : 4u) << k;
    for (u32 i = 0; i < c[k].mCount; ++i) EXPECT_NEAR(local(c[k], i).length(), 2.0f, 2e-3f) << k;
  }
  EXPECT_EQ(local(c[0], 0), ZeVector3(0, 2, 0)) << "the upper pole exact, on +Y";
  EXPECT_EQ(local(c[40], 2), ZeVector3(0, -2, 0)) << "the lower pole";
  // Ring 1 lies at pi/6: its height cos(pi/6) x 2.
  EXPECT_NEAR(local(c[0], 1).y, 2.0f * std::cos(3.14159265f / 6.0f), 2e-3f);
  key(2, 0, 2, 3);
  c = run(&buildSphereBand);
  ASSERT_EQ(c.size(), 48u);
  for (u32 i = 0; i < 4; ++i) EXPECT_NEAR((local(c[20], i) - ZeVector3(0, 3, 0)).length(), 2.0f, 2e-3f);

  // The soft border: caps take only the side rule above and the first
  // step's rule below, poles never fade; quads turn at (segFirst, stepLast)
  // and (segLast, stepFirst).
  key(2, 0, 2, 0);
  mBlock.mbSoftBorder = true;
  const struct {
    s32 mSegFirst, mSegLast;
    u32 mStepFirst, mStepLast;
    u32 mCommand;  // step by step, segment by segment
    std::vector<u8> mAlpha;
  } cases[] = {
      {0, 3, 0, 3, 0, {255, 255, 255}},        // upper cap of a full turn
      {0, 3, 0, 3, 12, {255, 255, 255}},       // lower cap, not the first step
      {0, 3, 3, 3, 0, {0, 0, 255}},            // lower cap as the first step
      {1, 2, 0, 3, 0, {255, 0, 255}},          // open: B j in the first segment
      {1, 2, 0, 3, 1, {255, 255, 0}},          // B j+1 in the last
      {1, 2, 0, 3, 6, {0, 255, 255}},          // lower cap: A j
      {0, 3, 1, 2, 0, {0, 0, 255, 255}},       // quad, first step
      {0, 3, 1, 2, 4, {255, 0, 255, 0}},       // (segFirst, stepLast) turned
      {0, 3, 1, 2, 3, {0, 255, 0, 255}},       // (segLast, stepFirst) turned
      {0, 3, 1, 2, 7, {255, 255, 0, 0}},       // (segLast, stepLast) plain
  };
  for (const auto& k : cases) {
    range(4, k.mSegFirst, k.mSegLast, 4, k.mStepFirst, k.mStepLast);
    const std::vector<Command> got = run(&buildSphereBand);
    ASSERT_GT(got.size(), k.mCommand);
    EXPECT_EQ(alphas(got[k.mCommand]), k.mAlpha) << k.mSegFirst << " " << k.mStepFirst << " #" << k.mCommand;
  }
  // The turned quad starts at A j+1: (segFirst 0, step 2) -> ring 2's point 1.
  range(4, 0, 3, 4, 1, 2);
  c = run(&buildSphereBand);
  expectNear(local(c[4], 0), ZeVector3(-2, 0, 0), 1e-5f, "A j+1");
  expectNear(local(c[4], 1), ZeVector3(-2.0f * std::sin(3.14159265f * 0.75f), -2.0f * std::cos(3.14159265f / 4.0f), 0),
             2e-3f, "B j+1");
}

TEST_F(EffectShapeBand, TexturedSphereCentresItsPolesAndTurnedStepsSpanTheCell) {
  range(4, 0, 3, 4, 0, 3);
  key(2, 0, 2, 0);
  std::vector<Command> c = run(&buildSphereBandTex);
  ASSERT_EQ(c.size(), 16u);
  EXPECT_NEAR(u(c[0], 0), 0.5f, 1e-4f) << "the upper pole at the middle of its edge";
  EXPECT_NEAR(v(c[0], 0), 0.0f, 1e-4f);
  EXPECT_NEAR(v(c[0], 1), 1.0f, 1e-4f);
  EXPECT_NEAR(u(c[12], 2), 0.5f, 1e-4f) << "the lower pole";
  EXPECT_NEAR(v(c[12], 2), 1.0f, 1e-4f);
  // Turned with no segment repeat: every step spans u1 to u0, whatever vRepeat.
  mBand.mPatternFlags = 0x1000;
  mBlock.mVRepeat = 1;
  c = run(&buildSphereBandTex);
  for (u32 k : {4u, 8u}) {
    EXPECT_NEAR(u(c[k], 0), 1.0f, 1e-4f) << k;
    EXPECT_NEAR(u(c[k], 2), 0.0f, 1e-4f) << k;
    EXPECT_NEAR(v(c[k], 0), 0.0f, 1e-4f) << k;
    EXPECT_NEAR(v(c[k], 1), 1.0f, 1e-4f) << k;
  }
}

TEST_F(EffectShapeBand, FlatBandCentresItsGridAndFadesItsBorderWhateverTheRange) {
  mBlock.mShapeWord = 0x10;  // axis 1: (s, o, 0)
  const struct {
    u32 mSegCount;
    f32 mFirst, mLast;  // the length coordinates of the first and the last point
  } grids[] = {{4, -4, 4}, {5, -3.2f, 4.8f}};
  for (const auto& g : grids) {
    range(g.mSegCount, 0, s32(g.mSegCount) - 1, 1, 0, 0);
    key(8, 8, 1, 2);
    const std::vector<Command> c = run(&buildFlatBand);
    ASSERT_EQ(c.size(), g.mSegCount);
    expectNear(local(c[0], 0), ZeVector3(g.mFirst, 1, 0), 1e-5f, "first A");
    expectNear(local(c.back(), 3), ZeVector3(g.mLast, 2, 0), 1e-5f, "last B");
  }
  key(0, 8, 1, 2);
  range(4, 0, 3, 2, 0, 1);
  std::vector<Command> c = run(&buildFlatBand);
  ASSERT_EQ(c.size(), 8u);
  for (u32 k = 0; k < 8; k += 2) EXPECT_EQ(local(c[k], 0).x, 0.0f) << "the apex on edge A";
  EXPECT_EQ(local(c[0], 0).y, 1.0f);

  mBlock.mbSoftBorder = true;
  key(8, 8, 0, 2);
  const struct {
    s32 mSegFirst, mSegLast;
    u32 mCommand;  // segment by segment, 2 steps each
    std::vector<u8> mAlpha;
  } cases[] = {
      {0, 3, 0, {0, 255, 0, 0}},    // (segFirst, stepFirst) keeps only v3, turned
      {0, 3, 1, {0, 255, 0, 0}},    // (segFirst, stepLast) keeps only v1
      {0, 3, 7, {0, 0, 255, 0}},    // (segLast, stepLast) keeps only v0, turned
      {1, 1, 1, {255, 0, 0, 0}},    // one segment fades only its first side: v1 kept, turned
  };
  for (const auto& k : cases) {
    range(4, k.mSegFirst, k.mSegLast, 2, 0, 1);
    const std::vector<Command> got = run(&buildFlatBand);
    ASSERT_GT(got.size(), k.mCommand);
    EXPECT_EQ(alphas(got[k.mCommand]), k.mAlpha) << k.mSegFirst << " #" << k.mCommand;
  }
}

TEST_F(EffectShapeBand, TexturedFlatBandStretchesStartsAndMirrorsItsCell) {
  key(8, 8, 0, 2);
  const struct {
    const char* mWhat;
    u32 mSegCount, mSegFirst, mURepeat, mFlags, mCommand;
    f32 mU[4], mV0;
  } cases[] = {
      {"stretched once", 6, 0, 5, 0, 2, {2.0f / 6, 3.0f / 6, 2.0f / 6, 3.0f / 6}, 0},
      {"segFirst 1 starts half-way", 4, 1, 1, 0, 0, {0.5f, 1, 0.5f, 1}, 0},
      {"mirrored, then turned", 4, 0, 0, 0x1100, 0, {0, 0, 1, 1}, 0},
  };
  for (const auto& k : cases) {
    range(k.mSegCount, s32(k.mSegFirst), s32(k.mSegCount) - 1, 1, 0, 0);
    mBlock.mURepeat = k.mURepeat;
    mBand.mPatternFlags = k.mFlags;
    const std::vector<Command> c = run(&buildFlatBandTex);
    ASSERT_GT(c.size(), k.mCommand) << k.mWhat;
    for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(u(c[k.mCommand], i), k.mU[i], 1.0f / 4096) << k.mWhat << " " << i;
    EXPECT_NEAR(v(c[k.mCommand], 0), k.mV0, 1.0f / 4096) << k.mWhat;
  }
  mBand.mSu = mBand.mSv = 0.0f;  // no texture
  for (const Command& q : run(&buildFlatBandTex))
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(q.word(i, 16) | q.word(i, 18), 0);
}

TEST_F(EffectShapeBand, CountsOfZeroAndShapesPastTheWorkRecordDrawNothing) {
  key(1, 1, 0, 1);
  const struct {
    const char* mWhat;
    void (*mBuild)(const ShapeBand&);
    u32 mSegCount, mSegLast, mStepCount, mStepLast, mWorkBytes;
    size_t mCommands;
  } cases[] = {
      {"ring, no segments", &buildRingBand, 0, 3, 2, 1, 8192, 0},
      {"ring, no steps", &buildRingBand, 4, 3, 0, 1, 8192, 0},
      {"flat, no steps", &buildFlatBand, 4, 3, 0, 1, 8192, 0},
      {"sphere, one step", &buildSphereBand, 4, 3, 1, 0, 8192, 0},
      {"sphere, steps past the pole", &buildSphereBand, 4, 3, 3, 9, 8192, 12},
      {"ring, 5 points a side fit 160 bytes", &buildRingBand, 4, 3, 1, 0, 160, 4},
      {"ring, but not 159", &buildRingBand, 4, 3, 1, 0, 159, 0},
      {"fades need 40 bytes a point", &buildRingBandFade, 4, 3, 1, 0, 199, 0},
  };
  for (const auto& k : cases) {
    range(k.mSegCount, 0, s32(k.mSegLast), k.mStepCount, 0, k.mStepLast);
    mBand.mWorkBytes = k.mWorkBytes;
    const std::vector<Command> c = run(k.mBuild);
    EXPECT_EQ(c.size(), k.mCommands) << k.mWhat;
    for (const Command& q : c)
      for (u32 i = 0; i < q.mCount; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(at(q, i)[a])) << k.mWhat;
  }
}

// One group of shapes through the unit's draw: its particle block, one
// particle at (0, 0, -100) in both slots, the pass at the origin.
class EffectShapeDraw : public ::testing::Test {
protected:
  static constexpr u32 kCapacity = 4, kFadeAt = 600;
  void SetUp() override {
    mBlock.assign(1024, 0);
    put<u32>(mBlock, ShapeField::kShapeWord, 0x10);  // ring about Y
    put<u16>(mBlock, ShapeField::kSegCount, 4);
    put<u16>(mBlock, ShapeField::kSegLast, 3);
    put<u16>(mBlock, ShapeField::kStepCount, 1);
    put<f32>(mBlock, ShapeField::kFadeFull, 0.4f);
    put<f32>(mBlock, ShapeField::kFadeZero, 1.2f);
    put<f32>(mBlock, ShapeField::kFadeEase + 4, 1.0f);
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 6;
    mGroup->mParticleType = 6;
    U::initGroup(*mGroup, mPool.data(), sizeof(Shape), kCapacity);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    pass().mPassFlags = cTrans::kPassOrdinary;
    for (ZeVector4& p : pass().mPlane) p = ZeVector4(0, 0, 0, 1);
    mUnit.setCullingGroup(8);
    mUnit.mDrawScratchSize = u32(mWork.size());
  }
  cTrans::PassState& pass() { return *mBench.trans().mpState; }
  Shape& shape() {
    auto& s = *static_cast<Shape*>(U::takeParticle(*mGroup));
    for (u32 k = 0; k < 2; ++k) {
      s.mPos[k] = ZeVector3(0, 0, -100);
      s.mSize[k] = 1.0f;
      for (f32& v : s.mScale[k]) v = 1.0f;
      const f32 key[4] = {1, 1, 0, 1};
      std::memcpy(s.mShapeKey[k], key, sizeof key);
      s.mColour[k][0] = s.mColour[k][1] = 0xFFFFFFFFu;
      s.mValueKey[k] = 1.25f;
    }
    s.mStepBits = 0;
    return s;
  }
  std::vector<Command> draw(u32 type = 6, bool lerp = false, bool withWork = true) {
    mBench.begin();
    const U::DrawRoutine r = U::getDrawRoutine(type, lerp);
    if (r) (mUnit.*r)(&mBench.trans(), *mGroup, withWork ? mWork.data() : nullptr);
    return mBench.commands();
  }

  Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  alignas(16) std::array<u8, sizeof(Shape) * kCapacity> mPool{};
  alignas(16) std::array<u8, 4096> mWork{};
};

TEST_F(EffectShapeDraw, TheRecordKeepsTheFieldsTheFollowPassWritesAndFitsItsTypesSize) {
  Shape s{};
  const auto offset = [&s](const void* field) { return u32(static_cast<const u8*>(field) - reinterpret_cast<u8*>(&s)); };
  EXPECT_EQ(offset(s.mDirection), 104u);
  EXPECT_EQ(offset(&s.mStepBits), 312u);
  EXPECT_LE(sizeof(Shape), U::getParticleBaseSize(6));
}

TEST_F(EffectShapeDraw, TheFormPicksTheBuilderAndNoWorkRecordOrAnUnknownFormDrawsNothing) {
  shape();
  const struct {
    const char* mWhat;
    u32 mShapeWord;
    bool mWork;
    size_t mCommands;
    bool mSomeAlphaCleared;  // the view-angle fade's edge-on points
  } cases[] = {
      {"ring", 0x10, true, 4, false},
      {"no work record", 0x10, false, 0, false},
      {"form 7", 0x17, true, 0, false},
      {"form 15", 0x1F, true, 0, false},
      {"ring with the fade builder", 0x10000010u, true, 4, true},
      {"sphere with the fade builder", 0x10000012u, true, 0, false},  // one step: no sphere
      {"flat band ignores the fade bits", 0x10000014u, true, 4, false},
  };
  for (const auto& k : cases) {
    put<u32>(mBlock, ShapeField::kShapeWord, k.mShapeWord);
    const std::vector<Command> c = draw(6, false, k.mWork);
    ASSERT_EQ(c.size(), k.mCommands) << k.mWhat;
    bool cleared = false;
    for (const Command& q : c)
      for (u8 a : alphas(q)) cleared |= a == 0;
    EXPECT_EQ(cleared, k.mSomeAlphaCleared) << k.mWhat;
  }
}

TEST_F(EffectShapeDraw, ThePlainRoutineDrawsTheOlderSlotAndTheLerpBlendsTowardTheNewer) {
  Shape& s = shape();
  s.mKeySelect = 1;  // slot 1 is the newer: the plain routine draws slot 0
  s.mPos[1] = ZeVector3(10, 0, -100);
  s.mShapeKey[1][0] = 3.0f;
  s.mColour[1][0] = 0xFF0000FFu;
  s.mValueKey[1] = 2.25f;
  const std::vector<Command> plain = draw();
  ASSERT_EQ(plain.size(), 4u);
  expectNear(at(plain[0], 0), ZeVector3(0, 0, -101), 1e-5f, "slot 0, radius 1");
  EXPECT_EQ(plain[0].word(0, 22), 320);
  mUnit.mTimeInterpolationRate = 0.0f;
  const std::vector<Command> same = draw(6, true);
  ASSERT_EQ(same.size(), 4u);
  for (u32 k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(same[k].mVertices.data(), plain[k].mVertices.data(), 128), 0);
  mUnit.mTimeInterpolationRate = 0.5f;
  const std::vector<Command> half = draw(6, true);
  ASSERT_EQ(half.size(), 4u);
  expectNear(at(half[0], 0), ZeVector3(5, 0, -102), 1e-5f, "half-way, radius 2");
  EXPECT_EQ(half[0].byte(0, 12), 0x7F) << "red half-way";
  EXPECT_EQ(half[0].word(0, 22), 448) << "value 1.75 x 256";
}

TEST_F(EffectShapeDraw, TypeTwentyFourScalesTheKeyAlphasByTheDistanceFadeAndSkipsAtZero) {
  Shape& s = shape();
  s.mColour[0][1] = s.mColour[1][1] = 0x01FFFFFFu;  // colour B, alpha 1
  put<u32>(mBlock, ShapeField::kShapeWord, 0x10010);  // gradient kind 1: edge B shows colour B
  put<u16>(mBlock, 70, kFadeAt);
  put<u16>(mBlock, kFadeAt + 2, 0x2000);
  // The emitter 100 away: (100 - 40) / (140 - 40) = 0.6.
  const f32 band[4] = {40, 140, 500, 600};
  std::memcpy(&mBlock[kFadeAt + 16], band, sizeof band);
  std::vector<Command> c = draw(24);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].byte(0, 15), 153) << "alpha 255 x 0.6";
  EXPECT_EQ(c[0].byte(2, 15), 0) << "alpha 1 x 0.6";
  EXPECT_EQ(c[0].byte(0, 12), 255) << "red stays";
  put<f32>(mBlock, kFadeAt + 16, 100.0f);  // nearer than the band starts: fade 0
  EXPECT_TRUE(draw(24).empty());
  EXPECT_TRUE(draw(24, true).empty());
  EXPECT_EQ(draw(6).size(), 4u) << "type 6 has no distance fade";

  // The occlusion record: nothing without the system's switch; with it one
  // record at the particle with the fade's radius, taken from the arena.
  put<f32>(mBlock, kFadeAt + 16, 40.0f);
  mBlock[kFadeAt] = 0x2;
  put<f32>(mBlock, kFadeAt + U::FadeField::kOcclusion, 7.0f);
  mEffects.setOcclusionParticleTrans(false);
  EXPECT_TRUE(draw(24).empty());
  mEffects.setOcclusionParticleTrans(true);
  c = draw(24);
  ASSERT_EQ(c.size(), 4u);
  const ZeVector4* occlusion = mBench.batch()->mState.mpOcclusion;
  ASSERT_NE(occlusion, nullptr);
  EXPECT_EQ(*occlusion, ZeVector4(0, 0, -100, 7));
}

TEST_F(EffectShapeDraw, TexturedFormsTakeTheParticlesPatternCellAndTheTexturesScale) {
  Shape& s = shape();
  s.mCounter.mCount = 1;
  put<u32>(mBlock, ShapeField::kShapeWord, 0x11);  // textured ring about Y
  EXPECT_TRUE(draw().empty()) << "no pattern animation: no cell";
  // One 16 x 32 cell at (48, 16) on a 64 x 64 texture.
  rEffectAnim anim;
  ASSERT_TRUE(anim.allocData(64));
  u8* a = const_cast<u8*>(anim.getData());
  const u32 frameOffset = 32;
  const u16 frames = 1;
  const s16 cell[4] = {48, 16, 16, 32};
  std::memcpy(a, &frameOffset, 4);
  std::memcpy(a + 4, &frames, 2);
  std::memcpy(a + frameOffset, cell, 8);
  rTexture texture;
  texture.mInvWidth = texture.mInvHeight = 1.0f / 64.0f;
  EffectList::EntryResources resources;
  resources.mpAnimOrModel = &anim;
  resources.mpTexture[0] = &texture;
  mGroup->mpResources = &resources;
  std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].signedWord(0, 16), 48 * 64) << "u 0.75";
  EXPECT_EQ(c[0].signedWord(1, 16), 64 * 64);
  EXPECT_EQ(c[0].signedWord(0, 18), 16 * 64);
  EXPECT_EQ(c[0].signedWord(2, 18), 48 * 64);
  // The pattern flags of the particle's counter mirror u.
  s.mCounter.mFlags = 0x100;
  c = draw();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].signedWord(0, 16), 64 * 64);
  resources.mpAnimOrModel = nullptr;
  resources.mpTexture[0] = nullptr;
  mGroup->mpResources = nullptr;
}

TEST_F(EffectShapeDraw, CameraFacingTurnsTheBandWithTheCameraOrKeepsAWorldAxis) {
  shape();
  // The camera turned a quarter turn about Y: its rows -Z, Y, X. Point 1 of
  // the ring about Y lies at local (-1, 0, 0).
  ZeMatrix camera;
  camera.m[0] = ZeVector4(0, 0, -1, 0);
  camera.m[1] = ZeVector4(0, 1, 0, 0);
  camera.m[2] = ZeVector4(1, 0, 0, 0);
  const struct {
    u32 mMode;
    ZeVector3 mPoint1;  // less the particle's place
  } cases[] = {{0, ZeVector3(-1, 0, 0)}, {1, ZeVector3(0, 0, 1)}, {3, ZeVector3(0, 0, 1)}, {7, ZeVector3(0, 0, 1)}};
  for (const auto& k : cases) {
    put<u32>(mBlock, ShapeField::kShapeWord, 0x10 | k.mMode << 24);
    mBench.begin();
    pass().mViewI = camera;
    mUnit.drawType6(&mBench.trans(), *mGroup, mWork.data());
    const std::vector<Command> c = mBench.commands();
    ASSERT_EQ(c.size(), 4u) << k.mMode;
    expectNear(at(c[0], 1) - ZeVector3(0, 0, -100), k.mPoint1, 1e-5f, "point 1");
  }
}

}  // namespace
