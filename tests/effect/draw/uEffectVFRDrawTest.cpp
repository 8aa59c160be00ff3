// The effect unit's draw and the steps its routines share: the routine of
// each draw type, the visibility test (pass bits, particles, culling groups,
// the frustum sphere), the group key and its material record, the level of
// detail, pattern frames, gradient weights and the axis lock; then the draw
// helpers (texture coordinates, key states, the distance fade) and the quad
// and chain types recorded end to end.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/ZeMath.h"
#include "effect/QuadParam.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace {

using drawtest::Bench;
using drawtest::Command;
using Group = uEffectVFR::Group;
using U = uEffectVFR;
using SpriteRecord = uEffectVFR::SpriteParticle;

// Copies the value's bytes to offset `at`, which needs no alignment. The vector must already reach
// at + sizeof(T), since nothing here grows it. Callers name T because it sets the width: put<u16>
// with 33000 writes two bytes, where a deduced int would write four.
template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// A unit that counts its type-30 hooks.
class CountingUnit : public uEffectVFR {
public:
  // The two hooks count instead of drawing, so a test can tell which one drawGroup chose for type
  // 30, a type for which getDrawRoutine returns null.
  void drawCustomType(cTrans*, Group&) override { ++mPlain; }
  void drawCustomTypeLerp(cTrans*, Group&) override { ++mLerp; }
  u32 mPlain = 0, mLerp = 0;
};

// One group of sprites on a pool, its particle and generator blocks, an
// animation of one 16 x 32 cell at (48, 16), the pass at the origin looking
// down -z with every frustum plane passing.
class EffectDraw : public ::testing::Test {
protected:
  void SetUp() override {
    // The block must have room for the fade record that later tests copy to offset 448, so
    // FadeField::kSize may be at most 64.
    mParticle.assign(512, 0);
    mGenerator.assign(U::GeneratorField::kSize, 0);
    // A failed assertion here ends SetUp and keeps the test body from running, so nothing is
    // written through a missing buffer.
    ASSERT_TRUE(mAnim.allocData(64));
    u8* a = const_cast<u8*>(mAnim.getData());
    const u32 frameOffset = 32;
    const u16 frames = 1;
    const s16 cell[4] = {48, 16, 16, 32};
    // The animation data is laid out by hand: the frame table's offset, 32, in bytes 0 to 3, the
    // frame count in bytes 4 and 5, and the cell's four s16 at byte 32.
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cell, 8);
    mResources.mpAnimOrModel = &mAnim;
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mParticle.data();
    mGroup->mParticleRoom = u32(mParticle.size());
    mGroup->mpGenerator = mGenerator.data();
    mGroup->mGeneratorRoom = u32(mGenerator.size());
    mGroup->mpResources = &mResources;
    mGroup->mFlags = 1;  // drawn in ordinary passes
    mGroup->mBlendKind = 8;
    // The stride and capacity given here must match mPool, which is sized as kCapacity records of
    // SpriteRecord.
    U::initGroup(*mGroup, mPool.data(), sizeof(SpriteRecord), kCapacity);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    pass().mPassFlags = cTrans::kPassOrdinary;
    // A plane of (0, 0, 0, 1) gives 1 for whatever point is put in it, so no group falls outside.
    // A test of the frustum replaces one plane and leaves the other planes passing.
    for (ZeVector4& p : pass().mPlane) p = ZeVector4(0, 0, 0, 1);
    // Culling group 8 still draws at a distance of 1e6 in the visibility test, so distance culling
    // stays out of the way unless a test picks another group.
    mUnit.setCullingGroup(8);
  }
  void TearDown() override {
    mResources.mpAnimOrModel = nullptr;  // not the list's reference
  }
  cTrans::PassState& pass() { return *mBench.trans().mpState; }
  // A live sprite drawn at p in both key states, colour c, scale 1.
  SpriteRecord& sprite(const ZeVector3& p, u32 colour = 0xFF804020u) {
    // Each call takes one record from the group's pool, so a test may take at most kCapacity. The
    // reference points into mPool, and changes made through it show in the next draw.
    auto& s = *static_cast<SpriteRecord*>(U::takeParticle(*mGroup));
    // Both key states get the same values, so the picture does not depend on which slot is drawn
    // or on the interpolation rate. Tests of the blend then change one slot.
    for (u32 k = 0; k < 2; ++k) {
      s.mPos[k] = p;
      s.mColour[k] = colour;
      s.mKey[k].mSize = 1.0f;
    }
    s.mCounter.mCount = 1;
    return s;
  }

  static constexpr u32 kCapacity = 16;
  Bench mBench;
  // Declared before mUnit, so it is constructed before the unit and destroyed after it.
  sEffectVFR mEffects;
  CountingUnit mUnit;
  Group* mGroup = nullptr;
  std::vector<u8> mParticle, mGenerator;
  // Raw, zeroed storage for the records, aligned to 16. The group keeps working in it after
  // initGroup, so it has to live as long as the group is used.
  alignas(16) std::array<u8, sizeof(SpriteRecord) * kCapacity> mPool{};
  rEffectAnim mAnim;
  EffectList::EntryResources mResources;
};

TEST_F(EffectDraw, EachDrawTypeHasItsRoutineAndTheFractionPicksTheInterpolatingOne) {
  // Both forms are asked for each type, and 200 shows that a number far above the known types
  // yields null as well.
  for (u32 type : {9u, 10u, 11u, 17u, 30u, 31u, 200u})
    for (bool lerp : {false, true}) EXPECT_EQ(U::getDrawRoutine(type, lerp), nullptr) << type;
  EXPECT_EQ(U::getDrawRoutine(0, false), &U::drawType0);
  EXPECT_EQ(U::getDrawRoutine(0, true), &U::drawType0Lerp);
  EXPECT_EQ(U::getDrawRoutine(19, true), &U::drawType19Lerp);
  mGroup->mDrawType = 30;
  // A negative fade asks for the standard drawing. The fade tests below use -1 in the same way to
  // get their reference frame.
  mUnit.drawGroup(&mBench.trans(), *mGroup, -1.0f, nullptr);
  // The bit stays set for both calls that follow. Expecting one plain and two interpolating calls
  // gives unequal counts, so swapped hooks would fail the test.
  mUnit.mControl |= U::kStatusFraction;
  mUnit.drawGroup(&mBench.trans(), *mGroup, -1.0f, nullptr);
  mUnit.drawGroup(&mBench.trans(), *mGroup, -1.0f, nullptr);
  EXPECT_EQ(mUnit.mPlain, 1u);
  EXPECT_EQ(mUnit.mLerp, 2u) << "slot 54 exactly while a fraction is pending";
}

TEST_F(EffectDraw, AGroupIsDrawnInItsPassesWithParticlesInsideItsCullingDistanceAndTheView) {
  const cTrans* t = &mBench.trans();
  // From here on each step changes one condition and puts it back before the next, so that a false
  // result has a single cause. Keep that order when adding a case.
  EXPECT_FALSE(mUnit.isGroupVisible(t, *mGroup)) << "no particles";
  sprite(ZeVector3(0, 0, -100));
  EXPECT_TRUE(mUnit.isGroupVisible(t, *mGroup));
  pass().mPassFlags = cTrans::kPassReflection;
  EXPECT_FALSE(mUnit.isGroupVisible(t, *mGroup)) << "not in this pass";
  pass().mPassFlags = cTrans::kPassOrdinary;
  mGroup->mState &= ~Group::kDrawn;
  EXPECT_FALSE(mUnit.isGroupVisible(t, *mGroup));
  mGroup->mState |= Group::kDrawn;
  // Culling group 3 at 5,000 (the eye is at the origin).
  mEffects.setCullDist(5000.0f, 3);
  // The limit is inclusive: a group at exactly 5,000 is drawn and one at 5,001 is not. Group 8 at
  // 1e6 shows that the limit set for group 3 does not reach the others.
  const struct {
    u32 group;
    f32 distance;
    bool drawn;
  } culls[] = {{3, 5000, true}, {3, 5001, false}, {8, 1e6f, true}};
  for (const auto& c : culls) {
    mUnit.setCullingGroup(c.group);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -c.distance, 1);
    EXPECT_EQ(mUnit.isGroupVisible(t, *mGroup), c.drawn) << c.group << " at " << c.distance;
  }
  mUnit.setCullingGroup(8);
  // The sphere test: inside the plane x >= 0 down to minus the radius 50.
  put<u32>(mGenerator, U::GeneratorField::kOptions, U::GeneratorField::kBoundSphere);
  put<f32>(mGenerator, U::GeneratorField::kRadius, 50.0f);
  // With this plane a point's signed distance is its x. An emitter at -50 lies at exactly minus
  // the radius and passes; at -50.5 it fails.
  pass().mPlane[0] = ZeVector4(1, 0, 0, 0);
  mGroup->mMatrix.m[3] = ZeVector4(-50, 0, -100, 1);
  EXPECT_TRUE(mUnit.isGroupVisible(t, *mGroup)) << "touching from outside by its radius";
  mGroup->mMatrix.m[3] = ZeVector4(-50.5f, 0, -100, 1);
  EXPECT_FALSE(mUnit.isGroupVisible(t, *mGroup));
  // The box test: a box reaching from -60 to -40 in x around the emitter at 0 is out; from -60 to +1 in.
  put<u32>(mGenerator, U::GeneratorField::kOptions, U::GeneratorField::kBoundBox);
  // The emitter returns to x = 0, where the sphere of radius 50 would pass, so the false result
  // comes from the box. Its largest x is -40, still behind the plane x >= 0; raising the maximum
  // to 1 brings part of it inside.
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
  put<f32>(mGenerator, U::GeneratorField::kBoxMin, -60.0f);
  put<f32>(mGenerator, U::GeneratorField::kBoxMax, -40.0f);
  EXPECT_FALSE(mUnit.isGroupVisible(t, *mGroup));
  put<f32>(mGenerator, U::GeneratorField::kBoxMax, 1.0f);
  EXPECT_TRUE(mUnit.isGroupVisible(t, *mGroup));
}

// The depth is the distance down -z, truncated toward zero: 120.5 gives 120, and 2.5 behind the
// camera gives -2, not -3. A computed key stops at 32766, one below the 32767 of phase 7. Flag 0x2
// takes the stored key, flag 0x1 wins over 0x2 with 0x8000, and phase 7 wins over 0x2.
TEST_F(EffectDraw, GroupKeysAreComputedFixedClampedOrOfTheSortClass) {
  struct Case {
    const char* name;
    u32 flags;
    f32 z;
    u32 phase;
    // Wider than 16 signed bits, because the fixed key 33000 and the per-primitive key 0x8000 both
    // lie above 32767.
    s32 key;
  } cases[] = {
      {"computed", 0, -120.5f, 8, 120},
      {"computed far", 0, -50000, 8, 32766},
      {"behind", 0, 2.5f, 8, -2},
      {"behind, held at 0", 0x40, 2.5f, 8, 0},
      {"fixed", 0x2, -100, 8, 33000},
      {"per primitive", 0x1 | 0x2, -100, 8, 0x8000},
      {"sort class 7", 0x2, -100, 7, 32767},
  };
  // The fixed key is a u16 at offset 16 of the particle block. 33000 would come out negative if it
  // were read as signed.
  put<u16>(mParticle, 16, 33000);
  for (const Case& c : cases) {
    // The phase belongs to the recording, so each case starts a new one before its key is
    // computed.
    mBench.begin(c.phase);
    put<u32>(mParticle, 4, c.flags);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, c.z, 1);
    EXPECT_EQ(mUnit.calcGroupDepthKey(*mGroup, &mBench.trans(), mBench.batch()), c.key) << c.name;
  }
  // The block's bit 31 measures a point moved along the camera's Z axis
  // (+z here) by minus the depth shift.
  mBench.begin();
  put<u32>(mParticle, 4, 0x80000000u);
  // A shift of 30 moves the measured point from z = -100 to z = -130, which gives the key 130.
  put<f32>(mParticle, 20, 30.0f);
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
  EXPECT_EQ(mUnit.calcGroupDepthKey(*mGroup, &mBench.trans(), mBench.batch()), 130);
  // A material word leaves the material record: the emitter and the word.
  mGroup->mTextureRef = 0x55;
  // Called for what it leaves in the batch state; the returned key is not needed. Bit 31 is still
  // set, yet the record holds z = -100, so the depth shift affects the key and not the recorded
  // position.
  mUnit.calcGroupDepthKey(*mGroup, &mBench.trans(), mBench.batch());
  const sPrim::LightPoint* light = mBench.batch()->mState.mpLight;
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->mPos[2], -100.0f);
  EXPECT_EQ(light->mLightMask, 0x55u);
}

TEST_F(EffectDraw, LevelOfDetailThinsByDistanceAndPoolIndex) {
  // Only the band of type 0 is set. Below 1,000 the mask is 0, from exactly 1,000 it is 1, and
  // beyond 2,000 it is 3.
  mEffects.mBand[0] = {1000.0f, 2000.0f};
  const struct {
    u8 type;
    f32 distance;
    u32 mask;
  } cases[] = {{0, 999, 0}, {0, 1000, 1}, {0, 2500, 3}, {6, 2500, 0}, {9, 2500, 0}, {15, 2500, 0}};
  for (const auto& c : cases) {
    // Byte 115 of the generator block holds the type whose level of detail applies.
    mGenerator[115] = c.type;
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -c.distance, 1);
    EXPECT_EQ(U::calcLodSkipMask(*mGroup, &mBench.trans()), c.mask) << u32(c.type) << " at " << c.distance;
  }
  // Beyond the far limit of type 0 pool indices 0, 4, 8 ... are drawn.
  mGenerator[115] = 0;
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -2500, 1);
  // Mask 3 skips a sprite whose pool index has either of its two low bits set. Of the indices 0 to
  // 8 that leaves 0, 4 and 8, hence three commands; mask 1 would have left five.
  for (u32 i = 0; i < 9; ++i) sprite(ZeVector3(0, 0, -2500));
  mUnit.draw(&mBench.trans());
  EXPECT_EQ(mBench.commands().size(), 3u);
}

TEST_F(EffectDraw, PatternFramesBlendTheirStatesAcrossAWrap) {
  // In these cases bit 0x1 lets the pattern run, 0x2 loops it and 0x4 runs it downward. With 0x1
  // clear or 0x2000 set, the drawn frame is returned without a blend.
  const struct {
    u32 flags, count, last;
    // The blend goes from drawn to written by t. On an upward wrap from 3.5 to 0.5 the target
    // counts as 4.5, so halfway is 4.0, which is frame 0. Equal values skip the rounding: 3.7
    // stays frame 3, where rounding would reach 4 and loop to 0.
    f32 written, drawn, t;
    u32 frame;
  } cases[] = {
      {0x3, 4, 3, 3.7f, 3.7f, 0.5f, 3},  // equal values truncate
      {0x3, 4, 3, 3.0f, 2.0f, 0.6f, 3},  // 2.6 rounds up
      {0x3, 4, 3, 3.0f, 2.0f, 0.4f, 2},
      {0x3, 4, 3, 0.5f, 3.5f, 0.5f, 0},  // wrapped upward: 4.0 is 0
      {0x7, 4, 3, 3.5f, 0.5f, 0.5f, 0},  // wrapped downward: -0.25 + 0.25
      {0x1, 4, 3, 3.5f, 3.2f, 0.9f, 3},  // past the last frame without a loop
      {0x3, 4, 3, 3.45f, 3.4f, 1.0f, 3},
      {0x3, 4, 3, 3.9f, 3.4f, 1.0f, 0},  // rounding past the last frame loops to 0
      {0x2, 4, 3, 3.0f, 2.0f, 0.9f, 2},  // not running
      {0x2003, 4, 3, 3.0f, 2.0f, 0.9f, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U::calcPatternFrame(c.flags, c.count, c.last, c.written, c.drawn, c.t), c.frame)
        << c.flags << " " << c.written << " " << c.drawn << " " << c.t;
}

TEST_F(EffectDraw, GradientWeightsByRampKindKneeAndShaping) {
  // Kind 1 rises evenly, kind 2 rises to the knee and falls again, kind 3 stays at 0 until the
  // knee and then rises, kind 4 rises to the knee and stays at 1, and kind 0 gives 0 throughout.
  // For kind 3 with n = 4 and knee 1, point 2 gets (2 - 1) / (4 - 1) = 1/3.
  const struct {
    u32 kind, n, knee;
    // Needs n + 1 entries, because the loop checks both end points.
    std::vector<f32> weights;
  } ramps[] = {
      {1, 5, 0, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}},
      {3, 4, 1, {0, 0, 1.0f / 3, 2.0f / 3, 1}},
      {2, 4, 2, {0, 0.5f, 1, 0.5f, 0}},
      {2, 4, 0, {0, 0.75f, 0.5f, 0.25f, 0}},  // i = 0 is tested before the knee
      {4, 4, 2, {0, 0.5f, 1, 1, 1}},
      {0, 4, 2, {0, 0, 0, 0, 0}},
  };
  for (const auto& r : ramps)
    for (u32 i = 0; i <= r.n; ++i)
      EXPECT_NEAR(U::calcGradientWeight(i, r.n, 0, r.kind, r.knee), r.weights[i], 1e-6f) << r.kind << " " << i;
  // The third argument picks the shaping, applied to the ramp's 2/4 = 0.5. Shape 1 lifts it to
  // 0.70711, shape 2 lowers it to 0.29289 and shape 3 leaves it at 0.5. The unknown shape 9 gives
  // 0 instead of the unshaped weight.
  EXPECT_NEAR(U::calcGradientWeight(2, 4, 1, 1, 0), 0.70711f, 1e-4f) << "a quarter sine of 0.5";
  EXPECT_NEAR(U::calcGradientWeight(2, 4, 2, 1, 0), 1.0f - 0.70711f, 1e-4f);
  EXPECT_NEAR(U::calcGradientWeight(2, 4, 3, 1, 0), 0.5f, 1e-4f);
  EXPECT_EQ(U::calcGradientWeight(4, 4, 1, 1, 0), 1.0f) << "the last point is not shaped";
  EXPECT_EQ(U::calcGradientWeight(2, 4, 9, 1, 0), 0.0f);
}

TEST_F(EffectDraw, TheAxisLockKeepsRowsOrthonormalAndRowThree) {
  ZeMatrix m;
  // The matrix starts 0.3 radians about Z, so its Y row is off the world axis. The 0.5 in each w
  // lets the check on row 1 show that the lock clears it.
  const f32 c = std::cos(0.3f), s = std::sin(0.3f);
  m.m[0] = ZeVector4(c, s, 0, 0.5f);
  m.m[1] = ZeVector4(-s, c, 0, 0.5f);
  m.m[2] = ZeVector4(0, 0, 1, 0.5f);
  m.m[3] = ZeVector4(7, 8, 9, 1);
  // Mode 3 puts world Y in row 1, and the other two axes must be rebuilt around it. The
  // translation in row 3 has to survive.
  U::lockMatrixAxis(3, &m);
  EXPECT_EQ(m.m[1], ZeVector4(0, 1, 0, 0));
  EXPECT_EQ(m.m[3], ZeVector4(7, 8, 9, 1));
  for (u32 a = 0; a < 3; ++a)
    for (u32 b = 0; b < 3; ++b) {
      // Checks each pair of axis rows: 1 for a row with itself, 0 for two different rows.
      const f32 dot = m.m[a].x * m.m[b].x + m.m[a].y * m.m[b].y + m.m[a].z * m.m[b].z;
      EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f) << a << " " << b;
    }
  ZeMatrix kept = m;
  U::lockMatrixAxis(1, &m);
  EXPECT_EQ(std::memcmp(&m, &kept, sizeof m), 0) << "other modes change nothing";
}

// ---- The helpers

TEST(EffectDrawHelpers, QuadAndStripTextureCoordinates) {
  // x, y, width and height in texels. With scales 1/128 and 1/64, u runs from 32/128 = 0.25 to
  // 64/128 = 0.5 and v from 16/64 to 32/64. These values are exact in floating point, so the
  // checks can use equality.
  const s16 rect[4] = {32, 16, 32, 16};
  f32 uv[4][2];
  EXPECT_FALSE(U::writeQuadTexCoords(rect, uv, 0, 1.0f / 128, 1.0f / 64));
  const f32 plain[4][2] = {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(uv[i][0], plain[i][0]) << i;
    EXPECT_EQ(uv[i][1], plain[i][1]) << i;
  }
  // Flag 0x1000 turns the cell by a quarter and makes the call return true. Corners 0, 1, 2 and 3
  // take the plain coordinates of corners 1, 3, 0 and 2.
  EXPECT_TRUE(U::writeQuadTexCoords(rect, uv, 0x1000, 1.0f / 128, 1.0f / 64));
  const f32 turned[4][2] = {{0.5f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.25f, 0.5f}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(uv[i][0], turned[i][0]) << i;
    EXPECT_EQ(uv[i][1], turned[i][1]) << i;
  }
  // The two mirror flags together send corner 0 to the opposite corner of the cell, (0.5, 0.5).
  U::writeQuadTexCoords(rect, uv, 0x100 | 0x200, 1.0f / 128, 1.0f / 64);
  EXPECT_EQ(uv[0][0], 0.5f);
  EXPECT_EQ(uv[0][1], 0.5f);

  QuadParam strip[5];
  // Four texels at a scale of 0.25 span 0 to 1, so five strip points step by a quarter, from 0 at
  // the first to 1 at the last.
  const s16 unit[4] = {0, 0, 4, 4};
  U::writeStripTexCoords(unit, 0, strip, 5, 0.25f, 0.25f);
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(strip[i].mV, 0.25f * f32(i)) << i;
  // With 0x1000 the strip runs along u instead of v, and 0x100 reverses it: 1, 0.5, 0 over three
  // points.
  U::writeStripTexCoords(unit, 0x1000 | 0x100, strip, 3, 0.25f, 0.25f);
  EXPECT_EQ(strip[0].mU, 1.0f) << "swapped u ends";
  EXPECT_EQ(strip[1].mU, 0.5f);
  EXPECT_EQ(strip[2].mU, 0.0f);
}

TEST(EffectDrawHelpers, KeyStatesAreReadOrBlendedAndCircleValuesTakeTheirWay) {
  U::KeyStates k;
  k.mKeySelect = 1;  // state 0 is the previous one
  k.mPos[0] = ZeVector4(2, 0, 0, 0), k.mPos[1] = ZeVector4(4, 2, 0, 0);
  k.mColour[0][0] = 0xFF000000u, k.mColour[1][0] = 0xFF00FF00u;
  k.mWidth[0] = 1.0f, k.mWidth[1] = 2.0f;
  k.mFlags = 0x21;
  U::PointRecord r;
  // The plain load takes the previous state, slot 0, and stores the width in 256ths: 1.0 becomes
  // 256.
  U::loadPointKey(&r, k);
  EXPECT_EQ(r.mPos, ZeVector4(2, 0, 0, 0));
  EXPECT_EQ(r.mWidth, 256u);
  EXPECT_EQ(r.mFlags, 0x21);
  // Halfway, x is (2 + 4) / 2 = 3, green is 127.5 cut to 127 (0x7F), and the width is 1.5 x 256 =
  // 384.
  U::lerpKeyRecord(k, &r, 0.5f);
  EXPECT_EQ(r.mPos, ZeVector4(3, 1, 0, 0));
  EXPECT_EQ(r.mColour[0], 0xFF007F00u);
  EXPECT_EQ(r.mWidth, 384u);
  // The same states at the same t give 768 here, twice the point record's 384, so the two width
  // fields must not be exchanged.
  U::lerpSegmentKey(&r, k, 0.5f);
  EXPECT_EQ(r.mWidth, 768u) << "the segment's width is its first component";

  // These values live on a circle of length 2, from -1 to 1. Going upward from 0.8 to -0.6, the
  // target counts as 1.4; halfway is 1.1, which wraps to -0.9. Going downward from -0.8 to 0.6,
  // the target counts as -1.4, and -1.1 wraps to 0.9.
  const struct {
    u32 bits;
    f32 prev, cur, t, want;
  } circles[] = {
      {0x1, 0.8f, -0.6f, 0.5f, -0.9f},   // upward the long way through +1
      {0x1, 0.9f, -0.9f, 0.75f, -0.95f},
      {0x1, -0.5f, 0.5f, 0.5f, 0.0f},    // upward and rising: straight
      {0x5, -0.8f, 0.6f, 0.5f, 0.9f},    // downward the long way through -1
      {0x0, 0.8f, -0.6f, 0.5f, 0.8f},    // not interpolated
  };
  for (const auto& c : circles) {
    // The mode of the first circle value sits in the top four bits of mKeyFlags. The second value
    // is left unchecked.
    k.mKeyFlags = c.bits << 28;
    k.mCircle[0][0] = c.prev, k.mCircle[1][0] = c.cur;
    f32 out[2];
    U::lerpPointKeys(out, k, c.t);
    EXPECT_NEAR(out[0], c.want, 1e-5f) << c.bits << " " << c.prev << " " << c.cur << " " << c.t;
  }
}

TEST(EffectDrawHelpers, StripPointsAndSegmentsBetweenTwoEdges) {
  // Index 0 is edge P along x = 0 and index 1 is edge Q along x = 2, both running from y = 0 to y
  // = 4.
  U::StripEdges e;
  e.mStart[0] = ZeVector3(0, 0, 0), e.mEnd[0] = ZeVector3(0, 4, 0);
  e.mStart[1] = ZeVector3(2, 0, 0), e.mEnd[1] = ZeVector3(2, 4, 0);
  QuadParam v[4];
  for (QuadParam& q : v) q.mColour = 0xC8FFFFFFu;
  // In the order P start, Q start, P end, Q end: P fades from 1 to 0 while Q holds 0.5.
  const f32 weights[4] = {1.0f, 0.5f, 0.0f, 0.5f};
  // Segment 1 with a step of 0.25 spans t = 0.25 to 0.5. Vertices 0 and 1 are P and Q at its
  // start, 2 and 3 at its end. Alpha 200 is scaled by the weight at that t, so P goes from 150 to
  // 100.
  U::lerpStripPointFaded(e, v, weights, 1, 0.25f);
  EXPECT_EQ(v[0].mPos[1], 1.0f);
  EXPECT_EQ(v[1].mPos[0], 2.0f);
  EXPECT_EQ(v[3].mPos[1], 2.0f);
  EXPECT_EQ(v[0].mColour >> 24, 150u) << "P at t 0.25: weight 0.75";
  EXPECT_EQ(v[2].mColour >> 24, 100u) << "P at t 0.5: weight 0.5";
  EXPECT_EQ(v[1].mColour >> 24, 100u) << "Q keeps 0.5";
  const f32 corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Segment 1 of step 0.5 covers the second half of the strip, so v runs from 0.5 to 1.
  U::lerpStripSegment(corners, 1, v, 0.5f, false);
  EXPECT_EQ(v[0].mV, 0.5f);
  EXPECT_EQ(v[2].mV, 1.0f);
}

// Builds a record with a near band rising from 100 to 300, a far band falling from 1,000 to 1,400,
// and an angle limit of 90 degrees. Flag 0x2000 turns on the distance bands, and `angle` sets the
// separate enable bit of the angle fade; the rest stays 0.
std::vector<u8> fadeRecord(u16 flags, bool angle = false) {
  std::vector<u8> f(U::FadeField::kSize, 0);
  f[U::FadeField::kEnable] = angle ? 0x80 : 0;
  put<u16>(f, U::FadeField::kFlags, flags);
  put<f32>(f, U::FadeField::kNearStart, 100), put<f32>(f, U::FadeField::kNearEnd, 300);
  put<f32>(f, U::FadeField::kFarStart, 1000), put<f32>(f, U::FadeField::kFarEnd, 1400);
  put<f32>(f, U::FadeField::kAngleEnd, 3.14159265f / 2);
  return f;
}

TEST(EffectDrawHelpers, TheDistanceAndAngleFade) {
  const std::vector<u8> fade = fadeRecord(0x2000), cut = fadeRecord(0x2000 | 0x4000);
  const ZeVector3 v(0, 0, 1), n(0, 0, 1);
  // At 150 the near band gives (150 - 100) / 200 = 0.25, and at 1,100 the far band gives (1400 -
  // 1100) / 400 = 0.75. At exactly 100 the fade is already 0. Flag 0x4000 turns a partial fade
  // into 0.
  const struct {
    const std::vector<u8>* record;
    f32 d, want;
  } cases[] = {{&fade, 150, 0.25f}, {&fade, 1100, 0.75f}, {&fade, 50, 0}, {&fade, 1500, 0},
               {&fade, 100, 0},     {&fade, 500, 1},      {&cut, 150, 0}};
  for (const auto& c : cases) EXPECT_NEAR(U::calcDistanceFade(v, c.record->data(), c.d, n), c.want, 1e-6f) << c.d;
  // The angle fade: 60 degrees off the normal is a third of the way to 90.
  const std::vector<u8> angle = fadeRecord(0, true), twoSided = fadeRecord(0x1, true);
  const ZeVector3 off(std::sin(3.14159265f / 3), 0, std::cos(3.14159265f / 3));
  // The fade is 1 - 60/90 = 1/3. The distance passed is 0, which the near band would fade out, so
  // this also shows that the bands are off without 0x2000. The opposite vector is 120 degrees away
  // and gives 0 unless flag 0x1 is set.
  EXPECT_NEAR(U::calcDistanceFade(off * 5.0f, angle.data(), 0, n), 1.0f / 3, 1e-5f) << "V is normalised";
  EXPECT_NEAR(U::calcDistanceFade(-off, angle.data(), 0, n), 0.0f, 1e-6f);
  EXPECT_NEAR(U::calcDistanceFade(-off, twoSided.data(), 0, n), 1.0f / 3, 1e-5f) << "the other side";
}

// ---- The quad and chain types end to end

TEST_F(EffectDraw, SpritesRecordTheirFrameColourAndValues) {
  SpriteRecord& s = sprite(ZeVector3(1, 2, -100), 0x80112233u);
  s.mKey[0].mValue = s.mKey[1].mValue = 1.5f;
  s.mKey[0].mAngle = s.mKey[1].mAngle = 1.0f;  // one radian
  s.mDrawState[1] = 0x2000;
  put<u16>(mParticle, 12, 7);  // the vertex word
  mUnit.draw(&mBench.trans());
  std::vector<Command> c = mBench.commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kind(), 4u);
  EXPECT_EQ(c[0].depthKey(), 100u);
  EXPECT_EQ(c[0].byte(0, 12), 0x11);
  EXPECT_EQ(c[0].byte(0, 15), 0x80);
  EXPECT_EQ(c[0].word(0, 20), 7);
  // 1.5 x 256. The angle below is stored in 4,096ths of a turn: one radian is 651.9 of them, cut
  // to 651.
  EXPECT_EQ(c[0].word(0, 22), 384);
  EXPECT_EQ(c[0].word(0, 26), 651);
  // 63 is 48 + 16 - 1, the last texel column of the cell.
  EXPECT_EQ(c[0].signedWord(0, 16), 63) << "mirrored u of the cell at 48";
  // A frame outside the sequence draws its first cell; a sequence the
  // animation lacks draws nothing.
  s.mCounter.mFlags = 0x1;
  s.mFrame[0] = s.mFrame[1] = 5.0f;
  // Frame 5 is within the counter's last frame of 9, so it is the animation, with its single
  // frame, that it exceeds. The v of 16 below shows that the first cell is used.
  s.mCounter.mLast = 9;
  mBench.begin();
  mUnit.draw(&mBench.trans());
  c = mBench.commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].signedWord(0, 18), 16);
  s.mCounter.mSequence = 3;
  mBench.begin();
  mUnit.draw(&mBench.trans());
  EXPECT_TRUE(mBench.commands().empty());
}

TEST_F(EffectDraw, TheInterpolatingSpriteDrawsBetweenItsStates) {
  SpriteRecord& s = sprite(ZeVector3(0, 0, -100));
  s.mKeySelect = 0;  // slot 1 is drawn, slot 0 was written last
  s.mPos[0] = ZeVector3(8, 0, -100);
  s.mColour[0] = 0xFF000000u, s.mColour[1] = 0xFF0000FFu;
  mUnit.mControl |= U::kStatusFraction;
  // The blend starts at the drawn slot 1 and moves a quarter of the way to slot 0: x is 8 x 0.25 =
  // 2, and blue falls from 255 to 191.25, cut to 191.
  mUnit.mTimeInterpolationRate = 0.25f;
  mUnit.draw(&mBench.trans());
  const std::vector<Command> c = mBench.commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].mVertices[0].mPos[0], 2.0f);
  EXPECT_EQ(c[0].byte(0, 14), 191) << "blue 255 x 0.75";
}

TEST_F(EffectDraw, FadedSpritesSkipAtTheBandsStartScaleAlphaAndNeedOcclusion) {
  mGroup->mDrawType = 18;
  const std::vector<u8> fade = fadeRecord(0x2000);
  std::memcpy(&mParticle[448], fade.data(), fade.size());
  // Offset 70 of the particle block holds the position of the fade record within the same block,
  // so it must agree with the copy above.
  put<u16>(mParticle, 70, 448);
  sprite(ZeVector3(0, 0, -100), 0xC8FFFFFFu);
  const struct {
    f32 distance;
    u32 alpha;  // 0: nothing
  } cases[] = {{100, 0}, {250, 150}, {500, 200}};
  for (const auto& c : cases) {
    mBench.begin();
    // Moving the group alone changes the fade while the sprite stays in place, so the distance is
    // the group's. At 250 it is (250 - 100) / 200 = 0.75, and alpha 200 becomes 150.
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -c.distance, 1);
    mUnit.draw(&mBench.trans());
    const std::vector<Command> got = mBench.commands();
    if (c.alpha == 0) {
      EXPECT_TRUE(got.empty()) << c.distance;
    } else {
      ASSERT_EQ(got.size(), 1u) << c.distance;
      EXPECT_EQ(got[0].byte(0, 15), c.alpha) << c.distance;
    }
  }
  // The occlusion flag with occlusion off draws nothing for the group.
  mParticle[448] = 0x2;
  mEffects.setOcclusionParticleTrans(false);
  mBench.begin();
  mUnit.draw(&mBench.trans());
  EXPECT_TRUE(mBench.commands().empty());
  mEffects.setOcclusionParticleTrans(true);
  // No new recording is started: the draw before left no commands, so exactly one is expected now.
  mUnit.draw(&mBench.trans());
  const std::vector<Command> got = mBench.commands();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_NE(mBench.batch()->mState.mpOcclusion, nullptr);
  // The group stands at z = -500 here, so the recorded -100 is the sprite's own position.
  EXPECT_EQ(mBench.batch()->mState.mpOcclusion->z, -100.0f);
}

// ---- The pawn-faded sprites, through the group draw with an owner's fade

TEST_F(EffectDraw, PawnFadedSpritesAtFullFadeAreTheStandardAndScaleAlphaByTruncation) {
  // The standard routine's bytes at 1, in both forms, for both types.
  std::memcpy(&mParticle[448], fadeRecord(0x2000).data(), U::FadeField::kSize);
  put<u16>(mParticle, 70, 448);
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -200, 1);  // the band's fade 0.5
  SpriteRecord& s = sprite(ZeVector3(1, 2, -100), 0xB4112233u);
  // Slot 1 is the drawn state and slot 0 the written one. Place and angle differ between them, so
  // the interpolating form has something to blend in the comparison.
  s.mKeySelect = 0;
  s.mPos[0] = ZeVector3(3, 2, -100);
  s.mKey[0].mAngle = 1.5f, s.mKey[1].mAngle = 0.5f;
  mUnit.mTimeInterpolationRate = 0.5f;
  for (u8 type : {u8(0), u8(18)})
    for (u32 control : {0u, U::kStatusFraction}) {
      mGroup->mDrawType = type;
      mUnit.mControl = control;
      // Draws one frame into a new recording. A fade of -1 takes the standard routine, and a fade
      // of 0 or more the faded one.
      auto frame = [&](f32 fade) {
        mBench.begin();
        mUnit.drawGroup(&mBench.trans(), *mGroup, fade, nullptr);
        return mBench.commands();
      };
      const std::vector<Command> standard = frame(-1.0f), faded = frame(1.0f);
      ASSERT_EQ(standard.size(), 1u) << u32(type);
      ASSERT_EQ(faded.size(), 1u) << u32(type);
      EXPECT_EQ(faded[0].mSortKey, standard[0].mSortKey);
      // Compares the raw bytes of the four vertices, so a difference in an unexamined field also
      // fails.
      EXPECT_EQ(std::memcmp(faded[0].mVertices.data(), standard[0].mVertices.data(), 4 * sizeof(sPrim::Vertex)), 0)
          << "type " << u32(type) << (control ? " interpolating" : "");
    }
  // The plain sprite: alpha x f truncated, the other channels kept; an
  // alpha of 0 is still written.
  mGroup->mDrawType = 0;
  mUnit.mControl = 0;
  // 180 x 0.75 is exactly 135; 99 x 0.5 = 49.5 becomes 49 and 255 x 0.5 = 127.5 becomes 127, where
  // rounding would give 50 and 128. The last two rows expect a command even with alpha 0.
  const struct {
    u32 colour;
    f32 fade;
    u32 alpha;
  } alphas[] = {{0xB4112233u, 0.75f, 135}, {0x63112233u, 0.5f, 49}, {0xFF112233u, 0.5f, 127},
                {0xB4112233u, 0.0f, 0},    {0x00112233u, 1.0f, 0}};
  for (const auto& a : alphas) {
    s.mColour[1] = a.colour;
    mBench.begin();
    mUnit.drawGroup(&mBench.trans(), *mGroup, a.fade, nullptr);
    const std::vector<Command> c = mBench.commands();
    ASSERT_EQ(c.size(), 1u) << std::hex << a.colour;
    EXPECT_EQ(c[0].byte(0, 15), a.alpha) << std::hex << a.colour << " at " << a.fade;
    EXPECT_EQ(c[0].byte(0, 12), 0x11);
  }
  // Angles in 4,096ths of a turn, stored in 16 bits.
  const struct {
    f32 radians;
    s16 stored;
  } angles[] = {{1.5f, 977}, {12.0f, 7822}, {55.0f, -29682}};
  for (const auto& a : angles) {
    s.mKey[1].mAngle = a.radians;
    mBench.begin();
    mUnit.drawGroup(&mBench.trans(), *mGroup, 0.5f, nullptr);
    ASSERT_EQ(mBench.commands().size(), 1u);
    EXPECT_EQ(mBench.commands()[0].signedWord(0, 26), a.stored) << a.radians;
  }
  // Halfway between the keys: the place, and the channels' truncated means
  // before the alpha is scaled.
  s.mColour[0] = 0xC80000FFu, s.mColour[1] = 0xC8000000u;
  mUnit.mControl = U::kStatusFraction;
  mBench.begin();
  mUnit.drawGroup(&mBench.trans(), *mGroup, 0.5f, nullptr);
  const std::vector<Command> half = mBench.commands();
  ASSERT_EQ(half.size(), 1u);
  EXPECT_EQ(half[0].mVertices[0].mPos[0], 2.0f);
  EXPECT_EQ(half[0].byte(0, 14), 127);
  EXPECT_EQ(half[0].byte(0, 15), 100);
}

TEST_F(EffectDraw, TheDistanceFadedSpriteSkipsAZeroProductWithoutItsOcclusionRecord) {
  mGroup->mDrawType = 18;
  std::vector<u8> fade = fadeRecord(0x2000);
  fade[0] = 0x2;  // the occlusion record
  std::memcpy(&mParticle[448], fade.data(), fade.size());
  put<u16>(mParticle, 70, 448);
  mEffects.setOcclusionParticleTrans(true);
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -200, 1);  // fade 0.5
  sprite(ZeVector3(0, 0, -100), 0xC8FFFFFFu);
  mUnit.drawGroup(&mBench.trans(), *mGroup, 0.0f, nullptr);
  EXPECT_TRUE(mBench.commands().empty());
  // The pointer is still null, so a zero product must leave the routine before the occlusion
  // record is set.
  EXPECT_EQ(mBench.batch()->mState.mpOcclusion, nullptr);
  mUnit.drawGroup(&mBench.trans(), *mGroup, 0.6f, nullptr);
  const std::vector<Command> c = mBench.commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].byte(0, 15), 60) << "200 x (0.5 x 0.6)";
  EXPECT_NE(mBench.batch()->mState.mpOcclusion, nullptr);
}

TEST(EffectDrawRuns, MovingRunsAndTheirKnees) {
  // Squared segment lengths (0.02, 0.3, 0.3, 0.3, 0.02, 0.3) along x.
  const f32 steps[6] = {0.02f, 0.3f, 0.3f, 0.3f, 0.02f, 0.3f};
  QuadParam v[7];
  f32 x = 0;
  for (u32 i = 0; i < 7; ++i) {
    v[i].mPos[0] = x;
    if (i < 6) x += std::sqrt(steps[i]);
  }
  u32 first = 0, end = 0;
  // The run covers segments 1 to 3, which is points 1 to 4, with `end` naming its last point. The
  // short segment 4 closes it, and the moving segment 5 is not joined on.
  ASSERT_TRUE(effectdraw::findMovingRun(6, v, &first, &end));
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(end, 4u);
  QuadParam still[4];
  EXPECT_FALSE(effectdraw::findMovingRun(3, still, &first, &end)) << "all points coincide";
  // The results match the first two arguments multiplied, divided by the third and truncated: 3 x
  // 4 / 7 = 1.7 gives 1, 2 x 3 / 5 = 1.2 gives 1, and a run of full length keeps its knee of 2.
  EXPECT_EQ(effectdraw::runKnee(3, 4, 7), 1u);
  EXPECT_EQ(effectdraw::runKnee(2, 3, 5), 1u);
  EXPECT_EQ(effectdraw::runKnee(2, 5, 5), 2u);
}

}  // namespace
