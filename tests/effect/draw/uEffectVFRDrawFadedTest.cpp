// The pawn-faded draw: which draw types have a faded routine, and the faded
// point lists (types 1, 12 and 19) recorded on the null batcher: at a fade
// of 1 the standard routine's bytes, the alpha of each point scaled and
// truncated (type 12 in its writer), the skips of a zero product, the
// scratch record they need, and the interpolated moving run whose colours
// the faded ribbon takes from its draw key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <cstring>
#include <vector>

#include "effect/QuadParam.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/EffectChain.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace effectdrawfadedtest {

using drawtest::Command;
using U = uEffectVFR;
using Ribbon = uEffectVFR::ChainWidthParticle;

template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// Commands a and b alike: keys, words and every vertex byte.
void expectSameCommands(const std::vector<Command>& a, const std::vector<Command>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].mSortKey, b[i].mSortKey) << what;
    EXPECT_EQ(a[i].mWord0, b[i].mWord0) << what;
    EXPECT_EQ(a[i].mWord1, b[i].mWord1) << what;
    ASSERT_EQ(a[i].mVertices.size(), b[i].mVertices.size()) << what;
    EXPECT_EQ(std::memcmp(a[i].mVertices.data(), b[i].mVertices.data(), a[i].mVertices.size() * sizeof(sPrim::Vertex)),
              0)
        << what << ": command " << i;
  }
}

TEST(EffectDrawFaded, NineDrawTypesHaveAFadedRoutineInBothForms) {
  const std::array<u32, 9> faded = {0, 1, 2, 5, 12, 18, 19, 20, 23};
  for (u32 type = 0; type < 40; ++type) {
    const bool has = std::find(faded.begin(), faded.end(), type) != faded.end();
    for (bool lerp : {false, true}) EXPECT_EQ(U::getFadedDrawRoutine(type, lerp) != nullptr, has) << type;
  }
  EXPECT_EQ(U::getFadedDrawRoutine(19, false), &U::drawType19Faded);
  EXPECT_EQ(U::getFadedDrawRoutine(19, true), &U::drawType19FadedLerp);
  EXPECT_EQ(U::getFadedDrawRoutine(23, true), &U::drawType23FadedLerp);
}

// One group of ribbons of 4 points, 100 in front of the camera: the chain
// word at 368 (4 points; colour ramp kind 0: every point colour A), an
// animation of one cell, a trail of 4 points per key behind the record,
// the scratch record, and the chain records of type 12.
class EffectDrawFadedPoints : public ::testing::Test {
protected:
  static constexpr u32 kCapacity = 4, kN = 4, kFadeAt = 600;
  static constexpr u32 kTrailAt = (sizeof(Ribbon) + 15) & ~15u;
  static constexpr u32 kRecord = kTrailAt + 2 * kN * sizeof(ZeVector4);
  void SetUp() override {
    mBlock.assign(1024, 0);
    put<u32>(mBlock, U::getChainWordAt(1), kN << 8);
    ASSERT_TRUE(mAnim.allocData(64));
    u8* a = const_cast<u8*>(mAnim.getData());
    const u32 frameOffset = 32;
    const u16 frames = 1;
    const s16 cell[4] = {0, 0, 16, 32};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cell, 8);
    mResources.mpAnimOrModel = &mAnim;
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mpResources = &mResources;
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 1;
    mGroup->mParticleType = 1;
    U::initGroup(*mGroup, mPool.data(), kRecord, kCapacity);
    mGroup->mBlockOffset[0] = kTrailAt;
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mUnit.mDrawScratchSize = sizeof(mScratch);
    mUnit.setCullingGroup(8);
    for (u32 s = 0; s < kCapacity; ++s) {
      mChains[s].mMode = EffectChain::Record::kCurve;
      mChains[s].mPointNum = kN;
      mChains[s].mpPoints = &mChainPoints[s * kN];
      for (u32 i = 0; i < kN; ++i) mChainPoints[s * kN + i] = ZeVector4(f32(s), f32(i), -100, 0);
    }
  }
  void TearDown() override { mResources.mpAnimOrModel = nullptr; }
  cTrans::PassState& pass() { return *mBench.trans().mpState; }
  // A live ribbon at p whose trail runs down y a unit a point, colours a
  // (slot 0) and b (slot 1), widths 1.
  Ribbon& ribbon(const ZeVector3& p, u32 a = 0xC8102030u, u32 b = 0xC8102030u) {
    auto& r = *static_cast<Ribbon*>(U::takeParticle(*mGroup));
    for (u32 k = 0; k < 2; ++k) {
      r.mPos[k] = p;
      r.mColour[k][0] = r.mColour[k][1] = k ? b : a;
      r.mValues[k][0] = 1.0f, r.mValues[k][1] = r.mValues[k][2] = 1.0f, r.mValues[k][3] = 0.0f;
      for (u32 i = 0; i < kN; ++i) trail(r)[k * kN + i] = ZeVector4(0, -f32(i), 0, 0);
    }
    r.mCounter.mCount = 1;
    return r;
  }
  static ZeVector4* trail(Ribbon& r) { return reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&r) + kTrailAt); }
  void fadeBand(u8 flags) {
    std::vector<u8> fade(U::FadeField::kSize, 0);
    fade[0] = flags;
    put<u16>(fade, U::FadeField::kFlags, 0x2000);
    put<f32>(fade, U::FadeField::kNearStart, 100), put<f32>(fade, U::FadeField::kNearEnd, 300);
    put<f32>(fade, U::FadeField::kFarStart, 1000), put<f32>(fade, U::FadeField::kFarEnd, 1400);
    std::memcpy(&mBlock[kFadeAt], fade.data(), fade.size());
    put<u16>(mBlock, 70, u16(kFadeAt));
  }
  void begin() {
    mBench.begin();
    pass().mPassFlags = cTrans::kPassOrdinary;
    for (ZeVector4& p : pass().mPlane) p = ZeVector4(0, 0, 0, 1);
  }
  // One frame by the standard routine of `type` (fade < 0) or its faded one.
  std::vector<Command> draw(u32 type, f32 fade, bool scratch = true) {
    begin();
    mGroup->mDrawType = u8(type);
    const bool lerp = mUnit.isFractionPending();
    void* record = scratch ? mScratch.data() : nullptr;
    if (fade < 0.0f)
      (mUnit.*U::getDrawRoutine(type, lerp))(&mBench.trans(), *mGroup, record);
    else
      (mUnit.*U::getFadedDrawRoutine(type, lerp))(&mBench.trans(), *mGroup, record, fade);
    return mBench.commands();
  }

  drawtest::Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  alignas(16) std::array<u8, kRecord * kCapacity> mPool{};
  std::array<QuadParam, 16> mScratch{};
  std::array<EffectChain::Record, kCapacity> mChains{};
  std::array<ZeVector4, kCapacity * kN> mChainPoints{};
  rEffectAnim mAnim;
  EffectList::EntryResources mResources;
};

TEST_F(EffectDrawFadedPoints, AtFullFadeEachPointTypeDrawsTheStandardRoutinesBytes) {
  mGroup->mpChainRecords = mChains.data();
  fadeBand(0);
  Ribbon& moving = ribbon(ZeVector3(0, 0, -100), 0xC8102030u, 0x40A0B0C0u);
  ribbon(ZeVector3(4, 0, -100)).mKeySelect = 1;
  moving.mKeySelect = 0;
  moving.mPos[0] = ZeVector3(2, 0, -100);
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -200, 1);  // the band's fade 0.5
  // Type 1 interpolating on a moving run is set apart (its faded form keeps
  // the draw key's colours): a case below.
  const struct {
    u32 type;
    bool lerp;
    u32 flags;
  } cases[] = {{1, false, 0}, {1, true, 0}, {1, false, 0x20000}, {12, false, 0}, {12, true, 0},
               {19, false, 0}, {19, true, 0}, {19, false, 0x20000}, {19, true, 0x20000}};
  for (const auto& c : cases) {
    put<u32>(mBlock, 4, c.flags);
    mUnit.mControl = c.lerp ? U::kStatusFraction : 0u;
    mUnit.mTimeInterpolationRate = 0.5f;
    const std::vector<Command> standard = draw(c.type, -1.0f);
    ASSERT_EQ(standard.size(), 2u) << c.type;
    expectSameCommands(draw(c.type, 1.0f), standard, ("type " + std::to_string(c.type)).c_str());
  }
  // The interpolating form at t = 0 draws what the plain form draws.
  put<u32>(mBlock, 4, 0);
  mUnit.mControl = 0;
  const std::vector<Command> plain = draw(1, 0.5f);
  mUnit.mControl = U::kStatusFraction;
  mUnit.mTimeInterpolationRate = 0.0f;
  expectSameCommands(draw(1, 0.5f), plain, "t = 0");
}

TEST_F(EffectDrawFadedPoints, EachPointsAlphaIsScaledAndTruncatedTypeTwelveInItsWriter) {
  mGroup->mpChainRecords = mChains.data();
  ribbon(ZeVector3(0, 0, -100));  // alpha 200
  const struct {
    u32 type;
    f32 fade;
    u32 alpha;
  } cases[] = {{1, 0.3f, 60}, {1, 0.5f, 100}, {1, 0.0f, 0}, {12, 0.3f, 60}, {12, 0.999f, 199}};
  for (const auto& c : cases) {
    const std::vector<Command> got = draw(c.type, c.fade);
    ASSERT_EQ(got.size(), 1u) << c.type << " at " << c.fade;
    ASSERT_EQ(got[0].mVertices.size(), 2 * kN);
    for (u32 v = 0; v < 2 * kN; ++v) EXPECT_EQ(got[0].byte(v, 15), c.alpha) << c.type << " at " << c.fade;
    EXPECT_EQ(got[0].byte(0, 12), 0x10) << "red unchanged";
  }
  // Type 12 draws its slot's chain, not the trail: the points of slot 0.
  const std::vector<Command> chain = draw(12, 1.0f);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0].mVertices[2].mPos[1], 1.0f);
  // Without a scratch record nothing; a slot without a chain draws nothing.
  EXPECT_TRUE(draw(1, 1.0f, false).empty());
  mChains[0].mpPoints = nullptr;
  EXPECT_TRUE(draw(12, 1.0f).empty());
}

TEST_F(EffectDrawFadedPoints, TheDistanceFadedListSkipsAZeroProductAndPushesNoOcclusionForIt) {
  fadeBand(0x2);
  mEffects.setOcclusionParticleTrans(true);
  ribbon(ZeVector3(0, 0, -100));
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -200, 1);  // fade 0.5
  std::vector<Command> got = draw(19, 0.5f);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].byte(0, 15), 50) << "200 x 0.5 x 0.5";
  ASSERT_NE(mBench.batch()->mState.mpOcclusion, nullptr);
  EXPECT_EQ(mBench.batch()->mState.mpOcclusion->z, -100.0f) << "at the particle's key position";
  mBench.batch()->mState.mpOcclusion = nullptr;  // the batch keeps its state across frames
  got = draw(19, 0.0f);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(mBench.batch()->mState.mpOcclusion, nullptr);
  // Occlusion asked for while the effect system has it off: nothing.
  mEffects.setOcclusionParticleTrans(false);
  EXPECT_TRUE(draw(19, 1.0f).empty());
}

TEST_F(EffectDrawFadedPoints, AnInterpolatedMovingRunTakesTheDrawKeysColoursOnlyInTheFadedRibbon) {
  put<u32>(mBlock, 4, 0x20000);
  // Slot 1 is drawn (red 0x10), slot 0 the latest (red 0x90); the trail
  // moves, stops and moves again: squared steps 1, 0, 1.
  Ribbon& r = ribbon(ZeVector3(0, 0, -100), 0xC8900000u, 0xC8100000u);
  r.mKeySelect = 0;
  for (u32 k = 0; k < 2; ++k) trail(r)[k * kN + 2] = trail(r)[k * kN + 1];
  mUnit.mControl = U::kStatusFraction;
  mUnit.mTimeInterpolationRate = 0.5f;
  fadeBand(0);
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -500, 1);  // inside the band: fade 1
  const struct {
    u32 type;
    f32 fade;
    u32 red;
  } cases[] = {{1, -1.0f, 0x50}, {1, 1.0f, 0x10}, {19, 1.0f, 0x50}};
  for (const auto& c : cases) {
    const std::vector<Command> got = draw(c.type, c.fade);
    ASSERT_EQ(got.size(), 1u) << c.type;
    EXPECT_EQ(got[0].mVertices.size(), 2u * 2u) << "the first run, two points";
    EXPECT_EQ(got[0].byte(0, 12), c.red) << c.type << " at " << c.fade;
  }
  // A trail that never moved draws nothing.
  for (u32 k = 0; k < 2; ++k)
    for (u32 i = 0; i < kN; ++i) trail(r)[k * kN + i] = ZeVector4(0, 0, 0, 0);
  EXPECT_TRUE(draw(1, 1.0f).empty());
}

}  // namespace effectdrawfadedtest
