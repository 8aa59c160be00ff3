// The element helpers: the culling test, the quad and ring fills of one
// state or two blended, the pattern coordinates, the strip's path count,
// the cumulative lookup, the key counters, the axis tables and the turn of
// an axis onto a direction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;

// The tolerance is absolute and meant for small values such as unit axes. A failed component does
// not stop the test, so the others are still reported.
void expectAxes(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-6f) << what;
  EXPECT_NEAR(v.y, y, 1e-6f) << what;
  EXPECT_NEAR(v.z, z, 1e-6f) << what;
}

TEST(ElementHelpers, CullingTestsPassesAndTheSphereAgainstEveryPlane) {
  effecttest::ParticlePool pool(1);
  ElementWork& e = pool.element;
  std::vector<u8> param(200, 0);
  param[U::kParamPassMask] = 0x4;
  e.mpParam = param.data();
  // An element without live particles is invisible whatever the planes say, so the cases that
  // expect true need this one.
  pool.take();
  // The plane z = 200 facing +z; the others let everything through.
  ZeVector4 planes[6];
  // A plane holds its normal in xyz and its offset in w; a centre c lies at n.c + w. With w = 1e6
  // the five other planes pass every centre used here.
  for (ZeVector4& p : planes) p = ZeVector4(0, 0, 1, 1e6f);
  // Placed at index 4 so that the test has to look beyond the first planes. The sphere is culled
  // when its centre lies more than the radius behind: z = 100 gives -100 against -50, z = 150
  // gives exactly -50 and still passes.
  planes[4] = ZeVector4(0, 0, 1, -200);
  struct Case {
    const char* what;
    f32 radius, z;
    u32 passBits;
    bool visible;
  } cases[] = {
      {"centre 100 lies 100 behind the plane", 50, 100, 0x4, false},
      {"centre 160 reaches it", 50, 160, 0x4, true},
      {"exactly the radius behind", 50, 150, 0x4, true},
      {"radius 0 never culls", 0, -1e5f, 0x4, true},
      {"a negative radius never culls", -1, -1e5f, 0x4, true},
      {"not in the view's passes", 50, 300, 0x3, false},
  };
  for (const Case& c : cases) {
    std::memcpy(&param[U::kParamCullRadius], &c.radius, 4);
    // Element 14 is the z of the matrix's translation, which serves as the sphere's centre; x and
    // y do not matter to these planes.
    e.mWorldMatrix[14] = c.z;
    EXPECT_EQ(U::isElementVisible(e, planes, c.passBits), c.visible) << c.what;
  }
  // At z = 300 the centre is 100 in front of the plane and the pass bits match, so the two checks
  // below can fail the element by its state bit or its empty live list alone.
  e.mWorldMatrix[14] = 300;
  e.mState &= u16(~ElementWork::kStateReset);
  EXPECT_FALSE(U::isElementVisible(e, planes, 0x4)) << "state bit 1 clear";
  // Set again so that the next false comes from the missing particles and not from this bit.
  e.mState |= ElementWork::kStateReset;
  e.mpLiveFirst = nullptr;
  EXPECT_FALSE(U::isElementVisible(e, planes, 0x4)) << "no particles";
}

TEST(ElementHelpers, QuadFillsCopyOrBlendTheTwoStates) {
  U::QuadState q{};
  for (u32 k = 0; k < 4; ++k) q.mCorner[k][0] = f32(k), q.mCorner[k][2] = -f32(k);
  q.mColor[0] = 0xB4FF8040u;  // the copy buffer 1 reads as last step's
  q.mColor[1] = 0x00000000u;
  q.mScalar[0] = 1.5f;
  q.mScalar[1] = 3.5f;
  // Six words go to the vertex in two groups of three: 100 to 102 land in mShared0 and 103 to 105
  // begin at mShared1[0].
  for (u32 k = 0; k < 6; ++k) q.mShared[k] = 100 + k;
  U::DrawVertex plain[4], blend0[4], faded[4], half[4];
  std::memset(plain, 0xEE, sizeof plain);
  std::memcpy(blend0, plain, sizeof plain);
  // The argument 1 is the buffer being built, so state 0 is read: scalar 1.5 x 256 = 384 and the
  // colour of mColor[0].
  U::writeQuadPlain(q, 1, plain);
  U::writeQuadBlend(q, 1, blend0, 0.0f);
  EXPECT_EQ(std::memcmp(plain, blend0, sizeof plain), 0) << "fraction 0 is the plain fill";
  EXPECT_EQ(plain[3].mPos[0], 3.0f);
  EXPECT_EQ(plain[3].mPos[2], -3.0f);
  EXPECT_EQ(plain[2].mColor, 0xB4FF8040u);
  EXPECT_EQ(plain[2].mScalar, 384);
  EXPECT_EQ(plain[1].mShared0[2], 102u);
  EXPECT_EQ(plain[1].mShared1[0], 103u);
  u32 width;
  std::memcpy(&width, &plain[0].mWidth, sizeof width);
  EXPECT_EQ(width, 0xEEEEEEEEu) << "bytes not named are left";
  U::writeQuadFaded(q, 1, faded, 0.5f);
  EXPECT_EQ(faded[0].mColor, 0x5AFF8040u) << "alpha 180 x 0.5, RGB kept";
  // First the blend fraction, then the fade. The scalar takes only the blend: (1.5 + 3.5) / 2 =
  // 2.5. The alpha takes both: 180 and 0 give 90, and half of that is 45, or 0x2D.
  U::writeQuadBlendFaded(q, 1, half, 0.5f, 0.5f);
  EXPECT_EQ(half[0].mScalar, 640) << "2.5 x 256";
  EXPECT_EQ(half[0].mColor >> 24, 0x2Du) << "the blended alpha 90, then halved";

  U::MeshState m{};
  // Row 0 is +X in one state and +Y in the other. Halfway it is (0.5, 0.5, 0), about 0.71 long,
  // and keeps that length.
  m.mBasis[0][0][0] = 1, m.mBasis[1][0][1] = 1;
  m.mPos[0][2] = 2, m.mPos[1][2] = 4;
  ZeMatrix out;
  U::blendMeshMatrix(&out, m, 1, 0.5f);
  EXPECT_EQ(out.m[0].x, 0.5f);
  EXPECT_EQ(out.m[0].y, 0.5f);
  EXPECT_EQ(out.m[0].z, 0.0f) << "blended rows are not renormalised";
  EXPECT_EQ(out.m[0].w, 0.0f);
  EXPECT_EQ(out.m[3].z, 3.0f);
  EXPECT_EQ(out.m[3].w, 1.0f);

  U::RingState r{};
  r.mValue[1][2] = 8;
  r.mColor[1][1] = 0xFF0000FFu;
  r.mScalar[0] = 1.0f, r.mScalar[1] = 2.0f;
  U::RingDraw d{};
  // With buffer 0 being built the drawn state is 1, the reverse of the quad calls above: value 8
  // and scalar 2 x 256 = 512.
  U::copyRingState(&d, r, 0);
  EXPECT_EQ(d.mValue[2], 8.0f);
  EXPECT_EQ(d.mColor[1], 0xFF0000FFu);
  EXPECT_EQ(d.mScalar, 512);
  // Blends from state 1 toward state 0 by a quarter: 8 + (0 - 8) x 0.25 = 6, and 2 + (1 - 2) x
  // 0.25 = 1.75.
  U::blendRingState(&d, r, 0, 0.25f);
  EXPECT_EQ(d.mValue[2], 6.0f);
  EXPECT_EQ(d.mScalar, 448) << "1.75 x 256";
}

TEST(ElementHelpers, PatternCellsMirrorAndTurn) {
  // Left, top, width and height in texels. On a 64-texel sheet u runs from 16/64 = 0.25 to 0.5 and
  // v from 32/64 = 0.5 to 0.75; these are exact in binary, so the checks can use plain equality.
  const s16 cell[4] = {16, 32, 16, 16};
  struct Case {
    // Without flags the corner number's low bit picks the u side and the next bit the v side. Flag
    // 4 swaps the u sides and 8 the v sides; flag 2 turns the cell, so that going from corner 0 to
    // 1 moves along v, and is reported by the answer 1.
    u32 flags, answer;
    f32 uv[4][2];
  } cases[] = {
      {0, 0, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.5f, 0.75f}}},
      {2, 1, {{0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.5f}, {0.25f, 0.75f}}},
      {4, 0, {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.75f}}},
      {8, 0, {{0.25f, 0.75f}, {0.5f, 0.75f}, {0.25f, 0.5f}, {0.5f, 0.5f}}},
      {12, 0, {{0.5f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.25f, 0.5f}}},
  };
  for (const Case& c : cases) {
    U::DrawVertex v[4];
    EXPECT_EQ(U::setPatternUv(cell, v, 1.0f / 64, 1.0f / 64, c.flags), c.answer);
    for (u32 k = 0; k < 4; ++k) {
      EXPECT_EQ(v[k].mU, c.uv[k][0]) << "flags " << c.flags << " corner " << k;
      EXPECT_EQ(v[k].mV, c.uv[k][1]) << "flags " << c.flags << " corner " << k;
    }
  }
  const s16 strip[4] = {0, 0, 64, 32};
  U::DrawVertex v[4];
  // Vertex k gets k / 4 of the cell while the last one is put on the cell's end, so the final
  // step, 0.5 to 1, is twice as long as the others.
  U::spreadStripUv(strip, v, 4, 1.0f / 64, 1.0f / 64, 0);
  const f32 along[4] = {0, 0.25f, 0.5f, 1};
  for (u32 k = 0; k < 4; ++k) EXPECT_EQ(v[k].mU, along[k]) << "k / count, the last at the end";
  // Flag 2 lays the length along v, where the cell is 32 / 64 = 0.5 long: vertex 1 gets 0.5 x 1/4
  // = 0.125 and the last the full 0.5.
  U::spreadStripUv(strip, v, 4, 1.0f / 64, 1.0f / 64, 2);
  EXPECT_EQ(v[3].mV, 0.5f) << "flag 2: along v";
  EXPECT_EQ(v[1].mV, 0.125f);
  v[0].mColor = 0xC8123456u;
  v[1].mColor = 0x01FFFFFFu;
  // Only the top byte is scaled and the result is cut down: 200 becomes 100 (0x64), and 1 becomes
  // 0.5 and so 0.
  U::scaleVertexAlpha(v, 2, 0.5f);
  EXPECT_EQ(v[0].mColor, 0x64123456u);
  EXPECT_EQ(v[1].mColor, 0x00FFFFFFu);
}

TEST(ElementHelpers, CumulativeLookupAndBiasedBlend) {
  // Running totals. The answer is the slot's index plus the fraction inside it: 7 lies between 5
  // and 9 in slot 2, giving 2 + 2/4 = 2.5; slot 0 counts from zero, so 1 gives 1/2.
  const f32 sums[3] = {2, 5, 9};
  EXPECT_FLOAT_EQ(U::findCumulative(3, sums, 7, 0), 2.5f);
  EXPECT_FLOAT_EQ(U::findCumulative(3, sums, 1, 0), 0.5f);
  EXPECT_FLOAT_EQ(U::findCumulative(3, sums, 12, 0), 3.0f) << "past the last: count";
  // The search goes forward from slot 1 and does not step back. The value 1 lies below that slot's
  // lower total of 2, so the fraction is negative and the result, about 0.67, falls before the
  // start.
  EXPECT_FLOAT_EQ(U::findCumulative(3, sums, 1, 1.7f), 1.0f + (1.0f - 2) / 3) << "from trunc(start)";
  const f32 flat[3] = {2, 2, 2};
  EXPECT_FLOAT_EQ(U::findCumulative(3, flat, 0, 1), 1.0f) << "equal neighbours: fraction 0, not 0/0";

  // The last two arguments give t, here 1/4, and the bias bends it into the second point's weight:
  // 0.125, 0.25 and 0.625 of 8 are 1, 2 and 5. At bias 0 and 1 the end point wins whatever t is,
  // even 3/4 and 0.
  const ZeVector3 a(0, 0, 0), b(8, 0, 0);
  expectAxes(U::blendPointsBiased(a, b, 0.25f, 1, 4), 1, 0, 0, "weights 0.875, 0.125");
  expectAxes(U::blendPointsBiased(a, b, 0.5f, 1, 4), 2, 0, 0, "bias 0.5: t itself");
  expectAxes(U::blendPointsBiased(a, b, 0.75f, 1, 4), 5, 0, 0, "g = 0.5 x 0.75 + 0.25");
  expectAxes(U::blendPointsBiased(a, b, 0.0f, 3, 4), 0, 0, 0, "bias 0: the first");
  expectAxes(U::blendPointsBiased(a, b, 1.0f, 0, 4), 8, 0, 0, "bias 1: the second");
}

TEST(ElementHelpers, AxisTablesAndTheTurnOntoADirection) {
  ZeVector3 up, forward;
  U::getAxisPair(3, 0, &up, &forward);
  expectAxes(forward, 0, -1, 0, "code 3 forward");
  expectAxes(up, -1, 0, 0, "code 3 up, bit 1 clear");
  U::getAxisPair(3, 2, &up, &forward);
  expectAxes(up, 0, 0, -1, "code 3 up, bit 1 set");
  U::getAxisPair(7, 0, &up, &forward);
  expectAxes(forward, 0, 0, 0, "code 7");
  expectAxes(up, 0, 0, 0, "code 7");

  ZeMatrix m;
  // Axis code 2 is +Y and the target is its exact opposite. The cross product of opposite
  // directions is zero and names no axis to turn about, so this case needs a fixed one: the
  // expected matrix is a half turn about z.
  U::makeAxisRotation(2, ZeVector3(0, -1, 0), &m);
  const f32 half[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  for (u32 r = 0; r < 3; ++r)
    expectAxes(ZeVector3(m.m[r].x, m.m[r].y, m.m[r].z), half[r][0], half[r][1], half[r][2], "a half turn");
  // Vectors are rows here, so row 2 is the place +Z is sent to.
  U::makeAxisRotation(4, ZeVector3(1, 0, 0), &m);
  expectAxes(ZeVector3(m.m[2].x, m.m[2].y, m.m[2].z), 1, 0, 0, "+Z onto +X");
  EXPECT_EQ(m.m[3].w, 1.0f);
  EXPECT_EQ(m.m[3].x, 0.0f);
}

TEST(ElementHelpers, CountersAndTheUnitDirection) {
  U unit;
  // Three different numbers, 30, 7 and 4, so that an answer tells which counter it came from.
  unit.mTimer = 30;
  ElementWork e;
  e.mElementFrame = 7;
  effectset::Particle p;
  p.mAge = 4;
  EXPECT_EQ(unit.getKeyCount(2, e, &p), 7u);
  EXPECT_EQ(unit.getKeyCount(3, e, &p), 30u);
  EXPECT_EQ(unit.getKeyCount(4, e, &p), 4u);
  EXPECT_EQ(unit.getEmissionCount(3, e), 30u);
  EXPECT_EQ(unit.getEmissionCount(0, e), 7u);
  // The particle's age is counted from 1, so age 4 becomes 3, while the element's frame is
  // returned as it is. Age 0 has to stay 0 instead of dropping below zero.
  EXPECT_EQ(unit.getKeyCountFromZero(1, e, &p), 3u);
  EXPECT_EQ(unit.getKeyCountFromZero(2, e, &p), 7u);
  p.mAge = 0;
  EXPECT_EQ(unit.getKeyCountFromZero(0, e, &p), 0u);
  unit.mDirectionFlag = 1;
  EXPECT_TRUE(unit.usesUnitDirection(e));
  e.mMode = u8(1 << ElementWork::kModeEntryKindShift);
  EXPECT_FALSE(unit.usesUnitDirection(e)) << "list-entry kind 1";
  unit.mDirectionFlag = 0;
  e.mMode = 0;
  EXPECT_FALSE(unit.usesUnitDirection(e));
}

TEST(ElementHelpers, TheStripPathCountsPointsSegmentsAndSubdivisions) {
  effectkit::Strip s;
  s.parts.resize(2);
  s.parts[0].points.resize(5);
  s.parts[1].points.resize(1);
  rEffectStrip strip;
  ASSERT_TRUE(effecttest::loadBytes(strip, effectkit::buildStrip(s)));
  rEffectSetData::ResourceLinks links;
  links.mpRelationStrip = &strip;
  std::vector<u8> relation(128, 0);
  ElementWork e;
  e.mpLinks = &links;
  e.mpRelationParam = relation.data();
  const u32 subdivisions = 3;
  // The segment count is multiplied by this: five points make 4 x 3 = 12 segments open and 5 x 3 =
  // 15 closed.
  std::memcpy(&relation[116], &subdivisions, 4);
  struct Case {
    const char* what;
    u32 word, segments;
  } cases[] = {
      {"open: n - 1, subdivided", 0x0, 12},     {"closed: n, subdivided", 0x80000, 15},
      {"path mode 1: not subdivided", 0x100, 4}, {"a part of one point: none", 0x1, 0},
      {"a part that is not there", 0x7, 0},
  };
  for (const Case& c : cases) {
    // One word carries the part number in its low bits, the path mode from 0x100 and the closed
    // flag at 0x80000. Values 0x1 and 0x7 therefore pick the one-point part and a part beyond the
    // two that exist.
    std::memcpy(&relation[112], &c.word, 4);
    EXPECT_EQ(U::getStripSegmentCount(e), c.segments) << c.what;
  }
  links.mpRelationStrip = nullptr;
  EXPECT_EQ(U::getStripSegmentCount(e), 0u);
  strip.unload();
}

TEST(ElementHelpers, SpawnPositionWithoutAStripGivesNoPoint) {
  // Without a strip no source gives a point: every kind answers false with
  // the zero point and direction.
  for (u8 kind : {0, 1, 2, 3, 4, 5, 200}) {
    ElementWork e;
    e.mSourceBytes[1] = kind;
    U unit;
    u8 record[32] = {};
    // The direction starts at y = 1 so that clearing is visible: kinds 0 to 4 bring it to 0, while
    // 5 and 200 leave it as given.
    ZeVector3 point(1, 2, 3), dir(0, 1, 0);
    EXPECT_FALSE(unit.spawnPosition(&e, record, 7, &point, &dir, true)) << int(kind);
    const f32 left = kind <= 4 ? 0.0f : 1.0f;  // only the sources clear what they are given
    EXPECT_EQ(dir.y, left) << int(kind);
  }
}

TEST(ElementHelpers, SpawnDirectionsAlignOrTakeTheFrame) {
  // Rotation record: axis +Z, order 6 (no turn), alignment axis +Z, switch.
  u8 on[16] = {}, off[16] = {};
  on[U::kRotAxis] = off[U::kRotAxis] = 4;
  on[U::kRotOrder] = off[U::kRotOrder] = 6;
  on[U::kRotAlignAxis] = off[U::kRotAlignAxis] = 4;
  on[U::kRotAlign] = 1;
  // A frame that sends +X to 2 x +Y and +Z to -X.
  const f32 frame[16] = {0, 2, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 5, 5, 5, 1};
  struct Case {
    const char* what;
    const u8* record;
    ZeVector3 direction;
    // a and b together ask for the alignment, and b alone for the turn by the frame; both cases
    // that expect a change use the record with its switch byte set.
    u32 a, b;
    ZeVector3 want;
  } cases[] = {
      {"a and b: aligned onto mDir", on, {0, 0, 1}, 1, 1, {0, 1, 0}},
      {"a without b: no alignment", on, {0, 0, 1}, 1, 0, {0, 0, 1}},
      {"b without a: turned by the frame, normalised", on, {1, 0, 0}, 0, 1, {0, 1, 0}},
      {"b without a, record byte 15 clear: as built", off, {1, 0, 0}, 0, 1, {1, 0, 0}},
      {"neither", on, {1, 0, 0}, 0, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    U unit;
    unit.mDir = ZeVector3(0, 1, 0);
    ZeVector3 out;
    unit.transformSpawnDirection(&out, c.direction, ZeVector3(0, 0, 0), c.record, c.a, c.b, frame);
    expectAxes(out, c.want.x, c.want.y, c.want.z, c.what);
  }
}

TEST(ElementHelpers, ARowBecomesRelativeToItsFirstPoint) {
  ZeVector3 grid[6] = {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}, {1, 1, 1}, {2, 3, 4}, {0, 0, 0}};
  // Row 1 of a grid three points wide starts at index 3. Its first point (1, 1, 1) is subtracted
  // from the row, itself included, so its value must be kept aside: once it is zero, subtracting
  // it would leave the rest unchanged.
  U::makeRowRelative(1, grid, 3);
  expectAxes(grid[3], 0, 0, 0, "the first point itself");
  expectAxes(grid[4], 1, 2, 3, "second");
  expectAxes(grid[5], -1, -1, -1, "third");
  expectAxes(grid[0], 9, 9, 9, "the other row is left");
  expectAxes(grid[2], 7, 7, 7, "the other row is left");
}

}  // namespace
