// The particle record layout of a group and what a group takes from its
// particle block: part sizes by type, the running layout, the pool limit,
// draw types, blend kinds, control and draw flags, the entry's enable test.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"

namespace effectlayouttest {

using Counts = uEffectVFR::PointCounts;

TEST(EffectGroupLayout, PartSizesByType) {
  // The expected sizes are multiples of 16, so the part after the points stays aligned: the arc's
  // 64 x 4 x 3 + 20 x 4 + 4 x 3 + 224 = 1084 becomes 1088, while 1712 already fits. A size of 0
  // means that the particle has no point block.
  const struct {
    u32 mType;
    Counts mCounts;
    u32 mSize;
  } points[] = {
      {1, {8, 0, 0, 0, 0, 0}, 384}, {1, {8, 1, 0, 0, 0, 0}, 336}, {3, {8, 2, 0, 0, 0, 0}, 416},
      {4, {2, 3, 0, 0, 0, 0}, 256}, {1, {2, 4, 0, 0, 0, 0}, 112}, {1, {2, 6, 0, 0, 0, 0}, 208},
      {1, {0, 1, 0, 0, 0, 0}, 0},   {12, {3, 0, 0, 0, 0, 0}, 176}, {13, {3, 0, 1, 0, 0, 0}, 80},
      {14, {3, 0, 2, 0, 0, 0}, 144}, {14, {3, 0, 3, 0, 0, 0}, 0},  {7, {5, 0, 0, 0, 0, 0}, 48},
      {10, {0, 0, 0, 0x100, 0, 0}, 112}, {10, {0, 0, 0, 0x200, 0, 0}, 0}, {15, {3, 0, 0, 0, 0, 0}, 96},
      {16, {0, 0, 0, 0, 20, 0}, 32}, {2, {8, 0, 0, 0, 0, 0}, 0},
      // An arc of S anchors and N points a strand needs 64 S N + 20 S + 4 N
      // + 224 bytes: 4 of 3 take 1084, 10 of 2 take 1712.
      {17, {4, 0, 0, 0, 0, 3}, 1088}, {17, {10, 0, 0, 0, 0, 2}, 1712},
  };
  for (const auto& c : points)
    EXPECT_EQ(uEffectVFR::getPointBlockSize(c.mType, c.mCounts), c.mSize) << c.mType << " " << c.mCounts.mShape;

  // The last entry is a type beyond the sized ones. It has to answer 0 instead of reading past a
  // table, and the same goes for motion kind 7 below.
  const u32 bases[20] = {176, 208, 240, 176, 144, 272, 336, 176, 144, 160, 176, 96, 208, 176, 144, 288, 144, 240, 272, 0};
  for (u32 t = 0; t < 20; ++t) EXPECT_EQ(uEffectVFR::getParticleBaseSize(t), bases[t]) << t;
  const u32 motions[8] = {64, 96, 80, 128, 96, 128, 112, 0};
  for (u32 k = 0; k < 8; ++k) EXPECT_EQ(uEffectVFR::getMotionBlockSize(k), motions[k]) << k;
  // 0x84 holds the two bits 0x80 and 0x4. With 0x80 alone there is no direction block.
  EXPECT_EQ(uEffectVFR::getDirectionBlockSize(0, 0x84), 48u);
  EXPECT_EQ(uEffectVFR::getDirectionBlockSize(0, 0x80), 0u) << "both bits";
  EXPECT_EQ(uEffectVFR::getDirectionBlockSize(8, 0x84), 0u) << "types 7-11 have none";
  EXPECT_EQ(uEffectVFR::getDirectionBlockSize(18, 0x84), 48u);
  EXPECT_EQ(uEffectVFR::getEnvelopeBlockSize(1, true), 16u);
  EXPECT_EQ(uEffectVFR::getEnvelopeBlockSize(0, true), 0u);
  EXPECT_EQ(uEffectVFR::getEnvelopeBlockSize(2, false), 0u);
}

TEST(EffectGroupLayout, PartsFollowOneAnotherAtTheRunningSize) {
  // Base 192, points 336, no direction, envelope 16, motion 96, user 20 -> 32.
  const uEffectVFR::ParticleLayout l = uEffectVFR::layOutParticle(192, 336, 0, 16, 96, 20);
  EXPECT_EQ(l.mPointOffset, 192u);
  // The base part sits at 0, so no other part can start there and 0 is free to mean absent. Code
  // that reads a part must test its offset first, or it would write over the base.
  EXPECT_EQ(l.mDirectionOffset, 0u) << "an empty part has offset 0";
  EXPECT_EQ(l.mEnvelopeOffset, 528u);
  EXPECT_EQ(l.mMotionOffset, 544u);
  // The running sum is 192 + 336 = 528, + 16 = 544, + 96 = 640, + 32 = 672. The user bytes are
  // rounded from 20 to 32, which keeps the next record in the pool aligned.
  EXPECT_EQ(l.mSize, 672u);
  // A pool is at most 4 MiB.
  EXPECT_EQ(uEffectVFR::getGroupPoolSize(3, 40), 128u);
  // 65535 x 64 is 64 bytes below the limit of 4194304, so it is the near miss that must still
  // pass. The next line goes far over it and yields 0 instead of a shortened pool.
  EXPECT_EQ(uEffectVFR::getGroupPoolSize(65535, 64), 4194240u);
  EXPECT_EQ(uEffectVFR::getGroupPoolSize(65535, 65535), 0u) << "refused";
}

TEST(EffectGroupLayout, DrawTypesBlendKindsAndFlags) {
  // Draw types are numbered apart from particle types: type 17 draws as 16, and type 18 as 17.
  // Option 1 picks another draw type for type 0 (18) and type 17 (29), but type 9 keeps its own.
  const struct {
    u32 mType, mOption;
    u8 mDraw;
    bool mAxis;
    u32 mControl;
  } draws[] = {
      {0, 0, 0, false, 0},     {0, 1, 18, false, 0},   {1, 0, 1, true, 0},   {6, 1, 24, true, 0},
      {9, 1, 9, false, 0},     {12, 0, 12, false, 0x8000}, {14, 1, 27, false, 0x8000}, {15, 1, 28, false, 0},
      {16, 1, 30, false, 0},   {17, 0, 16, true, 0},   {17, 1, 29, true, 0}, {18, 1, 17, true, 0},
      {19, 0, 31, false, 0},
  };
  for (const auto& c : draws) {
    const uEffectVFR::DrawTypeInfo info = uEffectVFR::getDrawTypeInfo(c.mType, c.mOption);
    EXPECT_EQ(info.mDrawType, c.mDraw) << c.mType << " " << c.mOption;
    EXPECT_EQ(info.mbAxisBirthFlag, c.mAxis) << c.mType;
    EXPECT_EQ(info.mControl, c.mControl) << c.mType;
  }
  // Kinds 0 and 4 share blend 8, so the mapping cannot be reversed.
  const u8 blends[5] = {8, 10, 9, 7, 8};
  for (u32 b = 0; b < 5; ++b) EXPECT_EQ(uEffectVFR::getBlendKind(b), blends[b]) << b;

  // Without 0x2000 the draw word gets 0x40000, as the second row shows, so the other rows carry
  // that bit to keep it out. The rows with a pattern run in order of precedence: with 0x10 and
  // 0x4000 both set, 0x1 wins, and 0x200000 appears only once 0x10 is gone.
  const struct {
    uEffectVFR::RecordOptions mRecord;
    u32 mControl, mDraw;
  } flags[] = {
      {{0x2000, 0, false, false, false, 0, 0}, 0, 0},
      {{0, 0, false, false, false, 0, 0}, 0, 0x40000},
      {{0x400000 | 0x40000 | 0x200 | 0x2000, 0, false, false, false, 0, 0}, 0x20000 | 0x10000 | 0x80000, 0},
      {{0x200000 | 0x2000, 0, false, false, false, 0, 0}, 0x300000, 0},
      {{0x2000 | 0x4 | 0x20 | 0x80 | 0x1000, 0, true, true, false, 0, 0}, 0, 0x80 | 0x10000 | 0x100 | 0x2 | 0x8 | 0x1000},
      {{0x2000, 0, true, true, true, 0, 0}, 0, 0},  // no textures taken
      {{0x2000 | 0x10 | 0x4000, 0x2, false, false, false, 1, 0}, 0, 0x20},  // the first of the chain
      {{0x2000 | 0x10 | 0x4000, 0, false, false, false, 1, 0}, 0, 0x1},
      {{0x2000 | 0x4000, 0, false, false, false, 1, 0}, 0, 0x200000},
      {{0x2000 | 0x400 | 0x800, 0, false, false, false, 0, 2}, 0, 0x800},
      {{0x2000 | 0x800 | 0x8, 0, false, false, false, 1, 0}, 0, 0x400},
      {{0x2000 | 0x8, 0, false, false, false, 1, 0}, 0, 0x100000},
      {{0x2000, 0, false, false, false, 1, 0}, 0, 0x200},
      {{0x2000 | 0x400, 0, false, false, false, 0, 0}, 0, 0},  // no pattern: none of the last four
  };
  for (const auto& c : flags) {
    // Both words start at 0 and are compared whole, so a stray extra bit fails a row just as a
    // missing one does.
    u32 control = 0, draw = 0;
    uEffectVFR::applyRecordOptions(c.mRecord, &control, &draw);
    EXPECT_EQ(control, c.mControl) << std::hex << c.mRecord.mOption;
    EXPECT_EQ(draw, c.mDraw) << std::hex << c.mRecord.mOption;
  }
}

TEST(EffectGroupLayout, AnEntryIsEnabledByItsMasksAndNotExcluded) {
  std::vector<u8> generator(16, 0);
  const u32 groupBits = 0x6, materialBits = 0x1;
  std::memcpy(generator.data(), &groupBits, 4);
  std::memcpy(generator.data() + 4, &materialBits, 4);
  // Each mask pair fails in one place only. 0x8 misses the group bits 0x6; 0x2 meets them but
  // misses the material bits 0x1, so that case cannot fail at the group test.
  const u32 all[2] = {0xFFFFFFFFu, 0xFFFFFFFFu}, group[2] = {0x8, 0xFFFFFFFFu}, material[2] = {0x2, 0x2};
  // The first two arguments exclude the entry when they share a bit: 0 and 0x10 share none, 0x10
  // and 0x30 share 0x10.
  EXPECT_TRUE(uEffectVFR::isEntryEnabledBy(0, 0x10, all, generator.data()));
  EXPECT_FALSE(uEffectVFR::isEntryEnabledBy(0x10, 0x30, all, generator.data())) << "excluded";
  EXPECT_FALSE(uEffectVFR::isEntryEnabledBy(0, 0, group, generator.data())) << "group mask";
  EXPECT_FALSE(uEffectVFR::isEntryEnabledBy(0, 0, material, generator.data())) << "material mask";
  EXPECT_FALSE(uEffectVFR::isEntryEnabledBy(0, 0, all, nullptr)) << "no generator block";
}

}  // namespace effectlayouttest
