// Draw types 15 and 16, the ribbon trails and the wave sheets, recorded on the
// null batcher: the ribbon's gathered points (thinned, slid, thirds
// inserted), its curve, its colour by the share of the length and its cell
// stretched once; the sheet's rows between its edges and their rectified
// sway, its quads, extra bytes, texture ends and tangents; and what both draw
// when a count or the work record says no.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "effect/QuadParam.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "render/resource/rTexture.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace effecttrailtest {

using drawtest::Bench;
using drawtest::Command;
using U = uEffectVFR;
using Ribbon = uEffectVFR::RibbonParticle;
using Sheet = uEffectVFR::OrientedParticle;

// Vertices come in the order edge A head, edge A tail, edge B head, edge B tail for ribbons, so an
// odd i is the tail and i of 2 or more is edge B. For sheets an odd i is the next row and i of 2
// or more the next column.
ZeVector3 at(const Command& c, u32 i) {
  return ZeVector3(c.mVertices[i].mPos[0], c.mVertices[i].mPos[1], c.mVertices[i].mPos[2]);
}

TEST(EffectQuadParam, CopyFromTakesEveryFieldButTheTwoSpareWords) {
  QuadParam from, to;
  const f32 uv[2] = {0.25f, 0.5f};
  from.set(ZeVector3(1, 2, 3), 0x11223344u, uv, 2.0f, 77, ZeVector3(1, 0, 0), ZeVector3(0, 1, 0));
  from.mDirA[3] = 5.0f, from.mDirB[3] = 6.0f, from.mExtra = 9;
  // The target's fourth words get values that differ from the source's 5 and 6, so a copy that
  // took them too would show in the last two checks.
  to.mDirA[3] = -1.0f, to.mDirB[3] = -2.0f;
  to.copyFrom(from);
  EXPECT_EQ(to.mPos[2], 3.0f);
  EXPECT_EQ(to.mColour, 0x11223344u);
  EXPECT_EQ(to.mV, 0.5f);
  EXPECT_EQ(to.mValue, 77);
  EXPECT_EQ(to.mExtra, 9);
  EXPECT_EQ(to.mDirB[1], 1.0f);
  EXPECT_EQ(to.mDirA[3], -1.0f);
  EXPECT_EQ(to.mDirB[3], -2.0f);
}

// One ribbon group: the history of L points a side at 288, the particle
// 100 before the camera, edge B 4 above edge A.
class EffectRibbonDraw : public ::testing::Test {
protected:
  // A record is the 288 bytes before the history and then two edges of kL points at 16 bytes each,
  // hence 32 * kL: 288 + 256 = 544. That is a multiple of 16, so the second record in the pool is
  // aligned like the first.
  static constexpr u32 kCapacity = 2, kHistory = 288, kL = 8, kRecord = kHistory + 32 * kL;
  void SetUp() override {
    mBlock.assign(1024, 0);
    // Byte 368 is the number of points the history can hold on a side and byte 371 the number of
    // sub-steps drawn for each segment. The tests rewrite byte 371 between draws.
    mBlock[368] = kL;
    mBlock[371] = 1;
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 15;
    U::initGroup(*mGroup, mPool.data(), kRecord, kCapacity);
    mGroup->mBlockOffset[0] = kHistory;
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mBench.trans().mpState->mPassFlags = cTrans::kPassOrdinary;
    // The draw judges the work record by this size, not by the array behind it, so a test can
    // feign a small one by lowering the number alone.
    mUnit.mDrawScratchSize = u32(mWork.size());
    auto& p = *static_cast<Ribbon*>(U::takeParticle(*mGroup));
    p.mKeySelect = 1;
    // Both key slots get the same values, so the result doesn't depend on which slot is read.
    // Colour 0 is opaque black for the head and colour 1 opaque blue for the tail, which leaves
    // the blue byte as the measure of the way along the trail.
    for (u32 k = 0; k < 2; ++k) {
      p.mPos[k] = ZeVector3(0, 0, -100);
      p.mColour[k][0] = 0xFF000000u;
      p.mColour[k][1] = 0xFF0000FFu;
      p.mKeyRecord[k][0] = 1.25f;
    }
    mpRibbon = &p;
  }
  void TearDown() override {
    // These pointers lead to members of the fixture. They are cleared here, before any member is
    // destroyed, so that the destructors find null in them.
    mGroup->mpResources = nullptr;
    mResources.mpAnimOrModel = nullptr;
    mResources.mpTexture[0] = nullptr;
  }
  // The history's points at x (newest first) on both edges.
  void points(std::initializer_list<f32> xs) {
    // Edge A fills the first kL places behind the record and edge B the next kL, whatever the
    // number of live points. At most kL values may be passed: a ninth would land on edge B's first
    // point.
    auto* h = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(mpRibbon) + kHistory);
    u32 i = 0;
    for (f32 x : xs) {
      h[i] = ZeVector4(x, 0, -100, 0);
      h[kL + i] = ZeVector4(x, 4, -100, 0);
      ++i;
    }
    // The count of live points lives in mSpare. Places past it keep whatever an earlier call
    // wrote.
    mpRibbon->mSpare = u8(i);
  }
  std::vector<Command> draw(u32 type = 15, bool lerp = false) {
    // Starts a fresh recording, so the commands returned belong to this one draw even when a test
    // draws several times.
    mBench.begin();
    (mUnit.*U::getDrawRoutine(type, lerp))(&mBench.trans(), *mGroup, mWork.data());
    return mBench.commands();
  }
  // Edge A's x at the head and the tail of every quad.
  std::vector<std::pair<f32, f32>> spans(const std::vector<Command>& c) {
    std::vector<std::pair<f32, f32>> out;
    for (const Command& q : c) out.emplace_back(at(q, 0).x, at(q, 1).x);
    return out;
  }

  // Members are destroyed in reverse order, so the resource entry and the unit go before the
  // animation and the texture declared here.
  rEffectAnim mAnim;
  rTexture mTexture;
  Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  // The history inside a record is read and written as ZeVector4, so the pool starts on a 16-byte
  // boundary.
  alignas(16) std::array<u8, kRecord * kCapacity> mPool{};
  alignas(16) std::array<u8, 4096> mWork{};
  EffectList::EntryResources mResources;
  Ribbon* mpRibbon = nullptr;
};

// With enough points each segment gives one quad a sub-step: four points and two steps make (4 -
// 1) x 2 = 6. Fewer than two points, no steps or too small a work size give none.
TEST_F(EffectRibbonDraw, CountsStepsAndTheWorkRecordDecideWhetherAnythingIsDrawn) {
  const struct {
    const char* mWhat;
    u32 mPoints;
    u8 mSteps;
    u32 mWork;
    size_t mCommands;
  } cases[] = {
      {"no point", 0, 1, 4096, 0}, {"one point", 1, 1, 4096, 0},   {"two points", 2, 1, 4096, 1},
      {"no steps", 4, 0, 4096, 0}, {"work too small", 4, 1, 100, 0}, {"four points, two steps", 4, 2, 4096, 6},
  };
  for (const auto& k : cases) {
    mpRibbon->mSpare = 0;
    if (k.mPoints) points({0, 30, 60, 90});
    // The helper has just written four points and set the count to 4; this narrows the count to
    // the case's own, so one or two points are drawn from the same history.
    mpRibbon->mSpare = u8(k.mPoints);
    mBlock[371] = k.mSteps;
    mUnit.mDrawScratchSize = k.mWork;
    EXPECT_EQ(draw().size(), k.mCommands) << k.mWhat;
  }
  // The last case left a ribbon that does draw, four points with two steps, so the null work
  // pointer is the one thing that can stop this call.
  mUnit.mDrawScratchSize = 4096;
  mBench.begin();
  mUnit.drawType15(&mBench.trans(), *mGroup, nullptr);
  EXPECT_TRUE(mBench.commands().empty()) << "no work record";
}

TEST_F(EffectRibbonDraw, TwoPointsMakeOneQuadFromTheHeadColourToTheTailsThroughTheTexturedWriter) {
  points({0, 30});
  mBench.batch()->mTextureSetNo = 0;
  const std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kind(), 3u);
  const ZeVector3 want[4] = {{0, 0, -100}, {30, 0, -100}, {0, 4, -100}, {30, 4, -100}};
  const u8 blue[4] = {0, 255, 0, 255};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(at(c[0], i), want[i]) << i;
    EXPECT_EQ(c[0].byte(i, 14), blue[i]) << "colour A at the head, B at the tail";
    EXPECT_EQ(c[0].word(i, 16), 0u) << "no cell: coordinates 0";
    // The value is stored with eight fractional bits: 1.25 x 256 = 320.
    EXPECT_EQ(c[0].word(i, 22), 320u) << "value 1.25";
  }
}

// Three points become four by replacing the middle one with two, each a third of the way along its
// segment: 0, 30, 60 gives 0, 10, 40, 60. In the near case 5 and 22 are dropped first, and the
// remaining 0, 20, 40 then gets its thirds at 20/3 and 80/3.
TEST_F(EffectRibbonDraw, PointsAreGatheredThinnedSlidAndGivenThirds) {
  const struct {
    const char* mWhat;
    std::vector<f32> mPoints;
    // The first rate governs the thinning of near points, the second the slide. The slide needs
    // all kL = 8 points: at 0.5 the oldest moves halfway to its neighbour, from 210 to 195, while
    // four points at the same rate leave the tail at 90.
    f32 mDeltaRate, mRate;
    std::vector<std::pair<f32, f32>> mSpans;
  } cases[] = {
      {"three become four", {0, 30, 60}, 1, 0, {{0, 10}, {10, 40}, {40, 60}}},
      {"plain chain", {0, 30, 60, 90}, 1, 0, {{0, 30}, {30, 60}, {60, 90}}},
      {"a history not full keeps its tail", {0, 30, 60, 90}, 1, 0.5f, {{0, 30}, {30, 60}, {60, 90}}},
      {"a full history slides its oldest point", {0, 30, 60, 90, 120, 150, 180, 210}, 1, 0.5f,
       {{0, 30}, {30, 60}, {60, 90}, {90, 120}, {120, 150}, {150, 180}, {180, 195}}},
      {"near points dropped", {0, 5, 20, 22, 40}, 2, 0, {{0, 20.0f / 3}, {20.0f / 3, 80.0f / 3}, {80.0f / 3, 40}}},
      {"standing still", {0, 0, 0, 0}, 2, 0, {}},
  };
  for (const auto& k : cases) {
    mpRibbon->mSpare = 0;
    auto* h = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(mpRibbon) + kHistory);
    for (u32 i = 0; i < k.mPoints.size(); ++i) {
      h[i] = ZeVector4(k.mPoints[i], 0, -100, 0);
      h[kL + i] = ZeVector4(k.mPoints[i], 4, -100, 0);
    }
    mpRibbon->mSpare = u8(k.mPoints.size());
    mUnit.mDeltaTimeRate = k.mDeltaRate;
    mUnit.mTimeInterpolationRate = k.mRate;
    const auto got = spans(draw());
    // The loop below indexes both lists by the same i, so a difference in length has to end the
    // test here.
    ASSERT_EQ(got.size(), k.mSpans.size()) << k.mWhat;
    for (u32 i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, k.mSpans[i].first, 1e-4f) << k.mWhat << " quad " << i;
      EXPECT_NEAR(got[i].second, k.mSpans[i].second, 1e-4f) << k.mWhat << " quad " << i;
    }
  }
}

TEST_F(EffectRibbonDraw, TheCurveKeepsStraightPointsOnTheirLineAndColoursByTheShareOfTheLength) {
  // The spacing is uneven on purpose of the colour check: by point number the shares would be 1/3
  // and 2/3, or 85 and 170 in blue, while by length they are 1/4 and 1/2.
  points({0, 2, 4, 8});
  mBlock[371] = 4;
  std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), 12u);
  // Starts below the first sample's x of 0, so the strict comparison holds for the first quad as
  // well.
  f32 last = -1.0f;
  for (const Command& q : c)
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_NEAR(at(q, i).z, -100.0f, 1e-4f);
      EXPECT_NEAR(at(q, i).y, i < 2 ? 0.0f : 4.0f, 1e-4f);
      if (i == 0) {
        EXPECT_GT(at(q, 0).x, last) << "samples run along the line";
        last = at(q, 0).x;
      }
    }
  // One sub-step a segment: lengths 2, 2, 4 are 0.25, 0.25 and 0.5 of the
  // trail, so blue reaches trunc(255 x 0.25), x 0.5, then all.
  mBlock[371] = 1;
  c = draw();
  ASSERT_EQ(c.size(), 3u);
  const u8 tails[3] = {63, 127, 255};
  for (u32 j = 0; j < 3; ++j) {
    EXPECT_EQ(c[j].byte(1, 14), tails[j]) << j;
    EXPECT_EQ(c[j].byte(3, 14), tails[j]) << j;
  }
  EXPECT_EQ(c[1].byte(0, 14), 63) << "the next segment starts where the last ended";
}

TEST_F(EffectRibbonDraw, ThePatternCellIsStretchedOnceFromTheHeadToTheTail) {
  ASSERT_TRUE(mAnim.allocData(64));
  u8* a = const_cast<u8*>(mAnim.getData());
  // The animation data is built by hand: a 32-bit offset to the frame at byte 0, the 16-bit frame
  // count at byte 4, and at the offset the cell as left, top, width and height in texels.
  const u32 frameOffset = 32;
  const u16 frames = 1;
  const s16 cell[4] = {0, 16, 64, 32};
  std::memcpy(a, &frameOffset, 4);
  std::memcpy(a + 4, &frames, 2);
  std::memcpy(a + frameOffset, cell, 8);
  // Makes the texture count as 64 x 64 without loading one. The cell then spans u from 0 to 1 and
  // v from 16/64 = 0.25 to 48/64 = 0.75, which are 1024 and 3072 in 4.12.
  mTexture.mInvWidth = mTexture.mInvHeight = 1.0f / 64.0f;
  mResources.mpAnimOrModel = &mAnim;
  mResources.mpTexture[0] = &mTexture;
  mGroup->mpResources = &mResources;
  mpRibbon->mCounter.mCount = 1;
  points({0, 2, 4, 8});
  const std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), 3u);
  // u from 0 at the head through 0.25 and 0.5 to 1 at the tail (4.12);
  // v keeps the cell's edges: edge A at its top, edge B at its bottom.
  const s16 u[4] = {0, 1024, 2048, 4096};
  for (u32 j = 0; j < 3; ++j) {
    EXPECT_EQ(c[j].signedWord(0, 16), u[j]) << j;
    EXPECT_EQ(c[j].signedWord(1, 16), u[j + 1]) << j;
    EXPECT_EQ(c[j].signedWord(2, 16), u[j]) << j;
    EXPECT_EQ(c[j].signedWord(0, 18), 1024);
    EXPECT_EQ(c[j].signedWord(3, 18), 3072);
  }
  mpRibbon->mCounter.mFlags = 0x1000;  // turned: v runs along the trail
  const std::vector<Command> t = draw();
  ASSERT_EQ(t.size(), 3u);
  // Turned, the head takes the cell's top, 0.25, and the tail its bottom, 0.75, so the v range
  // that lay across the ribbon now lies along it.
  EXPECT_EQ(t[0].signedWord(0, 18), 1024);
  EXPECT_EQ(t[2].signedWord(1, 18), 3072);
}

TEST_F(EffectRibbonDraw, TheFadedFormScalesBothColoursByTheDistanceFade) {
  points({0, 30});
  // Bytes 70 and 71 hold the offset 600, low byte first. The fade's flags lie 2 bytes into the
  // record found there and its four distances 16 bytes in, which is where 602 and 616 come from.
  mBlock[70] = u8(600 & 0xFF), mBlock[71] = u8(600 >> 8);
  const u16 flags = 0x2000;
  std::memcpy(&mBlock[602], &flags, 2);
  // The emitter 100 away: (100 - 40) / (140 - 40) = 0.6.
  const f32 band[4] = {40, 140, 500, 600};
  std::memcpy(&mBlock[616], band, sizeof band);
  // Type 28 is the faded form of the same ribbon. Both ends start with alpha 255, so byte 15 shows
  // the fade alone.
  const std::vector<Command> c = draw(28);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].byte(0, 15), 153) << "trunc(255 x 0.6)";
  EXPECT_EQ(c[0].byte(1, 15), 153);
}

// ---- The sheets

// One sheet group: R x C points a slot from 240, the sheet record after
// them; the particle at (0, 0, -100) with the identity turn.
class EffectSheetDraw : public ::testing::Test {
protected:
  // Every grid point is kept twice, once a slot, at 16 bytes each, hence 32 * kR * kC. The last 16
  // bytes are room for the sheet record: 240 + 384 + 16 = 640.
  static constexpr u32 kGrid = 240, kR = 4, kC = 3, kRecord = kGrid + 32 * kR * kC + 16;
  void SetUp() override {
    mBlock.assign(1024, 0);
    mBlock[418] = kR, mBlock[419] = kC;
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 16;
    U::initGroup(*mGroup, mPool.data(), kRecord, 1);
    mGroup->mBlockOffset[0] = kGrid;
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mBench.trans().mpState->mPassFlags = cTrans::kPassOrdinary;
    mUnit.mDrawScratchSize = u32(mWork.size());
    auto& p = *static_cast<Sheet*>(U::takeParticle(*mGroup));
    p.mKeySelect = 1;
    for (u32 k = 0; k < 2; ++k) {
      p.mPos[k] = ZeVector3(0, 0, -100);
      p.mSize[k] = 1.0f;
      p.mKey[k].mWidth = 10.0f;
      p.mKey[k].mValue = 1.0f;
      p.mColour[k] = 0xFF808080u;
    }
    // Two values that can be told apart: the draw puts the first on the vertices toward edge A and
    // the second on those toward edge B.
    p.mCornerOrder = 0xA, p.mSpareByte = 0xB;
    p.mCounter.mCount = 1;
    mpSheet = &p;
    // Columns 0, 1, 2 at x 0, 5, 10 in slot 0; slot 1 shifted by 20 in z.
    ZeVector4* g = grid();
    // Slots alternate row by row: row r has its kC points of slot 0 and then its kC points of slot
    // 1. Row 1 therefore holds slot 0 at 6 to 8 and slot 1 at 9 to 11. The points are offsets from
    // the particle's place.
    for (u32 r = 0; r < kR; ++r)
      for (u32 c = 0; c < kC; ++c) {
        g[r * 2 * kC + c] = ZeVector4(5.0f * c, 0, 0, 0);
        g[r * 2 * kC + kC + c] = ZeVector4(5.0f * c, 0, 20, 0);
      }
    // A row step of 1/3 takes the four rows from share 0 to share 1, that is from edge A to edge
    // B. Rate and amplitude 0 keep the sheet flat unless a test writes another record.
    record(1.0f / 3.0f, 0.0f, 0.0f);
    ASSERT_TRUE(mAnim.allocData(64));
    u8* a = const_cast<u8*>(mAnim.getData());
    const u32 frameOffset = 32;
    const u16 frames = 1;
    const s16 cell[4] = {0, 0, 64, 64};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cell, 8);
    mTexture.mInvWidth = mTexture.mInvHeight = 1.0f / 64.0f;
    mResources.mpAnimOrModel = &mAnim;
    mResources.mpTexture[0] = &mTexture;
    mGroup->mpResources = &mResources;
  }
  void TearDown() override {
    mGroup->mpResources = nullptr;
    mResources.mpAnimOrModel = nullptr;
    mResources.mpTexture[0] = nullptr;
  }
  ZeVector4* grid() { return reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(mpSheet) + kGrid); }
  // Writes the three floats right behind the grid, at 240 + 384 = 624 bytes into the particle's
  // record. The place depends on kR and kC, not on the counts in the block.
  void record(f32 rowStep, f32 rate, f32 amplitude) {
    const f32 r[3] = {rowStep, rate, amplitude};
    std::memcpy(reinterpret_cast<u8*>(mpSheet) + kGrid + 32 * kR * kC, r, sizeof r);
  }
  std::vector<Command> draw(u32 type = 16, bool lerp = false) {
    mBench.begin();
    (mUnit.*U::getDrawRoutine(type, lerp))(&mBench.trans(), *mGroup, mWork.data());
    return mBench.commands();
  }

  rEffectAnim mAnim;
  rTexture mTexture;
  Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  alignas(16) std::array<u8, kRecord> mPool{};
  alignas(16) std::array<u8, 4096> mWork{};
  EffectList::EntryResources mResources;
  Sheet* mpSheet = nullptr;
};

TEST_F(EffectSheetDraw, RowsRunFromEdgeAToEdgeBAndSwayByARectifiedSine) {
  const struct {
    const char* mWhat;
    f32 mRate, mAmplitude;
    // The sway is the size of sin(row x rate), as a share of the amplitude. At pi / 2 the rows
    // give 0, 1, 0, -1, and the last comes out as 1, so the sheet never swings to the other side.
    f32 mSway[4];
  } cases[] = {
      {"flat: amplitude 0", 0.5f, 0.0f, {0, 0, 0, 0}},
      {"flat: rate 0", 0.0f, 3.0f, {0, 0, 0, 0}},
      {"pi / 6", 3.14159265f / 6, 3.0f, {0, 0.4995f, 0.8663f, 1.0f}},
      {"pi / 2: one side only", 3.14159265f / 2, 3.0f, {0, 1, 0, 1}},
  };
  ZeMatrix m = ZeMatrix::identity();
  for (const auto& k : cases) {
    record(1.0f / 3.0f, k.mRate, k.mAmplitude);
    ZeVector4 out[kR * kC];
    // With a blend of -1 the points are those of slot 0 alone: slot 1's shift of 20 in z must not
    // show, and z stays at -100.
    U::buildSheetPoints(*mpSheet, *mGroup, out, m, 10.0f, kR, kC, -1.0f);
    // Axis code 0: edge A 10 below, edge B 10 above, the wave along x.
    for (u32 r = 0; r < kR; ++r)
      for (u32 c = 0; c < kC; ++c) {
        const ZeVector4& p = out[r * kC + c];
        EXPECT_NEAR(p.x, 5.0f * c + k.mSway[r] * k.mAmplitude, 2e-3f) << k.mWhat << " row " << r;
        EXPECT_NEAR(p.y, -10.0f + 20.0f * r / 3.0f, 1e-4f) << k.mWhat << " row " << r;
        EXPECT_NEAR(p.z, -100.0f, 1e-4f);
      }
  }
  // The blend takes the points and the place toward the other slot.
  mpSheet->mPos[1] = ZeVector3(0, 0, -60);
  ZeVector4 half[kR * kC];
  U::buildSheetPoints(*mpSheet, *mGroup, half, m, 10.0f, kR, kC, 0.5f);
  // The wave record is still that of the last case, but it moves points along x and row 0 has no
  // sway, so this z shows the blend alone.
  EXPECT_NEAR(half[0].z, -70.0f, 1e-4f) << "(-100 + -60) / 2 + 20 / 2";
}

TEST_F(EffectSheetDraw, QuadsTheirExtraBytesTextureEndsAndTangents) {
  std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), (kR - 1) * (kC - 1));
  // Quad (r 1, c 1): P(1, 1), P(2, 1), P(1, 2), P(2, 2).
  const Command& q = c[1 * (kC - 1) + 1];
  const f32 y1 = -10.0f + 20.0f / 3.0f, y2 = -10.0f + 40.0f / 3.0f;
  const ZeVector3 want[4] = {{5, y1, -100}, {5, y2, -100}, {10, y1, -100}, {10, y2, -100}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_NEAR((at(q, i) - want[i]).length(), 0.0f, 1e-4f) << i;
    EXPECT_EQ(q.byte(i, 27), (i & 1) ? 0xB : 0xA) << "byte B on the row toward edge B";
    EXPECT_EQ(q.byte(i, 29), 255) << "the tangent runs up the rows";
  }
  // The last row and column take the cell's far ends exactly: u along the
  // rows (1.0 at row 3), v along the columns (1.0 at column 2).
  const Command& last = c.back();
  // 1/3 has no exact binary form, so adding up row steps could end just beside 1. The check asks
  // for 4096 itself, not for a value near it.
  EXPECT_EQ(last.signedWord(3, 16), 4096);
  EXPECT_EQ(last.signedWord(3, 18), 4096);
  EXPECT_EQ(c[0].signedWord(0, 16), 0);
  EXPECT_EQ(c[0].signedWord(1, 16), 1365) << "a third of the way";
  // Mirrored u: u runs 1 to 0 and every tangent turns round.
  mpSheet->mCounter.mFlags = 0x100;
  c = draw();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0].signedWord(0, 16), 4096);
  EXPECT_EQ(c.back().signedWord(3, 16), 0);
  // Byte 29 holds the tangent's upward part, mapped so that straight up is 255 and straight down
  // is 0.
  EXPECT_EQ(c[0].byte(0, 29), 0);
}

// A sheet gives (rows - 1) x (columns - 1) quads: 4 x 3 makes 6 and 2 x 2 makes 1. A work size of
// 200 would hold the twelve points, 192 bytes, and must still be refused.
TEST_F(EffectSheetDraw, TooFewRowsOrColumnsOrTooSmallAWorkRecordDrawNothing) {
  const struct {
    const char* mWhat;
    u8 mRows, mColumns;
    u32 mWork;
    size_t mCommands;
  } cases[] = {
      {"4 x 3", 4, 3, 4096, 6},       {"one row", 1, 3, 4096, 0},     {"no row", 0, 3, 4096, 0},
      {"one column", 4, 1, 4096, 0},  {"work too small", 4, 3, 200, 0}, {"2 x 2", 2, 2, 4096, 1},
  };
  for (const auto& k : cases) {
    // The grid stays laid out for 4 x 3 while the counts change, so these cases look at the number
    // of quads and not at their corners.
    mBlock[418] = k.mRows, mBlock[419] = k.mColumns;
    mUnit.mDrawScratchSize = k.mWork;
    EXPECT_EQ(draw().size(), k.mCommands) << k.mWhat;
  }
  // Puts back counts and a work size that are known to draw six quads, so that the missing
  // resources are the sole reason for an empty result.
  mBlock[418] = kR, mBlock[419] = kC;
  mUnit.mDrawScratchSize = 4096;
  mGroup->mpResources = nullptr;
  EXPECT_TRUE(draw().empty()) << "no pattern animation";
}

}  // namespace effecttrailtest
