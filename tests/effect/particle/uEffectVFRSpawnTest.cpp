// Spawn position and direction: the shapes by placement value and draws, the
// sub-step spread, the direction modes, and the strip sources' element
// choice (in order, reversed, drawn, spread over the strips), keep mode and
// the strips too short for their kind.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "effect/particle/EffectRandTable.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "tests/effect/particle/StripFiles.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace effectspawntest {

using Group = uEffectVFR::Group;
using SF = uEffectVFR::SpawnField;
using StripState = uEffectVFR::StripState;

void expectVec(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what, f32 tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol) << what;
  EXPECT_NEAR(v.y, y, tol) << what;
  EXPECT_NEAR(v.z, z, tol) << what;
}

// The float the unit's next draw reads after `counter`.
f32 unitAt(u32 counter) { return EffectRandTable::kUnits[(counter + 1) & EffectRandTable::kMask]; }
// Words and floats come from separate tables but share one counter: after a word drawn at c, the
// next float is unitAt(c + 1).
u32 wordAt(u32 counter) { return EffectRandTable::kWords[(counter + 1) & EffectRandTable::kMask]; }

// A raw generator block under construction. It starts as zeros, so a field that a test does not
// put reads as 0, such as shape type 0 or strip kind 0.
struct Generator {
  std::vector<u8> mBytes = std::vector<u8>(uEffectVFR::GeneratorField::kSize, 0);
  // Callers name T outright because its size sets how many bytes are written: a plain 2 would be
  // an int and overwrite the three bytes after a u8 field. The offset is not checked against the
  // block's size.
  template <class T>
  Generator& put(u32 offset, T v) {
    std::memcpy(mBytes.data() + offset, &v, sizeof(T));
    return *this;
  }
  // Takes a base and a range for each axis in the order x, y, z, and stores them as six
  // consecutive floats.
  Generator& size(f32 xb, f32 xr, f32 yb, f32 yr, f32 zb, f32 zr) {
    const f32 s[6] = {xb, xr, yb, yr, zb, zr};
    std::memcpy(mBytes.data() + SF::kShapeSize, s, sizeof s);
    return *this;
  }
};

using effecttest::StripPart;
using effecttest::stripFile;

// A unit and one group on a generator block and, when given, a strip.
struct SpawnFixture {
  // The group points into mGen and mResources of the same fixture, so a copied fixture would still
  // refer to the first one. Growing mGen.mBytes can move the block, after which mpGenerator has to
  // be set again.
  uEffectVFR mUnit;
  Group mGroup;
  Generator mGen;
  rEffectStrip mStrip;
  EffectList::EntryResources mResources;
  SpawnFixture() {
    mGroup.mpGenerator = mGen.mBytes.data();
    mGroup.mpResources = &mResources;
  }
  // The strip is a member here, so its pointer is taken out before mResources is destroyed.
  ~SpawnFixture() { mResources.mpGeneratorStrip = nullptr; }
  void useStrip(const std::vector<StripPart>& parts) {
    // A failed ASSERT leaves only this function, before the pointer is set; the calling test
    // carries on without the strip.
    ASSERT_TRUE(effecttest::loadBytes(mStrip, stripFile(parts)));
    mResources.mpGeneratorStrip = &mStrip;
  }
  // Each call advances the unit's draw counter, so tests that predict draws save the counter
  // first.
  ZeVector3 shape(u32 emitIndex) {
    ZeVector3 out;
    EXPECT_TRUE(mUnit.calcSpawnOffset(mGroup, &out, emitIndex, 0.0f));
    return out;
  }
};

TEST(EffectSpawnShape, EvenPlacementRepeatsAfterDivisionCountPlusOne) {
  SpawnFixture f;
  f.mGen.put<u8>(SF::kShapeType, 2).put<u32>(SF::kDivisionNum, 2).size(3, 0, 10, 0, 4, 0);
  // With a division count of 2 the placement is (i % 3) / 2, that is 0, 0.5, 1 and 0 again, and y
  // = (2 x placement - 1) x 10.
  const f32 ys[] = {-10, 0, 10, -10};
  for (u32 i = 0; i < 4; ++i) {
    const u32 c = f.mUnit.mDrawCounter;
    const ZeVector3 v = f.shape(i);
    EXPECT_NEAR(v.y, ys[i], 1e-5f) << i;
    EXPECT_NEAR(v.x, (2 * unitAt(c) - 1) * 3, 1e-5f) << "x takes the first draw";
    EXPECT_NEAR(v.z, (2 * unitAt(c + 1) - 1) * 4, 1e-5f) << "z the second";
    EXPECT_EQ(f.mUnit.mDrawCounter, c + 2) << "no placement draw with a division count";
  }

  // Division count 0: the placement value is drawn first.
  f.mGen.put<u8>(SF::kShapeType, 1).put<u32>(SF::kDivisionNum, 0);
  const u32 c = f.mUnit.mDrawCounter;
  const f32 placement = unitAt(c), r1 = unitAt(c + 1), r2 = unitAt(c + 2);
  // Type 1 places along x where type 2 placed along y. The sizes 3, 10 and 4 are still those set
  // above.
  expectVec(f.shape(0), (2 * placement - 1) * 3, (2 * r1 - 1) * 10, (2 * r2 - 1) * 4, "random placement");
  EXPECT_EQ(f.mUnit.mDrawCounter, c + 3);
}

TEST(EffectSpawnShape, CylindersSpheresAndUnknownTypes) {
  SpawnFixture f;
  f.mGroup.mSpawnScale = ZeVector3(2, 3, 1);
  f.mGen.put<u8>(SF::kShapeType, 6).put<u32>(SF::kDivisionNum, 4).size(5, 0, 5, 0, 0, 0);
  // Placement i / 4 is the share of a full turn, so index 4 lands on the start again. The radius
  // of 5 is then scaled by 2 in x and 3 in y.
  const f32 ring[5][2] = {{10, 0}, {0, 15}, {-10, 0}, {0, -15}, {10, 0}};
  for (u32 i = 0; i < 5; ++i) expectVec(f.shape(i), ring[i][0], ring[i][1], 0, "ring about z x spawn scale", 1e-4f);

  // The axis coordinate: base + r2 x range; the radii lean to the inner one.
  f.mGroup.mSpawnScale = ZeVector3(1, 1, 1);
  f.mGen.put<u8>(SF::kShapeType, 4).size(1, 2, 5, 4, 5, 4);
  u32 c = f.mUnit.mDrawCounter;
  // The division count of 4 is still set, so no draw goes to the placement and these are the first
  // two.
  const f32 r1 = unitAt(c), r2 = unitAt(c + 1);
  const f32 s = std::sin(r1 * 1.5707964f);
  const ZeVector3 cyl = f.shape(0);
  EXPECT_NEAR(cyl.x, 1 + 2 * r2, 1e-5f);
  // The radius runs from 9 at r1 = 0 down to 5 at r1 = 1. At r1 = 0.5 it is 5 + 4 x (1 - 0.707) =
  // 6.17, below the middle value of 7.
  EXPECT_NEAR(cyl.y, 5 + 4 * (1 - s), 2e-3f) << "f 0: the full radius along y";
  EXPECT_NEAR(cyl.z, 0, 1e-5f);

  // Sphere at f 0: on the y axis at y-base + r3 y-range.
  f.mGen.put<u8>(SF::kShapeType, 7).put<u32>(SF::kDivisionNum, 1).size(2, 1, 3, 2, 2, 1);
  c = f.mUnit.mDrawCounter;
  // The radius uses the third draw. The first two do not show at the pole, where x and z are 0.
  const f32 r3 = unitAt(c + 2);
  expectVec(f.shape(0), 0, 3 + 2 * r3, 0, "sphere pole");
  // The hemisphere never goes below the equator.
  f.mGen.put<u8>(SF::kShapeType, 8).put<u32>(SF::kDivisionNum, 0);
  // Without a division count each call draws a new placement, so the loop samples 64 different
  // points; the small negative bound allows for rounding.
  for (u32 i = 0; i < 64; ++i) EXPECT_GE(f.shape(i).y, -1e-5f) << i;

  // Past type 8: no offset, still reported.
  f.mGen.put<u8>(SF::kShapeType, 9);
  // shape() itself expects a true result, so an unknown type differs from type 0, which reports
  // false.
  expectVec(f.shape(0), 0, 0, 0, "type 9");
}

TEST(EffectSpawnShape, CurveSizesTakeThePlacesOfTheRadiiAndTheAxis) {
  SpawnFixture f;
  effectkit::VectorKey k;
  k.frame = 0;
  // Base 5 in the first two components is the ring's radius. The third gives the axis coordinate,
  // 2 + 4 x draw.
  k.base[0] = 5, k.base[1] = 5, k.base[2] = 2;
  k.scale[2] = 4;  // the axis coordinate's draw
  const std::vector<u8> curve = effectkit::buildVectorCurve({k}, 0, false);
  const u32 at = uEffectVFR::GeneratorField::kSize;
  f.mGen.mBytes.insert(f.mGen.mBytes.end(), curve.begin(), curve.end());
  // The insert may have moved the bytes, so the group's pointer is taken again.
  f.mGroup.mpGenerator = f.mGen.mBytes.data();
  // The curve field holds an offset from the start of the generator block; the curve was appended
  // right behind the fixed part.
  f.mGen.put<u32>(uEffectVFR::GeneratorField::kShapeCurve, at).put<u32>(SF::kDivisionNum, 4);
  ZeVector3 out(9, 9, 9);
  // The shape type is still 0: having a curve is not enough to give an offset, but the output is
  // cleared all the same.
  EXPECT_FALSE(f.mUnit.calcCurveShapeOffset(f.mGroup, 0, &out)) << "shape 0";
  expectVec(out, 0, 0, 0, "shape 0");
  f.mGen.put<u8>(SF::kShapeType, 6).size(100, 100, 100, 100, 100, 100);  // the table's sizes play no part
  f.mGroup.mSpawnScale = ZeVector3(1, 1, 2);
  const f32 ring[2][2] = {{5, 0}, {0, 5}};
  for (u32 i = 0; i < 2; ++i) {
    const u32 c = f.mUnit.mDrawCounter;
    // The axis coordinate takes the second draw. With r2 = 0.5 it is 2 + 4 x 0.5 = 4, and the
    // spawn scale doubles it to 8.
    const f32 r2 = unitAt(c + 1);
    EXPECT_TRUE(f.mUnit.calcCurveShapeOffset(f.mGroup, i, &out));
    expectVec(out, ring[i][0], ring[i][1], (2 + 4 * r2) * 2, "curve-sized ring", 1e-4f);
  }
}

TEST(EffectSpawnShape, SubStepSpreadAndShapeNone) {
  SpawnFixture f;
  ZeVector3 out(7, 7, 7);
  // The output starts at 7 so that the zeros prove it was written despite the false result.
  EXPECT_FALSE(f.mUnit.calcSpawnOffset(f.mGroup, &out, 0, 0.5f)) << "shape 0, no spread";
  expectVec(out, 0, 0, 0, "shape 0");

  f.mGroup.mPrevEmitterPos = ZeVector3(10, 0, 0);
  f.mGroup.mSecondRefPos = ZeVector3(0, 8, 0);
  f.mGroup.mMatrix.m[3] = ZeVector4(0, 0, 0, 1);
  f.mGroup.mScale = ZeVector3(1, 2, 1);
  // Spread 1 goes from the group's origin towards the previous emitter position: half of 10 is 5.
  // Spread 2 uses the second reference position: half of 8 is 4, and dividing by the group's y
  // scale of 2 gives 2.
  const struct {
    u8 mSpread;
    f32 mFraction;
    ZeVector3 mExpect;
  } cases[] = {{1, 0.5f, {5, 0, 0}}, {1, 0.0f, {0, 0, 0}}, {2, 0.5f, {0, 2, 0}}};
  for (const auto& c : cases) {
    f.mGen.put<u8>(SF::kSubStep, c.mSpread);
    // The shape type is still 0, so the true result comes from the spread alone, even at fraction
    // 0 where the offset is zero.
    EXPECT_TRUE(f.mUnit.calcSpawnOffset(f.mGroup, &out, 0, c.mFraction)) << int(c.mSpread);
    expectVec(out, c.mExpect.x, c.mExpect.y, c.mExpect.z, "spread");
  }
}

TEST(EffectSpawnDirection, ModesNormaliseThenScale) {
  SpawnFixture f;
  f.mGroup.mScale = ZeVector3(1, 2, 1);
  // Mode 1 points along the offset and mode 2 against it. (0, 3, 0) is normalised to (0, 1, 0) and
  // then scaled to (0, 2, 0), so the length of the offset is lost but the group's scale is not. A
  // zero offset gives a zero direction.
  const struct {
    u8 mMode;
    ZeVector3 mOffset;
    bool mResult;
    ZeVector3 mExpect;
  } cases[] = {
      {1, {0, 0, 5}, true, {0, 0, 1}}, {2, {0, 0, 5}, true, {0, 0, -1}}, {1, {0, 3, 0}, true, {0, 2, 0}},
      {0, {0, 0, 5}, false, {0, 0, 0}}, {3, {0, 0, 5}, true, {0, 0, 0}}, {2, {0, 0, 0}, true, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    f.mGen.put<u8>(SF::kDirectionMode, c.mMode);
    ZeVector3 d(9, 9, 9);
    EXPECT_EQ(f.mUnit.getSpawnDirection(f.mGroup, c.mOffset, &d), c.mResult) << int(c.mMode);
    expectVec(d, c.mExpect.x, c.mExpect.y, c.mExpect.z, "direction");
  }
}

// Point i lies at x = i, so an evaluated x reads directly as element plus fraction.
StripPart line(u32 n) {
  StripPart p;
  for (u32 i = 0; i < n; ++i) p.mPoints.push_back(ZeVector3(f32(i), 0, 0));
  return p;
}

TEST(EffectSpawnStrip, SegmentChoiceByDivisionCount) {
  SpawnFixture f;
  f.useStrip({line(5), line(4)});
  const u32 inOrder = uEffectVFR::kStripInOrder;
  f.mGen.put<u16>(SF::kStripWord, 1 | inOrder).put<u32>(SF::kDivisionNum, 3);
  f.mGroup.mSpawnScale = ZeVector3(2, 1, 1);
  // Five points make 4 open segments, and 3 divisions place k = i % 3 at k x 4 / (3 - 1) = 0, 2
  // and 4. Element 4 is the last point itself, reached with fraction 0, so nothing beyond it is
  // blended in.
  const struct {
    u32 mEmit;
    u32 mSegment;
    f32 mFraction, mX;
  } open[] = {{0, 0, 0, 0}, {1, 2, 0, 4}, {2, 4, 0, 8}, {3, 0, 0, 0}};
  for (const auto& c : open) {
    StripState state;
    ZeVector3 p, d;
    // False does not mean failure here; the point is still written and is checked below.
    EXPECT_FALSE(f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, c.mEmit, true)) << "emitter space";
    EXPECT_EQ(state.mElement, c.mSegment) << c.mEmit;
    EXPECT_NEAR(state.mWeight[0], c.mFraction, 1e-6f) << c.mEmit;
    expectVec(p, c.mX, 0, 0, "open strip point x spawn scale");
    expectVec(d, 0, 1, 0, "the points' direction");
  }

  // Closed, 4 points: k x N / g.
  f.mGroup.mSpawnScale = ZeVector3(1, 1, 1);
  f.mGen.put<u16>(SF::kStripWord, 1 | inOrder | uEffectVFR::kStripClosed).put<u16>(SF::kFixedStrip, 1);
  StripState state;
  ZeVector3 p, d;
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 1, true);
  EXPECT_EQ(state.mStrip, 1u);
  EXPECT_EQ(state.mElement, 1u);
  // 1 x 4 / 3 = 1.33: element 1 with a third left over. A closed strip divides by g, not g - 1, so
  // the end does not fall on the start again.
  EXPECT_NEAR(state.mWeight[0], 1.0f / 3.0f, 1e-5f);
  expectVec(p, 1.0f + 1.0f / 3.0f, 0, 0, "between points 1 and 2");
  // The closing segment runs from the last point back to the first.
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 2, true);
  // 2 x 4 / 3 = 2.67 is still segment 2. Four divisions are needed to reach the closing one: 3 x 4
  // / 4 = 3.
  EXPECT_EQ(state.mElement, 2u);
  f.mGen.put<u32>(SF::kDivisionNum, 4);
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 3, true);
  EXPECT_EQ(state.mElement, 3u);
  expectVec(p, 3, 0, 0, "segment 3 at fraction 0");

  // Spread over all strips: v = k x stripCount / g.
  f.mGen.put<u16>(SF::kStripWord, 1 | inOrder | uEffectVFR::kStripAny).put<u32>(SF::kDivisionNum, 4);
  // 3 x 2 / 4 = 1.5 picks strip 1, and the remaining 0.5 is the position along that strip's three
  // open segments.
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 3, true);
  EXPECT_EQ(state.mStrip, 1u);
  EXPECT_EQ(state.mElement, 1u) << "0.5 x (4 - 1) = 1.5";
  EXPECT_NEAR(state.mWeight[0], 0.5f, 1e-6f);
}

TEST(EffectSpawnStrip, PointsTrianglesAndKeepMode) {
  SpawnFixture f;
  StripPart tri = line(3);
  // Moving the third point off the line gives a triangle with corners (0, 0), (1, 0) and (0, 3).
  tri.mPoints[2] = ZeVector3(0, 3, 0);
  tri.mTriangles.push_back({0, 1, 2});
  f.useStrip({line(5), tri});

  // Kind 0: reverse order.
  f.mGen.put<u16>(SF::kStripWord, 0 | uEffectVFR::kStripReverse);
  StripState state;
  ZeVector3 p, d;
  // Index 5 wraps round the five points and gives element 4 again, as index 0 does.
  for (u32 i : {0u, 1u, 5u}) {
    f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, i, true);
    EXPECT_EQ(state.mElement, 4 - i % 5) << i;
    expectVec(p, f32(4 - i % 5), 0, 0, "reversed point");
  }
  // Kind 0 drawn: the unit's next word modulo the count; the state's offset is added.
  f.mGen.put<u16>(SF::kStripWord, 0);
  u32 c = f.mUnit.mDrawCounter;
  state.mOffset = ZeVector3(0, 0, 10);
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 0, true);
  EXPECT_EQ(state.mElement, wordAt(c) % 5);
  expectVec(p, f32(wordAt(c) % 5), 0, 10, "drawn point plus offset");

  // Kind 4 centred: weights 1/3 each.
  f.mGen.put<u16>(SF::kStripWord, 4 | uEffectVFR::kStripCentred).put<u16>(SF::kFixedStrip, 1);
  // A new state drops the offset of 10 in z, which would be added to the centroid too.
  state = StripState{};
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 0, true);
  EXPECT_NEAR(state.mWeight[0], 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(state.mWeight[1], 1.0f / 3.0f, 1e-6f);
  expectVec(p, 1.0f / 3.0f, 1.0f, 0, "centroid");
  // Drawn weights: c, then (1 - c) x the second draw.
  f.mGen.put<u16>(SF::kStripWord, 4);
  c = f.mUnit.mDrawCounter;
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 0, true);
  // Scaling the second weight by 1 - w0 keeps the sum at 1 or below, so the third corner's share
  // cannot be negative. Draws of 0.6 and 0.5 give weights 0.6, 0.2 and 0.2.
  const f32 w0 = unitAt(c + 1), w1 = (1 - w0) * unitAt(c + 2);  // after the triangle's word
  EXPECT_NEAR(state.mWeight[0], w0, 1e-6f);
  EXPECT_NEAR(state.mWeight[1], w1, 1e-6f);
  // Any strip landing on strip 0 (no triangles) falls back to the fixed strip.
  f.mGen.put<u16>(SF::kStripWord, 4 | uEffectVFR::kStripAny | uEffectVFR::kStripCentred);
  // Strip 1 has to come out each time, either chosen directly or as the fallback, because
  // kFixedStrip is still 1.
  for (u32 i = 0; i < 6; ++i) {
    f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, i, true);
    EXPECT_EQ(state.mStrip, 1u) << i;
  }

  // Keep mode without a state: the fixed strip's first element, weights 0.
  f.mGen.put<u16>(SF::kStripWord, 4);
  // The last argument is false for keep mode: the element is taken as it stands instead of being
  // chosen.
  f.mUnit.evalStripSource(f.mGroup, &p, &d, nullptr, 0, false);
  expectVec(p, 0, 3, 0, "weights (0, 0, 1): the third corner");
  f.mGen.put<u16>(SF::kStripWord, 1).put<u16>(SF::kFixedStrip, 0);
  f.mUnit.evalStripSource(f.mGroup, &p, &d, nullptr, 0, false);
  expectVec(p, 0, 0, 0, "segment 0, fraction 0");
  // Keep mode reads the state's choice without drawing.
  state = StripState{};
  // Segment 2 at fraction 0.25 on the line strip gives x = 2.25.
  state.mElement = 2;
  state.mWeight[0] = 0.25f;
  c = f.mUnit.mDrawCounter;
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 0, false);
  expectVec(p, 2.25f, 0, 0, "kept segment");
  EXPECT_EQ(f.mUnit.mDrawCounter, c);

  // Skinned evaluation wants a parent model as well as the bit.
  f.mGen.put<u16>(SF::kStripWord, 1 | uEffectVFR::kStripSkinned);
  f.mUnit.mControl |= uEffectVFR::kStatusParentModel;
  // The state still holds segment 2 at 0.25, so the same point is expected from the plain path.
  EXPECT_FALSE(f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 0, false)) << "no parent: emitter space";
  expectVec(p, 2.25f, 0, 0, "plain evaluation");
}

TEST(EffectSpawnStrip, SplinePassesThroughThePoints) {
  SpawnFixture f;
  StripPart curve;
  for (u32 i = 0; i < 5; ++i) curve.mPoints.push_back(ZeVector3(f32(i), f32(i * i), 0));
  f.useStrip({curve});
  // Five divisions over the four open segments give k x 4 / (5 - 1) = k, so each index lands
  // exactly on a point.
  f.mGen.put<u16>(SF::kStripWord, 3 | uEffectVFR::kStripInOrder).put<u32>(SF::kDivisionNum, 5);
  StripState state;
  ZeVector3 p, d;
  // The cubic through four points of a parabola is the parabola.
  for (u32 i = 0; i < 5; ++i) {
    f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, i, true);
    expectVec(p, f32(i), f32(i * i), 0, "on the points", 1e-4f);
  }
  f.mGen.put<u32>(SF::kDivisionNum, 0).put<u16>(SF::kStripWord, 3 | uEffectVFR::kStripCentred | uEffectVFR::kStripInOrder);
  // With no division count the index picks the segment, and the centred bit puts the fraction at
  // 0.5. Index 1 gives (1.5, 2.25), where a straight segment would give y = 2.5.
  for (u32 i = 0; i < 4; ++i) {
    f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, i, true);
    expectVec(p, i + 0.5f, (i + 0.5f) * (i + 0.5f), 0, "between the points", 1e-4f);
  }
  // Curved segments (kind 2): the last segment of an open strip is straight.
  f.mGen.put<u16>(SF::kStripWord, 2 | uEffectVFR::kStripCentred | uEffectVFR::kStripInOrder);
  f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 3, true);
  // The straight middle of y = 9 and y = 16 is 12.5; the parabola would pass through 12.25.
  expectVec(p, 3.5f, 12.5f, 0, "straight between points 3 and 4", 1e-4f);
}

TEST(EffectSpawnStrip, MissingOrShortStripsGiveNoPoint) {
  SpawnFixture f;
  StripPart one = line(1);
  f.useStrip({one, line(3)});
  // Each kind is given one element too few: strip 2 is the first past the count of two, a segment
  // needs two points and the open spline needs four.
  const struct {
    u32 mWord;
    u16 mStrip;
    const char* mWhat;
  } cases[] = {
      {0, 2, "point: strip past the count"},
      {1, 0, "segment: one point"},
      {2, 0, "curve: one point"},
      {3, 1, "open spline: three points"},
      {4, 1, "triangles: none"},
      {1 | uEffectVFR::kStripAny, 0, "any strip landing on the one-point strip"},
  };
  for (const auto& c : cases) {
    f.mGen.put<u16>(SF::kStripWord, c.mWord).put<u16>(SF::kFixedStrip, c.mStrip).put<u32>(SF::kDivisionNum, 0);
    // With 2 divisions in order, index 0 always lands on strip 0. The fixed strip is 0 as well, so
    // the fallback finds the same single point.
    if (c.mWord & uEffectVFR::kStripAny) f.mGen.put<u32>(SF::kDivisionNum, 2).put<u16>(SF::kStripWord, u16(c.mWord | uEffectVFR::kStripInOrder));
    // Both outputs start at 1, so the zeros prove that a refused strip clears the point and the
    // direction.
    ZeVector3 p(1, 1, 1), d(1, 1, 1);
    StripState state;
    EXPECT_FALSE(f.mUnit.evalStripSource(f.mGroup, &p, &d, &state, 0, true)) << c.mWhat;
    expectVec(p, 0, 0, 0, c.mWhat);
    expectVec(d, 0, 0, 0, c.mWhat);
    // Keep mode without a state must refuse the same strips, not read an element that is not
    // there.
    EXPECT_FALSE(f.mUnit.evalStripSource(f.mGroup, &p, &d, nullptr, 0, false)) << c.mWhat;
  }
  // No strip resource at all.
  f.mResources.mpGeneratorStrip = nullptr;
  for (u32 kind = 0; kind < 5; ++kind) {
    f.mGen.put<u16>(SF::kStripWord, kind);
    ZeVector3 p(1, 1, 1), d;
    EXPECT_FALSE(f.mUnit.evalStripSource(f.mGroup, &p, &d, nullptr, 0, true)) << kind;
    expectVec(p, 0, 0, 0, "no strip");
  }
  // A kind past 4 writes nothing.
  f.mGen.put<u16>(SF::kStripWord, 5);
  ZeVector3 p(1, 2, 3), d(4, 5, 6);
  EXPECT_FALSE(f.mUnit.evalStripSource(f.mGroup, &p, &d, nullptr, 0, true));
  // The point keeps its old value, unlike for kinds 0 to 4, which zero it when they find no strip.
  // A caller cannot rely on it being cleared.
  expectVec(p, 1, 2, 3, "kind 5");
}

}  // namespace effectspawntest
