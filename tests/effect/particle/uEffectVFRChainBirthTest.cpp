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


// ---- Arcs (move type 17): three anchors of three points, bulge axis code
// 2 (+Y, the ends along X), half width 2, height 1, phase step pi / 2;
// the strands hang 4 long along -Y (segments of 2).
using AF = uEffectVFR::ArcRecordField;

struct ArcRig {
  static constexpr u32 kRecordSize = 1280;
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  std::vector<u8> mBlock = std::vector<u8>(1024, 0);
  alignas(16) u8 mPool[kRecordSize] = {};
  ArcRig(u16 iterations = 0, u8 phaseFlags = 0) {
    uEffectVFR::initGroup(mGroup, mPool, kRecordSize, 1);
    mGroup.mParticleType = 17;
    mGroup.mpParticleBlock = mBlock.data();
    mGroup.mParticleRoom = u32(mBlock.size());
    mGroup.mBlockOffset[0] = u16(uEffectVFR::getParticleBaseSize(17));
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
    putAt<f32>(mBlock, 32, 1.0f);  // size 1
    putAt<u32>(mBlock, AF::kAxisCode, 2);
    mBlock[AF::kAnchorNum] = 3;
    mBlock[AF::kPointNum] = 3;
    mBlock[AF::kPhaseDivisions] = 1;
    mBlock[AF::kPhaseFlags] = phaseFlags;
    putAt<f32>(mBlock, 480, 2.0f);  // the width: the arc's half length
    putAt<f32>(mBlock, AF::kHeight, 1.0f);
    putAt<f32>(mBlock, AF::kAnchorBase, 0.1f);
    putAt<f32>(mBlock, AF::kAnchorAmplitude, 0.5f);
    putAt<f32>(mBlock, AF::kPointBase, 0.2f);
    putAt<f32>(mBlock, AF::kPointAmplitude, 0.3f);
    set(SF::kLength, 4.0f);
    set(SF::kDamping, 0.5f);
    set(SF::kStiffness, 0.5f);
    putAt<u16>(mBlock, AF::kStrand + SF::kCodes, 3);
    putAt<u16>(mBlock, AF::kStrand + SF::kIterations, iterations);
  }
  void set(u32 field, f32 v) { putAt<f32>(mBlock, AF::kStrand + field, v); }
  uEffectVFR::ParticleRecord& born(const ZeVector3& at) {
    auto& p = *static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(mGroup));
    p.mPos[0] = p.mPos[1] = at;
    mUnit.initMoveType(mGroup, reinterpret_cast<u8*>(&p), 1.0f, ZeVector3(0, 0, 1), 0);
    return p;
  }
  uEffectVFR::StrandChain& arc(uEffectVFR::ParticleRecord& p) { return *uEffectVFR::getStrandChain(mGroup, p); }
  // Point i of strand j's key k.
  ZeVector3 key(uEffectVFR::ParticleRecord& p, u32 j, u32 k, u32 i) {
    const ZeVector4& v = uEffectVFR::getChainPoints(mGroup, p, 2 * j + k, 3)[i];
    return ZeVector3(v.x, v.y, v.z);
  }
};

f32 distance(const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(EffectArcs, TheBirthHangsAStrandFromEachAnchorOfTheBulgedArc) {
  ArcRig rig;
  auto& p = rig.born(ZeVector3(0, 0, 10));
  ASSERT_NE(uEffectVFR::getStrandChain(rig.mGroup, p), nullptr);
  uEffectVFR::StrandChain& arc = rig.arc(p);
  EXPECT_EQ(arc.mChain.mMode, 2u);
  EXPECT_EQ(arc.mChain.mPointNum, 3u);
  EXPECT_EQ(arc.strandNum(), 3u);
  EXPECT_EQ(arc.mPhases.mStride, 3u * 32 + 16);
  EXPECT_EQ(arc.strandSpacing(), 0.5f);
  // The ends at +2 and -2 along X, the middle lifted by the full height.
  const ZeVector3 anchors[3] = {{2, 0, 10}, {0, 1, 10}, {-2, 0, 10}};
  for (u32 j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const ZeVector4& base = arc.strand(j)[6];
    EXPECT_NEAR(distance(ZeVector3(base.x, base.y, base.z), anchors[j]), 0.0f, 2e-3f);
    for (u32 k = 0; k < 2; ++k)
      for (u32 i = 0; i < 3; ++i) EXPECT_NEAR(distance(rig.key(p, j, k, i), ZeVector3(0, -2.0f * f32(i), 0)), 0, 1e-5f);
  }
  // The particle pass steps the strands: the bases follow the particle.
  p.mPos[0] = p.mPos[1] = ZeVector3(0, 0, 12);
  rig.mUnit.runParticlePass(rig.mGroup);
  ASSERT_NE(rig.mGroup.mpLiveHead, nullptr);
  EXPECT_NEAR(arc.strand(1)[6].z, 12.0f, 1e-4f);
  for (u32 i = 1; i < 3; ++i)
    EXPECT_NEAR(distance(rig.key(p, 1, p.mKeySelect & 1, i), rig.key(p, 1, p.mKeySelect & 1, i - 1)), 2.0f, 1e-4f);
  // One anchor: no spacing between strands, the one strand at the first end.
  ArcRig one;
  one.mBlock[AF::kAnchorNum] = 1;
  auto& q = one.born(ZeVector3(0, 0, 0));
  EXPECT_EQ(one.arc(q).strandSpacing(), 0.0f);
  EXPECT_NEAR(one.arc(q).strand(0)[6].x, 2.0f, 1e-5f);
  // A record too short for the strands' layout gets none.
  ArcRig tooMany;
  tooMany.mBlock[AF::kAnchorNum] = 9;
  auto& r = tooMany.born(ZeVector3(0, 0, 0));
  EXPECT_EQ(uEffectVFR::getStrandChain(tooMany.mGroup, r), nullptr);
}

TEST(EffectArcs, PhasesSwayTheStrandsApartWhileEverySegmentKeepsItsLength) {
  // A weight along -Y and 6 iterations: without phases the three strands
  // relax alike; with both channels each strand sways by its own phase.
  for (const u8 phases : {u8(0), u8(3)}) {
    SCOPED_TRACE(int(phases));
    ArcRig rig(6, phases);
    rig.set(SF::kWeight, 0.3f);
    putAt<u16>(rig.mBlock, AF::kStrand + SF::kCodes, 5);  // along -Z, across the sway
    auto& p = rig.born(ZeVector3(0, 0, 0));
    uEffectVFR::StrandChain& arc = rig.arc(p);
    for (u32 j = 0; j < 3; ++j) {
      EXPECT_NEAR(distance(rig.key(p, j, 0, 0), ZeVector3(0, 0, 0)), 0.0f, 1e-6f);
      for (u32 i = 1; i < 3; ++i) EXPECT_NEAR(distance(rig.key(p, j, 0, i), rig.key(p, j, 0, i - 1)), 2.0f, 1e-4f);
    }
    EXPECT_LT(rig.key(p, 0, 0, 2).z, -1.0f);
    const f32 apart = distance(rig.key(p, 0, 0, 2), rig.key(p, 1, 0, 2));
    if (phases == 0) {
      EXPECT_LT(apart, 1e-5f);
      continue;
    }
    EXPECT_GT(apart, 1e-3f);
    // Each advance shifts the anchors' history and adds base + amplitude x
    // the logistic value to its first entry.
    const f32 h0 = arc.history(0)[0], x = arc.mPhases.mState[0];
    uEffectVFR::advanceStrandPhases(arc);
    const f32 next = 3.96f * x * (1.0f - x);
    EXPECT_FLOAT_EQ(arc.mPhases.mState[0], next);
    EXPECT_FLOAT_EQ(arc.history(0)[1], h0);
    EXPECT_NEAR(arc.history(0)[0], std::fmod(0.1f + 0.5f * next + h0, 1.0f), 1e-5f);
  }
}

TEST(EffectArcs, EachStepMovesTheStrandsWithTheirBasesAndTheWindSparesTheMiddle) {
  // No forces, no damping, no stiffness, wind +X at factor 1 with no
  // falloff; the strand spacing 0.5 and a wind amplitude 1 give the middle
  // strand (sin(pi / 2) = 1) no wind and the end strands all of it.
  ArcRig rig;
  rig.mBlock[AF::kStrand + SF::kFlags] = SF::kDrift;  // the chain's wind bit
  rig.set(SF::kDriftStrength, 1.0f);
  rig.set(SF::kDamping, 0.0f);
  rig.set(SF::kStiffness, 0.0f);
  putAt<f32>(rig.mBlock, AF::kDriftFactor, 1.0f);
  rig.mGroup.mWind = ZeVector3(1, 0, 0);
  auto& p = rig.born(ZeVector3(0, 0, 0));
  uEffectVFR::StrandChain& arc = rig.arc(p);
  EXPECT_EQ(arc.mChain.mWindFactor, 1.0f);
  // The particle moves by (0, 0, 3): every base with it.
  p.mKeySelect = 1;
  p.mPos[1] = ZeVector3(0, 0, 3);
  const ZeMatrix identity;
  rig.mUnit.updateStrandChains(rig.mGroup, p, identity, ZeVector3(0, 0, 1), 0);
  for (u32 j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(arc.strand(j)[6].z, 3.0f, 1e-5f) << "the stored base follows";
    EXPECT_NEAR(distance(rig.key(p, j, 1, 0), ZeVector3(0, 0, 0)), 0.0f, 1e-6f);
    for (u32 i = 1; i < 3; ++i) EXPECT_NEAR(distance(rig.key(p, j, 1, i), rig.key(p, j, 1, i - 1)), 2.0f, 1e-4f);
    // The tip lags behind the move; the wind leans the end strands.
    EXPECT_LT(rig.key(p, j, 1, 2).z, -0.5f);
    if (j == 1)
      EXPECT_NEAR(rig.key(p, j, 1, 2).x, 0.0f, 1e-3f);
    else
      EXPECT_GT(rig.key(p, j, 1, 2).x, 0.1f);
  }
  // Under "ChainResetFlag" the bases are taken as they are (no move) and
  // the strands collapse onto them: the wind alone lays them out again, in
  // the plane of the bases.
  rig.mUnit.setModeBit(uEffectVFR::kChainResetFlag, true);
  p.mPos[1] = ZeVector3(5, 0, 3);
  rig.mUnit.updateStrandChains(rig.mGroup, p, identity, ZeVector3(0, 0, 1), 0);
  EXPECT_NEAR(arc.strand(0)[6].x, 7.0f, 1e-5f);
  for (u32 i = 0; i < 3; ++i) EXPECT_NEAR(rig.key(p, 0, 1, i).z, 0.0f, 1e-6f);
  EXPECT_NEAR(distance(rig.key(p, 0, 1, 1), rig.key(p, 0, 1, 0)), 2.0f, 1e-4f);
}

// The arc lies in the particle's own matrix: born turned a half turn about
// Z, its ends and bulge turn with it; a spin of a half turn a step brings
// the bases back round in the next step (the update builds the matrix
// from the step's angles before it steps the strands).
TEST(EffectArcs, TheArcTurnsWithTheParticlesAnglesAtItsBirthAndInEachStep) {
  constexpr f32 kHalfTurn = 3.14159265f;
  constexpr u32 kAngleZ = 368 + 16, kSpinZ = 392 + 16;
  ArcRig rig;
  putAt<f32>(rig.mBlock, kAngleZ, kHalfTurn);
  auto& p = rig.born(ZeVector3(0, 0, 10));
  ASSERT_NE(uEffectVFR::getStrandChain(rig.mGroup, p), nullptr);
  uEffectVFR::StrandChain& arc = rig.arc(p);
  const ZeVector3 turned[3] = {{-2, 0, 10}, {0, -1, 10}, {2, 0, 10}};
  for (u32 j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const ZeVector4& base = arc.strand(j)[6];
    EXPECT_NEAR(distance(ZeVector3(base.x, base.y, base.z), turned[j]), 0.0f, 2e-3f);
  }
  // Unturned and unspun, the pass keeps the bases where they are; spun, a
  // step takes them round to the untouched arc.
  for (const f32 spin : {0.0f, kHalfTurn}) {
    SCOPED_TRACE(spin);
    ArcRig stepped;
    putAt<f32>(stepped.mBlock, kAngleZ, kHalfTurn);
    putAt<f32>(stepped.mBlock, kSpinZ, spin);
    auto& q = stepped.born(ZeVector3(0, 0, 10));
    ASSERT_NE(uEffectVFR::getStrandChain(stepped.mGroup, q), nullptr);
    stepped.mUnit.runParticlePass(stepped.mGroup);
    ASSERT_NE(stepped.mGroup.mpLiveHead, nullptr);
    const ZeVector3 round[3] = {{2, 0, 10}, {0, 1, 10}, {-2, 0, 10}};
    for (u32 j = 0; j < 3; ++j) {
      const ZeVector4& base = stepped.arc(q).strand(j)[6];
      EXPECT_NEAR(distance(ZeVector3(base.x, base.y, base.z), spin != 0.0f ? round[j] : turned[j]), 0.0f, 2e-3f)
          << "strand " << j;
    }
  }
}

// ---- The group's strand and chain (move type 4): three points, 4 long,
// hanging along -Y from the emitter at (0, 0, 5), in the emitter's frame
// at scale |(1, 1, 1)| x path length 0.5.
struct GroupChainRig {
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  std::vector<u8> mMotion = std::vector<u8>(512, 0);
  alignas(16) u8 mExtra[512] = {};
  GroupChainRig(size_t extra = uEffectVFR::getGroupChainSize(3)) {
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
    mGroup.mMotionKind = 4;
    mGroup.mpMotionBlock = mMotion.data();
    mGroup.mMotionRoom = u32(mMotion.size());
    mGroup.mpExtra = mExtra;
    mGroup.mExtraSize = u32(extra);
    mGroup.mPathLength = 0.5f;
    mGroup.mMatrix.m[3] = ZeVector4(0, 0, 5, 1);
    mMotion[uEffectVFR::kGroupStrandCount] = 3;
    const u32 d = uEffectVFR::kGroupStrandDescriptor;
    putAt<u16>(mMotion, d + SF::kCodes, 3);
    putAt<f32>(mMotion, d + SF::kLength, 4.0f);
    putAt<f32>(mMotion, d + SF::kDamping, 0.5f);
    putAt<f32>(mMotion, d + SF::kStiffness, 0.5f);
  }
  uEffectVFR::ChainRecord* chain() { return uEffectVFR::getGroupChain(mGroup); }
  ZeVector3 point(u32 i, bool other = false) {
    const ZeVector4& v = (other ? chain()->otherPositions(mGroup) : chain()->positions(mGroup))[i];
    return ZeVector3(v.x, v.y, v.z);
  }
};

TEST(EffectGroupChains, TheFirstUpkeepBuildsTheGroupsStrandAndLaterOnesSolveIt) {
  GroupChainRig rig;
  const f32 x = std::sqrt(3.0f) * 0.5f * 4.0f / 2.0f;
  rig.mUnit.stepMoveTypeData(rig.mGroup);
  ASSERT_NE(rig.chain(), nullptr);
  const uEffectVFR::ChainRecord& chain = *rig.chain();
  EXPECT_EQ(chain.mMode, 1u);
  EXPECT_EQ(chain.mPointNum, 3u);
  EXPECT_EQ(chain.mPrevAnchor[2], 5.0f) << "anchored at the emitter";
  for (const bool other : {false, true})
    for (u32 i = 0; i < 3; ++i) EXPECT_NEAR(rig.point(i, other).y, -x * f32(i), 1e-4f) << i;
  // The emitter moves by (2, 0, 0); the next upkeep solves: point 0 on the
  // anchor, every segment at its length, the tip trailing the move.
  rig.mGroup.mMatrix.m[3] = ZeVector4(2, 0, 5, 1);
  rig.mUnit.stepMoveTypeData(rig.mGroup);
  EXPECT_NEAR(distance(rig.point(0), ZeVector3(0, 0, 0)), 0.0f, 1e-6f);
  for (u32 i = 1; i < 3; ++i) EXPECT_NEAR(distance(rig.point(i), rig.point(i - 1)), x, 1e-4f);
  EXPECT_LT(rig.point(2).x, -0.1f);
  EXPECT_EQ(chain.mPrevAnchor[0], 2.0f);
  // The follow pass's upkeep does not solve again.
  const ZeVector3 tip = rig.point(2);
  rig.mGroup.mMatrix.m[3] = ZeVector4(4, 0, 5, 1);
  rig.mUnit.stepMoveTypeData(rig.mGroup, false);
  EXPECT_EQ(rig.point(2).x, tip.x);
  // Move data too short for the record and its points holds no chain.
  GroupChainRig small(16 + 3 * 64);
  small.mUnit.stepMoveTypeData(small.mGroup);
  EXPECT_EQ(small.chain(), nullptr);
}

TEST(EffectGroupChains, MoveType4sParticlesRideTheChainAsAPolyline) {
  // The distance key (motion data byte 56) walks the chain's points from
  // the emitter; at the chain's length the last point and the path's end.
  GroupChainRig rig;
  alignas(16) u8 block[128] = {};
  const auto place = [&](f32 s, u32* result = nullptr) {
    std::memcpy(block + 56, &s, 4);
    ZeVector3 out;
    const u32 r = rig.mUnit.calcPolylinePos(rig.mGroup, block, &out, 0);
    if (result) *result = r;
    return out;
  };
  EXPECT_NEAR(distance(place(3.0f), ZeVector3(0, 0, 5)), 0.0f, 1e-6f) << "no chain yet: the spawn point";
  rig.mUnit.stepMoveTypeData(rig.mGroup);
  const f32 x = std::sqrt(3.0f);
  u32 result = 1;
  EXPECT_NEAR(distance(place(0.5f * x, &result), ZeVector3(0, -0.5f * x, 5)), 0.0f, 1e-4f);
  EXPECT_EQ(result, 0u);
  EXPECT_NEAR(distance(place(1.5f * x), ZeVector3(0, -1.5f * x, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(distance(place(9.0f, &result), ZeVector3(0, -2.0f * x, 5)), 0.0f, 1e-4f);
  EXPECT_EQ(result, 0x400u);
}

}  // namespace effectchainbirthtest
