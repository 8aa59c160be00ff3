// The chain shapes at birth: a table of layouts (line, one point, custom
// shape, segment state, collapsed with reference), the line's per-key size,
// and the jagged line's jitter (only the inner entries, the envelope, the
// spacing limit), on a hand-made record and group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "tests/effect/particle/BirthRig.h"

namespace effectchainbirthtest {

using effecttest::putAt;
using effecttest::unitAfter;
using Field = uEffectVFR::ChainShapeField;

constexpr u32 kPointAt = 128;

struct ChainRig {
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  alignas(16) u8 mRecord[2048] = {};
  std::vector<u8> mShape = std::vector<u8>(256, 0);

  ChainRig() {
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
    mGroup.mBlockOffset[0] = kPointAt;
    particle().mSize[0] = particle().mSize[1] = 1.0f;
    particle().mPos[0] = ZeVector3(5, 6, 7);
  }
  uEffectVFR::ParticleRecord& particle() { return *reinterpret_cast<uEffectVFR::ParticleRecord*>(mRecord); }
  ZeVector4* points(u32 array, u32 n) { return uEffectVFR::getChainPoints(mGroup, particle(), array, n); }
  // A line of shapes 4 and 6: axis code, fixed length, no rotation.
  void line(u32 axisCode, f32 length) {
    putAt<u32>(mShape, Field::kWord, axisCode);
    putAt<f32>(mShape, Field::kLength, length);
  }
  void shape(u32 shape, u32 n, const u8* positionBlock = nullptr, f32* length = nullptr) {
    mUnit.initChainShape(mGroup, particle(), shape, n, mShape.data(), u32(mShape.size()), ZeVector3(0, 0, 0), 0,
                         length, positionBlock);
  }
};

void expectPoint(const ZeVector4& p, f32 x, f32 y, f32 z) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
  EXPECT_NEAR(p.z, z, 1e-5f);
}

TEST(EffectChainShapes, LineOfFivePointsSpacedByTheLengthInBothKeys) {
  ChainRig rig;
  rig.line(0, 8.0f);
  rig.shape(4, 5);
  for (u32 k = 0; k < 2; ++k)
    for (u32 i = 0; i < 5; ++i) expectPoint(rig.points(k, 5)[i], 2.0f * f32(i), 0, 0);
  // The state keeps the length for the steps that place the points again.
  uEffectVFR::ChainFrame frame;
  std::memcpy(&frame, rig.points(2, 5), sizeof frame);
  EXPECT_EQ(frame.mLength[0], 8.0f);
  EXPECT_EQ(frame.mLength[1], 8.0f);
}

TEST(EffectChainShapes, EachKeyTakesItsOwnSizeAndAxis) {
  ChainRig rig;
  rig.line(3, 4.0f);  // -Y
  rig.particle().mSize[1] = 2.0f;
  rig.shape(4, 3);
  expectPoint(rig.points(0, 3)[2], 0, -4.0f, 0);
  expectPoint(rig.points(1, 3)[2], 0, -8.0f, 0);
}

TEST(EffectChainShapes, ShapeTable) {
  // One point lies on the particle whatever the length; a shape the base
  // unit does not know is the collapsed one; shape 5 only marks a state.
  struct Case {
    u32 shape, n;
    bool collapsed;
    u16 flags;
  };
  const Case cases[] = {{4, 1, false, 0}, {6, 1, false, 0}, {9, 3, true, 0}, {0, 2, true, 0}, {5, 4, false, 0x800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ChainRig rig;
    rig.line(0, 8.0f);
    rig.mShape[Field::kJitterFlags] = 0;
    // Marks the point block, so a layout that writes nothing shows.
    std::memset(rig.mRecord + kPointAt, 0x7F, 16);
    rig.shape(c.shape, c.n);
    EXPECT_EQ(rig.particle().mFlags, c.flags);
    if (c.shape == 5) {
      EXPECT_EQ(rig.mRecord[kPointAt], 0x7F);
      continue;
    }
    for (u32 k = 0; k < 2; ++k)
      for (u32 i = 0; i < c.n; ++i) expectPoint(rig.points(k, c.n)[i], 0, 0, 0);
    if (c.collapsed)
      for (u32 i = 0; i < c.n; ++i) expectPoint(rig.points(2, c.n)[i], 5, 6, 7);
  }
}

TEST(EffectChainShapes, CollapsedWithReferenceMarksALengthAndKeepsThePositionBlock) {
  for (const f32 base : {3.0f, 0.0f}) {
    ChainRig rig;
    putAt<f32>(rig.mShape, 0, base);
    u32 words[8];
    for (u32 i = 0; i < 8; ++i) words[i] = 100 + i;
    f32 length = -1.0f;
    rig.shape(2, 2, reinterpret_cast<const u8*>(words), &length);
    EXPECT_EQ(length, base);
    EXPECT_EQ(rig.particle().mSpare, base > 0.0f ? 1 : 0);
    u32 kept[7];
    std::memcpy(kept, rig.points(3, 2), sizeof kept);
    const u32 expected[7] = {100, 101, 102, 104, 105, 106, 107};  // word 3 skipped
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(kept[i], expected[i]) << i;
    expectPoint(rig.points(2, 2)[1], 5, 6, 7);
  }
}

// The jagged line with jitter scale (1, 1, 1) and amplitude `a`: the draws
// before the jitter are the frame's (six for the rotation, two for the
// length), six for the jitter scale, three for the amplitude and one word
// for the count.
struct Jagged : ChainRig {
  static constexpr u32 kDrawsBefore = 18;
  Jagged(u32 n, f32 length, const ZeVector3& a, u32 options, f32 c0 = 0.0f, f32 c1 = 0.0f) {
    line(0, length);
    for (u32 i = 0; i < 3; ++i) putAt<f32>(mShape, Field::kJitterScale + 8 * i, 1.0f);
    putAt<f32>(mShape, Field::kAmplitude, a.x);
    putAt<f32>(mShape, Field::kAmplitude + 8, a.y);
    putAt<f32>(mShape, Field::kAmplitude + 16, a.z);
    putAt<u32>(mShape, Field::kJitterFlags, options);
    putAt<f32>(mShape, Field::kEase, c0);
    putAt<f32>(mShape, Field::kEase + 4, c1);
    shape(6, n);
  }
  // Draw c of entry i's components (from 0).
  static f32 draw(u32 i, u32 c) { return unitAfter(kDrawsBefore + 3 * (i - 1) + c) - 0.5f; }
};

TEST(EffectChainShapes, TemplateIsScaledPerAxisAndItsKindStepsTheScale) {
  // Three template points, scale (2, 1, 0.5) growing by (1, 0, 0) a step,
  // no rotation, size 1 in key 0 and 2 in key 1.
  using TF = uEffectVFR::TemplateField;
  ChainRig rig;
  rig.particle().mSize[1] = 2.0f;
  const f32 scale[3] = {2.0f, 1.0f, 0.5f};
  for (u32 a = 0; a < 3; ++a) putAt<f32>(rig.mShape, TF::kScale + 8 * a, scale[a]);
  putAt<f32>(rig.mShape, TF::kScaleSpeed, 1.0f);
  const f32 points[3][3] = {{1, 0, 0}, {0, 2, 0}, {1, 1, 4}};
  for (u32 i = 0; i < 3; ++i)
    for (u32 a = 0; a < 3; ++a) putAt<f32>(rig.mShape, TF::kPoints + 16 * i + 4 * a, points[i][a]);
  rig.shape(1, 3);
  expectPoint(rig.points(0, 3)[0], 2, 0, 0);
  expectPoint(rig.points(0, 3)[1], 0, 2, 0);
  expectPoint(rig.points(0, 3)[2], 2, 1, 2);
  expectPoint(rig.points(1, 3)[2], 4, 2, 4);  // key 1 at its own size
  // Kind 1 on key 0: the scale grows to (3, 1, 0.5).
  rig.mGroup.mpParticleBlock = rig.mShape.data();
  rig.mGroup.mParticleRoom = u32(rig.mShape.size());
  rig.particle().mKeySelect = 0;
  // Key 0 steps from key 1's scale.
  ASSERT_TRUE(rig.mUnit.updatePointChain(1, rig.mGroup, rig.particle(), 3, rig.mShape.data(), ZeVector3(0, 0, 0), 0));
  expectPoint(rig.points(0, 3)[0], 3, 0, 0);
  expectPoint(rig.points(0, 3)[2], 3, 1, 2);
  // A template past the block moves nothing.
  rig.mGroup.mParticleRoom = TF::kPoints + 16;
  ASSERT_TRUE(rig.mUnit.updatePointChain(1, rig.mGroup, rig.particle(), 3, rig.mShape.data(), ZeVector3(0, 0, 0), 0));
  expectPoint(rig.points(0, 3)[0], 3, 0, 0);
}

TEST(EffectChainShapes, TheAimAnglesTurnTheLineAndTheTemplateWithTheEmitter) {
  // No spawn direction: the aim angles are the emitter's, a quarter turn
  // about Z, and only under group flag 0x200000 do they turn the points
  // (+X onto +Y).
  using TF = uEffectVFR::TemplateField;
  for (const u32 shape : {4u, 1u})
    for (const bool aims : {false, true}) {
      SCOPED_TRACE(shape * 10 + aims);
      ChainRig rig;
      rig.mGroup.mMatrix.m[0] = ZeVector4(0, 1, 0, 0);
      rig.mGroup.mMatrix.m[1] = ZeVector4(-1, 0, 0, 0);
      if (aims) rig.mGroup.mFlags |= 0x200000;
      if (shape == 4) {
        rig.line(0, 2.0f);
      } else {
        for (u32 a = 0; a < 3; ++a) putAt<f32>(rig.mShape, TF::kScale + 8 * a, 1.0f);
        putAt<f32>(rig.mShape, TF::kPoints + 16, 2.0f);  // template point 1 at (2, 0, 0)
      }
      rig.shape(shape, 2);
      for (u32 k = 0; k < 2; ++k)
        expectPoint(rig.points(k, 2)[1], aims ? 0.0f : 2.0f, aims ? 2.0f : 0.0f, 0);
    }
}

TEST(EffectChainShapes, JaggedLineJittersOnlyTheInnerPoints) {
  Jagged rig(3, 4.0f, ZeVector3(2, 2, 2), 0);
  EXPECT_EQ(rig.mGroup.mRandomCounter, Jagged::kDrawsBefore + 3);
  const ZeVector4* jitter = rig.points(2, 3);
  expectPoint(jitter[0], 0, 0, 0);
  expectPoint(jitter[2], 0, 0, 0);
  expectPoint(jitter[1], Jagged::draw(1, 0) * 2, Jagged::draw(1, 1) * 2, Jagged::draw(1, 2) * 2);
  for (u32 k = 0; k < 2; ++k) {
    expectPoint(rig.points(k, 3)[0], 0, 0, 0);
    expectPoint(rig.points(k, 3)[1], 2 + jitter[1].x, jitter[1].y, jitter[1].z);
    expectPoint(rig.points(k, 3)[2], 4, 0, 0);
  }
  Jagged two(2, 4.0f, ZeVector3(2, 2, 2), 0);
  expectPoint(two.points(0, 2)[1], 4, 0, 0);
}

TEST(EffectChainShapes, JitterEnvelopeRisesToTheMiddleAndFalls) {
  // Control values 1/3 and 2/3 make the ease curve the identity, so the
  // entries show the envelope's inputs.
  Jagged rig(7, 6.0f, ZeVector3(1, 1, 1), Field::kEnvelope, 1.0f / 3.0f, 2.0f / 3.0f);
  const f32 inputs[5] = {1.0f / 3, 2.0f / 3, 1.0f, 2.0f / 3, 1.0f / 3};
  for (u32 i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const ZeVector4& e = rig.points(2, 7)[i];
    EXPECT_NEAR(e.x, Jagged::draw(i, 0) * inputs[i - 1], 1e-5f);
    EXPECT_NEAR(e.z, Jagged::draw(i, 2) * inputs[i - 1], 1e-5f);
  }
}

TEST(EffectChainShapes, SpacingLimitShortensTheJitterScaleToThePointSpacing) {
  // Spacing 4 / 2 = 2; the scale (6, 8, 0) of length 10 becomes (1.2, 1.6, 0).
  Jagged rig(3, 4.0f, ZeVector3(6, 8, 0), Field::kSpacingLimit);
  const ZeVector4& e = rig.points(2, 3)[1];
  EXPECT_NEAR(e.x, Jagged::draw(1, 0) * 1.2f, 1e-5f);
  EXPECT_NEAR(e.y, Jagged::draw(1, 1) * 1.6f, 1e-5f);
  EXPECT_EQ(e.z, 0.0f);
  // A scale within the spacing stays.
  Jagged near(3, 40.0f, ZeVector3(6, 8, 0), Field::kSpacingLimit);
  EXPECT_NEAR(near.points(2, 3)[1].x, Jagged::draw(1, 0) * 6.0f, 1e-5f);
}

// ---- Strands (chain shape 3) and arcs.
using SF = uEffectVFR::StrandField;
using Strand = uEffectVFR::StrandState;

// A strand of n points, length 6, hanging along -Y (axis code 3, zero
// angles), no bend unless a case sets one.
struct StrandRig : ChainRig {
  u32 mN;
  explicit StrandRig(u32 n) : mN(n) {
    putAt<u16>(mShape, SF::kCodes, 3);
    putAt<f32>(mShape, SF::kLength, 6.0f);
    putAt<f32>(mShape, SF::kDamping, 0.5f);
    putAt<f32>(mShape, SF::kStiffness, 0.5f);
  }
  void set(u32 field, f32 v) { putAt<f32>(mShape, field, v); }
  void build(u16 iterations) {
    putAt<u16>(mShape, SF::kIterations, iterations);
    shape(3, mN);
  }
  Strand& state() { return *reinterpret_cast<Strand*>(points(2, mN)); }
  // The chain's points of key k.
  ZeVector3 point(u32 k, u32 i) {
    const ZeVector4& p = points(k, mN)[i];
    return ZeVector3(p.x, p.y, p.z);
  }
  f32 segment(u32 i) {
    const ZeVector3 d = point(0, i) - point(0, i - 1);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
};

TEST(EffectStrands, RestShapeHangsAlongTheStartAxisWithoutAnEndDirection) {
  StrandRig rig(4);
  rig.build(0);
  for (u32 k = 0; k < 2; ++k)
    for (u32 i = 0; i < 4; ++i) {
      const ZeVector3 p = rig.point(k, i);
      expectPoint(ZeVector4(p.x, p.y, p.z, 0), 0, -2.0f * f32(i), 0);
    }
  EXPECT_FLOAT_EQ(rig.state().mTotalLength, 6.0f);
  EXPECT_TRUE(rig.state().mFlags & Strand::kBuilt);
  // Length, its speed, weight, damping, stiffness, bias, three start angles:
  // no draws for an end direction.
  EXPECT_EQ(rig.mGroup.mRandomCounter, 9u);
  EXPECT_EQ(rig.state().mEndDir[0], 0.0f);
  EXPECT_EQ(rig.state().mEndDir[2], 0.0f);
}

TEST(EffectStrands, RelaxationKeepsTheAnchorAndTheSegmentLength) {
  // Each variant with a force or drift that would stretch or bend the
  // strand; step 4 brings every segment back to the rest length. A force
  // along a straight strand only stretches it, so it stays where it hung.
  struct Case {
    const char* name;
    f32 weight, stiffness, bias;
    u32 options;
    ZeVector3 wind;
  };
  const Case cases[] = {{"plain, no stiffness", 0.7f, 0.0f, 0.0f, 0, {0, 0, 0}},
                        {"plain", 0.7f, 0.5f, 0.0f, 0, {0, 0, 0}},
                        {"drift", 0.3f, 0.5f, 0.0f, SF::kDrift, {1.5f, 0, 0}},
                        {"shaped", 0.3f, 0.5f, 0.5f, 0, {0, 0, 0}},
                        {"shaped with drift", 0.3f, 0.5f, 0.8f, SF::kDrift, {0, 0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrandRig rig(5);
    rig.set(SF::kWeight, c.weight);
    rig.set(SF::kStiffness, c.stiffness);
    rig.set(SF::kBias, c.bias);
    rig.set(SF::kDriftStrength, 1.0f);
    putAt<u16>(rig.mShape, SF::kCodes, 3 | (0 << 8));  // end axis +X
    putAt<u32>(rig.mShape, SF::kFlags, c.options);
    rig.mGroup.mWind = c.wind;
    rig.build(6);
    expectPoint(rig.points(0, 5)[0], 0, 0, 0);
    f32 total = 0.0f;
    for (u32 i = 1; i < 5; ++i) {
      EXPECT_NEAR(rig.segment(i), 1.5f, 1e-4f) << i;
      total += rig.segment(i);
    }
    EXPECT_NEAR(rig.state().mTotalLength, total, 1e-4f);
    const ZeVector3 tip = rig.point(0, 4);
    const f32 off = std::fabs(tip.x) + std::fabs(tip.z) + std::fabs(tip.y + 6.0f);
    if (c.options || c.bias != 0.0f)
      EXPECT_GT(off, 1e-3f);
    else
      EXPECT_LT(off, 1e-4f);
  }
}

TEST(EffectStrands, NoForceAndFullDampingLeaveAHangingStrand) {
  StrandRig rig(4);
  rig.set(SF::kDamping, 1.0f);
  rig.build(10);
  for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(rig.point(1, i).y, -2.0f * f32(i), 1e-5f);
}

TEST(EffectStrands, OnePointStaysOnTheAnchorWithNoLength) {
  StrandRig rig(1);
  rig.set(SF::kWeight, 5.0f);
  rig.build(4);
  expectPoint(rig.points(0, 1)[0], 0, 0, 0);
  expectPoint(rig.points(1, 1)[0], 0, 0, 0);
  EXPECT_EQ(rig.state().mTotalLength, 0.0f);
  EXPECT_EQ(rig.state().mAnchor[0], 5.0f);  // the particle's place
}

TEST(EffectStrands, ArcAnchorsBulgeMostInTheMiddle) {
  const f32 step = uEffectVFR::getArcPhaseStep(1);
  EXPECT_FLOAT_EQ(step, 3.14159265f / 2.0f);
  EXPECT_EQ(uEffectVFR::getArcPhaseStep(0), 0.0f);
  ZeVector3 anchors[3];
  uEffectVFR::placeArcAnchors(ZeVector3(0, 0, 10), ZeVector3(-1, 0, 0), ZeVector3(1, 0, 0), ZeVector3(0, 2, 0), 3,
                              step, anchors);
  EXPECT_NEAR(anchors[0].x, -1.0f, 1e-5f);
  EXPECT_NEAR(anchors[0].y, 0.0f, 1e-5f);
  EXPECT_NEAR(anchors[1].x, 0.0f, 1e-5f);
  EXPECT_NEAR(anchors[1].y, 2.0f, 1e-3f);
  EXPECT_NEAR(anchors[2].x, 1.0f, 1e-5f);
  EXPECT_NEAR(anchors[2].y, 0.0f, 2e-3f);
  EXPECT_EQ(anchors[1].z, 10.0f);
  // One anchor lies at the first end.
  ZeVector3 one;
  uEffectVFR::placeArcAnchors(ZeVector3(0, 0, 0), ZeVector3(-1, 0, 0), ZeVector3(1, 0, 0), ZeVector3(0, 2, 0), 1, step,
                              &one);
  EXPECT_EQ(one.x, -1.0f);
  EXPECT_EQ(one.y, 0.0f);
  EXPECT_EQ(uEffectVFR::kPhaseRate, 3.96f);
  EXPECT_FLOAT_EQ(uEffectVFR::getPhaseStart(0.0f), 0.01f);
  EXPECT_FLOAT_EQ(uEffectVFR::getPhaseStart(1.0f), 0.99f);
  EXPECT_FLOAT_EQ(uEffectVFR::getPhaseStart(0.5f), 0.5f);
}

}  // namespace effectchainbirthtest
