// The per-step point chains (trail, tethered trail, value keys, the slot of
// the unknown kinds) and the chain solver (anchor pull, forces and blend,
// spring, wind falloff, reset), on hand-laid particles and chain records;
// the point-chain particle types through their birth and the particle pass
// (where each type reads its chain word, both colours and the widths at
// birth, the update's widths, second colour, trail and reset mark).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "effect/particle/EffectChain.h"
#include "effect/particle/uEffectVFR.h"
#include "tests/effect/particle/BirthRig.h"

namespace effectchaintest {

using effecttest::putAt;
using Chain = uEffectVFR::ChainRecord;
using PF = uEffectVFR::ChainParamField;

constexpr u32 kPointAt = 128;

// A unit that records what reaches slot 38.
struct RecordingUnit : uEffectVFR {
  u32 mDefaultKind = ~0u;
  void* updatePointsDefault(Group& group, u8* particle, u32 n, u32 kind) override {
    mDefaultKind = kind;
    return particle;
  }
};

struct PointRig {
  RecordingUnit mUnit;
  uEffectVFR::Group mGroup;
  alignas(16) u8 mRecord[2048] = {};
  std::vector<u8> mParams = std::vector<u8>(PF::kSize, 0);
  PointRig() {
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
    mGroup.mBlockOffset[0] = kPointAt;
  }
  uEffectVFR::ParticleRecord& particle() { return *reinterpret_cast<uEffectVFR::ParticleRecord*>(mRecord); }
  ZeVector4* points(u32 array, u32 n) { return uEffectVFR::getChainPoints(mGroup, particle(), array, n); }
  bool step(u32 kind, u32 n, const ZeVector3& pos, f32 breakDistance = 0.0f) {
    particle().mPos[0] = pos;
    return mUnit.updatePointChain(kind, mGroup, particle(), n, mParams.data(), ZeVector3(0, 0, 1), 0, breakDistance);
  }
};

ZeVector3 xyz(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
f32 len(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
void expectNear(const ZeVector3& a, const ZeVector3& b, f32 tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EffectPointChains, TrailKeepsTheLastPositionsNewestFirst) {
  PointRig rig;
  const ZeVector3 p1(1, 0, 0), p2(2, 1, 0), p3(4, 1, 3);
  for (const ZeVector3& p : {p1, p2, p3}) rig.step(0, 3, p);
  expectNear(xyz(rig.points(2, 3)[0]), p3);
  expectNear(xyz(rig.points(2, 3)[1]), p2);
  expectNear(xyz(rig.points(2, 3)[2]), p1);
  expectNear(xyz(rig.points(0, 3)[0]), ZeVector3(0, 0, 0));
  expectNear(xyz(rig.points(0, 3)[2]), p1 - p3);
  PointRig one;
  one.step(0, 1, p1);
  one.step(0, 1, p2);
  expectNear(xyz(one.points(0, 1)[0]), ZeVector3(0, 0, 0));
}

TEST(EffectPointChains, TetherBendsTheTrailOntoItsTargetAndBreaksOnlyInModeOne) {
  for (const u8 mode : {0, 1}) {
    SCOPED_TRACE(int(mode));
    PointRig rig;
    rig.particle().mSpare = mode;
    // The target: the strip state's offset behind the history, at (0, 0, 5).
    rig.points(3, 4)[0] = ZeVector4(0, 0, 5, 0);
    rig.step(2, 4, ZeVector3(0, 0, 0), 10.0f);
    expectNear(xyz(rig.points(0, 4)[3]), ZeVector3(0, 0, 5));
    expectNear(xyz(rig.points(0, 4)[0]), ZeVector3(0, 0, 0));
    // Point 1: the history (the particle's place) a ninth of the way to it.
    expectNear(xyz(rig.points(0, 4)[1]), ZeVector3(0, 0, 5.0f / 9.0f));
    EXPECT_EQ(rig.particle().mSpare, mode);
    // The first step with the target beyond the break distance.
    rig.step(2, 4, ZeVector3(0, 0, -6), 10.0f);
    EXPECT_EQ(rig.particle().mSpare, mode == 1 ? 2 : 0);
    if (mode == 1) {
      // The bent trail became the history, and the trail is free from now.
      expectNear(xyz(rig.points(2, 4)[3]), ZeVector3(0, 0, 5));
      rig.step(2, 4, ZeVector3(0, 0, -7), 10.0f);
      expectNear(xyz(rig.points(0, 4)[0]), ZeVector3(0, 0, 0));
      expectNear(xyz(rig.points(0, 4)[1]), ZeVector3(0, 0, 1));
    }
  }
}

TEST(EffectPointChains, ValueRunningOutEndsTheParticleAndUnknownKindsGoToTheSlot) {
  for (const u32 kind : {4u, 6u}) {
    SCOPED_TRACE(kind);
    PointRig rig;
    rig.particle().mFlags = 0x2;
    auto* params = reinterpret_cast<uEffectVFR::PointParams*>(rig.points(kind == 4 ? 2 : 3, 2));
    params->mValue[1] = 1.0f;
    params->mValueVelocity = -0.5f;
    params->mVectorVelocity[0] = 2.0f;
    EXPECT_TRUE(rig.step(kind, 2, ZeVector3(0, 0, 0)));
    EXPECT_EQ(params->mValue[0], 0.5f);
    EXPECT_EQ(params->mVector[0][0], 2.0f);
    rig.particle().mKeySelect = 1;
    EXPECT_FALSE(rig.step(kind, 2, ZeVector3(0, 0, 0)));
  }
  PointRig rig;
  EXPECT_TRUE(rig.step(9, 2, ZeVector3(0, 0, 0)));
  EXPECT_EQ(rig.mUnit.mDefaultKind, 9u);
}

TEST(EffectPointChains, LineAndJaggedKindsPlaceTheirPointsAgainAndTheJitterIsPickedAgainOnTime) {
  // Kind 4: the line of 3 points along +X grows by its length speed.
  {
    PointRig rig;
    rig.particle().mSize[0] = rig.particle().mSize[1] = 1.0f;
    rig.particle().mFlags = 0x2;
    auto& frame = *reinterpret_cast<uEffectVFR::ChainFrame*>(rig.points(2, 3));
    frame.mLength[0] = frame.mLength[1] = 4.0f;
    frame.mLengthSpeed = 2.0f;
    ASSERT_TRUE(rig.step(4, 3, ZeVector3(5, 0, 0)));
    for (u32 i = 0; i < 3; ++i) expectNear(xyz(rig.points(0, 3)[i]), ZeVector3(3.0f * f32(i), 0, 0));
  }
  // Kind 6: a countdown of 2 keeps the jitter one step and picks it anew
  // in the second; the ends never jitter.
  PointRig rig;
  rig.particle().mSize[0] = rig.particle().mSize[1] = 1.0f;
  auto& state = *reinterpret_cast<uEffectVFR::JaggedState*>(rig.points(3, 4));
  state.mLength[0] = state.mLength[1] = 3.0f;
  for (u32 a = 0; a < 3; ++a) {
    state.mJitterScale[0][a] = state.mJitterScale[1][a] = 1.0f;
    state.mAmplitude[a] = 1.0f;
  }
  state.mCount = 2;
  ZeVector4* jitter = rig.points(2, 4);
  jitter[1] = jitter[2] = ZeVector4(0, 0.25f, 0, 0);
  ASSERT_TRUE(rig.step(6, 4, ZeVector3(0, 0, 0)));
  EXPECT_EQ(state.mCount, 1u);
  expectNear(xyz(rig.points(0, 4)[1]), ZeVector3(1, 0.25f, 0));
  ASSERT_TRUE(rig.step(6, 4, ZeVector3(0, 0, 0)));
  EXPECT_EQ(state.mCount, 0u) << "the block's count pair (0, 0) never runs out again";
  EXPECT_NE(jitter[1].y, 0.25f) << "not picked anew";
  expectNear(xyz(jitter[0]), ZeVector3(0, 0, 0));
  expectNear(xyz(jitter[3]), ZeVector3(0, 0, 0));
  expectNear(xyz(rig.points(0, 4)[1]), ZeVector3(1, 0, 0) + xyz(jitter[1]));
}

TEST(EffectPointChains, TheRopeKindTakesItsCurveInputsAgainBeforeEachSolve) {
  // Kind 3 with a length curve of one key (5) read at the particle's age.
  PointRig rig;
  rig.mParams.resize(256, 0);
  putAt<s32>(rig.mParams, PF::kLengthCurve, 200);
  putAt<u32>(rig.mParams, 200, 1);
  putAt<f32>(rig.mParams, 208, 5.0f);
  rig.mGroup.mpParticleBlock = rig.mParams.data();
  rig.mGroup.mParticleRoom = u32(rig.mParams.size());
  auto& chain = *reinterpret_cast<Chain*>(rig.points(2, 3));
  chain.mMode = 0;
  chain.mPointNum = 3;
  chain.mFlags = Chain::kLengthCurve;
  chain.mLength = 1.0f;
  rig.particle().mAge = 7;
  rig.step(3, 3, ZeVector3(0, 0, 0));
  EXPECT_EQ(chain.mCurveInput[0], 7u);
  EXPECT_EQ(chain.mLength, 5.0f);
  EXPECT_EQ(chain.mCurveInput[1], 0u) << "no force A curve: its input stays";
}

// Point-chain kind 5 on type 12: the chain word's variant (374) picks the
// keys, its argument (375) the rope's release and length rule.
struct ChainKeysRig : PointRig {
  std::vector<u8> mBlock = std::vector<u8>(512, 0);
  ChainKeysRig(u8 variant, u8 argument) {
    mGroup.mParticleType = 12;
    mGroup.mpParticleBlock = mBlock.data();
    mGroup.mParticleRoom = u32(mBlock.size());
    mGroup.mRecordSize = sizeof mRecord;
    mBlock[uEffectVFR::getChainWordAt(12) + uEffectVFR::ChainField::kVariant] = variant;
    mBlock[uEffectVFR::getChainWordAt(12) + uEffectVFR::ChainField::kArgument] = argument;
    mParams.resize(256, 0);
  }
  template <class Part>
  Part& part() {
    return *reinterpret_cast<Part*>(mRecord + kPointAt);
  }
  void keys(u32 stepBits = 0, const ZeVector3& direction = ZeVector3(0, 0, 1)) {
    particle().mKeySelect ^= 1;
    mUnit.updatePointChain(5, mGroup, particle(), 4, mParams.data(), direction, stepBits);
  }
};

TEST(EffectChainKeys, TheRopeLetsGoAnEndOnTimeFollowsTheDistanceBetweenItsEndsAndTakesTheMoveAsItsForce) {
  using Rope = EffectChain::RopePart;
  // Argument bits 0 and 2: the head let go when the countdown runs out; the
  // length follows the ends.
  ChainKeysRig rig(0, 0x5);
  Rope& rope = rig.part<Rope>();
  rope.mAnchorFlags = Rope::kBothAnchored | Rope::kTailAnchored;
  rope.mReleaseCount = 3;
  rope.mTail[1] = -10.0f;    // 10 below the emitter
  rope.mLengthVelocity = 2;  // the slack
  rope.mFollowRate = 0.5f;
  rope.mLength[0] = rope.mLength[1] = 11.5f;
  rig.mGroup.mScale = ZeVector3(2, 2, 2);
  rig.mParams[PF::kFlags] = PF::kForceAMove;
  const u32 world = uEffectVFR::kDirValid | uEffectVFR::kDirWorld;
  rig.keys(world);
  u32 k = rig.particle().mKeySelect;
  EXPECT_EQ(rope.mReleaseCount, 2u);
  EXPECT_EQ(rope.mLength[k], 12.0f) << "within a segment of the distance plus slack";
  EXPECT_EQ(rope.mForceA[k][2], 2.0f) << "the world move, scaled";
  // Far from it: closing in by the follow rate.
  rope.mLength[k] = 2.0f;
  rig.keys(world);
  k = rig.particle().mKeySelect;
  EXPECT_EQ(rope.mLength[k], 7.0f);
  // The countdown runs out: the head is let go before the keys, so the
  // length stays and force A is not taken.
  rope.mForceA[k ^ 1][2] = 0.0f;
  rope.mLength[k ^ 1] = 3.0f;
  rig.keys(world);
  k = rig.particle().mKeySelect;
  EXPECT_EQ(rope.mReleaseCount, 0u);
  EXPECT_EQ(rope.mAnchorFlags, Rope::kTailAnchored) << "the head let go";
  EXPECT_EQ(rope.mLength[k], 3.0f);
  EXPECT_EQ(rope.mForceA[k][2], 0.0f);
}

TEST(EffectChainKeys, TheCurveBendsAlongTheMoveOrByItsAnglesAndTheJitterRegeneratesOnTime) {
  using Curve = EffectChain::CurvePart;
  using Field = EffectChain::ParamField;
  {
    // Axis +Z, direction mode 0: the move (+X) is the bend, the angles
    // those turning the axis onto it.
    ChainKeysRig rig(1, 0);
    putAt<u32>(rig.mParams, Field::kBendCodes, 4u);
    Curve& curve = rig.part<Curve>();
    rig.keys(uEffectVFR::kDirValid, ZeVector3(1, 0, 0));
    const u32 k = rig.particle().mKeySelect;
    expectNear(ZeVector3(curve.mBend[k][0], curve.mBend[k][1], curve.mBend[k][2]), ZeVector3(1, 0, 0));
    EXPECT_NEAR(std::fabs(curve.mBendAngles[1]), 1.5707964f, 1e-3f) << "a quarter turn (asin loses digits there)";
  }
  {
    // Direction mode 6: the angles step by their velocity and turn the
    // axis; the jitter's countdown of base 3 runs out and starts again.
    ChainKeysRig rig(2, 0);
    putAt<u32>(rig.mParams, Field::kBendCodes, 4u | (6u << 8));
    putAt<u16>(rig.mParams, Field::kRegenerateBase, 3);
    Curve& curve = rig.part<Curve>();
    curve.mBendAngularVelocity[1] = 1.5707964f;
    curve.mAmplitudeVelocity[0] = 0.5f;
    rig.keys(uEffectVFR::kDirValid, ZeVector3(1, 0, 0));
    const u32 k = rig.particle().mKeySelect;
    EXPECT_NEAR(std::fabs(curve.mBend[k][0]), 1.0f, 1e-5f);
    EXPECT_NEAR(curve.mBend[k][2], 0.0f, 1e-5f);
    EXPECT_EQ(curve.mRegenerate & 1, 1);
    EXPECT_EQ(curve.mRegenerateCount, 3u);
    EXPECT_EQ(curve.mAmplitudeKey[k][0], 0.5f);
    curve.mRegenerate = 0;
    rig.keys();
    EXPECT_EQ(curve.mRegenerateCount, 2u);
    EXPECT_EQ(curve.mRegenerate, 0) << "not before the countdown runs out";
    EXPECT_EQ(curve.mAmplitudeKey[rig.particle().mKeySelect][0], 1.0f);
  }
}

// A chain record of m points hanging from the origin along -Y at segment
// length `x`, in a buffer with room for its points.
struct ChainRig {
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  alignas(16) u8 mBytes[sizeof(Chain) + 3 * 16 * 16] = {};
  std::vector<u8> mParams = std::vector<u8>(PF::kSize, 0);
  ChainRig(u32 m, f32 length) {
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
    Chain& c = chain();
    c.mPointNum = u8(m);
    c.mLength = length;
    c.mScale = 1.0f;
    c.mDamping = 0.5f;
    c.mStiffness = 0.5f;
    const f32 x = m > 1 ? length / f32(m - 1) : 0.0f;
    for (u32 i = 0; i < m; ++i) p()[i] = ZeVector4(0, -x * f32(i), 0, 0);
  }
  Chain& chain() { return *reinterpret_cast<Chain*>(mBytes); }
  ZeVector4* p() { return chain().positions(mGroup); }
  ZeVector4* v() { return chain().velocities(); }
  void step(const ZeVector3& anchor) {
    mUnit.stepChain(mGroup, chain(), mParams.data(), anchor, ZeVector3(0, 0, 1), 0);
  }
  f32 segment(u32 i) { return len(xyz(p()[i]) - xyz(p()[i - 1])); }
};

TEST(EffectChainSolver, HeadAnchoredChainKeepsItsSegmentsAndFollowsTheAnchor) {
  ChainRig rig(2, 3.0f);
  putAt<f32>(rig.mParams, 0, 0);
  rig.chain().mLocalForceA[0] = 0.4f;  // sideways
  for (const ZeVector3 anchor : {ZeVector3(1, 0, 0), ZeVector3(3, 2, 0), ZeVector3(3, 2, 0)}) {
    rig.step(anchor);
    expectNear(xyz(rig.p()[0]), ZeVector3(0, 0, 0));
    EXPECT_NEAR(rig.segment(1), 3.0f, 1e-5f);
    EXPECT_NEAR(rig.chain().mSolvedLength, 3.0f, 1e-5f);
  }
  ChainRig one(1, 3.0f);
  one.chain().mSolvedLength = 7.0f;
  one.step(ZeVector3(1, 1, 1));
  EXPECT_EQ(one.chain().mSolvedLength, 0.0f);
  expectNear(xyz(one.p()[0]), ZeVector3(0, 0, 0));
}

TEST(EffectChainSolver, BlendChoosesBetweenTheForces) {
  // Force A along +X, B along +Z; damping 0 so the velocity is the force.
  struct Case {
    f32 blend;
    f32 b;
    bool usesB;
  };
  for (const Case c : {Case{0.0f, 100.0f, false}, Case{1.0f, 1.0f, true}}) {
    SCOPED_TRACE(c.blend);
    ChainRig rig(3, 20.0f);
    rig.chain().mDamping = 0.0f;
    rig.chain().mStiffness = 0.0f;
    rig.chain().mBlend = c.blend;
    rig.chain().mLocalForceA[0] = 1.0f;
    rig.chain().mLocalForceB[2] = c.b;
    rig.step(ZeVector3(0, 0, 0));
    for (u32 i = 1; i < 3; ++i) {
      EXPECT_NEAR(rig.v()[i].x, c.usesB ? 0.0f : 1.0f, 1e-5f) << i;
      EXPECT_NEAR(rig.v()[i].z, c.usesB ? 1.0f : 0.0f, 1e-5f) << i;
    }
  }
}

TEST(EffectChainSolver, SpringStaysWithinItsBoundsAndStopsAtThem) {
  ChainRig rig(3, 4.0f);
  rig.chain().mFlags = Chain::kSpring;
  rig.chain().mRestLength = 4.0f;
  putAt<f32>(rig.mParams, PF::kLengthMax, 1.5f);
  putAt<f32>(rig.mParams, PF::kAnchorSpeed, 0.1f);
  // Fast anchor moves stretch it to 6 and stop it there.
  f32 x = 0.0f;
  for (u32 s = 1; s <= 4; ++s) {
    x += 3.0f;
    rig.step(ZeVector3(x, 0, 0));
    EXPECT_GE(rig.chain().mLength, 4.0f);
    EXPECT_LE(rig.chain().mLength, 6.0f);
  }
  EXPECT_EQ(rig.chain().mLength, 6.0f);
  EXPECT_EQ(rig.chain().mLengthVelocity, 0.0f);
  // At rest it springs back to the rest length and stops.
  for (u32 s = 0; s < 40; ++s) rig.step(ZeVector3(x, 0, 0));
  EXPECT_EQ(rig.chain().mLength, 4.0f);
  EXPECT_EQ(rig.chain().mLengthVelocity, 0.0f);
  EXPECT_NEAR(rig.segment(2), 2.0f, 1e-4f);
}

TEST(EffectChainSolver, WindFallsOffTowardTheAnchor) {
  // Falloff 0.5 with three points: point 1 takes half the wind, point 2 all
  // of it; the length constraint then pulls each back to the segment.
  ChainRig rig(3, 2.0f);
  rig.chain().mDamping = 0.0f;
  rig.chain().mStiffness = 0.0f;
  rig.chain().mWindFactor = 1.0f;
  rig.chain().mWindFalloff = 0.5f;
  rig.mGroup.mWind = ZeVector3(1, 0, 0);
  rig.mParams[PF::kFlags] = PF::kWind;
  rig.step(ZeVector3(0, 0, 0));
  const ZeVector3 p1 = ZeVector3(0.5f, -1, 0) * (1.0f / len(ZeVector3(0.5f, -1, 0)));
  expectNear(xyz(rig.p()[1]), p1);
  const ZeVector3 free2(1, -2, 0);
  const ZeVector3 d = free2 - p1;
  expectNear(xyz(rig.p()[2]), p1 + d * (1.0f / len(d)));
}

TEST(EffectChainSolver, ResetFlagResetsTheChainInEveryStepWhileSet) {
  ChainRig fresh(3, 2.0f), reset(3, 2.0f);
  fresh.chain().mLocalForceA[0] = reset.chain().mLocalForceA[0] = 0.3f;
  for (u32 i = 0; i < 3; ++i) fresh.p()[i] = ZeVector4(0, 0, 0, 0);
  reset.mUnit.setModeBit(uEffectVFR::kChainResetFlag, true);
  for (u32 s = 0; s < 2; ++s) {
    for (u32 i = 0; i < 3; ++i) {
      reset.v()[i] = ZeVector4(5, 5, 5, 0);  // what a reset must forget
      fresh.v()[i] = ZeVector4(0, 0, 0, 0);
      fresh.p()[i] = ZeVector4(0, 0, 0, 0);
    }
    fresh.chain().mPrevAnchor[0] = 2.0f * f32(s);
    reset.step(ZeVector3(2.0f * f32(s), 0, 0));
    fresh.step(ZeVector3(2.0f * f32(s), 0, 0));
    for (u32 i = 0; i < 3; ++i) expectNear(xyz(reset.p()[i]), xyz(fresh.p()[i]));
  }
}

// ---- Ribbons: edges and their trail.
using RF = uEffectVFR::RibbonField;
using Ribbon = uEffectVFR::RibbonParticle;

struct RibbonRig {
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  std::vector<u8> mBlock = std::vector<u8>(512, 0);
  alignas(16) u8 mRecord[288 + 6 * 16] = {};
  // A history of 3 points a side; edge axis +X, split 0.25, width 4.
  RibbonRig() {
    mBlock[RF::kHistoryLength] = 3;
    putAt<f32>(mBlock, RF::kSplit, 0.25f);
    mGroup.mpParticleBlock = mBlock.data();
    mGroup.mParticleRoom = u32(mBlock.size());
    mGroup.mBlockOffset[0] = 288;
    Ribbon& r = ribbon();
    r.mSize[0] = r.mSize[1] = 1.0f;
    r.mKeyRecord[0][1] = r.mKeyRecord[1][1] = 4.0f;
  }
  Ribbon& ribbon() { return *reinterpret_cast<Ribbon*>(mRecord); }
  ZeVector4* history() { return reinterpret_cast<ZeVector4*>(mRecord + 288); }
  u32 push(const ZeVector3& pos) {
    ribbon().mPos[0] = pos;
    return mUnit.pushRibbonEdges(ribbon(), mGroup, ZeVector3(0, 0, 1), 0);
  }
};

TEST(EffectRibbons, EdgesSplitTheWidthAroundThePosition) {
  RibbonRig rig;
  rig.ribbon().mPos[0] = ZeVector3(10, 0, 0);
  rig.mUnit.calcRibbonEdges(rig.mGroup, 0, rig.ribbon(), 0, ZeVector3(0, 0, 1));
  expectNear(rig.ribbon().mEdge[0][0], ZeVector3(13, 0, 0));
  expectNear(rig.ribbon().mEdge[0][1], ZeVector3(9, 0, 0));
}

TEST(EffectRibbons, HistoryFillsUpToItsLengthAndAResetCollapsesIt) {
  RibbonRig rig;
  const u32 expected[4] = {1, 2, 3, 3};
  for (u32 s = 0; s < 4; ++s) EXPECT_EQ(rig.push(ZeVector3(0, f32(s), 0)), expected[s]) << s;
  // Newest first: A of the last step, then the one before.
  expectNear(xyz(rig.history()[0]), ZeVector3(3, 3, 0));
  expectNear(xyz(rig.history()[1]), ZeVector3(3, 2, 0));
  expectNear(xyz(rig.history()[3]), ZeVector3(-1, 3, 0));
  rig.mUnit.setModeBit(uEffectVFR::kChainResetFlag, true);
  EXPECT_EQ(rig.push(ZeVector3(0, 9, 0)), 1u);
  for (u32 i = 0; i < 3; ++i) {
    expectNear(xyz(rig.history()[i]), ZeVector3(3, 9, 0));
    expectNear(xyz(rig.history()[3 + i]), ZeVector3(-1, 9, 0));
  }
  expectNear(rig.ribbon().mEdge[1][0], ZeVector3(3, 9, 0));
}

TEST(EffectRibbons, TheUpdateShrinksTheWidthPushesTheEdgesAndEndsAtNoWidth) {
  // Through the pass: width 4 shrinking by 1.5 a step, split 0.25, axis +X.
  uEffectVFR unit;
  uEffectVFR::Group group;
  std::vector<u8> block(512, 0);
  block[RF::kHistoryLength] = 3;
  putAt<f32>(block, RF::kSplit, 0.25f);
  alignas(16) u8 pool[288 + 6 * 16] = {};
  uEffectVFR::initGroup(group, pool, sizeof pool, 1);
  group.mRecordSize = sizeof pool;
  group.mParticleType = 15;
  group.mpParticleBlock = block.data();
  group.mParticleRoom = u32(block.size());
  group.mBlockOffset[0] = 288;
  unit.mpDrawCounter = &group.mRandomCounter;
  auto& r = *static_cast<Ribbon*>(static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(group)));
  r.mSize[0] = r.mSize[1] = 1.0f;
  r.mKeyRecord[0][1] = r.mKeyRecord[1][1] = 4.0f;
  r.mFlags = 0x1000;
  r.mWidthVelocity = -1.5f;
  r.mPos[0] = r.mPos[1] = ZeVector3(0, 2, 0);
  unit.runParticlePass(group);
  const u32 k = r.mKeySelect & 1;
  EXPECT_EQ(r.mKeyRecord[k][1], 2.5f);
  EXPECT_EQ(r.mSpare, 1u) << "one edge pair in the history";
  expectNear(r.mEdge[k][0], ZeVector3(0.75f * 2.5f, 2, 0));
  expectNear(r.mEdge[k][1], ZeVector3(-0.25f * 2.5f, 2, 0));
  unit.runParticlePass(group);
  EXPECT_EQ(r.mSpare, 2u);
  unit.runParticlePass(group);
  EXPECT_EQ(group.mpLiveHead, nullptr) << "a width below 0 ends the ribbon";
}

// A unit whose groups a test lays out itself.
struct GroupUnit : uEffectVFR {
  alignas(16) u8 mGroupBlock[2 * sizeof(Group) + 16] = {};
  Group& useGroups(u32 n) {
    mGroups = placeGroups(mGroupBlock, n);
    return mGroups[0];
  }
  u32 mCustomSteps = 0;
  void stepCustomType(Group&) override { ++mCustomSteps; }
};

TEST(EffectKindStep, OnlyGroupsInViewStepAndTrailHeadsCarryThisFramesPoints) {
  GroupUnit unit;
  uEffectVFR::Group& group = unit.useGroups(1);
  group.mParticleType = 16;
  group.mState = 0;
  unit.stepKinds();
  EXPECT_EQ(unit.mCustomSteps, 0u);
  group.mState = uEffectVFR::kGroupInView;
  unit.stepKinds();
  EXPECT_EQ(unit.mCustomSteps, 1u);

  // Type 15 following its emitter, two steps this frame at rate 2: point
  // 1 (laid down this frame) moves with the head, point 2 stays.
  for (const bool follow : {true, false}) {
    SCOPED_TRACE(follow);
    RibbonRig rig;
    rig.mUnit.mDeltaTimeRate = 2.0f;
    rig.mUnit.mControl = (2u << 16) | 6u;
    if (follow) rig.mGroup.mFlags |= uEffectVFR::Group::kFollow;
    rig.mGroup.mpLiveHead = &rig.ribbon();  // the only live particle
    for (u32 i = 0; i < 3; ++i) {
      rig.history()[i] = ZeVector4(f32(i), 0, 0, 0);
      rig.history()[3 + i] = ZeVector4(f32(i), 1, 0, 0);
    }
    rig.ribbon().mEdge[0][0] = rig.ribbon().mEdge[1][0] = ZeVector3(0, 0, 4);
    rig.ribbon().mEdge[0][1] = rig.ribbon().mEdge[1][1] = ZeVector3(0, 1, 4);
    rig.mUnit.stepTrailHead(rig.mGroup);
    expectNear(xyz(rig.history()[0]), ZeVector3(0, 0, 4));
    expectNear(xyz(rig.history()[3]), ZeVector3(0, 1, 4));
    expectNear(xyz(rig.history()[1]), ZeVector3(1, 0, follow ? 4.0f : 0.0f));
    expectNear(xyz(rig.history()[4]), ZeVector3(1, 1, follow ? 4.0f : 0.0f));
    expectNear(xyz(rig.history()[2]), ZeVector3(2, 0, 0));
  }
}

}  // namespace effectchaintest

namespace effectchaintypestest {

using effecttest::putAt;
using CF = uEffectVFR::ChainField;
using Width = uEffectVFR::ChainWidthParticle;

// One group of a chain type: a particle block long enough for the chain
// parameters, a pool of two records with room for 3 arrays of `n` points,
// no move data (the particles stay where a case puts them).
struct ChainTypeRig {
  static constexpr u32 kRecordSize = 512, kCurveAt = 600;
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  std::vector<u8> mBlock = std::vector<u8>(640, 0);
  alignas(16) u8 mPool[2 * kRecordSize] = {};
  u32 mN;

  ChainTypeRig(u8 type, u32 n, u32 shape = 0) : mN(n) {
    uEffectVFR::initGroup(mGroup, mPool, kRecordSize, 2);
    mGroup.mRecordSize = kRecordSize;
    mGroup.mParticleType = type;
    mGroup.mpParticleBlock = mBlock.data();
    mGroup.mParticleRoom = u32(mBlock.size());
    mGroup.mBlockOffset[0] = u16(uEffectVFR::getParticleBaseSize(type));
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
    word()[CF::kShape] = u8(shape);
    word()[CF::kPointNum] = u8(n);
    putAt<f32>(mBlock, 32, 1.0f);  // size 1
  }
  u8* word() { return mBlock.data() + uEffectVFR::getChainWordAt(mGroup.mParticleType); }
  u8* params() { return mBlock.data() + uEffectVFR::getChainParamsAt(mGroup.mParticleType); }
  // A one-key float curve for a record reference (s32 wide).
  void curve(u32 field, f32 value) {
    putAt<u32>(mBlock, kCurveAt, 1);
    putAt<f32>(mBlock, kCurveAt + 8, value);
    putAt<s32>(mBlock, field, s32(kCurveAt));
  }
  uEffectVFR::ParticleRecord& born(const ZeVector3& at = ZeVector3(0, 0, 0)) {
    auto& p = *static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(mGroup));
    p.mPos[0] = p.mPos[1] = at;
    mUnit.initMoveType(mGroup, reinterpret_cast<u8*>(&p), 1.0f, ZeVector3(0, 0, 1), 0);
    return p;
  }
  ZeVector4* points(uEffectVFR::ParticleRecord& p, u32 array) {
    return uEffectVFR::getChainPoints(mGroup, p, array, mN);
  }
  // One pass with every live particle at `at`.
  void pass(const ZeVector3& at) {
    for (auto* h = mGroup.mpLiveHead; h; h = h->mpNext) {
      auto& p = *static_cast<uEffectVFR::ParticleRecord*>(h);
      p.mPos[0] = p.mPos[1] = at;
    }
    mUnit.runParticlePass(mGroup);
  }
};

TEST(EffectChainTypes, BirthReadsEachTypesChainWordColoursAndWidths) {
  // Type 1: a line of 5 points 8 long (shape 4 at the parameters), colours
  // and widths from fixed ranges; the second width is off, so it repeats
  // the first. Types 3 and 4: a collapsed chain; type 4's word at 80.
  struct Case {
    u8 type;
    bool secondColour;
  } cases[] = {{1, true}, {3, false}, {4, true}};
  for (const Case& c : cases) {
    ChainTypeRig rig(c.type, 5, c.type == 1 ? 4 : 0);
    putAt<u32>(rig.mBlock, 72, 0xFF102030u);
    putAt<u32>(rig.mBlock, 76, 0xFF102030u);
    const u32 secondRange = c.type == 4 ? 88 : CF::kSecondColourRange;
    putAt<u32>(rig.mBlock, secondRange, 0x80405060u);
    putAt<u32>(rig.mBlock, secondRange + 4, 0x80405060u);
    if (c.secondColour) rig.word()[CF::kSecondColour] = 1;
    if (c.type == 1) {
      putAt<f32>(rig.mBlock, CF::kWidthA, 0.5f);
      putAt<f32>(rig.mBlock, CF::kWidthASpeed, -0.25f);
      putAt<f32>(rig.mBlock, 432 + uEffectVFR::ChainShapeField::kLength, 8.0f);
    }
    auto& p = rig.born(ZeVector3(1, 2, 3));
    const auto* colours = reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(&p) + sizeof(p) +
                                                       (c.type == 1 ? 32 : 0));
    EXPECT_EQ(colours[0], 0xFF102030u) << int(c.type);
    EXPECT_EQ(colours[1], c.secondColour ? 0x80405060u : 0xFF102030u) << int(c.type);
    EXPECT_EQ(colours[2], colours[0]) << "both keys, type " << int(c.type);
    if (c.type == 1) {
      const Width& w = static_cast<Width&>(p);
      EXPECT_EQ(w.mValues[1][1], 0.5f);
      EXPECT_EQ(w.mValues[1][2], 0.5f) << "no second width: the first's";
      EXPECT_EQ(w.mWidthBVelocity, -0.25f);
      EXPECT_TRUE(p.mFlags & uEffectVFR::kChainWidthAGrows);
      for (u32 k = 0; k < 2; ++k)
        for (u32 i = 0; i < 5; ++i) EXPECT_NEAR(rig.points(p, k)[i].x, 2.0f * f32(i), 1e-5f) << i;
    } else {
      // Collapsed: the third array (the trail's history) on the particle.
      for (u32 i = 0; i < 5; ++i) EXPECT_EQ(rig.points(p, 2)[i].y, 2.0f) << int(c.type);
    }
  }
}

TEST(EffectChainTypes, WidthsGrowOrFollowTheirCurvesAndTheSecondColourRepeatsTheFirst) {
  // Width A 1 shrinking by 0.5 a step: 0.5, then it ends at 0 though its
  // size is positive.
  {
    ChainTypeRig rig(1, 2);
    putAt<f32>(rig.mBlock, CF::kWidthA, 1.0f);
    putAt<f32>(rig.mBlock, CF::kWidthASpeed, -0.5f);
    putAt<u32>(rig.mBlock, 72, 0xFF00FF00u);
    putAt<u32>(rig.mBlock, 76, 0xFF00FF00u);
    auto& w = static_cast<Width&>(rig.born());
    rig.pass(ZeVector3(0, 0, 0));
    const u32 k = w.mKeySelect & 1;
    EXPECT_EQ(w.mValues[k][1], 0.5f);
    EXPECT_EQ(w.mValues[k][2], w.mValues[k][1]) << "no height: slot 2 is slot 1";
    EXPECT_EQ(w.mColour[k][1], w.mColour[k][0]) << "an unused second colour repeats the first";
    EXPECT_EQ(w.mColour[k][0], 0xFF00FF00u);
    rig.pass(ZeVector3(0, 0, 0));
    EXPECT_EQ(rig.mGroup.mpLiveHead, nullptr) << "a width of 0 ends the particle";
  }
  // A negative width curve gives 0 and the particle lives on.
  {
    ChainTypeRig rig(1, 2);
    rig.curve(CF::kWidthACurve, -3.0f);
    auto& w = static_cast<Width&>(rig.born());
    rig.pass(ZeVector3(0, 0, 0));
    EXPECT_EQ(w.mValues[w.mKeySelect & 1][1], 0.0f);
    EXPECT_NE(rig.mGroup.mpLiveHead, nullptr);
  }
}

TEST(EffectChainTypes, TheKindMovesThePointsAndTheResetMarksTheSegmentState) {
  // Kind 0 (collapsed at birth): the last three places, relative to the
  // newest.
  ChainTypeRig rig(1, 3);
  putAt<f32>(rig.mBlock, CF::kWidthA, 1.0f);
  auto& p = rig.born(ZeVector3(0, 0, 0));
  for (f32 x : {1.0f, 2.0f, 4.0f}) rig.pass(ZeVector3(x, 0, 0));
  const ZeVector4* points = rig.points(p, p.mKeySelect & 1);
  EXPECT_EQ(points[0].x, 0.0f);
  EXPECT_EQ(points[1].x, -2.0f);
  EXPECT_EQ(points[2].x, -3.0f);
  // Kind 5 under the reset flag: the per-frame chain is to be laid out anew.
  ChainTypeRig five(4, 3, 5);
  auto& q = five.born();
  q.mFlags = 0;
  five.mUnit.setModeBit(uEffectVFR::kChainResetFlag, true);
  five.pass(ZeVector3(0, 0, 0));
  EXPECT_TRUE(q.mFlags & uEffectVFR::kChainSegmentState);
  // Type 12 is the segment state whatever its byte says (here the trail's).
  ChainTypeRig twelve(12, 3, 0);
  auto& r = twelve.born();
  r.mFlags = 0;
  twelve.mUnit.setModeBit(uEffectVFR::kChainResetFlag, true);
  twelve.pass(ZeVector3(1, 0, 0));
  EXPECT_TRUE(r.mFlags & uEffectVFR::kChainSegmentState);
}


// ---- Shape 5's segment states, on type 12 (parameters at 432).
using Rope = EffectChain::RopePart;
using Curve = EffectChain::CurvePart;
using BF = uEffectVFR::ChainBendField;
using AF = uEffectVFR::ChainAimField;

void expectVec(const f32 v[3], const ZeVector3& e) {
  EXPECT_NEAR(v[0], e.x, 1e-5f);
  EXPECT_NEAR(v[1], e.y, 1e-5f);
  EXPECT_NEAR(v[2], e.z, 1e-5f);
}

struct SegmentRig : ChainTypeRig {
  SegmentRig(u32 kind, u32 parameter) : ChainTypeRig(12, 4) {
    word()[CF::kVariant] = u8(kind);
    word()[CF::kArgument] = u8(parameter);
    mGroup.mPosOffset = ZeVector3(1, 2, 3);  // a volume of kind 0 is its offset
  }
  void set(u32 field, f32 v) { putAt<f32>(mBlock, 432 + field, v); }
  template <class T>
  void put(u32 field, T v) {
    putAt<T>(mBlock, 432 + field, v);
  }
  template <class Part>
  Part& part(uEffectVFR::ParticleRecord& p) {
    return *reinterpret_cast<Part*>(reinterpret_cast<u8*>(&p) + mGroup.mBlockOffset[0]);
  }
  // `mark` bytes from `markAt` of the point block are set to 0x7F first.
  uEffectVFR::ParticleRecord& bornToward(const ZeVector3& at, const ZeVector3& direction, u32 flags,
                                         u32 markAt = 0, u32 mark = 0) {
    auto& p = *static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(mGroup));
    std::memset(reinterpret_cast<u8*>(&p) + mGroup.mBlockOffset[0] + markAt, 0x7F, mark);
    p.mPos[0] = p.mPos[1] = at;
    mUnit.initMoveType(mGroup, reinterpret_cast<u8*>(&p), 1.0f, direction, flags);
    return p;
  }
};

TEST(EffectChainSegments, TheBendKindHoldsTheRopeBetweenTheParticleAndItsTail) {
  // Start force on -Y, end force on +X (the emitter turned a quarter about
  // Z takes it to +Y), warm-up 4, wind factor 2 and falloff 1.5 / (4 - 1).
  const auto common = [](SegmentRig& rig) {
    rig.put<u16>(BF::kCodes, u16(3 | (0 << 8)));
    rig.put<u16>(BF::kWarmUp, 4);
    rig.put<u8>(BF::kFlags, BF::kWind);
    rig.set(BF::kForceScale, 0.25f);
    rig.set(BF::kDamping, 0.9f);
    rig.set(BF::kStiffness, 0.5f);
    rig.set(BF::kWindFactor, 2.0f);
    rig.set(BF::kWindFalloff, 1.5f);
    rig.mGroup.mMatrix.m[0] = ZeVector4(0, 1, 0, 0);
    rig.mGroup.mMatrix.m[1] = ZeVector4(-1, 0, 0, 0);
  };
  // Released at once (parameter bit 0, countdown 0): only the tail is held;
  // the length 6 grows by 0.5 a step.
  {
    SegmentRig rig(0, 0x1);
    common(rig);
    rig.set(BF::kLength, 6.0f);
    rig.set(BF::kLengthSpeed, 0.5f);
    auto& p = rig.born(ZeVector3(0, 0, 10));
    const Rope& rope = rig.part<Rope>(p);
    EXPECT_EQ(rope.mAnchorFlags, Rope::kTailAnchored | Rope::kLengthMoves);
    EXPECT_EQ(rope.mWarmUpNum, 4u);
    EXPECT_EQ(rope.mLength[0], 6.0f);
    EXPECT_EQ(rope.mLength[1], 6.0f);
    EXPECT_EQ(rope.mLengthVelocity, 0.5f);
    EXPECT_EQ(rope.mForceScale, 0.25f);
    EXPECT_EQ(rope.mStiffness, 0.5f);
    EXPECT_EQ(rope.mWindFactor, 2.0f);
    EXPECT_FLOAT_EQ(rope.mWindFalloff, 0.5f);
    expectVec(rope.mTail, ZeVector3(1, 2, 3));
    for (u32 k = 0; k < 2; ++k) {
      expectVec(rope.mForceA[k], ZeVector3(0, -1, 0));
      expectVec(rope.mForceB[k], ZeVector3(0, 1, 0));
    }
    expectVec(rope.mLocalForceB, ZeVector3(1, 0, 0));
    EXPECT_TRUE(p.mFlags & uEffectVFR::kChainSegmentState);
  }
  // Spanned (parameter bit 2): the distance to the tail (5) plus the slack
  // 0.5, closing in by 1 / (3 + 1); both ends held.
  {
    SegmentRig rig(0, 0x4);
    common(rig);
    rig.mGroup.mMatrix = ZeMatrix();
    rig.set(BF::kExtraLength, 0.5f);
    rig.put<u16>(BF::kSegments, 3);
    auto& p = rig.born(ZeVector3(4, 6, 3));
    const Rope& rope = rig.part<Rope>(p);
    EXPECT_EQ(rope.mAnchorFlags, Rope::kTailAnchored | Rope::kBothAnchored);
    EXPECT_FLOAT_EQ(rope.mLength[0], 5.5f);
    EXPECT_FLOAT_EQ(rope.mLength[1], 5.5f);
    EXPECT_EQ(rope.mLengthVelocity, 0.5f);
    EXPECT_EQ(rope.mFollowRate, 0.25f);
  }
  // The spawn direction as both forces (flags bits 2 and 3), the end's
  // scaled per axis only (bit 1).
  {
    SegmentRig rig(0, 0);
    common(rig);
    rig.put<u8>(BF::kFlags, BF::kStartSpawn | BF::kEndSpawn | BF::kEndScaled);
    rig.mGroup.mScale = ZeVector3(2, 2, 2);
    auto& p = rig.bornToward(ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), uEffectVFR::kDirValid);
    const Rope& rope = rig.part<Rope>(p);
    expectVec(rope.mForceA[0], ZeVector3(0, 0, 1));
    expectVec(rope.mForceB[1], ZeVector3(0, 0, 2));
    EXPECT_EQ(rope.mWindFactor, 0.0f) << "the spawn flags clear the wind bit";
  }
}

TEST(EffectChainSegments, TheAimedKindsTurnTheirAxisOntoTheSpawnDirectionAndTheSpinAddsItsAmplitude) {
  // Axis +X, shape code 2 (word bits 12-15), amplitude 0.75, spawn
  // direction +Y: the bend lies on +Y in both keys.
  for (const u32 kind : {1u, 2u}) {
    SCOPED_TRACE(kind);
    SegmentRig rig(kind, 0);
    rig.put<u32>(AF::kWord, 0x2000u);
    rig.set(AF::kAmplitude, 0.75f);
    for (u32 a = 0; a < 3; ++a) {
      rig.set(AF::kFactors + 8 * a, 0.5f + f32(a));
      rig.set(AF::kAmplitudeRange + 8 * a, 1.0f + f32(a));
      rig.set(AF::kAmplitudeSpeeds + 8 * a, 0.1f);
    }
    rig.put<u16>(AF::kRegenerate, 5);
    // The curve's point block ends where the jitter's amplitude keys begin.
    const u32 end = u32(offsetof(Curve, mAmplitudeKey));
    auto& p = rig.bornToward(ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), uEffectVFR::kDirValid, end, 4);
    const Curve& curve = rig.part<Curve>(p);
    expectVec(curve.mBend[0], ZeVector3(0, 1, 0));
    expectVec(curve.mBend[1], ZeVector3(0, 1, 0));
    EXPECT_EQ(curve.mShape, 2u);
    EXPECT_EQ(curve.mAmplitude, 0.75f);
    expectVec(curve.mEnd, ZeVector3(1, 2, 3));
    if (kind == 1) {
      EXPECT_EQ(curve.mRegenerate, 0u);
      EXPECT_EQ(reinterpret_cast<const u8*>(&curve)[end], 0x7F) << "nothing written past the curve's block";
      continue;
    }
    EXPECT_EQ(curve.mRegenerate, 1u) << "the first jitter is wanted at once";
    EXPECT_EQ(curve.mRegenerateCount, 5u);
    expectVec(curve.mAmplitudeFactor, ZeVector3(0.5f, 1.5f, 2.5f));
    expectVec(curve.mAmplitudeKey[1], ZeVector3(1, 2, 3));
    expectVec(curve.mAmplitudeVelocity, ZeVector3(0.1f, 0.1f, 0.1f));
  }
  // Direction mode 6 keeps the drawn angles (zero) and their speeds: the
  // bend is the axis itself.
  SegmentRig rig(1, 0);
  rig.put<u32>(AF::kWord, 0x600u);
  rig.set(AF::kAngularSpeeds + 16, 0.2f);
  auto& p = rig.bornToward(ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), uEffectVFR::kDirValid);
  const Curve& curve = rig.part<Curve>(p);
  expectVec(curve.mBend[0], ZeVector3(1, 0, 0));
  expectVec(curve.mBendAngularVelocity, ZeVector3(0, 0, 0.2f));
  // A record too short for the spin's state leaves the block alone.
  SegmentRig shortRig(2, 0);
  shortRig.mGroup.mParticleRoom = 432 + AF::kSpinSize - 4;
  auto& q = *static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(shortRig.mGroup));
  u8* block = reinterpret_cast<u8*>(&q) + shortRig.mGroup.mBlockOffset[0];
  std::memset(block, 0x7F, 4);
  shortRig.mUnit.initMoveType(shortRig.mGroup, reinterpret_cast<u8*>(&q), 1.0f, ZeVector3(0, 1, 0),
                              uEffectVFR::kDirValid);
  EXPECT_EQ(block[0], 0x7F);
  EXPECT_TRUE(q.mFlags & uEffectVFR::kChainSegmentState);
}

TEST(EffectChainSegments, TheEmissionHandsItsPositionBlockToShapeTwo) {
  // A box of half width 2 split in two: the first particle's spawn offset is
  // (-2, 0, 0), which shape 2 keeps after its three arrays.
  effecttest::BirthRig rig;
  rig.useMoveRecord(3);
  putAt<f32>(rig.mGenerator, uEffectVFR::SpawnField::kShapeSize, 2.0f);
  rig.mGenerator[uEffectVFR::SpawnField::kShapeType] = 1;
  putAt<u32>(rig.mGenerator, uEffectVFR::SpawnField::kDivisionNum, 2);
  const u32 word = uEffectVFR::getChainWordAt(3);
  rig.mMoveRecord[word + CF::kShape] = 2;
  rig.mMoveRecord[word + CF::kPointNum] = 1;
  putAt<f32>(rig.mMoveRecord, uEffectVFR::getChainParamsAt(3), 3.0f);
  rig.mGroup.mBlockOffset[0] = 272;
  auto* p = rig.take();
  rig.mUnit.initParticle(rig.mGroup, p, 0.0f, nullptr);
  auto& record = *static_cast<uEffectVFR::ParticleRecord*>(p);
  EXPECT_EQ(record.mSpare, 1u);
  const ZeVector4* kept = uEffectVFR::getChainPoints(rig.mGroup, record, 3, 1);
  EXPECT_EQ(kept->x, -2.0f);
  EXPECT_EQ(kept->y, 0.0f);
}

}  // namespace effectchaintypestest
