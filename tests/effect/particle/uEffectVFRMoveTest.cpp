// The move data a particle is born with: the thrown kinds' velocity and its
// direction, the path kinds' start on a closed, open and axis path, the
// tangent as direction, the curve path without a curve, and the static
// kind's weighted direction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "tests/effect/particle/BirthRig.h"
#include "tests/effect/particle/StripFiles.h"
#include "tools/effect/EffectKit.h"

namespace effectmovetest {

using effecttest::BirthRig;
using effecttest::getAt;
using effecttest::putAt;
using BF = uEffectVFR::BirthField;

// Motion record places: axis word, angles, speed, angle curve, run-on word,
// start distance, path word (kind 6: the length factor), samples.
constexpr u32 kAxisWord = 4, kSpeed = 40, kAngleCurve = 56, kRunOn = 64, kStart = 80, kPathWord = 120,
              kSamples = 124;
// Motion block places.
constexpr u32 kVelocity = 64, kDistance = 56;

// Copies 12 bytes out, so the offset need not be aligned for a vector and the bytes are not read
// through a cast pointer.
ZeVector3 vectorAt(const u8* p, u32 offset) {
  f32 v[3];
  std::memcpy(v, p + offset, 12);
  return ZeVector3(v[0], v[1], v[2]);
}

// Runs initMotion with a fresh position block and drops it. The direction goes in and comes out
// changed, so a test that births twice must set it again where the flags make it count. Tests that
// need the block call initMotion themselves.
u32 birth(BirthRig& rig, uEffectVFR::ParticleHeader* p, ZeVector3& direction, ZeVector3& world, u32 flags) {
  uEffectVFR::StripState block;
  return rig.mUnit.initMotion(rig.mGroup, rig.bytes(p), direction, block, world, flags);
}

TEST(EffectMoveData, BallisticVelocityFromTheBaseAxisScaledAndTurned) {
  BirthRig rig;
  rig.mGroup.mMotionKind = 1;
  rig.mGroup.mScale = ZeVector3(1, 1, 2);
  putAt<u32>(rig.mMotion, kAxisWord, 4u << 8);
  putAt<f32>(rig.mMotion, kSpeed, 3.0f);
  auto* p = rig.take();
  ZeVector3 d(0, 0, 0), w(0, 0, 0);
  EXPECT_EQ(birth(rig, p, d, w, 0), 0x180u);
  // Axis code 4 comes out as +z. The scale 2 applies to the axis and the speed 3 on top, giving 6,
  // while the direction handed back holds the scaled axis without the speed.
  EXPECT_EQ(vectorAt(rig.motion(p), kVelocity), ZeVector3(0, 0, 6));
  EXPECT_EQ(d, ZeVector3(0, 0, 2));

  // A quarter turn about y takes +z to +x.
  rig.mGroup.mMatrix.m[0] = ZeVector4(0, 0, -1, 0);
  rig.mGroup.mMatrix.m[2] = ZeVector4(1, 0, 0, 0);
  // Back to 1, so the second birth shows the turn alone. The rows of the matrix are the images of
  // the axes, so +z becomes row 2, which is +x, at speed 3.
  rig.mGroup.mScale = ZeVector3(1, 1, 1);
  birth(rig, p, d, w, 0);
  EXPECT_EQ(vectorAt(rig.motion(p), kVelocity), ZeVector3(3, 0, 0));
}

TEST(EffectMoveData, AngleCurveLeavesTheSpawnDirectionOut) {
  BirthRig rig;
  rig.mGroup.mMotionKind = 1;
  putAt<u32>(rig.mMotion, kAxisWord, 4u << 8);
  putAt<f32>(rig.mMotion, kSpeed, 1.0f);
  // The blend would take the direction whole.
  putAt<f32>(rig.mGenerator, BF::kDirectionWeight, 1.0f);
  auto* p = rig.take();
  ZeVector3 d(1, 0, 0), w;
  birth(rig, p, d, w, 0x80);
  EXPECT_EQ(vectorAt(rig.motion(p), kVelocity), ZeVector3(1, 0, 0)) << "without a curve: the direction";

  // One key with zero angles turns nothing, so the velocity stays on the base axis. What matters
  // is that a curve is there at all: that alone leaves the direction out.
  const std::vector<u8> curve = effectkit::buildAngleCurve({{0, {0, 0, 0}, {0, 0, 0}}}, 0, false);
  std::memcpy(rig.mMotion.data() + 256, curve.data(), curve.size());
  putAt<u16>(rig.mMotion, kAngleCurve, 256);
  // Set again because the first birth wrote to it. Otherwise the check might pass on a changed
  // input.
  d = ZeVector3(1, 0, 0);
  birth(rig, p, d, w, 0x80);
  EXPECT_EQ(vectorAt(rig.motion(p), kVelocity), ZeVector3(0, 0, 1)) << "with one: the base axis";
}

// A move strip of one path with points (0, 0, 0), (4, 0, 0), (12, 0, 0)
// and its length table, one sample a segment.
struct PathRig : BirthRig {
  rEffectStrip mStrip;
  EffectList::EntryResources mResources;
  // Running lengths of the segments 4 and 8 and of the closing one, 12 long. The group points into
  // this array, so a rig must not be copied or moved.
  f32 mTable[3] = {4, 12, 24};
  explicit PathRig(bool closed) {
    EXPECT_TRUE(effecttest::loadBytes(mStrip, effecttest::stripFile({{{{0, 0, 0}, {4, 0, 0}, {12, 0, 0}}, {}}})));
    mResources.mpMoveStrip = &mStrip;
    mGroup.mpResources = &mResources;
    mGroup.mpExtra = reinterpret_cast<u8*>(mTable);
    mGroup.mExtraSize = sizeof mTable;
    mGroup.mPathExtent = ZeVector3(1, 1, 1);
    mGroup.mMotionKind = 3;
    putAt<u32>(mMotion, kPathWord, 1u | (closed ? 0x800u : 0u));
    putAt<u16>(mMotion, kSamples, 1);
    // An open path ends at 12, so the entry of the closing segment is cleared.
    if (!closed) mTable[1] = 12, mTable[2] = 0;
  }
  // The strip belongs to the rig, not to the resources, so the pointer is removed before the
  // members are destroyed.
  ~PathRig() { mResources.mpMoveStrip = nullptr; }
};

TEST(EffectMoveData, ResourcePathStartsAtItsWrappedOrClampedDistance) {
  // Closed paths wrap: 30 - 24 = 6, and -5 + 24 = 19, which is 7 into the closing segment, so x =
  // 12 - 7 = 5. A start of -24 gives 24 and not 0, though both are the same point. Open paths
  // store the distance as it is and clamp only the position; 0x400 comes back past the end but not
  // before the start.
  const struct {
    bool mClosed;
    f32 mStart, mDistance;
    f32 mX;
    u32 mResult;
  } cases[] = {
      // Closed: 3 segments, length 24 (the closing one 12 long).
      {true, 30.0f, 6.0f, 6.0f, 0},
      {true, -5.0f, 19.0f, 5.0f, 0},
      {true, -24.0f, 24.0f, 0.0f, 0},
      // Open: 2 segments, length 12.
      {false, 15.0f, 15.0f, 12.0f, 0x400},
      {false, 2.0f, 2.0f, 2.0f, 0},
      {false, -1.0f, -1.0f, 0.0f, 0},
  };
  for (const auto& c : cases) {
    PathRig rig(c.mClosed);
    if (!c.mClosed) rig.mGroup.mExtraSize = 8;
    putAt<f32>(rig.mMotion, kStart, c.mStart);
    auto* p = rig.take();
    ZeVector3 d, w;
    EXPECT_EQ(birth(rig, p, d, w, 0), c.mResult) << c.mStart;
    EXPECT_FLOAT_EQ(getAt<f32>(rig.motion(p), kDistance), c.mDistance) << c.mStart;
    EXPECT_NEAR(w.x, c.mX, 1e-5f) << c.mStart;
  }
}

TEST(EffectMoveData, AxisPathClampsUnlessItRunsOn) {
  for (const bool runOn : {false, true}) {
    BirthRig rig;
    rig.mGroup.mMotionKind = 6;
    // The path is this length times the factor 2, so it ends at 8 and the start of 10 lies past
    // it. 0x400 is returned whether or not the particle runs on, so it reports the passed end and
    // not the clamping.
    rig.mGroup.mPathLength = 4.0f;
    putAt<f32>(rig.mMotion, kPathWord, 2.0f);
    putAt<u32>(rig.mMotion, kAxisWord, 2u << 8);
    putAt<f32>(rig.mMotion, kStart, 10.0f);
    if (runOn) putAt<u16>(rig.mMotion, kRunOn, 0x101);
    auto* p = rig.take();
    ZeVector3 d, w;
    EXPECT_EQ(birth(rig, p, d, w, 0), 0x400u);
    EXPECT_EQ(getAt<f32>(rig.motion(p), kDistance), runOn ? 10.0f : 8.0f);
    EXPECT_EQ(w, ZeVector3(0, runOn ? 10.0f : 8.0f, 0));
  }
}

TEST(EffectMoveData, PathTangentBecomesTheDirection) {
  {
    BirthRig rig;
    rig.mGroup.mMotionKind = 6;
    // Long enough that the start of 3 is not clamped, which leaves the tangent as the only thing
    // tested.
    rig.mGroup.mPathLength = 100.0f;
    putAt<f32>(rig.mMotion, kPathWord, 1.0f);
    putAt<u32>(rig.mMotion, kAxisWord, 1u << 8);  // -x
    putAt<f32>(rig.mMotion, kSpeed, 0.5f);
    putAt<f32>(rig.mMotion, kStart, 3.0f);
    auto* p = rig.take();
    ZeVector3 d, w;
    EXPECT_EQ(birth(rig, p, d, w, 0x10000), 0x180u);
    EXPECT_EQ(d, ZeVector3(-1, 0, 0));
    EXPECT_EQ(w, ZeVector3(-3, 0, 0));
    EXPECT_EQ(getAt<f32>(rig.motion(p), kDistance), 3.0f) << "the distance restored";
  }
  PathRig rig(false);
  putAt<f32>(rig.mMotion, kSpeed, 1.0f);
  putAt<f32>(rig.mMotion, kStart, 5.0f);
  auto* p = rig.take();
  ZeVector3 d, w;
  // The resource path adds 0x10000 to the 0x180 that the axis path returned. Distance 5 lies in
  // the second segment, from 4 to 12, so the tangent is +x.
  EXPECT_EQ(birth(rig, p, d, w, 0x10000), 0x10180u);
  EXPECT_NEAR(d.x, 1.0f, 1e-6f);
  EXPECT_NEAR(w.x, 5.0f, 1e-5f);
}

TEST(EffectMoveData, CurvePathWithoutACurveStandsAtTheSpawnPoint) {
  BirthRig rig;
  rig.mGroup.mMotionKind = 5;
  rig.mGroup.mMatrix.m[3] = ZeVector4(1, 1, 1, 1);
  rig.mGroup.mScale = ZeVector3(2, 2, 2);
  uEffectVFR::StripState block;
  block.mOffset = ZeVector3(1, 2, 3);
  auto* p = rig.take();
  ZeVector3 d, w;
  EXPECT_EQ(rig.mUnit.initMotion(rig.mGroup, rig.bytes(p), d, block, w, 0), 0u);
  // The offset is scaled and then moved by the matrix: 2 x (1, 2, 3) + (1, 1, 1) = (3, 5, 7).
  EXPECT_EQ(w, ZeVector3(3, 5, 7));
}

TEST(EffectMoveData, StaticDirectionIsWeightedAndANegativeWeightTurnsItRound) {
  // The three weights cover the two signs and zero. The direction handed back keeps its length
  // times the weight, so 3 becomes 6 or -3, while the block stores a unit vector. For weight 0 it
  // stores zeros, so the normalizing must not divide by the length.
  for (const f32 weight : {2.0f, -1.0f, 0.0f}) {
    BirthRig rig;
    putAt<f32>(rig.mGenerator, BF::kDirectionWeight, weight);
    uEffectVFR::StripState block;
    block.mOffset = ZeVector3(5, 6, 7);
    auto* p = rig.take();
    ZeVector3 d(0, 3, 0), w;
    rig.mUnit.initMotion(rig.mGroup, rig.bytes(p), d, block, w, 0x80);
    EXPECT_EQ(d, ZeVector3(0, 3 * weight, 0));
    EXPECT_EQ(vectorAt(rig.motion(p), 48), ZeVector3(0, weight > 0 ? 1.0f : weight < 0 ? -1.0f : 0.0f, 0)) << weight;
    EXPECT_EQ(getAt<u32>(rig.motion(p), 60), 0x80u);
    EXPECT_EQ(vectorAt(rig.motion(p), 16), ZeVector3(5, 6, 7)) << "the position block";
  }
  BirthRig rig;
  auto* p = rig.take();
  ZeVector3 d(0, 3, 0), w;
  uEffectVFR::StripState block;
  // Drawing a weight would advance the group's counter and shift the random values drawn after it.
  // Without flag 0x80 there is nothing to weight, so the counter must stand still.
  const u32 before = rig.mGroup.mRandomCounter;
  rig.mUnit.initMotion(rig.mGroup, rig.bytes(p), d, block, w, 0);
  EXPECT_EQ(rig.mGroup.mRandomCounter, before) << "no direction: no weight drawn";
  EXPECT_EQ(getAt<u32>(rig.motion(p), 60), 0u);
}

}  // namespace effectmovetest
