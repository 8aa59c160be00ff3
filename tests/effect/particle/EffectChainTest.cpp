// The per-frame chains: rope steps (head, tail and both anchored), the
// layout, the curve's bulge and arch, the jitter's kept offsets and limit.
#include "effect/particle/EffectChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/math/ZeMath.h"
#include "effect/particle/uEffectVFR.h"

namespace effectchainsimtest {

using EffectChain::CurvePart;
using EffectChain::Record;
using EffectChain::RopePart;

ZeVector3 xyz(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
f32 len(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
void set3(f32 out[3], f32 x, f32 y, f32 z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// Backing store for one chain record: n positions, then as many second vectors, all zero at first.
// mpPoints aims into mStore, so a copied Record shares these points, while a copied Points would
// still aim at the store of the one it was copied from.
struct Points {
  std::vector<ZeVector4> mStore;
  Record mRecord;
  Points(u32 n, u8 mode) : mStore(2 * n, ZeVector4(0, 0, 0, 0)) {
    mRecord.mMode = mode;
    // The record counts its points in a byte, so n must stay at or below 255.
    mRecord.mPointNum = u8(n);
    mRecord.mpPoints = mStore.data();
  }
  ZeVector3 p(u32 i) const { return xyz(mRecord.positions()[i]); }
};

// A rope of length 4 with a sideways pull and some springiness.
RopePart rope(u16 anchors) {
  RopePart part{};
  // Both length entries are equal, so the length is 4 whatever blend the calls pass; with three
  // points that makes two segments of 2.
  part.mLength[0] = part.mLength[1] = 4.0f;
  set3(part.mForceA[0], 0.3f, 0, 0);
  set3(part.mForceA[1], 0.3f, 0, 0);
  set3(part.mForceB[0], 0, 0, -0.4f);
  set3(part.mForceB[1], 0, 0, -0.4f);
  part.mForceScale = 1.0f;
  part.mDamping = 0.9f;
  part.mStiffness = 0.5f;
  part.mAnchorFlags = anchors;
  return part;
}

// Five steps move the head from x = 0 to x = 4 while the tail stays at (0, -4, 0). The anchored
// end must sit on its anchor and both segments must measure 4 / 2 = 2 after every step, although
// the free end is being dragged and pulled.
TEST(EffectChainRope, AnchoredEndsStayAndSegmentsKeepTheirRestLength) {
  struct Case {
    const char* name;
    u16 anchors;
  };
  const ZeVector3 tail(0, -4, 0);
  for (const Case c : {Case{"head", 0}, Case{"tail", RopePart::kTailAnchored}}) {
    SCOPED_TRACE(c.name);
    Points pts(3, Record::kRope);
    const RopePart part = rope(c.anchors);
    // The store starts with all points at the origin, so the rope is laid out first to give the
    // steps separate points to work on.
    EffectChain::layOut(part, pts.mRecord, ZeVector3(0, 0, 0), tail, 1.0f, 0, 1.0f);
    for (u32 s = 0; s < 5; ++s) {
      const ZeVector3 head(f32(s), 0, 0);
      EffectChain::stepRope(pts.mRecord, part, head, tail, 1.0f, 0, 1.0f, 1.0f);
      if (c.anchors)
        EXPECT_NEAR(len(pts.p(2) - tail), 0.0f, 1e-6f);
      else
        EXPECT_NEAR(len(pts.p(0) - head), 0.0f, 1e-6f);
      EXPECT_NEAR(len(pts.p(1) - pts.p(0)), 2.0f, 1e-5f) << s;
      EXPECT_NEAR(len(pts.p(2) - pts.p(1)), 2.0f, 1e-5f) << s;
    }
  }
  // Both ends anchored with two points: nothing between them to move.
  Points two(2, Record::kRope);
  // Anchors win over the rest length here: the ends lie sqrt(46), about 6.8, apart although the
  // rope's length is 4, and the wind of (5, 5, 5) must not shift them. The ends are compared
  // exactly.
  const RopePart part = rope(RopePart::kTailAnchored | RopePart::kBothAnchored);
  EffectChain::resetRope(two.mRecord, part, ZeVector3(1, 2, 3), tail, 1.0f, 0, 1.0f, 1.0f);
  EffectChain::stepRopeWind(two.mRecord, part, ZeVector3(1, 2, 3), tail, 1.0f, 0, 1.0f, 1.0f, ZeVector3(5, 5, 5));
  EXPECT_EQ(two.p(0).x, 1.0f);
  EXPECT_EQ(two.p(0).z, 3.0f);
  EXPECT_EQ(two.p(1).y, -4.0f);
}

// The force gives the direction but not the distance: a pull of 0.3 along X still puts the last of
// five points at x = 8, with 8 / 4 = 2 per segment, and y stays at the head's 1.
TEST(EffectChainRope, LayoutHangsAlongTheForceAndTheWarmUpSettlesIt) {
  Points pts(5, Record::kRope);
  RopePart part = rope(0);
  EffectChain::layOut(part, pts.mRecord, ZeVector3(0, 1, 0), ZeVector3(0, 0, 0), 2.0f, 0, 1.0f);
  // Length 4 x scale 2 along +X.
  EXPECT_NEAR(pts.p(4).x, 8.0f, 1e-5f);
  EXPECT_NEAR(pts.p(2).x, 4.0f, 1e-5f);
  EXPECT_NEAR(pts.p(4).y, 1.0f, 1e-6f);
  part.mWarmUpNum = 3;
  EffectChain::resetRopeWind(pts.mRecord, part, ZeVector3(0, 1, 0), ZeVector3(0, 0, 0), 2.0f, 0, 1.0f, 1.0f,
                             ZeVector3(0, -1, 0));
  // Forces and wind may bend the rope during the reset, so the check is on the segment lengths and
  // not on positions.
  for (u32 i = 1; i < 5; ++i) EXPECT_NEAR(len(pts.p(i) - pts.p(i - 1)), 2.0f, 1e-5f);
}

// The same five-point curve is built twice, first with no bend vector and then with a +Y bend and
// shape 1. The sine table must be filled first, because the expected arch heights are read from
// it.
TEST(EffectChainCurve, BulgeWithoutBendIsStraightAndTheArchFollowsTheSine) {
  ZeMath::initTables();
  const ZeVector3 start(0, 0, 0), end(8, 0, 0);
  std::vector<u8> params(160, 0);
  CurvePart part{};
  part.mAmplitude = 1.0f;
  Points straight(5, Record::kCurve);
  // buildCurve takes the end before the start, the reverse of buildJitter: the last point must
  // land on x = 8. Swapping the two would turn the curve round.
  EffectChain::buildCurve(0, end, start, 1.0f, straight.mRecord, params.data(), part, 1.0f);
  for (u32 i = 0; i < 5; ++i) {
    EXPECT_NEAR(straight.p(i).y, 0.0f, 1e-6f);
    EXPECT_NEAR(straight.p(i).z, 0.0f, 1e-6f);
  }
  EXPECT_EQ(straight.p(4).x, 8.0f);
  part.mShape = 1;
  set3(part.mBend[0], 0, 1, 0);
  set3(part.mBend[1], 0, 1, 0);
  part.mAmplitude = 2.0f;
  Points arch(5, Record::kCurve);
  EffectChain::buildCurve(0, end, start, 1.0f, arch.mRecord, params.data(), part, 1.5f);
  for (u32 i = 1; i < 4; ++i) {
    // The table has 4096 steps to a turn, so 2048 spans the half turn of the arch. Point 1 reads
    // entry 512, giving 2 * 1.5 * 0.7071 = 2.12; point 2 reads entry 1024, the crest, giving 3.
    const f32 sine = ZeMath::sinTable[u32(std::lround(f32(i) / 4.0f * 2048.0f))];
    EXPECT_NEAR(arch.p(i).x, 2.0f * f32(i), 1e-5f);
    EXPECT_NEAR(arch.p(i).y, 2.0f * 1.5f * sine, 1e-5f) << i;
  }
  EXPECT_NEAR(arch.p(2).y, 3.0f, 1e-4f);
}

TEST(EffectChainJitter, OffsetsStayUntilRegeneratedAndTheLimitHoldsThem) {
  ZeMath::initTables();
  const ZeVector3 start(0, 0, 0), end(0, 0, 8);
  std::vector<u8> params(160, 0);
  // kLimit lies in the high byte of a little-endian flag word, so it is shifted down by 8 and
  // written to the second byte.
  params[EffectChain::ParamField::kShapeFlags + 1] = EffectChain::ParamField::kLimit >> 8;
  CurvePart part{};
  // An amplitude of 50 is far above what the limit allows, so the bound checked below can hold
  // only if the limit works. Z stays 0 because the curve itself runs along Z.
  for (u32 k = 0; k < 2; ++k) set3(part.mAmplitudeKey[k], 50, 50, 0);
  set3(part.mAmplitudeFactor, 1, 1, 1);
  part.mRegenerate = 1;
  Points pts(5, Record::kJitter);
  EffectChain::buildJitter(pts.mRecord, params.data(), part, start, end, 1.0f, 0, 1.0f);
  EXPECT_EQ(part.mRegenerate, 0);
  EXPECT_EQ(part.mRandomCounter, 9u);  // three inner points, three draws each
  std::vector<ZeVector3> first;
  // The points are copied out because the second build writes into the same store.
  for (u32 i = 0; i < 5; ++i) first.push_back(pts.p(i));
  // The straight curve's mean segment is 2: no offset exceeds it.
  for (u32 i = 1; i < 4; ++i) {
    const ZeVector3 o = xyz(pts.mRecord.seconds()[i]);
    // The mean segment is 8 / 4 = 2 and an axis may use half of it either way, so x and y reach 1
    // at most and the diagonal is sqrt(2), about 1.414.
    EXPECT_LE(len(o), 2.0f * 0.5f * std::sqrt(2.0f) + 1e-5f);
    EXPECT_GT(len(o), 0.0f);
  }
  EXPECT_EQ(first[0].z, 0.0f);
  EXPECT_EQ(first[4].z, 8.0f);
  // Flag clear: the same offsets on the freshly built curve.
  EffectChain::buildJitter(pts.mRecord, params.data(), part, start, end, 1.0f, 0, 1.0f);
  for (u32 i = 0; i < 5; ++i) EXPECT_NEAR(len(pts.p(i) - first[i]), 0.0f, 1e-6f) << i;
  // A counter still at 9 shows that the second build drew nothing, and the unchanged points show
  // that the kept offsets were not added on top of the earlier ones.
  EXPECT_EQ(part.mRandomCounter, 9u);
}

}  // namespace effectchainsimtest

namespace effectchainsimtest {

// A group of two hand-laid particles with a chain part at byte 128 and
// block room for type 12's chain parameters.
struct ChainGroupRig {
  // The first 128 bytes are left to the particle and the remaining 160 must hold a RopePart, which
  // the static_assert in the constructor checks.
  static constexpr u32 kRecordSize = 288;
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  std::vector<u8> mPool = std::vector<u8>(2 * kRecordSize, 0);
  std::vector<u8> mBlock = std::vector<u8>(640, 0);
  Points mRope{3, Record::kRope}, mNone{3, Record::kNone};
  Record mRecords[2];
  uEffectVFR::ParticleHeader* mParticle[2];
  ChainGroupRig() {
    uEffectVFR::initGroup(mGroup, mPool.data(), kRecordSize, 2);
    mGroup.mpParticleBlock = mBlock.data();
    mGroup.mParticleRoom = u32(mBlock.size());
    // This offset must match the 128 used by part(), or the step and the tests would look at
    // different bytes.
    mGroup.mBlockOffset[0] = 128;
    for (auto*& p : mParticle) p = uEffectVFR::takeParticle(mGroup);
    // Records are filed by pool index, so it does not matter which slot takeParticle hands out
    // first. The copy keeps mpPoints, so a step through mRecords moves the points that mRope
    // reads.
    mRecords[mParticle[0]->mPoolIndex] = mRope.mRecord;
    mRecords[mParticle[1]->mPoolIndex] = mNone.mRecord;
    // The sevens are a marker: any write to the positions of the kNone record would show.
    for (u32 i = 0; i < 3; ++i) mNone.mStore[i] = ZeVector4(7, 7, 7, 7);
    static_assert(sizeof(RopePart) + 128 <= kRecordSize);
    *part(0) = rope(0);
    particle(0).mPos[0] = particle(0).mPos[1] = ZeVector3(1, 2, 3);
  }
  uEffectVFR::ParticleRecord& particle(u32 i) { return *static_cast<uEffectVFR::ParticleRecord*>(mParticle[i]); }
  RopePart* part(u32 i) { return reinterpret_cast<RopePart*>(reinterpret_cast<u8*>(mParticle[i]) + 128); }
};

TEST(EffectChainStep, ResetRequestLaysTheRopeOutAndOtherModesAreLeftAlone) {
  ChainGroupRig rig;
  rig.mUnit.stepChainsType12(rig.mGroup);  // no records: no chain step
  EXPECT_EQ(rig.mRope.p(2).x, 0.0f);
  rig.mGroup.mpChainRecords = rig.mRecords;
  // The flag asks for a reset; the step must carry it out and clear it, leaving mFlags at 0.
  rig.particle(0).mFlags = uEffectVFR::kChainSegmentState;
  rig.mUnit.stepChainsType12(rig.mGroup);
  EXPECT_EQ(rig.particle(0).mFlags, 0);
  EXPECT_NEAR(len(rig.mRope.p(0) - ZeVector3(1, 2, 3)), 0.0f, 1e-6f);
  EXPECT_NEAR(len(rig.mRope.p(1) - rig.mRope.p(0)), 2.0f, 1e-5f);
  EXPECT_NEAR(len(rig.mRope.p(2) - rig.mRope.p(1)), 2.0f, 1e-5f);
  // Laid out along force A (+X) before the step pulled it.
  EXPECT_GT(rig.mRope.p(2).x, 1.0f + 3.0f);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(rig.mNone.mStore[i].x, 7.0f);
}

}  // namespace effectchainsimtest
