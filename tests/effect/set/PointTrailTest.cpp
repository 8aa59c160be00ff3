// The point arrays of the point types: trails, bent trails, shaped points
// of an absolute placement, and the path chain's build, simulation step
// and the element path's two position sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/set/uEffectEdit.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::ElementWork;
using effectset::Particle;
using effectset::PathRecord;

void expectNear(const ZeVector3& got, const ZeVector3& want, const char* what, u32 i) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what << " " << i;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what << " " << i;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what << " " << i;
}

template <class T>
void putPathField(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

// One particle of a point type with `n` points on a 1,200-byte record: the
// point block at 176.
struct TrailFixture {
  effecttest::RandomTableScope tables;
  effecttest::ParticlePool pool{1, 1200};
  std::vector<u8> param = std::vector<u8>(480, 0);
  std::vector<u8> offsets = std::vector<u8>(16 * 8, 0);
  ElementWork& e = pool.element;
  Particle* p;
  uEffectEdit unit;
  u32 n;
  TrailFixture(u8 type, u32 points, u8 layout) : n(points) {
    e.mType = type;
    param[effectset::kParamPointNum] = u8(points);
    param[effectset::kParamPointLayout] = layout;
    e.mpParam = param.data();
    e.mPointOffset = 176;
    e.mRelationKind = effectset::kLinear;
    p = uEffectEdit::takeParticle(&e);
    unit.mpRandomCounter = &e.mRandomCounter;
  }
  ZeVector3* block() { return p->block<ZeVector3>(e.mPointOffset); }
  ZeVector3 relative(u32 buffer, u32 i) { return block()[buffer * n + i]; }
  void setPos(const ZeVector3& v) {
    f32* at = p->mPos[p->mBuffer & 1];
    at[0] = v.x, at[1] = v.y, at[2] = v.z;
  }
  // One step as the pass runs it: the buffer flips, the particle moves.
  void step(const ZeVector3& to) {
    p->mBuffer ^= 1;
    setPos(to);
  }
};

TEST(PointTrail, TheTrailIsTheParticlesLastPositionsOnePerStep) {
  TrailFixture f(effectset::kPointChain, 5, 0);
  f.setPos({0, 0, 0});
  f.unit.initTrail(&f.e, f.p, 5);
  for (u32 i = 0; i < 10; ++i) expectNear(f.block()[i], {0, 0, 0}, "relative at spawn", i);
  for (u32 s = 1; s <= 5; ++s) {
    f.step({0, 2.0f * f32(s), 0});
    f.unit.updatePointBlock(&f.e, f.p, 0);
  }
  const u32 b = f.p->mBuffer & 1;
  for (u32 i = 0; i < 5; ++i) expectNear(f.relative(b, i), {0, -2.0f * f32(i), 0}, "point", i);

  // A particle that stands still collapses its trail onto itself.
  for (u32 s = 0; s < 5; ++s) {
    f.step({0, 10, 0});
    f.unit.updatePointBlock(&f.e, f.p, 0);
  }
  for (u32 i = 0; i < 5; ++i) expectNear(f.relative(f.p->mBuffer & 1, i), {0, 0, 0}, "still", i);
}

TEST(PointTrail, ABentTrailLeavesAlongItsPathAndEndsOnTheTarget) {
  struct Case {
    u32 n;
    std::vector<ZeVector3> want;
  };
  // History before the step: (-1, 0, 0) first; the particle steps to the
  // origin; the target (0, 10, 0) in the element frame (the identity).
  const Case cases[] = {
      {3, {{0, 0, 0}, {-0.75f, 2.5f, 0}, {0, 10, 0}}},
      {2, {{0, 0, 0}, {0, 10, 0}}},  // the particle and the target only
      {1, {{0, 0, 0}}},              // too short to bend: no division by n - 1
  };
  for (const Case& c : cases) {
    TrailFixture f(effectset::kPointChain, c.n, 2);
    f.setPos({-1, 0, 0});
    const f32 spawn[8] = {0, 10, 0};  // the spawn record's point is the target
    f.unit.initPointBlock(&f.e, f.p, 0, reinterpret_cast<const u8*>(spawn));
    f.step({0, 0, 0});
    f.unit.updatePointBlock(&f.e, f.p, 0);
    for (u32 i = 0; i < c.n; ++i) expectNear(f.relative(f.p->mBuffer & 1, i), c.want[i], "bent", i);
  }
}

TEST(PointTrail, ShapedPointsOfAnAbsolutePlacementAreTheSpawnOffsetsInBothBuffers) {
  TrailFixture f(effectset::kPointQuads, 3, 1);
  const f32 offsets[3][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {-7, 8, -9, 0}};
  std::memcpy(f.offsets.data(), offsets, sizeof offsets);
  f.e.mpSpawnOffsets = f.offsets.data();
  f.setPos({100, 0, 0});
  f.unit.initShapedPoints(&f.e, f.p, 3, uEffectEdit::kSpawnFromSource, {0, 0, 0});
  for (u32 b = 0; b < 2; ++b)
    for (u32 i = 0; i < 3; ++i)
      expectNear(f.relative(b, i), {offsets[i][0], offsets[i][1], offsets[i][2]}, "absolute", i);

  // Placed through the frame instead (a free element): the particle sits on
  // offset 0 and the others follow by their difference, the anchor added.
  f.unit.initShapedPoints(&f.e, f.p, 3, 0, {0.5f, 0, 0});
  expectNear(f.relative(0, 0), {0.5f, 0, 0}, "framed", 0);
  expectNear(f.relative(0, 2), {-7.5f, 6, -12}, "framed", 2);
  // A step the motion reports absolute leaves the points as they are.
  f.block()[1] = ZeVector3(9, 9, 9);
  f.unit.updatePointBlock(&f.e, f.p, uEffectEdit::kMoveAbsolute);
  expectNear(f.relative(0, 1), {9, 9, 9}, "kept", 1);
}

TEST(PathChain, OneSimulationStepPullsAPointBackToItsRestLength) {
  ZeVector3 pos[2] = {{0, 0, 0}, {2, 0, 0}};
  ZeVector3 vel[2] = {};
  const ZeVector3 none(0, 0, 0);
  EXPECT_NEAR(uEffectEdit::stepChainPoints(pos, vel, 2, 1.0f, 0.0f, 1.0f, none, none, 0.0f, false), 1.0f,
              1e-6f);
  expectNear(pos[1], {1, 0, 0}, "pulled", 1);
  expectNear(vel[1], {0, 0, 0}, "no stiffness, no velocity", 1);

  // A point exactly on its predecessor has no direction: it stays.
  ZeVector3 on[2] = {{3, 3, 3}, {3, 3, 3}};
  ZeVector3 still[2] = {};
  EXPECT_EQ(uEffectEdit::stepChainPoints(on, still, 2, 1.0f, 0.5f, 1.0f, none, none, 0.0f, false), 0.0f);
  expectNear(on[1], {3, 3, 3}, "on its predecessor", 1);
  EXPECT_FALSE(std::isnan(on[1].x));

  // Fewer than two points: no chain, no length.
  ZeVector3 one[1] = {{5, 0, 0}};
  EXPECT_EQ(uEffectEdit::stepChainPoints(one, still, 1, 1.0f, 1.0f, 1.0f, none, none, 0.0f, false), 0.0f);
  expectNear(one[0], {5, 0, 0}, "single", 0);
}

TEST(PathChain, AStraightChainIsBuiltAlongItsDirectionAndFollowsItsHead) {
  TrailFixture f(effectset::kPathChain, 4, 0);
  putPathField<f32>(f.param, uEffectEdit::kParamPathBlock + 0, 9.0f);  // step pair: 9 over 3 segments
  putPathField<f32>(f.param, uEffectEdit::kParamPathBlock + 8, 1.0f);  // damping
  f.setPos({10, 0, 0});
  const u32 before = f.e.mRandomCounter;
  f.unit.initPointBlock(&f.e, f.p, 0, nullptr);
  // Step, damping, stiffness, force, then a word for each angle.
  EXPECT_EQ(f.e.mRandomCounter - before, 7u);
  PathRecord path;
  std::memcpy(&path, reinterpret_cast<u8*>(f.block()) + 32u * 4, sizeof path);
  EXPECT_EQ(path.mCount, 4u);
  EXPECT_FLOAT_EQ(path.mStep, 3.0f);
  EXPECT_FLOAT_EQ(path.mTotalLength, 9.0f);
  EXPECT_EQ(path.mFlags, 0u);
  for (u32 b = 0; b < 2; ++b)
    for (u32 i = 0; i < 4; ++i) expectNear(f.relative(b, i), {0, 0, 3.0f * f32(i)}, "built", i);

  // The head moves 1 along X: the chain is kept relative to it, so the
  // other points trail behind, pulled back toward their rest length.
  f.step({11, 0, 0});
  f.unit.updatePointBlock(&f.e, f.p, 0);
  const u32 b = f.p->mBuffer & 1;
  expectNear(f.relative(b, 0), {0, 0, 0}, "head", 0);
  const ZeVector3 tail = f.relative(b, 1);
  EXPECT_LT(tail.x, 0.0f);
  EXPECT_NEAR(std::sqrt(tail.lengthSq()), 3.0f, 1e-4f);
  std::memcpy(&path, reinterpret_cast<u8*>(f.block()) + 32u * 4, sizeof path);
  EXPECT_FLOAT_EQ(path.mPrevHead[0], 11.0f);
}

TEST(PathChain, AStepKeyTakesThePlaceOfTheStepPairAndStepsTheLengthUnlessDrawnAtBirthOnly) {
  // The step track: 12 at frame 0, 24 at frame 10, over 3 segments.
  for (u8 spawnOnly : {0, 1}) {
    effectkit::TrackHead head;
    head.spawnOnly = spawnOnly;
    const std::vector<u8> table = effectkit::buildKeyTable(
        17, {{16, effectkit::buildKeyTrack(head, {{0, effectkit::keyF32(12.0f, 0.0f)},
                                                  {10, effectkit::keyF32(24.0f, 0.0f)}})}});
    TrailFixture f(effectset::kPathChain, 4, 0);
    f.e.mpKeyTableA = table.data();
    f.e.mKeyGood = 1u << 16;
    putPathField<f32>(f.param, uEffectEdit::kParamPathBlock + 0, 99.0f);  // the step pair, not read
    putPathField<f32>(f.param, uEffectEdit::kParamPathBlock + 8, 1.0f);
    const u32 before = f.e.mRandomCounter;
    f.unit.initPointBlock(&f.e, f.p, 0, nullptr);
    // The key's one draw in place of the pair's: still seven words.
    EXPECT_EQ(f.e.mRandomCounter - before, 7u) << int(spawnOnly);
    PathRecord path;
    std::memcpy(&path, reinterpret_cast<u8*>(f.block()) + 32u * 4, sizeof path);
    EXPECT_FLOAT_EQ(path.mStep, 4.0f) << int(spawnOnly);
    EXPECT_EQ(path.mFlags & PathRecord::kStepKey, spawnOnly ? 0u : u32(PathRecord::kStepKey));

    // Ten frames on, a stepped length follows the key; one drawn at birth
    // keeps its first step.
    f.p->mAge = 10;
    f.step({0, 0, 0});
    f.unit.updatePointBlock(&f.e, f.p, 0);
    std::memcpy(&path, reinterpret_cast<u8*>(f.block()) + 32u * 4, sizeof path);
    EXPECT_FLOAT_EQ(path.mStep, spawnOnly ? 4.0f : 8.0f);
  }
}

TEST(PathChain, ACurvedChainTurnsFromItsFirstDirectionToItsSecond) {
  TrailFixture f(effectset::kPathChain, 4, 0);
  const u32 at = uEffectEdit::kParamPathBlock;
  putPathField<f32>(f.param, at + 0, 3.0f);       // step 1
  putPathField<f32>(f.param, at + 48, 0.5f);      // curve: a linear ramp
  f.param[at + 56] = 1;                           // curved
  putPathField<s16>(f.param, at + 64 + 4, 1024);  // angle B: a quarter turn about Y
  f.setPos({0, 0, 0});
  f.unit.initPointBlock(&f.e, f.p, 0, nullptr);
  PathRecord path;
  std::memcpy(&path, reinterpret_cast<u8*>(f.block()) + 32u * 4, sizeof path);
  EXPECT_EQ(path.mFlags, PathRecord::kCurved);
  ZeVector3 d2;
  const ZeVector3 ahead(0, 0, 1);
  uEffectEdit::eulerDirection(ZeVector3(path.mAnglesB[0], path.mAnglesB[1], path.mAnglesB[2]), &d2,
                              f.param.data() + at + 64, 0, ahead, &ahead);
  ASSERT_GT(std::fabs(d2.x), 0.99f);
  // The blended directions are shorter than one: the settling steps pull
  // each segment out to the rest length, which keeps the turn from the
  // first direction at the head to the second at the end.
  auto segment = [&](u32 i) { return f.relative(0, i) - f.relative(0, i - 1); };
  auto dot = [](const ZeVector3& a, const ZeVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  for (u32 i = 1; i < 4; ++i) EXPECT_NEAR(std::sqrt(segment(i).lengthSq()), 1.0f, 1e-3f) << "segment " << i;
  EXPECT_GT(dot(segment(1), ahead), dot(segment(1), d2));
  EXPECT_GT(dot(segment(3), d2), dot(segment(3), ahead));
  EXPECT_NEAR(path.mTotalLength, 3.0f, 1e-3f);
}

TEST(PathChain, TheElementPathKeepsTwoPositionSetsByStepParity) {
  TrailFixture f(effectset::kBillboard, 1, 0);
  std::vector<u8> relation(128, 0);
  relation[29] = 3;
  putPathField<f32>(relation, uEffectEdit::kRelationPathBlock + 0, 4.0f);  // step 2
  putPathField<f32>(relation, uEffectEdit::kRelationPathBlock + 8, 1.0f);
  f.e.mpRelationParam = relation.data();
  std::vector<ZeVector3> buffer(5 + 3 * 3);
  f.e.mpRelationBuffer = reinterpret_cast<u8*>(buffer.data());
  f.unit.buildPointPath(&f.e);
  PathRecord path;
  std::memcpy(&path, buffer.data(), sizeof path);
  EXPECT_EQ(path.mFlags, PathRecord::kTwoSets);
  EXPECT_FLOAT_EQ(path.mTotalLength, 4.0f);
  ZeVector3* set0 = buffer.data() + 5 + 3;
  ZeVector3* set1 = set0 + 3;
  for (u32 i = 0; i < 3; ++i) {
    expectNear(set0[i], {0, 0, 2.0f * f32(i)}, "set 0", i);
    expectNear(set1[i], set0[i], "set 1", i);
  }
  // An odd step: set 1 takes set 0 and moves with the head; set 0 stays.
  f.e.mMode |= ElementWork::kModeParity;
  f.e.mOrigin[0] = 1.0f;
  f.unit.refreshPointPath(&f.e);
  for (u32 i = 0; i < 3; ++i) expectNear(set0[i], {0, 0, 2.0f * f32(i)}, "set 0 kept", i);
  EXPECT_LT(set1[1].x, 0.0f);
  expectNear(set1[0], {0, 0, 0}, "head", 0);
}

}  // namespace
