// The point-chain vertex fills: positions of the drawn state, blended or cut
// to the moving run, and the gradients, scalar, widths and strip
// coordinates along the chain.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/set/ParticlePool.h"

namespace {

using effectset::ElementWork;
using effectset::Particle;
using V = uEffectEdit::DrawVertex;

template <class T>
void putFillField(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

// One particle of `type` with n points at 176 of a 1,408-byte record; the
// drawn state is 0 (buffer 1 is being built).
struct ChainFixture {
  effecttest::ParticlePool pool{1, 1408};
  std::vector<u8> param = std::vector<u8>(480, 0);
  // A reference into the fixture's own pool, so pool has to be declared above it. mpParam likewise
  // points into param; a copied fixture would still refer to the first one's element and bytes.
  ElementWork& e = pool.element;
  Particle* p;
  uEffectEdit unit;
  u32 n;
  ChainFixture(u8 type, u32 points) : n(points) {
    e.mType = type;
    param[effectset::kParamPointNum] = u8(points);
    e.mpParam = param.data();
    e.mPointOffset = 176;
    p = uEffectEdit::takeParticle(&e);
    // Set after the take, which clears the record. With buffer 1 being built, the fills read state
    // 0 as the drawn one.
    p->mBuffer = 1;
  }
  // The two states lie back to back, n points each: with n = 5, state 1 starts at index 5.
  ZeVector3* points(u32 state) { return p->block<ZeVector3>(e.mPointOffset) + state * n; }
  // The fills add this position to the chain's points, so a point at x = 2 with the particle at
  // 100 comes out at 102.
  void setPos(u32 state, const ZeVector3& v) {
    p->mPos[state][0] = v.x, p->mPos[state][1] = v.y, p->mPos[state][2] = v.z;
  }
  template <class Body>
  Body& body() {
    return *p->block<Body>(effectset::kBodyAt);
  }
};

// A step of 0.1 counts as still and one of 0.8 as moving. In the third case the run 0, 1, 2 ends
// at the 0.1 step, and the equally long run 2.1, 3, 4 after it is dropped.
TEST(ChainFill, TheTrimmedFillsKeepTheFirstRunOfMovingSteps) {
  struct Case {
    const char* name;
    std::vector<f32> xs;  // the points along X
    // count is in points, not steps: two moving steps give three points. In the second case the
    // run starts at point 2 (x = 0.2), because the step from there to 1 is the first that moves.
    u32 count, first;     // the span drawn
  };
  const Case cases[] = {
      {"every step moves", {0, 1, 2, 3, 4}, 5, 0},
      {"the first two steps still", {0, 0.1f, 0.2f, 1, 2}, 3, 2},
      {"moves, pauses, moves", {0, 1, 2, 2.1f, 3, 4}, 3, 0},
      {"never moved", {0, 0.1f, 0.2f, 0.3f}, 0, 0},
  };
  for (const Case& c : cases) {
    ChainFixture f(effectset::kPointChain, u32(c.xs.size()));
    f.setPos(0, {100, 0, 0});
    for (u32 i = 0; i < f.n; ++i) f.points(0)[i] = ZeVector3(c.xs[i], 0, 0);
    std::vector<V> out(f.n);
    EXPECT_EQ(uEffectEdit::fillTrailPointsTrimmed(f.n, &f.e, f.p, out.data()), c.count) << c.name;
    for (u32 i = 0; i < c.count; ++i)
      EXPECT_FLOAT_EQ(out[i].mPos[0], 100 + c.xs[c.first + i]) << c.name << " " << i;
    // The blended form at fraction 0 cuts the same run out of the drawn state.
    f.unit.mTimeInterpolationRate = 0.0f;
    // State 1 was not filled and still holds the zeros of the take, so a share of it in the blend
    // would pull x away from 100 + xs.
    std::vector<V> blended(f.n);
    EXPECT_EQ(f.unit.fillTrailPointsLerpTrimmed(&f.e, f.p, blended.data(), f.n), c.count) << c.name;
    for (u32 i = 0; i < c.count; ++i)
      EXPECT_FLOAT_EQ(blended[i].mPos[0], out[i].mPos[0]) << c.name << " " << i;
  }
}

TEST(ChainFill, ThePositionsAreTheDrawnStateOrTheBlendTowardTheBuiltOne) {
  ChainFixture f(effectset::kPointChain, 2);
  f.setPos(0, {10, 0, 0});
  f.setPos(1, {20, 0, 0});
  f.points(0)[1] = ZeVector3(0, 4, 0);
  f.points(1)[1] = ZeVector3(0, 8, 0);
  V exact[2], half[2];
  uEffectEdit::fillTrailPoints(&f.e, f.p, exact, 2);
  EXPECT_FLOAT_EQ(exact[1].mPos[0], 10.0f);
  EXPECT_FLOAT_EQ(exact[1].mPos[1], 4.0f);
  // The fraction runs from the drawn state toward the built one. At 0.5 the particle gives x = (10
  // + 20) / 2 = 15 and the point adds y = (4 + 8) / 2 = 6.
  f.unit.mTimeInterpolationRate = 0.5f;
  f.unit.fillTrailPointsLerp(&f.e, f.p, half, 2);
  EXPECT_FLOAT_EQ(half[1].mPos[0], 15.0f);
  EXPECT_FLOAT_EQ(half[1].mPos[1], 6.0f);
}

TEST(ChainFill, GradientsRunAlongTheChainAndTheirSplitFollowsACut) {
  ChainFixture f(effectset::kPointChain, 5);
  auto& b = f.body<effectset::PointChainBody>();
  b.mColor[0][0] = 0xFF000000u;
  b.mColor[0][1] = 0xFFFFFFFFu;
  b.mDraw[0][effectset::PointChainBody::kValue] = -1.5f;
  b.mDraw[0][effectset::PointChainBody::kWidth] = 2.0f;
  // The far end of the width ramp that starts at kWidth: over four steps the width is 2 + (6 - 2)
  // x i / 4, so 2, 3, 4, 5, 6.
  b.mDraw[0][effectset::PointChainBody::kHeight] = 6.0f;
  // Colour: a tent peaking at point 2; width: a ramp over the chain.
  f.param[288] = 2;
  putFillField<u16>(f.param, 290, 2);
  f.param[292] = 1;
  V out[5];
  EXPECT_EQ(f.unit.fillPointAttrs(&f.e, f.p, out), nullptr) << "no animation, no cell";
  // Points 1 and 3 are halfway up and down the tent: 255 x 0.5 = 127.5 is cut to 0x7F, while alpha
  // is 0xFF at both ends and stays there.
  const u32 colours[5] = {0xFF000000u, 0xFF7F7F7Fu, 0xFFFFFFFFu, 0xFF7F7F7Fu, 0xFF000000u};
  for (u32 i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i].mColor, colours[i]) << i;
    EXPECT_EQ(out[i].mScalar, -384) << "trunc(-1.5 x 256)";
    EXPECT_FLOAT_EQ(out[i].mWidth, 2.0f + f32(i)) << i;
  }
  // Kind 1: the ends are the pair exactly.
  f.param[288] = 1;
  f.unit.fillPointAttrs(&f.e, f.p, out);
  EXPECT_EQ(out[0].mColor, 0xFF000000u);
  EXPECT_EQ(out[4].mColor, 0xFFFFFFFFu);

  // A split of 10 on 21 points cut to 11 becomes 5.
  ChainFixture g(effectset::kPointChain, 21);
  auto& c = g.body<effectset::PointChainBody>();
  c.mColor[0][0] = 0xFF000000u;
  c.mColor[0][1] = 0xFFFFFFFFu;
  g.param[288] = 2;
  putFillField<u16>(g.param, 290, 10);
  V cut[11];
  // The split has to shrink with the chain. Left at 10 it would put the peak on the last of the 11
  // points, and cut[10] would be white instead of the first colour.
  g.unit.fillPointAttrsN(&g.e, g.p, cut, 11);
  EXPECT_EQ(cut[5].mColor, 0xFFFFFFFFu);
  EXPECT_EQ(cut[0].mColor, 0xFF000000u);
  EXPECT_EQ(cut[10].mColor, 0xFF000000u);
}

TEST(ChainFill, BlendedAttributesAtFractionZeroAreTheExactOnes) {
  ChainFixture f(effectset::kPointChain, 4);
  auto& b = f.body<effectset::PointChainBody>();
  b.mColor[0][0] = 0x80102030u, b.mColor[0][1] = 0xFF405060u;
  // State 1 differs from state 0 in colour, scalar and width, so a wrong state or a leak from the
  // blend shows up in the comparison.
  b.mColor[1][0] = 0x00FFFFFFu, b.mColor[1][1] = 0x00000000u;
  b.mDraw[0][0] = 1.0f, b.mDraw[0][1] = 3.0f, b.mDraw[1][0] = 9.0f, b.mDraw[1][1] = 7.0f;
  f.param[288] = 1;
  V exact[4], blend[4];
  // The attribute fills leave parts of a vertex unwritten, positions among them. Both arrays start
  // from the same bytes because memcmp below compares whole vertices.
  std::memset(exact, 0, sizeof exact);
  std::memset(blend, 0, sizeof blend);
  f.unit.fillPointAttrs(&f.e, f.p, exact);
  f.unit.mTimeInterpolationRate = 0.0f;
  f.unit.fillPointAttrsLerp(&f.e, f.p, blend);
  EXPECT_EQ(std::memcmp(exact, blend, sizeof exact), 0);
  // Halfway the scalar and width are between the states.
  f.unit.mTimeInterpolationRate = 0.5f;
  f.unit.fillPointAttrsLerp(&f.e, f.p, blend);
  // The scalar is blended first and then scaled: (1 + 9) / 2 = 5, stored as 5 x 256 = 1280. The
  // width is (3 + 7) / 2 = 5.
  EXPECT_EQ(blend[0].mScalar, 5 * 256);
  EXPECT_FLOAT_EQ(blend[0].mWidth, 5.0f);
}

TEST(ChainFill, TheLineAndTheQuadRowTakeTheirOwnGradientAndNoWidth) {
  ChainFixture f(effectset::kPointBand, 3);
  auto& b = f.body<effectset::PointBandBody>();
  b.mColor[0][0] = 0xFF000000u, b.mColor[0][1] = 0xFFFFFFFFu;
  b.mValue[0] = 0.5f;
  f.param[192] = 1;  // the line's gradient
  f.param[288] = 0;
  V out[3];
  // A recognisable pattern instead of zeros: a width written as 0 could not be told from one left
  // alone. It is read back as raw bits for the same reason.
  std::memset(out, 0xEE, sizeof out);
  f.unit.fillLinePointAttrs(&f.e, f.p, out);
  EXPECT_EQ(out[2].mColor, 0xFFFFFFFFu);
  EXPECT_EQ(out[1].mScalar, 128);
  u32 width;
  std::memcpy(&width, &out[1].mWidth, sizeof width);
  EXPECT_EQ(width, 0xEEEEEEEEu) << "a line has no width";
}

}  // namespace
