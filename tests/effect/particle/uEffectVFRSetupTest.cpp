// The particle set-up helpers: curve inputs by driver, world vectors and
// direction blocks, the flip mode, over-bright colours, path sample counts
// over a hand-made strip, the strand layout, the biased blend and the pair
// directions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "tests/effect/resource/EffectTestFiles.h"

namespace {

using Group = uEffectVFR::Group;

void expectSetupVec(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

// A direction entry: axis code, rotation order, three angles.
std::vector<u8> directionEntry(u32 axis, u32 order, f32 ax, f32 ay, f32 az) {
  std::vector<u8> e(uEffectVFR::kDirectionEntrySize);
  const u32 word = (axis << 8) | (order << 12);
  const f32 angles[3] = {ax, ay, az};
  std::memcpy(e.data(), &word, 4);
  std::memcpy(e.data() + 4, angles, 12);
  return e;
}

// The group matrix: a quarter turn about +Z (x -> y, y -> -x), moved to (5, 6, 7).
ZeMatrix quarterTurnZ() {
  ZeMatrix m;
  m.m[0] = ZeVector4(0, 1, 0, 0);
  m.m[1] = ZeVector4(-1, 0, 0, 0);
  m.m[2] = ZeVector4(0, 0, 1, 0);
  m.m[3] = ZeVector4(5, 6, 7, 1);
  return m;
}

TEST(EffectSetupHelpers, CurveInputsFollowTheDriverOfTheHeader) {
  uEffectVFR parent;
  parent.mTimer = 13;
  uEffectVFR unit;
  unit.mTimer = 11;
  Group group;
  group.mAge = 7;
  uEffectVFR::ParticleHeader particle{};
  particle.mAge = 3;
  const struct {
    u32 mDriver;
    u32 mParticle, mGroup;  // without a parent effect
    u32 mParticleWithParent;
  } cases[] = {
      {0, 3, 7, 3}, {1, 7, 7, 7}, {2, 11, 11, 11}, {3, 11, 11, 13}, {5, 3, 7, 3}, {6, 3, 7, 3}, {7, 3, 7, 3},
  };
  for (const auto& c : cases) {
    const u32 header = (c.mDriver << 24) | 0x40000003u;  // other header bits do not count
    EXPECT_EQ(unit.getCurveFrameForParticle(header, group, particle), c.mParticle) << c.mDriver;
    EXPECT_EQ(unit.getCurveFrameForGroup(header, group), c.mGroup) << c.mDriver;
  }
  unit.mpParentEffect = &parent;
  for (const auto& c : cases)
    EXPECT_EQ(unit.getCurveFrameForParticle(c.mDriver << 24, group, particle), c.mParticleWithParent) << c.mDriver;
  // Driver 4 without an effect system: nothing counts frames.
  EXPECT_EQ(unit.getCurveFrameForGroup(4u << 24, group), 0u);
}

TEST(EffectSetupHelpers, CurvesAreDecodedFromTheirHeader) {
  // Two float keys (frame, base, range): 0 -> 2, 10 -> 12; linear, not looping.
  std::vector<u8> curve(4 + 2 * 12);
  const u32 header = 2u;
  const f32 keys[6] = {0, 2, 0, 10, 12, 0};
  u32 frames[2] = {0, 10};
  std::memcpy(curve.data(), &header, 4);
  std::memcpy(curve.data() + 4, keys, sizeof(keys));
  std::memcpy(curve.data() + 4, &frames[0], 4);
  std::memcpy(curve.data() + 16, &frames[1], 4);
  EXPECT_NEAR(uEffectVFR::evalCurveFloat(curve.data(), 5, 0.0f), 7.0f, 1e-5f);
  EXPECT_NEAR(uEffectVFR::evalCurveFloat(curve.data(), 20, 0.0f), 12.0f, 1e-5f) << "past the last key";
}

TEST(EffectSetupHelpers, WorldVectorsAndDirectionBlocksTurnTheEntrysAxisByTheRows) {
  // Axis +X (code 0), no angles: the local vector is +X, the world one +Y.
  const std::vector<u8> entry = directionEntry(0, 0, 0, 0, 0);
  Group group;
  group.mMatrix = quarterTurnZ();
  uEffectVFR::initGroupWorldVector(entry.data(), group);
  expectSetupVec(group.mLocalVector, 1, 0, 0, "local");
  expectSetupVec(group.mWorldVector[0], 0, 1, 0, "slot 0");
  expectSetupVec(group.mWorldVector[1], 0, 1, 0, "slot 1");
  EXPECT_NE(group.mFlags & Group::kWorldVectorSet, 0u);

  // The update writes the slot that control bit 12 names, the other stays.
  group.mMatrix = ZeMatrix();
  group.mFlags |= Group::kWorldVectorSlot;
  EXPECT_EQ(uEffectVFR::updateGroupWorldVector(group), &group.mWorldVector[1]);
  expectSetupVec(group.mWorldVector[1], 1, 0, 0, "slot 1 updated");
  expectSetupVec(group.mWorldVector[0], 0, 1, 0, "slot 0 kept");

  // +Y (code 2) turned a quarter about Z by the entry's angles (order 0, XYZ) gives -X.
  const std::vector<u8> turned = directionEntry(2, 0, 0, 0, 1.5707964f);
  uEffectVFR::DirectionBlock block{};
  uEffectVFR::initDirectionBlock(turned.data(), &block, quarterTurnZ());
  expectSetupVec(block.mLocal, -1, 0, 0, "block local");
  expectSetupVec(block.mWorld0, 0, -1, 0, "block world 0");
  expectSetupVec(block.mWorld1, 0, -1, 0, "block world 1");
  EXPECT_EQ(uEffectVFR::updateDirectionSlot(ZeMatrix(), &block, 1), &block.mWorld1);
  expectSetupVec(block.mWorld1, -1, 0, 0, "block slot 1 updated");
  expectSetupVec(block.mWorld0, 0, -1, 0, "block slot 0 kept");
}

TEST(EffectSetupHelpers, OriginAndHoldMatrixReadTheGroupsMatrices) {
  Group group;
  group.mMatrix = quarterTurnZ();
  group.mBaseMatrix = quarterTurnZ();
  group.mBaseMatrix.m[3] = ZeVector4(1, 2, 3, 1);
  ZeVector3 v;
  expectSetupVec(*uEffectVFR::getGroupOrigin(group, &v), 5, 6, 7, "origin");
  expectSetupVec(*uEffectVFR::transformByHoldMatrix(&v, group, ZeVector3(2, 0, 1)), 1, 4, 4, "held point");
}

TEST(EffectSetupHelpers, FlipModeTable) {
  const struct {
    u32 mFlags;
    u8 mMode, mNext;
  } cases[] = {
      {0x100 | 0x200, 6, 0},    {0x100 | 0x200 | 0x1000, 7, 0}, {0x100, 4, 0xFF}, {0x100 | 0x1000, 5, 0xFF},
      {0x200, 2, 0xFF},         {0x200 | 0x1000, 3, 0xFF},      {0, 0, 0},        {0x1000, 1, 0},
  };
  for (const auto& c : cases) {
    u8 mode[3] = {0x55, 0x55, 0x55};
    uEffectVFR::setFlipMode(c.mFlags | 0x80000, mode);  // other flags do not count
    EXPECT_EQ(mode[0], c.mMode) << std::hex << c.mFlags;
    EXPECT_EQ(mode[1], c.mNext) << std::hex << c.mFlags;
    EXPECT_EQ(mode[2], 0x55) << "two bytes written";
  }
}

TEST(EffectSetupHelpers, OverBrightColoursByTheParticlesFlags) {
  const struct {
    ZeVector4 mIn;
    u32 mFlags;
    f32 mStrength;
    u32 mColour;
    ZeVector4 mOut;
  } cases[] = {
      {{4, 2, 1, 0.5f}, 0x2000, 2, 0, {2, 1, 0.5f, 0.5f}},          // scaled down by the largest, times the strength
      {{2, 1, 0.5f, 0.8f}, 0, 3, 0, {2, 1, 0.5f, 0.8f}},            // neither form: as given
      {{2, 1, 0.5f, 0.8f}, 0x2000, 3, 0, {3, 1.5f, 0.75f, 0.8f}},   //
      {{0.5f, 0.25f, 0, 0.8f}, 0x2000, 3, 0, {1.5f, 0.75f, 0, 0.8f}},  // not over-bright: kept, times the strength
      // The colour word's channels over 255, times the largest (at least 1).
      {{4, 2, 1, 0.5f}, 0x1000, 9, 0x80FF3300u, {4, 0.8f, 0, 128.0f / 255.0f}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, 0x1000, 9, 0xFF00FF00u, {0, 1, 0, 1}},
      {{4, 2, 1, 0.5f}, 0x1000 | 0x2000, 2, 0xFF0000FFu, {0, 0, 2, 1}},  // the word with the strength
  };
  for (const auto& c : cases) {
    ZeVector4 out;
    uEffectVFR::normalizeHdrColor(&out, c.mIn, c.mFlags, c.mColour, c.mStrength);
    EXPECT_NEAR(out.x, c.mOut.x, 1e-5f) << std::hex << c.mFlags;
    EXPECT_NEAR(out.y, c.mOut.y, 1e-5f) << std::hex << c.mFlags;
    EXPECT_NEAR(out.z, c.mOut.z, 1e-5f) << std::hex << c.mFlags;
    EXPECT_NEAR(out.w, c.mOut.w, 1e-5f) << std::hex << c.mFlags;
  }
}

// Two parts without triangles: part 0 of 2 points, part 1 of 5.
std::vector<u8> twoPathStrip() {
  std::vector<u8> f;
  for (u32 v : {0x00534645u, 0x20060725u, 248u, 0u, 2u, 1u, 7u, 0u}) effecttest::putU32(f, v);
  for (u32 v : {8u, 80u}) effecttest::putU32(f, v);
  for (u32 points : {2u, 5u}) {
    effecttest::putU32(f, points);
    effecttest::putU32(f, 0);
    f.insert(f.end(), size_t(points) * 32, u8(0));
  }
  return f;
}

TEST(EffectSetupHelpers, PathSamplesCountSegmentsOfTheStripsPath) {
  rEffectStrip strip;
  ASSERT_TRUE(effecttest::loadBytes(strip, twoPathStrip()));
  ASSERT_EQ(strip.getPointNum(1), 5u);
  const u32 closed = 0x800;
  const struct {
    u32 mPathWord, mPerSegment, mCount;
    size_t mTable;
  } cases[] = {
      {(1u << 16) | closed, 4, 20, 80},
      {1u << 16, 4, 16, 64},
      {0, 4, 4, 16},           // two points, open: one segment
      {closed, 3, 6, 32},      // rounded up to 16
      {2u << 16, 4, 0, 0},     // past the strips' paths
      {(1u << 16) | closed, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const u32 count = uEffectVFR::getPathSampleCount(&strip, c.mPathWord, c.mPerSegment);
    EXPECT_EQ(count, c.mCount) << std::hex << c.mPathWord;
    EXPECT_EQ(uEffectVFR::getPathTableSize(count), c.mTable) << std::hex << c.mPathWord;
  }
  EXPECT_EQ(uEffectVFR::getPathSampleCount(nullptr, 1u << 16, 4), 0u) << "no strip";
  EXPECT_EQ(uEffectVFR::getPathTableSize(0xC0000001u), 16u) << "the count is masked to 30 bits";
}

TEST(EffectSetupHelpers, StrandLayoutPlacesTheTablesAfterTheStrandsAndClearsThem) {
  std::vector<u8> block(604, 0xEE);
  auto* header = reinterpret_cast<uEffectVFR::StrandLayout*>(block.data());
  header->mPointNum = 5;
  header->mStrandNum = 2;
  ASSERT_EQ(uEffectVFR::initStrandLayout(block.data(), block.size()), header);
  EXPECT_EQ(header->mStride, 176u);
  EXPECT_EQ(header->mTableOffset[0], 576u);
  EXPECT_EQ(header->mTableOffset[1], 584u);
  EXPECT_FLOAT_EQ(header->mStep, 0.25f);
  for (u32 i = 576; i < 604; ++i) EXPECT_EQ(block[i], 0u) << i;
  EXPECT_EQ(block[575], 0xEEu) << "the strands are left alone";

  // A block too small for its tables is refused and left as it was.
  std::vector<u8> small(603, 0xEE);
  auto* cut = reinterpret_cast<uEffectVFR::StrandLayout*>(small.data());
  cut->mPointNum = 5;
  cut->mStrandNum = 2;
  EXPECT_EQ(uEffectVFR::initStrandLayout(small.data(), small.size()), nullptr);
  EXPECT_EQ(small[576], 0xEEu);
  // One point: no step, no division by zero.
  std::vector<u8> single(300, 0xEE);
  auto* one = reinterpret_cast<uEffectVFR::StrandLayout*>(single.data());
  one->mPointNum = 1;
  one->mStrandNum = 1;
  ASSERT_NE(uEffectVFR::initStrandLayout(single.data(), single.size()), nullptr);
  EXPECT_EQ(one->mStep, 0.0f);
}

TEST(EffectSetupHelpers, BiasedBlendOfTwoPositions) {
  const ZeVector3 a(10, 0, 0), b(0, 20, 0);
  const struct {
    u32 n, c;
    f32 w;
    f32 mWeightA;  // of a; b takes the rest
  } cases[] = {
      {2, 4, 0.25f, 0.25f}, {2, 4, 0.5f, 0.5f}, {1, 4, 0.75f, 0.625f}, {3, 4, 0.0f, 0.0f},
      {1, 4, 1.0f, 1.0f},   {0, 0, 0.5f, 0.0f},  // no steps: b
  };
  for (const auto& c : cases) {
    ZeVector3 out;
    uEffectVFR::lerpPosition3(a, b, c.w, &out, c.n, c.c);
    EXPECT_NEAR(out.x, 10 * c.mWeightA, 1e-5f) << c.n << "/" << c.c << " w " << c.w;
    EXPECT_NEAR(out.y, 20 * (1 - c.mWeightA), 1e-5f) << c.n << "/" << c.c << " w " << c.w;
  }
}

TEST(EffectSetupHelpers, PairDirectionsAreNormalisedSumsInsideTheTable) {
  // Rows of 2 pairs (4 entries); row 1 starts at entry 4.
  const ZeVector4 entries[8] = {{1, 0, 0, 9}, {1, 0, 0, 9}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                {0, 3, 0, 0}, {4, 0, 0, 0}, {1e-8f, 0, 0, 0}, {0, 0, 0, 0}};
  const uEffectVFR::PairTable table{entries, 8, 2};
  ZeVector3 v;
  expectSetupVec(*uEffectVFR::getPairDirection(table, 0, 1, &v), 0.8f, 0.6f, 0, "row 1");
  expectSetupVec(*uEffectVFR::getPairDirection(table, 0, 0, &v), 1, 0, 0, "row 0");
  expectSetupVec(*uEffectVFR::getPairDirection(table, 2, 1, &v), 1e-8f, 0, 0, "too short to normalise");
  expectSetupVec(*uEffectVFR::getPairDirection(table, 3, 1, &v), 0, 0, 0, "its second entry past the table");
  expectSetupVec(*uEffectVFR::getPairDirection(table, 0, 2, &v), 0, 0, 0, "a row past the table");
}

}  // namespace
